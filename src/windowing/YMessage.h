// The window message record and the message numbers, key codes and flags that the window
// procedure, the loops and the display backends share.
#pragma once

#include <cstdint>

#include "windowing/YGeometry.h"

// A native window as the message core knows it; 0 is no window.
using YWindowHandle = uintptr_t;

struct YMessage
{
    YWindowHandle window = 0; // 0 for a thread message
    uint32_t id = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t time = 0; // the core's millisecond clock when the message was posted or made
    YPoint point;      // pointer position in screen coordinates at that time
};

// Window messages.
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SIZE = 0x0005; // wParam: SIZE_*; lParam: width, height (client)
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008; // wParam: the window that gets the focus, or 0
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_HELP = 0x0053;
inline constexpr uint32_t WM_STYLECHANGING = 0x007C;
inline constexpr uint32_t WM_STYLECHANGED = 0x007D;
inline constexpr uint32_t WM_NCHITTEST = 0x0084;
// Keys: wParam the virtual-key code; Alt held or F10 makes the WM_SYS* forms.
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102; // wParam: one UTF-16 code unit
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
// A key message's lParam may carry, in bits 16-23, the YInputState bits held when the key came,
// with KeyStateCarried set: a backend whose queue runs behind the keyboard sets them, since the
// state asked for when the message is handled can already be a later one.
inline constexpr intptr_t KeyStateCarried = intptr_t(1) << 28;
constexpr intptr_t YKeyStateBits(uint8_t inputState)
{
    return KeyStateCarried | static_cast<intptr_t>(inputState) << 16;
}
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_TIMER = 0x0113;
// Mouse: wParam MK_* bits; lParam the pointer in client coordinates, signed 16-bit halves.
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
// wParam: MK_* bits, the signed delta in the high word; lParam: the pointer in screen coordinates.
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
// wParam: WMSZ_*; lParam: a YRect* in screen coordinates, right and bottom exclusive, that the
// procedure may change.
inline constexpr uint32_t WM_SIZING = 0x0214;
inline constexpr uint32_t WM_CAPTURECHANGED = 0x0215; // lParam: the window that takes the capture, or 0
// wParam: the backend's drop handle, whose names the window system reads whole and then finishes.
inline constexpr uint32_t WM_DROPFILES = 0x0233;
inline constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
inline constexpr uint32_t WM_USER = 0x0400;

// Button and modifier bits in wParam of mouse messages.
inline constexpr uintptr_t MK_LBUTTON = 0x0001;
inline constexpr uintptr_t MK_RBUTTON = 0x0002;
inline constexpr uintptr_t MK_SHIFT = 0x0004;
inline constexpr uintptr_t MK_CONTROL = 0x0008;
inline constexpr uintptr_t MK_MBUTTON = 0x0010;

// Kinds of WM_SIZE in wParam.
inline constexpr uintptr_t SIZE_RESTORED = 0;
inline constexpr uintptr_t SIZE_MINIMIZED = 1;
inline constexpr uintptr_t SIZE_MAXIMIZED = 2;

// The edge being dragged, wParam of WM_SIZING.
inline constexpr uintptr_t WMSZ_LEFT = 1;
inline constexpr uintptr_t WMSZ_RIGHT = 2;
inline constexpr uintptr_t WMSZ_TOP = 3;
inline constexpr uintptr_t WMSZ_TOPLEFT = 4;
inline constexpr uintptr_t WMSZ_TOPRIGHT = 5;
inline constexpr uintptr_t WMSZ_BOTTOM = 6;
inline constexpr uintptr_t WMSZ_BOTTOMLEFT = 7;
inline constexpr uintptr_t WMSZ_BOTTOMRIGHT = 8;

// PeekMessage flags.
inline constexpr uint32_t PM_NOREMOVE = 0;
inline constexpr uint32_t PM_REMOVE = 1;

// Virtual-key codes the window system itself looks at.
inline constexpr int32_t VK_LBUTTON = 0x01;
inline constexpr int32_t VK_RBUTTON = 0x02;
inline constexpr int32_t VK_MBUTTON = 0x04;
inline constexpr int32_t VK_SHIFT = 0x10;
inline constexpr int32_t VK_CONTROL = 0x11;
inline constexpr int32_t VK_MENU = 0x12;
inline constexpr int32_t VK_F10 = 0x79;

// One notch of the wheel.
inline constexpr int32_t WHEEL_DELTA = 120;

// Two 16-bit halves packed into a parameter, low first, as the system packs points and sizes.
inline constexpr intptr_t YMakeLParam(int32_t low, int32_t high) noexcept
{
    return static_cast<intptr_t>(static_cast<uint32_t>((static_cast<uint32_t>(low) & 0xFFFFu) |
                                                       ((static_cast<uint32_t>(high) & 0xFFFFu) << 16)));
}
inline constexpr uintptr_t YMakeWParam(int32_t low, int32_t high) noexcept
{
    return static_cast<uintptr_t>(YMakeLParam(low, high));
}
// The signed halves, as coordinates and wheel deltas are read.
inline constexpr int32_t YSignedLowWord(uintptr_t value) noexcept
{
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
}
inline constexpr int32_t YSignedHighWord(uintptr_t value) noexcept
{
    return static_cast<int16_t>(static_cast<uint16_t>((value >> 16) & 0xFFFFu));
}
