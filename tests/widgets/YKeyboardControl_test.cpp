// On-screen keyboards: sections and enabled keys by the edit's filter, letter case by auto caps and
// caps lock, the special keys' events, and an edit's keyboard window bringing its text back.
#include <gtest/gtest.h>

#include "controls/YControlContent.h"
#include "core/YCharFilter.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YKeyboardControl.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;
using walktest::FindById;

// Clicks the keys of on-screen keyboards and compares the text that arrives in the target edit. A
// test builds its controls in a TestWindow, computes sizes and opens it, and only then taps,
// because a click is aimed at the middle of a key that already has a size. Four tests link edit
// and keyboard by hand through MakeBoard. The other two let the edit make its keyboard, once
// inside a given window and once as a window of its own with a separate edit to type into.
YString Text(const char* utf8)
{
    return YString::FromUtf8(utf8);
}

// A key, box or button by its id; rows of keys have automatic (numeric) ids, so other controls do
// not count.
YControl* FindKey(YControl& control, const YString& id)
{
    if (control.GetId() == id && dynamic_cast<YControlContent*>(&control) != nullptr) {
        return &control;
    }
    // A control that has the id but is no YControlContent ends up here as well, so its children
    // are still searched. A row whose automatic id is "1" therefore cannot hide the key "1". The
    // search goes depth first and the first match in child order wins.
    for (YControl* child : control.GetChildren()) {
        if (YControl* found = FindKey(*child, id)) {
            return found;
        }
    }
    return nullptr;
}

class KeyboardTest : public WidgetTest
{
protected:
    // An edit above a keyboard that types into it.
    struct Board
    {
        // Plain pointers that nothing here deletes. Both controls are constructed on the window
        // given to MakeBoard, so use a Board only while that window exists.
        YEdit* edit;
        YKeyboardControl* keyboard;
    };
    // The filter goes to the keyboard alone and the edit gets none, so these tests show what the
    // keyboard itself does with a filter. multiLine has to reach both: it picks the edit's class
    // and is passed to the keyboard too.
    Board MakeBoard(TestWindow& window, const YCharFilter::Interface* filter, bool multiLine)
    {
        auto* edit = multiLine ? new YMultiLineEdit(&window, "edit", YString(), false)
                               : new YEdit(&window, "edit", YString(), false);
        Place(*edit, 10, 10, 300, 40);
        auto* keyboard = new YKeyboardControl(&window, "keyboard", filter, multiLine);
        Place(*keyboard, 10, 60, 760, 220);
        keyboard->SetTarget(edit);
        return Board{edit, keyboard};
    }
    // The fixture's windows do not size themselves: the minimal sizes are computed here.
    void OpenSized(TestWindow& window)
    {
        window.ComputeMinimalSizes();
        Open(window);
    }
    // A failed ASSERT leaves only this helper, not the calling test. The caller then goes on
    // without the keystroke, and its text comparison fails as well.
    void Tap(YControl& root, const char* id)
    {
        YControl* key = FindKey(root, Text(id));
        ASSERT_NE(key, nullptr) << id;
        ASSERT_GT(key->GetEffectiveWidth(), 2) << id << " is laid out";
        Click(Screen(*key, key->GetEffectiveWidth() / 2, key->GetEffectiveHeight() / 2));
    }
};

TEST_F(KeyboardTest, TheFilterDecidesTheSectionsAndTheEnabledKeys)
{
    struct Case
    {
        const char* name;
        const YCharFilter::Interface* filter;
        bool multiLine;
        bool letters, numbers, signs, tabAndEnter;
        // Read only when numbers is true, so the two false values in the "letters only" row are
        // never compared.
        bool minusEnabled, pointEnabled;
    };
    const Case cases[] = {
        {"no filter, one line", nullptr, false, true, true, true, false, true, true},
        {"no filter, multi-line", nullptr, true, true, true, true, true, true, true},
        {"integers", &YCharFilter::Integer, false, false, true, false, false, true, false},
        {"integers, multi-line", &YCharFilter::Integer, true, false, true, false, true, true, false},
        {"letters only", &YCharFilter::Letters, false, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The filter and multiLine are constructor arguments, so each case needs a new keyboard,
        // and a new window keeps the earlier one out of the search.
        TestWindow window(800, 300);
        const Board board = MakeBoard(window, c.filter, c.multiLine);
        OpenSized(window);
        YKeyboardControl& keyboard = *board.keyboard;
        EXPECT_EQ(FindById(keyboard, Text("Letters")) != nullptr, c.letters) << c.name;
        EXPECT_EQ(FindById(keyboard, Text("AutoCapsLock")) != nullptr, c.letters) << c.name;
        EXPECT_EQ(FindById(keyboard, Text("Numbers")) != nullptr, c.numbers) << c.name;
        EXPECT_EQ(FindById(keyboard, Text("SpecChar")) != nullptr, c.signs) << c.name;
        EXPECT_NE(FindById(keyboard, Text("BackSpace")), nullptr) << c.name;
        EXPECT_NE(FindById(keyboard, Text("Delete")), nullptr) << c.name;
        EXPECT_EQ(FindById(keyboard, Text("Tab")) != nullptr, c.tabAndEnter) << c.name;
        EXPECT_EQ(FindById(keyboard, Text("Enter")) != nullptr, c.tabAndEnter) << c.name;
        if (c.numbers) {
            // A key that the filter refuses stays in its section but is disabled. With the integer
            // filter "." is still found and reports false, while "-" stays enabled.
            EXPECT_EQ(FindKey(keyboard, Text("-"))->IsEnabled(), c.minusEnabled) << c.name;
            EXPECT_EQ(FindKey(keyboard, Text("."))->IsEnabled(), c.pointEnabled) << c.name;
        }
    }
}

TEST_F(KeyboardTest, AutoCapsWritesACapitalAtTheStartAndAfterASentenceEnd)
{
    TestWindow window(800, 300);
    const Board board = MakeBoard(window, nullptr, false);
    OpenSized(window);
    EXPECT_TRUE(board.keyboard->IsAutoCaps());

    struct Step
    {
        const char* key;
        const char* want;
    };
    // The steps build on each other, so each wanted text holds every tap before it. Key ids are
    // capitals whatever case is typed: "Q" on the empty text gives Q, then "W" gives w. A digit
    // does not start a sentence (1, then e), and after "!" the next letter is a capital even
    // without a space.
    const Step steps[] = {
        {"Q", "Q"},          {"W", "Qw"},       {"1", "Qw1"},
        {"E", "Qw1e"},       {".", "Qw1e."},    {"Spacebar", "Qw1e. "},
        {"R", "Qw1e. R"},    {"T", "Qw1e. Rt"}, {"!", "Qw1e. Rt!"},
        {"Y", "Qw1e. Rt!Y"},
    };
    for (const Step& step : steps) {
        Tap(*board.keyboard, step.key);
        EXPECT_EQ(board.edit->GetText(), Text(step.want)) << "after " << step.key;
    }

    // The caret decides, not the end of the text.
    board.edit->SetText(Text("ab. cd"));
    // Position 4 lies just behind "ab. ", so Z becomes a capital and lands before "cd". Judged by
    // the end of the text, after the d, it would have been lower case.
    board.edit->SetCursorPosition(4);
    Tap(*board.keyboard, "Z");
    EXPECT_EQ(board.edit->GetText(), Text("ab. Zcd"));
}

TEST_F(KeyboardTest, CapsLockAndDisabledChooseTheCaseWhateverTheText)
{
    TestWindow window(800, 300);
    const Board board = MakeBoard(window, nullptr, false);
    OpenSized(window);

    Tap(*board.keyboard, "CapsLock");
    EXPECT_FALSE(board.keyboard->IsAutoCaps()) << "the group keeps one box checked";
    EXPECT_TRUE(board.keyboard->IsCapsLock());
    Tap(*board.keyboard, "A");
    // B is the letter that tells the modes apart. Auto caps would also write a capital A into the
    // empty text, but would follow it with a lower-case b.
    Tap(*board.keyboard, "B");
    Tap(*board.keyboard, "NoCapsLock");
    EXPECT_FALSE(board.keyboard->IsCapsLock());
    EXPECT_FALSE(board.keyboard->IsAutoCaps());
    Tap(*board.keyboard, "C");
    EXPECT_EQ(board.edit->GetText(), Text("ABc"));
}

TEST_F(KeyboardTest, SpecialKeysEditAsTheirPhysicalKeysAndTabInsertsATabulator)
{
    struct Case
    {
        const char* name;
        bool multiLine;
        const char* key;
        const char* want;
    };
    const Case cases[] = {
        {"Backspace", false, "BackSpace", "ac"},
        {"Delete", false, "Delete", "ab"},
        {"Tab inserts in a multi-line edit", true, "Tab", "a\tbc"},
        {"Enter breaks the line", true, "Enter", "a\nbc"},
    };
    for (const Case& c : cases) {
        TestWindow window(800, 300);
        const Board board = MakeBoard(window, nullptr, c.multiLine);
        OpenSized(window);
        board.edit->SetText(Text("abc"));
        // In "abc" position 2 lies between b and c: BackSpace takes the b and leaves "ac", Delete
        // takes the c and leaves "ab". Tab and Enter insert at position 1, behind the a. The
        // std::string makes == compare characters, as two plain char pointers would compare
        // addresses.
        board.edit->SetCursorPosition(c.key == std::string("Delete")      ? 2
                                      : c.key == std::string("BackSpace") ? 2
                                                                          : 1);
        // Taken before the tap and compared only with the value after it, so the check also holds
        // when no control has the focus.
        YControl* focused = window.GetFocusedControl();
        Tap(*board.keyboard, c.key);
        EXPECT_EQ(board.edit->GetText(), Text(c.want)) << c.name;
        EXPECT_EQ(window.GetFocusedControl(), focused) << c.name << ": the focus stays";
    }
}

TEST_F(KeyboardTest, AKeyboardInADialogTypesIntoTheEditThatMadeIt)
{
    TestWindow window(800, 300);
    auto* edit = new YEdit(&window, "edit", YString(), false);
    Place(*edit, 10, 10, 300, 40);
    // Set before CreateKeyboard, which is given no filter: the missing letters section below can
    // only come from the edit.
    edit->SetCharFilter(&YCharFilter::Integer);
    YControl* made = edit->CreateKeyboard(&window);
    Place(*made, 10, 60, 500, 220);
    auto* keyboard = dynamic_cast<YKeyboardControl*>(made);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->GetId(), Text("Keyboard"));
    EXPECT_EQ(keyboard->GetParent(), &window);
    EXPECT_EQ(keyboard->GetTarget(), edit);
    EXPECT_EQ(FindById(*keyboard, Text("Letters")), nullptr) << "the edit's filter";
    OpenSized(window);
    Tap(*keyboard, "7");
    // The minus is accepted behind the digit, so "7-" stands although it is not a finished
    // integer.
    Tap(*keyboard, "-");
    EXPECT_EQ(edit->GetText(), Text("7-"));
}

TEST_F(KeyboardTest, TheKeyboardWindowTypesIntoACopyAndItsCloseButtonBringsTheTextBack)
{
    TestWindow window(400, 200);
    auto* edit = new YEdit(&window, "edit", Text("Hi"), true);
    Place(*edit, 10, 10, 200, 30);
    NotifyCounter counter;
    counter.Watch(*edit);
    OpenSized(window);
    ASSERT_NE(edit->GetKeyboardButton(), nullptr);
    YButton& button = *edit->GetKeyboardButton();
    Click(Screen(button, button.GetEffectiveWidth() / 2, button.GetEffectiveHeight() / 2));

    YKeyboardControl* keyboard = edit->GetKeyboardWindow();
    ASSERT_NE(keyboard, nullptr);
    YEdit* typed = edit->GetKeyboardEdit();
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetText(), Text("Hi"));
    EXPECT_EQ(keyboard->GetTarget(), typed);
    EXPECT_TRUE(keyboard->IsWindowVisible());
    EXPECT_EQ(FindById(*keyboard, Text("Tab")), nullptr) << "a single-line edit";

    // Puts the caret behind "Hi", so that the three taps append to it.
    typed->SetCursorPosition(2);
    // The keyboard window lies elsewhere on the screen: click by its own screen position.
    const auto tapInKeyboard = [&](const char* id) {
        YControl* key = FindKey(*keyboard, Text(id));
        ASSERT_NE(key, nullptr) << id;
        const YPoint corner = keyboard->GetScreenPosition();
        // The key's origin is added to the keyboard's corner, then half the key's size. With a
        // corner at x 500, an origin of 40 and a width of 30, the click goes to 500 + 40 + 15 =
        // 555.
        Click(YPoint{corner.x + key->originX + key->GetEffectiveWidth() / 2,
                     corner.y + key->originY + key->GetEffectiveHeight() / 2});
    };
    tapInKeyboard("Spacebar");
    tapInKeyboard("Y");
    tapInKeyboard("O");
    EXPECT_EQ(typed->GetText(), Text("Hi yo")) << "lower case: no sentence end before the caret";
    EXPECT_EQ(edit->GetText(), Text("Hi")) << "the edit waits for the close";

    // Read just before the close, so notifications from opening and typing drop out. The close
    // must add exactly one, although three characters were typed.
    const int before = counter.count;
    tapInKeyboard("closebutton");
    EXPECT_FALSE(keyboard->IsWindowVisible());
    EXPECT_EQ(edit->GetText(), Text("Hi yo"));
    // The caret comes back with the text: 5 is the end of "Hi yo".
    EXPECT_EQ(edit->GetCursorPosition(), 5);
    EXPECT_EQ(counter.count, before + 1);
}

} // namespace
