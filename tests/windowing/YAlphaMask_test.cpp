// Alpha masks: sector layout and sizing, the writing rule, mask files and their failures, the
// conversions to and from bitmaps and the coverage runs.
#include "windowing/YAlphaMask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/StreamTestSupport.h"
#include "windowing/ImageTestSupport.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YBitmap.h"
#include "windowing/YRegion.h"

namespace {

using imagetest::Bytes;
using imagetest::MaskSector;
using streamtest::ExpectYException;

// Rectangles here hold inclusive corners, so a right and bottom of -1 with a left and top of 0
// mean no column and no row. A full 17 x 16 mask has {0, 0, 16, 15} by the same rule.
const YRect kEmptyRect{0, 0, -1, -1};

// Faults found in a file's contents are reported as a fixed prefix followed by the detail.
// Messages for a short read do not carry that prefix, so the tests must not build them with this
// helper.
std::string FileError(const char* detail)
{
    return std::string(WindowingTexts::InvalidFileContents) + detail;
}

// Counts the sectors that own a 256-byte block. An empty mask has a null sector array, but its
// column and row counts multiply to 0, so the loop never touches the pointer.
int CountDataSectors(const YAlphaMask& mask)
{
    int count = 0;
    for (int i = 0; i < mask.GetSectorColumns() * mask.GetSectorRows(); ++i)
        count += mask.GetSectors()[i].data != nullptr ? 1 : 0;
    return count;
}

// 256 bytes whose pixel (x, y) of the sector is seed + x + 16 * y (wrapping).
Bytes SectorBytes(int seed)
{
    // The cast keeps the low byte, so with seed 100 the value is 255 at i = 155 and starts again
    // from 0 at i = 156. Expected values computed elsewhere need the same cast.
    Bytes data(256);
    for (int i = 0; i < 256; ++i)
        data[static_cast<size_t>(i)] = static_cast<uint8_t>(seed + i);
    return data;
}

// Sectors are 16 x 16 pixels and a partly used one counts as whole: a width of 17 needs 2 columns
// and a height of 33 needs 3 rows. The clip rectangle follows the pixel size, not the size rounded
// up to sectors.
TEST(YAlphaMask, SetSizeLaysOutSectors)
{
    struct Case
    {
        int32_t width, height, columns, rows;
        YRect clip;
    } cases[] = {
        {17, 16, 2, 1, {0, 0, 16, 15}},
        {0, 0, 0, 0, kEmptyRect},
        {19, 11, 2, 1, {0, 0, 18, 10}},
        {1, 33, 1, 3, {0, 0, 0, 32}},
        {16, 16, 1, 1, {0, 0, 15, 15}},
        // A side of 0 leaves no pixel: the mask is empty whatever the other side says.
        {0, 5, 0, 0, kEmptyRect},
        {7, 0, 0, 0, kEmptyRect},
        {0, 0x7FFFFFFF, 0, 0, kEmptyRect},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
        // One zero side makes both reported sides 0, so the expected width and height depend on
        // both inputs.
        const bool empty = c.width == 0 || c.height == 0;
        YAlphaMask mask;
        mask.SetSize(c.width, c.height);
        EXPECT_EQ(mask.GetWidth(), empty ? 0 : c.width) << label;
        EXPECT_EQ(mask.GetHeight(), empty ? 0 : c.height) << label;
        EXPECT_EQ(mask.GetSectorColumns(), c.columns) << label;
        EXPECT_EQ(mask.GetSectorRows(), c.rows) << label;
        EXPECT_EQ(mask.GetClipRectangle(), c.clip) << label;
        // The array pointer must be null exactly when there are no sectors. An allocated array of
        // length 0 would fail here.
        EXPECT_EQ(mask.GetSectors() == nullptr, c.columns * c.rows == 0) << label;
        EXPECT_EQ(CountDataSectors(mask), 0) << label;
        EXPECT_EQ(mask.GetRuns(), nullptr) << label;
        // A sized mask without data blocks must read 0 everywhere. For an empty mask the bounds
        // are 0, so GetCoverage is not called with a coordinate outside the mask.
        for (int32_t y = 0; y < mask.GetHeight(); ++y)
            for (int32_t x = 0; x < mask.GetWidth(); ++x)
                ASSERT_EQ(mask.GetCoverage(x, y), 0) << label;
    }
}

// SetSize must check the new size before it gives up the old sectors. The mask starts with a size
// and one written pixel, so both an early size change and an early release of storage would show.
TEST(YAlphaMask, RefusedSizesLeaveTheMaskAsItWas)
{
    struct Case
    {
        int32_t width, height;
        std::string message;
    } cases[] = {
        {-1, 4, "Invalid bitmap size (-1 x 4)."},
        {3, -20, "Invalid bitmap size (3 x -20)."},
        // (2^31 - 1 + 15) >> 4 columns times 2^13 rows is beyond 2^29 sectors.
        {0x7FFFFFFF, 1 << 17, CoreTexts::OutOfMemory},
    };
    for (const Case& c : cases) {
        YAlphaMask mask;
        mask.SetSize(20, 20);
        mask.SetCoverage(3, 3, 7);
        // The expected text doubles as the label of the case. The expected code is 0 for these
        // refusals, unlike the 256 that a bad file gives.
        ExpectYException([&] { mask.SetSize(c.width, c.height); }, c.message, 0, c.message);
        EXPECT_EQ(mask.GetWidth(), 20) << c.message;
        EXPECT_EQ(mask.GetCoverage(3, 3), 7) << c.message;
    }
}

// A sector begins as one uniform value and gets its own 256 bytes on the first write that differs
// from that value. 40 x 20 pixels make 3 columns and 2 rows of sectors.
TEST(YAlphaMask, WritingFollowsTheSectorRule)
{
    YAlphaMask mask;
    mask.SetSize(40, 20);
    mask.SetCoverage(5, 5, 0);
    EXPECT_EQ(CountDataSectors(mask), 0) << "writing the uniform value allocates nothing";

    mask.SetCoverage(17, 3, 1);
    EXPECT_EQ(CountDataSectors(mask), 1);
    // Pixel (17, 3) lies in sector column 17 >> 4 = 1 of row 0, hence index 1. Inside the sector
    // it is x = 1, y = 3, which is byte 3 * 16 + 1 = 49.
    const YAlphaMaskSector& sector = mask.GetSectors()[1];
    ASSERT_NE(sector.data, nullptr);
    // Every byte is checked because a new block must first be filled with the old uniform value.
    // Without that fill, the 255 neighbours of the written pixel would hold arbitrary coverage.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(sector.data[i], i == ((3 << 4) | 1) ? 1 : 0) << "byte " << i;

    mask.SetCoverage(17, 3, 0);
    EXPECT_NE(mask.GetSectors()[1].data, nullptr) << "a sector never returns to uniform";
    EXPECT_EQ(mask.GetCoverage(17, 3), 0);

    mask.Clear();
    EXPECT_EQ(mask.GetWidth(), 0);
    EXPECT_EQ(mask.GetSectors(), nullptr);
    EXPECT_EQ(mask.GetSectorColumns(), 0);
    EXPECT_EQ(mask.GetClipRectangle(), kEmptyRect);
}

// The 19 x 11 mask with two data sectors: 20 + 2 * 260 + 4 bytes.
TEST(YAlphaMask, LoadsTheNineteenByElevenExample)
{
    // Each data sector takes a 4-byte state and 256 coverage bytes, also when the mask uses only
    // part of it. Here the second sector shows just 3 columns and 11 rows.
    const Bytes file = imagetest::BuildMask(19, 11, {{1, 0, SectorBytes(0)}, {1, 0, SectorBytes(100)}});
    ASSERT_EQ(file.size(), 544u);
    YAlphaMask mask;
    // The mask holds another size and a written pixel before the load, so the test also shows that
    // loading replaces old contents rather than merging with them.
    mask.SetSize(3, 3);
    mask.SetCoverage(0, 0, 9);
    mask.LoadFromMemory(file.data(), static_cast<int32_t>(file.size()));
    EXPECT_EQ(mask.GetWidth(), 19);
    EXPECT_EQ(mask.GetHeight(), 11);
    EXPECT_EQ(mask.GetSectorColumns(), 2);
    EXPECT_EQ(mask.GetSectorRows(), 1);
    EXPECT_EQ(mask.GetClipRectangle(), (YRect{0, 0, 18, 10}));
    EXPECT_EQ(mask.GetRuns(), nullptr);
    EXPECT_EQ(CountDataSectors(mask), 2);
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 19; ++x) {
            // Columns 16 to 18 come from the second sector, where x & 15 restarts at 0. Pixel (17,
            // 2) is 100 + 1 + 32 = 133, while (18, 10) is 100 + 2 + 160 = 262, which wraps to 6.
            const int seed = x < 16 ? 0 : 100;
            ASSERT_EQ(mask.GetCoverage(x, y), static_cast<uint8_t>(seed + (x & 15) + 16 * y))
                << x << "," << y;
        }
}

TEST(YAlphaMask, UniformSectorsAllocateNothing)
{
    // 33 x 17 pixels give 3 columns and 2 rows, so the file must list exactly six sectors. They
    // are stored row by row, and a state of 0 is followed by a single value for the whole sector.
    const Bytes file = imagetest::BuildMask(
        33, 17, {{0, 0, {}}, {0, 255, {}}, {0, 7, {}}, {0, 0, {}}, {0, 1, {}}, {0, 2, {}}});
    YAlphaMask mask;
    mask.LoadFromMemory(file.data(), static_cast<int32_t>(file.size()));
    EXPECT_EQ(CountDataSectors(mask), 0);
    const uint8_t expected[] = {0, 255, 7, 0, 1, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(mask.GetSectors()[i].uniform, expected[i]) << "sector " << i;
    // Pixel (20, 2) falls in column 1 of row 0, sector 1, and (32, 16) in column 2 of row 1, which
    // is sector 1 * 3 + 2 = 5.
    EXPECT_EQ(mask.GetCoverage(20, 2), 255);
    EXPECT_EQ(mask.GetCoverage(32, 16), 2);
}

TEST(YAlphaMask, LoadReadsFromTheStreamPosition)
{
    // Foreign bytes surround the mask on both sides. A load that rewound the stream would read the
    // 0xEE bytes as a header, and one that read ahead would swallow the final 0x55.
    Bytes file = {0xEE, 0xEE, 0xEE};
    const Bytes mask1 = imagetest::BuildMask(2, 2, {{0, 77, {}}});
    file.insert(file.end(), mask1.begin(), mask1.end());
    file.push_back(0x55);
    YMemoryStream stream;
    imagetest::Fill(stream, file);
    stream.Seek(3, YStream::FromStart);
    YAlphaMask mask;
    mask.Load(stream);
    EXPECT_EQ(mask.GetCoverage(1, 1), 77);
    EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(file.size()) - 1) << "the terminator ends the read";
}

TEST(YAlphaMask, DamagedFilesAreRefused)
{
    const std::string incomplete = IoTexts::IncompleteRead;
    // The cut positions below follow this layout: 20 header bytes, a 260-byte data sector, a
    // uniform sector, then the 4-byte terminator. A cut at 200, for instance, leaves 176 of the
    // first sector's 256 bytes.
    const Bytes good = imagetest::BuildMask(19, 11, {{1, 0, SectorBytes(0)}, {0, 9, {}}});
    struct Case
    {
        const char* name;
        Bytes file;
        std::string message;
        int32_t code;
        bool sizeKept; // the failure comes after the size was set
    } cases[] = {
        {"state 2", imagetest::BuildMask(19, 11, {{0, 1, {}}, {2, 0, {}}}),
         FileError(WindowingTexts::InvalidSectorState), 256, true},
        // The letters in the other order: found only after every sector was read.
        {"terminator KSAM", imagetest::BuildMask(19, 11, {{1, 0, SectorBytes(0)}, {0, 9, {}}}, 0x4D41534B),
         FileError(WindowingTexts::NoAlphaMaskTerminator), 256, true},
        {"negative width", imagetest::BuildMask(-16, 4, {}), FileError(WindowingTexts::InvalidAlphaMaskSize),
         256, false},
        {"negative height", imagetest::BuildMask(4, -1, {}), FileError(WindowingTexts::InvalidAlphaMaskSize),
         256, false},
        {"beyond the image cap", imagetest::BuildMask(0x7FFFFFFF, 0x7FFFFFFF, {}),
         FileError(WindowingTexts::InvalidAlphaMaskSize), 256, false},
        // A side of 0 does not let the other one past the cap.
        {"no columns, rows beyond the cap", imagetest::BuildMask(0, 0x7FFFFFFF, {}),
         FileError(WindowingTexts::InvalidAlphaMaskSize), 256, false},
        {"no rows, columns beyond the cap", imagetest::BuildMask(0x4000001, 0, {}),
         FileError(WindowingTexts::InvalidAlphaMaskSize), 256, false},
        {"header cut", Bytes(good.begin(), good.begin() + 19), incomplete, 256, false},
        {"state cut", Bytes(good.begin(), good.begin() + 22), incomplete, 256, true},
        {"sector bytes cut", Bytes(good.begin(), good.begin() + 200), incomplete, 256, true},
        {"uniform value cut", Bytes(good.begin(), good.begin() + 20 + 260 + 6), incomplete, 256, true},
        {"terminator cut", Bytes(good.begin(), good.end() - 1), incomplete, 256, true},
        {"empty", Bytes(), incomplete, 256, false},
    };
    for (const Case& c : cases) {
        YAlphaMask mask;
        ExpectYException([&] { mask.LoadFromMemory(c.file.data(), static_cast<int32_t>(c.file.size())); },
                         c.message, c.code, c.name);
        // A failed load does not roll back. Once the header has been accepted the mask keeps the
        // width of 19, whereas a fault in the header leaves this fresh mask at 0.
        EXPECT_EQ(mask.GetWidth(), c.sizeKept ? 19 : 0) << c.name;
    }
}

// A file of 24 bytes that claims 0 columns and millions of rows is an empty mask; its region is
// the one pixel of an empty mask, not one span per claimed row.
TEST(YAlphaMask, AFileWithoutColumnsOrRowsIsAnEmptyMask)
{
    // These sizes lie within the cap: 2^26 rows are accepted here, while 2^26 + 1 columns are
    // refused among the damaged files. With one side 0 the sector count is 0, so the terminator
    // directly follows the header.
    struct Case
    {
        int32_t width, height;
    } cases[] = {{0, 20000000}, {0, 1 << 26}, {20000000, 0}, {0, 0}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
        const Bytes file = imagetest::BuildMask(c.width, c.height, {});
        ASSERT_EQ(file.size(), 24u) << label;
        YAlphaMask mask;
        mask.LoadFromMemory(file.data(), static_cast<int32_t>(file.size()));
        EXPECT_EQ(mask.GetWidth(), 0) << label;
        EXPECT_EQ(mask.GetHeight(), 0) << label;
        EXPECT_EQ(mask.GetClipRectangle(), kEmptyRect) << label;
        YAlphaMask empty;
        EXPECT_EQ(mask.ToRegion(100).GetSpans(), empty.ToRegion(100).GetSpans()) << label;
    }
}

TEST(YAlphaMask, LoadFromMemoryLeavesTheCallersBytesAlone)
{
    const Bytes file = imagetest::BuildMask(16, 16, {{1, 0, SectorBytes(5)}});
    Bytes copy = file;
    {
        YAlphaMask mask;
        mask.LoadFromMemory(copy.data(), static_cast<int32_t>(copy.size()));
        // The sector's bytes begin at 20 + 4 = 24, so offset 30 is pixel (6, 0). Were the mask
        // still reading the caller's buffer, the flipped byte would show in GetCoverage.
        copy[30] ^= 0xFF; // the mask holds its own bytes, not the caller's
        EXPECT_EQ(mask.GetCoverage(6, 0), static_cast<uint8_t>(5 + 6));
    }
    // Flipping the same bits again restores the byte. The comparison comes after the inner scope
    // so that it also covers the mask's destruction, which must not alter the caller's buffer.
    copy[30] ^= 0xFF;
    EXPECT_EQ(copy, file);
}

// A run is {row, first column, last column} with both ends inclusive. Neighbouring covered columns
// join even where they meet at a sector edge, so 14 to 17 is one run, but a run ends with its row.
TEST(YAlphaMask, BuildRunsRecordsNonzeroCoverage)
{
    struct Case
    {
        const char* name;
        int32_t width, height;
        std::vector<std::vector<int32_t>> covered; // per row, the covered columns
        std::vector<YCoverageRun> runs;
    } cases[] = {
        {"nothing covered", 20, 3, {{}, {}, {}}, {}},
        {"a whole row",
         20,
         2,
         {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
         {{1, 0, 19}}},
        {"two runs in a row", 12, 1, {{3, 4, 5, 9}}, {{0, 3, 5}, {0, 9, 9}}},
        {"runs never cross rows", 4, 2, {{2, 3}, {0, 1}}, {{0, 2, 3}, {1, 0, 1}}},
        {"across a sector edge", 40, 1, {{14, 15, 16, 17, 39}}, {{0, 14, 17}, {0, 39, 39}}},
        {"empty mask", 0, 0, {}, {}},
        {"no columns, many rows", 0, 1 << 30, {}, {}},
    };
    for (const Case& c : cases) {
        YAlphaMask mask;
        mask.SetSize(c.width, c.height);
        // Coverage is 1 + x, which is nonzero and differs between neighbours. Runs must therefore
        // depend on coverage being nonzero, not on it being equal from pixel to pixel.
        for (size_t y = 0; y < c.covered.size(); ++y)
            for (int32_t x : c.covered[y])
                mask.SetCoverage(x, static_cast<int32_t>(y), static_cast<uint8_t>(1 + x));
        mask.BuildRuns();
        // After BuildRuns the list exists even when it is empty. A null pointer means that no runs
        // were built, so callers can tell the two states apart.
        ASSERT_NE(mask.GetRuns(), nullptr) << c.name;
        std::vector<YCoverageRun> runs(mask.GetRuns()->begin(), mask.GetRuns()->end());
        EXPECT_EQ(runs, c.runs) << c.name;
    }
}

TEST(YAlphaMask, BuildRunsReadsUniformSectors)
{
    // Columns 0 to 15 are covered by a uniform 200 and columns 16 to 19 are clear, so both rows
    // end at 15. BuildRuns has to read the uniform value where a sector owns no bytes.
    const Bytes file = imagetest::BuildMask(20, 2, {{0, 200, {}}, {0, 0, {}}});
    YAlphaMask mask;
    mask.LoadFromMemory(file.data(), static_cast<int32_t>(file.size()));
    mask.BuildRuns();
    std::vector<YCoverageRun> runs(mask.GetRuns()->begin(), mask.GetRuns()->end());
    EXPECT_EQ(runs, (std::vector<YCoverageRun>{{0, 0, 15}, {1, 0, 15}}));
    mask.BuildRuns(); // the previous list is replaced, not added to
    EXPECT_EQ(mask.GetRuns()->GetCount(), 2);
}

// The resulting alpha is coverage times the colour's alpha over 255: 128 * 128 / 255 gives 64.
// Dividing by 256 would turn the fully opaque case into 254.
TEST(YAlphaMask, ToBitmapScalesCoverageByTheColoursAlpha)
{
    struct Case
    {
        uint8_t colorAlpha, coverage, alpha;
    } cases[] = {
        {128, 255, 128}, {128, 128, 64}, {255, 128, 128}, {255, 255, 255},
        {255, 0, 0},     {0, 255, 0},    {255, 1, 1},
    };
    for (const Case& c : cases) {
        YAlphaMask mask;
        mask.SetSize(3, 2);
        mask.SetCoverage(2, 1, c.coverage);
        YBitmap bitmap;
        mask.ToBitmap(bitmap, YColor{10, 20, 30, c.colorAlpha});
        ASSERT_EQ(bitmap.GetWidth(), 3);
        ASSERT_EQ(bitmap.GetHeight(), 2);
        EXPECT_TRUE(bitmap.HasSysBitmap());
        // Pixels are stored row by row, so (2, 1) in a bitmap 3 wide is 1 * 3 + 2 = 5. Pixel 0 was
        // not written and must keep the colour with an alpha of 0.
        EXPECT_EQ(YColor::FromWord(bitmap.GetPixels()[5]), (YColor{10, 20, 30, c.alpha}))
            << int(c.colorAlpha) << " over " << int(c.coverage);
        EXPECT_EQ(YColor::FromWord(bitmap.GetPixels()[0]), (YColor{10, 20, 30, 0}));
    }
}

TEST(YAlphaMask, ExtractAlphaMaskTakesEachPixelsAlpha)
{
    // Extracting from an empty bitmap must clear the target, so the mask is given a size first.
    YBitmap empty;
    YAlphaMask mask;
    mask.SetSize(4, 4);
    empty.ExtractAlphaMask(mask);
    EXPECT_EQ(mask.GetWidth(), 0);
    EXPECT_EQ(mask.GetSectors(), nullptr);

    YBitmap transparent(35, 18, false);
    transparent.Fill(YColor{1, 2, 3, 0});
    transparent.ExtractAlphaMask(mask);
    EXPECT_EQ(mask.GetWidth(), 35);
    EXPECT_EQ(mask.GetSectorColumns() * mask.GetSectorRows(), 6);
    EXPECT_EQ(CountDataSectors(mask), 0) << "transparent pixels need no storage";

    YBitmap bitmap(20, 3, false);
    // Alphas rise by 4 per pixel up to 59 * 4 = 236, which still fits a byte. Each pixel thus has
    // its own value, and a mix-up of rows or columns would show.
    for (int i = 0; i < 60; ++i)
        bitmap.GetPixels()[i] = YColor{9, 9, 9, static_cast<uint8_t>(i * 4)}.ToWord();
    bitmap.ExtractAlphaMask(mask);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(mask.GetCoverage(x, y), (y * 20 + x) * 4) << x << "," << y;
    EXPECT_EQ(mask.GetRuns(), nullptr);

    // For a palette bitmap the alpha comes from the table entry, not from the index. The table
    // runs backwards to separate the two: index 10 must give 245 and index 255 must give 0.
    uint32_t table[256] = {};
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = YColor{0, 0, 0, static_cast<uint8_t>(255 - i)}.ToWord();
    YBitmap palette;
    palette.CreatePalette(3, 1, table);
    palette.GetIndexRows()[0] = 0;
    palette.GetIndexRows()[1] = 10;
    palette.GetIndexRows()[2] = 255;
    palette.ExtractAlphaMask(mask);
    EXPECT_EQ(mask.GetCoverage(0, 0), 255);
    EXPECT_EQ(mask.GetCoverage(1, 0), 245);
    EXPECT_EQ(mask.GetCoverage(2, 0), 0);
}

} // namespace
