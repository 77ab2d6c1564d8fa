// The switch between the installed installer windows and the program's own.
#include "installer/YInstallerWindows.h"

#include <atomic>

#include "installer_ui/YProgramInstallerWindows.h"

namespace {

std::atomic<YInstallerWindows*> installedWindows{nullptr};

} // namespace

YInstallerWindows& YInstallerWindows::Current()
{
    static YProgramInstallerWindows builtIn;
    YInstallerWindows* windows = installedWindows.load();
    return windows != nullptr ? *windows : builtIn;
}

YInstallerWindows* YInstallerWindows::Set(YInstallerWindows* windows)
{
    return installedWindows.exchange(windows);
}

void YRunUpdateInstaller()
{
    YInstallerWindows::Current().RunUpdateInstaller();
}

bool YRunUpdateSetup(YXmlItem& updateInformation, YStream& archive)
{
    return YInstallerWindows::Current().RunUpdateSetup(updateInformation, archive);
}
