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

} // namespace
