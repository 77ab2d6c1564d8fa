// The corner, switch and occupy-border layouts: a frame of corners and strips, alternatives shown
// one at a time, and borders kept free.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "controls/ControlsTexts.h"
#include "controls/LayoutTestSupport.h"
#include "controls/YLayoutCorner.h"
#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSwitch.h"
#include "io/StreamTestSupport.h"
#include "support/FlatTestStyle.h"
#include "xml/YXmlItem.h"

namespace {

using layouttest::ExpectRect;
using layouttest::LayoutTest;
using streamtest::ExpectYException;

// A null target gives an element without the attribute, which differs from one with an empty
// value. Calls of the form *Target("left") are valid because the temporary pointer lives until the
// whole statement ends.
std::unique_ptr<YXmlItem> Target(const char* target)
{
    auto element = std::make_unique<YXmlItem>();
    if (target != nullptr) {
        element->SetAttribute("target", target);
    }
    return element;
}

TEST_F(LayoutTest, ACornerControlTakesItsCellAndTheSpaceAfterIt)
{
    style->metric = 5;
    auto* corner = new YLayoutCorner(&host);
    YControl* topLeft = Fixed(30, 20);
    topLeft->minimalWidth = 30;
    topLeft->minimalHeight = 20;
    corner->AddControl(topLeft);
    // The "target" attribute puts the control into its corner; the names are matched without
    // regard to case, as "Corner0" here and "corner0" below both work.
    corner->LoadChildAttributes(topLeft, *Target("Corner0"));
    EXPECT_EQ(corner->GetCorner(YLayoutCorner::TopLeft), topLeft);

    // Rectangles include their right and bottom edges. The cell is 30 wide from 10, so it ends at
    // 39; the space of 5 follows, and the rest starts at 10 + 30 + 5 = 45. Downwards it is 20 + 20
    // + 5 = 45.
    ExpectRect(corner->Place(&host, YRect{10, 20, 209, 219}), YRect{45, 45, 209, 219}, "what is left");
    ExpectRect(Cell(topLeft), YRect{10, 20, 39, 39}, "top-left cell");

    YSizeAccumulators sizes;
    corner->ComputeMinimal(&host, sizes);
    // The cell plus the space after it: 30 + 5 across and 20 + 5 down, the same amounts that Place
    // took off above.
    EXPECT_EQ(sizes.usedWidth, 35);
    EXPECT_EQ(sizes.usedHeight, 25);
}

TEST_F(LayoutTest, ALoneLeftStripRunsTheWholeHeight)
{
    style->metric = 5;
    auto* corner = new YLayoutCorner(&host);
    YControl* strip = Fixed(40, 10);
    corner->LoadChildAttributes(strip, *Target("left"));
    // The control is held by the strip's own layout inside the corner layout, not by the corner
    // layout itself.
    EXPECT_EQ(strip->holdingLayout, &corner->GetLeftStrip());
    // The strip's minimal used width is its column plus its own space: 45.
    ExpectRect(corner->Place(&host, YRect{0, 0, 199, 99}), YRect{50, 0, 199, 99}, "what is left");
    EXPECT_EQ(strip->y, 0);
    // The control has to stay within the 45 columns of the strip; the 5 that follow, up to 50, are
    // the corner layout's space.
    EXPECT_LT(strip->x + strip->width, 46);
}

TEST_F(LayoutTest, ACornerLayoutMeasuresWhatItPlaces)
{
    style->metric = 5;
    struct Case
    {
        const char* name;
        std::vector<const char*> targets; // a 20 x 12 control each
    };
    const Case cases[] = {
        {"nothing", {}},
        {"a left strip", {"left"}},
        {"right and bottom strips", {"right", "bottom"}},
        {"top and bottom strips", {"top", "bottom"}},
        {"a top-left corner", {"corner0"}},
        {"two top corners", {"corner0", "corner1"}},
        {"four corners", {"corner0", "corner1", "corner2", "corner3"}},
        {"a left strip and a bottom-left corner", {"left", "corner2"}},
        {"every strip and corner",
         {"left", "top", "right", "bottom", "corner0", "corner1", "corner2", "corner3"}},
    };
    for (const Case& c : cases) {
        // Removes the layout of the previous case, so that the host has just the one under test.
        host.ClearLayouts();
        auto* corner = new YLayoutCorner(&host);
        for (const char* target : c.targets) {
            YControl* control = Fixed(20, 12);
            control->minimalWidth = 20;
            control->minimalHeight = 12;
            corner->LoadChildAttributes(control, *Target(target));
        }
        YSizeAccumulators sizes;
        corner->ComputeMinimal(&host, sizes);
        const YRect given{10, 20, 309, 219};
        const YRect middle = corner->Place(&host, given);
        // What was measured must equal what Place took from both sides. For a lone top-left corner
        // the middle starts at 10 + 20 + 5 = 35, so the left side loses 25, the right side 0, and
        // the used width has to be 25. A change to the spacing in one of the two methods but not
        // in the other fails here.
        EXPECT_EQ(sizes.usedWidth, (middle.left - given.left) + (given.right - middle.right)) << c.name;
        EXPECT_EQ(sizes.usedHeight, (middle.top - given.top) + (given.bottom - middle.bottom)) << c.name;
    }
}

TEST_F(LayoutTest, ACornerTargetMustBeGivenAndKnown)
{
    auto* corner = new YLayoutCorner(&host);
    YControl* control = Fixed(10, 10);
    ExpectYException([&] { corner->LoadChildAttributes(control, *Target(nullptr)); },
                     "Could not find required attribute (target).", 0, "missing target");
    ExpectYException([&] { corner->LoadChildAttributes(control, *Target("middle")); },
                     ControlsTexts::InvalidCornerTarget, 0, "unknown target");
    // The target is checked before the control is moved: after both exceptions no layout holds it
    // and it is still a child of the host.
    EXPECT_EQ(control->holdingLayout, nullptr);
    EXPECT_EQ(control->GetParent(), &host);
}

TEST_F(LayoutTest, ACornerLeftByItsControlIsEmpty)
{
    auto* corner = new YLayoutCorner(&host);
    YControl* first = Fixed(30, 20);
    YControl* second = Fixed(10, 10);
    corner->SetCorner(YLayoutCorner::BottomRight, first);
    // Filling an occupied corner releases the control that was there, so that it no longer points
    // to this layout.
    corner->SetCorner(YLayoutCorner::BottomRight, second);
    EXPECT_EQ(first->holdingLayout, nullptr) << "the replaced control left the layout";
    // The last entry is the second control because Fixed was called for it last. The corner must
    // forget a control as it is destroyed, or the next line would get a dangling pointer.
    children.pop_back(); // deletes the second control
    EXPECT_EQ(corner->GetCorner(YLayoutCorner::BottomRight), nullptr);
    ExpectRect(corner->Place(&host, YRect{0, 0, 99, 99}), YRect{0, 0, 99, 99}, "nothing framed");
}

TEST_F(LayoutTest, ACornerLayoutMeasuresAndPlacesWithItsWindowsStyle)
{
    // The two metrics differ so that the result tells which style was used: 30 + 9 = 39 with the
    // window's own style, 30 + 4 = 34 with the shared one.
    style->metric = 4;
    guitest::TestWindow window("own style");
    guitest::FlatStyle own;
    own.metric = 9;
    window.SetStyle(&own);
    YControl inner(&window, "inner");
    auto* corner = new YLayoutCorner(&inner);
    YControl topLeft(&inner, "corner");
    topLeft.minimalWidth = 30;
    topLeft.minimalHeight = 20;
    corner->SetCorner(YLayoutCorner::TopLeft, &topLeft);

    YSizeAccumulators sizes;
    corner->ComputeMinimal(&inner, sizes);
    const YRect left = corner->Place(&inner, YRect{0, 0, 199, 99});
    EXPECT_EQ(sizes.usedWidth, 39);
    EXPECT_EQ(left.left, sizes.usedWidth);
    EXPECT_EQ(left.top, sizes.usedHeight);
    // The style was declared after the window and is destroyed before it, so it has to be detached
    // while both still exist.
    window.SetStyle(nullptr);
}

// Counts its placements.
class CountingSwitch : public YLayoutSwitch
{
public:
    using YLayoutSwitch::YLayoutSwitch;
    // Counts and then passes on to the real placement, so that layout passes can be counted
    // without changing the result.
    YRect Place(YControl* host, const YRect& rectangle) override
    {
        ++placed;
        return YLayoutSwitch::Place(host, rectangle);
    }
    int placed = 0;
};

TEST_F(LayoutTest, SelectShowsOneAlternativeAndLaysTheHostOutOnce)
{
    guitest::TestWindow window("switch");
    YControl inner(&window, "inner");
    inner.width = 100;
    inner.height = 100;
    auto* alternatives = new CountingSwitch(&inner);
    YControl first(&inner, "first");
    YControl second(&inner, "second");
    alternatives->AddControl(&first);
    alternatives->AddControl(&second);
    // Set by hand because this window is never shown; the last line of the test takes it back
    // before the window is destroyed.
    window.prepared = true;

    // Null hides every alternative, and false as the second argument leaves the host without a new
    // placement, so the counter stays at 0. With true, below, it must rise by exactly one.
    alternatives->Select(nullptr, false);
    EXPECT_FALSE(first.visible);
    EXPECT_FALSE(second.visible);
    EXPECT_EQ(alternatives->placed, 0);

    alternatives->Select(&second, true);
    EXPECT_FALSE(first.visible);
    EXPECT_TRUE(second.visible);
    EXPECT_EQ(alternatives->placed, 1);
    EXPECT_TRUE(window.prepared);

    // A child of the same host that was never added to the switch. Selecting it hides both listed
    // controls and doesn't add it.
    YControl stranger(&inner, "stranger");
    alternatives->Select(&stranger, false);
    EXPECT_FALSE(first.visible || second.visible) << "a control that is not listed hides them all";
    window.prepared = false;
}

TEST_F(LayoutTest, TheSwitchPlacesTheFirstVisibleAlternative)
{
    style->metric = 4;
    struct Case
    {
        const char* name;
        int32_t ratioX, ratioY;
        YRect cell, left;
    };
    // The shown control is 100 by 50 and the space is 4, so a fixed one leaves the area from 103
    // and 53 on. A ratio in one direction takes the whole length there, and the space is then cut
    // off in the other direction only. With both ratios nothing remains, written as {0, 0, -1, -1}
    // since the edges are inclusive.
    const Case cases[] = {
        {"fixed", 0, 0, {0, 0, 99, 49}, {103, 53, 399, 299}},
        {"stretches across", 1, 0, {0, 0, 399, 49}, {0, 53, 399, 299}},
        {"stretches down", 0, 1, {0, 0, 99, 299}, {103, 0, 399, 299}},
        {"stretches both ways", 1, 1, {0, 0, 399, 299}, {0, 0, -1, -1}},
    };
    for (const Case& c : cases) {
        host.ClearLayouts();
        auto* alternatives = new YLayoutSwitch(&host);
        // Added first and far larger than the other, so a switch that ignored visibility would
        // give a cell 300 wide.
        YControl* hidden = Fixed(300, 300);
        hidden->visible = false;
        YControl* shown = Fixed(100, 50);
        shown->layoutRatioX = c.ratioX;
        shown->layoutRatioY = c.ratioY;
        alternatives->AddControl(hidden);
        alternatives->AddControl(shown);
        ExpectRect(alternatives->Place(&host, YRect{0, 0, 399, 299}), c.left, c.name);
        ExpectRect(Cell(shown), c.cell, c.name);
    }
    host.ClearLayouts();
    auto* none = new YLayoutSwitch(&host);
    YControl* hidden = Fixed(10, 10);
    hidden->visible = false;
    none->AddControl(hidden);
    // Without a visible alternative the rectangle comes back unchanged, with no space taken off.
    ExpectRect(none->Place(&host, YRect{1, 2, 3, 4}), YRect{1, 2, 3, 4}, "none visible");
}

TEST_F(LayoutTest, TheSwitchIsAsLargeAsItsLargestAlternative)
{
    auto* alternatives = new YLayoutSwitch(&host);
    YControl* wide = Fixed(120, 10);
    // Hidden alternatives still count towards the size, so switching between them doesn't change
    // what the host needs. The 120 comes from this hidden control and the 70 from the visible one.
    wide->visible = false;
    YControl* tall = Fixed(20, 70);
    alternatives->AddControl(wide);
    alternatives->AddControl(tall);
    // Non-zero starting values show how each is treated: the used sizes 5 and 6 are kept, the
    // inner needs are raised to the largest alternative, and the spare values end at 0.
    YSizeAccumulators sizes{5, 6, 7, 8, 1, 1, 1, 1};
    alternatives->ComputeCurrent(&host, sizes);
    EXPECT_EQ(sizes.usedWidth, 5);
    EXPECT_EQ(sizes.usedHeight, 6);
    EXPECT_EQ(sizes.innerWidthNeed, 120);
    EXPECT_EQ(sizes.innerHeightNeed, 70);
    EXPECT_EQ(sizes.spareLeft + sizes.spareTop + sizes.spareRight + sizes.spareBottom, 0);
}

TEST_F(LayoutTest, OccupiedBordersLeaveTheInsideOrNothing)
{
    struct Case
    {
        const char* name;
        YRect given, left;
    };
    // Two borders of 10 need more than 20 pixels. Columns 0 to 19 are exactly 20 wide and leave
    // nothing, while 0 to 20 are 21 wide and leave the single column 10. One direction without
    // room empties the whole result, even if the other has plenty.
    const Case cases[] = {
        {"100 square", {0, 0, 99, 99}, {10, 10, 89, 89}},
        {"10 square", {0, 0, 9, 9}, {0, 0, -1, -1}},
        {"too narrow", {0, 0, 19, 99}, {0, 0, -1, -1}},
        {"one pixel wide", {0, 0, 20, 99}, {10, 10, 10, 89}},
    };
    for (const Case& c : cases) {
        YLayoutOccupyBorder layout(nullptr, 10, 10, 10, 10);
        ExpectRect(layout.Place(&host, c.given), c.left, c.name);
    }
}

TEST_F(LayoutTest, OccupiedBordersReadTheirAttributesAndTakeNoControls)
{
    struct Case
    {
        const char* attributes[2];
        int32_t left, top, right, bottom;
    };
    // The constructor gives 0, 1, 2, 3 for left, top, right and bottom, all different from the 7
    // that is read, so each row shows which side x1, y1, x2 or y2 sets and that sides without an
    // attribute keep their value.
    const Case cases[] = {
        {{"x1", nullptr}, 7, 1, 2, 3},
        {{"y2", nullptr}, 0, 1, 2, 7},
        {{"x2", "y1"}, 0, 7, 7, 3},
    };
    for (const Case& c : cases) {
        YLayoutOccupyBorder layout(nullptr, 0, 1, 2, 3);
        YXmlItem element;
        for (const char* name : c.attributes) {
            if (name != nullptr) {
                element.SetAttribute(name, "7");
            }
        }
        layout.LoadFromXml(element);
        EXPECT_EQ(layout.GetLeft(), c.left) << c.attributes[0];
        EXPECT_EQ(layout.GetTop(), c.top) << c.attributes[0];
        EXPECT_EQ(layout.GetRight(), c.right) << c.attributes[0];
        EXPECT_EQ(layout.GetBottom(), c.bottom) << c.attributes[0];
    }
    YLayoutOccupyBorder layout(nullptr, 10, 20, 30, 40);
    YControl* control = Fixed(10, 10);
    ExpectYException([&] { layout.AddControl(control); },
                     "Service \"add control to occupy-space layout\" is not implemented.", 1, "add control");
    // The refusal must come before anything is changed: the control has no holding layout and the
    // list stays empty.
    EXPECT_EQ(control->holdingLayout, nullptr);
    EXPECT_TRUE(layout.GetControls().empty());

    YSizeAccumulators sizes{1, 2, 3, 4, 5, 6, 7, 8};
    layout.ComputeCurrent(&host, sizes);
    // The borders are added to what was used before: 1 + 10 + 30 = 41 across and 2 + 20 + 40 = 62
    // down.
    EXPECT_EQ(sizes.usedWidth, 41);
    EXPECT_EQ(sizes.usedHeight, 62);
    EXPECT_EQ(sizes.innerWidthNeed, 0) << "raised to 40 before the borders are taken off";
    EXPECT_EQ(sizes.innerHeightNeed, 60) << "raised to 60 after";
    EXPECT_EQ(sizes.spareLeft + sizes.spareTop + sizes.spareRight + sizes.spareBottom, 0);
}

// A worker selects the alternatives of a switch while the GUI thread repaints the window.
class LayoutSwitchThreads : public LayoutTest
{
};

TEST_F(LayoutSwitchThreads, AWorkerSelectsWhileTheWindowRepaints)
{
    guitest::TestWindow window("switch");
    YControl inner(&window, "inner");
    auto* alternatives = new YLayoutSwitch(&inner);
    YControl first(&inner, "first");
    YControl second(&inner, "second");
    alternatives->AddControl(&first);
    alternatives->AddControl(&second);
    window.Show(nullptr);
    system->ProcessPendingMessages();
    ASSERT_TRUE(window.prepared);

    // Shared by both threads and therefore atomic. Only the worker raises the counter; the GUI
    // thread reads it to know how far the worker has come.
    std::atomic<bool> stop{false};
    std::atomic<int> selected{0};
    std::thread worker([&] {
        for (; !stop; ++selected) {
            alternatives->Select(selected % 2 == 0 ? &first : &second, false);
        }
        // Runs once after the loop, so the end state doesn't depend on whether the last count was
        // even or odd: the second control is shown and the layout is up to date.
        alternatives->Select(&second, true);
    });
    // Repainted, and invalidated as setters do, while the worker selects.
    for (int round = 0; round < 300 || selected < 3000; ++round) {
        window.RepaintNow();
        system->ProcessPendingMessages();
        for (int i = 0; i < 100; ++i) {
            window.Invalidate();
        }
    }
    stop = true;
    // The checks below read plain fields that the worker writes, so it must have finished first;
    // it also uses locals of this test by reference.
    worker.join();
    EXPECT_TRUE(window.prepared);
    EXPECT_FALSE(first.visible);
    EXPECT_TRUE(second.visible);
}

} // namespace
