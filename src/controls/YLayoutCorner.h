// A frame around the rectangle: a control in each corner and a strip of controls along each side;
// the middle is handed on. Controls reach it through their child attribute "target".
#pragma once

#include <array>
#include <memory>

#include "controls/YLayoutSide.h"

class YLayoutCorner : public YLayout
{
public:
    enum Corner : int32_t
    {
        TopLeft = 0,
        TopRight = 1,
        BottomLeft = 2,
        BottomRight = 3
    };

    explicit YLayoutCorner(YControl* host);
    ~YLayoutCorner() override;

    // "target" names a corner ("corner0" to "corner3") or a strip ("left", "top", "right",
    // "bottom"). Throws the XML layer's error when it is missing and "Invalid target for corner
    // layout." for any other name.
    void LoadChildAttributes(YControl* control, YXmlItem& element) override;
    // Controls come in only through their target.
    void AddControl(YControl* control) override;
    // A corner control that leaves the layout leaves its corner too.
    void Remove(YControl* control) override;
    YRect Place(YControl* host, const YRect& rectangle) override;
    void ComputeSize(YControl* host, YSizeAccumulators& sizes, const SizeComputer& computer) override;
    uint8_t GetAdaptFlags() override;

    // The control already in the corner leaves the layout; the new one is centred in its cell.
    void SetCorner(Corner corner, YControl* control);
    YControl* GetCorner(Corner corner) const noexcept { return m_corners[corner]; }
    YLayoutVertical& GetLeftStrip() noexcept { return *m_left; }
    YLayoutHorizontal& GetTopStrip() noexcept { return *m_top; }
    YLayoutVertical& GetRightStrip() noexcept { return *m_right; }
    YLayoutHorizontal& GetBottomStrip() noexcept { return *m_bottom; }

private:
    // The frame at its minimal extents: column widths, row heights and what the middle needs.
    struct Frame
    {
        int32_t left = 0;
        int32_t right = 0;
        int32_t top = 0;
        int32_t bottom = 0;
        int32_t middleWidth = 0;
        int32_t middleHeight = 0;
    };

    Frame MeasureFrame(YControl* host);
    static YSizeAccumulators MeasureStrip(YLayout& strip, YControl* host);
    // The window's "deflayoutspace" plus the layout's own space, for placing and measuring alike.
    int32_t FrameSpace(YControl* host) const;
    bool Has(Corner corner) const noexcept { return m_corners[corner] != nullptr; }

    // Built without a host: they are not in the host's layout list.
    std::unique_ptr<YLayoutVertical> m_left;
    std::unique_ptr<YLayoutVertical> m_right;
    std::unique_ptr<YLayoutHorizontal> m_top;
    std::unique_ptr<YLayoutHorizontal> m_bottom;
    std::array<YControl*, 4> m_corners{};
};
