// The records of a control's images as the definition describes them: a part set holds one part per
// draw state, a part holds its colours and images. Attributes written on a set apply to its states and
// images, and those written on a state to its images, unless they set their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/YEnumNames.h"
#include "core/YString.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

class YBaseStyle;
class YBitmap;
class YDrawer;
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
    // Loaded by Load; each copy of an image owns a copy of its bitmap.
    std::unique_ptr<YBitmap> bitmap;

    YStyleImage();
    YStyleImage(const YStyleImage& other);
    YStyleImage(YStyleImage&& other) noexcept;
    YStyleImage& operator=(const YStyleImage& other);
    YStyleImage& operator=(YStyleImage&& other) noexcept;
    ~YStyleImage();

    // The attributes the element sets over these; the minimal sizes grow to fit both corners.
    void Read(const YXmlItem& element);
    // Read, then the bitmap from the style file at its own size, adjusted and tinted with the
    // style's main colours.
    void Load(const YXmlItem& element, YBaseStyle& style);
    // The bitmap's size, or 0 x 0 without one.
    int32_t GetWidth() const noexcept;
    int32_t GetHeight() const noexcept;
};

// The colour a main colour tints another towards: the main colour's hue, with its saturation and
// the colour's largest channel as value, or with the colour's own saturation and value.
YColor YStyleTintTarget(YColor color, YColor mainColor, bool withSaturation) noexcept;
// Each of blue, green and red moved towards the tint target by the weight and the main colour's
// alpha; alpha stays.
YColor YStyleTint(YColor color, YColor mainColor, uint8_t weight, bool withSaturation) noexcept;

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
    // Read with the images' bitmaps: the size becomes the first image's, and the colours are
    // tinted with the style's main colours by the state's weights.
    void Load(const YXmlItem& element, YBaseStyle& style);

    // Without images its width and height; else the last image's size, or with minimal sizes by
    // corners the largest minimal width and height of its images.
    void GetSize(int32_t& outWidth, int32_t& outHeight) const noexcept;
    void GetFirstImageSize(int32_t& outWidth, int32_t& outHeight) const noexcept;
    // Raises the control type's default and minimal sizes to GetSize, each axis on its own.
    void RaiseControlSizes(YBaseStyle& style, int32_t controlType) const;

    // The first image that fits the rectangle laid out in nine parts, then the fill and the frame
    // inset by the rectangle borders; everything at the state alpha times the part's own.
    void Draw(YDrawer& drawer, const YRect& rectangle, uint8_t stateAlpha) const;
    // The fitting image shrunk to fit with its aspect kept, then a flat fill and the frame over the
    // whole rectangle.
    void DrawFitted(YDrawer& drawer, int32_t fitFlags, const YRect& rectangle, uint8_t stateAlpha) const;
    // Drawn from the rectangle's top at the part's own height and cut at the rectangle's bottom.
    void DrawCaption(YDrawer& drawer, const YRect& rectangle, uint8_t stateAlpha) const;

private:
    const YStyleImage* FindFittingImage(const YRect& rectangle) const noexcept;
    void DrawColors(YDrawer& drawer, const YRect& rectangle, uint8_t stateAlpha, bool flat) const;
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
    // Read with the states' bitmaps loaded and their colours tinted.
    void Load(const YXmlItem& element, YBaseStyle& style);

    // The part of the draw state (1 enabled, 2 focused, 4 hovered, 8 pressed): disabled, pressed,
    // focused and hovered in that order of precedence, each only when defined, else normal.
    const YStylePart& ChoosePart(uint8_t drawState) const noexcept;
    // The state alpha by the bits alone, whether or not that state is defined.
    uint8_t ChooseAlpha(uint8_t drawState) const noexcept;
    // Whether the part of the draw state is a focused one (a pressed part, for one, hides focus).
    bool ShowsFocus(uint8_t drawState) const noexcept;
    void Draw(YDrawer& drawer, const YRect& rectangle, uint8_t drawState) const;
    void DrawFitted(YDrawer& drawer, int32_t fitFlags, const YRect& rectangle, uint8_t drawState) const;
    void DrawCaption(YDrawer& drawer, const YRect& rectangle, uint8_t drawState) const;

private:
    // Without a style the images stay without bitmaps.
    void ReadStates(const YXmlItem& element, YBaseStyle* style);
};
