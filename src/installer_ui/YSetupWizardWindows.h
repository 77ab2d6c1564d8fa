// The installer windows with the setup wizard in place: the wizard runner builds the wizard over
// the container and runs it modally; the other windows stay as the built-in stand-ins have them.
#pragma once

#include "installer/YInstallerWindows.h"

class YSetupWizardWindows : public YUnavailableInstallerWindows
{
public:
    // Builds the wizard, runs it without owner and gives the installed setup program's path.
    YString RunSetupWizard(YLargeResourceLibrary& container) override;
};
