// Starts a program of the build as a subprocess with the sandbox's environment (and variables of
// its own), feeds its standard input, keeps its output and error streams and waits for it under a
// wall-clock limit: a child still running then is ended by its process id and the test fails. A
// walk is such a run of the setup program offscreen with a script written beside its screenshots.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/SystemSandbox.h"
#include "widgets/YUIScript.h"

extern char** environ;

namespace programtest {

struct ProgramRun
{
    std::string program;
    std::vector<std::string> arguments;
    // Where the child starts; empty: the test's own folder.
    std::string folder;
    std::string input;
    // "NAME=value" for the child alone, over the test's environment.
    std::vector<std::string> environment;
    std::chrono::milliseconds limit{60000};
    // The child's umask; -1: the test's own.
    int umask = -1;
};

struct ProgramResult
{
    int exitCode = -1000; // -1000: no exit of its own (a signal, or not started)
    bool timedOut = false;
    pid_t pid = 0;
    std::string output;             // standard output
    std::string errors;             // standard error
    std::vector<std::string> lines; // standard output by line
};

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The environment of the child: the test's, with the run's variables put over it.
inline std::vector<std::string> ChildEnvironment(const std::vector<std::string>& own)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& mine : own) {
            replaced = replaced || mine.substr(0, mine.find('=')) == name;
        }
        if (!replaced) {
            result.push_back(text);
        }
    }
    result.insert(result.end(), own.begin(), own.end());
    return result;
}

// Waits for the child up to the limit; false when it still runs then.
inline bool WaitWithin(pid_t pid, std::chrono::milliseconds limit, int& status)
{
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (handle >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd entry{handle, POLLIN, 0};
            const int ready = poll(&entry, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
            if (ready > 0 || (ready == 0 && left.count() <= 0) || (ready < 0 && errno != EINTR)) {
                close(handle);
                return ready > 0 && waitpid(pid, &status, 0) == pid;
            }
        }
    }
    ADD_FAILURE() << "pidfd_open: " << std::strerror(errno);
    return false;
}

// A program started and not yet waited for.
struct StartedProgram
{
    ProgramRun run;
    ProgramResult result; // its pid; the rest once finished
    std::chrono::steady_clock::time_point deadline;
    std::string outputPath;
    std::string errorPath;
};

// Starts the program; the files of its streams lie in the sandbox's folder. A program that could
// not start is reported and has no pid.
inline StartedProgram StartProgram(const SystemSandbox& sandbox, const ProgramRun& run)
{
    StartedProgram started;
    started.run = run;
    const std::string inputPath = sandbox.Path() + "/input.txt";
    started.outputPath = sandbox.Path() + "/output.txt";
    started.errorPath = sandbox.Path() + "/errors.txt";
    std::ofstream(inputPath, std::ios::binary | std::ios::trunc) << run.input;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(run.program.c_str()));
    for (const std::string& argument : run.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables = ChildEnvironment(run.environment);
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, started.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, started.errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (!run.folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, run.folder.c_str());
    }
    started.deadline = std::chrono::steady_clock::now() + run.limit;
    // The child inherits it; only the spawn runs under it.
    const mode_t ownMask = run.umask >= 0 ? ::umask(static_cast<mode_t>(run.umask)) : 0;
    const int spawned =
        posix_spawn(&started.result.pid, run.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    if (run.umask >= 0)
        ::umask(ownMask);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        started.result.pid = 0;
        ADD_FAILURE() << "could not start " << run.program << ": " << std::strerror(spawned);
    }
    return started;
}

// Waits for a started program until its limit, counted from its start; one still running then is
// ended by its process id and the test fails.
inline ProgramResult FinishProgram(StartedProgram& started)
{
    ProgramResult& result = started.result;
    if (result.pid == 0) {
        return result;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(started.deadline -
                                                                            std::chrono::steady_clock::now());
    int status = 0;
    if (!WaitWithin(result.pid, std::max(left, std::chrono::milliseconds(0)), status)) {
        result.timedOut = true;
        kill(result.pid, SIGKILL);
        while (waitpid(result.pid, &status, 0) < 0 && errno == EINTR) {
        }
        ADD_FAILURE() << started.run.program << " still ran after " << started.run.limit.count()
                      << " ms and was ended";
    }
    result.exitCode = !result.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    result.output = ReadWhole(started.outputPath);
    result.errors = ReadWhole(started.errorPath);
    result.lines = SplitLines(result.output);
    return result;
}

// Runs the program and waits for it under its limit.
inline ProgramResult RunProgram(const SystemSandbox& sandbox, const ProgramRun& run)
{
    StartedProgram started = StartProgram(sandbox, run);
    return FinishProgram(started);
}

// The setup program beside the test program.
inline std::string SetupProgram()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "setup").string();
}

struct WalkResult
{
    ProgramResult run;
    std::vector<std::string> transcript; // the walk's lines of standard error, without their mark
    std::map<std::string, std::filesystem::path> shots; // by the name the script gave
};

// The walk's folder for a fresh run, with the script's lines written to "script.txt" in it; the
// script's path.
inline std::string WriteWalkScript(const SystemSandbox& sandbox, const std::vector<std::string>& script)
{
    const std::filesystem::path folder = std::filesystem::path(sandbox.Path()) / "walk";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string scriptPath = (folder / "script.txt").string();
    std::ofstream out(scriptPath, std::ios::binary);
    for (const std::string& line : script) {
        out << line << '\n';
    }
    return scriptPath;
}

// The transcript from the run's standard error, and the screenshots below the walk's folder.
inline void CollectWalk(const std::filesystem::path& folder, WalkResult& walk)
{
    const std::string mark = YUIScript::TranscriptMark;
    for (const std::string& line : SplitLines(walk.run.errors)) {
        if (line.rfind(mark, 0) == 0) {
            walk.transcript.push_back(line.substr(mark.size()));
        }
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".png") {
            walk.shots[std::filesystem::relative(entry.path(), folder).string()] = entry.path();
        }
    }
}

// Runs a program offscreen on the script's lines (written to "walk/script.txt" in the sandbox);
// screenshots are found below that folder.
inline WalkResult RunWalk(const SystemSandbox& sandbox, ProgramRun run,
                          const std::vector<std::string>& script)
{
    const std::string scriptPath = WriteWalkScript(sandbox, script);
    const std::filesystem::path folder = std::filesystem::path(scriptPath).parent_path();
    run.environment.push_back("YWINDOW_SYSTEM=offscreen");
    run.environment.push_back(std::string(YUIScript::ScriptVariable) + "=" + scriptPath);
    WalkResult walk;
    walk.run = RunProgram(sandbox, run);
    CollectWalk(folder, walk);
    return walk;
}

} // namespace programtest
