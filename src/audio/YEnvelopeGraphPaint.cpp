// The envelope graph's picture: the filled area and the curve from a private copy of the envelope,
// then, on an interactive graph, smoothing bars, points, curvature handles and the value label of a
// drag.
#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/AudioTexts.h"
#include "audio/YEnvelopeGraph.h"
#include "audio/YGraphEditor.h"
#include "core/YFormatter.h"
#include "windowing/YDrawer.h"
#include "xml/YValueUnits.h"

namespace {

constexpr int32_t CurveShare = 200;
constexpr int32_t FillShare = 100;
// The fill's shade keeps this much less of its brightest channel.
constexpr int32_t ShadeDarkening = 128;
// A smoothing bar reaches at least this far on each side of its point.
constexpr int32_t SmoothingBarReach = 8;
constexpr int32_t SmoothingTickReach = 5;
constexpr int32_t PointRadius = 2;
constexpr int32_t HandleRadius = 3;
constexpr auto BandColor = static_cast<YStdColor>(6);
// Points on the edge of the rubber band count as inside it.
constexpr double BandTolerance = 1e-20;

const YColor Green = YColor::FromRGBA(0, 255, 0, 255);
const YColor Red = YColor::FromRGBA(255, 0, 0, 255);

// The fill colour with every channel scaled by (m - 128) / m, m its brightest channel.
YColor Shade(YColor fill) noexcept
{
    // Integer scaling by the brightest channel m: a fill of (200, 100, 50) has m = 200 and w = 72
    // and becomes (72, 36, 18). Fills whose m is 128 or less come out black, and m == 0 is caught
    // before the division. Alpha passes through unchanged.
    const int32_t m = std::max({fill.r, fill.g, fill.b});
    const int32_t w = m < ShadeDarkening ? 0 : m - ShadeDarkening;
    const auto scale = [m, w](uint8_t channel) { return static_cast<uint8_t>(m == 0 ? 0 : channel * w / m); };
    return YColor::FromRGBA(scale(fill.r), scale(fill.g), scale(fill.b), fill.a);
}

// The curve colour's hue and saturation with the inverse of its value.
YColor HandleColor(YColor curve) noexcept
{
    uint8_t hue = 0;
    uint8_t saturation = 0;
    uint8_t value = 0;
    curve.GetHSV(hue, saturation, value);
    YColor handle = curve;
    // A bright curve gets dark handles and the reverse: value 255 becomes 0 and 40 becomes 215.
    // Around the middle the two nearly meet, 128 giving 127.
    handle.SetHSV(hue, saturation, static_cast<uint8_t>(255 - value));
    return handle;
}

} // namespace

void YEnvelopeGraph::Paint(YGraphEditor& editor, YDrawer& drawer)
{
    if (!Remap(editor)) {
        return;
    }
    // Narrows the clip to the frame until Paint returns. The rectangle it saved is needed again
    // below for the points.
    YClipRectSaver framed(drawer, editor.frame, true);
    const YColor base = GetColor(&editor, drawer);
    const YColor curve = Translucent(base, CurveShare);
    const YColor fill = Translucent(base, FillShare);
    const YColor shade = Shade(fill);

    const YRect clip = drawer.GetClipRect();
    // Both ends are inclusive. When the clip misses the plot, last falls below first, columns is
    // zero or negative, and the column loops below do not run.
    const int32_t first = std::max(editor.plot.left, clip.left);
    const int32_t last = std::min(editor.plot.right, clip.right);
    {
        // The lock covers only the copy and the computer's build from it. Everything after this
        // block must read m_shown, not envelope, because the envelope may be edited as soon as the
        // lock is released.
        YOptionalLockGuard editing(editLock, -1);
        if (envelope == nullptr || envelope->points.IsEmpty()) {
            return;
        }
        m_shown.Assign(*envelope);
        computer.Build(m_shown);
    }
    const YEnvelope& shown = m_shown;
    const int32_t count = shown.points.GetCount();
    const int32_t columns = last - first + 1;
    // The count is raised to zero before the cast, since a negative one would turn into a huge
    // size_t.
    std::vector<double> values(static_cast<size_t>(std::max(columns, 0)));
    if (columns > 0) {
        const double x0 = PixelToX(editor, first, false);
        const double x1 = PixelToX(editor, last, false);
        computer.RenderDoubles(values.data(), x0, (x1 - x0) / columns, columns);
    }
    // Valid only for columns from first to last, as values[0] belongs to column first; nothing
    // here checks the index.
    const auto rowOfColumn = [&](int32_t column) { return ValueToPixelY(values[column - first]); };

    if (HasFlags(Filled)) {
        const int32_t baseRow = RoundedPixel(ValueToPixelY(fillBase));
        for (int32_t column = first; column <= last; ++column) {
            // Only the filled area is held between MinY and MaxY; the curve below uses the values
            // as rendered. std::clamp requires MinY not to exceed MaxY.
            const double value = std::clamp(values[column - first], shown.MinY, shown.MaxY);
            const int32_t row = RoundedPixel(ValueToPixelY(value));
            // One strip per column between the value and the base row. The min and max keep the
            // rectangle upright when the value lies on the other side of fillBase.
            drawer.FillRectangleGradient(
                YRect{column, std::min(row, baseRow), column, std::max(row, baseRow)}, fill, shade,
                YGradientDirection::Vertical, YColorOp::Alphablend);
        }
    }

    const bool interactive = HasFlags(Interactive);
    for (int32_t k = 1; k < count; ++k) {
        const YEnvelopePoint& a = *shown.points[k - 1];
        const YEnvelopePoint& b = *shown.points[k];
        const int32_t px0 = RoundedPixel(ValueToPixelX(a.X));
        const int32_t px1 = RoundedPixel(ValueToPixelX(b.X));
        if (px1 < 0 || px0 >= editor.plot.right) {
            continue;
        }
        const int32_t from = std::max(px0, first);
        const int32_t to = std::min(px1, last);
        int32_t column = from;
        if (interactive) {
            // An interactive graph runs each segment through the exact positions of its two
            // points, so the line meets the dots drawn there. The point's own column is then
            // skipped, as the pen already stands in it. With both points in column 40, column
            // starts at 41, the loop draws nothing, and the closing line joins them directly,
            // which shows a vertical step.
            drawer.MoveToDouble(YDoublePoint{ValueToPixelX(a.X), ValueToPixelY(a.Y)});
            if (from == px0) {
                ++column;
            }
        } else {
            // Segments wholly outside the visible columns end here. Without this,
            // rowOfColumn(from) could read past the values, for example when px0 is greater than
            // last.
            if (from > to) {
                continue;
            }
            drawer.MoveToDouble(YDoublePoint{static_cast<double>(from), rowOfColumn(from)});
            ++column;
        }
        for (; column <= to; ++column) {
            drawer.LineToDouble(YDoublePoint{static_cast<double>(column), rowOfColumn(column)}, curve,
                                YColorOp::Alphablend);
        }
        if (interactive) {
            drawer.LineToDouble(YDoublePoint{ValueToPixelX(b.X), ValueToPixelY(b.Y)}, curve,
                                YColorOp::Alphablend);
        }
    }

    // Drawing mode hides points, bars and handles, and also leaves the status text untouched.
    if (!interactive || shown.DrawingMode) {
        return;
    }
    {
        YRect narrowed;
        // Points and bars may reach beyond the frame into the overlay area, but not outside the
        // clip that was in force before the frame narrowed it. The block ends before PaintHandles,
        // so the handles are clipped to the frame again.
        narrowed.Intersect(editor.overlayArea, framed.GetSavedRect());
        YClipRectSaver overlay(drawer, narrowed, false);
        PaintPoints(editor, drawer, shown, curve);
    }
    PaintHandles(drawer, shown, curve);
    if (HasFlags(Dragging)) {
        SetStatusText(editor, drawer, shown);
    }
}

bool YEnvelopeGraph::BandContains(const YEnvelopePoint& point) const noexcept
{
    // The band can be dragged in any direction, so its start may be the larger coordinate on
    // either axis.
    const double x1 = std::min(bandStartX, bandEndX) - BandTolerance;
    const double x2 = std::max(bandStartX, bandEndX) + BandTolerance;
    const double y1 = std::min(bandStartY, bandEndY) - BandTolerance;
    const double y2 = std::max(bandStartY, bandEndY) + BandTolerance;
    return point.X >= x1 && point.X <= x2 && point.Y >= y1 && point.Y <= y2;
}

bool YEnvelopeGraph::InBand(const YEnvelopePoint& point) const noexcept
{
    // Lets points show as selected while the band is still being dragged, without setting their
    // Selected flag.
    return HasFlags(Dragging) && dragMode == DragRubberBand && BandContains(point);
}

void YEnvelopeGraph::PaintPoints(YGraphEditor&, YDrawer& drawer, const YEnvelope& shown, YColor curve)
{
    const int32_t count = shown.points.GetCount();
    if (count >= 2) {
        for (int32_t i = 0; i < count; ++i) {
            const YEnvelopePoint& point = *shown.points[i];
            const int32_t column = RoundedPixel(ValueToPixelX(point.X));
            const int32_t row = RoundedPixel(ValueToPixelY(point.Y));
            double left = 0.0;
            double right = 0.0;
            shown.GetSmoothingEnds(i, left, right);
            // Even with no smoothing a bar stays visible: for a point in column 100, a smoothing
            // end in column 97 gives 92, while one in column 60 stays at 60.
            const int32_t end1 = std::min(RoundedPixel(ValueToPixelX(left)), column - SmoothingBarReach);
            const int32_t end2 = std::max(RoundedPixel(ValueToPixelX(right)), column + SmoothingBarReach);
            drawer.FillRectangle(YRect{end1, row - 1, end2, row + 1}, curve, YColorOp::Alphablend);
            drawer.FillRectangle(
                YRect{end1 - 1, row - SmoothingTickReach, end1 + 1, row + SmoothingTickReach}, curve,
                YColorOp::Alphablend);
            drawer.FillRectangle(
                YRect{end2 - 1, row - SmoothingTickReach, end2 + 1, row + SmoothingTickReach}, curve,
                YColorOp::Alphablend);
        }
    }
    // A second pass, so that no bar covers a point. Selection wins over locking: a point that is
    // both is green.
    for (const YEnvelopePoint* point : shown.points) {
        const bool selected = (point->Flags & YEnvelopePoint::Selected) != 0 || InBand(*point);
        const YColor color = selected ? Green : (point->Flags & YEnvelopePoint::Locked) != 0 ? Red : curve;
        drawer.FillCircle(RoundedPixel(ValueToPixelX(point->X)), RoundedPixel(ValueToPixelY(point->Y)),
                          PointRadius, color, YColorOp::Alphablend);
    }
}

void YEnvelopeGraph::PaintHandles(YDrawer& drawer, const YEnvelope& shown, YColor curve)
{
    const YColor handle = HandleColor(curve);
    constexpr uint8_t curved = YEnvelopeTypeInfo::UsesCurvatureX | YEnvelopeTypeInfo::UsesCurvature;
    // The curvature belongs to the segment that starts at the point, so the last point gets no
    // handle.
    for (int32_t i = 0; i + 1 < shown.points.GetCount(); ++i) {
        const YEnvelopePoint& point = *shown.points[i];
        // The range test must come first, because Type indexes the table directly.
        if (point.Type < 0 || point.Type >= 12 ||
            (YEnvelopeTypeInfo::Table[point.Type].properties & curved) == 0) {
            continue;
        }
        double hx = 0.0;
        double hy = 0.0;
        // The computer must have been built from the same envelope as shown, which Paint does just
        // before.
        CurveHandle(shown, computer, i, hx, hy);
        const int32_t column = ColumnOf(hx);
        const int32_t row = RowOf(hy);
        drawer.FillCircle(column, row, HandleRadius, handle, YColorOp::Alphablend);
        drawer.Circle(column, row, HandleRadius, curve, YColorOp::Alphablend);
    }
}

YString YEnvelopeGraph::TextOfPoint(YGraphEditor& editor, const YEnvelopePoint& point)
{
    // A graph's own pointText callback takes precedence over the editor's formatting.
    return pointText != nullptr ? pointText(*this, point) : editor.GetPointText(point.X, point.Y);
}

void YEnvelopeGraph::SetStatusText(YGraphEditor& editor, YDrawer& drawer, const YEnvelope& shown)
{
    // The painted copy keeps the points in the order of the envelope.
    const auto pointAt = [&shown](int32_t index) -> const YEnvelopePoint* {
        // Null for an index outside the copy, such as currentIndex + 1 after the last point; the
        // callers then leave the text empty.
        return index >= 0 && index < shown.points.GetCount() ? shown.points[index] : nullptr;
    };
    YString text;
    switch (dragMode) {
    case DragRubberBand:
        // The band's rectangle is drawn here as well, so skipping this method would lose more than
        // the label.
        drawer.DrawSelectionRectangle(
            RoundedPixel(ValueToPixelX(bandStartX)), RoundedPixel(ValueToPixelY(bandStartY)),
            RoundedPixel(ValueToPixelX(bandEndX)), RoundedPixel(ValueToPixelY(bandEndY)), BandColor);
        text = (YFormatter(YString(AudioTexts::EnvelopeBandStatus))
                << editor.GetXText(bandStartX) << editor.GetYText(bandStartY) << editor.GetXText(bandEndX)
                << editor.GetYText(bandEndY))
                   .ToString();
        break;
    case DragCurvature:
        if (const YEnvelopePoint* start = pointAt(currentIndex)) {
            text = YEnvelopeRepetitionLabel(*start);
        }
        break;
    case DragSegment: {
        const YEnvelopePoint* a = pointAt(currentIndex);
        const YEnvelopePoint* b = pointAt(currentIndex + 1);
        if (a != nullptr && b != nullptr) {
            // Both ends of the dragged segment are named, and only when both exist.
            text = (YFormatter(YString(AudioTexts::EnvelopeSegmentStatus))
                    << TextOfPoint(editor, *a) << TextOfPoint(editor, *b))
                       .ToString();
        }
        break;
    }
    case DragLeftSmoothing:
    case DragRightSmoothing:
        if (const YEnvelopePoint* point = pointAt(currentIndex)) {
            text = YValuePercents::PercentText(dragMode == DragLeftSmoothing ? point->SmoothX1
                                                                             : point->SmoothX2);
        }
        break;
    default:
        if (const YEnvelopePoint* point = pointAt(currentIndex)) {
            text = TextOfPoint(editor, *point);
        }
        break;
    }
    // Assigned even when empty, so a drag without a valid point clears the previous text.
    editor.statusText = text;
    editor.statusColor = YColor{};
}
