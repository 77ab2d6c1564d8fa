// Popup menus as the default style draws them, compared with their golden pictures: icons and an
// empty icon cell, a separator, check marks and a submenu mark, in one and in two columns; and a
// window with a menu bar whose first drop-down is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "controls/StaticTestSupport.h"
#include "controls/YLayoutSide.h"
#include "controls/YStatic.h"
#include "lists/DialogTestSupport.h"
#include "lists/MenuTestSupport.h"
#include "lists/YMenu.h"
#include "lists/YMenuBar.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YFontEngine.h"

namespace {

// Renders popup menus on the fixture's display and checks the resulting bitmaps, by scanning
// pixels or against golden pictures. Sample builds one menu holding the different kinds of row,
// and Capture shows it, lets it settle, takes its window image and closes it; the separator and
// column tests go through both. The menu bar test builds its own window, opens a drop-down with a
// click and compares a crop of the whole screen.
class MenuPictureTest : public dialogtest::DialogTest
{
protected:
    // Glyph pixels can differ between FreeType versions, so another version than the goldens'
    // skips the test instead of failing it. A skip raised in SetUp keeps the test body from
    // running, so the separator test is skipped too, although it compares no golden.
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
        // Separators count as rows: Copy is 0, Paste 1, the first separator 2, the grid row 3,
        // Snap 4, Recent files 5, the second separator 6 and Delete 7. The separator test
        // addresses 2 and 6 directly, so adding or moving a row here means changing it and both
        // column goldens.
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
        // The complement is computed as an int, so the cast brings it back to the byte the flags
        // use; only the Enabled bit is cleared.
        disabled->flags &= static_cast<uint8_t>(~YMenuItem::Enabled);
        menu->AddItem(disabled);
        return menu;
    }

    // The picture is handed back through a parameter because ASSERT_TRUE can only be used in a
    // function returning void.
    void Capture(YMenu& menu, YBitmap& picture)
    {
        display.AdvanceClock(YWindows::InputTimeout);
        // Gives each Show the same starting point; without it a second capture would start from
        // where the first one left the pointer.
        display.MovePointer(YPoint{200, 200});
        menu.Show(YControl::KeepOwner());
        // The pointer leaves the menu, so no row is hovered.
        display.MovePointer(YPoint{1200, 5});
        // Handlers run by the event processor can cause new display work, so the display is
        // drained once more before the image is taken.
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
        display.RunUntilIdle();
        ASSERT_TRUE(system->CaptureWindowImage(&menu, picture));
        // The menu is closed and the display drained before returning, since the caller's
        // unique_ptr destroys the menu at the end of its scope.
        menu.Close(2);
        display.RunUntilIdle();
    }
};

TEST_F(MenuPictureTest, ASeparatorRowIsOneLineAcrossTheRowWithoutACheckBox)
{
    std::unique_ptr<YMenu> menu = Sample();
    YBitmap picture;
    Capture(*menu, picture);
    for (const int32_t index : {2, 6}) {
        const YRect row = menu->GetItemRectangle(index);
        // The row's ground, taken beside its right end.
        const uint32_t ground = drawingtest::PixelAt(picture, row.right - 1, row.top + 1);
        // Starts inside out, so the first differing pixel sets all four edges. For a row of x 0 to
        // 99 and y 40 to 46 it is {99, 46, -1, 39}, and a pixel at (10, 43) makes it {10, 43, 10,
        // 43}. With no such pixel the height comes out as 39 - 46 + 1 = -6, which fails the check
        // below.
        YRect ink{row.right, row.bottom, row.left - 1, row.top - 1};
        for (int32_t y = row.top; y <= row.bottom; ++y) {
            for (int32_t x = row.left; x <= row.right; ++x) {
                if (drawingtest::PixelAt(picture, x, y) != ground) {
                    ink = YRect{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x),
                                std::max(ink.bottom, y)};
                }
            }
        }
        const int32_t rowWidth = row.right - row.left + 1;
        EXPECT_EQ(ink.bottom - ink.top + 1, 1) << "row " << index << ": the line alone, no check box";
        // Multiplying before dividing keeps the integer result useful: a width of 99 asks for 792
        // / 10 = 79 pixels.
        EXPECT_GE(ink.right - ink.left + 1, rowWidth * 8 / 10) << "row " << index << " of " << rowWidth;
    }
}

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
        // A fresh menu for each case, so the column count is set before its first Show and nothing
        // carries over.
        std::unique_ptr<YMenu> menu = Sample();
        menu->SetColumnCount(c.columns);
        YBitmap picture;
        Capture(*menu, picture);
        drawingtest::ExpectGolden(picture, c.golden);
    }
}

TEST_F(MenuPictureTest, AWindowWithAMenuBarAndAnOpenDropDown)
{
    statictest::TestWindow window(300, 150);
    window.SetCaption(YString("Session"), static_cast<int32_t>(YCaptionType::Normal));
    auto* bar = new YMenuBar(&window, "bar");
    (new YLayoutTop(&window))->AddControl(bar);
    auto* file = new YMenu(nullptr, YString("file"));
    file->AddItem(new YMenuItem(YString("New"), static_cast<int32_t>(YStdIcon::Add), 1));
    file->AddItem(new YMenuItem(YString("Open..."), static_cast<int32_t>(YStdIcon::Directory), 2));
    auto* recent = new YMenuItem(YString("Recent"), YMenuItem::NoIcon, 3);
    auto* files = new YMenu(nullptr, YString("recent"));
    files->AddItem(new YMenuItem(YString("take 2.wav"), YMenuItem::NoIcon, 30));
    recent->SetSubmenu(files, true);
    file->AddItem(recent);
    file->AddSeparator();
    file->AddItem(new YMenuItem(YString("Quit"), static_cast<int32_t>(YStdIcon::Cancel), 4));
    using Entry = YMenuBarT<YMenu>::Item;
    bar->AddItem(new Entry(YContent::FromText(YString("File"), 0x18), file, true, true));
    auto* edit = new YMenu(nullptr, YString("edit"));
    edit->AddItem(new YMenuItem(YString("Undo"), YMenuItem::NoIcon, 5));
    bar->AddItem(new Entry(YContent::FromText(YString("Edit"), 0x18), edit, true, true));
    bar->AddItem(new Entry(YContent::FromText(YString("Help"), 0x18), nullptr, false, false));
    auto* text = new YStatic(&window, "text", YContent::FromText(YString("Project: untitled"), 0x18), false);
    statictest::Place(*text, 130, 60, 160, 20);
    window.Show(nullptr);
    display.RunUntilIdle();

    // The first entry clicked, the pointer resting on the drop-down's second row.
    const YRect entry = bar->GetItemRectangle(0);
    const YPoint onFile{window.x + bar->originX + (entry.left + entry.right) / 2,
                        window.y + bar->originY + bar->height / 2};
    display.AdvanceClock(YWindows::InputTimeout);
    display.MovePointer(onFile);
    display.PressButton(YOffscreenDisplay::Button::Left, onFile);
    display.ReleaseButton(YOffscreenDisplay::Button::Left, onFile);
    display.RunUntilIdle();
    // Stops here if the click opened nothing, since the next pointer position is taken from the
    // drop-down's rows.
    ASSERT_TRUE(file->IsWindowVisible());
    display.MovePointer(menutest::ItemPoint(*file, 1));
    display.RunUntilIdle();
    YGlobalEventProcessor().ExecutePendingEvents();
    display.RunUntilIdle();

    YBitmap screen;
    // The drop-down is a window of its own, so an image of the main window alone would lack it.
    display.CaptureScreen(screen);
    // Right and bottom are one past the last pixel. With the window at x 10, 300 wide, and a
    // drop-down ending earlier, right is 310 and the picture 310 - 10 + 8 = 308 wide. The crop
    // starts at the window's own corner, so only growth to the right and downwards is followed.
    const int32_t right = std::max(window.x + window.width, file->x + file->width);
    const int32_t bottom = std::max(window.y + window.height, file->y + file->height);
    YBitmap picture;
    picture.Create(right - window.x + 8, bottom - window.y + 8, false);
    // Rectangle edges are inclusive, hence the - 1 on both sizes.
    picture.CopyRectangleFrom(YRect{0, 0, picture.GetWidth() - 1, picture.GetHeight() - 1}, screen, window.x,
                              window.y);
    drawingtest::ExpectGolden(picture, "lists/menu_bar_drop_down.png");
    file->Close(2);
    display.RunUntilIdle();
}

} // namespace
