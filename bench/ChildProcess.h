// Programs run by the benchmarks as the peers users would run: a command through the shell,
// and the processor time it and its children took, which a loaded machine disturbs less than
// the time on the clock.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace benchchild {

inline void Run(const std::string& command)
{
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + command);
}

// Processor time of the finished child processes and theirs, in seconds.
inline double ChildSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the command once; gives the processor time it took.
inline double RunMeasured(const std::string& command)
{
    const double before = ChildSeconds();
    Run(command);
    return ChildSeconds() - before;
}

// Runs the command and counts the lines it writes; -1 when it could not start.
inline int64_t CountOutputLines(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    int64_t lines = 0;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        ++lines;
    }
    pclose(pipe);
    return lines;
}

} // namespace benchchild
