// Bitmaps: storage and its states, refused sizes, clip rectangles, copies, blit clipping, the
// premultiplied copy, whole-image operations and the recolouring operations, value by value.
#include "windowing/YBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "windowing/WindowingTexts.h"

namespace {

// Edges are inclusive, so a bitmap of width 0 has its right edge at -1. The same value stands for
// a missing system clip.
const YRect kEmptyRect{0, 0, -1, -1};

// Takes ints to spare the tests a cast per channel. Values outside 0 to 255 are cut to their low
// byte. Blue is the lowest byte of the word: Bgra(1, 2, 3, 4) is 0x04030201.
YColor Bgra(int b, int g, int r, int a)
{
    return YColor{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r),
                  static_cast<uint8_t>(a)};
}

// Rows are stored top first and without padding, so row y starts at y * width. There is no bounds
// check, and the bitmap must have 32-bit pixels.
uint32_t& At(YBitmap& bitmap, int32_t x, int32_t y)
{
    return bitmap.GetPixels()[static_cast<int64_t>(y) * bitmap.GetWidth() + x];
}

// Pixel i gets the word base + i * step.
void FillSequence(YBitmap& bitmap, uint32_t base, uint32_t step)
{
    const int64_t count = static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight();
    for (int64_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps, and a carry from one channel runs into the next; callers
        // compare whole words, so this does no harm.
        bitmap.GetPixels()[i] = base + static_cast<uint32_t>(i) * step;
    }
}

// Copies the pixels out, so a result taken before an operation can be compared afterwards. An
// empty bitmap gives an empty vector; a palette bitmap must not be passed, as it has a size but
// null pixels.
std::vector<uint32_t> Pixels(const YBitmap& bitmap)
{
    const uint32_t* p = bitmap.GetPixels();
    return std::vector<uint32_t>(p, p + static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight());
}

// A 256-colour table whose entry i is (B i, G 255 - i, R i / 2, A 255 - i / 4).
std::vector<uint32_t> SampleTable()
{
    std::vector<uint32_t> table(256);
    for (uint32_t i = 0; i < 256; ++i) {
        // The four channels follow different rules so that mixed-up channels show. Entry 200 is
        // (200, 55, 100, 205), the alpha being 255 - 200 / 4.
        table[i] = Bgra(static_cast<int>(i), static_cast<int>(255 - i), static_cast<int>(i / 2),
                        static_cast<int>(255 - i / 4))
                       .ToWord();
    }
    return table;
}

} // namespace

TEST(YBitmap, EmptyBitmapHasNothing)
{
    YBitmap bitmap;
    EXPECT_EQ(0, bitmap.GetWidth());
    EXPECT_EQ(0, bitmap.GetHeight());
    EXPECT_EQ(kEmptyRect, bitmap.GetClipRectangle());
    EXPECT_EQ(nullptr, bitmap.GetPixels());
    EXPECT_FALSE(bitmap.HasSysBitmap());
    EXPECT_EQ(nullptr, bitmap.CreatePremultiplied());
    // Clamping to a bitmap without pixels pulls right and bottom to -1, so even a large request
    // stays empty.
    bitmap.SetClipRectangle(YRect{-5, -5, 1000, 1000});
    EXPECT_TRUE(bitmap.GetClipRectangle().IsEmpty());
    // Whole-image operations have nothing to do.
    bitmap.Fill(Bgra(1, 2, 3, 4));
    bitmap.Smooth(0.5f);
    bitmap.FlipVertical();
    bitmap.ChangeContrast(0, 0);
}

TEST(YBitmap, CreateGivesZeroedPixelsAndTheWholeClip)
{
    // Both kinds of storage must start alike. They differ in the system clip, which exists only
    // with a DIB section.
    for (bool dib : {false, true}) {
        YBitmap bitmap(3, 2, dib);
        EXPECT_EQ(3, bitmap.GetWidth());
        EXPECT_EQ(2, bitmap.GetHeight());
        EXPECT_EQ(dib, bitmap.HasSysBitmap());
        EXPECT_EQ((YRect{0, 0, 2, 1}), bitmap.GetClipRectangle());
        EXPECT_EQ((dib ? YRect{0, 0, 2, 1} : kEmptyRect), bitmap.GetSysClipRectangle());
        EXPECT_EQ(std::vector<uint32_t>(6, 0), Pixels(bitmap));
    }
}

TEST(YBitmap, CreateWithThePresentSizeKeepsThePixels)
{
    YBitmap bitmap(4, 4, false);
    FillSequence(bitmap, 7, 3);
    const std::vector<uint32_t> before = Pixels(bitmap);
    // A clip smaller than the bitmap shows that repeating the size returns early and does not
    // reset the clip either.
    bitmap.SetClipRectangle(YRect{1, 1, 2, 2});
    bitmap.Create(4, 4, true); // the wish for a DIB section does not count
    EXPECT_FALSE(bitmap.HasSysBitmap());
    EXPECT_EQ(before, Pixels(bitmap));
    EXPECT_EQ((YRect{1, 1, 2, 2}), bitmap.GetClipRectangle());

    // One column more is a different size, so the storage is remade and the old sequence is gone.
    bitmap.Create(5, 4, false);
    EXPECT_EQ(std::vector<uint32_t>(20, 0), Pixels(bitmap));
}

TEST(YBitmap, ZeroSidesEmptyTheBitmap)
{
    struct Case
    {
        int32_t width, height;
    };
    const Case cases[] = {{0, 5}, {5, 0}, {0, 0}};
    for (const Case& c : cases) {
        // Starts as a DIB section with pixels, so both have to be released for the checks to hold.
        YBitmap bitmap(3, 3, true);
        bitmap.Create(c.width, c.height, true);
        EXPECT_EQ(0, bitmap.GetWidth()) << c.width << " x " << c.height;
        EXPECT_EQ(0, bitmap.GetHeight()) << c.width << " x " << c.height;
        EXPECT_EQ(nullptr, bitmap.GetPixels());
        EXPECT_FALSE(bitmap.HasSysBitmap());
        EXPECT_EQ(kEmptyRect, bitmap.GetClipRectangle());
    }
}

TEST(YBitmap, NegativeAndOverflowingSizesAreRefused)
{
    // Negative sides are refused before zero is considered: -3 x 0 throws, while 0 x 5 would empty
    // the bitmap. 32768 x 32768 and 1073741824 x 1 are both 2^30 pixels, where the refusal for
    // memory applies. The product of the two largest sides needs more than 32 bits, so the check
    // must be made in a wider type.
    struct Case
    {
        int32_t width, height;
        const char* message;
    };
    const Case cases[] = {
        {-1, 5, "Invalid bitmap size (-1 x 5)."},
        {5, -2147483647 - 1, "Invalid bitmap size (5 x -2147483648)."},
        {-3, 0, "Invalid bitmap size (-3 x 0)."},
        {32768, 32768, CoreTexts::OutOfMemory},   // 2^30 pixels
        {100000, 100000, CoreTexts::OutOfMemory}, // beyond int32 when multiplied
        {2147483647, 2147483647, CoreTexts::OutOfMemory},
        {1073741824, 1, CoreTexts::OutOfMemory},
    };
    for (const Case& c : cases) {
        // Kind 0 asks for plain storage, 1 for a DIB section and 2 for a palette bitmap; the three
        // must refuse alike.
        for (int kind = 0; kind < 3; ++kind) {
            YBitmap bitmap(2, 2, false);
            FillSequence(bitmap, 1, 1);
            // Stays in place if no exception comes, so the comparison below fails with a readable
            // text.
            std::string message = "(nothing thrown)";
            try {
                if (kind == 2) {
                    const std::vector<uint32_t> table = SampleTable();
                    bitmap.CreatePalette(c.width, c.height, table.data());
                } else {
                    bitmap.Create(c.width, c.height, kind == 1);
                }
            } catch (const YException& e) {
                EXPECT_EQ(0, e.GetCode());
                message = e.GetMessage().ToStdUtf8();
            }
            EXPECT_EQ(std::string(c.message), message) << c.width << " x " << c.height << " kind " << kind;
            // A refused request leaves the bitmap as it was.
            EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4}), Pixels(bitmap)) << c.width << " x " << c.height;
        }
    }
    // The constructor refuses a bad size in the same way, so no half-made bitmap results.
    EXPECT_THROW(YBitmap(-1, -1, true), YException);
}

TEST(YBitmap, SetClipRectangleClampsToTheBitmap)
{
    // Left and top are raised to 0, right and bottom lowered to the last column and row, and
    // nothing else is adjusted. With width 10 the request {12, 0, 20, 5} becomes {12, 0, 9, 5}:
    // left stays beyond right, which makes the rectangle empty.
    struct Case
    {
        int32_t width, height;
        YRect requested, expected;
    };
    const Case cases[] = {
        {10, 20, {-5, -5, 1000, 1000}, {0, 0, 9, 19}},
        {10, 20, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {10, 20, {5, 5, 2, 2}, {5, 5, 2, 2}},    // may be empty
        {10, 20, {12, 0, 20, 5}, {12, 0, 9, 5}}, // wholly outside: empty
        {10, 20, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 9, 19}},
    };
    for (const Case& c : cases) {
        for (bool dib : {false, true}) {
            YBitmap bitmap(c.width, c.height, dib);
            bitmap.SetClipRectangle(c.requested);
            EXPECT_EQ(c.expected, bitmap.GetClipRectangle()) << c.requested;
            // The system bitmap gets the rectangle as given.
            EXPECT_EQ(dib ? c.requested : kEmptyRect, bitmap.GetSysClipRectangle()) << c.requested;
            // The reset brings the two clips together again, since both then cover the whole
            // bitmap.
            bitmap.ResetClipRectangle();
            EXPECT_EQ((YRect{0, 0, c.width - 1, c.height - 1}), bitmap.GetClipRectangle());
            EXPECT_EQ(dib ? bitmap.GetClipRectangle() : kEmptyRect, bitmap.GetSysClipRectangle());
        }
    }
}

TEST(YBitmap, CopiesHaveTheirOwnPixelsAndNoSystemBitmaps)
{
    YBitmap source(3, 2, true);
    FillSequence(source, 0x10203040, 0x01010101);
    // The clip, the premultiplied pixels and the tag set here belong to the source alone; the copy
    // below must start without them and with a clip over its whole area.
    source.SetClipRectangle(YRect{1, 0, 1, 0});
    source.CreatePremultiplied();
    source.GetTagTable().Set(0x5043424D, 1, &source);

    YBitmap copy(source);
    EXPECT_EQ(Pixels(source), Pixels(copy));
    EXPECT_NE(source.GetPixels(), copy.GetPixels());
    EXPECT_FALSE(copy.HasSysBitmap());
    EXPECT_FALSE(copy.HasPremultiplied());
    EXPECT_EQ((YRect{0, 0, 2, 1}), copy.GetClipRectangle());
    EXPECT_EQ(-1, copy.GetTagTable().Find(0x5043424D));

    YBitmap other(7, 7, true);
    // The target had another size and a DIB section. CopyFrom replaces both with plain storage of
    // the source's size.
    other.CopyFrom(source);
    EXPECT_EQ(Pixels(source), Pixels(other));
    EXPECT_FALSE(other.HasSysBitmap());

    // Copying from an empty bitmap empties the target and does not leave the old picture.
    other.CopyFrom(YBitmap());
    EXPECT_EQ(0, other.GetWidth());
    EXPECT_EQ(nullptr, other.GetPixels());
}

TEST(YBitmap, PaletteCopyOwnsItsIndexRows)
{
    const std::vector<uint32_t> table = SampleTable();
    // Held by pointer so that the source can be destroyed before the copy is examined, which would
    // expose a shared table or shared index rows.
    auto source = std::make_unique<YBitmap>();
    source->CreatePalette(3, 2, table.data());
    EXPECT_TRUE(source->IsPalette());
    EXPECT_TRUE(source->HasSysBitmap());
    EXPECT_EQ(nullptr, source->GetPixels());
    // 256 entries of 4 bytes are 1024 bytes.
    EXPECT_EQ(0, std::memcmp(table.data(), source->GetColorTable(), 1024));
    const uint8_t indices[6] = {0, 9, 255, 128, 1, 2};
    std::memcpy(source->GetIndexRows(), indices, 6);

    YBitmap copy(*source);
    source.reset();
    ASSERT_TRUE(copy.IsPalette());
    EXPECT_FALSE(copy.HasSysBitmap());
    EXPECT_EQ(0, std::memcmp(table.data(), copy.GetColorTable(), 1024));
    EXPECT_EQ(0, std::memcmp(indices, copy.GetIndexRows(), 6));

    // The same size as a palette bitmap again keeps it; as a 32-bit bitmap it is remade.
    copy.CreatePalette(3, 2, table.data());
    EXPECT_EQ(0, std::memcmp(indices, copy.GetIndexRows(), 6));
    // The size is unchanged but the format is not, so the shortcut for an equal size must not
    // apply and the pixels start at zero.
    copy.Create(3, 2, false);
    EXPECT_FALSE(copy.IsPalette());
    EXPECT_EQ(std::vector<uint32_t>(6, 0), Pixels(copy));
}

TEST(YBitmap, TakeOverMovesStorageAndSystemBitmaps)
{
    YBitmap source(2, 3, true);
    FillSequence(source, 5, 5);
    source.SetClipRectangle(YRect{1, 1, 1, 1});
    source.CreatePremultiplied();
    // The address is kept to tell a move from a copy: the target must end up with this very
    // storage.
    const uint32_t* pixels = source.GetPixels();

    YBitmap target(9, 9, false);
    target.TakeOver(source);
    EXPECT_EQ(pixels, target.GetPixels());
    EXPECT_EQ(2, target.GetWidth());
    EXPECT_EQ(3, target.GetHeight());
    EXPECT_TRUE(target.HasSysBitmap());
    EXPECT_TRUE(target.HasPremultiplied());
    // The source's narrow clip does not travel with the storage; both clips are set to the whole
    // area.
    EXPECT_EQ((YRect{0, 0, 1, 2}), target.GetClipRectangle());
    EXPECT_EQ((YRect{0, 0, 1, 2}), target.GetSysClipRectangle());

    // Resetting the source must not release what the target has taken, so the target's pixels are
    // read once more afterwards.
    source.Reset();
    EXPECT_EQ(0, source.GetWidth());
    EXPECT_EQ(nullptr, source.GetPixels());
    EXPECT_EQ((std::vector<uint32_t>{5, 10, 15, 20, 25, 30}), Pixels(target));
}

TEST(YBitmap, PremultipliedCopyShiftsEveryChannelByAlpha)
{
    // Each colour channel becomes (c * a) >> 8 and alpha stays. 255 * 255 = 65025 gives 254, 200 *
    // 128 = 25600 gives 100, and 17 * 1 gives 0.
    struct Case
    {
        YColor pixel, expected;
    };
    const Case cases[] = {
        {Bgra(255, 255, 255, 255), Bgra(254, 254, 254, 255)}, // a shift: opaque 255 becomes 254
        {Bgra(200, 100, 50, 0), Bgra(0, 0, 0, 0)},
        {Bgra(200, 100, 50, 128), Bgra(100, 50, 25, 128)},
        {Bgra(1, 2, 3, 255), Bgra(0, 1, 2, 255)},
        {Bgra(17, 170, 255, 1), Bgra(0, 0, 0, 1)},
    };
    YBitmap bitmap(static_cast<int32_t>(std::size(cases)), 1, false);
    for (size_t i = 0; i < std::size(cases); ++i) {
        bitmap.GetPixels()[i] = cases[i].pixel.ToWord();
    }
    const uint32_t* premultiplied = bitmap.CreatePremultiplied();
    ASSERT_NE(nullptr, premultiplied);
    EXPECT_EQ(premultiplied, bitmap.GetPremultiplied());
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].expected, YColor::FromWord(premultiplied[i])) << cases[i].pixel;
        EXPECT_EQ(cases[i].pixel, YColor::FromWord(bitmap.GetPixels()[i])) << "the pixels stay";
    }
    // The copy can be dropped alone, and releasing the main storage must drop it too, since it
    // would otherwise describe pixels that are gone.
    bitmap.DropPremultiplied();
    EXPECT_FALSE(bitmap.HasPremultiplied());
    bitmap.CreatePremultiplied();
    bitmap.FreeStorage();
    EXPECT_FALSE(bitmap.HasPremultiplied());
}

TEST(YBitmap, PalettePremultipliesThroughItsTable)
{
    const std::vector<uint32_t> table = SampleTable();
    YBitmap bitmap;
    bitmap.CreatePalette(2, 1, table.data());
    bitmap.GetIndexRows()[0] = 0;   // (B 0, G 255, R 0, A 255)
    bitmap.GetIndexRows()[1] = 200; // (B 200, G 55, R 100, A 205)
    // The result is in 32-bit words, one per index, with the shift applied to the looked-up
    // colour: for entry 200, 200 * 205 = 41000 gives 160, 55 * 205 = 11275 gives 44 and 100 * 205
    // = 20500 gives 80.
    const uint32_t* premultiplied = bitmap.CreatePremultiplied();
    EXPECT_EQ(Bgra(0, 254, 0, 255), YColor::FromWord(premultiplied[0]));
    EXPECT_EQ(Bgra(160, 44, 80, 205), YColor::FromWord(premultiplied[1]));
}

TEST(YBitmap, ClipBlitMovesTheSourcePointWithTheDestination)
{
    // ClipBlit returns true when nothing is left to draw; otherwise it rewrites the destination
    // and the source point. Cutting 5 columns at the left moves the source point 5 to the right. A
    // source point of -3 moves the left edge to 3 instead. From source point (7, 6) a 10 x 8
    // source has 3 columns and 2 rows left, so {10, 10, 19, 19} shrinks to {10, 10, 12, 11}. In
    // the last case INT32_MAX plus a shift of 2^31 would wrap to -1 in 32 bits.
    struct Case
    {
        const char* name;
        YRect clip;
        YRect destination;
        int32_t sx, sy;
        bool nothing;
        YRect clipped;
        int32_t csx, csy;
    };
    // Target 20 x 20, source 10 x 8.
    const Case cases[] = {
        {"inside", {0, 0, 19, 19}, {2, 3, 5, 4}, 1, 1, false, {2, 3, 5, 4}, 1, 1},
        {"above left of the clip", {0, 0, 19, 19}, {-5, -5, 3, 2}, 0, 0, false, {0, 0, 3, 2}, 5, 5},
        {"negative source point", {0, 0, 19, 19}, {0, 0, 9, 9}, -3, 0, false, {3, 0, 9, 7}, 0, 0},
        {"source point at the source width", {0, 0, 19, 19}, {0, 0, 5, 5}, 10, 0, true, {}, 0, 0},
        {"source point beyond the bottom", {0, 0, 19, 19}, {0, 0, 5, 5}, 0, 9, true, {}, 0, 0},
        {"inverted destination", {0, 0, 19, 19}, {5, 0, 4, 3}, 0, 0, true, {}, 0, 0},
        {"narrow clip", {4, 5, 6, 6}, {0, 0, 19, 19}, 0, 0, false, {4, 5, 6, 6}, 4, 5},
        {"source too small", {0, 0, 19, 19}, {10, 10, 19, 19}, 7, 6, false, {10, 10, 12, 11}, 7, 6},
        {"empty clip", {5, 5, 4, 4}, {0, 0, 9, 9}, 0, 0, true, {}, 0, 0},
        {"far away", {0, 0, 19, 19}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0, 0, true, {}, 0, 0},
        {"far left edge, far source point",
         {0, 0, 19, 19},
         {INT32_MIN, 0, 3, 0},
         INT32_MAX,
         0,
         true,
         {},
         0,
         0},
    };
    YBitmap target(20, 20, false);
    const YBitmap source(10, 8, false);
    for (const Case& c : cases) {
        target.SetClipRectangle(c.clip);
        // Both are changed by the call, so each case works on its own copies.
        YRect destination = c.destination;
        int32_t sx = c.sx, sy = c.sy;
        EXPECT_EQ(c.nothing, YBitmap::ClipBlit(target, destination, source, sx, sy)) << c.name;
        // After true the destination and source point are not compared, so callers must not use
        // them.
        if (!c.nothing) {
            EXPECT_EQ(c.clipped, destination) << c.name;
            EXPECT_EQ(c.csx, sx) << c.name;
            EXPECT_EQ(c.csy, sy) << c.name;
        }
    }
}

TEST(YBitmap, CopyRectangleFromCopiesAllFourBytesInsideTheClip)
{
    YBitmap source(4, 3, false);
    FillSequence(source, 0x01000000, 1); // pixel i is 0x01000000 + i
    YBitmap target(5, 4, false);
    target.Fill(Bgra(0, 0, 0, 0));
    target.SetClipRectangle(YRect{1, 0, 4, 2});
    // The clip cuts column 0 and the bitmap's edge cuts row -1, so source point (0, 0) becomes (1,
    // 1). The source has three rows, so rows 1 and 2 land in target rows 0 and 1, and target row 2
    // stays zero. The first pixel written is source pixel 1 * 4 + 1 = 5.
    target.CopyRectangleFrom(YRect{0, -1, 3, 2}, source, 0, 0);
    // Clipped: columns 1..3 from source column 1, rows 0..2 from source row 1.
    const uint32_t expected[4][5] = {
        {0, 0x01000005, 0x01000006, 0x01000007, 0},
        {0, 0x01000009, 0x0100000A, 0x0100000B, 0},
        {0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0},
    };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(expected[y][x], At(target, x, y)) << x << ", " << y;
        }
    }
}

TEST(YBitmap, CopyRectangleFromMatchesAPixelLoop)
{
    // With equal widths and whole rows the area is one unbroken stretch of memory in both bitmaps.
    // With a narrower or wider source, or an inner block, the two advance by different amounts per
    // row.
    struct Case
    {
        const char* name;
        int32_t sourceWidth, targetWidth;
        YRect destination;
        int32_t sx, sy;
    };
    const Case cases[] = {
        {"whole bitmap", 6, 6, {0, 0, 5, 4}, 0, 0},
        {"whole rows, shifted down", 6, 6, {0, 2, 5, 4}, 0, 0},
        {"whole rows from lower rows", 6, 6, {0, 0, 5, 1}, 0, 3},
        {"narrower source", 4, 6, {0, 0, 5, 4}, 0, 0},
        {"wider source", 9, 6, {0, 0, 5, 4}, 3, 1},
        {"inner block", 6, 6, {1, 1, 3, 2}, 2, 2},
    };
    for (const Case& c : cases) {
        YBitmap source(c.sourceWidth, 5, false);
        FillSequence(source, 0xA0000000u, 1);
        YBitmap target(c.targetWidth, 5, false);
        FillSequence(target, 7, 0);
        // Copied before the operation, so pixels outside the area must keep the value 7 in both.
        YBitmap expected(target);
        YRect area = c.destination;
        int32_t sx = c.sx, sy = c.sy;
        // The reference loop shares ClipBlit with the tested method, so this test judges how
        // pixels are moved; the clipping arithmetic has its own table test.
        if (!YBitmap::ClipBlit(expected, area, source, sx, sy)) {
            for (int32_t y = area.top; y <= area.bottom; ++y) {
                for (int32_t x = area.left; x <= area.right; ++x) {
                    At(expected, x, y) = At(source, sx + x - area.left, sy + y - area.top);
                }
            }
        }
        target.CopyRectangleFrom(c.destination, source, c.sx, c.sy);
        EXPECT_EQ(Pixels(expected), Pixels(target)) << c.name;
    }
}

TEST(YBitmap, FillReachesEveryPixel)
{
    struct Case
    {
        int32_t width, height;
    };
    // The sizes lie on both sides of 64 pixels, and 16385 is 2^14 + 1. A fill that works in blocks
    // or doubles what it has written would show a missed remainder here.
    const Case cases[] = {{1, 1}, {63, 1}, {65, 1}, {64, 2}, {129, 3}, {200, 100}, {16385, 2}, {300, 301}};
    for (const Case& c : cases) {
        YBitmap bitmap(c.width, c.height, false);
        bitmap.Fill(Bgra(1, 2, 3, 4));
        const std::vector<uint32_t> pixels = Pixels(bitmap);
        EXPECT_EQ(std::vector<uint32_t>(pixels.size(), 0x04030201u), pixels) << c.width << " x " << c.height;
    }
}

TEST(YBitmap, CopyRectangleWithinOneBitmapCopiesAsFromASnapshot)
{
    // The direction of copying matters when the areas overlap. Moving down and right, pixel (0, 0)
    // with value 100 goes to (1, 1), whose old value 107 is still needed for (2, 2), so the later
    // rows have to be moved first. Moving up and left needs the opposite order. On the same rows
    // the overlap lies within a row.
    struct Case
    {
        const char* name;
        YRect destination;
        int32_t sx, sy;
    };
    const Case cases[] = {
        {"down and right", {1, 1, 5, 4}, 0, 0},
        {"up and left", {0, 0, 4, 3}, 1, 1},
        {"right on the same rows", {2, 0, 5, 4}, 0, 0},
        {"left on the same rows", {0, 0, 3, 4}, 2, 0},
    };
    for (const Case& c : cases) {
        YBitmap bitmap(6, 5, false);
        FillSequence(bitmap, 100, 1);
        const YBitmap snapshot(bitmap);
        YBitmap expected(snapshot);
        // The expected result comes from a separate snapshot, where source and target do not
        // overlap and the order cannot matter.
        expected.CopyRectangleFrom(c.destination, snapshot, c.sx, c.sy);
        bitmap.CopyRectangleFrom(c.destination, bitmap, c.sx, c.sy);
        EXPECT_EQ(Pixels(expected), Pixels(bitmap)) << c.name;
    }
}

TEST(YBitmap, PaletteBitmapsTakeNoPartInRectangleCopies)
{
    const std::vector<uint32_t> table = SampleTable();
    YBitmap palette;
    palette.CreatePalette(4, 4, table.data());
    YBitmap target(4, 4, false);
    FillSequence(target, 1, 1);
    const std::vector<uint32_t> before = Pixels(target);
    target.CopyRectangleFrom(YRect{0, 0, 3, 3}, palette, 0, 0);
    EXPECT_EQ(before, Pixels(target));
    palette.CopyRectangleFrom(YRect{0, 0, 3, 3}, target, 0, 0);
    // The index rows of a new palette bitmap are zero and must still be so after the copy into it
    // is ignored.
    EXPECT_EQ(0, palette.GetIndexRows()[0]);
}

TEST(YBitmap, WholeImageOperations)
{
    YBitmap bitmap(2, 3, false);
    FillSequence(bitmap, 0x80102030, 0x01010101);
    bitmap.SetClipRectangle(YRect{0, 0, 0, 0}); // none of these looks at the clip

    // Rows are exchanged and not the pixels within them: the bottom pair 0x84..., 0x85... comes
    // first, and the middle row of three stays.
    bitmap.FlipVertical();
    EXPECT_EQ((std::vector<uint32_t>{0x84142434, 0x85152535, 0x82122232, 0x83132333, 0x80102030, 0x81112131}),
              Pixels(bitmap));
    // The colour bytes are complemented and alpha stays: 0x84142434 becomes 0x84EBDBCB.
    bitmap.InvertColors();
    EXPECT_EQ(0x84EBDBCBu, At(bitmap, 0, 0));
    EXPECT_EQ(0x81EEDECEu, At(bitmap, 1, 2));
    bitmap.SetAlpha(0x33);
    EXPECT_EQ(0x33EBDBCBu, At(bitmap, 0, 0));
    EXPECT_EQ(0x33EEDECEu, At(bitmap, 1, 2));
    bitmap.Fill(Bgra(1, 2, 3, 4));
    EXPECT_EQ(std::vector<uint32_t>(6, 0x04030201), Pixels(bitmap));

    // An even number of rows has no middle row, so each one has to change places.
    YBitmap even(1, 4, false);
    FillSequence(even, 1, 1);
    even.FlipVertical();
    EXPECT_EQ((std::vector<uint32_t>{4, 3, 2, 1}), Pixels(even));
}

TEST(YBitmap, PaletteOperationsActOnTheTableAndTheIndexRows)
{
    const std::vector<uint32_t> table = SampleTable();
    YBitmap bitmap;
    bitmap.CreatePalette(2, 3, table.data());
    const uint8_t indices[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(bitmap.GetIndexRows(), indices, 6);

    bitmap.FlipVertical();
    // The index rows {1, 2}, {3, 4}, {5, 6} change places as rows, without touching the table.
    const uint8_t flipped[6] = {5, 6, 3, 4, 1, 2};
    EXPECT_EQ(0, std::memcmp(flipped, bitmap.GetIndexRows(), 6));

    bitmap.InvertColors();
    // From here on the operations change colours, and in a palette bitmap these live in the table.
    // Each index keeps its value and shows the new colour.
    EXPECT_EQ(table[10] ^ 0x00FFFFFFu, bitmap.GetColorTable()[10]);
    bitmap.SetAlpha(7);
    EXPECT_EQ(((table[10] ^ 0x00FFFFFFu) & 0x00FFFFFFu) | 0x07000000u, bitmap.GetColorTable()[10]);
    bitmap.ChangeContrast(0, 0); // palette bitmaps are left alone
    EXPECT_EQ(((table[10] ^ 0x00FFFFFFu) & 0x00FFFFFFu) | 0x07000000u, bitmap.GetColorTable()[10]);
    bitmap.Smooth(1.0f); // 32-bit only
    EXPECT_EQ(0, std::memcmp(flipped, bitmap.GetIndexRows(), 6));
    // Filling gives the same colour to all 256 entries, which makes the picture uniform whatever
    // the indices are.
    bitmap.Fill(Bgra(9, 8, 7, 6));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(0x06070809u, bitmap.GetColorTable()[i]) << i;
    }
    EXPECT_EQ(0, std::memcmp(flipped, bitmap.GetIndexRows(), 6));
}

TEST(YBitmap, SmoothWithAmountZeroIsNotTheIdentity)
{
    YBitmap bitmap(4, 4, false);
    FillSequence(bitmap, 0x11111111, 0x01030507);
    const std::vector<uint32_t> before = Pixels(bitmap);
    bitmap.Smooth(0.0f);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const YColor was = YColor::FromWord(before[y * 4 + x]);
            // In a 4 x 4 bitmap the inner 2 x 2 block is changed, the pixels with a neighbour on
            // each side. A channel of 0x11 = 17 becomes 17 * 255 >> 8 = 16.
            const bool inner = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            // (c * 255) >> 8: one less for every nonzero channel, alpha included; borders untouched.
            const YColor expected =
                inner ? Bgra(was.b * 255 >> 8, was.g * 255 >> 8, was.r * 255 >> 8, was.a * 255 >> 8) : was;
            EXPECT_EQ(expected, YColor::FromWord(At(bitmap, x, y))) << x << ", " << y;
        }
    }
}

// Each of the four direct neighbours adds a quarter, truncated on its own. For the top byte of
// pixel (1, 1) at amount 1 that is 8 + 21 + 29 + 42 = 100, and 100 * 255 >> 8 = 99 = 0x63. The
// next pixel already reads this new value: 12 + 24 + 34 + 46 = 116 gives 0x73, while the old 0x66
// would give 0x74. A separate output buffer would therefore change the result.
TEST(YBitmap, SmoothWorksInPlaceRowByRow)
{
    struct Case
    {
        // The amount is the share of the neighbours. At 0.5 the top byte of pixel (1, 1) is (102 *
        // 128 + 100 * 127) >> 8 = 100 = 0x64.
        float amount;
        uint32_t expected[16];
    };
    const uint32_t input[16] = {0x11111111, 0x22252729, 0x33393D41, 0x444D5359, 0x55616971, 0x66757F89,
                                0x778995A1, 0x889DABB9, 0x99B1C1D1, 0xAAC5D7E9, 0xBBD9EE01, 0xCCEE0419,
                                0xDE021A31, 0xEF163049, 0x002A4661, 0x113E5C79};
    const Case cases[] = {
        {1.0f,
         {0x11111111, 0x22252729, 0x33393D41, 0x444D5359, 0x55616971, 0x63737C87, 0x7386925E, 0x889DABB9,
          0x99B1C1D1, 0xA6829566, 0x77855A4D, 0xCCEE0419, 0xDE021A31, 0xEF163049, 0x002A4661, 0x113E5C79}},
        {0.5f, // s = trunc(127.5) = 127
         {0x11111111, 0x22252729, 0x33393D41, 0x444D5359, 0x55616971, 0x64747D87, 0x7587937F, 0x889DABB9,
          0x99B1C1D1, 0xA8A3B5A7, 0x9AB2A833, 0xCCEE0419, 0xDE021A31, 0xEF163049, 0x002A4661, 0x113E5C79}},
    };
    for (const Case& c : cases) {
        YBitmap bitmap(4, 4, false);
        std::memcpy(bitmap.GetPixels(), input, sizeof(input));
        bitmap.Smooth(c.amount);
        EXPECT_EQ(std::vector<uint32_t>(c.expected, c.expected + 16), Pixels(bitmap)) << c.amount;
    }
}

TEST(YBitmap, SmoothLeavesNarrowBitmapsAlone)
{
    // A side shorter than 3 leaves no inner pixel. Amount 0 is used because it still lowers
    // nonzero channels of inner pixels, so a wrongly included pixel would be noticed.
    for (const auto& size : {std::pair{2, 5}, std::pair{5, 2}, std::pair{1, 1}}) {
        YBitmap bitmap(size.first, size.second, false);
        FillSequence(bitmap, 0x12345678, 0x01010101);
        const std::vector<uint32_t> before = Pixels(bitmap);
        bitmap.Smooth(0.0f);
        EXPECT_EQ(before, Pixels(bitmap)) << size.first << " x " << size.second;
    }
}

TEST(YBitmap, ChangeContrastActsInsideTheClip)
{
    // A channel becomes (c - 127) * contrast / 255 + 127 + brightness, clamped to 0 and 255.
    // Contrast 255 is neutral and 0 flattens to 127. For 510 and -10, an input of 100 gives -54 +
    // 127 - 10 = 63, while 200 gives 263 and is clamped to 255.
    struct Case
    {
        int32_t contrast, brightness;
        int in;
        int expected;
    };
    const Case cases[] = {
        {255, 0, 200, 200},
        {255, 0, 0, 0},
        {0, 0, 200, 127},
        {0, 0, 3, 127},
        {255, 300, 10, 255},
        {510, -10, 200, 255},
        {510, -10, 100, 63},
        {100, 0, 0, 78}, // 100 * -127 / 255 = -49.8, truncated toward zero to -49
        {255, -400, 250, 0},
        {2147483647, 0, 128, 255},
        {-2147483647 - 1, 0, 128, 0},
    };
    for (const Case& c : cases) {
        YBitmap bitmap(3, 1, false);
        bitmap.Fill(Bgra(c.in, c.in, c.in, 0x42));
        // The clip holds the middle pixel alone, so the neighbours on both sides show whether the
        // operation goes one pixel too far.
        bitmap.SetClipRectangle(YRect{1, 0, 1, 0});
        bitmap.ChangeContrast(c.contrast, c.brightness);
        const YColor outside = Bgra(c.in, c.in, c.in, 0x42);
        EXPECT_EQ(outside, YColor::FromWord(At(bitmap, 0, 0))) << c.contrast << ", " << c.brightness;
        EXPECT_EQ(Bgra(c.expected, c.expected, c.expected, 0x42), YColor::FromWord(At(bitmap, 1, 0)))
            << c.contrast << ", " << c.brightness << " on " << c.in;
        EXPECT_EQ(outside, YColor::FromWord(At(bitmap, 2, 0))) << c.contrast << ", " << c.brightness;
    }
}

TEST(YBitmap, ColorizeHueAndColorizeMixByTheColoursAlpha)
{
    // ColorizeHue takes the hue of the colour, Colorize its saturation too. The result is mixed as
    // (new * a + old * (255 - a)) >> 8, where a is the colour's alpha; the pixel's own alpha 77 =
    // 0x4D stays. For blue at alpha 128 this is (200 * 128 + 40 * 127) >> 8 = 119 = 0x77. The
    // weights add up to 255 and not 256, so even alpha 0 darkens slightly.
    struct Case
    {
        YColor color;
        uint32_t hue;      // after ColorizeHue
        uint32_t colorize; // after Colorize
    };
    const YColor pixel = Bgra(40, 150, 200, 77);
    const Case cases[] = {
        {Bgra(200, 50, 10, 255), 0x4D2747C7, 0x4D092FC7},
        {Bgra(200, 50, 10, 128), 0x4D776E77, 0x4D686277},
        {Bgra(30, 220, 90, 0), 0x4DC79527, 0x4DC79527}, // alpha 0: (P * 255) >> 8
    };
    for (const Case& c : cases) {
        YBitmap bitmap(2, 1, false);
        bitmap.Fill(pixel);
        bitmap.SetClipRectangle(YRect{0, 0, 0, 0}); // not looked at
        YBitmap second(bitmap);
        bitmap.ColorizeHue(c.color);
        second.Colorize(c.color);
        EXPECT_EQ(std::vector<uint32_t>(2, c.hue), Pixels(bitmap)) << c.color;
        EXPECT_EQ(std::vector<uint32_t>(2, c.colorize), Pixels(second)) << c.color;
    }
}

TEST(YBitmap, ChangeSaturationScalesTruncatesAndClamps)
{
    // Saturation runs from 0 to 255, is multiplied by the factor, and then add is applied. The
    // first pixel has (200 - 40) * 255 / 200 = 204; with factor 0.3 and add 10 it is truncated to
    // 71, and the lowest channel becomes 200 * 184 / 255 = 144 = 0x90. Clamping at 0 gives grey at
    // the brightest channel, 0xC8. The second pixel reaches full saturation with add 20 already,
    // so add 300 gives the same word.
    struct Case
    {
        int32_t add;
        float factor;
        uint32_t first;  // from (B 40, G 150, R 200, A 77)
        uint32_t second; // from (B 30, G 200, R 10, A 5)
    };
    const Case cases[] = {
        {0, 1.0f, 0x4DC89528, 0x050AC81A}, // back through HSV: not always the same colour
        {0, 0.5f, 0x4DC8AF78, 0x0569C871},    {20, 1.0f, 0x4DC89018, 0x0500C811},
        {-300, 1.0f, 0x4DC8C8C8, 0x05C8C8C8}, {300, 1.0f, 0x4DC88800, 0x0500C811},
        {10, 0.3f, 0x4DC8B690, 0x0587C88D},
    };
    for (const Case& c : cases) {
        YBitmap bitmap(2, 1, false);
        bitmap.GetPixels()[0] = Bgra(40, 150, 200, 77).ToWord();
        bitmap.GetPixels()[1] = Bgra(30, 200, 10, 5).ToWord();
        bitmap.ChangeSaturation(c.add, c.factor);
        EXPECT_EQ(c.first, bitmap.GetPixels()[0]) << c.add << ", " << c.factor;
        EXPECT_EQ(c.second, bitmap.GetPixels()[1]) << c.add << ", " << c.factor;
    }
}

TEST(YBitmap, RecolouringAPaletteBitmapChangesItsTable)
{
    const std::vector<uint32_t> table = SampleTable();
    YBitmap palette;
    // One pixel is enough: the table is converted as a whole, including entries that no index
    // uses.
    palette.CreatePalette(1, 1, table.data());
    YBitmap plain(256, 1, false);
    // Lays the table out as 256 ordinary pixels, so after the same three operations in the same
    // order both must hold identical bytes.
    std::memcpy(plain.GetPixels(), table.data(), 1024);
    const YColor color = Bgra(200, 50, 10, 128);
    palette.ColorizeHue(color);
    plain.ColorizeHue(color);
    palette.Colorize(color);
    plain.Colorize(color);
    palette.ChangeSaturation(5, 0.75f);
    plain.ChangeSaturation(5, 0.75f);
    EXPECT_EQ(0, std::memcmp(plain.GetPixels(), palette.GetColorTable(), 1024));
}

TEST(YBitmap, PenPositionsAreKeptWithTheBitmap)
{
    // The bitmap is empty, so pen positions do not depend on storage. The integer and the
    // floating-point position are separate values: setting the second leaves the first as it was,
    // and negative coordinates are kept without clamping.
    YBitmap bitmap;
    bitmap.SetPenPosition(YPoint{3, -4});
    bitmap.SetDoublePenPosition(YDoublePoint{1.5, -2.25});
    EXPECT_EQ((YPoint{3, -4}), bitmap.GetPenPosition());
    EXPECT_EQ((YDoublePoint{1.5, -2.25}), bitmap.GetDoublePenPosition());
}
