// The system's launcher: the program runs directly, and a program that cannot run is reported.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/YException.h"
#include "installer/YProgramLauncher.h"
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
