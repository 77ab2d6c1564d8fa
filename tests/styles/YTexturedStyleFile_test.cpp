// Where the textured style gets its style file: the styles folders, the choice by the "Style"
// setting with its fallbacks, the settings kept in the definition, the built-in style and its
// fallback files, and a damaged file that leaves the loaded one in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "StyleDefinitionTestSupport.h"
#include "StyleFileTestSupport.h"
#include "io/YBuiltinResources.h"
#include "io/YFile.h"
#include "io/YResourceLibrary.h"
#include "styles/StylesTexts.h"
#include "support/SystemSandbox.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace {

namespace fs = std::filesystem;

// The small style with its first main colour set to the marker, so that a loaded file tells its name.
std::vector<uint8_t> MarkedStyle(const std::string& marker)
{
    YResourceLibrary library;
    YMemoryStream source;
    const std::vector<uint8_t>& bytes = styletest::SmallStyleBytes();
    source.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing leaves the position at the end, so the stream goes back to its start before the
    // library reads it.
    source.Seek(0, YStream::FromStart);
    library.LoadFromStream(source);
    // The marker goes into the definition as plain text. Names such as "Default" do for tests that
    // never parse the style; tests that call ParseDefinition or create the windows object use
    // eight hex digits, which also read as a colour.
    library.GetIndexRoot().SetAttribute("maincolor0", YString::FromUtf8(marker));
    YMemoryStream out;
    library.Save(out);
    const uint8_t* data = out.GetSharedBlock().GetData();
    // The bytes are copied out because the stream and its block are local; GetSize, not the block,
    // says where the saved file ends.
    return std::vector<uint8_t>(data, data + out.GetSize());
}

// Reads the attribute from the loaded definition and not from the parsed colour table, so it works
// before ParseDefinition has run. A definition without the attribute gives an empty string.
std::string LoadedMarker(YBaseStyle& style)
{
    return styletest::Definition(style).GetAttribute("maincolor0", "").ToStdUtf8();
}

// The system path is asked for at each call, so nothing is carried over from one SystemSandbox to
// the next.
fs::path UserStyles()
{
    return fs::path(YFile::GetSystemPath(1).ToStdUtf8()) / StylesTexts::TexturedStylesFolder;
}

fs::path SharedStyles()
{
    return fs::path(YFile::GetSystemPath(0).ToStdUtf8()) / StylesTexts::TexturedStylesFolder;
}

// Each case builds its own sandbox, fills the user's styles folder, loads the settings into a new
// style and then reads the marker to learn which file was taken.
TEST(TexturedStyleFile, TheStyleSettingChoosesTheFileWithItsFallbacks)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files; // each file's marker is its own name
        const char* setting;            // null: no "Style" attribute
        const char* loaded;
    };
    // The files are chosen so that a wrong rule loads another marker. By character code "Colorful"
    // comes before "black", since C is 0x43 and b is 0x62; with case ignored "black" is first. For
    // "../x" and "/etc/x" a file x.yrf does lie in the folder, so cutting the name down to its
    // last part would load "x" instead of "Default".
    const Case cases[] = {
        {"no setting loads Default", {"Default", "Blue"}, nullptr, "Default"},
        {"the named file", {"Default", "Blue"}, "Blue", "Blue"},
        {"a missing named file falls back to Default", {"Default", "Blue"}, "Green", "Default"},
        {"without Default the first by name, case aside", {"Colorful", "black"}, "Green", "black"},
        {"a name going up falls back to Default", {"Default", "x"}, "../x", "Default"},
        {"an absolute name falls back to Default", {"Default", "x"}, "/etc/x", "Default"},
        {"blanks around the name are trimmed", {"Default", "Blue"}, "  Blue ", "Blue"},
    };
    for (const Case& c : cases) {
        SystemSandbox sandbox;
        for (const std::string& file : c.files) {
            styletest::WriteBytes(UserStyles() / (file + ".yrf"), MarkedStyle(file == "x" ? "x" : file));
        }
        // A file above the folder and one in a subfolder never count.
        styletest::WriteBytes(UserStyles().parent_path() / "x.yrf", MarkedStyle("outside"));
        // The name sorts before those of all the cases, so a search that went into subfolders
        // would pick it when there is no Default. The file above the folder is likewise what
        // "../x" would reach if it were followed.
        styletest::WriteBytes(UserStyles() / "aaa" / "a.yrf", MarkedStyle("subfolder"));

        YTexturedStyle style;
        YXmlItem settings;
        // A null setting leaves the attribute out altogether, which is not the same input as an
        // empty "Style" value.
        if (c.setting != nullptr) {
            settings.SetAttribute(StylesTexts::StyleSetting, YString::FromUtf8(c.setting));
        }
        style.LoadSettings(settings);
        EXPECT_EQ(LoadedMarker(style), c.loaded) << c.name;
        // After a fallback the name is that of the file loaded, not of the one asked for: the
        // setting "Green" ends as "Default", and "  Blue " as "Blue".
        EXPECT_EQ(style.GetCurrentStyleName().ToStdUtf8(), c.loaded)
            << c.name << ": the name follows the file";
    }
}

TEST(TexturedStyleFile, AFolderWithoutStyleFilesSaysNoneAreAvailable)
{
    SystemSandbox sandbox;
    // This creates the styles folder too, so it exists and is the one searched, but no style file
    // lies directly in it.
    fs::create_directories(UserStyles() / "sub");
    styletest::WriteBytes(UserStyles() / "sub" / "Default.yrf", MarkedStyle("sub"));
    YTexturedStyle style;
    YXmlItem settings;
    EXPECT_EQ(styletest::FailureMessage([&] { style.LoadSettings(settings); }),
              StylesTexts::NoStylesAvailable);
    // The failed search must leave the style without resources, not half loaded.
    EXPECT_FALSE(style.HasResources());
}

TEST(TexturedStyleFile, TheUsersStylesFolderWhenItExistsElseTheSharedOneEvenIfMissing)
{
    SystemSandbox sandbox;
    YTexturedStyle style;
    EXPECT_EQ(style.GetStylesDirectory().ToStdUtf8(), SharedStyles().string()) << "neither exists";
    styletest::WriteBytes(SharedStyles() / "Default.yrf", MarkedStyle("shared"));
    YXmlItem settings;
    style.LoadSettings(settings);
    EXPECT_EQ(LoadedMarker(style), "shared");

    // An empty user's folder is enough to win over the shared one, although only the shared one
    // holds a style. The same style object now gives another answer, so the folder is looked up at
    // each call.
    fs::create_directories(UserStyles());
    EXPECT_EQ(style.GetStylesDirectory().ToStdUtf8(), UserStyles().string());
    // The override wins even though the user's folder exists, and it is returned as given.
    style.SetStylesDirectoryOverride("/some/where");
    EXPECT_EQ(style.GetStylesDirectory().ToStdUtf8(), "/some/where");
}

// Follows values along their whole way: LoadSettings writes them into the definition,
// ParseDefinition takes them into the tables, and SaveSettings hands them back. The root is held
// by reference, so each check sees the definition as the last call left it.
TEST(TexturedStyleFile, SettingsGoIntoTheDefinitionAndComeBackFromTheStyle)
{
    YTexturedStyle style;
    styletest::LoadBytes(style, styletest::SmallStyleBytes());
    YXmlItem& root = styletest::Definition(style);
    const YString before0 = root.GetAttribute("maincolor0", "");

    YXmlItem settings;
    settings.SetAttribute("maincolor2", "11223344");
    // The qualified call runs only the base class's part; the textured style's own LoadSettings
    // would go looking for a style file.
    style.YBaseStyle::LoadSettings(settings);
    EXPECT_EQ(root.GetAttribute("maincolor2", "").ToStdUtf8(), "11223344") << "only the colour given";
    EXPECT_EQ(root.GetAttribute("maincolor0", ""), before0);
    EXPECT_EQ(root.GetAttribute("ResizeX", "").ToDouble(), 1.0) << "the size factors are always written";
    EXPECT_EQ(root.GetAttribute("ResizeY", "").ToDouble(), 1.0);

    YXmlItem scaled;
    scaled.SetAttribute("ResizeX", "1.25");
    style.YBaseStyle::LoadSettings(scaled);
    EXPECT_EQ(root.GetAttribute("ResizeX", "").ToDouble(), 1.25);
    EXPECT_EQ(style.resizeX, 1.0) << "the tables wait for the next parse";
    style.ParseDefinition(nullptr);
    EXPECT_EQ(style.resizeX, 1.25);
    EXPECT_EQ(style.mainColors[2], YColor::ParseHex("11223344"));

    YXmlItem saved;
    style.SaveSettings(saved);
    EXPECT_EQ(saved.GetAttribute("maincolor2", "").ToStdUtf8(), "11223344");
    EXPECT_EQ(saved.GetAttribute("ResizeX", "").ToDouble(), 1.25);
    EXPECT_EQ(saved.GetAttribute("ResizeY", "").ToDouble(), 1.0);
    EXPECT_TRUE(saved.HasAttribute(StylesTexts::StyleSetting));
    // The default "x" tells the two cases apart: a missing attribute would give "x", while one
    // that is present but empty gives "".
    EXPECT_EQ(saved.GetAttribute(StylesTexts::StyleSetting, "x").ToStdUtf8(), "") << "no file was chosen";

    // A main colour missing from the definition makes saving fail with the attribute's name; it is
    // not skipped or replaced by a default.
    root.RemoveAttribute("maincolor3");
    YXmlItem again;
    EXPECT_EQ(styletest::FailureMessage([&] { style.SaveSettings(again); }),
              "Could not find required attribute (maincolor3).");
}

// Nothing is loaded into the style here, so all three actions must end in the same message. The
// base LoadSettings is named explicitly because it needs a definition to write into, whereas the
// textured one first chooses a file.
TEST(TexturedStyleFile, WithoutAStyleFileTheSettingsAndDefinitionFail)
{
    YTexturedStyle style;
    YXmlItem settings;
    YMemoryStream out;
    for (const auto& [name, action] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"SaveSettings", [&] { style.SaveSettings(settings); }},
             {"SaveDefinition", [&] { style.SaveDefinition(out); }},
             {"base LoadSettings", [&] { style.YBaseStyle::LoadSettings(settings); }}}) {
        EXPECT_EQ(styletest::FailureMessage(action), StylesTexts::ResourcesNotLoaded) << name;
    }
}

TEST(TexturedStyleFile, ADamagedFileLeavesTheLoadedOneInPlace)
{
    YTexturedStyle style;
    styletest::LoadBytes(style, MarkedStyle("11111111"));
    std::vector<uint8_t> damaged = MarkedStyle("22222222");
    // Half of the bytes keep the beginning of a real file, so the load starts on familiar data and
    // breaks off later.
    damaged.resize(damaged.size() / 2);
    // Only the fact of a failure is checked, since FailureMessage gives an empty text when nothing
    // is thrown; the wording is left open.
    EXPECT_NE(styletest::FailureMessage([&] { styletest::LoadBytes(style, damaged); }), "");
    EXPECT_EQ(LoadedMarker(style), "11111111");
}

TEST(TexturedStyleFile, SavingTheDefinitionKeepsItsChanges)
{
    YTexturedStyle style;
    styletest::LoadBytes(style, styletest::SmallStyleBytes());
    YXmlItem settings;
    settings.SetAttribute("maincolor1", "A0B0C0D0");
    style.YBaseStyle::LoadSettings(settings);
    YMemoryStream saved;
    style.SaveDefinition(saved);

    YTexturedStyle reloaded;
    saved.Seek(0, YStream::FromStart);
    reloaded.LoadResourceFile(saved);
    reloaded.ParseDefinition(nullptr);
    EXPECT_EQ(reloaded.mainColors[1], YColor::ParseHex("A0B0C0D0"));
    // The resource count shows that the whole library was written, not only the changed
    // definition.
    EXPECT_EQ(reloaded.RequireResources().GetCount(), style.RequireResources().GetCount());
}

// The windows object made without a style: a textured style on the built-in entry, else a
// fallback file beside the program, else in the current folder, else the error.
class DefaultStyleFileTest : public ::testing::Test
{
protected:
    void SetUp() override { m_folder = fs::current_path(); }
    void TearDown() override
    {
        // The test moves the whole process to another folder, so later tests would inherit it if
        // it were not set back.
        fs::current_path(m_folder);
        YRegisterBuiltinResources(nullptr, 0);
    }

    // The marker of the style the windows object loaded, or the failure's message.
    std::string Construct(YWindowsModule& module)
    {
        std::string result;
        try {
            module.CreateWindows();
            // The cast relies on CreateWindows, called without a style, making a YTexturedStyle.
            // The marker is read before DeleteWindows because the windows object deletes its
            // style.
            auto* style = static_cast<YTexturedStyle*>(YGetWindows()->GetStyle());
            result = LoadedMarker(*style);
            EXPECT_EQ(style->GetCurrentStyleName().ToStdUtf8(), "") << "no style file was chosen";
            EXPECT_NE(style->GetCursor(YStdCursor::Arrow, nullptr, 1), nullptr)
                << "the definition was parsed";
            module.DeleteWindows();
        } catch (const YException& e) {
            result = e.GetMessage().ToStdUtf8();
        }
        return result;
    }

    fs::path m_folder;
};

TEST_F(DefaultStyleFileTest, BuiltinEntryThenTheFilesBesideTheProgramAndInTheCurrentFolder)
{
    SystemSandbox sandbox;
    const fs::path root = sandbox.Temp();
    const fs::path programFolder = root / "program";
    const fs::path workFolder = root / "work";
    fs::create_directories(programFolder);
    fs::create_directories(workFolder);
    fs::current_path(workFolder);

    struct Case
    {
        const char* name;
        int builtin; // 0 none, 1 plain entry, 2 compressed entry
        bool besideProgram;
        bool inCurrentFolder;
        const char* expected;
    };
    // The sources are taken away one after another while the later ones stay, so each marker
    // proves the order: with both files present C0C0C0C0 must win, and D0D0D0D0 appears only once
    // the file beside the program is gone.
    const Case cases[] = {
        {"the plain built-in entry", 1, true, true, "B0B0B0B0"},
        {"the compressed built-in entry", 2, true, true, "B0B0B0B0"},
        {"the file beside the program", 0, true, true, "C0C0C0C0"},
        {"the file in the current folder", 0, false, true, "D0D0D0D0"},
        {"nothing", 0, false, false, StylesTexts::NoStyleDefinition},
    };
    const std::vector<uint8_t> builtinStyle = MarkedStyle("B0B0B0B0");
    for (const Case& c : cases) {
        // All cases share the two folders, so files of the case before are cleared first. Removing
        // a file that does not exist is no error.
        fs::remove(programFolder / "ystyle.yrf");
        fs::remove(workFolder / "ystyle.yrf");
        if (c.besideProgram) {
            styletest::WriteBytes(programFolder / "ystyle.yrf", MarkedStyle("C0C0C0C0"));
        }
        if (c.inCurrentFolder) {
            styletest::WriteBytes(workFolder / "ystyle.yrf", MarkedStyle("D0D0D0D0"));
        }
        // Declared before the module, so these bytes are destroyed after it. The vector stays
        // empty for a case without a built-in entry, and the module's resources are then left
        // unfilled.
        std::vector<uint8_t> library;
        if (c.builtin != 0) {
            library = stylegen::MakeBuiltinLibrary(builtinStyle, c.builtin == 2);
        }
        YWindowsModule module;
        // No file "setup" is created; the path only tells the module which folder the program lies
        // in.
        module.path = YString::FromUtf8((programFolder / "setup").string());
        if (!library.empty()) {
            YMemoryStream stream;
            stream.Attach(library.data(), static_cast<int32_t>(library.size()));
            module.resources.LoadFromMemory(stream);
        }
        EXPECT_EQ(Construct(module), c.expected) << c.name;
        // Holds after the failing case as well: a CreateWindows that throws must not leave a
        // windows object behind for the next one.
        EXPECT_EQ(YGetWindows(), nullptr) << c.name;
    }
}

} // namespace
