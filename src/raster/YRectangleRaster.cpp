/*
 * Clips rectangles, spans and outlines to the target's clip rectangle, then writes the colour into
 * the bitmap's 32-bit pixel words. The fills and the two clipped line functions return early when
 * the bitmap has no pixel pointer or nothing is left after clipping, because the loops behind them
 * index memory without testing bounds again. YWithColorOp turns the run-time operation into a
 * template argument once per call, so FillRows is compiled per operation and its pixel loop holds
 * no choice. The outline has no clipping of its own and relies on the line functions for it.
 */
#include "raster/YRectangleRaster.h"

#include <algorithm>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "raster/YClip.h"
#include "raster/YColorBlender.h"
#include "windowing/YBitmap.h"

namespace {

uint32_t* Row(YBitmap& target, int32_t y) noexcept
{
    // The offset is formed in 64 bits, since y times the width can pass the int32 range on a very
    // large bitmap.
    return target.GetPixels() + static_cast<int64_t>(y) * target.GetWidth();
}

// Stores the word count times. Where the C library's wide characters are 32-bit words, its wide
// fill is this very store, tuned for the processor at hand; otherwise four at a time with SSE2.
void StoreWords(uint32_t* to, int64_t count, uint32_t word) noexcept
{
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        std::wmemset(reinterpret_cast<wchar_t*>(to), static_cast<wchar_t>(word), static_cast<size_t>(count));
        return;
    }
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int32_t>(word));
    // Unaligned stores, because a span may start at any column. With a count of 10 this loop
    // writes words 0 to 7 and the plain loop below writes the last two.
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), four);
    }
#endif
    for (; i < count; ++i) {
        to[i] = word;
    }
}

// The area must already be clipped to the bitmap; both its end columns and end rows are included.
// Copy stores the word without reading the target, while the other operations combine it with the
// pixel already there.
template <YColorOp Op> void FillRows(YBitmap& target, const YRect& area, YColor color) noexcept
{
    const uint32_t word = color.ToWord();
    const uint32_t alpha = color.a; // coverage 255: (255 * (A + 1)) >> 8 is A
    if (Op == YColorOp::Copy && area.left == 0 && area.right == target.GetWidth() - 1) {
        // Whole rows lie one after the other: one store over all of them.
        StoreWords(Row(target, area.top), area.GetWidth() * area.GetHeight(), word);
        return;
    }
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        uint32_t* row = Row(target, y);
        if constexpr (Op == YColorOp::Copy) {
            StoreWords(row + area.left, area.right - area.left + 1, word);
        } else {
            for (int32_t x = area.left; x <= area.right; ++x) {
                row[x] = YBlend::Apply<Op>(row[x], word, alpha);
            }
        }
    }
}

// Treats a clipped line as a rectangle one pixel thick. The parameters come as column pair then
// row pair, so they are reordered here into YRect's left, top, right, bottom.
template <YColorOp Op>
void SpanPixels(YBitmap& target, int32_t x1, int32_t x2, int32_t y1, int32_t y2, YColor color)
{
    FillRows<Op>(target, YRect{x1, y1, x2, y2}, color);
}

} // namespace

namespace YRaster {

void FillRectangleDirect(YBitmap& target, const YRect& rectangle, YColor color) noexcept
{
    // Clipping narrows the rectangle in place, so it works on a copy of the caller's.
    YRect area = rectangle;
    if (target.GetPixels() == nullptr || !YClipRectangle(target.GetClipRectangle(), area)) {
        return;
    }
    FillRows<YColorOp::Copy>(target, area, color);
}

void FillRectangleSet(YBitmap& target, const YRect& rectangle, YColor color) noexcept
{
    YRect area = rectangle;
    if (target.GetPixels() == nullptr || !YClipRectangle(target.GetClipRectangle(), area)) {
        return;
    }
    const uint32_t word = color.ToWord();
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        uint32_t* row = Row(target, y);
        for (int32_t x = area.left; x <= area.right; ++x) {
            row[x] = word;
        }
    }
}

void FillRectangle(YColorOp op, YBitmap& target, const YRect& rectangle, YColor color) noexcept
{
    YRect area = rectangle;
    if (target.GetPixels() == nullptr || !YClipRectangle(target.GetClipRectangle(), area)) {
        return;
    }
    // The lambda's argument carries the operation in its type, which is how a run-time value can
    // select a FillRows instantiation.
    YWithColorOp(op, [&](auto o) { FillRows<decltype(o)::value>(target, area, color); });
}

void FillRectangleReference(YColorOp op, YBitmap& target, const YRect& rectangle, YColor color) noexcept
{
    YRect area = rectangle;
    if (target.GetPixels() == nullptr || !YClipRectangle(target.GetClipRectangle(), area)) {
        return;
    }
    YWithColorOp(op, [&](auto o) {
        // Built once for the whole area; the colour doesn't change between pixels, only the target
        // position does.
        const YCoverageBlender<decltype(o)::value> blender(color);
        for (int32_t y = area.top; y <= area.bottom; ++y) {
            for (int32_t x = area.left; x <= area.right; ++x) {
                blender.Blend(target, x, y, 255);
            }
        }
    });
}

void HorizontalLine(YColorOp op, YBitmap& target, int32_t xa, int32_t y, int32_t xb, YColor color) noexcept
{
    // Set by the clip call, and read only when it reports that part of the span is visible.
    int32_t x1, x2;
    if (target.GetPixels() == nullptr || !YClipHorizontalSpan(target.GetClipRectangle(), y, xa, xb, x1, x2)) {
        return;
    }
    YWithColorOp(op, [&](auto o) { SpanPixels<decltype(o)::value>(target, x1, x2, y, y, color); });
}

void VerticalLine(YColorOp op, YBitmap& target, int32_t x, int32_t ya, int32_t yb, YColor color) noexcept
{
    int32_t y1, y2;
    if (target.GetPixels() == nullptr || !YClipVerticalSpan(target.GetClipRectangle(), x, ya, yb, y1, y2)) {
        return;
    }
    YWithColorOp(op, [&](auto o) { SpanPixels<decltype(o)::value>(target, x, x, y1, y2, color); });
}

void HorizontalLineSet(YBitmap& target, int32_t xa, int32_t y, int32_t xb, YColor color) noexcept
{
    HorizontalLine(YColorOp::Copy, target, xa, y, xb, color);
}

void Rectangle(YColorOp op, YBitmap& target, const YRect& r, YColor color) noexcept
{
    HorizontalLine(op, target, r.left, r.top, r.right, color);
    // A one-row rectangle has the same top and bottom row; drawing it again would blend the colour
    // in twice.
    if (r.bottom != r.top) {
        HorizontalLine(op, target, r.left, r.bottom, r.right, color);
    }
    // The sides only between the top and bottom rows; for an inverted rectangle that leaves none.
    // A one-column rectangle still gets its column once, as the system's outline has it.
    if (int64_t{r.bottom} - r.top >= 2) {
        // With top 10 and bottom 14 the sides cover rows 11 to 13, leaving the corner pixels to
        // the horizontal lines. The height test above also keeps the + 1 and - 1 from overflowing.
        VerticalLine(op, target, r.left, r.top + 1, r.bottom - 1, color);
        if (r.right != r.left) {
            VerticalLine(op, target, r.right, r.top + 1, r.bottom - 1, color);
        }
    }
}

} // namespace YRaster
