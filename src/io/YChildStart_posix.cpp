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
        if (Ignored(signal)) {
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
        if (Ignored(signal)) {
            sigaction(signal, &action, nullptr);
        }
    }
}

std::vector<char*> YChildEnvironment(std::initializer_list<const char*> alsoLeftOut)
{
    std::vector<char*> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool kept =
            !Sets(*entry, IoTexts::WalkScriptVariable) && !Sets(*entry, IoTexts::WindowSystemVariable);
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
