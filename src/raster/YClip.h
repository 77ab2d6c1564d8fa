// Clipping of the rasteriser's primitives, done once per call before the pixel loops: rectangles,
// one-pixel spans, integer line segments and segments in doubles. Blits clip with YBitmap::ClipBlit.
#pragma once

#include <cstdint>

#include "windowing/YGeometry.h"

// Rectangle rule: the corners are narrowed to the clip, never reordered. False when nothing is
// left (also for a rectangle given with x2 < x1 or y2 < y1).
inline bool YClipRectangle(const YRect& clip, YRect& rectangle) noexcept
{
    rectangle.left = rectangle.left > clip.left ? rectangle.left : clip.left;
    rectangle.top = rectangle.top > clip.top ? rectangle.top : clip.top;
    rectangle.right = rectangle.right < clip.right ? rectangle.right : clip.right;
    rectangle.bottom = rectangle.bottom < clip.bottom ? rectangle.bottom : clip.bottom;
    return !rectangle.IsEmpty();
}

// Span rule for a horizontal span (xa, xb) on row y: the ends are put in order, then narrowed to
// the clip. False when nothing is left; otherwise the columns x1 to x2 are drawn.
inline bool YClipHorizontalSpan(const YRect& clip, int32_t y, int32_t xa, int32_t xb, int32_t& x1,
                                int32_t& x2) noexcept
{
    if (y < clip.top || y > clip.bottom) {
        return false;
    }
    if (xb < xa) {
        const int32_t swap = xa;
        xa = xb;
        xb = swap;
    }
    x1 = xa > clip.left ? xa : clip.left;
    x2 = xb < clip.right ? xb : clip.right;
    return x1 <= x2;
}

// The same for a vertical span (ya, yb) on column x.
inline bool YClipVerticalSpan(const YRect& clip, int32_t x, int32_t ya, int32_t yb, int32_t& y1,
                              int32_t& y2) noexcept
{
    if (x < clip.left || x > clip.right) {
        return false;
    }
    if (yb < ya) {
        const int32_t swap = ya;
        ya = yb;
        yb = swap;
    }
    y1 = ya > clip.top ? ya : clip.top;
    y2 = yb < clip.bottom ? yb : clip.bottom;
    return y1 <= y2;
}

// Segment rule: the points are put in order of x (and written back so), then moved along the
// segment onto the rectangle's edges. True when a part of the segment is left; the points are then
// its ends.
bool YClipIntegerLine(const YRect& rectangle, YPoint& first, YPoint& second) noexcept;

// Segment rule in doubles: one pass against the left and right edges, one against the top and
// bottom. The points are put in order of x; true when something is left to draw, the points then
// lying on the rectangle's border or inside it. A rectangle narrower or lower than 1e-20 rejects
// every segment, and so does a point that is not finite.
bool YClipLine(double left, double top, double right, double bottom, YDoublePoint& a,
               YDoublePoint& b) noexcept;
