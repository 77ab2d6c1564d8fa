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

void YUnavailableInstallerWindows::RunUpdateSetup(YXmlItem&, YStream&)
{
    TellUnavailable(RunModeTexts::UpdateWindowNotAvailable);
}

void YRunUpdateInstaller()
{
    YInstallerWindows::Current().RunUpdateInstaller();
}

void YRunUpdateSetup(YXmlItem& updateInformation, YStream& archive)
{
    YInstallerWindows::Current().RunUpdateSetup(updateInformation, archive);
}
