// The definition reader's tables that need no resources: control sizes with their fallbacks and
// scaling, metrics with their factors, standard colours, content rendering, and the failures that
// stop the reading with what was read before kept.
#include <gtest/gtest.h>

#include <string>

#include "StyleDefinitionTestSupport.h"
#include "support/BaseTestStyle.h"
#include "xml/XmlTestSupport.h"

namespace {

using guitest::BaseTestStyle;
using styletest::FailureMessage;
using xmltest::Parse;

// Builds small definition texts, has a bare test style read them, and compares the style's tables
// with numbers worked out by hand. Definition() assembles the XML and Read() parses it, runs the
// table reading and hands back the failure's message, so one path serves both the good and the
// failing inputs. The font test goes round this path and calls the font helpers directly on a
// parsed element. Each case gets a fresh style, since the reading leaves values behind in it even
// when it fails.
constexpr auto TypeIndex = [](YControlType type) { return static_cast<size_t>(type); };

// disabledalpha is given but no clicked counterpart, so the tests can see both a factor that was
// read and one that stays at its default. Blue has six digits on purpose: it must come out with
// alpha 255.
const char* const Colors = R"(<colors text="000000EC" shape="101010FF" highlight="E3B312FF" light="FFFFFFFF"
    dark="000000FF" red="FF0000FF" green="00FF00FF" blue="0000FF" disabledalpha="0.258100"/>)";

// A definition with the given root attributes and children; the colours unless told otherwise.
std::string Definition(const std::string& rootAttributes, const std::string& children, bool withColors = true)
{
    // The icon colour is put in here because the reading stops without it; the case that needs it
    // missing writes its own root element. The colours go last, so a test that passes its own
    // colours element must turn withColors off.
    return "<ystyle iconcolor=\"FFFFFFFF\" " + rootAttributes + ">" + children + (withColors ? Colors : "") +
           "</ystyle>";
}

// A failure comes back as its message instead of ending the test, so the caller can still look at
// what the style holds afterwards.
std::string Read(BaseTestStyle& style, const std::string& text)
{
    YXmlItem root;
    Parse(root, text);
    return FailureMessage([&] { style.ReadDefinitionTables(root); });
}

// Minimal sizes keep the numbers of the definition, while default sizes are multiplied by ResizeX
// or ResizeY. Both tables are checked after one reading because each takes fallbacks from the
// other's element.
TEST(StyleDefinition, ControlSizesTakeTheirFallbacksAndOnlyDefaultsScale)
{
    struct Case
    {
        const char* name;
        std::string rootAttributes, defaults, minimals;
        YControlType type;
        int32_t minX, minY, defX, defY;
    };
    // In the first case an explicit default of 0 stays 0 and is not raised to the minimal 64. In
    // the second, the minimal y falls back to 7, but the default y is the larger of that 7 and the
    // 12 used when the minimal element has no y. The knob's 12 becomes 12 * 1.5 = 18 across and 12
    // * 1.25 = 15 down. The check box's icon size raises x alone, to 20, and leaves y at 12.
    const Case cases[] = {
        {"editx 0 against a minimal 64 at ResizeX 1.5", "ResizeX=\"1.5\"", "editx=\"0\"", "editx=\"64\"",
         YControlType::Edit, 64, 12, 0, 12},
        {"no minimal x takes the default size element's x", "", "x=\"30\" y=\"7\"", "", YControlType::Panel,
         30, 7, 30, 12},
        {"no x anywhere gives 12", "", "", "", YControlType::Panel, 12, 12, 12, 12},
        {"the default is the larger of the minimal and the minimal element's x", "", "",
         "x=\"40\" panelx=\"20\"", YControlType::Panel, 20, 12, 40, 12},
        {"a knob without sizes, scaled", "ResizeX=\"1.5\" ResizeY=\"1.25\"", "", "", YControlType::Knob, 12,
         12, 18, 15},
        {"types below panel stay empty", "", "windowx=\"50\" emptyx=\"50\"", "windowx=\"50\"",
         YControlType::Window, 0, 0, 0, 0},
        {"the check box grows to its icon size", "checkboxiconsize=\"20\"", "checkboxx=\"15\"",
         "checkboxx=\"10\"", YControlType::CheckBox, 20, 12, 20, 12},
    };
    for (const Case& c : cases) {
        BaseTestStyle style;
        const std::string text =
            Definition(c.rootAttributes,
                       "<defaultcontrolsizes " + c.defaults + "/><minimalcontrolsizes " + c.minimals + "/>");
        ASSERT_EQ(Read(style, text), "") << c.name;
        const size_t type = TypeIndex(c.type);
        EXPECT_EQ(style.minimalSizes[type].x, c.minX) << c.name;
        EXPECT_EQ(style.minimalSizes[type].y, c.minY) << c.name;
        EXPECT_EQ(style.defaultSizes[type].x, c.defX) << c.name;
        EXPECT_EQ(style.defaultSizes[type].y, c.defY) << c.name;
    }
}

// The two factors differ, so a metric multiplied by the wrong one gives a wrong number. The y
// twins of the content space and of the window border are left unscaled, although their x partners
// are scaled.
TEST(StyleDefinition, EachScaledMetricTakesItsOwnFactorAndTheTwinsStay)
{
    BaseTestStyle style;
    const std::string text = Definition(
        "ResizeX=\"1.5\" ResizeY=\"2\" xspaceinycontent=\"5\" yspaceinycontent=\"5\" windowbordersizex=\"3\" "
        "windowbordersizey=\"3\" defaulttreeitemheight=\"9\" vsplittersize=\"4\" hsplittersize=\"4\" "
        "deflayoutspace=\"7\" maincolor2=\"11223344\"",
        "<defaultcontrolsizes/><minimalcontrolsizes/>");
    ASSERT_EQ(Read(style, text), "");
    struct Case
    {
        YStyleMetric metric;
        int32_t value;
    };
    // Scaled values are cut, not rounded: 5 * 1.5 = 7.5 gives 7 and 3 * 1.5 = 4.5 gives 4. The
    // vertical splitter follows ResizeX (4 * 1.5 = 6), the horizontal one ResizeY (4 * 2 = 8).
    // DefLayoutSpace stays at 7, and a metric absent from the definition reads as 0.
    const Case cases[] = {
        {YStyleMetric::XSpaceInYContent, 7},       {YStyleMetric::YSpaceInYContent, 5},
        {YStyleMetric::WindowBorderSizeX, 4},      {YStyleMetric::WindowBorderSizeY, 3},
        {YStyleMetric::DefaultTreeItemHeight, 18}, {YStyleMetric::VSplitterSize, 6},
        {YStyleMetric::HSplitterSize, 8},          {YStyleMetric::DefLayoutSpace, 7},
        {YStyleMetric::TabSetLeftSize, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(style.GetMetric(static_cast<int32_t>(c.metric)), c.value)
            << YStyleMetricNames[static_cast<size_t>(c.metric)];
    }
    // The digit at the end of maincolor2 is the array index, and the hex digits run red, green,
    // blue, alpha.
    EXPECT_EQ(style.mainColors[2], YColor::FromRGBA(0x11, 0x22, 0x33, 0x44));
    // A main colour that the definition leaves out is opaque white.
    EXPECT_EQ(style.mainColors[0], YColor::FromRGBA(255, 255, 255, 255));
    EXPECT_EQ(style.colors[static_cast<size_t>(YStdColor::Blue)], YColor::FromRGBA(0, 0, 255, 255));
    EXPECT_FLOAT_EQ(style.disabledFactor, 0.2581f);
    // Without its attribute the factor is 1, which changes nothing.
    EXPECT_FLOAT_EQ(style.clickedFactor, 1.0f);
}

// An explicit invert of 0 must stay distinct from an absent one, which is stored as -1. If both
// became 0, a type could no longer tell "do not invert" from "nothing said here".
TEST(StyleDefinition, ContentRenderingDefaultsToTheParentAndAFaintShadow)
{
    BaseTestStyle style;
    ASSERT_EQ(Read(style, Definition("", "<defaultcontrolsizes/><minimalcontrolsizes/><contentrendering>"
                                         "<edit invert=\"1\" textshadowalpha=\"30\"/><menu invert=\"0\"/>"
                                         "</contentrendering>")),
              "");
    EXPECT_EQ(style.contentRendering[TypeIndex(YControlType::Edit)].invert, 1);
    EXPECT_EQ(style.contentRendering[TypeIndex(YControlType::Edit)].textShadowAlpha, 30);
    EXPECT_EQ(style.contentRendering[TypeIndex(YControlType::Menu)].invert, 0);
    EXPECT_EQ(style.contentRendering[TypeIndex(YControlType::Button)].invert, -1);
    EXPECT_EQ(style.contentRendering[TypeIndex(YControlType::Button)].textShadowAlpha, 100);
}

// Nothing is rolled back on a failure, so the order of reading decides what survives: icon colour,
// then sizes, then colours. Changing that order changes which cases have their sizes read.
TEST(StyleDefinition, AMissingRequiredItemStopsTheReadingAndKeepsWhatWasReadBefore)
{
    const std::string sizes = "<defaultcontrolsizes panelx=\"33\"/><minimalcontrolsizes/>";
    struct Case
    {
        const char* name;
        std::string text;
        const char* message;
        bool sizesRead;
    };
    // The case without minimal sizes does have a default sizes element, yet no size is stored:
    // both elements must be found before the first size is written. A missing colours element is
    // reported through its first attribute, text, not as a missing subitem.
    const Case cases[] = {
        {"no icon colour", "<ystyle ResizeX=\"2\">" + sizes + Colors + "</ystyle>",
         "Could not find required attribute (iconcolor).", false},
        {"no default sizes", Definition("ResizeX=\"2\"", "<minimalcontrolsizes/>"),
         "Could not find required subitem (defaultcontrolsizes).", false},
        {"no minimal sizes", Definition("ResizeX=\"2\"", "<defaultcontrolsizes/>"),
         "Could not find required subitem (minimalcontrolsizes).", false},
        {"no colours element", Definition("ResizeX=\"2\"", sizes, false),
         "Could not find required attribute (text).", true},
        {"a colour missing", Definition("ResizeX=\"2\"", sizes + "<colors text=\"000000FF\"/>", false),
         "Could not find required attribute (shape).", true},
    };
    for (const Case& c : cases) {
        BaseTestStyle style;
        // These seeds differ from whatever the definition would write, so a value that was never
        // touched can be told from one that was read.
        style.defaultSizes[TypeIndex(YControlType::Panel)].x = 5;
        style.colors[static_cast<size_t>(YStdColor::Shape)] = YColor::FromRGBA(1, 2, 3, 4);
        EXPECT_EQ(Read(style, c.text), c.message) << c.name;
        // The panel's 33 doubled by ResizeX gives 66; the seed 5 shows that the sizes were not
        // reached.
        EXPECT_EQ(style.defaultSizes[TypeIndex(YControlType::Panel)].x, c.sizesRead ? 66 : 5) << c.name;
        EXPECT_EQ(style.colors[static_cast<size_t>(YStdColor::Shape)], YColor::FromRGBA(1, 2, 3, 4))
            << c.name;
    }
}

// A definition without a large4 element borrows large3 and multiplies its lengths by 3. A face's
// lengths go through the same scaling once more, on top of the already scaled element.
TEST(StyleDefinition, FontLengthsFollowTheLarge4RuleAndFacesScaleAgain)
{
    struct Case
    {
        const char* name;
        std::string fonts;
        YStdFont font;
        double resizeY;
        float height, faceHeight;
    };
    // From a large3 of 20, the element becomes 20 * 3 = 60; the face then starts from 60 * 3 = 180
    // and is scaled again to 540. Without a height the 12 is tripled twice, to 108, and the face
    // reaches 972. A large4 of its own has scale 1, so 30 stays 30. For normal, 12 * 1.5 = 18 and
    // the face 18 * 1.5 = 27.
    const Case cases[] = {
        {"large4 from a large3 of height 20", "<large3 height=\"20\"><face/></large3>", YStdFont::Large4, 1.0,
         60, 540},
        {"large4 from a large3 without height", "<large3/>", YStdFont::Large4, 1.0, 108, 972},
        {"a large4 of its own", "<large3 height=\"20\"/><large4 height=\"30\"/>", YStdFont::Large4, 1.0, 30,
         30},
        {"a face without height under ResizeY 1.5", "<normal/>", YStdFont::Normal, 1.5, 18, 27},
        {"a face with its own height", "<normal height=\"10\"/>", YStdFont::Normal, 2.0, 20, 40},
    };
    for (const Case& c : cases) {
        YXmlItem fonts;
        Parse(fonts, "<fonts>" + c.fonts + "</fonts>");
        BaseTestStyle style;
        // A horizontal factor other than 1 shows that it does not leak into the heights, and that
        // a width of 0 stays 0.
        style.resizeX = 2.0;
        style.resizeY = c.resizeY;
        float scale = 0;
        const YXmlItem& element = BaseTestStyle::FindFontElement(fonts, c.font, scale);
        float height = 0;
        float width = 0;
        // The default height is passed in already multiplied by scale, and the call multiplies it
        // again, which is where the 108 comes from.
        style.ReadFontLengths(element, scale, 12 * scale, 0, height, width);
        EXPECT_FLOAT_EQ(height, c.height) << c.name;
        EXPECT_FLOAT_EQ(width, 0) << c.name;
        // A face without lengths takes the element's times the scale as its default text.
        YXmlItem face("face");
        float faceHeight = 0;
        float faceWidth = 0;
        style.ReadFontLengths(face, scale, height * scale, width * scale, faceHeight, faceWidth);
        EXPECT_FLOAT_EQ(faceHeight, c.faceHeight) << c.name;
    }
    YXmlItem fonts;
    Parse(fonts, "<fonts><normal/></fonts>");
    float scale = 0;
    EXPECT_EQ(FailureMessage([&] { BaseTestStyle::FindFontElement(fonts, YStdFont::Bold, scale); }),
              "Could not find required subitem (bold).");
}

} // namespace
