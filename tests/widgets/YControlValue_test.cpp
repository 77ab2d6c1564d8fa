// The value controls' common base: steps, positions, ranges, typed entry through the text-entry
// window, the plain choice and the grouped choice window, and loading values from elements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/StaticTestSupport.h"
#include "controls/YLayout.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "io/YMessageService.h"
#include "lists/MenuTestSupport.h"
#include "lists/YEditTextDialog.h"
#include "lists/YMenu.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YButton.h"
#include "widgets/YControlValue.h"
#include "widgets/YEdit.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"
#include "xml/YValueNumber.h"
#include "xml/YXmlItem.h"

namespace {

using statictest::Place;
using statictest::TestWindow;

// Counts the notifications a control posted.
class Notices : public YEventTarget
{
public:
    // The control hands its notices to Notified through OnNotify. They are posted rather than
    // delivered within the call that changes the value, so a test has to settle before it reads
    // count.
    void Watch(YControl& control) { control.OnNotify.Connect(this, &Notices::Notified); }
    void Notified(YOnNotifyParams&) { ++count; }
    int count = 0;
};

// An integer value whose steps read "<word> <n>": the words given, one per step.
class WordSteps : public YValueInt32
{
public:
    // The base is initialised before m_words, so words.size() is read while the vector is still
    // full; the move empties it afterwards. The range is 0 to size - 1: 19 words give the steps
    // 0..18.
    explicit WordSteps(std::vector<std::string> words)
        : YValueInt32(YValueRef<int32_t>(0), 0, static_cast<int32_t>(words.size()) - 1),
          m_words(std::move(words))
    {
    }
    // The index goes into m_words unchecked, so it has to lie within 0..size - 1. The number
    // appended makes each text unique even when the words repeat: step 18 of a "Sine" list reads
    // "Sine 18".
    YString GetIndexText(int32_t index) const override
    {
        return YString::FromUtf8(m_words[static_cast<size_t>(index)] + " " + std::to_string(index));
    }
    int32_t GetMenuColumnCount() const override { return columns; }

    // Left at 0, the value asks for no particular layout, and the plain choice is then expected to
    // show a single column; a test sets 3 to see the figure passed on to the menu.
    int32_t columns = 0;

private:
    std::vector<std::string> m_words;
};

std::vector<std::string> Repeated(const std::string& word, int count)
{
    return std::vector<std::string>(static_cast<size_t>(count), word);
}

// Shared set-up for the control tests: a scripted responder takes the place of the message
// service, so a test can show that no request reached it, and one window serves as parent for the
// controls. Notices are posted, so the usual order is act, Settle, then check.
class ControlValueTest : public statictest::ContentControlTest
{
protected:
    ControlValueTest()
    {
        YCreateControlLoader();
        scope = std::make_unique<YMessageResponderScope>(responder);
    }
    // Undoes the registration made by YCreateControlLoader in the constructor, so the loader list
    // isn't carried over into the next test.
    ~ControlValueTest() override { YControl::YXmlLoader::Clear(); }

    void Settle()
    {
        // Order matters: the display's input is worked off first, then the events still pending
        // after it. With the calls swapped, an event posted by a click or key could still be
        // waiting when the test reads its counts.
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
    }
    static std::string Text(YControlValue& control)
    {
        const YContent content = control.GetContent();
        // A control without a value has null content. Turning that into an empty string lets the
        // tests compare it with "" instead of dereferencing null.
        return content.IsNull() ? std::string() : content->text.ToStdUtf8();
    }
    // Gives a value made with new, meant for a control built with the flag true; a value on the
    // stack is passed with false instead. With the default range 0..1000, a normalized position of
    // 0.5 would be 500.
    static YValueDouble* Number(double value, double minimum = 0, double maximum = 1000)
    {
        return new YValueDouble(YValueRef<double>(value), minimum, maximum);
    }

    // Declared before scope, which refers to it: members are destroyed in reverse order, so the
    // scope ends while the responder still exists.
    YScriptedResponder responder;
    std::unique_ptr<YMessageResponderScope> scope;
    TestWindow window{300, 200};
    Notices notices;
};

// Runs one action per row on a new control and checks three things together: the number of
// notices, the stored value and the text shown. A call that leaves the value where it was must
// stay silent.
TEST_F(ControlValueTest, ChangesPostANoticeOnlyWhenTheValueChanged)
{
    struct Case
    {
        const char* name;
        bool withValue;
        void (*act)(YControlValue&);
        // Not checked in rows without a value; there the text must be empty and the notice count
        // 0.
        double expected;
        int notices;
    };
    // Positions outside 0..1 are clamped: -0.5 gives the minimum 0 and 2 gives the maximum 1000,
    // each a change from 500 and so one notice. A reset at 500 changes nothing, as the value
    // already stands at its start.
    const Case cases[] = {
        {"step by 0", true, [](YControlValue& c) { c.StepValue(0, false); }, 500, 0},
        {"step without a value", false, [](YControlValue& c) { c.StepValue(3, false); }, 0, 0},
        {"step by 3", true, [](YControlValue& c) { c.StepValue(3, false); }, 503, 1},
        {"position -0.5", true, [](YControlValue& c) { c.SetNormalizedValue(-0.5, false); }, 0, 1},
        {"position 2", true, [](YControlValue& c) { c.SetNormalizedValue(2, false); }, 1000, 1},
        {"position without a value", false, [](YControlValue& c) { c.SetNormalizedValue(1, false); }, 0, 0},
        {"reset", true, [](YControlValue& c) { c.ResetValue(); }, 500, 0},
        {"step then reset", true,
         [](YControlValue& c) {
             // From 500 down to 493, then back to 500. The value ends where it began, yet both
             // calls changed it, so two notices are due.
             c.StepValue(-7, false);
             c.ResetValue();
         },
         500, 2},
    };
    for (const Case& test : cases) {
        auto* value = test.withValue ? Number(500) : nullptr;
        YControlValue control(&window, "value", value, true);
        // A counter per row, since the fixture's own would add up over the whole table.
        Notices seen;
        seen.Watch(control);
        test.act(control);
        Settle();
        EXPECT_EQ(seen.count, test.notices) << test.name;
        if (value != nullptr) {
            EXPECT_DOUBLE_EQ(value->GetValue(), test.expected) << test.name;
            // Compares the control's content with the value's own text, which shows that the
            // control refreshed what it displays and didn't merely store the number.
            EXPECT_EQ(Text(control), value->GetText().ToStdUtf8()) << test.name;
        } else {
            EXPECT_EQ(Text(control), "") << test.name;
        }
    }
}

TEST_F(ControlValueTest, ARangeSetInTheWrongOrderIsShownSwapped)
{
    auto* low = new YValueInt32(YValueRef<int32_t>(20), 0, 100);
    auto* high = new YValueInt32(YValueRef<int32_t>(60), 0, 100);
    YControlValue control(&window, "range", low, true, high, true);
    EXPECT_EQ(Text(control), "20 .. 60");
    // This sets the value object directly and not through the control, leaving 20 as the low end
    // and 5 as the high end until Actualise puts them in order. The two values themselves are
    // exchanged, not just the text: low becomes 5 and high 20.
    high->SetValue(5);
    control.Actualise();
    EXPECT_EQ(low->GetValue(), 5);
    EXPECT_EQ(high->GetValue(), 20);
    EXPECT_EQ(Text(control), "5 .. 20");
    EXPECT_FALSE(control.HasSteps()) << "a range offers no choice";
}

TEST_F(ControlValueTest, TheStepIndexRoundsHalfUp)
{
    struct Case
    {
        int32_t maximum;
        int32_t value;
        int32_t index;
    };
    // 0..3 holds 4 steps; 0..1 two; 0..0 one.
    const Case cases[] = {{3, 0, 0}, {3, 2, 2}, {3, 3, 3}, {1, 1, 1}, {0, 0, 0}};
    for (const Case& test : cases) {
        YValueInt32 value(YValueRef<int32_t>(test.value), 0, test.maximum);
        EXPECT_EQ(YGetStepIndex(value), test.index) << test.maximum << " " << test.value;
    }
    // A continuous value has no steps to count, so the index is 0 even though 0.7 lies nearer to
    // the upper end of its range.
    YValueDouble continuous(YValueRef<double>(0.7), 0, 1);
    EXPECT_EQ(YGetStepIndex(continuous), 0);
}

// Each row opens the entry window for one end of the range 20 .. 60, replaces the text in its
// editor and closes it with a key. Confirming posts a notice even if the text can't be read and
// the value stays at 20; cancelling posts none and drops the typed 42.
TEST_F(ControlValueTest, EntryOpensTheTextWindowForEitherEnd)
{
    struct Case
    {
        const char* name;
        bool second;
        int32_t key; // Enter confirms, Escape cancels
        const char* typed;
        const char* title;
        const char* initial;
        const char* shown;
        int notices;
    };
    const Case cases[] = {
        {"main", false, YKeyCodes::Return, "42", WidgetsTexts::EnterNewValue, "20", "42 .. 60", 1},
        {"maximum", true, YKeyCodes::Return, "90", WidgetsTexts::EnterNewMaximumValue, "60", "20 .. 90", 1},
        {"unreadable text still notifies", false, YKeyCodes::Return, "abc", WidgetsTexts::EnterNewValue, "20",
         "20 .. 60", 1},
        {"cancelled", false, YKeyCodes::Escape, "42", WidgetsTexts::EnterNewValue, "20", "20 .. 60", 0},
    };
    window.Show(nullptr);
    Settle();
    for (const Case& test : cases) {
        YControlValue control(&window, "range", new YValueInt32(YValueRef<int32_t>(20), 0, 100), true,
                              new YValueInt32(YValueRef<int32_t>(60), 0, 100), true);
        Notices seen;
        seen.Watch(control);
        // Returns while the entry window is still open, which is why the test can go on to inspect
        // the window and press keys itself.
        control.EnterValue(test.second);
        Settle();
        YEditTextDialog* dialog = control.GetEntryDialog();
        ASSERT_NE(dialog, nullptr) << test.name;
        EXPECT_TRUE(dialog->IsWindowVisible()) << test.name << ": open without a modal loop";
        EXPECT_EQ(dialog->GetCaption().ToStdUtf8(), test.title) << test.name;
        EXPECT_EQ(dialog->GetEditor()->GetText().ToStdUtf8(), test.initial) << test.name;
        EXPECT_TRUE(dialog->GetContainer()->GetChildren().empty()) << test.name << ": no editor of its own";
        // The text is put straight into the editor; just the confirming or cancelling key goes
        // through the display, so the row tests how the window ends and not how characters are
        // typed.
        dialog->GetEditor()->SetText(YString::FromUtf8(test.typed));
        display.PressKey(test.key);
        display.ReleaseKey(test.key);
        Settle();
        // The window object is still read after closing, so closing must hide it and not destroy
        // it at once.
        EXPECT_FALSE(dialog->IsWindowVisible()) << test.name;
        EXPECT_EQ(Text(control), test.shown) << test.name;
        EXPECT_EQ(seen.count, test.notices) << test.name;
    }
    // With a single value there is no upper end, so asking to enter the maximum must do nothing
    // and leave no entry window behind.
    YControlValue single(&window, "single", Number(1), true);
    single.EnterValue(true);
    EXPECT_EQ(single.GetEntryDialog(), nullptr) << "no maximum to enter";
    EXPECT_TRUE(responder.GetRequests().empty()) << "the message service is not asked";
}

TEST_F(ControlValueTest, ASecondEntryReplacesTheFirstWindow)
{
    window.Show(nullptr);
    Settle();
    YControlValue control(&window, "v", Number(5), true);
    control.EnterValue(false);
    Settle();
    control.EnterValue(false);
    Settle();
    int open = 0;
    for (YControl* shown : YGetWindows()->GetWindowList()) {
        // Counts the entry windows in the global window list. A first window that was merely
        // forgotten by the control would still be listed and make this 2.
        open += dynamic_cast<YEditTextDialog*>(shown) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(open, 1);
    ASSERT_NE(control.GetEntryDialog(), nullptr);
    EXPECT_TRUE(control.GetEntryDialog()->IsWindowVisible());
}

TEST_F(ControlValueTest, NineteenStepsGiveThePlainChoiceWithTheirTexts)
{
    // Nineteen equal words in a row would be enough for a group, but the grouped window needs
    // twenty steps, so the count alone decides for the plain menu here.
    auto* value = new WordSteps(Repeated("Sine", 19));
    value->columns = 3;
    YControlValue control(&window, "shape", value, true);
    notices.Watch(control);
    window.Show(nullptr);
    Settle();
    control.ShowChoiceMenu();
    Settle();
    YMenu* menu = control.GetChoiceMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsWindowVisible());
    ASSERT_EQ(menu->GetItemCount(), 19);
    EXPECT_EQ(menu->GetColumnCount(), 3) << "the value's column count";
    EXPECT_EQ(menu->GetItem(18)->GetContent(nullptr, 0).GetText().ToStdUtf8(), "Sine 18");
    EXPECT_EQ(menu->GetItem(18)->value, 18);
    // The rows carry the step indexes as their values, so clicking row 7 sets the value to 7 and
    // posts the first and sole notice of this test.
    menutest::ClickItem(display, *menu, 7);
    Settle();
    EXPECT_FALSE(menu->IsWindowVisible());
    EXPECT_EQ(value->GetValue(), 7);
    EXPECT_EQ(notices.count, 1);

    control.ShowChoiceMenu();
    Settle();
    ASSERT_NE(control.GetChoiceMenu(), nullptr);
    EXPECT_TRUE(control.GetChoiceMenu()->IsWindowVisible());
    display.PressKey(YKeyCodes::Escape);
    display.ReleaseKey(YKeyCodes::Escape);
    Settle();
    EXPECT_FALSE(control.GetChoiceMenu()->IsWindowVisible());
    EXPECT_EQ(value->GetValue(), 7) << "dismissed";
    EXPECT_EQ(notices.count, 1);

    YMenu* last = control.GetChoiceMenu();
    // Clears one permission bit and keeps the others; the cast is there because ~ works on a
    // promoted int. ShowChoiceMenu must then leave the earlier menu in place and hidden.
    control.derivedFlags &= static_cast<uint8_t>(~YControlValue::ChoiceMenuAllowed);
    control.ShowChoiceMenu();
    EXPECT_EQ(control.GetChoiceMenu(), last) << "forbidden by the window";
    EXPECT_FALSE(last->IsWindowVisible());
    EXPECT_TRUE(responder.GetRequests().empty()) << "no message-service form";
}

TEST_F(ControlValueTest, TheGroupWordIsTheLeadingWordOfATextStartingWithALetter)
{
    // The word ends at the first blank. A text that starts with a digit or a blank, or is empty,
    // has no group word, so its step can't found or join a named group.
    const std::pair<const char*, const char*> cases[] = {{"Saw up", "Saw"}, {"Noise", "Noise"}, {"3 dB", ""},
                                                         {" lead", ""},     {"", ""},           {"x", "x"}};
    for (const auto& [text, word] : cases) {
        EXPECT_EQ(YChoiceGroupWord(YString::FromUtf8(text)).ToStdUtf8(), word) << text;
    }
}

class GroupedChoiceTest : public ControlValueTest
{
protected:
    // The columns of the open choice window: the ids of each layout's buttons.
    static std::vector<std::vector<std::string>> Columns(YControl& menu)
    {
        std::vector<std::vector<std::string>> columns;
        for (YLayout* layout : menu.GetLayouts()) {
            columns.emplace_back();
            for (YControl* control : layout->GetControls()) {
                columns.back().push_back(control->GetId().ToStdUtf8());
            }
        }
        return columns;
    }
    // Looks through the windows owned by the control and then those owned by its window, and gives
    // the first match. Null means not open yet, which the waiting condition in the test relies on.
    // The owner must already belong to a window, because GetWindow() is dereferenced.
    static YControl* FindWindowById(YControl& owner, const std::string& id)
    {
        for (YControl* holder : {&owner, owner.GetWindow()}) {
            for (YControl* owned : holder->GetOwnedWindows()) {
                if (owned->GetId().ToStdUtf8() == id) {
                    return owned;
                }
            }
        }
        return nullptr;
    }
};

TEST_F(GroupedChoiceTest, TwentyStepsSharingWordsOpenAWindowWithAColumnPerGroup)
{
    // Builds 8 + 7 + 1 + 1 + 3 = 20 steps. The runs are Sine 0..7, Square 8..14 and Saw 17..19;
    // the lone words Noise and Pink at 15 and 16 are expected to share one column.
    std::vector<std::string> words = Repeated("Sine", 8);
    for (const std::string& word : Repeated("Square", 7)) {
        words.push_back(word);
    }
    words.push_back("Noise");
    words.push_back("Pink");
    for (const std::string& word : Repeated("Saw", 3)) {
        words.push_back(word);
    }
    ASSERT_EQ(words.size(), 20u);
    auto* value = new WordSteps(words);
    auto* control = new YControlValue(&window, "shape", value, true);
    Place(*control, 10, 10, 100, 20);
    notices.Watch(*control);
    window.Show(nullptr);
    Settle();

    struct Run
    {
        int32_t choose; // button index, -1 to dismiss
        int32_t expected;
        int notices;
    };
    // The rows build on each other: choosing 16 gives the first notice, dismissing keeps 16 and
    // adds none, and choosing 3 gives the second. The counts are therefore running totals.
    const Run runs[] = {{16, 16, 1}, {-1, 16, 1}, {3, 3, 2}};
    for (const Run& run : runs) {
        std::vector<std::vector<std::string>> seen;
        // Set up before ShowChoiceMenu, because the step has to inspect and close the window once
        // it appears. It captures seen and run by reference, so it must have run before this pass
        // of the loop ends.
        Steps({{"the window opens", [&] { return FindWindowById(*control, "shapeMenu") != nullptr; },
                [&] {
                    YControl* menu = FindWindowById(*control, "shapeMenu");
                    seen = Columns(*menu);
                    if (run.choose < 0) {
                        menu->Close(2);
                    } else {
                        // A chosen step is reported as its index plus ChoiceResultBase, so button
                        // 16 closes with 16 + ChoiceResultBase. The dismissing result above goes
                        // in without that offset and must not be taken for step 2.
                        menu->Close(run.choose + YControlValue::ChoiceResultBase);
                    }
                }}});
        control->ShowChoiceMenu();
        Settle();
        const std::vector<std::vector<std::string>> expected = {
            {"0", "1", "2", "3", "4", "5", "6", "7"},
            {"8", "9", "10", "11", "12", "13", "14"},
            {"15", "16"},
            {"17", "18", "19"},
        };
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(value->GetValue(), run.expected) << run.choose;
        EXPECT_EQ(notices.count, run.notices) << run.choose;
    }
    EXPECT_EQ(control->GetChoiceMenu(), nullptr) << "no plain menu";
}

TEST_F(ControlValueTest, TwentyStepsWithoutARunOfFiveGiveThePlainChoice)
{
    std::vector<std::string> words;
    // Makes five runs of four: Alpha 0..3, Beta 4..7, Alpha 8..11 and so on. Alpha occurs twelve
    // times in all, but grouping looks at neighbouring steps, and no run reaches five.
    for (int i = 0; i < 5; ++i) {
        for (const std::string& word : Repeated(i % 2 == 0 ? "Alpha" : "Beta", 4)) {
            words.push_back(word);
        }
    }
    auto* value = new WordSteps(words);
    // Starts away from 0, so a replaced menu that wrongly chose its first row would be noticed.
    value->SetIndex(4);
    YControlValue control(&window, "shape", value, true);
    notices.Watch(control);
    control.ShowChoiceMenu();
    ASSERT_NE(control.GetChoiceMenu(), nullptr);
    EXPECT_EQ(control.GetChoiceMenu()->GetItemCount(), 20);
    EXPECT_EQ(control.GetChoiceMenu()->GetColumnCount(), 1);
    // A second menu replaces the open one, whose closing chooses nothing; the control then goes
    // with its menu still open.
    control.ShowChoiceMenu();
    Settle();
    EXPECT_TRUE(control.GetChoiceMenu()->IsWindowVisible());
    EXPECT_EQ(value->GetValue(), 4);
    EXPECT_EQ(notices.count, 0);
}

TEST_F(ControlValueTest, ValuesComeFromTheValueAndMaxValueElements)
{
    struct Case
    {
        const char* name;
        const char* element;
        const char* shown;
        bool throws;
    };
    // The range is given as 7 and 3 and comes out ordered as 3 .. 7. An unknown type leaves the
    // control without a value, while a missing type attribute is an error and throws.
    const Case cases[] = {
        {"one value", "<tracker><value type=\"int\" min=\"0\" max=\"10\" value=\"4\"/></tracker>", "4",
         false},
        {"a range",
         "<tracker><value type=\"int\" value=\"7\"/><maxvalue type=\"int\" value=\"3\"/></tracker>", "3 .. 7",
         false},
        {"unknown type", "<tracker><value type=\"nosuchtype\"/></tracker>", "", false},
        {"no type", "<tracker><value value=\"3\"/></tracker>", "", true},
    };
    for (const Case& test : cases) {
        YXmlItem item;
        ASSERT_TRUE(xmltest::Parse(item, test.element)) << test.name;
        // Stands for a value set before loading. It lives on the stack, hence the false below, and
        // is declared before the control so that it outlives it. An empty text after loading
        // proves that it was let go.
        YValueDouble before(YValueRef<double>(1), 0, 10);
        YControlValue control(&window, YString(), &before, false);
        if (test.throws) {
            EXPECT_THROW(control.LoadFromXml(item), YException) << test.name;
            // After a throw nothing more is checked, so the text given in that row has no effect.
            continue;
        }
        control.LoadFromXml(item);
        EXPECT_EQ(Text(control), test.shown) << test.name;
    }
}

} // namespace
