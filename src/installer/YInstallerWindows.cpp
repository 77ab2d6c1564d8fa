// The switch between the installed installer windows and the built-in stand-ins.
#include "installer/YInstallerWindows.h"

#include <atomic>

#include "core/YTranslate.h"
#include "installer/RunModeTexts.h"
#include "io/YMessageService.h"

namespace {

std::atomic<YInstallerWindows*> installedWindows{nullptr};

void TellUnavailable(const char* text)
{
    YMessageService::ShowInformation(YTranslate(YString(text), YString::Empty));
}

} // namespace

YInstallerWindows& YInstallerWindows::Current()
{
    static YUnavailableInstallerWindows builtIn;
    YInstallerWindows* windows = installedWindows.load();
    return windows != nullptr ? *windows : builtIn;
}

YInstallerWindows* YInstallerWindows::Set(YInstallerWindows* windows)
{
    return installedWindows.exchange(windows);
}

YString YUnavailableInstallerWindows::RunSetupWizard(YLargeResourceLibrary&)
{
    TellUnavailable(RunModeTexts::WizardNotAvailable);
    return YString();
}

void YUnavailableInstallerWindows::RunUninstaller()
{
    TellUnavailable(RunModeTexts::UninstallerNotAvailable);
}

void YUnavailableInstallerWindows::RunUpdateInstaller()
{
    TellUnavailable(RunModeTexts::UpdateManagerNotAvailable);
}

bool YUnavailableInstallerWindows::RunUpdateSetup(YXmlItem&, YStream&)
{
    TellUnavailable(RunModeTexts::UpdateWindowNotAvailable);
    return false;
}

void YRunUpdateInstaller()
{
    YInstallerWindows::Current().RunUpdateInstaller();
}

bool YRunUpdateSetup(YXmlItem& updateInformation, YStream& archive)
{
    return YInstallerWindows::Current().RunUpdateSetup(updateInformation, archive);
}
