// The framework's input event record: what the window procedure makes of native input, and what the
// control tree sends its controls of its own (enter, leave, focus, collapse, hiding).
#pragma once

#include <cstdint>

class YControl;

struct YSystemEvent
{
    // Event types.
    static constexpr int32_t LeftDown = 0;
    static constexpr int32_t RightDown = 1;
    static constexpr int32_t MiddleDown = 2;
    static constexpr int32_t LeftUp = 3;
    static constexpr int32_t RightUp = 4;
    static constexpr int32_t MiddleUp = 5;
    static constexpr int32_t LeftDoubleClick = 6;
    static constexpr int32_t RightDoubleClick = 7;
    static constexpr int32_t MiddleDoubleClick = 8;
    static constexpr int32_t MouseMove = 9;
    static constexpr int32_t MouseWheel = 10;
    static constexpr int32_t MouseEnter = 11;
    static constexpr int32_t MouseLeave = 12;
    static constexpr int32_t KeyDown = 13;
    static constexpr int32_t KeyUp = 14;
    static constexpr int32_t Character = 15;
    static constexpr int32_t FocusGained = 16;
    static constexpr int32_t FocusLost = 17;
    static constexpr int32_t WindowFocus = 18;
    static constexpr int32_t CollapseChanged = 19;
    static constexpr int32_t Hidden = 20;
    // A popup menu's chain ended: "other" holds its first menu, "value" the result.
    static constexpr int32_t MenuEnded = 21;

    // Modifier bits.
    static constexpr uint8_t LeftButton = 0x01;
    static constexpr uint8_t MiddleButton = 0x02;
    static constexpr uint8_t RightButton = 0x04;
    static constexpr uint8_t Control = 0x10;
    static constexpr uint8_t Alt = 0x20;
    static constexpr uint8_t Shift = 0x40;

    int32_t type = 0;
    // Client coordinates of the window.
    int32_t x = 0;
    int32_t y = 0;
    uint8_t modifiers = 0;
    int32_t key = 0;           // virtual-key code
    char16_t character = 0;    // one UTF-16 code unit
    int32_t wheelDelta = 0;    // 120 per notch
    bool gained = false;       // window focus: gained or lost
    YControl* other = nullptr; // window focus: the framework window on the other side, or none
    int32_t value = 0;         // menu ended: 1 chosen, 2 cancelled

    // The wheel delta in notches: truncated toward zero from 120 on, else its sign.
    int32_t GetWheelSteps() const noexcept;
};
