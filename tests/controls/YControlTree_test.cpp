// The control object model: flag defaults, ids, the tree's walks and hit tests, showing, enabling,
// collapsing, captions, styles and what destroying a window takes with it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "controls/YLayout.h"
#include "styles/YCaptionButton.h"
#include "support/WindowSystemTestSupport.h"

namespace {

using guitest::TestWindow;

// Counts its geometry updates and its destruction.
class CountingControl : public YControl
{
public:
    // The counter is borrowed, not owned. It has to outlive the control, because the destructor
    // writes through it, so tests declare the int before the controls that use it.
    CountingControl(YControl* parent, const char* id, int* destroyed = nullptr)
        : YControl(parent, id), m_destroyed(destroyed)
    {
    }
    ~CountingControl() override
    {
        // Null is the default, for controls whose end nobody counts. Adding to the int instead of
        // setting it lets several controls share one counter, so three deleted controls give 3.
        if (m_destroyed != nullptr) {
            ++*m_destroyed;
        }
    }
    void UpdateGeometry() override
    {
        // Counts calls on this object alone and then hands on to the base, so the real geometry
        // work still takes place and a test can check rectangles as well as the count.
        ++geometryUpdates;
        YControl::UpdateGeometry();
    }
    // Has the signature an event handler needs, so it can be connected to a YEvent. The parameter
    // stays unnamed because only the number of calls matters.
    void OnNotified(YOnNotifyParams&) { ++notified; }

    int geometryUpdates = 0;
    int notified = 0;

private:
    int* m_destroyed;
};

// The members system, style, display and windows that the tests use are inherited. The helpers
// here only open windows, read the pending update area and place controls.
class ControlTreeTest : public guitest::WindowSystemTest
{
protected:
    // The number given to controls with an empty id comes from a counter shared by all controls.
    // Without a restart before each test, the ids would depend on which tests ran earlier.
    void SetUp() override { YControl::ResetAutomaticIds(); }

    // The window opened and painted, so that later requests stand alone in its update region.
    void Open(TestWindow& window)
    {
        window.Show(nullptr);
        system->ProcessPendingMessages();
        style->Renderer().Clear();
    }

    // With no update pending the result is a default YRect, so a test that expects a repaint fails
    // on the comparison. Right and bottom are the last pixels inside, so a width of 20 from x 50
    // ends at 69.
    YRect UpdateRect(YControl& window)
    {
        YRect update;
        if (!Core().GetUpdateRect(Handle(&window), update)) {
            return YRect{};
        }
        return update;
    }

    // Writes the fields directly and so asks for no layout and no repaint. A test that needs the
    // positions worked out opens the window or runs a geometry update afterwards.
    static void Place(YControl& control, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        control.x = x;
        control.y = y;
        control.width = width;
        control.height = height;
    }
};

TEST_F(ControlTreeTest, EveryFlagHasItsDefaultAfterConstruction)
{
    struct Case
    {
        const char* name;
        // A pointer to member lets one loop read a different bool field for each row. The name
        // beside it serves only as the label in a failure message.
        bool YControl::*flag;
        bool expected;
    };
    const Case cases[] = {
        {"collapsed", &YControl::collapsed, false},
        {"collapsable", &YControl::collapsable, false},
        {"in layout", &YControl::inLayout, false},
        {"no scroll offset", &YControl::noScrollOffset, false},
        {"prepared", &YControl::prepared, false},
        {"layoutsaveratio", &YControl::layoutSaveRatio, false},
        {"defers to parent", &YControl::defersToParent, false},
        {"hover highlight", &YControl::hoverHighlight, false},
        {"inverted", &YControl::inverted, false},
        {"visible", &YControl::visible, true},
        {"context help", &YControl::contextHelp, true},
        {"useparenthelp", &YControl::useParentHelp, false},
        {"left pressed", &YControl::leftPressed, false},
        {"middle pressed", &YControl::middlePressed, false},
        {"right pressed", &YControl::rightPressed, false},
        {"enabled", &YControl::enabled, true},
        {"tab stop", &YControl::tabStop, true},
        {"hovered", &YControl::hovered, false},
        {"window drag", &YControl::windowDrag, false},
        {"shown as window", &YControl::shownAsWindow, false},
        {"native window open", &YControl::nativeWindowOpen, false},
        {"closeonescape", &YControl::closeOnEscape, true},
        {"resizable x", &YControl::resizableX, true},
        {"resizable y", &YControl::resizableY, true},
        {"movable", &YControl::movable, true},
        {"origin locked", &YControl::originLocked, false},
        {"drag by caption", &YControl::dragByCaption, true},
        {"moving", &YControl::moving, false},
        {"window active", &YControl::windowActive, false},
        {"autodetectminimalsize", &YControl::autoDetectMinimalSize, true},
        {"follows minimal size", &YControl::followsMinimalSize, true},
        {"native window created", &YControl::nativeWindowCreated, false},
        {"caption panel", &YControl::captionPanel, false},
        {"overlaycontrol", &YControl::overlayControl, false},
        {"plastic", &YControl::plastic, false},
        {"adaptsize", &YControl::adaptSize, true},
        {"layout sizes done", &YControl::layoutSizesDone, true},
        {"plasticadaptsize", &YControl::plasticAdaptSize, false},
        {"movetoscreencenter", &YControl::moveToScreenCenter, true},
        {"autosavestate", &YControl::autoSaveState, true},
        {"state loaded", &YControl::stateLoaded, false},
        {"savewindowpos", &YControl::saveWindowPos, true},
        {"enablesavestate", &YControl::enableSaveState, true},
        {"minimal sizes done", &YControl::minimalSizesDone, false},
        {"takes activating clicks", &YControl::takesActivatingClicks, false},
        {"skip centring after loading", &YControl::skipCentringAfterLoading, false},
        {"takes activating click", &YControl::takesActivatingClick, false},
        {"native child of owner", &YControl::nativeChildOfOwner, false},
        {"realised", &YControl::realised, false},
        {"savesubcontrolstate", &YControl::saveSubControlState, true},
        {"full repaint pending", &YControl::fullRepaintPending, false},
        {"children extend minimal size", &YControl::childrenExtendMinimalSize, true},
        {"pressed look", &YControl::pressedLook, true},
        {"save on accept only", &YControl::saveOnAcceptOnly, false},
        {"has help", &YControl::hasHelp, false},
        {"help details", &YControl::helpDetails, true},
        {"free window size", &YControl::freeWindowSize, false},
        {"layouts measured", &YControl::layoutsMeasured, true},
        {"window borders", &YControl::windowBorders, false},
        {"close on deactivation", &YControl::closeOnDeactivation, false},
        {"clickable", &YControl::clickable, false},
        {"confirm close", &YControl::confirmClose, false},
        {"geometry updated", &YControl::geometryUpdated, false},
        {"enabling passes down", &YControl::enablingPassesDown, true},
        {"keep minimal size", &YControl::keepMinimalSize, false},
        {"accepts dropped files", &YControl::acceptsDroppedFiles, false},
        {"exact minimal size", &YControl::exactMinimalSize, false},
        {"takes mouse input", &YControl::takesMouseInput, true},
        {"invert colours", &YControl::invertColours, false},
        {"in help texts", &YControl::inHelpTexts, true},
        {"no capture on press", &YControl::noCaptureOnPress, false},
        {"state alpha", &YControl::stateAlpha, true},
        {"ratio from minimal size", &YControl::ratioFromMinimalSize, false},
        {"timer running", &YControl::timerRunning, false},
        {"modeless", &YControl::modeless, false},
        {"savewindowsize", &YControl::saveWindowSize, true},
    };
    // The parent is declared first on purpose. Locals are destroyed in reverse order, so the child
    // goes first and takes itself off its parent's list; a parent deletes the children it still
    // has, which must not happen to one on the stack.
    YControl parent(nullptr, "parent");
    YControl control(&parent, "control");
    for (const Case& c : cases) {
        // The member access in c.flag binds tighter than the .* operator, so this reads the field
        // of control that the row points at.
        EXPECT_EQ(control.*c.flag, c.expected) << c.name;
    }
    EXPECT_EQ(control.derivedFlags, 0);
    // 15 is 1 + 2 + 4 + 8, so the four lowest bits of the caption flags are set in a new control.
    EXPECT_EQ(control.captionFlags, 15);
    EXPECT_EQ(control.layoutPlacement, 1);
    EXPECT_EQ(control.borderGrabWidth, 6);
    EXPECT_EQ(control.controlType, static_cast<int32_t>(YControlType::Control));
    EXPECT_EQ(control.layoutRatioX, 100);
    EXPECT_EQ(control.layoutRatioY, 100);
    // This is the largest int32_t value, so by default no width is too large.
    EXPECT_EQ(control.maximalWidth, 2147483647);
    EXPECT_EQ(control.plasticAspectFactor, 1.0f);
    // The control has a parent, so the answer is the top of its chain and not the control itself.
    EXPECT_EQ(control.GetWindow(), &parent);
}

TEST_F(ControlTreeTest, EmptyIdsCountFromZeroAndGivenIdsAreKeptWithoutCounting)
{
    // The order of the three controls is the point. The first takes 0, "ok" takes no number, and
    // the next empty id is therefore 1 and not 2.
    YControl first(nullptr, YString());
    YControl kept(nullptr, "ok");
    YControl second(nullptr, YString());
    EXPECT_EQ(first.GetId(), YString("0"));
    EXPECT_EQ(kept.GetId(), YString("ok"));
    EXPECT_EQ(second.GetId(), YString("1"));
}

TEST_F(ControlTreeTest, ShownNeedsEveryAncestorVisibleAndASize)
{
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t height;
        bool hideGrandparent;
        bool collapsedToZero;
        bool shown;
    };
    const Case cases[] = {
        {"sized and visible", 10, 10, false, false, true},
        {"zero width", 0, 10, false, false, false},
        {"zero height", 10, 0, false, false, false},
        {"hidden grandparent", 10, 10, true, false, false},
        {"collapsed to a zero height", 10, 10, false, true, false},
    };
    for (const Case& c : cases) {
        // The tree is built anew for each row, so a flag or size set for one case cannot leak into
        // the next.
        YControl grandparent(nullptr, "grandparent");
        YControl parent(&grandparent, "parent");
        YControl control(&parent, "control");
        control.width = c.width;
        control.height = c.height;
        // Only the grandparent's own flag changes. The control keeps visible set to true, so
        // IsShown has to look beyond its own flag and its direct parent to get this row right.
        grandparent.visible = !c.hideGrandparent;
        if (c.collapsedToZero) {
            // The fields are set by hand instead of through SetCollapsed, so the row checks only
            // how IsShown judges the finished state, without any layout in between.
            control.collapsed = true;
            control.collapsedHeight = 0;
            control.height = 0;
        }
        EXPECT_EQ(control.IsShown(), c.shown) << c.name;
    }
}

TEST_F(ControlTreeTest, ACaptionThatChangesOnlyInLetterCaseIsStored)
{
    TestWindow window("caption");
    EXPECT_EQ(window.GetCaption(), YString("caption"));
    // The current type is passed back in, so the letter case of the text is the only difference. A
    // comparison that ignored case would take this for no change and keep the old title.
    window.SetCaption("Caption", window.captionType);
    EXPECT_EQ(window.GetCaption(), YString("Caption"));
    EXPECT_EQ(display.GetWindowTitle(Handle(&window)), YString("Caption"));

    // The same text and type change nothing: no title is set again.
    display.ClearCallLog();
    // The log was cleared just before, so an empty log proves that this repeated call never
    // reached the display at all, not merely that the title came out the same.
    window.SetCaption("Caption", window.captionType);
    EXPECT_TRUE(display.GetCallLog().empty());
}

TEST_F(ControlTreeTest, HidingAnInLayoutChildLaysOutItsParentAndAFreeChildRepaintsOnlyItsArea)
{
    TestWindow window("hiding");
    CountingControl panel(&window, "panel");
    Place(panel, 10, 20, 100, 80);
    YControl held(&panel, "held");
    Place(held, 0, 0, 30, 20);
    YControl free(&panel, "free");
    Place(free, 40, 30, 20, 10);
    // The layout belongs to the panel it is made for, so the test does not delete it. Only held is
    // added, which leaves free as a child of the same panel outside any layout.
    YLayout* layout = new YLayout(&panel);
    layout->AddControl(&held);
    Open(window);

    // Opening the window may already have updated the panel's geometry. The count starts again
    // here so that it covers only the two hide calls below.
    panel.geometryUpdates = 0;
    free.SetVisible(false);
    EXPECT_EQ(panel.geometryUpdates, 0);
    // The free child's rectangle in window coordinates.
    EXPECT_EQ(UpdateRect(window), (YRect{50, 50, 69, 59}));
    // Paints what the first hide asked for and so empties the update region. Otherwise the next
    // rectangle would also contain the free child's area.
    system->ProcessPendingMessages();

    held.SetVisible(false);
    EXPECT_EQ(panel.geometryUpdates, 1);
    // A new layout may move anything in the panel, so the whole panel is repainted and not just
    // the 30 by 20 pixels of the hidden child: 10 to 109 across and 20 to 99 down.
    EXPECT_EQ(UpdateRect(window), (YRect{10, 20, 109, 99}));
    EXPECT_FALSE(held.IsShown());
}

TEST_F(ControlTreeTest, HidingTheFocusedControlPassesTheFocusOn)
{
    TestWindow window("focus");
    YControl first(&window, "first");
    YControl second(&window, "second");
    // Both controls need a size, as one with a zero width or height does not count as shown and
    // the focus is to pass between shown controls here.
    Place(first, 0, 0, 10, 10);
    Place(second, 20, 0, 10, 10);
    Open(window);
    window.SetFocusedControl(&first);
    // Stops the test if the focus never arrived, since the checks after hiding would then say
    // nothing about passing it on.
    ASSERT_TRUE(first.ContainsFocus());
    first.SetVisible(false);
    EXPECT_TRUE(second.HasFocus());
    EXPECT_FALSE(first.ContainsFocus());
}

TEST_F(ControlTreeTest, DisablingAParentDisablesItsDescendantsWithoutTouchingTheirFlags)
{
    YControl root(nullptr, "root");
    YControl parent(&root, "parent");
    YControl child(&parent, "child");
    YControl grandchild(&child, "grandchild");
    struct Step
    {
        const char* name;
        YControl* target;
        bool enable;
        bool parentEnabled;
        bool childEnabled;
        bool grandchildEnabled;
    };
    const Step steps[] = {
        {"parent disabled", &parent, false, false, false, false},
        {"root disabled as well", &root, false, false, false, false},
        {"parent enabled under a disabled root", &parent, true, false, false, false},
        {"root enabled", &root, true, true, true, true},
        {"child disabled", &child, false, true, false, false},
        {"child enabled", &child, true, true, true, true},
    };
    // The steps build on each other and cannot be reordered. In the third one the parent's own
    // flag is true again, yet all three stay disabled because the root is still off; enabling the
    // root then brings them all back.
    for (const Step& step : steps) {
        step.target->SetEnabled(step.enable);
        EXPECT_EQ(parent.IsEnabled(), step.parentEnabled) << step.name;
        EXPECT_EQ(child.IsEnabled(), step.childEnabled) << step.name;
        EXPECT_EQ(grandchild.IsEnabled(), step.grandchildEnabled) << step.name;
        // The grandchild is never a target, so its own flag has to stay true through every step.
        // Its disabled state is worked out from its ancestors and not written into it.
        EXPECT_TRUE(grandchild.enabled) << step.name;
    }
    // A caption panel follows its parent chain even where enabling does not pass down.
    parent.enablingPassesDown = false;
    // After the last step every flag in the chain is true, so this false can come only from the
    // parent no longer passing its enabled state down.
    EXPECT_FALSE(child.IsEnabled());
    child.captionPanel = true;
    EXPECT_TRUE(child.IsEnabled());
}

TEST_F(ControlTreeTest, TheFirstCreatedOfOverlappingChildrenIsHit)
{
    TestWindow window("hits");
    YControl first(&window, "first");
    YControl second(&window, "second");
    YControl inner(&second, "inner");
    YControl hidden(&window, "hidden");
    Place(first, 10, 10, 40, 40);
    Place(second, 30, 30, 40, 40);
    Place(inner, 25, 25, 10, 10);
    // The hidden child covers the entire range of points tested. If a hit test ignored visibility,
    // the last case would return this control instead of null.
    Place(hidden, 0, 0, 200, 150);
    hidden.visible = false;
    // The window is never opened in this test, so it is marked as prepared by hand before the
    // geometry pass. Place has only written the raw positions and sizes.
    window.prepared = true;
    window.UpdateGeometryTree();

    struct Case
    {
        int32_t x;
        int32_t y;
        YControl* child;
        YControl* deepest;
    };
    // The first control covers 10 to 49 on both axes and the second 30 to 69. The inner one lies
    // at 30 + 25, so it covers 55 to 64, which is why (50, 50) still hits the second itself and
    // (56, 56) hits the inner one.
    const Case cases[] = {
        {35, 35, &first, &first},    // both overlap here
        {49, 49, &first, &first},    // the first one's last pixel
        {50, 50, &second, &second},  // beside the first one
        {56, 56, &second, &inner},   // the inner control of the second
        {150, 120, nullptr, &window} // nothing but the hidden child
    };
    for (const Case& c : cases) {
        // This search stops at direct children and gives null when none is hit. The deepest search
        // below goes on into the child it finds and falls back to the window itself, so it has an
        // answer even over empty ground.
        EXPECT_EQ(window.FindChildAt(c.x, c.y), c.child) << c.x << "," << c.y;
        EXPECT_EQ(window.FindDeepestChildAt(c.x, c.y), c.deepest) << c.x << "," << c.y;
    }
}

TEST_F(ControlTreeTest, TheTabOrderIsARingInDepthFirstPreOrder)
{
    YControl root(nullptr, "root");
    YControl a(&root, "a");
    YControl a1(&a, "a1");
    YControl a2(&a, "a2");
    YControl b(&root, "b");
    root.LinkTabOrder();
    const std::vector<YControl*> order = {&root, &a, &a1, &a2, &b};
    for (size_t index = 0; index < order.size(); ++index) {
        // The remainder closes the ring. For the last of the five, (4 + 1) % 5 is 0, so the
        // control after b has to be the root again.
        YControl* next = order[(index + 1) % order.size()];
        EXPECT_EQ(order[index]->GetNextInTabOrder(), next) << index;
        EXPECT_EQ(next->GetPreviousInTabOrder(), order[index]) << index;
    }
}

TEST_F(ControlTreeTest, DestroyingAWindowDeletesItsTreeClosesItsOwnedWindowsAndDisconnectsHandlers)
{
    YEvent<YOnNotifyParams> outside;
    int destroyed = 0;
    auto* window = new TestWindow("doomed");
    // This window is owned by the doomed one but is not its child. It lives on the stack, so
    // destroying the owner may close it and clear its owner but must not delete it.
    TestWindow owned("owned", window);
    owned.Show(YControl::KeepOwner());
    auto* child = new CountingControl(window, "child", &destroyed);
    auto* grandchild = new CountingControl(child, "grandchild", &destroyed);
    // No pointer is kept because the window owns the control from here on. Its end shows only in
    // the shared counter.
    new CountingControl(window, "second", &destroyed);
    // The event outlives both of its targets. Their destruction has to remove the connections, or
    // the Fire call further down would run handlers on deleted objects.
    outside.Connect(grandchild, &CountingControl::OnNotified);
    outside.Connect(child, &CountingControl::OnNotified);
    ASSERT_EQ(outside.GetHandlerCount(), 2);
    // The handle is read while the window still exists, as it is needed afterwards to ask the
    // display whether the native window is gone.
    const YWindowHandle handle = Handle(window);

    delete window;
    // The three are the child, the grandchild and the second child, so deletion went down the tree
    // and not only to direct children.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(outside.GetHandlerCount(), 0);
    EXPECT_FALSE(outside.Fire(YOnNotifyParams{}));
    EXPECT_EQ(owned.GetOwner(), nullptr);
    EXPECT_FALSE(system->IsVisible(&owned));
    EXPECT_EQ(owned.closed, 1);
    EXPECT_FALSE(display.GetWindow(handle).has_value());
    EXPECT_FALSE(windows->HasWindow(window));
}

TEST_F(ControlTreeTest, ADeletedChildLeavesNoPointerInItsParentWindowOrRing)
{
    TestWindow window("pointers");
    // Both children are on the heap because this one is deleted by the test and the other is left
    // for the window to delete.
    YControl* client = new YControl(&window, "client");
    YControl* other = new YControl(&window, "other");
    window.SetClientControl(client);
    window.LinkTabOrder();
    window.SetFocusedControl(client);
    // Together with the calls above, this puts the control in each place that could hold a stale
    // pointer: client control, tab ring, focus and the window's list of registered controls.
    client->RegisterInWindow();
    delete client;
    EXPECT_EQ(window.GetClientControl(), nullptr);
    EXPECT_EQ(window.GetFocusedControl(), nullptr);
    EXPECT_EQ(window.focusPathChild, nullptr);
    // Only the window itself, registered as it was made, is left.
    EXPECT_EQ(window.GetRegisteredControls(), std::vector<YControl*>{&window});
    // The ring ran from window to client to other. It has to close over the gap without a new
    // LinkTabOrder call, leaving window and other pointing at each other.
    EXPECT_EQ(window.GetNextInTabOrder(), other);
    EXPECT_EQ(other->GetNextInTabOrder(), &window);
}

TEST_F(ControlTreeTest, ALayoutLeavesItsControlsOutOfLayoutWhenItGoes)
{
    YControl host(nullptr, "host");
    YControl first(&host, "first");
    YControl second(&host, "second");
    second.layoutBorderY = 7;
    YLayout* layout = new YLayout(&host);
    // The default of 3 is taken over by the control added below, while the -1 leaves its vertical
    // border alone, so the 7 set earlier survives.
    layout->SetDefaultBorders(3, -1);
    layout->AddControl(&first);
    layout->AddControl(&second);
    EXPECT_EQ(second.layoutBorderX, 3);
    EXPECT_EQ(second.layoutBorderY, 7);
    layout->RemoveControl(&first);
    // The control was taken out one line earlier. Removing one that the layout does not hold is an
    // error and is not silently ignored.
    EXPECT_THROW(layout->RemoveControl(&first), YException);
    EXPECT_FALSE(first.inLayout);
    // Ends the layout while the host and its children live on. The layout pointer is not used
    // after this, and the remaining control must no longer refer to it.
    host.ClearLayouts();
    EXPECT_FALSE(second.inLayout);
    EXPECT_EQ(second.holdingLayout, nullptr);
}

TEST_F(ControlTreeTest, AStyleChangeDropsRenderDataAndAsksForNewMinimalSizes)
{
    TestWindow window("styled");
    YControl child(&window, "child");
    guitest::TestStyle own;
    window.minimalSizesDone = true;
    child.realised = true;
    // The style is set on the child but is stored in its window, so it counts for the whole
    // window. That is why the window's minimal sizes become invalid as well as the child's render
    // data.
    child.SetStyle(&own);
    EXPECT_EQ(window.style, &own);
    EXPECT_EQ(child.GetStyle(), &own);
    EXPECT_FALSE(child.realised);
    EXPECT_FALSE(window.minimalSizesDone);

    YControl other(nullptr, "other");
    // The first change cleared this flag. It is set again so that the check at the end sees the
    // effect of the second change alone.
    window.minimalSizesDone = true;
    window.AdoptStyleOf(&other);
    // The other control has no style of its own, so the window ends up with none either, and the
    // child's GetStyle falls back to the fixture's style. This also takes the local style off the
    // window before it is destroyed.
    EXPECT_EQ(window.style, nullptr);
    EXPECT_EQ(child.GetStyle(), style);
    EXPECT_FALSE(window.minimalSizesDone);
}

TEST_F(ControlTreeTest, TheHelpButtonStaysOnlyWhenHelpIsOffered)
{
    struct Case
    {
        const char* name;
        const char* ownHelp;
        bool ownFlag;
        const char* childHelp;
        bool childVisible;
        bool kept;
        // The default values let the rows that are not about the caption button leave out the last
        // two entries. Those rows still get a button, visible but without help text.
        const char* buttonHelp = ""; // a caption button's
        bool buttonVisible = true;
    };
    const Case cases[] = {
        {"nothing", "", false, "", true, false},
        {"own text", "text", false, "", true, true},
        {"own flag", "", true, "", true, true},
        {"a child's text", "", false, "text", true, true},
        {"a hidden child's text", "", false, "text", false, false},
        {"a caption button's text", "", false, "", true, true, "button help"},
        {"a hidden caption button's text", "", false, "", true, false, "button help", false},
        {"a caption button without text", "", false, "", true, false, ""},
    };
    for (const Case& c : cases) {
        YControl control(nullptr, "control");
        YControl child(&control, "child");
        control.SetHelp(c.ownHelp);
        control.hasHelp = c.ownFlag;
        child.SetHelp(c.childHelp);
        child.visible = c.childVisible;
        auto button = std::make_unique<YCaptionButton>(YString("button"), YContent(), false);
        button->SetHelp(YString(c.buttonHelp));
        if (!c.buttonVisible) {
            // The ~ operator works on a promoted int, so the result is cast back to the 16 bits of
            // the flags before it masks out the one bit.
            button->flags &= static_cast<uint16_t>(~YCaptionButton::Visible);
        }
        // The button now belongs to the control and the local pointer is empty, so its help text
        // and visibility had to be set before this line.
        control.AddCaptionButton(std::move(button));
        control.CheckHelpAvailable();
        EXPECT_EQ((control.captionFlags & YControl::CaptionHelpButton) != 0, c.kept) << c.name;
    }
}

TEST_F(ControlTreeTest, NotifyIsFiredAtOnceOrPostedToTheGlobalProcessor)
{
    YControl control(nullptr, "control");
    CountingControl listener(nullptr, "listener");
    // With nobody connected there is nothing to run, and the return value says so. The same call
    // gives true once the listener is connected.
    EXPECT_FALSE(control.SendNotify());
    control.OnNotify.Connect(&listener, &CountingControl::OnNotified);
    EXPECT_TRUE(control.SendNotify());
    EXPECT_EQ(listener.notified, 1);
    control.PostNotify();
    // Still 1, because a posted notification waits in the global processor. Only running the
    // pending events below brings the count to 2.
    EXPECT_EQ(listener.notified, 1);
    YGlobalEventProcessor().ExecutePendingEvents();
    EXPECT_EQ(listener.notified, 2);
}

TEST_F(ControlTreeTest, TheCollapseRingCollapsesTogether)
{
    YControl first(nullptr, "first");
    YControl second(nullptr, "second");
    YControl third(nullptr, "third");
    first.collapseLink = &second;
    second.collapseLink = &third;
    // The last link leads back to the first control. Passing the collapse along has to end when it
    // comes round again, or the call below would never return.
    third.collapseLink = &first;
    first.SetCollapsed(true);
    EXPECT_TRUE(second.collapsed);
    EXPECT_TRUE(third.collapsed);
}

// A full wheel notch is 120, and division drops the remainder: 239 gives 1, 240 gives 2 and -360
// gives -3. A delta such as 119 would give 0 that way, so its sign counts as one step instead;
// only a delta of 0 gives no step.
TEST(YSystemEvent, WheelStepsAreNotchesOrTheSignOfASmallDelta)
{
    const struct
    {
        int32_t delta;
        int32_t steps;
    } cases[] = {{0, 0}, {1, 1}, {-1, -1}, {119, 1}, {-119, -1}, {120, 1}, {239, 1}, {240, 2}, {-360, -3}};
    for (const auto& c : cases) {
        YSystemEvent event;
        event.wheelDelta = c.delta;
        EXPECT_EQ(event.GetWheelSteps(), c.steps) << c.delta;
    }
}

// Ids taken on two threads at once.
TEST(ControlIdThreads, ControlsBuiltOnTwoThreadsNeverShareAnId)
{
    YControl::ResetAutomaticIds();
    constexpr int PerThread = 2000;
    // Each thread fills its own vector, so the test needs no lock and the id counter inside
    // YControl is what the two threads compete for.
    std::vector<std::string> ids[2];
    auto build = [&](int thread) {
        for (int index = 0; index < PerThread; ++index) {
            YControl control(nullptr, YString());
            ids[thread].push_back(control.GetId().ToStdUtf8());
        }
    };
    // The worker fills the second vector while this thread fills the first with the next call, so
    // both take ids during the same stretch of time.
    std::thread worker(build, 1);
    build(0);
    // The join has to come before the second vector is read, and it also keeps the captured locals
    // alive for as long as the worker uses them.
    worker.join();
    std::set<std::string> distinct(ids[0].begin(), ids[0].end());
    distinct.insert(ids[1].begin(), ids[1].end());
    // A set keeps equal ids only once, so a single id given out twice would bring the size below
    // 4000.
    EXPECT_EQ(distinct.size(), 2u * PerThread);
}

// Records the events offered to it.
class EventControl : public YControl
{
public:
    using YControl::YControl;
    bool OnEvent(YSystemEvent& event) override
    {
        // Only the type is kept. Returning false leaves the event unhandled, so recording it does
        // not swallow it.
        events.push_back(event.type);
        return false;
    }
    std::vector<int32_t> events;
};

TEST_F(ControlTreeTest, CollapsingAChildOfAPreparedWindowTellsItAndLaysOutItsParent)
{
    TestWindow window("collapse");
    CountingControl panel(&window, "panel");
    Place(panel, 0, 0, 100, 100);
    EventControl child(&panel, "child");
    Place(child, 0, 0, 50, 40);
    style->captionExtent = 12; // the collapsed height the layout pass gives

    child.SetCollapsed(true); // not prepared: nothing but the flag
    EXPECT_TRUE(child.events.empty());
    EXPECT_EQ(panel.geometryUpdates, 0);
    // Puts the flag back, so that the later call in the open window is a real change and not a
    // repeat of the present state.
    child.SetCollapsed(false);

    Open(window);
    panel.geometryUpdates = 0;
    child.SetCollapsed(true);
    EXPECT_EQ(child.events, std::vector<int32_t>{YSystemEvent::CollapseChanged});
    EXPECT_EQ(panel.geometryUpdates, 1);
    // The width stays 50 and the height drops from 40 to the caption extent of 12, so the last
    // visible pixel is (49, 11).
    EXPECT_EQ(child.visibleRect, (YRect{0, 0, 49, 11}));
    // The parent is laid out again, so its whole 100 by 100 area is repainted and not only the
    // strip the child gave up.
    EXPECT_EQ(UpdateRect(window), (YRect{0, 0, 99, 99}));
}

TEST_F(ControlTreeTest, ALinkedControlIsShownHiddenEnabledAndDisabledTogether)
{
    YControl control(nullptr, "control");
    // The label has no parent and is no child of the control, so the changes below can reach it
    // only through the link.
    YControl label(nullptr, "label");
    control.SetLinkedControl(&label);
    control.SetVisible(false);
    EXPECT_FALSE(label.visible);
    control.SetEnabled(false);
    EXPECT_FALSE(label.enabled);
    control.SetVisible(true);
    control.SetEnabled(true);
    EXPECT_TRUE(label.visible);
    EXPECT_TRUE(label.enabled);
}

TEST_F(ControlTreeTest, ADeletedControlLeavesItsLayout)
{
    YControl host(nullptr, "host");
    YLayout* layout = new YLayout(&host);
    auto* first = new YControl(&host, "first");
    YControl second(&host, "second");
    layout->AddControl(first);
    layout->AddControl(&second);
    delete first;
    // The deleted control has to vanish from two separate lists, the layout's here and the host's
    // children below, while the second keeps its place in both.
    EXPECT_EQ(layout->GetControls(), std::vector<YControl*>{&second});
    EXPECT_EQ(host.GetChildren(), std::vector<YControl*>{&second});
}

} // namespace

TEST_F(ControlTreeTest, ContextHelpClimbsToTheWindowWhichHandsItToTheHook)
{
    TestWindow window("Help");
    YControl* child = new YControl(&window, "child");
    YControl* grandchild = new YControl(child, "grandchild");
    struct Call
    {
        YControl* window;
        int32_t flag;
        YControl* target;
        // Comparing the two vectors at the end needs equality of their elements. The defaulted
        // operator compares all three fields in order.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;

    // No hook: the windows object's context help, which F1 over controls without help leaves silent.
    grandchild->ShowContextHelp(0, grandchild);

    // The hook is set through a static function and is not tied to this window, while the lambda
    // refers to a local vector. It therefore has to be removed before the test ends.
    YControl::SetContextHelpHook([&calls](YControl* host, int32_t flag, YControl* target) {
        calls.push_back({host, flag, target});
    });
    grandchild->ShowContextHelp(1, grandchild);
    child->ShowContextHelp(0, grandchild);
    window.ShowContextHelp(1, &window);
    // Setting a hook returns the one it replaces. A non-empty result shows that the lambda was
    // still installed until now.
    const YControl::ContextHelpHook previous = YControl::SetContextHelpHook(nullptr);
    EXPECT_TRUE(static_cast<bool>(previous));
    // Goes out after the hook has been removed, so the list compared below has to stay at three
    // entries.
    grandchild->ShowContextHelp(0, grandchild);

    // The host is the window in each call, wherever the climb began. Flag and target arrive
    // unchanged, so the second entry names the grandchild although the call was made on the child.
    const std::vector<Call> expected = {
        {&window, 1, grandchild}, {&window, 0, grandchild}, {&window, 1, &window}};
    EXPECT_EQ(calls, expected);
}

TEST_F(ControlTreeTest, FocusWalksTheRingBothWaysWrappingAndASingleFocusableControlKeepsIt)
{
    struct Case
    {
        const char* name;
        int focused; // index into a, b, c
        bool forwards;
        std::set<int> closed; // controls that cannot take the focus
        int expected;
    } cases[] = {
        {"forwards to the next", 0, true, {}, 1},
        {"forwards wraps from the last", 2, true, {}, 0},
        {"backwards wraps from the first", 0, false, {}, 2},
        {"forwards skips a closed one", 0, true, {1}, 2},
        {"backwards skips a closed one", 2, false, {1}, 0},
        {"a single focusable control keeps it forwards", 0, true, {1, 2}, 0},
        {"a single focusable control keeps it backwards", 0, false, {1, 2}, 0},
    };
    for (const Case& c : cases) {
        TestWindow window("ring"); // not on screen: hidden controls may take the focus
        // The window is part of its own tab ring. Without this it could take a turn itself, and
        // going forwards from the last control would stop at the window instead of the first
        // control.
        window.tabStop = false;
        YControl* controls[3] = {new YControl(&window, "a"), new YControl(&window, "b"),
                                 new YControl(&window, "c")};
        for (int index = 0; index < 3; ++index) {
            controls[index]->takesMouseInput = true;
            if (c.closed.count(index) != 0) {
                // Clearing the tab stop is enough to close a control to the focus. With b and c
                // closed, the walk from a passes both and the window and comes back to a.
                controls[index]->tabStop = false;
            }
        }
        // The ring is linked only after all three children exist, and before the focus moves along
        // it.
        window.LinkTabOrder();
        window.SetFocusedControl(controls[c.focused]);
        if (c.forwards) {
            window.FocusNext();
        } else {
            window.FocusPrevious();
        }
        EXPECT_EQ(window.GetFocusedControl(), controls[c.expected]) << c.name;
        EXPECT_TRUE(controls[c.expected]->ContainsFocus()) << c.name;
    }
}

TEST_F(ControlTreeTest, ADisabledControlCannotTakeTheFocusAndADisabledFocusedOneLosesIt)
{
    TestWindow window("disabled");
    window.tabStop = false;
    YControl* only = new YControl(&window, "only");
    only->takesMouseInput = true;
    window.LinkTabOrder();
    window.SetFocusedControl(only);
    EXPECT_TRUE(only->CanTakeFocus());
    only->SetEnabled(false);
    EXPECT_FALSE(only->CanTakeFocus());
    // The window is no tab stop and its only child is disabled, so the walk finds no taker. The
    // focus then becomes null and does not stay on the disabled control.
    window.FocusNext();
    EXPECT_EQ(window.GetFocusedControl(), nullptr);
}

namespace {

// The modifiers are bits and can be combined with |, held mouse buttons included. Zero, the
// default, is a key pressed on its own.
YSystemEvent Key(int32_t type, int32_t key, uint8_t modifiers = 0)
{
    YSystemEvent event;
    event.type = type;
    event.key = key;
    event.modifiers = modifiers;
    return event;
}

class ShortcutCounter : public YEventTarget
{
public:
    void OnShortcut(YOnKeyboardShortcutParams&) { ++runs; }
    int runs = 0;
};

} // namespace

TEST_F(ControlTreeTest, TabShiftTabAndArrowsMoveTheFocusAndTheirReleasesAreSwallowed)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t key;
        uint8_t modifiers;
        bool handled;
        int expected; // index of the focused control afterwards
    } cases[] = {
        {"Tab", YSystemEvent::KeyDown, 9, 0, true, 2},
        {"Shift+Tab", YSystemEvent::KeyDown, 9, YSystemEvent::Shift, true, 0},
        {"left", YSystemEvent::KeyDown, 37, 0, true, 0},
        {"up", YSystemEvent::KeyDown, 38, 0, true, 0},
        {"right", YSystemEvent::KeyDown, 39, 0, true, 2},
        {"down", YSystemEvent::KeyDown, 40, 0, true, 2},
        {"Tab released", YSystemEvent::KeyUp, 9, 0, true, 1},
        {"right released", YSystemEvent::KeyUp, 39, 0, true, 1},
        {"a letter", YSystemEvent::KeyDown, 'A', 0, false, 1},
        {"a letter released", YSystemEvent::KeyUp, 'A', 0, false, 1},
        {"Escape without closing on it", YSystemEvent::KeyDown, 27, 0, false, 1},
    };
    for (const Case& c : cases) {
        TestWindow window("keys");
        window.tabStop = false;
        // Closing on Escape is on by default in a control. It is turned off here so that the last
        // row shows Escape going through unhandled.
        window.closeOnEscape = false;
        YControl* controls[3] = {new YControl(&window, "a"), new YControl(&window, "b"),
                                 new YControl(&window, "c")};
        window.LinkTabOrder();
        // Starting in the middle gives each outcome its own index: 0 for backwards, 2 for forwards
        // and 1 for no move.
        window.SetFocusedControl(controls[1]);
        YSystemEvent event = Key(c.type, c.key, c.modifiers);
        // The event goes to the focused child and not to the window, yet it is the window's focus
        // that moves.
        EXPECT_EQ(controls[1]->DispatchEvent(event), c.handled) << c.name;
        EXPECT_EQ(window.GetFocusedControl(), controls[c.expected]) << c.name;
    }
}

TEST_F(ControlTreeTest, EscapeClosesAWindowThatClosesOnItAndIsSwallowedEitherWay)
{
    TestWindow window("escape");
    window.closeOnEscape = true;
    YControl* child = new YControl(&window, "child");
    window.Show(nullptr);
    system->ProcessPendingMessages();
    // The release is sent first, while the window is still open, so that a close caused by it
    // would show. It is swallowed all the same.
    YSystemEvent up = Key(YSystemEvent::KeyUp, 27);
    EXPECT_TRUE(child->DispatchEvent(up));
    EXPECT_EQ(window.closed, 0) << "a release closes nothing";
    YSystemEvent down = Key(YSystemEvent::KeyDown, 27);
    EXPECT_TRUE(child->DispatchEvent(down));
    EXPECT_EQ(window.closed, 1);
    EXPECT_FALSE(system->IsVisible(&window));
}

TEST_F(ControlTreeTest, PreviewShortcutsTakeTheKeyBeforeTheFocusedChild)
{
    TestWindow window("preview");
    YControl* child = new YControl(&window, "child");
    ShortcutCounter counter;
    window.OnKeyboardShortcut.Connect(&counter, &ShortcutCounter::OnShortcut, 'S', YSystemEvent::Control,
                                      false, true);
    // The left button is held as well, and the shortcut still takes this key press.
    YSystemEvent stroke = Key(YSystemEvent::KeyDown, 'S', YSystemEvent::Control | YSystemEvent::LeftButton);
    EXPECT_TRUE(window.PreviewEvent(child, stroke));
    // The same key without Control does not belong to the shortcut, so it is left for the focused
    // child.
    YSystemEvent other = Key(YSystemEvent::KeyDown, 'S');
    EXPECT_FALSE(window.PreviewEvent(child, other));
    YSystemEvent release = Key(YSystemEvent::KeyUp, 'S', YSystemEvent::Control);
    EXPECT_TRUE(window.PreviewEvent(child, release));
    YSystemEvent heldRelease =
        Key(YSystemEvent::KeyUp, 'S', YSystemEvent::Control | YSystemEvent::LeftButton);
    EXPECT_FALSE(window.PreviewEvent(child, heldRelease)) << "an exact handler does not match a held button";
    // Runs whatever was posted before the count is read. The result is 1 although two events were
    // taken: the press runs the handler, while its release is only swallowed.
    YGlobalEventProcessor().ExecutePendingEvents();
    EXPECT_EQ(counter.runs, 1);
}
