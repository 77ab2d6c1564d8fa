// Geometry of controls through the flat test style: placement on an axis and in a cell, the
// minimal-size pass of windows and hosts with plastic clients, the current-size pass and the
// rectangles the layout pass leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/YLayout.h"
#include "support/WindowSystemTestSupport.h"

namespace {

using guitest::TestWindow;

// Reports fixed adapt directions.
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

// Keeps an area: a width of w needs a height of widthArea / w, a height of h a width of heightArea / h.
class PlasticControl : public YControl
{
public:
    PlasticControl(YControl* parent, int32_t widthArea, int32_t heightArea)
        : YControl(parent, "plastic"), m_widthArea(widthArea), m_heightArea(heightArea)
    {
        plastic = true;
    }
    int32_t ComputePlasticSize(int32_t direction, int32_t extent) override
    {
        return direction == 0 ? m_widthArea / extent : m_heightArea / extent;
    }

private:
    int32_t m_widthArea;
    int32_t m_heightArea;
};

// Content of a fixed size.
class ContentControl : public YControl
{
public:
    ContentControl(int32_t contentWidth, int32_t contentHeight)
        : YControl(nullptr, "content"), m_width(contentWidth), m_height(contentHeight)
    {
    }
    void GetMinimalContentSize(int32_t& width, int32_t& height) override
    {
        width = m_width;
        height = m_height;
    }

private:
    int32_t m_width;
    int32_t m_height;
};

class ControlGeometryTest : public guitest::WindowSystemTest
{
};

TEST_F(ControlGeometryTest, PlacementOnAnAxisFollowsRatioPlasticAndAlignment)
{
    struct Case
    {
        const char* name;
        int32_t ratio;
        bool plastic;
        uint8_t placement;
        int32_t border;
        int32_t position;
        int32_t size;
    };
    // A cell from 10 to 109, a control 40 wide.
    const Case cases[] = {
        {"ratio fills less twice the border", 100, false, 1, 5, 15, 90},
        {"plastic fills less twice the border", 0, true, 1, 5, 15, 90},
        {"align start", 0, false, 1, 5, 15, 40},
        {"align end", 0, false, 2, 5, 109 - 40 - 5, 40},
        {"align end without a border", 0, false, 2, 0, 109 - 40, 40},
        {"centred whatever the border", 0, false, 0, 5, 40, 40},
        {"both bits: start wins", 0, false, 3, 2, 12, 40},
    };
    for (const Case& c : cases) {
        YControl control(nullptr, "placed");
        control.plastic = c.plastic;
        int32_t size = 40;
        const int32_t position = control.PlaceOnAxis(c.ratio, c.border, 10, 109, (c.placement & 1) != 0,
                                                     (c.placement & 2) != 0, size);
        EXPECT_EQ(position, c.position) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
}

TEST_F(ControlGeometryTest, ACollapsedControlInACellKeepsItsHeightAndFollowsTheCellsWidth)
{
    YControl control(nullptr, "collapsed");
    control.width = 40;
    control.height = 50;
    control.collapsed = true;
    control.collapsedHeight = 12;
    control.PlaceInCell(YRect{10, 20, 109, 219});
    EXPECT_EQ(control.x, 10);
    EXPECT_EQ(control.width, 100);
    EXPECT_EQ(control.y, 20);
    EXPECT_EQ(control.height, 50);
    EXPECT_EQ(control.GetEffectiveHeight(), 12);
}

TEST_F(ControlGeometryTest, AWindowTakesItsMinimalSizeOnEveryAxisItCannotStretchOn)
{
    struct Case
    {
        const char* name;
        uint8_t adapt;
        bool freeWindowSize;
        int32_t childRight; // the free child's right edge + 1
        int32_t childBottom;
        int32_t width;
        int32_t height;
    };
    // The window starts at 200 x 150.
    const Case cases[] = {
        {"stretches both ways and grows", 3, false, 230, 170, 230, 170},
        {"stretches both ways and keeps its size", 3, false, 120, 40, 200, 150},
        {"cannot stretch horizontally", 2, false, 120, 40, 120, 150},
        {"cannot stretch at all", 0, false, 120, 40, 120, 40},
        {"free window size", 0, true, 120, 40, 200, 150},
    };
    for (const Case& c : cases) {
        TestWindow window("sized");
        window.autoDetectMinimalSize = true;
        window.freeWindowSize = c.freeWindowSize;
        AdaptingControl client(&window, c.adapt);
        window.SetClientControl(&client);
        YControl free(&window, "free");
        free.x = c.childRight - 20;
        free.y = c.childBottom - 10;
        free.width = 20;
        free.height = 10;
        window.ComputeMinimalSizes();
        EXPECT_EQ(window.minimalWidth, c.childRight) << c.name;
        EXPECT_EQ(window.minimalHeight, c.childBottom) << c.name;
        EXPECT_EQ(window.width, c.width) << c.name;
        EXPECT_EQ(window.height, c.height) << c.name;
        EXPECT_TRUE(window.minimalSizesDone) << c.name;
    }
}

TEST_F(ControlGeometryTest, APlasticClientTakesTheCandidateThatGrowsTheHostLeast)
{
    struct Case
    {
        const char* name;
        int32_t needWidth;
        int32_t needHeight;
        int32_t width;
        int32_t height;
    };
    // Width w needs height 400 / w; height h needs width 600 / h.
    const Case cases[] = {
        // A (height first): 60 x 10, growth 40; B (width first): 20 x 20, growth 10.
        {"width first grows less", 20, 10, 20, 20},
        // A: 12 x 50, growth 7; B: 5 x 80, growth 30.
        {"height first grows less", 5, 50, 12, 50},
        // A: 30 x 20 and B: 10 x 40 both grow by 20.
        {"a tie takes width first", 10, 20, 10, 40},
    };
    for (const Case& c : cases) {
        YControl host(nullptr, "host");
        host.minimalClientWidth = c.needWidth;
        host.minimalClientHeight = c.needHeight;
        PlasticControl client(&host, 400, 600);
        host.SetClientControl(&client);
        host.ComputeMinimalSizes();
        EXPECT_EQ(host.minimalWidth, c.width) << c.name;
        EXPECT_EQ(host.minimalHeight, c.height) << c.name;
    }
}

TEST_F(ControlGeometryTest, APlasticControlWithoutItsOwnSizingRefusesToCompute)
{
    YControl control(nullptr, "rigid");
    try {
        control.ComputePlasticExtent(0, 10);
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage(), YString("Service \"compute plastic control size\" is not implemented."));
    }
}

TEST_F(ControlGeometryTest, TheCurrentSizePassNeverShrinksAndTheMinimalPassMayOnlyRecord)
{
    struct Case
    {
        const char* name;
        bool current;
        bool followsMinimalSize;
        int32_t contentWidth;
        int32_t width;
        int32_t minimalWidth;
    };
    // The control is 100 x 50; its content 30 x 20 or 150 x 20.
    const Case cases[] = {
        {"current pass, smaller content", true, true, 30, 100, 30},
        {"current pass, larger content", true, true, 150, 150, 150},
        {"current pass without following", true, false, 30, 100, 30},
        {"minimal pass, larger content", false, true, 150, 150, 150},
        {"minimal pass without following", false, false, 150, 100, 150},
    };
    for (const Case& c : cases) {
        ContentControl control(c.contentWidth, 20);
        control.width = 100;
        control.height = 50;
        control.followsMinimalSize = c.followsMinimalSize;
        if (c.current) {
            control.ComputeLayoutSize();
        } else {
            control.ComputeMinimalSizes();
        }
        EXPECT_EQ(control.width, c.width) << c.name;
        EXPECT_EQ(control.height, 50) << c.name;
        EXPECT_EQ(control.minimalWidth, c.minimalWidth) << c.name;
        EXPECT_EQ(control.minimalHeight, 20) << c.name;
    }
}

TEST_F(ControlGeometryTest, TheLayoutPassGivesOriginsAndVisibleRectanglesClippedByAncestors)
{
    TestWindow window("layout");
    YControl panel(&window, "panel");
    panel.x = 150;
    panel.y = 100;
    panel.width = 100;
    panel.height = 100;
    YControl child(&panel, "child");
    child.x = 10;
    child.y = 20;
    child.width = 60;
    child.height = 60;
    YControl client(&panel, "client");
    client.width = 30;
    client.height = 30;
    client.layoutRatioX = 0;
    client.layoutRatioY = 0;
    client.layoutPlacement = 2 | 8; // right, bottom
    panel.SetClientControl(&client);
    window.prepared = true;
    window.UpdateGeometryTree();

    EXPECT_EQ(panel.originX, 150);
    EXPECT_EQ(panel.originY, 100);
    // The window is 200 x 150, so the panel shows 50 x 50 of itself.
    EXPECT_EQ(panel.visibleRect, (YRect{0, 0, 49, 49}));
    EXPECT_EQ(child.originX, 160);
    EXPECT_EQ(child.originY, 120);
    EXPECT_EQ(child.visibleRect, (YRect{0, 0, 39, 29}));
    // The client control is aligned at end - size - border in the panel's remaining area.
    EXPECT_EQ(client.x, 99 - 30);
    EXPECT_EQ(client.y, 99 - 30);
    EXPECT_TRUE(panel.realised);
    EXPECT_TRUE(window.geometryUpdated);
}

TEST_F(ControlGeometryTest, DefaultSizesGoToInLayoutControlsThatFollowTheirMinimalSize)
{
    style->defaultWidth = 33;
    style->defaultHeight = 17;
    YControl host(nullptr, "host");
    YControl held(&host, "held");
    YControl fixed(&host, "fixed");
    YControl free(&host, "free");
    YLayout* layout = new YLayout(&host);
    layout->AddControl(&held);
    layout->AddControl(&fixed);
    fixed.followsMinimalSize = false;
    held.minimalWidth = 5;
    host.ApplyDefaultSizes();
    EXPECT_EQ(held.width, 33);
    EXPECT_EQ(held.height, 17);
    EXPECT_EQ(held.minimalWidth, 0);
    EXPECT_EQ(fixed.width, 0);
    EXPECT_EQ(free.width, 0);
}

// Keeps an area whatever the shape; a preset width is its narrowest content.
class AreaControl : public YControl
{
public:
    explicit AreaControl(int32_t area) : YControl(nullptr, "area"), m_area(area) {}
    void GetMinimalContentSize(int32_t& width, int32_t& height) override
    {
        height = 0;
        (void)width;
    }
    int32_t ComputePlasticSize(int32_t, int32_t extent) override { return m_area / std::max(1, extent); }

private:
    int32_t m_area;
};

TEST_F(ControlGeometryTest, FittingAPlasticControlToTheScreenNarrowsTheCandidatesInFourRounds)
{
    // The work area is 1280 x 984 (ratio 1.3008); the control keeps an area of 120,000. The wide
    // candidate starts at 1290 x 93. Worked by hand through the four rounds:
    //   from 100 wide: 845 x 142 replaces the narrow one, then 153 x 784, 603 x 199 the wide one,
    //   then 222 x 540 the narrow one; from 1000 wide: 138 x 869 and 645 x 186 replace the wide
    //   one, 199 x 603 and 515 x 233 the narrow one. The result is the wide candidate, never below
    //   the given size.
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t height;
        int32_t fittedWidth;
        int32_t fittedHeight;
    };
    const Case cases[] = {
        {"narrow start", 100, 0, 603, 199},
        {"wide start", 1000, 0, 1000, 186},
        {"a larger given height stays", 100, 900, 603, 900},
    };
    for (const Case& c : cases) {
        AreaControl control(120000);
        int32_t width = c.width;
        int32_t height = c.height;
        control.FitPlasticToScreen(width, height);
        EXPECT_EQ(width, c.fittedWidth) << c.name;
        EXPECT_EQ(height, c.fittedHeight) << c.name;
        EXPECT_FALSE(control.plastic) << c.name;
    }
}

} // namespace
