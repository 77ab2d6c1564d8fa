// The subprocess helper's wall-clock limit: a child kept busy past it is ended by its process id,
// the test is told, and nothing of the child is left.
#include <sys/wait.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/ProgramRun.h"
#include "support/SystemSandbox.h"

namespace {

using namespace programtest;

TEST(ProgramRunLimit, BusyProgramIsEndedAtTheLimitAndTheTestFails)
{
    SystemSandbox sandbox;
    ProgramRun run;
    // The checksum of an endless file keeps the program reading.
    run.program = SetupProgram();
    run.arguments = {"md5", "/dev/zero"};
    run.environment = {"YMESSAGE_SCRIPT=" + sandbox.Path() + "/answers.txt"};
    run.limit = std::chrono::milliseconds(300);
    ProgramResult result;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        result = RunProgram(sandbox, run);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
    EXPECT_NE(
        std::string(failures.GetTestPartResult(0).message()).find("still ran after 300 ms and was ended"),
        std::string::npos)
        << failures.GetTestPartResult(0).message();
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.exitCode, -1000);
    // Reaped: it is no child of ours any more.
    int status = 0;
    EXPECT_EQ(waitpid(result.pid, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProgramRunLimit, ProgramWithinTheLimitGivesItsResult)
{
    SystemSandbox sandbox;
    ProgramRun run;
    run.program = SetupProgram();
    run.arguments = {"md5", sandbox.Path() + "/missing.bin"};
    run.environment = {"YMESSAGE_SCRIPT=" + sandbox.Path() + "/answers.txt"};
    const ProgramResult result = RunProgram(sandbox, run);
    EXPECT_FALSE(result.timedOut);
    // The checksum tool's failure to read the file.
    EXPECT_EQ(result.exitCode, 1);
    ASSERT_FALSE(result.lines.empty());
}

} // namespace
