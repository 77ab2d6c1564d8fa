// Reading a whole style definition from a generated style file: fonts, cursors, icons and the control
// blocks with their part sets, the optional and guarded blocks, sizes raised to the images, the
// frame table and caption heights, and every required item failing with its message while the
// tables read before it keep their new values.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "StyleDefinitionTestSupport.h"
#include "StyleFileTestSupport.h"
#include "raster/YDrawerToYBitmap.h"
#include "support/FontTestSupport.h"
#include "support/SystemSandbox.h"
#include "windowing/YCursor.h"
#include "windowing/YFont.h"
#include "xml/XmlTestSupport.h"

namespace {

// A textured style on the small generated style; the definition may be changed before parsing.
class TexturedDefinitionTest : public ::testing::Test
{
protected:
    // Only loads the file. Parsing is left to each test, so that the definition can be edited in
    // between.
    TexturedDefinitionTest() { styletest::LoadBytes(style, styletest::SmallStyleBytes()); }

    YXmlItem& Root() { return styletest::Definition(style); }
    // The reference points into the style's own definition, so a change made through it is seen by
    // the next Parse. The path is slash-separated and starts below the root.
    YXmlItem& Item(const char* path) { return styletest::Item(Root(), path); }
    // Splits the path at its last slash, because deletion is done by name on the parent.
    // "rotator/selector" deletes "selector" from the item "rotator"; "knob" has no slash and is
    // deleted from the root.
    void Remove(const char* path)
    {
        std::string text = path;
        const size_t slash = text.rfind('/');
        YXmlItem& parent = slash == std::string::npos ? Root() : Item(text.substr(0, slash).c_str());
        parent.DeleteSubItems(YString::FromUtf8(slash == std::string::npos ? text : text.substr(slash + 1)));
    }
    // Gives the failure's message, or an empty string when parsing succeeds. It may be called
    // again on the same style after more edits, as the inverted-icon test does.
    std::string Parse()
    {
        return styletest::FailureMessage([&] { style.ParseDefinition(nullptr); });
    }

    YTexturedStyle style;
};

TEST_F(TexturedDefinitionTest, AGeneratedStyleFillsEveryTable)
{
    ASSERT_EQ(Parse(), "");
    for (size_t i = 0; i < YBaseStyle::IconCount; ++i) {
        // Asserted rather than expected, because the next line dereferences the pointer.
        ASSERT_NE(style.icons[i], nullptr);
        EXPECT_EQ(style.icons[i]->GetWidth(), 16) << YStdIconNames[i];
    }
    for (size_t i = 0; i < YBaseStyle::CursorCount; ++i) {
        ASSERT_NE(style.cursors[i], nullptr);
        ASSERT_NE(style.cursors[i]->GetBitmap(), nullptr);
        // The expected hot spots vary with the index, x as i % 3 and y as i % 5. Cursor 7 must
        // give (1, 2), so swapped coordinates or cursors stored in the wrong slot show up.
        EXPECT_EQ(style.cursors[i]->GetHotSpotX(), static_cast<int16_t>(i % 3)) << YStdCursorNames[i];
        EXPECT_EQ(style.cursors[i]->GetHotSpotY(), static_cast<int16_t>(i % 5)) << YStdCursorNames[i];
        EXPECT_EQ(style.cursors[i]->GetAlphaThreshold(), 50);
    }
    for (size_t i = 0; i < YBaseStyle::FontCount; ++i) {
        ASSERT_NE(style.fonts[i], nullptr);
        EXPECT_TRUE(style.fonts[i]->IsOpen()) << YStdFontNames[i];
    }
    EXPECT_TRUE(style.fonts[static_cast<size_t>(YStdFont::Bold)]->IsBold());
    EXPECT_EQ(style.fonts[static_cast<size_t>(YStdFont::Large4)]->GetRequestedHeight(), 28.0);
    EXPECT_EQ(style.colors[static_cast<size_t>(YStdColor::Highlight)], YColor::ParseHex("E3B312FF"));
    ASSERT_TRUE(style.button.image.states[0].has_value());
    EXPECT_EQ(style.button.contentMoveX, 1);
    EXPECT_EQ(style.hScrollBar.arrowSize, 12);
    // This length is not compared with a number from the file: it has to equal the height of the
    // locator's normal state.
    EXPECT_EQ(style.hScrollBar.minimalLocatorLength, style.hScrollBar.locator.states[0]->height);
    EXPECT_EQ(style.itemCheckBoxIcons[0].GetWidth(), 12);
    EXPECT_NE(style.GetRenderer(nullptr), nullptr);
}

TEST_F(TexturedDefinitionTest, InvertedIconsAndBitmapsOnRequest)
{
    ASSERT_EQ(Parse(), "");
    // Index 8 * 16 + 8 is row 8, column 8 of a 16-pixel-wide icon; the bitmap below is sampled at
    // row 16, column 16 with a width of 32. Both pixels are copied as values before the second
    // Parse, which fills the tables again.
    const uint32_t icon = style.icons[3]->GetPixels()[8 * 16 + 8];
    const uint32_t bitmap = style.bitmaps[1]->GetPixels()[16 * 32 + 16];
    Root().SetAttribute("inverticons", "1");
    ASSERT_EQ(Parse(), "");
    YColor inverted = YColor::FromWord(icon);
    // Each colour channel is mirrored, so 200 becomes 55. Alpha is left as it was, and the
    // comparison below covers it as well.
    inverted.r = static_cast<uint8_t>(255 - inverted.r);
    inverted.g = static_cast<uint8_t>(255 - inverted.g);
    inverted.b = static_cast<uint8_t>(255 - inverted.b);
    EXPECT_EQ(YColor::FromWord(style.icons[3]->GetPixels()[8 * 16 + 8]), inverted);
    EXPECT_EQ(style.bitmaps[1]->GetPixels()[16 * 32 + 16], bitmap) << "the bitmaps have their own flag";
}

TEST_F(TexturedDefinitionTest, Large4FallsBackToThreeTimesLarge3)
{
    struct Case
    {
        const char* name;
        const char* large3Height; // null: no height
        double large4;
    };
    // The fallback is three times the height of large3: 3 * 20 = 60. Without a height of its own
    // large3 counts as 36, which gives 108.
    const Case cases[] = {{"large3 height 20", "20", 60.0}, {"large3 without height", nullptr, 108.0}};
    for (const Case& c : cases) {
        // Each case edits the definition for good, so it needs a newly loaded style; the fixture's
        // own style is not used here.
        YTexturedStyle fresh;
        styletest::LoadBytes(fresh, styletest::SmallStyleBytes());
        YXmlItem& fonts = *styletest::Definition(fresh).GetRequiredSubItem("fonts");
        fonts.DeleteSubItems("large4");
        YXmlItem& large3 = *fonts.GetRequiredSubItem("large3");
        large3.RemoveAttribute("height");
        // The attribute was removed just above, so a null entry tests a missing height and not an
        // empty one.
        if (c.large3Height != nullptr) {
            large3.SetAttribute("height", c.large3Height);
        }
        ASSERT_EQ(styletest::FailureMessage([&] { fresh.ParseDefinition(nullptr); }), "") << c.name;
        EXPECT_EQ(fresh.fonts[static_cast<size_t>(YStdFont::Large4)]->GetRequestedHeight(), c.large4)
            << c.name;
    }
}

TEST_F(TexturedDefinitionTest, AFaceThatOpensTakesItsLengthsAndOneThatDoesNotIsSkipped)
{
    SystemSandbox sandbox;
    const std::filesystem::path fonts = std::filesystem::path(sandbox.Root()) / "usr/share/fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file(FontTestSupport::DejaVuSansPath(), fonts / "DejaVuSans.ttf");
    // The reset comes after the copy, so that the font lookup starts afresh and can find the file
    // placed in the sandbox.
    YFont::ResetSystemFonts();

    Root().SetAttribute("ResizeY", "1.5");
    YXmlItem& normal = Item("fonts/normal");
    normal.RemoveAttribute("height");
    // The name that cannot be opened is added first. The font only gets its face if reading goes
    // on to the second entry after the first one fails.
    normal.AddSubItem(new YXmlItem("face"))->SetAttribute("name", "No Such Face");
    normal.AddSubItem(new YXmlItem("face"))->SetAttribute("name", "DejaVu Sans Book");
    YXmlItem& small = Item("fonts/small");
    small.RemoveAttribute("height");
    small.AddSubItem(new YXmlItem("face"))->SetAttribute("name", "No Such Face");
    ASSERT_EQ(Parse(), "");
    // 18 * 1.5 = 27 for the face that opened. The small font keeps the style's own file and its
    // length of 12, so 12 * 1.5 = 18; the two results tell which path was taken.
    EXPECT_EQ(style.fonts[static_cast<size_t>(YStdFont::Normal)]->GetRequestedHeight(), 27.0)
        << "the face takes 18 again times ResizeY";
    EXPECT_EQ(style.fonts[static_cast<size_t>(YStdFont::Small)]->GetRequestedHeight(), 18.0)
        << "no face opened: the style's font at 12 times ResizeY";
    EXPECT_TRUE(style.fonts[static_cast<size_t>(YStdFont::Small)]->IsOpen());
    // Clears what was found in the sandbox while it still exists, so later tests do not depend on
    // its files.
    YFont::ResetSystemFonts();
}

TEST_F(TexturedDefinitionTest, ASizeTheFontRefusesShrinksBothLengthsAFixedNumberOfTimes)
{
    struct Case
    {
        const char* name;
        const char* height;
        const char* width;
        double expectedHeight;
    };
    // Sizes beyond the engine's largest are refused; shrinking by 0.9 reaches a size it takes.
    const Case cases[] = {
        {"a huge height shrinks until it fits", "70000", "0", 70000.0 * 0.9f},
        {"a huge width shrinks with it", "12", "70000", 12.0f * 0.9f},
    };
    for (const Case& c : cases) {
        YTexturedStyle fresh;
        styletest::LoadBytes(fresh, styletest::SmallStyleBytes());
        YXmlItem& normal =
            *styletest::Definition(fresh).GetRequiredSubItem("fonts")->GetRequiredSubItem("normal");
        normal.SetAttribute("height", c.height);
        normal.SetAttribute("width", c.width);
        ASSERT_EQ(styletest::FailureMessage([&] { fresh.ParseDefinition(nullptr); }), "") << c.name;
        EXPECT_FLOAT_EQ(fresh.fonts[0]->GetRequestedHeight(), c.expectedHeight) << c.name;
    }
}

// Three blocks are removed to show three outcomes: radiobutton falls back to another block's sets,
// knob leaves its records empty, and the rotator is read without its selector.
TEST_F(TexturedDefinitionTest, OptionalAndGuardedBlocks)
{
    Remove("radiobutton");
    Remove("knob");
    Remove("rotator/selector");
    Root().SetAttribute("ResizeX", "1.5");
    YXmlItem& defaults = Item("defaultcontrolsizes");
    defaults.RemoveAttribute("x");
    defaults.RemoveAttribute("y");
    ASSERT_EQ(Parse(), "");
    ASSERT_TRUE(style.radioButton.on.states[0].has_value()) << "radio boxes take the check-box sets";
    // The copy names the same image as the check box, while the next check requires a different
    // bitmap object behind it.
    EXPECT_EQ(style.radioButton.on.states[0]->images[0].id, style.checkBox.on.states[0]->images[0].id);
    EXPECT_NE(style.radioButton.on.states[0]->images[0].bitmap.get(),
              style.checkBox.on.states[0]->images[0].bitmap.get())
        << "each copy owns its bitmap";
    EXPECT_FALSE(style.knob.image.states[0].has_value()) << "the knob records keep their empty content";
    EXPECT_FALSE(style.rotator.selector.states[0].has_value());
    EXPECT_TRUE(style.rotator.image.states[0].has_value()) << "a rotator without selector still reads";
    const auto knob = static_cast<size_t>(YControlType::Knob);
    // With no knob block there is no value button to take a size from, so both minimal lengths are
    // 12. Only the default width is scaled, 12 * 1.5 = 18: minimal sizes ignore ResizeX here, and
    // ResizeY was not changed.
    EXPECT_EQ(style.minimalSizes[knob].x, 12);
    EXPECT_EQ(style.minimalSizes[knob].y, 12);
    EXPECT_EQ(style.defaultSizes[knob].x, 18) << "12 times ResizeX";
    EXPECT_EQ(style.defaultSizes[knob].y, 12);
}

TEST_F(TexturedDefinitionTest, TheKnobTakesTheSizeOfItsValueButton)
{
    Root().SetAttribute("ResizeY", "1.5");
    ASSERT_EQ(Parse(), "");
    const auto knob = static_cast<size_t>(YControlType::Knob);
    const YStyleImage& image = style.knob.valueButton.states[0]->images[0];
    EXPECT_EQ(style.minimalSizes[knob].x, image.GetWidth());
    // The scaled height is truncated, not rounded: an image 11 high would give 16, from 16.5. The
    // width is compared unscaled because only ResizeY was set.
    EXPECT_EQ(style.minimalSizes[knob].y, static_cast<int32_t>(image.GetHeight() * 1.5));
    // The default size takes the same values, so a knob starts out exactly as large as its value
    // button.
    EXPECT_EQ(style.defaultSizes[knob].x, style.minimalSizes[knob].x);
    EXPECT_EQ(style.defaultSizes[knob].y, style.minimalSizes[knob].y);
}

TEST_F(TexturedDefinitionTest, ValueButtonsOnlyWhenEnabledAndScaledAcross)
{
    // The block itself stays in the definition. The flag alone decides whether it is read, and the
    // progress bar below shows the enabled case.
    Item("tracker").SetAttribute("enablevaluebutton", "0");
    Item("progressbar/valuebutton/normal/image").SetAttribute("minw", "20");
    Root().SetAttribute("ResizeX", "1.5");
    ASSERT_EQ(Parse(), "");
    EXPECT_FALSE(style.tracker.valueButton.states[0].has_value()) << "present but disabled";
    ASSERT_TRUE(style.progressBar.valueButton.states[0].has_value());
    // The minimal width of a value button's image is scaled across: 20 * 1.5 = 30.
    EXPECT_EQ(style.progressBar.valueButton.states[0]->images[0].minWidth, 30);
}

TEST_F(TexturedDefinitionTest, CaptionsScaleTheirHeightsAndAnswerTheCaptionHeight)
{
    Root().SetAttribute("ResizeY", "1.5");
    Item("panel/normalcaption").RemoveAttribute("captionimageheight");
    Item("panel/largecaption").SetAttribute("captionimageheight", "30");
    ASSERT_EQ(Parse(), "");
    const YStyleCaption& normal = style.panel.captions[1];
    EXPECT_EQ(normal.captionHeight, 30);
    EXPECT_EQ(normal.captionImageHeight, 30) << "absent: the scaled caption height";
    // A written image height is scaled as well, 30 * 1.5 = 45, and does not depend on the caption
    // height.
    EXPECT_EQ(style.panel.captions[2].captionImageHeight, 45);
    EXPECT_EQ(normal.captionFont, static_cast<int32_t>(YStdFont::Bold));

    const auto panel = static_cast<int32_t>(YControlType::Panel);
    // The second argument counts from one, with 0 for no caption: 2 answers captions[1] and, for
    // the list box below, 1 answers captions[0]. Passing true as the last argument leaves out the
    // top border, so 32 becomes 30.
    EXPECT_EQ(style.GetCaptionHeight(panel, 2, false), 30 + 2) << "plus the top border";
    EXPECT_EQ(style.GetCaptionHeight(panel, 2, true), 30);
    EXPECT_EQ(style.GetCaptionHeight(panel, 0, false), 0);
    EXPECT_EQ(style.GetCaptionHeight(static_cast<int32_t>(YControlType::ListBox), 1, true),
              style.control.captions[0].captionHeight);
    // A button has no caption, so the answer is 0 even though a caption kind is asked for.
    EXPECT_EQ(style.GetCaptionHeight(static_cast<int32_t>(YControlType::Button), 2, true), 0);
}

TEST_F(TexturedDefinitionTest, TheFrameTableComesFromTheMainSets)
{
    Item("radiobutton/image").SetAttribute("borderx", "7");
    Item("edit/image").SetAttribute("bordery", "9");
    ASSERT_EQ(Parse(), "");
    struct Case
    {
        YControlType type;
        int32_t x, y;
    };
    // Two entries take their border from another control's block. The check box follows the
    // radiobutton set and shows the 7 written there, and the switcher follows the edit set and
    // shows its 9. Static has no frame, so both lengths are 0.
    const Case cases[] = {{YControlType::CheckBox, 7, 1},
                          {YControlType::Switcher, 2, 9},
                          {YControlType::Edit, 2, 9},
                          {YControlType::Static, 0, 0},
                          {YControlType::Button, 2, 2}};
    for (const Case& c : cases) {
        // Starting at -1 makes a length that was never written fail, even for Static, where 0 is
        // expected.
        int32_t x = -1, y = -1;
        style.GetFrameSize(static_cast<int32_t>(c.type), true, x, y);
        EXPECT_EQ(x, c.x) << YControlTypeNames[static_cast<size_t>(c.type)];
        EXPECT_EQ(y, c.y) << YControlTypeNames[static_cast<size_t>(c.type)];
    }
}

TEST_F(TexturedDefinitionTest, SizesRiseToTheNaturalSizeOfTheMainImages)
{
    // Both blocks get identical edits, so the different results below come from the kind of
    // control and not from its images.
    for (const char* block : {"button", "window"}) {
        YXmlItem& normal = Item((std::string(block) + "/image/normal").c_str());
        normal.SetAttribute("minimalsizebycorners", "1");
        normal.GetRequiredSubItem("image")->SetAttribute("minw", "90");
        normal.GetRequiredSubItem("image")->SetAttribute("minh", "30");
    }
    ASSERT_EQ(Parse(), "");
    const auto button = static_cast<size_t>(YControlType::Button);
    EXPECT_EQ(style.defaultSizes[button].x, 90) << "the largest minimal width of the images";
    EXPECT_EQ(style.defaultSizes[button].y, 30);
    // The minimal size rises together with the default, which keeps the default from falling below
    // the minimum.
    EXPECT_EQ(style.minimalSizes[button].x, 90);
    EXPECT_EQ(style.minimalSizes[button].y, 30);
    EXPECT_EQ(style.defaultSizes[static_cast<size_t>(YControlType::Window)].x, 0)
        << "the window is not raised";
}

TEST_F(TexturedDefinitionTest, NumbersBeyond32BitsSaturate)
{
    Root().SetAttribute("ResizeY", "1.5");
    Root().SetAttribute("windowbordersizex", "2147483647");
    Item("defaultcontrolsizes").SetAttribute("panelx", "2147483647");
    // Scaled by 1.5 this is 3000000000, more than the 2147483647 that fits, so the height must
    // stop at INT32_MAX and not wrap to a negative number.
    Item("panel/normalcaption").SetAttribute("captionheight", "2000000000");
    // Two such corners plus one make 4000000001, so the minimal width derived from them saturates
    // too.
    Item("button/image/normal/image").SetAttribute("hcorner", "2000000000");
    // No value is checked for this one; the definition only has to parse with it.
    Item("button/image/normal/image").SetAttribute("changecontrast", "1e30");
    Item("tracker/valuebutton/normal/image").SetAttribute("minw", "2000000000");
    Item("tracker").SetAttribute("enablevaluebutton", "1");
    ASSERT_EQ(Parse(), "");
    EXPECT_EQ(style.panel.captions[1].captionHeight, INT32_MAX);
    EXPECT_EQ(style.defaultSizes[static_cast<size_t>(YControlType::Panel)].x, INT32_MAX);
    EXPECT_EQ(style.button.image.states[0]->images[0].minWidth, INT32_MAX);
    // ResizeX was not changed, so this width still fits and must come through exactly. Saturation
    // may only touch values that are really out of range.
    EXPECT_EQ(style.tracker.valueButton.states[0]->images[0].minWidth, 2000000000);

    // Drawing with borders and gradients at the ends of the range stays inside the target.
    YBitmap target;
    // A target of 8 by 8 pixels is tiny next to the extreme lengths, so unclipped drawing would
    // leave it at once.
    target.Create(8, 8, true);
    target.Fill(YColor{});
    YDrawerToYBitmap drawer(&target);
    // The first set of attributes puts the gradient at the lowest value, which has no positive
    // counterpart in 32 bits. The second puts the two borders at opposite ends of the range.
    for (const char* attributes :
         {R"(gradient="-2147483648" color="808080FF")",
          R"(rectangleborderx="2147483647" rectanglebordery="-2147483648" color="808080FF")"}) {
        YXmlItem element;
        xmltest::Parse(element, std::string("<normal ") + attributes + "/>");
        YStylePart part;
        part.Load(element, style);
        // Nothing is compared after drawing: the loop passes when all calls return without a
        // crash.
        part.Draw(drawer, YRect{0, 0, 7, 7}, 255);
        // Set by hand after loading. The caption's rectangle starts at 2, so adding this height to
        // its top would pass INT32_MAX.
        part.height = INT32_MAX;
        part.DrawCaption(drawer, YRect{0, 2, 7, 7}, 255);
    }
}

// Each required item in turn: the message, a table read before it with its new value and one read
// after it with its old one.
TEST(TexturedDefinitionFailures, EachRequiredItemFailsWithItsMessageKeepingWhatWasReadBefore)
{
    // The damage is done to the loaded definition before parsing. Both predicates must return true
    // after the failure: readBefore when an earlier table has its new value, notReadAfter when a
    // later one still has its initial content.
    struct Case
    {
        const char* name;
        std::function<void(YXmlItem&)> damage;
        const char* message;
        std::function<bool(const YTexturedStyle&)> readBefore;
        std::function<bool(const YTexturedStyle&)> notReadAfter;
    };
    // These probes each look at one entry that is empty in a new style and filled by its own step,
    // so they tell how far reading came.
    const auto iconsRead = [](const YTexturedStyle& s) { return s.icons[0] != nullptr; };
    const auto cursorsRead = [](const YTexturedStyle& s) { return s.cursors[13] != nullptr; };
    const auto colorsRead = [](const YTexturedStyle& s) { return s.colors[0].a != 0; };
    const auto windowRead = [](const YTexturedStyle& s) { return s.window.image.states[0].has_value(); };
    const auto buttonRead = [](const YTexturedStyle& s) { return s.button.image.states[0].has_value(); };
    const auto splitterRead = [](const YTexturedStyle& s) {
        return s.splitterVertical.states[0].has_value();
    };
    // Used for the earliest failures, where this metric must still be 0.
    const auto nothing = [](const YTexturedStyle& s) { return s.metrics[10] == 0; };
    // An empty parent name stands for the root itself. The returned function keeps only the
    // pointers, which is fine for the string literals passed in below.
    const auto removeChild = [](const char* parent, const char* child) {
        return [parent, child](YXmlItem& root) {
            YXmlItem* item = parent[0] != 0 ? root.GetRequiredSubItem(parent) : &root;
            item->DeleteSubItems(child);
        };
    };
    // The item is looked up when the damage is applied, because each case works on the root of its
    // own style. Taking std::function lets both rootItem and the result of child be passed.
    const auto removeAttribute = [](std::function<YXmlItem&(YXmlItem&)> find, const char* name) {
        return [find, name](YXmlItem& root) { find(root).RemoveAttribute(name); };
    };
    // Builds a lookup one to three levels deep; a null name ends the path. child("colors") finds
    // the block itself, and child("button", "image", "clicked") goes down to one state.
    const auto child = [](const char* a, const char* b = nullptr, const char* c = nullptr) {
        // The return type must be spelled out. Without it the lambda would return the item by
        // value, and the damage would go to a copy that the style never sees.
        return [a, b, c](YXmlItem& root) -> YXmlItem& {
            YXmlItem* item = root.GetRequiredSubItem(a);
            if (b != nullptr) {
                item = item->GetRequiredSubItem(b);
            }
            if (c != nullptr) {
                item = item->GetRequiredSubItem(c);
            }
            return *item;
        };
    };
    const auto rootItem = [](YXmlItem& root) -> YXmlItem& { return root; };
    // Up to the splitter the cases follow the order in which the definition is read; the last two
    // return to the button and the scroll bar with bad names. Some probes split a single table:
    // without large1, fonts[3] is filled and fonts[4] is null, and without blue, colors[6] is set
    // and colors[7] is not. The tables are therefore filled entry by entry and not swapped in when
    // complete.
    const Case cases[] = {
        {"iconcolor", removeAttribute(rootItem, "iconcolor"),
         "Could not find required attribute (iconcolor).",
         [](const YTexturedStyle& s) { return s.mainColors[1] == YColor::ParseHex("E3B312FF"); }, nothing},
        {"minimalcontrolsizes", removeChild("", "minimalcontrolsizes"),
         "Could not find required subitem (minimalcontrolsizes).",
         [](const YTexturedStyle& s) { return s.resizeX == 1.0; }, nothing},
        {"fonts", removeChild("", "fonts"), "Could not find required subitem (fonts).", iconsRead,
         [](const YTexturedStyle& s) { return s.fonts[0] == nullptr; }},
        {"a font element", removeChild("fonts", "large1"), "Could not find required subitem (large1).",
         iconsRead, [](const YTexturedStyle& s) { return s.fonts[4] == nullptr && s.fonts[3] != nullptr; }},
        {"a font's file", removeAttribute(child("fonts", "italic"), "id"),
         "Could not find required attribute (id).", iconsRead,
         [](const YTexturedStyle& s) { return s.fonts[2] == nullptr; }},
        {"a standard colour", removeAttribute(child("colors"), "blue"),
         "Could not find required attribute (blue).", cursorsRead,
         [](const YTexturedStyle& s) { return s.colors[7].a == 0 && s.colors[6].a != 0; }},
        {"window", removeChild("", "window"), "Could not find required subitem (window).", colorsRead,
         [](const YTexturedStyle& s) { return !s.window.image.states[0].has_value(); }},
        {"captionheight", removeAttribute(child("panel", "largecaption"), "captionheight"),
         "Could not find required attribute (captionheight).", windowRead,
         [](const YTexturedStyle& s) { return !s.button.image.states[0].has_value(); }},
        {"a part set's normal state", removeChild("edit", "image"),
         "Could not find required subitem (image).", windowRead,
         [](const YTexturedStyle& s) { return !s.menu.image.states[0].has_value(); }},
        {"checkbox grayed", removeChild("checkbox", "grayed"), "Could not find required subitem (grayed).",
         buttonRead, [](const YTexturedStyle& s) { return !s.tracker.image.states[0].has_value(); }},
        {"tracker selector", removeChild("tracker", "selector"),
         "Could not find required subitem (selector).", buttonRead,
         [](const YTexturedStyle& s) { return !s.hScrollBar.image.states[0].has_value(); }},
        {"an enabled value button", removeChild("progressbar", "valuebutton"),
         "Could not find required subitem (valuebutton).", buttonRead,
         [](const YTexturedStyle& s) { return !s.rotator.image.states[0].has_value(); }},
        {"arrowsize", removeAttribute(child("vscrollbar"), "arrowsize"),
         "Could not find required attribute (arrowsize).",
         [](const YTexturedStyle& s) { return s.knob.image.states[0].has_value(); },
         [](const YTexturedStyle& s) { return !s.tabSet.image.states[0].has_value(); }},
        {"menubar selecteditem", removeChild("menubar", "selecteditem"),
         "Could not find required subitem (selecteditem).",
         [](const YTexturedStyle& s) { return s.tabSet.image.states[0].has_value(); },
         [](const YTexturedStyle& s) { return s.itemCheckBoxIcons[0].GetWidth() == 0; }},
        {"iconon", removeAttribute(child("controlcheckbox"), "iconon"),
         "Could not find required attribute (iconon).",
         [](const YTexturedStyle& s) { return s.menuBar.item.states[0].has_value(); },
         [](const YTexturedStyle& s) { return !s.listSelector.states[0].has_value(); }},
        {"listcontrol", removeChild("", "listcontrol"), "Could not find required subitem (listcontrol).",
         [](const YTexturedStyle& s) { return s.itemCheckBoxIcons[2].GetWidth() == 12; },
         [](const YTexturedStyle& s) { return !s.menuSelector.states[0].has_value(); }},
        {"splitter himage", removeChild("splitter", "himage"), "Could not find required subitem (himage).",
         splitterRead, [](const YTexturedStyle& s) { return s.frames[6].borderX == 0; }},
        {"an unknown operation",
         [child](YXmlItem& root) { child("button", "image", "clicked")(root).SetAttribute("op", "Blur"); },
         "Invalid YColorOp identifier to parse (Blur).", windowRead,
         [](const YTexturedStyle& s) { return !s.captionButton.image.states[0].has_value(); }},
        {"an unknown fill",
         [child](YXmlItem& root) { child("hscrollbar", "image")(root).SetAttribute("fill", "Tiles"); },
         "Invalid YBitmapFill identifier to parse (Tiles).", buttonRead,
         [](const YTexturedStyle& s) { return !s.vScrollBar.image.states[0].has_value(); }},
    };
    for (const Case& c : cases) {
        // A new style for each case: tables filled by an earlier run would make readBefore true
        // and notReadAfter false for the wrong reason.
        YTexturedStyle style;
        styletest::LoadBytes(style, styletest::SmallStyleBytes());
        c.damage(styletest::Definition(style));
        // The exception is caught inside the helper, so the half-read style can still be examined
        // afterwards.
        EXPECT_EQ(styletest::FailureMessage([&] { style.ParseDefinition(nullptr); }), c.message) << c.name;
        EXPECT_TRUE(c.readBefore(style)) << c.name << ": what was read before stays";
        EXPECT_TRUE(c.notReadAfter(style)) << c.name << ": what comes after is not read";
    }
}

TEST(TexturedDefinitionFailures, AMissingCursorFailsAfterTheFontsWereRead)
{
    stylegen::StyleFile file;
    // Drops the stored resource and not the definition's entry, so the failure comes from looking
    // up the resource and its message names that instead of an attribute.
    file.OmitEntry("cursorhollow");
    YTexturedStyle style;
    styletest::LoadBytes(style, file.Bytes());
    EXPECT_EQ(styletest::FailureMessage([&] { style.ParseDefinition(nullptr); }),
              "Cannot find requested resource (cursorhollow).");
    EXPECT_NE(style.fonts[7], nullptr);
    // Cursor 12 is present and 13 is null, so loading stopped exactly at the missing one and kept
    // those before it.
    EXPECT_NE(style.cursors[12], nullptr);
    EXPECT_EQ(style.cursors[13], nullptr);
    EXPECT_EQ(style.colors[0].a, 0) << "the colours come after the cursors";
}

TEST(TexturedDefinitionFailures, AFontStoredCompressedIsRefused)
{
    stylegen::StyleFile file;
    std::vector<uint8_t> font = FontTestSupport::ReadFileBytes(FontTestSupport::DejaVuSansPath());
    // The bytes are those of a valid font, and the last argument has them stored compressed. The
    // refusal is thus about the storage: a font is attached through a memory stream, which does
    // not accept a compressed resource.
    file.SetEntry("fontsans", std::move(font), true);
    YTexturedStyle style;
    styletest::LoadBytes(style, file.Bytes());
    EXPECT_EQ(styletest::FailureMessage([&] { style.ParseDefinition(nullptr); }),
              "Attempt to attach compressed resource using memory-stream.");
}

} // namespace
