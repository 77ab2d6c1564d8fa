// The folder tree over a sandbox folder: the whole computer, reading on demand, the settings file,
// folders that cannot be listed, selecting paths, replacing the root, saved state, the top item
// when a folder closes, and removing a node.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "TreeControlTestSupport.h"
#include "core/YEnumNames.h"
#include "io/YFile.h"
#include "io/YIconTheme.h"
#include "lists/YDirectoryTree.h"
#include "support/SystemSandbox.h"
#include "xml/YXmlItem.h"

// The root row as the tree shows it, "Root"; other nodes by name. Found by the journal's lookup.
static std::string NameOf(const YDirectoryTreeDynamic* node)
{
    // A null node gives "-" instead of a crash, so a lookup that finds nothing shows up as a
    // readable mismatch in the string comparisons below.
    if (node == nullptr) {
        return "-";
    }
    return node->parent == nullptr ? "Root" : node->name.ToStdUtf8();
}

namespace {

namespace fs = std::filesystem;
using Node = YDirectoryTreeDynamic;
using treetest::Journal;
using treetest::RowHeight;

// The names of the node's children, as "A b c".
std::string ChildNames(Node* node)
{
    node->EnsureChildren();
    std::string names;
    for (int32_t i = 0; i < node->children.GetCount(); ++i) {
        names += (names.empty() ? "" : " ") + NameOf(node->children[i]);
    }
    return names;
}

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Google Test builds a new fixture for each test, so folders that one test adds do not reach the
// next. The tests choose the path, the rows and the options through MakeTree and mostly compare
// the tree by the strings of Order and ChildNames.
class DirectoryTreeTest : public listtest::ListBoxTest
{
protected:
    DirectoryTreeTest()
    {
        // MakeTree sizes its window in multiples of the same RowHeight, so its rows argument
        // counts rows only as long as this metric agrees with it.
        statictest::SetMetric(*style, YStyleMetric::DefaultTreeItemHeight, RowHeight);
        statictest::SetMetric(*style, YStyleMetric::TreeItemCheckBoxSize, treetest::BoxSize);
        // No icon theme: icons come from nothing but the files the tests write.
        sandbox.Set("XDG_DATA_DIRS", sandbox.Temp() + "/no-share");
        YIconTheme::Reset();
        root = fs::path(sandbox.Temp()) / "tree";
        // The layout serves the cases below: b stays empty and so is a leaf, A holds folders and a
        // file, and c goes deep enough that selecting c/x/deep has several folders to open.
        for (const char* folder : {"A/a1", "A/a2", "b", "c/x/deep", "c/y"}) {
            fs::create_directories(root / folder);
        }
        WriteText(root / "f.txt", "file");
        WriteText(root / "A/notes.txt", "file");
    }
    // The hook and the icon theme are static state that outlives the fixture. Clearing them here
    // also covers a test that leaves early at an ASSERT, because the destructor still runs.
    ~DirectoryTreeTest() override
    {
        YFile::SetFaultHook(nullptr);
        YIconTheme::Reset();
    }

    // Each call replaces window, so a tree from an earlier call must not be used afterwards; the
    // loops that need a tree per case call this at the start of each pass. An empty path stands
    // for the whole computer.
    YDirectoryTreeControl& MakeTree(const std::string& path, int32_t rows = 10, bool listFiles = false,
                                    bool loadIcons = false)
    {
        window = std::make_unique<statictest::TestWindow>(200, rows * RowHeight);
        auto* tree = new YDirectoryTreeControl(window.get(), YString("tree"), YString::FromUtf8(path),
                                               listFiles, loadIcons);
        statictest::Place(*tree, 0, 0, 200, rows * RowHeight);
        return *tree;
    }
    std::string Root() const { return root.string(); }
    // The display order from the first row, as "tree A b c".
    static std::string Order(YDirectoryTreeControl& tree)
    {
        // Walks with the tree's own GetNextVisibleItem, so nodes in closed folders are left out.
        // The walk makes open folders read their children, so a check that nothing has been read
        // must come before it.
        std::string order;
        for (Node* walk = tree.GetFirstItem(); walk != nullptr; walk = tree.GetNextVisibleItem(walk)) {
            order += (order.empty() ? "" : " ") + NameOf(walk);
        }
        return order;
    }
    static Node* Child(Node* node, const std::string& name)
    {
        // Looks only among direct children and compares the case exactly. It reads the node's
        // folder as a side effect: asking the root for "c" reads the root but leaves c unread.
        node->EnsureChildren();
        for (int32_t i = 0; i < node->children.GetCount(); ++i) {
            if (NameOf(node->children[i]) == name) {
                return node->children[i];
            }
        }
        return nullptr;
    }

    SystemSandbox sandbox;
    fs::path root;
};

TEST_F(DirectoryTreeTest, TheWholeComputerIsRootWithTheFolderSlashBelow)
{
    YDirectoryTreeControl& tree = MakeTree("");
    Node* rootNode = tree.GetRootItem();
    ASSERT_NE(rootNode, nullptr);
    const YContent rootRow = rootNode->GetContent(&tree, 0);
    EXPECT_EQ(rootRow->text.ToStdUtf8(), "Root");
    EXPECT_EQ(rootRow->fontId, static_cast<int32_t>(YStdFont::Italic));
    EXPECT_TRUE(tree.HasTreeFlag(YDirectoryTreeControl::ShowRoot));
    // Only the first six characters are compared, as anything after "Root /" would depend on the
    // machine the test runs on.
    EXPECT_EQ(Order(tree).substr(0, 6), "Root /") << "the root is open, showing the one drive";
    ASSERT_EQ(rootNode->children.GetCount(), 1);
    Node* slash = rootNode->children[0];
    EXPECT_EQ(slash->GetPath().ToStdUtf8(), "/");
    EXPECT_FALSE(slash->IsLeaf());
    EXPECT_EQ(tree.GetItemPath(nullptr).ToStdUtf8(), "");
    // A folder of the sandbox is reached through "/".
    tree.SelectPath(YString::FromUtf8(Root() + "/c"), false);
    EXPECT_EQ(tree.GetCurrentItemPath().ToStdUtf8(), Root() + "/c");
}

TEST_F(DirectoryTreeTest, FoldersAreReadWhenNeededAndAgainAfterReopening)
{
    YDirectoryTreeControl& tree = MakeTree(Root());
    Node* rootNode = tree.GetRootItem();
    // Has to come before the first Order or Child call, which would read the root.
    EXPECT_EQ(rootNode->nodeState & Node::ChildrenRead, 0) << "nothing is read before it is needed";
    EXPECT_EQ(Order(tree), "Root A b c") << "folders only, case ignored in the order";
    Node* c = Child(rootNode, "c");
    EXPECT_EQ(c->nodeState & Node::ChildrenRead, 0) << "a closed folder is not read for the order";
    EXPECT_FALSE(c->IsLeaf());
    EXPECT_TRUE(Child(rootNode, "b")->IsLeaf());
    EXPECT_EQ(Child(rootNode, "b")->nodeState & (Node::LeafKnown | Node::KnownLeaf),
              Node::LeafKnown | Node::KnownLeaf);

    tree.ToggleItemOpen(c);
    EXPECT_EQ(Order(tree), "Root A b c x y");
    fs::create_directories(root / "c/new");
    EXPECT_EQ(Order(tree), "Root A b c x y") << "what was read stays until the folder closes";
    tree.ToggleItemOpen(c);
    EXPECT_EQ(c->children.GetCount(), 0) << "closing drops the children";
    EXPECT_EQ(c->nodeState & Node::ChildrenRead, 0);
    tree.ToggleItemOpen(c);
    EXPECT_EQ(Order(tree), "Root A b c new x y");
}

TEST_F(DirectoryTreeTest, FilesFollowFoldersAndHaveNoExpander)
{
    YDirectoryTreeControl& tree = MakeTree(Root(), 10, true);
    EXPECT_EQ(ChildNames(tree.GetRootItem()), "A b c f.txt");
    Node* file = Child(tree.GetRootItem(), "f.txt");
    EXPECT_TRUE(file->isFile);
    EXPECT_TRUE(file->IsLeaf());
    tree.SetSelectedItem(file, false);
    tree.ToggleItemOpen(file);
    EXPECT_EQ(file->flags & YTreeItemFlags::Open, 0u) << "a file does not open";
    EXPECT_EQ(ChildNames(Child(tree.GetRootItem(), "A")), "a1 a2 notes.txt");
}

TEST_F(DirectoryTreeTest, TheSettingsFileGivesTheFontOfAFoldersName)
{
    struct Case
    {
        const char* name;
        std::string settings; // empty: no file
        int32_t font;
    };
    // These are 18 characters. Padded with MaximumSettingsSize - 18 spaces, the file is exactly at
    // the limit and is still read; with one space more it is ignored as a whole. Spaces after the
    // root element keep it valid XML, so only the size differs.
    const std::string bold = "<dir font=\"bold\"/>";
    // A font of -1 means that the file gives none, which is different from an unknown font name:
    // that falls back to Normal. The name of the root element does not matter, as dirsettings, x
    // and dir all work.
    const Case cases[] = {
        {"italic", "<dirsettings font=\"italic\"/>", static_cast<int32_t>(YStdFont::Italic)},
        {"large2", "<x font=\"large2\" other=\"1\"/>", static_cast<int32_t>(YStdFont::Large2)},
        {"an unknown name", "<dirsettings font=\"fancy\"/>", static_cast<int32_t>(YStdFont::Normal)},
        {"no font attribute", "<dirsettings/>", -1},
        {"not XML", "font=italic <<", -1},
        {"no file", "", -1},
        {"just too large", bold + std::string(Node::MaximumSettingsSize - bold.size() + 1, ' '), -1},
        {"at the size limit", bold + std::string(Node::MaximumSettingsSize - bold.size(), ' '),
         static_cast<int32_t>(YStdFont::Bold)},
    };
    for (const Case& c : cases) {
        const fs::path folder = root / "styled" / c.name;
        fs::create_directories(folder);
        if (!c.settings.empty()) {
            WriteText(folder / ".dirsettings", c.settings);
        }
        // The constructor reads the settings file, so the file has to be there first. The node is
        // made without a tree, from the parent folder's path and its own name.
        Node node(YString::FromUtf8((root / "styled").string()), YString::FromUtf8(c.name), false,
                  Node::LoadIcons);
        EXPECT_EQ(node.font, c.font) << c.name;
        const YContent content = node.GetContent(nullptr, 0);
        EXPECT_EQ(content->fontId, c.font) << c.name;
        EXPECT_EQ(content->text.ToStdUtf8(), c.name) << c.name;
    }
    // Without the icon option nothing is read.
    Node plain(YString::FromUtf8((root / "styled").string()), YString("italic"), false, 0);
    // The folder "italic" has its settings file from the first case, so -1 here comes from the
    // missing LoadIcons option and not from a missing file.
    EXPECT_EQ(plain.font, -1);
}

TEST_F(DirectoryTreeTest, AFolderThatCannotBeListedShowsAnExpanderThatGoesOnOpening)
{
    const std::string locked = Root() + "/c";
    // The hook returns an errno value to make the operation fail, or 0 to let it go on. It fails
    // only the listing of c, and it holds its own copy of the path because it stays set until it
    // is cleared.
    YFile::SetFaultHook([locked](YFile::FaultPoint point, const YString& path) {
        return point == YFile::FaultPoint::List && path.ToStdUtf8() == locked ? EACCES : 0;
    });
    YDirectoryTreeControl& tree = MakeTree(Root());
    Node* c = Child(tree.GetRootItem(), "c");
    EXPECT_FALSE(c->IsLeaf()) << "the failed look shows an expander";
    tree.ToggleItemOpen(c);
    EXPECT_EQ(c->children.GetCount(), 0);
    EXPECT_TRUE(c->IsLeaf()) << "opened and read as empty, the expander is gone";
    EXPECT_EQ(Order(tree), "Root A b c");
    // A leaf now, it cannot be closed itself; read again once its parent closes and opens.
    YFile::SetFaultHook(nullptr);
    tree.ToggleItemOpen(c);
    EXPECT_EQ(c->flags & YTreeItemFlags::Open, YTreeItemFlags::Open);
    // Closing the root drops its children, so c must not be used from here on and is looked up
    // again below. The new node starts closed and unread, which is why the folder is listed
    // afresh.
    tree.ToggleItemOpen(tree.GetRootItem());
    tree.ToggleItemOpen(tree.GetRootItem());
    tree.ToggleItemOpen(Child(tree.GetRootItem(), "c"));
    EXPECT_EQ(Order(tree), "Root A b c x y");
}

TEST_F(DirectoryTreeTest, SelectingAPathOpensTheWayAndScrollsItIntoView)
{
    struct Case
    {
        const char* name;
        std::string path;
        const char* selected;
        const char* order;
    };
    // The order shows which folders were opened: the ancestors of the selected node. For
    // /c/y/missing/z the search ends at y, so c is opened to show it.
    const Case cases[] = {
        {"a folder below", Root() + "/c/x/deep", "deep", "Root A b c x deep y"},
        {"case ignored", Root() + "/C/X", "x", "Root A b c x y"},
        {"a missing folder: its deepest ancestor", Root() + "/c/y/missing/z", "y", "Root A b c x y"},
        {"the root itself", Root(), "Root", "Root A b c"},
        {"outside the root", sandbox.Home(), "Root", "Root A b c"},
        {"a same-named folder outside", "/c", "Root", "Root A b c"},
    };
    for (const Case& c : cases) {
        YDirectoryTreeControl& tree = MakeTree(Root(), 3);
        Open();
        // Watched only after Open, since opening already picks a row by itself. That row is the
        // root, so the cases that end on the root count no change.
        Journal<Node> journal;
        journal.Watch(tree);
        tree.SelectPath(YString::FromUtf8(c.path), true);
        Settle();
        EXPECT_EQ(NameOf(tree.GetSelectedItem()), c.selected) << c.name;
        EXPECT_EQ(Order(tree), c.order) << c.name;
        // The row on the screen, counted from the top: for "deep" at index 5 with the top index at
        // 3 it is 2, the last of the three rows.
        const int32_t row = tree.GetItemIndex(tree.GetSelectedItem()) - tree.GetTopIndex();
        EXPECT_TRUE(row >= 0 && row < tree.GetVisibleRows()) << c.name << ": row " << row;
        EXPECT_EQ(journal.selectionChanged, c.selected == std::string("Root") ? 0 : 1) << c.name;
    }
}

TEST_F(DirectoryTreeTest, ANewRootKeepsTheOptionsAndNotifiesOnlyWhenAsked)
{
    for (const bool notify : {false, true}) {
        YDirectoryTreeControl& tree = MakeTree(Root(), 10, true, true);
        Open();
        // Puts the selection on a node that the new root does not contain, so the old selection
        // has to be given up.
        tree.SelectPath(YString::FromUtf8(Root() + "/c/x"), false);
        int32_t ownNotices = 0;
        struct Counter : YEventTarget
        {
            int32_t* count;
            void Count(YOnNotifyParams&) { ++*count; }
        } counter;
        counter.count = &ownNotices;
        tree.OnNotify.Connect(&counter, &Counter::Count);
        Journal<Node> journal;
        journal.Watch(tree);
        tree.SetRootPath(YString::FromUtf8(Root() + "/A"), notify);
        Settle();
        EXPECT_EQ(journal.selectionChanged, notify ? 1 : 0) << notify;
        EXPECT_EQ(ownNotices, notify ? 1 : 0) << notify;
        EXPECT_EQ(tree.GetRootPath().ToStdUtf8(), Root() + "/A");
        EXPECT_EQ(tree.GetRootItem()->options, Node::ListFiles | Node::LoadIcons) << notify;
        EXPECT_EQ(ChildNames(tree.GetRootItem()), "a1 a2 notes.txt") << notify;
        EXPECT_EQ(tree.GetRootItem()->GetContent(&tree, 0)->text.ToStdUtf8(), "Root");
        EXPECT_NE(tree.GetSelectedItem(), nullptr) << "the update picks the first row";
        EXPECT_EQ(NameOf(tree.GetSelectedItem()), NameOf(tree.GetRootItem()));
        EXPECT_GE(tree.GetRawItemHeight(), YDirectoryTreeControl::IconRowHeight);
    }
}

TEST_F(DirectoryTreeTest, SavedStateReopensTheSameFolders)
{
    YXmlItem state("tree");
    {
        YDirectoryTreeControl& tree = MakeTree(Root(), 4);
        Open();
        tree.SelectPath(YString::FromUtf8(Root() + "/c/x/deep"), false);
        tree.ToggleItemOpen(Child(tree.GetRootItem(), "A"));
        tree.SaveState(state);
    }
    // Created after saving, yet it appears in the expected order: the state brings back which
    // folders are open, while their contents are read from the disk anew.
    fs::create_directories(root / "c/x/later");
    YDirectoryTreeControl& tree = MakeTree(Root(), 4);
    Open();
    tree.LoadState(state);
    Settle();
    EXPECT_EQ(Order(tree), "Root A a1 a2 b c x deep later y");
    EXPECT_EQ(NameOf(tree.GetSelectedItem()), "deep");
    EXPECT_EQ(tree.GetCurrentItemPath().ToStdUtf8(), Root() + "/c/x/deep");
    // Folders the state leaves closed are not read below.
    EXPECT_EQ(Child(Child(tree.GetRootItem(), "A"), "a2")->nodeState & Node::ChildrenRead, 0);
}

TEST_F(DirectoryTreeTest, ClosingAFolderMovesTheTopItemAndSelectionOutOfIt)
{
    struct Case
    {
        const char* name;
        bool byParents; // else by toggling
    };
    for (const Case& c : {Case{"toggled", false}, Case{"closed through its descendant", true}}) {
        YDirectoryTreeControl& tree = MakeTree(Root(), 2);
        Open();
        tree.SelectPath(YString::FromUtf8(Root() + "/c/x/deep"), false);
        Node* cNode = Child(tree.GetRootItem(), "c");
        Node* deep = tree.GetSelectedItem();
        // With two rows and the order Root A b c x deep y, showing deep at index 5 puts x at index
        // 4 on top. Both lie inside c, so closing it takes away the top item and the selection
        // together.
        ASSERT_EQ(NameOf(tree.GetTopItem()), "x") << c.name;
        if (c.byParents) {
            tree.ExpandParents(deep, false);
        } else {
            tree.ToggleItemOpen(cNode);
        }
        // Both now name a node that still exists (the sanitizer catches any other): closing every
        // ancestor dropped all but the root.
        if (!c.byParents) {
            EXPECT_EQ(cNode->children.GetCount(), 0) << c.name;
        }
        // Checked before Settle, as the selection has to move within the call itself.
        EXPECT_EQ(NameOf(tree.GetSelectedItem()), c.byParents ? "Root" : "c") << c.name;
        // Four rows are left after the toggle: Root A b c. With c at index 3 on top the second row
        // would be empty, so the top ends at b, index 2.
        Settle();
        // With the rows below the end empty, the view then moves up a row.
        EXPECT_EQ(NameOf(tree.GetTopItem()), c.byParents ? "Root" : "b") << c.name;
        EXPECT_GE(tree.GetItemIndex(tree.GetTopItem()), 0) << c.name;
    }
}

TEST_F(DirectoryTreeTest, RemovingANodeSelectsTheRowBeforeIt)
{
    struct Case
    {
        const char* name;
        const char* removed;  // a path below the root
        const char* selected; // before the removal, a path below the root
        const char* after;
    };
    const Case cases[] = {
        {"after an open sibling: its last shown descendant", "b", "b", "a2"},
        {"after a closed sibling: the sibling", "c", "c", "b"},
        {"the first child: the parent", "A/a1", "A/a1", "A"},
        {"the first under the root: the root", "A", "A", "Root"},
        {"a selection inside the removed subtree", "c", "c/x", "b"},
        {"a selection elsewhere stays", "A/a1", "b", "b"},
    };
    for (const Case& c : cases) {
        YDirectoryTreeControl& tree = MakeTree(Root(), 10);
        Open();
        // This selection and the next open A and c, so each case starts from Root A a1 a2 b c x y;
        // the third then sets the selection of the case. Opened folders stay open when the
        // selection moves on.
        tree.SelectPath(YString::FromUtf8(Root() + "/A/a1"), false);
        tree.SelectPath(YString::FromUtf8(Root() + "/c/x"), false);
        tree.SelectPath(YString::FromUtf8(Root() + "/" + c.selected), false);
        Node* removed = tree.FindNode(YString(c.removed), false);
        ASSERT_NE(removed, nullptr) << c.name;
        Journal<Node> journal;
        journal.Watch(tree);
        // Worked out before the removal. Only the last case expects no change: b is selected
        // before and after.
        const bool moves = std::string(c.after) != NameOf(tree.GetSelectedItem());
        tree.RemoveItem(removed, true);
        Settle();
        EXPECT_EQ(NameOf(tree.GetSelectedItem()), c.after) << c.name;
        EXPECT_EQ(tree.FindNode(YString(c.removed), false), nullptr) << c.name;
        EXPECT_EQ(journal.selectionChanged, moves ? 1 : 0) << c.name;
    }
    // The root goes with everything.
    YDirectoryTreeControl& tree = MakeTree(Root(), 10);
    tree.RemoveItem(tree.GetRootItem(), false);
    EXPECT_EQ(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetCurrentItemPath().ToStdUtf8(), "");
}

TEST_F(DirectoryTreeTest, FindingANodeStopsAtTheFirstMissingPart)
{
    YDirectoryTreeControl& tree = MakeTree(Root());
    EXPECT_EQ(NameOf(tree.FindNode(YString("c/x/deep"), false)), "deep");
    EXPECT_EQ(NameOf(tree.FindNode(YString("/c//X/"), false)), "x") << "empty parts and case";
    EXPECT_EQ(tree.FindNode(YString("c/missing/deep"), false), nullptr);
    // With true as the second argument the deepest node found is returned, here c, where false
    // gave null.
    EXPECT_EQ(NameOf(tree.FindNode(YString("c/missing/deep"), true)), "c");
    EXPECT_EQ(tree.FindNode(YString(""), false), tree.GetRootItem());
    EXPECT_EQ(NameOf(tree.FindNode(YString("../tree"), true)), "Root");
}

} // namespace
