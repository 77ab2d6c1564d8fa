// The run modes inside the test process: the checksum tool, the update manager after the wizard,
// the update-setup mode and the bounded replacement of the setup program. The installer windows
// are recording fakes; questions and folders are answered by a scripted responder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InstallerTestSupport.h"
#include "core/YException.h"
#include "installer/InstallerTexts.h"
#include "installer/RunModeTexts.h"
#include "installer/YInstallerWindows.h"
#include "installer/YSetupApplication.h"
#include "io/IoTexts.h"
#include "io/YClipboard.h"
#include "io/YFile.h"
#include "io/YMD5Stream.h"
#include "io/YMessageService.h"
#include "io/YSfx.h"
#include "support/CurrentFolderGuard.h"
#include "support/SystemSandbox.h"

namespace {

using namespace installtest;
namespace T = RunModeTexts;

// What the modes opened, with the current folder at that moment.
class RecordingWindows : public YInstallerWindows
{
public:
    // The call is recorded before the throw, so a test sees that the wizard was opened even when
    // it fails. On success the caller gets `installedSetup`, and an empty path there stands for a
    // wizard that installed nothing.
    YWizardRun RunSetupWizard(YLargeResourceLibrary&) override
    {
        Record("wizard");
        if (throwFromWizard)
            throw YException(YString(), Y("The wizard failed."), 0);
        return YWizardRun{YRunOutcome::Completed, installedSetup};
    }
    YRunOutcome RunUninstaller() override
    {
        Record("uninstaller");
        return YRunOutcome::Completed;
    }
    YRunOutcome RunUpdateInstaller() override
    {
        Record("update manager");
        return YRunOutcome::Completed;
    }
    // The outcome depends on `updateInstalled`: when false, `lastWrite` is not called and `Left`
    // comes back, so the setup program must stay untouched. Otherwise the result depends on
    // whether `lastWrite` throws.
    YRunOutcome RunUpdateSetup(YXmlItem& information, YStream&,
                               const std::function<void()>& lastWrite) override
    {
        Record("update window " + S(information.name));
        if (!updateInstalled)
            return YRunOutcome::Left;
        // As the window does: a last write that fails is told in the place of success.
        try {
            lastWrite();
        } catch (const YException& failure) {
            YMessageService::ShowError(failure.GetMessage());
            return YRunOutcome::Failed;
        }
        return YRunOutcome::Completed;
    }

    // The folder is read at the moment of the call, so one entry such as "update manager in
    // /x/Product" proves both which window was opened and where the process stood.
    void Record(const std::string& what) { calls.push_back(what + " in " + S(YFile::GetCurrentDirectory())); }

    YString installedSetup;
    bool throwFromWizard = false;
    bool updateInstalled = true;
    std::vector<std::string> calls;
};

// Progress requests are dropped here, so tests can compare complete lists of what the user was
// told or asked without counting progress steps.
std::vector<std::string> Messages(const YScriptedResponder& responder)
{
    std::vector<std::string> lines;
    for (const YMessageRequest& request : responder.GetRequests())
        if (request.type == YMessageRequestType::Message || request.type == YMessageRequestType::Prompt ||
            request.type == YMessageRequestType::Folder)
            lines.push_back(YScriptedResponder::FormatLogLine(request));
    return lines;
}

// The fields are separated by tabs and the last one is the answer's code. The dialog test below
// shows the codes in use: 1 for ok, 2 for cancel, 3 for yes, 4 for no.
std::string ErrorLine(const std::string& text)
{
    return "message\terror\tError\t" + text + "\t1";
}

class SetupApplication : public ::testing::Test
{
protected:
    // `Set` hands back the windows that were active before. They are kept in `windowsScope` and
    // put back by the destructor, whose body runs while `windows` is still alive.
    SetupApplication() : windowsScope(YInstallerWindows::Set(&windows)), responderScope(responder)
    {
        // The in-process clipboard is shared by all tests of the process, so text left by an
        // earlier test must not satisfy a check here.
        YClipboard::GetInProcessBackend().Reset();
    }
    ~SetupApplication() override { YInstallerWindows::Set(windowsScope); }

    std::string Folder(const std::string& name) const
    {
        const std::string folder = sandbox.Path() + "/" + name;
        fs::create_directories(folder);
        return folder;
    }

    // Opens the module's container over a "setup.dat" packed from the definition.
    void OpenContainer(YSetupApplication& app, const std::string& definition)
    {
        // The container reads from the application's own stream, so the stream is opened first.
        // `archive` only points at that member, so nothing here has to outlive `app`.
        PackedPayload payload;
        payload.Pack(Folder("pack"), definition, {{"readme.txt", "hello"}});
        app.setupDataStream.Open(Y(payload.Path()), YStdFileStream::OpenRead);
        app.archive = &app.setupDataStream;
        app.container.Open(app.setupDataStream);
    }

    // Members are destroyed in reverse order: the folder guard goes first and the sandbox last, so
    // the process has left the sandbox's folders before the sandbox itself ends. `responder`
    // likewise outlives its scope.
    SystemSandbox sandbox;
    RecordingWindows windows;
    YInstallerWindows* windowsScope;
    YScriptedResponder responder;
    YMessageResponderScope responderScope;
    // The modes change the process's folder; the tests get theirs back.
    CurrentFolderGuard folderGuard;
};

// The three spellings of the word show that the mode is chosen without regard to case. The
// contents cover a short text, an empty file and 5000 bytes.
TEST_F(SetupApplication, ChecksumToolWritesTheDigestFileAndPutsItOnTheClipboard)
{
    struct Case
    {
        const char* word;
        std::string content;
        // Upper-case hexadecimal; empty means that the expected value is computed from the content
        // with `YMD5Stream`.
        std::string digest;
    };
    const Case cases[] = {
        {"md5", "abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"MD5", "", "D41D8CD98F00B204E9800998ECF8427E"},
        {"Md5", std::string(5000, 'a'), ""},
    };
    for (const Case& c : cases) {
        // The word is part of the file name, so each case gets its own file, and the blank shows
        // that a path with spaces is taken as one argument.
        const std::string file = Folder("sums") + "/data " + c.word + ".bin";
        WriteText(file, c.content);
        YSetupApplication app;
        app.arguments.Add(Y(c.word));
        app.arguments.Add(Y(file));
        EXPECT_EQ(app.Run(), 0) << c.word;
        const std::string digest =
            c.digest.empty() ? S(YMD5Stream::HashBufferToText(c.content.data(), int32_t(c.content.size())))
                             : c.digest;
        EXPECT_EQ(ReadText(file + ".md5"), digest + "\n") << c.word;
        EXPECT_EQ(S(YClipboard::GetText()), digest) << c.word;
    }
    const std::vector<YMessageRequest> requests = responder.GetRequests();
    // Each run makes four requests: progress begin, progress text, progress end and the prompt
    // with the result. Three runs give 12, and the first four are looked at in detail.
    ASSERT_EQ(requests.size(), 4u * 3);
    EXPECT_EQ(requests[0].type, YMessageRequestType::ProgressBegin);
    EXPECT_EQ(S(requests[0].caption), IoTexts::CaptionProgress);
    EXPECT_EQ(S(requests[1].text), T::GeneratingMd5);
    EXPECT_EQ(requests[1].range, 1);
    EXPECT_EQ(requests[2].type, YMessageRequestType::ProgressEnd);
    EXPECT_EQ(requests[3].type, YMessageRequestType::Prompt);
    EXPECT_EQ(S(requests[3].caption), T::GenerateMd5) << "the console shows the caption before the prompt";
    EXPECT_EQ(S(requests[3].text), T::ResultingMd5HashIs);
    EXPECT_EQ(S(requests[3].result), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_TRUE(windows.calls.empty());
}

// The file is never created. The failure must come out as one error that names it, and no digest
// file may be left behind.
TEST_F(SetupApplication, ChecksumToolShowsAFileThatCannotBeReadAndEndsWithAFailure)
{
    const std::string file = sandbox.Path() + "/missing.bin";
    YSetupApplication app;
    app.arguments.Add(Y("md5"));
    app.arguments.Add(Y(file));
    EXPECT_EQ(app.Run(), YSetupApplication::FailureCode);
    const std::vector<std::string> messages = Messages(responder);
    ASSERT_EQ(messages.size(), 1u);
    // `rfind` with position 0 can match only at the start, so this is a prefix test. The rest of
    // the line holds the system-dependent reason.
    EXPECT_EQ(messages[0].rfind("message\terror\tError\t", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("missing.bin"), std::string::npos) << messages[0];
    EXPECT_FALSE(IsThere(file + ".md5"));
}

// The conditions are an update address in the definition, an `executeupdate` element that is not
// switched off (a missing one counts as on), and a setup path returned by the wizard. The last
// case meets all three, but the installation has lost its state file.
TEST_F(SetupApplication, UpdateManagerFollowsTheWizardOnlyWhenAllThreeConditionsHold)
{
    struct Case
    {
        const char* name;
        std::string rootAttributes;
        std::string executeUpdate; // the element, or empty for none
        bool installed;
        bool expected;
        bool removedMeanwhile = false; // its uninstaller ran while the last page showed
    };
    const Case cases[] = {
        {"defaults", " updateaddress=\"127.0.0.1:9\"", "", true, true},
        {"box on", " updateaddress=\"x\"", "<executeupdate enabled=\"1\"/>", true, true},
        {"box off", " updateaddress=\"x\"", "<executeupdate enabled=\"0\"/>", true, false},
        {"no address", "", "", true, false},
        {"nothing installed", " updateaddress=\"x\"", "", false, false},
        {"removed meanwhile", " updateaddress=\"x\"", "", true, false, true},
    };
    // All cases share this folder, so each one writes or removes the state file itself instead of
    // relying on what the previous case left.
    const std::string installation = Folder("installed/Product");
    for (const Case& c : cases) {
        YSetupApplication app;
        OpenContainer(app, "<install name=\"Demo\"" + c.rootAttributes + ">" + c.executeUpdate +
                               "<files enabled=\"1\" currentpath=\"x\"><file name=\"readme.txt\" "
                               "op=\"create\"/></files></install>");
        windows.calls.clear();
        // The responder keeps the requests of all cases, so only the lines added after this count
        // belong to the current one.
        const size_t toldBefore = Messages(responder).size();
        windows.installedSetup = c.installed ? Y(installation + "/setup") : YString();
        if (c.removedMeanwhile)
            fs::remove(installation + "/setup.state");
        else
            WriteText(installation + "/setup.state", "<install/>");
        // The folder is read before the run, because the wizard is expected in the folder where
        // the process stands now, while the update manager is expected in the installation.
        std::vector<std::string> expected = {"wizard in " + S(YFile::GetCurrentDirectory())};
        app.RunWizard();
        if (c.expected)
            expected.push_back("update manager in " + installation);
        EXPECT_EQ(windows.calls, expected) << c.name;
        std::vector<std::string> told;
        if (c.removedMeanwhile)
            told.push_back(
                ErrorLine("The installation in \"" + installation +
                          "\" has been removed meanwhile: there is nothing to search updates for."));
        const std::vector<std::string> all = Messages(responder);
        EXPECT_EQ(std::vector<std::string>(all.begin() + toldBefore, all.end()), told) << c.name;
        // The "executeupdate" element is looked at (and added) only when there is an address.
        EXPECT_EQ(app.container.GetIndexRoot().FindSubItem(Y("executeupdate")) != nullptr,
                  !c.executeUpdate.empty() || !c.rootAttributes.empty())
            << c.name;
    }
}

// The update-setup mode on a definition with "updateinformation", run by a program image whose
// executable part is "EXE" followed by a payload.
class UpdateSetup : public SetupApplication
{
protected:
    // Builds the image that the mode takes itself to be: "EXE", the 7 payload bytes, the 8 magic
    // bytes and an 8-byte length, 26 bytes in all. The file must be complete before `YSfx` opens
    // it.
    void Prepare(YSetupApplication& app, const std::string& rootAttributes)
    {
        program = Folder("download") + "/update";
        const std::string payload = "PAYLOAD";
        std::string trailer = std::string(YSfx::Magic, 8);
        // The length is written with its lowest byte first: 7, then seven zeros. Putting the whole
        // size into one byte works only while the payload is shorter than 256 bytes.
        for (int i = 0; i < 8; ++i)
            trailer.push_back(char(i == 0 ? payload.size() : 0));
        WriteText(program, "EXE" + payload + trailer);
        sfx = std::make_unique<YSfx>(Y(program));
        // The application gets a plain pointer; the fixture owns the stream. Each test's `app` is
        // a local object and is gone before the fixture releases or replaces `sfx`.
        app.payloadStream = sfx.get();
        app.path = Y(program);
        OpenContainer(app, "<install" + rootAttributes +
                               "><updateinformation/><files enabled=\"1\" currentpath=\"x\"><file "
                               "name=\"readme.txt\" op=\"create\"/></files></install>");
    }

    // An installation that the lookup finds by the product's name.
    std::string Installed(const std::string& productName)
    {
        // The lookup searches below the home folder, which is the sandbox's here. The state file
        // marks the folder as an installation, and the known old content makes a replacement
        // visible.
        const std::string folder = sandbox.Home() + "/.local/opt/Olvenworks/" + productName;
        WriteText(folder + "/" + InstallerTexts::StateFileName, "<state/>");
        WriteText(folder + "/setup", "old setup");
        return folder;
    }

    std::string program;
    std::unique_ptr<YSfx> sfx;
};

// In the second case the "Demo" folder of the first still exists, so finding "Demo Studio" proves
// that `installationname` takes precedence over `name`.
TEST_F(UpdateSetup, FoundInstallationIsUpdatedAndGetsTheProgramWithoutPayload)
{
    struct Case
    {
        std::string rootAttributes;
        std::string installedAs;
    };
    const Case cases[] = {
        {" name=\"Demo\"", "Demo"},
        {" name=\"Demo\" installationname=\"Demo Studio\"", "Demo Studio"},
    };
    for (const Case& c : cases) {
        YSetupApplication app;
        Prepare(app, c.rootAttributes);
        const std::string installation = Installed(c.installedAs);
        windows.calls.clear();
        app.RunUpdateSetup();
        EXPECT_EQ(windows.calls,
                  std::vector<std::string>{"update window updateinformation in " + installation})
            << c.installedAs;
        // Only the first 3 of the image's 26 bytes may arrive. The exact comparison also shows
        // that nothing of the longer "old setup" remains behind them.
        EXPECT_EQ(ReadText(installation + "/setup"), "EXE") << c.installedAs;
        EXPECT_NE(fs::status(installation + "/setup").permissions() & fs::perms::owner_exec, fs::perms::none);
    }
    EXPECT_TRUE(Messages(responder).empty());
}

// The window is opened but returns `Left` without calling `lastWrite`. The setup program is
// replaced only through that call, so its old content must still be there.
TEST_F(UpdateSetup, RefusedUpdateLeavesTheSetupProgramAsItWas)
{
    YSetupApplication app;
    Prepare(app, " name=\"Demo\"");
    const std::string installation = Installed("Demo");
    windows.updateInstalled = false;
    app.RunUpdateSetup();
    EXPECT_EQ(windows.calls, std::vector<std::string>{"update window updateinformation in " + installation});
    EXPECT_EQ(ReadText(installation + "/setup"), "old setup");
    EXPECT_TRUE(Messages(responder).empty());
}

// No installation matches the name, so the mode asks. A folder without a state file is refused
// with an error and the folder dialog comes again, without repeating the first question. Cancel,
// no and an empty choice all end in the same exception.
TEST_F(UpdateSetup, UserChoosesTheInstallationOrCancels)
{
    const std::string empty = Folder("elsewhere/empty");
    const std::string chosen = Folder("elsewhere/chosen");
    WriteText(chosen + "/" + InstallerTexts::StateFileName, "<state/>");
    const std::string question = std::string("message\tquestion\tQuestion\t") + T::NoInstallationQuestion;
    const std::string folderLine =
        std::string("folder\t") + T::SelectInstallationId + "\t" + T::SelectInstallationTitle + "\t\t";
    struct Case
    {
        const char* name;
        // One line per request, in order. In the first case "yes" answers the question, "ok" with
        // the empty folder the dialog, the bare "ok" closes the error, and the last line picks the
        // right folder.
        std::vector<std::string> answers; // script lines
        std::vector<std::string> messages;
        std::string failure; // the exception's message, or empty
        bool updated;
    };
    const Case cases[] = {
        {"a wrong folder, then the right one",
         {"yes", "ok " + empty, "ok", "ok " + chosen},
         {question + "\t3", folderLine + empty + "\t1", ErrorLine(T::NoInstallationInFolder),
          folderLine + chosen + "\t1"},
         "",
         true},
        {"cancel in the dialog",
         {"yes", "cancel"},
         {question + "\t3", folderLine + "\t2"},
         T::UpdateCancelled,
         false},
        {"no to the question", {"no"}, {question + "\t4"}, T::UpdateCancelled, false},
        {"an empty choice",
         {"yes", "ok "},
         {question + "\t3", folderLine + "\t1"},
         T::UpdateCancelled,
         false},
    };
    for (const Case& c : cases) {
        // A fresh responder for each case keeps answers and recorded requests apart, so `Messages`
        // can be compared as a whole.
        YScriptedResponder scripted;
        YMessageResponderScope scope(scripted);
        for (const std::string& line : c.answers) {
            YScriptedResponder::Answer answer;
            int cancelAt = 0;
            ASSERT_TRUE(YScriptedResponder::ParseScriptLine(line, answer, cancelAt)) << line;
            if (answer.hasText)
                scripted.QueueText(answer.text);
            else
                scripted.QueueAnswer(answer.code);
        }
        // The first case turns this file into "EXE", so it is reset before each run.
        WriteText(chosen + "/setup", "old setup");
        YSetupApplication app;
        Prepare(app, " name=\"Nowhere\"");
        windows.calls.clear();
        std::string failure;
        try {
            app.RunUpdateSetup();
        } catch (const YException& error) {
            failure = S(error.GetMessage());
        }
        EXPECT_EQ(failure, c.failure) << c.name;
        EXPECT_EQ(Messages(scripted), c.messages) << c.name;
        EXPECT_EQ(windows.calls.size(), c.updated ? 1u : 0u) << c.name;
        EXPECT_EQ(ReadText(chosen + "/setup"), c.updated ? "EXE" : "old setup") << c.name;
        // The program's own folder must not be taken as the target when no installation was
        // chosen.
        EXPECT_FALSE(IsThere(Folder("download") + "/setup")) << c.name;
    }
}

// An installation called "Demo" exists and `installationname` points to it, yet a missing `name`
// must still end in an exception before a window opens.
TEST_F(UpdateSetup, DefinitionWithoutNameFails)
{
    YSetupApplication app;
    Prepare(app, " installationname=\"Demo\"");
    Installed("Demo");
    try {
        app.RunUpdateSetup();
        FAIL() << "no failure";
    } catch (const YException& error) {
        EXPECT_NE(S(error.GetMessage()).find("(name)"), std::string::npos) << S(error.GetMessage());
    }
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(UpdateSetup, SetupProgramThatCannotBeReplacedIsReportedAndStaysWhole)
{
    YSetupApplication app;
    Prepare(app, " name=\"Demo\"");
    const std::string installation = Installed("Demo");
    // A folder with content takes the place of the setup program. A file cannot replace it, so the
    // last write fails reliably, without depending on permissions.
    fs::remove(installation + "/setup");
    WriteText(installation + "/setup/inside", "kept");
    // The exception leaves `lastWrite`, the recording window shows it and returns `Failed`, and
    // the mode passes that outcome on.
    EXPECT_EQ(app.RunUpdateSetup(), YRunOutcome::Failed);
    const std::vector<std::string> messages = Messages(responder);
    // Its path and what went wrong once, with the system's reason.
    const std::string path = installation + "/setup";
    const std::string start =
        "message\terror\tError\tThe setup program \"" + path + "\" could not be replaced: ";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(start, 0), 0u) << messages[0];
    EXPECT_GT(messages[0].size(), start.size() + 1) << messages[0];
    // Searching from behind the known beginning finds a second mention, which would appear if the
    // path were repeated in the reason.
    EXPECT_EQ(messages[0].find(path, start.size()), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find("could not be replaced", start.size()), std::string::npos) << messages[0];
    EXPECT_EQ(ReadText(installation + "/setup/inside"), "kept");
}

// Started as "updatesetup" inside the installation, the program tries to take the place of
// "setup". That is a folder with content, so every attempt fails.
TEST_F(SetupApplication, ReplacingTheSetupProgramGivesUpAfterBoundedAttempts)
{
    const std::string folder = Folder("installed");
    WriteText(folder + "/" + InstallerTexts::StateFileName,
              "<install name=\"Demo\" mainpath=\"" + folder + "\"/>");
    WriteText(folder + "/updatesetup", "the new setup program's image");
    WriteText(folder + "/setup/inside", "kept");
    YSetupApplication app;
    app.path = Y(folder + "/updatesetup");
    app.arguments.Add(app.path);
    std::vector<int32_t> waits;
    // Records the waits instead of sleeping, so the test takes no real time and can check their
    // number and length.
    app.sleeper = [&waits](int32_t milliseconds) { waits.push_back(milliseconds); };
    EXPECT_EQ(app.Run(), YSetupApplication::FailureCode);
    // Waits lie only between attempts, hence one fewer than `ReplaceAttempts`: there is none after
    // the last failure.
    EXPECT_EQ(waits, std::vector<int32_t>(YSetupApplication::ReplaceAttempts - 1,
                                          YSetupApplication::ReplaceWaitMilliseconds));
    const std::vector<std::string> messages = Messages(responder);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("could not be replaced"), std::string::npos) << messages[0];
    EXPECT_EQ(ReadText(folder + "/setup/inside"), "kept");
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(SetupApplication, WizardFailureShowsItsOwnMessage)
{
    const std::string folder = Folder("product");
    PackedPayload payload;
    payload.Pack(Folder("pack"),
                 "<install name=\"Demo\"><files enabled=\"1\" currentpath=\"x\"><file name=\"readme.txt\" "
                 "op=\"create\"/></files></install>",
                 {{"readme.txt", "hello"}});
    // The data file and its digest file are placed beside the setup program, where a normal start
    // with `app.path` finds them.
    fs::copy_file(payload.Path(), folder + "/setup.dat");
    fs::copy_file(payload.Path() + ".md5", folder + "/setup.dat.md5");
    WriteText(folder + "/setup", "the setup program's image");
    windows.throwFromWizard = true;
    YSetupApplication app;
    app.path = Y(folder + "/setup");
    app.arguments.Add(app.path);
    EXPECT_EQ(app.Run(), YSetupApplication::FailureCode);
    EXPECT_EQ(Messages(responder), std::vector<std::string>{ErrorLine("The wizard failed.")});
    // The entry shows that `Run` got as far as the wizard and had made the program's folder the
    // current one by then.
    EXPECT_EQ(windows.calls, std::vector<std::string>{"wizard in " + folder});
}

} // namespace
