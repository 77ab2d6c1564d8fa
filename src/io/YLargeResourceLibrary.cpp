// Opening a container: the tail is checked against the container's length before anything it
// names is read, and every entry against the stored files' area before it is opened.
#include "io/YLargeResourceLibrary.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YBZIPStream.h"
#include "io/YMD5Stream.h"
#include "io/YMemoryStream.h"
#include "io/YZLibStream.h"

namespace {

constexpr int32_t ReadPiece = 1 << 20;

[[noreturn]] void Fail(const char* text, int32_t code)
{
    throw YException(YString::Empty, YTranslate(YString(text), YString::Empty), code);
}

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

uint64_t LoadLittle(const uint8_t* bytes, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

YLargeResourceLibraryStream::~YLargeResourceLibraryStream()
{
    // The decompressor goes before the file handle it reads from.
    ReleaseSource();
}

int32_t YLargeResourceLibraryStream::Read(void* buffer, int32_t count)
{
    const int64_t wanted = std::clamp<int64_t>(GetSize() - GetPosition(), 0, std::max(count, 0));
    const int32_t got = YSizeStream::Read(buffer, count);
    if (got < wanted)
        ThrowIncompleteRead();
    return got;
}

YLargeResourceLibrary::YLargeResourceLibrary()
    : m_container(nullptr), m_filesCompressed(false), m_bzip2(false), m_storedFilesSize(-1)
{
}

YLargeResourceLibrary::~YLargeResourceLibrary() = default;

void YLargeResourceLibrary::Open(YStream& container)
{
    m_container = &container;
    m_storedFilesSize = -1;
    const int64_t length = container.GetSize();
    if (length < TailSize)
        YStream::ThrowIncompleteRead();
    container.Seek(-TailSize, YStream::FromEnd);
    uint8_t tail[TailSize];
    ReadExactly(container, tail, TailSize);
    const uint8_t* storedDigest = tail;
    const uint64_t indexSize = LoadLittle(tail + 16, 8);
    const uint32_t flags = static_cast<uint32_t>(LoadLittle(tail + 24, 4));
    if (indexSize > MaxIndexSize)
        Fail(IoTexts::InvalidLargeLibraryFormat, 0);
    m_filesCompressed = (flags & FlagFilesCompressed) != 0;
    m_bzip2 = (flags & FlagBZip2) != 0;
    // A tail that announces more index than the container holds.
    if (static_cast<int64_t>(indexSize) > length - TailSize)
        YStream::ThrowIncompleteRead();

    container.Seek(-static_cast<int64_t>(indexSize) - TailSize, YStream::FromEnd);
    std::vector<uint8_t> storedIndex(static_cast<size_t>(indexSize));
    ReadExactly(container, storedIndex.data(), static_cast<int64_t>(indexSize));
    YMemoryStream stored;
    stored.Attach(storedIndex.data(), static_cast<int32_t>(indexSize));
    YMemoryStream inflated;
    YMemoryStream* index = &stored;
    if ((flags & FlagIndexCompressed) != 0) {
        if (m_bzip2) {
            YBZIPStream decompressor(&stored, false, 100);
            decompressor.CopyTo(inflated);
        } else {
            YZLibStream decompressor(&stored, false, 100);
            decompressor.CopyTo(inflated);
        }
        inflated.Seek(0, YStream::FromStart);
        index = &inflated;
    }

    YMD5Stream digest(0);
    digest.Write(index->GetSharedBlock().GetData(), static_cast<int32_t>(index->GetSize()));
    digest.Finish();
    uint8_t computed[YMD5Stream::DigestSize];
    digest.GetDigestBytes(computed);
    if (std::memcmp(computed, storedDigest, YMD5Stream::DigestSize) != 0)
        Fail(IoTexts::ResourceLibraryCorrupt, 0);

    m_indexRoot.LoadFromStream(*index);
    m_storedFilesSize = length - TailSize - static_cast<int64_t>(indexSize);
}

std::unique_ptr<YLargeResourceLibraryStream> YLargeResourceLibrary::OpenEntry(YXmlItem& element,
                                                                              bool duplicate)
{
    const int64_t start = element.GetRequiredAttribute("filestart").ToInt64();
    const int64_t size = element.GetRequiredAttribute("filesize").ToInt64();
    // Only an opened container has a stored-files area, and every entry must lie inside it.
    if (m_storedFilesSize < 0 || start < 0 || size < 0 || start > m_storedFilesSize ||
        (!m_filesCompressed && size > m_storedFilesSize - start))
        Fail(IoTexts::InvalidLargeLibraryFormat, 0);

    auto entry = std::make_unique<YLargeResourceLibraryStream>();
    YStream* source = m_container;
    if (duplicate) {
        if (m_container != &m_ownFile)
            Fail(IoTexts::CannotDuplicateNonfileStream, 0);
        entry->m_duplicate = std::make_unique<YStdFileStream>(m_ownFile.GetName(), YStdFileStream::OpenRead);
        source = entry->m_duplicate.get();
    }
    source->Seek(start, YStream::FromStart);
    if (!m_filesCompressed) {
        entry->SetSource(source, source->GetPosition(), size, true, false);
        return entry;
    }
    std::unique_ptr<YStream> decompressor;
    if (m_bzip2) {
        auto bzip = std::make_unique<YBZIPStream>(source, false, 100);
        bzip->SetOutputLimit(size);
        decompressor = std::move(bzip);
    } else {
        auto zlib = std::make_unique<YZLibStream>(source, false, 100);
        zlib->SetOutputLimit(size);
        decompressor = std::move(zlib);
    }
    const int64_t decompressorStart = decompressor->GetPosition();
    entry->SetSource(decompressor.release(), decompressorStart, size, true, true);
    return entry;
}
