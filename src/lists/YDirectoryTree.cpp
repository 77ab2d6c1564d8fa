// Folder nodes read on demand, and the folder tree over them.
#include "lists/YDirectoryTree.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "io/YFileFinder.h"
#include "io/YFolderIcons.h"
#include "io/YStdFileStream.h"
#include "lists/ListsTexts.h"
#include "lists/YMenu.h"
#include "xml/YXmlItem.h"

namespace {

constexpr uint8_t SingleLineText = 0x18;
// A name longer than the row ends with an ellipsis.
constexpr uint8_t NameText = SingleLineText | YTextLayout::EndEllipsis;

// Case-insensitive name order.
struct NoCaseOrder
{
    int32_t operator()(const YString& a, const YString& b) const { return YString::CompareNoCase(a, b); }
};

YContent RootRowContent()
{
    YContent content =
        YContent::FromText(YTranslate(YString(ListsTexts::DirectoryRoot), YString::Empty), SingleLineText);
    content.Edit().fontId = static_cast<int32_t>(YStdFont::Italic);
    return content;
}

} // namespace

// ---- Nodes ----------------------------------------------------------------------------------------

YDirectoryTreeDynamic::YDirectoryTreeDynamic(const YString& path, bool listFiles, bool loadIcons)
    : name(path), rootPath(path),
      options(static_cast<uint8_t>((listFiles ? ListFiles : 0) | (loadIcons ? LoadIcons : 0)))
{
}

// Makes a node below the root. Without LoadIcons the constructor returns before touching the disk,
// so such a tree shows no folder fonts either: the settings file is read only along with the icon,
// and for folders only.
YDirectoryTreeDynamic::YDirectoryTreeDynamic(const YString& parentPath, const YString& nodeName, bool file,
                                             uint8_t nodeOptions, YFolderIcons* parentIcons)
    : name(nodeName), isFile(file), options(nodeOptions)
{
    if ((options & LoadIcons) == 0) {
        return;
    }
    const YString path = YFile::Combine(parentPath, name);
    if (parentIcons != nullptr) {
        parentIcons->GetIconOfPath(path, icon);
    } else {
        YFile::GetFileIcon(path, icon, IconSize);
    }
    if (!file) {
        ReadSettings(path);
    }
}

YDirectoryTreeDynamic::~YDirectoryTreeDynamic()
{
    // Kind 2 alone means that the node owns the attached object; with another kind the object must
    // be freed elsewhere.
    if (attachedKind == 2) {
        delete attachedObject;
    }
}

void YDirectoryTreeDynamic::ReadSettings(const YString& path)
{
    const YString settings = YFile::Combine(path, YString(ListsTexts::DirectorySettingsFile));
    // The drive is asked first, so the settings file is not looked for on a drive that is not
    // ready.
    if (!YFile::IsDriveReady(path) || !YFile::Exists(settings)) {
        return;
    }
    // A damaged, unreadable or oversized file leaves the tree's own font.
    try {
        YStdFileStream file(settings, YStdFileStream::OpenRead);
        // The size is checked before parsing, so an oversized file is never loaded into the XML
        // document.
        if (file.GetSize() > MaximumSettingsSize) {
            return;
        }
        YXmlItem document;
        if (!document.LoadFromStream(file)) {
            return;
        }
        if (document.HasAttribute("font")) {
            // GetCachedAttribute takes no name: it follows from the HasAttribute call just before,
            // so no other attribute lookup may come between them.
            font = YParseStdFont(document.GetCachedAttribute());
        }
    } catch (...) {
        font = -1;
    }
}

// Appends to whatever children exist without clearing them, so a second call would double every
// row. Go through EnsureChildren, which guards this with ChildrenRead.
void YDirectoryTreeDynamic::ReadChildren()
{
    if (isFile) {
        return;
    }
    try {
        const YString path = GetPath();
        std::optional<YFolderIcons> icons;
        if ((options & LoadIcons) != 0) {
            icons.emplace(path, IconSize);
        }
        // Folders come in the first pass and files in the second, each sorted by itself, so all
        // folders stand above the files: folders "b" and "A" with a file "a.txt" give A, b, a.txt.
        for (int pass = 0; pass < 2; ++pass) {
            const bool files = pass == 1;
            if (files && (options & ListFiles) == 0) {
                break;
            }
            YList<YString> names;
            YFileFinder finder(path, !files, files, nullptr);
            YFileFinder::Entry entry;
            // Nodes are made only after the pass has listed all its names. If listing fails
            // midway, that pass adds nothing, while the folders of a finished first pass stay.
            while (finder.Next(entry)) {
                names.Add(entry.name);
            }
            names.Sort(0, names.GetCount() - 1, NoCaseOrder());
            for (int32_t i = 0; i < names.GetCount(); ++i) {
                YTreeAppendChild(this, new YDirectoryTreeDynamic(path, names[i], files, options,
                                                                 icons ? &*icons : nullptr));
            }
        }
    } catch (const YException&) {
        // What was read stays; the folder reads again when it is closed and opened.
    }
}

void YDirectoryTreeDynamic::EnsureChildren()
{
    if ((nodeState & ChildrenRead) == 0) {
        ReadChildren();
        // Set even when ReadChildren swallowed a failure, so an unreadable folder is not tried
        // again on every call, only after DropChildren.
        nodeState |= ChildrenRead;
    }
}

// Clears only ChildrenRead. A cached leaf answer survives and is used again while the children are
// unread; code that changes the folder on disk must reset nodeState entirely, as OnCreateDirectory
// does.
void YDirectoryTreeDynamic::DropChildren()
{
    children.Clear();
    nodeState = static_cast<uint8_t>(nodeState & ~ChildrenRead);
}

// Answers from the cheapest source that is known: the children already read, then the cached
// answer, and only then the disk. The probe stops at the first entry instead of listing the
// folder.
bool YDirectoryTreeDynamic::IsLeaf()
{
    if ((nodeState & ChildrenRead) != 0) {
        return children.IsEmpty();
    }
    if ((nodeState & LeafKnown) != 0) {
        return (nodeState & KnownLeaf) != 0;
    }
    if (isFile) {
        return true;
    }
    bool leaf = false;
    try {
        YFileFinder finder(GetPath(), true, false, nullptr);
        YFileFinder::Entry entry;
        leaf = !finder.Next(entry);
    } catch (const YException&) {
        // A folder that cannot be read counts as having children, so it keeps its expander. This
        // answer is cached like any other.
        leaf = false;
    }
    nodeState = static_cast<uint8_t>(nodeState | LeafKnown | (leaf ? KnownLeaf : 0));
    return leaf;
}

// Built from the names on each call. The walk up collects the nodes below the root, deepest first,
// and the reverse loop joins them: with root path "/home" and nodes "a" and "b" below it, the
// chain is b, a and the result "/home/a/b". The root adds its rootPath, not its name.
YString YDirectoryTreeDynamic::GetPath() const
{
    std::vector<const YDirectoryTreeDynamic*> chain;
    const YDirectoryTreeDynamic* walk = this;
    for (; walk->parent != nullptr; walk = walk->parent) {
        chain.push_back(walk);
    }
    YString path = walk->rootPath;
    for (auto node = chain.rbegin(); node != chain.rend(); ++node) {
        path = YFile::Combine(path, (*node)->name);
    }
    return path;
}

YContent YDirectoryTreeDynamic::GetContent(YControl* tree, uint32_t) const
{
    // The root row's content belongs to the tree, where SetRootContent can replace it. In another
    // kind of control the root falls through and is drawn by its name like other nodes.
    if (parent == nullptr) {
        if (auto* directoryTree = dynamic_cast<YDirectoryTreeControl*>(tree)) {
            return directoryTree->GetRootContent();
        }
    }
    YContent content = YContent::FromText(name, NameText);
    if (icon.GetWidth() != 0 && icon.GetHeight() != 0) {
        content.Edit().SetImage(const_cast<YBitmap*>(&icon));
    }
    if (font != -1) {
        content.Edit().fontId = font;
    }
    return content;
}

// ---- The tree -------------------------------------------------------------------------------------

YDirectoryTreeControl::YDirectoryTreeControl(YControl* parent, const YString& id, const YString& rootPath,
                                             bool listFiles, bool loadIcons)
    : YTreeControlT<YDirectoryTreeDynamic>(parent, id), m_rootContent(YContent::FromText(rootPath, NameText))
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    SetTreeFlag(ShowRoot, true);
    // Set before the first root goes in: InstallRoot replaces roots without deleting the old one,
    // so it relies on this flag for their release.
    SetTreeFlag(OwnsRoot, true);
    if (loadIcons) {
        // The row height is only ever raised to make room for the icon; a row that is already
        // taller keeps its height.
        SetItemHeight(std::max(GetRawItemHeight(), IconRowHeight));
    }
    InstallRoot(rootPath, listFiles, loadIcons);
}

YDirectoryTreeControl::~YDirectoryTreeControl()
{
    delete m_driveMenu;
}

void YDirectoryTreeControl::InstallRoot(const YString& path, bool listFiles, bool loadIcons)
{
    auto* root = new YDirectoryTreeDynamic(path, listFiles, loadIcons);
    root->flags |= YTreeItemFlags::Open;
    SetRootItem(root);
    // Each new root resets the row's content, including the text the constructor gave it, so a
    // caller's SetRootContent has to be repeated after SetRootPath.
    m_rootContent = RootRowContent();
}

void YDirectoryTreeControl::SetRootPath(const YString& path, bool notify)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const YDirectoryTreeDynamic* old = GetRootItem();
    // The options are copied before InstallRoot replaces the root, so file listing and icons carry
    // over to the new one; the old pointer must not be used after that. Without an old root both
    // are off.
    const uint8_t options = old != nullptr ? old->options : 0;
    InstallRoot(path, (options & YDirectoryTreeDynamic::ListFiles) != 0,
                (options & YDirectoryTreeDynamic::LoadIcons) != 0);
    Actualise();
    if (notify) {
        PostNotify();
        PostNotify(OnSelectionChanged);
    }
}

// Under the root "/home", the path "/home/a/b" becomes "a/b" and is opened level by level, while
// "/etc" stays absolute, is emptied and so selects the root itself.
void YDirectoryTreeControl::SelectPath(const YString& path, bool notify)
{
    const YString root = GetRootPath();
    YString relative = YFile::GetRelativePath(path, root);
    // Below a folder root a path that stays absolute shares nothing with it: the root is selected,
    // never a same-named folder below it.
    if (!root.IsEmpty() && !relative.IsEmpty() && relative[0] == u'/') {
        relative = YString();
    }
    OpenPath(relative, notify);
}

void YDirectoryTreeControl::OpenPath(const YString& relativePath, bool notify)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The deepest match is asked for, so a path that does not exist selects its nearest existing
    // ancestor. ChooseFolder in the dialog responder depends on this. Null comes back only when
    // the tree has no root.
    YDirectoryTreeDynamic* node = FindNode(relativePath, true);
    if (node != nullptr) {
        // The parents are opened first, since a node has no row to scroll to while a folder above
        // it is closed.
        ExpandParents(node, true);
        EnsureItemVisible(node);
        SetSelectedItem(node, notify);
    }
}

// Walks down one name at a time. Over the whole computer "/home/user" becomes the parts "/",
// "home", "user"; if "user" is missing, the result is the node of "home" with deepest set, else
// null. Empty parts are dropped, so "a//b/" equals "a/b", and an empty path gives the root.
YDirectoryTreeDynamic* YDirectoryTreeControl::FindNode(const YString& relativePath, bool deepest)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YDirectoryTreeDynamic* current = GetRootItem();
    if (current == nullptr) {
        return nullptr;
    }
    YList<YString> parts;
    // Over the whole computer the first level is the root folder "/" itself.
    if (current->rootPath.IsEmpty() && !relativePath.IsEmpty() && relativePath[0] == u'/') {
        parts.Add(YString("/"));
    }
    YList<YString> rest;
    relativePath.Split(u'/', rest);
    for (int32_t i = 0; i < rest.GetCount(); ++i) {
        if (!rest[i].IsEmpty()) {
            parts.Add(rest[i]);
        }
    }
    for (int32_t i = 0; i < parts.GetCount(); ++i) {
        const int32_t index = FindChildByText(current, parts[i]);
        if (index < 0) {
            return deepest ? current : nullptr;
        }
        current = current->children[index];
    }
    return current;
}

// An empty result means either the whole computer or no root at all; callers cannot tell the two
// apart.
YString YDirectoryTreeControl::GetRootPath()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YDirectoryTreeDynamic* root = GetRootItem();
    return root != nullptr ? root->GetPath() : YString();
}

YString YDirectoryTreeControl::GetItemPath(YDirectoryTreeDynamic* item)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return item != nullptr ? item->GetPath() : GetRootPath();
}

YString YDirectoryTreeControl::GetCurrentItemPath()
{
    // Held across both steps so that the selection cannot change before its path is built.
    // GetItemPath takes the same lock again, so the lock must allow nesting on one thread.
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return GetItemPath(GetSelectedItem());
}

YContent YDirectoryTreeControl::GetRootContent()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_rootContent;
}

void YDirectoryTreeControl::SetRootContent(const YContent& content)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_rootContent = content;
    InvalidateItem(GetRootItem());
}

void YDirectoryTreeControl::OnItemClosed(YDirectoryTreeDynamic* item)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // LeaveSubtree has to run while the nodes below still exist, since DropChildren removes them.
    // Dropping them makes the next opening read the folder from disk again.
    LeaveSubtree(item);
    item->DropChildren();
}

bool YDirectoryTreeControl::HasExpander(YDirectoryTreeDynamic* item)
{
    // A write lock for what looks like a query, because IsLeaf may store its answer in nodeState.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    return !item->IsLeaf();
}

void YDirectoryTreeControl::PrepareChildren(YDirectoryTreeDynamic* item)
{
    // The lock is taken only when there is something to read. EnsureChildren tests the flag again
    // under it, so a thread that waited here does not append the children a second time.
    if ((item->nodeState & YDirectoryTreeDynamic::ChildrenRead) == 0) {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        item->EnsureChildren();
    }
}

void YDirectoryTreeControl::ClearItemStates(YDirectoryTreeDynamic* item)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (item == nullptr) {
        return;
    }
    LeaveSubtree(item);
    item->flags &= ~(YTreeItemFlags::CheckStateMask | YTreeItemFlags::Open);
    item->DropChildren();
    // The children are read anew at once, and the fresh nodes carry none of the old check marks or
    // open flags, so the whole subtree is reset and not just this item.
    item->EnsureChildren();
}

bool YDirectoryTreeControl::SaveItemState(YDirectoryTreeDynamic* item, YXmlItem& element)
{
    // A folder never read below holds nothing open: its check mark alone.
    if (item != GetRootItem() && (item->nodeState & YDirectoryTreeDynamic::ChildrenRead) == 0) {
        return SaveItemCheck(item, element);
    }
    return YTreeControlT<YDirectoryTreeDynamic>::SaveItemState(item, element);
}

void YDirectoryTreeControl::LoadItemState(YDirectoryTreeDynamic* item, YXmlItem& element)
{
    // The base class restores the flags first, as the test below needs the final Open state. A
    // folder that ends up closed drops its children, as in OnItemClosed, so closed folders hold no
    // stale listing.
    YTreeControlT<YDirectoryTreeDynamic>::LoadItemState(item, element);
    if ((item->flags & YTreeItemFlags::Open) == 0) {
        LeaveSubtree(item);
        item->DropChildren();
    }
}
