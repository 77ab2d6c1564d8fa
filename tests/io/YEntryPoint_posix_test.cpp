// The entry point seen from outside: a probe program (and the setup program) run as subprocesses
// in a sandbox; their output, exit codes and the messages they show through the scripted service.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installer/RunModeTexts.h"
#include "io/IoTexts.h"
#include "io/YMemoryStream.h"
#include "io/YResourceLibrary.h"
#include "support/ProgramRun.h"
#include "support/SystemSandbox.h"

namespace {

struct RunResult
{
    // Lies outside the range 0 to 255 of a POSIX exit status, so a result that was never filled in
    // cannot pass for a real one.
    int exitCode = -1000;
    std::vector<std::string> lines;
    std::string output;
    std::vector<std::string> messages; // the message log's lines
    std::string errors;                // standard error
};

// Splits at line feeds only; binary mode keeps a carriage return as part of its line. A file that
// does not exist gives an empty list, which is how a run that logged no message is recognised.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs the program with the input given on its standard input and its output captured; messages
// are answered from an empty script (the defaults) and logged, unless the script variable is unset.
RunResult RunProgram(const SystemSandbox& sandbox, const std::string& program,
                     const std::vector<std::string>& arguments, const std::string& input = std::string())
{
    // Must be the same path that the fixture puts into the script variable, otherwise the program
    // would look for its answers elsewhere.
    const std::string script = sandbox.Path() + "/answers.txt";
    std::ofstream(script).close();
    // Tests run several programs in one sandbox. Removing the log first keeps messages of an
    // earlier run out of this result.
    std::filesystem::remove(script + IoTexts::MessageLogSuffix);
    programtest::ProgramRun run;
    run.program = program;
    run.arguments = arguments;
    run.input = input;
    const programtest::ProgramResult ran = programtest::RunProgram(sandbox, run);
    RunResult result;
    result.exitCode = ran.exitCode;
    result.lines = ran.lines;
    result.output = ran.output;
    result.messages = ReadLines(script + IoTexts::MessageLogSuffix);
    result.errors = ran.errors;
    return result;
}

// Each test gets a fixture of its own, and with it its own sandbox object; settings made in a test
// hold for its later runs. The constructor body may use `sandbox` although it is declared last,
// because members are initialised before the body runs.
class EntryPoint : public ::testing::Test
{
protected:
    EntryPoint() { sandbox.Set(IoTexts::MessageScriptVariable, sandbox.Path() + "/answers.txt"); }

    RunResult Probe(const std::vector<std::string>& arguments, const std::string& input = std::string())
    {
        return RunProgram(sandbox, Y_ENTRY_PROBE, arguments, input);
    }

    // A copy of the probe at a path of the test's choosing.
    std::string CopyProbe(const std::string& path)
    {
        // copy_file does not create folders, so the parents have to exist first. It also throws if
        // the target is already there, so each path can be used once per sandbox.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(Y_ENTRY_PROBE, path);
        // Gives the owner the right to execute the copy, whatever mode the file was copied with.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    SystemSandbox sandbox;
};

TEST_F(EntryPoint, ArgumentsArriveInOrderInUtf8)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::vector<std::string> expected;
    };
    // Covers an empty argument, multi-byte characters, spaces, quotes and backslashes, none of
    // which may be split, dropped or unescaped. The last case passes no arguments: the probe then
    // reports one, the program's own path, hence "count=1".
    const Case cases[] = {
        {{"a", "", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
         {"count=3", "arg=a", "arg=", "arg=\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"}},
        {{"md5", "/some folder/file name.bin"}, {"count=2", "arg=md5", "arg=/some folder/file name.bin"}},
        {{"\"quoted\"", "back\\slash"}, {"count=2", "arg=\"quoted\"", "arg=back\\slash"}},
        {{}, {"count=1", std::string("arg=") + Y_ENTRY_PROBE}},
    };
    for (const Case& c : cases) {
        const RunResult result = Probe(c.arguments);
        EXPECT_EQ(result.exitCode, 0) << c.expected[0];
        EXPECT_EQ(result.lines, c.expected);
        EXPECT_TRUE(result.messages.empty());
    }
}

TEST_F(EntryPoint, RunResultIsTheExitCode)
{
    struct Case
    {
        const char* code;
        int expected;
    };
    // POSIX keeps only the low eight bits of an exit status: -1 arrives as 255, while 200 fits and
    // stays as it is.
    const Case cases[] = {{"0", 0}, {"5", 5}, {"-1", 255}, {"200", 200}};
    for (const Case& c : cases) {
        const RunResult result = Probe({"exit", c.code});
        EXPECT_EQ(result.exitCode, c.expected) << c.code;
        EXPECT_TRUE(result.messages.empty()) << c.code;
    }
}

TEST_F(EntryPoint, FailuresAreShownAsWarningsAndEndWithMinusOne)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string message;
    };
    // A log line holds its fields separated by tabs. The line feed inside "Zwei\nZeilen" is logged
    // as a backslash and an "n", so one message remains one line and ReadLines does not cut it in
    // two.
    const Case cases[] = {
        {{"throw", "Something went wrong."}, "message\twarning\tError\tSomething went wrong.\t1"},
        {{"throw", "Zwei\nZeilen \xC3\xBC"}, "message\twarning\tError\tZwei\\nZeilen \xC3\xBC\t1"},
        {{"fatal"}, std::string("message\twarning\tError\t") + IoTexts::FatalException + "\t1"},
    };
    for (const Case& c : cases) {
        const RunResult result = Probe(c.arguments);
        // The run result -1, seen through eight bits.
        EXPECT_EQ(result.exitCode, 255) << c.message;
        EXPECT_EQ(result.messages, std::vector<std::string>{c.message});
    }
}

TEST_F(EntryPoint, WithoutModuleTheProgramEndsWithMinusOne)
{
    sandbox.Set("YPROBE_NO_MODULE", "1");
    // Asks for exit code 3, so that 255 can only mean that the request was never carried out.
    // Nothing is printed and no message is logged.
    const RunResult result = Probe({"exit", "3"});
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_TRUE(result.lines.empty());
    EXPECT_TRUE(result.messages.empty());
}

TEST_F(EntryPoint, ARelativeSystemRootEndsTheProgramBeforeTheModuleRuns)
{
    sandbox.Set("YSYSTEM_ROOT", "trial/root");
    // Exit code 3 is requested here too; receiving 1 and no output shows that the module did not
    // run.
    const RunResult result = Probe({"exit", "3"});
    // A refusal, as a mode refuses before its first page; 255 is a damaged installer's alone.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.lines.empty());
    std::string message = IoTexts::UnusableSandboxRoot;
    // Fills the placeholder, three characters long, with the rejected path. If the text lost its
    // "{0}", find would return npos and replace would throw std::out_of_range.
    message.replace(message.find("{0}"), 3, "trial/root");
    EXPECT_EQ(result.messages, std::vector<std::string>{"message\twarning\tError\t" + message + "\t1"});
}

TEST_F(EntryPoint, ModulePathsAndDataFolders)
{
    // The copy's file name, space included, must come back as the module's name and as the name of
    // its own data folder, whereas the global folder is "Data" whatever the program is called.
    const std::string program = CopyProbe(sandbox.Root() + "/Apps/Setup Tool");
    const std::string data = sandbox.Home() + "/.local/share/Olvenworks";
    const RunResult result = RunProgram(sandbox, program, {"paths"});
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::string> expected = {
        "path=" + program,
        "name=Setup Tool",
        "own=" + data + "/Setup Tool",
        "global=" + data + "/Data",
        "root=solution",
        "origin=none",
        "borrowed=1",
    };
    EXPECT_EQ(result.lines, expected);
    // The test does not create these folders itself; it checks that they exist on disk and are not
    // merely reported as paths.
    EXPECT_TRUE(std::filesystem::is_directory(data + "/Setup Tool"));
    EXPECT_TRUE(std::filesystem::is_directory(data + "/Data"));
}

TEST_F(EntryPoint, ProgramWithoutBuiltinLibraryReadsTheResourceFileBesideIt)
{
    // The resource file written below takes the program's name plus ".yrf" and lies in the same
    // folder.
    const std::string program = CopyProbe(sandbox.Root() + "/tool");
    {
        YResourceLibrary library;
        library.GetIndexRoot().name = "solution";
        library.GetIndexRoot().SetAttribute("origin", "beside");
        YMemoryStream stream;
        library.Save(stream);
        // Saving leaves the stream behind the last byte written. The rewind makes the current data
        // start at the first byte, so that GetSize bytes can be copied from there.
        stream.Seek(0, YStream::FromStart);
        // The file is closed, and thus fully written, at the end of this block, before the program
        // runs.
        std::ofstream out(sandbox.Root() + "/tool.yrf", std::ios::binary);
        out.write(reinterpret_cast<const char*>(stream.GetCurrentData()), stream.GetSize());
    }
    // With both sources present the built-in library wins: the origin is "none" although the file
    // beside the program says "beside".
    RunResult builtin = RunProgram(sandbox, program, {"paths"});
    // An assertion, because the lines are indexed next and a shorter output would be read out of
    // bounds.
    ASSERT_EQ(builtin.lines.size(), 7u);
    EXPECT_EQ(builtin.lines[5], "origin=none");

    sandbox.Set("YPROBE_NO_BUILTIN", "1");
    const RunResult beside = RunProgram(sandbox, program, {"paths"});
    ASSERT_EQ(beside.lines.size(), 7u);
    EXPECT_EQ(beside.lines[1], "name=tool");
    EXPECT_EQ(beside.lines[4], "root=solution");
    EXPECT_EQ(beside.lines[5], "origin=beside");
    // The built-in library is reported as borrowed with 1, the one read from the file with 0.
    EXPECT_EQ(beside.lines[6], "borrowed=0");
}

TEST_F(EntryPoint, DocumentationTextsPresentAndAbsent)
{
    const std::string folder = sandbox.Home() + "/.local/share/Olvenworks/Data/Doc";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Intro.txt", std::ios::binary) << "Read me first.\nSecond line.";
    struct Case
    {
        const char* name;
        const char* text;
    };
    // A missing document gives empty output and still exit code 0; it is not treated as a failure.
    const Case cases[] = {{"Intro", "Read me first.\nSecond line."}, {"Absent", ""}};
    for (const Case& c : cases) {
        const RunResult result = Probe({"doc", c.name});
        EXPECT_EQ(result.exitCode, 0) << c.name;
        // Compares the raw output instead of lines, so an added or lost line end would be noticed.
        EXPECT_EQ(result.output, c.text) << c.name;
    }
}

TEST_F(EntryPoint, ConsoleFormsAnswerFromStandardInput)
{
    // Undoes what the fixture's constructor set; without a script the questions go to the console.
    sandbox.Unset(IoTexts::MessageScriptVariable);
    struct Case
    {
        std::vector<std::string> arguments;
        std::string input;
        std::string answer;
    };
    // For "ask" the second argument is the default: an empty line or the end of input gives 3 for
    // "yes" and 4 for "no". Case and a trailing carriage return do not matter. After "maybe" the
    // next line is read, so "no" gives 4. "prompt" falls back to its start text in the same way.
    const Case cases[] = {
        {{"ask", "no"}, "y\n", "answer=3"},        {{"ask", "no"}, "YES\r\n", "answer=3"},
        {{"ask", "yes"}, "n\n", "answer=4"},       {{"ask", "yes"}, "maybe\nno\n", "answer=4"},
        {{"ask", "yes"}, "", "answer=3"},          {{"ask", "no"}, "", "answer=4"},
        {{"ask", "yes"}, "\n", "answer=3"},        {{"prompt", "start"}, "typed text\n", "text=typed text"},
        {{"prompt", "start"}, "\n", "text=start"}, {{"prompt", "start"}, "", "text=start"},
    };
    for (const Case& c : cases) {
        const RunResult result = Probe(c.arguments, c.input);
        EXPECT_EQ(result.exitCode, 0) << c.answer;
        EXPECT_EQ(result.lines, std::vector<std::string>{c.answer}) << c.arguments[0] << " " << c.input;
        // Questions go to standard error, which leaves only the answer on standard output. Just
        // the beginning is compared, since what follows the bracket depends on the default and on
        // repeated questions.
        const char* shown = c.arguments[0] == "ask" ? "Question: Proceed? [" : "Name: Enter a name [start] ";
        EXPECT_EQ(result.errors.find(shown), 0u) << result.errors;
    }
}

TEST_F(EntryPoint, ConsoleShowsFailuresOnStandardError)
{
    sandbox.Unset(IoTexts::MessageScriptVariable);
    struct Case
    {
        std::vector<std::string> arguments;
        std::string errors;
    };
    const Case cases[] = {
        {{"throw", "Disk is full."}, "Error: Disk is full.\n"},
        {{"fatal"}, std::string("Error: ") + IoTexts::FatalException + "\n"},
    };
    for (const Case& c : cases) {
        const RunResult result = Probe(c.arguments);
        EXPECT_EQ(result.exitCode, 255) << c.errors;
        // An exact match: the message and one line end, nothing else on standard error.
        EXPECT_EQ(result.errors, c.errors);
    }
}

TEST_F(EntryPoint, SetupProgramStartsAndEnds)
{
    // Without a payload or "setup.dat" beside it, the program says that it holds no product and
    // ends with a failure.
    const RunResult result = RunProgram(sandbox, Y_SETUP_PROGRAM, {});
    EXPECT_EQ(result.exitCode, 1);
    // Guards the access to the first message below.
    ASSERT_EQ(result.messages.size(), 1u);
    // Searches within the log line, because the text is surrounded by the other fields.
    EXPECT_NE(result.messages[0].find(RunModeTexts::NoProduct), std::string::npos) << result.messages[0];
}

} // namespace
