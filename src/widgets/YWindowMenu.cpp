/*
 * Configures a parentless window that closes on deactivation, takes activating clicks, and neither
 * centres itself nor saves its state.
 */
#include "widgets/YWindowMenu.h"

#include "core/YEnumNames.h"

YWindowMenu::YWindowMenu(const YString& id) : YWindow(nullptr, id, YString(), 1)
{
    moveToScreenCenter = false;
    autoSaveState = false;
    enableSaveState = false;
    takesActivatingClicks = true;
    closeOnDeactivation = true;
    SetCaptionFlags(1);
    SetControlType(static_cast<int32_t>(YControlType::Menu));
    SetCaptionType(0);
}
