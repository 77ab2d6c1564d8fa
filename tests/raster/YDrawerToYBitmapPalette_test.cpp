// Palette bitmaps as drawing targets: every primitive refuses them alike (nothing drawn, the pens
// stay, nothing reported), while the same call on a 32-bit bitmap draws; GetPixel reads a palette
// pixel through the colour table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/YList.h"
#include "raster/YDrawerToYBitmap.h"
#include "support/DrawingTestSupport.h"
#include "support/FontTestSupport.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBitmap.h"
#include "windowing/YFont.h"

using drawingtest::FailureRecorder;

namespace {

// Runs a table of drawing calls against palette bitmaps and compares their complete state before
// and after, then runs the same call on a cleared 32-bit bitmap, which has to change. The second
// half guards the first: a call that draws nothing anywhere would otherwise pass as a refusal.
// MakePalette gives the pixels varied indices, State turns everything that matters into bytes, and
// Pixels copies the 32-bit words. The last test reads single pixels through the colour table,
// inside and outside the clip.
constexpr int32_t Side = 12;

void MakePalette(YBitmap& bitmap)
{
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) {
        // Each index gets a different word, so a lookup through a wrong index cannot go unnoticed.
        // Index 31 gives 0x801F3E5D.
        table[i] = 0x80000000u | i * 0x010203u;
    }
    bitmap.CreatePalette(Side, Side, table);
    for (int32_t i = 0; i < Side * Side; ++i) {
        // The cast keeps the low eight bits: pixel 41 holds 287 - 256 = 31. Seven and 256 share no
        // factor, so all 144 pixels have different indices.
        bitmap.GetIndexRows()[i] = static_cast<uint8_t>(i * 7);
    }
}

// The index rows, the colour table and both pens: everything a primitive could change.
std::vector<uint8_t> State(const YBitmap& bitmap)
{
    std::vector<uint8_t> state(bitmap.GetIndexRows(), bitmap.GetIndexRows() + Side * Side);
    const auto* table = reinterpret_cast<const uint8_t*>(bitmap.GetColorTable());
    state.insert(state.end(), table, table + YBitmap::ColorTableBytes);
    const YPoint pen = bitmap.GetPenPosition();
    const YDoublePoint penDouble = bitmap.GetDoublePenPosition();
    const auto* p = reinterpret_cast<const uint8_t*>(&pen);
    state.insert(state.end(), p, p + sizeof pen);
    const auto* d = reinterpret_cast<const uint8_t*>(&penDouble);
    state.insert(state.end(), d, d + sizeof penDouble);
    return state;
}

std::vector<uint32_t> Pixels(const YBitmap& bitmap)
{
    // Reads one word per pixel, so it is meant for the 32-bit bitmaps and not for the palette
    // targets.
    return std::vector<uint32_t>(bitmap.GetPixels(), bitmap.GetPixels() + Side * Side);
}

} // namespace

TEST(YDrawerToYBitmapPalette, EveryPrimitiveRefusesAPaletteTargetAlike)
{
    YBitmap source(6, 6, false);
    for (int32_t i = 0; i < 36; ++i) {
        // The largest product, at i = 35, is 0xAFD2F5 and stays below the alpha byte, so every
        // source pixel keeps alpha 0xC0.
        source.GetPixels()[i] = 0xC0000000u | static_cast<uint32_t>(i) * 0x050607u;
    }
    YBitmap systemSource(6, 6, true);
    // Copies the same pixels into a source that has a system bitmap, so the two kinds of source
    // differ only in their storage.
    systemSource.CopyRectangleFrom({0, 0, 5, 5}, source, 0, 0);
    YAlphaMask mask;
    mask.SetSize(6, 6);
    for (int32_t i = 0; i < 36; ++i) {
        // Coverage runs from 40 to 215: it never wraps and is never 0, so each mask pixel
        // contributes something on the 32-bit target.
        mask.SetCoverage(i % 6, i / 6, static_cast<uint8_t>(40 + i * 5));
    }
    YFont font;
    YFontDescriptor descriptor;
    descriptor.SetPath(YString::FromUtf8(FontTestSupport::DejaVuSansPath()));
    font.LoadFromFile(descriptor);
    font.SetSize(-10, -10);
    YList<YPoint> points;
    points.Add(YPoint{1, 1});
    points.Add(YPoint{10, 2});
    points.Add(YPoint{5, 10});
    // Full alpha, so Alphablend also qualifies for the system's shapes when they are switched on.
    const YColor colour = YColor::FromWord(0xFF20A040);

    using Draw = std::function<void(YDrawerToYBitmap&, YColorOp)>;
    // The name labels failures; the function makes one call with the given drawer and operation. A
    // new primitive needs an entry that changes a cleared 12 x 12 bitmap from pens at (1, 2) and
    // (1.5, 2.5), or the 32-bit check fails.
    struct Case
    {
        const char* name;
        Draw draw;
    };
    const Case cases[] = {
        {"PatBlt",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.PatBlt({0, 0, 11, 11}, &source, {0, 0, 2, 2}, 255, op);
         }},
        {"BitBlt",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.BitBlt({2, 2, 7, 7}, &source, 0, 0, 255, op);
         }},
        {"BitBlt from a system bitmap",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.BitBlt({2, 2, 7, 7}, &systemSource, 0, 0, 255, op);
         }},
        {"AlphaMaskBlt",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.AlphaMaskBlt({2, 2, 7, 7}, &mask, 0, 0, colour, op);
         }},
        {"StretchBlt",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.StretchBlt({0, 0, 11, 11}, &source, {0, 0, 5, 5}, 255, op);
         }},
        {"StretchBlt from a system bitmap",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.StretchBlt({0, 0, 11, 11}, &systemSource, {0, 0, 5, 5}, 255, op);
         }},
        {"StretchBltH",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.StretchBltH({0, 0, 11, 11}, &source, {0, 0, 5, 2}, 255, op);
         }},
        {"StretchBltV",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.StretchBltV({0, 0, 11, 11}, &source, {0, 0, 2, 5}, 255, op);
         }},
        {"AlignedTextOut",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.AlignedTextOut(&font, {0, 0, 11, 11}, "AW", 0, colour, op);
         }},
        {"LineTo",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.LineTo({10, 9}, colour, op);
         }},
        {"LineToDouble",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.LineToDouble({10.5, 9.25}, colour, op);
         }},
        {"Rectangle",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.Rectangle({1, 1, 10, 10}, colour, op);
         }},
        {"FillRectangle",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.FillRectangle({1, 1, 10, 10}, colour, op);
         }},
        {"FillRectangleGradient",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.FillRectangleGradient({1, 1, 10, 10}, colour, YColor::FromWord(0xFF0000FF), 1, op);
         }},
        {"RoundRectangle",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.RoundRectangle({1, 1, 10, 10}, 4, colour, op);
         }},
        {"FillRoundRectangle",
         [&](YDrawerToYBitmap& d, YColorOp op) {
             d.FillRoundRectangle({1, 1, 10, 10}, 4, colour, op);
         }},
        {"Circle", [&](YDrawerToYBitmap& d, YColorOp op) { d.Circle(6, 6, 4, colour, op); }},
        {"FillCircle", [&](YDrawerToYBitmap& d, YColorOp op) { d.FillCircle(6, 6, 4, colour, op); }},
        {"PolyLine", [&](YDrawerToYBitmap& d, YColorOp op) { d.PolyLine(points, colour, op); }},
        {"FillPolygon", [&](YDrawerToYBitmap& d, YColorOp op) { d.FillPolygon(points, colour, op); }},
        {"SetPixel",
         [&](YDrawerToYBitmap& d, YColorOp) {
             d.SetPixel({3, 4}, colour);
         }},
        {"DrawLineAlpha",
         [&](YDrawerToYBitmap& d, YColorOp) {
             // The static functions take the bitmap instead of a drawer, so they are handed the
             // drawer's target. They have no operation parameter, so both passes of the operation
             // loop make the same call.
             YDrawerToYBitmap::DrawLineAlpha(*d.GetTarget(), 0, 0, 11, 7, colour, 200);
         }},
        {"LineToAlpha",
         [&](YDrawerToYBitmap& d, YColorOp) {
             // Starts at the pen that the loop below puts at (1, 2); the drawer keeps its pen in
             // the target, where this function finds it.
             YDrawerToYBitmap::LineToAlpha(*d.GetTarget(), {9, 11}, colour, 200);
         }},
        {"HorizontalLineModulateAlpha",
         [&](YDrawerToYBitmap& d, YColorOp) {
             YDrawerToYBitmap::HorizontalLineModulateAlpha(*d.GetTarget(), 0, 5, 11, colour, 200);
         }},
        {"VerticalLineModulateAlpha",
         [&](YDrawerToYBitmap& d, YColorOp) {
             YDrawerToYBitmap::VerticalLineModulateAlpha(*d.GetTarget(), 5, 0, 11, colour, 200);
         }},
    };

    // Records across all cases, so one report from any refusal or any 32-bit drawing fails the
    // check at the end.
    FailureRecorder failures;
    for (const Case& c : cases) {
        for (YColorOp op : {YColorOp::Copy, YColorOp::Alphablend}) {
            // Two operations and two settings make four rounds per case, each with two palette
            // targets and one 32-bit target.
            for (bool systemShapes : {false, true}) {
                const std::string label = std::string(c.name) + (op == YColorOp::Copy ? " copy" : " blend") +
                                          (systemShapes ? " system shapes" : "");
                // A palette bitmap as the loaders make it (with its system bitmap) and as a copy
                // makes it (without).
                YBitmap loaded;
                MakePalette(loaded);
                // Copied before anything is drawn, so both targets start with the same indices and
                // colours.
                YBitmap copied(loaded);
                for (YBitmap* target : {&loaded, &copied}) {
                    // Stops the test at once, because a copy that had turned into another format
                    // would make the state comparison below meaningless.
                    ASSERT_TRUE(target->IsPalette());
                    YDrawerToYBitmap drawer(target);
                    drawer.SetSystemShapes(systemShapes);
                    // Both pens get known positions before the state is taken. If LineTo were not
                    // refused, the pen would move to (10, 9), and the comparison would show it
                    // even with no pixel changed.
                    drawer.MoveTo({1, 2});
                    drawer.MoveToDouble({1.5, 2.5});
                    const std::vector<uint8_t> before = State(*target);
                    c.draw(drawer, op);
                    EXPECT_EQ(State(*target), before) << label << (target == &loaded ? "" : " (copy)");
                }

                // The same call on 32-bit pixels draws, so the case itself reaches pixels.
                YBitmap plain(Side, Side, systemShapes);
                // Cleared to 0 because the system leaves alpha at 0: its pixels would read
                // 0x0020A040, which still differs from the background.
                std::memset(plain.GetPixels(), 0, Side * Side * 4);
                YDrawerToYBitmap drawer(&plain);
                drawer.SetSystemShapes(systemShapes);
                drawer.MoveTo({1, 2});
                drawer.MoveToDouble({1.5, 2.5});
                c.draw(drawer, op);
                EXPECT_NE(Pixels(plain), std::vector<uint32_t>(Side * Side, 0)) << label << " on 32 bits";
            }
        }
    }
    EXPECT_TRUE(failures.Get().empty()) << failures.Get().front();
}

TEST(YDrawerToYBitmapPalette, GetPixelReadsThroughTheColourTable)
{
    YBitmap bitmap;
    MakePalette(bitmap);
    YDrawerToYBitmap drawer(&bitmap);
    for (const YPoint point : {YPoint{0, 0}, YPoint{5, 3}, YPoint{11, 11}}) {
        // The expected value is worked out from the raw rows: (5, 3) is pixel 3 * 12 + 5 = 41 with
        // index 31, and (11, 11) is pixel 143 with index 1001 - 768 = 233.
        const uint8_t index = bitmap.GetIndexRows()[point.y * Side + point.x];
        EXPECT_EQ(drawer.GetPixel(point).ToWord(), bitmap.GetColorTable()[index])
            << point.x << "," << point.y;
    }
    drawer.SetClipRect({2, 2, 5, 5});
    // Just outside the clip the result is opaque black instead of the pixel's entry. The two
    // cannot be confused: the pixel has index 34, whose entry is 0x80224466.
    EXPECT_EQ(drawer.GetPixel({6, 6}).ToWord(), 0xFF000000u);
}
