// The harmonics of a period and the randomised tone-colour parameters of the signal generator.
#include "audio/YSignalGenerator.h"

#include "audio/AudioTestSupport.h"
#include "audio/AudioTexts.h"
#include "core/YEnumNames.h"
#include "core/YFormatter.h"
#include "core/YRandom.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The order matters to the randomising test, which picks its lower limit by index: entries 0, 1
// and 4 (Harmonicity, Slope, Sharpen) may go down to -1, the others to 0. A value inserted in the
// middle would shift those indices without any compile error.
std::vector<double> Parameters(const YSignalGenerator& generator)
{
    const auto& h = generator.Harmonics;
    const auto& p = h.PostProcess;
    return {h.Harmonicity, h.Slope, h.Fullness, h.FundamentalMinimum, p.Sharpen,
            p.Noise,       p.Clean, p.Compress, p.Harmonize,          h.SampleRatio};
}

// The spectrum sequence of a Seed, replayed beside the generator.
class Uniforms
{
public:
    explicit Uniforms(int64_t seed) : m_state(YRandomSeed64(seed)) {}
    double Next()
    {
        // The state advances before it is read, so the seeded start state itself is not handed out
        // as a draw.
        m_state = YRandom64::Advance(m_state);
        // Divides by 2^64 to map the whole state range onto 0 to 1; a state of 2^63 gives 0.5.
        return double(m_state) / 18446744073709551616.0;
    }

private:
    uint64_t m_state;
};

// A generator without a sample: Fullness 1 and Slope 0 make each overtone's level its draw
// times the harmonicity factor.
std::unique_ptr<YSignalGenerator> Flat(double harmonicity)
{
    auto generator = std::make_unique<YSignalGenerator>();
    auto& h = generator->Harmonics;
    // The tests replay the same draws with Uniforms(4242), so a change here must be made there
    // too.
    h.Seed = 4242;
    h.Fullness = 1.0;
    h.Slope = 0.0;
    h.Harmonicity = harmonicity;
    h.FundamentalMinimum = 1.0; // the fundamental is 1, the largest level
    return generator;
}

// Copies the whole array whatever Count says, so a comparison also covers the silent harmonics.
std::vector<float> Magnitudes(const YSignalGenerator& generator)
{
    return {generator.Harmonics.Magnitudes, generator.Harmonics.Magnitudes + YSignalGenerator::MaxHarmonics};
}

// The peak is 0.6 * 32767, about 19660, well inside 16 bits. A frequency of 0 makes each sine
// value 0, which is how the last test gets its silent file.
audiotest::Bytes SineWav(double frequency, int32_t frames)
{
    std::vector<int64_t> values;
    for (int32_t i = 0; i < frames; ++i) {
        const double v = 0.6 * std::sin(2.0 * std::numbers::pi * frequency * i / 44100.0);
        values.push_back(int64_t(std::lround(v * 32767.0)));
    }
    return audiotest::Wav(1, 1, 44100, 16, audiotest::Samples(values, 2));
}

} // namespace

TEST(YSignalGeneratorHarmonics, PureSineGivesTheFundamentalAlone)
{
    auto generator = std::make_unique<YSignalGenerator>();
    std::vector<float> sine(YSignalGenerator::Length);
    for (size_t i = 0; i < sine.size(); ++i) {
        // One full cycle spans exactly Length samples, so the end meets the start and no energy
        // leaks into the overtones.
        sine[i] = float(std::sin(2.0 * std::numbers::pi * double(i) / YSignalGenerator::Length));
    }
    generator->SetHarmonicsFromWaveform(sine.data());
    EXPECT_EQ(generator->Mode, int32_t(YSignalGeneratorMode::Harmonics));
    EXPECT_FLOAT_EQ(generator->Harmonics.Magnitudes[0], 1.0f);
    for (int32_t k = 0; k < YSignalGenerator::MaxHarmonics; ++k) {
        if (k > 0) {
            EXPECT_LT(generator->Harmonics.Magnitudes[k], 0.001f) << k;
        }
        // The phase is checked for the near-silent overtones as well: they have to report 0 and
        // not the arbitrary angle of their rounding noise.
        EXPECT_NEAR(generator->Harmonics.Phases[k], 0.0f, 1e-6) << k;
    }
}

TEST(YSignalGeneratorHarmonics, HarmonicsOfTheSynthesisedWaveformComeBack)
{
    auto generator = std::make_unique<YSignalGenerator>();
    generator->Mode = int32_t(YSignalGeneratorMode::Harmonics);
    generator->Harmonics.Count = 4;
    // Harmonic 2 is silent and its phase is 0, because the phase of a silent harmonic cannot be
    // recovered from the waveform. The largest level is 1, so the comparison needs no rescaling.
    const float magnitudes[4] = {1.0f, 0.0f, 0.5f, 0.8f};
    const float phases[4] = {0.25f, 0.0f, 0.6f, 0.1f};
    for (int32_t k = 0; k < 4; ++k) {
        generator->Harmonics.Magnitudes[k] = magnitudes[k];
        generator->Harmonics.Phases[k] = phases[k];
    }
    generator->ComputeWaveform();
    // A copy, so that the input does not alias the Waveform array of the generator that is being
    // changed.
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
    // The changes add up over the rounds, so parameters can drift to the ends of their ranges,
    // where the limits below come into play.
    for (int32_t round = 0; round < 200; ++round) {
        // Taken anew in each round, since the amount limits a single step and not the distance
        // from the start.
        const std::vector<double> before = Parameters(*generator);
        generator->RandomizeHarmonics(0.1);
        const std::vector<double> after = Parameters(*generator);
        for (size_t i = 0; i < before.size(); ++i) {
            ASSERT_LE(std::fabs(after[i] - before[i]), 0.1) << "parameter " << i << " round " << round;
            ASSERT_GE(after[i], i == 0 || i == 1 || i == 4 ? -1.0 : 0.0) << "parameter " << i;
            ASSERT_LE(after[i], 1.0) << "parameter " << i;
        }
    }
    // A small amount keeps the Seed, whereas the full amount in the next test replaces it.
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
        // Sixteen draws are the most that can be needed: four for the first parameters, then up to
        // two for each of the six optional ones.
        for (int32_t i = 0; i < 16; ++i) {
            state = state * 214013u + 2531011u;
            // Both ends are reachable, as 15 bits reach 32767. The first state is 214013 + 2531011
            // = 2745024, whose upper half is 41, so r[0] is 41/32767, about 0.00125.
            r.push_back(double((state >> 16) & 0x7FFF) / 32767.0);
        }
    }
    generator->RandomizeHarmonics(1.0);
    const auto& h = generator->Harmonics;
    EXPECT_DOUBLE_EQ(h.Harmonicity, std::sqrt(r[0]) * 2.0 - 1.0);
    EXPECT_DOUBLE_EQ(h.Slope, r[1] * r[1] * 2.0 - 1.0);
    EXPECT_DOUBLE_EQ(h.Fullness, r[2]);
    EXPECT_DOUBLE_EQ(h.FundamentalMinimum, std::sqrt(r[3]));
    // The Seed comes from the separate 64-bit state, set to 5 above: 5 * 214013 + 2531011 =
    // 3601076. It therefore uses up none of the 15-bit draws, and the choices below start at r[4].
    EXPECT_EQ(uint64_t(h.Seed), 5u * 214013u + 2531011u);
    // Then a choice for each of Sharpen, Noise, Clean, Compress, Harmonize and SampleRatio, with a
    // second draw for a chosen one.
    size_t next = 4;
    std::vector<double> expected;
    for (int32_t i = 0; i < 6; ++i) {
        // The index moves by one or by two, so each choice shifts the draws of those after it.
        // Here r[4], about 0.585, leaves Sharpen out; r[5], about 0.480, picks Noise, which takes
        // r[6], about 0.350.
        const bool chosen = r[next++] <= 0.5;
        expected.push_back(chosen ? r[next++] : 0.0);
    }
    // Sharpen is stretched to -1..1 after the choice, so a Sharpen that was not chosen ends at -1
    // and not at 0.
    expected[0] = expected[0] * 2.0 - 1.0;
    const auto& p = h.PostProcess;
    const std::vector<double> actual = {p.Sharpen, p.Noise, p.Clean, p.Compress, p.Harmonize, h.SampleRatio};
    EXPECT_EQ(actual, expected);
    // Compares the state after exactly as many steps as draws were used, which catches a surplus
    // or missing draw that leaves the parameters themselves correct.
    EXPECT_EQ(YRandomState.Get(), [&] {
        uint32_t state = 1u;
        for (size_t i = 0; i < next; ++i) {
            state = state * 214013u + 2531011u;
        }
        return state;
    }());
}

TEST(YSignalGeneratorHarmonics, SameSeedAndParametersGiveTheSameSpectrum)
{
    auto first = Flat(0.3);
    auto second = Flat(0.3);
    first->Harmonics.Fullness = second->Harmonics.Fullness = 0.6;
    first->AnalyseSample();
    second->AnalyseSample();
    EXPECT_EQ(Magnitudes(*first), Magnitudes(*second));
    EXPECT_EQ(std::vector<float>(first->Harmonics.Phases, first->Harmonics.Phases + 256),
              std::vector<float>(second->Harmonics.Phases, second->Harmonics.Phases + 256));
    // No sample was loaded. The status reports that, yet the spectrum is still generated from the
    // parameters.
    EXPECT_EQ(first->Harmonics.Status.ToStdUtf8(), AudioTexts::SampleTooShort);
    second->Harmonics.Seed = 4243;
    second->AnalyseSample();
    EXPECT_NE(Magnitudes(*first), Magnitudes(*second));
}

TEST(YSignalGeneratorHarmonics, GeneratedLevelsFollowDrawsAndIntervalWeights)
{
    // Harmonic 3 lies 19.02 semitones up: nearest 19, class 7 (0.8), deviation 0.02.
    const double t3 = 12.0 * std::log2(3.0);
    // The factor falls with the square of twice the deviation: 2 * 0.01955 = 0.0391, squared
    // 0.0015, which leaves about 0.7985. Harmonic 2 is an exact octave and keeps 1.
    const double third = 0.8 - std::pow(2.0 * (t3 - 19.0), 2);
    struct Case
    {
        const char* name;
        double harmonicity;
        double second, third; // harmonicity factors of harmonics 2 and 3
    };
    const Case cases[] = {{"harmonicity 0", 0.0, 1.0, 1.0}, {"harmonicity 0.5", 0.5, 1.0, third}};
    for (const Case& c : cases) {
        auto generator = Flat(c.harmonicity);
        generator->AnalyseSample();
        Uniforms u(4242);
        u.Next(); // the fundamental
        std::vector<double> fullness(256), phases(256);
        // Each overtone takes its phase first and its level second. Swapping the two lines would
        // pair every level with the wrong draw.
        for (int32_t k = 1; k < 256; ++k) {
            phases[size_t(k)] = u.Next();
            fullness[size_t(k)] = u.Next();
        }
        const auto& h = generator->Harmonics;
        EXPECT_FLOAT_EQ(h.Magnitudes[0], 1.0f) << c.name;
        EXPECT_FLOAT_EQ(h.Magnitudes[1], float(fullness[1] * c.second)) << c.name;
        EXPECT_FLOAT_EQ(h.Magnitudes[2], float(fullness[2] * c.third)) << c.name;
        EXPECT_FLOAT_EQ(h.Phases[5], float(phases[5])) << c.name;
        // Only with harmonicity 0 is the factor known to be 1 for all overtones, so the level can
        // be compared directly with the draw.
        if (c.harmonicity == 0.0) {
            for (int32_t k = 1; k < 256; ++k) {
                ASSERT_FLOAT_EQ(h.Magnitudes[k], float(fullness[size_t(k)])) << c.name << " " << k;
            }
        }
    }
}

TEST(YSignalGeneratorHarmonics, FullnessZeroLeavesMostOvertonesOut)
{
    auto generator = Flat(0.0);
    generator->Harmonics.Fullness = 0.0;
    generator->AnalyseSample();
    // Of the 255 overtones about 255 * 1000/1201 = 212 should be silent. The limits leave room
    // around that number, and the fixed Seed makes the count repeatable.
    int32_t silent = 0;
    for (int32_t k = 1; k < 256; ++k) {
        silent += generator->Harmonics.Magnitudes[k] == 0.0f ? 1 : 0;
    }
    // lo = -1000, hi = 201: a draw gives 0 below 1000/1201, about five in six.
    EXPECT_GT(silent, 185);
    EXPECT_LT(silent, 240);
}

TEST(YSignalGeneratorHarmonics, ShapingStagesFollowTheirFormulas)
{
    auto plain = Flat(0.0);
    plain->AnalyseSample();
    const std::vector<float> base = Magnitudes(*plain);
    Uniforms noise(4242);
    // The spectrum uses one draw for the fundamental and two for each of 255 overtones, 511 in
    // all. The noise stage goes on from there in the same sequence.
    for (int32_t i = 0; i < 511; ++i) {
        noise.Next();
    }
    std::vector<float> noisy(base);
    // Starts at 1 because the fundamental gets no noise and takes no draw for it.
    for (size_t k = 1; k < 256; ++k) {
        noisy[k] = std::clamp(0.25f * float(2.0 * noise.Next() - 1.0) + base[k], 0.0f, 1.0f);
    }
    struct Case
    {
        const char* name;
        // A pointer to member lets one loop set a different stage in each case.
        double YSignalGenerator::PostProcessRecord::*stage;
        double value;
        std::function<float(size_t)> expected;
    };
    // R is 0.2505 and Kc 0.7495. The compress curve is two straight lines that meet at (R, Kc),
    // lifting quiet levels, and the second one reaches Kc + R = 1 at level 1.
    const float R = float(0.5 - 0.499 * 0.5), Kc = 1.0f - R;
    // With q = 0.5, t is 0.45 and f is 10. Levels below 0.45 become 0, 0.475 becomes 0.25, and at
    // 0.5 the ramp meets the unchanged levels without a jump.
    const float q = 0.5f, t = float(0.9 * q), f = float(q / (q - t));
    const Case cases[] = {
        {"sharpen", &YSignalGenerator::PostProcessRecord::Sharpen, 0.5,
         [&](size_t k) { return float(std::pow(base[k], 2.0)); }},
        {"noise", &YSignalGenerator::PostProcessRecord::Noise, 0.25, [&](size_t k) { return noisy[k]; }},
        {"clean", &YSignalGenerator::PostProcessRecord::Clean, 0.5,
         [&](size_t k) { return base[k] < t   ? 0.0f
                                : base[k] < q ? f * (base[k] - t)
                                              : base[k]; }},
        {"compress", &YSignalGenerator::PostProcessRecord::Compress, 0.5,
         [&](size_t k) {
             return base[k] < R ? float(Kc / R) * base[k] : Kc + float(R / Kc) * (base[k] - R);
         }},
    };
    for (const Case& c : cases) {
        auto generator = Flat(0.0);
        generator->Harmonics.PostProcess.*c.stage = c.value;
        generator->AnalyseSample();
        for (size_t k = 0; k < 256; ++k) {
            ASSERT_FLOAT_EQ(generator->Harmonics.Magnitudes[k], std::clamp(c.expected(k), 0.0f, 1.0f))
                << c.name << " " << k;
        }
    }
    // Harmonize: harmonic 64 adds to 128 and 256; 128 adds to 256 first, from its own level.
    auto generator = Flat(0.0);
    generator->Harmonics.PostProcess.Harmonize = 0.5;
    generator->AnalyseSample();
    std::vector<float> expected(base);
    // Going downwards, each harmonic is read before any lower one adds to it, so it passes on its
    // plain level. Upwards, the additions would compound. A level of 0.8 at harmonic 64 gives 0.4
    // to 128 and 0.2 to 256.
    for (int32_t h = 128; h >= 1; --h) {
        float v = expected[size_t(h - 1)];
        for (int32_t octave = 2 * h; octave <= 256 && v >= 1e-5f; octave *= 2) {
            v *= 0.5f;
            expected[size_t(octave - 1)] += v;
        }
    }
    for (size_t k = 0; k < 256; ++k) {
        // The limit of 1 applies once, after all additions; the sums above may exceed it.
        ASSERT_FLOAT_EQ(generator->Harmonics.Magnitudes[k], std::min(expected[k], 1.0f)) << k;
    }
}

TEST(YSignalGeneratorHarmonics, LoadedSampleIsAnalysedOrReported)
{
    streamtest::TempFolder folder;
    struct Case
    {
        const char* name;
        audiotest::Bytes wav;
        bool analysed;
        const char* status;
    };
    const Case cases[] = {
        {"220 Hz", SineWav(220.0, 44100), true, nullptr},
        {"10,000 frames", SineWav(220.0, 10000), true, nullptr},
        {"too short", SineWav(220.0, 8000), false, AudioTexts::SampleTooShort},
        {"silence", SineWav(0.0, 44100), false, AudioTexts::PitchNotDetected},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Path("sample.wav");
        streamtest::WriteFile(path, c.wav);
        // Flat fills the overtones with draws, so a spectrum taken from the sample and a generated
        // one are easy to tell apart below.
        auto generator = Flat(0.0);
        generator->Harmonics.Sample.LoadWav(YString::FromUtf8(path));
        generator->Harmonics.SampleRatio = 1.0;
        generator->AnalyseSample();
        const auto& h = generator->Harmonics;
        if (c.analysed) {
            EXPECT_EQ(generator->Mode, int32_t(YSignalGeneratorMode::Harmonics)) << c.name;
            // A 220 Hz period is 200.45 samples; the cut period runs to the next crossing.
            const std::string status = h.Status.ToStdUtf8();
            // rfind with position 0 tests for a prefix. The pitch is left open after its first
            // digit, because the detected value need not be exactly 220.
            EXPECT_EQ(status.rfind("Sample analyzed successfully.\nDetected pitch 2", 0), 0u) << status;
            EXPECT_NE(status.find(", length of a period 20"), std::string::npos) << status;
            EXPECT_EQ(h.Period.Length, 8192) << c.name;
            // SampleRatio 1 keeps the analysed sine: the fundamental alone.
            EXPECT_FLOAT_EQ(h.Magnitudes[0], 1.0f) << c.name;
            // A loose limit, since the cut period does not match a true cycle to the sample.
            EXPECT_LT(h.Magnitudes[1], 0.1f) << c.name;
        } else {
            EXPECT_EQ(h.Status.ToStdUtf8(), c.status) << c.name;
            EXPECT_FLOAT_EQ(h.Magnitudes[0], 1.0f) << c.name; // still generated
            EXPECT_GT(h.Magnitudes[1], 0.0f) << c.name;
        }
    }
}
