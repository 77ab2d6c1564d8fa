// Popup menus as the default style draws them, compared with their golden pictures: icons and an
// empty icon cell, a separator, check marks and a submenu mark, in one and in two columns.
#include <gtest/gtest.h>

#include <memory>

#include "lists/DialogTestSupport.h"
#include "lists/YMenu.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YFontEngine.h"

namespace {

class MenuPictureTest : public dialogtest::DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText()) {
            GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
        }
    }

    // Icons, a row without one, a separator, a checked and an unchecked row and a submenu.
    static std::unique_ptr<YMenu> Sample()
    {
        auto menu = std::make_unique<YMenu>(nullptr, YString("sample"));
        menu->SetListFlag(YListBoxBase::ItemChecks, true);
        menu->AddItem(new YMenuItem(YString("Copy"), static_cast<int32_t>(YStdIcon::Duplicate), 0));
        menu->AddItem(new YMenuItem(YString("Paste"), YMenuItem::NoIcon, 1));
        menu->AddSeparator();
        auto* checked = new YMenuItem(YString("Show <b>grid</b>"), static_cast<int32_t>(YStdIcon::Eye), 2);
        checked->flags |= 1;
        menu->AddItem(checked);
        menu->AddItem(new YMenuItem(YString("Snap to points"), YMenuItem::NoIcon, 3));
        auto* recent = new YMenuItem(YString("Recent files"), static_cast<int32_t>(YStdIcon::List), 4);
        auto* sub = new YMenu(nullptr, YString("recent"));
        sub->AddItem(new YMenuItem(YString("a.txt"), YMenuItem::NoIcon, 10));
        recent->SetSubmenu(sub, true);
        menu->AddItem(recent);
        menu->AddSeparator();
        auto* disabled = new YMenuItem(YString("Delete"), static_cast<int32_t>(YStdIcon::Delete), 5);
        disabled->flags &= static_cast<uint8_t>(~YMenuItem::Enabled);
        menu->AddItem(disabled);
        return menu;
    }

    void Capture(YMenu& menu, YBitmap& picture)
    {
        display.AdvanceClock(YWindows::InputTimeout);
        display.MovePointer(YPoint{200, 200});
        menu.Show(YControl::KeepOwner());
        // The pointer leaves the menu, so no row is hovered.
        display.MovePointer(YPoint{1200, 5});
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
        display.RunUntilIdle();
        ASSERT_TRUE(system->CaptureWindowImage(&menu, picture));
        menu.Close(2);
        display.RunUntilIdle();
    }
};

TEST_F(MenuPictureTest, OneAndTwoColumns)
{
    struct Case
    {
        const char* golden;
        int32_t columns;
    };
    const Case cases[] = {
        {"lists/menu_one_column.png", 1},
        {"lists/menu_two_columns.png", 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YMenu> menu = Sample();
        menu->SetColumnCount(c.columns);
        YBitmap picture;
        Capture(*menu, picture);
        drawingtest::ExpectGolden(picture, c.golden);
    }
}

} // namespace
