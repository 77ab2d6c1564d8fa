// Buttons driven by input injected on the offscreen display and its virtual clock: clicks on release
// inside, Enter on the focused and on the default button, toggling, radio groups, modal values,
// buttons without background, the standard kinds, button rows and the repeater.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "controls/STMLTestSupport.h"
#include "controls/StaticTestSupport.h"
#include "controls/YLayoutSide.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YButton.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using Button = YOffscreenDisplay::Button;
using drawingtest::PixelAt;
using statictest::Place;
using statictest::TestWindow;

// The key code these tests inject for Enter, passed without a character. The Return test at the
// end of the file sends YKeyCodes::Return together with u'\r' instead.
constexpr int32_t KeyEnter = 13;
// Where the fixture's windows lie on the screen.
constexpr int32_t WindowX = 10;
// Both values repeat widgettest::WindowX and WindowY. Code in this namespace picks up these copies
// while the inherited helpers use the others, so the two pairs have to change together.
constexpr int32_t WindowY = 10;

// Records the handlers that ran, in order, by the button's id.
class Journal : public YEventTarget
{
public:
    // Connects both events to one list, so the order of the entries tells which of the two
    // handlers ran first for a click.
    void Watch(YButton& button)
    {
        button.OnClick.Connect(this, &Journal::Clicked);
        button.OnNotify.Connect(this, &Journal::Notified);
    }
    void Clicked(YOnClickParams& params)
    {
        // The cast relies on the sender being a control, which holds because Watch connects
        // buttons. A button with the id "toggle" leaves the entry "toggle click".
        entries.push_back(static_cast<YControl*>(params.sender)->GetId().ToStdUtf8() + " click");
    }
    void Notified(YOnNotifyParams& params)
    {
        entries.push_back(static_cast<YControl*>(params.sender)->GetId().ToStdUtf8() + " notify");
    }
    // Compares whole entries, so the argument has to be the id, one space and the event word, as
    // in "button click".
    int Count(const std::string& entry) const
    {
        return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
    }

    std::vector<std::string> entries;
};

// The Screen and Click declared here hide the inherited functions of the same names, so tests in
// this class cannot call the base versions with a single point or with a control and an offset
// unless they qualify the name.
class ButtonTest : public widgettest::WidgetTest
{
protected:
    // A point of the window on the screen.
    static YPoint Screen(int32_t x, int32_t y) { return YPoint{WindowX + x, WindowY + y}; }
    // The centre of the control on the screen.
    static YPoint Centre(const YControl& control)
    {
        // Works from the origin and size the control has at the moment of the call, so the control
        // must be laid out first. A button at 20, 20 of size 80 by 30 gives 60, 35 in the window
        // and 70, 45 on the screen.
        return Screen(control.originX + control.width / 2, control.originY + control.height / 2);
    }
    // Injects the press and the release before it settles once, whereas the inherited Click
    // settles after each. Tests that look at the button while it is held inject the two halves
    // themselves.
    void Click(const YPoint& press, const YPoint& release)
    {
        display.PressButton(Button::Left, press);
        display.ReleaseButton(Button::Left, release);
        Settle();
    }
    void Click(const YControl& control) { Click(Centre(control), Centre(control)); }
    static uint32_t PixelOf(const YBitmap& image, const YControl& control)
    {
        // Samples two pixels in from the top left corner, close to the edge and well away from a
        // centred caption. The image is expected to start at the window's own corner.
        return PixelAt(image, control.originX + 2, control.originY + 2);
    }
    // The screen as the pending repaints left it, nothing else repainted.
    YBitmap Screenshot()
    {
        // Settling runs the repaints that are already due. A control nobody invalidated keeps its
        // old pixels in the result, which is what the radio group test below relies on.
        Settle();
        YBitmap screen;
        display.CaptureScreen(screen);
        return screen;
    }
    static uint32_t ScreenPixelOf(const YBitmap& screen, const YControl& control)
    {
        // The picture covers the screen and not the window, hence the window's position is added,
        // unlike in PixelOf.
        return PixelAt(screen, WindowX + control.originX + 2, WindowY + control.originY + 2);
    }

    // A button built from an element, as the loader builds it.
    static YButton& LoadButton(YControl& parent, const std::string& element)
    {
        YXmlItem item;
        // A failed parse is reported but does not stop the function: the ASSERT macros return
        // without a value and cannot be used in a function that returns a reference.
        EXPECT_TRUE(xmltest::Parse(item, element)) << element;
        // The button starts with an empty id and empty text, and the element supplies both if it
        // has them. Callers get a reference and do not delete the button.
        auto* button = new YButton(&parent, YString(), YContent::FromText(YString(), 0x18));
        button->LoadFromXml(item);
        return *button;
    }
};

TEST_F(ButtonTest, AClickIsPostedOnceOnAReleaseInsideTheButtonAndNeverOutside)
{
    struct Case
    {
        const char* name;
        YPoint press;
        YPoint release;
        bool pressedLook; // while held
        int clicks;
    };
    // The button starts at 20, 20 and is 80 by 30, so 150, 80 lies outside it, while 20, 20 is its
    // very first pixel and counts as inside. The last row shows that a release inside is not
    // enough: the press must have begun there too.
    const Case cases[] = {
        {"press and release inside", Screen(50, 30), Screen(60, 35), true, 1},
        {"released outside", Screen(50, 30), Screen(150, 80), true, 0},
        {"released on the edge", Screen(50, 30), Screen(20, 20), true, 1},
        {"pressed outside, released inside", Screen(150, 80), Screen(50, 30), false, 0},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YButton button(&window, "button", YContent::FromText("Press", 0x18));
        Place(button, 20, 20, 80, 30);
        Journal journal;
        journal.Watch(button);
        Open(window);
        // The press is settled on its own so that the pressed look can be read before the release
        // takes it away.
        display.PressButton(Button::Left, c.press);
        Settle();
        uint8_t state = 0;
        button.GetDrawState(state);
        EXPECT_EQ((state & YButton::DrawPressed) != 0, c.pressedLook) << c.name;
        display.ReleaseButton(Button::Left, c.release);
        Settle();
        EXPECT_EQ(journal.Count("button click"), c.clicks) << c.name;
        // The variable is reused without being reset, so this check also needs GetDrawState to
        // take the pressed bit out of a value that may still contain it.
        button.GetDrawState(state);
        EXPECT_EQ(state & YButton::DrawPressed, 0) << c.name;
        // The flag has to be gone in all four cases, including the release outside, or the button
        // would still count as held when the next input arrives.
        EXPECT_EQ(button.GetButtonFlags() & YButton::PressedByMouse, 0) << c.name;
    }
}

TEST_F(ButtonTest, EnterClicksTheFocusedButtonOnReleaseAndOtherwiseTheDefaultButton)
{
    struct Case
    {
        const char* name;
        const char* focused; // id of the control that holds the focus
        const char* clicked;
    };
    const Case cases[] = {
        {"focused button", "plain", "plain"},
        {"focus on a control that ignores Enter", "other", "default"},
        {"focused default button", "default", "default"},
    };
    for (const Case& c : cases) {
        TestWindow window(300, 100);
        YButton plain(&window, "plain", YContent::FromText("Plain", 0x18));
        YButton byDefault(&window, "default", YContent::FromText("Default", 0x18));
        YControl other(&window, "other");
        Place(plain, 10, 10, 80, 30);
        Place(byDefault, 100, 10, 80, 30);
        Place(other, 200, 10, 80, 30);
        byDefault.MakeDefault();
        Journal journal;
        journal.Watch(plain);
        journal.Watch(byDefault);
        Open(window);
        // The list needs one common element type, so the two buttons are cast to YControl*; the
        // address of other already has that type.
        for (YControl* control :
             {static_cast<YControl*>(&plain), static_cast<YControl*>(&byDefault), &other}) {
            if (control->GetId() == YString(c.focused)) {
                control->SetFocus();
            }
        }
        // The press is settled separately from the release, which lets the empty journal prove
        // that the press alone does nothing.
        display.PressKey(KeyEnter);
        Settle();
        EXPECT_TRUE(journal.entries.empty()) << c.name << ": nothing on the key press";
        display.ReleaseKey(KeyEnter);
        Settle();
        // Comparing the whole list also rules out extra clicks. In the last case the button is
        // both the focused and the default one, and it must still be clicked once and not twice.
        EXPECT_EQ(journal.entries, std::vector<std::string>{std::string(c.clicked) + " click"}) << c.name;
    }
}

TEST_F(ButtonTest, MakingADefaultButtonSetsItsFlagAndFontAndRegistersItInItsWindow)
{
    TestWindow window(200, 100);
    YButton button(&window, "button", YContent::FromText("Default", 0x18));
    button.MakeDefault();
    EXPECT_NE(button.GetButtonFlags() & YButton::DefaultButton, 0);
    // Becoming the default also switches the button to font 1, so a caller that sets its own font
    // has to mind the order of the two calls.
    EXPECT_EQ(button.font, 1);
    const auto& registered = window.GetRegisteredControls();
    EXPECT_NE(std::find(registered.begin(), registered.end(), &button), registered.end());
}

TEST_F(ButtonTest, ASwitchableButtonAlternatesAndPostsItsNotifyBeforeTheClick)
{
    TestWindow window(200, 100);
    YButton& button = LoadButton(window, "<button id=\"toggle\" text=\"Toggle\" switchable=\"1\"/>");
    Place(button, 20, 20, 80, 30);
    Journal journal;
    journal.Watch(button);
    Open(window);
    // The button starts switched off, so three clicks give on, off, on. Clearing the journal in
    // each round means every click is compared with exactly one notify and one click.
    for (const bool expected : {true, false, true}) {
        journal.entries.clear();
        Click(button);
        EXPECT_EQ(button.IsChecked(), expected);
        EXPECT_EQ(journal.entries, (std::vector<std::string>{"toggle notify", "toggle click"}));
    }
    // A plain button never toggles and never notifies.
    YButton& plain = LoadButton(window, "<button id=\"plain\" text=\"Plain\"/>");
    Place(plain, 110, 20, 80, 30);
    journal.Watch(plain);
    // This button joins after the window was opened, so the layout is updated by hand before Click
    // reads the button's origin and size.
    window.UpdateLayout();
    journal.entries.clear();
    Click(plain);
    EXPECT_FALSE(plain.IsChecked());
    EXPECT_EQ(journal.entries, std::vector<std::string>{"plain click"});
}

TEST_F(ButtonTest, ClicksOnARadioPairSelectAndSwitchOffOnlyWhereAllowed)
{
    struct Case
    {
        const char* name;
        const char* unswitchable;
        // Each click in this list is matched by the entry with the same index in groups, so the
        // two lists of a row must have equal length.
        std::vector<const char*> clicks;
        std::vector<int32_t> groups; // the group variable after each click
    };
    // Without switching off, a click on the selected button leaves the group as it is. With it,
    // the group takes the off value, which is -1 here because the elements name none: "two"
    // clicked three times gives 2, -1, 2.
    const Case cases[] = {
        {"second twice", "0", {"two", "two"}, {2, 2}},
        {"second twice, switching off allowed", "1", {"two", "two"}, {2, -1}},
        {"second then first", "0", {"two", "one"}, {2, 1}},
        {"off, then back on", "1", {"two", "two", "two"}, {2, -1, 2}},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        const std::string off = std::string(" unswitchable=\"") + c.unswitchable + "\"";
        YButton& one =
            LoadButton(window, "<button id=\"one\" switchable=\"1\" switchedvalue=\"1\"" + off + "/>");
        YButton& two =
            LoadButton(window, "<button id=\"two\" switchable=\"1\" switchedvalue=\"2\"" + off + "/>");
        Place(one, 10, 10, 80, 30);
        Place(two, 100, 10, 80, 30);
        // Zero is the value of neither button, so both start unselected. The two share this one
        // variable, and each counts as checked exactly while it holds that button's own value.
        int32_t group = 0;
        one.SetRadioGroup(&group);
        two.SetRadioGroup(&group);
        Open(window);
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            // The id is wrapped in a std::string so that the characters are compared and not the
            // pointers.
            Click(std::string(c.clicks[i]) == "one" ? one : two);
            EXPECT_EQ(group, c.groups[i]) << c.name << ", click " << i;
            EXPECT_EQ(one.IsChecked(), group == 1) << c.name << ", click " << i;
            EXPECT_EQ(two.IsChecked(), group == 2) << c.name << ", click " << i;
        }
    }
}

TEST_F(ButtonTest, SetCheckedOnARadioButtonHonoursItsArgument)
{
    struct Case
    {
        const char* name;
        int32_t group;
        bool switchOff;
        bool argument;
        int32_t expected;
    };
    // The button stands for 2, its off value is 7.
    const Case cases[] = {
        {"true selects", 1, false, true, 2},
        {"false on an unselected button changes nothing", 1, false, false, 1},
        {"true on a selected button changes nothing", 2, true, true, 2},
        {"false switches off where allowed", 2, true, false, 7},
        {"false where switching off is not allowed", 2, false, false, 2},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YButton button(&window, "radio", YContent());
        int32_t group = c.group;
        button.SetRadioGroup(&group);
        button.SetRadioValue(2);
        button.SetRadioOffValue(7);
        button.SetSwitchOffAllowed(c.switchOff);
        // The rows that expect an unchanged group would also fail if one of the setters above had
        // left another value in it.
        button.SetChecked(c.argument);
        EXPECT_EQ(group, c.expected) << c.name;
    }
    // The switched attribute of an element goes through the same call: "0" selects nothing.
    TestWindow window(200, 100);
    // These buttons have no radio group, so the attribute ends up in the button's own checked
    // state.
    YButton& loaded = LoadButton(window, "<button switched=\"0\"/>");
    EXPECT_FALSE(loaded.IsChecked());
    YButton& on = LoadButton(window, "<button switched=\"1\"/>");
    EXPECT_TRUE(on.IsChecked());
}

TEST_F(ButtonTest, TheMembersOfAGroupAreLinkedSoTheOldSelectionIsRepaintedAtOnce)
{
    TestWindow window(300, 100);
    auto* first = new YButton(&window, "first", YContent());
    auto* second = new YButton(&window, "second", YContent());
    auto* third = new YButton(&window, "third", YContent());
    int32_t group = 1;
    int32_t value = 1;
    for (YButton* button : {first, second, third}) {
        // Without a background an unselected button looks like the bare window, so a single pixel
        // is enough to tell the selected member from the others.
        button->SetControlType(static_cast<int32_t>(YControlType::NoBackground));
        // The members get the values 1, 2 and 3 in turn. The group starts at 1, which makes the
        // first one selected.
        button->SetRadioValue(value++);
        button->SetRadioGroup(&group);
    }
    Place(*first, 10, 10, 80, 30);
    Place(*second, 100, 10, 80, 30);
    Place(*third, 190, 10, 80, 30);
    // One ring through the three members.
    EXPECT_EQ(first->GetNextRadioButton()->GetNextRadioButton()->GetNextRadioButton(), first);
    Open(window);
    const YBitmap before = Screenshot();
    // The point 5, 5 lies left of and above all three buttons, which start at 10, 10, so it shows
    // the window's own background.
    const uint32_t background = PixelAt(before, WindowX + 5, WindowY + 5);
    const uint32_t selected = ScreenPixelOf(before, *first);
    EXPECT_NE(selected, background);
    EXPECT_EQ(ScreenPixelOf(before, *third), background);
    // The selection changes by a call and not by a click, so no pointer movement can cause the
    // repaint of the first button. That repaint has to come through the link between the members.
    third->SetChecked(true);
    const YBitmap after = Screenshot();
    EXPECT_EQ(ScreenPixelOf(after, *first), background) << "the old selection was repainted";
    EXPECT_EQ(ScreenPixelOf(after, *third), selected);
    // A member that goes leaves the others linked.
    delete second;
    // With two members left, two steps lead back to the start. A pointer to the deleted button
    // left in the ring would be followed here.
    EXPECT_EQ(first->GetNextRadioButton()->GetNextRadioButton(), first);
    delete third;
    // The last remaining member is not linked to itself: its next pointer is null, so code that
    // walks the ring has to allow for null as well as for the return to the start.
    EXPECT_EQ(first->GetNextRadioButton(), nullptr);
}

TEST_F(ButtonTest, BindingTheCheckedStateUsesTheOutsideByteOrCopiesACarriedValue)
{
    TestWindow window(200, 100);
    YButton button(&window, "button", YContent());
    uint8_t outside = 1;
    // From here the button reads and writes the outside byte itself, which is why
    // SetChecked(false) turns it from 1 to 0.
    button.BindChecked(YValueRef<uint8_t>::Bind(outside));
    EXPECT_TRUE(button.IsChecked());
    button.SetChecked(false);
    EXPECT_EQ(outside, 0);
    // A reference that carries a value does not end the binding. Its 1 is copied into the byte in
    // use, which is still the outside one.
    button.BindChecked(YValueRef<uint8_t>(uint8_t{1}));
    EXPECT_EQ(outside, 1) << "a carried value goes into the byte in use";
    // An empty reference ends the binding. The button's own byte was not written while the outside
    // one was bound, so it still reads off although the outside byte is 1.
    button.BindChecked(YValueRef<uint8_t>());
    EXPECT_FALSE(button.IsChecked()) << "back to its own byte, which stayed off";
    button.SetChecked(true);
    EXPECT_EQ(outside, 1);
    EXPECT_TRUE(button.IsStateSet());
}

TEST_F(ButtonTest, TheStateKeysKeepTheSwitchOfToggleAndGroupButtonsOnly)
{
    TestWindow window(200, 100);
    YButton plain(&window, "plain", YContent());
    YButton toggle(&window, "toggle", YContent());
    toggle.SetSwitchable(true);
    toggle.SetChecked(true);
    int32_t group = 2;
    YButton member(&window, "member", YContent());
    // The member's value equals the group variable, so it is selected when its state is saved and
    // writes "1" like the toggle.
    member.SetRadioValue(2);
    member.SetRadioGroup(&group);
    struct Case
    {
        YButton* button;
        const char* saved; // "switched" as written; null: not written
    };
    for (const Case& c : {Case{&plain, nullptr}, Case{&toggle, "1"}, Case{&member, "1"}}) {
        YXmlItem item("state");
        c.button->SaveState(item);
        const YString id = c.button->GetId();
        if (c.saved == nullptr) {
            EXPECT_FALSE(item.HasAttribute("switched")) << id.ToStdUtf8();
        } else {
            EXPECT_EQ(item.GetAttribute("switched", YString()), YString(c.saved)) << id.ToStdUtf8();
        }
    }
    // Read back: a lone toggle takes the value, a group member is selected by a non-zero value only.
    YXmlItem off("state");
    off.SetAttribute("switched", "0");
    toggle.LoadState(off);
    EXPECT_FALSE(toggle.IsChecked());
    // The value 5 belongs to no button here. Loading "0" must leave it alone, since an unselected
    // member may not overwrite a choice that another member of the group has made.
    group = 5;
    member.LoadState(off);
    EXPECT_EQ(group, 5);
    YXmlItem on("state");
    on.SetAttribute("switched", "1");
    member.LoadState(on);
    EXPECT_EQ(group, 2);
    // A plain button ignores the saved value, just as it did not write one above.
    plain.LoadState(on);
    EXPECT_FALSE(plain.IsChecked());
}

TEST_F(ButtonTest, TheSwitchedContentShowsWhileTheButtonIsChecked)
{
    TestWindow window(200, 100);
    YButton button(&window, "button", YContent::FromText("off", 0x18));
    button.SetSwitchedContent(YContent::FromText("on", 0x18));
    EXPECT_EQ(button.GetContent().GetText(), YString("off"));
    button.SetChecked(true);
    EXPECT_EQ(button.GetContent().GetText(), YString("on"));
    EXPECT_EQ(button.GetContent()->alignment, 0);
    // The button is still checked at this point, so this shows that the ordinary content returns
    // when there is no switched content to show.
    button.DropSwitchedContent();
    EXPECT_EQ(button.GetContent().GetText(), YString("off"));
}

TEST_F(ButtonTest, ACancelButtonEndsTheModalRunWithTwoAfterPostingItsClick)
{
    TestWindow dialog(200, 100);
    YButton cancel(&dialog, "cancel", YButton::KindCancel);
    Place(cancel, 20, 20, 80, 30);
    Journal journal;
    journal.Watch(cancel);
    // ShowModal does not return until the run ends, so the click is set up beforehand as a step:
    // its condition waits for the window to be shown, then its action injects the input.
    Steps({{"click cancel", [&] { return display.FindShownWindow("window") != 0; },
            [&] {
                display.PressButton(Button::Left, Centre(cancel));
                display.ReleaseButton(Button::Left, Centre(cancel));
            }}});
    display.AdvanceClock(YWindows::InputTimeout);
    EXPECT_EQ(dialog.ShowModal(nullptr), 2);
    // The click is posted and may still be waiting when the modal run returns, so the pending
    // events are run before the journal is read.
    YGlobalEventProcessor().ExecutePendingEvents();
    EXPECT_EQ(journal.entries, std::vector<std::string>{"cancel click"});
}

TEST_F(ButtonTest, TheStandardKindsShowTheirCaptionAndIconAndCloseOnlyWithAModalValue)
{
    struct Case
    {
        int32_t kind;
        const char* caption;
        YStdIcon icon;
        int32_t modalValue;
    };
    // Kinds 0 to 5 in order. Close and Process carry the modal value 0, which stands for none:
    // clicking them leaves the window open, while the other four close it.
    const Case cases[] = {
        {0, WidgetsTexts::Ok, YStdIcon::Ok, 1},        {1, WidgetsTexts::Cancel, YStdIcon::Cancel, 2},
        {2, WidgetsTexts::Close, YStdIcon::Cancel, 0}, {3, WidgetsTexts::Yes, YStdIcon::Ok, 3},
        {4, WidgetsTexts::No, YStdIcon::Cancel, 4},    {5, WidgetsTexts::Process, YStdIcon::Process, 0},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YButton button(&window, "button", c.kind);
        Place(button, 20, 20, 80, 30);
        const YContent content = button.GetContent();
        EXPECT_EQ(content.GetText(), YString(c.caption)) << c.kind;
        // Masking with the two flags requires both to be set and ignores whatever other flags the
        // content has.
        EXPECT_EQ(content->flags & (YContentData::HasText | YContentData::HasImage),
                  YContentData::HasText | YContentData::HasImage)
            << c.kind;
        EXPECT_EQ(content->imageKind, YContentData::ImageStdIcon) << c.kind;
        EXPECT_EQ(content->imageId, static_cast<int32_t>(c.icon)) << c.kind;
        EXPECT_EQ(button.GetModalValue(), c.modalValue) << c.kind;
        Open(window);
        Click(button);
        EXPECT_EQ(system->IsVisible(&window), c.modalValue == 0) << c.kind;
    }
    TestWindow window(200, 100);
    // Kind 6 is the first past the end of the table. It gives a button with no caption and no
    // modal value.
    YButton beyond(&window, "beyond", 6);
    EXPECT_TRUE(beyond.GetContent().GetText().IsEmpty());
    EXPECT_EQ(beyond.GetModalValue(), 0);
}

TEST_F(ButtonTest, ButtonAttributesOfAnElement)
{
    struct Case
    {
        const char* element;
        int32_t modalValue;
        int32_t controlType;
    };
    // The modal value is found for "ok" as well as for "Cancel" with a capital, and an unknown
    // word such as "maybe" gives 0. For showbackground, "0" leads to control type 1, while "1",
    // "2" and a missing attribute all leave 6.
    const Case cases[] = {
        {"<button modalvalue=\"ok\"/>", 1, 6},
        {"<button modalvalue=\"Cancel\"/>", 2, 6},
        {"<button modalvalue=\"no\" showbackground=\"1\"/>", 4, 6},
        {"<button modalvalue=\"maybe\" showbackground=\"0\"/>", 0, 1},
        {"<button showbackground=\"2\"/>", 0, 6},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YButton& button = LoadButton(window, c.element);
        EXPECT_EQ(button.GetModalValue(), c.modalValue) << c.element;
        EXPECT_EQ(button.controlType, c.controlType) << c.element;
    }
    TestWindow window(200, 100);
    YButton& radio =
        LoadButton(window, "<button switchedvalue=\"4\" unswitchedvalue=\"9\" unswitchable=\"1\"/>");
    EXPECT_EQ(radio.GetRadioValue(), 4);
    EXPECT_EQ(radio.GetRadioOffValue(), 9);
    EXPECT_NE(radio.GetButtonFlags() & YButton::SwitchOffAllowed, 0);
}

TEST_F(ButtonTest, AButtonWithoutBackgroundDrawsNothingUntilHoveredOrPressed)
{
    TestWindow window(200, 100);
    YButton& button = LoadButton(window, "<button showbackground=\"0\"/>");
    Place(button, 20, 20, 80, 30);
    Open(window);
    // The pointer is first put outside the button, so that the idle picture cannot show a hovered
    // one.
    display.MovePointer(Screen(150, 80));
    Settle();
    const YBitmap idle = Capture(window);
    const uint32_t background = PixelAt(idle, 5, 5);
    EXPECT_EQ(PixelOf(idle, button), background);
    display.MovePointer(Centre(button));
    Settle();
    const uint32_t hovered = PixelOf(Capture(window), button);
    EXPECT_NE(hovered, background);
    display.PressButton(Button::Left, Centre(button));
    Settle();
    const uint32_t pressed = PixelOf(Capture(window), button);
    EXPECT_NE(pressed, background);
    // Pressed must differ from hovered as well as from the background, so the three states can be
    // told apart by one pixel.
    EXPECT_NE(pressed, hovered);
    EXPECT_TRUE(button.invertColours);
    // Releasing outside the button has to undo the pressed look too, including the inverted
    // colours checked at the end.
    display.ReleaseButton(Button::Left, Screen(150, 80));
    Settle();
    display.MovePointer(Screen(150, 80));
    Settle();
    EXPECT_EQ(PixelOf(Capture(window), button), background);
    EXPECT_FALSE(button.invertColours);
}

TEST_F(ButtonTest, TheOkCancelRowPutsADefaultOkAndACancelIntoABottomLayout)
{
    TestWindow window(200, 100);
    // The second argument decides whether there is a Cancel button. With false, as further down,
    // second is null and the layout holds a single button.
    const YButtonRow row = YButtonRow::CreateOkCancel(&window, true);
    ASSERT_NE(dynamic_cast<YLayoutBottom*>(row.layout), nullptr);
    EXPECT_EQ(row.first->GetId(), YString(WidgetsTexts::OkButtonId));
    EXPECT_EQ(row.second->GetId(), YString(WidgetsTexts::CancelButtonId));
    EXPECT_EQ(row.layout->GetControls(), (std::vector<YControl*>{row.first, row.second}));
    EXPECT_EQ(row.first->minimalClientHeight, 20);
    EXPECT_NE(row.first->GetButtonFlags() & YButton::DefaultButton, 0);
    EXPECT_EQ(row.second->GetButtonFlags() & YButton::DefaultButton, 0);
    EXPECT_EQ(row.first->GetModalValue(), 1);
    EXPECT_EQ(row.second->GetModalValue(), 2);

    TestWindow other(200, 100);
    const YButtonRow close = YButtonRow::CreateOkCancel(&other, false);
    EXPECT_EQ(close.second, nullptr);
    EXPECT_EQ(close.layout->GetControls().size(), 1u);
    const YButtonRow closing = YButtonRow::CreateClose(&other);
    EXPECT_EQ(closing.first->GetId(), YString(WidgetsTexts::CloseButtonId));
    // The close button carries no modal value, yet it is made the default button like OK.
    EXPECT_EQ(closing.first->GetModalValue(), 0);
    EXPECT_NE(closing.first->GetButtonFlags() & YButton::DefaultButton, 0);
}

TEST_F(ButtonTest, EnterInAWindowWithAnOkRowEndsItsModalRunWithOne)
{
    TestWindow dialog(200, 100);
    YControl field(&dialog, "field");
    Place(field, 10, 10, 50, 20);
    // The returned row is not needed: OK is the window's default button, so Enter reaches it while
    // the field, which ignores the key, has the focus.
    YButtonRow::CreateOkCancel(&dialog, true);
    Steps({{"press Enter", [&] { return display.FindShownWindow("window") != 0; },
            [&] {
                field.SetFocus();
                display.PressKey(KeyEnter);
                display.ReleaseKey(KeyEnter);
            }}});
    display.AdvanceClock(YWindows::InputTimeout);
    EXPECT_EQ(dialog.ShowModal(nullptr), 1);
}

TEST_F(ButtonTest, ARepeaterClicksAtOnceThenEverFasterDownToFortyMillisecondsUntilReleased)
{
    TestWindow window(200, 100);
    YRepeaterButton repeater(&window, "repeater", YContent::FromText("+", 0x18));
    Place(repeater, 20, 20, 80, 30);
    Journal journal;
    journal.Watch(repeater);
    Open(window);
    auto clicks = [&] { return journal.Count("repeater click"); };
    display.PressButton(Button::Left, Centre(repeater));
    Settle();
    EXPECT_EQ(clicks(), 1) << "at once";
    // Each interval is nine tenths of the one before, rounded down, and at least 40: 162 gives
    // 145.8 and so 145, 145 gives 130, and 43 would give 38 but stays at 40. The repeated 40s at
    // the end show that the lower limit holds.
    const int32_t intervals[] = {200, 180, 162, 145, 130, 117, 105, 94, 84,
                                 75,  67,  60,  54,  48,  43,  40,  40, 40};
    int expected = 1;
    for (const int32_t interval : intervals) {
        EXPECT_EQ(repeater.GetCurrentInterval(), interval);
        // Stopping one millisecond short and then adding the last one pins the click to the exact
        // end of the interval, neither earlier nor later.
        display.AdvanceClock(static_cast<uint32_t>(interval - 1));
        Settle();
        EXPECT_EQ(clicks(), expected) << "before " << interval << " ms";
        display.AdvanceClock(1);
        Settle();
        EXPECT_EQ(clicks(), ++expected) << "after " << interval << " ms";
    }
    display.ReleaseButton(Button::Left, Centre(repeater));
    Settle();
    // A second is many times the 40 ms interval reached by now, so a timer still running would
    // show up as extra clicks.
    display.AdvanceClock(1000);
    Settle();
    EXPECT_EQ(clicks(), expected) << "no click on release and none after it";
    EXPECT_FALSE(repeater.timerRunning);
}

TEST_F(ButtonTest, AHeldEnterRepeatsTheFocusedRepeaterToo)
{
    TestWindow window(200, 100);
    YRepeaterButton repeater(&window, "repeater", YContent::FromText("+", 0x18));
    Place(repeater, 20, 20, 80, 30);
    Journal journal;
    journal.Watch(repeater);
    Open(window);
    repeater.SetFocus();
    // The key is injected once and held, so the second click comes from the button's own timer and
    // not from repeated key input. Unlike a plain button, the repeater clicks on the press.
    display.PressKey(KeyEnter);
    Settle();
    EXPECT_EQ(journal.Count("repeater click"), 1);
    display.AdvanceClock(200);
    Settle();
    EXPECT_EQ(journal.Count("repeater click"), 2);
    display.ReleaseKey(KeyEnter);
    Settle();
    display.AdvanceClock(1000);
    Settle();
    EXPECT_EQ(journal.Count("repeater click"), 2);
}

// A worker switches a button while the GUI thread paints it.
class ButtonThreads : public ButtonTest
{
};

TEST_F(ButtonThreads, AWorkerSwitchesAButtonWhileTheWindowPaints)
{
    TestWindow window(200, 100);
    YButton button(&window, "switch", YContent::FromText("on", 0x18));
    button.SetSwitchable(true);
    Place(button, 20, 20, 80, 30);
    Open(window);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int i = 0; !stop; ++i) {
            button.SetChecked(i % 2 == 0);
        }
        // Sets a known final state once the loop has ended. The loop may stop after either value,
        // so without this line the last check could go either way.
        button.SetChecked(true);
    });
    // Painted, and read as a click handler reads it, while the worker switches.
    for (int round = 0; round < 300; ++round) {
        Capture(window);
        for (int i = 0; i < 1000; ++i) {
            // The result is dropped on purpose, as its value depends on the timing; what matters
            // is that the read runs alongside the worker's writes.
            button.IsChecked();
        }
    }
    // The flag must be set before the join, or the worker would go on looping and the join would
    // not return.
    stop = true;
    worker.join();
    EXPECT_TRUE(button.IsChecked());
}

} // namespace

namespace {

// Buttons with information drawn with the rich-text test style: fixed-advance fonts, so the
// pictures do not depend on the font engine.
class InfoButtonTest : public guitest::OffscreenTest
{
protected:
    InfoButtonTest()
    {
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        // The plain pointer is taken before the system is moved into the module, which owns it
        // from then on. It may be used for as long as the module member lives.
        system = ownSystem.get();
        module.CreateWindows(std::make_unique<stmltest::STMLStyle>(), std::move(ownSystem));
    }

    YBitmap Render(YControl& window)
    {
        window.Show(nullptr);
        system->ProcessPendingMessages();
        YBitmap image;
        EXPECT_TRUE(system->CaptureWindowImage(&window, image));
        return image;
    }

    YWindowsModule module;
    YWindowSystemOffscreen* system = nullptr;
};

TEST_F(InfoButtonTest, AnInfoButtonShowsItsIconBoldTitleAndInformation)
{
    struct Case
    {
        const char* file;
        int32_t icon;
    };
    const Case cases[] = {
        {"info_button_icon", static_cast<int32_t>(YStdIcon::Ok)},
        {"info_button_no_icon", -1},
    };
    for (const Case& c : cases) {
        TestWindow window(240, 60);
        YButtonWithInfo button(&window, "info", "Install", "Copies the files", c.icon);
        Place(button, 10, 8, 220, 44);
        const YContent content = button.GetContent();
        // Ends the test at once if there is no document, so no picture is compared for a button
        // that lacks its rich text.
        ASSERT_NE(content->GetDocument(), nullptr) << c.file;
        EXPECT_EQ(content->flags & YContentData::HasDocument, YContentData::HasDocument) << c.file;
        drawingtest::ExpectGolden(Render(window), std::string("widgets/") + c.file + ".png");
    }
}

} // namespace

namespace {

TEST_F(ButtonThreads, ReturnPressesTheDefaultButtonOnlyWhileAWorkerLeavesItEnabledAndShown)
{
    TestWindow window(200, 100);
    YButton button(&window, "default", YContent::FromText("go", 0x18));
    Place(button, 20, 20, 80, 30);
    button.MakeDefault();
    std::atomic<int> clicks{0};
    struct Counter : YEventTarget
    {
        explicit Counter(std::atomic<int>& clicks) : clicks(clicks) {}
        void OnClick(YOnClickParams&) { ++clicks; }
        std::atomic<int>& clicks;
    } counter(clicks);
    button.OnClick.Connect(&counter, &Counter::OnClick);
    Open(window);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int i = 0; !stop; ++i) {
            // The two remainders give every mix of states over fifteen steps: step 0 is disabled
            // and hidden, step 1 enabled and shown, step 3 only disabled, step 5 only hidden.
            button.SetEnabled(i % 3 != 0);
            button.SetVisible(i % 5 != 0);
        }
        // The worker leaves the button shown but disabled, so in the final check only the
        // disabling can keep Return from clicking it.
        button.SetEnabled(false);
        button.SetVisible(true);
    });
    // Return reaches the window, as from a loop the pump runs, while the worker switches.
    for (int round = 0; round < 200; ++round) {
        display.PressKey(YKeyCodes::Return, u'\r');
        display.ReleaseKey(YKeyCodes::Return);
        Settle();
    }
    stop = true;
    worker.join();
    // How many clicks the race produced depends on the timing and is not checked. The count is
    // read after the join, when nothing switches the button any more, and must stay the same over
    // one more Return.
    const int before = clicks.load();
    display.PressKey(YKeyCodes::Return, u'\r');
    display.ReleaseKey(YKeyCodes::Return);
    Settle();
    EXPECT_EQ(before, clicks.load()) << "greyed, it takes no Return";
    // The counter is declared after the button and so is destroyed before it. Disconnecting keeps
    // the button's event from holding a target that no longer exists.
    button.OnClick.DisconnectTarget(&counter);
}

} // namespace
