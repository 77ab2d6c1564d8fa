// File icons: the nearest ".directoryicon" at or above a folder, then the icon theme's picture for
// folders, drives, the whole computer and files by type, in a small theme made for the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "io/StreamTestSupport.h"
#include "io/YFile.h"
#include "io/YFolderIcons.h"
#include "io/YIconTheme.h"
#include "windowing/YBitmap.h"

namespace {

using streamtest::TempFolder;

// Sets environment variables for one test and puts the old values back.
class EnvironmentGuard
{
public:
    // May be called several times for one name: the value saved is the one from before the first
    // call, so a later call cannot replace it with the test's own.
    void Set(const char* name, const std::string& value)
    {
        if (m_saved.count(name) == 0) {
            const char* old = std::getenv(name);
            // An unset variable is saved as nullopt, which keeps it apart from one set to empty
            // text; the destructor then removes it instead of setting it to "".
            m_saved[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentGuard()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // Comes after the variables are back, so that the icon theme starts afresh from the real
        // environment and nothing read from this test's folder carries over to the next.
        YIconTheme::Reset();
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Creates the folders above the file first, so tests can write deep paths without preparing them.
void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    streamtest::WriteFile(path.string(), streamtest::BytesOf(text));
}

// An icon that tells which file it came from: `width` pixels wide, all of one colour word.
void WriteIcon(const std::filesystem::path& path, uint32_t color, int32_t width = 16)
{
    std::filesystem::create_directories(path.parent_path());
    YBitmap icon(width, width, false);
    icon.Fill(YColor::FromWord(color));
    icon.SavePNGFile(YString::FromUtf8(path.string()));
}

// Points the home, data and config folders into a temporary folder, so that the icons and settings
// of the machine running the tests have no influence. No theme is there until a test calls
// InstallThemes or writes its own.
class YFileIconTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = folder.Path("");
        env.Set("HOME", folder.Path("home"));
        env.Set("XDG_DATA_HOME", folder.Path("data"));
        env.Set("XDG_DATA_DIRS", folder.Path("share"));
        env.Set("XDG_CONFIG_HOME", folder.Path("config"));
        std::filesystem::create_directories(root / "home");
    }

    // "Test" inherits "hicolor"; the toolkit's settings choose it.
    void InstallThemes()
    {
        // Lies below the folder given as XDG_DATA_DIRS, where themes are looked up under "icons"
        // and the type database under "mime".
        const std::filesystem::path icons = root / "share/icons";
        WriteText(icons / "hicolor/index.theme",
                  "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,16x16/mimetypes,32x32/places\n\n"
                  "[16x16/apps]\nSize=16\nType=Threshold\n\n[16x16/mimetypes]\nSize=16\n"
                  "Type=Fixed\n\n[32x32/places]\nSize=32\nType=Fixed\n");
        WriteText(icons / "Test/index.theme",
                  "[Icon Theme]\nName=Test\nInherits=hicolor\n"
                  "Directories=16x16/places,16x16/devices,16x16/mimetypes,scalable/places\n\n"
                  "[16x16/places]\nSize=16\nType=Fixed\n\n[16x16/devices]\nSize=16\n\n"
                  "[16x16/mimetypes]\nSize=16\nType=Fixed\n\n"
                  "[scalable/places]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        WriteText(root / "config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name = Test\n");
        // A different colour for each picture, so that the first pixel drawn tells which file was
        // chosen. The folder picture exists in both themes, 16 pixels wide in "Test" and 32 in
        // "hicolor", to show how the size decides.
        WriteIcon(icons / "Test/16x16/places/folder.png", 0xFF000001);
        WriteIcon(icons / "Test/16x16/devices/drive-harddisk.png", 0xFF000002);
        WriteIcon(icons / "Test/16x16/devices/computer.png", 0xFF000003);
        WriteIcon(icons / "Test/16x16/mimetypes/text-plain.png", 0xFF000004);
        WriteIcon(icons / "hicolor/16x16/mimetypes/text-x-generic.png", 0xFF000005);
        WriteIcon(icons / "hicolor/16x16/apps/application-x-generic.png", 0xFF000006);
        WriteIcon(icons / "hicolor/32x32/places/folder.png", 0xFF000007, 32);
        WriteIcon(icons / "hicolor/16x16/mimetypes/image-x-generic.png", 0xFF000008);
        WriteIcon(icons / "hicolor/16x16/mimetypes/image-png.png", 0xFF000009);
        WriteText(icons / "Test/scalable/places/folder.svg", "<svg/>"); // not a PNG: never taken
        // The lines hold weight, type and pattern, and "cs" marks a pattern as case-sensitive.
        // "x.note.txt" fits both the first and the second line; the weight of 60 against 50 makes
        // it a text/x-note.
        WriteText(root / "share/mime/globs2", "# patterns\n50:text/plain:*.txt\n60:text/x-note:*.note.txt\n"
                                              "50:image/png:*.png\n50:image/x-raw:*.RAW:cs\n");
        // The type text/x-note has no picture of its own, so its icon has to come through the name
        // given here.
        WriteText(root / "share/mime/generic-icons", "text/x-note:text-x-generic\n");
    }

    // The colour of the icon drawn for the path, or 0 when the bitmap was left as it was.
    uint32_t IconOf(const std::string& path, int32_t size = 16)
    {
        // One pixel of the default colour marks the bitmap as untouched: if no icon is found, the
        // result is 0 and lastWidth is 1.
        YBitmap bitmap(1, 1, false);
        bitmap.Fill(YColor{});
        YFile::GetFileIcon(YString::FromUtf8(path), bitmap, size);
        lastWidth = bitmap.GetWidth();
        // A bitmap that has lost its pixels gives a value of its own, so that it cannot pass for
        // one left alone, which gives 0.
        return bitmap.GetPixels() != nullptr ? bitmap.GetPixels()[0] : 0xDEADBEEF;
    }

    TempFolder folder;
    // Declared after the folder and so destroyed before it: the variables are restored and the
    // theme is reset while the temporary files still exist.
    EnvironmentGuard env;
    std::filesystem::path root;
    // Width of the bitmap after the latest IconOf, which overwrites it; read it before asking for
    // another icon.
    int32_t lastWidth = 0;
};

TEST_F(YFileIconTest, NearestDirectoryIconWins)
{
    InstallThemes();
    std::filesystem::create_directories(root / "a/b/c");
    std::filesystem::create_directories(root / "x/y");
    WriteIcon(root / "a/.directoryicon", 0xFF0000A0);
    WriteIcon(root / "a/b/c/.directoryicon", 0xFF0000C0);
    // Nothing is placed in "x" either, so once this file turns out to be unreadable as a picture,
    // the theme's folder icon is what remains.
    WriteText(root / "x/y/.directoryicon", "not a picture");
    WriteText(root / "a/b/file.txt", "text");
    struct Case
    {
        const char* path;
        uint32_t color;
    } cases[] = {
        {"a", 0xFF0000A0},
        {"a/b", 0xFF0000A0},          // from the folder above
        {"a/b/c", 0xFF0000C0},        // its own
        {"x/y", 0xFF000001},          // a broken icon is passed over for the theme's folder
        {"a/b/file.txt", 0xFF000004}, // files take no folder icon
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconOf((root / c.path).string()), c.color) << c.path;
}

TEST_F(YFileIconTest, ThemeIconsByKindAndType)
{
    InstallThemes();
    std::filesystem::create_directories(root / "plain");
    // "missing.txt" is left out on purpose: its case expects the type to follow from the name
    // without a file to look at.
    for (const char* name : {"notes.txt", "x.note.txt", "blob.bin", "photo.PNG", "shot.RAW", "shot.raw"})
        WriteText(root / "plain" / name, "x");
    // Sizes 24 and 25 stand on both sides of the change from one picture to the other. 24 is 8
    // away from both 16 and 32 and stays with the small one; 25 is 9 away from 16 but 7 from 32
    // and takes the large one. For "shot.RAW" neither a picture nor a generic name is given, so
    // the general image icon serves.
    struct Case
    {
        std::string path;
        int32_t size;
        uint32_t color;
        int32_t width;
    } cases[] = {
        {(root / "plain").string(), 16, 0xFF000001, 16},
        {(root / "plain").string(), 24, 0xFF000001, 16},
        {(root / "plain").string(), 25, 0xFF000007, 32}, // the large icon from the inherited theme
        {"/", 16, 0xFF000002, 16},                       // a drive
        {"", 16, 0xFF000003, 16},                        // the whole computer
        {(root / "plain/notes.txt").string(), 16, 0xFF000004, 16},
        {(root / "plain/x.note.txt").string(), 16, 0xFF000005, 16}, // the generic icon named by the database
        {(root / "plain/blob.bin").string(), 16, 0xFF000006, 16},   // unknown type
        {(root / "plain/photo.PNG").string(), 16, 0xFF000009, 16},  // patterns ignore case
        {(root / "plain/shot.raw").string(), 16, 0xFF000006, 16},   // unless marked case-sensitive
        {(root / "plain/shot.RAW").string(), 16, 0xFF000008, 16},
        {(root / "missing.txt").string(), 16, 0xFF000004, 16}, // by name alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IconOf(c.path, c.size), c.color) << c.path << " at " << c.size;
        // The bitmap takes the width of the picture found, not the size asked for: a request for
        // 24 still gives 16.
        EXPECT_EQ(lastWidth, c.width) << c.path;
    }
}

TEST_F(YFileIconTest, TypesFollowTheStrongestPatternOfEveryKind)
{
    InstallThemes();
    const std::filesystem::path types = root / "share/icons/Test/16x16/mimetypes";
    // Gives each type in the new database a picture in the chosen theme, so that the colour shows
    // which pattern won.
    struct Icon
    {
        const char* name;
        uint32_t color;
    } icons[] = {{"text-x-readme", 0xFF0000E1}, {"text-x-makefile", 0xFF0000E2},
                 {"text-x-backup", 0xFF0000E3}, {"text-x-c", 0xFF0000E4},
                 {"image-x-apng", 0xFF0000E5},  {"text-x-log", 0xFF0000E6}};
    for (const Icon& icon : icons)
        WriteIcon(types / (std::string(icon.name) + ".png"), icon.color);
    // Names, endings and other patterns; equal weights and lengths: the first pattern.
    WriteText(root / "share/mime/globs2",
              "50:text/x-readme:README:cs\n50:text/x-makefile:makefile\n"
              "50:text/plain:*.txt\n60:text/x-log:*.log.txt\n40:text/x-backup:*~\n"
              "50:image/x-apng:*.png\n50:image/png:*.png\n50:text/x-c:*.[ch]\n"
              "45:text/x-readme:read*\n");
    // The type database has just been replaced. The reset makes the following lookups start from
    // the new patterns, whatever was read before.
    YIconTheme::Reset();
    // "readme" cannot fit the case-sensitive README and gets the same icon through "read*".
    // "run.log.txt" goes to the weight of 60, while "log.txt" lacks the dot that "*.log.txt" asks
    // for and is plain text. "pic.png" fits two equal patterns and takes the first. "[ch]" stands
    // for one letter, so "main.cc" stays unknown, and in ".txt" the star stands for nothing.
    struct Case
    {
        const char* name;
        uint32_t color;
    } cases[] = {
        {"README", 0xFF0000E1},     {"readme", 0xFF0000E1},         {"Makefile", 0xFF0000E2},
        {"notes.TXT", 0xFF000004},  {"run.log.txt", 0xFF0000E6},    {"log.txt", 0xFF000004},
        {"notes.txt~", 0xFF0000E3}, {"pic.png", 0xFF0000E5},        {"main.c", 0xFF0000E4},
        {"main.cc", 0xFF000006},    {"archive.tar.gz", 0xFF000006}, {".txt", 0xFF000004},
    };
    // The folder "nowhere" is not created, so the names alone decide.
    for (const Case& c : cases)
        EXPECT_EQ(IconOf((root / "nowhere" / c.name).string()), c.color) << c.name;
}

TEST_F(YFileIconTest, AFolderReaderGivesEachEntryTheIconOfItsPath)
{
    InstallThemes();
    std::filesystem::create_directories(root / "a/b/c");
    std::filesystem::create_directories(root / "a/b/d");
    std::filesystem::create_directories(root / "plain/e");
    WriteIcon(root / "a/.directoryicon", 0xFF0000A0);
    WriteIcon(root / "a/b/c/.directoryicon", 0xFF0000C0);
    for (const char* name : {"notes.txt", "x.note.txt", "blob.bin", "photo.PNG", "shot.RAW"})
        WriteText(root / "a/b" / name, "x");
    struct Case
    {
        const char* folder;
        const char* name;
        uint32_t color;
    } cases[] = {
        {"a/b", "c", 0xFF0000C0},          {"a/b", "d", 0xFF0000A0},         {"a/b", "notes.txt", 0xFF000004},
        {"a/b", "x.note.txt", 0xFF000005}, {"a/b", "blob.bin", 0xFF000006},  {"a/b", "photo.PNG", 0xFF000009},
        {"a/b", "shot.RAW", 0xFF000008},   {"a/b", "notes.txt", 0xFF000004}, {"plain", "e", 0xFF000001},
        {"plain", "e", 0xFF000001},
    };
    // One reader for each folder, kept through the loop. The repeated cases, "notes.txt" and "e",
    // thus ask a reader that has already answered them and must get the same icon again.
    std::map<std::string, std::unique_ptr<YFolderIcons>> readers;
    for (const Case& c : cases) {
        auto& reader = readers[c.folder];
        if (reader == nullptr)
            reader = std::make_unique<YFolderIcons>(YString::FromUtf8((root / c.folder).string()), 16);
        YBitmap bitmap(1, 1, false);
        bitmap.Fill(YColor{});
        reader->GetIcon(YString::FromUtf8(c.name), bitmap);
        // Ends the test here if there are no pixels, since the next line reads the first one.
        ASSERT_NE(bitmap.GetPixels(), nullptr) << c.name;
        EXPECT_EQ(bitmap.GetPixels()[0], c.color) << c.folder << "/" << c.name;
        EXPECT_EQ(bitmap.GetWidth(), 16) << c.name;
        // The reader has to agree with the lookup by full path, so a change to the rules of one
        // must be made in the other as well.
        EXPECT_EQ(IconOf((root / c.folder / c.name).string()), c.color)
            << "as for the path alone: " << c.name;
    }
    // A new reading sees a changed icon above the folder.
    WriteIcon(root / "a/.directoryicon", 0xFF0000A1);
    // The icon for "d" comes from "a", two levels up, and that file has just changed. A new reader
    // has to find the new colour without a reset of the theme.
    YFolderIcons again(YString::FromUtf8((root / "a/b").string()), 16);
    YBitmap bitmap;
    again.GetIcon(YString("d"), bitmap);
    ASSERT_NE(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetPixels()[0], 0xFF0000A1u);
}

TEST_F(YFileIconTest, WithoutThemeTheBitmapStaysAsItWas)
{
    std::filesystem::create_directories(root / "plain");
    WriteText(root / "plain/notes.txt", "x");
    // InstallThemes is not called here. The width is checked as well as the colour, because a
    // bitmap resized but left blank could also give 0.
    for (const std::string& path :
         {(root / "plain").string(), (root / "plain/notes.txt").string(), std::string("/")}) {
        EXPECT_EQ(IconOf(path), 0u) << path;
        EXPECT_EQ(lastWidth, 1) << path;
    }
}

TEST_F(YFileIconTest, InheritanceInCirclesEnds)
{
    const std::filesystem::path icons = root / "share/icons";
    WriteText(icons / "One/index.theme", "[Icon Theme]\nInherits=Two\nDirectories=p\n[p]\nSize=16\n");
    // Closes the circle back to "One" and also names a parent by a path for which no theme exists,
    // which must not disturb the lookup.
    WriteText(icons / "Two/index.theme",
              "[Icon Theme]\nInherits=One,../escape\nDirectories=p\n[p]\nSize=16\n");
    WriteText(root / "config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=One\n");
    WriteIcon(icons / "Two/p/folder.png", 0xFF000042);
    std::filesystem::create_directories(root / "plain");
    // "One" has no pictures, so this one is reached through its parent "Two".
    EXPECT_EQ(IconOf((root / "plain").string()), 0xFF000042u);
    // No picture fits this file, so no early hit can cut the search short: it has to notice by
    // itself that the circle has been gone through, and then leave the bitmap alone.
    EXPECT_EQ(IconOf((root / "nothing.xyz").string()), 0u);
}

} // namespace
