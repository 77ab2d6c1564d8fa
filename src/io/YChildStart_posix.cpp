#include "io/YChildStart.h"

#include <signal.h>

#include <cstring>

#include "io/IoTexts.h"

extern char** environ;

namespace {

bool Ignored(int signal)
{
    struct sigaction action
    {
    };
    return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// The signals that the program found ignored when it started (nohup, a shell's trap ""): the
// caller's choice, which the programs it starts keep. Taken before main, so before this program
// ignores any itself.
struct InheritedIgnored
{
    InheritedIgnored()
    {
        sigemptyset(&signals);
        for (int signal = 1; signal < NSIG; ++signal) {
            if (Ignored(signal)) {
                sigaddset(&signals, signal);
            }
        }
    }
    sigset_t signals;
};

const InheritedIgnored g_inherited;

// Ignored by this program itself: the started program gets the default action back.
bool IgnoredHere(int signal)
{
    return Ignored(signal) && sigismember(&g_inherited.signals, signal) != 1;
}

// Whether the entry ("NAME=value") sets the variable.
bool Sets(const char* entry, const char* variable)
{
    const size_t length = std::strlen(variable);
    return std::strncmp(entry, variable, length) == 0 && entry[length] == '=';
}

} // namespace

YChildSpawnAttributes::YChildSpawnAttributes()
{
    posix_spawnattr_init(&m_attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (IgnoredHere(signal)) {
            sigaddset(&defaults, signal);
        }
    }
    posix_spawnattr_setsigdefault(&m_attributes, &defaults);
    posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF);
}

YChildSpawnAttributes::~YChildSpawnAttributes()
{
    posix_spawnattr_destroy(&m_attributes);
}

void YResetChildSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (IgnoredHere(signal)) {
            sigaction(signal, &action, nullptr);
        }
    }
}

std::vector<char*> YChildEnvironment(std::initializer_list<const char*> alsoLeftOut)
{
    std::vector<char*> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The message service's script answers this program's questions, not the started one's.
        bool kept = !Sets(*entry, IoTexts::WalkScriptVariable) &&
                    !Sets(*entry, IoTexts::WindowSystemVariable) &&
                    !Sets(*entry, IoTexts::MessageScriptVariable);
        for (const char* variable : alsoLeftOut) {
            kept = kept && !Sets(*entry, variable);
        }
        if (kept) {
            entries.push_back(*entry);
        }
    }
    entries.push_back(nullptr);
    return entries;
}
