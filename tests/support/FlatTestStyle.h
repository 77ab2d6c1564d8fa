// A flat style for control tests: zero frames, no captions, fixed metrics and sizes, nothing drawn.
// Geometry computed through it is the control's own arithmetic alone.
#pragma once

#include "controls/YControl.h"
#include "styles/YStyle.h"
#include "support/NoOpStyleSlots.h"

namespace guitest {

// Answers a control's style queries with constants, values from four public fields or the
// control's own size and visible rectangle. It keeps no per-control state, so one instance can
// serve several controls, which then share those fields. Fields are read on each call: a test that
// changes one affects later queries, not geometry already computed.
class FlatStyle : public NoOpStyleSlots<YStyle>
{
public:
    void GetDescription(YStyleDescription& description) override { description = YStyleDescription{}; }
    void LoadResourceFile(YStream&) override {}
    void SaveDefinition(YStream&) override {}
    YBitmap* GetStdIcon(YStdIcon, YControl*, uint8_t) override { return nullptr; }
    YBitmap* GetStdBitmap(YStdBitmap, YControl*, uint8_t) override { return nullptr; }
    YFont* GetFont(YStdFont, YControl*, uint8_t) override { return nullptr; }
    YCursor* GetCursor(YStdCursor, YControl*, uint8_t) override { return nullptr; }
    // Leaves the caller's colour untouched, so what comes back is whatever the caller put in it.
    YColor& GetColor(YColor& out, YStdColor, YControl*, uint8_t) override { return out; }
    // The index is ignored: one value stands for every metric.
    int32_t GetMetric(int32_t) override { return metric; }
    void ApplyCaptionToRectangle(YControl*, YRect&) override {}
    int32_t AddFrame(YControl*, bool, int32_t length) override { return length; }
    int32_t SubtractFrame(YControl*, bool, int32_t length) override { return length; }
    void GetRectangles(YControl* control, YRect& client, YRect& inner) override
    {
        // Right and bottom are inclusive, hence the minus one: a 40 by 20 control gives 0, 0, 39,
        // 19. A zero width gives a right edge of -1.
        client = YRect{0, 0, control->GetEffectiveWidth() - 1, control->GetEffectiveHeight() - 1};
        inner = client;
    }
    bool IsPointInside(YControl* control, int32_t x, int32_t y) override
    {
        // Tests the control's stored visible rectangle, not the one GetRectangles computes, so the
        // result depends on that rectangle being current.
        return control->visibleRect.Contains(x, y);
    }
    bool IsInCaption(YControl*, int32_t, int32_t) override { return false; }
    void GetMinimalContentSize(YControl*, int32_t& width, int32_t& height) override
    {
        width = 0;
        height = 0;
    }
    void GetDefaultControlSize(YControl*, int32_t& width, int32_t& height) override
    {
        width = defaultWidth;
        height = defaultHeight;
    }
    void GetCaptionExtent(YControl*, YObject*& record, int32_t& height) override
    {
        // There is never a caption record, even when captionExtent gives a height.
        record = nullptr;
        height = captionExtent;
    }
    YControl* GetCaptionButtonControl(YControl*, YObject*) override { return nullptr; }
    void ContentToControlSize(YControl*, int32_t width, int32_t height, int32_t& outerWidth,
                              int32_t& outerHeight, bool) override
    {
        outerWidth = width;
        outerHeight = height;
    }
    // The only call here that writes to a control; DetachControl does not restore the flag.
    void AttachControl(YControl* control) override { control->inverted = false; }
    bool PreviewEvent(YControl*, YSystemEvent&) override { return false; }
    void DrawControl(YControl*, YDrawer&) override {}
    void DetachControl(YControl*) override {}

    int32_t metric = 0;
    int32_t defaultWidth = 40;
    int32_t defaultHeight = 20;
    int32_t captionExtent = 0;
};

} // namespace guitest
