// A placement rule attached to a control (its host): it places some of the host's children in part
// of the host's inner area and hands the rest on, and adds their needs to the host's size
// accumulators. The concrete layouts derive from it; the operations stand in slot order.
#pragma once

#include <cstdint>
#include <vector>

#include "core/YObject.h"
#include "windowing/YGeometry.h"

class YControl;
class YXmlItem;

// The eight accumulators of a size pass, in the order the layouts receive them.
struct YSizeAccumulators
{
    int32_t usedWidth = 0;
    int32_t usedHeight = 0;
    int32_t innerWidthNeed = 0;
    int32_t innerHeightNeed = 0;
    int32_t spareLeft = 0;
    int32_t spareTop = 0;
    int32_t spareRight = 0;
    int32_t spareBottom = 0;
};

class YLayout : public YObject
{
public:
    // How large each control is, twice its layout border included.
    class SizeComputer
    {
    public:
        virtual ~SizeComputer() = default;
        virtual int32_t GetWidth(const YControl& control) const = 0;
        virtual int32_t GetHeight(const YControl& control) const = 0;
    };
    class CurrentSizeComputer;
    class MinimalSizeComputer;

    // Appended to the host's layouts when there is a host; the host owns it.
    explicit YLayout(YControl* host);
    // Removes every listed control first, so none keeps a link to the layout.
    ~YLayout() override;

    virtual void LoadFromXml(YXmlItem& element);
    virtual void LoadChildAttributes(YControl* control, YXmlItem& element);
    virtual void Add(YControl* control);
    // Throws "Index out of range." for a control the layout does not list.
    virtual void Remove(YControl* control);
    virtual void AddControl(YControl* control);
    virtual void RemoveControl(YControl* control);
    // Places the controls in the rectangle and answers what is left.
    virtual YRect Place(YControl* host, const YRect& rectangle);
    virtual void ComputeSize(YControl* host, YSizeAccumulators& sizes, const SizeComputer& computer);
    virtual void ComputeMinimal(YControl* host, YSizeAccumulators& sizes);
    virtual void ComputeCurrent(YControl* host, YSizeAccumulators& sizes);
    // Bit 0: stretches horizontally with its host; bit 1: vertically.
    virtual uint8_t GetAdaptFlags();

    void SetDefaultBorders(int32_t x, int32_t y) noexcept;
    void SetLayoutSpace(int32_t space) noexcept { m_layoutSpace = space; }
    // The style's "deflayoutspace" (of the first control's window) plus the layout's own space; 0
    // while the layout is empty.
    int32_t GetSpace() const;
    const std::vector<YControl*>& GetControls() const noexcept { return m_controls; }

protected:
    // Shares are computed in 64 bits: extents times ratios overflow 32.
    static int32_t Share(int32_t free, int32_t ratio, int32_t ratioSum) noexcept
    {
        return static_cast<int32_t>(static_cast<int64_t>(free) * ratio / ratioSum);
    }
    static uint8_t AdaptsOf(YControl* control);

    std::vector<YControl*> m_controls; // not owned
    int32_t m_layoutSpace = 0;
    int32_t m_defaultBorderX = -1;
    int32_t m_defaultBorderY = -1;
};

class YLayout::CurrentSizeComputer : public YLayout::SizeComputer
{
public:
    int32_t GetWidth(const YControl& control) const override;
    int32_t GetHeight(const YControl& control) const override;
};

class YLayout::MinimalSizeComputer : public YLayout::SizeComputer
{
public:
    int32_t GetWidth(const YControl& control) const override;
    int32_t GetHeight(const YControl& control) const override;
};
