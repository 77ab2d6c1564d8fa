// Popup menus and menu bars on the X11 window system of the test program's own Xvfb server, driven
// from outside with xdotool: a submenu chain takes the keys while it is open, a press outside ends
// it and gives the keyboard back to the owner, and a menu bar switches menus as the pointer moves
// along it and with Left and Right.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/StaticTestSupport.h"
#include "lists/MenuTestSupport.h"
#include "lists/YMenu.h"
#include "lists/YMenuBar.h"
#include "windowing/X11TestSupport.h"

namespace {

using menutest::BoxContent;
using menutest::BoxItem;
using statictest::Place;
using statictest::TestWindow;

class MenuX11Test : public x11test::X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped()) {
            return;
        }
        Start();
    }
    void PointerTo(const YPoint& point) { Tool({"mousemove", std::to_string(point.x), std::to_string(point.y)}); }
    void ClickAt(const YPoint& point)
    {
        Tool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"});
    }
    void Key(const char* name) { Tool({"key", name}); }
    Window IdOf(YControl& window) { return static_cast<Window>(system->GetWindowId(&window)); }
    Window FocusedWindow()
    {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(client, &focused, &revert);
        return focused;
    }
    // Whether a key went to the window since the log was cleared.
    bool KeyReached(YControl& window)
    {
        const YWindowHandle handle = system->GetNativeHandle(&window);
        for (const YMessage& message : log.Get({WM_KEYDOWN})) {
            if (message.window == handle) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(MenuX11Test, AChainTakesTheKeysAndAPressOutsideEndsItAndGivesTheKeyboardBack)
{
    TestWindow owner(200, 120);
    ShowAndWait(owner);
    YMenu root(nullptr, YString("root"));
    for (int32_t i = 0; i < 3; ++i) {
        root.AddItem(BoxItem(80, 16, i));
    }
    auto* sub = new YMenu(nullptr, YString("sub"));
    sub->AddItem(BoxItem(80, 16, 10));
    sub->AddItem(BoxItem(80, 16, 11));
    root.GetItem(1)->SetSubmenu(sub, true);

    PointerTo(YPoint{400, 300});
    root.Show(&owner);
    ASSERT_TRUE(PumpUntil(&owner, [&] { return WasPresentedMapped(&root); })) << "the menu never showed";
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(client, IdOf(root), &attributes), 0);
    EXPECT_TRUE(attributes.override_redirect) << "a popup is placed by the program, without a frame";

    // Down moves to the item with the submenu, which opens; Right enters it, Down moves in it.
    Key("Down");
    ASSERT_TRUE(PumpUntil(&owner, [&] { return sub->IsWindowVisible(); })) << "the submenu never opened";
    Key("Right");
    ASSERT_TRUE(PumpUntil(&owner, [&] { return FocusedWindow() == IdOf(*sub); })) << "the submenu has no keys";
    Key("Down");
    ASSERT_TRUE(PumpUntil(&owner, [&] { return sub->GetCurrentIndex() == 1; }));
    EXPECT_EQ(root.GetCurrentIndex(), 1);

    // A press on the bare screen, outside every window of the program.
    ClickAt(YPoint{900, 700});
    ASSERT_TRUE(PumpUntil(&owner, [&] { return !root.IsWindowVisible(); })) << "the chain stayed open";
    EXPECT_FALSE(sub->IsWindowVisible());
    EXPECT_EQ(root.GetModalResult(), 2);
    EXPECT_EQ(root.GetChosenValue(), -1);

    ASSERT_TRUE(PumpUntil(&owner, [&] { return FocusedWindow() == IdOf(owner); }))
        << "the keyboard did not go back to the owner";
    log.Clear();
    Key("a");
    EXPECT_TRUE(PumpUntil(&owner, [&] { return KeyReached(owner); }));
}

TEST_F(MenuX11Test, MovingAlongABarSwitchesMenusAndLeftAndRightMoveBetweenEntries)
{
    TestWindow window(300, 120);
    auto* bar = new YMenuBar(&window, "bar");
    Place(*bar, 0, 0, 300, 22);
    std::vector<YMenu*> menus;
    for (int32_t m = 0; m < 3; ++m) {
        auto* menu = new YMenu(nullptr, YString());
        menu->AddItem(BoxItem(80, 16, m * 10));
        menu->AddItem(BoxItem(80, 16, m * 10 + 1));
        bar->AddItem(new YMenuBarT<YMenu>::Item(BoxContent(40, 14), menu, true, true));
        menus.push_back(menu);
    }
    ShowAndWait(window);
    const auto entry = [&](int32_t index) {
        const YRect rect = bar->GetItemRectangle(index);
        return YPoint{window.x + bar->originX + (rect.left + rect.right) / 2,
                      window.y + bar->originY + bar->height / 2};
    };
    const auto shows = [&](int32_t index) {
        for (int32_t m = 0; m < 3; ++m) {
            if (menus[static_cast<size_t>(m)]->IsWindowVisible() != (m == index)) {
                return false;
            }
        }
        // The open menu has the keys.
        return bar->GetCurrentIndex() == index && FocusedWindow() == IdOf(*menus[static_cast<size_t>(index)]);
    };

    ClickAt(entry(0));
    ASSERT_TRUE(PumpUntil(&window, [&] { return shows(0); })) << "a click opens the entry's menu";
    PointerTo(entry(1));
    ASSERT_TRUE(PumpUntil(&window, [&] { return shows(1); })) << "hovering the next entry switches menus";
    PointerTo(entry(2));
    ASSERT_TRUE(PumpUntil(&window, [&] { return shows(2); }));
    Key("Left");
    ASSERT_TRUE(PumpUntil(&window, [&] { return shows(1); })) << "Left in the menu moves to the entry before";
    Key("Right");
    ASSERT_TRUE(PumpUntil(&window, [&] { return shows(2); })) << "Right on a plain item moves on";
    Key("Escape");
    ASSERT_TRUE(PumpUntil(&window, [&] { return !menus[2]->IsWindowVisible(); }));
    EXPECT_EQ(bar->GetCurrentIndex(), 2) << "a cancelled menu keeps its entry highlighted";
}

} // namespace
