// The sample product that the build packs, installed end to end: its setup program runs offscreen
// in a sandbox as the tests' own user, a walk takes it through every page into folders of its
// choice, and the test checks what a user would find afterwards; the pages are compared with their
// goldens.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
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

// Xlib after our headers: its macros would reach them.
#include "support/X11Walk.h"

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

    // The sample installer copied into the sandbox, started there with its whole time.
    ProgramRun SampleRun() const
    {
        const std::string program = sandbox.Path() + "/download/sample-setup";
        fs::create_directories(fs::path(program).parent_path());
        fs::copy_file(SampleDir() + "/sample-setup", program, fs::copy_options::overwrite_existing);
        fs::permissions(program, fs::perms::owner_all);
        ProgramRun run;
        run.program = program;
        run.folder = sandbox.Path();
        run.limit = std::chrono::milliseconds(120000);
        if (geteuid() != 0) {
            // A user's readme opens through the desktop's opener: this one says what it was given.
            WriteText(sandbox.Path() + "/bin/xdg-open",
                      "#!/bin/sh\necho \"$@\" >>\"" + sandbox.Path() + "/opened\"\n");
            fs::permissions(sandbox.Path() + "/bin/xdg-open", fs::perms(0755));
            const char* path = std::getenv("PATH");
            run.environment.push_back("PATH=" + sandbox.Path() + "/bin:" +
                                      (path != nullptr ? path : "/usr/bin:/bin"));
        }
        return run;
    }

    SystemSandbox sandbox{static_cast<int64_t>(geteuid())};
};

TEST_F(SampleProductWalk, EveryPageToTheEndInstallsIntoTheChosenFolders)
{
    const bool root = geteuid() == 0;
    ProgramRun run = SampleRun();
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

// The same way on Xvfb, played from outside by window name, points and keys; each page is captured
// once it rests, with the pointer parked and the focus on a button, and must come to the offscreen
// rendering after the same steps.
TEST_F(SampleProductWalk, XvfbWalkShowsThePagesAsTheOffscreenWalkAndInstallsTheSame)
{
    Y_REQUIRE_X11();
    const bool root = geteuid() == 0;
    const std::string window = "Olven Sampler installer";
    auto at = [&](int x, int y) { return "click-at \"" + window + "\" " + std::to_string(x) + " " + std::to_string(y); };
    auto shot = [&](const std::string& name) { return "shot \"" + window + "\" \"" + name + ".png\""; };
    const std::string next = at(445, 507);
    std::vector<std::string> script = {
        "wait \"" + window + "\"", "park", shot("1-introduction"),
        next, "park", shot("2-licence"),
        at(140, 475), "key tab", "park", shot("3-agreed"),
        next, "park", shot("4-configuration"),
        at(140, 396), "key tab", "park", shot("5-x64"),
        next, "park", shot("6-components"),
        next, "park", shot("7-directories"),
        // Home: where an edit scrolled to while its text was replaced is no end state.
        at(633, 139), "key ctrl+a", "type \"" + Chosen("Program") + "\"", "key home",
        at(633, 191), "key ctrl+a", "type \"" + Chosen("Banks") + "\"", "key home",
        "key tab", "park", shot("8-chosen"),
        next, "park", shot("9-success"),
        at(445, 507)};
    if (root) {
        // Nobody to open the readme for: the opener says so.
        script.insert(script.end(), {"wait \"Information\"", "key enter"});
    }
    // Offscreen the shot is taken at once: the walk waits for the installation's end first.
    std::vector<std::string> offscreenScript = script;
    const auto success = std::find(offscreenScript.begin(), offscreenScript.end(), shot("9-success"));
    offscreenScript.insert(success, "wait \"YSetupWindow/onsuccess\" 3600000");

    const ProgramRun run = SampleRun();
    const WalkResult offscreen = RunWalk(sandbox, run, offscreenScript);
    ASSERT_EQ(offscreen.run.exitCode, 0) << offscreen.run.errors;
    sampletest::ExpectInstalled(root, Chosen("Program"), Chosen("Banks"));
    std::map<std::string, YBitmap> rendered;
    for (const auto& [name, path] : offscreen.shots)
        rendered[name].LoadPNGFile(YString::FromUtf8(path.string()));
    ASSERT_EQ(rendered.size(), 9u);

    // A fresh system for the second installation.
    for (const std::string& folder : {sandbox.Root(), sandbox.Home(), sandbox.Temp(), sandbox.Path() + "/chosen"}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    X11WalkPlayer player;
    player.expectedShots = rendered;
    const WalkResult x11 = player.Run(sandbox, run, script);
    EXPECT_EQ(x11.run.exitCode, 0) << x11.run.errors;
    sampletest::ExpectInstalled(root, Chosen("Program"), Chosen("Banks"));
    for (const auto& [name, picture] : rendered) {
        ASSERT_EQ(x11.shots.count(name), 1u) << name;
        YBitmap captured;
        captured.LoadPNGFile(YString::FromUtf8(x11.shots.at(name).string()));
        EXPECT_TRUE(SamePixels(captured, picture)) << name << ": the capture differs from the offscreen rendering";
    }
}

} // namespace
