// A top-level window with nothing of its own: the base of the installer's windows and of every
// dialog, menu and viewer window.
#pragma once

#include <cstdint>

#include "controls/YControl.h"

class YWindow : public YControl
{
public:
    // A window of 1 x 1 pixels at (0, 0) until its first layout sizes and places it.
    YWindow(YControl* owner, const YString& id, const YString& caption, int32_t windowKind);
};
