// The fixture of the update manager's tests: an installation folder in the sandbox as the current
// folder with its "setup.state", the fake update server as the default update host, a window whose
// package installation records what it is handed (and on request blocks, fails or asks for a
// restart), and steps that answer the message boxes by their texts.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WizardTestSupport.h"
#include "core/YException.h"
#include "installer/InstallerTestSupport.h"
#include "installer_ui/YUpdateInstallerWindow.h"
#include "io/YFile.h"
#include "io/YStream.h"
#include "support/FakeUpdateServer.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"

namespace updatetest {

using installtest::ReadText;
using installtest::S;
using installtest::WriteText;
using installtest::Y;

// What the recording window was handed: the item's name and the downloaded bytes.
struct Installed
{
    std::string name;
    std::string bytes;
    bool operator==(const Installed&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Installed& installed)
{
    return out << installed.name << " (" << installed.bytes.size() << " bytes)";
}

class RecordingUpdateWindow : public YUpdateInstallerWindow
{
public:
    explicit RecordingUpdateWindow(YXmlItem* definition = nullptr) : YUpdateInstallerWindow(definition) {}
    ~RecordingUpdateWindow() override
    {
        // The thread calls this object's InstallPackage: it ends before this part goes.
        GetProcessingThread().RequestStop();
        Release();
        GetProcessingThread().Wait(-1);
    }

    bool InstallPackage(YXmlItem& item, YStream& stream) override
    {
        Installed installed;
        installed.name = S(item.GetAttribute(Y("name"), YString()));
        stream.Seek(0, YStream::FromStart);
        std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
        if (!bytes.empty())
            stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
        installed.bytes = bytes;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_installed.push_back(installed);
        m_changed.notify_all();
        // While this thread works the display's clock stands still and the window's loop sleeps:
        // it is woken to look at the steps again.
        if (YWindows* windows = YGetWindows())
            windows->GetWindowSystem()->WakeUp();
        if (installed.name == blockOn)
            m_changed.wait(lock, [this] { return m_released; });
        if (installed.name == failOn)
            throw YException(YString(), Y("The package could not be installed."), 0);
        return installed.name == restartOn;
    }

    std::vector<Installed> GetInstalled() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_installed;
    }
    size_t InstalledCount() const { return GetInstalled().size(); }
    // Lets a blocked installation go on.
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    // The item (by name) whose installation blocks until Release, fails, or asks for a restart.
    std::string blockOn;
    std::string failOn;
    std::string restartOn;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Installed> m_installed;
    bool m_released = false;
};

// An "update" element of an index: name, size, time, file name and the rest as written.
inline std::string Item(const std::string& name, const std::string& time, const std::string& more = "",
                        const std::string& description = "")
{
    return "<update name=\"" + name + "\" size=\"1000\" time=\"" + time + "\" filename=\"" + name +
           ".ypk\" " + more + ">" + description + "</update>";
}

inline std::string Index(const std::vector<std::string>& items)
{
    std::string index = "<index>";
    for (const std::string& item : items)
        index += item;
    return index + "</index>";
}

class UpdateTest : public wizardtest::WizardTest
{
protected:
    UpdateTest()
    {
        folder = sandbox.Path() + "/installation";
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(
            folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                        std::filesystem::perms::others_exec);
        m_previousFolder = YFile::GetCurrentDirectory();
        YFile::SetCurrentDirectory(Y(folder));
        YUpdateInstallerWindow::SetDefaultUpdateHost(Y(server.HostPort()));
    }
    ~UpdateTest() override
    {
        YUpdateInstallerWindow::SetDefaultUpdateHost(YString());
        YFile::SetCurrentDirectory(m_previousFolder);
    }

    // "setup.state" of the product "Demo" with the root's further attributes and its body.
    void WriteState(const std::string& attributes, const std::string& body = "")
    {
        WriteText(folder + "/setup.state", "<install name=\"Demo\" mainpath=\"" + folder + "\" " +
                                               attributes + ">" + body + "</install>");
    }
    // The state naming the fake server, installed at the time.
    void WriteServedState(const std::string& time = "2013-09-16 07:05:03", const std::string& body = "")
    {
        WriteState("updateaddress=\"" + server.HostPort() + "\" time=\"" + time + "\"", body);
    }

    // A step that waits for the message box with the text and clicks its button (0 the first);
    // the texts seen are kept in order. It sees only the boxes of the thread it runs on.
    YStepEngine::Step Answer(const std::string& text, int32_t button)
    {
        return {"the box \"" + text + "\"", [this, text] { return ShownBox() == text; },
                [this, button] {
                    YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                    KeepBox(ShownBox(), StaysAbove(box));
                    Click(box->GetButton(button));
                }};
    }
    // A step that hands the steps to the shown update window's processing thread once it runs:
    // the boxes that thread shows run on its own loop, and only its steps may read them.
    YStepEngine::Step OnProcessing(std::vector<YStepEngine::Step> list)
    {
        auto processing = [this] {
            YUpdateInstallerWindow* window = Find<YUpdateInstallerWindow>();
            return window != nullptr ? window->GetProcessingThread().GetQueueThread() : std::thread::id();
        };
        return When(
            "the processing thread", [processing] { return processing() != std::thread::id(); },
            [this, processing, list] { steps.AddSteps(processing(), "processing", list); });
    }
    // Adds the text to the boxes seen, from any thread.
    void KeepBox(const std::string& text, const std::string& above = "")
    {
        std::lock_guard<std::mutex> hold(m_boxesMutex);
        boxes.push_back(text);
        boxesAbove.push_back(above);
    }
    // The text of the open box, or its markup; empty when none is open.
    std::string ShownBox()
    {
        YMessageDialogWindow* box = Find<YMessageDialogWindow>();
        if (box == nullptr)
            return "";
        const YContent content = box->GetInfo()->GetContent();
        const std::string markup = S(content->GetMarkup());
        return markup.empty() ? S(content.GetText()) : markup;
    }
    // No message box is open.
    std::function<bool()> NoBox()
    {
        return [this] { return Find<YMessageDialogWindow>() == nullptr; };
    }
    // A step that waits for the condition and runs the action.
    static YStepEngine::Step When(
        const std::string& name, std::function<bool()> condition, std::function<void()> action = [] {})
    {
        return {name, std::move(condition), std::move(action)};
    }

    // Runs the list mode: once offered, the packages' rows of the indexes are checked and Process is
    // clicked; then the boxes are answered as the steps say.
    template <class Window> void Process(Window& window, std::vector<int32_t> checked,
                 std::vector<YStepEngine::Step> after)
    {
        std::vector<YStepEngine::Step> steps;
        steps.push_back(When(
            "offered", [&] { return Find<Window>() != nullptr; },
            [&window, checked] {
                for (int32_t row : checked)
                    window.GetPackagesList()->ToggleItemCheck(row, true);
            }));
        steps.push_back(When(
            "checked",
            [&window, checked] {
                return window.GetItemsToProcess() ==
                       static_cast<int32_t>(window.GetOfferedUpdates().size() + checked.size());
            },
            [this, &window] { Click(window.GetProcessButton()); }));
        for (YStepEngine::Step& step : after)
            steps.push_back(std::move(step));
        Steps(std::move(steps));
        window.RunListMode();
    }

    std::vector<std::string> Downloads() const
    {
        std::vector<std::string> targets = server.Targets();
        targets.erase(targets.begin()); // the index
        return targets;
    }

    // Serves the body under the update name, remembering its size for SizedItem.
    void ServeBody(const std::string& updateName, const std::string& body)
    {
        server.SetPackage(updateName, Ok(body));
        m_sizes[updateName] = body.size();
    }
    // An "update" element as Item makes it, whose "size" is that of the body served under its name.
    std::string SizedItem(const std::string& name, const std::string& time, const std::string& more = "",
                          const std::string& description = "") const
    {
        std::string item = Item(name, time, more, description);
        const auto found = m_sizes.find(name);
        const std::string size = found != m_sizes.end() ? std::to_string(found->second) : "0";
        return item.replace(item.find("size=\"1000\""), 11, "size=\"" + size + "\"");
    }

    // The names of the offered items.
    static std::vector<std::string> Names(const std::vector<YXmlItem*>& items)
    {
        std::vector<std::string> names;
        for (const YXmlItem* item : items)
            names.push_back(S(item->GetAttribute(Y("name"), YString())));
        return names;
    }

    FakeUpdateServer server;
    std::string folder;
    // Read once the threads that answer boxes have ended.
    std::vector<std::string> boxes;
    // The caption of the window that each of them stayed above (StaysAbove).
    std::vector<std::string> boxesAbove;

private:
    std::mutex m_boxesMutex;
    YString m_previousFolder;
    std::map<std::string, size_t> m_sizes;
};

} // namespace updatetest
