// A popup window for menus that hold arbitrary controls instead of a list: it closes when it loses
// the focus while open.
#pragma once

#include "controls/YWindow.h"

class YWindowMenu : public YWindow
{
public:
    explicit YWindowMenu(const YString& id);
};
