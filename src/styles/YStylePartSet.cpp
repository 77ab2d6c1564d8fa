/*
 * Turns the state blocks of a style element into parts and paints the one that matches a control's
 * state. Defaults flow downwards: the set's element seeds every part, and each part's element
 * seeds its images, so a child states only what differs. Read takes the attributes alone, while
 * Load also fetches the bitmaps and mixes in the style's main colours; both run through
 * ReadStates. Since the mixing happens on loading and not on drawing, the parts keep the main
 * colours they were loaded with. A draw call picks the part and the state alpha separately, then
 * paints the first fitting image with the fill and frame over it.
 */
#include "styles/YStylePartSet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "styles/YBaseStyle.h"
#include "styles/YStyleNumbers.h"
#include "windowing/YBitmap.h"
#include "windowing/YDrawer.h"
#include "windowing/YRenderer.h"
#include "xml/YXmlItem.h"

namespace {

// Each reader keeps the value it is given when the element does not set the attribute.
void ReadInteger(const YXmlItem& element, const char* name, int32_t& value)
{
    // The current value goes in as the fallback text, which is what lets a child element inherit
    // from its parent's record.
    value = static_cast<int32_t>(element.GetAttribute(YString(name), YString::FromInt(value)).ToInt64());
}

void ReadByte(const YXmlItem& element, const char* name, uint8_t& value)
{
    int32_t wide = value;
    ReadInteger(element, name, wide);
    // Only the low eight bits are kept: 300 becomes 44.
    value = static_cast<uint8_t>(wide);
}

double ReadNumber(const YXmlItem& element, const char* name, const char* fallback)
{
    return element.GetAttribute(YString(name), YString(fallback)).ToDouble();
}

void ReadColor(const YXmlItem& element, const char* name, YColor& value)
{
    value = YColor::ParseHex(element.GetAttribute(YString(name), value.ToHexText()));
}

void ReadFill(const YXmlItem& element, const char* name, YBitmapFill& value)
{
    // The current value indexes the name table, so the table's order has to follow the enum for an
    // inherited fill to survive the round trip through text.
    value = static_cast<YBitmapFill>(YParseBitmapFill(
        element.GetAttribute(YString(name), YString(YBitmapFillNames[static_cast<size_t>(value)]))));
}

// Contrast, brightness and the two saturation changes are left out on purpose of inheritance:
// YStyleImage::Read takes them from the image's own element with neutral fallbacks.
void ReadInheritedImage(const YXmlItem& element, YStyleImage& image)
{
    image.id = element.GetAttribute("id", image.id);
    ReadInteger(element, "minw", image.minWidth);
    ReadInteger(element, "minh", image.minHeight);
    ReadInteger(element, "hcorner", image.hCorner);
    ReadInteger(element, "vcorner", image.vCorner);
    ReadFill(element, "fill", image.fill);
    ReadFill(element, "hfill", image.hFill);
    ReadFill(element, "vfill", image.vFill);
    for (size_t i = 0; i < image.changeColorToMain.size(); ++i) {
        const std::string name = "changecolortomain" + std::to_string(i);
        ReadByte(element, name.c_str(), image.changeColorToMain[i]);
    }
    ReadByte(element, "colorizewithsaturation", image.colorizeWithSaturation);
}

// Runs twice for each part, first on the set's element and then on the state's, so an attribute on
// the state overrides one on the set. The image attributes found at both levels gather in
// imageDefaults.
void ReadInheritedPart(const YXmlItem& element, YStylePart& part)
{
    ReadInteger(element, "width", part.width);
    ReadInteger(element, "height", part.height);
    ReadByte(element, "minimalsizebycorners", part.minimalSizeByCorners);
    ReadInteger(element, "cornersize", part.cornerSize);
    part.op = static_cast<YColorOp>(
        YParseColorOp(element.GetAttribute("op", YString(YColorOpNames[static_cast<size_t>(part.op)]))));
    ReadByte(element, "alpha", part.alpha);
    ReadColor(element, "color", part.color);
    ReadColor(element, "rectanglecolor", part.rectangleColor);
    ReadInteger(element, "rectangleborderx", part.rectangleBorderX);
    ReadInteger(element, "rectanglebordery", part.rectangleBorderY);
    ReadInteger(element, "gradient", part.gradient);
    ReadInheritedImage(element, part.imageDefaults);
}

// Far below the spacing of doubles near 1, so a factor counts as neutral there only when it is
// exactly 1.
constexpr double Negligible = 1e-20;

// These values index the states, the alphas and both name tables of YStylePartSet; a change of
// order has to be made in all of them.
enum State : size_t
{
    Normal,
    Focused,
    Hovered,
    FocusedHovered,
    Pressed,
    PressedHovered,
    Disabled
};

constexpr uint8_t EnabledBit = 1;
constexpr uint8_t FocusedBit = 2;
constexpr uint8_t HoveredBit = 4;
constexpr uint8_t PressedBit = 8;

uint8_t MaxChannel(YColor color) noexcept
{
    return std::max({color.r, color.g, color.b});
}

// A colour's alpha scaled by a state alpha.
YColor WithStateAlpha(YColor color, uint8_t stateAlpha) noexcept
{
    // The + 1 makes full alpha neutral: 128 with a colour alpha of 255 stays 128, and a colour
    // alpha of 0 gives 0.
    color.a = static_cast<uint8_t>(stateAlpha * (color.a + 1) / 256);
    return color;
}

// Tints the colour with every main colour whose weight is set, each on the result of the one before.
YColor TintWithMainColors(YColor color, const std::array<uint8_t, 4>& weights, bool withSaturation,
                          const YBaseStyle& style) noexcept
{
    for (size_t i = 0; i < weights.size(); ++i) {
        // A weight of 0 has to be skipped, not passed on: the rounding in YStyleTint would still
        // lower each channel above 0 by one.
        if (weights[i] > 0) {
            color = YStyleTint(color, style.mainColors[i], weights[i], withSaturation);
        }
    }
    return color;
}

} // namespace

// With saturation, the result takes hue and saturation from the main colour and keeps only the
// colour's own brightness, so even a grey is coloured. Without it only the hue is taken, and a
// grey, having no saturation, stays grey.
YColor YStyleTintTarget(YColor color, YColor mainColor, bool withSaturation) noexcept
{
    uint8_t hue, saturation, value;
    mainColor.GetHSV(hue, saturation, value);
    YColor target = color;
    if (withSaturation) {
        target.SetHSV(hue, saturation, MaxChannel(color));
    } else {
        uint8_t ownHue, ownSaturation, ownValue;
        color.GetHSV(ownHue, ownSaturation, ownValue);
        target.SetHSV(hue, ownSaturation, ownValue);
    }
    return target;
}

YColor YStyleTint(YColor color, YColor mainColor, uint8_t weight, bool withSaturation) noexcept
{
    // The main colour's alpha weakens the weight: 255 with an alpha of 127 gives 127. The colour's
    // own alpha is left unchanged below.
    const int32_t a = weight * (mainColor.a + 1) >> 8;
    const YColor target = YStyleTintTarget(color, mainColor, withSaturation);
    // The two shares add up to 255 but the sum is divided by 256, so the result rounds down: 200
    // mixed with 200 gives 199. It cannot exceed 255.
    const auto mix = [a](uint8_t t, uint8_t x) { return static_cast<uint8_t>((t * a + x * (255 - a)) >> 8); };
    color.b = mix(target.b, color.b);
    color.g = mix(target.g, color.g);
    color.r = mix(target.r, color.r);
    return color;
}

YStyleImage::YStyleImage() = default;

YStyleImage::YStyleImage(const YStyleImage& other)
{
    *this = other;
}

YStyleImage::YStyleImage(YStyleImage&& other) noexcept = default;

YStyleImage& YStyleImage::operator=(const YStyleImage& other)
{
    if (this == &other) {
        return *this;
    }
    // Written out because the bitmap needs a deep copy. A new member has to be added to this list,
    // or it is lost whenever a part copies its imageDefaults.
    id = other.id;
    minWidth = other.minWidth;
    minHeight = other.minHeight;
    hCorner = other.hCorner;
    vCorner = other.vCorner;
    fill = other.fill;
    hFill = other.hFill;
    vFill = other.vFill;
    changeColorToMain = other.changeColorToMain;
    colorizeWithSaturation = other.colorizeWithSaturation;
    changeContrast = other.changeContrast;
    changeBrightness = other.changeBrightness;
    changeSaturation = other.changeSaturation;
    multiplySaturation = other.multiplySaturation;
    bitmap = other.bitmap ? std::make_unique<YBitmap>(*other.bitmap) : nullptr;
    return *this;
}

YStyleImage& YStyleImage::operator=(YStyleImage&& other) noexcept = default;

// Defined where YBitmap is a complete type, as deleting the owned bitmap requires.
YStyleImage::~YStyleImage() = default;

int32_t YStyleImage::GetWidth() const noexcept
{
    return bitmap ? bitmap->GetWidth() : 0;
}

int32_t YStyleImage::GetHeight() const noexcept
{
    return bitmap ? bitmap->GetHeight() : 0;
}

void YStyleImage::Load(const YXmlItem& element, YBaseStyle& style)
{
    Read(element);
    // Built aside and moved in at the end, so an error thrown while loading or recolouring leaves
    // the former bitmap in place, though the attributes have been read anew by then.
    auto loaded = std::make_unique<YBitmap>();
    style.LoadImage(*loaded, id, false);
    bool changed = false;
    if (std::fabs(changeContrast - 1.0) >= Negligible || std::fabs(changeBrightness) >= Negligible) {
        // Both factors are passed in units of 255: a contrast of 1 becomes 255 and one of 0.5
        // becomes 127.
        loaded->ChangeContrast(YStyleTruncate(changeContrast * 255), YStyleTruncate(changeBrightness * 255));
        changed = true;
    }
    if (std::fabs(changeSaturation) >= Negligible || std::fabs(multiplySaturation - 1.0) >= Negligible) {
        loaded->ChangeSaturation(YStyleTruncate(changeSaturation), static_cast<float>(multiplySaturation));
        changed = true;
    }
    for (size_t i = 0; i < changeColorToMain.size(); ++i) {
        if (changeColorToMain[i] == 0) {
            continue;
        }
        YColor tint = style.mainColors[i];
        // The weight travels as the tint's alpha, reduced by the main colour's own alpha as in
        // YStyleTint. Several weights are applied in turn, each to the result of the one before.
        tint.a = static_cast<uint8_t>(changeColorToMain[i] * (tint.a + 1) >> 8);
        if (colorizeWithSaturation != 0) {
            loaded->Colorize(tint);
        } else {
            loaded->ColorizeHue(tint);
        }
        changed = true;
    }
    if (changed) {
        if (YRenderer* renderer = style.GetRenderer(nullptr)) {
            // Follows the last pixel change. Moving the unique_ptr afterwards does not move the
            // bitmap, so the address handed over here stays the same.
            renderer->UpdateBitmap(loaded.get());
        }
    }
    bitmap = std::move(loaded);
}

void YStyleImage::Read(const YXmlItem& element)
{
    ReadInheritedImage(element, *this);
    // Replaces the inherited id that was just read: each image element has to name its own.
    id = element.GetRequiredAttribute("id");
    changeContrast = ReadNumber(element, "changecontrast", "1");
    changeBrightness = ReadNumber(element, "changebrightness", "0");
    changeSaturation = ReadNumber(element, "changesaturation", "0");
    multiplySaturation = ReadNumber(element, "multiplysaturation", "1");
    // In 64 bits: a corner from the file may be as large as 32 bits allow.
    if (minWidth <= 2 * int64_t{hCorner}) {
        // Leaves at least one column between the two corners: a corner of 5 raises a minimum of 10
        // or less to 11. Narrower rectangles then pass on to the next image in FindFittingImage.
        minWidth = static_cast<int32_t>(std::min<int64_t>(2 * int64_t{hCorner} + 1, INT32_MAX));
    }
    if (minHeight <= 2 * int64_t{vCorner}) {
        minHeight = static_cast<int32_t>(std::min<int64_t>(2 * int64_t{vCorner} + 1, INT32_MAX));
    }
}

// Images read this way hold no bitmap, so their sizes are 0 and drawing paints only the part's
// colours. Width and height stay as the attributes give them.
void YStylePart::Read(const YXmlItem& element)
{
    ReadInheritedPart(element, *this);
    images.clear();
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        const YXmlItem* child = element.GetSubItem(i);
        if (YString::CompareNoCase(child->GetName(), YString("image")) == 0) {
            YStyleImage image = imageDefaults;
            image.Read(*child);
            images.push_back(std::move(image));
        }
    }
}

void YStylePart::Load(const YXmlItem& element, YBaseStyle& style)
{
    ReadInheritedPart(element, *this);
    // Cleared first, so loading the same part again does not add to the old images.
    images.clear();
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        const YXmlItem* child = element.GetSubItem(i);
        if (YString::CompareNoCase(child->GetName(), YString("image")) == 0) {
            YStyleImage image = imageDefaults;
            image.Load(*child, style);
            images.push_back(std::move(image));
        }
    }
    if (!images.empty()) {
        // The first image's bitmap overrides the width and height attributes; DrawCaption relies
        // on this height.
        width = images.front().GetWidth();
        height = images.front().GetHeight();
    }
    const bool withSaturation = imageDefaults.colorizeWithSaturation != 0;
    // The weights come from the part's level, not from the single images. The part has to start
    // from untinted colours, as it does in ReadStates: on a part loaded before, a colour without
    // an attribute would be tinted a second time.
    color = TintWithMainColors(color, imageDefaults.changeColorToMain, withSaturation, style);
    rectangleColor =
        TintWithMainColors(rectangleColor, imageDefaults.changeColorToMain, withSaturation, style);
}

// Without images the stored size counts. Otherwise it is the bitmap size of the last image, the
// final one FindFittingImage tries, or, with minimalSizeByCorners, the largest minimum in each
// direction: 11 x 7 and 5 x 9 give 11 x 9.
void YStylePart::GetSize(int32_t& outWidth, int32_t& outHeight) const noexcept
{
    if (images.empty()) {
        outWidth = width;
        outHeight = height;
    } else if (minimalSizeByCorners == 0) {
        outWidth = images.back().GetWidth();
        outHeight = images.back().GetHeight();
    } else {
        outWidth = outHeight = 0;
        for (const YStyleImage& image : images) {
            outWidth = std::max(outWidth, image.minWidth);
            outHeight = std::max(outHeight, image.minHeight);
        }
    }
}

void YStylePart::GetFirstImageSize(int32_t& outWidth, int32_t& outHeight) const noexcept
{
    outWidth = images.empty() ? 0 : images.front().GetWidth();
    outHeight = images.empty() ? 0 : images.front().GetHeight();
}

void YStylePart::RaiseControlSizes(YBaseStyle& style, int32_t controlType) const
{
    if (controlType < 0 || controlType >= static_cast<int32_t>(YBaseStyle::ControlTypeCount)) {
        return;
    }
    int32_t naturalWidth, naturalHeight;
    GetSize(naturalWidth, naturalHeight);
    for (auto* table : {&style.defaultSizes, &style.minimalSizes}) {
        YBaseStyle::ControlSize& size = (*table)[static_cast<size_t>(controlType)];
        // Sizes only grow, so several parts can raise the same control type in any order and the
        // largest wins.
        size.x = std::max(size.x, naturalWidth);
        size.y = std::max(size.y, naturalHeight);
    }
}

const YStyleImage* YStylePart::FindFittingImage(const YRect& rectangle) const noexcept
{
    // Both edges belong to the rectangle: 0 to 9 is 10 wide. The first image that fits wins, so
    // the order in the style file ranks them; an image with small minimums hides those listed
    // after it.
    const int32_t rectangleWidth = rectangle.right - rectangle.left + 1;
    const int32_t rectangleHeight = rectangle.bottom - rectangle.top + 1;
    for (const YStyleImage& image : images) {
        if (rectangleWidth >= image.minWidth && rectangleHeight >= image.minHeight) {
            return &image;
        }
    }
    return nullptr;
}

void YStylePart::DrawColors(YDrawer& drawer, const YRect& rectangle, uint8_t stateAlpha, bool flat) const
{
    if (color.a != 0) {
        const YColor fillColor = WithStateAlpha(color, stateAlpha);
        if (cornerSize >= 1) {
            drawer.FillRoundRectangle(rectangle, cornerSize, fillColor, op);
        } else if (flat || gradient == 0) {
            drawer.FillRectangle(rectangle, fillColor, op);
        } else {
            // The second colour moves the largest channel by the gradient, down from 128 upwards
            // and up below that, and scales the others with it to keep the hue. For (200, 100, 50)
            // and a gradient of 50, the value is 150 and the second colour (150, 75, 37).
            const int32_t largest = MaxChannel(fillColor);
            const auto value = static_cast<uint8_t>(largest >= 128 ? largest - int64_t{gradient}
                                                                   : largest + int64_t{gradient});
            YColor second = fillColor;
            if (largest == 0) {
                // Black has no channel ratio to scale and would divide by zero, so it becomes a
                // grey.
                second.r = second.g = second.b = value;
            } else {
                second.r = static_cast<uint8_t>(fillColor.r * value / largest);
                second.g = static_cast<uint8_t>(fillColor.g * value / largest);
                second.b = static_cast<uint8_t>(fillColor.b * value / largest);
            }
            drawer.FillRectangleMirroredGradient(rectangle, fillColor, second, YGradientDirection::Vertical,
                                                 op);
        }
    }
    if (rectangleColor.a != 0) {
        const YColor frameColor = WithStateAlpha(rectangleColor, stateAlpha);
        if (cornerSize >= 1) {
            drawer.RoundRectangle(rectangle, cornerSize, frameColor, op);
        } else {
            drawer.Rectangle(rectangle, frameColor, op);
        }
    }
}

void YStylePart::Draw(YDrawer& drawer, const YRect& rectangle, uint8_t stateAlpha) const
{
    // With no fitting image the colours are still painted. The state alpha and the part's alpha
    // multiply: 128 with 128 gives 64.
    if (const YStyleImage* image = FindFittingImage(rectangle); image != nullptr && image->bitmap) {
        YBitmap* source = image->bitmap.get();
        drawer.DrawBitmapLayout(rectangle, source,
                                YRect{0, 0, source->GetWidth() - 1, source->GetHeight() - 1},
                                YPoint{image->hCorner, image->vCorner}, static_cast<int32_t>(image->fill),
                                static_cast<int32_t>(image->hFill), static_cast<int32_t>(image->vFill),
                                stateAlpha * (alpha + 1) / 256, op);
    }
    // The borders pull in only the fill and frame; the image above covers the whole rectangle.
    const YRect inset{YStyleSaturate(int64_t{rectangle.left} + rectangleBorderX),
                      YStyleSaturate(int64_t{rectangle.top} + rectangleBorderY),
                      YStyleSaturate(int64_t{rectangle.right} - rectangleBorderX),
                      YStyleSaturate(int64_t{rectangle.bottom} - rectangleBorderY)};
    DrawColors(drawer, inset, stateAlpha, false);
}

// Differs from Draw in three ways: the fit flags replace the corner layout, the rectangle borders
// are ignored, and a gradient is painted as a plain fill.
void YStylePart::DrawFitted(YDrawer& drawer, int32_t fitFlags, const YRect& rectangle,
                            uint8_t stateAlpha) const
{
    if (const YStyleImage* image = FindFittingImage(rectangle); image != nullptr && image->bitmap) {
        YBitmap* source = image->bitmap.get();
        drawer.DrawBitmapFitted(rectangle, source,
                                YRect{0, 0, source->GetWidth() - 1, source->GetHeight() - 1}, fitFlags,
                                stateAlpha * (alpha + 1) / 256, op);
    }
    DrawColors(drawer, rectangle, stateAlpha, true);
}

void YStylePart::DrawCaption(YDrawer& drawer, const YRect& rectangle, uint8_t stateAlpha) const
{
    YClipRectSaver clip(drawer, rectangle, true);
    // The part is laid out at its own height, whatever the rectangle's: a top of 10 and a height
    // of 30 end at row 39. This also decides which image fits.
    Draw(drawer,
         YRect{rectangle.left, rectangle.top, rectangle.right,
               YStyleSaturate(int64_t{rectangle.top} + height - 1)},
         stateAlpha);
}

const char* const YStylePartSet::StateNames[StateCount] = {"normal",  "focused",   "hl",      "focusedhl",
                                                           "clicked", "clickedhl", "disabled"};

void YStylePartSet::ReadStates(const YXmlItem& element, YBaseStyle* style)
{
    static const char* const alphaNames[StateCount] = {"normalalpha",    "focusedalpha", "hlalpha",
                                                       "focusedhlalpha", "clickedalpha", "clickedhlalpha",
                                                       "disabledalpha"};
    for (size_t i = 0; i < StateCount; ++i) {
        // Set back before reading, since ReadByte would otherwise keep the value of an earlier
        // load.
        alphas[i] = 255;
        ReadByte(element, alphaNames[i], alphas[i]);
    }
    borderX = borderY = contentOffsetX = contentOffsetY = 0;
    ReadInteger(element, "borderx", borderX);
    ReadInteger(element, "bordery", borderY);
    ReadInteger(element, "contentoffsetx", contentOffsetX);
    ReadInteger(element, "contentoffsety", contentOffsetY);
    YStylePart defaults;
    ReadInheritedPart(element, defaults);
    // Called for its check alone, before any state is loaded. The normal state is the one
    // ChoosePart falls back to.
    element.GetRequiredSubItem(StateNames[0]);
    for (size_t i = 0; i < StateCount; ++i) {
        states[i].reset();
        if (const YXmlItem* state = element.FindSubItem(StateNames[i])) {
            // Each state starts from a fresh copy, so nothing passes from one state to the next.
            YStylePart part = defaults;
            if (style != nullptr) {
                part.Load(*state, *style);
            } else {
                part.Read(*state);
            }
            states[i] = std::move(part);
        }
    }
}

void YStylePartSet::Read(const YXmlItem& element)
{
    ReadStates(element, nullptr);
}

void YStylePartSet::Load(const YXmlItem& element, YBaseStyle& style)
{
    ReadStates(element, &style);
}

// Falls back step by step to a part that is defined. Enabled, hovered and pressed, 13, tries the
// pressed and hovered part, then the pressed one, then the hovered one, then the normal one. A
// disabled control skips all of these and takes the disabled part or the normal one.
const YStylePart& YStylePartSet::ChoosePart(uint8_t drawState) const noexcept
{
    static const YStylePart undefined;
    const auto defined = [this](State state) { return states[state].has_value(); };
    const bool hovered = (drawState & HoveredBit) != 0;
    State chosen = Normal;
    if ((drawState & EnabledBit) == 0) {
        chosen = defined(Disabled) ? Disabled : Normal;
    } else if ((drawState & PressedBit) != 0 && hovered && defined(PressedHovered)) {
        chosen = PressedHovered;
    } else if ((drawState & PressedBit) != 0 && defined(Pressed)) {
        chosen = Pressed;
    } else if ((drawState & FocusedBit) != 0 && hovered && defined(FocusedHovered)) {
        chosen = FocusedHovered;
    } else if ((drawState & FocusedBit) != 0 && defined(Focused)) {
        chosen = Focused;
    } else if (hovered && defined(Hovered)) {
        chosen = Hovered;
    }
    // The static part keeps the returned reference valid for a set that was never loaded, such as
    // a dial part absent from the definition.
    return states[chosen] ? *states[chosen] : undefined;
}

bool YStylePartSet::ShowsFocus(uint8_t drawState) const noexcept
{
    // Compares addresses, so it tells whether a focus part is really the one drawn: a focused
    // control that is also pressed gives false when a pressed part is defined.
    const YStylePart* chosen = &ChoosePart(drawState);
    return (states[Focused] && chosen == &*states[Focused]) ||
           (states[FocusedHovered] && chosen == &*states[FocusedHovered]);
}

// Unlike ChoosePart, this does not ask whether the state has a part. A focused control with only a
// normal part is therefore drawn with the normal part at the focused alpha, which lets a style
// fade a state without defining a part for it.
uint8_t YStylePartSet::ChooseAlpha(uint8_t drawState) const noexcept
{
    const bool hovered = (drawState & HoveredBit) != 0;
    if ((drawState & EnabledBit) == 0) {
        return alphas[Disabled];
    }
    if ((drawState & PressedBit) != 0) {
        return alphas[hovered ? PressedHovered : Pressed];
    }
    if ((drawState & FocusedBit) != 0) {
        return alphas[hovered ? FocusedHovered : Focused];
    }
    return alphas[hovered ? Hovered : Normal];
}

void YStylePartSet::Draw(YDrawer& drawer, const YRect& rectangle, uint8_t drawState) const
{
    // An empty rectangle stops here, before the part computes its size and looks for a fitting
    // image.
    if (!rectangle.IsEmpty()) {
        ChoosePart(drawState).Draw(drawer, rectangle, ChooseAlpha(drawState));
    }
}

void YStylePartSet::DrawFitted(YDrawer& drawer, int32_t fitFlags, const YRect& rectangle,
                               uint8_t drawState) const
{
    if (!rectangle.IsEmpty()) {
        ChoosePart(drawState).DrawFitted(drawer, fitFlags, rectangle, ChooseAlpha(drawState));
    }
}

void YStylePartSet::DrawCaption(YDrawer& drawer, const YRect& rectangle, uint8_t drawState) const
{
    if (!rectangle.IsEmpty()) {
        ChoosePart(drawState).DrawCaption(drawer, rectangle, ChooseAlpha(drawState));
    }
}
