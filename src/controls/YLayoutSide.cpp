/*
 * Lines up visible controls in a column or a row, either as a strip along one side of the
 * rectangle, with the rest handed back, or over the whole rectangle. Placing sums the controls
 * along the line, then gives each its fixed length or its share of the free length; sizing turns
 * the same sums into a need. The summing also writes the height or width of plastic controls, so
 * it changes them and has to run before the placing. Rectangles have inclusive edges, hence the +
 * 1 and - 1 around the lengths.
 */
#include "controls/YLayoutSide.h"

#include <algorithm>

#include "controls/ControlsTexts.h"
#include "controls/YControl.h"
#include "controls/YLayoutLimits.h"
#include "core/YException.h"
#include "styles/YStyle.h"
#include "xml/YXmlItem.h"

void YLayoutSideBase::LoadChildAttributes(YControl* control, YXmlItem& element)
{
    if (element.HasAttribute("space")) {
        // Here the word is an extra gap after the control, added to the layout's space; a negative
        // one draws the next control closer. YLayoutGrid keeps spans in the same word. Without the
        // attribute the word stays as it was.
        control->layoutWord = YLayoutLimits::Length(element.GetCachedAttribute().ToInt64());
    }
}

YLayoutSideBase::Strip YLayoutSideBase::MeasureStripWidth(const SizeComputer& computer) const
{
    Strip strip;
    for (YControl* control : m_controls) {
        if (control->visible) {
            strip.extent = std::max(strip.extent, computer.GetWidth(*control));
            // Counted apart from the extent, so that a strip with no visible control can be told
            // from one whose controls have no width.
            ++strip.visible;
        }
    }
    return strip;
}

YLayoutSideBase::Strip YLayoutSideBase::MeasureStripHeight(const SizeComputer& computer) const
{
    Strip strip;
    for (YControl* control : m_controls) {
        if (control->visible) {
            strip.extent = std::max(strip.extent, computer.GetHeight(*control));
            ++strip.visible;
        }
    }
    return strip;
}

YLayoutSideBase::Sums YLayoutSideBase::SumColumn(int32_t columnWidth, const SizeComputer& computer,
                                                 int32_t space)
{
    Sums sums;
    for (YControl* control : m_controls) {
        if (!control->visible) {
            continue;
        }
        if (control->plastic) {
            // The 0 asks for the height that goes with a given width, so the borders on both sides
            // come off first: a column of 100 with a border of 5 asks for the height at 90.
            control->height = control->ComputePlasticExtent(0, columnWidth - 2 * control->layoutBorderX);
            (control->layoutRatioY != 0 ? sums.plasticWithRatio : sums.plasticWithoutRatio) +=
                control->height;
            // A plastic control with a ratio is in both plasticWithRatio and ratio; the callers
            // decide whether its own height counts besides its share.
            sums.ratio += control->layoutRatioY;
        } else if (control->layoutRatioY != 0 && !control->collapsed) {
            // A collapsed control that is not plastic takes no share; its height goes into the
            // fixed sum below.
            sums.ratio += control->layoutRatioY;
        } else {
            sums.fixed += computer.GetHeight(*control);
        }
        // The last visible control adds a space too, though nothing follows it. PlaceColumn and
        // RequiredColumnHeight take that one back.
        sums.fixed += space + control->layoutWord;
    }
    return sums;
}

YLayoutSideBase::Sums YLayoutSideBase::SumRow(int32_t rowHeight, const SizeComputer& computer, int32_t space)
{
    Sums sums;
    for (YControl* control : m_controls) {
        if (!control->visible) {
            continue;
        }
        if (control->plastic) {
            // The 1 asks the other way round, for the width that goes with a given height.
            control->width = control->ComputePlasticExtent(1, rowHeight - 2 * control->layoutBorderY);
            (control->layoutRatioX != 0 ? sums.plasticWithRatio : sums.plasticWithoutRatio) += control->width;
            sums.ratio += control->layoutRatioX;
        } else if (control->layoutRatioX != 0) {
            // A collapsed control keeps its share of a row: collapsing shortens it only in height.
            sums.ratio += control->layoutRatioX;
        } else {
            sums.fixed += computer.GetWidth(*control);
        }
        sums.fixed += space + control->layoutWord;
    }
    return sums;
}

void YLayoutSideBase::PlaceColumn(const YRect& area, int32_t fixedSum, int32_t ratioSum, int32_t space)
{
    // The added space makes up for the one SumColumn counted after the last control. Two fixed
    // controls of 20 and one ratio control with a space of 4 sum to 52; in a height of 100 that
    // leaves 100 - 52 + 4 = 52 free, and 20 + 4 + 20 + 4 + 52 fills the column.
    int32_t free = std::max(0, area.bottom - area.top + 1 - fixedSum + space);
    int32_t y = area.top;
    for (YControl* control : m_controls) {
        if (!control->visible) {
            continue;
        }
        int32_t extent = 0;
        // Without a positive ratio sum there is nothing to divide by, so ratio controls fall back
        // to their own height.
        if (control->layoutRatioY == 0 || control->collapsed || ratioSum <= 0) {
            extent = control->GetEffectiveHeight();
        } else {
            extent = Share(free, control->layoutRatioY, ratioSum);
            // Both the free length and the ratio sum shrink with each share, so the last ratio
            // control gets what is left and rounding loses no pixels. With 100 free and ratios 1
            // and 3, the first takes 25 of 100 and the second 75 of 75.
            free -= extent;
            ratioSum -= control->layoutRatioY;
        }
        control->PlaceInCell(YRect{area.left, y, area.right, y + extent - 1});
        y += extent + control->layoutWord + space;
    }
}

void YLayoutSideBase::PlaceRow(const YRect& area, int32_t fixedSum, int32_t ratioSum, int32_t space)
{
    int32_t free = std::max(0, area.right - area.left + 1 - fixedSum + space);
    int32_t x = area.left;
    for (YControl* control : m_controls) {
        if (!control->visible) {
            continue;
        }
        int32_t extent = 0;
        // Collapsed controls are not singled out here, in step with SumRow, which counts their
        // ratio.
        if (control->layoutRatioX == 0 || ratioSum <= 0) {
            extent = control->GetEffectiveWidth();
        } else {
            extent = Share(free, control->layoutRatioX, ratioSum);
            free -= extent;
            ratioSum -= control->layoutRatioX;
        }
        control->PlaceInCell(YRect{x, area.top, x + extent - 1, area.bottom});
        x += extent + control->layoutWord + space;
    }
}

// Finds the smallest height at which each ratio control still gets its own height as its share.
// With ratios 1 and 3 and heights 20 and 30, the controls ask for 4 * 20 / 1 = 80 and 4 * 30 / 3 =
// 40; the larger, 80, gives them 20 and 60. The base is expected to carry one space too many,
// which comes off at the end.
int32_t YLayoutSideBase::RequiredColumnHeight(int32_t base, int32_t ratioSum, const SizeComputer& computer,
                                              int32_t space) const
{
    int32_t largest = 0;
    if (ratioSum > 0) {
        for (YControl* control : m_controls) {
            // Plastic controls are left to the caller's base, and collapsed ones are in the fixed
            // sum already.
            if (control->visible && control->layoutRatioY > 0 && !control->plastic && !control->collapsed) {
                largest =
                    std::max(largest, Share(ratioSum, computer.GetHeight(*control), control->layoutRatioY));
            }
        }
    }
    return std::max(0, base + largest - space);
}

int32_t YLayoutSideBase::RequiredRowWidth(int32_t base, int32_t ratioSum, const SizeComputer& computer,
                                          int32_t space) const
{
    int32_t largest = 0;
    if (ratioSum > 0) {
        for (YControl* control : m_controls) {
            if (control->visible && control->layoutRatioX > 0 && !control->plastic) {
                largest =
                    std::max(largest, Share(ratioSum, computer.GetWidth(*control), control->layoutRatioX));
            }
        }
    }
    return std::max(0, base + largest - space);
}

YLayoutSide::YLayoutSide(YControl* host, int32_t side) : YLayoutSideBase(host), m_side(side) {}

// Place and ComputeSize call this after their test for an empty list, so a layout without controls
// accepts any side.
void YLayoutSide::CheckSide() const
{
    if (m_side < Left || m_side > Bottom) {
        throw YException(YString::Empty, YString(ControlsTexts::InvalidSideLayoutDirection), 0);
    }
}

// Hidden controls count in the size, so a plastic control with a hidden neighbour is not a lone
// one.
YControl* YLayoutSide::LonePlastic() const noexcept
{
    if (m_controls.size() == 1 && m_controls.front()->visible && m_controls.front()->plastic) {
        return m_controls.front();
    }
    return nullptr;
}

YRect YLayoutSide::Place(YControl*, const YRect& rectangle)
{
    if (m_controls.empty()) {
        return rectangle;
    }
    CheckSide();
    // A lone plastic control gets its minimal size from the full length of the side. This has to
    // be done before the strip is measured, as the strip's extent is taken from the control.
    if (YControl* lone = LonePlastic()) {
        if (IsVertical()) {
            lone->minimalWidth = lone->ComputePlasticExtent(1, rectangle.bottom - rectangle.top + 1);
        } else {
            lone->minimalHeight = lone->ComputePlasticExtent(0, rectangle.right - rectangle.left + 1);
        }
    }
    const CurrentSizeComputer computer;
    const int32_t space = GetSpace();
    YRect rest = rectangle;
    if (IsVertical()) {
        const Strip strip = MeasureStripWidth(computer);
        if (strip.visible == 0) {
            return rectangle;
        }
        const int32_t d = strip.extent;
        const Sums sums = SumColumn(d, computer, space);
        if (d > 0) {
            const bool left = m_side == Left;
            // With a rectangle from 0 to 199, a strip of 50 and a space of 4, the left column
            // covers 0 to 49 and the rest starts at 54; the right column covers 150 to 199 and the
            // rest ends at 145.
            const YRect column{left ? rest.left : rest.right - d + 1, rest.top,
                               left ? rest.left + d - 1 : rest.right, rest.bottom};
            // plasticWithRatio stays out of the fixed sum, because those controls are given a
            // share of the free length instead.
            PlaceColumn(column, sums.fixed + sums.plasticWithoutRatio, sums.ratio, space);
            (left ? rest.left : rest.right) += left ? d + space : -(d + space);
        }
    } else {
        const Strip strip = MeasureStripHeight(computer);
        if (strip.visible == 0) {
            return rectangle;
        }
        const int32_t d = strip.extent;
        const Sums sums = SumRow(d, computer, space);
        if (d > 0) {
            const bool top = m_side == Top;
            const YRect row{rest.left, top ? rest.top : rest.bottom - d + 1, rest.right,
                            top ? rest.top + d - 1 : rest.bottom};
            PlaceRow(row, sums.fixed + sums.plasticWithoutRatio, sums.ratio, space);
            (top ? rest.top : rest.bottom) += top ? d + space : -(d + space);
        }
    }
    return rest;
}

void YLayoutSide::ComputeSize(YControl*, YSizeAccumulators& sizes, const SizeComputer& computer)
{
    if (m_controls.empty()) {
        return;
    }
    CheckSide();
    const int32_t space = GetSpace();
    if (IsVertical()) {
        const Strip strip = MeasureStripWidth(computer);
        if (strip.visible == 0) {
            return;
        }
        const int32_t d = strip.extent;
        const Sums sums = SumColumn(d, computer, space);
        if (d <= 0) {
            return;
        }
        const int32_t need =
            RequiredColumnHeight(sums.fixed + sums.plasticWithoutRatio, sums.ratio, computer, space);
        sizes.usedWidth += space + d;
        // The spare is the part of the strip's space that the inner need does not use up, between
        // 0 and the whole space. With a strip of 50 and a space of 4, a need of 52 leaves a spare
        // of 2, a need of 30 the full 4, and a need of 100 none.
        const int32_t unabsorbed = space + d - sizes.innerWidthNeed;
        sizes.innerWidthNeed -= space + d;
        (m_side == Left ? sizes.spareLeft : sizes.spareRight) = std::max(0, std::min(unabsorbed, space));
        sizes.spareTop = 0;
        sizes.spareBottom = 0;
        sizes.innerWidthNeed = std::max(sizes.innerWidthNeed, 0);
        // The strip lies beside the inner content, so the heights are not added: the larger of the
        // two decides.
        sizes.innerHeightNeed = std::max(sizes.innerHeightNeed, need);
    } else {
        const Strip strip = MeasureStripHeight(computer);
        if (strip.visible == 0) {
            return;
        }
        const int32_t d = strip.extent;
        const Sums sums = SumRow(d, computer, space);
        if (d <= 0) {
            return;
        }
        const int32_t need =
            RequiredRowWidth(sums.fixed + sums.plasticWithoutRatio, sums.ratio, computer, space);
        sizes.usedHeight += space + d;
        sizes.innerHeightNeed -= space + d;
        sizes.spareLeft = 0;
        sizes.spareRight = 0;
        (m_side == Top ? sizes.spareTop : sizes.spareBottom) =
            std::max(0, std::min(-sizes.innerHeightNeed, space));
        // Cut at 0 only now, since the spare above is read from the negative remainder.
        sizes.innerHeightNeed = std::max(sizes.innerHeightNeed, 0);
        sizes.innerWidthNeed = std::max(sizes.innerWidthNeed, need);
    }
}

// Sets a lone plastic control's minimal size from the host's minimal client size, scaled when the
// host has a style, before the strip is measured with minimal sizes. The host must not be null in
// that case; the value written stays in the control afterwards.
void YLayoutSide::ComputeMinimal(YControl* host, YSizeAccumulators& sizes)
{
    if (YControl* lone = LonePlastic()) {
        YStyle* style = host->GetStyle();
        if (IsVertical()) {
            const int32_t given =
                style != nullptr ? style->ScaleY(host->minimalClientHeight) : host->minimalClientHeight;
            lone->minimalWidth = lone->ComputePlasticExtent(1, given);
        } else {
            const int32_t given =
                style != nullptr ? style->ScaleX(host->minimalClientWidth) : host->minimalClientWidth;
            lone->minimalHeight = lone->ComputePlasticExtent(0, given);
        }
    }
    ComputeSize(host, sizes, MinimalSizeComputer());
}

// Bit 1 stands for the width and bit 2 for the height. A strip reports only the direction it runs
// in, so the first visible control with a positive ratio and the matching bit settles the answer.
uint8_t YLayoutSide::GetAdaptFlags()
{
    for (YControl* control : m_controls) {
        if (!control->visible) {
            continue;
        }
        if (IsVertical() ? control->layoutRatioY > 0 && (AdaptsOf(control) & 2) != 0
                         : control->layoutRatioX > 0 && (AdaptsOf(control) & 1) != 0) {
            return IsVertical() ? 2 : 1;
        }
    }
    return 0;
}

YLayoutClient::YLayoutClient(YControl* host, int32_t orientation)
    : YLayoutSideBase(host), m_orientation(orientation)
{
}

YRect YLayoutClient::Place(YControl*, const YRect& rectangle)
{
    if (m_controls.empty()) {
        return rectangle;
    }
    const CurrentSizeComputer computer;
    const int32_t space = GetSpace();
    if (m_orientation != 0) {
        // The full width of the rectangle is used, not the widest control, so plastic heights are
        // worked out anew for the width they are placed in.
        const Sums sums = SumColumn(rectangle.right - rectangle.left + 1, computer, space);
        if (MeasureStripWidth(computer).visible > 0) {
            PlaceColumn(rectangle, sums.fixed + sums.plasticWithoutRatio, sums.ratio, space);
        }
    } else {
        const Sums sums = SumRow(rectangle.bottom - rectangle.top + 1, computer, space);
        if (MeasureStripHeight(computer).visible > 0) {
            PlaceRow(rectangle, sums.fixed + sums.plasticWithoutRatio, sums.ratio, space);
        }
    }
    // Nothing is left for others once the layout holds a control, even if all its controls are
    // hidden; only an empty list hands the rectangle on.
    return YRect{0, 0, -1, -1};
}

void YLayoutClient::ComputeSize(YControl*, YSizeAccumulators& sizes, const SizeComputer& computer)
{
    if (m_controls.empty()) {
        return;
    }
    const int32_t space = GetSpace();
    if (m_orientation != 0) {
        const Strip strip = MeasureStripWidth(computer);
        if (strip.visible > 0) {
            const Sums sums = SumColumn(strip.extent, computer, space);
            // Plastic controls with a ratio add their own height here, since RequiredColumnHeight
            // passes over them when it works out the shares.
            const int32_t need = RequiredColumnHeight(
                sums.fixed + sums.plasticWithRatio + sums.plasticWithoutRatio, sums.ratio, computer, space);
            sizes.usedWidth += space + strip.extent;
            sizes.innerWidthNeed = std::max(0, sizes.innerWidthNeed - space - strip.extent);
            sizes.innerHeightNeed = std::max(sizes.innerHeightNeed, need);
        }
    } else {
        const Strip strip = MeasureStripHeight(computer);
        if (strip.visible > 0) {
            const Sums sums = SumRow(strip.extent, computer, space);
            const int32_t need = RequiredRowWidth(
                sums.fixed + sums.plasticWithRatio + sums.plasticWithoutRatio, sums.ratio, computer, space);
            sizes.usedHeight += space + strip.extent;
            sizes.innerHeightNeed = std::max(0, sizes.innerHeightNeed - space - strip.extent);
            sizes.innerWidthNeed = std::max(sizes.innerWidthNeed, need);
        }
    }
    // The spares are cleared even when no control is visible, but not for an empty list, which
    // returned above.
    sizes.spareLeft = 0;
    sizes.spareTop = 0;
    sizes.spareRight = 0;
    sizes.spareBottom = 0;
}

// Both directions are tested whatever the orientation, and bits from different controls add up:
// one that adapts in width and another in height give 3.
uint8_t YLayoutClient::GetAdaptFlags()
{
    uint8_t flags = 0;
    for (YControl* control : m_controls) {
        if (!control->visible) {
            continue;
        }
        const uint8_t adapts = AdaptsOf(control);
        if (control->layoutRatioX > 0 && (adapts & 1) != 0) {
            flags |= 1;
        }
        if (control->layoutRatioY > 0 && (adapts & 2) != 0) {
            flags |= 2;
        }
    }
    return flags;
}
