// Selection and checks: the current item, the selected marks of a multiple-selection list, check
// states toggled one by one or for the whole selection, and the events that tell of it.
#include <gtest/gtest.h>

#include "lists/ListBoxTestSupport.h"

namespace {

using listtest::ListBoxTest;
using listtest::RecordingList;

// The check state lies in the two lowest bits of an item's flags, 0 being unchecked. The other
// constants are single flags combined with it.
constexpr uint8_t Checked = 1;
constexpr uint8_t Grayed = 2;
constexpr uint8_t Enabled = YListBoxItemBaseWithFeatures::Enabled;
constexpr uint8_t Mark = YListBoxItemBaseWithFeatures::SelectedMark;
constexpr uint8_t Box = YListBoxItemBaseWithFeatures::HasCheckBox;

std::string CheckStates(RecordingList& list)
{
    std::string states;
    for (int32_t i = 0; i < list.GetItemCount(); ++i) {
        // Masking with 3 drops every flag but the check state, so an enabled, marked item with
        // state 2 gives the digit 2.
        states += static_cast<char>('0' + (list.GetItemFlags(i) & 3));
    }
    return states;
}

TEST_F(ListBoxTest, TogglingAChecksItsItemOrTheWholeSelectionThroughEnabledItemsOnly)
{
    struct Case
    {
        const char* name;
        bool multiple;
        std::vector<uint8_t> flags;
        int32_t toggled;
        const char* states;
        std::vector<std::string> events;
    };
    // The toggled item decides the new state: 0 becomes 1, and 1 or 2 would become 0 only as far
    // as the cases show it for grayed. In the five-item case item 0 goes to 1 and takes the marked
    // items along: c is checked already and raises no event, d is disabled and stays 0, e becomes
    // 1. That gives 10101 and the events a and e.
    const Case cases[] = {
        {"grayed becomes unchecked", false, {Enabled | Box | Grayed, Enabled | Box}, 0, "00", {"a"}},
        {"unchecked becomes checked", false, {Enabled | Box, Enabled | Box}, 1, "01", {"b"}},
        {"a disabled item is left alone", false, {Box, Enabled | Box}, 0, "00", {}},
        {"a selected item takes every selected enabled item along",
         true,
         {Enabled | Box | Mark, Enabled | Box, Enabled | Box | Mark | Checked, Box | Mark,
          Enabled | Box | Mark},
         0,
         "10101",
         {"a", "e"}},
        {"a selected disabled item still takes the others along",
         true,
         {Box | Mark, Enabled | Box | Mark},
         0,
         "01",
         {"b"}},
        {"an unselected item of a multiple selection alone",
         true,
         {Enabled | Box | Mark, Enabled | Box},
         1,
         "01",
         {"b"}},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(100, 100, static_cast<int32_t>(c.flags.size()));
        list.SetListFlag(YListBoxBase::MultipleSelection, c.multiple);
        list.SetListFlag(YListBoxBase::ItemChecks, true);
        for (size_t i = 0; i < c.flags.size(); ++i) {
            // The flags are written straight into the item, before the journal watches, so a case
            // can start from any mix of bits and the journal holds only what the toggle caused.
            list.GetItem(static_cast<int32_t>(i))->flags = c.flags[i];
        }
        listtest::Journal journal;
        journal.Watch(list);
        Open();
        list.ToggleItemCheck(c.toggled, true);
        Settle();
        EXPECT_EQ(CheckStates(list), c.states) << c.name;
        EXPECT_EQ(journal.checked, c.events) << c.name;
        // The window is dropped while the journal is still alive, since the journal would
        // otherwise be destroyed first, at the end of the pass.
        window.reset();
    }
}

TEST_F(ListBoxTest, SelectingAllMarksDisabledItemsWhichCheckingTheSelectionSkips)
{
    RecordingList& list = MakeList(100, 100, 4);
    list.SetListFlag(YListBoxBase::MultipleSelection, true);
    list.GetItem(2)->flags = Box; // disabled
    listtest::Journal journal;
    journal.Watch(list);
    Open();
    // Marking four items raises one selection event, not four.
    list.SetAllSelected(true, true);
    Settle();
    EXPECT_EQ(list.Marked(), "0 1 2 3");
    EXPECT_EQ(journal.selectionChanged, 1);
    // Item 2 is marked but lacks the Enabled bit, so its state stays 0 and c is missing from the
    // events.
    list.SetCheckStateOfSelected(Checked, true);
    Settle();
    EXPECT_EQ(CheckStates(list), "1101");
    EXPECT_EQ(journal.checked, (std::vector<std::string>{"a", "b", "d"}));
    // Without notification the marks go, the last one included, and the event count stays at 1.
    list.SetAllSelected(false, false);
    Settle();
    EXPECT_EQ(list.Marked(), "");
    EXPECT_EQ(journal.selectionChanged, 1);
}

TEST_F(ListBoxTest, ASingleSelectionTellsOnlyOfAChangedCurrentItem)
{
    RecordingList& list = MakeList(100, 100, 4);
    listtest::Journal journal;
    journal.Watch(list);
    Open();
    struct Step
    {
        int32_t index;
        int32_t current;
        int events;
    };
    // Each step holds the index asked for, the current index expected after it and the running
    // total of events. Asking for 2 again changes nothing, 9 and -1 lie outside the four items and
    // are ignored, and only the move to 0 brings the total to 2.
    const Step steps[] = {{2, 2, 1}, {2, 2, 1}, {9, 2, 1}, {-1, 2, 1}, {0, 0, 2}};
    for (const Step& s : steps) {
        list.SetSelected(s.index, true);
        Settle();
        EXPECT_EQ(list.GetCurrentIndex(), s.current) << "to " << s.index;
        EXPECT_EQ(list.GetAnchorIndex(), s.current) << "to " << s.index;
        EXPECT_EQ(journal.selectionChanged, s.events) << "to " << s.index;
    }
}

TEST_F(ListBoxTest, AMultipleSelectionAlwaysKeepsOneMarkAndTheCurrentIndexAnItem)
{
    RecordingList& list = MakeList(100, 100, 3);
    list.SetListFlag(YListBoxBase::MultipleSelection, true);
    Open();
    // Nothing was selected by hand: the list itself has marked item 0.
    EXPECT_EQ(list.Marked(), "0");
    list.SetSelected(2, false);
    list.SetItemSelected(0, false, false);
    // Item 2 is now both the current item and the only marked one, so removing it puts both rules
    // to the test. Of the two items left, the last one, index 1, takes over the mark and the
    // current index.
    list.SetItemSelected(2, true, false);
    list.RemoveItemAt(2);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(list.Marked(), "1");
    list.RemoveAllItems();
    // An empty list still reports 0 as its current index, which then names no item. The first
    // selected index does tell, with -1.
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(list.GetFirstSelectedIndex(), -1);
}

TEST_F(ListBoxTest, TheOnlyEnabledCurrentFlagSkipsDisabledItems)
{
    RecordingList& list = MakeList(100, 100, 4);
    list.SetListFlag(YListBoxBase::OnlyEnabledCurrent, true);
    // Items 0 and 1 lose all their flags, Enabled among them, so item 2 is the first that may be
    // current.
    list.GetItem(0)->flags = 0;
    list.GetItem(1)->flags = 0;
    Open();
    list.Actualise();
    EXPECT_EQ(list.GetCurrentIndex(), 2);
}

TEST_F(ListBoxTest, ItemsAreFoundByTextWithoutRegardToCase)
{
    RecordingList& list = MakeList(100, 100, 0);
    list.AddItem(listtest::BlockItem("Chorus", 20));
    list.AddItem(listtest::BlockItem("Écho", 20));
    struct Case
    {
        const char* text;
        int32_t index;
    };
    // Accents are ignored as well as case, so echo finds the second item. An empty text finds
    // nothing.
    const Case cases[] = {{"chorus", 0}, {"CHORUS", 0}, {"echo", 1}, {"", -1}, {"flanger", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(list.FindItemByText(YString::FromUtf8(c.text)), c.index) << c.text;
    }
}

TEST_F(ListBoxTest, TextsOfOtherLengthsDifferUnlessANulEndsTheComparison)
{
    struct Case
    {
        const char* name;
        std::u16string item;
        std::u16string wanted;
        int32_t found;
    };
    // The texts with a NUL are built with an explicit length, because a plain literal would end at
    // it. A NUL counts as the end of its text: Pad, NUL, x equals PAD after three letters, while
    // P, NUL, ad has ended where pad still has an a.
    const Case cases[] = {
        {"same length, other case", u"Pad 10", u"pAD 10", 1},
        {"a longer item", u"Pad 100", u"pad 10", -1},
        {"a shorter item", u"Pad 1", u"pad 10", -1},
        {"an item whose NUL ends it where the text ends", std::u16string(u"Pad\0x", 5), u"PAD", 1},
        {"an item whose NUL lies before the end of the text", std::u16string(u"P\0ad", 4), u"pad", -1},
        {"a text whose NUL ends it where the item ends", u"pad", std::u16string(u"PAD\0y", 5), 1},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(100, 100, 0);
        // A first item that matches no case puts the wanted one at index 1, so a hit can't be
        // mistaken for a plain 0.
        list.AddItem(listtest::BlockItem("other", 20));
        YListBoxItem* item = listtest::BlockItem("", 20);
        item->content.Edit().text = YString::FromUtf16(c.item);
        list.AddItem(item);
        EXPECT_EQ(list.FindItemByText(YString::FromUtf16(c.wanted)), c.found) << c.name;
    }
}

} // namespace
