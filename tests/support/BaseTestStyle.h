// The base style with plain tables for tests: frame sizes and caption heights per control type, and a
// background that is one colour per control type filled over the whole control, rendered through the
// bitmap renderer.
#pragma once

#include <array>
#include <memory>

#include "controls/YControl.h"
#include "styles/YBaseStyle.h"
#include "styles/YRenderer_YBitmap.h"
#include "support/NoOpStyleSlots.h"
#include "windowing/YDrawer.h"

namespace guitest {

class BaseTestStyle : public NoOpStyleSlots<YBaseStyle>
{
public:
    struct Frame
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t innerX = 0;
        int32_t innerY = 0;
    };

    BaseTestStyle()
    {
        m_renderer = std::make_unique<YRenderer_YBitmap>();
        for (size_t type = 0; type < ControlTypeCount; ++type) {
            // Distinct opaque colours, far enough apart to tell in a picture.
            typeColors[type] = YColor::FromRGBA(static_cast<uint8_t>(40 + type * 97 % 200),
                                                static_cast<uint8_t>(30 + type * 53 % 210),
                                                static_cast<uint8_t>(20 + type * 151 % 220));
        }
    }

    int32_t GetCaptionHeight(int32_t controlType, int32_t, bool) override
    {
        return controlType >= 0 && controlType < static_cast<int32_t>(ControlTypeCount)
                   ? captionHeights[static_cast<size_t>(controlType)]
                   : 0;
    }
    void GetFrameSize(int32_t controlType, bool inner, int32_t& x, int32_t& y) override
    {
        x = 0;
        y = 0;
        if (controlType >= 0 && controlType < static_cast<int32_t>(ControlTypeCount)) {
            const Frame& frame = frames[static_cast<size_t>(controlType)];
            x = inner ? frame.innerX : frame.x;
            y = inner ? frame.innerY : frame.y;
        }
    }

    // The tests set the tables themselves: binding is all there is to parse.
    void ParseDefinition(YWindows* windows) override { YStyle::ParseDefinition(windows); }
    void GetDescription(YStyleDescription& description) override { description = YStyleDescription{}; }
    void LoadResourceFile(YStream&) override {}
    void SaveDefinition(YStream&) override {}
    // Type 0 draws nothing.
    void DrawControl(YControl* control, YDrawer& drawer) override
    {
        const int32_t type = control->controlType;
        if (type <= 0 || type >= static_cast<int32_t>(ControlTypeCount)) {
            return;
        }
        drawer.FillRectangle(YRect{0, 0, control->GetEffectiveWidth() - 1, control->GetEffectiveHeight() - 1},
                             typeColors[static_cast<size_t>(type)], YColorOp::Copy);
    }

    YRenderer_YBitmap& Renderer() { return static_cast<YRenderer_YBitmap&>(*m_renderer); }

    std::array<Frame, ControlTypeCount> frames{};
    std::array<int32_t, ControlTypeCount> captionHeights{};
    std::array<YColor, ControlTypeCount> typeColors{};
};

} // namespace guitest
