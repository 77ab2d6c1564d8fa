#include "io/YChildStart.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

// The umask the program was started with, read before main: the programs it starts get it back.
mode_t StartingUmask()
{
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

const mode_t g_startingUmask = StartingUmask();
std::atomic<bool> g_ownUmask{false};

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

namespace {

// Spawn attributes that give the child the default action of every signal this process ignores.
class YChildSpawnAttributes
{
public:
    YChildSpawnAttributes()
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
    ~YChildSpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    YChildSpawnAttributes(const YChildSpawnAttributes&) = delete;
    YChildSpawnAttributes& operator=(const YChildSpawnAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// In a forked child before exec; async-signal-safe.
void ResetSignals()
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

// A fork for what posix_spawn cannot do (another user, another umask). The child's error number
// comes back through a pipe that closes on a successful start.
int ForkChild(pid_t& pid, const char* program, bool search, char* const arguments[],
              char* const environment[], const char* folder, const YChildUser* user)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return errno;
    }
    pid = fork();
    if (pid < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (pid == 0) {
        int error = 0;
        if (user != nullptr && (setgroups(user->groups.size(), user->groups.data()) != 0 ||
                                setgid(user->gid) != 0 || setuid(user->uid) != 0)) {
            error = errno;
        } else if (folder != nullptr && *folder != 0 && chdir(folder) != 0) {
            error = errno;
        } else {
            umask(g_startingUmask);
            ResetSignals();
            if (search) {
                execvpe(program, arguments, environment);
            } else {
                execve(program, arguments, environment);
            }
            error = errno;
        }
        if (write(report[1], &error, sizeof error) < 0) {
            error = 0;
        }
        _exit(127);
    }
    close(report[1]);
    int error = 0;
    ssize_t got = 0;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got != 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return error != 0 ? error : ECHILD;
    }
    return 0;
}

} // namespace

void YSetOwnUmask(mode_t mask)
{
    g_ownUmask = true;
    umask(mask);
}

int YSpawnChild(pid_t& pid, const char* program, bool search, char* const arguments[],
                char* const environment[], const char* folder, const YChildUser* user)
{
    if (user != nullptr || g_ownUmask) {
        return ForkChild(pid, program, search, arguments, environment, folder, user);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (folder != nullptr && *folder != 0) {
        posix_spawn_file_actions_addchdir_np(&actions, folder);
    }
    const YChildSpawnAttributes attributes;
    const int error = search ? posix_spawnp(&pid, program, &actions, attributes.Get(), arguments, environment)
                             : posix_spawn(&pid, program, &actions, attributes.Get(), arguments, environment);
    posix_spawn_file_actions_destroy(&actions);
    return error;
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
