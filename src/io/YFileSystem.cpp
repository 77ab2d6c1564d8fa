// Folder listing, tree walks, copies and moves of YFile, built on its primitive operations.
#include <cerrno>
#include <mutex>

#include "core/YException.h"
#include "core/YThread.h"
#include "io/IoTexts.h"
#include "io/YAtomicFile.h"
#include "io/YFile.h"
#include "io/YFileFinder.h"
#include "io/YStdFileStream.h"

namespace {

// Both hooks are process-wide and have no lock, so they must be set while no other thread is using
// these functions.
YFile::FaultHook g_faultHook;
YFile::SleepHook g_sleepHook;

// The bare names of a folder's entries, sorted without regard to case.
YList<YString> ListFolder(const YString& folder)
{
    YList<YString> names;
    // With the folder as its own base the prefix is empty, which makes the names bare. The list is
    // complete before the caller changes anything, so copies and moves do not alter a listing they
    // are still reading.
    YFile::GetFileList(true, true, folder, folder, false, names);
    return names;
}

} // namespace

void YFile::SetFaultHook(FaultHook hook)
{
    g_faultHook = std::move(hook);
}

int YFile::InjectedFault(FaultPoint point, const YString& path)
{
    // 0 stands for no fault, which is also the answer while no hook is set.
    return g_faultHook ? g_faultHook(point, path) : 0;
}

void YFile::SetSleepHook(SleepHook hook)
{
    g_sleepHook = std::move(hook);
}

// Without a base the entries are full paths, otherwise they are relative to it: for path "/a/b"
// and file "c.txt", base "/a" gives "b/c.txt" and base "/a/x" gives "../b/c.txt". Entries are
// appended to the list; a path that does not exist adds none.
void YFile::GetFileList(bool includeFolders, bool includeFiles, const YString& base, const YString& path,
                        bool recursive, YList<YString>& list, const YFileFilterList* filters,
                        YFolderFilter* folderFilter)
{
    const YString folder = NormalizePath(path);
    const YString prefix = base.IsEmpty() ? folder : GetRelativePath(folder, NormalizePath(base));
    if (DirectoryExists(folder)) {
        CollectFiles(includeFolders, includeFiles, folder, prefix, recursive, list, filters, folderFilter);
        // The sort covers the whole list, including what the caller had in it before. A recursive
        // list keeps the order of the walk, each listed folder ahead of its contents.
        if (!recursive) {
            list.Sort();
        }
    } else if (Exists(folder) && includeFiles) {
        if (filters == nullptr || YFileFiltersAccept(*filters, folder)) {
            list.Add(prefix);
        }
    }
}

void YFile::CollectFiles(bool includeFolders, bool includeFiles, const YString& folder, const YString& prefix,
                         bool recursive, YList<YString>& list, const YFileFilterList* filters,
                         YFolderFilter* folderFilter)
{
    // Asked for the top folder as well. A refused subfolder loses its contents, but its own name
    // has already been added by the level above.
    if (folderFilter != nullptr && !folderFilter->AcceptFolder(folder)) {
        return;
    }
    // A recursive walk needs the folders from the finder even when they are not to be listed; the
    // test of includeFolders below keeps them out of the list.
    YFileFinder finder(folder, includeFolders || recursive, includeFiles, filters);
    YFileFinder::Entry entry;
    while (finder.Next(entry)) {
        const YString name = Combine(prefix, entry.name);
        if (!entry.folder) {
            list.Add(name);
            continue;
        }
        if (includeFolders) {
            list.Add(name);
        }
        // A linked folder is listed but not entered: links may lead in circles.
        if (recursive && !entry.link) {
            CollectFiles(includeFolders, includeFiles, Combine(folder, entry.name), name, recursive, list,
                         filters, folderFilter);
        }
    }
}

// Tries each leading part in turn: "/a/b" gives "", "/a" and "/a/b". Folders made by this call go
// into made, outermost first, and their descriptors into held in the same order, so equal indexes
// belong together. The descriptors are not closed here.
void YFile::CreatePath(const YString& path, std::vector<YString>* made, std::vector<int>* held)
{
    if (DirectoryExists(path)) {
        return;
    }
    int32_t i = 0;
    while (i < path.GetLength()) {
        i = path.Find(u'/', i);
        if (i < 0) {
            i = path.GetLength();
        }
        const YString folder = path.Mid(0, i);
        int descriptor = -1;
        const bool madeNow = CreateDirectory(folder, held != nullptr ? &descriptor : nullptr);
        if (madeNow && made != nullptr) {
            made->push_back(folder);
        }
        if (madeNow && held != nullptr) {
            held->push_back(descriptor);
        }
        ++i;
    }
    // The result of each step only tells whether this call made that folder; whether the path now
    // stands is decided here.
    if (!DirectoryExists(path)) {
        ThrowFileError(IoTexts::CouldNotCreatePath, path, YString(), 0);
    }
}

// Waits after every failed attempt, the last one included: three attempts with 100 milliseconds
// take at least 300 before the answer is false. With no attempts allowed, nothing is deleted and
// the answer is false.
bool YFile::DeleteWithRetries(const YString& path, int32_t attempts, int32_t waitMilliseconds)
{
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
        try {
            Delete(path);
            return true;
        } catch (const YException&) {
            if (g_sleepHook) {
                g_sleepHook(waitMilliseconds);
            } else {
                YSleep(waitMilliseconds);
            }
        }
    }
    return false;
}

// Calls the function for a folder's contents before the folder itself, so that a function which
// deletes finds each folder already emptied. Its last argument is true only for a real folder;
// files and linked folders get false, and links are not entered.
void YFile::ForEachInTree(const YString& path, TreeFunction function, void* context, bool keepTopFolder)
{
    // The empty path would be every root of the computer.
    if (path.IsEmpty()) {
        ThrowFileError(IoTexts::PathRefused, path, YString(), 0);
    }
    if (!IsRealDirectory(path)) {
        function(path, context, false);
        return;
    }
    YFileFinder finder(path, true, true, nullptr, false);
    YFileFinder::Entry entry;
    while (finder.Next(entry)) {
        const YString child = Combine(path, entry.name);
        if (entry.folder && !entry.link) {
            // Only the top folder can be kept, so the levels below always pass false.
            ForEachInTree(child, function, context, false);
        } else {
            function(child, context, false);
        }
    }
    if (!keepTopFolder) {
        function(path, context, true);
    }
}

void YFile::RefuseMissingFolder(const YString& file)
{
    const YString folder = GetDirectoryPart(file);
    // A bare file name has no folder part and passes.
    if (!folder.IsEmpty() && !DirectoryExists(folder)) {
        ThrowFileError(IoTexts::FileFolderMissing, file, folder, 0, 257);
    }
}

void YFile::CopyFile(const YString& from, const YString& to)
{
    // Opening the source first lets an unreadable source fail before anything is done at the
    // destination.
    YStdFileStream source(from, YStdFileStream::OpenRead);
    if (IsSameFile(from, to)) {
        ThrowFileError(IoTexts::FileCouldNotBeCreated, to, YString(), 0, 257);
    }
    // The copy takes the destination's place only once the source has been read whole.
    YAtomicFile target(to);
    source.CopyTo(target.GetStream());
    target.Commit();
}

// The walk starts at the parent, so a folder is not below itself; callers that must exclude this
// too ask IsSameFile. It ends after the root, whose own folder part is empty. The path need not
// exist yet.
bool YFile::IsBelowFolder(const YString& path, const YString& folder)
{
    // Through the folders that exist, so that another spelling or a link to the folder counts.
    for (YString parent = GetDirectoryPart(NormalizePath(path)); !parent.IsEmpty();
         parent = GetDirectoryPart(parent)) {
        if (IsSameFile(parent, folder)) {
            return true;
        }
    }
    return false;
}

void YFile::CopyEntry(const YString& from, const YString& to)
{
    if (IsSymbolicLink(from)) {
        CopySymbolicLink(from, to);
    } else {
        CopyFile(from, to);
    }
}

// Merges into a destination that already exists: entries there with other names stay. Each entry
// comes back through this method, where files and links leave by the branch for what is not a real
// folder.
void YFile::CopyDirectory(const YString& from, const YString& to)
{
    if (from.IsEmpty()) {
        ThrowFileError(IoTexts::PathRefused, from, YString(), 0);
    }
    if (!IsRealDirectory(from)) {
        CopyEntry(from, to);
        return;
    }
    // A copy into its own tree would copy itself again, level after level.
    if (IsSameFile(from, to) || IsBelowFolder(to, from)) {
        ThrowFileError(IoTexts::CouldNotCreatePath, to, YString(), EINVAL);
    }
    CreatePath(to);
    const YList<YString> names = ListFolder(from);
    for (const YString& name : names) {
        CopyDirectory(Combine(from, name), Combine(to, name));
    }
}

// A folder is moved entry by entry into the destination, so it merges with what is there. Failures
// to move a single file or link are swallowed, so returning normally does not prove that
// everything moved.
void YFile::Move(const YString& from, const YString& to)
{
    if (from.IsEmpty()) {
        RefuseProtectedFolder(from);
    }
    if (!IsRealDirectory(from)) {
        try {
            Rename(from, to);
        } catch (const YException&) {
            try {
                // A rename cannot cross file systems, so a copy follows. The source is deleted
                // only after the copy has succeeded; a failed copy leaves it in place.
                CopyEntry(from, to);
                Delete(from);
            } catch (const YException&) {
                // The caller tests the paths afterwards.
            } catch (...) {
                YReportUnexpectedException(IoTexts::MovePlace);
            }
        }
        return;
    }
    RefuseProtectedFolder(from);
    // Checked before CreatePath, which would otherwise make the destination inside the very folder
    // being emptied.
    if (IsBelowFolder(to, from)) {
        ThrowFileError(IoTexts::CouldNotRenameFile, from, to, EINVAL);
    }
    CreatePath(to);
    const YList<YString> names = ListFolder(from);
    for (const YString& name : names) {
        Move(Combine(from, name), Combine(to, name));
    }
    try {
        RemoveDirectory(from);
    } catch (const YException&) {
        // An entry that could not be moved keeps its folder.
    } catch (...) {
        YReportUnexpectedException(IoTexts::MovePlace);
    }
}
