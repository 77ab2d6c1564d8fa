// The setup program's run modes seen from outside: copies of the built program run in a sandbox,
// beside the files that choose their mode; their output, exit codes, the files they write and the
// messages they show through the scripted service.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "InstallerTestSupport.h"
#include "core/YFormatter.h"
#include "installer/DownloaderTexts.h"
#include "installer/RunModeTexts.h"
#include "installer/ThreadTexts.h"
#include "installer/YSetupApplication.h"
#include "installer/YWindowSystemChoice.h"
#include "installer_ui/InstallerUiTexts.h"
#include "io/IoTexts.h"
#include "io/YFileLock.h"
#include "io/YMD5Stream.h"
#include "io/YSfx.h"
#include "lists/ListsTexts.h"
#include "support/DrawingTestSupport.h"
#include "support/FakeUpdateServer.h"
#include "support/ProgramRun.h"
#include "support/ResettingXDisplay.h"
#include "support/SystemSandbox.h"
#include "widgets/YUIScript.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YBitmap.h"

// Xlib after our headers: its macros would reach them.
#include "io/YX11Support_x11.h"
#include "support/OpenboxDesktop.h"
#include "support/X11Walk.h"
// Xlib defines Always as a number, which would hide the loopback server's answer of that name.
#undef Always

namespace {

using namespace installtest;
using namespace programtest;
namespace T = RunModeTexts;

struct RunResult
{
    int exitCode = -1000;
    std::vector<std::string> lines;    // standard output
    std::vector<std::string> messages; // the message log, progress reports left out
};

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Information(const char* text)
{
    return std::string("message\tinformation\tInformation\t") + text + "\t1";
}

std::string Error(const std::string& text)
{
    return "message\terror\tError\t" + text + "\t1";
}

// The message template with its one argument.
std::string Fill(const char* pattern, const std::string& argument)
{
    YFormatter formatter{YString(pattern)};
    formatter << YString::FromUtf8(argument);
    return formatter.ToString().ToStdUtf8();
}

// The wizard's refusal to run without a window system.
std::string NoDisplay()
{
    return Error(InstallerUiTexts::WizardNeedsDisplay);
}

// The steps of an offscreen walk that recognise the wizard by its window and leave it: Exit, Yes
// to its question, and Exit on the abort page, which ends the program.
std::vector<std::string> LeaveTheWizard()
{
    return {"wait \"YSetupWindow\"", "advance 100", "expect \"YSetupWindow/onstart\" visible",
            "click \"YSetupWindow/Exit\"", "wait \"Question\"", "advance 100", "click \"Question/Button1\"",
            "expect \"YSetupWindow/onabort\" visible",
            // Input right after the box went would be swallowed.
            "advance 100", "click \"YSetupWindow/Exit\""};
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string Question(const char* text, int answer)
{
    std::string escaped;
    for (const char* p = text; *p != 0; ++p)
        escaped += *p == '\n' ? std::string("\\n") : std::string(1, *p);
    return "message\tquestion\tQuestion\t" + escaped + "\t" + std::to_string(answer);
}

// The MD5 digest as md5sum gives it, in upper case.
std::string Md5Sum(const std::string& path)
{
    const std::string command = "md5sum " + Quote(path);
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string digest;
    char buffer[128];
    if (pipe != nullptr) {
        if (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            digest.assign(buffer, 32);
        pclose(pipe);
    }
    for (char& ch : digest)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return digest;
}

class SetupProgramModes : public ::testing::Test
{
protected:
    SetupProgramModes() { sandbox.Set(IoTexts::MessageScriptVariable, Script()); }

    std::string Script() const { return sandbox.Path() + "/answers.txt"; }

    std::string Folder(const std::string& name) const
    {
        const std::string folder = sandbox.Path() + "/" + name;
        fs::create_directories(folder);
        return folder;
    }

    // A copy of the setup program at the path.
    std::string CopySetup(const std::string& path) const
    {
        fs::create_directories(fs::path(path).parent_path());
        // Written beside and renamed over, as the product replaces its setup program: the text of
        // a copy that ran before may stay busy a moment after its process has been waited for.
        const std::string written = path + ".new";
        fs::copy_file(SetupProgram(), written, fs::copy_options::overwrite_existing);
        fs::permissions(written, fs::perms::owner_all);
        fs::rename(written, path);
        return path;
    }

    // Runs the program in the folder, answering from the script lines.
    RunResult Run(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder, const std::vector<std::string>& answers = {})
    {
        std::ofstream script(Script(), std::ios::binary | std::ios::trunc);
        for (const std::string& answer : answers)
            script << answer << '\n';
        script.close();
        const std::string log = Script() + IoTexts::MessageLogSuffix;
        fs::remove(log);
        ProgramRun run;
        run.program = program;
        run.arguments = arguments;
        run.folder = folder;
        const ProgramResult ran = RunProgram(sandbox, run);
        RunResult result;
        result.exitCode = ran.exitCode;
        result.lines = ran.lines;
        for (const std::string& line : ReadLines(log))
            if (line.rfind("progress", 0) != 0)
                result.messages.push_back(line);
        return result;
    }

    // Runs the program offscreen in the folder, walked by the script.
    WalkResult Walk(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& folder, const std::vector<std::string>& script)
    {
        ProgramRun run;
        run.program = program;
        run.arguments = arguments;
        run.folder = folder;
        return RunWalk(sandbox, run, script);
    }

    // "setup.dat" and "setup.dat.md5" of a small product, packed into the folder.
    void PackSetupData(const std::string& folder, const std::string& definition)
    {
        PackedPayload payload;
        payload.Pack(Folder("pack"), definition, {{"readme.txt", "hello"}});
        fs::copy_file(payload.Path(), folder + "/setup.dat", fs::copy_options::overwrite_existing);
        fs::copy_file(payload.Path() + ".md5", folder + "/setup.dat.md5",
                      fs::copy_options::overwrite_existing);
    }

    // A copy of the setup program in "web" with the download description as its payload.
    std::string PackDownloader(const std::string& description)
    {
        const std::string folder = Folder("web");
        WriteText(folder + "/description.xml", description);
        const std::string program = folder + "/setup";
        const std::string command = Quote(YpackPath) + " download --program " + Quote(SetupProgram()) + " " +
                                    Quote(folder + "/description.xml") + " " + Quote(program) + " >" +
                                    Quote(folder + "/log") + " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(folder + "/log");
        return program;
    }

    // A copy of the setup program with the container of the definition as its payload, packed
    // unchecked so that the program meets what it refuses.
    std::string PackProgram(const std::string& path, const std::string& definition,
                            const std::vector<std::pair<std::string, std::string>>& files = {
                                {"readme.txt", "hello"}})
    {
        const std::string work = Folder("packprogram");
        for (const auto& [name, content] : files)
            WriteText(work + "/src/" + name, content);
        WriteText(work + "/definition.xml", definition);
        const std::string command = Quote(YpackPath) + " pack --unsigned --unchecked --program " +
                                    Quote(SetupProgram()) + " " + Quote(work + "/definition.xml") + " " +
                                    Quote(work + "/src") + " " + Quote(path) + " >" + Quote(work + "/log") +
                                    " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(work + "/log");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // A product installed into "{programfiles}/Demo" whose copy writes its first file, then asks
    // whether to try the second again, and waits: the second's temporary name is too long for the
    // file system, for root too.
    // The record of an installation of "Demo" made at the start of 2013, whose files go to "program".
    static void WriteInstalledState(const std::string& installation)
    {
        WriteText(installation + "/setup.state", "<install name=\"Demo\" mainpath=\"" + installation +
                                                     "\" time=\"2013-01-01 00:00:00\"><directory "
                                                     "id=\"destination\" path=\"" +
                                                     installation +
                                                     "/program\"/><files enabled=\"1\" currentpath=\"" +
                                                     installation + "/program\"/></install>");
    }

    std::string PackProductWhoseCopyAsks()
    {
        const std::string unwritable(250, 'n');
        return PackProgram(Folder("download") + "/setup",
                           "<install name=\"Demo\"><directory id=\"destination\" name=\"Program folder\" "
                           "default=\"{programfiles}/Demo\"/><files enabled=\"1\" "
                           "destination=\"{destination}\" currentpath=\"x\"><file name=\"first.txt\" "
                           "op=\"create\"/><file name=\"" +
                               unwritable + "\" op=\"create\"/></files></install>",
                           {{"first.txt", "first"}, {unwritable, "second"}});
    }

    // The publisher's side of an update, all through the packer: a key, a package "Fix" with one
    // file, its digest and the signed index.
    // The index's further attributes of the update follow it (" showinfo=...").
    // The package's files (by name, with their content) follow.
    SignedUpdate PublishFix(const std::string& attributes = "",
                            const std::map<std::string, std::string>& files = {{"fix.txt", "fixed"}})
    {
        const std::string work = Folder("publisher");
        RunPacker("keygen " + Quote(work + "/publisher.key"), work + "/keygen.log");
        std::string entries;
        for (const auto& [name, content] : files)
            entries += "<file name=\"" + name + "\" op=\"create\"/>";
        return SignUpdate(work, work + "/publisher.key", "2014-01-01 00:00:00",
                          "<install name=\"Fix\"><files destination=\"{destination}\">" + entries +
                              "</files></install>",
                          files, attributes);
    }

    // The server offers the update, its signed index and its package.
    static void Serve(updatetest::FakeUpdateServer& server, const SignedUpdate& update)
    {
        server.SetIndex(updatetest::Ok(update.index));
        server.SetIndexSignature(updatetest::Ok(update.signature));
        server.SetPackage("fix", updatetest::Ok(update.package));
    }

    // A fresh installed copy in "installed" that takes the publisher's signed updates from the
    // server's "/demo"; its setup program.
    std::string InstallSignedCopy(const std::string& hostPort)
    {
        const std::string folder = Folder("installed");
        fs::remove_all(folder + "/program");
        const std::string program = CopySetup(folder + "/setup");
        WriteText(folder + "/setup.state",
                  "<install name=\"Demo\" mainpath=\"" + folder + "\" updateaddress=\"" + hostPort +
                      "/demo\" time=\"2013-01-01 00:00:00\" publickey=\"" +
                      ReadText(sandbox.Path() + "/publisher/publisher.key.pub") +
                      "\"><directory id=\"destination\" path=\"" + folder +
                      "/program\"/><files enabled=\"1\" currentpath=\"" + folder + "/program\"/></install>");
        return program;
    }

    SystemSandbox sandbox;
};

// Its wizard opens on the introduction, so that a walk can leave it before anything is installed.
const char* const Product =
    "<install name=\"Demo\"><onstart><info type=\"introduction\"/></onstart><onabort><info "
    "type=\"abort\"/></onabort><files enabled=\"1\" currentpath=\"x\"><file name=\"readme.txt\" "
    "op=\"create\"/></files></install>";

TEST_F(SetupProgramModes, ChecksumToolWritesWhatMd5sumComputes)
{
    const std::string program = CopySetup(Folder("bin") + "/setup");
    const std::string work = Folder("work");
    WriteText(work + "/x.bin", std::string(3000000, 'q') + "tail");
    WriteText(work + "/setup.dat", "not a container");
    struct Case
    {
        std::vector<std::string> arguments;
        std::string file;
    };
    const Case cases[] = {
        {{"md5", "x.bin"}, "x.bin"},
        {{"MD5"}, "setup.dat"},
    };
    for (const Case& c : cases) {
        const RunResult result = Run(program, c.arguments, work);
        const std::string digest = Md5Sum(work + "/" + c.file);
        ASSERT_EQ(digest.size(), 32u);
        EXPECT_EQ(result.exitCode, 0) << c.file;
        EXPECT_EQ(ReadText(work + "/" + c.file + ".md5"), digest + "\n") << c.file;
        const std::vector<std::string> lines = {T::GenerateMd5, c.file, T::Processing,
                                                T::ResultingHash + digest};
        EXPECT_EQ(result.lines, lines) << c.file;
        EXPECT_EQ(result.messages, std::vector<std::string>{std::string("prompt\t") + T::GenerateMd5 + "\t" +
                                                            T::ResultingMd5HashIs + "\t" + digest + "\t1"})
            << c.file;
    }
    EXPECT_FALSE(IsThere(Folder("bin") + "/setup.dat.md5"));
}

TEST_F(SetupProgramModes, SetupDataIsCheckedAgainstItsChecksumFile)
{
    const std::string folder = Folder("product");
    const std::string program = CopySetup(folder + "/setup");
    PackSetupData(folder, Product);
    const std::string good = ReadText(folder + "/setup.dat.md5");
    std::string lower = good;
    for (char& ch : lower)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    const std::string blank = good.substr(0, 32) + " \n";
    const std::string question = Question(T::CorruptQuestion, 4);
    struct Case
    {
        const char* name;
        std::string checksum; // "-": no checksum file
        std::vector<std::string> answers;
        int exitCode;
        std::vector<std::string> messages;
    };
    // Past the check the wizard says that it needs a display, which fails the run.
    const int noDisplay = YSetupApplication::FailureCode;
    const Case cases[] = {
        {"as written by the packer", good, {}, noDisplay, {NoDisplay()}},
        {"lower case", lower, {}, noDisplay, {NoDisplay()}},
        {"no checksum file", "-", {}, noDisplay, {NoDisplay()}},
        {"empty checksum file", "", {}, noDisplay, {NoDisplay()}},
        {"a blank after the digits, declined", blank, {}, 255, {question}},
        {"a blank after the digits, accepted",
         blank,
         {"yes"},
         noDisplay,
         {Question(T::CorruptQuestion, 3), NoDisplay()}},
    };
    for (const Case& c : cases) {
        fs::remove(folder + "/setup.dat.md5");
        if (c.checksum != "-")
            WriteText(folder + "/setup.dat.md5", c.checksum);
        const RunResult result = Run(program, {}, sandbox.Path(), c.answers);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(result.messages, c.messages) << c.name;
    }
}

TEST_F(SetupProgramModes, AnOffscreenRunAnswersItsQuestionFromTheScriptAndLogsIt)
{
    const std::string folder = Folder("product");
    const std::string program = CopySetup(folder + "/setup");
    PackSetupData(folder, Product);
    WriteText(folder + "/setup.dat.md5", ReadText(folder + "/setup.dat.md5").substr(0, 32) + " \n");
    sandbox.Set("YWINDOW_SYSTEM", "offscreen");
    // No: nobody walks the wizard here, which would wait for its user.
    const RunResult result = Run(program, {}, sandbox.Path(), {"no"});
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.messages, (std::vector<std::string>{Question(T::CorruptQuestion, 4)}));
}

// A mistyped trial root is refused before any mode runs, with the code of a refusal: nothing is
// written below the folder the program was started from.
TEST_F(SetupProgramModes, AnUnusableSystemRootIsRefusedWithTheFailureCode)
{
    const std::string folder = Folder("product");
    const std::string program = CopySetup(folder + "/setup");
    PackSetupData(folder, Product);
    WriteText(sandbox.Path() + "/a file", "");
    const std::string roots[] = {"trial/root", sandbox.Path() + "/a file"};
    for (const std::string& root : roots) {
        sandbox.Set("YSYSTEM_ROOT", root);
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"md5", "setup"}}) {
            const RunResult result = Run(program, arguments, folder);
            EXPECT_EQ(result.exitCode, YSetupApplication::FailureCode) << root;
            EXPECT_EQ(result.messages,
                      (std::vector<std::string>{"message\twarning\tError\t" +
                                                Fill(IoTexts::UnusableSandboxRoot, root) + "\t1"}))
                << root;
        }
    }
    EXPECT_FALSE(IsThere(folder + "/trial"));
    EXPECT_FALSE(IsThere(folder + "/setup.md5"));
}

TEST_F(SetupProgramModes, ChoiceOfModeByPayloadAndWhatLiesBeside)
{
    // A plain program is no damaged installer: it says what it lacks.
    const std::string corrupt = Error(T::NoProduct);
    struct Case
    {
        const char* name;
        bool payload;
        bool setupData;
        bool state;
        std::vector<std::string> arguments;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"nothing beside", false, false, false, {}, {corrupt}},
        {"a longer word than md5", false, false, false, {"md5x"}, {corrupt}},
        {"payload", true, false, false, {}, {NoDisplay()}},
        {"payload with setup.state beside", true, false, true, {"update"}, {NoDisplay()}},
        {"setup.dat", false, true, false, {"whatever"}, {NoDisplay()}},
        {"installed copy", false, false, true, {}, {Error(InstallerUiTexts::UninstallerNeedsDisplay)}},
        {"installed copy, other word",
         false,
         false,
         true,
         {"remove"},
         {Error(InstallerUiTexts::UninstallerNeedsDisplay)}},
        {"installed copy, update",
         false,
         false,
         true,
         {"UpDate"},
         {Error(InstallerUiTexts::UpdateManagerNeedsDisplay)}},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string folder = Folder("case" + std::to_string(++number));
        const std::string program =
            c.payload ? PackProgram(folder + "/setup", Product) : CopySetup(folder + "/setup");
        if (c.setupData)
            PackSetupData(folder, Product);
        if (c.state)
            WriteText(folder + "/setup.state", "<state/>");
        const RunResult result = Run(program, c.arguments, sandbox.Path());
        // Every mode here ends without doing its work: no product, or no display for its window.
        EXPECT_EQ(result.exitCode, YSetupApplication::FailureCode) << c.name;
        EXPECT_EQ(result.messages, c.messages) << c.name;
    }
}

TEST_F(SetupProgramModes, ADamagedInstallerSaysSoWhereAPlainProgramSaysWhatItLacks)
{
    struct Case
    {
        const char* name;
        bool payload;
        std::function<void(const std::string& program)> damage;
        const char* message;
    };
    const auto append = [](const std::string& program) {
        std::ofstream(program, std::ios::binary | std::ios::app) << "appended bytes";
    };
    const Case cases[] = {
        {"plain program", false, [](const std::string&) {}, T::NoProduct},
        {"plain program with bytes appended", false, append, T::InstallerCorrupt},
        {"installer cut short", true,
         [](const std::string& program) { fs::resize_file(program, fs::file_size(program) - 100); },
         T::InstallerCorrupt},
        {"installer with bytes appended", true, append, T::InstallerCorrupt},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string folder = Folder("damaged" + std::to_string(++number));
        const std::string program =
            c.payload ? PackProgram(folder + "/setup", Product) : CopySetup(folder + "/setup");
        c.damage(program);
        const WalkResult walk = Walk(program, {}, sandbox.Path(), {"answer ok"});
        EXPECT_EQ(walk.run.exitCode, YSetupApplication::FailureCode) << c.name << walk.run.errors;
        EXPECT_EQ(walk.transcript,
                  (std::vector<std::string>{"line 1: answer ok", "form: " + Error(c.message)}))
            << c.name << walk.run.errors;
    }
}

TEST_F(SetupProgramModes, HelpPrintsTheRunModesWhateverLiesBeside)
{
    std::vector<std::string> usage;
    std::string text = T::Usage;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        usage.push_back(text.substr(start, end - start));
    struct Case
    {
        const char* name;
        bool payload;
        bool state;
        const char* word;
    };
    const Case cases[] = {
        {"nothing beside", false, false, "--help"},
        {"installed copy", false, true, "--help"},
        {"packed installer", true, false, "-h"},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string folder = Folder("help" + std::to_string(++number));
        const std::string program =
            c.payload ? PackProgram(folder + "/setup", Product) : CopySetup(folder + "/setup");
        if (c.state)
            WriteText(folder + "/setup.state", "<state/>");
        const RunResult result = Run(program, {c.word}, sandbox.Path());
        EXPECT_EQ(result.exitCode, 0) << c.name;
        EXPECT_EQ(result.lines, usage) << c.name;
        EXPECT_TRUE(result.messages.empty()) << c.name;
    }
}

TEST_F(SetupProgramModes, OffscreenInstalledCopyOpensTheUninstallerAndCancelKeepsTheInstallation)
{
    const std::string folder = Folder("installed");
    const std::string program = CopySetup(folder + "/setup");
    WriteText(folder + "/program/readme.txt", "read me");
    const std::string state = "<install name=\"Demo\" mainpath=\"" + folder +
                              "\" adminrights=\"0\"><files "
                              "enabled=\"1\" currentpath=\"" +
                              folder +
                              "/program\"><file name=\"readme.txt\" "
                              "op=\"create\"/></files></install>";
    WriteText(folder + "/setup.state", state);
    const std::vector<std::string> script = {"wait \"uninstaller\"", "advance 100",
                                             "expect \"uninstaller/option6\" unchecked",
                                             "click \"uninstaller/Cancel\""};
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"remove"}}) {
        const WalkResult walk = Walk(program, arguments, sandbox.Path(), script);
        EXPECT_EQ(walk.run.exitCode, YSetupApplication::CancelCode) << walk.run.errors;
        EXPECT_EQ(walk.transcript.size(), script.size()) << walk.run.errors;
        EXPECT_EQ(ReadText(folder + "/program/readme.txt"), "read me");
        EXPECT_EQ(ReadText(folder + "/setup.state"), state);
    }
}

TEST_F(SetupProgramModes, AWalkThatEndsWaitingForTheUninstallerToGoEndsWithTheRunsOwnResult)
{
    const std::string folder = Folder("installed");
    const std::string program = CopySetup(folder + "/setup");
    const std::string state = "<install name=\"Demo\" mainpath=\"" + folder +
                              "\" adminrights=\"0\"><files enabled=\"1\" currentpath=\"" + folder +
                              "/program\"><file name=\"readme.txt\" op=\"create\"/></files></install>";
    struct Case
    {
        const char* name;
        std::vector<std::string> script;
        int exitCode;
        bool removed;
    };
    const Case cases[] = {
        {"the removal done",
         {"wait \"uninstaller\"", "advance 100", "click \"uninstaller/Uninstall\"",
          "wait \"Information\" 3600000", "advance 100", "click \"Information/Button1\"",
          "wait gone \"uninstaller\""},
         0,
         true},
        {"the removal cancelled",
         {"wait \"uninstaller\"", "advance 100", "click \"uninstaller/Cancel\"", "wait gone \"uninstaller\""},
         YSetupApplication::CancelCode,
         false},
    };
    for (const Case& c : cases) {
        WriteText(folder + "/program/readme.txt", "read me");
        WriteText(folder + "/setup.state", state);
        const WalkResult walk = Walk(program, {}, sandbox.Path(), c.script);
        EXPECT_EQ(walk.run.exitCode, c.exitCode) << c.name << "\n" << walk.run.errors;
        ASSERT_FALSE(walk.transcript.empty()) << c.name;
        EXPECT_EQ(walk.transcript.back(), "line " + std::to_string(c.script.size()) + ": " + c.script.back())
            << c.name << "\n"
            << walk.run.errors;
        EXPECT_EQ(IsThere(folder + "/program/readme.txt"), !c.removed) << c.name;
    }
}

TEST_F(SetupProgramModes, InstalledCopyWithAnUnusableStateSaysWhatIsWrong)
{
    const std::string folder = Folder("installed");
    const std::string program = CopySetup(folder + "/setup");
    // The window's own box, before any form: the program ends once it is closed.
    WriteText(folder + "/setup.state", "setup state");
    const std::vector<std::string> closeTheBox = {"wait \"Error\"", "advance 100", "click \"Error/Button1\""};
    const WalkResult unreadable = Walk(program, {}, sandbox.Path(), closeTheBox);
    EXPECT_EQ(unreadable.run.exitCode, YSetupApplication::FailureCode) << unreadable.run.errors;
    EXPECT_EQ(unreadable.transcript.size(), closeTheBox.size()) << unreadable.run.errors;
    EXPECT_EQ(unreadable.run.errors.find("uninstaller"), std::string::npos) << unreadable.run.errors;

    // A state without a name or a main folder: the message names what is missing.
    struct Case
    {
        std::string state;
        std::string message;
    };
    const Case cases[] = {
        {"<install name=\"Demo\"/>", "Could not find required attribute (mainpath)."},
        {"<install mainpath=\"" + folder + "\"/>", "Could not find required attribute (name)."},
    };
    for (const Case& c : cases) {
        WriteText(folder + "/setup.state", c.state);
        const WalkResult walk = Walk(program, {}, sandbox.Path(), {"answer ok"});
        EXPECT_EQ(walk.run.exitCode, YSetupApplication::FailureCode) << c.state << walk.run.errors;
        EXPECT_EQ(walk.transcript,
                  (std::vector<std::string>{"line 1: answer ok", "form: " + Error(c.message)}))
            << c.state << walk.run.errors;
    }
}

TEST_F(SetupProgramModes, InstalledCopyReplacesTheSetupProgramBesideIt)
{
    struct Case
    {
        const char* name;
        const char* programName;
        std::vector<std::string> arguments;
        bool replaced;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"the word", "newsetup", {"UPDATESETUP"}, true, {}},
        {"the file name", "updatesetup", {}, true, {}},
        {"the file name with another word", "updatesetup", {"anything"}, true, {}},
        {"the update word comes first",
         "updatesetup",
         {"update"},
         false,
         {Error(InstallerUiTexts::UpdateManagerNeedsDisplay)}},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string folder = Folder("installed" + std::to_string(++number));
        WriteText(folder + "/setup.state", "<install name=\"Demo\" mainpath=\"" + folder + "\"/>");
        WriteText(folder + "/setup", "old setup program");
        const std::string program = CopySetup(folder + "/" + c.programName);
        const RunResult result = Run(program, c.arguments, sandbox.Path());
        // The update manager without a display fails; a replacement is done.
        EXPECT_EQ(result.exitCode, c.replaced ? 0 : YSetupApplication::FailureCode) << c.name;
        EXPECT_EQ(result.messages, c.messages) << c.name;
        EXPECT_EQ(SameBytes(folder + "/setup", program), c.replaced) << c.name;
        if (c.replaced) {
            EXPECT_EQ(fs::status(folder + "/setup").permissions() & fs::perms::all,
                      fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec)
                << c.name;
        }
    }
}

// The setup program is replaced only in the installation whose record lies beside it, and only
// while no other run changes it: a copied folder and a held one keep theirs and say why.
TEST_F(SetupProgramModes, TheSetupProgramIsReplacedOnlyInItsOwnInstallationWhenNoOtherRunHoldsIt)
{
    const std::string original = Folder("original");
    WriteText(original + "/setup.state", "<install name=\"Demo\" mainpath=\"" + original + "\"/>");
    struct Case
    {
        const char* name;
        std::string record;
        bool held;
        std::string message;
        bool unwritable = false;
    };
    const std::string copy = Folder("copy");
    const Case cases[] = {
        {"a copy of another installation's folder", "<install name=\"Demo\" mainpath=\"" + original + "\"/>",
         false,
         "The installation state names the main folder \"" + original +
             "\", which is not the folder it lies in: it is not this installation's folder. Nothing was "
             "changed."},
        {"an installation another run holds", "<install name=\"Demo\" mainpath=\"" + copy + "\"/>", true,
         Fill(ThreadTexts::InstallationBusy, copy)},
        // Made immutable: not even root may write it. The system's reason, no guess.
        {"a main folder that cannot be written", "<install name=\"Demo\" mainpath=\"" + copy + "\"/>", false,
         "The folder \"" + copy + "\" cannot be written: Operation not permitted. Nothing was changed.", true},
    };
    for (const Case& c : cases) {
        WriteText(copy + "/setup.state", c.record);
        WriteText(copy + "/setup", "old setup program");
        const std::string program = CopySetup(copy + "/updatesetup");
        YFolderLock otherRun;
        if (c.held)
            ASSERT_TRUE(otherRun.TryLock(Y(copy), Y("setup.lock")));
        const std::string immutable = "chattr +i " + Quote(copy) + " 2>/dev/null";
        if (c.unwritable && std::system(immutable.c_str()) != 0)
            continue; // a file system without the flag, or no right to set it
        const RunResult result = Run(program, {}, sandbox.Path());
        if (c.unwritable)
            ASSERT_EQ(std::system(("chattr -i " + Quote(copy)).c_str()), 0);
        EXPECT_EQ(result.exitCode, YSetupApplication::FailureCode) << c.name;
        EXPECT_EQ(result.messages, std::vector<std::string>{Error(c.message)}) << c.name;
        EXPECT_EQ(ReadText(copy + "/setup"), "old setup program") << c.name;
    }
}

TEST_F(SetupProgramModes, AFileSizeLimitEndsTheCopyWithAMessageThatNamesTheLimit)
{
    const std::string folder = Folder("limited");
    WriteText(folder + "/setup.state", "<install name=\"Demo\" mainpath=\"" + folder + "\"/>");
    WriteText(folder + "/setup", "old setup program");
    const std::string program = CopySetup(folder + "/updatesetup");
    // Far below the program's size, far above what the run writes besides.
    const RunResult result =
        Run("/bin/sh", {"-c", "ulimit -f 2048 && exec \"$0\" \"$@\"", program}, sandbox.Path());
    EXPECT_NE(result.exitCode, -1000) << "no signal ends it";
    std::string said;
    for (const std::string& line : result.lines)
        said += line + "\n";
    for (const std::string& message : result.messages)
        said += message + "\n";
    EXPECT_NE(said.find("could not be replaced. " + Fill(IoTexts::FileSizeLimitError, folder + "/setup")),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("Probably disk full."), std::string::npos) << said;
    EXPECT_EQ(ReadText(folder + "/setup"), "old setup program");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(SetupProgramModes, OffscreenUpdateInAnInstalledCopyShowsTheOffersAndExitEndsIt)
{
    updatetest::FakeUpdateServer server;
    server.SetIndex(updatetest::Ok("<index><update name=\"Fix\" size=\"10\" time=\"2014-01-01 00:00:00\" "
                                   "filename=\"fix.ypk\"/></index>"));
    const std::string folder = Folder("installed");
    const std::string program = CopySetup(folder + "/setup");
    WriteText(folder + "/setup.state", "<install name=\"Demo\" mainpath=\"" + folder + "\" updateaddress=\"" +
                                           server.HostPort() +
                                           "/demo\" time=\"2013-01-01 00:00:00\" unsignedupdates=\"1\"/>");
    const std::vector<std::string> script = {
        "wait \"updateinstaller\"",       "advance 100",       "expect \"updateinstaller/Process\" enabled",
        "click \"updateinstaller/Exit\"", "wait \"Question\"", "advance 100",
        "click \"Question/Button1\""};
    const WalkResult walk = Walk(program, {"update"}, sandbox.Path(), script);
    // Leaving the list is the user's own choice, not a failure.
    EXPECT_EQ(walk.run.exitCode, YSetupApplication::CancelCode) << walk.run.errors;
    EXPECT_EQ(walk.transcript.size(), script.size()) << walk.run.errors;
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/demo/?op=getindex"});
}

// However a run of the installed copy ends (here a failed walk, which ends the process as a signal
// or a lost display does), its lock file goes with it; a run that may not change the installation
// (root on a plain user's) makes none.
// Root's refusal of the installation of the user 65534 in the folder, as a walk's text expects it.
std::string UsersInstallation(const std::string& folder)
{
    const passwd* user = getpwuid(65534);
    YFormatter formatter{YString(InstallerTexts::UsersInstallation)};
    formatter << Y(folder) << Y(user != nullptr ? user->pw_name : "65534");
    std::string escaped;
    for (const char ch : S(formatter.ToString()))
        escaped += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    return escaped;
}

TEST_F(SetupProgramModes, NoRunOfTheInstalledCopyLeavesItsLockFileBehind)
{
    updatetest::FakeUpdateServer server;
    server.SetIndex(updatetest::Ok("<index/>"));
    const std::string folder = Folder("installed");
    const std::string program = CopySetup(folder + "/setup");
    const std::string state = "<install name=\"Demo\" mainpath=\"" + folder +
                              "\" adminrights=\"0\" updateaddress=\"" + server.HostPort() +
                              "/demo\" time=\"2013-01-01 00:00:00\" unsignedupdates=\"1\"><files "
                              "enabled=\"1\" currentpath=\"" +
                              folder +
                              "/program\"><file name=\"readme.txt\" "
                              "op=\"create\"/></files></install>";
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> script; // its last step fails
        uid_t owner;                     // of the installation
    };
    const std::string failing = "expect \"nothing/here\" visible";
    const Case cases[] = {
        {"the uninstaller's form", {}, {"wait \"uninstaller\"", "advance 100", failing}, 0},
        {"the update manager's list", {"update"}, {"wait \"updateinstaller\"", "advance 100", failing}, 0},
        {"the closing box of a completed removal",
         {},
         {"wait \"uninstaller\"", "advance 100", "click \"uninstaller/Uninstall\"",
          "wait \"Information\" 3600000", "advance 100", failing},
         0},
        {"root's refusal of a plain user's installation",
         {},
         {"wait \"Error\"", "advance 100", "expect \"Error/Info\" text \"" + UsersInstallation(folder) + "\"",
          failing},
         65534},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owner != 0 && geteuid() != 0)
            continue;
        WriteText(folder + "/program/readme.txt", "read me");
        WriteText(folder + "/setup.state", state);
        for (const std::string& path : {folder, folder + "/setup.state"})
            ASSERT_EQ(0, chown(path.c_str(), c.owner == 0 ? geteuid() : c.owner,
                               c.owner == 0 ? getegid() : c.owner));
        const WalkResult walk = Walk(program, c.arguments, sandbox.Path(), c.script);
        EXPECT_EQ(walk.run.exitCode, YUIScript::StepFailedCode) << walk.run.errors;
        EXPECT_EQ(walk.transcript.size(), c.script.size() + 1) << walk.run.errors; // and the failure
        EXPECT_FALSE(IsThere(folder + "/setup.lock"));
        ASSERT_EQ(0, chown(folder.c_str(), geteuid(), getegid()));
    }
}

TEST_F(SetupProgramModes, UpdateInAnInstalledSignedCopyInstallsOnlyWhatThePackerSigned)
{
    const SignedUpdate update = PublishFix();
    const std::string& package = update.package;
    const std::string& index = update.index;
    const std::string& signature = update.signature;

    struct Case
    {
        const char* name;
        std::string signature;
        std::vector<std::string> script;
        std::vector<std::string> targets;
        bool installed;
        int exitCode;
    };
    std::string altered = signature;
    altered[0] = altered[0] == 'a' ? 'b' : 'a';
    const Case cases[] = {
        {"signed",
         signature,
         {"wait \"updateinstaller\"", "advance 100", "click \"updateinstaller/Process\"",
          "wait \"Information\"", "advance 100", "click \"Information/Button1\""},
         {"/demo/?op=getindex", "/demo/?op=getindexsig", "/demo/?op=getupdate&updatename=fix"},
         true,
         0},
        {"an altered signature",
         altered,
         {"answer ok"},
         {"/demo/?op=getindex", "/demo/?op=getindexsig"},
         false,
         YSetupApplication::FailureCode},
    };
    for (const Case& c : cases) {
        updatetest::FakeUpdateServer server;
        server.SetIndex(updatetest::Ok(index));
        server.SetIndexSignature(updatetest::Ok(c.signature));
        server.SetPackage("fix", updatetest::Ok(package));
        const std::string program = InstallSignedCopy(server.HostPort());
        const std::string folder = Folder("installed");
        const WalkResult walk = Walk(program, {"update"}, sandbox.Path(), c.script);
        EXPECT_EQ(walk.run.exitCode, c.exitCode) << c.name << walk.run.errors;
        EXPECT_EQ(server.Targets(), c.targets) << c.name;
        EXPECT_EQ(fs::exists(folder + "/program/fix.txt"), c.installed) << c.name;
        if (!c.installed) {
            EXPECT_EQ(walk.transcript.back(), "form: " + Error(InstallerUiTexts::IndexNotSigned)) << c.name;
        }
    }
}

TEST_F(SetupProgramModes, UpdateInAnInstalledCopyWithoutServerShowsTheConnectionMessage)
{
    uint16_t port = 0;
    {
        loopback::HttpServer closed(loopback::Always({}));
        port = closed.Port();
    }
    const std::string folder = Folder("installed");
    const std::string program = CopySetup(folder + "/setup");
    WriteText(folder + "/setup.state", "<install name=\"Demo\" mainpath=\"" + folder +
                                           "\" updateaddress=\"127.0.0.1:" + std::to_string(port) +
                                           "\" unsignedupdates=\"1\"/>");
    // A server on this computer: its address is named, not the internet.
    const std::string message =
        Fill(InstallerUiTexts::NoLocalUpdateServer, "127.0.0.1:" + std::to_string(port));
    const WalkResult walk = Walk(program, {"update"}, sandbox.Path(), {"answer ok"});
    EXPECT_EQ(walk.run.exitCode, YSetupApplication::FailureCode) << walk.run.errors;
    EXPECT_EQ(walk.transcript, (std::vector<std::string>{"line 1: answer ok", "form: " + Error(message)}))
        << walk.run.errors;
    // A state without its main folder gives the update manager's own message too.
    WriteText(folder + "/setup.state", "<install name=\"Demo\"/>");
    const WalkResult noState = Walk(program, {"update"}, sandbox.Path(), {"answer ok"});
    EXPECT_EQ(
        noState.transcript,
        (std::vector<std::string>{"line 1: answer ok", "form: " + Error(InstallerUiTexts::StateNotFound)}))
        << noState.run.errors;
}

// The steps of a walk that find the error box by its caption, check its text and close it.
std::vector<std::string> CloseTheErrorBox(const std::string& text)
{
    std::string quoted;
    for (const char c : text)
        quoted += c == '"' || c == '\\' ? std::string{'\\', c} : std::string(1, c);
    return {"wait \"Error\"", "expect \"Error/Info\" text \"" + quoted + "\"", "advance 100",
            "click \"Error/Button1\""};
}

TEST_F(SetupProgramModes, UpdateFailuresBeforeTheListShowTheirBoxAndEndTheRunWithAFailure)
{
    // As a person meets them: the framework's boxes, answered by input.
    sandbox.Unset(IoTexts::MessageScriptVariable);
    uint16_t closedPort = 0;
    {
        loopback::HttpServer closed(loopback::Always({}));
        closedPort = closed.Port();
    }
    updatetest::FakeUpdateServer server;
    struct Case
    {
        const char* name;
        std::function<void()> serve;
        std::string address;
        std::string stateAttributes;
        std::string box;
    };
    const Case cases[] = {
        {"a refused index signature",
         [&] {
             server.SetIndex(updatetest::Ok("<index/>"));
             server.SetIndexSignature(updatetest::Ok(std::string(128, 'a')));
         },
         server.HostPort(), "publickey=\"" + std::string(64, 'b') + "\"", InstallerUiTexts::IndexNotSigned},
        {"HTTP 500 on the index",
         [&] {
             // Built by hand: Xlib's "Status" macro hides the helper of that name here.
             updatetest::Answer failing;
             failing.status = 500;
             server.SetIndex(failing);
         },
         server.HostPort(), "unsignedupdates=\"1\"", InstallerUiTexts::DownloadFailed},
        {"no server at all", [] {}, "127.0.0.1:" + std::to_string(closedPort), "unsignedupdates=\"1\"",
         Fill(InstallerUiTexts::NoLocalUpdateServer, "127.0.0.1:" + std::to_string(closedPort))},
    };
    const std::string folder = Folder("installed");
    const std::string program = CopySetup(folder + "/setup");
    for (const Case& c : cases) {
        c.serve();
        WriteText(folder + "/setup.state", "<install name=\"Demo\" mainpath=\"" + folder +
                                               "\" updateaddress=\"" + c.address + "\" " + c.stateAttributes +
                                               "/>");
        const std::vector<std::string> script = CloseTheErrorBox(c.box);
        const WalkResult walk = Walk(program, {"update"}, sandbox.Path(), script);
        EXPECT_EQ(walk.run.exitCode, YSetupApplication::FailureCode) << c.name << "\n" << walk.run.errors;
        EXPECT_EQ(walk.transcript.size(), script.size()) << c.name << ": the box waited for its answer\n"
                                                         << walk.run.errors;
    }
}

// The steps of a walk that close the error box whatever it says.
std::vector<std::string> CloseAnyErrorBox()
{
    return {"wait \"Error\"", "advance 100", "click \"Error/Button1\""};
}

// Each mode as a person meets it (the framework's boxes, answered by input): a mode that fails says
// why in its box and ends the run with the failure code; a mode the person leaves is no failure,
// and a script can tell it from both; an installation whose search for updates fails afterwards
// is still a success.
TEST_F(SetupProgramModes, EveryModeThatFailsSaysWhyAndEndsWithTheFailureCode)
{
    sandbox.Unset(IoTexts::MessageScriptVariable);
    uint16_t closedPort = 0;
    {
        loopback::HttpServer closed(loopback::Always({}));
        closedPort = closed.Port();
    }
    const std::string unreachable = "127.0.0.1:" + std::to_string(closedPort);
    const std::string noServer = Fill(InstallerUiTexts::NoLocalUpdateServer, unreachable);

    // A product whose installation fails on this computer: a file stands where its folder goes.
    const std::string failing = PackProgram(
        Folder("failing") + "/setup",
        "<install name=\"Failing\"><files enabled=\"1\" destination=\"{programfiles}/Failing\"><file "
        "name=\"readme.txt\" op=\"create\"/></files><onerror><info type=\"error\"/></onerror></install>");
    const std::string programFiles =
        geteuid() == 0 ? sandbox.Root() + "/opt" : sandbox.Home() + "/.local/opt";
    WriteText(programFiles + "/Failing", "a file, not a folder");
    const std::string leaving = PackProgram(Folder("leaving") + "/setup", Product);
    // A product that installs and offers to search for updates on a server that is not there.
    const std::string searching = PackProgram(
        Folder("searching") + "/setup",
        "<install name=\"Searching\" unsignedupdates=\"1\" updateaddress=\"" + unreachable +
            "\"><files enabled=\"1\" destination=\"{programfiles}/Searching\"><file name=\"readme.txt\" "
            "op=\"create\"/></files><onsuccess><info type=\"success\"/></onsuccess></install>");
    const std::string plain = CopySetup(Folder("plain") + "/setup");
    // An installed copy whose update server does not answer.
    const std::string installed = Folder("installed");
    const std::string copy = CopySetup(installed + "/setup");
    const std::string state = "<install name=\"Demo\" mainpath=\"" + installed +
                              "\" adminrights=\"0\" updateaddress=\"" + unreachable +
                              "\" unsignedupdates=\"1\"><files enabled=\"1\" currentpath=\"" + installed +
                              "/program\"><file name=\"readme.txt\" op=\"create\"/></files></install>";
    WriteText(installed + "/program/readme.txt", "read me");
    WriteText(installed + "/setup.state", state);

    struct Case
    {
        const char* name;
        std::string program;
        std::vector<std::string> arguments;
        std::vector<std::string> script;
        int exitCode;
    };
    const Case cases[] = {
        {"the wizard's installation fails",
         failing,
         {},
         Joined(
             Joined({"wait \"YSetupWindow/components\"", "click \"YSetupWindow/Next\""}, CloseAnyErrorBox()),
             {"expect \"YSetupWindow/onerror\" visible", "advance 100", "click \"YSetupWindow/Exit\""}),
         YSetupApplication::FailureCode},
        {"a program without a product",
         plain,
         {},
         CloseTheErrorBox(T::NoProduct),
         YSetupApplication::FailureCode},
        {"the uninstaller's Update without its server",
         copy,
         {},
         Joined({"wait \"uninstaller\"", "advance 100", "click \"uninstaller/Update\""},
                CloseTheErrorBox(noServer)),
         YSetupApplication::FailureCode},
        {"the update manager without its server",
         copy,
         {"update"},
         CloseTheErrorBox(noServer),
         YSetupApplication::FailureCode},
        {"the wizard left with Exit", leaving, {}, LeaveTheWizard(), YSetupApplication::CancelCode},
        // The installation succeeded: the search's failure is told in its box, not in the code.
        {"the wizard installs, then finds no update server",
         searching,
         {},
         Joined({"wait \"YSetupWindow/components\"", "click \"YSetupWindow/Next\"",
                 "wait \"YSetupWindow/onsuccess\" 3600000", "advance 100",
                 "click \"YSetupWindow/onsuccess/searchupdates\"", "click \"YSetupWindow/Exit\""},
                CloseTheErrorBox(noServer)),
         0},
        {"the uninstaller cancelled",
         copy,
         {"uninstall"},
         {"wait \"uninstaller\"", "advance 100", "click \"uninstaller/Cancel\""},
         YSetupApplication::CancelCode},
    };
    for (const Case& c : cases) {
        const WalkResult walk = Walk(c.program, c.arguments, sandbox.Path(), c.script);
        EXPECT_EQ(walk.run.exitCode, c.exitCode) << c.name << "\n" << walk.run.errors;
        EXPECT_EQ(walk.transcript.size(), c.script.size()) << c.name << "\n" << walk.run.errors;
    }
    EXPECT_EQ(ReadText(installed + "/program/readme.txt"), "read me");
    EXPECT_EQ(ReadText(installed + "/setup.state"), state);
}

// Exit answered Yes on any page before the copy leaves the wizard, whatever its abort page shows:
// the run ends with the code for leaving and nothing is installed. A page with something to show
// waits for its own Exit.
TEST_F(SetupProgramModes, LeavingTheWizardBeforeTheCopyEndsWithTheCancelCodeWhateverTheAbortPageShows)
{
    sandbox.Unset(IoTexts::MessageScriptVariable);
    const std::string definition =
        "<install name=\"Demo\"><onstart><info type=\"introduction\"/></onstart><licence "
        "name=\"licence.txt\"/><configuration id=\"small\" name=\"Small\"/><configuration id=\"full\" "
        "name=\"Full\"/><files name=\"Readme\" destination=\"{destination}\"><file name=\"readme.txt\" "
        "op=\"create\"/></files><directory id=\"destination\" name=\"Program\" "
        "default=\"{programfiles}/Demo\"/>{abort}</install>";
    struct Abort
    {
        const char* name;
        const char* section;
        bool shown;
    };
    const Abort aborts[] = {
        {"no abort section", "", false},
        {"an empty abort section", "<onabort/>", false},
        {"an abort section of steps alone", "<onabort><execute destination=\"/nowhere/at/all\"/></onabort>",
         false},
        {"an abort page", "<onabort><info type=\"abort\"/></onabort>", true},
    };
    // Each page, and the steps from the page before it.
    const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
        {"onstart", {}},
        {"licence", {"click \"YSetupWindow/Next\""}},
        {"configuration", {"click \"YSetupWindow/licence/licenceagree\"", "click \"YSetupWindow/Next\""}},
        {"components", {"click \"YSetupWindow/Next\""}},
        {"directories", {"click \"YSetupWindow/Next\""}},
    };
    const std::vector<std::pair<std::string, std::string>> files = {{"readme.txt", "hello"},
                                                                    {"licence.txt", "Use it well."}};
    for (const Abort& abort : aborts) {
        std::string text = definition;
        text.replace(text.find("{abort}"), 7, abort.section);
        const std::string program = PackProgram(Folder("leaving") + "/setup", text, files);
        std::vector<std::string> way;
        for (const auto& [page, steps] : pages) {
            const std::string name = std::string(abort.name) + ", Exit on " + page;
            way = Joined(Joined(way, steps), {"wait \"YSetupWindow/" + page + "\"", "advance 100"});
            std::vector<std::string> script = Joined(way, {"click \"YSetupWindow/Exit\"", "wait \"Question\"",
                                                           "advance 100", "click \"Question/Button1\""});
            if (abort.shown)
                script = Joined(
                    script, {"wait \"YSetupWindow/onabort\"", "advance 100", "click \"YSetupWindow/Exit\""});
            const std::vector<std::string> root = Tree(sandbox.Root());
            const std::vector<std::string> home = Tree(sandbox.Home());
            const WalkResult walk = Walk(program, {}, sandbox.Path(), script);
            EXPECT_EQ(walk.run.exitCode, YSetupApplication::CancelCode) << name << "\n" << walk.run.errors;
            EXPECT_EQ(walk.transcript.size(), script.size()) << name << "\n" << walk.run.errors;
            EXPECT_EQ(Tree(sandbox.Root()), root) << name;
            EXPECT_EQ(Tree(sandbox.Home()), home) << name;
        }
    }
}

TEST_F(SetupProgramModes, ARefusedOrFailedPackageEndsTheUpdateWithTheFailureCode)
{
    sandbox.Unset(IoTexts::MessageScriptVariable);
    const SignedUpdate update = PublishFix();
    std::string flipped = update.package;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
    // Built by hand: Xlib's "Status" macro hides the helper of that name here.
    updatetest::Answer failing;
    failing.status = 500;
    struct Case
    {
        const char* name;
        updatetest::Answer package;
    };
    const Case cases[] = {
        {"a flipped bit", updatetest::Ok(flipped)},
        {"a short file", updatetest::Ok(update.package.substr(0, update.package.size() - 10))},
        {"HTTP 500 for the package", failing},
    };
    const std::vector<std::string> offscreen = Joined(
        {"wait \"updateinstaller\"", "advance 100", "click \"updateinstaller/Process\""}, CloseAnyErrorBox());
    for (const Case& c : cases) {
        updatetest::FakeUpdateServer server;
        server.SetIndex(updatetest::Ok(update.index));
        server.SetIndexSignature(updatetest::Ok(update.signature));
        server.SetPackage("fix", c.package);
        ProgramRun run;
        run.program = InstallSignedCopy(server.HostPort());
        run.arguments = {"update"};
        run.folder = sandbox.Path();
        const std::string folder = Folder("installed");
        const WalkResult walk = RunWalk(sandbox, run, offscreen);
        EXPECT_EQ(walk.run.exitCode, YSetupApplication::FailureCode) << c.name << "\n" << walk.run.errors;
        EXPECT_EQ(walk.transcript.size(), offscreen.size()) << c.name << "\n" << walk.run.errors;
        EXPECT_FALSE(fs::exists(folder + "/program/fix.txt")) << c.name;
        if (!x11test::XvfbServer::Get().IsRunning())
            continue;
        // On a display the same: a click on "Download and install" (its place in the window as
        // drawn offscreen), then Return closes the box.
        X11WalkPlayer player;
        const WalkResult x11 =
            player.Run(sandbox, run,
                       {"wait \"Demo update manager\"", "click-at \"Demo update manager\" 145 493",
                        "wait \"Error\"", "key enter"});
        EXPECT_EQ(x11.run.exitCode, YSetupApplication::FailureCode) << c.name << " on X11\n"
                                                                    << x11.run.errors;
        EXPECT_FALSE(fs::exists(folder + "/program/fix.txt")) << c.name;
    }
}

TEST_F(SetupProgramModes, ADisplayThatDoesNotOpenIsNamedInTheMessage)
{
    sandbox.Set("DISPLAY", ":999");
    sandbox.Unset(WindowSystemVariable);
    const std::string folder = Folder("installed");
    const std::string program = CopySetup(folder + "/setup");
    WriteText(folder + "/setup.state", "<install name=\"Demo\"/>");
    const RunResult result = Run(program, {}, sandbox.Path());
    EXPECT_EQ(result.exitCode, YSetupApplication::FailureCode);
    EXPECT_EQ(result.messages,
              std::vector<std::string>{Error(std::string(InstallerUiTexts::UninstallerNeedsDisplay) + " " +
                                             Fill(WindowingTexts::CouldNotOpenDisplay, ":999"))});
}

// A display server that drops its first connection, as one in its reset does, and then takes
// every connection and says nothing; on 127.0.0.1, until the object goes.
class SilentXServer
{
public:
    SilentXServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 16) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ntohs(address.sin_port) <= 6000 || pipe2(m_wake, O_CLOEXEC) != 0)
            return;
        m_display = "127.0.0.1:" + std::to_string(ntohs(address.sin_port) - 6000);
        m_thread = std::thread([this] { Serve(); });
    }
    ~SilentXServer()
    {
        if (m_thread.joinable()) {
            [[maybe_unused]] const ssize_t written = write(m_wake[1], "x", 1);
            m_thread.join();
        }
        for (int fd : m_held)
            close(fd);
        for (int fd : {m_listener, m_wake[0], m_wake[1]}) {
            if (fd >= 0)
                close(fd);
        }
    }
    const std::string& GetDisplay() const { return m_display; }

private:
    void Serve()
    {
        bool dropped = false;
        for (;;) {
            pollfd watched[2] = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            if (poll(watched, 2, -1) < 0 || (watched[0].revents & POLLIN) != 0)
                return;
            const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            if (!dropped) {
                dropped = true;
                close(connection);
            } else {
                m_held.push_back(connection);
            }
        }
    }

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::string m_display;
    std::vector<int> m_held;
    std::thread m_thread;
};

TEST_F(SetupProgramModes, ADisplayThatTakesTheConnectionAndStaysSilentEndsTheProbeWithinItsLimit)
{
    SilentXServer server;
    ASSERT_FALSE(server.GetDisplay().empty());
    sandbox.Set("DISPLAY", server.GetDisplay());
    sandbox.Unset(WindowSystemVariable);
    const std::string folder = Folder("installed");
    const std::string program = CopySetup(folder + "/setup");
    WriteText(folder + "/setup.state", "<install name=\"Demo\"/>");
    const RunResult result = Run(program, {}, sandbox.Path());
    EXPECT_EQ(result.exitCode, YSetupApplication::FailureCode);
    EXPECT_EQ(result.messages, std::vector<std::string>{Error(
                                   std::string(InstallerUiTexts::UninstallerNeedsDisplay) + " " +
                                   Fill(WindowingTexts::CouldNotOpenDisplay, server.GetDisplay()) + " " +
                                   Fill(WindowingTexts::DisplaySilent, std::to_string(YX11ProbeSeconds)))});
}

TEST_F(SetupProgramModes, ADisplayThatRefusesTheProgramIsAskedOnceAndItsReasonNamed)
{
    // A server's cookies: one entry (any local family, number 0, a cookie of 16 bytes).
    const std::string authority = sandbox.Path() + "/server-cookies";
    auto field = [](const std::string& text) {
        return std::string{static_cast<char>(text.size() >> 8), static_cast<char>(text.size() & 0xFF)} + text;
    };
    WriteText(authority, std::string("\x01\x00", 2) + field("x") + field("0") + field("MIT-MAGIC-COOKIE-1") +
                             field("0123456789abcdef"));
    struct Case
    {
        const char* name;
        std::vector<std::string> server;
        bool filled; // the test takes every connection the server allows first
        // The server's own words, which the library also writes to standard error at each attempt.
        const char* reason;
    } cases[] = {
        {"a cookie the program lacks",
         {"-auth", authority},
         false,
         "Authorization required, but no authorization protocol specified"},
        {"a server at its client limit", {"-maxclients", "64"}, true, "Maximum number of clients reached"},
    };
    sandbox.Set("XAUTHORITY", sandbox.Path() + "/no-cookies");
    sandbox.Unset(WindowSystemVariable);
    const std::string folder = Folder("installed");
    WriteText(folder + "/setup.state", "<install name=\"Demo\"/>");
    const std::string log = Script() + IoTexts::MessageLogSuffix;
    WriteText(Script(), "");
    ProgramRun run;
    run.program = CopySetup(folder + "/setup");
    run.folder = sandbox.Path();
    for (const Case& c : cases) {
        x11test::XvfbServer server(false, c.server);
        if (!server.IsRunning()) {
            if (x11test::XvfbServer::Required())
                FAIL() << server.GetFailure();
            GTEST_SKIP() << server.GetFailure();
        }
        std::vector<Display*> taken;
        while (c.filled && taken.size() < 1024) {
            Display* display = XOpenDisplay(server.GetDisplay().c_str());
            if (display == nullptr)
                break;
            taken.push_back(display);
        }
        sandbox.Set("DISPLAY", server.GetDisplay());
        fs::remove(log);
        const ProgramResult ran = RunProgram(sandbox, run);
        for (Display* display : taken)
            XCloseDisplay(display);
        EXPECT_EQ(ran.exitCode, YSetupApplication::FailureCode) << c.name;
        EXPECT_EQ(ReadLines(log), std::vector<std::string>{Error(
                                      std::string(InstallerUiTexts::UninstallerNeedsDisplay) + " " +
                                      Fill(WindowingTexts::CouldNotOpenDisplay, server.GetDisplay()) + " " +
                                      Fill(WindowingTexts::DisplayRefused, c.reason))})
            << c.name;
        size_t attempts = 0;
        for (size_t at = ran.errors.find(c.reason); at != std::string::npos;
             at = ran.errors.find(c.reason, at + 1))
            ++attempts;
        EXPECT_EQ(attempts, 1u) << c.name << "\n" << ran.errors;
    }
}

TEST_F(SetupProgramModes, AnXServerThatResetsWhenIdleIsAlwaysTakenForTheDisplayItIs)
{
    // The server resets after each round's last connection has closed, as a fresh one does.
    x11test::XvfbServer server(true);
    if (!server.IsRunning()) {
        if (x11test::XvfbServer::Required())
            FAIL() << server.GetFailure();
        GTEST_SKIP() << server.GetFailure();
    }
    sandbox.Set("DISPLAY", server.GetDisplay());
    sandbox.Unset(WindowSystemVariable);
    // An installed copy whose record names no folder: with windows the uninstaller says so at once,
    // so that each run ends right after its choice of display.
    const std::string folder = Folder("installed");
    const std::string program = CopySetup(folder + "/setup");
    WriteText(folder + "/setup.state", "<install name=\"Demo\"/>");
    const std::vector<std::string> withWindows = {Error("Could not find required attribute (mainpath).")};
    // Rounds of programs started side by side, each answering from a script of its own; only the
    // scripts' logs are read.
    constexpr int Rounds = 25;
    constexpr int SideBySide = 4;
    // A sixth of each start's work is the sanitizer's search for leaks at its end; the other runs
    // of the program search on these paths.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string leaksUnchecked = std::string("ASAN_OPTIONS=") +
                                       (sanitizer != nullptr ? std::string(sanitizer) + ":" : "") +
                                       "detect_leaks=0";
    int refused = 0;
    std::string firstRefusal;
    for (int round = 0; round < Rounds; ++round) {
        std::vector<StartedProgram> started;
        for (int slot = 0; slot < SideBySide; ++slot) {
            const std::string script = sandbox.Path() + "/answers" + std::to_string(slot) + ".txt";
            WriteText(script, "");
            fs::remove(script + IoTexts::MessageLogSuffix);
            ProgramRun run;
            run.program = program;
            run.folder = sandbox.Path();
            run.environment = {std::string(IoTexts::MessageScriptVariable) + "=" + script, leaksUnchecked};
            started.push_back(StartProgram(sandbox, run));
        }
        for (int slot = 0; slot < SideBySide; ++slot) {
            FinishProgram(started[static_cast<size_t>(slot)]);
            std::vector<std::string> messages;
            for (const std::string& line : ReadLines(sandbox.Path() + "/answers" + std::to_string(slot) +
                                                     ".txt" + IoTexts::MessageLogSuffix))
                if (line.rfind("progress", 0) != 0)
                    messages.push_back(line);
            if (messages != withWindows) {
                ++refused;
                if (firstRefusal.empty() && !messages.empty())
                    firstRefusal = messages.front();
            }
        }
    }
    EXPECT_EQ(refused, 0) << "of " << Rounds * SideBySide
                          << " runs did not take the display; the first said: " << firstRefusal;
}

// The run modes on a display whose server serves the test from a thread of its own.
class SetupProgramDisplayThreads : public SetupProgramModes
{
protected:
    // The uninstaller of an installed copy whose record names no folder, on the display in front
    // of the test's server: with windows it says so.
    void ExpectTheWindowsOn(const x11test::ResettingXDisplay& display)
    {
        ASSERT_FALSE(display.GetDisplay().empty()) << display.GetFailure();
        sandbox.Set("DISPLAY", display.GetDisplay());
        sandbox.Unset(WindowSystemVariable);
        const std::string folder = Folder("installed");
        const std::string program = CopySetup(folder + "/setup");
        WriteText(folder + "/setup.state", "<install name=\"Demo\"/>");
        const RunResult result = Run(program, {}, sandbox.Path());
        EXPECT_EQ(result.messages,
                  std::vector<std::string>{Error("Could not find required attribute (mainpath).")});
        EXPECT_EQ(result.exitCode, YSetupApplication::FailureCode);
    }
};

TEST_F(SetupProgramDisplayThreads, TheDisplayCheckedIsTheConnectionTheWindowsUse)
{
    Y_REQUIRE_X11();
    // Refuses every connection once the last one has closed: a check that closes its connection
    // and opens another for the windows meets a server in its reset.
    x11test::ResettingXDisplay display(x11test::XvfbServer::Get().GetDisplay());
    ExpectTheWindowsOn(display);
    EXPECT_EQ(display.GetRefused(), 0);
}

TEST_F(SetupProgramDisplayThreads, AConnectionDroppedWhileTheServerResetsIsMadeAgain)
{
    Y_REQUIRE_X11();
    // Another program's last client has just left: the server drops what arrives in its reset,
    // including the look that finds it listening, and then serves.
    x11test::ResettingXDisplay display(x11test::XvfbServer::Get().GetDisplay(), 3);
    ExpectTheWindowsOn(display);
    EXPECT_EQ(display.GetRefused(), 3);
}

TEST_F(SetupProgramModes, XvfbUpdateWithoutServerShowsTheBoxUntilItIsAnswered)
{
    Y_REQUIRE_X11();
    sandbox.Unset(IoTexts::MessageScriptVariable);
    uint16_t closedPort = 0;
    {
        loopback::HttpServer closed(loopback::Always({}));
        closedPort = closed.Port();
    }
    const std::string folder = Folder("installed");
    ProgramRun run;
    run.program = CopySetup(folder + "/setup");
    run.arguments = {"update"};
    run.folder = sandbox.Path();
    WriteText(folder + "/setup.state", "<install name=\"Demo\" mainpath=\"" + folder +
                                           "\" updateaddress=\"127.0.0.1:" + std::to_string(closedPort) +
                                           "\" unsignedupdates=\"1\"/>");
    // The box stays until Enter answers it: the desktop shows what the offscreen run drew.
    const std::vector<std::string> script = {"wait \"Error\"", "park", "shot \"Error\" \"box.png\"",
                                             "key enter"};
    const WalkResult offscreen = RunWalk(sandbox, run, script);
    ASSERT_EQ(offscreen.run.exitCode, YSetupApplication::FailureCode) << offscreen.run.errors;
    ASSERT_EQ(offscreen.shots.count("box.png"), 1u);
    YBitmap rendered;
    rendered.LoadPNGFile(YString::FromUtf8(offscreen.shots.at("box.png").string()));

    X11WalkPlayer player;
    player.expectedShots.emplace("box.png", rendered);
    const WalkResult x11 = player.Run(sandbox, run, script);
    EXPECT_EQ(x11.run.exitCode, YSetupApplication::FailureCode) << x11.run.errors;
    ASSERT_EQ(x11.shots.count("box.png"), 1u);
    YBitmap captured;
    captured.LoadPNGFile(YString::FromUtf8(x11.shots.at("box.png").string()));
    EXPECT_TRUE(SamePixels(captured, rendered)) << "the capture differs from the offscreen rendering";
}

TEST_F(SetupProgramModes, ARefusedDownloadFolderShowsWhyAndEndsTheRunWithAFailure)
{
    sandbox.Unset(IoTexts::MessageScriptVariable);
    const std::string program =
        PackDownloader("<download ID=\"Demo\"><Mirror>http://127.0.0.1:9/</Mirror></download>");
    const std::string downloads = program + DownloaderTexts::FolderSuffix;
    struct Case
    {
        const char* name;
        std::function<void()> plant;
    };
    std::vector<Case> cases = {
        {"a linked download folder", [&] { fs::create_symlink(Folder("elsewhere"), downloads); }},
    };
    if (geteuid() == 0) {
        // Only root can give a folder to somebody else.
        cases.push_back({"a download folder of another user", [&] {
                             fs::create_directories(downloads);
                             ASSERT_EQ(chown(downloads.c_str(), 65534, 65534), 0);
                         }});
    }
    for (const Case& c : cases) {
        fs::remove_all(downloads);
        c.plant();
        const std::vector<std::string> script =
            CloseTheErrorBox(Fill(DownloaderTexts::FolderNotOwn, downloads));
        const WalkResult walk = Walk(program, {}, sandbox.Path(), script);
        EXPECT_EQ(walk.run.exitCode, YSetupApplication::FailureCode) << c.name << "\n" << walk.run.errors;
        EXPECT_EQ(walk.transcript.size(), script.size()) << c.name << "\n" << walk.run.errors;
        EXPECT_TRUE(fs::is_empty(sandbox.Path() + "/elsewhere")) << c.name;
    }
    fs::remove_all(downloads);
}

// The server holds the index's reply for as long as it lives: only the walk's Cancel, given while
// the download waits for it, ends the run.
TEST_F(SetupProgramModes, AWalkCancelsTheDownloadWhileItRuns)
{
    sandbox.Unset(IoTexts::MessageScriptVariable);
    loopback::Reply held;
    held.stall = true;
    loopback::HttpServer server(loopback::Always(held), std::chrono::minutes(5));
    const std::string program =
        PackDownloader("<download ID=\"Demo\"><Mirror>" + server.Url("/") + "</Mirror></download>");
    const std::vector<std::string> script = {
        "wait \"Demo downloader\" 60000",
        std::string("expect \"Demo downloader/info\" text \"") + DownloaderTexts::Connecting + "\"",
        "click \"Demo downloader/cancel\"",
        "wait \"Question\"",
        std::string("expect \"Question/Info\" text \"") + ListsTexts::CancelQuestion + "\"",
        "click \"Question/Button1\"",
        "wait gone \"Demo downloader\""};
    const WalkResult walk = Walk(program, {}, sandbox.Path(), script);
    EXPECT_EQ(walk.run.exitCode, YSetupApplication::CancelCode) << walk.run.errors;
    EXPECT_EQ(walk.transcript.size(), script.size()) << walk.run.errors;
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(SetupProgramModes, UpdateSetupInstallsIntoTheInstallationAndOnlyThenReplacesItsSetupProgram)
{
    // The program decides shared or per-user folders from its own user id.
    const std::string programFiles =
        geteuid() == 0 ? sandbox.Root() + "/opt" : sandbox.Home() + "/.local/opt";
    const std::string installation = programFiles + "/Olvenworks/Demo";
    // The update is as old as the installation: the window asks before it installs again.
    const std::string definition =
        "<install name=\"Demo\"><updateinformation name=\"Fix\" time=\"2013-01-01 00:00:00\"{0}/><files "
        "enabled=\"1\" destination=\"{destination}\" currentpath=\"x\"><file name=\"readme.txt\" "
        "op=\"create\"/></files></install>";
    const auto withNote = [&definition](const std::string& note) {
        std::string text = definition;
        return text.replace(text.find("{0}"), 3, note);
    };
    const std::string program = PackProgram(Folder("download") + "/update", withNote(""));
    // Its note says the update is done: never before the setup program is in place.
    const std::string noted =
        PackProgram(Folder("download") + "/noted-update", withNote(" showinfo=\"Start the demo again.\""));
    struct Case
    {
        const char* name;
        std::vector<std::string> script;
        bool installed;
        // The setup program cannot be written (a full disk, here a file size limit): the update is
        // in, and the user is told of the program that was not replaced, never of success.
        bool setupUnwritable = false;
        bool noted = false;
        // The screen right after the wait for the note shows the note's box.
        bool pictured = false;
    };
    const std::vector<std::string> opened = {"wait \"updateinstaller\"", "advance 100"};
    auto walk = [&](std::vector<std::string> steps) {
        steps.insert(steps.begin(), opened.begin(), opened.end());
        return steps;
    };
    const Case cases[] = {
        {"Exit",
         walk({"click \"updateinstaller/Exit\"", "wait \"Question\"", "advance 100",
               "click \"Question/Button1\""}),
         false},
        {"the reinstall declined",
         walk({"click \"updateinstaller/Process\"", "wait \"Question\"", "advance 100",
               "click \"Question/Button2\""}),
         false},
        {"the reinstall wanted",
         walk({"click \"updateinstaller/Process\"", "wait \"Question\"", "advance 100",
               "click \"Question/Button1\"", "wait \"Information\"", "advance 100",
               "click \"Information/Button1\""}),
         true},
        // The note and the success box, both "Information", one right after the other, walked as
        // docs/walks.md shows.
        {"the note, then the success box",
         {"wait \"updateinstaller\"", "click \"updateinstaller/Process\"", "wait \"Question\"",
          "click \"Question/Button1\"", "wait \"Information\" 3600000", "click \"Information/Button1\"",
          "wait \"Information\"", "click \"Information/Button1\""},
         true,
         false,
         true},
        {"the note on the screen once it was waited for",
         {"wait \"updateinstaller\"", "click \"updateinstaller/Process\"", "wait \"Question\"",
          "click \"Question/Button1\"", "wait \"Information\" 3600000", "shot screen \"screen.png\"",
          "shot \"Information\" \"note.png\"", "click \"Information/Button1\"", "wait \"Information\"",
          "click \"Information/Button1\""},
         true,
         false,
         true,
         true},
        // The update's note is not shown before the error: the setup program is the old one.
        {"the setup program not replaced",
         walk({"click \"updateinstaller/Process\"", "wait \"Question\"", "advance 100",
               "click \"Question/Button1\"", "wait \"Error\"", "advance 100", "click \"Error/Button1\""}),
         true, true},
    };
    for (const Case& c : cases) {
        fs::remove_all(installation);
        WriteInstalledState(installation);
        WriteText(installation + "/setup", "old setup program");
        const WalkResult result = c.setupUnwritable
                                      ? Walk("/bin/sh", {"-c", "ulimit -f 2048 && exec \"$0\" \"$@\"", noted},
                                             sandbox.Path(), c.script)
                                      : Walk(c.noted ? noted : program, {}, sandbox.Path(), c.script);
        // Leaving the update uninstalled is the user's choice, told apart from an installation.
        EXPECT_EQ(result.run.exitCode, c.setupUnwritable ? YSetupApplication::FailureCode
                                       : c.installed     ? 0
                                                         : YSetupApplication::CancelCode)
            << c.name << result.run.errors;
        EXPECT_EQ(result.transcript.size(), c.script.size()) << c.name << result.run.errors;
        EXPECT_EQ(fs::exists(installation + "/program/readme.txt"), c.installed) << c.name;
        // The setup program becomes the running one without its payload.
        EXPECT_EQ(SameBytes(installation + "/setup", SetupProgram()), c.installed && !c.setupUnwritable)
            << c.name;
        if (c.setupUnwritable)
            EXPECT_EQ(ReadText(installation + "/setup"), "old setup program");
        if (c.pictured) {
            ASSERT_EQ(result.shots.count("screen.png"), 1u) << result.run.errors;
            ASSERT_EQ(result.shots.count("note.png"), 1u) << result.run.errors;
            YBitmap screen, note;
            screen.LoadPNGFile(YString::FromUtf8(result.shots.at("screen.png").string()));
            note.LoadPNGFile(YString::FromUtf8(result.shots.at("note.png").string()));
            EXPECT_TRUE(drawingtest::FindPicture(screen, note)) << "the note's box is not on the screen";
        }
        EXPECT_FALSE(IsThere(installation + "/setup.lock")) << c.name;
    }
}

// Under a window manager a box stays above the window it belongs to, also when the window's
// worker thread shows it, or when another program has the focus as it opens: it is transient for the
// window, and a click on the window leaves it on top with the keys rather than hiding it behind a
// window that waits for it.
TEST_F(SetupProgramModes, XvfbABoxStaysAboveItsWindowWhenTheWindowIsClicked)
{
    Y_REQUIRE_X11();
    x11test::OpenboxDesktop desktop(1024, 768);
    if (!desktop.IsRunning()) {
        if (x11test::XvfbServer::Required())
            FAIL() << desktop.GetFailure();
        GTEST_SKIP() << desktop.GetFailure();
    }
    sandbox.Unset(IoTexts::MessageScriptVariable);
    // Root with no user to open a document for shows its address in a box instead.
    for (const char* invoking : {"SUDO_UID", "SUDO_GID", "PKEXEC_UID"})
        sandbox.Unset(invoking);
    const std::string programFiles =
        geteuid() == 0 ? sandbox.Root() + "/opt" : sandbox.Home() + "/.local/opt";
    const std::string installation = programFiles + "/Olvenworks/Demo";
    const std::string unwritable(250, 'n');
    // The update manager's updates, signed by the publisher of the installed copy.
    const SignedUpdate update = PublishFix(" showinfo=\"The update is installed.\"");
    updatetest::FakeUpdateServer server;
    Serve(server, update);
    // A closing step that waits until the test lets it end, then the readme.
    const std::string hold = sandbox.Path() + "/hold";
    ASSERT_EQ(mkfifo(hold.c_str(), 0600), 0);
    WriteText(sandbox.Path() + "/hold.sh", "#!/bin/sh\nread line < '" + hold + "'\n");
    fs::permissions(sandbox.Path() + "/hold.sh", fs::perms::owner_all);
    WriteText(sandbox.Path() + "/readme.txt", "Read me.");
    const Window terminal = desktop.OpenOtherProgramsWindow("Terminal", 904, 648, 110, 110);
    ASSERT_NE(terminal, 0u);
    const auto click = [&](Window window, int x, int y) {
        return desktop.Run({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x),
                            std::to_string(y), "click", "1"});
    };
    struct Case
    {
        const char* name;
        std::string program;
        std::vector<std::string> arguments;
        const char* window;
        const char* box;
        // Where in the window a click goes before Return; none when x is negative.
        int x = -1;
        int y = -1;
        // The box opens once the closing step that waits has ended, while the terminal has the focus.
        bool held = false;
    };
    const Case cases[] = {
        // The copy asks from the install thread whether to try a file again.
        {"the copy's question",
         PackProgram(Folder("download") + "/setup",
                     "<install name=\"Demo\"><files enabled=\"1\" destination=\"{programfiles}/Demo\"><file "
                     "name=\"" +
                         unwritable + "\" op=\"create\"/></files></install>",
                     {{unwritable, "second"}}),
         {},
         "Demo installer",
         "Question"},
        // The update's note comes from the processing thread.
        {"the update installer's note",
         PackProgram(
             Folder("download") + "/noted-update",
             "<install name=\"Demo\"><updateinformation name=\"Fix\" time=\"2014-01-01 00:00:00\" "
             "showinfo=\"The update is installed.\"/><files enabled=\"1\" destination=\"{destination}\" "
             "currentpath=\"x\"><file name=\"readme.txt\" op=\"create\"/></files></install>"),
         {},
         "Demo update manager",
         "Information"},
        // The update manager's note of an update comes from its processing thread too; Return on the
        // update's row downloads and installs it.
        {"the update manager's note",
         InstallSignedCopy(server.HostPort()),
         {"update"},
         "Demo update manager",
         "Information",
         150,
         100},
        // The readme that root does not open is told by a box of the main thread.
        {"root's readme box",
         PackProgram(
             Folder("held") + "/setup",
             "<install name=\"Demo\"><onstart><info type=\"introduction\"/><execute destination=\"" +
                 sandbox.Path() + "/hold.sh\" wait=\"1\">Set up</execute><execute destination=\"" +
                 sandbox.Path() +
                 "/readme.txt\">Show the readme</execute><info title=\"Read\">Read.</info></onstart><files "
                 "enabled=\"1\" currentpath=\"x\"><file name=\"readme.txt\" "
                 "op=\"create\"/></files></install>"),
         {},
         "Demo installer",
         "Information",
         -1,
         -1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.held && geteuid() != 0)
            continue;
        fs::remove_all(installation);
        WriteInstalledState(installation);
        ProgramRun run;
        run.program = c.program;
        run.arguments = c.arguments;
        run.folder = sandbox.Path();
        run.environment = {"DISPLAY=" + desktop.GetDisplay(), "YWINDOW_SYSTEM="};
        StartedProgram started = StartProgram(sandbox, run);
        Window window = 0;
        // Return on the first page goes on: the wizard installs, the update installer processes.
        ASSERT_TRUE(desktop.WaitFor([&] {
            window = desktop.FindWindow(c.window);
            return window != 0 && desktop.HasFocus(window);
        })) << "no window \""
            << c.window << "\" focused";
        if (c.x >= 0) {
            ASSERT_EQ(click(window, c.x, c.y), 0);
        }
        ASSERT_EQ(desktop.Run({"xdotool", "key", "Return"}), 0);
        int held = -1;
        if (c.held) {
            // The step waits; meanwhile the person turns to another program, then the step ends.
            ASSERT_TRUE(
                desktop.WaitFor([&] { return (held = open(hold.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }));
            ASSERT_EQ(click(terminal, 10, 10), 0);
            ASSERT_TRUE(desktop.WaitFor([&] { return desktop.HasFocus(terminal); }));
            ASSERT_EQ(write(held, "go\n", 3), 3);
            close(held);
        }
        Window box = 0;
        ASSERT_TRUE(desktop.WaitFor([&] { return (box = desktop.FindWindow(c.box)) != 0; }))
            << "no box \"" << c.box << "\"";
        EXPECT_EQ(desktop.TransientFor(box), window);
        // Away to another program and back by a click on the window: the box stays on top and takes
        // the keys, so Return answers it.
        ASSERT_EQ(click(terminal, 10, 10), 0);
        ASSERT_TRUE(desktop.WaitFor([&] { return desktop.HasFocus(terminal); }));
        ASSERT_EQ(click(window, 30, 30), 0);
        EXPECT_TRUE(desktop.WaitFor([&] { return desktop.HasFocus(box); }))
            << "the keys stayed with the window";
        EXPECT_GT(desktop.StackingPlace(box), desktop.StackingPlace(window))
            << "the box went behind its window";
        // No to the copy's question, which Yes would ask again; a note may be followed by another box.
        if (c.box == std::string("Question"))
            ASSERT_EQ(desktop.Run({"xdotool", "key", "Tab"}), 0);
        ASSERT_EQ(desktop.Run({"xdotool", "key", "Return"}), 0);
        EXPECT_TRUE(desktop.WaitFor([&] { return desktop.FindWindow(c.box) != box; }))
            << "Return left the box open";
        // An end while a box waits answers it as No or Ok.
        kill(started.result.pid, SIGTERM);
        FinishProgram(started);
    }
}

TEST_F(SetupProgramModes, AnEndWhileTheCopyAsksToTryAgainAnswersNoAndTakesBack)
{
    sandbox.Unset(IoTexts::MessageScriptVariable);
    const std::string installation =
        (geteuid() == 0 ? sandbox.Root() + "/opt" : sandbox.Home() + "/.local/opt") + "/Demo";
    const std::string program = PackProductWhoseCopyAsks();
    const std::string asked = "wait \"Question\" 3600000";
    const std::vector<std::string> toTheCopy = {"wait \"YSetupWindow/components\"",
                                                "advance 100",
                                                "click \"YSetupWindow/Next\"",
                                                "wait \"YSetupWindow/directories\"",
                                                "advance 100",
                                                "click \"YSetupWindow/Next\"",
                                                asked};
    struct Case
    {
        const char* name;
        const char* failingStep;
    };
    const Case cases[] = {
        {"a walk that fails on the question's thread", "expect \"Question/Button1\" hidden"},
        {"a walk that fails on the wizard's thread", "expect \"YSetupWindow/Next\" enabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(installation);
        ProgramRun run;
        run.program = program;
        run.folder = sandbox.Path();
        // Ended by the end's own bound, the run would still be asking after it.
        run.limit = std::chrono::seconds(50);
        const WalkResult walk = RunWalk(sandbox, run, Joined(toTheCopy, {c.failingStep}));
        EXPECT_EQ(walk.run.exitCode, YUIScript::StepFailedCode) << walk.run.errors;
        // The question seen, then the failing step.
        ASSERT_EQ(walk.transcript.size(), toTheCopy.size() + 2) << walk.run.errors;
        EXPECT_EQ(walk.transcript.back().rfind("failed: step \"line 8: ", 0), 0u) << walk.run.errors;
        EXPECT_FALSE(fs::exists(installation)) << "the first file, the record and the folder are taken back";
    }
}

// The display ends while the copy asks whether to try a file again, on the thread that copies
// (the install thread, the update's processing thread), which notices the loss first: the question
// is answered No, and what the copy wrote, the installation's record and an update's staged file
// are taken back before the run ends with 1.
TEST_F(SetupProgramModes, XvfbADisplayLostWhileTheCopyAsksTakesBackWhatTheCopyWrote)
{
    Y_REQUIRE_X11();
    sandbox.Unset(IoTexts::MessageScriptVariable);
    const std::string programFiles =
        geteuid() == 0 ? sandbox.Root() + "/opt" : sandbox.Home() + "/.local/opt";
    const std::string installation = programFiles + "/Olvenworks/Demo";
    const std::string unwritable(250, 'n');
    // The first file is written (an update's staged beside its target), the second cannot be.
    const std::string files = "<file name=\"fix.txt\" op=\"create\"/><file name=\"" + unwritable +
                              "\" op=\"create\"/>";
    const std::vector<std::pair<std::string, std::string>> content = {{"fix.txt", "fixed"},
                                                                      {unwritable, "second"}};
    const SignedUpdate update = PublishFix("", {content.begin(), content.end()});
    updatetest::FakeUpdateServer server;
    Serve(server, update);
    struct Case
    {
        const char* name;
        std::string program;
        std::vector<std::string> arguments;
        // The installation the run works on; none before the run when empty.
        std::string folder;
        std::vector<std::string> script;
    };
    // Return on the components page and on the folders page installs.
    const std::string wizard = PackProgram(
        Folder("download") + "/setup",
        "<install name=\"Demo\"><directory id=\"destination\" name=\"Program folder\" default=\"" +
            installation +
            "\"/><files enabled=\"1\" destination=\"{destination}/program\" currentpath=\"x\">" + files +
            "</files></install>",
        content);
    const std::vector<std::string> install = {"wait \"Demo installer\"", "key enter", "key enter",
                                              "wait \"Question\""};
    const Case cases[] = {
        {"the wizard's first installation", wizard, {}, "", install},
        {"the wizard over an installation", wizard, {}, installation, install},
        // Return processes the update.
        {"the update installer",
         PackProgram(Folder("download") + "/update",
                     "<install name=\"Demo\"><updateinformation name=\"Fix\" time=\"2014-01-01 "
                     "00:00:00\"/><files enabled=\"1\" destination=\"{destination}\" currentpath=\"x\">" +
                         files + "</files></install>",
                     content),
         {},
         installation,
         {"wait \"Demo update manager\"", "key enter", "wait \"Question\""}},
        // Return on the update's row downloads and installs it.
        {"the update manager",
         InstallSignedCopy(server.HostPort()),
         {"update"},
         Folder("installed"),
         {"wait \"Demo update manager\"", "click-at \"Demo update manager\" 150 100", "key enter",
          "wait \"Question\""}},
    };
    for (const Case& c : cases) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(std::string(c.name) +
                         (whole ? ", the server ended" : ", the box's connection cut"));
            fs::remove_all(installation);
            std::string record;
            if (c.folder == installation)
                WriteInstalledState(installation);
            if (!c.folder.empty()) {
                fs::remove_all(c.folder + "/program");
                record = ReadText(c.folder + "/setup.state");
            }
            // A server of the test's own, ended while the question is up; or only the connection of
            // the thread that asks, which notices first then.
            x11test::XvfbServer display;
            ASSERT_TRUE(display.IsRunning()) << display.GetFailure();
            programtest::X11WalkPlayer player(display);
            player.afterSteps = [&display, whole] {
                if (whole)
                    display.Stop();
                else
                    EXPECT_EQ(display.Run({"xdotool", "search", "--name", "^Question$", "windowkill"}), 0);
            };
            ProgramRun run;
            run.program = c.program;
            run.arguments = c.arguments;
            run.folder = sandbox.Path();
            const WalkResult walk = player.Run(sandbox, run, c.script);
            EXPECT_EQ(walk.run.exitCode, YSetupApplication::FailureCode) << walk.run.errors;
            EXPECT_NE(walk.run.errors.find(IoTexts::DisplayLost), std::string::npos) << walk.run.errors;
            if (c.folder.empty()) {
                EXPECT_FALSE(fs::exists(installation))
                    << "the first file, setup and its record are taken back";
                continue;
            }
            EXPECT_EQ(ReadText(c.folder + "/setup.state"), record);
            // Neither the first file nor its staged copy stays; nor the lock.
            std::vector<std::string> left;
            for (const auto& entry : fs::recursive_directory_iterator(c.folder))
                left.push_back(fs::relative(entry.path(), c.folder).string());
            std::sort(left.begin(), left.end());
            const std::vector<std::string> before =
                c.folder == installation ? std::vector<std::string>{"setup.state"}
                                         : std::vector<std::string>{"setup", "setup.state"};
            EXPECT_EQ(left, before);
        }
    }
}

// A walk that fails right after the folders page's Next, whether the end meets the installation
// before or during its copy, leaves nothing of the run: the new main folder and the folders made on
// the way go; a main folder that was there stays.
TEST_F(SetupProgramModes, AWalkThatFailsRightAfterTheFoldersPageLeavesNothingOfTheRun)
{
    sandbox.Unset(IoTexts::MessageScriptVariable);
    const std::string above = (geteuid() == 0 ? sandbox.Root() + "/opt" : sandbox.Home() + "/.local/opt");
    const std::string installation = above + "/Demo";
    // A copy that began waits in its question: the run cannot end whole before the end meets it.
    const std::string program = PackProductWhoseCopyAsks();
    const std::vector<std::string> walk = {"wait \"YSetupWindow/components\"", "advance 100",
                                           "click \"YSetupWindow/Next\"", "wait \"YSetupWindow/directories\"",
                                           "advance 100", "click \"YSetupWindow/Next\"",
                                           // The processing page's Next is never enabled.
                                           "expect \"YSetupWindow/Next\" enabled"};
    for (const bool there : {false, true}) {
        SCOPED_TRACE(there ? "a main folder that was there" : "a new main folder");
        fs::remove_all(above);
        if (there)
            fs::create_directories(installation);
        ProgramRun run;
        run.program = program;
        run.folder = sandbox.Path();
        const WalkResult result = RunWalk(sandbox, run, walk);
        EXPECT_EQ(result.run.exitCode, YUIScript::StepFailedCode) << result.run.errors;
        EXPECT_EQ(fs::exists(installation), there);
        if (there)
            EXPECT_TRUE(fs::is_empty(installation));
        else
            EXPECT_FALSE(fs::exists(above)) << "made on the way";
    }
}

TEST_F(SetupProgramModes, AttributeNamedUpdateinformationDoesNotChooseUpdateSetup)
{
    const std::string program = PackProgram(
        Folder("download") + "/setup",
        "<install name=\"Demo\" updateinformation=\"1\"><files enabled=\"1\" currentpath=\"x\"><file "
        "name=\"readme.txt\" op=\"create\"/></files></install>");
    const RunResult result = Run(program, {}, sandbox.Path());
    EXPECT_EQ(result.messages, std::vector<std::string>{NoDisplay()});
}

TEST_F(SetupProgramModes, DownloadDescriptionStartsTheDownloader)
{
    const std::string program = PackDownloader("<download ID=\"Demo\"/>");
    const RunResult result = Run(program, {}, sandbox.Path());
    EXPECT_EQ(result.exitCode, YSetupApplication::FailureCode);
    EXPECT_EQ(result.messages, std::vector<std::string>{Error(DownloaderTexts::NoMirrors)});
}

TEST_F(SetupProgramModes, ADownloadThatDoesNotCompleteEndsTheRunWithItsCode)
{
    // One file in two parts; the server answers what the case lets it.
    const std::string parts[] = {"#!/bin/sh\n", "exit 0\n"};
    const auto md5 = [](const std::string& bytes) {
        return YMD5Stream::HashBufferToText(bytes.data(), static_cast<int32_t>(bytes.size())).ToStdUtf8();
    };
    const std::string index = "<Download Size=\"17\"><File ID=\"DemoSetup\" md5=\"" +
                              md5(parts[0] + parts[1]) + "\">DemoSetup<Part md5=\"" + md5(parts[0]) +
                              "\">000</Part><Part md5=\"" + md5(parts[1]) + "\">001</Part></File></Download>";
    const auto ok = [](const std::string& body) {
        return loopback::Reply{"HTTP/1.0 200 OK\nContent-Length: " + std::to_string(body.size()) + "\n\n" +
                               body};
    };
    loopback::HttpServer server([&](size_t, const std::string& request) {
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        if (path == "/Demo/INDEX.ZIP")
            return ok(index);
        if (path == "/Demo/INDEX.ZIP.sig")
            return ok(std::string(128, 'a'));
        if (path == "/Demo/DemoSetup.000.zip" || path == "/Demo/DemoSetup.001.zip")
            return ok(parts[path[path.size() - 5] - '0']);
        return loopback::Reply{"HTTP/1.0 404 Not Found\n\n"};
    });
    uint16_t closedPort = 0;
    {
        loopback::HttpServer closed(loopback::Always({}));
        closedPort = closed.Port();
    }
    struct Case
    {
        const char* name;
        std::string mirror;
        std::string attributes;
        std::vector<std::string> answers;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"no mirror answers",
         "http://127.0.0.1:" + std::to_string(closedPort),
         "",
         {},
         YSetupApplication::FailureCode,
         Error(DownloaderTexts::NoServer)},
        {"a tampered index",
         server.Url(""),
         " publickey=\"" + std::string(64, 'b') + "\"",
         {},
         YSetupApplication::FailureCode,
         Error(DownloaderTexts::IndexNotSigned)},
        // Reports: the window, "Downloading files...", the stored value, then the first part.
        {"cancelled after the first part",
         server.Url(""),
         "",
         {"cancel-progress 4"},
         YSetupApplication::CancelCode,
         Information(DownloaderTexts::DownloadStopped)},
    };
    for (const Case& c : cases) {
        const std::string program = PackDownloader("<download ID=\"Demo\"" + c.attributes + "><Mirror>" +
                                                   c.mirror + "</Mirror></download>");
        fs::remove_all(program + DownloaderTexts::FolderSuffix);
        const RunResult result = Run(program, {}, sandbox.Path(), c.answers);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(result.messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_NE(result.exitCode, 0) << c.name;
    }
}

TEST_F(SetupProgramModes, RunAsRootAnswersFileThatOthersMayWriteIsIgnored)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the rule holds for a program run as root";
    const std::string folder = Folder("bin");
    WriteText(folder + "/x.bin", "abc");
    const std::string program = CopySetup(folder + "/setup");
    // Run writes the answers file again and keeps its mode.
    WriteText(Script(), "");
    fs::permissions(Script(), fs::perms(0666));
    const RunResult result = Run(program, {"md5", "x.bin"}, folder);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.messages.empty()) << "no log is written: the console answered";
}

TEST_F(SetupProgramModes, OffscreenWalkAnswersTheChecksumPrompt)
{
    const std::string program = CopySetup(Folder("bin") + "/setup");
    const std::string work = Folder("work");
    WriteText(work + "/x.bin", std::string(100000, 'w'));
    const std::string digest = Md5Sum(work + "/x.bin");
    ASSERT_EQ(digest.size(), 32u);
    const std::string prompt =
        std::string("form: prompt\t") + T::GenerateMd5 + "\t" + T::ResultingMd5HashIs + "\t";
    struct Case
    {
        const char* answer;
        std::string form;
    };
    const Case cases[] = {
        {"answer ok", prompt + digest + "\t1"},
        {"answer cancel", prompt + digest + "\t2"},
        {"answer text \"copied\"", prompt + "copied\t1"},
    };
    for (const Case& c : cases) {
        const WalkResult walk =
            Walk(program, {"md5", "x.bin"}, work, {"# the prompt that shows the hash", c.answer});
        EXPECT_EQ(walk.run.exitCode, 0) << c.answer << "\n" << walk.run.errors;
        EXPECT_EQ(walk.transcript, (std::vector<std::string>{"line 2: " + std::string(c.answer), c.form}))
            << c.answer << "\n"
            << walk.run.errors;
        EXPECT_EQ(ReadText(work + "/x.bin.md5"), digest + "\n") << c.answer;
    }
    // Without the variable the answers file serves, and nothing goes to the transcript.
    const RunResult plain = Run(program, {"md5", "x.bin"}, work, {"ok"});
    EXPECT_EQ(plain.messages.size(), 1u);
}

TEST_F(SetupProgramModes, OffscreenWalkAnswersTheDamagedSetupDataQuestion)
{
    const std::string folder = Folder("product");
    const std::string program = CopySetup(folder + "/setup");
    PackSetupData(folder, Product);
    WriteText(folder + "/setup.dat.md5", ReadText(folder + "/setup.dat.md5").substr(0, 32) + " \n");
    struct Case
    {
        const char* answer;
        std::vector<std::string> then;
        int exitCode;
        std::vector<std::string> transcript;
    };
    const std::vector<std::string> leave = LeaveTheWizard();
    std::vector<std::string> walkedThrough = {"line 1: answer yes",
                                              "form: " + Question(T::CorruptQuestion, 3)};
    for (size_t i = 0; i < leave.size(); ++i)
        walkedThrough.push_back("line " + std::to_string(i + 2) + ": " + leave[i]);
    const Case cases[] = {
        {"answer no", {}, 255, {"line 1: answer no", "form: " + Question(T::CorruptQuestion, 4)}},
        {"answer yes", leave, YSetupApplication::CancelCode, walkedThrough},
    };
    for (const Case& c : cases) {
        const WalkResult walk = Walk(program, {}, sandbox.Path(), Joined({c.answer}, c.then));
        EXPECT_EQ(walk.run.exitCode, c.exitCode) << c.answer << "\n" << walk.run.errors;
        EXPECT_EQ(walk.transcript, c.transcript) << c.answer;
    }
}

TEST_F(SetupProgramModes, OffscreenWalkDrivesTheChecksumPromptWindow)
{
    // No answers file: the framework's windows show the forms and the walk's keys answer them.
    sandbox.Unset(IoTexts::MessageScriptVariable);
    const std::string program = CopySetup(Folder("bin") + "/setup");
    const std::string work = Folder("work");
    WriteText(work + "/x.bin", std::string(100000, 'w'));
    const std::string digest = Md5Sum(work + "/x.bin");
    ASSERT_EQ(digest.size(), 32u);
    struct Case
    {
        const char* name;
        const char* close;
    };
    const Case cases[] = {{"confirmed", "key enter"}};
    for (const Case& c : cases) {
        fs::remove(work + "/x.bin.md5");
        const WalkResult walk =
            Walk(program, {"md5", "x.bin"}, work,
                 {"wait \"Generate MD5\"", "expect \"EditDialog/Editor\" text \"" + digest + "\"",
                  "expect \"EditDialog/Info\" visible", c.close});
        EXPECT_EQ(walk.run.exitCode, 0) << c.name << "\n" << walk.run.errors;
        ASSERT_FALSE(walk.transcript.empty()) << c.name << "\n" << walk.run.errors;
        EXPECT_EQ(walk.transcript.back(), "line 4: " + std::string(c.close)) << c.name << "\n"
                                                                             << walk.run.errors;
        EXPECT_EQ(ReadText(work + "/x.bin.md5"), digest + "\n") << c.name;
    }
}

TEST_F(SetupProgramModes, OffscreenWalkAnswersTheDamagedSetupDataQuestionInItsBox)
{
    sandbox.Unset(IoTexts::MessageScriptVariable);
    const std::string folder = Folder("product");
    const std::string program = CopySetup(folder + "/setup");
    PackSetupData(folder, Product);
    WriteText(folder + "/setup.dat.md5", ReadText(folder + "/setup.dat.md5").substr(0, 32) + " \n");
    struct Case
    {
        const char* name;
        std::vector<std::string> script;
        int exitCode;
    };
    // The progress window just went: input waits for the pause after a hide.
    const Case cases[] = {
        {"Enter on No, the default", {"wait \"Question\"", "advance 100", "key enter"}, 255},
        {"a click on No", {"wait \"Question\"", "advance 100", "click \"Question/Button2\""}, 255},
        {"Escape leaves the question open",
         {"wait \"Question\"", "advance 100", "key escape", "expect \"Question/Button2\" visible",
          "key enter"},
         255},
        {"Yes goes on to the wizard, which Exit leaves",
         Joined({"wait \"Question\"", "advance 100", "click \"Question/Button1\""}, LeaveTheWizard()),
         YSetupApplication::CancelCode},
    };
    for (const Case& c : cases) {
        const WalkResult walk = Walk(program, {}, sandbox.Path(), c.script);
        EXPECT_EQ(walk.run.exitCode, c.exitCode) << c.name << "\n" << walk.run.errors;
        EXPECT_EQ(walk.transcript.size(), c.script.size()) << c.name << "\n" << walk.run.errors;
    }
}

TEST_F(SetupProgramModes, XvfbWalkAnswersTheQuestionAndThePromptByKeysAsTheOffscreenWalkDoes)
{
    Y_REQUIRE_X11();
    sandbox.Unset(IoTexts::MessageScriptVariable);
    const std::string program = CopySetup(Folder("bin") + "/setup");
    const std::string work = Folder("work");
    WriteText(work + "/x.bin", std::string(100000, 'w'));
    const std::string digest = Md5Sum(work + "/x.bin");
    const std::string product = Folder("product");
    const std::string damaged = CopySetup(product + "/setup");
    PackSetupData(product, Product);
    WriteText(product + "/setup.dat.md5", ReadText(product + "/setup.dat.md5").substr(0, 32) + " \n");
    // Each shot is a static end state: the pointer parked, no caret (Tab takes the focus from the
    // prompt's edit to OK), the progress window gone.
    struct Case
    {
        const char* name;
        std::string program;
        std::vector<std::string> arguments;
        std::string folder;
        std::vector<std::string> script;
        int exitCode;
    };
    const Case cases[] = {
        {"the prompt, confirmed",
         program,
         {"md5", "x.bin"},
         work,
         {"wait \"Generate MD5\"", "key tab", "park", "shot \"Generate MD5\" \"form.png\"", "key enter"},
         0},
        {"the question, No by Enter",
         damaged,
         {},
         sandbox.Path(),
         {"wait \"Question\"", "park", "shot \"Question\" \"form.png\"", "key enter"},
         255},
        {"the question, Yes by Tab and Enter",
         damaged,
         {},
         sandbox.Path(),
         // The wizard by its caption, left by keys: Tab from Next to Exit, Yes (the default)
         // to its question, and Exit, which keeps the focus, on the abort page.
         {"wait \"Question\"", "key tab", "park", "shot \"Question\" \"form.png\"", "key enter",
          "wait \"Demo installer\"", "key tab", "key enter", "wait \"Question\"", "key enter",
          "wait gone \"Question\"", "key enter"},
         YSetupApplication::CancelCode},
    };
    for (const Case& c : cases) {
        ProgramRun run;
        run.program = c.program;
        run.arguments = c.arguments;
        run.folder = c.folder;
        fs::remove(work + "/x.bin.md5");
        const WalkResult offscreen = RunWalk(sandbox, run, c.script);
        ASSERT_EQ(offscreen.run.exitCode, c.exitCode) << c.name << "\n" << offscreen.run.errors;
        ASSERT_EQ(offscreen.shots.count("form.png"), 1u) << c.name;
        YBitmap rendered;
        rendered.LoadPNGFile(YString::FromUtf8(offscreen.shots.at("form.png").string()));

        fs::remove(work + "/x.bin.md5");
        X11WalkPlayer player;
        player.expectedShots.emplace("form.png", rendered);
        const WalkResult x11 = player.Run(sandbox, run, c.script);
        EXPECT_EQ(x11.run.exitCode, c.exitCode) << c.name << "\n" << x11.run.errors;
        ASSERT_EQ(x11.shots.count("form.png"), 1u) << c.name;
        YBitmap captured;
        captured.LoadPNGFile(YString::FromUtf8(x11.shots.at("form.png").string()));
        EXPECT_TRUE(SamePixels(captured, rendered))
            << c.name << ": the capture differs from the offscreen rendering";
        if (c.program == program) {
            EXPECT_EQ(ReadText(work + "/x.bin.md5"), digest + "\n") << c.name;
        }
    }
}

TEST_F(SetupProgramModes, ADefinitionWithoutOptionalKeysInstallsFromItsFirstPage)
{
    const std::string program =
        PackProgram(Folder("download") + "/setup",
                    "<install name=\"Plain\"><files enabled=\"1\" destination=\"{programfiles}/Plain\"><file "
                    "name=\"readme.txt\" op=\"create\"/></files></install>");
    // Its one group is the first page's one component; Next installs it, and with no page after
    // the installation the wizard ends there.
    const std::vector<std::string> script = {"wait \"YSetupWindow/components\"",
                                             "click \"YSetupWindow/Next\""};
    const WalkResult walk = Walk(program, {}, sandbox.Path(), script);
    EXPECT_EQ(walk.run.exitCode, 0) << walk.run.errors;
    EXPECT_EQ(walk.transcript.size(), script.size()) << walk.run.errors;
    // The program decides shared or per-user folders from its own user id.
    const std::string programFiles =
        geteuid() == 0 ? sandbox.Root() + "/opt" : sandbox.Home() + "/.local/opt";
    EXPECT_EQ(ReadText(programFiles + "/Plain/readme.txt"), "hello");
}

TEST_F(SetupProgramModes, WalkWithStepsLeftWhenTheProgramEndsFails)
{
    const std::string program = CopySetup(Folder("bin") + "/setup");
    const std::string work = Folder("work");
    WriteText(work + "/x.bin", "abc");
    const WalkResult walk = Walk(program, {"md5", "x.bin"}, work, {"answer ok", "", "answer yes"});
    EXPECT_EQ(walk.run.exitCode, YUIScript::StepFailedCode) << walk.run.errors;
    ASSERT_FALSE(walk.transcript.empty());
    EXPECT_EQ(walk.transcript.back(), "failed: line 3: answer yes: the program ended before this step");
}

TEST_F(SetupProgramModes, MalformedWalkEndsBeforeAnythingRuns)
{
    const std::string program = CopySetup(Folder("bin") + "/setup");
    const std::string work = Folder("work");
    WriteText(work + "/x.bin", "abc");
    struct Case
    {
        const char* name;
        std::vector<std::string> script;
        std::string error;
    };
    const Case cases[] = {
        {"unknown step", {"answer ok", "# fine so far", "hover \"Setup\""}, "line 3: unknown step \"hover\""},
        {"missing argument", {"wait"}, "line 1: missing window (a quoted text)"},
        {"line over its cap",
         {"park", "type \"" + std::string(YUIScript::MaxLineCharacters, 'x') + "\""},
         "line 2: longer than 4096 characters"},
        {"file over its cap", std::vector<std::string>(YUIScript::MaxFileBytes / 8 + 1, "# ....."),
         "line 131073: the script is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        const WalkResult walk = Walk(program, {"md5", "x.bin"}, work, c.script);
        EXPECT_EQ(walk.run.exitCode, YUIScript::MalformedCode) << c.name;
        EXPECT_NE(walk.run.errors.find("script.txt: " + c.error), std::string::npos) << c.name << "\n"
                                                                                     << walk.run.errors;
        EXPECT_TRUE(walk.run.output.empty()) << c.name;
        EXPECT_FALSE(IsThere(work + "/x.bin.md5")) << c.name;
    }
    // A script that cannot be read.
    ProgramRun run;
    run.program = program;
    run.arguments = {"md5", "x.bin"};
    run.folder = work;
    run.environment = {"YWINDOW_SYSTEM=offscreen", "YUI_SCRIPT=" + sandbox.Path() + "/none.txt"};
    const ProgramResult result = RunProgram(sandbox, run);
    EXPECT_EQ(result.exitCode, YUIScript::MalformedCode);
    EXPECT_NE(result.errors.find("cannot read the script"), std::string::npos) << result.errors;
    EXPECT_FALSE(IsThere(work + "/x.bin.md5"));
}

} // namespace
