// Finding the payload through the trailer at the end of the program file.
#include "io/YSfx.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "io/IoTexts.h"

namespace {

// Section and program header tables larger than this belong to no image this code knows.
constexpr uint64_t MaxTableBytes = 16 * 1024 * 1024;

std::vector<uint8_t> ReadTable(const YStdFileStream& file, uint64_t offset, uint64_t count,
                               uint64_t entrySize)
{
    std::vector<uint8_t> table(count * entrySize);
    file.ReadAt(static_cast<int64_t>(offset), table.data(), static_cast<int32_t>(table.size()));
    return table;
}

// The end of the ELF image's last part in the file: headers, segments, sections and the header
// tables; -1 when the file is no 64-bit little-endian ELF image this code can judge.
int64_t ImageEnd(const YStdFileStream& file)
{
    Elf64_Ehdr header;
    if (file.ReadAt(0, &header, sizeof header) < static_cast<int32_t>(sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != ELFDATA2LSB || (header.e_shnum == 0 && header.e_shoff != 0) ||
        (header.e_phnum > 0 && header.e_phentsize < sizeof(Elf64_Phdr)) ||
        (header.e_shnum > 0 && header.e_shentsize < sizeof(Elf64_Shdr)) ||
        uint64_t{header.e_phnum} * header.e_phentsize > MaxTableBytes ||
        uint64_t{header.e_shnum} * header.e_shentsize > MaxTableBytes)
        return -1;
    const uint64_t length = static_cast<uint64_t>(file.GetSizeAtOpen());
    // A table beyond the file: the image was cut short.
    if (header.e_phoff > length || header.e_shoff > length)
        return static_cast<int64_t>(length) + 1;
    uint64_t end =
        std::max({uint64_t{sizeof header}, header.e_phoff + uint64_t{header.e_phnum} * header.e_phentsize,
                  header.e_shoff + uint64_t{header.e_shnum} * header.e_shentsize});
    if (end > length)
        return static_cast<int64_t>(end);
    const std::vector<uint8_t> programs = ReadTable(file, header.e_phoff, header.e_phnum, header.e_phentsize);
    for (uint64_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr entry;
        std::memcpy(&entry, programs.data() + i * header.e_phentsize, sizeof entry);
        end = std::max(end, entry.p_offset + entry.p_filesz);
    }
    const std::vector<uint8_t> sections = ReadTable(file, header.e_shoff, header.e_shnum, header.e_shentsize);
    for (uint64_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr entry;
        std::memcpy(&entry, sections.data() + i * header.e_shentsize, sizeof entry);
        if (entry.sh_type != SHT_NOBITS)
            end = std::max(end, entry.sh_offset + entry.sh_size);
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
    uint64_t size = 0;
    for (int i = 7; i >= 0; --i)
        size = (size << 8) | sizeBytes[i];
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
