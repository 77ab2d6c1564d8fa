// The script reader: lines into tokens (bare words and quoted texts), tokens into steps.
#include "widgets/YUIScript.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>

namespace YUIScript {
namespace {

// The quoted flag keeps a text apart from a word with the same letters, so a window titled "gone"
// is not taken for the keyword.
struct Token
{
    std::string text;
    bool quoted = false;
};

// Thrown inside one line; the caller adds its number.
struct LineFault
{
    std::string message;
};

// Never returns, so the parsing functions need no return value after calling it. Parse catches the
// fault and adds the line number.
[[noreturn]] void Fault(std::string message)
{
    throw LineFault{std::move(message)};
}

size_t CountCharacters(const std::string& line)
{
    size_t count = 0;
    for (char ch : line) {
        // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and are
        // skipped: an e with an acute accent, C3 A9, counts once. The length limit thus applies to
        // characters, not bytes.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

// Splits at spaces and tabs outside quotes: click "a b" right gives the word click, the text a b
// and the word right. Comments are not known here, so a # later in a line is an ordinary
// character.
std::vector<Token> Tokenize(const std::string& line)
{
    std::vector<Token> tokens;
    size_t at = 0;
    while (at < line.size()) {
        const char ch = line[at];
        if (ch == ' ' || ch == '\t') {
            ++at;
            continue;
        }
        Token token;
        if (ch != '"') {
            // A word runs to the next blank. A quote in it is refused, so that a forgotten space
            // as in click"OK" is reported and not read as one odd word.
            while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
                if (line[at] == '"') {
                    Fault("a quote inside a word");
                }
                token.text += line[at++];
            }
            tokens.push_back(std::move(token));
            continue;
        }
        token.quoted = true;
        ++at;
        for (;;) {
            if (at >= line.size()) {
                Fault("a text without its closing quote");
            }
            // Steps past the character as it reads it; when the closing quote ends the loop, at
            // already points behind it.
            const char c = line[at++];
            if (c == '"') {
                break;
            }
            if (c != '\\') {
                token.text += c;
                continue;
            }
            // The line ended directly after a backslash, so there is no character left to escape.
            if (at >= line.size()) {
                Fault("a text without its closing quote");
            }
            switch (line[at++]) {
            case '\\':
                token.text += '\\';
                break;
            case '"':
                token.text += '"';
                break;
            case 'n':
                token.text += '\n';
                break;
            case 't':
                token.text += '\t';
                break;
            case 'r':
                token.text += '\r';
                break;
            default:
                // The switch has already moved past the character, hence at - 1 to name it.
                Fault(std::string("an unknown escape \\") + line[at - 1]);
            }
        }
        // Text such as "a"b is refused, so two tokens cannot run together. The end of the line is
        // fine.
        if (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            Fault("no space after a text");
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Reads the tokens of one step in order.
class Arguments
{
public:
    // Starts at 1 because token 0 is the step name. The tokens are held by reference and must
    // outlive this object.
    explicit Arguments(const std::vector<Token>& tokens) : m_tokens(tokens), m_at(1) {}

    bool AtEnd() const { return m_at >= m_tokens.size(); }
    // Like Word, it moves on only when the token has the right kind; otherwise it throws, with
    // what naming the missing piece in the message.
    std::string Text(const char* what)
    {
        if (AtEnd() || !m_tokens[m_at].quoted) {
            Fault(std::string("missing ") + what + " (a quoted text)");
        }
        return m_tokens[m_at++].text;
    }
    std::string Word(const char* what)
    {
        if (AtEnd() || m_tokens[m_at].quoted) {
            Fault(std::string("missing ") + what);
        }
        return m_tokens[m_at++].text;
    }
    // The next bare word when it is this one.
    bool Take(const char* word)
    {
        // Leaves the position alone when the word does not match, so optional words can be tried
        // one after another.
        if (!AtEnd() && !m_tokens[m_at].quoted && m_tokens[m_at].text == word) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool NextIsQuoted() const { return !AtEnd() && m_tokens[m_at].quoted; }
    // The limits must lie within int32_t, since the checked value is cast to it at the end.
    int32_t Number(const char* what, int64_t lowest, int64_t highest)
    {
        const std::string word = Word(what);
        int64_t value = 0;
        const char* end = word.data() + word.size();
        const auto [stop, failure] = std::from_chars(word.data(), end, value);
        // The whole word has to be a number: 12px stops early and is refused, as is +5, because
        // from_chars takes no plus sign. A value too large for 64 bits is reported through
        // failure.
        if (failure != std::errc() || stop != end || value < lowest || value > highest) {
            Fault("\"" + word + "\" is not a " + what + " from " + std::to_string(lowest) + " to " +
                  std::to_string(highest));
        }
        return static_cast<int32_t>(value);
    }
    void End()
    {
        // Refuses left-over tokens, so that a misspelt or misplaced option is reported and not
        // silently ignored.
        if (!AtEnd()) {
            Fault("unexpected \"" + m_tokens[m_at].text + "\"");
        }
    }

private:
    const std::vector<Token>& m_tokens;
    size_t m_at;
};

// Bounds coordinates and drag distances in both directions.
constexpr int64_t MaxCoordinate = 32767;
// One hour; the cap for the wait limit and for advance.
constexpr int64_t MaxMilliseconds = 3600000;

// Without a button word it returns false and leaves button as it was, so the step keeps its
// default. That is why ParseStep ignores the result.
bool ParseButton(Arguments& args, Button& button)
{
    const struct
    {
        const char* word;
        Button button;
    } buttons[] = {{"left", Button::Left},
                   {"right", Button::Right},
                   {"middle", Button::Middle},
                   {"double", Button::Double}};
    for (const auto& b : buttons) {
        if (args.Take(b.word)) {
            button = b.button;
            return true;
        }
    }
    return false;
}

void ParseOffset(Arguments& args, Step& step)
{
    // The offset is optional, but after "at" both numbers must follow. In a click it comes after
    // the button: click "path" right at 5 8.
    if (args.Take("at")) {
        step.hasOffset = true;
        step.x = args.Number("coordinate", -MaxCoordinate, MaxCoordinate);
        step.y = args.Number("coordinate", -MaxCoordinate, MaxCoordinate);
    }
}

void ParseExpect(Arguments& args, Step& step)
{
    step.target = args.Text("control path");
    const std::string word = args.Word("expectation");
    const struct
    {
        const char* word;
        Expectation expectation;
    } states[] = {{"enabled", Expectation::Enabled}, {"disabled", Expectation::Disabled},
                  {"visible", Expectation::Visible}, {"hidden", Expectation::Hidden},
                  {"checked", Expectation::Checked}, {"unchecked", Expectation::Unchecked},
                  {"grayed", Expectation::Grayed}};
    // Handled apart from the table because it is the only expectation followed by another
    // argument, as in expect "path" text "Hello".
    if (word == "text") {
        step.expectation = Expectation::Text;
        step.text = args.Text("expected text");
        return;
    }
    for (const auto& s : states) {
        if (word == s.word) {
            step.expectation = s.expectation;
            return;
        }
    }
    Fault("unknown expectation \"" + word + "\"");
}

void ParseAnswer(Arguments& args, Step& step)
{
    const std::string word = args.Word("answer");
    const struct
    {
        const char* word;
        AnswerKind kind;
    } plain[] = {{"yes", AnswerKind::Yes},   {"no", AnswerKind::No},
                 {"ok", AnswerKind::Ok},     {"cancel", AnswerKind::Cancel},
                 {"none", AnswerKind::None}, {"cancel-progress", AnswerKind::CancelProgress}};
    // These answers stand alone; text, path and choose below each take one more argument.
    for (const auto& p : plain) {
        if (word == p.word) {
            step.answer = p.kind;
            return;
        }
    }
    if (word == "text" || word == "path") {
        step.answer = word == "text" ? AnswerKind::Text : AnswerKind::Path;
        step.text = args.Text(word == "text" ? "answered text" : "answered path");
        return;
    }
    if (word == "choose") {
        step.answer = AnswerKind::Choose;
        step.value = args.Number("menu value", INT32_MIN, INT32_MAX);
        return;
    }
    Fault("unknown answer \"" + word + "\"");
}

// Needs at least one token; Parse makes sure of that by skipping blank lines. Each branch reads
// its arguments in the fixed order of the script, and a fault leaves through LineFault.
Step ParseStep(const std::vector<Token>& tokens)
{
    Step step;
    if (tokens[0].quoted) {
        Fault("a line starts with a step name, not a text");
    }
    const std::string& name = tokens[0].text;
    Arguments args(tokens);
    if (name == "wait") {
        // The keyword comes before the window, as in wait gone "Main" 500. Without a number the
        // limit keeps the default of Step.
        step.kind = args.Take("gone") ? StepKind::WaitGone : StepKind::Wait;
        step.target = args.Text("window");
        if (!args.AtEnd()) {
            step.limit = static_cast<uint32_t>(args.Number("time limit", 0, MaxMilliseconds));
        }
    } else if (name == "click") {
        step.kind = StepKind::Click;
        step.target = args.Text("control path");
        ParseButton(args, step.button);
        ParseOffset(args, step);
    } else if (name == "drag") {
        step.kind = StepKind::Drag;
        step.target = args.Text("control path");
        step.dx = args.Number("distance", -MaxCoordinate, MaxCoordinate);
        step.dy = args.Number("distance", -MaxCoordinate, MaxCoordinate);
        ParseOffset(args, step);
    } else if (name == "click-at") {
        step.kind = StepKind::ClickAt;
        step.target = args.Text("window");
        // The position is a required part of this step, so the two numbers follow the window
        // directly, without the word "at".
        step.hasOffset = true;
        step.x = args.Number("coordinate", -MaxCoordinate, MaxCoordinate);
        step.y = args.Number("coordinate", -MaxCoordinate, MaxCoordinate);
        ParseButton(args, step.button);
    } else if (name == "type") {
        step.kind = StepKind::Type;
        step.text = args.Text("text to type");
    } else if (name == "key") {
        step.kind = StepKind::Key;
        const std::string keys = args.Word("key");
        if (!ParseKeys(keys, step.virtualKey, step.modifiers)) {
            Fault("unknown key \"" + keys + "\"");
        }
    } else if (name == "wheel") {
        step.kind = StepKind::Wheel;
        step.target = args.Text("control path");
        // The notch count travels in step.x, as does the time of advance; what x means depends on
        // the kind.
        step.x = args.Number("notch count", -1000, 1000);
    } else if (name == "expect") {
        step.kind = StepKind::Expect;
        ParseExpect(args, step);
    } else if (name == "shot") {
        step.kind = StepKind::Shot;
        // With the word screen no window is named and target keeps its default.
        if (!args.Take("screen")) {
            step.target = args.Text("window");
        }
        step.text = args.Text("PNG file");
    } else if (name == "advance") {
        step.kind = StepKind::Advance;
        step.x = args.Number("time", 0, MaxMilliseconds);
    } else if (name == "answer") {
        step.kind = StepKind::Answer;
        ParseAnswer(args, step);
    } else if (name == "park") {
        step.kind = StepKind::Park;
    } else {
        Fault("unknown step \"" + name + "\"");
    }
    // One check for all steps, so a new branch need not look for surplus arguments itself.
    args.End();
    return step;
}

struct KeyName
{
    const char* name;
    int32_t virtualKey;
};

// Compared exactly, so names must be in lower case. Two names may share a code, as enter and
// return do.
constexpr KeyName KeyNames[] = {
    {"backspace", 0x08}, {"tab", 0x09},   {"enter", 0x0D},  {"return", 0x0D},
    {"escape", 0x1B},    {"space", 0x20}, {"pageup", 0x21}, {"pagedown", 0x22},
    {"end", 0x23},       {"home", 0x24},  {"left", 0x25},   {"up", 0x26},
    {"right", 0x27},     {"down", 0x28},  {"insert", 0x2D}, {"delete", 0x2E},
};

} // namespace

// Reads modifiers joined by plus signs, then one key: ctrl+shift+a gives Control and Shift with
// the code of A. On failure virtualKey is untouched, but modifiers may already hold the bits read
// so far.
bool ParseKeys(const std::string& keys, int32_t& virtualKey, uint32_t& modifiers)
{
    modifiers = 0;
    size_t start = 0;
    for (;;) {
        const size_t plus = keys.find('+', start);
        if (plus == std::string::npos) {
            break;
        }
        const std::string modifier = keys.substr(start, plus - start);
        const uint32_t bit = modifier == "ctrl"    ? Control
                             : modifier == "shift" ? Shift
                             : modifier == "alt"   ? Alt
                                                   : 0;
        // Refuses unknown modifiers, the same one twice, and the empty name that a leading or
        // doubled plus sign leaves.
        if (bit == 0 || (modifiers & bit) != 0) {
            return false;
        }
        modifiers |= bit;
        start = plus + 1;
    }
    const std::string key = keys.substr(start);
    // Letters are written small and stored as the code of the capital; digits are stored as they
    // are. A capital letter in the script is not accepted.
    if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9'))) {
        virtualKey = key[0] >= 'a' ? key[0] - 'a' + 'A' : key[0];
        return true;
    }
    // A lone f was handled above as a letter. f5 becomes 0x70 + 5 - 1 = 0x74; f13 and fx are
    // refused.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'f') {
        int number = 0;
        const auto [stop, failure] = std::from_chars(key.data() + 1, key.data() + key.size(), number);
        if (failure == std::errc() && stop == key.data() + key.size() && number >= 1 && number <= 12) {
            virtualKey = 0x70 + number - 1;
            return true;
        }
        return false;
    }
    for (const KeyName& k : KeyNames) {
        if (key == k.name) {
            virtualKey = k.virtualKey;
            return true;
        }
    }
    // Also reached with an empty key, as in "ctrl+".
    return false;
}

// Stops at the first bad line; steps then holds those read before it. On success error is not
// written.
bool Parse(const std::string& text, std::vector<Step>& steps, Error& error)
{
    steps.clear();
    // Editors that save UTF-8 often put a byte-order mark first; it is no part of the first line.
    const std::string_view byteOrderMark = "\xEF\xBB\xBF";
    size_t start = text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline. start then passes the end of the text, which ends
        // the loop.
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counts blank and comment lines too, so that messages match the line numbers in an
        // editor.
        ++number;
        // Removes what is left of a Windows line end; otherwise the last word of the line would
        // contain it.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Checked before comments are skipped, so the limit holds for them as well.
        if (CountCharacters(line) > MaxLineCharacters) {
            error = {number, "longer than " + std::to_string(MaxLineCharacters) + " characters"};
            return false;
        }
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        try {
            Step step = ParseStep(Tokenize(line));
            step.line = number;
            step.source = line.substr(first);
            steps.push_back(std::move(step));
        } catch (const LineFault& fault) {
            error = {number, fault.message};
            return false;
        }
    }
    return true;
}

bool Read(const std::string& path, std::vector<Step>& steps, Error& error)
{
    // Binary mode delivers the bytes unchanged, so line ends and sizes are the same on every
    // platform; Parse deals with the carriage returns.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = {0, "cannot read the script \"" + path + "\""};
        return false;
    }
    // In pieces up to one byte past the cap: a script is small, and the cap is only a bound.
    std::string text;
    char piece[16384];
    // Reading stops once the cap is passed, so a huge file costs at most one piece more than the
    // cap in memory.
    while (text.size() <= MaxFileBytes) {
        file.read(piece, static_cast<std::streamsize>(sizeof piece));
        const std::streamsize got = file.gcount();
        text.append(piece, static_cast<size_t>(got));
        // A short piece means the end of the file or a read error; bad() below tells the two
        // apart.
        if (got < static_cast<std::streamsize>(sizeof piece)) {
            break;
        }
    }
    // Reaching the end also sets the fail state, so testing the stream itself here would reject
    // every script that was read to its end.
    if (file.bad()) {
        error = {0, "cannot read the script \"" + path + "\""};
        return false;
    }
    if (text.size() > MaxFileBytes) {
        // The line where the cap was passed.
        int line = 1;
        // Each newline within the allowed bytes moves on by one line, starting from 1.
        for (size_t i = 0; i < MaxFileBytes; ++i) {
            line += text[i] == '\n' ? 1 : 0;
        }
        error = {line, "the script is larger than " + std::to_string(MaxFileBytes) + " bytes"};
        return false;
    }
    return Parse(text, steps, error);
}

std::string Describe(const Error& error)
{
    return error.line > 0 ? "line " + std::to_string(error.line) + ": " + error.message : error.message;
}

} // namespace YUIScript
