// The autocorrelation period estimate of the pitch detector.
#include "audio/YPitchFFTBase.h"

#include "core/YException.h"
#include "support/SignalTestSupport.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks the period estimate on signals with a known period, on input that has none, on both the
// scalar and the SSE path, and at the longest accepted block. Small helpers build the signals from
// a function of the sample index. An estimate returns the period and also leaves PeriodCount in
// the object, so the tests look at both.
std::vector<float> Signal(int32_t count, const std::function<float(int32_t)>& sample)
{
    std::vector<float> signal(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        signal[i] = sample(i);
    }
    return signal;
}

float Sine(int32_t i, double period)
{
    return float(std::sin(2.0 * std::numbers::pi * i / period));
}

} // namespace

TEST(YPitchFFTBase, EstimatesThePeriodOrReportsSilence)
{
    struct Case
    {
        const char* name;
        std::vector<float> samples;
        int32_t period, periodCount;
    };
    // The count is the block length over the period: 1000 / 100 = 10, 4096 / 64 = 64. A loud block
    // without a sign change counts as one period of its full length, while silence or fewer than
    // two samples gives -1 for both.
    const Case cases[] = {
        {"sine of period 100", Signal(1000, [](int32_t i) { return Sine(i, 100.0); }), 100, 10},
        {"sine of period 64 in a frame", Signal(4096, [](int32_t i) { return 0.3f * Sine(i, 64.0); }), 64,
         64},
        {"saw of period 50", Signal(500, [](int32_t i) { return float(i % 50) / 25.0f - 1.0f; }), 50, 10},
        {"zeros", std::vector<float>(1000, 0.0f), -1, -1},
        {"too quiet", std::vector<float>(100, 1e-4f), -1, -1},
        {"no sign change", std::vector<float>(300, 0.5f), 300, 1},
        {"two samples", {0.5f, -0.5f}, 2, 1},
        {"one sample", {0.5f}, -1, -1},
        {"no samples", {}, -1, -1},
    };
    for (const Case& c : cases) {
        YPitchFFTBase<4096> pitch;
        // A leftover count that must be overwritten in each case, including those that find no
        // period.
        pitch.PeriodCount = 99;
        EXPECT_EQ(pitch.EstimatePeriod(c.samples.data(), int32_t(c.samples.size())), c.period) << c.name;
        EXPECT_EQ(pitch.PeriodCount, c.periodCount) << c.name;
    }
}

TEST(YPitchFFTBase, EstimatesAreTheSameWithAndWithoutSse)
{
    const std::vector<float> noise = RandomSignal(4096, 17u);
    const std::vector<float> tone =
        Signal(4096, [](int32_t i) { return Sine(i, 93.7) + 0.2f * Sine(i, 31.0); });
    for (const std::vector<float>* samples : {&noise, &tone}) {
        const auto [scalar, sse] = WithSseOffAndOn([&] {
            YPitchFFTBase<4096> pitch;
            const int32_t period = pitch.EstimatePeriod(samples->data(), int32_t(samples->size()));
            // The work buffer is returned too, so a difference in the intermediate values shows
            // even where the rounded period agrees.
            return std::make_pair(period, pitch.work);
        });
        EXPECT_EQ(scalar.first, sse.first);
        EXPECT_TRUE(SameBits(scalar.second, sse.second));
    }
}

TEST(YPitchFFTBase, BlockLongerThanHalfTheLargestTransformIsRefused)
{
    YPitchFFTBase<4096> pitch;
    const std::vector<float> samples(32769, 0.5f);
    EXPECT_THROW(pitch.EstimatePeriod(samples.data(), int32_t(samples.size())), YException);
    // The largest block that fits.
    EXPECT_EQ(pitch.EstimatePeriod(samples.data(), 32768), 32768);
}
