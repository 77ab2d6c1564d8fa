// The line walks: integer anti-aliasing with one neighbour per step, bilinear splats of unit-spaced
// samples, and the explicit-alpha graph forms built on the integer walk.
#include "raster/YLineRaster.h"

#include <cmath>

#include "core/YList.h"
#include "raster/YClip.h"
#include "raster/YColorBlender.h"

namespace YLineRaster {

namespace {

// Walks the clipped segment from its left end, handing plot(x, y, coverage) every pixel inside
// the clip: main pixel, then its neighbour, step by step, and the end pixel last.
template <class Plot>
void WalkIntegerLine(const YRect& clip, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot&& plot) noexcept
{
    YPoint first{x0, y0};
    YPoint second{x1, y1};
    if (!YClipIntegerLine(clip, first, second)) {
        return;
    }
    auto put = [&](int32_t x, int32_t y, int32_t coverage) {
        if (clip.Contains(x, y)) {
            plot(x, y, coverage);
        }
    };
    // The clipped ends lie inside the bitmap, so the 64-bit terms below never overflow.
    const int64_t dx = static_cast<int64_t>(second.x) - first.x;
    const int64_t dy = static_cast<int64_t>(second.y) - first.y;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    int32_t sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    int32_t sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    int32_t x = first.x;
    int32_t y = first.y;

    if (ady < adx) {
        if (sy == 0) {
            sy = 1;
        }
        int64_t e = -adx;
        while (x != second.x) {
            // Offset of the ideal line from this row in 1/256 pixel, -128 to 127.
            const int32_t o = static_cast<int32_t>(256 * (e + adx) / (2 * adx));
            const int32_t m = o < 0 ? -o : o;
            put(x, y, 255 - m);
            if (m > 0) {
                put(x, o >= 0 ? y + sy : y - sy, m);
            }
            e += 2 * ady;
            if (e >= 0) {
                e -= 2 * adx;
                y += sy;
            }
            x += sx;
        }
    } else {
        if (sx == 0) {
            sx = 1;
        }
        int64_t e = -ady;
        while (y != second.y) {
            const int32_t o = static_cast<int32_t>(256 * (e + ady) / (2 * ady));
            const int32_t m = o < 0 ? -o : o;
            put(x, y, 255 - m);
            if (m > 0) {
                put(o >= 0 ? x + sx : x - sx, y, m);
            }
            e += 2 * adx;
            if (e >= 0) {
                e -= 2 * ady;
                x += sx;
            }
            y += sy;
        }
    }
    put(x, y, 255);
}

// The walks end within this distance beyond the far end (the single-precision constant widened).
const double EndTolerance = static_cast<double>(1.2e-38f);

// Splats one sample onto the four pixels around it, in the fixed order, skipping shares of 0.
template <class Plot> void Splat(const YRect& clip, double x, double y, Plot& plot) noexcept
{
    const int32_t ix = static_cast<int32_t>(x);
    const int32_t iy = static_cast<int32_t>(y);
    // A sample can sit a rounding error before the clip's first column or row; its fraction then
    // counts as 0, as the sample on the border itself would.
    int32_t fx = static_cast<int32_t>((x - ix) * 255.0);
    int32_t fy = static_cast<int32_t>((y - iy) * 255.0);
    fx = fx < 0 ? 0 : fx;
    fy = fy < 0 ? 0 : fy;
    auto put = [&](int32_t px, int32_t py, int32_t coverage) {
        if (coverage != 0 && clip.Contains(px, py)) {
            plot(px, py, coverage);
        }
    };
    put(ix + 1, iy + 1, ((fx + 1) * fy) >> 8);
    put(ix + 1, iy, ((fx + 1) * (255 - fy)) >> 8);
    put(ix, iy + 1, ((256 - fx) * fy) >> 8);
    put(ix, iy, ((256 - fx) * (255 - fy)) >> 8);
}

template <class Plot>
void WalkSubpixelLine(YBitmap& target, YDoublePoint a, YDoublePoint b, Plot&& plot) noexcept
{
    if (!ClipLine(target, a, b)) {
        return;
    }
    const YRect& clip = target.GetClipRectangle();
    // Rounding leaves the clipped ends on the border up to a tiny error; an end further out can
    // only come from coordinates so large that their products lost all precision.
    auto nearClip = [&](const YDoublePoint& p) {
        return p.x >= clip.left - 0.5 && p.x <= clip.right + 0.5 && p.y >= clip.top - 0.5 &&
               p.y <= clip.bottom + 0.5;
    };
    if (!nearClip(a) || !nearClip(b)) {
        return;
    }
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    double ux = 1.0;
    double uy = 0.0;
    if (length != 0.0) {
        ux = dx / length;
        uy = dy / length;
    }
    if (std::fabs(ux) < 0.001) {
        // Near-vertical: walk down from the upper end, since a step along x would not advance.
        const bool fromA = a.y <= b.y;
        const YDoublePoint t = fromA ? b : a;
        const double stepX = fromA ? ux : -ux;
        const double stepY = fromA ? uy : -uy;
        YDoublePoint sample = fromA ? a : b;
        while (sample.y <= t.y + EndTolerance) {
            Splat(clip, sample.x, sample.y, plot);
            sample.x += stepX;
            sample.y += stepY;
        }
    } else {
        YDoublePoint sample = a;
        while (sample.x <= b.x + EndTolerance) {
            Splat(clip, sample.x, sample.y, plot);
            sample.x += ux;
            sample.y += uy;
        }
    }
}

} // namespace

template <YColorOp Op>
void DrawLine(YBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, YColor color) noexcept
{
    const YCoverageBlender<Op> blender(color);
    WalkIntegerLine(target.GetClipRectangle(), x0, y0, x1, y1,
                    [&](int32_t x, int32_t y, int32_t coverage) { blender.Blend(target, x, y, coverage); });
}

void DrawLineChecker(YBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, YColor first,
                     YColor second) noexcept
{
    const YCheckerBlender blender(first, second);
    WalkIntegerLine(target.GetClipRectangle(), x0, y0, x1, y1,
                    [&](int32_t x, int32_t y, int32_t) { blender.Blend(target, x, y); });
}

template <YColorOp Op> void LineTo(YBitmap& target, const YPoint& point, YColor color) noexcept
{
    const YPoint pen = target.GetPenPosition();
    if (point == pen) {
        return;
    }
    DrawLine<Op>(target, pen.x, pen.y, point.x, point.y, color);
    target.SetPenPosition(point);
}

template <YColorOp Op> void PolyLine(YBitmap& target, const YList<YPoint>& points, YColor color) noexcept
{
    const int32_t count = points.GetCount();
    if (count == 0) {
        return;
    }
    YPoint pen = points[0];
    for (int32_t i = 1; i < count; ++i) {
        const YPoint& point = points[i];
        if (point != pen) {
            DrawLine<Op>(target, pen.x, pen.y, point.x, point.y, color);
            pen = point;
        }
    }
    target.SetPenPosition(pen);
}

bool ClipLine(const YBitmap& target, YDoublePoint& a, YDoublePoint& b) noexcept
{
    const YRect& clip = target.GetClipRectangle();
    return YClipLine(clip.left, clip.top, clip.right, clip.bottom, a, b);
}

template <YColorOp Op>
void DrawLineSubpixel(YBitmap& target, YDoublePoint a, YDoublePoint b, YColor color) noexcept
{
    const YCoverageBlender<Op> blender(color);
    WalkSubpixelLine(target, a, b,
                     [&](int32_t x, int32_t y, int32_t coverage) { blender.Blend(target, x, y, coverage); });
}

template <YColorOp Op> void LineTo(YBitmap& target, const YDoublePoint& point, YColor color) noexcept
{
    const YDoublePoint pen = target.GetDoublePenPosition();
    if (std::fabs(pen.x - point.x) < 1e-20 && std::fabs(pen.y - point.y) < 1e-20) {
        return;
    }
    DrawLineSubpixel<Op>(target, pen, point, color);
    target.SetDoublePenPosition(point);
}

void DrawLineAlpha(YBitmap& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, YColor color,
                   uint8_t alpha) noexcept
{
    const uint32_t rgb = color.ToWord() & 0x00FFFFFFu;
    uint32_t* pixels = target.GetPixels();
    const int64_t width = target.GetWidth();
    // At coverage 255 the alpha comes out as the given one, so the end pixel needs no case.
    WalkIntegerLine(target.GetClipRectangle(), x0, y0, x1, y1, [&](int32_t x, int32_t y, int32_t coverage) {
        pixels[y * width + x] = rgb | ((alpha + 1u) * static_cast<uint32_t>(coverage)) >> 8 << 24;
    });
}

void LineToAlpha(YBitmap& target, const YPoint& point, YColor color, uint8_t alpha) noexcept
{
    const YPoint pen = target.GetPenPosition();
    if (point == pen) {
        return;
    }
    DrawLineAlpha(target, pen.x, pen.y, point.x, point.y, color, alpha);
    target.SetPenPosition(point);
}

namespace {

void ModulateAlpha(uint32_t& pixel, YColor color, uint8_t alpha) noexcept
{
    const uint32_t a = (255u * (color.a + 1u)) >> 8;
    pixel = (YBlend::Apply<YColorOp::Modulate>(pixel, color.ToWord(), a) & 0x00FFFFFFu) | uint32_t{alpha}
                                                                                              << 24;
}

} // namespace

void HorizontalLineModulateAlpha(YBitmap& target, int32_t xa, int32_t y, int32_t xb, YColor color,
                                 uint8_t alpha) noexcept
{
    int32_t x1 = 0;
    int32_t x2 = 0;
    if (!YClipHorizontalSpan(target.GetClipRectangle(), y, xa, xb, x1, x2)) {
        return;
    }
    uint32_t* row = target.GetPixels() + static_cast<int64_t>(y) * target.GetWidth();
    for (int32_t x = x1; x <= x2; ++x) {
        ModulateAlpha(row[x], color, alpha);
    }
}

void VerticalLineModulateAlpha(YBitmap& target, int32_t x, int32_t ya, int32_t yb, YColor color,
                               uint8_t alpha) noexcept
{
    int32_t y1 = 0;
    int32_t y2 = 0;
    if (!YClipVerticalSpan(target.GetClipRectangle(), x, ya, yb, y1, y2)) {
        return;
    }
    uint32_t* pixels = target.GetPixels();
    const int64_t width = target.GetWidth();
    for (int32_t y = y1; y <= y2; ++y) {
        ModulateAlpha(pixels[y * width + x], color, alpha);
    }
}

#define Y_LINE_RASTER_MEMBERS(OP)                                                                            \
    template void DrawLine<YColorOp::OP>(YBitmap&, int32_t, int32_t, int32_t, int32_t, YColor) noexcept;     \
    template void LineTo<YColorOp::OP>(YBitmap&, const YPoint&, YColor) noexcept;                            \
    template void PolyLine<YColorOp::OP>(YBitmap&, const YList<YPoint>&, YColor) noexcept;                   \
    template void DrawLineSubpixel<YColorOp::OP>(YBitmap&, YDoublePoint, YDoublePoint, YColor) noexcept;     \
    template void LineTo<YColorOp::OP>(YBitmap&, const YDoublePoint&, YColor) noexcept;

Y_LINE_RASTER_MEMBERS(Alphablend)
Y_LINE_RASTER_MEMBERS(Modulate)
Y_LINE_RASTER_MEMBERS(Copy)
Y_LINE_RASTER_MEMBERS(Overlay)
Y_LINE_RASTER_MEMBERS(Color)
Y_LINE_RASTER_MEMBERS(Invert)
Y_LINE_RASTER_MEMBERS(Add)
Y_LINE_RASTER_MEMBERS(Subtract)
Y_LINE_RASTER_MEMBERS(Lighten)
Y_LINE_RASTER_MEMBERS(Darken)
Y_LINE_RASTER_MEMBERS(Difference)
Y_LINE_RASTER_MEMBERS(IncContrast)
Y_LINE_RASTER_MEMBERS(DecContrast)
Y_LINE_RASTER_MEMBERS(LightenByContrast)
Y_LINE_RASTER_MEMBERS(DarkenByContrast)
Y_LINE_RASTER_MEMBERS(AddAndOverflow)

#undef Y_LINE_RASTER_MEMBERS

} // namespace YLineRaster
