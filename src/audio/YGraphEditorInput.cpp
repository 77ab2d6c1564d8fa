// The graph editor's input: zoom and scroll gestures with Alt, input routed to the graphs, the wheel,
// arrow keys and digit keys, and the cursor.
#include <algorithm>
#include <cmath>

#include "audio/YGraphEditor.h"
#include "widgets/YScrollBar.h"
#include "widgets/YZoomer.h"
#include "windowing/YKeyCodes.h"

namespace {

using YKeyCodes::Down;
using YKeyCodes::Left;
using YKeyCodes::Right;
using YKeyCodes::Up;
// Zoom rectangles thinner than this are ignored.
constexpr double EmptyExtent = 1e-20;
// The digit keys show 0.75 to the power of (digit - 1) of the range; '0' is level 9.
constexpr double DigitZoomBase = 0.75;

// Relies on the mouse events lying together in the enumeration, from LeftDown to MouseWheel.
bool IsMouseEvent(int32_t type) noexcept
{
    return type >= YSystemEvent::LeftDown && type <= YSystemEvent::MouseWheel;
}

bool IsArrowKey(int32_t key) noexcept
{
    return key == Left || key == Up || key == Right || key == Down;
}

} // namespace

// An event is offered to the editor's gestures first, then to the graphs, and what is left goes to
// HandleUnhandled. The coordinates are made control-relative first, because the plot is too.
bool YGraphEditor::OnEvent(YSystemEvent& event)
{
    const int32_t x = event.x - originX;
    const int32_t y = event.y - originY;
    if (HasFlags(ZoomX | ZoomY) && HandleGesture(event, x, y)) {
        return true;
    }
    // The label follows the mouse, so a move needs a repaint even if a graph takes the event
    // afterwards.
    if (event.type == YSystemEvent::MouseMove && HasFlags(CursorValue)) {
        Invalidate();
    }
    // Only input: the control tree's own notices (hiding, collapsing, window focus) also come while
    // the window that owns the graphs is being torn down.
    const int32_t result = event.type <= YSystemEvent::Character ? RouteToGraphs(event) : 0;
    if (result != 0) {
        // A mouse event that a graph took still reaches the base class, whose answer is dropped; a
        // key event ends with the graph.
        if (IsMouseEvent(event.type)) {
            YControl::OnEvent(event);
        }
        return true;
    }
    return HandleUnhandled(event, x, y);
}

// The Panning and ZoomingRectangle bits carry a gesture from press to release. Alt is needed only
// for the press, so letting go of it during the drag does not end the gesture.
bool YGraphEditor::HandleGesture(YSystemEvent& event, int32_t x, int32_t y)
{
    const bool alt = (event.modifiers & YSystemEvent::Alt) != 0;
    const bool inside = plot.Contains(x, y);
    switch (event.type) {
    case YSystemEvent::LeftDown:
        if (!alt || !inside || !HasUsablePlot()) {
            return false;
        }
        // The corners are kept in view units, and Paint turns them back into pixels. Both start at
        // the pressed point, so a click without a move leaves an empty rectangle.
        startX = endX = PixelToViewX(x);
        startY = endY = PixelToViewY(y);
        SetFlags((event.modifiers & YSystemEvent::Control) != 0 ? Panning : ZoomingRectangle, true);
        Invalidate();
        return true;
    case YSystemEvent::LeftUp: {
        // The end of a scroll drag returns false, so that release still goes on to the graphs and
        // the fallback, unlike the release that ends a rectangle.
        SetFlags(Panning, false);
        if (!HasFlags(ZoomingRectangle)) {
            return false;
        }
        SetFlags(ZoomingRectangle, false);
        Invalidate();
        const double x1 = std::min(startX, endX);
        const double x2 = std::max(startX, endX);
        const double y1 = std::min(startY, endY);
        const double y2 = std::max(startY, endY);
        // The negated comparisons also catch NaN. The bit is already cleared here, so a plain
        // click only takes the rectangle away and leaves the zoom alone.
        if (!(x2 - x1 >= EmptyExtent) || !(y2 - y1 >= EmptyExtent)) {
            return true;
        }
        m_zoomerX->SetAll(m_zoomerX->GetFullMinimum(), m_zoomerX->GetFullMaximum(), x1, x2 - x1, false);
        // The y range is mirrored for zoomer Y: a rectangle from 0.5 to 0.8 becomes start 0.2 and
        // size 0.3, which OnZoomChanged turns back.
        m_zoomerY->SetAll(m_zoomerY->GetFullMinimum(), m_zoomerY->GetFullMaximum(), 1.0 - y2, y2 - y1, false);
        OnZoomChanged();
        return true;
    }
    case YSystemEvent::LeftDoubleClick:
        if (alt && inside) {
            ZoomOutAt(YPoint{x, y});
        }
        // The double clicks return false even after zooming, so the graphs and the fallback see
        // them as well.
        return false;
    case YSystemEvent::RightDoubleClick:
        if (alt && inside) {
            ZoomInAt(YPoint{x, y});
        }
        return false;
    case YSystemEvent::MouseMove:
        if (HasFlags(Panning)) {
            // The view moves against the mouse so that the content follows it: with a start of
            // 0.2, a press at 0.4 and the mouse now at 0.5, the new start is 0.1. The y difference
            // has the opposite sign because zoomer Y counts from the top.
            m_zoomerX->SetStart(m_zoomerX->GetStart() + startX - PixelToViewX(x), false);
            m_zoomerY->SetStart(m_zoomerY->GetStart() + PixelToViewY(y) - startY, false);
            OnZoomChanged();
            // The view has just moved, so the same pixel now stands for another position. Reading
            // it again makes the next move count from here; keeping the old value would go wrong
            // whenever the zoomer moved less than asked.
            startX = PixelToViewX(x);
            startY = PixelToViewY(y);
            return true;
        }
        if (HasFlags(ZoomingRectangle)) {
            endX = PixelToViewX(x);
            endY = PixelToViewY(y);
            Invalidate();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The first graph with a nonzero result ends the search, in the order of AddGraph. Without a
// usable plot no graph is asked, but the editor's own keys and wheel still work through
// HandleUnhandled.
int32_t YGraphEditor::RouteToGraphs(YSystemEvent& event)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!HasUsablePlot()) {
        return 0;
    }
    for (YGraph* graph : m_graphs) {
        if (graph->HasFlags(YGraph::Visible | YGraph::Interactive)) {
            if (const int32_t result = graph->OnInput(*this, event)) {
                return result;
            }
        }
    }
    return 0;
}

bool YGraphEditor::HandleUnhandled(YSystemEvent& event, int32_t x, int32_t y)
{
    switch (event.type) {
    case YSystemEvent::MouseWheel:
        // Zero steps count as zooming in. ZoomInAt and ZoomOutAt test the axis bits themselves, so
        // the wheel is used up here even if neither axis zooms.
        if (event.GetWheelSteps() < 0) {
            ZoomOutAt(YPoint{x, y});
        } else {
            ZoomInAt(YPoint{x, y});
        }
        return true;
    case YSystemEvent::KeyDown: {
        YZoomer* zoomer = event.key == Left || event.key == Right ? m_zoomerX
                          : event.key == Up || event.key == Down  ? m_zoomerY
                                                                  : nullptr;
        if (zoomer == nullptr || zoomer->GetScrollBar() == nullptr) {
            break;
        }
        // Up steps back because zoomer Y counts from the top: a smaller start gives a higher y
        // view.
        if (event.key == Left || event.key == Up) {
            zoomer->GetScrollBar()->StepBack(true);
        } else {
            zoomer->GetScrollBar()->StepForward(true);
        }
        return true;
    }
    case YSystemEvent::KeyUp:
        // The release of an arrow key is used up even if its press found no scroll bar and went to
        // the base class.
        if (IsArrowKey(event.key)) {
            return true;
        }
        break;
    case YSystemEvent::Character: {
        if (!HasAnyFlag(ZoomX | ZoomY)) {
            break;
        }
        if (event.character < u'0' || event.character > u'9') {
            return false;
        }
        // '1' is level 0 and shows the full range, '3' is level 2 and shows 0.5625 of it, and '0'
        // is level 9 with about 0.075.
        const int32_t level = event.character == u'0' ? 9 : event.character - u'1';
        const double fraction = std::pow(DigitZoomBase, level);
        if (HasFlags(ZoomX)) {
            // OnZoomChanged is not called here as it is after the gestures, so the new view has to
            // arrive through the zoomers' OnNotify and OnZoomerChanged.
            m_zoomerX->SetZoomRatio(fraction, true);
        }
        if (HasFlags(ZoomY)) {
            m_zoomerY->SetZoomRatio(fraction, true);
        }
        return true;
    }
    default:
        break;
    }
    return YControl::OnEvent(event);
}

YStdCursor YGraphEditor::GetCursorType(int32_t x, int32_t y, YCursor*& cursor)
{
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        // A running gesture decides the cursor before the graphs are asked, so it does not flicker
        // as the mouse crosses them.
        if (HasFlags(Panning)) {
            return YStdCursor::Move;
        }
        if (HasFlags(ZoomingRectangle)) {
            return YStdCursor::Cross;
        }
        const uint8_t modifiers = GetMouseKeyState();
        for (YGraph* graph : m_graphs) {
            if (graph->HasFlags(YGraph::Visible | YGraph::Interactive)) {
                const int32_t wanted = graph->GetCursor(*this, x, y, modifiers);
                // A graph answers -1 when it has no wish; then the next one is asked.
                if (wanted != -1) {
                    return static_cast<YStdCursor>(wanted);
                }
            }
        }
        if ((modifiers & YSystemEvent::Alt) != 0 && HasAnyFlag(ZoomX | ZoomY)) {
            return (modifiers & YSystemEvent::Control) != 0 ? YStdCursor::Move : YStdCursor::Cross;
        }
    }
    return YControl::GetCursorType(x, y, cursor);
}
