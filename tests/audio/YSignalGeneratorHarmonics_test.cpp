// The harmonics of a period and the randomised tone-colour parameters of the signal generator.
#include "audio/YSignalGenerator.h"

#include "core/YEnumNames.h"
#include "core/YRandom.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<double> Parameters(const YSignalGenerator& generator)
{
    const auto& h = generator.Harmonics;
    const auto& p = h.PostProcess;
    return {h.Harmonicity, h.Slope, h.Fullness, h.FundamentalMinimum, p.Sharpen,
            p.Noise,       p.Clean, p.Compress, p.Harmonize,          h.SampleRatio};
}

} // namespace

TEST(YSignalGeneratorHarmonics, PureSineGivesTheFundamentalAlone)
{
    auto generator = std::make_unique<YSignalGenerator>();
    std::vector<float> sine(YSignalGenerator::Length);
    for (size_t i = 0; i < sine.size(); ++i) {
        sine[i] = float(std::sin(2.0 * std::numbers::pi * double(i) / YSignalGenerator::Length));
    }
    generator->SetHarmonicsFromWaveform(sine.data());
    EXPECT_EQ(generator->Mode, int32_t(YSignalGeneratorMode::Harmonics));
    EXPECT_FLOAT_EQ(generator->Harmonics.Magnitudes[0], 1.0f);
    for (int32_t k = 0; k < YSignalGenerator::MaxHarmonics; ++k) {
        if (k > 0) {
            EXPECT_LT(generator->Harmonics.Magnitudes[k], 0.001f) << k;
        }
        EXPECT_NEAR(generator->Harmonics.Phases[k], 0.0f, 1e-6) << k;
    }
}

TEST(YSignalGeneratorHarmonics, HarmonicsOfTheSynthesisedWaveformComeBack)
{
    auto generator = std::make_unique<YSignalGenerator>();
    generator->Mode = int32_t(YSignalGeneratorMode::Harmonics);
    generator->Harmonics.Count = 4;
    const float magnitudes[4] = {1.0f, 0.0f, 0.5f, 0.8f};
    const float phases[4] = {0.25f, 0.0f, 0.6f, 0.1f};
    for (int32_t k = 0; k < 4; ++k) {
        generator->Harmonics.Magnitudes[k] = magnitudes[k];
        generator->Harmonics.Phases[k] = phases[k];
    }
    generator->ComputeWaveform();
    const std::vector<float> wave(generator->Waveform, generator->Waveform + YSignalGenerator::Length);
    generator->SetHarmonicsFromWaveform(wave.data());
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(generator->Harmonics.Magnitudes[k], magnitudes[k], 1e-3) << k;
        EXPECT_NEAR(generator->Harmonics.Phases[k], phases[k], 1e-4) << k;
    }
}

TEST(YSignalGeneratorHarmonics, SmallRandomizingMovesEachParameterByAtMostTheAmount)
{
    auto generator = std::make_unique<YSignalGenerator>();
    YRandomState.Set(12345u);
    generator->Harmonics.Seed = 777;
    for (int32_t round = 0; round < 200; ++round) {
        const std::vector<double> before = Parameters(*generator);
        generator->RandomizeHarmonics(0.1);
        const std::vector<double> after = Parameters(*generator);
        for (size_t i = 0; i < before.size(); ++i) {
            ASSERT_LE(std::fabs(after[i] - before[i]), 0.1) << "parameter " << i << " round " << round;
            ASSERT_GE(after[i], i == 0 || i == 1 || i == 4 ? -1.0 : 0.0) << "parameter " << i;
            ASSERT_LE(after[i], 1.0) << "parameter " << i;
        }
    }
    EXPECT_EQ(generator->Harmonics.Seed, 777);
}

TEST(YSignalGeneratorHarmonics, FullRandomizingFollowsTheDrawOrder)
{
    auto generator = std::make_unique<YSignalGenerator>();
    // The 15-bit draws from state 1, replayed beside the generator.
    YRandomState.Set(1u);
    YRandomState64.Set(5u);
    std::vector<double> r;
    {
        uint32_t state = 1u;
        for (int32_t i = 0; i < 16; ++i) {
            state = state * 214013u + 2531011u;
            r.push_back(double((state >> 16) & 0x7FFF) / 32767.0);
        }
    }
    generator->RandomizeHarmonics(1.0);
    const auto& h = generator->Harmonics;
    EXPECT_DOUBLE_EQ(h.Harmonicity, std::sqrt(r[0]) * 2.0 - 1.0);
    EXPECT_DOUBLE_EQ(h.Slope, r[1] * r[1] * 2.0 - 1.0);
    EXPECT_DOUBLE_EQ(h.Fullness, r[2]);
    EXPECT_DOUBLE_EQ(h.FundamentalMinimum, std::sqrt(r[3]));
    EXPECT_EQ(uint64_t(h.Seed), 5u * 214013u + 2531011u);
    // Then a choice for each of Sharpen, Noise, Clean, Compress, Harmonize and SampleRatio, with a
    // second draw for a chosen one.
    size_t next = 4;
    std::vector<double> expected;
    for (int32_t i = 0; i < 6; ++i) {
        const bool chosen = r[next++] <= 0.5;
        expected.push_back(chosen ? r[next++] : 0.0);
    }
    expected[0] = expected[0] * 2.0 - 1.0;
    const auto& p = h.PostProcess;
    const std::vector<double> actual = {p.Sharpen, p.Noise, p.Clean, p.Compress, p.Harmonize, h.SampleRatio};
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(YRandomState.Get(), [&] {
        uint32_t state = 1u;
        for (size_t i = 0; i < next; ++i) {
            state = state * 214013u + 2531011u;
        }
        return state;
    }());
}
