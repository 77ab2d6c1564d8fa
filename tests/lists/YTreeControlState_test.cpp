// The tree's saved state (items named by their texts), its XML attributes, the plain tree read from
// a window definition, and the item height.
#include <sstream>

#include "TreeControlTestSupport.h"
#include "lists/YTreeControl.h"
#include "widgets/YXmlLoader.h"
#include "xml/XmlTestSupport.h"

using namespace treetest;

namespace {

// The dump of a state item without the scroll bar's own state, which the control base writes.
std::string StateDump(const YXmlItem& state)
{
    YXmlItem copy(state.name);
    copy = state;
    copy.DeleteSubItems(YString("VScrollBar"));
    return xmltest::Dump(copy);
}

} // namespace

template <class T> class TreeState : public TreeControlTest<T>
{
protected:
    // Every item closed and unchecked, then the marks of Marks' form ("a+ b=2") applied.
    void SetMarks(YTreeControlT<T>& tree, const std::string& marks)
    {
        tree.ClearItemStates(tree.GetRootItem());
        std::istringstream words(marks);
        std::string word;
        while (words >> word) {
            const size_t end = word.find_first_of("+=");
            T* item = this->Node(tree, word.substr(0, end));
            ASSERT_NE(item, nullptr) << word;
            if (word.find('+') != std::string::npos) {
                item->flags |= YTreeItemFlags::Open;
            }
            const size_t equals = word.find('=');
            if (equals != std::string::npos) {
                item->flags |= static_cast<uint32_t>(std::stoi(word.substr(equals + 1)));
            }
        }
    }
    // A tree of the fixture's shape, every item open and checked, with the checks shown.
    YTreeControlT<T>& MakeMarkedTree(bool showRoot)
    {
        auto& tree = this->MakeTree(200, this->HeightForRows(4), showRoot);
        tree.SetTreeFlag(YTreeControlT<T>::ItemChecks, true);
        for (const char* name : {"root", "a", "a1", "a2", "a2x", "b", "c", "c1"}) {
            this->Node(tree, name)->flags |= YTreeItemFlags::Open | 1u;
        }
        return tree;
    }
};
TYPED_TEST_SUITE(TreeState, ItemTypes, ItemTypeNames);

TYPED_TEST(TreeState, SavesTheOpenPathAndCheckedItemByText)
{
    // Show-root clear, checks shown, A open, B under A selected and checked.
    auto* root = BuildTree<TypeParam>({"root A C", "A B"});
    auto& tree = this->MakeTree(200, this->HeightForRows(4), false, root);
    tree.SetTreeFlag(YTreeControlT<TypeParam>::ItemChecks, true);
    this->SetMarks(tree, "A+ B=1");
    this->Open();
    tree.SetSelectedItem(this->Node(tree, "B"), false);
    YXmlItem state(YString("tree"));
    tree.SaveState(state);
    EXPECT_EQ(StateDump(state), "tree[open=1](selected(item[id=A],item[id=B]),firstvisible(item[id=A]),"
                                "item[id=A,open=1](item[check=1,id=B]))");
    // Saving counts the hidden root as open without opening it.
    EXPECT_EQ(tree.GetRootItem()->flags & YTreeItemFlags::Open, 0u);
    EXPECT_NE(state.FindSubItem(YString("VScrollBar")), nullptr) << "the control base's own keys stay";

    // Saving replaces whatever the state item held.
    state.SetAttribute(YString("stale"), YString("1"));
    state.AddSubItem(new YXmlItem(YString("old")));
    tree.SaveState(state);
    EXPECT_EQ(state.GetAttribute(YString("stale"), YString("-")).ToStdUtf8(), "-");
    EXPECT_EQ(state.FindSubItem(YString("old")), nullptr);
}

TYPED_TEST(TreeState, StateComesBackIntoATreeOfOtherMarks)
{
    struct Case
    {
        const char* name;
        bool showRoot;
        bool checks;
        const char* marks;
        const char* selected;
        const char* top;
        const char* saved;  // without the paths
        const char* loaded; // Marks after loading into a tree whose items are all open and checked
        const char* selectedAfter;
    };
    const Case cases[] = {
        {"hidden root", false, true, "a+ a2+ a2x=1 c=1", "a2x", "a",
         "tree[open=1](item[id=a,open=1](item[id=a2,open=1](item[check=1,id=a2x])),item[check=1,id=c])",
         "root+ a+ a1 a2+ a2x=1 b c=1 c1", "a2x"},
        // A grayed item is saved as checked; a closed item's subtree is visited for its checks.
        {"grayed in a closed item", false, true, "a=2 a2x=2", "b", "a",
         "tree[open=1](item[check=1,id=a](item[id=a2](item[check=1,id=a2x])))",
         "root+ a=1 a1 a2 a2x=1 b c c1", "b"},
        // Without checks a closed item ends the walk; loading unchecks every item all the same.
        {"no checks", false, false, "a2+ a2x c+", "c1", "a", "tree[open=1](item[id=c,open=1])",
         "root+ a a1 a2 a2x b c+ c1", "c1"},
        // A shown root keeps its own marks on the state item; its selection is an empty path.
        {"shown root selected", true, true, "root+ b=1", "root", "root", "tree[open=1](item[check=1,id=b])",
         "root+ a a1 a2 a2x b=1 c c1", "root"},
        {"shown root closed", true, true, "", "root", "root", "tree", "root a a1 a2 a2x b c c1", "root"},
    };
    for (const Case& c : cases) {
        auto& source = this->MakeMarkedTree(c.showRoot);
        source.SetTreeFlag(YTreeControlT<TypeParam>::ItemChecks, c.checks);
        this->SetMarks(source, c.marks);
        this->Open();
        source.SetSelectedItem(this->Node(source, c.selected), false);
        YXmlItem state(YString("tree"));
        source.SaveState(state);
        YXmlItem marksOnly(YString("tree"));
        marksOnly = state;
        marksOnly.DeleteSubItems(YString("selected"));
        marksOnly.DeleteSubItems(YString("firstvisible"));
        EXPECT_EQ(StateDump(marksOnly), c.saved) << c.name;

        auto& target = this->MakeMarkedTree(c.showRoot);
        target.SetTreeFlag(YTreeControlT<TypeParam>::ItemChecks, c.checks);
        Journal<TypeParam> journal;
        journal.Watch(target);
        this->Open();
        target.LoadState(state);
        this->Settle();
        EXPECT_EQ(Marks(target.GetRootItem()), c.loaded) << c.name;
        EXPECT_EQ(NameOf(target.GetSelectedItem()), c.selectedAfter) << c.name;
        EXPECT_EQ(NameOf(target.GetTopItem()), c.top) << c.name;
        EXPECT_GE(target.GetItemIndex(target.GetTopItem()), 0) << c.name;
        EXPECT_EQ(journal.selectionChanged, 1) << c.name;
    }
}

TYPED_TEST(TreeState, EmptyTextsAreLeftOutOfPathsAndMarks)
{
    auto& tree = this->MakeTree(200, this->HeightForRows(4), false);
    tree.SetTreeFlag(YTreeControlT<TypeParam>::ItemChecks, true);
    this->SetMarks(tree, "a+ a2+ a2x=1");
    Rename(this->Node(tree, "a2"), "");
    this->Open();
    TypeParam* a2x = this->Node(tree, "a2x");
    tree.SetSelectedItem(a2x, false);
    YXmlItem state(YString("tree"));
    tree.SaveState(state);
    EXPECT_EQ(StateDump(state), "tree[open=1](selected(item[id=a],item[id=a2x]),firstvisible(item[id=a]),"
                                "item[id=a,open=1])");

    // The path finds the deepest level it can: a2x is not a child of a.
    tree.LoadState(state);
    EXPECT_EQ(NameOf(tree.GetSelectedItem()), "a");
    EXPECT_EQ(a2x->flags & YTreeItemFlags::CheckStateMask, 0u);
}

TYPED_TEST(TreeState, SiblingsOfOneTextShareTheFirstOnesState)
{
    auto& tree = this->MakeTree(200, this->HeightForRows(4), false);
    tree.SetTreeFlag(YTreeControlT<TypeParam>::ItemChecks, true);
    // c (with c1) is renamed to "B", which matches "b" without regard to case.
    Rename(this->Node(tree, "c"), "B");
    this->SetMarks(tree, "B+ c1=1");
    this->Open();
    YXmlItem state(YString("tree"));
    tree.SaveState(state);
    EXPECT_NE(StateDump(state).find("item[id=B,open=1](item[check=1,id=c1])"), std::string::npos)
        << StateDump(state);

    tree.LoadState(state);
    EXPECT_EQ(Marks(tree.GetRootItem()), "root+ a a1 a2 a2x b+ B c1");
}

TYPED_TEST(TreeState, LoadingReadsMarksAsNumbers)
{
    struct Case
    {
        const char* name;
        const char* state;
        const char* marks;
        const char* selected;
        const char* top;
    };
    const Case cases[] = {
        // Any non-zero "open" opens; "check" keeps its low two bits.
        {"numbers",
         "<tree open=\"1\"><item id=\"a\" open=\"7\" check=\"6\"/><item id=\"c\" check=\"-1\"/></tree>",
         "root+ a+=2 a1 a2 a2x b c=3 c1", "a", "a"},
        // Missing paths stand for the hidden root: nothing is selected until the next update.
        {"no paths", "<tree/>", "root a a1 a2 a2x b c c1", "a", "a"},
        // Unknown texts are skipped; a path stops at its deepest known level.
        {"unknown texts",
         "<tree open=\"1\"><item id=\"x\" open=\"1\"/><item id=\"c\" open=\"1\"/>"
         "<selected><item id=\"c\"/><item id=\"x\"/><item id=\"c1\"/></selected></tree>",
         "root+ a a1 a2 a2x b c+ c1", "c", "a"},
        // A top item inside a subtree the state leaves closed gives way to the closed ancestor.
        {"top in a closed subtree",
         "<tree open=\"1\"><item id=\"a\" open=\"1\"/><item id=\"c\" open=\"1\"/><firstvisible><item "
         "id=\"a\"/><item id=\"a2\"/><item id=\"a2x\"/></firstvisible><selected><item id=\"c\"/><item "
         "id=\"c1\"/></selected></tree>",
         "root+ a+ a1 a2 a2x b c+ c1", "c1", "a2"},
    };
    for (const Case& c : cases) {
        auto& tree = this->MakeMarkedTree(false);
        this->Open();
        YXmlItem state;
        ASSERT_TRUE(xmltest::Parse(state, c.state)) << c.name;
        tree.LoadState(state);
        EXPECT_EQ(Marks(tree.GetRootItem()), c.marks) << c.name;
        EXPECT_EQ(NameOf(tree.GetSelectedItem()), c.selected) << c.name;
        EXPECT_EQ(NameOf(tree.GetTopItem()), c.top) << c.name;
        EXPECT_GE(tree.GetItemIndex(tree.GetTopItem()), 0) << c.name;
    }
}

TYPED_TEST(TreeState, XmlAttributesSetTheTreeFlagsAndSizes)
{
    struct Case
    {
        const char* name;
        const char* element;
        bool showRoot;
        bool checks;
        int32_t itemHeight;
        int32_t minimalHeight;
    };
    const Case cases[] = {
        {"defaults", "<tree/>", true, false, RowHeight, 2 * RowHeight},
        {"all four", "<tree showroot=\"0\" itemchecks=\"1\" itemheight=\"12\" minvisiblerows=\"5\"/>", false,
         true, 12, 60},
        {"other booleans count as set", "<tree showroot=\"5\" itemchecks=\"-1\"/>", true, true, RowHeight,
         2 * RowHeight},
        // Values beyond 32 bits are held at the limit instead of wrapping.
        {"huge rows", "<tree itemheight=\"9\" minvisiblerows=\"99999999999\"/>", true, false, 9, INT32_MAX},
    };
    for (const Case& c : cases) {
        auto& tree = this->MakeTree(200, this->HeightForRows(4), true);
        YXmlItem element;
        ASSERT_TRUE(xmltest::Parse(element, c.element)) << c.name;
        tree.LoadFromXml(element);
        EXPECT_EQ(tree.HasTreeFlag(YTreeControlT<TypeParam>::ShowRoot), c.showRoot) << c.name;
        EXPECT_EQ(tree.HasTreeFlag(YTreeControlT<TypeParam>::ItemChecks), c.checks) << c.name;
        EXPECT_EQ(tree.GetRawItemHeight(), c.itemHeight) << c.name;
        int32_t width = -1;
        int32_t height = -1;
        tree.GetMinimalContentSize(width, height);
        EXPECT_EQ(height, c.minimalHeight) << c.name;
    }
}

TYPED_TEST(TreeState, ANewItemHeightInAnOpenWindowStartsFromTheFirstItem)
{
    auto& tree = this->MakeTree(200, 100, true);
    tree.SetItemHeight(RowHeight);
    tree.SetItemHeight(25);
    EXPECT_EQ(tree.GetRawItemHeight(), 25);
    this->Open();
    EXPECT_EQ(tree.GetVisibleRows(), 4);
    tree.SetSelectedItem(this->Node(tree, "c1"), false);
    tree.EnsureItemVisible(this->Node(tree, "c1"));
    ASSERT_NE(NameOf(tree.GetTopItem()), "root");

    // The same height changes nothing.
    tree.SetItemHeight(25);
    EXPECT_EQ(NameOf(tree.GetSelectedItem()), "c1");

    tree.SetItemHeight(50);
    EXPECT_EQ(tree.GetVisibleRows(), 2);
    EXPECT_EQ(NameOf(tree.GetSelectedItem()), "root");
    EXPECT_EQ(NameOf(tree.GetTopItem()), "root");
}

class TreeXml : public TreeControlTest<YTreeControlItem>
{
protected:
    // A plain tree made by the control loader from the element, in a window of four rows.
    YTreeControl& Load(const std::string& element)
    {
        window = std::make_unique<statictest::TestWindow>(200, HeightForRows(4));
        YXmlItem document;
        EXPECT_TRUE(xmltest::Parse(document, "<control>" + element + "</control>"));
        YControl::YXmlLoader::Creator* creator = YControl::YXmlLoader::FindCreator(*document.GetSubItem(0));
        EXPECT_NE(creator, nullptr);
        creator->Create(window.get(), *document.GetSubItem(0), false);
        auto* tree = dynamic_cast<YTreeControl*>(window->GetChildren().back());
        EXPECT_NE(tree, nullptr);
        statictest::Place(*tree, 0, 0, 200, HeightForRows(4));
        return *tree;
    }
};

TEST_F(TreeXml, TheLoaderBuildsTheItemTree)
{
    YTreeControl& tree =
        Load("<treecontrol id=\"files\" showroot=\"0\" itemchecks=\"1\">"
             "<item text=\"root\">"
             "<item text=\"a\" open=\"0\" check=\"6\"><item text=\"a1\" selected=\"1\"/></item>"
             "<item text=\"b\" enabled=\"0\" hascheckbox=\"0\" selected=\"2\"/>"
             "<item text=\"c\" check=\"1\" open=\"3\"/>"
             "</item></treecontrol>");
    Journal<YTreeControlItem> journal;
    journal.Watch(tree);
    EXPECT_EQ(tree.GetId().ToStdUtf8(), "files");
    EXPECT_EQ(tree.controlType, static_cast<int32_t>(YControlType::TreeControl));
    EXPECT_TRUE(tree.HasTreeFlag(YTreeControl::OwnsRoot));
    EXPECT_FALSE(tree.HasTreeFlag(YTreeControl::ShowRoot));
    EXPECT_EQ(Marks(tree.GetRootItem()), "root+ a=2 a1+ b+ c+=1");
    // The later of two marked items is selected, without an event.
    EXPECT_EQ(NameOf(tree.GetSelectedItem()), "b");
    Open();
    EXPECT_EQ(journal.selectionChanged, 0);
    EXPECT_EQ(Order(tree), "a b c");

    YTreeControlItem* a = Node(tree, "a");
    YTreeControlItem* b = Node(tree, "b");
    YTreeControlItem* a1 = Node(tree, "a1");
    EXPECT_EQ(b->flags & (YTreeItemFlags::Enabled | YTreeItemFlags::HasCheckBox), 0u);
    EXPECT_EQ(a1->parent, a);
    EXPECT_EQ(a1->depth, 2);
    EXPECT_EQ(a->nextSibling, b);
    EXPECT_EQ(b->previousSibling, a);
    // Items take the plain item's content form: one line filling the row.
    EXPECT_EQ(b->content->textFormat, YTreeControlItem().content->textFormat);
    EXPECT_EQ(b->content->alignment, YTreeControlItem().content->alignment);
}

TEST_F(TreeXml, WithoutItemsTheRootIsAnEmptyItem)
{
    YTreeControl& tree = Load("<treecontrol/>");
    ASSERT_NE(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetRootItem()->children.GetCount(), 0);
    EXPECT_EQ(NameOf(tree.GetRootItem()), "");
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    Open();
    EXPECT_EQ(tree.GetSelectedItem(), tree.GetRootItem());
}

TEST_F(TreeXml, LoadingAgainReplacesTheOwnedRoot)
{
    YTreeControl& tree = Load("<treecontrol><item text=\"first\"><item text=\"x\"/></item></treecontrol>");
    YXmlItem element;
    ASSERT_TRUE(xmltest::Parse(element, "<treecontrol><item text=\"second\"/></treecontrol>"));
    tree.LoadFromXml(element);
    EXPECT_EQ(Marks(tree.GetRootItem()), "second+");
}

TEST_F(TreeXml, APressedTreeDoesNotLookPressed)
{
    YTreeControl& tree = Load("<treecontrol/>");
    Open();
    tree.leftPressed = true;
    uint8_t state = 0;
    tree.GetDrawState(state);
    EXPECT_EQ(state & 8, 0);
    EXPECT_EQ(state & 1, 1);
}

TEST_F(TreeXml, DescribesItsKindAndUsageForEveryInstance)
{
    using namespace ListsTexts;
    YTreeControl& tree =
        Load("<treecontrol showroot=\"0\" itemchecks=\"1\"><item text=\"r\"/></treecontrol>");
    tree.SetHelp(YString("Pick a folder."));
    YXmlItem item("doc");
    tree.Describe(item);
    EXPECT_EQ(item.GetAttribute("info", YString()), YString("Pick a folder."));
    EXPECT_EQ(item.GetAttribute("controlname", YString()), YString("Tree-control"));
    EXPECT_FALSE(item.HasAttribute("control"));
    const std::vector<std::string> lines{TreeClick, TreeMove, TreeEnter, TreeSpace, TreeHomeEnd};
    ASSERT_EQ(item.GetSubItemCount(), static_cast<int32_t>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const YXmlItem* line = item.GetSubItem(static_cast<int32_t>(i));
        EXPECT_EQ(line->name, YString("controlitem")) << i;
        EXPECT_EQ(line->text.ToStdUtf8(), lines[i]) << i;
    }
    // The first line is the list box's, word for word.
    EXPECT_EQ(lines[0].rfind(
                  "<control>Left mouse button</control> selects an item. If you click on a check-box", 0),
              0u);
}
