// The file selector: its parts by the option word, moving between folders, and its saved state.
#include "lists/YFileSelector.h"

#include <vector>

#include "controls/YControlDescriber.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "lists/ListsTexts.h"
#include "lists/YDirectoryTree.h"
#include "lists/YFileListBox.h"
#include "widgets/YSplitter.h"
#include "windowing/YEventProcessor.h"

namespace {

// The least number of visible rows for the tree and the list alike, until SetMinimumVisibleRows
// changes both.
constexpr int32_t PaneRows = 4;
constexpr int32_t CaptionType = 1;

} // namespace

YFileSelector::YFileSelector(YControl* parent, const YString& id, const YString& rootPath,
                             const YFileFilterList* filters, uint16_t options)
    : YPanel(parent, id, false), m_filters(filters)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const bool filesOnly = (options & FilesOnly) != 0;
    // With a splitter, both panes are its children; with FilesOnly they sit directly in the
    // selector.
    YControl* paneParent = this;
    if (!filesOnly) {
        m_splitter = new YSplitter(this, YString(ListsTexts::SelectorSplitterId), false);
        m_splitter->SetGridSize(2, 1);
        m_splitter->useParentHelp = true;
        SetClientControl(m_splitter);
        paneParent = m_splitter;
    }

    // The tree is made even with FilesOnly, because the current folder is kept nowhere else:
    // GetDirectory and Refresh both ask it.
    m_tree = new YDirectoryTreeControl(paneParent, YString(ListsTexts::SelectorTreeId), rootPath, false,
                                       (options & TreeIcons) != 0);
    if ((options & Captions) != 0) {
        m_tree->SetCaption(YTranslate(ListsTexts::SelectorTreeCaption), CaptionType);
    }
    // One change in the tree has three receivers: the selector's own handler reads the list again,
    // and the two forwards pass the event to listeners of OnDirectoryChanged and OnNotify.
    m_tree->OnSelectionChanged.Connect(this, &YFileSelector::OnTreeSelectionChanged);
    m_tree->OnSelectionChanged.Connect(&OnDirectoryChanged, &YEvent<YOnNotifyParams>::OnForward);
    m_tree->OnSelectionChanged.Connect(&OnNotify, &YEvent<YOnNotifyParams>::OnForward);
    m_tree->useParentHelp = true;
    m_tree->SetMinimumVisibleRows(PaneRows);
    if ((options & DirectoryButtons) != 0) {
        m_tree->AddCommandButtons(nullptr, false);
    }

    // Decided once, here: a single "wav" filter drops the icons, "wav" and "mp3" keep them.
    // Filters set later through SetFilters do not change it.
    bool icons = (options & FileIcons) != 0;
    if ((options & NoIconsForOneExtension) != 0 && YFileListBox::NamesOneExtension(filters)) {
        icons = false;
    }
    m_list = new YFileListBox(paneParent, YString(ListsTexts::SelectorListId), false, icons);
    if ((options & Captions) != 0) {
        m_list->SetCaption(YTranslate(ListsTexts::SelectorListCaption), CaptionType);
    }
    m_list->useParentHelp = true;
    m_list->SetMinimumVisibleRows(PaneRows);
    m_list->OnLeftDoubleClick.Connect(this, &YFileSelector::OnListDoubleClicked);
    if ((options & FileButtons) != 0) {
        m_list->AddCommandButtons(nullptr, false);
    }
    m_list->OnSelectionChanged.Connect(&OnNotify, &YEvent<YOnNotifyParams>::OnForward);
    m_list->OnLeftClick.Connect(this, &YFileSelector::OnListClicked);

    if (!filesOnly) {
        m_splitter->SetCellControl(0, 0, m_tree);
        m_splitter->SetCellControl(1, 0, m_list);
    } else {
        m_tree->SetVisible(false);
        SetClientControl(m_list);
    }

    try {
        // Failing to create the root does not stop construction. A YException is expected and
        // dropped, anything else is reported, and the selector is usable either way.
        YFile::CreatePath(rootPath);
    } catch (const YException&) {
        // A root that cannot be made shows as a folder that cannot be read.
    } catch (...) {
        YReportUnexpectedException(
            YString::ConcatLiteral("YFileSelector::YFileSelector create root path ", rootPath));
    }
}

void YFileSelector::Refresh(const YString& name)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const YString full = GetFullDirectory();
    // Only a drive that is not ready disables the list. On a ready drive a folder that fails to
    // open leaves the list enabled, with whatever ReadDirectory could get.
    if (!YFile::IsDriveReady(full)) {
        m_list->SetEnabled(false);
        m_list->RemoveAllItems();
        return;
    }
    // Undoes the disabling from an earlier refresh on a drive that was not ready.
    m_list->SetEnabled(true);
    m_list->ReadDirectory(full, m_filters);
    if (!name.IsEmpty()) {
        SelectFile(name);
    }
}

// A name that is not listed gives index -1, which SelectQuietly ignores, so the selection stays as
// it was.
void YFileSelector::SelectFile(const YString& name)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_list->SelectQuietly(m_list->FindItemByName(name));
}

void YFileSelector::SetDirectory(const YString& relativePath, const YString& name)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Opening without notification means OnTreeSelectionChanged does not run, so the list has to
    // be refreshed explicitly. The lock covers both steps, so no other thread sees the new folder
    // with the old files.
    m_tree->OpenPath(relativePath, false);
    Refresh(name);
}

void YFileSelector::SetFilters(const YFileFilterList* filters)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_filters = filters;
    // The name is fetched before Refresh replaces the items. It includes the extension, so it
    // still matches when the new filters change the display texts.
    Refresh(GetSelectedFileName());
}

YString YFileSelector::GetDirectory()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    std::vector<const YDirectoryTreeDynamic*> chain;
    // Collects from the selected folder upwards and stops before the root, which has no parent.
    // With "Live" inside "Music" selected, the chain is "Live", "Music", and reading it backwards
    // gives "Music" joined with "Live".
    for (const YDirectoryTreeDynamic* node = m_tree->GetSelectedItem();
         node != nullptr && node->parent != nullptr; node = node->parent) {
        chain.push_back(node);
    }
    // Joined the way paths are joined, so that over the whole computer the folder "/" leads.
    YString path;
    for (auto node = chain.rbegin(); node != chain.rend(); ++node) {
        path = YFile::Combine(path, (*node)->name);
    }
    return path;
}

YString YFileSelector::GetFullDirectory()
{
    return m_tree->GetCurrentItemPath();
}

YString YFileSelector::GetRootPath()
{
    return m_tree->GetRootPath();
}

YString YFileSelector::GetSelectedFileName()
{
    return m_list->GetSelectedFileName();
}

void YFileSelector::SetMinimumVisibleRows(int32_t rows)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_tree->SetMinimumVisibleRows(rows);
    m_list->SetMinimumVisibleRows(rows);
}

void YFileSelector::GetAdaptDirections(uint8_t& directions)
{
    directions = 3;
}

void YFileSelector::Describe(YXmlItem& item)
{
    YControl::Describe(item);
    YControlDescriber describer(*this, item);
    describer.SetKind(YString(ListsTexts::FileSelectorName), YString(ListsTexts::FileSelectorDescription));
}

// Loads the same saved item twice, first without the list, then without the tree, with the folder
// read in between.
void YFileSelector::LoadState(YXmlItem& item)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The list's selection names a file that exists only once the restored folder was read.
    m_list->enableSaveState = false;
    YControl::LoadState(item);
    // Switched on again before the second pass, which is the one that restores the list's
    // selection.
    m_list->enableSaveState = true;
    Refresh(YString());
    // The tree sits out the second pass, so the folder just read stays the current one.
    m_tree->enableSaveState = false;
    YControl::LoadState(item);
    m_tree->enableSaveState = true;
}

// Serves changes that come with a notification; SetDirectory opens its folder quietly and
// refreshes by itself.
void YFileSelector::OnTreeSelectionChanged(YOnNotifyParams&)
{
    // The list keeps its current index by number, not the file by name.
    Refresh(YString());
}

void YFileSelector::OnListClicked(YOnClickParams& params)
{
    // The click's processor and sender are carried over, so listeners see the original sender, not
    // the selector.
    YOnNotifyParams forwarded{params.processor, params.sender};
    OnFileClicked.OnForward(forwarded);
}

void YFileSelector::OnListDoubleClicked(YOnClickParams&)
{
    const YFileListBoxItem* item = m_list->GetSelectedItem();
    if (item == nullptr) {
        return;
    }
    if (item->isDirectory) {
        // GetDirectory is relative to the root, so the joined path is too, as SetDirectory
        // expects.
        SetDirectory(YFile::Combine(GetDirectory(), item->name), YString());
        return;
    }
    YEventProcessor& processor = YGlobalEventProcessor();
    // Unlike a forwarded click, this event names the selector as its sender.
    OnFileActivated.Post(&processor, YOnNotifyParams{&processor, this});
}
