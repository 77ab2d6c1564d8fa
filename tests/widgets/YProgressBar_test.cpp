// Progress bars: the relative position and its percentage, the partial repaint of the stretch the
// bar's end crossed, loading, and positions set from a worker thread while the window paints.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "widgets/WidgetTestSupport.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// The tests set a position or a range on a bar and compare the rectangle it has waiting for the
// next paint with the one the change calls for. Capture paints the window and leaves nothing
// pending, so it has to come before each change that is measured. Two things decide the repaint:
// the rounded percentage, which needs the whole bar, and the column where the bar ends, which
// needs just the stretch between the old and the new end. The threaded test paints on the test's
// thread while another one moves the bar.
class ProgressBarTest : public WidgetTest
{
protected:
    // What the bar has pending for its next paint, and forgets it.
    static YRect TakePending(YProgressBar& bar)
    {
        // The rectangle has a meaning only while the flag is set; otherwise an empty one is
        // returned.
        const YRect pending = bar.pendingFlag ? bar.pendingRect : YRect{};
        return pending;
    }
    // A bar of 501 columns at 41.2 of 0 to 100 in a shown window, painted.
    YProgressBar* PaintedBar(TestWindow& window)
    {
        auto* bar = new YProgressBar(&window, "bar", 0.0, 100.0);
        Place(*bar, 5, 5, 501, 20);
        // With 501 columns the end column is 500 times the relative position, so 41.2 ends at
        // column 206.
        bar->SetPosition(41.2);
        Open(window);
        // This paint uses up the request made by opening, so that what is pending later comes from
        // the test's own change.
        Capture(window);
        return bar;
    }
};

TEST_F(ProgressBarTest, PercentagesRoundHalfUpAndAnEmptyRangeIsFull)
{
    struct Case
    {
        const char* name;
        double minimum, maximum, position;
        int32_t percent;
    };
    // The percentage is not held to 0 to 100: position 5 in 10 to 20 is -50. A half goes up
    // towards the larger number, so 41.5 gives 42 and -0.5 gives 0. A range without length counts
    // as 100, whatever the position.
    const Case cases[] = {
        {"just below a half", 0, 100, 41.4, 41}, {"a half", 0, 1000, 415, 42},
        {"above a half", 0, 100, 41.6, 42},      {"below the range", 10, 20, 5, -50},
        {"above the range", 0, 50, 75, 150},     {"empty range", 7, 7, 3, 100},
        {"negative half", 0, 1000, -5, 0},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 40);
        YProgressBar bar(&window, "bar", c.minimum, c.maximum);
        bar.SetPosition(c.position);
        EXPECT_EQ(YProgressBar::ToPercent(bar.GetRelativeCurrentPosition()), c.percent) << c.name;
    }
}

TEST_F(ProgressBarTest, AMoveWithinOnePercentRepaintsOnlyTheColumnsTheEndCrossed)
{
    TestWindow window(520, 40);
    YProgressBar* bar = PaintedBar(window);
    ASSERT_FALSE(bar->pendingFlag);

    bar->SetPosition(41.4);
    // Both positions read 41 percent, and the end moves from column 206 to 207, so those two
    // columns are enough. The right and bottom edges are included.
    EXPECT_EQ(TakePending(*bar), (YRect{206, 0, 207, 19}));
    // Painted again, so that the next rectangle holds nothing of this move.
    Capture(window);

    bar->SetPosition(41.6);
    // 41.6 rounds to 42, and a new percentage repaints the whole bar.
    EXPECT_EQ(TakePending(*bar), (YRect{0, 0, 500, 19}));
    Capture(window);
    EXPECT_DOUBLE_EQ(bar->Advance(-0.1), 41.5);
}

// A worker reports often; a report that changes neither the percentage nor the bar's end column
// must not ask for a paint.
TEST_F(ProgressBarTest, SettersRepaintOnlyWhatTheyChangeOnTheBar)
{
    struct Case
    {
        const char* name;
        void (*change)(YProgressBar&);
        bool repaints;
        YRect pending;
    };
    const YRect whole{0, 0, 500, 19};
    // Skipped are changes that keep 41 percent and column 206: 412 of 1000 is the same place as
    // 41.2 of 100, and 41.25 ends at 206.25, cut to 206. With a maximum of 50, 41.2 becomes 82.4
    // percent, so everything is repainted.
    const Case cases[] = {
        {"the same range and position", [](YProgressBar& b) { b.SetRange(0, 100, 41.2); }, false, {}},
        {"a wider range at the same place", [](YProgressBar& b) { b.SetRange(0, 1000, 412); }, false, {}},
        {"a move inside the end column", [](YProgressBar& b) { b.SetPosition(41.25); }, false, {}},
        {"an advance inside the end column", [](YProgressBar& b) { b.Advance(0.01); }, false, {}},
        {"a range that moves the end", [](YProgressBar& b) { b.SetRange(0, 100, 41.4); }, true,
         YRect{206, 0, 207, 19}},
        {"a range that changes the percentage", [](YProgressBar& b) { b.SetRange(0, 50, 41.2); }, true,
         whole},
        {"a move to the next percentage", [](YProgressBar& b) { b.SetPosition(41.6); }, true, whole},
    };
    for (const Case& c : cases) {
        TestWindow window(520, 40);
        // A fresh window for each case, so every change starts from the same painted 41.2.
        YProgressBar* bar = PaintedBar(window);
        ASSERT_FALSE(bar->pendingFlag) << c.name;
        c.change(*bar);
        EXPECT_EQ(bar->pendingFlag, c.repaints) << c.name;
        if (c.repaints) {
            EXPECT_EQ(TakePending(*bar), c.pending) << c.name;
        }
        // Whatever was skipped, the picture still matches the new position.
        const YBitmap image = Capture(window);
        const double relative = bar->GetRelativeCurrentPosition();
        const int32_t end = static_cast<int32_t>(500 * relative);
        // The end column still has the colour of the bar's first column, and the column after it
        // must differ. This would catch a skipped or too small repaint.
        EXPECT_EQ(drawingtest::PixelAt(image, bar->originX + end, bar->originY + 1),
                  drawingtest::PixelAt(image, bar->originX, bar->originY + 1))
            << c.name;
        EXPECT_NE(drawingtest::PixelAt(image, bar->originX + end + 1, bar->originY + 1),
                  drawingtest::PixelAt(image, bar->originX, bar->originY + 1))
            << c.name;
    }
}

TEST_F(ProgressBarTest, TheLoaderReadsTheRangeAndValueUnclamped)
{
    TestWindow window(200, 40);
    YXmlItem item;
    ASSERT_TRUE(xmltest::Parse(item, "<control><progressbar mmin=\"10\" mmax=\"30\" value=\"35.5\"/>"
                                     "<progressbar/></control>"));
    window.LoadChildrenFromXml(item, false);
    // An assertion that stops the test, because the two children are indexed next.
    ASSERT_EQ(window.GetChildren().size(), 2u);
    auto* loaded = dynamic_cast<YProgressBar*>(window.GetChildren()[0]);
    auto* plain = dynamic_cast<YProgressBar*>(window.GetChildren()[1]);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(loaded->GetMinimum(), 10.0);
    EXPECT_EQ(loaded->GetMaximum(), 30.0);
    // 35.5 lies above the maximum of 30 and is kept.
    EXPECT_EQ(loaded->GetPosition(), 35.5);
    EXPECT_EQ(plain->GetMaximum(), 100.0);
    EXPECT_EQ(plain->GetPosition(), 0.0);
    EXPECT_EQ(plain->layoutRatioY, 0);
    EXPECT_FALSE(plain->tabStop);
}

// A worker advances the bar while the GUI thread paints it.
class ProgressBarThreads : public WidgetTest
{
};

TEST_F(ProgressBarThreads, AWorkerSetsThePositionWhileTheWindowPaints)
{
    TestWindow window(220, 40);
    auto* bar = new YProgressBar(&window, "bar", 0.0, 1000.0);
    Place(*bar, 5, 5, 201, 20);
    Open(window);
    // Atomic, because one thread sets it while the other reads it in the loop.
    std::atomic<bool> done{false};
    // The lambda holds references to locals, so the worker has to be joined before they go.
    // Nothing between here and the join may leave the test early, as a failed ASSERT would:
    // destroying a thread that is still joinable ends the program.
    std::thread worker([&] {
        for (int i = 1; i <= 1000; ++i) {
            bar->SetPosition(i);
        }
        done = true;
    });
    while (!done) {
        Capture(window);
    }
    worker.join();
    EXPECT_EQ(bar->GetPosition(), 1000.0);
    // The last paint in the loop may have come before the last position, so the picture is taken
    // once more after the join.
    const YBitmap image = Capture(window);
    // The bar is full: its last column shows the mark.
    EXPECT_EQ(drawingtest::PixelAt(image, bar->originX + 200, bar->originY + 1),
              drawingtest::PixelAt(image, bar->originX + 1, bar->originY + 1));
}

} // namespace
