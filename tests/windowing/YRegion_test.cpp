/*
 * Checks which pixels a region contains when it is built from a rectangle or from an alpha mask,
 * whose cases are compared as rows of text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windowing/YAlphaMask.h"
#include "windowing/YRegion.h"

namespace {

std::vector<std::string> Rows(const YRegion& region, int32_t width, int32_t height)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < height; ++y) {
        std::string row;
        for (int32_t x = 0; x < width; ++x) {
            row += region.Contains(x, y) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(YRegion, RectangleCoversItsPixels)
{
    // Edges are inclusive: 0 to 9 is ten rows, one span each, while a right edge of 2 with a left
    // edge of 3 is empty.
    const YRegion region(YRect{0, 0, 9, 9});
    EXPECT_EQ(region.GetSpans().size(), 10u);
    EXPECT_TRUE(region.Contains(9, 9));
    EXPECT_FALSE(region.Contains(10, 9));
    EXPECT_TRUE(YRegion(YRect{3, 0, 2, 5}).IsEmpty());
}

TEST(YAlphaMaskRegion, ThresholdRemovesPixels)
{
    YAlphaMask mask;
    mask.SetSize(3, 2);
    mask.SetCoverage(0, 0, 255);
    // A pixel stays when its coverage is at least the threshold: at 100, coverage 99 goes and 100
    // stays.
    mask.SetCoverage(1, 0, 99);
    mask.SetCoverage(2, 0, 100);
    mask.SetCoverage(0, 1, 254);
    struct Case
    {
        uint8_t threshold;
        std::vector<std::string> rows;
    };
    // The region reaches one column and one row beyond the mask.
    const Case cases[] = {
        {0, {"####.", "####.", "####.", "....."}},
        {100, {"#.##.", "#..#.", "####.", "....."}},
        {255, {"#..#.", "...#.", "####.", "....."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rows(mask.ToRegion(c.threshold), 5, 4), c.rows) << "threshold " << int(c.threshold);
    }
}
