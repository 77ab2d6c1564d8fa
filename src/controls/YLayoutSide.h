// Side layouts dock a strip of controls against one side of what is left and hand the rest on;
// client layouts fill all of it with one row or one column. Both stack their visible controls,
// give fixed controls their own extent and share the free extent by layout ratio. The control's
// layout word is the extra space after it (child attribute "space").
#pragma once

#include "controls/YLayout.h"

class YLayoutSideBase : public YLayout
{
public:
    using YLayout::YLayout;

    void LoadChildAttributes(YControl* control, YXmlItem& element) override;

    struct Strip
    {
        int32_t extent = 0; // the largest extent across, borders included
        int32_t visible = 0;
    };
    struct Sums
    {
        int32_t ratio = 0;
        int32_t fixed = 0;
        int32_t plasticWithRatio = 0;
        int32_t plasticWithoutRatio = 0;
    };

    Strip MeasureStripWidth(const SizeComputer& computer) const;
    Strip MeasureStripHeight(const SizeComputer& computer) const;
    // Plastic controls take the extent that the strip's thickness gives them. The fixed sum carries
    // one space too many.
    Sums SumColumn(int32_t columnWidth, const SizeComputer& computer, int32_t space);
    Sums SumRow(int32_t rowHeight, const SizeComputer& computer, int32_t space);
    void PlaceColumn(const YRect& area, int32_t fixedSum, int32_t ratioSum, int32_t space);
    void PlaceRow(const YRect& area, int32_t fixedSum, int32_t ratioSum, int32_t space);
    // The length at which every ratio control gets at least its own extent.
    int32_t RequiredColumnHeight(int32_t base, int32_t ratioSum, const SizeComputer& computer,
                                 int32_t space) const;
    int32_t RequiredRowWidth(int32_t base, int32_t ratioSum, const SizeComputer& computer,
                             int32_t space) const;
};

class YLayoutSide : public YLayoutSideBase
{
public:
    enum Side : int32_t
    {
        Left = 0,
        Top = 1,
        Right = 2,
        Bottom = 3
    };

    YLayoutSide(YControl* host, int32_t side);

    // The rectangle beside the strip. Throws "Invalid side-layout direction." for a side outside
    // 0..3 once the layout has controls.
    YRect Place(YControl* host, const YRect& rectangle) override;
    void ComputeSize(YControl* host, YSizeAccumulators& sizes, const SizeComputer& computer) override;
    // A lone plastic control first takes its extent from the host's minimal client size.
    void ComputeMinimal(YControl* host, YSizeAccumulators& sizes) override;
    uint8_t GetAdaptFlags() override;

    int32_t GetSide() const noexcept { return m_side; }

private:
    void CheckSide() const;
    bool IsVertical() const noexcept { return m_side == Left || m_side == Right; }
    // The only control when it is visible and plastic.
    YControl* LonePlastic() const noexcept;

    int32_t m_side;
};

class YLayoutLeft : public YLayoutSide
{
public:
    explicit YLayoutLeft(YControl* host) : YLayoutSide(host, Left) {}
};

class YLayoutTop : public YLayoutSide
{
public:
    explicit YLayoutTop(YControl* host) : YLayoutSide(host, Top) {}
};

class YLayoutRight : public YLayoutSide
{
public:
    explicit YLayoutRight(YControl* host) : YLayoutSide(host, Right) {}
};

class YLayoutBottom : public YLayoutSide
{
public:
    explicit YLayoutBottom(YControl* host) : YLayoutSide(host, Bottom) {}
};

class YLayoutClient : public YLayoutSideBase
{
public:
    // Orientation 0: one row, left to right; any other: one column, top to bottom.
    YLayoutClient(YControl* host, int32_t orientation);

    // Nothing remains: answers an empty rectangle once the layout has controls.
    YRect Place(YControl* host, const YRect& rectangle) override;
    void ComputeSize(YControl* host, YSizeAccumulators& sizes, const SizeComputer& computer) override;
    uint8_t GetAdaptFlags() override;

private:
    int32_t m_orientation;
};

class YLayoutHorizontal : public YLayoutClient
{
public:
    explicit YLayoutHorizontal(YControl* host) : YLayoutClient(host, 0) {}
};

class YLayoutVertical : public YLayoutClient
{
public:
    explicit YLayoutVertical(YControl* host) : YLayoutClient(host, 1) {}
};
