// The records of a control's images as the definition describes them: a part set holds one part per
// draw state, a part holds its colours and images. Attributes written on a set apply to its states and
// images, and those written on a state to its images, unless they set their own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/YEnumNames.h"
#include "core/YString.h"
#include "windowing/YColor.h"

class YXmlItem;

struct YStyleImage
{
    YString id;
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    int32_t hCorner = 0;
    int32_t vCorner = 0;
    YBitmapFill fill = YBitmapFill::Stretch;
    YBitmapFill hFill = YBitmapFill::Stretch;
    YBitmapFill vFill = YBitmapFill::Stretch;
    std::array<uint8_t, 4> changeColorToMain{};
    uint8_t colorizeWithSaturation = 1;
    // Read from the image element alone.
    double changeContrast = 1.0;
    double changeBrightness = 0.0;
    double changeSaturation = 0.0;
    double multiplySaturation = 1.0;

    // The attributes the element sets over these; the minimal sizes grow to fit both corners.
    void Read(const YXmlItem& element);
};

struct YStylePart
{
    int32_t width = 0;
    int32_t height = 0;
    uint8_t minimalSizeByCorners = 0;
    int32_t cornerSize = 0;
    YColorOp op = YColorOp::Alphablend;
    uint8_t alpha = 255;
    YColor color{};
    YColor rectangleColor{};
    int32_t rectangleBorderX = 0;
    int32_t rectangleBorderY = 0;
    int32_t gradient = 16;
    // The defaults of the part's images.
    YStyleImage imageDefaults;
    std::vector<YStyleImage> images;

    // The attributes the element sets over these, then its images in document order.
    void Read(const YXmlItem& element);
};

struct YStylePartSet
{
    // Normal, focused, hovered, focused and hovered, pressed, pressed and hovered, disabled.
    static constexpr size_t StateCount = 7;
    static const char* const StateNames[StateCount];

    std::array<std::optional<YStylePart>, StateCount> states;
    std::array<uint8_t, StateCount> alphas{255, 255, 255, 255, 255, 255, 255};
    int32_t borderX = 0;
    int32_t borderY = 0;
    int32_t contentOffsetX = 0;
    int32_t contentOffsetY = 0;

    // "normal" is required; a state that is not written stays undefined.
    void Read(const YXmlItem& element);
};
