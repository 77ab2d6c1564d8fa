// Owner and mode of the installation state and its folder, and the modes of what root installs.
#include "installer/YInstallationFolders.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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

void YInstallationFolders::UseModesOfAnInstallationForAllUsers()
{
    if (YFile::IsRunningAsRoot())
        umask(022);
}
