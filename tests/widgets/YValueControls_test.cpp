// Trackers, knobs, rotators, value buttons and switchers driven by input injected on the offscreen
// display: relative drags with the pointer put back, fine steps, keys, restores, right clicks,
// choices and entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/StaticTestSupport.h"
#include "io/YMessageService.h"
#include "lists/MenuTestSupport.h"
#include "lists/YEditTextDialog.h"
#include "lists/YMenu.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YValueControls.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YMessage.h"
#include "xml/XmlTestSupport.h"
#include "xml/YValueEnum.h"
#include "xml/YValueNumber.h"
#include "xml/YXmlItem.h"

namespace {

using Button = YOffscreenDisplay::Button;
using statictest::Place;
using statictest::TestWindow;

// Where the test windows stand on the display. Input takes points on the display, so these are
// added to a control's origin; a window opened elsewhere would be missed by the clicks.
constexpr int32_t WindowX = 10;
constexpr int32_t WindowY = 10;
// Virtual key codes. The tests also write the arrow keys as plain numbers: 37 left, 39 right and
// 40 down.
constexpr int32_t KeyEscape = 27;
constexpr int32_t KeyHome = 36;
constexpr int32_t KeyEnd = 35;
constexpr int32_t KeyReturn = 13;
constexpr int32_t KeyUp = 38;
// The value field the test style gives every tracker: its right 20 pixels.
constexpr int32_t FieldWidth = 20;

// A style whose tracker rail runs over the whole width left of the value field.
class TrackerStyle : public guitest::BaseTestStyle
{
public:
    // Gives the share of the rail left of x. In a tracker 221 wide the rail is 200 long, so x = 50
    // gives 0.25. The share is not clamped here, and the control has to be wider than 21 pixels
    // for the rail to have a length.
    double GetTrackerValueAt(YControl* control, int32_t x) override
    {
        return static_cast<double>(x) / (control->width - FieldWidth - 1);
    }
    void GetTrackerValueButtonRectangle(YRect& rectangle, YControl* control) override
    {
        // For a width of 221 the field runs from 201 up to 221, so x = 200 is still the rail's end
        // and x = 210 is inside the field.
        rectangle = YRect{control->width - FieldWidth, 0, control->width, control->height};
    }
};

// Holds a styled window, a responder that takes the message requests, and helpers that send input
// to the display. Tests that go through a table make a window for each row instead and leave this
// one closed.
class ValueControlsTest : public statictest::ContentControlTest
{
protected:
    ValueControlsTest()
    {
        // Registers the creators that the loader test looks up by element. The destructor clears
        // them again, so each test starts with its own registration.
        YCreateControlLoader();
        scope = std::make_unique<YMessageResponderScope>(responder);
        window.SetStyle(&trackerStyle);
    }
    ~ValueControlsTest() override { YControl::YXmlLoader::Clear(); }

    // The clock is moved on by the input timeout before a test sends any input. Tests with windows
    // of their own repeat the same three steps after making their controls.
    void Open()
    {
        window.Show(nullptr);
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
    }
    void Settle()
    {
        // The display goes first, because handling its input can post events; the pending events
        // are then executed so that the results are in place when a check runs.
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
    }
    static YPoint Centre(const YControl& control)
    {
        // For a control at 20, 20 that is 40 by 40, this is 10 + 20 + 20 = 50 in both directions.
        return YPoint{WindowX + control.originX + control.width / 2,
                      WindowY + control.originY + control.height / 2};
    }
    static YPoint Offset(const YPoint& point, int32_t dx, int32_t dy)
    {
        return YPoint{point.x + dx, point.y + dy};
    }
    // The entry window is open; the text typed in place of the value's, then Enter.
    void Confirm(YEditTextDialog* dialog, const char* text)
    {
        // A failed assertion here leaves this helper only, and the test goes on. The callers check
        // the value afterwards, which then fails too.
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsWindowVisible());
        dialog->GetEditor()->SetText(YString(text));
        display.PressKey(YKeyCodes::Return, u'\r');
        display.ReleaseKey(YKeyCodes::Return);
        Settle();
        EXPECT_FALSE(dialog->IsWindowVisible());
    }
    // Presses without releasing, so that the key counts as held for the mouse input that follows.
    // Each call needs its Let, or the key stays down for the rest of the test.
    void Hold(int32_t key) { display.PressKey(key); }
    void Let(int32_t key) { display.ReleaseKey(key); }
    void Stroke(int32_t key)
    {
        display.PressKey(key);
        display.ReleaseKey(key);
        Settle();
    }
    // Presses at the point, moves by dy, releases where the pointer is then.
    void Drag(Button button, const YPoint& from, int32_t dy)
    {
        display.PressButton(button, from);
        Settle();
        display.MovePointer(Offset(from, 0, dy));
        Settle();
        // Asks for the pointer's position because a relative drag puts the pointer back to where
        // it started; a release at the moved point would not match that.
        display.ReleaseButton(button, display.GetPointerPosition());
        Settle();
    }
    void Click(Button button, const YPoint& point)
    {
        // Press and release are both queued before the display runs, so the control handles them
        // in one go.
        display.PressButton(button, point);
        display.ReleaseButton(button, point);
        Settle();
    }
    std::vector<std::string> Warps() const
    {
        std::vector<std::string> warps;
        for (const std::string& entry : display.GetCallLog()) {
            // Searching backwards from position 0 can match only at the start, so this is a test
            // for the prefix. The log goes back to its last clearing, not to the last action.
            if (entry.rfind("warp ", 0) == 0) {
                warps.push_back(entry);
            }
        }
        return warps;
    }
    static std::string WarpTo(const YPoint& point)
    {
        // Must match the text the display logs, such as "warp (40, 50)", since the two are
        // compared as strings.
        return "warp (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
    }
    // The range is 0 to 1000, and the number given is also the default that a reset returns to.
    static YValueDouble* Number(double value) { return new YValueDouble(YValueRef<double>(value), 0, 1000); }

    // Members are destroyed from the last to the first: the window goes before the style it uses,
    // and the scope before the responder it was given.
    TrackerStyle trackerStyle;
    YScriptedResponder responder;
    std::unique_ptr<YMessageResponderScope> scope;
    TestWindow window{300, 200};
    widgettest::NotifyCounter notices;
};

TEST_F(ValueControlsTest, RelativeDragsStepByTheRiseAndPutThePointerBack)
{
    struct Case
    {
        const char* name;
        const char* kind;
        Button button;
        int32_t heldKey;   // 0 for none
        bool middleAsWell; // the middle button pressed on the control during a left drag
        double expected;   // from 500, dragged 10 pixels up
    };
    // A pixel of rise is worth 4 in a plain left drag and 1 in a fine one, so ten pixels from 500
    // give 540 or 510. Ctrl makes a drag fine, as does the middle button, alone or pressed during
    // a left drag. A tracker has no plain left row because there the left button tracks the
    // pointer.
    const Case cases[] = {
        {"knob", "knob", Button::Left, 0, false, 540},
        {"knob with Ctrl", "knob", Button::Left, VK_CONTROL, false, 510},
        {"knob with the middle button", "knob", Button::Left, 0, true, 510},
        {"rotator", "rotator", Button::Left, 0, false, 540},
        {"value button, middle drag", "valuebutton", Button::Middle, 0, false, 510},
        {"value button, left drag", "valuebutton", Button::Left, 0, false, 540},
        {"tracker with Ctrl", "tracker", Button::Left, VK_CONTROL, false, 510},
        {"tracker, middle drag", "tracker", Button::Middle, 0, false, 510},
    };
    for (const Case& test : cases) {
        TestWindow host{300, 200};
        host.SetStyle(&trackerStyle);
        auto* value = Number(500);
        YDraggedValueControl* control = nullptr;
        const std::string kind = test.kind;
        if (kind == "knob") {
            control = new YKnob(&host, "c", value, true);
        } else if (kind == "rotator") {
            control = new YRotator(&host, "c", value, true);
        } else if (kind == "valuebutton") {
            control = new YValueButton(&host, "c", value, true);
        } else {
            control = new YTracker(&host, "c", value, true);
        }
        Place(*control, 20, 20, 120, 40);
        widgettest::NotifyCounter seen;
        // Watched from before the first press, so that the count at the end covers the whole drag.
        seen.Watch(*control);
        host.Show(nullptr);
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
        // Drops what opening the window has logged; the comparison with a single warp below needs
        // a log that starts at the drag.
        display.ClearCallLog();

        // Left of a knob's text area.
        const YPoint start{WindowX + control->originX + 10, WindowY + control->originY + 20};
        if (test.heldKey != 0) {
            // Held before the button goes down, so the drag is fine from its start.
            Hold(test.heldKey);
        }
        display.PressButton(test.button, start);
        if (test.middleAsWell) {
            display.PressButton(Button::Middle, start);
        }
        Settle();
        EXPECT_TRUE(control->IsDragging()) << test.name;
        // The rise is negative because y grows downwards. The three pixels to the side must not
        // count: the expected values come from the ten upwards alone.
        display.MovePointer(Offset(start, 3, -10));
        Settle();
        EXPECT_DOUBLE_EQ(value->GetValue(), test.expected) << test.name;
        // With the pointer back at its start, the next move is measured from there again, so a
        // drag is not limited by the edge of the screen.
        EXPECT_EQ(display.GetPointerPosition(), start) << test.name << ": put back";
        // Exactly one warp: putting the pointer back must not be taken for a new move that leads
        // to another step and another warp.
        EXPECT_EQ(Warps(), std::vector<std::string>{WarpTo(start)}) << test.name;
        if (test.middleAsWell) {
            display.ReleaseButton(Button::Middle, start);
        }
        display.ReleaseButton(test.button, start);
        if (test.heldKey != 0) {
            Let(test.heldKey);
        }
        Settle();
        EXPECT_FALSE(control->IsDragging()) << test.name;
        // One notice for the whole drag, although the value changed while the button was still
        // down.
        EXPECT_EQ(seen.count, 1) << test.name;
        EXPECT_DOUBLE_EQ(value->GetValue(), test.expected) << test.name << ": the release changes nothing";
    }
}

TEST_F(ValueControlsTest, KeysAndTheWheelStepAndPlace)
{
    struct Case
    {
        const char* name;
        int32_t key;    // 0: a wheel notch up
        int32_t wheel;  // notches
        double knob;    // from 500
        double tracker; // from 500
    };
    // The keys act alike on both controls: an arrow steps by 1, and Home and End go to the ends of
    // the range. A wheel notch is 1 on the knob but 4 on the tracker, so two notches down give 498
    // and 492.
    const Case cases[] = {
        {"End", KeyEnd, 0, 1000, 1000}, {"Home", KeyHome, 0, 0, 0},        {"Up", KeyUp, 0, 501, 501},
        {"Left", 37, 0, 499, 499},      {"Down", 40, 0, 499, 499},         {"Right", 39, 0, 501, 501},
        {"wheel up", 0, 1, 501, 504},   {"wheel down 2", 0, -2, 498, 492},
    };
    for (const Case& test : cases) {
        TestWindow host{300, 200};
        host.SetStyle(&trackerStyle);
        auto* knobValue = Number(500);
        auto* trackerValue = Number(500);
        auto* knob = new YKnob(&host, "knob", knobValue, true);
        auto* tracker = new YTracker(&host, "tracker", trackerValue, true);
        Place(*knob, 10, 10, 100, 40);
        Place(*tracker, 10, 60, 200, 20);
        host.Show(nullptr);
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
        // Both controls stand in one window and take their turn. Since each has a value of its
        // own, a key or notch that reached the wrong control would show in the results.
        for (YControl* control : {static_cast<YControl*>(knob), static_cast<YControl*>(tracker)}) {
            if (test.key != 0) {
                control->SetFocus();
                Stroke(test.key);
            } else {
                // A notch is 120 units of wheel movement. The wheel is turned over the control's
                // centre and needs no focus, unlike the keys.
                display.TurnWheel(test.wheel * 120, Centre(*control));
                Settle();
            }
        }
        EXPECT_DOUBLE_EQ(knobValue->GetValue(), test.knob) << test.name;
        EXPECT_DOUBLE_EQ(trackerValue->GetValue(), test.tracker) << test.name;
    }
}

TEST_F(ValueControlsTest, EscapeDuringARotatorDragRestoresTheStartAndTheDragGoesOn)
{
    auto* value = Number(500);
    auto* rotator = new YRotator(&window, "r", value, true);
    Place(*rotator, 20, 20, 40, 40);
    Open();
    const YPoint start = Centre(*rotator);
    display.PressButton(Button::Left, start);
    Settle();
    // Five pixels at 4 each: 500 becomes 520.
    display.MovePointer(Offset(start, 0, -5));
    Settle();
    EXPECT_DOUBLE_EQ(value->GetValue(), 520);
    Stroke(KeyEscape);
    EXPECT_DOUBLE_EQ(value->GetValue(), 500);
    EXPECT_TRUE(rotator->IsDragging());
    // The drag goes on from the restored value: one pixel gives 504. Had Escape reset the value
    // but not the drag's own count, the 20 from before would come back with it.
    display.MovePointer(Offset(start, 0, -1));
    Settle();
    EXPECT_DOUBLE_EQ(value->GetValue(), 504);
    display.ReleaseButton(Button::Left, start);
    Settle();
    Stroke(KeyEscape);
    EXPECT_DOUBLE_EQ(value->GetValue(), 504) << "no drag, nothing restored";
}

TEST_F(ValueControlsTest, AltHomeMovesTheUpperEndAndTheRangeIsSwapped)
{
    auto* low = Number(300);
    auto* high = Number(700);
    auto* tracker = new YTracker(&window, "range", low, true, high, true);
    Place(*tracker, 10, 10, 221, 20);
    Open();
    tracker->SetFocus();
    // Alt stays down while Home is pressed and released, which turns the key from the lower end to
    // the upper one.
    Hold(VK_MENU);
    Stroke(KeyHome);
    Let(VK_MENU);
    Settle();
    // The upper end goes from 700 to 0 and so passes the lower one at 300. The two values are then
    // exchanged, leaving 0 and 300, so that low stays the smaller.
    EXPECT_DOUBLE_EQ(low->GetValue(), 0) << "the lower end holds the lower value again";
    EXPECT_DOUBLE_EQ(high->GetValue(), 300);
    // The tracker's text must follow the exchange as well; it is put together from both values in
    // their new order.
    EXPECT_EQ(tracker->GetContent()->text.ToStdUtf8(),
              low->GetText().ToStdUtf8() + " .. " + high->GetText().ToStdUtf8());
}

TEST_F(ValueControlsTest, RightClicksResetOrMoveTheUpperEnd)
{
    // The rail spans x 0..200 of a tracker 221 wide: x = 50 is a quarter.
    auto* single = Number(100);
    auto* low = Number(100);
    auto* high = Number(900);
    auto* alone = new YTracker(&window, "alone", single, true);
    auto* range = new YTracker(&window, "range", low, true, high, true);
    Place(*alone, 10, 10, 221, 20);
    Place(*range, 10, 40, 221, 20);
    Open();
    const auto railPoint = [](const YControl& control, int32_t x) {
        return YPoint{WindowX + control.originX + x, WindowY + control.originY + 5};
    };
    // Moved away from its default of 100 first. The click is at a quarter of the rail, so tracking
    // would give 250 and a reset gives 100: the result tells them apart.
    single->SetValue(900);
    Click(Button::Right, railPoint(*alone, 50));
    EXPECT_DOUBLE_EQ(single->GetValue(), 100) << "reset to the default";
    // On a tracker with two values the same click moves the upper end to 50 / 200 * 1000 = 250 and
    // leaves the lower end alone.
    Click(Button::Right, railPoint(*range, 50));
    EXPECT_DOUBLE_EQ(low->GetValue(), 100);
    EXPECT_DOUBLE_EQ(high->GetValue(), 250) << "the upper end follows the pointer";
    // Held and moved, it follows; released, it stops.
    display.PressButton(Button::Right, railPoint(*range, 100));
    display.MovePointer(railPoint(*range, 150));
    display.ReleaseButton(Button::Right, railPoint(*range, 150));
    // Moved after the release. If the tracker still followed, the value would be 900 and not the
    // 750 of the point where the button was let go.
    display.MovePointer(railPoint(*range, 180));
    Settle();
    EXPECT_DOUBLE_EQ(high->GetValue(), 750);
}

TEST_F(ValueControlsTest, ALeftPressTracksAndTheValueFieldOpensTheEntry)
{
    auto* value = Number(0);
    auto* tracker = new YTracker(&window, "t", value, true);
    Place(*tracker, 10, 10, 221, 20);
    notices.Watch(*tracker);
    Open();
    const YPoint origin{WindowX + tracker->originX, WindowY + tracker->originY + 5};
    // A press on the rail sets the value at once, without a move: 100 of 200 pixels is 500.
    display.PressButton(Button::Left, Offset(origin, 100, 0));
    Settle();
    EXPECT_TRUE(tracker->IsTracking());
    EXPECT_DOUBLE_EQ(value->GetValue(), 500);
    // The move and the release are handled together; the rail's end at 200 gives the full 1000.
    display.MovePointer(Offset(origin, 200, 0));
    display.ReleaseButton(Button::Left, Offset(origin, 200, 0));
    Settle();
    EXPECT_FALSE(tracker->IsTracking());
    EXPECT_DOUBLE_EQ(value->GetValue(), 1000);
    EXPECT_TRUE(responder.GetRequests().empty());

    // Ten pixels past the rail's end, inside the field. The press opens the entry here and leaves
    // the value as it was.
    Click(Button::Left, Offset(origin, 210, 0));
    EXPECT_DOUBLE_EQ(value->GetValue(), 1000) << "not tracked";
    Confirm(tracker->GetEntryDialog(), "250");
    EXPECT_DOUBLE_EQ(value->GetValue(), 250) << "entered";
}

TEST_F(ValueControlsTest, AValueButtonOffersAChoiceUpToNineteenSteps)
{
    struct Case
    {
        const char* name;
        int32_t maximum;
        bool menu; // a left click opens the choice
    };
    // The steps are counted with both ends: 0 to 18 are 19 values, 0 to 19 are 20. The two rows
    // stand on either side of the limit.
    const Case cases[] = {{"19 steps", 18, true}, {"20 steps", 19, false}};
    for (const Case& test : cases) {
        YScriptedResponder scripted;
        // A responder for this row alone, so its list of requests starts empty whatever the row
        // before has done.
        YMessageResponderScope inner(scripted);
        TestWindow host{300, 200};
        auto* value = new YValueInt32(YValueRef<int32_t>(2), 0, test.maximum);
        auto* button = new YValueButton(&host, "b", value, true);
        Place(*button, 10, 10, 100, 20);
        host.Show(nullptr);
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
        Click(Button::Left, Centre(*button));
        YMenu* menu = button->GetChoiceMenu();
        // The menu's presence must match the row both ways: missing for 20 steps as well as there
        // for 19.
        ASSERT_EQ(menu != nullptr, test.menu) << test.name;
        if (menu != nullptr) {
            ASSERT_TRUE(menu->IsWindowVisible()) << test.name;
            EXPECT_EQ(menu->GetItemCount(), 19) << test.name;
            // The range starts at 0, so the item at index 5 stands for the value 5.
            menutest::ClickItem(display, *menu, 5);
            Settle();
        }
        EXPECT_TRUE(scripted.GetRequests().empty()) << test.name;
        EXPECT_EQ(value->GetValue(), test.menu ? 5 : 2) << test.name;
        if (test.menu) {
            continue;
        }
        // Many steps: a left drag moves it, Shift with a click asks for a text (apart in time, so
        // that no press makes a double click).
        display.AdvanceClock(1000);
        // One pixel upwards moves the value by one step, from 2 to 3.
        Drag(Button::Left, Centre(*button), -1);
        EXPECT_EQ(value->GetValue(), 3) << test.name;
        display.AdvanceClock(1000);
        // Shift is held across the whole click and released before the entry is confirmed, so that
        // it does not affect the Enter.
        Hold(VK_SHIFT);
        Click(Button::Left, Centre(*button));
        Let(VK_SHIFT);
        Settle();
        EXPECT_TRUE(scripted.GetRequests().empty()) << test.name;
        Confirm(button->GetEntryDialog(), "9");
        EXPECT_EQ(value->GetValue(), 9) << test.name;
    }
}

TEST_F(ValueControlsTest, ASwitcherOverAContinuousValueOffersNoMenuButItsArrowsStep)
{
    auto* value = new YValueDouble(YValueRef<double>(5), 0, 10);
    auto* switcher = new YSwitcher(&window, "s", value, true);
    Place(*switcher, 10, 10, 120, 24);
    notices.Watch(*switcher);
    Open();
    window.UpdateLayout();
    Settle();
    // Neither the click nor Return may change the value or ask for anything, because a continuous
    // value has no list of steps to choose from.
    Click(Button::Left, Centre(*switcher));
    switcher->SetFocus();
    Stroke(KeyReturn);
    EXPECT_TRUE(responder.GetRequests().empty());
    EXPECT_DOUBLE_EQ(value->GetValue(), 5);

    YOnClickParams params{};
    // Calls the handler of the upper arrow directly, with empty parameters, instead of clicking on
    // the arrow.
    switcher->OnUp(params);
    Settle();
    // The checks ask for the direction alone, so the size of a step over a continuous value is
    // left open.
    EXPECT_GT(value->GetValue(), 5);
    const double raised = value->GetValue();
    Stroke(40);
    EXPECT_LT(value->GetValue(), raised);
    // One notice for the step up and one for the step down; the click and Return before them gave
    // none.
    EXPECT_EQ(notices.count, 2);
}

TEST_F(ValueControlsTest, ASwitcherWithStepsOpensTheChoiceOnReturn)
{
    auto* value = new YValueInt32(YValueRef<int32_t>(1), 0, 3);
    auto* switcher = new YSwitcher(&window, "s", value, true);
    Place(*switcher, 10, 10, 120, 24);
    Open();
    switcher->SetFocus();
    Stroke(KeyReturn);
    YMenu* menu = switcher->GetChoiceMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsWindowVisible());
    // While the menu is open the keys go to it: End marks the last item and Return takes it, which
    // is 3 in a range from 0 to 3.
    Stroke(KeyEnd);
    Stroke(KeyReturn);
    EXPECT_FALSE(menu->IsWindowVisible());
    EXPECT_EQ(value->GetValue(), 3);
    // The menu is closed, so the keys reach the switcher again. A step past the top leaves 3 and
    // does not wrap round to 0.
    Stroke(KeyUp);
    EXPECT_EQ(value->GetValue(), 3) << "already at the top";
    Stroke(40);
    EXPECT_EQ(value->GetValue(), 2);
}

TEST_F(ValueControlsTest, TheLoaderBuildsTheValueControlsWithTheirValues)
{
    struct Case
    {
        const char* element;
        YControlType type;
        const char* text;
    };
    const Case cases[] = {
        {"<tracker id=\"c\"><value type=\"int\" value=\"4\"/></tracker>", YControlType::Tracker, "4"},
        {"<knob id=\"c\"><value type=\"int\" value=\"5\"/></knob>", YControlType::Knob, "5"},
        {"<rotator id=\"c\"><value type=\"int\" value=\"6\"/></rotator>", YControlType::Rotator, "6"},
        {"<switcher id=\"c\"><value type=\"int\" value=\"7\"/></switcher>", YControlType::Switcher, "7"},
    };
    for (const Case& test : cases) {
        TestWindow host{300, 200};
        YXmlItem item;
        // The element is wrapped in an outer one, so the control's own item is the first sub-item
        // and not the root.
        ASSERT_TRUE(xmltest::Parse(item, std::string("<control>") + test.element + "</control>"));
        // Finds the creators that the fixture's constructor registered. The result is checked
        // before use, as an element without a creator would give null.
        auto* creator = YControl::YXmlLoader::FindCreator(*item.GetSubItem(0));
        ASSERT_NE(creator, nullptr) << test.element;
        creator->Create(&host, *item.GetSubItem(0), false);
        ASSERT_EQ(host.GetChildren().size(), 1u) << test.element;
        // The created control is taken from the window's children. The cast checks that it is a
        // value control, and its text then shows that the value from the nested element was read.
        auto* control = dynamic_cast<YControlValue*>(host.GetChildren()[0]);
        ASSERT_NE(control, nullptr) << test.element;
        EXPECT_EQ(control->controlType, static_cast<int32_t>(test.type)) << test.element;
        EXPECT_EQ(control->GetContent()->text.ToStdUtf8(), test.text) << test.element;
    }
}

} // namespace
