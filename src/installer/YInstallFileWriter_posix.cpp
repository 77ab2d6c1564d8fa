// Installed files: a uniquely named sibling created exclusively, written, then renamed.
#include "installer/YInstallFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YStdFileStream.h"

namespace {

// Shared by every writer in the process and raised atomically, so that writers on different
// threads ask for names with different numbers.
std::atomic<uint32_t> g_counter{0};

// The text's own guess (a write-protected file) would mislead: the system says why (a full disk, a
// read-only file system, a file that may not be replaced).
[[noreturn]] void Throw(const char* text, const YString& path, int32_t code, int error = 0)
{
    YFile::ThrowWriteFailure(text, path, code, error);
}

} // namespace

YInstallFileWriter::YInstallFileWriter(const YString& target, bool executable) : m_target(target)
{
    if (const int injected = YFile::InjectedFault(YFile::FaultPoint::Open, target))
        Throw(IoTexts::FileCouldNotBeCreated, target, 257, injected);
    const std::string path = target.ToStdUtf8();
    std::string temporary;
    // Only a name that is already taken (EEXIST) is worth another try, with the next number. Other
    // errors end the loop at once, and errno still holds the reason for the throw below.
    for (int attempt = 0; attempt < 100 && m_descriptor < 0; ++attempt) {
        temporary = YAtomicFile::TemporaryName(path, "part", g_counter.fetch_add(1));
        m_descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            executable ? YAtomicFile::ProgramMode : 0644);
        if (m_descriptor < 0 && errno != EEXIST)
            break;
    }
    if (m_descriptor < 0)
        Throw(IoTexts::FileCouldNotBeCreated, target, 257, errno);
    m_temporary = YString::FromUtf8(temporary);
    // Taken from the open descriptor and not from the name, so it describes the file created here
    // whatever happens to the name later.
    m_identity = YFileInProgress::IdentityOf(m_descriptor);
}

YInstallFileWriter::~YInstallFileWriter()
{
    Discard();
}

void YInstallFileWriter::Discard() noexcept
{
    // Both marks are clear once Commit has begun its work, so the destructor then leaves the name
    // alone.
    if (m_descriptor >= 0 || m_finished) {
        if (m_descriptor >= 0)
            close(m_descriptor);
        m_descriptor = -1;
        m_finished = false;
        RemoveTemporary();
    }
}

void YInstallFileWriter::RemoveTemporary() const noexcept
{
    // Another file under its name is no content of this writer's.
    const std::string temporary = m_temporary.ToStdUtf8();
    if (YFileInProgress::IsStillNamed(temporary, m_identity))
        unlink(temporary.c_str());
}

void YInstallFileWriter::Finish()
{
    if (m_descriptor < 0)
        Throw(IoTexts::FileWriteError, m_target, 256);
    const bool closed = close(m_descriptor) == 0;
    m_descriptor = -1;
    // Set before the result of the close is looked at: with the descriptor gone, Discard would
    // otherwise take the writer for done and leave the temporary file behind.
    m_finished = true;
    if (!closed) {
        Discard();
        Throw(IoTexts::FileWriteError, m_target, 256);
    }
}

void YInstallFileWriter::Write(const void* data, int32_t count)
{
    const char* bytes = static_cast<const char*>(data);
    // A write may take less than asked: if 4096 of 1048576 bytes go out, the next round starts
    // 4096 bytes further on with 1044480 left.
    while (count > 0) {
        const ssize_t done = m_descriptor >= 0 ? write(m_descriptor, bytes, static_cast<size_t>(count)) : -1;
        if (done < 0 && errno == EINTR)
            continue;
        // A result of zero sets no errno, so 0 is passed on instead of a stale value.
        if (done <= 0)
            Throw(YStdFileStream::WriteErrorText(done < 0 ? errno : 0), m_target, 256);
        bytes += done;
        count -= static_cast<int32_t>(done);
        m_written += done;
    }
}

void YInstallFileWriter::Commit()
{
    if (m_descriptor < 0 && !m_finished)
        Throw(IoTexts::FileCouldNotBeReplaced, m_target, 256);
    const std::string temporary = m_temporary.ToStdUtf8();
    const bool closed = m_finished || close(m_descriptor) == 0;
    // From here on the destructor removes nothing, so each failure below must itself decide
    // whether the temporary file goes.
    m_descriptor = -1;
    m_finished = false;
    const int injected = closed ? YFile::InjectedFault(YFile::FaultPoint::Rename, m_temporary) : 0;
    if (closed && injected == 0 && !YFileInProgress::IsStillNamed(temporary, m_identity)) {
        YFormatter formatter(YTranslate(YString(IoTexts::FileCouldNotBeReplacedBecause), YString::Empty));
        formatter << m_target << YTranslate(YString(IoTexts::WrittenFileTakenOver), YString::Empty);
        throw YException(YString::Empty, formatter.ToString(), 256);
    }
    if (!closed || injected != 0 || rename(temporary.c_str(), m_target.ToStdUtf8().c_str()) != 0) {
        // Read before RemoveTemporary, whose own system calls may overwrite errno.
        const int error = injected != 0 ? injected : errno;
        RemoveTemporary();
        Throw(IoTexts::FileCouldNotBeReplaced, m_target, 256, error);
    }
}
