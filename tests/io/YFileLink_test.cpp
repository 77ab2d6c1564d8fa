/*
 * These tests run YFile's link, execute and open calls against real files in a SystemSandbox, then
 * compare the text written, the exit code or the calls captured. Small shell scripts stand for
 * programs and plain text files for documents. The document opener is one shared hook inside
 * YFile, so a RecordingOpener has to be constructed before the call it should observe and
 * destroyed before another test relies on the default. Link tests read the resulting file back
 * and, for desktop entries, also pass it to the external validator when that is installed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "io/FileSystemTestSupport.h"
#include "io/IoTexts.h"
#include "support/IgnoredSignals.h"
#include "support/SystemSandbox.h"

using namespace fstest;

namespace {

struct OpenerCall
{
    std::string target;
    std::string folder;
    bool wait;
};

// Records what would have been opened with the desktop's default program.
class RecordingOpener
{
public:
    // The stored lambda holds this, so the recorder has to stay at one address while it is
    // installed. The given result is what YFile receives as the opener's outcome: 5 acts as an
    // exit code below, -1 as a failure to start.
    explicit RecordingOpener(int32_t result = 0)
    {
        YFile::SetDocumentOpener([this, result](const YString& target, const YString& folder, bool wait) {
            calls.push_back({S(target), S(folder), wait});
            return result;
        });
    }
    // Clears the hook before the calls vector is destroyed; otherwise a later open would write
    // through a dangling pointer. It does not bring back a previous opener, so recorders should
    // not be nested.
    ~RecordingOpener() { YFile::SetDocumentOpener(nullptr); }
    std::vector<OpenerCall> calls;
};

// The mode 0755 is what lets the file run as a program; WriteText alone gives the tests their
// documents. Returning the path allows the call to stand inside an initialiser.
std::string MakeScript(const std::string& path, const std::string& body)
{
    WriteText(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
}

// The path goes into the shell command within single quotes, so it may hold spaces or a dollar
// sign but no single quote.
bool Validates(const std::string& entry)
{
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
        return true; // the validator is a CI package; without it only the content is checked
    }
    return std::system(("desktop-file-validate '" + entry + "' >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST(YFileLink, WebAddressBecomesUrlFileOfTwoLines)
{
    SystemSandbox sandbox;
    const std::string menu = sandbox.Home() + "/Menu";
    fs::create_directories(menu);
    // The second address shows that the scheme is recognised in capitals and written back
    // unchanged. Both rounds use the same link, so the second also proves that an existing .url
    // file is replaced, not extended.
    for (const char* address : {"http://example.org/a?b=c", "HTTP://EXAMPLE.ORG/"}) {
        YFile::CreateLink(Y(address), Y(menu + "/Site"), Y("ignored"), Y("ignored"));
        EXPECT_EQ(ReadText(menu + "/Site.url"), std::string("[InternetShortcut]\nURL=") + address + "\n")
            << address;
    }
    EXPECT_FALSE(IsThere(menu + "/Site.desktop"));
}

TEST(YFileLink, ProgramBecomesApplicationEntry)
{
    SystemSandbox sandbox;
    // The space in the folder name makes the quotes on the Exec line necessary, while the Path
    // line below carries the same folder unquoted.
    const std::string tool = MakeScript(sandbox.Home() + "/Tools/My Tool/setup", "exit 0\n");
    const std::string link = sandbox.Home() + "/Menu/Uninstall";
    fs::create_directories(sandbox.Home() + "/Menu");

    YFile::CreateLink(Y(tool), Y(link), Y("uninstall now"), YString());

    // Name is the last part of the link path. The description passed in is empty, so Comment falls
    // back to the target, and Path becomes the program's own folder.
    const std::string expected = "[Desktop Entry]\nType=Application\nName=Uninstall\nComment=" + tool +
                                 "\nExec=\"" + tool + "\" uninstall now\nPath=" + sandbox.Home() +
                                 "/Tools/My Tool\n";
    EXPECT_EQ(ReadText(link + ".desktop"), expected);
    EXPECT_TRUE(Validates(link + ".desktop"));
}

TEST(YFileLink, ExecLineQuotesReservedCharacters)
{
    SystemSandbox sandbox;
    const std::string tool = MakeScript(sandbox.Home() + "/t$x", "exit 0\n");
    YFile::CreateLink(Y(tool), Y(sandbox.Home() + "/L"), Y("50% a\\b"), Y("line\nbreak"));
    const std::string entry = ReadText(sandbox.Home() + "/L.desktop");
    // Two escaping steps add up here. Quoting for Exec turns $ into \$ and the backslash in a\b
    // into two; escaping the value then doubles each backslash, so the file holds \\$ and four
    // backslashes. A percent sign is doubled because a single one starts a field code.
    EXPECT_NE(entry.find("Exec=\"" + sandbox.Home() + "/t\\\\$x\" 50%% \"a\\\\\\\\b\"\n"), std::string::npos)
        << entry;
    // The line break becomes a backslash and the letter n, which keeps the description on one
    // line; a raw break would end the key's value early.
    EXPECT_NE(entry.find("Comment=line\\nbreak\n"), std::string::npos) << entry;
    EXPECT_TRUE(Validates(sandbox.Home() + "/L.desktop"));
}

TEST(YFileLink, DocumentBecomesLinkEntryWithFileAddress)
{
    SystemSandbox sandbox;
    const std::string document = sandbox.Home() + "/Read me ä.txt";
    WriteText(document, "text");
    YFile::CreateLink(Y(document), Y(sandbox.Home() + "/Doc"), YString(), Y("The manual"));
    const std::string entry = ReadText(sandbox.Home() + "/Doc.desktop");
    EXPECT_NE(entry.find("Type=Link\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Comment=The manual\n"), std::string::npos) << entry;
    // The address is percent-encoded byte by byte from UTF-8: the space gives %20 and ä gives
    // %C3%A4, while the slashes stay.
    EXPECT_NE(entry.find("URL=file://" + sandbox.Home() + "/Read%20me%20%C3%A4.txt\n"), std::string::npos)
        << entry;
    EXPECT_TRUE(Validates(sandbox.Home() + "/Doc.desktop"));
}

TEST(YFileLink, LinkInMissingFolderReportsTheLink)
{
    SystemSandbox sandbox;
    const std::string link = sandbox.Home() + "/missing/L";
    const std::string message =
        ThrownMessage([&] { YFile::CreateLink(Y("/bin/sh"), Y(link), YString(), YString()); });
    // Searching backwards from position 0 matches only at the start, so this is a prefix test and
    // whatever follows the sentence may vary.
    EXPECT_EQ(message.rfind("Could not create file link at \"" + link + ".desktop\" to \"/bin/sh\".", 0), 0u)
        << message;
}

TEST(YFileLink, DeleteLinkPrefersUrlFile)
{
    SystemSandbox sandbox;
    const std::string link = sandbox.Home() + "/Site";
    WriteText(link + ".url", "u");
    WriteText(link + ".desktop", "d");
    // One call removes one file. With both present the .url goes first, the second call takes the
    // .desktop, and a third finds neither and throws.
    YFile::DeleteLink(Y(link));
    EXPECT_FALSE(IsThere(link + ".url"));
    EXPECT_TRUE(IsThere(link + ".desktop"));
    YFile::DeleteLink(Y(link));
    EXPECT_FALSE(IsThere(link + ".desktop"));
    EXPECT_THROW(YFile::DeleteLink(Y(link)), YException);
}

TEST(YFileExecute, WaitingGivesExitCodeAndArgumentsArriveWhole)
{
    SystemSandbox sandbox;
    // As in a program with a display open; the program still begins with the default actions.
    const SignalsIgnored ignored;
    const std::string out = sandbox.Temp() + "/out";
    const std::string signals = sandbox.Temp() + "/ignored";
    // Brackets and one line per argument make a split visible: "two words" broken apart would
    // print two lines. The first redirection creates the file and the later ones append, so the
    // working folder comes first.
    const std::string script =
        MakeScript(sandbox.Home() + "/prog", "pwd > '" + out + "'\nfor a in \"$@\"; do echo \"[$a]\" >> '" + out +
                                                 "'; done\n" + PrintIgnoredSignals() + " > '" + signals +
                                                 "'\nexit 7\n");
    YList<YString> arguments;
    arguments.Add(Y("two words"));
    arguments.Add(Y("ü"));
    EXPECT_EQ(YFile::Execute(Y(script), &arguments, Y(sandbox.Temp()), true), 7);
    EXPECT_EQ(ReadText(out), sandbox.Temp() + "\n[two words]\n[ü]\n");
    EXPECT_EQ(IgnoredOfThem(ReadText(signals).substr(0, 16)), "") << ReadText(signals);
    EXPECT_NE(S(YFile::GetCurrentDirectory()), sandbox.Temp()); // only the child changed folder
}

TEST(YFileExecute, DocumentsGoToTheOpener)
{
    SystemSandbox sandbox;
    RecordingOpener opener(5);
    const std::string document = sandbox.Home() + "/notes.txt";
    WriteText(document, "text");
    // The opener's return value passes through as the result of Execute, as a program's exit code
    // does.
    EXPECT_EQ(YFile::Execute(Y(document), nullptr, YString(), true), 5);
    ASSERT_EQ(opener.calls.size(), 1u);
    EXPECT_EQ(opener.calls[0].target, document);
    EXPECT_TRUE(opener.calls[0].wait);
}

TEST(YFileExecute, NothingToStartThrows)
{
    SystemSandbox sandbox;
    // Installed although no call is expected, so that a missing path handed on as a document would
    // be noticed.
    RecordingOpener opener;
    const std::string missing = sandbox.Home() + "/no-such-program";
    const std::string message = ThrownMessage([&] { YFile::Execute(Y(missing), nullptr, YString(), true); });
    EXPECT_EQ(message.rfind("Could not execute file \"" + missing + "\".", 0), 0u) << message;
    EXPECT_TRUE(opener.calls.empty());
}

TEST(YFileExecute, WebAddressesOpenOnlyForWebAndMail)
{
    struct Case
    {
        const char* address;
        const char* opened; // nullptr: nothing is opened
    } cases[] = {
        {"example.org/page", "http://example.org/page"},
        {"https://example.org", "https://example.org"},
        {"MAILTO:someone@example.org", "MAILTO:someone@example.org"},
        {"", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"http:", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each row lets the count start at zero.
        RecordingOpener opener;
        YFile::ExecuteWWW(Y(c.address));
        if (c.opened == nullptr) {
            EXPECT_TRUE(opener.calls.empty()) << c.address;
        } else {
            ASSERT_EQ(opener.calls.size(), 1u) << c.address;
            EXPECT_EQ(opener.calls[0].target, c.opened);
            EXPECT_FALSE(opener.calls[0].wait);
        }
    }
}

// A file this program wrote opens as a document, whatever its name looks like; an opener that
// cannot start is an error.
TEST(YFileLink, ADocumentOpensThroughTheOpenerWithoutWaiting)
{
    SystemSandbox sandbox;
    // The colon makes the name resemble an address with a scheme, yet the whole path must reach
    // the opener unchanged.
    const std::string page = sandbox.Home() + "/manual:notes.htm";
    WriteText(page, "<p>page</p>");
    {
        // The block removes this recorder before the failing one is installed, so each has the
        // hook to itself.
        RecordingOpener opener;
        YFile::OpenDocument(Y(page));
        ASSERT_EQ(opener.calls.size(), 1u);
        EXPECT_EQ(opener.calls[0].target, page);
        EXPECT_FALSE(opener.calls[0].wait);
    }
    RecordingOpener failing(-1);
    try {
        YFile::OpenDocument(Y(page));
        ADD_FAILURE() << "no error";
    } catch (const YException& error) {
        // The error has to name the document, since the opener itself supplies only a number.
        EXPECT_NE(S(error.GetMessage()).find(page), std::string::npos) << S(error.GetMessage());
    }
}
