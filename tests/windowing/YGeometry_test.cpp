// Geometry records: inclusive rectangles, their emptiness, sizes and intersection, and how far a
// point lies from one.
#include "windowing/YGeometry.h"

#include <gtest/gtest.h>

TEST(YRect, IntersectTakesTheInnerEdgesWithoutTestingTheResult)
{
    struct Case
    {
        YRect a, b, expected;
        bool empty;
    };
    // Intersect keeps the larger left and top and the smaller right and bottom. For the touching
    // pair that gives left 10 and right 9, which is left as it is and counts as empty.
    const Case cases[] = {
        {{0, 0, 9, 9}, {5, 5, 20, 20}, {5, 5, 9, 9}, false},
        {{0, 0, 9, 9}, {2, 3, 4, 5}, {2, 3, 4, 5}, false},
        {{0, 0, 9, 9}, {10, 0, 20, 9}, {10, 0, 9, 9}, true}, // touching edges do not overlap
        {{0, 0, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, false},
        {{0, 0, -1, -1}, {0, 0, 5, 5}, {0, 0, -1, -1}, true},
        {{-5, -5, 1000, 1000}, {0, 0, 9, 19}, {0, 0, 9, 19}, false},
    };
    for (const Case& c : cases) {
        // No case expects this value, so a call that left the record untouched would fail.
        YRect r{7, 7, 7, 7};
        r.Intersect(c.a, c.b);
        EXPECT_EQ(c.expected, r) << c.a << " and " << c.b;
        EXPECT_EQ(c.empty, r.IsEmpty()) << c.a << " and " << c.b;
    }
}

TEST(YRect, EdgesAreIncluded)
{
    const YRect r{2, 3, 4, 3};
    EXPECT_EQ(3, r.GetWidth());
    EXPECT_EQ(1, r.GetHeight());
    EXPECT_TRUE(r.Contains(4, 3));
    EXPECT_FALSE(r.Contains(5, 3));
    EXPECT_TRUE(YRect().IsEmpty());
    // With both edges counted the width is 2147483647 + 2147483648 + 1 = 2^32, one more than 32
    // unsigned bits can hold, so it has to be worked out in 64.
    EXPECT_EQ(int64_t{4294967296}, (YRect{INT32_MIN, 0, INT32_MAX, 0}.GetWidth()));
}

TEST(YRect, TheSquaredDistanceOfAPointSpansTheWholeCoordinateRange)
{
    constexpr uint64_t Half = uint64_t{1} << 31;
    struct Case
    {
        YRect rectangle;
        YPoint point;
        uint64_t expected;
    };
    // An axis adds to the distance only outside its edges: (12, -4) lies 3 beyond 9 and 4 before
    // 0, giving 9 + 16. In the last case each offset is 2^32 - 1, and the sum of two such squares
    // no longer fits 64 bits.
    const Case cases[] = {
        {{0, 0, 9, 9}, {5, 5}, 0},
        {{0, 0, 9, 9}, {9, 0}, 0},
        {{0, 0, 9, 9}, {12, -4}, 9 + 16},
        {{0, 0, 9, 9}, {INT32_MIN, INT32_MIN}, 2 * Half * Half},
        {{INT32_MAX, 0, INT32_MAX, 0}, {INT32_MIN, 0}, (2 * Half - 1) * (2 * Half - 1)},
        // Both offsets near 2^32: the sum holds at the largest value.
        {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}, UINT64_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YDistanceSquared(c.rectangle, c.point), c.expected) << c.rectangle << " " << c.point;
    }
}
