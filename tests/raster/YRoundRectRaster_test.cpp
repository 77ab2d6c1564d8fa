// Rounded rectangles, outlined and filled: the quoted coverage examples, touch counts (once for a
// radius of 1 and more, the square-corner doubles as quoted), clipping against the full shape and
// rectangles or radii out of range.
#include "raster/YRoundRectRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "RoundShapeRecorder.h"

namespace {

using namespace roundtest;

using PixelMap = std::map<std::pair<int32_t, int32_t>, int32_t>;

// The returned lambda copies rect and r, so a Shape can sit in a case table and be recorded
// several times, as the clipping test does. Bitmap and blender arrive only when it runs.
Shape Outline(YRect rect, int32_t r)
{
    return [=](YBitmap& b, const RecordingBlender& blender) { YRoundRectangleWith(b, rect, r, blender); };
}

Shape Filled(YRect rect, int32_t r)
{
    return [=](YBitmap& b, const RecordingBlender& blender) { YFillRoundRectangleWith(b, rect, r, blender); };
}

// A second touch of a pixel overwrites the first here, so doubles disappear. Callers that care
// about them compare the touch count with the map size as well.
PixelMap ByPixel(const std::vector<Touch>& touches)
{
    PixelMap out;
    for (const Touch& t : touches) {
        out[{t.x, t.y}] = t.coverage;
    }
    return out;
}

using Counts = std::map<std::pair<int32_t, int32_t>, int>;

TEST(YRoundRectRaster, OutlineExampleCoverages)
{
    // Rectangle (10, 10)-(24, 20), r = 4: the quoted top row, left column, inner partners and
    // closing pixels; the bottom row and right column are their mirror images about (17, 15).
    PixelMap quoted;
    // The straight run lies between the arc centres: 10 + 4 = 14 to 24 - 4 = 20.
    for (int32_t x = 14; x <= 20; ++x) {
        quoted[{x, 10}] = 255;
    }
    for (int32_t y = 14; y <= 16; ++y) {
        quoted[{10, y}] = 255;
    }
    for (const auto& [pixel, coverage] : PixelMap{{{13, 10}, 222},
                                                  {{21, 10}, 222},
                                                  {{12, 10}, 118},
                                                  {{22, 10}, 118},
                                                  {{10, 13}, 222},
                                                  {{10, 17}, 222},
                                                  {{10, 12}, 118},
                                                  {{10, 18}, 118}}) {
        quoted[pixel] = coverage;
    }
    for (const auto& p :
         {std::pair{13, 11}, {21, 11}, {13, 19}, {21, 19}, {11, 13}, {23, 13}, {11, 17}, {23, 17}}) {
        quoted[p] = 33;
    }
    for (const auto& p :
         {std::pair{12, 11}, {22, 11}, {12, 19}, {22, 19}, {11, 12}, {23, 12}, {11, 18}, {23, 18}}) {
        quoted[p] = 137;
    }
    // The diagonal pixel of each corner, one step in from both edges.
    for (const auto& p : {std::pair{11, 11}, {23, 11}, {11, 19}, {23, 19}}) {
        quoted[p] = 164;
    }
    PixelMap expected = quoted;
    // The mirror sums the opposite edges: 10 + 24 = 34 and 10 + 20 = 30, so (13, 10) goes to (21,
    // 20). Inner pixels map onto each other with equal coverage, as (13, 11) onto (21, 19).
    // Reading quoted while writing expected keeps the map being walked unchanged.
    for (const auto& [pixel, coverage] : quoted) {
        expected[{34 - pixel.first, 30 - pixel.second}] = coverage;
    }

    const std::vector<Touch> touches = Record(Outline({10, 10, 24, 20}, 4), 40, 40);
    // 38 quoted pixels and 18 new mirror images make 56. This check finds doubles, which ByPixel
    // would hide.
    EXPECT_EQ(expected.size(), touches.size()) << "every pixel once";
    EXPECT_EQ(expected, ByPixel(touches));
}

TEST(YRoundRectRaster, OutlineRadiusIsReducedToFit)
{
    // hh = 5 for (10, 10)-(24, 20); a square of 9 pixels with r = 4 is the circle of radius 4.
    EXPECT_EQ(Record(Outline({10, 10, 24, 20}, 5), 40, 40), Record(Outline({10, 10, 24, 20}, 30), 40, 40));
    const std::vector<Touch> circle = Record(
        [](YBitmap& b, const RecordingBlender& blender) {
            YCircleWith(b, YPoint{4, 4}, 4, blender);
        },
        12, 12);
    // Both arc centres fall on 4 (0 + 4 and 8 - 4), which leaves no straight run between the
    // corners.
    EXPECT_EQ(circle, Record(Outline({0, 0, 8, 8}, 4), 12, 12));

    // Square (0, 0)-(9, 9), r = 4: cW = 4 and cE = 5.
    const PixelMap square = ByPixel(Record(Outline({0, 0, 9, 9}, 4), 12, 12));
    // With an even side the row has two middle pixels, columns 4 and 5, and the arcs mirror around
    // them: 3 with 6, 2 with 7.
    const std::pair<int32_t, int32_t> topRow[] = {{2, 118}, {3, 222}, {4, 255}, {5, 255}, {6, 222}, {7, 118}};
    for (const auto& [x, coverage] : topRow) {
        // at() throws for a pixel that was not touched, so a gap in the row fails the test instead
        // of reading as 0.
        EXPECT_EQ(coverage, square.at({x, 0})) << "column " << x;
    }
    EXPECT_EQ(0u, square.count({1, 0}));
    EXPECT_EQ(0u, square.count({8, 0}));
}

TEST(YRoundRectRaster, OutlineTouchCounts)
{
    struct Case
    {
        const char* name;
        YRect rect;
        int32_t r;
        Counts expected;
    };
    Counts plain; // r = 0 on (10, 10)-(14, 13): 14 pixels, the corners twice
    for (int32_t x = 10; x <= 14; ++x) {
        plain[{x, 10}] = plain[{x, 13}] = 1;
    }
    for (int32_t y = 11; y <= 12; ++y) {
        plain[{10, y}] = plain[{14, y}] = 1;
    }
    for (const auto& corner : {std::pair{10, 10}, {14, 10}, {10, 13}, {14, 13}}) {
        // Each corner belongs to one horizontal and one vertical edge, and with square corners
        // both edges draw it.
        plain[corner] = 2;
    }
    Counts thin; // (10, 10)-(10, 15): both side edges on column 10
    for (int32_t y = 10; y <= 15; ++y) {
        // The end pixels get both side edges plus the one-pixel top or bottom edge, hence 3.
        thin[{10, y}] = (y == 10 || y == 15) ? 3 : 2;
    }
    // Sides of one or two pixels have a half extent of 0, so a radius of 50, 3 or 9 falls to 0 and
    // the square-corner doubles apply. A single pixel is its own four edges and counts 4. Inverted
    // rectangles draw nothing.
    const Case cases[] = {
        {"square corners", {10, 10, 14, 13}, 0, plain},
        {"negative radius draws square corners", {10, 10, 14, 13}, -7, plain},
        {"2 x 2 whatever the radius",
         {10, 10, 11, 11},
         50,
         {{{10, 10}, 2}, {{11, 10}, 2}, {{10, 11}, 2}, {{11, 11}, 2}}},
        {"one pixel wide", {10, 10, 10, 15}, 3, thin},
        {"single pixel", {10, 10, 10, 10}, 9, {{{10, 10}, 4}}},
        {"inverted across", {14, 10, 10, 13}, 1, {}},
        {"inverted down", {10, 13, 14, 10}, 1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, CountTouches(Record(Outline(c.rect, c.r), 30, 30))) << c.name;
    }
}

TEST(YRoundRectRaster, EveryPixelOnceForRadiiFromOne)
{
    YBitmap bitmap(60, 60, false);
    // Sides start at 3 because (3 - 1) / 2 = 1 keeps the reduced radius at 1 or more; with a side
    // of 2 it would fall to 0 and corners would double. The largest rectangle ends at (44, 47),
    // inside the bitmap, so clipping cannot hide a touch.
    for (int32_t w = 3; w <= 40; w += 1) {
        for (int32_t h : {3, 4, 9, 20, 41}) {
            for (int32_t r = 1; r <= 21; r += 2) {
                const YRect rect{5, 7, 5 + w - 1, 7 + h - 1};
                // A new blender for each shape, since the counts add up over its life.
                const CountingBlender outline(60, 60);
                YRoundRectangleWith(bitmap, rect, r, outline);
                ASSERT_EQ(1, outline.MaxCount()) << "outline " << rect << " r = " << r;
                const CountingBlender filled(60, 60);
                YFillRoundRectangleWith(bitmap, rect, r, filled);
                ASSERT_EQ(1, filled.MaxCount()) << "filled " << rect << " r = " << r;
                for (int32_t y = 0; y < 60; ++y) {
                    for (int32_t x = 0; x < 60; ++x) {
                        // Every pixel of the filled shape lies in the rectangle, and so does the outline.
                        if (!rect.Contains(x, y)) {
                            ASSERT_EQ(0, filled.Count(x, y) + outline.Count(x, y)) << rect << " r = " << r;
                        }
                    }
                }
            }
        }
    }
}

TEST(YRoundRectRaster, FilledExampleCoverages)
{
    struct Case
    {
        const char* name;
        YRect rect;
        int32_t r;
        // Pixels not listed here are expected at 255; -1 demands that the pixel is not touched at
        // all, which differs from a touch with coverage 0.
        PixelMap special; // pixels of the rectangle whose coverage is not 255, or -1 when left out
    };
    const Case cases[] = {
        {"radius 1",
         {10, 10, 19, 15},
         1,
         {{{10, 10}, 149}, {{19, 10}, 149}, {{10, 15}, 149}, {{19, 15}, 149}}},
        {"radius 5 reduced to 1",
         {10, 10, 12, 14},
         5,
         {{{10, 10}, 149}, {{12, 10}, 149}, {{10, 14}, 149}, {{12, 14}, 149}}},
        {"radius 3",
         {10, 10, 21, 19},
         3,
         {{{10, 10}, -1},  {{11, 10}, 100}, {{12, 10}, 213}, {{19, 10}, 213}, {{20, 10}, 100},
          {{21, 10}, -1},  {{10, 11}, 100}, {{21, 11}, 100}, {{10, 12}, 213}, {{21, 12}, 213},
          {{10, 17}, 213}, {{21, 17}, 213}, {{10, 18}, 100}, {{21, 18}, 100}, {{10, 19}, -1},
          {{11, 19}, 100}, {{12, 19}, 213}, {{19, 19}, 213}, {{20, 19}, 100}, {{21, 19}, -1}}},
        {"radius 0", {3, 4, 9, 6}, 0, {}},
        {"negative radius fills the plain rectangle", {3, 4, 9, 6}, -3, {}},
        {"one pixel high", {3, 4, 9, 4}, 4, {}},
        {"two pixels wide", {3, 4, 4, 12}, 4, {}},
    };
    for (const Case& c : cases) {
        // Builds the full rectangle and applies the exceptions. Radius 3 gives 12 * 10 = 120
        // pixels less the 4 corners left out, so 116 touches.
        PixelMap expected;
        for (int32_t y = c.rect.top; y <= c.rect.bottom; ++y) {
            for (int32_t x = c.rect.left; x <= c.rect.right; ++x) {
                const auto found = c.special.find({x, y});
                if (found == c.special.end()) {
                    expected[{x, y}] = 255;
                } else if (found->second >= 0) {
                    expected[{x, y}] = found->second;
                }
            }
        }
        const std::vector<Touch> touches = Record(Filled(c.rect, c.r), 30, 30);
        EXPECT_EQ(expected.size(), touches.size()) << c.name << ": every pixel once";
        EXPECT_EQ(expected, ByPixel(touches)) << c.name;
    }
    EXPECT_TRUE(Record(Filled({10, 10, 9, 15}, 2), 30, 30).empty());
    EXPECT_TRUE(Record(Filled({10, 10, 15, 9}, 2), 30, 30).empty());
}

TEST(YRoundRectRaster, ClippedShapeIsTheFullShapeCutByTheClip)
{
    struct ShapeCase
    {
        const char* name;
        Shape shape;
    };
    // The height of (4, 6)-(50, 40) allows a radius of at most 17, so 30 is drawn as 17. The
    // square with radius 10 has no straight edges.
    const ShapeCase shapes[] = {
        {"outline r 0", Outline({4, 6, 50, 40}, 0)},
        {"outline r 7", Outline({4, 6, 50, 40}, 7)},
        {"outline r 17 (half the height)", Outline({4, 6, 50, 40}, 30)},
        {"outline square", Outline({10, 10, 30, 30}, 10)},
        {"filled r 0", Filled({4, 6, 50, 40}, 0)},
        {"filled r 7", Filled({4, 6, 50, 40}, 7)},
        {"filled r 17", Filled({4, 6, 50, 40}, 30)},
        {"filled square", Filled({10, 10, 30, 30}, 10)},
    };
    // The clips include one column, one row lying on the top edge y = 6, small windows over single
    // corners, and an empty rectangle that must yield no touches. Edges are inclusive, so 60
    // reaches past the last pixel, 59.
    const YRect clips[] = {
        {0, 0, 20, 60},   {30, 0, 60, 60}, {0, 0, 60, 8}, {0, 12, 60, 60},  {6, 7, 13, 14},
        {45, 35, 52, 44}, {25, 0, 25, 60}, {0, 6, 60, 6}, {20, 20, 30, 30}, {40, 40, 39, 39},
    };
    for (const ShapeCase& s : shapes) {
        const std::vector<Touch> full = Record(s.shape, 60, 60);
        for (const YRect& clip : clips) {
            // Fitting the radius to the clipped rectangle instead of the full one would change the
            // arcs and fail here.
            EXPECT_EQ(CutByClip(full, clip), Record(s.shape, 60, 60, clip))
                << s.name << " clipped to " << clip;
        }
    }
}

TEST(YRoundRectRaster, RectanglesAndRadiiAtTheEndsOfTheRangeStayDefined)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case
    {
        const char* name;
        YRect rect;
        int32_t r;
    };
    // The width of the whole plane does not fit in int32_t, and kMin has no positive counterpart,
    // so plain 32-bit subtraction or negation would overflow. In the corner case half the side is
    // 92680 / 2 = 46340, which puts the arc centre at (10, 10).
    const Case cases[] = {
        {"the whole plane", {kMin, kMin, kMax, kMax}, kMax},
        {"the whole plane, square corners", {kMin, kMin, kMax, kMax}, 0},
        {"far corner", {kMax - 10, kMax - 10, kMax, kMax}, 3},
        {"near corner", {kMin, kMin, kMin + 10, kMin + 10}, 3},
        {"single far pixel", {kMax, kMin, kMax, kMin}, 0},
        {"corner over the bitmap", {-46330, -46330, 46350, 46350}, kMax},
        {"most negative radius", {2, 2, 20, 20}, kMin},
    };
    for (const Case& c : cases) {
        Counts outline = CountTouches(Record(Outline(c.rect, c.r), 32, 32));
        Counts filled = CountTouches(Record(Filled(c.rect, c.r), 32, 32));
        for (const auto& [pixel, count] : filled) {
            EXPECT_EQ(1, count) << c.name;
        }
        // Square-corner outlines may touch a corner twice, so the single-touch rule is checked for
        // positive radii only.
        if (c.r > 0) {
            for (const auto& [pixel, count] : outline) {
                EXPECT_EQ(1, count) << c.name;
            }
        }
    }
    // The whole plane covers the bitmap once; its outline lies far outside.
    EXPECT_EQ(32u * 32u, Record(Filled({kMin, kMin, kMax, kMax}, kMax), 32, 32).size());
    EXPECT_TRUE(Record(Outline({kMin, kMin, kMax, kMax}, kMax), 32, 32).empty());
    // A corner radius beyond the limit is drawn with the limit.
    // The top of the left corner arc passes (10, 10).
    const YRect wide{-46330, 10, 200000, 200000};
    EXPECT_EQ(Record(Outline(wide, 46340), 32, 32), Record(Outline(wide, 46345), 32, 32));
    // Without this, two empty recordings would satisfy the comparison above.
    EXPECT_FALSE(Record(Outline(wide, 46340), 32, 32).empty());
    EXPECT_EQ(Record(Filled(wide, 46340), 32, 32), Record(Filled(wide, kMax), 32, 32));
}

TEST(YRoundRectRaster, OperationMembersBlendTheCoverage)
{
    YBitmap bitmap(8, 8, false);
    uint32_t* p = bitmap.GetPixels();

    // Copy: corner pixels of coverage 149 get alpha (149 * 256) >> 8.
    bitmap.Fill(YColor::FromWord(0xFF000000));
    YBitmapFillRoundRectangle<YColorOp::Copy>(bitmap, YRect{1, 1, 6, 5}, 1, YColor::FromWord(0xFF405060));
    // 149 is 0x95; Copy puts it in the alpha byte and leaves the colour bytes as given.
    EXPECT_EQ(0x95405060u, p[1 * 8 + 1]);
    EXPECT_EQ(0xFF405060u, p[2 * 8 + 1]);
    EXPECT_EQ(0xFF000000u, p[0 * 8 + 0]);

    // AddAndOverflow adds once per touch: twice at the square corners of an outline.
    bitmap.Fill(YColor::FromWord(0xFF000000));
    YBitmapRoundRectangle<YColorOp::AddAndOverflow>(bitmap, YRect{1, 1, 5, 4}, 0,
                                                    YColor::FromWord(0x00010101));
    // Pixel (1, 1) lies on the top and left edges, so 01 is added twice per channel. Its neighbour
    // (2, 1) is on the top edge only, and (2, 2) is inside the outline.
    EXPECT_EQ(0xFF020202u, p[1 * 8 + 1]);
    EXPECT_EQ(0xFF010101u, p[1 * 8 + 2]);
    EXPECT_EQ(0xFF000000u, p[2 * 8 + 2]);
}

} // namespace
