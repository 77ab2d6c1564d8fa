// The folder tree below a root path: nodes read their sub-folders (and files, when asked) from the
// file system when the tree first needs them and drop them again when closed. The empty root path
// is the whole computer, whose only folder is "/".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/YContent.h"
#include "core/YList.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "lists/YTreeControlT.h"
#include "windowing/YBitmap.h"

class YButton;
class YFolderIcons;
class YLayout;
class YMenu;

class YDirectoryTreeDynamic
{
public:
    // Options.
    static constexpr uint8_t ListFiles = 0x01;
    static constexpr uint8_t LoadIcons = 0x02;
    // Node state.
    static constexpr uint8_t ChildrenRead = 0x01;
    static constexpr uint8_t LeafKnown = 0x02;
    static constexpr uint8_t KnownLeaf = 0x04;
    // Enabled, closed, with a check box, unchecked.
    static constexpr uint32_t NewItemFlags = 0x24;
    // A settings file larger than this is ignored like a damaged one.
    static constexpr int64_t MaximumSettingsSize = 64 * 1024;
    static constexpr int32_t IconSize = 16;

    // The root of a tree over the path; reads nothing yet.
    YDirectoryTreeDynamic(const YString& path, bool listFiles, bool loadIcons);
    // A folder or file below the parent path; with the icon option its icon and, for a folder, the
    // font of its ".dirsettings" are read. A failing icon lookup throws. The children of one folder
    // read together share the icons of the parent's folder.
    YDirectoryTreeDynamic(const YString& parentPath, const YString& name, bool isFile, uint8_t nodeOptions,
                          YFolderIcons* parentIcons = nullptr);
    YDirectoryTreeDynamic(const YDirectoryTreeDynamic&) = delete;
    YDirectoryTreeDynamic& operator=(const YDirectoryTreeDynamic&) = delete;
    ~YDirectoryTreeDynamic();

    // The children when not read yet; a listing that fails keeps what was read and counts as read.
    void EnsureChildren();
    // Deletes the children and forgets that they were read; the leaf answer stays.
    void DropChildren();
    // Whether the node can have no children; a folder answers from the first entry of a listing.
    // A listing that fails answers false, so the node shows an expander until opened.
    bool IsLeaf();
    // The root path for the root; the root path joined with the names from below the root down.
    YString GetPath() const;

    YString GetText(YControl*) const { return name; }
    YContent GetContent(YControl* tree, uint32_t drawFlags) const;

    YString name;
    bool isFile = false;
    int32_t attachedKind = 0;
    YObject* attachedObject = nullptr;
    uint32_t flags = NewItemFlags;
    YDirectoryTreeDynamic* parent = nullptr;
    YDirectoryTreeDynamic* nextSibling = nullptr;
    YDirectoryTreeDynamic* previousSibling = nullptr;
    int32_t depth = 0;
    uint8_t nodeState = 0;
    YList<YDirectoryTreeDynamic, 2> children;
    YString rootPath;
    uint8_t options = 0;
    YBitmap icon;
    // A YStdFont, or -1 for the tree's own.
    int32_t font = -1;

private:
    void ReadChildren();
    void ReadSettings(const YString& path);
};

class YDirectoryTreeControl : public YTreeControlT<YDirectoryTreeDynamic>
{
public:
    // The rows are at least 18 high with icons.
    static constexpr int32_t IconRowHeight = 18;
    // Place-button kinds: the whole computer, then system folders.
    static constexpr int32_t PlaceRoot = -1;

    YDirectoryTreeControl(YControl* parent, const YString& id, const YString& rootPath, bool listFiles,
                          bool loadIcons);
    ~YDirectoryTreeControl() override;

    // A new tree over the path with the current options; the selection and top item go. With
    // notify, the control's change notice and the selection event are posted.
    void SetRootPath(const YString& path, bool notify);
    // Selects the node of an absolute path: the deepest node found along it, the root for a path
    // outside the root.
    void SelectPath(const YString& path, bool notify);
    // Opens the way down to the node of a path relative to the root, scrolls it into view and
    // selects it (the deepest node found).
    void OpenPath(const YString& relativePath, bool notify);
    // The node of a path relative to the root (case ignored); at the first missing part the node
    // reached when deepest, else none.
    YDirectoryTreeDynamic* FindNode(const YString& relativePath, bool deepest);

    // The folders take what room the window gives them, both ways.
    void GetAdaptDirections(uint8_t& directions) override { directions = 3; }

    YString GetRootPath();
    // The node's path; the root path for none.
    YString GetItemPath(YDirectoryTreeDynamic* item);
    // The selected node's path, or the root path while nothing is selected.
    YString GetCurrentItemPath();

    YContent GetRootContent();
    void SetRootContent(const YContent& content);

    // Create, Rename and Delete in the layout (none: a new row below the tree), buttons without
    // background when flat; over the whole computer also the place buttons and Drives, in a
    // second row.
    void AddCommandButtons(YLayout* layout, bool flat);

    // Why Rename and Delete leave the folder at the path alone, empty when they need not: the top
    // row's path, a place button's or another system folder, a folder directly below "/", or one
    // holding any of them (by any spelling). Only the link itself would go for a symbolic link,
    // which is refused only by its own spelling.
    static YString GetKeepReason(const YString& path, const YString& topPath);

    // The commands; while no folder is selected each says to select one. Rename and Delete refuse
    // the folders GetKeepReason names, saying why, before they ask anything.
    void OnCreateDirectory(YOnClickParams& params);
    void OnRenameDirectory(YOnClickParams& params);
    void OnDeleteDirectory(YOnClickParams& params);
    // A place button's kind (tag 0) gives the new root: a system folder, or the whole computer.
    void OnPlaceButton(YOnClickParams& params);
    // A new drive menu under the tree, its choice making the drive the root.
    void OnDrives(YOnClickParams& params);
    void OnDriveChosen(YOnNotifyParams& params);

    YMenu* GetDriveMenu() const noexcept { return m_driveMenu; }
    const YList<YString>& GetDrives() const noexcept { return m_drives; }
    // The drive the menu's current or chosen item names, made the root; nothing without one.
    void ChooseDrive(int32_t index);

protected:
    // The leaf answer is stored once known, so it is asked for with the lock taken for writing.
    bool HasExpander(YDirectoryTreeDynamic* item) override;
    void OnItemOpened(YDirectoryTreeDynamic* item) override { PrepareChildren(item); }
    void OnItemClosed(YDirectoryTreeDynamic* item) override;
    void PrepareChildren(YDirectoryTreeDynamic* item) override;

public:
    void ClearItemStates(YDirectoryTreeDynamic* item) override;
    bool SaveItemState(YDirectoryTreeDynamic* item, YXmlItem& element) override;
    void LoadItemState(YDirectoryTreeDynamic* item, YXmlItem& element) override;

private:
    YButton* AddCommandButton(YLayout* layout, const char* id, const char* caption, bool flat);
    // The new root node, opened, with the root row's content.
    void InstallRoot(const YString& path, bool listFiles, bool loadIcons);
    // An error box with the failure's message, owned by the tree.
    void ShowFailure(const YString& message);
    // The selected folder; none after telling the user to select one.
    YDirectoryTreeDynamic* GetCommandItem();
    // False after telling the user why the folder stays as it is.
    bool MayChange(YDirectoryTreeDynamic* item);

    YContent m_rootContent;
    YMenu* m_driveMenu = nullptr;
    YList<YString> m_drives;
    std::vector<std::unique_ptr<YBitmap>> m_driveIcons;
};
