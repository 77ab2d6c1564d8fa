// Alpha-mask storage in 16 x 16 sectors and the reader of alpha-mask files.
#include "windowing/YAlphaMask.h"

#include <cstring>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/YMemoryStream.h"
#include "io/YStream.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YImageFileError.h"

namespace {

void ReadExactly(YStream& stream, void* buffer, int32_t count)
{
    if (stream.Read(buffer, count) < count) {
        YStream::ThrowIncompleteRead();
    }
}

int32_t ReadInt32(YStream& stream)
{
    uint8_t bytes[4];
    ReadExactly(stream, bytes, 4);
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 |
                                static_cast<uint32_t>(bytes[3]) << 24);
}

} // namespace

YAlphaMask::~YAlphaMask()
{
    Clear();
    m_tags.Clear();
}

void YAlphaMask::Clear() noexcept
{
    m_sectors.reset();
    m_runs.reset();
    m_sectorColumns = 0;
    m_sectorRows = 0;
    m_width = 0;
    m_height = 0;
    m_clip = YRect{0, 0, -1, -1};
}

void YAlphaMask::SetSize(int32_t width, int32_t height)
{
    if (width < 0 || height < 0) {
        YFormatter formatter(YTranslate(YString(WindowingTexts::InvalidBitmapSize), YString::Empty));
        formatter << width << height;
        throw YException(YString::Empty, formatter.ToString(), 0);
    }
    // A mask without width or without height has no pixels at all: it is the empty mask.
    if (width == 0 || height == 0) {
        width = 0;
        height = 0;
    }
    const int32_t columns = static_cast<int32_t>((static_cast<int64_t>(width) + 15) >> 4);
    const int32_t rows = static_cast<int32_t>((static_cast<int64_t>(height) + 15) >> 4);
    const int64_t count = static_cast<int64_t>(columns) * rows;
    if (count >= MaxSectors) {
        throw YException(YString::Empty, YTranslate(YString(CoreTexts::OutOfMemory), YString::Empty), 0);
    }
    Clear();
    if (count > 0) {
        m_sectors = std::make_unique<YAlphaMaskSector[]>(static_cast<size_t>(count));
    }
    m_sectorColumns = columns;
    m_sectorRows = rows;
    m_width = width;
    m_height = height;
    m_clip = YRect{0, 0, width - 1, height - 1};
}

void YAlphaMask::SetCoverage(int32_t x, int32_t y, uint8_t value)
{
    YAlphaMaskSector& sector = m_sectors[SectorIndex(x, y)];
    if (sector.data == nullptr) {
        if (value == sector.uniform) {
            return;
        }
        sector.data = std::make_unique<uint8_t[]>(SectorBytes);
        std::memset(sector.data.get(), sector.uniform, SectorBytes);
    }
    sector.data[((y & 15) << 4) | (x & 15)] = value;
}

void YAlphaMask::Load(YStream& stream)
{
    uint8_t header[20];
    ReadExactly(stream, header, sizeof header);
    // The two 16-bit sector counts and the reserved words are not trusted: the counts follow from
    // the size.
    const auto word = [&header](int offset) {
        return static_cast<int32_t>(static_cast<uint32_t>(header[offset]) |
                                    static_cast<uint32_t>(header[offset + 1]) << 8 |
                                    static_cast<uint32_t>(header[offset + 2]) << 16 |
                                    static_cast<uint32_t>(header[offset + 3]) << 24);
    };
    const int32_t width = word(0);
    const int32_t height = word(4);
    // Each side is held to the cap too: a side of 0 makes the product small whatever the other says.
    if (width < 0 || height < 0 || width > YSettings::MaxImagePixels || height > YSettings::MaxImagePixels ||
        static_cast<int64_t>(width) * height > YSettings::MaxImagePixels) {
        YThrowInvalidFileContents(WindowingTexts::InvalidAlphaMaskSize);
    }
    SetSize(width, height);

    const int64_t count = static_cast<int64_t>(m_sectorColumns) * m_sectorRows;
    for (int64_t i = 0; i < count; ++i) {
        YAlphaMaskSector& sector = m_sectors[i];
        const int32_t state = ReadInt32(stream);
        if (state == 0) {
            sector.uniform = static_cast<uint8_t>(ReadInt32(stream));
        } else if (state == 1) {
            sector.data = std::make_unique<uint8_t[]>(SectorBytes);
            std::memset(sector.data.get(), sector.uniform, SectorBytes);
            // Checked like every other read: a short sector is a damaged file.
            ReadExactly(stream, sector.data.get(), SectorBytes);
        } else {
            YThrowInvalidFileContents(WindowingTexts::InvalidSectorState);
        }
    }
    if (static_cast<uint32_t>(ReadInt32(stream)) != FileTerminator) {
        YThrowInvalidFileContents(WindowingTexts::NoAlphaMaskTerminator);
    }
}

void YAlphaMask::LoadFromMemory(const void* data, int32_t size)
{
    // The stream borrows the bytes: they are read in place and stay the caller's.
    YMemoryStream stream;
    stream.Attach(data, size);
    try {
        Load(stream);
    } catch (...) {
        stream.Clear();
        throw;
    }
    stream.Clear();
}
