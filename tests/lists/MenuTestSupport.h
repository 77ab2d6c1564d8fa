// Contents of a fixed size, and where a popup menu's items lie on the screen, for tests that drive
// menus with the mouse.
#pragma once

#include <cstdint>

#include "controls/ContentTestSupport.h"
#include "controls/YContent.h"
#include "lists/YMenu.h"
#include "windowing/YOffscreenDisplay.h"
#include "windowing/YWindows.h"

namespace menutest {

// Content of a fixed size without margins, so that menus and bars need no fonts.
inline YContent BoxContent(int32_t width, int32_t height)
{
    YContent content;
    YContentData& data = content.Edit();
    data.SetContentObject(new contenttest::BoxObject(width, height), true);
    data.SetMargins(0, 0);
    return content;
}

inline YMenuItem* BoxItem(int32_t width, int32_t height, int32_t value)
{
    return new YMenuItem(BoxContent(width, height), value);
}

// The centre of the item on the screen.
inline YPoint ItemPoint(YMenuBase& menu, int32_t index)
{
    YListBoxBase& list = menu.GetMenuList();
    const YRect rect = list.GetItemRectangle(index);
    return YPoint{list.x + list.originX + (rect.left + rect.right) / 2,
                  list.y + list.originY + (rect.top + rect.bottom) / 2};
}

// Moves onto the item and clicks it with the left button, once the input pause after a hide is over;
// the caller lets the display settle.
inline void ClickItem(YOffscreenDisplay& display, YMenuBase& menu, int32_t index)
{
    display.AdvanceClock(YWindows::InputTimeout);
    const YPoint point = ItemPoint(menu, index);
    display.MovePointer(point);
    display.PressButton(YOffscreenDisplay::Button::Left, point);
    display.ReleaseButton(YOffscreenDisplay::Button::Left, point);
}

} // namespace menutest
