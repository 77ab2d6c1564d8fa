// What a list box asks its style to draw for each item: the background with the item's flags and
// whether it is the current item, and the check box by the item's check state alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListBoxTestSupport.h"

namespace {

using namespace listtest;

// Records the style's item pieces as "background <flags> <current>" and "check <state>".
class ItemRecordingStyle : public guitest::BaseTestStyle
{
public:
    ItemRecordingStyle()
    {
        metrics[static_cast<size_t>(YStyleMetric::DefaultListBoxItemHeight)] = RowHeight;
        metrics[static_cast<size_t>(YStyleMetric::ListBoxItemCheckBoxSize)] = BoxSize;
    }
    void DrawItemBackground(YControl*, YDrawer&, const YRect&, int32_t itemFlags, bool current) override
    {
        drawn.push_back("background " + std::to_string(itemFlags) + (current ? " current" : ""));
    }
    void DrawItemCheckBox(YControl*, YDrawer&, int32_t state, const YRect&) override
    {
        drawn.push_back("check " + std::to_string(state));
    }

    std::vector<std::string> drawn;
};

TEST_F(ListBoxTest, TheStyleDrawsEachCheckBoxByTheItemsCheckStateAlone)
{
    RecordingList& list = MakeList(100, 3 * RowHeight, 3);
    list.SetListFlag(YListBoxBase::MultipleSelection, true);
    list.SetListFlag(YListBoxBase::ItemChecks, true);
    ItemRecordingStyle recording;
    list.SetStyle(&recording);
    Open();
    // Checked and current, off and selected, grayed.
    list.SetItemCheckState(0, 1, false);
    list.SetItemSelected(1, true, false);
    list.SetItemCheckState(2, 2, false);
    list.SetItemSelected(0, false, false);
    Settle();
    recording.drawn.clear();
    PaintList(list);
    const std::vector<std::string> expected = {
        "background 37 current", "check 1", // enabled, with a check box, checked
        "background 44",         "check 0", // enabled, with a check box, selected
        "background 38",         "check 2", // enabled, with a check box, grayed
    };
    EXPECT_EQ(recording.drawn, expected);
    list.SetStyle(nullptr);
}

// Content of a fixed height that counts how often it is measured.
class CountedBlock : public Block
{
public:
    CountedBlock(int32_t height, int32_t& measured) : Block(height), m_height(height), m_measured(measured) {}
    YContentObject* Clone() override { return new CountedBlock(m_height, m_measured); }
    int32_t GetHeightForWidth(const YContent& content, YDrawer& drawer, int32_t width,
                              int32_t* lines) override
    {
        ++m_measured;
        return Block::GetHeightForWidth(content, drawer, width, lines);
    }

private:
    int32_t m_height;
    int32_t& m_measured;
};

TEST_F(ListBoxTest, APaintOfContentHeightsMeasuresEachShownItemOnceAndDrawsItWhereItLies)
{
    RecordingList& list = MakeList(300, 100, 0);
    list.SetItemHeight(0);
    list.SetColumnCount(3);
    int32_t measured = 0;
    for (int32_t i = 0; i < 60; ++i) {
        YContent content;
        content.Edit().SetContentObject(new CountedBlock(10 + i % 3 * 5, measured), true);
        content.Edit().SetMargins(0, 0);
        list.AddItem(new YListBoxItem(content));
    }
    Open();
    list.SetFirstVisible(7);
    Settle();
    list.drawn.clear();
    measured = 0;
    PaintList(list);
    ASSERT_GT(list.drawn.size(), 15u);
    // One layout walk for the whole paint: each column measures one item more, the one that ends it.
    EXPECT_LE(measured, static_cast<int32_t>(list.drawn.size()) + 3);
    for (const Drawn& drawn : list.drawn) {
        EXPECT_EQ(drawn.rectangle, list.GetItemRectangle(drawn.index)) << drawn.index;
    }
    EXPECT_EQ(list.drawn.front().index, list.GetFirstVisibleIndex());
    EXPECT_EQ(list.drawn.back().index, list.GetFirstVisibleIndex() + list.GetVisibleCount() - 1);
}

} // namespace
