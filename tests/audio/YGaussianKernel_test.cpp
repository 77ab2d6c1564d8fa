// The circular smoothing convolution on its direct and FFT paths against double-precision
// circular convolutions, and the kept kernel spectrum.
#include "audio/YGaussianKernel.h"

#include "audio/YVectorKernels.h"
#include "core/YException.h"
#include "support/SignalTestSupport.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The rounding step of float, about 1.19e-7, held as a double. The error bounds below are
// multiples of it, and they are worked out in double so that they add no float rounding of their
// own.
constexpr double epsilon = std::numeric_limits<float>::epsilon();

// A kernel with the given half-length and taps that differ on the two sides, so that a
// convolution running the wrong way shows.
void SetTaps(YGaussianKernel& kernel, int32_t n, uint32_t seed)
{
    // The members are set directly and FFTSize is left alone, so calling this on a kernel that has
    // already run its FFT path would not discard the kept spectrum.
    kernel.HalfLength = n;
    kernel.Taps = RandomSignal(2 * n + 1, seed, 1.0f);
    for (float& tap : kernel.Taps) {
        // Dividing by the half-length keeps the sum of the taps from growing with the kernel, so
        // results stay of similar size for every length.
        tap = std::fabs(tap) / float(n);
    }
    kernel.TapSum = std::accumulate(kernel.Taps.begin(), kernel.Taps.end(), 0.0);
}

// In C++ the remainder takes the sign of the dividend, so a negative one needs count added: with
// count 7, -30 % 7 is -2 and becomes 5. Offsets of several times the count work too, which blocks
// shorter than the kernel need. The count must be positive.
int32_t Wrap(int64_t i, int32_t count)
{
    const int64_t r = i % count;
    return int32_t(r < 0 ? r + count : r);
}

// out[j] = sum over k of K[k] * in[(j + sign * (k - n)) mod count] in double precision, with the
// bound sum over k of |K[k] * in[...]|.
void DoubleConvolution(const std::vector<float>& taps, const std::vector<float>& in, int sign,
                       std::vector<double>& out, std::vector<double>& magnitude)
{
    const int32_t count = int32_t(in.size());
    const int32_t n = int32_t(taps.size() / 2);
    out.assign(in.size(), 0.0);
    magnitude.assign(in.size(), 0.0);
    for (int32_t j = 0; j < count; ++j) {
        for (int32_t k = 0; k <= 2 * n; ++k) {
            // A sign of +1 reads the input in the direct path's direction and -1 in that of the
            // FFT path. The offset is widened to 64 bits before the arithmetic.
            const double term = double(taps[k]) * in[Wrap(j + int64_t(sign) * (k - n), count)];
            out[j] += term;
            magnitude[j] += std::fabs(term);
        }
    }
}

// The direct path's order: out[j] = K[0] * B[j], then out[j] += K[k] * B[j + k] tap by tap.
std::vector<float> FloatLoop(const std::vector<float>& taps, const std::vector<float>& in)
{
    // Here B[j] stands for in[j - n], wrapped. Each output gathers its products in ascending k,
    // and as float sums depend on their order, that is what lets the test ask for equal bits and
    // not just close values.
    const int32_t count = int32_t(in.size());
    const int32_t n = int32_t(taps.size() / 2);
    std::vector<float> out(in.size());
    for (int32_t j = 0; j < count; ++j) {
        out[j] = taps[0] * in[Wrap(j - n, count)];
    }
    for (int32_t k = 1; k <= 2 * n; ++k) {
        for (int32_t j = 0; j < count; ++j) {
            out[j] = out[j] + taps[k] * in[Wrap(j + k - n, count)];
        }
    }
    return out;
}

// The output starts at -7 so that a sample Apply failed to write stands out. allowFFT only permits
// the FFT; whether it is used also depends on the half-length.
std::vector<float> Apply(YGaussianKernel& kernel, const std::vector<float>& in, bool allowFFT)
{
    std::vector<float> out(in.size(), -7.0f);
    kernel.Apply(out.data(), in.data(), int32_t(in.size()), allowFFT);
    return out;
}

} // namespace

TEST(YGaussianKernel, DirectPathIsTheTapByTapFloatLoop)
{
    struct Case
    {
        int32_t halfLength;
        bool allowFFT;
    };
    // Half-length 30 stays direct even with the FFT allowed; 31 is direct when it is not.
    for (const Case c : {Case{30, true}, Case{31, false}, Case{2, true}}) {
        // Counts 1 and 7 are shorter than the 61 taps of half-length 30, so the block wraps round
        // several times within one output.
        for (int32_t count : {1, 7, 100, 8192}) {
            YGaussianKernel kernel;
            SetTaps(kernel, c.halfLength, uint32_t(count));
            const std::vector<float> in = RandomSignal(count, 5u + uint32_t(count), 2.0f);
            const std::vector<float> out = Apply(kernel, in, c.allowFFT);
            EXPECT_TRUE(SameBits(out, FloatLoop(kernel.Taps, in)))
                << "half-length " << c.halfLength << ", count " << count;

            std::vector<double> expected, magnitude;
            DoubleConvolution(kernel.Taps, in, +1, expected, magnitude);
            for (int32_t j = 0; j < count; ++j) {
                // The error bound grows with the number of rounded steps: for half-length 30 it is
                // 62 epsilon, about 7.4e-6 of the summed magnitudes. It is set per sample, because
                // the direct path's error in one sample comes from that sample's own products.
                ASSERT_LE(std::fabs(out[j] - expected[j]), (2 * c.halfLength + 2) * epsilon * magnitude[j])
                    << "half-length " << c.halfLength << ", count " << count << ", sample " << j;
            }
            // In place over the block.
            std::vector<float> inPlace = in;
            // Input and output may be the same buffer, although each output needs input samples on
            // both sides of it.
            kernel.Apply(inPlace.data(), inPlace.data(), count, c.allowFFT);
            EXPECT_TRUE(SameBits(inPlace, out)) << "in place, count " << count;
        }
    }
}

TEST(YGaussianKernel, FFTPathMatchesTheCircularConvolution)
{
    for (int32_t halfLength : {31, 100}) {
        for (int32_t count : {1, 100, 8192}) {
            YGaussianKernel kernel;
            SetTaps(kernel, halfLength, 3u * uint32_t(count));
            const std::vector<float> in = RandomSignal(count, 9u + uint32_t(count), 2.0f);
            const std::vector<float> out = Apply(kernel, in, true);
            const int32_t length = kernel.FFTSize;
            // The transform needs room for the block and a half-length of wrapped samples on each
            // side. For 8192 and half-length 31 that is 8254, which takes a length of 16384.
            EXPECT_EQ(length, YRealFFT::SizeAtLeast(count + 2 * halfLength));

            // This path runs the kernel the other way round: the same for a symmetric kernel.
            std::vector<double> expected, magnitude;
            DoubleConvolution(kernel.Taps, in, -1, expected, magnitude);
            double tapMagnitude = 0.0, largest = 0.0;
            for (float tap : kernel.Taps) {
                tapMagnitude += std::fabs(tap);
            }
            for (float x : in) {
                largest = std::max(largest, double(std::fabs(x)));
            }
            // An FFT spreads rounding errors over the whole block, so one tolerance built from the
            // largest input serves all samples. It grows with the logarithm of the length: a
            // length of 64 gives 4 * 6 + 2 = 26 epsilon.
            const double tolerance =
                (4.0 * std::log2(double(length)) + 2.0) * epsilon * tapMagnitude * largest;
            for (int32_t j = 0; j < count; ++j) {
                ASSERT_LE(std::fabs(out[j] - expected[j]), tolerance)
                    << "half-length " << halfLength << ", count " << count << ", sample " << j;
            }
            std::vector<float> inPlace = in;
            kernel.Apply(inPlace.data(), inPlace.data(), count, true);
            EXPECT_TRUE(SameBits(inPlace, out)) << "in place, count " << count;
        }
    }
}

// The two paths run the kernel in opposite directions, so they can agree only when it reads the
// same both ways. Half-length 31 is the shortest that takes the FFT path, so here allowFFT alone
// decides which path runs.
TEST(YGaussianKernel, SymmetricKernelGivesTheSameOnBothPaths)
{
    const int32_t n = 31, count = 8192;
    YGaussianKernel kernel;
    kernel.HalfLength = n;
    for (int32_t k = 0; k <= 2 * n; ++k) {
        // A bell of width 10 has an area of about 25.07, so dividing by 25 makes the taps add up
        // to roughly 1 and keeps the output at the scale of the input.
        kernel.Taps.push_back(float(std::exp(-0.5 * std::pow((k - n) / 10.0, 2.0)) / 25.0));
    }
    const std::vector<float> in = RandomSignal(count, 77u);
    const std::vector<float> direct = Apply(kernel, in, false), viaFFT = Apply(kernel, in, true);
    for (int32_t j = 0; j < count; ++j) {
        ASSERT_NEAR(direct[j], viaFFT[j], 2e-6) << "sample " << j;
    }
}

// The spectrum is kept by transform length alone and not checked against the taps. Code that
// changes Taps therefore has to set FFTSize to 0, or the old kernel stays in use for blocks of the
// same transform length.
TEST(YGaussianKernel, KernelSpectrumIsKeptUntilTheLengthChangesOrItIsReset)
{
    YGaussianKernel kernel;
    SetTaps(kernel, 40, 1u);
    YGaussianKernel other;
    SetTaps(other, 40, 2u);
    const std::vector<float> in = RandomSignal(1000, 4u);
    const std::vector<float> first = Apply(kernel, in, true);

    // New taps alone change nothing: the spectrum of the first taps is used.
    kernel.Taps = other.Taps;
    EXPECT_TRUE(SameBits(Apply(kernel, in, true), first));

    // Another length recomputes it from the taps.
    const std::vector<float> longer = RandomSignal(2000, 4u);
    YGaussianKernel fresh;
    SetTaps(fresh, 40, 2u);
    EXPECT_TRUE(SameBits(Apply(kernel, longer, true), Apply(fresh, longer, true)));

    // So does a reset, at the first length.
    kernel.FFTSize = 0;
    EXPECT_TRUE(SameBits(Apply(kernel, in, true), Apply(fresh, in, true)));
}

TEST(YGaussianKernel, PrepareBuffersGivesTheBufferLength)
{
    struct Case
    {
        int32_t halfLength, block;
        bool useFFT;
        int32_t length;
    };
    // The direct path needs exactly the block and both margins, 8192 + 60 = 8252. The FFT path
    // rounds up to a transform length: 8130 + 62 is 8192 and fits exactly, while one sample more
    // needs 16384.
    const Case cases[] = {
        {30, 8192, false, 8252},  {31, 8192, true, 16384}, {31, 2, true, 64},
        {128, 8192, true, 16384}, {31, 8130, true, 8192},  {31, 8131, true, 16384},
    };
    for (const Case& c : cases) {
        YGaussianKernel kernel;
        SetTaps(kernel, c.halfLength, 1u);
        EXPECT_EQ(kernel.PrepareBuffers(c.block, c.useFFT), c.length)
            << "half-length " << c.halfLength << ", block " << c.block << ", FFT " << c.useFFT;
        EXPECT_GE(kernel.work.size(), size_t(c.length));
        // FFTSize records a transform length, so preparing for the direct path leaves it at 0.
        EXPECT_EQ(kernel.FFTSize, c.useFFT ? c.length : 0);
    }
}

TEST(YGaussianKernel, ResultsAreTheSameWithAndWithoutSse)
{
    for (int32_t n : {30, 31}) {
        const std::vector<float> in = RandomSignal(8192, 13u);
        // The kernel is made inside the lambda so that each run computes its own spectrum and none
        // is carried from one setting to the other. Half-lengths 30 and 31 cover the direct and
        // the FFT path.
        const auto [scalar, sse] = WithSseOffAndOn([&] {
            YGaussianKernel kernel;
            SetTaps(kernel, n, 8u);
            return Apply(kernel, in, true);
        });
        EXPECT_TRUE(SameBits(scalar, sse)) << "half-length " << n;
    }
}

// A count of zero or below returns without touching the output, with the FFT allowed and without.
TEST(YGaussianKernel, EmptyBlockWritesNothing)
{
    YGaussianKernel kernel;
    SetTaps(kernel, 31, 1u);
    float out = -7.0f;
    const float in = 1.0f;
    kernel.Apply(&out, &in, 0, true);
    kernel.Apply(&out, &in, -5, false);
    EXPECT_EQ(out, -7.0f);
}

TEST(YGaussianKernel, BlockTooLongForTheFFTIsRefused)
{
    YGaussianKernel kernel;
    SetTaps(kernel, 31, 1u);
    // With the margins this block needs 65536 + 62 samples, which no longer fit a transform of
    // 65536.
    const std::vector<float> in(65536, 0.5f);
    std::vector<float> out(in.size());
    EXPECT_THROW(kernel.Apply(out.data(), in.data(), int32_t(in.size()), true), YException);
    // The refusal comes before a length is recorded, so the kernel does not claim a spectrum it
    // never computed.
    EXPECT_EQ(kernel.FFTSize, 0);
}
