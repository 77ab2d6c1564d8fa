// Folders, modes and the program's own place on Linux.
#include "PackPlatform.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/YFileInProgress.h"

namespace ypack {

namespace {

// Wraps the Linux calls for folders, modes and signals. The functions that change something throw
// std::runtime_error with the path, while GetProgramFolder and IsExecutable answer a failure with
// an empty string or false. MadeFolders ties CreateFolder to the removal at the process's end:
// m_made lists what is still to be taken back, and Keep or Discard empties it.
std::string ErrorText()
{
    return std::strerror(errno);
}

// Whether the folder was made here: one that is there already is no error.
bool MakeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) == 0)
        return true;
    if (errno != EEXIST)
        throw std::runtime_error("cannot create folder \"" + path + "\": " + ErrorText());
    return false;
}

} // namespace

YString GetProgramFolder()
{
    char buffer[4096];
    // readlink writes no closing zero, so the path is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return YString();
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    // "/opt/ypack" gives "/opt"; a program directly in the root folder has its only slash at 0 and
    // gives "/".
    return YString::FromUtf8(slash == 0 ? std::string("/") : path.substr(0, slash));
}

void CreateFoldersBelow(const YString& base, const YString& relative)
{
    std::string path = base.ToStdUtf8();
    const std::string rest = relative.ToStdUtf8();
    size_t begin = 0;
    while (begin < rest.size()) {
        size_t end = rest.find('/', begin);
        if (end == std::string::npos)
            end = rest.size();
        path += "/" + rest.substr(begin, end - begin);
        struct stat info;
        // lstat looks at the link itself, where stat would follow it and hide it. The base is
        // taken as it is; only the parts below it are checked.
        if (lstat(path.c_str(), &info) != 0) {
            MakeFolder(path);
        } else if (S_ISLNK(info.st_mode)) {
            throw std::runtime_error("refusing to write through the symbolic link \"" + path + "\"");
        } else if (!S_ISDIR(info.st_mode)) {
            throw std::runtime_error("\"" + path + "\" is in the way of a folder");
        }
        begin = end + 1;
    }
}

void CreateFolder(const YString& path, std::vector<std::string>* made)
{
    const std::string text = path.ToStdUtf8();
    // The search starts at 1 so that the slash of an absolute path does not yield an empty folder
    // name: "/a/b" makes "/a", then "/a/b".
    size_t slash = text.find('/', 1);
    for (;;) {
        const std::string folder = text.substr(0, slash);
        if (MakeFolder(folder) && made != nullptr)
            made->push_back(folder);
        if (slash == std::string::npos)
            break;
        slash = text.find('/', slash + 1);
    }
    // MakeFolder accepts any existing name, even a plain file's, so the end result is checked
    // here. A link to a folder passes, since stat follows it.
    struct stat info;
    if (stat(text.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw std::runtime_error("\"" + text + "\" is not a folder");
}

MadeFolders::MadeFolders(const YString& path)
{
    // Each folder is the end's from its first instant: an end that begins meanwhile waits for it.
    const YFileInProgress making;
    // The failure is held back so that folders made before it are still registered and then
    // removed. Discard is called by hand because a constructor that throws gets no destructor
    // call.
    std::exception_ptr failure;
    try {
        CreateFolder(path, &m_made);
    } catch (...) {
        failure = std::current_exception();
    }
    for (const std::string& folder : m_made)
        YFileInProgress::RemoveFolderAtEnd(folder);
    if (failure) {
        Discard();
        std::rethrow_exception(failure);
    }
}

MadeFolders::~MadeFolders()
{
    Discard();
}

void MadeFolders::Keep()
{
    for (const std::string& folder : m_made)
        YFileInProgress::ForgetFolderAtEnd(folder);
    m_made.clear();
}

void MadeFolders::Discard() noexcept
{
    // The innermost first: its parent is empty only without it; one that holds anything stays.
    for (auto at = m_made.rbegin(); at != m_made.rend(); ++at)
        YFileInProgress::RemoveHeldFolder(*at);
    m_made.clear();
}

void MakeExecutable(const YString& path)
{
    const std::string text = path.ToStdUtf8();
    if (chmod(text.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make \"" + text + "\" executable: " + ErrorText());
}

bool IsExecutable(const YString& path)
{
    struct stat info;
    return stat(path.ToStdUtf8().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

void FailWritesPastTheSizeLimit()
{
    // The signal's default action would kill the process; ignored, the write returns an error
    // instead.
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace ypack
