// Generators of the image files the tests read: TGA images (raw or run-length), PNG images written
// by libpng directly (every colour type, depth and interlacing), alpha-mask files; and streams
// over bytes.
#pragma once

#include <png.h>

#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/YMemoryStream.h"

namespace imagetest {

using Bytes = std::vector<uint8_t>;

inline void PutLE16(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutLE32(Bytes& out, uint32_t value)
{
    PutLE16(out, value & 0xFFFF);
    PutLE16(out, value >> 16);
}

// A stream holding a copy of the bytes, positioned at 0.
inline void Fill(YMemoryStream& stream, const Bytes& bytes)
{
    stream.Clear();
    if (!bytes.empty())
        stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, YStream::FromStart);
}

// ---- TGA ------------------------------------------------------------------------------------

struct TgaImage
{
    int width = 0;
    int height = 0;
    int depth = 24;        // bits per stored value (8 for indices and grey)
    bool mapped = false;   // colour-mapped: values are index bytes
    int mapEntrySize = 24; // bits per map entry
    Bytes map;             // the map entries as stored
    int mapLength = -1;    // header field; -1: map.size() / entry bytes
    bool runLength = false;
    bool topToBottom = false;
    Bytes id;                // the id field
    std::vector<Bytes> rows; // image rows, top row first, each width * depth / 8 bytes
};

// Encodes values greedily: two or more equal values become run packets, others raw packets; packets
// cross row ends, as the format allows.
inline void EncodeRunLength(Bytes& out, const Bytes& data, size_t valueBytes)
{
    const size_t count = data.size() / valueBytes;
    auto same = [&](size_t a, size_t b) {
        return std::equal(data.begin() + a * valueBytes, data.begin() + (a + 1) * valueBytes,
                          data.begin() + b * valueBytes);
    };
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run))
            ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), data.begin() + i * valueBytes, data.begin() + (i + 1) * valueBytes);
            i += run;
            continue;
        }
        size_t raw = 1;
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
            ++raw;
        out.push_back(static_cast<uint8_t>(raw - 1));
        out.insert(out.end(), data.begin() + i * valueBytes, data.begin() + (i + raw) * valueBytes);
        i += raw;
    }
}

inline Bytes BuildTga(const TgaImage& image)
{
    Bytes out;
    const int entryBytes = image.mapEntrySize / 8;
    const int mapLength = image.mapLength >= 0
                              ? image.mapLength
                              : (entryBytes > 0 ? static_cast<int>(image.map.size()) / entryBytes : 0);
    out.push_back(static_cast<uint8_t>(image.id.size()));
    out.push_back(image.mapped ? 1 : 0);
    out.push_back(
        static_cast<uint8_t>((image.mapped ? 1 : (image.depth == 8 ? 3 : 2)) | (image.runLength ? 8 : 0)));
    PutLE16(out, 0);
    PutLE16(out, static_cast<uint32_t>(mapLength));
    out.push_back(static_cast<uint8_t>(image.mapEntrySize));
    PutLE16(out, 0);
    PutLE16(out, 0);
    PutLE16(out, static_cast<uint32_t>(image.width));
    PutLE16(out, static_cast<uint32_t>(image.height));
    out.push_back(static_cast<uint8_t>(image.depth));
    out.push_back(image.topToBottom ? 0x20 : 0x00);
    out.insert(out.end(), image.id.begin(), image.id.end());
    if (image.mapped)
        out.insert(out.end(), image.map.begin(), image.map.end());
    Bytes data;
    for (size_t r = 0; r < image.rows.size(); ++r) {
        const Bytes& row = image.rows[image.topToBottom ? r : image.rows.size() - 1 - r];
        data.insert(data.end(), row.begin(), row.end());
    }
    if (image.runLength)
        EncodeRunLength(out, data, static_cast<size_t>(image.depth / 8));
    else
        out.insert(out.end(), data.begin(), data.end());
    return out;
}

// ---- PNG ------------------------------------------------------------------------------------

struct PngImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<Bytes> rows;        // packed as the PNG stores them (16-bit samples big-endian)
    std::vector<png_color> palette; // colour type 3
    Bytes transparency;             // tRNS alphas of a palette image
};

inline void CollectPngBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline bool WritePng(png_structp png, png_infop info, const PngImage& image, Bytes* out, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_write_fn(png, out, CollectPngBytes, nullptr);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty())
        png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
    if (!image.transparency.empty())
        png_set_tRNS(png, info, image.transparency.data(), static_cast<int>(image.transparency.size()),
                     nullptr);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

// Written with libpng itself, independent of the reader under test.
inline Bytes BuildPng(const PngImage& image)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    for (const Bytes& row : image.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    const bool written = WritePng(png, info, image, &out, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw std::runtime_error("test PNG could not be written");
    return out;
}

// The chunk's CRC made right again after a change of its data (chunk at the given offset).
inline void FixChunkCrc(Bytes& png, size_t offset)
{
    const uint32_t length = static_cast<uint32_t>(png[offset]) << 24 |
                            static_cast<uint32_t>(png[offset + 1]) << 16 |
                            static_cast<uint32_t>(png[offset + 2]) << 8 | png[offset + 3];
    const uint32_t crc = static_cast<uint32_t>(
        ::crc32(::crc32(0, nullptr, 0), png.data() + offset + 4, static_cast<unsigned>(length + 4)));
    for (int i = 0; i < 4; ++i)
        png[offset + 8 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

// ---- Alpha-mask files -----------------------------------------------------------------------

struct MaskSector
{
    int32_t state = 0;
    uint8_t uniform = 0; // state 0
    Bytes data;          // state 1: 256 bytes
};

inline Bytes BuildMask(int32_t width, int32_t height, const std::vector<MaskSector>& sectors,
                       uint32_t terminator = 0x4B53414D)
{
    Bytes out;
    PutLE32(out, static_cast<uint32_t>(width));
    PutLE32(out, static_cast<uint32_t>(height));
    PutLE16(out, static_cast<uint32_t>((int64_t{width} + 15) >> 4));
    PutLE16(out, static_cast<uint32_t>((int64_t{height} + 15) >> 4));
    PutLE32(out, 0);
    PutLE32(out, 0);
    for (const MaskSector& sector : sectors) {
        PutLE32(out, static_cast<uint32_t>(sector.state));
        if (sector.state == 1)
            out.insert(out.end(), sector.data.begin(), sector.data.end());
        else
            PutLE32(out, 0xABCDEF00u | sector.uniform); // only the low byte counts
    }
    PutLE32(out, terminator);
    return out;
}

} // namespace imagetest
