// Anti-aliased rounded rectangles in software, outlined and filled: straight parts at full coverage
// and four quarter circles at the corners, every pixel handed with a coverage byte to a blender.
#pragma once

#include <cmath>
#include <cstdint>

#include "raster/YCircleRaster.h"

namespace YRoundRaster {

// The corner geometry of a rectangle: the radius it allows (at most half of each side, truncated;
// never negative, so a negative radius gives square corners; at most YMaxShapeRadius) and the
// columns and rows of the corner centres, all in 64 bits.
struct Corners
{
    Corners(const YRect& rectangle, int32_t radius) noexcept
        : left(rectangle.left), top(rectangle.top), right(rectangle.right), bottom(rectangle.bottom)
    {
        const int64_t halfWidth = (right - left) / 2;
        const int64_t halfHeight = (bottom - top) / 2;
        int64_t fitted = radius < 0 ? 0 : radius;
        fitted = fitted < halfWidth ? fitted : halfWidth;
        fitted = fitted < halfHeight ? fitted : halfHeight;
        r = LimitRadius(fitted);
        cW = left + r;
        cE = right - r;
        rN = top + r;
        rS = bottom - r;
    }

    int64_t left, top, right, bottom;
    int32_t r;
    int64_t cW, cE, rN, rS;
};

// Every pixel of the rectangle (x1, y1)-(x2, y2) inside the clip, coverage 255, row by row.
template <class Blender>
void FillBlock(YBitmap& target, const YRect& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
               const Blender& blender) noexcept
{
    x1 = x1 > clip.left ? x1 : clip.left;
    y1 = y1 > clip.top ? y1 : clip.top;
    x2 = x2 < clip.right ? x2 : clip.right;
    y2 = y2 < clip.bottom ? y2 : clip.bottom;
    for (int64_t y = y1; y <= y2; ++y) {
        for (int64_t x = x1; x <= x2; ++x) {
            blender.Blend(target, static_cast<int32_t>(x), static_cast<int32_t>(y), 255);
        }
    }
}

// Half-width of a filled corner row |dy| rows from its centre row, in single precision.
inline int64_t CornerHalfWidth(int32_t r, int64_t dy) noexcept
{
    const float offset = static_cast<float>(static_cast<double>(dy < 0 ? -dy : dy) - 0.5);
    const float square = offset * offset;
    const float under = static_cast<float>(r * r) - square;
    return under > 0.0f ? static_cast<int64_t>(std::sqrt(under) + 0.99f) : 0;
}

} // namespace YRoundRaster

// The one-pixel outline with anti-aliased corners. A rectangle given with right < left or
// bottom < top draws nothing. With square corners (radius 0) the four corner pixels are handed
// over twice.
template <class Blender>
void YRoundRectangleWith(YBitmap& target, const YRect& rectangle, int32_t radius,
                         const Blender& blender) noexcept
{
    if (rectangle.IsEmpty()) {
        return;
    }
    const YRoundRaster::Corners c(rectangle, radius);
    const YRect& clip = target.GetClipRectangle();

    // The straight parts stop one short of cE and rS; the walk's axis points complete them.
    const int64_t x1 = c.cW > clip.left ? c.cW : clip.left;
    const int64_t x2 = c.cE - 1 < clip.right ? c.cE - 1 : clip.right;
    for (const int64_t row : {c.top, c.bottom}) {
        if (row >= clip.top && row <= clip.bottom) {
            for (int64_t x = x1; x <= x2; ++x) {
                blender.Blend(target, static_cast<int32_t>(x), static_cast<int32_t>(row), 255);
            }
        }
    }
    const int64_t y1 = c.rN > clip.top ? c.rN : clip.top;
    const int64_t y2 = c.rS - 1 < clip.bottom ? c.rS - 1 : clip.bottom;
    for (const int64_t column : {c.left, c.right}) {
        if (column >= clip.left && column <= clip.right) {
            for (int64_t y = y1; y <= y2; ++y) {
                blender.Blend(target, static_cast<int32_t>(column), static_cast<int32_t>(y), 255);
            }
        }
    }

    YRoundRaster::ArcWalk(c.r, c.cE, c.cW, c.rS, c.rN, YRoundRaster::ClippedPlot<Blender>(target, blender));
}

// The filled shape: three blocks at coverage 255 (top band, bottom band, middle), then the corner
// rows from top to bottom, left corner before right. Every pixel is handed over once; a rectangle
// given with right < left or bottom < top draws nothing.
template <class Blender>
void YFillRoundRectangleWith(YBitmap& target, const YRect& rectangle, int32_t radius,
                             const Blender& blender) noexcept
{
    if (rectangle.IsEmpty()) {
        return;
    }
    const YRoundRaster::Corners c(rectangle, radius);
    const int32_t r = c.r;
    const int64_t x1 = c.left, y1 = c.top, x2 = c.right, y2 = c.bottom;
    const YRect& clip = target.GetClipRectangle();
    if (r == 0) {
        YRoundRaster::FillBlock(target, clip, x1, y1, x2, y2, blender);
        return;
    }
    YRoundRaster::FillBlock(target, clip, c.cW, y1, c.cE - 1, c.rN - 1, blender);
    YRoundRaster::FillBlock(target, clip, c.cW, c.rS, c.cE - 1, y2, blender);
    YRoundRaster::FillBlock(target, clip, x1, c.rN, x2, c.rS - 1, blender);

    // A corner pixel's coverage depends only on its offsets, so the loops may start and stop at
    // the clip edges without changing any pixel.
    const auto cornerRow = [&](int64_t row, int64_t dy) {
        if (row < clip.top || row > clip.bottom) {
            return;
        }
        const int64_t w = YRoundRaster::CornerHalfWidth(r, dy);
        const bool rimRow = row == y1 || row == y2;
        const int32_t y = static_cast<int32_t>(row);
        const auto side = [&](int64_t centre, int64_t dxFirst, int64_t dxLast, int64_t dxRim) {
            const int64_t from = centre + dxFirst > clip.left ? dxFirst : clip.left - centre;
            const int64_t to = centre + dxLast < clip.right ? dxLast : clip.right - centre;
            for (int64_t dx = from; dx <= to; ++dx) {
                const int32_t coverage = rimRow || dx == dxRim ? YRoundRaster::DiscCoverage(dx, dy, r) : 255;
                blender.Blend(target, static_cast<int32_t>(centre + dx), y, coverage);
            }
        };
        side(c.cW, -w, -1, -w);
        side(c.cE, 0, w, w);
    };
    for (int64_t row = y1; row < c.rN; ++row) {
        cornerRow(row, row - c.rN);
    }
    for (int64_t row = c.rS; row <= y2; ++row) {
        cornerRow(row, row - c.rS);
    }
}

template <YColorOp Op>
void YBitmapRoundRectangle(YBitmap& target, const YRect& rectangle, int32_t radius, YColor color) noexcept
{
    YRoundRaster::WithOperator<Op>(
        target, color, [&](const auto& op) { YRoundRectangleWith(target, rectangle, radius, op); });
}

template <YColorOp Op>
void YBitmapFillRoundRectangle(YBitmap& target, const YRect& rectangle, int32_t radius, YColor color) noexcept
{
    YRoundRaster::WithOperator<Op>(
        target, color, [&](const auto& op) { YFillRoundRectangleWith(target, rectangle, radius, op); });
}
