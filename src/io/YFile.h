// Static access to files and folders. Paths are YStrings in one normalised form: absolute,
// '/' as the only separator, no trailing separator; "/" is the root, 'X:' a drive root, and
// the empty path stands for the whole computer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/YList.h"
#include "core/YString.h"
#include "io/YFileFilter.h"

class YBitmap;

// Decides, for a recursive listing, whether a folder and everything below it is listed.
class YFolderFilter
{
public:
    virtual ~YFolderFilter() = default;
    virtual bool AcceptFolder(const YString& folder) = 0;
};

class YFile
{
public:
    YFile() = delete;

    // ---- Paths -------------------------------------------------------------------------------
    // Pure text operations that never throw. The part operations split at the last backslash,
    // or at the last '/' when the path has no backslash; Combine and GetRelativePath know '/'
    // only. Callers pass normalised paths to Combine and GetRelativePath.

    static YString GetDirectoryPart(const YString& path);
    static YString GetFileNamePart(const YString& path);
    static YString GetFileNameWithoutExtension(const YString& path);
    static YString GetExtension(const YString& path);
    static YString GetPathWithoutExtension(const YString& path);
    static YString ChangeExtension(const YString& path, const YString& extension);

    // Joins with '/', resolving leading "../" steps of the relative path against the base.
    static YString Combine(const YString& base, const YString& relative);
    // The base's directory part combined with the relative path (links inside a document).
    static YString ResolveRelativePath(const YString& base, const YString& relative);
    static YString GetRelativePath(const YString& path, const YString& base);

    // Completes a relative path with the current folder; reads the process's current folder
    // for that and nothing else.
    static YString NormalizePath(const YString& path);

    // The process's current folder, normalised; empty when the system cannot tell it.
    static YString GetCurrentDirectory();
    // Changes the current folder of the whole process; a failure is ignored.
    static void SetCurrentDirectory(const YString& path);

    // ---- Names from data ---------------------------------------------------------------------
    // Names read from containers, definitions, indexes and state files reach the disk only
    // through SafeJoin, so that none of them can point outside its base folder.

    enum class NameSeparators
    {
        Slash,            // '/' separates folders; a backslash makes the name unsafe
        SlashOrBackslash, // backslashes become '/' first
        None              // one name: any separator makes it unsafe
    };

    // One name without separators: not empty, not "." or "..", no '/', '\' or control character.
    static bool IsSafeName(const YString& name);
    // A relative name of one or more safe parts, none of them empty, not beginning with a drive.
    static bool IsSafeRelativeName(const YString& name, NameSeparators separators = NameSeparators::Slash);
    // base joined with the name; an unsafe name throws YException IoTexts::UnsafeName (code 0).
    // This checks the text alone: that no symbolic link below the base leads out of it is for
    // the file operations that open the result.
    static YString SafeJoin(const YString& base, const YString& name,
                            NameSeparators separators = NameSeparators::Slash);

    // ---- Queries ------------------------------------------------------------------------------
    // None of them throws; a failure of the system reads as false. The empty path is the whole
    // computer and counts as an existing folder, and so does a drive written 'X:'.

    // Something is at the path: a file, a folder or a symbolic link (also one that leads nowhere).
    static bool Exists(const YString& path);
    // A folder, or a symbolic link to one.
    static bool DirectoryExists(const YString& path);
    // Throws, naming it, when the folder that a file is to be created in does not exist: the
    // creation's own message would blame the file.
    static void RefuseMissingFolder(const YString& file);
    // A symbolic link itself, whatever it points to.
    static bool IsSymbolicLink(const YString& path);
    // The path is an existing folder on a file system that answers.
    static bool IsDriveReady(const YString& path);
    // The same file reached by two names.
    static bool IsSameFile(const YString& a, const YString& b);
    // The path lies somewhere below the folder (not at it), by any spelling or link.
    static bool IsBelowFolder(const YString& path, const YString& folder);
    // Appends the roots of the whole computer: "/" alone here.
    static void GetLogicalDrives(YList<YString>& list);

    // ---- Listing ------------------------------------------------------------------------------
    // Appends the names under the path (or the path itself when it is a file), relative to the
    // base, or full paths when the base is empty. A listing that is not recursive sorts the
    // whole list without regard to case; a recursive one keeps walk order, each folder before
    // its contents, and does not descend into symbolic links. Throws what YFileFinder throws.
    static void GetFileList(bool includeFolders, bool includeFiles, const YString& base, const YString& path,
                            bool recursive, YList<YString>& list, const YFileFilterList* filters = nullptr,
                            YFolderFilter* folderFilter = nullptr);
    // The recursive worker of GetFileList for one folder.
    static void CollectFiles(bool includeFolders, bool includeFiles, const YString& folder,
                             const YString& prefix, bool recursive, YList<YString>& list,
                             const YFileFilterList* filters, YFolderFilter* folderFilter);

    // ---- Changes ------------------------------------------------------------------------------
    // Failures throw YException (code 0) with the message of IoTexts naming the path, a blank
    // and the system's text for the failing call. Nothing done before a failure is undone.

    // One folder, unless it exists; true when this call made it (not when another did meanwhile).
    // With held, the folder is made under a name of the call's own beside it and held open (not
    // through a link) before it gets its name, and only while nothing has that name: *held is then
    // the descriptor of what this mkdir made, whatever comes to the name later (the caller closes
    // it), else -1.
    static bool CreateDirectory(const YString& path, int* held = nullptr);
    // Every missing folder of the path, from the root down; those this call made go to made, and
    // with held their descriptors in the same order, as CreateDirectory gives them.
    static void CreatePath(const YString& path, std::vector<YString>* made = nullptr,
                           std::vector<int>* held = nullptr);
    // Renames or moves a file or folder; never replaces an existing target. Paths equal in
    // every character are left alone; a change of case or accent is a rename.
    static void Rename(const YString& from, const YString& to);
    // Deletes a file (or a symbolic link itself).
    static void Delete(const YString& path);
    // Deletes with up to the given number of attempts, waiting between them through the sleep
    // hook; true when the file is gone, false when the last attempt failed too.
    static bool DeleteWithRetries(const YString& path, int32_t attempts = 10, int32_t waitMilliseconds = 100);
    // Removes an empty folder.
    static void RemoveDirectory(const YString& path);
    // Delete and RemoveDirectory for a path at or below the base folder, reached from the base
    // down through folders opened without following a symbolic link: nothing is removed where a
    // link below the base leads, and a link in the path's own place goes as itself. The folders
    // above the base are taken as they are. False when nothing is there; a link or a file on the
    // way, or a path outside the base, throws as the removal would.
    static bool DeleteBelow(const YString& base, const YString& path);
    static bool RemoveDirectoryBelow(const YString& base, const YString& path);

    // Called by ForEachInTree for each path; isFolder is true for a folder after its contents.
    using TreeFunction = void (*)(const YString& path, void* context, bool isFolder);
    // Calls the function for every file and folder under the path, depth first, and for the
    // path itself unless its folder is kept. Symbolic links are passed as files, never entered.
    // The empty path throws IoTexts::PathRefused.
    static void ForEachInTree(const YString& path, TreeFunction function, void* context, bool keepTopFolder);
    // Deletes everything under the path and, unless kept, the path itself; a file is deleted.
    // Symbolic links are deleted, never followed, also when a folder becomes one during the
    // walk (each entry is reached through its folder's open descriptor). Stops at the first
    // failure. The empty path, "/" and the user's home folder throw IoTexts::PathRefused.
    static void DeleteTree(const YString& path, bool keepTopFolder);
    // Copies one file's content. The destination is replaced as a whole once the source has been
    // read to its end; a failure leaves it as it was.
    static void CopyFile(const YString& from, const YString& to);
    // Copies a folder with everything in it (or one file); symbolic links are copied as links.
    // A copy onto the folder itself or into its own tree is refused before anything is made.
    static void CopyDirectory(const YString& from, const YString& to);
    // Moves a file or a folder tree, merging into an existing folder and replacing files of the
    // same name. A single file's failure is dropped; the caller tests the paths afterwards.
    // A folder move refuses the same paths as DeleteTree, and a move into the folder's own tree.
    static void Move(const YString& from, const YString& to);

    // ---- System folders and installations -----------------------------------------------------
    // Every location lies below the sandbox root named by YSYSTEM_ROOT (none: the real root) or
    // below HOME and the XDG folders, so tests and trial installs relocate all of them.

    // The folder of the kind, 0 to 15 ("data" to "temp"); throws "Could not retrieve system path."
    // A missing HOME is the home folder of the effective user's password entry.
    static YString GetSystemPath(int32_t kind);
    // The user's own folders that no file command should remove: the XDG user folders of
    // user-dirs.dirs (desktop, documents, downloads, music, pictures, public, templates, videos)
    // and the XDG base folders (config, data, cache, state), each with its default below home;
    // appended to the list.
    static void GetUserFolders(YList<YString>& folders);
    // Throws IoTexts::UnusableSandboxRoot when YSYSTEM_ROOT is set but is not an absolute path of
    // a folder (or of nothing yet); every system folder checks it, and the entry point before
    // anything else.
    static void CheckSandboxRoot();
    // The folder holding the product's "setup.state", found through its uninstall entry or the
    // default folders; throws "Software installation has not been found. ..."
    static YString GetSoftwareInstallationPath(const YString& productName);
    static bool IsInstallationFolder(const YString& folder);

    // Whether the program runs as root (effective user id 0): decided once, at first use, so
    // that all shared and per-user choices agree for the whole run.
    static bool IsRunningAsRoot();
    // Decides again from this user id, or from the process's own when it is negative: tests, and
    // the packer, which checks a definition as both kinds of run would install it.
    static void ResetRootDecision(int64_t userId = -1);

    // ---- Links and programs -------------------------------------------------------------------

    // The length of the scheme at the text's very start (a letter, then letters, digits, "+", "-"
    // or ".") that a ":" ends, without the ":"; 0 when the text begins with none.
    static int32_t SchemeLength(const YString& text);
    // Whether the text is a web address: a scheme (SchemeLength) followed by "://", other than a
    // "file://" address.
    static bool IsWebAddress(const YString& text);
    // A web address (IsWebAddress) becomes the link path + ".url" (two lines); anything else a desktop
    // entry, the link path + ".desktop": a program to run (with the arguments, split at blanks,
    // and the target's folder as its working folder) or, for a document or folder, a link to open.
    // The description defaults to the target; a document's link keeps the section (from its "#" or
    // "?") after the file's address. Throws the file's failure or
    // "Could not create file link at "{0}" to "{1}"."
    static void CreateLink(const YString& target, const YString& link, const YString& arguments,
                           const YString& description, const YString& section = YString());
    // Deletes the link path + ".url" when it exists, else the link path + ".desktop".
    static void DeleteLink(const YString& link);
    // Starts the program with its arguments, each reaching it whole, in the working folder when
    // one is given (the child alone changes folder); the PATH is searched. With wait the result is
    // the program's exit code (128 + the signal when a signal ended it), else its process id (a
    // program not waited for is no child of this process: nothing stays of it once it ends).
    // A document or folder (no file with an execute bit) is opened by the document opener (0
    // without wait). Throws "Could not execute file "{0}"." with the system's reason for a program
    // that did not start, and for an opener that did not start, named instead of the document;
    // the document opener's message when the desktop has no opener.
    static int32_t Execute(const YString& file, const YList<YString>* arguments, const YString& workingFolder,
                           bool wait);
    // Opens a document or folder with the document opener, as Execute does with what is no
    // program, without waiting. Throws "Could not execute file "{0}"." naming the opener, with the
    // system's reason, when it cannot start, and the document opener's message when the desktop
    // has none.
    static void OpenDocument(const YString& path);
    // A regular file that this user may run.
    static bool IsProgramFile(const YString& path);
    // Gives a regular file mode 0755, as programs need on this system (containers keep no
    // modes); a symbolic link is not followed. False when the path is no regular file or the
    // mode could not be changed.
    static bool MakeProgramExecutable(const YString& path);
    // Opens an http, https or mailto address with the document opener; an address without ':'
    // gets "http://" in front; any other scheme is refused. Never throws.
    static void ExecuteWWW(const YString& address);

    // Opens a document, folder or address with the desktop's default program ("xdg-open"); the
    // result is the opener's exit code with wait, else 0; -1 when the opener could not start.
    // Without "xdg-open" it throws that no program to open documents or web addresses was found.
    // Run as root it starts as the user who called sudo (SUDO_UID, SUDO_GID) or pkexec
    // (PKEXEC_UID); with no such user nothing opens and an information message shows the target.
    using DocumentOpener =
        std::function<int32_t(const YString& target, const YString& workingFolder, bool wait)>;
    // Tests put a recorder in place; empty restores the desktop's opener.
    static void SetDocumentOpener(DocumentOpener opener);

    // ---- Icons --------------------------------------------------------------------------------

    // Replaces the bitmap by the icon of the file, folder or drive: the nearest ".directoryicon"
    // PNG at or above a folder, else the icon theme's picture (16 pixels for sizes below 25,
    // else 32). Never throws; leaves the bitmap as it was when no icon is found.
    static void GetFileIcon(const YString& path, YBitmap& bitmap, int32_t size);

    // ---- Test seams ---------------------------------------------------------------------------
    // Set them only while no file operation runs.

    // The system calls that tests may make fail.
    enum class FaultPoint
    {
        Open,
        Unlink,
        Rename,
        RemoveDirectory,
        // Opening a folder to list it: a failure throws as for a folder that cannot be reached.
        List,
        // Bringing a file, a folder or a whole file system to disk (the path names which).
        Sync,
        // Creating a whole-file write's temporary under a new name.
        Create,
        // Making a folder; a hook may make it itself, as another process would meanwhile.
        MakeFolder,
        // Between making a folder to hold and holding it; a hook may put a folder at its name, as
        // another process would meanwhile.
        HoldFolder,
        // A started program's child between its fork and its exec (the path names the program):
        // the hook runs in that child, so it may make async-signal-safe calls only.
        Start
    };
    // Asked before each such call with its path (the source of a rename); a non-zero answer is
    // the error number the call then fails with. Empty: no faults.
    using FaultHook = std::function<int(FaultPoint point, const YString& path)>;
    static void SetFaultHook(FaultHook hook);
    // The injected error number for the call, or 0. The platform code asks this.
    static int InjectedFault(FaultPoint point, const YString& path);
    // The wait of DeleteWithRetries. Empty: the calling thread sleeps.
    using SleepHook = std::function<void(int32_t milliseconds)>;
    static void SetSleepHook(SleepHook hook);
    // YException (the code) with the text filled with the path. Where the system gave a reason
    // (the error number is not 0), "could not be created" and "could not be replaced" carry it:
    // "File "{0}" could not be replaced: <reason>.", in place of the text's own guess.
    [[noreturn]] static void ThrowWriteFailure(const char* text, const YString& path, int32_t code,
                                               int error = 0);

private:
    // Backslashes to '/' and one trailing separator off: the steps that need no current folder.
    static YString NormalizeSeparators(const YString& path);

    // YException with the message of IoTexts filled with the paths, then a blank and the
    // system's text for the error number when it is not 0.
    [[noreturn]] static void ThrowFileError(const char* text, const YString& first, const YString& second,
                                            int error, int32_t code = 0);
    // A folder itself, not a symbolic link to one.
    static bool IsRealDirectory(const YString& path);
    // Refuses the empty path, "/" and the user's home folder for whole-tree changes.
    static void RefuseProtectedFolder(const YString& path);
    // One entry of a tree copy or move: a symbolic link is recreated, a file copied.
    static void CopyEntry(const YString& from, const YString& to);
    static void CopySymbolicLink(const YString& from, const YString& to);
};
