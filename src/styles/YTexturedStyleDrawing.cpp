// The textured style's drawing: the background of each control type from its sets, captions and
// their text, value bars, dials and the resize grip, and the pieces that controls ask for (content
// and value geometry, item backgrounds and check boxes, tree pieces, tabs, menu-bar items,
// splitters).
#include "styles/YTexturedStyle.h"

#include <algorithm>
#include <cmath>

#include "controls/YContent.h"
#include "controls/YControl.h"
#include "controls/YPanel.h"
#include "core/YList.h"
#include "raster/YCircleRaster.h"
#include "raster/YDrawerToYBitmap.h"
#include "raster/YLineRaster.h"
#include "styles/YRenderer_YBitmap.h"
#include "styles/YStyleNumbers.h"
#include "styles/YStyledControlQueries.h"
#include "styles/YTexturedStyleCaption.h"
#include "windowing/YBitmap.h"
#include "windowing/YDrawer.h"
#include "windowing/YFont.h"

namespace {

// Bits of the draw state byte. A focused, enabled control that is pressed has 1 + 2 + 8 = 11.
constexpr uint8_t EnabledBit = 1;
constexpr uint8_t FocusedBit = 2;
constexpr uint8_t PressedBit = 8;
// Text formats: vertically centred on one line.
constexpr int32_t MiddleSingleLine = 0x18;

bool IsType(const YControl* control, YControlType type) noexcept
{
    return control->controlType == static_cast<int32_t>(type);
}

uint8_t DrawStateOf(YControl* control)
{
    uint8_t state = 0;
    control->GetDrawState(state);
    return state;
}

// Rectangles here include their right and bottom edge, hence the minus one: a control of 100 by 20
// gives {0, 0, 99, 19}.
YRect ControlRectangle(const YControl* control) noexcept
{
    return YRect{0, 0, control->GetEffectiveWidth() - 1, control->GetEffectiveHeight() - 1};
}

// Fades a colour by its alpha alone and leaves red, green and blue as they are. The result is cut,
// not rounded, and clamped so that a factor above 1 cannot wrap around the byte: alpha 200 with
// factor 0.5 gives 100, with factor 2 it gives 255.
YColor WithScaledAlpha(YColor color, float factor) noexcept
{
    color.a = static_cast<uint8_t>(std::clamp(std::trunc(static_cast<double>(color.a) * factor), 0.0, 255.0));
    return color;
}

// Shifts without changing the size, except at the limits of int32_t: the sums are made in 64 bits
// and saturated, so an extreme offset from a style file cannot overflow.
YRect Moved(const YRect& rectangle, int32_t dx, int32_t dy) noexcept
{
    return YRect{YStyleSaturate(int64_t{rectangle.left} + dx), YStyleSaturate(int64_t{rectangle.top} + dy),
                 YStyleSaturate(int64_t{rectangle.right} + dx),
                 YStyleSaturate(int64_t{rectangle.bottom} + dy)};
}

// False for a control that does not offer the value queries, so callers need not test the type
// first.
bool ShowsValueButton(YControl* control)
{
    auto* value = dynamic_cast<YValueControlQueries*>(control);
    return value != nullptr && value->ShowsValueButton();
}

// Zero for controls without the value queries, matching ShowsValueButton.
int32_t ValueTextWidth(YControl* control)
{
    auto* value = dynamic_cast<YValueControlQueries*>(control);
    return value != nullptr ? value->GetValueTextWidth() : 0;
}

// Measures the image of state 0 and gives 0 by 0 when that state is absent. Callers must expect
// the zero size, as DrawDial does before it divides by a scale.
void FirstImageSize(const YStylePartSet& set, int32_t& width, int32_t& height) noexcept
{
    width = height = 0;
    if (set.states[0]) {
        set.states[0]->GetFirstImageSize(width, height);
    }
}

// The control's own bitmap, where the tree pieces are drawn; none when the control is not buffered.
YBitmap* OwnBitmap(const YControl* control) noexcept
{
    YBitmap* bitmap = control != nullptr ? YRenderer_YBitmap::GetControlBitmap(control) : nullptr;
    return bitmap != nullptr && YDrawerToYBitmap::IsDrawableTarget(*bitmap) ? bitmap : nullptr;
}

} // namespace

void YTexturedStyle::GetRectangles(YControl* control, YRect& client, YRect& inner)
{
    YRect own;
    if (IsType(control, YControlType::Tracker) && tracker.enableValueButton != 0 &&
        ShowsValueButton(control)) {
        // The value's text stands in its field, never over the track: a tracker too narrow for a
        // field shows no text.
        GetTrackerValueButtonRectangle(own, control);
        client = inner = own;
    } else {
        if (IsType(control, YControlType::Rotator)) {
            own = ControlRectangle(control);
        }
        // Still empty for everything but a rotator with some area, so this is the ordinary path to
        // the base style.
        if (own.IsEmpty()) {
            YBaseStyle::GetRectangles(control, client, inner);
        } else {
            client = inner = own;
        }
    }
    // The type is used as an index into the frame table, so it is checked first. The offset moves
    // both rectangles and keeps their size: {0, 0, 99, 19} with offsets 2 and 1 becomes {2, 1,
    // 101, 20}.
    if (control->controlType >= 0 && control->controlType < static_cast<int32_t>(ControlTypeCount)) {
        const Frame& frame = frames[static_cast<size_t>(control->controlType)];
        client = Moved(client, frame.contentOffsetX, frame.contentOffsetY);
        inner = Moved(inner, frame.contentOffsetX, frame.contentOffsetY);
    }
}

// Control types with a caption set are handled first and never reach the switch. Types the switch
// does not name draw nothing here. A type added to it needs its entry in GetBackgroundSet too, or
// DrawFocusMark will not know the focused look of its set.
void YTexturedStyle::DrawControl(YControl* control, YDrawer& drawer)
{
    const auto type = static_cast<YControlType>(control->controlType);
    if (control->controlType < 0 || control->controlType >= static_cast<int32_t>(ControlTypeCount) ||
        type == YControlType::Empty || type == YControlType::NoBackground || type == YControlType::Static) {
        return;
    }
    const uint8_t state = DrawStateOf(control);
    const YRect whole = ControlRectangle(control);
    if (const YStyleCaptionSet* set = GetCaptionSet(control->controlType)) {
        DrawCaptionSet(control, drawer, *set, state);
        if (type == YControlType::Window) {
            DrawResizeGrip(control, drawer, state);
        }
        return;
    }
    switch (type) {
    case YControlType::Button:
        button.image.Draw(drawer, whole, state);
        break;
    case YControlType::CaptionButton:
        captionButton.image.Draw(drawer, whole, state);
        break;
    case YControlType::TabSet:
        tabSet.image.Draw(drawer, whole, state);
        break;
    case YControlType::MenuBar:
        menuBar.image.Draw(drawer, whole, state);
        break;
    case YControlType::CheckBox:
        DrawCheckBox(control, drawer, whole, state);
        break;
    case YControlType::Tracker: {
        // The filled part of the track runs from lo to hi. One value of 0.4 fills 0 to 0.4; with a
        // second value of 0.7 the first becomes the lower end and the fill runs from 0.4 to 0.7. A
        // control without value queries shows an empty range at 0.
        double lo = 0.0;
        double hi = 0.0;
        if (auto* value = dynamic_cast<YValueControlQueries*>(control)) {
            hi = value->GetNormalizedValue();
            double second = 0.0;
            if (value->GetSecondNormalizedValue(second)) {
                lo = hi;
                hi = second;
            }
        }
        tracker.Draw(drawer, whole, lo, hi, state, ShowsValueButton(control), ValueTextWidth(control));
        break;
    }
    case YControlType::ProgressBar: {
        auto* bar = dynamic_cast<YProgressBarQueries*>(control);
        // A progress bar has no value field of its own.
        progressBar.Draw(drawer, whole, 0.0, bar != nullptr ? bar->GetRelativeCurrentPosition() : 0.0, state,
                         false);
        break;
    }
    case YControlType::Rotator:
        DrawDial(control, drawer, rotator, state);
        break;
    case YControlType::Knob:
        DrawDial(control, drawer, knob, state);
        break;
    case YControlType::HScrollBar:
    case YControlType::VScrollBar:
        DrawScrollBar(control, drawer, GetScrollBarSet(control), state);
        break;
    default:
        break;
    }
}

// Must name the same sets as DrawControl draws with, since DrawFocusMark asks the returned set
// whether the focus is already visible. A null result makes it draw a mark.
const YStylePartSet* YTexturedStyle::GetBackgroundSet(YControl* control) const
{
    if (const YStyleCaptionSet* set = GetCaptionSet(control->controlType)) {
        return &set->image;
    }
    switch (static_cast<YControlType>(control->controlType)) {
    case YControlType::Button:
        return &button.image;
    case YControlType::CaptionButton:
        return &captionButton.image;
    case YControlType::TabSet:
        return &tabSet.image;
    case YControlType::MenuBar:
        return &menuBar.image;
    case YControlType::CheckBox: {
        auto* box = dynamic_cast<YCheckBoxQueries*>(control);
        return box != nullptr && box->IsRadioBox() ? &radioButton.image : &checkBox.image;
    }
    case YControlType::Tracker:
        return &tracker.image;
    case YControlType::ProgressBar:
        return &progressBar.image;
    case YControlType::Rotator:
        return &rotator.image;
    case YControlType::Knob:
        return &knob.image;
    case YControlType::HScrollBar:
    case YControlType::VScrollBar:
        return &GetScrollBarSet(control).image;
    default:
        return nullptr;
    }
}

// Works in three steps: nothing when the control's own set shows the focus, else the plain
// controls' focus ring, else a highlight frame. The last step makes sure that a style without any
// focused look still shows where the keys go.
void YTexturedStyle::DrawFocusMark(YControl* control, YDrawer& drawer)
{
    const uint8_t state = DrawStateOf(control);
    // A window that holds the focus itself (a popup list) is the only place the keys can go.
    if ((state & FocusedBit) == 0 || (control->GetParent() == nullptr && control->nativeWindowCreated)) {
        return;
    }
    const YStylePartSet* own = GetBackgroundSet(control);
    if (own != nullptr && own->ShowsFocus(state)) {
        return;
    }
    const YRect whole = ControlRectangle(control);
    // The plain controls' set (the member, not the argument).
    const YStylePartSet& plainSet = this->control.image;
    // The plain set is asked for the state enabled plus focused (3), not for the control's actual
    // state, so the ring looks the same when the control is also pressed. A ring colour with alpha
    // 0 would be invisible and counts as no ring.
    constexpr auto focused = static_cast<uint8_t>(EnabledBit | FocusedBit);
    const YStylePart& plain = plainSet.ChoosePart(focused);
    if (plainSet.ShowsFocus(focused) && plain.rectangleColor.a != 0) {
        if (plain.cornerSize >= 1) {
            drawer.RoundRectangle(whole, plain.cornerSize, plain.rectangleColor, YColorOp::Alphablend);
        } else {
            drawer.Rectangle(whole, plain.rectangleColor, YColorOp::Alphablend);
        }
        return;
    }
    YColor highlight;
    GetColor(highlight, YStdColor::Highlight, control, state);
    drawer.Rectangle(whole, highlight, YColorOp::Alphablend);
}

// Draws the background, the caption and its text in that order of need: the text comes last
// because both images would cover it.
void YTexturedStyle::DrawCaptionSet(YControl* control, YDrawer& drawer, const YStyleCaptionSet& set,
                                    uint8_t drawState)
{
    const YRect whole = ControlRectangle(control);
    const YStyleCaption* caption = set.GetCaption(control->captionType);
    if (caption == nullptr) {
        set.image.Draw(drawer, whole, drawState);
        return;
    }
    const int32_t imageHeight = caption->captionImageHeight;
    const YRect band{0, 0, whole.right, YStyleSaturate(int64_t{imageHeight} - 1)};
    // When set, the background begins below the caption band and the two do not overlap; when not,
    // it fills the whole control and the caption is drawn over it. For a control of 300 by 200
    // with an image height of 24 the band is {0, 0, 299, 23} and the shortened background {0, 24,
    // 299, 199}.
    if (caption->backgroundUnderCaption != 0) {
        caption->parts.DrawCaption(drawer, band, drawState);
        set.image.Draw(drawer, YRect{0, imageHeight, whole.right, whole.bottom}, drawState);
    } else {
        set.image.Draw(drawer, whole, drawState);
        caption->parts.DrawCaption(drawer, band, drawState);
    }
    DrawCaptionText(control, drawer, *caption, drawState);
}

void YTexturedStyle::DrawCaptionText(YControl* control, YDrawer& drawer, const YStyleCaption& caption,
                                     uint8_t drawState)
{
    // The caption panel's client rectangle and its inner area before its buttons were placed; until
    // the panel is laid out, the band it takes for both.
    YRect client{caption.contentLeftBorder, caption.contentTopBorder,
                 YStyleSaturate(int64_t{control->GetEffectiveWidth()} - 1 - caption.contentRightBorder),
                 YStyleSaturate(int64_t{caption.captionImageHeight} - 1 - caption.contentBottomBorder)};
    // Two areas are kept: "client" is what the buttons leave free, "full" is the area with the
    // buttons' room included. Text is centred in "full" when possible, so that it does not shift
    // with the number of buttons.
    YRect full = client;
    const auto* instance =
        dynamic_cast<const ControlCaptionInstance*>(control->tags.Get(ControlCaptionInstance::InstanceTag));
    if (const YControl* panel = instance != nullptr ? instance->GetPanel() : nullptr;
        panel != nullptr && !panel->innerArea.IsEmpty()) {
        const YPoint at = panel->GetPositionInParent();
        // The panel's rectangles are in its own coordinates; adding its position brings them into
        // the control's, where the text is drawn.
        client = Moved(panel->clientRect, at.x, at.y);
        full = Moved(panel->innerArea, at.x, at.y);
    }
    // Both areas move by the same offset, otherwise the test below whether the centred box lies
    // inside "client" would fail on the vertical edges.
    client = Moved(client, 0, caption.captionTextOffset);
    full = Moved(full, 0, caption.captionTextOffset);
    const YColor color = WithScaledAlpha(caption.captionTextColor, GetStateFactor(drawState));

    const bool withContent = control->HoldsCaptionContent();
    YContent content(nullptr);
    YString text;
    YFont* font = nullptr;
    int64_t textWidth = 0;
    if (withContent) {
        content = control->GetCaptionContent();
        YContentData& data = content.Edit();
        // The caption's font and colour replace those of the content, so content and plain text
        // look alike. This has to happen before measuring, as the width depends on the font.
        data.fontId = caption.captionFont;
        data.textColorId = -1;
        data.ownTextColor = color;
        data.alignment = static_cast<uint8_t>(YAlignment::LeftCenter);
        int32_t width = 0;
        int32_t height = 0;
        data.Measure(content, drawer, width, height);
        textWidth = width;
    } else {
        text = control->GetCaption();
        font = GetFont(static_cast<YStdFont>(caption.captionFont), control, drawState);
        textWidth = font != nullptr ? font->GetTextWidth(text) : 0;
    }

    YRect box = client;
    // A text 100 wide in a full area of 0 to 299 gets d = 100 and the box 100 to 199. If the
    // buttons leave 0 to 250 free, that box fits and is used. If they leave only 0 to 180, it does
    // not, and the text is centred in the free part instead: e = (181 - 100) / 2 = 40, so 40 to
    // 140. A text as wide as the full area or wider keeps the whole client box.
    if (caption.centerText != 0 && full.GetWidth() > textWidth) {
        const int64_t d = (full.GetWidth() - textWidth) / 2;
        const YRect centred{YStyleSaturate(full.left + d), full.top, YStyleSaturate(full.right - d),
                            full.bottom};
        if (centred.left >= client.left && centred.right <= client.right && centred.top >= client.top &&
            centred.bottom <= client.bottom) {
            box = centred;
        } else {
            const int64_t e = (client.GetWidth() - textWidth) / 2;
            box.left = YStyleSaturate(box.left + e);
            box.right = YStyleSaturate(box.right - e);
        }
    }
    if (withContent) {
        content->Draw(content, drawer, box);
    } else {
        drawer.AlignedTextOut(font, box, text, MiddleSingleLine, color, caption.captionTextOp);
    }
}

void YTexturedStyle::DrawResizeGrip(YControl* control, YDrawer& drawer, uint8_t drawState)
{
    // One resizable direction is enough to show the grip.
    if (!control->resizableX && !control->resizableY) {
        return;
    }
    YColor color;
    GetColor(color, YStdColor::Shape, control, drawState);
    // Lowers the alpha to about 70 percent in integers: 255 gives 256 * 180 / 256 = 180, and 0
    // stays 0.
    color.a = static_cast<uint8_t>(((color.a + 1) * 180) >> 8);
    const int32_t w = control->GetEffectiveWidth();
    const int32_t h = control->GetEffectiveHeight();
    YList<YPoint> corners;
    // A small triangle with its right angle towards the bottom right corner. In a window of 200 by
    // 100 the points are (193, 97), (197, 97) and (197, 93).
    corners.Add(YPoint{w - 7, h - 3});
    corners.Add(YPoint{w - 3, h - 3});
    corners.Add(YPoint{w - 3, h - 7});
    drawer.FillPolygon(corners, color, YColorOp::Alphablend);
}

// The background covers the whole control, the mark just a column at its left. A control that is
// no check box is drawn as an unchecked one.
void YTexturedStyle::DrawCheckBox(YControl* control, YDrawer& drawer, const YRect& rectangle,
                                  uint8_t drawState)
{
    auto* box = dynamic_cast<YCheckBoxQueries*>(control);
    const YStyleCheckBoxSet& sets = box != nullptr && box->IsRadioBox() ? radioButton : checkBox;
    sets.image.Draw(drawer, rectangle, drawState);

    int32_t checkState = box != nullptr ? box->GetCheckState() : 0;
    // A state outside 0 to 2 is treated as unchecked, so the choice of the mark below has three
    // cases to tell apart: 1 on, 2 grayed, 0 off.
    if (checkState < 0 || checkState > 2) {
        checkState = 0;
    }
    // Despite the name this is as tall as the control; the fitted drawing places the mark inside
    // it.
    const YRect square{0, 0, GetMetric(static_cast<int32_t>(YStyleMetric::CheckBoxIconSize)),
                       rectangle.bottom};
    // An image supplied by the control itself replaces the style's mark for this state, with the
    // control's opacity. Without one the style's mark is used.
    if (box != nullptr) {
        uint8_t opacity = 255;
        if (YBitmap* image = box->GetStateImage(checkState, opacity)) {
            drawer.DrawBitmapFitted(square, image, YRect{0, 0, image->GetWidth() - 1, image->GetHeight() - 1},
                                    0, opacity, YColorOp::Alphablend);
            return;
        }
    }
    const YStylePartSet& mark = checkState == 1 ? sets.on : checkState == 2 ? sets.grayed : sets.off;
    mark.DrawFitted(drawer, 0, square, drawState);
}

// Draws the dial image and then the selector on top, at the angle of the value. Both kinds first
// work out the centre (cx, cy) and the radii (rx, ry) of the dial, from which the selector's place
// follows in the same way.
void YTexturedStyle::DrawDial(YControl* control, YDrawer& drawer, const YStyleDialSet& dial,
                              uint8_t drawState)
{
    const YRect whole = ControlRectangle(control);
    const int32_t w = control->GetEffectiveWidth();
    const int32_t h = control->GetEffectiveHeight();
    auto* value = dynamic_cast<YValueControlQueries*>(control);
    const double position = value != nullptr ? value->GetNormalizedValue() : 0.0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    FirstImageSize(dial.image, imageWidth, imageHeight);

    int32_t cx = 0;
    int32_t cy = 0;
    int32_t rx = 0;
    int32_t ry = 0;
    // The kind is told by the address of the set, so callers must pass the member itself and not a
    // copy. A rotator has its value strip below the dial, a knob has its dial at the left.
    if (&dial == &rotator) {
        int32_t buttonWidth = 0;
        int32_t buttonHeight = 0;
        if (dial.valueButton.states[0]) {
            dial.valueButton.states[0]->GetSize(buttonWidth, buttonHeight);
        }
        cx = w / 2;
        cy = (h - buttonHeight) / 2;
        // The image fitted above the value's strip with its aspect kept, so that neither the
        // control's top nor the strip cuts it (the box around the centre holds one row more than
        // its height); without one its colours fill the control.
        YRect box = whole;
        const int32_t dialHeight = h - buttonHeight - 1;
        if (imageWidth > 0 && imageHeight > 0 && w > 0 && dialHeight > 0) {
            // The larger ratio decides, so the image fits in both directions. With w 100, h 120
            // and a strip of 19, dialHeight is 100; an image of 200 by 100 has ratios 2 and 1, so
            // the factor is 0.5 and the size 100 by 50. Around the centre (50, 50) that gives the
            // box {0, 25, 100, 75}.
            const double factor = 1.0 / std::max(static_cast<double>(imageWidth) / w,
                                                 static_cast<double>(imageHeight) / dialHeight);
            const int32_t fittedWidth = YStyleTruncate(imageWidth * factor);
            const int32_t fittedHeight = YStyleTruncate(imageHeight * factor);
            box = YRect{cx - fittedWidth / 2, cy - fittedHeight / 2, cx + fittedWidth / 2,
                        cy + fittedHeight / 2};
        }
        dial.image.Draw(drawer, box, drawState);
        // The radii follow the fitted box and not the control, so the selector stays on the image
        // when the control has other proportions.
        rx = static_cast<int32_t>(box.GetWidth() / 2);
        ry = static_cast<int32_t>(box.GetHeight() / 2);
    } else {
        // The knob's image keeps its own width and takes the control's height. The centre and
        // radii below use the image width too, so the selector turns within the image and not
        // around the middle of the control.
        dial.image.Draw(drawer, YRect{0, 0, imageWidth - 1, h - 1}, drawState);
        dial.valueButton.Draw(drawer, whole, drawState);
        cx = imageWidth / 2;
        cy = h / 2;
        rx = imageWidth / 2;
        ry = h / 2;
    }

    double dx = 0.0;
    double dy = 0.0;
    // The direction is scaled by the radii to a point on the rim and then by selectorRatio towards
    // the centre. Each step is cut to whole pixels: rx 50 and dx 0.5 give 25, and a ratio of 0.5
    // then gives 12.
    dial.GetPointerDirection(position, dx, dy);
    const int32_t px = YStyleTruncate(rx * dx);
    const int32_t py = YStyleTruncate(ry * dy);
    const int32_t ox = YStyleTruncate(px * dial.selectorRatio);
    const int32_t oy = YStyleTruncate(py * dial.selectorRatio);
    int32_t selectorWidth = 0;
    int32_t selectorHeight = 0;
    FirstImageSize(dial.selector, selectorWidth, selectorHeight);
    // Centres the selector's image on that point. A width of 9 at x 62 gives left 58 and right 66.
    const int32_t left = cx + ox - selectorWidth / 2;
    const int32_t top = cy + oy - selectorHeight / 2;
    dial.selector.Draw(drawer, YRect{left, top, left + selectorWidth - 1, top + selectorHeight - 1},
                       drawState);
}

void YTexturedStyle::DrawScrollBar(YControl* control, YDrawer& drawer, const YStyleScrollBarSet& bar,
                                   uint8_t drawState)
{
    const YRect whole = ControlRectangle(control);
    bar.image.Draw(drawer, whole, drawState);
    // A control that is no scroll bar has no locator to show.
    auto* scrollBar = dynamic_cast<YScrollBarQueries*>(control);
    if (scrollBar == nullptr) {
        return;
    }
    // Has to run before GetLocator: the locator's place depends on this style's arrow size and
    // least length, which the control gets from here.
    scrollBar->ComputeLocator(bar.arrowSize, bar.minimalLocatorLength);
    int32_t first = 0;
    int32_t last = 0;
    scrollBar->GetLocator(first, last);
    // The two numbers run along the bar, and the locator takes the bar's full thickness. On a
    // vertical bar 12 wide, 20 and 49 give {0, 20, 11, 49}.
    const YRect locator = IsType(control, YControlType::HScrollBar) ? YRect{first, 0, last, whole.bottom}
                                                                    : YRect{0, first, whole.right, last};
    bar.locator.Draw(drawer, locator, drawState);
}

// Any type other than the horizontal bar gets the vertical set, so callers should ask for scroll
// bars.
const YStyleScrollBarSet& YTexturedStyle::GetScrollBarSet(const YControl* control) const noexcept
{
    return IsType(control, YControlType::HScrollBar) ? hScrollBar : vScrollBar;
}

void YTexturedStyle::AdjustContentRectangle(YControl* control, YRect& rectangle)
{
    const YStyleButtonSet* set = IsType(control, YControlType::Button)          ? &button
                                 : IsType(control, YControlType::CaptionButton) ? &captionButton
                                                                                : nullptr;
    // The move applies only while the control is pressed, so the content returns to its place on
    // the next call after release. Other control types are left unchanged.
    if (set != nullptr && (DrawStateOf(control) & PressedBit) != 0) {
        rectangle = Moved(rectangle, set->contentMoveX, set->contentMoveY);
    }
}

// One pixel column is left free between the track and the value field. A control 200 wide with a
// field of 50 has a track width of 149, and the field begins at 150. When no field fits, the track
// takes the whole width.
int32_t YTexturedStyle::GetTrackerWidth(YControl* control) const
{
    const int32_t width = control->GetEffectiveWidth();
    const int32_t field =
        tracker.GetFittedValueButtonWidth(width, ShowsValueButton(control), ValueTextWidth(control));
    return field > 0 ? YStyleSaturate(int64_t{width} - field - 1) : width;
}

double YTexturedStyle::GetTrackerValueAt(YControl* control, int32_t x)
{
    // The value range covers the track without its border at both ends. With a track width of 149
    // and a border of 4 the span is 141, so x 4 gives 0 and x 145 gives 1; x 0 gives a slightly
    // negative value that the caller has to limit.
    const double border = tracker.borderSize;
    const double span = GetTrackerWidth(control) - 2 * border;
    // A tracker with no room for its track has one position.
    if (span <= 0) {
        return 0.0;
    }
    return (x - border) / span;
}

// Uses the same fitted width as GetTrackerWidth, so that the field and the track can never
// disagree about the room. A width of 200 with a field of 50 gives columns 150 to 199 over the
// full height.
void YTexturedStyle::GetTrackerValueButtonRectangle(YRect& rectangle, YControl* control)
{
    const int32_t width = control->GetEffectiveWidth();
    const int32_t field =
        tracker.GetFittedValueButtonWidth(width, ShowsValueButton(control), ValueTextWidth(control));
    if (field <= 0) {
        rectangle = YRect{};
        return;
    }
    rectangle = YRect{std::max(0, YStyleSaturate(int64_t{width} - field)), 0, width - 1,
                      control->GetEffectiveHeight() - 1};
}

void YTexturedStyle::GetMinimalContentSize(YControl* control, int32_t& width, int32_t& height)
{
    YBaseStyle::GetMinimalContentSize(control, width, height);
    if (!IsType(control, YControlType::Tracker) || tracker.enableValueButton == 0 ||
        !ShowsValueButton(control)) {
        return;
    }
    // Room for the widest value text in its field beside the least track; the frame is drawn over.
    int32_t frameX = 0;
    int32_t frameY = 0;
    GetControlFrame(control, false, frameX, frameY);
    // The least width is that of the whole control, while the result is a content size, so the
    // frame is taken off at both sides: 120 with a frame of 3 asks for 114. The base style's width
    // stays when it is larger.
    const int32_t least = tracker.GetMinimalWidthWithValueButton(ValueTextWidth(control));
    width = std::max(width, YStyleSaturate(int64_t{least} - 2 * int64_t{frameX}));
}

bool YTexturedStyle::ScrollBarMouseEvent(YControl* control, YSystemEvent& event)
{
    auto* scrollBar = dynamic_cast<YScrollBarQueries*>(control);
    // The arrow size is the one DrawScrollBar passes to ComputeLocator, so clicks meet the parts
    // where they are drawn. A control that is no scroll bar leaves the event unhandled.
    return scrollBar != nullptr && scrollBar->HandleMouse(GetScrollBarSet(control).arrowSize, event);
}

YStdCursor YTexturedStyle::GetScrollBarCursor(YControl* control, int32_t x, int32_t y)
{
    auto* scrollBar = dynamic_cast<YScrollBarQueries*>(control);
    return scrollBar != nullptr ? scrollBar->GetCursorAt(GetScrollBarSet(control).arrowSize, x, y)
                                : YStdCursor::Arrow;
}

// The states do not match the icon order, which is on, off, grayed: state 0 takes icon 1, states 1
// and 3 share icon 0, and state 2 takes icon 2. Any other state draws nothing.
void YTexturedStyle::DrawItemCheckBox(YControl*, YDrawer& drawer, int32_t state, const YRect& rectangle)
{
    YBitmap* icon = nullptr;
    switch (state) {
    case 0:
        icon = &itemCheckBoxIcons[1];
        break;
    case 1:
    case 3:
        icon = &itemCheckBoxIcons[0];
        break;
    case 2:
        icon = &itemCheckBoxIcons[2];
        break;
    default:
        return;
    }
    // Combines the fading of the draw state with the style's icon opacity and limits the result to
    // 0 to 255. A factor of 0.5 with an alpha of 255 gives 127.
    const double product = static_cast<double>(GetStateFactor(drawer.GetDrawState())) * itemCheckBoxAlpha;
    const int32_t opacity = product >= 255.0 ? 255 : product <= 0.0 ? 0 : static_cast<int32_t>(product);
    drawer.StretchBlt(rectangle, icon, YRect{0, 0, icon->GetWidth() - 1, icon->GetHeight() - 1}, opacity,
                      YColorOp::Alphablend);
}

// The drawer's state applies to the whole control, so an item without flag 4 has its enabled bit
// removed here to look disabled on its own. Flag 8 marks a selected item; flags of 12 mean enabled
// and selected. The selector is drawn after the selected look and so lies over it. A null control
// uses the list's sets.
void YTexturedStyle::DrawItemBackground(YControl* control, YDrawer& drawer, const YRect& rectangle,
                                        int32_t itemFlags, bool drawSelector)
{
    const bool inMenu = control != nullptr && IsType(control, YControlType::Menu);
    uint8_t state = drawer.GetDrawState();
    if ((itemFlags & 4) == 0) {
        state &= static_cast<uint8_t>(~EnabledBit);
    }
    if ((itemFlags & 8) != 0) {
        (inMenu ? menuSelectedItem : listSelectedItem).Draw(drawer, rectangle, state);
    }
    if (drawSelector) {
        (inMenu ? menuSelector : listSelector).Draw(drawer, rectangle, state);
    }
}

// Paints straight into the control's bitmap; the drawer supplies just the draw state that fades
// the colours. Nothing appears when the control has no drawable bitmap.
void YTexturedStyle::DrawTreeNodeButton(YControl* control, YDrawer& drawer, const YRect& rectangle, bool open)
{
    YBitmap* bitmap = OwnBitmap(control);
    if (bitmap == nullptr) {
        return;
    }
    const float factor = GetStateFactor(drawer.GetDrawState());
    const YColor fill = WithScaledAlpha(treeFillColor, factor);
    const YColor line = WithScaledAlpha(treeLineColor, factor);
    const YPoint centre{(rectangle.left + rectangle.right) / 2, (rectangle.top + rectangle.bottom) / 2};
    // Stays two pixels inside the rectangle: 0 to 12 is 13 wide, which gives a radius of 4 around
    // the centre 6. The disc is filled before the outline is drawn, so the outline stays visible.
    const int32_t radius = (rectangle.right - rectangle.left + 1) / 2 - 2;
    YBitmapFillCircle<YColorOp::Alphablend>(*bitmap, centre, radius, fill);
    YBitmapCircle<YColorOp::Alphablend>(*bitmap, centre, radius, line);
    const int32_t offset = treeParentCrossOffset;
    YLineRaster::DrawLine<YColorOp::Alphablend>(*bitmap, rectangle.left + offset, centre.y,
                                                rectangle.right - offset - 1, centre.y, line);
    // The horizontal stroke alone makes a minus for an open node; a closed one gets the vertical
    // stroke as well and shows a plus.
    if (!open) {
        YLineRaster::DrawLine<YColorOp::Alphablend>(*bitmap, centre.x, rectangle.top + offset, centre.x,
                                                    rectangle.bottom - offset - 1, line);
    }
    YDrawerToYBitmap::UpdateBitmap(bitmap);
}

void YTexturedStyle::DrawTreeLine(YControl* control, YDrawer& drawer, int32_t x1, int32_t y1, int32_t x2,
                                  int32_t y2)
{
    YBitmap* bitmap = OwnBitmap(control);
    if (bitmap == nullptr) {
        return;
    }
    const YColor line = WithScaledAlpha(treeLineColor, GetStateFactor(drawer.GetDrawState()));
    // The line alternates between its colour and the same colour at half alpha, rounded up: 255
    // gives 128. Fading comes first, so both tones follow the draw state.
    YColor half = line;
    half.a = static_cast<uint8_t>((line.a + 1) / 2);
    YLineRaster::DrawLineChecker(*bitmap, x1, y1, x2, y2, line, half);
    YDrawerToYBitmap::UpdateBitmap(bitmap);
}

void YTexturedStyle::DrawTabSetItem(YDrawer& drawer, const YRect& rectangle, bool selected)
{
    (selected ? tabSet.selectedItem : tabSet.item).Draw(drawer, rectangle, drawer.GetDrawState());
}

// A disabled item loses the enabled bit for its own drawing, whatever the state of the menu bar
// that holds it.
void YTexturedStyle::DrawMenuBarItem(YDrawer& drawer, const YRect& rectangle, bool selected, bool enabled)
{
    uint8_t state = drawer.GetDrawState();
    if (!enabled) {
        state &= static_cast<uint8_t>(~EnabledBit);
    }
    (selected ? menuBar.selectedItem : menuBar.item).Draw(drawer, rectangle, state);
}

void YTexturedStyle::DrawSplitter(YDrawer& drawer, const YRect& rectangle, int32_t orientation, bool dragging)
{
    uint8_t state = drawer.GetDrawState();
    // Dragging is shown through the pressed look. The bit is also cleared when not dragging, so a
    // pressed state left in the drawer does not show on the splitter. Orientation 2 takes the
    // vertical set and any other value the horizontal one.
    state = dragging ? static_cast<uint8_t>(state | PressedBit) : static_cast<uint8_t>(state & ~PressedBit);
    (orientation == 2 ? splitterVertical : splitterHorizontal).Draw(drawer, rectangle, state);
}
