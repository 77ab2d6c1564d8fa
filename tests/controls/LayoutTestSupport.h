// Layout tests: a host with fixed, plastic and adapting children on the offscreen display with the
// test style, whose metric gives the layouts' space.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/YControl.h"
#include "support/WindowSystemTestSupport.h"

namespace layouttest {

// Keeps an area: a width of w needs a height of area / w, and the other way round.
class PlasticControl : public YControl
{
public:
    PlasticControl(YControl* parent, int32_t area) : YControl(parent, "plastic"), m_area(area)
    {
        plastic = true;
    }
    int32_t ComputePlasticSize(int32_t, int32_t extent) override { return extent > 0 ? m_area / extent : 0; }

private:
    int32_t m_area;
};

class AdaptingControl : public YControl
{
public:
    AdaptingControl(YControl* parent, uint8_t directions)
        : YControl(parent, "adapting"), m_directions(directions)
    {
    }
    void GetAdaptDirections(uint8_t& directions) override { directions = m_directions; }

private:
    uint8_t m_directions;
};

class LayoutTest : public guitest::WindowSystemTest
{
protected:
    // A child of the host with a fixed size and no ratio, centred in its cell.
    YControl* Fixed(int32_t width, int32_t height)
    {
        YControl* control = Own(std::make_unique<YControl>(&host, YString::Empty));
        control->width = width;
        control->height = height;
        control->layoutRatioX = 0;
        control->layoutRatioY = 0;
        control->layoutPlacement = 0;
        return control;
    }
    YControl* Own(std::unique_ptr<YControl> control)
    {
        children.push_back(std::move(control));
        return children.back().get();
    }
    static YRect Cell(const YControl* control)
    {
        return YRect{control->x, control->y, control->x + control->width - 1,
                     control->y + control->height - 1};
    }

    YControl host{nullptr, "host"};
    std::vector<std::unique_ptr<YControl>> children;
};

inline void ExpectRect(const YRect& actual, const YRect& expected, const char* name)
{
    EXPECT_EQ(actual.left, expected.left) << name;
    EXPECT_EQ(actual.top, expected.top) << name;
    EXPECT_EQ(actual.right, expected.right) << name;
    EXPECT_EQ(actual.bottom, expected.bottom) << name;
}

} // namespace layouttest
