// Integer anti-aliased lines, sub-pixel lines and their clipper, polylines, the pens they share with
// the bitmap drawer, and the explicit-alpha graph lines. Coverage is read back from pixels: with
// Copy and an opaque colour a pixel's alpha is the coverage it was given; with Add of opaque white
// on black its channels are the coverages summed.
#include "raster/YLineRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "LinesTestSupport.h"
#include "core/YList.h"
#include "raster/YClip.h"
#include "raster/YColorBlender.h"
#include "raster/YDrawerToYBitmap.h"

using linestest::ChangedPixels;
using linestest::MakeBitmap;
using linestest::PixelAt;
using linestest::PixelMap;
using linestest::Points;

namespace {

// Opaque, so Copy at full coverage stores 255 in the alpha byte. InkRGB keeps only the colour
// bytes and leaves the top byte free for the coverage a case expects.
const YColor Ink = YColor::FromRGBA(0x30, 0x20, 0x10, 255);
const uint32_t InkRGB = Ink.ToWord() & 0x00FFFFFFu;

struct Touch
{
    int32_t x, y, coverage;
};

std::vector<Touch> Diagonal(int32_t length)
{
    std::vector<Touch> touches;
    for (int32_t i = 0; i < length; ++i) {
        touches.push_back({i, i, 255});
    }
    return touches;
}

// Turns a hand-written list into the form ChangedPixels returns, so one comparison finds missing,
// surplus and wrongly weighted pixels. The order of the list plays no part, but a pixel listed
// twice would keep its last coverage, not the sum. For {1, 0, 191} the word is 0xBF302010.
PixelMap CoverageMap(const std::vector<Touch>& touches)
{
    PixelMap map;
    for (const Touch& t : touches) {
        map[{t.x, t.y}] = InkRGB | static_cast<uint32_t>(t.coverage) << 24;
    }
    return map;
}

} // namespace

// Coverage is split between the two pixels nearest the line in a column, or in a row when y is the
// major axis, and the pair adds up to 255. From (0, 0) to (4, 1) the line moves a quarter row per
// column: at x = 1 row 0 gets 191 and row 1 gets 64, at x = 2 they get 128 and 127, at x = 3 the
// shares of x = 1 are swapped.
TEST(YLineRaster, IntegerLinesSplitCoverageWithOneNeighbour)
{
    struct Case
    {
        const char* name;
        YPoint from, to;
        YRect clip;
        std::vector<Touch> expected;
    };
    const YRect whole{0, 0, 15, 15};
    const std::vector<Touch> example{{0, 0, 255}, {1, 0, 191}, {1, 1, 64}, {2, 1, 127},
                                     {2, 0, 128}, {3, 1, 191}, {3, 0, 64}, {4, 1, 255}};
    // An empty clip is written with right below left. Between the int32 limits the ends differ by
    // 2^32 - 1, which does not fit in int32, and stepping from the far end would take about two
    // billion steps to reach the clip; the line still has to land on x = y.
    const Case cases[] = {
        {"horizontal",
         {2, 5},
         {6, 5},
         whole,
         {{2, 5, 255}, {3, 5, 255}, {4, 5, 255}, {5, 5, 255}, {6, 5, 255}}},
        {"x-major example", {0, 0}, {4, 1}, whole, example},
        {"x-major given backwards", {4, 1}, {0, 0}, whole, example},
        {"y-major",
         {0, 0},
         {1, 4},
         whole,
         {{0, 0, 255},
          {0, 1, 191},
          {1, 1, 64},
          {1, 2, 127},
          {0, 2, 128},
          {1, 3, 191},
          {0, 3, 64},
          {1, 4, 255}}},
        {"45 degrees", {0, 0}, {3, 3}, whole, {{0, 0, 255}, {1, 1, 255}, {2, 2, 255}, {3, 3, 255}}},
        {"vertical upwards", {3, 4}, {3, 1}, whole, {{3, 1, 255}, {3, 2, 255}, {3, 3, 255}, {3, 4, 255}}},
        {"single point", {7, 7}, {7, 7}, whole, {{7, 7, 255}}},
        {"from outside into the clip", {-6, 3}, {2, 3}, whole, {{0, 3, 255}, {1, 3, 255}, {2, 3, 255}}},
        {"diagonal from outside", {-2, -2}, {1, 1}, whole, {{0, 0, 255}, {1, 1, 255}}},
        {"wholly outside", {20, 0}, {30, 9}, whole, {}},
        {"clip narrowed to one column", {0, 5}, {9, 5}, {3, 0, 3, 15}, {{3, 5, 255}}},
        {"empty clip", {0, 5}, {9, 5}, {5, 5, 4, 4}, {}},
        {"ends at the int32 limits",
         {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
         {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
         whole,
         Diagonal(16)},
    };
    for (const Case& c : cases) {
        YBitmap bitmap;
        MakeBitmap(bitmap, 16, 16);
        bitmap.SetClipRectangle(c.clip);
        YLineRaster::DrawLine<YColorOp::Copy>(bitmap, c.from.x, c.from.y, c.to.x, c.to.y, Ink);
        EXPECT_EQ(CoverageMap(c.expected), ChangedPixels(bitmap)) << c.name;
    }
}

TEST(YLineRaster, CoverageIgnoringOperatorsPaintNeighboursFully)
{
    YBitmap added;
    MakeBitmap(added, 8, 4, 0xFF000000u);
    // 30, 20 and 10 are 1E, 14 and 0A in hex, and alpha 0 leaves the background's FF byte as it
    // was. One uniform word on all eight pixels shows that shares are ignored and that no pixel is
    // added to twice.
    const YColor step = YColor::FromRGBA(30, 20, 10, 0);
    YLineRaster::DrawLine<YColorOp::AddAndOverflow>(added, 0, 0, 4, 1, step);
    const PixelMap touched = ChangedPixels(added, 0xFF000000u);
    EXPECT_EQ(8u, touched.size());
    for (const auto& [at, word] : touched) {
        EXPECT_EQ(0xFF1E140Au, word) << at.first << ", " << at.second;
    }

    // The checker takes the first colour on even x + y, the second on odd, each at its own alpha.
    YBitmap dotted;
    MakeBitmap(dotted, 8, 4, 0xFF000000u);
    YLineRaster::DrawLineChecker(dotted, 0, 0, 4, 1, YColor::FromRGBA(255, 0, 0),
                                 YColor::FromRGBA(0, 0, 255));
    const PixelMap dots = ChangedPixels(dotted, 0xFF000000u);
    EXPECT_EQ(8u, dots.size());
    for (const auto& [at, word] : dots) {
        // A channel of 255 at alpha 255 is expected as FE: that fits a product divided by 256 and
        // cut, 255 * 255 / 256 = 254. Pixel (1, 0) has an odd sum and takes the blue.
        const uint32_t expected = (at.first + at.second) % 2 == 0 ? 0xFFFE0000u : 0xFF0000FEu;
        EXPECT_EQ(expected, word) << at.first << ", " << at.second;
    }
}

// The pen belongs to the bitmap and not to the drawer, so positions are read from the bitmap. The
// steps on the first bitmap depend on their order, since a line starts where the pen was left.
TEST(YLineRaster, DrawerPenContinuesAndStaysOnNothingDrawn)
{
    YBitmap bitmap;
    MakeBitmap(bitmap, 16, 16);
    YDrawerToYBitmap drawer(&bitmap);
    YDrawerToYBitmap other(&bitmap);

    drawer.MoveTo(YPoint{2, 2});
    // DrawLine with two equal points paints one pixel, as the single point case shows. LineTo has
    // to stop before that, or a repeated target would be blended an extra time.
    drawer.LineTo(YPoint{2, 2}, Ink, YColorOp::Copy);
    EXPECT_TRUE(ChangedPixels(bitmap).empty()) << "to the pen itself nothing, not even one pixel";
    EXPECT_EQ((YPoint{2, 2}), bitmap.GetPenPosition());

    for (int32_t op : {0, 17, -1}) {
        drawer.LineTo(YPoint{9, 2}, Ink, static_cast<YColorOp>(op));
        EXPECT_TRUE(ChangedPixels(bitmap).empty()) << "op " << op;
        EXPECT_EQ((YPoint{2, 2}), bitmap.GetPenPosition()) << "op " << op;
    }

    // A second drawer over the same bitmap continues from the same pen.
    other.LineTo(YPoint{5, 2}, Ink, YColorOp::Copy);
    // Columns 2 to 5, both ends included. The count also confirms that the rejected calls above
    // left the pen at column 2.
    EXPECT_EQ(4u, ChangedPixels(bitmap).size());
    EXPECT_EQ((YPoint{5, 2}), bitmap.GetPenPosition());

    // A segment clipped away entirely still moves the pen.
    drawer.LineTo(YPoint{40, 30}, Ink, YColorOp::Copy);
    drawer.LineTo(YPoint{50, 30}, Ink, YColorOp::Copy);
    EXPECT_EQ((YPoint{50, 30}), bitmap.GetPenPosition());

    // The shared point of two LineTo calls is blended twice.
    YBitmap blended;
    MakeBitmap(blended, 16, 16, 0xFF000000u);
    YDrawerToYBitmap third(&blended);
    third.MoveTo(YPoint{0, 0});
    third.LineTo(YPoint{4, 0}, YColor::FromRGBA(255, 255, 255, 128), YColorOp::Alphablend);
    third.LineTo(YPoint{8, 0}, YColor::FromRGBA(255, 255, 255, 128), YColorOp::Alphablend);
    // White at alpha 128 on black gives 255 * 128 / 256 = 127. The second pass keeps about half of
    // that, 63, and adds 127 again, which makes 190 at the joint.
    EXPECT_EQ(127u, PixelAt(blended, 2, 0) & 0xFF);
    EXPECT_EQ(190u, PixelAt(blended, 4, 0) & 0xFF);
}

// A sample spreads its 255 over the pixels around it by its fractional position, so x = 2.5 gives
// 128 and 127. A pixel whose share is zero must not be written: Copy would leave ink with alpha 0
// there, and the map would show it as changed.
TEST(YLineRaster, SubpixelSamplesSplatOntoFourPixels)
{
    struct Case
    {
        const char* name;
        YDoublePoint from, to;
        YRect clip;
        std::vector<Touch> expected;
    };
    const YRect whole{0, 0, 15, 15};
    // Ends at 1e300 would need about as many steps if the line were not cut to the clip first. The
    // one-column clip gives nothing here, although the integer line paints (3, 5) in the same
    // clip; this agrees with YClipLine, which refuses a rectangle without width.
    const Case cases[] = {
        {"whole pixels along x",
         {0.0, 0.0},
         {3.0, 0.0},
         whole,
         {{0, 0, 255}, {1, 0, 255}, {2, 0, 255}, {3, 0, 255}}},
        {"one sample between columns", {2.5, 1.0}, {2.5, 1.0}, whole, {{2, 1, 128}, {3, 1, 127}}},
        {"near-vertical walks down from the upper end",
         {5.0, 4.0},
         {5.0, 0.0},
         whole,
         {{5, 0, 255}, {5, 1, 255}, {5, 2, 255}, {5, 3, 255}, {5, 4, 255}}},
        {"cut at the clip's left border",
         {0.0, 1.0},
         {6.0, 1.0},
         {2, 0, 15, 15},
         {{2, 1, 255}, {3, 1, 255}, {4, 1, 255}, {5, 1, 255}, {6, 1, 255}}},
        {"a one-column clip rejects every line", {0.0, 5.0}, {9.0, 5.0}, {3, 0, 3, 15}, {}},
        {"wholly outside", {20.0, 1.0}, {30.0, 9.0}, whole, {}},
        {"not a number", {std::nan(""), 1.0}, {3.0, 1.0}, whole, {}},
        {"infinite end", {0.0, 1.0}, {std::numeric_limits<double>::infinity(), 1.0}, whole, {}},
        {"huge finite ends",
         {-1e300, 3.0},
         {1e300, 3.0},
         {0, 0, 3, 15},
         {{0, 3, 255}, {1, 3, 255}, {2, 3, 255}, {3, 3, 255}}},
    };
    for (const Case& c : cases) {
        YBitmap bitmap;
        MakeBitmap(bitmap, 16, 16);
        bitmap.SetClipRectangle(c.clip);
        YLineRaster::DrawLineSubpixel<YColorOp::Copy>(bitmap, c.from, c.to, Ink);
        EXPECT_EQ(CoverageMap(c.expected), ChangedPixels(bitmap)) << c.name;
    }
}

TEST(YLineRaster, SubpixelDiagonalSamplesEveryUnitOfLength)
{
    // Samples at 0, 0.707 ... 2.828 along both axes: the end (3, 3) is reached only by the shares of
    // the last two samples (3 + 174), not sampled itself (which would saturate it).
    YBitmap bitmap;
    MakeBitmap(bitmap, 8, 8, 0xFF000000u);
    YLineRaster::DrawLineSubpixel<YColorOp::Add>(bitmap, {0.0, 0.0}, {3.0, 3.0},
                                                 YColor::FromRGBA(255, 255, 255));
    // The last two samples lie 0.121 and 0.828 past row and column 2. Their shares of (3, 3) are
    // the squares of these fractions times 255, about 3.75 and 175, which arrive as 3 and 174
    // after rounding.
    EXPECT_EQ(177u, PixelAt(bitmap, 3, 3) & 0xFF);

    // No accumulation buffer: each of the three samples near (2, 2) adds its colour once more.
    YBitmap counted;
    MakeBitmap(counted, 8, 8, 0xFF000000u);
    YLineRaster::DrawLineSubpixel<YColorOp::AddAndOverflow>(counted, {0.0, 0.0}, {6.0, 6.0},
                                                            YColor::FromRGBA(10, 0, 0, 0));
    // The samples at 1.414, 2.121 and 2.828 have (2, 2) among their four pixels. The operator
    // ignores coverage, so they add 10 apiece, and 30 is 0x1E.
    EXPECT_EQ(0xFF1E0000u, PixelAt(counted, 2, 2));
}

TEST(YLineRaster, DoublePenIsSeparateAndMovesEvenWhenNothingShows)
{
    YBitmap bitmap;
    MakeBitmap(bitmap, 16, 16);
    YDrawerToYBitmap drawer(&bitmap);
    drawer.MoveTo(YPoint{1, 1});
    drawer.MoveToDouble(YDoublePoint{2.0, 2.0});

    // Doubles near 2 lie about 4e-16 apart, so adding 1e-21 gives exactly 2.0 and the target
    // equals the pen.
    drawer.LineToDouble(YDoublePoint{2.0 + 1e-21, 2.0}, Ink, YColorOp::Copy);
    EXPECT_TRUE(ChangedPixels(bitmap).empty());
    EXPECT_EQ((YDoublePoint{2.0, 2.0}), bitmap.GetDoublePenPosition());

    // If None moved the pen to x = 40, the next line would cover columns 5 to 15 and not the four
    // pixels from 2 to 5.
    drawer.LineToDouble(YDoublePoint{40.0, 2.0}, Ink, YColorOp::None);
    EXPECT_EQ((YDoublePoint{2.0, 2.0}), bitmap.GetDoublePenPosition());

    drawer.LineToDouble(YDoublePoint{5.0, 2.0}, Ink, YColorOp::Copy);
    EXPECT_EQ(4u, ChangedPixels(bitmap).size());
    drawer.LineToDouble(YDoublePoint{50.0, 40.0}, Ink, YColorOp::Copy);
    drawer.LineToDouble(YDoublePoint{60.0, 40.0}, Ink, YColorOp::Copy);
    EXPECT_EQ((YDoublePoint{60.0, 40.0}), bitmap.GetDoublePenPosition());
    EXPECT_EQ((YPoint{1, 1}), bitmap.GetPenPosition()) << "the integer pen is another pair";
}

// YClipLine changes its two points in place and returns whether anything is left to draw. It puts
// the end with the smaller x first and slides an outer end along the line to the border. From (-2,
// 0) to (4, 6) the slope is 1, so the left end becomes (0, 2); from (2, 5) to (4, 15) it is 5, so
// y = 9 is met at x = 2.8.
TEST(YClip, LineInDoublesMovesEndsOntoTheBorder)
{
    struct Case
    {
        const char* name;
        double left, top, right, bottom;
        YDoublePoint a, b;
        bool drawn;
        YDoublePoint expectedA, expectedB;
    };
    const double huge = 1e308;
    // The line past the corner satisfies x + y = -2: its bounding box overlaps the rectangle, yet
    // the line misses it, so comparing the ends with the borders is not enough. The difference
    // between -1e308 and 1e308 exceeds the largest double, about 1.8e308, and the table expects
    // false for it.
    const Case cases[] = {
        {"inside, put in order of x", 0, 0, 9, 9, {5, 5}, {1, 2}, true, {1, 2}, {5, 5}},
        {"across the left edge", 0, 0, 9, 9, {-2, 0}, {4, 6}, true, {0, 2}, {4, 6}},
        {"across the right edge", 0, 0, 9, 9, {5, 5}, {15, 5}, true, {5, 5}, {9, 5}},
        {"across the top edge", 0, 0, 9, 9, {2, -4}, {6, 4}, true, {4, 0}, {6, 4}},
        {"across the bottom edge", 0, 0, 9, 9, {2, 5}, {4, 15}, true, {2, 5}, {2.8, 9}},
        {"above", 0, 0, 9, 9, {1, -3}, {5, -1}, false, {}, {}},
        {"past a corner", 0, 0, 9, 9, {-5, 3}, {3, -5}, false, {}, {}},
        {"one column wide", 3, 0, 3, 9, {0, 5}, {9, 5}, false, {}, {}},
        {"one row high", 0, 4, 9, 4, {0, 4}, {9, 4}, false, {}, {}},
        {"huge but finite ends", 0, 0, 9, 9, {-1e300, 5}, {1e300, 5}, true, {0, 5}, {9, 5}},
        {"products that overflow", 0, 0, 9, 9, {-huge, -huge}, {huge, huge}, false, {}, {}},
        {"not a number", 0, 0, 9, 9, {std::nan(""), 5}, {3, 5}, false, {}, {}},
    };
    for (const Case& c : cases) {
        YDoublePoint a = c.a;
        YDoublePoint b = c.b;
        EXPECT_EQ(c.drawn, YClipLine(c.left, c.top, c.right, c.bottom, a, b)) << c.name;
        // The ends are compared only for a line that is drawn; the refused cases carry empty
        // points as placeholders.
        if (c.drawn) {
            EXPECT_DOUBLE_EQ(c.expectedA.x, a.x) << c.name;
            EXPECT_DOUBLE_EQ(c.expectedA.y, a.y) << c.name;
            EXPECT_DOUBLE_EQ(c.expectedB.x, b.x) << c.name;
            EXPECT_DOUBLE_EQ(c.expectedB.y, b.y) << c.name;
        }
    }
}

TEST(YLineRaster, PolyLineIsAnOpenChainThatLeavesThePenAtTheEnd)
{
    // Half alpha is the probe: one pass reads 127 and two read 190, where opaque ink would hide
    // double painting. Five pixels on row 0 and four in column 4 share the joint, which leaves
    // eight.
    const YColor half = YColor::FromRGBA(255, 255, 255, 128);
    YBitmap bitmap;
    MakeBitmap(bitmap, 8, 8, 0xFF000000u);
    YDrawerToYBitmap drawer(&bitmap);
    drawer.PolyLine(Points({{0, 0}, {4, 0}, {4, 3}}), half, YColorOp::Alphablend);
    const PixelMap touched = ChangedPixels(bitmap, 0xFF000000u);
    EXPECT_EQ(8u, touched.size()) << "no segment back to the first point";
    EXPECT_EQ(127u, PixelAt(bitmap, 2, 0) & 0xFF);
    EXPECT_EQ(190u, PixelAt(bitmap, 4, 0) & 0xFF) << "the inner point is blended twice";
    EXPECT_EQ((YPoint{4, 3}), bitmap.GetPenPosition());

    // Repeated points are passed over: one segment, as a single line gives.
    YBitmap repeated, single;
    MakeBitmap(repeated, 8, 8, 0xFF000000u);
    MakeBitmap(single, 8, 8, 0xFF000000u);
    // Drawing the zero-length segment would blend (0, 0) once more and make it brighter than in
    // the single line.
    YLineRaster::PolyLine<YColorOp::Alphablend>(repeated, Points({{0, 0}, {0, 0}, {5, 0}}), half);
    YLineRaster::DrawLine<YColorOp::Alphablend>(single, 0, 0, 5, 0, half);
    EXPECT_TRUE(linestest::SamePixels(single, repeated));

    // One point sets the pen and draws nothing; no points and op None leave the pen.
    YBitmap quiet;
    MakeBitmap(quiet, 8, 8);
    YDrawerToYBitmap quietDrawer(&quiet);
    quietDrawer.MoveTo(YPoint{6, 6});
    quietDrawer.PolyLine(Points({}), Ink, YColorOp::Copy);
    EXPECT_EQ((YPoint{6, 6}), quiet.GetPenPosition());
    quietDrawer.PolyLine(Points({{1, 1}, {5, 5}}), Ink, YColorOp::None);
    EXPECT_EQ((YPoint{6, 6}), quiet.GetPenPosition());
    quietDrawer.PolyLine(Points({{3, 2}}), Ink, YColorOp::Copy);
    EXPECT_EQ((YPoint{3, 2}), quiet.GetPenPosition());
    EXPECT_TRUE(ChangedPixels(quiet).empty());
}

// The stored alpha is the given alpha scaled by coverage, and the old pixel does not shine
// through. An opaque white background makes any remainder of it visible.
TEST(YLineRaster, GraphLinesReplacePixelsWithTheGivenAlpha)
{
    const YColor color = YColor::FromRGBA(0x11, 0x22, 0x33, 7); // its own alpha plays no part
    const uint32_t rgb = 0x112233u;

    YBitmap flat;
    MakeBitmap(flat, 16, 8, 0xFFFFFFFFu);
    YDrawerToYBitmap::DrawLineAlpha(flat, 0, 5, 10, 5, color, 200);
    for (int32_t x = 0; x <= 10; ++x) {
        EXPECT_EQ(rgb | 200u << 24, PixelAt(flat, x, 5)) << x;
    }
    EXPECT_EQ(11u, ChangedPixels(flat, 0xFFFFFFFFu).size());

    // A neighbour with small coverage loses its colour and alpha entirely.
    YBitmap sloped;
    MakeBitmap(sloped, 8, 8, 0xFFFFFFFFu);
    YDrawerToYBitmap::DrawLineAlpha(sloped, 0, 0, 4, 1, color, 255);
    // (1, 1) is the lesser pixel of the quarter slope, with coverage 64, so alpha 255 is stored as
    // 64.
    EXPECT_EQ(rgb | 64u << 24, PixelAt(sloped, 1, 1));
    EXPECT_EQ(rgb | 255u << 24, PixelAt(sloped, 4, 1));

    YBitmap diagonal;
    MakeBitmap(diagonal, 8, 8);
    YDrawerToYBitmap::DrawLineAlpha(diagonal, 0, 0, 3, 3, color, 90);
    EXPECT_EQ(4u, ChangedPixels(diagonal).size());

    YBitmap pen;
    MakeBitmap(pen, 8, 8);
    // LineToAlpha is static and starts at the bitmap's own pen, so the pen is set on the bitmap
    // and no drawer is needed.
    pen.SetPenPosition(YPoint{3, 3});
    YDrawerToYBitmap::LineToAlpha(pen, YPoint{3, 3}, color, 255);
    EXPECT_TRUE(ChangedPixels(pen).empty()) << "to the pen itself nothing, not even the end pixel";
    YDrawerToYBitmap::LineToAlpha(pen, YPoint{6, 3}, color, 255);
    EXPECT_EQ(4u, ChangedPixels(pen).size());
    EXPECT_EQ((YPoint{6, 3}), pen.GetPenPosition());
}

// White still darkens by one step: 0x64 is 100, and 100 * 255 / 256 cuts to 99, or 0x63. The alpha
// is then replaced whatever the old 0x20 was: 77 is 0x4D and 99 is 0x63.
TEST(YLineRaster, ModulateSpansDarkenThenSetTheAlpha)
{
    const YColor white = YColor::FromRGBA(255, 255, 255);
    YBitmap bitmap;
    MakeBitmap(bitmap, 10, 10, 0x20646464u);
    bitmap.SetClipRectangle(YRect{1, 1, 8, 8});
    YDrawerToYBitmap::HorizontalLineModulateAlpha(bitmap, 12, 2, -3, white, 77); // reversed, clipped
    YDrawerToYBitmap::VerticalLineModulateAlpha(bitmap, 5, 4, 6, white, 99);
    YDrawerToYBitmap::HorizontalLineModulateAlpha(bitmap, 0, 0, 9, white, 1); // row outside the clip
    for (int32_t x = 0; x < 10; ++x) {
        const uint32_t expected = x >= 1 && x <= 8 ? 0x4D636363u : 0x20646464u;
        EXPECT_EQ(expected, PixelAt(bitmap, x, 2)) << x;
    }
    for (int32_t y = 4; y <= 6; ++y) {
        EXPECT_EQ(0x63636363u, PixelAt(bitmap, 5, y)) << y;
    }
    // Row 2 and rows 4 to 6 do not meet, so eight and three pixels add up without overlap; paint
    // on row 0 would raise the count.
    EXPECT_EQ(8u + 3u, ChangedPixels(bitmap, 0x20646464u).size());
}
