// Scrollers and viewers: the bars' ranges against the area they leave, the container moved by their
// positions, the wheel, the minimal size along axes with and without a bar, and the viewer's wrapped
// text with its screen-shaped size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/YLayoutOccupyBorder.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YScroller.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// A scroller of 114 with a bar across an axis leaves 114 - 14 = 100 for its area on that axis, the
// number most cases below rest on.
constexpr int32_t BarThickness = 14;

// A bar's range as the tests compare it.
struct Range
{
    int32_t minimum;
    int32_t maximum;
    // The extent of the area the bar scrolls over. The last position is maximum - page + 1.
    int32_t page;
    int32_t position;
    bool enabled;
    // Compares all five members, so one EXPECT_EQ covers a bar's whole state.
    bool operator==(const Range&) const = default;
};

// GoogleTest finds this operator through the namespace of Range and prints a failed comparison as,
// for example, {0..300 page 100 at 201 enabled} instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Range& r)
{
    return out << "{" << r.minimum << ".." << r.maximum << " page " << r.page << " at " << r.position
               << (r.enabled ? " enabled}" : " disabled}");
}

Range RangeOf(YScrollBar& bar)
{
    return Range{bar.GetMinimum(), bar.GetMaximum(), bar.GetPage(), bar.GetPosition(), bar.enabled};
}

// Tests build a scroller with MakeScroller, lay it out with OpenWith, move it with Scroll, and
// then read ranges, offsets and areas. The style's sizes are set in the constructor, before a
// window exists to be laid out with them.
class ScrollerTest : public WidgetTest
{
protected:
    ScrollerTest()
    {
        style->defaultSizes[static_cast<size_t>(YControlType::HScrollBar)] = {40, BarThickness};
        style->defaultSizes[static_cast<size_t>(YControlType::VScrollBar)] = {BarThickness, 40};
    }

    // A scroller of the size whose container holds one block of the content's size at its origin.
    YScroller& MakeScroller(TestWindow& window, uint8_t bars, int32_t w, int32_t h, int32_t contentWidth,
                            int32_t contentHeight)
    {
        // The bars argument is a mask: 1 for the horizontal bar, 2 for the vertical one, 3 for
        // both.
        auto* scroller = new YScroller(&window, "scroller", bars, static_cast<int32_t>(YControlType::Panel));
        Place(*scroller, 10, 10, w, h);
        content = new YControl(scroller->GetContainer(), "content");
        Place(*content, 0, 0, contentWidth, contentHeight);
        return *scroller;
    }
    // Laid out as a window that measures its controls lays them out.
    void OpenWith(TestWindow& window, YScroller&)
    {
        // Has to be set before Open, which does the first layout.
        window.autoDetectMinimalSize = true;
        Open(window);
    }
    // Sets both positions even where a bar is hidden; the cases with one bar or none rely on this
    // to show that a hidden bar moves nothing. Settle has to run before the offsets are read.
    void Scroll(YScroller& scroller, int32_t horizontal, int32_t vertical)
    {
        scroller.GetHorizontalScrollBar()->SetPosition(horizontal, true);
        scroller.GetVerticalScrollBar()->SetPosition(vertical, true);
        Settle();
    }
    // The edges of the area are inclusive, hence the + 1: left 0 and right 99 make a width of 100.
    static int32_t AreaWidth(const YControl& control)
    {
        return control.remainingArea.right - control.remainingArea.left + 1;
    }
    static int32_t AreaHeight(const YControl& control)
    {
        return control.remainingArea.bottom - control.remainingArea.top + 1;
    }

    // The block of the latest MakeScroller call; each call replaces it, and it is not to be used
    // after its window is gone.
    YControl* content = nullptr;
};

TEST_F(ScrollerTest, TheBarsFollowTheContainerAgainstTheAreaAndMoveIt)
{
    // The state of a bar whose content fits: page equal to maximum, position 0, disabled.
    const Range reset{0, 100, 100, 0, false};
    struct Case
    {
        const char* name;
        uint8_t bars;
        int32_t contentWidth;
        int32_t contentHeight;
        int32_t scrollX;
        int32_t scrollY;
        Range horizontal; // unused for a hidden bar
        Range vertical;
        // On an axis with a bar the container is as large as the content but at least the area;
        // without one it is exactly the area.
        YWindowSize container;
        YPoint offset;
    };
    // With both bars the area is 100 x 100. Content 300 wide gives a last position of 300 - 100 +
    // 1 = 201, so asking for 250 ends at 201, and content 250 high ends at 151. With a single bar,
    // the axis it scrolls keeps its full 114 as the page, since no other bar takes room from it.
    // Content of exactly 100 still counts as fitting.
    const Case cases[] = {
        {"fits", 3, 80, 60, 0, 0, reset, reset, {100, 100}, {0, 0}},
        {"exactly the area", 3, 100, 100, 0, 0, reset, reset, {100, 100}, {0, 0}},
        {"W = 100, CW = 300 at 201",
         3,
         300,
         60,
         201,
         0,
         {0, 300, 100, 201, true},
         reset,
         {300, 100},
         {-201, 0}},
        {"a position past the last one stops there",
         3,
         300,
         60,
         250,
         0,
         {0, 300, 100, 201, true},
         reset,
         {300, 100},
         {-201, 0}},
        {"scrolled both ways",
         3,
         300,
         250,
         120,
         151,
         {0, 300, 100, 120, true},
         {0, 250, 100, 151, true},
         {300, 250},
         {-120, -151}},
        {"horizontal bar only: the height is the area's",
         1,
         300,
         250,
         30,
         40,
         {0, 300, 114, 30, true},
         {},
         {300, 100},
         {-30, 0}},
        {"vertical bar only: the width is the area's",
         2,
         300,
         250,
         30,
         40,
         {},
         {0, 250, 114, 40, true},
         {100, 250},
         {0, -40}},
        {"no bar: the container fills the area", 0, 300, 250, 30, 40, {}, {}, {114, 114}, {0, 0}},
    };
    for (const Case& c : cases) {
        // A new window for each case, so no position or size carries over from the one before.
        TestWindow window(240, 200);
        YScroller& scroller = MakeScroller(window, c.bars, 114, 114, c.contentWidth, c.contentHeight);
        OpenWith(window, scroller);
        Scroll(scroller, c.scrollX, c.scrollY);
        const bool horizontal = (c.bars & YScroller::HorizontalBar) != 0;
        const bool vertical = (c.bars & YScroller::VerticalBar) != 0;
        // The expected ranges are worked out for these areas, so a wrong area ends the test before
        // they are compared.
        ASSERT_EQ(AreaWidth(scroller), vertical ? 100 : 114) << c.name;
        ASSERT_EQ(AreaHeight(scroller), horizontal ? 100 : 114) << c.name;
        // A hidden bar's range is not compared; its entry in the table is an empty placeholder.
        if (horizontal) {
            EXPECT_EQ(RangeOf(*scroller.GetHorizontalScrollBar()), c.horizontal) << c.name;
        }
        if (vertical) {
            EXPECT_EQ(RangeOf(*scroller.GetVerticalScrollBar()), c.vertical) << c.name;
        }
        const YContainer& container = *scroller.GetContainer();
        EXPECT_EQ(container.width, c.container.width) << c.name;
        EXPECT_EQ(container.height, c.container.height) << c.name;
        EXPECT_EQ(container.scrollOffsetX, c.offset.x) << c.name;
        EXPECT_EQ(container.scrollOffsetY, c.offset.y) << c.name;
        // The content moved with the container on the window.
        EXPECT_EQ(content->originX, scroller.originX + scroller.remainingArea.left + c.offset.x) << c.name;
        // The scroller's origin, plus the corner of its area, plus the negative offset: scrolled
        // to 151, the block starts 151 pixels above the area's top.
        EXPECT_EQ(content->originY, scroller.originY + scroller.remainingArea.top + c.offset.y) << c.name;
    }
}

TEST_F(ScrollerTest, AScrolledContainerThatComesToFitGoesBackToTheStart)
{
    TestWindow window(240, 200);
    YScroller& scroller = MakeScroller(window, 3, 114, 114, 300, 250);
    OpenWith(window, scroller);
    Scroll(scroller, 150, 100);
    // Writing the fields alone lays nothing out; the Actualise call below makes the scroller
    // measure its content again.
    content->width = 50;
    content->height = 40;
    scroller.Actualise();
    Settle();
    // The parentheses around Range are needed: the preprocessor would take the commas inside the
    // braces as separating macro arguments.
    EXPECT_EQ(RangeOf(*scroller.GetHorizontalScrollBar()), (Range{0, 100, 100, 0, false}));
    EXPECT_EQ(RangeOf(*scroller.GetVerticalScrollBar()), (Range{0, 100, 100, 0, false}));
    EXPECT_EQ(scroller.GetContainer()->scrollOffsetX, 0);
    EXPECT_EQ(scroller.GetContainer()->scrollOffsetY, 0);

    // Grown again, the bars cover the new size.
    content->width = 400;
    scroller.Actualise();
    Settle();
    // The range has to grow from the reset 0..100 again, so a bar that has been disabled is not
    // left out of later updates.
    EXPECT_EQ(scroller.GetHorizontalScrollBar()->GetMaximum(), 400);
}

TEST_F(ScrollerTest, AHiddenBarTakesItsOffsetAway)
{
    TestWindow window(240, 200);
    YScroller& scroller = MakeScroller(window, 3, 114, 114, 300, 250);
    OpenWith(window, scroller);
    Scroll(scroller, 150, 100);
    scroller.GetHorizontalScrollBar()->SetVisible(false);
    // The layout is run again after the bar is hidden, so that the container is sized and placed
    // without it.
    scroller.UpdateLayout();
    Settle();
    EXPECT_EQ(scroller.GetContainer()->scrollOffsetX, 0);
    // The vertical bar is still there, so the width is 114 - 14 = 100, no longer the content's
    // 300. The height is not affected, and its offset of -100 stays.
    EXPECT_EQ(scroller.GetContainer()->width, 100);
    EXPECT_EQ(scroller.GetContainer()->scrollOffsetY, -100);
}

// A turn of 120 is one notch. Down by one gives 16, down by two more 16 + 32 = 48, and up by one
// 48 - 16 = 32. The content of 300 over an area of 100 allows positions up to 201, so no step is
// cut short.
TEST_F(ScrollerTest, TheWheelScrollsSixteenPixelsANotch)
{
    TestWindow window(240, 200);
    YScroller& scroller = MakeScroller(window, 3, 114, 114, 80, 300);
    OpenWith(window, scroller);
    display.TurnWheel(-120, Screen(scroller, 30, 30));
    Settle();
    EXPECT_EQ(scroller.GetVerticalScrollBar()->GetPosition(), 16);
    EXPECT_EQ(scroller.GetContainer()->scrollOffsetY, -16);
    display.TurnWheel(-240, Screen(scroller, 30, 30));
    Settle();
    EXPECT_EQ(scroller.GetContainer()->scrollOffsetY, -48);
    display.TurnWheel(120, Screen(scroller, 30, 30));
    Settle();
    EXPECT_EQ(scroller.GetContainer()->scrollOffsetY, -32);
}

// An axis with a bar can be made smaller than the content and scrolled; an axis without one has no
// other way to show it all, so the minimal size has to cover the content there.
TEST_F(ScrollerTest, OnlyAnAxisWithoutABarNeedsTheContainersMinimalExtent)
{
    struct Case
    {
        const char* name;
        uint8_t bars;
        bool coversWidth;
        bool coversHeight;
    };
    const Case cases[] = {
        {"both bars", 3, false, false},
        {"horizontal bar", 1, false, true},
        {"vertical bar", 2, true, false},
        {"no bar", 0, true, true},
    };
    for (const Case& c : cases) {
        TestWindow window(240, 200);
        YScroller& scroller = MakeScroller(window, c.bars, 114, 114, 300, 250);
        Open(window);
        scroller.ComputeMinimalSizes();
        // Compares two truth values, so it checks both ways: an axis without a bar must reach 300,
        // and one with a bar must stay below it.
        EXPECT_EQ(scroller.minimalWidth >= 300, c.coversWidth) << c.name << " " << scroller.minimalWidth;
        EXPECT_EQ(scroller.minimalHeight >= 250, c.coversHeight) << c.name << " " << scroller.minimalHeight;
        uint8_t directions = 0;
        scroller.GetAdaptDirections(directions);
        // Both direction bits are expected whichever bars are shown.
        EXPECT_EQ(directions, 3) << c.name;
    }
}

TEST_F(ScrollerTest, AtItsMinimalSizeTheContainerHasItsWholeExtentBesideABar)
{
    // The two spaces are non-zero and differ, so a space missing from the minimal size, or taken
    // from the wrong metric, can show up as pixels missing from the area.
    statictest::SetMetric(*style, YStyleMetric::DefLayoutSpace, 2);
    statictest::SetMetric(*style, YStyleMetric::ScrollerLayoutSpace, 3);
    struct Case
    {
        const char* name;
        uint8_t bars;
    };
    for (const Case& c : {Case{"horizontal bar", 1}, Case{"vertical bar", 2}}) {
        TestWindow window(400, 400);
        YScroller& scroller = MakeScroller(window, c.bars, 114, 114, 300, 250);
        Open(window);
        scroller.ComputeMinimalSizes();
        // The scroller gets exactly its computed minimum and is laid out again; the area that
        // remains tells whether bar and spaces were counted in full.
        scroller.width = scroller.minimalWidth;
        scroller.height = scroller.minimalHeight;
        scroller.UpdateLayout();
        Settle();
        // The axis that counts is the one without a bar: the height, 250, beside a horizontal bar
        // and the width, 300, beside a vertical one.
        if (c.bars == 1) {
            EXPECT_EQ(AreaHeight(scroller), 250) << c.name;
            EXPECT_EQ(scroller.GetContainer()->height, 250) << c.name;
        } else {
            EXPECT_EQ(AreaWidth(scroller), 300) << c.name;
            EXPECT_EQ(scroller.GetContainer()->width, 300) << c.name;
        }
    }
}

TEST_F(ScrollerTest, TheElementShowsAndHidesTheBars)
{
    struct Case
    {
        const char* name;
        const char* document;
        bool horizontal;
        bool vertical;
    };
    // An absent attribute leaves its bar as it was. Otherwise the leading digits decide: "1x"
    // reads as 1 and shows the bar, "yes" has none, counts as 0 and hides it, and "2" shows it
    // like any number but zero.
    const Case cases[] = {
        {"kept", "<scroller/>", true, false},
        {"both", "<scroller hscrollbar='1' vscrollbar='2'/>", true, true},
        {"none", "<scroller hscrollbar='0' vscrollbar='0'/>", false, false},
        {"leading digits only", "<scroller hscrollbar='yes' vscrollbar='1x'/>", false, true},
    };
    for (const Case& c : cases) {
        TestWindow window(240, 200);
        // Starts with only the horizontal bar, so a bar kept, one hidden and one newly shown can
        // be told apart.
        YScroller& scroller = MakeScroller(window, YScroller::HorizontalBar, 114, 114, 10, 10);
        YXmlItem item;
        std::string document = c.document;
        // The table uses single quotes for legibility; the parser is given double ones.
        std::replace(document.begin(), document.end(), '\'', '"');
        ASSERT_TRUE(xmltest::Parse(item, document)) << c.name;
        scroller.LoadFromXml(item);
        EXPECT_EQ(scroller.GetHorizontalScrollBar()->visible, c.horizontal) << c.name;
        EXPECT_EQ(scroller.GetVerticalScrollBar()->visible, c.vertical) << c.name;
    }
}

class ViewerTest : public ScrollerTest
{
protected:
    static YContent Text(const std::string& text)
    {
        // 0x18 includes the bit 0x10, which the wrapping test expects the viewer to have cleared.
        return YContent::FromText(YString::FromUtf8(text), 0x18);
    }
    static std::string Words(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            // One operand has to be a std::string, as two character pointers cannot be added.
            // Words(3) gives "word0 word1 word2"; in general the length is 6 * count - 1.
            text += (i == 0 ? "" : " ") + std::string("word") + std::to_string(i % 10);
        }
        return text;
    }
};

TEST_F(ViewerTest, AViewerWrapsItsTextAndScrollsItVertically)
{
    TestWindow window(300, 200);
    // With the last argument false the text gets a fixed minimal width of 200, checked below,
    // instead of a size computed from its length.
    auto* viewer = new YViewer(&window, "viewer", Text(Words(120)), false);
    Place(*viewer, 10, 10, 260, 160);
    OpenWith(window, *viewer);
    EXPECT_EQ(viewer->controlType, static_cast<int32_t>(YControlType::Panel));
    EXPECT_FALSE(viewer->GetHorizontalScrollBar()->visible);
    EXPECT_TRUE(viewer->GetVerticalScrollBar()->visible);
    YStaticMultiLine* text = viewer->GetStatic();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetId().ToStdUtf8(), "static");
    EXPECT_EQ(text->GetParent(), viewer->GetContainer());
    EXPECT_EQ(viewer->GetContainer()->GetClientControl(), text);
    EXPECT_TRUE(text->plastic);
    EXPECT_EQ(text->minimalClientWidth, 200);
    // The borders of ten pixels, then the bar.
    EXPECT_EQ(viewer->remainingArea.left, viewer->innerArea.left + 10);
    EXPECT_EQ(viewer->remainingArea.top, viewer->innerArea.top + 10);
    // Wrapped to the area's width, taller than the area: the bar scrolls it.
    EXPECT_EQ(viewer->GetContainer()->width, AreaWidth(*viewer));
    // 120 words make 719 characters, too many for the area once wrapped, so the vertical bar must
    // be enabled.
    EXPECT_GT(viewer->GetContainer()->height, AreaHeight(*viewer));
    EXPECT_TRUE(viewer->GetVerticalScrollBar()->enabled);
    EXPECT_EQ(text->GetContent()->textFormat & 0x10, 0) << "the single-line bit is cleared";
}

// The window is never opened: the sizes are read straight after construction, so the constructor
// has to work them out from the text and the work area.
TEST_F(ViewerTest, AutoSizeGivesTheTextAShapeNearTheScreens)
{
    TestWindow window(300, 200);
    const YRect area = YControl::GetWorkArea(&window);
    // The edges are inclusive, hence + 1 before halving. The halves are the upper limits for the
    // text's width and height.
    const int32_t halfWidth = (area.right - area.left + 1) / 2;
    const int32_t halfHeight = (area.bottom - area.top + 1) / 2;
    struct Case
    {
        const char* name;
        std::string text;
    };
    // The texts are 17, 899 and 35999 characters long, which the limits of 100 and 10000 below
    // sort into the three expectations. A changed word count has to stay on its side of them.
    const Case cases[] = {
        {"a few words: a quarter of the half width", Words(3)},
        {"a paragraph: the screen's shape", Words(150)},
        {"a long text: half the work area each way", Words(6000)},
    };
    for (const Case& c : cases) {
        auto* viewer = new YViewer(&window, YString(), Text(c.text), true);
        const int32_t w = viewer->minimalClientWidth;
        const int32_t h = viewer->minimalClientHeight;
        EXPECT_EQ(viewer->GetStatic()->minimalClientWidth, w) << c.name;
        EXPECT_EQ(viewer->GetStatic()->minimalClientHeight, h) << c.name;
        EXPECT_GE(w, halfWidth / 4) << c.name;
        EXPECT_LE(w, halfWidth) << c.name;
        EXPECT_LE(h, halfHeight) << c.name;
        if (c.text.size() < 100) {
            // The integer division drops any remainder, so the expected width is rounded down.
            EXPECT_EQ(w, halfWidth / 4) << c.name;
        } else if (c.text.size() > 10000) {
            EXPECT_EQ(w, halfWidth) << c.name;
            EXPECT_EQ(h, halfHeight) << c.name;
        } else {
            // Divides one width-to-height ratio by the other, so 1.0 means the same proportions
            // whatever the size. With halves of 960 x 520, a text of 480 x 260 gives exactly 1.0;
            // the tolerance of 0.25 leaves room for whole lines and word breaks.
            const double shape = static_cast<double>(w) / h;
            const double screen = static_cast<double>(halfWidth) / halfHeight;
            EXPECT_NEAR(shape / screen, 1.0, 0.25) << c.name << " " << w << "x" << h;
        }
    }
}

} // namespace
