// Statics and gradient panels: what the loader's static elements show and measure, a static that
// keeps its width, the panels' gradients, edge lines and presses, and goldens of each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "StaticTestSupport.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanelGradient.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "windowing/YEventProcessor.h"
#include "xml/YXmlItem.h"

namespace {

using drawingtest::PixelAt;
using statictest::BorderX;
using statictest::BorderY;
using statictest::Place;
using statictest::TestWindow;

// Adds nothing to the base fixture and only gives these tests a suite name; the style and system
// members they use are inherited.
class StaticTest : public statictest::ContentControlTest
{
};

// The loader's "static": an empty single-line text centred vertically, no adapt.
std::unique_ptr<YStatic> StaticElement(YControl* parent, const char* text)
{
    auto label = std::make_unique<YStatic>(parent, YString::Empty, YContent::FromText("", 0x18), false);
    YXmlItem item("static");
    item.SetAttribute("text", text);
    // The content is built empty, so the text the tests measure can only have arrived through the
    // "text" attribute read here.
    label->LoadFromXml(item);
    return label;
}

// Built the same way as the single-line element: empty strings first, then the text from the
// attribute. The caller owns the result; the tests declare it after the window, so it is destroyed
// before its parent.
std::unique_ptr<YStaticMultiLine> MultiLineElement(YControl* parent, const char* text)
{
    auto label = std::make_unique<YStaticMultiLine>(parent, YString::Empty, YString::Empty, 8);
    YXmlItem item("multilinestatic");
    item.SetAttribute("text", text);
    label->LoadFromXml(item);
    return label;
}

// Derives from YEventTarget so that its method can be connected to a control's OnNotify. It
// ignores the parameters and just counts calls, which lets a test tell a posted event from a
// delivered one.
class NotifyCounter : public YEventTarget
{
public:
    void OnNotify(YOnNotifyParams&) { ++count; }
    int count = 0;
};

TEST_F(StaticTest, AStaticElementShowsOneLineThatNeverWraps)
{
    TestWindow window(240, 60);
    const auto label = StaticElement(&window, "One line that never wraps");
    const int32_t line = Font().GetLineHeight();
    int32_t width = 0;
    int32_t height = 0;
    label->GetMinimalContentSize(width, height);
    // The expected size is computed from the fixture's font, not written as pixels: the text's
    // width and one line height, plus a border on both sides of each axis.
    EXPECT_EQ(width, Font().GetTextWidth("One line that never wraps") + 2 * BorderX);
    EXPECT_EQ(height, line + 2 * BorderY);
    // Far narrower than the text: still one line.
    EXPECT_EQ(label->ComputePlasticSize(0, 30), line + 2 * BorderY);
    const YContent content = label->GetContent();
    EXPECT_FALSE(content->WrapsLines(content));
    EXPECT_EQ(content->textFormat, YTextLayout::SingleLine | YTextLayout::CenterV);
    EXPECT_EQ(label->controlType, static_cast<int32_t>(YControlType::Static));
    EXPECT_FALSE(label->tabStop);
    EXPECT_TRUE(label->defersToParent);
    // Nothing has been rendered in this test, so 60 is the width the control has before a layout
    // pass. The test of the static without adapt finds the same value after one.
    EXPECT_EQ(label->width, 60);
    EXPECT_EQ(label->minimalWidth, 0);
}

TEST_F(StaticTest, AMultiLineStaticWrapsAtItsWidthWithItsLongestWordAsNaturalWidth)
{
    TestWindow window(240, 60);
    const auto label = MultiLineElement(&window, "wrapping explanation text");
    const YContent content = label->GetContent();
    EXPECT_TRUE(content->WrapsLines(content));
    EXPECT_EQ(label->layoutRatioX, 100);
    const int32_t line = Font().GetLineHeight();
    const int32_t longest = Font().GetTextWidth("explanation");
    // Plastic, as the setup pages make their header: the natural size is its minimal size.
    label->plastic = true;
    int32_t width = 0;
    int32_t height = 0;
    label->GetMinimalContentSize(width, height);
    // The two halves of the minimal size are independent: the width is that of the longest word
    // and the height that of a single line, although at that width the text needs three lines.
    EXPECT_EQ(width, longest + 2 * BorderX);
    EXPECT_EQ(height, line + 2 * BorderY);
    // The first argument selects the answer: 0 gives the height for a width, 1 the width for a
    // height. At the width of "explanation" no two of the three words share a line, hence three
    // lines; 1000 pixels hold them all in one. Asking for the width at three lines' height leads
    // back to the longest word.
    EXPECT_EQ(label->ComputePlasticSize(0, longest + 2 * BorderX), 3 * line + 2 * BorderY);
    EXPECT_EQ(label->ComputePlasticSize(0, 1000), line + 2 * BorderY);
    EXPECT_EQ(label->ComputePlasticSize(1, 3 * line + 2 * BorderY), longest + 2 * BorderX);
}

TEST_F(StaticTest, AStaticWithoutAdaptKeepsItsWidthWhereAnAdaptingOneTakesTheSpareRoom)
{
    TestWindow window(200, 80);
    auto* column = new YLayoutVertical(&window);
    // The two statics differ in their text and in the last constructor argument, the adapt flag;
    // the flag is what decides who gets the spare width.
    YStatic fixed(&window, "fixed", YContent::FromText("fixed", 0x18), false);
    YStatic adapting(&window, "adapting", YContent::FromText("adapting", 0x18), true);
    column->AddControl(&fixed);
    column->AddControl(&adapting);
    // Rendering lays out the column, so the widths must be read after it.
    Render(window);
    EXPECT_EQ(fixed.width, 60);
    EXPECT_EQ(fixed.layoutRatioX, 0);
    EXPECT_GT(adapting.width, 150);
}

TEST_F(StaticTest, SettingMultiLineContentChangesThisControlsCopyAlone)
{
    TestWindow window(200, 80);
    const YContent shared = YContent::FromText("shared text", 0x18);
    YStatic first(&window, "first", shared, false);
    YStatic second(&window, "second", shared, false);
    // The argument is the same content both controls were built from. A change made in place would
    // therefore also show in the second control and in the shared content, which the checks below
    // rule out.
    first.SetMultiLineContent(shared);
    EXPECT_EQ(first.GetContent()->textFormat, YTextLayout::CenterV);
    EXPECT_EQ(second.GetContent()->textFormat, 0x18);
    EXPECT_EQ(shared->textFormat, 0x18);
    EXPECT_EQ(first.GetContent().GetText(), YString("shared text"));
}

// Whether two colour words differ by at most three in each channel: the gradient fill scales its
// colours by 255 / 256 (alpha included) and blends them over the background.
bool Near(uint32_t actual, uint32_t expected)
{
    // Compares the four bytes one at a time, so a difference in one channel cannot carry into the
    // next. The bytes are widened to int because the difference may be negative. 0x80 against 0x7D
    // differs by 3 and passes; against 0x7C it differs by 4 and fails.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > 3 || e - a > 3) {
            return false;
        }
    }
    return true;
}

// The colour word of the panel's pixel.
uint32_t Pixel(const YBitmap& image, const YControl& control, int32_t x, int32_t y)
{
    // The captured image has the window's coordinates while x and y count from the control's
    // corner, so the control's origin is added.
    return PixelAt(image, control.originX + x, control.originY + y);
}

TEST_F(StaticTest, TheDarkPanelShowsWhiteTextOnDarkGreyToBlackWhateverTheStyle)
{
    TestWindow window(160, 40);
    YPanelGradientBlack panel(&window, "header", YContent::FromText("Header", 0x18), true);
    Place(panel, 0, 0, 160, 40);
    // Renders afresh on each call, checks the picture and returns all 160 * 40 = 6400 pixels, so
    // that two styles can be compared pixel by pixel. The name only labels failures.
    auto check = [&](const char* name) {
        const YBitmap image = Render(window);
        // Right of the text: the gradient alone.
        EXPECT_TRUE(Near(Pixel(image, panel, 150, 0), 0xFF404040u)) << name;
        EXPECT_TRUE(Near(Pixel(image, panel, 150, 39), 0xFF000000u)) << name;
        // White text with its dark shadow on a grey gradient: every pixel a grey, some bright.
        int bright = 0;
        int coloured = 0;
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 160; ++x) {
                const YColor color = YColor::FromWord(Pixel(image, panel, x, y));
                // The gradient's channels go no higher than 0x40, which is 64, so a pixel with all
                // three above 200 has to come from the white text.
                bright += color.r > 200 && color.g > 200 && color.b > 200 ? 1 : 0;
                // A grey has equal channels; a difference of up to 2 is tolerated as rounding.
                coloured += std::abs(color.r - color.g) > 2 || std::abs(color.g - color.b) > 2 ? 1 : 0;
                pixels.push_back(color.ToWord());
            }
        }
        EXPECT_GT(bright, 5) << name;
        EXPECT_EQ(coloured, 0) << name;
        return pixels;
    };
    const std::vector<uint32_t> first = check("first style");
    // Strongly coloured values: if the panel took any of them from the style, the channels would
    // drift far apart and the grey check would fail as well as the comparison with the first
    // picture.
    statictest::SetColor(*style, YStdColor::Light, YColor::FromRGBA(250, 10, 10));
    statictest::SetColor(*style, YStdColor::Dark, YColor::FromRGBA(10, 250, 10));
    statictest::SetColor(*style, YStdColor::Text, YColor::FromRGBA(10, 10, 250));
    // The style was changed behind the window's back, so the window is marked for repainting; a
    // picture left over from the first style would match without proving anything.
    window.InvalidateAll();
    EXPECT_EQ(check("other colours"), first);
    const YContent content = panel.GetContent();
    EXPECT_EQ(content->marginX, 8);
    EXPECT_EQ(content->flags & YContentData::OwnMargins, YContentData::OwnMargins);
}

TEST_F(StaticTest, APlainPanelFollowsTheLightAndDarkColoursAndDrawsNoEdgeLinesByDefault)
{
    TestWindow window(100, 30);
    YPanelGradient plain(&window, "plain", YContent());
    Place(plain, 0, 0, 100, 30);
    const YBitmap image = Render(window);
    const uint32_t light = YColor::FromRGBA(150, 170, 210).ToWord();
    const uint32_t dark = YColor::FromRGBA(30, 40, 80).ToWord();
    // Columns 0 and 99 and rows 0 and 29 are where edge lines would lie, so finding the pure
    // gradient colours there also shows that no line was drawn.
    for (int32_t x : {0, 50, 99}) {
        EXPECT_TRUE(Near(Pixel(image, plain, x, 0), light)) << x;
        EXPECT_TRUE(Near(Pixel(image, plain, x, 29), dark)) << x;
    }
    // The gradient runs from top to bottom, so two pixels of one row must be identical; column 0
    // would differ if there were a left line.
    EXPECT_EQ(Pixel(image, plain, 0, 15), Pixel(image, plain, 50, 15));
    EXPECT_EQ(plain.controlType, static_cast<int32_t>(YControlType::NoBackground));
}

TEST_F(StaticTest, EdgeLinesTakeTheirFactoredColourAndTheGradientFillsWhatTheyLeave)
{
    struct Case
    {
        const char* name;
        // Index into the panel's lineColorIds and lineFactors.
        size_t edge;
        int32_t x; // a pixel of the line
        int32_t y;
        int32_t insideX; // the first gradient pixel beside it
        int32_t insideY;
    };
    const Case cases[] = {
        {"left", YPanelGradient::EdgeLeft, 0, 15, 1, 15},
        {"right", YPanelGradient::EdgeRight, 99, 15, 98, 15},
        {"top", YPanelGradient::EdgeTop, 50, 0, 50, 1},
        {"bottom", YPanelGradient::EdgeBottom, 50, 29, 50, 28},
    };
    // The line factor of 0.5 halves each channel, so these values correspond to a style red of
    // about 220, 40, 40.
    const uint32_t halfRed = YColor::FromRGBA(110, 20, 20).ToWord();
    for (const Case& c : cases) {
        // A new window and panel for each case, so that one edge alone has a line and the other
        // three keep their defaults.
        TestWindow window(100, 30);
        YPanelGradient panel(&window, "panel", YContent());
        Place(panel, 0, 0, 100, 30);
        panel.lineColorIds[c.edge] = static_cast<int32_t>(YStdColor::Red);
        panel.lineFactors[c.edge] = 0.5f;
        // With both ends based on the dark colour, green runs from 40 to 120 and stays well away
        // from the line's 20. The check that the neighbouring pixel is not the line colour
        // therefore cannot be upset by the gradient.
        panel.topColorId = static_cast<int32_t>(YStdColor::Dark);
        panel.bottomFactor = 3.0f; // dark 30, 40, 80 three times: 90, 120, 240
        const YBitmap image = Render(window);
        EXPECT_TRUE(Near(Pixel(image, panel, c.x, c.y), halfRed)) << c.name;
        EXPECT_FALSE(Near(Pixel(image, panel, c.insideX, c.insideY), halfRed)) << c.name;
        // A top line covers the pixel at 50, 0, so the gradient's first colour cannot be read
        // there. Left and right lines leave column 50 free. The bottom row is skipped for the same
        // reason below.
        if (c.edge != YPanelGradient::EdgeTop) {
            EXPECT_TRUE(Near(Pixel(image, panel, 50, 0), YColor::FromRGBA(30, 40, 80).ToWord())) << c.name;
        }
        if (c.edge != YPanelGradient::EdgeBottom) {
            EXPECT_TRUE(Near(Pixel(image, panel, 50, 29), YColor::FromRGBA(90, 120, 240).ToWord())) << c.name;
        }
    }
}

TEST_F(StaticTest, APressOnAPanelPostsItsNotificationAndIsStillReportedUnhandled)
{
    TestWindow window(100, 30);
    YPanelGradient panel(&window, "panel", YContent::FromText("link", 0x18));
    NotifyCounter counter;
    panel.OnNotify.Connect(&counter, &NotifyCounter::OnNotify);
    YSystemEvent press;
    press.type = YSystemEvent::LeftDown;
    EXPECT_FALSE(panel.OnEvent(press));
    // Posted, not sent: handlers run when the GUI thread's loop takes the event.
    EXPECT_EQ(counter.count, 0);
    YGlobalEventProcessor().ExecutePendingEvents();
    EXPECT_EQ(counter.count, 1);
    YSystemEvent release;
    release.type = YSystemEvent::LeftUp;
    EXPECT_FALSE(panel.OnEvent(release));
    // The queue is run again before counting; otherwise a notification wrongly posted by the
    // release would still be waiting and go unnoticed.
    YGlobalEventProcessor().ExecutePendingEvents();
    EXPECT_EQ(counter.count, 1);

    YCursor* cursor = nullptr;
    EXPECT_EQ(panel.GetCursorType(5, 5, cursor), YStdCursor::Arrow);
    // The point and the connected handler stay the same, so the change of cursor comes from this
    // flag alone: while the panel defers to its parent it reports the arrow.
    panel.defersToParent = false;
    EXPECT_EQ(panel.GetCursorType(5, 5, cursor), YStdCursor::Link);
}

TEST_F(StaticTest, InvertedColoursFillTheControlWithTheInvertedShapeColour)
{
    TestWindow window(100, 30);
    YStatic label(&window, "label", YContent(), false);
    Place(label, 10, 5, 60, 20);
    label.invertColours = true;
    const YBitmap image = Render(window);
    // The style's shape colour for the control (the style turns it for inverted controls), with
    // red, green and blue inverted over the whole control.
    YColor shape;
    // Read after invertColours is set, because the style's answer depends on it.
    label.GetColor(shape, YStdColor::Shape);
    const uint32_t expected =
        YColor::FromRGBA(static_cast<uint8_t>(255 - shape.r), static_cast<uint8_t>(255 - shape.g),
                         static_cast<uint8_t>(255 - shape.b))
            .ToWord();
    // Makes sure the expected colour is not the plain fill; if they were equal, a control that
    // ignored the flag would pass.
    EXPECT_NE(expected, style->typeColors[static_cast<size_t>(YControlType::Static)].ToWord());
    EXPECT_TRUE(Near(Pixel(image, label, 0, 0), expected)) << YColor::FromWord(Pixel(image, label, 0, 0));
    EXPECT_TRUE(Near(Pixel(image, label, 59, 19), expected));
    label.invertColours = false;
    // The order matters: mark the label, let the pending messages paint it, then capture. An
    // earlier capture would still show the inverted fill.
    label.Invalidate();
    system->ProcessPendingMessages();
    YBitmap plain;
    ASSERT_TRUE(system->CaptureWindowImage(&window, plain));
    EXPECT_EQ(Pixel(plain, label, 0, 0),
              style->typeColors[static_cast<size_t>(YControlType::Static)].ToWord());
}

// Goldens.

TEST_F(StaticTest, StaticsWithEachAlignmentAndImagePositionGolden)
{
    constexpr int32_t CellWidth = 100;
    constexpr int32_t CellHeight = 40;
    TestWindow window(3 * CellWidth, 5 * CellHeight);
    std::vector<std::unique_ptr<YStatic>> statics;
    // Fills a grid of three columns row by row, with a pixel free around each control: cell 4
    // lands at 101, 41 and measures 98 by 38. The returned pointer stays valid as the vector
    // grows, because the vector moves the unique_ptr and not the control.
    auto add = [&](int32_t cell, YContent content) {
        statics.push_back(std::make_unique<YStatic>(&window, YString::Empty, content, false));
        Place(*statics.back(), (cell % 3) * CellWidth + 1, (cell / 3) * CellHeight + 1, CellWidth - 2,
              CellHeight - 2);
        return statics.back().get();
    };
    const char* const alignments[] = {"left,top",    "center,top",    "right,top",
                                      "left,center", "center,center", "right,center",
                                      "left,bottom", "center,bottom", "right,bottom"};
    int32_t cell = 0;
    for (const char* alignment : alignments) {
        YContent content("Text", YStdIcon::Help, YContentData::ImageLeft);
        content.Edit().textFormat = YTextLayout::SingleLine;
        YXmlItem item("static");
        item.SetAttribute("alignment", alignment);
        content.ReadFromXml(item);
        add(cell++, content);
    }
    // These four vary the image position at a fixed centred alignment, continuing at cell 9 after
    // the nine alignments. With the disabled one, 14 of the 15 cells are used.
    for (uint32_t position : {YContentData::ImageRight, YContentData::ImageLeft, YContentData::ImageBelow,
                              YContentData::ImageAbove}) {
        YContent content("Text", YStdIcon::Help, position);
        content.Edit().textFormat = YTextLayout::SingleLine | YTextLayout::CenterH;
        content.Edit().alignment = static_cast<uint8_t>(YAlignment::CenterCenter);
        add(cell++, content);
    }
    // Disabled: the icon at "alphadisabled", the text in its colour.
    YControl* disabled = add(cell++, YContent("Disabled", YStdIcon::Help, YContentData::ImageLeft));
    disabled->enabled = false;
    const YBitmap image = Render(window);
    // Checked after rendering, so layout and drawing are exercised even where the comparison is
    // skipped. When goldens are being updated the test goes on regardless of the FreeType version.
    if (!TextGoldensComparable() && !drawingtest::UpdatingGoldens()) {
        GTEST_SKIP() << "text goldens need FreeType " << drawingtest::GoldenFreeTypeVersion();
    }
    drawingtest::ExpectGolden(image, "controls/statics.png");
}

TEST_F(StaticTest, WrappedMultiLineStaticGolden)
{
    TestWindow window(170, 100);
    const auto label = MultiLineElement(
        &window, "A static of several lines wraps its words at the width it gets.\nA line feed ends a line.");
    // Leaves 4 pixels of window on every side: 170 - 8 = 162 and 100 - 8 = 92.
    Place(*label, 4, 4, 162, 92);
    const YBitmap image = Render(window);
    if (!TextGoldensComparable() && !drawingtest::UpdatingGoldens()) {
        GTEST_SKIP() << "text goldens need FreeType " << drawingtest::GoldenFreeTypeVersion();
    }
    drawingtest::ExpectGolden(image, "controls/multiline_static.png");
}

TEST_F(StaticTest, GradientPanelsGolden)
{
    TestWindow window(220, 84);
    YPanelGradient plain(&window, "plain", YContent::FromText("Plain gradient panel", 0x18));
    Place(plain, 0, 0, 220, 36);
    plain.lineColorIds[YPanelGradient::EdgeBottom] = static_cast<int32_t>(YStdColor::Shape);
    YContent header = YContent::FromText("Setup header", 0x18);
    // Set on the content before the panel is constructed from it.
    header.Edit().fontId = static_cast<int32_t>(YStdFont::Large1);
    YPanelGradientBlack dark(&window, "dark", header, true);
    // Starts 4 pixels below the first panel, which ends at 36, and reaches the window's bottom at
    // 84, so neither panel covers the other.
    Place(dark, 0, 40, 220, 44);
    const YBitmap image = Render(window);
    if (!TextGoldensComparable() && !drawingtest::UpdatingGoldens()) {
        GTEST_SKIP() << "text goldens need FreeType " << drawingtest::GoldenFreeTypeVersion();
    }
    drawingtest::ExpectGolden(image, "controls/gradient_panels.png");
}

} // namespace
