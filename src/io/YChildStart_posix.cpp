#include "io/YChildStart.h"

#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "io/IoTexts.h"
#include "io/YFile.h"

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

// The signal mask the program was started with, read before main: the programs it starts get it
// back, whatever the starting thread blocks.
sigset_t StartingMask()
{
    sigset_t mask;
    sigemptyset(&mask);
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return mask;
}

const sigset_t g_startingMask = StartingMask();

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
        posix_spawnattr_setsigmask(&m_attributes, &g_startingMask);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~YChildSpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    YChildSpawnAttributes(const YChildSpawnAttributes&) = delete;
    YChildSpawnAttributes& operator=(const YChildSpawnAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// In a forked child before exec, with every signal blocked; async-signal-safe. Every handler of
// this program goes (a signal now must not run this program's code), and what it ignores itself
// gets the default action back.
void ResetSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current
        {
        };
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_DFL) {
            continue;
        }
        if (current.sa_handler != SIG_IGN || sigismember(&g_inherited.signals, signal) != 1) {
            sigaction(signal, &action, nullptr);
        }
    }
}

// In a forked child: every descriptor above standard error closes at the exec.
void CloseOnExecAboveStandard()
{
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) {
        return;
    }
    struct rlimit limit
    {
    };
    const rlim_t last =
        getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 65536;
    for (rlim_t descriptor = 3; descriptor < last; ++descriptor) {
        fcntl(static_cast<int>(descriptor), F_SETFD, FD_CLOEXEC);
    }
}

// In a forked child: the program searched on PATH (given by the parent: the child reads nothing of
// its own) as posix_spawnp searches, without execvp's fallback of running a file that is no program
// through the shell: a document with an execute bit must never have its text run. Returns the
// error number of the start.
int ExecOnPath(const char* program, const char* path, char* const arguments[], char* const environment[])
{
    if (std::strchr(program, '/') != nullptr) {
        execve(program, arguments, environment);
        return errno;
    }
    const size_t length = std::strlen(program);
    bool refused = false;
    for (const char* start = path;; ++start) {
        const char* end = std::strchr(start, ':');
        if (end == nullptr) {
            end = start + std::strlen(start);
        }
        char candidate[PATH_MAX];
        const size_t folder = static_cast<size_t>(end - start);
        if (folder + length + 2 <= sizeof candidate) {
            // An empty entry is the current folder.
            std::memcpy(candidate, start, folder);
            size_t at = folder;
            if (folder != 0) {
                candidate[at++] = '/';
            }
            std::memcpy(candidate + at, program, length + 1);
            execve(candidate, arguments, environment);
            if (errno == EACCES) {
                refused = true;
            } else if (errno != ENOENT && errno != ENOTDIR && errno != ESTALE && errno != ENODEV &&
                       errno != ETIMEDOUT) {
                return errno;
            }
        }
        if (*end == 0) {
            return refused ? EACCES : ENOENT;
        }
        start = end;
    }
}

// The forked child's way to the program; it returns only with the error number of a failed step.
int StartInChild(const char* program, const char* path, char* const arguments[], char* const environment[],
                 const char* folder, const YChildUser* user)
{
    ResetSignals();
    if (user != nullptr && (setgroups(user->groups.size(), user->groups.data()) != 0 ||
                            setgid(user->gid) != 0 || setuid(user->uid) != 0)) {
        return errno;
    }
    if (folder != nullptr && *folder != 0 && chdir(folder) != 0) {
        return errno;
    }
    if (g_ownUmask) {
        umask(g_startingUmask);
    }
    CloseOnExecAboveStandard();
    // A signal that came since the fork now takes its default action, as for the program.
    pthread_sigmask(SIG_SETMASK, &g_startingMask, nullptr);
    if (path != nullptr) {
        return ExecOnPath(program, path, arguments, environment);
    }
    execve(program, arguments, environment);
    return errno;
}

int WaitForChild(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

// What a forked child sends back: the started program's id, or the error number of its start.
struct StartReport
{
    pid_t started = 0;
    int error = 0;
};

void Send(int pipe, StartReport report)
{
    [[maybe_unused]] const ssize_t written = write(pipe, &report, sizeof report);
}

// A fork for what posix_spawn cannot do (another user, another umask, a program left to run). Every
// signal stays blocked from before the fork until the child has put this program's handlers away.
// The reports come through a pipe that closes on a successful start. A program left to run is
// started by a go-between that ends at once, so that it is no child of this process.
int ForkChild(pid_t& pid, const char* program, bool search, char* const arguments[],
              char* const environment[], const char* folder, const YChildUser* user, bool leftToRun)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return errno;
    }
    // Made before the fork: the child allocates nothing.
    const YString seam = YString::FromUtf8(program);
    const char* pathValue = std::getenv("PATH");
    const char* path = !search ? nullptr : pathValue != nullptr ? pathValue : "/bin:/usr/bin";
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pid = fork();
    if (pid == 0) {
        int error = YFile::InjectedFault(YFile::FaultPoint::Start, seam);
        if (error == 0 && leftToRun) {
            const pid_t started = fork();
            if (started != 0) {
                Send(report[1], {0, started < 0 ? errno : 0});
                _exit(0);
            }
            Send(report[1], {getpid(), 0});
        }
        if (error == 0) {
            error = StartInChild(program, path, arguments, environment, folder, user);
        }
        Send(report[1], {0, error});
        _exit(127);
    }
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return forkError;
    }
    if (leftToRun) {
        WaitForChild(pid);
        pid = 0;
    }
    StartReport got;
    int error = 0;
    for (;;) {
        const ssize_t count = read(report[0], &got, sizeof got);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count != static_cast<ssize_t>(sizeof got)) {
            error = count == 0 ? error : ECHILD;
            break;
        }
        error = got.error != 0 ? got.error : error;
        pid = got.started != 0 ? got.started : pid;
    }
    close(report[0]);
    if (error == 0 && pid == 0) {
        error = ECHILD;
    }
    if (error != 0 && !leftToRun) {
        WaitForChild(pid);
    }
    return error;
}

} // namespace

void YSetOwnUmask(mode_t mask)
{
    g_ownUmask = true;
    umask(mask);
}

int YSpawnChild(pid_t& pid, const char* program, bool search, char* const arguments[],
                char* const environment[], const char* folder, const YChildUser* user, YChildEnd end)
{
    const bool leftToRun = end == YChildEnd::LeftToRun;
    if (user != nullptr || g_ownUmask || leftToRun) {
        return ForkChild(pid, program, search, arguments, environment, folder, user, leftToRun);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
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
