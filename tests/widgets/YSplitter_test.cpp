// Splitters: sharing out the remaining area, the panes' minimal sizes, divider and crossing drags
// by the mouse, the cursors, a framed splitter hit where its dividers are drawn, the loader's
// element and the stored shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/YPanel.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YSplitter.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using drawingtest::PixelAt;
using statictest::Place;
using statictest::TestWindow;

// The expected rectangles below are worked out for this thickness: widths such as 204 and 104 are
// a round number of pixels for the panes plus one divider. A change here means new numbers in the
// tests.
constexpr int32_t Divider = 4;

// Draws each divider as a bar of one colour, another while it is dragged.
class SplitterTestStyle : public WidgetTestStyle
{
public:
    // Dragging takes precedence over the orientation, so both bars of a dragged crossing have the
    // drag colour. The Copy operation puts the exact colour into the bitmap, which lets a test
    // find a divider by comparing pixels.
    void DrawSplitter(YDrawer& drawer, const YRect& rectangle, int32_t orientation, bool dragging) override
    {
        const YColor color = dragging ? dragColor : orientation == 2 ? verticalColor : horizontalColor;
        drawer.FillRectangle(rectangle, color, YColorOp::Copy);
    }

    YColor verticalColor = YColor::FromRGBA(250, 250, 250);
    YColor horizontalColor = YColor::FromRGBA(200, 200, 200);
    YColor dragColor = YColor::FromRGBA(255, 0, 0);
};

class SplitterTest : public WidgetTest
{
protected:
    // The style goes to the base class first, and the metrics are set in the body, once the base
    // holds it. Both orientations get the same thickness, so the sums are alike across and down.
    SplitterTest() : WidgetTest(std::make_unique<SplitterTestStyle>())
    {
        statictest::SetMetric(*style, YStyleMetric::VSplitterSize, Divider);
        statictest::SetMetric(*style, YStyleMetric::HSplitterSize, Divider);
    }

    // A pane that needs exactly the given size and stretches both ways.
    static YControl* Pane(YControl* parent, int32_t minimalWidth, int32_t minimalHeight)
    {
        auto* pane = new YControl(parent, YString());
        pane->controlType = static_cast<int32_t>(YControlType::Static);
        // With the detection off, the sizes set below are the pane's minimal size, whatever the
        // control's content would need.
        pane->autoDetectMinimalSize = false;
        pane->minimalWidth = minimalWidth;
        pane->minimalHeight = minimalHeight;
        return pane;
    }
    // A splitter of columns x rows panes of 10 x 10 in a window, placed by hand.
    static YSplitter& MakeSplitter(TestWindow& window, int32_t columns, int32_t rows, int32_t w, int32_t h,
                                   bool framed = false)
    {
        auto* splitter = new YSplitter(&window, "splitter", framed);
        Place(*splitter, 10, 10, w, h);
        // The grid has to exist before the panes go in, because setting a cell outside it does
        // nothing. Creating a pane as a child of the splitter does not place it; SetCellControl
        // does that.
        splitter->SetGridSize(columns, rows);
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < columns; ++column) {
                splitter->SetCellControl(column, row, Pane(splitter, 10, 10));
            }
        }
        return *splitter;
    }
    // Two panes side by side, 204 x 50, sharing 200 pixels 3 : 1 at first: the divider at 150..153.
    static YSplitter& ThreeToOne(TestWindow& window, int32_t leftMinimal, int32_t rightMinimal)
    {
        auto* splitter = new YSplitter(&window, "splitter", false);
        Place(*splitter, 10, 10, 204, 50);
        splitter->SetGridSize(2, 1);
        YControl* left = Pane(splitter, leftMinimal, 10);
        // The ratios give the first proportions: 204 less the divider leaves 200, and 300 to 100
        // makes that 150 and 50. So the left pane covers 0 to 149 and the right one 154 to 203.
        left->layoutRatioX = 300;
        YControl* right = Pane(splitter, rightMinimal, 10);
        right->layoutRatioX = 100;
        splitter->SetCellControl(0, 0, left);
        splitter->SetCellControl(1, 0, right);
        return *splitter;
    }
    // Where a pane lies in the splitter's own coordinates.
    static YRect Bounds(const YControl& control) { return control.GetRectangleInParent(); }
    static std::vector<double> Shares(const std::vector<YSplitter::Size>& list)
    {
        std::vector<double> shares;
        for (const YSplitter::Size& entry : list) {
            shares.push_back(entry.size);
        }
        return shares;
    }
    // The cast holds because the constructor always passes a SplitterTestStyle to the base class.
    SplitterTestStyle& Bars() { return static_cast<SplitterTestStyle&>(*style); }
};

// Pairs the two lists by index. The minimals must be at least as many as the sizes, since they are
// read without a bounds check.
std::vector<YSplitter::Size> Entries(const std::vector<double>& sizes, const std::vector<int32_t>& minimals)
{
    std::vector<YSplitter::Size> list;
    for (size_t i = 0; i < sizes.size(); ++i) {
        list.push_back(YSplitter::Size{sizes[i], minimals[i]});
    }
    return list;
}

TEST(SplitterSizes, SharingOutScalesToTheTotalAndRaisesPanesBelowTheirMinimal)
{
    struct Case
    {
        const char* name;
        int32_t total;
        std::vector<double> sizes;
        std::vector<int32_t> minimals;
        std::vector<double> want;
    };
    // The sizes are first scaled to the total, and then a pane below its minimal takes the missing
    // pixels from the others, beginning with the first. With {25, 55, 20} and the minimals {20, 1,
    // 30}, the last pane lacks 10: the first can give only 5 before it reaches 20, and the second
    // gives the other 5. If nobody has anything to spare, the scaled sizes stay, even below the
    // minimals.
    const Case cases[] = {
        {"scaled to the total", 100, {100, 100}, {1, 1}, {50, 50}},
        {"proportions kept", 90, {20, 40}, {1, 1}, {30, 60}},
        {"a short pane takes from the other", 100, {90, 10}, {1, 30}, {70, 30}},
        {"the first gives first", 100, {50, 40, 10}, {1, 1, 30}, {30, 40, 30}},
        {"the first gives what it can, the next the rest", 100, {25, 55, 20}, {20, 1, 30}, {20, 50, 30}},
        {"not enough to give: left as scaled", 40, {20, 20}, {30, 30}, {20, 20}},
        {"less than a pixel short: left alone", 100, {70.5, 29.5}, {1, 30}, {70.5, 29.5}},
        {"a size below one counts as one", 100, {0, 99}, {1, 1}, {1, 98}},
        {"a negative total shares nothing", -5, {10, 10}, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<YSplitter::Size> list = Entries(c.sizes, c.minimals);
        YSplitter::DistributeSizes(c.total, list);
        ASSERT_EQ(list.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_DOUBLE_EQ(list[i].size, c.want[i]) << c.name << ", entry " << i;
        }
    }
}

TEST(SplitterSizes, ADividerDragMovesOnlyItsTwoPanesAndStopsAtTheirMinimals)
{
    struct Case
    {
        const char* name;
        std::vector<double> sizes;
        std::vector<int32_t> minimals;
        int32_t divider;
        int32_t position;
        std::vector<double> want;
    };
    const std::vector<double> three{100, 100, 100};
    const std::vector<int32_t> minimals{10, 20, 30};
    // The position is where the divider should begin, counted from the start of the first pane.
    // The sum of the two panes beside it stays the same. For divider 1 at 150, its left pane
    // starts at 100 + 4 = 104, so it gets 150 - 104 = 46 and its neighbour 200 - 46 = 154. At 300
    // it would get 196, but the last pane keeps its 30, which leaves 170. With {12, 12}, the right
    // minimal would allow the left pane only 4, yet the left pane's own minimal of 10 wins.
    const Case cases[] = {
        {"to the left", three, minimals, 0, 50, {50, 150, 100}},
        {"past the right pane's minimal", three, minimals, 0, 195, {180, 20, 100}},
        {"past the left pane's minimal", three, minimals, 0, 3, {10, 190, 100}},
        {"the second divider counts after the first pane and divider",
         three,
         minimals,
         1,
         150,
         {100, 46, 154}},
        {"the second divider past the last pane's minimal", three, minimals, 1, 300, {100, 170, 30}},
        {"no divider after the last pane", three, minimals, 2, 150, {100, 100, 100}},
        {"a negative divider", three, minimals, -1, 150, {100, 100, 100}},
        {"too little room: the left pane's minimal wins", {12, 12}, {10, 20}, 0, 5, {10, 14}},
    };
    for (const Case& c : cases) {
        std::vector<YSplitter::Size> list = Entries(c.sizes, c.minimals);
        YSplitter::DragDivider(c.position, c.divider, Divider, list);
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_DOUBLE_EQ(list[i].size, c.want[i]) << c.name << ", entry " << i;
        }
    }
}

TEST_F(SplitterTest, ARowNeedsOneMoreThanItsTallestPaneAndTheSplitterAllItsLines)
{
    TestWindow window(300, 200);
    auto* splitter = new YSplitter(&window, "splitter", false);
    splitter->SetGridSize(2, 2);
    splitter->SetCellControl(0, 0, Pane(splitter, 15, 20));
    splitter->SetCellControl(1, 0, Pane(splitter, 25, 30));
    splitter->SetCellControl(0, 1, Pane(splitter, 40, 5));
    // The empty cell does not set the size of its lines: row 1 takes its minimal from the pane 5
    // high, and column 1 from the pane 25 wide.
    splitter->SetCellControl(1, 1, nullptr);
    int32_t w = 0;
    int32_t h = 0;
    splitter->GetMinimalContentSize(w, h);
    // Both lists are copies, so they are taken after the measuring call. Copies made earlier would
    // not show the minimals it works out.
    const std::vector<YSplitter::Size> rows = splitter->GetRowSizes();
    const std::vector<YSplitter::Size> columns = splitter->GetColumnSizes();
    EXPECT_EQ(rows[0].minimal, 31);
    EXPECT_EQ(rows[1].minimal, 6);
    EXPECT_EQ(columns[0].minimal, 41);
    EXPECT_EQ(columns[1].minimal, 26);
    // The dividers count towards the minimal size, one between two lines: 41 + 4 + 26 = 71 across
    // and 31 + 4 + 6 = 41 down.
    EXPECT_EQ(w, 41 + Divider + 26);
    EXPECT_EQ(h, 31 + Divider + 6);
}

TEST_F(SplitterTest, PanesLieBetweenTheDividersAndTheFirstRatiosGiveTheProportions)
{
    TestWindow window(300, 200);
    YSplitter* splitter = &ThreeToOne(window, 10, 10);
    YControl* left = splitter->GetCellControl(0, 0);
    YControl* right = splitter->GetCellControl(1, 0);
    Open(window);
    EXPECT_EQ(Bounds(*left), (YRect{0, 0, 149, 49}));
    EXPECT_EQ(Bounds(*right), (YRect{154, 0, 203, 49}));
    // Both ends of the divider's range are tested, 150 and 153, and then the pixels next to it,
    // 149 and 154, which belong to the panes.
    EXPECT_EQ(splitter->HitTestDividers(150, 20, false).column, 0);
    EXPECT_EQ(splitter->HitTestDividers(153, 20, false).column, 0);
    EXPECT_EQ(splitter->HitTestDividers(149, 20, false).column, -1);
    EXPECT_EQ(splitter->HitTestDividers(154, 20, false).column, -1);
}

TEST_F(SplitterTest, DraggingADividerMovesItsPanesUntilTheirMinimalsStopIt)
{
    struct Case
    {
        const char* name;
        int32_t grab; // x in the divider (150..153)
        int32_t moveTo;
        YRect wantLeft, wantRight;
    };
    // The divider keeps its distance from the mouse: grabbed at 153, it begins 3 pixels before the
    // pointer, so moving to 123 puts it at 120, just as 151 to 121 does. A pane stops at one pixel
    // more than its own minimal: the right one at 41, which leaves 200 - 41 = 159 for the left, or
    // 0 to 158, and the left one at 31, or 0 to 30.
    const Case cases[] = {
        {"by 30 to the left", 151, 121, {0, 0, 119, 49}, {124, 0, 203, 49}},
        {"the grab point keeps its place in the divider", 153, 123, {0, 0, 119, 49}, {124, 0, 203, 49}},
        {"stopped by the right pane's minimal", 151, 300, {0, 0, 158, 49}, {163, 0, 203, 49}},
        {"stopped by the left pane's minimal", 151, 5, {0, 0, 30, 49}, {35, 0, 203, 49}},
    };
    for (const Case& c : cases) {
        TestWindow window(400, 100);
        YSplitter* splitter = &ThreeToOne(window, 30, 40);
        YControl* left = splitter->GetCellControl(0, 0);
        YControl* right = splitter->GetCellControl(1, 0);
        Open(window);

        Press(Screen(*splitter, c.grab, 20));
        EXPECT_EQ(splitter->GetDraggedDividers().column, 0) << c.name;
        Move(Screen(*splitter, c.moveTo, 25));
        // The panes follow during the move, not only at the release. The release ends the drag and
        // must leave the layout as the last move made it.
        EXPECT_EQ(Bounds(*left), c.wantLeft) << c.name;
        EXPECT_EQ(Bounds(*right), c.wantRight) << c.name;
        Release(Screen(*splitter, c.moveTo, 25));
        EXPECT_EQ(splitter->GetDraggedDividers().column, -1) << c.name;
        EXPECT_EQ(Bounds(*right), c.wantRight) << c.name << ", after the release";
    }
}

TEST_F(SplitterTest, APressOnACrossingDragsBothDividers)
{
    TestWindow window(300, 200);
    YSplitter& splitter = MakeSplitter(window, 2, 2, 104, 104);
    Open(window);
    // 100 pixels each way shared 1 : 1: the dividers at 50..53 both ways.
    const YControl* bottomRight = splitter.GetCellControl(1, 1);
    ASSERT_EQ(Bounds(*bottomRight), (YRect{54, 54, 103, 103}));
    YCursor* cursor = nullptr;
    // The cursor depends on the dividers under the point: both at the crossing, only the column's
    // at 51, 20 and only the row's at 20, 51.
    EXPECT_EQ(splitter.GetCursorType(51, 51, cursor), YStdCursor::Size);
    EXPECT_EQ(splitter.GetCursorType(51, 20, cursor), YStdCursor::ArrowLR);
    EXPECT_EQ(splitter.GetCursorType(20, 51, cursor), YStdCursor::ArrowUD);

    Press(Screen(splitter, 51, 52));
    const YSplitter::Hit dragged = splitter.GetDraggedDividers();
    EXPECT_EQ(dragged.column, 0);
    EXPECT_EQ(dragged.row, 0);
    // The press was 1 pixel into the column divider and 2 into the row divider, and each keeps its
    // own offset. The column divider goes to 31 - 1 = 30 and the row divider to 72 - 2 = 70, so
    // the last pane starts at 34, 74.
    Move(Screen(splitter, 31, 72));
    EXPECT_EQ(Bounds(*splitter.GetCellControl(0, 0)), (YRect{0, 0, 29, 69}));
    EXPECT_EQ(Bounds(*bottomRight), (YRect{34, 74, 103, 103}));
    // During a drag the dragged dividers decide the cursor, not the point: 0, 0 lies in a pane.
    // After the release the same point gives the plain arrow again.
    EXPECT_EQ(splitter.GetCursorType(0, 0, cursor), YStdCursor::Size) << "while both are dragged";
    Release(Screen(splitter, 31, 72));
    EXPECT_EQ(splitter.GetCursorType(0, 0, cursor), YStdCursor::Arrow);
}

TEST_F(SplitterTest, AFramedSplitterIsHitWhereItsDividersAreDrawn)
{
    // The panel frame insets the remaining area by 6 across and 5 down.
    Bars().frames[static_cast<size_t>(YControlType::Panel)] = {2, 2, 6, 5};
    TestWindow window(300, 200);
    // The size allows for the insets on both sides: 116 - 2 * 6 and 114 - 2 * 5 both leave 104,
    // which is two panes of 50 and a divider.
    YSplitter& splitter = MakeSplitter(window, 2, 2, 116, 114, true);
    Open(window);
    ASSERT_EQ(splitter.remainingArea, (YRect{6, 5, 109, 108}));

    // The first column divider as painted: the first pixel of its colour on a row inside.
    const YBitmap image = Capture(window);
    // The search takes the colour of a divider at rest, so it has to come before the press, which
    // changes the bar to the drag colour.
    const uint32_t bar = Bars().verticalColor.ToWord();
    int32_t painted = -1;
    for (int32_t x = 0; x < splitter.width && painted < 0; ++x) {
        // The image has window coordinates, hence the 10 for the splitter's place. Row 20 of the
        // splitter lies in the first row of panes, 5 to 54, away from the row divider.
        if (PixelAt(image, 10 + x, 10 + 20) == bar) {
            painted = x;
        }
    }
    // The frame's inset plus the first pane's 50 pixels. The test stops here on a mismatch, since
    // the presses and rectangles below are worked out from this column.
    ASSERT_EQ(painted, 6 + 50);
    // The panes end and start beside it.
    EXPECT_EQ(Bounds(*splitter.GetCellControl(0, 0)).right, painted - 1);
    EXPECT_EQ(Bounds(*splitter.GetCellControl(1, 0)).left, painted + Divider);
    EXPECT_EQ(Bounds(*splitter.GetCellControl(0, 1)).top, 5 + 50 + Divider);
    // A press on its first painted pixel takes it; one pixel before it does not.
    EXPECT_EQ(splitter.HitTestDividers(painted - 1, 20, false).column, -1);
    Press(Screen(splitter, painted, 20));
    EXPECT_EQ(splitter.GetDraggedDividers().column, 0);
    // Ten pixels to the left take the divider from 56 to 46, so the first pane, which still starts
    // at the inset of 6, ends at 45.
    Move(Screen(splitter, painted - 10, 20));
    EXPECT_EQ(Bounds(*splitter.GetCellControl(0, 0)), (YRect{6, 5, 45, 54}));
    const YBitmap during = Capture(window);
    EXPECT_EQ(PixelAt(during, 10 + painted - 10, 10 + 20), Bars().dragColor.ToWord())
        << "the dragged divider, drawn where it went";
    Release(Screen(splitter, painted - 10, 20));
    // Nothing in the frame is a divider.
    EXPECT_EQ(splitter.HitTestDividers(painted - 10, 2, false).column, -1);
    // The row divider lies at 55 to 58, but x = 2 is in the frame, so the height alone must not
    // make it a hit.
    EXPECT_EQ(splitter.HitTestDividers(2, 5 + 50, false).row, -1);
}

TEST_F(SplitterTest, TheLoaderFillsTheCellsRowByRowWithTheChildren)
{
    struct Case
    {
        const char* name;
        const char* xml;
        int32_t columns, rows;
        std::vector<int32_t> cells; // the child index in each cell, row by row; -1 for none
        YControlType type;
    };
    // Children fill the cells in document order, row by row. Cells left over stay empty, and a
    // child beyond the last cell stays a child of the splitter without a cell: with one cell and
    // two panels, only the first is placed. A count of -2 becomes 0 columns, which leaves no cells
    // at all.
    const Case cases[] = {
        {"three children in 2 x 2",
         "<splitter columns='2' rows='2'><panel/><panel/><panel/></splitter>",
         2,
         2,
         {0, 1, 2, -1},
         YControlType::NoBackground},
        {"one cell by default, with a background",
         "<splitter background='1'><panel/><panel/></splitter>",
         1,
         1,
         {0},
         YControlType::Control},
        {"no background",
         "<splitter background='0' columns='3'><panel/></splitter>",
         3,
         1,
         {0, -1, -1},
         YControlType::NoBackground},
        {"a negative count is none",
         "<splitter columns='-2' rows='2'><panel/></splitter>",
         0,
         2,
         {},
         YControlType::NoBackground},
    };
    for (const Case& c : cases) {
        TestWindow window(300, 200);
        // Written with single quotes; the reader takes double ones.
        std::string document = std::string("<window>") + c.xml + "</window>";
        std::replace(document.begin(), document.end(), '\'', '"');
        YXmlItem root;
        ASSERT_TRUE(xmltest::Parse(root, document)) << c.name;
        window.LoadChildrenFromXml(root, false);
        // The assertions on the child count and the type end the test before the lines that would
        // index an empty list or use a null pointer.
        ASSERT_EQ(window.GetChildren().size(), 1u) << c.name;
        auto* splitter = dynamic_cast<YSplitter*>(window.GetChildren()[0]);
        ASSERT_NE(splitter, nullptr) << c.name;
        EXPECT_EQ(splitter->controlType, static_cast<int32_t>(c.type)) << c.name;
        ASSERT_EQ(splitter->GetColumnCount(), c.columns) << c.name;
        ASSERT_EQ(splitter->GetRowCount(), c.rows) << c.name;
        const std::vector<YControl*>& children = splitter->GetChildren();
        for (size_t cell = 0; cell < c.cells.size(); ++cell) {
            // The column count divides here. It can be 0 in a case, but that case lists no cells,
            // so the loop body does not run for it.
            const int32_t column = static_cast<int32_t>(cell) % c.columns;
            const int32_t row = static_cast<int32_t>(cell) / c.columns;
            YControl* want = c.cells[cell] < 0 ? nullptr : children[static_cast<size_t>(c.cells[cell])];
            EXPECT_EQ(splitter->GetCellControl(column, row), want) << c.name << ", cell " << cell;
        }
    }
}

TEST_F(SplitterTest, AGrownGridKeepsItsPanesAndADeletedPaneLeavesItsCellEmpty)
{
    TestWindow window(300, 200);
    YSplitter& splitter = MakeSplitter(window, 2, 1, 104, 50);
    YControl* first = splitter.GetCellControl(0, 0);
    YControl* second = splitter.GetCellControl(1, 0);
    // Growing the grid keeps each pane at its column and row. With 3 columns instead of 2, a
    // running cell number would mean another place, so the old cells must be carried over by their
    // coordinates.
    splitter.SetGridSize(3, 2);
    EXPECT_EQ(splitter.GetCellControl(0, 0), first);
    EXPECT_EQ(splitter.GetCellControl(1, 0), second);
    EXPECT_EQ(splitter.GetCellControl(2, 1), nullptr);
    // A new column starts with a share of 100.
    EXPECT_EQ(Shares(splitter.GetColumnSizes())[2], 100.0);
    splitter.SetCellControl(5, 0, first); // outside the grid: nothing happens
    Open(window);
    // The pane is deleted directly, without telling the splitter first. Its cell must let go of
    // the pointer, or the next layout would use a deleted control.
    delete second;
    EXPECT_EQ(splitter.GetCellControl(1, 0), nullptr);
    // Its cell now needs what an empty one needs, no longer the pane's 10 pixels.
    splitter.UpdateLayout();
    int32_t w = 0;
    int32_t h = 0;
    splitter.GetMinimalContentSize(w, h);
    // A line needs one pixel more than its largest cell, so the pane made this column 11. An empty
    // column needs 2.
    EXPECT_EQ(splitter.GetColumnSizes()[1].minimal, 2);
}

TEST_F(SplitterTest, ItStretchesWhereAShownPaneDoes)
{
    struct Case
    {
        const char* name;
        int32_t ratioX, ratioY;
        bool visible;
        uint8_t want;
    };
    // The result is a set of bits, 1 for across and 2 for down. A hidden pane adds neither, even
    // with both ratios set.
    const Case cases[] = {
        {"fixed both ways", 0, 0, true, 0},
        {"across", 100, 0, true, 1},
        {"down", 0, 100, true, 2},
        {"both, hidden", 100, 100, false, 0},
    };
    for (const Case& c : cases) {
        TestWindow window(300, 200);
        auto* splitter = new YSplitter(&window, "splitter", false);
        splitter->SetGridSize(2, 1);
        // The fixed pane has both ratios at 0, so that any direction reported comes from the other
        // pane.
        YControl* fixed = Pane(splitter, 10, 10);
        fixed->layoutRatioX = 0;
        fixed->layoutRatioY = 0;
        YControl* pane = Pane(splitter, 10, 10);
        pane->layoutRatioX = c.ratioX;
        pane->layoutRatioY = c.ratioY;
        pane->visible = c.visible;
        splitter->SetCellControl(0, 0, fixed);
        splitter->SetCellControl(1, 0, pane);
        // Starts with all bits set, so the call has to write the whole value. If it only added
        // bits, the cases that expect 0 would fail.
        uint8_t directions = 0xFF;
        splitter->GetAdaptDirections(directions);
        EXPECT_EQ(directions, c.want) << c.name;
    }
}

TEST_F(SplitterTest, TheSharesAreStoredAndComeBackInANewSplitter)
{
    YXmlItem stored("splitter");
    // Declared outside the block, because the first window and its splitter are gone by the time
    // the second one is compared with it.
    YRect left;
    {
        TestWindow window(300, 200);
        YSplitter& splitter = MakeSplitter(window, 2, 2, 104, 104);
        Open(window);
        Press(Screen(splitter, 51, 52));
        // Moves the crossing from 50, 50 to 30, 70, so the shares differ from the even split a new
        // splitter would have, and the columns differ from the rows.
        Move(Screen(splitter, 31, 72));
        Release(Screen(splitter, 31, 72));
        left = Bounds(*splitter.GetCellControl(0, 0));
        splitter.SaveState(stored);
    }
    // The attribute names are part of the stored format: plural for the columns, singular for the
    // rows. Renaming either would lose the shares in states that are already saved.
    EXPECT_EQ(stored.GetAttribute("columns0", YString()), YString("30"));
    EXPECT_EQ(stored.GetAttribute("columns1", YString()), YString("70"));
    EXPECT_EQ(stored.GetAttribute("row0", YString()), YString("70"));
    EXPECT_EQ(stored.GetAttribute("row1", YString()), YString("30"));

    TestWindow window(300, 200);
    YSplitter& splitter = MakeSplitter(window, 2, 2, 104, 104);
    // Loaded before the window opens, so the first layout already uses the stored 30 to 70 instead
    // of the even split.
    splitter.LoadState(stored);
    Open(window);
    EXPECT_EQ(Bounds(*splitter.GetCellControl(0, 0)), left);
}

TEST_F(SplitterTest, StoredSharesThatAreNoPixelsAreKeptOutOrLimited)
{
    struct Case
    {
        const char* name;
        const char* stored;
        double want; // the first column's share, from 100
    };
    // A share is limited to 0 at the bottom and 1e9 at the top. Text that is no number reads as 0,
    // but a number too large for a double is ignored, and the column keeps its 100.
    const Case cases[] = {
        {"a share", "40.5", 40.5},
        {"not a number reads as 0", "abc", 0.0},
        {"negative", "-7", 0.0},
        {"beyond any screen", "1e300", 1e9},
        {"out of the range of doubles", "1e999", 100.0},
    };
    for (const Case& c : cases) {
        TestWindow window(300, 200);
        YSplitter& splitter = MakeSplitter(window, 2, 1, 104, 50);
        YXmlItem item("splitter");
        item.SetAttribute("columns0", c.stored);
        // Only the first column has an attribute, so the second must keep its 100 in every case.
        splitter.LoadState(item);
        EXPECT_DOUBLE_EQ(Shares(splitter.GetColumnSizes())[0], c.want) << c.name;
        EXPECT_DOUBLE_EQ(Shares(splitter.GetColumnSizes())[1], 100.0) << c.name;
        // Laid out, the panes still lie inside the splitter.
        Open(window);
        // The splitter is 104 wide, so 103 is its last column. However large the first column's
        // share is, the layout scales the shares to the width, and the second pane must not be
        // pushed out to the right.
        const YRect second = Bounds(*splitter.GetCellControl(1, 0));
        EXPECT_LE(second.right, 103) << c.name;
        EXPECT_GE(second.left, 0) << c.name;
    }
}

} // namespace
