// The wizard's installation page: turns the chosen folders into path macros and folders, runs the
// installation on its own thread while showing its steps and progress, and then moves on to the
// success page, or to the error page with a box when the installation failed. While it runs the
// wizard can be neither left nor closed.
#pragma once

#include <cstdint>

#include "installer/YInstallThread.h"
#include "installer/YSetupPages.h"
#include "installer_ui/YControlInstallViews.h"
#include "installer_ui/YSetupPage.h"
#include "installer_ui/YWindowLoopThread.h"

class YProgressBar;
class YStatic;
struct YOnThreadNotifyParams;

class YProcessingSetupPage : public YSetupPage
{
public:
    YProcessingSetupPage(YSetupWindow* window, const YString& id);
    // Waits for a running installation first: it reads the page's controls and main path.
    ~YProcessingSetupPage() override;

    // Makes the macros and folders and starts the installation; never asks to be skipped. Throws
    // for a "directory" without "id" or "path" and for a folder that cannot be created.
    bool Activate(int32_t direction) override;
    // All false: nothing leaves the page while it installs.
    bool CanGoNext() override;
    bool CanGoBack() override;
    bool CanExit() override;
    // No finish is handled afterwards; waits for the installation to end.
    void OnClose() override;
    void WaitForWork() override;

    // The finish of the installation, on the GUI thread: the error text alone decides between the
    // error page and the next page.
    void OnInstallFinished(YOnThreadNotifyParams& params);

    // The installation folder: the data folder until the page is activated, then the first
    // directory's folder.
    const YString& GetMainPath() const noexcept { return m_mainPath; }
    YInstallThread& GetInstallThread() noexcept { return m_thread; }
    // Whether the installation has started and not yet been handled as finished.
    bool IsInstalling() const noexcept { return m_installing; }

    YStatic* GetInfo() const noexcept { return m_info; }
    YStatic* GetFileInfo() const noexcept { return m_fileInfo; }
    YProgressBar* GetTotalBar() const noexcept { return m_totalBar; }
    YProgressBar* GetFileBar() const noexcept { return m_fileBar; }

private:
    // What the install thread sees of the page: its four displays, each changed through the
    // control's own locked operations, and its main path.
    class Fields : public YProcessingPageFields
    {
    public:
        explicit Fields(YProcessingSetupPage& page);
        YInstallTextView* GetStatusText() override { return &m_status; }
        YInstallTextView* GetFileInfoText() override { return &m_fileInfo; }
        YInstallProgressBar* GetTotalProgress() override { return &m_total; }
        YInstallProgressBar* GetFileProgress() override { return &m_file; }
        YSetupWindowFields& GetWindow() override;
        YString GetMainPath() override { return m_page.m_mainPath; }

        using Text = YStaticInstallText;
        using Bar = YProgressBarInstallView;

        YProcessingSetupPage& m_page;
        Text m_status;
        Text m_fileInfo;
        Bar m_total;
        Bar m_file;
    };
    friend class Fields;

    void BuildControls();

    YStatic* m_info = nullptr;
    YStatic* m_fileInfo = nullptr;
    YProgressBar* m_totalBar = nullptr;
    YProgressBar* m_fileBar = nullptr;
    YString m_mainPath;
    bool m_installing = false;
    bool m_started = false;
    Fields m_fields{*this};
    // Declared last: it goes first, so that the thread has ended before the rest of the page does.
    // It takes part in the windows' loops: the engine may ask its questions in boxes.
    YWindowLoopThread<YInstallThread> m_thread;
};
