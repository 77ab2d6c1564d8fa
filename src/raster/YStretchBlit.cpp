// The clipping of the resampling mapping and the word-wise resampling loops of YBitmap, one
// instantiation per colour operation. Steps and edges are floats; products are formed in double
// and rounded to float once, as the plain loops in YStretchBlit.h do.
#include "raster/YStretchBlit.h"

#include <cmath>
#include <memory>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "raster/YBilinear.h"

namespace {

// Truncation toward zero in 64 bits, saturating far beyond any int32 coordinate (NaN gives 0).
int64_t Trunc64(double value) noexcept
{
    constexpr double limit = 4.0e18;
    if (value != value) {
        return 0;
    }
    if (value <= -limit) {
        return static_cast<int64_t>(-limit);
    }
    if (value >= limit) {
        return static_cast<int64_t>(limit);
    }
    return static_cast<int64_t>(value);
}

float Step(float from, float to, int64_t lines) noexcept
{
    return lines == 0 ? 0.0f : (to - from) / static_cast<float>(lines);
}

float Reciprocal(float step) noexcept
{
    return step == 0.0f ? 0.0f : 1.0f / step;
}

// Start + lines * step, rounded to float.
float Moved(float start, int64_t lines, float step) noexcept
{
    return static_cast<float>(static_cast<double>(start) +
                              static_cast<double>(lines) * static_cast<double>(step));
}

// One scaled axis from its destination ends a..b and source positions s..e, against the clip
// ends lo..hi and the source size: the leading clip, the restart of a source start before 0, the
// trailing clip and the cut at the source's end, in that order. False when the part left starts
// beyond the source's last line (every sample would lie outside it).
bool ClipScaledAxis(int64_t& a, int64_t& b, float& s, float e, float step, int32_t lo, int32_t hi,
                    int32_t size) noexcept
{
    const float reciprocal = Reciprocal(step);
    if (a < lo) {
        s = Moved(s, lo - a, step);
        a = lo;
    }
    if (s < 0.0f) {
        // Left moves on by the whole steps that s lay before 0; the rest restarts at 0 exactly.
        a -= Trunc64(static_cast<double>(s) * reciprocal);
        s = 0.0f;
    }
    if (b > hi) {
        e = Moved(e, -(b - hi), step);
        b = hi;
    }
    const float last = static_cast<float>(size - 1);
    if (e > last) {
        const int64_t cut = a + Trunc64(static_cast<double>(last - s) * reciprocal);
        if (cut < b) {
            b = cut;
        }
    }
    return s <= last;
}

// Both bitmaps must hold 32-bit pixels; a palette bitmap takes no part.
bool Usable(const YBitmap& target, const YBitmap& source) noexcept
{
    return target.GetPixels() != nullptr && source.GetPixels() != nullptr && source.GetWidth() > 0 &&
           source.GetHeight() > 0;
}

bool Finite(float a, float b) noexcept
{
    return std::isfinite(a) && std::isfinite(b);
}

} // namespace

namespace YStretch {

bool MapBoth(const YBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
             const YBitmap& source, float srcLeft, float srcTop, float srcRight, float srcBottom,
             YStretchMapping& mapping) noexcept
{
    if (left > right || top > bottom || !(srcRight >= srcLeft) || !(srcBottom >= srcTop) ||
        !Finite(srcLeft, srcRight) || !Finite(srcTop, srcBottom) || !Usable(target, source)) {
        return false;
    }
    const YRect& clip = target.GetClipRectangle();
    int64_t l = left, t = top, r = right, b = bottom;
    const float dx = Step(srcLeft, srcRight, r - l);
    const float dy = Step(srcTop, srcBottom, b - t);
    if (!ClipScaledAxis(l, r, srcLeft, srcRight, dx, clip.left, clip.right, source.GetWidth()) ||
        !ClipScaledAxis(t, b, srcTop, srcBottom, dy, clip.top, clip.bottom, source.GetHeight()) || r < l ||
        b < t) {
        return false;
    }
    mapping = YStretchMapping{static_cast<int32_t>(l),
                              static_cast<int32_t>(t),
                              static_cast<int32_t>(r),
                              static_cast<int32_t>(b),
                              srcLeft,
                              srcTop,
                              dx,
                              dy,
                              0,
                              0,
                              0};
    return true;
}

bool MapH(const YBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
          const YBitmap& source, float srcLeft, int32_t srcTop, float srcRight, int32_t srcBottom,
          YStretchMapping& mapping) noexcept
{
    if (left > right || top > bottom || !(srcRight >= srcLeft) || srcTop > srcBottom ||
        !Finite(srcLeft, srcRight) || !Usable(target, source)) {
        return false;
    }
    const YRect& clip = target.GetClipRectangle();
    int64_t l = left, r = right;
    const float dx = Step(srcLeft, srcRight, r - l);
    const int32_t t = top > clip.top ? top : clip.top;
    const int32_t b = bottom < clip.bottom ? bottom : clip.bottom;
    const int32_t first = srcTop > 0 ? srcTop : 0;
    const int32_t last = srcBottom < source.GetHeight() - 1 ? srcBottom : source.GetHeight() - 1;
    if (!ClipScaledAxis(l, r, srcLeft, srcRight, dx, clip.left, clip.right, source.GetWidth()) || r < l ||
        b < t || last < first) {
        return false;
    }
    mapping = YStretchMapping{
        static_cast<int32_t>(l), t,  static_cast<int32_t>(r), b, srcLeft, 0.0f, dx, 0.0f, first,
        last - first + 1,        top};
    return true;
}

bool MapV(const YBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
          const YBitmap& source, int32_t srcLeft, float srcTop, int32_t srcRight, float srcBottom,
          YStretchMapping& mapping) noexcept
{
    if (left > right || top > bottom || srcLeft > srcRight || !(srcBottom >= srcTop) ||
        !Finite(srcTop, srcBottom) || !Usable(target, source)) {
        return false;
    }
    const YRect& clip = target.GetClipRectangle();
    int64_t t = top, b = bottom;
    const float dy = Step(srcTop, srcBottom, b - t);
    const int32_t l = left > clip.left ? left : clip.left;
    const int32_t r = right < clip.right ? right : clip.right;
    const int32_t first = srcLeft > 0 ? srcLeft : 0;
    const int32_t last = srcRight < source.GetWidth() - 1 ? srcRight : source.GetWidth() - 1;
    if (!ClipScaledAxis(t, b, srcTop, srcBottom, dy, clip.top, clip.bottom, source.GetHeight()) || r < l ||
        b < t || last < first) {
        return false;
    }
    mapping =
        YStretchMapping{l,     static_cast<int32_t>(t), r,   static_cast<int32_t>(b), 0.0f, srcTop, 0.0f, dy,
                        first, last - first + 1,        left};
    return true;
}

} // namespace YStretch

namespace {

// Columns whose taps and mixed rows are kept on the stack; wider spans take them from the heap.
constexpr int32_t TapChunk = 512;
// Pixels mixed down at a time before they are blended.
constexpr int64_t MixChunk = 256;

// The word-wise sampler without kept rows, for a source that is the target (or when the kept rows
// cannot be had): every pixel reads its four source pixels just before it is written, in the plain
// loop's order. columnTap(i) and rowTap(j) give the taps of column left + i and row top + j; past
// TapChunk columns the column taps are refilled per row.
template <YColorOp Op, class ColumnTap, class RowTap>
void ResampleDirect(YBitmap& target, const YBitmap& source, const YStretchMapping& m, ColumnTap columnTap,
                    RowTap rowTap, YColorBlender<Op> blender) noexcept
{
    const uint32_t* pixels = source.GetPixels();
    const int32_t width = source.GetWidth();
    const bool mixAcross = width > 1;
    const bool mixDown = source.GetHeight() > 1;
    const int64_t columns = int64_t{m.right} - m.left + 1;
    const bool cached = columns <= TapChunk;
    YBilinearTap taps[TapChunk];
    if (cached) {
        for (int32_t i = 0; i < columns; ++i) {
            taps[i] = columnTap(i);
        }
    }
    uint32_t* out = target.GetPixels();
    for (int32_t row = m.top; row <= m.bottom; ++row) {
        const YBilinearTap ty = rowTap(row - int64_t{m.top});
        const uint32_t* upper = pixels + static_cast<int64_t>(ty.index) * width;
        const uint32_t* lower = mixDown ? upper + width : upper;
        uint32_t* line = out + static_cast<int64_t>(row) * target.GetWidth() + m.left;
        for (int64_t start = 0; start < columns; start += TapChunk) {
            const int64_t count = columns - start < TapChunk ? columns - start : TapChunk;
            if (!cached) {
                for (int64_t i = 0; i < count; ++i) {
                    taps[i] = columnTap(start + i);
                }
            }
            for (int64_t i = 0; i < count; ++i) {
                const YBilinearTap tx = taps[i];
                uint32_t u, l;
                if (mixAcross) {
                    u = YBilinearMix(upper[tx.index], upper[tx.index + 1], tx.weight);
                    l = mixDown ? YBilinearMix(lower[tx.index], lower[tx.index + 1], tx.weight)
                                : upper[tx.index];
                } else {
                    u = upper[tx.index];
                    l = lower[tx.index];
                }
                blender.Apply(line + start + i, YColor::FromWord(YBilinearMix(u, l, ty.weight)));
            }
        }
    }
}

// A column tap's two weights as the lanes of one pixel pair, 255 - w four times then w four times:
// made once per call, read by every row.
struct TapLanes
{
    alignas(16) uint16_t lanes[8];
};

void MakeTapLanes(TapLanes* out, const YBilinearTap* taps, int64_t columns) noexcept
{
    for (int64_t i = 0; i < columns; ++i) {
        for (int k = 0; k < 4; ++k) {
            out[i].lanes[k] = static_cast<uint16_t>(255 - taps[i].weight);
            out[i].lanes[k + 4] = static_cast<uint16_t>(taps[i].weight);
        }
    }
}

// One source row mixed across at every column tap (or taken unmixed on a one-column source).
template <bool MixAcross>
void MixLinePlain(uint32_t* out, const uint32_t* row, const YBilinearTap* taps, int64_t columns) noexcept
{
    for (int64_t i = 0; i < columns; ++i) {
        const YBilinearTap tx = taps[i];
        out[i] = MixAcross ? YBilinearMix(row[tx.index], row[tx.index + 1], tx.weight) : row[tx.index];
    }
}

#if defined(__SSE2__)
// YBilinearMix of two pairs of pixels at once, in 16-bit lanes: the pair (a, b) of the first tap in
// the low half of `pairs`, that of the second in the high half. Each lane's sum a * (255 - w) +
// b * w stays below 65536 and is shifted like the word-wise mix, so the bytes are the same.
inline __m128i MixTwoPairs(__m128i pairs, const TapLanes& first, const TapLanes& second) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_mullo_epi16(_mm_unpacklo_epi8(pairs, zero),
                                      _mm_load_si128(reinterpret_cast<const __m128i*>(first.lanes)));
    const __m128i b = _mm_mullo_epi16(_mm_unpackhi_epi8(pairs, zero),
                                      _mm_load_si128(reinterpret_cast<const __m128i*>(second.lanes)));
    const __m128i sums =
        _mm_unpacklo_epi64(_mm_add_epi16(a, _mm_srli_si128(a, 8)), _mm_add_epi16(b, _mm_srli_si128(b, 8)));
    return _mm_srli_epi16(sums, 8);
}

// Four taps at a time; the rest word by word.
void MixLineAcross(uint32_t* out, const uint32_t* row, const YBilinearTap* taps, const TapLanes* lanes,
                   int64_t columns) noexcept
{
    int64_t i = 0;
    for (; i + 4 <= columns; i += 4) {
        const YBilinearTap* t = taps + i;
        const TapLanes* w = lanes + i;
        const __m128i pairs01 =
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + t[0].index)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + t[1].index)));
        const __m128i pairs23 =
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + t[2].index)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + t[3].index)));
        const __m128i mixed =
            _mm_packus_epi16(MixTwoPairs(pairs01, w[0], w[1]), MixTwoPairs(pairs23, w[2], w[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mixed);
    }
    MixLinePlain<true>(out + i, row, taps + i, columns - i);
}

// YBilinearMix(upper[i], lower[i], w) four pixels at a time, the rest word by word.
void MixRowsPlain(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int64_t count,
                  uint32_t w) noexcept;

void MixRows(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int64_t count, uint32_t w) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i wl = _mm_set1_epi16(static_cast<int16_t>(w));
    const __m128i wu = _mm_set1_epi16(static_cast<int16_t>(255 - w));
    int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(u, zero), wu),
                                                         _mm_mullo_epi16(_mm_unpacklo_epi8(l, zero), wl)),
                                           8);
        const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(u, zero), wu),
                                                          _mm_mullo_epi16(_mm_unpackhi_epi8(l, zero), wl)),
                                            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
    MixRowsPlain(out + i, upper + i, lower + i, count - i, w);
}
#endif

void MixRowsPlain(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int64_t count,
                  uint32_t w) noexcept
{
    for (int64_t i = 0; i < count; ++i) {
        out[i] = YBilinearMix(upper[i], lower[i], w);
    }
}

template <bool MixAcross>
void MixLine(uint32_t* out, const uint32_t* row, const YBilinearTap* taps, const TapLanes* lanes,
             int64_t columns) noexcept
{
#if defined(__SSE2__)
    if constexpr (MixAcross) {
        MixLineAcross(out, row, taps, lanes, columns);
        return;
    }
#endif
    (void)lanes;
    MixLinePlain<MixAcross>(out, row, taps, columns);
}

// Keeps the upper and lower rows mixed across for as long as destination rows sample the same
// source rows, and moves the lower one up when they step down by one; each pixel then needs only
// the mix down. The source must not be the target: the kept rows are read before earlier pixels
// of the same call are written.
template <YColorOp Op, bool MixAcross, bool MixDown, class RowTap>
void ResampleKeptRows(YBitmap& target, const YBitmap& source, const YStretchMapping& m,
                      const YBilinearTap* taps, const TapLanes* lanes, uint32_t* upper, uint32_t* lower,
                      RowTap rowTap, YColorBlender<Op> blender) noexcept
{
    const uint32_t* pixels = source.GetPixels();
    const int32_t width = source.GetWidth();
    const int64_t columns = int64_t{m.right} - m.left + 1;
    int64_t kept = -1;
    for (int32_t row = m.top; row <= m.bottom; ++row) {
        const YBilinearTap ty = rowTap(row - int64_t{m.top});
        if (ty.index != kept) {
            const uint32_t* first = pixels + static_cast<int64_t>(ty.index) * width;
            if (MixDown && kept >= 0 && ty.index == kept + 1) {
                std::swap(upper, lower);
                MixLine<MixAcross>(lower, first + width, taps, lanes, columns);
            } else {
                MixLine<MixAcross>(upper, first, taps, lanes, columns);
                if (MixDown) {
                    MixLine<MixAcross>(lower, first + width, taps, lanes, columns);
                } else {
                    // A one-row source mixes its upper row with the unmixed pixel.
                    MixLine<false>(lower, first, taps, lanes, columns);
                }
            }
            kept = ty.index;
        }
        uint32_t* line = target.GetPixels() + static_cast<int64_t>(row) * target.GetWidth() + m.left;
        // Mixed down in chunks first, then blended pixel by pixel.
        uint32_t mixed[MixChunk];
        for (int64_t start = 0; start < columns; start += MixChunk) {
            const int64_t count = columns - start < MixChunk ? columns - start : MixChunk;
#if defined(__SSE2__)
            MixRows(mixed, upper + start, lower + start, count, ty.weight);
#else
            MixRowsPlain(mixed, upper + start, lower + start, count, ty.weight);
#endif
            for (int64_t i = 0; i < count; ++i) {
                blender.Apply(line + start + i, YColor::FromWord(mixed[i]));
            }
        }
    }
}

template <YColorOp Op, class ColumnTap, class RowTap>
void Resample(YBitmap& target, const YBitmap& source, const YStretchMapping& m, ColumnTap columnTap,
              RowTap rowTap, YColorBlender<Op> blender) noexcept
{
    const int64_t columns = int64_t{m.right} - m.left + 1;
    YBilinearTap stackTaps[TapChunk];
    TapLanes stackLanes[TapChunk];
    std::unique_ptr<TapLanes[]> heapLanes;
    TapLanes* lanes = stackLanes;
    uint32_t stackRows[2 * TapChunk];
    std::unique_ptr<YBilinearTap[]> heapTaps;
    std::unique_ptr<uint32_t[]> heapRows;
    YBilinearTap* taps = stackTaps;
    uint32_t* rows = stackRows;
    if (columns > TapChunk) {
        heapTaps.reset(new (std::nothrow) YBilinearTap[static_cast<size_t>(columns)]);
        heapLanes.reset(new (std::nothrow) TapLanes[static_cast<size_t>(columns)]);
        lanes = heapLanes.get();
        heapRows.reset(new (std::nothrow) uint32_t[static_cast<size_t>(columns) * 2]);
        taps = heapTaps.get();
        rows = heapRows.get();
    }
    if (&source == &target || taps == nullptr || lanes == nullptr || rows == nullptr) {
        ResampleDirect<Op>(target, source, m, columnTap, rowTap, blender);
        return;
    }
    for (int64_t i = 0; i < columns; ++i) {
        taps[i] = columnTap(i);
    }
    MakeTapLanes(lanes, taps, columns);
    uint32_t* upper = rows;
    uint32_t* lower = rows + columns;
    const bool across = source.GetWidth() > 1, down = source.GetHeight() > 1;
    if (across && down) {
        ResampleKeptRows<Op, true, true>(target, source, m, taps, lanes, upper, lower, rowTap, blender);
    } else if (across) {
        ResampleKeptRows<Op, true, false>(target, source, m, taps, lanes, upper, lower, rowTap, blender);
    } else if (down) {
        ResampleKeptRows<Op, false, true>(target, source, m, taps, lanes, upper, lower, rowTap, blender);
    } else {
        ResampleKeptRows<Op, false, false>(target, source, m, taps, lanes, upper, lower, rowTap, blender);
    }
}

} // namespace

template <YColorOp Op>
void YBitmap::StretchBltBilinear(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 const YBitmap& source, float srcLeft, float srcTop, float srcRight,
                                 float srcBottom, YColorBlender<Op> blender) noexcept
{
    YStretchMapping m;
    if (!YStretch::MapBoth(*this, left, top, right, bottom, source, srcLeft, srcTop, srcRight, srcBottom,
                           m)) {
        return;
    }
    const int32_t width = source.GetWidth(), height = source.GetHeight();
    Resample<Op>(
        *this, source, m,
        [&](int64_t i) { return YBilinearAxis(YStretch::Position(m.srcX, i, m.dx), width); },
        [&](int64_t j) { return YBilinearAxis(YStretch::Position(m.srcY, j, m.dy), height); }, blender);
}

template <YColorOp Op>
void YBitmap::StretchBltBilinearH(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  const YBitmap& source, float srcLeft, int32_t srcTop, float srcRight,
                                  int32_t srcBottom, YColorBlender<Op> blender) noexcept
{
    YStretchMapping m;
    if (!YStretch::MapH(*this, left, top, right, bottom, source, srcLeft, srcTop, srcRight, srcBottom, m)) {
        return;
    }
    const int32_t width = source.GetWidth(), height = source.GetHeight();
    Resample<Op>(
        *this, source, m,
        [&](int64_t i) { return YBilinearAxis(YStretch::Position(m.srcX, i, m.dx), width); },
        [&](int64_t j) {
            return YBilinearAxis(static_cast<float>(YStretch::RepeatedLine(m, m.top + j)), height);
        },
        blender);
}

template <YColorOp Op>
void YBitmap::StretchBltBilinearV(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  const YBitmap& source, int32_t srcLeft, float srcTop, int32_t srcRight,
                                  float srcBottom, YColorBlender<Op> blender) noexcept
{
    YStretchMapping m;
    if (!YStretch::MapV(*this, left, top, right, bottom, source, srcLeft, srcTop, srcRight, srcBottom, m)) {
        return;
    }
    const int32_t width = source.GetWidth(), height = source.GetHeight();
    Resample<Op>(
        *this, source, m,
        [&](int64_t i) {
            return YBilinearAxis(static_cast<float>(YStretch::RepeatedLine(m, m.left + i)), width);
        },
        [&](int64_t j) { return YBilinearAxis(YStretch::Position(m.srcY, j, m.dy), height); }, blender);
}

#define Y_STRETCH_INSTANTIATE(op)                                                                            \
    template void YBitmap::StretchBltBilinear<YColorOp::op>(int32_t, int32_t, int32_t, int32_t,              \
                                                            const YBitmap&, float, float, float, float,      \
                                                            YColorBlender<YColorOp::op>) noexcept;           \
    template void YBitmap::StretchBltBilinearH<YColorOp::op>(int32_t, int32_t, int32_t, int32_t,             \
                                                             const YBitmap&, float, int32_t, float, int32_t, \
                                                             YColorBlender<YColorOp::op>) noexcept;          \
    template void YBitmap::StretchBltBilinearV<YColorOp::op>(int32_t, int32_t, int32_t, int32_t,             \
                                                             const YBitmap&, int32_t, float, int32_t, float, \
                                                             YColorBlender<YColorOp::op>) noexcept;

Y_STRETCH_INSTANTIATE(Alphablend)
Y_STRETCH_INSTANTIATE(Modulate)
Y_STRETCH_INSTANTIATE(Copy)
Y_STRETCH_INSTANTIATE(Overlay)
Y_STRETCH_INSTANTIATE(Color)
Y_STRETCH_INSTANTIATE(Invert)
Y_STRETCH_INSTANTIATE(Add)
Y_STRETCH_INSTANTIATE(Subtract)
Y_STRETCH_INSTANTIATE(Lighten)
Y_STRETCH_INSTANTIATE(Darken)
Y_STRETCH_INSTANTIATE(Difference)
Y_STRETCH_INSTANTIATE(IncContrast)
Y_STRETCH_INSTANTIATE(DecContrast)
Y_STRETCH_INSTANTIATE(LightenByContrast)
Y_STRETCH_INSTANTIATE(DarkenByContrast)
Y_STRETCH_INSTANTIATE(AddAndOverflow)

#undef Y_STRETCH_INSTANTIATE
