// The textured style's drawing of each control type, recorded: the part chosen per draw state and
// the rectangle it is drawn over, captions and their text, value bars, dials, scroll bars, check
// boxes and the resize grip; the content and value geometry, and the pieces controls ask for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StyleDefinitionTestSupport.h"
#include "StyleDrawingTestSupport.h"
#include "StyleFileTestSupport.h"
#include "styles/YDrawerUsingStyle.h"
#include "styles/YRenderer_YBitmap.h"
#include "support/DrawingTestSupport.h"
#include "widgets/YProgressBar.h"
#include "widgets/YScrollBar.h"
#include "widgets/YValueControls.h"
#include "windowing/YFont.h"
#include "xml/YValueNumber.h"

namespace {

using drawingtest::RecordingDrawer;
using styletest::Drawn;
using styletest::NameImages;
using styletest::StateControl;

// Turns a type into its table name for failure messages. The enumerator's number is used as the
// index without a bounds check, so it may only be called with types that have an entry in
// YControlTypeNames.
std::string TypeName(YControlType type)
{
    return YControlTypeNames[static_cast<size_t>(type)];
}

// A textured style on the generated style with every state; the definition may be changed first.
class TexturedDrawingTest : public ::testing::Test
{
protected:
    // Loads the generated style but leaves its definition unparsed. A test first edits attributes
    // through Item(), then calls Parse(), then draws. The fixture object is new for each test, so
    // an edit made in one test does not reach the next.
    TexturedDrawingTest() { styletest::LoadBytes(style, Bytes()); }

    // The file is generated on the first call and kept in a function-local static, so the tests in
    // one run load the same bytes. Edits go to the loaded definition in style and leave these
    // bytes unchanged.
    static const std::vector<uint8_t>& Bytes()
    {
        static const std::vector<uint8_t> bytes = [] {
            stylegen::Options options;
            options.allStates = true;
            return stylegen::MakeStyleFile(options);
        }();
        return bytes;
    }
    YXmlItem& Item(const char* path) { return styletest::Item(styletest::Definition(style), path); }
    void Parse()
    {
        // An empty message means that parsing did not fail. ASSERT_EQ returns only from Parse(),
        // not from the test that called it, so after a failure here the test carries on with an
        // unparsed style and may report further mismatches.
        ASSERT_EQ(styletest::FailureMessage([&] { style.ParseDefinition(nullptr); }), "");
    }
    // Makes the drawer know the images of every set by the set's name.
    void NameAll(RecordingDrawer& drawer)
    {
        // The names are keyed by the address of the image, which lets the recorded blits be
        // compared as text such as "button/normal". The images belong to this fixture's style, so
        // a new drawer has to be named again before its record is read with Drawn().
        styletest::ForEachPartSet(
            style, [&](const YStylePartSet& set, const char* name) { NameImages(drawer, set, name); });
        drawer.names[&style.itemCheckBoxIcons[0]] = "iconon";
        drawer.names[&style.itemCheckBoxIcons[1]] = "iconoff";
        drawer.names[&style.itemCheckBoxIcons[2]] = "icongrayed";
    }
    // Uses a fresh recorder for each call, so the result holds only this control's drawing, in
    // drawing order. Tests that need another clip, the raw calls or the blit opacities set up
    // their own drawer instead.
    std::vector<std::string> DrawnControl(YControl& control)
    {
        RecordingDrawer drawer;
        NameAll(drawer);
        style.DrawControl(&control, drawer);
        return Drawn(drawer);
    }

    YTexturedStyle style;
};

TEST_F(TexturedDrawingTest, TypesWithoutBackgroundDrawNothing)
{
    Parse();
    // These numbers have no background to draw, and -1 lies outside the enumeration altogether.
    // The control is built as a Button and its plain integer type overwritten afterwards, so that
    // such values can be put in.
    const int32_t types[] = {0, 1, 5, 22, -1};
    for (const int32_t type : types) {
        StateControl control(YControlType::Button, 40, 20);
        control.controlType = type;
        RecordingDrawer drawer;
        style.DrawControl(&control, drawer);
        EXPECT_TRUE(drawer.calls.empty()) << "type " << type;
    }
}

TEST_F(TexturedDrawingTest, EachTypeDrawsThePartOfItsDrawState)
{
    Parse();
    struct Case
    {
        YControlType type;
        uint8_t drawState;
        std::vector<std::string> drawn;
    };
    // The draw state is a set of bits: 1 enabled, 2 focused, 4 highlighted, 8 clicked. So 13 = 8 +
    // 4 + 1 picks "clickedhl", while 0 and 8 lack the enabled bit and both pick "disabled". List
    // boxes and trees share the set of the plain control, and the switcher shares the one of the
    // edit. Rectangles include their last column and row: 40 x 22 is {0, 0, 39, 21}.
    const Case cases[] = {
        {YControlType::Button, 1, {"button/normal {0, 0, 39, 21}"}},
        {YControlType::Button, 3, {"button/focused {0, 0, 39, 21}"}},
        {YControlType::Button, 5, {"button/hl {0, 0, 39, 21}"}},
        {YControlType::Button, 7, {"button/focusedhl {0, 0, 39, 21}"}},
        {YControlType::Button, 9, {"button/clicked {0, 0, 39, 21}"}},
        {YControlType::Button, 13, {"button/clickedhl {0, 0, 39, 21}"}},
        {YControlType::Button, 0, {"button/disabled {0, 0, 39, 21}"}},
        {YControlType::Button, 8, {"button/disabled {0, 0, 39, 21}"}},
        {YControlType::CaptionButton, 9, {"captionbutton/clicked {0, 0, 39, 21}"}},
        {YControlType::TabSet, 5, {"tabset/hl {0, 0, 39, 21}"}},
        {YControlType::MenuBar, 0, {"menubar/disabled {0, 0, 39, 21}"}},
        {YControlType::Control, 3, {"control/focused {0, 0, 39, 21}"}},
        {YControlType::ListBox, 1, {"control/normal {0, 0, 39, 21}"}},
        {YControlType::TreeControl, 0, {"control/disabled {0, 0, 39, 21}"}},
        {YControlType::Edit, 5, {"edit/hl {0, 0, 39, 21}"}},
        {YControlType::Switcher, 1, {"edit/normal {0, 0, 39, 21}"}},
        {YControlType::Menu, 9, {"menu/clicked {0, 0, 39, 21}"}},
        {YControlType::Panel, 1, {"panel/normal {0, 0, 39, 21}"}},
        {YControlType::HScrollBar, 1, {"hscrollbar/normal {0, 0, 39, 21}"}},
        {YControlType::VScrollBar, 0, {"vscrollbar/disabled {0, 0, 39, 21}"}},
    };
    for (const Case& c : cases) {
        StateControl control(c.type, 40, 22, c.drawState);
        EXPECT_EQ(DrawnControl(control), c.drawn)
            << TypeName(c.type) << " in state " << static_cast<int>(c.drawState);
    }
}

TEST_F(TexturedDrawingTest, CaptionSetsDrawTheirCaptionOverOrUnderTheBackground)
{
    // "Under" is a matter of position here. With this attribute the caption is drawn first and the
    // panel's background starts at row 20, just below the 20 rows of the band. Without it, as for
    // the window, the background covers the full height and the caption is drawn on top. With no
    // caption the panel still starts at row 0.
    Item("panel/normalcaption").SetAttribute("backgroundundercaption", "1");
    Parse();
    struct Case
    {
        const char* name;
        YControlType type;
        int32_t captionType;
        uint8_t drawState;
        std::vector<std::string> drawn;
    };
    // The generated caption images are 16 high; the small and normal bands 20 high.
    const Case cases[] = {
        {"caption over the background",
         YControlType::Window,
         2,
         3,
         {"window/focused {0, 0, 59, 39}", "windownormalcaption/focused {0, 0, 59, 15} in {0, 0, 59, 19}"}},
        {"caption under the background",
         YControlType::Panel,
         2,
         1,
         {"panelnormalcaption/normal {0, 0, 59, 15} in {0, 0, 59, 19}", "panel/normal {0, 20, 59, 39}"}},
        {"a small caption of a list box",
         YControlType::ListBox,
         1,
         0,
         {"control/disabled {0, 0, 59, 39}",
          "controlsmallcaption/disabled {0, 0, 59, 15} in {0, 0, 59, 19}"}},
        {"no caption", YControlType::Panel, 0, 1, {"panel/normal {0, 0, 59, 39}"}},
        {"no caption of a type not in the table", YControlType::Panel, 4, 1, {"panel/normal {0, 0, 59, 39}"}},
    };
    for (const Case& c : cases) {
        StateControl control(c.type, 60, 40, c.drawState);
        // 1 is the small caption, 2 the normal and 3 the large one. Any number without an entry,
        // such as 4, has to behave like 0 and leave the background at full height.
        control.captionType = c.captionType;
        // A window that can be resized in either direction also gets a grip. Turning both off
        // keeps these cases to the background and the caption.
        control.resizableX = control.resizableY = false;
        RecordingDrawer drawer;
        NameAll(drawer);
        style.DrawControl(&control, drawer);
        EXPECT_EQ(Drawn(drawer), c.drawn) << c.name;
        // Drawing a caption narrows the clip to its band, which shows as the "in {...}" part of
        // the record. The recorder's full clip must be back afterwards, or whatever is drawn next
        // would be cut to the band.
        EXPECT_EQ(drawer.clip, (YRect{0, 0, 99, 99})) << c.name << ": the clip comes back";
    }
}

TEST_F(TexturedDrawingTest, AResizableWindowGetsItsGripInTheShapeColour)
{
    Parse();
    struct Case
    {
        const char* name;
        bool resizableX, resizableY;
        uint8_t drawState;
        const char* grip; // empty: none
    };
    // Shape 202020FF: alpha 255, (255 + 1) * 180 / 256 = 180; disabled 255 * 0.5 = 127 gives 90.
    const Case cases[] = {
        {"resizable", true, true, 1, "FillPolygon (43, 27) (47, 27) (47, 23) alpha 180"},
        {"resizable in y only", false, true, 1, "FillPolygon (43, 27) (47, 27) (47, 23) alpha 180"},
        {"disabled", true, false, 0, "FillPolygon (43, 27) (47, 27) (47, 23) alpha 90"},
        {"fixed", false, false, 1, ""},
    };
    // One resizable direction is enough for the grip. In a 50 x 30 window the last pixel is (49,
    // 29); the right-angled corner of the triangle lies two pixels in from it, at (47, 27), and
    // its legs run 4 pixels left and up.
    for (const Case& c : cases) {
        StateControl window(YControlType::Window, 50, 30, c.drawState);
        window.resizableX = c.resizableX;
        window.resizableY = c.resizableY;
        RecordingDrawer drawer;
        style.DrawControl(&window, drawer);
        std::string grip;
        // The window's background and other parts are recorded too, so only the polygon call is
        // picked out. If there is none, grip stays empty, which is what the fixed window expects.
        for (const std::string& call : drawer.calls) {
            if (call.rfind("FillPolygon", 0) == 0) {
                grip = call;
            }
        }
        EXPECT_EQ(grip, c.grip) << c.name;
    }
}

TEST_F(TexturedDrawingTest, ACheckBoxDrawsItsMarkInTheIconSquare)
{
    Parse();
    YBitmap own;
    drawingtest::MakeBitmap(own, 10, 10, 0xFF00FF00u);
    struct Case
    {
        const char* name;
        // False draws a plain control that has the check box type but is not a check box class.
        // The style then gets no check state from it and must fall back to the "off" mark.
        bool answers;
        bool radio;
        int32_t checkState;
        bool ownImage;
        std::vector<std::string> drawn;
    };
    // The square is (0, 0, 14, 19): the 16 x 16 marks shrink to 15 x 15; the own 10 x 10 image is
    // centred unscaled.
    const Case cases[] = {
        {"a plain control is off",
         false,
         false,
         0,
         false,
         {"checkbox/normal {0, 0, 59, 19}", "checkboxoff/normal {0, 2, 14, 16}"}},
        {"on", true, false, 1, false, {"checkbox/normal {0, 0, 59, 19}", "checkboxon/normal {0, 2, 14, 16}"}},
        {"radio grayed",
         true,
         true,
         2,
         false,
         {"radio/normal {0, 0, 59, 19}", "radiograyed/normal {0, 2, 14, 16}"}},
        {"a state out of range is off",
         true,
         false,
         7,
         false,
         {"checkbox/normal {0, 0, 59, 19}", "checkboxoff/normal {0, 2, 14, 16}"}},
        {"the box's own image", true, true, 1, true, {"radio/normal {0, 0, 59, 19}", "own {2, 5, 11, 14}"}},
    };
    // The marks are centred in a square 15 wide and 20 high. A mark shrunk to 15 x 15 starts at
    // row (20 - 15) / 2 = 2 and ends at 16. The own image of 10 x 10 starts at column (15 - 10) /
    // 2 = 2 and row (20 - 10) / 2 = 5, which gives {2, 5, 11, 14}.
    for (const Case& c : cases) {
        styletest::TestCheckBox box(YControlType::CheckBox, 60, 20);
        box.radio = c.radio;
        box.checkState = c.checkState;
        box.image = c.ownImage ? &own : nullptr;
        box.imageOpacity = 77;
        StateControl plain(YControlType::CheckBox, 60, 20);
        RecordingDrawer drawer;
        NameAll(drawer);
        drawer.names[&own] = "own";
        style.DrawControl(c.answers ? static_cast<YControl*>(&box) : &plain, drawer);
        EXPECT_EQ(Drawn(drawer), c.drawn) << c.name;
        // The own image replaces the mark of the style and is blitted last, so back() is its blit.
        // Its opacity comes from the control's imageOpacity, set to 77 to tell it from a full 255.
        if (c.ownImage) {
            EXPECT_EQ(drawer.blits.back().opacity, 77) << c.name;
        }
    }
}

TEST_F(TexturedDrawingTest, ValueBarsShowTheSelectorBetweenTheirValues)
{
    Parse();
    // A trailing "in {...}" in the expected text is the clip in force during that blit; it is left
    // out when the clip is the recorder's full {0, 0, 99, 99}. The bar's image is stretched over
    // the whole track each time and only cut by the clip, so the pieces left and right of the
    // selector fit together without a seam.
    struct Case
    {
        const char* name;
        YControlType type;
        int32_t width;
        double value;
        bool range;
        double second;
        bool valueButton;
        YRect clip;
        std::vector<std::string> drawn;
    };
    // Border 2; the value button is 16 wide and shows from 20.8 pixels on.
    const Case cases[] = {
        {"a tracker with its value button",
         YControlType::Tracker,
         100,
         0.5,
         false,
         0,
         true,
         {0, 0, 99, 99},
         {"trackerbutton/normal {83, 0, 99, 19}", "tracker/normal {0, 0, 82, 19} in {0, 0, 1, 19}",
          "tracker/normal {0, 0, 82, 19} in {42, 0, 82, 19}",
          "trackerselector/normal {0, 0, 82, 19} in {2, 0, 41, 19}"}},
        {"narrower than 1.3 value buttons: none, the full width",
         YControlType::Tracker,
         20,
         1.0,
         false,
         0,
         true,
         {0, 0, 99, 99},
         {"tracker/normal {0, 0, 19, 19} in {0, 0, 1, 19}",
          "tracker/normal {0, 0, 19, 19} in {18, 0, 19, 19}",
          "trackerselector/normal {0, 0, 19, 19} in {2, 0, 17, 19}"}},
        {"a range",
         YControlType::Tracker,
         100,
         0.25,
         true,
         0.75,
         false,
         {0, 0, 99, 99},
         {"tracker/normal {0, 0, 99, 19} in {0, 0, 24, 19}",
          "tracker/normal {0, 0, 99, 19} in {74, 0, 99, 19}",
          "trackerselector/normal {0, 0, 99, 19} in {25, 0, 73, 19}"}},
        {"inside the drawer's clip",
         YControlType::Tracker,
         100,
         0.5,
         false,
         0,
         true,
         {0, 0, 30, 99},
         {"trackerbutton/normal {83, 0, 99, 19} in {0, 0, 30, 99}",
          "tracker/normal {0, 0, 82, 19} in {0, 0, 1, 19}",
          "trackerselector/normal {0, 0, 82, 19} in {2, 0, 30, 19}"}},
        {"a progress bar at 0 shows one column",
         YControlType::ProgressBar,
         50,
         0.0,
         false,
         0,
         false,
         {0, 0, 99, 99},
         {"progress/normal {0, 0, 49, 19} in {0, 0, 1, 19}",
          "progress/normal {0, 0, 49, 19} in {3, 0, 49, 19}",
          "progressselector/normal {0, 0, 49, 19} in {2, 0, 2, 19}"}},
        {"a progress bar beyond its end",
         YControlType::ProgressBar,
         50,
         1.5,
         false,
         0,
         false,
         {0, 0, 99, 99},
         {"progress/normal {0, 0, 49, 19} in {0, 0, 1, 19}",
          "progressselector/normal {0, 0, 49, 19} in {2, 0, 49, 19}"}},
    };
    // The range case shows the arithmetic: 100 - 2 * 2 = 96 pixels lie between the borders, so
    // 0.25 falls at 2 + 24 - 1 = 25 and 0.75 at 2 + 72 - 1 = 73, where the selector starts and
    // ends. At 0 a progress bar still keeps column 2, and beyond 1 its selector stops at the last
    // column, with no right piece left to draw.
    for (const Case& c : cases) {
        styletest::TestValueControl tracker(c.type, c.width, 20);
        tracker.value = c.value;
        tracker.hasSecond = c.range;
        tracker.secondValue = c.second;
        tracker.valueButton = c.valueButton;
        styletest::TestProgressBar bar(c.type, c.width, 20);
        bar.position = c.value;
        RecordingDrawer drawer;
        NameAll(drawer);
        // The drawing must intersect its own clips with this one. With the clip ending at column
        // 30, the selector is cut from {2, 41} to {2, 30} and the right piece, which would start
        // at 42, is not drawn at all. The clip set here must also be the one left behind.
        drawer.clip = c.clip;
        // Both controls are built for each case but only one is drawn: the tracker answers with
        // its value, range and value button, the progress bar with its position alone.
        style.DrawControl(c.type == YControlType::Tracker ? static_cast<YControl*>(&tracker) : &bar, drawer);
        EXPECT_EQ(Drawn(drawer), c.drawn) << c.name;
        EXPECT_EQ(drawer.clip, c.clip) << c.name << ": the clip comes back";
    }
}

TEST_F(TexturedDrawingTest, WithTheSelectorOverlayTheImageLiesUnderTheWholeBar)
{
    // The overlay changes the order and the clipping: the image is drawn once, uncut, and the
    // selector on top of it, instead of two image pieces beside the selector. At 0.5 the selector
    // ends at column 2 + 46 * 0.5 - 1 = 24, the same as without the overlay.
    Item("progressbar").SetAttribute("selectoroverlay", "1");
    Parse();
    styletest::TestProgressBar bar(YControlType::ProgressBar, 50, 20);
    bar.position = 0.5;
    const std::vector<std::string> expected = {"progress/normal {0, 0, 49, 19}",
                                               "progressselector/normal {0, 0, 49, 19} in {2, 0, 24, 19}"};
    EXPECT_EQ(DrawnControl(bar), expected);
}

TEST_F(TexturedDrawingTest, DialsPlaceTheirPointerByTheValue)
{
    Parse();
    struct Case
    {
        const char* name;
        YControlType type;
        int32_t width, height;
        double value;
        std::vector<std::string> drawn;
    };
    // Images 16 x 16, base angle pi / 4, selector ratio 0.5.
    const Case cases[] = {
        {"a knob in the middle points up",
         YControlType::Knob,
         40,
         30,
         0.5,
         {"knob/normal {0, 0, 15, 29}", "knobbutton/normal {0, 0, 39, 29}",
          "knobselector/normal {0, 0, 15, 15}"}},
        {"a knob at 0 points down and left",
         YControlType::Knob,
         40,
         30,
         0.0,
         {"knob/normal {0, 0, 15, 29}", "knobbutton/normal {0, 0, 39, 29}",
          "knobselector/normal {-2, 12, 13, 27}"}},
        // Centre (20, 12) above the value button (16 high); the image fitted to 23 x 23, so that
        // its box of 23 rows around the centre ends above the button.
        {"a rotator at 1 points down and right",
         YControlType::Rotator,
         40,
         40,
         1.0,
         {"rotator/normal {9, 1, 31, 23}", "rotatorselector/normal {15, 7, 30, 22}"}},
    };
    // The base angle of pi / 4 is left free on either side of straight down. The pointer therefore
    // travels 2 pi - 2 * pi / 4 = 3 pi / 2 from lower left to lower right, and 0.5 is straight up.
    // The selector's rectangle is not held inside the control: at 0 it starts at column -2.
    for (const Case& c : cases) {
        styletest::TestValueControl dial(c.type, c.width, c.height);
        dial.value = c.value;
        EXPECT_EQ(DrawnControl(dial), c.drawn) << c.name;
    }
    // A control of the knob type that is not a value control has no value to give. Its pointer,
    // the last thing drawn, must stand exactly where that of the knob with value 0 stands.
    StateControl plain(YControlType::Knob, 40, 30);
    EXPECT_EQ(DrawnControl(plain).back(), "knobselector/normal {-2, 12, 13, 27}") << "a plain knob is at 0";
}

TEST_F(TexturedDrawingTest, AKnobWithoutImagesDrawsOnlyItsValueButtonColours)
{
    // Each of the three sets loses the image of every state and gets a plain colour instead. Only
    // the colours of "valuebutton" may then show, as a fill with a frame around it; those of
    // "image" and "selector" have no effect on a knob. The raw calls are compared since there are
    // no images to name.
    for (const char* set : {"image", "selector", "valuebutton"}) {
        for (const char* state : YStylePartSet::StateNames) {
            Item((std::string("knob/") + set + "/" + state).c_str()).DeleteSubItems(YString("image"));
        }
        Item((std::string("knob/") + set).c_str()).SetAttribute("color", "FF0000FF");
        Item((std::string("knob/") + set).c_str()).SetAttribute("gradient", "0");
    }
    Parse();
    StateControl knob(YControlType::Knob, 40, 30);
    RecordingDrawer drawer;
    style.DrawControl(&knob, drawer);
    const std::vector<std::string> expected = {"FillRectangle {0, 0, 39, 29} alpha 255",
                                               "Rectangle {0, 0, 39, 29} alpha 64"};
    EXPECT_EQ(drawer.calls, expected);
}

TEST_F(TexturedDrawingTest, ScrollBarsDrawTheLocatorTheBarComputes)
{
    // Only the vertical bar gets another arrow size. The horizontal one keeps 12, so the cases
    // below also show that each orientation passes on the size from its own set.
    Item("vscrollbar").SetAttribute("arrowsize", "9");
    Parse();
    struct Case
    {
        YControlType type;
        int32_t width, height;
        int32_t arrow;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {YControlType::HScrollBar,
         80,
         14,
         12,
         {"hscrollbar/normal {0, 0, 79, 13}", "hlocator/normal {20, 0, 40, 13}"}},
        {YControlType::VScrollBar,
         14,
         80,
         9,
         {"vscrollbar/normal {0, 0, 13, 79}", "vlocator/normal {0, 20, 13, 40}"}},
    };
    for (const Case& c : cases) {
        // This bar returns the locator it is given and notes the sizes it was asked with. The
        // style has to take 20 and 40 as the extent along the bar and stretch the locator over the
        // full thickness, 14 pixels in both cases.
        styletest::TestScrollBar bar(c.type, c.width, c.height);
        bar.locatorFirst = 20;
        bar.locatorLast = 40;
        EXPECT_EQ(DrawnControl(bar), c.drawn) << TypeName(c.type);
        EXPECT_EQ(bar.askedArrow, c.arrow) << TypeName(c.type);
        EXPECT_EQ(bar.askedMinimal, 16) << TypeName(c.type) << ": the locator's normal height";

        // Set back to -1 before each call, so that a value left by the drawing or by the previous
        // call cannot pass for the one this call has to hand over. Drawing, mouse handling and the
        // cursor must agree on the arrow size, or the locator would react in another place than it
        // is drawn.
        bar.askedArrow = -1;
        YSystemEvent event{};
        EXPECT_TRUE(style.ScrollBarMouseEvent(&bar, event));
        EXPECT_EQ(bar.askedArrow, c.arrow) << TypeName(c.type);
        bar.askedArrow = -1;
        EXPECT_EQ(style.GetScrollBarCursor(&bar, 1, 1), YStdCursor::Move);
        EXPECT_EQ(bar.askedArrow, c.arrow) << TypeName(c.type);
    }
    StateControl plain(YControlType::HScrollBar, 80, 14);
    YSystemEvent event{};
    EXPECT_FALSE(style.ScrollBarMouseEvent(&plain, event)) << "a plain control has no scroll bar to ask";
    EXPECT_EQ(style.GetScrollBarCursor(&plain, 1, 1), YStdCursor::Arrow);
}

TEST_F(TexturedDrawingTest, TheControlClassesAnswerWhatTheStyleAsks)
{
    Parse();
    // The other tests use stand-alone test controls that answer with fixed values. This one uses
    // the real scroll bar, progress bar and tracker, to show that they answer the style's
    // questions in the same way. The parent window carries the style.
    YControl window(nullptr, "window");
    window.style = &style;
    YScrollBar scrollBar(&window, "scroll", YScrollBar::Horizontal, 0, 99, 40, 20, 1);
    scrollBar.width = 80;
    scrollBar.height = 14;
    RecordingDrawer drawer;
    NameAll(drawer);
    style.DrawControl(&scrollBar, drawer);
    int32_t first = 0;
    int32_t last = 0;
    // No arrow or locator size is passed here, so the bar has to find them itself. The result must
    // match what was just drawn, which is why the expected rectangle is built from first and last
    // and not from fixed numbers.
    scrollBar.GetLocator(first, last);
    EXPECT_GT(first, 12) << "past the arrow";
    const std::vector<std::string> bar = {
        "hscrollbar/normal {0, 0, 79, 13}",
        "hlocator/normal " + drawingtest::Text(YRect{first, 0, last, 13}),
    };
    EXPECT_EQ(Drawn(drawer), bar);

    YProgressBar progress(&window, "progress", 0.0, 100.0);
    progress.width = 50;
    progress.height = 20;
    // 50 in a range of 0 to 100 must reach the style as 0.5: the selector ends at 2 + 46 * 0.5 - 1
    // = 24 and the rest of the image starts at 25.
    progress.SetRange(0.0, 100.0, 50.0);
    const std::vector<std::string> half = {"progress/normal {0, 0, 49, 19} in {0, 0, 1, 19}",
                                           "progress/normal {0, 0, 49, 19} in {25, 0, 49, 19}",
                                           "progressselector/normal {0, 0, 49, 19} in {2, 0, 24, 19}"};
    EXPECT_EQ(DrawnControl(progress), half);

    // 50 between 0 and 100 is again 0.5, and the pieces are those of the first case in
    // ValueBarsShowTheSelectorBetweenTheirValues. The track ending at column 82 and not at 99
    // shows that the tracker reported its value field.
    YTracker tracker(&window, "tracker", new YValueInt32(YValueRef<int32_t>(50), 0, 100), true);
    tracker.width = 100;
    tracker.height = 20;
    const std::vector<std::string> withField = {"trackerbutton/normal {83, 0, 99, 19}",
                                                "tracker/normal {0, 0, 82, 19} in {0, 0, 1, 19}",
                                                "tracker/normal {0, 0, 82, 19} in {42, 0, 82, 19}",
                                                "trackerselector/normal {0, 0, 82, 19} in {2, 0, 41, 19}"};
    EXPECT_EQ(DrawnControl(tracker), withField) << "the tracker shows its value field";
}

TEST_F(TexturedDrawingTest, PressedButtonsMoveTheirContent)
{
    Item("button").SetAttribute("contentmovex", "2");
    Item("button").SetAttribute("contentmovey", "3");
    Item("captionbutton").SetAttribute("contentmovex", "-1");
    Item("captionbutton").SetAttribute("contentmovey", "4");
    Parse();
    struct Case
    {
        YControlType type;
        uint8_t drawState;
        YRect moved;
    };
    // The move depends on the clicked bit alone: state 8 shifts the content although a button in
    // that state is drawn with its disabled part. Both corners move, so the size stays the same,
    // and an offset may be negative: 10 - 1 = 9 for the caption button. A panel has no such offset
    // and stays put even when clicked.
    const Case cases[] = {
        {YControlType::Button, 9, {12, 13, 32, 23}},       {YControlType::Button, 13, {12, 13, 32, 23}},
        {YControlType::Button, 1, {10, 10, 30, 20}},       {YControlType::Button, 8, {12, 13, 32, 23}},
        {YControlType::CaptionButton, 9, {9, 14, 29, 24}}, {YControlType::Panel, 9, {10, 10, 30, 20}},
    };
    for (const Case& c : cases) {
        StateControl control(c.type, 40, 30, c.drawState);
        YRect rectangle{10, 10, 30, 20};
        style.AdjustContentRectangle(&control, rectangle);
        EXPECT_EQ(rectangle, c.moved) << TypeName(c.type) << " in state " << static_cast<int>(c.drawState);
    }
}

TEST_F(TexturedDrawingTest, TrackerGeometryFollowsItsValueButton)
{
    Parse();
    struct Case
    {
        const char* name;
        int32_t width;
        bool valueButton;
        int32_t textWidth;
        int32_t x;
        double value;
        YRect button;
    };
    // Border 2 and rail corners 3: the least track is 10 pixels. A value button of 16 (or of its
    // text and two corners of 3) shows from 27 pixels on and takes its width and one more from the
    // track.
    const Case cases[] = {
        {"with the value button", 30, true, 0, 11, 1.0, {14, 0, 29, 19}},
        {"beside the least track", 27, true, 0, 8, 1.0, {11, 0, 26, 19}},
        {"one pixel short of it: the full width", 26, true, 0, 13, 11.0 / 22.0, {}},
        {"too narrow for it: the full width", 20, true, 0, 17, 15.0 / 16.0, {}},
        {"a wider text widens it into the track", 60, true, 30, 13, 11.0 / 19.0, {24, 0, 59, 19}},
        {"a text wider than the room leaves the least track", 40, true, 40, 8, 1.0, {11, 0, 39, 19}},
        {"none asked for", 30, false, 0, 2, 0.0, {}},
        {"not clamped", 30, false, 0, 40, 38.0 / 26.0, {}},
        {"no room for the track", 4, false, 0, 3, 0.0, {}},
    };
    // At width 30 the button takes 16 + 1 pixels and leaves a track of 13, so x = 11 gives (11 -
    // 2) / (13 - 4) = 1. At 26 only 9 would be left, one short of 10, so the button goes and x =
    // 13 gives (13 - 2) / (26 - 4). A text of 30 makes the button 36 wide; one of 40 would need 46
    // but is cut to 29, which keeps the track at 10. Width 4 leaves nothing between the borders
    // and must give 0 instead of dividing by it.
    for (const Case& c : cases) {
        styletest::TestValueControl tracker(YControlType::Tracker, c.width, 20);
        tracker.valueButton = c.valueButton;
        tracker.textWidth = c.textWidth;
        EXPECT_DOUBLE_EQ(style.GetTrackerValueAt(&tracker, c.x), c.value) << c.name;
        // Starts with values that are not the expected ones, so a tracker without a button passes
        // only if the call really resets the rectangle to the default.
        YRect button{1, 1, 1, 1};
        style.GetTrackerValueButtonRectangle(button, &tracker);
        EXPECT_EQ(button, c.button) << c.name;
    }
    StateControl plain(YControlType::Tracker, 30, 20);
    EXPECT_DOUBLE_EQ(style.GetTrackerValueAt(&plain, 15), 0.5) << "a plain control shows no value button";
}

TEST_F(TexturedDrawingTest, ContentRectanglesMoveByTheContentOffset)
{
    // An offset shifts the rectangle without shrinking it, so the result may reach past the
    // control. The tracker's value button covers columns 84 to 99 and becomes 87 to 102. Without
    // the button, the area inside the frame of 1 is {1, 1, 98, 18} and moves by (3, 1) to {4, 2,
    // 101, 19}. The rotator ignores its frame and moves its whole area.
    Item("tracker/image").SetAttribute("contentoffsetx", "3");
    Item("tracker/image").SetAttribute("contentoffsety", "1");
    Item("rotator/image").SetAttribute("contentoffsetx", "2");
    Item("rotator/image").SetAttribute("contentoffsety", "2");
    Item("button/image").SetAttribute("contentoffsetx", "1");
    Parse();
    struct Case
    {
        const char* name;
        YControlType type;
        bool valueButton;
        YRect expected;
    };
    // Frames: tracker 1, button 2.
    const Case cases[] = {
        {"a tracker's value button", YControlType::Tracker, true, {87, 1, 102, 20}},
        {"a tracker without one", YControlType::Tracker, false, {4, 2, 101, 19}},
        {"a rotator's whole area", YControlType::Rotator, false, {2, 2, 101, 21}},
        {"a button inside its frame", YControlType::Button, false, {3, 2, 98, 17}},
    };
    for (const Case& c : cases) {
        styletest::TestValueControl control(c.type, 100, 20);
        control.valueButton = c.valueButton;
        YRect client, inner;
        style.GetRectangles(&control, client, inner);
        EXPECT_EQ(client, c.expected) << c.name;
        EXPECT_EQ(inner, c.expected) << c.name;
    }
}

TEST_F(TexturedDrawingTest, ItemPiecesDrawTheirSetInTheDrawersState)
{
    Parse();
    StateControl list(YControlType::ListBox, 100, 100);
    StateControl menu(YControlType::Menu, 100, 100);
    // An item's row in the control's coordinates. It differs from the size of the controls, so a
    // piece wrongly drawn over the whole control would show.
    const YRect row{0, 10, 79, 27};
    struct Case
    {
        const char* name;
        uint8_t drawState;
        std::function<void(YDrawer&)> draw;
        std::vector<std::string> drawn;
    };
    // In the item flags, 8 asks for the selected background and 4 for the selector, which is drawn
    // after it and so lies on top. A false last argument of an item call forces the disabled part
    // whatever the drawer's state says. A splitter sets the clicked part by its own argument:
    // dragged turns state 1 into "clicked", and not dragged turns state 9 into "normal".
    const Case cases[] = {
        {"a selected list item under the selector",
         1,
         [&](YDrawer& d) { style.DrawItemBackground(&list, d, row, 4 | 8, true); },
         {"listselected/normal {0, 10, 79, 27}", "listselector/normal {0, 10, 79, 27}"}},
        {"a disabled item",
         5,
         [&](YDrawer& d) { style.DrawItemBackground(&list, d, row, 8, false); },
         {"listselected/disabled {0, 10, 79, 27}"}},
        {"a menu's selector alone",
         3,
         [&](YDrawer& d) { style.DrawItemBackground(&menu, d, row, 4, true); },
         {"menuselector/focused {0, 10, 79, 27}"}},
        {"a selected tab",
         5,
         [&](YDrawer& d) { style.DrawTabSetItem(d, row, true); },
         {"selectedtab/hl {0, 10, 79, 27}"}},
        {"a tab", 5, [&](YDrawer& d) { style.DrawTabSetItem(d, row, false); }, {"tab/hl {0, 10, 79, 27}"}},
        {"a disabled menu-bar item",
         1,
         [&](YDrawer& d) { style.DrawMenuBarItem(d, row, true, false); },
         {"selectedmenubaritem/disabled {0, 10, 79, 27}"}},
        {"a dragged vertical splitter",
         1,
         [&](YDrawer& d) { style.DrawSplitter(d, row, 2, true); },
         {"vsplitter/clicked {0, 10, 79, 27}"}},
        {"a horizontal splitter not dragged",
         9,
         [&](YDrawer& d) { style.DrawSplitter(d, row, 1, false); },
         {"hsplitter/normal {0, 10, 79, 27}"}},
    };
    for (const Case& c : cases) {
        RecordingDrawer drawer;
        NameAll(drawer);
        // Items take their state from the drawer and not from the control that holds them, so one
        // list can draw its rows in different states. It has to be set before the piece is drawn.
        drawer.drawState = c.drawState;
        c.draw(drawer);
        EXPECT_EQ(Drawn(drawer), c.drawn) << c.name;
    }
}

TEST_F(TexturedDrawingTest, ItemCheckBoxesStretchTheirIconWithTheStateOpacity)
{
    Item("controlcheckbox").SetAttribute("alpha", "200");
    Parse();
    struct Case
    {
        int32_t checkState;
        uint8_t drawState;
        const char* icon; // null: nothing
        int32_t opacity;
    };
    // Disabled alpha 0.5.
    const Case cases[] = {{0, 1, "iconoff", 200},    {1, 1, "iconon", 200}, {3, 1, "iconon", 200},
                          {2, 0, "icongrayed", 100}, {4, 1, nullptr, 0},    {-1, 1, nullptr, 0}};
    // State 3 shares the "on" icon with 1. Numbers outside 0 to 3 draw nothing, unlike a check box
    // control, which falls back to "off". The set's alpha of 200 is the opacity, halved to 200 *
    // 0.5 = 100 when the drawer's state is disabled.
    for (const Case& c : cases) {
        RecordingDrawer drawer;
        NameAll(drawer);
        drawer.drawState = c.drawState;
        // The control may be null: the icons and the opacity come from the style and the state
        // from the drawer. The icon is stretched to exactly the rectangle given.
        style.DrawItemCheckBox(nullptr, drawer, c.checkState, YRect{2, 3, 13, 14});
        if (c.icon == nullptr) {
            EXPECT_TRUE(drawer.calls.empty()) << "state " << c.checkState;
            continue;
        }
        ASSERT_EQ(drawer.blits.size(), 1u) << "state " << c.checkState;
        EXPECT_EQ(drawer.names[drawer.blits[0].source], c.icon) << "state " << c.checkState;
        EXPECT_EQ(drawer.blits[0].destination, (YRect{2, 3, 13, 14}));
        EXPECT_EQ(drawer.blits[0].opacity, c.opacity) << "state " << c.checkState;
    }
}

TEST_F(TexturedDrawingTest, TreePiecesGoIntoTheControlsOwnBitmap)
{
    Parse();
    StateControl tree(YControlType::TreeControl, 20, 20);
    // The tree pieces are set pixel by pixel in the control's own bitmap, so it has to exist
    // before they are drawn. The white fill marks the pixels that nothing has touched yet.
    YBitmap& bitmap = YRenderer_YBitmap::EnsureControlBitmap(&tree);
    bitmap.Fill(YColor::FromWord(0xFFFFFFFFu));
    RecordingDrawer drawer;
    // Centre (5, 5), radius 3, the cross 3 in from the edges.
    style.DrawTreeNodeButton(&tree, drawer, YRect{0, 0, 10, 10}, false);
    // The second box has its centre at (5, 15), hence the checks two rows above and below 15. An
    // open node has only the horizontal stroke, so these two pixels must be alike.
    style.DrawTreeNodeButton(&tree, drawer, YRect{0, 11, 10, 19}, true);
    const auto pixel = [&](int32_t x, int32_t y) { return drawingtest::PixelAt(bitmap, x, y); };
    EXPECT_NE(pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_NE(pixel(5, 3), pixel(5, 7)) << "the closed node's plus: a line at the top, none below it";
    EXPECT_EQ(pixel(5, 15 - 2), pixel(5, 15 + 2)) << "the open node's minus has no upright";
    EXPECT_EQ(pixel(15, 5), 0xFFFFFFFFu);

    // Cleared again so that the strong and the weak pixels of the line are compared over the same
    // white. At y = 18, x = 2 gives the even sum 20 and the darker pixel, while x = 1 and x = 3
    // give odd sums and must match each other.
    bitmap.Fill(YColor::FromWord(0xFFFFFFFFu));
    style.DrawTreeLine(&tree, drawer, 0, 18, 19, 18);
    EXPECT_LT(YColor::FromWord(pixel(2, 18)).r, YColor::FromWord(pixel(1, 18)).r)
        << "the line's own colour where x + y is even, half as strong elsewhere";
    EXPECT_EQ(pixel(1, 18), pixel(3, 18));
    EXPECT_TRUE(drawer.calls.empty()) << "the drawer itself draws nothing";

    // No bitmap was made for this control. There is nothing to compare afterwards; the test passes
    // here as long as both calls return.
    StateControl unbuffered(YControlType::TreeControl, 20, 20);
    style.DrawTreeLine(&unbuffered, drawer, 0, 0, 19, 19);
    style.DrawTreeNodeButton(&unbuffered, drawer, YRect{0, 0, 10, 10}, false);
}

TEST_F(TexturedDrawingTest, CaptionTextIsCentredOnlyWhenItFits)
{
    Item("panel/normalcaption").SetAttribute("captiontextoffset", "0");
    Item("panel/largecaption").SetAttribute("centertext", "0");
    Item("panel/smallcaption").SetAttribute("captiontextoffset", "3");
    Parse();
    const YString text("A caption text wider than a narrow panel");
    YFont* font = style.fonts[static_cast<size_t>(YStdFont::Bold)].get();
    ASSERT_NE(font, nullptr);
    // The width depends on the font at hand, so it is measured and the expected boxes are worked
    // out from it. The two bounds make sure that the text really is too wide for the panel of 40
    // and fits the one of 400; otherwise the cases would not test what their names say.
    const int32_t t = font->GetTextWidth(text);
    ASSERT_GT(t, 40);
    ASSERT_LT(t, 400);
    // Rounded down and taken off both sides, so the box may be one pixel wider than the text: with
    // a width of 101, d is 149 and the box runs from 149 to 250, which is 102 columns.
    const int32_t d = (400 - t) / 2;
    struct Case
    {
        const char* name;
        int32_t width;
        int32_t captionType;
        YRect box;
    };
    const Case cases[] = {
        {"centred", 400, 2, {d, 0, 399 - d, 19}},
        {"wider than the panel: not centred", 40, 2, {0, 0, 39, 19}},
        {"centring off", 400, 3, {0, 0, 399, 23}},
        {"moved down by the text offset", 400, 1, {d, 3, 399 - d, 22}},
    };
    for (const Case& c : cases) {
        StateControl panel(YControlType::Panel, c.width, 60);
        panel.caption = text;
        panel.captionType = c.captionType;
        RecordingDrawer drawer;
        style.DrawControl(&panel, drawer);
        // Caption types count from 1 and the array from 0. The text operation is read from the
        // parsed caption, so the test checks that it is passed on without fixing its value.
        const YStyleCaption& caption = style.panel.captions[static_cast<size_t>(c.captionType - 1)];
        ASSERT_FALSE(drawer.calls.empty()) << c.name;
        EXPECT_EQ(drawer.calls.back(), "Text " + drawingtest::Text(c.box) + " op " +
                                           std::to_string(static_cast<int>(caption.captionTextOp)))
            << c.name;
    }
}

TEST_F(TexturedDrawingTest, AStoredCaptionContentIsDrawnFromACopy)
{
    Parse();
    StateControl panel(YControlType::Panel, 200, 60);
    panel.captionType = 2;
    // The control hands out its stored content as a shared block, not as a copy. If drawing wrote
    // the caption's font and colour into it, the control would keep them, which the last two
    // checks would reveal.
    panel.SetCaptionContent(YContent::FromText(YString("Content"), 0x18));
    // Binds the recorder to this control and style, so that the content, which draws itself
    // through the drawer, has a style to take its fonts and colours from.
    YDrawerUsingStyle<RecordingDrawer> drawer(&panel, &style);
    style.DrawControl(&panel, drawer);
    ASSERT_FALSE(drawer.calls.empty());
    EXPECT_EQ(drawer.calls.back().rfind("Text ", 0), 0u) << "the content draws its text";
    const YContent stored = panel.GetCaptionContent();
    EXPECT_EQ(stored->fontId, -1) << "the control's own content is left as it was";
    EXPECT_EQ(stored->textColorId, 0);
}

TEST(ControlCaptionContent, StoredUntilTheCaptionChangesElseMadeFromTheText)
{
    YControl control(nullptr, "captioned");
    control.SetCaption(YString("Title"), 2);
    // With nothing stored, the content is made from the caption's text on request. The check
    // further down shows that asking for it does not store it, so a getter call leaves the control
    // unchanged.
    const YContent made = control.GetCaptionContent();
    ASSERT_FALSE(made.IsNull());
    EXPECT_EQ(made->text, YString("Title"));
    EXPECT_EQ(made->textFormat, 0x18);
    EXPECT_FALSE(control.HoldsCaptionContent()) << "a content made from the text is not stored";

    const YContent stored = YContent::FromText(YString("Rich"), 0);
    control.SetCaptionContent(stored);
    // Compares the blocks and not the texts: the control must return the very content it was
    // given, not an equal one.
    EXPECT_TRUE(control.GetCaptionContent().SharesBlockWith(stored));
    // The same text and type as at the start, so nothing about the caption changes. The stored
    // content must go all the same, since it would otherwise keep hiding the text that was just
    // set.
    control.SetCaption(YString("Title"), 2);
    EXPECT_FALSE(control.HoldsCaptionContent()) << "setting the caption drops it, even unchanged";
}

} // namespace
