// The install thread: the steps of one installation, from the chosen groups to "setup.state".
#include "installer/YInstallThread.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "core/YException.h"
#include "core/YFileInProgress.h"
#include "core/YFormatter.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallEngine.h"
#include "installer/YInstallLinks.h"
#include "installer/YInstallationFolders.h"
#include "installer/YInstallationHold.h"
#include "installer/YPathMacros.h"
#include "installer/YSetupPages.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YMemoryStream.h"
#include "io/YModule.h"
#include "io/YRegistryKey.h"
#include "io/YSfx.h"
#include "io/YStdFileStream.h"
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

// The translated text with the paths in its "{0}", each on a line of its own.
YString WithPaths(const char* text, const std::vector<YString>& paths)
{
    YString lines;
    for (const YString& path : paths) {
        lines.Append("\n");
        lines.Append(path);
    }
    YFormatter formatter(YTranslate(YString(text), YString::Empty));
    formatter << lines;
    return formatter.ToString();
}

// False when the file stays.
bool DeleteQuietly(const YString& path)
{
    try {
        if (YFile::Exists(path))
            YFile::Delete(path);
        return true;
    } catch (const YException&) {
        return false;
    }
}

YString WithBackslashes(const YString& path)
{
    YString result(path);
    result.ReplaceChar(u'/', YString("\\"));
    return result;
}

// The code of "File "{0}" could not be replaced."
constexpr int32_t ReplaceFailureCode = 256;

// The installed setup program in the main folder.
YString SetupPathIn(const YString& mainPath)
{
    return YFile::Combine(mainPath,
                          YString::ConcatLiteral(T::SetupProgramName, YString(I::ExecutableExtension)));
}

// The directory names as made only what this run's own mkdir made: the folder, and the folders
// above it up to the first that was there or that another process made meanwhile.
void NoteChosenFolderMade(YXmlItem& directory, const YString& folder, const std::vector<YString>& made)
{
    const auto madeNow = [&made](const YString& at) {
        return std::find(made.begin(), made.end(), at) != made.end();
    };
    int64_t above = 0;
    for (YString at = YFile::GetDirectoryPart(folder); madeNow(folder) && at.GetLength() > 1 && madeNow(at);
         at = YFile::GetDirectoryPart(at))
        ++above;
    if (madeNow(folder))
        directory.SetAttribute(I::FolderMadeAttribute, YString("1"));
    else
        directory.RemoveAttribute(YString(I::FolderMadeAttribute));
    if (above > 0)
        directory.SetAttribute(I::MadeAboveAttribute, YString::FromInt64(above));
    else
        directory.RemoveAttribute(YString(I::MadeAboveAttribute));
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
    errorSaysWhatHappened = false;
    m_notTakenBack.clear();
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
    if (!errorText.IsEmpty() && !m_notTakenBack.empty()) {
        errorText.Append("\n\n");
        errorText.Append(WithPaths(T::NotTakenBack, m_notTakenBack));
    }
    return 0;
}

void YInstallThread::Install()
{
    YSetupWindowFields& window = page->GetWindow();
    adminRights = window.GetAdminRights();
    leftovers.clear();
    YXmlItem& root = window.GetDefinition();
    const YString mainPath = YInstallEngine::NormalizeFolder(page->GetMainPath());
    // Until the first write, a failure is a refusal that says why.
    errorSaysWhatHappened = true;
    // The setup program and the state go there; the engine checks the groups' folders.
    YInstallEngine::CheckTargetFolder(mainPath);
    // One run at a time in an installation, held from before its record is read: a second start
    // into the same folder changes nothing.
    YInstallationHold hold;
    hold.Lock(mainPath);
    const std::vector<YString> chosenMade = ChosenFoldersMadeNow(root);

    std::vector<YString> earlierFolders;
    std::unique_ptr<YXmlItem> earlier;
    try {
        earlier = CheckBeforeWriting(root, hold, earlierFolders);
    } catch (...) {
        // Refused before anything was written: the chosen folders that this run made go again.
        hold.Release();
        RemoveEmptyFolders(chosenMade);
        ForgetFoldersAtEnd(chosenMade);
        throw;
    }
    root.SetAttribute(I::MainPathAttribute, mainPath);
    root.SetAttribute(I::AdminRightsAttribute, YString::FromInt(adminRights));
    // An end of the process (a signal, a failed walk, a lost display) waits until the copy has
    // stopped and taken back what it wrote, or, once the files are in place, until the record, the
    // uninstall entry and the links are made.
    YFileInProgress running;
    // From here this run takes back the folders made for its hold itself.
    ForgetFoldersAtEnd(chosenMade);
    CopyFiles(root, earlier.get(), earlierFolders, chosenMade, hold);

    // Only now that this run's record covers both: what the earlier run had and this one neither
    // installed nor left in place goes, and what cannot go stays named in the record.
    if (earlier != nullptr)
        RemoveDroppedFiles(*earlier, root, mainPath);
    // The files are done: the line of the last one goes.
    if (YInstallTextView* info = page->GetFileInfoText())
        info->SetText(YString());
    FinishAfterFiles(root, earlier.get(), SetupPathIn(mainPath));
}

std::vector<YString> YInstallThread::ChosenFoldersMadeNow(YXmlItem& root)
{
    // The folders above them that the run makes on the way come first, so that they go last.
    std::vector<YString> chosenMade;
    for (YXmlItem* directory : root.GetSubItems()) {
        if (!Def::IsElement(*directory, I::DirectoryElement) ||
            !Def::IsOn(*directory, I::FolderMadeAttribute, false))
            continue;
        const YString folder =
            YInstallEngine::NormalizeFolder(directory->GetAttribute(I::PathAttribute, YString()));
        std::vector<YString> chain =
            YInstallEngine::FoldersMadeAbove(folder, Def::GetNumber(*directory, I::MadeAboveAttribute, 0));
        chosenMade.insert(chosenMade.end(), chain.rbegin(), chain.rend());
        chosenMade.push_back(folder);
    }
    return chosenMade;
}

std::unique_ptr<YXmlItem> YInstallThread::CheckBeforeWriting(YXmlItem& root, const YInstallationHold& hold,
                                                             std::vector<YString>& earlierFolders)
{
    const YString& mainPath = hold.GetFolder();
    // A run over an earlier one of this installation.
    std::unique_ptr<YXmlItem> earlier = LoadEarlierRecord(root, hold, earlierFolders);
    NoteFoldersMadeBefore(root, earlier.get(), earlierFolders);
    m_desktopMadeBefore = earlier != nullptr && YInstallLinks::IsDesktopMade(*earlier);
    NoteDesktopMade(root);
    NoteMenuFoldersMade(root,
                        earlier != nullptr ? std::vector<const YXmlItem*>{earlier.get()}
                                           : std::vector<const YXmlItem*>{},
                        YInstallLinks::GetMenuFolder(adminRights));
    SetCurrentPaths(root, page->GetWindow());
    CheckTargetPaths(root, page->GetWindow().GetPathMacros());
    CheckRemovable(root, mainPath);
    // A product's file under the installation's own name would be lost when the run lets go of
    // its hold, or take the place of its setup program or record.
    const YString ownFile = YInstallationHold::FindOwnFile(root, mainPath);
    if (!ownFile.IsEmpty())
        YInstallationHold::Refuse(I::OwnFileInDefinition, ownFile);
    return earlier;
}

void YInstallThread::CopyFiles(YXmlItem& root, YXmlItem* earlier, const std::vector<YString>& earlierFolders,
                               const std::vector<YString>& chosenMade, YInstallationHold& hold)
{
    YSetupWindowFields& window = page->GetWindow();
    const YString& mainPath = hold.GetFolder();
    const YString setupPath = SetupPathIn(mainPath);
    const bool setupThere = YFile::Exists(setupPath);
    // The record as it was, to put back should this run fail.
    const YString statePath = Def::GetStatePath(mainPath);
    YMemoryStream stateBefore;
    const bool stateThere = YFile::Exists(statePath);
    const bool stateRead = stateThere && ReadWhole(statePath, stateBefore);

    auto engine = std::make_unique<YInstallEngine>();
    engine->SetFoldersMadeBefore(earlierFolders);
    errorSaysWhatHappened = false;
    try {
        // What a run that was ended half-way left of the setup program and the state.
        YAtomicFile::RemoveStaleTemporariesOf(mainPath, {YFile::GetFileNamePart(setupPath).ToStdUtf8(),
                                                         YFile::GetFileNamePart(statePath).ToStdUtf8()});
        // Before anything is written, the record names all that this run may write besides all
        // that the earlier one holds: whenever the process ends, the installed setup program
        // removes the whole of both, and a new run finds them its own.
        SaveRecord(root, earlier, Carry::Everything);
        // Made with the main one; one that went since is made again.
        for (const YXmlItem* directory : root.GetSubItems()) {
            if (Def::IsElement(*directory, I::DirectoryElement))
                YFile::CreatePath(
                    YInstallEngine::NormalizeFolder(directory->GetAttribute(I::PathAttribute, YString())));
        }
        if (!setupThere)
            CopySetupProgram(mainPath, window);
        // Again once the groups' folders are made, with whether they were there before.
        engine->SetBeforeWriting([&] { SaveRecord(root, earlier, Carry::Everything); });
        engine->ProcessFiles(root, &window.GetContainer(), page->GetStatusText(), page->GetFileInfoText(),
                             page->GetFileProgress(), page->GetTotalProgress(), false);
        // An earlier uninstaller stays in place until every file is written.
        if (setupThere)
            CopySetupProgram(mainPath, window);
        else
            window.SetInstalledSetupPath(setupPath);
    } catch (...) {
        // A file that could not be replaced is named by its message.
        try {
            throw;
        } catch (const YException& failure) {
            errorSaysWhatHappened = failure.GetCode() == ReplaceFailureCode;
        } catch (...) {
        }
        std::vector<YString> left = engine->TakeBack(chosenMade);
        if (!setupThere && !DeleteQuietly(setupPath))
            left.push_back(setupPath);
        // What stays of this run is named in the record that stays; else the earlier one returns.
        // A record that could not be read stays this run's, which names the earlier files too.
        if (left.empty() && (!stateThere || stateRead))
            PutBackRecord(statePath, stateThere, stateBefore);
        // The main folder held the setup program, the record and the lock until now: the chosen
        // folders this run made go once they are empty.
        hold.Release();
        RemoveEmptyFolders(chosenMade);
        m_notTakenBack = left;
        throw;
    }
}

void YInstallThread::FinishAfterFiles(YXmlItem& root, YXmlItem* earlier, const YString& setupPath)
{
    // From here the files are in place: a step that fails keeps what they need (the entry and the
    // links made), records it, and says which step it was.
    const char* step = T::SavingStateStep;
    try {
        SaveRecord(root, earlier, Carry::LeftoversAndLinks);
        step = T::WritingEntryStep;
        WriteUninstallEntry(root, UninstallKeyName(root), setupPath);
        step = T::CreatingLinksStep;
        if (YInstallTextView* status = page->GetStatusText())
            status->SetText(YString(T::CreatingShortcuts));
        const YString menu = YInstallLinks::GetMenuFolder(adminRights);
        // A fresh account may not have its menu folder yet.
        YFile::CreatePath(menu);
        std::vector<YString> notMade;
        std::vector<YString> made;
        CreateLinks(menu, root, notMade, made, [&] { SaveRecord(root, earlier, Carry::LeftoversAndLinks); });
        // The earlier run's links that this run did not make again go: a link to a component no
        // longer chosen would point at nothing.
        if (earlier != nullptr) {
            made.insert(made.end(), notMade.begin(), notMade.end());
            RemoveDroppedLinks(*earlier, made);
        }
        // Links not made end the run: the record below names them all.
        if (!notMade.empty())
            throw YException(YString::Empty, WithPaths(T::LinksNotMade, notMade), 0);
        // Again with what the links noted, such as a desktop folder they made.
        step = T::SavingStateStep;
        SaveRecord(root, earlier, Carry::Leftovers);
    } catch (const YException& failure) {
        // The record names this run's links and those of the earlier run, made or not.
        try {
            SaveRecord(root, earlier, Carry::LeftoversAndLinks);
        } catch (const YException&) {
            // The record of the copy names all of them already.
        }
        YFormatter formatter(YTranslate(YString(T::StepFailed), YString::Empty));
        formatter << YTranslate(YString(step), YString::Empty) << failure.GetMessage();
        errorSaysWhatHappened = true;
        throw YException(YString::Empty, formatter.ToString(), 0);
    }
}

void YInstallThread::RemoveEmptyFolders(const std::vector<YString>& folders)
{
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        try {
            if (YFile::DirectoryExists(*folder))
                YFile::RemoveDirectory(*folder);
        } catch (const YException&) {
            // Not empty: it stays.
        }
    }
}

void YInstallThread::CheckRemovable(YXmlItem& root, const YString& mainPath)
{
    const auto check = [&mainPath](const YXmlItem& element) {
        const YString folder = element.GetAttribute(I::CurrentPathAttribute, YString());
        // Nothing is written where the installed uninstaller would refuse to remove it.
        if (const char* why = YInstallationFolders::WhyNotRemovable(folder, mainPath)) {
            YFormatter formatter(YTranslate(YString(T::FolderNotRemovable), YString::Empty));
            formatter << folder << YTranslate(YString(why), YString::Empty);
            throw YException(YString::Empty, formatter.ToString(), 0);
        }
    };
    for (YXmlItem* group : root.GetSubItems()) {
        if (!Def::IsElement(*group, I::FilesElement))
            continue;
        if (Def::IsOn(*group, I::EnabledAttribute, false))
            check(*group);
        for (YXmlItem* copy : group->GetSubItems()) {
            if (Def::IsElement(*copy, I::CopyElement) && Def::IsOn(*copy, I::EnabledAttribute, false) &&
                Def::IsOn(*copy, I::WindowsAttribute, true))
                check(*copy);
        }
    }
}

void YInstallThread::NoteDesktopMade(YXmlItem& root)
{
    // One that is missing is noted by the link that makes it, once its mkdir has.
    if (!m_desktopMadeBefore)
        return;
    YList<YXmlItem*> shortcuts;
    root.FindDescendants(YString(T::ShortcutElement), shortcuts);
    for (YXmlItem* shortcut : shortcuts) {
        if (Def::IsOn(*shortcut, T::DesktopAttribute, false))
            shortcut->SetAttribute(YString(I::FolderMadeAttribute), YString("1"));
    }
}

std::unique_ptr<YXmlItem> YInstallThread::LoadEarlierRecord(const YXmlItem& root,
                                                            const YInstallationHold& hold,
                                                            std::vector<YString>& folders)
{
    const YString& mainPath = hold.GetFolder();
    const YString statePath = Def::GetStatePath(mainPath);
    // What the installed uninstaller would refuse is refused before anything is written.
    YInstallationHold::CheckTrusted(mainPath);
    if (!YFile::Exists(statePath)) {
        hold.CheckHeld();
        return nullptr;
    }
    auto earlier = std::make_unique<YXmlItem>();
    try {
        Def::LoadTrustedState(mainPath, *earlier);
    } catch (const YException&) {
        hold.CheckHeld();
        // A record cut short names only part of the installation: taken for none, what it names
        // would stay unrecorded. One that is no record at all names nothing to keep.
        if (!Def::IsStateWhole(mainPath) && Def::IsStateBegun(mainPath))
            YInstallationHold::Refuse(I::StateIncomplete, statePath);
        return nullptr;
    }
    // A record copied with its folder, or edited, names another folder's files: this folder is
    // installed as one without a record of its own, whoever made the one it was copied from.
    if (YInstallationHold::IsCopy(*earlier, mainPath)) {
        hold.CheckHeld();
        return nullptr;
    }
    if (Def::NeedsAdministrator(*earlier))
        YInstallationHold::Refuse(T::AdministratorsInstallation, mainPath);
    hold.CheckHeld();
    // Another product's record in the same folder is not this installation's.
    if (!(UninstallKeyName(*earlier) == UninstallKeyName(root)))
        return nullptr;
    // It counts only where the main folder it names is this one, or a spelling of it that went,
    // and as its uninstaller takes it.
    if (!YInstallationHold::IsRecordOf(*earlier, mainPath))
        return nullptr;
    try {
        // Its uninstaller would refuse a main folder no installation can have.
        YInstallationFolders::CheckFolder(
            YInstallEngine::NormalizeFolder(earlier->GetRequiredAttribute(I::MainPathAttribute)));
        YInstallationHold::CheckRecordFolder(*earlier, mainPath, YInstallationHold::Use::Change);
        std::vector<YString> files;
        YInstallEngine::ListRecord(*earlier, files, folders);
    } catch (const YException&) {
        // A record that its uninstaller could not walk either names nothing to keep.
        folders.clear();
        return nullptr;
    }
    return earlier;
}

void YInstallThread::RemoveDroppedFiles(YXmlItem& earlier, YXmlItem& root, const YString& mainPath)
{
    // What this run installed or left in place, told apart by the files themselves.
    std::vector<YString> kept;
    std::vector<YString> folders;
    YInstallEngine::ListTargets(root, kept, folders);
    kept.insert(kept.end(), folders.begin(), folders.end());
    kept.push_back(mainPath);
    kept.push_back(Def::GetStatePath(mainPath));
    kept.push_back(SetupPathIn(mainPath));
    // The files an optional package added stay, recorded, whether or not this build installs them.
    for (YXmlItem* group : earlier.GetSubItems()) {
        if (Def::IsElement(*group, I::FilesElement))
            KeepPackageEntries(*group, group->GetAttribute(I::CurrentPathAttribute, YString()), kept);
    }
    // The earlier run's files go as its uninstaller would take them, from its own main folder.
    YString earlierMain = earlier.GetAttribute(I::MainPathAttribute, YString());
    earlierMain = earlierMain.IsEmpty() || earlierMain[0] != u'/'
                      ? mainPath
                      : YInstallEngine::NormalizeFolder(earlierMain);
    YInstallEngine removal;
    removal.SetKept(kept);
    removal.SetMarkingLeftovers(true);
    removal.SetRemovalCheck([earlierMain](const YString& folder) {
        return YInstallationFolders::RemovalBaseOfRun(folder, earlierMain);
    });
    removal.ProcessFiles(earlier, nullptr, nullptr, page->GetFileInfoText(), nullptr, nullptr, true);
    leftovers = removal.GetLeftovers();
}

void YInstallThread::KeepPackageEntries(YXmlItem& item, const YString& folder, std::vector<YString>& kept)
{
    if (folder.IsEmpty() || folder[0] != u'/')
        return;
    for (YXmlItem* child : item.GetSubItems()) {
        const YString name = child->GetAttribute(I::NameAttribute, YString());
        if (Def::IsElement(*child, I::DirElement)) {
            KeepPackageEntries(*child, YFile::Combine(folder, name), kept);
        } else if (Def::IsElement(*child, I::FileElement) &&
                   child->HasAttribute(YString(I::PackageEntryAttribute))) {
            kept.push_back(YInstallEngine::NormalizeFolder(YFile::Combine(folder, name)));
            // Carried into the new record as what stays of the earlier one.
            child->SetAttribute(YString(YInstallEngine::LeftAttribute), YString("1"));
        }
    }
}

void YInstallThread::RemoveDroppedLinks(YXmlItem& earlier, const std::vector<YString>& kept)
{
    const int32_t earlierRights = static_cast<int32_t>(
        earlier.GetAttribute(I::AdminRightsAttribute, YString::FromInt(adminRights)).ToInt64());
    try {
        YInstallLinks(YString(), nullptr, earlierRights)
            .RemoveLinks(YInstallLinks::GetMenuFolder(earlierRights), earlier, &kept);
    } catch (const YException&) {
        // A link tree the removal cannot walk was not made by the earlier run either.
    }
}

void YInstallThread::NoteFoldersMadeBefore(YXmlItem& root, const YXmlItem* earlier,
                                           const std::vector<YString>& earlierFolders)
{
    if (earlier == nullptr)
        return;
    const auto madeBefore = [&earlierFolders](const YString& path) {
        return std::any_of(earlierFolders.begin(), earlierFolders.end(), [&](const YString& folder) {
            return folder == path || YFile::IsSameFile(folder, path);
        });
    };
    for (YXmlItem* directory : root.GetSubItems()) {
        if (!Def::IsElement(*directory, I::DirectoryElement))
            continue;
        const YString path =
            YInstallEngine::NormalizeFolder(directory->GetAttribute(I::PathAttribute, YString()));
        if (madeBefore(path))
            directory->SetAttribute(I::FolderMadeAttribute, YString("1"));
        if (!Def::IsOn(*directory, I::FolderMadeAttribute, false))
            continue;
        // Every level above it that this run makes, then every one above those that the earlier
        // run made, at whatever depth the earlier run's own folder was: a folder moved deeper keeps
        // the folders made for it before.
        int64_t above = Def::GetNumber(*directory, I::MadeAboveAttribute, 0);
        const std::vector<YString> madeNow = YInstallEngine::FoldersMadeAbove(path, above);
        YString at = madeNow.empty() ? path : madeNow.back();
        for (YString next = YFile::GetDirectoryPart(at);
             !(next == at) && next.GetLength() > 1 && madeBefore(next);
             next = YFile::GetDirectoryPart(next)) {
            at = next;
            ++above;
        }
        if (above > Def::GetNumber(*directory, I::MadeAboveAttribute, 0))
            directory->SetAttribute(I::MadeAboveAttribute, YString::FromInt64(above));
    }
}

void YInstallThread::NoteMenuFoldersMade(YXmlItem& element, const std::vector<const YXmlItem*>& earlier,
                                         const YString& base)
{
    for (YXmlItem* child : element.GetSubItems()) {
        if (!Def::IsElement(*child, T::ShortcutDirectoryElement))
            continue;
        const YString name = child->GetAttribute(I::NameAttribute, YString());
        // The record's own and those it carries from the runs before it.
        std::vector<const YXmlItem*> before;
        for (const YXmlItem* parent : earlier) {
            for (const YXmlItem* item : parent->GetSubItems()) {
                if (Def::IsElement(*item, T::ShortcutDirectoryElement) &&
                    item->GetAttribute(I::NameAttribute, YString()) == name)
                    before.push_back(item);
            }
        }
        YString folder;
        try {
            folder = YFile::SafeJoin(base, name);
        } catch (const YException&) {
            continue; // the links refuse it
        }
        // Made by an earlier run of this installation (whose record may not say), whichever of them
        // made it; one that this run makes is noted by the links once their mkdir has made it.
        const bool made = std::any_of(before.begin(), before.end(), [](const YXmlItem* item) {
            return Def::IsOn(*item, I::FolderMadeAttribute, true);
        });
        child->SetAttribute(I::FolderMadeAttribute, YString(made ? "1" : "0"));
        NoteMenuFoldersMade(*child, before, folder);
    }
}

void YInstallThread::SaveRecord(const YXmlItem& root, YXmlItem* earlier, Carry carry)
{
    const YString mainPath = YInstallEngine::NormalizeFolder(root.GetRequiredAttribute(I::MainPathAttribute));
    if (earlier == nullptr) {
        Def::SaveState(root, mainPath);
        return;
    }
    YXmlItem record;
    record = root;
    for (const YXmlItem* item : earlier->GetSubItems()) {
        const bool group = Def::IsElement(*item, I::FilesElement);
        const bool link =
            Def::IsElement(*item, T::ShortcutElement) || Def::IsElement(*item, T::ShortcutDirectoryElement);
        // The packages the update manager installed stay recorded, so that it does not offer them again.
        if (Def::IsElement(*item, I::PackageElement)) {
            auto copy = std::make_unique<YXmlItem>();
            *copy = *item;
            record.AddSubItem(copy.release());
            continue;
        }
        if (!(group || (link && carry != Carry::Leftovers)))
            continue;
        auto copy = std::make_unique<YXmlItem>();
        *copy = *item;
        // After the removal a group carries only the entries that stayed, or nothing.
        if (group && carry != Carry::Everything && !YInstallEngine::KeepLeftEntries(*copy))
            continue;
        copy->SetAttribute(YString(I::EarlierAttribute), YString("1"));
        record.AddSubItem(copy.release());
    }
    Def::SaveState(record, mainPath);
}

void YInstallThread::PutBackRecord(const YString& statePath, bool wasThere, YMemoryStream& content)
{
    try {
        if (!wasThere) {
            if (YFile::Exists(statePath))
                YFile::Delete(statePath);
            return;
        }
        YAtomicFile file(statePath);
        content.Seek(0, YStream::FromStart);
        content.CopyTo(file.GetStream());
        file.Commit();
    } catch (const YException&) {
        // The record of this run stays: it names the earlier installation's files too.
    }
}

bool YInstallThread::ReadWhole(const YString& path, YMemoryStream& content)
{
    try {
        YStdFileStream file(path, YStdFileStream::OpenRead);
        file.CopyTo(content);
        return true;
    } catch (const YException&) {
        return false;
    }
}

void YInstallThread::SetCurrentPath(YXmlItem& element, const YPathMacros& macros)
{
    const YString destination = element.GetRequiredAttribute(I::DestinationAttribute);
    const YString expanded = macros.ExpandFullPath(destination);
    // The folder as the engine writes to it, so that the uninstaller finds the same one.
    element.SetAttribute(I::CurrentPathAttribute, YInstallEngine::NormalizeFolder(expanded));
}

void YInstallThread::SetCurrentPaths(YXmlItem& root, YSetupWindowFields& window)
{
    const YPathMacros& macros = window.GetPathMacros();
    // The chosen folders that this installation made before the groups are counted.
    std::vector<YString> made;
    std::vector<int64_t> madeAbove;
    for (YXmlItem* directory : root.GetSubItems()) {
        if (Def::IsElement(*directory, I::DirectoryElement) &&
            Def::IsOn(*directory, I::FolderMadeAttribute, false)) {
            made.push_back(
                YInstallEngine::NormalizeFolder(directory->GetAttribute(I::PathAttribute, YString())));
            madeAbove.push_back(Def::GetNumber(*directory, I::MadeAboveAttribute, 0));
        }
    }
    auto set = [&](YXmlItem& element) {
        SetCurrentPath(element, macros);
        const YString folder = element.GetAttribute(I::CurrentPathAttribute, YString());
        for (size_t i = 0; i < made.size(); ++i) {
            if (!(made[i] == folder))
                continue;
            element.SetAttribute(I::FolderMadeAttribute, YString("1"));
            if (madeAbove[i] > 0)
                element.SetAttribute(I::MadeAboveAttribute, YString::FromInt64(madeAbove[i]));
        }
    };
    // What is not for this system is never installed here, whatever a page wrote.
    const auto chosen = [](YXmlItem& element) {
        if (!Def::IsForThisSystem(element))
            element.SetAttribute(I::EnabledAttribute, YString("0"));
        return Def::IsOn(element, I::EnabledAttribute, false);
    };
    for (YXmlItem* group : root.GetSubItems()) {
        if (!Def::IsElement(*group, I::FilesElement))
            continue;
        if (chosen(*group))
            set(*group);
        // A copy is installed on its own choice, whether or not its group is.
        for (YXmlItem* copy : group->GetSubItems()) {
            if (Def::IsElement(*copy, I::CopyElement) && chosen(*copy))
                set(*copy);
        }
    }
}

void YInstallThread::CheckTargetPaths(const YXmlItem& root, const YPathMacros& macros)
{
    // A target that is no full path would be taken below the folder the installer was started
    // from: refused before anything is written, as a folder is.
    for (const YXmlItem* target : Def::FindTargets(root))
        macros.ExpandFullPath(target->GetAttribute(I::DestinationAttribute, YString()), true);
}

YString YInstallThread::CopySetupProgram(const YString& mainPath, YSetupWindowFields& window)
{
    const YString target = SetupPathIn(mainPath);
    window.SetInstalledSetupPath(target);
    const YString program = m_programPath.IsEmpty() ? YGetProgramFilePath() : m_programPath;
    YSfx payload(program);
    std::unique_ptr<YStream> executable = payload.OpenExecutablePart();
    // The old uninstaller stays in place until the new one is whole.
    YAtomicFile file(target, YAtomicFile::Content::Program);
    executable->CopyTo(file.GetStream());
    executable.reset();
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

void YInstallThread::CreateLinks(const YString& base, YXmlItem& element, std::vector<YString>& notMade,
                                 std::vector<YString>& made, std::function<void()> folderMade)
{
    YInstallLinks links(page->GetMainPath(), &page->GetWindow().GetPathMacros(), adminRights);
    links.SetDesktopMadeBefore(m_desktopMadeBefore);
    links.SetOnFolderMade(std::move(folderMade));
    links.CreateLinks(base, element, &notMade, &made);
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
    for (size_t i = 0; i < directories.size(); ++i)
        window.GetPathMacros().AddPathMacro(directories[i]->GetAttribute(I::IdAttribute, YString::Empty),
                                            paths[i]);
    if (paths.empty())
        return YString();
    // Every chosen folder is made now, each held from its own mkdir until the install thread takes
    // them over: an end before then (a signal, a failed walk, a lost display) removes those this run
    // made once they are empty, and only those. An end that begins while they are made waits until
    // it knows them. The uninstaller removes only the folders that the installation made: the
    // record names those that this run's mkdir made, once it made them.
    const YFileInProgress making;
    std::vector<YString> registered;
    try {
        for (size_t i = 0; i < directories.size(); ++i) {
            std::vector<YString> made;
            std::vector<int> held;
            const auto hold = [&] {
                for (size_t at = 0; at < made.size(); ++at) {
                    YFileInProgress::RemoveFolderAtEnd(made[at].ToStdUtf8(), held[at]);
                    registered.push_back(made[at]);
                }
            };
            try {
                YFile::CreatePath(paths[i], &made, &held);
            } catch (...) {
                hold();
                throw;
            }
            hold();
            NoteChosenFolderMade(*directories[i], paths[i], made);
        }
    } catch (...) {
        // A chosen folder that cannot be made: the ones made before it go again.
        for (auto folder = registered.rbegin(); folder != registered.rend(); ++folder)
            YFileInProgress::RemoveHeldFolder(folder->ToStdUtf8());
        throw;
    }
    return paths.front();
}

void YInstallThread::ForgetFoldersAtEnd(const std::vector<YString>& folders)
{
    for (const YString& folder : folders)
        YFileInProgress::ForgetFolderAtEnd(folder.ToStdUtf8());
}
