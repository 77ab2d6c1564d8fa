// Circle outlines and filled circles: the quoted coverage tables, one touch per pixel, clipping
// against the full shape, radii out of range and the colour-operation members on real pixels.
#include "raster/YCircleRaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "RoundShapeRecorder.h"

namespace {

using namespace roundtest;

Shape Ring(int32_t x, int32_t y, int32_t r)
{
    return [=](YBitmap& b, const RecordingBlender& blender) { YCircleWith(b, YPoint{x, y}, r, blender); };
}

Shape Disc(int32_t x, int32_t y, int32_t r)
{
    return [=](YBitmap& b, const RecordingBlender& blender) { YFillCircleWith(b, YPoint{x, y}, r, blender); };
}

// Offsets from the centre with their coverage; every pixel must appear once.
std::map<std::pair<int32_t, int32_t>, int32_t> ByOffset(const std::vector<Touch>& touches, int32_t cx,
                                                        int32_t cy)
{
    std::map<std::pair<int32_t, int32_t>, int32_t> out;
    for (const Touch& t : touches) {
        out[{t.x - cx, t.y - cy}] = t.coverage;
    }
    return out;
}

TEST(YCircleRaster, RingCoverageTables)
{
    struct Case
    {
        int32_t r;
        std::vector<Octant> octant; // (dx, dy) mirrored into all eight octants
    };
    const Case cases[] = {
        {1, {{0, 1, 255}, {1, 1, 0}}},
        {2, {{0, 2, 255}, {1, 2, 186}, {1, 1, 69}}},
        {3, {{0, 3, 255}, {1, 3, 211}, {1, 2, 44}, {2, 3, 60}, {2, 2, 195}}},
        {5,
         {{0, 5, 255}, {1, 5, 229}, {1, 4, 26}, {2, 5, 148}, {2, 4, 107}, {3, 5, 0}, {3, 4, 255}, {4, 4, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<Touch> touches = Record(Ring(20, 20, c.r), 41, 41);
        const auto expected = Mirrored(c.octant);
        EXPECT_EQ(expected.size(), touches.size()) << "r = " << c.r << ": every pixel once";
        EXPECT_EQ(expected, ByOffset(touches, 20, 20)) << "r = " << c.r;
    }
}

TEST(YCircleRaster, RadiusZeroRingHandsTheCentreOverFourTimes)
{
    const std::vector<Touch> touches = Record(Ring(3, 4, 0), 8, 8);
    EXPECT_EQ(std::vector<Touch>(4, Touch{3, 4, 255}), touches);
}

TEST(YCircleRaster, RingTouchesEveryPixelOnce)
{
    std::vector<int32_t> radii;
    for (int32_t r = 1; r <= 260; ++r) {
        radii.push_back(r);
    }
    radii.insert(radii.end(), {511, 700, 1000, 1023});
    for (const int32_t r : radii) {
        const int32_t size = 2 * r + 3;
        const int32_t c = r + 1;
        YBitmap bitmap(size, size, false);
        const CountingBlender counter(size, size);
        YCircleWith(bitmap, YPoint{c, c}, r, counter);
        ASSERT_EQ(1, counter.MaxCount()) << "r = " << r;
        if (r > 100) {
            continue;
        }
        // Eight-fold symmetry: the mirror images of every pixel are touched alike.
        for (int32_t dy = -r - 1; dy <= r + 1; ++dy) {
            for (int32_t dx = -r - 1; dx <= r + 1; ++dx) {
                const int32_t count = counter.Count(c + dx, c + dy);
                const int32_t coverage = counter.Coverage(c + dx, c + dy);
                for (const auto& [ix, iy] : {std::pair{-dx, dy}, std::pair{dx, -dy}, std::pair{dy, dx}}) {
                    ASSERT_EQ(count, counter.Count(c + ix, c + iy))
                        << "r = " << r << " at " << dx << ", " << dy;
                    ASSERT_EQ(coverage, counter.Coverage(c + ix, c + iy))
                        << "r = " << r << " at " << dx << ", " << dy;
                }
            }
        }
    }
}

TEST(YCircleRaster, DiscCoverageTables)
{
    struct Row
    {
        int32_t dy;
        int32_t firstDx;
        std::vector<int32_t> coverages; // left to right
    };
    struct Case
    {
        int32_t r;
        std::vector<Row> rows; // top to bottom
    };
    const std::vector<int32_t> seven(7, 255);
    const Case cases[] = {
        {1, {{-1, -1, {149, 255, 149}}, {0, -1, {255, 255, 255}}, {1, -1, {149, 255, 149}}}},
        {2,
         {{-2, -1, {194, 255, 194}},
          {-1, -2, {194, 255, 255, 255, 194}},
          {0, -2, {255, 255, 255, 255, 255}},
          {1, -2, {194, 255, 255, 255, 194}},
          {2, -1, {194, 255, 194}}}},
        {3,
         {{-3, -2, {100, 213, 255, 213, 100}},
          {-2, -3, {100, 255, 255, 255, 255, 255, 100}},
          {-1, -3, {213, 255, 255, 255, 255, 255, 213}},
          {0, -3, seven},
          {1, -3, {213, 255, 255, 255, 255, 255, 213}},
          {2, -3, {100, 255, 255, 255, 255, 255, 100}},
          {3, -2, {100, 213, 255, 213, 100}}}},
    };
    for (const Case& c : cases) {
        std::vector<Touch> expected;
        for (const Row& row : c.rows) {
            for (size_t i = 0; i < row.coverages.size(); ++i) {
                expected.push_back(
                    {10 + row.firstDx + static_cast<int32_t>(i), 10 + row.dy, row.coverages[i]});
            }
        }
        EXPECT_EQ(expected, Record(Disc(10, 10, c.r), 21, 21)) << "R = " << c.r;
    }
}

TEST(YCircleRaster, DiscTouchesEveryPixelOnceAndNothingForRadiusZeroOrLess)
{
    for (int32_t r = 1; r <= 200; ++r) {
        // The bitmap is one pixel wider than the bounding square on every side, which stays untouched.
        const int32_t size = 2 * r + 3;
        const int32_t c = r + 1;
        YBitmap bitmap(size, size, false);
        const CountingBlender counter(size, size);
        YFillCircleWith(bitmap, YPoint{c, c}, r, counter);
        ASSERT_EQ(1, counter.MaxCount()) << "R = " << r;
        for (int32_t i = 0; i < size; ++i) {
            ASSERT_EQ(0, counter.Count(i, 0) + counter.Count(i, size - 1) + counter.Count(0, i) +
                             counter.Count(size - 1, i))
                << "R = " << r;
        }
        // Pixels within R are all inside, with full coverage.
        for (int32_t dy = -r; dy <= r; ++dy) {
            for (int32_t dx = -r; dx <= r; ++dx) {
                if (dx * dx + dy * dy <= r * r) {
                    ASSERT_EQ(1, counter.Count(c + dx, c + dy)) << "R = " << r << " at " << dx << ", " << dy;
                    ASSERT_EQ(255, counter.Coverage(c + dx, c + dy))
                        << "R = " << r << " at " << dx << ", " << dy;
                }
            }
        }
    }
    for (const int32_t r : {0, -1, -5, std::numeric_limits<int32_t>::min()}) {
        EXPECT_TRUE(Record(Disc(10, 10, r), 21, 21).empty()) << "R = " << r;
        if (r < 0) {
            EXPECT_TRUE(Record(Ring(10, 10, r), 21, 21).empty()) << "r = " << r;
        }
    }
}

struct ClipCase
{
    const char* name;
    YRect clip;
};

// Clips around a shape centred on (30, 30) in a 61 x 61 bitmap.
const ClipCase kClips[] = {
    {"left half", {0, 0, 30, 60}},
    {"right part", {33, 0, 60, 60}},
    {"top above the centre row", {0, 24, 60, 60}},
    {"top below the centre row", {0, 33, 60, 60}},
    {"bottom above the centre", {0, 0, 60, 27}},
    {"small window on the rim", {35, 18, 42, 26}},
    {"one column", {30, 0, 30, 60}},
    {"one pixel", {40, 40, 40, 40}},
    {"inside the ring", {27, 27, 33, 33}},
    {"empty", {40, 40, 39, 39}},
};

TEST(YCircleRaster, ClippedRingIsTheFullRingCutByTheClip)
{
    for (const int32_t r : {0, 1, 2, 5, 12, 29}) {
        const std::vector<Touch> full = Record(Ring(30, 30, r), 61, 61);
        for (const ClipCase& c : kClips) {
            EXPECT_EQ(CutByClip(full, c.clip), Record(Ring(30, 30, r), 61, 61, c.clip))
                << "r = " << r << ", " << c.name;
        }
    }
}

// A clip edge that cuts the disc makes the pixel at the cut a rim pixel with its own coverage, so
// only pixels on the clip's edges may differ from the full disc, and those within R stay 255.
TEST(YCircleRaster, ClippedDiscDiffersFromTheFullDiscOnlyAtTheCut)
{
    for (const int32_t r : {1, 2, 3, 7, 12, 29}) {
        const std::vector<Touch> full = Record(Disc(30, 30, r), 61, 61);
        for (const ClipCase& c : kClips) {
            const std::vector<Touch> cut = CutByClip(full, c.clip);
            const std::vector<Touch> clipped = Record(Disc(30, 30, r), 61, 61, c.clip);
            ASSERT_EQ(cut.size(), clipped.size()) << "R = " << r << ", " << c.name;
            for (size_t i = 0; i < cut.size(); ++i) {
                ASSERT_EQ(cut[i].x, clipped[i].x) << "R = " << r << ", " << c.name;
                ASSERT_EQ(cut[i].y, clipped[i].y) << "R = " << r << ", " << c.name;
                if (cut[i].coverage == clipped[i].coverage) {
                    continue;
                }
                const Touch& t = clipped[i];
                const bool onCut = t.x == c.clip.left || t.x == c.clip.right || t.y == c.clip.top;
                EXPECT_TRUE(onCut) << "R = " << r << ", " << c.name << " at " << t;
                const int64_t dx = t.x - 30, dy = t.y - 30;
                EXPECT_GT(dx * dx + dy * dy, int64_t{r} * r) << "R = " << r << ", " << c.name << " at " << t;
            }
        }
    }
}

TEST(YCircleRaster, ClipTopAboveTheCentreRowGivesThatRowItsOwnCoverage)
{
    // R = 3, clip top at dy = -2: that row becomes the first row and is all rim.
    const std::vector<Touch> clipped = Record(Disc(10, 10, 3), 21, 21, YRect{0, 8, 20, 20});
    const std::vector<Touch> firstRow(clipped.begin(), clipped.begin() + 7);
    const std::vector<Touch> expected = {{7, 8, 100},  {8, 8, 255},  {9, 8, 255}, {10, 8, 255},
                                         {11, 8, 255}, {12, 8, 255}, {13, 8, 100}};
    EXPECT_EQ(expected, firstRow);
}

TEST(YCircleRaster, RadiiAndCentresAtTheEndsOfTheRangeStayDefined)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case
    {
        const char* name;
        int32_t x, y, r;
    };
    const Case cases[] = {
        {"centre at the far corner", kMax, kMax, 10},
        {"centre at the near corner", kMin, kMin, 10},
        {"largest radius around a far centre", kMax, kMax, kMax},
        {"largest radius around a near centre", kMin, kMin, kMax},
        {"largest radius through the bitmap", 32, 32, kMax},
        {"supported limit", 46340 + 20, 20, 46340},
    };
    for (const Case& c : cases) {
        for (const auto& [pixel, count] : CountTouches(Record(Ring(c.x, c.y, c.r), 64, 64))) {
            EXPECT_EQ(1, count) << c.name;
        }
        for (const auto& [pixel, count] : CountTouches(Record(Disc(c.x, c.y, c.r), 64, 64))) {
            EXPECT_EQ(1, count) << c.name;
        }
    }
    // Radii beyond the limit are drawn with the limit.
    EXPECT_EQ(Record(Ring(46340 + 20, 20, 46340), 64, 64), Record(Ring(46340 + 20, 20, kMax), 64, 64));
    EXPECT_EQ(Record(Disc(46340 + 20, 20, 46340), 64, 64), Record(Disc(46340 + 20, 20, 50000), 64, 64));
}

TEST(YCircleRaster, OperationMembersBlendTheCoverage)
{
    // Copy stores the colour with alpha (coverage * (A + 1)) >> 8: the diagonals of r = 1 get 0.
    YBitmap bitmap(5, 5, false);
    bitmap.Fill(YColor::FromWord(0xFF000000));
    YBitmapCircle<YColorOp::Copy>(bitmap, YPoint{2, 2}, 1, YColor::FromWord(0xFF102030));
    const uint32_t* p = bitmap.GetPixels();
    EXPECT_EQ(0xFF102030u, p[1 * 5 + 2]);
    EXPECT_EQ(0x00102030u, p[1 * 5 + 1]);
    EXPECT_EQ(0xFF000000u, p[2 * 5 + 2]); // the centre is not part of the ring

    // AddAndOverflow ignores the coverage: r = 0 adds the colour four times at the centre.
    bitmap.Fill(YColor::FromWord(0xFF000000));
    YBitmapCircle<YColorOp::AddAndOverflow>(bitmap, YPoint{2, 2}, 0, YColor::FromWord(0x00010203));
    EXPECT_EQ(0xFF04080Cu, p[2 * 5 + 2]);

    // Every pixel of a filled disc, rim included, gets the colour added once.
    bitmap.Fill(YColor::FromWord(0xFF000000));
    YBitmapFillCircle<YColorOp::AddAndOverflow>(bitmap, YPoint{2, 2}, 2, YColor::FromWord(0x00010203));
    EXPECT_EQ(0xFF010203u, p[0 * 5 + 2]);
    EXPECT_EQ(0xFF010203u, p[1 * 5 + 1]);
    EXPECT_EQ(0xFF010203u, p[2 * 5 + 2]);
    EXPECT_EQ(0xFF000000u, p[0 * 5 + 0]);

    // A palette bitmap has no 32-bit pixels to draw on and is left alone.
    uint32_t table[256] = {};
    YBitmap palette;
    palette.CreatePalette(8, 8, table);
    YBitmapFillCircle<YColorOp::Alphablend>(palette, YPoint{4, 4}, 3, YColor::FromWord(0xFFFFFFFF));
    YBitmapCircle<YColorOp::Alphablend>(palette, YPoint{4, 4}, 3, YColor::FromWord(0xFFFFFFFF));
    EXPECT_EQ(0u, palette.GetIndexRows()[4 * 8 + 4]);
}

} // namespace
