/*
 * Provides what the placement rules share: an unowned list of controls, the link from each control
 * back to its layout, and the spacing and border defaults. Placing and measuring are neutral here
 * and are meant to be overridden. ComputeMinimal and ComputeCurrent both go through ComputeSize
 * with a different size computer, so a derived layout writes its measuring once.
 */
#include "controls/YLayout.h"

#include <algorithm>

#include "controls/YControl.h"
#include "controls/YLayoutLimits.h"
#include "core/CoreTexts.h"
#include "core/YException.h"
#include "styles/YStyle.h"
#include "xml/YXmlItem.h"

YLayout::YLayout(YControl* host)
{
    if (host != nullptr) {
        host->AddLayout(this);
    }
}

YLayout::~YLayout()
{
    // Remove erases the entry, so the front is read anew each time. During destruction the call
    // reaches this class's Remove, not a derived override.
    while (!m_controls.empty()) {
        Remove(m_controls.front());
    }
}

void YLayout::LoadFromXml(YXmlItem& element)
{
    if (element.HasAttribute("layoutspace")) {
        m_layoutSpace = YLayoutLimits::Length(element.GetCachedAttribute().ToInt64());
    }
    if (element.HasAttribute("deflayoutborderx")) {
        m_defaultBorderX = YLayoutLimits::Length(element.GetCachedAttribute().ToInt64());
    }
    if (element.HasAttribute("deflayoutbordery")) {
        m_defaultBorderY = YLayoutLimits::Length(element.GetCachedAttribute().ToInt64());
    }
}

void YLayout::LoadChildAttributes(YControl*, YXmlItem&) {}

void YLayout::Add(YControl* control)
{
    control->inLayout = true;
    // A negative default means none was set and the control keeps its own border; 0 is a real
    // default and overwrites it.
    if (m_defaultBorderX >= 0) {
        control->layoutBorderX = m_defaultBorderX;
    }
    if (m_defaultBorderY >= 0) {
        control->layoutBorderY = m_defaultBorderY;
    }
    control->holdingLayout = this;
    m_controls.push_back(control);
}

void YLayout::Remove(YControl* control)
{
    const auto found = std::find(m_controls.begin(), m_controls.end(), control);
    if (found == m_controls.end()) {
        throw YException(YString::Empty, YString(CoreTexts::IndexOutOfRange), 0);
    }
    m_controls.erase(found);
    control->inLayout = false;
    control->holdingLayout = nullptr;
}

void YLayout::AddControl(YControl* control)
{
    Add(control);
    // Cleared after every plain add, so data a previous layout packed into the word does not carry
    // over.
    control->layoutWord = 0;
}

void YLayout::RemoveControl(YControl* control)
{
    Remove(control);
}

YRect YLayout::Place(YControl*, const YRect& rectangle)
{
    // Takes nothing, so the next layout gets the whole rectangle.
    return rectangle;
}

void YLayout::ComputeSize(YControl*, YSizeAccumulators&, const SizeComputer&) {}

void YLayout::ComputeMinimal(YControl* host, YSizeAccumulators& sizes)
{
    ComputeSize(host, sizes, MinimalSizeComputer());
}

void YLayout::ComputeCurrent(YControl* host, YSizeAccumulators& sizes)
{
    ComputeSize(host, sizes, CurrentSizeComputer());
}

uint8_t YLayout::GetAdaptFlags()
{
    return 0;
}

void YLayout::SetDefaultBorders(int32_t borderX, int32_t borderY) noexcept
{
    m_defaultBorderX = borderX;
    m_defaultBorderY = borderY;
}

uint8_t YLayout::AdaptsOf(YControl* control)
{
    uint8_t directions = 0;
    control->GetAdaptDirections(directions);
    return directions;
}

int32_t YLayout::GetSpace() const
{
    if (m_controls.empty()) {
        return 0;
    }
    YStyle* style = m_controls.front()->GetStyle();
    const int32_t styleSpace =
        style != nullptr ? style->GetMetric(static_cast<int32_t>(YStyleMetric::DefLayoutSpace)) : 0;
    return styleSpace + m_layoutSpace;
}

int32_t YLayout::CurrentSizeComputer::GetWidth(const YControl& control) const
{
    // A plastic control counts with its minimal width, whatever its current one.
    const int32_t extent = control.plastic ? control.minimalWidth : control.GetEffectiveWidth();
    return extent + 2 * control.layoutBorderX;
}

int32_t YLayout::CurrentSizeComputer::GetHeight(const YControl& control) const
{
    const int32_t extent = control.plastic ? control.minimalHeight : control.GetEffectiveHeight();
    return extent + 2 * control.layoutBorderY;
}

int32_t YLayout::MinimalSizeComputer::GetWidth(const YControl& control) const
{
    int32_t extent = control.minimalWidth;
    // Without a ratio the control is not stretched, so its current width is also its least. With
    // minimal 40, current 100 and border 3, ratio 0 gives 106 and ratio 100 gives 46.
    if (control.layoutRatioX == 0 && !control.plastic) {
        extent = std::max(extent, control.GetEffectiveWidth());
    }
    return extent + 2 * control.layoutBorderX;
}

int32_t YLayout::MinimalSizeComputer::GetHeight(const YControl& control) const
{
    // A collapsed control needs no height at all, not even its borders.
    if (control.collapsed) {
        return 0;
    }
    int32_t extent = control.minimalHeight;
    if (control.layoutRatioY == 0 && !control.plastic) {
        extent = std::max(extent, control.height);
    }
    return extent + 2 * control.layoutBorderY;
}
