// Started programs and the signals this process ignores: SIGXFSZ from the entry point on, SIGPIPE
// once a display is open. A program it starts must still begin with their default actions.
#pragma once

#include <signal.h>

#include <string>

// This process ignores SIGPIPE and SIGXFSZ while the object lives.
class SignalsIgnored
{
public:
    SignalsIgnored()
    {
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &m_pipe);
        sigaction(SIGXFSZ, &ignore, &m_fileSize);
    }
    ~SignalsIgnored()
    {
        sigaction(SIGPIPE, &m_pipe, nullptr);
        sigaction(SIGXFSZ, &m_fileSize, nullptr);
    }
    SignalsIgnored(const SignalsIgnored&) = delete;
    SignalsIgnored& operator=(const SignalsIgnored&) = delete;

private:
    struct sigaction m_pipe
    {
    };
    struct sigaction m_fileSize
    {
    };
};

// A shell command that prints the shell's ignored signals as the system lists them (hexadecimal).
inline std::string PrintIgnoredSignals()
{
    return "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status";
}

// Which of the two that list holds, by name; empty when neither.
inline std::string IgnoredOfThem(const std::string& ignored)
{
    if (ignored.empty()) {
        return "(nothing was listed)";
    }
    const unsigned long long mask = std::stoull(ignored, nullptr, 16);
    std::string names;
    for (const auto& [signal, name] : {std::pair{SIGPIPE, "SIGPIPE"}, std::pair{SIGXFSZ, "SIGXFSZ"}}) {
        if (((mask >> (signal - 1)) & 1) != 0) {
            names += names.empty() ? name : std::string(" ") + name;
        }
    }
    return names;
}
