// Opening a container: the tail is checked against the container's length before anything it
// names is read, and every entry against the stored files' area before it is opened. A
// compressed entry counts as read only when its stream ends where its size says.
#include "io/YLargeResourceLibrary.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YBZIPStream.h"
#include "io/YFile.h"
#include "io/YMD5Stream.h"
#include "io/YMemoryStream.h"
#include "io/YZLibStream.h"

namespace {

// Opens a container from its end backwards: the tail gives digest, index size and flags, and the
// index before it is read, unpacked if flagged, matched against the digest and only then parsed.
// Open has to succeed first, because it sets the flags and the stored-files size that the entry
// checks and MakeEntry depend on. OpenEntry goes through LocateEntry to MakeEntry, which lays a
// window of the declared size over the raw bytes or over a decompressor. Reading that window then
// detects data that are too short or a compressed stream that does not end in time.
constexpr int32_t ReadPiece = 1 << 20;

[[noreturn]] void Fail(const char* text, int32_t code)
{
    throw YException(YString::Empty, YTranslate(YString(text), YString::Empty), code);
}

// Loops because one Read may return less than asked. The cap of 1 MiB per piece also keeps the
// cast to int32_t in range; a count of zero reads nothing.
void ReadExactly(YStream& stream, uint8_t* buffer, int64_t count)
{
    while (count > 0) {
        const int32_t piece = static_cast<int32_t>(std::min<int64_t>(count, ReadPiece));
        const int32_t got = stream.Read(buffer, piece);
        if (got <= 0)
            YStream::ThrowIncompleteRead();
        buffer += got;
        count -= got;
    }
}

// Offsets and sizes of the index: plain decimal digits, few enough that no real container
// could need more and the value cannot wrap.
bool ParseIndexNumber(const YString& text, int64_t& value)
{
    // Eighteen nines stay below the int64_t maximum of about 9.22e18.
    constexpr int32_t MaxDigits = 18;
    int32_t used = 0;
    value = text.ToInt64(10, &used);
    // The whole text has to be used up by the number. The value is written even when the result is
    // false, so a caller must not use it then.
    return !text.IsEmpty() && text.GetChar(0) != u'-' && used == text.GetLength() && used <= MaxDigits;
}

// Climbs until the parent is the root: for root > A > B > C it returns A, and for A or the root
// the element itself.
const YXmlItem& GroupOf(const YXmlItem& element)
{
    const YXmlItem* group = &element;
    while (group->GetParent() != nullptr && group->GetParent()->GetParent() != nullptr)
        group = group->GetParent();
    return *group;
}

// Starts at the last byte, so the first ends up lowest: the bytes 02 01 give 0x0102 = 258. More
// than 8 bytes would push the highest ones out.
uint64_t LoadLittle(const uint8_t* bytes, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

// The base destructor runs only after m_ownSource is destroyed, too late for a decompressor that
// still refers to it.
YLargeResourceLibraryStream::~YLargeResourceLibraryStream()
{
    // The decompressor goes before the file handle it reads from.
    ReleaseSource();
}

int32_t YLargeResourceLibraryStream::Read(void* buffer, int32_t count)
{
    // The bytes this call must deliver: with size 100, position 90 and count 50 that is 10. A
    // negative count is treated as 0.
    const int64_t wanted = std::clamp<int64_t>(GetSize() - GetPosition(), 0, std::max(count, 0));
    const int32_t got = YSizeStream::Read(buffer, count);
    if (got < wanted)
        ThrowIncompleteRead();
    // An entry of size 0 is at its end from the start, so its first read with a positive count
    // already runs the check.
    if (count > 0 && GetPosition() == GetSize())
        CheckStreamEnd();
    return got;
}

// Asks the decompressor for one byte past the declared size and expects none. Raw entries skip
// this, as the byte after them may belong to other data. The flag is set only on success, so a
// failed check is repeated by the next read at the end.
void YLargeResourceLibraryStream::CheckStreamEnd()
{
    if (!m_compressed || m_endChecked)
        return;
    // Only the decompressor's own end runs the format's checks (the block and stream CRCs of
    // bzip2, zlib's Adler-32); a stream that ends elsewhere or fails them is damaged.
    bool ended = false;
    try {
        uint8_t beyond = 0;
        ended = GetSubstream()->Read(&beyond, 1) == 0;
    } catch (const YException&) {
        ended = false;
    }
    if (!ended)
        Fail(IoTexts::ResourceLibraryCorrupt, 0);
    m_endChecked = true;
}

// A size of -1 marks a library that is not open; LocateEntry tests for it.
YLargeResourceLibrary::YLargeResourceLibrary()
    : m_container(nullptr), m_filesCompressed(false), m_bzip2(false), m_storedFilesSize(-1)
{
}

YLargeResourceLibrary::~YLargeResourceLibrary() = default;

void YLargeResourceLibrary::Open(YStream& container)
{
    m_container = &container;
    // Cleared first, so that reopening which fails before the index is parsed does not leave the
    // earlier container's size in force.
    m_storedFilesSize = -1;
    const int64_t length = container.GetSize();
    if (length < TailSize)
        YStream::ThrowIncompleteRead();
    container.Seek(-TailSize, YStream::FromEnd);
    uint8_t tail[TailSize];
    ReadExactly(container, tail, TailSize);
    const uint8_t* storedDigest = tail;
    // Tail layout: bytes 0-15 digest, 16-23 index size, 24-27 flags, both numbers little-endian.
    const uint64_t indexSize = LoadLittle(tail + 16, 8);
    const uint32_t flags = static_cast<uint32_t>(LoadLittle(tail + 24, 4));
    // Compared while still unsigned, so a huge value can neither turn negative in the casts below
    // nor size the buffer.
    if (indexSize > MaxIndexSize)
        Fail(IoTexts::InvalidLargeLibraryFormat, 0);
    m_filesCompressed = (flags & FlagFilesCompressed) != 0;
    m_bzip2 = (flags & FlagBZip2) != 0;
    // A tail that announces more index than the container holds.
    if (static_cast<int64_t>(indexSize) > length - TailSize)
        YStream::ThrowIncompleteRead();

    // With a length of 1000 and an index of 200 bytes this seeks to 1000 - 228 = 772, and the
    // stored files take up bytes 0 to 771.
    container.Seek(-static_cast<int64_t>(indexSize) - TailSize, YStream::FromEnd);
    std::vector<uint8_t> storedIndex(static_cast<size_t>(indexSize));
    ReadExactly(container, storedIndex.data(), static_cast<int64_t>(indexSize));
    YMemoryStream stored;
    stored.Attach(storedIndex.data(), static_cast<int32_t>(indexSize));
    YMemoryStream inflated;
    YMemoryStream* index = &stored;
    if ((flags & FlagIndexCompressed) != 0) {
        // One flag picks the format for index and files alike, while whether each is compressed
        // has its own flag.
        if (m_bzip2) {
            YBZIPStream decompressor(&stored, false, 100);
            decompressor.CopyTo(inflated);
        } else {
            YZLibStream decompressor(&stored, false, 100);
            decompressor.CopyTo(inflated);
        }
        // Copying leaves the position at the end; parsing has to start at the beginning.
        inflated.Seek(0, YStream::FromStart);
        index = &inflated;
    }

    YMD5Stream digest(0);
    // The digest covers the unpacked index, not its stored bytes.
    digest.Write(index->GetSharedBlock().GetData(), static_cast<int32_t>(index->GetSize()));
    digest.Finish();
    uint8_t computed[YMD5Stream::DigestSize];
    digest.GetDigestBytes(computed);
    if (std::memcmp(computed, storedDigest, YMD5Stream::DigestSize) != 0)
        Fail(IoTexts::ResourceLibraryCorrupt, 0);

    m_indexRoot.LoadFromStream(*index);
    // Must be set before CheckEntries, which measures every offset against it.
    m_storedFilesSize = length - TailSize - static_cast<int64_t>(indexSize);
    CheckEntries();
}

YString YLargeResourceLibrary::EntryName(const YXmlItem& element)
{
    std::vector<YString> names;
    for (const YXmlItem* item = &element;
         item->GetParent() != nullptr && item->GetParent()->GetParent() != nullptr;
         item = item->GetParent()) {
        YString name = item->GetAttribute("name", YString());
        // An empty name stands for the last part of the enclosing element's "path".
        if (name.IsEmpty())
            name = YFile::GetFileNamePart(item->GetParent()->GetAttribute("path", YString()));
        // With one separator, an entry named "b\c" and an entry "c" inside folder "b" both become
        // "b/c" and count as duplicates.
        name.ReplaceChar(u'\\', YString("/"));
        names.push_back(name);
    }
    YString path;
    // Names were gathered from the element upwards, so they are joined in reverse.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!path.IsEmpty())
            path.Append("/");
        path.Append(*name);
    }
    return path;
}

const YXmlItem* YLargeResourceLibrary::FindDuplicateEntry(const std::vector<YXmlItem*>& entries)
{
    // Compared as the file system sees the names: exactly, letter case included.
    std::map<std::pair<const YXmlItem*, std::u16string>, const YXmlItem*> seen;
    for (const YXmlItem* entry : entries) {
        // emplace reports false when the key is already there. The group is part of the key, so
        // equal paths in different groups do not clash.
        if (!seen.emplace(std::make_pair(&GroupOf(*entry), EntryName(*entry).ToStdU16()), entry).second)
            return entry;
    }
    return nullptr;
}

void YLargeResourceLibrary::CheckEntries()
{
    std::vector<YXmlItem*> entries;
    std::vector<YXmlItem*> pending{&m_indexRoot};
    // Walks the tree with its own stack, so deep nesting does not use up the call stack.
    while (!pending.empty()) {
        YXmlItem* item = pending.back();
        pending.pop_back();
        if (item->HasAttribute("filestart") || item->HasAttribute("filesize")) {
            int64_t start = 0;
            int64_t size = 0;
            CheckEntry(*item, start, size);
            if (item->HasAttribute("filestart"))
                entries.push_back(item);
        }
        // Pushed last to first, so that children are popped in document order.
        for (int32_t i = item->GetSubItemCount() - 1; i >= 0; --i)
            pending.push_back(item->GetSubItem(i));
    }
    if (FindDuplicateEntry(entries) != nullptr)
        Fail(IoTexts::ResourceLibraryCorrupt, 0);
}

// An absent attribute leaves its output untouched, which is why callers start both at 0.
void YLargeResourceLibrary::CheckEntry(YXmlItem& element, int64_t& start, int64_t& size) const
{
    const bool hasStart = element.HasAttribute("filestart");
    const bool hasSize = element.HasAttribute("filesize");
    if ((hasStart && !ParseIndexNumber(element.GetAttribute("filestart", YString()), start)) ||
        (hasSize && !ParseIndexNumber(element.GetAttribute("filesize", YString()), size)))
        Fail(IoTexts::ResourceLibraryCorrupt, 0);
    if (!hasStart)
        return;
    // A compressed stream takes at least one byte; stored bytes lie wholly inside the area.
    const bool outside = m_filesCompressed ? start >= m_storedFilesSize
                                           : start > m_storedFilesSize || size > m_storedFilesSize - start;
    // In an area of 772 bytes, a raw entry at 700 may have 72 bytes but not 73. An empty raw entry
    // may start at 772, a compressed one may not. The size of a compressed entry counts unpacked
    // bytes, so it is not compared with the area.
    if (outside)
        Fail(IoTexts::ResourceLibraryCorrupt, 0);
}

std::unique_ptr<YLargeResourceLibraryStream> YLargeResourceLibrary::OpenEntry(YXmlItem& element,
                                                                              bool duplicate)
{
    int64_t start = 0;
    int64_t size = 0;
    LocateEntry(element, start, size);
    if (!duplicate)
        return MakeEntry(*m_container, start, size, nullptr);
    if (m_container != &m_ownFile)
        Fail(IoTexts::CannotDuplicateNonfileStream, 0);
    auto file = std::make_unique<YStdFileStream>(m_ownFile.GetName(), YStdFileStream::OpenRead);
    // Taken before the move: the stream keeps its address, but the pointer "file" may be empty by
    // the time the arguments are evaluated.
    YStream& source = *file;
    return MakeEntry(source, start, size, std::move(file));
}

void YLargeResourceLibrary::LocateEntry(YXmlItem& element, int64_t& start, int64_t& size) const
{
    // The results are dropped; the calls demand both attributes, whose absence CheckEntry would
    // let pass.
    element.GetRequiredAttribute("filestart");
    element.GetRequiredAttribute("filesize");
    // Only an opened container has a stored-files area. The tree may have changed since the
    // open, so the entry is checked again.
    if (m_storedFilesSize < 0)
        Fail(IoTexts::InvalidLargeLibraryFormat, 0);
    CheckEntry(element, start, size);
}

// Start and size are not checked here, so they should come from LocateEntry. The source must not
// be null, and Open must not run meanwhile, as it changes the flags read by MakeEntry.
std::unique_ptr<YLargeResourceLibraryStream>
YLargeResourceLibrary::OpenEntryFrom(std::unique_ptr<YStream> source, int64_t start, int64_t size) const
{
    YStream& reader = *source;
    return MakeEntry(reader, start, size, std::move(source));
}

std::unique_ptr<YLargeResourceLibraryStream>
YLargeResourceLibrary::MakeEntry(YStream& source, int64_t start, int64_t size,
                                 std::unique_ptr<YStream> ownSource) const
{
    auto entry = std::make_unique<YLargeResourceLibraryStream>();
    entry->m_ownSource = std::move(ownSource);
    // Has to precede the decompressor, whose input begins at the source's current position.
    source.Seek(start, YStream::FromStart);
    if (!m_filesCompressed) {
        entry->SetSource(&source, source.GetPosition(), size, true, false);
        return entry;
    }
    // Declared after "entry", so if a later step throws, it is destroyed while the source owned by
    // the entry still exists.
    std::unique_ptr<YStream> decompressor;
    if (m_bzip2) {
        auto bzip = std::make_unique<YBZIPStream>(&source, false, 100);
        bzip->SetOutputLimit(size);
        decompressor = std::move(bzip);
    } else {
        auto zlib = std::make_unique<YZLibStream>(&source, false, 100);
        zlib->SetOutputLimit(size);
        decompressor = std::move(zlib);
    }
    // The window is placed in the decompressor's output, so its start is a position there and not
    // the container offset.
    const int64_t decompressorStart = decompressor->GetPosition();
    entry->SetSource(decompressor.release(), decompressorStart, size, true, true);
    entry->m_compressed = true;
    return entry;
}
