// Each SSE path: a scalar head up to 16-byte destination alignment, 16 floats per step with aligned
// or unaligned loads chosen by the sources, a scalar tail. Element-wise kernels do the same float
// operations in the same order on both paths, so both give the same bits.
#include "audio/YVectorKernels.h"

#include "io/YProcessorFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

namespace {

// Turns a negative length into 0, so that the unsigned loops below do nothing instead of running
// for billions of elements.
uint32_t Count(int32_t n)
{
    return n > 0 ? static_cast<uint32_t>(n) : 0u;
}

bool IsAligned(const void* p)
{
    return (reinterpret_cast<uintptr_t>(p) & 15u) == 0;
}

bool UseSse()
{
    return YGetProcessorFeatures().sse;
}

// The aligned load faults on an address that is not a multiple of 16, so the kind is a
// compile-time choice that SseLoop makes after testing the sources.
template <bool Aligned> __m128 Load(const float* p)
{
    if constexpr (Aligned)
        return _mm_load_ps(p);
    else
        return _mm_loadu_ps(p);
}

using AlignedLoads = std::true_type;
using UnalignedLoads = std::false_type;

// scalar(i) handles element i; vector(i, loads) handles elements i..i+3 with the given load kind.
template <class Scalar, class Vector, class... Sources>
void SseLoop(const void* alignTarget, size_t elementSize, uint32_t n, Scalar scalar, Vector vector,
             const Sources*... sources)
{
    uint32_t i = 0;
    const auto at = static_cast<const char*>(alignTarget);
    // A float target whose address ends in hex 4 takes three scalar steps, over 4, 8 and C, to the
    // next 16-byte boundary. A target not even aligned to 4 bytes never gets there, and the head
    // then handles all n elements.
    while (i < n && !IsAligned(at + size_t(i) * elementSize))
        scalar(i++);
    const auto body = [&](auto loads) {
        // i never passes n, so the unsigned difference cannot wrap; comparing i + 16 with n could
        // overflow near the upper limit.
        for (; n - i >= 16; i += 16) {
            vector(i, loads);
            vector(i + 4, loads);
            vector(i + 8, loads);
            vector(i + 12, loads);
        }
    };
    // The sources are tested at i, after the head has moved them along with the target. A single
    // unaligned source switches all of them to unaligned loads. With no sources the fold is true
    // and the aligned tag is passed, which is why kernels without sources ignore it.
    if ((IsAligned(sources + i) && ...))
        body(AlignedLoads{});
    else
        body(UnalignedLoads{});
    // At most 15 elements remain here after the blocks.
    for (; i < n; ++i)
        scalar(i);
}

template <class Scalar> void ScalarLoop(uint32_t n, Scalar scalar)
{
    for (uint32_t i = 0; i < n; ++i)
        scalar(i);
}

// Runs the SSE loop or the scalar loop by the SSE flag.
template <class Scalar, class Vector, class... Sources>
void ElementWise(const float* dst, uint32_t n, Scalar scalar, Vector vector, const Sources*... sources)
{
    // dst is the pointer the head aligns. The vector lambdas may therefore use aligned loads and
    // stores on dst + i, but on a source only the kind given by the loads tag.
    if (UseSse())
        SseLoop(dst, sizeof(float), n, scalar, vector, sources...);
    else
        ScalarLoop(n, scalar);
}

float CombineLanes(__m128 lanes)
{
    alignas(16) float l[4];
    _mm_store_ps(l, lanes);
    // The order of these additions is part of the result, because float addition rounds after each
    // step.
    return (l[0] + l[2]) + (l[1] + l[3]);
}

// Sum of term(i) over n elements. SSE: head into a scalar, four lane accumulators combined as
// (lane0 + lane2) + (lane1 + lane3), added to the head's sum, then the tail one by one.
template <class Term, class VectorTerm, class... Sources>
float SumOf(uint32_t n, Term term, VectorTerm vectorTerm, const float* alignSource, const Sources*... sources)
{
    // Unlike the element-wise kernels, the two paths can differ in the last bits, since the SSE
    // path adds the terms in another order. An n of 0 gives 0 on both.
    float sum = 0.0f;
    if (!UseSse()) {
        for (uint32_t i = 0; i < n; ++i)
            sum += term(i);
        return sum;
    }
    uint32_t i = 0;
    // There is no output to align, so the head aligns one chosen source instead.
    while (i < n && !IsAligned(alignSource + i))
        sum += term(i++);
    // Each lane collects every fourth term of the blocks; the lanes are joined only once, after
    // the last block.
    __m128 lanes = _mm_setzero_ps();
    const auto body = [&](auto loads) {
        for (; n - i >= 16; i += 16)
            for (uint32_t k = 0; k < 16; k += 4)
                lanes = _mm_add_ps(lanes, vectorTerm(i + k, loads));
    };
    if ((IsAligned(sources + i) && ...))
        body(AlignedLoads{});
    else
        body(UnalignedLoads{});
    sum = sum + CombineLanes(lanes);
    for (; i < n; ++i)
        sum += term(i);
    return sum;
}

// Clears the sign bit and keeps the rest: -1.0f is BF800000 and becomes 3F800000, which is 1.0f.
// This is the lane-wise counterpart of std::fabs.
const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));

// Scalar forms of the vector minimum and maximum, so both paths pick the same operand.
float MinOf(float a, float b)
{
    // For equal operands or a NaN the comparison is false and b is returned, as _mm_min_ps returns
    // its second operand. Swapping the arguments at a call therefore changes what happens to a
    // NaN.
    return a < b ? a : b;
}

float MaxOf(float a, float b)
{
    // Returns b for a NaN as well, matching _mm_max_ps.
    return a > b ? a : b;
}

// Largest or smallest of value(i): the SSE path seeds its lanes with the first four elements
// (n at least 4); below that, or with the flag clear, one scalar pass.
template <class Pick, class VectorPick, class Value, class VectorValue>
float Extreme(const float* data, uint32_t n, Pick pick, VectorPick vectorPick, Value value,
              VectorValue vectorValue)
{
    // Reads element 0 without a test, so callers must make sure that n is at least 1.
    float best = value(0);
    if (!UseSse() || n < 4) {
        for (uint32_t i = 1; i < n; ++i)
            best = pick(value(i), best);
        return best;
    }
    // Starting from real elements instead of zero keeps the maximum of all-negative data right.
    // SseLoop begins at element 0 again, and seeing the first elements twice does not alter a
    // minimum or maximum.
    __m128 lanes = vectorValue(0, UnalignedLoads{});
    // Head and tail go into best, the blocks into lanes. The running value is the second operand
    // in both picks, so a NaN met after the seed is passed over.
    SseLoop(
        data, sizeof(float), n, [&](uint32_t i) { best = pick(value(i), best); },
        [&](uint32_t i, auto loads) { lanes = vectorPick(vectorValue(i, loads), lanes); }, data);
    alignas(16) float l[4];
    _mm_store_ps(l, lanes);
    // Reduces the four lanes pairwise and then brings in best, which covers the elements outside
    // the blocks.
    return pick(pick(pick(pick(l[0], l[1]), pick(l[2], l[3])), best), best);
}

} // namespace

// Adds the elements with data as its own alignment source, so the blocks can use aligned loads.
// For n of 0 or less the result is 0.
float YVectorSum(const float* data, int32_t n)
{
    return SumOf(
        Count(n), [&](uint32_t i) { return data[i]; },
        [&](uint32_t i, auto loads) { return Load<decltype(loads)::value>(data + i); }, data);
}

void YVectorCopy(float* dst, const float* src, int32_t n)
{
    // memmove allows the two ranges to overlap. The test keeps a negative n from turning into a
    // huge size_t.
    if (n > 0)
        std::memmove(dst, src, size_t(n) * sizeof(float));
}

void YVectorFromInt16(float* dst, const int16_t* src, int32_t n, float factor)
{
    const __m128 f = _mm_set1_ps(factor);
    // No source is passed on, because the 16-bit input advances at half the pace of the output and
    // is read with a load that needs no alignment.
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = float(src[i]) * factor; },
        [&](uint32_t i, auto) {
            // Loads exactly eight bytes, the four words needed, and so does not read past the
            // block.
            const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i));
            // Doubling each word and shifting right arithmetically extends its sign: FFFE, which
            // is -2, becomes FFFEFFFE and then FFFFFFFE, still -2.
            const __m128i wide = _mm_srai_epi32(_mm_unpacklo_epi16(words, words), 16);
            _mm_store_ps(dst + i, _mm_mul_ps(_mm_cvtepi32_ps(wide), f));
        });
}

void YVectorFromInt32(float* dst, const int32_t* src, int32_t n, float factor)
{
    const __m128 f = _mm_set1_ps(factor);
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = float(src[i]) * factor; },
        [&](uint32_t i, auto) {
            // The conversion to float rounds integers beyond 24 bits: 16777217 becomes 16777216 in
            // the default rounding mode, in the scalar form too.
            const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            _mm_store_ps(dst + i, _mm_mul_ps(_mm_cvtepi32_ps(words), f));
        });
}

void YVectorScale(float* data, int32_t n, float factor)
{
    // In-place use works because each element, or group of four, is read before it is written.
    YVectorScaleTo(data, data, n, factor);
}

void YVectorScaleTo(float* dst, const float* src, int32_t n, float factor)
{
    const __m128 f = _mm_set1_ps(factor);
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = src[i] * factor; },
        [&](uint32_t i, auto loads) {
            _mm_store_ps(dst + i, _mm_mul_ps(Load<decltype(loads)::value>(src + i), f));
        },
        src);
}

void YVectorAddScaled(float* dst, const float* src, int32_t n, float factor)
{
    const __m128 f = _mm_set1_ps(factor);
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = dst[i] + src[i] * factor; },
        [&](uint32_t i, auto loads) {
            const __m128 product = _mm_mul_ps(Load<decltype(loads)::value>(src + i), f);
            // dst is both input and output here; it is aligned by the head, so its load can be the
            // aligned one whatever src needs.
            _mm_store_ps(dst + i, _mm_add_ps(_mm_load_ps(dst + i), product));
        },
        src);
}

void YVectorMultiply(float* dst, const float* a, const float* b, int32_t n)
{
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = a[i] * b[i]; },
        [&](uint32_t i, auto loads) {
            constexpr bool aligned = decltype(loads)::value;
            _mm_store_ps(dst + i, _mm_mul_ps(Load<aligned>(a + i), Load<aligned>(b + i)));
        },
        a, b);
}

// Writes the weighted sum a * fa + b * fb; with fa = 0.75 and fb = 0.25, the inputs 1 and 2 give
// 1.25.
void YVectorMix(float* dst, const float* a, float fa, const float* b, float fb, int32_t n)
{
    const __m128 va = _mm_set1_ps(fa);
    const __m128 vb = _mm_set1_ps(fb);
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = a[i] * fa + b[i] * fb; },
        [&](uint32_t i, auto loads) {
            constexpr bool aligned = decltype(loads)::value;
            const __m128 left = _mm_mul_ps(Load<aligned>(a + i), va);
            _mm_store_ps(dst + i, _mm_add_ps(left, _mm_mul_ps(Load<aligned>(b + i), vb)));
        },
        a, b);
}

void YVectorClamp(float* data, int32_t n, float lo, float hi)
{
    const __m128 vlo = _mm_set1_ps(lo);
    const __m128 vhi = _mm_set1_ps(hi);
    // The upper limit is applied first: with the limits 0 and 1, 1.5 becomes 1 and -0.2 becomes 0.
    // If lo exceeds hi, lo wins everywhere. A NaN sample turns into hi, because MinOf returns its
    // second operand.
    ElementWise(
        data, Count(n), [&](uint32_t i) { data[i] = MaxOf(MinOf(data[i], hi), lo); },
        [&](uint32_t i, auto) {
            _mm_store_ps(data + i, _mm_max_ps(_mm_min_ps(_mm_load_ps(data + i), vhi), vlo));
        });
}

void YVectorPeak(const float* data, int32_t n, float* result)
{
    // With nothing to measure, *result keeps its old value, so the caller has to set it beforehand
    // if n can be 0. YVectorMax and YVectorMin follow the same rule.
    if (n <= 0)
        return;
    *result = Extreme(
        data, Count(n), MaxOf, [](__m128 a, __m128 b) { return _mm_max_ps(a, b); },
        [&](uint32_t i) { return std::fabs(data[i]); },
        [&](uint32_t i, auto loads) { return _mm_and_ps(Load<decltype(loads)::value>(data + i), absMask); });
}

void YSwapBytes16(uint16_t* words, int32_t n)
{
    // The shifts work on int, so 1234 hex gives 123412 hex, and the cast to 16 bits drops the
    // upper part to leave 3412.
    for (uint32_t i = 0; i < Count(n); ++i)
        words[i] = static_cast<uint16_t>((words[i] >> 8) | (words[i] << 8));
}

void YSwapBytes32(uint32_t* words, int32_t n)
{
    for (uint32_t i = 0; i < Count(n); ++i)
        words[i] = __builtin_bswap32(words[i]);
}

// Reverses the bytes of each complete sample in place. Widths other than 2, 3 and 4 leave the
// buffer as it is, and so does a byteCount of 0 or less.
void YSwapSampleBytes(uint8_t* buffer, int32_t byteCount, int32_t bytesPerSample)
{
    const int32_t count = std::max(byteCount, 0);
    if (bytesPerSample == 2) {
        // Buffers need not be aligned for 16- or 32-bit access: swap byte by byte.
        for (int32_t i = 0; i + 1 < count; i += 2)
            std::swap(buffer[i], buffer[i + 1]);
    } else if (bytesPerSample == 3) {
        // The middle byte of a 24-bit sample stays where it is. Bytes of an incomplete last sample
        // are not touched: 8 bytes hold two samples and two bytes left alone.
        for (int32_t i = 0; i + 2 < count; i += 3)
            std::swap(buffer[i], buffer[i + 2]);
    } else if (bytesPerSample == 4) {
        for (int32_t i = 0; i + 3 < count; i += 4) {
            std::swap(buffer[i], buffer[i + 3]);
            std::swap(buffer[i + 1], buffer[i + 2]);
        }
    }
}

void YDeinterleaveStereo(float* left, float* right, const float* interleaved, int32_t sampleCount)
{
    // sampleCount counts the samples of both channels together. An odd one at the end has no
    // partner and is dropped: 7 samples give 3 frames.
    const uint32_t frames = Count(sampleCount) / 2;
    for (uint32_t k = 0; k < frames; ++k) {
        left[k] = interleaved[2 * k];
        right[k] = interleaved[2 * k + 1];
    }
}

// Returns the largest signed value, so {-3, -1, -2} gives -1, where YVectorPeak would give 3.
void YVectorMax(const float* data, int32_t n, float* result)
{
    if (n > 0)
        *result = Extreme(
            data, Count(n), MaxOf, [](__m128 a, __m128 b) { return _mm_max_ps(a, b); },
            [&](uint32_t i) { return data[i]; },
            [&](uint32_t i, auto loads) { return Load<decltype(loads)::value>(data + i); });
}

void YVectorMin(const float* data, int32_t n, float* result)
{
    if (n > 0)
        *result = Extreme(
            data, Count(n), MinOf, [](__m128 a, __m128 b) { return _mm_min_ps(a, b); },
            [&](uint32_t i) { return data[i]; },
            [&](uint32_t i, auto loads) { return Load<decltype(loads)::value>(data + i); });
}

// Makes two separate passes over the data; for n of 0 or less neither output is written.
void YVectorMinMax(const float* data, int32_t n, float* minResult, float* maxResult)
{
    YVectorMin(data, n, minResult);
    YVectorMax(data, n, maxResult);
}

// Sums the absolute values. Unlike the minimum and maximum kernels it writes a result for an empty
// input as well, namely 0.
void YVectorSumAbs(const float* data, int32_t n, float* result)
{
    *result = SumOf(
        Count(n), [&](uint32_t i) { return std::fabs(data[i]); },
        [&](uint32_t i, auto loads) { return _mm_and_ps(Load<decltype(loads)::value>(data + i), absMask); },
        data);
}

// The head aligns b. Aligned loads are then used only if a has the same offset from a 16-byte
// boundary; otherwise both inputs are read unaligned. An empty input gives 0.
void YVectorDot(const float* a, const float* b, int32_t n, float* result)
{
    *result = SumOf(
        Count(n), [&](uint32_t i) { return a[i] * b[i]; },
        [&](uint32_t i, auto loads) {
            constexpr bool aligned = decltype(loads)::value;
            return _mm_mul_ps(Load<aligned>(a + i), Load<aligned>(b + i));
        },
        b, a, b);
}

void YVectorSumSquares(const float* data, int32_t n, float* result)
{
    *result = SumOf(
        Count(n), [&](uint32_t i) { return data[i] * data[i]; },
        [&](uint32_t i, auto loads) {
            // One load serves both factors, so the squared term reads memory once per lane group.
            const __m128 v = Load<decltype(loads)::value>(data + i);
            return _mm_mul_ps(v, v);
        },
        data);
}

void YVectorAddConstant(float* data, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ElementWise(
        data, Count(n), [&](uint32_t i) { data[i] = data[i] + k; },
        [&](uint32_t i, auto) { _mm_store_ps(data + i, _mm_add_ps(_mm_load_ps(data + i), vk)); });
}

void YVectorAdd(float* dst, const float* src, int32_t n)
{
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = dst[i] + src[i]; },
        [&](uint32_t i, auto loads) {
            _mm_store_ps(dst + i, _mm_add_ps(_mm_load_ps(dst + i), Load<decltype(loads)::value>(src + i)));
        },
        src);
}

// Takes src away from dst, so the operand order matters here, unlike in YVectorAdd.
void YVectorSubtract(float* dst, const float* src, int32_t n)
{
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = dst[i] - src[i]; },
        [&](uint32_t i, auto loads) {
            _mm_store_ps(dst + i, _mm_sub_ps(_mm_load_ps(dst + i), Load<decltype(loads)::value>(src + i)));
        },
        src);
}

void YVectorMultiplyAdd(float* dst, const float* a, const float* b, int32_t n)
{
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = dst[i] + a[i] * b[i]; },
        [&](uint32_t i, auto loads) {
            constexpr bool aligned = decltype(loads)::value;
            const __m128 product = _mm_mul_ps(Load<aligned>(a + i), Load<aligned>(b + i));
            _mm_store_ps(dst + i, _mm_add_ps(_mm_load_ps(dst + i), product));
        },
        a, b);
}

void YVectorMultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = a[i] * b[i] * k; },
        [&](uint32_t i, auto loads) {
            constexpr bool aligned = decltype(loads)::value;
            // Multiplies a by b first and then by k, as the scalar expression does from left to
            // right. Forming b * k first could round differently and break the agreement between
            // the paths.
            _mm_store_ps(dst + i, _mm_mul_ps(_mm_mul_ps(Load<aligned>(a + i), Load<aligned>(b + i)), vk));
        },
        a, b);
}

void YVectorMultiplyAddScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = dst[i] + a[i] * b[i] * k; },
        [&](uint32_t i, auto loads) {
            constexpr bool aligned = decltype(loads)::value;
            // The scaled product is complete before dst is added, in the same order as in the
            // scalar form.
            const __m128 product = _mm_mul_ps(_mm_mul_ps(Load<aligned>(a + i), Load<aligned>(b + i)), vk);
            _mm_store_ps(dst + i, _mm_add_ps(_mm_load_ps(dst + i), product));
        },
        a, b);
}

// The second output of the two-output forms is stored unaligned: only the first is aligned by the head.
void YVectorScaleTo2(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ElementWise(
        dst1, Count(n), [&](uint32_t i) { dst1[i] = dst2[i] = src[i] * k; },
        [&](uint32_t i, auto loads) {
            const __m128 v = _mm_mul_ps(Load<decltype(loads)::value>(src + i), vk);
            _mm_store_ps(dst1 + i, v);
            _mm_storeu_ps(dst2 + i, v);
        },
        src);
}

void YVectorAddScaled2(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ElementWise(
        dst1, Count(n),
        [&](uint32_t i) {
            // The product is formed once and added to both outputs, each of which keeps its own
            // running content.
            const float product = src[i] * k;
            dst1[i] = dst1[i] + product;
            dst2[i] = dst2[i] + product;
        },
        [&](uint32_t i, auto loads) {
            const __m128 product = _mm_mul_ps(Load<decltype(loads)::value>(src + i), vk);
            _mm_store_ps(dst1 + i, _mm_add_ps(_mm_load_ps(dst1 + i), product));
            _mm_storeu_ps(dst2 + i, _mm_add_ps(_mm_loadu_ps(dst2 + i), product));
        },
        src);
}

void YVectorMultiplyScaled2(float* dst1, float* dst2, const float* a, const float* b, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ElementWise(
        dst1, Count(n), [&](uint32_t i) { dst1[i] = dst2[i] = a[i] * b[i] * k; },
        [&](uint32_t i, auto loads) {
            constexpr bool aligned = decltype(loads)::value;
            const __m128 v = _mm_mul_ps(_mm_mul_ps(Load<aligned>(a + i), Load<aligned>(b + i)), vk);
            _mm_store_ps(dst1 + i, v);
            _mm_storeu_ps(dst2 + i, v);
        },
        a, b);
}

void YVectorMultiplyAddScaled2(float* dst1, float* dst2, const float* a, const float* b, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ElementWise(
        dst1, Count(n),
        [&](uint32_t i) {
            const float product = a[i] * b[i] * k;
            dst1[i] = dst1[i] + product;
            dst2[i] = dst2[i] + product;
        },
        [&](uint32_t i, auto loads) {
            constexpr bool aligned = decltype(loads)::value;
            const __m128 product = _mm_mul_ps(_mm_mul_ps(Load<aligned>(a + i), Load<aligned>(b + i)), vk);
            _mm_store_ps(dst1 + i, _mm_add_ps(_mm_load_ps(dst1 + i), product));
            _mm_storeu_ps(dst2 + i, _mm_add_ps(_mm_loadu_ps(dst2 + i), product));
        },
        a, b);
}

// Lets the old content of dst decay to dst * a + b and raises it to src where src is larger. With
// a = 0.5 and b = 0, an old value of 0.8 decays to 0.4 and stays there against a src of 0.3, while
// a src of 0.6 would replace it.
void YVectorDecayingMax(float* dst, const float* src, int32_t n, float a, float b)
{
    const __m128 va = _mm_set1_ps(a);
    const __m128 vb = _mm_set1_ps(b);
    ElementWise(
        dst, Count(n), [&](uint32_t i) { dst[i] = MaxOf(dst[i] * a + b, src[i]); },
        [&](uint32_t i, auto loads) {
            const __m128 decayed = _mm_add_ps(_mm_mul_ps(_mm_load_ps(dst + i), va), vb);
            // src is the second operand, so a NaN held in dst gives way to the new src value. The
            // scalar form has the same operand order.
            _mm_store_ps(dst + i, _mm_max_ps(decayed, Load<decltype(loads)::value>(src + i)));
        },
        src);
}

namespace {

// Applies a 2 by 2 matrix to each stereo pair: left = l * m11 + r * m12 and right = l * m21 + r *
// m22. Gain scales both inputs first, and Adding mixes into the outputs instead of replacing them.
// Both are template flags, so each variant gets loops without run-time tests.
template <bool Gain, bool Adding>
void StereoMatrix(float* outL, float* outR, const float* inL, const float* inR, const float* gain, int32_t n,
                  float m11, float m12, float m21, float m22)
{
    const __m128 v11 = _mm_set1_ps(m11), v12 = _mm_set1_ps(m12), v21 = _mm_set1_ps(m21),
                 v22 = _mm_set1_ps(m22);
    const auto scalar = [&](uint32_t i) {
        // Both inputs are read before either output is written, so the outputs may be the input
        // buffers themselves.
        float l = inL[i], r = inR[i];
        if constexpr (Gain) {
            l = l * gain[i];
            r = r * gain[i];
        }
        const float left = l * m11 + r * m12;
        const float right = l * m21 + r * m22;
        outL[i] = Adding ? outL[i] + left : left;
        outR[i] = Adding ? outR[i] + right : right;
    };
    const auto vector = [&](uint32_t i, auto loads) {
        constexpr bool aligned = decltype(loads)::value;
        __m128 l = Load<aligned>(inL + i), r = Load<aligned>(inR + i);
        if constexpr (Gain) {
            const __m128 g = Load<aligned>(gain + i);
            l = _mm_mul_ps(l, g);
            r = _mm_mul_ps(r, g);
        }
        __m128 left = _mm_add_ps(_mm_mul_ps(l, v11), _mm_mul_ps(r, v12));
        __m128 right = _mm_add_ps(_mm_mul_ps(l, v21), _mm_mul_ps(r, v22));
        if constexpr (Adding) {
            left = _mm_add_ps(_mm_load_ps(outL + i), left);
            // Only outL is aligned by the head, so outR is loaded and stored unaligned.
            right = _mm_add_ps(_mm_loadu_ps(outR + i), right);
        }
        _mm_store_ps(outL + i, left);
        _mm_storeu_ps(outR + i, right);
    };
    // The gain pointer is null in the forms without gain, so it joins the alignment test only
    // where it is used.
    if constexpr (Gain)
        ElementWise(outL, Count(n), scalar, vector, inL, inR, gain);
    else
        ElementWise(outL, Count(n), scalar, vector, inL, inR);
}

} // namespace

// With m11 and m22 at 0 and m12 and m21 at 1 the channels swap; with all four at 0.5 both outputs
// carry the mean of the inputs.
void YVectorStereoMatrix(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float m11,
                         float m12, float m21, float m22)
{
    StereoMatrix<false, false>(outL, outR, inL, inR, nullptr, n, m11, m12, m21, m22);
}

void YVectorStereoMatrixGain(float* outL, float* outR, const float* inL, const float* inR, const float* gain,
                             int32_t n, float m11, float m12, float m21, float m22)
{
    StereoMatrix<true, false>(outL, outR, inL, inR, gain, n, m11, m12, m21, m22);
}

void YVectorStereoMatrixAdd(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                            float m11, float m12, float m21, float m22)
{
    StereoMatrix<false, true>(outL, outR, inL, inR, nullptr, n, m11, m12, m21, m22);
}

void YVectorStereoMatrixGainAdd(float* outL, float* outR, const float* inL, const float* inR,
                                const float* gain, int32_t n, float m11, float m12, float m21, float m22)
{
    StereoMatrix<true, true>(outL, outR, inL, inR, gain, n, m11, m12, m21, m22);
}

namespace {

// Rounds in the current rounding mode on both paths.
int32_t RoundToInt(float x)
{
    // In the default mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. NaN and
    // values outside the int32 range give the smallest int32, as in the four-lane conversion.
    return _mm_cvtss_si32(_mm_set_ss(x));
}

template <class Integer, bool Limited>
void ToIntegers(Integer* dst, const float* src, int32_t n, float k, float lo, float hi)
{
    const __m128 vk = _mm_set1_ps(k), vlo = _mm_set1_ps(lo), vhi = _mm_set1_ps(hi);
    const auto scalar = [&](uint32_t i) {
        // The limits apply before the scaling, so they are in units of src: with lo = -1, hi = 1
        // and k = 32767, an input of 1.5 becomes 32767. A NaN becomes lo, since MaxOf returns its
        // second operand.
        const float x = Limited ? MinOf(MaxOf(src[i], lo), hi) : src[i];
        // The 16-bit forms keep the low bits of the 32-bit result.
        dst[i] = static_cast<Integer>(static_cast<std::make_unsigned_t<Integer>>(RoundToInt(x * k)));
    };
    const auto vector = [&](uint32_t i, auto loads) {
        __m128 x = Load<decltype(loads)::value>(src + i);
        if constexpr (Limited)
            x = _mm_min_ps(_mm_max_ps(x, vlo), vhi);
        const __m128i words = _mm_cvtps_epi32(_mm_mul_ps(x, vk));
        if constexpr (sizeof(Integer) == 2) {
            // Extends the low 16 bits over the whole lane, so the saturating pack has nothing left
            // to limit. A result of 40000 becomes -25536, as in the scalar cast; without the
            // shifts the pack would give 32767.
            const __m128i low = _mm_srai_epi32(_mm_slli_epi32(words, 16), 16);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packs_epi32(low, low));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), words);
        }
    };
    if (UseSse())
        SseLoop(src, sizeof(float), Count(n), scalar, vector, src);
    else
        ScalarLoop(Count(n), scalar);
}

// Complex kernels step one value at a time until the remaining count is a multiple of 4.
template <class Scalar, class Vector> void ComplexLoop(uint32_t n, Scalar scalar, Vector vector)
{
    uint32_t i = 0;
    if (UseSse()) {
        // The single steps come first and serve the count, not the alignment: for n = 10 values 0
        // and 1 are done alone, then 2..5 and 6..9 in groups. The vector lambdas must therefore
        // use unaligned access.
        for (; (n - i) % 4 != 0; ++i)
            scalar(i);
        for (; i < n; i += 4)
            vector(i);
    }
    // After the SSE branch i equals n, so this loop does work only when the flag is clear.
    for (; i < n; ++i)
        scalar(i);
}

// Splits four interleaved complex values into their real and imaginary parts.
void Split(const float* p, __m128& re, __m128& im)
{
    const __m128 lo = _mm_loadu_ps(p), hi = _mm_loadu_ps(p + 4);
    // From r0 i0 r1 i1 and r2 i2 r3 i3 this picks the even places, r0 r1 r2 r3; the next shuffle
    // picks the odd ones, i0 i1 i2 i3.
    re = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
}

void Join(float* p, __m128 re, __m128 im)
{
    // Undoes Split: the low halves interleave to r0 i0 r1 i1, the high halves to r2 i2 r3 i3.
    _mm_storeu_ps(p, _mm_unpacklo_ps(re, im));
    _mm_storeu_ps(p + 4, _mm_unpackhi_ps(re, im));
}

// Multiplies n complex values, so each array holds 2 * n floats with the real part first. For
// example, (1, 2) times (3, 4) gives 3 - 8 = -5 and 4 + 6 = 10.
template <bool Adding> void ComplexProduct(float* dst, const float* a, const float* b, int32_t n)
{
    ComplexLoop(
        Count(n),
        [&](uint32_t i) {
            // All four parts are copied out before dst is written, so dst may be the same array as
            // a or b.
            const float ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
            const float re = ar * br - ai * bi, im = ar * bi + ai * br;
            dst[2 * i] = Adding ? dst[2 * i] + re : re;
            dst[2 * i + 1] = Adding ? dst[2 * i + 1] + im : im;
        },
        [&](uint32_t i) {
            __m128 ar, ai, br, bi;
            Split(a + 2 * i, ar, ai);
            Split(b + 2 * i, br, bi);
            __m128 re = _mm_sub_ps(_mm_mul_ps(ar, br), _mm_mul_ps(ai, bi));
            __m128 im = _mm_add_ps(_mm_mul_ps(ar, bi), _mm_mul_ps(ai, br));
            if constexpr (Adding) {
                __m128 dr, di;
                Split(dst + 2 * i, dr, di);
                re = _mm_add_ps(dr, re);
                im = _mm_add_ps(di, im);
            }
            Join(dst + 2 * i, re, im);
        });
}

} // namespace

void YVectorToInt16(int16_t* dst, const float* src, int32_t n, float k)
{
    // The two zeros are placeholders for limits that the unlimited form does not read.
    ToIntegers<int16_t, false>(dst, src, n, k, 0.0f, 0.0f);
}

void YVectorToInt32(int32_t* dst, const float* src, int32_t n, float k)
{
    ToIntegers<int32_t, false>(dst, src, n, k, 0.0f, 0.0f);
}

void YVectorToInt16Limited(int16_t* dst, const float* src, int32_t n, float k, float lo, float hi)
{
    ToIntegers<int16_t, true>(dst, src, n, k, lo, hi);
}

void YVectorToInt32Limited(int32_t* dst, const float* src, int32_t n, float k, float lo, float hi)
{
    ToIntegers<int32_t, true>(dst, src, n, k, lo, hi);
}

void YVectorComplexMultiply(float* dst, const float* a, const float* b, int32_t n)
{
    ComplexProduct<false>(dst, a, b, n);
}

void YVectorComplexMultiplyAdd(float* dst, const float* a, const float* b, int32_t n)
{
    ComplexProduct<true>(dst, a, b, n);
}

// Every value is processed, a remainder of n modulo 4 included.
void YVectorComplexMagnitude(float* dst, const float* src, int32_t n)
{
    // Reads two floats for each one it writes; 3 and 4 give 5. With dst equal to src the writes
    // stay behind the reads, so the result can replace the input.
    ComplexLoop(
        Count(n),
        [&](uint32_t i) {
            const float re = src[2 * i], im = src[2 * i + 1];
            dst[i] = std::sqrt(re * re + im * im);
        },
        [&](uint32_t i) {
            __m128 re, im;
            Split(src + 2 * i, re, im);
            _mm_storeu_ps(dst + i, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))));
        });
}

void YVectorSet(float* data, int32_t n, float value)
{
    // Count turns a negative n into an empty fill.
    std::fill_n(data, Count(n), value);
}

void YVectorZero(float* data, int32_t n)
{
    YVectorSet(data, n, 0.0f);
}

// Finds the largest value and its position in one scalar pass. The strict comparison keeps the
// first of equal maxima: {1, 3, 3} gives index 1. For n of 0 or less both outputs stay unwritten.
void YVectorMaxIndex(const float* data, int32_t n, float* result, int32_t* index)
{
    if (n <= 0)
        return;
    int32_t best = 0;
    for (int32_t i = 1; i < n; ++i)
        if (data[i] > data[best])
            best = i;
    *result = data[best];
    *index = best;
}

namespace {

// The recurrence leaves nothing to vectorise: one loop serves both paths. The constant keeps the
// feedback out of the denormal range.
template <class Real, class In, class Out>
void Biquad(const Real* k, Real* state, const In* src, Out* dst, int32_t n)
{
    // The state holds the last two inputs and outputs in the order x2, y2, x1, y1. It carries the
    // filter from one block to the next, so a stream must keep passing the same array; all zeros
    // start it from silence.
    Real x2 = state[0], y2 = state[1], x1 = state[2], y1 = state[3];
    for (uint32_t i = 0; i < Count(n); ++i) {
        // The input is copied before dst[i] is written, which allows filtering in place.
        const Real x = src[i];
        // The feedback terms k[4] * y1 and k[2] * y2 are added, so their coefficients must already
        // carry the sign. With k[0] = 0.5, k[4] = 0.5, the rest 0 and a zero state, the input 1, 0
        // gives about 0.5 and then 0.25.
        const Real y = k[1] * x2 + k[2] * y2 + k[3] * x1 + k[4] * y1 + k[0] * x + Real(1e-15);
        dst[i] = Out(y);
        // The older pair has to be shifted first; otherwise x1 and y1 would be lost before they
        // are copied.
        x2 = x1;
        y2 = y1;
        x1 = x;
        y1 = y;
    }
    state[0] = x2;
    state[1] = y2;
    state[2] = x1;
    state[3] = y1;
}

} // namespace

void YVectorBiquad(const float* coefficients, float* state, const float* src, float* dst, int32_t n)
{
    Biquad(coefficients, state, src, dst, n);
}

// Input and output are float, but the arithmetic and the state are double. Only the value stored
// in dst is narrowed, so rounding to float does not feed back into the filter.
void YVectorBiquadDoubleState(const double* coefficients, double* state, const float* src, float* dst,
                              int32_t n)
{
    Biquad(coefficients, state, src, dst, n);
}

void YVectorBiquadDouble(const double* coefficients, double* state, const double* src, double* dst, int32_t n)
{
    Biquad(coefficients, state, src, dst, n);
}

namespace {

// Calls out(j, i, t) per output with the limited sample index and its fraction.
template <class Output>
void Resample(const double* position, const double* step, int32_t n, int32_t lastIndex, Output out)
{
    // A negative lastIndex means an empty source: out is not called and dst stays as it was.
    if (lastIndex < 0)
        return;
    // Works on a copy, so *position does not move. A caller that continues with another block has
    // to advance it by n steps itself.
    double p = *position;
    for (uint32_t j = 0; j < Count(n); ++j, p += *step) {
        const double truncated = std::trunc(p);
        // The limits are tested before the conversion, because turning a NaN or an out-of-range
        // double into an int32_t is undefined. With lastIndex 10, a position of 2.75 gives index
        // 2, -0.3 gives 0 and 12.5 gives 10.
        const int32_t i = truncated <= 0.0 || std::isnan(truncated) ? 0
                          : truncated >= double(lastIndex)          ? lastIndex
                                                                    : int32_t(truncated);
        // The fraction is measured from the limited index: 2.75 gives 0.75, while 12.5 with
        // lastIndex 10 gives 2.5.
        out(j, i, p - i);
    }
}

// Draws a cubic through y1 at t = 0 and y2 at t = 1, with the slopes (y2 - y0) / 2 and (y3 - y1) /
// 2 at these ends. For the samples 0, 0, 1, 1 and t = 0.5, c1 is 0.5, w is -1 and a is -1, which
// gives 0.5.
template <class Sample> double Cubic(const Sample* src, int32_t i, int32_t lastIndex, double t)
{
    // Neighbours beyond either end repeat the edge sample, so index 0 uses src[0] for y0 as well.
    // The clamp needs lastIndex to be at least 0, which Resample has checked.
    const auto at = [&](int32_t k) { return double(src[std::clamp(k, 0, lastIndex)]); };
    const double y0 = at(i - 1), y1 = at(i), y2 = at(i + 1), y3 = at(i + 2);
    const double c1 = (y2 - y0) * 0.5;
    const double w = y1 - y2;
    const double a = (y3 - y1) * 0.5 + (c1 + w) + w;
    return ((a * t - (c1 + w + a)) * t + c1) * t + y1;
}

constexpr double int16Scale = 0.000030517578125; // 2^-15

} // namespace

// lastIndex is inclusive, so src must hold lastIndex + 1 samples.
void YVectorResampleCubic(const double* position, const double* step, int32_t n, const float* src, float* dst,
                          int32_t lastIndex)
{
    Resample(position, step, n, lastIndex,
             [&](uint32_t j, int32_t i, double t) { dst[j] = float(Cubic(src, i, lastIndex, t)); });
}

void YVectorResampleCubicInt16(const double* position, const double* step, int32_t n, const int16_t* src,
                               float* dst, int32_t lastIndex)
{
    Resample(position, step, n, lastIndex, [&](uint32_t j, int32_t i, double t) {
        // Scales after the interpolation, still in double: a sample of -32768 becomes -1.0 and
        // 16384 becomes 0.5.
        dst[j] = float(Cubic(src, i, lastIndex, t) * int16Scale);
    });
}

void YVectorResampleLinearInt16(const double* position, const double* step, int32_t n, const int16_t* src,
                                float* dst, int32_t lastIndex)
{
    Resample(position, step, n, lastIndex, [&](uint32_t j, int32_t i, double t) {
        // At the last sample the neighbour is that sample itself, so positions past the end keep
        // its value whatever the fraction is.
        const double next = src[std::min(i + 1, lastIndex)];
        // Between 1000 and 2000 a fraction of 0.25 gives 750 + 500 = 1250, which is about 0.0381
        // after the scaling.
        dst[j] = float(((1.0 - t) * src[i] + t * next) * int16Scale);
    });
}
