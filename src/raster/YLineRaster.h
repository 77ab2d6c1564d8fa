// Line rasterisers over a bitmap: the integer anti-aliased segment with its pen and polylines, the
// sub-pixel segment in doubles with its own pen, and the graph lines and spans that write an
// explicit alpha. Each template exists for the colour operations 1 to 16 (pick one with
// YWithColorOp); every pixel is clipped to the bitmap's clip rectangle.
#pragma once

#include <cstdint>

#include "core/YEnumNames.h"
#include "core/YListFwd.h"
#include "windowing/YBitmap.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

namespace YLineRaster {

// Integer lines. Each step along the longer axis paints the pixel nearest the ideal line and one
// neighbour across it, splitting 255 units of coverage by the distance; both ends get 255. The
// colour is the coverage operator (its alpha scales the whole line).
template <YColorOp Op>
void DrawLine(YBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, YColor color) noexcept;
// The same walk with the checker operator: the first colour where x + y is even, else the second,
// each blended by its own alpha whatever the coverage (dotted lines).
void DrawLineChecker(YBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, YColor first,
                     YColor second) noexcept;
// From the bitmap's pen to the point, which becomes the pen; nothing at all to the pen itself.
template <YColorOp Op> void LineTo(YBitmap& target, const YPoint& point, YColor color) noexcept;
// An open chain of segments; the pen ends at the last point. Points equal to the pen are passed
// over, and an empty list leaves the pen alone.
template <YColorOp Op> void PolyLine(YBitmap& target, const YList<YPoint>& points, YColor color) noexcept;

// Sub-pixel lines: samples one unit of length apart, each splatted bilinearly onto four pixels.
template <YColorOp Op>
void DrawLineSubpixel(YBitmap& target, YDoublePoint a, YDoublePoint b, YColor color) noexcept;
// From the pen in doubles; a point within 1e-20 of the pen in both coordinates draws nothing and
// leaves the pen.
template <YColorOp Op> void LineTo(YBitmap& target, const YDoublePoint& point, YColor color) noexcept;
// YClipLine against the bitmap's clip rectangle taken as doubles.
bool ClipLine(const YBitmap& target, YDoublePoint& a, YDoublePoint& b) noexcept;

// Graph lines: the integer walk writes (colour B, G, R, ((alpha + 1) * coverage) >> 8) over
// whatever the pixel held; the colour's own alpha plays no part.
void DrawLineAlpha(YBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, YColor color,
                   uint8_t alpha) noexcept;
void LineToAlpha(YBitmap& target, const YPoint& point, YColor color, uint8_t alpha) noexcept;
// Spans darkened by the colour (Modulate at full coverage), then given the alpha.
void HorizontalLineModulateAlpha(YBitmap& target, int32_t xa, int32_t y, int32_t xb, YColor color,
                                 uint8_t alpha) noexcept;
void VerticalLineModulateAlpha(YBitmap& target, int32_t x, int32_t ya, int32_t yb, YColor color,
                               uint8_t alpha) noexcept;

} // namespace YLineRaster
