// Resizing and rescaling pictures: exact copies at the source's own size, bilinear stretches into
// new DIB-section bitmaps otherwise, and the sizes that keep or empty the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "core/YEnumNames.h"
#include "raster/YColorBlender.h"
#include "windowing/YBitmap.h"

namespace {

// Fills 32-bit pixels from a repeatable sequence: the state advances by an unsigned multiply and
// add that wraps, and the xor mixes its upper bits into the lower ones. The same seed and size
// give the same picture. Palette bitmaps cannot be passed, as their GetPixels is null.
void Scramble(YBitmap& bitmap, uint32_t seed)
{
    uint32_t state = seed;
    // The count is formed in 64 bits so that width times height cannot overflow int32.
    for (int64_t i = 0; i < int64_t{bitmap.GetWidth()} * bitmap.GetHeight(); ++i) {
        state = state * 1664525u + 1013904223u;
        bitmap.GetPixels()[i] = state ^ (state >> 13);
    }
}

// Compares size and 32-bit words; clip rectangles and the kind of storage do not count. Sizes come
// first because one index serves both pixel arrays. Two empty bitmaps are equal without their null
// pixels being read.
bool SamePixels(const YBitmap& a, const YBitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        return false;
    }
    for (int64_t i = 0; i < int64_t{a.GetWidth()} * a.GetHeight(); ++i) {
        if (a.GetPixels()[i] != b.GetPixels()[i]) {
            return false;
        }
    }
    return true;
}

// The whole source stretched corner to corner with Copy at full opacity.
void ExpectStretchOf(const YBitmap& source, const YBitmap& actual, const char* name)
{
    // The size is taken from the bitmap under test, so this helper judges contents, not
    // dimensions.
    YBitmap expected(actual.GetWidth(), actual.GetHeight(), false);
    expected.StretchBltBilinear<YColorOp::Copy>(0, 0, actual.GetWidth() - 1, actual.GetHeight() - 1, source,
                                                0.0f, 0.0f, static_cast<float>(source.GetWidth() - 1),
                                                static_cast<float>(source.GetHeight() - 1),
                                                YColorBlender<YColorOp::Copy>(255));
    EXPECT_TRUE(SamePixels(actual, expected)) << name;
}

TEST(YBitmapResize, SameSizeAsTheSourceIsAnExactCopy)
{
    YBitmap source(5, 4, false);
    Scramble(source, 1);
    YBitmap fresh;
    fresh.Resize(source, 5, 4);
    EXPECT_TRUE(SamePixels(fresh, source));

    // A bitmap that already has the requested size still receives the picture.
    YBitmap presized(7, 3, true);
    // A known colour in the old pixels makes those that Resize did not replace stand out.
    presized.Fill(YColor::FromWord(0x11223344));
    YBitmap other(9, 9, false);
    Scramble(other, 2);
    presized.Resize(other, 7, 3);
    ExpectStretchOf(other, presized, "pre-sized destination gets the stretched picture");
    EXPECT_TRUE(presized.HasSysBitmap());
}

TEST(YBitmapResize, OtherSizesAreBilinearStretchesIntoSystemBitmaps)
{
    struct Case
    {
        const char* name;
        int32_t sw, sh, w, h;
    };
    // Two cases are degenerate: a result one column wide has a destination span from 0 to 0, and a
    // source of one pixel has a source span from 0.0 to 0.0.
    const Case cases[] = {
        {"enlarged", 4, 3, 9, 7},    {"reduced", 9, 7, 4, 3},        {"one column", 5, 5, 1, 5},
        {"odd ratio", 7, 5, 11, 13}, {"from one pixel", 1, 1, 3, 2},
    };
    for (const Case& c : cases) {
        YBitmap source(c.sw, c.sh, false);
        Scramble(source, 3);
        YBitmap resized;
        resized.Resize(source, c.w, c.h);
        // Asserted before the pixels, since ExpectStretchOf adopts whatever size it is given.
        ASSERT_EQ(resized.GetWidth(), c.w) << c.name;
        ASSERT_EQ(resized.GetHeight(), c.h) << c.name;
        EXPECT_TRUE(resized.HasSysBitmap()) << c.name;
        ExpectStretchOf(source, resized, c.name);
    }
}

TEST(YBitmapResize, SizesOfZeroOrLessEmptyTheBitmap)
{
    YBitmap source(4, 4, false);
    Scramble(source, 4);
    // Negative sizes empty the bitmap here, whereas Create throws for them.
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 3}, std::pair{-2, -2}}) {
        YBitmap resized(3, 3, false);
        resized.Resize(source, w, h);
        EXPECT_EQ(resized.GetWidth(), 0) << w << " x " << h;
        EXPECT_EQ(resized.GetPixels(), nullptr) << w << " x " << h;
    }
}

TEST(YBitmapResize, PalettePicturesAreLookedUpFirst)
{
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) {
        // The product fits 24 bits up to i = 254; at 255 it carries into bit 24, which the or with
        // 0xFF000000 absorbs.
        table[i] = 0xFF000000u | i * 0x010203u;
    }
    YBitmap palette;
    palette.CreatePalette(4, 3, table);
    for (int32_t i = 0; i < 12; ++i) {
        palette.GetIndexRows()[i] = static_cast<uint8_t>(i * 20);
    }
    // The same picture with its indices already looked up. Matching its stretch shows that colours
    // are blended, not index values.
    YBitmap expanded(4, 3, false);
    for (int32_t i = 0; i < 12; ++i) {
        expanded.GetPixels()[i] = table[i * 20];
    }
    YBitmap resized;
    resized.Resize(palette, 8, 5);
    ASSERT_NE(resized.GetPixels(), nullptr);
    ExpectStretchOf(expanded, resized, "palette source");
}

TEST(YBitmapResize, ResizingFromItself)
{
    YBitmap bitmap(6, 4, false);
    Scramble(bitmap, 5);
    // The copy owns its pixels, so it outlives the storage that Resize replaces in its own source.
    const YBitmap original(bitmap);
    bitmap.Resize(bitmap, 3, 2);
    ExpectStretchOf(original, bitmap, "self as source");
}

TEST(YBitmapRescale, KeepsThePictureAtTheNewSize)
{
    YBitmap bitmap(6, 4, false);
    Scramble(bitmap, 6);
    const YBitmap original(bitmap);
    bitmap.Rescale(10, 7);
    ExpectStretchOf(original, bitmap, "rescaled");
    EXPECT_TRUE(bitmap.HasSysBitmap());
    // Right and bottom are inclusive, so 10 x 7 gives 9 and 6.
    EXPECT_EQ(bitmap.GetClipRectangle(), (YRect{0, 0, 9, 6}));

    YBitmap same(6, 4, true);
    Scramble(same, 7);
    const YBitmap before(same);
    same.Rescale(6, 4);
    EXPECT_TRUE(SamePixels(same, before)) << "an unchanged size changes nothing";
    EXPECT_TRUE(same.HasSysBitmap());
}

TEST(YBitmapRescale, NoSizeKeepsThePictureAndOneSideEmptiesIt)
{
    YBitmap kept(5, 3, true);
    Scramble(kept, 8);
    const YBitmap original(kept);
    // Both sides zero is a special case: the pixels stay but the DIB section is given up. A single
    // zero side, as below, empties the bitmap.
    kept.Rescale(0, 0);
    EXPECT_TRUE(SamePixels(kept, original)) << "0 x 0 keeps the picture";
    EXPECT_FALSE(kept.HasSysBitmap()) << "as a plain copy";

    YBitmap emptied(5, 3, true);
    Scramble(emptied, 9);
    emptied.Rescale(0, 5);
    EXPECT_EQ(emptied.GetWidth(), 0);
    EXPECT_EQ(emptied.GetHeight(), 0);
    EXPECT_EQ(emptied.GetPixels(), nullptr);
}

} // namespace
