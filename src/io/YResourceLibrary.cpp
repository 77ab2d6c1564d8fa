// Reading and writing resource files. Every length and offset from the file is checked against
// the bytes that are really there before an entry's view is made over them.
#include "io/YResourceLibrary.h"

#include <algorithm>
#include <limits>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YStdFileStream.h"

namespace {

// Loads a resource file made of a 12-byte header, an XML index and one run of data bytes, and
// writes it back. LoadFromMemory points into the caller's stream, while LoadFromStream and
// LoadFromFile read the data into m_ownData; either way m_data and m_length describe the bytes,
// and BuildEntries makes a YResource for each index element. Entries point into both m_indexRoot
// and the data, so they last only until the next load or Clear. FindResource hands out an entry,
// whose content is read through its view or inflater.
constexpr int32_t HeaderSize = 12;
constexpr size_t ReadPiece = 1 << 20;

[[noreturn]] void Fail(const char* text, int32_t code)
{
    throw YException(YString::Empty, YTranslate(YString(text), YString::Empty), code);
}

int32_t CheckedLength(uint32_t length)
{
    // Memory streams hold at most 2 GiB - 1, so a longer part cannot be a real resource file.
    if (length > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        Fail(IoTexts::ResourceLibraryCorrupt, 0);
    return static_cast<int32_t>(length);
}

// Grows the buffer piece by piece, so that a header announcing more than the file holds fails at
// the file's end instead of allocating what it claims.
void ReadInto(YStream& stream, std::vector<uint8_t>& bytes, int32_t count)
{
    bytes.clear();
    // For 2.5 MiB the pieces are 1, 1 and 0.5 MiB. A count of 0 leaves the buffer empty without a
    // read.
    while (bytes.size() < static_cast<size_t>(count)) {
        const size_t old = bytes.size();
        const size_t piece = std::min(ReadPiece, static_cast<size_t>(count) - old);
        bytes.resize(old + piece);
        size_t got = 0;
        // Read may return fewer bytes than asked for, so it is repeated until the piece is full; a
        // result of 0 or less before that is a failure.
        while (got < piece) {
            const int32_t read = stream.Read(bytes.data() + old + got, static_cast<int32_t>(piece - got));
            if (read <= 0)
                YStream::ThrowIncompleteRead();
            got += static_cast<size_t>(read);
        }
    }
}

void WriteLittle32(YStream& stream, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.Write(bytes, 4);
}

} // namespace

YResource::YResource(const YString& name, YXmlItem* element, const uint8_t* data, int32_t size,
                     bool compressed)
    : m_name(name), m_compressed(compressed), m_element(element)
{
    m_view.Attach(data, size);
}

YMemoryStream& YResource::GetMemoryStream()
{
    if (m_compressed)
        Fail(IoTexts::CompressedResourceAsMemory, 0);
    return GetView();
}

YMemoryStream& YResource::GetView()
{
    m_view.Seek(0, YStream::FromStart);
    return m_view;
}

YStream& YResource::OpenContent()
{
    // The inflater reads from the view too, so the rewind serves both cases. Both streams belong
    // to the entry, and a second call disturbs whoever still reads from the first.
    GetView();
    if (!m_compressed)
        return m_view;
    m_inflater.Open(&m_view, false, 100);
    return m_inflater;
}

YResourceLibrary::YResourceLibrary() : m_data(nullptr), m_length(0), m_borrowed(false) {}

YResourceLibrary::~YResourceLibrary()
{
    Clear();
}

void YResourceLibrary::Clear()
{
    // Entries go first, since they hold pointers into the index and views over the data that the
    // next lines drop.
    m_entries.clear();
    m_indexRoot = YXmlItem();
    m_ownData.clear();
    m_ownData.shrink_to_fit();
    m_data = nullptr;
    m_length = 0;
    m_borrowed = false;
}

YResourceLibrary::Header YResourceLibrary::ReadHeader(YStream& stream)
{
    uint8_t bytes[HeaderSize];
    int32_t got = 0;
    while (got < HeaderSize) {
        const int32_t read = stream.Read(bytes + got, HeaderSize - got);
        if (read <= 0)
            YStream::ThrowIncompleteRead();
        got += read;
    }
    auto word = [&bytes](int index) {
        const uint8_t* p = bytes + 4 * index;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    };
    // The first word is reserved and ignored.
    return Header{word(1), word(2)};
}

void YResourceLibrary::LoadFromMemory(YMemoryStream& stream)
{
    Clear();
    const Header header = ReadHeader(stream);
    // The length is compared in 64 bits with what remains after the header, before any narrowing,
    // so a value above the int32_t range is refused here instead of turning negative.
    if (header.indexLength > static_cast<uint64_t>(stream.GetSize() - stream.GetPosition()))
        YStream::ThrowIncompleteRead();
    const int32_t indexLength = static_cast<int32_t>(header.indexLength);
    YMemoryStream index;
    index.Attach(stream.GetCurrentData(), indexLength);
    m_indexRoot.LoadFromStreamZLibOrPlain(index);
    stream.Seek(indexLength, YStream::FromCurrent);
    if (header.dataLength > static_cast<uint64_t>(stream.GetSize() - stream.GetPosition()))
        YStream::ThrowIncompleteRead();
    // No copy is made: the stream's memory must outlive the entries and any later Save. The stream
    // is left at the start of the data, not behind them.
    m_data = stream.GetCurrentData();
    m_length = static_cast<int32_t>(header.dataLength);
    m_borrowed = true;
    BuildEntries();
}

void YResourceLibrary::LoadFromStream(YStream& stream)
{
    Clear();
    const Header header = ReadHeader(stream);
    // Both lengths are checked before the index is read, so an impossible data length fails early.
    const int32_t indexLength = CheckedLength(header.indexLength);
    const int32_t dataLength = CheckedLength(header.dataLength);
    std::vector<uint8_t> indexBytes;
    ReadInto(stream, indexBytes, indexLength);
    YMemoryStream index;
    index.Attach(indexBytes.data(), indexLength);
    m_indexRoot.LoadFromStreamZLibOrPlain(index);
    ReadInto(stream, m_ownData, dataLength);
    m_data = m_ownData.data();
    m_length = dataLength;
    m_borrowed = false;
    BuildEntries();
}

void YResourceLibrary::LoadFromFile(const YString& path)
{
    YStdFileStream file(path, YStdFileStream::OpenRead);
    LoadFromStream(file);
}

void YResourceLibrary::BuildEntries()
{
    // An index without this element gets an empty one, and the library then simply has no entries.
    YXmlItem* resources = m_indexRoot.GetOrAddSubItem("resources");
    YXmlItemIterator iterator(resources, "resource");
    while (YXmlItem* element = iterator.NextWithPrefix()) {
        const YString name = element->GetRequiredAttribute("id");
        const int64_t offset = element->GetRequiredAttribute("offset").ToInt64();
        const int64_t size = element->GetRequiredAttribute("size").ToInt64();
        // Only the low byte counts: 1 means compressed, while 256 gives 0 and means plain, as does
        // a missing attribute.
        const bool compressed = (element->GetAttribute("compressed", "0").ToInt64() & 0xFF) != 0;
        // The offset is checked first, so the subtraction cannot go negative, and no sum of offset
        // and size can overflow. With m_length 100, offset 90 and size 20 fail because only 10
        // bytes remain; offset 100 with size 0 passes.
        if (offset < 0 || size < 0 || offset > m_length || size > m_length - offset)
            Fail(IoTexts::ResourceLibraryCorrupt, 0);
        m_entries.push_back(std::make_unique<YResource>(name, element, m_data + offset,
                                                        static_cast<int32_t>(size), compressed));
    }
}

YResource& YResourceLibrary::FindResource(const YString& name)
{
    // The first name that matches without regard to case wins, so a later duplicate is not
    // reached. Finding an entry also rewinds its view, even if someone is still reading it.
    for (const auto& entry : m_entries) {
        if (YString::CompareNoCase(entry->GetName(), name) == 0) {
            entry->GetView();
            return *entry;
        }
    }
    YFormatter formatter(YTranslate(YString(IoTexts::ResourceNotFound), YString::Empty));
    formatter << name;
    throw YException(YString::Empty, formatter.ToString(), 0);
}

void YResourceLibrary::Save(YStream& target) const
{
    YMemoryStream index;
    // The index is packed into memory first, because its packed length stands in the header ahead
    // of it.
    m_indexRoot.SaveToZLibStream(index, "utf-8");
    WriteLittle32(target, 0);
    WriteLittle32(target, static_cast<uint32_t>(index.GetSize()));
    WriteLittle32(target, static_cast<uint32_t>(m_length));
    target.Write(index.GetSharedBlock().GetData(), static_cast<int32_t>(index.GetSize()));
    // The data go out unchanged and in one piece, so the offsets in the index still hold. With
    // nothing loaded m_data is null and the write is skipped.
    if (m_length > 0)
        target.Write(m_data, m_length);
}
