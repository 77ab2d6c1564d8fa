// The install thread: the steps of one installation, from the chosen groups to "setup.state".
#include "installer/YInstallThread.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallEngine.h"
#include "installer/YInstallLinks.h"
#include "installer/YPathMacros.h"
#include "installer/YSetupPages.h"
#include "installer/YUninstallThread.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YModule.h"
#include "io/YRegistryKey.h"
#include "io/YSfx.h"
#include "xml/YXmlItem.h"

namespace {

using Def = YInstallDefinition;
namespace I = InstallerTexts;
namespace T = ThreadTexts;

YString Unexpected(const char* what)
{
    YFormatter formatter(YTranslate(YString(T::InstallationFailedUnexpectedly), YString::Empty));
    formatter << what;
    YString text = formatter.ToString();
    text.TrimRight();
    return text;
}

void SetCurrentPath(YXmlItem& element, const YPathMacros& macros)
{
    const YString destination = element.GetRequiredAttribute(I::DestinationAttribute);
    const YString expanded = macros.ExpandPathMacros(destination);
    YPathMacros::CheckNoMacroLeft(expanded);
    // The folder as the engine writes to it, so that the uninstaller finds the same one.
    element.SetAttribute(I::CurrentPathAttribute, YInstallEngine::NormalizeFolder(expanded));
}

void DeleteQuietly(const YString& path)
{
    try {
        YFile::Delete(path);
    } catch (const YException&) {
        // It stays; the failure that ended the run is the one to report.
    }
}

YString WithBackslashes(const YString& path)
{
    YString result(path);
    result.ReplaceChar(u'/', YString("\\"));
    return result;
}

} // namespace

YInstallThread::YInstallThread() = default;

YInstallThread::~YInstallThread()
{
    // Run reads the page and the program path: the thread ends before they go.
    RequestStop();
    Wait(-1);
}

int32_t YInstallThread::Run()
{
    errorText = YString();
    try {
        Install();
    } catch (const YException& failure) {
        errorText = failure.GetMessage();
        // An empty message would read as success.
        if (errorText.IsEmpty())
            errorText = Unexpected("");
    } catch (const std::exception& failure) {
        errorText = Unexpected(failure.what());
    } catch (...) {
        errorText = Unexpected("");
    }
    return 0;
}

void YInstallThread::Install()
{
    YSetupWindowFields& window = page->GetWindow();
    adminRights = window.GetAdminRights();
    YXmlItem& root = window.GetDefinition();
    const YString mainPath = YInstallEngine::NormalizeFolder(page->GetMainPath());
    // The setup program and the state go there; the engine checks the groups' folders.
    YInstallEngine::CheckTargetFolder(mainPath);

    // A run over an earlier one of this installation: what its record holds stays recorded.
    std::vector<YString> earlierFiles;
    std::vector<YString> earlierFolders;
    std::unique_ptr<YXmlItem> earlier = LoadEarlierRecord(root, mainPath, earlierFiles, earlierFolders);
    for (YXmlItem* directory : root.GetSubItems()) {
        if (!Def::IsElement(*directory, I::DirectoryElement))
            continue;
        const YString path =
            YInstallEngine::NormalizeFolder(directory->GetAttribute(I::PathAttribute, YString()));
        if (std::find(earlierFolders.begin(), earlierFolders.end(), path) != earlierFolders.end())
            directory->SetAttribute(I::FolderMadeAttribute, YString("1"));
    }
    m_desktopMadeBefore = earlier != nullptr && YInstallLinks::IsDesktopMade(*earlier);
    SetCurrentPaths(root, window);

    auto engine = std::make_unique<YInstallEngine>();
    engine->SetFoldersMadeBefore(earlierFolders);
    YString setupPath;
    try {
        engine->ProcessFiles(root, &window.GetContainer(), page->GetStatusText(), page->GetFileInfoText(),
                             page->GetFileProgress(), page->GetTotalProgress(), false);
        if (earlier != nullptr)
            RemoveDroppedFiles(*earlier, root, mainPath);
        // The files are done: the line of the last one goes.
        if (YInstallTextView* info = page->GetFileInfoText())
            info->SetText(YString());

        // What a run that was ended half-way left of the setup program and the state.
        YAtomicFile::RemoveStaleTemporaries(mainPath);
        setupPath = CopySetupProgram(mainPath, window);

        // The state before the uninstall entry and the links: whatever of them a failure or an
        // end of the process leaves, the installed setup program finds in it and removes.
        root.SetAttribute(I::MainPathAttribute, mainPath);
        root.SetAttribute(I::AdminRightsAttribute, YString::FromInt(adminRights));
        Def::SaveState(root, mainPath);
    } catch (...) {
        // Without a new record, what this run wrote that the earlier one does not name would stay
        // for good; an earlier installation keeps its uninstaller.
        if (earlier == nullptr && !setupPath.IsEmpty())
            DeleteQuietly(setupPath);
        engine->TakeBack(root, earlierFiles, earlierFolders);
        throw;
    }
    engine.reset();

    const YString keyName = UninstallKeyName(root);
    const bool hadEntry = HasUninstallEntry(keyName);
    YString menu;
    try {
        WriteUninstallEntry(root, keyName, setupPath);
        if (YInstallTextView* status = page->GetStatusText())
            status->SetText(YString(T::CreatingShortcuts));
        menu = YInstallLinks::GetMenuFolder(adminRights);
        // A fresh account may not have its menu folder yet.
        YFile::CreatePath(menu);
        CreateLinks(menu, root);
        // Again with what the links noted, such as a desktop folder they made.
        Def::SaveState(root, mainPath);
    } catch (...) {
        // A failed run takes back the entry and the links it made; the state stays with the files.
        RemoveEntryAndLinks(root, keyName, hadEntry, menu);
        throw;
    }
}

std::unique_ptr<YXmlItem> YInstallThread::LoadEarlierRecord(const YXmlItem& root, const YString& mainPath,
                                                            std::vector<YString>& files,
                                                            std::vector<YString>& folders)
{
    if (!YFile::Exists(Def::GetStatePath(mainPath)))
        return nullptr;
    auto earlier = std::make_unique<YXmlItem>();
    try {
        Def::LoadTrustedState(mainPath, *earlier);
        // Another product's record in the same folder is not this installation's.
        if (!(UninstallKeyName(*earlier) == UninstallKeyName(root)))
            return nullptr;
        YInstallEngine::ListRecord(*earlier, files, folders);
    } catch (const YException&) {
        // A record that its uninstaller could not walk either names nothing to keep.
        files.clear();
        folders.clear();
        return nullptr;
    }
    return earlier;
}

void YInstallThread::RemoveDroppedFiles(YXmlItem& earlier, YXmlItem& root, const YString& mainPath)
{
    std::vector<YString> kept;
    std::vector<YString> folders;
    YInstallEngine::ListRecord(root, kept, folders);
    kept.insert(kept.end(), folders.begin(), folders.end());
    // Its files and folders that this run does not hold go as its uninstaller would take them.
    YInstallEngine removal;
    removal.SetKept(kept);
    removal.SetRemovalCheck(
        [mainPath](const YString& folder) { return YUninstallThread::RemovalBase(folder, mainPath); });
    removal.ProcessFiles(earlier, nullptr, nullptr, page->GetFileInfoText(), nullptr, nullptr, true);
}

void YInstallThread::SetCurrentPaths(YXmlItem& root, YSetupWindowFields& window)
{
    const YPathMacros& macros = window.GetPathMacros();
    // The chosen folders that this installation made before the groups are counted.
    std::vector<YString> made;
    for (YXmlItem* directory : root.GetSubItems()) {
        if (Def::IsElement(*directory, I::DirectoryElement) && Def::IsOn(*directory, I::FolderMadeAttribute, false))
            made.push_back(YInstallEngine::NormalizeFolder(directory->GetAttribute(I::PathAttribute, YString())));
    }
    auto set = [&](YXmlItem& element) {
        SetCurrentPath(element, macros);
        const YString folder = element.GetAttribute(I::CurrentPathAttribute, YString());
        for (const YString& path : made) {
            if (path == folder)
                element.SetAttribute(I::FolderMadeAttribute, YString("1"));
        }
    };
    for (YXmlItem* group : root.GetSubItems()) {
        if (!Def::IsElement(*group, I::FilesElement))
            continue;
        if (Def::IsOn(*group, I::EnabledAttribute, false))
            set(*group);
        // A copy is installed on its own choice, whether or not its group is.
        for (YXmlItem* copy : group->GetSubItems()) {
            if (Def::IsElement(*copy, I::CopyElement) && Def::IsOn(*copy, I::EnabledAttribute, false))
                set(*copy);
        }
    }
}

YString YInstallThread::CopySetupProgram(const YString& mainPath, YSetupWindowFields& window)
{
    const YString target = YFile::Combine(
        mainPath, YString::ConcatLiteral(T::SetupProgramName, YString(I::ExecutableExtension)));
    window.SetInstalledSetupPath(target);
    const YString program = m_programPath.IsEmpty() ? YGetProgramFilePath() : m_programPath;
    YSfx payload(program);
    std::unique_ptr<YStream> executable = payload.OpenExecutablePart();
    // The old uninstaller stays in place until the new one is whole.
    YAtomicFile file(target);
    executable->CopyTo(file.GetStream());
    executable.reset();
    file.MakeExecutable();
    file.Commit();
    return target;
}

YString YInstallThread::UninstallKeyName(const YXmlItem& root)
{
    YString keyName = root.GetAttribute(T::InstallationNameAttribute, YString::Empty);
    if (keyName.IsEmpty())
        keyName = root.GetRequiredAttribute(I::NameAttribute);
    return keyName;
}

bool YInstallThread::HasUninstallEntry(const YString& keyName)
{
    try {
        YRegistryKey product;
        product.Open(YRegistryKey::LocalMachine, YString::Concat(YString(IoTexts::UninstallKey),
                                                                 YString::Concat(YString("\\"), keyName)));
        return true;
    } catch (const YException&) {
        return false;
    }
}

void YInstallThread::RemoveEntryAndLinks(const YXmlItem& root, const YString& keyName, bool hadEntry,
                                         const YString& menu)
{
    try {
        if (!menu.IsEmpty())
            YInstallLinks(YString(), nullptr, adminRights).RemoveLinks(menu, root);
    } catch (const YException&) {
        // A link tree the creation could not walk either made no links below it.
    }
    if (hadEntry || !HasUninstallEntry(keyName))
        return;
    try {
        YRegistryKey uninstall;
        uninstall.Open(YRegistryKey::LocalMachine, YString(IoTexts::UninstallKey));
        YRegistryKey::Delete(uninstall.GetHandle(), keyName);
    } catch (const YException&) {
        // The store refuses the change that failed already; the uninstaller tries again.
    }
}

void YInstallThread::WriteUninstallEntry(const YXmlItem& root, const YString& keyName,
                                         const YString& setupPath)
{
    YRegistryKey uninstall;
    // The store starts empty here, unlike the system whose keys it stands for.
    uninstall.Create(YRegistryKey::LocalMachine, YString(IoTexts::UninstallKey));
    YRegistryKey product;
    product.Create(uninstall.GetHandle(), keyName);
    const YString program = WithBackslashes(setupPath);
    product.SetText(YString(T::DisplayNameValue), root.GetRequiredAttribute(I::NameAttribute));
    product.SetText(YString(T::InstallLocationValue), WithBackslashes(YFile::GetDirectoryPart(setupPath)));
    product.SetText(YString(T::UninstallStringValue), program);
    product.SetText(YString(T::DisplayIconValue), program);
    product.SetText(YString(T::PublisherValue), YString(T::Publisher));
    product.SetText(YString(T::UrlInfoAboutValue), YString(YSettings::MakerWebAddress));
    product.SetNumber(YString(T::NoModifyValue), 1);
    product.SetNumber(YString(T::NoRepairValue), 1);
}

void YInstallThread::CreateLinks(const YString& base, YXmlItem& element)
{
    YInstallLinks links(page->GetMainPath(), &page->GetWindow().GetPathMacros(), adminRights);
    links.SetDesktopMadeBefore(m_desktopMadeBefore);
    links.CreateLinks(base, element);
}

YString YInstallThread::PrepareDirectories(YSetupWindowFields& window)
{
    std::vector<YXmlItem*> directories;
    std::vector<YString> paths;
    for (YXmlItem* directory : window.GetDefinition().GetSubItems()) {
        if (!Def::IsElement(*directory, I::DirectoryElement))
            continue;
        directories.push_back(directory);
        const YString path = directory->GetRequiredAttribute(I::PathAttribute);
        YPathMacros::CheckNoMacroLeft(path);
        paths.push_back(YInstallEngine::NormalizeFolder(path));
        // Every folder is checked before the first one is made.
        YInstallEngine::CheckTargetFolder(paths.back());
    }
    for (size_t i = 0; i < directories.size(); ++i) {
        window.GetPathMacros().AddPathMacro(directories[i]->GetAttribute(I::IdAttribute, YString::Empty),
                                            paths[i]);
        // The uninstaller removes only the folders that the installation made.
        if (!YFile::Exists(paths[i]))
            directories[i]->SetAttribute(I::FolderMadeAttribute, YString("1"));
        YFile::CreatePath(paths[i]);
    }
    return paths.empty() ? YString() : paths.front();
}
