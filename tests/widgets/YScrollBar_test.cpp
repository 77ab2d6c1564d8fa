// Scroll bars: range and position rules, the locator's geometry, and the mouse, keys and wheel
// injected on the offscreen display.
#include <gtest/gtest.h>

#include <string>

#include "widgets/WidgetTestSupport.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// The tests drive one bar through its setters or through mouse, wheel and keys injected on the
// display, then read back the position, the locator and the number of notifications. Most start
// from a range of 0 to 100 with a page of 10 and a step of 1, where the last position is 100 - 10
// + 1 = 91. Mouse tests have to place the bar, open the window and paint it before the first
// press, because the locator gets its place in the paint. Timed tests move a virtual clock, so no
// real time passes.
class ScrollBarTest : public WidgetTest
{
protected:
    // A bar in a window, shown and painted, so that its locator is placed.
    YScrollBar& MakeBar(TestWindow& window, int32_t orientation, int32_t length)
    {
        auto* bar = new YScrollBar(&window, "bar", orientation, 0, 100, 0, 10, 1);
        if (orientation == YScrollBar::Horizontal) {
            Place(*bar, 10, 10, length, 16);
        } else {
            Place(*bar, 10, 10, 16, length);
        }
        return *bar;
    }
    // MakeBar just creates and places the bar. This opens the window and paints it, after which
    // the locator can be read or grabbed; a position set later needs another paint before the
    // locator matches it.
    void Show(TestWindow& window)
    {
        Open(window);
        Capture(window);
    }
    // A point along the bar, in the middle across it.
    static YPoint Along(const YScrollBar& bar, int32_t u)
    {
        // Lets a test give one distance from the bar's start for either orientation and get the
        // point on the display.
        return bar.IsHorizontal() ? Screen(bar, u, bar.height / 2) : Screen(bar, bar.width / 2, u);
    }
    // Time passes on the virtual clock and the timers that came due tick.
    void Wait(int32_t milliseconds)
    {
        // Moving the clock alone runs nothing; Settle then lets the due timers tick before the
        // caller reads the bar.
        display.AdvanceClock(static_cast<uint32_t>(milliseconds));
        Settle();
    }
};

TEST_F(ScrollBarTest, SetRangeCutsThePageAndThePositionAndEnablesOnlyWhatScrolls)
{
    struct Case
    {
        const char* name;
        int32_t minimum, maximum, position, page;
        int32_t wantPage, wantPosition;
        bool wantEnabled;
    };
    // A range counts both its ends, so 0 to 9 holds ten units: a page of 20 is cut to 10, just
    // position 0 is left and the bar is disabled. For 0 to 99 the last position is 99 - 10 + 1 =
    // 90, so 95 comes back to 90. A maximum below the minimum leaves a page of 0 and the position
    // at the minimum.
    const Case cases[] = {
        {"page longer than the range", 0, 9, 5, 20, 10, 0, false},
        {"position past the last page", 0, 99, 95, 10, 10, 90, true},
        {"position below the minimum", 10, 50, 3, 5, 5, 10, true},
        {"range exactly one page", 0, 9, 4, 10, 10, 0, false},
        {"maximum below minimum", 5, 2, 7, 4, 0, 5, false},
    };
    for (const Case& c : cases) {
        TestWindow window(120, 60);
        // Declared after the window, so it is destroyed before its parent.
        YScrollBar bar(&window, "bar", YScrollBar::Vertical, 0, 100, 0, 10, 1);
        bar.SetRange(c.minimum, c.maximum, c.position, c.page, false);
        EXPECT_EQ(bar.GetPage(), c.wantPage) << c.name;
        EXPECT_EQ(bar.GetPosition(), c.wantPosition) << c.name;
        EXPECT_EQ(bar.enabled, c.wantEnabled) << c.name;
    }
}

TEST_F(ScrollBarTest, PositionsStopAtTheLastPageAndNotifyOnlyWhenAskedAndChanged)
{
    TestWindow window(120, 60);
    YScrollBar bar(&window, "bar", YScrollBar::Vertical, 0, 100, 0, 10, 1);
    NotifyCounter counter;
    counter.Watch(bar);

    bar.SetPosition(500, false);
    // 500 is cut to the last position, 100 - 10 + 1.
    EXPECT_EQ(bar.GetPosition(), 91);
    bar.GoToMinimum(true);
    bar.GoToMaximum(true);
    EXPECT_EQ(bar.GetPosition(), 91);
    bar.GoToMaximum(true); // no change, no notification
    bar.PageBack(true);
    EXPECT_EQ(bar.GetPosition(), 81);
    bar.StepForward(false);
    EXPECT_EQ(bar.GetPosition(), 82);
    // Notifications wait in the event queue, so the count can be read only after it has run.
    YGlobalEventProcessor().ExecutePendingEvents();
    // One each for the way to the minimum, the way to the maximum and the page back. The second
    // GoToMaximum changes nothing, and the calls with false stay silent.
    EXPECT_EQ(counter.count, 3);

    bar.Reset(true);
    YGlobalEventProcessor().ExecutePendingEvents();
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_FALSE(bar.enabled);
    // Reset moves the position from 82 to 0 and was asked to notify, which makes the fourth.
    EXPECT_EQ(counter.count, 4);
}

TEST_F(ScrollBarTest, AShortLocatorIsWidenedEvenlyAndPushedBackInsideTheTrack)
{
    // Track 100 - 2 × 8 = 84 pixels over 1000 units: a page of 10 is 0.84 pixels long.
    struct Case
    {
        const char* name;
        int32_t position;
        int32_t minimal;
        int32_t first, last;
    };
    // At 500 the bare locator covers columns 50 to 51; widening it to 20 adds nine on each side
    // and gives 41 to 60. At 990 the widened one would run past 92, the end of the track, so it is
    // moved back to 73 to 92 and keeps its 20 columns. A minimal length beyond the track is cut to
    // the track itself, 8 to 92.
    const Case cases[] = {
        {"at the start, pushed right", 0, 20, 8, 27}, {"in the middle, widened both ways", 500, 20, 41, 60},
        {"at the end, pushed left", 990, 20, 73, 92}, {"long enough already", 500, 0, 50, 51},
        {"wider than the track", 500, 200, 8, 92},
    };
    for (const Case& c : cases) {
        TestWindow window(140, 60);
        YScrollBar bar(&window, "bar", YScrollBar::Horizontal, 0, 100, 0, 10, 1);
        Place(bar, 0, 0, 100, 16);
        bar.SetRange(0, 999, c.position, 10, false);
        // Called directly with the arrow length and the minimal length, so this test needs no
        // shown window and no paint.
        bar.ComputeLocator(ArrowLength, c.minimal);
        int32_t first = 0;
        int32_t last = 0;
        bar.GetLocator(first, last);
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
    }
}

TEST_F(ScrollBarTest, TheWheelMovesByNotchesAndAtLeastOneStep)
{
    struct Case
    {
        const char* name;
        int32_t orientation;
        int32_t delta;
        int32_t want; // from 50
    };
    // Away from the user goes back on a vertical bar and forward on a horizontal one, so the same
    // delta has opposite signs. A notch is 120: 240 makes two steps, and 60, which would be cut to
    // none, still makes one.
    const Case cases[] = {
        {"half a notch away, vertical", YScrollBar::Vertical, 60, 49},
        {"two notches away, vertical", YScrollBar::Vertical, 240, 48},
        {"three notches back, vertical", YScrollBar::Vertical, -360, 53},
        {"half a notch away, horizontal", YScrollBar::Horizontal, 60, 51},
        {"two notches away, horizontal", YScrollBar::Horizontal, 240, 52},
        {"three notches back, horizontal", YScrollBar::Horizontal, -360, 47},
    };
    for (const Case& c : cases) {
        TestWindow window(140, 140);
        YScrollBar& bar = MakeBar(window, c.orientation, 100);
        bar.SetPosition(50, false);
        Show(window);
        display.TurnWheel(c.delta, Along(bar, 50));
        Settle();
        EXPECT_EQ(bar.GetPosition(), c.want) << c.name;
    }
}

TEST_F(ScrollBarTest, AClickOnAnArrowStepsOnceAndTheTrackPagesOnce)
{
    struct Case
    {
        const char* name;
        int32_t u;      // where the click falls along the bar
        int32_t heldAt; // where the pointer moves while held
        int32_t want;   // from 50
    };
    // The arrows take the first and last 8 of the 100 pixels, and at position 50 the locator
    // stands near the middle, so 20 and 85 fall on the track at either side of it. A step is 1 and
    // a page 10.
    const Case cases[] = {
        {"back arrow", 3, 4, 49},
        {"forward arrow", 97, 96, 51},
        {"track before the locator", 20, 21, 40},
        {"track after the locator", 85, 84, 60},
    };
    for (int32_t orientation : {YScrollBar::Horizontal, YScrollBar::Vertical}) {
        for (const Case& c : cases) {
            TestWindow window(140, 140);
            YScrollBar& bar = MakeBar(window, orientation, 100);
            bar.SetPosition(50, false);
            NotifyCounter counter;
            counter.Watch(bar);
            Show(window);
            Press(Along(bar, c.u));
            // A small move on the same part while the button is down must not step or page a
            // second time; the count of one below checks this too.
            Move(Along(bar, c.heldAt));
            Release(Along(bar, c.heldAt));
            EXPECT_EQ(bar.GetPosition(), c.want) << c.name << " " << orientation;
            EXPECT_EQ(counter.count, 1) << c.name << " " << orientation;
        }
    }
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsAfterADelayAtASteadyRateUntilReleased)
{
    // One window for every case: in this fixture a window opened after another closed gets no ticks.
    TestWindow window(140, 140);
    auto* horizontal = new YScrollBar(&window, "horizontal", YScrollBar::Horizontal, 0, 100, 0, 10, 1);
    Place(*horizontal, 10, 10, 100, 16);
    auto* vertical = new YScrollBar(&window, "vertical", YScrollBar::Vertical, 0, 100, 0, 10, 1);
    // Placed to the right of the horizontal bar, which ends at 110, so the two do not overlap.
    Place(*vertical, 116, 30, 16, 100);
    Show(window);
    for (YScrollBar* bar : {horizontal, vertical}) {
        for (const int32_t direction : {-1, 1}) {
            const std::string name = bar->GetId().ToStdUtf8() + (direction < 0 ? " back" : " forward");
            // Each direction starts from 50 again, set without a notification.
            bar->SetPosition(50, false);
            const YPoint arrow = Along(*bar, direction < 0 ? 3 : 97);
            // Counts steps in the direction of the arrow, so the same checks serve both: 48 after
            // going back is 2, just as 52 after going forward.
            const auto steps = [&] { return (bar->GetPosition() - 50) * direction; };

            Press(arrow);
            EXPECT_EQ(steps(), 1) << name << ": at once";
            // Stopping one millisecond short and then adding it pins the first repeat to the exact
            // delay; the loop below does the same with the interval.
            Wait(YScrollBar::RepeatDelay - 1);
            EXPECT_EQ(steps(), 1) << name << ": not before the delay";
            Wait(1);
            EXPECT_EQ(steps(), 2) << name << ": after the delay";
            // The press and the first repeat made two steps, so the loop checks the third to the
            // sixth.
            for (int want = 3; want <= 6; ++want) {
                Wait(YScrollBar::RepeatInterval - 1);
                EXPECT_EQ(steps(), want - 1) << name;
                Wait(1);
                EXPECT_EQ(steps(), want) << name << ": one step each interval";
            }
            Release(arrow);
            Wait(1000);
            EXPECT_EQ(steps(), 6) << name << ": none after the release";
            // The release must stop the timer itself, not just keep it from stepping.
            EXPECT_FALSE(bar->timerRunning) << name;
        }
    }
}

TEST_F(ScrollBarTest, AHeldArrowWaitsWhileThePointerIsOffItAndStopsAtTheEnd)
{
    TestWindow window(140, 60);
    YScrollBar& bar = MakeBar(window, YScrollBar::Horizontal, 100);
    // Two steps before the last position of 91: the press uses one and leaves one for the repeat.
    bar.SetPosition(89, false);
    NotifyCounter counter;
    counter.Watch(bar);
    Show(window);
    const YPoint arrow = Along(bar, 97);

    Press(arrow);
    EXPECT_EQ(bar.GetPosition(), 90);
    // Column 50 is on the bar but off the arrow, with the button still held.
    Move(Along(bar, 50));
    Wait(YScrollBar::RepeatDelay);
    Wait(YScrollBar::RepeatInterval);
    Wait(YScrollBar::RepeatInterval);
    EXPECT_EQ(bar.GetPosition(), 90) << "the pointer left the arrow";
    // The timer keeps running while the pointer is away, which is what lets the steps go on when
    // it returns without another press.
    EXPECT_TRUE(bar.timerRunning);
    Move(Along(bar, 96));
    // One interval is enough here, since the initial delay has already passed.
    Wait(YScrollBar::RepeatInterval);
    EXPECT_EQ(bar.GetPosition(), 91) << "back on the arrow";
    // The step to 91 leaves nothing further to scroll, so the timer ends although the button is
    // still down.
    EXPECT_FALSE(bar.timerRunning) << "stopped at the last page";
    // The press and the one repeat; the ticks off the arrow notify nothing.
    EXPECT_EQ(counter.count, 2);
    Release(arrow);

    Press(arrow);
    EXPECT_FALSE(bar.timerRunning) << "an arrow pressed at its end does not repeat";
    Release(arrow);
    EXPECT_EQ(bar.GetPosition(), 91);
}

TEST_F(ScrollBarTest, DraggingTheLocatorFollowsThePointerAndStopsAtTheMinimum)
{
    TestWindow window(140, 60);
    YScrollBar& bar = MakeBar(window, YScrollBar::Horizontal, 100);
    // A minimum other than 0 shows that the drag adds it to the distance travelled.
    bar.SetRange(10, 109, 50, 10, false);
    Show(window);
    int32_t first = 0;
    int32_t last = 0;
    bar.GetLocator(first, last);
    // Read from the painted locator, so the press is sure to land on it and start a drag.
    const int32_t grab = (first + last) / 2;

    Press(Along(bar, grab));
    EXPECT_TRUE(bar.IsDragging());
    EXPECT_EQ(bar.GetCursorAt(ArrowLength, grab, 8), YStdCursor::Move);
    // The widened locator starts at 40 and was grabbed 5 pixels in: moved to 66, its start stands
    // 53 pixels into the 84-pixel track, 63 of 100 units past the minimum.
    ASSERT_EQ(first, 40);
    Move(Along(bar, grab + 21));
    EXPECT_EQ(bar.GetPosition(), 73);
    // The pointer at 0 would put the locator's start before the track, so the position stops at
    // the minimum of 10.
    Move(Along(bar, 0));
    EXPECT_EQ(bar.GetPosition(), 10);
    Release(Along(bar, 0));
    EXPECT_FALSE(bar.IsDragging());
    // The release ends the drag and leaves the position where the last move put it.
    EXPECT_EQ(bar.GetPosition(), 10);
}

TEST_F(ScrollBarTest, ABarNoLongerThanItsArrowsIgnoresADrag)
{
    TestWindow window(140, 60);
    // The two arrows use up the whole length, so the track is 0 pixels long and there is no scale
    // that could turn pixels into units.
    YScrollBar& bar = MakeBar(window, YScrollBar::Horizontal, 2 * ArrowLength);
    bar.SetPosition(40, false);
    Show(window);
    int32_t first = 0;
    int32_t last = 0;
    bar.GetLocator(first, last);
    // The locator is squeezed to the point where the arrows meet, and that is where the press has
    // to go.
    ASSERT_EQ(first, ArrowLength);

    Press(Along(bar, ArrowLength));
    EXPECT_TRUE(bar.IsDragging());
    Move(Along(bar, ArrowLength + 6));
    Release(Along(bar, ArrowLength + 6));
    // The press does start a drag, but moving 6 pixels leaves the position alone.
    EXPECT_EQ(bar.GetPosition(), 40);
}

TEST_F(ScrollBarTest, KeysStepBackOnLeftAndUpAndForwardOnRightAndDownOnEitherBar)
{
    struct Case
    {
        const char* name;
        int32_t key;
        int32_t want; // from 50, page 10, step 1
    };
    // Both orientations get the same table: left and up go back, right and down forward, whichever
    // way the bar lies. End goes to 91, the last position, not to the maximum of 100.
    const Case cases[] = {
        {"left", YKeyCodes::Left, 49},      {"up", YKeyCodes::Up, 49},
        {"right", YKeyCodes::Right, 51},    {"down", YKeyCodes::Down, 51},
        {"page up", YKeyCodes::PageUp, 40}, {"page down", YKeyCodes::PageDown, 60},
        {"home", YKeyCodes::Home, 0},       {"end", YKeyCodes::End, 91},
    };
    for (int32_t orientation : {YScrollBar::Horizontal, YScrollBar::Vertical}) {
        for (const Case& c : cases) {
            TestWindow window(140, 140);
            YScrollBar& bar = MakeBar(window, orientation, 100);
            bar.SetPosition(50, false);
            // Owners pass their keys on; here the bar takes the focus itself.
            bar.tabStop = true;
            Show(window);
            // Keys reach the control that has the focus, so the bar takes it after the window is
            // open and before the stroke.
            bar.SetFocus();
            Stroke(c.key);
            EXPECT_EQ(bar.GetPosition(), c.want) << c.name << " " << orientation;
        }
    }
}

TEST_F(ScrollBarTest, TheCursorShowsArrowsTrackAndLocator)
{
    TestWindow window(140, 60);
    YScrollBar& bar = MakeBar(window, YScrollBar::Horizontal, 100);
    bar.SetPosition(50, false);
    Show(window);
    int32_t first = 0;
    int32_t last = 0;
    // The locator's middle is taken from the painted bar, so the table does not depend on its
    // exact length.
    bar.GetLocator(first, last);
    struct Case
    {
        const char* name;
        int32_t u;
        YStdCursor want;
    };
    // Columns 2 and 99 lie within the 8 pixels of the arrows at either end, and 20 lies between
    // the back arrow and the locator.
    const Case cases[] = {
        {"back arrow", 2, YStdCursor::Link},
        {"forward arrow", 99, YStdCursor::Link},
        {"track", 20, YStdCursor::Arrow},
        {"locator", (first + last) / 2, YStdCursor::Move},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bar.GetCursorAt(ArrowLength, c.u, 8), c.want) << c.name;
    }
}

TEST_F(ScrollBarTest, TheLoaderBuildsBarsOfEitherOrientationWithTheirFieldsAsWritten)
{
    struct Case
    {
        const char* name;
        const char* element;
        bool horizontal;
        int32_t minimum, maximum, page, step, position;
    };
    // Without a vertical attribute the bar is vertical, and 0 makes it horizontal. The position of
    // 60 is beyond both the maximum of 50 and the last page at 44, which shows that loading cuts
    // nothing.
    const Case cases[] = {
        {"vertical by default", "<control><scrollbar/></control>", false, 0, 100, 10, 1, 0},
        {"horizontal",
         "<control><scrollbar vertical=\"0\" mmin=\"5\" mmax=\"50\" pagesize=\"7\" increase=\"3\" "
         "position=\"60\"/></control>",
         true, 5, 50, 7, 3, 60},
        {"vertical by value", "<control><scrollbar vertical=\"1\"/></control>", false, 0, 100, 10, 1, 0},
    };
    for (const Case& c : cases) {
        TestWindow window(120, 120);
        YXmlItem item;
        ASSERT_TRUE(xmltest::Parse(item, c.element)) << c.name;
        window.LoadChildrenFromXml(item, false);
        // Stops the test before the child is indexed if the element made no control.
        ASSERT_EQ(window.GetChildren().size(), 1u) << c.name;
        auto* bar = dynamic_cast<YScrollBar*>(window.GetChildren()[0]);
        ASSERT_NE(bar, nullptr) << c.name;
        EXPECT_EQ(bar->IsHorizontal(), c.horizontal) << c.name;
        // A horizontal bar asks for a share of the width; a vertical one keeps its own.
        EXPECT_EQ(bar->layoutRatioX, c.horizontal ? 100 : 0) << c.name;
        EXPECT_EQ(bar->GetMinimum(), c.minimum) << c.name;
        EXPECT_EQ(bar->GetMaximum(), c.maximum) << c.name;
        EXPECT_EQ(bar->GetPage(), c.page) << c.name;
        EXPECT_EQ(bar->GetStep(), c.step) << c.name;
        // Loaded as written, unclamped.
        EXPECT_EQ(bar->GetPosition(), c.position) << c.name;
    }
}

// The built-in default style hands the bars the mouse with its own arrow lengths (14 pixels on
// either bar) and places their locators when it draws them.
using DefaultStyleScrollBarTest = DefaultStyleWidgetTest;

TEST_F(DefaultStyleScrollBarTest, BarsInADefaultStyleWindowStepPageAndDragUnderTheMouse)
{
    constexpr int32_t Length = 120;
    struct Case
    {
        const char* name;
        int32_t u;    // where the click falls along the bar
        int32_t want; // from 50
    };
    // With arrows of 14 pixels the track runs from 14 to 106. Column 12 and column 107 would be on
    // the track with the 8-pixel arrows of the test style, so these cases tell the two styles'
    // lengths apart; 16 and 104 lie just inside the track.
    const Case cases[] = {
        {"back arrow", 12, 49},
        {"forward arrow", Length - 13, 51},
        {"track before the locator", 16, 40},
        {"track after the locator", Length - 16, 60},
    };
    for (int32_t orientation : {YScrollBar::Horizontal, YScrollBar::Vertical}) {
        const bool horizontal = orientation == YScrollBar::Horizontal;
        const char* name = horizontal ? "horizontal" : "vertical";
        // Room for the caption and for the pointer beyond either end of the bar.
        TestWindow window(200, 220);
        UseDefaultStyle(window);
        auto* bar = new YScrollBar(&window, "bar", orientation, 0, 100, 50, 10, 1);
        Place(*bar, 10, 10, horizontal ? Length : 16, horizontal ? 16 : Length);
        // Turns a distance along the bar into a point on the display, 8 pixels across it, which is
        // half its thickness.
        const auto along = [&](int32_t u) { return horizontal ? Screen(*bar, u, 8) : Screen(*bar, 8, u); };
        Open(window);
        Capture(window);
        for (const Case& c : cases) {
            bar->SetPosition(50, false);
            // Painted again after each change of position, because this style places the locator
            // while drawing; without it the click would meet the locator of the previous position.
            Capture(window);
            Click(along(c.u));
            EXPECT_EQ(bar->GetPosition(), c.want) << name << ": " << c.name;
        }

        bar->SetPosition(50, false);
        Capture(window);
        int32_t first = 0;
        int32_t last = 0;
        bar->GetLocator(first, last);
        const int32_t grab = (first + last) / 2;
        // The style takes x and y, so the distance along the bar changes places with the 8 across
        // it.
        EXPECT_EQ(textured.GetScrollBarCursor(bar, horizontal ? grab : 8, horizontal ? 8 : grab),
                  YStdCursor::Move)
            << name;
        Press(along(grab));
        EXPECT_TRUE(bar->IsDragging()) << name;
        // The pointer is now 5 pixels beyond the bar's end, and the drag goes on all the same.
        Move(along(Length + 5));
        EXPECT_EQ(bar->GetPosition(), 91) << name << ": dragged past the end, to the last page";
        Move(along(-5));
        EXPECT_EQ(bar->GetPosition(), 0) << name << ": dragged past the start";
        // Released outside the bar too, which must still end the drag.
        Release(along(-5));
        EXPECT_FALSE(bar->IsDragging()) << name;
        // Puts the window back on the test style before it is destroyed at the end of this pass.
        DropDefaultStyle(window);
    }
}

} // namespace
