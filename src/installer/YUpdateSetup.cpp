// Update-setup mode: an install definition that updates an installed product. The installation
// is found (or chosen by the user), the update window installs into it, and its setup program
// becomes the running program without payload.
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/RunModeTexts.h"
#include "installer/YInstallerWindows.h"
#include "installer/YSetupApplication.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "io/YSfx.h"

namespace T = RunModeTexts;

namespace {

[[noreturn]] void Cancel()
{
    throw YException(YString::Empty, YString(T::UpdateCancelled), 0);
}

} // namespace

YRunOutcome YSetupApplication::RunUpdateSetup()
{
    YXmlItem& root = container.GetIndexRoot();
    YXmlItem& updateInformation = *root.GetOrAddSubItem(YString(T::UpdateInformationElement));
    const YString name = root.GetRequiredAttribute(YString(InstallerTexts::NameAttribute));
    const YString productName = root.GetAttribute(YString(T::InstallationNameAttribute), name);
    const YString installation = FindInstallation(productName);
    YFile::SetCurrentDirectory(installation);
    // The setup program belongs to the installed version: it is replaced only with the update, as
    // its last write, before success is said.
    return YRunUpdateSetup(updateInformation, *archive,
                           [this, &installation] { ReplaceInstalledSetup(installation); });
}

YString YSetupApplication::FindInstallation(const YString& productName)
{
    try {
        return YFile::GetSoftwareInstallationPath(productName);
    } catch (const YException&) {
    }
    // No is a cancel: updating whatever folder the program happens to lie in would be wrong.
    if (!YMessageService::AskQuestion(YTranslate(T::NoInstallationQuestion)))
        Cancel();
    for (;;) {
        YString folder;
        // An empty choice names no folder; taking it as Cancel keeps the question from repeating
        // forever where nobody can answer (console without input).
        if (!YMessageService::ChooseFolder(YString(T::SelectInstallationTitle), folder,
                                           YString(RunModeTexts::SelectInstallationId)) ||
            folder.IsEmpty())
            Cancel();
        folder = YFile::NormalizePath(folder);
        if (YFile::IsInstallationFolder(folder))
            return folder;
        YMessageService::ShowError(YTranslate(T::NoInstallationInFolder));
    }
}

void YSetupApplication::ReplaceInstalledSetup(const YString& installation)
{
    const YString target =
        YFile::Combine(installation, YString::Concat(YString(T::SetupProgramName),
                                                     YString(InstallerTexts::ExecutableExtension)));
    try {
        // The update window holds the installation the update went into.
        std::unique_ptr<YStream> executable = payloadStream->OpenExecutablePart();
        ReplaceSetupProgram(*executable, target);
    } catch (const YException& failure) {
        // The old setup program stays whole; the user learns that it is still the old one.
        throw YException(YString::Empty, SetupProgramNotReplaced(target, failure.GetMessage()), 0);
    }
}
