// The software pixel loops of the bitmap drawer's blits: BitBlt, PatBlt and the alpha-mask blit.
// Each entry point picks the colour operation once and runs that operation's copy of the loop;
// operations outside 1-16 draw nothing. The *Reference forms make the same pixels with one plain
// blender call per pixel; tests hold the fast loops to them.
#pragma once

#include <cstdint>

#include "core/YEnumNames.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

class YAlphaMask;
class YBitmap;

namespace YRaster {

// Destination (clipped by the blit rule) from the source point on; the source pixel is the
// colour of the operation's colour operator, with the opacity. A palette source draws nothing.
void BitBlt(YColorOp op, YBitmap& target, const YRect& destination, const YBitmap& source, int32_t sx,
            int32_t sy, uint8_t opacity) noexcept;
void BitBltReference(YColorOp op, YBitmap& target, const YRect& destination, const YBitmap& source,
                     int32_t sx, int32_t sy, uint8_t opacity) noexcept;
// The Copy member: the source's B, G, R with alpha (opacity * (A + 1)) >> 8.
void BitBltScaleAlpha(YBitmap& target, const YRect& destination, const YBitmap& source, int32_t sx,
                      int32_t sy, uint8_t opacity) noexcept;

// Tiles the pattern rectangle over the destination (clipped by the rectangle rule), the pattern's
// top left pixel on (anchorX, anchorY). The pattern rectangle must lie inside the pattern and not
// be empty; a palette pattern draws nothing.
void PatBlt(YColorOp op, YBitmap& target, const YRect& destination, const YBitmap& pattern,
            const YRect& patternRect, uint8_t opacity, int32_t anchorX, int32_t anchorY) noexcept;
void PatBltReference(YColorOp op, YBitmap& target, const YRect& destination, const YBitmap& pattern,
                     const YRect& patternRect, uint8_t opacity, int32_t anchorX, int32_t anchorY) noexcept;

// The colour through the mask's coverage, mask pixel (mx, my) on the destination's top left
// corner; with the mask's runs only the pixels on them are visited.
void AlphaMaskBlt(YColorOp op, YBitmap& target, const YRect& destination, const YAlphaMask& mask, int32_t mx,
                  int32_t my, YColor color) noexcept;
void AlphaMaskBltReference(YColorOp op, YBitmap& target, const YRect& destination, const YAlphaMask& mask,
                           int32_t mx, int32_t my, YColor color) noexcept;

} // namespace YRaster
