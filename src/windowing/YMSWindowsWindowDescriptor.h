// The native side of one top-level window, kept in the window control's tag table: the native
// window, the backing bitmap the window's controls are rendered into (the descriptor is the drawer
// that draws there) and the placement state of the emulated maximise.
#pragma once

#include <cstdint>

#include "raster/YDrawerToYBitmap.h"
#include "windowing/YBitmap.h"
#include "windowing/YGeometry.h"
#include "windowing/YMessage.h"

class YMSWindowsWindowDescriptor : public YDrawerToYBitmap
{
public:
    static constexpr uint32_t Tag = 0x44573357;

    // Draws with the system's shapes where it may; no target until the first paint gives the
    // backing bitmap a size.
    YMSWindowsWindowDescriptor() noexcept { SetSystemShapes(true); }
    ~YMSWindowsWindowDescriptor() override = default;

    // Empty until the first paint, then exactly the window's size.
    YBitmap backingBitmap;
    YWindowHandle handle = 0;
    // A foreign window this one is embedded in, or 0.
    YWindowHandle nativeParent = 0;
    // Inclusive screen rectangle before the emulated maximise; empty when none was saved.
    YRect savedRect{0, 0, -1, -1};
    bool maximized = false;
};
