// The mode of the installed setup program.
#include "installer/YInstallThread.h"

#include <sys/stat.h>

bool YInstallThread::MakeExecutable(const YString& path)
{
    return chmod(path.ToStdUtf8().c_str(), 0755) == 0;
}
