// The installer windows of the setup program: the setup wizard and the update manager's windows;
// the windows that are not there yet stay as the built-in stand-ins have them.
#pragma once

#include "installer_ui/YSetupWizardWindows.h"

class YProgramInstallerWindows : public YSetupWizardWindows
{
public:
    // The wizard over the container, modally, and the installed setup program's path. Without a
    // window system the user is told that it needs one, and nothing is installed.
    YString RunSetupWizard(YLargeResourceLibrary& container) override;
    // The list-mode window for the installation in the current folder, modally. Without a window
    // system the user is told that it needs one. Failures of the state and the exchange leave it.
    void RunUpdateInstaller() override;
    // The update-setup window on the update information, installing from the archive into the
    // installation in the current folder; true once the update was installed. Without a window
    // system the user is told that it needs one.
    bool RunUpdateSetup(YXmlItem& updateInformation, YStream& archive) override;
};
