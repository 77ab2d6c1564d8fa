// The TGA reader: raw and run-length images, true-colour (32, 24, 16 bits), grey (8 bits) and
// colour-mapped (8-bit indices into a map of 24- or 32-bit entries).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/YException.h"
#include "core/YSettings.h"
#include "io/YResourceLibrary.h"
#include "io/YStream.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YBitmap.h"
#include "windowing/YImageFileError.h"

namespace {

constexpr int32_t HeaderBytes = 18;
constexpr int32_t MaxColorMapEntries = 256;
constexpr uint8_t RunLengthBit = 8;
constexpr uint8_t TopToBottomBit = 0x20;

struct TgaHeader
{
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    int16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;
};

int16_t Int16At(const uint8_t* bytes) noexcept
{
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

TgaHeader ParseHeader(const uint8_t* bytes) noexcept
{
    TgaHeader header;
    header.idLength = bytes[0];
    header.colorMapType = bytes[1];
    header.imageType = bytes[2];
    header.colorMapLength = Int16At(bytes + 5);
    header.colorMapEntrySize = bytes[7];
    header.width = Int16At(bytes + 12);
    header.height = Int16At(bytes + 14);
    header.pixelDepth = bytes[16];
    header.descriptor = bytes[17];
    return header;
}

void ReadExactly(YStream& stream, void* buffer, int32_t count)
{
    if (stream.Read(buffer, count) < count) {
        YStream::ThrowIncompleteRead();
    }
}

// One stored value of 4, 3, 2 or 1 bytes as a colour word.
uint32_t ConvertPixel(const uint8_t* p, int32_t bytesPerPixel) noexcept
{
    switch (bytesPerPixel) {
    case 4:
        return YColor{p[0], p[1], p[2], p[3]}.ToWord();
    case 3:
        return YColor{p[0], p[1], p[2], 255}.ToWord();
    case 2: {
        // 5 bits each of blue, green and red, then one attribute bit worth half alpha.
        const uint32_t w = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
        return YColor{static_cast<uint8_t>(w << 3), static_cast<uint8_t>((w >> 5) << 3),
                      static_cast<uint8_t>((w >> 10) << 3), static_cast<uint8_t>((w & 0x8000) != 0 ? 128 : 0)}
            .ToWord();
    }
    default:
        return YColor{p[0], p[0], p[0], 255}.ToWord();
    }
}

// Fills count values, each bytesPerValue bytes in the file, through store(index, bytes). Packets
// that run past the last value are cut there; the rest of such a packet is not read.
template <class Store>
void DecodeRunLength(YStream& stream, int64_t count, int32_t bytesPerValue, Store store)
{
    uint8_t values[128 * 4];
    int64_t stored = 0;
    while (stored < count) {
        uint8_t packet = 0;
        ReadExactly(stream, &packet, 1);
        const int64_t length = std::min<int64_t>((packet & 127) + 1, count - stored);
        if ((packet & 128) != 0) {
            ReadExactly(stream, values, bytesPerValue);
            for (int64_t i = 0; i < length; ++i) {
                store(stored++, values);
            }
        } else {
            ReadExactly(stream, values, static_cast<int32_t>(length) * bytesPerValue);
            for (int64_t i = 0; i < length; ++i) {
                store(stored++, values + i * bytesPerValue);
            }
        }
    }
}

// Fills count raw values in pieces, each read checked.
template <class Store> void DecodeRaw(YStream& stream, int64_t count, int32_t bytesPerValue, Store store)
{
    constexpr int32_t PieceValues = 16384;
    // No larger than the image and not cleared: every byte is read before it is used, and the
    // style loads many small images.
    const int64_t pieceValues = std::min<int64_t>(PieceValues, count);
    std::unique_ptr<uint8_t[]> piece(new uint8_t[static_cast<size_t>(pieceValues * bytesPerValue)]);
    int64_t stored = 0;
    while (stored < count) {
        const int32_t values = static_cast<int32_t>(std::min<int64_t>(pieceValues, count - stored));
        ReadExactly(stream, piece.get(), values * bytesPerValue);
        for (int32_t i = 0; i < values; ++i) {
            store(stored++, piece.get() + static_cast<int64_t>(i) * bytesPerValue);
        }
    }
}

// Bytes left in the stream, or -1 where the stream cannot tell.
int64_t RemainingBytes(YStream& stream)
{
    try {
        const int64_t size = stream.GetSize();
        const int64_t position = stream.GetPosition();
        return position >= 0 && size >= position ? size - position : -1;
    } catch (const YException&) {
        return -1;
    }
}

// The image's values must fit in what the stream still holds before the bitmap is made: raw values
// take their full size, run-length ones at least one packet (a count byte and one value) per 128.
void CheckDataCanFollow(YStream& stream, bool runLength, int64_t count, int32_t bytesPerValue)
{
    const int64_t least = runLength ? (count + 127) / 128 * (1 + bytesPerValue) : count * bytesPerValue;
    const int64_t remaining = RemainingBytes(stream);
    if (remaining >= 0 && remaining < least) {
        YStream::ThrowIncompleteRead();
    }
}

template <class Store>
void DecodeValues(YStream& stream, bool runLength, int64_t count, int32_t bytesPerValue, Store store)
{
    if (runLength) {
        DecodeRunLength(stream, count, bytesPerValue, store);
    } else {
        DecodeRaw(stream, count, bytesPerValue, store);
    }
}

} // namespace

void YBitmap::LoadTGA(YStream& stream, bool dibSection)
{
    FreeStorage();
    uint8_t bytes[HeaderBytes];
    if (stream.Read(bytes, HeaderBytes) < HeaderBytes) {
        YThrowInvalidFileContents(WindowingTexts::NoTGAHeader);
    }
    const TgaHeader header = ParseHeader(bytes);
    // The id field is read over rather than sought, so that inflating streams work too; a short
    // one makes the next read fail.
    if (header.idLength > 0) {
        uint8_t id[255];
        stream.Read(id, header.idLength);
    }

    const bool mapped = header.colorMapType != 0;
    // Only map entries of 24 and 32 bits are read; other sizes would leave the table unset.
    if (mapped && (header.colorMapLength > MaxColorMapEntries ||
                   (header.colorMapEntrySize != 24 && header.colorMapEntrySize != 32))) {
        YThrowInvalidFileContents(WindowingTexts::InvalidTGAHeader);
    }
    if (header.width <= 0 || header.height <= 0) {
        return;
    }
    const int32_t depth = header.pixelDepth;
    const int64_t count = static_cast<int64_t>(header.width) * header.height;
    if ((!mapped && depth != 32 && depth != 24 && depth != 16 && depth != 8) ||
        count > YSettings::MaxImagePixels) {
        YThrowInvalidFileContents(WindowingTexts::InvalidTGAHeader);
    }
    const bool runLength = (header.imageType & RunLengthBit) != 0;

    if (mapped) {
        // Entries beyond the map stay (0, 0, 0, 0), so any index byte selects a defined colour.
        uint32_t table[MaxColorMapEntries] = {};
        const int32_t entryBytes = header.colorMapEntrySize / 8;
        const int32_t entries = std::max<int32_t>(header.colorMapLength, 0);
        uint8_t map[MaxColorMapEntries * 4];
        ReadExactly(stream, map, entries * entryBytes);
        for (int32_t i = 0; i < entries; ++i) {
            table[i] = ConvertPixel(map + i * entryBytes, entryBytes);
        }
        CheckDataCanFollow(stream, runLength, count, 1);
        CreatePalette(header.width, header.height, table);
        uint8_t* indices = GetIndexRows();
        DecodeValues(stream, runLength, count, 1,
                     [indices](int64_t i, const uint8_t* value) { indices[i] = value[0]; });
    } else {
        const int32_t bytesPerPixel = depth / 8;
        CheckDataCanFollow(stream, runLength, count, bytesPerPixel);
        Create(header.width, header.height, dibSection);
        uint32_t* pixels = GetPixels();
        DecodeValues(stream, runLength, count, bytesPerPixel,
                     [pixels, bytesPerPixel](int64_t i, const uint8_t* value) {
                         pixels[i] = ConvertPixel(value, bytesPerPixel);
                     });
    }

    if ((header.descriptor & TopToBottomBit) == 0) {
        FlipVertical();
    }
    ResetClipRectangle();
}

void YBitmap::LoadTGAFromStream(YResource& resource, bool dibSection)
{
    LoadTGA(resource.OpenContent(), dibSection);
}
