// Selectors: the cells' geometry, the selection's three bindings and its limits, the value object's
// steps, mouse, keys, the washes under the items and the stored selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "raster/YDrawerToYBitmap.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YSelector.h"
#include "windowing/YKeyCodes.h"
#include "xml/YValueEnum.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using drawingtest::PixelAt;
using statictest::Place;
using statictest::TestWindow;

// "off", "on", "grayed": three steps.
using ThreeSteps = YValueEnum<YCheckBoxState>;

// The fixture puts a three-step selector in a window, so most tests work with the indices 0 to 2.
// Its helpers use the selector's own coordinates, which begin at 10, 10 in the window, while
// captured images are read in window coordinates.
class SelectorTest : public WidgetTest
{
protected:
    // Three text items in a window.
    static YSelector& MakeSelector(TestWindow& window, int32_t width, int32_t height, bool vertical = false)
    {
        // The final true hands the new value object over to the selector, so the tests never
        // delete it. Tests that pass a stack object or no object pass false here.
        auto* selector = new YSelector(&window, "selector", new ThreeSteps(YValueRef<int32_t>(0)), true);
        selector->SetFlag(YSelector::Vertical, vertical);
        Place(*selector, 10, 10, width, height);
        return *selector;
    }
    // The middle of an item, on the screen.
    static YPoint ItemPoint(YSelector& selector, int32_t index)
    {
        // Rectangles include their right and bottom pixels. With 60 x 20, item 1 covers 20 to 39
        // across, so its middle is at 29, 9. Pass only existing indices: the empty rectangle {0,
        // 0, -1, -1} would give 0, 0, which lies in item 0.
        const YRect r = selector.GetItemRectangle(index);
        return Screen(selector, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

TEST_F(SelectorTest, ItemsShareTheClientLengthAndTheLaterOnesTakeTheRemainder)
{
    struct Case
    {
        const char* name;
        bool vertical;
        int32_t width, height;
        int32_t index;
        YRect want;
    };
    // Ten pixels over three items begin the cells at 0, 3 and 6, and the last one runs to pixel 9.
    // With eleven, the remainder is two, so the second and the third item take one more each: 0 to
    // 2, 3 to 6 and 7 to 10. An index outside the items gives an empty rectangle, whose right and
    // bottom are -1.
    const Case cases[] = {
        {"ten pixels, first", false, 10, 6, 0, {0, 0, 2, 5}},
        {"ten pixels, second", false, 10, 6, 1, {3, 0, 5, 5}},
        {"ten pixels, last takes four", false, 10, 6, 2, {6, 0, 9, 5}},
        {"vertical, last takes four", true, 6, 10, 2, {0, 6, 5, 9}},
        {"eleven pixels, second takes four", false, 11, 6, 1, {3, 0, 6, 5}},
        {"before the first", false, 10, 6, -1, {0, 0, -1, -1}},
        {"past the last", false, 10, 6, 3, {0, 0, -1, -1}},
    };
    for (const Case& c : cases) {
        TestWindow window(100, 60);
        YSelector& selector = MakeSelector(window, c.width, c.height, c.vertical);
        Open(window);
        EXPECT_EQ(selector.GetItemRectangle(c.index), c.want) << c.name;
    }
}

TEST_F(SelectorTest, ASelectorWithoutItemsDrawsNothingIgnoresPressesAndStaysAtZero)
{
    TestWindow window(100, 60);
    auto* selector = new YSelector(&window, "selector", nullptr, false);
    Place(*selector, 10, 10, 60, 20);
    // Without the focus, so that not even the focus wash is drawn.
    selector->tabStop = false;
    NotifyCounter counter;
    counter.Watch(*selector);
    Open(window);
    const YColor ground = Style().typeColors[static_cast<size_t>(YControlType::NoBackground)];

    Click(Screen(*selector, 30, 10));
    // With no items there is no index to limit to, so the 4 must end as 0 and not as -1 or 4.
    selector->SetValue(YValueRef<int32_t>(4), false);
    EXPECT_EQ(selector->GetValue(), 0);
    EXPECT_EQ(selector->GetItemAt(30, 10), -1);
    EXPECT_EQ(counter.count, 0);
    const YBitmap image = Capture(window);
    // The selector covers the columns 10 to 69 of the window, and row 20 runs through its middle.
    // A wash or an item drawn by mistake would change at least one of these pixels.
    for (int32_t x = 10; x < 70; ++x) {
        ASSERT_EQ(PixelAt(image, x, 20), ground.ToWord()) << "column " << x;
    }
}

TEST_F(SelectorTest, SetValueBindsTakesOrReturnsAndLimitsTheIndex)
{
    TestWindow window(100, 60);
    YSelector& selector = MakeSelector(window, 60, 20);
    // The downcast holds because MakeSelector always creates a ThreeSteps.
    auto* value = static_cast<ThreeSteps*>(selector.GetValueObject());
    NotifyCounter counter;
    counter.Watch(selector);
    // It starts at 1, which differs from the index 0 the selector has when it is bound, so the
    // binding step shows that the variable's value wins over the selector's own.
    int32_t outside = 1;

    struct Step
    {
        const char* name;
        YValueRef<int32_t> reference;
        bool notify;
        int32_t wantIndex;
        int32_t wantOutside;
        int wantNotifications; // in all so far
    };
    // The steps run on one selector and build on each other, so their order matters. The 9 is
    // limited to 2, which is already selected, and still notifies, while a plain repeated 2 does
    // not. The -4 leaves the selector's own index at 0. While bound, the 2 goes into the variable
    // and the own index stays untouched, which is why the empty reference brings back 0 and leaves
    // the variable at 2.
    const Step steps[] = {
        {"a carried index", YValueRef<int32_t>(2), true, 2, 1, 1},
        {"the same index again changes nothing", YValueRef<int32_t>(2), true, 2, 1, 1},
        {"an index past the last is limited", YValueRef<int32_t>(9), true, 2, 1, 2},
        {"a negative index is limited", YValueRef<int32_t>(-4), false, 0, 1, 2},
        {"binding the outside variable", YValueRef<int32_t>::Bind(outside), true, 1, 1, 3},
        {"binding it again changes nothing", YValueRef<int32_t>::Bind(outside), true, 1, 1, 3},
        {"a carried index goes to the variable", YValueRef<int32_t>(2), false, 2, 2, 3},
        {"empty: back to the own index", YValueRef<int32_t>(), true, 0, 2, 4},
        {"empty again changes nothing", YValueRef<int32_t>(), true, 0, 2, 4},
    };
    for (const Step& step : steps) {
        selector.SetValue(step.reference, step.notify);
        Settle();
        EXPECT_EQ(selector.GetValue(), step.wantIndex) << step.name;
        EXPECT_EQ(value->GetIndex(), step.wantIndex) << step.name << ": the value object follows";
        EXPECT_EQ(outside, step.wantOutside) << step.name;
        EXPECT_EQ(counter.count, step.wantNotifications) << step.name;
    }
}

TEST_F(SelectorTest, AnOutsideVariableOutOfRangeIsLimitedWhenBound)
{
    TestWindow window(100, 60);
    YSelector& selector = MakeSelector(window, 60, 20);
    int32_t outside = 7;
    // Limiting writes through the binding: 7 is past the last index, so the variable itself
    // becomes 2. The selector reports the change even though no notification was asked for.
    selector.SetValue(YValueRef<int32_t>::Bind(outside), false);
    EXPECT_EQ(outside, 2);
    EXPECT_TRUE(selector.IsChanged());
}

TEST_F(SelectorTest, TheItemsAreTheValuesStepsAndTheSelectionFollowsTheValue)
{
    TestWindow window(100, 60);
    // The value lives on the stack and is declared after the window, so it is destroyed before the
    // window. The selector only borrows it and is therefore deleted by hand at the end, while the
    // value still exists.
    ThreeSteps value(YValueRef<int32_t>(1));
    auto* selector = new YSelector(&window, "selector", &value, false);
    EXPECT_EQ(selector->GetItemCount(), 3);
    EXPECT_EQ(selector->GetValue(), 1);

    // The step is changed behind the selector's back. Actualise makes the selection follow it.
    value.SetIndex(2);
    selector->Actualise();
    EXPECT_EQ(selector->GetValue(), 2);

    // A borrowed value after an owned one is not deleted with the selector.
    auto* owned = new YValueEnum<YModalValue>(YValueRef<int32_t>(3));
    // A new value object replaces the items instead of adding to them: the count goes from 3 to 5,
    // and the selection takes the new object's index 3.
    selector->SetValueObject(owned, true);
    EXPECT_EQ(selector->GetItemCount(), 5);
    EXPECT_EQ(selector->GetValue(), 3);
    // Ownership belongs to each object handed over, not to the selector. If the true from the call
    // before stuck, the selector would delete a stack object.
    selector->SetValueObject(&value);
    EXPECT_EQ(selector->GetValue(), 2);
    delete selector;
    EXPECT_EQ(value.GetIndex(), 2);
}

TEST_F(SelectorTest, AddedItemsAreCentredPrivateCopies)
{
    TestWindow window(100, 60);
    // Declared after the window, the selector is destroyed before its parent.
    YSelector selector(&window, "selector", nullptr, false);
    YContent shared = YContent::FromText(YString("left"), 0x18);
    shared.Edit().alignment = 1;
    // The selector centres what it stores. Content can be shared between holders, so the change
    // has to go to a copy, or every other holder would see its alignment change too.
    selector.AddItem(shared);
    EXPECT_EQ(shared->alignment, 1) << "the caller's content keeps its alignment";
    EXPECT_EQ(selector.GetItemCount(), 1);
}

TEST_F(SelectorTest, LeftAndRightStepWithinTheItemsOnBothOrientations)
{
    struct Case
    {
        const char* name;
        bool vertical;
        int32_t start;
        int32_t key;
        int32_t want;
        int notifications;
    };
    // The ends do not wrap around, and a key that moves nothing notifies nobody. Left and Right
    // also step through a vertical selector, where Up leaves the index at 1.
    const Case cases[] = {
        {"Left on the first does nothing", false, 0, YKeyCodes::Left, 0, 0},
        {"Right on the last does nothing", false, 2, YKeyCodes::Right, 2, 0},
        {"Right moves on", false, 0, YKeyCodes::Right, 1, 1},
        {"Left moves back", false, 2, YKeyCodes::Left, 1, 1},
        {"Right on a vertical selector", true, 1, YKeyCodes::Right, 2, 1},
        {"Up is not a selector key", true, 1, YKeyCodes::Up, 1, 0},
    };
    for (const Case& c : cases) {
        TestWindow window(100, 100);
        YSelector& selector = MakeSelector(window, c.vertical ? 30 : 60, c.vertical ? 60 : 20, c.vertical);
        // The start index is set without a notification and before the counter watches, so that
        // the count holds only what the key caused.
        selector.SetValue(YValueRef<int32_t>(c.start), false);
        NotifyCounter counter;
        counter.Watch(selector);
        Open(window);
        selector.SetFocus();
        Stroke(c.key);
        EXPECT_EQ(selector.GetValue(), c.want) << c.name;
        EXPECT_EQ(counter.count, c.notifications) << c.name;
    }
}

TEST_F(SelectorTest, APressSelectsTheItemUnderItAndMovesHoverIt)
{
    TestWindow window(100, 60);
    YSelector& selector = MakeSelector(window, 60, 20);
    NotifyCounter counter;
    counter.Watch(selector);
    Open(window);

    // Hovering only marks the item. The selection and the notification count change on a press.
    Move(ItemPoint(selector, 1));
    EXPECT_EQ(selector.GetHoveredItem(), 1);
    EXPECT_EQ(counter.count, 0);
    Click(ItemPoint(selector, 2));
    EXPECT_EQ(selector.GetValue(), 2);
    EXPECT_EQ(selector.GetHoveredItem(), 2);
    EXPECT_EQ(counter.count, 1);
    Click(ItemPoint(selector, 2));
    EXPECT_EQ(counter.count, 1) << "the selected item again";
    // The point 90, 50 lies in the window but outside the selector, which covers 10 to 69 across
    // and 10 to 29 down, so the hover has to be cleared.
    Move(YPoint{WindowX + 90, WindowY + 50});
    EXPECT_EQ(selector.GetHoveredItem(), -1);
}

TEST_F(SelectorTest, TheMinimalSizeHoldsTheWidestItemInEveryCell)
{
    TestWindow window(200, 200);
    auto* selector = new YSelector(&window, "selector", nullptr, false);
    const char* texts[] = {"a", "wide item", "bb"};
    for (const char* text : texts) {
        selector->AddItem(YContent::FromText(YString(text), 0x18));
    }
    int32_t widest = 0;
    int32_t tallest = 0;
    {
        // The block destroys this drawer before the selector is asked for its size.
        const YControl::ReleaseDrawer drawer(selector);
        for (const char* text : texts) {
            const YContent content = YContent::FromText(YString(text), 0x18);
            int32_t w = 0;
            int32_t h = 0;
            content->Measure(content, *drawer.Get(), w, h);
            widest = std::max(widest, w);
            tallest = std::max(tallest, h);
        }
    }
    // Without this, texts measured as 0 would let the sums below pass on the margins alone.
    ASSERT_GT(widest, 0);
    int32_t w = 0;
    int32_t h = 0;
    selector->GetMinimalContentSize(w, h);
    // Each cell has one pixel of margin on both sides, and all cells are as large as the widest
    // item needs. If the widest text took 40 pixels, the row would need (40 + 2) * 3 = 126.
    EXPECT_EQ(w, (widest + 2) * 3);
    EXPECT_EQ(h, tallest + 2);
    selector->SetFlag(YSelector::Vertical, true);
    selector->GetMinimalContentSize(w, h);
    EXPECT_EQ(w, widest + 2);
    EXPECT_EQ(h, (tallest + 2) * 3);
}

// The washes under the items: the test style's shape colour is opaque, so the selected item gets
// 90 / 256 of it, the hovered one 30 / 256 and the whole selector 15 / 256 while it has the focus.
TEST_F(SelectorTest, TheSelectedHoveredAndFocusedWashesAreBlendedAtTheirShares)
{
    TestWindow window(100, 60);
    // Items without text, so that nothing but the washes reaches their corners.
    auto* selector = new YSelector(&window, "selector", nullptr, false);
    for (int i = 0; i < 3; ++i) {
        selector->AddItem(YContent::FromText(YString(), 0x18));
    }
    Place(*selector, 10, 10, 60, 20);
    selector->SetValue(YValueRef<int32_t>(0), false);
    // Something else to take the focus.
    auto* other = new YSelector(&window, "other", nullptr, false);
    Place(*other, 10, 40, 60, 10);
    Open(window);
    selector->SetFocus();
    Move(ItemPoint(*selector, 1));

    const YColor ground = Style().typeColors[static_cast<size_t>(YControlType::NoBackground)];
    // Builds the expected pixel with the same drawer and blending as the real one, so rounding
    // agrees. The shape's alpha is 255, so a share of 90 gives (255 + 1) * 90 / 256 = 90 as the
    // wash's alpha. The shares are blended in the order given, which must be the painting order:
    // focus, selection, hover. An empty list gives the bare ground.
    const auto blended = [&](std::initializer_list<uint32_t> shares) {
        YColor shape;
        selector->GetColor(shape, YStdColor::Shape);
        YBitmap expected;
        expected.Create(1, 1, false);
        expected.Fill(ground);
        YDrawerToYBitmap drawer(&expected);
        for (uint32_t share : shares) {
            YColor wash = shape;
            wash.a = static_cast<uint8_t>((shape.a + 1u) * share / 256u);
            drawer.FillRectangle(YRect{0, 0, 0, 0}, wash, YColorOp::Alphablend);
        }
        return PixelAt(expected, 0, 0);
    };
    // The cells begin at the window columns 10, 30 and 50, and each sample is taken one pixel
    // inside its cell's corner.
    const YBitmap focused = Capture(window);
    EXPECT_EQ(PixelAt(focused, 11, 11), blended({15, 90})) << "selected, focused";
    EXPECT_EQ(PixelAt(focused, 31, 11), blended({15, 30})) << "hovered, focused";
    EXPECT_EQ(PixelAt(focused, 51, 11), blended({15})) << "focused";

    // Only the focus moves. The mouse stays over item 1, so its hover wash must remain while the
    // focus wash goes.
    other->SetFocus();
    Settle();
    const YBitmap unfocused = Capture(window);
    EXPECT_EQ(PixelAt(unfocused, 11, 11), blended({90})) << "selected";
    EXPECT_EQ(PixelAt(unfocused, 31, 11), blended({30})) << "hovered";
    EXPECT_EQ(PixelAt(unfocused, 51, 11), blended({})) << "neither";

    // On the selected item the hover wash lies over the selection wash, and the item left behind
    // returns to the ground colour.
    Move(ItemPoint(*selector, 0));
    const YBitmap hoveredSelected = Capture(window);
    EXPECT_EQ(PixelAt(hoveredSelected, 11, 11), blended({90, 30})) << "selected and hovered";
    EXPECT_EQ(PixelAt(hoveredSelected, 31, 11), blended({})) << "no longer hovered";
}

TEST_F(SelectorTest, TheGradientHighlightRunsFromTheMiddleOfTheSelectedItem)
{
    TestWindow window(100, 60);
    auto* selector = new YSelector(&window, "selector", nullptr, false);
    for (int i = 0; i < 3; ++i) {
        selector->AddItem(YContent::FromText(YString(), 0x18));
    }
    selector->SetFlag(YSelector::GradientHighlight, true);
    selector->tabStop = false;
    // The odd height gives one exact middle row: the selector covers the rows 10 to 30, with row
    // 20 in the middle.
    Place(*selector, 10, 10, 60, 21);
    selector->SetValue(YValueRef<int32_t>(1), false);
    Open(window);
    // The mouse rests on item 2, which begins at column 50, so the sample at column 55 would show
    // a hover wash if one were drawn.
    Move(ItemPoint(*selector, 2));
    const YBitmap image = Capture(window);
    const YColor ground = Style().typeColors[static_cast<size_t>(YControlType::NoBackground)];
    // Mirrored: the top and bottom rows alike, the middle row different.
    EXPECT_EQ(PixelAt(image, 35, 10), PixelAt(image, 35, 30));
    EXPECT_NE(PixelAt(image, 35, 10), PixelAt(image, 35, 20));
    EXPECT_NE(PixelAt(image, 35, 10), ground.ToWord());
    EXPECT_EQ(PixelAt(image, 55, 11), ground.ToWord()) << "no hover wash with the gradient";
    EXPECT_FALSE(selector->invertColours) << "inverted only while the selected item's content is drawn";
}

TEST_F(SelectorTest, TheStoredSelectionIsLimitedToTheItems)
{
    struct Case
    {
        const char* name;
        const char* stored; // null: no attribute
        int32_t want;       // from 1
    };
    const Case cases[] = {
        {"a valid index", "2", 2}, {"past the last", "7", 2}, {"negative", "-3", 0},
        {"not a number", "x", 0},  {"missing", nullptr, 1},
    };
    for (const Case& c : cases) {
        TestWindow window(100, 60);
        YSelector& selector = MakeSelector(window, 60, 20);
        // Starting at 1 tells the outcomes apart, since limiting gives 0 or 2. A missing attribute
        // leaves the 1 alone, while text that is no number reads as 0 and does change the
        // selection.
        selector.SetValue(YValueRef<int32_t>(1), false);
        YXmlItem item("selector");
        if (c.stored != nullptr) {
            item.SetAttribute("selected", c.stored);
        }
        selector.LoadState(item);
        EXPECT_EQ(selector.GetValue(), c.want) << c.name;
    }

    TestWindow window(100, 60);
    YSelector& selector = MakeSelector(window, 60, 20);
    selector.SetValue(YValueRef<int32_t>(2), false);
    YXmlItem saved("selector");
    selector.SaveState(saved);
    EXPECT_EQ(saved.GetAttribute("selected", YString()), YString("2"));
}

} // namespace
