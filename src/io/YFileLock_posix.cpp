// The lock file through flock: the lock belongs to the open file, so two objects exclude each
// other whether they live in one process or in two.
#include "io/YFileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/YException.h"
#include "core/YFileInProgress.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YFile.h"

namespace {

// The lock file at the path, opened (never through a link, mode 0600) and locked; locked anew for
// as long as a holder that removes its lock file as it lets go removed this one meanwhile. Without
// waiting, -1 when another holder has it. A file that cannot be opened, used or locked throws
// "File "{0}" could not be created. ..." (code 257).
int OpenLocked(const std::string& path, bool wait, bool removedOnRelease,
               const std::function<bool(const struct stat&)>& usable)
{
    const auto refuse = [&path]() {
        YFormatter formatter(YTranslate(YString(IoTexts::FileCouldNotBeCreated), YString::Empty));
        formatter << YString::FromUtf8(path);
        throw YException(YString::Empty, formatter.ToString(), 257);
    };
    for (;;) {
        const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            const int error = errno;
            struct stat there
            {
            };
            // No lock file to open, and none may be made: the folder is what refuses it.
            if ((error == EACCES || error == EPERM || error == EROFS) && lstat(path.c_str(), &there) != 0) {
                const YString name = YString::FromUtf8(path);
                char reason[256];
                YFormatter formatter(YTranslate(YString(IoTexts::FolderNotWritable), YString::Empty));
                formatter << YFile::GetDirectoryPart(name)
                          << YString::FromUtf8(strerror_r(error, reason, sizeof reason));
                throw YException(YString::Empty, formatter.ToString(), 257);
            }
            YFile::ThrowWriteFailure(IoTexts::FileCouldNotBeCreated, YString::FromUtf8(path), 257, error);
        }
        struct stat held
        {
        };
        if (usable && (fstat(descriptor, &held) != 0 || !usable(held))) {
            close(descriptor);
            refuse();
        }
        int result = 0;
        while ((result = flock(descriptor, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            const bool busy = !wait && errno == EWOULDBLOCK;
            close(descriptor);
            if (busy)
                return -1;
            refuse();
        }
        // A holder that removed it let go meanwhile: the name leads to another file or none.
        if (!removedOnRelease || YFileInProgress::IsStillNamed(path, descriptor))
            return descriptor;
        close(descriptor);
    }
}

} // namespace

YFileLock::YFileLock(const YString& path) : YFileLock(path, Removal::Keep) {}

YFileLock::YFileLock(const YString& path, Removal removal) : m_descriptor(-1)
{
    // A link at the lock's place could make the store create a file anywhere, and a lock file
    // that others may open would let them hold the lock for ever.
    const std::string name = path.ToStdUtf8();
    m_descriptor = OpenLocked(name, true, removal == Removal::OnRelease, {});
    if (removal == Removal::OnRelease) {
        m_removedPath = name;
        // An end of the process (a signal) removes it as a release would.
        m_identity = YFileInProgress::RemoveAtEnd(name, m_descriptor);
    }
}

YFileLock::~YFileLock()
{
    // Removed while still held, so that the next holder finds it gone or locks a new one; a file
    // of that name that is not this one is another holder's.
    if (!m_removedPath.empty())
        YFileInProgress::RemoveHeldFile(m_removedPath, m_identity);
    // Closing the only descriptor of the open file releases its lock.
    close(m_descriptor);
}

YFolderLock::~YFolderLock()
{
    Release();
}

void YFolderLock::Release()
{
    if (m_descriptor < 0)
        return;
    // Removed while still held: the next holder finds it gone or locks a new one. A file of that
    // name that is not this one (the end removed it, or it was removed or moved by hand) is another
    // holder's.
    YFileInProgress::RemoveHeldFile(m_path, m_identity);
    close(m_descriptor);
    m_descriptor = -1;
}

bool YFolderLock::TryLock(const YString& folder, const YString& name)
{
    if (m_descriptor >= 0)
        return true;
    const std::string path = YFile::Combine(folder, name).ToStdUtf8();
    // The lock file is the end's from its first instant: an end that begins while it is made waits
    // until it is registered, and one under way already lets none be made.
    const YFileInProgress taking;
    // Opened for writing and never through a link: a reader of the folder cannot take it. A lock
    // file that another user could open would let that user hold the lock.
    const int descriptor = OpenLocked(path, false, true, [](const struct stat& held) {
        return S_ISREG(held.st_mode) && held.st_uid == geteuid() && (held.st_mode & 077) == 0;
    });
    if (descriptor < 0)
        return false;
    m_descriptor = descriptor;
    m_path = path;
    // A signal, a failed walk or a lost display ends the process without this object's release:
    // the end removes the file in its place.
    m_identity = YFileInProgress::RemoveAtEnd(path, descriptor);
    return true;
}
