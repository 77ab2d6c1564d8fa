// Pictures of scrollers, viewers and zoomers drawn by the built-in default style, compared with their
// goldens: a scroller scrolled both ways over a grid of labelled panels, a viewer over rich text
// scrolled part way, and zoomers beside and below their bars, zoomed in.
#include <gtest/gtest.h>

#include <string>

#include "controls/YLayoutGrid.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YScroller.h"
#include "widgets/YZoomer.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// Each test keeps one order: style the window, place the controls, Open it, set what should be
// pictured, check the state, capture, then drop the default style while the window still exists.
// The checks come before the capture, so a wrong scroll position or button state is reported by
// its value and not only as a picture that differs.
class ScrollerPictureTest : public DefaultStyleWidgetTest
{
protected:
    // Pictured without the caption, the window measuring its controls.
    void UseMeasuringPictureStyle(TestWindow& window)
    {
        UsePictureStyle(window);
        window.autoDetectMinimalSize = true;
    }
    // The name selects the golden the capture is compared with, so each picture needs a name of
    // its own.
    void ExpectPicture(YControl& window, const char* name) { ExpectWidgetGolden(Capture(window), name); }
};

TEST_F(ScrollerPictureTest, AScrollerScrolledBothWays)
{
    TestWindow window(240, 170);
    UseMeasuringPictureStyle(window);
    auto* scroller = new YScroller(&window, "scroller", YScroller::HorizontalBar | YScroller::VerticalBar,
                                   static_cast<int32_t>(YControlType::Panel));
    Place(*scroller, 10, 10, 220, 150);
    YContainer* container = scroller->GetContainer();
    auto* grid = new YLayoutGrid(container, 4, 0);
    grid->SetLayoutSpace(4);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Counted from one: the first panel reads "Cell 1.1" and the last "Cell 6.4".
            const std::string text = "Cell " + std::to_string(row + 1) + "." + std::to_string(column + 1);
            auto* cell =
                new YStatic(container, YString(), YContent::FromText(YString::FromUtf8(text), 0x19), false);
            cell->SetControlType(static_cast<int32_t>(YControlType::Panel));
            // Four cells of 76 are 304 wide and six of 30 are 180 high, gaps not counted. Both
            // exceed the scroller's 220 x 150, which is what gives the two bars something to
            // scroll.
            cell->width = 76;
            cell->height = 30;
            cell->layoutRatioY = 0;
            cell->followsMinimalSize = false;
            grid->AddControl(cell);
        }
    }
    Open(window);
    // Bars with nothing to scroll are disabled, so a grid that came to fit would stop the test
    // here, before positions are set.
    ASSERT_TRUE(scroller->GetHorizontalScrollBar()->enabled);
    ASSERT_TRUE(scroller->GetVerticalScrollBar()->enabled);
    scroller->GetHorizontalScrollBar()->SetPosition(60, true);
    scroller->GetVerticalScrollBar()->SetPosition(45, true);
    Settle();
    // An offset is the negated position of its bar: 60 across moves the container to -60, 45 down
    // to -45.
    EXPECT_EQ(container->scrollOffsetX, -60);
    EXPECT_EQ(container->scrollOffsetY, -45);
    ExpectPicture(window, "scroller_scrolled");
    DropDefaultStyle(window);
}

TEST_F(ScrollerPictureTest, AViewerOverRichText)
{
    TestWindow window(240, 170);
    UseMeasuringPictureStyle(window);
    YContent content = YContent::FromText(YString(), 0);
    content.Edit().SetSTML(YString("<center><l2>Before you install</l2></center>"
                                   "<left><p>The program needs <b>40 MB</b> in the folder you choose and "
                                   "<i>a few more</i> while it copies its files."
                                   "<li>Close the programs that use audio devices.</li>"
                                   "<li>Keep the installer open until it says it is done.</li>"
                                   "<p><cblue>Press Next</cblue> to go on."));
    auto* viewer = new YViewer(&window, "viewer", content, false);
    Place(*viewer, 10, 10, 220, 150);
    Open(window);
    ASSERT_TRUE(viewer->GetVerticalScrollBar()->enabled);
    // Part way down, so that text is cut at both the upper and the lower edge of the area.
    viewer->GetVerticalScrollBar()->SetPosition(30, true);
    Settle();
    EXPECT_EQ(viewer->GetContainer()->scrollOffsetY, -30);
    ExpectPicture(window, "viewer_rich_text");
    DropDefaultStyle(window);
}

TEST_F(ScrollerPictureTest, ZoomersBesideAndBelowTheirBars)
{
    TestWindow window(240, 170);
    UseMeasuringPictureStyle(window);
    auto* across = new YZoomer(&window, "across", YScrollBar::Horizontal, 0, 1, 7, 0.01);
    Place(*across, 10, 10, 190, 20);
    // After the range come the start and the size of the visible part: from 0.3 to 0.55 of a range
    // of 0 to 1.
    across->SetAll(0, 1, 0.3, 0.25, false);
    // Left at its whole range, for the picture of a zoomer with nothing to zoom out of.
    auto* full = new YZoomer(&window, "full", YScrollBar::Horizontal, 0, 1, 7, 0.01);
    Place(*full, 10, 40, 190, 20);
    // The last argument is 0.7 here against 0.01 above; with it, two ZoomIn calls are enough to
    // leave the zoom-in button disabled.
    auto* down = new YZoomer(&window, "down", YScrollBar::Vertical, 0, 1, 7, 0.7);
    Place(*down, 210, 10, 20, 150);
    down->ZoomIn(false);
    down->ZoomIn(false);
    // Set after the zooming, so the start applies to the narrowed visible part.
    down->SetStart(0.2, false);
    Open(window);
    EXPECT_FALSE(full->GetZoomOutButton()->enabled);
    EXPECT_FALSE(down->GetZoomInButton()->enabled);
    ExpectPicture(window, "zoomers");
    DropDefaultStyle(window);
}

} // namespace
