// The install engine: counting pass, then the pass that writes or removes the entries.
#include "installer/YInstallEngine.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <sys/stat.h>

#include "core/YException.h"
#include "core/YFileInProgress.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "installer/InstallerTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YInstallDefinition.h"
#include "installer/YInstallFileWriter.h"
#include "installer/YInstallProgressView.h"
#include "installer/YPresetInstallation.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YEntryReadAhead.h"
#include "io/YFile.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YMessageService.h"
#include "xml/YXmlItem.h"

namespace {

static_assert(YEntryReadAhead::PieceSize == YInstallEngine::BufferSize,
              "pieces as large as the copy's reads");

using Def = YInstallDefinition;
namespace T = InstallerTexts;

constexpr int32_t UserDataFolder = 1;

bool Is(const YString& text, const char* value)
{
    return YString::CompareNoCase(text, YString(value)) == 0;
}

[[noreturn]] void Throw(const YFormatter& formatter)
{
    throw YException(YString::Empty, formatter.ToString(), 0);
}

YFormatter Message(const char* text)
{
    return YFormatter(YTranslate(YString(text), YString::Empty));
}

// Only the folder's own name decides: the folders above it (such as a hidden ".local") do not.
bool FolderNameHasDot(const YString& folder)
{
    return YFile::GetFileNamePart(folder).Find(u'.') >= 0;
}

// Whether installing the entries writes a file or makes a folder: a stored folder flattened away
// makes none of its own.
bool MakesSomething(const YXmlItem& item, bool flattening)
{
    for (const YXmlItem* child : item.GetSubItems()) {
        const YString op = child->GetAttribute(T::OpAttribute, YString());
        if (Def::IsElement(*child, T::FileElement) && (Is(op, T::OpCreate) || Is(op, T::OpUpdate)))
            return true;
        if (!Def::IsElement(*child, T::DirElement))
            continue;
        const bool flattened = flattening && child->GetAttribute(T::NameAttribute, YString()).Find(u'.') < 0;
        if ((!flattened && Is(op, T::OpCreate)) || MakesSomething(*child, flattened))
            return true;
    }
    return false;
}

// A group or copy that does not make its folder first makes it all the same when it writes a file
// or makes a folder there.
bool MakesOwnFolder(const YXmlItem& element, const YXmlItem& group)
{
    if (Def::IsOn(element, T::CreatePathAttribute, true))
        return true;
    const YString folder = element.GetAttribute(T::CurrentPathAttribute, YString());
    return MakesSomething(group,
                          Def::IsOn(element, T::IgnoreSubdirsAttribute, false) && !FolderNameHasDot(folder));
}

} // namespace

YInstallEngine::YInstallEngine() : m_buffer(BufferSize) {}

YInstallEngine::~YInstallEngine() = default;

namespace {

bool IsMade(const YInstallEngine::Outcomes& stays, const YString& path)
{
    const auto found = stays.find(path.ToStdU16());
    return found != stays.end() && found->second.does == YInstallEngine::Does::Makes;
}

bool HoldsMade(const YInstallEngine::Outcomes& stays, const YString& folder)
{
    const std::u16string below = folder.ToStdU16() + u"/";
    for (auto at = stays.lower_bound(below);
         at != stays.end() && at->first.compare(0, below.size(), below) == 0; ++at)
        if (at->second.does == YInstallEngine::Does::Makes)
            return true;
    return false;
}

} // namespace

YInstallEngine::Outcomes YInstallEngine::WhatStays(const std::vector<Target>& targets)
{
    Outcomes stays;
    for (const Target& target : targets) {
        const std::u16string path = target.path.ToStdU16();
        if (target.does == Does::Makes) {
            stays[path] = target;
            // The folders on the way are made with it.
            for (YString at = YFile::GetDirectoryPart(target.path); at.GetLength() > 1 && !IsMade(stays, at);
                 at = YFile::GetDirectoryPart(at))
                stays[at.ToStdU16()] = {at, nullptr, true, Does::Makes};
        } else if (!IsMade(stays, target.path) ||
                   (target.does == Does::Deletes && !(target.folder && HoldsMade(stays, target.path)))) {
            stays[path] = target;
        }
    }
    return stays;
}

YString YInstallEngine::NormalizeFolder(const YString& folder)
{
    const YString path = YFile::NormalizePath(folder);
    if (path.IsEmpty() || path[0] != u'/')
        return path;
    YList<YString> parts;
    path.Split(u'/', parts);
    YList<YString> kept;
    for (int32_t i = 0; i < parts.GetCount(); ++i) {
        if (parts[i].IsEmpty() || parts[i] == ".")
            continue;
        if (parts[i] == "..") {
            if (!kept.IsEmpty())
                kept.Remove(kept.GetCount() - 1);
            continue;
        }
        kept.Add(parts[i]);
    }
    YString result;
    for (int32_t i = 0; i < kept.GetCount(); ++i) {
        result.Append("/");
        result.Append(kept[i]);
    }
    return result.IsEmpty() ? YString("/") : result;
}

bool YInstallEngine::IsAtOrBelow(const YString& path, const YString& folder)
{
    if (path.GetLength() < folder.GetLength() || !(path.Mid(0, folder.GetLength()) == folder))
        return false;
    return path.GetLength() == folder.GetLength() || path[folder.GetLength()] == u'/';
}

bool YInstallEngine::IsRefusedTargetFolder(const YString& folder)
{
    if (!YFile::IsRunningAsRoot())
        return false;
    const YString path = NormalizeFolder(folder);
    // A folder that is not absolute is refused where it is used.
    return !path.IsEmpty() && path[0] == u'/' && !IsAdministratorsFolder(path);
}

void YInstallEngine::CheckTargetFolder(const YString& folder)
{
    if (IsRefusedTargetFolder(folder))
        Throw(Message(T::ForeignFolder) << NormalizeFolder(folder));
}

void YInstallEngine::ProcessFiles(YXmlItem& root, YLargeResourceLibrary* library,
                                  YInstallTextView* statusControl, YInstallTextView* infoControl,
                                  YInstallProgressBar* fileBar, YInstallProgressBar* totalBar, bool uninstall)
{
    m_library = library;
    m_statusControl = statusControl;
    m_infoControl = infoControl;
    m_fileBar = fileBar;
    m_totalBar = totalBar;
    m_uninstall = uninstall;
    m_totalBytes = m_doneBytes = m_fileBytes = m_fileDoneBytes = 0;
    m_totalEntries = m_doneEntries = m_errors = 0;
    m_leftovers.clear();
    m_staleTemporaries.clear();
    m_removalBase = YString();
    m_puttingInPlace = false;
    m_entry = YString();
    m_created.clear();
    // An earlier run's folders count only through SetFoldersMadeBefore: one it took back may be
    // another's by now.
    m_madeFolders.clear();
    m_foldersMade.clear();
    try {
        ProcessAll(root);
        PutInPlace();
    } catch (const YException&) {
        DiscardStaged();
        throw;
    } catch (const std::exception& failure) {
        DiscardStaged();
        // A refused thread or exhausted memory ends the run with a message, like any failure.
        YFormatter formatter(
            YTranslate(YString(ThreadTexts::InstallationFailedUnexpectedly), YString::Empty));
        formatter << failure.what();
        Throw(formatter);
    } catch (...) {
        DiscardStaged();
        throw;
    }
}

void YInstallEngine::ProcessAll(YXmlItem& root)
{
    try {
        m_userDataFolder = YFile::GetSystemPath(UserDataFolder);
    } catch (const YException&) {
        m_userDataFolder = YString();
    }

    ShowStatus(T::CheckingInstallation);
    if (!m_uninstall) {
        // Every folder is checked before the first one is made.
        for (YXmlItem* group : root.GetSubItems()) {
            if (Def::IsElement(*group, T::FilesElement))
                CheckGroupFolders(*group);
        }
    }
    for (YXmlItem* group : root.GetSubItems()) {
        if (Def::IsElement(*group, T::FilesElement))
            CountGroup(*group);
    }
    if (!m_uninstall) {
        for (YXmlItem* group : root.GetSubItems()) {
            if (Def::IsElement(*group, T::FilesElement))
                MakeTargetFolders(*group);
        }
    }
    // The record names the folders this run made before anything is written into them.
    if (!m_uninstall && m_beforeWriting)
        m_beforeWriting();
    ShowStatus(T::CopyingFiles);
    if (!m_uninstall && m_library != nullptr) {
        std::vector<YXmlItem*> plan;
        for (YXmlItem* group : root.GetSubItems()) {
            if (Def::IsElement(*group, T::FilesElement))
                PlanGroup(*group, plan);
        }
        const int32_t workers =
            m_readAheadWorkers < 0 ? YEntryReadAhead::DefaultWorkers() : m_readAheadWorkers;
        m_readAhead = std::make_unique<YEntryReadAhead>(*m_library, plan, workers);
    }
    m_foldersStayed.clear();
    try {
        for (YXmlItem* group : root.GetSubItems()) {
            if (Def::IsElement(*group, T::FilesElement))
                ProcessGroup(*group);
        }
    } catch (...) {
        m_readAhead.reset();
        throw;
    }
    m_readAhead.reset();
    if (m_uninstall) {
        RemoveFoldersThatStayed();
        RemoveChosenFolders(root);
    }
}

void YInstallEngine::RemoveFoldersThatStayed()
{
    std::vector<std::pair<YString, YString>> folders;
    folders.swap(m_foldersStayed);
    // A folder inside another one goes first.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const auto& a, const auto& b) { return a.first.GetLength() > b.first.GetLength(); });
    for (const auto& [folder, base] : folders) {
        if (!YFile::Exists(folder))
            continue;
        m_removalBase = base;
        RemoveEntry(folder, true);
    }
    m_removalBase = YString();
    m_foldersStayed.clear();
}

std::vector<YString> YInstallEngine::ChosenFoldersMade(YXmlItem& root)
{
    std::vector<YString> folders;
    for (YXmlItem* directory : root.GetSubItems()) {
        if (!Def::IsElement(*directory, T::DirectoryElement) ||
            !Def::IsOn(*directory, T::FolderMadeAttribute, false))
            continue;
        const YString folder = NormalizeFolder(directory->GetAttribute(T::PathAttribute, YString()));
        if (folder.IsEmpty() || folder[0] != u'/')
            continue;
        folders.push_back(folder);
        // The folders made on the way to it go with it, once empty.
        for (const YString& above :
             FoldersMadeAbove(folder, Def::GetNumber(*directory, T::MadeAboveAttribute, 0)))
            folders.push_back(above);
    }
    // A folder inside another one goes first.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const YString& a, const YString& b) { return a.GetLength() > b.GetLength(); });
    return folders;
}

void YInstallEngine::RemoveChosenFolders(YXmlItem& root)
{
    m_listedEntry = nullptr;
    // Also those of components that were not chosen: the installation made every chosen folder.
    for (const YString& folder : ChosenFoldersMade(root)) {
        // One that the removal may not touch stays, as a folder of the user's would.
        m_removalBase = m_removalCheck ? m_removalCheck(folder) : YString();
        if (m_removalCheck && m_removalBase.IsEmpty())
            continue;
        RemoveEntry(folder, true);
    }
    m_removalBase = YString();
}

std::vector<YInstallEngine::Target> YInstallEngine::List(YXmlItem& state, bool all)
{
    YInstallEngine engine;
    engine.m_listing = true;
    engine.m_listAll = all;
    engine.ProcessFiles(state, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    return std::move(engine.m_listed);
}

namespace {

// The entry is the other one or lies inside it.
bool Holds(const YXmlItem* entry, const YXmlItem* inside)
{
    for (const YXmlItem* at = inside; at != nullptr; at = at->GetParent())
        if (at == entry)
            return true;
    return false;
}

void SplitTargets(const std::vector<YInstallEngine::Target>& targets, std::vector<YString>& files,
                  std::vector<YString>& folders)
{
    files.clear();
    folders.clear();
    for (const YInstallEngine::Target& target : targets)
        (target.folder ? folders : files).push_back(target.path);
}

} // namespace

void YInstallEngine::ListRecord(YXmlItem& state, std::vector<YString>& files, std::vector<YString>& folders)
{
    SplitTargets(List(state, false), files, folders);
}

void YInstallEngine::ListTargets(YXmlItem& state, std::vector<YString>& files, std::vector<YString>& folders)
{
    SplitTargets(List(state, true), files, folders);
}

std::vector<YInstallEngine::Target> YInstallEngine::ListTargets(YXmlItem& state)
{
    std::vector<Target> targets = List(state, true);
    for (Target& target : targets) {
        if (target.entry == nullptr ||
            (!Def::IsElement(*target.entry, T::FileElement) && !Def::IsElement(*target.entry, T::DirElement)))
            continue;
        const YString op = target.entry->GetAttribute(T::OpAttribute, YString());
        // A file is written for "create" and "update", a folder made for "create" alone.
        const bool writes = Is(op, T::OpCreate) || (!target.folder && Is(op, T::OpUpdate));
        if (Is(op, T::OpDelete))
            target.does = target.does == Does::Leaves ? Does::Leaves : Does::Deletes;
        else if (!writes)
            target.does = Does::Leaves;
    }
    // A group's or copy's folder, and those above it, that nothing makes is not made.
    std::erase_if(targets, [](const Target& target) {
        if (target.entry == nullptr || !target.folder)
            return false;
        const bool copy = Def::IsElement(*target.entry, T::CopyElement);
        const YXmlItem* group = copy ? target.entry->GetParent() : target.entry;
        return (copy || Def::IsElement(*target.entry, T::FilesElement)) && group != nullptr &&
               !MakesOwnFolder(*target.entry, *group);
    });
    // A "dir" that holds a file or folder it makes is made on the way to it, and stays when it was
    // to be deleted. What other groups make there is the order of the groups' to decide.
    for (Target& target : targets) {
        if (!target.folder || target.does == Does::Makes)
            continue;
        for (const Target& inside : targets) {
            if (inside.does == Does::Makes && inside.path != target.path &&
                IsAtOrBelow(inside.path, target.path) && Holds(target.entry, inside.entry)) {
                target.does = Does::Makes;
                break;
            }
        }
    }
    return targets;
}

void YInstallEngine::SetProtectedFiles(std::vector<YString> files)
{
    m_protectedFiles = std::move(files);
    m_protectedIdentities.clear();
    Identity identity;
    for (const YString& file : m_protectedFiles) {
        if (Identify(file, identity))
            m_protectedIdentities.insert(identity);
    }
}

bool YInstallEngine::Identify(const YString& path, Identity& identity)
{
    struct stat status;
    if (path.IsEmpty() || lstat(path.ToStdUtf8().c_str(), &status) != 0)
        return false;
    identity.device = static_cast<uint64_t>(status.st_dev);
    identity.inode = static_cast<uint64_t>(status.st_ino);
    return true;
}

void YInstallEngine::SetFoldersMadeBefore(const std::vector<YString>& folders)
{
    m_foldersMadeBefore.clear();
    Identity identity;
    for (const YString& folder : folders) {
        if (Identify(folder, identity))
            m_foldersMadeBefore.insert(identity);
    }
}

void YInstallEngine::SetInstalledBefore(const std::vector<YString>& files)
{
    m_installedBefore.clear();
    Identity identity;
    for (const YString& file : files) {
        if (Identify(file, identity))
            m_installedBefore.insert(identity);
    }
}

void YInstallEngine::SetKept(const std::vector<YString>& paths)
{
    m_kept.clear();
    m_keeping = true;
    Identity identity;
    for (const YString& path : paths) {
        if (Identify(path, identity))
            m_kept.insert(identity);
    }
}

bool YInstallEngine::IsKept(const YString& path) const
{
    Identity identity;
    return m_keeping && Identify(path, identity) && m_kept.count(identity) != 0;
}

std::vector<YString> YInstallEngine::TakeBack(const std::vector<YString>& chosenFoldersMade)
{
    std::vector<YString> left;
    for (auto file = m_created.rbegin(); file != m_created.rend(); ++file) {
        Identity now;
        if (!Identify(file->first, now) || now < file->second || file->second < now)
            continue; // gone, or another writer's file by now
        try {
            YFile::Delete(file->first);
        } catch (const YException&) {
            left.push_back(file->first);
        }
    }
    std::vector<YString> folders(m_madeFolders.rbegin(), m_madeFolders.rend());
    folders.insert(folders.end(), chosenFoldersMade.begin(), chosenFoldersMade.end());
    for (const YString& folder : folders) {
        try {
            YFile::RemoveDirectory(folder);
        } catch (const YException&) {
            // Something else has been put there since: it stays.
        }
    }
    m_created.clear();
    m_madeFolders.clear();
    return left;
}

void YInstallEngine::PlanGroup(YXmlItem& group, std::vector<YXmlItem*>& plan) const
{
    // As ProcessGroup walks: the group, then each copy that receives its files again.
    if (Def::IsOn(group, T::EnabledAttribute, false))
        PlanEntries(group, plan);
    for (YXmlItem* copy : group.GetSubItems()) {
        if (Def::IsElement(*copy, T::CopyElement) && Def::IsOn(*copy, T::EnabledAttribute, false) &&
            Def::IsOn(*copy, T::WindowsAttribute, true))
            PlanEntries(group, plan);
    }
}

void YInstallEngine::PlanEntries(YXmlItem& item, std::vector<YXmlItem*>& plan) const
{
    for (YXmlItem* child : item.GetSubItems()) {
        if (Def::IsElement(*child, T::DirElement)) {
            PlanEntries(*child, plan);
        } else if (Def::IsElement(*child, T::FileElement)) {
            const YString op = child->GetAttribute(T::OpAttribute, YString());
            if (Is(op, T::OpCreate) || Is(op, T::OpUpdate))
                plan.push_back(child);
        }
    }
}

void YInstallEngine::CheckGroupFolders(YXmlItem& group)
{
    if (Def::IsOn(group, T::EnabledAttribute, false))
        CheckTargetFolder(group.GetRequiredAttribute(T::CurrentPathAttribute));
    for (YXmlItem* copy : group.GetSubItems()) {
        if (Def::IsElement(*copy, T::CopyElement) && Def::IsOn(*copy, T::EnabledAttribute, false))
            CheckTargetFolder(copy->GetRequiredAttribute(T::CurrentPathAttribute));
    }
}

void YInstallEngine::CountGroup(YXmlItem& group)
{
    YList<YXmlItem*> files;
    group.FindDescendants(T::FileElement, files);
    int32_t entries = 0;
    uint64_t bytes = 0;
    for (YXmlItem* file : files) {
        if (m_uninstall) {
            ++entries;
            continue;
        }
        const YString op = file->GetRequiredAttribute(T::OpAttribute);
        if (Is(op, T::OpLeave))
            continue;
        ++entries;
        if (Is(op, T::OpCreate) || Is(op, T::OpUpdate))
            bytes += static_cast<uint64_t>(file->GetRequiredAttribute(T::FileSizeAttribute).ToInt64());
    }
    if (Def::IsOn(group, T::EnabledAttribute, false)) {
        m_totalEntries += entries;
        m_totalBytes += bytes;
    }
    for (YXmlItem* copy : group.GetSubItems()) {
        if (!Def::IsElement(*copy, T::CopyElement) || !Def::IsOn(*copy, T::EnabledAttribute, false))
            continue;
        if (Def::IsOn(*copy, T::WindowsAttribute, true)) {
            m_totalEntries += entries;
            m_totalBytes += bytes;
        }
    }
}

void YInstallEngine::ProcessGroup(YXmlItem& group)
{
    if (m_uninstall && !m_listAll && !Def::IsOn(group, T::UninstallAttribute, true))
        return;
    if (Def::IsOn(group, T::EnabledAttribute, false) &&
        MayRemoveFrom(group.GetRequiredAttribute(T::CurrentPathAttribute))) {
        const YString folder = group.GetRequiredAttribute(T::CurrentPathAttribute);
        CopyOptions options;
        options.uninstall = m_uninstall;
        options.ignoreSubdirs =
            Def::IsOn(group, T::IgnoreSubdirsAttribute, false) && !FolderNameHasDot(folder);
        BeginTarget(folder);
        ProcessEntries(m_base, group, true, options);
        RemoveTargetFolder(group, m_base);
    }
    for (YXmlItem* copy : group.GetSubItems()) {
        if (!Def::IsElement(*copy, T::CopyElement) || !Def::IsOn(*copy, T::EnabledAttribute, false) ||
            !Def::IsOn(*copy, T::WindowsAttribute, true) ||
            !MayRemoveFrom(copy->GetRequiredAttribute(T::CurrentPathAttribute)))
            continue;
        const YString folder = copy->GetRequiredAttribute(T::CurrentPathAttribute);
        CopyOptions options;
        options.uninstall = m_uninstall;
        options.ignoreSubdirs =
            Def::IsOn(*copy, T::IgnoreSubdirsAttribute, false) && !FolderNameHasDot(folder);
        for (YXmlItem* extension : copy->GetSubItems()) {
            if (!Def::IsElement(*extension, T::ExtensionElement))
                continue;
            options.sourceExtensions.Add(extension->GetRequiredAttribute(T::SourceAttribute));
            options.targetExtensions.Add(extension->GetRequiredAttribute(T::TargetAttribute));
        }
        BeginTarget(folder);
        ProcessEntries(m_base, group, true, options);
        RemoveTargetFolder(*copy, m_base);
    }
}

bool YInstallEngine::MayRemoveFrom(const YString& folder)
{
    m_removalBase = YString();
    if (!m_uninstall || !m_removalCheck)
        return true;
    // A relative folder would be completed with whatever the current folder happens to be.
    const bool absolute = !folder.IsEmpty() && folder[0] == u'/';
    m_removalBase = m_removalCheck(absolute ? NormalizeFolder(folder) : folder);
    if (!m_removalBase.IsEmpty())
        return true;
    ++m_errors;
    m_leftovers.push_back(folder);
    return false;
}

void YInstallEngine::BeginTarget(const YString& folder)
{
    m_base = NormalizeFolder(folder);
}

void YInstallEngine::NoteTargetFolder(YXmlItem& element)
{
    const YString folder = NormalizeFolder(element.GetRequiredAttribute(T::CurrentPathAttribute));
    // The installation may have noted a chosen folder already.
    if (!Def::IsOn(element, T::FolderMadeAttribute, false))
        NoteFolderMade(element, folder);
    // The folders above it that this run made on the way, or an earlier run of this installation
    // made, go with it.
    const int64_t above =
        CountFoldersMadeAbove(folder, [this](const YString& at) { return IsMadeByARun(at); });
    if (above > 0 && Def::GetNumber(element, T::MadeAboveAttribute, 0) < above)
        element.SetAttribute(T::MadeAboveAttribute, YString::FromInt64(above));
}

std::vector<YString> YInstallEngine::FoldersMadeAbove(const YString& folder, int64_t count)
{
    std::vector<YString> above;
    YString at = folder;
    for (; count > 0; --count) {
        const YString next = YFile::GetDirectoryPart(at);
        if (next == at || next.GetLength() <= 1)
            break;
        above.push_back(next);
        at = next;
    }
    return above;
}

int64_t YInstallEngine::CountFoldersMadeAbove(const YString& folder,
                                              const std::function<bool(const YString&)>& madeEarlier)
{
    int64_t above = 0;
    for (YString at = YFile::GetDirectoryPart(folder);;) {
        if ((YFile::Exists(at) || YFile::IsSymbolicLink(at)) && !(madeEarlier && madeEarlier(at)))
            break;
        ++above;
        const YString next = YFile::GetDirectoryPart(at);
        if (next == at)
            break;
        at = next;
    }
    return above;
}

void YInstallEngine::MakeTargetFolders(YXmlItem& group)
{
    // A folder that the group's writes would make is made here too, so that it is noted with the others.
    const auto make = [&](YXmlItem& element) {
        if (!MakesOwnFolder(element, group))
            return;
        MakeFolder(NormalizeFolder(element.GetRequiredAttribute(T::CurrentPathAttribute)));
        NoteTargetFolder(element);
    };
    if (Def::IsOn(group, T::EnabledAttribute, false))
        make(group);
    for (YXmlItem* copy : group.GetSubItems()) {
        if (Def::IsElement(*copy, T::CopyElement) && Def::IsOn(*copy, T::EnabledAttribute, false))
            make(*copy);
    }
}

bool YInstallEngine::IsMadeByARun(const YString& folder) const
{
    Identity identity;
    return m_foldersMade.count(folder.ToStdU16()) != 0 ||
           (Identify(folder, identity) && m_foldersMadeBefore.count(identity) != 0);
}

void YInstallEngine::NoteFolderMade(YXmlItem& element, const YString& folder)
{
    // Made only where this run's own mkdir made it, once it has (one that another process made
    // meanwhile is theirs), or where an earlier run of this installation did: the record keeps
    // saying so. A "dir" is made once for each target of its group.
    if (!IsMadeByARun(folder)) {
        element.SetAttribute(T::FolderMadeAttribute, YString("0"));
    } else if (!Def::IsOn(element, T::FolderMadeAttribute, false)) {
        element.SetAttribute(T::FolderMadeAttribute, YString("1"));
    }
}

void YInstallEngine::RemoveTargetFolder(YXmlItem& element, const YString& folder)
{
    // A record without the note comes from before it was kept: its folders go as they did.
    if (!m_uninstall)
        return;
    // A folder not made for its group goes only where the record says its files' writes made it.
    const bool makesFolder = Def::IsOn(element, T::CreatePathAttribute, true);
    if (!m_listAll && !Def::IsOn(element, T::FolderMadeAttribute, makesFolder))
        return;
    m_listedEntry = &element;
    RemoveEntry(folder, true);
    // The folders made above it go too while they are empty, never the removal's base or above.
    YString at = NormalizeFolder(folder);
    for (const YString& next : FoldersMadeAbove(at, Def::GetNumber(element, T::MadeAboveAttribute, 0))) {
        if (!m_removalBase.IsEmpty() && (next == m_removalBase || !IsAtOrBelow(next, m_removalBase)))
            return;
        // One that still holds another group's files: it and those above go once every group is done.
        if (!m_listing && YFile::Exists(at)) {
            m_foldersStayed.emplace_back(next, m_removalBase);
            continue;
        }
        at = next;
        RemoveEntry(at, true);
    }
}

bool YInstallEngine::RemoveEntry(const YString& path, bool folder)
{
    if (m_listing) {
        m_listed.push_back({path, m_listedEntry, folder});
        return true;
    }
    if (IsKept(path))
        return true;
    try {
        if (!m_removalBase.IsEmpty())
            return folder ? YFile::RemoveDirectoryBelow(m_removalBase, path)
                          : YFile::DeleteBelow(m_removalBase, path);
        if (!YFile::Exists(path))
            return false;
        if (folder)
            YFile::RemoveDirectory(path);
        else
            YFile::Delete(path);
    } catch (const YException&) {
        // A folder stays while it holds what the installation did not write (the running setup
        // program, its record, the user's own files): only a file of its own is left behind. It is
        // tried again once every group is done, for another group's files that went since.
        if (!folder) {
            ++m_errors;
            m_leftovers.push_back(path);
        } else if (m_uninstall) {
            m_foldersStayed.emplace_back(path, m_removalBase);
        }
    }
    return true;
}

void YInstallEngine::ProcessEntries(const YString& folder, YXmlItem& item, bool rewritable,
                                    CopyOptions& options)
{
    if (rewritable)
        rewritable = Def::IsOn(item, T::RewritableAttribute, true);
    for (YXmlItem* child : item.GetSubItems()) {
        const bool isDir = Def::IsElement(*child, T::DirElement);
        if (!isDir && !Def::IsElement(*child, T::FileElement))
            continue;
        YString name = child->GetRequiredAttribute(T::NameAttribute);
        m_entry = name;
        if (name.IsEmpty())
            name = YFile::GetFileNamePart(item.GetRequiredAttribute(T::PathAttribute));
        if (!options.sourceExtensions.IsEmpty()) {
            const YString extension = YFile::GetExtension(name);
            for (int32_t i = 0; i < options.sourceExtensions.GetCount(); ++i) {
                if (YString::CompareNoCase(extension, options.sourceExtensions[i]) == 0) {
                    name = YFile::ChangeExtension(name, options.targetExtensions[i]);
                    break;
                }
            }
        }
        YString target;
        try {
            // Names come from data: they may not lead out of the folder, by text or by link.
            target = YFile::SafeJoin(folder, name, YFile::NameSeparators::SlashOrBackslash);
            CheckNoLinkAbove(target);
        } catch (const YException&) {
            if (!options.uninstall)
                throw;
            ++m_errors;
            m_leftovers.push_back(name);
            // Not entered: all of it stays, and stays recorded.
            if (m_markLeftovers)
                MarkLeft(*child);
            continue;
        }
        if (!m_listing && IsUserDataFolder(folder))
            YPresetInstallation::MoveOldPresetFiles(folder);
        m_entry = target;
        if (!options.uninstall)
            StopWhenEnding();
        const YString op = child->GetRequiredAttribute(T::OpAttribute);
        if (!options.uninstall)
            CheckNotProtected(target, isDir, op);
        m_fileBytes = m_fileDoneBytes = 0;
        if (isDir)
            ProcessDir(folder, target, name, *child, op, rewritable, options);
        else
            ProcessFile(target, *child, op, rewritable, options);
    }
}

void YInstallEngine::ProcessDir(const YString& folder, const YString& target, const YString& name,
                                YXmlItem& dir, const YString& op, bool rewritable, CopyOptions& options)
{
    const bool flattening = options.ignoreSubdirs;
    if (flattening && name.Find(u'.') < 0) {
        ProcessEntries(folder, dir, rewritable, options);
        return;
    }
    // A folder with a "." in its name (a bundle) keeps its own structure.
    options.ignoreSubdirs = false;
    try {
        if (!options.uninstall && Is(op, T::OpCreate)) {
            ShowEntry(T::CreatingDirectory, target);
            MakeFolder(target);
        }
        ProcessEntries(target, dir, rewritable, options);
        // Once what makes it, the "dir" or a file in it, has made it.
        if (!options.uninstall && !Is(op, T::OpDelete))
            NoteFolderMade(dir, target);
    } catch (...) {
        options.ignoreSubdirs = flattening;
        throw;
    }
    options.ignoreSubdirs = flattening;
    if (options.uninstall || Is(op, T::OpDelete)) {
        if (options.uninstall)
            ShowTotalEntries();
        else
            ShowEntry(T::DeletingDirectory, target);
        if (m_staged && !options.uninstall) {
            m_stagedSteps.push_back({target, nullptr, true});
            return;
        }
        // The uninstaller keeps a folder that was there before the installation.
        if (!options.uninstall || m_listAll || Def::IsOn(dir, T::FolderMadeAttribute, true)) {
            m_listedEntry = &dir;
            RemoveEntry(target, true);
        }
    }
}

void YInstallEngine::ProcessFile(const YString& target, YXmlItem& file, const YString& op, bool rewritable,
                                 const CopyOptions& options)
{
    if (options.uninstall || Is(op, T::OpDelete)) {
        if (options.uninstall)
            ShowTotalEntries();
        // A reinstallation says which of the earlier run's files it takes.
        if (!options.uninstall || (m_keeping && !IsKept(target) && YFile::Exists(target)))
            ShowEntry(T::DeletingFile, target);
        ++m_doneEntries;
        if (rewritable && m_staged && !options.uninstall) {
            m_stagedSteps.push_back({target, nullptr, false});
        } else if (options.uninstall && !m_listing && (Is(op, T::OpDelete) || Is(op, T::OpLeave)) &&
                   (!YFile::Exists(target) ||
                    (YFile::DirectoryExists(target) && !YFile::IsSymbolicLink(target)))) {
            // A name the installation only deleted or left holds nothing of its own: a folder there,
            // or a path through a file, is another group's, passed over as a missing file is.
        } else if (rewritable || m_listAll) {
            SweepTemporariesOf(target);
            const int32_t errors = m_errors;
            m_listedEntry = &file;
            RemoveEntry(target, false);
            // Installing, a group that writes over nothing deletes nothing either.
            if (m_listing && !rewritable && Is(op, T::OpDelete))
                m_listed.back().does = Does::Leaves;
            if (m_markLeftovers && m_errors != errors)
                file.SetAttribute(YString(LeftAttribute), YString("1"));
        }
        return;
    }
    if (!Is(op, T::OpCreate) && !Is(op, T::OpUpdate))
        return;
    ShowEntry(T::CreatingFile, target);
    MakeFolder(YFile::GetDirectoryPart(target));
    SweepTemporariesOf(target);
    const bool exists = YFile::Exists(target);
    if (rewritable || !exists) {
        // The new file replaces the old one in one step, so the old one is not deleted first.
        WriteEntry(target, file, !exists);
    } else if (target.FindNoCase(YString(T::PresetPathMark)) >= 0 && !YFile::IsSymbolicLink(target)) {
        // A file that this installation wrote before is no file of the user's to keep a backup of.
        Identity identity;
        const bool usersOwn = !Identify(target, identity) || m_installedBefore.count(identity) == 0;
        if (YPresetInstallation::MergePresetFile(target, file, Library(target), usersOwn))
            WriteEntry(target, file, false);
    }
}

void YInstallEngine::WriteEntry(const YString& target, YXmlItem& file, bool created)
{
    const int64_t expected = file.GetRequiredAttribute(T::FileSizeAttribute).ToInt64();
    std::unique_ptr<YInstallFileWriter> output;
    while (output == nullptr) {
        try {
            output =
                std::make_unique<YInstallFileWriter>(target, Def::IsOn(file, T::ExecutableAttribute, false));
        } catch (const YException& failure) {
            // No: the open's own failure ends the installation.
            if (!AskRewrite(target, failure.GetMessage()))
                throw;
        }
    }
    // A damaged stored file says what it is damaged as; the user learns which file it is.
    const auto reading = [&target](auto read) {
        try {
            return read();
        } catch (const YException& failure) {
            Throw(Message(T::EntryUnreadable) << target << failure.GetMessage());
        }
    };
    // Decompressed ahead when it was planned, else read here.
    std::unique_ptr<YEntryReadAhead::Entry> ahead =
        m_readAhead ? reading([&] { return m_readAhead->Take(file); }) : nullptr;
    std::unique_ptr<YLargeResourceLibraryStream> entry =
        ahead ? nullptr : reading([&] { return Library(target).OpenEntry(file); });
    m_fileBytes = static_cast<uint64_t>(ahead ? ahead->GetSize() : entry->GetSize());
    m_fileDoneBytes = 0;
    for (;;) {
        ShowBytes();
        StopWhenEnding();
        const uint8_t* data = m_buffer.data();
        const int32_t got =
            reading([&] { return ahead ? ahead->Next(data) : entry->Read(m_buffer.data(), BufferSize); });
        if (got <= 0)
            break;
        output->Write(data, got);
        m_doneBytes += static_cast<uint64_t>(got);
        m_fileDoneBytes += static_cast<uint64_t>(got);
    }
    if (expected < 0 || m_fileDoneBytes != static_cast<uint64_t>(expected))
        Throw(Message(T::EntrySizeMismatch) << target << expected);
    if (m_staged) {
        output->Finish();
        m_stagedSteps.push_back({target, std::move(output), false});
    } else {
        output->Commit();
        Identity written;
        if (created && Identify(target, written))
            m_created.emplace_back(target, written);
    }
    ++m_doneEntries;
}

void YInstallEngine::MakeFolder(const YString& folder)
{
    if (!m_uninstall) {
        if (YFile::DirectoryExists(folder))
            return;
        // Only those this run's own mkdir made, from the outermost in, so that a failure removes
        // them innermost first: one that another process made meanwhile is theirs.
        std::vector<YString> made;
        YFile::CreatePath(folder, &made);
        m_madeFolders.insert(m_madeFolders.end(), made.begin(), made.end());
        for (const YString& at : made)
            m_foldersMade.insert(at.ToStdU16());
        return;
    }
    YFile::CreatePath(folder);
}

void YInstallEngine::PutInPlace()
{
    if (m_stagedSteps.empty())
        return;
    m_puttingInPlace = true;
    m_entry = YString();
    for (StagedStep& step : m_stagedSteps) {
        if (step.writer != nullptr) {
            step.writer->Commit();
        } else {
            if (!step.folder)
                SweepTemporariesOf(step.target);
            RemoveEntry(step.target, step.folder);
        }
    }
    m_stagedSteps.clear();
    m_madeFolders.clear();
}

void YInstallEngine::DiscardStaged() noexcept
{
    m_readAhead.reset();
    // A run that is not staged keeps its lists for TakeBack.
    if (!m_staged)
        return;
    // The writers remove their files.
    m_stagedSteps.clear();
    if (!m_puttingInPlace) {
        for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder) {
            try {
                YFile::RemoveDirectory(*folder);
            } catch (const YException&) {
                // Something else has been put there since: it stays.
            }
        }
    }
    m_madeFolders.clear();
}

YLargeResourceLibrary& YInstallEngine::Library(const YString& target) const
{
    if (m_library == nullptr)
        Throw(Message(IoTexts::ResourceNotFound) << target);
    return *m_library;
}

void YInstallEngine::StopWhenEnding() const
{
    if (YFileInProgress::IsEnding())
        Throw(Message(ThreadTexts::InstallationEnded));
}

bool YInstallEngine::AskRewrite(const YString& target, const YString& reason)
{
    // Nobody is left to answer.
    if (YFileInProgress::IsEnding())
        return false;
    // The question carries why, so that the answer can be more than a guess.
    YString question = (Message(T::CouldNotRewriteFile) << target).ToString();
    question.Append("\n\n");
    question.Append(reason);
    return YMessageService::ShowMessage(YMessageKind::Question, YString(), question, YAnswerYes) ==
           YAnswerYes;
}

void YInstallEngine::CheckNotProtected(const YString& target, bool isDir, const YString& op) const
{
    if (m_protectedFiles.empty())
        return;
    const bool acts = Is(op, T::OpCreate) || Is(op, T::OpDelete) || (!isDir && Is(op, T::OpUpdate));
    if (!acts)
        return;
    const YString path = NormalizeFolder(target);
    for (const YString& file : m_protectedFiles) {
        if (path == file)
            Throw(Message(T::ProtectedFile) << target);
    }
    // Another spelling of the same file: a folder on the way may be a link to the main folder.
    Identity identity;
    if (Identify(path, identity) && m_protectedIdentities.count(identity) != 0)
        Throw(Message(T::ProtectedFile) << target);
}

void YInstallEngine::CheckNoLinkAbove(const YString& target) const
{
    // Every folder from the group's folder down to the target's own folder.
    const int32_t start = m_base.GetLength();
    if (target.GetLength() <= start || YString::Compare(target.Mid(0, start), m_base) != 0)
        return;
    for (int32_t i = target.Find(u'/', start + 1); i > 0; i = target.Find(u'/', i + 1)) {
        const YString folder = target.Mid(0, i);
        if (YFile::IsSymbolicLink(folder))
            Throw(Message(T::PathThroughLink) << folder);
    }
}

void YInstallEngine::SweepTemporariesOf(const YString& target)
{
    if (m_listing)
        return;
    const YString folder = YFile::GetDirectoryPart(target);
    // The folder is listed once a run: an installation writes many files into one folder.
    auto listed = m_staleTemporaries.find(folder.ToStdU16());
    if (listed == m_staleTemporaries.end()) {
        std::map<std::string, std::vector<std::string>> byTarget;
        for (auto& [name, temporary] : YAtomicFile::FindStaleTemporaries(folder))
            byTarget[name].push_back(temporary);
        listed = m_staleTemporaries.emplace(folder.ToStdU16(), std::move(byTarget)).first;
    }
    const auto found = listed->second.find(YFile::GetFileNamePart(target).ToStdUtf8());
    if (found == listed->second.end())
        return;
    for (const std::string& temporary : found->second)
        YAtomicFile::RemoveStaleTemporary(folder, temporary, m_removalBase);
    listed->second.erase(found);
}

bool YInstallEngine::IsUserDataFolder(const YString& folder) const
{
    return !m_userDataFolder.IsEmpty() && YString::CompareNoCase(folder, m_userDataFolder) == 0;
}

void YInstallEngine::ShowEntry(const char* pattern, const YString& target)
{
    if (m_infoControl == nullptr)
        return;
    // The entry at work counts: the last one reads "n of n".
    const int32_t current = std::min(m_doneEntries + 1, m_totalEntries);
    YFormatter formatter(pattern);
    formatter << target << static_cast<int64_t>(current) << static_cast<int64_t>(m_totalEntries);
    m_infoControl->SetText(formatter.ToString());
}

void YInstallEngine::ShowStatus(const char* text)
{
    if (m_statusControl != nullptr)
        m_statusControl->SetText(YString(text));
}

void YInstallEngine::ShowTotalEntries()
{
    if (m_totalBar != nullptr)
        m_totalBar->SetProgress(0, static_cast<double>(m_totalEntries), static_cast<double>(m_doneEntries));
}

void YInstallEngine::ShowBytes()
{
    if (m_totalBar != nullptr)
        m_totalBar->SetProgress(0, static_cast<double>(m_totalBytes), static_cast<double>(m_doneBytes));
    if (m_fileBar != nullptr)
        m_fileBar->SetProgress(0, static_cast<double>(m_fileBytes), static_cast<double>(m_fileDoneBytes));
}

bool YInstallEngine::KeepLeftEntries(YXmlItem& item)
{
    bool any = false;
    std::vector<YXmlItem*> doomed;
    for (YXmlItem* child : item.GetSubItems()) {
        if (Def::IsElement(*child, T::FileElement)) {
            if (Def::IsOn(*child, LeftAttribute, false)) {
                child->RemoveAttribute(YString(LeftAttribute));
                any = true;
            } else {
                doomed.push_back(child);
            }
        } else if (Def::IsElement(*child, T::DirElement)) {
            if (KeepLeftEntries(*child))
                any = true;
            else
                doomed.push_back(child);
        }
    }
    for (YXmlItem* child : doomed)
        child->Delete();
    return any;
}

void YInstallEngine::MarkLeft(YXmlItem& entry)
{
    if (Def::IsElement(entry, T::FileElement))
        entry.SetAttribute(YString(LeftAttribute), YString("1"));
    for (YXmlItem* child : entry.GetSubItems())
        MarkLeft(*child);
}
