// Combo edits: the drop-down opened by Up, Down and its button in every edit mode, what a choice and
// a dismissal do to the text, and combo edits built from XML with their entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/StreamTestSupport.h"
#include "io/YMessageService.h"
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

std::vector<std::string> Texts(const std::vector<YString>& texts)
{
    std::vector<std::string> out;
    for (const YString& text : texts) {
        out.push_back(text.ToStdUtf8());
    }
    return out;
}

std::vector<std::string> RowTexts(const YMessageRequest& request)
{
    std::vector<std::string> out;
    for (const YMessageMenuRow& row : request.rows) {
        out.push_back(row.text.ToStdUtf8());
    }
    return out;
}

// Documents are written with single quotes; the reader takes double ones.
void ParseXml(YXmlItem& item, std::string document)
{
    std::replace(document.begin(), document.end(), '\'', '"');
    ASSERT_TRUE(xmltest::Parse(item, document)) << document;
}

class ComboEditTest : public WidgetTest
{
protected:
    ComboEditTest()
    {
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
    size_t MenuRequests() const
    {
        const std::vector<YMessageRequest> requests = responder.GetRequests();
        return static_cast<size_t>(
            std::count_if(requests.begin(), requests.end(),
                          [](const YMessageRequest& r) { return r.type == YMessageRequestType::Menu; }));
    }

    YScriptedResponder responder;
    YMessageResponderScope scope{responder};
};

TEST_F(ComboEditTest, UpAndDownOpenTheDropDownInEveryModeAndTheirReleaseIsTaken)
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
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YComboEdit& combo = MakeCombo(window, "one\ntwo\nthree");
        combo.SetReadOnly(c.readOnly);
        combo.SetMultiLine(c.multiLine);
        Open(window);
        combo.SetFocus();
        Settle();
        combo.SetCursorPosition(5);
        const size_t before = MenuRequests();
        responder.QueueChoice(1);
        Stroke(c.key);
        ASSERT_EQ(MenuRequests(), before + 1) << c.name;
        EXPECT_EQ(RowTexts(responder.GetRequests().back()),
                  (std::vector<std::string>{"Apple", "Banana", "Cherry"}))
            << c.name;
        // The chosen entry replaced the text; the key moved no caret.
        EXPECT_EQ(combo.GetText().ToStdUtf8(), "Banana") << c.name;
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
    combo.SetCursorPosition(2);
    Stroke(YKeyCodes::Left);
    Stroke(0, u'x');
    EXPECT_EQ(combo.GetText().ToStdUtf8(), "axb");
    EXPECT_EQ(MenuRequests(), 0u);
}

TEST_F(ComboEditTest, AChoiceReplacesTheTextExactlyAndADismissalKeepsItWithoutANotification)
{
    struct Case
    {
        const char* name;
        const char* text;
        int choice;
        const char* expected;
    };
    const Case cases[] = {
        {"first entry", "", 0, "Apple"},
        {"last entry", "Apple", 2, "Cherry"},
        {"letter case only", "APPLE", 0, "Apple"},
        {"dismissed", "typed text", YMenuDismissed, "typed text"},
        {"no such entry", "typed text", 7, "typed text"},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YComboEdit& combo = MakeCombo(window, c.text);
        NotifyCounter notified;
        notified.Watch(combo);
        Open(window);
        responder.QueueChoice(c.choice);
        combo.ShowDropDown();
        Settle();
        EXPECT_EQ(combo.GetText().ToStdUtf8(), c.expected) << c.name;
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
    responder.QueueChoice(2);
    Click(Screen(*button, button->width / 2, button->height / 2));
    EXPECT_EQ(MenuRequests(), 1u);
    EXPECT_EQ(combo.GetText().ToStdUtf8(), "Cherry");
}

TEST_F(ComboEditTest, AComboEditFromXmlHasItsEntriesAndBothButtons)
{
    TestWindow window(200, 100);
    YXmlItem item;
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
