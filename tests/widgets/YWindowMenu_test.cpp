// The window menu on the offscreen display: it closes with 2 when it loses the focus and stays open
// while a window of its own is open.
#include <gtest/gtest.h>

#include <memory>

#include "widgets/WidgetTestSupport.h"
#include "widgets/YWindowMenu.h"

namespace {

using namespace widgettest;
using statictest::TestWindow;

class WindowMenuTest : public WidgetTest
{
protected:
    // An empty window menu of 80 x 40 at (300, 200), shown modelessly.
    std::unique_ptr<YWindowMenu> OpenMenu()
    {
        // The caller owns the menu, and it is destroyed with the returned pointer.
        auto menu = std::make_unique<YWindowMenu>(YString("menu"));
        menu->minimalClientWidth = 80;
        menu->minimalClientHeight = 40;
        menu->SetWindowPosition(YPoint{300, 200});
        menu->Show(nullptr);
        // Lets the pending window events run, so that the menu is already active when the caller
        // looks at it.
        Settle();
        return menu;
    }
};

TEST_F(WindowMenuTest, LosingTheFocusClosesItWithTwo)
{
    // Gives the focus a place to go inside the program.
    TestWindow main(200, 100);
    Open(main);
    struct Case
    {
        const char* name;
        bool toOtherProgram;
    };
    const Case cases[] = {{"another window of the program", false}, {"another program", true}};
    for (const Case& c : cases) {
        std::unique_ptr<YWindowMenu> menu = OpenMenu();
        // The menu must be visible and active first, or moving the focus away would not be a loss
        // of focus for it.
        ASSERT_TRUE(menu->IsWindowVisible()) << c.name;
        ASSERT_TRUE(menu->windowActive) << c.name;
        // Handle 0 stands for no window of this program, that is, the focus went to another one.
        display.MoveFocus(c.toOtherProgram ? 0 : system->GetNativeHandle(&main));
        Settle();
        EXPECT_FALSE(menu->IsWindowVisible()) << c.name;
        EXPECT_EQ(menu->GetModalResult(), YControl::ClosedResult) << c.name;
    }
}

TEST_F(WindowMenuTest, AnOpenWindowOfItsOwnKeepsItOpen)
{
    TestWindow main(200, 100);
    Open(main);
    std::unique_ptr<YWindowMenu> menu = OpenMenu();
    // Declared after the menu and so destroyed before it, as a window shown with the menu as its
    // owner should be.
    TestWindow owned(60, 30);
    owned.Show(menu.get());
    Settle();
    EXPECT_TRUE(owned.windowActive);
    EXPECT_TRUE(menu->IsWindowVisible()) << "the focus went to a window of its own";

    owned.Close(YControl::ClosedResult);
    Settle();
    EXPECT_TRUE(menu->windowActive) << "its own window gives the focus back as it closes";
    EXPECT_TRUE(menu->IsWindowVisible());
    // The same move as in the test above; it closes the menu now that the owned window is closed.
    display.MoveFocus(system->GetNativeHandle(&main));
    Settle();
    EXPECT_FALSE(menu->IsWindowVisible()) << "nothing of its own is open any more";
    EXPECT_EQ(menu->GetModalResult(), YControl::ClosedResult);
}

} // namespace
