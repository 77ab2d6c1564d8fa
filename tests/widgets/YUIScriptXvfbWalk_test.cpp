// The probe program walked on the tests' Xvfb server by keys, typing and a click played through
// xdotool ends as its offscreen walk of the same steps does, and its window at the end state (the
// pointer parked, the focus on a button) is the offscreen rendering of it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/SystemSandbox.h"
#include "support/X11Walk.h"
#include "widgets/YUIScript.h"
#include "windowing/YBitmap.h"

namespace {

using namespace programtest;

class XvfbWalk : public ::testing::Test
{
protected:
    void SetUp() override { Y_REQUIRE_X11(); }

    ProgramRun Probe() const
    {
        ProgramRun run;
        run.program = Y_WALK_PROBE;
        run.arguments = {std::string(Y_FIXTURES_DIR) + "/widgets/walk_window.xml", Result()};
        return run;
    }
    std::string Result() const { return sandbox.Path() + "/result.txt"; }
    std::string TakeResult() const
    {
        const std::string written = std::filesystem::exists(Result()) ? ReadWhole(Result()) : "-";
        std::filesystem::remove(Result());
        return written;
    }

    SystemSandbox sandbox;
};

TEST_F(XvfbWalk, KeysTypingAndAClickEndAsTheOffscreenWalkDoes)
{
    // The edit has the focus first; the clicks land on the check box and on OK. At the shot the
    // focus lies on the button after the box, so no caret blinks.
    const std::vector<std::string> script = {
        "wait \"Walk probe\"",
        "key ctrl+a",
        "type \"Ada L.\"",
        "click-at \"Walk probe\" 20 28",
        "key tab",
        "park",
        "shot \"Walk probe\" \"end.png\"",
        "click-at \"Walk probe\" 30 78",
    };
    const WalkResult offscreen = RunWalk(sandbox, Probe(), script);
    ASSERT_EQ(offscreen.run.exitCode, 1) << offscreen.run.errors;
    const std::string written = TakeResult();
    ASSERT_EQ(written, "agree=checked\nname=Ada L.\nlevel=50\nextra=unchecked\nworker=none\n");
    ASSERT_EQ(offscreen.shots.count("end.png"), 1u);
    YBitmap rendered;
    rendered.LoadPNGFile(YString::FromUtf8(offscreen.shots.at("end.png").string()));

    X11WalkPlayer player;
    player.expectedShots.emplace("end.png", rendered);
    const WalkResult x11 = player.Run(sandbox, Probe(), script);
    EXPECT_EQ(x11.run.exitCode, offscreen.run.exitCode) << x11.run.errors;
    EXPECT_EQ(TakeResult(), written);
    ASSERT_EQ(x11.shots.count("end.png"), 1u);
    YBitmap captured;
    captured.LoadPNGFile(YString::FromUtf8(x11.shots.at("end.png").string()));
    EXPECT_TRUE(SamePixels(captured, rendered))
        << "the capture at the end differs from the offscreen rendering";
}

TEST_F(XvfbWalk, StepsThatLookInsideTheProgramAreRefused)
{
    struct Case
    {
        const char* step;
    } cases[] = {
        {"click \"walk/okbutton\""}, {"expect \"walk/agree\" checked"}, {"advance 100"}, {"answer yes"}};
    for (const Case& c : cases) {
        X11WalkPlayer player;
        std::vector<std::string> failures;
        WalkResult walk;
        {
            ::testing::TestPartResultArray reported;
            ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
            walk = player.Run(sandbox, Probe(), {"wait \"Walk probe\"", c.step, "key return"});
            for (int i = 0; i < reported.size(); ++i) {
                failures.push_back(reported.GetTestPartResult(i).message());
            }
        }
        // Refused before it was played; the program, left waiting, was ended at once.
        ASSERT_EQ(failures.size(), 1u) << c.step;
        EXPECT_NE(failures[0].find(std::string("line 2: ") + c.step + ": looks inside the program"),
                  std::string::npos)
            << failures[0];
        EXPECT_FALSE(walk.run.timedOut) << c.step;
        EXPECT_EQ(walk.run.exitCode, -1000) << c.step;
        EXPECT_EQ(TakeResult(), "-") << c.step;
    }
}

} // namespace
