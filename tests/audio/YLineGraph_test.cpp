// The vertical marker: where it paints, its hit zone, the drag that moves the value and posts the
// change, and the plots and views through which it cannot map.
#include <gtest/gtest.h>

#include <vector>

#include "audio/GraphTestSupport.h"
#include "audio/YLineGraph.h"

namespace {

using graphtest::Background;

// Drives a vertical marker through painting, cursor, mouse input and view changes, using a fixture
// that owns the value the marker points to. A value or view changed by a test is followed by
// ViewChanged before the marker is used again, while a drag writes the value through the pointer.
// Painting is compared pixel by pixel with a reference drawn here. Change notifications are queued
// during the drag and reach their handler only when the pending events are executed.
class LineGraph : public graphtest::GraphTest
{
protected:
    LineGraph()
    {
        // The marker works on the fixture's own variable, so tests can set value directly and read
        // back what a drag has written.
        marker.value = &value;
        ViewChanged(marker);
    }

    // What the marker should paint: the line at the rounded pixel in colour 1 at alpha share 120, and
    // with emphasis its neighbours at share 128 of that.
    void DrawExpected(YBitmap& expected, int32_t x, bool emphasised)
    {
        drawingtest::MakeBitmap(expected, bitmap.GetWidth(), bitmap.GetHeight(), Background);
        graphtest::ColorDrawer reference(&expected);
        const YColor color = YGraph::Translucent(reference.colors[1], 120);
        // The line spans y 5 to 55, the full height of the plot, at a whole pixel, so the
        // reference does no rounding of its own.
        auto line = [&](int32_t at, YColor c) {
            reference.MoveToDouble({static_cast<double>(at), 5.0});
            reference.LineToDouble({static_cast<double>(at), 55.0}, c, YColorOp::Alphablend);
        };
        line(x, color);
        if (emphasised) {
            // Starts from the already translucent centre colour, so the two shares multiply and
            // the neighbours come out fainter than the line.
            line(x - 1, YGraph::Translucent(color, 128));
            line(x + 1, YGraph::Translucent(color, 128));
        }
    }

    double value = 0.5;
    YLineGraphVertical<> marker;
};

TEST_F(LineGraph, PaintsAtTheRoundedPixelOfItsValue)
{
    struct Case
    {
        const char* name;
        double value;
        bool emphasised;
        double viewMin;
        double viewMax;
        int32_t x;
    };
    // The plot starts at pixel 10 and spans 100 pixels: 0.375 lands at 47.5 and goes to 48, 0.3125
    // at 41.25 goes to 41. In the zoomed view 0.75 is halfway from 0.5 to 1, hence 60 again.
    const Case cases[] = {
        {"middle", 0.5, false, 0.0, 1.0, 60},
        {"a fraction of .5 rounds up", 0.375, false, 0.0, 1.0, 48},
        {"a fraction below .5 rounds down", 0.3125, false, 0.0, 1.0, 41},
        {"emphasised", 0.2, true, 0.0, 1.0, 30},
        {"zoomed into the right half", 0.75, false, 0.5, 1.0, 60},
    };
    for (const Case& c : cases) {
        // A fresh background for each case, otherwise the line of the previous case would count as
        // a difference.
        drawingtest::MakeBitmap(bitmap, 130, 70, Background);
        value = c.value;
        marker.SetFlags(YLineGraphVertical<>::Emphasised, c.emphasised);
        editor.viewMinX = c.viewMin;
        editor.viewMaxX = c.viewMax;
        ViewChanged(marker);
        Paint(marker);
        YBitmap expected;
        DrawExpected(expected, c.x, c.emphasised);
        // Differences are counted over the whole bitmap, so a stray pixel anywhere fails the case,
        // but with one message instead of thousands.
        int64_t differing = 0;
        for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
            for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
                differing += drawingtest::PixelAt(bitmap, x, y) != drawingtest::PixelAt(expected, x, y);
            }
        }
        EXPECT_EQ(differing, 0) << c.name;
        // Equality alone would also hold if both bitmaps had stayed empty; this proves that a line
        // was drawn.
        EXPECT_NE(drawingtest::PixelAt(bitmap, c.x, 30), Background) << c.name;
    }
}

TEST_F(LineGraph, IsHitThreePixelsAwayAndMissedAtFour)
{
    struct Case
    {
        int32_t x;
        bool hit;
    };
    // The marker of 0.5 sits at pixel 60; 0.537 lies at 63.7, which truncates to 63.
    const Case cases[] = {{60, true}, {57, true}, {63, true}, {56, false}, {64, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(marker.HitTest(c.x), c.hit) << "x " << c.x;
        EXPECT_EQ(Cursor(marker, c.x, 20), c.hit ? 12 : -1) << "x " << c.x;
        EXPECT_EQ(Input(marker, YSystemEvent::LeftDown, c.x, 20), c.hit ? 1 : 0) << "x " << c.x;
        // Ends the drag that a hit has started. A marker still dragging would show cursor 12 at
        // the missed positions that follow.
        Input(marker, YSystemEvent::LeftUp, c.x, 20);
    }
    value = 0.537;
    ViewChanged(marker);
    // Pixels 60 and 67 tell truncation from rounding: around 63 the zone is 60 to 66, while around
    // 64 it would be 61 to 67.
    EXPECT_TRUE(marker.HitTest(60));
    EXPECT_FALSE(marker.HitTest(67));
    EXPECT_TRUE(marker.HitTest(66));
}

// Records the senders of the notifications it handles.
struct NotifyRecorder : YEventTarget
{
    void OnNotify(YOnNotifyParams& params) { senders.push_back(params.sender); }
    std::vector<YObject*> senders;
};

TEST_F(LineGraph, ADragMovesTheValuePostsTheChangeAndShowsTheValue)
{
    NotifyRecorder recorder;
    marker.OnChange.Connect(&recorder, &NotifyRecorder::OnNotify);
    EXPECT_EQ(Input(marker, YSystemEvent::MouseMove, 80, 20), 0) << "a move before the press";
    // The press is one pixel beside the line, within the hit zone; from here on moves are handled
    // wherever the pointer is.
    ASSERT_EQ(Input(marker, YSystemEvent::LeftDown, 61, 20), 1);
    EXPECT_TRUE(marker.HasFlags(YLineGraphVertical<>::Dragging));
    EXPECT_EQ(Cursor(marker, 0, 0), 12) << "dragging keeps the cursor anywhere";

    EXPECT_EQ(Input(marker, YSystemEvent::MouseMove, 80, 20), 1);
    // Pixel 80 is 70 of the 100 plot pixels from the left edge at 10, so the value becomes 0.7,
    // not 0.5 plus the distance moved.
    EXPECT_DOUBLE_EQ(value, 0.7);
    EXPECT_EQ(marker.OnChange.GetPostedCount(), 1);
    Paint(marker);
    EXPECT_EQ(editor.statusText.ToStdUtf8(), "70.0%");
    EXPECT_EQ(editor.statusColor, YColor{});

    // Pixel 500 would map to 4.9 and -40 to -0.5; the value stops at the ends of the range, and
    // each of these moves posts a change too.
    EXPECT_EQ(Input(marker, YSystemEvent::MouseMove, 500, 20), 1);
    EXPECT_EQ(value, 1.0) << "clamped to the range";
    EXPECT_EQ(Input(marker, YSystemEvent::MouseMove, -40, 20), 1);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(marker.OnChange.GetPostedCount(), 3);

    EXPECT_TRUE(recorder.senders.empty()) << "posted, not fired";
    YGlobalEventProcessor().ExecutePendingEvents();
    // One call for each of the three moves, none merged, and each names the marker as its sender.
    EXPECT_EQ(recorder.senders, std::vector<YObject*>(3, static_cast<YGraph*>(&marker)));

    EXPECT_EQ(Input(marker, YSystemEvent::LeftUp, 0, 20), 1);
    EXPECT_FALSE(marker.HasFlags(YLineGraphVertical<>::Dragging));
    EXPECT_EQ(Input(marker, YSystemEvent::LeftUp, 0, 20), 0) << "a release without a drag";
    // Removes the text left by the paint during the drag, so any text found afterwards must come
    // from the next Paint.
    editor.statusText = YString();
    Paint(marker);
    EXPECT_TRUE(editor.statusText.IsEmpty()) << "no status text without a drag";
}

// A range of one point in x.
struct PointRange
{
    void GetValueRange(double& xMin, double& xMax, double& yMin, double& yMax) const noexcept
    {
        xMin = 0.5;
        xMax = 0.5;
        yMin = 0.0;
        yMax = 1.0;
    }
};

TEST_F(LineGraph, NothingIsPaintedOrHandledWithoutAMapping)
{
    struct Case
    {
        const char* name;
        YRect plot;
        double viewMinX;
        double viewMaxX;
        double viewMinY;
        double viewMaxY;
    };
    // The right and bottom edges belong to the plot: left 10 and right 10 is one pixel wide, right
    // 9 is empty. One pixel still gives a span of 0 to divide by, so it cannot map either.
    const Case cases[] = {
        {"plot of zero width", YRect{10, 5, 9, 55}, 0, 1, 0, 1},
        {"plot one pixel wide", YRect{10, 5, 10, 55}, 0, 1, 0, 1},
        {"plot of zero height", YRect{10, 5, 110, 4}, 0, 1, 0, 1},
        {"zero x view span", YRect{10, 5, 110, 55}, 0.4, 0.4, 0, 1},
        {"zero y view span", YRect{10, 5, 110, 55}, 0, 1, 0.3, 0.3},
    };
    YLineGraphVertical<PointRange> pointGraph;
    pointGraph.value = &value;
    for (const Case& c : cases) {
        SetView(c.plot, c.viewMinX, c.viewMaxX, c.viewMinY, c.viewMaxY);
        ViewChanged(marker);
        Paint(marker);
        EXPECT_TRUE(BitmapUntouched()) << c.name;
        EXPECT_EQ(Cursor(marker, 60, 20), -1) << c.name;
        EXPECT_EQ(Input(marker, YSystemEvent::LeftDown, 60, 20), 0) << c.name;
    }
    // Back to a plot and view that do map, so the empty data range from 0.5 to 0.5 is the only
    // obstacle left.
    SetView(YRect{10, 5, 110, 55}, 0, 1, 0, 1);
    ViewChanged(pointGraph);
    Paint(pointGraph);
    EXPECT_TRUE(BitmapUntouched()) << "zero data range";
    EXPECT_EQ(Input(pointGraph, YSystemEvent::LeftDown, 60, 20), 0) << "zero data range";

    // The marker gets a working mapping again before its pointer is cleared, so the null value
    // alone must stop it.
    ViewChanged(marker);
    marker.value = nullptr;
    Paint(marker);
    EXPECT_TRUE(BitmapUntouched()) << "no value";
    EXPECT_EQ(Input(marker, YSystemEvent::LeftDown, 60, 20), 0) << "no value";
}

} // namespace
