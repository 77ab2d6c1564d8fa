// The answers file's owner and the log file's opening.
#include "io/YMessageService.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/YFile.h"

namespace {

// Of this user and not writable by group or others; a link is neither file nor folder here.
bool IsProtected(const std::string& path, bool folder)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return false;
    if (folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))
        return false;
    return status.st_uid == geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

bool YScriptedResponder::IsTrustedScript(const std::string& path)
{
    if (!YFile::IsRunningAsRoot())
        return true;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return IsProtected(path, false) && IsProtected(folder, true);
}

void YScriptedResponder::AppendLogLine(const std::string& path, const std::string& line)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;
    const char* bytes = line.data();
    size_t rest = line.size();
    while (rest > 0) {
        const ssize_t done = write(descriptor, bytes, rest);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        bytes += done;
        rest -= static_cast<size_t>(done);
    }
    close(descriptor);
}
