// The install engine over payloads packed by the real packer: groups, copies, flattening, the
// operations, the rewrite question, damaged entries, uninstalling and hostile definitions.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InstallerTestSupport.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "installer/InstallerTexts.h"
#include "installer/YInstallEngine.h"
#include "io/IoTexts.h"
#include "io/YEntryReadAhead.h"
#include "io/YFile.h"
#include "io/YMessageService.h"
#include "support/SystemSandbox.h"

namespace {

using namespace installtest;
namespace T = InstallerTexts;

// Packs small definitions with the real packer, lets the install engine run over them, and
// compares the folder tree, counters, progress records and error texts with what each definition
// asks for. The fixture keeps one payload, one engine and one set of recorders for a test: Pack
// comes first, then Install, then Uninstall over the same definition. Tests of failures set a
// process-wide fault hook or change bytes of the packed container and open it again. The
// read-ahead tests use a fresh engine for each run and compare whole runs with each other.
std::string Fill(const char* pattern, const std::vector<std::string>& arguments)
{
    YFormatter formatter{YString(pattern)};
    for (const std::string& argument : arguments)
        formatter << Y(argument);
    return S(formatter.ToString());
}

// Formats the progress line expected for one entry from the pattern in InstallerTexts, so a new
// wording does not break the tests. What they hold fast is the path, the entry's number and the
// total, in that order.
std::string Entry(const char* pattern, const std::string& path, int done, int total)
{
    YFormatter formatter{YString(pattern)};
    formatter << Y(path) << static_cast<int64_t>(done) << static_cast<int64_t>(total);
    return S(formatter.ToString());
}

// Text that bzip2 cannot shrink much, so that a damaged byte falls inside the stored data.
std::string Noise(size_t count)
{
    // The seed is fixed, so the same count gives the same text in each run and a damaged offset
    // hits the same data.
    std::string text;
    uint32_t state = 12345;
    for (size_t i = 0; i < count; ++i) {
        // The unsigned arithmetic wraps at 32 bits, which is the generator's modulus.
        state = state * 214013 + 2531011;
        // The upper half of the state is used because the low bits of such a generator repeat
        // after short periods. The first round gives 2644521496, whose upper half is 40352; 40352
        // % 90 is 32, and '!' + 32 is 'A'. The characters range from '!' to 'z'.
        text += static_cast<char>('!' + (state >> 16) % 90);
    }
    return text;
}

// Install and Uninstall share the engine and the payload's definition object, so a removal follows
// the very installation that ran before it. The counters belong to the last run: after 5 entries
// installed from MainGroup an uninstall reports 6, not 11.
class YInstallEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test goes on to pack
        // without a packer.
        if (YpackPath == nullptr)
            GTEST_SKIP() << "the build does not name the packer";
        target = sandbox.Path() + "/target";
        outside = sandbox.Path() + "/outside";
        // The file that no installation may touch; the tests of names and links leading out of the
        // target compare it afterwards.
        WriteText(outside + "/victim.txt", "precious");
    }

    // The hook is shared by all files of the process, and the tests' hooks capture locals by
    // reference. Clearing it here covers a test that ended early, before its own reset.
    void TearDown() override { YFile::SetFaultHook(nullptr); }

    // Packs the groups; "T" in the definition stands for the target folder.
    void Pack(std::string groups, const std::map<std::string, std::string>& files)
    {
        // Only a value that begins with T and a slash right after the quote is changed, so a name
        // such as "Tools" stays. The replaced value no longer matches, which is why the search can
        // go on from the same place.
        for (size_t at = groups.find("\"T/"); at != std::string::npos; at = groups.find("\"T/", at))
            groups.replace(at + 1, 1, target);
        payload.Pack(sandbox.Path() + "/pack", "<install name=\"Test\">" + groups + "</install>", files);
    }

    void Install()
    {
        // The last argument chooses between installing and removing. The recorders are the page's,
        // apart from those of Uninstall, so the records of the two passes do not mix.
        engine.ProcessFiles(payload.Definition(), &payload.Library(), page.GetStatusText(),
                            page.GetFileInfoText(), page.GetFileProgress(), page.GetTotalProgress(), false);
    }

    void Uninstall()
    {
        // Removing needs no stored data, hence no library. There is no status text and no bar for
        // single files either; the one text stands in the place of the file information and the
        // one bar in that of the total.
        engine.ProcessFiles(payload.Definition(), nullptr, nullptr, &uninstallText, nullptr, &uninstallBar,
                            true);
    }

    SystemSandbox sandbox;
    YScriptedResponder responder;
    // Built on the responder and declared after it, so that it is destroyed first.
    YMessageResponderScope scope{responder};
    PackedPayload payload;
    YInstallEngine engine;
    RecordingPage page;
    RecordingText uninstallText;
    RecordingBar uninstallBar;
    std::string target;
    std::string outside;
};

// One group for each way an entry can come about. "Main" has the operations side by side, "Off" is
// required but not enabled, and in "Named" the file has no name of its own: it takes the last part
// of the group's path, so lib\Effect.dll is installed as Effect.dll.
const char* const MainGroup = R"(
<files name="Main" enabled="1" currentpath="T/main">
  <file name="readme.txt" op="create"/>
  <dir name="bin" op="create">
    <file name="tool" op="update"/>
    <file name="empty.dat" op="create"/>
  </dir>
  <file name="old.txt" op="delete"/>
  <file name="kept.txt" op="leave"/>
</files>
<files name="Off" required="1" currentpath="T/off">
  <file name="readme.txt" op="create"/>
</files>
<files name="Named" enabled="1" path="lib\Effect.dll" currentpath="T/named">
  <file name="" op="create" src="Effect.dll"/>
</files>)";

// The keys are paths below the packer's source folder. old.txt and kept.txt have no source because
// "delete" and "leave" bring no data.
const std::map<std::string, std::string> MainFiles = {
    {"readme.txt", "hello"}, {"bin/tool", "tool bytes"}, {"bin/empty.dat", ""}, {"Effect.dll", "effect"}};

TEST_F(YInstallEngineTest, InstallsTheStoredTreeWithProgress)
{
    Pack(MainGroup, MainFiles);
    // Written after packing and before installing, so that the "delete" entry has a file to
    // remove.
    WriteText(target + "/main/old.txt", "to be deleted");
    Install();

    EXPECT_EQ(Tree(target + "/main"),
              (std::vector<std::string>{"bin", "bin/empty.dat", "bin/tool", "readme.txt"}));
    EXPECT_EQ(ReadText(target + "/main/readme.txt"), "hello");
    EXPECT_EQ(ReadText(target + "/main/bin/tool"), "tool bytes");
    EXPECT_EQ(ReadText(target + "/named/Effect.dll"), "effect");
    EXPECT_FALSE(IsThere(target + "/off")) << "a group without \"enabled\" is not installed";

    // "leave" is not counted; the delete counts as an entry without bytes.
    EXPECT_EQ(engine.GetTotalEntries(), 5);
    // The five are readme.txt, tool, empty.dat, old.txt and Effect.dll. The folder "bin" is not
    // among them.
    EXPECT_EQ(engine.GetDoneEntries(), 5);
    // The lengths of "hello", "tool bytes", the empty file and "effect", 21 together.
    EXPECT_EQ(engine.GetTotalBytes(), 5u + 10u + 0u + 6u);
    EXPECT_EQ(engine.GetDoneBytes(), engine.GetTotalBytes());
    EXPECT_EQ(engine.GetErrors(), 0);

    // One text for each pass: the check that counts the entries, then the copying.
    EXPECT_EQ(page.status.texts, (std::vector<std::string>{T::CheckingInstallation, T::CopyingFiles}));
    const std::string main = target + "/main";
    // The number shown is that of the entry being worked on, one more than those done. A folder
    // shows the number of the next entry without using it up, so "bin" and "bin/tool" both say 2.
    EXPECT_EQ(page.info.texts, (std::vector<std::string>{
                                   Entry(T::CreatingFile, main + "/readme.txt", 1, 5),
                                   Entry(T::CreatingDirectory, main + "/bin", 2, 5),
                                   Entry(T::CreatingFile, main + "/bin/tool", 2, 5),
                                   Entry(T::CreatingFile, main + "/bin/empty.dat", 3, 5),
                                   Entry(T::DeletingFile, main + "/old.txt", 4, 5),
                                   Entry(T::CreatingFile, target + "/named/Effect.dll", 5, 5),
                               }));
    // The assertion stops the test before back() is called on an empty vector.
    ASSERT_FALSE(page.totalBar.settings.empty());
    // The total bar runs in bytes, so its end is the 21 of the sum above.
    EXPECT_EQ(page.totalBar.settings.back().maximum, 21.0);
    EXPECT_EQ(page.totalBar.settings.back().value, 21.0);
    ASSERT_FALSE(page.fileBar.settings.empty());
    // The file bar starts again for each file, and its last setting is that of Effect.dll with its
    // 6 bytes.
    EXPECT_EQ(page.fileBar.settings.back().maximum, 6.0);
    EXPECT_EQ(page.fileBar.settings.back().value, 6.0);
}

TEST_F(YInstallEngineTest, MissingRequiredAttributeEndsTheRun)
{
    // In MainGroup an empty name works because the enclosing group has a "path". Here the element
    // around the file is a "dir" without one, and the run ends instead of making up a name.
    Pack(
        R"(<files enabled="1" currentpath="T/main"><dir name="d" op="create"><file name="" op="create" src="x"/></dir></files>)",
        {{"x", "x"}});
    try {
        Install();
        FAIL() << "an empty name inside a \"dir\" needs the dir's \"path\"";
    } catch (const YException& error) {
        // The text names the attribute that was looked for, which is what leads to the faulty
        // element.
        EXPECT_EQ(S(error.GetMessage()), Fill("Could not find required attribute ({0}).", {"path"}));
    }
}

TEST_F(YInstallEngineTest, CopiesRenameExtensionsAndSkipOtherSystems)
{
    // The group itself is not enabled, yet its enabled copies are installed. Of the two extension
    // rules the first fits both files, as case does not matter: Plugin.vst becomes Plugin.vst3 and
    // Other.VST becomes Other.vst3. The rule with "never" would show up in the tree if a later
    // match won.
    Pack(R"(
<files name="Plugins" currentpath="T/unused">
  <file name="Plugin.vst" op="create"/>
  <dir name="more" op="create"><file name="Other.VST" op="create"/></dir>
  <copy enabled="1" currentpath="T/vst3"><extension src="vst" dst="vst3"/><extension src="VST" dst="never"/></copy>
  <copy enabled="1" currentpath="T/plain"/>
  <copy enabled="1" windows="0" currentpath="T/other"/>
  <copy currentpath="T/disabled"/>
</files>)",
         {{"Plugin.vst", "p"}, {"more/Other.VST", "o"}});
    Install();

    EXPECT_EQ(Tree(target + "/vst3"), (std::vector<std::string>{"Plugin.vst3", "more", "more/Other.vst3"}));
    EXPECT_EQ(Tree(target + "/plain"), (std::vector<std::string>{"Plugin.vst", "more", "more/Other.VST"}));
    EXPECT_TRUE(Tree(target + "/other").empty()) << "created by the count, never filled";
    EXPECT_FALSE(IsThere(target + "/unused"));
    EXPECT_FALSE(IsThere(target + "/disabled"));
    // Two files in each of the two copies that are written. The copy for another system and the
    // disabled one add nothing, otherwise the done entries could not reach the total.
    EXPECT_EQ(engine.GetTotalEntries(), 4);
    EXPECT_EQ(engine.GetDoneEntries(), 4);
}

TEST_F(YInstallEngineTest, IgnoreSubdirsFlattensPlainFoldersOnly)
{
    // The three copies differ only in where they go. In "flat" the plain folders a and b fall
    // away, so a/b/y lands as y, while Tool.bundle stays a folder with all that is below it, even
    // the plain folder "inner".
    Pack(R"(
<files name="Tools" currentpath="T/unused">
  <dir name="a" op="create"><dir name="b" op="create">
    <dir name="Tool.bundle" op="create"><dir name="inner" op="create"><file name="x" op="create"/></dir></dir>
    <file name="y" op="create"/>
  </dir></dir>
  <copy enabled="1" ignoresubdirs="1" currentpath="T/flat"/>
  <copy enabled="1" ignoresubdirs="1" currentpath="T/.hidden/flat"/>
  <copy enabled="1" ignoresubdirs="1" currentpath="T/My.bundle"/>
</files>)",
         {{"a/b/Tool.bundle/inner/x", "x"}, {"a/b/y", "y"}});
    Install();

    const std::vector<std::string> flat = {"Tool.bundle", "Tool.bundle/inner", "Tool.bundle/inner/x", "y"};
    EXPECT_EQ(Tree(target + "/flat"), flat);
    EXPECT_EQ(Tree(target + "/.hidden/flat"), flat) << "only the folder's own name counts";
    // A copy whose own folder is named like a bundle keeps the full tree in spite of its
    // "ignoresubdirs".
    EXPECT_EQ(Tree(target + "/My.bundle"),
              (std::vector<std::string>{"a", "a/b", "a/b/Tool.bundle", "a/b/Tool.bundle/inner",
                                        "a/b/Tool.bundle/inner/x", "a/b/y"}));
}

TEST_F(YInstallEngineTest, RewritableDecidesAboutExistingFiles)
{
    // Without the attribute a group may replace files. "rewritable" on a "dir" counts for the
    // files in it although the group around it allows replacing.
    Pack(R"(
<files enabled="1" currentpath="T/open"><file name="a.txt" op="update"/></files>
<files enabled="1" rewritable="0" currentpath="T/closed">
  <file name="a.txt" op="update"/><file name="b.txt" op="create"/>
  <file name="c.txt" op="delete"/>
</files>
<files enabled="1" currentpath="T/mixed">
  <dir name="d" op="create" rewritable="0"><file name="a.txt" op="create"/></dir>
</files>)",
         {{"a.txt", "new"}, {"b.txt", "new"}, {"d/a.txt", "new"}});
    // closed/b.txt is left out on purpose: a group that may not replace files must still write
    // those that are not there yet.
    for (const char* folder : {"/open/a.txt", "/closed/a.txt", "/closed/c.txt", "/mixed/d/a.txt"})
        WriteText(target + folder, "old");
    Install();

    struct Case
    {
        const char* path;
        const char* content;
    } cases[] = {
        {"/open/a.txt", "new"},   {"/closed/a.txt", "old"},  {"/closed/b.txt", "new"},
        {"/closed/c.txt", "old"}, {"/mixed/d/a.txt", "old"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadText(target + c.path), c.content) << c.path;
    // Files left in place do not advance the counters; a delete does, even when it keeps the file.
    EXPECT_EQ(engine.GetTotalEntries(), 5);
    // open/a.txt and closed/b.txt are written and the delete of closed/c.txt is counted, which
    // makes 3. The two files left in place, closed/a.txt and mixed/d/a.txt, are the difference to
    // 5.
    EXPECT_EQ(engine.GetDoneEntries(), 3);
}

TEST_F(YInstallEngineTest, RewriteQuestionRetriesOnYesAndAbortsOnNo)
{
    Pack(R"(<files enabled="1" currentpath="T/main"><file name="a.txt" op="create"/></files>)",
         {{"a.txt", "new"}});
    // The full path serves three times: as the file to check, as the start of the names the hook
    // refuses, and in the expected texts.
    const std::string file = target + "/main/a.txt";
    WriteText(file, "old");
    // The question and the message after No say the system's reason.
    const std::string reason = Fill(IoTexts::FileCouldNotBeCreatedBecause, {file, std::strerror(EACCES)});
    // The question is followed by a blank line and the reason; after No the exception carries the
    // reason alone.
    const std::string question = Fill(T::CouldNotRewriteFile, {file}) + "\n\n" + reason;
    // Yes must come first, because the second round checks that the file written by the first is
    // still whole.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // Two failures use up both Yes answers and the third attempt succeeds. With 1000 no
        // attempt gets through, so the run can only end by the answer No.
        int failures = yes ? 2 : 1000;
        // Comparing the start of the path also catches a temporary file named after the target.
        // The count goes down only for opens that match, as the conditions before it are evaluated
        // first.
        YFile::SetFaultHook([&](YFile::FaultPoint point, const YString& path) {
            return point == YFile::FaultPoint::Open && S(path).rfind(file, 0) == 0 && failures-- > 0 ? EACCES
                                                                                                     : 0;
        });
        // New for each round, so the requests counted below are those of this round alone.
        YScriptedResponder answers;
        YMessageResponderScope answering(answers);
        answers.QueueAnswer(YAnswerYes);
        answers.QueueAnswer(yes ? YAnswerYes : YAnswerNo);
        if (yes) {
            Install();
            EXPECT_EQ(ReadText(file), "new");
        } else {
            try {
                Install();
                FAIL() << "No ends the installation";
            } catch (const YException& error) {
                EXPECT_EQ(error.GetCode(), 257);
                EXPECT_EQ(S(error.GetMessage()), reason);
            }
            EXPECT_EQ(ReadText(file), "new") << "the file of the first round stays whole";
        }
        const std::vector<YMessageRequest> requests = answers.GetRequests();
        // One question for each failed attempt: the first is answered Yes in both rounds, the
        // second ends the matter one way or the other.
        ASSERT_EQ(requests.size(), 2u);
        for (const YMessageRequest& request : requests) {
            EXPECT_EQ(request.kind, YMessageKind::Question);
            EXPECT_EQ(S(request.text), question);
        }
        // Cleared within the round, because the hook holds a reference to this round's failure
        // count.
        YFile::SetFaultHook(nullptr);
    }
    EXPECT_EQ(Tree(target + "/main"), std::vector<std::string>{"a.txt"}) << "no temporary file is left";
}

// A scripted run whose answers ran out is not asked the same question for ever: the copy ends as
// No ends it.
TEST_F(YInstallEngineTest, ARewriteQuestionAfterTheAnswersRanOutEndsTheCopy)
{
    Pack(R"(<files enabled="1" currentpath="T/main"><file name="a.txt" op="create"/></files>)",
         {{"a.txt", "new"}});
    const std::string file = target + "/main/a.txt";
    // The refusal has no limit, so no number of attempts can succeed and only the engine can end
    // the loop.
    YFile::SetFaultHook([&](YFile::FaultPoint point, const YString& path) {
        return point == YFile::FaultPoint::Open && S(path).rfind(file, 0) == 0 ? EACCES : 0;
    });
    YScriptedResponder answers;
    YMessageResponderScope answering(answers);
    // One answer for three requests: two of them are made when the queue is already empty. The
    // exact count below proves that asking stops.
    answers.QueueAnswer(YAnswerYes);
    EXPECT_THROW(Install(), YException);
    YFile::SetFaultHook(nullptr);
    EXPECT_EQ(answers.GetRequests().size(), 3u);
    // There was no old file here and no open got through, so nothing may stand at the name.
    EXPECT_FALSE(IsThere(file));
}

TEST_F(YInstallEngineTest, DamagedEntryLeavesTheOldFileWhole)
{
    // With 90 different characters the text holds about 6.5 bits a byte, so some 160000 bytes stay
    // after compression and the damaged place lies well inside them.
    const std::string content = Noise(200000);
    Pack(R"(<files enabled="1" currentpath="T/main"><file name="big.bin" op="create"/></files>)",
         {{"big.bin", content}});
    YList<YXmlItem*> files;
    payload.Definition().FindDescendants("file", files);
    ASSERT_EQ(files.GetCount(), 1);
    // The test's definition has no "filestart"; it is in the packed one and tells where the
    // entry's data begins in the container.
    const int64_t start = files[0]->GetRequiredAttribute("filestart").ToInt64();
    {
        // The stream is closed at the end of this block, which writes the changed bytes out before
        // the payload is opened again.
        std::fstream container(payload.Path(), std::ios::in | std::ios::out | std::ios::binary);
        // 64 bytes in a row are overwritten, from offset 1000 to 1063 of the entry.
        for (int64_t at = start + 1000; at < start + 1064; ++at) {
            container.seekp(at);
            container.put('\x5a');
        }
    }
    payload.Open();
    WriteText(target + "/main/big.bin", "old");

    std::string message;
    // There is no FAIL here: a run without an exception leaves the message empty, and the check of
    // its beginning then fails.
    try {
        Install();
    } catch (const YException& failure) {
        message = S(failure.GetMessage());
    }
    // The message names the file that the damaged entry was to become.
    EXPECT_EQ(message.rfind("The stored file for ", 0), 0u) << message;
    EXPECT_NE(message.find("/main/big.bin could not be read. "), std::string::npos) << message;
    // The old content can only survive if new data does not go into the file itself before it has
    // been read whole. The tree below shows that the unfinished data was cleared away too.
    EXPECT_EQ(ReadText(target + "/main/big.bin"), "old");
    EXPECT_EQ(Tree(target + "/main"), std::vector<std::string>{"big.bin"});
}

TEST_F(YInstallEngineTest, EntryShorterThanItsSizeLeavesTheOldFileWhole)
{
    Pack(R"(<files enabled="1" currentpath="T/main"><file name="a.txt" op="create"/></files>)",
         {{"a.txt", "the stored bytes"}});
    YList<YXmlItem*> files;
    payload.Definition().FindDescendants("file", files);
    ASSERT_EQ(files.GetCount(), 1);
    // The index promises more than the stored stream holds.
    files[0]->SetInt64Attribute("filesize", 100);
    WriteText(target + "/main/a.txt", "old");

    try {
        Install();
        FAIL() << "a short entry is no installed file";
    } catch (const YException& error) {
        // The reason, after the file that it is about.
        const std::string message = S(error.GetMessage());
        EXPECT_EQ(message.rfind("The stored file for ", 0), 0u) << message;
        // The message has the file first and the cause at the end, so both ends are checked and
        // the folder in between is left open.
        EXPECT_TRUE(message.ends_with("/main/a.txt could not be read. " + std::string(IoTexts::IncompleteRead)))
            << message;
    }
    EXPECT_EQ(ReadText(target + "/main/a.txt"), "old");
    EXPECT_EQ(Tree(target + "/main"), std::vector<std::string>{"a.txt"});
}

TEST_F(YInstallEngineTest, ProgramsAreInstalledRunnableAndOtherFilesNot)
{
    // The mask belongs to the process and decides the modes of new files: 0777 becomes 0755 and
    // 0666 becomes 0644. The expected modes hold only for this mask.
    const mode_t saved = umask(022);
    // The sources' modes decide, through the packer's mark; replaced files take the new mode.
    const std::map<std::string, std::string> files = {
        {"tool", "#!/bin/sh\nexit 7\n"}, {"readme.txt", "read me"}, {"old-tool", "#!/bin/sh\n"}};
    // The sources are written before Pack so that their modes can be set; Pack gets the same
    // contents again and has to leave these modes as they are.
    for (const auto& [name, content] : files)
        WriteText(sandbox.Path() + "/pack/src/" + name, content);
    fs::permissions(sandbox.Path() + "/pack/src/tool", fs::perms(0755));
    fs::permissions(sandbox.Path() + "/pack/src/readme.txt", fs::perms(0644));
    // Runnable for its owner alone, yet expected as 0755 below: the mode itself is not carried
    // over, only whether the file is a program.
    fs::permissions(sandbox.Path() + "/pack/src/old-tool", fs::perms(0700));
    // An earlier version: the document was a program, the program a private file.
    WriteText(target + "/main/readme.txt", "old");
    fs::permissions(target + "/main/readme.txt", fs::perms(0777));
    WriteText(target + "/main/old-tool", "old");
    fs::permissions(target + "/main/old-tool", fs::perms(0600));
    Pack(R"(<files enabled="1" currentpath="T/main">
  <file name="tool" op="create"/><file name="readme.txt" op="create"/><file name="old-tool" op="update"/>
</files>)",
         files);
    Install();
    // Restored before the checks, as a failed ASSERT leaves the test at once.
    umask(saved);

    struct Case
    {
        const char* name;
        unsigned mode;
    };
    // Each replaced file had the opposite mode before: readme.txt goes from 0777 to 0644, old-tool
    // from 0600 to 0755.
    for (const Case& c : {Case{"tool", 0755}, Case{"readme.txt", 0644}, Case{"old-tool", 0755}}) {
        struct stat status;
        ASSERT_EQ(stat((target + "/main/" + c.name).c_str(), &status), 0) << c.name;
        // The mask drops the file type, which st_mode holds beside the permissions.
        EXPECT_EQ(status.st_mode & 07777, c.mode) << c.name;
    }
    // 7 is the script's own exit status, so it can only come back if the file was really run.
    EXPECT_EQ(YFile::Execute(Y(target + "/main/tool"), nullptr, YString(), true), 7)
        << "the installed program starts";
}

TEST_F(YInstallEngineTest, TemporariesOfEndedRunsAreRemovedAndOthersKept)
{
    // A temporary's name ends in the process that wrote it and a number. An ended process cannot
    // finish its file, a running one still may.
    const std::string ended = std::to_string(EndedProcessId());
    const std::string running = std::to_string(getpid());
    // A 0 would mean that there is no ended process to name the files after.
    ASSERT_NE(ended, "0");
    const std::string main = target + "/main";
    const std::vector<std::string> stale = {"readme.txt.part-" + ended + "-1",
                                            "readme.txt.tmp-" + ended + "-22"};
    // Only the temporaries of the files the installation writes: a user's file that is merely
    // named like a writer's temporary of another name stays.
    const std::vector<std::string> kept = {"readme.txt.part-" + running + "-3", "notes.tmp-" + ended + "-x",
                                           "notes.tmp-" + ended, "mine.part-1-2-3x",
                                           "mix.tmp-" + ended + "-12"};
    for (const std::string& name : stale)
        WriteText(main + "/" + name, "left by a run that was ended");
    // Each name fails another condition: the process still runs, the last part is no number or is
    // missing, or, as for mix.tmp, the form is right but the installation writes no file called
    // mix.
    for (const std::string& name : kept)
        WriteText(main + "/" + name, "not stale");
    // A folder stays even with the ending of a temporary.
    fs::create_directories(main + "/folder.tmp-" + ended + "-4");
    Pack(R"(<files enabled="1" currentpath="T/main"><file name="readme.txt" op="create"/></files>)",
         {{"readme.txt", "hello"}});
    Install();
    std::vector<std::string> expected = kept;
    expected.push_back("folder.tmp-" + ended + "-4");
    expected.push_back("readme.txt");
    // The names hold process numbers, so their order is not known beforehand and has to be made
    // the same as that of the tree.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Tree(main), expected);
}

TEST_F(YInstallEngineTest, FlippedBitsAreRefusedAndKeepTheOldFile)
{
    // Single-bit flips over the stored bzip2 entry and the index: the installation fails and the
    // old file stays, or the flip carried nothing and the file is the original.
    std::string content;
    // The product is taken before the remainder, so the numbers stay below 97 and the text is long
    // but compresses well. A small container keeps the number of runs low.
    for (int line = 0; line < 150; ++line)
        content += "line " + std::to_string(line * line % 97) + " of the readme\n";
    Pack(R"(<files enabled="1" currentpath="T/main"><file name="a.txt" op="create"/></files>)",
         {{"a.txt", content}});
    const std::string good = ReadText(payload.Path());
    // The size of the index, low byte first. Two bytes are enough for an index below 65536 bytes.
    // The casts keep a byte above 127 from being extended with its sign.
    const size_t indexSize = static_cast<uint8_t>(good[good.size() - 12]) |
                             (static_cast<size_t>(static_cast<uint8_t>(good[good.size() - 11])) << 8);
    // Used only to say in a failure which part was hit.
    const size_t storedEnd = good.size() - 28 - indexSize;
    int refused = 0;
    int runs = 0;
    // 29 is odd, so the flips reach all eight bit positions in turn: bit 0 of byte 0, then bit 5
    // of byte 3, then bit 2 of byte 7. The last 12 bytes are left out.
    for (size_t bit = 0; bit < (good.size() - 12) * 8; bit += 29, ++runs) {
        // Each run starts from the good container, so exactly one bit differs.
        std::string bad = good;
        bad[bit / 8] = static_cast<char>(bad[bit / 8] ^ (1 << (bit % 8)));
        WriteText(payload.Path(), bad);
        WriteText(target + "/main/a.txt", "old");
        const std::string label =
            "bit " + std::to_string(bit) + (bit / 8 < storedEnd ? " of the entry" : " of the index");
        try {
            // Opening is inside the try because a flip in the index may already be refused here,
            // before the engine runs.
            payload.Open();
            Install();
        } catch (const YException&) {
            ++refused;
            EXPECT_EQ(ReadText(target + "/main/a.txt"), "old") << label;
            // The old file has to be alone as well: a refusal must not leave a temporary beside
            // it.
            EXPECT_EQ(Tree(target + "/main"), std::vector<std::string>{"a.txt"}) << label;
            continue;
        }
        // A run that ends without an exception has to deliver the whole original; anything else
        // would be damage that went unnoticed.
        EXPECT_EQ(ReadText(target + "/main/a.txt"), content) << label;
    }
    // Nearly every bit matters: the flips did reach the data.
    EXPECT_GE(refused * 10, runs * 9) << refused << " of " << runs << " refused";
}

TEST_F(YInstallEngineTest, UninstallRemovesWhatWasInstalled)
{
    Pack(MainGroup, MainFiles);
    Install();
    Uninstall();

    // The folder goes too, which needs each file in it to be gone first.
    EXPECT_FALSE(IsThere(target + "/main"));
    EXPECT_FALSE(IsThere(target + "/named"));
    EXPECT_EQ(engine.GetErrors(), 0);
    // Every "file" element counts when uninstalling, "leave" too.
    EXPECT_EQ(engine.GetTotalEntries(), 6);
    ASSERT_FALSE(uninstallBar.settings.empty());
    // The bar counts entries here and not bytes, so it ends at the 6 of the total.
    EXPECT_EQ(uninstallBar.settings.back().maximum, 6.0);
    EXPECT_TRUE(uninstallText.texts.empty());
}

TEST_F(YInstallEngineTest, UninstallCountsWhatCouldNotBeRemoved)
{
    Pack(R"(
<files enabled="1" currentpath="T/main">
  <dir name="bin" op="create"><file name="tool" op="create"/></dir>
</files>
<files enabled="1" uninstall="0" currentpath="T/kept"><file name="k.txt" op="create"/></files>
<files enabled="1" rewritable="0" currentpath="T/closed"><file name="c.txt" op="create"/></files>)",
         {{"bin/tool", "t"}, {"k.txt", "k"}, {"c.txt", "c"}});
    Install();
    // Added after the installation and unknown to the definition, so it must stay, and with it the
    // two folders above it.
    WriteText(target + "/main/bin/mine.txt", "the user's own");
    Uninstall();

    EXPECT_EQ(Tree(target + "/main"), (std::vector<std::string>{"bin", "bin/mine.txt"}));
    EXPECT_EQ(Tree(target + "/kept"), std::vector<std::string>{"k.txt"});
    EXPECT_EQ(Tree(target + "/closed"), std::vector<std::string>{"c.txt"});
    // bin and main stay for the user's file and closed for the file it keeps by its definition:
    // no file of the installation was left that should have gone.
    EXPECT_EQ(engine.GetErrors(), 0);
    EXPECT_TRUE(engine.GetLeftovers().empty());
    // tool, k.txt and c.txt. "uninstall"="0" and "rewritable"="0" keep the files of their groups
    // in place but do not take them out of the count.
    EXPECT_EQ(engine.GetTotalEntries(), 3);
}

TEST_F(YInstallEngineTest, UninstallKeepsTheFoldersThatWereThereBefore)
{
    // "templates" and its folder "old" are there before the installation; "new" and "program" are
    // made by it. Only that difference decides which folders go.
    Pack(R"(
<files enabled="1" currentpath="T/templates">
  <file name="meeting notes.md" op="create"/>
  <dir name="old" op="create"><file name="a.md" op="create"/></dir>
  <dir name="new" op="create"><file name="b.md" op="create"/></dir>
</files>
<files enabled="1" currentpath="T/program"><file name="notes" op="create"/></files>)",
         {{"meeting notes.md", "ours"}, {"old/a.md", "a"}, {"new/b.md", "b"}, {"notes", "n"}});
    WriteText(target + "/templates/meeting notes.md", "the user's");
    fs::create_directories(target + "/templates/old");
    Install();
    // A rewritable group replaces the user's file of the same name.
    EXPECT_EQ(ReadText(target + "/templates/meeting notes.md"), "ours");
    Uninstall();

    // The empty folder "old" remains and keeps "templates" with it. The notes are gone although
    // the user had a file of that name, because the installation had replaced it.
    EXPECT_EQ(Tree(target + "/templates"), std::vector<std::string>{"old"});
    EXPECT_FALSE(IsThere(target + "/program"));
    EXPECT_EQ(engine.GetErrors(), 0);
}

TEST_F(YInstallEngineTest, UninstallPassesOverADeletedNameThatIsNoFileOfItsOwn)
{
    // What stands at a name the installation only deleted or left was made by another group.
    const struct
    {
        // The first group names something it does not write, the second puts another kind of thing
        // there. In the first case x is a folder where a file was to be deleted; in the other two
        // f is a file where a folder holding z was expected.
        const char* groups;
        std::map<std::string, std::string> files;
    } cases[] = {
        {R"(
<files enabled="1" currentpath="T/main"><file name="x" op="delete"/></files>
<files enabled="1" currentpath="T/main"><dir name="x" op="create"><file name="y" op="create"/></dir></files>)",
         {{"x/y", "y"}}},
        {R"(
<files enabled="1" currentpath="T/main"><dir name="f" op="leave"><file name="z" op="delete"/></dir></files>
<files enabled="1" currentpath="T/main"><file name="f" op="create"/></files>)",
         {{"f", "f"}}},
        {R"(
<files enabled="1" currentpath="T/main"><dir name="f" op="update"><file name="z" op="leave"/></dir></files>
<files enabled="1" currentpath="T/main"><file name="f" op="create"/></files>)",
         {{"f", "f"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups);
        fs::remove_all(target);
        Pack(c.groups, c.files);
        // Two engines, so what the removal knows of the installation has to come through the
        // definition they share and not from the memory of one engine.
        YInstallEngine installing, uninstalling;
        installing.ProcessFiles(payload.Definition(), &payload.Library(), nullptr, nullptr, nullptr, nullptr,
                                false);
        ASSERT_EQ(installing.GetErrors(), 0);
        // As the uninstaller does: removals only below the folder chosen.
        uninstalling.SetRemovalCheck([this](const YString&) { return Y(target); });
        uninstalling.ProcessFiles(payload.Definition(), nullptr, nullptr, nullptr, nullptr, nullptr, true);
        EXPECT_EQ(uninstalling.GetErrors(), 0);
        EXPECT_TRUE(uninstalling.GetLeftovers().empty());
        // Passing over the foreign name must not stop the rest: the second group still takes out
        // its own entry and the folder.
        EXPECT_FALSE(IsThere(target + "/main"));
    }
}

TEST_F(YInstallEngineTest, AFolderMadeForOneGroupIsMadeByTheInstallationForTheNextToo)
{
    // When the second group starts, the folder already stands because of the first. Taken for one
    // that was there before, it would be left behind empty.
    Pack(R"(
<files enabled="1" currentpath="T/program"><file name="notes" op="create"/></files>
<files enabled="1" currentpath="T/program"><file name="help.txt" op="create"/></files>)",
         {{"notes", "n"}, {"help.txt", "h"}});
    Install();
    Uninstall();
    EXPECT_FALSE(IsThere(target + "/program"));
}

// An engine that runs again, as the update manager's does for the next package, counts as made
// only what that run's mkdir made: a folder another process made since at a name an earlier run
// made and took back is theirs.
TEST_F(YInstallEngineTest, AFolderAnotherMadeAfterAnEarlierRunIsTheirs)
{
    const char* const group =
        R"(<files enabled="1" currentpath="T/program"><file name="notes" op="create"/></files>)";
    Pack(group, {{"notes", "n"}});
    Install();
    // Plays the part of the other process: the folder of the first run goes and one of the same
    // name comes that no installation made.
    fs::remove_all(target + "/program");
    fs::create_directories(target + "/program");
    // Packed anew, so that the second run starts with a fresh definition and only the engine's own
    // memory could still claim the folder.
    Pack(group, {{"notes", "n"}});
    Install();
    Uninstall();
    // The installed file is taken out, but the folder was there when the second run began.
    EXPECT_TRUE(IsThere(target + "/program"));
}

// A group with "createpath"="0" goes into a folder another group made: that folder goes once the
// later group has taken its files out, whichever group comes first. One that the write of its own
// files, or its own folder entries, made goes as well.
TEST_F(YInstallEngineTest, AFolderTheInstallationMadeGoesOnceEmptyWhicheverGroupEmptiesItLast)
{
    struct Case
    {
        const char* name;
        const char* groups;
    };
    const Case cases[] = {
        {"made on the way to another group's folder", R"(
<files enabled="1" currentpath="T/main/doc/manual"><file name="manual.txt" op="create"/></files>
<files enabled="1" createpath="0" currentpath="T/main/doc"><file name="readme.txt" op="create"/></files>)"},
        {"a folder entry of another group", R"(
<files enabled="1" currentpath="T/main"><dir name="bin" op="create"><file name="tool" op="create"/></dir></files>
<files enabled="1" createpath="0" currentpath="T/main/bin"><file name="extra" op="create"/></files>)"},
        {"made by the write of its own file", R"(
<files enabled="1" currentpath="T/main"><file name="readme.txt" op="create"/></files>
<files enabled="1" createpath="0" currentpath="T/main/extras"><file name="extra" op="create"/></files>)"},
        {"made with the folders above it by the write of its own file", R"(
<files enabled="1" createpath="0" currentpath="T/main/extras"><file name="extra" op="create"/></files>)"},
        {"made on the way to a folder entry of its own", R"(
<files enabled="1" createpath="0" currentpath="T/main/extras">
  <dir name="bin" op="create"><file name="extra" op="leave"/></dir>
</files>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts without the target itself, so that even this top folder is made by the
        // installation and has to go with it.
        fs::remove_all(target);
        // One set of sources for all the cases; a group uses those that it names.
        Pack(c.groups, {{"manual.txt", "m"}, {"readme.txt", "r"}, {"bin/tool", "t"}, {"extra", "e"}});
        // The engine is the fixture's, so it goes through all the cases in turn and what it noted
        // in one must not count in the next.
        Install();
        Uninstall();
        EXPECT_FALSE(IsThere(target)) << Tree(target).size();
        EXPECT_EQ(engine.GetErrors(), 0);
    }
}

// The name labels a failure; the groups are the entries put into one enabled group that installs
// into "main" below the target.
struct HostileCase
{
    const char* name;
    const char* groups;
};

// The paths start from target/main. One step up reaches the target, where escape.txt is looked
// for; two steps up reach the folder that holds both "target" and "outside". The cases with "link"
// contain no step up at all: there the way out is a folder on the disk.
TEST_F(YInstallEngineTest, HostileNamesChangeNothingOutside)
{
    // "O" stands for the folder outside the target.
    const HostileCase cases[] = {
        {"parent", R"(<file name="../escape.txt" op="create" src="p"/>)"},
        {"backslash parent", R"(<file name="..\escape.txt" op="create" src="p"/>)"},
        {"inner parent", R"(<file name="sub/../../escape.txt" op="create" src="p"/>)"},
        {"absolute", R"(<file name="O/escape.txt" op="create" src="p"/>)"},
        {"parent folder",
         R"(<dir name=".." op="create"><file name="escape.txt" op="create" src="p"/></dir>)"},
        {"delete parent", R"(<file name="../../outside/victim.txt" op="delete"/>)"},
        {"linked folder",
         R"(<dir name="link" op="create"><file name="victim.txt" op="create" src="p"/></dir>)"},
        {"linked delete", R"(<dir name="link" op="none"><file name="victim.txt" op="delete"/></dir>)"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string group = c.groups;
        // The same replacement as in Pack, for the names that are to be absolute paths to the
        // outside folder.
        for (size_t at = group.find("\"O/"); at != std::string::npos; at = group.find("\"O/", at))
            group.replace(at + 1, 1, outside);
        fs::remove_all(sandbox.Path() + "/pack");
        fs::remove_all(target);
        fs::create_directories(target + "/main");
        // The link is there in every case although only two go through it, as each case starts
        // with a new target.
        fs::create_symlink(outside, target + "/main/link");
        Pack(std::string("<files enabled=\"1\" currentpath=\"T/main\">") + group + "</files>",
             {{"p", "payload"}});
        // Such a name ends the installation; it is not passed over with the rest installed.
        EXPECT_THROW(Install(), YException);
        // The whole listing is compared, so that a new file or a temporary outside is noticed as
        // well as a change to the old one.
        EXPECT_EQ(Tree(outside), std::vector<std::string>{"victim.txt"});
        EXPECT_EQ(ReadText(outside + "/victim.txt"), "precious");
        EXPECT_FALSE(IsThere(target + "/escape.txt"));

        // Uninstalling the same definition counts the names as errors and removes nothing outside.
        Uninstall();
        // The removal does not throw: it counts the name and goes on, so that one bad entry does
        // not keep the others installed.
        EXPECT_GE(engine.GetErrors(), 1);
        EXPECT_EQ(ReadText(outside + "/victim.txt"), "precious");
    }
}

TEST_F(YInstallEngineTest, LinkedFileIsReplacedNotWrittenThrough)
{
    fs::create_directories(target + "/main");
    // Here the link stands at the file's own name. A link among the folders above a file ends the
    // run, as the test before shows; this one is taken away and a regular file put in its place.
    fs::create_symlink(outside + "/victim.txt", target + "/main/a.txt");
    Pack(R"(<files enabled="1" currentpath="T/main"><file name="a.txt" op="create"/></files>)",
         {{"a.txt", "new"}});
    Install();
    // Opening the name for writing would have followed the link and changed this file.
    EXPECT_EQ(ReadText(outside + "/victim.txt"), "precious");
    EXPECT_FALSE(fs::is_symlink(target + "/main/a.txt"));
    EXPECT_EQ(ReadText(target + "/main/a.txt"), "new");
}

// The writing pass with workers decompressing ahead, beside the same pass reading each entry as
// it writes it: groups, copies, skipped and left entries, pieces and a damaged entry all come out
// the same, files and progress alike.
class InstallReadAheadThreads : public YInstallEngineTest
{
protected:
    // What a run leaves behind, as plain values, so that two runs can be compared after their
    // engines and the folders of the first are gone.
    struct Run
    {
        std::map<std::string, std::string> files;
        std::vector<std::string> info;
        std::vector<double> fileValues;
        std::vector<double> totalValues;
        std::string failure;
        int32_t doneEntries = 0;
        uint64_t doneBytes = 0;
    };

    // Runs one installation from a clean target and records it. The payload is not packed again,
    // so runs with different numbers of workers read the same container.
    Run InstallWith(int32_t workers)
    {
        fs::remove_all(target);
        // Stands in the way of a group that may not replace files, so the readers also meet an
        // entry that is passed over.
        WriteText(target + "/kept/left.txt", "left in place");
        YInstallEngine fresh;
        // Set before the run starts; 0 means that each entry is read as it is written.
        fresh.SetReadAheadWorkers(workers);
        RecordingPage recorded;
        Run run;
        // The exception is kept as text and not passed on, because the files and counters of a run
        // that failed are compared too.
        try {
            fresh.ProcessFiles(payload.Definition(), &payload.Library(), recorded.GetStatusText(),
                               recorded.GetFileInfoText(), recorded.GetFileProgress(),
                               recorded.GetTotalProgress(), false);
        } catch (const YException& error) {
            run.failure = S(error.GetMessage());
        }
        for (const std::string& path : Tree(target)) {
            // Folders are noted with a mark in place of content, so that an empty one missing from
            // a run shows up.
            if (fs::is_regular_file(target + "/" + path))
                run.files[path] = ReadText(target + "/" + path);
            else
                run.files[path] = "<folder>";
        }
        // All settings are kept in their order and not just the last ones, so a run that reports
        // in other steps differs even if it ends at the same value.
        run.info = recorded.info.texts;
        for (const RecordingBar::Setting& setting : recorded.fileBar.settings)
            run.fileValues.push_back(setting.value);
        for (const RecordingBar::Setting& setting : recorded.totalBar.settings)
            run.totalValues.push_back(setting.value);
        run.doneEntries = fresh.GetDoneEntries();
        run.doneBytes = fresh.GetDoneBytes();
        return run;
    }

    void ExpectSameRuns(const char* label)
    {
        const Run direct = InstallWith(0);
        // One worker hands over the entries in the order it reads them; three can finish out of
        // order, and the writing pass must still keep the order of the definition.
        for (int32_t workers : {1, 3}) {
            const Run ahead = InstallWith(workers);
            EXPECT_EQ(ahead.files, direct.files) << label << ", " << workers << " workers";
            EXPECT_EQ(ahead.info, direct.info) << label << ", " << workers << " workers";
            EXPECT_EQ(ahead.fileValues, direct.fileValues) << label << ", " << workers << " workers";
            EXPECT_EQ(ahead.totalValues, direct.totalValues) << label << ", " << workers << " workers";
            EXPECT_EQ(ahead.failure, direct.failure) << label << ", " << workers << " workers";
            EXPECT_EQ(ahead.doneEntries, direct.doneEntries) << label << ", " << workers << " workers";
            EXPECT_EQ(ahead.doneBytes, direct.doneBytes) << label << ", " << workers << " workers";
        }
    }
};

TEST_F(InstallReadAheadThreads, InstallsAsReadingEachEntryInTurnDoes)
{
    // The copy needs the same stored entries a second time, and the entries that are deleted,
    // left, disabled or for another system lie between those that are written. Taking one too many
    // or too few ahead would give a file the wrong content.
    Pack(R"(
<files name="Main" enabled="1" currentpath="T/main">
  <file name="big.bin" op="create"/>
  <dir name="d" op="create">
    <file name="a.txt" op="update"/>
    <file name="gone.txt" op="delete"/>
    <file name="b.txt" op="leave"/>
  </dir>
  <copy enabled="1" currentpath="T/copy"/>
  <copy enabled="1" windows="0" currentpath="T/other"/>
</files>
<files name="Off" currentpath="T/off"><file name="off.txt" op="create"/></files>
<files name="Kept" enabled="1" rewritable="0" currentpath="T/kept">
  <file name="left.txt" op="create"/>
  <file name="new.txt" op="create"/>
</files>)",
         {{"big.bin", Noise(2500000)},
          {"d/a.txt", "a"},
          {"d/b.txt", "b"},
          {"off.txt", "off"},
          {"left.txt", "stored"},
          {"new.txt", "new"}});
    ExpectSameRuns("whole");

    // A damaged entry, past its first piece: the run ends at the same place either way.
    YList<YXmlItem*> files;
    payload.Definition().FindDescendants("file", files);
    const int64_t start = files[0]->GetRequiredAttribute("filestart").ToInt64();
    {
        std::fstream container(payload.Path(), std::ios::in | std::ios::out | std::ios::binary);
        // 2500000 bytes of noise take about 2000000 when stored, so this offset lies in the later
        // part of the entry, when earlier pieces have already been written and reported.
        container.seekp(start + 1500000);
        container.put('\x5a');
    }
    payload.Open();
    ExpectSameRuns("damaged");
    // The comparison would also hold if no run had noticed the damage; this makes sure that it
    // ends in a failure.
    EXPECT_FALSE(InstallWith(3).failure.empty());
}

TEST_F(InstallReadAheadThreads, RefusedWorkersMakeNoDifferenceButSpeed)
{
    Pack(R"(
<files name="Main" enabled="1" currentpath="T/main">
  <file name="big.bin" op="create"/>
  <dir name="d" op="create"><file name="a.txt" op="update"/><file name="b.txt" op="create"/></dir>
  <copy enabled="1" currentpath="T/copy"/>
</files>)",
         {{"big.bin", Noise(2500000)}, {"d/a.txt", "a"}, {"d/b.txt", "b"}});
    const Run direct = InstallWith(0);
    // Two runs that failed alike would also compare equal, so the reference has to be a complete
    // installation.
    ASSERT_EQ("", direct.failure);
    struct Case
    {
        const char* name;
        int32_t firstRefused; // workers from this number on are refused
    };
    // Of the three workers asked for, numbered from 0, the first case leaves one running. The
    // second leaves none, and the installation must then do without any.
    const Case cases[] = {{"the second and later refused", 1}, {"every worker refused", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YEntryReadAhead::SetWorkerRefusal([&c](int32_t worker) { return worker >= c.firstRefused; });
        const Run refused = InstallWith(3);
        // Taken back in the same round, because the refusal is shared by all engines and refers to
        // the loop's case. InstallWith keeps an installation error to itself, so this line is
        // reached then too.
        YEntryReadAhead::SetWorkerRefusal(nullptr);
        EXPECT_EQ(direct.failure, refused.failure);
        EXPECT_EQ(direct.files, refused.files);
        EXPECT_EQ(direct.doneBytes, refused.doneBytes);
        // Even without the workers asked for, the total bar goes through the same steps as the
        // direct run.
        EXPECT_EQ(direct.totalValues, refused.totalValues);
    }
}

} // namespace
