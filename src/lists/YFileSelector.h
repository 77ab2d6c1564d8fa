// A folder tree on the left and the file list of the selected folder on the right, with a splitter
// between them. Paths inside it are relative to the tree's root; an empty root is the whole computer.
#pragma once

#include <cstdint>

#include "controls/YPanel.h"
#include "io/YFileFilter.h"
#include "windowing/YEvent.h"

class YDirectoryTreeControl;
class YFileListBox;
class YSplitter;

class YFileSelector : public YPanel
{
public:
    // The option word: which parts the selector has.
    enum Option : uint16_t
    {
        Captions = 0x01,
        DirectoryButtons = 0x02,
        FileButtons = 0x04,
        TreeIcons = 0x10,
        FileIcons = 0x20,
        // No file icons when the filters name one extension in all.
        NoIconsForOneExtension = 0x40,
        // The tree is hidden and the list fills the selector.
        FilesOnly = 0x80
    };
    // What the file dialog's callers and the loader pass.
    static constexpr uint16_t StandardOptions =
        DirectoryButtons | FileButtons | TreeIcons | FileIcons | NoIconsForOneExtension;

    // The filters (not owned) must outlive the selector. Missing folders of the root are created.
    YFileSelector(YControl* parent, const YString& id, const YString& rootPath,
                  const YFileFilterList* filters, uint16_t options);

    // Reads the list for the current folder again and selects the name when it is listed; a folder
    // that cannot be read disables and empties the list.
    void Refresh(const YString& name);
    // The listed file of the name (case ignored) becomes current without notification.
    void SelectFile(const YString& name);
    // Opens the folder of the relative path (the deepest found) without notification, then refreshes.
    void SetDirectory(const YString& relativePath, const YString& name);
    // New filters (not owned); the selected file stays selected while it is still listed.
    void SetFilters(const YFileFilterList* filters);
    // The current folder relative to the root; empty for the root or without a selection.
    YString GetDirectory();
    // The current folder's full path; the root path without a selection.
    YString GetFullDirectory();
    YString GetRootPath();
    YString GetSelectedFileName();
    void SetMinimumVisibleRows(int32_t rows);

    YDirectoryTreeControl* GetTree() const noexcept { return m_tree; }
    YFileListBox* GetList() const noexcept { return m_list; }
    // Null with FilesOnly.
    YSplitter* GetSplitter() const noexcept { return m_splitter; }
    const YFileFilterList* GetFilters() const noexcept { return m_filters; }

    void GetAdaptDirections(uint8_t& directions) override;
    void Describe(YXmlItem& item) override;
    bool ProvidesOwnHelp() override { return true; }
    // The tree first, then the list of the restored folder, then the list's selection by name.
    void LoadState(YXmlItem& item) override;

    // Re-raised from the tree's selection event.
    YEvent<YOnNotifyParams> OnDirectoryChanged;
    // Re-raised from the list's left click.
    YEvent<YOnNotifyParams> OnFileClicked;
    // Posted when a file row is double-clicked.
    YEvent<YOnNotifyParams> OnFileActivated;

private:
    void OnTreeSelectionChanged(YOnNotifyParams& params);
    void OnListClicked(YOnClickParams& params);
    void OnListDoubleClicked(YOnClickParams& params);

    const YFileFilterList* m_filters;
    YSplitter* m_splitter = nullptr;
    YDirectoryTreeControl* m_tree = nullptr;
    YFileListBox* m_list = nullptr;
};
