// The list box read from a window's XML, its window state kept by item text, and its help
// description.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lists/ListBoxTestSupport.h"
#include "lists/ListsTexts.h"
#include "widgets/YXmlLoader.h"
#include "xml/XmlTestSupport.h"

namespace {

using listtest::Journal;
using listtest::ListBoxTest;
using listtest::RecordingList;

using Flags = YListBoxItemBaseWithFeatures;

// Documents are written with single quotes; the reader takes double ones.
void Parse(YXmlItem& item, std::string document)
{
    // Every single quote is turned, those inside a text too, so a document passed here can't
    // contain an apostrophe.
    std::replace(document.begin(), document.end(), '\'', '"');
    EXPECT_TRUE(xmltest::Parse(item, document)) << document;
}

// The check states of the items, as "0102".
std::string CheckStates(YListBoxBase& list)
{
    std::string states;
    for (int32_t i = 0; i < list.GetItemCount(); ++i) {
        states += static_cast<char>('0' + (list.GetItemFlags(i) & Flags::CheckStateMask));
    }
    return states;
}

// The list's own part of its state: its scroll bar keeps its position beside it.
std::string ListState(YListBoxBase& list, const char* name)
{
    // The braces matter: with round brackets this line would declare a function taking a YString
    // called name.
    YXmlItem state{YString(name)};
    list.SaveState(state);
    // Without this the dump would also hold the scroll bar's entry, and the expected strings would
    // depend on the scroll position.
    state.DeleteSubItems(YString("VScrollBar"));
    return xmltest::Dump(state);
}

// The texts are joined without a separator, which stays clear only while each is a single letter,
// as in AB.
std::string Texts(YListBoxBase& list)
{
    std::string texts;
    for (int32_t i = 0; i < list.GetItemCount(); ++i) {
        texts += list.GetItemText(i).ToStdUtf8();
    }
    return texts;
}

// Items that show a text but are not remembered by it.
class ShownOnlyItem : public YListBoxItem
{
public:
    // This hides the constant of the base class. It is static, not virtual, so it counts only
    // where code names this type, as YListBoxT does when it is given the type as its argument.
    static constexpr bool KeepsStateByText = false;
    using YListBoxItem::YListBoxItem;
};

// The loader's creators are reached through static calls and outlive a single fixture, so the
// constructor registers them and the destructor clears them again after each test.
class ListBoxXmlTest : public ListBoxTest
{
protected:
    ListBoxXmlTest() { YCreateControlLoader(); }
    ~ListBoxXmlTest() override { YControl::YXmlLoader::Clear(); }

    // A list box built by the loader from the document on a fresh window.
    YListBox& Load(const std::string& document)
    {
        // The new window replaces the one before, so a list reference from an earlier call must
        // not be used afterwards.
        window = std::make_unique<statictest::TestWindow>(200, 100);
        YXmlItem element;
        Parse(element, document);
        YControl::YXmlLoader::Creator* creator = YControl::YXmlLoader::FindCreator(element);
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a reference doesn't allow.
        EXPECT_NE(creator, nullptr);
        creator->Create(window.get(), element, false);
        // The list is picked up as the window's newest child, and the cast checks that the loader
        // built a YListBox for the element.
        auto* list = dynamic_cast<YListBox*>(window->GetChildren().back());
        EXPECT_NE(list, nullptr);
        statictest::Place(*list, 0, 0, 200, 100);
        return *list;
    }
    // A list on a fresh window, to read items with.
    YListBox& Reader()
    {
        window = std::make_unique<statictest::TestWindow>(200, 100);
        return *new YListBox(window.get(), YString("reader"));
    }
    // Plain items named by the letters, in that order ('_' has no text), on a list filling a fresh
    // window.
    RecordingList& Named(const std::string& names, bool checks, bool multiple)
    {
        RecordingList& list = MakeList(200, 100, 0);
        list.SetListFlag(YListBoxBase::ItemChecks, checks);
        list.SetListFlag(YListBoxBase::MultipleSelection, multiple);
        // An underscore becomes an item with an empty text, which the state tests need for an item
        // that can't be named.
        for (char name : names) {
            list.AddItem(
                listtest::BlockItem(name == '_' ? std::string() : std::string(1, name), listtest::RowHeight));
        }
        return list;
    }
};

TEST_F(ListBoxXmlTest, TheLoaderBuildsAListWithItsItemsChecksAndBoxes)
{
    YListBox& list = Load("<listbox id='choices' multiselect='1' itemchecks='1'>"
                          "<item text='A' check='1'/><item text='B' hascheckbox='0'/></listbox>");
    EXPECT_EQ(list.GetId(), YString("choices"));
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Texts(list), "AB");
    // The mark is masked out here and looked at after Open. The 1 is the check state from the
    // first item's attribute.
    EXPECT_EQ(list.GetItemFlags(0) & ~Flags::SelectedMark, Flags::Enabled | Flags::HasCheckBox | 1);
    EXPECT_EQ(list.GetItemFlags(1) & ~Flags::SelectedMark, Flags::Enabled);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    Open();
    EXPECT_EQ(list.GetItemFlags(0) & Flags::SelectedMark, Flags::SelectedMark)
        << "a multiple selection keeps one item marked";
    EXPECT_EQ(list.GetItemFlags(1) & Flags::SelectedMark, 0);
}

TEST_F(ListBoxXmlTest, ListAttributesSetOrClearTheSettingsTheyName)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        bool allFlagsBefore;
        // Flags as "multi move checks movable compute", then columns, raw item height, current.
        const char* expected;
    };
    // The five digits follow the order in which the flags are read back below. In the case
    // starting from all flags set, yes reads as 0 and clears the first digit, -1 leaves the item
    // checks set, and the three flags without an attribute keep their value, which gives 01111.
    const Case cases[] = {
        {"nothing given keeps the defaults", "", false, "00000 c1 h20 i0"},
        {"1 sets each flag",
         "multiselect='1' selectonmove='1' itemchecks='1' itemmovable='1' computecolumncount='1'", false,
         "11111 c1 h20 i0"},
        {"0 clears each flag",
         "multiselect='0' selectonmove='0' itemchecks='0' itemmovable='0' computecolumncount='0'", true,
         "00000 c1 h20 i0"},
        {"2 counts as 1",
         "multiselect='2' selectonmove='2' itemchecks='2' itemmovable='2' computecolumncount='2'", false,
         "11111 c1 h20 i0"},
        {"a text without digits reads as 0", "multiselect='yes' itemchecks='-1'", true, "01111 c1 h20 i0"},
        {"item height and columns", "itemheight='0' columncount='3' columnwidth='40'", false,
         "00000 c3 h0 i0"},
        {"column count 0 reads as 1", "columncount='0'", false, "00000 c1 h20 i0"},
        {"a negative column count reads as 1", "columncount='-4'", false, "00000 c1 h20 i0"},
        {"selected picks an item by index", "selected='2'", false, "00000 c1 h20 i2"},
        {"selected past the items is ignored", "selected='3'", false, "00000 c1 h20 i0"},
        {"selected below the items is ignored", "selected='-1'", false, "00000 c1 h20 i0"},
    };
    for (const Case& c : cases) {
        window = std::make_unique<statictest::TestWindow>(200, 100);
        auto* list = new YListBox(window.get(), YString("list"));
        statictest::Place(*list, 0, 0, 200, 100);
        for (uint16_t flag : {YListBoxBase::MultipleSelection, YListBoxBase::SelectOnMove,
                              YListBoxBase::ItemChecks, YListBoxBase::ItemMovable}) {
            // The flags are put in a known state before loading. Clearing can only be seen on a
            // list that had them set, and setting only on one that had them clear.
            list->SetListFlag(flag, c.allFlagsBefore);
        }
        // Computing the column count has a setter of its own, so it is preset outside the loop,
        // though it is read back with the others.
        list->SetComputeColumnCount(c.allFlagsBefore);
        YXmlItem element;
        Parse(element, std::string("<listbox ") + c.attributes +
                           "><item text='a'/><item text='b'/><item text='c'/></listbox>");
        // The element is loaded into the existing list, not through a creator, because a newly
        // built list would not carry the preset flags.
        list->LoadFromXml(element);
        std::string got;
        for (uint16_t flag :
             {YListBoxBase::MultipleSelection, YListBoxBase::SelectOnMove, YListBoxBase::ItemChecks,
              YListBoxBase::ItemMovable, YListBoxBase::ComputeColumnCount}) {
            got += list->HasListFlag(flag) ? '1' : '0';
        }
        // The count is read only when it is not computed. Otherwise c1 is written as a filler, so
        // in those cases it says nothing about the columns.
        if (!list->HasListFlag(YListBoxBase::ComputeColumnCount)) {
            got += " c" + std::to_string(list->GetColumnCount());
        } else {
            got += " c1";
        }
        got +=
            " h" + std::to_string(list->GetRawItemHeight()) + " i" + std::to_string(list->GetCurrentIndex());
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(ListBoxXmlTest, ItemElementsGiveTheirContentCheckAndFlags)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        uint8_t flags;
    };
    constexpr uint8_t New = Flags::NewItemFlags;
    // The switches look at the low byte alone: 256 and 512 have a zero low byte and count as 0,
    // while 3 counts as set. The check state takes two bits, so 5, binary 101, becomes 1. A new
    // item's flags are Enabled and HasCheckBox, which is why clearing one of them leaves just the
    // other.
    const Case cases[] = {
        {"a new item is enabled with a box", "", New},
        {"check keeps its two lowest bits", "check='2'", New | 2},
        {"check 5 is 1", "check='5'", New | 1},
        {"hascheckbox 0 clears the box", "hascheckbox='0'", Flags::Enabled},
        {"hascheckbox 256 has a zero low byte", "hascheckbox='256'", Flags::Enabled},
        {"enabled 0 disables", "enabled='0'", Flags::HasCheckBox},
        {"enabled 3 counts as set", "enabled='3'", New},
        {"selected marks the item", "selected='1'", New | Flags::SelectedMark},
        {"selected 512 does not", "selected='512'", New},
    };
    for (const Case& c : cases) {
        YListBox& list = Reader();
        YXmlItem element;
        Parse(element, std::string("<item text='x' ") + c.attributes + "/>");
        // The item is read but not added to the list, so the test owns it and has to delete it.
        std::unique_ptr<YListBoxItem> item(list.ReadItem(element));
        EXPECT_EQ(item->flags, c.flags) << c.name;
        EXPECT_EQ(item->GetText(), YString("x")) << c.name;
    }
}

TEST_F(ListBoxXmlTest, AnItemsContentIsASingleLineCentredVerticallyUnlessItsAttributesSayOtherwise)
{
    YListBox& list = Reader();
    YXmlItem plain;
    Parse(plain, "<item text='Plain'/>");
    std::unique_ptr<YListBoxItem> first(list.ReadItem(plain));
    EXPECT_EQ(first->content->textFormat, 0x18);
    // The alignment is stated as a number here, while the second item is compared with what the
    // parser gives for the same words.
    EXPECT_EQ(first->content->alignment, 1) << "left,center";

    YXmlItem aligned;
    Parse(aligned, "<item text='Right' alignment='right,top' font='bold'/>");
    std::unique_ptr<YListBoxItem> second(list.ReadItem(aligned));
    EXPECT_EQ(second->content->alignment, YParseAlignment(YString("right,top")));
    EXPECT_EQ(second->content->fontId, YParseStdFont(YString("bold")));
    // Each item read has a block of its own, so the right alignment and bold font of the second
    // can't reach the first.
    EXPECT_FALSE(first->content.SharesBlockWith(second->content));
}

TEST_F(ListBoxXmlTest, StateNamesTheCurrentItemAndTheKeptChecksAndMarksByText)
{
    struct Case
    {
        const char* name;
        const char* items;
        bool checks;
        bool multiple;
        // Check state (0-2) and mark (m) per item; the current index.
        std::vector<std::string> states;
        int32_t current;
        const char* saved;
    };
    // A dump reads as name[attributes](sub items). Only items with something to keep get an entry:
    // in the third case a has a check, b has a check and a mark, and c has neither and is left
    // out. The current item is named by its text in the list's own attribute, whether or not it
    // has an entry.
    const Case cases[] = {
        {"the one marked item of a multiple selection",
         "abc",
         true,
         true,
         {"0m", "0", "0"},
         0,
         "list[selected=a](item[id=a,selected=1])"},
        {"nothing checked or marked writes no items, only the current text",
         "abc",
         true,
         false,
         {"0", "0", "0"},
         2,
         "list[selected=c]"},
        {"checks and marks",
         "abc",
         true,
         true,
         {"1", "2m", "0"},
         1,
         "list[selected=b](item[check=1,id=a],item[check=2,id=b,selected=1])"},
        {"checks are not kept without item checks",
         "abc",
         false,
         true,
         {"1", "0m", "0"},
         0,
         "list[selected=a](item[id=b,selected=1])"},
        {"marks are not kept without multiple selection",
         "abc",
         true,
         false,
         {"0m", "1", "0"},
         0,
         "list[selected=a](item[check=1,id=b])"},
        {"neither flag keeps neither", "abc", false, false, {"1", "1", "1"}, 1, "list[selected=b]"},
        {"an item without a text is neither current nor kept",
         "_bc",
         true,
         true,
         {"1m", "0", "0"},
         0,
         "list"},
    };
    for (const Case& c : cases) {
        RecordingList& list = Named(c.items, c.checks, c.multiple);
        // Multiple selection is on for every case while the marks are made, and takes the case's
        // own value only afterwards. The single-selection cases thus go through the same marking
        // before they are saved.
        list.SetListFlag(YListBoxBase::MultipleSelection, true);
        for (int32_t i = 0; i < list.GetItemCount(); ++i) {
            // The first character is the check state as a digit, and a second character, the m,
            // means marked.
            list.SetItemCheckState(i, c.states[i][0] - '0', false);
            list.SetItemSelected(i, c.states[i].size() > 1, false);
        }
        list.SetListFlag(YListBoxBase::MultipleSelection, c.multiple);
        list.SetSelected(c.current, false);
        EXPECT_EQ(ListState(list, "list"), c.saved) << c.name;
    }
}

TEST_F(ListBoxXmlTest, StateFollowsItemsByTextAfterTheyWereReordered)
{
    RecordingList& saved = Named("abcd", true, true);
    saved.SetItemCheckState(1, 1, false);
    saved.SetItemCheckState(3, 2, false);
    saved.SetItemSelected(2, true, false);
    // Item 0 got the mark a multiple selection keeps. It is cleared only after item 2 has been
    // marked, so the list is never without one, and c ends as the sole marked item.
    saved.SetItemSelected(0, false, false);
    saved.SetSelected(2, false);
    YXmlItem state("list");
    // The state must be written before Named is called again, since that call sets up a fresh
    // window and the first list is not used after it.
    saved.SaveState(state);

    RecordingList& list = Named("dcba", true, true);
    // In the reversed order index 0 is d and index 3 is a. Both start checked, so loading has to
    // replace the check of d and clear that of a, which the state doesn't mention.
    list.SetItemCheckState(0, 1, false);
    list.SetItemCheckState(3, 1, false);
    Journal journal;
    journal.Watch(list);
    list.LoadState(state);
    Settle();

    EXPECT_EQ(CheckStates(list), "2010") << "d grayed, b checked, the old checks cleared";
    EXPECT_EQ(list.Marked(), "1");
    EXPECT_EQ(list.GetCurrentIndex(), 1) << "c by its text";
    // Clearing the old check of a raises no event of its own. Only the two items the state gives a
    // check are told of, b before d as they were saved.
    EXPECT_EQ(journal.checked, (std::vector<std::string>{"b", "d"})) << "in the state's order";
    EXPECT_GE(journal.selectionChanged, 1);
}

TEST_F(ListBoxXmlTest, LoadingStateMatchesTextsWithoutRegardToCaseAndDropsTheRest)
{
    // The entries cover a repeated text in another case, a text no item has and an entry without
    // an id.
    YXmlItem state;
    Parse(state, "<list selected='ZZ'><item id='B' check='1'/><item id='zz' check='1'/>"
                 "<item id='b' check='2'/><item check='1'/><item id='c' check='1'/></list>");
    struct Case
    {
        const char* name;
        const char* items;
        bool checks;
        bool boxOnC;
        const char* states;
    };
    // In abc, B sets b to 1 and the later entry sets it to 2, while c gets 1, giving 021. In bBc
    // both entries go to the first b and the second stays 0, giving 201.
    const Case cases[] = {
        {"a later entry for the same item wins, unknown texts are dropped", "abc", true, true, "021"},
        {"two items of one text: the first takes the state", "bBc", true, true, "201"},
        {"an item without a box keeps no check", "abc", true, false, "020"},
        {"without item checks nothing is checked", "abc", false, true, "000"},
    };
    for (const Case& c : cases) {
        RecordingList& list = Named(c.items, c.checks, false);
        if (!c.boxOnC) {
            // The complement is computed as an int, so it is cast back to the width of the flags
            // before it clears the box bit.
            list.GetItem(2)->flags &= static_cast<uint8_t>(~Flags::HasCheckBox);
        }
        // The current item is put at 1 so that keeping it differs from falling back to 0 when the
        // saved text is unknown.
        list.SetSelected(1, false);
        YXmlItem copy;
        copy = state;
        list.LoadState(copy);
        EXPECT_EQ(CheckStates(list), c.states) << c.name;
        EXPECT_EQ(list.GetCurrentIndex(), 1) << c.name << ": no item is called zz";
    }
}

// The search by text and the restoring of state must agree on which item a text names, so each
// case is put to both.
TEST_F(ListBoxXmlTest, AStateEntryFindsTheItemThatFindItemByTextFinds)
{
    struct Case
    {
        const char* name;
        std::vector<std::u16string> items;
        std::u16string wanted;
        int32_t found;
    };
    // The leading x keeps a hit at index 1 apart from index 0. The texts a, NUL, b and a, NUL, c
    // are equal because both end after the a. A query that starts with a NUL matches an item
    // without a text, but a truly empty query finds nothing, even with such an item present.
    const Case cases[] = {
        {"letter case is ignored, the first of two wins", {u"x", u"Apple", u"apple"}, u"APPLE", 1},
        {"accents fold to their letters", {u"x", u"Caf\u00e9"}, u"cafe", 1},
        {"a folded query finds an accented item", {u"x", u"cafe"}, u"CAF\u00c9", 1},
        {"a longer text is another text", {u"ab"}, u"abc", -1},
        {"a shorter text is another text", {u"abc"}, u"ab", -1},
        {"the comparison ends at a NUL", {u"x", std::u16string(u"a\0b", 3)}, std::u16string(u"a\0c", 3), 1},
        {"an item without a text matches what starts with a NUL", {u"x", u""}, std::u16string(u"\0q", 2), 1},
        {"an empty text finds nothing", {u"x", u""}, u"", -1},
    };
    for (const Case& c : cases) {
        RecordingList& list = MakeList(200, 100, 0);
        for (const std::u16string& text : c.items) {
            YListBoxItem* item = listtest::BlockItem("", listtest::RowHeight);
            item->content.Edit().text = YString::FromUtf16(text);
            list.AddItem(item);
        }
        // The current item is one that no case names: it moves only when the state finds one.
        const int32_t unnamed = list.GetItemCount();
        list.AddItem(listtest::BlockItem("unnamed", listtest::RowHeight));
        list.SetSelected(unnamed, false);
        const YString wanted = YString::FromUtf16(c.wanted);
        EXPECT_EQ(list.FindItemByText(wanted), c.found) << c.name;

        YXmlItem state{YString("list")};
        state.SetAttribute("selected", wanted);
        list.LoadState(state);
        const int32_t current = list.GetCurrentIndex();
        // An unmoved current index is turned into -1, so both ways of searching can be compared
        // with the same expected number.
        EXPECT_EQ(current == unnamed ? -1 : current, c.found) << c.name;
    }
}

// A list that counts the texts of its items that are read: the work of matching texts.
class CountingList : public RecordingList
{
public:
    using RecordingList::RecordingList;
    YString GetItemText(int32_t index) override
    {
        // The count rises before the call goes on to the base class, so repeated reads of one item
        // each count.
        ++textReads;
        return RecordingList::GetItemText(index);
    }
    int64_t textReads = 0;
};

TEST_F(ListBoxXmlTest, AStateOfManyEntriesIsRestoredInTimeLinearInThem)
{
    // A search of the items for every entry reads Count * Count / 2 texts or more.
    constexpr int32_t Count = 20000;
    const auto name = [](const char* prefix, int32_t i) { return prefix + std::to_string(i); };
    struct Case
    {
        // The prefix of the saved names decides the case: item matches the list's texts, gone
        // matches none of them.
        const char* name;
        const char* saved;
        bool found;
    };
    const Case cases[] = {
        {"every item saved checked and selected", "item", true},
        {"no saved entry names an item", "gone", false},
    };
    for (const Case& c : cases) {
        window = std::make_unique<statictest::TestWindow>(200, 100);
        // The list is made by hand because MakeList returns a RecordingList, which doesn't count.
        auto& list = *new CountingList(window.get(), YString("list"));
        statictest::Place(list, 0, 0, 200, 100);
        list.SetListFlag(YListBoxBase::ItemChecks, true);
        list.SetListFlag(YListBoxBase::MultipleSelection, true);
        for (int32_t i = 0; i < Count; ++i) {
            list.AddItem(listtest::BlockItem(name("item", i), listtest::RowHeight));
        }
        Open();
        // Saved last to first, so that the notifications show the state's order.
        YXmlItem state{YString("list")};
        // The last item is saved as the current one, so a restored index of 19999 can't be
        // confused with the 0 the list starts from.
        state.SetAttribute("selected", YString::FromUtf8(name(c.saved, Count - 1)));
        std::vector<std::string> expectedChecks;
        for (int32_t i = Count - 1; i >= 0; --i) {
            YXmlItem* entry = state.AddSubItem(new YXmlItem(YString("item")));
            entry->SetAttribute("id", YString::FromUtf8(name(c.saved, i)));
            entry->SetIntAttribute("check", 1);
            entry->SetIntAttribute("selected", 1);
            // The expected names are gathered in the order the entries are written, from item19999
            // down to item0.
            expectedChecks.push_back(name("item", i));
        }
        Journal journal;
        journal.Watch(list);
        // Reads made while filling and opening the list are left out by starting the count here.
        list.textReads = 0;
        list.LoadState(state);
        Settle();

        // Two reads per item are allowed, 40000 in all, against some 200 million for a search per
        // entry. The bound holds for unknown names too, where a search would run through the whole
        // list each time.
        EXPECT_LE(list.textReads, 2 * Count) << c.name;

        int32_t checked = 0;
        int32_t marked = 0;
        for (int32_t i = 0; i < Count; ++i) {
            checked += (list.GetItemFlags(i) & Flags::CheckStateMask) == 1 ? 1 : 0;
            marked += (list.GetItemFlags(i) & Flags::SelectedMark) != 0 ? 1 : 0;
        }
        EXPECT_EQ(checked, c.found ? Count : 0) << c.name;
        // With unknown names the result is 0, so even the one mark a multiple selection had is
        // gone after loading.
        EXPECT_EQ(marked, c.found ? Count : 0) << c.name << ": the marks are cleared first";
        EXPECT_EQ(list.GetCurrentIndex(), c.found ? Count - 1 : 0) << c.name;
        EXPECT_EQ(journal.checked, c.found ? expectedChecks : std::vector<std::string>{}) << c.name;
        // When the items are found there is one event more than there are marks, 20001 in all.
        // When none is found, clearing the old mark raises no event.
        EXPECT_EQ(journal.selectionChanged, c.found ? Count + 1 : 0) << c.name;
    }
}

TEST_F(ListBoxXmlTest, AColumnCountBeyondWhatARowCanShowIsHeldToOneColumnPerPixel)
{
    constexpr int32_t MostColumns = 32767;
    // The counts are 2 to the power of 30, the largest 32-bit signed number, and one that no
    // 32-bit number can hold. All three must end at the same limit.
    for (const char* count : {"1073741824", "2147483647", "99999999999"}) {
        YListBox& list = Load(std::string("<listbox columncount='") + count +
                              "'><item text='a'/><item text='b'/></listbox>");
        Open();
        EXPECT_EQ(list.GetColumnCount(), MostColumns) << count;
        int32_t width = 0;
        int32_t height = 0;
        list.GetMinimalContentSize(width, height);
        // The minimal width multiplies one column's width by the count. At 32767 columns the
        // product fits 32 bits for column widths up to 65538, whereas with 2 to the power of 30
        // columns a width of 2 would already overflow.
        EXPECT_EQ(width, (listtest::BoxSize + 2 * list.GetCheckBoxMargin()) * MostColumns) << count;
    }
}

TEST_F(ListBoxXmlTest, ItemsNotRememberedByTextWriteNoStateAndLoseTheirChecksOnLoading)
{
    window = std::make_unique<statictest::TestWindow>(200, 100);
    auto* list = new YListBoxT<ShownOnlyItem>(window.get(), YString("components"));
    list->SetListFlag(YListBoxBase::ItemChecks, true);
    list->SetListFlag(YListBoxBase::MultipleSelection, true);
    for (const char* name : {"a", "b"}) {
        auto* item = new ShownOnlyItem(YContent::FromText(YString(name), 0x18));
        // Both items start checked, so an empty saved state and the cleared checks below can't
        // come from items that had nothing to keep.
        item->flags = Flags::NewItemFlags | 1;
        list->AddItem(item);
    }
    list->SetSelected(1, false);

    // Only the name is left: neither the current item nor the checks are written, though item 1 is
    // current and both items are checked.
    EXPECT_EQ(ListState(*list, "components"), "components");

    YXmlItem stored;
    Parse(stored, "<components selected='a'><item id='a' check='1' selected='1'/></components>");
    // The stored entry would fit the first item by its text, but it is not applied. The old checks
    // are cleared all the same, no mark is set, and the current index stays at 1 instead of moving
    // to a.
    list->LoadState(stored);
    EXPECT_EQ(CheckStates(*list), "00");
    EXPECT_EQ(list->GetFirstSelectedIndex(), -1);
    EXPECT_EQ(list->GetCurrentIndex(), 1);
}

TEST_F(ListBoxXmlTest, TheHelpDescriptionNamesTheListAndItsUsageInOrder)
{
    using namespace ListsTexts;
    struct Case
    {
        const char* name;
        bool multiple;
        bool movable;
        const char* controlName;
        std::vector<const char*> lines;
    };
    // Five lines are there in every case. Movable items add the drag line right after the click,
    // and multiple selection adds the Ctrl and Shift lines at the end, so both together give
    // eight. Multiple selection also changes the control's name.
    const Case cases[] = {
        {"single selection",
         false,
         false,
         ListBoxName,
         {ListBoxClick, ListBoxWheel, ListBoxArrows, ListBoxSpace, ListBoxHomeEnd}},
        {"movable items",
         false,
         true,
         ListBoxName,
         {ListBoxClick, ListBoxDrag, ListBoxWheel, ListBoxArrows, ListBoxSpace, ListBoxHomeEnd}},
        {"multiple selection",
         true,
         false,
         MultiSelectionListBoxName,
         {ListBoxClick, ListBoxWheel, ListBoxArrows, ListBoxSpace, ListBoxHomeEnd, ListBoxCtrlClick,
          ListBoxShiftClick}},
        {"multiple selection of movable items",
         true,
         true,
         MultiSelectionListBoxName,
         {ListBoxClick, ListBoxDrag, ListBoxWheel, ListBoxArrows, ListBoxSpace, ListBoxHomeEnd,
          ListBoxCtrlClick, ListBoxShiftClick}},
    };
    for (const Case& c : cases) {
        RecordingList& list = Named("ab", true, c.multiple);
        list.SetListFlag(YListBoxBase::ItemMovable, c.movable);
        list.SetHelp(YString("Pick one."));
        YXmlItem item("doc");
        list.Describe(item);
        // A missing attribute would give the empty default, which differs from the expected text
        // and so fails the comparison.
        EXPECT_EQ(item.GetAttribute("info", YString()), YString("Pick one.")) << c.name;
        EXPECT_EQ(item.GetAttribute("controlname", YString()), YString(c.controlName)) << c.name;
        // This one is an ASSERT because the loop below fetches a sub item for each expected line
        // and uses the pointer unchecked.
        ASSERT_EQ(item.GetSubItemCount(), static_cast<int32_t>(c.lines.size())) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const YXmlItem* line = item.GetSubItem(static_cast<int32_t>(i));
            EXPECT_EQ(line->name, YString("controlitem")) << c.name;
            EXPECT_EQ(line->text.ToStdUtf8(), c.lines[i]) << c.name << " line " << i;
        }
    }
}

} // namespace
