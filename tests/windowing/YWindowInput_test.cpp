// The input rows of the window procedure, driven by input injected on the offscreen display: what
// reaches the window's tree, with which position and modifiers, and what the procedure answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/YFile.h"
#include "support/WindowSystemTestSupport.h"

namespace {

using guitest::TestWindow;

// A window that records the events its own handling receives.
class InputWindow : public TestWindow
{
public:
    explicit InputWindow(const char* caption) : TestWindow(caption) {}

    // Records first and decides afterwards, so an event shows up in the list whether or not it is
    // then handled. Without a handler it reports the event as unhandled.
    bool OnEvent(YSystemEvent& event) override
    {
        events.push_back(event);
        return handles != nullptr && handles(event);
    }
    // Counts the call and passes it on, so that the window still behaves as a TestWindow does.
    // ReleaseHover does the same.
    void OnMouseLeave() override
    {
        ++leaves;
        TestWindow::OnMouseLeave();
    }
    void ReleaseHover() override
    {
        ++hoverReleases;
        TestWindow::ReleaseHover();
    }

    // Copies the recorded events of one type, in the order of their arrival.
    std::vector<YSystemEvent> Of(int32_t type) const
    {
        std::vector<YSystemEvent> found;
        for (const YSystemEvent& event : events) {
            if (event.type == type) {
                found.push_back(event);
            }
        }
        return found;
    }
    std::vector<int32_t> MouseTypes() const
    {
        std::vector<int32_t> types;
        for (const YSystemEvent& event : events) {
            // Relies on the numbering of the types: those up to MouseWheel count as mouse events,
            // and key, character and focus events lie above it.
            if (event.type <= YSystemEvent::MouseWheel) {
                types.push_back(event.type);
            }
        }
        return types;
    }

    std::vector<YSystemEvent> events;
    // A plain function pointer, so only lambdas without captures fit. Null means that nothing is
    // handled.
    bool (*handles)(const YSystemEvent&) = nullptr;
    int leaves = 0;
    int hoverReleases = 0;
};

// Counts the mouse events that its own handling receives.
class MouseChild : public YControl
{
public:
    MouseChild(YControl* parent, const char* id) : YControl(parent, id) {}
    // Returns false, so counting an event does not also consume it.
    bool OnEvent(YSystemEvent& event) override
    {
        events += event.type <= YSystemEvent::MouseWheel ? 1 : 0;
        return false;
    }
    int events = 0;
};

// Takes dropped files and keeps the last list.
class DropTarget : public YControl
{
public:
    DropTarget(YControl* parent, const char* id) : YControl(parent, id) {}
    // Returning true claims the list. Each call replaces the previous list, while drops goes on
    // counting.
    bool OnDropFiles(const std::vector<YString>& files) override
    {
        dropped = files;
        ++drops;
        return true;
    }
    std::vector<YString> dropped;
    int drops = 0;
};

// Tests either inject input through the display and let the queue run, or call the window
// procedure directly with Send to see its answer.
class WindowInputTest : public guitest::WindowSystemTest
{
protected:
    // Shown, painted and active, with the recorded events of opening dropped.
    void Open(InputWindow& window)
    {
        window.Show(nullptr);
        // Past the input deadline that an earlier window's hiding started.
        display.AdvanceClock(YWindows::InputTimeout);
        display.RunUntilIdle();
        EXPECT_TRUE(window.windowActive) << "the window focus marks it active";
        // Cleared last, because showing and activating the window record events of their own.
        window.events.clear();
    }
    // Goes past the queue: the message is handled before the call returns, and the procedure's
    // answer comes back for checking.
    intptr_t Send(YControl& window, uint32_t id, uintptr_t wParam, intptr_t lParam)
    {
        return system->WindowProc(Handle(&window), id, wParam, lParam);
    }

    // The window lies at (100, 100) on the screen.
    static YPoint Screen(int32_t x, int32_t y) { return YPoint{100 + x, 100 + y}; }
};

} // namespace

TEST_F(WindowInputTest, MouseMessagesBecomeEventsAtClientPositionsWithTheirModifiers)
{
    using Button = YOffscreenDisplay::Button;
    InputWindow window("mouse");
    Open(window);
    display.PressKey(VK_SHIFT);
    display.PressKey(VK_CONTROL);
    display.PressKey(VK_MENU);
    // Each input gets a position of its own, so an event that took its position from a neighbour
    // or from the final pointer would be noticed.
    display.MovePointer(Screen(50, 20));
    display.PressButton(Button::Right, Screen(51, 21));
    display.ReleaseButton(Button::Right, Screen(52, 22));
    display.PressButton(Button::Middle, Screen(53, 23));
    display.ReleaseButton(Button::Middle, Screen(54, 24));
    // Alt is read from the key state when the message is handled.
    display.RunUntilIdle();
    display.ReleaseKey(VK_MENU);
    display.ReleaseKey(VK_CONTROL);
    display.ReleaseKey(VK_SHIFT);
    // Comes after the keys are released, and at the window's own corner: screen (100, 100) has to
    // become (0, 0) with no modifier but the button.
    display.PressButton(Button::Left, Screen(0, 0));
    display.ReleaseButton(Button::Left, Screen(0, 0));
    display.RunUntilIdle();

    // The state held during the first five inputs. A press also carries its own button's bit, and
    // the release no longer does.
    constexpr uint8_t keys = YSystemEvent::Shift | YSystemEvent::Control | YSystemEvent::Alt;
    struct Expected
    {
        int32_t type;
        int32_t x;
        int32_t y;
        uint8_t modifiers;
    } expected[] = {
        {YSystemEvent::MouseMove, 50, 20, keys},
        {YSystemEvent::RightDown, 51, 21, keys | YSystemEvent::RightButton},
        {YSystemEvent::RightUp, 52, 22, keys},
        {YSystemEvent::MiddleDown, 53, 23, keys | YSystemEvent::MiddleButton},
        {YSystemEvent::MiddleUp, 54, 24, keys},
        {YSystemEvent::LeftDown, 0, 0, YSystemEvent::LeftButton},
        {YSystemEvent::LeftUp, 0, 0, 0},
    };
    // The key presses are recorded as well, so the mouse events are picked out before comparing by
    // index.
    std::vector<YSystemEvent> mouse;
    for (const YSystemEvent& event : window.events) {
        if (event.type <= YSystemEvent::MouseWheel) {
            mouse.push_back(event);
        }
    }
    // An assertion that stops the test, because the loop below indexes the expected table by the
    // recorded events.
    ASSERT_EQ(mouse.size(), std::size(expected));
    for (size_t i = 0; i < mouse.size(); ++i) {
        EXPECT_EQ(mouse[i].type, expected[i].type) << "event " << i;
        EXPECT_EQ(mouse[i].x, expected[i].x) << "event " << i;
        EXPECT_EQ(mouse[i].y, expected[i].y) << "event " << i;
        EXPECT_EQ(mouse[i].modifiers, expected[i].modifiers) << "event " << i;
    }
}

TEST_F(WindowInputTest, AnUnhandledDoubleClickComesAgainAsAPressWhereThePointerIsNow)
{
    using Button = YOffscreenDisplay::Button;
    struct Case
    {
        const char* name;
        bool handlesDoubleClicks;
        // The full sequence of mouse events. The unhandled case has one more LeftDown, straight
        // after the double click.
        std::vector<int32_t> types;
    } cases[] = {
        {"unhandled",
         false,
         {YSystemEvent::LeftDown, YSystemEvent::LeftUp, YSystemEvent::LeftDoubleClick, YSystemEvent::LeftDown,
          YSystemEvent::MouseMove}},
        {"handled",
         true,
         {YSystemEvent::LeftDown, YSystemEvent::LeftUp, YSystemEvent::LeftDoubleClick,
          YSystemEvent::MouseMove}},
    };
    for (const Case& c : cases) {
        InputWindow window(c.name);
        if (c.handlesDoubleClicks) {
            window.handles = [](const YSystemEvent& event) {
                return event.type == YSystemEvent::LeftDoubleClick;
            };
        }
        Open(window);
        display.PressButton(Button::Left, Screen(50, 20));
        display.ReleaseButton(Button::Left, Screen(50, 20));
        // A second press one pixel away still counts as a double click; its x of 51 tells its
        // position from that of the first press.
        display.PressButton(Button::Left, Screen(51, 21));
        // The pointer moves on before the double click is dispatched.
        display.MovePointer(Screen(70, 40));
        display.RunUntilIdle();
        // The repeated press comes before the MouseMove although it already has the new position:
        // it is made while the double click is handled, when the move's message is still waiting
        // in the queue.
        EXPECT_EQ(window.MouseTypes(), c.types) << c.name;
        const std::vector<YSystemEvent> doubles = window.Of(YSystemEvent::LeftDoubleClick);
        ASSERT_EQ(doubles.size(), 1u) << c.name;
        EXPECT_EQ(doubles[0].x, 51) << c.name;
        const std::vector<YSystemEvent> presses = window.Of(YSystemEvent::LeftDown);
        if (!c.handlesDoubleClicks) {
            ASSERT_EQ(presses.size(), 2u) << c.name;
            // The pointer's current place, 70 and 40, and not the 51 and 21 of the double click's
            // message.
            EXPECT_EQ(presses[1].x, 70) << c.name;
            EXPECT_EQ(presses[1].y, 40) << c.name;
            EXPECT_EQ(presses[1].modifiers, YSystemEvent::LeftButton) << "the state of the moment";
        }
        // Lets go of the button that the second press left down, so that the next case starts
        // clean.
        display.ReleaseButton(Button::Left, Screen(70, 40));
        display.RunUntilIdle();
    }
}

TEST_F(WindowInputTest, ForAHundredMillisecondsAfterAHideClicksAreSwallowedAndMovesDelivered)
{
    InputWindow window("swallow");
    // Without drag by caption a delivered press that nobody handles is answered 0; a window that
    // cannot move takes none for a move.
    window.dragByCaption = false;
    window.movable = false;
    Open(window);
    struct Case
    {
        const char* name;
        // Milliseconds of the virtual clock since the timeout began. The values 99 and 100 pin the
        // boundary: at exactly 100 the clicks get through again.
        uint32_t elapsed;
        bool swallowed;
    } cases[] = {
        {"at once", 0, true},
        {"after 99 ms", 99, true},
        {"after 100 ms", 100, false},
    };
    for (const Case& c : cases) {
        // Starts the same timeout that hiding a window starts, without needing a second window.
        windows->StartInputTimeout();
        display.AdvanceClock(c.elapsed);
        window.events.clear();
        // Away from the border, where a press would start a resize.
        const intptr_t point = YMakeLParam(100, 70);
        EXPECT_EQ(Send(window, WM_MOUSEMOVE, 0, point), 0) << c.name;
        // A swallowed press is answered 1, as if handled. A delivered one gets 0, since no handler
        // is set.
        EXPECT_EQ(Send(window, WM_LBUTTONDOWN, MK_LBUTTON, point), c.swallowed ? 1 : 0) << c.name;
        // The wheel's turn of 120 travels in the high word of wParam; it is swallowed and answered
        // like a press.
        EXPECT_EQ(Send(window, WM_MOUSEWHEEL, YMakeWParam(0, 120), point), c.swallowed ? 1 : 0) << c.name;
        const std::vector<int32_t> expected =
            c.swallowed ? std::vector<int32_t>{YSystemEvent::MouseMove}
                        : std::vector<int32_t>{YSystemEvent::MouseMove, YSystemEvent::LeftDown,
                                               YSystemEvent::MouseWheel};
        EXPECT_EQ(window.MouseTypes(), expected) << c.name;
        // Ends the press of this case, so that no button state carries over into the next one.
        Send(window, WM_LBUTTONUP, 0, point);
    }
}

TEST_F(WindowInputTest, WheelTurnsCarryTheirDeltaAndCountInNotches)
{
    InputWindow window("wheel");
    Open(window);
    struct Case
    {
        int32_t delta;
        // One notch is 120, so 360 gives 3 and -240 gives -2. A turn of less than a notch still
        // counts as one in its direction: 40 gives 1 and -40 gives -1.
        int32_t steps;
    } cases[] = {{360, 3}, {40, 1}, {-40, -1}, {-240, -2}};
    for (const Case& c : cases) {
        window.events.clear();
        display.TurnWheel(c.delta, Screen(30, 40));
        display.RunUntilIdle();
        const std::vector<YSystemEvent> turns = window.Of(YSystemEvent::MouseWheel);
        // One turn has to arrive as one event, even when it spans several notches.
        ASSERT_EQ(turns.size(), 1u) << c.delta;
        EXPECT_EQ(turns[0].wheelDelta, c.delta);
        EXPECT_EQ(turns[0].GetWheelSteps(), c.steps) << c.delta;
        // The wheel's message carries screen coordinates; the event has the window's.
        EXPECT_EQ(turns[0].x, 30) << c.delta;
        EXPECT_EQ(turns[0].y, 40) << c.delta;
    }
}

TEST_F(WindowInputTest, AnInactiveWindowTakesOnlyPressesWhichActivateItUnlessAFlagSaysOtherwise)
{
    struct Case
    {
        const char* name;
        // The window's flag lets any mouse message in and activates the window; the control's
        // flag, next, lets it in without activating.
        bool windowFlag;
        bool controlFlag;
        uint32_t message;
        bool delivered;
        bool activated;
    } cases[] = {
        {"a move is dropped", false, false, WM_MOUSEMOVE, false, false},
        {"a release is dropped", false, false, WM_LBUTTONUP, false, false},
        {"a press activates and is delivered", false, false, WM_LBUTTONDOWN, true, true},
        {"the window's flag takes a move and activates", true, false, WM_MOUSEMOVE, true, true},
        {"the control's flag takes a move without activating", false, true, WM_MOUSEMOVE, true, false},
        {"the control's flag takes a press without activating", false, true, WM_LBUTTONDOWN, true, false},
    };
    for (const Case& c : cases) {
        InputWindow window(c.name);
        auto* child = new MouseChild(&window, "child");
        // The child covers 50 by 50 pixels from (10, 10), so the point (20, 20) sent below falls
        // on it.
        child->x = 10;
        child->y = 10;
        child->width = 50;
        child->height = 50;
        child->takesActivatingClick = c.controlFlag;
        window.takesActivatingClicks = c.windowFlag;
        Open(window);
        // Takes the focus from every window, which is what makes this one inactive for the case.
        display.MoveFocus(0);
        display.RunUntilIdle();
        ASSERT_FALSE(window.windowActive) << c.name;
        window.events.clear();
        Send(window, c.message, 0, YMakeLParam(20, 20));
        EXPECT_EQ(child->events, c.delivered ? 1 : 0) << c.name;
        // Activation is judged by the display's focus, not by the window's own mark.
        EXPECT_EQ(display.GetFocus() == Handle(&window), c.activated) << c.name;
        // Sent after the checks, so that a press delivered in this case leaves no button held.
        Send(window, WM_LBUTTONUP, 0, YMakeLParam(20, 20));
    }
}

TEST_F(WindowInputTest, AQuickClickOnAnInactiveWindowKeepsItsRelease)
{
    // Press and release wait in the queue together, ahead of the activation that the press asks
    // for: the release still belongs to the press, a stray one does not.
    using Button = YOffscreenDisplay::Button;
    struct Case
    {
        const char* name;
        Button button;
        // False leaves out the press, so that the release reaches an inactive window on its own.
        bool pressed;
        std::vector<int32_t> types;
    } cases[] = {
        {"left", Button::Left, true, {YSystemEvent::LeftDown, YSystemEvent::LeftUp}},
        {"right", Button::Right, true, {YSystemEvent::RightDown, YSystemEvent::RightUp}},
        {"a release without its press", Button::Left, false, {}},
    };
    for (const Case& c : cases) {
        InputWindow window(c.name);
        Open(window);
        display.MoveFocus(0);
        display.RunUntilIdle();
        ASSERT_FALSE(window.windowActive) << c.name;
        window.events.clear();
        if (c.pressed) {
            // Nothing runs between the press and the release, so both are queued before the window
            // handles either.
            display.PressButton(c.button, Screen(20, 20));
        }
        display.ReleaseButton(c.button, Screen(20, 20));
        display.RunUntilIdle();
        EXPECT_EQ(window.MouseTypes(), c.types) << c.name;
        EXPECT_FALSE(window.leftPressed || window.rightPressed) << c.name << ": no press is left held";
        // The capture has to be given back as well, or later mouse input would still go to this
        // window.
        EXPECT_EQ(display.GetCapture(), YWindowHandle{0}) << c.name;
        // Only a press activates the window; the stray release leaves it inactive.
        EXPECT_EQ(window.windowActive, c.pressed) << c.name;
    }
}

TEST_F(WindowInputTest, KeysAndCharactersReachTheTreeAndTheKeyboardBitTurnsThemOff)
{
    InputWindow window("keys");
    Open(window);
    // Key messages carry no position, so the events are expected to take the pointer's: 5 and 6.
    display.MovePointer(Screen(5, 6));
    display.PressKey(VK_SHIFT);
    display.PressKey('A', u'A');
    display.ReleaseKey('A');
    // The modifiers are read from the key state when the message is handled.
    display.RunUntilIdle();
    display.ReleaseKey(VK_SHIFT);
    display.RunUntilIdle();
    const std::vector<YSystemEvent> downs = window.Of(YSystemEvent::KeyDown);
    // Shift itself is the first key down and 'A' the second, hence index 1 for the checks.
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1].key, 'A');
    EXPECT_EQ(downs[1].modifiers, YSystemEvent::Shift);
    EXPECT_EQ(downs[1].x, 5);
    EXPECT_EQ(downs[1].y, 6);
    const std::vector<YSystemEvent> characters = window.Of(YSystemEvent::Character);
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0].character, u'A');
    const std::vector<YSystemEvent> ups = window.Of(YSystemEvent::KeyUp);
    // 'A' is released first, while Shift is still held, so it comes at index 0 and still shows the
    // modifier.
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_EQ(ups[0].key, 'A');
    EXPECT_EQ(ups[0].modifiers, YSystemEvent::Shift);

    // A key that carries the state held when it came keeps it, whatever is held now.
    display.PressKey(VK_SHIFT);
    display.RunUntilIdle();
    window.events.clear();
    // The message says Control while the keyboard really has Shift down, so the event shows which
    // of the two was used. The 1 is the repeat count that lParam carries in its low bits.
    Send(window, WM_KEYDOWN, 'A', 1 | YKeyStateBits(YInputState::Control));
    Send(window, WM_CHAR, 0x01, 1 | YKeyStateBits(YInputState::Control));
    // A state of 0 passed through YKeyStateBits still counts as a state: it means that no modifier
    // was held, so the Shift held now must not be added.
    Send(window, WM_KEYUP, 'A', 1 | YKeyStateBits(0));
    display.ReleaseKey(VK_SHIFT);
    display.RunUntilIdle();
    // Three messages were sent directly; the fourth event is the release of Shift through the
    // queue.
    ASSERT_EQ(window.events.size(), 4u);
    EXPECT_EQ(window.events[0].modifiers, YSystemEvent::Control);
    EXPECT_EQ(window.events[1].modifiers, YSystemEvent::Control);
    EXPECT_EQ(window.events[2].modifiers, 0);
    EXPECT_EQ(window.events[3].key, VK_SHIFT);

    struct Case
    {
        const char* name;
        uint32_t message;
    } cases[] = {{"key down", WM_KEYDOWN},
                 {"system key down", WM_SYSKEYDOWN},
                 {"key up", WM_KEYUP},
                 {"system key up", WM_SYSKEYUP},
                 {"character", WM_CHAR}};
    // Everything is handled, so an answer of 0 below can only come from the keyboard bit.
    window.handles = [](const YSystemEvent&) { return true; };
    for (const Case& c : cases) {
        system->SetEventFlags(true, true);
        window.events.clear();
        EXPECT_EQ(Send(window, c.message, 'B', 0), 1) << c.name << ": handled";
        EXPECT_EQ(window.events.size(), 1u) << c.name;
        // The first flag is for the mouse and the second for the keyboard. With the second off,
        // the event must not reach the window at all.
        system->SetEventFlags(true, false);
        window.events.clear();
        EXPECT_EQ(Send(window, c.message, 'B', 0), 0) << c.name << ": keyboard off";
        EXPECT_TRUE(window.events.empty()) << c.name << ": keyboard off";
    }
    // Puts the keyboard back on for whatever the system handles next.
    system->SetEventFlags(true, true);
}

TEST_F(WindowInputTest, TheMouseBitOffOnlyRefreshesTheCursorAndIgnoresLeaving)
{
    InputWindow window("mouse off");
    Open(window);
    // Turns the mouse off and leaves the keyboard on.
    system->SetEventFlags(false, true);
    EXPECT_EQ(Send(window, WM_LBUTTONDOWN, MK_LBUTTON, YMakeLParam(5, 5)), 0);
    Send(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(window.MouseTypes().empty());
    EXPECT_EQ(window.leaves, 0);
    system->SetEventFlags(true, true);
    // The same message as before, now with the mouse on: it shows that the flag alone held the
    // call back.
    Send(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(window.leaves, 1);
    // Losing the capture has to release the hover state, once.
    Send(window, WM_CAPTURECHANGED, 0, 0);
    EXPECT_EQ(window.hoverReleases, 1);
}

TEST_F(WindowInputTest, AModalPopupLosingTheFocusToAMixerStaysActive)
{
    InputWindow other("other");
    InputWindow window("popup");
    Open(window);
    // The word begins only after 256 other characters, so a search limited to the first 256 does
    // not find it and the window counts as an ordinary one.
    const std::string beyondBound = std::string(256, 'x') + "mixer";
    struct Case
    {
        const char* name;
        std::string title;
        // Whether the window is set up as a modal popup. The last case shows that a mixer's title
        // alone is not enough.
        bool popup;
        bool lost;
    } cases[] = {
        {"a mixer in capitals", "VOLUME MIXER", true, false},
        {"a mixer in small letters", "sound mixer", true, false},
        {"a mixer in mixed letters", "Mixer", true, false},
        {"another title", "Editor", true, true},
        {"a mixer beyond the title's bound", beyondBound, true, true},
        {"a mixer under a window that is no popup", "mixer", false, true},
    };
    for (const Case& c : cases) {
        const YWindowHandle foreign =
            display.AddForeignWindow(YString::FromUtf8(c.title), YRect{0, 0, 50, 50});
        // Moves the pointer over the foreign window and away from the tested one, which lies at
        // (100, 100).
        display.MovePointer(YPoint{10, 10});
        display.RunUntilIdle();
        // The case before may have left the focus elsewhere, so each one starts from an active
        // window.
        display.Activate(Handle(&window));
        display.RunUntilIdle();
        // These fields are set directly, to put the window into a popup's state without opening it
        // as one.
        window.shownAsWindow = true;
        window.modeless = !c.popup;
        window.closeOnDeactivation = c.popup;
        // Drops the focus events of the activation above, so that only the loss is looked at.
        window.events.clear();
        display.MoveFocus(foreign);
        display.RunUntilIdle();
        const std::vector<YSystemEvent> focus = window.Of(YSystemEvent::WindowFocus);
        if (c.lost) {
            ASSERT_FALSE(focus.empty()) << c.name;
            EXPECT_FALSE(focus[0].gained) << c.name;
            // A foreign window has no object in the framework, so the event cannot name one.
            EXPECT_EQ(focus[0].other, nullptr) << c.name;
        } else {
            // A focus event may still come from the window being activated again, but then it has
            // to be a gain.
            EXPECT_TRUE(focus.empty() || focus[0].gained) << c.name << ": no focus lost";
            EXPECT_EQ(display.GetFocus(), Handle(&window)) << c.name << ": activated again";
        }
        display.Hide(foreign);
    }
    // Back to an ordinary window, since the popup rule would otherwise interfere with the messages
    // below.
    window.shownAsWindow = false;
    window.closeOnDeactivation = false;
    // Losing the focus to another framework window names it.
    display.Activate(Handle(&window));
    display.RunUntilIdle();
    window.events.clear();
    // The wParam of WM_KILLFOCUS is the handle of the window that gets the focus; the event turns
    // it back into the window object.
    EXPECT_EQ(Send(window, WM_KILLFOCUS, Handle(&other), 0), 0);
    const std::vector<YSystemEvent> focus = window.Of(YSystemEvent::WindowFocus);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].other, &other);
    EXPECT_EQ(Send(window, WM_SETFOCUS, 0, 0), 0);
    ASSERT_EQ(window.Of(YSystemEvent::WindowFocus).size(), 2u);
    EXPECT_TRUE(window.Of(YSystemEvent::WindowFocus)[1].gained);
}

TEST_F(WindowInputTest, AFocusThatMovedOnBeforeItsMessageIsNotTakenBack)
{
    // Focus messages are posted: when the focus moves twice before they are read, the first
    // window hears of a focus it no longer holds.
    struct Case
    {
        const char* name;
        int moves; // alternating first, second, first, ...
    } cases[] = {
        {"moved on once", 2},
        {"moved on twice", 3},
        {"back and forth", 4},
    };
    for (const Case& c : cases) {
        InputWindow first(c.name);
        InputWindow second(c.name);
        Open(first);
        Open(second);
        // The queue is not run between the moves, so all their focus messages pile up and are read
        // late.
        for (int i = 0; i < c.moves; ++i) {
            display.MoveFocus(Handle(i % 2 == 0 ? &first : &second));
        }
        // The number bounds the run. If each window answered a stale message by taking the focus
        // back, the queue would never empty, and this returns false instead of hanging.
        EXPECT_TRUE(display.RunUntilIdle(1000)) << c.name << ": the windows pass the focus to and fro";
        // The moves start with first, so an odd count ends there: 3 moves go first, second, first,
        // while 2 end on second.
        InputWindow& last = c.moves % 2 == 1 ? first : second;
        EXPECT_EQ(display.GetFocus(), Handle(&last)) << c.name;
        EXPECT_TRUE(last.windowActive) << c.name;
        EXPECT_FALSE((&last == &first ? second : first).windowActive) << c.name;
    }
}

TEST_F(WindowInputTest, SizingKeepsTheLeftAndTopEdgesAndClampsOneAboveTheBounds)
{
    InputWindow window("sizing");
    Open(window);
    struct Case
    {
        const char* name;
        // Used for both width and height, as are the other columns, so each case checks the two
        // directions together.
        int32_t minimum;
        int32_t maximum;
        bool resizable;
        int32_t proposed;
        // The limit is one above the bound: with a maximum of 400 a proposed 900 becomes 401. It
        // works from below too, where a minimum of 300 lifts both 200 and 300 to 301.
        int32_t result;
    } cases[] = {
        {"min and max 300, narrower", 300, 300, true, 200, 301},
        {"min and max 300, exact", 300, 300, true, 300, 301},
        {"min and max 300, wider", 300, 300, true, 500, 301},
        {"within the bounds", 100, 400, true, 250, 250},
        {"above the maximum", 100, 400, true, 900, 401},
        {"not resizable: the minimum is the limit", 100, 400, false, 250, 101},
        {"no maximum", 100, 2147483647, true, 5000, 5000},
    };
    for (const Case& c : cases) {
        window.minimalWidth = c.minimum;
        window.minimalHeight = c.minimum;
        window.maximalWidth = c.maximum;
        window.maximalHeight = c.maximum;
        // A window that cannot be resized takes its minimum as the limit, so 250 becomes 101
        // although the maximum would allow it.
        window.resizableX = c.resizable;
        window.resizableY = c.resizable;
        // The size is counted here as right minus left, so 40 to 240 is a width of 200.
        const YRect proposed{40, 50, 40 + c.proposed, 50 + c.proposed};
        // Sizes by the bottom right corner, so the left and top edges have to stay at 40 and 50.
        // With a maximum of 2147483647, adding one would overflow; the proposed 5000 has to come
        // through unchanged.
        ASSERT_TRUE(display.RequestSizing(Handle(&window), WMSZ_BOTTOMRIGHT, proposed));
        display.RunUntilIdle();
        const YRect result = display.GetSizingRectangle(Handle(&window));
        EXPECT_EQ(result.left, 40) << c.name;
        EXPECT_EQ(result.top, 50) << c.name;
        EXPECT_EQ(result.right - result.left, c.result) << c.name;
        EXPECT_EQ(result.bottom - result.top, c.result) << c.name;
    }
}

TEST_F(WindowInputTest, TheSystemsSizesReachTheWindowAndItsMaximiseCoversTheWorkArea)
{
    InputWindow window("sizes");
    Open(window);
    // WM_SIZE carries the client width in the low word of lParam and the height in the high word.
    EXPECT_EQ(Send(window, WM_SIZE, SIZE_RESTORED, YMakeLParam(320, 240)), 0);
    EXPECT_EQ(window.width, 320);
    EXPECT_EQ(window.height, 240);
    // A minimise reports a size of 0 by 0; taking it over would lose the size to restore.
    Send(window, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(window.width, 320) << "a minimise changes no size";

    display.RequestMaximize(Handle(&window));
    display.RunUntilIdle();
    const YRect area = display.GetMonitors().front().workArea;
    const std::optional<YOffscreenDisplay::WindowState> state = display.GetWindow(Handle(&window));
    // Guards the uses of state-> below, which need a window that the display knows.
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->rect, area);
    EXPECT_TRUE(state->visible);
    EXPECT_EQ(window.x, area.left);
    EXPECT_EQ(window.y, area.top);
    // The work area includes its right and bottom edges, so its width is their difference plus
    // one: edges of 0 and 1919 would mean 1920.
    EXPECT_EQ(window.width, area.right - area.left + 1);
    EXPECT_EQ(window.height, area.bottom - area.top + 1);
}

TEST_F(WindowInputTest, DroppedFilesArriveWholeAndNormalisedAtTheControlThatTakesThem)
{
    InputWindow window("drop");
    window.acceptsDroppedFiles = true;
    auto* target = new DropTarget(&window, "target");
    target->x = 0;
    target->y = 0;
    target->width = 100;
    target->height = 100;
    target->acceptsDroppedFiles = true;
    // This child does not set acceptsDroppedFiles, so a list dropped at (10, 10) still has to find
    // its way to its parent, the target.
    YControl* inner = new YControl(target, "inner");
    inner->width = 20;
    inner->height = 20;
    Open(window);
    // 1501 characters with the leading slash, far more than the 260 of a classic Windows path
    // buffer, so a buffer of fixed size would cut it.
    const YString longName = YString("/").AppendFill(u'n', 1500);
    display.MovePointer(Screen(10, 10));
    // The empty fourth name ends the list, so "/after/the/end" does not arrive and three names are
    // left. The first loses its trailing slash on the way.
    ASSERT_TRUE(display.DropFiles(Handle(&window), Screen(10, 10),
                                  {YString("/tmp/first/"), longName, YString("relative/name"), YString(""),
                                   YString("/after/the/end")}));
    display.RunUntilIdle();
    ASSERT_EQ(target->drops, 1);
    ASSERT_EQ(target->dropped.size(), 3u) << "the list ends at the name that cannot be given";
    EXPECT_EQ(target->dropped[0], YString("/tmp/first"));
    EXPECT_EQ(target->dropped[1].GetLength(), 1501) << "a long name is never cut";
    EXPECT_EQ(target->dropped[1], longName);
    // The expected value is computed by the same normalisation instead of being written out.
    EXPECT_EQ(target->dropped[2], YFile::NormalizePath(YString("relative/name")));

    // Beside the target only the window accepts, and its base passes the list on to nobody.
    display.MovePointer(Screen(150, 120));
    // (150, 120) lies outside the target's 100 by 100 pixels but still within the window.
    ASSERT_TRUE(display.DropFiles(Handle(&window), Screen(150, 120), {YString("/x")}));
    display.RunUntilIdle();
    // Still 1, from the first drop: a list that lands beside the target must not be handed to it.
    EXPECT_EQ(target->drops, 1);
}
