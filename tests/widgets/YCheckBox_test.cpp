// Check boxes driven by injected input: the state cycles, toggling on the press, on Enter and on the space
// bar, groups, outside bytes, loading and state keys, and states outside 0..2 from anywhere kept inside it.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "widgets/WidgetTestSupport.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// Drives check boxes in an offscreen window with injected presses and key strokes, and compares
// the state they report, the notifications they send and the pixel they draw. MakeBox gives the
// window a new child box at a fixed place. Where input is used, the window is opened once its
// boxes exist, and points are then taken from the boxes' places. MarkOf and StateColor supply the
// two sides of the drawing check. The remaining tests call the box or its group directly, without
// showing a window.
class CheckBoxTest : public WidgetTest
{
protected:
    YCheckBox& MakeBox(TestWindow& window, const char* id, int32_t top,
                       const YValueRef<int8_t>& state = YValueRef<int8_t>())
    {
        auto* box = new YCheckBox(&window, id, YContent::FromText(YString(id), 0x18), state);
        Place(*box, 10, top, 100, 18);
        return *box;
    }
    YPoint Centre(const YCheckBox& box) { return Screen(box, box.width / 2, box.height / 2); }
    // The colour of the mark drawn for the box.
    uint32_t MarkOf(YControl& window, const YCheckBox& box)
    {
        // Takes a fresh picture of the whole window, so the result shows what is drawn now. The
        // sample lies half an icon in from the left edge of the box and halfway down it; for a box
        // placed at top 10 with height 18 that is row 19.
        const YBitmap image = Capture(window);
        return drawingtest::PixelAt(image, box.originX + CheckBoxIcon / 2, box.originY + box.height / 2);
    }
    uint32_t StateColor(int32_t state)
    {
        // The state is used as an index without a check, so callers must pass 0, 1 or 2.
        const YColor color = Style().stateColors[static_cast<size_t>(state)];
        // The colour goes through a 1 by 1 bitmap and the same PixelAt as the drawn mark, so both
        // sides of the comparison have the same pixel form.
        YBitmap probe;
        probe.Create(1, 1, false);
        probe.Fill(color);
        return drawingtest::PixelAt(probe, 0, 0);
    }
};

TEST_F(CheckBoxTest, PressesCycleThroughTheStatesAndTheReleaseDoesNothing)
{
    struct Case
    {
        const char* name;
        bool threeState;
        std::vector<int32_t> states; // after each press, from off
    };
    // With three states the presses go 0, 1, 2, 0, 1; with two, state 2 is left out and the box
    // goes 0, 1, 0, 1.
    const Case cases[] = {
        {"two states", false, {1, 0, 1}},
        {"three states", true, {1, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        TestWindow window(140, 60);
        YCheckBox& box = MakeBox(window, "box", 10);
        box.SetThreeState(c.threeState);
        NotifyCounter counter;
        counter.Watch(box);
        Open(window);
        for (size_t i = 0; i < c.states.size(); ++i) {
            Press(Centre(box));
            EXPECT_EQ(box.GetCheckState(), c.states[i]) << c.name << " press " << i;
            Release(Centre(box));
            EXPECT_EQ(box.GetCheckState(), c.states[i]) << c.name << " release " << i;
            EXPECT_EQ(MarkOf(window, box), StateColor(c.states[i])) << c.name << " " << i;
        }
        // One notification for each press, 3 and then 4. A release that notified as well would
        // double the count even if it left the state alone.
        EXPECT_EQ(counter.count, static_cast<int>(c.states.size())) << c.name;
    }
}

TEST_F(CheckBoxTest, EnterAndTheSpaceBarToggleTheFocusedBoxOnThePress)
{
    const std::pair<int32_t, const char*> keys[] = {{YKeyCodes::Return, "Enter"},
                                                    {YKeyCodes::Space, "space"}};
    for (const auto& [key, name] : keys) {
        TestWindow window(140, 60);
        YCheckBox& box = MakeBox(window, "box", 10);
        NotifyCounter counter;
        counter.Watch(box);
        Open(window);
        box.SetFocus();
        ASSERT_TRUE(box.HasFocus());
        // Press and release are injected separately here, so that the check between them shows
        // which half toggles the box.
        display.PressKey(key);
        Settle();
        EXPECT_EQ(box.GetCheckState(), 1) << name;
        display.ReleaseKey(key);
        Settle();
        EXPECT_EQ(box.GetCheckState(), 1) << name << ": the release does nothing";
        // A whole stroke takes the box back to 0. Only the space bar carries a character; Enter is
        // sent with none. Together with the press above this makes two notifications.
        Stroke(key, key == YKeyCodes::Space ? u' ' : u'\0');
        EXPECT_EQ(box.GetCheckState(), 0) << name;
        EXPECT_EQ(counter.count, 2) << name;
    }
}

TEST_F(CheckBoxTest, AGroupKeepsExactlyOneBoxChecked)
{
    TestWindow window(140, 100);
    YCheckBox& first = MakeBox(window, "first", 10, YValueRef<int8_t>(1));
    YCheckBox& second = MakeBox(window, "second", 35, YValueRef<int8_t>(1));
    YCheckBox& third = MakeBox(window, "third", 60);
    YCheckBoxGroup group;
    // The order of adding decides the outcome: first and second both start on, and the one that
    // joins earlier keeps its check.
    for (YCheckBox* box : {&first, &second, &third}) {
        group.Add(box);
    }
    // The first box that was on stays checked; a later one is set off.
    EXPECT_EQ(group.GetChecked(), &first);
    EXPECT_EQ(second.GetCheckState(), 0);
    Open(window);

    struct Step
    {
        const char* name;
        YCheckBox* pressed;
        int32_t first, second, third;
    };
    // The repeated press separates a group from a plain box: a plain two-state box would go back
    // to 0, while here the pressed box must stay at 1.
    const Step steps[] = {
        {"second pressed", &second, 0, 1, 0},
        {"second pressed again stays", &second, 0, 1, 0},
        {"third pressed", &third, 0, 0, 1},
    };
    for (const Step& s : steps) {
        Click(Centre(*s.pressed));
        EXPECT_EQ(first.GetCheckState(), s.first) << s.name;
        EXPECT_EQ(second.GetCheckState(), s.second) << s.name;
        EXPECT_EQ(third.GetCheckState(), s.third) << s.name;
        EXPECT_EQ(group.GetChecked(), s.pressed) << s.name;
    }
    // Nothing in the test asks for a radio box; it is expected of a box that is in a group.
    EXPECT_TRUE(first.IsRadioBox());
}

TEST_F(CheckBoxTest, ABoxDeletedFromItsGroupLeavesIt)
{
    TestWindow window(140, 100);
    YCheckBox& first = MakeBox(window, "first", 10, YValueRef<int8_t>(1));
    auto* second =
        new YCheckBox(&window, "second", YContent::FromText(YString("second"), 0x18), YValueRef<int8_t>());
    Place(*second, 10, 35, 100, 18);
    YCheckBoxGroup group;
    group.Add(&first);
    group.Add(second);
    // The pointer must not be used after this call. The group is expected to have dropped it too,
    // which leaves one entry.
    second->DeleteThis(1);
    ASSERT_EQ(group.GetBoxes().size(), 1u);
    // Setting the last remaining box to 0 must have no effect, because the group would otherwise
    // be left without a checked box.
    first.SetValue(YValueRef<int8_t>(0));
    EXPECT_EQ(first.GetCheckState(), 1);
    EXPECT_EQ(group.GetChecked(), &first);
}

TEST_F(CheckBoxTest, AnOutsideByteIsShownAndWrittenAndReadInsideTheStates)
{
    TestWindow window(140, 60);
    int8_t outside = 1;
    YCheckBox& box = MakeBox(window, "box", 10, YValueRef<int8_t>::Bind(outside));
    box.SetThreeState(true);
    Open(window);
    EXPECT_EQ(MarkOf(window, box), StateColor(1));
    Click(Centre(box));
    // The click moves the three-state box from 1 to 2, and the new state lands in the bound
    // variable itself.
    EXPECT_EQ(outside, 2);

    struct Case
    {
        const char* name;
        int8_t stored;
        int32_t shown;
    };
    // Values beyond the ends go to the nearest state when read: 5 counts as 2 and -3 as 0.
    const Case cases[] = {{"off", 0, 0}, {"grayed", 2, 2}, {"five", 5, 2}, {"minus three", -3, 0}};
    for (const Case& c : cases) {
        outside = c.stored;
        // The variable was written without the box being told, so a redraw is requested before the
        // mark is sampled.
        box.Invalidate();
        EXPECT_EQ(box.GetCheckState(), c.shown) << c.name;
        EXPECT_EQ(MarkOf(window, box), StateColor(c.shown)) << c.name;
    }
    // Back to the box's own byte, which the outside byte no longer follows.
    box.SetValue(YValueRef<int8_t>());
    // A box that was still bound would now report 1.
    outside = 1;
    EXPECT_EQ(box.GetCheckState(), 0);
}

TEST_F(CheckBoxTest, StatesOutsideTheRangeAreStoredClamped)
{
    struct Case
    {
        const char* name;
        YValueRef<int8_t> initial;
        int8_t value; // then given to SetValue
        int32_t initialState, finalState;
    };
    // No case turns three states on, yet 7 and 9 are kept as 2: the clamp runs to 2 whatever the
    // number of states the box cycles through.
    const Case cases[] = {
        {"seven", YValueRef<int8_t>(7), 1, 2, 1},
        {"minus one", YValueRef<int8_t>(-1), 9, 0, 2},
        {"no value", YValueRef<int8_t>(), -5, 0, 0},
    };
    for (const Case& c : cases) {
        TestWindow window(140, 60);
        YCheckBox& box = MakeBox(window, "box", 10, c.initial);
        EXPECT_EQ(box.GetCheckState(), c.initialState) << c.name;
        EXPECT_EQ(box.GetDefaultState(), c.initialState) << c.name;
        box.SetValue(YValueRef<int8_t>(c.value));
        EXPECT_EQ(box.GetCheckState(), c.finalState) << c.name;
        uint8_t opacity = 0;
        // There is no picture for the state, but the opacity is still filled in; it starts at 0 so
        // that the 255 must come from the call.
        EXPECT_EQ(box.GetStateImage(box.GetCheckState(), opacity), nullptr) << c.name;
        EXPECT_EQ(opacity, 255) << c.name;
    }
    TestWindow window(140, 60);
    YCheckBox& box = MakeBox(window, "box", 10);
    uint8_t opacity = 0;
    // Unlike the stored state, the argument is not clamped: 3 is refused with an exception.
    EXPECT_THROW(box.GetStateImage(3, opacity), YException);
}

TEST_F(CheckBoxTest, TheLoaderReadsCheckDefaultAndThreeStateAndTheStateKeysRestore)
{
    struct Case
    {
        const char* name;
        const char* element;
        int32_t state, defaultState;
        bool threeState;
        int32_t restored; // after a saved state without "check"
    };
    // "check" and "default" are independent: a box loaded with check 1 still has default 0, and so
    // restores to 0.
    const Case cases[] = {
        {"plain", "<checkbox/>", 0, 0, false, 0},
        {"checked", "<checkbox check=\"1\"/>", 1, 0, false, 0},
        {"default on", "<checkbox default=\"1\"/>", 0, 1, false, 1},
        {"three states grayed", "<checkbox threestate=\"1\" check=\"2\" default=\"2\"/>", 2, 2, true, 2},
        {"out of range", "<checkbox check=\"7\" default=\"-4\"/>", 2, 0, false, 0},
    };
    for (const Case& c : cases) {
        TestWindow window(140, 60);
        YXmlItem item;
        // The element is wrapped because the window loads the children of the item it is given,
        // not the item itself.
        ASSERT_TRUE(xmltest::Parse(item, std::string("<control>") + c.element + "</control>")) << c.name;
        window.LoadChildrenFromXml(item, false);
        ASSERT_EQ(window.GetChildren().size(), 1u) << c.name;
        auto* box = dynamic_cast<YCheckBox*>(window.GetChildren()[0]);
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->GetCheckState(), c.state) << c.name;
        EXPECT_EQ(box->GetDefaultState(), c.defaultState) << c.name;
        EXPECT_EQ(box->IsThreeState(), c.threeState) << c.name;

        YXmlItem saved;
        box->SaveState(saved);
        EXPECT_EQ(saved.GetAttribute(YString("check"), YString()), YString::FromInt(c.state)) << c.name;
        YXmlItem empty;
        // Set to 1 first, so that a restored 0 or 2 can only come from the default state and not
        // from a value left over.
        box->SetValue(YValueRef<int8_t>(1));
        box->LoadState(empty);
        EXPECT_EQ(box->GetCheckState(), c.restored) << c.name;
    }
}

TEST_F(CheckBoxTest, TheBoxWithInformationShowsTitleAndTextAsRichText)
{
    TestWindow window(200, 80);
    auto* box = new YCheckBoxWithInfo(&window, "info", "Title", "Some text", YValueRef<int8_t>(1));
    EXPECT_EQ(box->GetCheckState(), 1);
    const YContent content = box->GetContent();
    ASSERT_FALSE(content.IsNull());
    EXPECT_EQ(content->GetMarkup(), YString("<b>Title</b><p>Some text"));
}

} // namespace
