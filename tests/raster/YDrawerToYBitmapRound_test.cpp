// The bitmap drawer's circles and rounded rectangles: one golden image per primitive with a cell
// per colour operation, the choice between the system's shapes and the software members, operations
// that draw nothing, and failures of the system path reported and swallowed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "raster/YDrawerToYBitmap.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"

namespace {

constexpr int32_t kCell = 24;
constexpr int32_t kSide = kCell * 4;

const YColor kRed = YColor::FromRGBA(230, 50, 40, 210);
const YColor kTeal = YColor::FromRGBA(20, 170, 160, 140);

// A calm gradient in three alpha regions per cell (opaque top half, then half-transparent and
// transparent quarters), so that every operation (Overlay and Copy included) shows its own result.
void PaintBackground(YBitmap& bitmap, int32_t width, int32_t height)
{
    bitmap.Create(width, height, false);
    bitmap.ResetClipRectangle();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t alpha = y % kCell < kCell / 2 ? 255u : (x % kCell < kCell / 2 ? 100u : 0u);
            const uint32_t red = 80 + x % 128, green = 80 + y % 128, blue = 150;
            bitmap.GetPixels()[y * width + x] = alpha << 24 | red << 16 | green << 8 | blue;
        }
    }
}

using DrawCell = std::function<void(YDrawerToYBitmap&, int32_t left, int32_t top, YColorOp op)>;

// One cell per operation 1 to 16, each clipped to itself less a one-pixel frame so that shapes
// running over the edge show the clipping.
void ExpectOperationsGolden(const std::string& name, const DrawCell& draw)
{
    YBitmap bitmap;
    PaintBackground(bitmap, kSide, kSide);
    YDrawerToYBitmap drawer(&bitmap);
    for (int32_t op = 1; op <= 16; ++op) {
        const int32_t left = (op - 1) % 4 * kCell;
        const int32_t top = (op - 1) / 4 * kCell;
        drawer.SetClipRect(YRect{left + 1, top + 1, left + kCell - 2, top + kCell - 2});
        draw(drawer, left, top, static_cast<YColorOp>(op));
    }
    drawingtest::ExpectGolden(bitmap, "round/" + name + ".png");
}

TEST(YDrawerToYBitmapRound, CircleGolden)
{
    ExpectOperationsGolden("circle", [](YDrawerToYBitmap& d, int32_t left, int32_t top, YColorOp op) {
        d.Circle(left + 8, top + 8, 5, kRed, op);
        d.Circle(left + 14, top + 14, 10, kTeal, op);
        d.Circle(left + 5, top + 19, 1, kRed, op);
    });
}

TEST(YDrawerToYBitmapRound, FillCircleGolden)
{
    ExpectOperationsGolden("fill_circle", [](YDrawerToYBitmap& d, int32_t left, int32_t top, YColorOp op) {
        d.FillCircle(left + 8, top + 8, 6, kRed, op);
        d.FillCircle(left + 16, top + 16, 9, kTeal, op);
    });
}

TEST(YDrawerToYBitmapRound, RoundRectangleGolden)
{
    ExpectOperationsGolden("round_rectangle",
                           [](YDrawerToYBitmap& d, int32_t left, int32_t top, YColorOp op) {
                               d.RoundRectangle(YRect{left + 2, top + 2, left + 14, top + 11}, 4, kRed, op);
                               d.RoundRectangle(YRect{left + 8, top + 9, left + 30, top + 27}, 7, kTeal, op);
                               d.RoundRectangle(YRect{left + 3, top + 15, left + 6, top + 20}, 0, kRed, op);
                           });
}

TEST(YDrawerToYBitmapRound, FillRoundRectangleGolden)
{
    ExpectOperationsGolden(
        "fill_round_rectangle", [](YDrawerToYBitmap& d, int32_t left, int32_t top, YColorOp op) {
            d.FillRoundRectangle(YRect{left + 2, top + 2, left + 15, top + 12}, 4, kRed, op);
            d.FillRoundRectangle(YRect{left + 9, top + 8, left + 30, top + 28}, 6, kTeal, op);
        });
}

// The system's aliased shapes on a drawer with system shapes over a bitmap with its system bitmap.
TEST(YDrawerToYBitmapRound, SystemShapesGolden)
{
    YBitmap bitmap;
    PaintBackground(bitmap, 64, 32);
    bitmap.CreateSysBitmap();
    YDrawerToYBitmap drawer(&bitmap);
    drawer.SetSystemShapes(true);
    drawer.SetClipRect(YRect{1, 1, 62, 29});
    drawer.FillCircle(8, 8, 6, kRed, YColorOp::Copy);
    drawer.Circle(24, 9, 7, kTeal, YColorOp::Copy);
    drawer.FillRoundRectangle(YRect{34, 2, 50, 14}, 8, kRed, YColorOp::Copy);
    drawer.RoundRectangle(YRect{40, 12, 70, 34}, 12, YColor::FromRGBA(20, 170, 160, 250),
                          YColorOp::Alphablend);
    drawer.FillCircle(10, 26, 9, YColor::FromRGBA(250, 220, 40, 240), YColorOp::Alphablend);
    drawingtest::ExpectGolden(bitmap, "round/system_shapes.png");
}

enum class Primitive
{
    Circle,
    FillCircle,
    RoundRectangle,
    FillRoundRectangle
};
const Primitive kPrimitives[] = {Primitive::Circle, Primitive::FillCircle, Primitive::RoundRectangle,
                                 Primitive::FillRoundRectangle};
const char* const kPrimitiveNames[] = {"Circle", "FillCircle", "RoundRectangle", "FillRoundRectangle"};

// Every primitive reaches the pixel (10, 4): the top of a circle of radius 6 around (10, 10) and
// the middle of the top edge of (4, 4)-(16, 16).
void Draw(YDrawerToYBitmap& drawer, Primitive primitive, YColor color, int32_t op)
{
    const YColorOp o = static_cast<YColorOp>(op);
    switch (primitive) {
    case Primitive::Circle:
        drawer.Circle(10, 10, 6, color, o);
        break;
    case Primitive::FillCircle:
        drawer.FillCircle(10, 10, 6, color, o);
        break;
    case Primitive::RoundRectangle:
        drawer.RoundRectangle(YRect{4, 4, 16, 16}, 3, color, o);
        break;
    case Primitive::FillRoundRectangle:
        drawer.FillRoundRectangle(YRect{4, 4, 16, 16}, 3, color, o);
        break;
    }
}

TEST(YDrawerToYBitmapRound, SystemShapesOnlyForNearlyOpaqueAlphablendAndCopy)
{
    struct Case
    {
        const char* name;
        bool systemShapes;
        bool sysBitmap;
        YColorOp op;
        uint8_t alpha;
        bool system;
    };
    const Case cases[] = {
        {"Alphablend 239", true, true, YColorOp::Alphablend, 239, false},
        {"Alphablend 240", true, true, YColorOp::Alphablend, 240, true},
        {"Copy, low alpha", true, true, YColorOp::Copy, 30, true},
        {"Copy, flag clear", false, true, YColorOp::Copy, 30, false},
        {"Alphablend 255, flag clear", false, true, YColorOp::Alphablend, 255, false},
        {"Copy without a system bitmap", true, false, YColorOp::Copy, 30, false},
        {"Add is never the system's", true, true, YColorOp::Add, 255, false},
    };
    const YColor base = YColor::FromRGBA(200, 100, 50);
    for (const Case& c : cases) {
        for (const Primitive primitive : kPrimitives) {
            YBitmap bitmap(21, 21, false);
            bitmap.Fill(YColor::FromWord(0xFF000000));
            if (c.sysBitmap) {
                bitmap.CreateSysBitmap();
            }
            YDrawerToYBitmap drawer(&bitmap);
            drawer.SetSystemShapes(c.systemShapes);
            YColor color = base;
            color.a = c.alpha;
            Draw(drawer, primitive, color, static_cast<int32_t>(c.op));
            // The system writes the plain colour with alpha 0; the software members never give
            // alpha 0 at full coverage here.
            const uint32_t top = bitmap.GetPixels()[4 * 21 + 10];
            EXPECT_EQ(c.system, top == (base.ToWord() & 0x00FFFFFFu))
                << c.name << ", " << kPrimitiveNames[static_cast<int>(primitive)] << ": " << std::hex << top;
        }
    }
}

TEST(YDrawerToYBitmapRound, SystemRoundedCornersTakeHalfTheRadiusUnreduced)
{
    // (2, 0) lies inside a corner of radius 4 but outside one of radius 8: the system gets the
    // radius as the corner ellipse's diameter, and the software reduces 16 to 10 on 21 pixels.
    struct Case
    {
        int32_t radius;
        bool system;
        bool drawn;
    };
    const Case cases[] = {{8, true, true}, {16, true, false}, {40, true, false}, {16, false, false}};
    for (const Case& c : cases) {
        YBitmap bitmap(21, 21, false);
        bitmap.Fill(YColor::FromWord(0xFF000000));
        bitmap.CreateSysBitmap();
        YDrawerToYBitmap drawer(&bitmap);
        drawer.SetSystemShapes(c.system);
        drawer.RoundRectangle(YRect{0, 0, 20, 20}, c.radius, YColor::FromRGBA(9, 9, 9), YColorOp::Copy);
        EXPECT_EQ(c.drawn, bitmap.GetPixels()[2] != 0xFF000000u) << "radius " << c.radius;
    }
}

TEST(YDrawerToYBitmapRound, OperationsOutsideOneToSixteenDrawNothing)
{
    for (const int32_t op : {0, 17, -1, 1000}) {
        for (const Primitive primitive : kPrimitives) {
            YBitmap bitmap(21, 21, false);
            bitmap.Fill(YColor::FromWord(0x80402010));
            YDrawerToYBitmap drawer(&bitmap);
            Draw(drawer, primitive, YColor::FromRGBA(1, 2, 3), op);
            for (int32_t i = 0; i < 21 * 21; ++i) {
                ASSERT_EQ(0x80402010u, bitmap.GetPixels()[i])
                    << "op " << op << ", " << kPrimitiveNames[static_cast<int>(primitive)];
            }
        }
    }
}

TEST(YDrawerToYBitmapRound, PaletteTargetsAreRefusedWithoutReports)
{
    // A palette bitmap has a system bitmap but no 32-bit pixels: the drawer's target check refuses
    // it before either the system's shapes or the software members are reached.
    uint32_t table[256] = {};
    YBitmap palette;
    palette.CreatePalette(21, 21, table);
    palette.CreateSysBitmap();
    YDrawerToYBitmap drawer(&palette);
    drawer.SetSystemShapes(true);
    const drawingtest::FailureRecorder reports;
    for (const Primitive primitive : kPrimitives) {
        Draw(drawer, primitive, YColor::FromRGBA(1, 2, 3), static_cast<int32_t>(YColorOp::Copy));
        Draw(drawer, primitive, YColor::FromRGBA(1, 2, 3), static_cast<int32_t>(YColorOp::Add));
    }
    EXPECT_EQ(reports.Get(), std::vector<std::string>());
    for (int32_t i = 0; i < 21 * 21; ++i) {
        ASSERT_EQ(0, palette.GetIndexRows()[i]);
    }
}

} // namespace
