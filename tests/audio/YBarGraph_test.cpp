// Bar graphs: bars too narrow to draw or edit, drags that set and reset the bars they cross, the step
// types stamped on edited steps, the colours of the harmonics' bars and the plots and views through
// which nothing maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "audio/GraphTestSupport.h"
#include "audio/YBarGraph.h"
#include "audio/YSignalGenerator.h"
#include "styles/YDrawerUsingStyle.h"
#include "styles/YTexturedStyle.h"

namespace {

using drawingtest::PixelAt;
using graphtest::Background;

using StepBars = YBarGraph<YStepSequencerGraphBase>;
using HarmonicBars = YBarGraph<YBarGraphArrayWithCountBase<float, 256>>;

// Records (graph, index) of each posted item event it handles.
struct ItemRecorder : YEventTarget
{
    // Appends in the order of delivery, so a test can compare the whole sequence of (graph, index)
    // pairs at once. The same handler serves the bars' OnChange and the notifier's OnStepChange.
    void OnItem(YOnItemParams<YGraph*>& params) { items.emplace_back(params.item, params.value); }
    std::vector<std::pair<YGraph*, int32_t>> items;
};

// Both graphs point at the same values and count, so an edit through one is visible to the other
// and a test may use whichever kind it needs. Changes from both go to one recorder, where the
// graph pointer in the pair tells them apart.
class BarGraph : public graphtest::GraphTest
{
protected:
    BarGraph()
    {
        // Eight bars of 12.5 pixels across the plot's 100 columns 10..109, rows 5..54.
        editor.plot = YRect{10, 5, 109, 54};
        steps.values = values;
        // The graph holds a pointer, so assigning to count later in a test changes the number of
        // bars without touching the graph.
        steps.count = &count;
        steps.OnChange.Connect(&changes, &ItemRecorder::OnItem);
        harmonics.values = values;
        harmonics.count = &count;
        harmonics.OnChange.Connect(&changes, &ItemRecorder::OnItem);
    }

    // Item events wait in the global queue until this runs. Call it before checking a recorder for
    // posted events, as without it the recorder stays empty.
    void Drain() { YGlobalEventProcessor().ExecutePendingEvents(); }

    float values[256] = {};
    int32_t count = 8;
    StepBars steps;
    HarmonicBars harmonics;
    ItemRecorder changes;
};

// The plot 10..159 has 150 columns: 100 bars get 1.5 pixels and are refused, 75 get exactly 2 and
// pass. Counts of zero and below are refused too. Painting and input must agree, so that a bar
// that isn't drawn can't be edited.
TEST_F(BarGraph, BarsNarrowerThanTwoPixelsAreNeitherDrawnNorEdited)
{
    struct Case
    {
        const char* name;
        int32_t count;
        int32_t plotRight;
        bool drawn;
    };
    const Case cases[] = {
        {"100 bars in 150 pixels", 100, 159, false},
        {"75 bars in 150 pixels: two each", 75, 159, true},
        {"no bars", 0, 159, false},
        {"a negative count", -3, 159, false},
    };
    for (const Case& c : cases) {
        drawingtest::MakeBitmap(bitmap, 170, 70, Background);
        count = c.count;
        editor.plot = YRect{10, 5, c.plotRight, 54};
        // Refilled for each case, since the drawn case edits values and the check below needs 0.5
        // to mean untouched.
        std::fill(std::begin(values), std::end(values), 0.5f);
        Paint(harmonics);
        EXPECT_EQ(BitmapUntouched(), !c.drawn) << c.name;
        // The button state is kept apart from the event, and a move counts as a drag when the
        // editor reports a button held.
        editor.leftPressed = true;
        EXPECT_EQ(Input(harmonics, YSystemEvent::LeftDown, 11, 10), c.drawn ? 1 : 0) << c.name;
        EXPECT_EQ(Input(harmonics, YSystemEvent::MouseMove, 40, 10), c.drawn ? 1 : 0) << c.name;
        editor.leftPressed = false;
        // Pointer row 10 lies 5 rows below the top of 50, hence 1 - 5 / 50 = 0.9 where the bar can
        // be edited.
        EXPECT_EQ(values[0], c.drawn ? 0.9f : 0.5f) << c.name;
    }
}

// A bar's index is (x - 10) / 12.5 rounded down: x 25 gives 1.2, bar 1, and x 63 gives 4.24, bar
// 4. The left button writes the value at the pointer's row; the right one ignores the row and
// writes baseValue.
TEST_F(BarGraph, ALeftDragSetsEachCrossedBarAndARightDragResetsItToTheBase)
{
    steps.valueMinimum = -1.0;
    steps.valueMaximum = 1.0;
    steps.baseValue = 0.25;
    // Rows 5..54 hold 2 units: a row is 0.04, and row 5 + k gives 1 - 0.04 k.
    editor.leftPressed = true;
    EXPECT_EQ(Input(steps, YSystemEvent::LeftDown, 10, 5), 1);
    EXPECT_EQ(Input(steps, YSystemEvent::MouseMove, 25, 30), 1);
    EXPECT_EQ(Input(steps, YSystemEvent::MouseMove, 38, 54), 1);
    EXPECT_EQ(Input(steps, YSystemEvent::MouseMove, 50, 0), 1) << "above the plot: clamped";
    // Clamping reaches the true minimum of -1, which no row inside the plot gives: the last row,
    // 54, stands for 1 - 0.04 * 49 = -0.96.
    EXPECT_EQ(Input(steps, YSystemEvent::MouseMove, 63, 80), 1) << "below the plot: clamped";
    EXPECT_EQ(Input(steps, YSystemEvent::MouseMove, 400, 20), 1) << "past the last bar: handled, no bar";
    editor.leftPressed = false;
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_FLOAT_EQ(values[1], 0.0f);
    EXPECT_FLOAT_EQ(values[2], -0.96f);
    EXPECT_EQ(values[3], 1.0f);
    EXPECT_EQ(values[4], -1.0f);
    EXPECT_EQ(values[5], 0.0f) << "untouched";
    EXPECT_EQ(Input(steps, YSystemEvent::MouseMove, 25, 30), 0) << "a move with no button held";

    editor.rightPressed = true;
    EXPECT_EQ(Input(steps, YSystemEvent::RightDown, 15, 5), 1);
    EXPECT_EQ(Input(steps, YSystemEvent::MouseMove, 30, 40), 1);
    editor.rightPressed = false;
    EXPECT_EQ(values[0], 0.25f);
    EXPECT_EQ(values[1], 0.25f);
    EXPECT_FLOAT_EQ(values[2], -0.96f) << "not crossed";
    EXPECT_EQ(Input(steps, YSystemEvent::LeftUp, 30, 40), 0) << "a release is not the bars'";

    // Must stay ahead of Drain, which delivers the queued events.
    EXPECT_TRUE(changes.items.empty()) << "posted, not fired";
    Drain();
    // One event per bar set, in the order of the drags: five from the left button, two from the
    // right. The move past the last bar and the move without a button add none.
    const std::vector<std::pair<YGraph*, int32_t>> expected = {
        {&steps, 0}, {&steps, 1}, {&steps, 2}, {&steps, 3}, {&steps, 4}, {&steps, 0}, {&steps, 1}};
    EXPECT_EQ(changes.items, expected);
}

// With half of the four bars in view, each is 50 pixels wide. Pointer x 10 maps to 0.5 of the
// whole, 0.5 * 4 = bar 2, and x 70 maps to 0.8, 3.2, so bar 3.
TEST_F(BarGraph, TheBarUnderThePointerFollowsTheViewOnBothAxes)
{
    // The right half of four bars, the upper half of the values: bar 2 starts at the plot's left.
    count = 4;
    editor.viewMinX = 0.5;
    editor.viewMinY = 0.5;
    editor.leftPressed = true;
    EXPECT_EQ(Input(steps, YSystemEvent::LeftDown, 10, 5), 1);
    EXPECT_EQ(values[2], 1.0f) << "the top row shows the maximum";
    EXPECT_EQ(values[1], 0.0f);
    // Where a bar is set, its top row lands just above the pointer.
    for (int32_t y = 8; y <= 50; y += 7) {
        drawingtest::MakeBitmap(bitmap, 130, 70, Background);
        EXPECT_EQ(Input(steps, YSystemEvent::LeftDown, 70, y), 1);
        Paint(steps);
        int32_t topRow = -1;
        // Scans down column 80, inside bar 3, and stops at the first painted row. If nothing was
        // painted topRow stays -1 and the check fails. One row of slack allows for rounding
        // between the value and its pixel.
        for (int32_t row = 5; row <= 54 && topRow < 0; ++row) {
            if (PixelAt(bitmap, 80, row) != Background) {
                topRow = row;
            }
        }
        EXPECT_TRUE(topRow == y - 1 || topRow == y) << "pointer row " << y << ", bar top " << topRow;
    }
    editor.leftPressed = false;
}

// Storing the value, stamping the type and posting the step change have separate conditions. An
// index outside 0..count-1 stops all three. A type of -1 or a missing owner still stores the value
// but neither stamps nor posts; a missing notifier drops just the post.
TEST_F(BarGraph, SetBarValueStampsTheCurrentStepTypeAndPostsTheStepChange)
{
    YSignalGenerator generator;
    YStepChangeNotifier notifier;
    ItemRecorder stepChanges;
    notifier.OnStepChange.Connect(&stepChanges, &ItemRecorder::OnItem);
    struct Case
    {
        const char* name;
        bool owner;
        bool notified;
        int32_t type;
        int32_t index;
        bool stored;
        uint8_t stampedType;
        bool posted;
    };
    const Case cases[] = {
        {"stamped and told", true, true, 7, 3, true, 7, true},
        {"stamped, nobody told", true, false, 9, 3, true, 9, false},
        {"no current type", true, true, -1, 3, true, 0, false},
        {"no step-type owner", false, true, 7, 3, true, 0, false},
        {"past the count", true, true, 7, 8, false, 0, false},
        {"negative index", true, true, 7, -1, false, 0, false},
    };
    for (const Case& c : cases) {
        std::fill(std::begin(generator.StepTypes), std::end(generator.StepTypes), uint8_t{0});
        std::fill(std::begin(values), std::end(values), 0.0f);
        stepChanges.items.clear();
        steps.stepTypeOwner = c.owner ? &generator : nullptr;
        steps.notificationOwner = c.notified ? &notifier : nullptr;
        steps.currentType = c.type;
        // 0.625 is exact in float, so the stored value can be compared with plain equality.
        steps.SetBarValue(c.index, 0.625);
        // Drained within the loop so that each event is counted for the case that posted it.
        Drain();
        // The negative index can't be read back. Index 8 can, and shows that the slot just past
        // the count was left alone.
        if (c.index >= 0 && c.index < 32) {
            EXPECT_EQ(values[c.index], c.stored ? 0.625f : 0.0f) << c.name;
            EXPECT_EQ(generator.StepTypes[c.index], c.stampedType) << c.name;
        }
        using Items = std::vector<std::pair<YGraph*, int32_t>>;
        const Items posted = c.posted ? Items{{&steps, c.index}} : Items{};
        EXPECT_EQ(stepChanges.items, posted) << c.name;
    }
    EXPECT_TRUE(changes.items.empty()) << "SetBarValue itself posts no bar change";
}

// The pixel that a clear background becomes under fills of these colours, one after the other.
uint32_t Filled(std::initializer_list<YColor> fills)
{
    // Blending on a real one-pixel bitmap spares the tests from spelling out alpha rounding. The
    // order of the fills matters, as each one blends over the result of those before it.
    YBitmap pixel;
    drawingtest::MakeBitmap(pixel, 1, 1, Background);
    YDrawerToYBitmap drawer(&pixel);
    for (const YColor& color : fills) {
        drawer.FillRectangle(YRect{0, 0, 0, 0}, color, YColorOp::Alphablend);
    }
    return PixelAt(pixel, 0, 0);
}

// The share for harmonic 1 is 180, for the other powers of two 150, for the remaining odd
// harmonics 100 and for the remaining even ones 80. Powers of two, 1 included, also carry the
// band.
TEST_F(BarGraph, HarmonicBarsStandOutAtPowersOfTwoWithABand)
{
    const YColor color = drawer.colors[1];
    const YColor band = YGraph::Translucent(drawer.colors[7], 50);
    // Full-height bars, so that the sampled row 30 falls inside each of them.
    std::fill(std::begin(values), std::end(values), 1.0f);
    harmonics.SetFlags(YGraph::Interactive, false);
    Paint(harmonics);
    struct Case
    {
        int32_t harmonic;
        int32_t share;
        bool band;
    };
    const Case cases[] = {{1, 180, true},  {2, 150, true}, {3, 100, false}, {4, 150, true},
                          {5, 100, false}, {6, 80, false}, {7, 100, false}, {8, 150, true}};
    for (const Case& c : cases) {
        // The middle column and row of the bar.
        const int32_t x = 10 + (c.harmonic - 1) * 25 / 2 + 6;
        // The band is blended over the bar's own fill, so it comes second.
        const uint32_t expected = c.band ? Filled({YGraph::Translucent(color, c.share), band})
                                         : Filled({YGraph::Translucent(color, c.share)});
        EXPECT_EQ(PixelAt(bitmap, x, 30), expected) << "harmonic " << c.harmonic;
    }
    EXPECT_EQ(PixelAt(bitmap, 9, 30), Background) << "left of the plot";
    EXPECT_EQ(PixelAt(bitmap, 110, 30), Background) << "right of the plot";

    drawingtest::MakeBitmap(bitmap, 130, 70, Background);
    Paint(steps);
    // Step bars alternate between two shares by index, without the emphasis on powers of two or
    // the band.
    EXPECT_EQ(PixelAt(bitmap, 16, 30), Filled({YGraph::Translucent(color, 100)})) << "step bar 0";
    EXPECT_EQ(PixelAt(bitmap, 28, 30), Filled({YGraph::Translucent(color, 80)})) << "step bar 1";
    YBitmap outlined;
    // Starts from the bar's filled pixel, because the outline is blended over the fill at the
    // bar's left edge, column 10.
    drawingtest::MakeBitmap(outlined, 1, 1, Filled({YGraph::Translucent(color, 100)}));
    YDrawerToYBitmap(&outlined).Rectangle(YRect{0, 0, 0, 0}, color, YColorOp::Alphablend);
    EXPECT_EQ(PixelAt(bitmap, 10, 30), PixelAt(outlined, 0, 0)) << "outlined";
}

TEST_F(BarGraph, HarmonicBarsInTheTestStyle)
{
    YTexturedStyle style;
    graphtest::LoadGraphStyle(style, "1");
    count = 24;
    for (int32_t i = 0; i < count; ++i) {
        // Values run from 0.1125 (i = 15) to 1.0 (i = 8: 0.9 + 0.05 * 2), so each bar rises above
        // the base of 0.1 and stays within 1.
        values[i] = 0.9f / static_cast<float>(1 + i % 8) + 0.05f * static_cast<float>(i % 3);
    }
    harmonics.baseValue = 0.1;
    // 192 columns for 24 bars give whole bars of 8 pixels, with a margin of 4 pixels on all sides
    // of the 200 by 88 bitmap.
    editor.plot = YRect{4, 4, 195, 83};
    drawingtest::MakeBitmap(bitmap, 200, 88, 0xFFFFFFFF);
    YDrawerUsingStyle<YDrawerToYBitmap> styled(&editor, &style);
    styled.SetTarget(&bitmap);
    {
        // The graph is painted directly here, to use the styled drawer, so the test takes the
        // window tree's read lock itself and releases it before the image comparison.
        YERWLockGuard reading(window.GetTreeLock(), YERWLock::ModeRead);
        harmonics.Paint(editor, styled);
    }
    drawingtest::ExpectGolden(bitmap, "graphs/harmonic-bars.png");
}

// Each case spoils one factor of the mapping between pixels and values; painting must then leave
// the bitmap alone and both buttons must report the event as not handled.
TEST_F(BarGraph, NothingIsPaintedOrHandledWithoutAPlotAViewOrAValueSpan)
{
    struct Case
    {
        const char* name;
        YRect plot;
        double viewMinX;
        double viewMaxX;
        double viewMinY;
        double viewMaxY;
        double minimum;
        double maximum;
    };
    // Rectangles include their right and bottom edges, so right 9 with left 10 is a width of 0.
    // The span 1e-320 isn't zero, but 100 pixels divided by it exceeds the range of a double and
    // becomes infinite.
    const Case cases[] = {
        {"plot of zero width", YRect{10, 5, 9, 54}, 0, 1, 0, 1, 0, 1},
        {"plot of zero height", YRect{10, 5, 109, 4}, 0, 1, 0, 1, 0, 1},
        {"zero x view span", YRect{10, 5, 109, 54}, 0.5, 0.5, 0, 1, 0, 1},
        {"zero y view span", YRect{10, 5, 109, 54}, 0, 1, 0.5, 0.5, 0, 1},
        {"zero value range", YRect{10, 5, 109, 54}, 0, 1, 0, 1, 0.5, 0.5},
        {"NaN value range", YRect{10, 5, 109, 54}, 0, 1, 0, 1, 0, std::nan("")},
        {"view span overflowing the pixels", YRect{10, 5, 109, 54}, 0, 1e-320, 0, 1, 0, 1},
    };
    std::fill(std::begin(values), std::end(values), 0.5f);
    editor.leftPressed = true;
    for (const Case& c : cases) {
        SetView(c.plot, c.viewMinX, c.viewMaxX, c.viewMinY, c.viewMaxY);
        harmonics.valueMinimum = c.minimum;
        harmonics.valueMaximum = c.maximum;
        Paint(harmonics);
        EXPECT_TRUE(BitmapUntouched()) << c.name;
        EXPECT_EQ(Input(harmonics, YSystemEvent::LeftDown, 30, 20), 0) << c.name;
        EXPECT_EQ(Input(harmonics, YSystemEvent::RightDown, 30, 20), 0) << c.name;
    }
    editor.leftPressed = false;
    // Bar 1 lies under x 30 in the full view, and row 20 would have set it to 0.7, so 0.5 shows
    // that no press got through.
    EXPECT_EQ(values[1], 0.5f);
}

} // namespace
