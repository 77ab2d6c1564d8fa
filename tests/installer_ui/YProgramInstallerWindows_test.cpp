// The program's installer windows: the wizard runs modally over the container, and a wizard left
// before the installation gives no installed program.
#include <gtest/gtest.h>

#include "WizardTestSupport.h"
#include "installer_ui/YProgramInstallerWindows.h"

namespace {

using wizardtest::S;
using wizardtest::WizardTest;

// The whole conversation is queued before RunSetupWizard is called, because that call returns only
// when the wizard has closed: Exit on the introduction, Yes in the question box, then Exit again
// on the abort page.
TEST_F(WizardTest, AWizardLeftThroughExitInstallsNothing)
{
    YLargeResourceLibrary& container =
        Pack("name=\"Demo\"",
             "<onstart><info type=\"introduction\"/></onstart><onabort><info type=\"abort\"/></onabort>");
    std::vector<std::string> seen;
    // Looks the wizard up at each click, since RunSetupWizard builds the window itself and the
    // test holds no reference to it.
    auto exitButton = [this] { return Wizard()->GetExitButton(); };
    Steps({{"the introduction", [this] { return Wizard() != nullptr && CurrentId(*Wizard()) == "onstart"; },
            [&] { Click(exitButton()); }},
           {"the exit question", Shown<YMessageDialogWindow>(),
            [&] { Click(Find<YMessageDialogWindow>()->GetButton(0)); }},
           {"the abort page", [this] { return Wizard() != nullptr && CurrentId(*Wizard()) == "onabort"; },
            [&] {
                // The caption is read while the wizard is still open; it is compared after the
                // modal run, when the window is gone.
                seen.push_back(S(Wizard()->GetCaption()));
                Click(exitButton());
            }}});
    YProgramInstallerWindows windows;
    const YWizardRun run = windows.RunSetupWizard(container);
    EXPECT_EQ(S(run.installedSetup), "");
    EXPECT_EQ(run.outcome, YRunOutcome::Left) << "the user's own Exit: no failure, nothing done";
    EXPECT_EQ(seen, std::vector<std::string>{"Demo installer"});
    EXPECT_EQ(Wizard(), nullptr);
}

} // namespace
