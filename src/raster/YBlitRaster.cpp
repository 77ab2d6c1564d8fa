/*
 * Draws pixel rectangles, tiled patterns and coverage masks into a 32-bit target bitmap in
 * software. An entry point copies the destination rectangle, narrows the copy to what can be drawn
 * and returns early when nothing is left or pixels are missing. YWithColorOp then turns the
 * run-time operation into a template argument, so the row loops carry no per-pixel switch. Those
 * loops test no bounds themselves and depend on the clipping having come first. Alphablend rows
 * take a vector path with a scalar tail, while the Reference forms walk the same clipped area with
 * one blender call per pixel.
 */
#include "raster/YBlitRaster.h"

#include <algorithm>
#include <cstring>

#include "core/YList.h"
#include "io/YProcessorFeatures.h"
#include "raster/YColorBlender.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBitmap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The target attribute lets AlphablendEights use AVX2 instructions without the whole build being
// compiled for AVX2. The processor therefore has to be asked at run time before the function is
// called.
#define Y_BLEND_AVX2 1
#endif

namespace {

template <YColorOp Op> inline uint32_t BlendColor(uint32_t d, uint32_t s, uint8_t opacity) noexcept
{
    // The + 1 lets a source alpha of 255 keep the opacity unchanged: 128 * 256 >> 8 is 128.
    // Opacity 255 with alpha 128 gives 255 * 129 >> 8 = 128, and alpha 0 always gives 0, as the
    // opacity stays below 256.
    return YBlend::Apply<Op>(d, s, (opacity * ((s >> 24) + 1u)) >> 8);
}

#if defined(Y_BLEND_AVX2)
// The four-pixel lanes below, eight pixels at a time on processors that have AVX2; the unpacking
// and the packing both work within each 128-bit half, so the pixels keep their order. Answers how
// many pixels it blended.
__attribute__((target("avx2"))) int32_t AlphablendEights(uint32_t* to, const uint32_t* from, int32_t count,
                                                         uint8_t opacity) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i o = _mm256_set1_epi16(opacity);
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int32_t x = 0;
    // Only whole groups of eight are taken, so no load or store reaches past the row. The
    // unaligned forms are needed because a row may start at any pixel.
    for (; x + 8 <= count; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + x));
        __m256i halves[2];
        // Widening bytes to 16 bits doubles the size, so a group is worked in two parts: the first
        // holds pixels 0, 1, 4 and 5, the second 2, 3, 6 and 7.
        for (int half = 0; half < 2; ++half) {
            const __m256i sw = half == 0 ? _mm256_unpacklo_epi8(s, zero) : _mm256_unpackhi_epi8(s, zero);
            const __m256i dw = half == 0 ? _mm256_unpacklo_epi8(d, zero) : _mm256_unpackhi_epi8(d, zero);
            // Selector 0xFF repeats word 3 of each pixel, its alpha, over all four of its
            // channels.
            const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sw, 0xFF), 0xFF);
            // The product reaches at most 255 * 256 = 65280, which fits only an unsigned lane. The
            // shift must be the logical one, as an arithmetic shift would read large products as
            // negative.
            const __m256i a = _mm256_srli_epi16(_mm256_mullo_epi16(o, _mm256_add_epi16(sa, one)), 8);
            const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(sw, a),
                                                 _mm256_mullo_epi16(dw, _mm256_sub_epi16(full, a)));
            // This divides by 256, not 255: a channel of 255 at full alpha gives 65025 >> 8 = 254.
            // An opaque pixel is therefore not a plain copy here, and a shortcut that copied it
            // would change the result.
            halves[half] = _mm256_srli_epi16(sum, 8);
        }
        const __m256i mixed = _mm256_packus_epi16(halves[0], halves[1]);
        // The target keeps its own alpha byte; only the three colour channels come from the blend.
        const __m256i result =
            _mm256_or_si256(_mm256_andnot_si256(alphaMask, mixed), _mm256_and_si256(alphaMask, d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), result);
    }
    // The answer is a multiple of eight, and the caller goes on from that pixel.
    return x;
}
#endif

// One row of an Alphablend blit; eight or four pixels at a time where AVX2 or SSE2 is there, with
// the same arithmetic per channel as the scalar operator: 16-bit lanes hold k * a + d * (255 - a)
// below 65536, so no lane overflows.
void AlphablendRow(uint32_t* to, const uint32_t* from, int32_t count, uint8_t opacity) noexcept
{
    int32_t x = 0;
#if defined(Y_BLEND_AVX2)
    // Rows shorter than eight pixels cannot fill one group, so they skip the processor test and
    // the call.
    if (count >= 8 && YProcessorHasAvx2()) {
        x = AlphablendEights(to, from, count, opacity);
    }
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i o = _mm_set1_epi16(opacity);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    // Continues where the eights stopped, or from 0 if they did not run. With AVX2 a row of 15
    // pixels is split into 8, 4 and a scalar tail of 3.
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        __m128i halves[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i sw = half == 0 ? _mm_unpacklo_epi8(s, zero) : _mm_unpackhi_epi8(s, zero);
            const __m128i dw = half == 0 ? _mm_unpacklo_epi8(d, zero) : _mm_unpackhi_epi8(d, zero);
            __m128i sa = _mm_shufflelo_epi16(sw, 0xFF);
            sa = _mm_shufflehi_epi16(sa, 0xFF);
            // The same effective alpha as in BlendColor, in all four channels of two pixels. The
            // two vector loops and the scalar tail must stay equal, or a pixel's colour would
            // depend on its place in the row.
            const __m128i a = _mm_srli_epi16(_mm_mullo_epi16(o, _mm_add_epi16(sa, one)), 8);
            const __m128i sum =
                _mm_add_epi16(_mm_mullo_epi16(sw, a), _mm_mullo_epi16(dw, _mm_sub_epi16(full, a)));
            halves[half] = _mm_srli_epi16(sum, 8);
        }
        const __m128i mixed = _mm_packus_epi16(halves[0], halves[1]);
        const __m128i result = _mm_or_si128(_mm_andnot_si128(alphaMask, mixed), _mm_and_si128(alphaMask, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), result);
    }
#endif
    // Finishes the last pixels of the row, or does the whole row in a build without SSE2.
    for (; x < count; ++x) {
        to[x] = BlendColor<YColorOp::Alphablend>(to[x], from[x], opacity);
    }
}

template <YColorOp Op>
void BitBltRows(YBitmap& target, const YRect& area, const YBitmap& source, int32_t sx, int32_t sy,
                uint8_t opacity) noexcept
{
    // The rectangle's right and bottom edges are inclusive, hence the + 1 here and the <= in the
    // row loop.
    const int32_t count = area.right - area.left + 1;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        // The row offset is widened to 64 bits before the multiplication, so a large bitmap cannot
        // overflow it. The width serves as the row stride, in pixels.
        uint32_t* to = target.GetPixels() + static_cast<int64_t>(y) * target.GetWidth() + area.left;
        // (sx, sy) is the source pixel that belongs to the top left corner of the clipped area,
        // not of the destination first asked for.
        const uint32_t* from =
            source.GetPixels() + static_cast<int64_t>(sy + (y - area.top)) * source.GetWidth() + sx;
        if constexpr (Op == YColorOp::Alphablend) {
            AlphablendRow(to, from, count, opacity);
        } else if constexpr (Op == YColorOp::Copy) {
            if (opacity == 255) {
                // (255 * (A + 1)) >> 8 is A: the copy is exact.
                std::memmove(to, from, static_cast<size_t>(count) * 4);
            } else {
                // Below full opacity the alpha has to be scaled for each pixel: alpha 200 at
                // opacity 128 becomes 128 * 201 >> 8 = 100.
                for (int32_t x = 0; x < count; ++x) {
                    to[x] = BlendColor<Op>(to[x], from[x], opacity);
                }
            }
        } else {
            for (int32_t x = 0; x < count; ++x) {
                to[x] = BlendColor<Op>(to[x], from[x], opacity);
            }
        }
    }
}

// Answers true when there is something to draw. The area and the source point are passed by
// reference, so the caller must go on with the clipped values.
bool ClipSourceBlit(YBitmap& target, YRect& area, const YBitmap& source, int32_t& sx, int32_t& sy) noexcept
{
    if (target.GetPixels() == nullptr || source.GetPixels() == nullptr) {
        return false;
    }
    // ClipBlit answers true when nothing is left, the opposite sense to this function and to
    // ClipArea.
    return !YBitmap::ClipBlit(target, area, source, sx, sy);
}

// The rectangle rule.
bool ClipArea(const YBitmap& target, YRect& area) noexcept
{
    const YRect& clip = target.GetClipRectangle();
    area.left = area.left > clip.left ? area.left : clip.left;
    area.top = area.top > clip.top ? area.top : clip.top;
    area.right = area.right < clip.right ? area.right : clip.right;
    area.bottom = area.bottom < clip.bottom ? area.bottom : clip.bottom;
    return !area.IsEmpty();
}

template <YColorOp Op>
void PatBltRows(YBitmap& target, const YRect& area, const YBitmap& pattern, const YRect& p, uint8_t opacity,
                int32_t anchorX, int32_t anchorY) noexcept
{
    const int64_t pw = p.GetWidth();
    const int64_t ph = p.GetHeight();
    // The subtraction is done in 64 bits because the difference of two int32 values can overflow.
    // For pattern columns 2 to 5, anchorX 10 and area.left 17, the row starts at 2 + 7 % 4 = 5.
    const int32_t startColumn = static_cast<int32_t>(p.left + (int64_t{area.left} - anchorX) % pw);
    int32_t row = static_cast<int32_t>(p.top + (int64_t{area.top} - anchorY) % ph);
    const int32_t count = area.right - area.left + 1;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        // The remainder is taken once, before the loop; from then on the row counts up and returns
        // to the pattern's top after its last row.
        if (row > p.bottom) {
            row = p.top;
        }
        const uint32_t* patternRow = pattern.GetPixels() + static_cast<int64_t>(row) * pattern.GetWidth();
        uint32_t* to = target.GetPixels() + static_cast<int64_t>(y) * target.GetWidth() + area.left;
        int32_t column = startColumn;
        // Whole runs of the pattern row at a time, so the inner loop does not test the wrap.
        for (int32_t x = 0; x < count;) {
            // A run ends at the pattern's right edge or at the end of the row, whichever comes
            // first. With pattern columns 2 to 5, start column 5 and ten pixels to fill, the runs
            // are 1, 4, 4 and 1.
            const int32_t run = static_cast<int32_t>(std::min<int64_t>(p.right - column + 1, count - x));
            if constexpr (Op == YColorOp::Alphablend) {
                AlphablendRow(to + x, patternRow + column, run, opacity);
            } else {
                for (int32_t i = 0; i < run; ++i) {
                    to[x + i] = BlendColor<Op>(to[x + i], patternRow[column + i], opacity);
                }
            }
            x += run;
            // Only the first run of a row may start inside the pattern; the later ones start at
            // its left edge.
            column = p.left;
        }
        ++row;
    }
}

template <YColorOp Op>
void MaskRows(YBitmap& target, const YRect& area, const YAlphaMask& mask, int32_t mx, int32_t my,
              YColor color) noexcept
{
    const YCoverageBlender<Op> blender(color);
    const int32_t width = target.GetWidth();
    const YList<YCoverageRun>* runs = mask.GetRuns();
    // A mask without runs has every pixel of the area visited, those of zero coverage included.
    if (runs == nullptr) {
        for (int32_t y = area.top; y <= area.bottom; ++y) {
            uint32_t* to = target.GetPixels() + static_cast<int64_t>(y) * width;
            const int32_t maskY = my + (y - area.top);
            for (int32_t x = area.left; x <= area.right; ++x) {
                blender.Apply(to + x, mask.GetCoverage(mx + (x - area.left), maskY));
            }
        }
        return;
    }
    // The last mask row and column that fall within the clipped area, both inclusive.
    const int32_t lastRow = my + (area.bottom - area.top);
    const int32_t lastColumn = mx + (area.right - area.left);
    const int32_t count = runs->GetCount();
    int32_t i = 0;
    // Skips the runs above the visible part. This loop and the next one, which stops at the first
    // run past lastRow, both need the list sorted by row.
    while (i < count && (*runs)[i].row < my) {
        ++i;
    }
    for (; i < count && (*runs)[i].row <= lastRow; ++i) {
        const YCoverageRun& run = (*runs)[i];
        // Narrows the run to the visible columns. A run wholly to one side ends up with first
        // greater than last, and the inner loop does nothing.
        const int32_t first = run.first > mx ? run.first : mx;
        const int32_t last = run.last < lastColumn ? run.last : lastColumn;
        // Converts a mask row to a target row: with my 3 and area.top 20, run row 5 lands on
        // target row 22. Columns are shifted likewise by area.left - mx.
        uint32_t* to = target.GetPixels() + static_cast<int64_t>(run.row + (area.top - my)) * width;
        for (int32_t column = first; column <= last; ++column) {
            blender.Apply(to + column + (area.left - mx), mask.GetCoverage(column, run.row));
        }
    }
}

// Searches the whole list for each pixel and needs no order in it, unlike MaskRows; just the
// reference blit uses it.
bool OnRun(const YList<YCoverageRun>& runs, int32_t column, int32_t row) noexcept
{
    for (int32_t i = 0; i < runs.GetCount(); ++i) {
        if (runs[i].row == row && column >= runs[i].first && column <= runs[i].last) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace YRaster {

void BitBlt(YColorOp op, YBitmap& target, const YRect& destination, const YBitmap& source, int32_t sx,
            int32_t sy, uint8_t opacity) noexcept
{
    YRect area = destination;
    if (!ClipSourceBlit(target, area, source, sx, sy)) {
        return;
    }
    // The lambda's argument carries the operation in its type, which is how a run-time value
    // selects a template instance.
    YWithColorOp(op, [&](auto o) { BitBltRows<decltype(o)::value>(target, area, source, sx, sy, opacity); });
}

void BitBltReference(YColorOp op, YBitmap& target, const YRect& destination, const YBitmap& source,
                     int32_t sx, int32_t sy, uint8_t opacity) noexcept
{
    YRect area = destination;
    if (!ClipSourceBlit(target, area, source, sx, sy)) {
        return;
    }
    YWithColorOp(op, [&](auto o) {
        const YColorBlender<decltype(o)::value> blender(opacity);
        for (int32_t y = area.top; y <= area.bottom; ++y) {
            for (int32_t x = area.left; x <= area.right; ++x) {
                const uint32_t s =
                    source.GetPixels()[static_cast<int64_t>(sy + y - area.top) * source.GetWidth() + sx + x -
                                       area.left];
                blender.Blend(target, x, y, YColor::FromWord(s));
            }
        }
    });
}

void BitBltScaleAlpha(YBitmap& target, const YRect& destination, const YBitmap& source, int32_t sx,
                      int32_t sy, uint8_t opacity) noexcept
{
    YRect area = destination;
    if (ClipSourceBlit(target, area, source, sx, sy)) {
        // The operation is fixed, so no dispatch is needed; at opacity 255 the rows are copied
        // whole.
        BitBltRows<YColorOp::Copy>(target, area, source, sx, sy, opacity);
    }
}

void PatBlt(YColorOp op, YBitmap& target, const YRect& destination, const YBitmap& pattern,
            const YRect& patternRect, uint8_t opacity, int32_t anchorX, int32_t anchorY) noexcept
{
    YRect area = destination;
    // The empty test has to come before the drawing, since the pattern's width and height become
    // divisors. ClipArea stands last because it changes the area.
    if (target.GetPixels() == nullptr || pattern.GetPixels() == nullptr || patternRect.IsEmpty() ||
        !ClipArea(target, area)) {
        return;
    }
    YWithColorOp(op, [&](auto o) {
        PatBltRows<decltype(o)::value>(target, area, pattern, patternRect, opacity, anchorX, anchorY);
    });
}

void PatBltReference(YColorOp op, YBitmap& target, const YRect& destination, const YBitmap& pattern,
                     const YRect& patternRect, uint8_t opacity, int32_t anchorX, int32_t anchorY) noexcept
{
    YRect area = destination;
    if (target.GetPixels() == nullptr || pattern.GetPixels() == nullptr || patternRect.IsEmpty() ||
        !ClipArea(target, area)) {
        return;
    }
    YWithColorOp(op, [&](auto o) {
        const YColorBlender<decltype(o)::value> blender(opacity);
        for (int32_t y = area.top; y <= area.bottom; ++y) {
            for (int32_t x = area.left; x <= area.right; ++x) {
                // Takes the remainder anew for every pixel, where PatBltRows takes it once and
                // then counts, so it serves as an independent check of the wrapping.
                const int64_t px = patternRect.left + (int64_t{x} - anchorX) % patternRect.GetWidth();
                const int64_t py = patternRect.top + (int64_t{y} - anchorY) % patternRect.GetHeight();
                blender.Blend(target, x, y,
                              YColor::FromWord(pattern.GetPixels()[py * pattern.GetWidth() + px]));
            }
        }
    });
}

void AlphaMaskBlt(YColorOp op, YBitmap& target, const YRect& destination, const YAlphaMask& mask, int32_t mx,
                  int32_t my, YColor color) noexcept
{
    YRect area = destination;
    // ClipBlit also moves mx and my, the by-value parameters, to match the clipped corner; true
    // means that nothing is left to draw.
    if (target.GetPixels() == nullptr || YBitmap::ClipBlit(target, area, mask, mx, my)) {
        return;
    }
    YWithColorOp(op, [&](auto o) { MaskRows<decltype(o)::value>(target, area, mask, mx, my, color); });
}

void AlphaMaskBltReference(YColorOp op, YBitmap& target, const YRect& destination, const YAlphaMask& mask,
                           int32_t mx, int32_t my, YColor color) noexcept
{
    YRect area = destination;
    if (target.GetPixels() == nullptr || YBitmap::ClipBlit(target, area, mask, mx, my)) {
        return;
    }
    YWithColorOp(op, [&](auto o) {
        const YCoverageBlender<decltype(o)::value> blender(color);
        for (int32_t y = area.top; y <= area.bottom; ++y) {
            for (int32_t x = area.left; x <= area.right; ++x) {
                const int32_t column = mx + x - area.left;
                const int32_t row = my + y - area.top;
                // Pixels off the runs are skipped, not blended with their coverage, so that this
                // form visits the same pixels as MaskRows.
                if (mask.GetRuns() == nullptr || OnRun(*mask.GetRuns(), column, row)) {
                    blender.Blend(target, x, y, mask.GetCoverage(column, row));
                }
            }
        }
    });
}

} // namespace YRaster
