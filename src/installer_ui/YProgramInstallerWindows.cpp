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
    if (YGetWindows() != nullptr)
        return true;
    YMessageService::ShowError(YTranslate(YString(needsDisplay), YString::Empty));
    return false;
}

} // namespace

YString YProgramInstallerWindows::RunSetupWizard(YLargeResourceLibrary& container)
{
    if (!HaveWindows(InstallerUiTexts::WizardNeedsDisplay))
        return YString();
    YSetupWindow window(container);
    // The result says only how the wizard ended; what it installed is its installed program.
    window.ShowModal(nullptr);
    return window.GetInstalledSetupPath();
}

void YProgramInstallerWindows::RunUninstaller()
{
    if (!HaveWindows(InstallerUiTexts::UninstallerNeedsDisplay))
        return;
    YUninstallWindow window;
    window.ShowModal(nullptr);
}

void YProgramInstallerWindows::RunUpdateInstaller()
{
    if (!HaveWindows(InstallerUiTexts::UpdateManagerNeedsDisplay))
        return;
    YUpdateInstallerWindow window(nullptr);
    window.RunListMode();
}

bool YProgramInstallerWindows::RunUpdateSetup(YXmlItem& updateInformation, YStream& archive)
{
    if (!HaveWindows(InstallerUiTexts::UpdateManagerNeedsDisplay))
        return false;
    YUpdateInstallerWindow window(&updateInformation);
    window.RunSetupMode(archive);
    return window.WasInstalled();
}
