// The layout base's size computers and the side and client layouts: stacking, ratio shares, plastic
// controls, strips and the accumulators of the size pass, with a layout space from the style.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/ControlsTexts.h"
#include "controls/LayoutTestSupport.h"
#include "controls/YLayoutSide.h"
#include "core/YException.h"
#include "xml/YXmlItem.h"

namespace {

using layouttest::AdaptingControl;
using layouttest::ExpectRect;
using layouttest::LayoutTest;
using layouttest::PlasticControl;

// The current width is the control's own even when below the minimum. The minimal width is the
// larger of the two unless a ratio lets the control shrink: 120 against 100 counts as 124 without
// a ratio and as 104 with one.
TEST_F(LayoutTest, SizeComputersCountCollapsedFixedRatioAndPlasticControls)
{
    struct Case
    {
        const char* name;
        int32_t width, height, minimalWidth, minimalHeight, ratioX;
        bool plastic, collapsed;
        int32_t collapsedWidth, collapsedHeight;
        int32_t currentWidth, minimalWidthCounted, currentHeight, minimalHeightCounted;
    };
    // Border 2 on both axes: 4 is added to every count but a collapsed control's minimal height.
    const Case cases[] = {
        {"narrower than its minimum", 80, 30, 100, 10, 0, false, false, 0, 0, 84, 104, 34, 34},
        {"wider than its minimum", 120, 30, 100, 10, 0, false, false, 0, 0, 124, 124, 34, 34},
        {"wider, with a ratio", 120, 30, 100, 10, 1, false, false, 0, 0, 124, 104, 34, 34},
        {"plastic", 120, 30, 100, 10, 0, true, false, 0, 0, 104, 104, 14, 14},
        {"collapsed, sizes set", 120, 30, 100, 10, 0, false, true, 50, 8, 54, 104, 12, 0},
        {"collapsed, sizes unset", 120, 30, 100, 10, 0, false, true, 0, 0, 124, 124, 34, 0},
    };
    for (const Case& c : cases) {
        YControl control(&host, "c");
        control.width = c.width;
        control.height = c.height;
        control.minimalWidth = c.minimalWidth;
        control.minimalHeight = c.minimalHeight;
        control.layoutRatioX = c.ratioX;
        control.layoutRatioY = 0;
        control.plastic = c.plastic;
        control.collapsed = c.collapsed;
        control.collapsedWidth = c.collapsedWidth;
        control.collapsedHeight = c.collapsedHeight;
        control.layoutBorderX = 2;
        control.layoutBorderY = 2;
        const YLayout::CurrentSizeComputer current;
        const YLayout::MinimalSizeComputer minimal;
        EXPECT_EQ(current.GetWidth(control), c.currentWidth) << c.name;
        EXPECT_EQ(minimal.GetWidth(control), c.minimalWidthCounted) << c.name;
        EXPECT_EQ(current.GetHeight(control), c.currentHeight) << c.name;
        EXPECT_EQ(minimal.GetHeight(control), c.minimalHeightCounted) << c.name;
    }
}

// Runs both size passes and Place on layouts without controls. GetSpace has to be 0 although the
// style gives 4, since otherwise an empty layout would still push its neighbours apart.
TEST_F(LayoutTest, AnEmptyLayoutChangesNeitherRectangleNorAccumulatorsAndHasNoSpace)
{
    style->metric = 4;
    std::vector<YLayout*> layouts = {new YLayout(&host), new YLayoutLeft(&host), new YLayoutBottom(&host),
                                     new YLayoutVertical(&host), new YLayoutHorizontal(&host)};
    for (YLayout* layout : layouts) {
        YSizeAccumulators sizes{1, 2, 3, 4, 5, 6, 7, 8};
        layout->ComputeCurrent(&host, sizes);
        layout->ComputeMinimal(&host, sizes);
        ExpectRect(layout->Place(&host, YRect{10, 20, 110, 220}), YRect{10, 20, 110, 220}, "empty");
        // The sums of the starting values, 1 + 2 + 3 + 4 and 5 + 6 + 7 + 8, must survive both
        // passes.
        EXPECT_EQ(sizes.usedWidth + sizes.usedHeight + sizes.innerWidthNeed + sizes.innerHeightNeed, 10);
        EXPECT_EQ(sizes.spareLeft + sizes.spareTop + sizes.spareRight + sizes.spareBottom, 26);
        EXPECT_EQ(layout->GetSpace(), 0);
    }
}

TEST_F(LayoutTest, TheSpaceIsTheStyleSpacePlusTheLayoutsOwn)
{
    style->metric = 4;
    auto* layout = new YLayoutVertical(&host);
    layout->SetLayoutSpace(3);
    // A layout without controls has no space at all, so one is needed before 4 + 3 = 7 can be
    // seen.
    layout->AddControl(Fixed(10, 10));
    EXPECT_EQ(layout->GetSpace(), 7);
}

// The layout reads its own space and the default border for its children, while each child reads
// the extra space that follows it. The style adds nothing here, so GetSpace is just the 5 from the
// attribute.
TEST_F(LayoutTest, TheLayoutAndItsChildrenReadTheirAttributes)
{
    auto* column = new YLayoutVertical(&host);
    YXmlItem element("vertical");
    element.SetAttribute("layoutspace", "5");
    element.SetAttribute("deflayoutbordery", "2");
    column->LoadFromXml(element);
    YControl* first = Fixed(10, 10);
    YControl* second = Fixed(10, 10);
    column->AddControl(first);
    column->AddControl(second);
    YXmlItem child("control");
    child.SetAttribute("space", "7");
    column->LoadChildAttributes(first, child);
    EXPECT_EQ(first->layoutWord, 7);
    EXPECT_EQ(first->layoutBorderY, 2);
    EXPECT_EQ(column->GetSpace(), 5);
    // A child without the attribute keeps the word AddControl gave it.
    column->LoadChildAttributes(second, element);
    EXPECT_EQ(second->layoutWord, 0);
    column->Place(&host, YRect{0, 0, 9, 99});
    // The first control's height of 10, its own extra space of 7 and the layout's 5. The default
    // border does not shift the second control.
    EXPECT_EQ(second->y, 10 + 7 + 5);
}

// Spaces come off the height before the ratios divide it. For ratios 1 and 2 in 100 pixels, (100 -
// 4) / 3 = 32 is one unit, so the heights are 32 and 64, and the second control starts at 10 + 32
// + 4 = 46 and ends on the last pixel, 109.
TEST_F(LayoutTest, AColumnSharesItsFreeHeightByRatioAndStacksFixedControls)
{
    style->metric = 4;
    {
        auto* column = new YLayoutVertical(&host);
        YControl* one = Fixed(30, 10);
        YControl* two = Fixed(30, 10);
        one->layoutRatioY = 1;
        two->layoutRatioY = 2;
        column->AddControl(one);
        column->AddControl(two);
        // A column is a client layout and uses up the whole area, so the rest comes back as an
        // empty rectangle at the origin and not as a strip below the controls.
        ExpectRect(column->Place(&host, YRect{0, 10, 49, 109}), YRect{0, 0, -1, -1}, "client rest");
        EXPECT_EQ(one->y, 10);
        EXPECT_EQ(one->height, 32);
        EXPECT_EQ(two->y, 46);
        EXPECT_EQ(two->height, 64);
        host.ClearLayouts();
    }
    {
        // A bordered fixed control keeps its height; the extra space and the space follow it.
        auto* column = new YLayoutVertical(&host);
        YControl* fixed = Fixed(30, 20);
        fixed->layoutBorderY = 5;
        YControl* hidden = Fixed(30, 50);
        // The hidden control must add neither its 50 nor a space of its own; the positions below
        // would move if it did.
        hidden->visible = false;
        YControl* share = Fixed(30, 10);
        share->layoutRatioY = 1;
        column->AddControl(fixed);
        column->AddControl(hidden);
        column->AddControl(share);
        fixed->layoutWord = 6;
        column->Place(&host, YRect{0, 0, 49, 99});
        EXPECT_EQ(fixed->height, 20);
        EXPECT_EQ(share->y, 20 + 6 + 4);
        // 100 less the fixed sum (30 + 4 + 6 + 4 for the share) plus one space: 60.
        EXPECT_EQ(share->height, 60);
    }
}

// A collapsed control does not take a share along a column, because its height is what collapsing
// reduces: it keeps the collapsed height, or its normal 40 when none is set. Along a row the ratio
// concerns the width, so two controls with equal ratios still get 100 / 2 = 50 each.
TEST_F(LayoutTest, CollapsedRatioControlsKeepTheirHeightInAColumnAndAShareInARow)
{
    struct Case
    {
        const char* name;
        int32_t orientation;
        int32_t collapsedHeight;
        int32_t expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {"column, collapsed height set", 1, 8, 100, 8},
        {"column, collapsed height unset", 1, 0, 100, 40},
        {"row", 0, 8, 50, 8},
    };
    for (const Case& c : cases) {
        auto* layout = new YLayoutClient(&host, c.orientation);
        YControl* collapsed = Fixed(30, 40);
        collapsed->layoutRatioX = 1;
        collapsed->layoutRatioY = 1;
        collapsed->collapsed = true;
        collapsed->collapsedHeight = c.collapsedHeight;
        collapsed->layoutPlacement = 4;
        YControl* other = Fixed(30, 40);
        other->layoutRatioX = 1;
        other->layoutRatioY = 1;
        layout->AddControl(collapsed);
        layout->AddControl(other);
        layout->Place(&host, YRect{0, 0, 99, 199});
        EXPECT_EQ(collapsed->width, c.expectedWidth) << c.name;
        EXPECT_EQ(collapsed->GetEffectiveHeight(), c.expectedHeight) << c.name;
        host.ClearLayouts();
    }
}

// A strip is as thick as its thickest control and hands on the area less that thickness and one
// space. On the left that is 60 + 4, moving the rest from 10 to 74; at the bottom it is 30 + 4,
// moving its end from 219 to 185.
TEST_F(LayoutTest, SideStripsTakeTheirThicknessAndHandTheRestOn)
{
    style->metric = 4;
    struct Case
    {
        const char* name;
        int32_t side;
        YRect rest;
        YRect narrowCell;
    };
    // Controls 40x20 and 60x30 in {10, 20, 209, 219}: vertical strips 60 wide, horizontal ones 30 high.
    const Case cases[] = {
        {"left", YLayoutSide::Left, {74, 20, 209, 219}, {20, 20, 59, 39}},
        {"right", YLayoutSide::Right, {10, 20, 145, 219}, {160, 20, 199, 39}},
        {"top", YLayoutSide::Top, {10, 54, 209, 219}, {10, 25, 49, 44}},
        {"bottom", YLayoutSide::Bottom, {10, 20, 209, 185}, {10, 195, 49, 214}},
    };
    for (const Case& c : cases) {
        auto* strip = new YLayoutSide(&host, c.side);
        YControl* narrow = Fixed(40, 20);
        YControl* wide = Fixed(60, 30);
        strip->AddControl(narrow);
        strip->AddControl(wide);
        ExpectRect(strip->Place(&host, YRect{10, 20, 209, 219}), c.rest, c.name);
        // The thinner control is centred across the strip. In the left strip (60 - 40) / 2 = 10
        // moves it to x 20, and in the top strip (30 - 20) / 2 = 5 moves it to y 25.
        ExpectRect(Cell(narrow), c.narrowCell, c.name);
        host.ClearLayouts();
    }
}

// The height of a plastic control follows from the width it is given, so Place has to know the
// width of the strip before its thickness: 2000 / 100 = 20.
TEST_F(LayoutTest, ALonePlasticControlInATopStripTakesItsHeightFromTheWidth)
{
    auto* strip = new YLayoutTop(&host);
    YControl* plastic = Own(std::make_unique<PlasticControl>(&host, 2000));
    strip->AddControl(plastic);
    ExpectRect(strip->Place(&host, YRect{0, 0, 99, 299}), YRect{0, 20, 99, 299}, "top strip");
    // Placing writes the height it found back into the control's minimal height, the size that
    // counts for a plastic control.
    EXPECT_EQ(plastic->minimalHeight, 20);
    ExpectRect(Cell(plastic), YRect{0, 0, 99, 19}, "plastic cell");
}

// Each strip adds its thickness and space to the used size and takes them off the need inside it;
// along its own direction it raises the need to the length of its controls. What the inner need
// does not cover of the strip's space is kept as spare on that side, so a strip with nothing
// beside it can give its space back.
TEST_F(LayoutTest, TheSizePassAddsStripsAndNeeds)
{
    style->metric = 4;
    struct Case
    {
        const char* name;
        int32_t kind; // a side, or 4 + orientation for a client layout
        YSizeAccumulators before;
        YSizeAccumulators after;
    };
    // Controls 40x20 and 60x30, no ratios.
    const Case cases[] = {
        {"lone left gives back its space", YLayoutSide::Left, {}, {64, 0, 0, 54, 4, 0, 0, 0}},
        {"left inside a wider need",
         YLayoutSide::Left,
         {0, 0, 100, 0, 0, 9, 0, 9},
         {64, 0, 36, 54, 0, 0, 0, 0}},
        {"right partly absorbed", YLayoutSide::Right, {0, 0, 62, 0}, {64, 0, 0, 54, 0, 0, 2, 0}},
        {"top", YLayoutSide::Top, {0, 0, 0, 10, 3, 0, 3, 0}, {0, 34, 104, 0, 0, 4, 0, 0}},
        {"bottom", YLayoutSide::Bottom, {}, {0, 34, 104, 0, 0, 0, 0, 4}},
        {"row", 4, {0, 0, 0, 10, 1, 1, 1, 1}, {0, 34, 104, 0, 0, 0, 0, 0}},
        {"column", 5, {0, 0, 100, 0}, {64, 0, 36, 54, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        YLayout* layout = c.kind < 4 ? static_cast<YLayout*>(new YLayoutSide(&host, c.kind))
                                     : new YLayoutClient(&host, c.kind - 4);
        layout->AddControl(Fixed(40, 20));
        layout->AddControl(Fixed(60, 30));
        YSizeAccumulators sizes = c.before;
        layout->ComputeCurrent(&host, sizes);
        const int32_t actual[] = {sizes.usedWidth,       sizes.usedHeight, sizes.innerWidthNeed,
                                  sizes.innerHeightNeed, sizes.spareLeft,  sizes.spareTop,
                                  sizes.spareRight,      sizes.spareBottom};
        const int32_t expected[] = {c.after.usedWidth,       c.after.usedHeight, c.after.innerWidthNeed,
                                    c.after.innerHeightNeed, c.after.spareLeft,  c.after.spareTop,
                                    c.after.spareRight,      c.after.spareBottom};
        // The two arrays list the accumulators in the same order, so the index in a failure
        // message identifies one of them: 0 to 3 are the used sizes and inner needs, 4 to 7 the
        // spares.
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(actual[i], expected[i]) << c.name << ", accumulator " << i;
        }
        host.ClearLayouts();
    }
}

// A strip whose controls are all hidden acts like an empty layout on each side: no thickness, no
// space of 4, and the spares of 1 on every side are left for the layouts around it.
TEST_F(LayoutTest, AStripOfHiddenControlsTakesNothing)
{
    style->metric = 4;
    for (int32_t side = YLayoutSide::Left; side <= YLayoutSide::Bottom; ++side) {
        auto* strip = new YLayoutSide(&host, side);
        YControl* hidden = Fixed(30, 30);
        hidden->visible = false;
        strip->AddControl(hidden);
        ExpectRect(strip->Place(&host, YRect{0, 0, 99, 99}), YRect{0, 0, 99, 99}, "hidden strip");
        YSizeAccumulators sizes{0, 0, 0, 0, 1, 1, 1, 1};
        strip->ComputeCurrent(&host, sizes);
        EXPECT_EQ(sizes.usedWidth + sizes.usedHeight + sizes.innerWidthNeed + sizes.innerHeightNeed, 0)
            << side;
        EXPECT_EQ(sizes.spareLeft + sizes.spareTop + sizes.spareRight + sizes.spareBottom, 4) << side;
        host.ClearLayouts();
    }
}

// The control that needs most per unit of ratio decides. The one with ratio 3 would be content
// with 4 x 30 / 3 = 40, but at that length the one with ratio 1 would get only 10 of its 30.
TEST_F(LayoutTest, RatioControlsRaiseTheRequiredLength)
{
    // Ratios 1 and 3 with heights 30 and 30: the column must be 4 x 30 / 1 = 120 plus the fixed sum.
    auto* column = new YLayoutLeft(&host);
    YControl* one = Fixed(20, 30);
    YControl* three = Fixed(20, 30);
    one->layoutRatioY = 1;
    three->layoutRatioY = 3;
    column->AddControl(one);
    column->AddControl(three);
    YSizeAccumulators sizes;
    column->ComputeCurrent(&host, sizes);
    EXPECT_EQ(sizes.innerHeightNeed, 120);
}

// The constructor accepts the side 4, and an empty layout never looks at it. With a control in the
// layout, both Place and the size pass must refuse it.
TEST_F(LayoutTest, AnInvalidSideThrowsOnceTheLayoutHasControls)
{
    auto* layout = new YLayoutSide(&host, 4);
    YSizeAccumulators sizes;
    EXPECT_NO_THROW(layout->ComputeCurrent(&host, sizes));
    layout->AddControl(Fixed(10, 10));
    for (int pass = 0; pass < 2; ++pass) {
        // Caught by hand instead of with EXPECT_THROW so that the message can be compared as well.
        try {
            if (pass == 0) {
                layout->Place(&host, YRect{0, 0, 9, 9});
            } else {
                layout->ComputeCurrent(&host, sizes);
            }
            ADD_FAILURE() << "no exception, pass " << pass;
        } catch (const YException& error) {
            EXPECT_EQ(error.GetMessage(), YString(ControlsTexts::InvalidSideLayoutDirection));
        }
    }
    // The size pass has to throw before it touches the accumulators.
    EXPECT_EQ(sizes.usedWidth, 0);
}

// Bit 1 means adapting horizontally and bit 2 vertically. A strip passes on only the direction
// along its length: 3 becomes 1 at the top and 2 on the left, and a control that adapts only
// horizontally gives 0 on the left. A client layout passes on both, but a hidden control adds
// nothing.
TEST_F(LayoutTest, AdaptFlagsComeFromVisibleRatioControlsThatAdapt)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        uint8_t directions;
        bool visible;
        uint8_t flags;
    };
    const Case cases[] = {
        {"top, adapting both ways", YLayoutSide::Top, 3, true, 1},
        {"left, adapting both ways", YLayoutSide::Left, 3, true, 2},
        {"left, adapting horizontally", YLayoutSide::Left, 1, true, 0},
        {"client, adapting both ways", 4, 3, true, 3},
        {"client, hidden", 4, 3, false, 0},
    };
    for (const Case& c : cases) {
        YLayout* layout =
            c.kind < 4 ? static_cast<YLayout*>(new YLayoutSide(&host, c.kind)) : new YLayoutClient(&host, 1);
        YControl* control = Own(std::make_unique<AdaptingControl>(&host, c.directions));
        control->visible = c.visible;
        layout->AddControl(control);
        EXPECT_EQ(layout->GetAdaptFlags(), c.flags) << c.name;
        host.ClearLayouts();
    }
}

} // namespace
