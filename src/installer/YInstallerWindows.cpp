// The switch between the installed installer windows and the program's own.
#include "installer/YInstallerWindows.h"

#include <atomic>
#include <mutex>

#include "installer_ui/YProgramInstallerWindows.h"

namespace {

// Sends the run modes' window calls to the installed implementation, or to the built-in windows
// while this pointer is null.
std::atomic<YInstallerWindows*> installedWindows{nullptr};
std::mutex displayFailureLock;
YString displayFailure;

} // namespace

YInstallerWindows& YInstallerWindows::Current()
{
    // Constructed once, by the first call at the latest, even when another implementation is
    // installed.
    static YProgramInstallerWindows builtIn;
    // Loaded once, so that the pointer tested is the one used even if Set runs in between.
    YInstallerWindows* windows = installedWindows.load();
    return windows != nullptr ? *windows : builtIn;
}

YInstallerWindows* YInstallerWindows::Set(YInstallerWindows* windows)
{
    return installedWindows.exchange(windows);
}

void YInstallerWindows::SetDisplayFailure(const YString& reason)
{
    std::lock_guard<std::mutex> hold(displayFailureLock);
    displayFailure = reason;
}

YString YInstallerWindows::GetDisplayFailure()
{
    std::lock_guard<std::mutex> hold(displayFailureLock);
    // The copy is made while the lock is held, so no SetDisplayFailure can write during it.
    return displayFailure;
}

YRunOutcome YRunUpdateInstaller()
{
    return YInstallerWindows::Current().RunUpdateInstaller();
}

YRunOutcome YRunUpdateSetup(YXmlItem& updateInformation, YStream& archive,
                            const std::function<void()>& lastWrite)
{
    return YInstallerWindows::Current().RunUpdateSetup(updateInformation, archive, lastWrite);
}
