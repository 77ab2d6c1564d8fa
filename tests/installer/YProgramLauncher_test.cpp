// The system's launcher: the program runs directly, and a program that cannot run is reported.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/YException.h"
#include "installer/YProgramLauncher.h"
#include "support/IgnoredSignals.h"
#include "support/StartedProgramRecord.h"
#include "support/SystemSandbox.h"

namespace {

namespace fs = std::filesystem;

TEST(YSpawnLauncher, RunsTheProgramWithoutAShell)
{
    SystemSandbox sandbox;
    // A name that a shell would split and expand must reach the system as one path.
    const std::string program = sandbox.Temp() + "/my setup $HOME;x";
    std::ofstream(program) << "#!/bin/sh\nexit 7\n";
    fs::permissions(program, fs::perms::owner_all);
    YSpawnLauncher launcher;
    EXPECT_EQ(launcher.WaitForLast(), -1);
    launcher.Start(SystemSandbox::Y(program));
    EXPECT_EQ(launcher.WaitForLast(), 7);
}

TEST(YSpawnLauncher, TheProgramIsNoPartOfAWalk)
{
    SystemSandbox sandbox;
    sandbox.Set("YUI_SCRIPT", (sandbox.Temp() + "/walk").c_str());
    sandbox.Set("YWINDOW_SYSTEM", "offscreen");
    sandbox.Set("YLAUNCHER_PASSED", "kept");
    const std::string program = sandbox.Temp() + "/setup";
    std::ofstream(program) << "#!/bin/sh\nenv > \"$0.env\"\n";
    fs::permissions(program, fs::perms::owner_all);
    YSpawnLauncher launcher;
    launcher.Start(SystemSandbox::Y(program));
    ASSERT_EQ(launcher.WaitForLast(), 0);
    std::ifstream in(program + ".env");
    std::set<std::string> names;
    for (std::string line; std::getline(in, line);)
        names.insert(line.substr(0, line.find('=')));
    EXPECT_EQ(names.count("YUI_SCRIPT"), 0u);
    EXPECT_EQ(names.count("YWINDOW_SYSTEM"), 0u);
    EXPECT_EQ(names.count("YLAUNCHER_PASSED"), 1u) << "the rest of the environment passes";
}

// The downloaded installer begins with nothing of this process: with a file open, signals it ignores
// itself and one its thread blocks, the program has standard input, output and error alone, the
// default action of those signals, nothing blocked and the umask.
TEST(YSpawnLauncher, TheProgramBeginsWithTheDefaultActionOfEverySignalThisProcessIgnores)
{
    SystemSandbox sandbox;
    const std::string ignoredByCaller = startedtest::OwnStatus("SigIgn");
    const std::string program = sandbox.Temp() + "/setup";
    std::ofstream(program) << startedtest::ProbeProgram(program + ".began");
    fs::permissions(program, fs::perms::owner_all);
    const int held = open(program.c_str(), O_RDONLY);
    sigset_t blocked;
    sigset_t before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    const mode_t own = umask(027);
    {
        const SignalsIgnored ignored;
        YSpawnLauncher launcher;
        launcher.Start(SystemSandbox::Y(program));
        EXPECT_EQ(launcher.WaitForLast(), 0);
    }
    umask(own);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(held);
    const startedtest::Began began = startedtest::ReadBegan(program + ".began");
    EXPECT_EQ(IgnoredOfThem(began.ignored), "") << began.ignored;
    EXPECT_EQ(began.Settings(), startedtest::CleanSettings("0027", ignoredByCaller)) << began.targets;
}

TEST(YSpawnLauncher, ProgramThatCannotRunThrows)
{
    SystemSandbox sandbox;
    const std::string notExecutable = sandbox.Temp() + "/plain";
    std::ofstream(notExecutable) << "data\n";
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    for (const std::string& path : {sandbox.Temp() + "/missing", notExecutable}) {
        YSpawnLauncher launcher;
        try {
            launcher.Start(SystemSandbox::Y(path));
            ADD_FAILURE() << path << " started";
        } catch (const YException& error) {
            EXPECT_EQ(error.GetMessage().ToStdUtf8(), "Could not execute file \"" + path + "\".");
        }
    }
}

} // namespace
