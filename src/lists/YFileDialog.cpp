// The file dialog: its parts, the filter menu, the checks of OK, the overwrite question, the saved
// folder, filter and file, and the scripted answers of tests.
#include "lists/YFileDialog.h"

#include <deque>
#include <mutex>

#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "core/YEnumNames.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/YFile.h"
#include "lists/ListsTexts.h"
#include "lists/YFileListBox.h"
#include "lists/YFileSelector.h"
#include "lists/YMenu.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YLabeledControls.h"
#include "xml/YXmlItem.h"

namespace {

// Lets the user pick a file to open or name a file to save, in a window built around a
// YFileSelector. Selector events flow into the path edit and, when saving, the name field; OK and
// a double-click both end in Finish, which may ask about overwriting before it closes with a
// result. GetFilePath then joins the selector's folder with the chosen name. Filter, folder and
// file name are saved with the window state and restored in that order. While a YFileDialogScript
// exists, ShowModal takes its answer from the script's queue and runs no modal loop.
constexpr uint8_t SingleLineText = 0x18;
constexpr int32_t SelectorRows = 16;
constexpr int32_t WholeText = 0x7FFFFFFF;
// The result of a confirmed choice. The other result is 2, given by the Cancel button and by a
// scripted cancel.
constexpr int32_t Chosen = 1;

YContent Line(const YString& text)
{
    return YContent::FromText(text, SingleLineText);
}

} // namespace

YFileDialog::YFileDialog(const YString& id, bool saveMode, const YString& caption,
                         const YFileFilterList* filters, const YString& rootPath, uint16_t options)
    : YControl(nullptr, id), m_filters(filters), m_saveMode(saveMode)
{
    const YRect area = GetWorkArea(nullptr);
    // A third of the work area each way, with inclusive edges: 0 to 1919 by 0 to 1079 gives 640 by
    // 360.
    CreateTopLevelWindow(nullptr, caption, 1, YPoint{0, 0},
                         YWindowSize{(area.right - area.left + 1) / 3, (area.bottom - area.top + 1) / 3}, 0);
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The dialog saves its children itself, and only after OK or a close without a choice.
    saveSubControlState = false;
    saveOnAcceptOnly = true;
    // Clears just the help button's bit and keeps the other caption flags. The cast is needed
    // because the operators widen the value to int.
    SetCaptionFlags(static_cast<uint8_t>(captionFlags & ~CaptionHelpButton));
    SetHelp(YTranslate(ListsTexts::FileDialogHelp));

    m_pathEdit = new YEdit(this, YString(ListsTexts::PathEditId), YString(), true);
    YAddLabeledControl(this, Line(YTranslate(ListsTexts::PathLabel)), m_pathEdit);
    m_pathEdit->layoutBorderY = 4;
    m_pathEdit->OnEnter.Connect(this, &YFileDialog::OnPathEntered);
    m_pathEdit->SetHelp(YString(ListsTexts::PathHelp));
    // The edit is hidden rather than left out, so SetDirectory, OnDirectoryChanged and LoadState
    // can use m_pathEdit without a null check.
    if ((options & YFileSelector::FilesOnly) != 0) {
        m_pathEdit->SetVisible(false);
    }

    m_selector = new YFileSelector(this, YString(ListsTexts::FileSelectorId), rootPath, filters, options);
    m_selector->SetMinimumVisibleRows(SelectorRows);
    SetClientControl(m_selector);
    m_selector->OnDirectoryChanged.Connect(this, &YFileDialog::OnDirectoryChanged);
    m_selector->OnFileClicked.Connect(this, &YFileDialog::OnFileClicked);
    // The name field shows a renamed file's new name.
    m_selector->GetList()->OnFileRenamed.Connect(this, &YFileDialog::OnFileClicked);
    m_selector->OnFileActivated.Connect(this, &YFileDialog::OnFileActivated);

    YStatic* nameLabel = nullptr;
    // Only save mode creates the name field. Elsewhere a null m_nameEdit stands for open mode,
    // where the name comes from the selection in the list.
    if (saveMode) {
        nameLabel = new YStatic(this, YString(ListsTexts::FileNameLabelId),
                                Line(YTranslate(ListsTexts::FileNameLabel)), false);
        nameLabel->layoutRatioX = 0;
        m_nameEdit = new YEdit(this, YString(ListsTexts::FileNameEditId), YString(), true);
        m_nameEdit->layoutBorderX = 4;
        m_nameEdit->layoutBorderY = 4;
        m_nameEdit->SetFocus();
        m_nameEdit->SetHelp(YString(ListsTexts::FileNameHelp));
    }

    if (FilterCount() > 0) {
        m_filterButton =
            new YButton(this, YString(ListsTexts::FilterButtonId),
                        Line(YTranslate(ListsTexts::FilterCaption)), this, &YFileDialog::ShowFilterMenu);
        // A single filter is shown as information but leaves nothing to choose, so its button is
        // disabled. ShowFilterMenu checks the same limit.
        m_filterButton->SetEnabled(FilterCount() >= 2);
        m_filterButton->SetHelp(YString(ListsTexts::FilterHelp));
        ApplyFilter();
    } else {
        m_selector->Refresh(YString());
    }

    m_custom = new YContainer(this, YString(ListsTexts::CustomAreaId));

    m_ok =
        new YButton(this, YString(ListsTexts::FileDialogOkId),
                    YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Ok), 0), this, &YFileDialog::OnOk);
    m_ok->MakeDefault();
    m_cancel = new YButton(this, YString(ListsTexts::FileDialogCancelId),
                           YContent::FromStdIcon(static_cast<int32_t>(YStdIcon::Cancel), 0));
    // Cancel closes through its modal value alone and never reaches OnOk or Finish, so it triggers
    // no checks and no overwrite question.
    m_cancel->SetModalValue(2);

    // The order in which the bottom strips are created sets their places: buttons first, then the
    // custom area, the filter button and, when saving, the name field next to the selector.
    auto* buttons = new YLayoutBottom(this);
    buttons->AddControl(m_ok);
    buttons->AddControl(m_cancel);
    (new YLayoutBottom(this))->AddControl(m_custom);
    if (m_filterButton != nullptr) {
        (new YLayoutBottom(this))->AddControl(m_filterButton);
    }
    if (saveMode) {
        auto* name = new YLayoutBottom(this);
        name->AddControl(nameLabel);
        name->AddControl(m_nameEdit);
    } else {
        // The selector itself is a panel that takes no focus: its file list takes the keys.
        m_selector->GetList()->SetFocus();
    }
}

YFileDialog::~YFileDialog() = default;

// A null filter list counts as an empty one, so a range check against this count also covers the
// null case. The list is read through the constructor's pointer on later calls, so it must stay
// valid while the dialog is in use.
int32_t YFileDialog::FilterCount() const noexcept
{
    return m_filters != nullptr ? m_filters->GetCount() : 0;
}

// Null when there are no filters or the index lies outside the list; the callers test for it.
const YFileFilter* YFileDialog::CurrentFilter() const noexcept
{
    return m_currentFilter >= 0 && m_currentFilter < FilterCount() ? (*m_filters)[m_currentFilter] : nullptr;
}

// Empty unless the current filter has exactly one extension. With two, such as jpg and png, there
// is no telling which one a typed name should get, so names are then left as they are.
YString YFileDialog::OneExtension() const
{
    const YFileFilter* filter = CurrentFilter();
    return filter != nullptr && filter->extensions.GetCount() == 1 ? filter->extensions[0] : YString();
}

// Used for display: with the one extension "txt", "Song.TXT" is shown as "Song", while "Song.wav"
// stays whole. WithFilterExtension puts the extension back when the name is read.
YString YFileDialog::WithoutFilterExtension(const YString& name) const
{
    const YString extension = OneExtension();
    if (!extension.IsEmpty() && YString::CompareNoCase(YFile::GetExtension(name), extension) == 0) {
        return YFile::GetPathWithoutExtension(name);
    }
    return name;
}

// With the one extension "txt", "Song" becomes "Song.txt" and "Song.v2" becomes "Song.v2.txt",
// because only the filter's own extension counts as already present.
YString YFileDialog::WithFilterExtension(const YString& name) const
{
    const YString extension = OneExtension();
    // An empty name stays empty (no file named only by the extension), and a name that already
    // ends with the extension does not get it twice.
    if (extension.IsEmpty() || name.IsEmpty() ||
        YString::CompareNoCase(YFile::GetExtension(name), extension) == 0) {
        return name;
    }
    return YString::Concat(name, YString::ConcatLiteral(".", extension));
}

YString YFileDialog::GetFilterText(int32_t index)
{
    if (index < 0 || index >= FilterCount()) {
        return YString();
    }
    const YFileFilter& filter = *(*m_filters)[index];
    YString joined;
    // The extensions are joined with semicolons between them: "jpg" and "png" give "jpg;png". A
    // filter without extensions leaves the text empty and is shown by its name alone.
    for (int32_t i = 0; i < filter.extensions.GetCount(); ++i) {
        if (i > 0) {
            joined.Append(";");
        }
        joined.Append(filter.extensions[i]);
    }
    if (joined.IsEmpty()) {
        return (YFormatter(YString(ListsTexts::FilterNameOnly)) << filter.name).ToString();
    }
    return (YFormatter(YString(ListsTexts::FilterText)) << filter.name << joined).ToString();
}

// When saving, the field may show the name without its extension, so the extension is added here.
// Read the name through this method, not from the edit.
YString YFileDialog::GetFileName()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (m_nameEdit == nullptr) {
        return m_selector->GetSelectedFileName();
    }
    return WithFilterExtension(m_nameEdit->GetText());
}

YString YFileDialog::GetDirectory()
{
    return m_selector->GetDirectory();
}

YString YFileDialog::GetRootPath()
{
    return m_selector->GetRootPath();
}

YString YFileDialog::GetFilePath()
{
    // A scripted answer replaces folder and name together and bypasses the controls. In save mode
    // it still gets the filter's extension, like a typed name.
    if (m_scripted) {
        return m_saveMode ? WithFilterExtension(m_scriptedPath) : m_scriptedPath;
    }
    return YFile::Combine(m_selector->GetFullDirectory(), GetFileName());
}

void YFileDialog::SetDirectory(const YString& relativePath, bool keep)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Checked before anything changes: if the drive is not ready, the selector stays in its folder
    // and the save flag keeps its value.
    if (!YFile::IsDriveReady(YFile::Combine(GetRootPath(), relativePath))) {
        YShowError(Line(YTranslate(ListsTexts::DirectoryNotAccessible)), this, YString());
        return;
    }
    m_selector->SetDirectory(relativePath, YString());
    // Shows the folder as the selector reports it, which need not be spelled like the argument.
    m_pathEdit->SetText(GetDirectory());
    // With keep, the saved state no longer replaces this folder.
    m_pathEdit->enableSaveState = !keep;
}

// Needs the name field, so callers check m_nameEdit first. The name is left selected so that
// typing replaces it.
void YFileDialog::ShowName(const YString& name)
{
    m_nameEdit->SetText(WithoutFilterExtension(name));
    m_nameEdit->SetSelection(0, WholeText);
}

void YFileDialog::SetFileName(const YString& name, bool keep)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_selector->SelectFile(name);
    // LoadState tests this flag before it restores the selector and the file name, so a name set
    // with keep survives the loading of a saved state.
    m_selector->enableSaveState = !keep;
    if (m_nameEdit != nullptr) {
        ShowName(name);
    }
}

void YFileDialog::TakeSelectedFileName()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // In open mode there is nothing to copy, since GetFileName reads the selection itself.
    if (m_nameEdit != nullptr) {
        ShowName(m_selector->GetSelectedFileName());
    }
}

// Gives the selector a list holding a copy of the current filter alone, so that one filter decides
// what is listed. A current filter implies at least one filter, and the constructor creates the
// button before its first call here, so m_filterButton is set.
void YFileDialog::ApplyFilter()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const YFileFilter* filter = CurrentFilter();
    if (filter == nullptr) {
        return;
    }
    m_activeFilters.Clear();
    m_activeFilters.Add(new YFileFilter(*filter));
    m_selector->SetFilters(&m_activeFilters);
    m_filterButton->SetVisible(true);
    m_filterButton->SetContent(Line(GetFilterText(m_currentFilter)));
}

void YFileDialog::ShowFilterMenu(YOnClickParams&)
{
    if (FilterCount() < 2) {
        return;
    }
    // Held in a member because the choice arrives later, in OnFilterChosen, which still needs the
    // menu. Assigning a new menu destroys the previous one.
    m_filterMenu = std::make_unique<YMenu>(nullptr, YString(ListsTexts::FilterMenuId));
    for (int32_t i = 0; i < FilterCount(); ++i) {
        // The item's value is the filter's index, which OnFilterChosen takes back as
        // m_currentFilter.
        m_filterMenu->AddItem(new YMenuItem(Line(GetFilterText(i)), i));
    }
    m_filterMenu->OnClose.Connect(this, &YFileDialog::OnFilterChosen);
    m_filterMenu->Show(this);
}

void YFileDialog::OnFilterChosen(YOnNotifyParams& params)
{
    const int32_t chosen = YMenu::ChosenValueOnClose(params, m_filterMenu.get());
    // A value outside the list, such as a negative one, leaves the current filter in place.
    if (chosen >= 0 && chosen < FilterCount()) {
        m_currentFilter = chosen;
        ApplyFilter();
    }
}

void YFileDialog::OnPathEntered(YOnNotifyParams&)
{
    SetDirectory(m_pathEdit->GetText(), false);
}

void YFileDialog::OnDirectoryChanged(YOnNotifyParams&)
{
    m_pathEdit->SetText(GetDirectory());
}

void YFileDialog::OnFileClicked(YOnNotifyParams&)
{
    const YFileListBoxItem* item = m_selector->GetList()->GetSelectedItem();
    // Clicking a folder leaves the name field alone, so a name already typed survives browsing.
    if (item != nullptr && !item->isDirectory) {
        TakeSelectedFileName();
    }
}

void YFileDialog::OnFileActivated(YOnNotifyParams&)
{
    const YFileListBoxItem* item = m_selector->GetList()->GetSelectedItem();
    if (item == nullptr) {
        return;
    }
    if (item->isDirectory) {
        // The item's name is joined to the current folder because SetDirectory expects a path
        // relative to the root, not a bare name.
        SetDirectory(YFile::Combine(GetDirectory(), item->name), false);
        return;
    }
    // A double-clicked file needs none of OK's checks.
    TakeSelectedFileName();
    // Finish still asks before overwriting when saving.
    Finish(Chosen);
}

void YFileDialog::OnOk(YOnClickParams&)
{
    const YString path = GetFilePath();
    // Over the whole computer with no folder chosen, a typed name would name a file in the
    // program's current folder: that is no choice either.
    const bool noFolder = m_selector->GetFullDirectory().IsEmpty();
    // A missing file is refused only when opening; when saving, it is the normal case. A path that
    // names an existing folder is refused in both modes.
    if (noFolder || (!m_saveMode && !YFile::Exists(path)) || YFile::DirectoryExists(path)) {
        YShowInformation(Line(YTranslate(ListsTexts::SelectAFile)), this, YString());
        return;
    }
    Finish(Chosen);
}

void YFileDialog::Finish(int32_t result)
{
    if (result == Chosen && m_saveMode && askOverwrite) {
        const YString path = GetFilePath();
        if (YFile::Exists(path) &&
            !YAskQuestion(Line((YFormatter(YTranslate(ListsTexts::RewriteQuestion)) << path).ToString()),
                          this, false, YString())) {
            // Declining returns before Close, so the dialog stays open for another name.
            return;
        }
    }
    Close(result);
}

void YFileDialog::SaveState(YXmlItem& item)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YControl::SaveState(item);
    // Selector and custom area are saved by hand into items of their own, because the constructor
    // turned off the automatic saving of children.
    m_selector->SaveState(*item.GetOrAddSubItem(YString(ListsTexts::SelectorState)));
    m_custom->SaveState(*item.GetOrAddSubItem(YString(ListsTexts::CustomState)));
    if (FilterCount() >= 2) {
        item.SetIntAttribute(ListsTexts::FilterIndexState, m_currentFilter);
    }
    item.SetAttribute(ListsTexts::PathState, GetDirectory());
    // Stored with the filter's extension. LoadState passes it through SetFileName, which strips
    // the extension again for display.
    item.SetAttribute(ListsTexts::FileNameState, GetFileName());
}

void YFileDialog::LoadState(YXmlItem& item)
{
    // SetDirectory, SetFileName and ApplyFilter take this lock again further down, so the code
    // relies on one thread being able to hold it more than once.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YControl::LoadState(item);
    if (m_selector->enableSaveState) {
        m_selector->LoadState(*item.GetOrAddSubItem(YString(ListsTexts::SelectorState)));
    }
    m_custom->LoadState(*item.GetOrAddSubItem(YString(ListsTexts::CustomState)));
    // HasAttribute also fetches the value that GetCachedAttribute returns, so no other attribute
    // may be looked up between the two calls. The filter is restored before the file name because
    // the name's display depends on the filter's extension.
    if (FilterCount() >= 2 && item.HasAttribute(ListsTexts::FilterIndexState)) {
        // The caller's filters may have changed since: an index outside them is ignored.
        const int64_t index = item.GetCachedAttribute().ToInt64();
        // Compared as 64 bits before the cast: 4294967296 is rejected here, whereas cast first it
        // would turn into index 0.
        if (index >= 0 && index < FilterCount()) {
            m_currentFilter = static_cast<int32_t>(index);
            ApplyFilter();
        }
    }
    if (m_nameEdit != nullptr) {
        m_selector->SelectFile(GetFileName());
    }
    // The flag is off after SetDirectory with keep, and the caller's folder then wins over the
    // saved one.
    if (m_pathEdit->enableSaveState && item.HasAttribute(ListsTexts::PathState)) {
        SetDirectory(item.GetCachedAttribute(), false);
    }
    // Comes after the folder, so that the file is selected in the restored folder's list.
    if (m_selector->enableSaveState && item.HasAttribute(ListsTexts::FileNameState)) {
        SetFileName(item.GetCachedAttribute(), true);
    }
}

// With a script, the request is recorded and answered at once: no loop runs, and neither OK's
// checks nor the overwrite question apply. The return values match those of the real dialog, 1 for
// a choice and 2 for none.
int32_t YFileDialog::ShowModal(YControl* owner)
{
    YFileDialogScript* script = YFileDialogScript::Current();
    if (script == nullptr) {
        return YControl::ShowModal(owner);
    }
    YFileDialogRequest request{GetId(), m_saveMode, GetCaption(), {}, GetDirectory()};
    for (int32_t i = 0; i < FilterCount(); ++i) {
        // Filters are copied by value, so a test can still read the request after the dialog and
        // its filter list are gone.
        request.filters.push_back(*(*m_filters)[i]);
    }
    YString path;
    if (!script->Answer(std::move(request), path)) {
        return 2;
    }
    // From here on GetFilePath returns the scripted path. GetFileName and GetDirectory still read
    // the controls.
    m_scripted = true;
    m_scriptedPath = path;
    return Chosen;
}

// ---- Scripted answers -----------------------------------------------------------------------------

namespace {

// Guards the pointer g_script, not the script behind it; the script's queues have a mutex of their
// own.
std::mutex g_scriptMutex;
YFileDialogScript* g_script = nullptr;

} // namespace

struct YFileDialogScript::State
{
    struct Answer
    {
        // False stands for a cancel, so a default Answer is a cancelled dialog with an empty path.
        bool chosen = false;
        YString path;
    };
    mutable std::mutex mutex;
    std::deque<Answer> answers;
    std::vector<YFileDialogRequest> requests;
};

// The newest script becomes the current one and replaces an earlier one without remembering it.
YFileDialogScript::YFileDialogScript() : m_state(std::make_unique<State>())
{
    std::lock_guard<std::mutex> hold(g_scriptMutex);
    g_script = this;
}

YFileDialogScript::~YFileDialogScript()
{
    std::lock_guard<std::mutex> hold(g_scriptMutex);
    // Clears the pointer only if it still refers to this script: if B was created after A,
    // destroying A leaves B current. Destroying B leaves no script, even while A exists.
    if (g_script == this) {
        g_script = nullptr;
    }
}

// The lock ends with the return, so the script must stay alive for as long as a dialog may be
// using the pointer.
YFileDialogScript* YFileDialogScript::Current()
{
    std::lock_guard<std::mutex> hold(g_scriptMutex);
    return g_script;
}

void YFileDialogScript::AnswerPath(const YString& path)
{
    std::lock_guard<std::mutex> hold(m_state->mutex);
    m_state->answers.push_back(State::Answer{true, path});
}

void YFileDialogScript::AnswerCancel()
{
    std::lock_guard<std::mutex> hold(m_state->mutex);
    m_state->answers.push_back(State::Answer{});
}

// Returns a copy made under the lock, so the caller can go through it while further dialogs add
// requests.
std::vector<YFileDialogRequest> YFileDialogScript::GetRequests() const
{
    std::lock_guard<std::mutex> hold(m_state->mutex);
    return m_state->requests;
}

size_t YFileDialogScript::GetPendingAnswerCount() const
{
    std::lock_guard<std::mutex> hold(m_state->mutex);
    return m_state->answers.size();
}

// Answers are used up in the order they were queued. With "a.txt" and then a cancel queued, the
// first call returns true with that path, the second false with an empty path, and a third false
// with path untouched.
bool YFileDialogScript::Answer(YFileDialogRequest request, YString& path)
{
    std::lock_guard<std::mutex> hold(m_state->mutex);
    // Recorded before the queue is checked, so a dialog that finds no answer waiting still shows
    // up in GetRequests.
    m_state->requests.push_back(std::move(request));
    if (m_state->answers.empty()) {
        return false;
    }
    const State::Answer answer = m_state->answers.front();
    m_state->answers.pop_front();
    path = answer.path;
    return answer.chosen;
}
