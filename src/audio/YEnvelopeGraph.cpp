// The envelope graph: construction and the envelope it shows, change events, the pixel mappings and
// hit tests, the curvature handles, the axis divisions, the cursor, its description, state and
// presets. Painting lives in YEnvelopeGraphPaint.cpp, input in YEnvelopeGraphInput.cpp.
#include "audio/YEnvelopeGraph.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioTexts.h"
#include "audio/YEnvelopeGraphMenu.h"
#include "audio/YGraphEditor.h"
#include "controls/ControlsTexts.h"
#include "core/YTranslate.h"
#include "windowing/YSystemEvent.h"
#include "xml/YXmlArchive.h"
#include "xml/YXmlItem.h"

namespace {

// Flag bits set at construction that nothing here reads.
constexpr uint32_t SpareFlags = (1u << 6) | (1u << 8) | (1u << 9);
// Hit distances in pixels.
constexpr int32_t PointReach = 5;
constexpr int32_t HandleReach = 4;
constexpr int32_t SmoothingRowReach = 5;
constexpr int32_t SmoothingColumnReach = 8;
constexpr int32_t CurveReach = 2;
// Axis divisions are installed for this many units.
constexpr int32_t FewestUnits = 3;
constexpr int32_t MostUnits = 100;
// Two points closer than this in x put the handle of a middle-handle segment on the jump.
constexpr double JumpWidth = 0.00001;

// Pixel positions far outside any screen stay representable.
constexpr double PixelLimit = 1e9;

// One runner serves all graphs of the process, so a replacement applies to graphs that already
// exist too.
YEnvelopeGraph::PointMenuRunner g_pointMenuRunner = &YEnvelopeGraphMenu::Run;

bool IsLocked(const YEnvelopePoint& point) noexcept
{
    return (point.Flags & YEnvelopePoint::Locked) != 0;
}

// The range check guards the table index. A type outside 0 to 11 has no properties, so its segment
// offers no curvature handle to the hit test.
uint8_t TypeProperties(const YEnvelopePoint& point) noexcept
{
    return point.Type >= 0 && point.Type < 12 ? YEnvelopeTypeInfo::Table[point.Type].properties : 0;
}

// Compares exactly, without a tolerance: a changed flag such as the selection already makes two
// records differ, and a coordinate that is NaN does not even match itself.
bool SameRecord(const YEnvelopePoint& a, const YEnvelopePoint& b) noexcept
{
    return a.X == b.X && a.Y == b.Y && a.Flags == b.Flags && a.CurvatureX == b.CurvatureX &&
           a.Curvature == b.Curvature && a.SmoothX1 == b.SmoothX1 && a.SmoothX2 == b.SmoothX2 &&
           a.Type == b.Type && a.SmoothingType == b.SmoothingType;
}

void AddUsageLine(YXmlItem& item, const char* line)
{
    auto* usage = new YXmlItem(ControlsTexts::DescriptionUsage);
    usage->text = YTranslate(YString(line), YString());
    item.AddSubItem(usage);
}

} // namespace

void YEnvelopeGraphBase::GetValueRange(double& xMin, double& xMax, double& yMin, double& yMax) const noexcept
{
    // Without an envelope the range is the unit square, so callers still get a span of 1 in both
    // axes.
    if (envelope == nullptr) {
        xMin = yMin = 0.0;
        xMax = yMax = 1.0;
        return;
    }
    xMin = envelope->MinX;
    xMax = envelope->MaxX;
    yMin = envelope->MinY;
    yMax = envelope->MaxY;
}

// The preset side.

bool YEnvelopePresetBase::StorePreset(YXmlItem& item)
{
    YOptionalLockGuard editing(GetLock(), -1);
    YEnvelope* shown = GetEnvelope();
    if (shown == nullptr) {
        return false;
    }
    // The XML form removes limit attributes it does not store, and attribute names compare
    // without regard to case: the preset's own limits go in after it.
    shown->Serialize(YXmlArchive{1, &item});
    item.SetAttributeNumber(YString("minx"), shown->MinX);
    item.SetAttributeNumber(YString("maxx"), shown->MaxX);
    item.SetAttributeNumber(YString("miny"), shown->MinY);
    item.SetAttributeNumber(YString("maxy"), shown->MaxY);
    return true;
}

bool YEnvelopePresetBase::LoadPreset(YXmlItem& item)
{
    {
        // The guard lives in a block of its own so that the lock is released before the change
        // events are posted below.
        YOptionalLockGuard editing(GetLock(), -1);
        YEnvelope* shown = GetEnvelope();
        if (shown == nullptr) {
            return false;
        }
        // The XML form reads limits of its own (defaults when absent); the envelope's holder
        // decides its range, so the points are brought into the range it had.
        const double minX = shown->MinX;
        const double maxX = shown->MaxX;
        const double minY = shown->MinY;
        const double maxY = shown->MaxY;
        shown->Serialize(YXmlArchive{0, &item});
        shown->MinX = minX;
        shown->MaxX = maxX;
        shown->MinY = minY;
        shown->MaxY = maxY;
        // Has to follow the four assignments above, because the points are to fit the restored
        // limits and not the ones just read from the item.
        shown->Normalize();
    }
    NotifyChanged();
    return true;
}

// Construction and the envelope.

YEnvelopeGraph::YEnvelopeGraph()
{
    // Has to come before CreateOwnEnvelope, which tests and sets OwnsEnvelope in these flags.
    // Assigning them afterwards would wipe the ownership bit and the envelope would not be deleted
    // with the graph.
    flags = Interactive | Visible | Filled | SpareFlags | NotifyImmediately;
    CreateOwnEnvelope();
    // The curve hit test and the handles in the middle of a segment read the computer, so it is
    // built here and does not wait for the first paint.
    computer.Build(*envelope);
}

YEnvelopeGraph::~YEnvelopeGraph()
{
    if (HasFlags(OwnsEnvelope)) {
        delete envelope;
    }
    envelope = nullptr;
    // With another attachedKind the object belongs to someone else and is merely let go.
    if (attachedKind == AttachedOwned) {
        delete attachedObject;
    }
    attachedObject = nullptr;
}

void YEnvelopeGraph::SetEnvelope(YEnvelope* shown, bool owns)
{
    // Passing the envelope already shown keeps it alive, so a call with the same pointer can be
    // used to change just who owns it.
    if (HasFlags(OwnsEnvelope) && shown != envelope) {
        delete envelope;
    }
    envelope = shown;
    SetFlags(OwnsEnvelope, owns);
    // A running drag refers to points of the envelope shown before, so it must not go on with the
    // new one.
    SetFlags(Dragging, false);
}

void YEnvelopeGraph::CreateOwnEnvelope()
{
    if (HasFlags(OwnsEnvelope)) {
        delete envelope;
    }
    envelope = new YEnvelope();
    SetFlags(OwnsEnvelope, true);
}

void YEnvelopeGraph::NotifyChanged(bool changed)
{
    if (HasFlags(NotifyImmediately)) {
        // A press resets the pending state with false; only a change is reported.
        if (changed) {
            PostChange();
        }
        return;
    }
    // Assigned, not combined: a later call with false drops a change that was still pending.
    SetFlags(ChangePending, changed);
}

// Ignores NotifyImmediately, so a loaded preset is reported at once even while other changes are
// being held back.
void YEnvelopeGraph::NotifyChanged()
{
    PostChange();
}

void YEnvelopeGraph::PostChange()
{
    OnChange.Post(&YGlobalEventProcessor(), YOnNotifyParams{nullptr, Sender()});
    OnSecondChange.Post(&YGlobalEventProcessor(), YOnNotifyParams{nullptr, Sender()});
}

// Appends to the list without clearing it. The lock is released on return, so the pointers stay
// good only while nobody removes points from the envelope.
void YEnvelopeGraph::CollectEditTargets(YList<YEnvelopePoint*>& targets)
{
    YOptionalLockGuard editing(editLock, -1);
    if (envelope == nullptr) {
        return;
    }
    // With 5 points of which 2 are selected, the 2 are collected; with none selected, all 5 are.
    const bool selection = envelope->CountSelected() != 0;
    for (YEnvelopePoint* point : envelope->points) {
        if (!selection || (point->Flags & YEnvelopePoint::Selected) != 0) {
            targets.Add(point);
        }
    }
}

YEnvelopeGraph::PointMenuRunner YEnvelopeGraph::SetPointMenuRunner(PointMenuRunner runner) noexcept
{
    return std::exchange(g_pointMenuRunner, runner);
}

void YEnvelopeGraph::RunPointMenu(YGraphEditor& editor, const YPoint& mouse, YList<YEnvelopePoint*>& targets,
                                  int32_t kind)
{
    // A null runner switches the menu off; the request is then dropped silently.
    if (g_pointMenuRunner != nullptr) {
        g_pointMenuRunner(*this, editor, mouse, targets, kind);
    }
}

// Curvature handles.

void YEnvelopeGraph::CurveHandle(const YEnvelope& shown, YEnvelopeComputer& curve, int32_t index, double& hx,
                                 double& hy)
{
    // The index is not checked here: both it and index + 1 must be valid, and the caller must hold
    // the edit lock, since the call also moves the computer's position.
    const YEnvelopePoint& a = *shown.points[index];
    const YEnvelopePoint& b = *shown.points[index + 1];
    if ((TypeProperties(a) & YEnvelopeTypeInfo::HandleInMiddle) != 0) {
        if (std::abs(b.X - a.X) < JumpWidth) {
            hx = a.X;
            // At a jump the curve has no single value for this x, so the handle sits halfway
            // between the two ends.
            hy = (a.Y + b.Y) / 2.0;
            return;
        }
        hx = (a.X + b.X) / 2.0;
        curve.Seek(hx);
        hy = curve.GetValue(hx);
        return;
    }
    // Curvature -1 puts the handle on the first point, 0 halfway and 1 on the second. With a.X =
    // 0, b.X = 1 and CurvatureX = 0.5 the result is (0.5 * 0 + 1.5 * 1) / 2 = 0.75.
    hx = ((1.0 - a.CurvatureX) * a.X + (1.0 + a.CurvatureX) * b.X) / 2.0;
    hy = ((1.0 - a.Curvature) * a.Y + (1.0 + a.Curvature) * b.Y) / 2.0;
}

void YEnvelopeGraph::GetCurveHandle(int32_t index, double& hx, double& hy)
{
    YOptionalLockGuard editing(editLock, -1);
    hx = hy = 0.0;
    // The last point starts no segment. For it, as for any bad index, both results stay 0, which a
    // caller cannot tell from a handle that really lies at (0, 0).
    if (envelope == nullptr || index < 0 || index + 1 >= envelope->points.GetCount()) {
        return;
    }
    CurveHandle(*envelope, computer, index, hx, hy);
}

// Axis divisions and the view.

void YEnvelopeGraph::UpdateAxisDivisions(YGraphEditor& editor)
{
    // The editor now holds a pointer into this graph, as it does with the divisions installed
    // below, so the graph must stay alive as long as the editor uses them.
    if (editor.paintLock == nullptr) {
        editor.paintLock = &ownLock;
    }
    // The paint lock is taken first and the edit lock second. Code that needs both has to keep
    // this order, or two threads can block each other for good.
    YOptionalLockGuard painting(editor.paintLock, -1);
    YOptionalLockGuard editing(editLock, -1);
    // Without an envelope the units count as 0, which lies below the fewest allowed and so removes
    // the override.
    const int32_t unitsX = envelope != nullptr ? envelope->OverrideUnitsX : 0;
    const int32_t unitsY = envelope != nullptr ? envelope->OverrideUnitsY : 0;
    if (unitsX >= FewestUnits && unitsX <= MostUnits) {
        // 16 units give the divisions 1, 2 and so on up to 16, while 2 or 101 units fall to the
        // other branch.
        xDivisions.SetRange(1.0, unitsX, 1.0);
        editor.bottomRendererOverride = &xDivisions;
    } else {
        editor.bottomRendererOverride = nullptr;
    }
    if (unitsY >= FewestUnits && unitsY <= MostUnits) {
        yDivisions.SetRange(1.0, unitsY, 1.0);
        editor.leftRendererOverride = &yDivisions;
    } else {
        editor.leftRendererOverride = nullptr;
    }
}

void YEnvelopeGraph::GetRange(double& xMin, double& xMax, double& yMin, double& yMax)
{
    YOptionalLockGuard editing(editLock, -1);
    GetValueRange(xMin, xMax, yMin, yMax);
}

void YEnvelopeGraph::OnViewChanged(YGraphEditor& editor)
{
    // Remap lets go of the edit lock before it returns, so the paint lock is not awaited while the
    // edit lock is held here.
    Remap(editor);
    UpdateAxisDivisions(editor);
}

bool YEnvelopeGraph::Remap(YGraphEditor& editor)
{
    YOptionalLockGuard editing(editLock, -1);
    ComputeMapping(editor);
    return envelope != nullptr && HasMapping();
}

// Mappings and hit tests.

double YEnvelopeGraph::PixelToX(YGraphEditor& editor, int32_t x, bool snap)
{
    // Turns a pixel back into units: with originX = 10, unitsPerPixelX = 0.01 and offsetX = 0,
    // pixel 60 gives 0.5.
    const double value = (x - originX) * unitsPerPixelX - offsetX;
    if (!snap) {
        return value;
    }
    // The editor snaps fractions of the range, not units: in a range of 0 to 10 the value 3.3 goes
    // in as 0.33, and a snapped 0.3 comes back as 3. The span is a divisor and must not be 0.
    const double span = rangeMaxX - rangeMinX;
    return rangeMinX + editor.SnapX((value - rangeMinX) / span) * span;
}

double YEnvelopeGraph::PixelToY(YGraphEditor& editor, int32_t y, bool snap)
{
    const double value = (y - originY) * unitsPerPixelY - offsetY;
    if (!snap) {
        return value;
    }
    const double span = rangeMaxY - rangeMinY;
    return rangeMinY + editor.SnapY((value - rangeMinY) / span) * span;
}

bool YEnvelopeGraph::IsMovable(const YEnvelopePoint& point) noexcept
{
    constexpr uint8_t fixed = YEnvelopePoint::FixedX | YEnvelopePoint::FixedY;
    // A point fixed in one axis still counts as movable, because it can be dragged along the
    // other.
    return (point.Flags & fixed) != fixed && (point.Flags & YEnvelopePoint::Locked) == 0;
}

int32_t YEnvelopeGraph::RoundedPixel(double pixel) noexcept
{
    // NaN passes through a clamp unchanged, and converting it or a value too large to an integer
    // is undefined, so it is caught first.
    return std::isnan(pixel) ? 0 : YRoundPixel(std::clamp(pixel, -PixelLimit, PixelLimit));
}

int32_t YEnvelopeGraph::ColumnOf(double value) const noexcept
{
    const double pixel = ValueToPixelX(value);
    // The cast cuts towards zero: 12.9 becomes 12 and -0.5 becomes 0. Painting rounds instead, so
    // the two can differ by a pixel, which the hit distances absorb.
    return std::isnan(pixel) ? 0 : static_cast<int32_t>(std::clamp(pixel, -PixelLimit, PixelLimit));
}

int32_t YEnvelopeGraph::RowOf(double value) const noexcept
{
    const double pixel = ValueToPixelY(value);
    return std::isnan(pixel) ? 0 : static_cast<int32_t>(std::clamp(pixel, -PixelLimit, PixelLimit));
}

int32_t YEnvelopeGraph::HitPoint(int32_t x, int32_t y)
{
    YOptionalLockGuard editing(editLock, -1);
    // The test uses the mapping as last computed, so callers should bring it up to date with Remap
    // first.
    if (envelope == nullptr || !HasMapping()) {
        return -1;
    }
    const auto& points = envelope->points;
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        // A point answers in a square of 11 by 11 pixels. Where several overlap, the one earliest
        // in the list wins.
        if (std::abs(ColumnOf(points[i]->X) - x) <= PointReach &&
            std::abs(RowOf(points[i]->Y) - y) <= PointReach) {
            return i;
        }
    }
    return -1;
}

int32_t YEnvelopeGraph::HitCurveHandle(int32_t x, int32_t y)
{
    YOptionalLockGuard editing(editLock, -1);
    if (envelope == nullptr || !HasMapping()) {
        return -1;
    }
    constexpr uint8_t curved = YEnvelopeTypeInfo::UsesCurvatureX | YEnvelopeTypeInfo::UsesCurvature;
    for (int32_t i = 0; i + 1 < envelope->points.GetCount(); ++i) {
        // Types that use neither curvature have no handle to grab, so their segments are passed
        // over.
        if ((TypeProperties(*envelope->points[i]) & curved) == 0) {
            continue;
        }
        double hx = 0.0;
        double hy = 0.0;
        CurveHandle(*envelope, computer, i, hx, hy);
        if (std::abs(ColumnOf(hx) - x) <= HandleReach && std::abs(RowOf(hy) - y) <= HandleReach) {
            return i;
        }
    }
    return -1;
}

int32_t YEnvelopeGraph::HitSmoothingHandle(int32_t x, int32_t y, bool& leftSide)
{
    YOptionalLockGuard editing(editLock, -1);
    leftSide = false;
    if (envelope == nullptr || !HasMapping() || envelope->points.GetCount() < 2) {
        return -1;
    }
    for (int32_t i = 0; i < envelope->points.GetCount(); ++i) {
        const YEnvelopePoint& point = *envelope->points[i];
        if (std::abs(RowOf(point.Y) - y) > SmoothingRowReach) {
            continue;
        }
        const int32_t column = ColumnOf(point.X);
        double left = 0.0;
        double right = 0.0;
        envelope->GetSmoothingEnds(i, left, right);
        // The column reach keeps a point grabbable when its smoothing bar has no width. With the
        // point at column 100 and a bar from 90 to 120, x = 95 hits the left side, and 100 itself
        // already counts as the right.
        if (std::abs(column - x) <= SmoothingColumnReach || (ColumnOf(left) <= x && x <= ColumnOf(right))) {
            leftSide = x < column;
            return i;
        }
    }
    return -1;
}

int32_t YEnvelopeGraph::HitCurve(YGraphEditor& editor, int32_t x, int32_t y)
{
    YOptionalLockGuard editing(editLock, -1);
    if (envelope == nullptr || !HasMapping()) {
        return -1;
    }
    // Left unsnapped, since the test is about the curve exactly under the mouse and not at the
    // nearest grid line.
    const double xv = PixelToX(editor, x, false);
    computer.Seek(xv);
    // Just the vertical distance in this column counts, so a steep part of the curve offers a
    // narrower target than a flat one.
    if (std::abs(RowOf(computer.GetValue(xv)) - y) > CurveReach) {
        return -1;
    }
    const int32_t segment = envelope->FindSegment(xv);
    // A hit before the first or after the last point belongs to no segment. Callers rely on
    // segment + 1 being a valid index.
    return segment >= 0 && segment < envelope->points.GetCount() - 1 ? segment : -1;
}

// The cursor.

int32_t YEnvelopeGraph::GetCursor(YGraphEditor& editor, int32_t x, int32_t y, uint32_t modifiers)
{
    constexpr int32_t arrow = static_cast<int32_t>(YStdCursor::Arrow);
    constexpr int32_t link = static_cast<int32_t>(YStdCursor::Link);
    constexpr int32_t pen = static_cast<int32_t>(YStdCursor::Pen);
    constexpr int32_t move = static_cast<int32_t>(YStdCursor::Move);
    constexpr int32_t upDown = static_cast<int32_t>(YStdCursor::ArrowUD);
    constexpr int32_t leftRight = static_cast<int32_t>(YStdCursor::ArrowLR);
    // While dragging, the cursor follows the drag mode and not what lies under the mouse, so it
    // stays the same when the mouse leaves the dragged part.
    if (HasFlags(Dragging)) {
        switch (dragMode) {
        case DragPoint:
        case DragSelection:
            return move;
        case DragCurvature:
            return link;
        case DragSegment:
            return upDown;
        case DragLeftSmoothing:
        case DragRightSmoothing:
            return leftRight;
        default:
            return arrow;
        }
    }
    if ((modifiers & YSystemEvent::Alt) != 0) {
        return -1;
    }
    // The hit tests below read the stored mapping, so it is refreshed first; a true result also
    // says that there is an envelope to look at.
    if (!Remap(editor)) {
        return -1;
    }
    // The hit tests take the same lock again while it is held here, so the lock supplied must let
    // one thread enter it repeatedly.
    YOptionalLockGuard editing(editLock, -1);
    if (envelope->DrawingMode) {
        return pen;
    }
    const auto& points = envelope->points;
    // The order of the tests sets the priority where targets overlap: point, curvature handle,
    // smoothing bar, curve. A point that cannot move does not end the search but lets the later
    // tests decide.
    const int32_t point = HitPoint(x, y);
    if (point >= 0 && IsMovable(*points[point])) {
        return move;
    }
    const int32_t handle = HitCurveHandle(x, y);
    if (handle >= 0 && !IsLocked(*points[handle])) {
        return link;
    }
    bool leftSide = false;
    const int32_t smoothing = HitSmoothingHandle(x, y, leftSide);
    if (smoothing >= 0 && !IsLocked(*points[smoothing])) {
        return leftRight;
    }
    const int32_t segment = HitCurve(editor, x, y);
    // Dragging a segment concerns both of its points, so a lock on either one is enough to rule it
    // out.
    if (segment >= 0 && !IsLocked(*points[segment]) && !IsLocked(*points[segment + 1])) {
        return upDown;
    }
    return (modifiers & YSystemEvent::Control) != 0 ? pen : arrow;
}

// Description, state.

void YEnvelopeGraph::DescribeUsage(YXmlItem& item)
{
    for (const char* line : AudioTexts::EnvelopeGraphUsage) {
        AddUsageLine(item, line);
    }
}

bool YEnvelopeGraph::SaveState(YXmlItem& item)
{
    YOptionalLockGuard editing(editLock, -1);
    if (envelope == nullptr) {
        return false;
    }
    // Unlike a preset, the state gets no limits added after the XML form.
    envelope->Serialize(YXmlArchive{1, &item});
    return true;
}

// Unlike LoadPreset, this neither puts the former limits back nor posts a change event.
void YEnvelopeGraph::LoadState(YXmlItem& item)
{
    YOptionalLockGuard editing(editLock, -1);
    if (envelope != nullptr) {
        envelope->Serialize(YXmlArchive{0, &item});
    }
}

// Dragged points.

void YEnvelopeGraph::PointIdentity::Remember(const YEnvelopePoint* point)
{
    // A null point leaves the address at 0, which makes Find report nothing; the old record is
    // then irrelevant.
    address = reinterpret_cast<uintptr_t>(point);
    if (point != nullptr) {
        record = *point;
    }
}

int32_t YEnvelopeGraph::PointIdentity::Find(const YEnvelope& shown) const
{
    if (address == 0) {
        return -1;
    }
    for (int32_t i = 0; i < shown.points.GetCount(); ++i) {
        if (reinterpret_cast<uintptr_t>(shown.points[i]) == address) {
            // The address is compared as a number and the record is read through the list's own
            // pointer, so a deleted point is not touched. Since any edit changes the record, a
            // drag has to call Remember again after each change it makes, or it loses its point.
            return SameRecord(*shown.points[i], record) ? i : -1;
        }
    }
    return -1;
}
