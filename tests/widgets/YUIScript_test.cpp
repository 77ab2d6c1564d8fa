// The walk script reader: every step form, quotes and escapes, comments, and the faults that end a
// script before it runs, each with its line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/SystemSandbox.h"
#include "widgets/YUIScript.h"

namespace {

namespace S = YUIScript;

// The fields a step form sets, in one line.
std::string Show(const S::Step& s)
{
    // Five parts are written for every step, so an empty target or text still leaves its place
    // between the bars: a right click on W/a reads as its kind, then |W/a||5000|b1. The parts
    // added below appear when they carry something.
    std::string out = std::to_string(static_cast<int>(s.kind)) + "|" + s.target + "|" + s.text + "|" +
                      std::to_string(s.limit) + "|b" + std::to_string(static_cast<int>(s.button));
    // The flag decides, not the numbers, because 0 is a valid coordinate: "at 0 7" must show as
    // |at0,7. Without an offset x carries the step's plain number, such as -3 notches of the wheel
    // (|n-3) or 1500 for advance (|n1500).
    if (s.hasOffset) {
        out += "|at" + std::to_string(s.x) + "," + std::to_string(s.y);
    } else if (s.x != 0) {
        out += "|n" + std::to_string(s.x);
    }
    // One part that is not zero is enough to print both, so a drag of 0 5 shows |d0,5. The test is
    // not tied to the kind, so a distance left in another step form would show up as a mismatch.
    if (s.dx != 0 || s.dy != 0) {
        out += "|d" + std::to_string(s.dx) + "," + std::to_string(s.dy);
    }
    // The key, the expectation and the answer are printed for their own kind alone; the comparison
    // does not see what another step form leaves in those fields.
    if (s.kind == S::StepKind::Key) {
        // The modifiers add up as bits: shift is 1, ctrl 2 and alt 4. So ctrl+a gives k65m2, and
        // ctrl+alt+shift+f12 gives m7.
        out += "|k" + std::to_string(s.virtualKey) + "m" + std::to_string(s.modifiers);
    }
    if (s.kind == S::StepKind::Expect) {
        out += "|e" + std::to_string(static_cast<int>(s.expectation));
    }
    if (s.kind == S::StepKind::Answer) {
        out += "|a" + std::to_string(static_cast<int>(s.answer)) + "v" + std::to_string(s.value);
    }
    return out;
}

// The kinds go into the expected strings by name, so reordering StepKind leaves the table valid.
// Buttons, expectations and answers are written there as plain numbers, so changing the order of
// those enums fails the test.
std::string K(S::StepKind kind)
{
    return std::to_string(static_cast<int>(kind));
}

TEST(UIScriptReader, EveryStepForm)
{
    // The tail of a step that names neither a time limit nor a button: 5000 and button 0. Rows
    // that set one of the two write the tail out, as "wait \"Setup\" 250" does with |250|b0.
    const std::string limit = "|5000|b0";
    struct Case
    {
        const char* line;
        std::string expected;
    };
    // Some rows pin down a choice between readings. In wait gone "gone" 0 the bare word picks the
    // step form, the quoted one is the window, and a limit of 0 is accepted. A # between quotes is
    // text and starts no comment, an empty text is still a text, and a carriage return at the end
    // of the line is dropped.
    const Case cases[] = {
        {"wait \"Setup\"", K(S::StepKind::Wait) + "|Setup|" + limit},
        {"wait \"Setup\" 250", K(S::StepKind::Wait) + "|Setup||250|b0"},
        {"wait gone \"YSetupWindow\"", K(S::StepKind::WaitGone) + "|YSetupWindow|" + limit},
        {"wait gone \"gone\" 0", K(S::StepKind::WaitGone) + "|gone||0|b0"},
        {"click \"W/Buttons/Next\"", K(S::StepKind::Click) + "|W/Buttons/Next|" + limit},
        {"click \"W/a\" right", K(S::StepKind::Click) + "|W/a||5000|b1"},
        {"click \"W/a\" middle at 3 -4", K(S::StepKind::Click) + "|W/a||5000|b2|at3,-4"},
        {"click \"W/a\" double", K(S::StepKind::Click) + "|W/a||5000|b3"},
        {"click \"W/a\" at 0 7", K(S::StepKind::Click) + "|W/a|" + limit + "|at0,7"},
        {"drag \"W/split\" 10 -20", K(S::StepKind::Drag) + "|W/split|" + limit + "|d10,-20"},
        {"drag \"W/split\" 0 5 at 1 2", K(S::StepKind::Drag) + "|W/split|" + limit + "|at1,2|d0,5"},
        {"click-at \"Setup\" 12 34", K(S::StepKind::ClickAt) + "|Setup|" + limit + "|at12,34"},
        {"click-at \"Setup\" 12 34 double", K(S::StepKind::ClickAt) + "|Setup||5000|b3|at12,34"},
        {"type \"h\xC3\xA9llo world\"", K(S::StepKind::Type) + "||h\xC3\xA9llo world" + limit},
        {"key ctrl+a", K(S::StepKind::Key) + "||" + limit + "|k65m2"},
        {"key shift+tab", K(S::StepKind::Key) + "||" + limit + "|k9m1"},
        {"key escape", K(S::StepKind::Key) + "||" + limit + "|k27m0"},
        {"key f1", K(S::StepKind::Key) + "||" + limit + "|k112m0"},
        {"key ctrl+alt+shift+f12", K(S::StepKind::Key) + "||" + limit + "|k123m7"},
        {"key 7", K(S::StepKind::Key) + "||" + limit + "|k55m0"},
        {"wheel \"W/list\" -3", K(S::StepKind::Wheel) + "|W/list|" + limit + "|n-3"},
        {"expect \"W/name\" text \"a b\"", K(S::StepKind::Expect) + "|W/name|a b" + limit + "|e0"},
        {"expect \"W/ok\" enabled", K(S::StepKind::Expect) + "|W/ok|" + limit + "|e1"},
        {"expect \"W/ok\" disabled", K(S::StepKind::Expect) + "|W/ok|" + limit + "|e2"},
        {"expect \"W/ok\" visible", K(S::StepKind::Expect) + "|W/ok|" + limit + "|e3"},
        {"expect \"W/ok\" hidden", K(S::StepKind::Expect) + "|W/ok|" + limit + "|e4"},
        {"expect \"W/box\" checked", K(S::StepKind::Expect) + "|W/box|" + limit + "|e5"},
        {"expect \"W/box\" unchecked", K(S::StepKind::Expect) + "|W/box|" + limit + "|e6"},
        {"expect \"W/box\" grayed", K(S::StepKind::Expect) + "|W/box|" + limit + "|e7"},
        {"shot \"Setup\" \"shots/setup.png\"", K(S::StepKind::Shot) + "|Setup|shots/setup.png" + limit},
        {"shot screen \"all.png\"", K(S::StepKind::Shot) + "||all.png" + limit},
        {"advance 1500", K(S::StepKind::Advance) + "||" + limit + "|n1500"},
        {"answer yes", K(S::StepKind::Answer) + "||" + limit + "|a0v0"},
        {"answer no", K(S::StepKind::Answer) + "||" + limit + "|a1v0"},
        {"answer ok", K(S::StepKind::Answer) + "||" + limit + "|a2v0"},
        {"answer cancel", K(S::StepKind::Answer) + "||" + limit + "|a3v0"},
        {"answer none", K(S::StepKind::Answer) + "||" + limit + "|a4v0"},
        {"answer text \"x\"", K(S::StepKind::Answer) + "||x" + limit + "|a5v0"},
        {"answer path \"/tmp/a b\"", K(S::StepKind::Answer) + "||/tmp/a b" + limit + "|a6v0"},
        {"answer choose -2", K(S::StepKind::Answer) + "||" + limit + "|a7v-2"},
        {"answer cancel-progress", K(S::StepKind::Answer) + "||" + limit + "|a8v0"},
        {"park", K(S::StepKind::Park) + "||" + limit},
        // Quotes, escapes and spacing.
        {"type \"say \\\"hi\\\"\\\\ \\n\\t\\r\"", K(S::StepKind::Type) + "||say \"hi\"\\ \n\t\r" + limit},
        {"type \"\"", K(S::StepKind::Type) + "||" + limit},
        {"\t  wait\t\"a # b\"   ", K(S::StepKind::Wait) + "|a # b|" + limit},
        {"type \"x\"\r", K(S::StepKind::Type) + "||x" + limit},
    };
    // The steps and the error are new for each row, so nothing a row leaves behind can pass for
    // the result of the next.
    for (const Case& c : cases) {
        std::vector<S::Step> steps;
        S::Error error;
        // These two checks end the test when they fail, since the lines after them read steps[0],
        // which exists only after a good parse.
        ASSERT_TRUE(S::Parse(c.line, steps, error)) << c.line << ": " << S::Describe(error);
        ASSERT_EQ(steps.size(), 1u) << c.line;
        EXPECT_EQ(Show(steps[0]), c.expected) << c.line;
        EXPECT_EQ(steps[0].line, 1) << c.line;
    }
}

TEST(UIScriptReader, CommentsAndBlankLinesKeepTheLineNumbers)
{
    std::vector<S::Step> steps;
    S::Error error;
    ASSERT_TRUE(S::Parse("# a walk\n\n   \n  # indented comment\r\npark\r\n\nadvance 5\n", steps, error));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].line, 5);
    // The source is the line without its carriage return, although park ends in both characters.
    EXPECT_EQ(steps[0].source, "park");
    EXPECT_EQ(steps[1].line, 7);
    EXPECT_EQ(steps[1].source, "advance 5");
}

TEST(UIScriptReader, ByteOrderMarkAtTheStartIsSkipped)
{
    // The three bytes of the UTF-8 mark. They stay in a string of their own because a hex escape
    // in C++ takes in any hex digits that follow it, so a text starting with a letter from a to f
    // would run into the last escape.
    const std::string mark = "\xEF\xBB\xBF";
    struct Case
    {
        const char* name;
        std::string text;
        int line; // of the one step
        const char* source;
    };
    const Case cases[] = {
        {"before a step", mark + "park\n", 1, "park"},
        {"before a comment", mark + "# a walk\r\npark\r\n", 2, "park"},
        {"before a blank line", mark + "\nadvance 5", 2, "advance 5"},
    };
    for (const Case& c : cases) {
        std::vector<S::Step> steps;
        S::Error error;
        ASSERT_TRUE(S::Parse(c.text, steps, error)) << c.name << ": " << S::Describe(error);
        ASSERT_EQ(steps.size(), 1u) << c.name;
        EXPECT_EQ(steps[0].line, c.line) << c.name;
        EXPECT_EQ(steps[0].source, c.source) << c.name;
    }

    // Only as the first bytes: further on it is part of the line.
    std::vector<S::Step> steps;
    S::Error error;
    EXPECT_FALSE(S::Parse("park\n" + mark + "park", steps, error));
    EXPECT_EQ(error.line, 2);

    // A file saved with the mark reads as well.
    SystemSandbox sandbox;
    const std::string path = sandbox.Path() + "/walk.txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read. Binary mode keeps the bytes as they are given.
    std::ofstream(path, std::ios::binary) << mark << "wait \"Setup\"\n";
    // The steps and the error are those of the failed parse above; the count of one below holds
    // only if nothing from it is left in the list.
    ASSERT_TRUE(S::Read(path, steps, error)) << S::Describe(error);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].target, "Setup");
}

TEST(UIScriptReader, MalformedLinesAreRefusedWithTheirNumber)
{
    struct Case
    {
        const char* name;
        std::string text;
        int line;
        // Compared as a whole, so a change to the reader's wording has to be made here too. The
        // line number is kept apart in the error and is not part of the message.
        std::string message;
    };
    // The rows also fix which fault is reported. An unquoted window counts as a missing one, and a
    // bad key is quoted with its modifiers, as in "ctrl+banana". The last row is 6 characters, the
    // cap and a closing quote long, 4103 in all, and its message spells out the cap of 4096.
    const Case cases[] = {
        {"unknown step", "park\nhover \"W/a\"", 2, "unknown step \"hover\""},
        {"step name quoted", "\"wait\" \"W\"", 1, "a line starts with a step name, not a text"},
        {"missing window", "wait", 1, "missing window (a quoted text)"},
        {"window not quoted", "wait Setup", 1, "missing window (a quoted text)"},
        {"missing control", "\n\nclick", 3, "missing control path (a quoted text)"},
        {"missing drag distance", "drag \"W/a\" 10", 1, "missing distance"},
        {"missing point", "click-at \"W\" 10", 1, "missing coordinate"},
        {"missing text", "type", 1, "missing text to type (a quoted text)"},
        {"missing key", "key", 1, "missing key"},
        {"unknown key", "key ctrl+banana", 1, "unknown key \"ctrl+banana\""},
        {"modifier twice", "key ctrl+ctrl+a", 1, "unknown key \"ctrl+ctrl+a\""},
        {"f13", "key f13", 1, "unknown key \"f13\""},
        {"missing notches", "wheel \"W/a\"", 1, "missing notch count"},
        {"unknown expectation", "expect \"W/a\" shiny", 1, "unknown expectation \"shiny\""},
        {"expected text missing", "expect \"W/a\" text", 1, "missing expected text (a quoted text)"},
        {"shot without file", "shot screen", 1, "missing PNG file (a quoted text)"},
        {"advance not a number", "advance soon", 1, "\"soon\" is not a time from 0 to 3600000"},
        {"advance negative", "advance -1", 1, "\"-1\" is not a time from 0 to 3600000"},
        {"limit with junk", "wait \"W\" 10ms", 1, "\"10ms\" is not a time limit from 0 to 3600000"},
        {"coordinate too large", "click-at \"W\" 40000 1", 1,
         "\"40000\" is not a coordinate from -32767 to 32767"},
        {"unknown answer", "answer maybe", 1, "unknown answer \"maybe\""},
        {"answer text unquoted", "answer text hello", 1, "missing answered text (a quoted text)"},
        {"choose without value", "answer choose", 1, "missing menu value"},
        {"extra argument", "park now", 1, "unexpected \"now\""},
        {"extra text", "type \"a\" \"b\"", 1, "unexpected \"b\""},
        {"unclosed quote", "type \"abc", 1, "a text without its closing quote"},
        {"backslash at the end", "type \"abc\\", 1, "a text without its closing quote"},
        {"unknown escape", "type \"a\\qb\"", 1, "an unknown escape \\q"},
        {"quote inside a word", "key ctrl\"a", 1, "a quote inside a word"},
        {"text glued to a word", "type \"a\"b", 1, "no space after a text"},
        {"line over its cap", "park\ntype \"" + std::string(S::MaxLineCharacters, 'x') + "\"", 2,
         "longer than 4096 characters"},
    };
    for (const Case& c : cases) {
        std::vector<S::Step> steps;
        S::Error error;
        // No check in this loop ends the test, so one wrong row does not hide the results of the
        // rows after it.
        EXPECT_FALSE(S::Parse(c.text, steps, error)) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_EQ(error.message, c.message) << c.name;
    }
}

TEST(UIScriptReader, MultibyteLineAtItsCapIsAccepted)
{
    std::string text = "type \"";
    // The opening word, space and quote are 6 characters and the closing quote is 1, so 4089
    // letters fill the line to 4096. Each letter is two bytes, which makes 8185 bytes: the line
    // passes because the cap counts characters.
    for (size_t i = 0; i < S::MaxLineCharacters - 7; ++i) {
        text += "\xC3\xA9";
    }
    text += "\"";
    std::vector<S::Step> steps;
    S::Error error;
    ASSERT_TRUE(S::Parse(text, steps, error)) << S::Describe(error);
    // The text keeps its UTF-8 bytes: 4089 letters give a size of 8178.
    EXPECT_EQ(steps[0].text.size(), 2 * (S::MaxLineCharacters - 7));
    EXPECT_FALSE(S::Parse(text + "x", steps, error));
    EXPECT_EQ(error.line, 1);
}

TEST(UIScriptReader, FilesAreReadUnderTheirCap)
{
    SystemSandbox sandbox;
    const std::string path = sandbox.Path() + "/walk.txt";
    struct Case
    {
        const char* name;
        std::string text;
        bool read;
        int line;
    };
    // Lines of 1,024 bytes with their line end: the cap falls at the start of line 1,025.
    const std::string line = "# " + std::string(1021, '-') + "\n";
    std::string atCap;
    // 1024 lines of 1024 bytes make 1,048,576 bytes. They are comments, so the file at the cap
    // reads well without holding a step.
    for (int i = 0; i < 1024; ++i) {
        atCap += line;
    }
    // A file that is read leaves the error's line at 0. One byte more is refused even when it is a
    // mere line end, and the fault is put on the line where that byte stands.
    const Case cases[] = {
        {"exactly the cap", atCap, true, 0},
        {"one byte over", atCap + "p", false, 1025},
        {"a line end over", atCap + "\n", false, 1025},
    };
    for (const Case& c : cases) {
        // Each row replaces the file under the same path, and the temporary stream closes it
        // before the read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        std::vector<S::Step> steps;
        S::Error error;
        EXPECT_EQ(S::Read(path, steps, error), c.read) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name;
    }
    S::Error error;
    std::vector<S::Step> steps;
    EXPECT_FALSE(S::Read(sandbox.Path() + "/missing.txt", steps, error));
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.message.find("cannot read the script"), std::string::npos);
}

} // namespace
