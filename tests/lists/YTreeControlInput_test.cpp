// How a tree follows the keys, the mouse and the wheel, and what it paints, for the plain item and a
// tag node of the tests' own.
#include "TreeControlTestSupport.h"

#include <algorithm>

#include "windowing/YKeyCodes.h"

using namespace treetest;

template <class T> class TreeInput : public TreeControlTest<T>
{
protected:
    static YSystemEvent Key(int32_t key)
    {
        YSystemEvent event;
        event.type = YSystemEvent::KeyDown;
        event.key = key;
        return event;
    }
    // A press of the given kind at a point of the control.
    static YSystemEvent Press(const YControl& tree, int32_t type, int32_t x, int32_t y)
    {
        YSystemEvent event;
        event.type = type;
        event.x = tree.originX + x;
        event.y = tree.originY + y;
        return event;
    }
    static YSystemEvent Wheel(int32_t delta)
    {
        YSystemEvent event;
        event.type = YSystemEvent::MouseWheel;
        event.wheelDelta = delta;
        return event;
    }
};
TYPED_TEST_SUITE(TreeInput, ItemTypes, ItemTypeNames);

TYPED_TEST(TreeInput, KeysMoveTheSelectionAndTheView)
{
    using namespace YKeyCodes;
    struct Case
    {
        const char* name;
        bool showRoot;
        const char* selected;
        const char* top;
        int32_t key;
        const char* expectSelected;
        const char* expectTop;
    };
    // Three rows; order shown: root a a1 a2 a2x b c c1, hidden: a a1 a2 a2x b c c1.
    const Case cases[] = {
        {"Up on the first row, root hidden", false, "a", "a", Up, "a", "a"},
        {"Up scrolls", true, "a1", "a1", Up, "a", "a"},
        {"Down into the next row", true, "root", "root", Down, "a", "root"},
        {"Down below the view", true, "a1", "root", Down, "a2", "a"},
        {"Page Up stops at the first item", false, "a2", "a1", PageUp, "a", "a"},
        {"Page Down by the rows", true, "root", "root", PageDown, "a2", "a"},
        {"Page Down stops at the last item", true, "b", "a2x", PageDown, "c1", "b"},
        {"End in the bottom row", true, "root", "root", End, "c1", "b"},
        {"Home on top", false, "c1", "b", Home, "a", "a"},
    };
    for (const Case& c : cases) {
        auto& tree = this->MakeTree(200, this->HeightForRows(3), c.showRoot);
        this->Open();
        tree.SetSelectedItem(this->Node(tree, c.selected), false);
        tree.SetTopItem(this->Node(tree, c.top));
        YSystemEvent event = this->Key(c.key);
        EXPECT_TRUE(tree.OnEvent(event)) << c.name;
        EXPECT_EQ(NameOf(tree.GetSelectedItem()), c.expectSelected) << c.name;
        EXPECT_EQ(NameOf(tree.GetTopItem()), c.expectTop) << c.name;
    }
}

TYPED_TEST(TreeInput, PageMovesPostTheSelectionEvenWithoutMoving)
{
    auto& tree = this->MakeTree(200, this->HeightForRows(3), false);
    Journal<TypeParam> journal;
    journal.Watch(tree);
    this->Open();
    this->Settle();
    journal.selectionChanged = 0;
    ASSERT_EQ(NameOf(tree.GetSelectedItem()), "a");
    tree.PageUp();
    this->Settle();
    EXPECT_EQ(journal.selectionChanged, 1);
}

TYPED_TEST(TreeInput, SpaceChecksOrActsAsEnter)
{
    struct Case
    {
        const char* name;
        bool itemChecks;
        uint32_t flags;
        uint32_t after;
    };
    const Case cases[] = {
        {"with a check box", true, 0x34, 0x35},
        {"item checks off", false, 0x34, 0x24},
        {"without a check box", true, 0x14, 0x04},
    };
    for (const Case& c : cases) {
        auto& tree = this->MakeTree(200, this->HeightForRows(3), true);
        tree.SetTreeFlag(YTreeControlT<TypeParam>::ItemChecks, c.itemChecks);
        this->Open();
        TypeParam* a = this->Node(tree, "a");
        a->flags = static_cast<decltype(a->flags)>(c.flags);
        tree.SetSelectedItem(a, false);
        YSystemEvent event = this->Key(YKeyCodes::Space);
        EXPECT_TRUE(tree.OnEvent(event)) << c.name;
        EXPECT_EQ(static_cast<uint32_t>(a->flags), c.after) << c.name;
    }
}

TYPED_TEST(TreeInput, ClicksOnCheckBoxesExpandersAndRows)
{
    // Root shown, item checks: "a" is in row 1, column 2: expander column from 2 + 14 = 16 to 30,
    // check box from 2 + 28 = 30 to 40 (a click at 30 + size still hits it).
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t x;
        const char* selected;
        const char* order;
        uint32_t checkState;
    };
    const Case cases[] = {
        {"row", YSystemEvent::LeftDown, 100, "a", "root a a1 a2 a2x b c c1", 0},
        {"row double click", YSystemEvent::LeftDoubleClick, 100, "a", "root a b c c1", 0},
        {"expander", YSystemEvent::LeftDown, 17, "root", "root a b c c1", 0},
        // A double click on an expander toggles it once more (the first press toggled it before).
        {"expander double click", YSystemEvent::LeftDoubleClick, 17, "root", "root a b c c1", 0},
        {"check box left", YSystemEvent::LeftDown, 31, "root", "root a a1 a2 a2x b c c1", 1},
        {"check box left plus size", YSystemEvent::LeftDown, 40, "root", "root a a1 a2 a2x b c c1", 1},
    };
    for (const Case& c : cases) {
        auto& tree = this->MakeTree(200, this->HeightForRows(5), true);
        tree.SetTreeFlag(YTreeControlT<TypeParam>::ItemChecks, true);
        this->Open();
        YSystemEvent event = this->Press(tree, c.type, c.x, RowHeight + 5);
        EXPECT_TRUE(tree.OnEvent(event)) << c.name;
        EXPECT_EQ(NameOf(tree.GetSelectedItem()), c.selected) << c.name;
        EXPECT_EQ(this->Order(tree), c.order) << c.name;
        EXPECT_EQ(this->Node(tree, "a")->flags & YTreeItemFlags::CheckStateMask, c.checkState) << c.name;
    }
}

TYPED_TEST(TreeInput, CursorIsALinkOverCheckBoxesAndExpandersEvenWhenDisabled)
{
    auto& tree = this->MakeTree(200, this->HeightForRows(5), true);
    tree.SetTreeFlag(YTreeControlT<TypeParam>::ItemChecks, true);
    this->Open();
    this->Node(tree, "a")->flags &= ~YTreeItemFlags::Enabled;
    YCursor* cursor = nullptr;
    EXPECT_EQ(tree.GetCursorType(35, RowHeight + 5, cursor), YStdCursor::Link);
    EXPECT_EQ(tree.GetCursorType(20, RowHeight + 5, cursor), YStdCursor::Link);
    EXPECT_NE(tree.GetCursorType(100, RowHeight + 5, cursor), YStdCursor::Link);
}

TYPED_TEST(TreeInput, WheelStepsTheSelectionWithoutAShownScrollBar)
{
    struct Case
    {
        int32_t rows;
        int32_t delta;
        const char* selected;
        const char* top;
    };
    const Case cases[] = {
        // Everything fits: one step of the selection, whatever the count.
        {10, -360, "a1", "a"},
        {10, 120, "a", "a"},
        // A shown scroll bar takes the wheel: the view scrolls, the selection stays.
        {3, -120, "a", "a1"},
    };
    for (const Case& c : cases) {
        // The base test style gives scroll bars no size (never shown) unless told.
        const bool bar = c.rows < 7;
        this->style->defaultSizes[static_cast<size_t>(YControlType::VScrollBar)] = {bar ? 12 : 0,
                                                                                    bar ? 40 : 0};
        auto& tree = this->MakeTree(200, this->HeightForRows(c.rows), false);
        this->Open();
        ASSERT_EQ(tree.GetScrollBar()->IsShown(), bar);
        tree.SetSelectedItem(this->Node(tree, "a"), false);
        YSystemEvent event = this->Wheel(c.delta);
        EXPECT_TRUE(tree.OnEvent(event)) << c.rows << " rows, delta " << c.delta;
        this->Settle();
        EXPECT_EQ(NameOf(tree.GetSelectedItem()), c.selected) << c.rows << " rows, delta " << c.delta;
        EXPECT_EQ(NameOf(tree.GetTopItem()), c.top) << c.rows << " rows, delta " << c.delta;
    }
}

TYPED_TEST(TreeInput, LeftAndRightAreLeftToTheControl)
{
    auto& tree = this->MakeTree(200, this->HeightForRows(3), true);
    this->Open();
    tree.SetSelectedItem(this->Node(tree, "a"), false);
    for (const int32_t key : {YKeyCodes::Left, YKeyCodes::Right}) {
        YSystemEvent event = this->Key(key);
        tree.OnEvent(event);
        EXPECT_EQ(this->Order(tree), "root a a1 a2 a2x b c c1");
    }
}

// A tree that records the rows it draws.
template <class T> class RecordingTree : public YTreeControlT<T>
{
public:
    using YTreeControlT<T>::YTreeControlT;
    void DrawItem(YDrawer& drawer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  const YRect& area, T* item) override
    {
        drawn += (drawn.empty() ? "" : " ") + NameOf(item) + "@" + std::to_string(top) + ":" +
                 std::to_string(left) + "-" + std::to_string(right);
        YTreeControlT<T>::DrawItem(drawer, left, top, right, bottom, area, item);
    }
    std::string drawn;
};

TYPED_TEST(TreeInput, PaintsWholeRowsAndThePartlyVisibleLastRow)
{
    this->window = std::make_unique<statictest::TestWindow>(200, 70);
    auto* tree = new RecordingTree<TypeParam>(this->window.get(), YString("tree"));
    statictest::Place(*tree, 0, 0, 200, 70);
    tree->SetRootItem(FixtureTree<TypeParam>());
    this->Open();
    tree->SetTopItem(this->Node(*tree, "a2"));
    tree->drawn.clear();
    this->window->RepaintNow();
    EXPECT_EQ(tree->drawn, "a2@0:2-197 a2x@20:2-197 b@40:2-197 c@60:2-197");
    // The partly visible row does not count in the page.
    EXPECT_EQ(tree->GetScrollBar()->GetPage(), 3);
}

namespace {

// A tree that counts its steps through the display order: each step asks for an item's children.
class CountingTree : public YTreeControlT<YTreeControlItem>
{
public:
    using YTreeControlT<YTreeControlItem>::YTreeControlT;
    int64_t steps = 0;

protected:
    void PrepareChildren(YTreeControlItem*) override { ++steps; }
};

using LargeTreeInput = TreeInput<YTreeControlItem>;

// Open folders of 99 items each under a hidden root.
YTreeControlItem* FoldersOfItems(int32_t folders)
{
    auto* root = new YTreeControlItem();
    for (int32_t f = 0; f < folders; ++f) {
        auto* folder = root->AddChild(new YTreeControlItem(YString::FromUtf8("folder " + std::to_string(f))));
        for (int32_t i = 0; i < 99; ++i) {
            folder->AddChild(new YTreeControlItem(YString::FromUtf8("item " + std::to_string(i))));
        }
    }
    return root;
}

} // namespace

TEST_F(LargeTreeInput, KeysStepThroughTheViewAndEditsShowAtOnce)
{
    using namespace YKeyCodes;
    constexpr int32_t Rows = 10;
    window = std::make_unique<statictest::TestWindow>(200, HeightForRows(Rows));
    auto* tree = new CountingTree(window.get(), YString("tree"));
    statictest::Place(*tree, 0, 0, 200, HeightForRows(Rows));
    tree->SetTreeFlag(CountingTree::ShowRoot, false);
    tree->SetRootItem(FoldersOfItems(100));
    Open();
    // The display order counted afresh: what the tree's counts, view and scroll bar must say.
    const auto check = [&](const std::string& step, bool selectionShown = true) {
        int32_t count = 0;
        int32_t topIndex = -1;
        YTreeControlItem* last = nullptr;
        for (YTreeControlItem* walk = tree->GetFirstItem(); walk != nullptr;
             walk = tree->GetNextVisibleItem(walk)) {
            if (walk == tree->GetTopItem()) {
                topIndex = count;
            }
            last = walk;
            ++count;
        }
        EXPECT_EQ(tree->GetDisplayedCount(), count) << step;
        EXPECT_EQ(tree->GetTopIndex(), topIndex) << step;
        EXPECT_EQ(tree->GetShownCount(), std::min(Rows, count - topIndex)) << step;
        EXPECT_EQ(tree->GetScrollBar()->GetPosition(), topIndex) << step;
        EXPECT_EQ(tree->GetScrollBar()->GetMaximum(), count - 1) << step;
        const int32_t row = tree->GetItemIndex(tree->GetSelectedItem()) - topIndex;
        EXPECT_TRUE(!selectionShown || (row >= 0 && row < Rows)) << step << ": the selection is in the view";
        return last;
    };
    // A key costs steps near the view, far fewer than the 10,000 items it would take to walk them all.
    const auto press = [&](int32_t key, const std::string& step, bool changesOrder = false) {
        tree->steps = 0;
        YSystemEvent event = Key(key);
        tree->OnEvent(event);
        EXPECT_TRUE(changesOrder || tree->steps < 1000) << step << ": " << tree->steps << " steps";
        return check(step);
    };
    check("opened");
    press(PageDown, "page down");
    press(PageDown, "page down again");
    EXPECT_EQ(tree->GetItemIndex(tree->GetSelectedItem()), 2 * Rows);
    YTreeControlItem* last = press(End, "end");
    EXPECT_EQ(tree->GetSelectedItem(), last);
    press(PageUp, "page up from the end");
    press(Home, "home");
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetFirstItem());
    EXPECT_EQ(tree->GetTopIndex(), 0);
    press(Down, "down");
    press(Up, "up");
    // Closing the first folder takes its items out of the order at once.
    press(Return, "enter closes the folder", true);
    EXPECT_EQ(tree->GetDisplayedCount(), 100 * 100 - 99);
    press(PageDown, "page down over the closed folder");
    // Items added by the owner show once it runs Actualise, as after any change of the items.
    YTreeControlItem* added = tree->GetRootItem()->AddChild(new YTreeControlItem(YString("added")));
    added->AddChild(new YTreeControlItem(YString("added item")));
    tree->Actualise();
    check("items added");
    last = press(End, "end after the addition");
    EXPECT_EQ(NameOf(last), "added item");
    EXPECT_EQ(tree->GetSelectedItem(), last);
    // The scroll bar moves the view by steps from the top item too.
    tree->steps = 0;
    tree->GetScrollBar()->SetPosition(tree->GetTopIndex() - 3 * Rows, true);
    Settle();
    EXPECT_LT(tree->steps, 1000);
    check("scroll bar", false);
}
