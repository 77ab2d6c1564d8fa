// The sample product's walk through the wizard in the test's own process, with the rights the
// tests' user does not have: the rights come from the root decision, which a subprocess does not
// see, so this is the walk's other case beside the setup program's own run.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WizardTestSupport.h"
#include "installer/SampleProductWalk.h"
#include "installer_ui/YProcessingSetupPage.h"
#include "io/YFile.h"
#include "io/YSfx.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"

namespace {

namespace fs = std::filesystem;
using installtest::Y;
using wizardtest::WizardTest;

class SampleProductInProcess : public WizardTest
{
};

TEST_F(SampleProductInProcess, TheWalkInstallsWithTheRightsTheTestsUserHasNot)
{
    const std::string sample = sampletest::SampleDir();
    if (sample.empty())
        GTEST_SKIP() << "the build does not name the sample product";
    const bool root = geteuid() != 0;
    YFile::ResetRootDecision(root ? 0 : 1000);
    for (const char* name : {"SUDO_UID", "SUDO_GID", "PKEXEC_UID"})
        sandbox.Unset(name);
    if (!root) {
        // A user's readme opens through the desktop's opener: this one only says what it was given.
        const std::string bin = sandbox.Path() + "/bin";
        installtest::WriteText(bin + "/xdg-open",
                               "#!/bin/sh\necho \"$@\" >>\"" + sandbox.Path() + "/opened\"\n");
        fs::permissions(bin + "/xdg-open", fs::perms(0755));
        const char* path = std::getenv("PATH");
        sandbox.Set("PATH", bin + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    }
    const std::string program = sample + "/sample-setup";
    YSfx payload(Y(program));
    YLargeResourceLibrary container;
    container.Open(payload);
    YSetupWindow window(container);
    // The installed setup program is the sample's, not this test program.
    PageOf<YProcessingSetupPage>(window)->GetInstallThread().SetProgramPath(Y(program));

    const std::string main = sandbox.Home() + "/chosen/Program";
    const std::string banks = sandbox.Home() + "/chosen/Banks";
    const std::string folder = sandbox.Path() + "/walk";
    const Walked walked = Walk(window, sampletest::Script(root, main, banks), folder);
    ASSERT_EQ(walked.endCode, -1) << walked.transcript;
    ASSERT_EQ(walked.result, 0) << walked.transcript;

    sampletest::ExpectInstalled(root, main, banks);
    if (!root) {
        EXPECT_EQ(installtest::ReadText(sandbox.Path() + "/opened"), main + "/doc/readme.txt\n");
    }
    // The same pictures as the setup program's own walk.
    if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText())
        GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    for (const std::string& page : sampletest::ComparedPages()) {
        YBitmap shot;
        shot.LoadPNGFile(Y(folder + "/" + page + ".png"));
        drawingtest::ExpectGolden(shot, "installer/sample_" + page + ".png");
    }
}

} // namespace
