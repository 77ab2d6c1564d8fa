// File streams on the C library's buffered handles; names cross to the system as UTF-8.
#include "io/YStdFileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/YFile.h"

namespace {

// Answers true just for a name that leads nowhere. A failure of another kind, such as a folder
// that may not be searched, gives false, so that OpenForAppend does not take an unreachable file
// for a missing one. stat follows links, so a link whose target is gone counts as missing.
bool FileIsMissing(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// Replacing a file starts with deleting it, so that a link goes rather than what it leads to;
// the open after truncates what could not be deleted, or fails.
void DeleteIfPresent(const YString& name)
{
    struct stat info;
    // lstat looks at the name itself, so a link with no target is still found and deleted.
    if (lstat(name.ToStdUtf8().c_str(), &info) != 0)
        return;
    try {
        YFile::Delete(name);
    } catch (const YException&) {
    }
}

// fopen with O_NOFOLLOW: a symbolic link at the name makes the open fail.
std::FILE* OpenWithoutLink(const std::string& path, const char* mode)
{
    int flags = O_CLOEXEC | O_NOFOLLOW;
    // Turns the modes that Open passes into descriptor flags: "w+be" creates and empties, "r+be"
    // has its plus sign at index 1, and "rbe" is left as read-only. The close-on-exec flag has to
    // be set here because the descriptor already exists when fdopen sees the mode.
    if (mode[0] == 'w')
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    else if (mode[1] == '+')
        flags |= O_RDWR;
    else
        flags |= O_RDONLY;
    const int descriptor = open(path.c_str(), flags, 0666);
    if (descriptor < 0)
        return nullptr;
    std::FILE* file = fdopen(descriptor, mode);
    // A failed fdopen does not take over the descriptor, which would leak if it were not closed
    // here.
    if (file == nullptr)
        close(descriptor);
    return file;
}

} // namespace

YStdFileStream::YStdFileStream() noexcept
    : m_read(nullptr), m_write(nullptr), m_sizeAtOpen(0), m_direction(Direction::None)
{
}

// The delegated constructor has finished before Open runs, so the destructor still runs when Open
// throws; both handles are null by then and Close does nothing.
YStdFileStream::YStdFileStream(const YString& name, int32_t flags) : YStdFileStream()
{
    Open(name, flags);
}

YStdFileStream::~YStdFileStream()
{
    Close();
}

void YStdFileStream::Close()
{
    // A file keeps the same handle in both members and it may be closed just once, hence the
    // comparison below. Clearing the members makes a second Close harmless. The name stays, which
    // lets Open with an empty name find the file again.
    if (m_read != nullptr)
        std::fclose(m_read);
    if (m_write != nullptr && m_write != m_read)
        std::fclose(m_write);
    m_read = nullptr;
    m_write = nullptr;
    m_direction = Direction::None;
}

void YStdFileStream::EnsureOpen() const
{
    if (m_read == nullptr && m_write == nullptr)
        ThrowError(IoTexts::FileStreamNotInitialized, 258);
}

// Closes the current file first, so a failed open leaves the stream closed and not on the old
// file. OpenReadWrite wins over OpenRead, and OpenCreate without OpenReadWrite creates nothing and
// merely selects the error text.
void YStdFileStream::Open(const YString& name, int32_t flags)
{
    Close();
    // The name is stored before the attempt, since OpenForAppend looks at m_name after a failure.
    if (!name.IsEmpty())
        m_name = name;
    if (!m_name.IsEmpty()) {
        std::string path = m_name.ToStdUtf8();
        // "e": no program this one starts inherits the file.
        const char* mode = nullptr;
        if ((flags & OpenReadWrite) != 0) {
            if ((flags & OpenCreate) != 0) {
                DeleteIfPresent(m_name);
                mode = "w+be";
            } else {
                mode = "r+be";
            }
        } else if ((flags & OpenRead) != 0) {
            mode = "rbe";
        }
        if (mode != nullptr && YFile::InjectedFault(YFile::FaultPoint::Open, m_name) == 0)
            m_read = m_write =
                (flags & OpenNoLink) != 0 ? OpenWithoutLink(path, mode) : std::fopen(path.c_str(), mode);
        // A folder opens for reading, but it is no file.
        struct stat info;
        // The check asks the open handle, not the path, so it judges the very file that was
        // opened. Close sets m_read back to null, which leads to the error at the end.
        if (m_read != nullptr && (fstat(fileno(m_read), &info) != 0 || S_ISDIR(info.st_mode)))
            Close();
    }
    if (m_read != nullptr) {
        try {
            // Measuring needs a handle that can seek. When it fails, the handle is closed before
            // the seek error goes on to the caller.
            m_sizeAtOpen = MeasureSize();
        } catch (...) {
            Close();
            throw;
        }
        return;
    }
    if ((flags & OpenCreate) != 0) {
        YFile::RefuseMissingFolder(m_name);
        ThrowError(IoTexts::FileCouldNotBeCreated, m_name, 257);
    }
    ThrowError(IoTexts::FileCouldNotBeOpen, m_name, 257);
}

void YStdFileStream::OpenForAppend(const YString& name, int32_t extraFlags)
{
    try {
        // The file is opened for plain reading and writing, not in the C library's append mode:
        // the position merely starts at the end, and a later Seek can move writes elsewhere.
        Open(name, OpenReadWrite | extraFlags);
        Seek(0, FromEnd);
        return;
    } catch (const YException&) {
        // Re-creating deletes the file, so only a missing file may be created.
        if (!FileIsMissing(m_name.ToStdUtf8())) {
            // Seek may have failed after Open succeeded, so the stream can still be open here.
            Close();
            throw;
        }
    }
    // A newly created file is empty, so its start is already its end and no Seek is needed.
    Open(name, OpenReadWrite | OpenCreate | extraFlags);
}

void YStdFileStream::SwitchDirection(Direction next)
{
    // C requires a positioning call between output and input on one handle; a move by 0 satisfies
    // that and keeps the position. After 10 bytes read, a Write thus lands at offset 10.
    // Direction::None means that the handle was just opened or positioned, and separate console
    // handles need no switch.
    if (m_read == m_write && m_direction != Direction::None && m_direction != next)
        fseeko(m_read, 0, SEEK_CUR);
    m_direction = next;
}

const char* YStdFileStream::WriteErrorText(int error) noexcept
{
    return error == EFBIG ? IoTexts::FileSizeLimitError : IoTexts::FileWriteError;
}

void YStdFileStream::Write(const void* data, int32_t count)
{
    EnsureOpen();
    if (count <= 0)
        return;
    SwitchDirection(Direction::Writing);
    const char* bytes = static_cast<const char*>(data);
    size_t rest = static_cast<size_t>(count);
    // An error flag left by an earlier operation would make the ferror test below reject a good
    // write. errno is cleared for a similar reason: a stale EFBIG would select the wrong message.
    std::clearerr(m_write);
    while (rest > 0) {
        errno = 0;
        size_t written = std::fwrite(bytes, 1, rest, m_write);
        // A failed flush inside fwrite drops the buffered bytes yet still reports a short
        // count, so the error flag is the reliable sign.
        if (written == 0 || std::ferror(m_write))
            ThrowError(WriteErrorText(errno), ShownName(), 256);
        bytes += written;
        rest -= written;
    }
}

int32_t YStdFileStream::Read(void* buffer, int32_t count)
{
    EnsureOpen();
    if (count <= 0)
        return 0;
    SwitchDirection(Direction::Reading);
    size_t got = std::fread(buffer, 1, static_cast<size_t>(count), m_read);
    // A short count at the end of the file is a normal result: with 10 bytes left, a request for
    // 16 returns 10.
    if (got == static_cast<size_t>(count) || std::feof(m_read) || !std::ferror(m_read))
        return static_cast<int32_t>(got);
    ThrowError(IoTexts::FileReadError, ShownName(), 256);
}

int32_t YStdFileStream::ReadAt(int64_t offset, void* buffer, int32_t count) const
{
    EnsureOpen();
    char* bytes = static_cast<char*>(buffer);
    int32_t got = 0;
    // pread takes its own offset and leaves the handle's position alone. With offset 100 and count
    // 50, a first result of 30 makes the next call ask for 20 bytes at 130. Bytes still waiting in
    // the write buffer are not seen, because the call bypasses it.
    while (got < count) {
        const ssize_t done = pread(fileno(m_read), bytes + got, static_cast<size_t>(count - got),
                                   static_cast<off_t>(offset + got));
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            ThrowError(IoTexts::FileReadError, ShownName(), 256);
        if (done == 0)
            break;
        got += static_cast<int32_t>(done);
    }
    return got;
}

void YStdFileStream::Seek(int64_t offset, SeekOrigin origin)
{
    EnsureOpen();
    // The fseeko below is itself a positioning call, so the next operation may go in either
    // direction without another one.
    m_direction = Direction::None;
    if (fseeko(m_read, static_cast<off_t>(offset), static_cast<int>(origin)) != 0)
        ThrowError(IoTexts::FileSeekError, 256);
}

int64_t YStdFileStream::GetPosition()
{
    EnsureOpen();
    return ftello(m_read);
}

void YStdFileStream::Flush()
{
    EnsureOpen();
    // A failed flush loses written bytes: it must not pass for success.
    if (std::fflush(m_write) != 0)
        ThrowError(WriteErrorText(errno), ShownName(), 256);
}

bool YStdFileStream::IsEnd()
{
    EnsureOpen();
    return ftello(m_read) >= m_sizeAtOpen;
}

void YStdFileStream::Truncate()
{
    EnsureOpen();
    // Buffered bytes must reach the file before the cut; written out afterwards, they could make
    // it grow again. The cut is at the current position: 100 bytes with the position at 40 become
    // 40.
    if (std::fflush(m_write) != 0)
        ThrowError(WriteErrorText(errno), ShownName(), 256);
    off_t position = ftello(m_read);
    if (position < 0 || ftruncate(fileno(m_write), position) != 0)
        ThrowError(IoTexts::FileTruncateError, ShownName(), 256);
}

int64_t YStdFileStream::GetSize()
{
    EnsureOpen();
    return MeasureSize();
}

// Finds the size by moving to the end and back. The move also writes out buffered output, so bytes
// not yet flushed count towards the size.
int64_t YStdFileStream::MeasureSize()
{
    m_direction = Direction::None;
    off_t position = ftello(m_read);
    if (position < 0 || fseeko(m_read, 0, SEEK_END) != 0)
        ThrowError(IoTexts::FileSeekError, 256);
    off_t size = ftello(m_read);
    // The position is restored before the size is tested, so a failed ftello does not leave the
    // stream at the end.
    if (fseeko(m_read, position, SEEK_SET) != 0 || size < 0)
        ThrowError(IoTexts::FileSeekError, 256);
    return size;
}

bool YReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = read(descriptor, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        // A read error leaves got negative, so the result is false, and bytes then keeps what was
        // read before the error.
        if (got < 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(descriptor);
    return got == 0;
}
