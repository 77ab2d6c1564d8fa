// The container format written field by field, little-endian.
#include "PackContainer.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackEntries.h"
#include "PackPlatform.h"
#include "core/YException.h"
#include "io/YBZIPStream.h"
#include "io/YFile.h"
#include "io/YMD5Stream.h"
#include "io/YMemoryStream.h"
#include "io/YStdFileStream.h"
#include "xml/YXmlItem.h"

namespace ypack {

namespace {

constexpr int32_t CopyPiece = 1 << 20;
constexpr int32_t Quality = 100;
constexpr uint32_t PayloadFlags = YLargeResourceLibrary::FlagFilesCompressed |
                                  YLargeResourceLibrary::FlagIndexCompressed |
                                  YLargeResourceLibrary::FlagBZip2;

void WriteLittle(YStream& target, uint64_t value, int count)
{
    uint8_t bytes[8];
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    target.Write(bytes, count);
}

std::string Utf8(const YString& text)
{
    return text.ToStdUtf8();
}

struct Stored
{
    int64_t start;
    int64_t size;
};

// What every stored file of one container is compressed with: the copy buffer (never cleared:
// each piece is read before it is used) and the compressors' memory.
struct Packer
{
    std::unique_ptr<uint8_t[]> buffer{new uint8_t[CopyPiece]};
    YBZIPMemory memory;
};

// Compresses one file into the target; gives its length before compression. A source that cannot
// be read is named as such; a failed write of the target says why itself.
int64_t StoreFile(const YString& path, const YString& relative, YStream& target, Packer& packer)
{
    const auto reading = [&relative](const auto& read) {
        try {
            return read();
        } catch (const YException& error) {
            throw std::runtime_error("the definition names \"" + Utf8(relative) +
                                     "\", which cannot be read: " + Utf8(error.GetMessage()));
        }
    };
    auto file = reading([&path] { return std::make_unique<YStdFileStream>(path, YStdFileStream::OpenRead); });
    YBZIPStream compressor(&target, true, Quality, &packer.memory);
    int64_t total = 0;
    for (;;) {
        const int32_t got = reading([&] { return file->Read(packer.buffer.get(), CopyPiece); });
        if (got > 0) {
            compressor.Write(packer.buffer.get(), got);
            total += got;
        }
        if (got < CopyPiece)
            break;
    }
    compressor.Finish();
    return total;
}

} // namespace

int64_t WriteContainer(YXmlItem& definition, const YString& sourceFolder, YStream& target)
{
    const int64_t containerStart = target.GetPosition();
    // A file that several elements name is stored once.
    std::map<std::u16string, Stored> stored;
    Packer packer;
    const std::vector<YXmlItem*> elements = FindFilesToStore(definition);
    // Two entries that one group writes to the same place: one of them would be lost.
    if (const YXmlItem* twice = YLargeResourceLibrary::FindDuplicateEntry(elements))
        throw std::runtime_error("the definition names \"" + Utf8(YLargeResourceLibrary::EntryName(*twice)) +
                                 "\" twice in one group");
    for (YXmlItem* element : elements) {
        const YString relative = EntryPath(*element);
        if (relative.IsEmpty())
            throw std::runtime_error("the definition's <" + Utf8(element->name) +
                                     "> element names no file (give it a \"name\" or a \"src\")");
        YString path;
        try {
            path = YFile::SafeJoin(sourceFolder, relative, YFile::NameSeparators::SlashOrBackslash);
        } catch (const YException& error) {
            throw std::runtime_error("the definition names \"" + Utf8(relative) +
                                     "\": " + Utf8(error.GetMessage()));
        }
        auto known = stored.find(path.ToStdU16());
        if (known == stored.end()) {
            Stored entry{target.GetPosition() - containerStart, 0};
            entry.size = StoreFile(path, relative, target, packer);
            known = stored.emplace(path.ToStdU16(), entry).first;
        }
        element->SetInt64Attribute("filestart", known->second.start);
        element->SetInt64Attribute("filesize", known->second.size);
        // The container keeps no modes: the definition says which files are programs.
        if (YString::CompareNoCase(element->name, YString("file")) == 0 && IsExecutable(path))
            element->SetAttribute("executable", YString("1"));
    }

    YMemoryStream index;
    definition.SaveToStream(index, false, "utf-8");
    YMD5Stream digest(0);
    digest.Write(index.GetSharedBlock().GetData(), static_cast<int32_t>(index.GetSize()));
    digest.Finish();
    YMemoryStream compressedIndex;
    {
        YBZIPStream compressor(&compressedIndex, true, Quality);
        compressor.Write(index.GetSharedBlock().GetData(), static_cast<int32_t>(index.GetSize()));
        compressor.Finish();
    }
    const int64_t indexSize = compressedIndex.GetSize();
    if (static_cast<uint64_t>(indexSize) > YLargeResourceLibrary::MaxIndexSize)
        throw std::runtime_error("the compressed index takes " + std::to_string(indexSize) +
                                 " bytes; a container allows at most " +
                                 std::to_string(YLargeResourceLibrary::MaxIndexSize));
    target.Write(compressedIndex.GetSharedBlock().GetData(), static_cast<int32_t>(indexSize));
    digest.GetDigest(target);
    WriteLittle(target, static_cast<uint64_t>(indexSize), 8);
    WriteLittle(target, PayloadFlags, 4);
    return target.GetPosition() - containerStart;
}

OpenedContainer::OpenedContainer(const YString& path)
{
    YStdFileStream& file = m_library.GetOwnFileStream();
    try {
        file.Open(path, YStdFileStream::OpenRead);
    } catch (const YException& error) {
        throw std::runtime_error("cannot read \"" + Utf8(path) + "\": " + Utf8(error.GetMessage()));
    }
    try {
        // A file too short for a trailer is no program with a payload; it may still be a container.
        m_sfx = std::make_unique<YSfx>(path);
        if (!m_sfx->IsOpen())
            m_sfx.reset();
    } catch (const YException&) {
        m_sfx.reset();
    }
    try {
        if (m_sfx != nullptr)
            m_library.Open(*m_sfx);
        else
            m_library.Open(file);
    } catch (const YException& error) {
        throw std::runtime_error("\"" + Utf8(path) + "\" holds no container (" +
                                 (m_sfx != nullptr ? "its payload: " : "") + Utf8(error.GetMessage()) + ")");
    }
}

} // namespace ypack
