// System fonts: the scan of the fonts folder, the lookup by name with its style fallback, and
// opening a system font with the styles it lacks synthesised.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "support/FontTestSupport.h"
#include "support/SystemSandbox.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YFont.h"

using namespace FontTestSupport;

namespace {

// One font file to write: its place below the fonts folder and the names and style flags put into
// it. A style name such as "Light" or "Bold Italic" becomes part of the font's name, whereas
// "italic" does not. The bold italic Quad Sans face therefore carries the style name "italic",
// which keeps all four faces under one name.
struct FixtureFile
{
    const char* file;
    TinyFace face;
};

// The fixture fonts folder: one family with every style under one name, families whose names
// sort first and last, one with a bold face only, named styles that join the name, and files
// that are no fonts.
const FixtureFile FixtureFiles[] = {
    {"quad/QuadSans-Regular.ttf", {"Quad Sans", "Regular", false, false}},
    {"quad/QuadSans-Italic.ttf", {"Quad Sans", "Italic", false, true}},
    {"quad/QuadSans-Bold.ttf", {"Quad Sans", "Bold", true, false}},
    {"quad/QuadSans-BoldItalic.ttf", {"Quad Sans", "italic", true, true}},
    {"AardvarkBold.ttf", {"Aardvark", "Bold", true, false}},
    {"AardvarkItalic.ttf", {"Aardvark", "Italic", false, true}},
    {"AardvarkRegular.ttf", {"Aardvark", "Regular", false, false}},
    {"deep/er/Eclair.ttf", {"Eclair", "Regular", false, false}},
    {"HeavyOnly.ttf", {"Heavy Only", "Bold", true, false}},
    {"Zebra-Light.ttf", {"Zebra", "Light", false, false}},
    {"Zebra-BoldItalic.ttf", {"Zebra", "Bold Italic", true, true}},
};

// Gives each test a fonts folder of its own below the sandbox root. The list of system fonts is
// shared by the whole process, so it is dropped before and after every test; otherwise a test
// would be served the faces found by an earlier one.
class SystemFontsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        YFont::ResetSystemFonts();
        m_folder = m_sandbox.Root() + "/usr/share/fonts";
        for (const FixtureFile& f : FixtureFiles) {
            const std::filesystem::path path = m_folder + "/" + f.file;
            // Some entries lie in subfolders, and writing a file does not create its folder.
            std::filesystem::create_directories(path.parent_path());
            WriteFile(path.string(), TinyTrueType(f.face));
        }
        // Neither this file nor the empty one below may appear in the list. The scan test notices,
        // since it expects exactly as many faces as the table has entries.
        WriteFile(m_folder + "/fonts.dir", std::vector<uint8_t>(5000, 'x'));
        WriteFile(m_folder + "/empty.ttf", {});
        // A link back up the tree must not trap the scan.
        std::filesystem::create_directory_symlink("..", m_folder + "/deep/loop");
    }
    void TearDown() override { YFont::ResetSystemFonts(); }

    std::string Path(const char* file) const { return m_folder + "/" + file; }

    SystemSandbox m_sandbox;
    std::string m_folder;
};

// Builds the expected error text by filling the name into the message pattern. The name is read as
// eight-bit text here, while the lookup reads it as UTF-8, so cases that expect an error need
// plain ASCII names.
std::string Formatted(const char* pattern, const char* name)
{
    YFormatter formatter{YString(pattern)};
    formatter << YString(name);
    return formatter.ToString().ToStdUtf8();
}

} // namespace

TEST_F(SystemFontsTest, TheScanListsEveryScalableFaceOnceSortedByNameAndStyle)
{
    // Called for its side effect: after the reset in SetUp, the first lookup scans the folder and
    // fills the list.
    YFont::FindSystemFont("Quad Sans", false, false, false);
    const YList<YFontDescriptor, 2>& list = YFont::GetSystemFonts();
    // An equal count also shows that the link in "deep" made no face appear twice. The assertion
    // has to stop the test on a mismatch, because the lines below index the list.
    ASSERT_EQ(list.GetCount(), static_cast<int32_t>(std::size(FixtureFiles)));
    for (int32_t i = 1; i < list.GetCount(); ++i) {
        // Equal neighbours are allowed, as Compare returns 0 for an italic and a bold face of the
        // same name.
        EXPECT_LE(list[i - 1]->Compare(*list[i]), 0) << i;
    }
    EXPECT_EQ(list[0]->GetName(), YString("Aardvark"));
    EXPECT_EQ(list[0]->GetStyle(), 0);
    // "Light" has joined the family name, and "Zebra Light" sorts after "Zebra Bold Italic".
    EXPECT_EQ(list[list.GetCount() - 1]->GetName(), YString("Zebra Light"));
}

// The name must match as a whole, ignoring case: "Quad" does not find "Quad Sans", and "Zebra"
// finds nothing because both its faces carry longer names. If the name exists without the wanted
// style, anyStyle decides. With it the first face of that name is taken, so a bold italic Aardvark
// yields the regular face, which sorts first; without it the error names the styles.
TEST_F(SystemFontsTest, LookupFindsTheStyleOrFallsBackToTheFirstOfTheName)
{
    struct Case
    {
        const char* name;
        bool bold, italic, anyStyle;
        const char* file;    // expected face, or null for an error
        const char* message; // the error's pattern
    };
    const Case cases[] = {
        {"Quad Sans", false, false, false, "quad/QuadSans-Regular.ttf", nullptr},
        {"Quad Sans", true, false, false, "quad/QuadSans-Bold.ttf", nullptr},
        {"Quad Sans", false, true, false, "quad/QuadSans-Italic.ttf", nullptr},
        {"Quad Sans", true, true, false, "quad/QuadSans-BoldItalic.ttf", nullptr},
        {"QUAD SANS", true, false, true, "quad/QuadSans-Bold.ttf", nullptr},
        {"Aardvark", false, false, false, "AardvarkRegular.ttf", nullptr},
        {"aardvark", true, false, false, "AardvarkBold.ttf", nullptr},
        {"Aardvark", true, true, true, "AardvarkRegular.ttf", nullptr},
        {"Aardvark", true, true, false, nullptr, WindowingTexts::FontNotFoundWithStyles},
        {"\u00C9clair", false, false, false, "deep/er/Eclair.ttf", nullptr},
        {"\u00E9CLAIR", true, false, true, "deep/er/Eclair.ttf", nullptr},
        {"Heavy Only", false, false, false, nullptr, WindowingTexts::FontNotFoundWithStyles},
        {"Heavy Only", false, false, true, "HeavyOnly.ttf", nullptr},
        {"Zebra Bold Italic", true, true, false, "Zebra-BoldItalic.ttf", nullptr},
        {"Zebra", false, false, true, nullptr, WindowingTexts::FontNotFound},
        {"Quad", false, false, true, nullptr, WindowingTexts::FontNotFound},
        {"", false, false, true, nullptr, WindowingTexts::FontNotFound},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.name) + (c.bold ? " bold" : "") + (c.italic ? " italic" : "");
        try {
            const YFontDescriptor* found =
                YFont::FindSystemFont(YString::FromUtf8(c.name), c.bold, c.italic, c.anyStyle);
            // This must end the test when an error was expected, since Path would otherwise build
            // a string from a null pointer. The assertion in the handler guards the message
            // pattern in the same way.
            ASSERT_NE(c.file, nullptr) << label << ": found " << found->GetPath();
            EXPECT_EQ(found->GetPath().ToStdUtf8(), Path(c.file)) << label;
        } catch (const YException& e) {
            ASSERT_NE(c.message, nullptr) << label << ": " << e.GetMessage();
            EXPECT_EQ(e.GetMessage().ToStdUtf8(), Formatted(c.message, c.name)) << label;
            EXPECT_EQ(e.GetCode(), 0) << label;
        }
    }
}

TEST_F(SystemFontsTest, TheFolderIsScannedOnce)
{
    YFont::FindSystemFont("Quad Sans", false, false, false);
    WriteFile(Path("Late.ttf"), TinyTrueType({"Late Arrival", "Regular"}));
    // The new file is on disk, but the list was filled by the lookup before it, so the name stays
    // unknown until the reset below.
    EXPECT_THROW(YFont::FindSystemFont("Late Arrival", false, false, true), YException);

    YFont::ResetSystemFonts();
    EXPECT_EQ(YFont::FindSystemFont("Late Arrival", false, false, false)->GetPath().ToStdUtf8(),
              Path("Late.ttf"));
}

TEST_F(SystemFontsTest, AMissingFolderLeavesTheListEmpty)
{
    // SetUp has written the files but nothing has been looked up yet, so the first scan meets the
    // missing folder. The caller gets the ordinary "not found" error for the name.
    std::filesystem::remove_all(m_folder);
    try {
        YFont::FindSystemFont("Quad Sans", false, false, true);
        ADD_FAILURE() << "found a font without a folder";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage().ToStdUtf8(), Formatted(WindowingTexts::FontNotFound, "Quad Sans"));
    }
    EXPECT_EQ(YFont::GetSystemFonts().GetCount(), 0);
}

TEST_F(SystemFontsTest, OpeningASystemFontSynthesisesTheMissingStyles)
{
    struct Case
    {
        const char* name;
        bool bold, italic;
        const char* file;
        // Bit 1 is italic and bit 2 is bold, whether the face has the style itself or it was
        // synthesised.
        uint8_t style;
        bool widened; // a synthesised bold widens the 6-pixel advance by 1.25
    };
    const Case cases[] = {
        {"Aardvark", true, true, "AardvarkRegular.ttf", 3, true},
        {"Heavy Only", false, true, "HeavyOnly.ttf", 3, false},
        {"Heavy Only", false, false, "HeavyOnly.ttf", 2, false},
        {"Quad Sans", true, false, "quad/QuadSans-Bold.ttf", 2, false},
    };
    for (const Case& c : cases) {
        YFont font;
        // With anyStyle set, a face that lacks a style is accepted and the style is added. A style
        // that was not asked for is not taken away: plain "Heavy Only" still reports 2.
        font.OpenSystemFont(c.name, c.bold, c.italic, true);
        EXPECT_EQ(font.GetPath().ToStdUtf8(), Path(c.file)) << c.name;
        EXPECT_EQ(font.GetStyle(), c.style) << c.name;
        font.SetSize(-10, -10);
        // 6 * 1.25 is 7.5, which arrives as 7 whole pixels. "Heavy Only" in italic stays at 6,
        // because its face is bold already and is just slanted.
        EXPECT_EQ(font.GetGlyph(u'A')->advanceX, c.widened ? 7 : 6) << c.name;
    }
    YFont font;
    EXPECT_THROW(font.OpenSystemFont("Heavy Only", false, false, false), YException);
}

// The list lives until the exit order of the globals takes it down, after every other static of
// the program: a program that looked a font up and then returns must end cleanly.
TEST_F(SystemFontsTest, AProgramThatLookedUpAFontEndsCleanly)
{
    // The quotes keep a probe path with blanks in one piece. Standard error is merged in, so any
    // complaint printed during the exit spoils the exact comparison at the end.
    const std::string command = std::string("'") + Y_FONT_EXIT_PROBE + "' 'Quad Sans' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    // The output is read to its end before pclose, so the probe can't block on a full pipe. Lines
    // longer than the buffer arrive in pieces and are joined again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = pclose(pipe);
    // The probe runs under a shell. A crash shows here if the shell was replaced by the probe, or
    // else as a non-zero exit code in the next check.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_EQ(output, Path("quad/QuadSans-Regular.ttf") + "\n");
}
