// Owner and mode of the installation state and its folder, and the modes of what root installs.
#include "installer/YInstallationFolders.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "io/YChildStart.h"
#include "io/YFile.h"

bool YInstallationFolders::IsOwnedAndProtected(const YString& path)
{
    struct stat status;
    if (lstat(path.ToStdUtf8().c_str(), &status) != 0)
        return false;
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return false;
    return status.st_uid == geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

YString YInstallationFolders::RealFolder(const YString& path)
{
    char real[PATH_MAX];
    if (realpath(path.ToStdUtf8().c_str(), real) == nullptr)
        return YString();
    return YString::FromUtf8(real);
}

YString YInstallationFolders::OtherOwner(const YString& path)
{
    struct stat status;
    if (lstat(path.ToStdUtf8().c_str(), &status) != 0 || status.st_uid == geteuid())
        return YString();
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(status.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return YString::FromUtf8(found->pw_name);
    return YString::FromInt64(static_cast<int64_t>(status.st_uid));
}

void YInstallationFolders::UseModesOfAnInstallationForAllUsers()
{
    // What it starts (the desktop's opener, the product's program) keeps the umask setup had.
    if (YFile::IsRunningAsRoot())
        YSetOwnUmask(022);
}
