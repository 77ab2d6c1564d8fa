// Finding an earlier installation of a product: its uninstall entry first, then the default
// folders below the program folder.
#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YFile.h"
#include "io/YRegistryKey.h"

namespace {

// The folder of the setup program named by the product's uninstall entry; empty without one.
YString FolderFromUninstallEntry(const YString& productName)
{
    try {
        YRegistryKey key;
        key.Open(YRegistryKey::LocalMachine, YString(IoTexts::UninstallKey));
        key.Open(key.GetHandle(), productName);
        YString program = key.GetValue(YString(IoTexts::UninstallStringValue));
        // The entry holds the path with backslashes; here they separate folders.
        program.ReplaceChar(u'\\', YString("/"));
        return YFile::GetDirectoryPart(YFile::NormalizePath(program));
    } catch (const YException&) {
        // No entry, no value: the default folders follow.
    } catch (...) {
        YReportUnexpectedException(IoTexts::InstallationLookupPlace);
    }
    return YString();
}

} // namespace

bool YFile::IsInstallationFolder(const YString& folder)
{
    return Exists(Combine(folder, YString(IoTexts::InstallationStateFile)));
}

YString YFile::GetSoftwareInstallationPath(const YString& productName)
{
    const YString registered = FolderFromUninstallEntry(productName);
    if (!registered.IsEmpty() && IsInstallationFolder(registered)) {
        return registered;
    }
    // The product's name becomes a folder name: one that could lead elsewhere is not tried.
    if (IsSafeName(productName)) {
        const YString makerFolder = Combine(GetSystemPath(5), YString(IoTexts::MakerFolder));
        const YString byName = Combine(makerFolder, productName);
        if (IsInstallationFolder(byName)) {
            return byName;
        }
        YString shortName = byName;
        shortName.ReplaceNoCase(YString::Concat(YString(IoTexts::MakerFolder), YString(" ")), YString());
        if (IsInstallationFolder(shortName)) {
            return shortName;
        }
    }
    throw YException(YString(), YTranslate(IoTexts::InstallationNotFound, YString()), 0);
}
