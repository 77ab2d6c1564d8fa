// The container that carries what an installer installs: stored files, then an XML index with
// its MD5 digest, its length and the flags in a 28-byte tail. Opened over any seekable stream.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "io/YSizeStream.h"
#include "io/YStdFileStream.h"
#include "xml/YXmlItem.h"

// One stored file: a window of exactly "filesize" bytes over the container or its decompressor.
class YLargeResourceLibraryStream : public YSizeStream
{
public:
    YLargeResourceLibraryStream() noexcept = default;
    ~YLargeResourceLibraryStream() override;

    // Gives "filesize" bytes in all; stored data that end sooner throw "Could not read required
    // data from stream." (code 256) instead of passing for a shorter file. The read that reaches
    // "filesize" in a compressed entry also demands the end of its compressed stream, with the
    // format's checks passed; otherwise it throws "Resource library file is corrupt." (code 0).
    int32_t Read(void* buffer, int32_t count) override;

private:
    friend class YLargeResourceLibrary;

    void CheckStreamEnd();

    std::unique_ptr<YStream> m_ownSource; // the entry's own file handle or reader, when it has one
    bool m_compressed = false;
    bool m_endChecked = false;
};

class YLargeResourceLibrary
{
public:
    static constexpr int32_t TailSize = 28;
    static constexpr uint64_t MaxIndexSize = 2097152;
    static constexpr uint32_t FlagFilesCompressed = 1;
    static constexpr uint32_t FlagIndexCompressed = 2;
    static constexpr uint32_t FlagBZip2 = 4;

    YLargeResourceLibrary();
    ~YLargeResourceLibrary();
    YLargeResourceLibrary(const YLargeResourceLibrary&) = delete;
    YLargeResourceLibrary& operator=(const YLargeResourceLibrary&) = delete;

    // Reads the tail, the index and its digest, and parses the index into the index root. The
    // stream is not owned and must outlive the library. An index whose "filestart" or "filesize"
    // is no decimal number or points outside the stored files, or that names one entry twice
    // (EntryName), fails with "Resource library file is corrupt." (code 0).
    void Open(YStream& container);
    // A stream of exactly "filesize" bytes of the element's installed content. Entries read from
    // the container at its current position, so one is read at a time, unless duplicate mode
    // gives the entry a file handle of its own (the container must be the own file stream).
    std::unique_ptr<YLargeResourceLibraryStream> OpenEntry(YXmlItem& element, bool duplicate = false);
    // Where OpenEntry would read the element's stored bytes, with the same checks and failures.
    void LocateEntry(YXmlItem& element, int64_t& start, int64_t& size) const;
    // The entry that OpenEntry gives for a located element, read from a source of the
    // container's bytes that it owns instead of from the container. Touches neither the index nor
    // the container, so that entries can be opened and read on other threads meanwhile.
    std::unique_ptr<YLargeResourceLibraryStream> OpenEntryFrom(std::unique_ptr<YStream> source, int64_t start,
                                                               int64_t size) const;

    // The path an entry is written to below its element under the root (its group): the names of
    // the folder elements on the way and its own, separated by '/'. Two entries of one group
    // with the same path would write the same file, so a container must not hold them.
    static YString EntryName(const YXmlItem& element);
    // The first element of the list whose EntryName an earlier one has, or null.
    static const YXmlItem* FindDuplicateEntry(const std::vector<YXmlItem*>& entries);

    YXmlItem& GetIndexRoot() noexcept { return m_indexRoot; }
    // Closed unless its owner opens it; duplicate mode needs the container to be this stream.
    YStdFileStream& GetOwnFileStream() noexcept { return m_ownFile; }
    YStream* GetContainer() const noexcept { return m_container; }
    bool AreFilesCompressed() const noexcept { return m_filesCompressed; }
    bool IsBZip2() const noexcept { return m_bzip2; }
    // Bytes before the stored index: every stored file lies inside them.
    int64_t GetStoredFilesSize() const noexcept { return m_storedFilesSize; }

private:
    std::unique_ptr<YLargeResourceLibraryStream> MakeEntry(YStream& source, int64_t start, int64_t size,
                                                           std::unique_ptr<YStream> ownSource) const;
    void CheckEntries();
    void CheckEntry(YXmlItem& element, int64_t& start, int64_t& size) const;

    YXmlItem m_indexRoot;
    YStdFileStream m_ownFile;
    YStream* m_container;
    bool m_filesCompressed;
    bool m_bzip2;
    int64_t m_storedFilesSize;
};
