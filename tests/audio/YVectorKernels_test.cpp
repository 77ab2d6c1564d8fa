// The vector kernels on both paths against double-precision references, at every start offset
// within a vector and counts that reach the head, the body and the tail.
#include "audio/YVectorKernels.h"

#include "io/YProcessorFeatures.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Counts chosen around vectors of four and the blocks of 16 that the SSE sums use: none, less than
// a vector, one vector with and without a remainder, then both sides of one block. 1000 is 62
// blocks and 8 elements over.
const int32_t counts[] = {0, 1, 3, 4, 5, 15, 16, 17, 1000};

// Both flags move together, so a kernel that looks at either of them, floating-point or integer,
// takes the same side in a given run.
YProcessorFeatures Flags(bool sse)
{
    YProcessorFeatures features;
    features.sse = sse;
    features.sse2 = sse;
    return features;
}

// An array placed at `offset` elements past a 16-byte boundary, with guard bytes on both sides.
template <class T> class Guarded
{
public:
    // 32 bytes on each side whatever the element type, so 8 floats or 16 int16_t: two whole
    // vectors written too far still land inside the guard.
    static constexpr size_t guard = 32 / sizeof(T);
    static constexpr unsigned char pattern = 0xA5;

    // A negative n counts as 0. The spare elements pay for aligning and shifting: with floats and
    // n = 5 the storage has 5 + 16 + 4 + 4 = 29 elements, and at offset 3 the array begins at
    // index 14 at the latest and ends before 19, leaving at least the 8 guard elements behind it.
    Guarded(int32_t n, int offset)
        : count(std::max<int32_t>(n, 0)), storage(count + 2 * guard + 16 / sizeof(T) + 4)
    {
        // The array itself gets the pattern too, not only the guards. An output element that a
        // kernel skips therefore holds a tiny negative float, about -2.9e-16, and not a zero that
        // could pass for a result.
        std::memset(storage.data(), pattern, storage.size() * sizeof(T));
        size_t start = 0;
        // The vector's own alignment is not relied on; the loop looks for the first 16-byte
        // boundary, which takes at most 3 steps for floats and 7 for int16_t.
        while (reinterpret_cast<uintptr_t>(storage.data() + start) % 16 != 0)
            ++start;
        // The guard is a multiple of 16 bytes, so adding it keeps the alignment and only `offset`
        // shifts the array. Offset 3 means 12 bytes past the boundary for floats but 6 bytes for
        // int16_t.
        first = start + guard + size_t(offset);
    }

    T* Data() { return storage.data() + first; }
    T& operator[](size_t i) { return storage[first + i]; }
    // A copy of the array without its guards. Tests take it before a call that works in place and
    // compute the reference from it afterwards.
    std::vector<T> Values() const { return {storage.begin() + first, storage.begin() + first + count}; }

    // Compares bytes, so it works for any T and also covers the alignment slack outside the
    // guards. It stops at the first changed byte and does not abort the test. Only writes show up
    // here; a read outside the array leaves no trace.
    void ExpectGuardsIntact() const
    {
        const auto bytes = reinterpret_cast<const unsigned char*>(storage.data());
        const size_t begin = first * sizeof(T);
        const size_t end = (first + count) * sizeof(T);
        for (size_t i = 0; i < storage.size() * sizeof(T); ++i)
            if ((i < begin || i >= end) && bytes[i] != pattern) {
                ADD_FAILURE() << "byte " << i << " outside the array was written";
                return;
            }
    }

private:
    // Must stay declared before `storage`: members are initialised in declaration order, and the
    // size of `storage` is computed from `count`.
    size_t count;
    // `first` is only right for this very heap block. Returning a Guarded by value elides the copy
    // or moves the vector, which keeps the block; a real copy would get a new one whose alignment
    // may differ.
    std::vector<T> storage;
    size_t first = 0;
};

// The contents depend only on the arguments. This is what lets a case be run twice, once on each
// path, and compared bit for bit: both runs build identical inputs. Values lie in [-range, range),
// so tests can plant larger ones as known extremes.
Guarded<float> RandomFloats(int32_t n, int offset, uint32_t seed, float range = 2.0f)
{
    Guarded<float> array(n, offset);
    std::mt19937 random(seed * 7919u + uint32_t(n) * 31u + uint32_t(offset));
    std::uniform_real_distribution<float> value(-range, range);
    for (int32_t i = 0; i < n; ++i)
        array[i] = value(random);
    return array;
}

// Same scheme as RandomFloats, over the full range of T including its minimum. The values are
// drawn as int64_t and then narrowed, which loses nothing because the bounds are those of T.
template <class T> Guarded<T> RandomIntegers(int32_t n, int offset, uint32_t seed)
{
    Guarded<T> array(n, offset);
    std::mt19937 random(seed * 104729u + uint32_t(n) * 31u + uint32_t(offset));
    std::uniform_int_distribution<int64_t> value(std::numeric_limits<T>::min(),
                                                 std::numeric_limits<T>::max());
    for (int32_t i = 0; i < n; ++i)
        array[i] = T(value(random));
    return array;
}

double UlpOf(double magnitude)
{
    const float f = float(std::fabs(magnitude));
    return std::max(double(std::nextafter(f, std::numeric_limits<float>::infinity())) - double(f),
                    double(std::numeric_limits<float>::denorm_min()));
}

// Results of one element-wise run with their references; the scale of each element is the largest
// of its terms and its result, so that cancellation does not count against the kernel.
struct Outcome
{
    // The three vectors grow together in Add, so one index names the result, its reference and its
    // scale.
    std::vector<float> got;
    std::vector<double> want;
    std::vector<double> scale;

    // Takes the largest magnitude among the reference and the terms as the scale. For 1.0 +
    // (-0.999) the reference is 0.001 but the scale is 1.0, so the tolerance is counted in steps
    // of 1.19e-7 and not in the steps of about 1.2e-10 found near 0.001. Without terms the result
    // alone sets the scale.
    void Add(float value, double reference, std::initializer_list<double> terms = {})
    {
        got.push_back(value);
        want.push_back(reference);
        double largest = std::fabs(reference);
        for (double term : terms)
            largest = std::max(largest, std::fabs(term));
        scale.push_back(largest);
    }
};

// Source offsets differ from the destination's on odd offsets, so both load kinds are reached.
int SourceOffset(int offset)
{
    // Maps 0, 1, 2, 3 to 0, 3, 2, 1. With the destination at 1 and the source at 3, three elements
    // bring the destination to a boundary while the source is then 2 elements past one; at 0 and 2
    // both reach a boundary together.
    return offset * 3 % 4;
}

// One body for the four stereo matrix kernels; the two flags choose the kernel and the matching
// terms of the reference. The outcome holds 2n entries, left and right alternating, so entry 5 is
// the right output of element 2.
Outcome RunStereoMatrix(int offset, int32_t n, bool withGain, bool adding)
{
    const float m11 = 0.7f, m12 = -0.3f, m21 = 0.45f, m22 = 1.2f;
    auto inL = RandomFloats(n, SourceOffset(offset), 50);
    auto inR = RandomFloats(n, offset, 51);
    auto gain = RandomFloats(n, offset, 52);
    // The outputs are filled with random values even for the kernels that overwrite, so one that
    // added to its destination by mistake would miss the reference.
    auto outL = RandomFloats(n, offset, 53);
    // The right output sits one element further than the left, so the two destinations are not
    // both on a boundary at the same element.
    auto outR = RandomFloats(n, (offset + 1) % 4, 54);
    // Must be taken before the call, because the adding kernels replace the values that the
    // reference starts from.
    const auto beforeL = outL.Values();
    const auto beforeR = outR.Values();
    if (withGain && adding)
        YVectorStereoMatrixGainAdd(outL.Data(), outR.Data(), inL.Data(), inR.Data(), gain.Data(), n, m11, m12,
                                   m21, m22);
    else if (withGain)
        YVectorStereoMatrixGain(outL.Data(), outR.Data(), inL.Data(), inR.Data(), gain.Data(), n, m11, m12,
                                m21, m22);
    else if (adding)
        YVectorStereoMatrixAdd(outL.Data(), outR.Data(), inL.Data(), inR.Data(), n, m11, m12, m21, m22);
    else
        YVectorStereoMatrix(outL.Data(), outR.Data(), inL.Data(), inR.Data(), n, m11, m12, m21, m22);
    outL.ExpectGuardsIntact();
    outR.ExpectGuardsIntact();
    Outcome out;
    for (int32_t i = 0; i < n; ++i) {
        const double g = withGain ? double(gain[i]) : 1.0;
        // Widening to double happens before the first product, and the float matrix entries are
        // widened as they are, so the reference uses the value of 0.7f and not the decimal 0.7.
        const double l = inL[i] * g, r = inR[i] * g;
        const double baseL = adding ? beforeL[i] : 0.0, baseR = adding ? beforeR[i] : 0.0;
        const double left = l * m11 + r * m12, right = l * m21 + r * m22;
        // The products and the gained inputs go in as terms because left and right can nearly
        // cancel: m12 is negative while the other entries are positive. Without gain, l and r are
        // the inputs themselves and are replaced by 0.0, which cannot raise the scale.
        out.Add(outL[i], baseL + left,
                {baseL, left, l * m11, r * m12, withGain ? l : 0.0, withGain ? r : 0.0});
        out.Add(outR[i], baseR + right,
                {baseR, right, l * m21, r * m22, withGain ? l : 0.0, withGain ? r : 0.0});
    }
    return out;
}

// Scaled so that the 16-bit results wrap; the reference rounds the float product to nearest.
template <class Integer> Outcome RunToIntegers(int offset, int32_t n, bool limited)
{
    // Inputs reach just under 2 in magnitude, so the 16-bit products go up to about 40000 and pass
    // 32767. With the limits they stay between about -30001 and 25001 and do not wrap. The two
    // limits differ in magnitude, so exchanging or negating them changes the result.
    const float k = sizeof(Integer) == 2 ? 20000.5f : 1000000.25f, lo = -1.5f, hi = 1.25f;
    auto src = RandomFloats(n, offset, 61);
    Guarded<Integer> dst(n, SourceOffset(offset));
    // The choice has to be made at compile time: the 16-bit and 32-bit kernels take different
    // pointer types, and the branch that does not fit Integer is not instantiated.
    if constexpr (sizeof(Integer) == 2) {
        if (limited)
            YVectorToInt16Limited(dst.Data(), src.Data(), n, k, lo, hi);
        else
            YVectorToInt16(dst.Data(), src.Data(), n, k);
    } else {
        if (limited)
            YVectorToInt32Limited(dst.Data(), src.Data(), n, k, lo, hi);
        else
            YVectorToInt32(dst.Data(), src.Data(), n, k);
    }
    dst.ExpectGuardsIntact();
    Outcome out;
    for (int32_t i = 0; i < n; ++i) {
        // The limits apply to the source value before the multiplication by k, so they are in
        // source units and not in output units.
        const float x = limited ? std::min(std::max(src[i], lo), hi) : src[i];
        // x * k is rounded to float first and only then to an integer; doing the product in double
        // could fall on the other side of a half. nearbyint follows the current rounding mode, by
        // default ties to even, so 2.5 gives 2.
        const auto rounded = int32_t(std::nearbyint(double(x * k)));
        // Going through the unsigned type keeps the low bits: for 16 bits, 40000 becomes 40000 -
        // 65536 = -25536. Storing the result as float loses nothing, since the values stay near
        // 2000000 at most, below 2^24, so these cases can demand zero error.
        out.Add(float(dst[i]), double(Integer(std::make_unsigned_t<Integer>(rounded))));
    }
    return out;
}

// n counts complex numbers, stored as real and imaginary part in turn, so the arrays hold 2n
// floats. At offset 1 the three arrays start at elements 1, 3 and 2 past a boundary, all
// different.
Outcome RunComplexProduct(int offset, int32_t n, bool adding)
{
    auto a = RandomFloats(2 * n, offset, 62);
    auto b = RandomFloats(2 * n, SourceOffset(offset), 63);
    auto dst = RandomFloats(2 * n, (offset + 1) % 4, 64);
    const auto before = dst.Values();
    if (adding)
        YVectorComplexMultiplyAdd(dst.Data(), a.Data(), b.Data(), n);
    else
        YVectorComplexMultiply(dst.Data(), a.Data(), b.Data(), n);
    dst.ExpectGuardsIntact();
    Outcome out;
    for (int32_t i = 0; i < n; ++i) {
        const double ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
        const double baseRe = adding ? before[2 * i] : 0.0, baseIm = adding ? before[2 * i + 1] : 0.0;
        // For (1 + 2i)(3 + 4i) this gives re = 3 - 8 = -5 and im = 4 + 6 = 10. The real part
        // subtracts two products that may be close, so both go into the scale below.
        const double re = ar * br - ai * bi, im = ar * bi + ai * br;
        out.Add(dst[2 * i], baseRe + re, {baseRe, re, ar * br, ai * bi});
        out.Add(dst[2 * i + 1], baseIm + im, {baseIm, im, ar * bi, ai * br});
    }
    return out;
}

// One row of the element-wise table. `run` is called once per path with the same arguments, so it
// has to build its inputs from those arguments alone and keep nothing between calls.
struct ElementCase
{
    const char* name;
    // Allowed error in float steps at the element's scale. 0 demands the exact reference, which
    // suits copying, clamping and conversion to integers; the other kernels get room for their
    // successive roundings.
    int ulps;
    std::function<Outcome(int offset, int32_t n)> run;
};

// A row sets up the arrays at offsets derived from `offset`, calls the kernel, checks the guards
// and then computes the reference in double. Constants written as double(0.3f) matter: the
// reference must use the float the kernel receives, since the gap between 0.3f and 0.3 would use
// up a good part of a one-step tolerance.
const ElementCase elementCases[] = {
    {"YVectorCopy", 0,
     [](int offset, int32_t n) {
         auto src = RandomFloats(n, SourceOffset(offset), 1);
         Guarded<float> dst(n, offset);
         YVectorCopy(dst.Data(), src.Data(), n);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i)
             out.Add(dst[i], src[i]);
         return out;
     }},
    {"YVectorFromInt16", 1,
     [](int offset, int32_t n) {
         // The offset counts elements, so the source starts 0, 6, 4 or 2 bytes past a boundary
         // here while the float destination starts 0, 4, 8 or 12 bytes past one.
         auto src = RandomIntegers<int16_t>(n, SourceOffset(offset), 2);
         Guarded<float> dst(n, offset);
         YVectorFromInt16(dst.Data(), src.Data(), n, 0.3f);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i)
             out.Add(dst[i], double(src[i]) * double(0.3f));
         return out;
     }},
    {"YVectorFromInt32", 2,
     [](int offset, int32_t n) {
         // Allows one step more than the int16_t case: an int32_t beyond 2^24 may already be
         // rounded on its way to float, as 16777217 becomes 16777216, and the product is rounded
         // again. An int16_t converts exactly.
         auto src = RandomIntegers<int32_t>(n, SourceOffset(offset), 3);
         Guarded<float> dst(n, offset);
         YVectorFromInt32(dst.Data(), src.Data(), n, 0.3f);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i)
             out.Add(dst[i], double(src[i]) * double(0.3f));
         return out;
     }},
    {"YVectorScale", 1,
     [](int offset, int32_t n) {
         auto data = RandomFloats(n, offset, 4);
         // The kernel works in place, so the inputs have to be saved before the call.
         const auto in = data.Values();
         YVectorScale(data.Data(), n, -1.7f);
         data.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i)
             out.Add(data[i], double(in[i]) * double(-1.7f));
         return out;
     }},
    {"YVectorScaleTo", 1,
     [](int offset, int32_t n) {
         auto src = RandomFloats(n, SourceOffset(offset), 5);
         Guarded<float> dst(n, offset);
         YVectorScaleTo(dst.Data(), src.Data(), n, 0.7f);
         dst.ExpectGuardsIntact();
         src.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i)
             out.Add(dst[i], double(src[i]) * double(0.7f));
         return out;
     }},
    {"YVectorAddScaled", 2,
     [](int offset, int32_t n) {
         auto src = RandomFloats(n, SourceOffset(offset), 6);
         auto dst = RandomFloats(n, offset, 7);
         const auto before = dst.Values();
         YVectorAddScaled(dst.Data(), src.Data(), n, 0.55f);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i) {
             const double product = double(src[i]) * double(0.55f);
             // Product and old value may have opposite signs and cancel, so both set the scale,
             // not only the sum.
             out.Add(dst[i], double(before[i]) + product, {product, before[i]});
         }
         return out;
     }},
    {"YVectorMultiply", 1,
     [](int offset, int32_t n) {
         auto a = RandomFloats(n, offset, 8);
         auto b = RandomFloats(n, SourceOffset(offset), 9);
         Guarded<float> dst(n, offset);
         YVectorMultiply(dst.Data(), a.Data(), b.Data(), n);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i)
             out.Add(dst[i], double(a[i]) * double(b[i]));
         return out;
     }},
    {"YVectorMix", 2,
     [](int offset, int32_t n) {
         auto a = RandomFloats(n, SourceOffset(offset), 10);
         auto b = RandomFloats(n, offset, 11);
         Guarded<float> dst(n, (offset + 1) % 4);
         YVectorMix(dst.Data(), a.Data(), 0.25f, b.Data(), -1.3f, n);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i) {
             // 0.25 is exact in float and double alike, so the plain literal will do here; -1.3 is
             // not, and has to be widened from float.
             const double left = double(a[i]) * 0.25;
             const double right = double(b[i]) * double(-1.3f);
             out.Add(dst[i], left + right, {left, right});
         }
         return out;
     }},
    {"YVectorClamp", 0,
     [](int offset, int32_t n) {
         auto data = RandomFloats(n, offset, 12);
         const auto in = data.Values();
         YVectorClamp(data.Data(), n, -0.5f, 1.25f);
         data.ExpectGuardsIntact();
         Outcome out;
         // Both bounds are exact in binary and the other values pass through unchanged, which is
         // why this case can allow no error.
         for (int32_t i = 0; i < n; ++i)
             out.Add(data[i], std::max(-0.5, std::min(1.25, double(in[i]))));
         return out;
     }},
    {"YVectorAddConstant", 1,
     [](int offset, int32_t n) {
         auto data = RandomFloats(n, offset, 13);
         const auto in = data.Values();
         YVectorAddConstant(data.Data(), n, 0.37f);
         data.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i)
             out.Add(data[i], double(in[i]) + double(0.37f), {in[i], 0.37f});
         return out;
     }},
    {"YVectorAdd", 1,
     [](int offset, int32_t n) {
         auto src = RandomFloats(n, SourceOffset(offset), 14);
         auto dst = RandomFloats(n, offset, 15);
         const auto before = dst.Values();
         YVectorAdd(dst.Data(), src.Data(), n);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i)
             out.Add(dst[i], double(before[i]) + src[i], {before[i], src[i]});
         return out;
     }},
    {"YVectorSubtract", 1,
     [](int offset, int32_t n) {
         auto src = RandomFloats(n, SourceOffset(offset), 16);
         auto dst = RandomFloats(n, offset, 17);
         const auto before = dst.Values();
         YVectorSubtract(dst.Data(), src.Data(), n);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i)
             out.Add(dst[i], double(before[i]) - src[i], {before[i], src[i]});
         return out;
     }},
    {"YVectorMultiplyAdd", 2,
     [](int offset, int32_t n) {
         auto a = RandomFloats(n, offset, 18);
         auto b = RandomFloats(n, SourceOffset(offset), 19);
         auto dst = RandomFloats(n, (offset + 2) % 4, 20);
         const auto before = dst.Values();
         YVectorMultiplyAdd(dst.Data(), a.Data(), b.Data(), n);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i) {
             // The product of two floats needs at most 48 significant bits and fits a double
             // exactly, so the reference carries no rounding error from this step.
             const double product = double(a[i]) * b[i];
             out.Add(dst[i], before[i] + product, {before[i], product});
         }
         return out;
     }},
    {"YVectorMultiplyScaled", 2,
     [](int offset, int32_t n) {
         auto a = RandomFloats(n, SourceOffset(offset), 21);
         auto b = RandomFloats(n, SourceOffset(offset), 22);
         Guarded<float> dst(n, offset);
         YVectorMultiplyScaled(dst.Data(), a.Data(), b.Data(), n, -0.9f);
         dst.ExpectGuardsIntact();
         Outcome out;
         // The factor is smaller than 1 in magnitude, so the intermediate a * b is larger than the
         // result and is the term that sets the scale.
         for (int32_t i = 0; i < n; ++i)
             out.Add(dst[i], double(a[i]) * b[i] * double(-0.9f), {double(a[i]) * b[i]});
         return out;
     }},
    {"YVectorMultiplyAddScaled", 2,
     [](int offset, int32_t n) {
         auto a = RandomFloats(n, offset, 23);
         auto b = RandomFloats(n, SourceOffset(offset), 24);
         auto dst = RandomFloats(n, offset, 25);
         const auto before = dst.Values();
         YVectorMultiplyAddScaled(dst.Data(), a.Data(), b.Data(), n, 1.1f);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i) {
             const double product = double(a[i]) * b[i] * double(1.1f);
             out.Add(dst[i], before[i] + product, {before[i], product, double(a[i]) * b[i]});
         }
         return out;
     }},
    {"YVectorScaleTo2", 1,
     [](int offset, int32_t n) {
         auto src = RandomFloats(n, SourceOffset(offset), 26);
         // With two destinations at different offsets, at most one of them is on a boundary at any
         // given element.
         Guarded<float> dst1(n, offset), dst2(n, (offset + 1) % 4);
         YVectorScaleTo2(dst1.Data(), dst2.Data(), src.Data(), n, 0.3f);
         dst1.ExpectGuardsIntact();
         dst2.ExpectGuardsIntact();
         Outcome out;
         // Two entries are added per element, so in a failure message entry 7 means element 3 of
         // the second destination.
         for (int32_t i = 0; i < n; ++i) {
             out.Add(dst1[i], double(src[i]) * double(0.3f));
             out.Add(dst2[i], double(src[i]) * double(0.3f));
         }
         return out;
     }},
    {"YVectorAddScaled2", 2,
     [](int offset, int32_t n) {
         auto src = RandomFloats(n, SourceOffset(offset), 27);
         auto dst1 = RandomFloats(n, offset, 28);
         auto dst2 = RandomFloats(n, (offset + 1) % 4, 29);
         const auto before1 = dst1.Values();
         const auto before2 = dst2.Values();
         YVectorAddScaled2(dst1.Data(), dst2.Data(), src.Data(), n, -0.6f);
         dst1.ExpectGuardsIntact();
         dst2.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i) {
             const double product = double(src[i]) * double(-0.6f);
             out.Add(dst1[i], before1[i] + product, {before1[i], product});
             out.Add(dst2[i], before2[i] + product, {before2[i], product});
         }
         return out;
     }},
    {"YVectorMultiplyScaled2", 2,
     [](int offset, int32_t n) {
         auto a = RandomFloats(n, offset, 30);
         auto b = RandomFloats(n, SourceOffset(offset), 31);
         Guarded<float> dst1(n, offset), dst2(n, (offset + 3) % 4);
         YVectorMultiplyScaled2(dst1.Data(), dst2.Data(), a.Data(), b.Data(), n, 0.8f);
         dst1.ExpectGuardsIntact();
         dst2.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i) {
             const double product = double(a[i]) * b[i];
             out.Add(dst1[i], product * double(0.8f), {product});
             out.Add(dst2[i], product * double(0.8f), {product});
         }
         return out;
     }},
    {"YVectorMultiplyAddScaled2", 2,
     [](int offset, int32_t n) {
         auto a = RandomFloats(n, offset, 32);
         auto b = RandomFloats(n, offset, 33);
         auto dst1 = RandomFloats(n, (offset + 2) % 4, 34);
         auto dst2 = RandomFloats(n, offset, 35);
         const auto before1 = dst1.Values();
         const auto before2 = dst2.Values();
         YVectorMultiplyAddScaled2(dst1.Data(), dst2.Data(), a.Data(), b.Data(), n, 1.5f);
         dst1.ExpectGuardsIntact();
         dst2.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i) {
             const double product = double(a[i]) * b[i] * 1.5;
             out.Add(dst1[i], before1[i] + product, {before1[i], product});
             out.Add(dst2[i], before2[i] + product, {before2[i], product});
         }
         return out;
     }},
    {"YVectorDecayingMax", 2,
     [](int offset, int32_t n) {
         auto src = RandomFloats(n, SourceOffset(offset), 36);
         auto dst = RandomFloats(n, offset, 37);
         const auto before = dst.Values();
         YVectorDecayingMax(dst.Data(), src.Data(), n, 0.9f, -0.05f);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i) {
             // The old value decays by the factor and the added constant, then the source wins if
             // it is larger. An old value of 1.0 gives 0.85, so a source of 0.5 leaves 0.85 and a
             // source of 1.2 replaces it. The source is compared as it stands, not by magnitude.
             const double product = before[i] * double(0.9f);
             out.Add(dst[i], std::max(product + double(-0.05f), double(src[i])), {product, 0.05});
         }
         return out;
     }},
    {"YVectorStereoMatrix", 2,
     [](int offset, int32_t n) { return RunStereoMatrix(offset, n, false, false); }},
    {"YVectorStereoMatrixAdd", 2,
     [](int offset, int32_t n) { return RunStereoMatrix(offset, n, false, true); }},
    {"YVectorStereoMatrixGain", 3,
     [](int offset, int32_t n) { return RunStereoMatrix(offset, n, true, false); }},
    {"YVectorStereoMatrixGainAdd", 3,
     [](int offset, int32_t n) { return RunStereoMatrix(offset, n, true, true); }},
    {"YVectorToInt16", 0, [](int offset, int32_t n) { return RunToIntegers<int16_t>(offset, n, false); }},
    {"YVectorToInt32", 0, [](int offset, int32_t n) { return RunToIntegers<int32_t>(offset, n, false); }},
    {"YVectorToInt16Limited", 0,
     [](int offset, int32_t n) { return RunToIntegers<int16_t>(offset, n, true); }},
    {"YVectorToInt32Limited", 0,
     [](int offset, int32_t n) { return RunToIntegers<int32_t>(offset, n, true); }},
    {"YVectorComplexMultiply", 2, [](int offset, int32_t n) { return RunComplexProduct(offset, n, false); }},
    {"YVectorComplexMultiplyAdd", 2,
     [](int offset, int32_t n) { return RunComplexProduct(offset, n, true); }},
    {"YVectorComplexMagnitude", 2,
     [](int offset, int32_t n) {
         // Two floats per output, real then imaginary part: 3 and 4 give 5. The source has 2n
         // elements and the destination n.
         auto src = RandomFloats(2 * n, SourceOffset(offset), 60);
         Guarded<float> dst(n, offset);
         YVectorComplexMagnitude(dst.Data(), src.Data(), n);
         dst.ExpectGuardsIntact();
         Outcome out;
         for (int32_t i = 0; i < n; ++i)
             out.Add(dst[i], std::hypot(double(src[2 * i]), double(src[2 * i + 1])));
         return out;
     }},
};

// Runs each table row on both paths and checks two things: that the paths agree to the bit, and
// that the result lies near the double reference. After the first check the second needs to look
// at one path only.
TEST(YVectorKernels, ElementWiseKernelsAgreeOnBothPathsAndWithTheReference)
{
    for (const ElementCase& c : elementCases)
        for (int offset = 0; offset < 4; ++offset)
            for (int32_t n : counts) {
                SCOPED_TRACE(testing::Message() << c.name << " offset " << offset << " n " << n);
                Outcome scalar, sse;
                {
                    // Each override has a block of its own, so the first is destroyed before the
                    // second is made. The outcomes are declared outside because they are compared
                    // after both blocks.
                    YProcessorFeaturesOverride flags(Flags(false));
                    scalar = c.run(offset, n);
                }
                {
                    YProcessorFeaturesOverride flags(Flags(true));
                    sse = c.run(offset, n);
                }
                // Has to come first, because the loop indexes both outcomes with the size of one.
                ASSERT_EQ(scalar.got.size(), sse.got.size());
                for (size_t i = 0; i < sse.got.size(); ++i) {
                    // Comparing the bits is stricter than comparing floats: it tells -0.0 from
                    // 0.0. An ASSERT leaves the test at the first difference, so one broken kernel
                    // does not fill the log with a thousand lines.
                    ASSERT_EQ(std::bit_cast<uint32_t>(scalar.got[i]), std::bit_cast<uint32_t>(sse.got[i]))
                        << "element " << i << ": " << scalar.got[i] << " against " << sse.got[i];
                    // With a limit of 2 and a scale of 1.0 the result may be off by about 2.4e-7.
                    // With a limit of 0 it has to equal the reference.
                    ASSERT_LE(std::fabs(double(sse.got[i]) - sse.want[i]), c.ulps * UlpOf(sse.scale[i]))
                        << "element " << i << ": " << sse.got[i] << " against " << sse.want[i];
                }
            }
}

// The order each path sums in: the scalar path one by one; the SSE path a head up to the
// alignment of `alignOn`, four lanes over blocks of 16 combined as (l0 + l2) + (l1 + l3), then the
// tail.
float PathOrderSum(const float* alignOn, int32_t n, bool sse, const std::function<float(int32_t)>& term)
{
    // Float addition is not associative, so the result can only be predicted to the bit by adding
    // in the same order as the kernel. Without SSE both special steps are skipped and the last
    // loop adds everything.
    float sum = 0.0f;
    int32_t i = 0;
    if (sse) {
        // From one element past a boundary the head is 3 elements. It ends early when n runs out
        // first.
        for (; i < n && reinterpret_cast<uintptr_t>(alignOn + i) % 16 != 0; ++i)
            sum += term(i);
        float lanes[4] = {};
        // Only whole blocks go through the lanes; lane 0 takes elements 0, 4, 8 and 12 of each
        // block. With n = 17 on a boundary there is one block and a tail of 1. With a head of 3
        // only 14 elements remain, so there is no block, the lanes add zero and the tail takes all
        // 14.
        for (; n - i >= 16; i += 16)
            for (int k = 0; k < 16; ++k)
                lanes[k % 4] += term(i + k);
        sum = sum + ((lanes[0] + lanes[2]) + (lanes[1] + lanes[3]));
    }
    for (; i < n; ++i)
        sum += term(i);
    return sum;
}

// One row of the table of sums. Kernels that use a single array ignore b.
struct SumCase
{
    const char* name;
    // Runs the kernel on a and b; returns its result.
    std::function<float(const float* a, const float* b, int32_t n)> run;
    // The term in double precision. The test uses it twice: rounded to float to replay the
    // kernel's order, and unrounded for the near-exact sum.
    std::function<double(double a, double b)> term;
    // Which array the SSE head is counted from. This changes the order of addition: at offset 1
    // array a starts at 1 and b at 3, so with n = 17 aligning on b gives a head of 1 and a full
    // block of 16, while aligning on a gives a head of 3 and no block at all.
    bool alignsOnB;
};

const SumCase sumCases[] = {
    {"YVectorSum", [](const float* a, const float*, int32_t n) { return YVectorSum(a, n); },
     [](double a, double) { return a; }, false},
    {"YVectorSumAbs",
     [](const float* a, const float*, int32_t n) {
         // Starts at a value that no sum of magnitudes can have. For n = 0 the expected sum is 0,
         // so the kernel has to write its result even when there is nothing to add; an untouched
         // -1 fails the test.
         float r = -1.0f;
         YVectorSumAbs(a, n, &r);
         return r;
     },
     [](double a, double) { return std::fabs(a); }, false},
    {"YVectorSumSquares",
     [](const float* a, const float*, int32_t n) {
         float r = -1.0f;
         YVectorSumSquares(a, n, &r);
         return r;
     },
     [](double a, double) { return a * a; }, false},
    {"YVectorDot",
     [](const float* a, const float* b, int32_t n) {
         float r = -1.0f;
         YVectorDot(a, b, n, &r);
         return r;
     },
     [](double a, double b) { return a * b; }, true},
};

TEST(YVectorKernels, SumsFollowTheirPathOrderAndStayNearTheExactSum)
{
    for (const SumCase& c : sumCases)
        for (bool sse : {false, true})
            for (int offset = 0; offset < 4; ++offset)
                for (int32_t n : counts) {
                    SCOPED_TRACE(testing::Message()
                                 << c.name << " sse " << sse << " offset " << offset << " n " << n);
                    YProcessorFeaturesOverride flags(Flags(sse));
                    // Both arrays are rebuilt for each path from the same seeds, so the two paths
                    // sum the same numbers although only the order is checked here.
                    auto a = RandomFloats(n, offset, 40);
                    auto b = RandomFloats(n, SourceOffset(offset), 41);
                    const float got = c.run(a.Data(), b.Data(), n);
                    a.ExpectGuardsIntact();
                    b.ExpectGuardsIntact();
                    // Each term rounded to float, as the kernels form it.
                    const auto term = [&](int32_t i) { return float(c.term(a[i], b[i])); };
                    // The replay uses the real addresses of the arrays handed to the kernel, since
                    // its head length depends on them.
                    const float ordered = PathOrderSum(c.alignsOnB ? b.Data() : a.Data(), n, sse, term);
                    EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(ordered))
                        << got << " " << ordered;
                    double exact = 0.0, magnitude = 0.0;
                    for (int32_t i = 0; i < n; ++i) {
                        exact += c.term(a[i], b[i]);
                        magnitude += std::fabs(c.term(a[i], b[i]));
                    }
                    // The usual error bound for adding n floats: it grows with n and with the sum
                    // of magnitudes, not with the sum itself, because the signed terms may cancel.
                    // For n = 4 and magnitudes adding up to 4 it is about 1.9e-6.
                    EXPECT_LE(std::fabs(double(got) - exact),
                              n * double(std::numeric_limits<float>::epsilon()) * magnitude);
                }
}

TEST(YVectorKernels, MaximumAndMinimumAreExactOnBothPaths)
{
    for (bool sse : {false, true})
        for (int offset = 0; offset < 4; ++offset)
            for (int32_t n : counts) {
                SCOPED_TRACE(testing::Message() << "sse " << sse << " offset " << offset << " n " << n);
                YProcessorFeaturesOverride flags(Flags(sse));
                auto data = RandomFloats(n, offset, 42);
                // 3 and -3 lie outside the random range, so they must be the answers. A kernel
                // that finishes its blocks and drops the remaining elements would return something
                // smaller. Short arrays keep their random values.
                if (n > 7) {
                    data[n - 2] = 3.0f; // both extremes in the tail
                    data[n - 1] = -3.0f;
                }
                // 99 is beyond any value in the data. For n = 0 the kernels must leave their
                // outputs alone, so 99 is also the expected answer then.
                float most = 99.0f, least = 99.0f, pairMin = 99.0f, pairMax = 99.0f;
                YVectorMax(data.Data(), n, &most);
                YVectorMin(data.Data(), n, &least);
                YVectorMinMax(data.Data(), n, &pairMin, &pairMax);
                data.ExpectGuardsIntact();
                float wantMax = 99.0f, wantMin = 99.0f;
                // max_element on an empty range returns its end, which must not be dereferenced.
                if (n > 0) {
                    const auto values = data.Values();
                    wantMax = *std::max_element(values.begin(), values.end());
                    wantMin = *std::min_element(values.begin(), values.end());
                }
                EXPECT_EQ(most, wantMax);
                EXPECT_EQ(least, wantMin);
                EXPECT_EQ(pairMax, wantMax);
                EXPECT_EQ(pairMin, wantMin);
            }
}

TEST(YVectorKernels, PeakIsTheLargestMagnitudeOnBothPaths)
{
    for (bool sse : {false, true})
        for (int offset = 0; offset < 4; ++offset)
            for (int32_t n : counts) {
                SCOPED_TRACE(testing::Message() << "sse " << sse << " offset " << offset << " n " << n);
                YProcessorFeaturesOverride flags(Flags(sse));
                auto data = RandomFloats(n, offset, 21);
                // A plain maximum would miss this value and report less than 2, so the test tells
                // the largest magnitude from the largest value.
                if (n > 7)
                    data[n - 3] = -2.5f; // the largest magnitude is negative and in the tail
                float peak = -1.0f;
                YVectorPeak(data.Data(), n, &peak);
                data.ExpectGuardsIntact();
                // Starts at the same -1 as the kernel's output: with n = 0 both keep it, and
                // otherwise the first magnitude, being at least 0, replaces it.
                float want = -1.0f;
                for (int32_t i = 0; i < n; ++i)
                    want = std::max(want, std::fabs(data[i]));
                EXPECT_EQ(peak, want);
            }
}

// Uses plain vectors and not Guarded, whose spare elements would make a read past the end legal
// and hide it.
TEST(YVectorKernels, PeakOfFewElementsReadsOnlyThem)
{
    for (bool sse : {false, true})
        for (int32_t n = 1; n <= 3; ++n) {
            YProcessorFeaturesOverride flags(Flags(sse));
            // An exact-size heap block: AddressSanitizer reports any read past it.
            std::vector<float> data(static_cast<size_t>(n));
            // Gives 1, -2, 3 cut to n elements. The peak is therefore n, the maximum is 1 until
            // the third element raises it to 3, and the minimum is -2 from the second element on.
            for (int32_t i = 0; i < n; ++i)
                data[size_t(i)] = float(i + 1) * (i % 2 ? -1.0f : 1.0f);
            float peak = 0.0f;
            YVectorPeak(data.data(), n, &peak);
            EXPECT_EQ(peak, float(n)) << "sse " << sse << " n " << n;
            float most = 0.0f, least = 0.0f;
            YVectorMinMax(data.data(), n, &least, &most);
            EXPECT_EQ(most, n == 3 ? 3.0f : 1.0f) << "sse " << sse << " n " << n;
            EXPECT_EQ(least, n >= 2 ? -2.0f : 1.0f) << "sse " << sse << " n " << n;
        }
}

// Calls the kernels with a count of -3 on real arrays and compares the contents afterwards. The
// arguments are ones that would change the data if even one element were processed, such as
// doubling, adding 1 or clamping to a narrow range.
TEST(YVectorKernels, NegativeCountLeavesEveryArrayUntouched)
{
    for (bool sse : {false, true}) {
        YProcessorFeaturesOverride flags(Flags(sse));
        auto a = RandomFloats(8, 1, 30);
        auto b = RandomFloats(8, 2, 31);
        auto ints16 = RandomIntegers<int16_t>(8, 0, 32);
        auto ints32 = RandomIntegers<int32_t>(8, 0, 33);
        const auto a0 = a.Values();
        const auto b0 = b.Values();
        const auto words16 = ints16.Values();
        const auto words32 = ints32.Values();
        // A negative count must not be turned into a huge unsigned one anywhere, neither in a loop
        // limit nor in a byte size.
        const int32_t n = -3;
        // The one kernel here that returns its result; nothing to sum gives 0, while the ones that
        // write an extreme through a pointer leave it as it was.
        EXPECT_EQ(YVectorSum(a.Data(), n), 0.0f);
        YVectorCopy(a.Data(), b.Data(), n);
        YVectorFromInt16(a.Data(), ints16.Data(), n, 2.0f);
        YVectorFromInt32(a.Data(), ints32.Data(), n, 2.0f);
        YVectorScale(a.Data(), n, 2.0f);
        YVectorScaleTo(a.Data(), b.Data(), n, 2.0f);
        YVectorAddScaled(a.Data(), b.Data(), n, 2.0f);
        YVectorMultiply(a.Data(), b.Data(), b.Data(), n);
        YVectorMix(a.Data(), b.Data(), 1.0f, b.Data(), 1.0f, n);
        YVectorClamp(a.Data(), n, 0.0f, 0.1f);
        YVectorAddConstant(a.Data(), n, 1.0f);
        YVectorAdd(a.Data(), b.Data(), n);
        YVectorSubtract(a.Data(), b.Data(), n);
        YVectorMultiplyAdd(a.Data(), b.Data(), b.Data(), n);
        YVectorMultiplyScaled(a.Data(), b.Data(), b.Data(), n, 2.0f);
        YVectorMultiplyAddScaled(a.Data(), b.Data(), b.Data(), n, 2.0f);
        // The second destination is the upper half of the same eight elements, so one snapshot of
        // a covers both outputs.
        YVectorScaleTo2(a.Data(), a.Data() + 4, b.Data(), n, 2.0f);
        YVectorAddScaled2(a.Data(), a.Data() + 4, b.Data(), n, 2.0f);
        YVectorMultiplyScaled2(a.Data(), a.Data() + 4, b.Data(), b.Data(), n, 2.0f);
        YVectorMultiplyAddScaled2(a.Data(), a.Data() + 4, b.Data(), b.Data(), n, 2.0f);
        YVectorDecayingMax(a.Data(), b.Data(), n, 0.5f, 9.0f);
        YVectorStereoMatrix(a.Data(), a.Data() + 4, b.Data(), b.Data(), n, 1, 2, 3, 4);
        YVectorStereoMatrixAdd(a.Data(), a.Data() + 4, b.Data(), b.Data(), n, 1, 2, 3, 4);
        YVectorStereoMatrixGain(a.Data(), a.Data() + 4, b.Data(), b.Data(), b.Data(), n, 1, 2, 3, 4);
        YVectorStereoMatrixGainAdd(a.Data(), a.Data() + 4, b.Data(), b.Data(), b.Data(), n, 1, 2, 3, 4);
        YVectorToInt16(ints16.Data(), b.Data(), n, 2.0f);
        YVectorToInt32(ints32.Data(), b.Data(), n, 2.0f);
        YVectorToInt16Limited(ints16.Data(), b.Data(), n, 2.0f, 0.0f, 1.0f);
        YVectorToInt32Limited(ints32.Data(), b.Data(), n, 2.0f, 0.0f, 1.0f);
        YVectorComplexMultiply(a.Data(), b.Data(), b.Data(), n);
        YVectorComplexMultiplyAdd(a.Data(), b.Data(), b.Data(), n);
        YVectorComplexMagnitude(a.Data(), b.Data(), n);
        // One variable can serve the three calls, and both outputs of the last one, because none
        // of them may write it.
        float extreme = 42.0f;
        YVectorMax(a.Data(), n, &extreme);
        YVectorMin(a.Data(), n, &extreme);
        YVectorMinMax(a.Data(), n, &extreme, &extreme);
        EXPECT_EQ(extreme, 42.0f);
        float peak = 42.0f;
        YVectorPeak(a.Data(), n, &peak);
        EXPECT_EQ(peak, 42.0f);
        YSwapBytes16(reinterpret_cast<uint16_t*>(ints16.Data()), n);
        YSwapBytes32(reinterpret_cast<uint32_t*>(ints32.Data()), n);
        YSwapSampleBytes(reinterpret_cast<uint8_t*>(a.Data()), n, 3);
        YDeinterleaveStereo(a.Data(), a.Data() + 4, b.Data(), n);
        EXPECT_EQ(a.Values(), a0) << "sse " << sse;
        EXPECT_EQ(b.Values(), b0) << "sse " << sse;
        EXPECT_EQ(ints16.Values(), words16) << "sse " << sse;
        EXPECT_EQ(ints32.Values(), words32) << "sse " << sse;
        a.ExpectGuardsIntact();
        ints16.ExpectGuardsIntact();
        ints32.ExpectGuardsIntact();
    }
}

TEST(YVectorKernels, ClampMapsBelowAndAboveToTheBounds)
{
    for (bool sse : {false, true}) {
        YProcessorFeaturesOverride flags(Flags(sse));
        // Three elements are less than a vector of four, so on the SSE path too this exercises the
        // handling of short arrays, with one value below, one inside and one above the bounds.
        float data[] = {-2.0f, 0.5f, 3.0f};
        YVectorClamp(data, 3, 0.0f, 1.0f);
        EXPECT_EQ(data[0], 0.0f);
        EXPECT_EQ(data[1], 0.5f);
        EXPECT_EQ(data[2], 1.0f);
    }
}

TEST(YVectorKernels, SwapSampleBytesByWidth)
{
    // The byte count need not be a multiple of the width: with width 3 and 5 bytes, the first
    // three are reversed and the last two stay. Width 1 has nothing to swap, and width 5 leaves
    // the data alone although 6 bytes contain a whole group of 5.
    struct Case
    {
        int32_t width;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {3, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}}, {3, {1, 2, 3, 4, 5}, {3, 2, 1, 4, 5}},
        {2, {1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}},       {4, {1, 2, 3, 4, 5, 6}, {4, 3, 2, 1, 5, 6}},
        {1, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}}, {5, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        // The swap works in place and the case is const, so it gets a copy. The second argument is
        // the number of bytes, not of samples.
        YSwapSampleBytes(bytes.data(), int32_t(bytes.size()), c.width);
        EXPECT_EQ(bytes, c.want) << "width " << c.width << " size " << c.bytes.size();
    }
}

TEST(YVectorKernels, SwapBytesReversesEachWord)
{
    // All bytes of a word differ, so a swap of only some of them, or a swap across neighbouring
    // words, would not give the expected values.
    uint16_t words16[] = {0x1234, 0xABCD};
    YSwapBytes16(words16, 2);
    EXPECT_EQ(words16[0], 0x3412);
    EXPECT_EQ(words16[1], 0xCDAB);
    uint32_t words32[] = {0x12345678u, 0xA1B2C3D4u};
    YSwapBytes32(words32, 2);
    EXPECT_EQ(words32[0], 0x78563412u);
    EXPECT_EQ(words32[1], 0xD4C3B2A1u);
}

TEST(YVectorKernels, DeinterleaveIgnoresAnOddLastFloat)
{
    const float interleaved[] = {1, 2, 3, 4, 5};
    float left[3] = {-1, -1, -1};
    float right[3] = {-1, -1, -1};
    // The count is in floats of the interleaved input, not in pairs: 5 floats give 2 pairs. The
    // fifth has no partner and is dropped, so the third slot of each output keeps its -1.
    YDeinterleaveStereo(left, right, interleaved, 5);
    EXPECT_EQ((std::vector<float>(left, left + 3)), (std::vector<float>{1, 3, -1}));
    EXPECT_EQ((std::vector<float>(right, right + 3)), (std::vector<float>{2, 4, -1}));
}

} // namespace

namespace {

// Reference over the whole history of inputs and outputs, in the stated term order.
template <class Real, class In, class Out>
void CheckBiquad(void (*kernel)(const Real*, Real*, const In*, Out*, int32_t), const char* name)
{
    // k[0] weighs the current input, k[1] and k[2] the input and output two samples back, k[3] and
    // k[4] those one sample back.
    const Real k[5] = {Real(0.2), Real(0.35), Real(-0.4), Real(0.3), Real(0.9)};
    for (bool sse : {false, true})
        for (int32_t n : counts) {
            SCOPED_TRACE(testing::Message() << name << " sse " << sse << " n " << n);
            YProcessorFeaturesOverride flags(Flags(sse));
            // The extra element gives the arrays a valid address when n is 0. In dst it also marks
            // the end.
            std::vector<In> src(size_t(n) + 1);
            for (int32_t i = 0; i < n; ++i)
                src[size_t(i)] = In(std::sin(0.1 * i) + (i % 7 == 0 ? 0.5 : 0.0));
            // The state holds the input and output of two samples back, then those of one sample
            // back. It is not zero, so a wrong order already shows in the first output.
            Real state[4] = {Real(0.1), Real(-0.2), Real(0.3), Real(0.05)};
            // The histories run from oldest to newest, and the last two entries are what the next
            // step needs. For the first sample, x = 0.5 and y = 0.035 + 0.08 + 0.09 + 0.045 + 0.1
            // = 0.35.
            std::vector<Real> xs = {state[0], state[2]}, ys = {state[1], state[3]};
            std::vector<Out> dst(size_t(n) + 1, Out(-7));
            kernel(k, state, src.data(), dst.data(), n);
            for (int32_t i = 0; i < n; ++i) {
                const size_t h = xs.size();
                const Real x = src[size_t(i)];
                // The terms must stay in this order, with the small constant last: the test
                // compares exactly, and rounding depends on the order of addition.
                const Real y = k[1] * xs[h - 2] + k[2] * ys[h - 2] + k[3] * xs[h - 1] + k[4] * ys[h - 1] +
                               k[0] * x + Real(1e-15);
                xs.push_back(x);
                // The history keeps y in the precision of the state; only the value compared with
                // dst is narrowed to Out. A kernel that fed the narrowed output back would drift
                // from this.
                ys.push_back(y);
                ASSERT_EQ(dst[size_t(i)], Out(y)) << "sample " << i;
            }
            EXPECT_EQ(dst[size_t(n)], Out(-7));
            const size_t h = xs.size();
            // The state has to be written back so that a following call continues the signal. With
            // n = 1 the old newest pair becomes the older one; with n = 0 the state stays as it
            // was.
            EXPECT_EQ(state[0], xs[h - 2]);
            EXPECT_EQ(state[1], ys[h - 2]);
            EXPECT_EQ(state[2], xs[h - 1]);
            EXPECT_EQ(state[3], ys[h - 1]);
        }
}

TEST(YVectorKernels, SecondOrderFiltersTakeTheReferenceSteps)
{
    // The first template argument is the precision of coefficients and state, the other two those
    // of input and output.
    CheckBiquad<float, float, float>(YVectorBiquad, "float state");
    CheckBiquad<double, float, float>(YVectorBiquadDoubleState, "double state");
    CheckBiquad<double, double, double>(YVectorBiquadDouble, "double");
}

TEST(YVectorKernels, MaxIndexReturnsTheFirstOfEqualMaxima)
{
    struct Case
    {
        std::vector<float> data;
        float max;
        int32_t index;
    };
    // Repeated maxima check that the first one wins. The single -3 checks that the search starts
    // from the data, since starting from 0 would never pick it.
    const Case cases[] = {
        {{1, 5, 2, 5, 5}, 5, 1},
        {{7, 7}, 7, 0},
        {{-3}, -3, 0},
        {{-1, -2, 0.5f, 0.25f, 0.5f}, 0.5f, 2},
    };
    for (const Case& c : cases) {
        float max = 0;
        int32_t index = -1;
        YVectorMaxIndex(c.data.data(), int32_t(c.data.size()), &max, &index);
        EXPECT_EQ(max, c.max) << "first " << c.data[0];
        EXPECT_EQ(index, c.index) << "first " << c.data[0];
    }
    float max = 9;
    int32_t index = 9;
    // With no elements the pointer may be null, and the index has to keep its old value.
    YVectorMaxIndex(nullptr, 0, &max, &index);
    EXPECT_EQ(index, 9);
}

TEST(YVectorKernels, SetAndZeroFillExactlyTheCount)
{
    // Starting one element past a boundary, 17 floats split into 3 up to the next boundary, three
    // whole vectors and 2 left over.
    auto data = RandomFloats(17, 1, 70);
    YVectorSet(data.Data(), 17, 2.5f);
    EXPECT_EQ(data.Values(), std::vector<float>(17, 2.5f));
    YVectorZero(data.Data(), 17);
    EXPECT_EQ(data.Values(), std::vector<float>(17, 0.0f));
    YVectorSet(data.Data(), -4, 1.0f);
    EXPECT_EQ(data.Values(), std::vector<float>(17, 0.0f));
    data.ExpectGuardsIntact();
}

} // namespace

namespace {

// Catmull-Rom through the four neighbours, written as weights (an independent form of the cubic).
double CubicReference(double y0, double y1, double y2, double y3, double t)
{
    const double t2 = t * t, t3 = t2 * t;
    return 0.5 * ((2 * y1) + (-y0 + y2) * t + (2 * y0 - 5 * y1 + 4 * y2 - y3) * t2 +
                  (-y0 + 3 * y1 - 3 * y2 + y3) * t3);
}

TEST(YVectorKernels, ResamplersFollowTheDoubleReferenceAndStayInsideTheSource)
{
    // The last valid index, not the length: the sources have exactly 41 elements, so a read at
    // index 41 is already outside.
    const int32_t last = 40;
    std::vector<float> floats(size_t(last) + 1);
    std::vector<int16_t> words(size_t(last) + 1);
    for (int32_t i = 0; i <= last; ++i) {
        floats[size_t(i)] = float(std::sin(0.37 * i));
        words[size_t(i)] = int16_t(std::lround(30000 * std::sin(0.37 * i)));
    }
    // Neighbours outside the source take the value at the nearer end: at i = 0 the one before is
    // element 0, and at i = 40 the two after are both element 40.
    const auto at = [&](const auto& v, int32_t k) { return double(v[size_t(std::clamp(k, 0, last))]); };
    for (bool sse : {false, true})
        for (int32_t n : counts) {
            SCOPED_TRACE(testing::Message() << "sse " << sse << " n " << n);
            YProcessorFeaturesOverride flags(Flags(sse));
            const double position = 0.3, step = 0.0413; // runs past the last index at n = 1000
            std::vector<float> cubic(size_t(n) + 1, -9), cubic16(size_t(n) + 1, -9),
                linear16(size_t(n) + 1, -9);
            YVectorResampleCubic(&position, &step, n, floats.data(), cubic.data(), last);
            YVectorResampleCubicInt16(&position, &step, n, words.data(), cubic16.data(), last);
            YVectorResampleLinearInt16(&position, &step, n, words.data(), linear16.data(), last);
            double p = position;
            for (int32_t j = 0; j < n; ++j, p += step) {
                // Past the end i stays at 40 while t goes on growing beyond 1, to about 1.56 at
                // the last of 1000 outputs. The linear result then stays at the last word, since
                // both its neighbours are that element, but the cubic one still moves, because
                // element 39 enters as y0.
                const int32_t i = std::min(int32_t(p), last);
                const double t = p - i;
                const double wantCubic =
                    CubicReference(at(floats, i - 1), at(floats, i), at(floats, i + 1), at(floats, i + 2), t);
                const double wantCubic16 =
                    CubicReference(at(words, i - 1), at(words, i), at(words, i + 1), at(words, i + 2), t) /
                    32768;
                const double wantLinear16 = ((1 - t) * at(words, i) + t * at(words, i + 1)) / 32768;
                // The tolerance is one float step at the result itself, with one percent to spare.
                // Unlike the element-wise cases it makes no allowance for cancellation between the
                // weighted neighbours.
                ASSERT_LE(std::fabs(cubic[size_t(j)] - wantCubic), UlpOf(wantCubic) * 1.01) << "output " << j;
                ASSERT_LE(std::fabs(cubic16[size_t(j)] - wantCubic16), UlpOf(wantCubic16) * 1.01)
                    << "output " << j;
                ASSERT_LE(std::fabs(linear16[size_t(j)] - wantLinear16), UlpOf(wantLinear16) * 1.01)
                    << "output " << j;
            }
            // The element after the last output must still hold its filler.
            EXPECT_EQ(cubic[size_t(n)], -9.0f);
            EXPECT_EQ(linear16[size_t(n)], -9.0f);
        }
}

} // namespace
