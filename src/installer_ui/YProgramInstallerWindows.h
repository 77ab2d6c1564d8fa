// The installer windows of the setup program: the update manager's window where this build has
// it; the windows that are not there yet stay as the built-in stand-ins have them.
#pragma once

#include "installer/YInstallerWindows.h"

class YProgramInstallerWindows : public YUnavailableInstallerWindows
{
public:
    // The list-mode window for the installation in the current folder, modally. Without a window
    // system the user is told that it needs one. Failures of the state and the exchange leave it.
    void RunUpdateInstaller() override;
};
