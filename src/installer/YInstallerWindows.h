// The installer windows as the run modes reach them: the setup wizard, the uninstaller, the update
// manager and the update installer window. A replaceable implementation stands behind them, so
// that tests record what the modes open; the built-in one is the program's own windows.
#pragma once

#include <functional>

#include "core/YString.h"

class YLargeResourceLibrary;
class YStream;
class YXmlItem;

// How a mode's window ended, which the program's exit code tells a script: its work completed (or
// there was none), the user left it before that, or it failed and said why.
enum class YRunOutcome
{
    Completed,
    Left,
    Failed,
};

// The wizard's end and the setup program it installed (empty when none).
struct YWizardRun
{
    YRunOutcome outcome = YRunOutcome::Completed;
    YString installedSetup;
};

class YInstallerWindows
{
public:
    virtual ~YInstallerWindows() = default;

    // Builds the wizard on the container (its index root is the install definition), runs it
    // modally and gives how it ended with the full path of the setup program it installed.
    virtual YWizardRun RunSetupWizard(YLargeResourceLibrary& container) = 0;
    // The uninstaller window on "setup.state" in the current folder, modally. Throws the state's
    // YException when it lacks "name" or "mainpath".
    virtual YRunOutcome RunUninstaller() = 0;
    // The update manager for the installation in the current folder, modally.
    virtual YRunOutcome RunUpdateInstaller() = 0;
    // The update installer window on the "updateinformation" element, installing from the
    // running installer's container stream into the installation in the current folder.
    // Completed only when the update was installed. The last write (the installed setup program
    // replaced) runs once the update is in, while the installation is still held and before the
    // user is told of success: its failure is the run's.
    virtual YRunOutcome RunUpdateSetup(YXmlItem& updateInformation, YStream& archive,
                                       const std::function<void()>& lastWrite) = 0;

    // The installed implementation, or the built-in one: the program's windows.
    static YInstallerWindows& Current();
    // Installs one (not owned; null restores the built-in one); gives the previous (null if built-in).
    static YInstallerWindows* Set(YInstallerWindows* windows);

    // Why the display that the environment names could not be used in this run (empty: it was, or
    // none is named): the windows' "needs a display" message gives it.
    static void SetDisplayFailure(const YString& reason);
    static YString GetDisplayFailure();
};

// The entries the run modes call.
YRunOutcome YRunUpdateInstaller();
// Completed when the update was installed.
YRunOutcome YRunUpdateSetup(YXmlItem& updateInformation, YStream& archive,
                            const std::function<void()>& lastWrite);
