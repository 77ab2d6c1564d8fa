// The sample product that the build packs, installed end to end: its setup program runs offscreen
// in a sandbox as the tests' own user, a walk takes it through every page into folders of its
// choice, and the test checks what a user would find afterwards; the pages are compared with their
// goldens.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SampleProductWalk.h"
#include "io/IoTexts.h"
#include "support/DrawingTestSupport.h"
#include "support/ProgramRun.h"
#include "support/SystemSandbox.h"
#include "windowing/YBitmap.h"
#include "windowing/YFontEngine.h"

namespace {

using namespace installtest;
using namespace programtest;
using sampletest::SampleDir;

class SampleProductWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (SampleDir().empty())
            GTEST_SKIP() << "the build does not name the sample product";
        // How the tests were started decides nothing: nobody is known to open the readme for.
        for (const char* name : {"SUDO_UID", "SUDO_GID", "PKEXEC_UID"})
            sandbox.Unset(name);
        sandbox.Unset(IoTexts::MessageScriptVariable);
    }

    std::string Chosen(const std::string& name) const { return sandbox.Path() + "/chosen/" + name; }

    SystemSandbox sandbox{static_cast<int64_t>(geteuid())};
};

TEST_F(SampleProductWalk, EveryPageToTheEndInstallsIntoTheChosenFolders)
{
    const bool root = geteuid() == 0;
    const std::string program = sandbox.Path() + "/download/sample-setup";
    fs::create_directories(fs::path(program).parent_path());
    fs::copy_file(SampleDir() + "/sample-setup", program);
    fs::permissions(program, fs::perms::owner_all);
    ProgramRun run;
    run.program = program;
    run.folder = sandbox.Path();
    run.limit = std::chrono::milliseconds(120000);
    if (!root) {
        // A user's readme opens through the desktop's opener: this one only says what it was given.
        WriteText(sandbox.Path() + "/bin/xdg-open", "#!/bin/sh\necho \"$@\" >>\"" + sandbox.Path() + "/opened\"\n");
        fs::permissions(sandbox.Path() + "/bin/xdg-open", fs::perms(0755));
        const char* path = std::getenv("PATH");
        run.environment.push_back("PATH=" + sandbox.Path() + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin"));
    }
    const std::vector<std::string> script = sampletest::Script(root, Chosen("Program"), Chosen("Banks"));
    const WalkResult walk = RunWalk(sandbox, run, script);
    ASSERT_EQ(walk.run.exitCode, 0) << walk.run.errors;
    ASSERT_EQ(walk.transcript.size(), script.size()) << walk.run.errors;

    const std::string main = Chosen("Program");
    sampletest::ExpectInstalled(root, main, Chosen("Banks"));

    // The readme was offered: opened for a user, shown in a message as root (the walk met it).
    if (!root) {
        EXPECT_EQ(ReadText(sandbox.Path() + "/opened"), main + "/doc/readme.txt\n");
    }

    // Every page as it rested.
    for (const std::string& page : sampletest::ComparedPages())
        ASSERT_EQ(walk.shots.count(page + ".png"), 1u) << page;
    ASSERT_EQ(walk.shots.count("directories.png"), 1u);
    if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText())
        GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
    for (const std::string& page : sampletest::ComparedPages()) {
        YBitmap shot;
        shot.LoadPNGFile(YString::FromUtf8(walk.shots.at(page + ".png").string()));
        drawingtest::ExpectGolden(shot, "installer/sample_" + page + ".png");
    }
}

} // namespace
