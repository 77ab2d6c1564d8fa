// The offscreen display: routing of injected input by capture, z-order and region, the messages it
// makes, the virtual clock, the call log and the composed screen.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/DrawingTestSupport.h"
#include "support/OffscreenTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YOffscreenDisplay.h"

namespace {

using guitest::Received;
using guitest::Recorder;
using Button = YOffscreenDisplay::Button;

// The Windows virtual-key code of F4, pressed below while Alt is held.
constexpr int32_t VK_F4 = 0x73;

// Two shown windows: "below" at (0, 0) 100 x 100 and "above" at (50, 50) 100 x 100, whose region
// leaves out a 20 x 20 hole at its top left corner.
class OffscreenDisplayTest : public guitest::OffscreenTest
{
public:
    OffscreenDisplayTest()
    {
        // The window class must be registered before a window can be created under its name.
        recorder.Register(Core(), "Plain");
        below = display.CreateWindow("Plain", {0, 0, 99, 99}, "below");
        above = display.CreateWindow("Plain", {50, 50, 149, 149}, "above");
        // The region is in the window's own coordinates. With the window at (50, 50) the hole
        // covers 50 to 69 of the screen on both axes, and below shows through it.
        display.SetRegion(above, HoledRegion(100, 100, 20));
        display.Show(below);
        // Shown last, so it lies in front where the two windows overlap, from 50 to 99 on both
        // axes.
        display.Show(above);
    }

    // The rectangle 0..w-1 x 0..h-1 without the square 0..hole-1 at its top left.
    static YRegion HoledRegion(int32_t width, int32_t height, int32_t hole)
    {
        YRegion region;
        for (int32_t y = 0; y < height; ++y) {
            // One span for each row, from the top down, with both ends included. For (100, 100,
            // 20), row 19 runs from 20 to 99 and row 20 from 0 to 99.
            region.AppendSpan(y, y < hole ? hole : 0, width - 1);
        }
        return region;
    }

    std::vector<Received> Dispatched()
    {
        // Earlier records are dropped first, so the result holds what this run dispatched and not
        // what came before. Tests also call it just to flush the queue.
        recorder.Clear();
        // A queue that does not come to rest fails the test here, but the records are still
        // returned.
        EXPECT_TRUE(display.RunUntilIdle());
        return recorder.Get();
    }

    Recorder recorder;
    // The handles are public because the routing table takes their addresses as
    // &OffscreenDisplayTest::below inside the classes TEST_F derives, and C++ does not allow that
    // for protected members.
    YWindowHandle below = 0;
    YWindowHandle above = 0;
};

TEST_F(OffscreenDisplayTest, PressesAreRoutedByCaptureZOrderAndRegion)
{
    struct Case
    {
        const char* name;
        YPoint point;
        // Pointers to members let null stand for "none" and still name the window in the table.
        // They are resolved with this->* in the loop.
        YWindowHandle OffscreenDisplayTest::*capture;  // null: no capture
        YWindowHandle OffscreenDisplayTest::*expected; // null: no window of ours
        YPoint client;
    };
    // The client point is the screen point minus the window's corner: (80, 80) in above is (30,
    // 30), and (70, 70) is (20, 20), the first pixel past the hole. Below starts at (0, 0), so its
    // numbers do not change, and under capture they may lie outside its 100 x 100 pixels.
    const std::vector<Case> cases = {
        {"only the lower window there", {10, 10}, nullptr, &OffscreenDisplayTest::below, {10, 10}},
        {"the upper window covers the lower", {80, 80}, nullptr, &OffscreenDisplayTest::above, {30, 30}},
        {"in the upper window's hole", {60, 60}, nullptr, &OffscreenDisplayTest::below, {60, 60}},
        {"at the hole's edge", {70, 70}, nullptr, &OffscreenDisplayTest::above, {20, 20}},
        {"outside every window", {300, 300}, nullptr, nullptr, {}},
        {"capture takes it anywhere",
         {300, 5},
         &OffscreenDisplayTest::below,
         &OffscreenDisplayTest::below,
         {300, 5}},
        {"capture over another window",
         {120, 120},
         &OffscreenDisplayTest::below,
         &OffscreenDisplayTest::below,
         {120, 120}},
    };
    for (const Case& c : cases) {
        if (c.capture != nullptr) {
            display.SetCapture(this->*c.capture);
        } else {
            display.ReleaseCapture();
        }
        // A change of capture queues messages of its own. They are flushed here so that the press
        // and the release are the two messages counted below.
        Dispatched();
        display.PressButton(Button::Left, c.point);
        display.ReleaseButton(Button::Left, c.point);
        const std::vector<Received> received = Dispatched();
        if (c.expected == nullptr) {
            EXPECT_TRUE(received.empty()) << c.name;
            // With no window hit there is nothing to index, so the remaining checks are left out.
            continue;
        }
        ASSERT_EQ(received.size(), 2u) << c.name;
        EXPECT_EQ(received[0].window, this->*c.expected) << c.name;
        EXPECT_EQ(received[0].id, WM_LBUTTONDOWN) << c.name;
        // The press reports its own button as held. The release reports 0, because the button is
        // already up when its message is made.
        EXPECT_EQ(received[0].wParam, MK_LBUTTON) << c.name;
        // The halves are read as signed 16-bit numbers, since client coordinates can be negative
        // under capture.
        EXPECT_EQ(YSignedLowWord(received[0].lParam), c.client.x) << c.name;
        EXPECT_EQ(YSignedHighWord(received[0].lParam), c.client.y) << c.name;
        EXPECT_EQ(received[1].id, WM_LBUTTONUP) << c.name;
        EXPECT_EQ(received[1].wParam, 0u) << c.name;
    }
}

TEST_F(OffscreenDisplayTest, DoubleClicksFollowTheVirtualClock)
{
    Recorder clicks;
    // On Windows a window gets double-click messages only if its class asks for them. This class
    // is registered with an extra true, so it is kept apart from "Plain".
    clicks.Register(Core(), "Clicks", true);
    // Placed clear of the two fixture windows, so that neither takes the clicks.
    const YWindowHandle window = display.CreateWindow("Clicks", {400, 400, 499, 499}, "clicks");
    display.Show(window);
    const auto click = [&](YPoint point) {
        display.PressButton(Button::Left, point);
        display.ReleaseButton(Button::Left, point);
    };
    click({410, 410});
    // The second press comes exactly 500 ms after the first and 4 pixels away on both axes, and it
    // still makes a double click. The third comes 501 ms after that at the same point and counts
    // as a new single press.
    display.AdvanceClock(500);
    click({414, 406});
    display.AdvanceClock(501);
    click({414, 406});
    display.RunUntilIdle();
    // The double-click message replaces the second press and is not added to it, and each press
    // still has its release.
    EXPECT_EQ(clicks.Ids(), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                                   WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(OffscreenDisplayTest, HiddenAndMinimisedWindowsTakeNoInput)
{
    // With above hidden, the point (80, 80) belongs to below, which takes the first press.
    display.Hide(above);
    display.PressButton(Button::Right, {80, 80});
    // Minimised after the first press was queued: that message is still delivered, while the press
    // at (10, 10) finds no window. One message is left in all.
    display.SetMinimized(below, true);
    display.PressButton(Button::Right, {10, 10});
    const std::vector<Received> received = Dispatched();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].window, below);
    EXPECT_EQ(received[0].id, WM_RBUTTONDOWN);
    EXPECT_EQ(received[0].wParam, MK_RBUTTON);
}

TEST_F(OffscreenDisplayTest, AWindowWhoseThreadEndedTakesNoInput)
{
    YWindowHandle gone = 0;
    // A window belongs to the thread that created it, so it is made on a thread that has ended by
    // the time join returns.
    std::thread([&] {
        gone = display.CreateWindow("Plain", {0, 0, 99, 99}, "gone");
        display.Show(gone);
    }).join();
    EXPECT_FALSE(Core().IsWindow(gone));
    // The lost window had the same rectangle as below and was shown later. If it still counted, it
    // would take this press in its place.
    display.PressButton(Button::Left, {10, 10});
    const std::vector<Received> received = Dispatched();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].window, below);
}

TEST_F(OffscreenDisplayTest, MouseMessagesCarryButtonsModifiersAndTheWheelInScreenCoordinates)
{
    // The key presses need a focus window to go to.
    display.MoveFocus(below);
    display.PressKey(VK_SHIFT);
    display.PressKey(VK_CONTROL);
    display.PressButton(Button::Middle, {20, 30});
    display.MovePointer({21, 31});
    display.TurnWheel(-240, {22, 32});
    // Runs the first half and discards its messages. The keys and the middle button stay down,
    // which is the state the second half starts from.
    Dispatched();
    display.MovePointer({23, 33});
    display.ReleaseKey(VK_CONTROL);
    display.ReleaseButton(Button::Middle, {23, 33});
    const std::vector<Received> received = Dispatched();
    // The move, the release of Control and the release of the button. The middle one is a key
    // message and is not looked at further.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].id, WM_MOUSEMOVE);
    // At the move all three are still held, so the flags are combined.
    EXPECT_EQ(received[0].wParam, MK_MBUTTON | MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(received[2].id, WM_MBUTTONUP);
    // Control went up before the button and the button's own flag is already gone, so Shift alone
    // remains.
    EXPECT_EQ(received[2].wParam, MK_SHIFT);
    EXPECT_TRUE(display.IsKeyDown(VK_SHIFT));
    EXPECT_FALSE(display.IsKeyDown(VK_MBUTTON));
    EXPECT_EQ(display.GetPointerPosition(), (YPoint{23, 33}));

    display.TurnWheel(-240, {60, 60}); // the hole: the lower window, in screen coordinates
    const std::vector<Received> wheel = Dispatched();
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(wheel[0].window, below);
    EXPECT_EQ(wheel[0].id, WM_MOUSEWHEEL);
    // The turn is in the high word, signed: -240 is two notches of 120 towards the user. The low
    // word carries the held modifiers.
    EXPECT_EQ(YSignedHighWord(wheel[0].wParam), -240);
    EXPECT_EQ(wheel[0].wParam & 0xFFFF, MK_SHIFT);
    EXPECT_EQ(YSignedLowWord(wheel[0].lParam), 60);
    EXPECT_EQ(YSignedHighWord(wheel[0].lParam), 60);
}

TEST_F(OffscreenDisplayTest, MouseLeaveComesOnceWhenTracked)
{
    display.MovePointer({120, 120});
    // Tracking is armed while the pointer is inside above. The move to (130, 130) stays inside and
    // tells nothing; the move to (10, 10) leaves and sends the one message.
    display.TrackMouseLeave(above);
    display.MovePointer({130, 130});
    display.MovePointer({10, 10});
    display.MovePointer({120, 120});
    // The pointer came back and leaves again, but tracking ended with the first message and was
    // not armed anew, so nothing is sent.
    display.MovePointer({300, 300});
    display.TrackMouseLeave(below); // not under the pointer: at once
    std::vector<std::pair<YWindowHandle, uint32_t>> leaves;
    // The moves make messages too, so the leave messages are picked out.
    for (const Received& r : Dispatched()) {
        if (r.id == WM_MOUSELEAVE) {
            leaves.emplace_back(r.window, r.id);
        }
    }
    EXPECT_EQ(leaves, (std::vector<std::pair<YWindowHandle, uint32_t>>{{above, WM_MOUSELEAVE},
                                                                       {below, WM_MOUSELEAVE}}));
}

TEST_F(OffscreenDisplayTest, KeysGoToTheFocusWindowAndFocusChangesNameTheOtherSide)
{
    const YWindowHandle foreign = display.AddForeignWindow("Volume Mixer", {400, 400, 499, 499});
    display.MoveFocus(below);
    // The second argument is the character the key types, which adds WM_CHAR after WM_KEYDOWN.
    display.PressKey('A', u'a');
    display.ReleaseKey('A');
    // While Alt is down, key messages come in their system form, Alt's own press and release
    // included.
    display.PressKey(VK_MENU);
    display.PressKey(VK_F4); // with Alt held
    display.ReleaseKey(VK_F4);
    display.ReleaseKey(VK_MENU);
    // The focus passes from below to above: the loser is told first, with the winner's handle, and
    // then the winner, with the loser's.
    display.Activate(above);
    // The foreign window has no procedure of ours, so this change shows up as a single
    // WM_KILLFOCUS for above.
    display.MoveFocus(foreign);
    struct Expected
    {
        YWindowHandle window;
        uint32_t id;
        uintptr_t wParam;
    };
    const std::vector<Expected> expected = {
        {below, WM_SETFOCUS, 0},     {below, WM_KEYDOWN, 'A'},        {below, WM_CHAR, u'a'},
        {below, WM_KEYUP, 'A'},      {below, WM_SYSKEYDOWN, VK_MENU}, {below, WM_SYSKEYDOWN, VK_F4},
        {below, WM_SYSKEYUP, VK_F4}, {below, WM_SYSKEYUP, VK_MENU},   {below, WM_KILLFOCUS, above},
        {above, WM_SETFOCUS, below}, {above, WM_KILLFOCUS, foreign},
    };
    const std::vector<Received> received = Dispatched();
    // The sizes are asserted to be equal before the loop indexes both lists.
    ASSERT_EQ(received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(received[i].window, expected[i].window) << "message " << i;
        EXPECT_EQ(received[i].id, expected[i].id) << "message " << i;
        EXPECT_EQ(received[i].wParam, expected[i].wParam) << "message " << i;
    }
    // Giving a foreign window the focus also makes it the foreground window.
    EXPECT_EQ(display.GetForeground(), foreign);
    EXPECT_EQ(display.WindowFromPoint({450, 450}), foreign);
    EXPECT_EQ(display.GetWindowTitle(foreign).ToStdUtf8(), "Volume Mixer");
    // Input over another program's window reaches none of ours.
    display.PressButton(Button::Left, {450, 450});
    EXPECT_TRUE(Dispatched().empty());
}

TEST_F(OffscreenDisplayTest, CloseMaximiseSizingAndDropRequests)
{
    // Each monitor is its full rectangle followed by its work area. The first loses 40 rows at the
    // bottom and the second 30 at the top, so the two maximised sizes can be told apart.
    ASSERT_TRUE(display.SetMonitors(
        {{{0, 0, 1279, 1023}, {0, 0, 1279, 983}}, {{1280, 0, 2079, 599}, {1280, 30, 2079, 599}}}));
    const YWindowHandle right = display.CreateWindow("Plain", {1500, 100, 1599, 199}, "right");
    // The sizing message carries a pointer to the proposed rectangle in lParam, and the procedure
    // answers by changing it in place.
    recorder.SetReaction([](const Received& r) {
        if (r.id == WM_SIZING) {
            reinterpret_cast<YRect*>(r.lParam)->right = 777; // the procedure clamps it
        }
    });
    display.RequestClose(below);
    display.RequestMaximize(below);
    display.RequestMaximize(right);
    ASSERT_TRUE(display.RequestSizing(below, WMSZ_BOTTOMRIGHT, {0, 0, 500, 400}));
    // Refused because the window does not accept files yet. The count of five messages below shows
    // that the refused drop queued nothing.
    EXPECT_FALSE(display.DropFiles(below, {5, 5}, {"/tmp/a"}));
    display.SetAcceptsFiles(below, true);
    ASSERT_TRUE(display.DropFiles(below, {5, 5}, {"/tmp/a", "/tmp/b c"}));
    const std::vector<Received> received = Dispatched();
    ASSERT_EQ(received.size(), 5u);
    EXPECT_EQ(received[0].id, WM_CLOSE);
    EXPECT_EQ(received[1].id, WM_SIZE);
    EXPECT_EQ(received[1].wParam, SIZE_MAXIMIZED);
    // The size is that of the work area: rows 0 to 983 make 984. The window on the second monitor
    // gets 800 x 570, from rows 30 to 599.
    EXPECT_EQ(received[1].lParam, YMakeLParam(1280, 984));
    EXPECT_EQ(received[2].window, right);
    EXPECT_EQ(received[2].lParam, YMakeLParam(800, 570));
    EXPECT_EQ(received[3].id, WM_SIZING);
    EXPECT_EQ(received[3].wParam, WMSZ_BOTTOMRIGHT);
    // The right edge is the 777 written by the reaction in place of the proposed 500. The other
    // edges are as requested.
    EXPECT_EQ(display.GetSizingRectangle(below), (YRect{0, 0, 777, 400}));
    EXPECT_EQ(received[4].id, WM_DROPFILES);
    // The message carries a drop handle, and the file names are asked for through it by index from
    // 0. With two files, index 2 gives no value.
    const uintptr_t drop = received[4].wParam;
    EXPECT_EQ(display.GetDropFileCount(drop), 2u);
    EXPECT_EQ(display.GetDropFile(drop, 1).value().ToStdUtf8(), "/tmp/b c");
    EXPECT_FALSE(display.GetDropFile(drop, 2).has_value());
    // Finishing the drop ends the handle's use, after which it reports no files.
    display.FinishDrop(drop);
    EXPECT_EQ(display.GetDropFileCount(drop), 0u);
}

TEST_F(OffscreenDisplayTest, NearestMonitorAndWorkAreas)
{
    EXPECT_EQ(display.MonitorFromPoint({5, 5}).workArea, (YRect{0, 0, 1279, 983}));
    ASSERT_TRUE(display.SetMonitors(
        {{{0, 0, 799, 599}, {0, 0, 799, 559}}, {{800, 0, 1599, 599}, {800, 0, 1599, 579}}}));
    struct Case
    {
        YPoint point;
        int32_t left;
    };
    // Points outside both monitors go to the nearer one: (2000, 700) is closest to the second, and
    // (799, 5000) is straight below the last column of the first. The corner values check that
    // distances from the ends of the 32-bit range do not overflow.
    for (const Case& c : std::vector<Case>{{{10, 10}, 0},
                                           {{900, 10}, 800},
                                           {{-50, 300}, 0},
                                           {{2000, 700}, 800},
                                           {{799, 5000}, 0},
                                           {{INT32_MIN, INT32_MIN}, 0},
                                           {{INT32_MAX, INT32_MIN}, 800},
                                           {{INT32_MAX, INT32_MAX}, 800}}) {
        EXPECT_EQ(display.MonitorFromPoint(c.point).rect.left, c.left) << c.point;
    }
    // The smallest rectangle around both monitors.
    EXPECT_EQ(display.GetVirtualScreen(), (YRect{0, 0, 1599, 599}));
    // Offsets near 2^32 on both axes: the farther monitor's distance is beyond 64 bits.
    ASSERT_TRUE(display.SetMonitors({{{INT32_MAX - 99, INT32_MAX - 99, INT32_MAX, INT32_MAX},
                                      {INT32_MAX - 99, INT32_MAX - 99, INT32_MAX, INT32_MAX}},
                                     {{0, 0, 99, 99}, {0, 0, 99, 99}}}));
    // From this point the far monitor is 2^32 - 100 away on each axis, so the squares add up to
    // nearly 2^65. The near one is 2^31 away, which gives 2^63, and it must win.
    EXPECT_EQ(display.MonitorFromPoint({INT32_MIN, INT32_MIN}).rect.left, 0);
    EXPECT_EQ(display.MonitorFromPoint({INT32_MAX, INT32_MAX}).rect.left, INT32_MAX - 99);
    // A list without monitors is refused, and so is a monitor whose work area is empty.
    EXPECT_FALSE(display.SetMonitors({}));
    EXPECT_FALSE(display.SetMonitors({{{0, 0, 99, 99}, {0, 0, -1, -1}}}));
}

TEST_F(OffscreenDisplayTest, NativeCallsAreLogged)
{
    // Drops the entries made by the fixture's constructor, because the whole log is compared
    // below.
    display.ClearCallLog();
    const YWindowHandle third = display.CreateWindow("Plain", {0, 0, 9, 9}, "third");
    // The window keeps its 10 x 10 pixels and gets a new corner, so a move is logged and no size.
    display.SetRectangle(third, {5, 5, 14, 14});
    // The corner stays at (5, 5) and the size becomes 20 x 15, so this time only the size is
    // logged.
    display.SetRectangle(third, {5, 5, 24, 19});
    display.Show(third);
    display.SetRegion(third, std::nullopt);
    display.SetCapture(third);
    display.ReleaseCapture();
    display.SetCursor(third, nullptr);
    display.WarpPointer({7, 8});
    display.SetTimer(third, 9, 50);
    display.KillTimer(third, 9);
    display.Activate(third);
    display.Hide(third);
    display.DestroyWindow(third);
    const std::string w = std::to_string(third);
    // The complete log is compared in order, so an extra native call fails the test as surely as a
    // lost one.
    EXPECT_EQ(display.GetCallLog(),
              (std::vector<std::string>{
                  "create " + w, "move " + w + " (5, 5)", "size " + w + " 20x15", "show " + w, "region " + w,
                  "capture " + w, "release capture", "cursor " + w, "warp (7, 8)", "timer " + w + " 9 50",
                  "kill timer " + w + " 9", "activate " + w, "hide " + w, "destroy " + w}));
}

TEST_F(OffscreenDisplayTest, CaptureChangesAreTold)
{
    // No window held the capture before, so nobody is told. The next call tells below who took it,
    // and the release tells above with 0, meaning no new holder.
    display.SetCapture(below);
    display.SetCapture(above);
    display.ReleaseCapture();
    const std::vector<Received> received = Dispatched();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].window, below);
    EXPECT_EQ(received[0].id, WM_CAPTURECHANGED);
    EXPECT_EQ(received[0].lParam, static_cast<intptr_t>(above));
    EXPECT_EQ(received[1].window, above);
    EXPECT_EQ(received[1].lParam, 0);
}

TEST_F(OffscreenDisplayTest, RunUntilIdleReturnsOnAWindowThatInvalidatesItselfInEveryPaint)
{
    // Every paint asks for another one by making the single pixel (0, 0) invalid again.
    recorder.SetReaction([this](const Received& r) {
        if (r.id == WM_PAINT) {
            Core().InvalidateRect(r.window, {0, 0, 0, 0});
        }
    });
    // The recorder stops validating painted windows, so the update area stays and the paints go
    // on.
    recorder.SetValidatePaints(false);
    display.InvalidateWhole(below);
    // The limit of 50 messages ends the run, and false says that the queue had not come to rest.
    EXPECT_FALSE(display.RunUntilIdle(50));
    EXPECT_EQ(recorder.Count(), 50u);
    // Both causes are removed, the reaction and the update area still left, and the same limit is
    // then enough to become idle.
    recorder.SetReaction({});
    Core().ValidateWindow(below);
    EXPECT_TRUE(display.RunUntilIdle(50));
}

TEST_F(OffscreenDisplayTest, RunUntilIdleLeavesAQuitQueued)
{
    // Posted before the ordinary message but delivered after it: on Windows a quit waits until the
    // posted messages are gone.
    Core().PostQuitMessage(4);
    Core().PostMessage(below, WM_USER, 0, 0);
    EXPECT_TRUE(display.RunUntilIdle());
    EXPECT_EQ(recorder.Ids(), (std::vector<uint32_t>{WM_USER}));
    YMessage message;
    // The run reported idle with the quit still waiting, so a real loop started afterwards would
    // still end on it.
    ASSERT_TRUE(Core().PeekMessage(message, PM_REMOVE));
    EXPECT_EQ(message.id, WM_QUIT);
}

TEST_F(OffscreenDisplayTest, AWaitingLoopAdvancesTheClockToEachTimerAtItsPeriod)
{
    std::vector<uint32_t> times;
    const uint32_t start = display.Now();
    recorder.SetReaction([&](const Received& r) {
        if (r.id == WM_TIMER) {
            // Times are taken relative to the start, so the clock's initial value does not matter.
            times.push_back(display.Now() - start);
            if (times.size() == 3) {
                // The timer is stopped at its third tick, by the id that wParam carries, and the
                // quit then ends the loop.
                display.KillTimer(r.window, r.wParam);
                Core().PostQuitMessage(0);
            }
        }
    });
    display.SetTimer(below, 1, 250);
    // The test does not advance the clock itself. The loop's waiting moves it to the moment the
    // next timer is due, giving 250, 500 and 750, without real time having to pass.
    EXPECT_EQ(guitest::RunLoop(Core()), 0);
    EXPECT_EQ(times, (std::vector<uint32_t>{250, 500, 750}));
}

// Screens of a small monitor.
class OffscreenScreenTest : public OffscreenDisplayTest
{
protected:
    OffscreenScreenTest()
    {
        // At 160 x 120 the screen is smaller than the area the windows cover: above reaches down
        // to row 149, so it is cut off at the bottom edge.
        display.SetMonitors({{{0, 0, 159, 119}, {0, 0, 159, 99}}});
        drawingtest::MakeBitmap(belowPixels, 100, 100, 0xFFD04040);
        drawingtest::MakeBitmap(abovePixels, 100, 100, 0x004060D0); // alpha 0, as system rectangles leave it
        for (int32_t y = 0; y < 100; y += 10) {
            for (int32_t x = 0; x < 100; ++x) {
                // Rows 0, 10, 20 and so on become white lines across below.
                belowPixels.GetPixels()[y * 100 + x] = 0xFFFFFFFF;
                // The indices change roles here: x counts rows and y is the column, so above gets
                // vertical lines. The two patterns show at a glance which window a pixel of the
                // composed screen came from.
                abovePixels.GetPixels()[x * 100 + y] = 0xFFF0F0A0;
            }
        }
        // The display is given pointers to the bitmaps, so they are members and not locals of this
        // constructor.
        display.SetBackingBitmap(below, &belowPixels);
        display.SetBackingBitmap(above, &abovePixels);
    }

    YBitmap belowPixels;
    YBitmap abovePixels;
};

TEST_F(OffscreenScreenTest, OverlappingWindowsOneWithARegionMatchTheGolden)
{
    // A window of another program, standing clear of the other two, so the golden covers how the
    // display draws one.
    display.AddForeignWindow("other", {120, 5, 155, 30});
    YBitmap screen;
    display.CaptureScreen(screen);
    drawingtest::ExpectGolden(screen, "screen/overlapping_windows.png");
}

TEST_F(OffscreenScreenTest, TheDragFrameDrawnTwiceLeavesTheScreenUnchanged)
{
    YBitmap before;
    display.CaptureScreen(before);
    const YRect frame{30, 20, 129, 89};
    display.InvertFrame(frame);
    YBitmap framed;
    display.CaptureScreen(framed);
    // (30, 50) lies on the left edge of the frame. The mask flips the three colour bytes and keeps
    // the alpha byte.
    EXPECT_EQ(drawingtest::PixelAt(framed, 30, 50), drawingtest::PixelAt(before, 30, 50) ^ 0x00FFFFFFu);
    // The display's own frame is one pixel thick, so the next column is untouched.
    EXPECT_EQ(drawingtest::PixelAt(framed, 31, 50), drawingtest::PixelAt(before, 31, 50));
    display.InvertFrame(frame);
    YBitmap after;
    display.CaptureScreen(after);
    for (int32_t y = 0; y < before.GetHeight(); ++y) {
        for (int32_t x = 0; x < before.GetWidth(); ++x) {
            // An assertion, so that the first differing pixel ends the test and is named, instead
            // of thousands of failures being listed.
            ASSERT_EQ(drawingtest::PixelAt(after, x, y), drawingtest::PixelAt(before, x, y))
                << x << ", " << y;
        }
    }
}

} // namespace
