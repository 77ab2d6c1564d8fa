// The lock file through flock: the lock belongs to the open file, so two objects exclude each
// other whether they live in one process or in two.
#include "io/YFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"

YFileLock::YFileLock(const YString& path) : m_descriptor(-1)
{
    // A link at the lock's place could make the store create a file anywhere, and a lock file
    // that others may open would let them hold the lock for ever.
    m_descriptor = open(path.ToStdUtf8().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    int result = m_descriptor < 0 ? -1 : 0;
    while (result == 0 && (result = flock(m_descriptor, LOCK_EX)) != 0 && errno == EINTR) {
        result = 0;
    }
    if (result != 0) {
        if (m_descriptor >= 0) {
            close(m_descriptor);
        }
        YFormatter formatter(YTranslate(YString(IoTexts::FileCouldNotBeCreated), YString::Empty));
        formatter << path;
        throw YException(YString::Empty, formatter.ToString(), 257);
    }
}

YFileLock::~YFileLock()
{
    // Closing the only descriptor of the open file releases its lock.
    close(m_descriptor);
}
