/*
 * Checks how YDrawer breaks fitting, nine-part layouts, tiling and mirrored gradients down into
 * simpler drawing calls. A RecordingDrawer stands at the receiving end and writes each call as a
 * line of text into its list, so the expected strings fix the geometry and the order of the calls,
 * and no pixels are looked at. Rectangles include their right and bottom edges: {0, 0, 9, 9} is 10
 * by 10. The translating tests put a second YDrawer in front of the recorder, and the clip tests
 * watch the recorder's clip rectangle while savers come and go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YException.h"
#include "core/YList.h"
#include "support/RecordingDrawer.h"
#include "windowing/DrawingTexts.h"
#include "windowing/YBitmap.h"
#include "windowing/YDrawer.h"

namespace {

using drawingtest::RecordingDrawer;

// One static bitmap is recreated on every call, so it outlives the drawing call that gets its
// address. A reference from an earlier call sees the new size, so two sizes cannot be in use at
// once.
YBitmap& Source(int32_t width = 10, int32_t height = 10)
{
    static YBitmap bitmap;
    bitmap.Create(width, height, false);
    return bitmap;
}

} // namespace

TEST(YDrawer, DrawBitmapFittedPlacesTheImage)
{
    struct Case
    {
        const char* name;
        YRect destination;
        YRect source;
        int32_t flags;
        std::vector<std::string> expected;
    };
    // With flags 0 the image is centred: x = (100 - 10) / 2 = 45 and y = (50 - 10) / 2 = 20. A
    // destination smaller than the image shrinks it in proportion: 5 by 20 leaves room for 5 by 5,
    // placed at y = (20 - 5) / 2 = 7. In the alignment cases 1 is left, 2 right, 8 top and 0x10
    // bottom, and an axis without a flag stays centred.
    const Case cases[] = {
        {"unscaled centred", {0, 0, 99, 49}, {0, 0, 9, 9}, 0, {"BitBlt {45, 20, 54, 29} from (0, 0)"}},
        {"shrunk to a narrow destination",
         {0, 0, 4, 19},
         {0, 0, 9, 9},
         0,
         {"StretchBlt {0, 7, 4, 11} from {0, 0, 9, 9}"}},
        {"stretched both ways",
         {0, 0, 99, 49},
         {0, 0, 9, 9},
         4 | 0x20,
         {"StretchBlt {0, 0, 99, 49} from {0, 0, 9, 9}"}},
        {"left and top", {10, 10, 99, 49}, {0, 0, 9, 9}, 1 | 8, {"BitBlt {10, 10, 19, 19} from (0, 0)"}},
        {"right and bottom",
         {10, 10, 99, 49},
         {2, 3, 11, 12},
         2 | 0x10,
         {"BitBlt {90, 40, 99, 49} from (2, 3)"}},
        {"left wins over right", {0, 0, 99, 49}, {0, 0, 9, 9}, 1 | 2, {"BitBlt {0, 20, 9, 29} from (0, 0)"}},
        {"shrunk to a flat destination",
         {0, 0, 39, 4},
         {0, 0, 9, 9},
         0,
         {"StretchBlt {17, 0, 21, 4} from {0, 0, 9, 9}"}},
        {"one-pixel source draws nothing", {0, 0, 99, 49}, {0, 0, 0, 9}, 0, {}},
        {"one-pixel destination draws nothing", {0, 0, 99, 0}, {0, 0, 9, 9}, 0, {}},
        {"inverted source draws nothing", {0, 0, 99, 49}, {9, 0, 0, 9}, 0, {}},
    };
    for (const Case& c : cases) {
        RecordingDrawer drawer;
        drawer.DrawBitmapFitted(c.destination, &Source(), c.source, c.flags, 255, YColorOp::Alphablend);
        EXPECT_EQ(drawer.calls, c.expected) << c.name;
    }
}

TEST(YDrawer, DrawBitmapFittedPassesOpacityAndOp)
{
    RecordingDrawer drawer;
    drawer.DrawBitmapFitted({0, 0, 99, 49}, &Source(), {0, 0, 9, 9}, 0, 77, YColorOp::Copy);
    // Opacity and operation show up in the text here, while the calls with 255 and Alphablend
    // above have no such suffix.
    EXPECT_EQ(drawer.calls, std::vector<std::string>{"BitBlt {45, 20, 54, 29} from (0, 0) o77 op3"});
}

TEST(YDrawer, DrawBitmapLayoutDrawsNineParts)
{
    struct Case
    {
        const char* name;
        YRect destination;
        // x is the width of the left and right columns, y the height of the top and bottom rows.
        YPoint borders;
        // The fill mode of each group of parts, with the same 0 to 3 that DrawBitmapPart takes.
        // Corners have no mode, as they are copied unscaled.
        int32_t centre, topBottom, sides;
        std::vector<std::string> expected;
    };
    const YRect source{0, 0, 9, 9};
    // In the full layout, 30 by 20 with borders 2 and 3, the centre spans x 2 to 27 and y 3 to 16,
    // taken from x 2 to 7 and y 3 to 6 of the source. A border of 0 drops its parts altogether.
    // The tiled centre is 13 wide, so its second tile is cut to 3 columns.
    const Case cases[] = {
        {"same size is one blit", {5, 5, 14, 14}, {3, 3}, 3, 3, 3, {"BitBlt {5, 5, 14, 14} from (0, 0)"}},
        {"no borders draws only the centre",
         {0, 0, 19, 19},
         {0, 0},
         0,
         0,
         0,
         {"StretchBlt {0, 0, 19, 19} from {0, 0, 9, 9}"}},
        {"full layout",
         {0, 0, 29, 19},
         {2, 3},
         0,
         0,
         0,
         {"StretchBlt {2, 0, 27, 2} from {2, 0, 7, 2}", "StretchBlt {2, 17, 27, 19} from {2, 7, 7, 9}",
          "BitBlt {0, 0, 1, 2} from (0, 0)", "BitBlt {0, 17, 1, 19} from (0, 7)",
          "BitBlt {28, 0, 29, 2} from (8, 0)", "BitBlt {28, 17, 29, 19} from (8, 7)",
          "StretchBlt {0, 3, 1, 16} from {0, 3, 1, 6}", "StretchBlt {28, 3, 29, 16} from {8, 3, 9, 6}",
          "StretchBlt {2, 3, 27, 16} from {2, 3, 7, 6}"}},
        {"top and bottom only, no corners",
         {0, 0, 19, 19},
         {0, 2},
         0,
         0,
         0,
         {"StretchBlt {0, 0, 19, 1} from {0, 0, 9, 1}", "StretchBlt {0, 18, 19, 19} from {0, 8, 9, 9}",
          "StretchBlt {0, 2, 19, 17} from {0, 2, 9, 7}"}},
        {"tiled centre goes through BitBlt",
         {0, 0, 12, 9},
         {0, 0},
         3,
         0,
         0,
         {"BitBlt {0, 0, 9, 9} from (0, 0)", "BitBlt {10, 0, 12, 9} from (0, 0)"}},
    };
    for (const Case& c : cases) {
        RecordingDrawer drawer;
        drawer.DrawBitmapLayout(c.destination, &Source(), source, c.borders, c.centre, c.topBottom, c.sides,
                                255, YColorOp::Alphablend);
        EXPECT_EQ(drawer.calls, c.expected) << c.name;
    }
}

TEST(YDrawer, DrawBitmapLayoutWithABadCentreModeThrowsAfterTheEdges)
{
    RecordingDrawer drawer;
    try {
        // Mode 4 is one past the last valid mode, and only the centre gets it.
        drawer.DrawBitmapLayout({0, 0, 29, 19}, &Source(), {0, 0, 9, 9}, {2, 3}, 4, 0, 0, 255,
                                YColorOp::Alphablend);
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage().ToStdUtf8(), DrawingTexts::InvalidBitmapLayoutFlags);
        EXPECT_EQ(e.GetCode(), 0);
    }
    // Top and bottom, four corners and two sides make eight. The centre comes last, so the
    // exception leaves the frame already drawn.
    EXPECT_EQ(drawer.calls.size(), 8u);
}

TEST(YDrawer, DrawBitmapPartModes)
{
    RecordingDrawer drawer;
    // The four modes share one recorder, so the list below holds 1, 2, 2 and 4 calls in turn.
    for (int32_t mode = 0; mode < 4; ++mode) {
        drawer.DrawBitmapPart({0, 0, 4, 4}, &Source(), {0, 0, 2, 2}, mode, 255, YColorOp::Alphablend);
    }
    // The target is 5 wide and the source 3: the first tile covers 0 to 2, the second 3 to 4, and
    // its source is cut to 0 to 1 so that it is not squeezed.
    const std::vector<std::string> expected{
        "StretchBlt {0, 0, 4, 4} from {0, 0, 2, 2}",
        // Vertical stretch: bands across, the last one narrower.
        "StretchBlt {0, 0, 2, 4} from {0, 0, 2, 2}", "StretchBlt {3, 0, 4, 4} from {0, 0, 1, 2}",
        // Horizontal stretch: bands down.
        "StretchBlt {0, 0, 4, 2} from {0, 0, 2, 2}", "StretchBlt {0, 3, 4, 4} from {0, 0, 2, 1}",
        "BitBlt {0, 0, 2, 2} from (0, 0)", "BitBlt {3, 0, 4, 2} from (0, 0)",
        "BitBlt {0, 3, 2, 4} from (0, 0)", "BitBlt {3, 3, 4, 4} from (0, 0)"};
    EXPECT_EQ(drawer.calls, expected);
    EXPECT_THROW(drawer.DrawBitmapPart({0, 0, 4, 4}, &Source(), {0, 0, 2, 2}, -1, 255, YColorOp::Alphablend),
                 YException);
    drawer.calls.clear();
    // The source rectangle is a valid one here, and the bitmap itself is empty. The calls recorded
    // above have to be cleared first for the check to mean anything.
    drawer.DrawBitmapPart({0, 0, 4, 4}, &Source(0, 0), {0, 0, 2, 2}, 0, 255, YColorOp::Alphablend);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(YDrawer, PatBltTilesFromTheSourceCorner)
{
    RecordingDrawer drawer;
    // Tiles of 3 by 3 start at x 0, 3, 6, 9 and y 0, 3, row by row. The last column is 1 wide and
    // the last row 1 high, yet each tile still begins at (1, 1) in the source.
    drawer.PatBlt({0, 0, 9, 3}, &Source(), {1, 1, 3, 3}, 200, YColorOp::Modulate);
    const std::vector<std::string> expected{
        "BitBlt {0, 0, 2, 2} from (1, 1) o200 op2", "BitBlt {3, 0, 5, 2} from (1, 1) o200 op2",
        "BitBlt {6, 0, 8, 2} from (1, 1) o200 op2", "BitBlt {9, 0, 9, 2} from (1, 1) o200 op2",
        "BitBlt {0, 3, 2, 3} from (1, 1) o200 op2", "BitBlt {3, 3, 5, 3} from (1, 1) o200 op2",
        "BitBlt {6, 3, 8, 3} from (1, 1) o200 op2", "BitBlt {9, 3, 9, 3} from (1, 1) o200 op2"};
    EXPECT_EQ(drawer.calls, expected);
}

TEST(YDrawer, ReversedOrEmptySourcesDrawNothing)
{
    enum Operation
    {
        Pattern,
        BandsDown,
        BandsAcross
    };
    struct Case
    {
        const char* name;
        Operation operation;
        int32_t width;
        YRect source;
    };
    // A reversed source such as {3, 0, 1, 2} has a width of 1 - 3 + 1 = -1, and a tiling loop that
    // stepped by it would never reach the far edge. The band cases are reversed along the axis
    // they repeat on.
    const Case cases[] = {
        {"pattern from an empty bitmap", Pattern, 0, {0, 0, 2, 2}},
        {"pattern reversed across", Pattern, 10, {3, 0, 1, 2}},
        {"pattern reversed down", Pattern, 10, {0, 3, 2, 1}},
        {"bands down from an empty bitmap", BandsDown, 0, {0, 0, 2, 2}},
        {"bands down reversed down", BandsDown, 10, {0, 3, 2, 1}},
        {"bands across from an empty bitmap", BandsAcross, 0, {0, 0, 2, 2}},
        {"bands across reversed across", BandsAcross, 10, {3, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        RecordingDrawer drawer;
        // Rebuilt for each case, because a case of width 0 leaves the shared bitmap empty for the
        // next.
        YBitmap& source = Source(c.width, 10);
        switch (c.operation) {
        case Pattern:
            drawer.PatBlt({0, 0, 9, 9}, &source, c.source, 255, YColorOp::Alphablend);
            break;
        case BandsDown:
            drawer.StretchBltH({0, 0, 9, 9}, &source, c.source, 255, YColorOp::Alphablend);
            break;
        case BandsAcross:
            drawer.StretchBltV({0, 0, 9, 9}, &source, c.source, 255, YColorOp::Alphablend);
            break;
        }
        EXPECT_TRUE(drawer.calls.empty()) << c.name;
    }
}

TEST(YDrawer, TranslatingDrawerMovesCoordinates)
{
    RecordingDrawer inner;
    // Offset (10, 20) and no size of its own.
    YDrawer drawer(&inner, 10, 20);
    drawer.SetClipRect({0, 0, 9, 9});
    // Setting the clip adds the offset and getting it takes the offset off again, so the caller
    // sees only its own coordinates.
    EXPECT_EQ(inner.clip, (YRect{10, 20, 19, 29}));
    EXPECT_EQ(drawer.GetClipRect(), (YRect{0, 0, 9, 9}));
    // The size is what is left of the inner drawer after the offset: 100 - 10 and 80 - 20.
    EXPECT_EQ(drawer.GetWidth(), 90);
    EXPECT_EQ(drawer.GetHeight(), 60);

    // Only destinations move. The source position (1, 2) and the source rectangle {1, 1, 3, 3}
    // arrive unchanged.
    drawer.BitBlt({0, 0, 4, 4}, &Source(), 1, 2, 255, YColorOp::Alphablend);
    drawer.StretchBlt({0, 0, 4, 4}, &Source(), {1, 1, 3, 3}, 255, YColorOp::Alphablend);
    drawer.AlignedTextOut(nullptr, {0, 0, 50, 10}, YString("x"), 0, YColor{}, YColorOp::Copy);
    drawer.Circle(1, 2, 3, YColor{}, YColorOp::Alphablend);
    drawer.MoveToDouble({0.5, 0.25});
    YList<YPoint> points;
    points.Add(YPoint{1, 1});
    points.Add(YPoint{2, 3});
    drawer.PolyLine(points, YColor{}, YColorOp::Alphablend);
    const std::vector<std::string> expected{
        "BitBlt {10, 20, 14, 24} from (1, 2)", "StretchBlt {10, 20, 14, 24} from {1, 1, 3, 3}",
        "Text {10, 20, 60, 30} op 1",          "Circle 11 22 r3",
        "MoveToDouble 10.500000 20.250000",    "PolyLine (11, 21) (12, 23)"};
    EXPECT_EQ(inner.calls, expected);
    // The caller's list is left as it was.
    EXPECT_EQ(points[0], (YPoint{1, 1}));
}

TEST(YDrawer, FixedSizeWins)
{
    RecordingDrawer inner;
    // The width is fixed at 30. A height of 0 means none is fixed, so it follows the inner drawer:
    // 80 - 5 = 75.
    YDrawer drawer(&inner, 5, 5, 30, 0);
    EXPECT_EQ(drawer.GetWidth(), 30);
    EXPECT_EQ(drawer.GetHeight(), 75);
}

TEST(YDrawer, ClipRectSaverRestores)
{
    RecordingDrawer drawer;
    drawer.clip = {10, 10, 50, 50};
    {
        // With true the new clip is cut with the current one. These two do not meet, which must
        // give an empty clip and not an unlimited one.
        YClipRectSaver saver(drawer, {60, 60, 70, 70}, true);
        EXPECT_TRUE(drawer.clip.IsEmpty());
    }
    EXPECT_EQ(drawer.clip, (YRect{10, 10, 50, 50}));
    {
        YClipRectSaver saver(drawer, {0, 20, 30, 90}, true);
        EXPECT_EQ(drawer.clip, (YRect{10, 20, 30, 50}));
        // With false the rectangle replaces the clip, even outside the outer saver's. Savers are
        // destroyed in reverse order, so this one puts back {10, 20, 30, 50} before the outer one
        // restores the original.
        YClipRectSaver inner(drawer, {60, 60, 70, 70}, false);
        EXPECT_EQ(drawer.clip, (YRect{60, 60, 70, 70}));
    }
    EXPECT_EQ(drawer.clip, (YRect{10, 10, 50, 50}));
}

TEST(YDrawer, MirroredGradientSplitsAtTheMiddle)
{
    RecordingDrawer drawer;
    const YColor first = YColor::FromRGBA(10, 0, 0);
    const YColor second = YColor::FromRGBA(20, 0, 0);
    // Direction 2 splits by rows at (0 + 9) / 2 = 4, directions 1 and 7 by columns. The second
    // half starts one past the middle and has the colours swapped, so both outer edges show the
    // first colour.
    drawer.FillRectangleMirroredGradient({0, 0, 9, 9}, first, second, 2, YColorOp::Alphablend);
    drawer.FillRectangleMirroredGradient({0, 0, 9, 9}, first, second, 1, YColorOp::Alphablend);
    drawer.FillRectangleMirroredGradient({-3, 0, 0, 9}, first, second, 7, YColorOp::Alphablend);
    const std::vector<std::string> expected{
        "Gradient {0, 0, 9, 4} first 10 direction 2", "Gradient {0, 5, 9, 9} first 20 direction 2",
        "Gradient {0, 0, 4, 9} first 10 direction 1", "Gradient {5, 0, 9, 9} first 20 direction 1",
        // (-3 + 0) / 2 truncates toward zero.
        "Gradient {-3, 0, -1, 9} first 10 direction 7", "Gradient {0, 0, 0, 9} first 20 direction 7"};
    EXPECT_EQ(drawer.calls, expected);
}
