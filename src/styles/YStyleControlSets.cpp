/*
 * Reads a textured style's per-control records from the XML definition and computes the geometry
 * for drawing value bars and dials. Each Load fills part sets from named child blocks and turns
 * the remaining attributes into numbers. The style's resize factors are applied during loading, so
 * drawing uses the stored lengths as they are. The value bar's width functions build on one
 * another, and its Draw takes the button width from the same fitting rule a caller can ask for
 * beforehand.
 */
#include "styles/YStyleControlSets.h"

#include <algorithm>
#include <cmath>

#include "styles/YBaseStyle.h"
#include "styles/YStyleNumbers.h"
#include "windowing/YDrawer.h"
#include "xml/YXmlItem.h"

namespace {

int32_t ReadInteger(const YXmlItem& element, const char* name, const char* fallback)
{
    return static_cast<int32_t>(element.GetAttribute(YString(name), YString(fallback)).ToInt64());
}

double ReadNumber(const YXmlItem& element, const char* name, const char* fallback)
{
    return element.GetAttribute(YString(name), YString(fallback)).ToDouble();
}

// Truncates toward zero and saturates: 15 at a factor of 1.5 gives 22, and a factor that is not a
// number gives 0.
int32_t Scaled(int32_t length, double factor)
{
    return YStyleTruncate(length * factor);
}

void LoadSet(YStylePartSet& set, const YXmlItem& block, const char* name, YBaseStyle& style)
{
    set.Load(*block.GetRequiredSubItem(name), style);
}

} // namespace

void YStyleCaption::Load(const YXmlItem& element, YBaseStyle& style)
{
    parts.Load(element, style);
    captionTextColor =
        YColor::ParseHex(element.GetAttribute(YString("captiontextcolor"), YString("FFFFFFFF")));
    captionTextOp =
        static_cast<YColorOp>(YParseColorOp(element.GetAttribute(YString("captiontextop"), YString())));
    captionFont = YParseStdFont(element.GetAttribute(YString("captionfont"), YString()));
    if (captionFont < 0) {
        captionFont = 0;
    }
    captionHeight =
        Scaled(static_cast<int32_t>(element.GetRequiredAttribute("captionheight").ToInt64()), style.resizeY);
    topBorder = ReadInteger(element, "topborder", "0");
    const YString imageHeight = element.GetAttribute(YString("captionimageheight"), YString());
    // Without a height of its own the image takes captionHeight, which is scaled already. At a
    // ResizeY of 1.5, a caption height of 20 gives 30 for both, while an image height of 24 gives
    // 36.
    captionImageHeight = imageHeight.IsEmpty()
                             ? captionHeight
                             : Scaled(static_cast<int32_t>(imageHeight.ToInt64()), style.resizeY);
    contentTopBorder = ReadInteger(element, "contenttopborder", "0");
    contentBottomBorder = ReadInteger(element, "contentbottomborder", "0");
    contentLeftBorder = ReadInteger(element, "contentleftborder", "0");
    contentRightBorder = ReadInteger(element, "contentrightborder", "0");
    captionTextOffset = ReadInteger(element, "captiontextoffset", "0");
    backgroundUnderCaption = ReadInteger(element, "backgroundundercaption", "0");
    centerText = ReadInteger(element, "centertext", "1");
}

void YStyleCaptionSet::Load(const YXmlItem& element, YBaseStyle& style)
{
    LoadSet(image, element, "image", style);
    // The order has to match GetCaption, which finds type 1 at index 0 and type 3 at index 2.
    static const char* const names[] = {"smallcaption", "normalcaption", "largecaption"};
    for (size_t i = 0; i < captions.size(); ++i) {
        captions[i].Load(*element.GetRequiredSubItem(names[i]), style);
    }
}

const YStyleCaption* YStyleCaptionSet::GetCaption(int32_t captionType) const noexcept
{
    return captionType >= 1 && captionType <= 3 ? &captions[static_cast<size_t>(captionType - 1)] : nullptr;
}

void YStyleButtonSet::Load(const YXmlItem& element, YBaseStyle& style)
{
    LoadSet(image, element, "image", style);
    contentMoveX = ReadInteger(element, "contentmovex", "0");
    contentMoveY = ReadInteger(element, "contentmovey", "0");
}

void YStyleCheckBoxSet::Load(const YXmlItem& element, YBaseStyle& style)
{
    LoadSet(image, element, "image", style);
    LoadSet(on, element, "on", style);
    LoadSet(off, element, "off", style);
    LoadSet(grayed, element, "grayed", style);
}

void YStyleValueBarSet::Load(const YXmlItem& element, YBaseStyle& style)
{
    LoadSet(image, element, "image", style);
    LoadSet(selector, element, "selector", style);
    selectorOverlay = ReadInteger(element, "selectoroverlay", "0");
    borderSize = ReadInteger(element, "bordersize", "0");
    enableValueButton = ReadInteger(element, "enablevaluebutton", "0");
    if (enableValueButton != 0) {
        LoadSet(valueButton, element, "valuebutton", style);
        if (valueButton.states[0] && !valueButton.states[0]->images.empty()) {
            int32_t& minWidth = valueButton.states[0]->images.front().minWidth;
            // The scaled minimum decides which rectangles this image fits; it reaches the button's
            // reported size only when the part takes its size from the corners. The bitmap itself
            // is not resized.
            minWidth = Scaled(minWidth, style.resizeX);
        }
    }
}

int32_t YStyleValueBarSet::GetValueButtonWidth(int32_t textWidth) const noexcept
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t corner = 0;
    if (valueButton.states[0]) {
        valueButton.states[0]->GetSize(width, height);
        if (!valueButton.states[0]->images.empty()) {
            corner = valueButton.states[0]->images.front().hCorner;
        }
    }
    if (textWidth <= 0) {
        return width;
    }
    // The text has to lie between the corners, so both are added: with corners of 5 and a part 30
    // wide, a text of 20 keeps 30 and a text of 60 needs 70.
    return std::max(width, YStyleSaturate(int64_t{textWidth} + 2 * int64_t{corner}));
}

int32_t YStyleValueBarSet::GetMinimalTrackLength() const noexcept
{
    int32_t corner = 0;
    if (image.states[0] && !image.states[0]->images.empty()) {
        corner = image.states[0]->images.front().hCorner;
    }
    // At least 1 even without an image or border; corners of 4 and a border of 2 give 12.
    return std::max(1, YStyleSaturate(2 * (int64_t{corner} + borderSize)));
}

int32_t YStyleValueBarSet::GetFittedValueButtonWidth(int32_t width, bool shown,
                                                     int32_t textWidth) const noexcept
{
    if (enableValueButton == 0 || !shown) {
        return 0;
    }
    const int64_t room = int64_t{width} - 1 - GetMinimalTrackLength();
    // Tested against the button's width without text, so a long text narrows the button instead of
    // hiding it. With a least track of 12 and a button of 30, a control 100 wide leaves 87 and
    // shows the button; one 40 wide leaves 27 and shows none.
    if (room < std::max(1, GetValueButtonWidth())) {
        return 0;
    }
    return YStyleSaturate(std::min<int64_t>(room, GetValueButtonWidth(textWidth)));
}

int32_t YStyleValueBarSet::GetMinimalWidthWithValueButton(int32_t textWidth) const noexcept
{
    // Mirrors the room computed in GetFittedValueButtonWidth, so the two must change together: 12
    // + 1 + 70 is 83, and a control 83 wide has exactly 70 left.
    return YStyleSaturate(int64_t{GetMinimalTrackLength()} + 1 + GetValueButtonWidth(textWidth));
}

void YStyleValueBarSet::Draw(YDrawer& drawer, YRect rectangle, double lo, double hi, uint8_t drawState,
                             bool showValueButton, int32_t textWidth) const
{
    const YRect saved = drawer.GetClipRect();
    const int32_t buttonWidth =
        GetFittedValueButtonWidth(YStyleSaturate(rectangle.GetWidth()), showValueButton, textWidth);
    if (buttonWidth > 0) {
        valueButton.Draw(drawer,
                         YRect{YStyleSaturate(int64_t{rectangle.right} - buttonWidth), rectangle.top,
                               rectangle.right, rectangle.bottom},
                         drawState);
        rectangle.right = YStyleSaturate(int64_t{rectangle.right} - buttonWidth - 1);
    }
    const int64_t length = int64_t{rectangle.right} - 2 * int64_t{borderSize} - rectangle.left;
    const int32_t x1 = YStyleSaturate(int64_t{YStyleTruncate(static_cast<double>(length) * lo)} + borderSize);
    const int32_t x2 = YStyleSaturate(int64_t{YStyleTruncate(static_cast<double>(length) * hi)} + borderSize);
    // Only the columns from left to right, inside the saved clip and the bar.
    const auto drawInColumns = [&](const YStylePartSet& set, int64_t left, int64_t right) {
        YRect columns{YStyleSaturate(left), rectangle.top, YStyleSaturate(right), rectangle.bottom};
        columns.Intersect(columns, rectangle);
        columns.Intersect(columns, saved);
        if (columns.IsEmpty()) {
            return;
        }
        // The part is laid out over the whole track and only its visible columns are limited, so
        // the picture is cut off at the value instead of being squeezed.
        drawer.SetClipRect(columns);
        set.Draw(drawer, rectangle, drawState);
    };
    if (selectorOverlay != 0) {
        image.Draw(drawer, rectangle, drawState);
    } else {
        // The image leaves out the span's columns, so a translucent selector does not blend with
        // it; in the overlay case it does.
        drawInColumns(image, rectangle.left, int64_t{x1} - 1);
        drawInColumns(image, int64_t{x2} + 1, rectangle.right);
    }
    drawInColumns(selector, x1, x2);
    drawer.SetClipRect(saved);
}

void YStyleDialSet::GetPointerDirection(double value, double& dx, double& dy) const noexcept
{
    constexpr double Pi = 3.14159265358979323846;
    // The pointer sweeps the full circle less the base angle at both ends. With the default base
    // angle, 0 gives about (-0.71, 0.71), 0.5 gives (0, -1) and 1 gives (0.71, 0.71). The vector
    // has length 1, so it can be multiplied by a radius.
    const double angle = baseAngle + (2 * Pi - 2 * baseAngle) * value - Pi / 2;
    dx = -std::cos(angle);
    dy = -std::sin(angle);
}

void YStyleDialSet::Load(const YXmlItem& element, YBaseStyle& style)
{
    for (auto [set, name] : {std::pair{&image, "image"}, std::pair{&selector, "selector"},
                             std::pair{&valueButton, "valuebutton"}}) {
        if (const YXmlItem* child = element.FindSubItem(name)) {
            set->Load(*child, style);
        }
    }
    baseAngle = ReadNumber(element, "baseangle", "0.785398");
    selectorRatio = ReadNumber(element, "selectorratio", "0.5");
}

void YStyleScrollBarSet::Load(const YXmlItem& element, YBaseStyle& style)
{
    LoadSet(image, element, "image", style);
    LoadSet(locator, element, "locator", style);
    arrowSize = static_cast<int32_t>(element.GetRequiredAttribute("arrowsize").ToInt64());
    // Has to follow the locator's loading, which replaces the part's height by that of its first
    // image when it has one.
    minimalLocatorLength = locator.states[0] ? locator.states[0]->height : 0;
}

void YStyleItemBarSet::Load(const YXmlItem& element, YBaseStyle& style)
{
    LoadSet(image, element, "image", style);
    LoadSet(item, element, "item", style);
    LoadSet(selectedItem, element, "selecteditem", style);
}
