// The one service through which the system shows messages, asks questions, prompts for texts and
// folders and reports progress: console forms by default, a scripted responder in tests, and the
// framework's dialogs once a window system runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/YString.h"
#include "io/YFileFilter.h"

enum class YMessageKind
{
    Information,
    Warning,
    Error,
    Question
};

// Answers, the modal results of the boxes.
constexpr int YAnswerOk = 1, YAnswerCancel = 2, YAnswerYes = 3, YAnswerNo = 4;

// The value of a popup-menu choice that was dismissed.
constexpr int YMenuDismissed = -1;

// One row of a popup-menu choice: what it shows, the value it answers and whether it may be chosen.
struct YMessageMenuRow
{
    YString text;
    int icon = 0; // a standard icon, 0 for none
    int value = 0;
    bool enabled = true;
};

class YControl;

// The window that a form belongs to; a null window is the calling thread's active framework window.
// Only the framework's dialogs look at the window; logs record the name.
struct YMessageOwner
{
    YControl* window = nullptr;
    YString name;
};

enum class YFileChoiceMode
{
    Open,
    Save
};

// Answers every request; all methods may be called from any thread.
class YMessageResponder
{
public:
    virtual ~YMessageResponder() = default;

    // Information, warning and error give Ok; a question gives Yes or No.
    virtual int ShowMessage(YMessageKind kind, const YString& caption, const YString& text,
                            int defaultAnswer) = 0;
    // Shows the text for editing; true with the edited text, false when cancelled.
    virtual bool PromptText(const YString& caption, const YString& prompt, YString& text) = 0;
    // Starts from the folder given; true with the chosen folder, false when cancelled. The
    // identifier names the place where a dialog keeps its state (may be empty).
    virtual bool ChooseFolder(const YString& caption, YString& folder, const YString& identifier) = 0;
    // The chosen enabled row's value; YMenuDismissed when dismissed. Columns: 0 for none.
    virtual int ChooseMenuItem(const std::vector<YMessageMenuRow>& rows, int columns) = 0;
    // True with the chosen path; false (path untouched) when none was chosen. The identifier names
    // the place where a dialog keeps its folder, file and filter.
    virtual bool ChooseFile(YFileChoiceMode mode, const YString& identifier, const YString& caption,
                            const YFileFilterList& filters, YString& path) = 0;

    // A progress report with nested levels (0 is the outermost).
    virtual void BeginProgress(const YString& caption, int levels) = 0;
    // False when the user asked to cancel.
    virtual bool ReportProgress(int level, double position, double range, const YString& text) = 0;
    virtual void EndProgress() = 0;
};

namespace YMessageService {

// The installed responder, or the default: the scripted responder of the file that
// YMESSAGE_SCRIPT names when it is set, otherwise the console.
YMessageResponder& Current();
// Installs a responder (nullptr: the default again); gives the previous one (nullptr if default).
YMessageResponder* SetResponder(YMessageResponder* responder);

// Forwarders to the current responder; an empty caption becomes the kind's default caption. The owner
// named is the form's owner for the call (GetFormOwner); with none named, the thread's
// (YThreadFormOwnerScope).
int ShowMessage(YMessageKind kind, const YString& caption, const YString& text, int defaultAnswer = YAnswerOk,
                const YMessageOwner& owner = {});
void ShowError(const YString& text, const YString& caption = YString(), const YMessageOwner& owner = {});
void ShowWarning(const YString& text, const YString& caption = YString(), const YMessageOwner& owner = {});
void ShowInformation(const YString& text, const YString& caption = YString(),
                     const YMessageOwner& owner = {});
// True for Yes.
bool AskQuestion(const YString& text, const YString& caption = YString(), int defaultAnswer = YAnswerNo,
                 const YMessageOwner& owner = {});
bool PromptText(const YString& caption, const YString& prompt, YString& text,
                const YMessageOwner& owner = {});
bool ChooseFolder(const YString& caption, YString& folder, const YString& identifier = YString(),
                  const YMessageOwner& owner = {});
int ChooseMenuItem(const std::vector<YMessageMenuRow>& rows, int columns = 0,
                   const YMessageOwner& owner = {});
bool ChooseFile(YFileChoiceMode mode, const YString& identifier, const YString& caption,
                const YFileFilterList& filters, YString& path, const YMessageOwner& owner = {});
void BeginProgress(const YString& caption, int levels, const YMessageOwner& owner = {});
bool ReportProgress(int level, double position, double range, const YString& text);
void EndProgress();

// While a forwarder's call runs on this thread: the owner it was given (nothing named: an empty one).
// Responders read it here, so that one that hands a form on hands its owner on too.
const YMessageOwner& GetFormOwner();

} // namespace YMessageService

// For its lifetime: the owner of the forms that the calling thread asks without naming one. A worker
// thread has no active window of its own, so it names the window it works for.
class YThreadFormOwnerScope
{
public:
    explicit YThreadFormOwnerScope(YMessageOwner owner);
    ~YThreadFormOwnerScope();
    YThreadFormOwnerScope(const YThreadFormOwnerScope&) = delete;
    YThreadFormOwnerScope& operator=(const YThreadFormOwnerScope&) = delete;

private:
    YMessageOwner m_owner;
    const YMessageOwner* m_previous;
};

// Installs a responder for a scope and restores the previous one when it ends.
class YMessageResponderScope
{
public:
    explicit YMessageResponderScope(YMessageResponder& responder)
        : m_previous(YMessageService::SetResponder(&responder))
    {
    }
    ~YMessageResponderScope() { YMessageService::SetResponder(m_previous); }
    YMessageResponderScope(const YMessageResponderScope&) = delete;
    YMessageResponderScope& operator=(const YMessageResponderScope&) = delete;

private:
    YMessageResponder* m_previous;
};

// Console forms: messages go to standard error; questions, prompts and folder choices read a line
// of standard input, and with no input left they take the default (for prompts and folders: the
// text given, accepted). A popup-menu choice lists its rows by number and reads one (empty:
// dismissed); a file choice reads a path (empty: none). Progress is written as lines only when its
// text changes.
class YConsoleResponder : public YMessageResponder
{
public:
    YConsoleResponder() = default;
    // Reads from and writes to these streams instead (not owned).
    YConsoleResponder(std::FILE* input, std::FILE* output) : m_input(input), m_output(output) {}

    int ShowMessage(YMessageKind kind, const YString& caption, const YString& text,
                    int defaultAnswer) override;
    bool PromptText(const YString& caption, const YString& prompt, YString& text) override;
    bool ChooseFolder(const YString& caption, YString& folder, const YString& identifier) override;
    int ChooseMenuItem(const std::vector<YMessageMenuRow>& rows, int columns) override;
    bool ChooseFile(YFileChoiceMode mode, const YString& identifier, const YString& caption,
                    const YFileFilterList& filters, YString& path) override;
    void BeginProgress(const YString& caption, int levels) override;
    bool ReportProgress(int level, double position, double range, const YString& text) override;
    void EndProgress() override;

private:
    bool ReadLine(std::string& line);

    std::FILE* m_input = stdin;
    std::FILE* m_output = stderr;
    std::mutex m_mutex;
    YString m_lastProgressText;
};

enum class YMessageRequestType
{
    Message,
    Prompt,
    Folder,
    Menu,
    FileOpen,
    FileSave,
    ProgressBegin,
    Progress,
    ProgressEnd
};

// One request as a scripted responder saw it, with the answer it gave.
struct YMessageRequest
{
    YMessageRequestType type = YMessageRequestType::Message;
    YMessageKind kind = YMessageKind::Information; // messages only
    YString caption;
    YString text;       // message text; prompt: the prompt; folder: the start folder; progress: its text;
                        // file: the filters as "name|ext;ext|name|ext"
    YString result;     // prompt, folder and file: the text given back
    YString identifier; // folder and file: the dialog's identifier
    int answer = 0;     // the answer code; progress reports: Ok, or Cancel when cancelled; menu: the value
    int level = 0;      // progress begin: the level count; progress: the level; menu: the column count
    double position = 0, range = 0;
    std::vector<YMessageMenuRow> rows; // menu
    YString owner;                     // the name of the owner the caller named; empty when none
};

// Answers from a queue and records every request. With the queue empty it gives the default
// answer (prompts and folders: the text given, accepted; a prompt with an empty text: cancelled).
//
// Script file (UTF-8, one answer a line; blank lines and lines starting with '#' are skipped):
//   ok | cancel | yes | no      the next answer
//   ok <text>                   the next answer is Ok with this text (prompts, folders)
//   1 | 2 | 3 | 4               an answer by its code
//   cancel-progress <n>         from the n-th progress report on (counted from 1), reports cancel
//   choose <value>              the next popup-menu choice takes the enabled row of this value
//                               (none such: dismissed); cancel dismisses it
// A file choice takes "ok <path>" (cancel or a bare ok: none). Other lines are skipped. In a subprocess the
// default service reads the file that YMESSAGE_SCRIPT names and appends its log to the same name with ".log"
// appended. Log file (UTF-8, one request a line, fields separated by tabs; backslash, tab, CR and LF in texts
// written as \\, \t, \r, \n):
//   message <kind> <caption> <text> <answer>        kind: information, warning, error, question
//   prompt <caption> <prompt> <result> <answer>
//   folder <identifier> <caption> <start folder> <result> <answer>
//   menu <columns> <answer> <row>...                row: <value>:<1 enabled, 0 not>:<text>
//   file-open|file-save <identifier> <caption> <filters> <result> <answer>
//   progress-begin <caption> <levels>
//   progress <level> <position> <range> <text> <answer>
//   progress-end
// A form whose caller named an owner ends its line with one more field: owner=<name>.
class YScriptedResponder : public YMessageResponder
{
public:
    struct Answer
    {
        int code = YAnswerOk;
        YString text;
        bool hasText = false;
        int value = 0; // a popup-menu choice's value
        bool hasValue = false;
    };

    YScriptedResponder() = default;

    void QueueAnswer(int code);
    void QueueText(const YString& text); // Ok with a text
    void QueueCancel() { QueueAnswer(YAnswerCancel); }
    void QueueChoice(int value); // a popup-menu choice of the row with this value
    // From the n-th progress report on (counted from now, from 1) reports answer false; 0 never.
    void CancelProgressAt(int reportNumber);

    // Loads answers from a script file; false when the file cannot be read.
    bool LoadScript(const std::string& path);
    // Appends each request to this file as it arrives (empty: no log); a symbolic link at the
    // name is never written through.
    void SetLogFile(const std::string& path);
    // Whether answers from the file may steer this program: always, unless it runs as root; then
    // only when the file and its folder belong to the user it runs as and nobody else may write
    // them (a regular file, no link).
    static bool IsTrustedScript(const std::string& path);

    std::vector<YMessageRequest> GetRequests() const;
    size_t GetPendingAnswerCount() const;

    int ShowMessage(YMessageKind kind, const YString& caption, const YString& text,
                    int defaultAnswer) override;
    bool PromptText(const YString& caption, const YString& prompt, YString& text) override;
    bool ChooseFolder(const YString& caption, YString& folder, const YString& identifier) override;
    int ChooseMenuItem(const std::vector<YMessageMenuRow>& rows, int columns) override;
    bool ChooseFile(YFileChoiceMode mode, const YString& identifier, const YString& caption,
                    const YFileFilterList& filters, YString& path) override;
    void BeginProgress(const YString& caption, int levels) override;
    bool ReportProgress(int level, double position, double range, const YString& text) override;
    void EndProgress() override;

    // One log line of a request, without its line end.
    static std::string FormatLogLine(const YMessageRequest& request);
    static bool ParseScriptLine(const std::string& line, Answer& answer, int& cancelProgressAt);

private:
    bool TakeAnswer(Answer& answer);
    bool AnswerText(YMessageRequestType type, const YString& caption, const YString& text, YString& result,
                    const YString& identifier = YString());
    void Record(YMessageRequest request);
    // Appends one line to the log file, never through a link at its name.
    static void AppendLogLine(const std::string& path, const std::string& line);

    mutable std::mutex m_mutex;
    std::deque<Answer> m_answers;
    // The question last answered by its default once the answers ran out.
    std::optional<YString> m_unanswered;
    std::vector<YMessageRequest> m_requests;
    std::string m_logPath;
    int m_progressReports = 0;
    int m_cancelProgressAt = 0;
};
