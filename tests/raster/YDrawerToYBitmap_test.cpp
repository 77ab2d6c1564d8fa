/*
 * Checks the bitmap drawer's pixel access, blits, pattern fills, mask blits, outlines, fills and
 * gradients against exact pixel words. Targets are made with or without a system bitmap, because
 * that decides whether some calls go to the system layer or to the software loops, and the two
 * round differently and treat alpha differently. Most tests draw through a drawer on a small
 * bitmap and read the words back, while a recorder catches failures that the drawer reports
 * instead of throwing. The last tests call the raster routines directly and compare the fast loops
 * with their reference versions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "raster/YBlitRaster.h"
#include "raster/YDrawerToYBitmap.h"
#include "raster/YRectangleRaster.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBitmap.h"

using drawingtest::FailureRecorder;
using drawingtest::MakeBitmap;
using drawingtest::PixelAt;

namespace {

// Lets tests pass numbers outside 1 to 16 and loop over the operations by value.
YColorOp Op(int32_t value)
{
    return static_cast<YColorOp>(value);
}

// A bitmap whose pixels all differ in colour and alpha, so misplaced reads show.
void MakeVaried(YBitmap& bitmap, int32_t width, int32_t height, uint32_t seed, bool dibSection = false)
{
    bitmap.Create(width, height, dibSection);
    // The sequence wraps at 32 bits and does not repeat a word within any bitmap of this size.
    // Equal seeds give equal bitmaps, which the comparison tests use to start two targets from the
    // same pixels.
    uint32_t state = seed * 2654435761u + 1;
    for (int64_t i = 0; i < int64_t{width} * height; ++i) {
        state = state * 1664525u + 1013904223u;
        bitmap.GetPixels()[i] = state;
    }
}

// Returns a copy, so a snapshot taken before a draw stays as it was and whole bitmaps can be
// compared with ==.
std::vector<uint32_t> Pixels(const YBitmap& bitmap)
{
    return std::vector<uint32_t>(bitmap.GetPixels(),
                                 bitmap.GetPixels() + int64_t{bitmap.GetWidth()} * bitmap.GetHeight());
}

// Fills the mask with varied coverage but does not build its runs; a test that wants the run-based
// path calls BuildRuns itself. At (3, 1) the value is 111 + 11 = 122, while columns 2, 7, 12 and
// so on are 0.
void MakeMask(YAlphaMask& mask, int32_t width, int32_t height)
{
    mask.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Empty corners and columns, so runs leave gaps.
            const int32_t value = (x % 5 == 2) ? 0 : (x * 37 + y * 11) & 0xFF;
            mask.SetCoverage(x, y, static_cast<uint8_t>(value));
        }
    }
}

} // namespace

TEST(YDrawerToYBitmap, PixelsAreReadAndWrittenOnlyInsideTheClip)
{
    YBitmap target;
    MakeBitmap(target, 4, 4, 0x11223344);
    YDrawerToYBitmap drawer(&target);
    // Both corners belong to the clip, so it covers four pixels. Pixel (0, 1) lies in the bitmap
    // but outside the clip, and reading it gives opaque black, not the stored word.
    drawer.SetClipRect({1, 1, 2, 2});
    EXPECT_EQ(drawer.GetPixel({1, 1}), YColor::FromWord(0x11223344));
    EXPECT_EQ(drawer.GetPixel({0, 1}), YColor::FromRGBA(0, 0, 0, 255));
    EXPECT_EQ(drawer.GetPixel({3, 3}), YColor::FromRGBA(0, 0, 0, 255));
    // The word has alpha 0 and must arrive unchanged: SetPixel stores and does not blend.
    drawer.SetPixel({2, 2}, YColor::FromWord(0x00ABCDEF));
    drawer.SetPixel({3, 2}, YColor::FromWord(0x00ABCDEF));
    EXPECT_EQ(PixelAt(target, 2, 2), 0x00ABCDEFu);
    EXPECT_EQ(PixelAt(target, 3, 2), 0x11223344u);
    EXPECT_EQ(drawer.GetWidth(), 4);
    EXPECT_EQ(drawer.GetClipRect(), (YRect{1, 1, 2, 2}));
}

TEST(YDrawerToYBitmap, OperationsOutsideTheRangeDrawNothing)
{
    YBitmap source;
    MakeVaried(source, 6, 6, 1);
    YAlphaMask mask;
    MakeMask(mask, 6, 6);
    // The primitives are wrapped in one signature so that each runs with the same bad operations
    // on both kinds of target. The lambdas hold the source and the mask by reference, so these
    // must outlive the table.
    const std::vector<std::pair<const char*, std::function<void(YDrawer&, YColorOp)>>> primitives = {
        {"BitBlt",
         [&](YDrawer& d, YColorOp op) {
             d.BitBlt({0, 0, 5, 5}, &source, 0, 0, 255, op);
         }},
        {"PatBlt",
         [&](YDrawer& d, YColorOp op) {
             d.PatBlt({0, 0, 5, 5}, &source, {0, 0, 2, 2}, 255, op);
         }},
        {"AlphaMaskBlt",
         [&](YDrawer& d, YColorOp op) {
             d.AlphaMaskBlt({0, 0, 5, 5}, &mask, 0, 0, YColor::FromWord(0x80FF0000), op);
         }},
        {"Rectangle",
         [](YDrawer& d, YColorOp op) {
             d.Rectangle({0, 0, 5, 5}, YColor::FromWord(0x80FF0000), op);
         }},
        {"FillRectangle",
         [](YDrawer& d, YColorOp op) {
             d.FillRectangle({0, 0, 5, 5}, YColor::FromWord(0x80FF0000), op);
         }},
        {"FillRectangleGradient",
         [](YDrawer& d, YColorOp op) {
             d.FillRectangleGradient({0, 0, 5, 5}, YColor::FromWord(0x80FF0000), YColor::FromWord(0xFF00FF00),
                                     1, op);
         }},
    };
    for (const auto& [name, draw] : primitives) {
        for (int32_t value : {0, 17, -1}) {
            for (bool dib : {false, true}) {
                YBitmap target;
                MakeVaried(target, 8, 8, 2, dib);
                const std::vector<uint32_t> before = Pixels(target);
                YDrawerToYBitmap drawer(&target);
                draw(drawer, Op(value));
                EXPECT_EQ(Pixels(target), before) << name << " op " << value << (dib ? " dib" : "");
            }
        }
    }
}

TEST(YDrawerToYBitmap, BitBltQuotedValues)
{
    YBitmap source;
    MakeBitmap(source, 2, 2, 0x40102030);
    FailureRecorder failures;
    {
        YBitmap target;
        MakeBitmap(target, 2, 2, 0xFF000000);
        YDrawerToYBitmap(&target).BitBlt({0, 0, 1, 1}, &source, 0, 0, 0, YColorOp::Copy);
        EXPECT_EQ(PixelAt(target, 1, 1), 0x40102030u) << "Copy ignores the opacity";
    }
    {
        YBitmap target;
        MakeBitmap(target, 2, 2, 0x7F0100FF);
        // With opacity 0 the source weight is 0 and the destination weight 255, but the sum is
        // shifted by 8 instead of divided by 255. So 255 becomes (255 * 255) >> 8 = 254 and 1
        // becomes 0, while the destination alpha stays 0x7F.
        YDrawerToYBitmap(&target).BitBlt({0, 0, 1, 1}, &source, 0, 0, 0, YColorOp::Alphablend);
        EXPECT_EQ(PixelAt(target, 0, 0), 0x7F0000FEu) << "opacity 0 lowers channels of 1 or more by one";
    }
    for (int32_t opacity : {0, 255}) {
        YBitmap target;
        MakeBitmap(target, 2, 2, 0x11F0F0F0);
        // Each colour channel wraps on its own without a carry into its neighbour: 0xF0 + 0x10
        // gives 0x00 and 0xF0 + 0x30 gives 0x20. The destination alpha 0x11 stays, and the opacity
        // has no effect.
        YDrawerToYBitmap(&target).BitBlt({0, 0, 1, 1}, &source, 0, 0, opacity, YColorOp::AddAndOverflow);
        EXPECT_EQ(PixelAt(target, 0, 0), 0x11001020u) << "AddAndOverflow at opacity " << opacity;
    }
    {
        YBitmap target;
        MakeBitmap(target, 2, 2, 0xFF000000);
        YDrawerToYBitmap(&target).BitBlt({0, 0, 1, 1}, &source, 0, 0, 128, YColorOp::Copy);
        // This routine is called directly and writes over the copy made just before. It multiplies
        // the opacity by the source alpha plus one, 64 + 1, and leaves the colour as it is.
        YRaster::BitBltScaleAlpha(target, {0, 0, 1, 1}, source, 0, 0, 128);
        EXPECT_EQ(PixelAt(target, 0, 0), 0x20102030u) << "scaled alpha (128 * 65) >> 8";
    }
    EXPECT_TRUE(failures.Get().empty());
}

TEST(YDrawerToYBitmap, BitBltClipping)
{
    struct Case
    {
        const char* name;
        YRect destination;
        int32_t sx, sy;
        // Destination pixel and the source pixel expected there; (-1, -1) for "unchanged".
        YPoint at, from;
        // The number of pixels that a Copy must leave non-zero on the zeroed target. For the other
        // operations it is only an upper limit.
        int32_t changed;
    };
    // The source point moves along with a clipped destination edge. In the first case five columns
    // and rows are cut, so target (0, 0) shows source (5, 5) and 5 x 5 pixels remain. With source
    // x -3, target columns 0 to 2 have no source and only columns 3 and 4 are drawn.
    const Case cases[] = {
        {"far up left", {-5, -5, 4, 4}, 0, 0, {0, 0}, {5, 5}, 25},
        {"negative source x", {0, 0, 4, 0}, -3, 0, {3, 0}, {0, 0}, 2},
        {"last source column", {0, 0, 4, 4}, 9, 0, {0, 0}, {9, 0}, 5},
        {"source at the width", {0, 0, 4, 4}, 10, 0, {0, 0}, {-1, -1}, 0},
        {"inverted destination", {4, 0, 0, 4}, 0, 0, {0, 0}, {-1, -1}, 0},
        {"below the clip", {0, 20, 9, 29}, 0, 0, {0, 0}, {-1, -1}, 0},
    };
    YBitmap source;
    MakeVaried(source, 10, 10, 3);
    for (const Case& c : cases) {
        for (YColorOp op : {YColorOp::Copy, YColorOp::Alphablend, YColorOp::Subtract}) {
            YBitmap target;
            MakeBitmap(target, 10, 10, 0);
            YDrawerToYBitmap(&target).BitBlt(c.destination, &source, c.sx, c.sy, 255, op);
            int32_t changed = 0;
            for (uint32_t word : Pixels(target)) {
                changed += word != 0 ? 1 : 0;
            }
            if (op == YColorOp::Copy) {
                EXPECT_EQ(changed, c.changed) << c.name;
                if (c.from.x >= 0) {
                    EXPECT_EQ(PixelAt(target, c.at.x, c.at.y), PixelAt(source, c.from.x, c.from.y)) << c.name;
                }
            } else {
                // Blending or subtracting on a zeroed target can leave a word of 0, so a pixel
                // that was drawn may not be counted.
                EXPECT_LE(changed, c.changed) << c.name << " op " << static_cast<int>(op);
            }
        }
    }
}

// The same blit goes to a target with a system bitmap and to one without. The results are one
// level apart, 75, 100, 150 against 74, 99, 149, which is enough to tell which path ran.
TEST(YDrawerToYBitmap, AlphablendIntoASystemBitmapUsesTheSystemBlend)
{
    YBitmap source;
    MakeBitmap(source, 1, 1, 0x80326400 | 200); // A 128, R 50, G 100, B 200
    YBitmap withSystem, without;
    MakeBitmap(withSystem, 1, 1, 0xFF646464, true);
    MakeBitmap(without, 1, 1, 0xFF646464, false);
    YDrawerToYBitmap(&withSystem).BitBlt({0, 0, 0, 0}, &source, 0, 0, 255, YColorOp::Alphablend);
    YDrawerToYBitmap(&without).BitBlt({0, 0, 0, 0}, &source, 0, 0, 255, YColorOp::Alphablend);
    // Premultiplied source (100, 50, 25, 128); sa = 128; each channel s + (d * 127 + 127) / 255.
    EXPECT_EQ(YColor::FromWord(PixelAt(withSystem, 0, 0)), YColor::FromRGBA(75, 100, 150, 255));
    // Our own operator: a = (255 * 129) >> 8 = 128, destination alpha kept.
    EXPECT_EQ(YColor::FromWord(PixelAt(without, 0, 0)),
              YColor::FromRGBA((50 * 128 + 100 * 127) >> 8, (100 * 128 + 100 * 127) >> 8,
                               (200 * 128 + 100 * 127) >> 8, 255));
}

// The system blend reads a premultiplied copy that is made once and kept with the source. Writing
// to the source's pixels does not refresh it, so code that changes a bitmap after drawing it must
// call UpdateBitmap before the next system blend.
TEST(YDrawerToYBitmap, SystemBlendReadsTheKeptPremultipliedCopy)
{
    YBitmap source;
    MakeBitmap(source, 1, 1, 0xFF0000FF);
    YBitmap target;
    MakeBitmap(target, 1, 1, 0xFF000000, true);
    YDrawerToYBitmap drawer(&target);
    drawer.BitBlt({0, 0, 0, 0}, &source, 0, 0, 255, YColorOp::Alphablend);
    const uint32_t first = PixelAt(target, 0, 0);
    // The source is now green, but the next blit still shows the old blue because the kept copy
    // was not renewed.
    source.Fill(YColor::FromWord(0xFF00FF00));
    drawer.BitBlt({0, 0, 0, 0}, &source, 0, 0, 255, YColorOp::Alphablend);
    EXPECT_EQ(PixelAt(target, 0, 0), first);
    YDrawerToYBitmap::UpdateBitmap(&source);
    drawer.BitBlt({0, 0, 0, 0}, &source, 0, 0, 255, YColorOp::Alphablend);
    // The green level is 0xFE, not 0xFF, because premultiplying lowers a full channel by one even
    // at alpha 255.
    EXPECT_EQ(PixelAt(target, 0, 0) & 0x00FFFFFF, 0x0000FE00u);
}

TEST(YDrawerToYBitmap, EmptySourcesDrawNothingAndReportNothing)
{
    FailureRecorder failures;
    YBitmap empty;
    for (bool dib : {false, true}) {
        YBitmap target;
        MakeBitmap(target, 4, 4, 0x12345678, dib);
        YDrawerToYBitmap drawer(&target);
        for (YColorOp op : {YColorOp::Alphablend, YColorOp::Copy, YColorOp::Add}) {
            drawer.BitBlt({0, 0, 3, 3}, &empty, 0, 0, 255, op);
            // The pattern rectangle {0, 0, 0, 0} names one pixel, so it is the empty bitmap and
            // not an empty rectangle that stops the call.
            drawer.PatBlt({0, 0, 3, 3}, &empty, {0, 0, 0, 0}, 255, op);
        }
        for (uint32_t word : Pixels(target)) {
            EXPECT_EQ(word, 0x12345678u);
        }
    }
    EXPECT_TRUE(failures.Get().empty());
    EXPECT_FALSE(YDrawerToYBitmap::PrepareBitmap(&empty));
}

TEST(YDrawerToYBitmap, SystemBlendOutsideTheSourceIsReported)
{
    FailureRecorder failures;
    YBitmap source;
    MakeBitmap(source, 2, 2, 0xFFFFFFFF);
    YBitmap target;
    MakeBitmap(target, 4, 4, 0xFF000000, true);
    // The destination needs 4 x 4 source pixels and the source has 2 x 2. The system blend refuses
    // the whole call, so even pixel (0, 0), which has a source pixel, stays black. A Copy in
    // BitBltClipping draws the part that exists instead.
    YDrawerToYBitmap(&target).BitBlt({0, 0, 3, 3}, &source, 0, 0, 255, YColorOp::Alphablend);
    ASSERT_EQ(failures.Get().size(), 1u);
    EXPECT_EQ(failures.Get()[0], "YDrawerToYBitmap::BitBlt: GDI operation error.");
    EXPECT_EQ(PixelAt(target, 0, 0), 0xFF000000u);
}

TEST(YDrawerToYBitmap, PatBltQuotedValues)
{
    YBitmap pattern;
    MakeVaried(pattern, 4, 4, 5);
    for (bool dib : {false, true}) {
        YBitmap clipped, whole;
        MakeBitmap(clipped, 6, 6, 0, dib);
        MakeBitmap(whole, 6, 6, 0, dib);
        YDrawerToYBitmap(&whole).PatBlt({1, 1, 4, 4}, &pattern, {1, 1, 2, 2}, 255, YColorOp::Copy);
        YDrawerToYBitmap drawer(&clipped);
        // The tiles start at the corner of the destination rectangle, not at the clip. Pixel (2,
        // 2) is one step from the corner (1, 1) and shows pattern pixel (2, 2); pixel (3, 3) is
        // two steps away, where the 2 x 2 tile begins again at (1, 1).
        drawer.SetClipRect({2, 2, 5, 5});
        drawer.PatBlt({1, 1, 4, 4}, &pattern, {1, 1, 2, 2}, 255, YColorOp::Copy);
        EXPECT_EQ(PixelAt(clipped, 2, 2), PixelAt(pattern, 2, 2));
        EXPECT_EQ(PixelAt(clipped, 3, 3), PixelAt(pattern, 1, 1));
        EXPECT_EQ(PixelAt(clipped, 4, 4), PixelAt(whole, 4, 4));
        EXPECT_EQ(PixelAt(clipped, 1, 1), 0u);
    }
    FailureRecorder failures;
    for (bool dib : {false, true}) {
        YBitmap target;
        MakeBitmap(target, 6, 6, 0x01020304, dib);
        YDrawerToYBitmap drawer(&target);
        // The right edge lies one before the left edge, so the tile is 0 wide. Both operations are
        // tried because Alphablend and Copy may take different paths on a system bitmap.
        drawer.PatBlt({0, 0, 5, 5}, &pattern, {1, 1, 0, 2}, 255, YColorOp::Alphablend);
        drawer.PatBlt({0, 0, 5, 5}, &pattern, {1, 1, 0, 2}, 255, YColorOp::Copy);
        for (uint32_t word : Pixels(target)) {
            EXPECT_EQ(word, 0x01020304u) << "a pattern of width 0 draws nothing";
        }
    }
    YBitmap opaque;
    MakeBitmap(opaque, 2, 2, 0xFF808080);
    YBitmap target;
    MakeBitmap(target, 3, 3, 0);
    // A pattern Copy does apply the opacity, unlike the drawer's BitBlt: it scales the alpha to
    // (128 * 256) >> 8 = 128 and leaves the colour alone.
    YDrawerToYBitmap(&target).PatBlt({0, 0, 2, 2}, &opaque, {0, 0, 1, 1}, 128, YColorOp::Copy);
    EXPECT_EQ(PixelAt(target, 2, 2), 0x80808080u);
    EXPECT_TRUE(failures.Get().empty());
}

TEST(YDrawerToYBitmap, PatternRectangleIsNarrowedToThePattern)
{
    FailureRecorder failures;
    YBitmap pattern;
    MakeVaried(pattern, 3, 3, 6);
    for (bool dib : {false, true}) {
        YBitmap target;
        MakeBitmap(target, 8, 8, 0, dib);
        YDrawerToYBitmap(&target).PatBlt({0, 0, 7, 7}, &pattern, {1, 1, 50, 50}, 255, YColorOp::Copy);
        // The tile is the pattern's 2 x 2 lower right part.
        EXPECT_EQ(PixelAt(target, 0, 0), PixelAt(pattern, 1, 1));
        // The narrowed tile is two pixels wide and high, so column 3 falls on its second column
        // and row 2 on its first row, which is pattern pixel (2, 1).
        EXPECT_EQ(PixelAt(target, 3, 2), PixelAt(pattern, 2, 1));
        YBitmap far;
        MakeBitmap(far, 8, 8, 7, dib);
        YDrawerToYBitmap(&far).PatBlt({0, 0, 7, 7}, &pattern, {5, 5, 9, 9}, 255, YColorOp::Alphablend);
        EXPECT_EQ(PixelAt(far, 0, 0), 7u) << "a pattern rectangle outside the pattern draws nothing";
    }
    EXPECT_TRUE(failures.Get().empty());
}

TEST(YDrawerToYBitmap, AlphaMaskBltQuotedValues)
{
    YAlphaMask mask;
    // Coverage starts at 0, so columns 0 and 3 are empty without being set.
    mask.SetSize(4, 1);
    mask.SetCoverage(1, 0, 255);
    mask.SetCoverage(2, 0, 128);
    const YColor color = YColor::FromWord(0xFF203040);
    {
        YBitmap target;
        MakeBitmap(target, 4, 1, 0xFFFFFFFF);
        YDrawerToYBitmap(&target).AlphaMaskBlt({0, 0, 3, 0}, &mask, 0, 0, color, YColorOp::Copy);
        EXPECT_EQ(PixelAt(target, 0, 0), 0x00203040u) << "mask 0 still writes alpha 0";
        EXPECT_EQ(PixelAt(target, 1, 0), 0xFF203040u);
        EXPECT_EQ(PixelAt(target, 2, 0), 0x80203040u);
    }
    // The same mask now takes the run-based path. Without runs each pixel in the rectangle is
    // written, even where the coverage is 0; with runs only the covered stretches are touched.
    // Building the runs can therefore change the result of a Copy, not only its speed.
    mask.BuildRuns();
    {
        YBitmap target;
        MakeBitmap(target, 4, 1, 0xFFFFFFFF);
        YDrawerToYBitmap(&target).AlphaMaskBlt({0, 0, 3, 0}, &mask, 0, 0, color, YColorOp::Copy);
        EXPECT_EQ(PixelAt(target, 0, 0), 0xFFFFFFFFu) << "off the runs nothing changes";
        EXPECT_EQ(PixelAt(target, 1, 0), 0xFF203040u);
        EXPECT_EQ(PixelAt(target, 3, 0), 0xFFFFFFFFu);
    }
    YAlphaMask zero;
    zero.SetSize(2, 1);
    {
        YBitmap target;
        MakeBitmap(target, 2, 1, 0x01010101);
        // The colour is added in full although the coverage is 0: 0x01 + 0x20, 0x01 + 0x30 and
        // 0x01 + 0x40, with the destination alpha kept.
        YDrawerToYBitmap(&target).AlphaMaskBlt({0, 0, 1, 0}, &zero, 0, 0, color, YColorOp::AddAndOverflow);
        EXPECT_EQ(PixelAt(target, 0, 0), 0x01213141u) << "AddAndOverflow ignores the mask value";
    }
    {
        YBitmap target;
        MakeBitmap(target, 4, 1, 0x01010101);
        // The mask is 4 wide, so mask column 4 is the first one past its end and nothing is left
        // to draw.
        YDrawerToYBitmap(&target).AlphaMaskBlt({0, 0, 3, 0}, &mask, 4, 0, color, YColorOp::Copy);
        EXPECT_EQ(PixelAt(target, 1, 0), 0x01010101u) << "mask point beyond the mask";
    }
}

// Each expected picture shows the whole 5 x 5 target. In a rectangle of one row or one column the
// opposite edges coincide and must be drawn once. An edge outside the clip or the bitmap is left
// out and not moved to the border, so the shape stays open on that side.
TEST(YDrawerToYBitmap, RectangleOutlines)
{
    struct Case
    {
        const char* name;
        YRect rectangle;
        YRect clip;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"one row", {1, 1, 3, 1}, {0, 0, 4, 4}, {".....", ".###.", ".....", ".....", "....."}},
        {"two rows", {1, 1, 3, 2}, {0, 0, 4, 4}, {".....", ".###.", ".###.", ".....", "....."}},
        {"three rows", {1, 1, 3, 3}, {0, 0, 4, 4}, {".....", ".###.", ".#.#.", ".###.", "....."}},
        {"one column", {2, 0, 2, 4}, {0, 0, 4, 4}, {"..#..", "..#..", "..#..", "..#..", "..#.."}},
        {"top outside the clip", {0, 0, 4, 4}, {0, 1, 4, 4}, {".....", "#...#", "#...#", "#...#", "#####"}},
        {"partly left of the bitmap",
         {-2, 1, 2, 3},
         {0, 0, 4, 4},
         {".....", "###..", "..#..", "###..", "....."}},
    };
    for (const Case& c : cases) {
        // Add counts each touch: a pixel drawn twice would show 2.
        YBitmap target;
        MakeBitmap(target, 5, 5, 0);
        YDrawerToYBitmap drawer(&target);
        drawer.SetClipRect(c.clip);
        drawer.Rectangle(c.rectangle, YColor::FromWord(0xFF000001), YColorOp::AddAndOverflow);
        for (int32_t y = 0; y < 5; ++y) {
            std::string row;
            for (int32_t x = 0; x < 5; ++x) {
                const uint32_t blue = PixelAt(target, x, y) & 0xFF;
                // Any count above 1 shows as '2', so an edge or corner that is drawn twice breaks
                // the picture.
                row += blue == 0 ? '.' : (blue == 1 ? '#' : '2');
            }
            EXPECT_EQ(row, c.rows[y]) << c.name << " row " << y;
        }
    }
}

TEST(YDrawerToYBitmap, SystemRectangleWritesAlphaZero)
{
    struct Case
    {
        const char* name;
        YColorOp op;
        uint8_t alpha;
        bool system;
    };
    // On a system bitmap the system outline is used for Copy at any of these alphas and for
    // Alphablend from 240 up; 239 already falls to the software path. The system outline writes
    // the full colour without mixing and sets alpha to 0, while the software operations keep the
    // destination alpha of 255.
    const Case cases[] = {
        {"Copy", YColorOp::Copy, 10, true},
        {"Alphablend 240", YColorOp::Alphablend, 240, true},
        {"Alphablend 239", YColorOp::Alphablend, 239, false},
        {"Add", YColorOp::Add, 255, false},
    };
    for (const Case& c : cases) {
        YBitmap target;
        MakeBitmap(target, 3, 3, 0xFF000000, true);
        YDrawerToYBitmap(&target).Rectangle({0, 0, 2, 2}, YColor::FromRGBA(255, 0, 0, c.alpha), c.op);
        const YColor corner = YColor::FromWord(PixelAt(target, 0, 0));
        if (c.system) {
            EXPECT_EQ(corner, YColor::FromRGBA(255, 0, 0, 0)) << c.name;
        } else {
            EXPECT_EQ(corner.a, 255) << c.name;
        }
        EXPECT_EQ(PixelAt(target, 1, 1), 0xFF000000u) << c.name << ": hollow inside";
    }
}

TEST(YDrawerToYBitmap, FillRectangleQuotedValues)
{
    YBitmap target;
    MakeBitmap(target, 3, 1, 0xFF0A0A0A);
    YDrawerToYBitmap drawer(&target);
    // Alpha 255 replaces the pixel outright. The blend formula would give (200 * 255) >> 8 = 199
    // instead of 200.
    drawer.FillRectangle({0, 0, 0, 0}, YColor::FromWord(0xFFC8C8C8), YColorOp::Alphablend);
    EXPECT_EQ(PixelAt(target, 0, 0), 0xFFC8C8C8u);
    drawer.FillRectangle({1, 0, 1, 0}, YColor::FromWord(0xFEC8C8C8), YColorOp::Alphablend);
    // One step below full alpha the formula applies: 50810 >> 8 = 198.
    const uint32_t mixed = (200 * 254 + 10 * 1) >> 8;
    EXPECT_EQ(PixelAt(target, 1, 0), 0xFF000000u | mixed << 16 | mixed << 8 | mixed);
    drawer.FillRectangle({2, 0, 2, 0}, YColor::FromWord(0x00123456), YColorOp::Copy);
    EXPECT_EQ(PixelAt(target, 2, 0), 0x00123456u);
    // The edges are not swapped when they are reversed; column 1 lies between them and keeps its
    // blended value.
    drawer.FillRectangle({2, 0, 0, 0}, YColor::FromWord(0xFFFFFFFF), YColorOp::Copy);
    EXPECT_EQ(PixelAt(target, 1, 0) & 0xFF, mixed) << "x2 < x1 draws nothing";
}

TEST(YDrawerToYBitmap, GradientWeights)
{
    YBitmap target;
    // A width of 256 makes the weight equal to the column number. Column 128 gets (128 * 255) >> 8
    // = 127, and the last column ends at 254, not 255, because of the shift.
    MakeBitmap(target, 256, 2, 0);
    YDrawerToYBitmap drawer(&target);
    drawer.FillRectangleGradient({0, 0, 255, 1}, YColor::FromWord(0xFF000000), YColor::FromWord(0xFFFFFFFF),
                                 1, YColorOp::Copy);
    for (uint32_t i : {0u, 1u, 128u, 255u}) {
        // Channel (t * 255) >> 8 with t = i; alpha ((255 - t) * 255 + t * 255) >> 8 = 254.
        const uint32_t c = (i * 255) >> 8;
        EXPECT_EQ(PixelAt(target, static_cast<int32_t>(i), 1), 0xFE000000u | c << 16 | c << 8 | c)
            << "column " << i;
    }
    YBitmap column;
    MakeBitmap(column, 1, 3, 0);
    // The gradient runs across the columns and there is just one, so the weight stays 0 and each
    // row shows the first colour alone. The shift still lowers its channels by one, for example
    // 0xC8 = 200 to 199.
    YDrawerToYBitmap(&column).FillRectangleGradient({0, 0, 0, 2}, YColor::FromWord(0xC8643200),
                                                    YColor::FromWord(0xFFFFFFFF), 1, YColorOp::Copy);
    EXPECT_EQ(PixelAt(column, 0, 2),
              static_cast<uint32_t>(((255 * 0xC8) >> 8) << 24 | ((255 * 0x64) >> 8) << 16 |
                                    ((255 * 0x32) >> 8) << 8));
    // Rows, and a far-reaching rectangle that only its visible rows cost.
    YBitmap rows;
    MakeBitmap(rows, 2, 4, 0);
    // The height is about four thousand million rows, more than 32 bits with a sign can hold, so
    // the span must be computed in 64 bits. Row 0 is halfway: the weight is 127, and (127 * 255)
    // >> 8 = 126.
    YDrawerToYBitmap(&rows).FillRectangleGradient({0, -2000000000, 1, 2000000000},
                                                  YColor::FromWord(0xFF000000), YColor::FromWord(0xFF0000FF),
                                                  2, YColorOp::Copy);
    EXPECT_EQ(PixelAt(rows, 0, 0) & 0xFF, 126u);
    EXPECT_EQ(PixelAt(rows, 1, 3), PixelAt(rows, 0, 3));
}

// Runs each fast loop and its plain reference with the same arguments on equal targets, for all 16
// operations, and compares each pixel. A change to a fast loop must keep this equality, rounding
// included.
TEST(YDrawerToYBitmap, FastLoopsMatchTheReference)
{
    YBitmap source;
    MakeVaried(source, 13, 11, 7);
    YAlphaMask mask;
    MakeMask(mask, 20, 18);
    YAlphaMask masked;
    MakeMask(masked, 20, 18);
    masked.BuildRuns();
    struct Blit
    {
        const char* name;
        // The flag selects the reference routine. Both routines take the same parameters, so one
        // argument list serves the two and they cannot drift apart.
        std::function<void(YColorOp, YBitmap&, bool reference)> draw;
    };
    // Several rectangles reach past the target, the clip or the source, so the clipping is
    // compared as well. In the first blit target column x reads source column x + 3, which runs
    // out after column 9 of the target.
    const std::vector<Blit> blits = {
        {"BitBlt",
         [&](YColorOp op, YBitmap& t, bool ref) {
             (ref ? YRaster::BitBltReference : YRaster::BitBlt)(op, t, {-2, 1, 14, 9}, source, 1, 0, 200);
         }},
        {"BitBlt opaque",
         [&](YColorOp op, YBitmap& t, bool ref) {
             (ref ? YRaster::BitBltReference : YRaster::BitBlt)(op, t, {3, 3, 15, 15}, source, 0, 0, 255);
         }},
        {"PatBlt",
         [&](YColorOp op, YBitmap& t, bool ref) {
             (ref ? YRaster::PatBltReference : YRaster::PatBlt)(op, t, {-3, -1, 16, 15}, source, {2, 1, 8, 5},
                                                                170, -3, -1);
         }},
        {"AlphaMaskBlt",
         [&](YColorOp op, YBitmap& t, bool ref) {
             (ref ? YRaster::AlphaMaskBltReference : YRaster::AlphaMaskBlt)(op, t, {1, -2, 15, 12}, mask, 2,
                                                                            0, YColor::FromWord(0xC0406080));
         }},
        {"AlphaMaskBlt with runs",
         [&](YColorOp op, YBitmap& t, bool ref) {
             (ref ? YRaster::AlphaMaskBltReference : YRaster::AlphaMaskBlt)(op, t, {1, -2, 15, 12}, masked, 2,
                                                                            3, YColor::FromWord(0xC0406080));
         }},
        {"FillRectangle",
         [&](YColorOp op, YBitmap& t, bool ref) {
             (ref ? YRaster::FillRectangleReference : YRaster::FillRectangle)(op, t, {2, 2, 20, 9},
                                                                              YColor::FromWord(0x9F30C050));
         }},
    };
    for (const Blit& blit : blits) {
        for (int32_t value = 1; value <= 16; ++value) {
            YBitmap fast, reference;
            MakeVaried(fast, 16, 16, 9);
            MakeVaried(reference, 16, 16, 9);
            // The clip leaves out column 0 and the last column and rows, so a loop that starts or
            // ends one pixel off would write where the reference does not.
            fast.SetClipRectangle({1, 0, 14, 13});
            reference.SetClipRectangle({1, 0, 14, 13});
            blit.draw(Op(value), fast, false);
            blit.draw(Op(value), reference, true);
            EXPECT_EQ(Pixels(fast), Pixels(reference)) << blit.name << " op " << YColorOpNames[value];
        }
    }
}

TEST(YDrawerToYBitmap, FillRectangleSetMatchesTheDirectFill)
{
    YBitmap a, b;
    MakeVaried(a, 9, 9, 4);
    MakeVaried(b, 9, 9, 4);
    // The rectangle hangs over the top and the right side of the 9 x 9 bitmaps, so both routines
    // must clip it the same way.
    YRaster::FillRectangleDirect(a, {2, -1, 12, 5}, YColor::FromWord(0x12345678));
    YRaster::FillRectangleSet(b, {2, -1, 12, 5}, YColor::FromWord(0x12345678));
    EXPECT_EQ(Pixels(a), Pixels(b));
    // The end points are given from right to left and the line is still drawn, both ends included,
    // unlike a reversed rectangle, which draws nothing. Row 8 lies below the fill, so its pixels
    // come from this call.
    YRaster::HorizontalLineSet(a, 7, 8, 1, YColor::FromWord(0x01020304));
    EXPECT_EQ(PixelAt(a, 1, 8), 0x01020304u);
    EXPECT_EQ(PixelAt(a, 7, 8), 0x01020304u);
}
