// Names a framework window as the owner of a message-service form.
#pragma once

#include "controls/YControl.h"
#include "io/YMessageService.h"

// The window, named in logs by its caption, or by its id when it has none.
inline YMessageOwner YFormOwner(YControl* window)
{
    if (window == nullptr) {
        return {};
    }
    window = window->GetWindow();
    const YString caption = window->GetCaption();
    return YMessageOwner{window, caption.IsEmpty() ? window->GetId() : caption};
}
