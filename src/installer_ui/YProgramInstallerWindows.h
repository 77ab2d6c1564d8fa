// The installer windows of the setup program: the setup wizard, the uninstaller and the update
// manager's windows.
#pragma once

#include "installer/YInstallerWindows.h"

class YProgramInstallerWindows : public YInstallerWindows
{
public:
    // The wizard over the container, modally without owner: how it ended and the installed setup
    // program's path. Without a window system the user is told that it needs one, nothing is
    // installed and the run failed.
    YWizardRun RunSetupWizard(YLargeResourceLibrary& container) override;
    // The uninstaller window for the installation in the current folder, modally. Without a window
    // system the user is told that it needs one. A state without "name" or "mainpath" leaves it.
    YRunOutcome RunUninstaller() override;
    // The list-mode window for the installation in the current folder, modally. Without a window
    // system the user is told that it needs one. Failures of the state and the exchange leave it.
    YRunOutcome RunUpdateInstaller() override;
    // The update-setup window on the update information, installing from the archive into the
    // installation in the current folder; completed once the update was installed. Without a
    // window system the user is told that it needs one.
    YRunOutcome RunUpdateSetup(YXmlItem& updateInformation, YStream& archive,
                               const std::function<void()>& lastWrite) override;
};
