// The file-system calls of YFile: queries with stat, changes with mkdir, renameat2, unlink and
// rmdir; the last three can be made to fail through the fault hook of the tests.
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YFile.h"

namespace {

std::string Native(const YString& path)
{
    return path.ToStdUtf8();
}

bool StatOf(const YString& path, struct stat& info, bool follow)
{
    const std::string name = Native(path);
    return (follow ? stat(name.c_str(), &info) : lstat(name.c_str(), &info)) == 0;
}

// The drive text of the Windows path rules: two characters with ':' second.
bool IsDriveText(const YString& path)
{
    return path.GetLength() == 2 && path[1] == u':';
}

// Fails with the injected error, or runs the call; gives 0 or the error number.
template <class Call> int Attempt(YFile::FaultPoint point, const YString& path, Call&& call)
{
    if (const int injected = YFile::InjectedFault(point, path)) {
        return injected;
    }
    return call() == 0 ? 0 : errno;
}

int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without the no-replace rename: test first, then rename.
    struct stat info;
    if (lstat(to.c_str(), &info) == 0) {
        return EEXIST;
    }
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Copies a regular file's bytes to a new file that must not exist yet, keeping its mode.
int CopyToNewFile(const std::string& from, const std::string& to)
{
    const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        return errno;
    }
    struct stat info;
    if (fstat(source, &info) != 0) {
        const int error = errno;
        close(source);
        return error;
    }
    const int target = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (target < 0) {
        const int error = errno;
        close(source);
        return error;
    }
    int error = 0;
    std::vector<char> buffer(65536);
    while (error == 0) {
        const ssize_t got = read(source, buffer.data(), buffer.size());
        if (got == 0) {
            break;
        }
        if (got < 0) {
            error = errno == EINTR ? 0 : errno;
            continue;
        }
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t written = write(target, buffer.data() + done, static_cast<size_t>(got - done));
            if (written < 0) {
                error = errno == EINTR ? 0 : errno;
            } else {
                done += written;
            }
        }
    }
    if (error == 0 && fsync(target) != 0) {
        error = errno;
    }
    close(source);
    if (close(target) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(to.c_str());
    }
    return error;
}

// A move to another file system: files and links are recreated there, then the source goes.
// Folders cannot go this way, as with the system's own move.
int MoveAcrossFileSystems(const std::string& from, const std::string& to)
{
    struct stat info;
    if (lstat(from.c_str(), &info) != 0) {
        return errno;
    }
    int error = EXDEV;
    if (S_ISREG(info.st_mode)) {
        error = CopyToNewFile(from, to);
    } else if (S_ISLNK(info.st_mode)) {
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t length = readlink(from.c_str(), target.data(), PATH_MAX);
        if (length < 0) {
            return errno;
        }
        target[static_cast<size_t>(length)] = 0;
        error = symlink(target.data(), to.c_str()) == 0 ? 0 : errno;
    }
    if (error != 0) {
        return error;
    }
    if (unlink(from.c_str()) != 0) {
        error = errno;
        unlink(to.c_str()); // the source stays whole; the copy goes
    }
    return error;
}

// The first failure of a tree deletion: the message, the path it names and the error number.
struct TreeFailure
{
    const char* text = nullptr;
    YString path;
    int error = 0;
};

// Deletes what the folder open at the descriptor holds, each entry through the descriptor of
// the folder that holds it: a folder swapped for a link during the walk is removed as the link
// it has become, never followed. The path names the folder in messages and for the fault hook.
// Stops at the first failure.
TreeFailure EmptyFolderAt(int folder, const YString& path)
{
    std::vector<std::string> names;
    const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (DIR* listing = copy >= 0 ? fdopendir(copy) : nullptr) {
        while (const dirent* entry = readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                names.emplace_back(entry->d_name);
            }
        }
        closedir(listing);
    } else if (copy >= 0) {
        close(copy);
    }
    for (const std::string& name : names) {
        const YString child = YFile::Combine(path, YString::FromUtf8(name));
        struct stat info;
        int inner = -1;
        if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
            inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0 && errno != ELOOP && errno != ENOTDIR) {
                inner = -2; // unreadable: removing it fails below with the system's reason
            }
        }
        if (inner == -1) {
            const int error =
                Attempt(YFile::FaultPoint::Unlink, child, [&] { return unlinkat(folder, name.c_str(), 0); });
            if (error != 0) {
                return {IoTexts::CouldNotDeleteFile, child, error};
            }
            continue;
        }
        if (inner >= 0) {
            TreeFailure failure = EmptyFolderAt(inner, child);
            close(inner);
            if (failure.text != nullptr) {
                return failure;
            }
        }
        const int error = Attempt(YFile::FaultPoint::RemoveDirectory, child,
                                  [&] { return unlinkat(folder, name.c_str(), AT_REMOVEDIR); });
        if (error != 0) {
            return {IoTexts::CouldNotRemoveDirectory, child, error};
        }
    }
    return {};
}

// Opens the folder that holds the path, which is the base or lies below it: the base as it is,
// then each folder below it through the one above, never following a symbolic link. Gives the
// descriptor and the path's own name, or -1 and the error number.
int OpenHolderBelow(const YString& base, const YString& path, std::string& name, int& error)
{
    std::vector<std::string> steps;
    int holder = -1;
    if (path == base) {
        holder = open(Native(YFile::GetDirectoryPart(base)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        steps.push_back(Native(YFile::GetFileNamePart(base)));
    } else {
        const YString prefix = base == "/" ? base : YString::Concat(base, YString("/"));
        const int32_t start = prefix.GetLength();
        if (path.GetLength() <= start || !(path.Mid(0, start) == prefix)) {
            error = EINVAL;
            return -1;
        }
        YList<YString> parts;
        path.Mid(start, path.GetLength() - start).Split(u'/', parts);
        for (const YString& part : parts) {
            steps.push_back(Native(part));
        }
        holder = open(Native(base).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    for (size_t i = 0; holder >= 0 && i + 1 < steps.size(); ++i) {
        const int inner = openat(holder, steps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int failure = errno;
        close(holder);
        holder = inner;
        errno = failure;
    }
    if (holder < 0) {
        error = errno;
    }
    name = steps.back();
    return holder;
}

// Removes the file or empty folder at the path through the folder that holds it; 0, or the error
// number (ENOENT: nothing there).
int RemoveBelow(const YString& base, const YString& path, bool folder)
{
    std::string name;
    int error = 0;
    const int holder = OpenHolderBelow(base, path, name, error);
    if (holder >= 0) {
        error = Attempt(folder ? YFile::FaultPoint::RemoveDirectory : YFile::FaultPoint::Unlink, path,
                        [&] { return unlinkat(holder, name.c_str(), folder ? AT_REMOVEDIR : 0); });
        close(holder);
    }
    return error;
}

} // namespace

bool YFile::DeleteBelow(const YString& base, const YString& path)
{
    const int error = RemoveBelow(base, path, false);
    if (error != 0 && error != ENOENT) {
        ThrowFileError(IoTexts::CouldNotDeleteFile, path, YString(), error);
    }
    return error == 0;
}

bool YFile::RemoveDirectoryBelow(const YString& base, const YString& path)
{
    const int error = RemoveBelow(base, path, true);
    if (error != 0 && error != ENOENT) {
        ThrowFileError(IoTexts::CouldNotRemoveDirectory, path, YString(), error);
    }
    return error == 0;
}

void YFile::ThrowWriteFailure(const char* text, const YString& path, int32_t code, int error)
{
    // By content: each unit of the program may hold its own copy of a text.
    const std::string_view written(text);
    const char* because = written == IoTexts::FileCouldNotBeCreated ? IoTexts::FileCouldNotBeCreatedBecause
                          : written == IoTexts::FileCouldNotBeReplaced
                              ? IoTexts::FileCouldNotBeReplacedBecause
                              : nullptr;
    YFormatter formatter(
        YTranslate(YString(error != 0 && because != nullptr ? because : text), YString::Empty));
    formatter << path;
    if (error != 0 && because != nullptr) {
        char buffer[256];
        formatter << YString::FromUtf8(strerror_r(error, buffer, sizeof buffer));
    }
    throw YException(YString::Empty, formatter.ToString(), code);
}

void YFile::ThrowFileError(const char* text, const YString& first, const YString& second, int error,
                           int32_t code)
{
    YFormatter message(YTranslate(text, YString()));
    message << first << second;
    YString result = message.ToString();
    if (error != 0) {
        char buffer[256];
        result.Append(" ");
        result.Append(YString::FromUtf8(strerror_r(error, buffer, sizeof buffer)));
    }
    throw YException(YString(), result, code);
}

bool YFile::Exists(const YString& path)
{
    struct stat info;
    return path.IsEmpty() || StatOf(path, info, false);
}

bool YFile::DirectoryExists(const YString& path)
{
    struct stat info;
    return path.IsEmpty() || IsDriveText(path) || (StatOf(path, info, true) && S_ISDIR(info.st_mode));
}

bool YFile::IsSymbolicLink(const YString& path)
{
    struct stat info;
    return !path.IsEmpty() && StatOf(path, info, false) && S_ISLNK(info.st_mode);
}

bool YFile::IsRealDirectory(const YString& path)
{
    struct stat info;
    return !path.IsEmpty() && StatOf(path, info, false) && S_ISDIR(info.st_mode);
}

bool YFile::IsDriveReady(const YString& path)
{
    if (path.IsEmpty()) {
        return true;
    }
    const std::string name = Native(path);
    struct statvfs volume;
    struct stat info;
    return statvfs(name.c_str(), &volume) == 0 && stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void YFile::GetLogicalDrives(YList<YString>& list)
{
    list.Add(YString("/"));
}

bool YFile::IsSameFile(const YString& a, const YString& b)
{
    struct stat first;
    struct stat second;
    return StatOf(a, first, true) && StatOf(b, second, true) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void YFile::RefuseProtectedFolder(const YString& path)
{
    // Only the link itself would go.
    if (IsSymbolicLink(path)) {
        return;
    }
    bool refused = path.IsEmpty() || NormalizePath(path) == "/";
    const char* home = std::getenv("HOME");
    if (!refused && home != nullptr && *home != 0) {
        const YString homePath = NormalizePath(YString::FromUtf8(home));
        refused = NormalizePath(path) == homePath || IsSameFile(path, homePath);
    }
    refused = refused || IsSameFile(path, YString("/"));
    if (refused) {
        ThrowFileError(IoTexts::PathRefused, path, YString(), 0);
    }
}

namespace {

std::atomic<uint32_t> g_ownFolderNumber{0};

// Makes the folder under a name of this call's own beside it, holds it, then gives it its name
// while nothing has that name: another process that waits for the name finds it held already.
// Gives 0 with the descriptor, or the error number (EEXIST: the name was taken meanwhile).
int MakeHeldFolder(const YString& path, int& held)
{
    const std::string name = Native(path);
    std::string own;
    int error = EEXIST;
    for (int attempt = 0; error == EEXIST && attempt < 100; ++attempt) {
        own = name + ".mkdir-" + std::to_string(getpid()) + "-" + std::to_string(g_ownFolderNumber++);
        error = mkdir(own.c_str(), 0777) == 0 ? 0 : errno;
    }
    // A name too long to have a name of its own beside it is made and held by its name.
    const bool byItsName = error == ENAMETOOLONG;
    if (byItsName) {
        own = name;
        error = mkdir(own.c_str(), 0777) == 0 ? 0 : errno;
    }
    if (error != 0) {
        return error;
    }
    error = YFile::InjectedFault(YFile::FaultPoint::HoldFolder, path);
    held = error != 0 ? -1 : open(own.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (error == 0 && held < 0) {
        error = errno;
    }
    if (error == 0 && !byItsName) {
        error = RenameNoReplace(own, name);
    }
    if (error != 0) {
        struct stat named;
        struct stat made;
        // Only the folder this call made goes, while it is empty.
        if (held < 0 || (lstat(own.c_str(), &named) == 0 && fstat(held, &made) == 0 &&
                         named.st_dev == made.st_dev && named.st_ino == made.st_ino)) {
            rmdir(own.c_str());
        }
        if (held >= 0) {
            close(held);
        }
        held = -1;
    }
    return error;
}

} // namespace

bool YFile::CreateDirectory(const YString& path, int* held)
{
    if (held != nullptr) {
        *held = -1;
    }
    if (DirectoryExists(path)) {
        return false;
    }
    const std::string name = Native(path);
    const int error = Attempt(FaultPoint::MakeFolder, path, [&] {
        if (held == nullptr) {
            return mkdir(name.c_str(), 0777);
        }
        errno = MakeHeldFolder(path, *held);
        return errno == 0 ? 0 : -1;
    });
    // Another thread or process may have made the same folder in the meantime.
    if (error != 0 && (error != EEXIST || !DirectoryExists(path))) {
        ThrowFileError(IoTexts::CouldNotCreatePath, path, YString(), error);
    }
    return error == 0;
}

void YFile::Rename(const YString& from, const YString& to)
{
    // Exact: a change of case or of accents alone is a rename too.
    if (from == to) {
        return;
    }
    const std::string source = Native(from);
    const std::string target = Native(to);
    int error = Attempt(FaultPoint::Rename, from, [&] {
        errno = RenameNoReplace(source, target);
        return errno;
    });
    if (error == EXDEV) {
        error = MoveAcrossFileSystems(source, target);
    }
    if (error != 0) {
        ThrowFileError(IoTexts::CouldNotRenameFile, from, to, error);
    }
}

void YFile::Delete(const YString& path)
{
    const std::string name = Native(path);
    const int error = Attempt(FaultPoint::Unlink, path, [&] { return unlink(name.c_str()); });
    if (error != 0) {
        ThrowFileError(IoTexts::CouldNotDeleteFile, path, YString(), error);
    }
}

void YFile::RemoveDirectory(const YString& path)
{
    const std::string name = Native(path);
    const int error = Attempt(FaultPoint::RemoveDirectory, path, [&] { return rmdir(name.c_str()); });
    if (error != 0) {
        ThrowFileError(IoTexts::CouldNotRemoveDirectory, path, YString(), error);
    }
}

void YFile::CopySymbolicLink(const YString& from, const YString& to)
{
    const std::string source = Native(from);
    const std::string target = Native(to);
    std::vector<char> text(PATH_MAX + 1);
    const ssize_t length = readlink(source.c_str(), text.data(), PATH_MAX);
    if (length < 0) {
        ThrowFileError(IoTexts::FileCouldNotBeOpen, from, YString(), errno, 257);
    }
    text[static_cast<size_t>(length)] = 0;
    // Replaces what is there, as a copied file would; a folder stays and fails the link.
    struct stat info;
    if (lstat(target.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        Delete(to);
    }
    if (symlink(text.data(), target.c_str()) != 0) {
        ThrowFileError(IoTexts::FileCouldNotBeCreated, to, YString(), errno, 257);
    }
}

void YFile::DeleteTree(const YString& path, bool keepTopFolder)
{
    RefuseProtectedFolder(path);
    const int folder = IsRealDirectory(path)
                           ? open(Native(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                           : -1;
    if (folder < 0 && !IsRealDirectory(path)) {
        Delete(path); // a file, or a link itself
        return;
    }
    if (folder >= 0) {
        const TreeFailure failure = EmptyFolderAt(folder, path);
        close(folder);
        if (failure.text != nullptr) {
            ThrowFileError(failure.text, failure.path, YString(), failure.error);
        }
    }
    if (!keepTopFolder) {
        RemoveDirectory(path);
    }
}
