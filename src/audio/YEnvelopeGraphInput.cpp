// The envelope graph's editing: presses, releases, double-clicks and moves in the seven drag
// modes, the wheel and keys, insertion, freehand strokes, erasing and deletion.
#include <algorithm>
#include <cmath>

#include "audio/YEnvelopeGraph.h"
#include "audio/YGraphEditor.h"
#include "core/YERWLock.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YSystemEvent.h"

namespace {

// Pixels per unit of curvature when the handle is dragged relative to the mouse.
constexpr double CurvaturePerPixel = 0.005;
// A fine drag moves this part of the range per pixel.
constexpr double FinePerPixel = 0.0001;
// At this rate, twenty wheel steps in one direction carry a smoothing across its whole range of 0
// to 1.
constexpr double SmoothingPerWheelStep = 0.05;
// Columns that a stroke reaches beyond the mouse.
constexpr int32_t StrokeReach = 3;
// A drawn point this close to the line through its neighbours (in rows) is redundant.
constexpr double RedundantRowDistance = 0.5;
constexpr int32_t KeyA = 65;

// The flag argument may combine several bits; the answer is true as soon as one of them is set.
bool Has(const YEnvelopePoint& point, uint8_t flag) noexcept
{
    return (point.Flags & flag) != 0;
}

// Neither fixed in an axis nor locked: what strokes, erasing and deletion may remove.
bool IsRemovable(const YEnvelopePoint& point) noexcept
{
    return !Has(point, YEnvelopePoint::FixedX | YEnvelopePoint::FixedY | YEnvelopePoint::Locked);
}

// The shift limited so that the value stays within low..high.
double LimitShift(double shift, double value, double low, double high) noexcept
{
    // With a value of 0.9, a shift of 0.3 and the range 0 to 1, the sum is cut to 1.0 and the
    // returned shift is 0.1. The low bound must not exceed the high one, as std::clamp requires.
    return std::clamp(value + shift, low, high) - value;
}

} // namespace

int32_t YEnvelopeGraph::OnInput(YGraphEditor& editor, YSystemEvent& event)
{
    if (!Remap(editor)) {
        return 0;
    }
    // From here on, positions are relative to the editor's origin, the form that the hit tests and
    // the pixel conversions take.
    const int32_t x = event.x - editor.originX;
    const int32_t y = event.y - editor.originY;
    const uint8_t modifiers = event.modifiers;
    const bool ctrl = (modifiers & YSystemEvent::Control) != 0;
    switch (event.type) {
    case YSystemEvent::LeftDown:
        return OnLeftPress(editor, x, y, modifiers);
    case YSystemEvent::RightDown:
        if (!ctrl) {
            return 0;
        }
        // A press has no earlier position, so x also serves as the previous column. The position
        // stored below is where the next OnMove takes up the sweep.
        ErasePoints(editor, x, y, x);
        lastX = x;
        lastY = y;
        return 1;
    case YSystemEvent::MiddleDown:
        DrawStroke(editor, x, y, x);
        lastX = x;
        lastY = y;
        return 1;
    case YSystemEvent::LeftUp:
        return OnLeftRelease(editor, modifiers);
    case YSystemEvent::RightUp:
        // With Shift or Control held, no menu opens, so the release that ends a Control+right
        // erasing sweep just posts what is pending.
        if ((modifiers & (YSystemEvent::Shift | YSystemEvent::Control)) == 0) {
            return OnRightRelease(editor, x, y);
        }
        return OnPendingRelease();
    case YSystemEvent::MiddleUp:
        return OnPendingRelease();
    case YSystemEvent::LeftDoubleClick:
        return OnDoubleClick(editor, x, y);
    case YSystemEvent::MouseMove:
        return OnMove(editor, x, y, modifiers);
    case YSystemEvent::MouseWheel:
        return OnWheel(editor, x, y, event.GetWheelSteps());
    case YSystemEvent::KeyUp:
        return OnKeyUp(editor, event.key, modifiers);
    default:
        return 0;
    }
}

// Tries the targets in a fixed order: point, curvature handle, smoothing handle, curve and finally
// the empty area, which starts a rubber band. A hit that may not be edited, such as a locked
// handle, falls through to the next test. The outcome is kept in dragMode and the remembered
// points, from which OnMove works until OnLeftRelease drops them.
int32_t YEnvelopeGraph::OnLeftPress(YGraphEditor& editor, int32_t x, int32_t y, uint8_t modifiers)
{
    YERWLockGuard writing(editor.GetTreeLock(), YERWLock::ModeWrite);
    NotifyChanged(false);
    // Cleared before the bounds test, so that a press outside the client area also ends a drag
    // that is still marked as running.
    SetFlags(Dragging, false);
    if (!editor.clientRect.Contains(x, y)) {
        return 0;
    }
    bool drawing = false;
    {
        // The mode is read in a scope of its own, which gives the lock back before DrawStroke
        // takes it.
        YOptionalLockGuard editing(editLock, -1);
        drawing = envelope->DrawingMode;
    }
    // Dragging stays false on this path. That sends the following moves to the drawing branch of
    // OnMove instead of a drag mode.
    if ((modifiers & YSystemEvent::Control) != 0 || drawing) {
        DrawStroke(editor, x, y, x);
        lastX = x;
        lastY = y;
        return 1;
    }
    YOptionalLockGuard editing(editLock, -1);
    auto& points = envelope->points;
    SetFlags(Dragging, true);
    lastX = x;
    lastY = y;
    // Each mode remembers just the points it needs, so the references of an earlier drag are
    // dropped before a mode is chosen.
    m_dragged.Remember(nullptr);
    m_segmentLeft.Remember(nullptr);
    m_segmentRight.Remember(nullptr);
    bool leftSide = false;
    if (const int32_t point = HitPoint(x, y); point >= 0 && IsMovable(*points[point])) {
        currentIndex = point;
        const bool selected = Has(*points[point], YEnvelopePoint::Selected);
        // Grabbing a selected point moves the whole selection when at least two points are
        // selected. Grabbing an unselected point moves that point alone, even if others are
        // selected.
        dragMode = selected && envelope->CountSelected() >= 2 ? DragSelection : DragPoint;
        m_dragged.Remember(points[point]);
    } else if (const int32_t handle = HitCurveHandle(x, y);
               handle >= 0 && !Has(*points[handle], YEnvelopePoint::Locked)) {
        currentIndex = handle;
        dragMode = DragCurvature;
        m_dragged.Remember(points[handle]);
    } else if (const int32_t bar = HitSmoothingHandle(x, y, leftSide);
               bar >= 0 && !Has(*points[bar], YEnvelopePoint::Locked)) {
        currentIndex = bar;
        dragMode = leftSide ? DragLeftSmoothing : DragRightSmoothing;
        m_dragged.Remember(points[bar]);
    } else if (const int32_t segment = HitCurve(editor, x, y);
               segment >= 0 && !Has(*points[segment], YEnvelopePoint::Locked) &&
               !Has(*points[segment + 1], YEnvelopePoint::Locked)) {
        currentIndex = segment;
        dragMode = DragSegment;
        // Both ends are remembered, since DragWholeSegment has to find each of them again on every
        // move.
        m_segmentLeft.Remember(points[segment]);
        m_segmentRight.Remember(points[segment + 1]);
    } else {
        currentIndex = -1;
        dragMode = DragRubberBand;
        // The band is held in envelope units and without snapping. Start and end are equal until
        // the mouse moves.
        bandStartX = bandEndX = PixelToX(editor, x, false);
        bandStartY = bandEndY = PixelToY(editor, y, false);
        if ((modifiers & YSystemEvent::Shift) == 0) {
            envelope->DeselectAll();
        }
        editor.Invalidate();
    }
    return 1;
}

// Runs under the editLock taken by OnLeftRelease. With add set, points outside the band keep their
// selection; otherwise the band's content replaces it.
void YEnvelopeGraph::SelectBand(bool add)
{
    if (!add) {
        envelope->DeselectAll();
    }
    for (YEnvelopePoint* point : envelope->points) {
        if (BandContains(*point)) {
            point->Flags |= YEnvelopePoint::Selected;
        }
    }
}

int32_t YEnvelopeGraph::OnLeftRelease(YGraphEditor& editor, uint8_t modifiers)
{
    YERWLockGuard writing(editor.GetTreeLock(), YERWLock::ModeWrite);
    const bool dragged = HasFlags(Dragging);
    if (dragged) {
        SetFlags(Dragging, false);
        if (dragMode == DragRubberBand) {
            YOptionalLockGuard editing(editLock, -1);
            // Shift counts twice for a band: its state at the press decides whether the old
            // selection is cleared then, and its state at the release decides whether the band
            // adds or replaces.
            SelectBand((modifiers & YSystemEvent::Shift) != 0);
        }
        editor.Invalidate();
    }
    m_dragged.Remember(nullptr);
    m_segmentLeft.Remember(nullptr);
    m_segmentRight.Remember(nullptr);
    // OnPendingRelease has to stand on the left. If dragged came first, the || would skip the call
    // after a drag and the pending change would stay unposted.
    return OnPendingRelease() != 0 || dragged ? 1 : 0;
}

// Posts the change that InsertPoint left pending. A stroke that inserts many points is thus
// announced by one PostChange when the button comes up, unless NotifyImmediately is set.
int32_t YEnvelopeGraph::OnPendingRelease()
{
    if (!HasFlags(ChangePending)) {
        return 0;
    }
    SetFlags(ChangePending, false);
    PostChange();
    return 1;
}

// Collects the points the menu will act on, testing in the same order as OnLeftPress but without
// regard to locks, so that locked points can be reached and unlocked. In drawing mode the hit
// tests are skipped. A hit on the curve yields both ends of the segment.
int32_t YEnvelopeGraph::OnRightRelease(YGraphEditor& editor, int32_t x, int32_t y)
{
    YList<YEnvelopePoint*> targets;
    int32_t kind = MenuForGroup;
    {
        YOptionalLockGuard editing(editLock, -1);
        auto& points = envelope->points;
        bool leftSide = false;
        int32_t found = -1;
        if (envelope->DrawingMode) {
            CollectEditTargets(targets);
        } else if ((found = HitPoint(x, y)) >= 0) {
            // A point inside a multiple selection stands for the selection; any other point is the
            // menu's single target.
            if (Has(*points[found], YEnvelopePoint::Selected) && envelope->CountSelected() > 1) {
                CollectEditTargets(targets);
            } else {
                targets.Add(points[found]);
            }
            kind = MenuForPoint;
        } else if ((found = HitCurveHandle(x, y)) >= 0) {
            targets.Add(points[found]);
        } else if ((found = HitSmoothingHandle(x, y, leftSide)) >= 0) {
            targets.Add(points[found]);
        } else if ((found = HitCurve(editor, x, y)) >= 0) {
            targets.Add(points[found]);
            targets.Add(points[found + 1]);
        } else {
            CollectEditTargets(targets);
        }
    }
    // The scope above has released editLock, so it is not held here while the menu is open; the
    // menu's handlers lock for their own changes.
    RunPointMenu(editor, YPoint{x, y}, targets, kind);
    return 1;
}

// Takes the first action that applies: delete the point, reset the curvature, reset the smoothing,
// or insert a new point. An inserted point is dragged at once, so that the second press can place
// it before the button is released.
int32_t YEnvelopeGraph::OnDoubleClick(YGraphEditor& editor, int32_t x, int32_t y)
{
    YERWLockGuard writing(editor.GetTreeLock(), YERWLock::ModeWrite);
    if (!editor.clientRect.Contains(x, y)) {
        return 0;
    }
    // A false result also covers a point that may not go, for instance when the envelope is down
    // to minPointCount; the tests below then still run.
    if (DeletePointAt(editor, x, y)) {
        return 1;
    }
    YOptionalLockGuard editing(editLock, -1);
    auto& points = envelope->points;
    bool leftSide = false;
    if (const int32_t handle = HitCurveHandle(x, y);
        handle >= 0 && !Has(*points[handle], YEnvelopePoint::Locked)) {
        points[handle]->CurvatureX = 0.0;
        points[handle]->Curvature = 0.0;
        editor.Invalidate();
        PostChange();
        return 1;
    }
    if (const int32_t bar = HitSmoothingHandle(x, y, leftSide);
        bar >= 0 && !Has(*points[bar], YEnvelopePoint::Locked)) {
        points[bar]->SmoothX1 = 0.0;
        points[bar]->SmoothX2 = 0.0;
        editor.Invalidate();
        PostChange();
        return 1;
    }
    envelope->DeselectAll();
    dragMode = DragPoint;
    // Set before the insertion, because InsertPoint clears the flag when the envelope is full.
    SetFlags(Dragging, true);
    lastX = x;
    lastY = y;
    // The -1 makes failure visible: if the index is still negative after InsertPoint, no point was
    // added or the normalisation took it out again, and the drag is called off below.
    currentIndex = -1;
    InsertPoint(editor, x, y, 0);
    m_dragged.Remember(currentIndex >= 0 ? points[currentIndex] : nullptr);
    if (currentIndex < 0) {
        SetFlags(Dragging, false);
    }
    return 1;
}

// A running drag takes priority over drawing and erasing, so Control pressed during a segment drag
// makes that drag fine instead of starting a stroke. Without a drag, the buttons the editor
// reports as pressed select drawing or erasing from the last position to this one.
int32_t YEnvelopeGraph::OnMove(YGraphEditor& editor, int32_t x, int32_t y, uint8_t modifiers)
{
    YERWLockGuard writing(editor.GetTreeLock(), YERWLock::ModeWrite);
    const bool ctrl = (modifiers & YSystemEvent::Control) != 0;
    const bool shift = (modifiers & YSystemEvent::Shift) != 0;
    if (HasFlags(Dragging)) {
        bool kept = true;
        switch (dragMode) {
        case DragRubberBand:
            bandEndX = PixelToX(editor, x, false);
            bandEndY = PixelToY(editor, y, false);
            editor.Invalidate();
            break;
        case DragCurvature:
            kept = DragCurvatureHandle(editor, x, y);
            break;
        case DragSegment:
            kept = DragWholeSegment(editor, x, y, ctrl);
            break;
        case DragLeftSmoothing:
        case DragRightSmoothing:
            kept = DragSmoothing(editor, x);
            break;
        default:
            kept = DragPoints(editor, x, y, shift);
            break;
        }
        // The rubber band touches no point, so it reports no change. The other modes either report
        // one or, when their points cannot be found again, end the drag.
        if (dragMode != DragRubberBand) {
            if (kept) {
                NotifyChanged(true);
            } else {
                EndLostDrag();
            }
            editor.Invalidate();
        }
    } else {
        bool drawing = false;
        {
            YOptionalLockGuard editing(editLock, -1);
            drawing = envelope->DrawingMode;
        }
        if (editor.middlePressed || (editor.leftPressed && (ctrl || drawing))) {
            DrawStroke(editor, x, y, lastX);
        } else if (ctrl && editor.rightPressed) {
            ErasePoints(editor, x, y, lastX);
        }
    }
    // Stored last, because the fine drags and the strokes above measure from the previous
    // position.
    lastX = x;
    lastY = y;
    return 1;
}

void YEnvelopeGraph::EndLostDrag()
{
    // The dragged points went (erased, or removed by the normalisation): nothing is left to drag.
    SetFlags(Dragging, false);
    currentIndex = -1;
    m_dragged.Remember(nullptr);
    m_segmentLeft.Remember(nullptr);
    m_segmentRight.Remember(nullptr);
}

// Moves the dragged point, or the whole selection with it, and returns false when the point is no
// longer in the envelope. The x and y axes are handled one after the other, each skipped if the
// dragged point is fixed in it.
bool YEnvelopeGraph::DragPoints(YGraphEditor& editor, int32_t x, int32_t y, bool fine)
{
    YOptionalLockGuard editing(editLock, -1);
    const int32_t index = m_dragged.Find(*envelope);
    if (index < 0) {
        return false;
    }
    YEnvelopePoint* dragged = envelope->points[index];
    // The result is true so that the drag stays alive although nothing moves.
    if (!IsMovable(*dragged)) {
        return true;
    }
    YList<YEnvelopePoint*> targets;
    if (dragMode == DragSelection) {
        for (YEnvelopePoint* point : envelope->points) {
            if (Has(*point, YEnvelopePoint::Selected)) {
                targets.Add(point);
            }
        }
    } else {
        targets.Add(dragged);
    }
    const YEnvelope& e = *envelope;
    // The member pointer chooses the axis. Points that are locked or fixed in that axis stay
    // behind while the other targets move.
    const auto shiftAll = [&targets](uint8_t fixed, double YEnvelopePoint::*axis, double shift) {
        for (YEnvelopePoint* point : targets) {
            if (!Has(*point, fixed | YEnvelopePoint::Locked)) {
                point->*axis += shift;
            }
        }
    };
    if (!Has(*dragged, YEnvelopePoint::FixedX)) {
        double shift = 0.0;
        if (fine) {
            // A fine move depends on the mouse's travel and not on its place: ten pixels in a
            // range of 0 to 1 shift by 10 * 0.0001 = 0.001. Snapping plays no part in it.
            shift = (x - lastX) * FinePerPixel * (e.MaxX - e.MinX);
        } else {
            shift = PixelToX(editor, x, e.SnapToGridX) - dragged->X;
        }
        if (dragMode == DragPoint && !fine) {
            dragged->X += shift;
        } else {
            // The limit is worked out for the dragged point alone and the same shift goes to the
            // other targets, which keeps their distances to each other.
            shiftAll(YEnvelopePoint::FixedX, &YEnvelopePoint::X,
                     LimitShift(shift, dragged->X, e.MinX, e.MaxX));
        }
    }
    if (!Has(*dragged, YEnvelopePoint::FixedY)) {
        double shift = 0.0;
        if (fine) {
            // Rows grow downwards, so the difference is taken the other way round than for x:
            // moving up gives a positive shift.
            shift = (lastY - y) * FinePerPixel * (e.MaxY - e.MinY);
        } else {
            shift = PixelToY(editor, y, e.SnapToGridY) - dragged->Y;
        }
        if (dragMode == DragPoint && !fine) {
            dragged->Y += shift;
        } else {
            shiftAll(YEnvelopePoint::FixedY, &YEnvelopePoint::Y,
                     LimitShift(shift, dragged->Y, e.MinY, e.MaxY));
        }
    }
    // Normalize can change the list, so the index is looked up again through the pointer. A
    // dragged point that is no longer found ends the drag in EndLostDrag.
    envelope->Normalize();
    currentIndex = envelope->IndexOf(dragged);
    if (currentIndex < 0) {
        return false;
    }
    m_dragged.Remember(dragged);
    return true;
}

bool YEnvelopeGraph::DragCurvatureHandle(YGraphEditor& editor, int32_t x, int32_t y)
{
    YOptionalLockGuard editing(editLock, -1);
    const int32_t index = m_dragged.Find(*envelope);
    // The curvature bends the segment from this point to the next. The last point has no such
    // segment, so the drag ends if the point has become the last one.
    if (index < 0 || index + 1 >= envelope->points.GetCount()) {
        return false;
    }
    currentIndex = index;
    YEnvelopePoint& a = *envelope->points[index];
    const YEnvelopePoint& b = *envelope->points[index + 1];
    // A type outside the table gets no properties; neither curvature is then moved by the mouse.
    const uint8_t properties = a.Type >= 0 && a.Type < 12 ? YEnvelopeTypeInfo::Table[a.Type].properties : 0;
    const bool usesX = (properties & YEnvelopeTypeInfo::UsesCurvatureX) != 0;
    const bool usesY = (properties & YEnvelopeTypeInfo::UsesCurvature) != 0;
    if ((properties & YEnvelopeTypeInfo::HandleInMiddle) != 0) {
        if (usesX) {
            // Relative mode: a handle that stays in the middle gives no position to follow, so the
            // travel counts. Twenty pixels to the left add 20 * 0.005 = 0.1.
            a.CurvatureX += (lastX - x) * CurvaturePerPixel;
        }
        if (usesY) {
            // The sign follows the slope: on a rising segment moving down increases the curvature,
            // otherwise moving up does.
            a.Curvature += (b.Y > a.Y ? y - lastY : lastY - y) * CurvaturePerPixel;
        }
    } else {
        // A segment without width or height has no handle position to follow in that axis.
        if (usesX && b.X != a.X) {
            // Maps the place between the two points to -1..1, with the middle at 0. For a.X = 0.2,
            // b.X = 0.6 and the mouse at 0.5 this gives 0.3 * 2 / 0.4 - 1 = 0.5.
            a.CurvatureX = (PixelToX(editor, x, false) - a.X) * 2.0 / (b.X - a.X) - 1.0;
        }
        if (usesY && b.Y != a.Y) {
            a.Curvature = (PixelToY(editor, y, false) - a.Y) * 2.0 / (b.Y - a.Y) - 1.0;
        }
    }
    a.CurvatureX = std::clamp(a.CurvatureX, -1.0, 1.0);
    a.Curvature = std::clamp(a.Curvature, -1.0, 1.0);
    m_dragged.Remember(&a);
    return true;
}

// Shifts both ends of the segment by the same amount in y; x is used to find the curve's value
// under the mouse. Fine mode is on Control here, while DragPoints has it on Shift.
bool YEnvelopeGraph::DragWholeSegment(YGraphEditor& editor, int32_t x, int32_t y, bool fine)
{
    YOptionalLockGuard editing(editLock, -1);
    const int32_t left = m_segmentLeft.Find(*envelope);
    const int32_t right = m_segmentRight.Find(*envelope);
    if (left < 0 || right < 0) {
        return false;
    }
    YEnvelope& e = *envelope;
    YEnvelopePoint* a = e.points[left];
    YEnvelopePoint* b = e.points[right];
    // The normal shift is the mouse's value minus the curve's present value in the same column,
    // which brings the curve to the mouse. Fine example: five pixels up in a y range of 100 give
    // 100 * 5 * 0.0001 = 0.05.
    const double shift =
        fine ? (e.MaxY - e.MinY) * (lastY - y) * FinePerPixel
             : PixelToY(editor, y, e.SnapToGridY) - e.ValueAt(PixelToX(editor, x, e.SnapToGridX));
    for (YEnvelopePoint* point : {a, b}) {
        // An end that is fixed in y or locked stays where it is, so the segment tilts instead of
        // moving as a whole.
        if (!Has(*point, YEnvelopePoint::FixedY | YEnvelopePoint::Locked)) {
            point->Y += shift;
        }
    }
    e.Normalize();
    const int32_t newLeft = e.IndexOf(a);
    if (newLeft < 0 || e.IndexOf(b) < 0) {
        return false;
    }
    currentIndex = newLeft;
    m_segmentLeft.Remember(a);
    m_segmentRight.Remember(b);
    return true;
}

bool YEnvelopeGraph::DragSmoothing(YGraphEditor& editor, int32_t x)
{
    YOptionalLockGuard editing(editLock, -1);
    const int32_t index = m_dragged.Find(*envelope);
    if (index < 0) {
        return false;
    }
    currentIndex = index;
    YEnvelopePoint& point = *envelope->points[index];
    double left = 0.0;
    double right = 0.0;
    envelope->GetSmoothingRange(index, left, right);
    const double xv = PixelToX(editor, x, false);
    // A side without room keeps its smoothing.
    if (dragMode == DragLeftSmoothing && left != point.X) {
        // The smoothing is the share of the available room, not a distance. With the point at 0.5,
        // the left limit at 0.3 and the mouse at 0.45 it is -0.05 / -0.2 = 0.25; a mouse on the
        // other side of the point gives a negative share, cut to 0.
        point.SmoothX1 = std::clamp((xv - point.X) / (left - point.X), 0.0, 1.0);
        if (Has(point, YEnvelopePoint::LockSides)) {
            // Locked sides share the ratio, so their widths in x still differ when the room on the
            // two sides differs.
            point.SmoothX2 = point.SmoothX1;
        }
    } else if (dragMode == DragRightSmoothing && right != point.X) {
        point.SmoothX2 = std::clamp((xv - point.X) / (right - point.X), 0.0, 1.0);
        if (Has(point, YEnvelopePoint::LockSides)) {
            point.SmoothX1 = point.SmoothX2;
        }
    }
    m_dragged.Remember(&point);
    return true;
}

// Acts when the mouse is over a smoothing handle, and returns 0 elsewhere and in drawing mode. If
// the point hit is selected, the whole selection changes with it; three steps add 0.15 to each
// smoothing.
int32_t YEnvelopeGraph::OnWheel(YGraphEditor& editor, int32_t x, int32_t y, int32_t steps)
{
    YOptionalLockGuard editing(editLock, -1);
    if (envelope->DrawingMode) {
        return 0;
    }
    bool leftSide = false;
    const int32_t bar = HitSmoothingHandle(x, y, leftSide);
    if (bar < 0) {
        return 0;
    }
    YEnvelopePoint* hit = envelope->points[bar];
    const bool selection = Has(*hit, YEnvelopePoint::Selected);
    const double change = steps * SmoothingPerWheelStep;
    for (YEnvelopePoint* point : envelope->points) {
        if (point != hit && !(selection && Has(*point, YEnvelopePoint::Selected))) {
            continue;
        }
        if (Has(*point, YEnvelopePoint::LockSides)) {
            // With locked sides the left value is the base for both, so sides that differed before
            // become equal here.
            point->SmoothX1 = point->SmoothX2 = std::clamp(point->SmoothX1 + change, 0.0, 1.0);
        } else {
            point->SmoothX1 = std::clamp(point->SmoothX1 + change, 0.0, 1.0);
            point->SmoothX2 = std::clamp(point->SmoothX2 + change, 0.0, 1.0);
        }
    }
    PostChange();
    editor.Invalidate();
    return 1;
}

int32_t YEnvelopeGraph::OnKeyUp(YGraphEditor& editor, int32_t key, uint8_t modifiers)
{
    YOptionalLockGuard editing(editLock, -1);
    // Without a selection Delete is not consumed and the method returns 0.
    if (key == YKeyCodes::Delete && envelope->CountSelected() >= 1) {
        envelope->DeleteSelected();
        PostChange();
        editor.Invalidate();
        return 1;
    }
    if (key == KeyA && (modifiers & YSystemEvent::Control) != 0) {
        // Selecting alters no point's course, so unlike the deletion it posts no change.
        envelope->SelectAll();
        editor.Invalidate();
        return 1;
    }
    return 0;
}

// Insertion, strokes, erasing and deletion.

void YEnvelopeGraph::InsertPoint(YGraphEditor& editor, int32_t x, int32_t y, int32_t direction)
{
    YOptionalLockGuard editing(editLock, -1);
    auto& points = envelope->points;
    // A full envelope takes no point. Dragging is cleared for OnDoubleClick, which has set it in
    // advance.
    if (points.GetCount() >= maxPointCount) {
        SetFlags(Dragging, false);
        return;
    }
    const double xv = PixelToX(editor, x, envelope->SnapToGridX);
    int32_t position = 0;
    // Stops at the first point to the right of xv, so the new point comes after others with the
    // same x. For 0, 0.5, 0.5, 1 and xv = 0.5 the position is 3.
    while (position < points.GetCount() && !(points[position]->X > xv)) {
        ++position;
    }
    auto* point = new YEnvelopePoint();
    point->X = xv;
    point->Y = PixelToY(editor, y, envelope->SnapToGridY);
    point->Flags = YEnvelopePoint::LockSides | YEnvelopePoint::Proportional;
    if (!points.IsEmpty()) {
        // The left neighbour is the model, or the first point when the new one goes in front of
        // it. Just the two side flags are taken over, so a copy of a selected, locked or fixed
        // point starts without those flags.
        const YEnvelopePoint& model = *points[position > 0 ? position - 1 : 0];
        constexpr uint8_t inherited = YEnvelopePoint::LockSides | YEnvelopePoint::Proportional;
        point->Type = model.Type;
        point->SmoothingType = model.SmoothingType;
        point->Flags = model.Flags & inherited;
    }
    points.Insert(position, point);
    envelope->Normalize();
    currentIndex = envelope->IndexOf(point);
    if (currentIndex >= 0) {
        CleanUpStroke(currentIndex, direction);
        // CleanUpStroke may have deleted the point before this one, which moves it down by one;
        // hence the second lookup.
        currentIndex = envelope->IndexOf(point);
    }
    editor.Invalidate();
    if (HasFlags(NotifyImmediately)) {
        PostChange();
    } else {
        SetFlags(ChangePending, true);
    }
}

// Thins out a stroke behind the point just inserted. The direction is the previous column minus
// the new one: negative while drawing to the right, where the earlier points lie at lower indices,
// and positive while drawing to the left. Zero, passed for single insertions, deletes nothing.
void YEnvelopeGraph::CleanUpStroke(int32_t index, int32_t direction)
{
    auto& points = envelope->points;
    // The middle point of three goes when its row lies on the line through the outer two.
    const auto redundant = [this](const YEnvelopePoint& a, const YEnvelopePoint& middle,
                                  const YEnvelopePoint& b) {
        const double ax = ValueToPixelX(a.X);
        const double bx = ValueToPixelX(b.X);
        if (bx == ax) {
            return false;
        }
        const double ay = ValueToPixelY(a.Y);
        // The row of the line at the middle point's column. With outer points at (10, 100) and
        // (20, 120) the line is at row 110 in column 15, so a middle point at row 110.3 is
        // redundant.
        const double lineRow = ay + (ValueToPixelY(b.Y) - ay) * (ValueToPixelX(middle.X) - ax) / (bx - ax);
        return std::abs(ValueToPixelY(middle.Y) - lineRow) < RedundantRowDistance && IsRemovable(middle);
    };
    if (direction < 0 && index >= 2 && redundant(*points[index - 2], *points[index - 1], *points[index])) {
        points.Delete(index - 1);
    } else if (direction > 0 && index + 2 < points.GetCount() &&
               redundant(*points[index], *points[index + 1], *points[index + 2])) {
        points.Delete(index + 1);
    }
}

void YEnvelopeGraph::SweptColumns(YGraphEditor& editor, int32_t x, int32_t previous, bool snap,
                                  int32_t& first, int32_t& last)
{
    // The previous column is left out so that the point drawn there survives. Going from 10 to 20
    // covers 11..23, from 30 to 20 covers 17..29, and a press at 20 covers 17..23.
    if (previous < x) {
        first = previous + 1;
        last = x + StrokeReach;
    } else if (previous == x) {
        first = x - StrokeReach;
        last = x + StrokeReach;
    } else {
        first = x - StrokeReach;
        last = previous - 1;
    }
    const auto column = [this](double value) { return RoundedPixel(ValueToPixelX(value)); };
    if (snap) {
        // With snapping, the range is widened to the grid positions of its ends plus one column,
        // so that a point sitting on the grid line is met despite rounding.
        first = column(PixelToX(editor, first, true)) - 1;
        last = column(PixelToX(editor, last, true)) + 1;
    }
    const int32_t low = column(envelope->MinX);
    const int32_t high = column(envelope->MaxX);
    first = std::clamp(first, low, high);
    last = std::clamp(last, low, high);
}

// Clears the swept columns and puts one point at the mouse. If a point in those columns stays, it
// takes the mouse's value where its flags allow and no new point is inserted.
void YEnvelopeGraph::DrawStroke(YGraphEditor& editor, int32_t x, int32_t y, int32_t previous)
{
    bool met = false;
    {
        YOptionalLockGuard editing(editLock, -1);
        auto& points = envelope->points;
        int32_t first = 0;
        int32_t last = 0;
        SweptColumns(editor, x, previous, envelope->SnapToGridX, first, last);
        for (int32_t i = 0; i < points.GetCount(); ++i) {
            YEnvelopePoint& point = *points[i];
            const int32_t column = ColumnOf(point.X);
            if (column < first || column > last) {
                continue;
            }
            if (IsRemovable(point) && !envelope->SnapToGridX) {
                // Deleting moves the next point into slot i; the decrement makes the loop visit
                // it.
                points.Delete(i--);
                continue;
            }
            // Locked points keep their place as erasing leaves them.
            if (!Has(point, YEnvelopePoint::FixedY | YEnvelopePoint::Locked)) {
                point.Y = PixelToY(editor, y, envelope->SnapToGridY);
            }
            met = true;
        }
        envelope->Normalize();
        envelope->RemoveDuplicates();
        NotifyChanged(true);
        editor.Invalidate();
        if (met || points.GetCount() >= maxPointCount) {
            return;
        }
    }
    // InsertPoint takes the lock itself, after the scope above has released it. The difference
    // tells CleanUpStroke on which side the earlier part of the stroke lies.
    InsertPoint(editor, x, y, previous - x);
}

// Erases by column alone: the row does not matter, and points that are locked or fixed in an axis
// stay.
void YEnvelopeGraph::ErasePoints(YGraphEditor& editor, int32_t x, int32_t /*y*/, int32_t previous)
{
    YOptionalLockGuard editing(editLock, -1);
    auto& points = envelope->points;
    int32_t first = 0;
    int32_t last = 0;
    if (previous < x) {
        first = previous + 1;
        last = x + StrokeReach;
    } else if (previous == x) {
        first = x;
        last = x + StrokeReach;
    } else {
        first = x - StrokeReach;
        last = previous - 1;
    }
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        const int32_t column = ColumnOf(points[i]->X);
        if (column >= first && column <= last && IsRemovable(*points[i])) {
            points.Delete(i--);
            NotifyChanged(true);
        }
    }
    envelope->Normalize();
    editor.Invalidate();
}

// Returns false without a change when the envelope has no more than minPointCount points, no point
// is hit or the point is not removable, which lets OnDoubleClick go on.
bool YEnvelopeGraph::DeletePointAt(YGraphEditor& editor, int32_t x, int32_t y)
{
    YOptionalLockGuard editing(editLock, -1);
    if (envelope->points.GetCount() <= minPointCount) {
        return false;
    }
    const int32_t index = HitPoint(x, y);
    if (index < 0 || !IsRemovable(*envelope->points[index])) {
        return false;
    }
    envelope->points.Delete(index);
    NotifyChanged(true);
    envelope->Normalize();
    editor.Invalidate();
    return true;
}
