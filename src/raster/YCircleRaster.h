// Anti-aliased circles in software: the ring of the arc walk and the filled disc. Each shape hands
// every pixel it touches, with a coverage byte, to a blender (a YCoverageBlender of one colour
// operation, or a recording one in tests). The rounded rectangles reuse the walk and the disc rule.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/YEnumNames.h"
#include "raster/YColorBlender.h"
#include "windowing/YBitmap.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

// The largest radius whose square fits a signed 32-bit integer; larger radii are drawn with it.
constexpr int32_t YMaxShapeRadius = 46340;

namespace YRoundRaster {

inline int32_t LimitRadius(int64_t radius) noexcept
{
    return static_cast<int32_t>(radius > YMaxShapeRadius ? YMaxShapeRadius : radius);
}

// Coverage of the pixel at offset (dx, dy) from the centre of a disc of radius r: 255 within r,
// 0 at r + 1 and beyond, linear between. The distance and r - d are single-precision values.
inline int32_t DiscCoverage(int64_t dx, int64_t dy, int32_t r) noexcept
{
    const float d = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    const float inside = static_cast<float>(r) - d;
    float v = inside + 1.0f;
    v = v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v);
    return static_cast<int32_t>(255.0f * v);
}

// Whether the square around (cx, cy) reaching r pixels each way misses the clip rectangle.
inline bool MissesClip(const YRect& clip, int64_t cx, int64_t cy, int32_t r) noexcept
{
    return cx - r > clip.right || cx + r < clip.left || cy - r > clip.bottom || cy + r < clip.top;
}

// Runs draw with the coverage operator of Op over the colour, unless the target has no 32-bit
// pixels (empty, or a palette image), which is left alone.
template <YColorOp Op, class Draw> void WithOperator(YBitmap& target, YColor color, Draw&& draw) noexcept
{
    if (target.GetPixels() != nullptr) {
        draw(YCoverageBlender<Op>(color));
    }
}

// Hands (x, y, coverage) to the blender when the pixel lies in the clip rectangle. Coordinates are
// 64-bit so that centres near the ends of the int32 range cannot overflow.
template <class Blender> class ClippedPlot
{
public:
    ClippedPlot(YBitmap& target, const Blender& blender) noexcept
        : m_target(target), m_clip(target.GetClipRectangle()), m_blender(blender)
    {
    }

    void operator()(int64_t x, int64_t y, int32_t coverage) const noexcept
    {
        if (x >= m_clip.left && x <= m_clip.right && y >= m_clip.top && y <= m_clip.bottom) {
            m_blender.Blend(m_target, static_cast<int32_t>(x), static_cast<int32_t>(y), coverage);
        }
    }

private:
    YBitmap& m_target;
    YRect m_clip;
    const Blender& m_blender;
};

// Where the ideal circle crosses column offset x: the outer pixel's row offset y and its coverage.
struct ArcColumn
{
    int32_t y;
    int32_t coverage;
};

inline ArcColumn ArcColumnAt(int32_t r, int32_t x) noexcept
{
    const int32_t s = r * r - x * x;
    const float yf = static_cast<float>(std::sqrt(static_cast<double>(s)));
    const int32_t y = static_cast<int32_t>(yf + 1.0f);
    const float e = static_cast<float>(y) - yf;
    return {y, static_cast<int32_t>(255.0 - 255.0 * static_cast<double>(e))};
}

// The arc walk: one octant stepped column by column and mirrored into eight. Right of the centre
// (and on its vertical axis) columns count from cE, left of it from cW; below (and on the
// horizontal axis) rows count from rS, above from rN. A circle has cE = cW and rS = rN.
template <class Plot>
void ArcWalk(int32_t r, int64_t cE, int64_t cW, int64_t rS, int64_t rN, const Plot& plot) noexcept
{
    plot(cE, rS + r, 255);
    plot(cE, rN - r, 255);
    plot(cE + r, rS, 255);
    plot(cW - r, rS, 255);
    if (r <= 0) {
        return;
    }

    // The outer points P1-P4 of offsets (x, y), then P5-P8 of (y, x).
    const auto outer4 = [&](int64_t x, int64_t y, int32_t v) {
        plot(cE + x, rS + y, v);
        plot(cE + x, rN - y, v);
        plot(cW - x, rS + y, v);
        plot(cW - x, rN - y, v);
    };
    const auto outer8 = [&](int64_t x, int64_t y, int32_t v) {
        outer4(x, y, v);
        plot(cE + y, rS + x, v);
        plot(cE + y, rN - x, v);
        plot(cW - y, rS + x, v);
        plot(cW - y, rN - x, v);
    };

    int32_t x = 1;
    ArcColumn column = ArcColumnAt(r, x);
    while (column.y > x + 1) {
        outer8(x, column.y, column.coverage);
        outer8(x, column.y - 1, 255 - column.coverage);
        ++x;
        column = ArcColumnAt(r, x);
    }
    if (column.y <= x) {
        outer4(x, column.y, column.coverage);
    } else {
        // The inner points of (x, x) and (y - 1, x) are the same four pixels: hand them over once.
        outer8(x, column.y, column.coverage);
        outer4(x, column.y - 1, 255 - column.coverage);
    }
}

} // namespace YRoundRaster

// The one-pixel anti-aliased ring around a centre pixel. A negative radius draws nothing; radius 0
// hands the centre over four times (the axis points).
template <class Blender>
void YCircleWith(YBitmap& target, const YPoint& centre, int32_t radius, const Blender& blender) noexcept
{
    if (radius < 0) {
        return;
    }
    const int32_t r = YRoundRaster::LimitRadius(radius);
    const YRect& clip = target.GetClipRectangle();
    const int64_t cx = centre.x;
    const int64_t cy = centre.y;
    if (YRoundRaster::MissesClip(clip, cx, cy, r)) {
        return;
    }
    YRoundRaster::ArcWalk(r, cx, cx, cy, cy, YRoundRaster::ClippedPlot<Blender>(target, blender));
}

// The anti-aliased disc around a centre pixel, row by row from the top, each row left to right.
// A radius of 0 or less draws nothing.
template <class Blender>
void YFillCircleWith(YBitmap& target, const YPoint& centre, int32_t radius, const Blender& blender) noexcept
{
    if (radius <= 0) {
        return;
    }
    const int32_t r = YRoundRaster::LimitRadius(radius);
    const YRect& clip = target.GetClipRectangle();
    const int64_t cx = centre.x;
    const int64_t cy = centre.y;
    if (YRoundRaster::MissesClip(clip, cx, cy, r)) {
        return;
    }
    const int64_t dy0 = -r > clip.top - cy ? -r : clip.top - cy;
    const int64_t dy1 = r < clip.bottom - cy ? r : clip.bottom - cy;
    for (int64_t dy = dy0; dy <= dy1; ++dy) {
        const double offset = static_cast<double>(dy < 0 ? -dy : dy) - 0.5;
        const float under = static_cast<float>(static_cast<double>(r) * r - offset * offset);
        const int64_t w = static_cast<int64_t>(std::sqrt(under) + 0.5f);
        const int64_t xs = -w > clip.left - cx ? -w : clip.left - cx;
        const int64_t xe = w < clip.right - cx ? w : clip.right - cx;
        if (xs > xe) {
            continue;
        }
        const int32_t y = static_cast<int32_t>(cy + dy);
        // The top row (when above the centre) and the bottom row are all rim; the other rows have
        // rim pixels only at their ends, which a clip edge may have moved inwards.
        if ((dy == dy0 && dy0 < 0) || dy == dy1) {
            for (int64_t dx = xs; dx <= xe; ++dx) {
                blender.Blend(target, static_cast<int32_t>(cx + dx), y,
                              YRoundRaster::DiscCoverage(dx, dy, r));
            }
            continue;
        }
        blender.Blend(target, static_cast<int32_t>(cx + xs), y, YRoundRaster::DiscCoverage(xs, dy, r));
        for (int64_t dx = xs + 1; dx < xe; ++dx) {
            blender.Blend(target, static_cast<int32_t>(cx + dx), y, 255);
        }
        if (xe > xs) {
            blender.Blend(target, static_cast<int32_t>(cx + xe), y, YRoundRaster::DiscCoverage(xe, dy, r));
        }
    }
}

// The software paths of one colour operation (the operator is the drawing colour).
template <YColorOp Op>
void YBitmapCircle(YBitmap& target, const YPoint& centre, int32_t radius, YColor color) noexcept
{
    YRoundRaster::WithOperator<Op>(target, color,
                                   [&](const auto& op) { YCircleWith(target, centre, radius, op); });
}

template <YColorOp Op>
void YBitmapFillCircle(YBitmap& target, const YPoint& centre, int32_t radius, YColor color) noexcept
{
    YRoundRaster::WithOperator<Op>(target, color,
                                   [&](const auto& op) { YFillCircleWith(target, centre, radius, op); });
}
