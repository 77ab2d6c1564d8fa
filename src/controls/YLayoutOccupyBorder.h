// Keeps fixed borders free on the four sides and places nothing.
#pragma once

#include "controls/YLayout.h"

class YLayoutOccupyBorder : public YLayout
{
public:
    explicit YLayoutOccupyBorder(YControl* host, int32_t left = 0, int32_t top = 0, int32_t right = 0,
                                 int32_t bottom = 0);

    // "x1", "y1", "x2", "y2": the left, top, right and bottom borders; absent ones stay.
    void LoadFromXml(YXmlItem& element) override;
    // Throws: the layout holds no controls.
    void AddControl(YControl* control) override;
    // The rectangle inside the borders; empty when the borders leave nothing.
    YRect Place(YControl* host, const YRect& rectangle) override;
    void ComputeSize(YControl* host, YSizeAccumulators& sizes, const SizeComputer& computer) override;

    int32_t GetLeft() const noexcept { return m_left; }
    int32_t GetTop() const noexcept { return m_top; }
    int32_t GetRight() const noexcept { return m_right; }
    int32_t GetBottom() const noexcept { return m_bottom; }

private:
    int32_t m_left;
    int32_t m_top;
    int32_t m_right;
    int32_t m_bottom;
};
