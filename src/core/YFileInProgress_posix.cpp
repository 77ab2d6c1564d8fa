// The signals that ask the process to end: noted by the handler, acted on by a thread of their own.
#include "core/YFileInProgress.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Generous for taking back a large installation's files.
constexpr std::chrono::seconds EndBound{60};

int g_pipe[2] = {-1, -1};

void OnSignal(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // Only a write is safe here; a second signal while the first is handled changes nothing.
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &number, 1);
    errno = saved;
}

void Watch()
{
    unsigned char number = 0;
    for (;;) {
        const ssize_t got = read(g_pipe[0], &number, 1);
        if (got == 1)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        return;
    }
    YFileInProgress::EndProcessBySignal(number, EndBound);
}

} // namespace

void YFileInProgress::EndOnSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (pipe2(g_pipe, O_CLOEXEC) != 0)
            return;
        bool any = false;
        for (const int signal : EndingSignals) {
            struct sigaction old{};
            // A signal the caller ignored (nohup, trap "" INT) stays ignored.
            if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
                continue;
            struct sigaction action{};
            action.sa_handler = &OnSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            any = sigaction(signal, &action, nullptr) == 0 || any;
        }
        if (any)
            std::thread(&Watch).detach();
    });
}

bool YFileInProgress::IsStillNamed(const std::string& path, int descriptor) noexcept
{
    return IsStillNamed(path, IdentityOf(descriptor));
}

namespace {

YFileInProgress::Identity IdentityIn(const struct stat& status)
{
    return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

} // namespace

YFileInProgress::Identity YFileInProgress::IdentityOf(int descriptor) noexcept
{
    struct stat held
    {
    };
    if (fstat(descriptor, &held) != 0)
        return {};
    return IdentityIn(held);
}

bool YFileInProgress::IsStillNamed(const std::string& path, Identity identity) noexcept
{
    struct stat named
    {
    };
    return identity.number != 0 && lstat(path.c_str(), &named) == 0 && IdentityIn(named) == identity;
}

int YFileInProgress::HoldOpen(int descriptor) noexcept
{
    return fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
}

int YFileInProgress::HoldFolder(const std::string& path) noexcept
{
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void YFileInProgress::LetGo(int held) noexcept
{
    if (held >= 0)
        close(held);
}

void YFileInProgress::RemoveWhileStillNamed(const std::string& path, int held) noexcept
{
    if (held >= 0 && IsStillNamed(path, held))
        unlink(path.c_str());
}

void YFileInProgress::RemoveFolderWhileStillNamed(const std::string& path, int held) noexcept
{
    // Only an empty folder goes.
    if (held >= 0 && IsStillNamed(path, held))
        rmdir(path.c_str());
}
