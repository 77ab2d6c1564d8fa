// Popup menus with the default style on the offscreen display: columns fitted to the work area, the
// submenu mark column, choosing and cancelling by keys, clicks and focus changes, submenu chains,
// menus read from XML and the rows' contents.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/StaticTestSupport.h"
#include "controls/YControlContent.h"
#include "lists/DialogTestSupport.h"
#include "lists/MenuTestSupport.h"
#include "lists/YComboEditMenu.h"
#include "lists/YMenu.h"
#include "windowing/YBitmap.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"

namespace {

namespace K = YKeyCodes;
using menutest::BoxItem;

// Counts the chosen events of items.
class ChosenJournal : public YEventTarget
{
public:
    void Watch(YMenuItem* item) { item->OnChosen.Connect(this, &ChosenJournal::Chosen); }
    // The cast holds because Watch() connects menu items and nothing else. The value is read when
    // the event arrives, so an item whose value was changed after it was built is recorded with
    // the new one.
    void Chosen(YOnNotifyParams& params) { chosen.push_back(static_cast<YMenuItem*>(params.sender)->value); }
    std::vector<int32_t> chosen;
};

// Records what a menu bar would receive.
class Receiver : public YControl
{
public:
    explicit Receiver(YControl* parent) : YControl(parent, YString("receiver")) {}
    // Returning true marks the event as handled. The end of a menu is stored with its result and
    // the menu it came from, keys by their code; other events are refused and not passed to the
    // base class.
    bool OnEvent(YSystemEvent& event) override
    {
        if (event.type == YSystemEvent::MenuEnded) {
            ended.push_back(event.value);
            endedMenus.push_back(event.other);
            return true;
        }
        if (event.type == YSystemEvent::KeyDown) {
            keys.push_back(event.key);
            return true;
        }
        return false;
    }
    std::vector<int32_t> ended;
    std::vector<YControl*> endedMenus;
    std::vector<int32_t> keys;
};

class MenuTest : public dialogtest::DialogTest
{
protected:
    // The work area is the primary monitor's, 40 pixels short of the bottom.
    YRect WorkArea() { return YControl::GetWorkArea(nullptr); }

    // A menu of "One" to "Four" with values 0 to 3; "Two" opens "Sub A" (10), "Sub B" (11).
    YMenu& TwoLevels()
    {
        // Assigning the pointer destroys the previous tree. A reference to an earlier menu or item
        // is invalid after the next call, so a loop over cases has to fetch its menu anew each
        // time.
        menu = std::make_unique<YMenu>(nullptr, YString("menu"));
        for (int32_t i = 0; i < 4; ++i) {
            auto* item = new YMenuItem(YString(Names[i]), YMenuItem::NoIcon, i);
            journal.Watch(item);
            menu->AddItem(item);
        }
        auto* sub = new YMenu(nullptr, YString("sub"));
        for (int32_t i = 0; i < 2; ++i) {
            auto* item = new YMenuItem(YString(SubNames[i]), YMenuItem::NoIcon, 10 + i);
            journal.Watch(item);
            sub->AddItem(item);
        }
        // The submenu must hang on index 1, since Sub() looks for it there. With true the item
        // takes it over, so it goes with the root.
        menu->GetItem(1)->SetSubmenu(sub, true);
        return *menu;
    }
    // Opens the menu modelessly at a point away from the screen's corner.
    template <class Menu> void Open(Menu& opened)
    {
        display.AdvanceClock(YWindows::InputTimeout);
        // The pointer is placed before Show(), as the menu opens where the pointer is.
        display.MovePointer(YPoint{100, 100});
        opened.Show(YControl::KeepOwner());
        Settle();
    }
    // Handling posted events can cause new work for the display, so the display runs once more
    // after them. Checks made after this see the final state.
    void Settle()
    {
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
        display.RunUntilIdle();
    }
    void Key(int32_t key, char16_t character = 0)
    {
        // This hides the base class's Key() and settles after the stroke. The modal test calls the
        // base version directly, because its keys are sent while ShowModal() is still running.
        DialogTest::Key(key, character);
        Settle();
    }
    void Hover(YMenuBase& shown, int32_t index)
    {
        display.MovePointer(menutest::ItemPoint(shown, index));
        Settle();
    }
    void ClickItem(YMenuBase& shown, int32_t index)
    {
        menutest::ClickItem(display, shown, index);
        Settle();
    }
    // Visibility is asked of the menu list, which the common base offers, so the helper takes a
    // menu of another item type as well as a YMenu.
    static bool IsOpen(YMenuBase& shown) { return shown.GetMenuList().IsWindowVisible(); }
    static YMenu* Sub(YMenu& root) { return root.GetItem(1)->GetSubmenu(); }

    static constexpr const char* Names[4] = {"One", "Two", "Three", "Four"};
    static constexpr const char* SubNames[2] = {"Sub A", "Sub B"};
    std::unique_ptr<YMenu> menu;
    // Declared after the menu and therefore destroyed before it: the journal goes while the items
    // it listens to still exist.
    ChosenJournal journal;
};

// Measuring a menu also decides its columns, so each case sets a starting count, measures and then
// reads the count back. The item counts derive from the work area and thus hold for another
// display size.
TEST_F(MenuTest, ColumnsFollowTheRowsThatFitTheWorkArea)
{
    const YRect area = WorkArea();
    // The edges are inclusive, hence the + 1.
    const int32_t areaHeight = area.bottom - area.top + 1;
    const int32_t areaWidth = area.right - area.left + 1;
    // Rows of 98 pixels content are 100 high with the 2 pixels the menu adds.
    const int32_t fits = areaHeight / 100;
    struct Case
    {
        const char* name;
        int32_t count;
        int32_t contentWidth;
        int32_t contentHeight;
        int32_t columnsBefore;
        int32_t columns;
    };
    // The count needed is the number of items over the rows that fit, rounded up, so fits + 1
    // items take two columns. In the capped case five would be needed, but three columns of
    // areaWidth / 3 + 4 pixels exceed the width, which leaves two. A row that is too tall counts
    // as one per column, so three items take three columns.
    const Case cases[] = {
        {"items that fit give one column", fits, 50, 98, 1, 1},
        {"one more than fits gives two", fits + 1, 50, 98, 1, 2},
        {"twice as many give two", 2 * fits, 50, 98, 1, 2},
        {"the current column count raises the count", 2, 50, 98, 3, 3},
        {"the work area's width over the widest item caps it", 5 * fits, areaWidth / 3, 98, 1, 2},
        {"an item wider than the work area still gives one column", 3 * fits, areaWidth + 10, 98, 1, 1},
        {"a row taller than the work area counts as one that fits", 3, 50, areaHeight + 10, 1, 3},
        {"no items give one column", 0, 50, 98, 1, 1},
    };
    for (const Case& c : cases) {
        YMenu shown(nullptr, YString("columns"));
        for (int32_t i = 0; i < c.count; ++i) {
            shown.AddItem(BoxItem(c.contentWidth, c.contentHeight, i));
        }
        // The earlier count acts as a lower limit: two items that would fit in one column stay at
        // three.
        shown.SetColumnCount(c.columnsBefore);
        int32_t width = 0;
        int32_t height = 0;
        shown.GetMinimalContentSize(width, height);
        EXPECT_EQ(shown.GetColumnCount(), c.columns) << c.name;
        // Without items there is no row height or width to compare, so the column count is the
        // whole check.
        if (c.count == 0) {
            continue;
        }
        const int32_t rowHeight = c.contentHeight + 2;
        EXPECT_EQ(shown.GetItemHeight(), rowHeight) << c.name;
        EXPECT_GE(width, c.columns * (c.contentWidth + 4)) << c.name;
        // Division rounded up: 2 items in 3 columns give (2 - 1 + 3) / 3 = 1 row. The sizes are
        // checked as lower limits, which leaves room for what the menu list adds around its rows.
        const int32_t rows = (c.count - 1 + c.columns) / c.columns;
        EXPECT_GE(height, rows * rowHeight) << c.name;
    }
}

TEST_F(MenuTest, OnlyMenusWithSubmenusReserveTheMarkColumn)
{
    const auto widthOf = [](YMenu& shown) {
        int32_t width = 0;
        int32_t height = 0;
        shown.GetMinimalContentSize(width, height);
        return width;
    };
    // Both menus hold the same two boxes, so the difference in width comes from the mark column
    // alone.
    YMenu plain(nullptr, YString("plain"));
    plain.AddItem(BoxItem(60, 20, 0));
    plain.AddItem(BoxItem(60, 20, 1));
    const int32_t plainWidth = widthOf(plain);
    EXPECT_FALSE(plain.HasSubmenus());

    YMenu marked(nullptr, YString("marked"));
    marked.AddItem(BoxItem(60, 20, 0));
    marked.AddItem(BoxItem(60, 20, 1));
    auto* sub = new YMenu(nullptr, YString("sub"));
    sub->AddItem(BoxItem(60, 20, 5));
    marked.GetItem(1)->SetSubmenu(sub, true);
    // Measured after SetSubmenu(), because the column is reserved on account of the submenu.
    const int32_t markedWidth = widthOf(marked);
    EXPECT_TRUE(marked.HasSubmenus());

    YControl::ReleaseDrawer drawer(&marked);
    ASSERT_NE(drawer.Get(), nullptr);
    YBitmap* icon = drawer.Get()->GetStdIcon(YStdIcon::Right);
    ASSERT_NE(icon, nullptr);
    // The mark column takes the icon's width plus 12 pixels. The icon is asked from the menu's own
    // drawer, so the check follows whatever size the style gives it.
    EXPECT_EQ(markedWidth - plainWidth, icon->GetWidth() + 12);
}

TEST_F(MenuTest, ShowModalAnswersWhetherAValueWasChosen)
{
    // The menu's owner, and another window of the program away from where the menu opens (the owner
    // itself takes no input while a window of its own is open).
    auto owner = std::make_unique<statictest::TestWindow>(100, 50);
    owner->Show(nullptr);
    auto other = std::make_unique<statictest::TestWindow>(100, 50);
    other->SetWindowPosition(YPoint{400, 300});
    other->Show(nullptr);
    Settle();
    using Action = std::function<void()>;
    // The code is captured by value, because each action runs later, inside the modal loop, when
    // the lambda's argument no longer exists.
    const auto key = [this](int32_t code) { return Action([this, code] { DialogTest::Key(code); }); };
    const Action outside = [this] {
        // The other window stands at 400, 300, so this point is 20 pixels inside it in both
        // directions and well away from the menu at 100, 100.
        const YPoint far{420, 320};
        display.MovePointer(far);
        display.PressButton(YOffscreenDisplay::Button::Left, far);
        display.ReleaseButton(YOffscreenDisplay::Button::Left, far);
    };
    // Focus handle 0 stands for no window of this program, which is how the loss to another
    // program is imitated.
    const Action otherProgram = [this] { display.MoveFocus(0); };
    // The owner takes no input while the menu is open, but a press on it is outside the menu.
    const Action onOwner = [this, &owner] {
        const YPoint point{owner->x + 50, owner->y + 25};
        display.MovePointer(point);
        display.PressButton(YOffscreenDisplay::Button::Left, point);
        display.ReleaseButton(YOffscreenDisplay::Button::Left, point);
    };
    // The result is 1 for a choice and 2 for none, value is what the root reports afterwards, and
    // chosen lists the values of the items that raised OnChosen.
    struct Case
    {
        const char* name;
        std::vector<Action> actions;
        int32_t result;
        int32_t value;
        std::vector<int32_t> chosen;
    };
    // The first item is current on opening, so two Downs lead to value 2. In the submenu cases the
    // first Right opens and enters, Left closes, Return or Space opens without entering, the
    // second Right enters at "Sub A", and Down moves to "Sub B", value 11.
    const Case cases[] = {
        {"Escape", {key(K::Escape)}, 2, -1, {}},
        {"a click outside", {outside}, 2, -1, {}},
        {"another program taking the focus", {otherProgram}, 2, -1, {}},
        {"a click on the owner", {onOwner}, 2, -1, {}},
        {"Enter on value 0", {key(K::Return)}, 1, 0, {0}},
        {"Down twice and Space", {key(K::Down), key(K::Down), key(K::Space)}, 1, 2, {2}},
        {"value -1 answers as if nothing was chosen", {key(K::End), key(K::Return)}, 2, -1, {-1}},
        {"Enter on a submenu's item opens it, Right enters it",
         {key(K::Down), key(K::Right), key(K::Left), key(K::Return), key(K::Right), key(K::Down),
          key(K::Return)},
         1,
         11,
         {11}},
        {"Space on a submenu's item opens it",
         {key(K::Down), key(K::Right), key(K::Left), key(K::Space), key(K::Right), key(K::Down),
          key(K::Space)},
         1,
         11,
         {11}},
        {"Left closes only the submenu",
         {key(K::Down), key(K::Right), key(K::Left), key(K::Down), key(K::Return)},
         1,
         2,
         {2}},
        {"Escape in a submenu ends the chain", {key(K::Down), key(K::Right), key(K::Escape)}, 2, -1, {}},
    };
    for (const Case& c : cases) {
        YMenu& shown = TwoLevels();
        // "Four" gets the value that also means nothing chosen. Its case shows that OnChosen still
        // fires with -1 while ShowModal() answers 2.
        shown.GetItem(3)->value = -1;
        journal.chosen.clear();
        // Every action finds the menu still open: nothing else ended it.
        bool openForEachAction = true;
        // The steps must be queued before ShowModal(), which returns when the menu has ended. The
        // first one waits until the menu is visible; the others act one after the other.
        std::vector<YStepEngine::Step> list;
        list.push_back({"open", [&shown] { return shown.IsWindowVisible(); }, nullptr});
        for (const Action& action : c.actions) {
            list.push_back({"act", nullptr, [this, action, &shown, &openForEachAction] {
                                // Tested before each action, so a menu that ended too early is
                                // noticed even when the final result happens to match. The
                                // references stay valid because the steps run inside the
                                // ShowModal() call of the same pass.
                                openForEachAction = openForEachAction && shown.IsWindowVisible();
                                display.AdvanceClock(YWindows::InputTimeout);
                                action();
                            }});
        }
        Steps(list);
        display.MovePointer(YPoint{100, 100});
        EXPECT_EQ(shown.ShowModal(owner.get()), c.result) << c.name;
        EXPECT_TRUE(openForEachAction) << c.name;
        Settle();
        EXPECT_EQ(shown.GetChosenValue(), c.value) << c.name;
        EXPECT_EQ(journal.chosen, c.chosen) << c.name;
        EXPECT_FALSE(IsOpen(shown)) << c.name;
        EXPECT_FALSE(IsOpen(*Sub(shown))) << c.name;
        // This picks out the case of value -1: the values say that nothing was chosen, yet the
        // root still remembers the item.
        if (c.value == -1 && !c.chosen.empty()) {
            EXPECT_EQ(shown.GetChosenItem(), shown.GetItem(3)) << c.name << ": the root keeps the item";
        }
        // A choice made in a submenu is recorded on the root, and the submenu itself keeps none.
        // Callers therefore ask the menu they opened.
        if (c.value == 11) {
            EXPECT_EQ(shown.GetChosenItem(), Sub(shown)->GetItem(1)) << c.name << ": found on the root";
            EXPECT_EQ(Sub(shown)->GetChosenItem(), nullptr) << c.name;
        }
    }
}

// The pointer alone drives the chain here: hovering an item decides which submenu is open, and
// entering a menu decides which one is active and receives the keys.
TEST_F(MenuTest, HoveringOpensAndClosesSubmenusAndAReleaseChooses)
{
    YMenu& shown = TwoLevels();
    Open(shown);
    ASSERT_TRUE(IsOpen(shown));
    Hover(shown, 1);
    EXPECT_TRUE(IsOpen(*Sub(shown))) << "hovering Two opens its submenu";
    EXPECT_EQ(shown.GetOpenSubmenu(), Sub(shown));
    EXPECT_EQ(Sub(shown)->GetParentMenu(), &shown);
    Hover(shown, 2);
    EXPECT_FALSE(IsOpen(*Sub(shown))) << "hovering Three closes it";
    // The submenu is opened again because hovering "Three" closed it; the following checks need an
    // open one that has not been entered yet.
    Hover(shown, 1);
    EXPECT_TRUE(shown.windowActive) << "opening a submenu leaves the parent active";
    Hover(*Sub(shown), 0);
    EXPECT_TRUE(IsOpen(*Sub(shown))) << "moving into the submenu keeps the chain";
    EXPECT_TRUE(IsOpen(shown));
    EXPECT_TRUE(Sub(shown)->windowActive) << "moving into the submenu activates it";
    Key(K::Down);
    EXPECT_EQ(Sub(shown)->GetCurrentIndex(), 1) << "the submenu takes the keys";
    // Index 1 is the item the submenu belongs to, so returning to it leaves the submenu open,
    // whereas "Three" at index 2 closed it.
    Hover(shown, 1);
    EXPECT_TRUE(shown.windowActive) << "moving back activates the parent";
    EXPECT_TRUE(IsOpen(*Sub(shown)));
    Hover(*Sub(shown), 0);
    // The choice has the value 10 of "Sub A" and closes both levels, not just the submenu that was
    // clicked.
    ClickItem(*Sub(shown), 0);
    EXPECT_EQ(shown.GetChosenValue(), 10);
    EXPECT_FALSE(IsOpen(shown));
    EXPECT_FALSE(IsOpen(*Sub(shown)));
}

TEST_F(MenuTest, SeparatorsAndDisabledItemsAreNeverChosen)
{
    menu = std::make_unique<YMenu>(nullptr, YString("menu"));
    menu->AddItem(new YMenuItem(YString("First"), YMenuItem::NoIcon, 1));
    // The separator is an item and takes up an index: "Disabled" is at 2 and "Last" at 3. Its
    // value 0 is also that of ordinary items, so the value can't tell it apart.
    menu->AddSeparator();
    auto* disabled = new YMenuItem(YString("Disabled"), YMenuItem::NoIcon, 3);
    disabled->SetEnabled(false);
    menu->AddItem(disabled);
    menu->AddItem(new YMenuItem(YString("Last"), YMenuItem::NoIcon, 4));
    const YMenuItem* separator = menu->GetItem(1);
    EXPECT_EQ(separator->value, 0);
    EXPECT_FALSE(separator->IsEnabled());
    Open(*menu);
    ClickItem(*menu, 1);
    ClickItem(*menu, 2);
    EXPECT_TRUE(IsOpen(*menu)) << "clicks on the separator and the disabled item choose nothing";
    // The refused clicks don't move the current item either. End then goes to index 3, and Enter
    // there chooses value 4.
    EXPECT_EQ(menu->GetCurrentIndex(), 0);
    Key(K::End);
    EXPECT_EQ(menu->GetCurrentIndex(), 3);
    Key(K::Return);
    EXPECT_EQ(menu->GetChosenValue(), 4);
}

TEST_F(MenuTest, AMenuBarReceivesTheUnusedKeysAndTheEndAndDecidesOnFocusChanges)
{
    auto owner = std::make_unique<statictest::TestWindow>(100, 50);
    auto* receiver = new Receiver(owner.get());
    YMenu& shown = TwoLevels();
    display.AdvanceClock(YWindows::InputTimeout);
    // Passing a receiver changes how the menu ends: unused keys and the end are reported to it,
    // and it has to close the root.
    shown.OpenAt(100, 100, owner.get(), receiver);
    Settle();
    ASSERT_TRUE(IsOpen(shown));
    Key(K::Left);
    Key(K::Right);
    EXPECT_EQ(receiver->keys, (std::vector<int32_t>{K::Left, K::Right}))
        << "Left at the root, Right on a plain item";
    display.MoveFocus(0);
    Settle();
    EXPECT_TRUE(IsOpen(shown)) << "losing the focus leaves the decision to the menu bar";
    // The keys that follow go to the menu, so its window needs the native focus back after the
    // previous step took it away.
    display.MoveFocus(system->GetNativeHandle(&shown));
    Settle();
    Key(K::Down);
    Key(K::Right);
    EXPECT_TRUE(IsOpen(*Sub(shown)));
    Key(K::Return);
    // Two menus were open but one end is reported, with result 1, the same number ShowModal()
    // gives for a choice. The chosen value 10 is read from the root.
    EXPECT_EQ(receiver->ended, (std::vector<int32_t>{1}));
    EXPECT_EQ(receiver->endedMenus, (std::vector<YControl*>{&shown})) << "the root ends the chain";
    EXPECT_EQ(shown.GetChosenValue(), 10);
    EXPECT_FALSE(IsOpen(*Sub(shown))) << "the chain below the root closes";
    EXPECT_TRUE(IsOpen(shown)) << "the root stays for the menu bar to close";
    // The test takes the menu bar's part here: the choice closed the submenu, and the root remains
    // open until this call.
    shown.CloseSubmenuChain();
    EXPECT_FALSE(IsOpen(shown));
}

TEST_F(MenuTest, AMenuReadFromXmlNestsSubmenusThatGoWithTheirRoot)
{
    YXmlItem element;
    ASSERT_TRUE(xmltest::Parse(element, "<menu itemchecks=\"0\">"
                                        "<item text=\"Open\" icon=\"right\" id=\"1\"/>"
                                        "<item text=\"Recent\" id=\"2\"><item text=\"a.txt\" id=\"20\"/>"
                                        "<item text=\"More\"><item text=\"b.txt\" id=\"21\"/></item></item>"
                                        "<item text=\"Quit\" icon=\"no such icon\"/></menu>"));
    menu = std::make_unique<YMenu>(nullptr, YString("menu"));
    // The given element is the menu itself and its items are read straight from it; loading a
    // window's children instead needs an enclosing element.
    menu->LoadFromXml(element);
    ASSERT_EQ(menu->GetItemCount(), 3);
    EXPECT_EQ(menu->GetItem(0)->value, 1);
    EXPECT_EQ(menu->GetItem(2)->value, 0) << "no id";
    EXPECT_EQ(menu->GetItem(0)->GetSubmenu(), nullptr);
    // "Recent" has both an id and items of its own, and the items give it a submenu. The same
    // holds for "More" one level down, which has no id.
    YMenu* recent = menu->GetItem(1)->GetSubmenu();
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->GetItemCount(), 2);
    EXPECT_EQ(recent->GetItem(0)->value, 20);
    YMenu* more = recent->GetItem(1)->GetSubmenu();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->GetItem(0)->value, 21);
    // The icon is checked through the markup of the item's content. A known name appears under
    // that name, an unknown one falls back to icon 0, which is written as "left", and an item
    // without the attribute has no image at all.
    const std::string icon = menu->GetItem(0)->GetContent(nullptr, 0)->GetMarkup().ToStdUtf8();
    EXPECT_NE(icon.find("<img icon=right"), std::string::npos) << icon;
    const std::string unknown = menu->GetItem(2)->GetContent(nullptr, 0)->GetMarkup().ToStdUtf8();
    EXPECT_NE(unknown.find("<img icon=left"), std::string::npos) << "an unknown name is icon 0: " << unknown;
    const std::string none = menu->GetItem(1)->GetContent(nullptr, 0)->GetMarkup().ToStdUtf8();
    EXPECT_EQ(none.find("<img"), std::string::npos) << none;
    // The whole tree goes with its root; the sanitizers see anything left behind.
    menu.reset();
}

TEST_F(MenuTest, ABitmapItemLeavesTheCallersBitmapAlive)
{
    auto bitmap = std::make_unique<YBitmap>();
    bitmap->Create(8, 8, false);
    {
        // The inner block ends the menu's life before the bitmap is used again. The width read
        // afterwards would come from a destroyed object if the item had deleted the caller's
        // bitmap.
        YMenu shown(nullptr, YString("bitmaps"));
        shown.AddItem(new YMenuItem(YString("Picture"), bitmap.get(), 7));
        EXPECT_EQ(shown.GetItem(0)->value, 7);
    }
    EXPECT_EQ(bitmap->GetWidth(), 8);
}

TEST_F(MenuTest, ComboEditRowsAreSingleLineTextsOfValueZeroKnownByTheirText)
{
    // The menu template is used with the combo edit's own item type, which shows that opening,
    // keys and choosing don't depend on YMenuItem.
    YMenuT<YComboEdit::MenuItem> dropDown(nullptr, YString());
    for (const char* text : {"red", "green", "blue"}) {
        dropDown.AddItem(new YComboEdit::MenuItem(YString(text)));
    }
    const YComboEdit::MenuItem* green = dropDown.GetItem(1);
    EXPECT_EQ(green->value, 0);
    EXPECT_EQ(green->GetText().ToStdUtf8(), "green");
    const YContent content = green->GetContent(nullptr, 0);
    EXPECT_EQ(content->text.ToStdUtf8(), "green");
    EXPECT_EQ(content->textFormat, 0x18) << "one line, centred vertically";
    // The search ignores case: "BLUE" finds "blue" at index 2. The rows share the value 0, so the
    // text or the item has to identify them.
    EXPECT_EQ(dropDown.FindItemByText(YString("BLUE")), 2);

    Open(dropDown);
    Key(K::Down);
    Key(K::Return);
    // Down moves from "red" to "green", and the chosen item tells which row it was. The value
    // alone could not, being 0 for each of the three.
    EXPECT_EQ(dropDown.GetChosenItem(), green);
    EXPECT_EQ(dropDown.GetChosenValue(), 0) << "value 0 counts as chosen";
    EXPECT_FALSE(IsOpen(dropDown));
}

} // namespace
