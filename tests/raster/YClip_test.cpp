// Clipping rules of the rasteriser: rectangles, spans in either direction, and integer segments
// with their intermediate results.
#include "raster/YClip.h"

#include <gtest/gtest.h>

#include <cstdint>

// The rule takes the larger of the two left and top edges and the smaller of the two right and
// bottom edges, then refuses the result if a pair has crossed. {10, 10, 12, 12} in {0, 0, 9, 9}
// becomes {10, 10, 9, 9}, which draws nothing.
TEST(YClip, RectangleRuleNarrowsWithoutReordering)
{
    struct Case
    {
        YRect clip, rectangle, expected;
        bool drawn;
    };
    const Case cases[] = {
        {{0, 0, 9, 9}, {2, 3, 4, 5}, {2, 3, 4, 5}, true},
        {{0, 0, 9, 9}, {-5, -5, 20, 20}, {0, 0, 9, 9}, true},
        {{2, 2, 5, 5}, {0, 0, 3, 8}, {2, 2, 3, 5}, true},
        {{0, 0, 9, 9}, {5, 0, 4, 9}, {5, 0, 4, 9}, false}, // x2 < x1 draws nothing
        {{0, 0, 9, 9}, {10, 10, 12, 12}, {10, 10, 9, 9}, false},
        {{5, 5, 4, 4}, {0, 0, 9, 9}, {5, 5, 4, 4}, false}, // an empty clip lets nothing through
    };
    for (const Case& c : cases) {
        YRect r = c.rectangle;
        EXPECT_EQ(c.drawn, YClipRectangle(c.clip, r)) << c.rectangle;
        // The corners are compared for refused rectangles too, so crossed edges must stay crossed
        // and not be swapped into a drawable shape.
        EXPECT_EQ(c.expected, r) << c.rectangle;
    }
}

TEST(YClip, SpansAreOrderedThenNarrowed)
{
    struct Case
    {
        const char* name;
        int32_t across; // y of a horizontal span, x of a vertical one
        int32_t a, b;
        bool drawn;
        int32_t from, to;
    };
    // Clip {2, 2, 7, 7} in both directions.
    const YRect clip{2, 2, 7, 7};
    // The clip is the same square in x and y, so each row serves both directions. In rows that
    // draw nothing, the last two numbers are only fillers.
    const Case cases[] = {
        {"inside", 3, 3, 5, true, 3, 5},
        {"right to left", 3, 5, 3, true, 3, 5},
        {"over both ends", 4, -10, 100, true, 2, 7},
        {"reversed over both ends", 4, 100, -10, true, 2, 7},
        {"above or left", 1, 3, 5, false, 0, 0},
        {"below or right", 8, 3, 5, false, 0, 0},
        {"beside", 3, 8, 12, false, 0, 0},
        {"one pixel on the edge", 7, 7, 7, true, 7, 7},
    };
    for (const Case& c : cases) {
        int32_t from = 0, to = 0;
        EXPECT_EQ(c.drawn, YClipHorizontalSpan(clip, c.across, c.a, c.b, from, to)) << c.name;
        if (c.drawn) {
            EXPECT_EQ(c.from, from) << c.name;
            EXPECT_EQ(c.to, to) << c.name;
        }
        // Cleared so that the vertical call cannot pass on the results the horizontal call left
        // behind.
        from = to = 0;
        EXPECT_EQ(c.drawn, YClipVerticalSpan(clip, c.across, c.a, c.b, from, to)) << c.name << " (vertical)";
        if (c.drawn) {
            EXPECT_EQ(c.from, from) << c.name << " (vertical)";
            EXPECT_EQ(c.to, to) << c.name << " (vertical)";
        }
    }
}

TEST(YClip, IntegerLineFollowsTheSegmentRule)
{
    struct Case
    {
        const char* name;
        YRect rectangle;
        YPoint first, second;
        bool kept;
        // The points as the call leaves them, also when it rejects the segment partway.
        YPoint firstOut, secondOut;
    };
    // Points are first put in order of x, then cut at the edges. From (20, 0) to (0, 20) the order
    // becomes (0, 20), (20, 0); the cut at x = 9 gives (9, 11), and both ends now lie below 9, so
    // the segment is rejected with that cut kept. In the far rows the difference of the ends is
    // 4294967295, too wide for int32.
    const Case cases[] = {
        {"horizontal through the left edge", {0, 0, 5, 5}, {-10, 5}, {10, 5}, true, {0, 5}, {5, 5}},
        {"left then bottom", {0, 0, 9, 9}, {-5, 2}, {14, 12}, true, {0, 4}, {8, 9}},
        {"reordered, then rejected below", {0, 0, 9, 9}, {20, 0}, {0, 20}, false, {0, 20}, {9, 11}},
        {"entirely left", {0, 0, 9, 9}, {-3, 8}, {-9, 1}, false, {-9, 1}, {-3, 8}},
        {"entirely below", {0, 0, 9, 9}, {1, 12}, {8, 10}, false, {1, 12}, {8, 10}},
        {"inside", {0, 0, 9, 9}, {7, 1}, {2, 8}, true, {2, 8}, {7, 1}},
        {"vertical through top and bottom", {0, 0, 9, 9}, {4, -5}, {4, 50}, true, {4, 0}, {4, 9}},
        {"through the top right corner area", {0, 0, 9, 9}, {5, 5}, {15, -5}, true, {5, 5}, {9, 1}},
        {"first point above the top", {0, 0, 9, 9}, {0, -10}, {10, 10}, true, {5, 0}, {9, 8}},
        {"empty rectangle", {5, 5, 4, 4}, {0, 0}, {9, 9}, false, {0, 0}, {9, 9}},
        {"far ends", {0, 0, 9, 9}, {INT32_MIN, 5}, {INT32_MAX, 5}, true, {0, 5}, {9, 5}},
        {"far diagonal", {0, 0, 9, 9}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, true, {0, 0}, {9, 9}},
    };
    for (const Case& c : cases) {
        YPoint first = c.first;
        YPoint second = c.second;
        EXPECT_EQ(c.kept, YClipIntegerLine(c.rectangle, first, second)) << c.name;
        EXPECT_EQ(c.firstOut, first) << c.name;
        EXPECT_EQ(c.secondOut, second) << c.name;
    }
}
