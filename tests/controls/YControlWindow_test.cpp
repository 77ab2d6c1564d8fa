// Top-level windows on the offscreen display: modal and modeless runs, owners, closing, placement,
// the border hit test and moving and resizing by mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "controls/YPanel.h"
#include "controls/YWindow.h"
#include "io/YMessageService.h"
#include "support/DrawingTestSupport.h"
#include "support/WindowSystemTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YEvent.h"
#include "windowing/YEventProcessor.h"

namespace {

constexpr int32_t KeyEscape = 27;
// The edges combine as bits in a mask: a corner is two edges together, so the top-right corner is
// Right | Top = 2 | 4 = 6, and 0 means that no edge is hit or dragged.
constexpr uint8_t Left = 1, Right = 2, Top = 4, Bottom = 8;

// A window at a fixed place that neither centres itself nor changes its resizable flags, so that
// each test sees the geometry it sets.
class Window : public YWindow
{
public:
    // Rectangles here include their right and bottom pixels, so the default one, 100 to 499 by 100
    // to 399, is 400 wide and 300 high. The numbers expected in the tests build on this size.
    explicit Window(const char* text, YControl* owner = nullptr, YRect rectangle = YRect{100, 100, 499, 399})
        : YWindow(owner, YString(), text, 1)
    {
        SetWindowRectangle(rectangle);
        moveToScreenCenter = false;
        autoDetectMinimalSize = false;
    }
    // Counts the call and then lets the base class do its part, so that the window still closes as
    // an ordinary one does.
    void OnClosed() override
    {
        ++closed;
        YWindow::OnClosed();
    }

    // Becomes 1 when a window shown with Show closes and stays 0 when Close ends a modal run,
    // which lets the tests tell the two ways of closing apart.
    int closed = 0;
};

class WindowTest : public guitest::WindowSystemTest
{
protected:
    // Asks the window system rather than the window's own x, y, width and height, so a test can
    // notice when the two disagree.
    YRect NativeRectangle(YControl* window) { return system->GetRectangle(window); }
    // Serves mostly as the condition of a step: the dialog's text is found only once ShowModal has
    // put the dialog on the display.
    bool Shown(const char* text) { return display.FindShownWindow(text) != 0; }
    // The pending quit is looked up per thread, so this answers for the thread that runs the test.
    bool QuitPending() { return Core().IsQuitPending(std::this_thread::get_id()); }
    // Hands the key straight to the window instead of sending it through the display, so neither
    // the focus nor the message queue plays a part. The key has been handled when this returns.
    static void PressEscape(YControl& window)
    {
        YSystemEvent escape;
        escape.type = YSystemEvent::KeyDown;
        escape.key = KeyEscape;
        window.DispatchEvent(escape);
    }
};

// Modal runs.

TEST_F(WindowTest, ShowModalKeepsDropsOrReplacesTheOwner)
{
    Window first("first");
    Window second("second");
    struct Case
    {
        const char* name;
        YControl* argument;
        YControl* expected;
    };
    const Case cases[] = {
        {"keep", YControl::KeepOwner(), &first},
        {"none", nullptr, nullptr},
        {"other", &second, &second},
    };
    for (const Case& c : cases) {
        Window dialog("dialog", &first);
        // The step has to be registered before ShowModal, because ShowModal does not return until
        // something closes the dialog. Its condition holds the closing back until the dialog is on
        // the display.
        Steps({{c.name, [&] { return Shown("dialog"); }, [&] { dialog.Close(1); }}});
        EXPECT_EQ(dialog.ShowModal(c.argument), 1) << c.name;
        EXPECT_EQ(dialog.GetOwner(), c.expected) << c.name;
    }
}

TEST_F(WindowTest, CloseEndsAModalRunWithItsResultWithoutClosingEventOrQuit)
{
    // Zero is among the results because it is also what GetModalResult gives for a window that was
    // not closed. A run that took 0 to mean "still open" would not end here.
    for (const int32_t result : {5, 0, 2}) {
        Window dialog("dialog");
        Steps({{"close", [&] { return Shown("dialog"); }, [&] { dialog.Close(result); }}});
        EXPECT_EQ(dialog.ShowModal(nullptr), result) << result;
        EXPECT_FALSE(system->IsVisible(&dialog)) << result;
        EXPECT_FALSE(dialog.shownAsWindow) << result;
        EXPECT_FALSE(dialog.nativeWindowOpen) << result;
        // The run ends without OnClosed, unlike the closing of a window opened with Show, where
        // the counter goes to 1.
        EXPECT_EQ(dialog.closed, 0) << result;
        // No window is visible any more at this point, yet the end of a modal run does not count
        // as closing the last window.
        EXPECT_FALSE(QuitPending()) << result;
    }
}

TEST_F(WindowTest, AModalRunActivatesItsOwnerAfterwardsAndResetsTheOwnersResult)
{
    Window owner("owner");
    owner.Show(nullptr);
    // A leftover value other than 0, so that the reset checked after the run can be seen.
    owner.SetModalResult(9);
    Window dialog("dialog", &owner);
    // The checks inside the step look at the state during the run: the dialog is in the foreground
    // and its owner is blocked. After ShowModal has returned, both are the other way round.
    Steps({{"close", [&] { return Shown("dialog"); },
            [&] {
                EXPECT_EQ(display.GetForeground(), Handle(&dialog));
                EXPECT_FALSE(owner.IsAccessible());
                dialog.Close(3);
            }}});
    EXPECT_EQ(dialog.ShowModal(YControl::KeepOwner()), 3);
    EXPECT_EQ(display.GetForeground(), Handle(&owner));
    EXPECT_EQ(owner.GetModalResult(), 0);
    EXPECT_TRUE(owner.IsAccessible());
}

// Opens a dialog modally when its posted event runs, as a button's click handler does; counts the
// runs of another event.
class DialogOpener : public YEventTarget
{
public:
    explicit DialogOpener(YControl& owner) : m_owner(owner) {}
    // Blocks inside ShowModal until a step closes the dialog. The dialog lives on this stack
    // frame, so its address is published only for the length of the run and cleared before the
    // dialog is destroyed.
    void OnClick(YOnClickParams&)
    {
        Window dialog("posted dialog", &m_owner);
        shown = &dialog;
        result = dialog.ShowModal(YControl::KeepOwner());
        shown = nullptr;
    }
    void OnOther(YOnClickParams&) { ++otherRuns; }

    Window* shown = nullptr;
    // Starts at -1 so that a handler that did not run cannot be mistaken for one that returned the
    // expected 4.
    int32_t result = -1;
    int32_t otherRuns = 0;

private:
    YControl& m_owner;
};

// Checks nested event processing. ExecutePendingEvents runs OnClick, which stays inside ShowModal.
// There the first step posts a second event, and the second step waits until that event has run.
// If the modal loop left newly posted events to the outer call, otherRuns would stay 0 and the
// closing step would not get its turn.
TEST_F(WindowTest, AModalRunOfAPostedHandlerRunsTheEventsThatItsStepsPost)
{
    Window owner("owner");
    owner.Show(nullptr);
    DialogOpener opener(owner);
    YEvent<YOnClickParams> clicked;
    clicked.Connect(&opener, &DialogOpener::OnClick);
    YEvent<YOnClickParams> other;
    other.Connect(&opener, &DialogOpener::OnOther);
    Steps({{"post", [&] { return Shown("posted dialog"); },
            [&] { other.Post(&YGlobalEventProcessor(), YOnClickParams{}); }},
           {"close", [&] { return opener.otherRuns == 1; }, [&] { opener.shown->Close(4); }}});
    // Run by the event processor, as a click's handlers are.
    clicked.Post(&YGlobalEventProcessor(), YOnClickParams{});
    // Returns only after the dialog has closed, since OnClick runs within this call. The checks
    // below can therefore read the final result at once.
    YGlobalEventProcessor().ExecutePendingEvents();
    EXPECT_TRUE(steps.IsDone());
    EXPECT_EQ(opener.result, 4);
    EXPECT_FALSE(Shown("posted dialog"));
}

TEST_F(WindowTest, EscapeWithConfirmCloseAsksAndClosesOnlyOnYes)
{
    struct Case
    {
        const char* name;
        int answer;
        bool closes;
    };
    const Case cases[] = {{"no", YAnswerNo, false}, {"yes", YAnswerYes, true}};
    for (const Case& c : cases) {
        // A new responder for each case starts with no recorded requests, so the count of exactly
        // one below belongs to this case alone.
        YScriptedResponder responder;
        YMessageResponderScope scope(responder);
        Window owner("owner");
        owner.confirmClose = true;
        owner.closeOnEscape = true;
        owner.Show(nullptr);
        // An owned window that is open as well shows that the answer decides for both: "no" leaves
        // owner and tool visible, "yes" hides the two together.
        Window tool("tool", &owner, YRect{600, 100, 699, 199});
        tool.Show(YControl::KeepOwner());
        // The answer must be queued before the key is pressed, because the question is asked and
        // answered while PressEscape is still running.
        responder.QueueAnswer(c.answer);
        PressEscape(owner);
        const std::vector<YMessageRequest> requests = responder.GetRequests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].kind, YMessageKind::Question) << c.name;
        EXPECT_EQ(requests[0].text, YString("Are you sure you want to close the application?")) << c.name;
        EXPECT_EQ(system->IsVisible(&owner), !c.closes) << c.name;
        EXPECT_EQ(system->IsVisible(&tool), !c.closes) << c.name;
        EXPECT_EQ(owner.closed, c.closes ? 1 : 0) << c.name;
        // A refused close leaves the result at 0, and a confirmed one sets the same ClosedResult
        // that a modal run returns after Escape.
        EXPECT_EQ(owner.GetModalResult(), c.closes ? YControl::ClosedResult : 0) << c.name;
    }
}

TEST_F(WindowTest, EscapeInAModalDialogAskedTwiceEndsTheRunWithResultTwo)
{
    YScriptedResponder responder;
    YMessageResponderScope scope(responder);
    // Answers are used up in the order they are queued: the first Escape gets "no" and leaves the
    // dialog open, the second gets "yes" and ends the run.
    responder.QueueAnswer(YAnswerNo);
    responder.QueueAnswer(YAnswerYes);
    Window dialog("dialog");
    dialog.confirmClose = true;
    Window tool("tool", &dialog, YRect{600, 100, 699, 199});
    // The order of the steps matters. The tool is opened from within the run, so that it is there
    // to be hidden at the end. The last step waits for one recorded request, which shows that the
    // first question has been asked and answered before Escape is pressed again.
    Steps({
        {"open an owned window", [&] { return Shown("dialog"); }, [&] { tool.Show(YControl::KeepOwner()); }},
        {"escape answered no", {}, [&] { PressEscape(dialog); }},
        {"escape answered yes", [&] { return responder.GetRequests().size() == 1; },
         [&] {
             EXPECT_TRUE(system->IsVisible(&dialog));
             PressEscape(dialog);
         }},
    });
    EXPECT_EQ(dialog.ShowModal(nullptr), YControl::ClosedResult);
    EXPECT_EQ(responder.GetRequests().size(), 2u);
    EXPECT_FALSE(system->IsVisible(&tool));
    EXPECT_FALSE(system->IsVisible(&dialog));
}

// Closing and the owner hierarchy.

TEST_F(WindowTest, ClosingAnOwnedWindowActivatesItsOwnerAndOnlyTheLastWindowAsksToQuit)
{
    Window owner("owner");
    Window other("other", nullptr, YRect{700, 100, 799, 199});
    // Declared after its owner and therefore destroyed before it, as C++ destroys locals in
    // reverse order. The other tests declare owner and owned window in this order too.
    Window tool("tool", &owner, YRect{600, 100, 699, 199});
    owner.Show(nullptr);
    other.Show(nullptr);
    tool.Show(YControl::KeepOwner());
    // Puts an unrelated window in the foreground first. The owner can then only come to the front
    // because closing the tool activates it.
    other.Activate();
    tool.Close(4);
    EXPECT_EQ(tool.closed, 1);
    EXPECT_EQ(tool.GetModalResult(), 4);
    EXPECT_EQ(display.GetForeground(), Handle(&owner));
    EXPECT_FALSE(QuitPending());
    // A quit is asked for when no visible window is left, not when a window without an owner
    // closes: here the other window is still open, and the request comes with its closing.
    owner.Close(1);
    EXPECT_FALSE(QuitPending()) << "another window is still visible";
    other.Close(1);
    EXPECT_TRUE(QuitPending());
}

// Builds the chain owner, dialog, inner. FindOpenOwnedWindow gives the next link of the chain,
// FindTopOwnedWindow its end, and the end is what blocks a window and the controls within it.
TEST_F(WindowTest, AnOwnerIsBlockedByItsInnermostOpenOwnedWindow)
{
    Window owner("owner");
    Window dialog("dialog", &owner, YRect{150, 150, 349, 299});
    Window inner("inner", &dialog, YRect{200, 200, 299, 249});
    // Belongs to the owner but is not shown, so it must not count as a blocking window.
    Window hidden("hidden", &owner, YRect{600, 100, 699, 199});
    YControl child(&owner, "child");
    owner.Show(nullptr);
    EXPECT_TRUE(owner.IsAccessible());
    dialog.Show(YControl::KeepOwner());
    inner.Show(YControl::KeepOwner());
    EXPECT_EQ(owner.FindOpenOwnedWindow(), &dialog);
    EXPECT_EQ(owner.FindTopOwnedWindow(), &inner);
    EXPECT_EQ(child.GetBlockingWindow(), &inner);
    EXPECT_FALSE(owner.IsAccessible());
    EXPECT_TRUE(inner.IsAccessible());
    // Activating the owner brings up the dialog that blocks it.
    owner.Activate();
    EXPECT_EQ(display.GetForeground(), Handle(&inner));
    // With the innermost window gone, the block falls back to the next one up the chain, the
    // dialog, and the owner stays blocked.
    inner.Close(1);
    EXPECT_EQ(owner.GetBlockingWindow(), &dialog);
}

TEST_F(WindowTest, ASecondShowNeitherLoadsTheStateAgainNorCentres)
{
    Window window("window");
    window.moveToScreenCenter = true;
    window.Show(nullptr);
    // The work area is 1280 x 984; the window 400 x 300.
    EXPECT_EQ(NativeRectangle(&window), (YRect{440, 342, 839, 641}));
    // The first Show marks the state as loaded and uses up the centring request. Both flags have
    // to change for the second Show to leave the position alone.
    EXPECT_TRUE(window.stateLoaded);
    EXPECT_FALSE(window.moveToScreenCenter);
    // A place well away from the centre. If the second Show centred again, the window would return
    // to 440, 342 instead of staying at 10, 20.
    window.MoveWindow(YPoint{10, 20});
    window.Close(1);
    window.Show(nullptr);
    EXPECT_EQ(NativeRectangle(&window), (YRect{10, 20, 409, 319}));
    EXPECT_EQ(window.x, 10);
    EXPECT_EQ(window.y, 20);
}

TEST_F(WindowTest, CentringAfterAStateLoadIsSkippedWhenAsked)
{
    Window window("window");
    window.moveToScreenCenter = true;
    // The request to centre is dropped, not postponed: the window stays at 100, 100 and
    // moveToScreenCenter is cleared all the same.
    window.skipCentringAfterLoading = true;
    window.Show(nullptr);
    EXPECT_EQ(NativeRectangle(&window), (YRect{100, 100, 499, 399}));
    EXPECT_FALSE(window.moveToScreenCenter);
}

TEST_F(WindowTest, OpeningTakesTheNativeRectangleRaisedToTheMinimalSize)
{
    Window window("window");
    // One minimum lies above the native size and one below it. The width is raised from 400 to
    // 500, which moves the right edge to 100 + 500 - 1 = 599, while the height of 300 already
    // exceeds 100 and stays.
    window.minimalWidth = 500;
    window.minimalHeight = 100;
    window.Show(nullptr);
    EXPECT_EQ(window.width, 500);
    EXPECT_EQ(window.height, 300);
    EXPECT_EQ(NativeRectangle(&window), (YRect{100, 100, 599, 399}));
}

// A window whose content asks for more than the work area opens inside it, no larger than it, with a
// minimum that a window manager can keep; a window that fits is centred as before.
TEST_F(WindowTest, AWindowOpensInsideTheWorkAreaWithAMinimumThatFitsIt)
{
    // The work area is 320 x 220 on a monitor of 320 x 240, so the lowest 20 rows lie on the
    // monitor but outside the area.
    const YRect area{0, 0, 319, 219};
    ASSERT_TRUE(display.SetMonitors({{{0, 0, 319, 239}, area}}));
    struct Case
    {
        int32_t clientWidth, clientHeight;
    };
    // Too large on both axes, on the width alone, on the height alone, and on neither. The mixed
    // cases show that each axis is limited separately.
    const Case cases[] = {{2000, 1500}, {2000, 50}, {50, 1500}, {120, 60}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.clientWidth) + " x " + std::to_string(c.clientHeight);
        Window window("window", nullptr, YRect{0, 0, 9, 9});
        window.moveToScreenCenter = true;
        // The Window constructor turns this off. It is needed here so that the window derives its
        // minimum from the minimal client size set below.
        window.autoDetectMinimalSize = true;
        window.minimalClientWidth = c.clientWidth;
        window.minimalClientHeight = c.clientHeight;
        window.Show(nullptr);
        const YRect shown = NativeRectangle(&window);
        EXPECT_GE(shown.left, area.left) << name;
        EXPECT_GE(shown.top, area.top) << name;
        EXPECT_LE(shown.right, area.right) << name;
        EXPECT_LE(shown.bottom, area.bottom) << name;
        // The minimum itself must be cut down as well. With a minimum of 2000 on an area 320 wide,
        // the opened size would lie below the window's own minimum.
        EXPECT_LE(window.minimalWidth, area.GetWidth()) << name;
        EXPECT_LE(window.minimalHeight, area.GetHeight()) << name;
        // Centred on each axis where it fits.
        if (shown.GetWidth() < area.GetWidth())
            EXPECT_EQ(shown.left, (area.GetWidth() - shown.GetWidth() + 1) / 2) << name;
        // The added 1 rounds an odd gap up: a window 125 high would leave 95 rows, and (95 + 1) /
        // 2 puts its top at 48.
        if (shown.GetHeight() < area.GetHeight())
            EXPECT_EQ(shown.top, (area.GetHeight() - shown.GetHeight() + 1) / 2) << name;
        window.Close(1);
    }
}

TEST_F(WindowTest, TheFirstFocusableControlTakesTheFocusWhenAWindowOpens)
{
    Window window("window");
    YControl label(&window, "label");
    // The label comes first among the children but is no tab stop, so the search has to pass over
    // it and stop at the next control.
    label.tabStop = false;
    YControl first(&window, "first");
    YControl second(&window, "second");
    for (YControl* control : {&label, &first, &second}) {
        control->SetSize(20, 10);
    }
    window.Show(nullptr);
    EXPECT_EQ(window.GetFocusedControl(), &first);
}

// Placement.

TEST_F(WindowTest, SetWindowPositionKeepsTheWindowInsideTheWorkArea)
{
    Window window("window");
    struct Case
    {
        YPoint point;
        YPoint expected;
    };
    // The work area is 1280 x 984 and the window 400 x 300, so its left edge can reach 1280 - 400
    // = 880 and its top 984 - 300 = 684. Points beyond that are pulled back to these limits,
    // negative ones to 0, and each axis is limited independently.
    const Case cases[] = {
        {{50, 60}, {50, 60}},
        {{1000, 900}, {880, 684}},
        {{-30, -5}, {0, 0}},
        {{1279, 0}, {880, 0}},
    };
    for (const Case& c : cases) {
        window.SetWindowPosition(c.point);
        EXPECT_EQ(NativeRectangle(&window).left, c.expected.x) << c.point.x << "," << c.point.y;
        EXPECT_EQ(NativeRectangle(&window).top, c.expected.y) << c.point.x << "," << c.point.y;
    }
}

TEST_F(WindowTest, AnOwnedWindowCentresInItsOwnersWorkArea)
{
    // Two monitors side by side with work areas of different height, 984 and 1000 rows, so the
    // vertical position also tells which area was used.
    ASSERT_TRUE(display.SetMonitors(
        {{{0, 0, 1279, 1023}, {0, 0, 1279, 983}}, {{1280, 0, 2559, 1023}, {1280, 0, 2559, 999}}}));
    Window owner("owner", nullptr, YRect{1400, 100, 1599, 299});
    Window dialog("dialog", &owner, YRect{0, 0, 99, 49});
    // The dialog lies on the first monitor but follows its owner to the second: left is 1280 +
    // (1280 - 100) / 2 = 1870 and top is (1000 - 50) / 2 = 475.
    dialog.CentreInWorkArea();
    EXPECT_EQ(NativeRectangle(&dialog), (YRect{1870, 475, 1969, 524}));
    Window lone("lone", nullptr, YRect{1400, 100, 1499, 149});
    // Without an owner the window goes to the first monitor's work area, although it lies on the
    // second: (1280 - 100) / 2 = 590.
    lone.CentreInWorkArea();
    EXPECT_EQ(NativeRectangle(&lone).left, 590);
}

TEST_F(WindowTest, SetSizeNeverGoesBelowTheMinimalSize)
{
    Window window("window");
    window.minimalWidth = 150;
    window.minimalHeight = 120;
    window.Show(nullptr);
    // Each side is compared with its own minimum: the width of 100 is raised to 150, while the
    // height of 200 is above 120 and stays.
    window.SetSize(100, 200);
    EXPECT_EQ(window.width, 150);
    EXPECT_EQ(window.height, 200);
    window.collapsed = true;
    window.SetSize(50, 50);
    EXPECT_EQ(window.width, 150) << "a collapsed window keeps its size";
}

TEST_F(WindowTest, ASizeSetBeforeTheWindowOpensIsKept)
{
    struct Case
    {
        const char* name;
        YWindowSize set;
        YWindowSize expected;
    };
    const Case cases[] = {
        {"larger than the minimal size", {240, 120}, {240, 120}},
        {"below the minimal size", {10, 10}, {150, 100}},
    };
    for (const Case& c : cases) {
        // A plain YWindow, because the Window class above would give it a rectangle of its own and
        // SetSize would no longer be the first to set a size.
        YWindow window(nullptr, YString(), c.name, 1);
        window.autoDetectMinimalSize = false;
        window.minimalWidth = 150;
        window.minimalHeight = 100;
        // The size is set while the window is not yet open. Show must carry it over to the native
        // window, raised to the minimum where it is smaller: 10 x 10 opens as 150 x 100.
        window.SetSize(c.set.width, c.set.height);
        window.Show(nullptr);
        EXPECT_EQ(window.width, c.expected.width) << c.name;
        EXPECT_EQ(window.height, c.expected.height) << c.name;
        const YRect native = NativeRectangle(&window);
        EXPECT_EQ(native.right - native.left + 1, c.expected.width) << c.name;
        EXPECT_EQ(native.bottom - native.top + 1, c.expected.height) << c.name;
        window.Close(2);
    }
}

TEST_F(WindowTest, MaximizeAndRestoreOnlyForResizableWindows)
{
    struct Case
    {
        const char* name;
        bool resizableX;
        bool resizableY;
        bool maximises;
    };
    // One resizable axis is enough to maximise, and the window then fills the work area on both
    // axes, even on the one that is not resizable.
    const Case cases[] = {
        {"both", true, true, true}, {"height only", false, true, true}, {"neither", false, false, false}};
    for (const Case& c : cases) {
        Window window(c.name);
        window.Show(nullptr);
        window.resizableX = c.resizableX;
        window.resizableY = c.resizableY;
        YOnClickParams click;
        window.OnMaximizeButton(click);
        EXPECT_EQ(window.IsMaximized(), c.maximises) << c.name;
        EXPECT_EQ(NativeRectangle(&window),
                  (c.maximises ? YRect{0, 0, 1279, 983} : YRect{100, 100, 499, 399}))
            << c.name;
        // The same button restores a maximised window. For the window that was not maximised, this
        // second click must change as little as the first.
        window.OnMaximizeButton(click);
        EXPECT_FALSE(window.IsMaximized()) << c.name;
        EXPECT_EQ(NativeRectangle(&window), (YRect{100, 100, 499, 399})) << c.name;
    }
}

TEST_F(WindowTest, MinimizeTakesTheOwnersOfAWindowAlongUnlessOneIsOriginLocked)
{
    struct Case
    {
        const char* name;
        bool ownerLocked;
        bool dialogMinimised;
        bool ownerMinimised;
    };
    // The lock on the owner stops the whole chain: the dialog is not locked itself, but it is not
    // minimised either.
    const Case cases[] = {{"free", false, true, true}, {"owner locked", true, false, false}};
    for (const Case& c : cases) {
        Window owner("owner");
        Window dialog("dialog", &owner, YRect{150, 150, 249, 199});
        // A window outside the owner chain, which must stay as it is in both cases.
        Window bystander("bystander", nullptr, YRect{600, 100, 699, 199});
        owner.originLocked = c.ownerLocked;
        owner.Show(nullptr);
        bystander.Show(nullptr);
        dialog.Show(YControl::KeepOwner());
        YOnClickParams click;
        dialog.OnMinimizeButton(click);
        EXPECT_EQ(display.GetWindow(Handle(&dialog))->minimized, c.dialogMinimised) << c.name;
        EXPECT_EQ(display.GetWindow(Handle(&owner))->minimized, c.ownerMinimised) << c.name;
        EXPECT_FALSE(display.GetWindow(Handle(&bystander))->minimized) << c.name;
    }
}

// The border hit test.

TEST_F(WindowTest, TheBorderHitTestOfA400By300WindowWithGrabWidth6)
{
    struct Case
    {
        const char* name;
        int32_t x, y;
        bool resizableX = true;
        bool originLocked = false;
        uint8_t expected;
    };
    // The last column is 399 and the last row 299. At mid-height x = 396 is 3 away from the edge
    // and hits, while 393 is 6 away and misses. Near a corner the reach is longer: 390, 10 is 9
    // from the right edge and still gives Right | Top. An origin-locked window offers neither its
    // left nor its top edge, as dragging those would move its origin.
    const Case cases[] = {
        {"right, 3 inside, mid-height", 396, 150, true, false, Right},
        {"right band is 6 away from corners", 393, 150, true, false, 0},
        {"near the top-right corner", 390, 10, true, false, Right | Top},
        {"left", 3, 150, true, false, Left},
        {"left near a corner", 20, 290, true, false, Left | Bottom},
        {"bottom", 200, 297, true, false, Bottom},
        {"top", 200, 2, true, false, Top},
        {"inside", 200, 150, true, false, 0},
        {"right without resizable x", 396, 150, false, false, 0},
        {"bottom-right without resizable x", 396, 297, false, false, Bottom},
        {"left of an origin-locked window", 3, 150, true, true, 0},
        {"top-left of an origin-locked window", 3, 3, true, true, 0},
        {"bottom-right of an origin-locked window", 396, 297, true, true, Right | Bottom},
    };
    Window window("window");
    window.Show(nullptr);
    // The coordinates in the table hold for a band of 6 pixels only, so the test stops here if the
    // width differs.
    ASSERT_EQ(window.borderGrabWidth, 6);
    for (const Case& c : cases) {
        // The cases share one window, so both flags are written each time. Otherwise a flag would
        // carry over from the case before.
        window.resizableX = c.resizableX;
        window.originLocked = c.originLocked;
        // Starts with all bits set, so the cases that expect 0 also prove that a miss clears the
        // mask instead of leaving it untouched.
        uint8_t edges = 0xFF;
        window.HitTestBorder(edges, c.x, c.y);
        EXPECT_EQ(edges, c.expected) << c.name;
    }
}

TEST_F(WindowTest, NoBorderIsHitOverAChildOrOnAMaximisedCollapsedOrFixedWindow)
{
    Window window("window");
    YControl child(&window, "child");
    child.SetSize(20, 20);
    window.Show(nullptr);
    // The child now covers columns 380 to 399 and rows 140 to 159, up to the window's right edge.
    // Writing x and y changes just the fields, so UpdateGeometryTree follows before the next hit
    // test, here and after the move below.
    child.x = 380;
    child.y = 140;
    window.UpdateGeometryTree();
    uint8_t edges = 0;
    window.HitTestBorder(edges, 396, 150);
    EXPECT_EQ(edges, 0) << "child";
    window.HitTestBorder(edges, 396, 200);
    EXPECT_EQ(edges, Right) << "beside the child";
    // A child that reaches the edge keeps the window resizable from the edge's outermost pixels,
    // and from the grip in the lower right corner.
    window.HitTestBorder(edges, 398, 150);
    EXPECT_EQ(edges, Right) << "the outermost pixels over the child";
    // Moves the child into the lower right corner, rows 280 to 299. The point 394, 294 is 5 pixels
    // from both edges and belongs to the grip, while 388, 290 is 11 and 9 away and belongs to the
    // child.
    child.y = 280;
    window.UpdateGeometryTree();
    window.HitTestBorder(edges, 394, 294);
    EXPECT_EQ(edges, Right | Bottom) << "the grip over the child";
    window.HitTestBorder(edges, 388, 290);
    EXPECT_EQ(edges, 0) << "the child beside the grip";
    window.Maximize();
    // The maximised window is 1280 wide, so x = 1276 is 3 from its last column, a distance at
    // which the normal window reports Right.
    window.HitTestBorder(edges, 1276, 200);
    EXPECT_EQ(edges, 0) << "maximised";
    window.Restore();
    window.resizableX = false;
    window.resizableY = false;
    window.HitTestBorder(edges, 396, 297);
    EXPECT_EQ(edges, 0) << "fixed";
}

// Moving and resizing by mouse.

TEST_F(WindowTest, APressOnTheBorderResizesAndElsewhereMovesTheWindow)
{
    Window window("window");
    // Lets a press anywhere inside start a move, which this test needs because the style in use
    // has no caption to press on.
    window.dragByCaption = false;
    window.Show(nullptr);
    YSystemEvent press;
    press.type = YSystemEvent::LeftDown;
    press.x = 200;
    press.y = 150;
    ASSERT_TRUE(window.OnWindowEvent(press));
    EXPECT_TRUE(window.moving);
    EXPECT_EQ(display.GetCapture(), Handle(&window));
    // The pointer is given in window coordinates. It is 30 right of and 10 above the grab point at
    // 200, 150, so the window moves from 100, 100 to 130, 90.
    EXPECT_TRUE(window.DragWindow(230, 140));
    EXPECT_EQ(NativeRectangle(&window), (YRect{130, 90, 529, 389}));
    // The pointer back at the grab point leaves the window where it is.
    EXPECT_TRUE(window.DragWindow(200, 150));
    EXPECT_EQ(NativeRectangle(&window), (YRect{130, 90, 529, 389}));
    EXPECT_TRUE(window.FinishWindowDrag(200, 150));
    EXPECT_FALSE(window.moving);
    EXPECT_EQ(display.GetCapture(), 0u);
    // The return value tells whether a drag is under way, so a pointer movement after the release
    // is not taken for one.
    EXPECT_FALSE(window.DragWindow(210, 150)) << "no drag after the release";

    // One pixel from the last column, 399, so the same kind of press now starts a resize instead
    // of a move.
    press.x = 398;
    ASSERT_TRUE(window.OnWindowEvent(press));
    EXPECT_EQ(window.dragEdges, Right);
    // The edge goes to the pointer and not by the distance dragged: the pointer at 450 makes the
    // window 450 wide, not 400 + (450 - 398) = 452. The right edge is then 130 + 450 - 1 = 579.
    EXPECT_TRUE(window.DragWindow(450, 150));
    EXPECT_EQ(NativeRectangle(&window), (YRect{130, 90, 579, 389}));
    EXPECT_EQ(window.width, 450);
    EXPECT_TRUE(window.FinishWindowDrag(450, 150));
    EXPECT_EQ(window.dragEdges, 0);

    // A move by caption only: the flat style has no caption band.
    window.dragByCaption = true;
    press.x = 200;
    EXPECT_FALSE(window.OnWindowEvent(press));
}

TEST_F(WindowTest, DraggingTheLeftEdgePastTheMinimalWidthStopsWithTheRightEdgeFixed)
{
    // With live resizing each DragWindow changes the native window. With a drag frame the native
    // window keeps its rectangle until FinishWindowDrag, and both ways must end in the same place.
    for (const bool live : {true, false}) {
        const char* name = live ? "live" : "drag frame";
        system->SetLiveResizing(live);
        Window window("window");
        window.minimalWidth = 150;
        // After opening, the right edge is at 499. With a minimal width of 150 the left edge can
        // go no further than 499 - 150 + 1 = 350, even though the pointer is taken to 400.
        window.Show(nullptr);
        // The pointer at screen x, in window coordinates (the window moves with a live resize).
        const auto at = [&](int32_t screenX) { return screenX - window.x; };
        window.BeginResize(2, 150, Left);
        // The conversion has to be made anew for each call. In a live resize window.x is 200 after
        // this line, so screen x 400 becomes 200 in the next call; with a drag frame window.x is
        // still 100 and it becomes 300.
        EXPECT_TRUE(window.DragWindow(at(200), 150)) << name;
        EXPECT_EQ(NativeRectangle(&window), (live ? YRect{200, 100, 499, 399} : YRect{100, 100, 499, 399}))
            << name;
        EXPECT_TRUE(window.DragWindow(at(400), 150)) << name;
        if (live) {
            EXPECT_EQ(NativeRectangle(&window), (YRect{350, 100, 499, 399})) << name;
        }
        EXPECT_TRUE(window.FinishWindowDrag(at(400), 150)) << name;
        EXPECT_EQ(NativeRectangle(&window), (YRect{350, 100, 499, 399})) << name;
        EXPECT_EQ(window.width, 150) << name;
        EXPECT_EQ(window.x, 350) << name;
    }
}

TEST_F(WindowTest, AWindowWithoutResizableXKeepsExactlyItsMinimalWidthWhileTheHeightIsDragged)
{
    Window window("window");
    window.minimalWidth = 150;
    window.Show(nullptr);
    // Cleared once the window is open at its full width of 400, so the change to 150 can be seen
    // to come from the drag.
    window.resizableX = false;
    uint8_t edges = 0;
    window.HitTestBorder(edges, 200, 298);
    ASSERT_EQ(edges, Bottom);
    window.BeginResize(200, 298, edges);
    // The pointer at y = 349 makes the window 349 high, rows 100 to 448. The width, which no edge
    // is dragging, goes to the minimum of 150, columns 100 to 249.
    window.DragWindow(200, 349);
    EXPECT_EQ(NativeRectangle(&window), (YRect{100, 100, 249, 448}));
    window.FinishWindowDrag(200, 349);
    EXPECT_EQ(window.width, 150);
    EXPECT_EQ(window.height, 349);
}

TEST_F(WindowTest, TheDragFrameIsDrawnWhileResizingAndGoneAfterwards)
{
    system->SetLiveResizing(false);
    Window window("window", nullptr, YRect{10, 10, 109, 79});
    window.Show(nullptr);
    // Lets the opened window be painted before the first capture, so that the pictures differ by
    // the drag frame and not by a late paint.
    system->ProcessPendingMessages();
    YBitmap before;
    display.CaptureScreen(before);
    window.BeginResize(98, 40, Right);
    // The new width is 140, which puts the right edge at 10 + 140 - 1 = 149. The pixel compared
    // below, at x = 150 and y = 40, is the first one outside it.
    window.DragWindow(140, 40);
    YBitmap during;
    display.CaptureScreen(during);
    // The frame's outer right edge lies at the new right edge, beyond the window.
    EXPECT_NE(during.GetPixels()[40 * during.GetWidth() + 150],
              before.GetPixels()[40 * before.GetWidth() + 150]);
    window.FinishWindowDrag(140, 40);
    system->ProcessPendingMessages();
    YBitmap after;
    display.CaptureScreen(after);
    // The pixel at 150 lies outside the resized window as well, so it must have its old colour
    // again once the frame has been removed.
    EXPECT_EQ(NativeRectangle(&window), (YRect{10, 10, 149, 79}));
    EXPECT_EQ(after.GetPixels()[40 * after.GetWidth() + 150],
              before.GetPixels()[40 * before.GetWidth() + 150]);
}

// The plain containers.

TEST_F(WindowTest, ThePlainContainersSetTheirTypesAndFlags)
{
    YWindow window(nullptr, "window", "plain", 1);
    EXPECT_EQ(window.controlType, static_cast<int32_t>(YControlType::Window));
    EXPECT_EQ(window.captionType, 3);
    EXPECT_FALSE(window.tabStop);
    EXPECT_EQ(NativeRectangle(&window), (YRect{0, 0, 0, 0}));
    YPanel framed(&window, "framed", true);
    YPanel plain(&window, "plain", false);
    YContainer container(&window, "container");
    YSpacer spacer(&window, "spacer", YWindowSize{8, 6});
    struct Case
    {
        YControl* control;
        YControlType type;
        bool tabStop;
        bool defers;
        bool hasHelp;
    };
    // The frame decides the type of a panel: with it the type is Panel, without it Empty. The
    // spacer is the odd one out, as it keeps its tab stop and does not defer to its parent.
    const Case cases[] = {
        {&framed, YControlType::Panel, false, true, false},
        {&plain, YControlType::Empty, false, true, false},
        {&container, YControlType::Empty, false, true, true},
        {&spacer, YControlType::Empty, true, false, false},
    };
    for (const Case& c : cases) {
        const std::string name = c.control->GetId().ToStdUtf8();
        EXPECT_EQ(c.control->controlType, static_cast<int32_t>(c.type)) << name;
        EXPECT_EQ(c.control->tabStop, c.tabStop) << name;
        EXPECT_EQ(c.control->defersToParent, c.defers) << name;
        EXPECT_EQ(c.control->hasHelp, c.hasHelp) << name;
    }
    EXPECT_EQ(framed.width, style->defaultWidth);
    // The size given to the spacer becomes its minimal client size, and both layout ratios are 0.
    EXPECT_EQ(spacer.minimalClientWidth, 8);
    EXPECT_EQ(spacer.minimalClientHeight, 6);
    EXPECT_EQ(spacer.layoutRatioX, 0);
    EXPECT_EQ(spacer.layoutRatioY, 0);
}

TEST_F(WindowTest, AWindowMadeForAnOwnerWithAStyleTakesThatStyle)
{
    // Declared before the windows that point to it, so it is destroyed after them.
    guitest::FlatStyle ownStyle;
    Window owner("owner");
    owner.SetStyle(&ownStyle);
    // The style is taken over when the dialog is constructed, so the owner must have been given
    // its style before this line.
    Window dialog("dialog", &owner);
    EXPECT_EQ(dialog.GetStyle(), &ownStyle);
    owner.SetStyle(nullptr);
    dialog.SetStyle(nullptr);
}

TEST_F(WindowTest, AWindowMovedAndResizedByItsBorderMatchesTheGolden)
{
    // A small screen keeps the golden picture small; the whole screen is compared, not just the
    // window.
    ASSERT_TRUE(display.SetMonitors({{{0, 0, 319, 239}, {0, 0, 319, 219}}}));
    Window window("window", nullptr, YRect{20, 20, 179, 119});
    window.dragByCaption = false;
    YPanel panel(&window, "panel", true);
    panel.layoutBorderX = 8;
    panel.layoutBorderY = 8;
    window.SetClientControl(&panel);
    YControl mark(&panel, "mark");
    mark.x = 4;
    mark.y = 4;
    mark.SetSize(24, 16);
    window.Show(nullptr);
    system->ProcessPendingMessages();
    // Over an inactive window only presses count.
    window.windowActive = true;

    // Moved by 40, 30 from a press inside, then widened and heightened by the bottom-right corner,
    // all by the pointer on the screen.
    const auto press = [&](int32_t x, int32_t y) {
        display.PressButton(YOffscreenDisplay::Button::Left, YPoint{x, y});
        system->ProcessPendingMessages();
    };
    const auto move = [&](int32_t x, int32_t y) {
        display.MovePointer(YPoint{x, y});
        system->ProcessPendingMessages();
    };
    const auto release = [&](int32_t x, int32_t y) {
        display.ReleaseButton(YOffscreenDisplay::Button::Left, YPoint{x, y});
        system->ProcessPendingMessages();
    };
    press(60, 70);
    ASSERT_TRUE(window.moving);
    move(80, 85);
    move(100, 100);
    // The pointer went from 60, 70 to 100, 100, so the window moves by 40, 30 from 20, 20 to 60,
    // 50 and keeps its size of 160 x 100.
    release(100, 100);
    ASSERT_FALSE(window.moving);
    ASSERT_EQ(NativeRectangle(&window), (YRect{60, 50, 219, 149}));
    // In window coordinates this is 158, 98, one pixel from the last column, 159, and the last
    // row, 99, and so the corner.
    press(218, 148);
    ASSERT_EQ(window.dragEdges, Right | Bottom);
    move(250, 160);
    move(280, 180);
    // Relative to the window at 60, 50 the pointer is at 220, 130, which becomes the new size. The
    // right edge is then at 279 and the bottom at 179.
    release(280, 180);
    ASSERT_EQ(window.dragEdges, 0);
    system->ProcessPendingMessages();
    EXPECT_EQ(NativeRectangle(&window), (YRect{60, 50, 279, 179}));
    // The panel follows the resize and leaves its layout border of 8 free on the left and on the
    // right: 220 - 16 = 204.
    EXPECT_EQ(panel.width, 220 - 16);

    YBitmap screen;
    display.CaptureScreen(screen);
    drawingtest::ExpectGolden(screen, "window/moved_and_resized.png");
}

// Threads.

class WindowThreads : public WindowTest
{
};

// ShowModal must give up the caller's write hold on the owner's tree lock for the length of the
// run. If it kept the hold, the worker would wait for the lock while the run waited for the
// worker's Close, and neither would go on.
TEST_F(WindowThreads, AWorkerInvalidatesAndClosesAModalWindowOpenedFromALockedHandler)
{
    Window owner("owner");
    owner.Show(nullptr);
    Window dialog("dialog", &owner, YRect{150, 150, 349, 299});
    YControl child(&dialog, "child");
    child.SetSize(20, 20);
    // Atomic because the worker writes it while the test's own thread is still in the modal run.
    std::atomic<bool> ownerLockTaken{false};
    // Declared outside the step so that the thread outlives the step's function and can be joined
    // after the run.
    std::thread worker;
    Steps({{"start the worker", [&] { return Shown("dialog"); },
            [&] {
                worker = std::thread([&] {
                    {
                        // Free while the modal loop runs, though the handler below holds it.
                        YERWLockGuard writing(owner.GetTreeLock(), YERWLock::ModeWrite);
                        ownerLockTaken = true;
                    }
                    // Repeated invalidation from a second thread while the modal loop is running
                    // gives the two threads many chances to meet in the same window tree.
                    for (int i = 0; i < 50; ++i) {
                        child.Invalidate();
                        dialog.Invalidate();
                    }
                    // The close comes from a thread other than the one inside ShowModal; its
                    // result must still reach that call and end the run.
                    dialog.Close(7);
                });
            }}});
    int32_t result = 0;
    {
        // As in a handler of the owner: its tree lock is held for writing around the modal run.
        YERWLockGuard handler(owner.GetTreeLock(), YERWLock::ModeWrite);
        result = dialog.ShowModal(YControl::KeepOwner());
        // ShowModal has to return with exactly the one write hold that the guard took, as the
        // guard releases it at the end of this block.
        EXPECT_EQ(owner.GetTreeLock()->GetThreadHolds().write, 1) << "the hold is taken back";
    }
    // The worker uses the dialog, the child and the flag by reference, so it has to end before
    // they are destroyed. A std::thread that is still joinable when destroyed would also end the
    // program.
    worker.join();
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(ownerLockTaken.load());
    EXPECT_FALSE(system->IsVisible(&dialog));
    EXPECT_EQ(dialog.closed, 0);
}

} // namespace
