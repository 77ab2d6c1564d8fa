// The preset file of one family: its name and place in the user data folder, the move of an
// older file from the folder above, the compressed form of "preset" elements and the merge of
// one file into another.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YString.h"
#include "io/YFileLock.h"

class YXmlItem;

class YPresetFile
{
public:
    YPresetFile() = delete;

    // The type word followed by "presets.xml".
    static YString GetFileName(const YString& typeWord);
    // The file in the user data folder. A file of that name in the folder above, where earlier
    // versions kept it, is first moved into place when none is there yet, or else merged into
    // it (presets of new names only) and then kept beside its old place as "<name>backup". A
    // failure of that step is reported to the silent reporter and leaves the older file there.
    // A type word that would lead out of the folder throws the unsafe-name error.
    static YString GetFilePath(const YString& typeWord);

    // Holds a preset file for one read-change-write: every holder of the same file's lock, in
    // another thread or another process, waits for the one before. The lock file lies beside the
    // preset file, whose folder is made when missing. A thread that holds the file already (a
    // store run from an event while an exchange shows its progress) goes on at once instead of
    // waiting for itself.
    class Lock
    {
    public:
        explicit Lock(const YString& path);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        YString m_path;
        std::unique_ptr<YFileLock> m_lock; // null when the thread held the file already
    };

    // Whether a file holding the document as it stands would be read back: no more elements,
    // no deeper nesting and no more attributes on one element than the reader takes.
    static bool Fits(const YXmlItem& document);
    // Throws the message that the presets do not fit into the file.
    [[noreturn]] static void ThrowTooLarge(const YString& path);
    // Writes the document over the file (indented, "utf-8"), its lock held by the caller. A
    // document that would not be read back is refused and the file stays as it was; temporary
    // files that writers which died left in the folder go first, and an unreadable file is set
    // aside first when asked.
    static void Write(const YXmlItem& document, const YString& path, bool setAsideFirst);

    // Whether the file holds an XML document that can be read (a missing file cannot).
    static bool IsReadable(const YString& path);
    // Renames a preset file that cannot be read aside, to "<name>.unreadable" or, when that is
    // taken, "<name>.unreadable2" and so on, and tells the user once. Gives the new path; throws
    // when the file cannot be renamed, so that it is never overwritten.
    static YString SetAsideUnreadable(const YString& path);

    // Loads both files, merges the source into the target and saves the target (as a whole,
    // indented, "utf-8") when the merge added anything, holding the target's lock throughout.
    // Gives the number added; loading and saving failures, and a merge that would not fit into
    // the file, pass to the caller with the target as it was.
    static int32_t MergeFiles(const YString& targetPath, const YString& sourcePath, int32_t exchangeIndex);
};

// Converts every named, not yet compressed "preset" element of the tree into the compressed
// form: attributes "name" and "compressed"="1" and, as text, the hexadecimal form of the zlib
// stream of the element's own XML document. A "preset" without "name" stops the walk and gives
// 0 (earlier conversions stay). Otherwise gives the number converted.
int32_t YCompressPresetItems(YXmlItem& root);

// The preset that the element holds, into the result: the expanded document of a compressed
// element (zlib, or plain XML as a fall-back), else a deep copy of the element.
void YExpandPreset(const YXmlItem& element, YXmlItem& result);
