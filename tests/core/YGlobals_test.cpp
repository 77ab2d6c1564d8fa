/*
 * Checks the recorded startup steps against a fixed list, then lets a child process exit and
 * matches its error output to show that the exit steps run in reverse, a step registered late
 * coming first.
 */
#include "core/YGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/YLock.h"

TEST(YGlobals, StartupStepsRanInOrder)
{
    const std::vector<std::string> expected{"framework lock", "event processor",   "piano key 60",
                                            "random state",   "random state 64",   "system font list",
                                            "control loader", "invalidator thread"};
    const auto& record = YGlobals::StartupRecord();
    ASSERT_EQ(record.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(record[i], expected[i]) << "step " << i;
    }
}

namespace {

// Called before the step itself runs, so "[late step]" precedes "(late step ran)".
void ReportExitStep(const char* name)
{
    // The framework lock must still work while the steps after it run.
    YFrameworkLockGuard guard;
    std::fprintf(stderr, "[%s]", name);
}

} // namespace

TEST(YGlobalsDeathTest, ExitStepsRunInReverseOrderAfterMain)
{
    // This style starts the test program anew for the child instead of only forking, which matters
    // when threads are already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            YGlobals::RegisterExitStep("late step", [] { std::fprintf(stderr, "(late step ran)"); });
            YGlobals::SetExitObserver(ReportExitStep);
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "\\[late step\\]\\(late step ran\\)\\[invalidator thread\\]\\[control loader\\]\\[system "
        "font list\\]\\[event "
        "processor\\]\\[framework lock\\]");
}
