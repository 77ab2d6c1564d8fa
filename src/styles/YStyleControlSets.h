// The per-control records of the textured style, each read from its block of the definition: caption
// sets, buttons, value bars, dials, scroll bars and item bars, built from part sets.
#pragma once

#include <array>
#include <cstdint>

#include "styles/YStylePartSet.h"

class YBaseStyle;
class YXmlItem;

// A caption: a part set whose states stand directly in the caption element, and its text and
// border values.
struct YStyleCaption
{
    YStylePartSet parts;
    YColor captionTextColor = YColor::FromRGBA(255, 255, 255, 255);
    YColorOp captionTextOp = YColorOp::Alphablend;
    int32_t captionFont = 0;
    int32_t captionHeight = 0;
    int32_t topBorder = 0;
    int32_t captionImageHeight = 0;
    int32_t contentTopBorder = 0;
    int32_t contentBottomBorder = 0;
    int32_t contentLeftBorder = 0;
    int32_t contentRightBorder = 0;
    int32_t captionTextOffset = 0;
    int32_t backgroundUnderCaption = 0;
    int32_t centerText = 1;

    // The caption height (required) and the image height are scaled by the style's ResizeY.
    void Load(const YXmlItem& element, YBaseStyle& style);
};

struct YStyleCaptionSet
{
    YStylePartSet image;
    std::array<YStyleCaption, 3> captions; // small, normal, large

    void Load(const YXmlItem& element, YBaseStyle& style);
    // Caption types 1 to 3 (small, normal, large); none for any other.
    const YStyleCaption* GetCaption(int32_t captionType) const noexcept;
};

struct YStyleButtonSet
{
    YStylePartSet image;
    int32_t contentMoveX = 0;
    int32_t contentMoveY = 0;

    void Load(const YXmlItem& element, YBaseStyle& style);
};

struct YStyleCheckBoxSet
{
    YStylePartSet image;
    YStylePartSet on;
    YStylePartSet off;
    YStylePartSet grayed;

    void Load(const YXmlItem& element, YBaseStyle& style);
};

struct YStyleValueBarSet
{
    YStylePartSet image;
    YStylePartSet selector;
    YStylePartSet valueButton;
    int32_t selectorOverlay = 0;
    int32_t borderSize = 0;
    int32_t enableValueButton = 0;

    // The value button only when enabled; its first normal image's minimal width is scaled by
    // ResizeX.
    void Load(const YXmlItem& element, YBaseStyle& style);
    // The width of the value button's normal part, widened where a value's text of the given width
    // needs more room between the part's corners.
    int32_t GetValueButtonWidth(int32_t textWidth = 0) const noexcept;
    // The least track beside a value button: the rail's two rounded ends and the borders the
    // selector keeps inside them.
    int32_t GetMinimalTrackLength() const noexcept;
    // The value button's width in a control of the width that asks for it, 0 when it shows none. The
    // button takes its room out of the track, which keeps its least length; a control without room
    // for the button's own width beside that track shows none.
    int32_t GetFittedValueButtonWidth(int32_t width, bool shown, int32_t textWidth = 0) const noexcept;
    // The least control width that shows the value button whole beside the least track.
    int32_t GetMinimalWidthWithValueButton(int32_t textWidth) const noexcept;
    // The bar for two values lo <= hi between 0 and 1: the value button at the right end when it
    // fits, the image beside the span (or under it with the selector overlay) and the selector
    // across the span. The drawer's clip comes back as it was.
    void Draw(YDrawer& drawer, YRect rectangle, double lo, double hi, uint8_t drawState, bool showValueButton,
              int32_t textWidth = 0) const;
};

struct YStyleDialSet
{
    YStylePartSet image;
    YStylePartSet selector;
    YStylePartSet valueButton;
    double baseAngle = 0.785398;
    double selectorRatio = 0.5;

    // Each part set only when present.
    void Load(const YXmlItem& element, YBaseStyle& style);
    // The pointer's direction for a value from 0 to 1: the base angle on either side of straight
    // down at the ends, straight up in the middle (y grows downwards).
    void GetPointerDirection(double value, double& dx, double& dy) const noexcept;
};

struct YStyleScrollBarSet
{
    YStylePartSet image;
    YStylePartSet locator;
    int32_t arrowSize = 0;
    // The height of the locator's normal part.
    int32_t minimalLocatorLength = 0;

    void Load(const YXmlItem& element, YBaseStyle& style);
};

struct YStyleItemBarSet
{
    YStylePartSet image;
    YStylePartSet item;
    YStylePartSet selectedItem;

    void Load(const YXmlItem& element, YBaseStyle& style);
};
