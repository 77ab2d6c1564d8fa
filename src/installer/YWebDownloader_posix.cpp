// The owner of the download folder.
#include "installer/YWebDownloader.h"

#include <sys/stat.h>
#include <unistd.h>

bool YWebDownloader::IsOwnFolder(const YString& path)
{
    struct stat status;
    return lstat(path.ToStdUtf8().c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid();
}
