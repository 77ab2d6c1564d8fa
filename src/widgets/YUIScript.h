// Walks that drive a program from a script file: the steps, their names and forms, the caps a
// script is read under and the exit codes a walk ends with. Shared by the program's runner and the
// tests that write scripts.
//
// A script is UTF-8 text, one step a line; blank lines and lines starting with '#' are skipped.
// Texts stand in double quotes with the escapes \\ \" \n \t \r; words and numbers stand bare.
//   wait "<window>" [<ms>]               a window whose id or caption is the text is on the
//                                        screen (painted: a shot of the screen has it); an id path
//                                        ("Window/Page") waits for its control to be shown
//   wait gone "<window>" [<ms>]          no such window (or control) is shown any more, or the
//                                        program has ended
//   click "<path>" [left|right|middle|double] [at <x> <y>]
//                                        a control by its id path from its window
//                                        ("Window/Panel/Button"), at its centre or at the offset
//                                        from its top-left corner; it waits until the control
//                                        takes input (shown, enabled, uncovered, its window no
//                                        longer swallowing clicks), as drag, click-at and wheel do
//   drag "<path>" <dx> <dy> [at <x> <y>] the left button pressed on the control, moved, released
//   click-at "<window>" <x> <y> [left|right|middle|double]
//                                        a point of a window, in window coordinates
//   type "<text>"                        each character as its key
//   key <keys>                           one key with modifiers: ctrl+a, shift+tab, escape, f1
//   wheel "<path>" <notches>             positive turns away from the user
//   expect "<path>" text "<text>"        the control's caption; for an edit the text it holds,
//                                        for a static the text it shows
//   expect "<path>" enabled|disabled|visible|hidden|checked|unchecked|grayed
//   shot "<window>" "<file.png>"         the window's backing bitmap
//   shot screen "<file.png>"             the virtual screen; paths relative to the script's folder
//   advance <ms>                         the virtual clock
//   answer yes|no|ok|cancel|none|text "<text>"|path "<path>"|choose <value>|cancel-progress
//                                        the next form of the message service
//   park                                 the pointer outside every window
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "io/IoTexts.h"

namespace YUIScript {

// The variable naming the script of an offscreen run.
inline constexpr const char* ScriptVariable = IoTexts::WalkScriptVariable;

// What begins each line of the transcript on standard error.
inline constexpr const char* TranscriptMark = "walk: ";

// Caps of a script, checked before any step runs.
inline constexpr size_t MaxFileBytes = 1048576;
inline constexpr size_t MaxLineCharacters = 4096;

// Exit codes of a walk, above the program's own results.
inline constexpr int StepFailedCode = 100;
inline constexpr int ExhaustedCode = 101;
inline constexpr int MalformedCode = 102;

// Virtual milliseconds: a step's default time limit, and how long a program may stay idle after
// the last step before the walk ends as exhausted.
inline constexpr uint32_t DefaultLimit = 5000;
inline constexpr uint32_t IdleLimit = 10000;

enum class StepKind
{
    Wait,
    WaitGone,
    Click,
    Drag,
    ClickAt,
    Type,
    Key,
    Wheel,
    Expect,
    Shot,
    Advance,
    Answer,
    Park
};

enum class Button
{
    Left,
    Right,
    Middle,
    Double // the left button twice
};

enum class Expectation
{
    Text,
    Enabled,
    Disabled,
    Visible,
    Hidden,
    Checked,
    Unchecked,
    Grayed // a three-state check box's third state
};

enum class AnswerKind
{
    Yes,
    No,
    Ok,
    Cancel,
    None, // a popup-menu choice dismissed
    Text,
    Path,
    Choose,
    CancelProgress
};

// Modifier bits of a key step.
inline constexpr uint32_t Shift = 1, Control = 2, Alt = 4;

struct Step
{
    StepKind kind = StepKind::Wait;
    int line = 0;
    std::string source; // the line as written, for the transcript
    std::string target; // window name or control path; the shot's window, empty for the screen
    std::string text;   // typed, expected or answered text; the shot's file
    uint32_t limit = DefaultLimit;
    Button button = Button::Left;
    bool hasOffset = false;
    int32_t x = 0, y = 0;   // offset, point, drag distance, wheel notches (x), advance (x)
    int32_t dx = 0, dy = 0; // drag distance
    int32_t virtualKey = 0; // key
    uint32_t modifiers = 0;
    Expectation expectation = Expectation::Text;
    AnswerKind answer = AnswerKind::Ok;
    int32_t value = 0; // choose
};

struct Error
{
    int line = 0; // 0: the file as a whole
    std::string message;
};

// The steps of a whole script text; false with the first fault.
bool Parse(const std::string& text, std::vector<Step>& steps, Error& error);
// Reads the file under the caps and parses it.
bool Read(const std::string& path, std::vector<Step>& steps, Error& error);
// The virtual-key code and modifiers of a key name such as "ctrl+shift+f1"; false for none.
bool ParseKeys(const std::string& keys, int32_t& virtualKey, uint32_t& modifiers);
// "line <n>: <message>", or the message alone for the file as a whole.
std::string Describe(const Error& error);

} // namespace YUIScript
