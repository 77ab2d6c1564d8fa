// Anti-aliased polylines through double points and the selection rectangle: pixel checks on small
// bitmaps.
#include <gtest/gtest.h>

#include <vector>

#include "raster/YDrawerToYBitmap.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"

namespace {

using drawingtest::PixelAt;

// Opaque black: every colour channel starts at 0, so a blended pixel holds just the drawn colour's
// share.
constexpr uint32_t Background = 0xFF000000;

// Fixes the standard colours so that the expected pixels do not depend on the desktop's theme.
class StyledDrawer : public YDrawerToYBitmap
{
public:
    using YDrawerToYBitmap::YDrawerToYBitmap;
    YColor GetStdColor(YStdColor index) override
    {
        // Any index but Highlight gives a grey, whose red and green would fail the selection
        // checks below.
        return index == YStdColor::Highlight ? highlight : YColor::FromWord(0xFF808080);
    }
    YColor highlight = YColor::FromRGBA(0, 0, 255, 255);
};

// Whether each colour channel of the pixel is within one step (the blend's rounding) of the colour's.
bool Near(uint32_t pixel, uint32_t color)
{
    // Shifts 0, 8 and 16 reach the three colour channels. Alpha, at 24, is not compared.
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((color >> shift) & 0xFF);
        // The difference is taken in signed ints, so it can go below zero: 254 against 255 passes
        // either way round, 253 against 255 fails.
        if (a - b > 1 || b - a > 1) {
            return false;
        }
    }
    return true;
}

// The pixels of the bitmap that differ from the background.
int CountChanged(const YBitmap& bitmap)
{
    int changed = 0;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            // The whole word is compared, so a change of one step in one channel already counts.
            changed += PixelAt(bitmap, x, y) != Background ? 1 : 0;
        }
    }
    return changed;
}

TEST(YDrawerPolyline, DrawsNothingBelowTwoPointsAndSegmentsThroughThreePoints)
{
    const YColor white = YColor::FromWord(0xFFFFFFFF);
    struct Case
    {
        const char* name;
        std::vector<YDoublePoint> points;
    };
    const Case empty[] = {{"no points", {}}, {"one point", {{4.0, 4.0}}}};
    for (const Case& c : empty) {
        YBitmap bitmap;
        drawingtest::MakeBitmap(bitmap, 12, 10, Background);
        StyledDrawer drawer(&bitmap);
        // Puts the current position away from (4, 4), so a line drawn from it to the single point
        // would be counted.
        drawer.MoveToDouble({0.0, 0.0});
        drawer.DrawPolyline(c.points, white, YColorOp::Alphablend);
        EXPECT_EQ(CountChanged(bitmap), 0) << c.name;
    }

    // Along row 2 from x 1 to 8, then down column 8 to row 7, then back to (1, 7).
    YBitmap bitmap;
    drawingtest::MakeBitmap(bitmap, 12, 10, Background);
    StyledDrawer drawer(&bitmap);
    const std::vector<YDoublePoint> points{{1.0, 2.0}, {8.0, 2.0}, {8.0, 7.0}};
    drawer.DrawPolyline(points, white, YColorOp::Alphablend);
    // The end points at x 1 and 8 are left out. The neighbouring rows are compared exactly: a line
    // on whole coordinates must not spill into them.
    for (int32_t x = 2; x <= 7; ++x) {
        EXPECT_TRUE(Near(PixelAt(bitmap, x, 2), 0xFFFFFFFFu)) << "row 2 at x " << x;
        EXPECT_EQ(PixelAt(bitmap, x, 1), Background) << "above row 2 at x " << x;
        EXPECT_EQ(PixelAt(bitmap, x, 3), Background) << "below row 2 at x " << x;
    }
    // Starts at row 3 and stops at row 6, so the corner at (8, 2) and the end at (8, 7) are not
    // judged.
    for (int32_t y = 3; y <= 6; ++y) {
        EXPECT_TRUE(Near(PixelAt(bitmap, 8, y), 0xFFFFFFFFu)) << "column 8 at y " << y;
        EXPECT_EQ(PixelAt(bitmap, 7, y), Background) << "left of column 8 at y " << y;
        EXPECT_EQ(PixelAt(bitmap, 9, y), Background) << "right of column 8 at y " << y;
    }
    // The path does not close back to its start.
    EXPECT_EQ(PixelAt(bitmap, 4, 5), Background);
    // Row 7 is reached only at x 8, so its left end stays untouched.
    EXPECT_EQ(PixelAt(bitmap, 1, 7), Background);
}

TEST(YDrawerSelectionRectangle, FillsFaintlyAndOutlinesWithCornersInEitherOrder)
{
    struct Case
    {
        const char* name;
        int32_t x1, y1, x2, y2;
    };
    // Each order names the same rectangle, columns 2 to 7 and rows 3 to 8, so one set of pixel
    // checks serves them all.
    const Case cases[] = {
        {"corners in order", 2, 3, 7, 8},
        {"both reversed", 7, 8, 2, 3},
        {"x reversed", 7, 3, 2, 8},
    };
    for (const Case& c : cases) {
        YBitmap bitmap;
        drawingtest::MakeBitmap(bitmap, 10, 12, Background);
        StyledDrawer drawer(&bitmap);
        drawer.DrawSelectionRectangle(c.x1, c.y1, c.x2, c.y2, YStdColor::Highlight);
        // The outline is opaque; inside, alpha (255 + 1) * 50 >> 8 = 50 blends blue over black.
        EXPECT_TRUE(Near(PixelAt(bitmap, 2, 3), 0xFF0000FFu)) << c.name;
        // The far corner is painted too: both corners belong to the rectangle.
        EXPECT_TRUE(Near(PixelAt(bitmap, 7, 8), 0xFF0000FFu)) << c.name;
        EXPECT_TRUE(Near(PixelAt(bitmap, 2, 8), 0xFF0000FFu)) << c.name;
        EXPECT_TRUE(Near(PixelAt(bitmap, 5, 3), 0xFF0000FFu)) << c.name;
        const uint32_t inside = PixelAt(bitmap, 4, 5);
        EXPECT_EQ(inside & 0xFFFFFF00u, 0xFF000000u) << c.name;
        EXPECT_NEAR(static_cast<int>(inside & 0xFF), 255 * 50 / 255, 1) << c.name;
        EXPECT_EQ(PixelAt(bitmap, 1, 5), Background) << c.name;
        EXPECT_EQ(PixelAt(bitmap, 8, 5), Background) << c.name;
        EXPECT_EQ(PixelAt(bitmap, 4, 2), Background) << c.name;
        EXPECT_EQ(PixelAt(bitmap, 4, 9), Background) << c.name;
        // Columns 2 to 7 times rows 3 to 8 is 36 pixels: 20 of outline and 16 of fill.
        EXPECT_EQ(CountChanged(bitmap), 6 * 6) << c.name;
    }

    // A translucent style colour: the fill takes (A + 1) * 50 >> 8 of it, the outline stays opaque.
    YBitmap bitmap;
    drawingtest::MakeBitmap(bitmap, 10, 12, Background);
    StyledDrawer drawer(&bitmap);
    // Alpha 127 gives (127 + 1) * 50 >> 8 = 25, half the fill of the opaque colour.
    drawer.highlight = YColor::FromRGBA(0, 0, 255, 127);
    drawer.DrawSelectionRectangle(2, 3, 7, 8, YStdColor::Highlight);
    EXPECT_TRUE(Near(PixelAt(bitmap, 2, 3), 0xFF0000FFu));
    EXPECT_NEAR(static_cast<int>(PixelAt(bitmap, 4, 5) & 0xFF), 255 * 25 / 255, 1);
}

} // namespace
