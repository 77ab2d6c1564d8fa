// The preset window of a family: construction, the preset list, state restore, saving and the
// commands. Included where a family's window is instantiated (presets/YPresetWindows.cpp, tests).
#pragma once

#include <algorithm>

#include "controls/YControlContent.h"
#include "controls/YFormOwner.h"
#include "controls/YLayoutSide.h"
#include "controls/YTextLayout.h"
#include "core/YDateTime.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/YMessageService.h"
#include "lists/YListBox.h"
#include "lists/YTreeControlT.h"
#include "presets/YPresetFileCommands.h"
#include "presets/YPresetManager.h"
#include "widgets/YSplitter.h"

namespace YPresetWindowDetail {

// Shows one family's preset document as a folder tree beside the list of presets in the selected
// folder. Tree nodes and list rows hold plain pointers into m_presets, so rereading the file means
// rebuilding both. A command that edits first compares the file's stamp with m_stamp, then changes
// the document in memory, and last calls SavePresets, which compares again under the file lock
// before it writes. When either check finds a foreign change, the window reloads and the command
// must stop, because the nodes and elements it fetched are out of date.
constexpr uint8_t SingleLine = YTextLayout::SingleLine | YTextLayout::CenterV;
// The caption type of the tree and the list.
constexpr int32_t SmallCaption = 1;
// Room beside the widest row.
constexpr int32_t ColumnMargin = 10;

inline YString Translated(const char* text)
{
    return YTranslate(text, YString::Empty);
}
inline YContent Line(const YString& text)
{
    return YContent::FromText(text, SingleLine);
}

// The family's row content: a preview when the target draws one, else the preset's caption.
template <class T> bool RowContent(T& target, YXmlItem& preset, YContent& content, YControl* window)
{
    // The choice falls at compile time: for a family whose target has no CreatePresetPreview the
    // first branch is discarded, so the template still compiles for it.
    if constexpr (requires { target.CreatePresetPreview(preset, content, window); })
        return target.CreatePresetPreview(preset, content, window);
    else
        return YGetPresetCaption(preset, content);
}

} // namespace YPresetWindowDetail

// The order of steps matters: the file is read before the folders are built from it, both panes
// must exist before a preset can be selected, and the base class gets the id first because
// ReadFile passes GetId() on.
template <class T>
YPresetManagerT<T>::PresetWindow::PresetWindow(YPresetManagerT* manager, YControl* owner)
    : YWindow(owner, YString::Concat(manager->typeWord, YString(PresetTexts::DocumentEnding)),
              YPresetWindowDetail::Translated(PresetTexts::WindowCaption), 1),
      m_manager(manager)
{
    namespace D = YPresetWindowDetail;
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_path = manager->GetPresetFilePath();
    ReadFileFirst();
    SetHelp(YString(PresetTexts::WindowHelp));

    // Whether an exchange is due is judged from the document itself, so this comes after the first
    // read. A result above 0 leads to a second read, done before BuildFolders so that no tree node
    // points into the earlier content.
    if (!manager->exchangeAddress.IsEmpty() &&
        YPresetManagerDetail::IsExchangeDue(m_presets, manager->exchangeInterval, YDateTime::Now())) {
        try {
            if (manager->RunOnlineExchange(manager->exchangeAddress, owner) > 0)
                ReadFile();
        } catch (const YException&) {
            // The window opens with what the file holds, whatever became of the exchange.
        }
    }

    m_root = BuildFolders();

    auto* splitter = new YSplitter(this, YString(PresetTexts::SplitterId), false);
    splitter->SetGridSize(2, 1);
    SetClientControl(splitter);

    m_tree = new FolderTree(splitter, YString(PresetTexts::FolderTreeId));
    m_tree->SetCaption(D::Translated(PresetTexts::FolderTreeCaption), D::SmallCaption);
    // The handler is connected before the list exists, so Actualise has to cope with a null
    // m_list.
    m_tree->OnSelectionChanged.Connect(this, &PresetWindow::template OnNotified<&PresetWindow::Actualise>);
    m_tree->SetRootItem(m_root);
    m_tree->SetTreeFlag(FolderTree::ShowRoot, true);
    m_tree->SetHelp(YString(PresetTexts::FolderTreeHelp));
    auto* folderRow = new YLayoutBottom(m_tree);
    AddButton(m_tree, folderRow, PresetTexts::AddId, PresetTexts::AddCaption, YStdIcon::Add,
              &PresetWindow::template OnClicked<&PresetWindow::OnAddFolder>);
    m_renameFolderButton =
        AddButton(m_tree, folderRow, PresetTexts::RenameId, PresetTexts::RenameCaption, YStdIcon::Process,
                  &PresetWindow::template OnClicked<&PresetWindow::OnRenameFolder>);
    m_deleteFolderButton =
        AddButton(m_tree, folderRow, PresetTexts::DeleteId, PresetTexts::DeleteCaption, YStdIcon::Delete,
                  &PresetWindow::template OnClicked<&PresetWindow::OnDeleteFolder>);
    m_exportButton =
        AddButton(m_tree, folderRow, PresetTexts::ExportId, PresetTexts::ExportCaption, YStdIcon::Save,
                  &PresetWindow::template OnClicked<&PresetWindow::ExportFolder>);
    m_importButton =
        AddButton(m_tree, folderRow, PresetTexts::ImportId, PresetTexts::ImportCaption, YStdIcon::Load,
                  &PresetWindow::template OnClicked<&PresetWindow::ImportFolder>);

    m_list = new PresetList(splitter, YString(PresetTexts::PresetListId));
    m_list->SetCaption(D::Translated(PresetTexts::PresetListCaption), D::SmallCaption);
    m_list->SetItemHeight(0);
    m_list->EnsureItemList();
    m_list->minimalClientWidth = 150;
    m_list->minimalClientHeight = 300;
    m_list->OnLeftDoubleClick.Connect(this, &PresetWindow::template OnClicked<&PresetWindow::OnLoadPreset>);
    m_list->OnEnter.Connect(this, &PresetWindow::template OnNotified<&PresetWindow::OnLoadPreset>);
    SetFocusedControl(m_list);
    m_list->SetHelp(YString(PresetTexts::PresetListHelp));
    auto* presetRow = new YLayoutBottom(m_list);
    m_loadButton = AddButton(m_list, presetRow, PresetTexts::LoadId, PresetTexts::LoadCaption, YStdIcon::Load,
                             &PresetWindow::template OnClicked<&PresetWindow::OnLoadPreset>);
    AddButton(m_list, presetRow, PresetTexts::AddId, PresetTexts::AddCaption, YStdIcon::Add,
              &PresetWindow::template OnClicked<&PresetWindow::OnAddPreset>);
    m_replaceButton =
        AddButton(m_list, presetRow, PresetTexts::ReplaceId, PresetTexts::ReplaceCaption, YStdIcon::Process,
                  &PresetWindow::template OnClicked<&PresetWindow::OnReplacePreset>);
    m_deletePresetButton =
        AddButton(m_list, presetRow, PresetTexts::DeleteId, PresetTexts::DeleteCaption, YStdIcon::Delete,
                  &PresetWindow::template OnClicked<&PresetWindow::OnDeletePreset>);

    splitter->SetCellControl(0, 0, m_tree);
    splitter->SetCellControl(1, 0, m_list);

    YList<YXmlItem*> presets;
    YCollectPresets(m_presets, presets);
    const int32_t current = manager->currentPresetIndex;
    // The index was remembered by the manager and may no longer fit the file: with 3 presets an
    // index of 3 is passed over, as is a negative one. The preset is also kept as pending, so that
    // LoadState can select it again after restoring an older selection.
    if (current >= 0 && current < presets.GetCount()) {
        m_pendingPreset = presets[current];
        SelectPreset(*m_pendingPreset);
    }
    m_closeRow = YButtonRow::CreateClose(this);
}

template <class T> YPresetManagerT<T>::PresetWindow::~PresetWindow() = default;

// Builds a button with its icon left of the caption and puts it into the row. The result matters
// to callers that later enable or disable the button; the two Add buttons ignore it because they
// stay enabled.
template <class T>
YButton* YPresetManagerT<T>::PresetWindow::AddButton(YControl* host, YLayout* row, const char* id,
                                                     const char* caption, YStdIcon icon,
                                                     void (PresetWindow::*handler)(YOnClickParams&))
{
    YContent content(YPresetWindowDetail::Translated(caption), icon, YContentData::ImageLeft);
    content.Edit().textFormat = YPresetWindowDetail::SingleLine;
    auto* button = new YButton(host, YString(id), content, this, handler);
    button->tabStop = false;
    row->AddControl(button);
    return button;
}

// Document, state and stamp are refreshed together. m_stamp must belong to the content in
// m_presets, since later checks take any difference from the file's stamp as a foreign write.
template <class T> void YPresetManagerT<T>::PresetWindow::ReadFile()
{
    m_fileState = YPresetManagerDetail::ReadFamilyFile(m_path, GetId(), m_presets);
    m_stamp = YPresetManagerDetail::ReadFileStamp(m_path);
}

// Reads under the file lock and falls back to a read without it when the lock or the first read
// throws. The lock ends with the try block, so the fallback runs after its release. An exception
// from the fallback itself leaves the constructor.
template <class T> void YPresetManagerT<T>::PresetWindow::ReadFileFirst()
{
    bool read = false;
    try {
        YPresetFile::Lock lock(m_path);
        ReadFile();
        read = true;
        // Named presets stored plainly (by an older program or a merge) are compressed at once.
        if (m_fileState == YPresetManagerDetail::FileState::Read && YCompressPresetItems(m_presets) > 0)
            WriteFile();
    } catch (const YException&) {
        // The window goes on with what the document holds, or with the file read without its lock.
        if (!read)
            ReadFile();
    }
}

// Both callers hold the file lock. The stamp is taken again after writing; with the old one, the
// next command would mistake the window's own save for a foreign change and reload.
template <class T> void YPresetManagerT<T>::PresetWindow::WriteFile()
{
    YPresetManagerDetail::SaveNewPreset(m_presets, m_path, m_fileState);
    m_fileState = YPresetManagerDetail::FileState::Read;
    m_stamp = YPresetManagerDetail::ReadFileStamp(m_path);
}

// The unique_ptr frees the half-built tree if AddFolders throws; on success the caller takes over
// the bare pointer and hands it to the tree control.
template <class T> typename YPresetManagerT<T>::PresetTree* YPresetManagerT<T>::PresetWindow::BuildFolders()
{
    auto root = std::make_unique<PresetTree>();
    root->AddFolders(m_presets);
    return root.release();
}

template <class T> void YPresetManagerT<T>::PresetWindow::UpdateGeometry()
{
    YControl::UpdateGeometry();
    Actualise();
}

// Refills the list from the selected folder and sets column width and buttons to match. Rows are
// created anew on every call, so a row pointer fetched earlier must not be used afterwards.
template <class T> void YPresetManagerT<T>::PresetWindow::Actualise()
{
    if (m_list == nullptr || m_tree == nullptr)
        return;
    Invalidate();
    // The index is read before the rows go and set again after the refill. The selection thus
    // keeps its position, not its preset: after row 2 is deleted, the preset that moved up to 2 is
    // the one selected.
    const int32_t selected = m_list->GetCurrentIndex();
    m_list->RemoveAllItems();
    m_list->EnsureItemList();
    PresetTree* node = m_tree->GetSelectedItem();
    // Without a selection the root's presets are shown, and the tree is told so, which keeps the
    // two panes in step.
    if (node == nullptr) {
        node = m_root;
        m_tree->SetSelectedItem(node, false);
    }
    int32_t widest = 0;
    {
        ReleaseDrawer drawer(this);
        YXmlItemIterator presets(node->folder, PresetTexts::PresetElement);
        for (YXmlItem* preset = presets.Next(); preset != nullptr; preset = presets.Next()) {
            YContent content;
            // A preset for which no content can be made gets no row.
            if (!YPresetWindowDetail::RowContent(*m_manager->GetTarget(), *preset, content, this))
                continue;
            content.Edit().textFormat |= YTextLayout::SingleLine;
            // Without a drawer nothing is measured and widest stays 0, which leaves a column of
            // just the margin, 10. With rows of 120, 180 and 90 the column becomes 190.
            if (drawer.Get() != nullptr) {
                int32_t width = 0;
                int32_t height = 0;
                content->Measure(content, *drawer.Get(), width, height);
                widest = std::max(widest, width);
            }
            auto* row = new YPresetRow(content);
            row->flags = YPresetRow::NewItemFlags;
            row->preset = preset;
            m_list->AddItem(row);
        }
    }
    m_list->SetColumnWidth(widest + YPresetWindowDetail::ColumnMargin);
    m_list->SetComputeColumnCount(true);
    m_list->SetSelected(selected, false);
    m_list->Actualise();
    // The root stands for the document itself and can be neither renamed nor deleted.
    m_renameFolderButton->SetEnabled(node != m_root);
    m_deleteFolderButton->SetEnabled(node != m_root);
    // These three buttons follow the number of rows, not the selection, so their handlers still
    // have to check for a missing preset.
    const bool rows = m_list->GetItemCount() > 0;
    m_loadButton->SetEnabled(rows);
    m_replaceButton->SetEnabled(rows);
    m_deletePresetButton->SetEnabled(rows);
}

// Loads the same item twice, because the list can only restore its selection once it holds the
// right folder's rows. The first pass leaves the list out and restores the tree, Actualise then
// fills the list, and the second pass leaves the tree out.
template <class T> void YPresetManagerT<T>::PresetWindow::LoadState(YXmlItem& item)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_list->enableSaveState = false;
    YControl::LoadState(item);
    m_list->enableSaveState = true;
    Actualise();
    m_tree->enableSaveState = false;
    YControl::LoadState(item);
    m_tree->enableSaveState = true;
    // Comes last so that the manager's current preset wins over the restored selection. It is
    // cleared afterwards, so a later LoadState keeps what it restores.
    if (m_pendingPreset != nullptr) {
        SelectPreset(*m_pendingPreset);
        m_pendingPreset = nullptr;
    }
}

// Gives true only when the file was written. On false the window has been reloaded and the
// command's change is gone, so the caller must return without touching its nodes, rows or
// elements. A document that is too large throws, which RunCommand shows to the user.
template <class T> bool YPresetManagerT<T>::PresetWindow::SavePresets()
{
    bool changed = false;
    bool fits = true;
    {
        // The lock covers only the comparison and the write. It is released before any reload or
        // message, so other writers need not wait until the user closes a dialog.
        YPresetFile::Lock lock(m_path);
        // Looked at again while the file is held: another writer may have come after the command's
        // first look, while it asked the user.
        changed = YPresetManagerDetail::ReadFileStamp(m_path) != m_stamp;
        if (!changed) {
            // Compression comes before the size check, so that Fits judges the document in the
            // form in which it is written.
            YCompressPresetItems(m_presets);
            fits = YPresetFile::Fits(m_presets);
            if (fits)
                WriteFile();
        }
    }
    if (changed) {
        ReloadAndTell();
        return false;
    }
    if (!fits) {
        // The window goes back to what the file holds, which is what it showed before the change.
        Reload();
        YPresetFile::ThrowTooLarge(m_path);
    }
    return true;
}

// Depth-first search that compares element addresses, not names, so folders of equal name are told
// apart. Gives null when no node stands for the folder.
template <class T>
typename YPresetManagerT<T>::PresetTree*
YPresetManagerT<T>::PresetWindow::FindFolderNode(PresetTree* node, const YXmlItem* folder)
{
    if (node == nullptr || node->folder == folder)
        return node;
    for (PresetTree* child : node->children) {
        if (PresetTree* found = FindFolderNode(child, folder))
            return found;
    }
    return nullptr;
}

// The folder is selected first and Actualise fills the list with its presets; only then does the
// preset's place in that folder mean anything as a row index. A preset whose folder has no node
// changes nothing.
template <class T> void YPresetManagerT<T>::PresetWindow::SelectPreset(YXmlItem& preset)
{
    PresetTree* node = FindFolderNode(m_root, YGetPresetFolder(preset));
    if (node == nullptr)
        return;
    m_tree->SetSelectedItem(node, false);
    m_tree->EnsureItemVisible(node);
    Actualise();
    m_list->SetSelected(YGetPresetPlaceInFolder(preset), false);
}

// The index counts through the whole document, not the shown folder, and the constructor looks it
// up in the list from YCollectPresets. Adding and replacing call this only after a successful
// save, when the order is final.
template <class T> void YPresetManagerT<T>::PresetWindow::UpdateActivePreset(YXmlItem& preset)
{
    m_manager->currentPresetIndex = YGetPresetOrderIndex(m_presets, preset);
}

// ---- Commands --------------------------------------------------------------------------------------

template <class T> template <class Steps> void YPresetManagerT<T>::PresetWindow::RunCommand(Steps steps)
{
    try {
        steps();
    } catch (const YException& error) {
        YMessageService::ShowError(error.GetMessage(), YString(), YFormOwner(this));
    }
}

// The early look before a command edits or asks anything. True means the tree has been rebuilt, so
// a node or preset fetched before the call is out of date and the command must end.
template <class T> bool YPresetManagerT<T>::PresetWindow::ReloadWhenChanged()
{
    if (YPresetManagerDetail::ReadFileStamp(m_path) == m_stamp)
        return false;
    ReloadAndTell();
    return true;
}

// Reloads first, so the window already shows the file's content while the message is open.
template <class T> void YPresetManagerT<T>::PresetWindow::ReloadAndTell()
{
    Reload();
    YMessageService::ShowInformation(YPresetWindowDetail::Translated(PresetTexts::PresetsReloaded), YString(),
                                     YFormOwner(this));
}

template <class T> void YPresetManagerT<T>::PresetWindow::Reload()
{
    // The selected folder is remembered as a path of names, because the nodes do not survive the
    // reload. It must be taken before the tree is emptied.
    const std::vector<YString> path = YPresetManagerDetail::FolderPath(m_tree->GetSelectedItem());
    // The pending preset points into the old content, and the tree lets go of its nodes before
    // ReadFile for the same reason.
    m_pendingPreset = nullptr;
    m_tree->SetRootItem(nullptr);
    m_root = nullptr;
    ReadFile();
    m_root = BuildFolders();
    m_tree->SetRootItem(m_root);
    // The same path is looked up among the new nodes. Should that give no node, Actualise falls
    // back to the root.
    m_tree->SetSelectedItem(YPresetManagerDetail::FindFolderPath(m_root, path), false);
    RefreshFolders();
}

template <class T> bool YPresetManagerT<T>::PresetWindow::StoreInto(YXmlItem& preset, bool silent)
{
    return YPresetTarget<T>::Store(*m_manager->GetTarget(), preset, m_list->GetItemCount(), this, silent);
}

// Null when no row is selected, and also for a row whose preset OnDeletePreset has just removed.
template <class T> YXmlItem* YPresetManagerT<T>::PresetWindow::GetSelectedPreset()
{
    YPresetRow* row = m_list->GetSelectedItem();
    return row != nullptr ? row->preset : nullptr;
}

template <class T> void YPresetManagerT<T>::PresetWindow::RefreshFolders()
{
    m_tree->Actualise();
    Actualise();
}

// Loads from the document in memory and writes nothing, so no stamp is compared. The current index
// changes only if LoadPreset returns without throwing.
template <class T> void YPresetManagerT<T>::PresetWindow::OnLoadPreset()
{
    RunCommand([this] {
        YXmlItem* preset = GetSelectedPreset();
        if (preset == nullptr)
            return;
        m_manager->LoadPreset(*preset, this);
        UpdateActivePreset(*preset);
    });
}

template <class T> void YPresetManagerT<T>::PresetWindow::OnAddPreset()
{
    RunCommand([this] {
        PresetTree* node = m_tree->GetSelectedItem();
        if (node == nullptr || ReloadWhenChanged())
            return;
        // The element joins the document before the target fills it. If StoreInto gives false, it
        // is deleted again and the file is left alone.
        YXmlItem* preset = node->folder->AddSubItem(new YXmlItem(YString(PresetTexts::PresetElement)));
        if (!StoreInto(*preset, false)) {
            preset->Delete();
            return;
        }
        YCompressPresetItems(*preset);
        if (!SavePresets())
            return;
        UpdateActivePreset(*preset);
        Close(2);
    });
}

template <class T> void YPresetManagerT<T>::PresetWindow::OnReplacePreset()
{
    RunCommand([this] {
        YXmlItem* preset = GetSelectedPreset();
        if (preset == nullptr || ReloadWhenChanged())
            return;
        if (!YMessageService::AskQuestion(YPresetWindowDetail::Translated(PresetTexts::ReplaceQuestion),
                                          YString(), YAnswerNo, YFormOwner(this)))
            return;
        // The element itself stays, and with it its place in the folder. The compression mark has
        // to go along with the old content, or the newly stored plain content would pass for
        // compressed.
        preset->ClearSubItems();
        preset->text = YString();
        preset->RemoveAttribute(YString(PresetTexts::Compressed));
        StoreInto(*preset, true);
        YCompressPresetItems(*preset);
        if (!SavePresets())
            return;
        UpdateActivePreset(*preset);
        Close(2);
    });
}

template <class T> void YPresetManagerT<T>::PresetWindow::OnDeletePreset()
{
    RunCommand([this] {
        YXmlItem* preset = GetSelectedPreset();
        if (m_tree->GetSelectedItem() == nullptr || preset == nullptr || ReloadWhenChanged())
            return;
        if (!YMessageService::AskQuestion(YPresetWindowDetail::Translated(PresetTexts::DeletePresetQuestion),
                                          YString(), YAnswerNo, YFormOwner(this)))
            return;
        // The row outlives its preset until the save is done, so its pointer is cleared at once to
        // keep it from leading to the deleted element.
        YPresetRow* row = m_list->GetSelectedItem();
        preset->Delete();
        row->preset = nullptr;
        if (!SavePresets())
            return;
        // Reached only after a successful save. Had SavePresets reloaded, Actualise would already
        // have emptied the list, and this row with it.
        m_list->RemoveItem(row);
        Actualise();
    });
}

template <class T> void YPresetManagerT<T>::PresetWindow::OnAddFolder()
{
    RunCommand([this] {
        PresetTree* node = m_tree->GetSelectedItem();
        if (node == nullptr || ReloadWhenChanged())
            return;
        YString name = YPresetWindowDetail::Translated(PresetTexts::NewFolderName);
        if (!YMessageService::PromptText(YString(),
                                         YPresetWindowDetail::Translated(PresetTexts::NewFolderPrompt), name,
                                         YFormOwner(this)))
            return;
        // The element and its tree node are added side by side, so the tree matches the document
        // without a rebuild. After a reload the child node is no longer valid, hence the return
        // before it is selected.
        YXmlItem* folder = node->folder->AddSubItem(new YXmlItem(YString(PresetTexts::DirectoryElement)));
        folder->SetAttribute(YString(PresetTexts::DirectoryName), name);
        auto* child = new PresetTree();
        child->name = name;
        child->folder = folder;
        YTreeAppendChild(node, child);
        if (!SavePresets())
            return;
        m_tree->SetSelectedItem(child, false);
        RefreshFolders();
    });
}

template <class T> void YPresetManagerT<T>::PresetWindow::OnRenameFolder()
{
    RunCommand([this] {
        PresetTree* node = m_tree->GetSelectedItem();
        if (node == nullptr || ReloadWhenChanged())
            return;
        YString name = node->name;
        if (!YMessageService::PromptText(YString(),
                                         YPresetWindowDetail::Translated(PresetTexts::RenameFolderPrompt),
                                         name, YFormOwner(this)))
            return;
        // The name is held twice, in the element's attribute and in the node, and both must change
        // together.
        node->folder->SetAttribute(YString(PresetTexts::DirectoryName), name);
        node->name = name;
        if (!SavePresets())
            return;
        RefreshFolders();
    });
}

template <class T> void YPresetManagerT<T>::PresetWindow::OnDeleteFolder()
{
    RunCommand([this] {
        PresetTree* node = m_tree->GetSelectedItem();
        // The root is no folder of its own: its button is disabled, and it stays whatever calls.
        if (node == nullptr || node == m_root || ReloadWhenChanged())
            return;
        if (!YMessageService::AskQuestion(YPresetWindowDetail::Translated(PresetTexts::DeleteFolderQuestion),
                                          YString(), YAnswerNo, YFormOwner(this)))
            return;
        // The parent is read while the node still exists. The selection moves to it before the
        // node is removed, since Actualise walks the selected node's folder element, which is
        // already deleted here.
        PresetTree* parent = node->parent;
        node->folder->Delete();
        m_tree->SetSelectedItem(parent, false);
        m_tree->RemoveItem(node, false);
        if (!SavePresets())
            return;
        RefreshFolders();
    });
}

template <class T> bool YPresetManagerT<T>::PresetWindow::ChooseFolderFile(bool save, YString& path)
{
    return YChoosePresetFile(YString(PresetTexts::FolderFileDialogId), save,
                             YPresetWindowDetail::Translated(save ? PresetTexts::ExportFolderTitle
                                                                  : PresetTexts::ImportFolderTitle),
                             YPresetWindowDetail::Translated(PresetTexts::FolderFileFilter),
                             YString(PresetTexts::FolderFileExtension), this, path);
}

// Writes the folder as the window holds it to a file of its own; the preset file is neither
// compared nor changed.
template <class T> void YPresetManagerT<T>::PresetWindow::ExportFolder()
{
    RunCommand([this] {
        PresetTree* node = m_tree->GetSelectedItem();
        YString path;
        if (node == nullptr || !ChooseFolderFile(true, path))
            return;
        node->folder->SaveToFile(path, false, YString(PresetTexts::Encoding));
    });
}

template <class T> void YPresetManagerT<T>::PresetWindow::ImportFolder()
{
    RunCommand([this] {
        PresetTree* node = m_tree->GetSelectedItem();
        YString path;
        if (node == nullptr || ReloadWhenChanged() || !ChooseFolderFile(false, path))
            return;
        // The file is read into a separate tree before the question and before anything is
        // cleared, so a read that throws leaves the folder as it was.
        YXmlItem imported;
        YReadDocumentFile(imported, path, false);
        if (!YMessageService::AskQuestion(YPresetWindowDetail::Translated(PresetTexts::ImportFolderQuestion),
                                          YString(), YAnswerNo, YFormOwner(this)))
            return;
        YXmlItem& folder = *node->folder;
        // The import replaces the folder's content and does not merge into it; the folder element
        // stays. The tree nodes below it now point to removed elements until RebuildFolders or a
        // reload replaces them.
        folder.ClearSubItems();
        folder.CopyChildrenFrom(imported, folder.GetParent(), folder.GetDepth());
        if (!SavePresets())
            return;
        RebuildFolders();
    });
}

// Unlike Reload, this keeps the document and the root node and renews only the nodes below. The
// selection goes to the root first, so that it does not rest on a node being removed, and the
// children must be gone before AddFolders or they would appear twice.
template <class T> void YPresetManagerT<T>::PresetWindow::RebuildFolders()
{
    m_tree->SetSelectedItem(m_root, false);
    while (!m_root->children.IsEmpty())
        m_tree->RemoveItem(m_root->children[m_root->children.GetCount() - 1], false);
    m_root->AddFolders(m_presets);
    RefreshFolders();
}
