// A small program on the setup program's start path that the walk tests drive from outside: it
// opens the window of an XML description (its first argument) with OK and Cancel. There the button
// "more" opens a modal window "More" (walk_more.xml beside it) with the check box "extra", and the
// button "work" starts a worker thread that runs a modal window of its own (walk_worker.xml), id
// "Worker" and caption "Working", with the check box "done". On OK it writes the
// states of the check boxes, the text of the edit "name" and the position of the scroll bar "level"
// to the file named by its second argument. Offscreen with a walk script, the script drives it;
// without YWINDOW_SYSTEM it opens on X11 for walks played from outside.
#include <atomic>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "controls/STMLTestSupport.h"
#include "controls/YWindow.h"
#include "installer/YWindowSystemChoice.h"
#include "io/YBuiltinResources.h"
#include "io/YEntryPoint.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YCheckBox.h"
#include "widgets/YEdit.h"
#include "widgets/YScrollBar.h"
#include "widgets/YUIScript.h"
#include "widgets/YUIScriptRunner.h"
#include "windowing/YMessage.h"
#include "windowing/YMessageCore.h"
#include "windowing/YWindowSystemBase.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"
#include "xml/YXmlItem.h"

namespace {

using walktest::FindById;

class WalkProbeModule : public YWindowsModule
{
public:
    int32_t Run() override
    {
        if (arguments.GetCount() < 2) {
            return 2;
        }
        // Offscreen a walk script drives it; on X11 another program's input does.
        const YWindowSystemChoice choice = YChooseWindowSystem();
        if (choice == YWindowSystemChoice::Console) {
            std::fprintf(stderr, "no display\n");
            return 4;
        }
        std::vector<YUIScript::Step> steps;
        YUIScriptRunner::Options options;
        if (choice == YWindowSystemChoice::Offscreen &&
            YUIScriptRunner::ReadFromEnvironment(steps, options) == YUIScriptRunner::Request::Refused) {
            return YUIScript::MalformedCode;
        }
        std::unique_ptr<YWindowSystem> system = YCreateWindowSystem(choice);
        core = &static_cast<YWindowSystemBase&>(*system).GetCore();
        auto* offscreen = dynamic_cast<YWindowSystemOffscreen*>(system.get());
        CreateWindows(std::make_unique<stmltest::STMLStyle>(), std::move(system));
        std::optional<YUIScriptRunner> runner;
        if (offscreen != nullptr) {
            runner.emplace(std::move(steps), offscreen->GetDisplay(), options);
            runner->Start();
        }
        const int32_t result = RunWindow();
        const int32_t ended = runner ? runner->Finish(result) : result;
        DeleteWindows();
        return ended;
    }

private:
    static const char* StateWord(int32_t state)
    {
        return state == YCheckBox::On ? "checked" : state == YCheckBox::Off ? "unchecked" : "grayed";
    }

    // A modal window of the description beside the main one, with a Close row, at a size of its
    // own; answers the state of its check box when it closes.
    int32_t RunCheckWindow(YControl* owner, const char* file, const char* caption, const char* box)
    {
        YXmlItem document;
        document.LoadFromFile(YString::FromUtf8(folder + file));
        YWindow dialog(owner, YString(), caption, 1);
        dialog.LoadFromXml(document);
        const YButtonRow row = YButtonRow::CreateClose(&dialog);
        row.first->OnClick.Connect(&dialog, &YControl::OnCloseButton);
        dialog.freeWindowSize = true;
        dialog.SetSize(240, 120);
        auto* check = dynamic_cast<YCheckBox*>(FindById(dialog, box));
        dialog.ShowModal(owner);
        return check != nullptr ? check->GetCheckState() : -1;
    }

    int32_t RunWindow()
    {
        const std::string path = arguments[0].ToStdUtf8();
        folder = path.substr(0, path.rfind('/') + 1);
        YXmlItem document;
        document.LoadFromFile(arguments[0]);
        YWindow window(nullptr, YString(), "Walk probe", 1);
        window.LoadFromXml(document);
        YButtonRow::CreateOkCancel(&window, true);
        auto* agree = dynamic_cast<YCheckBox*>(FindById(window, "agree"));
        auto* more = dynamic_cast<YButton*>(FindById(window, "more"));
        auto* work = dynamic_cast<YButton*>(FindById(window, "work"));
        auto* name = dynamic_cast<YEdit*>(FindById(window, "name"));
        auto* level = dynamic_cast<YScrollBar*>(FindById(window, "level"));
        if (agree == nullptr || more == nullptr || work == nullptr || name == nullptr || level == nullptr) {
            return 3;
        }
        struct Buttons : YEventTarget
        {
            Buttons(WalkProbeModule& probe, YControl& owner) : probe(probe), owner(owner) {}
            void More(YOnClickParams&)
            {
                extra = probe.RunCheckWindow(&owner, "walk_more.xml", "More", "extra");
            }
            // The worker's window has no owner: it lives on its own thread, as an install thread's
            // question does.
            void Work(YOnClickParams&)
            {
                if (!worker.joinable()) {
                    // The worker's queue exists before this thread waits again: the virtual clock
                    // then waits for the worker too, and a walk's time limits count from there.
                    std::promise<void> queued;
                    worker = std::thread([this, &queued] {
                        YMessage message;
                        probe.core->PeekMessage(message, PM_NOREMOVE);
                        queued.set_value();
                        done = probe.RunCheckWindow(nullptr, "walk_worker.xml", "Working", "done");
                    });
                    queued.get_future().wait();
                }
            }
            WalkProbeModule& probe;
            YControl& owner;
            int32_t extra = YCheckBox::Off;
            std::atomic<int32_t> done{-1};
            std::thread worker;
        } buttons(*this, window);
        more->OnClick.Connect(&buttons, &Buttons::More);
        work->OnClick.Connect(&buttons, &Buttons::Work);
        const int32_t result = window.ShowModal(nullptr);
        if (buttons.worker.joinable()) {
            buttons.worker.join();
        }
        if (result == 1) {
            std::ofstream(arguments[1].ToStdUtf8(), std::ios::binary)
                << "agree=" << StateWord(agree->GetCheckState()) << '\n'
                << "name=" << name->GetText().ToStdUtf8() << '\n'
                << "level=" << level->GetPosition() << '\n'
                << "extra=" << StateWord(buttons.extra) << '\n'
                << "worker=" << (buttons.done < 0 ? "none" : StateWord(buttons.done)) << '\n';
        }
        return result;
    }

    std::string folder; // of the descriptions
    YMessageCore* core = nullptr;
};

void CreateWalkProbeModule()
{
    YSetModuleInstance(new WalkProbeModule);
}

} // namespace

int main(int argc, char** argv)
{
    YRegisterBuiltinResources();
    return YEntryPoint(argc, argv, CreateWalkProbeModule);
}
