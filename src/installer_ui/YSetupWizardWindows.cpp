// The wizard runner.
#include "installer_ui/YSetupWizardWindows.h"

#include "installer_ui/YSetupWindow.h"

YString YSetupWizardWindows::RunSetupWizard(YLargeResourceLibrary& container)
{
    YSetupWindow window(container);
    // The result says only how the wizard ended; what it installed is its installed program.
    window.ShowModal(nullptr);
    return window.GetInstalledSetupPath();
}
