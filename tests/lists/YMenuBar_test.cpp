// Menu bars on the offscreen display, driven by injected input: the entries' geometry and painting
// order, opening, closing and switching menus by mouse and keys, the commands reported, the focus,
// menus deleted elsewhere and bars read from XML.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lists/MenuTestSupport.h"
#include "lists/YMenu.h"
#include "lists/YMenuBar.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"

namespace {

using namespace widgettest;
using menutest::BoxContent;
using menutest::BoxItem;
using statictest::Place;
using statictest::TestWindow;
using Item = YMenuBarT<YMenu>::Item;
namespace K = YKeyCodes;

// An entry is LeftSize + content + RightSize wide, and each following entry starts Overlap pixels
// before its neighbour ends. With contents of 30, 40 and 50 the entries are 38, 48 and 58 wide and
// start at 0, 36 and 82.
constexpr int32_t LeftSize = 4;
constexpr int32_t RightSize = 4;
constexpr int32_t Overlap = 2;

// Records the entry backgrounds it is asked to draw, in order.
class BarRecordingStyle : public WidgetTestStyle
{
public:
    struct Drawn
    {
        YRect rectangle;
        YRect clip;
        bool selected;
        bool enabled;
    };
    // Nothing is drawn here and the base class is not called: the arguments and the clip at that
    // moment are stored, so a test can compare the order of calls with the order it expects.
    void DrawMenuBarItem(YDrawer& drawer, const YRect& rectangle, bool selected, bool enabled) override
    {
        drawn.push_back(Drawn{rectangle, drawer.GetClipRect(), selected, enabled});
    }
    std::vector<Drawn> drawn;
};

// Counts the bar's commands and the command entries' clicks.
class CommandJournal : public YEventTarget
{
public:
    // The two overloads listen to different events: the bar's OnMenu covers choices from menus as
    // well as command entries, while an item's OnClicked concerns that one entry.
    void Watch(YMenuBar& bar) { bar.OnMenu.Connect(this, &CommandJournal::Menu); }
    void Watch(Item& item) { item.OnClicked.Connect(this, &CommandJournal::Clicked); }
    // The parameters are copied, so a test can read them after the event has been delivered and
    // the original is gone.
    void Menu(YOnMenuParams& params) { menus.push_back(params); }
    void Clicked(YOnNotifyParams& params) { clicked.push_back(params.sender); }
    std::vector<YOnMenuParams> menus;
    std::vector<YObject*> clicked;
};

class MenuBarTest : public WidgetTest
{
protected:
    // The recording style has to be the one handed to the base class, because Recording() casts
    // the fixture's style to that type without a check. The metrics are set here so that the
    // expected pixel positions don't depend on the style's defaults.
    MenuBarTest() : WidgetTest(std::make_unique<BarRecordingStyle>())
    {
        statictest::SetMetric(Style(), YStyleMetric::MenuBarLeftSize, LeftSize);
        statictest::SetMetric(Style(), YStyleMetric::MenuBarRightSize, RightSize);
        statictest::SetMetric(Style(), YStyleMetric::MenuBarOverlapSize, Overlap);
    }
    BarRecordingStyle& Recording() { return static_cast<BarRecordingStyle&>(*style); }

    // A window with a bar of three entries 30, 40 and 50 pixels wide: "File" and "Edit" open
    // menus of three items (values 0 to 2, and 10 to 12), the last one is a command entry.
    YMenuBar& MakeBar(TestWindow& window)
    {
        auto* bar = new YMenuBar(&window, "bar");
        Place(*bar, 20, 5, 200, 20);
        // Values are m * 10 + i, which keeps the two menus apart: the third item of "Edit" has 1 *
        // 10 + 2 = 12.
        for (int32_t m = 0; m < 2; ++m) {
            auto* menu = new YMenu(nullptr, YString(m == 0 ? "file" : "edit"));
            for (int32_t i = 0; i < 3; ++i) {
                menu->AddItem(BoxItem(60, 14, m * 10 + i));
            }
            // The third argument true hands the menu over to the entry, so the tests don't delete
            // it. Where a test keeps or deletes its menus itself, it passes false.
            bar->AddItem(new Item(BoxContent(30 + 10 * m, 12), menu, true, true));
        }
        // Without a menu there is nothing to own or enable, hence the two false flags. MenuOf(bar,
        // 2) is null for this entry.
        bar->AddItem(new Item(BoxContent(50, 12), nullptr, false, false));
        // Something else in the window that takes the keyboard focus.
        other = new YControl(&window, "other");
        Place(*other, 20, 60, 40, 20);
        return *bar;
    }
    // The bar open in its window with the keyboard focus.
    YMenuBar& OpenFocused(TestWindow& window)
    {
        YMenuBar& bar = MakeBar(window);
        Open(window);
        // The window is opened before the focus is set, and Settle() lets the focus change take
        // effect; after it the first entry is expected to be highlighted.
        bar.SetFocus();
        Settle();
        return bar;
    }
    static YMenu* MenuOf(YMenuBar& bar, int32_t index) { return bar.GetItem(index)->menu; }
    // A null menu counts as closed, so the helper can also be used on a command entry or on one
    // whose menu was deleted.
    static bool IsOpen(YMenu* menu) { return menu != nullptr && menu->IsWindowVisible(); }
    // The middle of an entry on the screen.
    YPoint EntryPoint(YMenuBar& bar, int32_t index)
    {
        const YRect rect = bar.GetItemRectangle(index);
        // The rectangle is in the bar's coordinates and Screen() converts the point for the
        // injected input. The middle stays clear of the overlaps: entry 1 spans offsets 36 to 83,
        // so the point lies at 59.
        return Screen(bar, (rect.left + rect.right) / 2, bar.height / 2);
    }
    void ClickEntry(YMenuBar& bar, int32_t index)
    {
        // Advancing the clock first keeps successive clicks at least InputTimeout apart, which
        // matters to tests that click the same entry several times in a row.
        display.AdvanceClock(YWindows::InputTimeout);
        Move(EntryPoint(bar, index));
        Click(EntryPoint(bar, index));
    }

    YControl* other = nullptr;
};

TEST_F(MenuBarTest, AnEmptyBarMeasuresNothingAndPaintsNothing)
{
    TestWindow window(240, 100);
    auto* bar = new YMenuBar(&window, "bar");
    Place(*bar, 20, 5, 200, 20);
    // The sizes start at values other than zero, so the expected zeros prove that the call writes
    // both results even when there are no entries.
    int32_t width = 17;
    int32_t height = 9;
    bar->GetMinimalContentSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    Open(window);
    Capture(window);
    EXPECT_TRUE(Recording().drawn.empty());
    EXPECT_EQ(bar->GetItemAt(YPoint{10, 10}), -1);
}

// Checks the layout first, before and after opening the window, and then the painting of the same
// three entries with the middle one highlighted.
TEST_F(MenuBarTest, EntriesOverlapByTheMetricAndTheCurrentOneIsPaintedLast)
{
    TestWindow window(240, 100);
    YMenuBar& bar = MakeBar(window);
    int32_t width = 0;
    int32_t height = 0;
    bar.GetMinimalContentSize(width, height);
    // That is 38 + 48 + 58 - 4 = 140: three entries have two overlaps. The height is that of the
    // tallest content, with nothing added.
    EXPECT_EQ(width, (LeftSize + 30 + RightSize) + (LeftSize + 40 + RightSize) + (LeftSize + 50 + RightSize) -
                         2 * Overlap);
    EXPECT_EQ(height, 12);
    Open(window);
    const int32_t left = bar.clientRect.left;
    struct Case
    {
        int32_t index;
        int32_t left;
        int32_t right;
    };
    // Right edges are inclusive. Entry 0 is 38 wide and ends at 37, entry 1 starts at 38 - 2 = 36
    // and ends at 83, entry 2 starts at 84 - 2 = 82 and ends at 139.
    const Case cases[] = {
        {0, left, left + 37},
        {1, left + 36, left + 83},
        {2, left + 82, left + 139},
    };
    for (const Case& c : cases) {
        const YRect rect = bar.GetItemRectangle(c.index);
        EXPECT_EQ(rect.left, c.left) << c.index;
        EXPECT_EQ(rect.right, c.right) << c.index;
        // Taking the side sizes off again must give back the content's width: entry 0 leaves
        // offsets 4 to 33, which are 30 pixels.
        const YRect content = bar.GetItemContentRectangle(rect);
        EXPECT_EQ(content.left, c.left + LeftSize) << c.index;
        EXPECT_EQ(content.right, c.right - RightSize) << c.index;
    }
    // The overlap belongs to the first entry that holds the point, edges included.
    EXPECT_EQ(bar.GetItemAt(YPoint{left + 36, 10}), 0);
    // Offsets 36 and 37 belong to both entries 0 and 1, so 38 is the first that entry 1 has to
    // itself. Offset 139 is the last pixel of the row and 140 is past it.
    EXPECT_EQ(bar.GetItemAt(YPoint{left + 38, 10}), 1);
    EXPECT_EQ(bar.GetItemAt(YPoint{left + 139, 10}), 2);
    EXPECT_EQ(bar.GetItemAt(YPoint{left + 140, 10}), -1);

    bar.SetCurrent(1);
    Settle();
    // Opening the window and moving the highlight have painted entries already. Clearing after
    // Settle() leaves just the one repaint requested next to be counted.
    Recording().drawn.clear();
    bar.RepaintNow();
    Settle();
    ASSERT_EQ(Recording().drawn.size(), 3u);
    // The entries that aren't current come first in index order. The current one follows, so that
    // its edges cover the overlaps on both sides.
    const std::vector<int32_t> order = {0, 2, 1};
    for (size_t i = 0; i < order.size(); ++i) {
        const auto& drawn = Recording().drawn[i];
        const YRect rect = bar.GetItemRectangle(order[i]);
        EXPECT_EQ(drawn.rectangle.left, rect.left) << i;
        EXPECT_EQ(drawn.rectangle.right, rect.right) << i;
        EXPECT_EQ(drawn.selected, order[i] == 1) << i;
        EXPECT_EQ(drawn.enabled, order[i] != 2) << "a command entry has no enabled menu: " << i;
    }
    EXPECT_FALSE(IsOpen(MenuOf(bar, 1))) << "highlighting opens nothing outside open mode";
}

// Goes through open mode from start to end: outside it hovering just highlights, a click enters
// it, a second click on the same entry leaves it, and inside it the pointer alone switches menus.
TEST_F(MenuBarTest, AClickOpensASecondClosesKeepingTheHighlightAndMovingSwitchesMenus)
{
    TestWindow window(240, 100);
    YMenuBar& bar = MakeBar(window);
    Open(window);
    Move(EntryPoint(bar, 0));
    EXPECT_EQ(bar.GetCurrentIndex(), 0) << "hovering highlights";
    EXPECT_FALSE(IsOpen(MenuOf(bar, 0)));

    ClickEntry(bar, 0);
    EXPECT_TRUE(bar.IsOpenMode());
    ASSERT_TRUE(IsOpen(MenuOf(bar, 0)));
    // Directly below the entry.
    EXPECT_EQ(MenuOf(bar, 0)->x, window.x + bar.originX + bar.GetItemRectangle(0).left);
    // The menu's top is the first pixel row under the bar, and its left edge is that of the entry,
    // not of the entry's content.
    EXPECT_EQ(MenuOf(bar, 0)->y, window.y + bar.originY + bar.height);

    ClickEntry(bar, 0);
    EXPECT_FALSE(IsOpen(MenuOf(bar, 0)));
    EXPECT_FALSE(bar.IsOpenMode());
    EXPECT_EQ(bar.GetCurrentIndex(), 0) << "the entry stays highlighted";

    // Open mode ended with the second click, so this one opens the menu again. The move that
    // follows needs open mode to switch from entry 0 to entry 1.
    ClickEntry(bar, 0);
    ASSERT_TRUE(IsOpen(MenuOf(bar, 0)));
    Move(EntryPoint(bar, 1));
    EXPECT_EQ(bar.GetCurrentIndex(), 1);
    EXPECT_FALSE(IsOpen(MenuOf(bar, 0)));
    EXPECT_TRUE(IsOpen(MenuOf(bar, 1))) << "moving along the bar opens the next menu";
    EXPECT_EQ(MenuOf(bar, 1)->x, window.x + bar.originX + bar.GetItemRectangle(1).left);

    // Escape in the menu cancels it; the entry stays highlighted and the bar's window is active.
    Stroke(K::Escape);
    EXPECT_FALSE(IsOpen(MenuOf(bar, 1)));
    EXPECT_FALSE(bar.IsOpenMode());
    EXPECT_EQ(bar.GetCurrentIndex(), 1);
    EXPECT_EQ(system->GetForegroundControl(), &window);
}

TEST_F(MenuBarTest, KeysStayWithinTheRowEnterOpensAndTheMenusPassLeftAndRightOn)
{
    TestWindow window(240, 100);
    YMenuBar& bar = OpenFocused(window);
    EXPECT_EQ(bar.GetCurrentIndex(), 0) << "the focus highlights the first entry";
    struct Step
    {
        int32_t key;
        int32_t current;
    };
    // Left at entry 0 and Right at entry 2 change nothing, as the row doesn't wrap. The sequence
    // must end on entry 1, because Return then opens that entry's menu.
    const Step steps[] = {{K::Left, 0}, {K::Right, 1}, {K::Right, 2}, {K::Right, 2}, {K::Left, 1}};
    for (const Step& step : steps) {
        Stroke(step.key);
        EXPECT_EQ(bar.GetCurrentIndex(), step.current) << step.key;
    }
    EXPECT_FALSE(IsOpen(MenuOf(bar, 1)));
    Stroke(K::Return);
    ASSERT_TRUE(IsOpen(MenuOf(bar, 1)));
    // The open menu takes the keys; Left at its root and Right on a plain item reach the bar.
    Stroke(K::Left);
    EXPECT_EQ(bar.GetCurrentIndex(), 0);
    EXPECT_FALSE(IsOpen(MenuOf(bar, 1)));
    ASSERT_TRUE(IsOpen(MenuOf(bar, 0)));
    // The first menu has no submenus, so Right is of no use to it and goes on to the bar. The bar
    // moves to entry 1 and, being in open mode, opens its menu.
    Stroke(K::Right);
    EXPECT_EQ(bar.GetCurrentIndex(), 1);
    EXPECT_TRUE(IsOpen(MenuOf(bar, 1)));
    EXPECT_FALSE(IsOpen(MenuOf(bar, 0)));
}

TEST_F(MenuBarTest, AChoicePostsOneCommandWithItsMenuAndItemAndLeavesNothingHighlighted)
{
    TestWindow window(240, 100);
    YMenuBar& bar = MakeBar(window);
    CommandJournal journal;
    journal.Watch(bar);
    Open(window);
    ClickEntry(bar, 1);
    YMenu* edit = MenuOf(bar, 1);
    ASSERT_TRUE(IsOpen(edit));
    menutest::ClickItem(display, *edit, 2);
    // The command is posted, so it arrives when the pending events run; the journal is read after
    // that.
    Settle();
    ASSERT_EQ(journal.menus.size(), 1u);
    EXPECT_EQ(journal.menus[0].sender, &bar);
    EXPECT_EQ(journal.menus[0].menu, edit);
    // The event carries the chosen item itself, not its index. Index 2 of "Edit" is the item with
    // value 12.
    EXPECT_EQ(journal.menus[0].item, edit->GetItem(2));
    EXPECT_EQ(edit->GetChosenValue(), 12);
    EXPECT_FALSE(IsOpen(edit));
    EXPECT_FALSE(bar.IsOpenMode());
    // The pointer rests on the menu's former place, outside the bar.
    EXPECT_EQ(bar.GetCurrentIndex(), -1);
    EXPECT_EQ(system->GetForegroundControl(), &window);
}

// One click on an entry without a menu raises two events: the entry's own OnClicked and the bar's
// OnMenu. In the second the menu is null and the item is the entry, so a handler must test the
// menu before using it.
TEST_F(MenuBarTest, ACommandEntryPostsItsClickAndACommandWithoutMenu)
{
    TestWindow window(240, 100);
    YMenuBar& bar = MakeBar(window);
    CommandJournal journal;
    journal.Watch(bar);
    Item* command = bar.GetItem(2);
    journal.Watch(*command);
    Open(window);
    ClickEntry(bar, 2);
    ASSERT_EQ(journal.clicked.size(), 1u);
    EXPECT_EQ(journal.clicked[0], command);
    ASSERT_EQ(journal.menus.size(), 1u);
    EXPECT_EQ(journal.menus[0].menu, nullptr);
    EXPECT_EQ(journal.menus[0].item, command);
    EXPECT_FALSE(bar.IsOpenMode());
    // The release and the pointer resting there highlight it again, as hovering does.
    EXPECT_FALSE(IsOpen(MenuOf(bar, 0)));
    EXPECT_FALSE(IsOpen(MenuOf(bar, 1)));
    YCursor* cursor = nullptr;
    // Ten pixels from the left edge is past the 2 pixels of overlap and the 4 of the left side, so
    // the point belongs to one entry. Entries with a menu get the link cursor and the command
    // entry doesn't.
    const YRect rect = bar.GetItemRectangle(2);
    EXPECT_NE(bar.GetCursorType(rect.left + 10, 10, cursor), YStdCursor::Link);
    EXPECT_EQ(bar.GetCursorType(bar.GetItemRectangle(0).left + 10, 10, cursor), YStdCursor::Link);
}

TEST_F(MenuBarTest, LosingTheKeyboardFocusClosesTheOpenMenu)
{
    TestWindow window(240, 100);
    YMenuBar& bar = OpenFocused(window);
    Stroke(K::Return);
    ASSERT_TRUE(IsOpen(MenuOf(bar, 0)));
    // The focus goes to another control of the same window. Unlike Escape, which keeps the entry
    // highlighted, this also takes the highlight away.
    other->SetFocus();
    Settle();
    EXPECT_FALSE(IsOpen(MenuOf(bar, 0)));
    EXPECT_EQ(bar.GetCurrentIndex(), -1);
}

TEST_F(MenuBarTest, AMenuDeletedElsewhereLeavesItsEntryWithoutOne)
{
    TestWindow window(240, 100);
    auto* bar = new YMenuBar(&window, "bar");
    Place(*bar, 20, 5, 200, 20);
    auto kept = std::make_unique<YMenu>(nullptr, YString("kept"));
    kept->AddItem(BoxItem(60, 14, 1));
    auto* dropped = new YMenu(nullptr, YString("dropped"));
    dropped->AddItem(BoxItem(60, 14, 2));
    // With false as the third argument the entries merely refer to their menus, so the test may
    // delete them itself.
    bar->AddItem(new Item(BoxContent(30, 12), dropped, false, true));
    bar->AddItem(new Item(BoxContent(30, 12), kept.get(), false, true));
    Open(window);
    // The entry must notice the deletion and clear its pointer. Its enabled flag was passed as
    // true, yet HasEnabledMenu() turns false because that also takes a menu.
    delete dropped;
    EXPECT_EQ(bar->GetItem(0)->menu, nullptr);
    EXPECT_FALSE(bar->GetItem(0)->HasEnabledMenu());
    // A click on the entry now acts as a command entry.
    CommandJournal journal;
    journal.Watch(*bar);
    ClickEntry(*bar, 0);
    ASSERT_EQ(journal.menus.size(), 1u);
    EXPECT_EQ(journal.menus[0].menu, nullptr);
    // The bar goes before the menu it refers to; the menu's corrector then reaches nothing.
    delete bar;
    kept.reset();
}

TEST_F(MenuBarTest, ABarReadFromXmlHasItsEntriesAndNestedMenus)
{
    TestWindow window(240, 100);
    YXmlItem element;
    ASSERT_TRUE(xmltest::Parse(element, "<window><menubar id=\"bar\">"
                                        "<item text=\"File\"><item text=\"Open\" id=\"1\"/>"
                                        "<item text=\"Recent\"><item text=\"a.txt\" id=\"20\"/></item></item>"
                                        "<item text=\"Help\"/>"
                                        "</menubar></window>"));
    // The children of the given element are read, not the element itself, which is why the bar is
    // wrapped in a window element.
    window.LoadChildrenFromXml(element, false);
    // The bar is the child just added, so it is the last one. The cast gives null, and the next
    // line stops the test, if the element produced another class.
    auto* bar = dynamic_cast<YMenuBar*>(window.GetChildren().back());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetId().ToStdUtf8(), "bar");
    ASSERT_EQ(bar->GetItemCount(), 2);
    EXPECT_EQ(bar->GetItem(0)->content->text.ToStdUtf8(), "File");
    EXPECT_EQ(bar->GetItem(1)->content->text.ToStdUtf8(), "Help");
    EXPECT_EQ(bar->GetItem(1)->menu, nullptr) << "an entry without items is a command entry";
    // An item that contains items gets a menu. "File" shows this at the level of the bar and
    // "Recent" one level deeper, where the nested menu hangs on the menu item.
    YMenu* file = bar->GetItem(0)->menu;
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(bar->GetItem(0)->HasEnabledMenu());
    ASSERT_EQ(file->GetItemCount(), 2);
    EXPECT_EQ(file->GetItem(0)->value, 1);
    YMenu* recent = file->GetItem(1)->GetSubmenu();
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->GetItemCount(), 1);
    EXPECT_EQ(recent->GetItem(0)->value, 20);
    // The menus go with the bar; the sanitizers see anything left behind.
}

} // namespace
