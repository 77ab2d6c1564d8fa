// An exclusive advisory lock on a lock file, held for the lifetime of the object. It excludes
// other holders of the same lock file in this process (each object opens the file anew) and in
// other processes alike, so a read-change-write of shared files is one step for all of them.
#pragma once

#include <string>

#include "core/YFileInProgress.h"
#include "core/YString.h"

class YFileLock
{
public:
    // Creates the lock file when missing and waits for the lock. A file that cannot be opened
    // or locked throws "File "{0}" could not be created. ..." (code 257).
    explicit YFileLock(const YString& path);
    // Removing: the holder removes the lock file when it lets go, so none stays beside the file it
    // guards. Every holder of that lock file must then remove it as well: a holder that locked a
    // file removed meanwhile locks the new one instead.
    enum class Removal
    {
        Keep,
        OnRelease
    };
    YFileLock(const YString& path, Removal removal);
    ~YFileLock();
    YFileLock(const YFileLock&) = delete;
    YFileLock& operator=(const YFileLock&) = delete;

private:
    int m_descriptor;
    std::string m_removedPath; // empty: the lock file stays
    YFileInProgress::Identity m_identity;
};

// An exclusive lock on what a folder holds, held for the lifetime of the object: one run at a time
// changes it. The lock is a file in the folder that only the folder's writers can create and only
// its owner can open (mode 0600), so a reader of the folder cannot hold its writers off; it is
// removed when let go, so nothing stays beside what the folder keeps.
class YFolderLock
{
public:
    YFolderLock() = default;
    ~YFolderLock();
    YFolderLock(const YFolderLock&) = delete;
    YFolderLock& operator=(const YFolderLock&) = delete;

    // Takes the lock through the lock file of that name in the folder, without waiting: false when
    // another holder has it. A lock file that cannot be opened or created (a folder the user may not
    // write, a lock file of another user) throws "File "{0}" could not be created. ..." (code 257).
    bool TryLock(const YString& folder, const YString& name);
    // Removes the lock file and lets go; nothing when not held.
    void Release();
    bool IsHeld() const noexcept { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
    std::string m_path;
    YFileInProgress::Identity m_identity;
};
