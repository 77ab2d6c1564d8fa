// A top-level window with nothing of its own: the base of the installer's windows and of every
// dialog, menu and viewer window.
#pragma once

#include <cstdint>

#include "controls/YContent.h"
#include "controls/YControl.h"

class YPanelGradientBlack;

class YWindow : public YControl
{
public:
    // A window of 1 x 1 pixels at (0, 0) until its first layout sizes and places it.
    YWindow(YControl* owner, const YString& id, const YString& caption, int32_t windowKind);

    // The dark header strip along the top of an installer's window, which then has no caption and
    // moves when dragged anywhere; the rest of the window keeps a border of 10.
    YPanelGradientBlack* AddGradientHeader(const YContent& content);
};
