// The message service: the responder switch, default captions, scripted answers, script and log lines.
#include "io/YMessageService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "io/IoTexts.h"
#include "support/SystemSandbox.h"

namespace {

TEST(YMessageService, InstalledResponderAnswersAndPreviousComesBack)
{
    YScriptedResponder outer, inner;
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
    EXPECT_EQ(inner.GetRequests().size(), 1u);
    EXPECT_TRUE(outer.GetRequests().empty());
}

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
    const Case cases[] = {
        {YMessageRequestType::Message, YMessageKind::Error, "Error"},
        {YMessageRequestType::Message, YMessageKind::Warning, "Warning"},
        {YMessageRequestType::Message, YMessageKind::Information, "Information"},
        {YMessageRequestType::Message, YMessageKind::Question, "Question"},
        {YMessageRequestType::Message, YMessageKind::Error, "Own"},
        {YMessageRequestType::ProgressBegin, YMessageKind::Information, "Wait please..."},
    };
    const auto requests = responder.GetRequests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(requests[i].type, cases[i].type) << "case " << i;
        EXPECT_EQ(requests[i].kind, cases[i].kind) << "case " << i;
        EXPECT_EQ(requests[i].caption, YString(cases[i].caption)) << "case " << i;
    }
}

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
    YString kept = "keep";
    EXPECT_FALSE(responder.PromptText("c", "p", kept));
    EXPECT_EQ(kept, YString("keep"));
    YString folder = "/start";
    EXPECT_TRUE(responder.ChooseFolder("c", folder));
    EXPECT_EQ(folder, YString("/chosen"));
    EXPECT_EQ(responder.GetPendingAnswerCount(), 0u);

    // Empty queue: the caller's default; prompts and folders keep and accept their text.
    EXPECT_EQ(responder.ShowMessage(YMessageKind::Question, "c", "t", YAnswerYes), YAnswerYes);
    EXPECT_EQ(responder.ShowMessage(YMessageKind::Error, "c", "t", YAnswerOk), YAnswerOk);
    YString unchanged = "same";
    EXPECT_TRUE(responder.PromptText("c", "p", unchanged));
    EXPECT_EQ(unchanged, YString("same"));

    const auto requests = responder.GetRequests();
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_EQ(requests[1].type, YMessageRequestType::Prompt);
    EXPECT_EQ(requests[1].text, YString("p"));
    EXPECT_EQ(requests[1].result, YString("typed"));
    EXPECT_EQ(requests[2].answer, YAnswerCancel);
    EXPECT_EQ(requests[3].type, YMessageRequestType::Folder);
    EXPECT_EQ(requests[3].text, YString("/start"));
}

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

TEST(YMessageService, ScriptLinesParse)
{
    struct Case
    {
        const char* line;
        bool valid;
        int code;
        bool hasText;
        const char* text;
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
        int cancelAt = -1;
        ASSERT_EQ(YScriptedResponder::ParseScriptLine(c.line, answer, cancelAt), c.valid) << c.line;
        if (!c.valid)
            continue;
        EXPECT_EQ(cancelAt, c.cancelAt) << c.line;
        if (c.cancelAt != 0)
            continue;
        EXPECT_EQ(answer.code, c.code) << c.line;
        EXPECT_EQ(answer.hasText, c.hasText) << c.line;
        EXPECT_EQ(answer.text, YString::FromUtf8(c.text)) << c.line;
    }
}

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
    progress.position = 2.5;
    progress.range = 10;
    progress.text = "Copying";
    progress.answer = YAnswerCancel;
    YMessageRequest begin;
    begin.type = YMessageRequestType::ProgressBegin;
    begin.caption = "Wait";
    begin.level = 2;
    YMessageRequest end;
    end.type = YMessageRequestType::ProgressEnd;
    YMessageRequest folder;
    folder.type = YMessageRequestType::Folder;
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
        {&folder, "folder\tPick\t/a\t/b\t1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YScriptedResponder::FormatLogLine(*c.request), c.line);
}

TEST(YMessageService, ScriptFileFeedsAnswersAndRequestsAreLogged)
{
    SystemSandbox sandbox;
    const std::filesystem::path folder = sandbox.Temp();
    const std::string script = (folder / "answers.txt").string();
    {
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
    EXPECT_TRUE(responder.ReportProgress(0, 1, 2, "one"));
    EXPECT_FALSE(responder.ReportProgress(0, 2, 2, "two"));

    std::ifstream log(script + IoTexts::MessageLogSuffix);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    const std::vector<std::string> expected = {
        "message\tquestion\tQ\tGo?\t3",
        "prompt\tP\tName\tC:\\\\x\t1",
        "progress\t0\t1\t2\tone\t1",
        "progress\t0\t2\t2\ttwo\t2",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(YScriptedResponder().LoadScript((folder / "missing").string()));
}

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
        const std::string real = sandbox.Temp() + "/real.txt";
        std::ofstream(real) << "yes\n";
        fs::permissions(real, c.file);
        const std::string script = folder + "/answers.txt";
        if (c.link)
            fs::create_symlink(real, script);
        else
            fs::copy_file(real, script);
        fs::permissions(folder, c.folder);
        EXPECT_EQ(c.trusted, YScriptedResponder::IsTrustedScript(script)) << c.name;
        fs::permissions(folder, fs::perms::owner_all);
    }
}

TEST(YMessageService, LogIsNeverWrittenThroughALink)
{
    SystemSandbox sandbox;
    const std::string victim = sandbox.Temp() + "/victim";
    const std::string log = sandbox.Temp() + "/answers.txt.log";
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, log);
    YScriptedResponder responder;
    responder.SetLogFile(log);
    responder.ShowMessage(YMessageKind::Information, "C", "text", YAnswerOk);
    std::ifstream in(victim);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "precious");
    EXPECT_EQ(responder.GetRequests().size(), 1u) << "the request is still recorded";
}

TEST(YMessageService, RequestsFromManyThreadsAreAllRecorded)
{
    YScriptedResponder responder;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&responder] {
            for (int i = 0; i < 50; ++i)
                responder.ShowMessage(YMessageKind::Question, "c", "t", YAnswerNo);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(responder.GetRequests().size(), 200u);
}

} // namespace
