/*
 * Draws into 32-bit pixels in memory: alpha blends, stretched copies, tiled blends and rectangles,
 * limited to a clip that the constructors cut to the bitmap. A blend passes through Blend, which
 * checks the source and clips, to BlendRows, which maps destination pixels to source pixels and
 * hands runs of them to a span blender. The span blenders use vector lanes where the processor has
 * them and must give the same words as BlendPixel. The tiled forms cut the destination into pieces
 * and send each through the same path.
 */
#include "windowing/YSoftwareDC.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define Y_BLEND_AVX2 1
#endif

#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/YProcessorFeatures.h"
#include "windowing/DrawingTexts.h"
#include "windowing/YBitmap.h"

namespace {

// The common failure for a DC without pixels or a source rectangle not wholly inside its bitmap.
// Callers rely on it not returning, since they go on to use what they checked.
[[noreturn]] void ThrowOperationError()
{
    throw YException(YString::Empty, YTranslate(YString(DrawingTexts::GDIOperationError), YString::Empty),
                     DrawingTexts::GDIOperationErrorCode);
}

YRect WithinBitmap(const YRect& clip, int32_t width, int32_t height) noexcept
{
    YRect result;
    // Edges are inclusive, hence the minus one. The pixel loops index memory without further
    // bounds checks, so they depend on the clip lying inside the bitmap.
    result.Intersect(clip, YRect{0, 0, width - 1, height - 1});
    return result;
}

// Nearest-neighbour position in the source of destination offset i out of n, over m source pixels.
inline int32_t Nearest(int64_t i, int64_t n, int64_t m) noexcept
{
    // Samples at the centre of the destination pixel, hence the doubling and the added one.
    // Shrinking 4 source pixels to 2 gives 4 / 4 = 1 and 12 / 4 = 3; for i from 0 to n - 1 the
    // result stays within 0 to m - 1.
    return static_cast<int32_t>(((2 * i + 1) * m) / (2 * n));
}

// The tiles of one axis that meet the visible range: those starting from first up to last, one
// period apart. Tiles wholly before or after the visible range are never visited.
struct TileRange
{
    int64_t first;
    int64_t last;
};

TileRange VisibleTiles(int64_t start, int64_t end, int64_t period, int32_t visibleFirst,
                       int32_t visibleLast) noexcept
{
    // Skips whole periods, so the first tile may start before the visible range and still reach
    // into it: with start 0, period 10 and first visible pixel 25, two tiles are skipped and the
    // range starts at 20.
    const int64_t skipped = visibleFirst > start ? (visibleFirst - start) / period : 0;
    return TileRange{start + skipped * period, std::min<int64_t>(end, visibleLast)};
}

inline uint32_t Div255(uint32_t v) noexcept
{
    return (v + 127) / 255;
}

// The blend of one pixel as the rule reads; the reference that the fast spans below must match.
template <bool PerPixel> inline uint32_t BlendPixel(uint32_t s, uint32_t d, uint32_t k) noexcept
{
    // Source channels count as already multiplied by their alpha, so just k scales them. With
    // alpha 128, k 255, source channel 64 and destination channel 200, keep is 127 and the result
    // is 64 + 100 = 164.
    const uint32_t as = PerPixel ? s >> 24 : 255;
    const uint32_t keep = 255 - Div255(as * k);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t v = Div255(((s >> shift) & 0xFF) * k) + Div255(((d >> shift) & 0xFF) * keep);
        // A channel larger than its own alpha can push the sum past 255; without the clamp it
        // would spill into the next channel.
        result |= (v > 255 ? 255 : v) << shift;
    }
    return result;
}

template <bool PerPixel>
void BlendSpanPlain(uint32_t* to, const uint32_t* from, int64_t count, uint32_t k) noexcept
{
    for (int64_t i = 0; i < count; ++i) {
        to[i] = BlendPixel<PerPixel>(from[i], to[i], k);
    }
}

#if defined(__SSE2__)
// (v + 127) / 255 in each 16-bit lane, exact for every v up to 255 * 255.
inline __m128i Div255Lanes(__m128i v) noexcept
{
    // The largest intermediate value, 65025 + 128 + 254 = 65407, still fits an unsigned 16-bit
    // lane. The shifts must stay logical, as such values have the top bit set.
    const __m128i t = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels widened to 16-bit lanes. s * K / 255 rounds to s itself when K is 255, and its alpha
// lane is sa; the sum is clamped to 255 when the lanes are packed back to bytes.
template <bool PerPixel, bool Opaque>
inline __m128i BlendTwo(__m128i s, __m128i d, __m128i k, __m128i constantKeep) noexcept
{
    const __m128i scaled = Opaque ? s : Div255Lanes(_mm_mullo_epi16(s, k));
    __m128i keep = constantKeep;
    if constexpr (PerPixel) {
        // Lane 3 of a pixel is its alpha, and the selector 0xFF copies it over that pixel's four
        // lanes. It is taken after scaling, so it equals the rounded as * k / 255 of BlendPixel.
        const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(scaled, 0xFF), 0xFF);
        keep = _mm_sub_epi16(_mm_set1_epi16(255), sa);
    }
    return _mm_add_epi16(scaled, Div255Lanes(_mm_mullo_epi16(d, keep)));
}

#if defined(Y_BLEND_AVX2)
__attribute__((target("avx2"))) inline __m256i Div255Lanes8(__m256i v) noexcept
{
    const __m256i t = _mm256_add_epi16(v, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Has to stay in step with BlendTwo, so that a pixel gets the same word whichever loop reaches it.
template <bool PerPixel, bool Opaque>
__attribute__((target("avx2"))) inline __m256i BlendFour(__m256i s, __m256i d, __m256i k,
                                                         __m256i constantKeep) noexcept
{
    const __m256i scaled = Opaque ? s : Div255Lanes8(_mm256_mullo_epi16(s, k));
    __m256i keep = constantKeep;
    if constexpr (PerPixel) {
        const __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(scaled, 0xFF), 0xFF);
        keep = _mm256_sub_epi16(_mm256_set1_epi16(255), sa);
    }
    return _mm256_add_epi16(scaled, Div255Lanes8(_mm256_mullo_epi16(d, keep)));
}

// The four-pixel lanes below, eight pixels at a time on processors that have AVX2 (unpacking and
// packing both work within each 128-bit half, so the pixels keep their order). Answers how many
// pixels it blended.
template <bool PerPixel, bool Opaque>
__attribute__((target("avx2"))) int64_t BlendSpanEights(uint32_t* to, const uint32_t* from, int64_t count,
                                                        uint32_t k) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k16 = _mm256_set1_epi16(static_cast<int16_t>(k));
    // Without per-pixel alpha, keep is the same for the whole span: Div255(255 * k) is exactly k,
    // so this matches BlendPixel.
    const __m256i constantKeep = _mm256_set1_epi16(static_cast<int16_t>(255 - k));
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        if constexpr (PerPixel) {
            // The whole word is compared, not just its alpha, because a pixel with zero alpha but
            // nonzero colour still adds to the destination.
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(s, zero)) == -1) {
                continue;
            }
            if (Opaque &&
                _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaBits), alphaBits)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), s);
                continue;
            }
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        const __m256i low = BlendFour<PerPixel, Opaque>(_mm256_unpacklo_epi8(s, zero),
                                                        _mm256_unpacklo_epi8(d, zero), k16, constantKeep);
        const __m256i high = BlendFour<PerPixel, Opaque>(_mm256_unpackhi_epi8(s, zero),
                                                         _mm256_unpackhi_epi8(d, zero), k16, constantKeep);
        // Lanes can hold up to 510 here; the unsigned saturation of the pack does the clamping.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_packus_epi16(low, high));
    }
    return i;
}
#endif

// Four pixels at a time in integer lanes, the same words as BlendPixel. With per-pixel alpha, a
// group of transparent source pixels keeps the destination exactly, and at K = 255 a group of
// opaque ones replaces it.
template <bool PerPixel, bool Opaque>
void BlendSpanLanes(uint32_t* to, const uint32_t* from, int64_t count, uint32_t k) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i k16 = _mm_set1_epi16(static_cast<int16_t>(k));
    const __m128i constantKeep = _mm_set1_epi16(static_cast<int16_t>(255 - k));
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int64_t i = 0;
#if defined(Y_BLEND_AVX2)
    // The loops hand on through i: of 23 pixels, 16 are blended by eights, 4 by the loop below and
    // the last 3 by BlendSpanPlain.
    if (count >= 8 && YProcessorHasAvx2()) {
        i = BlendSpanEights<PerPixel, Opaque>(to, from, count, k);
    }
#endif
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        if constexpr (PerPixel) {
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) {
                continue;
            }
            if (Opaque &&
                _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), alphaBits)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), s);
                continue;
            }
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i low = BlendTwo<PerPixel, Opaque>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero),
                                                       k16, constantKeep);
        const __m128i high = BlendTwo<PerPixel, Opaque>(_mm_unpackhi_epi8(s, zero),
                                                        _mm_unpackhi_epi8(d, zero), k16, constantKeep);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(low, high));
    }
    BlendSpanPlain<PerPixel>(to + i, from + i, count - i, k);
}
#endif

template <bool PerPixel>
void BlendSpan(uint32_t* to, const uint32_t* from, int64_t count, uint32_t k) noexcept
{
#if defined(__SSE2__)
    // Tests k once per span and turns the answer into a template argument, which drops the
    // multiplication by k and allows opaque groups to be copied.
    if (k == 255) {
        BlendSpanLanes<PerPixel, true>(to, from, count, k);
    } else {
        BlendSpanLanes<PerPixel, false>(to, from, count, k);
    }
#else
    BlendSpanPlain<PerPixel>(to, from, count, k);
#endif
}

// The source columns of count destination offsets from first on: Nearest stepped by the quotient
// and remainder of its increment, the same values without a division per pixel.
void NearestColumns(int64_t first, int64_t count, int64_t n, int64_t m, int32_t* columns) noexcept
{
    // Keeps the fraction as quotient plus remainder / denominator. For n = 4, m = 2 and first = 0
    // the denominator is 8, the remainder starts at 2 and grows by 4: 2, 6, then 10, which carries
    // to leave 2, then 6. The columns are 0, 0, 1, 1, as Nearest gives.
    const int64_t denominator = 2 * n;
    const int64_t numerator = (2 * first + 1) * m;
    int64_t quotient = numerator / denominator, remainder = numerator % denominator;
    const int64_t stepQuotient = (2 * m) / denominator, stepRemainder = (2 * m) % denominator;
    for (int64_t i = 0; i < count; ++i) {
        columns[i] = static_cast<int32_t>(quotient);
        quotient += stepQuotient;
        remainder += stepRemainder;
        // Both addends are below the denominator, so one subtraction is enough to bring the
        // remainder back into range.
        if (remainder >= denominator) {
            remainder -= denominator;
            ++quotient;
        }
    }
}

// The visible part of the destination, row by row. The reference gathers every stretched pixel by
// Nearest into a small buffer and blends the buffer; the fast form maps the columns once per
// stretch of columns and gathers again only when the source row changes, since neighbouring
// destination rows of a magnified source read the same source row.
template <bool PerPixel, bool Plain>
void BlendRows(uint32_t* target, int32_t targetWidth, const YRect& visible, const YRect& destination,
               const uint32_t* source, int32_t sourceWidth, const YRect& sourceRect, uint32_t k) noexcept
{
    const auto span = Plain ? BlendSpanPlain<PerPixel> : BlendSpan<PerPixel>;
    const int64_t dw = destination.GetWidth(), dh = destination.GetHeight();
    const int64_t sw = sourceRect.GetWidth(), sh = sourceRect.GetHeight();
    const bool sameSize = dw == sw && dh == sh;
    // Buffer size in pixels. Wider rows are cut into stretches: 2500 visible columns become 1024,
    // 1024 and 452 in the fast form.
    constexpr int64_t Gathered = Plain ? 256 : 1024;
    uint32_t gathered[Gathered];
    const auto sourceRow = [&](int32_t y) {
        // Offsets from the destination's edges in 64 bits: the edges may lie anywhere in the int32 range.
        const int64_t down = int64_t{y} - destination.top;
        return sourceRect.top + (sameSize ? down : Nearest(down, dh, sh));
    };
    // At equal size the source is read in place. Offsets count from the destination's own corner,
    // not from the visible part, so clipping does not shift the picture.
    if (sameSize) {
        for (int32_t y = visible.top; y <= visible.bottom; ++y) {
            const uint32_t* from = source + sourceRow(y) * sourceWidth + sourceRect.left;
            span(target + static_cast<int64_t>(y) * targetWidth + visible.left,
                 from + (int64_t{visible.left} - destination.left), visible.GetWidth(), k);
        }
        return;
    }
    if constexpr (Plain) {
        for (int32_t y = visible.top; y <= visible.bottom; ++y) {
            const uint32_t* from = source + sourceRow(y) * sourceWidth + sourceRect.left;
            uint32_t* to = target + static_cast<int64_t>(y) * targetWidth;
            for (int64_t x = visible.left; x <= visible.right; x += Gathered) {
                const int64_t count = std::min<int64_t>(Gathered, visible.right - x + 1);
                for (int64_t i = 0; i < count; ++i) {
                    gathered[i] = from[Nearest(x + i - destination.left, dw, sw)];
                }
                span(to + x, gathered, count, k);
            }
        }
    } else {
        int32_t columns[Gathered];
        for (int64_t x = visible.left; x <= visible.right; x += Gathered) {
            const int64_t count = std::min<int64_t>(Gathered, visible.right - x + 1);
            NearestColumns(x - destination.left, count, dw, sw, columns);
            // CheckSource has refused negative source rows, so -1 forces a gather for the first
            // row. It is reset for each stretch because the buffer still holds the previous
            // stretch's columns.
            int64_t gatheredRow = -1;
            for (int32_t y = visible.top; y <= visible.bottom; ++y) {
                const int64_t sy = sourceRow(y);
                if (sy != gatheredRow) {
                    const uint32_t* from = source + sy * sourceWidth + sourceRect.left;
                    for (int64_t i = 0; i < count; ++i) {
                        gathered[i] = from[columns[i]];
                    }
                    gatheredRow = sy;
                }
                span(target + static_cast<int64_t>(y) * targetWidth + x, gathered, count, k);
            }
        }
    }
}

} // namespace

// The pixel pointer, size and clip are read once here, so the bitmap's pixels must stay in place
// while the DC is in use. A null pixel pointer is accepted at this point and reported by the
// drawing calls.
YSoftwareDC::YSoftwareDC(YBitmap& bitmap) noexcept
    : m_pixels(bitmap.GetPixels()), m_width(bitmap.GetWidth()), m_height(bitmap.GetHeight()),
      m_clip(WithinBitmap(bitmap.HasSysBitmap() ? bitmap.GetSysClipRectangle() : bitmap.GetClipRectangle(),
                          bitmap.GetWidth(), bitmap.GetHeight()))
{
}

// The clip is the whole bitmap; the bitmap's own clip is not applied. Constness is cast away to
// fit the pixel member, so drawing into the result would write into a const bitmap's premultiplied
// words.
YSoftwareDC YSoftwareDC::OnPremultiplied(const YBitmap& bitmap) noexcept
{
    return YSoftwareDC(const_cast<uint32_t*>(bitmap.GetPremultiplied()), bitmap.GetWidth(),
                       bitmap.GetHeight(), YRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1});
}

YSoftwareDC::YSoftwareDC(uint32_t* pixels, int32_t width, int32_t height, const YRect& clip) noexcept
    : m_pixels(pixels), m_width(width), m_height(height), m_clip(WithinBitmap(clip, width, height))
{
}

// Called on the source DC. A source rectangle reaching outside the bitmap is refused rather than
// trimmed, because trimming would change the stretch ratio. The source's clip plays no part.
void YSoftwareDC::CheckSource(const YRect& r) const
{
    if (m_pixels == nullptr || r.IsEmpty() || r.left < 0 || r.top < 0 || r.right >= m_width ||
        r.bottom >= m_height) {
        ThrowOperationError();
    }
}

void YSoftwareDC::AlphaBlend(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect,
                             uint8_t constantAlpha, bool perPixelAlpha)
{
    Blend(destination, source, sourceRect, constantAlpha, perPixelAlpha, false);
}

void YSoftwareDC::AlphaBlendReference(const YRect& destination, const YSoftwareDC& source,
                                      const YRect& sourceRect, uint8_t constantAlpha, bool perPixelAlpha)
{
    Blend(destination, source, sourceRect, constantAlpha, perPixelAlpha, true);
}

// The order of the checks decides what fails: an empty destination returns before the source is
// looked at, while a bad source throws even when clipping would leave nothing to draw.
void YSoftwareDC::Blend(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect,
                        uint8_t constantAlpha, bool perPixelAlpha, bool plain)
{
    if (destination.IsEmpty()) {
        return;
    }
    source.CheckSource(sourceRect);
    if (m_pixels == nullptr) {
        ThrowOperationError();
    }
    YRect visible;
    visible.Intersect(destination, m_clip);
    if (visible.IsEmpty()) {
        return;
    }
    // Both flags become template arguments here, so the pixel loops do not test them.
    const auto blend = perPixelAlpha ? (plain ? BlendRows<true, true> : BlendRows<true, false>)
                                     : (plain ? BlendRows<false, true> : BlendRows<false, false>);
    blend(m_pixels, m_width, visible, destination, source.m_pixels, source.m_width, sourceRect,
          constantAlpha);
}

// Stretches the source across the destination's width and repeats it downwards at its own height.
// With source rows 0 to 9 and destination rows 0 to 24, the bands are 0 to 9, 10 to 19 and 20 to
// 24; the last reads source rows 0 to 4, so it is cut off, not squeezed.
void YSoftwareDC::AlphaBlendH(const YRect& destination, const YSoftwareDC& source, const YRect& s,
                              uint8_t constantAlpha, bool perPixelAlpha)
{
    const int64_t h = int64_t{s.bottom} - s.top;
    // A source whose bottom lies above its top would never reach the destination's end.
    if (h < 0 || !CheckFirstTile(destination, source, s, false, true)) {
        return;
    }
    const TileRange rows =
        VisibleTiles(destination.top, destination.bottom, h + 1, m_clip.top, m_clip.bottom);
    for (int64_t b = rows.first; b <= rows.last; b += h + 1) {
        const int64_t bandBottom = std::min<int64_t>(b + h, destination.bottom);
        AlphaBlend(
            {destination.left, static_cast<int32_t>(b), destination.right, static_cast<int32_t>(bandBottom)},
            source, {s.left, s.top, s.right, static_cast<int32_t>(s.top + (bandBottom - b))}, constantAlpha,
            perPixelAlpha);
    }
}

// The counterpart of AlphaBlendH with the axes exchanged: the source repeats across at its own
// width and is stretched over the destination's height. The last band is cut in source and
// destination alike.
void YSoftwareDC::AlphaBlendV(const YRect& destination, const YSoftwareDC& source, const YRect& s,
                              uint8_t constantAlpha, bool perPixelAlpha)
{
    const int64_t w = int64_t{s.right} - s.left;
    if (w < 0 || !CheckFirstTile(destination, source, s, true, false)) {
        return;
    }
    const TileRange columns =
        VisibleTiles(destination.left, destination.right, w + 1, m_clip.left, m_clip.right);
    for (int64_t a = columns.first; a <= columns.last; a += w + 1) {
        const int64_t bandRight = std::min<int64_t>(a + w, destination.right);
        AlphaBlend(
            {static_cast<int32_t>(a), destination.top, static_cast<int32_t>(bandRight), destination.bottom},
            source, {s.left, s.top, static_cast<int32_t>(s.left + (bandRight - a)), s.bottom}, constantAlpha,
            perPixelAlpha);
    }
}

// Repeats the source on both axes without stretching, so each piece takes the equal-size path of
// BlendRows. A 10 by 10 source over 25 by 15 pixels, unclipped, gives three columns and two rows,
// the corner piece being 5 by 5.
void YSoftwareDC::AlphaBlendTiled(const YRect& destination, const YSoftwareDC& source, const YRect& s,
                                  uint8_t constantAlpha, bool perPixelAlpha)
{
    const int64_t w = int64_t{s.right} - s.left;
    const int64_t h = int64_t{s.bottom} - s.top;
    if (w < 0 || h < 0 || !CheckFirstTile(destination, source, s, true, true)) {
        return;
    }
    const TileRange rows =
        VisibleTiles(destination.top, destination.bottom, h + 1, m_clip.top, m_clip.bottom);
    const TileRange columns =
        VisibleTiles(destination.left, destination.right, w + 1, m_clip.left, m_clip.right);
    for (int64_t y = rows.first; y <= rows.last; y += h + 1) {
        const int64_t tileBottom = std::min<int64_t>(y + h, destination.bottom);
        for (int64_t x = columns.first; x <= columns.last; x += w + 1) {
            const int64_t tileRight = std::min<int64_t>(x + w, destination.right);
            AlphaBlend({static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(tileRight),
                        static_cast<int32_t>(tileBottom)},
                       source,
                       {s.left, s.top, static_cast<int32_t>(s.left + (tileRight - x)),
                        static_cast<int32_t>(s.top + (tileBottom - y))},
                       constantAlpha, perPixelAlpha);
        }
    }
}

// Does the failing checks for the tiled forms before anything is drawn. Later tiles use no more of
// the source than this one, so a bad source cannot throw halfway through. False means an empty
// destination, with nothing to draw.
bool YSoftwareDC::CheckFirstTile(const YRect& destination, const YSoftwareDC& source, const YRect& s,
                                 bool repeatsAcross, bool repeatsDown) const
{
    if (destination.IsEmpty()) {
        return false;
    }
    // The tile at the destination's corner uses the most of the source; the tiles outside the clip
    // are passed over, but a source that does not hold that tile fails as if they were drawn.
    YRect first = s;
    // On a repeating axis just the part that the destination can use has to exist: a source 100
    // wide over a destination 30 wide is checked for its first 30 columns. A stretched axis is
    // checked whole.
    if (repeatsAcross) {
        first.right = static_cast<int32_t>(
            std::min<int64_t>(s.right, s.left + (int64_t{destination.right} - destination.left)));
    }
    if (repeatsDown) {
        first.bottom = static_cast<int32_t>(
            std::min<int64_t>(s.bottom, s.top + (int64_t{destination.bottom} - destination.top)));
    }
    source.CheckSource(first);
    if (m_pixels == nullptr) {
        ThrowOperationError();
    }
    return true;
}

// Copies whole words, top byte included, with no blending. The checks run in the same order as in
// Blend. At equal sizes Nearest returns the offset itself, so the copy is exact.
void YSoftwareDC::StretchBlt(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect)
{
    if (destination.IsEmpty()) {
        return;
    }
    source.CheckSource(sourceRect);
    if (m_pixels == nullptr) {
        ThrowOperationError();
    }
    YRect visible;
    visible.Intersect(destination, m_clip);
    if (visible.IsEmpty()) {
        return;
    }
    const int64_t dw = destination.GetWidth(), dh = destination.GetHeight();
    const int64_t sw = sourceRect.GetWidth(), sh = sourceRect.GetHeight();
    for (int32_t y = visible.top; y <= visible.bottom; ++y) {
        const int64_t sy = sourceRect.top + Nearest(int64_t{y} - destination.top, dh, sh);
        const uint32_t* from = source.m_pixels + sy * source.m_width + sourceRect.left;
        uint32_t* to = m_pixels + static_cast<int64_t>(y) * m_width;
        for (int32_t x = visible.left; x <= visible.right; ++x) {
            to[x] = from[Nearest(int64_t{x} - destination.left, dw, sw)];
        }
    }
}

// Fills x1 to x2 inclusive, cut to the clip; a reversed span draws nothing. The caller must have
// made sure that there are pixels, as Rectangle does.
void YSoftwareDC::FillSpan(int32_t y, int32_t x1, int32_t x2, YColor color) noexcept
{
    if (y < m_clip.top || y > m_clip.bottom) {
        return;
    }
    x1 = std::max(x1, m_clip.left);
    x2 = std::min(x2, m_clip.right);
    // The top byte is written as zero whatever the colour holds there.
    const uint32_t word = color.ToWord() & 0x00FFFFFFu;
    uint32_t* row = m_pixels + static_cast<int64_t>(y) * m_width;
    for (int32_t x = x1; x <= x2; ++x) {
        row[x] = word;
    }
}

// Draws the outline inside the rectangle with the pen and fills what is left with the brush. The
// far edges are included, and a pen width of zero or less leaves the whole area to the brush.
void YSoftwareDC::Rectangle(const YRect& rectangle)
{
    if (m_pixels == nullptr) {
        ThrowOperationError();
    }
    // The system puts the corners in order.
    const int32_t left = std::min(rectangle.left, rectangle.right);
    const int32_t right = std::max(rectangle.left, rectangle.right);
    const int32_t top = std::min(rectangle.top, rectangle.bottom);
    const int32_t bottom = std::max(rectangle.top, rectangle.bottom);
    const int64_t pen = std::max(0, m_pen.width);
    // Rows outside the clip are skipped before the loops, so a huge rectangle costs only its visible rows.
    const int32_t firstRow = std::max(top, m_clip.top);
    const int32_t lastRow = std::min(bottom, m_clip.bottom);
    for (int32_t y = firstRow; y <= lastRow; ++y) {
        // With top 0, bottom 9 and a pen of 2, rows 0, 1, 8 and 9 are drawn in the pen's colour
        // over their full width.
        const bool edgeRow = y - int64_t{top} < pen || int64_t{bottom} - y < pen;
        if (edgeRow) {
            FillSpan(y, left, right, m_pen.color);
            continue;
        }
        // For columns 0 to 9 and a pen of 2 the interior is 2 to 7. A pen of 20 is limited to
        // innerLeft 10 and innerRight -1, so the pen spans stay within the rectangle and the brush
        // gets nothing.
        const int32_t innerLeft = static_cast<int32_t>(std::min<int64_t>(left + pen, right + int64_t{1}));
        const int32_t innerRight = static_cast<int32_t>(std::max<int64_t>(right - pen, left - int64_t{1}));
        if (pen > 0) {
            FillSpan(y, left, innerLeft - 1, m_pen.color);
            FillSpan(y, innerRight + 1, right, m_pen.color);
        }
        // A hollow brush leaves the interior pixels as they were.
        if (!m_brush.hollow && innerLeft <= innerRight) {
            FillSpan(y, innerLeft, innerRight, m_brush.color);
        }
    }
}
