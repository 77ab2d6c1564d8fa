// Caption buttons under the textured style with the built-in style: which standard buttons a
// caption shows, the program's own buttons with their gaps, hiding, double clicks on the caption,
// clicks reaching the caption button and its state restored from a state item.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "DefaultStyleTestSupport.h"
#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanel.h"
#include "styles/YCaptionButton.h"
#include "styles/YTexturedStyleCaption.h"
#include "support/WindowSystemTestSupport.h"
#include "widgets/YButton.h"
#include "xml/YXmlItem.h"

namespace {

using Instance = YTexturedStyle::ControlCaptionInstance;

// The style under test lives inside the builtin member, and the textured reference is bound to it,
// so builtin has to be declared first. The window comes last and is therefore destroyed before the
// style it was attached to.
class CaptionButtonTest : public guitest::WindowSystemTest
{
protected:
    CaptionButtonTest()
    {
        window.SetStyle(&textured);
        window.captionType = static_cast<int32_t>(YCaptionType::Normal);
    }
    ~CaptionButtonTest() override
    {
        // Detaching needs both the style and the window alive, so it happens here, before the
        // members are destroyed. It also runs after tests that detached the window themselves or
        // never attached it, so a surplus detach must do no harm.
        textured.DetachControl(&window);
        window.SetStyle(nullptr);
    }

    // Attaches the control, or refreshes it if it is attached already, and fetches the caption row
    // stored under the instance tag. The result is null when the control has no caption row.
    Instance* Attach(YControl& control)
    {
        textured.AttachControl(&control);
        return dynamic_cast<Instance*>(control.tags.Get(Instance::InstanceTag));
    }
    // A standard button may be absent or merely hidden; both count as not shown.
    static bool Shown(const YButton* button) { return button != nullptr && button->visible; }

    // Adds a button that cannot be switched, with the extra flags on top of those its constructor
    // sets. The returned reference stays usable because moving the pointer hands over ownership
    // without moving the button itself.
    YCaptionButton& AddOwn(YControl& control, const char* name, uint16_t extraFlags)
    {
        auto button = std::make_unique<YCaptionButton>(YString(name), YContent::FromLiteral(name, 0), false);
        button->flags |= extraFlags;
        YCaptionButton& added = *button;
        control.AddCaptionButton(std::move(button));
        return added;
    }

    defaultstyletest::BuiltinStyle builtin;
    YTexturedStyle& textured = builtin.style;
    guitest::TestWindow window{"captioned"};
};

TEST_F(CaptionButtonTest, StandardButtonsFollowTheCaptionFlagsAndTheWindowsState)
{
    struct Case
    {
        const char* name;
        uint8_t flags;
        bool resizable, collapsed, useParentHelp;
        bool close, maximize, minimize, help;
    };
    // A caption flag only permits a button. Maximize also needs a window that is resizable and not
    // collapsed, and Help is dropped when the parent's help is used. Flags 15 on a window that is
    // not resizable thus show three buttons.
    const Case cases[] = {
        {"flags 15, not resizable", 15, false, false, false, true, false, true, true},
        {"flags 15, resizable", 15, true, false, false, true, true, true, true},
        {"collapsed", 15, true, true, false, true, false, true, true},
        {"help from the parent", 15, true, false, true, true, true, true, false},
        {"close only", 1, true, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        window.captionFlags = c.flags;
        window.resizableX = window.resizableY = c.resizable;
        window.collapsed = c.collapsed;
        window.useParentHelp = c.useParentHelp;
        // The same window is attached again for each case, so the row must also take away buttons
        // an earlier case showed: Maximize appears in the second case and has to go in the third.
        Instance* instance = Attach(window);
        ASSERT_NE(instance, nullptr) << c.name;
        EXPECT_TRUE(instance->GetPanel()->visible) << c.name;
        EXPECT_EQ(Shown(instance->GetStandardButton(Instance::Close)), c.close) << c.name;
        EXPECT_EQ(Shown(instance->GetStandardButton(Instance::Maximize)), c.maximize) << c.name;
        EXPECT_EQ(Shown(instance->GetStandardButton(Instance::Minimize)), c.minimize) << c.name;
        EXPECT_EQ(Shown(instance->GetStandardButton(Instance::Help)), c.help) << c.name;
        EXPECT_FALSE(Shown(instance->GetStandardButton(Instance::Collapse))) << c.name;
        // The count covers shown buttons only. The first operand is converted to an integer and
        // the other flags are added as 0 or 1, so the second case expects 4.
        EXPECT_EQ(instance->GetCount(), int32_t{c.close} + c.maximize + c.minimize + c.help) << c.name;
    }
    window.collapsed = false;
}

TEST_F(CaptionButtonTest, ButtonsLineUpFromTheRightInTheirOrder)
{
    window.captionFlags = 15;
    Instance* instance = Attach(window);
    YPanel* panel = instance->GetPanel();
    EXPECT_EQ(panel->GetId().ToStdUtf8(), "CaptionPanel");
    EXPECT_TRUE(panel->captionPanel && panel->overlayControl && !panel->enableSaveState);
    // The window is never shown here, so the row is laid out by hand before positions are
    // compared: first its client area, then the layouts within it.
    panel->UpdateClientRectangles();
    panel->ArrangeLayouts();
    const YButton* close = instance->GetStandardButton(Instance::Close);
    const YButton* maximize = instance->GetStandardButton(Instance::Maximize);
    const YButton* minimize = instance->GetStandardButton(Instance::Minimize);
    const YButton* help = instance->GetStandardButton(Instance::Help);
    // From the right edge the order is Close, Maximize, Minimize, Help, so x falls along that
    // list.
    EXPECT_GT(close->x, maximize->x);
    EXPECT_GT(maximize->x, minimize->x);
    EXPECT_GT(minimize->x, help->x);
    EXPECT_EQ(close->controlType, static_cast<int32_t>(YControlType::CaptionButton));
    EXPECT_FALSE(close->tabStop);
}

TEST_F(CaptionButtonTest, OwnButtonsGetAGapOnlyAfterAnotherButton)
{
    struct Case
    {
        const char* name;
        uint8_t captionFlags;
        uint16_t firstFlags, secondFlags;
        std::vector<bool> gaps; // per layout of the panel: an occupied border or a button
    };
    // Own buttons are placed last added first, after the standard ones. A gap goes in only if
    // something has been placed already. With the gap flag on both, the layouts are second, gap,
    // first: the second button's own gap is dropped because it opens the row. With Close present
    // they are Close, gap, second, first.
    const Case cases[] = {
        {"gap on the second, placed first", 0, 0, YCaptionButton::GapBefore, {false, false}},
        {"gap on both", 0, YCaptionButton::GapBefore, YCaptionButton::GapBefore, {false, true, false}},
        {"after Close", 1, 0, YCaptionButton::GapBefore, {false, true, false, false}},
    };
    for (const Case& c : cases) {
        // A new window per case, since own buttons would otherwise pile up on the shared one.
        guitest::TestWindow owner{"own buttons"};
        owner.SetStyle(&textured);
        owner.captionType = static_cast<int32_t>(YCaptionType::Normal);
        owner.captionFlags = c.captionFlags;
        AddOwn(owner, "first", c.firstFlags);
        AddOwn(owner, "second", c.secondFlags);
        Instance* instance = Attach(owner);
        std::vector<bool> gaps;
        for (YLayout* layout : instance->GetPanel()->GetLayouts()) {
            gaps.push_back(dynamic_cast<YLayoutOccupyBorder*>(layout) != nullptr);
        }
        EXPECT_EQ(gaps, c.gaps) << c.name;
        // Finds the second button's layout: index 0 when it opens the row, otherwise past Close
        // and the gap, 1 + 1 = 2.
        auto* second = dynamic_cast<YLayoutSide*>(
            instance->GetPanel()->GetLayouts()[c.captionFlags != 0 ? 1 + c.gaps[1] : 0]);
        ASSERT_NE(second, nullptr) << c.name;
        // The control is named after the button's zero-based place in the order of adding, not its
        // place in the row, so the second button is Button1 wherever it stands.
        EXPECT_EQ(second->GetControls().front()->GetId().ToStdUtf8(), "Button1") << c.name;
        // The fixture's destructor looks after its own window only, so this one is detached here,
        // before it goes out of scope.
        textured.DetachControl(&owner);
        owner.SetStyle(nullptr);
    }
}

TEST_F(CaptionButtonTest, AHiddenCaptionButtonKeepsItsControl)
{
    window.captionFlags = 0;
    YCaptionButton& own = AddOwn(window, "tool", 0);
    own.SetHelp("Tool help");
    Attach(window);
    YControl* control = textured.GetCaptionButtonControl(nullptr, &own);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->visible);
    EXPECT_EQ(control->GetHelp().ToStdUtf8(), "Tool help");
    // The complement is computed as an int, hence the cast back to 16 bits. The flags are a plain
    // field, so changing them tells nobody; the attach that follows carries the change to the
    // control.
    own.flags &= static_cast<uint16_t>(~YCaptionButton::Visible);
    Attach(window);
    // Hiding keeps the same control object, so a pointer obtained earlier remains good across
    // attaches and the button can return without being rebuilt.
    EXPECT_EQ(textured.GetCaptionButtonControl(nullptr, &own), control);
    EXPECT_FALSE(control->visible);
    // Visible and Enabled act independently: the button comes back on the row but is disabled.
    own.flags &= static_cast<uint16_t>(~YCaptionButton::Enabled);
    own.flags |= YCaptionButton::Visible;
    Attach(window);
    EXPECT_TRUE(control->visible);
    EXPECT_FALSE(control->enabled);

    // Detaching ends the link from caption button to control and removes the row from the window's
    // tags, while the caption button itself still belongs to the window.
    textured.DetachControl(&window);
    EXPECT_EQ(textured.GetCaptionButtonControl(nullptr, &own), nullptr);
    EXPECT_EQ(window.tags.Get(Instance::InstanceTag), nullptr);
}

TEST_F(CaptionButtonTest, AButtonThatAsksForMoreRoomThanTheDefaultGetsIt)
{
    window.captionFlags = 0;
    YCaptionButton& plain = AddOwn(window, "plain", 0);
    YCaptionButton& wide = AddOwn(window, "wide", 0);
    // The request concerns the client area, while the check below reads the whole control's width,
    // hence at least 60 rather than exactly 60. It is set before attaching, when the control gets
    // its size.
    wide.minimalClientWidth = 60;
    Attach(window);
    const YControl* plainControl = textured.GetCaptionButtonControl(nullptr, &plain);
    const YControl* wideControl = textured.GetCaptionButtonControl(nullptr, &wide);
    ASSERT_NE(plainControl, nullptr);
    ASSERT_NE(wideControl, nullptr);
    EXPECT_GE(wideControl->width, 60);
    EXPECT_LT(plainControl->width, 60) << "without a request the style's size stays";
}

TEST_F(CaptionButtonTest, DoubleClicksOnACollapsablePanelsCaptionCollapseAndExpandIt)
{
    YPanel panel(&window, "group", true);
    panel.captionType = static_cast<int32_t>(YCaptionType::Normal);
    panel.collapsable = true;
    // Gives the panel's row a program button as well, so that the panel's destruction at the end
    // of the test has such a control to clear up.
    AddOwn(panel, "tool", 0);
    Instance* instance = Attach(panel);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(Shown(instance->GetStandardButton(Instance::Collapse)));
    EXPECT_FALSE(Shown(instance->GetStandardButton(Instance::Close))) << "not its own window";
    // The event is fired on the caption row's panel, not on the collapsable panel itself; the row
    // passes it on by toggling the collapsed flag of the control it belongs to.
    instance->GetPanel()->OnLeftDoubleClick.Fire(YOnClickParams{});
    EXPECT_TRUE(panel.collapsed);
    instance->GetPanel()->OnLeftDoubleClick.Fire(YOnClickParams{});
    EXPECT_FALSE(panel.collapsed);
    // The panel leaves the style as it is destroyed, its caption row and button control with it.
}

TEST_F(CaptionButtonTest, AClickCopiesTheStateIntoTheCaptionButtonAndFiresItsEvent)
{
    struct Listener : YEventTarget
    {
        void OnClick(YOnItemParams<YCaptionButton*>& params)
        {
            clicked.push_back(params.item);
            // The state is noted during the event, not after it. This proves the order: the
            // control's state is copied into the caption button first, and only then does the
            // button's event fire, so listeners read the new state.
            states.push_back(params.item->IsChecked());
        }
        std::vector<YCaptionButton*> clicked;
        std::vector<bool> states;
    } listener;
    window.captionFlags = 0;
    auto button =
        std::make_unique<YCaptionButton>(YString("presetbutton"), YContent::FromLiteral("P", 0), true);
    YCaptionButton& own = *button;
    own.OnClick.Connect(&listener, &Listener::OnClick);
    window.AddCaptionButton(std::move(button));
    Attach(window);
    auto* control = dynamic_cast<YButton*>(textured.GetCaptionButtonControl(nullptr, &own));
    ASSERT_NE(control, nullptr);
    // Firing the event by hand does not toggle anything, so the checked state a real click would
    // leave is set first.
    control->SetChecked(true);
    control->OnClick.Fire(YOnClickParams{nullptr, control, 0, 0});
    ASSERT_EQ(listener.clicked.size(), 1u);
    EXPECT_EQ(listener.clicked[0], &own);
    EXPECT_TRUE(listener.states[0]);
    EXPECT_TRUE(own.IsStateGiven());
}

TEST_F(CaptionButtonTest, ASwitchableCaptionButtonRestoresItsStateFromAStateItem)
{
    struct Case
    {
        const char* name;
        bool switchable;
        const char* stored; // null: no attribute
        uint8_t before, after;
    };
    // Only a switchable button reads the item. A missing attribute leaves 1 as it was instead of
    // resetting it to 0, and the button that is not switchable ignores the stored 1.
    const Case cases[] = {
        {"stored 1", true, "1", 0, 1},
        {"stored 0", true, "0", 1, 0},
        {"nothing stored keeps the state", true, nullptr, 1, 1},
        {"not switchable", false, "1", 0, 0},
    };
    for (const Case& c : cases) {
        // The button works on this byte through the pointer it is given, so a restored state shows
        // up directly in the caller's variable.
        uint8_t outside = c.before;
        YCaptionButton button(YString("presetbutton"), YContent(), c.switchable, 0, &outside, false);
        YXmlItem item;
        if (c.stored != nullptr) {
            // The attribute is named after the button, which is how it finds its own entry in the
            // item.
            item.SetAttribute("presetbutton", c.stored);
        }
        button.LoadState(item);
        EXPECT_EQ(outside, c.after) << c.name;
        EXPECT_EQ(button.IsStateGiven(), c.switchable) << c.name;
    }

    // The bound button control shows the restored state.
    window.captionFlags = 0;
    auto owned =
        std::make_unique<YCaptionButton>(YString("presetbutton"), YContent::FromLiteral("P", 0), true);
    YCaptionButton& own = *owned;
    window.AddCaptionButton(std::move(owned));
    Attach(window);
    auto* control = dynamic_cast<YButton*>(textured.GetCaptionButtonControl(nullptr, &own));
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->IsChecked());
    YXmlItem item;
    item.SetAttribute("presetbutton", "1");
    // No new attach follows: loading the state has to reach the bound control by itself.
    own.LoadState(item);
    EXPECT_TRUE(control->IsChecked());
    YXmlItem saved;
    // Saving writes under the same name, so what was loaded comes back as "1" and the round trip
    // is closed.
    own.SaveState(saved);
    EXPECT_EQ(saved.GetAttribute("presetbutton", "").ToStdUtf8(), "1");
}

TEST_F(CaptionButtonTest, TheCaptionExtentIsTheCaptionHeightPlusTheFrame)
{
    // An invalid but non-null pointer that must not be followed; it only shows that the call
    // overwrites it with null.
    YObject* record = reinterpret_cast<YObject*>(1);
    int32_t height = 0;
    // The window has not been attached yet, so the extent comes from the style's measures and the
    // caption type, without a caption row. Unlike the base style, this one adds a frame height to
    // the caption's.
    textured.GetCaptionExtent(&window, record, height);
    int32_t x = 0;
    int32_t y = 0;
    textured.GetFrameSize(window.controlType, false, x, y);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(height, textured.window.GetCaption(window.captionType)->captionHeight + y);
    // Type 0 means no caption: the extent falls back to two frame heights, as in the base style.
    window.captionType = 0;
    textured.GetCaptionExtent(&window, record, height);
    EXPECT_EQ(height, 2 * y);
    EXPECT_EQ(Attach(window), nullptr) << "no caption, no caption row";
}

} // namespace
