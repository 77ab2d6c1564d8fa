// The real FFT against a naive double-precision DFT in the packed layout, its inverse, its sign
// convention and sizes, and the conjugate product of spectra.
#include "audio/YRealFFT.h"

#include "audio/AudioTexts.h"
#include "core/YException.h"
#include "support/SignalTestSupport.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The packed spectrum [R0, R(N/2), Re1, Im1, ...] of x by the definition, X[k] = sum x[j] e^(-2 pi i jk/N).
std::vector<double> NaiveSpectrum(const std::vector<float>& x)
{
    const size_t n = x.size();
    // One full turn is tabulated once. The factor e^(-2 pi i jk/N) repeats every N steps of jk, so
    // the product is reduced modulo n to index the tables: for n = 8, j = 3 and k = 5 give 15 % 8
    // = 7. The angle stays below one turn, which keeps the reference accurate for high bins.
    std::vector<double> cosines(n), sines(n);
    for (size_t j = 0; j < n; ++j) {
        cosines[j] = std::cos(2.0 * std::numbers::pi * double(j) / double(n));
        sines[j] = std::sin(2.0 * std::numbers::pi * double(j) / double(n));
    }
    // Both outputs are cleared before summing, so a caller may pass the same scratch variable
    // again.
    const auto bin = [&](size_t k, double& re, double& im) {
        re = 0.0;
        im = 0.0;
        for (size_t j = 0; j < n; ++j) {
            re += double(x[j]) * cosines[(j * k) % n];
            im -= double(x[j]) * sines[(j * k) % n];
        }
    };
    std::vector<double> packed(n);
    // Takes the imaginary parts of bins 0 and N/2. For a real signal they vanish by definition,
    // and the packed layout has no place for them.
    double im = 0.0;
    bin(0, packed[0], im);
    // At size 1 the bins 0 and N/2 are the same one and there is no element 1 to write.
    if (n == 1) {
        return packed;
    }
    bin(n / 2, packed[1], im);
    // Size 2 skips this loop. For n = 8 the bins 1 to 3 fill elements 2 to 7, which together with
    // the two real bins makes exactly n values.
    for (size_t k = 1; k < n / 2; ++k) {
        bin(k, packed[2 * k], packed[2 * k + 1]);
    }
    return packed;
}

// Elements 0 and 1 are two separate real bins, so each counts by its absolute value; from element
// 2 on a bin is a pair and counts by its length. Taking elements 0 and 1 as a pair would overstate
// the peak and loosen the tolerance built on it. The spectrum must not be empty.
double LargestBinMagnitude(const std::vector<double>& packed)
{
    double largest = std::fabs(packed[0]);
    if (packed.size() > 1) {
        largest = std::max(largest, std::fabs(packed[1]));
    }
    // Written as k + 1 < size rather than k < size - 1, so the pair's second element stays in
    // range whatever the size.
    for (size_t k = 2; k + 1 < packed.size(); k += 2) {
        largest = std::max(largest, std::hypot(packed[k], packed[k + 1]));
    }
    return largest;
}

double LargestMagnitude(const std::vector<float>& values)
{
    double largest = 0.0;
    for (float v : values) {
        largest = std::max(largest, std::fabs(double(v)));
    }
    return largest;
}

// Both ends are included: 1 to 1024 gives eleven sizes. The start must be positive, since doubling
// 0 never passes the end, and the end must stay below 2^30 so that the last doubling fits in
// int32_t.
std::vector<int32_t> PowersOfTwo(int32_t from, int32_t to)
{
    std::vector<int32_t> sizes;
    for (int32_t n = from; n <= to; n *= 2) {
        sizes.push_back(n);
    }
    return sizes;
}

// The transform works in place, so the data is taken by value and the caller's signal stays as it
// was. It must hold n samples. A new record is used each time, with DivideInverseByN and Scale at
// their defaults.
std::vector<float> Forward(int32_t n, std::vector<float> data)
{
    YRealFFT fft;
    fft.SetSize(n);
    fft.Forward(data.data());
    return data;
}

} // namespace

TEST(YRealFFT, ForwardMatchesTheDefinitionWithinTwoUlpPerStage)
{
    for (int32_t n : PowersOfTwo(1, 1024)) {
        const std::vector<float> input = RandomSignal(n, uint32_t(n));
        const std::vector<double> expected = NaiveSpectrum(input);
        const std::vector<float> spectrum = Forward(n, input);
        // The bound grows with the log2(n) stages: size 1024 allows 20 ulp, and size 1 allows 0,
        // so there the output must equal the input. It is measured at the largest bin instead of
        // at each element, because a small bin can be the difference of large terms and carries
        // their rounding.
        const double tolerance = 2.0 * std::log2(double(n)) * FloatUlp(LargestBinMagnitude(expected));
        for (int32_t i = 0; i < n; ++i) {
            ASSERT_LE(std::fabs(double(spectrum[i]) - expected[i]), tolerance)
                << "size " << n << ", packed element " << i;
        }
    }
}

TEST(YRealFFT, InverseOfForwardGivesTheInputBack)
{
    struct Case
    {
        const char* name;
        bool divide;
        float scale;
        // The gain expected after the round trip is factor * n + constant. At n = 1024 "not
        // divided" gives 1024, "scaled only" gives 512 and "divided and scaled" gives 0.75. That
        // last value also shows that Scale takes effect once per round trip; twice would give
        // 0.5625.
        double factor; // of N
        double constant;
    };
    const Case cases[] = {
        {"divided by N", true, 1.0f, 0.0, 1.0},
        {"not divided", false, 1.0f, 1.0, 0.0},
        {"divided and scaled", true, 0.75f, 0.0, 0.75},
        {"scaled only", false, 0.5f, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        for (int32_t n : PowersOfTwo(1, 65536)) {
            const std::vector<float> input = RandomSignal(n, 7u * uint32_t(n), 3.0f);
            std::vector<float> data = input;
            YRealFFT fft;
            fft.DivideInverseByN = c.divide;
            fft.Scale = c.scale;
            fft.SetSize(n);
            fft.Forward(data.data());
            fft.Inverse(data.data());
            const double factor = c.factor * n + c.constant;
            // Scale rounds once more.
            const double stages = 4.0 * std::log2(double(n)) + (c.scale != 1.0f ? 1.0 : 0.0);
            // Two transforms at 2 ulp per stage give the factor 4, so n = 1024 allows 40 ulp, or
            // 41 with a scale. The ulp is taken at the largest expected output, after the gain. At
            // size 1 without a scale the tolerance is 0.
            const double tolerance = stages * FloatUlp(LargestMagnitude(input) * factor);
            for (int32_t i = 0; i < n; ++i) {
                ASSERT_LE(std::fabs(double(data[i]) - double(input[i]) * factor), tolerance)
                    << c.name << ", size " << n << ", sample " << i;
            }
        }
    }
}

TEST(YRealFFT, CosineAndSineLandOnTheirBinWithTheForwardSign)
{
    const int32_t n = 64;
    // With n = 64 the complex bins run from 1 to 31, so this takes both ends and one between. Bin
    // 31 sits in the last two elements, 62 and 63.
    for (int32_t k : {1, 5, 31}) {
        std::vector<float> cosine(n), sine(n);
        for (int32_t j = 0; j < n; ++j) {
            const double angle = 2.0 * std::numbers::pi * double(k * j) / n;
            cosine[j] = float(std::cos(angle));
            sine[j] = float(std::sin(angle));
        }
        const std::vector<float> c = Forward(n, cosine), s = Forward(n, sine);
        // The cosine sums cos^2 over 64 samples, which is 32. The sine gives -32 in the imaginary
        // part because of the minus in the exponent; a transform with the opposite sign would give
        // +32 and fail only there.
        EXPECT_NEAR(c[2 * k], n / 2.0, 1e-4) << "cosine at bin " << k;
        EXPECT_NEAR(c[2 * k + 1], 0.0, 1e-4) << "cosine at bin " << k;
        EXPECT_NEAR(s[2 * k], 0.0, 1e-4) << "sine at bin " << k;
        EXPECT_NEAR(s[2 * k + 1], -n / 2.0, 1e-4) << "sine at bin " << k;
    }
    // The two real bins: a constant at element 0, the alternating signal at element 1.
    std::vector<float> constant(n, 1.0f), alternating(n);
    for (int32_t j = 0; j < n; ++j) {
        alternating[j] = j % 2 == 0 ? 1.0f : -1.0f;
    }
    const std::vector<float> c = Forward(n, constant), a = Forward(n, alternating);
    // Exact comparison is possible here: the sums of 1 and -1 are small whole numbers that a float
    // holds without rounding.
    EXPECT_EQ(c[0], float(n));
    EXPECT_EQ(c[1], 0.0f);
    EXPECT_EQ(a[0], 0.0f);
    EXPECT_EQ(a[1], float(n));
}

TEST(YRealFFT, TheSmallestSizesAreExact)
{
    std::vector<float> one = {0.375f};
    YRealFFT fft;
    fft.DivideInverseByN = true;
    fft.SetSize(1);
    fft.Forward(one.data());
    EXPECT_EQ(one[0], 0.375f);
    fft.Inverse(one.data());
    EXPECT_EQ(one[0], 0.375f);

    std::vector<float> two = {0.5f, 0.25f};
    fft.SetSize(2);
    fft.Forward(two.data());
    EXPECT_EQ(two, (std::vector<float>{0.75f, 0.25f}));
    fft.Inverse(two.data());
    EXPECT_EQ(two, (std::vector<float>{0.5f, 0.25f}));
}

TEST(YRealFFT, SetSizeWithTheCurrentSizeChangesNothing)
{
    YRealFFT fft;
    fft.DivideInverseByN = true;
    fft.Scale = 2.0f;
    fft.SetSize(256);
    const std::vector<float> input = RandomSignal(256, 3u);
    std::vector<float> first = input;
    fft.Forward(first.data());
    fft.SetSize(256);
    EXPECT_EQ(fft.GetSize(), 256);
    EXPECT_EQ(fft.GetOrder(), 8);
    EXPECT_TRUE(fft.DivideInverseByN);
    EXPECT_EQ(fft.Scale, 2.0f);
    // The first transform overwrote its buffer, so the second starts from a new copy of the input.
    // The results are compared bit for bit, without a tolerance.
    std::vector<float> second = input;
    fft.Forward(second.data());
    EXPECT_TRUE(SameBits(first, second));
}

TEST(YRealFFT, SizesOtherThanPowersOfTwoUpTo65536AreRefused)
{
    // Covers zero, a negative size, sizes that are no power of two, the first size above the
    // limit, and 131072, which is a power of two and fails on the limit alone.
    for (int32_t n : {0, -4, 3, 6, 1000, 65537, 131072}) {
        YRealFFT fft;
        fft.SetSize(16);
        try {
            fft.SetSize(n);
            // Without this a size that is accepted would pass unnoticed, as the checks in the
            // handler would not run.
            ADD_FAILURE() << "size " << n << " accepted";
        } catch (const YException& e) {
            EXPECT_EQ(e.GetMessage().ToStdUtf8(),
                      "The FFT size " + std::to_string(n) + " is not a power of two from 1 to 65536.");
        }
        // The record keeps its size and still transforms.
        EXPECT_EQ(fft.GetSize(), 16) << "after size " << n;
        std::vector<float> data(16, 1.0f);
        fft.Forward(data.data());
        EXPECT_EQ(data[0], 16.0f) << "after size " << n;
    }
}

TEST(YRealFFT, TransformsAreTheSameWithAndWithoutSse)
{
    for (int32_t n : PowersOfTwo(1, 65536)) {
        const std::vector<float> input = RandomSignal(n, 11u * uint32_t(n));
        // The lambda builds its own record and buffers, so neither run sees anything the other
        // left behind. The forward result is copied before the inverse, which would overwrite it.
        // The comparison has no tolerance, so a vector path has to round exactly as the scalar one
        // does.
        const auto [scalar, sse] = WithSseOffAndOn([&] {
            YRealFFT fft;
            fft.DivideInverseByN = true;
            fft.Scale = 0.3f; // scaling goes through the vector kernel
            fft.SetSize(n);
            std::vector<float> spectrum = input;
            fft.Forward(spectrum.data());
            std::vector<float> back = spectrum;
            fft.Inverse(back.data());
            return std::make_pair(spectrum, back);
        });
        EXPECT_TRUE(SameBits(scalar.first, sse.first)) << "forward, size " << n;
        EXPECT_TRUE(SameBits(scalar.second, sse.second)) << "inverse, size " << n;
    }
}

TEST(YMultiplyConjugate, MatchesADoubleReferenceAlsoInPlace)
{
    // An odd number of pairs leaves a remainder for a kernel that handles several pairs per step.
    const int32_t n = 37;
    const std::vector<float> a = RandomSignal(2 * n, 21u, 4.0f), b = RandomSignal(2 * n, 22u, 4.0f);
    struct Case
    {
        const char* name;
        int target; // 0 a separate output, 1 over a, 2 over b
    };
    for (const Case c : {Case{"separate", 0}, Case{"over a", 1}, Case{"over b", 2}}) {
        // The function gets copies, because the in-place cases overwrite an operand while the
        // expected values below are still computed from a and b.
        std::vector<float> out(2 * n, -1.0f), x = a, y = b;
        float* target = c.target == 1 ? x.data() : c.target == 2 ? y.data() : out.data();
        YMultiplyConjugate(target, x.data(), y.data(), n);
        for (int32_t k = 0; k < n; ++k) {
            const double ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
            // This is a times the conjugate of b, so swapping the operands would flip the sign of
            // the imaginary part.
            const double re = ar * br + ai * bi, im = ai * br - ar * bi;
            // The tolerance follows the larger product, not the result. Products of 4 and -3.99
            // leave 0.01, yet their rounding is of the size that belongs to 4.
            const double reUlp = FloatUlp(std::max(std::fabs(ar * br), std::fabs(ai * bi)));
            const double imUlp = FloatUlp(std::max(std::fabs(ai * br), std::fabs(ar * bi)));
            EXPECT_LE(std::fabs(target[2 * k] - re), 2.0 * reUlp) << c.name << ", real part " << k;
            EXPECT_LE(std::fabs(target[2 * k + 1] - im), 2.0 * imUlp) << c.name << ", imaginary part " << k;
        }
    }
}

// A count of zero or below must leave the output alone. Had a pair been written, it would read 12
// and 0 instead of -1.
TEST(YMultiplyConjugate, NoCountWritesNothing)
{
    std::vector<float> out(4, -1.0f);
    const std::vector<float> a(4, 2.0f), b(4, 3.0f);
    YMultiplyConjugate(out.data(), a.data(), b.data(), 0);
    YMultiplyConjugate(out.data(), a.data(), b.data(), -3);
    EXPECT_EQ(out, std::vector<float>(4, -1.0f));
}
