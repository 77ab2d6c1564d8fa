// The installer windows as the run modes reach them: the setup wizard, the uninstaller, the update
// manager and the update installer window. A replaceable implementation stands behind them, so
// that tests record what the modes open; the built-in one is the program's own windows.
#pragma once

#include "core/YString.h"

class YLargeResourceLibrary;
class YStream;
class YXmlItem;

class YInstallerWindows
{
public:
    virtual ~YInstallerWindows() = default;

    // Builds the wizard on the container (its index root is the install definition), runs it
    // modally and gives the full path of the setup program it installed (empty when none).
    virtual YString RunSetupWizard(YLargeResourceLibrary& container) = 0;
    // The uninstaller window on "setup.state" in the current folder, modally. Throws the state's
    // YException when it lacks "name" or "mainpath".
    virtual void RunUninstaller() = 0;
    // The update manager for the installation in the current folder, modally.
    virtual void RunUpdateInstaller() = 0;
    // The update installer window on the "updateinformation" element, installing from the
    // running installer's container stream into the installation in the current folder. True
    // only when the update was installed (not when it was refused, cancelled or failed).
    virtual bool RunUpdateSetup(YXmlItem& updateInformation, YStream& archive) = 0;

    // The installed implementation, or the built-in one: the program's windows.
    static YInstallerWindows& Current();
    // Installs one (not owned; null restores the built-in one); gives the previous (null if built-in).
    static YInstallerWindows* Set(YInstallerWindows* windows);
};

// The entries the run modes call.
void YRunUpdateInstaller();
// True when the update was installed.
bool YRunUpdateSetup(YXmlItem& updateInformation, YStream& archive);
