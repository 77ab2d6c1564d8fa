// The plain containers: a panel that holds children and layouts (framed or not), a container whose
// help text its parent takes whole, and a spacer that only takes room in a layout.
#pragma once

#include "controls/YControl.h"

class YPanel : public YControl
{
public:
    // Drawn as a panel when framed, else not at all.
    YPanel(YControl* parent, const YString& id, bool framed);
};

class YContainer : public YPanel
{
public:
    YContainer(YControl* parent, const YString& id);
};

class YSpacer : public YControl
{
public:
    // The size is the spacer's minimal client size.
    YSpacer(YControl* parent, const YString& id, const YWindowSize& size);
};
