// The uninstaller's window: it reads "setup.state" in the current folder, asks the user to confirm,
// offers reasons and a comments field as feedback, sends them as a note to the maker's form when
// anything was given and the build names the form's host, and removes the installation on the
// uninstall thread. Its Update button leaves it for the update manager instead.
#pragma once

#include <array>
#include <cstdint>

#include "controls/YWindow.h"
#include "core/YString.h"
#include "installer/YInstallationHold.h"
#include "installer/YInstallerWindows.h"
#include "installer/YSetupPages.h"
#include "installer/YUninstallThread.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YControlInstallViews.h"
#include "installer_ui/YWindowLoopThread.h"
#include "xml/YXmlItem.h"

class YButton;
class YCheckBox;
class YMultiLineEdit;
class YProgressBar;
class YStatic;
class YStaticMultiLine;
struct YOnClickParams;
struct YOnThreadNotifyParams;

class YUninstallWindow : public YWindow
{
public:
    // Without a readable "setup.state" the user is told so and the window's modal run returns 1 at
    // once. Throws the state's YException for a state without "name" or "mainpath".
    YUninstallWindow();
    // Waits for a running removal first: it reads the window's state and controls.
    ~YUninstallWindow() override;

    // Shows the form modally; 1 at once, without showing anything, when the state was not loaded.
    int32_t ShowModal(YControl* owner) override;

    // Sends the note when a reason or a comment was given, then starts the removal.
    void OnUninstall(YOnClickParams& params);
    // Ends the window and runs the update manager in its place; nothing is removed.
    void OnUpdate(YOnClickParams& params);
    // The removal's end: fills the bar, tells the user and ends the window with 1. A state that the
    // removal refused gives its reason in an error box instead.
    void OnFinished(YOnThreadNotifyParams& params);

    // The note's text for the form as it stands: each checked reason as listed with a line feed,
    // two line feeds, the trimmed comments. Empty when nothing was given.
    YString GetNoteText();

    // How the window ended: completed once the removal left none of the installation's files,
    // failed when the state could not be used, the removal was refused or left such files, or the
    // update manager that it opened failed; left when the user closed it.
    YRunOutcome GetOutcome() const noexcept { return m_outcome; }

    bool IsStateLoaded() const noexcept { return m_stateLoaded; }
    const YString& GetProductName() const noexcept { return m_productName; }
    const YString& GetMainPathText() const noexcept { return m_mainPath; }
    YCheckBox* GetReasonBox(int32_t index) const { return m_reasons[static_cast<size_t>(index)]; }
    YMultiLineEdit* GetComments() const noexcept { return m_comments; }
    YStaticMultiLine* GetNotice() const noexcept { return m_notice; }
    YStatic* GetInfo() const noexcept { return m_info; }
    YProgressBar* GetProgress() const noexcept { return m_progress; }
    YButton* GetUninstallButton() const noexcept { return m_uninstallButton; }
    YButton* GetUpdateButton() const noexcept { return m_updateButton; }
    YButton* GetCancelButton() const noexcept { return m_cancelButton; }
    YUninstallThread& GetUninstallThread() noexcept { return m_thread; }

private:
    // What the uninstall thread sees of the window: the state, the main path, the info static and
    // the progress bar, changed through the controls' own locked operations.
    class Fields : public YUninstallWindowFields
    {
    public:
        explicit Fields(YUninstallWindow& window) : m_window(window) {}
        YXmlItem& GetState() override { return m_window.m_state; }
        YString GetMainPath() override { return m_window.m_mainPath; }
        YInstallTextView* GetMessageText() override { return &text; }
        YInstallProgressBar* GetProgressBar() override { return &bar; }
        bool HoldsInstallation() override { return m_window.m_hold.IsHeld(); }

        YStaticInstallText text;
        YProgressBarInstallView bar;

    private:
        YUninstallWindow& m_window;
    };

    // False, after the box, when "setup.state" cannot be read (or, run as root, may be changed by
    // others).
    bool LoadInstallationState();
    // False, after the box, when this run may not change the installation.
    bool CheckInstallation();
    void BuildForm();
    void BuildButtons();
    void AddGap();
    // Places the control by its own top-side layout.
    void AddTop(YControl* control);
    // Sends the note when anything was given and a note host is set; failures are dropped.
    void SendNote(const YString& text);
    void StartRemoval();

    YStatic* m_info = nullptr;
    YProgressBar* m_progress = nullptr;
    YMultiLineEdit* m_comments = nullptr;
    YStaticMultiLine* m_notice = nullptr;
    YButton* m_uninstallButton = nullptr;
    YButton* m_updateButton = nullptr;
    YButton* m_cancelButton = nullptr;
    std::array<YCheckBox*, InstallerUiTexts::ReasonCount> m_reasons{};
    YString m_mainPath;
    YString m_productName;
    YXmlItem m_state;
    bool m_stateLoaded = false;
    YRunOutcome m_outcome = YRunOutcome::Left;
    // The installation, held while the window is there; it goes after the removal has ended.
    YInstallationHold m_hold;
    Fields m_fields{*this};
    // Last: it is stopped and joined before the members it uses go. It takes part in the windows'
    // loops, so that an offscreen clock stands still while it works.
    YWindowLoopThread<YUninstallThread> m_thread;
};
