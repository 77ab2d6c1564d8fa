// The update manager's window. In list mode it asks the installation's update server what is new,
// lists the updates newer than the installation and the packages not installed yet with their
// summary, and downloads and installs the updates and the checked packages one after the other
// on its processing thread. In update-setup mode it describes the update that the running
// installer carries and installs it from the installer's own archive. Either way it works on
// "setup.state" in the current folder.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "controls/YWindow.h"
#include "core/YDateTime.h"
#include "core/YString.h"
#include "core/YThread.h"
#include "installer/YInstallEngine.h"
#include "installer/YInstallationHold.h"
#include "installer/YInstallerWindows.h"
#include "installer_ui/YControlInstallViews.h"
#include "installer_ui/YWindowLoopThread.h"
#include "lists/YListBox.h"
#include "xml/YXmlItem.h"

class YButton;
class YContainer;
class YLayoutSwitch;
class YProgressBar;
class YStatic;
class YStaticMultiLine;
class YMemoryStream;
class YStream;

class YUpdateInstallerWindow : public YWindow
{
public:
    // A list of offered items, one row each: size and date on the left, name and description
    // on the right.
    class ListBoxType : public YListBox
    {
    public:
        // The offered items are the window's list, not owned.
        ListBoxType(YControl* parent, const YString& id, const std::vector<YXmlItem*>& offered);

        // Builds every row afresh from the offered items, unchecked, then lays the list out.
        // Throws the item's YException for a row without "name", "size" or a readable "time".
        void Rebuild();
        // Whether the row is checked, read under the window's read lock; false outside the rows.
        bool IsRowChecked(int32_t index);
        // A taller list shows more rows: the window grows in both directions.
        void GetAdaptDirections(uint8_t& directions) override { directions = 3; }

    private:
        const std::vector<YXmlItem*>& m_offered;
    };

    // The processing thread: runs the window's ProcessAll, in the windows' loops from its start.
    class YProcessingThread : public YWindowLoopThread<YThread>
    {
    public:
        ~YProcessingThread() override;

        YUpdateInstallerWindow* window = nullptr;

    protected:
        int32_t RunWithQueue() override;
    };

    // Null: list mode. The definition is not owned. Throws StateNotFound when "setup.state" in the
    // current folder is missing, unreadable, without "mainpath" or, run as root, open to others.
    explicit YUpdateInstallerWindow(YXmlItem* definition);
    ~YUpdateInstallerWindow() override;

    // List mode: opens the window, asks the server and runs the window modally when something is
    // offered; how it ended. Failures of the exchange leave it.
    YRunOutcome RunListMode();
    // Update-setup mode: the modal run that installs from the archive (not owned); the result. The
    // last write, when given, runs on the processing thread once the update is in, before the box
    // that says so; its failure is told instead, with the files installed and recorded.
    int32_t RunSetupMode(YStream& archive, std::function<void()> lastWrite = {});

    // The server address, the index and the offered items; closes the window with a box when the
    // installation has no server or nothing is offered. Throws on transfer and format failures.
    void RequestIndex();
    // One GET of the request path and the query on the server; the body goes to the output.
    void Download(const YString& query, YStream& output, YProgressBar* bar);
    // The same for a package body of exactly the size (from the item's "size"): a different
    // Content-Length or body is refused, and no more than the size is read.
    void Download(const YString& query, YStream& output, YProgressBar* bar, int64_t bodySize);
    // Downloads the item into memory and installs it; true when the installer must exit.
    bool DownloadAndInstall(YXmlItem& item);
    // The step above the bars, wrapped to its whole height; the file line, shortened with a mark.
    void ShowStep(const YString& markup);
    void ShowFileLine(const YString& text);
    // Installs one item from its container stream into the installation's folders and records it
    // in "setup.state"; then, offered by the update manager, finishes it. True when the installer
    // must exit afterwards. Processing thread.
    virtual bool InstallPackage(YXmlItem& item, YStream& stream);
    // The installed item's note, its restart notice and its program; true when the installer must
    // exit afterwards. Processing thread.
    bool FinishItem(YXmlItem& item);
    // Whether the update may be installed: packages and newer updates may; an older one when the
    // user wants it reinstalled.
    bool IsUpdateUsable(YXmlItem& item);
    // The processing thread's work: 1 when an item asked the installer to exit, else 0.
    int32_t ProcessAll();
    // The update-setup mode's last write; its failure says too that the update is installed.
    void WriteLast();
    // Counts, sizes and the Process button from the offered items and the checked packages.
    void UpdateSummary();

    void OnProcess(YOnClickParams& params);
    void OnExit(YOnClickParams& params);
    void OnPackageCheckChanged(YOnItemParams<YListBoxItem*>& params);
    void OnProcessingFinished(YOnThreadNotifyParams& params);
    // While the processing runs the window stays open: closing it asks as Exit does.
    bool QueryClose() override;
    // Only wakes the loop while the processing runs.
    void OnTimer() override;

    // Tests: the host asked when the state names no update server; empty restores the built-in one.
    static void SetDefaultUpdateHost(const YString& host);
    static YString GetDefaultUpdateHost();

    // After the modal run: failed when the update was refused or a step failed; completed when
    // nothing was offered or every chosen item was installed; left when the user exited first.
    YRunOutcome GetOutcome() const noexcept;

    bool IsListMode() const noexcept { return m_definition == nullptr; }
    // Update-setup mode: whether the definition was installed (after the processing has ended).
    bool WasInstalled() const noexcept { return m_installed.load(); }
    const YString& GetServerHost() const noexcept { return m_serverHost; }
    uint16_t GetServerPort() const noexcept { return m_serverPort; }
    const YString& GetRequestPath() const noexcept { return m_requestPath; }
    const std::vector<YXmlItem*>& GetOfferedUpdates() const noexcept { return m_offeredUpdates; }
    const std::vector<YXmlItem*>& GetOfferedPackages() const noexcept { return m_offeredPackages; }
    int32_t GetItemsToProcess() const noexcept { return m_itemsToProcess.load(); }
    YXmlItem& GetState() noexcept { return m_state; }
    const YString& GetMainPath() const noexcept { return m_mainPath; }
    const YDateTime& GetInstalledTime() const noexcept { return m_installedTime; }
    YButton* GetProcessButton() const noexcept { return m_processButton; }
    YButton* GetExitButton() const noexcept { return m_exitButton; }
    YContainer* GetSettingsPanel() const noexcept { return m_settingsPanel; }
    YContainer* GetProcessingPanel() const noexcept { return m_processingPanel; }
    YStaticMultiLine* GetSummary() const noexcept { return m_summary; }
    YStaticMultiLine* GetStepText() const noexcept { return m_stepText; }
    YStatic* GetFileInfo() const noexcept { return m_fileInfo; }
    YProgressBar* GetTotalBar() const noexcept { return m_totalBar; }
    YProgressBar* GetFileBar() const noexcept { return m_fileBar; }
    ListBoxType* GetUpdatesList() const noexcept { return m_updatesList; }
    ListBoxType* GetPackagesList() const noexcept { return m_packagesList; }
    YProcessingThread& GetProcessingThread() noexcept { return m_thread; }
    // The summary's markup as last set.
    const YString& GetSummaryText() const noexcept { return m_summaryText; }

private:
    // The modal run; it ends only once a started processing has ended.
    int32_t RunModally();
    void LoadInstallationState();
    void BuildButtons();
    void BuildSettings();
    void BuildProcessing();
    void ReadInstalledTime();
    // False (after the box) when the state names no server.
    bool FindServerAddress();
    void ChooseOffers();
    bool IsInstalledPackage(const YString& time) const;
    // False (after the box) when, run as root, nothing vouches for the updates.
    bool MayRequestUpdates();
    // Checks the index reply's exact bytes against the publisher's signature.
    void VerifyIndex(YMemoryStream& reply);
    // Checks the package's exact bytes against the digest that the signed index gives for it.
    void VerifyPackage(YXmlItem& item, YMemoryStream& package);
    // Each of the package's groups merged into the state's groups of the same folder (its
    // "destination" with the installation's folders, else the main folder), or added to the state
    // as a new group in a folder of the installation; each file goes by the groups of the folder it
    // lands in: none is written for a component the user left out, a new one is recorded with a
    // chosen group. The records keep their files and gain the package's. The merged root gets, for
    // the engine, those groups with the package's entries alone. The entries an optional package
    // adds carry its name (empty: an update's, which carry none). Each merged group is given with
    // the recorded group it writes for, so that what the writing notes of the folders it makes
    // reaches the record.
    void MergeGroups(YXmlItem& packageRoot, YXmlItem& merged, const YString& package,
                     std::vector<std::pair<YXmlItem*, YXmlItem*>>& writtenFor);
    // Records the item in the state and saves it.
    void RecordItem(YXmlItem& item, bool package);
    // Saves the record in the folder it was read from.
    void SaveRecord();
    // Starts the program below the main folder, made executable first.
    void RunProgram(const YString& relative, bool wait);

    YButton* m_processButton = nullptr;
    YButton* m_exitButton = nullptr;
    YLayoutSwitch* m_switch = nullptr;
    YContainer* m_settingsPanel = nullptr;
    YContainer* m_processingPanel = nullptr;
    YStaticMultiLine* m_summary = nullptr;
    YStaticMultiLine* m_stepText = nullptr;
    YStatic* m_fileInfo = nullptr;
    YProgressBar* m_totalBar = nullptr;
    YProgressBar* m_fileBar = nullptr;
    ListBoxType* m_updatesList = nullptr;
    ListBoxType* m_packagesList = nullptr;
    // The installation, held from before its record is read until the window goes.
    YInstallationHold m_hold;
    YString m_mainPath;
    YXmlItem m_state;
    YDateTime m_installedTime;
    YXmlItem m_index;
    YString m_serverHost;
    uint16_t m_serverPort = 80;
    YString m_requestPath;
    // The publisher's key from the state, trimmed; empty: the updates are not signed.
    std::string m_publicKey;
    std::vector<YXmlItem*> m_offeredUpdates;
    std::vector<YXmlItem*> m_offeredPackages;
    // Read by the processing thread as it starts.
    std::atomic<int32_t> m_itemsToProcess{0};
    YXmlItem* m_definition = nullptr;
    YStream* m_archive = nullptr;
    std::function<void()> m_lastWrite;
    std::atomic<bool> m_installed{false};
    YInstallEngine m_engine;
    YStaticInstallText m_fileInfoView;
    YProgressBarInstallView m_fileBarView;
    YItemShareInstallView m_totalBarView;
    // Written by the processing thread, read after its finish event.
    YString m_errorText;
    YString m_summaryText;
    // Set when the processing's end is handled.
    bool m_finished = false;
    // The updates were refused before any request, after a box.
    bool m_refused = false;
    // The user ended the processing before its end.
    bool m_terminated = false;
    // Last, so that it is stopped and joined before the members it uses go.
    YProcessingThread m_thread;
};
