// The message service's forms through the framework's dialogs.
#include "lists/YDialogResponder.h"

#include <algorithm>
#include <vector>

#include "controls/YContent.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "lists/YDirectoryDialog.h"
#include "lists/YDirectoryTree.h"
#include "lists/YEditTextDialog.h"
#include "lists/YFileDialog.h"
#include "lists/YFileSelector.h"
#include "lists/YMenu.h"
#include "lists/YMessageDialogWindow.h"
#include "lists/YProgressWindow.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"

namespace {

YContent OneLineText(const YString& text)
{
    return YContent::FromText(text, YTextLayout::SingleLine | YTextLayout::CenterV);
}

// The window of this thread's run: its window in the foreground, else the first one it shows (the
// run's main window), whichever program has the focus; none before its first window or after its last.
YControl* WindowOfThisThread()
{
    YWindows* windows = YGetWindows();
    YWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
    if (system == nullptr) {
        return nullptr;
    }
    const std::vector<YControl*> own = windows->GetThreadWindowList();
    YControl* foreground = system->GetForegroundControl();
    if (std::find(own.begin(), own.end(), foreground) != own.end()) {
        return foreground;
    }
    const auto shown =
        std::find_if(own.begin(), own.end(), [](YControl* window) { return window->IsWindowVisible(); });
    return shown != own.end() ? *shown : nullptr;
}

// A box's or prompt's owner: the one the caller named, else the window of this thread's run.
YControl* FormOwner()
{
    YControl* named = YMessageService::GetFormOwner().window;
    return named != nullptr ? named : WindowOfThisThread();
}

} // namespace

YDialogResponder::YDialogResponder(YMessageResponder& fallback) : m_fallback(fallback) {}

YDialogResponder::~YDialogResponder() = default;

int YDialogResponder::ShowMessage(YMessageKind kind, const YString& caption, const YString& text,
                                  int defaultAnswer)
{
    switch (kind) {
    case YMessageKind::Question:
        return YAskQuestion(OneLineText(text), FormOwner(), defaultAnswer == YAnswerYes, caption) ? YAnswerYes
                                                                                                  : YAnswerNo;
    case YMessageKind::Information:
        YShowInformation(OneLineText(text), FormOwner(), caption);
        return YAnswerOk;
    default:
        YShowError(OneLineText(text), FormOwner(), caption);
        return YAnswerOk;
    }
}

bool YDialogResponder::PromptText(const YString& caption, const YString& prompt, YString& text)
{
    return YAskForText(OneLineText(prompt), text, true, FormOwner(), caption, nullptr, false);
}

bool YDialogResponder::ChooseFolder(const YString& caption, YString& folder, const YString& identifier)
{
    YCursorOverrideGuard cursor;
    YDirectoryDialog dialog(identifier, caption, YString(), true);
    // A folder not there yet opens the dialog at the nearest one that is: Ok without another
    // choice keeps the folder as it was given.
    YString opened;
    if (!folder.IsEmpty()) {
        dialog.GetTree()->SelectPath(folder, false);
        opened = dialog.GetDirectory();
    }
    if (dialog.ShowModal(YMessageService::GetFormOwner().window) != static_cast<int32_t>(YModalValue::Ok)) {
        return false;
    }
    const YString chosen = dialog.GetDirectory();
    if (opened.IsEmpty() || !(chosen == opened)) {
        folder = chosen;
    }
    return true;
}

int YDialogResponder::ChooseMenuItem(const std::vector<YMessageMenuRow>& rows, int columns)
{
    YMenu menu(nullptr, YString());
    for (const YMessageMenuRow& row : rows) {
        auto* item = new YMenuItem(row.text, row.icon != 0 ? row.icon : YMenuItem::NoIcon, row.value);
        item->SetEnabled(row.enabled);
        menu.AddItem(item);
    }
    if (columns > 0) {
        menu.SetColumnCount(columns);
    }
    // The asking window gets the focus back when the menu ends.
    YControl* owner = YMessageService::GetFormOwner().window;
    if (owner == nullptr) {
        YWindows* windows = YGetWindows();
        YWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
        owner = system != nullptr ? system->GetForegroundControl() : nullptr;
    }
    return menu.ShowModal(owner) == YMenuBase::ResultChosen ? menu.GetChosenValue() : YMenuDismissed;
}

bool YDialogResponder::ChooseFile(YFileChoiceMode mode, const YString& identifier, const YString& caption,
                                  const YFileFilterList& filters, YString& path)
{
    if (YGetWindows() == nullptr) {
        return m_fallback.ChooseFile(mode, identifier, caption, filters, path);
    }
    YCursorOverrideGuard cursor;
    YFileDialog dialog(identifier, mode == YFileChoiceMode::Save, caption, &filters, YString(),
                       YFileSelector::StandardOptions);
    if (dialog.ShowModal(YMessageService::GetFormOwner().window) != static_cast<int32_t>(YModalValue::Ok)) {
        return false;
    }
    path = dialog.GetFilePath();
    return true;
}

void YDialogResponder::BeginProgress(const YString& caption, int levels)
{
    EndProgress();
    m_progress = std::make_unique<YProgressWindow>(
        OneLineText(YString()), YMessageService::GetFormOwner().window, 0, 1, 0, true, levels, caption);
    // Reports answer false once Cancel is confirmed; nothing is thrown at the caller.
    m_progress->throwOnCancel = false;
    m_progress->ShowAndUpdate();
    m_texts.assign(YProgressWindow::MaxLevels, YString());
    m_ranges.assign(YProgressWindow::MaxLevels, 1.0);
}

bool YDialogResponder::ReportProgress(int level, double position, double range, const YString& text)
{
    if (!m_progress) {
        return true;
    }
    if (level >= 0 && level < YProgressWindow::MaxLevels) {
        const auto index = static_cast<size_t>(level);
        if (text != m_texts[index]) {
            m_texts[index] = text;
            m_progress->SetText(level, OneLineText(text));
        }
        if (range != m_ranges[index]) {
            m_ranges[index] = range;
            m_progress->SetRange(0, range, level);
        }
        m_progress->SetProgress(position, level);
    }
    return !m_progress->cancelled;
}

void YDialogResponder::EndProgress()
{
    if (m_progress) {
        // Hidden without asking the loops to quit: a box may follow while no other window is open.
        m_progress->DestroyNativeWindow();
        m_progress.reset();
    }
}
