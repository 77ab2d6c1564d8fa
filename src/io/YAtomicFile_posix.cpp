// Atomic file replacement with a uniquely named sibling file, fsync and rename.
#include "io/YAtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/YException.h"
#include "core/YFileInProgress.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YStdFileStream.h"

namespace {

std::atomic<uint32_t> g_counter{0};

// The atomic file gives the system's reason only for the replacement itself.
[[noreturn]] void Throw(const char* text, const YString& path, int32_t code, int error = 0)
{
    YFile::ThrowWriteFailure(text, path, code, text == IoTexts::FileCouldNotBeReplaced ? error : 0);
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The process id of a temporary file's name ("<name>.<kind>-<pid>-<number>"), or 0 when the name
// is not one; with the length of the name it was written for.
pid_t TemporaryOwner(const std::string& name, size_t* targetLength = nullptr)
{
    for (const char* kind : {".tmp-", ".part-"}) {
        const size_t at = name.rfind(kind);
        if (at == std::string::npos || at == 0)
            continue;
        const char* text = name.c_str() + at + std::char_traits<char>::length(kind);
        char* end = nullptr;
        errno = 0;
        const long pid = std::strtol(text, &end, 10);
        if (*text < '0' || *text > '9' || errno != 0 || *end != '-' || pid <= 0)
            continue;
        const char* number = end + 1;
        if (*number == 0)
            continue;
        bool digits = true;
        for (const char* p = number; *p != 0; ++p)
            digits = digits && *p >= '0' && *p <= '9';
        if (digits) {
            if (targetLength != nullptr)
                *targetLength = at;
            return static_cast<pid_t>(pid);
        }
    }
    return 0;
}

// The file's (or folder's) data and metadata on disk; an injected fault counts as a failure.
bool SyncDescriptor(int descriptor, const YString& path)
{
    return YFile::InjectedFault(YFile::FaultPoint::Sync, path) == 0 && fsync(descriptor) == 0;
}

// The renames in the file's folder on disk; a failure here loses nothing written.
void SyncFolderOf(const std::string& file)
{
    const std::string folder = FolderOf(file);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        SyncDescriptor(descriptor, YString::FromUtf8(folder));
        close(descriptor);
    }
}

bool IsRunning(pid_t process)
{
    return kill(process, 0) == 0 || errno == EPERM;
}

} // namespace

namespace {

std::string TemporaryNameOf(const std::string& target, const char* kind, long process, uint32_t number)
{
    return target + "." + kind + "-" + std::to_string(process) + "-" + std::to_string(number);
}

// The highest process id the kernel hands out (its largest "pid_max").
constexpr long HighestProcessId = 4194304;

} // namespace

std::string YAtomicFile::TemporaryName(const std::string& target, const char* kind, uint32_t number)
{
    return TemporaryNameOf(target, kind, static_cast<long>(getpid()), number);
}

size_t YAtomicFile::LongestTemporaryEnding(const char* kind)
{
    return TemporaryNameOf(std::string(), kind, HighestProcessId, std::numeric_limits<uint32_t>::max())
        .size();
}

std::vector<std::pair<std::string, std::string>> YAtomicFile::FindStaleTemporaries(const YString& folder)
{
    std::vector<std::pair<std::string, std::string>> found;
    const std::string path = folder.ToStdUtf8();
    DIR* listing = opendir(path.c_str());
    if (listing == nullptr)
        return found;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        size_t targetLength = 0;
        const pid_t owner = TemporaryOwner(name, &targetLength);
        if (owner == 0 || IsRunning(owner))
            continue;
        struct stat status;
        // Only a file (or a link, removed as itself) left by a writer: never a folder.
        if (fstatat(dirfd(listing), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISDIR(status.st_mode))
            continue;
        found.emplace_back(name.substr(0, targetLength), name);
    }
    closedir(listing);
    return found;
}

void YAtomicFile::RemoveStaleTemporary(const YString& folder, const std::string& name, const YString& base)
{
    const YString path = YFile::Combine(folder, YString::FromUtf8(name));
    if (base.IsEmpty()) {
        unlink(path.ToStdUtf8().c_str());
        return;
    }
    try {
        YFile::DeleteBelow(base, path);
    } catch (const YException&) {
        // Out of the base's reach: it stays.
    }
}

void YAtomicFile::RemoveStaleTemporaries(const YString& folder, const YString& base)
{
    for (const auto& [target, name] : FindStaleTemporaries(folder))
        RemoveStaleTemporary(folder, name, base);
}

void YAtomicFile::RemoveStaleTemporariesOf(const YString& folder, const std::vector<std::string>& targets)
{
    for (const auto& [target, name] : FindStaleTemporaries(folder)) {
        if (std::find(targets.begin(), targets.end(), target) != targets.end())
            RemoveStaleTemporary(folder, name, YString());
    }
}

YAtomicFile::YAtomicFile(const YString& path, Content content) : m_path(path), m_descriptor(-1)
{
    const std::string target = path.ToStdUtf8();
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::string temporary;
    {
        // The temporary is the end's from its first instant: an end (a signal) that begins while it
        // is made waits until it is registered, then takes it back.
        const YFileInProgress making;
        for (int attempt = 0; attempt < 100 && m_descriptor < 0; ++attempt) {
            temporary = TemporaryName(target, "tmp", g_counter.fetch_add(1));
            if (const int injected =
                    YFile::InjectedFault(YFile::FaultPoint::Create, YString::FromUtf8(temporary))) {
                errno = injected;
                break;
            }
            // The creation mode passes the process's umask, as a newly created file's would; a
            // program has the right to run from its first instant.
            m_descriptor = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                                content == Content::Program ? ProgramMode : 0666);
            if (m_descriptor < 0 && errno != EEXIST)
                break;
        }
        if (m_descriptor >= 0)
            m_identity = YFileInProgress::RemoveAtEnd(temporary, m_descriptor);
    }
    if (m_descriptor < 0) {
        YFile::RefuseMissingFolder(path);
        Throw(IoTexts::FileCouldNotBeCreated, path, 257);
    }
    if (exists && content == Content::Data)
        fchmod(m_descriptor, old.st_mode & 07777);
    m_temporaryPath = YString::FromUtf8(temporary);
    try {
        m_stream = std::make_unique<YStdFileStream>(m_temporaryPath, YStdFileStream::OpenReadWrite);
        // The temporary is no name the user knows.
        m_stream->SetShownName(path);
    } catch (...) {
        Discard();
        throw;
    }
}

YAtomicFile::~YAtomicFile()
{
    Discard();
}

YStream& YAtomicFile::GetStream() noexcept
{
    return *m_stream;
}

void YAtomicFile::Discard() noexcept
{
    m_stream.reset();
    if (m_descriptor >= 0) {
        close(m_descriptor);
        m_descriptor = -1;
        YFileInProgress::RemoveHeldFile(m_temporaryPath.ToStdUtf8(), m_identity);
    }
}

void YAtomicFile::KeepFromOtherWriters()
{
    struct stat status;
    if (m_descriptor < 0 || fstat(m_descriptor, &status) != 0 ||
        fchmod(m_descriptor, status.st_mode & 0755) != 0)
        Throw(IoTexts::FileCouldNotBeCreated, m_path, 257);
}

void YAtomicFile::FlushContent()
{
    if (m_descriptor < 0)
        Throw(IoTexts::FileCouldNotBeReplaced, m_path, 256);
    try {
        m_stream->Flush();
    } catch (...) {
        Discard();
        throw;
    }
}

void YAtomicFile::CloseForRename(Sync sync)
{
    FlushContent();
    m_stream.reset();
    const std::string temporary = m_temporaryPath.ToStdUtf8();
    const bool synced = sync == Sync::Deferred || m_synced || SyncDescriptor(m_descriptor, m_temporaryPath);
    // Only the file written here takes the target's place: another file put under the temporary's
    // name meanwhile is no content of this writer's.
    const bool own = synced && YFileInProgress::IsStillNamed(temporary, m_descriptor);
    const bool closed = close(m_descriptor) == 0;
    m_descriptor = -1;
    if (!own || !closed) {
        YFileInProgress::RemoveHeldFile(temporary, m_identity);
        Throw(IoTexts::FileCouldNotBeReplaced, m_path, 256);
    }
}

void YAtomicFile::Renamed(int error)
{
    const std::string temporary = m_temporaryPath.ToStdUtf8();
    if (error != 0) {
        YFileInProgress::RemoveHeldFile(temporary, m_identity);
        Throw(IoTexts::FileCouldNotBeReplaced, m_path, 256, error);
    }
    YFileInProgress::ForgetAtEnd(temporary, m_identity);
}

void YAtomicFile::Commit(Sync sync)
{
    CloseForRename(sync);
    const std::string target = m_path.ToStdUtf8();
    Renamed(rename(m_temporaryPath.ToStdUtf8().c_str(), target.c_str()) == 0 ? 0 : errno);
    if (sync == Sync::Now)
        SyncFolderOf(target);
}

void YAtomicFile::CommitTogether(YAtomicFile& first, YAtomicFile& second)
{
    first.CloseForRename(Sync::Now);
    const std::string temporary = first.m_temporaryPath.ToStdUtf8();
    const std::string target = first.m_path.ToStdUtf8();
    // The file the first replaces waits under another name until the second has its name too;
    // a folder in the way is never moved.
    struct stat old;
    const bool replaces = lstat(target.c_str(), &old) == 0 && !S_ISDIR(old.st_mode);
    int exchanged = ENOENT; // 0 once exchanged, else the error
    if (replaces) {
        exchanged = YFile::InjectedFault(YFile::FaultPoint::Rename, first.m_temporaryPath);
        if (exchanged == 0 &&
            renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
            exchanged = errno;
    }
    std::string kept;
    int error = 0;
    if (exchanged == 0) {
        kept = temporary;
    } else if (exchanged == EINVAL || exchanged == ENOSYS) {
        // A file system without the exchange: the old file moves aside first.
        kept = TemporaryName(target, "tmp", g_counter.fetch_add(1));
        if (rename(target.c_str(), kept.c_str()) != 0) {
            error = errno;
        } else if (rename(temporary.c_str(), target.c_str()) != 0) {
            error = errno;
            rename(kept.c_str(), target.c_str());
        }
    } else if (exchanged != ENOENT) {
        error = exchanged;
    } else if (rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    first.Renamed(error);
    struct stat aside
    {
    };
    const bool keeps = !kept.empty() && lstat(kept.c_str(), &aside) == 0;
    const YFileInProgress::Identity keptIdentity{static_cast<unsigned long long>(aside.st_dev),
                                                 static_cast<unsigned long long>(aside.st_ino)};
    SyncFolderOf(target);
    try {
        second.Commit();
    } catch (...) {
        // The first target gets back what it had: its old file, or none.
        if (keeps)
            rename(kept.c_str(), target.c_str());
        else if (YFileInProgress::IsStillNamed(target, first.m_identity))
            unlink(target.c_str());
        SyncFolderOf(target);
        throw;
    }
    if (keeps && YFileInProgress::IsStillNamed(kept, keptIdentity))
        unlink(kept.c_str());
}

void YAtomicFile::SyncNow()
{
    FlushContent();
    if (!SyncDescriptor(m_descriptor, m_temporaryPath)) {
        Discard();
        Throw(IoTexts::FileCouldNotBeReplaced, m_path, 256);
    }
    m_synced = true;
}

void YAtomicFile::SyncFileSystemOf(const YString& folder)
{
    const int descriptor = open(folder.ToStdUtf8().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool synced = false;
    if (descriptor >= 0) {
        synced = YFile::InjectedFault(YFile::FaultPoint::Sync, folder) == 0 && syncfs(descriptor) == 0;
        close(descriptor);
    }
    if (!synced)
        Throw(IoTexts::FileCouldNotBeReplaced, folder, 256);
}
