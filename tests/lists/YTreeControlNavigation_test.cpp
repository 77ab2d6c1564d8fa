// The tree's display order, navigation, opening, checks and the scroll state, for the plain item
// and a tag node of the tests' own.
#include "TreeControlTestSupport.h"

using namespace treetest;

// Checks the order in which a tree shows its items, and what follows from it: item indexes, the
// top item, the scroll bar, the selection and the posted events. Each test builds a small tree,
// changes it through the control or through the items' own flags, and compares names and counts
// with literals worked out from the expected order. Tests that count events attach a journal
// before opening the window and run Settle before reading it, since events are posted rather than
// delivered within the call. The suite runs once for each type in ItemTypes, so expectations must
// hold for the plain item and the tag node alike.
template <class T> class TreeNavigation : public TreeControlTest<T>
{
};
TYPED_TEST_SUITE(TreeNavigation, ItemTypes, ItemTypeNames);

TYPED_TEST(TreeNavigation, DisplayOrderWalksOpenItemsBothWays)
{
    struct Case
    {
        const char* name;
        bool showRoot;
        const char* closed; // "" or an item closed before walking
        const char* order;
    };
    const Case cases[] = {
        {"root shown", true, "", "root a a1 a2 a2x b c c1"},
        {"root hidden", false, "", "a a1 a2 a2x b c c1"},
        {"closed a, root shown", true, "a", "root a b c c1"},
        {"closed a2, root hidden", false, "a2", "a a1 a2 b c c1"},
        // A hidden root's open flag does not hide its children.
        {"closed hidden root", false, "root", "a a1 a2 a2x b c c1"},
        {"closed shown root", true, "root", "root"},
    };
    for (const Case& c : cases) {
        auto& tree = this->MakeTree(200, this->HeightForRows(5), c.showRoot);
        // An empty string leaves every item as built. Otherwise the open flag is cleared on the
        // item itself, before the order is first read.
        if (*c.closed != 0) {
            this->Node(tree, c.closed)->flags &= ~YTreeItemFlags::Open;
        }
        EXPECT_EQ(this->Order(tree), c.order) << c.name;
        // Backwards from the last item, and the index of every item.
        std::string backwards;
        int32_t index = 0;
        // The index grows with the walk, so after the loop it equals the number of displayed
        // items: 5 for "closed a, root shown" (root a b c c1). The lookups are checked in both
        // directions, item to index and index to item.
        for (TypeParam* walk = tree.GetFirstItem(); walk != nullptr;
             walk = tree.GetNextVisibleItem(walk), ++index) {
            EXPECT_EQ(tree.GetItemIndex(walk), index) << c.name << " " << NameOf(walk);
            EXPECT_EQ(tree.GetItemAtIndex(index), walk) << c.name;
        }
        // One past the last item must give null; the backward walk below then starts from index -
        // 1.
        EXPECT_EQ(tree.GetItemAtIndex(index), nullptr) << c.name;
        for (TypeParam* walk = tree.GetItemAtIndex(index - 1); walk != nullptr;
             walk = tree.GetPreviousVisibleItem(walk)) {
            // Each name goes in front of the text so far, so a walk from the end yields the
            // forward order: "c1", then "c c1". One expected string thus serves both directions.
            backwards = NameOf(walk) + (backwards.empty() ? "" : " ") + backwards;
        }
        EXPECT_EQ(backwards, c.order) << c.name;
    }
}

TYPED_TEST(TreeNavigation, HiddenRootIsNeverDisplayedOrTop)
{
    auto& tree = this->MakeTree(200, this->HeightForRows(3), false);
    this->Open();
    EXPECT_EQ(tree.GetItemIndex(tree.GetRootItem()), -1);
    // "a" is the first displayed item, so stepping back from it must end the walk instead of
    // reaching its hidden parent.
    EXPECT_EQ(tree.GetPreviousVisibleItem(this->Node(tree, "a")), nullptr);
    // A root that is not displayed cannot be the top item; the request falls to the first
    // displayed item.
    tree.SetTopItem(tree.GetRootItem());
    EXPECT_EQ(NameOf(tree.GetTopItem()), "a");
}

// The node selected after a removal: the previous sibling's last displayed descendant, else the
// parent, none for the first node under a hidden root.
TYPED_TEST(TreeNavigation, NodeBeforeARemovedNode)
{
    struct Case
    {
        const char* removed;
        bool showRoot;
        const char* closed;
        const char* selected;
    };
    // With everything open, the item before b is a2x, the deepest last descendant of a. Closing a2
    // makes it a2, closing a makes it a. a1 has no previous sibling, so its parent answers. "-" is
    // the name of a null item.
    const Case cases[] = {
        {"b", true, "", "a2x"}, {"b", false, "a2", "a2"}, {"b", false, "a", "a"}, {"a2", false, "", "a1"},
        {"a1", false, "", "a"}, {"a", true, "", "root"},  {"a", false, "", "-"},
    };
    for (const Case& c : cases) {
        auto& tree = this->MakeTree(200, this->HeightForRows(5), c.showRoot);
        if (*c.closed != 0) {
            this->Node(tree, c.closed)->flags &= ~YTreeItemFlags::Open;
        }
        // Nothing is removed here: the lookup needs the item's links, so it has to be asked while
        // the item is still in the tree.
        EXPECT_EQ(NameOf(tree.GetPreviousVisibleItem(this->Node(tree, c.removed))), c.selected)
            << c.removed << (c.showRoot ? " root shown" : " root hidden") << " closed " << c.closed;
    }
}

TYPED_TEST(TreeNavigation, HiddenRootWithoutChildrenShowsNothing)
{
    auto& tree = this->MakeTree(200, this->HeightForRows(3), false, BuildTree<TypeParam>({}));
    this->Open();
    EXPECT_EQ(tree.GetFirstItem(), nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetDisplayedCount(), 0);
    // The maximum is the last index, count - 1, and an empty order therefore gives -1, not 0.
    EXPECT_EQ(tree.GetScrollBar()->GetMaximum(), -1);
}

TYPED_TEST(TreeNavigation, ScrollStateFillsTheViewFromBelow)
{
    struct Case
    {
        bool showRoot;
        const char* top;
        int32_t rows;
        const char* expectedTop;
        int32_t topIndex;
        int32_t shown;
    };
    // With the root shown there are 8 items. A top at c1, index 7, would fill one row of three, so
    // the top moves back to 8 - 3 = 5, which is b. Hidden, 7 - 3 = 4 is b again. a2 at 3 stays, as
    // 3 + 3 does not pass 8.
    const Case cases[] = {
        // Empty rows below the end scroll the view up.
        {true, "c1", 3, "b", 5, 3},
        {false, "c", 3, "b", 4, 3},
        {true, "a2", 3, "a2", 3, 3},
        // Everything fits: the first item stays on top.
        {false, "", 10, "a", 0, 7},
    };
    for (const Case& c : cases) {
        auto& tree = this->MakeTree(200, this->HeightForRows(c.rows), c.showRoot);
        this->Open();
        if (*c.top != 0) {
            tree.SetTopItem(this->Node(tree, c.top));
        }
        const std::string name = std::string(c.showRoot ? "shown " : "hidden ") + c.top;
        EXPECT_EQ(NameOf(tree.GetTopItem()), c.expectedTop) << name;
        EXPECT_EQ(tree.GetTopIndex(), c.topIndex) << name;
        EXPECT_EQ(tree.GetShownCount(), c.shown) << name;
        // This is the room in the view, not the items in it: the last case has 10 rows but shows 7
        // items.
        EXPECT_EQ(tree.GetVisibleRows(), c.rows) << name;
        EXPECT_EQ(tree.GetScrollBar()->GetMaximum(), tree.GetDisplayedCount() - 1) << name;
        EXPECT_EQ(tree.GetScrollBar()->GetPosition(), c.topIndex) << name;
    }
}

TYPED_TEST(TreeNavigation, EnsureVisibleOpensAClosedSubtree)
{
    auto& tree = this->MakeTree(200, this->HeightForRows(3), true);
    this->Open();
    tree.ToggleItemOpen(this->Node(tree, "a"));
    ASSERT_EQ(this->Order(tree), "root a b c c1");
    // Closed a keeps a2x out of the order, so a must open again first. The item then lands in the
    // first row; index 4 plus three rows stays within the 8 items, so the view is not pulled back.
    tree.EnsureItemVisible(this->Node(tree, "a2x"));
    EXPECT_EQ(NameOf(tree.GetTopItem()), "a2x");
    EXPECT_EQ(tree.GetItemRow(this->Node(tree, "a2x")), 0);
    EXPECT_EQ(this->Order(tree), "root a a1 a2 a2x b c c1");

    // Below the view: the item lands in the last whole row.
    tree.SetTopItem(tree.GetRootItem());
    // b has index 5, so the last of three rows needs the top at 5 - 2 = 3, which is a2.
    tree.EnsureItemVisible(this->Node(tree, "b"));
    EXPECT_EQ(NameOf(tree.GetTopItem()), "a2");
    EXPECT_EQ(tree.GetItemRow(this->Node(tree, "b")), 2);
}

TYPED_TEST(TreeNavigation, ClosingOverTheSelectionAndTheTopItem)
{
    auto& tree = this->MakeTree(200, this->HeightForRows(3), false);
    Journal<TypeParam> journal;
    journal.Watch(tree);
    this->Open();
    tree.SetSelectedItem(this->Node(tree, "a2x"), false);
    tree.SetTopItem(this->Node(tree, "a2"));
    this->Settle();
    journal.scrolled = 0;
    tree.ToggleItemOpen(this->Node(tree, "a"));
    this->Settle();
    // The selection moves to the closed item without an event; the top item is displayed again.
    EXPECT_EQ(NameOf(tree.GetSelectedItem()), "a");
    // The counter was not reset after opening, so this covers the first selection and the call
    // with false as well.
    EXPECT_EQ(journal.selectionChanged, 0);
    // Closing is recorded in the same list as opening, once per toggle.
    EXPECT_EQ(journal.opened, std::vector<std::string>{"a"});
    EXPECT_GE(tree.GetItemIndex(tree.GetTopItem()), 0);
    EXPECT_EQ(this->Order(tree), "a b c c1");
    EXPECT_EQ(NameOf(tree.GetTopItem()), "a");
    // Closing a takes a1, a2 and a2x out of the 7 items.
    EXPECT_EQ(tree.GetDisplayedCount(), 4);

    // Closing every ancestor of the top item brings the top item up to the outermost one.
    tree.ToggleItemOpen(this->Node(tree, "a"));
    tree.SetTopItem(this->Node(tree, "a2x"));
    // False closes the parents instead of opening them. a2 closes as well, but it lies inside
    // closed a, so it cannot take over as top item.
    tree.ExpandParents(this->Node(tree, "a2x"), false);
    tree.Actualise();
    EXPECT_GE(tree.GetItemIndex(tree.GetTopItem()), 0);
    EXPECT_EQ(NameOf(tree.GetTopItem()), "a");

    // An item without children does not open or post.
    this->Settle();
    // The list still holds the earlier toggles of a; without clearing it after they settled, the
    // check for an empty list would fail.
    journal.opened.clear();
    tree.ToggleItemOpen(this->Node(tree, "b"));
    this->Settle();
    EXPECT_TRUE(journal.opened.empty());
}

TYPED_TEST(TreeNavigation, ChecksToggleOnlyEnabledItems)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        uint32_t after;
        bool posted;
    };
    // The low two bits are the check state: 0 unchecked, 1 checked, 2 grayed. Toggling sets 0 to 1
    // and takes both 1 and 2 back to 0, with the other bits kept. The two disabled cases lack 0x04
    // and must stay as they are, without an event.
    const Case cases[] = {
        {"unchecked", 0x34, 0x35, true}, {"checked", 0x35, 0x34, true},          {"grayed", 0x36, 0x34, true},
        {"disabled", 0x30, 0x30, false}, {"disabled grayed", 0x32, 0x32, false},
    };
    for (const Case& c : cases) {
        auto& tree = this->MakeTree(200, this->HeightForRows(3), true);
        Journal<TypeParam> journal;
        journal.Watch(tree);
        this->Open();
        TypeParam* b = this->Node(tree, "b");
        b->flags = static_cast<decltype(b->flags)>(c.flags);
        tree.ToggleItemCheck(b);
        this->Settle();
        EXPECT_EQ(static_cast<uint32_t>(b->flags), c.after) << c.name;
        EXPECT_EQ(journal.checked, c.posted ? std::vector<std::string>{"b"} : std::vector<std::string>{})
            << c.name;
    }
}

TYPED_TEST(TreeNavigation, SelectionAndScrollEventsOnChangesOnly)
{
    auto& tree = this->MakeTree(200, this->HeightForRows(3), true);
    Journal<TypeParam> journal;
    journal.Watch(tree);
    this->Open();
    // The first update selects the first item without an event.
    EXPECT_EQ(NameOf(tree.GetSelectedItem()), "root");
    this->Settle();
    // Reset only after settling, so that nothing posted while opening is counted below.
    journal.selectionChanged = journal.scrolled = 0;
    tree.SetSelectedItem(this->Node(tree, "b"), true);
    tree.SetSelectedItem(this->Node(tree, "b"), true);
    tree.SetSelectedItem(this->Node(tree, "c"), false);
    tree.SetTopItem(this->Node(tree, "a1"));
    tree.SetTopItem(this->Node(tree, "a1"));
    this->Settle();
    // Of the three calls, the first posts, the second names the item already selected, and the
    // third changes the selection but passes false.
    EXPECT_EQ(journal.selectionChanged, 1);
    EXPECT_EQ(journal.scrolled, 1);
    // The scroll bar moves the view.
    tree.GetScrollBar()->SetPosition(4, true);
    this->Settle();
    // Index 4 counts from the shown root: root a a1 a2 a2x.
    EXPECT_EQ(NameOf(tree.GetTopItem()), "a2x");
}

TYPED_TEST(TreeNavigation, FindChildByTextIgnoresCase)
{
    auto& tree = this->MakeTree(200, this->HeightForRows(3), true);
    TypeParam* a = this->Node(tree, "a");
    // The result is the position among the direct children of a, where a1 is 0 and a2 is 1, not an
    // index in the display order.
    EXPECT_EQ(tree.FindChildByText(a, YString("A2")), 1);
    EXPECT_EQ(tree.FindChildByText(a, YString("a3")), -1);
    EXPECT_EQ(tree.FindChildByText(a, YString()), -1);
}
