// A small number a control carries in its tag table, so that one handler shared by many controls
// can tell which of them sent an event.
#pragma once

#include <cstdint>

#include "controls/YControl.h"

// Replaces the control's item number.
void YSetItemTag(YControl& control, int32_t value);
// The control's item number; the fallback when it carries none.
int32_t YGetItemTag(const YControl& control, int32_t fallback = -1);
