// Finding the payload through the trailer at the end of the program file.
#include "io/YSfx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "io/IoTexts.h"

namespace {

// Section and program header tables larger than this belong to no image this code knows.
constexpr uint64_t MaxTableBytes = 16 * 1024 * 1024;
constexpr uint8_t ElfMagic[4] = {0x7f, 'E', 'L', 'F'};

// The little-endian number of the given width at bytes.
uint64_t LittleEndian(const uint8_t* bytes, int width)
{
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

std::vector<uint8_t> ReadTable(const YStdFileStream& file, uint64_t offset, uint64_t count,
                               uint64_t entrySize)
{
    std::vector<uint8_t> table(count * entrySize);
    file.ReadAt(static_cast<int64_t>(offset), table.data(), static_cast<int32_t>(table.size()));
    return table;
}

// The end of the ELF image's last part in the file: headers, segments, sections and the header
// tables; -1 when the file is no 64-bit little-endian ELF image this code can judge. Fields are
// read at their offsets in the 64-bit layout.
int64_t ImageEnd(const YStdFileStream& file)
{
    constexpr uint64_t HeaderSize = 64, ProgramEntrySize = 56, SectionEntrySize = 64;
    constexpr uint64_t NoBits = 8; // a section that takes no room in the file
    uint8_t header[HeaderSize];
    if (file.ReadAt(0, header, HeaderSize) < static_cast<int32_t>(HeaderSize) ||
        std::memcmp(header, ElfMagic, sizeof ElfMagic) != 0 || header[4] != 2 || header[5] != 1)
        return -1;
    const uint64_t programOffset = LittleEndian(header + 32, 8);
    const uint64_t sectionOffset = LittleEndian(header + 40, 8);
    const uint64_t programEntry = LittleEndian(header + 54, 2);
    const uint64_t programCount = LittleEndian(header + 56, 2);
    const uint64_t sectionEntry = LittleEndian(header + 58, 2);
    const uint64_t sectionCount = LittleEndian(header + 60, 2);
    if ((sectionCount == 0 && sectionOffset != 0) || (programCount > 0 && programEntry < ProgramEntrySize) ||
        (sectionCount > 0 && sectionEntry < SectionEntrySize) ||
        programCount * programEntry > MaxTableBytes || sectionCount * sectionEntry > MaxTableBytes)
        return -1;
    const uint64_t length = static_cast<uint64_t>(file.GetSizeAtOpen());
    // A table beyond the file: the image was cut short.
    if (programOffset > length || sectionOffset > length)
        return static_cast<int64_t>(length) + 1;
    uint64_t end = std::max({HeaderSize, programOffset + programCount * programEntry,
                             sectionOffset + sectionCount * sectionEntry});
    if (end > length)
        return static_cast<int64_t>(end);
    const std::vector<uint8_t> programs = ReadTable(file, programOffset, programCount, programEntry);
    for (uint64_t i = 0; i < programCount; ++i) {
        const uint8_t* entry = programs.data() + i * programEntry;
        end = std::max(end, LittleEndian(entry + 8, 8) + LittleEndian(entry + 32, 8));
    }
    const std::vector<uint8_t> sections = ReadTable(file, sectionOffset, sectionCount, sectionEntry);
    for (uint64_t i = 0; i < sectionCount; ++i) {
        const uint8_t* entry = sections.data() + i * sectionEntry;
        if (LittleEndian(entry + 4, 4) != NoBits)
            end = std::max(end, LittleEndian(entry + 24, 8) + LittleEndian(entry + 32, 8));
    }
    return static_cast<int64_t>(end);
}

} // namespace

YSfx::YSfx(const YString& programPath) : m_file(programPath, YStdFileStream::OpenRead)
{
    m_file.Seek(-TrailerSize, FromEnd);
    uint8_t magic[8];
    if (m_file.Read(magic, 8) < 8 || std::memcmp(magic, Magic, 8) != 0) {
        const int64_t end = ImageEnd(m_file);
        m_damaged = end >= 0 && end != m_file.GetSizeAtOpen();
        return;
    }
    uint8_t sizeBytes[8];
    if (m_file.Read(sizeBytes, 8) < 8)
        ThrowIncompleteRead();
    const uint64_t size = LittleEndian(sizeBytes, 8);
    // A size the file cannot hold would move the start before the file's first byte.
    const int64_t length = m_file.GetSizeAtOpen();
    if (size > static_cast<uint64_t>(length - TrailerSize))
        ThrowError(IoTexts::FileSeekError, 256);
    m_file.Seek(-static_cast<int64_t>(size) - TrailerSize, FromEnd);
    SetSource(&m_file, m_file.GetPosition(), static_cast<int64_t>(size), true, false);
}

YSfx::~YSfx()
{
    m_file.Close();
    ReleaseSource();
}

std::unique_ptr<YStream> YSfx::OpenExecutablePart()
{
    auto file = std::make_unique<YStdFileStream>(m_file.GetName(), YStdFileStream::OpenRead);
    if (!IsOpen())
        return file;
    const int64_t executableSize = GetStart();
    return std::make_unique<YSizeStream>(file.release(), 0, executableSize, false, true);
}
