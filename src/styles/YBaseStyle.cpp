/*
 * Answers a control's questions about its look and measurements from tables of icons, bitmaps,
 * fonts, cursors, colours, metrics and per-type sizes. Lookups check their index first and give
 * null, zero or a default for one outside the table. Size and rectangle queries get the frame from
 * GetControlFrame and the caption from HasCaption with GetCaptionHeight, so they agree on one
 * geometry. AttachControl stores the control's inversion flag, which GetStdIcon and GetColor later
 * read, so it has to run before them for inherited inversion to show. The resource library is
 * owned here and can be handed in or taken out.
 */
#include "styles/YBaseStyle.h"
#include "styles/YStyleNumbers.h"

#include <algorithm>
#include <cmath>

#include "controls/YControl.h"
#include "core/YException.h"
#include "io/YResourceLibrary.h"
#include "styles/StylesTexts.h"
#include "windowing/YBitmap.h"
#include "windowing/YCursor.h"
#include "windowing/YFont.h"

namespace {

// The table keeps ownership and the caller gets a plain pointer, which is null for an index
// outside the table as well as for an empty slot.
template <class Table, class Id> auto* Lookup(Table& table, Id id)
{
    const auto index = static_cast<int64_t>(id);
    return index >= 0 && index < static_cast<int64_t>(table.size()) ? table[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

// Guards the indexing of the per-type tables, so it must pass before a control type is cast to
// size_t.
bool KnownType(int32_t controlType)
{
    return controlType >= 0 && controlType < static_cast<int32_t>(YBaseStyle::ControlTypeCount);
}

int32_t Truncate(double value)
{
    return YStyleTruncate(value);
}

} // namespace

YBaseStyle::YBaseStyle() = default;

YBaseStyle::~YBaseStyle()
{
    // The destructor body runs before members are destroyed, so the library goes first, whatever
    // the declaration order.
    m_resources.reset();
}

YBitmap* YBaseStyle::GetStdIcon(YStdIcon index, YControl* control, uint8_t)
{
    // The two flags cancel out: a control with both set uses the normal icons. An inverted icon
    // that is absent falls back to the normal one.
    if (control != nullptr && control->inverted != control->invertColours) {
        if (YBitmap* inverted = Lookup(invertedIcons, index)) {
            return inverted;
        }
    }
    return Lookup(icons, index);
}

YBitmap* YBaseStyle::GetStdBitmap(YStdBitmap index, YControl*, uint8_t)
{
    return Lookup(bitmaps, index);
}

YFont* YBaseStyle::GetFont(YStdFont index, YControl*, uint8_t)
{
    return Lookup(fonts, index);
}

YCursor* YBaseStyle::GetCursor(YStdCursor index, YControl*, uint8_t)
{
    return Lookup(cursors, index);
}

// Without a control the table colour is returned as it is, and state has no effect. Otherwise the
// state scales alpha, and inversion then changes the brightness.
YColor& YBaseStyle::GetColor(YColor& out, YStdColor index, YControl* control, uint8_t state)
{
    const auto id = static_cast<int32_t>(index);
    if (id < 0 || id >= static_cast<int32_t>(ColorCount)) {
        out = YColor{};
        return out;
    }
    out = colors[static_cast<size_t>(id)];
    if (control == nullptr) {
        return out;
    }
    const float factor = GetStateFactor(state);
    // Factors may exceed 1, so the product is clamped before the cast. Alpha 255 with factor 0.5
    // gives 127.5, truncated to 127.
    out.a = static_cast<uint8_t>(std::clamp(std::trunc(static_cast<double>(out.a) * factor), 0.0, 255.0));

    const bool inverted = control->inverted != control->invertColours;
    uint8_t hue = 0;
    uint8_t saturation = 0;
    uint8_t value = 0;
    // Colours up to Dark only have their HSV value mirrored when inverted, so 200 becomes 55;
    // later ids go on to the blend with the text colour.
    if (id <= static_cast<int32_t>(YStdColor::Dark)) {
        if (inverted) {
            out.GetHSV(hue, saturation, value);
            out.SetHSV(hue, saturation, static_cast<uint8_t>(255 - value));
        }
        return out;
    }
    // The pure colours follow the text's brightness so they stay readable on either ground.
    const YColor& text = colors[static_cast<size_t>(YStdColor::Text)];
    // The text colour is read from the table unmodified, so its inversion has to be applied here.
    int32_t brightest = std::max({text.r, text.g, text.b});
    if (inverted) {
        brightest = 255 - brightest;
    }
    out.GetHSV(hue, saturation, value);
    // Two thirds of the colour's own value plus one third of the text's: value 255 with brightest
    // 30 gives 170 + 10 = 180. The maximum is 170 + 85 = 255, which still fits the byte.
    out.SetHSV(hue, saturation, static_cast<uint8_t>(2 * value / 3 + brightest / 3));
    return out;
}

// Factors multiply. State 5 gives highlightedFactor alone, while state 4, lacking bit 1, gives
// disabledFactor times highlightedFactor.
float YBaseStyle::GetStateFactor(uint8_t state) const noexcept
{
    float factor = (state & 1) != 0 ? 1.0f : disabledFactor;
    if ((state & 2) != 0) {
        factor *= focusedFactor;
    }
    if ((state & 4) != 0) {
        factor *= highlightedFactor;
    }
    if ((state & 8) != 0) {
        factor *= clickedFactor;
    }
    return factor;
}

int32_t YBaseStyle::GetMetric(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(MetricCount) ? metrics[static_cast<size_t>(index)] : 0;
}

uint8_t YBaseStyle::GetTextShadowAlpha(YControl* control)
{
    if (control == nullptr || !KnownType(control->controlType)) {
        return 255;
    }
    return contentRendering[static_cast<size_t>(control->controlType)].textShadowAlpha;
}

bool YBaseStyle::HasCaption(const YControl* control) noexcept
{
    return control->captionType != static_cast<int32_t>(YCaptionType::None);
}

// With window borders the frame comes from the metrics, and inner makes no difference.
void YBaseStyle::GetControlFrame(YControl* control, bool inner, int32_t& x, int32_t& y)
{
    if (control->windowBorders) {
        x = metrics[static_cast<size_t>(YStyleMetric::WindowBorderSizeX)];
        y = metrics[static_cast<size_t>(YStyleMetric::WindowBorderSizeY)];
        return;
    }
    x = 0;
    y = 0;
    GetFrameSize(control->controlType, inner, x, y);
}

void YBaseStyle::ApplyCaptionToRectangle(YControl* control, YRect& rectangle)
{
    if (HasCaption(control)) {
        // The caption height replaces the top edge instead of being added to it, so it has to
        // cover the upper frame too.
        rectangle.top = GetCaptionHeight(control->controlType, control->captionType, control->windowBorders);
    }
}

int32_t YBaseStyle::AddFrame(YControl* control, bool vertical, int32_t length)
{
    int32_t x = 0;
    int32_t y = 0;
    GetControlFrame(control, false, x, y);
    return length + 2 * (vertical ? y : x);
}

int32_t YBaseStyle::SubtractFrame(YControl* control, bool vertical, int32_t length)
{
    int32_t x = 0;
    int32_t y = 0;
    GetControlFrame(control, false, x, y);
    return length - 2 * (vertical ? y : x);
}

// Right and bottom are inclusive, hence the extra 1. A 100 by 60 control with frame 4 and caption
// height 20 gets the client rectangle 4, 20, 95, 55.
void YBaseStyle::GetRectangles(YControl* control, YRect& client, YRect& inner)
{
    const int32_t w = control->GetEffectiveWidth();
    const int32_t h = control->GetEffectiveHeight();
    int32_t x = 0;
    int32_t y = 0;
    GetControlFrame(control, false, x, y);
    client = YRect{x, y, w - 1 - x, h - 1 - y};
    ApplyCaptionToRectangle(control, client);
    GetControlFrame(control, true, x, y);
    inner = YRect{x, y, w - 1 - x, h - 1 - y};
    ApplyCaptionToRectangle(control, inner);
}

bool YBaseStyle::IsPointInside(YControl* control, int32_t x, int32_t y)
{
    return control->visibleRect.Contains(x, y);
}

bool YBaseStyle::IsInCaption(YControl* control, int32_t, int32_t y)
{
    if (HasCaption(control)) {
        return y < GetCaptionHeight(control->controlType, control->captionType, control->windowBorders);
    }
    int32_t frameX = 0;
    int32_t frameY = 0;
    GetControlFrame(control, true, frameX, frameY);
    // Without a caption, the upper strip of the inner frame takes its place: frame height 4
    // accepts y up to 3.
    return y < frameY;
}

void YBaseStyle::GetMinimalContentSize(YControl* control, int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    if (!KnownType(control->controlType)) {
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    GetControlFrame(control, false, x, y);
    const ControlSize& minimal = minimalSizes[static_cast<size_t>(control->controlType)];
    width = minimal.x - 2 * x;
    height = minimal.y - 2 * y;
}

void YBaseStyle::GetDefaultControlSize(YControl* control, int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    if (!KnownType(control->controlType)) {
        return;
    }
    const auto type = static_cast<size_t>(control->controlType);
    // Each axis is raised on its own: default 80 by 10 with minimum 20 by 24 gives 80 by 24.
    width = std::max(defaultSizes[type].x, minimalSizes[type].x);
    height = std::max(defaultSizes[type].y, minimalSizes[type].y);
}

void YBaseStyle::GetCaptionExtent(YControl* control, YObject*& record, int32_t& height)
{
    record = nullptr;
    if (HasCaption(control)) {
        height = GetCaptionHeight(control->controlType, control->captionType, control->windowBorders);
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    GetControlFrame(control, true, x, y);
    height = 2 * y;
}

YControl* YBaseStyle::GetCaptionButtonControl(YControl*, YObject*)
{
    return nullptr;
}

int32_t YBaseStyle::ScaleX(int32_t length)
{
    return Truncate(length * resizeX);
}

int32_t YBaseStyle::ScaleY(int32_t length)
{
    return Truncate(length * resizeY);
}

void YBaseStyle::ContentToControlSize(YControl* control, int32_t width, int32_t height, int32_t& outerWidth,
                                      int32_t& outerHeight, bool inner)
{
    int32_t x = 0;
    int32_t y = 0;
    GetControlFrame(control, inner, x, y);
    outerWidth = width + 2 * x;
    // The caption stands in for the upper frame, so only the lower one is added. Content of 92 by
    // 36 with frame 4 and caption height 20 gives 100 by 60, the reverse of GetRectangles.
    outerHeight = HasCaption(control) ? height + y +
                                            GetCaptionHeight(control->controlType, control->captionType,
                                                             control->windowBorders)
                                      : height + 2 * y;
}

// Walks from the control up through its parents until a type's invert entry is 0 or 1; other
// values defer to the parent. An unknown type or the end of the chain means not inverted. Only the
// starting control is written, so a later change of parent needs another call.
void YBaseStyle::AttachControl(YControl* control)
{
    for (YControl* current = control; current != nullptr; current = current->GetParent()) {
        if (!KnownType(current->controlType)) {
            control->inverted = false;
            return;
        }
        const int8_t invert = contentRendering[static_cast<size_t>(current->controlType)].invert;
        if (invert == 0 || invert == 1) {
            control->inverted = invert == 1;
            return;
        }
    }
    control->inverted = false;
}

bool YBaseStyle::PreviewEvent(YControl*, YSystemEvent&)
{
    return false;
}

void YBaseStyle::DetachControl(YControl*) {}

// The reference stays valid only until SetResources or TakeResources is called or the style is
// destroyed.
YResourceLibrary& YBaseStyle::RequireResources()
{
    if (m_resources == nullptr) {
        throw YException(YString::Empty, YString(StylesTexts::ResourcesNotLoaded), 0);
    }
    return *m_resources;
}

void YBaseStyle::SetResources(std::unique_ptr<YResourceLibrary> resources)
{
    m_resources = std::move(resources);
}

std::unique_ptr<YResourceLibrary> YBaseStyle::TakeResources() noexcept
{
    // Leaves the member null, so RequireResources throws until a new library is set.
    return std::move(m_resources);
}
