// Path text operations of YFile: parts, extensions, Combine, relative paths, normalising
// against the current folder, and the safe join for names from data.
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/YException.h"
#include "io/IoTexts.h"
#include "io/YFile.h"

namespace {

namespace fs = std::filesystem;

// Used where text may hold letters outside ASCII. The const char* constructor of YString receives
// only ASCII in these tests.
YString U8(std::string_view text)
{
    return YString::FromUtf8(text);
}

// Runs a test inside a fresh temporary folder and restores the current folder afterwards.
class YFilePathCurrentFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be read before the current folder changes, because TearDown returns to it.
        m_saved = fs::current_path();
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test name and a random number keep runs that happen at the same time out of each
        // other's folders.
        m_root =
            fs::temp_directory_path() / ("yfilepath-" + name + "-" + std::to_string(std::random_device()()));
        // Removes a leftover of the same name, so the test starts with an empty folder.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        // The current folder reads back with every symbolic link resolved.
        m_root = fs::canonical(m_root);
        // Done last, with the resolved path, so that Root() equals what the system later reports
        // as the current folder.
        fs::current_path(m_root);
    }

    void TearDown() override
    {
        // Leaves the folder before deleting it. This also works after a test has removed its own
        // current folder, because m_saved is absolute.
        fs::current_path(m_saved);
        fs::remove_all(m_root);
    }

    // The expected prefix for completed paths; valid once SetUp has resolved m_root.
    YString Root() const { return U8(m_root.string()); }

    fs::path m_saved;
    fs::path m_root;
};

// One path with the expected answer of each of the five part functions, so their results can be
// compared side by side.
struct PartsCase
{
    const char* path;
    const char* directory;
    const char* fileName;
    const char* withoutExtension;
    const char* extension;
    // Differs from directory plus withoutExtension when the name ends in a dot: for "b." the name
    // without extension is "b", but this path keeps its dot.
    const char* pathWithoutExtension;
};

// A backslash anywhere decides the split, even when slashes follow it: "D:\data/sub/file" has the
// folder "D:" and the name "data/sub/file". Only the last dot of the name starts the extension, so
// "b.tar.gz" yields "gz", and a dot in a folder, as in "D:/a.d/b", does not count. A name such as
// ".cfg" is all extension with an empty stem.
TEST(YFilePathTest, PartsSplitAtLastBackslashElseLastSlash)
{
    const PartsCase cases[] = {
        {"D:/a/b.txt", "D:/a", "b.txt", "b", "txt", "D:/a/b"},
        {"D:/a/", "D:/a", "", "", "", "D:/a/"},
        {"D:/a", "D:", "a", "a", "", "D:/a"},
        {"D:", "", "D:", "D:", "", "D:"},
        {"D:\\data/sub/file", "D:", "data/sub/file", "data/sub/file", "", "D:\\data/sub/file"},
        {"D:\\data/sub/f.txt", "D:", "data/sub/f.txt", "data/sub/f", "txt", "D:\\data/sub/f"},
        {"b.txt", "", "b.txt", "b", "txt", "b"},
        {"D:/a/b.tar.gz", "D:/a", "b.tar.gz", "b.tar", "gz", "D:/a/b.tar"},
        {"D:/a.d/b", "D:/a.d", "b", "b", "", "D:/a.d/b"},
        {"b.", "", "b.", "b", "", "b."},
        {"D:/a/b.", "D:/a", "b.", "b", "", "D:/a/b."},
        {".cfg", "", ".cfg", "", "cfg", ""},
        {"", "", "", "", "", ""},
        // Rooted paths: the folder of a name directly below the root is the root.
        {"/file", "/", "file", "file", "", "/file"},
        {"/", "", "", "", "", "/"},
        {"//x", "/", "x", "x", "", "//x"},
        {"/opt/tool/setup", "/opt/tool", "setup", "setup", "", "/opt/tool/setup"},
        {"/home/u/.bashrc", "/home/u", ".bashrc", "", "bashrc", "/home/u/"},
        {"\\file", "", "file", "file", "", "\\file"},
    };
    // The checks do not stop the loop, so one run reports every row that differs.
    for (const PartsCase& c : cases) {
        const YString path(c.path);
        EXPECT_EQ(YFile::GetDirectoryPart(path), YString(c.directory)) << "directory of '" << c.path << "'";
        EXPECT_EQ(YFile::GetFileNamePart(path), YString(c.fileName)) << "file name of '" << c.path << "'";
        EXPECT_EQ(YFile::GetFileNameWithoutExtension(path), YString(c.withoutExtension))
            << "name without extension of '" << c.path << "'";
        EXPECT_EQ(YFile::GetExtension(path), YString(c.extension)) << "extension of '" << c.path << "'";
        EXPECT_EQ(YFile::GetPathWithoutExtension(path), YString(c.pathWithoutExtension))
            << "path without extension of '" << c.path << "'";
    }
}

// The folder of "/" is the empty string, not "/" again. A loop that climbs until the text is empty
// depends on this to end.
TEST(YFilePathTest, WalkingUpFolderPartsEndsAfterTheRoot)
{
    YString folder("/opt/a/b");
    const char* expected[] = {"/opt/a", "/opt", "/", ""};
    for (const char* step : expected) {
        folder = YFile::GetDirectoryPart(folder);
        // Stops at the first difference, because each step takes the previous answer as its input.
        ASSERT_EQ(folder, YString(step));
    }
}

struct ChangeExtensionCase
{
    const char* path;
    // Given without a dot. The function adds one itself, so ".xml" produces "b..xml" and an empty
    // extension leaves "b.".
    const char* extension;
    const char* expected;
};

// The text after the last dot of the file name is replaced; without such a dot, the new extension
// is appended. "D:/a.d/b" therefore becomes "D:/a.d/b.xml", and "D:/a/b." reuses its final dot
// instead of gaining a second.
TEST(YFilePathTest, ChangeExtension)
{
    const ChangeExtensionCase cases[] = {
        {"D:/a/b.txt", "xml", "D:/a/b.xml"},
        {"D:/a/b", "xml", "D:/a/b.xml"},
        {"D:/a.d/b", "xml", "D:/a.d/b.xml"},
        {"b.tar.gz", "xml", "b.tar.xml"},
        {"D:/a/.profile", "xml", "D:/a/.xml"},
        {".profile", "x", ".x"},
        {"b.txt", ".xml", "b..xml"},
        {"D:/a/b.", "xml", "D:/a/b.xml"},
        {"b", "", "b."},
        {"", "xml", ".xml"},
        {"/opt/tool/setup", "desktop", "/opt/tool/setup.desktop"},
        {"/opt/t.d/setup", "desktop", "/opt/t.d/setup.desktop"},
        {"D:\\a.d/b", "xml", "D:\\a.xml"}, // the dot lies after the backslash separator
    };
    for (const ChangeExtensionCase& c : cases) {
        EXPECT_EQ(YFile::ChangeExtension(YString(c.path), YString(c.extension)), YString(c.expected))
            << "'" << c.path << "' with '" << c.extension << "'";
    }
}

// Also used for ResolveRelativePath below, where base names a page and not a folder.
struct CombineCase
{
    const char* base;
    const char* relative;
    const char* expected;
};

// Each leading ".." takes one part off the base: "D:/a/b" with "../../z" goes to "D:/a", then
// "D:", and ends as "D:/z". Once the base is empty or itself ends in a ".." part, there is nothing
// to take off and the step is kept, so "../.." with "../x" gives "../../../x". Parent steps
// further inside, as in "x/../y", are left alone. The comparison is with a whole part, which is
// why "x.." is climbed like any other name.
TEST(YFilePathTest, CombineJoinsAndClimbsLeadingParentSteps)
{
    const CombineCase cases[] = {
        {"", "x", "x"},
        {"D:/a", "", "D:/a"},
        {"", "", ""},
        {"D:/a", "b", "D:/a/b"},
        {"D:/a/", "b", "D:/a/b"},
        {"D:/a", "/b", "D:/a/b"},
        {"D:/a/", "//b", "D:/a//b"},
        {"D:/a/b", "../z", "D:/a/z"},
        {"D:/a/b", "../../z", "D:/z"},
        {"D:/a", "../../z", "z"},
        {"D:/a", "..", "D:/"},
        {"a", "..", ""},
        {"..", "..", "../.."},
        {"../..", "x", "../../x"},
        {"../..", "../x", "../../../x"},
        {"a/..", "../x", "a/../../x"},
        {"x..", "../y", "y"},
        {"D:/a", "./b", "D:/a/./b"},
        {"D:/a", "..b", "D:/a/..b"},
        {"D:/a/b", "x/../y", "D:/a/b/x/../y"},
        {"D:\\a", "b", "D:\\a/b"},
        {"D:\\a\\b", "../z", "z"}, // backslashes are ordinary characters here
        // Rooted paths.
        {"/", "x", "/x"},
        {"/", "/x", "/x"},
        {"/opt", "tool", "/opt/tool"},
        {"/opt/a/b", "../z", "/opt/a/z"},
        {"/opt/a", "../../z", "/z"},
        {"/opt", "..", "/"},
        {"/opt", "../../z", "/../z"}, // climbing stops at the root; the system reads "/.." as "/"
        {"/", "..", "/.."},
    };
    // One leading slash of the relative text merges with the joining separator; a second one
    // survives, as "D:/a/" with "//b" shows.
    for (const CombineCase& c : cases) {
        EXPECT_EQ(YFile::Combine(YString(c.base), YString(c.relative)), YString(c.expected))
            << "('" << c.base << "', '" << c.relative << "')";
    }
}

// The last part of the base is dropped before joining, whether or not it has an extension. For
// "/docs/a/page.html" and "../b/c.html" the folder is "/docs/a", the parent step leaves "/docs",
// and the answer is "/docs/b/c.html". A bare page name has an empty folder, so the relative text
// comes back alone.
TEST(YFilePathTest, ResolveRelativePathStartsFromTheBaseFolder)
{
    const CombineCase cases[] = {
        {"/docs/page.html", "other.html", "/docs/other.html"},
        {"/docs/a/page.html", "../b/c.html", "/docs/b/c.html"},
        {"/page.html", "next.html", "/next.html"},
        {"D:/data/Documentations", "x.txt", "D:/data/x.txt"},
        {"page.html", "next.html", "next.html"},
    };
    for (const CombineCase& c : cases) {
        EXPECT_EQ(YFile::ResolveRelativePath(YString(c.base), YString(c.relative)), YString(c.expected))
            << "('" << c.base << "', '" << c.relative << "')";
    }
}

struct RelativeCase
{
    const char* path;
    const char* base;
    const char* expected;
    bool leadsBack; // the answer combined with the base normalises to the path
};

// Leading parts that match without regard to case are skipped, each remaining base part becomes
// "..", and the rest of the path follows in its own spelling. For "D:/a/x" from "D:/a/b/y" the
// shared start is "D:/a", two base parts remain, and the answer is "../../x". The base counts as a
// folder here, unlike in ResolveRelativePath. With different drives, or a drive against a rooted
// path, no relative form exists and the path is returned whole.
TEST(YFilePathTest, GetRelativePath)
{
    const RelativeCase cases[] = {
        {"D:/a/b/z.txt", "D:/a", "b/z.txt", true},
        {"D:/a/x", "D:/a/b/y", "../../x", true},
        {"D:/a", "d:/A", "", true},
        {"D:/a/b", "D:/a/b/", "", true},
        {"E:/a", "D:/a", "E:/a", false},
        {"D:/a", "D:/a/b/y", "../..", true},
        {"D:/A/B/c", "d:/a", "B/c", true},
        {"D:/a//b", "D:/a", "b", false}, // an empty part adds nothing
        // Rooted paths share the root as paths on one drive share it.
        {"/opt/tool/bin", "/opt", "tool/bin", true},
        {"/opt/x", "/opt/tool/y", "../../x", true},
        {"/home/u", "/opt/tool", "../../home/u", true},
        {"/home/u", "/", "home/u", true},
        {"/", "/opt", "..", true},
        {"/", "/", "", true},
        {"/opt", "/OPT/", "", true},
        {"/opt/a", "D:/opt", "/opt/a", false},
        {"D:/opt", "/opt", "D:/opt", false},
    };
    for (const RelativeCase& c : cases) {
        const YString path(c.path);
        const YString base(c.base);
        const YString relative = YFile::GetRelativePath(path, base);
        EXPECT_EQ(relative, YString(c.expected)) << "('" << c.path << "', '" << c.base << "')";
        if (c.leadsBack) {
            // Case is ignored because the start comes from the base: "D:/A/B/c" relative to "d:/a"
            // leads back to "d:/a/B/c". Normalising removes the slash left when the base ends in
            // one and the relative part is empty.
            EXPECT_TRUE(YFile::NormalizePath(YFile::Combine(base, relative)).EqualsNoCase(path))
                << "way back of ('" << c.path << "', '" << c.base << "')";
        }
    }
}

// The expected text is the complete result in the first test below, but only the part after the
// current folder in the second.
struct NormalizeCase
{
    const char* path;
    const char* expected;
};

// Backslashes become slashes and a single trailing slash is removed, so "D:/a//" still ends in
// one. The root keeps its slash, since removing it would leave an empty path. Parent steps are not
// resolved. An empty path stays empty instead of becoming the current folder, and "D:dir" is left
// as it is because it starts with a drive.
TEST(YFilePathTest, NormalizeAbsolutePaths)
{
    const NormalizeCase cases[] = {
        {"", ""},
        {"D:\\Program Files\\X\\", "D:/Program Files/X"},
        {"D:\\", "D:"},
        {"D:", "D:"},
        {"D:/a//", "D:/a/"},
        {"D:dir", "D:dir"},
        {"D:/a/../b", "D:/a/../b"},
        {"/", "/"},
        {"//", "/"},
        {"/opt/tool/", "/opt/tool"},
        {"/opt/tool", "/opt/tool"},
        {"/a//", "/a/"},
        {"/a\\b\\", "/a/b"},
    };
    for (const NormalizeCase& c : cases) {
        EXPECT_EQ(YFile::NormalizePath(YString(c.path)), YString(c.expected)) << "'" << c.path << "'";
    }
}

// Completion only puts the current folder in front; "." and ".." remain in the text. A leading
// backslash does not make a path rooted, so "\x" is joined as a relative one and ends up with two
// slashes after the folder.
TEST_F(YFilePathCurrentFolderTest, RelativePathsAreCompletedWithTheCurrentFolder)
{
    const NormalizeCase cases[] = {
        {"sub\\f.txt", "/sub/f.txt"},
        {"a", "/a"},
        {"a/", "/a"},
        {"\\x", "//x"},
        {".", "/."},
        {"../x", "/../x"},
    };
    const YString root = Root();
    for (const NormalizeCase& c : cases) {
        EXPECT_EQ(YFile::NormalizePath(YString(c.path)), YString::Concat(root, YString(c.expected)))
            << "'" << c.path << "'";
    }
}

TEST_F(YFilePathCurrentFolderTest, RelativePathBelowTheRootFolderGetsOneSeparator)
{
    // The root already ends in a separator, so adding another would give "//x/y". The fixture
    // returns to the saved folder afterwards.
    fs::current_path("/");
    EXPECT_EQ(YFile::GetCurrentDirectory(), YString("/"));
    EXPECT_EQ(YFile::NormalizePath(YString("x\\y")), YString("/x/y"));
}

TEST_F(YFilePathCurrentFolderTest, CurrentFolderReadsBackNormalised)
{
    EXPECT_EQ(YFile::GetCurrentDirectory(), Root());

    // The accented name checks the conversion from and to UTF-8 in both directions.
    const YString folder = U8((m_root / "Données").string());
    fs::create_directory(m_root / "Données");
    YFile::SetCurrentDirectory(folder);
    EXPECT_EQ(YFile::GetCurrentDirectory(), folder);
    // Asks the standard library as well, which shows that the folder of the process changed and
    // not just a value YFile remembers.
    EXPECT_EQ(fs::current_path(), m_root / "Données");

    // A folder that does not exist leaves the current folder as it was.
    YFile::SetCurrentDirectory(U8((m_root / "missing").string()));
    EXPECT_EQ(YFile::GetCurrentDirectory(), folder);
    // An empty path is ignored in the same way, without an exception.
    YFile::SetCurrentDirectory(YString());
    EXPECT_EQ(YFile::GetCurrentDirectory(), folder);
}

TEST_F(YFilePathCurrentFolderTest, RemovedCurrentFolderLeavesRelativePathsRelative)
{
    fs::create_directory(m_root / "gone");
    fs::current_path(m_root / "gone");
    // The process now stands in a folder without a path, so the system cannot report one and YFile
    // answers with an empty string.
    fs::remove(m_root / "gone");

    EXPECT_EQ(YFile::GetCurrentDirectory(), YString());
    // With no folder to put in front, the separators are still converted and the trailing one
    // removed. The rooted path below needs no current folder and is unaffected.
    EXPECT_EQ(YFile::NormalizePath(YString("sub\\f.txt\\")), YString("sub/f.txt"));
    EXPECT_EQ(YFile::NormalizePath(YString("/abs/")), YString("/abs"));
}

// The name is a YString and not a C string, so that rows can hold text decoded from UTF-8.
struct SafeJoinCase
{
    const char* base;
    YString name;
    // States which characters divide the name into parts: the slash, either slash, or none, where
    // the whole text has to be one name.
    YFile::NameSeparators separators;
    const char* expected; // UTF-8
};

// Only parts that are exactly "." or ".." matter, so "..c", "y.." and "..." pass. A backslash
// accepted as a separator is written as a slash in the result: "bin\run" gives
// "/opt/tool/bin/run". A colon is accepted in "ab:c/d:" because it does not follow a single first
// letter, where it would look like a drive.
TEST(YFilePathTest, SafeJoinAcceptsPlainRelativeNames)
{
    using S = YFile::NameSeparators;
    const SafeJoinCase cases[] = {
        {"/opt/tool", YString("setup.state"), S::Slash, "/opt/tool/setup.state"},
        {"/opt/tool/", YString("bin/run"), S::Slash, "/opt/tool/bin/run"},
        {"/opt/tool", YString("bin\\run"), S::SlashOrBackslash, "/opt/tool/bin/run"},
        {"/", YString("etc"), S::Slash, "/etc"},
        {"D:/t", YString("a b/..c/x..y/.hidden"), S::Slash, "D:/t/a b/..c/x..y/.hidden"},
        {"/t", U8("Données/été.txt"), S::Slash, "/t/Données/été.txt"},
        {"/t", YString("ab:c/d:"), S::Slash, "/t/ab:c/d:"},
        {"/t", YString("..."), S::Slash, "/t/..."},
        {"/t", YString("..presets.xml"), S::None, "/t/..presets.xml"},
    };
    for (const SafeJoinCase& c : cases) {
        EXPECT_TRUE(YFile::IsSafeRelativeName(c.name, c.separators)) << "'" << c.name << "'";
        // The base may or may not end in a slash; the result has one separator either way.
        EXPECT_EQ(YFile::SafeJoin(YString(c.base), c.name, c.separators), U8(c.expected))
            << "('" << c.base << "', '" << c.name << "')";
    }
}

struct RefusedCase
{
    YString name;
    YFile::NameSeparators separators;
    // Printed when a row fails, because the names themselves may contain control characters.
    const char* why;
};

// A name is refused as a whole, never trimmed or repaired. Parent steps are refused even where
// they would stay inside the base, as in "a/..". A backslash that is not a separator for the call
// is refused too, not taken as an ordinary letter. The NUL row needs an explicit length of 3,
// since a C string would end after "a" and be an acceptable name.
TEST(YFilePathTest, SafeJoinRefusesNamesThatLeaveTheBase)
{
    using S = YFile::NameSeparators;
    const RefusedCase cases[] = {
        {YString(""), S::Slash, "empty"},
        {YString("."), S::Slash, "current folder"},
        {YString(".."), S::Slash, "parent folder"},
        {YString("../x"), S::Slash, "leading parent step"},
        {YString("a/../../x"), S::Slash, "inner parent step"},
        {YString("a/./x"), S::Slash, "inner current step"},
        {YString("a/.."), S::Slash, "trailing parent step"},
        {YString("..\\x"), S::SlashOrBackslash, "parent step behind a backslash"},
        {YString("a\\..\\..\\x"), S::SlashOrBackslash, "inner parent step behind backslashes"},
        {YString("a\\b"), S::Slash, "backslash where only '/' separates"},
        {YString("/etc/passwd"), S::Slash, "absolute"},
        {YString("\\etc\\passwd"), S::SlashOrBackslash, "absolute with backslashes"},
        {YString("C:"), S::Slash, "drive"},
        {YString("C:x"), S::Slash, "drive-relative"},
        {YString("C:/x"), S::Slash, "drive path"},
        {YString("c:\\x"), S::SlashOrBackslash, "drive path with backslash"},
        {YString("a:b"), S::Slash, "drive-like first name"},
        {YString("a//b"), S::Slash, "empty inner part"},
        {YString("a/"), S::Slash, "trailing separator"},
        {YString("a\\"), S::SlashOrBackslash, "trailing backslash"},
        {YString("a\tb"), S::Slash, "tab"},
        {YString("a\nb"), S::Slash, "line feed"},
        {YString("x/\x01"), S::Slash, "control character in a later part"},
        {YString("a\x7f"), S::Slash, "delete character"},
        {YString::FromUtf16(std::u16string_view(u"a\0b", 3)), S::Slash, "NUL"},
        {YString("sub/x"), S::None, "a folder where one name belongs"},
        {YString("sub\\x"), S::None, "a backslash where one name belongs"},
        {YString("../x"), S::None, "parent step where one name belongs"},
        {YString("/x"), S::None, "absolute where one name belongs"},
        {YString("C:x"), S::None, "drive where one name belongs"},
    };
    // Both functions are checked with each row, so the yes-or-no answer and the exception cannot
    // drift apart.
    for (const RefusedCase& c : cases) {
        EXPECT_FALSE(YFile::IsSafeRelativeName(c.name, c.separators)) << c.why;
        try {
            YFile::SafeJoin(YString("/opt/tool"), c.name, c.separators);
            // Records the failure and lets the loop continue with the remaining rows.
            ADD_FAILURE() << "no exception: " << c.why;
        } catch (const YException& e) {
            // The refusal carries its information in the message alone: the code is 0 and the
            // context is empty.
            EXPECT_EQ(e.GetCode(), 0) << c.why;
            EXPECT_TRUE(e.GetContext().IsEmpty()) << c.why;
            EXPECT_GE(e.GetMessage().GetLength(), 1) << c.why;
        }
    }
}

TEST(YFilePathTest, UnsafeNameMessageNamesTheName)
{
    try {
        YFile::SafeJoin(YString("/opt"), YString("../x"));
        FAIL() << "no exception";
    } catch (const YException& e) {
        // The whole sentence is compared, with the name quoted exactly as it was passed in.
        EXPECT_EQ(e.GetMessage(), YString("The name \"../x\" is not a safe file name."));
    }
}

// Here the text has to be a single part, so both kinds of slash are refused in any position, along
// with the empty name, the two dot names and control characters. A leading dot or a space is
// accepted.
TEST(YFilePathTest, IsSafeNameChecksOneName)
{
    const struct
    {
        const char* name;
        bool safe;
    } cases[] = {
        {"setup.state", true}, {".hidden", true}, {"..x", true},   {"a b", true},
        {"", false},           {".", false},      {"..", false},   {"a/b", false},
        {"a\\b", false},       {"/", false},      {"\x1b", false}, {"x\x7f", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YFile::IsSafeName(YString(c.name)), c.safe) << "'" << c.name << "'";
    }
}

} // namespace
