// The setup program's installer windows.
#include "installer_ui/YProgramInstallerWindows.h"

#include "core/YTranslate.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YSetupWindow.h"
#include "installer_ui/YUninstallWindow.h"
#include "installer_ui/YUpdateInstallerWindow.h"
#include "io/YMessageService.h"
#include "windowing/YWindows.h"

namespace {

// False, after telling the user, when no window system can show the window.
bool HaveWindows(const char* needsDisplay)
{
    // Each run method asks this before it constructs its window, so none is built without a window
    // system.
    if (YGetWindows() != nullptr)
        return true;
    YString message = YTranslate(YString(needsDisplay), YString::Empty);
    // The reason is optional. With "Needs a display." and "No server." the user reads "Needs a
    // display. No server."; without a reason the message stays as it is, with no trailing space.
    const YString failure = YInstallerWindows::GetDisplayFailure();
    if (!failure.IsEmpty())
        message = YString::Concat(YString::Concat(message, YString(" ")), failure);
    // Goes through the message service, since a box of the program's own would need the missing
    // window system.
    YMessageService::ShowError(message);
    return false;
}

} // namespace

YWizardRun YProgramInstallerWindows::RunSetupWizard(YLargeResourceLibrary& container)
{
    YWizardRun run;
    if (!HaveWindows(InstallerUiTexts::WizardNeedsDisplay)) {
        // The installed setup path keeps its initial value here.
        run.outcome = YRunOutcome::Failed;
        return run;
    }
    YSetupWindow window(container);
    window.ShowModal(nullptr);
    // Both results are read after the modal loop has ended and before the local window is
    // destroyed.
    run.outcome = window.GetOutcome();
    run.installedSetup = window.GetInstalledSetupPath();
    return run;
}

YRunOutcome YProgramInstallerWindows::RunUninstaller()
{
    if (!HaveWindows(InstallerUiTexts::UninstallerNeedsDisplay))
        return YRunOutcome::Failed;
    YUninstallWindow window;
    window.ShowModal(nullptr);
    return window.GetOutcome();
}

YRunOutcome YProgramInstallerWindows::RunUpdateInstaller()
{
    if (!HaveWindows(InstallerUiTexts::UpdateManagerNeedsDisplay))
        return YRunOutcome::Failed;
    // No update information is passed for list mode, and RunListMode returns the outcome itself.
    YUpdateInstallerWindow window(nullptr);
    return window.RunListMode();
}

YRunOutcome YProgramInstallerWindows::RunUpdateSetup(YXmlItem& updateInformation, YStream& archive,
                                                     const std::function<void()>& lastWrite)
{
    if (!HaveWindows(InstallerUiTexts::UpdateManagerNeedsDisplay))
        return YRunOutcome::Failed;
    YUpdateInstallerWindow window(&updateInformation);
    // The callback is only handed on, not called here.
    window.RunSetupMode(archive, lastWrite);
    return window.GetOutcome();
}
