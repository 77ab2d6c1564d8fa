// The base style's answers from its tables: colours through state factors and inversion, the
// inverted flag up the parents, frames, captions, per-type sizes, scaling, and ids outside the tables.
#include <gtest/gtest.h>

#include "core/YException.h"
#include "styles/StylesTexts.h"
#include "support/BaseTestStyle.h"
#include "support/WindowSystemTestSupport.h"

namespace {

using guitest::BaseTestStyle;

// Yields the plain index by which the per-type tables are addressed; it does no range check, so it
// suits only the named types used here.
constexpr auto TypeIndex = [](YControlType type) { return static_cast<size_t>(type); };

// Each test gets a fresh style object whose tables are plain public fields. A test writes the
// entries it needs and then asks the style, so no style file is involved.
class BaseStyleTest : public guitest::WindowSystemTest
{
protected:
    BaseStyleTest()
    {
        // The text alpha is 200 rather than 255 so that a factor can both lower it and push it
        // past the top. Shape and red are opaque.
        tables.colors[static_cast<size_t>(YStdColor::Text)] = YColor::FromRGBA(236, 236, 236, 200);
        tables.colors[static_cast<size_t>(YStdColor::Shape)] = YColor::FromRGBA(10, 20, 30, 255);
        tables.colors[static_cast<size_t>(YStdColor::Red)] = YColor::FromRGBA(200, 0, 0, 255);
        // These factors scale alpha only. With 200 stored, the disabled factor gives 51.62, which
        // is cut to 51. Focus alone would give 300, so the focused and pressed case has to clamp
        // to 255. The highlight factor of 1 leaves hovering without effect.
        tables.disabledFactor = 0.2581f;
        tables.focusedFactor = 1.5f;
        tables.highlightedFactor = 1.0f;
        tables.clickedFactor = 1.2f;
    }

    // Reduces a colour to its HSV brightness, so that one number per case shows whether inversion
    // or the red blend took place.
    static uint8_t Value(YColor color)
    {
        uint8_t hue = 0;
        uint8_t saturation = 0;
        uint8_t value = 0;
        color.GetHSV(hue, saturation, value);
        return value;
    }

    BaseTestStyle tables;
};

TEST_F(BaseStyleTest, ColoursTakeTheStateFactorsAndTurnForInvertedControls)
{
    struct Case
    {
        const char* name;
        YStdColor id;
        bool withControl;
        uint8_t state;
        bool inverted, invertColours;
        uint8_t alpha, value;
    };
    // Inversion mirrors the brightness: 236 becomes 255 - 236 = 19. Red is blended from two thirds
    // of itself and one third of the text as it currently appears, in integer steps: 133 + 78 =
    // 211 normally, 133 + 6 = 139 when inverted. Alpha is not blended, so red keeps 255. Without a
    // control neither factors nor blending apply, even with state 0.
    const Case cases[] = {
        {"no control: as stored", YStdColor::Text, false, 0, false, false, 200, 236},
        {"enabled", YStdColor::Text, true, 1, false, false, 200, 236},
        {"disabled and hovered", YStdColor::Text, true, 4, false, false, 51, 236},
        {"focused and pressed clamps", YStdColor::Text, true, 1 | 2 | 8, false, false, 255, 236},
        {"inverted text", YStdColor::Text, true, 1, true, false, 200, 19},
        {"inverted while painting", YStdColor::Text, true, 1, false, true, 200, 19},
        {"both flags cancel", YStdColor::Text, true, 1, true, true, 200, 236},
        {"red follows the text", YStdColor::Red, true, 1, false, false, 255, 200 * 2 / 3 + 236 / 3},
        {"red, inverted", YStdColor::Red, true, 1, true, false, 255, 200 * 2 / 3 + 19 / 3},
        {"no control leaves red alone", YStdColor::Red, false, 1, true, false, 255, 200},
    };
    for (const Case& c : cases) {
        YControl control(nullptr, "asking");
        control.inverted = c.inverted;
        control.invertColours = c.invertColours;
        YColor out;
        // Passing null here is what makes the no-control cases; the flags set on the control above
        // are then out of reach of the style.
        tables.GetColor(out, c.id, c.withControl ? &control : nullptr, c.state);
        EXPECT_EQ(out.a, c.alpha) << c.name;
        EXPECT_EQ(Value(out), c.value) << c.name;
    }
}

TEST_F(BaseStyleTest, TheInvertedFlagComesFromTheFirstTypeUpTheParentsThatDecides)
{
    struct Case
    {
        const char* name;
        // 1 means inverted, 0 means not inverted and -1 leaves the decision to the parent. A 0
        // therefore ends the search just as a 1 does.
        int8_t windowInvert, panelInvert, buttonInvert;
        int32_t buttonType;
        bool inverted;
    };
    // In the second case the panel's 0 stops the walk before the window's 1 is seen. Type 30 has
    // no table entry, and such a control does not inherit either: it stays uninverted although the
    // window says 1.
    const Case cases[] = {
        {"inherited from the window", 1, -1, -1, 6, true},
        {"the panel says no", 1, 0, -1, 6, false},
        {"the button's own", 0, -1, 1, 6, true},
        {"nobody decides", -1, -1, -1, 6, false},
        {"an unknown type is not inverted", 1, -1, -1, 30, false},
    };
    for (const Case& c : cases) {
        tables.contentRendering[TypeIndex(YControlType::Window)].invert = c.windowInvert;
        tables.contentRendering[TypeIndex(YControlType::Panel)].invert = c.panelInvert;
        tables.contentRendering[TypeIndex(YControlType::Button)].invert = c.buttonInvert;
        // Declared from parent to child, so the button is destroyed first and no child outlives
        // its parent.
        YControl window(nullptr, "window");
        window.controlType = static_cast<int32_t>(YControlType::Window);
        YControl panel(&window, "panel");
        panel.controlType = static_cast<int32_t>(YControlType::Panel);
        YControl button(&panel, "button");
        button.SetControlType(c.buttonType);
        // Starts from the opposite of the expected answer, so the check passes only if attaching
        // really writes the flag, for false as well as for true.
        button.inverted = !c.inverted;
        tables.AttachControl(&button);
        EXPECT_EQ(button.inverted, c.inverted) << c.name;
        EXPECT_EQ(button.controlType, c.buttonType) << c.name;
    }
}

TEST_F(BaseStyleTest, SizesComeFromTheTypeTablesAndUnknownTypesAreEmpty)
{
    const auto button = TypeIndex(YControlType::Button);
    // The default and minimal sizes cross on purpose: the default is wider, the minimum is taller.
    // Taking the larger value per axis gives 80 by 26, which neither table entry holds by itself.
    tables.defaultSizes[button] = {80, 20};
    tables.minimalSizes[button] = {60, 26};
    // The first pair is the frame around the client area, the second the inner frame. Minimal
    // content loses the first pair on both sides: 60 - 2 * 3 = 54 and 26 - 2 * 2 = 22.
    tables.frames[button] = {3, 2, 1, 1};
    tables.contentRendering[button].textShadowAlpha = 90;
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t defaultWidth, defaultHeight, minimalWidth, minimalHeight;
        uint8_t shadowAlpha;
    };
    const Case cases[] = {
        {"button: the minimal height wins", 6, 80, 26, 54, 22, 90},
        {"type 22", 22, 0, 0, 0, 0, 255},
        {"negative type", -1, 0, 0, 0, 0, 255},
    };
    for (const Case& c : cases) {
        YControl control(nullptr, "sized");
        control.controlType = c.type;
        // Starts at -1 so that an expected 0 must have been written by the style and is not just
        // the initial value.
        int32_t width = -1;
        int32_t height = -1;
        tables.GetDefaultControlSize(&control, width, height);
        EXPECT_EQ(width, c.defaultWidth) << c.name;
        EXPECT_EQ(height, c.defaultHeight) << c.name;
        tables.GetMinimalContentSize(&control, width, height);
        EXPECT_EQ(width, c.minimalWidth) << c.name;
        EXPECT_EQ(height, c.minimalHeight) << c.name;
        EXPECT_EQ(tables.GetTextShadowAlpha(&control), c.shadowAlpha) << c.name;
    }
}

TEST_F(BaseStyleTest, FramesAndCaptionsShapeTheRectanglesAndOuterSizes)
{
    const auto panel = TypeIndex(YControlType::Panel);
    // All four numbers differ, so a swapped axis or a mix-up of client and inner frame shows in
    // the results.
    tables.frames[panel] = {4, 3, 2, 1};
    tables.captionHeights[panel] = 18;
    tables.metrics[static_cast<size_t>(YStyleMetric::WindowBorderSizeX)] = 7;
    tables.metrics[static_cast<size_t>(YStyleMetric::WindowBorderSizeY)] = 6;
    struct Case
    {
        const char* name;
        int32_t captionType;
        bool windowBorders;
        YRect client, inner;
        int32_t outerWidth, outerHeight, captionExtent;
        bool inCaptionAtTop, inCaptionAtFrame;
    };
    // Rectangles include their last pixel, so the framed client ends at 100 - 1 - 4 = 95. A
    // caption replaces the top frame instead of adding to it: content 10 high becomes 10 + 18 + 3
    // = 31. Window borders replace both frames of the type, giving 10 + 2 * 7 = 24 across. The
    // caption extent is the caption height, or twice the inner frame height when there is no
    // caption.
    const Case cases[] = {
        {"framed", 0, false, {4, 3, 95, 46}, {2, 1, 97, 48}, 18, 16, 2, true, false},
        {"with a caption", 2, false, {4, 18, 95, 46}, {2, 18, 97, 48}, 18, 31, 18, true, true},
        {"window borders", 0, true, {7, 6, 92, 43}, {7, 6, 92, 43}, 24, 22, 12, true, false},
    };
    for (const Case& c : cases) {
        YControl control(nullptr, "framed");
        control.controlType = static_cast<int32_t>(YControlType::Panel);
        control.captionType = c.captionType;
        control.windowBorders = c.windowBorders;
        control.width = 100;
        control.height = 50;
        YRect client;
        YRect inner;
        tables.GetRectangles(&control, client, inner);
        EXPECT_EQ(client, c.client) << c.name;
        EXPECT_EQ(inner, c.inner) << c.name;
        int32_t outerWidth = 0;
        int32_t outerHeight = 0;
        tables.ContentToControlSize(&control, 10, 10, outerWidth, outerHeight, false);
        EXPECT_EQ(outerWidth, c.outerWidth) << c.name;
        EXPECT_EQ(outerHeight, c.outerHeight) << c.name;
        // Starts as a real object because the call has to reset the pointer to null.
        YObject* record = &control;
        int32_t extent = 0;
        tables.GetCaptionExtent(&control, record, extent);
        EXPECT_EQ(record, nullptr) << c.name;
        EXPECT_EQ(extent, c.captionExtent) << c.name;
        EXPECT_EQ(tables.IsInCaption(&control, 5, 0), c.inCaptionAtTop) << c.name;
        // The frame height is the inner one: 1, or 6 with window borders.
        EXPECT_EQ(tables.IsInCaption(&control, 5, c.windowBorders ? 6 : 1), c.inCaptionAtFrame) << c.name;
        // True selects the vertical frame and false the horizontal one, taken twice: 10 + 2 * 3 =
        // 16 and 10 - 2 * 4 = 2. The caption is not counted, and the result is not held at zero,
        // as 10 - 2 * 7 = -4 shows.
        EXPECT_EQ(tables.AddFrame(&control, true, 10), c.windowBorders ? 22 : 16) << c.name;
        EXPECT_EQ(tables.SubtractFrame(&control, false, 10), c.windowBorders ? -4 : 2) << c.name;
    }
}

TEST_F(BaseStyleTest, ScalingTruncatesTowardZeroAndTheInterfaceKeepsLengths)
{
    // The products are 10.5, -10.5, 2.9 and -2.9. The negative ones tell truncation from rounding
    // down, which would give -11 and -3.
    tables.resizeX = 1.5;
    tables.resizeY = 2.9;
    EXPECT_EQ(tables.ScaleX(7), 10);
    EXPECT_EQ(tables.ScaleX(-7), -10);
    EXPECT_EQ(tables.ScaleY(1), 2);
    EXPECT_EQ(tables.ScaleY(-1), -2);
    // The interface's own answers.
    guitest::FlatStyle plain;
    YControl control(nullptr, "plain");
    // Calling through the base type reaches the answers a style gives when it has no scaling or
    // shadow tables of its own: full shadow alpha and unchanged lengths.
    YStyle& interface = plain;
    EXPECT_EQ(interface.GetTextShadowAlpha(&control), 255);
    EXPECT_EQ(interface.ScaleX(7), 7);
    EXPECT_EQ(interface.ScaleY(-7), -7);
}

TEST_F(BaseStyleTest, IdsOutsideTheTablesAnswerNothing)
{
    // Metric 26 is still read from the table, while its neighbour 27 and the negative id give 0
    // instead of reading beyond it.
    tables.metrics[26] = 9;
    EXPECT_EQ(tables.GetMetric(26), 9);
    EXPECT_EQ(tables.GetMetric(27), 0);
    EXPECT_EQ(tables.GetMetric(-1), 0);
    EXPECT_EQ(tables.GetStdIcon(static_cast<YStdIcon>(53), nullptr, 1), nullptr);
    EXPECT_EQ(tables.GetStdBitmap(static_cast<YStdBitmap>(-1), nullptr, 1), nullptr);
    EXPECT_EQ(tables.GetFont(static_cast<YStdFont>(8), nullptr, 1), nullptr);
    EXPECT_EQ(tables.GetCursor(static_cast<YStdCursor>(14), nullptr, 1), nullptr);
    YControl control(nullptr, "asking");
    // Filled with other values first, so that the empty colour must come from the call: an unknown
    // id clears the output rather than leaving it alone.
    YColor out = YColor::FromRGBA(1, 2, 3, 4);
    tables.GetColor(out, static_cast<YStdColor>(8), &control, 1);
    EXPECT_EQ(out, YColor{});
}

TEST_F(BaseStyleTest, OperationsOnTheStyleFileNeedItLoaded)
{
    // Caught by hand because the message and code are checked too. FAIL leaves the test if nothing
    // is thrown.
    try {
        tables.RequireResources();
        FAIL() << "no exception";
    } catch (const YException& error) {
        EXPECT_EQ(error.GetMessage(), YString(StylesTexts::ResourcesNotLoaded));
        EXPECT_EQ(error.GetCode(), 0);
    }
}

} // namespace
