// The grid layout: the cursor that fills rows, spans, column widths from fixed controls, ratio and
// empty columns, shared row heights, the size pass and removing controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "controls/LayoutTestSupport.h"
#include "controls/YLayoutGrid.h"
#include "core/CoreTexts.h"
#include "io/StreamTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using layouttest::ExpectRect;
using streamtest::ExpectYException;

// Fixture for the grid tests. The rectangles compared here include their last pixel, so {10, 0,
// 309, 99} is 300 wide and 100 high. The style's metric is the space the grid leaves between
// columns, between rows and below its last row, which is why the tests set it before placing or
// measuring.
class GridTest : public layouttest::LayoutTest
{
protected:
    // A control that fills its cell across and keeps its height.
    YControl* Stretching(int32_t width, int32_t height)
    {
        YControl* control = Fixed(width, height);
        // Only the X ratio is set, so a row without vertical fill still takes its height from the
        // control.
        control->layoutRatioX = 1;
        return control;
    }
    // Loads one span attribute through the same call that reads a child's XML. The tests call it
    // after AddControl and before the next cell is filled, because a span loaded here also moves
    // the cursor that AddControl has already advanced.
    void Span(YLayoutGrid& grid, YControl* control, const char* name, const char* value)
    {
        YXmlItem element;
        element.SetAttribute(name, value);
        grid.LoadChildAttributes(control, element);
    }
};

// With a metric of 4, a 60 wide label leaves 300 - 60 - 4 = 236 for the second column, whether
// that column holds a ratio edit or nothing at all. An empty first column is different: it gets 0,
// and the fixed column beside it stays at 50 instead of growing.
TEST_F(GridTest, PlaceGivesColumnsTheirWidthsAndSharesTheRest)
{
    style->metric = 4;
    struct Case
    {
        const char* name;
        bool skipFirst; // the first column is left empty
        bool ratioEdit; // the second control is a ratio edit, not a fixed one
        int32_t column0, column1;
        int32_t secondLeft; // where the second control's cell starts
    };
    const Case cases[] = {
        {"label 60 and ratio edit in 300", false, true, 60, 236, 64},
        {"empty column beside one with a width", false, false, 60, 236, 64},
        {"empty first column", true, false, 0, 50, 4},
    };
    for (const Case& c : cases) {
        host.ClearLayouts();
        auto* grid = new YLayoutGrid(&host, 2, 0);
        if (c.skipFirst) {
            // The skipped column is 0 wide but still has its space after it, so the control starts
            // at 10 + 0 + 4 = 14.
            grid->SkipCell();
            YControl* only = Fixed(50, 20);
            grid->AddControl(only);
            grid->Place(&host, YRect{10, 0, 309, 99});
            EXPECT_EQ(grid->GetColumnWidth(0), c.column0) << c.name;
            EXPECT_EQ(grid->GetColumnWidth(1), c.column1) << c.name;
            EXPECT_EQ(only->x, 10 + c.secondLeft) << c.name;
            continue;
        }
        YControl* label = Fixed(60, 20);
        grid->AddControl(label);
        // A null second control leaves column 1 without any control, yet the column is expected to
        // be as wide as with the edit.
        YControl* second = c.ratioEdit ? Stretching(10, 20) : nullptr;
        if (second != nullptr) {
            grid->AddControl(second);
        }
        const YRect left = grid->Place(&host, YRect{10, 0, 309, 99});
        EXPECT_EQ(grid->GetColumnWidth(0), c.column0) << c.name;
        EXPECT_EQ(grid->GetColumnWidth(1), c.column1) << c.name;
        ExpectRect(Cell(label), YRect{10, 0, 69, 19}, c.name);
        if (second != nullptr) {
            ExpectRect(Cell(second), YRect{10 + c.secondLeft, 0, 309, 19}, c.name);
        }
        // Place returns what remains below the grid: one row of 20 plus the space of 4 puts its
        // top at 24, while left and right stay as they were given.
        ExpectRect(left, YRect{10, 24, 309, 99}, c.name);
    }
}

// The span is loaded after AddControl has moved the cursor to column 1, so loading it has to move
// the cursor once more, past the covered cell and on to row 1. Otherwise the next control would
// land underneath the wide one.
TEST_F(GridTest, HorizontalSpanCoversColumnsAndMovesTheCursorPastThem)
{
    style->metric = 4;
    auto* grid = new YLayoutGrid(&host, 2, 0);
    YControl* wide = Stretching(10, 30);
    grid->AddControl(wide);
    Span(*grid, wide, "hspan", "2");
    EXPECT_EQ(grid->GetCursorRow(), 1);
    EXPECT_EQ(grid->GetCursorColumn(), 0);
    YControl* left = Fixed(40, 20);
    YControl* right = Fixed(30, 20);
    grid->AddControl(left);
    grid->AddControl(right);
    EXPECT_EQ(grid->GetCell(0, 1), left);
    EXPECT_EQ(grid->GetCell(1, 1), right);

    // The span covers both columns and the space between them.
    grid->Place(&host, YRect{0, 0, 99, 99});
    // The spanning control asks for 10 and has a ratio, but neither changes the columns: they keep
    // the 40 and 30 of the fixed controls. The span is then 40 + 4 + 30 = 74 wide, so its last
    // pixel is 73, and the second row starts at 30 + 4 = 34.
    EXPECT_EQ(grid->GetColumnWidth(0), 40);
    EXPECT_EQ(grid->GetColumnWidth(1), 30);
    ExpectRect(Cell(wide), YRect{0, 0, 73, 29}, "spanning control");
    EXPECT_EQ(left->y, 34);
}

// A control spanning two rows does not give its height to either of them. Row 0 holds nothing else
// and so has height 0, and it also drops the space that would follow it, which is why the control
// in row 1 is placed at y 0.
TEST_F(GridTest, RowsOfHeightZeroTakeNoSpace)
{
    style->metric = 4;
    auto* grid = new YLayoutGrid(&host, 2, 0);
    YControl* tall = Fixed(20, 50);
    grid->AddControl(tall);
    Span(*grid, tall, "vspan", "2");
    grid->SkipCell();
    YControl* below = Fixed(20, 10);
    grid->AddControl(below);
    // An x that no placement in this area would produce, so an unchanged value proves that the
    // control was not moved.
    tall->x = -77;

    const YRect left = grid->Place(&host, YRect{0, 0, 99, 99});
    EXPECT_EQ(grid->GetRowHeight(0), 0);
    EXPECT_EQ(below->y, 0);
    EXPECT_EQ(tall->x, -77) << "a control in a row of height 0 is not placed";
    // Only row 1 counts: its height of 10 plus the space of 4. The 50 of the spanning control is
    // not part of it.
    ExpectRect(left, YRect{0, 14, 99, 99}, "below the grid");
}

// The area is 101 high because its bottom of 100 is included. Two rows with equal ratios share 101
// - 5 = 96, giving 48 each. The second row starts at 48 + 5 = 53 and ends exactly at 100.
TEST_F(GridTest, VerticalFillSharesTheHeightAmongRatioRows)
{
    style->metric = 5;
    auto* grid = new YLayoutGrid(&host, 1, 0);
    // Without vertical fill the rows would keep the height of their controls; the Y ratios matter
    // only together with this switch.
    grid->SetVerticalFill(true);
    YControl* first = Fixed(20, 10);
    YControl* second = Fixed(20, 10);
    for (YControl* control : {first, second}) {
        control->layoutRatioX = 1;
        control->layoutRatioY = 1;
        grid->AddControl(control);
    }
    const YRect left = grid->Place(&host, YRect{0, 0, 99, 100});
    EXPECT_EQ(grid->GetRowHeight(0), 48);
    EXPECT_EQ(grid->GetRowHeight(1), 48);
    ExpectRect(Cell(first), YRect{0, 0, 99, 47}, "first row");
    ExpectRect(Cell(second), YRect{0, 53, 99, 100}, "second row");
    // A used-up area is reported as a rectangle whose top lies below its bottom, not as a zero
    // rectangle.
    EXPECT_GT(left.top, left.bottom) << "nothing is left below";
}

// In the size pass the grid adds its height and the space below it to the used height, and takes
// the same amount off the height needed inside: 20 + 4 = 24, and 100 - 24 = 76. The needed width
// is the sum of the columns and the space between them, 60 + 4 + 30 = 94.
TEST_F(GridTest, ComputeSizeCountsTheGridAsATopStrip)
{
    style->metric = 4;
    struct Case
    {
        const char* name;
        bool spanOverEmpty; // one control 80 wide spanning both empty columns
        int32_t column0, column1, innerWidth, usedHeight;
    };
    const Case cases[] = {
        {"span over two empty columns", true, 80, 0, 84, 24},
        {"label and edit", false, 60, 30, 94, 24},
    };
    for (const Case& c : cases) {
        host.ClearLayouts();
        auto* grid = new YLayoutGrid(&host, 2, 0);
        if (c.spanOverEmpty) {
            YControl* wide = Fixed(80, 20);
            grid->AddControl(wide);
            Span(*grid, wide, "hspan", "2");
        } else {
            grid->AddControl(Fixed(60, 20));
            grid->AddControl(Fixed(30, 10));
        }
        // The 100 is the height already needed inside and the 7 is spare space at the bottom. A
        // top strip must leave the 7 alone.
        YSizeAccumulators sizes{0, 0, 0, 100, 0, 0, 0, 7};
        grid->ComputeCurrent(&host, sizes);
        EXPECT_EQ(grid->GetColumnWidth(0), c.column0) << c.name;
        EXPECT_EQ(grid->GetColumnWidth(1), c.column1) << c.name;
        EXPECT_EQ(sizes.innerWidthNeed, c.innerWidth) << c.name;
        EXPECT_EQ(sizes.usedHeight, c.usedHeight) << c.name;
        EXPECT_EQ(sizes.innerHeightNeed, 76) << c.name;
        EXPECT_EQ(sizes.spareTop, 0) << c.name << ": the inner need absorbed the space";
        EXPECT_EQ(sizes.spareBottom, 7) << c.name;
    }
}

// The column that needs most per unit of ratio sets the scale. The controls ask for 30 / 1 = 30
// and 90 / 2 = 45, so one unit is 45 and the columns become 45 and 90. With 30 as the unit, the
// second control would not fit its 60.
TEST_F(GridTest, RatioColumnsKeepTheirRatiosInTheSizePass)
{
    style->metric = 0;
    auto* grid = new YLayoutGrid(&host, 2, 0);
    YControl* narrow = Fixed(30, 10);
    narrow->layoutRatioX = 1;
    YControl* wide = Fixed(90, 10);
    wide->layoutRatioX = 2;
    grid->AddControl(narrow);
    grid->AddControl(wide);
    YSizeAccumulators sizes;
    grid->ComputeCurrent(&host, sizes);
    EXPECT_EQ(grid->GetColumnWidth(0), 45);
    EXPECT_EQ(grid->GetColumnWidth(1), 90);
}

// A row has 32 cells, so a column count is held between 1 and 32. The value 4294967298 is 2^32 +
// 2: cut to 32 bits it would pass as 2, so the expected 32 shows that the limit applies to the
// full number.
TEST_F(GridTest, ColumnCountsAreKeptWithinTheRowsCells)
{
    struct Case
    {
        const char* columns;
        int32_t expected;
    };
    for (const Case& c : {Case{"0", 1}, Case{"-3", 1}, Case{"2", 2}, Case{"32", 32}, Case{"40", 32},
                          Case{"4294967298", 32}}) {
        YLayoutGrid grid(nullptr, 1, 0);
        YXmlItem element;
        element.SetAttribute("columns", c.columns);
        element.SetAttribute("rows", "2");
        grid.LoadFromXml(element);
        EXPECT_EQ(grid.GetColumnCount(), c.expected) << c.columns;
        EXPECT_EQ(grid.GetRowCount(), 2) << c.columns;
    }
    // Filling 40 controls into a clamped grid wraps after the 32nd.
    YLayoutGrid grid(nullptr, 40, 0);
    std::vector<std::unique_ptr<YControl>> controls;
    for (int i = 0; i < 40; ++i) {
        controls.push_back(std::make_unique<YControl>(&host, YString::Empty));
        grid.AddControl(controls.back().get());
    }
    EXPECT_EQ(grid.GetRowCount(), 2);
    // Index 39 is the 40th control: 39 - 32 = 7, hence column 7 of row 1.
    EXPECT_EQ(grid.GetCell(7, 1), controls[39].get());
}

// The cursor stands at column 3 of row 0 when the count drops to 2, which is beyond the end of the
// row. The control in column 2 is detached from the grid, while the one in column 0 stays.
TEST_F(GridTest, LoweringTheColumnCountUnderTheCursorStartsANewRow)
{
    auto* grid = new YLayoutGrid(&host, 4, 0);
    YControl* kept = Fixed(10, 10);
    YControl* dropped = Fixed(10, 10);
    grid->AddControl(kept);
    grid->SkipCell();
    grid->AddControl(dropped);
    grid->SetColumnCount(2);
    EXPECT_EQ(dropped->holdingLayout, nullptr);
    YControl* next = Fixed(10, 10);
    grid->AddControl(next);
    YControl* after = Fixed(10, 10);
    grid->AddControl(after);
    EXPECT_EQ(grid->GetCell(0, 0), kept);
    // The cell that next receives is not checked. What matters is that the control after it opens
    // row 1 and leaves column 0 of row 0 untouched.
    EXPECT_EQ(grid->GetCell(0, 1), after) << "the cursor left the shortened row";
}

// Removing the only control of the last row removes that row too. The cursor steps back one row
// only if it stood in a later row than the removed one; its column never changes. With one column
// and two controls the cursor is at row 2, and removing the control in row 1 brings it to row 1.
TEST_F(GridTest, RemovingMovesTheCursorBackOnlyForRowsBeforeIt)
{
    struct Case
    {
        const char* name;
        int32_t columns;
        int32_t rows;     // rows made before filling
        int32_t fill;     // controls added through the cursor
        int32_t setRow;   // >= 0: one more control put into column 0 of this row
        int32_t removeAt; // index of the control removed (the set one is last)
        int32_t rowsAfter, cursorRowAfter, cursorColumnAfter;
    };
    const Case cases[] = {
        {"last row's only control, cursor after it", 1, 0, 2, -1, 1, 1, 1, 0},
        {"last row's only control, cursor in its row", 2, 0, 3, -1, 2, 1, 1, 1},
        {"a row below the cursor", 1, 3, 1, 2, 1, 2, 1, 0},
        {"row 0 with the cursor in it", 2, 0, 1, -1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        host.ClearLayouts();
        auto* grid = new YLayoutGrid(&host, c.columns, c.rows);
        std::vector<YControl*> controls;
        for (int32_t i = 0; i < c.fill; ++i) {
            controls.push_back(Fixed(10, 10));
            grid->AddControl(controls.back());
        }
        if (c.setRow >= 0) {
            controls.push_back(Fixed(10, 10));
            // SetCell fills a cell without moving the cursor, so this row can lie below it.
            grid->SetCell(0, c.setRow, controls.back());
        }
        grid->Remove(controls[static_cast<size_t>(c.removeAt)]);
        EXPECT_EQ(grid->GetRowCount(), c.rowsAfter) << c.name;
        EXPECT_EQ(grid->GetCursorRow(), c.cursorRowAfter) << c.name;
        EXPECT_EQ(grid->GetCursorColumn(), c.cursorColumnAfter) << c.name;
        // The next control never replaces one that is still in the grid.
        YControl* next = Fixed(10, 10);
        grid->AddControl(next);
        for (size_t i = 0; i < controls.size(); ++i) {
            if (static_cast<int32_t>(i) != c.removeAt) {
                EXPECT_EQ(controls[i]->holdingLayout, grid) << c.name << ": control " << i;
            }
        }
    }
}

// Replacing is not the same as removing and then adding. In "a.bc" the first row is empty for a
// moment once a is taken out; if the row were dropped then, b and c would move up and n would land
// in the wrong place.
TEST_F(GridTest, ReplacingACellKeepsEveryOtherControlInItsPlace)
{
    style->metric = 0;
    struct Case
    {
        const char* name;
        int32_t columns;
        const char* cells;    // row by row, '.' an empty cell
        int32_t column, row;  // the cell that gets the new control 'n'
        const char* expected; // the cells afterwards
    };
    const Case cases[] = {
        {"only control of the first of two rows", 2, "a.bc", 0, 0, "n.bc"},
        {"only control of the last row", 1, "ab", 0, 1, "an"},
        {"a control beside others", 2, "abc.", 1, 0, "anc."},
        {"an empty cell", 2, "a.bc", 1, 0, "anbc"},
    };
    for (const Case& c : cases) {
        host.ClearLayouts();
        auto* grid = new YLayoutGrid(&host, c.columns, 0);
        std::map<char, YControl*> named;
        for (const char* cell = c.cells; *cell != 0; ++cell) {
            if (*cell == '.') {
                grid->SkipCell();
            } else {
                named[*cell] = Fixed(10, 10);
                grid->AddControl(named[*cell]);
            }
        }
        named['n'] = Fixed(10, 10);
        YControl* replaced = grid->GetCell(c.column, c.row);
        grid->SetCell(c.column, c.row, named['n']);
        // Columns and rows of 10 with no space between them make each cell's position 10 times its
        // column and row. Index 3 with two columns is column 1, row 1, at {10, 10, 19, 19}.
        grid->Place(&host, YRect{0, 0, 10 * c.columns - 1, 99});

        const int32_t rows = static_cast<int32_t>(std::strlen(c.expected)) / c.columns;
        // An assertion that stops the test, because the loop below reads cells up to this row
        // count.
        ASSERT_EQ(grid->GetRowCount(), rows) << c.name;
        for (int32_t i = 0; i < rows * c.columns; ++i) {
            const char want = c.expected[i];
            const int32_t column = i % c.columns;
            const int32_t row = i / c.columns;
            YControl* cell = grid->GetCell(column, row);
            EXPECT_EQ(cell, want == '.' ? nullptr : named[want]) << c.name << ": cell " << i;
            if (cell != nullptr) {
                EXPECT_EQ(cell->holdingLayout, grid) << c.name << ": cell " << i;
                ExpectRect(Cell(cell), YRect{10 * column, 10 * row, 10 * column + 9, 10 * row + 9}, c.name);
            }
        }
        if (replaced != nullptr) {
            EXPECT_EQ(replaced->holdingLayout, nullptr) << c.name;
        }
        const std::string expected = c.expected;
        EXPECT_EQ(grid->GetControls().size(),
                  expected.size() - std::count(expected.begin(), expected.end(), '.'))
            << c.name << ": the layout lists only the controls in cells";
    }
}

// Each call must throw before it changes anything: the control removed once stays detached even
// after two failed attempts to put it into a cell. Column 32 is the first one past a row's 32
// cells.
TEST_F(GridTest, RemovingAControlTwiceOrACellOutsideTheGridThrows)
{
    auto* grid = new YLayoutGrid(&host, 2, 1);
    YControl* control = Fixed(10, 10);
    grid->AddControl(control);
    grid->Remove(control);
    const std::string outOfRange = YString(CoreTexts::IndexOutOfRange).ToStdUtf8();
    ExpectYException([&] { grid->Remove(control); }, outOfRange, 0, "second remove");
    ExpectYException([&] { grid->SetCell(2 + 30, 0, control); }, outOfRange, 0, "column 32");
    ExpectYException([&] { grid->SetCell(0, 5, control); }, outOfRange, 0, "row 5");
    EXPECT_EQ(control->holdingLayout, nullptr);
}

// In the flags 1 stands for horizontal and 2 for vertical. The control adapts both ways, but the
// grid passes on the vertical bit only while it fills the height.
TEST_F(GridTest, AdaptsVerticallyOnlyWithVerticalFill)
{
    auto* grid = new YLayoutGrid(&host, 1, 0);
    auto* adapting = static_cast<layouttest::AdaptingControl*>(
        Own(std::make_unique<layouttest::AdaptingControl>(&host, 3)));
    grid->AddControl(adapting);
    EXPECT_EQ(grid->GetAdaptFlags(), 1);
    grid->SetVerticalFill(true);
    EXPECT_EQ(grid->GetAdaptFlags(), 3);
}

} // namespace
