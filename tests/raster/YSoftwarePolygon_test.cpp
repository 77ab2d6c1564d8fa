// The aliased polygon of the software system graphics: centre rule inside, closed pen outline,
// alpha 0, the system clip, refusals.
#include "raster/YSoftwarePolygon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "LinesTestSupport.h"
#include "core/YException.h"
#include "core/YList.h"
#include "windowing/DrawingTexts.h"

using linestest::ChangedPixels;
using linestest::MakeBitmap;
using linestest::PixelAt;
using linestest::Points;

namespace {

const YColor PenColor = YColor::FromRGBA(10, 20, 30, 255);
// The alpha of 128 would show if the brush were blended with the white background; the test
// expects its plain colour.
const YColor BrushColor = YColor::FromRGBA(200, 150, 100, 128);

} // namespace

TEST(YSoftwarePolygon, BrushInsidePenOnTheOutlineAlphaZero)
{
    YBitmap bitmap;
    MakeBitmap(bitmap, 12, 10, 0xFFFFFFFFu);
    YSoftwarePolygon(bitmap, Points({{2, 2}, {8, 2}, {8, 6}, {2, 6}}), YSoftwarePen{1, PenColor},
                     YSoftwareBrush::Solid(BrushColor));
    // 7 columns by 5 rows, both end coordinates included: 20 outline pixels and 15 inside.
    EXPECT_EQ(35u, ChangedPixels(bitmap, 0xFFFFFFFFu).size());
    for (int32_t y = 2; y <= 6; ++y) {
        for (int32_t x = 2; x <= 8; ++x) {
            const bool border = x == 2 || x == 8 || y == 2 || y == 6;
            const YColor expected = border ? PenColor : BrushColor;
            // The mask clears the alpha byte, so the pixel must hold the colour with alpha 0,
            // whatever alpha pen or brush had.
            EXPECT_EQ(expected.ToWord() & 0x00FFFFFFu, PixelAt(bitmap, x, y)) << x << ", " << y;
        }
    }

    // Hollow: the outline alone, closed back to the first point.
    YBitmap outline;
    MakeBitmap(outline, 8, 8, 0xFFFFFFFFu);
    YSoftwarePolygon(outline, Points({{0, 0}, {4, 0}, {4, 3}}), YSoftwarePen{1, PenColor},
                     YSoftwareBrush::Hollow());
    const auto touched = ChangedPixels(outline, 0xFFFFFFFFu);
    // The top edge has 5 pixels, the right edge adds 3 and the closing run 3 more, its ends being
    // shared.
    EXPECT_EQ(11u, touched.size());
    EXPECT_EQ(1u, touched.count({2, 2})) << "the closing run from (4, 3) to (0, 0)";
}

TEST(YSoftwarePolygon, StaysInsideTheSystemClipAndRefusesTooFewPoints)
{
    const int32_t big = std::numeric_limits<int32_t>::max();
    const int32_t small = std::numeric_limits<int32_t>::min();
    YBitmap bitmap;
    MakeBitmap(bitmap, 10, 10);
    bitmap.CreateSysBitmap();
    bitmap.SetClipRectangle(YRect{2, 2, 5, 5});
    // The coordinate differences exceed int32_t. The triangle's edges pass far from the clip, so
    // its 4 by 4 pixels all come from the brush.
    YSoftwarePolygon(bitmap, Points({{small, small}, {big, 0}, {0, big}}), YSoftwarePen{1, PenColor},
                     YSoftwareBrush::Solid(BrushColor));
    const auto touched = ChangedPixels(bitmap);
    EXPECT_EQ(16u, touched.size());
    for (const auto& [at, word] : touched) {
        EXPECT_TRUE(at.first >= 2 && at.first <= 5 && at.second >= 2 && at.second <= 5);
    }

    // An empty list and a single point must both be refused, even with a hollow brush.
    for (const std::vector<YPoint>& points : {std::vector<YPoint>{}, std::vector<YPoint>{{1, 1}}}) {
        try {
            YSoftwarePolygon(bitmap, Points(points), YSoftwarePen{1, PenColor}, YSoftwareBrush::Hollow());
            // Reached only when nothing was thrown; ADD_FAILURE does not end the test, so the next
            // list is still tried.
            ADD_FAILURE() << points.size() << " points drew";
        } catch (const YException& e) {
            EXPECT_EQ(DrawingTexts::GDIOperationErrorCode, e.GetCode());
        }
    }
}
