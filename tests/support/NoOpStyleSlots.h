// The style slots that test styles leave inert: trackers, scroll bars, items, trees, tabs, menu
// bars and splitters do nothing, so a test style writes only what its tests look at.
#pragma once

#include "controls/YControl.h"
#include "windowing/YDrawer.h"

namespace guitest {

template <class Style> class NoOpStyleSlots : public Style
{
public:
    void AdjustContentRectangle(YControl*, YRect&) override {}
    double GetTrackerValueAt(YControl*, int32_t) override { return 0.0; }
    void GetTrackerValueButtonRectangle(YRect& rectangle, YControl*) override { rectangle = YRect{}; }
    bool ScrollBarMouseEvent(YControl*, YSystemEvent&) override { return false; }
    YStdCursor GetScrollBarCursor(YControl*, int32_t, int32_t) override { return YStdCursor::Arrow; }
    void DrawItemCheckBox(YControl*, YDrawer&, int32_t, const YRect&) override {}
    void DrawItemBackground(YControl*, YDrawer&, const YRect&, int32_t, bool) override {}
    void DrawTreeNodeButton(YControl*, YDrawer&, const YRect&, bool) override {}
    void DrawTreeLine(YControl*, YDrawer&, int32_t, int32_t, int32_t, int32_t) override {}
    void DrawTabSetItem(YDrawer&, const YRect&, bool) override {}
    void DrawMenuBarItem(YDrawer&, const YRect&, bool, bool) override {}
    void DrawSplitter(YDrawer&, const YRect&, int32_t, bool) override {}
};

} // namespace guitest
