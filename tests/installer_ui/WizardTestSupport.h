// The fixture of the wizard tests: the dialogs' offscreen windows with the built-in default style in
// a sandbox, install definitions packed by the real packer, small TGA images, and pages that record
// what the navigation asks of them and answer as the test says.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <cstdio>
#include <thread>

#include "controls/YControl.h"
#include "controls/YStatic.h"
#include "core/YException.h"
#include "installer/InstallerTestSupport.h"
#include "installer_ui/YSetupPage.h"
#include "installer_ui/YSetupWindow.h"
#include "lists/DialogTestSupport.h"
#include "lists/YDialogResponder.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YButton.h"
#include "widgets/YUIScript.h"
#include "widgets/YUIScriptRunner.h"
#include "windowing/ImageTestSupport.h"

namespace wizardtest {

using installtest::S;
using installtest::Y;

// A TGA image of the size, 32 bits with alpha, top row first: a diagonal blend of two colours
// (blue, green, red), opaque.
inline std::string Tga(int width, int height, const uint8_t from[3], const uint8_t to[3])
{
    imagetest::TgaImage image;
    image.width = width;
    image.height = height;
    image.depth = 32;
    image.topToBottom = true;
    for (int y = 0; y < height; ++y) {
        imagetest::Bytes row;
        for (int x = 0; x < width; ++x) {
            const int weight = (x + y) * 255 / std::max(1, width + height - 2);
            for (int c = 0; c < 3; ++c)
                row.push_back(static_cast<uint8_t>((from[c] * (255 - weight) + to[c] * weight) / 255));
            row.push_back(255);
        }
        image.rows.push_back(row);
    }
    const imagetest::Bytes bytes = imagetest::BuildTga(image);
    return std::string(bytes.begin(), bytes.end());
}

// A TGA whose header promises more pixels than follow.
inline std::string TruncatedTga()
{
    const uint8_t dark[3] = {0, 0, 0};
    const std::string whole = Tga(40, 20, dark, dark);
    return whole.substr(0, whole.size() / 2);
}

// What a page was asked, in order, by every recording page of one wizard: "<id> Activate 0",
// "<id> OnNext", "<id> CanGoBack" and so on.
using Log = std::vector<std::string>;

// How a recording page answers.
struct Answers
{
    std::set<int32_t> skipIn;    // directions in which Activate asks to skip
    std::string activateFailure; // not empty: Activate throws this
    std::string nextFailure;     // not empty: OnNext throws this
    bool canGoNext = true;
    bool canGoBack = true;
    bool canExit = true;
    bool onNext = true;
    // OnNext shows the error page and keeps the wizard here, as the installation page does.
    bool nextShowsErrorPage = false;
};

class RecordingPage : public YPlainSetupPage
{
public:
    RecordingPage(YSetupWindow& window, const YString& id, Log& log, Answers answers)
        : YPlainSetupPage(&window, id, id), m_log(log), m_answers(std::move(answers))
    {
    }

    bool Activate(int32_t direction) override
    {
        Record("Activate " + std::to_string(direction));
        if (!m_answers.activateFailure.empty())
            throw YException(YString(), Y(m_answers.activateFailure), 0);
        return m_answers.skipIn.count(direction) != 0;
    }
    bool CanGoNext() override { return Record("CanGoNext"), m_answers.canGoNext; }
    bool CanGoBack() override { return Record("CanGoBack"), m_answers.canGoBack; }
    bool CanExit() override { return Record("CanExit"), m_answers.canExit; }
    bool OnNext() override
    {
        Record("OnNext");
        if (!m_answers.nextFailure.empty())
            throw YException(YString(), Y(m_answers.nextFailure), 0);
        if (m_answers.nextShowsErrorPage) {
            SetVisible(false);
            GetSetupWindow().GetErrorPage()->ShowPage(Forward);
            return false;
        }
        return m_answers.onNext;
    }
    bool OnPrevious() override { return Record("OnPrevious"), true; }
    void OnClose() override { Record("OnClose"); }

private:
    void Record(const std::string& what) { m_log.push_back(S(GetId()) + " " + what); }

    Log& m_log;
    Answers m_answers;
};

// The places a wizard can have, in the window's order.
inline const std::vector<std::string>& AllPlaces()
{
    static const std::vector<std::string> places = {"onstart",    "licence",     "configuration",
                                                    "components", "directories", "processing",
                                                    "onsuccess",  "onabort",     "onerror"};
    return places;
}

// A definition element for each optional place.
inline std::string OptionalElement(const std::string& place)
{
    if (place == "onstart")
        return "<onstart/>";
    if (place == "licence")
        return "<licence name=\"licence.txt\"/>";
    if (place == "configuration")
        return "<configuration id=\"full\" name=\"Full\"/>";
    if (place == "components")
        return "<files name=\"Core\" destination=\"{destination}\"/>";
    if (place == "directories")
        return "<directory id=\"destination\" name=\"Program folder\" default=\"{programfiles}/Demo\"/>";
    return "";
}

class WizardTest : public dialogtest::DialogTest
{
protected:
    // The message that the call throws; empty when it does not throw.
    template <class F> static std::string Failure(F call)
    {
        try {
            call();
        } catch (const YException& failure) {
            return S(failure.GetMessage());
        }
        return "";
    }

    // Packs a definition whose root has the attributes and the body; the stored files are a licence
    // and whatever the test adds.
    YLargeResourceLibrary& Pack(const std::string& rootAttributes, const std::string& body,
                                std::map<std::string, std::string> files = {})
    {
        files.emplace("licence.txt", "The licence.");
        const std::string folder = sandbox.Path() + "/payload" + std::to_string(m_packs++);
        payload = std::make_unique<installtest::PackedPayload>();
        payload->Pack(folder, "<install " + rootAttributes + ">" + body + "</install>", files);
        return payload->Library();
    }

    // A factory that puts a recording page in every place, answering as the map says for its id.
    YSetupWindow::PageFactory Recording(std::map<std::string, Answers> answers = {})
    {
        return [this, answers](YSetupWindow& window, const YString& id, YXmlItem* element) -> YSetupPage* {
            elements[S(id)] = element;
            const auto found = answers.find(S(id));
            return new RecordingPage(window, id, log, found != answers.end() ? found->second : Answers());
        };
    }

    // The window's own pages, but a plain page in the installation's place, where a test can rest
    // and move on without installing anything.
    static YSetupWindow::PageFactory WithoutInstalling()
    {
        return [](YSetupWindow& window, const YString& id, YXmlItem*) -> YSetupPage* {
            return S(id) == "processing" ? new YPlainSetupPage(&window, id, id) : nullptr;
        };
    }

    // The ids of the pages that the window lists.
    static std::vector<std::string> PageIds(const YSetupWindow& window)
    {
        std::vector<std::string> ids;
        for (const YSetupPage* page : window.GetPages())
            ids.push_back(S(page->GetId()));
        return ids;
    }
    static std::string CurrentId(const YSetupWindow& window)
    {
        return window.GetCurrentPage() != nullptr ? S(window.GetCurrentPage()->GetId()) : "";
    }

    // The window's first page of the type, null when none.
    template <class T> static T* PageOf(YSetupWindow& window)
    {
        for (YSetupPage* page : window.GetPages())
            if (auto* found = dynamic_cast<T*>(page))
                return found;
        return nullptr;
    }
    // Whether the shown wizard is on the page of the id.
    std::function<bool()> OnPage(const char* id)
    {
        return [this, id] { return Wizard() != nullptr && CurrentId(*Wizard()) == id; };
    }

    // The shown wizard, null when none.
    YSetupWindow* Wizard() { return Find<YSetupWindow>(); }
    // The text of the open box, empty when none.
    std::string BoxText()
    {
        YMessageDialogWindow* box = Find<YMessageDialogWindow>();
        return box != nullptr ? S(box->GetInfo()->GetContent().GetText()) : "";
    }

    // A walk of the shown wizard by the script's lines, as the setup program walks it offscreen,
    // with the boxes it shows: the runner's result, the code a failed step ended it with (-1:
    // none), and the transcript. Shots land in the folder.
    struct Walked
    {
        int result = -1;
        int endCode = -1;
        std::string transcript;
    };
    Walked Walk(YSetupWindow& window, const std::vector<std::string>& script, const std::string& folder)
    {
        Walked walked;
        std::string text;
        for (const std::string& line : script)
            text += line + "\n";
        std::vector<YUIScript::Step> steps;
        YUIScript::Error error;
        if (!YUIScript::Parse(text, steps, error)) {
            walked.transcript = "the walk does not parse: " + YUIScript::Describe(error);
            return walked;
        }
        std::FILE* transcript = std::tmpfile();
        YUIScriptRunner::Options options;
        options.folder = folder;
        options.transcript = transcript;
        options.end = [&](int code) {
            walked.endCode = code;
            Core().PostQuit(std::this_thread::get_id(), code);
        };
        YDialogResponder dialogs(YMessageService::Current());
        YMessageResponderScope scope(dialogs);
        YUIScriptRunner runner(std::move(steps), display, options);
        runner.Start();
        window.ShowModal(nullptr);
        walked.result = runner.Finish(0);
        if (transcript != nullptr) {
            std::fflush(transcript);
            std::rewind(transcript);
            char buffer[4096];
            for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, transcript)) > 0;)
                walked.transcript.append(buffer, got);
            std::fclose(transcript);
        }
        return walked;
    }

    std::unique_ptr<installtest::PackedPayload> payload;
    Log log;
    std::map<std::string, YXmlItem*> elements;

private:
    int m_packs = 0;
};

} // namespace wizardtest
