// The message service: the responder switch, the console forms and the scripted responder.
#include "io/YMessageService.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "io/IoTexts.h"
#include "io/YStdFileStream.h"

namespace {

// Sends messages, questions, prompts, choices and progress reports to one responder: the installed
// one or, without it, a default that reads a script or the console. The calls that open a form
// note their owner in a thread-local variable while the responder runs, so the responder can look
// it up without being passed it. The console responder prints the form and reads a line, while the
// scripted one takes the next queued answer and records the request, in a log file too when one is
// set. Each responder's mutex makes forms from several threads take turns.
std::atomic<YMessageResponder*> installedResponder{nullptr};

// The default when nothing is installed: built once, on first use.
YMessageResponder& DefaultResponder()
{
    // The static's initializer runs once even when several threads arrive together, so the
    // environment variable is read only at the first use and a later change to it has no effect.
    // The responders are static as well, which keeps the returned pointer valid.
    static YMessageResponder* const responder = []() -> YMessageResponder* {
        const char* script = std::getenv(IoTexts::MessageScriptVariable);
        // A script that fails this check is named on the error output, and the console responder
        // is used in its place.
        if (script != nullptr && *script != 0 && !YScriptedResponder::IsTrustedScript(script)) {
            std::fprintf(stderr, IoTexts::UntrustedMessageScript, script);
            std::fputc('\n', stderr);
        } else if (script != nullptr && *script != 0) {
            static YScriptedResponder scripted;
            scripted.LoadScript(script);
            scripted.SetLogFile(std::string(script) + IoTexts::MessageLogSuffix);
            return &scripted;
        }
        static YConsoleResponder console;
        return &console;
    }();
    return *responder;
}

YString CaptionOr(const YString& caption, const char* fallback)
{
    return caption.IsEmpty() ? YString(fallback) : caption;
}

const char* DefaultCaption(YMessageKind kind)
{
    switch (kind) {
    case YMessageKind::Warning:
        return IoTexts::CaptionWarning;
    case YMessageKind::Error:
        return IoTexts::CaptionError;
    case YMessageKind::Question:
        return IoTexts::CaptionQuestion;
    default:
        return IoTexts::CaptionInformation;
    }
}

const char* KindName(YMessageKind kind)
{
    switch (kind) {
    case YMessageKind::Warning:
        return "warning";
    case YMessageKind::Error:
        return "error";
    case YMessageKind::Question:
        return "question";
    default:
        return "information";
    }
}

// Changes only the ASCII letters, so the bytes of multi-byte UTF-8 characters pass through and the
// locale plays no part.
std::string Lower(std::string text)
{
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// Strips every trailing carriage return and line feed, so text with either kind of line end
// compares equal: "yes\r\n" becomes "yes".
void TrimLineEnd(std::string& line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
}

// Keeps a log record on one line and its tab-separated fields countable, whatever the text holds.
// The backslash is doubled too, so that a backslash followed by the letter n in the text stays
// distinct from an escaped line feed.
std::string Escape(const YString& text)
{
    std::string out;
    for (char ch : text.ToDisplayUtf8()) {
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// Seventeen significant digits are enough to read the same double back, so 0.1 is written as
// 0.10000000000000001.
std::string Number(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// "name|ext;ext|name|ext": how the console shows filters and the log records them.
YString FiltersText(const YFileFilterList& filters)
{
    YString text;
    bool first = true;
    for (const YFileFilter* filter : filters) {
        if (!first)
            text.Append("|");
        first = false;
        text.Append(filter->name);
        text.Append("|");
        for (int32_t index = 0; index < filter->extensions.GetCount(); ++index) {
            if (index > 0)
                text.Append(";");
            text.Append(filter->extensions[index]);
        }
    }
    return text;
}

// The value of the enabled row of this value, or dismissed when there is none.
int EnabledRowValue(const std::vector<YMessageMenuRow>& rows, int value)
{
    // The search goes on past a disabled row, so a later enabled row with the same value still
    // counts.
    for (const YMessageMenuRow& row : rows)
        if (row.enabled && row.value == value)
            return value;
    return YMenuDismissed;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The switch and its forwarders.

YMessageResponder& YMessageService::Current()
{
    // The installed responder is not owned here. Whoever installed it must keep it alive until it
    // has been replaced and the calls already running in it have returned.
    YMessageResponder* responder = installedResponder.load();
    return responder != nullptr ? *responder : DefaultResponder();
}

// Returns the responder that was installed before, so the caller can put it back later. Null
// stands for the default, both as argument and as result.
YMessageResponder* YMessageService::SetResponder(YMessageResponder* responder)
{
    return installedResponder.exchange(responder);
}

namespace {

// Points at the owner of the form now being asked on this thread, and is null outside such a call.
thread_local const YMessageOwner* formOwner = nullptr;
// The owner of the forms that this thread asks without naming one.
thread_local const YMessageOwner* threadFormOwner = nullptr;

// The owner of the forms asked on this thread while it lives.
class FormOwnerScope
{
public:
    // An owner with a window or a name is used as given. One with neither gives way to the
    // thread's own owner, if a YThreadFormOwnerScope has set one. Only the address is kept, so the
    // owner passed in must outlive the scope.
    explicit FormOwnerScope(const YMessageOwner& owner) : m_previous(formOwner)
    {
        const bool named = owner.window != nullptr || !owner.name.IsEmpty();
        formOwner = named || threadFormOwner == nullptr ? &owner : threadFormOwner;
    }
    // Putting back the previous owner, not null, lets a form be asked while another one is still
    // open on the same thread.
    ~FormOwnerScope() { formOwner = m_previous; }
    // A copy would restore the previous owner a second time, at the wrong moment.
    FormOwnerScope(const FormOwnerScope&) = delete;
    FormOwnerScope& operator=(const FormOwnerScope&) = delete;

private:
    const YMessageOwner* m_previous;
};

} // namespace

// The owner is moved into the scope and the thread variable points at that member, so it stays
// valid as long as the scope does. The previous pointer is read before the body replaces it, which
// lets scopes nest.
YThreadFormOwnerScope::YThreadFormOwnerScope(YMessageOwner owner)
    : m_owner(std::move(owner)), m_previous(threadFormOwner)
{
    threadFormOwner = &m_owner;
}

// Scopes must end on the thread that made them and in reverse order, because the pointer put back
// is that of the enclosing scope on this thread.
YThreadFormOwnerScope::~YThreadFormOwnerScope()
{
    threadFormOwner = m_previous;
}

// Outside a form this gives one shared empty owner, so callers need no null check.
const YMessageOwner& YMessageService::GetFormOwner()
{
    static const YMessageOwner none;
    return formOwner != nullptr ? *formOwner : none;
}

// An empty caption is replaced by the one for the kind before the responder sees it. The owner
// scope is a local variable, so it lasts until the responder has returned its answer.
int YMessageService::ShowMessage(YMessageKind kind, const YString& caption, const YString& text,
                                 int defaultAnswer, const YMessageOwner& owner)
{
    FormOwnerScope scope(owner);
    return Current().ShowMessage(kind, CaptionOr(caption, DefaultCaption(kind)), text, defaultAnswer);
}

void YMessageService::ShowError(const YString& text, const YString& caption, const YMessageOwner& owner)
{
    ShowMessage(YMessageKind::Error, caption, text, YAnswerOk, owner);
}

void YMessageService::ShowWarning(const YString& text, const YString& caption, const YMessageOwner& owner)
{
    ShowMessage(YMessageKind::Warning, caption, text, YAnswerOk, owner);
}

void YMessageService::ShowInformation(const YString& text, const YString& caption, const YMessageOwner& owner)
{
    ShowMessage(YMessageKind::Information, caption, text, YAnswerOk, owner);
}

bool YMessageService::AskQuestion(const YString& text, const YString& caption, int defaultAnswer,
                                  const YMessageOwner& owner)
{
    // Only Yes counts as agreement. Any other answer, a cancel included, reads as No.
    return ShowMessage(YMessageKind::Question, caption, text, defaultAnswer, owner) == YAnswerYes;
}

bool YMessageService::PromptText(const YString& caption, const YString& prompt, YString& text,
                                 const YMessageOwner& owner)
{
    FormOwnerScope scope(owner);
    return Current().PromptText(caption, prompt, text);
}

bool YMessageService::ChooseFolder(const YString& caption, YString& folder, const YString& identifier,
                                   const YMessageOwner& owner)
{
    FormOwnerScope scope(owner);
    return Current().ChooseFolder(caption, folder, identifier);
}

int YMessageService::ChooseMenuItem(const std::vector<YMessageMenuRow>& rows, int columns,
                                    const YMessageOwner& owner)
{
    FormOwnerScope scope(owner);
    return Current().ChooseMenuItem(rows, columns);
}

bool YMessageService::ChooseFile(YFileChoiceMode mode, const YString& identifier, const YString& caption,
                                 const YFileFilterList& filters, YString& path, const YMessageOwner& owner)
{
    FormOwnerScope scope(owner);
    return Current().ChooseFile(mode, identifier, caption, filters, path);
}

// The owner is noted only while the progress is begun. The later reports and the end name no
// owner, and YScriptedResponder::Record relies on that.
void YMessageService::BeginProgress(const YString& caption, int levels, const YMessageOwner& owner)
{
    FormOwnerScope scope(owner);
    Current().BeginProgress(CaptionOr(caption, IoTexts::CaptionProgress), levels);
}

// A result of false tells the caller that the progress was cancelled.
bool YMessageService::ReportProgress(int level, double position, double range, const YString& text)
{
    return Current().ReportProgress(level, position, range, text);
}

void YMessageService::EndProgress()
{
    Current().EndProgress();
}

// ---------------------------------------------------------------------------------------------
// Console forms.

bool YConsoleResponder::ReadLine(std::string& line)
{
    line.clear();
    char buffer[512];
    bool any = false;
    // A line longer than the buffer arrives in pieces and is joined: 1000 characters and their
    // line feed come as 511 bytes and then 490. The loop also stops at the end of the input, so a
    // last line without a line feed is still returned. The caller must hold the mutex.
    while (std::fgets(buffer, sizeof buffer, m_input) != nullptr) {
        any = true;
        line += buffer;
        if (!line.empty() && line.back() == '\n')
            break;
    }
    if (!any) {
        // No input: the default is taken, and the prompt's line still ends.
        std::fputc('\n', m_output);
    }
    TrimLineEnd(line);
    return any;
}

int YConsoleResponder::ShowMessage(YMessageKind kind, const YString& caption, const YString& text,
                                   int defaultAnswer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::string head = caption.ToDisplayUtf8() + ": " + text.ToDisplayUtf8();
    // Only questions wait for input. The other kinds are printed and answered OK at once.
    if (kind != YMessageKind::Question) {
        std::fprintf(m_output, "%s\n", head.c_str());
        std::fflush(m_output);
        return YAnswerOk;
    }
    // Every default other than Yes, such as OK, becomes No. The capital letter in the prompt shows
    // which answer an empty line gives.
    const int fallback = defaultAnswer == YAnswerYes ? YAnswerYes : YAnswerNo;
    // An answer that is not understood brings the question back. The end of the input has to leave
    // the loop with the fallback, since asking again could never get an answer.
    for (;;) {
        std::fprintf(m_output, "%s [%s] ", head.c_str(), fallback == YAnswerYes ? "Y/n" : "y/N");
        std::fflush(m_output);
        std::string line;
        if (!ReadLine(line))
            return fallback;
        line = Lower(line);
        if (line.empty())
            return fallback;
        if (line == "y" || line == "yes")
            return YAnswerYes;
        if (line == "n" || line == "no")
            return YAnswerNo;
    }
}

// An empty line or the end of the input keeps the text shown in brackets. The result is true in
// each case, so a prompt on the console cannot be cancelled.
bool YConsoleResponder::PromptText(const YString& caption, const YString& prompt, YString& text)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::fprintf(m_output, "%s: %s [%s] ", caption.ToDisplayUtf8().c_str(), prompt.ToDisplayUtf8().c_str(),
                 text.ToDisplayUtf8().c_str());
    std::fflush(m_output);
    std::string line;
    if (ReadLine(line) && !line.empty())
        text = YString::FromUtf8(line);
    return true;
}

// Takes no lock itself, because PromptText locks the same mutex and a std::mutex must not be
// locked twice by one thread.
bool YConsoleResponder::ChooseFolder(const YString& caption, YString& folder, const YString&)
{
    return PromptText(caption, YString(), folder);
}

// Rows are numbered from 1 on the screen, but the result is the value of the chosen row: with rows
// of the values 10 and 20, typing 2 returns 20. An empty line or the end of the input dismisses
// the menu.
int YConsoleResponder::ChooseMenuItem(const std::vector<YMessageMenuRow>& rows, int)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    for (size_t index = 0; index < rows.size(); ++index)
        std::fprintf(m_output, rows[index].enabled ? "%zu. %s\n" : "%zu. %s (unavailable)\n", index + 1,
                     rows[index].text.ToDisplayUtf8().c_str());
    for (;;) {
        std::fprintf(m_output, "%s ", IoTexts::ConsoleMenuPrompt);
        std::fflush(m_output);
        std::string line;
        if (!ReadLine(line) || line.empty())
            return YMenuDismissed;
        char* end = nullptr;
        const long number = std::strtol(line.c_str(), &end, 10);
        // The end pointer must have reached the terminator, so "2x" is refused, and the range is
        // checked before the number is used as an index. A refused number or an unavailable row
        // asks again.
        if (*end == 0 && number >= 1 && static_cast<size_t>(number) <= rows.size() &&
            rows[number - 1].enabled)
            return rows[number - 1].value;
    }
}

// Unlike a prompt, an empty line here means that nothing was chosen, and the path is left as it
// was.
bool YConsoleResponder::ChooseFile(YFileChoiceMode, const YString&, const YString& caption,
                                   const YFileFilterList& filters, YString& path)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::fprintf(m_output, "%s [%s] ", caption.ToDisplayUtf8().c_str(),
                 FiltersText(filters).ToDisplayUtf8().c_str());
    std::fflush(m_output);
    std::string line;
    if (!ReadLine(line) || line.empty())
        return false;
    path = YString::FromUtf8(line);
    return true;
}

void YConsoleResponder::BeginProgress(const YString& caption, int)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_lastProgressText.Clear();
    std::fprintf(m_output, "%s\n", caption.ToDisplayUtf8().c_str());
    std::fflush(m_output);
}

bool YConsoleResponder::ReportProgress(int, double, double, const YString& text)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // A caller may report many positions under one text, so a line is printed only when the text
    // changes. Empty texts are passed over without forgetting the last one. Beginning or ending a
    // progress does forget it, so the next one may start with the same text.
    if (!text.IsEmpty() && !(text == m_lastProgressText)) {
        m_lastProgressText = text;
        std::fprintf(m_output, "%s\n", text.ToDisplayUtf8().c_str());
        std::fflush(m_output);
    }
    return true;
}

void YConsoleResponder::EndProgress()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_lastProgressText.Clear();
}

// ---------------------------------------------------------------------------------------------
// Scripted answers.

void YScriptedResponder::QueueAnswer(int code)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_answers.push_back(Answer{code, YString(), false});
}

void YScriptedResponder::QueueText(const YString& text)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The flag marks a text as given even when it is empty, which an answer without a text could
    // not express.
    m_answers.push_back(Answer{YAnswerOk, text, true});
}

void YScriptedResponder::QueueChoice(int value)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Answer answer;
    answer.value = value;
    // Menus take the value only when this flag is set; an answer without it dismisses them.
    answer.hasValue = true;
    m_answers.push_back(answer);
}

// Counting starts afresh from this call. With 3, the first two reports go on, and the third and
// every later one are cancelled until this is called again. Zero or less cancels nothing.
void YScriptedResponder::CancelProgressAt(int reportNumber)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_progressReports = 0;
    m_cancelProgressAt = reportNumber;
}

// Reads one script line: a word in either letter case or its number, then for some words a space
// and an argument. Returns false for a line it does not understand. A cancel-progress line is
// handed back through the last parameter, which is 0 for all other lines.
bool YScriptedResponder::ParseScriptLine(const std::string& line, Answer& answer, int& cancelProgressAt)
{
    cancelProgressAt = 0;
    const size_t space = line.find(' ');
    const std::string word = Lower(line.substr(0, space));
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    answer = Answer{};
    if (word == "ok" || word == "1") {
        answer.code = YAnswerOk;
        // The space itself decides: "ok" accepts what the form proposes, while "ok " followed by
        // nothing answers with an empty text.
        if (space != std::string::npos) {
            answer.text = YString::FromUtf8(rest);
            answer.hasText = true;
        }
        return true;
    }
    if (word == "choose") {
        char* end = nullptr;
        const long value = std::strtol(rest.c_str(), &end, 10);
        // The whole argument must be a number that fits an int, so "choose 12" gives 12 and
        // "choose 12a" is refused.
        if (rest.empty() || *end != 0 || value < INT32_MIN || value > INT32_MAX)
            return false;
        answer.value = static_cast<int>(value);
        answer.hasValue = true;
        return true;
    }
    // The remaining words take no argument except cancel-progress, so a line such as "yes please"
    // is refused and not taken for a plain yes.
    if (!rest.empty() && word != "cancel-progress")
        return false;
    if (word == "cancel" || word == "2")
        answer.code = YAnswerCancel;
    else if (word == "yes" || word == "3")
        answer.code = YAnswerYes;
    else if (word == "no" || word == "4")
        answer.code = YAnswerNo;
    else if (word == "cancel-progress") {
        // An argument that does not start with a number reads as 0, so this one check refuses it
        // together with zero and negative counts.
        const int number = std::atoi(rest.c_str());
        if (number <= 0)
            return false;
        cancelProgressAt = number;
    } else
        return false;
    return true;
}

// Adds the answers behind those already queued, and returns false only when the file cannot be
// read. Empty lines and lines starting with # are skipped. A cancel-progress line takes no place
// in the queue; it acts while loading, so the last one in the script holds.
bool YScriptedResponder::LoadScript(const std::string& path)
{
    std::string text;
    if (!YReadWholeFile(path, text))
        return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        TrimLineEnd(line);
        if (line.empty() || line[0] == '#')
            continue;
        Answer answer;
        int cancelAt = 0;
        if (!ParseScriptLine(line, answer, cancelAt))
            continue; // an unknown line answers nothing rather than shifting the others
        if (cancelAt > 0)
            CancelProgressAt(cancelAt);
        else {
            // The lock is taken for each answer and not around the loop, because CancelProgressAt
            // locks the same mutex.
            std::lock_guard<std::mutex> guard(m_mutex);
            m_answers.push_back(answer);
        }
    }
    return true;
}

void YScriptedResponder::SetLogFile(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_logPath = path;
}

// Returns a copy made under the lock, so the caller can go through it while other threads go on
// recording.
std::vector<YMessageRequest> YScriptedResponder::GetRequests() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_requests;
}

size_t YScriptedResponder::GetPendingAnswerCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_answers.size();
}

// Answers leave in the order they were queued. The caller must hold the mutex. With an empty queue
// the argument stays untouched, and each form then applies its own rule for a missing answer.
bool YScriptedResponder::TakeAnswer(Answer& answer)
{
    if (m_answers.empty())
        return false;
    answer = m_answers.front();
    m_answers.pop_front();
    return true;
}

namespace {

// The fields of a request's log line, without the owner.
std::string LogFields(const YMessageRequest& request)
{
    const std::string tab = "\t";
    // The first field names the request, and the number and meaning of the fields after it depend
    // on that name. In most types the answer comes last, but a menu puts it before its rows
    // because their number varies.
    switch (request.type) {
    case YMessageRequestType::Message:
        return "message\t" + std::string(KindName(request.kind)) + tab + Escape(request.caption) + tab +
               Escape(request.text) + tab + std::to_string(request.answer);
    case YMessageRequestType::Prompt:
    // Prompts and folders share a layout, except that a folder has its identifier in front of the
    // caption.
    case YMessageRequestType::Folder:
        return std::string(request.type == YMessageRequestType::Prompt ? "prompt\t" : "folder\t") +
               (request.type == YMessageRequestType::Folder ? Escape(request.identifier) + tab
                                                            : std::string()) +
               Escape(request.caption) + tab + Escape(request.text) + tab + Escape(request.result) + tab +
               std::to_string(request.answer);
    // The level field holds the column count here. Each row is written as value, enabled flag and
    // text, so an enabled row of value 5 with the text Open becomes 5:1:Open.
    case YMessageRequestType::Menu: {
        std::string line = "menu\t" + std::to_string(request.level) + tab + std::to_string(request.answer);
        for (const YMessageMenuRow& row : request.rows)
            line += tab + std::to_string(row.value) + (row.enabled ? ":1:" : ":0:") + Escape(row.text);
        return line;
    }
    case YMessageRequestType::FileOpen:
    case YMessageRequestType::FileSave:
        return std::string(request.type == YMessageRequestType::FileOpen ? "file-open" : "file-save") + tab +
               Escape(request.identifier) + tab + Escape(request.caption) + tab + Escape(request.text) + tab +
               Escape(request.result) + tab + std::to_string(request.answer);
    case YMessageRequestType::ProgressBegin:
        return "progress-begin\t" + Escape(request.caption) + tab + std::to_string(request.level);
    case YMessageRequestType::Progress:
        return "progress\t" + std::to_string(request.level) + tab + Number(request.position) + tab +
               Number(request.range) + tab + Escape(request.text) + tab + std::to_string(request.answer);
    case YMessageRequestType::ProgressEnd:
        break;
    }
    return "progress-end";
}

} // namespace

// The owner comes last and only when it has a name. Its "owner=" prefix tells it apart, since the
// number of fields before it differs between requests.
std::string YScriptedResponder::FormatLogLine(const YMessageRequest& request)
{
    std::string line = LogFields(request);
    if (!request.owner.IsEmpty()) {
        line += "\towner=" + Escape(request.owner);
    }
    return line;
}

// The caller must hold the mutex, as this changes the request list and reads the log path. The
// request is taken by value so that the owner can be filled in here.
void YScriptedResponder::Record(YMessageRequest request)
{
    // Progress reports and ends are forwarded without an owner scope, so the owner found now could
    // belong to some other form still open on this thread.
    if (request.type != YMessageRequestType::Progress && request.type != YMessageRequestType::ProgressEnd) {
        request.owner = YMessageService::GetFormOwner().name;
    }
    m_requests.push_back(request);
    if (m_logPath.empty())
        return;
    // Opened per line so that a process that ends abruptly still leaves every earlier request.
    AppendLogLine(m_logPath, FormatLogLine(request) + '\n');
}

// Every kind takes an answer from the queue, plain messages and errors included, so a script needs
// a line for each of them. Once the queue is empty the default is given. For a question with the
// default Yes that is asked three times in a row, the answers are Yes, No and No.
int YScriptedResponder::ShowMessage(YMessageKind kind, const YString& caption, const YString& text,
                                    int defaultAnswer)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Answer answer;
    int code = defaultAnswer;
    if (TakeAnswer(answer)) {
        code = answer.code;
        m_unanswered = std::nullopt;
    } else if (kind == YMessageKind::Question && m_unanswered == text) {
        // The answers ran out and the same question came back: its default would only bring it
        // back for ever (a copy asking to try a file again), so it is answered No.
        code = YAnswerNo;
    } else if (kind == YMessageKind::Question) {
        // Only the latest unanswered question is remembered, so a different question in between
        // lets the first one have its default again. Taking a queued answer clears this as well.
        m_unanswered = text;
    }
    YMessageRequest request;
    request.type = YMessageRequestType::Message;
    request.kind = kind;
    request.caption = caption;
    request.text = text;
    request.answer = code;
    Record(request);
    return code;
}

// Serves prompts and folders. The result comes in holding the proposed text, and an OK without a
// text of its own, or a Yes, accepts that proposal. With an empty queue the proposal is accepted
// too, except for a prompt that proposes nothing.
bool YScriptedResponder::AnswerText(YMessageRequestType type, const YString& caption, const YString& text,
                                    YString& result, const YString& identifier)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    YMessageRequest request;
    request.type = type;
    request.identifier = identifier;
    request.caption = caption;
    request.text = text;
    Answer answer;
    int code = YAnswerOk;
    if (TakeAnswer(answer)) {
        code = answer.code;
        if (code == YAnswerOk && answer.hasText)
            result = answer.text;
    } else if (type == YMessageRequestType::Prompt && result.IsEmpty()) {
        // Accepting an empty text would send a caller that asks again on empty answers round forever.
        code = YAnswerCancel;
    }
    // The record holds the result even when the form is refused; it is then the unchanged
    // proposal.
    request.result = result;
    request.answer = code;
    Record(request);
    return code == YAnswerOk || code == YAnswerYes;
}

bool YScriptedResponder::PromptText(const YString& caption, const YString& prompt, YString& text)
{
    // Works on a copy, so the caller's text changes only when the prompt is accepted.
    YString result = text;
    const bool accepted = AnswerText(YMessageRequestType::Prompt, caption, prompt, result);
    if (accepted)
        text = result;
    return accepted;
}

bool YScriptedResponder::ChooseFolder(const YString& caption, YString& folder, const YString& identifier)
{
    YString result = folder;
    // The folder goes in twice: as the text, to record what was proposed, and as the copy that
    // receives the answer.
    const bool accepted = AnswerText(YMessageRequestType::Folder, caption, folder, result, identifier);
    if (accepted)
        folder = result;
    return accepted;
}

// The queued answer is taken before it is checked, so one that carries no choice, such as "yes",
// is used up and dismisses the menu. A value without an enabled row does the same.
int YScriptedResponder::ChooseMenuItem(const std::vector<YMessageMenuRow>& rows, int columns)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Answer answer;
    // Only a row that could be chosen answers; anything else counts as dismissing the menu.
    const int value =
        TakeAnswer(answer) && answer.hasValue ? EnabledRowValue(rows, answer.value) : YMenuDismissed;
    YMessageRequest request;
    request.type = YMessageRequestType::Menu;
    request.level = columns;
    request.rows = rows;
    request.answer = value;
    Record(request);
    return value;
}

// Only an OK with a text that is not empty chooses a file. Anything else is used up and counts as
// a cancel, and an empty queue cancels too, where a folder form would accept its proposal.
bool YScriptedResponder::ChooseFile(YFileChoiceMode mode, const YString& identifier, const YString& caption,
                                    const YFileFilterList& filters, YString& path)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Answer answer;
    const bool chosen =
        TakeAnswer(answer) && answer.code == YAnswerOk && answer.hasText && !answer.text.IsEmpty();
    YMessageRequest request;
    request.type =
        mode == YFileChoiceMode::Open ? YMessageRequestType::FileOpen : YMessageRequestType::FileSave;
    request.identifier = identifier;
    request.caption = caption;
    request.text = FiltersText(filters);
    request.result = chosen ? answer.text : YString();
    request.answer = chosen ? YAnswerOk : YAnswerCancel;
    Record(request);
    if (chosen)
        path = answer.text;
    return chosen;
}

// The level field holds the number of levels here, while in a progress report it holds the level
// reported. Beginning, reporting and ending a progress take no answer from the queue, so they do
// not shift the answers meant for other forms.
void YScriptedResponder::BeginProgress(const YString& caption, int levels)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    YMessageRequest request;
    request.type = YMessageRequestType::ProgressBegin;
    request.caption = caption;
    request.level = levels;
    Record(request);
}

bool YScriptedResponder::ReportProgress(int level, double position, double range, const YString& text)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_progressReports;
    // The count runs on across separate progresses, because only CancelProgressAt resets it. With
    // a limit of 5, a first progress of three reports leaves the second to be cancelled at its
    // second report.
    const bool cancelled = m_cancelProgressAt > 0 && m_progressReports >= m_cancelProgressAt;
    YMessageRequest request;
    request.type = YMessageRequestType::Progress;
    request.text = text;
    request.level = level;
    request.position = position;
    request.range = range;
    request.answer = cancelled ? YAnswerCancel : YAnswerOk;
    // The cancelled report is recorded too, with Cancel as its answer, so the log shows where the
    // progress was stopped.
    Record(request);
    return !cancelled;
}

void YScriptedResponder::EndProgress()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    YMessageRequest request;
    request.type = YMessageRequestType::ProgressEnd;
    Record(request);
}
