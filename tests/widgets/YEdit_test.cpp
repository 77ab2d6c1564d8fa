// Edits driven by injected input: the line table and its wrapping, the caret and the selection,
// typing and pasting against the maximum length, the show character, horizontal scrolling, word
// selection, and the context menu driven by clicks.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "io/YClipboard.h"
#include "io/YMessageService.h"
#include "lists/MenuTestSupport.h"
#include "lists/YMenu.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "windowing/YFont.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;
using Line = YEdit::Line;

constexpr int32_t KeyControl = 17;
constexpr int32_t KeyShift = 16;

// Fixture for tests that build an edit in a window of their own, open it, give it the focus and
// then feed it keys and clicks through the display. The helpers settle after input, so a test can
// read the edit's state straight afterwards.
class EditTest : public WidgetTest
{
protected:
    // The clipboard is shared by the whole program, so each test starts it with a known text. A
    // copy that should be refused is then recognised by "clipboard" still being there.
    EditTest() { YClipboard::SetText(YString("clipboard")); }

    // Makes the edit as a child of the given window and hands out a reference; tests use it while
    // that window lives. The text is read as UTF-8, so an accented letter takes two bytes in the
    // source but counts as one character in positions.
    YEdit& MakeEdit(TestWindow& window, const char* text, int32_t w = 120, int32_t h = 20)
    {
        auto* edit = new YEdit(&window, "edit", YString::FromUtf8(text), false);
        Place(*edit, 10, 10, w, h);
        return *edit;
    }
    YMultiLineEdit& MakeMultiLine(TestWindow& window, const char* text, int32_t w = 120, int32_t h = 60,
                                  bool wrap = true)
    {
        auto* edit = new YMultiLineEdit(&window, "edit", YString::FromUtf8(text), false);
        // The wrapping mode is set before the edit gets its place, so the final width meets the
        // final mode.
        edit->SetWrapLines(wrap);
        Place(*edit, 10, 10, w, h);
        return *edit;
    }
    void Focus(YEdit& edit)
    {
        edit.SetFocus();
        Settle();
    }
    // A key with Ctrl (or Shift) held.
    void StrokeWith(int32_t modifier, int32_t key)
    {
        // The modifier goes down before the key and up after it; released any sooner, the stroke
        // would count as a plain key and not as a shortcut.
        display.PressKey(modifier);
        Stroke(key);
        display.ReleaseKey(modifier);
        Settle();
    }
    void Type(const std::u16string& text)
    {
        for (char16_t ch : text) {
            // Sends the character with key code 0, so the text arrives as characters alone and
            // can't set off a shortcut or a caret key.
            Stroke(0, ch);
        }
    }
    void RightClick(const YPoint& point)
    {
        display.PressButton(YOffscreenDisplay::Button::Right, point);
        display.ReleaseButton(YOffscreenDisplay::Button::Right, point);
        Settle();
    }
    // Opens the context menu at the point and clicks the row of the value (rows are in value order).
    void ChooseFromMenu(YEdit& edit, const YPoint& at, int32_t value)
    {
        // Past the pause after the last menu was hidden, which swallows clicks.
        display.AdvanceClock(YWindows::InputTimeout);
        RightClick(at);
        // A failed ASSERT in a helper leaves the helper, not the test. The click is then skipped,
        // since there may be no menu to dereference, and the test runs on to its own checks.
        ASSERT_TRUE(MenuOpen(edit));
        menutest::ClickItem(display, *edit.GetContextMenu(), value);
        Settle();
    }
    static bool MenuOpen(YEdit& edit)
    {
        // The pointer is null until a menu has been opened, and afterwards it can refer to a menu
        // that is hidden, so both conditions are needed.
        return edit.GetContextMenu() != nullptr && edit.GetContextMenu()->IsWindowVisible();
    }
    static std::string Utf8(const YString& text) { return text.ToStdUtf8(); }
};

TEST_F(EditTest, TheLineTableRecordsEveryLineAndHidesOnlyTheSeparators)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool wrap;
        std::vector<Line> lines;
    };
    // A line is its start and its length. In "a\n" the newline at 1 belongs to no line, and the
    // empty line after it starts at 2 with length 0. Wrapping "aaaa bbbb" hides the blank at 4, so
    // the second line starts at 5. A blank at the very end isn't a separator and stays: "ab " has
    // length 3.
    const Case cases[] = {
        {"empty", "", true, {{0, 0}}},
        {"one character and a newline", "a\n", true, {{0, 1}, {2, 0}}},
        {"one character and a newline, unwrapped", "a\n", false, {{0, 1}, {2, 0}}},
        {"two lines, unwrapped", "ab\ncde", false, {{0, 2}, {3, 3}}},
        {"wrapped at the blank", "aaaa bbbb", true, {{0, 4}, {5, 4}}},
        {"trailing blank kept on the last line", "ab ", true, {{0, 3}}},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        // Wide enough for "aaaa b", not for "aaaa bbbb".
        const int32_t width = Font().GetTextWidth(YString("aaaa bb")) + 1;
        YMultiLineEdit& edit = MakeMultiLine(window, c.text, width, 60, c.wrap);
        Open(window);
        // Guards the table itself: if the font let "aaaa bbbb" fit, the wrapping row would test
        // nothing. The rectangle's right edge is inclusive, hence the + 1 for its width.
        ASSERT_LT(edit.GetTextRectangle().right - edit.GetTextRectangle().left + 1,
                  Font().GetTextWidth(YString("aaaa bbbb")))
            << c.name;
        EXPECT_EQ(edit.GetLines(), c.lines) << c.name;
    }
}

TEST_F(EditTest, AWordWiderThanTheEditIsBrokenWithoutHangingOrLosingCharacters)
{
    struct Case
    {
        const char* name;
        int32_t width;
        std::string text;
    };
    // The first row has no blank to break at, so the word itself must be cut. At 3 pixels not even
    // one character fits, and a line must still take one, or the wrapping would make no progress.
    // The last row mixes both kinds of break in 3 + 40 + 3 = 46 characters.
    const Case cases[] = {
        {"300 characters in 50 pixels", 50, std::string(300, 'w')},
        {"narrower than one character", 3, "wide"},
        {"a long word between short ones", 50, "ab " + std::string(40, 'm') + " cd"},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YMultiLineEdit& edit = MakeMultiLine(window, c.text.c_str(), c.width, 60);
        Open(window);
        const std::vector<Line> lines = edit.GetLines();
        ASSERT_FALSE(lines.empty()) << c.name;
        // Lines follow each other; only blanks between them are hidden.
        std::string shown;
        // The position just after the previous line. Characters between it and the next line's
        // start are the ones the table hides, and each of them has to be a blank.
        int32_t next = 0;
        for (const Line& line : lines) {
            EXPECT_GE(line.length, 1) << c.name;
            for (int32_t i = next; i < line.start; ++i) {
                EXPECT_EQ(c.text[static_cast<size_t>(i)], ' ') << c.name << " hidden at " << i;
            }
            shown += c.text.substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length));
            next = line.start + line.length;
        }
        // The last line must reach the end of the text; otherwise characters missing from the tail
        // would go unnoticed by the check inside the loop.
        EXPECT_EQ(next, static_cast<int32_t>(c.text.size())) << c.name;
        std::string visible = c.text;
        // Blanks at a break aren't in the collected text, so they are taken out of both strings;
        // what remains must match in content and order.
        std::erase(visible, ' ');
        std::erase(shown, ' ');
        EXPECT_EQ(shown, visible) << c.name;
    }
}

TEST_F(EditTest, ALongLineThatFitsStaysOneLine)
{
    TestWindow window(200, 100);
    // 700 + 1 + 300 = 1001 characters, with a blank at 700 that would be the natural place to
    // break. As the whole text fits, that blank must not be used and a single line {0, 1001} is
    // expected.
    const std::string text = std::string(700, 'i') + " " + std::string(300, 'i');
    YMultiLineEdit& edit = MakeMultiLine(window, text.c_str(), 120, 60);
    // Wide enough for all of it, whatever the window of text measured at once.
    edit.width = Font().GetTextWidth(YString::FromUtf8(text)) + 40;
    Open(window);
    EXPECT_EQ(edit.GetLines(), (std::vector<Line>{{0, 1001}}));
}

TEST_F(EditTest, EndInAnEmptyEditStaysAtTheStart)
{
    TestWindow window(200, 100);
    YMultiLineEdit& edit = MakeMultiLine(window, "");
    Open(window);
    Focus(edit);
    // Even an empty text has one line, {0, 0}, so the key has a line end to go to, and that end is
    // position 0.
    Stroke(YKeyCodes::End);
    EXPECT_EQ(edit.GetCursorPosition(), 0);
    EXPECT_EQ(edit.GetLines(), (std::vector<Line>{{0, 0}}));
}

TEST_F(EditTest, TypingAndPastingStopAtTheMaximumLength)
{
    struct Case
    {
        const char* name;
        const char* initial;
        int32_t maxLength;
        bool paste; // else type the text
        const char* clipboard;
        const char* want;
    };
    // Input is cut to the room left and not refused as a whole: with one of three places taken,
    // "xyz" adds "xy", typed or pasted. In a single line a pasted newline or tab becomes a blank,
    // so "a\nb\tc" arrives as "a b c".
    const Case cases[] = {
        {"typing into a full edit", "abc", 3, false, "", "abc"},
        {"typing up to the limit", "a", 3, false, "", "axy"},
        {"pasting three into one of three", "a", 3, true, "xyz", "axy"},
        {"pasting into a full edit", "abc", 3, true, "xyz", "abc"},
        {"pasting a line into a single line", "", 10, true, "a\nb\tc", "a b c"},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YEdit& edit = MakeEdit(window, c.initial);
        edit.SetMaxLength(c.maxLength);
        // Deliberately past the end: the position is clamped to the text's length, which puts the
        // caret behind the last character for each initial text.
        edit.SetCursorPosition(100);
        Open(window);
        Focus(edit);
        if (c.paste) {
            YClipboard::SetText(YString::FromUtf8(c.clipboard));
            StrokeWith(KeyControl, 'V');
        } else {
            Type(u"xyz");
        }
        EXPECT_EQ(Utf8(edit.GetText()), c.want) << c.name;
    }
}

TEST_F(EditTest, SetTextStoresAChangeOfLetterCaseOrAccents)
{
    struct Case
    {
        const char* name;
        const char* before;
        const char* after;
    };
    // Guards the test for an unchanged text: a comparison that ignores case or accents would take
    // "Setup" and "SETUP" for equal and keep the old one.
    const Case cases[] = {{"case", "Setup", "SETUP"}, {"accent", "cafe", "caf\xc3\xa9"}, {"same", "x", "x"}};
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YEdit& edit = MakeEdit(window, c.before);
        edit.SetText(YString::FromUtf8(c.after));
        EXPECT_EQ(Utf8(edit.GetText()), c.after) << c.name;
    }
}

TEST_F(EditTest, SetMaxLengthClampsTheCaretAndTheSelectionAtOnce)
{
    TestWindow window(200, 100);
    YEdit& edit = MakeEdit(window, "abcdefgh");
    edit.SetCursorPosition(8);
    // SetSelection takes the position after the last selected character, while GetSelection gives
    // the last character itself. After the cut to four characters, 2..8 has shrunk to "cd", which
    // is reported as 2 and 3.
    edit.SetSelection(2, 8);
    edit.SetMaxLength(4);
    EXPECT_EQ(Utf8(edit.GetText()), "abcd");
    EXPECT_EQ(edit.GetCursorPosition(), 4);
    int32_t start = 0;
    int32_t end = 0;
    edit.GetSelection(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    Open(window);
    Focus(edit);
    // Shows that the clamped selection can be used for editing: Delete removes characters 2 and 3
    // and leaves "ab".
    Stroke(YKeyCodes::Delete);
    EXPECT_EQ(Utf8(edit.GetText()), "ab");
}

TEST_F(EditTest, AShowCharacterMasksASingleLineAndNeverReachesTheClipboard)
{
    TestWindow window(200, 100);
    YEdit& password = MakeEdit(window, "secret");
    password.SetShowChar(u'*');
    // Counterpart in the same window: the show character applies to single lines, so this
    // multi-line edit still displays its text as it is.
    auto* notes = new YMultiLineEdit(&window, "notes", YString("plain"), false);
    notes->SetShowChar(u'*');
    Place(*notes, 10, 40, 120, 40);
    Open(window);
    EXPECT_EQ(Utf8(password.GetDisplayText()), "******");
    EXPECT_EQ(Utf8(notes->GetDisplayText()), "plain");

    Focus(password);
    // Everything is selected first, so the copy is turned down because of the mask and not for
    // lack of a selection. The shortcut, Copy() and the menu are tried in turn, and the clipboard
    // must keep the fixture's text throughout.
    StrokeWith(KeyControl, 'A');
    StrokeWith(KeyControl, 'C');
    EXPECT_FALSE(password.Copy());
    EXPECT_EQ(Utf8(YClipboard::GetText()), "clipboard");

    ChooseFromMenu(password, Screen(password, 5, 5), YEdit::MenuCut);
    EXPECT_TRUE(MenuOpen(password)) << "Cut is disabled while the text is masked";
    EXPECT_EQ(Utf8(password.GetText()), "secret");
    EXPECT_EQ(Utf8(YClipboard::GetText()), "clipboard");
    // The click on the disabled row left the menu open, so it has to be closed here by key.
    Stroke(YKeyCodes::Escape);
    EXPECT_FALSE(MenuOpen(password));
    EXPECT_EQ(Utf8(password.GetText()), "secret");
}

TEST_F(EditTest, TheContextMenuOffersItsRowsByTheEditsState)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool readOnly;
        bool selectAll;
        std::vector<bool> enabled; // Copy, Paste, Cut, Clear
    };
    // Copy and Cut need a selection, Clear needs some text, and Paste, Cut and Clear need an edit
    // that can be written to. A read-only edit with a selection is therefore left with Copy alone.
    const Case cases[] = {
        {"empty", "", false, false, {false, true, false, false}},
        {"text, no selection", "abc", false, false, {false, true, false, true}},
        {"selection", "abc", false, true, {true, true, true, true}},
        {"read-only selection", "abc", true, true, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YEdit& edit = MakeEdit(window, c.text);
        edit.SetReadOnly(c.readOnly);
        Open(window);
        Focus(edit);
        if (c.selectAll) {
            StrokeWith(KeyControl, 'A');
        }
        // Opening the menu must not drop the selection: in the rows that selected everything, Copy
        // is still expected to be enabled after this right click.
        RightClick(Screen(edit, 60, 10));
        YMenu* menu = edit.GetContextMenu();
        ASSERT_NE(menu, nullptr) << c.name;
        EXPECT_TRUE(menu->IsWindowVisible()) << c.name;
        ASSERT_EQ(menu->GetItemCount(), 4) << c.name;
        const char* texts[] = {WidgetsTexts::MenuCopy, WidgetsTexts::MenuPaste, WidgetsTexts::MenuCut,
                               WidgetsTexts::MenuClear};
        for (int32_t i = 0; i < 4; ++i) {
            const YMenuItem* item = menu->GetItem(i);
            const std::string markup = Utf8(item->GetContent(nullptr, 0)->GetMarkup());
            // The item's content is markup, which can hold more than the label, so the label is
            // searched for and not compared as a whole.
            EXPECT_NE(markup.find(texts[i]), std::string::npos) << c.name << ": " << markup;
            // ChooseFromMenu clicks the row whose index equals the value, which works as long as
            // the values run 0..3 in row order.
            EXPECT_EQ(item->value, i) << c.name;
            EXPECT_EQ(item->IsEnabled(), c.enabled[static_cast<size_t>(i)]) << c.name << " " << texts[i];
        }
        Stroke(YKeyCodes::Escape);
        EXPECT_FALSE(menu->IsWindowVisible()) << c.name;
        EXPECT_EQ(menu->GetChosenValue(), YMenuBase::NothingChosen) << c.name;
        EXPECT_EQ(Utf8(edit.GetText()), c.text) << c.name;
    }
}

TEST_F(EditTest, CutPutsTheSelectionOnTheClipboardAndPasteBringsItBack)
{
    TestWindow window(200, 100);
    YEdit& edit = MakeEdit(window, "hello world");
    Open(window);
    Focus(edit);
    edit.SetCursorPosition(5);
    // The end is exclusive: 0 to 5 covers "hello" and leaves the blank, so " world" remains after
    // the cut.
    edit.SetSelection(0, 5);
    ChooseFromMenu(edit, Screen(edit, 60, 10), YEdit::MenuCut);
    EXPECT_EQ(Utf8(edit.GetText()), " world");
    EXPECT_EQ(Utf8(YClipboard::GetText()), "hello");
    EXPECT_FALSE(MenuOpen(edit));
    // The caret decides where the paste goes; at 0, "hello" lands in front of " world" and
    // restores the text.
    edit.SetCursorPosition(0);
    ChooseFromMenu(edit, Screen(edit, 60, 10), YEdit::MenuPaste);
    EXPECT_EQ(Utf8(edit.GetText()), "hello world");
    edit.SetSelection(0, 5);
    ChooseFromMenu(edit, Screen(edit, 60, 10), YEdit::MenuCopy);
    EXPECT_EQ(Utf8(edit.GetText()), "hello world");
    EXPECT_EQ(Utf8(YClipboard::GetText()), "hello");
    // Clear empties the whole edit and not just the selection: with "hello" selected a moment ago,
    // " world" doesn't survive either.
    ChooseFromMenu(edit, Screen(edit, 60, 10), YEdit::MenuClear);
    EXPECT_EQ(Utf8(edit.GetText()), "");
}

TEST_F(EditTest, CtrlASelectsEverythingAndPutsTheCaretAtTheEnd)
{
    for (bool multiLine : {false, true}) {
        TestWindow window(200, 100);
        // Both texts are 13 characters long, the newlines counting like the blanks, so the same
        // numbers hold for both kinds of edit: last selected character 12, caret behind it at 13.
        YEdit& edit = multiLine ? static_cast<YEdit&>(MakeMultiLine(window, "one\ntwo\nthree"))
                                : MakeEdit(window, "one two three");
        Open(window);
        Focus(edit);
        StrokeWith(KeyControl, 'A');
        int32_t start = 0;
        int32_t end = 0;
        edit.GetSelection(start, end);
        EXPECT_EQ(start, 0) << multiLine;
        EXPECT_EQ(end, 12) << multiLine;
        EXPECT_EQ(edit.GetCursorPosition(), 13) << multiLine;
        // Typing replaces the selection.
        Type(u"x");
        EXPECT_EQ(Utf8(edit.GetText()), "x") << multiLine;
    }
}

TEST_F(EditTest, ASingleLineScrollsToTheCaretAndClicksLeftOfTheTextStopAtTheStart)
{
    TestWindow window(200, 100);
    YEdit& edit = MakeEdit(window, "the quick brown fox jumps over the lazy dog", 60, 20);
    // Clamped to the end of the text. The sentence is far wider than 60 pixels, so showing the
    // caret there forces the edit to scroll.
    edit.SetCursorPosition(1000);
    Open(window);
    // Paints the window before the scroll position is read.
    Capture(window);
    const int32_t first = edit.GetHorizontalScroll();
    EXPECT_GT(first, 0);
    // The caret's column lies inside the text rectangle.
    YFont& font = Font();
    const YString display = edit.GetDisplayText();
    // Measures from the first visible character to the end of the text, where the caret stands. If
    // this part fits the rectangle, so does the caret.
    EXPECT_LE(font.GetTextWidth(display.Mid(first, display.GetLength() - first)),
              edit.GetTextRectangle().right - edit.GetTextRectangle().left);

    // Left of the text: the character before the first visible one, never below 0.
    EXPECT_EQ(edit.PositionFromPoint(edit.GetTextRectangle().left - 1, 5), first - 1);
    // From far outside the result may go down to -1, one before the first character;
    // SetCursorPosition has to turn that into 0, as the next lines check.
    EXPECT_GE(edit.PositionFromPoint(-1000, 5), -1);
    edit.SetCursorPosition(edit.PositionFromPoint(-1000, 5));
    EXPECT_EQ(edit.GetCursorPosition(), 0);
}

TEST_F(EditTest, ClicksMoveTheCaretExceptInCentredText)
{
    for (bool centred : {false, true}) {
        TestWindow window(200, 100);
        YEdit& edit = MakeEdit(window, "abcdef");
        edit.SetCenterText(centred);
        // The caret starts at the end, so a click near the left edge has a visible effect: it
        // moves to 0 in ordinary text and stays at 6 in centred text.
        edit.SetCursorPosition(6);
        Open(window);
        Click(Screen(edit, 1, 10));
        EXPECT_EQ(edit.GetCursorPosition(), centred ? 6 : 0) << centred;
    }
}

TEST_F(EditTest, ADoubleClickSelectsTheWordOfLettersAndDigits)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t at; // character clicked
        int32_t start, end;
    };
    // Start and end are the first and last selected characters, both inclusive: "well" is 0..3 and
    // "known" 5..9. The accented letter counts as part of its word, giving 0..4 for five
    // characters, whereas Cyrillic letters directly after "ab" end it at 1.
    const Case cases[] = {
        {"hyphenated", "well-known", 1, 0, 3},
        {"after the hyphen", "well-known", 6, 5, 9},
        {"blank joined", "ab cd", 4, 3, 4},
        {"accented", "caf\xc3\xa9s ok", 1, 0, 4},
        {"other script stops", "ab\xd0\xb4\xd0\xb0", 1, 0, 1},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YEdit& edit = MakeEdit(window, c.text, 180);
        Open(window);
        const YString text = edit.GetText();
        // Points 2 pixels into the character to be clicked: the width of the text before it,
        // measured from the left of the text rectangle.
        const int32_t x = edit.GetTextRectangle().left + Font().GetTextWidth(text.Mid(0, c.at)) + 2;
        Click(Screen(edit, x, 10));
        // The clock isn't advanced between the clicks and the point is the same, so the pair
        // counts as a double click.
        Click(Screen(edit, x, 10));
        int32_t start = 0;
        int32_t end = 0;
        edit.GetSelection(start, end);
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }
}

TEST_F(EditTest, KeysMoveTheCaretBetweenLinesAndExtendTheSelectionWithShift)
{
    TestWindow window(200, 100);
    // With wrapping off, the lines come from the newlines alone: "abc" starts at 0, "abcde" at 4
    // and "i" at 10.
    YMultiLineEdit& edit = MakeMultiLine(window, "abc\nabcde\ni", 120, 60, false);
    Open(window);
    Focus(edit);
    edit.SetCursorPosition(2);
    // Column 2 is kept from line to line, 4 + 2 = 6. After End the column is 5, which the line "i"
    // doesn't have, so the next Down stops at its end, 10 + 1 = 11.
    Stroke(YKeyCodes::Down);
    EXPECT_EQ(edit.GetCursorPosition(), 6);
    Stroke(YKeyCodes::End);
    EXPECT_EQ(edit.GetCursorPosition(), 9);
    Stroke(YKeyCodes::Down);
    EXPECT_EQ(edit.GetCursorPosition(), 11);
    // Up to the column of "i", before the "a" of the line above.
    StrokeWith(KeyShift, YKeyCodes::Up);
    int32_t start = 0;
    int32_t end = 0;
    // The selection spans from the old caret at 11 back to 4 and is reported as 4..10, the last
    // character included. Backspace then removes these seven characters, "abcde", the newline and
    // "i", and leaves "abc\n".
    edit.GetSelection(start, end);
    EXPECT_EQ(edit.GetCursorPosition(), 4);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 10);
    Stroke(YKeyCodes::Backspace);
    EXPECT_EQ(Utf8(edit.GetText()), "abc\n");
    Stroke(YKeyCodes::Return);
    Type(u"z");
    EXPECT_EQ(Utf8(edit.GetText()), "abc\n\nz");
    // The Return gave an empty line at 4, and "z" follows at 5. Only the newlines at 3 and 4 are
    // outside the lines.
    EXPECT_EQ(edit.GetLines(), (std::vector<Line>{{0, 3}, {4, 0}, {5, 1}}));
}

TEST_F(EditTest, TheLoaderReadsModesTextCaretSelectionAndFilter)
{
    TestWindow window(200, 100);
    YXmlItem item;
    ASSERT_TRUE(xmltest::Parse(item,
                               "<control><edit text=\"12345\" maxlength=\"4\" cursorpos=\"2\" "
                               "selectionstart=\"1\" selectionend=\"3\" showchar=\"#\" filter=\"INT\"/>"
                               "<multilineedit readonly=\"1\" wraplines=\"0\" centertext=\"1\"/></control>"));
    window.LoadChildrenFromXml(item, false);
    // The children are expected in the order of their elements, which the two indexed casts below
    // depend on.
    ASSERT_EQ(window.GetChildren().size(), 2u);
    auto* edit = dynamic_cast<YEdit*>(window.GetChildren()[0]);
    auto* multi = dynamic_cast<YMultiLineEdit*>(window.GetChildren()[1]);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(Utf8(edit->GetText()), "12345");
    EXPECT_EQ(edit->GetCursorPosition(), 2);
    int32_t start = 0;
    int32_t end = 0;
    edit->GetSelection(start, end);
    EXPECT_EQ(start, 1);
    // The attribute selectionend="3" is exclusive, as in SetSelection, so the last selected
    // character is 2.
    EXPECT_EQ(end, 2);
    EXPECT_EQ(edit->GetShowChar(), u'#');
    // The edit with the INT filter has a keyboard button. The multi-line edit also owns one, which
    // the last check dereferences, but keeps it invisible.
    EXPECT_NE(edit->GetKeyboardButton(), nullptr);
    EXPECT_TRUE(multi->HasMode(YEdit::MultiLine));
    EXPECT_TRUE(multi->HasMode(YEdit::ReadOnly));
    EXPECT_FALSE(multi->HasMode(YEdit::WrapLines));
    EXPECT_TRUE(multi->HasMode(YEdit::CenterText));
    EXPECT_FALSE(multi->GetKeyboardButton()->visible);
}

TEST_F(EditTest, AClipboardThatFailsShowsAnErrorAndLeavesTheEditAsItWas)
{
    // The failures are switched on through the in-process backend, so the test can't run with
    // another one; the assertion stops it before the pointer is used.
    auto* clipboard = dynamic_cast<YInProcessClipboard*>(&YClipboard::GetBackend());
    ASSERT_NE(clipboard, nullptr);
    struct Case
    {
        const char* name;
        int32_t choice;
        bool refuseOpen;
        bool refuseSet;
    };
    // The two ways of failing are covered separately: the clipboard can't be opened at all, or it
    // opens but won't take the text.
    const Case cases[] = {
        {"paste, clipboard busy", YEdit::MenuPaste, true, false},
        {"cut, clipboard refusing the text", YEdit::MenuCut, false, true},
        {"copy, clipboard refusing the text", YEdit::MenuCopy, false, true},
    };
    for (const Case& c : cases) {
        TestWindow window(200, 100);
        YEdit& edit = MakeEdit(window, "keep this");
        Open(window);
        Focus(edit);
        edit.SetCursorPosition(4);
        edit.SetSelection(0, 4);
        // A responder per row, so exactly one request is expected each time. It is declared before
        // its scope and thus outlives it.
        YScriptedResponder responder;
        YMessageResponderScope scope(responder);
        clipboard->RefuseOpen(c.refuseOpen);
        clipboard->RefuseSet(c.refuseSet);
        ChooseFromMenu(edit, Screen(edit, 60, 10), c.choice);
        // Both refusals are lifted before the checks. The backend is shared with later tests, and
        // a failing ASSERT below would leave the function with the clipboard still refusing.
        clipboard->RefuseOpen(false);
        clipboard->RefuseSet(false);
        // For Cut this fixes the order of steps: the text may be removed only after the clipboard
        // has accepted it, or a refusal would lose the user's words.
        EXPECT_EQ(Utf8(edit.GetText()), "keep this") << c.name;
        EXPECT_TRUE(edit.HasSelection()) << c.name;
        const std::vector<YMessageRequest> requests = responder.GetRequests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].type, YMessageRequestType::Message) << c.name;
        EXPECT_EQ(requests[0].kind, YMessageKind::Error) << c.name;
    }
}

TEST_F(EditTest, TheCaretBlinksOnlyWhileTheEditHasTheFocus)
{
    TestWindow window(200, 100);
    YEdit& edit = MakeEdit(window, "abc");
    auto* other = new YEdit(&window, "other", YString(), false);
    Place(*other, 10, 40, 120, 20);
    Open(window);
    // Puts the focus elsewhere first, so the edit under test starts without a caret and without a
    // running timer.
    Focus(*other);
    EXPECT_FALSE(edit.IsCaretShown());
    EXPECT_FALSE(edit.timerRunning);
    Focus(edit);
    EXPECT_TRUE(edit.IsCaretShown());
    // Stops one tick short of the period, where the caret must still be shown; the single tick
    // that follows completes the period and hides it. Another full period shows it again.
    display.AdvanceClock(YEdit::CaretPeriod - 1);
    Settle();
    EXPECT_TRUE(edit.IsCaretShown());
    display.AdvanceClock(1);
    Settle();
    EXPECT_FALSE(edit.IsCaretShown());
    display.AdvanceClock(YEdit::CaretPeriod);
    Settle();
    EXPECT_TRUE(edit.IsCaretShown());
    Focus(*other);
    EXPECT_FALSE(edit.IsCaretShown());
    // The caret is hidden at this point, and three is an odd number of periods: a timer left
    // running would have switched the caret back on.
    display.AdvanceClock(YEdit::CaretPeriod * 3);
    Settle();
    EXPECT_FALSE(edit.IsCaretShown());
}

TEST_F(EditTest, TheWheelScrollsAMultiLineEditThroughItsScrollBar)
{
    TestWindow window(200, 100);
    std::string text;
    for (int i = 0; i < 30; ++i) {
        // Each line ends in a newline, so 30 rounds give 31 lines with an empty one last, far more
        // than 60 pixels can hold. That is what makes the scroll bar visible.
        text += "line " + std::to_string(i) + "\n";
    }
    YMultiLineEdit& edit = MakeMultiLine(window, text.c_str(), 150, 60);
    Open(window);
    ASSERT_EQ(edit.GetFirstVisibleLine(), 0);
    ASSERT_TRUE(edit.GetVerticalScrollBar()->visible);
    display.TurnWheel(-240, Screen(edit, 20, 20));
    Settle();
    EXPECT_EQ(edit.GetFirstVisibleLine(), 2);
    display.TurnWheel(120, Screen(edit, 20, 20));
    Settle();
    EXPECT_EQ(edit.GetFirstVisibleLine(), 1);
}

// A worker changes the edit's maximum length while the GUI thread paints it.
class EditThreads : public EditTest
{
};

// The worker shortens the text again and again while this thread keeps painting it. A paint that
// used a length or caret position from before a cut could read past the new end, so the edit has
// to keep its text and positions consistent across both threads.
TEST_F(EditThreads, AWorkerCutsTheTextWhileTheWindowPaints)
{
    TestWindow window(200, 60);
    YEdit& edit = MakeEdit(window, "");
    Open(window);
    // Atomic, because the worker writes it while this thread reads it in the loop condition.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        std::string letters;
        for (int i = 0; i < 20; ++i) {
            letters += "abcdefghij";
        }
        const YString text = YString::FromUtf8(letters.c_str());
        for (int round = 0; round < 10; ++round) {
            // The round before left the limit at 3, so it is raised first; otherwise the 200
            // characters would be cut as soon as they are set.
            edit.SetMaxLength(1000);
            edit.SetText(text);
            // Each pass takes off one character, from 199 down to 3. That makes 197 cuts a round,
            // each a fresh chance to fall into the middle of a paint.
            for (int32_t length = 199; length >= 3; --length) {
                edit.SetMaxLength(length);
            }
        }
        edit.SetMaxLength(3);
        done = true;
    });
    while (!done) {
        Capture(window);
    }
    // Joined before the text is read and before window and edit go out of scope, as the worker
    // holds references to the edit and the flag.
    worker.join();
    EXPECT_EQ(Utf8(edit.GetText()), "abc");
}

} // namespace
