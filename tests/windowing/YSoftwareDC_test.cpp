/*
 * Checks drawing into 32-bit pixel buffers and the making of a native cursor from a bitmap. A
 * drawing test wraps pixel storage in a context with its size and an inclusive clip, draws, and
 * then reads the storage directly. Small cases are compared with words or character pictures
 * worked out by hand, while the larger blends run twice, through AlphaBlend and
 * AlphaBlendReference, and must agree word for word. The cursor tests follow a bitmap through the
 * alpha threshold to the cached native cursor, and check the exception when there is no bitmap.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/YException.h"
#include "windowing/DrawingTexts.h"
#include "windowing/YBitmap.h"
#include "windowing/YCursor.h"
#include "windowing/YSoftwareDC.h"

namespace {

// Rows follow each other without padding, so the index is y * width + x. Nothing is range checked;
// callers stay inside the buffer.
uint32_t At(const std::vector<uint32_t>& pixels, int32_t width, int32_t x, int32_t y)
{
    return pixels[static_cast<size_t>(y * width + x)];
}

} // namespace

TEST(YSoftwareDC, AlphaBlendRounding)
{
    struct Case
    {
        const char* name;
        uint32_t source, destination;
        uint8_t constant;
        bool perPixel;
        uint32_t expected;
    };
    // In the first case red is 25 + (100 * 127 + 127) / 255 = 25 + 50 = 75, or 0x4B. The clamped
    // case would reach 255 + 239 = 494 in a colour channel. Without per-pixel alpha the
    // destination's share is 0, so the source word is written whole, its zero alpha byte included.
    const Case cases[] = {
        // sa = 128, each channel s + (d * 127 + 127) / 255.
        {"half transparent", 0x80193264, 0xFF646464, 255, true, 0xFF4B6496},
        {"opaque source replaces", 0xFF102030, 0x80FFFFFF, 255, true, 0xFF102030},
        // K = 0 keeps the destination exactly.
        {"constant alpha 0", 0xFF102030, 0x80A0B0C0, 0, true, 0x80A0B0C0},
        // K = 128: s' = (s * 128 + 127) / 255, sa = (255 * 128 + 127) / 255 = 128.
        {"constant alpha 128", 0xFFFFFFFF, 0x00000000, 128, true, 0x80808080},
        // Without per-pixel alpha the source alpha counts as 255.
        {"no per-pixel alpha", 0x00404040, 0xFF808080, 255, false, 0x00404040},
        {"sum is clamped", 0x10FFFFFF, 0xFFFFFFFF, 255, true, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        uint32_t source = c.source;
        uint32_t target = c.destination;
        YSoftwareDC to(&target, 1, 1, {0, 0, 0, 0});
        const YSoftwareDC from(&source, 1, 1, {0, 0, 0, 0});
        to.AlphaBlend({0, 0, 0, 0}, from, {0, 0, 0, 0}, c.constant, c.perPixel);
        EXPECT_EQ(target, c.expected) << c.name;
    }
}

TEST(YSoftwareDC, AlphaBlendEdgeCases)
{
    std::vector<uint32_t> source{1, 2, 3, 4};
    std::vector<uint32_t> target(4, 0);
    YSoftwareDC to(target.data(), 2, 2, {0, 0, 1, 1});
    const YSoftwareDC from(source.data(), 2, 2, {0, 0, 1, 1});
    // A destination with right below left is empty, which is no error: the call returns and the
    // target keeps its zeros.
    EXPECT_NO_THROW(to.AlphaBlend({1, 0, 0, 1}, from, {0, 0, 1, 1}, 255, true));
    EXPECT_EQ(target, std::vector<uint32_t>(4, 0));
    // In a 2 x 2 source these run past the right edge, start left of column 0, are reversed
    // across, and run past the bottom. Such a source throws instead of being clipped.
    const YRect outside[] = {{0, 0, 2, 1}, {-1, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 2}};
    for (const YRect& s : outside) {
        try {
            to.AlphaBlend({0, 0, 1, 1}, from, s, 255, true);
            ADD_FAILURE() << "no exception for " << s;
        } catch (const YException& e) {
            EXPECT_EQ(e.GetMessage().ToStdUtf8(), DrawingTexts::GDIOperationError);
            EXPECT_EQ(e.GetCode(), 768);
        }
    }
}

TEST(YSoftwareDC, BandsAndTiles)
{
    // A 3 x 3 source of opaque pixels numbered 1 to 9 over a 10 x 4 destination.
    std::vector<uint32_t> source;
    for (uint32_t i = 1; i <= 9; ++i) {
        // Opaque pixels replace the destination, so the low byte of a target word tells which
        // source pixel it came from.
        source.push_back(0xFF000000u | i);
    }
    const YSoftwareDC from(source.data(), 3, 3, {0, 0, 2, 2});
    struct Case
    {
        const char* name;
        void (YSoftwareDC::*blend)(const YRect&, const YSoftwareDC&, const YRect&, uint8_t, bool);
        std::vector<std::string> rows;
    };
    // Ten columns over three source columns read (2x + 1) * 3 / 20: x = 2 gives 15 / 20 = 0 and x
    // = 3 gives 21 / 20 = 1, hence 1112222333.
    const Case cases[] = {
        {"tiled", &YSoftwareDC::AlphaBlendTiled, {"1231231231", "4564564564", "7897897897", "1231231231"}},
        // Stretched across by nearest neighbour, repeated down.
        {"bands down", &YSoftwareDC::AlphaBlendH, {"1112222333", "4445555666", "7778888999", "1112222333"}},
        // Stretched down (rows 0, 1, 1, 2), repeated across: the last band is one source column.
        {"bands across", &YSoftwareDC::AlphaBlendV, {"1231231231", "4564564564", "4564564564", "7897897897"}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> target(40, 0);
        YSoftwareDC to(target.data(), 10, 4, {0, 0, 9, 3});
        (to.*c.blend)({0, 0, 9, 3}, from, {0, 0, 2, 2}, 255, true);
        for (int32_t y = 0; y < 4; ++y) {
            std::string row;
            for (int32_t x = 0; x < 10; ++x) {
                row += static_cast<char>('0' + (At(target, 10, x, y) & 0xFF));
            }
            EXPECT_EQ(row, c.rows[y]) << c.name << " row " << y;
        }
    }
    // Reversed sources draw nothing and do not loop.
    std::vector<uint32_t> target(40, 0);
    YSoftwareDC to(target.data(), 10, 4, {0, 0, 9, 3});
    // Each call reverses an axis along which its blend repeats, where the step would be 0 - 2 + 1
    // = -1. AlphaBlend throws for a source reversed across, but these three return quietly.
    to.AlphaBlendTiled({0, 0, 9, 3}, from, {2, 0, 0, 2}, 255, true);
    to.AlphaBlendH({0, 0, 9, 3}, from, {0, 2, 2, 0}, 255, true);
    to.AlphaBlendV({0, 0, 9, 3}, from, {2, 0, 0, 2}, 255, true);
    EXPECT_EQ(target, std::vector<uint32_t>(40, 0));
}

// Destinations far larger than the context visit only the tiles and bands that meet its clip; the
// pattern stays anchored at the destination's unclipped corner.
TEST(YSoftwareDC, HugeTiledDestinationsVisitOnlyTheVisibleTiles)
{
    std::vector<uint32_t> source;
    for (uint32_t i = 1; i <= 6; ++i) {
        source.push_back(0xFF000000u | i);
    }
    struct Case
    {
        const char* name;
        void (YSoftwareDC::*blend)(const YRect&, const YSoftwareDC&, const YRect&, uint8_t, bool);
        YRect sourceRect;
        int32_t width, height; // the pattern's repeat
    };
    const Case cases[] = {
        {"tiled one pixel", &YSoftwareDC::AlphaBlendTiled, {1, 1, 1, 1}, 1, 1},
        {"tiled 3 x 2", &YSoftwareDC::AlphaBlendTiled, {0, 0, 2, 1}, 3, 2},
        // One source column stretched across, two rows repeated down.
        {"bands down", &YSoftwareDC::AlphaBlendH, {1, 0, 1, 1}, 1, 2},
        // One source row stretched down, three columns repeated across.
        {"bands across", &YSoftwareDC::AlphaBlendV, {0, 1, 2, 1}, 3, 1},
    };
    // The one-pixel pattern would need about 40 billion tiles if all were visited. The corner is
    // also off the pattern's phase: with a repeat of 3, target column 0 shows source column 100000
    // % 3 = 1, so anchoring at the clip instead would fail.
    const YRect destination{-100000, -100003, 100000, 100000};
    const YSoftwareDC from(source.data(), 3, 2, {0, 0, 2, 1});
    for (const Case& c : cases) {
        std::vector<uint32_t> target(64 * 64, 0);
        YSoftwareDC to(target.data(), 64, 64, {0, 0, 63, 63});
        (to.*c.blend)(destination, from, c.sourceRect, 255, true);
        for (int32_t y = 0; y < 64; ++y) {
            for (int32_t x = 0; x < 64; ++x) {
                // The destination starts at negative coordinates, so both differences are positive
                // and the remainder is a valid offset into the pattern.
                const int32_t sx = c.sourceRect.left + (x - destination.left) % c.width;
                const int32_t sy = c.sourceRect.top + (y - destination.top) % c.height;
                ASSERT_EQ(At(target, 64, x, y), source[sy * 3 + sx]) << c.name << " at " << x << "," << y;
            }
        }
    }
}

// The fast spans give the words of the pixel-by-pixel rule: every constant alpha, with and without
// per-pixel alpha, same-size and stretched, on rows of every length around the four-pixel groups,
// with sources that mix transparent, opaque and any pixels (premultiplied or not).
TEST(YSoftwareDC, FastBlendGivesTheWordsOfThePlainRule)
{
    // A fixed seed with plain remainders repeats the same rounds on every run, so a reported round
    // can be reproduced.
    std::mt19937 random(20261214);
    auto word = [&](int32_t kind) -> uint32_t {
        const uint32_t any = static_cast<uint32_t>(random());
        switch (kind) {
        case 0:
            return 0;
        case 1:
            return any | 0xFF000000u;
        case 2: {
            // Premultiplied: no channel above the alpha.
            const uint32_t a = any >> 24;
            uint32_t w = a << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                w |= (((any >> shift) & 0xFF) * a / 255) << shift;
            }
            return w;
        }
        default:
            return any;
        }
    };
    const uint8_t constants[] = {255, 0, 1, 127, 128, 254};
    for (int32_t round = 0; round < 300; ++round) {
        const int32_t sw = 1 + static_cast<int32_t>(random() % 23),
                      sh = 1 + static_cast<int32_t>(random() % 5);
        std::vector<uint32_t> source(static_cast<size_t>(sw * sh));
        // Runs of one kind, so that whole groups of four are transparent or opaque.
        for (size_t i = 0; i < source.size();) {
            const int32_t kind = static_cast<int32_t>(random() % 4);
            for (size_t run = 1 + random() % 9; run > 0 && i < source.size(); --run, ++i) {
                source[i] = word(kind);
            }
        }
        std::vector<uint32_t> fast(32 * 8);
        for (uint32_t& pixel : fast) {
            pixel = word(3);
        }
        std::vector<uint32_t> plain = fast;
        // Every third round stretches to six rows, starting two columns left of the clip and
        // ending at column 3 to 32, which can pass the last column, 31. Other rounds keep the
        // source's size, at most 23 x 5, and fit inside.
        const YRect destination = round % 3 == 0 ? YRect{-2, 1, 3 + static_cast<int32_t>(random() % 30), 6}
                                                 : YRect{1, 0, sw, sh - 1};
        // The constants repeat every 6 rounds and the per-pixel flag every 5, so 30 rounds in a
        // row pair each constant with per-pixel alpha four times and without it once.
        const uint8_t k = constants[round % std::size(constants)];
        const bool perPixel = round % 5 != 4;
        const YSoftwareDC from(source.data(), sw, sh, {0, 0, sw - 1, sh - 1});
        YSoftwareDC toFast(fast.data(), 32, 8, {0, 0, 31, 7});
        YSoftwareDC toPlain(plain.data(), 32, 8, {0, 0, 31, 7});
        toFast.AlphaBlend(destination, from, {0, 0, sw - 1, sh - 1}, k, perPixel);
        toPlain.AlphaBlendReference(destination, from, {0, 0, sw - 1, sh - 1}, k, perPixel);
        ASSERT_EQ(fast, plain) << "round " << round << ", K " << int(k)
                               << (perPixel ? "" : ", no per-pixel alpha");
    }
}

// Stretches wider than the fast blend's stretch of mapped columns, rows that read the same source
// row, shrinks and destinations whose edges lie far outside the clip: the fast blend still gives
// the reference's words. The first and third sizes put source columns exactly on a boundary.
TEST(YSoftwareDC, WideAndFarStretchesGiveTheWordsOfThePlainRule)
{
    struct Case
    {
        const char* name;
        YRect destination;
        int32_t sourceWidth, sourceHeight;
    };
    // By the rule of the StretchBlt test, the first size is 2490 columns from 4: its column 622
    // reads 1245 * 4 / 4980 = 1 exactly, where a rounding slip would pick the neighbour. The
    // far-left case is 4000000001 columns wide, more than a signed 32-bit integer holds.
    const Case cases[] = {
        {"nine-part middle, magnified", {3, 1, 2492, 10}, 4, 3},
        {"one column across", {0, 0, 2599, 11}, 1, 2},
        {"shrunk across", {0, 0, 1301, 11}, 2048, 5},
        {"starts far left", {-2000000000, -7, 2000000000, 40}, 97, 13},
        {"ends past the clip", {1020, 2, 1030, 9}, 3, 7},
    };
    constexpr int32_t Width = 2600, Height = 12;
    std::mt19937 random(20261216);
    for (const Case& c : cases) {
        std::vector<uint32_t> source(static_cast<size_t>(c.sourceWidth * c.sourceHeight));
        for (uint32_t& pixel : source) {
            const uint32_t alpha = random() % 3 == 0 ? 255u : static_cast<uint32_t>(random() % 256);
            // The level never exceeds the alpha, and green and blue are fractions of it, so every
            // source pixel is premultiplied.
            const uint32_t level = alpha * (random() % 256) / 255;
            pixel = alpha << 24 | level << 16 | (level / 2) << 8 | level / 3;
        }
        std::vector<uint32_t> fast(static_cast<size_t>(Width * Height), 0xFF204060u);
        std::vector<uint32_t> plain = fast;
        const YRect all{0, 0, c.sourceWidth - 1, c.sourceHeight - 1};
        const YSoftwareDC from(source.data(), c.sourceWidth, c.sourceHeight, all);
        YSoftwareDC toFast(fast.data(), Width, Height, {1, 0, Width - 2, Height - 1});
        YSoftwareDC toPlain(plain.data(), Width, Height, {1, 0, Width - 2, Height - 1});
        toFast.AlphaBlend(c.destination, from, all, 255, true);
        toPlain.AlphaBlendReference(c.destination, from, all, 255, true);
        EXPECT_EQ(fast, plain) << c.name;
        // Two blends that both drew nothing would pass the comparison above, so the background
        // must have changed.
        EXPECT_NE(fast, std::vector<uint32_t>(fast.size(), 0xFF204060u)) << c.name << " drew nothing";
    }
}

TEST(YSoftwareDC, StretchBltIsNearestNeighbour)
{
    std::vector<uint32_t> source{10, 20, 30, 40};
    const YSoftwareDC from(source.data(), 4, 1, {0, 0, 3, 0});
    std::vector<uint32_t> target(10, 0);
    // The clip hides columns without moving the mapping: column 1 still reads as the second of
    // ten. Column 2 falls exactly on a boundary, 5 * 4 / 20 = 1, and takes the right-hand pixel.
    YSoftwareDC to(target.data(), 10, 1, {1, 0, 8, 0});
    to.StretchBlt({0, 0, 9, 0}, from, {0, 0, 3, 0});
    // Column x reads ((2x + 1) * 4) / 20; columns 0 and 9 lie outside the clip.
    EXPECT_EQ(target, (std::vector<uint32_t>{0, 10, 20, 20, 20, 30, 30, 40, 40, 0}));
    std::vector<uint32_t> shrunk(2, 0);
    YSoftwareDC small(shrunk.data(), 2, 1, {0, 0, 1, 0});
    small.StretchBlt({0, 0, 1, 0}, from, {0, 0, 3, 0});
    EXPECT_EQ(shrunk, (std::vector<uint32_t>{20, 40}));
}

TEST(YSoftwareDC, RectangleWithPenAndBrush)
{
    struct Case
    {
        const char* name;
        YRect rectangle;
        YSoftwareBrush brush;
        std::vector<std::string> rows;
    };
    const YColor red = YColor::FromRGBA(255, 0, 0, 255);
    // In the clipped case the left, top and bottom edges lie outside, so only the right edge at x
    // = 2 is drawn.
    const Case cases[] = {
        {"hollow", {0, 0, 3, 2}, YSoftwareBrush::Hollow(), {"PPPP.", "P..P.", "PPPP.", "....."}},
        {"solid",
         {1, 0, 4, 3},
         YSoftwareBrush::Solid(YColor::FromRGBA(0, 0, 255)),
         {".PPPP", ".PBBP", ".PBBP", ".PPPP"}},
        {"corners in either order",
         {3, 2, 0, 0},
         YSoftwareBrush::Hollow(),
         {"PPPP.", "P..P.", "PPPP.", "....."}},
        {"clipped", {-1, -1, 2, 5}, YSoftwareBrush::Hollow(), {"..P..", "..P..", "..P..", "..P.."}},
    };
    for (const Case& c : cases) {
        // The background has alpha 0xFF while pen and brush write alpha 0, so an untouched pixel
        // cannot be mistaken for a drawn one.
        std::vector<uint32_t> target(20, 0xFF000000u);
        YSoftwareDC to(target.data(), 5, 4, {0, 0, 4, 3});
        to.SelectPen(YSoftwarePen{1, red});
        to.SelectBrush(c.brush);
        to.Rectangle(c.rectangle);
        for (int32_t y = 0; y < 4; ++y) {
            std::string row;
            for (int32_t x = 0; x < 5; ++x) {
                const uint32_t word = At(target, 5, x, y);
                row += word == 0x00FF0000u ? 'P'
                                           : (word == 0x000000FFu ? 'B' : (word == 0xFF000000u ? '.' : '?'));
            }
            EXPECT_EQ(row, c.rows[y]) << c.name << " row " << y;
        }
    }
}

TEST(YSoftwareDC, BitmapContextFollowsTheSystemClip)
{
    YBitmap bitmap;
    bitmap.Create(4, 4, true);
    bitmap.Fill(YColor::FromWord(0xFF000000));
    bitmap.SetClipRectangle({-5, 1, 2, 9});
    YSoftwareDC dc(bitmap);
    // The clip set on the bitmap is cut to its 4 x 4 area, so -5 becomes 0 and 9 becomes 3.
    EXPECT_EQ(dc.GetClip(), (YRect{0, 1, 2, 3}));
    dc.SelectPen(YSoftwarePen{1, YColor::FromRGBA(1, 2, 3)});
    dc.Rectangle({0, 0, 3, 3});
    EXPECT_EQ(bitmap.GetPixels()[0], 0xFF000000u);
    // Index 4 is column 0 of row 1, the first row inside the clip; index 0 lies in the row above
    // it and stays.
    EXPECT_EQ(bitmap.GetPixels()[4], 0x00010203u);
}

TEST(YCursor, ThresholdDecidesOpacity)
{
    YCursor cursor;
    auto* bitmap = new YBitmap(3, 1, false);
    bitmap->GetPixels()[0] = 0x7F112233;
    bitmap->GetPixels()[1] = 0x80112233;
    bitmap->GetPixels()[2] = 0xFF445566;
    cursor.SetBitmap(bitmap);
    cursor.SetHotSpot(-1, 2);
    cursor.SetAlphaThreshold(0x80);
    // The bitmap, hot spot and threshold are set before this call because the native cursor is
    // made once and then reused.
    YNativeCursor& shown = YNativeCursor::Of(cursor);
    // An alpha of 0x7F is below the threshold and the whole word becomes 0; 0x80 reaches it and
    // the colour is kept with full alpha.
    EXPECT_EQ(shown.GetImage().GetPixels()[0], 0u);
    EXPECT_EQ(shown.GetImage().GetPixels()[1], 0xFF112233u);
    EXPECT_EQ(shown.GetImage().GetPixels()[2], 0xFF445566u);
    EXPECT_EQ(shown.GetHotSpotX(), -1);
    EXPECT_EQ(shown.GetHotSpotY(), 2);
    EXPECT_EQ(&YNativeCursor::Of(cursor), &shown) << "made once, kept in the tag table";
    cursor.Clear();
    EXPECT_EQ(cursor.GetBitmap(), nullptr);
    // Clear removes the cached native cursor along with the bitmap.
    EXPECT_EQ(cursor.GetTagTable().Get(YCursor::NativeCursorTag), nullptr);
}

TEST(YCursor, WithoutABitmapNoCursorIsMade)
{
    YCursor cursor;
    try {
        YNativeCursor::Of(cursor);
        // FAIL returns from the test instead of throwing a YException, so the catch block sees
        // only what Of throws.
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage().ToStdUtf8(), DrawingTexts::CouldNotCreateCursor);
        EXPECT_EQ(e.GetCode(), 0);
    }
}
