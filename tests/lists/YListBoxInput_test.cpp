// List box input driven through the offscreen display: navigation keys, the multiple-selection
// modifiers, Enter, Space, presses on and beside check boxes, dragging items into a new order and the wheel.
#include <gtest/gtest.h>

#include "lists/ListBoxTestSupport.h"
#include "widgets/YScrollBar.h"

namespace {

using Button = YOffscreenDisplay::Button;
using listtest::ListBoxTest;
using listtest::RecordingList;
using listtest::RowHeight;

// These agree with the Windows virtual-key codes, in which a letter key has the code of its
// capital.
constexpr int32_t KeyShift = 16;
constexpr int32_t KeyControl = 17;
constexpr int32_t KeyEnter = 13;
constexpr int32_t KeySpace = 32;
constexpr int32_t KeyPageUp = 33;
constexpr int32_t KeyEnd = 35;
constexpr int32_t KeyHome = 36;
constexpr int32_t KeyLeft = 37;
constexpr int32_t KeyUp = 38;
constexpr int32_t KeyRight = 39;
constexpr int32_t KeyDown = 40;
constexpr int32_t KeyA = 65;

// Offers two ways in: Stroke and Press go through the display and so cover focus and delivery,
// while Key builds an event for OnEvent directly, whose result tells whether the list consumed it.
class ListInputTest : public ListBoxTest
{
protected:
    // Presses and releases the key with the modifier keys held (0: none).
    void Stroke(int32_t key, int32_t modifier = 0)
    {
        // The modifier goes down before the key and up after it, as on a real keyboard; the other
        // way round the key would be handled without it.
        if (modifier != 0) {
            display.PressKey(modifier);
        }
        display.PressKey(key);
        // The modifiers are read when the key is handled.
        Settle();
        display.ReleaseKey(key);
        if (modifier != 0) {
            display.ReleaseKey(modifier);
        }
        Settle();
    }
    void Press(RecordingList& list, int32_t x, int32_t y)
    {
        // Both halves are queued at the same point before Settle runs, so the list never sees a
        // pointer movement between them. The position is relative to the list and turned into a
        // screen point.
        display.PressButton(Button::Left, Screen(list, x, y));
        display.ReleaseButton(Button::Left, Screen(list, x, y));
        Settle();
    }
    // Opened, with the keyboard focus.
    void OpenFocused(RecordingList& list)
    {
        // Keys sent through the display reach the list only while it has the focus. Tests that
        // call OnEvent themselves need just Open.
        Open();
        list.SetFocus();
        Settle();
    }
    // Leaves the modifiers and the position as they are by default; a test that needs them sets
    // them afterwards.
    static YSystemEvent Key(int32_t type, int32_t key)
    {
        YSystemEvent event;
        event.type = type;
        event.key = key;
        return event;
    }
};

TEST_F(ListInputTest, NavigationKeysMoveTheCurrentItemAndIgnoreTargetsOutsideTheList)
{
    struct Case
    {
        const char* name;
        int32_t columns;
        int32_t start;
        int32_t key;
        int32_t current;
    };
    // Ten rows are shown. Page Up from 12 goes to 2, but from 3 it would reach -7, and a target
    // outside the list is ignored rather than brought back to 0. In two columns Down adds a row of
    // two, 3 + 2 = 5.
    const Case cases[] = {
        {"Page Up at 3 of a list showing 10", 1, 3, KeyPageUp, 3},
        {"Page Up at 12 of a list showing 10", 1, 12, KeyPageUp, 2},
        {"End reaches the last item", 1, 3, KeyEnd, 19},
        {"Home the first", 1, 7, KeyHome, 0},
        {"Up on the first item", 1, 0, KeyUp, 0},
        {"Down on the last item", 1, 19, KeyDown, 19},
        {"Down in two columns: a whole row", 2, 3, KeyDown, 5},
        {"Left in two columns: the item before", 2, 3, KeyLeft, 2},
        {"Right in one column: nothing", 1, 3, KeyRight, 3},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(200, 10 * RowHeight, 20);
        list.SetColumnCount(c.columns);
        OpenFocused(list);
        // Set after opening, so the starting item is in place whatever opening the window
        // selected.
        list.SetSelected(c.start, false);
        Stroke(c.key);
        EXPECT_EQ(list.GetCurrentIndex(), c.current) << c.name;
        window.reset();
    }
}

TEST_F(ListInputTest, TheModifiersShapeAMultipleSelection)
{
    // Marked lists the indices of the marked items in rising order, separated by spaces; current
    // and firstVisible describe the list after the one key.
    struct Case
    {
        const char* name;
        int32_t modifier;
        int32_t current;
        const char* marked;
        int32_t firstVisible;
    };
    // Items 2 (the anchor, current) and 5 marked; three rows shown from item 0.
    const Case cases[] = {
        {"Down clears every mark and marks the new current item", 0, 3, "3", 1},
        {"Ctrl+Down moves and toggles only the new current mark", KeyControl, 3, "2 3 5", 1},
        {"Shift+Down marks the range from the anchor, without scrolling", KeyShift, 3, "2 3", 0},
    };
    for (const Case& c : cases) {
        // Only rows 0 to 2 fit, so moving to item 3 has to scroll by one row unless Shift is held.
        RecordingList& list = MakeList(100, 3 * RowHeight, 8);
        list.SetListFlag(YListBoxBase::MultipleSelection, true);
        listtest::Journal journal;
        journal.Watch(list);
        OpenFocused(list);
        list.SetSelected(2, false);
        // Item 0 is unmarked explicitly, so that exactly 2 and 5 carry a mark whatever opening the
        // list did.
        list.SetItemSelected(0, false, false);
        list.SetItemSelected(2, true, false);
        list.SetItemSelected(5, true, false);
        Settle();
        // Marking the items raised events of its own; they have been delivered by now and are left
        // out of the count.
        journal.selectionChanged = 0;
        Stroke(KeyDown, c.modifier);
        EXPECT_EQ(list.GetCurrentIndex(), c.current) << c.name;
        // Shift keeps the anchor at 2, so that a further key could extend the same range;
        // otherwise the anchor moves along to 3.
        EXPECT_EQ(list.GetAnchorIndex(), c.modifier == KeyShift ? 2 : 3) << c.name;
        EXPECT_EQ(list.Marked(), c.marked) << c.name;
        EXPECT_EQ(list.GetFirstVisibleIndex(), c.firstVisible) << c.name;
        // One event for each key, however many marks change: a plain Down takes the marks off 2
        // and 5 and puts one on 3.
        EXPECT_EQ(journal.selectionChanged, 1) << c.name;
        window.reset();
    }
}

TEST_F(ListInputTest, CtrlASelectsAllOnlyInAMultipleSelection)
{
    for (const bool multiple : {false, true}) {
        RecordingList& list = MakeList(100, 100, 4);
        list.SetListFlag(YListBoxBase::MultipleSelection, multiple);
        Open();
        YSystemEvent event = Key(YSystemEvent::KeyDown, KeyA);
        // The event is handed straight to the list, so no real Ctrl key is held and the modifier
        // has to be in the event itself.
        event.modifiers = YSystemEvent::Control;
        // In a single selection the key is not consumed and leaves no mark behind.
        EXPECT_EQ(list.OnEvent(event), multiple) << multiple;
        EXPECT_EQ(list.Marked(), multiple ? "0 1 2 3" : "") << multiple;
        window.reset();
    }
}

TEST_F(ListInputTest, EnterTellsItsHandlerAndOtherwiseGoesOnAsUnhandled)
{
    struct Case
    {
        const char* name;
        bool handler;
        bool multiple;
        bool checks;
        bool consumed;
        int entered;
        const char* marked;
        int checkState;
    };
    // A multiple selection or check boxes use Enter for themselves: the handler is connected in
    // these cases too, but is not called. In the multiple selection the current item starts out
    // marked, so the toggle leaves no mark. Without any use for the key the list reports it as
    // unhandled.
    const Case cases[] = {
        {"with a handler", true, false, false, true, 1, "", 0},
        {"without a handler", false, false, false, false, 0, "", 0},
        {"multiple selection: toggles the mark", true, true, false, true, 0, "", 0},
        {"check boxes: toggles the check", true, false, true, true, 0, "", 1},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(100, 100, 3);
        list.SetListFlag(YListBoxBase::MultipleSelection, c.multiple);
        list.SetListFlag(YListBoxBase::ItemChecks, c.checks);
        listtest::Journal journal;
        if (c.handler) {
            list.OnEnter.Connect(&journal, &listtest::Journal::Entered);
        }
        Open();
        YSystemEvent down = Key(YSystemEvent::KeyDown, KeyEnter);
        YSystemEvent up = Key(YSystemEvent::KeyUp, KeyEnter);
        EXPECT_EQ(list.OnEvent(down), c.consumed) << c.name;
        // The release has to get the same answer as the press; otherwise the control would see
        // half a keystroke.
        EXPECT_EQ(list.OnEvent(up), c.consumed) << c.name;
        Settle();
        // Press and release together call the handler once.
        EXPECT_EQ(journal.entered, c.entered) << c.name;
        EXPECT_EQ(list.Marked(), c.marked) << c.name;
        // The low two bits hold the check state; the other bits are masked off because they carry
        // marks and features.
        EXPECT_EQ(list.GetItemFlags(0) & 3, c.checkState) << c.name;
        window.reset();
    }
}

TEST_F(ListInputTest, SpaceChecksOrUnchecksTheSelectedItems)
{
    // The states hold one digit for each item, so "101" means that items 0 and 2 are checked and
    // item 1 is not.
    struct Case
    {
        const char* name;
        bool multiple;
        bool checks;
        bool boxOnCurrent;
        int strokes;
        bool consumed;
        const char* states;
    };
    // Items 0 and 2 carry the selected mark, the current item is 0.
    const Case cases[] = {
        {"checks the current item", false, true, true, 1, true, "100"},
        {"twice: unchecked again", false, true, true, 2, true, "000"},
        {"multiple selection: every selected item", true, true, true, 1, true, "101"},
        {"without check boxes: left to the control", false, false, true, 1, false, "000"},
        {"an item without a box: left to the control", false, true, false, 1, false, "000"},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(100, 100, 3);
        list.SetListFlag(YListBoxBase::MultipleSelection, c.multiple);
        list.SetListFlag(YListBoxBase::ItemChecks, c.checks);
        // Written straight into the flags to leave marks in a single selection as well, where they
        // must have no effect on Space.
        list.GetItem(0)->flags |= YListBoxItemBaseWithFeatures::SelectedMark;
        list.GetItem(2)->flags |= YListBoxItemBaseWithFeatures::SelectedMark;
        // Takes the box away from the current item only. The cast is needed because the complement
        // is computed as an int.
        if (!c.boxOnCurrent) {
            list.GetItem(0)->flags &= static_cast<uint8_t>(~YListBoxItemBaseWithFeatures::HasCheckBox);
        }
        OpenFocused(list);
        for (int i = 0; i < c.strokes; ++i) {
            Stroke(KeySpace);
        }
        std::string states;
        for (int32_t i = 0; i < 3; ++i) {
            states += static_cast<char>('0' + (list.GetItemFlags(i) & 3));
        }
        EXPECT_EQ(states, c.states) << c.name;
        EXPECT_EQ(list.GetCurrentIndex(), 0) << c.name;
        // A second round straight through OnEvent, as a stroke through the display gives no result
        // to check. It comes after the states have been compared, because it toggles the checks
        // once more.
        YSystemEvent down = Key(YSystemEvent::KeyDown, KeySpace);
        YSystemEvent up = Key(YSystemEvent::KeyUp, KeySpace);
        EXPECT_EQ(list.OnEvent(down), c.consumed) << c.name;
        EXPECT_EQ(list.OnEvent(up), c.consumed) << c.name;
        window.reset();
    }
}

TEST_F(ListInputTest, APressOnACheckBoxTogglesItAndBesideItSelects)
{
    // A press on a box must leave the current item at 0; a press beside it makes item 2 current
    // and changes no check.
    struct Case
    {
        const char* name;
        bool multiple;
        int32_t x;
        int32_t current;
        const char* states;
    };
    // Item 2's box: 4 to 13 across, 5 to 14 down its row (40 to 59).
    const Case cases[] = {
        {"on the box", false, 8, 0, "001"},
        {"beside the box", false, 30, 2, "000"},
        {"on the box of a selected item: the selection along", true, 8, 0, "101"},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(100, 100, 3);
        list.SetListFlag(YListBoxBase::MultipleSelection, c.multiple);
        list.SetListFlag(YListBoxBase::ItemChecks, true);
        // Marks count only in a multiple selection.
        list.GetItem(0)->flags |= YListBoxItemBaseWithFeatures::SelectedMark;
        list.GetItem(2)->flags |= YListBoxItemBaseWithFeatures::SelectedMark;
        Open();
        // The height is 2 * 20 + 10 = 50, inside the box's 45 to 54, so x alone decides: 8 hits
        // the box, 30 misses it.
        Press(list, c.x, 2 * RowHeight + 10);
        EXPECT_EQ(list.GetCurrentIndex(), c.current) << c.name;
        std::string states;
        for (int32_t i = 0; i < 3; ++i) {
            states += static_cast<char>('0' + (list.GetItemFlags(i) & 3));
        }
        // In the multiple selection item 0 is checked along with item 2 because both are marked.
        // In the single selection the same marks are there, but only item 2 changes.
        EXPECT_EQ(states, c.states) << c.name;
        window.reset();
    }
}

TEST_F(ListInputTest, ADoubleClickOnACheckBoxActsAsTwoPresses)
{
    RecordingList& list = MakeList(100, 100, 3);
    list.SetListFlag(YListBoxBase::ItemChecks, true);
    listtest::Journal journal;
    journal.Watch(list);
    Open();
    Press(list, 8, RowHeight + 10);
    // Follows the first press at once and at the same point, so it may arrive as a double click;
    // it must still toggle the box and not be swallowed.
    Press(list, 8, RowHeight + 10);
    EXPECT_EQ(list.GetItemFlags(1) & 3, 0);
    // Item 1 is named "b" and is reported once for each toggle, although it ends up unchecked as
    // it began.
    EXPECT_EQ(journal.checked, (std::vector<std::string>{"b", "b"}));
    EXPECT_EQ(list.GetCurrentIndex(), 0);
}

TEST_F(ListInputTest, TheCursorOverACheckBoxTellsWhetherItCanBeChecked)
{
    RecordingList& list = MakeList(100, 100, 3);
    list.SetListFlag(YListBoxBase::ItemChecks, true);
    // An assignment and not an added bit: every other flag goes, including the one that enables
    // the item.
    list.GetItem(1)->flags = YListBoxItemBaseWithFeatures::HasCheckBox; // disabled
    Open();
    YCursor* cursor = nullptr;
    YControl& plain = *new YControl(window.get(), YString("plain")); // the window deletes it
    EXPECT_EQ(list.GetCursorType(8, 10, cursor), YStdCursor::Link);
    EXPECT_EQ(list.GetCursorType(8, RowHeight + 10, cursor), YStdCursor::No);
    // Beside the box the list must answer like an ordinary control, so a plain one supplies the
    // expected value.
    EXPECT_EQ(list.GetCursorType(50, 10, cursor), plain.GetCursorType(50, 10, cursor));
}

TEST_F(ListInputTest, DraggingCarriesTheMarkedItemsInTheirOrder)
{
    struct Case
    {
        const char* name;
        bool multiple;
        int32_t from;
        int32_t to;
        const char* order;
        const char* marked;
    };
    // With b and d marked, the rest is a, c, e. Dropped at 0 the pair goes in front, giving bdace
    // with marks 0 and 1; dropped at 4 it goes to the end, giving acebd with marks 3 and 4.
    // Without a multiple selection b moves alone from 1 to 3, giving acdbe.
    const Case cases[] = {
        {"b and d marked, d dragged to 0", true, 3, 0, "bdace", "0 1"},
        {"b and d marked, b dragged to 4", true, 1, 4, "acebd", "3 4"},
        {"one item dragged down", false, 1, 3, "acdbe", ""},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(100, 5 * RowHeight, 5);
        list.SetListFlag(YListBoxBase::MultipleSelection, c.multiple);
        list.SetListFlag(YListBoxBase::ItemMovable, true);
        listtest::Journal journal;
        journal.Watch(list);
        Open();
        if (c.multiple) {
            // Clears any mark on item 0, so that exactly b and d are carried along.
            list.SetItemSelected(0, false, false);
            list.SetItemSelected(1, true, false);
            list.SetItemSelected(3, true, false);
        }
        // The dragged item is current already, so pressing it keeps the other marks.
        list.SetSelected(c.from, false);
        const int32_t x = 50;
        // The pointer jumps to the target row in one movement, which is why a single move is
        // expected below even across several rows.
        display.PressButton(Button::Left, Screen(list, x, c.from * RowHeight + 5));
        display.MovePointer(Screen(list, x, c.to * RowHeight + 5));
        display.ReleaseButton(Button::Left, Screen(list, x, c.to * RowHeight + 5));
        Settle();
        EXPECT_EQ(list.Names(), c.order) << c.name;
        EXPECT_EQ(list.Marked(), c.marked) << c.name;
        // The current item is the row of the drop, not the new place of the dragged item: d
        // dropped at 0 ends up at index 1, while the current index is 0.
        EXPECT_EQ(list.GetCurrentIndex(), c.to) << c.name;
        EXPECT_EQ(journal.moved, 1) << c.name;
        // The end of the move is reported separately, once for the whole drag.
        EXPECT_EQ(journal.moveEnded, 1) << c.name;
        window.reset();
    }
}

TEST_F(ListInputTest, TheWheelWithoutAScrollBarMovesTheCurrentItemByWholeRows)
{
    struct Case
    {
        const char* name;
        int32_t columns;
        int32_t delta;
        int32_t current;
    };
    // A full notch is 120 and moves by a row, here three items: 4 + 3 = 7 and 4 - 3 = 1. Two
    // notches up would reach 4 - 6 = -2, outside the list, so nothing moves, not even by one row.
    // A quarter of a notch still moves a whole row, from 4 to 5.
    const Case cases[] = {
        {"one notch down, three columns", 3, -120, 7},
        {"one notch up, three columns", 3, 120, 1},
        {"two notches up, past the first item: nothing", 3, 240, 4},
        {"a small turn down, one column", 1, -30, 5},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(150, 100, 12);
        list.SetColumnCount(c.columns);
        Open();
        list.SetSelected(4, false);
        display.TurnWheel(c.delta, Screen(list, 10, 10));
        Settle();
        EXPECT_EQ(list.GetCurrentIndex(), c.current) << c.name;
        window.reset();
    }
}

TEST_F(ListInputTest, TheWheelOverAShownScrollBarScrollsTheViewAndKeepsTheCurrentItem)
{
    // Gives the vertical scroll bar a size in the style, so that it takes up room and is shown.
    // The assertion below makes sure of it, as otherwise the wheel would move the current item
    // instead.
    style->defaultSizes[static_cast<size_t>(YControlType::VScrollBar)] = {12, 40};
    // Twelve rows need 240 in a height of 100, so there is something to scroll.
    RecordingList& list = MakeList(150, 100, 12);
    Open();
    ASSERT_TRUE(list.GetScrollBar()->IsShown());
    display.TurnWheel(-120, Screen(list, 10, 10));
    Settle();
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    // How far one notch scrolls is left open; only the direction and the agreement with the bar
    // are fixed.
    EXPECT_GT(list.GetFirstVisibleIndex(), 0);
    EXPECT_EQ(list.GetFirstVisibleIndex(), list.GetScrollBar()->GetPosition());
}

TEST_F(ListInputTest, AnEmptyListLeavesEveryEventToTheControl)
{
    RecordingList& list = MakeList(100, 100, 0);
    YControl& plain = *new YControl(window.get(), YString("plain")); // the window deletes it
    Open();
    // Every event type is tried with every key, so that a branch reading an item before checking
    // for an empty list would be reached.
    for (const int32_t type : {YSystemEvent::LeftDown, YSystemEvent::LeftUp, YSystemEvent::MouseWheel,
                               YSystemEvent::KeyDown, YSystemEvent::KeyUp}) {
        for (const int32_t key : {KeyDown, KeyEnter, KeyA}) {
            YSystemEvent event = Key(type, key);
            event.x = 10;
            event.y = 10;
            // Each control gets a copy of its own, so that nothing one handler changes in the
            // event can influence the other.
            YSystemEvent same = event;
            // The plain control supplies the expected answer, so the test holds whatever the base
            // class does with these events.
            EXPECT_EQ(list.OnEvent(event), plain.OnEvent(same)) << type << ", key " << key;
        }
    }
    // An empty list reports 0 and not -1, so the current index alone does not prove that there is
    // an item.
    EXPECT_EQ(list.GetCurrentIndex(), 0);
}

} // namespace
