// One installed file written under a temporary name beside its target and renamed over it only
// once complete, so that a failed or short write leaves the old file whole. Installed files are
// not synced one by one: the payload still holds them, and a sync per file would dominate the
// time of an installation.
#pragma once

#include <cstdint>

#include "core/YFileInProgress.h"
#include "core/YString.h"

class YInstallFileWriter
{
public:
    // Creates the temporary file in the target's folder (never through a symbolic link there),
    // mode 0755 for a program and 0644 otherwise, less the umask, whatever mode a file it
    // replaces had; fails with "File "{0}" could not be created. ..." naming the target (code 257).
    YInstallFileWriter(const YString& target, bool executable);
    // Without Commit the temporary file is removed and the target stays as it was.
    ~YInstallFileWriter();
    YInstallFileWriter(const YInstallFileWriter&) = delete;
    YInstallFileWriter& operator=(const YInstallFileWriter&) = delete;

    // Throws "Error writing to file "{0}". Probably disk full." (code 256), or the file-size limit
    // text when that stopped it.
    void Write(const void* data, int32_t count);
    // Closes the complete temporary file, which waits beside the target for Commit (a writer of
    // many files holds no descriptor per file); a failure throws as Write does.
    void Finish();
    // Renames the temporary file over the target (a symbolic link there is replaced, not
    // followed); a failure throws (code 256) and removes the temporary file. Only the file written
    // here takes the target's place: another put under the temporary's name meanwhile fails the
    // commit ("... could not be replaced: another file took the place ...") and stays.
    void Commit();

    int64_t GetWritten() const noexcept { return m_written; }

private:
    void Discard() noexcept;
    // Removes the temporary file while its name still leads to the file written.
    void RemoveTemporary() const noexcept;

    // First: an end of the process that must come waits until the file is complete or discarded.
    YFileInProgress m_inProgress;
    YString m_target;
    YString m_temporary;
    // The temporary file written, by which its name is checked and it is removed.
    YFileInProgress::Identity m_identity;
    int m_descriptor = -1;
    // Closed by Finish and not yet renamed.
    bool m_finished = false;
    int64_t m_written = 0;
};
