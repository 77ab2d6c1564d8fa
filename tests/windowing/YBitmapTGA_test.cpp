// TGA images: every kind the reader takes (raw and run-length; 32, 24, 16 and 8 bits, grey and
// colour-mapped; both row orders) against independently computed pixels, the format's examples,
// and the refusal of damaged files.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/StreamTestSupport.h"
#include "io/YResourceLibrary.h"
#include "windowing/ImageTestSupport.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YBitmap.h"

namespace {

using imagetest::Bytes;
using imagetest::TgaImage;
using streamtest::ExpectYException;

// Builds the full message expected from the reader: the common prefix for invalid contents
// followed by the specific detail.
std::string FileError(const char* detail)
{
    return std::string(WindowingTexts::InvalidFileContents) + detail;
}

// Runs a file image through a fresh memory stream into the given bitmap. Exceptions from LoadTGA
// pass through to the caller, which the refusal tests rely on.
void LoadBytes(YBitmap& bitmap, const Bytes& file, bool dibSection = false)
{
    YMemoryStream stream;
    imagetest::Fill(stream, file);
    bitmap.LoadTGA(stream, dibSection);
}

// The colour of a stored value, computed here from the format's definition.
YColor Expected(const Bytes& v, int depth)
{
    switch (depth) {
    case 32:
        // Stored bytes are in the order blue, green, red, alpha, the same order as the members of
        // YColor.
        return YColor{v[0], v[1], v[2], v[3]};
    case 24:
        return YColor{v[0], v[1], v[2], 255};
    case 16: {
        // The low byte comes first in the file; the shift binds tighter than the or.
        const int w = v[0] | v[1] << 8;
        // Five-bit channels are multiplied by 8 without filling the low bits, so full intensity is
        // 31 * 8 = 248 and not 255. Bit 15 gives alpha 128 or 0. For example 0x0421 has 1 in each
        // channel and becomes (8, 8, 8, 0).
        return YColor{static_cast<uint8_t>((w & 31) * 8), static_cast<uint8_t>(((w >> 5) & 31) * 8),
                      static_cast<uint8_t>(((w >> 10) & 31) * 8), static_cast<uint8_t>(w & 0x8000 ? 128 : 0)};
    }
    default:
        return YColor{v[0], v[0], v[0], 255};
    }
}

// A 7 x 3 image whose rows hold runs and single values, so that run-length files get both kinds
// of packet, and one packet crosses a row end.
std::vector<std::vector<Bytes>> SampleValues(int bytes)
{
    std::vector<std::vector<Bytes>> rows(3, std::vector<Bytes>(7));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            // The key 99 fills the last two places of row 0 and the first four of row 1, so in
            // top-down order the six equal values run across the row end. The other keys are at
            // most 6 * 3 + 2 * 40 = 98 and differ from each other, so they cannot join that run by
            // accident.
            const int key = (y == 1 && x < 4) || (y == 0 && x > 4) ? 99 : x * 3 + y * 40;
            // Bytes of one value are spaced by 61 so that swapped channels show. The 0x80 on the
            // last byte gives 16-bit values with bit 15 both set and clear, and lifts single-byte
            // indices to 128 and up: key 0 becomes 128, inside a map of 200 entries, while key 99
            // becomes 227, beyond it.
            for (int b = 0; b < bytes; ++b)
                rows[y][x].push_back(static_cast<uint8_t>(key + b * 61 + (b == bytes - 1 ? 0x80 : 0)));
        }
    return rows;
}

TEST(YBitmapTGA, EveryKindLoadsTopRowFirst)
{
    struct Kind
    {
        const char* name;
        int depth; // bits per stored value
        bool mapped;
        int entrySize; // bits per map entry
    } kinds[] = {
        {"32-bit", 32, false, 0}, {"24-bit", 24, false, 0},   {"16-bit", 16, false, 0},
        {"grey", 8, false, 0},    {"mapped 24", 8, true, 24}, {"mapped 32", 8, true, 32},
    };
    // Six kinds times two packings times two row orders. The expected pixels are the same for both
    // packings and both orders, because values holds the picture top row first throughout.
    for (const Kind& kind : kinds)
        for (bool runLength : {false, true})
            for (bool topToBottom : {false, true}) {
                const std::string label = std::string(kind.name) + (runLength ? " run-length" : " raw") +
                                          (topToBottom ? " top-down" : " bottom-up");
                const auto values = SampleValues(kind.depth / 8);
                TgaImage image;
                image.width = 7;
                image.height = 3;
                image.depth = kind.depth;
                image.mapped = kind.mapped;
                image.runLength = runLength;
                image.topToBottom = topToBottom;
                // The id field lies between the header and the colour map, so a reader that does
                // not skip its two bytes takes everything after it from the wrong place.
                image.id = {'i', 'd'};
                // Starts as transparent black, which is also what the bitmap's table must hold for
                // entries the file does not supply.
                std::vector<YColor> table(256, YColor{0, 0, 0, 0});
                if (kind.mapped) {
                    image.mapEntrySize = kind.entrySize;
                    for (int i = 0; i < 200; ++i) { // indices 200 and up lie beyond the map
                        // Blue, green and red follow different rules, with red wrapping modulo
                        // 256, so an entry read in the wrong channel order or from a shifted place
                        // does not match.
                        Bytes entry = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                       static_cast<uint8_t>(i * 7)};
                        if (kind.entrySize == 32)
                            entry.push_back(static_cast<uint8_t>(i + 30));
                        image.map.insert(image.map.end(), entry.begin(), entry.end());
                        // The expected colour comes from the same entry bytes through Expected:
                        // 24-bit entries become opaque, 32-bit ones keep their own alpha.
                        table[static_cast<size_t>(i)] = Expected(entry, kind.entrySize);
                    }
                }
                for (const auto& row : values) {
                    Bytes bytes;
                    for (const Bytes& v : row)
                        bytes.insert(bytes.end(), v.begin(), v.end());
                    image.rows.push_back(bytes);
                }
                YBitmap bitmap;
                LoadBytes(bitmap, imagetest::BuildTga(image), true);
                ASSERT_EQ(bitmap.GetWidth(), 7) << label;
                ASSERT_EQ(bitmap.GetHeight(), 3) << label;
                // Only colour-mapped files give a palette bitmap; grey files also store 8 bits but
                // are expanded to 32-bit pixels.
                EXPECT_EQ(bitmap.IsPalette(), kind.mapped) << label;
                EXPECT_TRUE(bitmap.HasSysBitmap()) << label;
                EXPECT_EQ(bitmap.GetClipRectangle(), (YRect{0, 0, 6, 2})) << label;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 7; ++x) {
                        const Bytes& v = values[y][x];
                        if (kind.mapped) {
                            // The index is kept as stored, even when it lies beyond the map, and
                            // rows of 7 follow each other without padding although the storage is
                            // a DIB section.
                            ASSERT_EQ(bitmap.GetIndexRows()[y * 7 + x], v[0])
                                << label << " at " << x << "," << y;
                        } else {
                            ASSERT_EQ(YColor::FromWord(bitmap.GetPixels()[y * 7 + x]),
                                      Expected(v, kind.depth))
                                << label << " at " << x << "," << y;
                        }
                    }
                if (kind.mapped) {
                    // Covers the whole table, so the entries from 200 on are checked to be zero as
                    // well.
                    for (int i = 0; i < 256; ++i)
                        ASSERT_EQ(YColor::FromWord(bitmap.GetColorTable()[i]), table[static_cast<size_t>(i)])
                            << label << " entry " << i;
                }
            }
}

TEST(YBitmapTGA, RowOrderFollowsDescriptorBit5)
{
    const Bytes p1 = {1, 1, 1}, p2 = {2, 2, 2}, p3 = {3, 3, 3}, p4 = {4, 4, 4};
    for (bool topToBottom : {false, true}) {
        TgaImage image;
        image.width = 2;
        image.height = 2;
        image.topToBottom = topToBottom;
        // The stored order is (P1, P2) then (P3, P4); BuildTga takes rows top first.
        const Bytes first = {1, 1, 1, 2, 2, 2}, second = {3, 3, 3, 4, 4, 4};
        // Handing the rows over in reverse for bottom-up files leaves the stored pixel bytes the
        // same in both rounds; only the descriptor differs. The first stored row is therefore the
        // top row in one round and the bottom row in the other.
        image.rows = topToBottom ? std::vector<Bytes>{first, second} : std::vector<Bytes>{second, first};
        YBitmap bitmap;
        LoadBytes(bitmap, imagetest::BuildTga(image));
        const YColor top = YColor::FromWord(bitmap.GetPixels()[0]);
        EXPECT_EQ(top, Expected(topToBottom ? p1 : p3, 24)) << topToBottom;
        EXPECT_EQ(YColor::FromWord(bitmap.GetPixels()[1]), Expected(topToBottom ? p2 : p4, 24));
        EXPECT_FALSE(bitmap.HasSysBitmap()) << "no DIB section asked for";
    }
}

TEST(YBitmapTGA, SixteenBitValues)
{
    // Single-pixel images isolate the bit layout: bits 0 to 4 are blue, 5 to 9 green, 10 to 14
    // red. Thus 0x7C00 is pure red with alpha 0, and 0x8000 is black with alpha 128.
    struct Case
    {
        uint16_t word;
        YColor color;
    } cases[] = {
        {0xFFFF, {248, 248, 248, 128}}, {0x7C00, {0, 0, 248, 0}}, {0x03E0, {0, 248, 0, 0}},
        {0x001F, {248, 0, 0, 0}},       {0x8000, {0, 0, 0, 128}}, {0x0421, {8, 8, 8, 0}},
    };
    for (const Case& c : cases) {
        TgaImage image;
        image.width = 1;
        image.height = 1;
        image.depth = 16;
        // The word is split low byte first, as the file stores it.
        image.rows = {{static_cast<uint8_t>(c.word), static_cast<uint8_t>(c.word >> 8)}};
        YBitmap bitmap;
        LoadBytes(bitmap, imagetest::BuildTga(image));
        EXPECT_EQ(YColor::FromWord(bitmap.GetPixels()[0]), c.color) << std::hex << c.word;
    }
}

TEST(YBitmapTGA, RunAndRawPackets)
{
    // In a packet header the top bit marks a run and the low seven bits hold the count less one:
    // 0x83 repeats one value 4 times, 0x02 introduces 3 separate values. The 24-bit bytes 10, 20,
    // 30 become the word 0xFF1E140A. In the last case the rows are stored bottom-up, so a run of
    // three 9s fills the lower row and the upper left pixel, and the 5 lands at the upper right.
    struct Case
    {
        const char* name;
        int width, height;
        Bytes packets;
        std::vector<uint32_t> pixels; // top row first
    } cases[] = {
        {"run header 0x83", 4, 1, {0x83, 10, 20, 30}, {0xFF1E140A, 0xFF1E140A, 0xFF1E140A, 0xFF1E140A}},
        {"raw header 0x02", 3, 1, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0xFF030201, 0xFF060504, 0xFF090807}},
        // A run of 4 in an image of 3 pixels stops at the last pixel; the rest is not read.
        {"run past the end", 3, 1, {0x83, 1, 1, 1}, {0xFF010101, 0xFF010101, 0xFF010101}},
        {"raw past the end", 2, 1, {0x02, 1, 2, 3, 4, 5, 6}, {0xFF030201, 0xFF060504}},
        {"packet across rows",
         2,
         2,
         {0x82, 9, 9, 9, 0x00, 5, 5, 5},
         {0xFF090909, 0xFF050505, 0xFF090909, 0xFF090909}},
    };
    for (const Case& c : cases) {
        TgaImage image;
        image.width = c.width;
        image.height = c.height;
        image.runLength = true;
        // No rows are given, so the packets appended by hand form the pixel data. This allows
        // headers that overrun the image.
        Bytes file = imagetest::BuildTga(image);
        file.insert(file.end(), c.packets.begin(), c.packets.end());
        YBitmap bitmap;
        LoadBytes(bitmap, file);
        ASSERT_EQ(bitmap.GetWidth(), c.width) << c.name;
        EXPECT_EQ(std::vector<uint32_t>(bitmap.GetPixels(), bitmap.GetPixels() + c.pixels.size()), c.pixels)
            << c.name;
    }
}

// Raw values are read in pieces: images of one value, exactly one piece, and more than one piece
// with a remainder load whole, and each cut by one byte is refused.
TEST(YBitmapTGA, RawImagesLoadWholeAcrossReadPieces)
{
    const std::string incomplete = IoTexts::IncompleteRead;
    // 128 x 128 is 16384 values and 130 x 130 is 16900, which leaves a remainder of 516.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{128, 128}, std::pair{130, 130}})
        for (const int depth : {24, 8}) {
            const std::string label = std::to_string(width) + "x" + std::to_string(height) + " " +
                                      std::to_string(depth) + "-bit";
            TgaImage image;
            image.width = width;
            image.height = height;
            image.depth = depth;
            image.topToBottom = true;
            std::vector<YColor> expected;
            for (int y = 0; y < height; ++y) {
                Bytes row;
                for (int x = 0; x < width; ++x) {
                    const int i = y * width + x;
                    // The second byte changes every 256 pixels, so in 24-bit images a piece placed
                    // at the wrong offset is noticed although the low byte repeats.
                    Bytes v = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i * 7)};
                    // Cuts the value to one byte for grey images, so one loop serves both depths.
                    v.resize(static_cast<size_t>(depth / 8));
                    row.insert(row.end(), v.begin(), v.end());
                    expected.push_back(Expected(v, depth));
                }
                image.rows.push_back(row);
            }
            const Bytes file = imagetest::BuildTga(image);
            YBitmap bitmap;
            LoadBytes(bitmap, file);
            ASSERT_EQ(bitmap.GetWidth(), width) << label;
            ASSERT_EQ(bitmap.GetHeight(), height) << label;
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(YColor::FromWord(bitmap.GetPixels()[i]), expected[i]) << label << " pixel " << i;
            YBitmap cut;
            // Dropping the last byte leaves the final value incomplete. The load must then throw,
            // not return a picture that is missing its end.
            ExpectYException([&] { LoadBytes(cut, Bytes(file.begin(), file.end() - 1)); }, incomplete, 256, label);
        }
}

TEST(YBitmapTGA, EmptySizesLoadAsAnEmptyBitmap)
{
    // A negative width counts as empty, so the 16-bit size fields are read as signed.
    for (auto size : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 4}}) {
        TgaImage image;
        image.width = size.first;
        image.height = size.second;
        image.depth = 13; // not looked at for an empty image
        // Starts with a picture, so the load has to clear the old storage and clip, not merely
        // leave a new bitmap untouched.
        YBitmap bitmap(3, 3, false);
        LoadBytes(bitmap, imagetest::BuildTga(image));
        EXPECT_EQ(bitmap.GetWidth(), 0) << size.first << "x" << size.second;
        EXPECT_EQ(bitmap.GetPixels(), nullptr);
        EXPECT_EQ(bitmap.GetClipRectangle(), (YRect{0, 0, -1, -1}));
    }
}

TEST(YBitmapTGA, DamagedFilesAreRefused)
{
    const std::string header = FileError(WindowingTexts::InvalidTGAHeader);
    const std::string incomplete = IoTexts::IncompleteRead;
    // Builds a valid 4 x 2 image of 24 bits, 4 * 3 = 12 bytes a row, and lets the caller alter it
    // before it is encoded. Each header case thus differs from a loadable file only in the fields
    // it names.
    auto image = [](auto change) {
        TgaImage tga;
        tga.width = 4;
        tga.height = 2;
        tga.rows = {Bytes(12, 7), Bytes(12, 9)};
        change(tga);
        return imagetest::BuildTga(tga);
    };
    const Bytes good = image([](TgaImage&) {});
    const Bytes goodRle = image([](TgaImage& t) { t.runLength = true; });
    // The map is 30 bytes, ten entries of three bytes, and the rows hold one index byte per pixel.
    const Bytes goodMapped = image([](TgaImage& t) {
        t.mapped = true;
        t.depth = 8;
        t.map = Bytes(30, 1);
        t.rows = {Bytes(4, 1), Bytes(4, 2)};
    });
    // The expected message tells where the reader stops. Values it does not take are refused from
    // the header, before pixels are read; a valid header followed by too little data ends in the
    // incomplete read. A size of 32767 x 32767 belongs to the first group although both sides fit
    // the header fields. Cutting the mapped file to 30 bytes leaves the 18-byte header and 12 of
    // the 30 map bytes.
    struct Case
    {
        const char* name;
        Bytes file;
        std::string message;
    } cases[] = {
        {"17 bytes", Bytes(17, 0), FileError(WindowingTexts::NoTGAHeader)},
        {"map of 300 entries", image([](TgaImage& t) { t.mapped = true, t.depth = 8, t.mapLength = 300; }),
         header},
        {"16-bit map entries", image([](TgaImage& t) { t.mapped = true, t.depth = 8, t.mapEntrySize = 16; }),
         header},
        {"28-bit map entries", image([](TgaImage& t) { t.mapped = true, t.depth = 8, t.mapEntrySize = 28; }),
         header},
        {"40-bit map entries", image([](TgaImage& t) { t.mapped = true, t.depth = 8, t.mapEntrySize = 40; }),
         header},
        {"depth 15", image([](TgaImage& t) { t.depth = 15; }), header},
        {"depth 0", image([](TgaImage& t) { t.depth = 0; }), header},
        {"beyond the image cap", image([](TgaImage& t) { t.width = 32767, t.height = 32767; }), header},
        {"raw pixels cut", Bytes(good.begin(), good.end() - 1), incomplete},
        {"run-length packets cut", Bytes(goodRle.begin(), goodRle.end() - 1), incomplete},
        {"run-length header only", Bytes(goodRle.begin(), goodRle.begin() + 18), incomplete},
        {"colour map cut", Bytes(goodMapped.begin(), goodMapped.begin() + 30), incomplete},
        {"raw indices cut", Bytes(goodMapped.begin(), goodMapped.end() - 1), incomplete},
    };
    for (const Case& c : cases) {
        YBitmap bitmap;
        ExpectYException([&] { LoadBytes(bitmap, c.file); }, c.message, 256, c.name);
    }
}

TEST(YBitmapTGA, ResourcesAreReadPlainOrInflated)
{
    TgaImage image;
    image.width = 3;
    image.height = 2;
    image.depth = 32;
    image.topToBottom = true;
    // The 24 bytes count upwards, so pixel i starts with byte 4 * i + 1: pixel 0 is the word
    // 0x04030201 and pixel 5, bytes 21 to 24, is 0x18171615.
    image.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}};
    const Bytes plain = imagetest::BuildTga(image);
    // The buffer must have compressBound bytes before compress2 runs. That call replaces size with
    // the length really used, and the resize below drops the unused tail so that the resource gets
    // the exact packed length.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes packed(size);
    ASSERT_EQ(compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), 9), Z_OK);
    packed.resize(size);
    for (bool compressed : {false, true}) {
        // A reference to a buffer that outlives the resource, which is given a bare pointer and a
        // length.
        const Bytes& data = compressed ? packed : plain;
        YResource resource(YString("picture.tga"), nullptr, data.data(), static_cast<int32_t>(data.size()),
                           compressed);
        resource.GetView().Seek(5, YStream::FromStart); // read from the start whatever the position
        YBitmap bitmap;
        bitmap.LoadTGAFromStream(resource, true);
        ASSERT_EQ(bitmap.GetWidth(), 3) << compressed;
        EXPECT_EQ(bitmap.GetPixels()[0], 0x04030201u) << compressed;
        EXPECT_EQ(bitmap.GetPixels()[5], 0x18171615u) << compressed;
    }
}

} // namespace
