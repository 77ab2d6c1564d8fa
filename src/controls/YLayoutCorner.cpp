/*
 * Lays a frame of four corner controls and four side strips around a rectangle and hands on the
 * middle. Corner controls stand both in the base list and in their corner slot, while a strip's
 * controls are listed by that strip alone. Placing and measuring both start from MeasureFrame and
 * FrameSpace, so the room asked for and the room taken follow the same figures.
 */
#include "controls/YLayoutCorner.h"

#include <algorithm>

#include "controls/ControlsTexts.h"
#include "controls/YControl.h"
#include "core/YException.h"
#include "styles/YStyle.h"
#include "xml/YXmlItem.h"

namespace {

// The room a side of the frame takes from the middle: its extent and the space after it, nothing
// when the side is empty. Placing and measuring both count it so.
int32_t SideRoom(int32_t extent, int32_t space) noexcept
{
    return extent > 0 ? extent + space : 0;
}

} // namespace

YLayoutCorner::YLayoutCorner(YControl* host)
    : YLayout(host), m_left(std::make_unique<YLayoutVertical>(nullptr)),
      m_right(std::make_unique<YLayoutVertical>(nullptr)),
      m_top(std::make_unique<YLayoutHorizontal>(nullptr)),
      m_bottom(std::make_unique<YLayoutHorizontal>(nullptr))
{
}

// The strips go first and take their controls with them; the base then removes the corners.
YLayoutCorner::~YLayoutCorner() = default;

// Tries the corner names first, then the strips, ignoring case. A control sent to a strip belongs
// to that strip and never enters this layout's own list.
void YLayoutCorner::LoadChildAttributes(YControl* control, YXmlItem& element)
{
    const YString target = element.GetRequiredAttribute("target");
    static const char* const cornerNames[] = {"corner0", "corner1", "corner2", "corner3"};
    for (int32_t corner = TopLeft; corner <= BottomRight; ++corner) {
        if (YString::CompareNoCase(target, YString(cornerNames[corner])) == 0) {
            SetCorner(static_cast<Corner>(corner), control);
            return;
        }
    }
    const struct
    {
        const char* name;
        YLayout* strip;
    } strips[] = {
        {"left", m_left.get()}, {"top", m_top.get()}, {"right", m_right.get()}, {"bottom", m_bottom.get()}};
    for (const auto& strip : strips) {
        if (YString::CompareNoCase(target, YString(strip.name)) == 0) {
            strip.strip->AddControl(control);
            // Read after the control is added, because the base AddControl zeroes layoutWord and
            // would wipe attributes a strip keeps there.
            strip.strip->LoadChildAttributes(control, element);
            return;
        }
    }
    throw YException(YString::Empty, YString(ControlsTexts::InvalidCornerTarget), 0);
}

void YLayoutCorner::AddControl(YControl*) {}

void YLayoutCorner::Remove(YControl* control)
{
    // Goes first because it throws for a control not listed here, a strip's control included,
    // before a corner slot is touched.
    YLayout::Remove(control);
    for (YControl*& corner : m_corners) {
        if (corner == control) {
            corner = nullptr;
        }
    }
}

void YLayoutCorner::SetCorner(Corner corner, YControl* control)
{
    if (m_corners[corner] != nullptr) {
        // Remove also empties the slot, so the old control keeps no link to this layout when the
        // new one moves in.
        Remove(m_corners[corner]);
    }
    Add(control);
    control->layoutPlacement = 0;
    m_corners[corner] = control;
}

// The frame stretches in a direction when one of its strips does; corner controls have no say.
uint8_t YLayoutCorner::GetAdaptFlags()
{
    return m_left->GetAdaptFlags() | m_top->GetAdaptFlags() | m_right->GetAdaptFlags() |
           m_bottom->GetAdaptFlags();
}

// Starts from zeroed accumulators, so what comes back is the strip's own share and not the host's
// running totals.
YSizeAccumulators YLayoutCorner::MeasureStrip(YLayout& strip, YControl* host)
{
    YSizeAccumulators sizes;
    strip.ComputeMinimal(host, sizes);
    return sizes;
}

YLayoutCorner::Frame YLayoutCorner::MeasureFrame(YControl* host)
{
    const YSizeAccumulators left = MeasureStrip(*m_left, host);
    const YSizeAccumulators right = MeasureStrip(*m_right, host);
    const YSizeAccumulators top = MeasureStrip(*m_top, host);
    const YSizeAccumulators bottom = MeasureStrip(*m_bottom, host);
    Frame frame;
    // A side strip gives its thickness as used width and its length as inner height need. The top
    // and bottom strips are read the other way round.
    frame.left = left.usedWidth;
    frame.right = right.usedWidth;
    frame.top = top.usedHeight;
    frame.bottom = bottom.usedHeight;
    frame.middleHeight = std::max(left.innerHeightNeed, right.innerHeightNeed);
    frame.middleWidth = std::max(top.innerWidthNeed, bottom.innerWidthNeed);
    const auto minimalWidth = [this](Corner corner) {
        return Has(corner) ? m_corners[corner]->minimalWidth : 0;
    };
    const auto minimalHeight = [this](Corner corner) {
        return Has(corner) ? m_corners[corner]->minimalHeight : 0;
    };
    // A column is as wide as the widest of its strip and its two corners: a strip of 30 with
    // corners of 50 and 20 gives 50. Rows follow the same rule with heights.
    frame.left = std::max({frame.left, minimalWidth(TopLeft), minimalWidth(BottomLeft)});
    frame.right = std::max({frame.right, minimalWidth(TopRight), minimalWidth(BottomRight)});
    frame.top = std::max({frame.top, minimalHeight(TopLeft), minimalHeight(TopRight)});
    frame.bottom = std::max({frame.bottom, minimalHeight(BottomLeft), minimalHeight(BottomRight)});
    return frame;
}

// Takes the style from the host rather than through GetSpace, which answers 0 while no corner
// control is listed, even if the strips are filled.
int32_t YLayoutCorner::FrameSpace(YControl* host) const
{
    YStyle* style = host != nullptr ? host->GetStyle() : nullptr;
    const int32_t styleSpace =
        style != nullptr ? style->GetMetric(static_cast<int32_t>(YStyleMetric::DefLayoutSpace)) : 0;
    return styleSpace + m_layoutSpace;
}

YRect YLayoutCorner::Place(YControl* host, const YRect& rectangle)
{
    const int32_t space = FrameSpace(host);
    const Frame frame = MeasureFrame(host);
    const int32_t l = rectangle.left;
    const int32_t t = rectangle.top;
    const int32_t r = rectangle.right;
    const int32_t b = rectangle.bottom;
    // Edges are inclusive, hence the ones: with l = 0 and a left column of 50 the cell runs from 0
    // to 49, and with r = 199 and a right column of 40 from 160 to 199. The order must match the
    // Corner values, which index this array.
    const YRect cells[] = {
        {l, t, l + frame.left - 1, t + frame.top - 1},
        {r - frame.right + 1, t, r, t + frame.top - 1},
        {l, b - frame.bottom + 1, l + frame.left - 1, b},
        {r - frame.right + 1, b - frame.bottom + 1, r, b},
    };
    for (int32_t corner = TopLeft; corner <= BottomRight; ++corner) {
        if (YControl* control = m_corners[corner]) {
            control->PlaceInCell(cells[corner]);
        }
    }
    // A strip keeps the space from a corner only where that corner has a control.
    const auto gap = [&](Corner corner) { return Has(corner) ? space : 0; };
    // With t = 0, a top row of 20 and a space of 4, the left strip starts at 24 below a top left
    // control and at 20 when that corner is empty.
    m_left->Place(
        host, YRect{l, t + frame.top + gap(TopLeft), l + frame.left - 1, b - frame.bottom - gap(BottomLeft)});
    m_top->Place(host,
                 YRect{l + frame.left + gap(TopLeft), t, r - frame.right - gap(TopRight), t + frame.top - 1});
    m_right->Place(host, YRect{r - frame.right + 1, t + frame.top + gap(TopRight), r,
                               b - frame.bottom - gap(BottomRight)});
    m_bottom->Place(host, YRect{l + frame.left + gap(BottomLeft), b - frame.bottom + 1,
                                r - frame.right - gap(BottomRight), b});
    // A left column of 50 and a space of 4 move the left edge in by 54; a side of zero extent
    // leaves its edge where it was.
    return YRect{l + SideRoom(frame.left, space), t + SideRoom(frame.top, space),
                 r - SideRoom(frame.right, space), b - SideRoom(frame.bottom, space)};
}

// The size computer is not used: the frame is measured at its minimal extents in the minimal and
// the current pass alike, just as Place does.
void YLayoutCorner::ComputeSize(YControl* host, YSizeAccumulators& sizes, const SizeComputer&)
{
    const Frame frame = MeasureFrame(host);
    const int32_t space = FrameSpace(host);
    const int32_t extraWidth = SideRoom(frame.left, space) + SideRoom(frame.right, space);
    const int32_t extraHeight = SideRoom(frame.top, space) + SideRoom(frame.bottom, space);
    sizes.usedWidth += extraWidth;
    sizes.usedHeight += extraHeight;
    // The frame's own extent counts towards the width already needed inside. A need of 200 with 90
    // taken by the sides leaves 110, and a middle width of 150 asked for by the top strip then
    // raises it to 150.
    sizes.innerWidthNeed = std::max(0, sizes.innerWidthNeed - extraWidth);
    sizes.innerHeightNeed = std::max(0, sizes.innerHeightNeed - extraHeight);
    sizes.innerWidthNeed = std::max(sizes.innerWidthNeed, frame.middleWidth);
    sizes.innerHeightNeed = std::max(sizes.innerHeightNeed, frame.middleHeight);
    sizes.spareLeft = 0;
    sizes.spareTop = 0;
    sizes.spareRight = 0;
    sizes.spareBottom = 0;
}
