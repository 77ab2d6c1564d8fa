// The file list: reading a folder, the items' texts and contents, and the Rename and Delete commands.
#include "lists/YFileListBox.h"

#include <algorithm>

#include "controls/YLayoutSide.h"
#include "core/YCharFilter.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YFolderIcons.h"
#include "lists/ListsTexts.h"
#include "lists/YEditTextDialog.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YButton.h"

namespace {

// One line, vertically centred.
constexpr uint8_t SingleLineText = 0x18;
// Left, centred vertically.
constexpr uint8_t ItemAlignment = 1;

YContent Line(const YString& text)
{
    return YContent::FromText(text, SingleLineText);
}

// The template is translated before the argument goes in, so the file name never takes part in the
// translation lookup.
YString FormattedTranslation(const char* text, const YString& argument)
{
    YFormatter message(YTranslate(text));
    message << argument;
    return message.ToString();
}

void AskToSelectAFile(YControl* list)
{
    YShowInformation(Line(YTranslate(ListsTexts::SelectFileFirst)), list, YString());
}

// A name that is one of the filters' extensions alone ("" before the dot) would show as a row
// without a name.
bool IsExtensionAlone(const YString& name, const YFileFilterList* filters)
{
    // A name with anything before the dot passes at once: "song.wav" has the stem "song", while
    // ".wav" has none and goes on to the extension check.
    if (filters == nullptr || !YFile::GetFileNameWithoutExtension(name).IsEmpty()) {
        return false;
    }
    const YString extension = YFile::GetExtension(name);
    for (const YFileFilter* filter : *filters) {
        // A filter without extensions is skipped, so it never causes a name to be refused.
        if (!filter->extensions.IsEmpty() && filter->AcceptsExtension(extension)) {
            return true;
        }
    }
    return false;
}

} // namespace

// ---- Items ----------------------------------------------------------------------------------------

YFileListBoxItem::YFileListBoxItem(const YString& itemName, const YString& shown, bool directory)
    : name(itemName), text(shown), isDirectory(directory)
{
    flags = NewItemFlags;
}

YContent YFileListBoxItem::GetContent(YControl*, uint8_t) const
{
    YContent content = Line(text);
    YContentData& data = content.Edit();
    // A bitmap without width or height counts as no icon. A file then shows its text alone, and
    // only a folder falls back to the standard icon.
    if (icon.GetWidth() > 0 && icon.GetHeight() > 0) {
        // The method is const but SetImage takes a plain pointer, hence the cast. The pointer
        // refers to the item's own bitmap.
        data.SetImage(const_cast<YBitmap*>(&icon));
    } else if (isDirectory) {
        data.SetStandardIcon(static_cast<int32_t>(YStdIcon::Directory));
    }
    data.alignment = ItemAlignment;
    return content;
}

// ---- The list -------------------------------------------------------------------------------------

YFileListBox::YFileListBox(YControl* parent, const YString& id, bool showDirectories, bool showIcons)
    : YListBoxT<YFileListBoxItem>(parent, id), m_showDirectories(showDirectories), m_showIcons(showIcons)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    EnsureItemList();
    SetListFlag(OwnsItems, true);
    if (showIcons) {
        // Icons only ever raise the row height: a height of 14 becomes 18, one of 22 stays 22.
        SetItemHeight(std::max(GetRawItemHeight(), IconRowHeight));
    }
}

// Adds up the extensions of all filters without comparing them. Two filters that both name "wav"
// count as two and give false; one "wav" filter beside a filter without extensions counts as one
// and gives true.
bool YFileListBox::NamesOneExtension(const YFileFilterList* filters)
{
    if (filters == nullptr) {
        return false;
    }
    int32_t count = 0;
    for (const YFileFilter* filter : *filters) {
        count += filter->extensions.GetCount();
    }
    return count == 1;
}

// When NamesOneExtension is true, this is that one extension, wherever its filter stands in the
// list; OnRename relies on the pair.
YString YFileListBox::FirstExtension(const YFileFilterList* filters)
{
    if (filters != nullptr) {
        for (const YFileFilter* filter : *filters) {
            if (!filter->extensions.IsEmpty()) {
                return filter->extensions[0];
            }
        }
    }
    return YString();
}

// Compares what the user sees, not the full names, so the order can change with the filters. Texts
// that differ only in case compare as equal.
int32_t YFileListBox::CompareItems(const YFileListBoxItem& a, const YFileListBoxItem& b)
{
    if (a.isDirectory != b.isDirectory) {
        return a.isDirectory ? 1 : -1;
    }
    return YString::CompareNoCase(a.text, b.text);
}

// With "wav" as the one extension, "song.wav" shows as "song", but a folder named "old.wav" keeps
// its whole name. With two extensions in all, files keep theirs too, since the text alone would no
// longer tell them apart.
YString YFileListBox::DisplayText(const YString& name, bool isDirectory, const YFileFilterList* filters)
{
    if (!isDirectory && NamesOneExtension(filters)) {
        return YFile::GetFileNameWithoutExtension(name);
    }
    return name;
}

void YFileListBox::ReadDirectory(const YString& directory, const YFileFilterList* filters)
{
    // The folder is listed, the icons loaded and the items sorted before the tree lock is taken, so
    // other threads wait only for the exchange of the items; the old ones go after it is released.
    YList<YFileListBoxItem, 2> items;
    YFolderIcons icons(directory, IconSize);
    const auto add = [&](const YString& name, bool isDirectory, bool withIcon) {
        auto* item = new YFileListBoxItem(name, DisplayText(name, isDirectory, filters), isDirectory);
        // The item joins the list before its icon is fetched, so a failure in GetIcon leaves the
        // row in place without an icon instead of losing the item.
        items.Add(item);
        if (withIcon) {
            icons.GetIcon(name, item->icon);
        }
    };
    try {
        if (m_showDirectories) {
            YList<YString> names;
            YFile::GetFileList(true, false, directory, directory, false, names);
            for (const YString& name : names) {
                // Folders ask for their icon even when the list was made without icons;
                // m_showIcons governs files only.
                add(name, true, true);
            }
        }
        // An empty filter list is no filter, as the file dialog treats it, not one that passes nothing.
        const YFileFilterList* passing = filters != nullptr && filters->IsEmpty() ? nullptr : filters;
        YList<YString> names;
        YFile::GetFileList(false, true, directory, directory, false, names, passing);
        for (const YString& name : names) {
            add(name, false, m_showIcons);
        }
    } catch (const YException&) {
        // A folder that cannot be read lists what was read before the failure.
    }
    items.Sort(0, items.GetCount() - 1, &YFileListBox::CompareItems);
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Folder, filters and items change under one lock, so GetSelectedFilePath cannot join a name
    // from one folder with the path of another. The filters are kept as the caller gave them, even
    // when empty.
    m_directory = directory;
    m_filters = filters;
    // After the swap the local list holds the old rows. It is declared before the guard and
    // therefore destroyed after it; declared below, it would free them with the tree still locked.
    std::swap(EditItems(), items);
    Actualise();
}

YString YFileListBox::GetDirectory()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_directory;
}

YString YFileListBox::GetSelectedFileName()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YFileListBoxItem* item = GetSelectedItem();
    return item != nullptr && !item->isDirectory ? item->name : YString();
}

YString YFileListBox::GetSelectedFilePath()
{
    // This lock spans both the name and the folder, so they belong to the same reading.
    // GetSelectedFileName takes the read lock again inside it, so the lock has to allow nesting.
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YString name = GetSelectedFileName();
    return name.IsEmpty() ? YString() : YFile::Combine(m_directory, name);
}

YString YFileListBox::GetSelectedItemText()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YFileListBoxItem* item = GetSelectedItem();
    return item != nullptr ? item->text : YString();
}

YString YFileListBox::GetDisplayText(const YFileListBoxItem& item) const
{
    return DisplayText(item.name, item.isDirectory, m_filters);
}

// The text is matched against the item's full name, not its display text: "song" does not find
// "song.wav", even when the row shows "song".
int32_t YFileListBox::FindItemByName(const YString& text)
{
    return FindItemByText(text);
}

void YFileListBox::SelectQuietly(int32_t index)
{
    // A search that found nothing passes -1 here, and the present selection then stays.
    if (!IsValidIndex(index)) {
        return;
    }
    // In a multiple-selection list the marks are kept apart from the current index, so the old
    // marks are cleared and the new row marked before it becomes current.
    if (HasListFlag(MultipleSelection)) {
        SetAllSelected(false, false);
        SetItemSelected(index, true, false);
    }
    SetSelected(index, false);
}

// ---- Commands -------------------------------------------------------------------------------------

void YFileListBox::AddCommandButtons(YLayout* layout, bool flat)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (layout == nullptr) {
        // Below the scroll bar too: the bar runs beside the files, not beside the buttons.
        layout = new YLayoutBottom(this);
        MoveLayoutFirst(layout);
    }
    // One row for each button, in the order they are added to the layout; a new command needs its
    // id, caption and handler here.
    const struct
    {
        const char* id;
        const char* caption;
        void (YFileListBox::*handler)(YOnClickParams&);
    } commands[] = {
        {ListsTexts::RenameId, ListsTexts::RenameCaption, &YFileListBox::OnRename},
        {ListsTexts::DeleteId, ListsTexts::DeleteCaption, &YFileListBox::OnDelete},
    };
    for (const auto& command : commands) {
        auto* button =
            new YButton(this, YString(command.id), Line(YTranslate(command.caption)), this, command.handler);
        button->SetControlType(
            static_cast<int32_t>(flat ? YControlType::NoBackground : YControlType::Button));
        // The Tab key passes over the command buttons.
        button->tabStop = false;
        layout->AddControl(button);
    }
}

// The prompt runs without the tree lock. The path taken before it is compared again under the
// write lock, and only then is anything changed.
void YFileListBox::OnRename(YOnClickParams&)
{
    const YString path = GetSelectedFilePath();
    if (path.IsEmpty()) {
        AskToSelectAFile(this);
        return;
    }
    const YString shown = GetSelectedItemText();
    // Starts as the display text, which the prompt offers for editing, and comes back as the typed
    // name.
    YString name = shown;
    if (!YAskForText(Line(FormattedTranslation(ListsTexts::RenameFilePrompt, shown)), name, true, this,
                     YString(), &YCharFilter::All, false)) {
        return;
    }
    name.Trim();
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The list may have been read again while the prompt was open.
    if (GetSelectedFilePath() != path) {
        return;
    }
    // A name that is the extension alone would leave a hidden file such as ".wav.wav".
    const bool refused = name.IsEmpty() || IsExtensionAlone(name, m_filters);
    // The display text hides the one extension, so the new name gets it back.
    const YString extension = FirstExtension(m_filters);
    // With the one extension "wav", the typed "tune" becomes "tune.wav". With several extensions
    // the row showed the full name, so the typed text is used as it stands.
    if (NamesOneExtension(m_filters) && !extension.IsEmpty()) {
        name = YString::Concat(name, YString::ConcatLiteral(".", extension));
    }
    // The first check has to look at the name as typed: once the extension is appended, ".wav" has
    // a stem and would pass the second one.
    if (refused || IsExtensionAlone(name, m_filters)) {
        YFormatter refusal{YString(IoTexts::CouldNotRenameFile)};
        refusal << path << YFile::Combine(YFile::GetDirectoryPart(path), name);
        YShowError(Line(refusal.ToString()), this, YString());
        return;
    }
    try {
        // One name only, and an existing file of that name is never replaced.
        YFile::Rename(path,
                      YFile::SafeJoin(YFile::GetDirectoryPart(path), name, YFile::NameSeparators::None));
    } catch (const YException& failure) {
        // The item is touched only after the rename succeeded, so a failure leaves the row as it
        // was.
        YShowError(Line(failure.GetMessage()), this, YString());
        return;
    }
    // Still the item the path was built from, because the write lock has been held since the
    // comparison.
    YFileListBoxItem* item = GetSelectedItem();
    item->name = name;
    // The display text is derived from the name, so the name has to be set first.
    item->text = GetDisplayText(*item);
    EditItems().BubbleSort(&YFileListBox::CompareItems);
    // Sorting may have moved the row while the current index is only a number, so the renamed file
    // is looked up again by its full name.
    SelectQuietly(FindItemByName(name));
    Actualise();
    PostNotifyEvent(OnFileRenamed);
}

// Follows the same pattern as OnRename: the question is asked without the lock, then the selection
// is compared with the path the user agreed to.
void YFileListBox::OnDelete(YOnClickParams&)
{
    const YString path = GetSelectedFilePath();
    if (path.IsEmpty()) {
        AskToSelectAFile(this);
        return;
    }
    if (!YAskQuestion(Line(FormattedTranslation(ListsTexts::DeleteFileQuestion, GetSelectedItemText())), this,
                      false, YString())) {
        return;
    }
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // If another file became selected while the question was open, nothing is deleted.
    if (GetSelectedFilePath() != path) {
        return;
    }
    try {
        YFile::Delete(path);
    } catch (const YException& failure) {
        YShowError(Line(failure.GetMessage()), this, YString());
        return;
    }
    // The row goes only after the file did. The folder is not read again, so the other rows stay
    // as they are.
    RemoveItemAt(GetCurrentIndex());
    Actualise();
}
