// The bitmap drawer's lines, sub-pixel lines, polylines and polygons under all sixteen colour
// operations, and the graph lines, each compared with a golden image (one cell per operation over a
// patterned background whose alpha varies, so that Overlay and Copy show).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "LinesTestSupport.h"
#include "core/YList.h"
#include "raster/YDrawerToYBitmap.h"
#include "raster/YLineRaster.h"

using linestest::Points;

namespace {

// Compares line and polygon drawing with stored images, then checks when the system's own shapes
// replace the software ones. The golden tests paint a patterned bitmap, and those that go through
// the colour operations let ForEachOperationCell set the clip and call their lambda once per cell.
// The graph lines instead work directly on the bitmap, with its clip and pen. The last two tests
// use small bitmaps and read single pixels, the pen position and the reported failures to tell
// which path ran.
constexpr int32_t Cell = 24;
constexpr int32_t Side = Cell * 4;

void PaintBackground(YBitmap& bitmap)
{
    bitmap.Create(Side, Side, false);
    bitmap.ResetClipRectangle();
    for (int32_t y = 0; y < Side; ++y) {
        for (int32_t x = 0; x < Side; ++x) {
            // Squares of six pixels alternate between opaque and a mix of alpha 0 and 96: (6, 0)
            // is 255, (0, 0) is 0 because its sum divides by three, and (1, 0) is 96.
            const uint32_t alpha = ((x / 6 + y / 6) % 2) != 0 ? 255u : (x + y) % 3 == 0 ? 0u : 96u;
            // The sums pass 255 (y * 5 reaches 475), so the remainder keeps each channel inside
            // its own eight bits of the word.
            bitmap.GetPixels()[y * Side + x] =
                alpha << 24 | ((x + y) * 2 % 256) << 16 | (y * 5 % 256) << 8 | (x * 5 % 256);
        }
    }
}

// Calls draw(drawer, left, top, op) once per operation 1 to 16, cell by cell; each cell is clipped
// to itself less a one-pixel frame, so that shapes running over its edge show the clipping.
template <class Draw> void ForEachOperationCell(YBitmap& bitmap, Draw draw)
{
    // One drawer serves all cells, so the pen carries over from one cell to the next; a callback
    // that draws from the pen has to place it first.
    YDrawerToYBitmap drawer(&bitmap);
    for (int32_t op = 1; op <= 16; ++op) {
        const int32_t left = (op - 1) % 4 * Cell;
        const int32_t top = (op - 1) / 4 * Cell;
        // Operation 7 has left = 48 and top = 24, so its clip runs from (49, 25) to (70, 46), both
        // included.
        drawer.SetClipRect(YRect{left + 1, top + 1, left + Cell - 2, top + Cell - 2});
        draw(drawer, left, top, static_cast<YColorOp>(op));
    }
    // Replaces the last cell's clip with the whole bitmap, so that nothing drawn later is confined
    // to that cell.
    drawer.SetClipRect(YRect{0, 0, Side - 1, Side - 1});
}

const YColor Orange = YColor::FromRGBA(250, 140, 20, 200);
const YColor Blue = YColor::FromRGBA(30, 60, 230, 160);

} // namespace

TEST(YDrawerToYBitmapLines, IntegerLinesGolden)
{
    YBitmap bitmap;
    PaintBackground(bitmap);
    ForEachOperationCell(bitmap, [](YDrawerToYBitmap& drawer, int32_t left, int32_t top, YColorOp op) {
        const YPoint centre{left + 11, top + 11};
        // One end in each of the eight octants around the centre, so steep and flat lines are
        // drawn in every direction. Four ends, such as (left - 3, top + 16), lie outside the clip,
        // one past each side.
        const std::vector<YPoint> ends{{left + 22, top + 13}, {left + 20, top + 26}, {left + 9, top + 22},
                                       {left - 3, top + 16},  {left + 1, top + 5},   {left + 6, top - 2},
                                       {left + 15, top + 1},  {left + 23, top + 3}};
        for (const YPoint& end : ends) {
            // Lines start at the pen, so it goes back to the centre each time; without this the
            // lines would form a chain instead of a fan.
            drawer.MoveTo(centre);
            drawer.LineTo(end, Orange, op);
        }
    });
    linestest::ExpectGolden(bitmap, "integer_lines");
}

TEST(YDrawerToYBitmapLines, SubpixelLinesGolden)
{
    YBitmap bitmap;
    PaintBackground(bitmap);
    ForEachOperationCell(bitmap, [](YDrawerToYBitmap& drawer, int32_t left, int32_t top, YColorOp op) {
        // The pen is set once only: the following calls join up, first to the arc's start at (left
        // + 21.8, top + 11.5) and then along the arc.
        drawer.MoveToDouble(YDoublePoint{left + 3.25, top + 20.5});
        for (int32_t k = 0; k < 7; ++k) {
            const double angle = 0.45 * k;
            // The sine is subtracted because y grows downwards, so the arc rises from the right
            // and passes over the top; the last angle is 2.7, a little short of half a turn.
            drawer.LineToDouble(
                YDoublePoint{left + 11.5 + 10.3 * std::cos(angle), top + 11.5 - 10.3 * std::sin(angle)}, Blue,
                op);
        }
        // Continues from the end of the arc in another colour and leaves the cell through its
        // lower edge.
        drawer.LineToDouble(YDoublePoint{left + 11.7, top + 30.0}, Orange, op);
    });
    linestest::ExpectGolden(bitmap, "subpixel_lines");
}

TEST(YDrawerToYBitmapLines, PolygonsAndPolylinesGolden)
{
    YBitmap bitmap;
    PaintBackground(bitmap);
    ForEachOperationCell(bitmap, [](YDrawerToYBitmap& drawer, int32_t left, int32_t top, YColorOp op) {
        // A self-crossing star, a concave notch reaching over the cell's edge, and an open chain.
        const std::vector<YPoint> star{{left + 11, top + 1},
                                       {left + 17, top + 20},
                                       {left + 2, top + 8},
                                       {left + 21, top + 8},
                                       {left + 5, top + 20}};
        const std::vector<YPoint> notch{{left - 4, top + 14},
                                        {left + 8, top + 14},
                                        {left + 5, top + 18},
                                        {left + 10, top + 26},
                                        {left - 4, top + 22}};
        drawer.FillPolygon(Points(star), Orange, op);
        // Drawn after the star and partly over it, so the operation also meets pixels that it has
        // already changed.
        drawer.FillPolygon(Points(notch), Blue, op);
        // The vertical piece at left + 22 runs along the last column inside the clip, and the
        // final point lies beyond it.
        drawer.PolyLine(
            Points(
                {{left + 14, top + 22}, {left + 22, top + 14}, {left + 22, top + 22}, {left + 26, top + 18}}),
            Blue, op);
    });
    linestest::ExpectGolden(bitmap, "polygons");
}

TEST(YDrawerToYBitmapLines, GraphLinesGolden)
{
    YBitmap bitmap;
    PaintBackground(bitmap);
    // These functions take the bitmap and no drawer, so the clip has to be set on the bitmap
    // itself. It cuts two pixels off each side.
    bitmap.SetClipRectangle(YRect{2, 2, Side - 3, Side - 3});
    // A graph: spans darkening bands, then a curve of explicit-alpha segments, then dotted rulers.
    for (int32_t y = 8; y < Side; y += 16) {
        YDrawerToYBitmap::HorizontalLineModulateAlpha(bitmap, -5, y, Side + 5,
                                                      YColor::FromRGBA(120, 200, 255, 220), 180);
    }
    for (int32_t x = 12; x < Side; x += 24) {
        // The ends are given from bottom to top, and Side is one row past the bitmap, so both
        // reversed order and clipping are covered.
        YDrawerToYBitmap::VerticalLineModulateAlpha(bitmap, x, Side, 0, YColor::FromRGBA(255, 160, 90), 230);
    }
    bitmap.SetPenPosition(YPoint{-4, 60});
    for (int32_t x = 0; x <= Side + 8; x += 7) {
        const int32_t y = 48 + static_cast<int32_t>(40.0 * std::sin(x / 13.0));
        // The alpha argument grows with x from 0 to 196 (x = 98 is the last step), while the
        // colour's own alpha stays at 10, so the curve shows which of the two counts. Each call
        // carries on from the pen placed at (-4, 60).
        YDrawerToYBitmap::LineToAlpha(bitmap, YPoint{x, y}, YColor::FromRGBA(20, 240, 60, 10),
                                      static_cast<uint8_t>(x * 2));
    }
    YDrawerToYBitmap::DrawLineAlpha(bitmap, 3, 90, 90, 70, YColor::FromRGBA(250, 250, 250), 255);
    YLineRaster::DrawLineChecker(bitmap, 0, 4, Side, 30, YColor::FromRGBA(255, 255, 0, 255),
                                 YColor::FromRGBA(0, 0, 0, 90));
    // A steep ruler after the flat one above, so both main directions of stepping are drawn.
    YLineRaster::DrawLineChecker(bitmap, 70, 0, 60, Side, YColor::FromRGBA(0, 255, 255, 200),
                                 YColor::FromRGBA(255, 0, 255, 200));
    bitmap.ResetClipRectangle();
    linestest::ExpectGolden(bitmap, "graph_lines");
}

TEST(YDrawerToYBitmapLines, SystemShapesTakeOnlyNearlyOpaqueBlendsAndCopies)
{
    // The flag, the system bitmap, the operation and the alpha are the inputs; the last field says
    // whether the system is expected to draw. All the conditions must hold together: the flag set,
    // a system bitmap present, and either Copy or an Alphablend with alpha of at least 240.
    struct Case
    {
        const char* name;
        bool flag, sysBitmap;
        YColorOp op;
        uint8_t alpha;
        bool system;
    };
    const Case cases[] = {
        {"opaque Alphablend", true, true, YColorOp::Alphablend, 255, true},
        {"Alphablend at 240", true, true, YColorOp::Alphablend, 240, true},
        {"Alphablend at 239", true, true, YColorOp::Alphablend, 239, false},
        {"Copy at any alpha", true, true, YColorOp::Copy, 10, true},
        {"Add", true, true, YColorOp::Add, 255, false},
        {"flag not set", false, true, YColorOp::Copy, 255, false},
        {"no system bitmap", true, false, YColorOp::Copy, 255, false},
    };
    // The open chain stays in row 0 and column 4. Only the closing edge from (4, 3) back to (0, 0)
    // comes near (2, 2), so a change there gives away the system's closed outline.
    const std::vector<YPoint> triangle{{0, 0}, {4, 0}, {4, 3}};
    for (const Case& c : cases) {
        const YColor color = YColor::FromRGBA(200, 100, 50, c.alpha);
        YBitmap lines, filled;
        linestest::MakeBitmap(lines, 8, 8, 0xFF000000u);
        linestest::MakeBitmap(filled, 8, 8, 0xFF000000u);
        if (c.sysBitmap) {
            lines.CreateSysBitmap();
            filled.CreateSysBitmap();
        }
        YDrawerToYBitmap drawer(&lines);
        drawer.SetSystemShapes(c.flag);
        drawer.MoveTo(YPoint{7, 7});
        drawer.PolyLine(Points(triangle), color, c.op);
        // The system closes the outline, draws it aliased in the plain colour and leaves the pen.
        EXPECT_EQ(c.system, linestest::PixelAt(lines, 2, 2) != 0xFF000000u) << c.name;
        // The software path moves the pen to the chain's last point, (4, 3). The parentheses keep
        // the commas inside the braces from splitting the macro's arguments.
        EXPECT_EQ(c.system ? (YPoint{7, 7}) : (YPoint{4, 3}), lines.GetPenPosition()) << c.name;
        if (c.system) {
            // 200, 100, 50 is C8, 64, 32 in hex, and the alpha byte is 0 because the system does
            // not write alpha.
            EXPECT_EQ(0x00C86432u, linestest::PixelAt(lines, 1, 0)) << c.name;
        }

        YDrawerToYBitmap fillDrawer(&filled);
        fillDrawer.SetSystemShapes(c.flag);
        fillDrawer.FillPolygon(Points({{1, 1}, {6, 1}, {6, 5}, {1, 5}}), color, c.op);
        // The bitmap starts opaque, so an alpha of 0 inside the shape marks a system fill; the
        // software cases listed here leave alpha above 0.
        EXPECT_EQ(c.system, linestest::PixelAt(filled, 3, 3) >> 24 == 0) << c.name;
    }
}

TEST(YDrawerToYBitmapLines, SystemPolygonOfOnePointIsReportedAndSwallowed)
{
    // Static, so that the lambda can use it without a capture; it is cleared first because its
    // contents would survive a repeated run in the same process.
    static std::vector<std::string> reports;
    reports.clear();
    const YDrawingFailureSink previous =
        YSetDrawingFailureSink([](const YString& place, const YString& text) {
            reports.push_back(place.ToStdUtf8() + ": " + text.ToStdUtf8());
        });
    YBitmap bitmap;
    linestest::MakeBitmap(bitmap, 8, 8);
    bitmap.CreateSysBitmap();
    YDrawerToYBitmap drawer(&bitmap);
    drawer.SetSystemShapes(true);
    // The flag, the system bitmap and Copy together select the system path, where GDI rejects a
    // polygon with fewer than two points. The next call passes no points at all.
    drawer.PolyLine(Points({{3, 3}}), YColor::FromRGBA(1, 2, 3), YColorOp::Copy);
    drawer.FillPolygon(Points({}), YColor::FromRGBA(1, 2, 3), YColorOp::Copy);
    // The earlier sink goes back before the checks, so that later tests do not report into this
    // list.
    YSetDrawingFailureSink(previous);
    EXPECT_TRUE(linestest::ChangedPixels(bitmap).empty());
    const std::vector<std::string> expected{"YDrawerToYBitmap::PolyLine: GDI operation error.",
                                            "YDrawerToYBitmap::FillPolygon: GDI operation error."};
    // Comparing whole lists also fixes the number and order of the reports: one for each call,
    // outline first.
    EXPECT_EQ(expected, reports);
}
