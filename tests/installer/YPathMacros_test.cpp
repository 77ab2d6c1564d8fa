// Path macros: the system folders, chosen directories, nested and capitalised macros, the
// " (x86)" rule and the bound on endless expansion.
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

    // Every kind has a folder in the sandbox; "{destination}" is gone until added again.
    ASSERT_EQ(macros.GetNames().GetCount(), 17);
    for (int32_t kind = 0; kind < 16; ++kind) {
        EXPECT_EQ(S(macros.GetNames()[kind]),
                  "{" + std::string(InstallerTexts::SystemFolderMacros[kind]) + "}");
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

} // namespace
