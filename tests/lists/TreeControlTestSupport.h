// The fixture of the tree control tests: a small tree built for the plain item, for a node type of
// the tests' own and for the preset window's folder node, trees that record what they draw, and a
// journal of the events they post.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ListBoxTestSupport.h"
#include "lists/YTreeControlItem.h"
#include "lists/YTreeControlT.h"
#include "widgets/YColorEditor.h"
#include "windowing/YEventProcessor.h"

namespace treetest {

constexpr int32_t RowHeight = 20;
constexpr int32_t BoxSize = 10;

// A node that meets the tree's item contract and nothing more: a tag type with a name.
struct TagNode
{
    explicit TagNode(std::string text) : name(std::move(text)) {}
    TagNode(const TagNode&) = delete;
    TagNode& operator=(const TagNode&) = delete;

    YString GetText(YControl*) const { return YString::FromUtf8(name); }
    YContent GetContent(YControl*, uint32_t) const { return YContent::FromText(GetText(nullptr), 0x18); }

    uint32_t flags = 0x34;
    TagNode* parent = nullptr;
    TagNode* nextSibling = nullptr;
    TagNode* previousSibling = nullptr;
    int32_t depth = 0;
    YList<TagNode, 2> children;
    std::string name;
};

// The preset window's folder node, as the colour family's tree holds it.
using PresetNode = YPresetManagerT<YColorEditor>::PresetTree;

inline std::string NameOf(const PresetNode* node)
{
    return node != nullptr ? node->name.ToStdUtf8() : "-";
}
inline void Rename(PresetNode* node, const std::string& name)
{
    node->name = YString::FromUtf8(name);
}
inline PresetNode* MakeNode(PresetNode*, const std::string& name)
{
    auto* node = new PresetNode();
    node->name = YString::FromUtf8(name);
    return node;
}

inline std::string NameOf(const TagNode* node)
{
    return node != nullptr ? node->name : "-";
}
inline std::string NameOf(const YTreeControlItem* item)
{
    return item != nullptr ? item->GetText(nullptr).ToStdUtf8() : "-";
}
inline void Rename(TagNode* node, const std::string& name)
{
    node->name = name;
}
inline void Rename(YTreeControlItem* item, const std::string& name)
{
    item->content.Edit().SetText(YString::FromUtf8(name));
}
inline TagNode* MakeNode(TagNode*, const std::string& name)
{
    return new TagNode(name);
}
inline YTreeControlItem* MakeNode(YTreeControlItem*, const std::string& name)
{
    return new YTreeControlItem(YString::FromUtf8(name));
}

// A tree of the given shape: each line "parent child child ..." after the root line "root"; the
// nodes come out open, enabled, unchecked and with a check box.
template <class T> T* BuildTree(const std::vector<std::string>& lines, const std::string& rootName = "root")
{
    T* root = MakeNode(static_cast<T*>(nullptr), rootName);
    for (const std::string& line : lines) {
        std::vector<std::string> words;
        size_t start = 0;
        while (start < line.size()) {
            const size_t end = line.find(' ', start);
            words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        T* parent = nullptr;
        std::vector<T*> pending{root};
        while (!pending.empty() && parent == nullptr) {
            T* node = pending.back();
            pending.pop_back();
            if (NameOf(node) == words[0]) {
                parent = node;
            }
            for (int32_t i = 0; i < node->children.GetCount(); ++i) {
                pending.push_back(node->children[i]);
            }
        }
        for (size_t i = 1; i < words.size(); ++i) {
            YTreeAppendChild(parent, MakeNode(static_cast<T*>(nullptr), words[i]));
        }
    }
    return root;
}

// The fixture tree: root (a (a1, a2 (a2x)), b, c (c1)).
template <class T> T* FixtureTree()
{
    return BuildTree<T>({"root a b c", "a a1 a2", "a2 a2x", "c c1"});
}

template <class T> T* FindNode(T* root, const std::string& name)
{
    if (NameOf(root) == name) {
        return root;
    }
    for (int32_t i = 0; i < root->children.GetCount(); ++i) {
        if (T* found = FindNode(root->children[i], name)) {
            return found;
        }
    }
    return nullptr;
}

// Every item in pre-order with its marks: "+" open, "=n" a check state other than 0, as "root+ a b=1".
template <class T> std::string Marks(const T* item)
{
    std::string marks = NameOf(item);
    if ((item->flags & YTreeItemFlags::Open) != 0) {
        marks += "+";
    }
    if ((item->flags & YTreeItemFlags::CheckStateMask) != 0) {
        marks += "=" + std::to_string(item->flags & YTreeItemFlags::CheckStateMask);
    }
    for (int32_t i = 0; i < item->children.GetCount(); ++i) {
        marks += " " + Marks(item->children[i]);
    }
    return marks;
}

// Counts the posted events of one tree once they ran, the items by name.
template <class T> class Journal : public YEventTarget
{
public:
    void Watch(YTreeControlT<T>& tree)
    {
        tree.OnSelectionChanged.Connect(this, &Journal::Selection);
        tree.OnScrolled.Connect(this, &Journal::Scrolled);
        tree.OnItemCheckChanged.Connect(this, &Journal::Checked);
        tree.OnItemOpenChanged.Connect(this, &Journal::Opened);
    }
    void Selection(YOnNotifyParams&) { ++selectionChanged; }
    void Scrolled(YOnNotifyParams&) { ++scrolled; }
    void Checked(YOnItemParams<T*>& params) { checked.push_back(NameOf(params.item)); }
    void Opened(YOnItemParams<T*>& params) { opened.push_back(NameOf(params.item)); }

    int selectionChanged = 0;
    int scrolled = 0;
    std::vector<std::string> checked;
    std::vector<std::string> opened;
};

template <class T> class TreeControlTest : public listtest::ListBoxTest
{
protected:
    TreeControlTest()
    {
        statictest::SetMetric(*style, YStyleMetric::DefaultTreeItemHeight, RowHeight);
        statictest::SetMetric(*style, YStyleMetric::TreeItemCheckBoxSize, BoxSize);
    }

    // A tree filling a window of its size, holding the fixture tree (or the given root).
    YTreeControlT<T>& MakeTree(int32_t width, int32_t height, bool showRoot, T* root = nullptr)
    {
        window = std::make_unique<statictest::TestWindow>(width, height);
        auto* tree = new YTreeControlT<T>(window.get(), YString("tree"));
        statictest::Place(*tree, 0, 0, width, height);
        tree->SetTreeFlag(YTreeControlT<T>::ShowRoot, showRoot);
        tree->SetRootItem(root != nullptr ? root : FixtureTree<T>());
        return *tree;
    }
    // The height of a tree whose item area holds the rows exactly.
    int32_t HeightForRows(int32_t rows) const { return rows * RowHeight; }
    // The display order from the first item, as "a a1 a2".
    static std::string Order(YTreeControlT<T>& tree)
    {
        std::string order;
        for (T* walk = tree.GetFirstItem(); walk != nullptr; walk = tree.GetNextVisibleItem(walk)) {
            order += (order.empty() ? "" : " ") + NameOf(walk);
        }
        return order;
    }
    T* Node(YTreeControlT<T>& tree, const std::string& name) { return FindNode(tree.GetRootItem(), name); }
};

using ItemTypes = ::testing::Types<YTreeControlItem, TagNode, PresetNode>;

struct ItemTypeNames
{
    template <class T> static std::string GetName(int)
    {
        if constexpr (std::is_same_v<T, TagNode>) {
            return "TagNode";
        } else if constexpr (std::is_same_v<T, PresetNode>) {
            return "PresetNode";
        }
        return "TreeControlItem";
    }
};

} // namespace treetest
