// Path macros: the system folders, chosen directories, nested and capitalised macros, the
// " (x86)" rule, the bound on endless expansion and the full paths the installation takes.
#include <string>

#include <gtest/gtest.h>

#include "core/YException.h"
#include "installer/InstallerTexts.h"
#include "installer/YPathMacros.h"
#include "io/YFile.h"
#include "support/SystemSandbox.h"

namespace {

std::string S(const YString& text)
{
    return text.ToStdUtf8();
}

TEST(YPathMacrosTest, SystemFoldersComeInKindOrderThenTheExecutableExtension)
{
    SystemSandbox sandbox;
    YPathMacros macros;
    macros.AddPathMacro("destination", "/somewhere");
    macros.CreatePathMacros();

    // Every kind has a folder in the sandbox; "{destination}" is gone until added again. A user's
    // {system} and {fonts} are the user's own (AUsersSystemAndFontsAreTheUsersOwn).
    constexpr int32_t SystemKind = 13;
    constexpr int32_t FontsKind = 14;
    ASSERT_EQ(macros.GetNames().GetCount(), 17);
    for (int32_t kind = 0; kind < 16; ++kind) {
        EXPECT_EQ(S(macros.GetNames()[kind]),
                  "{" + std::string(InstallerTexts::SystemFolderMacros[kind]) + "}");
        if (kind != SystemKind && kind != FontsKind)
            EXPECT_EQ(S(macros.GetValues()[kind]), S(YFile::GetSystemPath(kind))) << kind;
    }
    EXPECT_EQ(S(macros.GetNames()[16]), "{.exe}");
    EXPECT_EQ(S(macros.GetValues()[16]), "");
}

TEST(YPathMacrosTest, ExpandsNestedCapitalisedAndUnknownMacros)
{
    SystemSandbox sandbox;
    YPathMacros macros;
    macros.CreatePathMacros();
    macros.AddPathMacro("destination", "{PROGRAMFILES}/Product");
    macros.AddPathMacro("tools", "{destination}/tools");
    const std::string programs = S(YFile::GetSystemPath(5));

    struct Case
    {
        const char* text;
        std::string expected;
    } cases[] = {
        {"{programfiles}/x", programs + "/x"},
        {"{ProgramFiles}/x", programs + "/x"},
        {"{tools}/run{.exe}", programs + "/Product/tools/run"},
        {"{unknown}/x", "{unknown}/x"},
        {"no macros", "no macros"},
        {"{destination}{destination}", programs + "/Product" + programs + "/Product"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(macros.ExpandPathMacros(c.text)), c.expected) << c.text;
}

// A name is one of the table's when the expansion would take "{name}" for that macro.
TEST(YPathMacrosTest, HasMacroComparesNamesAsTheExpansionFindsThem)
{
    YPathMacros macros;
    macros.AddPathMacro("programfiles", "/opt");
    macros.AddPathMacro(".exe", "");
    const struct
    {
        const char* name;
        bool has;
    } cases[] = {{"programfiles", true}, {"ProgramFiles", true},   {".EXE", true}, {"exe", false},
                 {"programfile", false}, {"programfiles ", false}, {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(macros.HasMacro(c.name), c.has) << c.name;
        // The same answer as the expansion's: "{name}" replaced or left.
        const YString macro = YString::Concat(YString::Concat(YString("{"), YString(c.name)), YString("}"));
        EXPECT_EQ(!(macros.ExpandPathMacros(macro) == macro), c.has) << c.name;
    }
}

TEST(YPathMacrosTest, X64TakesTheX86SuffixOutOfSystemFolders)
{
    SystemSandbox sandbox;
    sandbox.Set("HOME", sandbox.Home() + " (X86)");
    YPathMacros macros;
    macros.CreatePathMacros();
    EXPECT_EQ(S(macros.ExpandPathMacros("{user}")), sandbox.Home() + " (X86)");
    macros.SetX64(true);
    macros.CreatePathMacros();
    EXPECT_EQ(S(macros.ExpandPathMacros("{user}")), sandbox.Home());
}

TEST(YPathMacrosTest, FolderContainingItsOwnMacroFailsClearly)
{
    struct Case
    {
        const char* name;
        const char* value;
    } cases[] = {
        {"a", "{a}/more"},
        {"a", "{a}{a}"},
        {"a", "{b}"},
    };
    for (const Case& c : cases) {
        YPathMacros macros;
        macros.AddPathMacro("b", "{a}");
        macros.AddPathMacro(c.name, c.value);
        try {
            macros.ExpandPathMacros("{a}/x");
            ADD_FAILURE() << c.value << " expands without end";
        } catch (const YException& error) {
            EXPECT_EQ(S(error.GetMessage()), "The path {a}/x contains a folder that refers to itself.")
                << c.value;
        }
    }
}

// A user's installation cannot write the shared variable data or fonts: its macros name the user's own.
TEST(YPathMacrosTest, AUsersSystemAndFontsAreTheUsersOwn)
{
    for (const int64_t user : {int64_t(1000), int64_t(0)}) {
        SystemSandbox sandbox(user);
        YPathMacros macros;
        macros.CreatePathMacros();
        const std::string data = sandbox.Home() + "/.local/share";
        const bool root = user == 0;
        EXPECT_EQ(S(macros.ExpandPathMacros("{system}")), root ? sandbox.Root() + "/var" : data) << user;
        EXPECT_EQ(S(macros.ExpandPathMacros("{fonts}")),
                  root ? sandbox.Root() + "/usr/share/fonts" : data + "/fonts")
            << user;
        // The font list of the window system keeps the system's folder.
        EXPECT_EQ(S(YFile::GetSystemPath(14)), sandbox.Root() + "/usr/share/fonts") << user;
    }
}

// A folder or a file that is no full path once expanded is refused, saying what to write; a web
// address stays as it is, and a "file://" address is judged as its path.
TEST(YPathMacrosTest, OnlyAFullPathIsTakenAndTheRefusalSaysWhatToWrite)
{
    SystemSandbox sandbox;
    YPathMacros macros;
    macros.CreatePathMacros();
    macros.AddPathMacro("library", "{user}/Library");
    macros.AddPathMacro("olven", "/opt/Olven%41");
    const std::string home = sandbox.Home();
    struct Case
    {
        const char* text;
        bool address;
        std::string expected; // the path taken, or a part of the refusal
        bool refused;
    } cases[] = {
        {"{library}/extra", false, home + "/Library/extra", false},
        {"{library}\\bin\\tool", true, home + "/Library/bin/tool", false},
        {"~/Fennel Extra", false, "Write {user} for the home folder.", true},
        {"$HOME/Fennel", false, "Write {user} for the home folder.", true},
        {" {library}/extra", false, "begins with a space", true},
        {"Fennel/bin", false, "Begin it with \"/\" or a folder macro such as {programfiles}.", true},
        {"\\Fennel\\bin", false, "begins as another system's paths do", true},
        {"C:\\Fennel", false, "begins as another system's paths do", true},
        {"{nothing}/x", false, "contains the unknown folder {nothing}", true},
        {"https://example.org/{library}", true, "https://example.org/" + home + "/Library", false},
        {"file://{library}/doc.html", true, home + "/Library/doc.html", false},
        {"file://doc.html", true, "names a file on the computer \"doc.html\"", true},
        {"file://server/opt/Tool/readme.html", true, "names a file on the computer \"server\"", true},
        {"file:///opt/My%20Tool/read%6De.html", true, "/opt/My Tool/readme.html", false},
        {"file://localhost/opt/Tool/readme.html", true, "/opt/Tool/readme.html", false},
        {"FILE://LocalHost/opt/%C3%A9t%C3%A9", true, "/opt/\xC3\xA9t\xC3\xA9", false},
        {"file:///opt/a%2Fb", true, "writes \"%2F\" in its path", true},
        {"file:///opt/a%5cb", true, "writes \"%5c\" in its path", true},
        {"file:///opt/a%00b", true, "writes \"%00\" in its path", true},
        {"file:///opt/a%0Ab", true, "writes \"%0A\" in its path", true},
        {"file:///opt/a%7F", true, "writes \"%7F\" in its path", true},
        {"file:///opt/a%zzb", true, "writes \"%zz\" in its path", true},
        {"file:///opt/a%4", true, "writes \"%4\" in its path", true},
        {" file://{library}/doc.html", true, "begins with a space", true},
        {"~/x/http://example.org", true, "Write {user} for the home folder.", true},
        {"x y://example.org", true, "is not a full path", true},
        {"svn+ssh.1-x://example.org/a", true, "svn+ssh.1-x://example.org/a", false},
        {"https://example.org", false, "is not a full path", true},
        // A host is this computer only as "localhost" in plain letters of any case.
        {"file://lócalhost/opt/readme.html", true, "names a file on the computer", true},
        {"file://LOCALHOST{library}/doc.html", true, home + "/Library/doc.html", false},
        // The path ends at a section or a query.
        {"file://{library}/faq.html#install", true, home + "/Library/faq.html", false},
        {"file:///opt/My%20Tool/faq.html?q=a%2Fb", true, "/opt/My Tool/faq.html", false},
        // Only the author's escapes are decoded: a chosen folder's name is put in as it is.
        {"file://{olven}/doc/readme.txt", true, "/opt/Olven%41/doc/readme.txt", false},
        // A brace an escape writes is the file's own, no folder macro.
        {"file:///opt/Quire%7B2%7D/readme.html", true, "/opt/Quire{2}/readme.html", false},
        {"file://{olven}/%7Bolven%7D", true, "/opt/Olven%41/{olven}", false},
        {"file://{nothing}/x%7D", true, "contains the unknown folder {nothing}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const std::string taken = S(macros.ExpandFullPath(c.text, c.address));
            EXPECT_FALSE(c.refused) << taken;
            EXPECT_EQ(taken, c.expected);
        } catch (const YException& error) {
            EXPECT_TRUE(c.refused) << S(error.GetMessage());
            EXPECT_NE(S(error.GetMessage()).find(c.expected), std::string::npos) << S(error.GetMessage());
        }
    }
}

} // namespace
