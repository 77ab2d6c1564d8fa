// Every drawer primitive of this folder under every colour operation on small fixtures, compared
// with golden images: one image per primitive, the sixteen operations as a 4 x 4 grid of tiles in
// the order of YColorOp (Alphablend at the top left).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "raster/YDrawerToYBitmap.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBitmap.h"

namespace {

// Draws primitives over a small tile with known colours and alphas, once per colour operation, and
// pastes the tiles into one grid that is compared with a stored image. The builders make the
// background, the source bitmap and the coverage mask; CheckGrid owns the loop, and the tests hand
// it a lambda with the drawing calls. Each operation starts from a fresh tile, so no result feeds
// the next. Failures reported while drawing fail the test too, even when the pixels match.
constexpr int32_t Tile = 12;

// A background with colour ramps both ways, opaque at the top and half transparent below.
void MakeBackground(YBitmap& tile, bool dibSection)
{
    tile.Create(Tile, Tile, dibSection);
    for (int32_t y = 0; y < Tile; ++y) {
        for (int32_t x = 0; x < Tile; ++x) {
            const uint8_t alpha = y < Tile / 2 ? 255 : 128;
            // The largest ramp value is 11 * 21 = 231, so neither channel wraps in the cast to a
            // byte.
            tile.GetPixels()[y * Tile + x] =
                YColor::FromRGBA(128, static_cast<uint8_t>(y * 21), static_cast<uint8_t>(x * 21), alpha)
                    .ToWord();
        }
    }
}

// An 8 x 8 source whose alpha rises from left to right.
void MakeSource(YBitmap& source)
{
    source.Create(8, 8, false);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            // At x = 7 blue is 255 - 210 = 45 and alpha is 40 + 210 = 250, so both ramps stay
            // within a byte.
            source.GetPixels()[y * 8 + x] =
                YColor::FromRGBA(static_cast<uint8_t>(y * 32), 64, static_cast<uint8_t>(255 - x * 30),
                                 static_cast<uint8_t>(40 + x * 30))
                    .ToWord();
        }
    }
}

// A disc of coverage falling off towards its rim, with a gap column.
void MakeMask(YAlphaMask& mask)
{
    mask.SetSize(10, 10);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            // Doubled coordinates keep the centre of an even-sized mask, 4.5, in whole numbers.
            // Pixel (4, 4) gives d2 = 2 and coverage 250, (4, 0) gives 82 and 46, and the corner
            // gives 162 and so 0.
            const int32_t d2 = (2 * x - 9) * (2 * x - 9) + (2 * y - 9) * (2 * y - 9);
            const int32_t value = x == 6 ? 0 : (d2 >= 100 ? 0 : 255 - d2 * 255 / 100);
            mask.SetCoverage(x, y, static_cast<uint8_t>(value));
        }
    }
}

void CheckGrid(const std::string& name, bool dibSection, const std::function<void(YDrawer&, YColorOp)>& draw)
{
    drawingtest::FailureRecorder failures;
    YBitmap grid;
    grid.Create(Tile * 4, Tile * 4, false);
    for (int32_t op = 1; op <= 16; ++op) {
        YBitmap tile;
        MakeBackground(tile, dibSection);
        YDrawerToYBitmap drawer(&tile);
        draw(drawer, static_cast<YColorOp>(op));
        // Operation 6 lands in column 5 % 4 = 1 and row 5 / 4 = 1, so its tile starts at (12, 12).
        const int32_t left = ((op - 1) % 4) * Tile;
        const int32_t top = ((op - 1) / 4) * Tile;
        // Rectangles include their right and bottom edges, hence the - 1.
        grid.CopyRectangleFrom({left, top, left + Tile - 1, top + Tile - 1}, tile, 0, 0);
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(failures.Get().empty()) << name << ": " << failures.Get().front();
    drawingtest::ExpectGolden(grid, "drawer/" + name + ".png");
}

} // namespace

TEST(YDrawerToYBitmapGolden, BitBlt)
{
    YBitmap source;
    MakeSource(source);
    CheckGrid("bitblt", false, [&](YDrawer& d, YColorOp op) {
        // The target is 10 pixels wide but the source only 8, so columns 10 and 11 have no source
        // pixel behind them.
        d.BitBlt({2, 2, 11, 9}, &source, 0, 0, 200, op);
    });
}

TEST(YDrawerToYBitmapGolden, BitBltIntoSystemBitmaps)
{
    YBitmap source;
    MakeSource(source);
    CheckGrid("bitblt-system", true, [&](YDrawer& d, YColorOp op) {
        d.BitBlt({2, 2, 9, 9}, &source, 0, 0, 200, op);
    });
}

TEST(YDrawerToYBitmapGolden, PatBlt)
{
    YBitmap source;
    MakeSource(source);
    CheckGrid("patblt", false, [&](YDrawer& d, YColorOp op) {
        // The pattern is 3 x 4 pixels, and neither side divides 10, so its repeats cannot end
        // flush with the target.
        d.PatBlt({1, 1, 10, 10}, &source, {1, 1, 3, 4}, 200, op);
    });
}

TEST(YDrawerToYBitmapGolden, PatBltIntoSystemBitmaps)
{
    YBitmap source;
    MakeSource(source);
    CheckGrid("patblt-system", true, [&](YDrawer& d, YColorOp op) {
        d.PatBlt({1, 1, 10, 10}, &source, {1, 1, 3, 4}, 200, op);
    });
}

TEST(YDrawerToYBitmapGolden, AlphaMaskBlt)
{
    YAlphaMask mask;
    MakeMask(mask);
    CheckGrid("alphamask", false, [&](YDrawer& d, YColorOp op) {
        d.AlphaMaskBlt({1, 1, 10, 10}, &mask, 0, 0, YColor::FromRGBA(32, 64, 224, 192), op);
    });
    // The same mask is drawn again once its runs are built, against a golden image of its own.
    mask.BuildRuns();
    CheckGrid("alphamask-runs", false, [&](YDrawer& d, YColorOp op) {
        d.AlphaMaskBlt({1, 1, 10, 10}, &mask, 0, 0, YColor::FromRGBA(32, 64, 224, 192), op);
    });
}

TEST(YDrawerToYBitmapGolden, FillRectangle)
{
    CheckGrid("fillrect", false, [](YDrawer& d, YColorOp op) {
        d.FillRectangle({2, 2, 9, 9}, YColor::FromRGBA(224, 64, 32, 160), op);
        // Crosses the first rectangle and sticks out above and below it, so the operation shows
        // both on the background and on its own earlier result.
        d.FillRectangle({4, 0, 6, 11}, YColor::FromRGBA(32, 224, 64, 255), op);
    });
}

TEST(YDrawerToYBitmapGolden, Rectangle)
{
    const auto draw = [](YDrawer& d, YColorOp op) {
        d.Rectangle({1, 1, 10, 10}, YColor::FromRGBA(224, 128, 32, 192), op);
        d.Rectangle({3, 3, 8, 8}, YColor::FromRGBA(32, 128, 224, 250), op);
        // Two by two pixels: an outline with no interior left.
        d.Rectangle({5, 5, 6, 6}, YColor::FromRGBA(255, 255, 255, 255), op);
    };
    CheckGrid("rectangle", false, draw);
    CheckGrid("rectangle-system", true, draw);
}

TEST(YDrawerToYBitmapGolden, FillRectangleGradient)
{
    CheckGrid("gradient", false, [](YDrawer& d, YColorOp op) {
        d.FillRectangleGradient({1, 1, 10, 5}, YColor::FromRGBA(255, 0, 0, 255),
                                YColor::FromRGBA(0, 0, 255, 96), 1, op);
        // Rows 6 to 10 lie on the half transparent part of the tile, while the gradient above
        // stays on the opaque rows 1 to 5.
        d.FillRectangleMirroredGradient({1, 6, 10, 10}, YColor::FromRGBA(0, 255, 0, 200),
                                        YColor::FromRGBA(0, 0, 0, 255), 1, op);
    });
}
