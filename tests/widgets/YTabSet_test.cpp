// Tab sets driven by input injected on the offscreen display: tab geometry in a scrolling and a
// fitted row, keeping the selection in view, the scroll buttons, pages, keys, the menu of all tabs,
// tabs from XML, the saved selection and the order tabs are drawn in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "io/YMessageService.h"
#include "lists/MenuTestSupport.h"
#include "lists/YMenu.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YTabSet.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using Button = YOffscreenDisplay::Button;
using statictest::Place;
using statictest::TestWindow;

// A tab in a scrolling row is its content width plus the left and right size. A content of 40
// gives 48 pixels, which is 10..57 with both ends counted.
constexpr int32_t LeftSize = 4;
constexpr int32_t RightSize = 4;
// Neighbours in a scrolling row share two pixels: after 10..57 the next tab starts at 56, so a
// content of 60 lies at 56..123. A fitted row steps back two from the right edge instead, as in
// 0..101 followed by 99..200.
constexpr int32_t Overlap = 2;
// The scroll buttons are this wide, so a scrolling row starts at x = 10.
constexpr int32_t ScrollButtonWidth = 10;
// The tabs are drawn over this whole height, rows 0..23, and a pointer at y = 60 is outside the
// tab set.
constexpr int32_t TabSetHeight = 24;

// The rectangles expected in the tests are worked out from these three numbers, so each style that
// lays out the tabs needs them: the fixture's own one and the separate recording style of the
// drawing test.
void SetTabMetrics(guitest::BaseTestStyle& style)
{
    statictest::SetMetric(style, YStyleMetric::TabSetLeftSize, LeftSize);
    statictest::SetMetric(style, YStyleMetric::TabSetRightSize, RightSize);
    statictest::SetMetric(style, YStyleMetric::TabSetOverlapSize, Overlap);
}

// Records the tab backgrounds it is asked to draw, in order.
class TabRecordingStyle : public WidgetTestStyle
{
public:
    // The rectangle is in tab-set coordinates, with the top at 0, while the clip is in the
    // window's. The drawing test adds the tab set's origin before it compares a clip.
    struct Drawn
    {
        YRect rectangle;
        YRect clip;
        bool selected;
    };
    // Replaces the style's drawing altogether and paints nothing. The clip has to be copied during
    // the call, since it is the drawer's state of that moment and may differ from tab to tab.
    void DrawTabSetItem(YDrawer& drawer, const YRect& rectangle, bool selected) override
    {
        drawn.push_back(Drawn{rectangle, drawer.GetClipRect(), selected});
    }
    std::vector<Drawn> drawn;
};

// Counts shortcut handler runs and remembers the last sender.
class ShortcutTarget : public YEventTarget
{
public:
    void Hit(YOnKeyboardShortcutParams& params)
    {
        ++count;
        sender = params.sender;
    }
    int count = 0;
    // Null until the first run. The page shortcut test compares it with the tab set to learn which
    // control the shortcut was raised for.
    YControl* sender = nullptr;
};

// Both edges in one string, so that a failed comparison shows the whole position. Both are
// inclusive: 10..57 is 48 pixels wide.
std::string Text(const YRect& r)
{
    return std::to_string(r.left) + ".." + std::to_string(r.right);
}

class TabSetTest : public WidgetTest
{
protected:
    // Runs before a test body makes its first tab set, so the layouts are computed with these
    // metrics from the start.
    TabSetTest() { SetTabMetrics(Style()); }

    // A tab set of the width at (0, 10) with tabs of the given widths and scroll buttons 10 wide.
    YTabSet* MakeTabs(YControl& parent, int32_t width, const std::vector<int32_t>& widths,
                      bool fitAll = false)
    {
        auto* tabs = new YTabSet(&parent, "tabs", fitAll);
        Place(*tabs, 0, 10, width, TabSetHeight);
        // The button widths bound the scrolling row: a tab set 120 wide keeps 10..109 for its
        // tabs. Change them and the expected offsets and rectangles change too.
        Place(*tabs->GetDownButton(), 0, 0, ScrollButtonWidth, TabSetHeight);
        Place(*tabs->GetUpButton(), 0, 0, ScrollButtonWidth, TabSetHeight);
        for (size_t i = 0; i < widths.size(); ++i) {
            const std::string name = "Tab " + std::to_string(i);
            // These tabs have no page, so selecting one shows nothing else. Their names carry the
            // index, which the menu test looks for in the menu's items.
            tabs->AddTab(YContent::FromText(YString::FromUtf8(name), 0x18), nullptr, widths[i]);
        }
        // The watch starts after the tabs above were added. One counter serves each tab set a test
        // makes, so tests that loop over several windows compare differences of the count, not its
        // value.
        notices.Watch(*tabs);
        return tabs;
    }
    // The positions have the scroll offset taken off already, so a tab left of the row has a
    // negative edge, such as -36..11.
    std::vector<std::string> Rectangles(YTabSet& tabs)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < tabs.GetTabCount(); ++i) {
            out.push_back(Text(tabs.GetTabRectangle(i)));
        }
        return out;
    }
    // Settles after each half of the click, so the press has been dealt with before the release is
    // injected. Points are in screen coordinates, which is why callers pass them through Screen.
    void ClickButton(Button button, const YPoint& point)
    {
        display.PressButton(button, point);
        Settle();
        display.ReleaseButton(button, point);
        Settle();
    }

    // Declared before the scope that refers to it, so the scope is destroyed first. The counter
    // likewise comes before the window whose tab sets it watches.
    YScriptedResponder responder;
    YMessageResponderScope scope{responder};
    NotifyCounter notices;
    TestWindow window{320, 120};
};

TEST_F(TabSetTest, TabsLieInAScrollingRowOrFittedIntoTheWidth)
{
    struct Case
    {
        const char* name;
        bool fitAll;
        int32_t width;
        std::vector<std::string> expected;
        bool buttonsShown;
    };
    // The fitted case ignores the content widths 40, 60 and 50. From the last coordinate 299 go 2
    // x 6 for the joins and 8 for the outer sides, leaving 279, or 93 a tab. Each right edge is
    // left + 93 + 8 and the next left edge is two back from it: 0..101, 99..200, 198..299.
    const Case cases[] = {
        {"scrolling row after a 10-pixel button", false, 300, {"10..57", "56..123", "122..179"}, true},
        {"fitted into 0..299", true, 300, {"0..101", "99..200", "198..299"}, false},
    };
    for (const Case& c : cases) {
        // A new window for each case, so neither an offset nor a selection is carried into the
        // next one.
        TestWindow host(320, 60);
        YTabSet* tabs = MakeTabs(host, c.width, {40, 60, 50}, c.fitAll);
        Open(host);
        EXPECT_EQ(Rectangles(*tabs), c.expected) << c.name;
        EXPECT_EQ(tabs->GetDownButton()->visible, c.buttonsShown) << c.name;
        EXPECT_EQ(tabs->GetUpButton()->visible, c.buttonsShown) << c.name;
        if (c.buttonsShown) {
            // All tabs are in view: neither button has anything to scroll to.
            EXPECT_FALSE(tabs->GetDownButton()->enabled) << c.name;
            EXPECT_FALSE(tabs->GetUpButton()->enabled) << c.name;
        }
        // In the scrolling row x = 57 belongs both to 10..57 and to 56..123. In the fitted row it
        // lies in 0..101 alone, as the second tab starts at 99 there.
        EXPECT_EQ(tabs->GetTabAt(57, 5), 0) << c.name << ": the first tab wins where two overlap";
    }
}

TEST_F(TabSetTest, SwitchingFitAllHidesOrShowsTheScrollButtons)
{
    YTabSet* tabs = MakeTabs(window, 120, {40, 60, 50});
    Open(window);
    // The third tab lies at 122..179 unscrolled, beyond the row 10..109, so selecting it leaves an
    // offset that the switch to a fitted row then has to disregard.
    tabs->SetSelected(2, false);
    ASSERT_GT(tabs->GetScrollOffset(), 0);
    tabs->SetFitAll(true);
    Settle();
    EXPECT_FALSE(tabs->GetDownButton()->visible);
    EXPECT_FALSE(tabs->GetUpButton()->visible);
    // A = 119 - 2 x 6 - 8 = 99, shared in thirds; fitted rows do not scroll.
    EXPECT_EQ(Text(tabs->GetTabRectangle(0)), "0..41");
    EXPECT_EQ(Text(tabs->GetTabRectangle(2)), "78..119");
    // The way back has to find the offset again from the selection. The third tab goes from
    // 122..179 to 10..67, which takes an offset of 112.
    tabs->SetFitAll(false);
    Settle();
    EXPECT_TRUE(tabs->GetDownButton()->visible);
    EXPECT_TRUE(tabs->GetUpButton()->visible);
    EXPECT_EQ(Text(tabs->GetTabRectangle(2)), "10..67") << "the selected tab in view again";
}

TEST_F(TabSetTest, SelectingATabScrollsItIntoView)
{
    // The row is 10..109: 100 pixels between the buttons.
    struct Case
    {
        const char* name;
        std::vector<int32_t> widths;
        std::vector<int32_t> selections;
        // The pixels taken off the unscrolled positions: with 46 the tab at 56..123 is found at
        // 10..77.
        int32_t offset;
        const char* selectedRectangle;
    };
    // For the widths 30, 20 and 60 the tabs start out at 10..47, 46..73 and 72..139. Bringing 139
    // to the row's end at 109 takes 30 pixels and puts the second tab at 16..43. It is the first
    // whole one, so the row moves on by 6 to start at it: offset 36, with the third tab at
    // 36..103.
    const Case cases[] = {
        // The tab is brought in with its right edge at the row's end, then the row starts at the
        // first whole tab rather than a sliver of the one before.
        {"partly right of the row: the row starts at it", {40, 60, 50}, {1}, 46, "10..77"},
        {"wholly right of the row: the row starts at it", {40, 60, 50}, {2}, 112, "10..67"},
        {"partly right, a whole tab before it", {30, 20, 60}, {2}, 36, "36..103"},
        {"wider than the row: left edges meet", {40, 150, 50}, {1}, 46, "10..167"},
        {"back to the first: left edges meet", {40, 60, 50}, {2, 0}, 0, "10..57"},
        {"partly left of the row: left edges meet", {40, 60, 50}, {2, 1}, 46, "10..77"},
        {"a single tab never scrolls", {400}, {0}, 0, "10..417"},
    };
    for (const Case& c : cases) {
        TestWindow host(320, 60);
        YTabSet* tabs = MakeTabs(host, 120, c.widths);
        Open(host);
        // Each selection starts from the offset the one before it left. The pair {2, 1} relies on
        // that: at offset 112 the second tab lies at -56..11, cut off on the left, before it is
        // selected.
        for (int32_t index : c.selections) {
            tabs->SetSelected(index, true);
            Settle();
        }
        EXPECT_EQ(tabs->GetSelected(), c.selections.back()) << c.name;
        EXPECT_EQ(tabs->GetScrollOffset(), c.offset) << c.name;
        EXPECT_EQ(Text(tabs->GetTabRectangle(c.selections.back())), c.selectedRectangle) << c.name;
    }
}

TEST_F(TabSetTest, ScrollButtonsScrollTheViewByOneTabAndLeaveTheSelection)
{
    YTabSet* tabs = MakeTabs(window, 120, {40, 60, 50, 30});
    Open(window);
    EXPECT_FALSE(tabs->GetDownButton()->enabled);
    EXPECT_TRUE(tabs->GetUpButton()->enabled);
    // Taken once before any scrolling. The same two points serve all steps, since the tabs move
    // between the buttons and the buttons do not move with them.
    const YPoint up = Screen(*tabs->GetUpButton(), 5, 5);
    const YPoint down = Screen(*tabs->GetDownButton(), 5, 5);

    struct Step
    {
        const char* name;
        YPoint button;
        int32_t offset;
        bool downEnabled;
        bool upEnabled;
    };
    // Tabs at 10..57, 56..123, 122..179, 178..215 without scrolling. Up scrolls to the tab after
    // the one at the row's right end, Down to the tab before the one at its left end; the row
    // starts at a whole tab.
    const Step steps[] = {
        {"up: the row starts at the third tab and shows the last", up, 112, true, false},
        {"up at the end changes nothing", up, 112, true, false},
        {"down: the first tab", down, 0, false, true},
        {"down at the start changes nothing", down, 0, false, true},
    };
    // At the first Up the second tab, 56..123, covers the row's right end, so the third is brought
    // in, and as the first whole tab it then starts the row at offset 112. There the second tab
    // lies at -56..11 and still covers x = 10. It counts as the one at the left end, so Down goes
    // past it to the first tab and offset 0.
    for (const Step& step : steps) {
        ClickButton(Button::Left, step.button);
        EXPECT_EQ(tabs->GetScrollOffset(), step.offset) << step.name;
        EXPECT_EQ(tabs->GetDownButton()->enabled, step.downEnabled) << step.name;
        EXPECT_EQ(tabs->GetUpButton()->enabled, step.upEnabled) << step.name;
    }
    // The selection stays on the first tab even while offset 112 has it wholly out of the row, and
    // moving the view sends no notice.
    EXPECT_EQ(tabs->GetSelected(), 0);
    EXPECT_EQ(notices.count, 0);
}

TEST_F(TabSetTest, ALastTabCutByTheRowsEndKeepsUpEnabledAndUpBringsItIn)
{
    YTabSet* tabs = MakeTabs(window, 120, {40, 60, 50});
    Open(window);
    tabs->SetSelected(1, false);
    Settle();
    // Tabs at -36..11, 10..77 and 76..133 in the row 10..109.
    ASSERT_EQ(tabs->GetScrollOffset(), 46);
    // The last tab reaches 133 and the row ends at 109. Up therefore has something left to do,
    // although no further tab follows.
    EXPECT_TRUE(tabs->GetUpButton()->enabled);
    ClickButton(Button::Left, Screen(*tabs->GetUpButton(), 5, 5));
    // Asks just that the tab's right edge is inside the row, whichever offset brought it there.
    // With nothing left to show on the right, the button then turns itself off.
    EXPECT_LE(tabs->GetTabRectangle(2).right, 109);
    EXPECT_FALSE(tabs->GetUpButton()->enabled);
}

TEST_F(TabSetTest, ClicksAndKeysSelectTabsAndShowTheirPages)
{
    TestWindow host(320, 120);
    // Made without tabs, because the ones added below need pages, which MakeTabs does not give.
    YTabSet* tabs = MakeTabs(host, 300, {});
    std::vector<YControl*> pages;
    for (int i = 0; i < 3; ++i) {
        auto* page = new YControl(&host, YString::FromUtf8("page" + std::to_string(i)));
        // The pages share one place below the tabs, so two visible at once would cover each other.
        // The tab set has to hide one as it shows another.
        Place(*page, 0, 40, 300, 60);
        pages.push_back(page);
        tabs->AddTab(YContent::FromText(YString("Page"), 0x18), page, 40 + 10 * i);
    }
    ShortcutTarget unhandled;
    // Connected on the window, which gets to handle a key that the tab set leaves over. A count
    // above zero at the end would mean that Left or Right got past the tab set.
    host.OnKeyboardShortcut.Connect(&unhandled, &ShortcutTarget::Hit, YKeyCodes::Left, 0, false, false);
    host.OnKeyboardShortcut.Connect(&unhandled, &ShortcutTarget::Hit, YKeyCodes::Right, 0, false, false);
    Open(host);
    // Returns the index of the visible page, or -1 when none is shown. A second visible page is
    // reported as a failure, and the later index is then returned.
    const auto shownPage = [&] {
        int shown = -1;
        for (int i = 0; i < 3; ++i) {
            if (pages[static_cast<size_t>(i)]->visible) {
                EXPECT_EQ(shown, -1) << "one page at a time";
                shown = i;
            }
        }
        return shown;
    };
    // The first tab is selected and its page shown as soon as the window opens, before any input.
    EXPECT_EQ(shownPage(), 0);

    struct Step
    {
        const char* name;
        int32_t key; // 0: a click on the tab below
        int32_t clickedTab;
        int32_t selected;
        // The running total after the step, not what the step adds: Left on the first tab, Right
        // on the last one and a click on the selected one leave it as it was.
        int notices;
    };
    const Step steps[] = {
        {"Left on the first tab", YKeyCodes::Left, 0, 0, 0},
        {"click on the third tab", 0, 2, 2, 1},
        {"Right on the last tab", YKeyCodes::Right, 0, 2, 1},
        {"Left", YKeyCodes::Left, 0, 1, 2},
        {"click on the selected tab", 0, 1, 1, 2},
        {"Right", YKeyCodes::Right, 0, 2, 3},
    };
    for (const Step& step : steps) {
        if (step.key != 0) {
            // The first step is a key with no click before it, so the tab set must have got the
            // focus when the window opened.
            Stroke(step.key);
        } else {
            const YRect tab = tabs->GetTabRectangle(step.clickedTab);
            // The tabs lie at 10..57, 56..113 and 112..179, so the third one is clicked at 149,
            // well away from the pixels it shares with its neighbour.
            Click(Screen(*tabs, (tab.left + tab.right) / 2 + 4, 5));
        }
        EXPECT_EQ(tabs->GetSelected(), step.selected) << step.name;
        EXPECT_EQ(shownPage(), step.selected) << step.name;
        EXPECT_EQ(notices.count, step.notices) << step.name;
        EXPECT_TRUE(tabs->HasFocus()) << step.name;
    }
    EXPECT_EQ(unhandled.count, 0) << "Left and Right are taken even at the ends";
}

TEST_F(TabSetTest, SetSelectedClampsAndBindsTheIndex)
{
    YTabSet* tabs = MakeTabs(window, 300, {40, 60, 50});
    Open(window);
    // Starts out of range, so that binding it shows the clamped index written back: 7 becomes 2.
    int32_t outside = 7;
    struct Step
    {
        const char* name;
        YValueRef<int32_t> reference;
        int32_t selected;
        int32_t outside;
        int notices;
    };
    // The tab set keeps its own index beside a bound variable. Values set while a variable is
    // bound go into that variable, and an empty reference returns to the own index as it was
    // before the binding.
    const Step steps[] = {
        // A changed index notifies even when clamping brings it back.
        {"below the range", YValueRef<int32_t>(-5), 0, 7, 1},
        {"above the range", YValueRef<int32_t>(9), 2, 7, 2},
        {"the index in use again", YValueRef<int32_t>(2), 2, 7, 2},
        {"an outside variable, clamped", YValueRef<int32_t>::Bind(outside), 2, 2, 3},
        {"a value goes into the outside variable", YValueRef<int32_t>(1), 1, 1, 4},
        {"the same variable again", YValueRef<int32_t>::Bind(outside), 1, 1, 4},
        {"no value: back to the own index", YValueRef<int32_t>(), 2, 1, 5},
    };
    // The steps build on each other. After the second one the own index is 2; the value 1 then
    // reaches just the bound variable, so dropping the binding leads from 1 back to 2 and counts
    // as a change, with the variable still at 1.
    for (const Step& step : steps) {
        tabs->SetSelected(step.reference, true);
        Settle();
        EXPECT_EQ(tabs->GetSelected(), step.selected) << step.name;
        EXPECT_EQ(outside, step.outside) << step.name;
        EXPECT_EQ(notices.count, step.notices) << step.name;
    }

    TestWindow empty(100, 60);
    auto* none = new YTabSet(&empty, "none", false);
    // There is no last tab to clamp to, so the index 3 ends at 0 and not at -1.
    none->SetSelected(3, false);
    EXPECT_EQ(none->GetSelected(), 0) << "without tabs";
}

TEST_F(TabSetTest, TheMenuOfAllTabsSelectsTheChosenOne)
{
    struct Case
    {
        const char* name;
        bool fitAll;
        int32_t chosen; // -1: dismissed by Escape
        bool shown;
        int32_t selected;
        int notices;
    };
    // Choosing the selected tab in the menu sends a notice, whereas clicking that tab or setting
    // the same index again sends none. Code that listens for notices can thus get one without a
    // new selection.
    const Case cases[] = {
        {"chosen", false, 2, true, 2, 1},
        {"the selected tab chosen again still notifies", false, 0, true, 0, 1},
        {"dismissed", false, -1, true, 0, 0},
        {"all tabs fitted: no menu", true, 2, false, 0, 0},
    };
    for (const Case& c : cases) {
        TestWindow host(320, 60);
        YTabSet* tabs = MakeTabs(host, 300, {40, 60, 50}, c.fitAll);
        Open(host);
        // The counter goes on across the cases, so each one looks at what it added.
        const int before = notices.count;
        // The point x = 30 is on the first tab in both layouts, 10..57 and 0..101. The missing
        // menu of the fitted row is therefore not due to a click beside the tabs.
        ClickButton(Button::Right, Screen(*tabs, 30, 5));
        YMenu* menu = tabs->GetContextMenu();
        ASSERT_EQ(menu != nullptr, c.shown) << c.name;
        if (menu != nullptr) {
            EXPECT_TRUE(menu->IsWindowVisible()) << c.name;
            EXPECT_EQ(menu->GetId().ToStdUtf8(), "YTabSetContextMenu") << c.name;
            ASSERT_EQ(menu->GetItemCount(), 3) << c.name;
            for (int32_t i = 0; i < 3; ++i) {
                EXPECT_EQ(menu->GetItem(i)->GetContent(nullptr, 0).GetText().ToStdUtf8(),
                          "Tab " + std::to_string(i))
                    << c.name;
                // The item's value is the tab's index, which ties the chosen item to the tab to
                // select.
                EXPECT_EQ(menu->GetItem(i)->value, i) << c.name;
            }
            if (c.chosen >= 0) {
                menutest::ClickItem(display, *menu, c.chosen);
            } else {
                display.PressKey(YKeyCodes::Escape);
                display.ReleaseKey(YKeyCodes::Escape);
            }
            Settle();
            // The menu object is still asked after it has closed, so closing has to hide its
            // window without destroying the object.
            EXPECT_FALSE(menu->IsWindowVisible()) << c.name;
        }
        EXPECT_EQ(tabs->GetSelected(), c.selected) << c.name;
        EXPECT_EQ(notices.count - before, c.notices) << c.name;
    }
}

TEST_F(TabSetTest, TabsComeFromTheItemsOfTheElement)
{
    struct Case
    {
        const char* name;
        std::string document;
        int32_t tabs;
        bool fitAll;
    };
    // An element other than item inside items is passed over: the third document has three
    // children there and gives two tabs. Without the fitallbuttons attribute the row scrolls.
    const Case cases[] = {
        {"no items", "<tabset fitallbuttons=\"1\"/>", 0, true},
        {"empty items", "<tabset><items/></tabset>", 0, false},
        {"items",
         "<tabset><items><item text=\"One\"/><other/><item text=\"Two\" size=\"70\"/></items></tabset>", 2,
         false},
    };
    for (const Case& c : cases) {
        YXmlItem root;
        // The tab set is wrapped in a window element because LoadChildrenFromXml makes controls
        // from the children of the element it is given.
        ASSERT_TRUE(xmltest::Parse(root, "<window>" + c.document + "</window>")) << c.name;
        // Compared again after loading, so a loader that took items out of the document or added
        // attributes to it would be noticed.
        const std::string before = xmltest::Dump(root);
        TestWindow host(320, 60);
        host.LoadChildrenFromXml(root, false);
        ASSERT_EQ(host.GetChildren().size(), 1u) << c.name;
        auto* tabs = dynamic_cast<YTabSet*>(host.GetChildren()[0]);
        ASSERT_NE(tabs, nullptr) << c.name;
        EXPECT_EQ(tabs->GetTabCount(), c.tabs) << c.name;
        EXPECT_EQ(tabs->IsFitAll(), c.fitAll) << c.name;
        EXPECT_EQ(xmltest::Dump(root), before) << c.name << ": the element is unchanged";
    }
}

TEST_F(TabSetTest, ItemWidthsAreGivenOrMeasured)
{
    YXmlItem root;
    ASSERT_TRUE(xmltest::Parse(root,
                               "<tabset><items><item text=\"Measured\"/><item text=\"Given\" size=\"70\"/>"
                               "<item text=\"Negative\" size=\"-30\"/></items></tabset>"));
    YTabSet* tabs = MakeTabs(window, 300, {});
    // Loads the element straight into an existing tab set, so here the root is the tabset element
    // itself and no loader picks the control type.
    tabs->LoadFromXml(root);
    Open(window);
    ASSERT_EQ(tabs->GetTabCount(), 3);
    const YRect measured = tabs->GetTabRectangle(0);
    const YRect given = tabs->GetTabRectangle(1);
    const YRect negative = tabs->GetTabRectangle(2);
    EXPECT_GT(measured.GetWidth(), LeftSize + RightSize) << "the text's width";
    EXPECT_EQ(given.GetWidth(), 70 + LeftSize + RightSize);
    // Taken as given, -30 would make a width of -30 + 8 = -22. Anything above the two sides shows
    // that the text was measured instead.
    EXPECT_GT(negative.GetWidth(), LeftSize + RightSize) << "a negative size is measured too";
}

TEST_F(TabSetTest, TheSelectionIsSavedAndLoaded)
{
    YTabSet* tabs = MakeTabs(window, 300, {40, 60, 50});
    Open(window);
    tabs->SetSelected(2, false);
    // The state goes into the attributes of an element that the caller supplies, here an otherwise
    // empty one.
    YXmlItem saved(YString("tabs"));
    tabs->SaveState(saved);
    EXPECT_EQ(saved.GetAttribute(YString("selected"), YString()).ToStdUtf8(), "2");

    struct Case
    {
        const char* name;
        const char* attribute; // null: none
        int32_t selected;
        int notices;
    };
    // The cases run in order on one tab set and each starts from the selection the last one left:
    // 2, 1, 1, 2, 0. Reordering them changes which ones count as a change and so the expected
    // notices.
    const Case cases[] = {
        {"a valid index", "1", 1, 1},
        {"missing: unchanged", nullptr, 1, 0},
        {"beyond the last tab: the last", "9", 2, 1},
        {"negative: the first", "-4", 0, 1},
        {"beyond 32 bits: the last", "99999999999", 2, 1},
    };
    for (const Case& c : cases) {
        YXmlItem state(YString("tabs"));
        // With no attribute the element stays empty, which must leave the current tab alone and
        // not select the first.
        if (c.attribute != nullptr) {
            state.SetAttribute(YString("selected"), YString(c.attribute));
        }
        const int before = notices.count;
        tabs->LoadState(state);
        Settle();
        EXPECT_EQ(tabs->GetSelected(), c.selected) << c.name;
        EXPECT_EQ(notices.count - before, c.notices) << c.name;
    }
}

TEST_F(TabSetTest, TheSelectedPagesShortcutsWorkFromTheTabSet)
{
    TestWindow host(320, 120);
    YTabSet* tabs = MakeTabs(host, 300, {});
    auto* page = new YControl(&host, "page");
    Place(*page, 0, 40, 300, 60);
    ShortcutTarget pageKeys;
    // Connected on the page and not on the tab set, which has the focus. The stroke arrives there
    // and has to be passed on to the page of the selected tab.
    page->OnKeyboardShortcut.Connect(&pageKeys, &ShortcutTarget::Hit, 'A', 0, false, false);
    tabs->AddTab(YContent::FromText(YString("With page"), 0x18), page, 60);
    // A tab without a page: once it is selected, there is no page left to offer the shortcut to.
    tabs->AddTab(YContent::FromText(YString("Without"), 0x18), nullptr, 60);
    Open(host);
    tabs->SetFocus();
    Settle();
    Stroke('A');
    EXPECT_EQ(pageKeys.count, 1);
    // The handler is the page's, but the sender it sees is the tab set, where the key arrived.
    EXPECT_EQ(pageKeys.sender, tabs);
    tabs->SetSelected(1, false);
    Settle();
    Stroke('A');
    EXPECT_EQ(pageKeys.count, 1) << "the hidden page's shortcut is not offered";
}

TEST_F(TabSetTest, TheHoveredTabFollowsThePointer)
{
    YTabSet* tabs = MakeTabs(window, 300, {40, 60, 50});
    Open(window);
    struct Step
    {
        const char* name;
        int32_t x; // tab-set coordinates
        int32_t y;
        int32_t hovered;
    };
    // With tabs at 10..57, 56..123 and 122..179, x = 250 is inside the tab set but beyond the last
    // tab. The step at y = 60 leaves the tab set altogether, and both have to clear the hovered
    // index to -1.
    const Step steps[] = {
        {"over the second tab", 80, 5, 1},  {"over the third tab", 150, 5, 2},
        {"right of every tab", 250, 5, -1}, {"over the first tab", 20, 5, 0},
        {"out of the tab set", 20, 60, -1},
    };
    for (const Step& step : steps) {
        Move(Screen(*tabs, step.x, step.y));
        EXPECT_EQ(tabs->GetHoveredTab(), step.hovered) << step.name;
    }
    YCursor* cursor = nullptr;
    // The link cursor belongs to the tabs and not to the whole control: the free space right of
    // them keeps another one.
    EXPECT_EQ(tabs->GetCursorType(20, 5, cursor), YStdCursor::Link);
    EXPECT_NE(tabs->GetCursorType(250, 5, cursor), YStdCursor::Link);
}

TEST_F(TabSetTest, AFlippedSwitchPostsItsTabInsteadOfSelecting)
{
    YTabSet* tabs = MakeTabs(window, 300, {40, 60});
    uint8_t on = 0;
    YTabSet::Tab* tab = tabs->AddTab(YContent::FromText(YString("Switch"), 0x18), nullptr, 50);
    tab->switchByte = &on;
    // In tab-set coordinates, like the clicks below: the third tab lies at 122..179 and the switch
    // takes 150..170 of it.
    tab->switchRect = YRect{150, 0, 170, 23};
    struct Flipped : YEventTarget
    {
        void Item(YOnItemParams<int32_t>& params) { items.push_back(params.item); }
        std::vector<int32_t> items;
    } flipped;
    tabs->OnItem.Connect(&flipped, &Flipped::Item);
    Open(window);
    Click(Screen(*tabs, 160, 5));
    EXPECT_EQ(on, 1);
    Click(Screen(*tabs, 160, 5));
    EXPECT_EQ(on, 0);
    // Each flip reports the tab's index through OnItem, whether the byte went to 1 or back to 0.
    // The selection stays on the first tab throughout.
    EXPECT_EQ(flipped.items, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(tabs->GetSelected(), 0);
    // x = 130 is on the same tab but left of the switch at 150, so the click falls through to the
    // usual selection.
    Click(Screen(*tabs, 130, 5));
    EXPECT_EQ(tabs->GetSelected(), 2) << "outside the switch the tab is selected";
}

TEST_F(TabSetTest, TheSelectedTabIsDrawnLastOverItsNeighbours)
{
    TabRecordingStyle recording;
    // The recording style is an object of its own and does not share the metrics set on the
    // fixture's style.
    SetTabMetrics(recording);
    {
        TestWindow host(320, 60);
        host.SetStyle(&recording);
        YTabSet* tabs = MakeTabs(host, 120, {40, 60, 50});
        Open(host);
        tabs->SetSelected(1, false);
        Settle();
        // Opening the window and selecting the tab have drawn already. Clearing the record leaves
        // the one repaint that follows, with a single entry for each tab.
        recording.drawn.clear();
        tabs->RepaintNow();
        Settle();
        // Offset 46: tabs at -36..11, 10..77 and 76..133, drawn within the row 10..109.
        ASSERT_EQ(recording.drawn.size(), 3u);
        // The unselected tabs come in index order and the selected one last. Its two shared pixels
        // on either side thus cover those of both neighbours.
        const char* order[] = {"-36..11", "76..133", "10..77"};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Text(recording.drawn[i].rectangle), order[i]) << i;
            EXPECT_EQ(recording.drawn[i].selected, i == 2) << i;
            EXPECT_EQ(recording.drawn[i].rectangle.top, 0) << i;
            EXPECT_EQ(recording.drawn[i].rectangle.bottom, TabSetHeight - 1) << i;
        }
        // The first tab begins at -36 and the third ends at 133, so without a clip they would be
        // drawn over the scroll buttons. The rectangles themselves are passed on uncut.
        EXPECT_EQ(recording.drawn[0].clip.left, tabs->originX + 10) << "clipped to the row";
        EXPECT_EQ(recording.drawn[1].clip.right, tabs->originX + 109) << "clipped to the row";
        // Takes the recording style off the window again before the window is destroyed.
        host.SetStyle(nullptr);
    }
}

TEST_F(TabSetTest, AnotherControlTypeFillsTheSelectedTabWithTheShapeColour)
{
    struct Case
    {
        const char* name;
        YControlType type;
        bool filled;
    };
    const Case cases[] = {
        {"the tab set's own type: the style draws the tabs", YControlType::TabSet, false},
        {"a panel: the selected tab filled", YControlType::Panel, true},
    };
    for (const Case& c : cases) {
        TestWindow host(320, 60);
        YTabSet* tabs = MakeTabs(host, 300, {40, 60, 50});
        // Set before the window opens, so the first paint already follows the type. The tabs'
        // positions are the same in both cases.
        tabs->SetControlType(static_cast<int32_t>(c.type));
        Open(host);
        tabs->SetSelected(1, false);
        Settle();
        const YBitmap image = Capture(host);
        // Points in the tabs' left edges, clear of their texts, and one right of every tab.
        const auto at = [&](int32_t x) {
            return drawingtest::PixelAt(image, tabs->originX + x, tabs->originY + 2);
        };
        // The points are x = 57, 178 and 250. The first also lies in the unselected first tab,
        // 10..57, so it shows the fill just because the selected tab is drawn on top.
        const uint32_t selected = at(tabs->GetTabRectangle(1).left + 1);
        const uint32_t unselected = at(tabs->GetTabRectangle(2).right - 1);
        const uint32_t beyond = at(250);
        EXPECT_EQ(selected != unselected, c.filled) << c.name;
        // An unselected tab shows the same colour as the empty space beside the tabs in both
        // cases, so the fill belongs to the selected one.
        EXPECT_EQ(unselected, beyond) << c.name;
    }
}

} // namespace
