// The software pixel loops of rectangles: solid fills, one-pixel spans and outlines. The colour is
// blended with coverage 255, so its own alpha is the strength. Each entry point picks the colour
// operation once; operations outside 1-16 draw nothing. The *Reference forms give the same pixels
// with one plain blender call per pixel.
#pragma once

#include <cstdint>

#include "core/YEnumNames.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

class YBitmap;

namespace YRaster {

// Stores the colour word into every pixel of the rectangle (clipped by the rectangle rule).
void FillRectangleDirect(YBitmap& target, const YRect& rectangle, YColor color) noexcept;
// The Copy member of the fills: the same result, pixel by pixel.
void FillRectangleSet(YBitmap& target, const YRect& rectangle, YColor color) noexcept;
void FillRectangle(YColorOp op, YBitmap& target, const YRect& rectangle, YColor color) noexcept;
void FillRectangleReference(YColorOp op, YBitmap& target, const YRect& rectangle, YColor color) noexcept;

// Spans by the span rule: the ends are put in order, then clipped.
void HorizontalLine(YColorOp op, YBitmap& target, int32_t xa, int32_t y, int32_t xb, YColor color) noexcept;
void VerticalLine(YColorOp op, YBitmap& target, int32_t x, int32_t ya, int32_t yb, YColor color) noexcept;
// The Copy member of the horizontal spans: stores the colour word.
void HorizontalLineSet(YBitmap& target, int32_t xa, int32_t y, int32_t xb, YColor color) noexcept;

// One-pixel outline: top and bottom rows whole, the side columns only between them, so no pixel
// is drawn twice.
void Rectangle(YColorOp op, YBitmap& target, const YRect& rectangle, YColor color) noexcept;

} // namespace YRaster
