// The envelope model: segment lookup, smoothing ranges, selection, ordering, normalisation and the
// XML form.
#include "audio/YEnvelope.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "audio/YEnvelopeComputer.h"
#include "core/CoreTexts.h"
#include "core/YException.h"
#include "xml/YXmlArchive.h"

namespace {

constexpr double Tiny = 1e-20;
constexpr double OpenEnd = 1.7e308;
constexpr double Nudge = 1e-10; // how far normalisation moves a point off its neighbour

bool HasFlags(const YEnvelopePoint& point, uint8_t flags)
{
    return (point.Flags & flags) == flags;
}

void StoreFlag(YXmlItem& item, const char* name, bool value)
{
    if (value) {
        item.SetIntAttribute(YString(name), 1);
    } else {
        item.RemoveAttribute(YString(name));
    }
}

void StoreInt(YXmlItem& item, const char* name, int32_t value)
{
    if (value != 0) {
        item.SetIntAttribute(YString(name), value);
    } else {
        item.RemoveAttribute(YString(name));
    }
}

void StoreLimit(YXmlItem& item, const char* name, bool storeLimits, double value, double byDefault)
{
    if (storeLimits && std::fabs(value - byDefault) >= Tiny) {
        item.SetAttributeNumber(YString(name), value);
    } else {
        item.RemoveAttribute(YString(name));
    }
}

int64_t LoadInteger(YXmlItem& item, const char* name)
{
    return item.HasAttribute(YString(name)) ? item.GetCachedAttribute().ToInt64(10) : 0;
}

// The runs of points whose x values chain together within the tolerance: after sorting the x
// values, a new run starts wherever the step to the next value exceeds it. Two points of
// different runs differ by more than the tolerance, in the order of their runs.
std::vector<int64_t> LevelRuns(const YEnvelopePoint* const* items, int32_t count)
{
    std::vector<int32_t> byX(static_cast<size_t>(count));
    std::iota(byX.begin(), byX.end(), 0);
    // A point without a number (none is read from a file) goes last.
    std::sort(byX.begin(), byX.end(), [items](int32_t a, int32_t b) {
        const double xa = items[a]->X;
        const double xb = items[b]->X;
        return std::isnan(xb) ? !std::isnan(xa) : xa < xb;
    });
    std::vector<int64_t> runs(static_cast<size_t>(count));
    int64_t run = 0;
    for (int32_t k = 1; k < count; ++k) {
        if (items[byX[k]]->X - items[byX[k - 1]]->X > Tiny) {
            ++run;
        }
        runs[byX[k]] = run;
    }
    return runs;
}

} // namespace

int32_t YEnvelope::FindSegment(double x) const
{
    const int32_t count = points.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        if (points[i]->X > x) {
            return i - 1;
        }
    }
    return count;
}

void YEnvelope::GetSmoothingRange(int32_t index, double& left, double& right) const
{
    const int32_t count = points.GetCount();
    if (index < 0 || index >= count) {
        throw YException(YString::Empty, YString(CoreTexts::IndexOutOfRange), 0);
    }
    const double x = points[index]->X;
    const bool hasPrevious = index > 0;
    const bool hasNext = index + 1 < count;
    if (!hasPrevious && !hasNext) {
        // The only point has no neighbour to smooth towards.
        left = right = x;
        return;
    }
    if ((points[index]->Flags & YEnvelopePoint::Proportional) != 0) {
        double a = hasPrevious ? x - (points[index - 1]->X + x) * 0.5 : OpenEnd;
        if (hasNext) {
            a = std::min(a, (points[index + 1]->X + x) * 0.5 - x);
        }
        left = x - a;
        right = x + a;
        return;
    }
    if (hasPrevious) {
        left = (points[index - 1]->X + x) * 0.5;
    }
    if (hasNext) {
        right = (points[index + 1]->X + x) * 0.5;
    }
    if (!hasPrevious) {
        left = x - (right - x);
    }
    if (!hasNext) {
        right = x + (x - left);
    }
}

void YEnvelope::GetSmoothingEnds(int32_t index, double& left, double& right) const
{
    double rangeLeft = 0.0;
    double rangeRight = 0.0;
    GetSmoothingRange(index, rangeLeft, rangeRight);
    const YEnvelopePoint& point = *points[index];
    const double s1 = point.SmoothX1;
    const double s2 = (point.Flags & YEnvelopePoint::LockSides) != 0 ? point.SmoothX1 : point.SmoothX2;
    left = (1.0 - s1) * point.X + s1 * rangeLeft;
    right = (1.0 - s2) * point.X + s2 * rangeRight;
}

int32_t YEnvelope::IndexOf(const YEnvelopePoint* point) const noexcept
{
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        if (points[i] == point) {
            return i;
        }
    }
    return -1;
}

int32_t YEnvelope::CountSelected() const
{
    int32_t selected = 0;
    for (const YEnvelopePoint* point : points) {
        if ((point->Flags & YEnvelopePoint::Selected) != 0) {
            ++selected;
        }
    }
    return selected;
}

void YEnvelope::SelectAll()
{
    for (YEnvelopePoint* point : points) {
        point->Flags |= YEnvelopePoint::Selected;
    }
}

void YEnvelope::DeselectAll()
{
    for (YEnvelopePoint* point : points) {
        point->Flags &= static_cast<uint8_t>(~YEnvelopePoint::Selected);
    }
}

void YEnvelope::DeleteSelected()
{
    for (int32_t i = points.GetCount() - 1; i >= 0; --i) {
        const uint8_t flags = points[i]->Flags;
        if ((flags & YEnvelopePoint::Selected) != 0 &&
            (flags & (YEnvelopePoint::FixedX | YEnvelopePoint::FixedY)) == 0) {
            points.Delete(i);
        }
    }
}

void YEnvelope::RemoveDuplicates()
{
    int32_t i = 1;
    while (i < points.GetCount()) {
        const YEnvelopePoint& previous = *points[i - 1];
        const YEnvelopePoint& point = *points[i];
        if (std::fabs(point.X - previous.X) < Tiny && std::fabs(point.Y - previous.Y) < Tiny) {
            points.Delete(i);
        } else {
            ++i;
        }
    }
}

void YEnvelope::AddEndPoints(double y0, double y1)
{
    for (const auto& [x, y] : {std::pair{MinX, y0}, std::pair{MaxX, y1}}) {
        auto point = std::make_unique<YEnvelopePoint>();
        point->X = x;
        point->Y = y;
        point->Flags |= YEnvelopePoint::FixedX;
        point->Type = 1;
        points.Add(point.get());
        point.release();
    }
}

void YEnvelope::Assign(const YEnvelope& other)
{
    if (this == &other) {
        return;
    }
    points.Assign(other.points);
    MinX = other.MinX;
    MaxX = other.MaxX;
    MinY = other.MinY;
    MaxY = other.MaxY;
    DrawingMode = other.DrawingMode;
    SnapToGridX = other.SnapToGridX;
    SnapToGridY = other.SnapToGridY;
    OverrideUnitsX = other.OverrideUnitsX;
    OverrideUnitsY = other.OverrideUnitsY;
    StoreLimits = other.StoreLimits;
}

// A point comes before another when it lies left of it by more than the tolerance, or within the
// tolerance when it alone is fixed in both axes; otherwise the two keep their order. A stable sort
// keyed by the run of level points and then by being fixed in both axes gives that order, the one
// that exchanging neighbours until none is out of order gives, in n log n instead of n squared.
// Where points chain together wider than the tolerance, each within it of the next, the whole
// chain counts as level.
void YEnvelope::Sort()
{
    const int32_t count = points.GetCount();
    if (count < 2) {
        return;
    }
    YEnvelopePoint** items = points.GetData();
    const std::vector<int64_t> runs = LevelRuns(items, count);
    const uint8_t both = YEnvelopePoint::FixedX | YEnvelopePoint::FixedY;
    std::vector<std::pair<int64_t, YEnvelopePoint*>> keyed(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        keyed[i] = {runs[i] * 2 + (HasFlags(*items[i], both) ? 0 : 1), items[i]};
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int32_t i = 0; i < count; ++i) {
        items[i] = keyed[i].second;
    }
}

void YEnvelope::Normalize()
{
    bool decreased = false;
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        YEnvelopePoint& point = *points[i];
        point.X = point.X < MinX ? MinX : (point.X > MaxX ? MaxX : point.X);
        point.Y = point.Y < MinY ? MinY : (point.Y > MaxY ? MaxY : point.Y);
        if (i > 0 && point.X < points[i - 1]->X) {
            decreased = true;
        }
    }

    // One pass that compacts the list over the points it deletes, as deleting each from the list
    // would cost a pass of its own: a point's predecessor is the last one kept, its successor the
    // next one still to examine.
    YEnvelopePoint** items = points.GetData();
    const int32_t count = points.GetCount();
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        YEnvelopePoint* point = items[i];
        bool outside = false;
        if ((point->Flags & (YEnvelopePoint::FixedX | YEnvelopePoint::Locked)) == 0) {
            if (kept > 0 && items[kept - 1]->X >= point->X) {
                point->X = items[kept - 1]->X + Nudge;
                outside = point->X > MaxX;
            } else if (i + 1 < count && items[i + 1]->X <= point->X) {
                point->X = items[i + 1]->X - Nudge;
                outside = point->X < MinX;
            }
        }
        if (outside) {
            delete point;
        } else {
            items[kept++] = point;
        }
    }
    points.SetCount(kept);

    if (decreased) {
        Sort();
    }
}

void YEnvelope::Serialize(const YXmlArchive& archive)
{
    YXmlItem& item = *archive.item;
    if (archive.IsStoring()) {
        StoreFlag(item, "DrawingMode", DrawingMode);
        StoreFlag(item, "SnapToGridX", SnapToGridX);
        StoreFlag(item, "SnapToGridY", SnapToGridY);
        StoreInt(item, "OverrideUnitsX", OverrideUnitsX);
        StoreInt(item, "OverrideUnitsY", OverrideUnitsY);
        StoreLimit(item, "MinX", StoreLimits, MinX, 0.0);
        StoreLimit(item, "MinY", StoreLimits, MinY, 0.0);
        StoreLimit(item, "MaxX", StoreLimits, MaxX, 1.0);
        StoreLimit(item, "MaxY", StoreLimits, MaxY, 1.0);
    } else {
        DrawingMode = LoadInteger(item, "DrawingMode") != 0;
        SnapToGridX = LoadInteger(item, "SnapToGridX") != 0;
        SnapToGridY = LoadInteger(item, "SnapToGridY") != 0;
        OverrideUnitsX = static_cast<int32_t>(LoadInteger(item, "OverrideUnitsX"));
        OverrideUnitsY = static_cast<int32_t>(LoadInteger(item, "OverrideUnitsY"));
        MinX = YLoadEnvelopeNumber(item, "MinX", 0.0);
        MinY = YLoadEnvelopeNumber(item, "MinY", 0.0);
        MaxX = YLoadEnvelopeNumber(item, "MaxX", 1.0);
        MaxY = YLoadEnvelopeNumber(item, "MaxY", 1.0);
    }
    if (archive.IsStoring()) {
        // Points stored over an earlier form replace its points instead of joining them.
        item.DeleteSubItems(YString("Point"));
    }
    archive.SerializeEnvelopePoints(points, YString("Point"), true);
    if (!archive.IsStoring()) {
        Normalize();
    }
}

double YEnvelope::ValueAt(double x) const
{
    YEnvelopeComputer computer(*this);
    return computer.GetValue(x);
}
