// Bilinear sampling and the resampling loops: the sampler's exact bytes, the clipping of the float
// mapping, the repeated rows and columns of the one-direction loops, and the word-wise loops
// against the plain per-pixel loops on many random mappings.
#include "raster/YStretchBlit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/YEnumNames.h"
#include "raster/YColorBlender.h"
#include "windowing/YBitmap.h"

namespace {

using Op = YColorOp;

// The four bytes differ from one another, so a channel written to the wrong place shows up. The
// alpha of 0x80 also tells an untouched pixel from an opaque one.
constexpr uint32_t kBackground = 0x80402010;

// Rows are packed without padding, so the index is y * width + x, and it is formed in 64 bits.
// Nothing checks the range: x and y must lie inside the bitmap. The result is a reference, so
// tests also write pixels through it.
uint32_t& Px(YBitmap& bitmap, int32_t x, int32_t y)
{
    return bitmap.GetPixels()[static_cast<int64_t>(y) * bitmap.GetWidth() + x];
}

// The word holds alpha in the top byte, then red, green and blue in the lowest, the order in which
// the expected words in these tests are built.
YBitmap Filled(int32_t width, int32_t height, uint32_t word)
{
    YBitmap bitmap(width, height, false);
    bitmap.Fill(YColor::FromWord(word));
    return bitmap;
}

// Deterministic pixels with every byte varying, alpha included.
YBitmap Scrambled(int32_t width, int32_t height, uint32_t seed)
{
    YBitmap bitmap(width, height, false);
    uint32_t state = seed;
    for (int64_t i = 0; i < int64_t{width} * height; ++i) {
        // The unsigned arithmetic wraps modulo 2^32 by definition, so a seed and a size fix the
        // pixels completely. The random test relies on this to rebuild a bitmap's starting content
        // later.
        state = state * 1664525u + 1013904223u;
        // Folding the high bits down matters because the low bits of such a generator repeat with
        // short periods; without it the blue bytes would vary poorly.
        bitmap.GetPixels()[i] = state ^ (state >> 13);
    }
    return bitmap;
}

// Opaque grey rows (or columns) whose level tells the line: 20, 60, 100, ...
YBitmap Lines(int32_t width, int32_t height, bool byRow)
{
    YBitmap bitmap(width, height, false);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t level = 20 + 40 * static_cast<uint32_t>(byRow ? y : x);
            Px(bitmap, x, y) = 0xFF000000u | level << 16 | level << 8 | level;
        }
    }
    return bitmap;
}

// What the Copy step stores for a sample at opacity o.
uint32_t CopyOf(YColor sample, uint32_t opacity = 255)
{
    // The + 1 makes opacity 255 keep the sample's alpha exactly: for a = 253, (255 * 254) >> 8 =
    // 253. Opacity 0 gives alpha 0, and the colour bytes never depend on the opacity.
    return (sample.ToWord() & 0x00FFFFFFu) | ((opacity * (sample.a + 1u)) >> 8) << 24;
}

// Expected values come from the sampler itself, so the stretch tests check where a loop samples
// and what it stores. The sampler's own arithmetic is pinned by the GetPixelBilinear tests with
// literal words.
uint32_t CopyAt(const YBitmap& source, float x, float y)
{
    return CopyOf(source.GetPixelBilinear(x, y));
}

// Both rectangles are inclusive: a same-size copy of a 5x4 bitmap passes right 4 and bottom 3 on
// both sides. The source step per column is (sr - sl) / (r - l), so 4.5 source columns over
// destination 0..9 give 0.5.
void Stretch(YBitmap& target, int32_t l, int32_t t, int32_t r, int32_t b, const YBitmap& source, float sl,
             float st, float sr, float sb, uint8_t opacity = 255)
{
    target.StretchBltBilinear<Op::Copy>(l, t, r, b, source, sl, st, sr, sb, YColorBlender<Op::Copy>(opacity));
}

// Every pixel of the row or bitmap still holds the background.
bool Untouched(YBitmap& bitmap, int32_t x1, int32_t x2, int32_t y)
{
    // Both ends are inclusive, and an x2 below x1 passes without looking at a pixel.
    for (int32_t x = x1; x <= x2; ++x) {
        if (Px(bitmap, x, y) != kBackground) {
            return false;
        }
    }
    return true;
}

// Scans the whole bitmap whatever its clip rectangle is, so a write outside the clip is found too.
bool AllUntouched(YBitmap& bitmap)
{
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        if (!Untouched(bitmap, 0, bitmap.GetWidth() - 1, y)) {
            return false;
        }
    }
    return true;
}

// ---- GetPixelBilinear ------------------------------------------------------------------------

struct SampleCase
{
    const char* name;
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels; // row after row; one word fills the bitmap
    float x;
    float y;
    uint32_t expected;
};

// The expected words follow from integer steps that round down. Half way between black and white
// the weight is trunc(0.5 * 255) = 127: across, (255 * 127) >> 8 = 126, then down, (126 * 255) >>
// 8 = 125 = 0x7D. Alpha is 255 on both sides and goes 255, 254, 253 = 0xFD.
TEST(GetPixelBilinear, MixesWithEightBitWeights)
{
    const uint32_t g10 = 0xFF0A0A0A, g200 = 0xFFC8C8C8, black = 0xFF000000, white = 0xFFFFFFFF;
    // The case at x = 2.5 shows how the weight wraps. The column pair stays at 1 and 2, the
    // distance is 1.5, and trunc(1.5 * 255) = 382 keeps the low byte 126. That mixes (10 * 129 +
    // 200 * 126) >> 8 = 103, and the step down leaves 102 = 0x66.
    const SampleCase cases[] = {
        // Each mixing stage scales by 255/256: 255 -> 254 across, 254 -> 253 down.
        {"white self-sample 2x2", 2, 2, {white}, 0.0f, 0.0f, 0xFDFDFDFD},
        {"white self-sample 2x2 far corner", 2, 2, {white}, 1.0f, 1.0f, 0xFDFDFDFD},
        {"white self-sample 3x3 centre", 3, 3, {white}, 1.0f, 1.0f, 0xFDFDFDFD},
        {"one pixel wide: no mix across", 1, 3, {white}, 0.0f, 1.0f, 0xFEFEFEFE},
        {"one pixel high: upper mixed, lower not", 3, 1, {white}, 1.0f, 0.0f, 0xFDFDFDFD},
        {"one pixel", 1, 1, {white}, 0.0f, 0.0f, 0xFEFEFEFE},
        // The last column is reached with ix = width - 2 and weight 255: its own pixel scaled.
        {"last column", 3, 2, {g10, g10, g200, g10, g10, g200}, 2.0f, 0.0f, 0xFDC6C6C6},
        {"half way: weight 127", 2, 2, {black, white, black, white}, 0.5f, 0.0f, 0xFD7D7D7D},
        {"one step past the end: weight low byte 126",
         3,
         2,
         {g10, g10, g200, g10, g10, g200},
         2.5f,
         0.0f,
         0xFD666666},
        {"down the rows: weight 63, alpha mixed once", 1, 2, {black, white}, 0.0f, 0.25f, 0xFE3E3E3E},
    };
    for (const SampleCase& c : cases) {
        YBitmap bitmap(c.width, c.height, false);
        for (int64_t i = 0; i < int64_t{c.width} * c.height; ++i) {
            // Unless a single word is given, the list must hold width * height words, because the
            // indexing is unchecked.
            bitmap.GetPixels()[i] = c.pixels.size() == 1 ? c.pixels[0] : c.pixels[static_cast<size_t>(i)];
        }
        EXPECT_EQ(bitmap.GetPixelBilinear(c.x, c.y).ToWord(), c.expected) << c.name;
    }
}

TEST(GetPixelBilinear, PositionsFarOutsideReadInsideTheBitmap)
{
    // With a single pixel there is only one colour to read, so the result is known for any
    // position: 255 scaled once, 0xFE.
    const YBitmap one = Filled(1, 1, 0xFFFFFFFF);
    const YBitmap wide = Scrambled(4, 3, 7);
    // 2147483648 is 2^31, the first value past the int32_t range, and 1.0e30 lies far beyond it.
    // Converting such floats straight to int32_t is undefined in C++, so these positions exercise
    // the limiting that has to come before the conversion.
    const float positions[] = {-1.0e30f, -3.5f, 5.75f, 1.0e30f, 2147483648.0f};
    for (float p : positions) {
        EXPECT_EQ(one.GetPixelBilinear(p, p).ToWord(), 0xFEFEFEFEu) << p;
        (void)wide.GetPixelBilinear(p, -p); // no read outside: checked by the sanitizers
    }
}

// ---- StretchBltBilinear -------------------------------------------------------------------------

TEST(StretchBltBilinear, SameSizeCopyScalesEveryByteTwice)
{
    // The step is 4 / 4 = 1 across and 3 / 3 = 1 down, so a destination pixel samples exactly its
    // own source pixel and only the scaling of the two mixing stages remains.
    const YBitmap source = Scrambled(5, 4, 11);
    YBitmap target = Filled(5, 4, kBackground);
    Stretch(target, 0, 0, 4, 3, source, 0.0f, 0.0f, 4.0f, 3.0f);
    YBitmap white = Filled(3, 3, 0xFFFFFFFF);
    YBitmap whiteTarget = Filled(3, 3, 0);
    Stretch(whiteTarget, 0, 0, 2, 2, white, 0.0f, 0.0f, 2.0f, 2.0f);
    EXPECT_EQ(Px(whiteTarget, 1, 1), 0xFDFDFDFDu) << "opaque white keeps alpha (255 * 254) >> 8 = 253";

    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            // Px takes a mutable bitmap, so the const source is indexed by hand; the 5 is its
            // width.
            const YColor s = YColor::FromWord(source.GetPixels()[y * 5 + x]);
            // One stage lowers a nonzero byte by one: 200 becomes 199, then 198. Zero stays zero,
            // and 1 reaches zero in the first stage.
            auto twice = [](uint32_t v) { return (((v * 255) >> 8) * 255) >> 8; };
            const uint32_t a = (255 * (twice(s.a) + 1)) >> 8;
            const uint32_t expected = twice(s.b) | twice(s.g) << 8 | twice(s.r) << 16 | a << 24;
            EXPECT_EQ(Px(target, x, y), expected) << "pixel " << x << ", " << y;
        }
    }
}

// Opacity 0 separates the two operations: Copy puts it into the stored alpha, while AddAndOverflow
// ignores it and leaves the target's alpha alone.
TEST(StretchBltBilinear, OpacityEntersOnlyWhereTheOperationUsesIt)
{
    const YBitmap source = Scrambled(4, 4, 3);
    YBitmap copy = Filled(4, 4, kBackground);
    Stretch(copy, 0, 0, 3, 3, source, 0.0f, 0.0f, 3.0f, 3.0f, 0);
    YBitmap added = Filled(4, 4, kBackground);
    added.StretchBltBilinear<Op::AddAndOverflow>(0, 0, 3, 3, source, 0.0f, 0.0f, 3.0f, 3.0f,
                                                 YColorBlender<Op::AddAndOverflow>(0));
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const uint32_t sample =
                source.GetPixelBilinear(static_cast<float>(x), static_cast<float>(y)).ToWord();
            EXPECT_EQ(Px(copy, x, y), sample & 0x00FFFFFFu)
                << "Copy at opacity 0: alpha 0, colour as sampled";
            // Starts from the target's alpha, which the addition must not change; the loop below
            // fills in the three colour bytes.
            uint32_t sum = kBackground & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                // The mask drops the carry, so a channel wraps instead of saturating: 0x40 + 0xE0
                // = 0x120 is stored as 0x20. Bits above the byte in the shifted words do no harm,
                // since carries only move upwards.
                sum |= (((kBackground >> shift) + (sample >> shift)) & 0xFF) << shift;
            }
            EXPECT_EQ(Px(added, x, y), sum) << "AddAndOverflow at opacity 0 still adds";
        }
    }
}

TEST(StretchBltBilinear, OnePixelAndOneColumnMappings)
{
    const YBitmap source = Scrambled(6, 5, 5);
    YBitmap target = Filled(8, 6, kBackground);
    // With left equal to right and top equal to bottom there is no distance to divide by for a
    // step. The pixel takes the source's left and top position, and the right and bottom values
    // have no effect on it.
    Stretch(target, 3, 2, 3, 2, source, 1.5f, 0.5f, 4.0f, 3.0f);
    EXPECT_EQ(Px(target, 3, 2), CopyAt(source, 1.5f, 0.5f));
    // Putting the background back lets one scan of the whole bitmap prove that no other pixel was
    // written.
    Px(target, 3, 2) = kBackground;
    EXPECT_TRUE(AllUntouched(target)) << "a one-pixel destination draws one pixel";

    // The source range 2..2 has zero width, which is not a reversed range: the step across is 0,
    // so all eight columns repeat source column 2 while the rows advance by 4 / 4 = 1.
    Stretch(target, 0, 0, 7, 4, source, 2.0f, 0.0f, 2.0f, 4.0f);
    for (int32_t y = 0; y <= 4; ++y) {
        for (int32_t x = 0; x <= 7; ++x) {
            EXPECT_EQ(Px(target, x, y), CopyAt(source, 2.0f, static_cast<float>(y))) << x << ", " << y;
        }
    }
}

TEST(StretchBltBilinear, LeadingClipMovesTheStartNotTheStep)
{
    const YBitmap source = Scrambled(6, 1, 9);
    YBitmap target = Filled(10, 1, kBackground);
    target.SetClipRectangle({4, 0, 9, 0});
    // Column 4 must read 4 * 0.5 = 2.0 and column 9 must read 4.5. Spreading the source over the
    // visible columns 4..9 instead would give a step of 0.9 and start at 0.
    Stretch(target, 0, 0, 9, 0, source, 0.0f, 0.0f, 4.5f, 0.0f); // dx = 0.5
    EXPECT_TRUE(Untouched(target, 0, 3, 0));
    EXPECT_EQ(Px(target, 4, 0), CopyAt(source, 2.0f, 0.0f)) << "clip.left samples srcLeft + 4 * dx";
    EXPECT_EQ(Px(target, 9, 0), CopyAt(source, 4.5f, 0.0f));
}

TEST(StretchBltBilinear, SourceStartBeforeZeroRestartsAtZero)
{
    const YBitmap source = Scrambled(10, 1, 13);
    YBitmap target = Filled(10, 1, kBackground);
    // Of the 2.5 columns that lie before the source, the whole 2 are skipped. Drawing then
    // restarts at exactly 0, not at -0.5, so column x reads x - 2 and the fraction is dropped.
    Stretch(target, 0, 0, 9, 0, source, -2.5f, 0.0f, 6.5f, 0.0f); // dx = 1
    EXPECT_TRUE(Untouched(target, 0, 1, 0));
    for (int32_t x = 2; x <= 9; ++x) {
        EXPECT_EQ(Px(target, x, 0), CopyAt(source, static_cast<float>(x - 2), 0.0f)) << "column " << x;
    }
}

TEST(StretchBltBilinear, RightEdgeIsCutAtTheSourceEnd)
{
    // 50 source columns past the last one (0..50) over 100 destination columns: dx = 50/99, the
    // right edge becomes trunc(49 * 99/50) = 97.
    const YBitmap source = Scrambled(50, 1, 17);
    YBitmap target = Filled(100, 1, kBackground);
    Stretch(target, 0, 0, 99, 0, source, 0.0f, 0.0f, 50.0f, 0.0f);
    EXPECT_NE(Px(target, 97, 0), kBackground);
    EXPECT_TRUE(Untouched(target, 98, 99, 0)) << "columns 98 and 99 stay untouched";
    // The expectation uses the same float step and the same Position helper as the mapping,
    // because the bytes depend on the rounded position. Column 97 lands at about 48.99, just
    // inside the last source column, 49.
    const float dx = 50.0f / 99.0f;
    EXPECT_EQ(Px(target, 97, 0), CopyAt(source, YStretch::Position(0.0f, 97, dx), 0.0f));
}

TEST(StretchBltBilinear, FractionalEndAfterTrailingClipIsCut)
{
    // Source 0..10 of a 10-wide bitmap over columns 0..19 (dx = 10/19), clip right 18: the trailing
    // clip leaves srcRight = 9.47, past 9, so the edge is cut to trunc(9 * 1.9) = 17.
    const YBitmap source = Scrambled(10, 1, 19);
    YBitmap target = Filled(20, 1, kBackground);
    target.SetClipRectangle({0, 0, 18, 0});
    Stretch(target, 0, 0, 19, 0, source, 0.0f, 0.0f, 10.0f, 0.0f);
    const float dx = 10.0f / 19.0f;
    // Confirms the cut column itself: 17 * 10 / 19 is about 8.95, still within the last source
    // column, 9, whereas column 18 would land at about 9.47.
    EXPECT_LE(YStretch::Position(0.0f, 17, dx), 9.0f);
    EXPECT_EQ(Px(target, 17, 0), CopyAt(source, YStretch::Position(0.0f, 17, dx), 0.0f));
    EXPECT_TRUE(Untouched(target, 18, 19, 0));
}

struct NothingCase
{
    const char* name;
    // Destination edges, inclusive like the clip, so l equal to r is one column and l greater than
    // r is empty.
    int32_t l, t, r, b;
    float sl, st, sr, sb;
    YRect clip;
};

// The source is 6x6, so its last column and row are 5, and the target is 10x10. The one-line cases
// matter because a single column or row has no step, so clip and source end must be handled
// without dividing by zero. In the leading-clip case the step is 1, and clip left 8 moves the
// start to 8, past 5.
TEST(StretchBltBilinear, DegenerateMappingsDrawNothing)
{
    const YRect full{0, 0, 9, 9};
    // The not-a-number case is special because comparisons such as "right is less than left" are
    // false for NaN, so a test for a reversed range alone would let it through.
    const NothingCase cases[] = {
        {"left > right", 5, 0, 4, 9, 0, 0, 5, 5, full},
        {"top > bottom", 0, 5, 9, 4, 0, 0, 5, 5, full},
        {"reversed source across", 0, 0, 9, 9, 5, 0, 4, 5, full},
        {"reversed source down", 0, 0, 9, 9, 0, 5, 5, 4, full},
        {"one column right of the clip, source past the edge", 8, 0, 8, 9, 0, 0, 9, 5, {0, 0, 5, 9}},
        {"one row below the clip, source past the edge", 0, 8, 9, 8, 0, 0, 5, 9, {0, 0, 9, 5}},
        {"wholly right of the clip", 7, 0, 9, 9, 0, 0, 5, 5, {0, 0, 5, 9}},
        {"source starts beyond its last column", 0, 0, 9, 9, 6, 0, 6, 5, full},
        {"leading clip moves the start past the source", 0, 0, 9, 0, 0, 0, 9, 0, {8, 0, 9, 9}},
        {"not a number", 0, 0, 9, 9, 0, 0, std::numeric_limits<float>::quiet_NaN(), 5, full},
    };
    const YBitmap source = Scrambled(6, 6, 23);
    for (const NothingCase& c : cases) {
        YBitmap target = Filled(10, 10, kBackground);
        target.SetClipRectangle(c.clip);
        Stretch(target, c.l, c.t, c.r, c.b, source, c.sl, c.st, c.sr, c.sb);
        EXPECT_TRUE(AllUntouched(target)) << c.name;
    }
    YBitmap target = Filled(4, 4, kBackground);
    const YBitmap empty;
    // The source edges of -1 are what "size minus one" gives for a bitmap with no columns or rows.
    Stretch(target, 0, 0, 3, 3, empty, 0.0f, 0.0f, -1.0f, -1.0f);
    EXPECT_TRUE(AllUntouched(target)) << "empty source";
}

// ---- StretchBltBilinearH and V -------------------------------------------------------------------

struct RepeatCase
{
    const char* name;
    int32_t clipStart; // first row (H) or column (V) of the clip
    int32_t srcFirst;  // repeated source range as passed
    int32_t srcLast;
    std::vector<int32_t> expected; // source line of each destination line 0..9; -1 untouched
};

const RepeatCase kRepeatCases[] = {
    {"rows 2..4 repeat", 0, 2, 4, {2, 3, 4, 2, 3, 4, 2, 3, 4, 2}},
    {"clip at line 4 keeps the pattern", 4, 2, 4, {-1, -1, -1, -1, 3, 4, 2, 3, 4, 2}},
    {"range starting above the source repeats from 0", 0, -2, 1, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
    {"range past the source ends at its last line", 0, 3, 10, {3, 4, 5, 3, 4, 5, 3, 4, 5, 3}},
    {"reversed range", 0, 4, 2, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"range wholly past the source", 0, 7, 9, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
};

// Here rows are chosen by whole numbers and repeated, while columns are still mapped by floats,
// with a step of 1. As the source rows have distinct grey levels, a wrong row or a shifted pattern
// changes the stored word.
TEST(StretchBltBilinearH, RepeatsSourceRowsFromTheUnclippedTop)
{
    const YBitmap source = Lines(3, 6, true);
    for (const RepeatCase& c : kRepeatCases) {
        YBitmap target = Filled(3, 10, kBackground);
        target.SetClipRectangle({0, c.clipStart, 2, 9});
        target.StretchBltBilinearH<Op::Copy>(0, 0, 2, 9, source, 0.0f, c.srcFirst, 2.0f, c.srcLast,
                                             YColorBlender<Op::Copy>(255));
        for (int32_t row = 0; row < 10; ++row) {
            const int32_t line = c.expected[static_cast<size_t>(row)];
            for (int32_t col = 0; col < 3; ++col) {
                // The sampler is asked at a whole row number, so the repeated row gets the same
                // two scaling stages as in the two-way stretch.
                const uint32_t want = line < 0
                                          ? kBackground
                                          : CopyAt(source, static_cast<float>(col), static_cast<float>(line));
                EXPECT_EQ(Px(target, col, row), want) << c.name << ": row " << row << ", column " << col;
            }
        }
    }
}

// The transposed counterpart of the row test: the source columns carry the levels, the column
// range is the integer one, and the clip cuts from the left.
TEST(StretchBltBilinearV, RepeatsSourceColumnsFromTheUnclippedLeft)
{
    const YBitmap source = Lines(6, 3, false);
    for (const RepeatCase& c : kRepeatCases) {
        YBitmap target = Filled(10, 3, kBackground);
        target.SetClipRectangle({c.clipStart, 0, 9, 2});
        target.StretchBltBilinearV<Op::Copy>(0, 0, 9, 2, source, c.srcFirst, 0.0f, c.srcLast, 2.0f,
                                             YColorBlender<Op::Copy>(255));
        for (int32_t col = 0; col < 10; ++col) {
            const int32_t line = c.expected[static_cast<size_t>(col)];
            for (int32_t row = 0; row < 3; ++row) {
                const uint32_t want = line < 0
                                          ? kBackground
                                          : CopyAt(source, static_cast<float>(line), static_cast<float>(row));
                EXPECT_EQ(Px(target, col, row), want) << c.name << ": column " << col << ", row " << row;
            }
        }
    }
}

TEST(StretchBltBilinearHV, OneLineOutsideTheClipDrawsNothing)
{
    const YBitmap source = Scrambled(6, 6, 29);
    YBitmap target = Filled(10, 10, kBackground);
    target.SetClipRectangle({0, 0, 5, 5});
    target.StretchBltBilinearH<Op::Copy>(8, 0, 8, 9, source, 0.0f, 0, 9.0f, 5, YColorBlender<Op::Copy>(255));
    target.StretchBltBilinearV<Op::Copy>(0, 8, 9, 8, source, 0, 0.0f, 5, 9.0f, YColorBlender<Op::Copy>(255));
    target.StretchBltBilinearH<Op::Copy>(5, 0, 4, 9, source, 0.0f, 0, 5.0f, 5, YColorBlender<Op::Copy>(255));
    target.StretchBltBilinearV<Op::Copy>(0, 5, 9, 4, source, 0, 0.0f, 5, 5.0f, YColorBlender<Op::Copy>(255));
    EXPECT_TRUE(AllUntouched(target));
}

// ---- Word-wise loops against the plain loops ------------------------------------------------------

class Lcg
{
public:
    explicit Lcg(uint32_t seed) : m_state(seed) {}
    // Needs low <= high, or the modulus would be zero or wrap. Next(-2, 6) takes the value modulo
    // 9, giving 0..8, and shifts it to -2..6.
    int32_t Next(int32_t low, int32_t high) // inclusive
    {
        m_state = m_state * 214013u + 2531011u;
        // Dropping the low eight bits leaves out the part of the state with the shortest periods.
        return low + static_cast<int32_t>((m_state >> 8) % static_cast<uint32_t>(high - low + 1));
    }
    // Quarters are exact in binary floating point, so the drawn edges carry no rounding of their
    // own: Quarter(-2, 3) picks a whole number from -8..12 and returns -2.0 to 3.0.
    float Quarter(int32_t low, int32_t high) { return static_cast<float>(Next(low * 4, high * 4)) / 4.0f; }

private:
    uint32_t m_state;
};

// Chooses the loop under test: Both maps the two directions by floats, H repeats whole source
// rows, and V repeats whole source columns.
enum class Slot
{
    Both,
    H,
    V
};

const char* SlotName(Slot slot)
{
    return slot == Slot::Both ? "StretchBltBilinear"
                              : (slot == Slot::H ? "StretchBltBilinearH" : "StretchBltBilinearV");
}

// One call runs one implementation: the plain loop if reference is set, otherwise the bitmap's own
// method. The caller runs it twice, on two equal targets, and compares them.
template <Op O>
void RunBoth(Slot slot, bool reference, YBitmap& target, const YRect& d, const YBitmap& source, float sl,
             float st, float sr, float sb, uint8_t opacity)
{
    const YColorBlender<O> blender(opacity);
    // H takes its rows and V its columns as integers, and the cast truncates towards zero: -1.75
    // becomes -1 and -0.5 becomes 0. Both implementations get the same truncated values.
    const int32_t il = static_cast<int32_t>(sl), it = static_cast<int32_t>(st);
    const int32_t ir = static_cast<int32_t>(sr), ib = static_cast<int32_t>(sb);
    switch (slot) {
    case Slot::Both:
        if (reference) {
            YStretchReference::StretchBltBilinear<O>(target, d.left, d.top, d.right, d.bottom, source, sl, st,
                                                     sr, sb, blender);
        } else {
            target.StretchBltBilinear<O>(d.left, d.top, d.right, d.bottom, source, sl, st, sr, sb, blender);
        }
        break;
    case Slot::H:
        if (reference) {
            YStretchReference::StretchBltBilinearH<O>(target, d.left, d.top, d.right, d.bottom, source, sl,
                                                      it, sr, ib, blender);
        } else {
            target.StretchBltBilinearH<O>(d.left, d.top, d.right, d.bottom, source, sl, it, sr, ib, blender);
        }
        break;
    case Slot::V:
        if (reference) {
            YStretchReference::StretchBltBilinearV<O>(target, d.left, d.top, d.right, d.bottom, source, il,
                                                      st, ir, sb, blender);
        } else {
            target.StretchBltBilinearV<O>(d.left, d.top, d.right, d.bottom, source, il, st, ir, sb, blender);
        }
        break;
    }
}

TEST(StretchBltBilinear, WordLoopsMatchThePlainLoops)
{
    // A single generator runs through all three slots, so they see different mappings. Adding or
    // removing a draw changes the cases that come after it, and with them the meaning of a
    // reported case number.
    Lcg random(12345);
    for (Slot slot : {Slot::Both, Slot::H, Slot::V}) {
        int32_t drawn = 0;
        for (int32_t n = 0; n < 600; ++n) {
            const YBitmap source =
                Scrambled(random.Next(1, 9), random.Next(1, 9), static_cast<uint32_t>(n) + 1);
            YBitmap fast =
                Scrambled(random.Next(10, 18), random.Next(10, 18), static_cast<uint32_t>(n) + 1000);
            // Mostly drawing mappings, with reversed ones, sources reaching past either end and
            // clips cutting every side mixed in.
            const int32_t cl = random.Next(-2, 6), ct = random.Next(-2, 6);
            // The clip may start at -2 and end beyond the bitmap, so it has to be combined with
            // the bitmap's own bounds.
            const YRect clip{cl, ct, cl + random.Next(2, 14), ct + random.Next(2, 14)};
            fast.SetClipRectangle(clip);
            // The copy is taken before anything is drawn, so both targets start from equal pixels;
            // the clip is then set explicitly on each.
            YBitmap plain(fast);
            plain.SetClipRectangle(clip);
            const int32_t dl = random.Next(-4, 10), dt = random.Next(-4, 10);
            const YRect d{dl, dt, dl + random.Next(0, 20), dt + random.Next(0, 20)};
            const float sl = random.Quarter(-2, source.GetWidth() - 1);
            const float st = random.Quarter(-2, source.GetHeight() - 1);
            // Subtracting 0.5 reverses the range only when the drawn extent is 0 or 0.25: an
            // extent of 0 ends half a column before its start. Otherwise the range just gets
            // shorter.
            const float sr = sl + random.Quarter(0, source.GetWidth() + 1) - (n % 37 == 0 ? 0.5f : 0.0f);
            const float sb = st + random.Quarter(0, source.GetHeight() + 1) - (n % 41 == 0 ? 0.5f : 0.0f);
            const int32_t op = random.Next(1, 16);
            const uint8_t opacity = static_cast<uint8_t>(random.Next(0, 255));
            // The operation is a template argument, so the run-time number has to be turned into a
            // type. The lambda receives an object whose type carries the operation as a constant,
            // and is instantiated for the operations it can be called with.
            YWithColorOp(op, [&](auto operation) {
                constexpr Op O = decltype(operation)::value;
                RunBoth<O>(slot, false, fast, d, source, sl, st, sr, sb, opacity);
                RunBoth<O>(slot, true, plain, d, source, sl, st, sr, sb, opacity);
            });
            const int64_t count = int64_t{fast.GetWidth()} * fast.GetHeight();
            // Rebuilds the content the fast target had before drawing. The seed must stay the one
            // used where that target is made, or every case would count as changed.
            const YBitmap before =
                Scrambled(fast.GetWidth(), fast.GetHeight(), static_cast<uint32_t>(n) + 1000);
            int64_t differing = 0, changed = 0;
            for (int64_t i = 0; i < count; ++i) {
                differing += fast.GetPixels()[i] != plain.GetPixels()[i] ? 1 : 0;
                changed += fast.GetPixels()[i] != before.GetPixels()[i] ? 1 : 0;
            }
            drawn += changed > 0 ? 1 : 0;
            // Stops the whole test at the first mismatch, with the mapping needed to reproduce it.
            ASSERT_EQ(differing, 0) << SlotName(slot) << " case " << n << ": op " << op << ", destination "
                                    << d << ", source (" << sl << ", " << st << ")-(" << sr << ", " << sb
                                    << "), clip " << clip;
        }
        // Two loops that both draw nothing also agree, so at least 151 of the 600 mappings must
        // change a pixel for the comparison to mean something.
        EXPECT_GT(drawn, 150) << SlotName(slot) << ": the random mappings must often draw";
    }
}

TEST(StretchBltBilinear, WideSpansAndASourceThatIsTheTarget)
{
    // Wider than the column taps kept on the stack, and bitmaps stretched onto themselves (narrow
    // and wide), where each pixel must read the source as the plain loop finds it.
    struct Case
    {
        const char* name;
        int32_t width;
        bool self;
    };
    const Case cases[] = {{"wide span", 1200, false}, {"narrow self", 40, true}, {"wide self", 1200, true}};
    for (const Case& c : cases) {
        YBitmap fast = Scrambled(c.width, 3, 31);
        YBitmap plain(fast);
        const YBitmap source = Scrambled(37, 2, 41);
        // In the self cases each implementation reads its own target, never the other's, so both
        // see their own writes. In the narrow case column 2 samples at 0.25 + 30.25 / 37, about
        // 1.07, and so reads column 1, which is part of the destination too.
        const YBitmap& from = c.self ? fast : source;
        const YBitmap& plainFrom = c.self ? plain : source;
        // Drawing covers columns 1 to width - 2. The comparison below runs over the full width, so
        // a write into either outer column by just one of the loops is caught.
        const int32_t right = c.width - 2;
        fast.StretchBltBilinear<Op::Overlay>(1, 0, right, 2, from, 0.25f, 0.0f, 30.5f, 1.0f,
                                             YColorBlender<Op::Overlay>(200));
        YStretchReference::StretchBltBilinear<Op::Overlay>(plain, 1, 0, right, 2, plainFrom, 0.25f, 0.0f,
                                                           30.5f, 1.0f, YColorBlender<Op::Overlay>(200));
        bool same = true;
        for (int64_t i = 0; i < int64_t{c.width} * 3; ++i) {
            same = same && fast.GetPixels()[i] == plain.GetPixels()[i];
        }
        EXPECT_TRUE(same) << c.name;
    }
}

} // namespace
