// A small program on the setup program's start path that the walk tests drive from outside: it
// opens the window of an XML description (its first argument) with OK and Cancel, where the button
// "more" opens a modal window, and on OK writes the state of the check box "agree" and the text of the
// edit "name" to the file named by its second argument. Offscreen with a walk script, the script drives it.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/STMLTestSupport.h"
#include "controls/YWindow.h"
#include "io/YBuiltinResources.h"
#include "io/YEntryPoint.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YCheckBox.h"
#include "widgets/YEdit.h"
#include "widgets/YUIScript.h"
#include "widgets/YUIScriptRunner.h"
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
        std::vector<YUIScript::Step> steps;
        YUIScriptRunner::Options options;
        if (YUIScriptRunner::ReadFromEnvironment(steps, options) == YUIScriptRunner::Request::Refused) {
            return YUIScript::MalformedCode;
        }
        auto system = std::make_unique<YWindowSystemOffscreen>();
        YOffscreenDisplay& display = system->GetDisplay();
        CreateWindows(std::make_unique<stmltest::STMLStyle>(), std::move(system));
        YUIScriptRunner runner(std::move(steps), display, options);
        runner.Start();
        const int32_t result = RunWindow();
        const int32_t ended = runner.Finish(result);
        DeleteWindows();
        return ended;
    }

private:
    int32_t RunWindow()
    {
        YXmlItem document;
        document.LoadFromFile(arguments[0]);
        YWindow window(nullptr, YString(), "Walk probe", 1);
        window.LoadFromXml(document);
        YButtonRow::CreateOkCancel(&window, true);
        auto* agree = dynamic_cast<YCheckBox*>(FindById(window, "agree"));
        auto* more = dynamic_cast<YButton*>(FindById(window, "more"));
        auto* name = dynamic_cast<YEdit*>(FindById(window, "name"));
        if (agree == nullptr || more == nullptr || name == nullptr) {
            return 3;
        }
        struct Opener : YEventTarget
        {
            explicit Opener(YControl& owner) : owner(owner) {}
            void Clicked(YOnClickParams&)
            {
                YWindow dialog(&owner, YString(), "More", 1);
                YButtonRow::CreateClose(&dialog);
                dialog.SetSize(240, 120);
                dialog.ShowModal(&owner);
            }
            YControl& owner;
        } opener(window);
        more->OnClick.Connect(&opener, &Opener::Clicked);
        const int32_t result = window.ShowModal(nullptr);
        if (result == 1) {
            std::ofstream(arguments[1].ToStdUtf8(), std::ios::binary)
                << (agree->GetCheckState() == 1 ? "checked" : "unchecked") << '\n'
                << "name=" << name->GetText().ToStdUtf8() << '\n';
        }
        return result;
    }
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
