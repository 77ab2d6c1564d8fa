// Replacement of a file as a whole: the new content goes to a temporary file beside it, which
// takes the file's place only once complete and on disk. A failure leaves the old file whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/YFileInProgress.h"
#include "core/YString.h"

class YStream;
class YStdFileStream;

class YAtomicFile
{
public:
    // The mode the system's programs are created with, less the umask: an installation's programs
    // and its setup program alike.
    static constexpr unsigned ProgramMode = 0755;
    // What the new file is: a program gets ProgramMode less the umask, whatever mode the file it
    // replaces had; other content keeps the replaced file's mode (a new file gets 0666 less the
    // umask).
    enum class Content
    {
        Data,
        Program
    };
    // Creates the temporary file in the target's folder; fails as creating the target would,
    // with "File "{0}" could not be created. ..." (code 257).
    explicit YAtomicFile(const YString& path, Content content = Content::Data);
    // Without Commit the temporary file is removed and the target stays as it was.
    ~YAtomicFile();
    YAtomicFile(const YAtomicFile&) = delete;
    YAtomicFile& operator=(const YAtomicFile&) = delete;

    // The stream to write the new content to (opened for reading and writing).
    YStream& GetStream() noexcept;
    // Only the owner may write the new file, whatever the target allowed: a record that names what
    // is deleted. Fails as creating the target would (code 257).
    void KeepFromOtherWriters();
    // When the new content reaches the disk: before the rename (the file and its folder are
    // synced), or later, with the whole file system, by SyncFileSystemOf. A writer of many
    // files defers, as one sync per file would dominate its time; a crash before that sync may
    // lose what it wrote, but no failure leaves a partial file under the target's name.
    enum class Sync
    {
        Now,
        Deferred
    };
    // Flushes and renames over the target. A failure throws (code 256) and removes the temporary
    // file.
    void Commit(Sync sync = Sync::Now);
    // Commits the first, then the second: when the second cannot take its name, the first's
    // target gets back what it held (its old file, or none), so that the two take their names
    // only together. The first's old file waits under a temporary name until then. Fails as
    // Commit does.
    static void CommitTogether(YAtomicFile& first, YAtomicFile& second);
    // Puts the new content on disk ahead of Commit, whose rename is then all that can still fail:
    // of files that take their names together, none does when one cannot be written. Fails as
    // Commit does.
    void SyncNow();
    // Writes everything on the file system holding the folder to disk, the deferred commits'
    // files and renames among it. A failure throws "File "{0}" could not be replaced." naming the
    // folder (code 256).
    static void SyncFileSystemOf(const YString& folder);

    const YString& GetPath() const noexcept { return m_path; }

    // Temporary files of this system's writers are named "<target>.<kind>-<process id>-<number>"
    // (kinds "tmp" and "part"), so that a later run can tell those of a process that has ended.
    static std::string TemporaryName(const std::string& target, const char* kind, uint32_t number);
    // The most bytes that TemporaryName adds to a target's name for the kind, whatever the process.
    static size_t LongestTemporaryEnding(const char* kind);
    // Removes the folder's temporary files of that pattern whose process no longer runs; those
    // of running processes, and everything else, stay. With a base, each is removed from the base
    // down without following a symbolic link (YFile::DeleteBelow). Never throws.
    static void RemoveStaleTemporaries(const YString& folder, const YString& base = YString());
    // The same for the temporaries of the named files alone: a file of the user's that is only
    // named like a temporary of another name stays.
    static void RemoveStaleTemporariesOf(const YString& folder, const std::vector<std::string>& targets);
    // The folder's temporary files of that pattern whose process no longer runs, each as the name
    // of the file it was written for and its own name. Never throws.
    static std::vector<std::pair<std::string, std::string>> FindStaleTemporaries(const YString& folder);
    // Removes one of them, from the base down when it is given. Never throws.
    static void RemoveStaleTemporary(const YString& folder, const std::string& name, const YString& base);

private:
    void Discard() noexcept;
    // Writes out what the stream holds; a failure removes the temporary file (code 256).
    void FlushContent();
    // Writes out, brings to disk (unless deferred) and closes the temporary, which must still be
    // the file written here; a failure removes it (code 256).
    void CloseForRename(Sync sync);
    // After the temporary's rename, which gave the error number: a failure removes it (code 256).
    void Renamed(int error);

    YString m_path;
    YString m_temporaryPath;
    std::unique_ptr<YStdFileStream> m_stream;
    int m_descriptor; // kept open to sync the file's data before the rename
    YFileInProgress::Identity m_identity;
    bool m_synced = false;
};
