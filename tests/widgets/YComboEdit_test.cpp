// Combo edits: the drop-down menu opened at the pointer by Up, Down and its button in every edit
// mode, what a choice and a dismissal do to the text, proposals in columns and refilled, and combo
// edits built from XML with their entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "io/StreamTestSupport.h"
#include "lists/MenuTestSupport.h"
#include "lists/YComboEditMenu.h"
#include "lists/YMenu.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YComboEdit.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// Opens the drop-down of a combo edit by key, button and direct call, then checks where it
// appears, which rows it has and what a choice or a dismissal leaves in the text. MakeCombo gives
// the window a combo with three entries; ChooseRow and the key strokes then act on the drop-down,
// a separate window that the combo hands out even while it is hidden. The pointer is moved before
// opening, because its position decides where the drop-down appears. The last tests fill the
// entries from XML. Texts converts strings so that lists can be compared and printed.
std::vector<std::string> Texts(const std::vector<YString>& texts)
{
    std::vector<std::string> out;
    for (const YString& text : texts) {
        out.push_back(text.ToStdUtf8());
    }
    return out;
}

// Documents are written with single quotes; the reader takes double ones.
void ParseXml(YXmlItem& item, std::string document)
{
    // Replaces each single quote in the document, those inside values too, so a test document
    // cannot contain an apostrophe.
    std::replace(document.begin(), document.end(), '\'', '"');
    ASSERT_TRUE(xmltest::Parse(item, document)) << document;
}

class ComboEditTest : public WidgetTest
{
protected:
    ComboEditTest()
    {
        // The sizes are set in the fixture's constructor, so they are in the style before a test
        // creates its first combo.
        style->defaultSizes[static_cast<size_t>(YControlType::Button)] = {16, 16};
        style->defaultSizes[static_cast<size_t>(YControlType::NoBackground)] = {16, 16};
    }
    YComboEdit& MakeCombo(TestWindow& window, const char* text)
    {
        auto* combo = new YComboEdit(&window, "combo", YString::FromUtf8(text));
        combo->SetItems({YString("Apple"), YString("Banana"), YString("Cherry")});
        Place(*combo, 10, 10, 160, 22);
        return *combo;
    }
    static bool IsOpen(YComboEdit& combo) { return combo.GetDropDown().IsWindowVisible(); }
    // Clicks the drop-down's row, once the input pause after the last hide is over.
    void ChooseRow(YComboEdit& combo, int32_t index)
    {
        menutest::ClickItem(display, combo.GetDropDown(), index);
        Settle();
    }
    // A window of the program away from the combo edit's.
    std::unique_ptr<TestWindow> OtherWindow()
    {
        auto other = std::make_unique<TestWindow>(100, 50);
        // At 600, 500 with a size of 100 by 50, the window covers the point 620, 520 that a later
        // test clicks as being outside the drop-down.
        other->SetWindowPosition(YPoint{600, 500});
        other->Show(nullptr);
        Settle();
        return other;
    }
};

TEST_F(ComboEditTest, UpAndDownOpenTheDropDownAtThePointerInEveryModeAndTheirReleaseIsTaken)
{
    struct Case
    {
        const char* name;
        bool readOnly;
        bool multiLine;
        int32_t key;
    };
    const Case cases[] = {
        {"Down", false, false, YKeyCodes::Down},
        {"Up", false, false, YKeyCodes::Up},
        {"Down, read-only", true, false, YKeyCodes::Down},
        {"Up, multi-line", false, true, YKeyCodes::Up},
        {"Down, multi-line", false, true, YKeyCodes::Down},
        {"Up, read-only and multi-line", true, true, YKeyCodes::Up},
    };
    const YPoint pointer{300, 200};
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        // The caret is put at 5, in the middle line, so in multi-line mode both Up and Down would
        // have a line to move to if the edit handled the key itself.
        YComboEdit& combo = MakeCombo(window, "one\ntwo\nthree");
        combo.SetReadOnly(c.readOnly);
        combo.SetMultiLine(c.multiLine);
        Open(window);
        combo.SetFocus();
        Settle();
        combo.SetCursorPosition(5);
        Move(pointer);
        Stroke(c.key);
        ASSERT_TRUE(IsOpen(combo)) << c.name;
        // At the pointer, not under the edit field, although the keyboard opened it.
        EXPECT_EQ(combo.GetDropDown().x, pointer.x) << c.name;
        EXPECT_EQ(combo.GetDropDown().y, pointer.y) << c.name;
        EXPECT_EQ(Texts(combo.GetItems()), (std::vector<std::string>{"Apple", "Banana", "Cherry"})) << c.name;
        // The drop-down has the keys now: the second row is chosen.
        Stroke(YKeyCodes::Down);
        // Choosing with Return gives "Banana", which has six characters, so the caret position 5
        // still exists in the new text.
        Stroke(YKeyCodes::Return);
        EXPECT_FALSE(IsOpen(combo)) << c.name;
        EXPECT_EQ(combo.GetText().ToStdUtf8(), "Banana") << c.name;
        // The key moved no caret.
        EXPECT_EQ(combo.GetCursorPosition(), 5) << c.name;
    }
}

TEST_F(ComboEditTest, OtherKeysAreTheEdits)
{
    TestWindow window(200, 100);
    YComboEdit& combo = MakeCombo(window, "ab");
    Open(window);
    combo.SetFocus();
    Settle();
    // With the caret at the end of "ab", Left moves it to 1 and the typed character goes in
    // between, giving "axb".
    combo.SetCursorPosition(2);
    Stroke(YKeyCodes::Left);
    Stroke(0, u'x');
    EXPECT_EQ(combo.GetText().ToStdUtf8(), "axb");
    EXPECT_FALSE(IsOpen(combo));
}

TEST_F(ComboEditTest, AChoiceCopiesTheRowsTextAndEveryDismissalKeepsTheTextWithoutANotification)
{
    using Action = std::function<void(YComboEdit&)>;
    const Action escape = [this](YComboEdit&) { Stroke(YKeyCodes::Escape); };
    const Action clickOutside = [this](YComboEdit&) {
        // Time is moved on first, because input is ignored for a short while after a window shows,
        // and the click would then dismiss nothing.
        display.AdvanceClock(YWindows::InputTimeout);
        Click(YPoint{620, 520});
    };
    const Action otherWindow = [this](YComboEdit&) {
        display.MoveFocus(0);
        Settle();
    };
    const auto choose = [this](int32_t row) {
        // The row is captured by value, since the action runs long after this call has returned.
        return Action([this, row](YComboEdit& combo) { ChooseRow(combo, row); });
    };
    struct Case
    {
        const char* name;
        const char* text;
        Action action;
        const char* expected;
    };
    // The entry "APPLE" shows that the row's text is copied even if it differs from the present
    // text only in case.
    const Case cases[] = {
        {"first row", "", choose(0), "Apple"},
        {"last row", "Apple", choose(2), "Cherry"},
        {"letter case only", "APPLE", choose(0), "Apple"},
        {"Escape", "typed text", escape, "typed text"},
        {"a click outside", "typed text", clickOutside, "typed text"},
        {"another window taking the focus", "typed text", otherWindow, "typed text"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TestWindow> other = OtherWindow();
        TestWindow window(200, 100);
        YComboEdit& combo = MakeCombo(window, c.text);
        NotifyCounter notified;
        notified.Watch(combo);
        Open(window);
        Move(YPoint{300, 200});
        combo.ShowDropDown();
        Settle();
        ASSERT_TRUE(IsOpen(combo)) << c.name;
        c.action(combo);
        EXPECT_FALSE(IsOpen(combo)) << c.name;
        EXPECT_EQ(combo.GetText().ToStdUtf8(), c.expected) << c.name;
        // Expected in all six cases: a choice from the list changes the text, but it does not
        // notify either.
        EXPECT_EQ(notified.count, 0) << c.name;
    }
}

TEST_F(ComboEditTest, TheMenuButtonOpensTheDropDown)
{
    TestWindow window(200, 100);
    YComboEdit& combo = MakeCombo(window, "");
    window.autoDetectMinimalSize = true;
    Open(window);
    YButton* button = combo.GetMenuButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetId().ToStdUtf8(), "Menu");
    EXPECT_TRUE(button->IsShown());
    // Left of the keyboard button, which keeps the right edge.
    ASSERT_NE(combo.GetKeyboardButton(), nullptr);
    EXPECT_LT(button->originX, combo.GetKeyboardButton()->originX);
    const YPoint point = Screen(*button, button->width / 2, button->height / 2);
    Move(point);
    Click(point);
    ASSERT_TRUE(IsOpen(combo));
    // The drop-down starts at the x of the click, not at the left edge of the button or of the
    // edit.
    EXPECT_EQ(combo.GetDropDown().x, point.x);
    ChooseRow(combo, 2);
    EXPECT_EQ(combo.GetText().ToStdUtf8(), "Cherry");
}

TEST_F(ComboEditTest, MoreProposalsThanFitTheWorkAreaGoIntoColumns)
{
    TestWindow window(200, 100);
    YComboEdit& combo = MakeCombo(window, "");
    std::vector<YString> many;
    for (int32_t i = 0; i < 300; ++i) {
        // Each label contains its own number, so the text chosen at the end identifies the row:
        // index 299 is 44399 Hz.
        many.push_back(YString::FromUtf8(std::to_string(44100 + i) + " Hz"));
    }
    combo.SetItems(many);
    Open(window);
    Move(YPoint{20, 20});
    combo.ShowDropDown();
    Settle();
    ASSERT_TRUE(IsOpen(combo));
    YComboEdit::DropDown& dropDown = combo.GetDropDown();
    const YRect area = YControl::GetWorkArea(&dropDown);
    // The bottom edge of the area is inclusive, hence the added 1; a part of a row at the end does
    // not count as fitting.
    const int32_t fitting = (area.bottom - area.top + 1) / dropDown.GetItemHeight();
    // Division rounded up. If 30 rows fitted, 300 entries would need (300 + 29) / 30 = 10 columns,
    // and 301 would need 11.
    EXPECT_EQ(dropDown.GetColumnCount(), (300 + fitting - 1) / fitting);
    EXPECT_GT(dropDown.GetColumnCount(), 1);
    EXPECT_LE(dropDown.height, area.bottom - area.top + 1) << "no taller than the work area";
    EXPECT_FALSE(dropDown.GetScrollBar()->visible) << "columns instead of a scroll bar";
    ChooseRow(combo, 299);
    EXPECT_EQ(combo.GetText().ToStdUtf8(), "44399 Hz");
}

TEST_F(ComboEditTest, RefillingReplacesEveryProposal)
{
    TestWindow window(200, 100);
    YComboEdit& combo = MakeCombo(window, "");
    // The combo already has three entries from MakeCombo, so a call that appended would leave five
    // instead of two.
    combo.SetItems({YString("x"), YString("y")});
    EXPECT_EQ(Texts(combo.GetItems()), (std::vector<std::string>{"x", "y"}));
    Open(window);
    Move(YPoint{300, 200});
    combo.ShowDropDown();
    Settle();
    ASSERT_EQ(combo.GetDropDown().GetItemCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(combo.GetDropDown().GetItem(i)->value, 0);
    }
    ChooseRow(combo, 1);
    EXPECT_EQ(combo.GetText().ToStdUtf8(), "y");
    combo.SetItems({});
    // The refill with an empty list must also clear rows in a drop-down that has already been
    // shown.
    EXPECT_EQ(combo.GetDropDown().GetItemCount(), 0);
}

TEST_F(ComboEditTest, AComboEditFromXmlHasItsEntriesAndBothButtons)
{
    TestWindow window(200, 100);
    YXmlItem item;
    // The element named "other" stands between two entries to show that it is passed over without
    // ending the list. The document mentions no buttons, yet both are expected.
    ParseXml(item, "<window><comboedit id='c' text='Start' readonly='0'>"
                   "<items><item text='one'/><other text='skipped'/><item text='two'/><item text='three'/>"
                   "</items></comboedit></window>");
    window.LoadChildrenFromXml(item, false);
    auto* combo = dynamic_cast<YComboEdit*>(window.GetChildren().back());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetText().ToStdUtf8(), "Start");
    EXPECT_EQ(Texts(combo->GetItems()), (std::vector<std::string>{"one", "two", "three"}));
    ASSERT_NE(combo->GetKeyboardButton(), nullptr);
    EXPECT_EQ(combo->GetKeyboardButton()->GetId().ToStdUtf8(), "Key");
    ASSERT_NE(combo->GetMenuButton(), nullptr);
}

TEST_F(ComboEditTest, LoadingReplacesTheEntriesAndNeverChangesTheElement)
{
    struct Case
    {
        const char* name;
        const char* document;
        std::vector<std::string> items;
        const char* error; // empty: loads
    };
    // The combo starts with Apple, Banana and Cherry, so an empty result means that loading
    // cleared them, even where the element has no items at all. In the failing case the first
    // entry is valid, but it must not be taken either: the old list stays whole.
    const Case cases[] = {
        {"no items element: empty", "<comboedit text='a'/>", {}, ""},
        {"empty items element", "<comboedit><items/></comboedit>", {}, ""},
        {"two entries",
         "<comboedit><items><item text='x'/><item text='y'/></items></comboedit>",
         {"x", "y"},
         ""},
        {"an entry without text keeps the old entries",
         "<comboedit><items><item text='x'/><item/></items></comboedit>",
         {"Apple", "Banana", "Cherry"},
         "Could not find required attribute (text)."},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YComboEdit& combo = MakeCombo(window, "");
        YXmlItem item;
        ParseXml(item, c.document);
        // The element is dumped before loading and compared afterwards, also when loading throws,
        // so a loader that removed or added anything in it would be noticed.
        const std::string before = xmltest::Dump(item);
        if (*c.error != 0) {
            streamtest::ExpectYException([&] { combo.LoadFromXml(item); }, c.error, 0, c.name);
        } else {
            combo.LoadFromXml(item);
        }
        EXPECT_EQ(Texts(combo.GetItems()), c.items) << c.name;
        EXPECT_EQ(xmltest::Dump(item), before) << c.name;
    }
}

} // namespace
