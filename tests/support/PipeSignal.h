// Started programs and SIGPIPE: this process ignores it once a display is open, and a program it
// starts must still begin with the default action.
#pragma once

#include <signal.h>

#include <string>

// This process ignores SIGPIPE while the object lives.
class PipeSignalIgnored
{
public:
    PipeSignalIgnored()
    {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &m_before);
    }
    ~PipeSignalIgnored() { sigaction(SIGPIPE, &m_before, nullptr); }
    PipeSignalIgnored(const PipeSignalIgnored&) = delete;
    PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

private:
    struct sigaction m_before{};
};

// A shell command that prints the shell's ignored signals as the system lists them (hexadecimal).
inline std::string PrintIgnoredSignals()
{
    return "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status";
}

// Whether that list holds SIGPIPE.
inline bool ListsPipeSignal(const std::string& ignored)
{
    return ignored.empty() || ((std::stoull(ignored, nullptr, 16) >> (SIGPIPE - 1)) & 1) != 0;
}
