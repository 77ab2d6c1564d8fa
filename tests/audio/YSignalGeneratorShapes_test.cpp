// Base shape names and the split of shape positions.
#include "audio/YSignalGeneratorShapes.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Each case pins both outputs of the split: the lower table's index and the weight of the table
// after it.
TEST(YSignalGeneratorShapes, SplitPositions)
{
    struct Case
    {
        double position;
        int32_t index;
        double fraction;
    };
    // The index stops at 14 so that index + 1 is still one of the 16 shapes: 15.0 and 99.0 both
    // give 14 with fraction 1.0.
    const Case cases[] = {
        {0.0, 0, 0.0},   {2.5, 2, 0.5},   {3.25, 3, 0.25}, {14.75, 14, 0.75},
        {15.0, 14, 1.0}, {99.0, 14, 1.0}, {-0.5, 0, 0.0},  {std::numeric_limits<double>::quiet_NaN(), 0, 0.0},
    };
    for (const Case& c : cases) {
        // No case expects -7, so a call that leaves the reference unwritten fails.
        int32_t index = -7;
        const double fraction = YSplitShapePosition(c.position, index);
        EXPECT_EQ(index, c.index) << c.position;
        EXPECT_DOUBLE_EQ(fraction, c.fraction) << c.position;
    }
}

TEST(YSignalGeneratorShapes, Names)
{
    EXPECT_EQ(YSignalGeneratorBaseShapeName(0).ToStdUtf8(), "Exponencial");
    EXPECT_EQ(YSignalGeneratorBaseShapeName(5).ToStdUtf8(), "Sine");
    EXPECT_EQ(YSignalGeneratorBaseShapeName(10).ToStdUtf8(), "Sine 4-root");
    EXPECT_EQ(YSignalGeneratorBaseShapeName(15).ToStdUtf8(), "Mess");
    EXPECT_TRUE(YSignalGeneratorBaseShapeName(16).IsEmpty());
}

} // namespace
