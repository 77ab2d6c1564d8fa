/*
 * Gives the plain containers their starting state by setting inherited fields; there is no
 * behaviour of their own here.
 */
#include "controls/YPanel.h"

YPanel::YPanel(YControl* parent, const YString& id, bool framed) : YControl(parent, id)
{
    controlType = static_cast<int32_t>(framed ? YControlType::Panel : YControlType::Empty);
    tabStop = false;
    defersToParent = true;
    ApplyDefaultSize();
}

YContainer::YContainer(YControl* parent, const YString& id) : YPanel(parent, id, false)
{
    hasHelp = true;
}

YSpacer::YSpacer(YControl* parent, const YString& id, const YWindowSize& size) : YControl(parent, id)
{
    controlType = static_cast<int32_t>(YControlType::Empty);
    minimalClientWidth = size.width;
    minimalClientHeight = size.height;
    // With both ratios 0, layouts give the spacer its own extent and no share of the free room.
    layoutRatioX = 0;
    layoutRatioY = 0;
}
