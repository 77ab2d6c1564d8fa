// The list of one folder's entries: the files that pass a list of file-type filters and, when asked,
// the sub-folders, each with its icon, files first and then by name; Rename and Delete buttons act on
// the selected file.
#pragma once

#include <cstdint>

#include "io/YFileFilter.h"
#include "lists/YListBox.h"
#include "windowing/YBitmap.h"

class YLayout;

class YFileListBoxItem : public YListBoxItemBaseWithFeatures
{
public:
    YFileListBoxItem(const YString& name, const YString& text, bool isDirectory);
    YFileListBoxItem(const YFileListBoxItem&) = delete;
    YFileListBoxItem& operator=(const YFileListBoxItem&) = delete;

    // The name, with its extension, is what the list finds and remembers the item by.
    YString GetName() const { return name; }
    const YString& GetText() const { return name; }
    // The display text on one line with the icon at its left; a folder without an icon shows the
    // style's folder icon.
    YContent GetContent(YControl* list, uint8_t itemFlags) const;

    YString name;
    YString text;
    bool isDirectory = false;
    YBitmap icon;
};

class YFileListBox : public YListBoxT<YFileListBoxItem>
{
public:
    static constexpr int32_t IconSize = 16;
    // The rows are at least this high with icons.
    static constexpr int32_t IconRowHeight = 18;

    YFileListBox(YControl* parent, const YString& id, bool showDirectories, bool showIcons);

    // Replaces the items by the folder's entries; the filters (not owned) must outlive the list or
    // the next read. A folder that cannot be listed leaves the list empty.
    void ReadDirectory(const YString& directory, const YFileFilterList* filters);
    YString GetDirectory();
    const YFileFilterList* GetFilters() const noexcept { return m_filters; }
    bool ShowsIcons() const noexcept { return m_showIcons; }

    // The current item's name when it is a file; empty for a folder or an empty list.
    YString GetSelectedFileName();
    // The folder joined with that name; empty when it is empty.
    YString GetSelectedFilePath();
    YString GetSelectedItemText();
    // A folder's name; a file's name without its extension when the filters name one extension in
    // all, else the name.
    YString GetDisplayText(const YFileListBoxItem& item) const;
    // The first item whose name equals the text, case ignored; -1 for an empty text or none.
    int32_t FindItemByName(const YString& text);

    // Rename and Delete in the layout (none: a new row below the list), buttons without background
    // when flat.
    void AddCommandButtons(YLayout* layout, bool flat);
    // The commands; each acts on the selected file and does nothing without one.
    void OnRename(YOnClickParams& params);
    void OnDelete(YOnClickParams& params);

    // The item at the index becomes the current one without notification, the only marked one in a
    // multiple-selection list; nothing for an index outside the items.
    void SelectQuietly(int32_t index);

    // Posted after Rename renamed the selected file, which stays selected under its new name.
    YEvent<YOnNotifyParams> OnFileRenamed;

    // Whether the filters' extension lists hold one extension in all.
    static bool NamesOneExtension(const YFileFilterList* filters);
    // The first extension of the first filter that has any; empty when none has.
    static YString FirstExtension(const YFileFilterList* filters);

private:
    // The display text under the filters.
    static YString DisplayText(const YString& name, bool isDirectory, const YFileFilterList* filters);
    // Files first, then folders, each group by display text.
    static int32_t CompareItems(const YFileListBoxItem& a, const YFileListBoxItem& b);

    YString m_directory;
    bool m_showDirectories;
    bool m_showIcons;
    const YFileFilterList* m_filters = nullptr;
};
