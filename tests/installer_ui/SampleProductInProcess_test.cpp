// The sample product's walk through the wizard in the test's own process, with the rights the
// tests' user does not have: the rights come from the root decision, which a subprocess does not
// see, so this is the walk's other case beside the setup program's own run.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "WizardTestSupport.h"
#include "installer/SampleProductWalk.h"
#include "installer_ui/YProcessingSetupPage.h"
#include "io/YFile.h"
#include "io/YSfx.h"
#include "lists/YDialogResponder.h"
#include "support/DrawingTestSupport.h"
#include "widgets/YUIScript.h"
#include "widgets/YUIScriptRunner.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"

namespace {

namespace fs = std::filesystem;
using installtest::Y;
using wizardtest::WizardTest;

class SampleProductInProcess : public WizardTest
{
};

std::string ReadTranscript(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    return text;
}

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
        installtest::WriteText(bin + "/xdg-open", "#!/bin/sh\necho \"$@\" >>\"" + sandbox.Path() + "/opened\"\n");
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
    std::string text;
    for (const std::string& line : sampletest::Script(root, main, banks))
        text += line + "\n";
    std::vector<YUIScript::Step> steps;
    YUIScript::Error error;
    ASSERT_TRUE(YUIScript::Parse(text, steps, error)) << YUIScript::Describe(error);
    std::FILE* transcript = std::tmpfile();
    ASSERT_NE(transcript, nullptr);
    YUIScriptRunner::Options options;
    options.folder = sandbox.Path() + "/walk";
    options.transcript = transcript;
    int endCode = -1;
    options.end = [&](int code) {
        endCode = code;
        Core().PostQuit(std::this_thread::get_id(), code);
    };
    // The boxes of the forms, as the program shows them.
    YDialogResponder dialogs(YMessageService::Current());
    YMessageResponderScope scope(dialogs);
    YUIScriptRunner runner(std::move(steps), display, options);
    runner.Start();
    window.ShowModal(nullptr);
    const int result = runner.Finish(0);
    const std::string walked = ReadTranscript(transcript);
    std::fclose(transcript);
    ASSERT_EQ(endCode, -1) << walked;
    ASSERT_EQ(result, 0) << walked;

    sampletest::ExpectInstalled(root, main, banks);
    if (!root) {
        EXPECT_EQ(installtest::ReadText(sandbox.Path() + "/opened"), main + "/doc/readme.txt\n");
    }
    // The same pictures as the setup program's own walk.
    if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText())
        GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    for (const std::string& page : sampletest::ComparedPages()) {
        YBitmap shot;
        shot.LoadPNGFile(Y(options.folder + "/" + page + ".png"));
        drawingtest::ExpectGolden(shot, "installer/sample_" + page + ".png");
    }
}

} // namespace
