// Merging installed preset files and moving old ones into the user data folder.
#include "installer/YPresetInstallation.h"

#include <memory>

#include "core/YException.h"
#include "installer/InstallerTexts.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YStdFileStream.h"
#include "presets/YPresetFile.h"
#include "presets/YPresetMerge.h"
#include "xml/YXmlItem.h"

namespace {

// Runs one step whose failure must not reach the installation.
template <class Step> void Swallow(const char* place, Step step)
{
    try {
        step();
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException(place);
    }
}

bool StartsWithY(const YString& name)
{
    return name.GetLength() > 0 && (name[0] == u'Y' || name[0] == u'y');
}

bool IsOldPresetFile(const YString& name)
{
    if (!StartsWithY(name))
        return false;
    for (const char* mark : InstallerTexts::OldPresetFileMarks) {
        if (name.FindNoCase(YString(mark)) >= 0)
            return true;
    }
    return false;
}

} // namespace

bool YPresetInstallation::MergePresetFile(const YString& target, YXmlItem& file,
                                          YLargeResourceLibrary& library, bool backup)
{
    // The program may store into the same file while the installation merges into it.
    std::unique_ptr<YPresetFile::Lock> lock;
    Swallow(InstallerTexts::MergePresetsPlace, [&] { lock = std::make_unique<YPresetFile::Lock>(target); });
    if (lock == nullptr)
        return false;
    if (!YPresetFile::IsReadable(target)) {
        // Never overwritten unseen: kept under another name, and the stored file takes its place.
        bool setAside = false;
        Swallow(InstallerTexts::MergePresetsPlace, [&] {
            YPresetFile::SetAsideUnreadable(target);
            setAside = true;
        });
        return setAside;
    }
    Swallow(InstallerTexts::MergePresetsPlace, [&] { MergeInto(target, file, library, backup); });
    return false;
}

void YPresetInstallation::MergeInto(const YString& target, YXmlItem& file, YLargeResourceLibrary& library,
                                    bool backup)
{
    YXmlItem existing;
    existing.LoadFromFile(target);
    YXmlItem stored;
    {
        std::unique_ptr<YLargeResourceLibraryStream> entry = library.OpenEntry(file);
        stored.LoadFromStream(*entry);
    }
    if (YMergePresets(existing, stored, 0) <= 0)
        return;
    // A merge the reader would refuse leaves the user's file as it is.
    if (!YPresetFile::Fits(existing))
        YPresetFile::ThrowTooLarge(target);
    if (backup)
        Swallow(InstallerTexts::RenamePresetBackupPlace, [&] { KeepBackup(target); });
    YPresetFile::Write(existing, target, false);
}

// The old content goes to the backup as a whole copy, so the target itself is never missing.
void YPresetInstallation::KeepBackup(const YString& target)
{
    YStdFileStream old(target, YStdFileStream::OpenRead);
    YAtomicFile backup(YString::Concat(target, YString(InstallerTexts::PresetBackupSuffix)));
    old.CopyTo(backup.GetStream());
    backup.Commit();
}

void YPresetInstallation::MoveOldPresetFiles(const YString& userDataFolder)
{
    const YString oldFolder = YFile::GetDirectoryPart(userDataFolder);
    YList<YString> names;
    Swallow(InstallerTexts::MovePresetFilesPlace,
            [&] { YFile::GetFileList(false, true, oldFolder, oldFolder, false, names); });
    const YString stepSequence(InstallerTexts::StepSequencePresetFile);
    for (const YString& name : names) {
        YString newName;
        if (IsOldPresetFile(name))
            newName = name;
        else if (YString::CompareNoCase(name, stepSequence) == 0)
            newName = YString::ConcatLiteral(InstallerTexts::OldPresetFilePrefix, name);
        else
            continue;
        Swallow(InstallerTexts::MovePresetFilesPlace, [&] {
            MoveFile(YFile::SafeJoin(oldFolder, name), YFile::SafeJoin(userDataFolder, newName));
        });
    }
    for (const char* folder : InstallerTexts::StandardDataFolders) {
        const YString from = YFile::Combine(oldFolder, folder);
        if (!YFile::DirectoryExists(from) || YFile::IsSymbolicLink(from))
            continue;
        Swallow(InstallerTexts::MoveStandardFolderPlace,
                [&] { MoveFolder(from, YFile::Combine(userDataFolder, folder)); });
    }
}

void YPresetInstallation::MoveFile(const YString& from, const YString& to)
{
    // A file already in the user data folder is newer than the old one: it stays.
    if (YFile::Exists(to))
        return;
    YFile::Rename(from, to);
}

void YPresetInstallation::MoveFolder(const YString& from, const YString& to)
{
    YFile::CopyDirectory(from, to);
    YFile::DeleteTree(from, false);
}
