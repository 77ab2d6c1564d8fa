// Helpers of the install and uninstall thread tests: an installer program packed by the real
// packer onto a small stub, and recording stand-ins for the wizard, its processing page and the
// uninstaller window.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "core/YThread.h"
#include "installer/InstallerTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallThread.h"
#include "installer/YPathMacros.h"
#include "installer/YSetupPages.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YSfx.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YEventTarget.h"
#include "xml/YXmlItem.h"

namespace threadtest {

using namespace installtest;

// The program part of the packed installer: what the installed "setup" must hold.
inline const std::string StubProgram = "#!/bin/sh\necho installed setup \"$@\"\n";

// An installer: the stub with the packed definition (unchecked, as the tests give it) and files
// appended, opened as the wizard opens its own payload.
class PackedInstaller
{
public:
    void Pack(const std::string& folder, const std::string& definition,
              const std::map<std::string, std::string>& files)
    {
        ASSERT_NE(YpackPath, nullptr) << "the build does not name the packer";
        for (const auto& [name, content] : files)
            WriteText(folder + "/src/" + name, content);
        WriteText(folder + "/definition.xml", definition);
        WriteText(folder + "/stub", StubProgram);
        const std::string log = folder + "/ypack.log";
        m_path = folder + "/installer";
        const std::string command = Quote(YpackPath) + " pack --unsigned --unchecked --program " + Quote(folder + "/stub") + " " +
                                    Quote(folder + "/definition.xml") + " " + Quote(folder + "/src") + " " +
                                    Quote(m_path) + " >" + Quote(log) + " 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(log);
        m_sfx = std::make_unique<YSfx>(Y(m_path));
        m_library = std::make_unique<YLargeResourceLibrary>();
        m_library->Open(*m_sfx);
    }

    YLargeResourceLibrary& Library() { return *m_library; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::unique_ptr<YSfx> m_sfx;
    std::unique_ptr<YLargeResourceLibrary> m_library;
};

class FakeSetupWindow : public YSetupWindowFields
{
public:
    FakeSetupWindow(YLargeResourceLibrary& container, int32_t adminRights)
        : container(container), adminRights(adminRights)
    {
        macros.CreatePathMacros();
    }
    YXmlItem& GetDefinition() override { return container.GetIndexRoot(); }
    YLargeResourceLibrary& GetContainer() override { return container; }
    int32_t GetAdminRights() override { return adminRights; }
    YPathMacros& GetPathMacros() override { return macros; }
    void SetInstalledSetupPath(const YString& path) override { installedSetupPath = S(path); }

    YLargeResourceLibrary& container;
    int32_t adminRights;
    YPathMacros macros;
    std::string installedSetupPath;
};

class FakeProcessingPage : public YProcessingPageFields
{
public:
    explicit FakeProcessingPage(FakeSetupWindow& window) : window(window) {}
    YInstallTextView* GetStatusText() override { return &status; }
    YInstallTextView* GetFileInfoText() override { return &info; }
    YInstallProgressBar* GetTotalProgress() override { return &totalBar; }
    YInstallProgressBar* GetFileProgress() override { return &fileBar; }
    YSetupWindowFields& GetWindow() override { return window; }
    YString GetMainPath() override { return mainPath; }

    FakeSetupWindow& window;
    YString mainPath;
    RecordingText status;
    RecordingText info;
    RecordingBar totalBar;
    RecordingBar fileBar;
};

// The uninstaller window over the "setup.state" of a folder.
class FakeUninstallWindow : public YUninstallWindowFields
{
public:
    explicit FakeUninstallWindow(const std::string& folder)
    {
        YInstallDefinition::LoadState(Y(folder), state);
        mainPath = Y(folder);
    }
    YXmlItem& GetState() override { return state; }
    YString GetMainPath() override { return mainPath; }
    YInstallTextView* GetMessageText() override { return &message; }
    YInstallProgressBar* GetProgressBar() override { return &bar; }

    YXmlItem state;
    YString mainPath;
    RecordingText message;
    RecordingBar bar;
};

// Runs the thread to its end and delivers its finish event; the count of events delivered.
inline int RunToFinish(YThread& thread)
{
    struct Listener : YEventTarget
    {
        explicit Listener(YThread& thread) : thread(thread) {}
        // Handlers go before the listener does, whatever ends the run.
        ~Listener() override { thread.GetFinishEvent().DisconnectTarget(this); }
        void OnThreadFinished(YOnThreadNotifyParams&) { ++events; }
        YThread& thread;
        int events = 0;
    } listener(thread);
    // The finish event keeps a reference to its processor for as long as the thread lives.
    static YEventProcessor processor;
    thread.SetEventProcessor(&processor);
    thread.GetFinishEvent().Connect(&listener, &Listener::OnThreadFinished);
    thread.Start();
    EXPECT_TRUE(thread.Wait(-1));
    processor.ExecutePendingEvents();
    thread.SetEventProcessor(nullptr);
    return listener.events;
}

// Prepares the folders as the processing page does, then runs a whole installation from the
// packed installer; its error text.
inline std::string RunInstallation(PackedInstaller& installer, int32_t adminRights)
{
    FakeSetupWindow window(installer.Library(), adminRights);
    FakeProcessingPage page(window);
    page.mainPath = YInstallThread::PrepareDirectories(window);
    YInstallThread thread;
    thread.page = &page;
    thread.SetProgramPath(Y(installer.Path()));
    RunToFinish(thread);
    return S(thread.errorText);
}

} // namespace threadtest
