// The message service's forms as the framework's own windows, for runs with a window system: the
// boxes for messages and questions, the text prompt, the folder and file dialogs, the popup-menu
// choice, the progress window. A box or prompt belongs to the owner its caller named, else to this
// thread's active framework window; the popup menu to the owner named, else the foreground window;
// the progress window and the folder and file dialogs only to an owner named.
#pragma once

#include <memory>
#include <vector>

#include "io/YMessageService.h"

class YProgressWindow;

class YDialogResponder : public YMessageResponder
{
public:
    // The fallback (not owned; it must outlive the responder) answers the file choices asked while
    // no windows object exists, when no dialog can be made.
    explicit YDialogResponder(YMessageResponder& fallback);
    ~YDialogResponder() override;
    YDialogResponder(const YDialogResponder&) = delete;
    YDialogResponder& operator=(const YDialogResponder&) = delete;

    // Information gives the information box; warning and error the error box under their captions.
    int ShowMessage(YMessageKind kind, const YString& caption, const YString& text,
                    int defaultAnswer) override;
    bool PromptText(const YString& caption, const YString& prompt, YString& text) override;
    // A modal folder dialog over the whole computer under the identifier, the given folder selected.
    bool ChooseFolder(const YString& caption, YString& folder, const YString& identifier) override;
    // A modal popup menu of the rows at the pointer, owned by the foreground window.
    int ChooseMenuItem(const std::vector<YMessageMenuRow>& rows, int columns) override;
    // A modal file dialog over the whole computer under the identifier; the path it gives on OK.
    bool ChooseFile(YFileChoiceMode mode, const YString& identifier, const YString& caption,
                    const YFileFilterList& filters, YString& path) override;
    void BeginProgress(const YString& caption, int levels) override;
    bool ReportProgress(int level, double position, double range, const YString& text) override;
    void EndProgress() override;

    // The open progress window, null when none.
    YProgressWindow* GetProgressWindow() const noexcept { return m_progress.get(); }

private:
    YMessageResponder& m_fallback;
    // One progress report at a time, on the thread that began it.
    std::unique_ptr<YProgressWindow> m_progress;
    std::vector<YString> m_texts;
    std::vector<double> m_ranges;
};
