// A drawer that answers the style questions of the drawer interface for one control: icons, fonts,
// colours and metrics come from the style with the control's draw state. Drawing is the base
// drawer's.
#pragma once

#include <cstdint>

#include "controls/YControl.h"
#include "styles/YStyle.h"

// Routes the queries a drawing control makes to the style, passing along the control and the
// draw-state byte held here where the style asks for them. The byte is filled from the control at
// construction and afterwards changes only through SetDrawState, so a drawer kept across a state
// change answers for the old state. Without a style the lookups fall back to T. Neither pointer is
// deleted here, so control and style must outlive the drawer.
template <class T> class YDrawerUsingStyle : public T
{
public:
    YDrawerUsingStyle(YControl* control, YStyle* style) : m_control(control), m_style(style)
    {
        // Without a control the state stays 0, which GetStateMetric takes as disabled.
        if (control != nullptr) {
            control->GetDrawState(m_drawState);
            if (control->stateAlpha && style != nullptr) {
                T::SetTextShadowAlpha(style->GetTextShadowAlpha(control));
            }
        }
    }

    YBitmap* GetStdIcon(YStdIcon index) override
    {
        return m_style != nullptr ? m_style->GetStdIcon(index, m_control, m_drawState) : T::GetStdIcon(index);
    }
    YBitmap* GetStdBitmap(YStdBitmap index) override
    {
        return m_style != nullptr ? m_style->GetStdBitmap(index, m_control, m_drawState)
                                  : T::GetStdBitmap(index);
    }
    // -1 asks for the control's own font.
    YFont* GetFont(YStdFont index) override
    {
        // Resolved before the style is asked, so the style sees a real index; with no control, -1
        // becomes font 0.
        if (static_cast<int32_t>(index) == -1) {
            index = static_cast<YStdFont>(m_control != nullptr ? m_control->font : 0);
        }
        return m_style != nullptr ? m_style->GetFont(index, m_control, m_drawState) : T::GetFont(index);
    }
    YColor GetStdColor(YStdColor index) override
    {
        if (m_style == nullptr) {
            return T::GetStdColor(index);
        }
        YColor color;
        return m_style->GetColor(color, index, m_control, m_drawState);
    }
    int32_t GetMetric(int32_t index) override
    {
        return m_style != nullptr ? m_style->GetMetric(index) : T::GetMetric(index);
    }
    // The enabled or the disabled alpha.
    int32_t GetStateMetric() override
    {
        // State 5 (enabled and hovered) has bit 0 set and gives AlphaEnabled, state 4 gives
        // AlphaDisabled.
        return GetMetric(static_cast<int32_t>((m_drawState & 1) != 0 ? YStyleMetric::AlphaEnabled
                                                                     : YStyleMetric::AlphaDisabled));
    }
    int32_t ScaleX(int32_t length) override { return m_style != nullptr ? m_style->ScaleX(length) : length; }
    int32_t ScaleY(int32_t length) override { return m_style != nullptr ? m_style->ScaleY(length) : length; }
    uint8_t GetDrawState() override { return m_drawState; }
    void SetDrawState(uint8_t state) override { m_drawState = state; }

    YControl* GetControl() const noexcept { return m_control; }
    YStyle* GetStyle() const noexcept { return m_style; }

private:
    YControl* m_control;
    uint8_t m_drawState = 0;
    YStyle* m_style;
};
