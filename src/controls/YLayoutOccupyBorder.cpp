/*
 * Shrinks a rectangle by four borders, set in the constructor or read from XML, and adds the same
 * borders and the layout's space to the size sums; controls are refused.
 */
#include "controls/YLayoutOccupyBorder.h"

#include <algorithm>

#include "controls/ControlsTexts.h"
#include "controls/YLayoutLimits.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "xml/YXmlItem.h"

YLayoutOccupyBorder::YLayoutOccupyBorder(YControl* host, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom)
    : YLayout(host), m_left(left), m_top(top), m_right(right), m_bottom(bottom)
{
}

void YLayoutOccupyBorder::LoadFromXml(YXmlItem& element)
{
    YLayout::LoadFromXml(element);
    const struct
    {
        const char* name;
        int32_t& border;
    } borders[] = {{"x1", m_left}, {"y1", m_top}, {"x2", m_right}, {"y2", m_bottom}};
    for (const auto& border : borders) {
        if (element.HasAttribute(border.name)) {
            // GetCachedAttribute takes no name, so it has to follow the HasAttribute call that
            // found the attribute. The value is held between -32767 and 32767, so a negative
            // border passes and widens the rectangle on that side.
            border.border = YLayoutLimits::Length(element.GetCachedAttribute().ToInt64());
        }
    }
}

void YLayoutOccupyBorder::AddControl(YControl*)
{
    YFormatter message(YTranslate(YString(IoTexts::ServiceNotImplemented), YString::Empty));
    message << YString(ControlsTexts::AddControlToOccupySpace);
    throw YException(YString::Empty, message.ToString(), 1);
}

YRect YLayoutOccupyBorder::Place(YControl*, const YRect& rectangle)
{
    const YRect inside{rectangle.left + m_left, rectangle.top + m_top, rectangle.right - m_right,
                       rectangle.bottom - m_bottom};
    // Edges are inclusive: 0 to 99 with borders of 10 leaves 10 to 89, which is 80 pixels. One
    // direction used up empties the whole rectangle; 0 to -1 stands for a length of 0.
    if (inside.right < inside.left || inside.bottom < inside.top) {
        return YRect{0, 0, -1, -1};
    }
    return inside;
}

void YLayoutOccupyBorder::ComputeSize(YControl*, YSizeAccumulators& sizes, const SizeComputer&)
{
    const int32_t space = GetSpace();
    // The width need is raised before the borders are taken off, the height need after.
    sizes.usedHeight += space + m_top + m_bottom;
    // A need of 100 with borders of 10 and 10 and a space of 4 leaves 76; a need smaller than the
    // 24 ends at 0.
    sizes.innerHeightNeed = std::max(0, sizes.innerHeightNeed - space - m_top - m_bottom);
    sizes.innerWidthNeed = std::max(sizes.innerWidthNeed, m_left + m_right);
    sizes.usedWidth += m_left + m_right + space;
    sizes.innerWidthNeed = std::max(0, sizes.innerWidthNeed - m_left - m_right - space);
    sizes.innerHeightNeed = std::max(sizes.innerHeightNeed, m_top + m_bottom);
    sizes.spareLeft = 0;
    sizes.spareTop = 0;
    sizes.spareRight = 0;
    sizes.spareBottom = 0;
}
