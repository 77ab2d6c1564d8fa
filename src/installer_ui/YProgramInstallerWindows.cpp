// The setup program's installer windows.
#include "installer_ui/YProgramInstallerWindows.h"

#include "core/YTranslate.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YUpdateInstallerWindow.h"
#include "io/YMessageService.h"
#include "windowing/YWindows.h"

void YProgramInstallerWindows::RunUpdateInstaller()
{
    if (YGetWindows() == nullptr) {
        YMessageService::ShowError(
            YTranslate(YString(InstallerUiTexts::UpdateManagerNeedsDisplay), YString::Empty));
        return;
    }
    YUpdateInstallerWindow window(nullptr);
    window.RunListMode();
}
