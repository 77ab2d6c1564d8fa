// The built-in default style: complete enough for every control, readable, opened by a windows
// object made without a style, and exactly what the generator makes from its sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "DefaultStyle.h"
#include "DefaultStyleTestSupport.h"
#include "StyleDefinitionTestSupport.h"
#include "controls/YControl.h"
#include "core/YEnumNames.h"
#include "io/YBuiltinResources.h"
#include "io/YMemoryStream.h"
#include "io/YResourceLibrary.h"
#include "styles/YTexturedStyle.h"
#include "support/DrawingTestSupport.h"
#include "support/OffscreenTestSupport.h"
#include "support/SystemSandbox.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBuiltinArt.h"
#include "windowing/YFontEngine.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace fs = std::filesystem;

namespace {

// The fixtures folder lies two levels below the repository's root, so the committed sources and
// assets are reached from it.
const fs::path Repository = fs::path(Y_FIXTURES_DIR) / ".." / "..";

// The bytes are read unformatted, so white space and line ends are kept. A file that cannot be
// opened gives an empty vector and no error, so a caller comparing two files has to rule out that
// both are empty.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DefaultStyle, TheBuiltinStyleParsesAndNamesOnlyImagesThatExist)
{
    defaultstyletest::BuiltinStyle builtin;
    // The test stops here if parsing failed, since the checks below reach into parts of the style
    // that only a complete parse fills.
    ASSERT_EQ(builtin.parseFailure, "");
    EXPECT_EQ(builtin.library.GetIndexRoot().GetName().ToStdUtf8(), "solution");
    YResourceLibrary& resources = builtin.style.RequireResources();
    const YXmlItem& root = resources.GetIndexRoot();

    // Blocks the parser tolerates missing but every control needs.
    for (const char* block : {"radiobutton", "rotator", "knob", "colors", "contentrendering"}) {
        EXPECT_NE(root.FindSubItem(YString(block)), nullptr) << block;
    }
    EXPECT_FALSE(builtin.style.knob.image.states[0]->images.empty()) << "the knob block was read";
    EXPECT_FALSE(builtin.style.knob.valueButton.states[0]->images.empty());

    // A set, so that an image named by several blocks is loaded and checked once.
    std::set<std::string> named;
    YList<YXmlItem*> images;
    root.FindDescendants(YString("image"), images);
    for (int32_t i = 0; i < images.GetCount(); ++i) {
        const YString id = images[i]->GetAttribute(YString("id"), YString());
        // Image items without an id name no resource and are passed over.
        if (!id.IsEmpty()) {
            named.insert(id.ToStdUtf8());
        }
    }
    const YXmlItem* checkIcons = root.FindSubItem(YString("controlcheckbox"));
    ASSERT_NE(checkIcons, nullptr);
    // The check box names its icons in attributes of its own block and not in image items, so the
    // search above does not find them and they are added here.
    for (const char* name : {"iconon", "iconoff", "icongrayed"}) {
        named.insert(checkIcons->GetAttribute(YString(name), YString()).ToStdUtf8());
    }
    for (const std::string& id : named) {
        YBitmap bitmap;
        ASSERT_EQ(styletest::FailureMessage([&] {
                      bitmap.LoadTGAFromStream(resources.FindResource(YString::FromUtf8(id)), false);
                  }),
                  "")
            << id;
        // Only an image of at most one pixel in both directions is refused. A strip of 1 by 20
        // passes, as a border or a gradient may be that narrow.
        EXPECT_TRUE(bitmap.GetWidth() > 1 || bitmap.GetHeight() > 1) << id;
    }

    struct Family
    {
        const char* prefix;
        size_t count;
    };
    // The counts are exact, so adding or removing a resource of one of these families means
    // changing the number here too.
    for (const Family& family : {Family{"icon", 53}, Family{"bitmap", 5}, Family{"cursor", 14}}) {
        size_t found = 0;
        for (int32_t i = 0; i < resources.GetCount(); ++i) {
            const std::string id = resources.GetResource(i).GetName().ToStdUtf8();
            // Searching backwards from position 0 can match only at the start of the name, so a
            // name that merely contains the prefix further on is not counted.
            found += id.rfind(family.prefix, 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(found, family.count) << family.prefix;
    }
    // The arrays of names and of loaded images share their index, so a failure is reported with
    // the name of the icon concerned.
    for (size_t i = 0; i < std::size(YStdIconNames); ++i) {
        EXPECT_GT(builtin.style.icons[i]->GetWidth(), 1) << YStdIconNames[i];
    }
    for (size_t i = 0; i < std::size(YStdBitmapNames); ++i) {
        EXPECT_GT(builtin.style.bitmaps[i]->GetWidth(), 1) << YStdBitmapNames[i];
    }
    for (size_t i = 0; i < std::size(YStdCursorNames); ++i) {
        ASSERT_NE(builtin.style.cursors[i], nullptr) << YStdCursorNames[i];
    }

    for (const YStyleMetric metric :
         {YStyleMetric::AlphaEnabled, YStyleMetric::CheckBoxIconSize, YStyleMetric::MaxStdIconSizeX,
          YStyleMetric::MaxStdIconSizeY, YStyleMetric::MaxStdBitmapSizeX, YStyleMetric::MaxStdBitmapSizeY}) {
        EXPECT_GT(builtin.style.GetMetric(static_cast<int32_t>(metric)), 0)
            << YStyleMetricNames[static_cast<int32_t>(metric)];
    }
}

// Blends a colour over an opaque one by its alpha and gives an opaque result; the alpha of the
// lower colour plays no part. The division rounds down: 200 with alpha 128 over 100 gives (200 *
// 128 + 100 * 127) / 255 = 150.
YColor Over(YColor top, YColor under)
{
    const auto mix = [&](uint8_t t, uint8_t u) {
        return static_cast<uint8_t>((t * top.a + u * (255 - top.a)) / 255);
    };
    return YColor::FromRGBA(mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255);
}

// The colour at the centre of a part set drawn in the state, over what lies under it.
YColor CentreOf(const YStylePartSet& set, uint8_t state, YColor under)
{
    const YStylePart& part = set.ChoosePart(state);
    // A part without an image draws nothing, so what lies under it stays visible unchanged.
    if (part.images.empty() || part.images[0].bitmap == nullptr) {
        return under;
    }
    // The pixels lie row by row, so the centre of an image 5 wide and 7 high is at 3 * 5 + 2 = 17.
    // For an even size it is the pixel just right of or below the middle.
    const YBitmap& bitmap = *part.images[0].bitmap;
    YColor centre =
        YColor::FromWord(bitmap.GetPixels()[static_cast<int64_t>(bitmap.GetHeight() / 2) * bitmap.GetWidth() +
                                            bitmap.GetWidth() / 2]);
    // The alpha of the set and that of the part are multiplied, then applied to the pixel's own.
    // Adding 1 before dividing by 256 makes 255 neutral: 255 * 256 / 256 is 255 again, while a
    // part alpha of 128 gives 255 * 129 / 256 = 128.
    const int32_t opacity = set.ChooseAlpha(state) * (part.alpha + 1) / 256;
    centre.a = static_cast<uint8_t>(centre.a * (opacity + 1) / 256);
    return Over(centre, under);
}

TEST(DefaultStyle, TextContrastsWithEveryBackgroundItIsDrawnOn)
{
    defaultstyletest::BuiltinStyle builtin;
    ASSERT_EQ(builtin.parseFailure, "");
    YTexturedStyle& style = builtin.style;
    // The grounds are built from the bottom up: the window over black, then the menu and the field
    // over the window. The order matters, as each colour goes into the next wherever an image is
    // translucent.
    const YColor window = CentreOf(style.window.image, 1, YColor::FromRGBA(0, 0, 0));
    const YColor menu = CentreOf(style.menu.image, 1, window);
    const YColor field = CentreOf(style.control.image, 1, window);
    const YColor text = style.colors[static_cast<int32_t>(YStdColor::Text)];

    struct Case
    {
        std::string name;
        const YStylePartSet* set;
        // The colour already on the screen when the set is drawn. For stacked sets it is itself a
        // blend, such as the current list row over the selected row over the field.
        YColor under;
        YColor text;
    };
    std::vector<Case> cases = {
        {"window", &style.window.image, window, text},
        {"panel", &style.panel.image, window, text},
        {"control, list box, tree", &style.control.image, window, text},
        {"edit, switcher", &style.edit.image, window, text},
        {"menu", &style.menu.image, window, text},
        // Buttons with a background and the chosen tab keep their text colour, also when pressed.
        {"button", &style.button.image, window, text},
        {"check box", &style.checkBox.image, window, text},
        {"radio box", &style.radioButton.image, window, text},
        {"progress bar", &style.progressBar.image, window, text},
        {"progress bar's filled part", &style.progressBar.selector, window, text},
        {"tracker value", &style.tracker.valueButton, window, text},
        {"rotator value", &style.rotator.valueButton, window, text},
        {"knob value", &style.knob.valueButton, window, text},
        {"tab", &style.tabSet.item, window, text},
        {"chosen tab", &style.tabSet.selectedItem, window, text},
        {"menu bar item", &style.menuBar.item, CentreOf(style.menuBar.image, 1, window), text},
        {"chosen menu bar item", &style.menuBar.selectedItem, window, text},
        {"selected list row", &style.listSelectedItem, field, text},
        {"current selected list row", &style.listSelector, CentreOf(style.listSelectedItem, 1, field), text},
        {"current menu row", &style.menuSelector, CentreOf(style.menuSelectedItem, 1, menu), text},
        {"selected menu row", &style.menuSelectedItem, menu, text},
    };
    // The page header's red, and green and blue text, on the window.
    for (const YStdColor id : {YStdColor::Red, YStdColor::Green, YStdColor::Blue}) {
        // These colours are measured as StandardColor gives them and not as the style stores them,
        // because part of their value comes from the text colour.
        cases.push_back(Case{YStdColorNames[static_cast<int32_t>(id)], &style.window.image, window,
                             defaultstyletest::StandardColor(style, id)});
    }
    // Each caption has a text colour of its own and is drawn over its control's image, so all five
    // sets are tested with all three sizes.
    const std::pair<const char*, YStyleCaptionSet*> captioned[] = {{"window", &style.window},
                                                                   {"panel", &style.panel},
                                                                   {"control", &style.control},
                                                                   {"edit", &style.edit},
                                                                   {"menu", &style.menu}};
    static const char* const sizes[] = {"small", "normal", "large"};
    for (const auto& [name, set] : captioned) {
        for (int32_t i = 0; i < 3; ++i) {
            cases.push_back(Case{std::string(name) + " caption, " + sizes[i], &set->captions[i].parts,
                                 CentreOf(set->image, 1, window), set->captions[i].captionTextColor});
        }
    }

    // Each state is a sum of the draw state bits, for example 13 = 1 (enabled) + 4 (hovered) + 8
    // (pressed). All of them include the enabled bit, so the factor for disabled text is not used
    // here.
    const std::pair<uint8_t, const char*> states[] = {{1, "enabled"}, {3, "focused"},
                                                      {5, "hovered"}, {7, "focused and hovered"},
                                                      {9, "pressed"}, {13, "pressed and hovered"}};
    for (const Case& c : cases) {
        for (const auto& [state, stateName] : states) {
            // Only the set itself follows the state; the colour under it stays the one worked out
            // for the enabled state.
            const YColor background = CentreOf(*c.set, state, c.under);
            const YColor ink = defaultstyletest::StateTextColor(style, state, false, c.text);
            // Luminance ignores alpha, so the ink is first blended with its background. Otherwise
            // a nearly transparent text would be measured as if it were drawn at full strength.
            const double ratio = defaultstyletest::Contrast(Over(ink, background), background);
            EXPECT_GE(ratio, 4.5) << c.name << ", " << stateName;
        }
    }
}

class DefaultStyleWindows : public guitest::OffscreenTest
{
};

// A minimal top-level window that names no style, so that whatever style it is drawn with comes
// from the windows object.
class PlainWindow : public YControl
{
public:
    PlainWindow() : YControl(nullptr, "plain")
    {
        CreateTopLevelWindow(nullptr, "plain", 1, YPoint{20, 20}, YWindowSize{200, 120}, 0);
        moveToScreenCenter = false;
        autoDetectMinimalSize = false;
    }
};

TEST_F(DefaultStyleWindows, AWindowsObjectWithoutAStyleOpensWindowsWithTheBuiltinStyle)
{
    SystemSandbox sandbox;
    // The working folder belongs to the whole process, so it is kept here and restored at the end
    // for the tests that follow.
    const fs::path folder = fs::current_path();
    fs::current_path(sandbox.Temp());
    // The registration has to come before the module's resources are loaded, since the address and
    // size used for them are asked from it. It is withdrawn only after the block below, when the
    // module is gone.
    YRegisterBuiltinResources();
    {
        YWindowsModule module;
        module.path = YString::FromUtf8(sandbox.Root() + "/setup");
        // What start-up does for the program's module: its global resources are the built-in library.
        YMemoryStream builtinImage;
        builtinImage.Attach(YGetBuiltinResourcesAddress(), YGetBuiltinResourcesSize());
        module.resources.LoadFromMemory(builtinImage);
        // The window system is handed over to the module, so a plain pointer is kept for pumping
        // its messages. It must not be used after DeleteWindows.
        auto system = std::make_unique<YWindowSystemOffscreen>(display);
        YWindowSystemOffscreen* offscreen = system.get();
        ASSERT_EQ(styletest::FailureMessage([&] { module.CreateWindows(nullptr, std::move(system)); }), "");
        // The cast gives null for a style of another class as well as for no style, so the
        // assertion covers both.
        auto* style = dynamic_cast<YTexturedStyle*>(YGetWindows()->GetStyle());
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->GetCurrentStyleName().ToStdUtf8(), "") << "no style file was chosen";
        EXPECT_NE(style->RequireResources().GetIndexRoot().FindSubItem(YString("knob")), nullptr);
        {
            // The inner block destroys the window before DeleteWindows takes away the windows
            // object it was opened in.
            PlainWindow window;
            window.Show(nullptr);
            offscreen->ProcessPendingMessages();
            EXPECT_TRUE(window.IsWindowVisible());
        }
        module.DeleteWindows();
    }
    YRegisterBuiltinResources(nullptr, 0);
    fs::current_path(folder);
}

// Runs the generator through the shell. The single quotes keep a path with spaces in one piece,
// but a path that contains a single quote would end them early. The error output is discarded, and
// the result is the raw status from std::system, good only for comparing with 0.
int RunGenerator(const std::string& arguments)
{
    return std::system((std::string("'") + Y_STYLEGEN_PATH + "' " + arguments + " 2>/dev/null").c_str());
}

TEST(DefaultStyle, TheGeneratorGivesTheSameBytesTwiceAndTheRepositoryHoldsThem)
{
    SystemSandbox sandbox;
    // The two runs write to separate folders, so the second cannot overwrite or reuse what the
    // first one made.
    const fs::path first = fs::path(sandbox.Temp()) / "first";
    const fs::path second = fs::path(sandbox.Temp()) / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    ASSERT_EQ(RunGenerator("--default '" + first.string() + "'"), 0);
    ASSERT_EQ(RunGenerator("--default '" + second.string() + "'"), 0);
    for (const char* name :
         {"Default.yrf", "YBuiltinResourceImage.cpp", "YBuiltinArt.cpp", "contactsheet.png"}) {
        const std::vector<uint8_t> bytes = ReadBytes(first / name);
        // Without this check two missing files would pass as equal, since ReadBytes gives an empty
        // vector for both.
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == ReadBytes(second / name)) << name << " differs between two runs";
    }

    // The sources compiled into the program and the reviewed contact sheet are the generator's.
    EXPECT_TRUE(ReadBytes(first / "YBuiltinResourceImage.cpp") ==
                ReadBytes(Repository / "src" / "io" / "YBuiltinResourceImage.cpp"))
        << "src/io/YBuiltinResourceImage.cpp is stale: build the default_style_sources target";
    EXPECT_TRUE(ReadBytes(first / "YBuiltinArt.cpp") ==
                ReadBytes(Repository / "src" / "windowing" / "YBuiltinArt.cpp"))
        << "src/windowing/YBuiltinArt.cpp is stale: build the default_style_sources target";
    // The contact sheets are compared as decoded pixels and not as files, so a PNG that is merely
    // compressed differently still matches.
    YBitmap made;
    made.LoadPNGFile(YString::FromUtf8((first / "contactsheet.png").string()));
    YBitmap kept;
    kept.LoadPNGFile(
        YString::FromUtf8((Repository / "assets" / "style" / "default" / "contactsheet.png").string()));
    // The sizes are asserted and not just expected, because the comparison below reads as many
    // pixels from the kept sheet as the made one has and would run past the end of a smaller one.
    ASSERT_EQ(made.GetWidth(), kept.GetWidth()) << "the contact sheet is stale";
    ASSERT_EQ(made.GetHeight(), kept.GetHeight()) << "the contact sheet is stale";
    if (drawingtest::GoldenFreeTypeVersion() == YFontEngine::GetVersionText()) {
        // The names are text; under another FreeType only the size is compared.
        EXPECT_TRUE(std::equal(made.GetPixels(),
                               made.GetPixels() + static_cast<int64_t>(made.GetWidth()) * made.GetHeight(),
                               kept.GetPixels()))
            << "the contact sheet is stale";
    }

    // The style file for the payload is the one the built-in library carries.
    YMemoryStream memory;
    memory.Attach(YBuiltinResourceImage, YBuiltinResourceImageSize);
    YResourceLibrary library;
    library.LoadFromMemory(memory);
    YStream& content = library.FindResource("ystyle").OpenContent();
    std::vector<uint8_t> carried;
    uint8_t buffer[65536];
    // Reading goes on until a read gives 0 or less, and only the bytes actually read are added.
    // With full reads, a content of 150000 bytes arrives as 65536, 65536 and 18928.
    for (int32_t read; (read = content.Read(buffer, sizeof buffer)) > 0;) {
        carried.insert(carried.end(), buffer, buffer + read);
    }
    // This ties the library compiled into the test to the generator: the style file it carries
    // must equal the one just written.
    EXPECT_TRUE(carried == ReadBytes(first / "Default.yrf"));
}

// Works on a copy of the real definition with a single image name changed, so that a refusal can
// be put down to that name.
TEST(DefaultStyle, TheGeneratorRefusesADefinitionNamingAnImageItCannotDraw)
{
    SystemSandbox sandbox;
    const fs::path folder = fs::path(sandbox.Temp()) / "out";
    fs::create_directories(folder);
    const std::vector<uint8_t> source = ReadBytes(Repository / "assets" / "style" / "default" / "ystyle.xml");
    std::string text(source.begin(), source.end());
    const std::string known = "<image id=\"buttonhl\"/>";
    // If the definition no longer holds this text, the test stops here; the replacement below
    // would otherwise be given a position that does not exist. Only the first occurrence is
    // changed, which is enough for one unknown name.
    ASSERT_NE(text.find(known), std::string::npos);
    text.replace(text.find(known), known.size(), "<image id=\"buttonhover\"/>");
    const fs::path definition = fs::path(sandbox.Temp()) / "misspelt.xml";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the generator opens the file.
    std::ofstream(definition, std::ios::binary) << text;

    EXPECT_NE(RunGenerator("--default --definition '" + definition.string() + "' '" + folder.string() + "'"),
              0);
    // The definition was written outside this folder, so anything found in it would come from the
    // generator. It therefore has to find the unknown name before it writes its first output.
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing is written";
}

TEST(DefaultStyle, TheBuiltinMasksAndWindowIconsLoad)
{
    struct MaskCase
    {
        const char* name;
        const uint8_t* data;
        int32_t size;
    };
    for (const MaskCase& c : {MaskCase{"key", YEditKeyMask, YEditKeyMaskSize},
                              MaskCase{"enter", YKeyboardEnterMask, YKeyboardEnterMaskSize},
                              MaskCase{"backspace", YKeyboardBackspaceMask, YKeyboardBackspaceMaskSize}}) {
        EXPECT_EQ(c.size, 544) << c.name;
        YAlphaMask mask;
        // Loading is asserted, so width and height are not asked of a mask that failed to load.
        ASSERT_EQ(styletest::FailureMessage([&] { mask.LoadFromMemory(c.data, c.size); }), "") << c.name;
        EXPECT_EQ(mask.GetWidth(), 19) << c.name;
        EXPECT_EQ(mask.GetHeight(), 11) << c.name;
    }
    struct IconCase
    {
        int32_t size;
        const uint8_t* data;
        int32_t bytes;
    };
    // The nominal size serves as both the expected width and the expected height, so an icon
    // stored under the wrong name or not square is noticed.
    for (const IconCase& c :
         {IconCase{16, YWindowIcon16, YWindowIcon16Size}, IconCase{32, YWindowIcon32, YWindowIcon32Size},
          IconCase{48, YWindowIcon48, YWindowIcon48Size}}) {
        YMemoryStream memory;
        memory.Attach(c.data, c.bytes);
        YBitmap icon;
        ASSERT_EQ(styletest::FailureMessage([&] { icon.LoadTGA(memory, false); }), "") << c.size;
        EXPECT_EQ(icon.GetWidth(), c.size);
        EXPECT_EQ(icon.GetHeight(), c.size);
    }
}

} // namespace
