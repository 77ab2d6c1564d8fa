// Line graphs: a value in the unit range shown through the editor's view, and the vertical marker
// line at that value that the mouse drags along x.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/YGraph.h"
#include "audio/YGraphEditor.h"
#include "audio/YGraphWithRanges.h"
#include "windowing/YDrawer.h"
#include "windowing/YEvent.h"
#include "windowing/YSystemEvent.h"

// Draws a vertical marker at a value that lives outside the graph and lets the left mouse button
// drag it. A view change recomputes the pixel mapping; painting, hit testing and input depend on
// that mapping and do nothing until it exists. A press near the marker sets the dragging flag,
// moves then write through the value pointer, repaint and post the change, and the release clears
// the flag.
template <class T = YGraphWithRangesBase<0, 1, 0, 1>>
class YLineGraphBase : public YGraphWithRanges<T>, public YGraph
{
public:
    void OnViewChanged(YGraphEditor& editor) override { this->ComputeMapping(editor); }

    // Owned by the window that shows the graph; null shows nothing.
    double* value = nullptr;
    // Posted with the graph as sender on every edit.
    YEvent<YOnNotifyParams> OnChange;
};

template <class T = YGraphWithRangesBase<0, 1, 0, 1>> class YLineGraphVertical : public YLineGraphBase<T>
{
public:
    static constexpr uint32_t Dragging = 1u << 4;
    static constexpr uint32_t Emphasised = 1u << 5;
    // The control cursor type of a marker that can be dragged.
    static constexpr int32_t DragCursor = 12;

    // Painting and hit testing go through ValueToAxis, dragging through AxisToValue. Overrides
    // must be inverses of each other, or the marker would leave the mouse during a drag.
    virtual double ValueToAxis(double axisValue) { return axisValue; }
    virtual double AxisToValue(double units) { return units; }

    void Paint(YGraphEditor& editor, YDrawer& drawer) override
    {
        if (!HasMarker()) {
            return;
        }
        const YColor color = YGraph::Translucent(this->GetColor(&editor, drawer), 120);
        const int32_t x = YRoundPixel(MarkerPixel());
        DrawLine(editor, drawer, x, color);
        if (this->HasFlags(Emphasised)) {
            const YColor faint = YGraph::Translucent(color, 128);
            DrawLine(editor, drawer, x - 1, faint);
            DrawLine(editor, drawer, x + 1, faint);
        }
        // The text shows the stored value, not the axis position that ValueToAxis gives.
        if (this->HasFlags(Dragging)) {
            editor.statusText = editor.GetXText(*this->value);
            editor.statusColor = YColor{};
        }
    }

    // Whether a control-relative x lies less than four pixels from the marker.
    bool HitTest(int32_t x)
    {
        if (!HasMarker()) {
            return false;
        }
        // Taken in 64 bits, since a marker far outside the plot could overflow a 32-bit
        // difference. A marker at pixel 100 is hit from 97 to 103.
        const int64_t distance = static_cast<int64_t>(YTruncatePixel(MarkerPixel())) - x;
        return distance > -4 && distance < 4;
    }

    int32_t GetCursor(YGraphEditor&, int32_t x, int32_t, uint32_t) override
    {
        // The drag flag counts too, because the marker stops at the end of the range while the
        // mouse can go on past it.
        return this->HasFlags(Dragging) || HitTest(x) ? DragCursor : -1;
    }

    int32_t OnInput(YGraphEditor& editor, YSystemEvent& event) override
    {
        if (!HasMarker()) {
            return 0;
        }
        // Two origins are in play: the editor's makes the event relative to the control, the
        // graph's own is the left edge of the plot.
        const int32_t x = event.x - editor.originX;
        switch (event.type) {
        case YSystemEvent::LeftDown:
            if (!HitTest(x)) {
                return 0;
            }
            this->SetFlags(Dragging, true);
            return 1;
        case YSystemEvent::LeftUp:
            if (!this->HasFlags(Dragging)) {
                return 0;
            }
            this->SetFlags(Dragging, false);
            return 1;
        case YSystemEvent::MouseMove:
            // The new value is the inverse of ValueToPixelX, held to the range. With a range of 0
            // to 1 in full view, 200 pixels wide from pixel 10, x = 60 gives 50 x 0.005 = 0.25 and
            // x = 300 gives 1.
            if (!this->HasFlags(Dragging)) {
                return 0;
            }
            *this->value = AxisToValue(std::clamp((x - this->originX) * this->unitsPerPixelX - this->offsetX,
                                                  this->rangeMinX, this->rangeMaxX));
            editor.Invalidate();
            // Posted after the value is written, and on each move of a drag, even one that leaves
            // the value as it was.
            this->OnChange.Post(&YGlobalEventProcessor(),
                                YOnNotifyParams{nullptr, static_cast<YGraph*>(this)});
            return 1;
        default:
            return 0;
        }
    }

private:
    bool HasMarker() const noexcept
    {
        // The null test must come first, as the next test reads through the pointer. A value that
        // is not finite has no pixel to draw at.
        return this->value != nullptr && std::isfinite(*this->value) && this->HasMapping();
    }
    double MarkerPixel() { return this->ValueToPixelX(ValueToAxis(*this->value)); }

    static void DrawLine(YGraphEditor& editor, YDrawer& drawer, int32_t x, YColor color)
    {
        drawer.MoveToDouble(YDoublePoint{static_cast<double>(x), static_cast<double>(editor.plot.top)});
        drawer.LineToDouble(YDoublePoint{static_cast<double>(x), static_cast<double>(editor.plot.bottom)},
                            color, YColorOp::Alphablend);
    }
};
