// The message service: the responder switch, default captions, scripted answers, script and log lines.
#include "io/YMessageService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "io/IoTexts.h"
#include "support/SystemSandbox.h"

namespace {

// Installing a responder returns the one it replaces, and the caller has to put that one back. The
// scope does this by itself at the end of its block, which makes the outer responder current
// again.
TEST(YMessageService, InstalledResponderAnswersAndPreviousComesBack)
{
    YScriptedResponder outer, inner;
    // Kept so that the responder found here is installed again below; otherwise the service would
    // go on pointing at a local object of this test.
    YMessageResponder* before = YMessageService::SetResponder(&outer);
    EXPECT_EQ(&YMessageService::Current(), &outer);
    {
        YMessageResponderScope scope(inner);
        EXPECT_EQ(&YMessageService::Current(), &inner);
        inner.QueueAnswer(YAnswerYes);
        EXPECT_TRUE(YMessageService::AskQuestion("Proceed?"));
    }
    EXPECT_EQ(&YMessageService::Current(), &outer);
    EXPECT_EQ(YMessageService::SetResponder(before), &outer);
    // The question went to the inner responder alone; an outer one is not told about requests made
    // while it is replaced.
    EXPECT_EQ(inner.GetRequests().size(), 1u);
    EXPECT_TRUE(outer.GetRequests().empty());
}

// The default caption is filled in before the request reaches the responder, so the recorded
// request already carries it. A caption given by the caller, such as "Own", is kept.
TEST(YMessageService, EmptyCaptionsBecomeTheDefaults)
{
    YScriptedResponder responder;
    YMessageResponderScope scope(responder);
    YMessageService::ShowError("e");
    YMessageService::ShowWarning("w");
    YMessageService::ShowInformation("i");
    YMessageService::AskQuestion("q");
    YMessageService::ShowError("e", "Own");
    YMessageService::BeginProgress(YString(), 1);
    struct Case
    {
        YMessageRequestType type;
        YMessageKind kind;
        const char* caption;
    };
    // In the order of the calls above, because the requests are compared by index.
    const Case cases[] = {
        {YMessageRequestType::Message, YMessageKind::Error, "Error"},
        {YMessageRequestType::Message, YMessageKind::Warning, "Warning"},
        {YMessageRequestType::Message, YMessageKind::Information, "Information"},
        {YMessageRequestType::Message, YMessageKind::Question, "Question"},
        {YMessageRequestType::Message, YMessageKind::Error, "Own"},
        {YMessageRequestType::ProgressBegin, YMessageKind::Information, "Wait please..."},
    };
    const auto requests = responder.GetRequests();
    // Stops the test on a different count, since the loop below indexes the requests by the number
    // of cases.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(requests[i].type, cases[i].type) << "case " << i;
        EXPECT_EQ(requests[i].kind, cases[i].kind) << "case " << i;
        EXPECT_EQ(requests[i].caption, YString(cases[i].caption)) << "case " << i;
    }
}

// All kinds of request draw from one queue, so the answers must be queued in the order in which
// the forms will appear: the message takes No, the first prompt the text, the second prompt the
// cancel and the folder choice the last text.
TEST(YMessageService, ScriptedAnswersComeInOrderThenTheDefault)
{
    YScriptedResponder responder;
    responder.QueueAnswer(YAnswerNo);
    responder.QueueText("typed");
    responder.QueueCancel();
    responder.QueueText("/chosen");

    EXPECT_EQ(responder.ShowMessage(YMessageKind::Question, "c", "t", YAnswerYes), YAnswerNo);
    YString text = "start";
    EXPECT_TRUE(responder.PromptText("c", "p", text));
    EXPECT_EQ(text, YString("typed"));
    // A cancelled prompt returns false and leaves the caller's text alone.
    YString kept = "keep";
    EXPECT_FALSE(responder.PromptText("c", "p", kept));
    EXPECT_EQ(kept, YString("keep"));
    YString folder = "/start";
    EXPECT_TRUE(responder.ChooseFolder("c", folder, YString()));
    EXPECT_EQ(folder, YString("/chosen"));
    EXPECT_EQ(responder.GetPendingAnswerCount(), 0u);

    // Empty queue: the caller's default; prompts and folders keep and accept their text.
    EXPECT_EQ(responder.ShowMessage(YMessageKind::Question, "c", "t", YAnswerYes), YAnswerYes);
    EXPECT_EQ(responder.ShowMessage(YMessageKind::Error, "c", "t", YAnswerOk), YAnswerOk);
    YString unchanged = "same";
    EXPECT_TRUE(responder.PromptText("c", "p", unchanged));
    EXPECT_EQ(unchanged, YString("same"));

    const auto requests = responder.GetRequests();
    // Four scripted requests and three that were answered by default.
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_EQ(requests[1].type, YMessageRequestType::Prompt);
    // For a prompt, the recorded text is the label shown to the user, not the caller's initial
    // value; what was accepted stands in the result.
    EXPECT_EQ(requests[1].text, YString("p"));
    EXPECT_EQ(requests[1].result, YString("typed"));
    EXPECT_EQ(requests[2].answer, YAnswerCancel);
    EXPECT_EQ(requests[3].type, YMessageRequestType::Folder);
    // For a folder choice, the text is the folder it started from, recorded although the caller's
    // variable now holds "/chosen".
    EXPECT_EQ(requests[3].text, YString("/start"));
}

// Once the answers ran out, a question that comes back with the same text is answered No: its
// default would bring it back for ever. Another question gets its default.
TEST(YMessageService, AQuestionThatComesBackAfterTheAnswersRanOutIsAnsweredNo)
{
    YScriptedResponder responder;
    // The scripted answer does not count towards the repeats. The second call is the first one
    // answered by default and gets Yes; the third finds the same text again and gets No.
    responder.QueueAnswer(YAnswerYes);
    EXPECT_EQ(responder.ShowMessage(YMessageKind::Question, "c", "again?", YAnswerYes), YAnswerYes);
    EXPECT_EQ(responder.ShowMessage(YMessageKind::Question, "c", "again?", YAnswerYes), YAnswerYes);
    EXPECT_EQ(responder.ShowMessage(YMessageKind::Question, "c", "again?", YAnswerYes), YAnswerNo);
    // A different text is a new question, so it gets its own default.
    EXPECT_EQ(responder.ShowMessage(YMessageKind::Question, "c", "other?", YAnswerYes), YAnswerYes);
    // Only questions are held back this way: the same error shown twice gets Ok both times.
    EXPECT_EQ(responder.ShowMessage(YMessageKind::Error, "c", "said", YAnswerOk), YAnswerOk);
    EXPECT_EQ(responder.ShowMessage(YMessageKind::Error, "c", "said", YAnswerOk), YAnswerOk);
}

// Reports are counted from 1, and cancelling lasts: with 3 set, the third report is refused and so
// is the fourth. A responder without such a number lets all reports through.
TEST(YMessageService, ProgressCancelsFromTheChosenReport)
{
    YScriptedResponder responder;
    responder.CancelProgressAt(3);
    const bool expected[] = {true, true, false, false};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(responder.ReportProgress(0, double(i), 4, "step"), expected[i]) << "report " << i + 1;
    YScriptedResponder never;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(never.ReportProgress(1, i, 10, YString()));
}

// A line is a word or a bare answer code, so "4" means the same as "no". Case does not matter for
// "OK". After "ok" and a space everything is text, even if empty, which is why "ok" and "ok "
// differ in the text flag. "yes" accepts nothing after it, and a cancel-progress line needs a
// number above 0.
TEST(YMessageService, ScriptLinesParse)
{
    struct Case
    {
        const char* line;
        bool valid;
        int code;
        bool hasText;
        const char* text;
        // The report to cancel from, or 0 for a line that holds an answer.
        int cancelAt;
    };
    const Case cases[] = {
        {"ok", true, YAnswerOk, false, "", 0},
        {"OK", true, YAnswerOk, false, "", 0},
        {"ok /home/user/My Folder", true, YAnswerOk, true, "/home/user/My Folder", 0},
        {"ok ", true, YAnswerOk, true, "", 0},
        {"cancel", true, YAnswerCancel, false, "", 0},
        {"yes", true, YAnswerYes, false, "", 0},
        {"no", true, YAnswerNo, false, "", 0},
        {"4", true, YAnswerNo, false, "", 0},
        {"cancel-progress 5", true, YAnswerOk, false, "", 5},
        {"cancel-progress 0", false, 0, false, "", 0},
        {"cancel-progress", false, 0, false, "", 0},
        {"yes please", false, 0, false, "", 0},
        {"maybe", false, 0, false, "", 0},
    };
    for (const Case& c : cases) {
        YScriptedResponder::Answer answer;
        // Starts at a value that no case expects, so the parser has to write 0 itself for an
        // ordinary answer.
        int cancelAt = -1;
        ASSERT_EQ(YScriptedResponder::ParseScriptLine(c.line, answer, cancelAt), c.valid) << c.line;
        if (!c.valid)
            continue;
        EXPECT_EQ(cancelAt, c.cancelAt) << c.line;
        // A cancel-progress line sets only the report number, so there is no answer to compare.
        if (c.cancelAt != 0)
            continue;
        EXPECT_EQ(answer.code, c.code) << c.line;
        EXPECT_EQ(answer.hasText, c.hasText) << c.line;
        EXPECT_EQ(answer.text, YString::FromUtf8(c.text)) << c.line;
    }
}

// A log line is one request with its fields separated by tabs. Tabs, line feeds, carriage returns
// and backslashes within a text are therefore escaped; unescaped, they would split a field or a
// line. Other UTF-8 bytes pass through unchanged. The type decides which fields are written.
TEST(YMessageService, LogLinesEscapeTheirTexts)
{
    YMessageRequest message;
    message.kind = YMessageKind::Warning;
    message.caption = "Cap";
    message.text = YString::FromUtf8("a\tb\nc\\d\r\xC3\xA9");
    message.answer = YAnswerOk;
    YMessageRequest progress;
    progress.type = YMessageRequestType::Progress;
    progress.level = 1;
    // A fraction is written out as 2.5, while the whole range of 10 appears without decimals.
    progress.position = 2.5;
    progress.range = 10;
    progress.text = "Copying";
    progress.answer = YAnswerCancel;
    YMessageRequest begin;
    begin.type = YMessageRequestType::ProgressBegin;
    begin.caption = "Wait";
    begin.level = 2;
    YMessageRequest end;
    // Carries no fields, so its line is the bare word.
    end.type = YMessageRequestType::ProgressEnd;
    YMessageRequest folder;
    folder.type = YMessageRequestType::Folder;
    folder.identifier = "PickDir";
    folder.caption = "Pick";
    folder.text = "/a";
    folder.result = "/b";
    folder.answer = YAnswerOk;
    struct Case
    {
        const YMessageRequest* request;
        const char* line;
    };
    const Case cases[] = {
        {&message, "message\twarning\tCap\ta\\tb\\nc\\\\d\\r\xC3\xA9\t1"},
        {&progress, "progress\t1\t2.5\t10\tCopying\t2"},
        {&begin, "progress-begin\tWait\t2"},
        {&end, "progress-end"},
        {&folder, "folder\tPickDir\tPick\t/a\t/b\t1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YScriptedResponder::FormatLogLine(*c.request), c.line);
}

// An owner passed to a call counts for that form and is appended to its log line as a last field.
// Requests without an owner get no such field at all, so their lines end with the answer.
TEST(YMessageService, TheOwnerNamedIsTheFormsForItsCallAndTheLogRecordsIt)
{
    YScriptedResponder scripted;
    YMessageResponderScope scope(scripted);
    const YMessageOwner presets{nullptr, YString("presets")};
    scripted.QueueAnswer(YAnswerYes);
    EXPECT_TRUE(YMessageService::AskQuestion(YString("Overwrite?"), YString(), YAnswerNo, presets));
    YString name("a");
    // The queue is empty by now, so the prompt accepts the "a" it was given and logs it as the
    // result with answer 1.
    YMessageService::PromptText(YString("Name"), YString("Name:"), name, presets);
    YMessageService::BeginProgress(YString("Wait"), 1, presets);
    // Takes no owner and does not inherit the one from the start of the progress: its line has no
    // owner field.
    YMessageService::ReportProgress(0, 1, 2, YString("Half"));
    YMessageService::EndProgress();
    YMessageService::ShowInformation(YString("Done."));
    EXPECT_TRUE(YMessageService::GetFormOwner().name.IsEmpty()) << "the owner ends with its call";

    struct Case
    {
        const char* line;
    };
    const Case cases[] = {
        {"message\tquestion\tQuestion\tOverwrite?\t3\towner=presets"},
        {"prompt\tName\tName:\ta\t1\towner=presets"},
        {"progress-begin\tWait\t1\towner=presets"},
        {"progress\t0\t1\t2\tHalf\t1"},
        {"progress-end"},
        {"message\tinformation\tInformation\tDone.\t1"},
    };
    const std::vector<YMessageRequest> requests = scripted.GetRequests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(YScriptedResponder::FormatLogLine(requests[i]), cases[i].line);
}

TEST(YMessageService, AFormAskedWhileAnotherRunsHasItsOwnOwner)
{
    // A responder that, while answering the outer form, asks one more without an owner.
    class Nesting : public YScriptedResponder
    {
    public:
        int ShowMessage(YMessageKind kind, const YString& caption, const YString& text, int answer) override
        {
            // Read while the form is being answered, the period in which the service holds the
            // owner of the call.
            seen.push_back(YMessageService::GetFormOwner().name.ToStdUtf8());
            // Holds for the first form only. The error shown below comes back into this method,
            // finds two entries and so does not ask again; without the condition it would recurse
            // without end.
            if (seen.size() == 1) {
                YMessageService::ShowError(YString("Inner"));
                // After the inner form has ended, the outer owner must be back, as the outer form
                // is still running.
                seen.push_back(YMessageService::GetFormOwner().name.ToStdUtf8());
            }
            return YScriptedResponder::ShowMessage(kind, caption, text, answer);
        }
        std::vector<std::string> seen;
    } nesting;
    YMessageResponderScope scope(nesting);
    YMessageService::ShowWarning(YString("Outer"), YString(), YMessageOwner{nullptr, YString("main")});
    // The outer form sees "main", the inner one that named no owner sees an empty name instead of
    // inheriting it, and the outer form then sees "main" again.
    EXPECT_EQ(nesting.seen, (std::vector<std::string>{"main", "", "main"}));
}

// A worker thread names the window it works for: its forms that name no owner belong to it, in the
// log too; an owner named for the call still wins, and other threads are not touched.
TEST(MessageServiceThreads, AFormNamingNoOwnerBelongsToTheWindowItsThreadWorksFor)
{
    YScriptedResponder scripted;
    YMessageResponderScope scope(scripted);
    // The worker's requests reach the responder installed by the main thread: the responder is
    // shared between threads, while the window set in the scope holds for the worker alone.
    std::thread worker([] {
        const YThreadFormOwnerScope owned(YMessageOwner{nullptr, YString("Setup")});
        YMessageService::ShowInformation(YString("Copied."));
        YMessageService::ShowError(YString("Failed."), YString(), YMessageOwner{nullptr, YString("presets")});
    });
    // Joining before the next message fixes the order of the requests, on which the comparison by
    // index relies.
    worker.join();
    // Comes from the main thread, which named no window, so its line has no owner.
    YMessageService::ShowInformation(YString("Done."));
    const char* const lines[] = {
        "message\tinformation\tInformation\tCopied.\t1\towner=Setup",
        "message\terror\tError\tFailed.\t1\towner=presets",
        "message\tinformation\tInformation\tDone.\t1",
    };
    const std::vector<YMessageRequest> requests = scripted.GetRequests();
    ASSERT_EQ(requests.size(), std::size(lines));
    for (size_t i = 0; i < requests.size(); ++i)
        EXPECT_EQ(YScriptedResponder::FormatLogLine(requests[i]), lines[i]);
}

// Runs a script from file to log. The comment, the empty line and the bogus line are skipped, and
// the carriage return after "yes" is ignored. The cancel-progress line sets a report number and
// queues nothing, which leaves two pending answers.
TEST(YMessageService, ScriptFileFeedsAnswersAndRequestsAreLogged)
{
    SystemSandbox sandbox;
    const std::filesystem::path folder = sandbox.Temp();
    const std::string script = (folder / "answers.txt").string();
    {
        // Lives in its own block so that the file is closed, and its text written out, before the
        // script is loaded.
        std::ofstream out(script);
        out << "# answers\n\nyes\r\nbogus line\nok C:\\x\ncancel-progress 2\n";
    }
    YScriptedResponder responder;
    ASSERT_TRUE(responder.LoadScript(script));
    responder.SetLogFile(script + IoTexts::MessageLogSuffix);
    EXPECT_EQ(responder.GetPendingAnswerCount(), 2u);
    EXPECT_EQ(responder.ShowMessage(YMessageKind::Question, "Q", "Go?", YAnswerNo), YAnswerYes);
    YString text;
    EXPECT_TRUE(responder.PromptText("P", "Name", text));
    EXPECT_EQ(text, YString("C:\\x"));
    // The script cancels from report 2, so the first report passes and the second is refused.
    EXPECT_TRUE(responder.ReportProgress(0, 1, 2, "one"));
    EXPECT_FALSE(responder.ReportProgress(0, 2, 2, "two"));

    // Read while the responder still exists, so each request must have reached the file by the
    // time its call returned.
    std::ifstream log(script + IoTexts::MessageLogSuffix);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    // The answer comes last: 3 for yes, 1 for ok and 2 for cancel. The single backslash of the
    // path is doubled in the log.
    const std::vector<std::string> expected = {
        "message\tquestion\tQ\tGo?\t3",
        "prompt\tP\tName\tC:\\\\x\t1",
        "progress\t0\t1\t2\tone\t1",
        "progress\t0\t2\t2\ttwo\t2",
    };
    EXPECT_EQ(lines, expected);
    // A script that can't be opened is reported by the result, not by an exception.
    EXPECT_FALSE(YScriptedResponder().LoadScript((folder / "missing").string()));
}

// For user id 0 a script is refused if the group or others may write the file, if others may write
// its folder, or if it is a symbolic link. For user id 1000 the same open permissions are
// accepted. Read access for the group does not matter: the private folder grants it and passes.
TEST(YMessageService, RunAsRootOnlyAProtectedAnswersFileSteers)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char* name;
        int64_t userId;
        fs::perms file;
        fs::perms folder;
        bool link;
        // The result expected from the check of the script's path.
        bool trusted;
    };
    const fs::perms privateFile = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms privateFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
    const Case cases[] = {
        {"root, protected", 0, privateFile, privateFolder, false, true},
        {"root, others may write the file", 0, fs::perms(0666), privateFolder, false, false},
        {"root, the group may write the file", 0, fs::perms(0620), privateFolder, false, false},
        {"root, others may write the folder", 0, privateFile, fs::perms(0777), false, false},
        {"root, a link as the file", 0, privateFile, privateFolder, true, false},
        {"a user, others may write the file", 1000, fs::perms(0666), fs::perms(0777), false, true},
    };
    for (const Case& c : cases) {
        SystemSandbox sandbox(c.userId);
        const std::string folder = sandbox.Temp() + "/answers";
        fs::create_directories(folder);
        // Kept outside the checked folder, so that the link case points to a file elsewhere whose
        // own permissions are fine; the link alone must be the reason for the refusal.
        const std::string real = sandbox.Temp() + "/real.txt";
        std::ofstream(real) << "yes\n";
        // Set before the copy is made, because copying a file takes its permissions along. Setting
        // them explicitly also keeps the process's file mode mask from changing the case.
        fs::permissions(real, c.file);
        const std::string script = folder + "/answers.txt";
        if (c.link)
            fs::create_symlink(real, script);
        else
            fs::copy_file(real, script);
        // Set on the folder itself, since the mode of a newly created directory depends on the
        // process's mask.
        fs::permissions(folder, c.folder);
        EXPECT_EQ(c.trusted, YScriptedResponder::IsTrustedScript(script)) << c.name;
        fs::permissions(folder, fs::perms::owner_all);
    }
}

// The log path is a symbolic link to another file. Following it would append to that file or
// replace it, so the responder leaves the log unwritten and goes on answering and recording.
TEST(YMessageService, LogIsNeverWrittenThroughALink)
{
    SystemSandbox sandbox;
    const std::string victim = sandbox.Temp() + "/victim";
    const std::string log = sandbox.Temp() + "/answers.txt.log";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // link is made.
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, log);
    YScriptedResponder responder;
    responder.SetLogFile(log);
    responder.ShowMessage(YMessageKind::Information, "C", "text", YAnswerOk);
    std::ifstream in(victim);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "precious");
    EXPECT_EQ(responder.GetRequests().size(), 1u) << "the request is still recorded";
}

// Four threads with 50 messages each must leave 4 * 50 = 200 requests. That holds only if the
// responder guards its list, as unguarded appends could lose entries or corrupt it.
TEST(YMessageService, RequestsFromManyThreadsAreAllRecorded)
{
    YScriptedResponder responder;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&responder] {
            for (int i = 0; i < 50; ++i)
                responder.ShowMessage(YMessageKind::Question, "c", "t", YAnswerNo);
        });
    // All threads are joined before the count is read and before the responder they refer to is
    // destroyed.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(responder.GetRequests().size(), 200u);
}

} // namespace

namespace {

// The third value is what a choice returns and the last one tells whether the row can be chosen.
// "Save" is the disabled row that the menu tests try to pick by its value, 20, or by its number,
// 2.
std::vector<YMessageMenuRow> MenuRows()
{
    return {{"Open", 0, 10, true}, {"Save", 0, 20, false}, {"Quit", 0, 30, true}};
}

// Two filters, owned by the list.
struct TwoFilters
{
    TwoFilters()
    {
        // The requests show these extensions as "log;txt", not in the order given here.
        list.Add(new YFileFilter("Text files", "txt;log"));
        // Without extensions the filter appears with nothing after its bar, as "All files|".
        list.Add(new YFileFilter("All files", ""));
    }
    YFileFilterList list;
};

// Standard input and error of a console responder, as memory.
struct ConsoleFixture
{
    // The text is copied into a member because the memory stream reads from that buffer for as
    // long as it is open. Its size is passed as at least 1, since a size of 0 may be refused when
    // the stream is opened.
    explicit ConsoleFixture(const std::string& text) : input(text)
    {
        in = fmemopen(input.data(), input.size() > 0 ? input.size() : 1, "r");
        // With empty input the stream holds just the string's terminating zero. Reading it here
        // means that the responder's first read meets the end of the input.
        if (input.empty())
            std::fgetc(in); // nothing left to read
        // The stream allocates and grows the buffer itself; pointer and size are valid only after
        // a flush or a close.
        out = open_memstream(&outBuffer, &outSize);
    }
    // The output must be closed before its buffer is freed, because closing still writes to it and
    // may move it. The input is closed while the string it reads from still exists.
    ~ConsoleFixture()
    {
        std::fclose(in);
        std::fclose(out);
        std::free(outBuffer);
    }
    std::string Output()
    {
        // Brings the buffer pointer and the size up to date; without it, they could be unset or
        // lag behind what was written.
        std::fflush(out);
        return std::string(outBuffer, outSize);
    }
    std::string input;
    std::FILE* in = nullptr;
    std::FILE* out = nullptr;
    char* outBuffer = nullptr;
    size_t outSize = 0;
};

} // namespace

// A queued choice is checked against the rows and counts only if it names an enabled one: 30 is
// returned, while 20, which is disabled, and 99, which no row has, both dismiss the menu. An empty
// queue dismisses it too, so an unattended run picks nothing.
TEST(YMessageService, MenuChoiceAnswersAnEnabledRowOrDismissed)
{
    struct Case
    {
        const char* name;
        int queued; // 0: dismiss with cancel; -2: nothing queued
        int expected;
    } cases[] = {
        {"an enabled row", 30, 30},
        {"a disabled row is never chosen", 20, YMenuDismissed},
        {"a value of no row", 99, YMenuDismissed},
        {"cancel dismisses", 0, YMenuDismissed},
        {"no answer left dismisses", -2, YMenuDismissed},
    };
    for (const Case& c : cases) {
        YScriptedResponder responder;
        if (c.queued == 0)
            responder.QueueCancel();
        else if (c.queued != -2)
            responder.QueueChoice(c.queued);
        YMessageResponderScope scope(responder);
        // The 22 is passed on to the responder and recorded as the level of the request.
        EXPECT_EQ(YMessageService::ChooseMenuItem(MenuRows(), 22), c.expected) << c.name;
        const auto requests = responder.GetRequests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].type, YMessageRequestType::Menu) << c.name;
        EXPECT_EQ(requests[0].level, 22) << c.name;
        // The disabled row is recorded along with the others.
        EXPECT_EQ(requests[0].rows.size(), 3u) << c.name;
    }
}

// Four calls meet a path, a cancel, an ok without text and an empty queue. Only the first returns
// true; the others return false and must not touch the caller's path.
TEST(YMessageService, FileChoiceAnswersAPathOrNone)
{
    TwoFilters filters;
    YScriptedResponder responder;
    responder.QueueText("/home/user/notes.txt");
    responder.QueueCancel();
    responder.QueueAnswer(YAnswerOk); // a bare ok names no file
    YMessageResponderScope scope(responder);
    YString path = "untouched";
    EXPECT_TRUE(YMessageService::ChooseFile(YFileChoiceMode::Open, "load", "Load", filters.list, path));
    EXPECT_EQ(path, YString("/home/user/notes.txt"));
    path = "untouched";
    EXPECT_FALSE(YMessageService::ChooseFile(YFileChoiceMode::Save, "save", "Save", filters.list, path));
    EXPECT_FALSE(YMessageService::ChooseFile(YFileChoiceMode::Save, "save", "Save", filters.list, path));
    // Nothing is queued any more. Unlike a prompt, which accepts its own text by default, a file
    // choice has no default and returns none.
    EXPECT_FALSE(YMessageService::ChooseFile(YFileChoiceMode::Save, "save", "Save", filters.list, path));
    EXPECT_EQ(path, YString("untouched"));
    // The fields are the mode, identifier, caption, filters, path and answer. After a cancel the
    // path field stays empty but keeps its tab, so the answer remains in the same column.
    const std::vector<std::string> expected = {
        "file-open\tload\tLoad\tText files|log;txt|All files|\t/home/user/notes.txt\t1",
        "file-save\tsave\tSave\tText files|log;txt|All files|\t\t2",
    };
    const auto requests = responder.GetRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(YScriptedResponder::FormatLogLine(requests[0]), expected[0]);
    EXPECT_EQ(YScriptedResponder::FormatLogLine(requests[1]), expected[1]);
}

// Of the seven lines, "choose x" and the bare "choose" lack a number and are dropped, which leaves
// five answers for five requests. Menus and file dialogs draw from the same queue.
TEST(YMessageService, MenuAndFileChoicesComeFromAnAnswersFile)
{
    SystemSandbox sandbox;
    const std::string script = (std::filesystem::path(sandbox.Temp()) / "answers.txt").string();
    {
        std::ofstream out(script);
        out << "choose 10\nchoose 20\nchoose x\nchoose\ncancel\nok /tmp/out.wav\ncancel\n";
    }
    YScriptedResponder responder;
    ASSERT_TRUE(responder.LoadScript(script));
    responder.SetLogFile(script + IoTexts::MessageLogSuffix);
    EXPECT_EQ(responder.GetPendingAnswerCount(), 5u) << "malformed choose lines are skipped";
    TwoFilters filters;
    EXPECT_EQ(responder.ChooseMenuItem(MenuRows(), 0), 10);
    // "choose 20" is a well-formed line, so it was queued; it is refused only here, because its
    // row is disabled. It is used up all the same, and the cancel answers the next menu.
    EXPECT_EQ(responder.ChooseMenuItem(MenuRows(), 0), YMenuDismissed);
    EXPECT_EQ(responder.ChooseMenuItem(MenuRows(), 0), YMenuDismissed);
    YString path;
    EXPECT_TRUE(responder.ChooseFile(YFileChoiceMode::Save, "export", "Export", filters.list, path));
    EXPECT_EQ(path, YString("/tmp/out.wav"));
    EXPECT_FALSE(responder.ChooseFile(YFileChoiceMode::Open, "import", "Import", filters.list, path));

    std::ifstream log(script + IoTexts::MessageLogSuffix);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);
    // After the level and the chosen value, each row follows as value, enabled flag and text. A
    // dismissed menu is logged with -1.
    EXPECT_EQ(lines[0], "menu\t0\t10\t10:1:Open\t20:0:Save\t30:1:Quit");
    EXPECT_EQ(lines[1], "menu\t0\t-1\t10:1:Open\t20:0:Save\t30:1:Quit");
    EXPECT_EQ(lines[3], "file-save\texport\tExport\tText files|log;txt|All files|\t/tmp/out.wav\t1");
    EXPECT_EQ(lines[4], "file-open\timport\tImport\tText files|log;txt|All files|\t\t2");
}

// The user types the number of the row, counted from 1 over all rows, not its value: 3 returns 30.
// A disabled row or an unknown answer asks again, so "2" and then "1" returns 10. An empty line or
// the end of the input dismisses the menu.
TEST(YMessageService, ConsoleMenuChoiceReadsARowNumber)
{
    struct Case
    {
        const char* name;
        const char* input;
        int expected;
    } cases[] = {
        {"a row by number", "3\n", 30},
        {"a disabled row asks again", "2\n1\n", 10},
        {"an unknown answer asks again", "x\n9\n3\n", 30},
        {"an empty line dismisses", "\n", YMenuDismissed},
        {"no input dismisses", "", YMenuDismissed},
        {"a disabled row, then no input", "2\n", YMenuDismissed},
    };
    for (const Case& c : cases) {
        // Built for each case, as a responder reads its input to wherever the answer ends.
        ConsoleFixture console(c.input);
        YConsoleResponder responder(console.in, console.out);
        EXPECT_EQ(responder.ChooseMenuItem(MenuRows(), 0), c.expected) << c.name;
        const std::string shown = console.Output();
        // Disabled rows keep their number and are marked, so the numbers shown match the positions
        // in the list.
        EXPECT_NE(shown.find("1. Open\n2. Save (unavailable)\n3. Quit\n"), std::string::npos)
            << c.name << shown;
    }
}

// One line is read as the path. An empty line and the end of the input both mean that no file was
// chosen, and the caller's path then stays as it was.
TEST(YMessageService, ConsoleFileChoiceReadsAPath)
{
    struct Case
    {
        const char* name;
        const char* input;
        bool chosen;
        const char* path;
    } cases[] = {
        {"a path", "/srv/data/in.txt\n", true, "/srv/data/in.txt"},
        {"an empty line is none", "\n", false, "untouched"},
        {"no input is none", "", false, "untouched"},
    };
    TwoFilters filters;
    for (const Case& c : cases) {
        ConsoleFixture console(c.input);
        YConsoleResponder responder(console.in, console.out);
        YString path = "untouched";
        EXPECT_EQ(responder.ChooseFile(YFileChoiceMode::Open, "load", "Load", filters.list, path), c.chosen)
            << c.name;
        EXPECT_EQ(path, YString(c.path)) << c.name;
        // The filters are shown as a hint in brackets after the caption, in the same form that the
        // log uses.
        EXPECT_NE(console.Output().find("Load [Text files|log;txt|All files|]"), std::string::npos) << c.name;
    }
}
