// PNG images: every colour type and depth, interlaced or not, written by libpng here and read back
// against pixels computed from the samples; exact save-and-load round trips; failures; the atomic
// replacement of a saved file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/StreamTestSupport.h"
#include "windowing/ImageTestSupport.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YBitmap.h"

namespace {

using imagetest::Bytes;
using imagetest::PngImage;
using streamtest::ExpectYException;

// Loads a PNG held in memory, which lets tests damage single bytes first. Exceptions from LoadPNG
// pass through to the caller, where ExpectYException checks them.
void LoadBytes(YBitmap& bitmap, const Bytes& file)
{
    YMemoryStream stream;
    imagetest::Fill(stream, file);
    bitmap.LoadPNG(stream);
}

Bytes SaveBytes(const YBitmap& bitmap)
{
    YMemoryStream stream;
    bitmap.SavePNG(stream);
    // The bytes are copied into the result because the stream is local and ends with this
    // function. A returned pointer to its block could not be relied on.
    const uint8_t* data = stream.GetSharedBlock().GetData();
    return Bytes(data, data + stream.GetSize());
}

// Sample (x, y, channel) of a test image, at most 2^depth - 1.
uint32_t Sample(uint32_t x, uint32_t y, int channel, int depth)
{
    // Position and channel have different weights, and the x * y term keeps rows from being plain
    // shifts of each other, so swapped axes or channels change the value. Pixel (1, 1) of channel
    // 0 gives 37 + 101 + 13 = 151, which is 7 at depth 4.
    const uint32_t value = x * 37 + y * 101 + static_cast<uint32_t>(channel) * 59 + x * y * 13;
    // Without the factor, 16-bit samples of these small images would stay below 4096 and leave the
    // high byte nearly empty. With it, 151 becomes 44231 (0xACC7), so a reader that kept the wrong
    // byte would be noticed.
    return depth == 16 ? (value * 2897) & 0xFFFF : value & ((1u << depth) - 1);
}

// Packs samples of `channels` per pixel into PNG rows (big-endian, high bits first below 8).
std::vector<Bytes> PackRows(uint32_t width, uint32_t height, int channels, int depth,
                            uint32_t (*sample)(uint32_t, uint32_t, int, int))
{
    std::vector<Bytes> rows;
    for (uint32_t y = 0; y < height; ++y) {
        Bytes row;
        // The accumulator starts afresh for each row because PNG rows begin on a byte boundary.
        // Carrying bits over would shift every following row.
        uint32_t accumulator = 0;
        int bits = 0;
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const uint32_t v = sample(x, y, c, depth);
                if (depth == 16) {
                    row.push_back(static_cast<uint8_t>(v >> 8));
                    row.push_back(static_cast<uint8_t>(v));
                } else if (depth == 8) {
                    row.push_back(static_cast<uint8_t>(v));
                } else {
                    // Depths 1, 2 and 4 divide 8, so the count reaches exactly 8 and no sample is
                    // split between bytes. The sample must fit its depth, or its upper bits would
                    // spill into the pixels before it.
                    accumulator = accumulator << depth | v;
                    bits += depth;
                    if (bits == 8) {
                        row.push_back(static_cast<uint8_t>(accumulator));
                        accumulator = 0;
                        bits = 0;
                    }
                }
            }
        // A partial last byte is filled from the top, and the unused low bits are 0. Thirteen
        // 1-bit pixels make one full byte and 5 remaining bits, which are shifted left by 3.
        if (bits > 0)
            row.push_back(static_cast<uint8_t>(accumulator << (8 - bits)));
        rows.push_back(row);
    }
    return rows;
}

// A sample as an 8-bit value the way the reader keeps it: 16 bits keep the high byte, grey below
// 8 bits is scaled up to the full range.
uint8_t To8(uint32_t v, int depth)
{
    if (depth == 16)
        return static_cast<uint8_t>(v >> 8);
    if (depth == 8)
        return static_cast<uint8_t>(v);
    // The maximum sample is 1, 3 or 15, and each divides 255, so the scaling is exact. Depth 2
    // gives 0, 85, 170 and 255, and a sample of 7 at depth 4 gives 119.
    return static_cast<uint8_t>(v * 255 / ((1u << depth) - 1));
}

// The expected pixels are computed from Sample again rather than decoded from the file, so
// PackRows and the loader must agree independently. Each format runs with and without interlacing
// and must give the same pixels.
TEST(YBitmapPNG, EveryColourTypeAndDepthLoads)
{
    struct Case
    {
        int colorType;
        int depth;
    } cases[] = {
        {PNG_COLOR_TYPE_GRAY, 1},       {PNG_COLOR_TYPE_GRAY, 2},       {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},       {PNG_COLOR_TYPE_GRAY, 16},      {PNG_COLOR_TYPE_PALETTE, 1},
        {PNG_COLOR_TYPE_PALETTE, 2},    {PNG_COLOR_TYPE_PALETTE, 4},    {PNG_COLOR_TYPE_PALETTE, 8},
        {PNG_COLOR_TYPE_RGB, 8},        {PNG_COLOR_TYPE_RGB, 16},       {PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {PNG_COLOR_TYPE_RGB_ALPHA, 16}, {PNG_COLOR_TYPE_GRAY_ALPHA, 8}, {PNG_COLOR_TYPE_GRAY_ALPHA, 16},
    };
    const uint32_t width = 13, height = 9; // every Adam7 pass has pixels, some rows are partial
    for (const Case& c : cases)
        for (bool interlaced : {false, true}) {
            const std::string label = "type " + std::to_string(c.colorType) + " depth " +
                                      std::to_string(c.depth) + (interlaced ? " interlaced" : "");
            // The channel count decides how many samples PackRows writes for each pixel, so it
            // must match the PNG colour type. Grey and palette images have one.
            const int channels = c.colorType == PNG_COLOR_TYPE_RGB          ? 3
                                 : c.colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                 : c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                            : 1;
            PngImage image;
            image.width = width;
            image.height = height;
            image.colorType = c.colorType;
            image.bitDepth = c.depth;
            image.interlaced = interlaced;
            image.rows = PackRows(width, height, channels, c.depth, Sample);
            // The palette has one entry for every value the depth can express, so no sample from
            // Sample points past its end. At depth 2 that is 4 entries.
            const uint32_t paletteSize = c.colorType == PNG_COLOR_TYPE_PALETTE ? (1u << c.depth) : 0;
            for (uint32_t i = 0; i < paletteSize; ++i)
                image.palette.push_back(png_color{static_cast<png_byte>(i * 3),
                                                  static_cast<png_byte>(255 - i),
                                                  static_cast<png_byte>(i ^ 0x55)});
            YBitmap bitmap;
            LoadBytes(bitmap, imagetest::BuildPng(image));
            ASSERT_EQ(bitmap.GetWidth(), static_cast<int32_t>(width)) << label;
            ASSERT_EQ(bitmap.GetHeight(), static_cast<int32_t>(height)) << label;
            // Both grey and palette files load as one index per pixel with a 256-entry colour
            // table. The other colour types load as 32-bit pixels.
            const bool indexed = c.colorType == PNG_COLOR_TYPE_GRAY || c.colorType == PNG_COLOR_TYPE_PALETTE;
            ASSERT_EQ(bitmap.IsPalette(), indexed) << label;
            EXPECT_TRUE(bitmap.HasSysBitmap()) << label;
            EXPECT_EQ(bitmap.GetClipRectangle(), (YRect{0, 0, 12, 8})) << label;
            if (indexed) {
                for (uint32_t i = 0; i < 256; ++i) {
                    YColor entry{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                                 255};
                    // Grey files get a ramp where entry i is grey i, even at low depths, because
                    // their samples are scaled before they become indices. Palette files keep
                    // their own colours, and entries past the stored palette are all 0, including
                    // alpha.
                    if (c.colorType == PNG_COLOR_TYPE_PALETTE)
                        entry = i < paletteSize
                                    ? YColor{static_cast<uint8_t>(i ^ 0x55), static_cast<uint8_t>(255 - i),
                                             static_cast<uint8_t>(i * 3), 255}
                                    : YColor{0, 0, 0, 0};
                    ASSERT_EQ(YColor::FromWord(bitmap.GetColorTable()[i]), entry) << label << " entry " << i;
                }
            }
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x) {
                    const std::string at = label + " at " + std::to_string(x) + "," + std::to_string(y);
                    if (indexed) {
                        const uint32_t v = Sample(x, y, 0, c.depth);
                        // A grey sample of 1 at depth 2 must become index 85 to find the right
                        // grey in the ramp. A palette sample is already an index, and scaling it
                        // would select another colour.
                        const uint8_t index =
                            c.colorType == PNG_COLOR_TYPE_GRAY ? To8(v, c.depth) : static_cast<uint8_t>(v);
                        ASSERT_EQ(bitmap.GetIndexRows()[y * width + x], index) << at;
                        continue;
                    }
                    const auto s = [&](int channel) { return To8(Sample(x, y, channel, c.depth), c.depth); };
                    YColor expected;
                    // YColor lists blue, green, red and alpha, while PNG stores red first.
                    // Channels 2, 1 and 0 are therefore taken in reverse, and grey with alpha
                    // repeats channel 0 and takes alpha from channel 1.
                    if (c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
                        expected = YColor{s(0), s(0), s(0), s(1)};
                    else
                        expected = YColor{s(2), s(1), s(0), channels == 4 ? s(3) : static_cast<uint8_t>(255)};
                    ASSERT_EQ(YColor::FromWord(bitmap.GetPixels()[y * width + x]), expected) << at;
                }
        }
}

TEST(YBitmapPNG, PaletteTransparencyGivesTheFirstAlphas)
{
    PngImage image;
    image.width = 2;
    image.height = 1;
    image.colorType = PNG_COLOR_TYPE_PALETTE;
    image.rows = {{0, 4}};
    for (int i = 0; i < 5; ++i)
        image.palette.push_back(png_color{static_cast<png_byte>(i), 0, 0});
    // The list is shorter than the palette on purpose: three alphas for five colours. Entries 3
    // and 4 have none and must come out opaque, with 255.
    image.transparency = {0, 100, 200};
    YBitmap bitmap;
    LoadBytes(bitmap, imagetest::BuildPng(image));
    const uint8_t alphas[] = {0, 100, 200, 255, 255};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(YColor::FromWord(bitmap.GetColorTable()[i]).a, alphas[i]) << "entry " << i;
    // Red was set to the entry number when the palette was built, so this catches an exchange of
    // red and blue that the alpha checks would miss.
    EXPECT_EQ(YColor::FromWord(bitmap.GetColorTable()[4]).r, 4);
}

TEST(YBitmapPNG, GreyTransparencyKeepsOneIndexPerPixel)
{
    // A grey image with a transparent grey level, below 8 bits and at 8: still one index per pixel.
    for (int depth : {2, 8}) {
        PngImage image;
        image.width = 5;
        image.height = 2;
        image.colorType = PNG_COLOR_TYPE_GRAY;
        image.bitDepth = depth;
        image.rows = PackRows(5, 2, 1, depth, Sample);
        YBitmap bitmap;
        // The chunk is spliced into the finished file by hand. Its bytes are a length of 2, the
        // type, the grey level as 16 bits and four zero bytes that hold the place of the CRC.
        Bytes file = imagetest::BuildPng(image);
        // tRNS (grey level 1) inserted before IDAT: after the 8-byte signature and the 25-byte IHDR.
        const Bytes trns = {0, 0, 0, 2, 't', 'R', 'N', 'S', 0, 1, 0, 0, 0, 0};
        file.insert(file.begin() + 33, trns.begin(), trns.end());
        // The CRC has to be computed after the insertion, and 33 is the offset where the new chunk
        // starts. With the zero bytes left in place the chunk would fail its check.
        imagetest::FixChunkCrc(file, 33);
        LoadBytes(bitmap, file);
        ASSERT_TRUE(bitmap.IsPalette()) << depth;
        // Pixel i of the 5-wide image is column i % 5 and row i / 5. A loader that widened the
        // image to grey with alpha would no longer give one index here.
        for (uint32_t i = 0; i < 10; ++i)
            EXPECT_EQ(bitmap.GetIndexRows()[i], To8(Sample(i % 5, i / 5, 0, depth), depth))
                << depth << " pixel " << i;
        // The transparent grey level does not reach the colour table: entry 1 stays opaque
        // although the chunk names level 1.
        EXPECT_EQ(YColor::FromWord(bitmap.GetColorTable()[1]), (YColor{1, 1, 1, 255}));
    }
}

TEST(YBitmapPNG, SaveThenLoadIsExact)
{
    YBitmap truecolor(37, 11, false);
    // The multiplication wraps around in 32 bits and spreads the values over all four bytes.
    // Pixels thus have varied alphas, and colours under low alphas must survive the round trip
    // unchanged too.
    for (int i = 0; i < 37 * 11; ++i)
        truecolor.GetPixels()[i] = static_cast<uint32_t>(i) * 2654435761u;
    uint32_t table[256];
    // Every third entry is opaque and others are not, for example entry 1 with an alpha of 1. One
    // entry below 255 is enough to require the transparency chunk.
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = (i * 0x01030507u) | (i % 3 == 0 ? 0xFF000000u : (i << 24));
    YBitmap translucent;
    translucent.CreatePalette(19, 5, table);
    for (int i = 0; i < 19 * 5; ++i)
        translucent.GetIndexRows()[i] = static_cast<uint8_t>(i * 11);
    // The same array is made opaque and reused. This relies on CreatePalette having copied the
    // table, since the translucent bitmap must still have its old alphas when it is saved below.
    for (uint32_t& entry : table)
        entry |= 0xFF000000u;
    YBitmap opaque;
    opaque.CreatePalette(1, 1, table);
    opaque.GetIndexRows()[0] = 200;

    struct Case
    {
        const char* name;
        const YBitmap* bitmap;
        bool transparencyChunk;
    } cases[] = {{"32-bit", &truecolor, false},
                 {"palette with alphas", &translucent, true},
                 {"opaque palette", &opaque, false}};
    for (const Case& c : cases) {
        const Bytes file = SaveBytes(*c.bitmap);
        // The string is built from a pair of iterators, so zero bytes in the file do not end it
        // and the search for the chunk name covers the whole file.
        const std::string text(file.begin(), file.end());
        EXPECT_EQ(text.find("tRNS") != std::string::npos, c.transparencyChunk) << c.name;
        YBitmap loaded;
        LoadBytes(loaded, file);
        ASSERT_EQ(loaded.GetWidth(), c.bitmap->GetWidth()) << c.name;
        ASSERT_EQ(loaded.GetHeight(), c.bitmap->GetHeight()) << c.name;
        ASSERT_EQ(loaded.IsPalette(), c.bitmap->IsPalette()) << c.name;
        const int64_t count = static_cast<int64_t>(loaded.GetWidth()) * loaded.GetHeight();
        if (loaded.IsPalette()) {
            // The whole table is compared, not just the entries in use. The 1 x 1 image refers
            // only to index 200, yet the other 255 entries must come back as well.
            EXPECT_EQ(std::vector<uint32_t>(loaded.GetColorTable(), loaded.GetColorTable() + 256),
                      std::vector<uint32_t>(c.bitmap->GetColorTable(), c.bitmap->GetColorTable() + 256))
                << c.name;
            EXPECT_EQ(Bytes(loaded.GetIndexRows(), loaded.GetIndexRows() + count),
                      Bytes(c.bitmap->GetIndexRows(), c.bitmap->GetIndexRows() + count))
                << c.name;
        } else {
            EXPECT_EQ(std::vector<uint32_t>(loaded.GetPixels(), loaded.GetPixels() + count),
                      std::vector<uint32_t>(c.bitmap->GetPixels(), c.bitmap->GetPixels() + count))
                << c.name;
        }
    }
}

// The refusal has to come before the first write. If the signature had already gone out, the
// caller would be left with the beginning of a file.
TEST(YBitmapPNG, EmptyImageIsNotSaved)
{
    YBitmap empty;
    YMemoryStream stream;
    ExpectYException([&] { empty.SavePNG(stream); }, WindowingTexts::EmptyImagePNG, 0, "SavePNG");
    EXPECT_EQ(stream.GetSize(), 0) << "nothing is written";
}

// A stream whose reads or writes fail with the stream's own exception after some bytes.
class FailingStream : public YMemoryStream
{
public:
    // The limit is an absolute stream position and applies to reads and writes alike.
    explicit FailingStream(int64_t failAt) : m_failAt(failAt) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        // The check is made on the end of the request and before any byte moves, so there is no
        // partial transfer. With a limit of 40, a read that ends at 40 succeeds and one that ends
        // at 41 throws.
        if (GetPosition() + count > m_failAt)
            throw YException(YString::Empty, YString("disk gone"), 77);
        return YMemoryStream::Read(buffer, count);
    }
    void Write(const void* data, int32_t count) override
    {
        if (GetPosition() + count > m_failAt)
            throw YException(YString::Empty, YString("disk full"), 78);
        YMemoryStream::Write(data, count);
    }

private:
    int64_t m_failAt;
};

TEST(YBitmapPNG, DamagedFilesAreRefused)
{
    PngImage image;
    image.width = 6;
    image.height = 4;
    image.rows = PackRows(6, 4, 3, 8, Sample);
    const Bytes good = imagetest::BuildPng(image);
    const std::string failed = WindowingTexts::ErrorLoadingPNG;

    // Builds a file that is valid except for its size. Width and height follow the 8-byte
    // signature and the chunk's 4-byte length and 4-byte type, so they begin at 16 and 20, high
    // byte first: 9000 is 0, 0, 0x23, 0x28.
    auto withIhdr = [&](uint32_t width, uint32_t height) {
        Bytes file = good;
        for (int i = 0; i < 4; ++i) {
            file[16 + static_cast<size_t>(i)] = static_cast<uint8_t>(width >> (24 - 8 * i));
            file[20 + static_cast<size_t>(i)] = static_cast<uint8_t>(height >> (24 - 8 * i));
        }
        // The checksum is made right again so that the load has to refuse the size itself. A stale
        // one would make the case pass for the wrong reason.
        imagetest::FixChunkCrc(file, 8);
        return file;
    };
    Bytes badCrc = good;
    // The IHDR data is 13 bytes from offset 16, so offset 29 is the first byte of its CRC. The
    // header fields themselves stay correct.
    badCrc[29] ^= 1;
    Bytes badSignature = good;
    badSignature[1] = 'Q';
    struct Case
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", Bytes()},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"bad signature", badSignature},
        {"header cut", Bytes(good.begin(), good.begin() + 20)},
        {"image data cut", Bytes(good.begin(), good.end() - 30)},
        {"header CRC wrong", badCrc},
        {"beyond the image cap", withIhdr(9000, 9000)},
        {"width 0", withIhdr(0, 4)},
    };
    for (const Case& c : cases) {
        YBitmap bitmap;
        // Whatever the damage, the caller sees one message with code 0. Details of the decoding
        // error are not part of what these cases promise.
        ExpectYException([&] { LoadBytes(bitmap, c.file); }, failed, 0, c.name);
    }

    // The stream's own failure passes through unchanged.
    FailingStream stream(40);
    // The qualified call bypasses the override, which would refuse to store a file longer than 40
    // bytes. Signature and IHDR take 33 bytes, so the later read fails after the header rather
    // than at the start.
    stream.YMemoryStream::Write(good.data(), static_cast<int32_t>(good.size()));
    stream.Seek(0, YStream::FromStart);
    YBitmap bitmap;
    ExpectYException([&] { bitmap.LoadPNG(stream); }, "disk gone", 77, "read failure");
    YBitmap source(40, 40, false);
    // The varied pixels keep the saved file longer than the limit of 100 bytes, so the failure
    // strikes while the file is being written.
    for (int i = 0; i < 1600; ++i)
        source.GetPixels()[i] = static_cast<uint32_t>(i) * 2654435761u;
    FailingStream target(100);
    ExpectYException([&] { source.SavePNG(target); }, "disk full", 78, "write failure");
}

// A save must either replace the file completely or leave the old one as it was. The old content
// is three plain bytes, so any change to it is easy to see.
TEST(YBitmapPNG, FilesAreReplacedAtomically)
{
    streamtest::TempFolder folder;
    const std::string path = folder.Path("icon.png");
    streamtest::WriteFile(path, Bytes{'o', 'l', 'd'});

    YBitmap empty;
    ExpectYException([&] { empty.SavePNGFile(YString::FromUtf8(path)); }, WindowingTexts::EmptyImagePNG, 0,
                     "empty");
    EXPECT_EQ(streamtest::ReadFile(path), (Bytes{'o', 'l', 'd'})) << "a failed save leaves the old file";

    YBitmap bitmap(3, 2, false);
    bitmap.Fill(YColor{1, 2, 3, 4});
    bitmap.SavePNGFile(YString::FromUtf8(path));
    YBitmap loaded;
    loaded.LoadPNGFile(YString::FromUtf8(path));
    ASSERT_EQ(loaded.GetWidth(), 3);
    // Index 5 is the last pixel of the 3 x 2 image. YColor{1, 2, 3, 4} puts its first field in the
    // lowest byte and alpha in the highest, which gives 0x04030201.
    EXPECT_EQ(loaded.GetPixels()[5], 0x04030201u);
    // Only icon.png may remain after one refused and one successful save. The count would be
    // higher if either had left a working file in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";

    const std::string missing = folder.Path("missing.png");
    ExpectYException([&] { loaded.LoadPNGFile(YString::FromUtf8(missing)); },
                     streamtest::Fill(IoTexts::FileCouldNotBeOpen, missing), 257, "missing file");
    const std::string noFolder = folder.Path("no/such/folder.png");
    // Only the code is checked here, not the text, so the exception is caught by hand. ADD_FAILURE
    // is needed because a save that threw nothing would otherwise pass unnoticed.
    try {
        bitmap.SavePNGFile(YString::FromUtf8(noFolder));
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const YException& error) {
        EXPECT_EQ(error.GetCode(), 257);
    }
}

} // namespace
