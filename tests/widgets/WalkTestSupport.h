// What the walk tests and their probe program share: a control found by its id below a window.
#pragma once

#include "controls/YControl.h"

namespace walktest {

// The control with the id in the subtree, depth first; null when none.
inline YControl* FindById(YControl& control, const YString& id)
{
    if (control.GetId() == id) {
        return &control;
    }
    for (YControl* child : control.GetChildren()) {
        if (YControl* found = FindById(*child, id)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace walktest
