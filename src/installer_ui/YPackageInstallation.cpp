// Installing one update or package into the installation: each of its container's file groups
// goes to the installation's groups of the same folder as the user chose them (or becomes a new
// group of the installation), the install engine writes its files there, the installation's record keeps
// every file it had and gains the package's, the item is recorded in "setup.state", then come its
// note, its restart notice and its program.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "controls/YStatic.h"
#include "core/YFileInProgress.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallEngine.h"
#include "installer/YInstallThread.h"
#include "installer/YInstallationFolders.h"
#include "installer/YPathMacros.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/WindowTexts.h"
#include "installer_ui/YUpdateInstallerWindow.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YMemoryStream.h"
#include "lists/YMessageDialogWindow.h"
#include "widgets/YProgressBar.h"

namespace {

namespace T = InstallerUiTexts;
namespace I = InstallerTexts;
using Def = YInstallDefinition;
using windowtexts::Fail;
using windowtexts::Filled;
using windowtexts::Line;
using windowtexts::Markup;

std::vector<YXmlItem*> FileGroups(const YXmlItem& root)
{
    std::vector<YXmlItem*> groups;
    for (YXmlItem* child : root.GetSubItems()) {
        // An earlier run's group that a reinstall could not remove is the uninstaller's alone.
        if (Def::IsElement(*child, I::FilesElement) && !Def::IsOn(*child, I::EarlierAttribute, false))
            groups.push_back(child);
    }
    return groups;
}

// An enabled group or copy whose folder ends in a file name (a last part with a dot) is moved to
// the folder above it.
void CutLastFileFromPath(YXmlItem& element)
{
    if (!Def::IsOn(element, I::EnabledAttribute, false))
        return;
    const YString path = element.GetRequiredAttribute(YString(I::CurrentPathAttribute));
    if (YFile::GetFileNamePart(path).Find(u'.') >= 0)
        element.SetAttribute(YString(I::CurrentPathAttribute), YFile::GetDirectoryPart(path));
}

void RemoveChildren(YXmlItem& parent, const char* first, const char* second = nullptr)
{
    std::vector<YXmlItem*> doomed;
    for (YXmlItem* child : parent.GetSubItems()) {
        if (Def::IsElement(*child, first) || (second != nullptr && Def::IsElement(*child, second)))
            doomed.push_back(child);
    }
    for (YXmlItem* child : doomed)
        child->Delete();
}

YXmlItem* AddCopy(YXmlItem& parent, const YXmlItem& item)
{
    YXmlItem* copy = parent.AddSubItem(new YXmlItem());
    *copy = item;
    return copy;
}

void TakeAttributes(YXmlItem& item, const YXmlItem& from)
{
    for (int32_t i = 0; i < from.GetAttributeCount(); ++i)
        item.SetAttribute(from.GetAttributeAt(i).name, from.GetAttributeAt(i).value);
}

// The folders that the installation was made with: the system folders and its directories.
YPathMacros InstallationMacros(YXmlItem& state)
{
    YPathMacros macros;
    macros.CreatePathMacros();
    for (YXmlItem* directory : state.GetSubItems()) {
        if (Def::IsElement(*directory, I::DirectoryElement) &&
            directory->HasAttribute(YString(I::PathAttribute))) {
            macros.AddPathMacro(directory->GetAttribute(YString(I::IdAttribute), YString::Empty),
                                YInstallEngine::NormalizeFolder(directory->GetCachedAttribute()));
        }
    }
    return macros;
}

// The folder of a group: where it was installed, or, for a group that the user did not choose,
// where its destination would have put it (its chosen copies take its files from there).
YString GroupFolder(YXmlItem& group, const YPathMacros& macros)
{
    if (group.HasAttribute(YString(I::CurrentPathAttribute)))
        return YInstallEngine::NormalizeFolder(group.GetCachedAttribute());
    if (!group.HasAttribute(YString(I::DestinationAttribute)))
        return YString();
    try {
        return YInstallEngine::NormalizeFolder(macros.ExpandFullPath(group.GetCachedAttribute()));
    } catch (const YException&) {
        return YString();
    }
}

// The installed groups whose folder is the given one, in order; with the cut, also those whose
// folder is the given one followed by a file name.
std::vector<YXmlItem*> FindGroups(YXmlItem& state, const YPathMacros& macros, const YString& folder, bool cut)
{
    std::vector<YXmlItem*> found;
    for (YXmlItem* group : FileGroups(state)) {
        const YString path = GroupFolder(*group, macros);
        if (path.IsEmpty())
            continue;
        if (path == folder ||
            (cut && Def::IsOn(*group, I::EnabledAttribute, false) &&
             YFile::GetFileNamePart(path).Find(u'.') >= 0 && YFile::GetDirectoryPart(path) == folder))
            found.push_back(group);
    }
    return found;
}

// Whether a new group may be made in the folder: the main folder, a directory of the installation
// or a folder of one of its groups holds it.
bool BelongsToInstallation(YXmlItem& state, const YString& mainPath, const YString& folder)
{
    if (YInstallEngine::IsAtOrBelow(folder, YInstallEngine::NormalizeFolder(mainPath)))
        return true;
    for (YXmlItem* item : state.GetSubItems()) {
        const bool directory = Def::IsElement(*item, I::DirectoryElement);
        const bool group =
            Def::IsElement(*item, I::FilesElement) && Def::IsOn(*item, I::EnabledAttribute, false);
        const char* attribute = directory ? I::PathAttribute : I::CurrentPathAttribute;
        if ((directory || group) && item->HasAttribute(YString(attribute)) &&
            YInstallEngine::IsAtOrBelow(folder, YInstallEngine::NormalizeFolder(item->GetCachedAttribute())))
            return true;
    }
    return false;
}

// The notes of the folders the writing made for a group (and its copies, in order) onto the
// recorded group; whether that changed the record.
bool CopyFolderNotes(YXmlItem& written, YXmlItem& recorded)
{
    bool changed = false;
    // A note the record lacks reads as its default: made where the group makes its folder, nothing
    // made above.
    const char* made = Def::IsOn(recorded, I::CreatePathAttribute, true) ? "1" : "0";
    for (const auto& [note, fallback] :
         {std::pair<const char*, const char*>{I::FolderMadeAttribute, made}, {I::MadeAboveAttribute, "0"}}) {
        const YString value = written.GetAttribute(YString(note), YString(fallback));
        if (!(recorded.GetAttribute(YString(note), YString(fallback)) == value)) {
            recorded.SetAttribute(YString(note), value);
            changed = true;
        }
    }
    std::vector<YXmlItem*> writtenCopies;
    for (YXmlItem* copy : written.GetSubItems()) {
        if (Def::IsElement(*copy, I::CopyElement))
            writtenCopies.push_back(copy);
    }
    size_t next = 0;
    for (YXmlItem* copy : recorded.GetSubItems()) {
        if (Def::IsElement(*copy, I::CopyElement) && next < writtenCopies.size())
            changed = CopyFolderNotes(*writtenCopies[next++], *copy) || changed;
    }
    return changed;
}

// The entry's name as the engine joins it to its folder.
YString EntryName(const YXmlItem& entry)
{
    YString name = entry.GetAttribute(YString(I::NameAttribute), YString::Empty);
    name.ReplaceChar(u'\\', YString("/"));
    return name;
}

using FileEntries = std::map<std::u16string, std::vector<YXmlItem*>>;

// Every file entry below the item by its path in the group's folder.
void CollectFiles(YXmlItem& item, const YString& prefix, FileEntries& files)
{
    for (YXmlItem* child : item.GetSubItems()) {
        const YString path = YString::Concat(prefix, EntryName(*child));
        if (Def::IsElement(*child, I::FileElement))
            files[path.ToStdU16()].push_back(child);
        else if (Def::IsElement(*child, I::DirElement))
            CollectFiles(*child, YString::Concat(path, YString("/")), files);
    }
}

// The package's entries into the installed ones: a file that the installation has at the same path
// takes the package's entry, a folder of the same name takes the package's attributes and its
// entries merged, everything else is added.
void MergeEntries(YXmlItem& installed, const YXmlItem& offered, const YString& prefix, FileEntries& files,
                  const YString& package)
{
    for (const YXmlItem* entry : offered.GetSubItems()) {
        const YString path = YString::Concat(prefix, EntryName(*entry));
        if (!Def::IsElement(*entry, I::DirElement)) {
            const auto found =
                Def::IsElement(*entry, I::FileElement) ? files.find(path.ToStdU16()) : files.end();
            if (found != files.end()) {
                for (YXmlItem* old : found->second)
                    old->Delete();
                files.erase(found);
            }
            YXmlItem* added = AddCopy(installed, *entry);
            // An optional package's files are the user's choice: a newer full installer keeps them.
            if (!package.IsEmpty() && Def::IsElement(*added, I::FileElement))
                added->SetAttribute(YString(I::PackageEntryAttribute), package);
            continue;
        }
        YXmlItem* folder = nullptr;
        for (YXmlItem* child : installed.GetSubItems()) {
            if (Def::IsElement(*child, I::DirElement) && EntryName(*child) == EntryName(*entry))
                folder = child;
        }
        if (folder == nullptr)
            folder = installed.AddSubItem(new YXmlItem(entry->name));
        TakeAttributes(*folder, *entry);
        MergeEntries(*folder, *entry, YString::Concat(path, YString("/")), files, package);
    }
}

// The installed groups of one folder, in order, each with the paths its record names there.
struct FolderGroups
{
    YString folder;
    std::vector<YXmlItem*> groups;
    std::vector<FileEntries> files;
};

std::vector<FolderGroups> GroupsByFolder(YXmlItem& state, const YPathMacros& macros)
{
    std::vector<FolderGroups> folders;
    for (YXmlItem* group : FileGroups(state)) {
        const YString folder = GroupFolder(*group, macros);
        if (folder.IsEmpty())
            continue;
        auto at = std::find_if(folders.begin(), folders.end(),
                               [&folder](const FolderGroups& groups) { return groups.folder == folder; });
        if (at == folders.end())
            at = folders.insert(folders.end(), FolderGroups{folder, {}, {}});
        at->groups.push_back(group);
        CollectFiles(*group, YString(), at->files.emplace_back());
    }
    return folders;
}

// The group that takes the file at the path: in the innermost folder of groups that holds it, the
// group that installed it, a chosen one first, else the folder's first chosen group, else its
// first group. Null when no group's folder holds it.
const YXmlItem* OwnerOf(const std::vector<FolderGroups>& folders, const YString& path)
{
    const FolderGroups* innermost = nullptr;
    for (const FolderGroups& at : folders) {
        if (YInstallEngine::IsAtOrBelow(YFile::GetDirectoryPart(path), at.folder) &&
            (innermost == nullptr || at.folder.GetLength() > innermost->folder.GetLength()))
            innermost = &at;
    }
    if (innermost == nullptr)
        return nullptr;
    const std::u16string relative =
        path.Mid(innermost->folder.GetLength() + 1, path.GetLength() - innermost->folder.GetLength() - 1)
            .ToStdU16();
    const YXmlItem* recorded = nullptr;
    const YXmlItem* chosen = nullptr;
    for (size_t i = 0; i < innermost->groups.size(); ++i) {
        const bool on = Def::IsOn(*innermost->groups[i], I::EnabledAttribute, false);
        if (innermost->files[i].count(relative) != 0) {
            if (on)
                return innermost->groups[i];
            recorded = recorded != nullptr ? recorded : innermost->groups[i];
        }
        chosen = chosen == nullptr && on ? innermost->groups[i] : chosen;
    }
    return recorded != nullptr ? recorded : chosen != nullptr ? chosen : innermost->groups.front();
}

bool HoldsFile(const YXmlItem& item)
{
    for (const YXmlItem* child : item.GetSubItems()) {
        if (Def::IsElement(*child, I::FileElement) ||
            (Def::IsElement(*child, I::DirElement) && HoldsFile(*child)))
            return true;
    }
    return false;
}

// Keeps below the item the files at the paths the group owns, with the folders on their way; a
// folder that holds no file stays only for the group that takes the new files. Whether anything
// stays.
bool KeepOwned(YXmlItem& item, const YString& prefix, const std::function<bool(const YString&)>& owns,
               bool takesNew)
{
    bool kept = false;
    std::vector<YXmlItem*> doomed;
    for (YXmlItem* child : item.GetSubItems()) {
        const YString path = YString::Concat(prefix, EntryName(*child));
        bool keep = takesNew;
        if (Def::IsElement(*child, I::FileElement)) {
            keep = owns(path);
        } else if (Def::IsElement(*child, I::DirElement)) {
            const bool holdsFile = HoldsFile(*child);
            keep = KeepOwned(*child, YString::Concat(path, YString("/")), owns, takesNew) ||
                   (!holdsFile && takesNew);
        }
        if (keep)
            kept = true;
        else
            doomed.push_back(child);
    }
    for (YXmlItem* child : doomed)
        child->Delete();
    return kept;
}

// Refuses, before the record names them, entries aimed at the installation's own files (by any
// spelling): a record naming its own setup program or itself as a file of the installation would
// have its uninstaller delete them.
void RefuseOwnFiles(YXmlItem& merged, const YString& mainPath)
{
    const YString file = YInstallationHold::FindOwnFile(merged, mainPath);
    if (!file.IsEmpty())
        Fail((YFormatter(YTranslate(T::UpdateEntryFailed))
              << file
              << (YFormatter(YTranslate(YString(I::ProtectedFile), YString::Empty)) << file).ToString())
                 .ToString());
}

} // namespace

bool YUpdateInstallerWindow::InstallPackage(YXmlItem& item, YStream& stream)
{
    const bool package = Def::IsOn(item, T::PackageAttribute, false);
    const YString name = item.GetRequiredAttribute(YString(I::NameAttribute));
    ShowStep(Filled(YTranslate(T::InstallingPackageStep), name));
    YLargeResourceLibrary container;
    try {
        stream.Seek(0, YStream::FromStart);
        container.Open(stream);
    } catch (const YException&) {
        Fail(YTranslate(T::NotDownloadedCorrectly));
    }
    ShowFileLine(Filled(YTranslate(T::InstallingFile), name));
    // The total bar counts the items: this one's files fill the share after those done.
    m_totalBarView.itemsDone = m_totalBar->GetPosition();
    // The record as it was, for a package that changes nothing.
    YXmlItem recorded;
    recorded = m_state;
    // The folders the record names as made by an earlier run (one ended half-way among them) are
    // found again as made, not taken for the user's: the uninstaller still removes them.
    std::vector<YString> madeBefore;
    try {
        std::vector<YString> files;
        YInstallEngine::ListRecord(recorded, files, madeBefore);
    } catch (const YException&) {
        madeBefore.clear();
    }
    m_engine.SetFoldersMadeBefore(madeBefore);
    std::vector<YString> installedBefore;
    try {
        for (const YInstallEngine::Target& target : YInstallEngine::ListTargets(recorded)) {
            if (!target.folder && target.does == YInstallEngine::Does::Makes)
                installedBefore.push_back(target.path);
        }
    } catch (const YException&) {
        installedBefore.clear();
    }
    m_engine.SetInstalledBefore(installedBefore);
    bool writing = false;
    YString statePath;
    YMemoryStream stateBefore;
    bool stateRead = false;
    // An end of the process (a signal, a failed walk, a lost display) waits until the writing has
    // stopped, taken back what it wrote and put the record back, or recorded the item.
    std::optional<YFileInProgress> copying;
    copying.emplace();
    try {
        YXmlItem merged(m_state.name);
        std::vector<std::pair<YXmlItem*, YXmlItem*>> writtenFor;
        MergeGroups(container.GetIndexRoot(), merged, package ? name : YString(), writtenFor);
        RefuseOwnFiles(merged, m_mainPath);
        // Before anything is written, the record names all that the package may write: whenever
        // the process ends, the installed uninstaller removes it.
        writing = true;
        statePath = Def::GetStatePath(m_mainPath);
        stateRead = YInstallThread::ReadWhole(statePath, stateBefore);
        SaveRecord();
        // Every file is written beside its target before the first is replaced: a damaged or
        // refused entry leaves the installation as it was.
        m_engine.SetStaged(true);
        m_engine.SetProtectedFiles(YInstallationHold::OwnFiles(m_mainPath));
        // As the installer does: the record names the folders a group makes, and those it makes
        // above them, before they are made, so that its uninstaller removes them again.
        m_engine.SetBeforeWriting([this, &writtenFor] {
            bool changed = false;
            for (const auto& [written, recorded] : writtenFor)
                changed = CopyFolderNotes(*written, *recorded) || changed;
            if (changed)
                SaveRecord();
        });
        struct Forget
        {
            YInstallEngine& engine;
            ~Forget() { engine.SetBeforeWriting(nullptr); }
        } forget{m_engine};
        m_engine.ProcessFiles(merged, &container, nullptr, &m_fileInfoView, &m_fileBarView, &m_totalBarView,
                              false);
    } catch (const YException& failure) {
        // Files put in place stay named by the record that names them; else it is as it was.
        if (!writing || m_engine.ChangedNothing()) {
            m_state = recorded;
            // A record that could not be read stays the package's, which names the earlier files too.
            if (writing && stateRead)
                YInstallThread::PutBackRecord(statePath, true, stateBefore);
        }
        if (!writing || !m_engine.ChangedNothing() || m_engine.GetFailedEntry().IsEmpty())
            throw;
        Fail((YFormatter(YTranslate(T::UpdateEntryFailed))
              << m_engine.GetFailedEntry() << failure.GetMessage())
                 .ToString());
    }
    ShowFileLine(YString(T::UpdatingInstallationState));
    RecordItem(item, package);
    copying.reset();
    m_totalBar->SetPosition(m_totalBarView.itemsDone + 1);
    // An update installer says so once its setup program is in place too.
    return IsListMode() && FinishItem(item);
}

bool YUpdateInstallerWindow::FinishItem(YXmlItem& item)
{
    // These boxes are the processing thread's own: they stay above the window, which the GUI thread
    // runs, without being among its owned windows.
    if (item.HasAttribute(YString(T::ShowInfoAttribute))) {
        YShowInformation(Markup(item.GetCachedAttribute()), this, YString());
    }
    const bool restart = Def::IsOn(item, T::RestartAttribute, false);
    if (restart && IsListMode()) {
        YShowInformation(Line(YTranslate(T::RestartNotice)), this, YString());
    }
    if (item.HasAttribute(YString(T::ExecuteAttribute))) {
        RunProgram(item.GetCachedAttribute(), !restart);
    }
    return restart;
}

void YUpdateInstallerWindow::MergeGroups(YXmlItem& packageRoot, YXmlItem& merged, const YString& package,
                                         std::vector<std::pair<YXmlItem*, YXmlItem*>>& writtenFor)
{
    const YPathMacros macros = InstallationMacros(m_state);
    for (YXmlItem* offered : FileGroups(packageRoot)) {
        // A package writes into the installation's folders and copies, never chooses copies.
        RemoveChildren(*offered, I::CopyElement);
        const bool cut = Def::IsOn(*offered, T::RemoveLastFileAttribute, false);
        YString folder = YInstallEngine::NormalizeFolder(m_mainPath);
        if (offered->HasAttribute(YString(I::DestinationAttribute))) {
            // A folder the installation does not have (a misspelt macro), or no full path, is no
            // folder of it.
            const YString written = offered->GetCachedAttribute();
            folder = YInstallEngine::NormalizeFolder(macros.ExpandFullPath(written));
            // What no installation takes is refused whatever this one's folders are.
            if (const char* why = YInstallationFolders::WhyNoPackageFolder(written, macros))
                Fail((YFormatter(YTranslate(T::PackageFolderNeverTaken))
                      << written << YTranslate(YString(why), YString::Empty))
                         .ToString());
        }
        std::vector<YXmlItem*> installed = FindGroups(m_state, macros, folder, cut);
        if (installed.empty()) {
            if (!BelongsToInstallation(m_state, m_mainPath, folder))
                Fail(Filled(YTranslate(T::PackageFolderRefused), folder));
            YXmlItem* added = m_state.AddSubItem(new YXmlItem(offered->name));
            TakeAttributes(*added, *offered);
            added->RemoveAttribute(YString(T::RemoveLastFileAttribute));
            added->text = offered->text;
            added->SetAttribute(YString(I::EnabledAttribute), YString("1"));
            added->SetAttribute(YString(I::CurrentPathAttribute), folder);
            installed.push_back(added);
        } else if (cut) {
            try {
                for (YXmlItem* group : installed) {
                    CutLastFileFromPath(*group);
                    for (YXmlItem* copy : group->GetSubItems()) {
                        if (Def::IsElement(*copy, I::CopyElement))
                            CutLastFileFromPath(*copy);
                    }
                }
            } catch (const YException&) {
                Fail(YString(T::IncompleteInstallationLog));
            }
        }
        // Each file goes by the installed groups of the folder it lands in, with the one that
        // installed it, a chosen one first: the file of a component the user left out is not
        // written. A new file goes with the first chosen group, whose record names it for the
        // uninstaller.
        const std::vector<FolderGroups> folders = GroupsByFolder(m_state, macros);
        size_t takesNew = 0;
        while (takesNew < installed.size() && !Def::IsOn(*installed[takesNew], I::EnabledAttribute, false))
            ++takesNew;
        if (takesNew == installed.size())
            takesNew = 0;
        for (size_t i = 0; i < installed.size(); ++i) {
            const auto owns = [&](const YString& path) {
                const YXmlItem* owner =
                    OwnerOf(folders, YString::Concat(YString::Concat(folder, YString("/")), path));
                if (std::find(installed.begin(), installed.end(), owner) != installed.end())
                    return owner == installed[i];
                // In the folder of other groups the file goes with their choice, written from here.
                return i == takesNew && owner != nullptr && Def::IsOn(*owner, I::EnabledAttribute, false);
            };
            YXmlItem part;
            part = *offered;
            if (!KeepOwned(part, YString(), owns, i == takesNew) && i != takesNew)
                continue;
            // The engine writes the package's entries alone, into the group's folder and copies.
            YXmlItem* group = AddCopy(merged, *installed[i]);
            writtenFor.emplace_back(group, installed[i]);
            RemoveChildren(*group, I::FileElement, I::DirElement);
            group->CopyChildrenFrom(part, group->GetParent(), group->GetDepth());
            // The record keeps what the installation wrote before.
            FileEntries files;
            CollectFiles(*installed[i], YString(), files);
            MergeEntries(*installed[i], part, YString(), files, package);
        }
    }
}

void YUpdateInstallerWindow::SaveRecord()
{
    const YString path = Def::GetStatePath(m_mainPath);
    // What an update ended half-way through its save left beside the record.
    YAtomicFile::RemoveStaleTemporariesOf(m_mainPath, {YFile::GetFileNamePart(path).ToStdUtf8()});
    Def::SaveState(m_state, m_mainPath);
}

void YUpdateInstallerWindow::RecordItem(YXmlItem& item, bool package)
{
    if (package) {
        YXmlItem* record = m_state.AddSubItem(new YXmlItem(YString(T::PackageElement)));
        *record = item;
        record->name = YString(T::PackageElement);
    } else {
        m_state.SetAttribute(YString(T::TimeAttribute), item.GetRequiredAttribute(YString(T::TimeAttribute)));
    }
    SaveRecord();
}

void YUpdateInstallerWindow::RunProgram(const YString& relative, bool wait)
{
    YString program;
    try {
        // The name comes from the server: it may not lead out of the installation.
        program = YFile::SafeJoin(m_mainPath, relative, YFile::NameSeparators::SlashOrBackslash);
    } catch (const YException&) {
        Fail(Filled(YTranslate(YString(IoTexts::CouldNotExecuteFile), YString::Empty), relative));
    }
    YFile::MakeProgramExecutable(program);
    YFile::Execute(program, nullptr, m_mainPath, wait);
}
