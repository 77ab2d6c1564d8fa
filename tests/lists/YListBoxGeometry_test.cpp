// List box geometry: rows across the columns with a fixed height, columns filled downwards with
// content heights, hit tests, scrolling, and the column settings that leave no column.
#include <gtest/gtest.h>

#include "lists/ListBoxTestSupport.h"
#include "widgets/YScrollBar.h"

namespace {

using listtest::Drawn;
using listtest::ListBoxTest;
using listtest::RecordingList;
using listtest::RowHeight;

// One list setup and what it must show. The rectangles include their right and bottom edges: {0,
// 0, 99, 19} is 100 wide and 20 high.
struct Layout
{
    const char* name;
    int32_t itemHeight; // 0: content heights
    std::vector<int32_t> heights;
    int32_t columns;
    int32_t width;
    int32_t height;
    std::vector<YRect> rectangles; // of the items 0, 1, ...; empty: not shown
    // Counts places, not items: five rows of two columns give 10 even with five items in the list.
    int32_t visible;
    int32_t fullyVisible;
};

// Each setup is checked twice, through the rectangles the list reports and through what it really
// paints, so that the two cannot drift apart.
TEST_F(ListBoxTest, ItemsLieAcrossTheRowsWithAFixedHeightAndDownTheColumnsWithContentHeights)
{
    // A default rectangle is empty and marks an item that is not shown.
    const YRect none;
    const std::vector<int32_t> five(5, RowHeight);
    const std::vector<int32_t> tall(5, 30);
    // In the second case two items of 30 fit into 70 and a third would end at 90, so it opens the
    // next column. The last column has none to pass items on to, so item 4 stays there cut off at
    // 60 to 89: 5 visible, 4 fully. In the last case 15 is less than a row of 20, so nothing is
    // drawn, yet the count still gives one row of two columns.
    const Layout cases[] = {
        {"fixed, two columns",
         RowHeight,
         five,
         2,
         200,
         100,
         {{0, 0, 99, 19}, {100, 0, 199, 19}, {0, 20, 99, 39}, {100, 20, 199, 39}, {0, 40, 99, 59}},
         10,
         10},
        {"content heights, two columns: the last column ends partly visible",
         0,
         tall,
         2,
         200,
         70,
         {{0, 0, 99, 29}, {0, 30, 99, 59}, {100, 0, 199, 29}, {100, 30, 199, 59}, {100, 60, 199, 89}},
         5,
         4},
        {"content heights, one column",
         0,
         {10, 40, 15},
         1,
         80,
         60,
         {{0, 0, 79, 9}, {0, 10, 79, 49}, {0, 50, 79, 64}},
         3,
         2},
        {"fixed, a partly visible row",
         RowHeight,
         five,
         1,
         50,
         50,
         {{0, 0, 49, 19}, {0, 20, 49, 39}, {0, 40, 49, 59}, none, none},
         3,
         2},
        {"fixed, lower than one row: no row at all",
         RowHeight,
         five,
         2,
         100,
         15,
         {none, none, none, none, none},
         2,
         0},
    };
    for (const Layout& c : cases) {
        RecordingList& list = MakeList(c.width, c.height, c.heights);
        // A fixed height overrides the heights the items were made with; 0 lets these count again.
        list.SetItemHeight(c.itemHeight);
        list.SetColumnCount(c.columns);
        Open();
        EXPECT_EQ(list.GetVisibleCount(), c.visible) << c.name;
        EXPECT_EQ(list.GetFullyVisibleCount(), c.fullyVisible) << c.name;
        std::vector<int32_t> shown;
        for (size_t i = 0; i < c.rectangles.size(); ++i) {
            EXPECT_EQ(list.GetItemRectangle(static_cast<int32_t>(i)), c.rectangles[i])
                << c.name << ", item " << i;
            if (!c.rectangles[i].IsEmpty()) {
                shown.push_back(static_cast<int32_t>(i));
            }
        }
        std::vector<int32_t> drawn;
        // An item that is drawn although its expected rectangle is empty fails the rectangle check
        // here and the list of drawn items below.
        for (const Drawn& d : PaintList(list)) {
            drawn.push_back(d.index);
            EXPECT_EQ(d.rectangle, c.rectangles[static_cast<size_t>(d.index)]) << c.name;
        }
        // Compares the order as well: the items have to be painted by rising index.
        EXPECT_EQ(drawn, shown) << c.name;
        // Deletes the list along with its window, so the reference must not be used after this;
        // the next round makes both anew.
        window.reset();
    }
}

TEST_F(ListBoxTest, APointMapsToTheItemDrawnThereOrPastAPartlyVisibleLastColumn)
{
    struct Case
    {
        const char* name;
        int32_t itemHeight;
        std::vector<int32_t> heights;
        int32_t columns;
        int32_t width;
        int32_t height;
        YPoint point;
        int32_t index;
    };
    // Fixed: (150, 25) is column 150 / 100 = 1 and row 25 / 20 = 1, so 1 * 2 + 1 = 3. Content: at
    // y 65 the item cut off at 60 to 89 is item 2, and the hit moves on to 3 if there is one. With
    // heights 30, 50, 30 item 1 would end at 80, past 70, so item 0 is alone in the first column
    // and a point below it gives 1.
    const Case cases[] = {
        {"fixed: second column, second row",
         RowHeight,
         std::vector<int32_t>(6, 20),
         2,
         200,
         100,
         {150, 25},
         3},
        {"fixed: a partly visible row hits its item",
         RowHeight,
         std::vector<int32_t>(6, 20),
         1,
         50,
         50,
         {5, 45},
         2},
        {"fixed: below the last item, the last one",
         RowHeight,
         std::vector<int32_t>(3, 20),
         1,
         50,
         100,
         {5, 90},
         2},
        {"fixed: right of the columns, the last column",
         RowHeight,
         std::vector<int32_t>(6, 20),
         2,
         200,
         100,
         {400, 5},
         1},
        {"content: the partly visible item hits the one after it",
         0,
         {30, 30, 30, 30},
         1,
         50,
         70,
         {5, 65},
         3},
        {"content: with none after it, the last item", 0, {30, 30, 30}, 1, 50, 70, {5, 65}, 2},
        {"content: second column, first item", 0, {30, 30, 30, 30, 30}, 2, 200, 70, {150, 10}, 2},
        {"content: first column, second item", 0, {30, 30, 30, 30, 30}, 2, 200, 70, {10, 45}, 1},
        {"content: below the items of a first column", 0, {30, 50, 30}, 2, 200, 70, {10, 65}, 1},
        {"content: above the list", 0, {30, 30, 30}, 1, 50, 70, {5, -10}, 0},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(c.width, c.height, c.heights);
        list.SetItemHeight(c.itemHeight);
        list.SetColumnCount(c.columns);
        Open();
        // With items in the list, points outside them are brought back to an item and never give
        // -1.
        EXPECT_EQ(list.HitTest(c.point.x, c.point.y), c.index) << c.name;
        window.reset();
    }
}

TEST_F(ListBoxTest, TheScrollMaximumCountsWholeRowsOfSeveralColumns)
{
    struct Case
    {
        const char* name;
        int32_t items;
        int32_t columns;
        int32_t maximum;
        int32_t page;
        bool enabled;
    };
    // Ten items in three columns take four rows, the last one partly filled, and count as 4 * 3 =
    // 12; the page is two rows of three, 6. In one column the maximum is the last index, 9. When
    // everything fits the bar is disabled. An empty list still has a page of 1.
    const Case cases[] = {
        {"ten items in three columns", 10, 3, 12, 6, true},
        {"ten items in one column", 10, 1, 9, 2, true},
        {"two items that fit", 2, 1, 1, 2, false},
        {"no items", 0, 1, 0, 1, false},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(150, 40, c.items);
        list.SetColumnCount(c.columns);
        Open();
        YScrollBar& bar = *list.GetScrollBar();
        EXPECT_EQ(bar.GetMinimum(), 0) << c.name;
        EXPECT_EQ(bar.GetMaximum(), c.maximum) << c.name;
        EXPECT_EQ(bar.GetPage(), c.page) << c.name;
        EXPECT_EQ(bar.enabled, c.enabled) << c.name;
        // Only a list without items answers a hit test with -1, so callers have to expect it.
        if (c.items == 0) {
            EXPECT_EQ(list.HitTest(5, 5), -1) << c.name;
            EXPECT_TRUE(PaintList(list).empty()) << c.name;
        }
        window.reset();
    }
}

TEST_F(ListBoxTest, ScrollingStartsAtARowAndNeverShowsLessThanItCould)
{
    struct Case
    {
        const char* name;
        int32_t itemHeight;
        int32_t columns;
        int32_t request;
        int32_t first;
    };
    // Two rows of 20 fit into 40. With two columns, 3 lies in the row that starts at 2. With three
    // columns the four rows start at 0, 3, 6 and 9, and the last two fill the view from 6, so 9
    // becomes 6. In one column the last page starts at 10 - 2 = 8.
    const Case cases[] = {
        {"two columns: a row start", RowHeight, 2, 3, 2},
        {"three columns: past the end, the last whole rows", RowHeight, 3, 9, 6},
        {"one column: the last page", RowHeight, 1, 9, 8},
        {"content heights: the last page", 0, 1, 9, 8},
        {"before the first item", RowHeight, 1, -4, 0},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(200, 40, 10);
        listtest::Journal journal;
        journal.Watch(list);
        list.SetItemHeight(c.itemHeight);
        list.SetColumnCount(c.columns);
        Open();
        list.SetFirstVisible(c.request);
        Settle();
        EXPECT_EQ(list.GetFirstVisibleIndex(), c.first) << c.name;
        EXPECT_EQ(list.GetScrollBar()->GetPosition(), c.first) << c.name;
        // The event comes only when the view really moved: a request of -4 ends at 0, where the
        // list already was.
        EXPECT_EQ(journal.scrolled, c.first != 0 ? 1 : 0) << c.name;
        window.reset();
    }
}

// The other direction of the test above: here the scroll bar moves first and the list has to
// follow.
TEST_F(ListBoxTest, TheViewFollowsTheScrollBar)
{
    RecordingList& list = MakeList(100, 60, 10);
    listtest::Journal journal;
    journal.Watch(list);
    Open();
    list.GetScrollBar()->SetPosition(5, true);
    Settle();
    EXPECT_EQ(list.GetFirstVisibleIndex(), 5);
    // Scrolling moves only the view; the current item may well lie outside it.
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(journal.scrolled, 1);
}

TEST_F(ListBoxTest, SelectingAnItemBelowTheViewScrollsItIntoView)
{
    RecordingList& list = MakeList(100, 60, 10);
    Open();
    list.SetSelected(7, true);
    EXPECT_EQ(list.GetCurrentIndex(), 7);
    // Three rows fit into 60. The view moves just far enough for item 7 to be the last row, 7 - 3
    // + 1 = 5.
    EXPECT_EQ(list.GetFirstVisibleIndex(), 5);
    list.SetSelected(1, true);
    // Item 1 lies above the view, so here it becomes the first row.
    EXPECT_EQ(list.GetFirstVisibleIndex(), 1);
}

TEST_F(ListBoxTest, NoColumnShowsNoItemAndDividesByNothing)
{
    struct Case
    {
        const char* name;
        bool compute;
        int32_t columnWidth;
        int32_t columnCount;
    };
    // The computed count is the client width over the column width: 200 / 300 gives 0, and a width
    // of 0 has to give 0 too without being divided by. In both cases it replaces the count of 1
    // that was set.
    const Case cases[] = {
        {"computed count, column width 0", true, 0, 1},
        {"computed count, client narrower than one column", true, 300, 1},
        {"column count 0", false, 10, 0},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(200, 100, 6);
        list.SetColumnWidth(c.columnWidth);
        list.SetColumnCount(c.columnCount);
        list.SetComputeColumnCount(c.compute);
        Open();
        // Brings the column count up to date before it is read.
        list.Actualise();
        EXPECT_EQ(list.GetColumnCount(), 0) << c.name;
        EXPECT_EQ(list.GetVisibleCount(), 0) << c.name;
        EXPECT_TRUE(list.GetItemRectangle(0).IsEmpty()) << c.name;
        EXPECT_TRUE(PaintList(list).empty()) << c.name;
        // There are items, so the hit test gives the first one and not -1, even with nothing
        // shown.
        EXPECT_EQ(list.HitTest(50, 50), 0) << c.name;
        // Scrolling and ensuring visibility have no result to check; they must simply get through
        // with zero columns. Selecting still works, as the current item does not depend on the
        // view.
        list.SetFirstVisible(3);
        list.EnsureVisible(5);
        list.SetSelected(4, true);
        EXPECT_EQ(list.GetCurrentIndex(), 4) << c.name;
        window.reset();
    }
}

TEST_F(ListBoxTest, TheMinimalSizeCountsTheCheckBoxesOfEveryColumn)
{
    RecordingList& list = MakeList(200, 100, 3);
    list.SetColumnCount(3);
    int32_t width = 0;
    int32_t height = 0;
    list.GetMinimalContentSize(width, height);
    // Each column needs its box with 4 pixels on either side, so the width of one is taken three
    // times.
    EXPECT_EQ(width, (listtest::BoxSize + 2 * 4) * 3);
    EXPECT_EQ(height, 2 * RowHeight);
    list.SetItemHeight(0);
    list.GetMinimalContentSize(width, height);
    // Without a fixed row height there is no row to measure, so the two rows required above fall
    // away.
    EXPECT_EQ(height, 0);
}

} // namespace
