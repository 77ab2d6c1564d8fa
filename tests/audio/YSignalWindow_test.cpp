// The analysis windows against double-precision evaluations of their formulas, their complementary
// form, sums, and the Bessel series of the Kaiser window.
#include "audio/YSignalWindow.h"

#include "audio/AudioTexts.h"
#include "audio/YVectorKernels.h"
#include "core/YException.h"
#include "support/SignalTestSupport.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr double pi = std::numbers::pi;

// w[i] for a window of n points, written from the definitions of the types.
double Reference(int32_t type, int32_t i, int32_t n, double attenuation)
{
    // Zero for a window of one point, so the formulas that divide by it return 1.0 for n == 1
    // before they get that far.
    const double last = n - 1;
    switch (type) {
    case YSignalWindowRectangular:
        return 1.0;
    case YSignalWindowHamming:
        return n == 1 ? 1.0 : 0.53836 - 0.46164 * std::cos(2.0 * pi * i / last);
    case YSignalWindowHann:
        // At n = 2 both points are end points, where the formula gives 0, so sizes below 3 are
        // flat instead of empty. Blackman (0.42 - 0.5 + 0.08 = 0) and Bartlett have the same
        // exception for the same reason.
        return n < 3 ? 1.0 : 0.5 * (1.0 - std::cos(2.0 * pi * i / last));
    case YSignalWindowBlackman:
        return n < 3 ? 1.0
                     : 0.42 - 0.5 * std::cos(2.0 * pi * i / last) + 0.08 * std::cos(4.0 * pi * i / last);
    case YSignalWindowCosine:
        return n == 1 ? 1.0 : std::sin(pi * i / last);
    case YSignalWindowLanczos: {
        if (n == 1) {
            return 1.0;
        }
        const double t = 2.0 * i / last - 1.0;
        // The middle point of an odd size has t = 0 (n = 5, i = 2: 2 * 2 / 4 - 1), where sin(t) /
        // t would be 0 / 0; its limit there is 1.
        return std::fabs(t) < 1e-20 ? 1.0 : std::sin(t) / t;
    }
    case YSignalWindowBartlett:
        // The triangle through (0, 0), ((N - 1) / 2, 1) and (N - 1, 0).
        return n < 3 ? 1.0 : 1.0 - std::fabs(2.0 * i / last - 1.0);
    case YSignalWindowGauss: {
        if (n == 1) {
            return 1.0;
        }
        const double h = last / 2.0;
        // The deviation is 0.4 of the half width, so the end points come to exp(-0.5 * 2.5^2) =
        // exp(-3.125), about 0.044.
        return std::exp(-0.5 * std::pow((i - h) / (0.4 * h), 2.0));
    }
    case YSignalWindowKaiser: {
        // Below an attenuation of 20 beta is 0, and the quotient of equal Bessel values makes the
        // window flat.
        const double beta = attenuation >= 20.0 ? 0.1102 * (attenuation - 8.7) : 0.0;
        // Divides by n, not by n - 1 as the other types do: x starts at -1 and ends at 1 - 2 / n,
        // so the window is not symmetric. A single point lies at x = -1 and gets 1 / I0(beta), not
        // 1.
        const double x = 2.0 * (i - n / 2.0) / n;
        return YBesselI0(beta * std::sqrt(1.0 - x * x)) / YBesselI0(beta);
    }
    }
    return 0.0;
}

const char* const typeNames[] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                                 "Lanczos",     "Bartlett", "Gauss", "Kaiser"};

// The attenuation has to be in the window before the build, which derives the Kaiser shape from
// it. The default of 0 leaves a Kaiser window flat.
YSignalWindow Build(int32_t n, int32_t type, bool complementary = false, double attenuation = 0.0)
{
    YSignalWindow window;
    window.KaiserAttenuation = attenuation;
    YBuildSignalWindow(window, n, type, complementary);
    return window;
}

// Sum over k of ((x/2)^k / k!)^2 for k = 0..last.
double PartialBesselSum(double x, int last)
{
    double sum = 0.0;
    for (int k = 0; k <= last; ++k) {
        // Each term is formed from logarithms, lgamma(k + 1) being ln k!, so neither the power nor
        // the factorial can overflow. x must be above 0: for x = 0 the term of k = 0 would be 0
        // times minus infinity.
        sum += std::exp(2.0 * (k * std::log(x / 2.0) - std::lgamma(k + 1.0)));
    }
    return sum;
}

} // namespace

TEST(YSignalWindow, EveryTypeWithinOneUlpOfItsFormula)
{
    for (int32_t type = 0; type <= 8; ++type) {
        // Sizes 1 and 2 reach the special cases of the formulas; the odd sizes from 3 up have an
        // exact middle point and the even ones have none.
        for (int32_t n : {1, 2, 3, 5, 8, 64, 1001}) {
            // For Kaiser, 19 lies below the threshold of 20 and gives beta 0, while 30 gives
            // 0.1102 * 21.3 = 2.34726. The other types ignore the attenuation and run once.
            for (double attenuation : {19.0, 30.0, 60.0}) {
                if (type != YSignalWindowKaiser && attenuation != 60.0) {
                    continue;
                }
                const YSignalWindow window = Build(n, type, false, attenuation);
                ASSERT_EQ(window.values.size(), size_t(n));
                EXPECT_EQ(window.Size, n);
                EXPECT_EQ(window.Type, type);
                for (int32_t i = 0; i < n; ++i) {
                    const double expected = Reference(type, i, n, attenuation);
                    ASSERT_LE(std::fabs(window.values[i] - expected), FloatUlp(expected))
                        << typeNames[type] << " of " << n << " (attenuation " << attenuation << "), point "
                        << i;
                }
            }
        }
    }
}

TEST(YSignalWindow, HammingOfFivePoints)
{
    const YSignalWindow window = Build(5, YSignalWindowHamming);
    // The ends are 0.53836 - 0.46164 = 0.07672, the quarter points have a cosine of 0, and the
    // middle is 0.53836 + 0.46164 = 1.
    const float expected[] = {0.07672f, 0.53836f, 1.0f, 0.53836f, 0.07672f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(window.values[i], expected[i]) << "point " << i;
    }
}

TEST(YSignalWindow, ComplementaryFormAddsUpToOneWithItsShiftedCopy)
{
    for (int32_t n : {8, 7, 64}) {
        const YSignalWindow plain = Build(n, YSignalWindowHann);
        const YSignalWindow window = Build(n, YSignalWindowHann, true);
        const int32_t half = n / 2;
        for (int32_t k = 0; k < half; ++k) {
            // With the loop below this fixes the first half as 1 - plain[half + k]. For size 8,
            // plain[4] is about 0.9505, so point 0 becomes about 0.0495.
            EXPECT_LE(std::fabs(window.values[k] + window.values[half + k] - 1.0), FloatUlp(1.0))
                << "size " << n << ", point " << k;
        }
        // The second half (and a middle point of an odd size) is the plain window.
        for (int32_t k = half; k < n; ++k) {
            EXPECT_EQ(window.values[k], plain.values[k]) << "size " << n << ", point " << k;
        }
    }
}

TEST(YSignalWindow, KaiserBetaFollowsTheAttenuation)
{
    const YSignalWindow flat = Build(32, YSignalWindowKaiser, false, 19.0);
    EXPECT_EQ(flat.values, std::vector<float>(32, 1.0f));

    // 0.1102 * (60 - 8.7) = 5.65326.
    const YSignalWindow window = Build(32, YSignalWindowKaiser, false, 60.0);
    const double beta = 5.65326;
    for (int32_t i = 0; i < 32; ++i) {
        const double x = (i - 16.0) / 16.0;
        const double expected = YBesselI0(beta * std::sqrt(1.0 - x * x)) / YBesselI0(beta);
        EXPECT_LE(std::fabs(window.values[i] - expected), FloatUlp(expected)) << "point " << i;
    }
    // The centre is N/2: the peak is at point 16 of 32, point 0 is the edge.
    EXPECT_EQ(window.values[16], 1.0f);
    EXPECT_FLOAT_EQ(window.values[0], float(1.0 / YBesselI0(beta)));
}

TEST(YBesselI0, SumsTheSeriesUntilATermFallsBelowTheSumOrTwentyFiveTerms)
{
    struct Case
    {
        double x;
        int lastTerm;
    };
    // x = 1: the term of k = 6, 4.7e-10, is the first below 1e-8 of the sum (1.27); x = 40: the
    // terms are still large at k = 25.
    const Case cases[] = {{1.0, 6}, {40.0, 25}};
    for (const Case& c : cases) {
        const double expected = PartialBesselSum(c.x, c.lastTerm);
        // The tolerance is tight enough to show where the series stops: for x = 1 even the term of
        // k = 7, about 2.4e-12, would exceed it if it were added.
        EXPECT_NEAR(YBesselI0(c.x), expected, expected * 1e-13) << "x = " << c.x;
    }
    EXPECT_EQ(YBesselI0(0.0), 1.0);
    for (double x : {0.5, 2.0, 5.65326, 10.0}) {
        // Against the full function the error is that of the cut-off tail, hence a tolerance near
        // the stopping limit of 1e-8 instead of 1e-13.
        EXPECT_NEAR(YBesselI0(x), std::cyl_bessel_i(0.0, x), std::cyl_bessel_i(0.0, x) * 2e-8) << "x = " << x;
    }
}

TEST(YSignalWindow, UnknownTypeIsRefusedAfterResizing)
{
    for (int32_t type : {-1, 9, 1000}) {
        // Starts as a valid window of 4 points with a sum of 1.5, so the size of 10 and the sum of
        // 0 checked below must come from the refused call.
        YSignalWindow window = Build(4, YSignalWindowHann);
        try {
            YBuildSignalWindow(window, 10, type, false);
            ADD_FAILURE() << "type " << type << " accepted";
        } catch (const YException& e) {
            EXPECT_EQ(e.GetMessage().ToStdUtf8(), AudioTexts::UnknownSignalWindowType);
            EXPECT_EQ(e.GetContext().ToStdUtf8(), "");
            EXPECT_EQ(e.GetCode(), 0);
        }
        EXPECT_EQ(window.values.size(), 10u) << "type " << type;
        EXPECT_EQ(window.Sum, 0.0f) << "type " << type;
    }
}

TEST(YSignalWindow, ValuesAreTheSameWithAndWithoutSseAndSumsFollowTheKernels)
{
    for (int32_t type = 0; type <= 8; ++type) {
        for (bool complementary : {false, true}) {
            // 1001 = 4 * 250 + 1, so a loop over four floats at a time has one value left over.
            const int32_t n = 1001;
            const auto [scalar, sse] = WithSseOffAndOn([&] {
                const YSignalWindow window = Build(n, type, complementary, 60.0);
                float sumOfSquares = 0.0f;
                YVectorDot(window.values.data(), window.values.data(), n, &sumOfSquares);
                // The window's sums beside the kernels' own under the same flag.
                EXPECT_EQ(window.Sum, YVectorSum(window.values.data(), n)) << typeNames[type];
                EXPECT_EQ(window.SumOfSquares, sumOfSquares) << typeNames[type];
                return window;
            });
            EXPECT_TRUE(SameBits(scalar.values, sse.values)) << typeNames[type];
            double sum = 0.0;
            for (float v : scalar.values) {
                sum += v;
            }
            // Float additions in another order round differently, so the two sums need not agree
            // bit for bit as the values do. Each is held to the double sum instead.
            EXPECT_NEAR(scalar.Sum, sum, sum * 1e-5) << typeNames[type];
            EXPECT_NEAR(sse.Sum, sum, sum * 1e-5) << typeNames[type];
        }
    }
    EXPECT_EQ(Build(1001, YSignalWindowRectangular).Sum, 1001.0f);
    EXPECT_EQ(Build(1001, YSignalWindowRectangular).SumOfSquares, 1001.0f);
}
