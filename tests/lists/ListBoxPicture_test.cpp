// A picture of a list box drawn with the built-in default style, compared with its golden: a
// multiple-selection list with check boxes in their three states, selected rows and the current row,
// rich-text rows of different heights, a last row partly visible and the scroll bar.
#include <gtest/gtest.h>

#include <string>

#include "controls/YSTML.h"
#include "lists/YListBox.h"
#include "support/DefaultStyleWindowTest.h"
#include "widgets/YScrollBar.h"

namespace {

using defaultwindowtest::DefaultStyleWindowTest;
using defaultwindowtest::Window;

// A rich-text row of the given markup.
class MarkupItem : public YSTMLListBoxItem<0>
{
public:
    MarkupItem(const char* markup, uint8_t checkState) : m_markup(markup)
    {
        flags = static_cast<uint8_t>(NewItemFlags | checkState);
    }
    YSTML* BuildSTML(YControl*, bool) override
    {
        auto* document = new YSTML();
        document->Parse(YString::FromUtf8(m_markup));
        return document;
    }

private:
    std::string m_markup;
};

using MarkupList = YListBoxT<MarkupItem>;

class ListBoxPictureTest : public DefaultStyleWindowTest
{
};

TEST_F(ListBoxPictureTest, AMultipleSelectionListWithCheckBoxesAndRowsOfDifferentHeights)
{
    Window window(280, 200);
    auto* list = new MarkupList(&window, "list");
    list->x = 10;
    list->y = 10;
    list->width = 260;
    list->height = 150;
    list->followsMinimalSize = false;
    list->SetListFlag(YListBoxBase::MultipleSelection, true);
    list->SetListFlag(YListBoxBase::ItemChecks, true);
    list->SetItemHeight(0);
    const struct
    {
        const char* markup;
        uint8_t checkState;
    } rows[] = {
        {"<b>Reverb</b> rooms and halls", 1},
        {"<b>Delay</b><p>Echoes that follow the tempo", 0},
        {"<b>Chorus</b><p>Widens a voice with copies of it played slightly out of tune", 2},
        {"<b>Compressor</b>", 1},
        {"<b>Limiter</b><p>Keeps the peaks below the ceiling you set", 0},
        {"<b>Gate</b>", 0},
    };
    for (const auto& row : rows) {
        list->AddItem(new MarkupItem(row.markup, row.checkState));
    }
    Open(window);
    list->SetFocus();
    // The current row is not selected; the rows above and below it are.
    list->SetSelected(2, false);
    list->SetItemSelected(1, true, false);
    list->SetItemSelected(3, true, false);
    list->SetItemSelected(0, false, false);
    Settle();

    EXPECT_EQ(list->GetCurrentIndex(), 2);
    EXPECT_EQ(list->GetFirstSelectedIndex(), 1);
    // The fifth row is cut by the bottom, and the bar scrolls to the sixth.
    const YRect last = list->GetItemRectangle(4);
    EXPECT_LE(last.top, list->clientRect.bottom);
    EXPECT_GT(last.bottom, list->clientRect.bottom);
    ASSERT_NE(list->GetScrollBar(), nullptr);
    EXPECT_TRUE(list->GetScrollBar()->IsShown());
    ExpectPicture(window, "lists/multiple_selection_with_checks.png");
}

} // namespace
