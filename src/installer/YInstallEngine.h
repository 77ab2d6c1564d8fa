// The file work of an installation and of an uninstallation: the "files" groups of an install
// definition are counted, then their stored files are written out of the container into their
// folders (or removed again), with progress shown on the installer window's fields.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/YList.h"
#include "core/YString.h"

class YEntryReadAhead;
class YInstallFileWriter;
class YInstallProgressBar;
class YInstallTextView;
class YLargeResourceLibrary;
class YXmlItem;

class YInstallEngine
{
public:
    // The copy buffer, reused for every entry.
    static constexpr int32_t BufferSize = 1048576;

    // How one group or copy is processed.
    struct CopyOptions
    {
        bool uninstall = false;
        // Stored folders without a "." in their name are flattened into the target folder.
        bool ignoreSubdirs = false;
        // "src" and "dst" of the copy's "extension" elements, in document order.
        YList<YString> sourceExtensions;
        YList<YString> targetExtensions;
    };

    YInstallEngine();
    ~YInstallEngine();
    YInstallEngine(const YInstallEngine&) = delete;
    YInstallEngine& operator=(const YInstallEngine&) = delete;

    // The folder a group or copy is written to and removed from: normalised, with empty, "."
    // and ".." steps resolved in the text. The install thread stores this form in the state,
    // so that the removal works on the same folder.
    static YString NormalizeFolder(const YString& folder);
    // The path is the folder itself or lies below it, by text (both normalised).
    static bool IsAtOrBelow(const YString& path, const YString& folder);

    // Run as root, refuses a folder that another user could turn elsewhere: the folder, every
    // folder above it and every folder that a symbolic link on the way leads to must, where they
    // exist, belong to root or be the system's own, and none of them may let others rename what it
    // holds (writable by its group or by everyone without the sticky bit); below a shared folder
    // with the sticky bit the way goes on only through what root owns there. Throws a message
    // naming the folder. Does nothing for a user, who installs into its own folders.
    static void CheckTargetFolder(const YString& folder);
    // Whether CheckTargetFolder would refuse the folder.
    static bool IsRefusedTargetFolder(const YString& folder);
    // The platform part of CheckTargetFolder, for an absolute normalised folder: every folder and
    // link on the way belongs to the administrator (or the user the program runs as), and no
    // other user may put their own in its place.
    static bool IsAdministratorsFolder(const YString& folder);
    // How many folders above the folder are missing (or made by an earlier run, as the check
    // says), up to the first that is there: those a run makes on the way to it.
    static int64_t CountFoldersMadeAbove(const YString& folder,
                                         const std::function<bool(const YString&)>& madeEarlier = {});
    // The folders that a "madeabove" of the count names above the folder, nearest first, never
    // "/" itself.
    static std::vector<YString> FoldersMadeAbove(const YString& folder, int64_t count);

    // Asked, when uninstalling, with the normalised folder of each group and copy (or the raw
    // text when it is not absolute); gives the folder that the removal walks down from, without
    // following symbolic links (the folder itself or one above it). A folder it refuses (empty)
    // is left alone and counts as an error.
    using FolderCheck = std::function<YString(const YString& folder)>;
    void SetRemovalCheck(FolderCheck check) { m_removalCheck = std::move(check); }

    // Threads that decompress the next stored files while one is written; 0 reads each entry
    // when it is written, negative (the default) takes as many as the machine offers.
    void SetReadAheadWorkers(int32_t workers) noexcept { m_readAheadWorkers = workers; }

    // Staged (for updates): every entry is read, checked and written beside its target before the
    // first is put in place, and the deletions wait until then too; a failure before that point
    // removes what the run wrote and the folders it made, and leaves every file as it was.
    void SetStaged(bool staged) noexcept { m_staged = staged; }
    // Files that no entry may write or delete (the installation's own program and record): an
    // entry aimed at one, by any spelling or link of its folders, ends the run naming it.
    void SetProtectedFiles(std::vector<YString> files);
    // After a failed staged run: true when it failed before anything was put in place; the entry
    // it was processing then (its target, or its name when that was refused), or empty.
    bool ChangedNothing() const noexcept { return !m_puttingInPlace; }
    const YString& GetFailedEntry() const noexcept { return m_entry; }

    // What the uninstallation of a record would take, changing nothing: the files it would delete
    // and the folders it would remove once empty, in its order.
    static void ListRecord(YXmlItem& state, std::vector<YString>& files, std::vector<YString>& folders);
    // Every file and folder that the record's chosen groups and copies install or leave in place,
    // whatever the uninstaller would do with them ("uninstall", "rewritable").
    static void ListTargets(YXmlItem& state, std::vector<YString>& files, std::vector<YString>& folders);
    // The same, each path with the entry that puts it there: its "file" or "dir", the group or copy
    // for its folder and the folders made above that ("madeabove"), the "directory" for a chosen
    // folder the installation made ("foldermade"), and what the entry does there: a "file" or "dir"
    // its "op" says ("delete" deletes, but a "file" of a group with "rewritable"="0" leaves the path
    // as it is, as "leave" does and "update" for a "dir"; a "dir" that holds what it makes is made
    // on the way), every other entry makes its folder. The targets come in the order of the groups,
    // each entry's after what it holds.
    enum class Does
    {
        Makes,
        Deletes,
        Leaves
    };
    struct Target
    {
        YString path;
        const YXmlItem* entry = nullptr;
        bool folder = false;
        Does does = Does::Makes;
    };
    static std::vector<Target> ListTargets(YXmlItem& state);
    // What is at each path once every group is done, from ListTargets' targets in their order: the
    // last target that made, deleted or left it, and the folders made on the way to what is made
    // (without an entry). A deleted file or folder goes where a target made it; a folder to delete
    // that still holds what was made stays, as its removal fails; left as it is, it stays as made.
    using Outcomes = std::map<std::u16string, Target>;
    static Outcomes WhatStays(const std::vector<Target>& targets);
    // Folders that an earlier run of this installation made: found again (by any spelling), they
    // count as made.
    void SetFoldersMadeBefore(const std::vector<YString>& folders);
    // Files that an earlier run of this installation installed, by the paths its record names:
    // whatever is at one of them now (found again by any spelling) counts as installed, even a
    // file put there since. A preset file among them is merged into without a backup, as no file
    // of the user's was there.
    void SetInstalledBefore(const std::vector<YString>& files);
    // Files and folders that an uninstallation leaves alone: those that the run replacing the
    // record holds, told apart by the file itself, not by the spelling of its path.
    void SetKept(const std::vector<YString>& paths);
    // Uninstalling: marks each file entry of the record that left a file behind with
    // LeftAttribute, so that a record of what stays can be cut from it.
    void SetMarkingLeftovers(bool marking) noexcept { m_markLeftovers = marking; }
    static constexpr const char* LeftAttribute = "left";
    // Keeps the entries of the group or folder marked as left behind, without the mark; false when
    // none is.
    static bool KeepLeftEntries(YXmlItem& item);
    // Marks the file, or every file in the folder entry, as left behind.
    static void MarkLeft(YXmlItem& entry);
    // Called once the folders of the groups are made, before the first file is written.
    void SetBeforeWriting(std::function<void()> call) { m_beforeWriting = std::move(call); }
    // After a failed installation (not a staged one): deletes the files that it created (those
    // that were not there when it began) and removes the folders that it made once empty, and
    // the given chosen folders that it made. Gives what could not be deleted.
    std::vector<YString> TakeBack(const std::vector<YString>& chosenFoldersMade);

    // Counts, then processes every "files" group of the definition root and its copies. The
    // library holds the stored files (null when uninstalling); the fields may be null. Failures
    // end the run with YException, whatever their kind, except removals, which are counted in
    // GetErrors.
    void ProcessFiles(YXmlItem& root, YLargeResourceLibrary* library, YInstallTextView* statusControl,
                      YInstallTextView* infoControl, YInstallProgressBar* fileBar,
                      YInstallProgressBar* totalBar, bool uninstall);
    // Processes the "file" and "dir" children of a group or "dir" into the folder.
    void ProcessEntries(const YString& folder, YXmlItem& item, bool rewritable, CopyOptions& options);

    uint64_t GetTotalBytes() const noexcept { return m_totalBytes; }
    uint64_t GetDoneBytes() const noexcept { return m_doneBytes; }
    int32_t GetTotalEntries() const noexcept { return m_totalEntries; }
    int32_t GetDoneEntries() const noexcept { return m_doneEntries; }
    int32_t GetErrors() const noexcept { return m_errors; }
    // The files of the installation that a removal left, and the folders it did not remove from.
    const std::vector<YString>& GetLeftovers() const noexcept { return m_leftovers; }

private:
    // A listing run of the uninstallation over the record: what it would remove, or with `all`
    // every target whatever the uninstaller would do with it.
    static std::vector<Target> List(YXmlItem& state, bool all);
    // ProcessFiles once its fields are set.
    void ProcessAll(YXmlItem& root);
    // Creates the folder with its missing parents and remembers those it made.
    void MakeFolder(const YString& folder);
    // A staged run's end: what it wrote takes its targets' places, then the deletions follow; or,
    // after a failure, what it wrote and the folders it made go again.
    void PutInPlace();
    void DiscardStaged() noexcept;
    // The chosen folders that the record says the installation made, deepest first.
    static std::vector<YString> ChosenFoldersMade(YXmlItem& root);
    // Removes them once empty.
    void RemoveChosenFolders(YXmlItem& root);
    bool IsKept(const YString& path) const;
    // Deletes the stale temporaries of a writer of the target (not of other names in its folder).
    void SweepTemporariesOf(const YString& target);
    // Checks the folders of the group and its copies that the run writes to.
    static void CheckGroupFolders(YXmlItem& group);
    void CountGroup(YXmlItem& group);
    void ProcessGroup(YXmlItem& group);
    // The stored files in the order that the writing pass will ask for them.
    void PlanGroup(YXmlItem& group, std::vector<YXmlItem*>& plan) const;
    void PlanEntries(YXmlItem& item, std::vector<YXmlItem*>& plan) const;
    // The group's or copy's folder, made ready to receive entries.
    void BeginTarget(const YString& folder);
    // Whether the removal check lets an uninstallation work in the folder; counts a refusal.
    bool MayRemoveFrom(const YString& folder);
    // Notes in the group's or copy's element whether this run made its folder, and how many of
    // the folders above it, before the record is saved.
    void NoteTargetFolder(YXmlItem& element);
    // Makes the folders of the group and its copies and notes them, before the record names them.
    void MakeTargetFolders(YXmlItem& group);
    // Whether this run's mkdir made the folder, or an earlier run of this installation did.
    bool IsMadeByARun(const YString& folder) const;
    void NoteFolderMade(YXmlItem& element, const YString& folder);
    // Removes the folder when empty, unless the record says it was there before the installation.
    void RemoveTargetFolder(YXmlItem& element, const YString& folder);
    // Deletes a file or removes an empty folder, from the removal check's folder down when it gave
    // one; false when nothing was there. A failure counts as an error.
    bool RemoveEntry(const YString& path, bool folder);
    void ProcessDir(const YString& folder, const YString& target, const YString& name, YXmlItem& dir,
                    const YString& op, bool rewritable, CopyOptions& options);
    void ProcessFile(const YString& target, YXmlItem& file, const YString& op, bool rewritable,
                     const CopyOptions& options);
    // Writes the stored file to the target, replacing it only when the whole entry came out. A
    // file it creates (nothing was at the target) is the run's to take back.
    void WriteEntry(const YString& target, YXmlItem& file, bool created);
    // The container of the stored files; installing without one throws for the target.
    YLargeResourceLibrary& Library(const YString& target) const;
    // Ends an installation's writing when the process is ending: what it wrote is then taken back.
    void StopWhenEnding() const;
    // Asks whether to try again after the target could not be created, saying why.
    bool AskRewrite(const YString& target, const YString& reason);
    void ShowEntry(const char* pattern, const YString& target);
    void ShowStatus(const char* text);
    void ShowTotalEntries();
    void ShowBytes();
    // Refuses an entry that would write or delete a protected file.
    void CheckNotProtected(const YString& target, bool isDir, const YString& op) const;
    // Refuses a target whose folders below the group's folder include a symbolic link.
    void CheckNoLinkAbove(const YString& target) const;
    bool IsUserDataFolder(const YString& folder) const;

    YLargeResourceLibrary* m_library = nullptr;
    std::vector<uint8_t> m_buffer;
    uint64_t m_totalBytes = 0;
    uint64_t m_doneBytes = 0;
    uint64_t m_fileBytes = 0;
    uint64_t m_fileDoneBytes = 0;
    int32_t m_totalEntries = 0;
    int32_t m_doneEntries = 0;
    YInstallTextView* m_statusControl = nullptr;
    YInstallTextView* m_infoControl = nullptr;
    YInstallProgressBar* m_fileBar = nullptr;
    YInstallProgressBar* m_totalBar = nullptr;
    int32_t m_errors = 0;
    std::vector<YString> m_leftovers;
    bool m_uninstall = false;
    // The folder of the group or copy being processed, and the user data folder of this run.
    YString m_base;
    YString m_userDataFolder;
    FolderCheck m_removalCheck;
    // What the removal check gave for the group or copy being removed; empty otherwise.
    YString m_removalBase;
    // The folders this run's mkdir made: another group or copy there counts them as made too.
    std::set<std::u16string> m_foldersMade;
    // Files and folders by device and inode.
    struct Identity
    {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator<(const Identity& other) const
        {
            return device != other.device ? device < other.device : inode < other.inode;
        }
    };
    // The identity of what the path names (a link itself, not what it points to); false when
    // nothing is there.
    static bool Identify(const YString& path, Identity& identity);
    std::set<Identity> m_foldersMadeBefore;
    std::set<Identity> m_kept;
    std::set<Identity> m_installedBefore;
    bool m_keeping = false;
    bool m_markLeftovers = false;
    bool m_listAll = false;
    std::function<void()> m_beforeWriting;
    // Stale temporaries by folder, then by the name of the file they were written for.
    std::map<std::u16string, std::map<std::string, std::vector<std::string>>> m_staleTemporaries;
    // Listing: the removals are noted instead of done.
    bool m_listing = false;
    std::vector<Target> m_listed;
    // The entry whose removal the listing notes next.
    const YXmlItem* m_listedEntry = nullptr;
    // The files that an installation created, for TakeBack, each with what it was when written:
    // another run may have put its own file there since.
    std::vector<std::pair<YString, Identity>> m_created;
    std::vector<YString> m_protectedFiles;
    std::set<Identity> m_protectedIdentities;
    int32_t m_readAheadWorkers = -1;
    // A staged run's steps in their order: a written file (writer set), or a file or an empty
    // folder to remove.
    struct StagedStep
    {
        YString target;
        std::unique_ptr<YInstallFileWriter> writer;
        bool folder = false;
    };
    bool m_staged = false;
    bool m_puttingInPlace = false;
    std::vector<StagedStep> m_stagedSteps;
    // The folders that an installation made, outermost first.
    std::vector<YString> m_madeFolders;
    // Uninstalling: folders of the installation that still held another group's files when their own
    // turn came, each with its removal's base; they go once every group is done, when empty.
    std::vector<std::pair<YString, YString>> m_foldersStayed;
    void RemoveFoldersThatStayed();
    YString m_entry;
    // Present while the writing pass of an installation runs.
    std::unique_ptr<YEntryReadAhead> m_readAhead;
};
