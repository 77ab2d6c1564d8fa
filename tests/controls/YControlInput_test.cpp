// Input dispatch through the control tree, driven by input injected on the offscreen display:
// presses, releases and clicks, capture, focus moves, hover, shortcuts, registered controls and
// context help, and what a prepared window does when its focused control goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/WindowSystemTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YCursor.h"
#include "windowing/YEventProcessor.h"

namespace {

using Button = YOffscreenDisplay::Button;
using guitest::TestWindow;

constexpr int32_t KeyTab = 9, KeyEscape = 27, KeyF1 = 112;

// Records what its own handling receives, the clicks it posts and the window events it is offered.
class Probe : public YControl
{
public:
    // The journal is shared by several probes of one test, so that the order in which they see a
    // key can be compared as one list. Without a journal the probe still counts types, clicks and
    // presses.
    Probe(YControl* parent, const char* id, std::vector<std::string>* journal = nullptr)
        : YControl(parent, id), m_journal(journal)
    {
        OnLeftClick.Connect(this, &Probe::Clicked);
        OnLeftPress.Connect(this, &Probe::Pressed);
    }

    // The type is noted before anything else happens, so an event counts even if nobody handles
    // it. With handled set, the base class is passed over and the event is reported as taken.
    bool OnEvent(YSystemEvent& event) override
    {
        types.push_back(event.type);
        if (m_journal != nullptr && event.type == YSystemEvent::KeyDown) {
            m_journal->push_back(GetId().ToStdUtf8() + " key");
        }
        return handled || YControl::OnEvent(event);
    }
    // Reached through RegisterInWindow and not through the focus or the pointer. Returning true
    // ends the walk over the registered controls, so those registered later do not see the key.
    bool OnWindowEvent(YSystemEvent& event) override
    {
        if (m_journal != nullptr && event.type == YSystemEvent::KeyDown) {
            m_journal->push_back(GetId().ToStdUtf8() + " registered");
        }
        return takesWindowEvents;
    }
    void Clicked(YOnClickParams& params)
    {
        ++clicks;
        lastClick = YPoint{params.x, params.y};
    }
    void Pressed(YOnClickParams&) { ++presses; }
    // word1 carries the number given as the last argument when the shortcut was connected, which
    // tells the inner shortcut (1) from the outer one (2) in the journal.
    void Shortcut(YOnKeyboardShortcutParams& params)
    {
        if (m_journal != nullptr) {
            m_journal->push_back(GetId().ToStdUtf8() + " shortcut " + std::to_string(params.word1));
        }
    }

    int Count(int32_t type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }

    std::vector<int32_t> types;
    bool handled = false;
    bool takesWindowEvents = false;
    int clicks = 0;
    int presses = 0;
    YPoint lastClick;

private:
    std::vector<std::string>* m_journal;
};

// Counts the events that reach the window itself, either directly or because a child let them
// through. OnEvent goes straight to YControl's handling and does not call TestWindow's.
class ProbeWindow : public TestWindow
{
public:
    // Without a tab stop the window stays out of the focus tests, where its child probes are meant
    // to be the ones that take the focus.
    explicit ProbeWindow(const char* caption) : TestWindow(caption) { tabStop = false; }
    bool OnEvent(YSystemEvent& event) override
    {
        types.push_back(event.type);
        return YControl::OnEvent(event);
    }
    int Count(int32_t type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
    std::vector<int32_t> types;
};

class ControlInputTest : public guitest::WindowSystemTest
{
protected:
    void SetUp() override { YControl::ResetAutomaticIds(); }
    void TearDown() override
    {
        // The hook is static and may hold a reference to a local vector of the test that set it.
        // Clearing it here covers a test that ends before its own reset.
        YControl::SetContextHelpHook(nullptr);
        WindowSystemTest::TearDown();
    }

    // Sets a position relative to the parent and returns the control, so that the call can wrap
    // the creation. A child at (10, 10) in a parent at (10, 10) starts at (20, 20) in the window.
    static Probe* Place(Probe* control, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        control->x = x;
        control->y = y;
        control->width = width;
        control->height = height;
        return control;
    }
    // Shown, active and idle, with the posted events run.
    void Open(YControl& window)
    {
        window.Show(nullptr);
        // Past the input deadline that an earlier window's hiding started.
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
    }
    // The display goes first because dispatching its input is what posts events such as clicks;
    // the second call then runs them. In the reverse order a click would still be pending when the
    // test checks for it. This is a single round: display work that the posted events cause waits
    // for the next call.
    void Settle()
    {
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
    }
    // Press and release are both injected before Settle, so the posted events run after the whole
    // click. Tests that look at the state between the two inject them separately.
    void Click(const YPoint& press, const YPoint& release)
    {
        display.PressButton(Button::Left, press);
        display.ReleaseButton(Button::Left, release);
        Settle();
    }
    void Stroke(int32_t key)
    {
        display.PressKey(key);
        display.ReleaseKey(key);
        Settle();
    }
    // The window lies at (100, 100) on the screen.
    static YPoint Screen(int32_t x, int32_t y) { return YPoint{100 + x, 100 + y}; }
};

} // namespace

TEST_F(ControlInputTest, APressOnADisabledChildGoesToTheParentWhichTakesTheFocus)
{
    ProbeWindow window("disabled");
    Probe* parent = Place(new Probe(&window, "parent"), 10, 10, 120, 100);
    // Covers 20 to 59 of the window on both axes, so the press at (30, 30) falls on the disabled
    // child and would be its own if it were enabled.
    Probe* child = Place(new Probe(parent, "child"), 10, 10, 40, 40);
    child->SetEnabled(false);
    Open(window);
    Click(Screen(30, 30), Screen(30, 30));
    EXPECT_EQ(child->Count(YSystemEvent::LeftDown), 0);
    EXPECT_EQ(parent->Count(YSystemEvent::LeftDown), 1);
    EXPECT_EQ(parent->Count(YSystemEvent::LeftUp), 1);
    EXPECT_EQ(window.GetFocusedControl(), parent);
    // One gain over the opening of the window and the press together: a press on a control that
    // already has the focus must not report it again.
    EXPECT_EQ(parent->Count(YSystemEvent::FocusGained), 1);
}

TEST_F(ControlInputTest, AClickIsPostedOnceForAReleaseInsideAndNeverOutsideOrWithoutThePress)
{
    struct Case
    {
        const char* name;
        bool press;
        // In window coordinates. The button covers 20 to 79 by 20 to 49, so (30, 25) is inside it
        // and (150, 120) is outside.
        YPoint release;
        int clicks;
    } cases[] = {
        {"released inside", true, Screen(30, 25), 1},
        {"released outside", true, Screen(150, 120), 0},
        {"released without the press", false, Screen(30, 25), 0},
    };
    for (const Case& c : cases) {
        ProbeWindow window(c.name);
        Probe* button = Place(new Probe(&window, "button"), 20, 20, 60, 30);
        button->clickable = true;
        Open(window);
        if (c.press) {
            display.PressButton(Button::Left, Screen(25, 22));
        } else {
            // The press lands beside the button; only the release comes over it.
            display.PressButton(Button::Left, Screen(150, 120));
        }
        display.ReleaseButton(Button::Left, c.release);
        Settle();
        EXPECT_EQ(button->clicks, c.clicks) << c.name;
        EXPECT_EQ(button->presses, c.press ? 1 : 0) << c.name;
        // The release reaches the button even when it happens outside, since the press gave it the
        // capture. Only the click depends on where the button is let go.
        EXPECT_EQ(button->Count(YSystemEvent::LeftUp), c.press ? 1 : 0) << c.name << ": its own handling";
        // Must be cleared by a release outside as well, or the button would stay pressed without a
        // click.
        EXPECT_FALSE(button->leftPressed) << c.name;
        if (c.clicks == 1) {
            // The click carries the place of the release, not of the press: (30, 25) less the
            // button's origin (20, 20) is (10, 5), while the press was at (5, 2).
            EXPECT_EQ(button->lastClick, (YPoint{10, 5})) << "in the button's coordinates";
        }
    }
}

TEST_F(ControlInputTest, WhileAControlHoldsTheCaptureMouseEventsGoToItAlone)
{
    ProbeWindow window("capture");
    Probe* first = Place(new Probe(&window, "first"), 10, 10, 50, 50);
    Probe* second = Place(new Probe(&window, "second"), 100, 10, 50, 50);
    Open(window);
    display.PressButton(Button::Left, Screen(20, 20));
    Settle();
    EXPECT_TRUE(first->HasCapture());
    // The capture is kept as a path: the window points at the child that leads to the holder. The
    // display knows only the window's handle, so the window has to pass the events on along this
    // path.
    EXPECT_EQ(window.capturePathChild, first);
    EXPECT_EQ(display.GetCapture(), Handle(&window));
    display.MovePointer(Screen(120, 20));
    // An empty part of the window, after a move over the second control. Together they make the
    // two moves expected for the first control and none for the others.
    display.MovePointer(Screen(190, 140));
    display.ReleaseButton(Button::Left, Screen(120, 20));
    Settle();
    EXPECT_EQ(first->Count(YSystemEvent::MouseMove), 2) << "moves over the other control and the window";
    EXPECT_EQ(first->Count(YSystemEvent::LeftUp), 1);
    EXPECT_EQ(second->Count(YSystemEvent::MouseMove), 0);
    EXPECT_EQ(window.Count(YSystemEvent::MouseMove), 0);
    // The release gives up all three parts of the capture: the control's own, the window's path
    // and the display's.
    EXPECT_FALSE(first->HasCapture());
    EXPECT_EQ(window.capturePathChild, nullptr);
    EXPECT_EQ(display.GetCapture(), 0u);
    // Released, the mouse reaches the control under it again.
    display.MovePointer(Screen(121, 21));
    Settle();
    EXPECT_EQ(second->Count(YSystemEvent::MouseMove), 1);
}

// Two things must agree after each move: the hovered flag of the control and the hoveredChild
// pointer of its parent. The enter and leave counts show that each change of control is reported
// once.
TEST_F(ControlInputTest, TheHoverPathFollowsThePointerWithEnterAndLeaveEvents)
{
    ProbeWindow window("hover");
    Probe* first = Place(new Probe(&window, "first"), 10, 10, 50, 50);
    Probe* second = Place(new Probe(&window, "second"), 100, 10, 50, 50);
    Open(window);
    display.MovePointer(Screen(20, 20));
    Settle();
    EXPECT_TRUE(first->hovered);
    EXPECT_EQ(window.hoveredChild, first);
    EXPECT_EQ(first->Count(YSystemEvent::MouseEnter), 1);
    display.MovePointer(Screen(110, 20));
    Settle();
    EXPECT_FALSE(first->hovered);
    EXPECT_EQ(first->Count(YSystemEvent::MouseLeave), 1);
    EXPECT_TRUE(second->hovered);
    EXPECT_EQ(window.hoveredChild, second);
    // Leaving the window leaves the whole hover path.
    display.MovePointer(YPoint{5, 5});
    Settle();
    EXPECT_FALSE(window.hovered);
    EXPECT_FALSE(second->hovered);
    EXPECT_EQ(second->Count(YSystemEvent::MouseLeave), 1);
    EXPECT_EQ(window.hoveredChild, nullptr);
}

TEST_F(ControlInputTest, TabAndShiftTabWrapAroundTheRingAndASingleFocusableControlKeepsTheFocus)
{
    ProbeWindow window("tabs");
    Probe* a = Place(new Probe(&window, "a"), 0, 0, 20, 20);
    Probe* b = Place(new Probe(&window, "b"), 30, 0, 20, 20);
    Probe* c = Place(new Probe(&window, "c"), 60, 0, 20, 20);
    // Comes after the controls are made, since the ring links the children that exist at this
    // moment.
    window.LinkTabOrder();
    Open(window);
    c->SetFocus();
    Settle();
    // The steps build on each other: each one starts from the control that the step before it left
    // focused, the first from c.
    struct Step
    {
        const char* name;
        bool shift;
        Probe* focused;
    } steps[] = {
        {"Tab from the last wraps to the first", false, a},
        {"Tab", false, b},
        {"Shift+Tab", true, a},
        {"Shift+Tab from the first wraps to the last", true, c},
    };
    for (const Step& step : steps) {
        // Shift is held over the whole stroke and let go afterwards, so that the next step starts
        // without it.
        if (step.shift) {
            display.PressKey(VK_SHIFT);
        }
        Stroke(KeyTab);
        if (step.shift) {
            display.ReleaseKey(VK_SHIFT);
            Settle();
        }
        EXPECT_EQ(window.GetFocusedControl(), step.focused) << step.name;
    }
    // The opening window gave the first control the focus, which it lost to c.
    EXPECT_EQ(a->Count(YSystemEvent::FocusLost), 3);
    // c gains the focus from SetFocus and from the last Shift+Tab. a loses it three times: to c at
    // the start, to b on the second Tab and to c on the last step.
    EXPECT_EQ(c->Count(YSystemEvent::FocusGained), 2);

    // One neighbour is disabled and the other hidden, so both reasons for being passed over are
    // met on one trip around the ring, which ends at c again.
    a->SetEnabled(false);
    b->SetVisible(false);
    Settle();
    Stroke(KeyTab);
    EXPECT_EQ(window.GetFocusedControl(), c) << "nothing else can take it";
}

TEST_F(ControlInputTest, TabReadsThePlacesTopToBottomThenLeftToRightAndPassesControlsOfNoType)
{
    ProbeWindow window("reading");
    // Made in another order than they read: a control and a row over it along the bottom, a right
    // column's lower and upper controls, the tall left column with its lower and upper controls,
    // and a control of no type, which is never painted, in the left column's gap.
    Place(new Probe(&window, "under"), 0, 100, 200, 20);
    Place(new Probe(&window, "row"), 0, 100, 200, 20);
    Place(new Probe(&window, "rightLower"), 110, 50, 80, 40);
    Place(new Probe(&window, "rightUpper"), 110, 0, 80, 40);
    // Its children are read right after it and before the right column, although rightUpper starts
    // at the same height as leftUpper. The gap between x 100 and 110 divides the columns; the one
    // between y 90 and 100 divides both from the bottom row.
    Probe* left = Place(new Probe(&window, "left"), 0, 0, 100, 90);
    Place(new Probe(left, "leftLower"), 0, 50, 100, 40);
    Place(new Probe(left, "leftUpper"), 0, 0, 100, 40);
    // Lies between leftUpper, which ends at 39, and leftLower, which starts at 50. By its place it
    // would come between them in the order.
    Probe* untyped = Place(new Probe(left, "untyped"), 0, 42, 100, 6);
    untyped->controlType = static_cast<int32_t>(YControlType::Empty);
    window.LinkTabOrder();
    Open(window);
    EXPECT_EQ(window.GetFocusedControl()->GetId().ToStdUtf8(), "under") << "the first focus goes as made";
    left->SetFocus();
    std::vector<std::string> order{window.GetFocusedControl()->GetId().ToStdUtf8()};
    // There are seven tab stops, so the seventh stroke must come back to "left". A stop on the
    // untyped control would shift the rest of the list.
    for (int i = 0; i < 7; ++i) {
        Stroke(KeyTab);
        order.push_back(window.GetFocusedControl()->GetId().ToStdUtf8());
    }
    // Stacked controls that no line divides keep the order they were made in.
    EXPECT_EQ(order, (std::vector<std::string>{"left", "leftUpper", "leftLower", "rightUpper", "rightLower",
                                               "under", "row", "left"}));
    // A direct request is refused too, not just the Tab key.
    untyped->SetFocus();
    EXPECT_NE(window.GetFocusedControl(), untyped);
}

TEST_F(ControlInputTest, TheFocusedControlOfAPreparedWindowPassesTheFocusOnWhenHiddenOrDisabled)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough here because the lambdas capture nothing.
        void (*remove)(YControl&);
    } cases[] = {
        {"hidden", [](YControl& control) { control.SetVisible(false); }},
        {"disabled", [](YControl& control) { control.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        ProbeWindow window(c.name);
        Probe* first = Place(new Probe(&window, "first"), 0, 0, 20, 20);
        Probe* second = Place(new Probe(&window, "second"), 30, 0, 20, 20);
        window.LinkTabOrder();
        Open(window);
        first->SetFocus();
        // No Settle comes between taking the focus and losing the control, so the change is made
        // on the focused control itself. The counts of one show that the focus moves over once and
        // does not bounce.
        c.remove(*first);
        Settle();
        EXPECT_EQ(window.GetFocusedControl(), second) << c.name;
        EXPECT_EQ(first->Count(YSystemEvent::FocusLost), 1) << c.name;
        EXPECT_EQ(second->Count(YSystemEvent::FocusGained), 1) << c.name;
    }
}

// The journal gives the whole route of a key. "outer key" is in no expected list: an unhandled key
// is not offered to the parent's own handling, only to its shortcuts.
TEST_F(ControlInputTest, AnUnhandledKeyGoesToTheShortcutsOnTheFocusPathThenTheRegisteredControlsThenHelp)
{
    std::vector<std::string> journal;
    struct Case
    {
        const char* name;
        int32_t key;
        bool innerShortcut;
        bool outerShortcut;
        bool registeredTakes;
        // The complete list, compared as a whole, so a handler that runs too often or too early
        // fails the case just as a missing one does.
        std::vector<std::string> expected;
        int helpShown;
    } cases[] = {
        {"the innermost shortcut wins", 'K', true, true, false, {"inner key", "inner shortcut 1"}, 0},
        {"the outer shortcut when the inner has none",
         'K',
         false,
         true,
         false,
         {"inner key", "outer shortcut 2"},
         0},
        {"the registered controls in order",
         'Q',
         false,
         false,
         false,
         {"inner key", "first registered", "second registered"},
         0},
        {"a registered control that takes it ends the walk",
         'Q',
         false,
         false,
         true,
         {"inner key", "first registered"},
         0},
        {"F1 then asks for help",
         KeyF1,
         false,
         false,
         false,
         {"inner key", "first registered", "second registered"},
         1},
    };
    for (const Case& c : cases) {
        journal.clear();
        ProbeWindow window(c.name);
        Probe* outer = Place(new Probe(&window, "outer", &journal), 10, 10, 150, 120);
        Probe* inner = Place(new Probe(outer, "inner", &journal), 10, 10, 50, 50);
        Probe* first = new Probe(&window, "first", &journal);
        Probe* second = new Probe(&window, "second", &journal);
        // Hidden controls cannot get the key by focus or pointer, so a "registered" entry in the
        // journal can come only from the registration. The two calls below also set the order in
        // which they are asked.
        first->visible = false;
        second->visible = false;
        first->RegisterInWindow();
        second->RegisterInWindow();
        first->takesWindowEvents = c.registeredTakes;
        if (c.innerShortcut) {
            inner->OnKeyboardShortcut.Connect(inner, &Probe::Shortcut, c.key, 0, false, false, 1);
        }
        if (c.outerShortcut) {
            outer->OnKeyboardShortcut.Connect(outer, &Probe::Shortcut, c.key, 0, false, false, 2);
        }
        std::vector<YControl*> helped;
        YControl::SetContextHelpHook(
            [&helped](YControl*, int32_t, YControl* target) { helped.push_back(target); });
        Open(window);
        // The focus decides who gets the key first, the pointer decides whom the help is for. Both
        // are put on inner, which covers 20 to 69 of the window.
        inner->SetFocus();
        display.MovePointer(Screen(30, 30));
        Settle();
        display.PressKey(c.key);
        Settle();
        EXPECT_EQ(journal, c.expected) << c.name;
        EXPECT_EQ(static_cast<int>(helped.size()), c.helpShown) << c.name;
        if (!helped.empty()) {
            EXPECT_EQ(helped[0], inner) << "the control under the pointer";
        }
        display.ReleaseKey(c.key);
        Settle();
        // The hook refers to helped, which dies at the end of this round.
        YControl::SetContextHelpHook(nullptr);
    }
}

// The same key is pressed under both settings with the same registered control, which takes what
// it is offered. The focused field sees Escape first either way; closeOnEscape decides whether the
// registered control is asked after it.
TEST_F(ControlInputTest, EscapeWithoutClosingOnItReachesARegisteredControl)
{
    std::vector<std::string> journal;
    ProbeWindow window("escape");
    window.closeOnEscape = false;
    Probe* field = Place(new Probe(&window, "field", &journal), 10, 10, 50, 20);
    Probe* cancel = new Probe(&window, "cancel", &journal);
    cancel->visible = false;
    cancel->RegisterInWindow();
    cancel->takesWindowEvents = true;
    Open(window);
    field->SetFocus();
    Stroke(KeyEscape);
    EXPECT_EQ(journal, (std::vector<std::string>{"field key", "cancel registered"}));
    EXPECT_TRUE(system->IsVisible(&window));

    // Closing on Escape, the key is taken before any registered control sees it.
    journal.clear();
    // Changed while the window is open, so the setting must be read when the key arrives.
    window.closeOnEscape = true;
    Stroke(KeyEscape);
    EXPECT_EQ(journal, (std::vector<std::string>{"field key"}));
    EXPECT_FALSE(system->IsVisible(&window));
}

TEST_F(ControlInputTest, WithDragByCaptionAnUnhandledPressStopsAtTheFirstControlButTheCaptionPanel)
{
    struct Case
    {
        const char* name;
        bool dragByCaption;
        bool captionPanel;
        // How often the press reaches the window after the panel has left it unhandled. The panel
        // itself gets it once in each case.
        int windowPresses;
    } cases[] = {
        {"drag by caption", true, false, 0},
        {"the caption panel lets it through", true, true, 1},
        {"without drag by caption", false, false, 1},
    };
    for (const Case& c : cases) {
        ProbeWindow window(c.name);
        window.dragByCaption = c.dragByCaption;
        // A strip along the top of the window, which the click at (50, 10) hits.
        Probe* panel = Place(new Probe(&window, "panel"), 0, 0, 200, 30);
        panel->captionPanel = c.captionPanel;
        Open(window);
        Click(Screen(50, 10), Screen(50, 10));
        EXPECT_EQ(panel->Count(YSystemEvent::LeftDown), 1) << c.name;
        EXPECT_EQ(window.Count(YSystemEvent::LeftDown), c.windowPresses) << c.name;
    }
}

TEST_F(ControlInputTest, AControlsTimerTicksOnTheVirtualClockUntilStopped)
{
    class Ticking : public YControl
    {
    public:
        using YControl::YControl;
        void OnTimer() override { ++ticks; }
        int ticks = 0;
    };
    ProbeWindow window("timer");
    auto* clock = new Ticking(&window, "clock");
    Open(window);
    clock->StartTimer(50);
    // Stops one unit short of the interval, so the first tick must come with the next unit and not
    // before.
    display.AdvanceClock(49);
    Settle();
    EXPECT_EQ(clock->ticks, 0);
    display.AdvanceClock(1);
    Settle();
    EXPECT_EQ(clock->ticks, 1);
    display.AdvanceClock(100);
    Settle();
    // Two more intervals have passed, but only a lower bound is checked: the test leaves open
    // whether one large step of the clock gives one tick or one for each interval.
    EXPECT_GE(clock->ticks, 2);
    // Kept because the exact number is open; after StopTimer ten further intervals must leave it
    // unchanged.
    const int ticks = clock->ticks;
    clock->StopTimer();
    display.AdvanceClock(500);
    Settle();
    EXPECT_EQ(clock->ticks, ticks);
}

TEST_F(ControlInputTest, ForwardedMouseEventsAreMovedIntoTheTargetsWindow)
{
    ProbeWindow window("source");
    Probe* source = Place(new Probe(&window, "source"), 20, 30, 50, 50);
    ProbeWindow other("target");
    Probe* target = Place(new Probe(&other, "target"), 5, 5, 100, 100);
    Open(window);
    Open(other);
    // The conversion uses the stored origins, so both are brought up to date before an event is
    // forwarded.
    source->UpdateOrigin();
    target->UpdateOrigin();
    YSystemEvent event;
    event.type = YSystemEvent::MouseMove;
    event.x = 25;
    event.y = 35;
    // The event is changed in place. Its position starts in the source's coordinates and ends in
    // the target's: x is 25 + 20 - 5 = 40 and y is 35 + 30 - 5 = 60.
    source->ForwardEvent(target, event);
    // Both windows lie at (100, 100): only the origins count.
    EXPECT_EQ(event.x, 25 + 20 - 5);
    EXPECT_EQ(event.y, 35 + 30 - 5);
    YSystemEvent key;
    key.type = YSystemEvent::KeyDown;
    key.x = 7;
    source->ForwardEvent(target, key);
    EXPECT_EQ(key.x, 7) << "keys keep their position";
}

namespace {

// Hands out one cursor per kind and remembers the kinds asked for.
class CursorStyle : public guitest::TestStyle
{
public:
    CursorStyle()
    {
        for (std::unique_ptr<YCursor>& cursor : cursors) {
            cursor = std::make_unique<YCursor>();
            auto* image = new YBitmap(1, 1, false);
            image->Fill(YColor::FromWord(0xFF000000));
            cursor->SetBitmap(image);
        }
    }
    // The kind's value is the index into the array, so a kind of 14 or more would read past its
    // end. The control is ignored; the tests judge by the last kind asked for.
    YCursor* GetCursor(YStdCursor kind, YControl*, uint8_t) override
    {
        asked.push_back(kind);
        return cursors[static_cast<int>(kind)].get();
    }
    // Gives the handle for comparison with the cursor of the display's window, which shows that
    // the chosen kind got as far as the display.
    const void* NativeOf(YStdCursor kind) const
    {
        return cursors[static_cast<int>(kind)]->GetTagTable().Get(YCursor::NativeCursorTag);
    }

    std::unique_ptr<YCursor> cursors[14];
    std::vector<YStdCursor> asked;
};

// Its borders are the outer five pixels.
class BorderWindow : public ProbeWindow
{
public:
    explicit BorderWindow(const char* caption) : ProbeWindow(caption) {}
    // One bit for each side, combined in the corners: in the 200 x 150 window (2, 2) gives left
    // and top, 0x05, and (197, 147) gives right and bottom, 0x0A. One side leads to a two-way
    // arrow, a corner to the size cursor.
    void HitTestBorder(uint8_t& edges, int32_t x, int32_t y) override
    {
        edges = 0;
        edges |= x < 5 ? 0x01 : 0;
        edges |= x >= 195 ? 0x02 : 0;
        edges |= y < 5 ? 0x04 : 0;
        edges |= y >= 145 ? 0x08 : 0;
    }
};

} // namespace

TEST_F(ControlInputTest, CursorKindsComeFromTheBordersTheClickableFlagAndTheParent)
{
    BorderWindow window("borders");
    Probe* link = Place(new Probe(&window, "link"), 20, 20, 60, 30);
    link->clickable = true;
    Probe* inside = Place(new Probe(link, "inside"), 5, 5, 10, 10);
    // Not clickable itself, so the link cursor it gets in the table must come from its parent.
    inside->defersToParent = true;
    Probe* plain = Place(new Probe(&window, "plain"), 100, 20, 60, 30);
    Open(window);
    struct Case
    {
        const char* name;
        YControl* control;
        // In the coordinates of the control in the same row, not of the window.
        int32_t x;
        int32_t y;
        YStdCursor kind;
    } cases[] = {
        {"inside the window", &window, 100, 70, YStdCursor::Arrow},
        {"left border", &window, 2, 70, YStdCursor::ArrowLR},
        {"right border", &window, 197, 70, YStdCursor::ArrowLR},
        {"top border", &window, 100, 2, YStdCursor::ArrowUD},
        {"bottom border", &window, 100, 147, YStdCursor::ArrowUD},
        {"top-left corner", &window, 2, 2, YStdCursor::Size},
        {"bottom-right corner", &window, 197, 147, YStdCursor::Size},
        {"a clickable control", link, 3, 3, YStdCursor::Link},
        {"deferring to a clickable parent", inside, 1, 1, YStdCursor::Link},
        {"a plain control", plain, 3, 3, YStdCursor::Arrow},
    };
    for (const Case& c : cases) {
        YCursor* given = nullptr;
        EXPECT_EQ(c.control->GetCursorType(c.x, c.y, given), c.kind) << c.name;
    }
}

TEST_F(ControlInputTest, ThePointerShowsTheCursorOfTheControlUnderItOrTheForcedOneOrAnArrowWhenInactive)
{
    // Declared before the window, so the style is destroyed after the window that uses it.
    CursorStyle cursors;
    ProbeWindow window("cursors");
    window.SetStyle(&cursors);
    Probe* link = Place(new Probe(&window, "link"), 20, 20, 60, 30);
    link->clickable = true;
    Open(window);
    display.MovePointer(Screen(30, 30));
    Settle();
    ASSERT_FALSE(cursors.asked.empty());
    EXPECT_EQ(cursors.asked.back(), YStdCursor::Link);
    EXPECT_EQ(display.GetWindow(Handle(&window))->cursor, cursors.NativeOf(YStdCursor::Link));

    display.MovePointer(Screen(150, 100));
    Settle();
    EXPECT_EQ(cursors.asked.back(), YStdCursor::Arrow);

    windows->SetForcedCursor(static_cast<int32_t>(YStdCursor::Wait));
    // Back over the link, which would ask for the link cursor if nothing were forced.
    display.MovePointer(Screen(31, 31));
    Settle();
    EXPECT_EQ(cursors.asked.back(), YStdCursor::Wait) << "the forced cursor wins";
    YWindows::ResetForcedCursor();

    // Set by hand, so the window turns inactive without any focus change that could alter
    // something else.
    window.windowActive = false;
    link->SetCursorAt(5, 5);
    EXPECT_EQ(cursors.asked.back(), YStdCursor::Arrow) << "an inactive window shows the arrow";
    window.windowActive = true;
    // Takes no position and uses the pointer's, which is still over the link from the move to (31,
    // 31).
    link->RefreshCursor();
    EXPECT_EQ(cursors.asked.back(), YStdCursor::Link) << "refreshed at the pointer";
}

// The window becomes inactive in both cases, so that alone must not close it. What decides is
// whether the window that gets the focus is one it owns.
TEST_F(ControlInputTest, AWindowThatClosesOnDeactivationClosesWhenTheFocusGoesUnlessToAWindowItOwns)
{
    struct Case
    {
        const char* name;
        bool toOwnedWindow;
        int closed;
    } cases[] = {
        {"focus to another program", false, 1},
        {"focus to a window it owns", true, 0},
    };
    for (const Case& c : cases) {
        ProbeWindow window(c.name);
        window.closeOnDeactivation = true;
        TestWindow owned("owned", &window);
        Open(window);
        ASSERT_TRUE(window.windowActive) << c.name;
        if (c.toOwnedWindow) {
            owned.Show(YControl::KeepOwner());
        } else {
            display.MoveFocus(display.AddForeignWindow(YString("elsewhere"), YRect{0, 0, 10, 10}));
        }
        Settle();
        EXPECT_FALSE(window.windowActive) << c.name;
        EXPECT_EQ(window.closed, c.closed) << c.name;
        EXPECT_EQ(system->IsVisible(&window), c.closed == 0) << c.name;
    }
}

// inner lies at (20 + 5, 30 + 6) = (25, 36) in the window and the window at (100, 100) on the
// screen. The pointer at (40, 50) in the window is therefore at (15, 14) in inner.
TEST_F(ControlInputTest, PointerPositionsAreGivenInScreenWindowAndControlCoordinates)
{
    ProbeWindow window("positions");
    Probe* outer = Place(new Probe(&window, "outer"), 20, 30, 100, 100);
    Probe* inner = Place(new Probe(outer, "inner"), 5, 6, 50, 50);
    Open(window);
    display.MovePointer(Screen(40, 50));
    Settle();
    EXPECT_EQ(YControl::GetCursorScreenPosition(), Screen(40, 50));
    EXPECT_EQ(inner->GetCursorWindowPosition(), (YPoint{40, 50}));
    EXPECT_EQ(inner->GetCursorPosition(), (YPoint{40 - 25, 50 - 36}));
    EXPECT_EQ(inner->GetScreenPosition(), Screen(25, 36));
    // The way back, from control to screen: (1, 2) in inner is (26, 38) in the window.
    EXPECT_TRUE(inner->SetCursorPosition(1, 2));
    EXPECT_EQ(display.GetPointerPosition(), Screen(26, 38));
}

TEST_F(ControlInputTest,
       HoverHighlightedControlsRepaintWhenEnteredPressedAndReleasedUnlessTheyDeferToTheirParent)
{
    ProbeWindow window("repaints");
    Probe* lit = Place(new Probe(&window, "lit"), 10, 10, 50, 50);
    lit->hoverHighlight = true;
    Probe* plain = Place(new Probe(&window, "plain"), 100, 10, 50, 50);
    // Without this the press would give the control the focus, and a repaint for the focus would
    // hide whether the press itself causes one.
    plain->tabStop = false;
    Probe* deferring = Place(new Probe(&window, "deferring"), 10, 80, 50, 50);
    deferring->hoverHighlight = true;
    deferring->defersToParent = true;
    deferring->tabStop = false;
    Open(window);
    // Counts only what is painted during its own Settle. The records are cleared first, so a step
    // must leave its input pending and not run it itself.
    auto renderedNow = [&](YControl* control) {
        style->Renderer().Clear();
        Settle();
        for (const guitest::Rendered& rendered : style->Renderer().Get()) {
            if (rendered.control == control) {
                return true;
            }
        }
        return false;
    };
    // The steps run in order on one window and depend on the pointer and button state left by the
    // one before.
    struct Step
    {
        const char* name;
        std::function<void()> act;
        YControl* control;
        bool repainted;
    } steps[] = {
        {"entering a highlighted control", [&] { display.MovePointer(Screen(20, 20)); }, lit, true},
        {"pressing it (and focusing it)", [&] { display.PressButton(Button::Left, Screen(20, 20)); }, lit,
         true},
        {"releasing it", [&] { display.ReleaseButton(Button::Left, Screen(20, 20)); }, lit, true},
        {"entering a plain control", [&] { display.MovePointer(Screen(110, 20)); }, plain, false},
        {"pressing a plain control that takes no focus",
         [&] { display.PressButton(Button::Left, Screen(110, 20)); }, plain, false},
        {"entering a control that defers to its parent",
         [&] {
             // The release over the plain control is settled first, so that what is measured
             // afterwards belongs to the move alone.
             display.ReleaseButton(Button::Left, Screen(110, 20));
             Settle();
             display.MovePointer(Screen(20, 90));
         },
         deferring, false},
    };
    for (const Step& step : steps) {
        style->Renderer().Clear();
        step.act();
        EXPECT_EQ(renderedNow(step.control), step.repainted) << step.name;
    }
}
