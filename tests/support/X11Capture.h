// A window's pixels read from the X server through a client connection, as the framework's
// bitmaps hold them (opaque 0xAARRGGBB).
#pragma once

#include "windowing/YBitmap.h"

// Xlib after our headers: its macros would reach them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11test {

// read is false when the window or its image cannot be read; the bitmap then holds what could be
// known (its size, if anything).
inline YBitmap ReadWindowPixels(Display* client, Window window, bool& read)
{
    read = false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(client, window, &attributes) == 0) {
        return YBitmap();
    }
    YBitmap bitmap(attributes.width, attributes.height, false);
    XImage* image = XGetImage(client, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return bitmap;
    }
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            bitmap.GetPixels()[y * attributes.width + x] =
                0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    read = true;
    return bitmap;
}

} // namespace x11test
