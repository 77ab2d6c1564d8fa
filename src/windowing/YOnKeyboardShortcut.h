// The keyboard-shortcut event of a control. It holds no handlers yet, so every key passes through:
// posting a key matches nothing and no shortcut is registered.
#pragma once

#include <cstdint>

#include "core/YObject.h"

class YControl;
class YEventProcessor;
struct YSystemEvent;

class YOnKeyboardShortcut : public YObject
{
public:
    // Whether a handler of the stage (1 preview, 0 unhandled) matched the key stroke.
    bool PostKey(YEventProcessor* /*processor*/, YControl* /*control*/, const YSystemEvent& /*event*/,
                 uint8_t /*preview*/)
    {
        return false;
    }
    bool HasShortcut(int32_t /*key*/, uint8_t /*modifiers*/) const noexcept { return false; }
    bool HasPreviewShortcut(int32_t /*key*/, uint8_t /*modifiers*/) const noexcept { return false; }
};
