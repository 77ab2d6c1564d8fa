// The signal generator: its shape tables against their recurrences and formulas, the Normal-mode
// combination of shape, envelope, steps and custom sample against double-precision references,
// each shape operation, Harmonics-mode synthesis, and the helpers it builds on.
#include "audio/YSignalGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioTexts.h"
#include "audio/YEnvelopeComputer.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YRandom.h"
#include "support/SignalTestSupport.h"

namespace {

// One period is 8,192 samples. The waveform array has one more element, index N, which repeats
// sample 0.
constexpr int32_t N = YSignalGenerator::Length;
constexpr double pi = std::numbers::pi;

const YSignalGeneratorTables& Tables()
{
    return YSignalGenerator::Tables();
}

// Takes the period alone, without the repeated element at N, so sizes match the reference vectors.
std::vector<float> Waveform(const YSignalGenerator& generator)
{
    return std::vector<float>(generator.Waveform, generator.Waveform + N);
}

// Computes and checks the wrap-around copy that every computation leaves.
std::vector<float> Compute(YSignalGenerator& generator)
{
    generator.ComputeWaveform();
    EXPECT_EQ(generator.Waveform[N], generator.Waveform[0]);
    return Waveform(generator);
}

// The values divided by their largest magnitude, floored at 0.1 as the generator does.
std::vector<double> Normalised(std::vector<double> values)
{
    double peak = 0.0;
    for (double v : values)
        peak = std::max(peak, std::fabs(v));
    // A constant 0.05 is divided by 0.1 and becomes 0.5, not 1. The floor also keeps silence at 0
    // instead of dividing by zero.
    peak = std::max(peak, 0.1);
    for (double& v : values)
        v /= peak;
    return values;
}

// A failed ASSERT leaves only this helper, so the first wrong sample is reported and the calling
// test goes on.
void ExpectNear(const std::vector<float>& actual, const std::vector<double>& expected, double tolerance,
                const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        ASSERT_NEAR(actual[i], expected[i], tolerance) << what << " at sample " << i;
    }
}

// The phase counts in periods, not radians: 0.25 starts the sine at its top.
std::vector<double> Sine(double periods = 1.0, double phase = 0.0)
{
    std::vector<double> values(N);
    for (int32_t i = 0; i < N; ++i)
        values[size_t(i)] = std::sin(2.0 * pi * (periods * i / N + phase));
    return values;
}

// Reads the envelope of a new generator at i / N, from 0 to just below 1, so the reference follows
// the default points without repeating them.
std::vector<double> DefaultEnvelope()
{
    YSignalGenerator generator;
    YEnvelopeComputer computer(generator.Envelope);
    std::vector<double> values(N);
    for (int32_t i = 0; i < N; ++i)
        values[size_t(i)] = computer.GetValue(double(i) / N);
    return values;
}

// The default steps (1, -1, ... over eight steps of 1,024 samples) at a level.
std::vector<double> DefaultSteps(double level)
{
    std::vector<double> values(N);
    // The integer division numbers the steps 0 to 7: samples 0 to 1,023 get +level, 1,024 to 2,047
    // get -level, and so on.
    for (int32_t i = 0; i < N; ++i)
        values[size_t(i)] = ((i / 1024) % 2 == 0 ? 1.0 : -1.0) * level;
    return values;
}

TEST(YSignalGeneratorTables, NoiseAndMessFollowTheirRecurrencesBitForBit)
{
    // Both states are unsigned because the recurrences rely on wrapping modulo 2^32; signed
    // overflow would be undefined.
    uint32_t noise = 0;
    uint32_t mess = 0;
    for (int32_t i = 0; i < N; ++i) {
        // Noise advances before its sample is taken, while mess is read first and advanced
        // afterwards. The first noise state is 2531011, whose upper bits give 38, so sample 0 is
        // 38 * 2 / 32767 - 1, about -0.9977.
        noise = noise * 214013u + 2531011u;
        const float expectedNoise = float(double((noise >> 16) & 0x7FFF) * 2.0 / 32767.0 - 1.0);
        const float expectedMess = float(double((mess ^ 0xCCDD1122u) % 1000000u) * 2e-6 - 1.0);
        mess += 0x4246859Au;
        ASSERT_EQ(Tables().Base[14][i], expectedNoise) << "noise at " << i;
        ASSERT_EQ(Tables().Base[15][i], expectedMess) << "mess at " << i;
    }
}

TEST(YSignalGeneratorTables, BaseShapesAtChosenSamples)
{
    // Half a period is 4,096 samples. Cases in the second half use a mirrored or shifted index and
    // a minus sign: 5,000 is 904 samples into the negative half, and 7,000 has the same magnitude
    // as 8,192 - 7,000 = 1,192.
    const auto sine = [](int32_t i) { return std::sin(pi * i / 4096.0); };
    // The rectangle's edges climb by 1/15 per sample, so index 5 gives 1/3 and index 15 the full
    // level. The saw values lie on 1 - i / 8192, which is 0.5 at 4,096, and the full saw's on 1 -
    // 2i / 8192, which is -0.5 at 6,144.
    struct Case
    {
        const char* name;
        int32_t table;
        int32_t index;
        double expected;
    } cases[] = {
        {"exponential quarter", 0, 1024, std::pow(0.5, 4.0)},
        {"exponential mirrored", 0, 4096 - 1024, std::pow(0.5, 4.0)},
        {"exponential negative half", 0, 4096 + 1024, -std::pow(0.5, 4.0)},
        {"triangle top", 1, 2048, 1.0},
        {"triangle falling", 1, 3072, 0.5},
        {"triangle bottom", 1, 6144, -1.0},
        {"triangle end", 1, 8191, -1.0 / 2048},
        {"sine power 8", 2, 1000, std::pow(sine(1000), 8.0)},
        {"sine power 4", 3, 5000, -std::pow(sine(904), 4.0)},
        {"sine square", 4, 7000, -std::pow(sine(8192 - 7000), 2.0)},
        {"sine", 5, 1234, std::sin(2.0 * pi * 1234 / N)},
        {"sine square root", 9, 300, std::sqrt(sine(300))},
        {"sine 4-root uses 0.2", 10, 300, std::pow(sine(300), 0.2)},
        {"rectangle first edge", 11, 0, 0.0},
        {"rectangle rising", 11, 5, 5.0 / 15},
        {"rectangle top", 11, 15, 1.0},
        {"rectangle plateau", 11, 2000, 1.0},
        {"rectangle falling edge", 11, 4095, 0.0},
        {"rectangle second half", 11, 4096 + 3, -3.0 / 15},
        {"rectangle last", 11, 8191, 0.0},
        {"saw is not centred", 12, 4096, 0.5},
        {"saw end", 12, 8191, 1.0 / 8192},
        {"full saw", 13, 6144, -0.5},
        {"harmonics", 6, 1000,
         0.5 * std::sin(2 * pi * 1000 / N) + 0.3 * std::sin(2 * pi * 2000 / N) +
             0.1 * std::sin(2 * pi * 4000 / N)},
        {"disharmonics fades in", 8, 0, 0.0},
        {"disharmonics fades out", 8, 8191, 0.0},
    };
    for (const Case& c : cases) {
        // The tables hold floats and the references are doubles, so the tolerance allows for
        // little more than the rounding to float.
        EXPECT_NEAR(Tables().Base[c.table][c.index], c.expected, 1e-7) << c.name;
    }
}

TEST(YSignalGeneratorTables, DerivedBaseTablesStartFromStoredFloats)
{
    for (int32_t j : {0, 77, 1500, 4096, 8191}) {
        // Table 7 adds its two sines to the float already stored in table 6. Summing all the sines
        // in double precision could differ in the last bit, which the exact comparison would
        // report.
        const float expected7 = float(Tables().Base[6][j] + 0.05 * std::sin(2 * pi * 8 * j / N) +
                                      0.02 * std::sin(2 * pi * 16 * j / N));
        EXPECT_EQ(Tables().Base[7][j], expected7) << "table 7 at " << j;
    }
    for (int32_t k : {1, 512, 1023}) {
        const double raw = 0.3 * std::sin(2 * pi * k / N) + 0.2 * std::sin(2 * pi * 1.1 * k / N) +
                           0.2 * std::sin(2 * pi * 1.2 * k / N) + 0.2 * std::sin(2 * pi * 1.3 * k / N) +
                           0.1 * std::sin(2 * pi * 1.4 * k / N);
        // The sum and the fade factor are each rounded to float before they are multiplied. The
        // factor k / 1023 reaches 1 at index 1,023, the last faded sample with a factor of its
        // own.
        EXPECT_EQ(Tables().Base[8][k], float(raw) * float(k / 1023.0)) << "faded table 8 at " << k;
    }
}

TEST(YSignalGeneratorTables, StepShapesAtChosenIndexes)
{
    // A step table has 1,024 entries, so u runs from 0 at index 0 to exactly 1 at index 1,023. The
    // falling and mirrored shapes are read at 1,023 - 300 = 723 and must give the value of the
    // rising shape at 300.
    const double u = 300.0 / 1023;
    // The wobbles repeat a power curve and let its height grow from 0.8 to 1. For wobble 3 at
    // index 900, 3u is about 2.639, so the curve is read at 0.639 and scaled by about 0.976.
    struct Case
    {
        const char* name;
        int32_t table;
        int32_t index;
        double expected;
    } cases[] = {
        {"default", 0, 700, 1.0},
        {"linear up", 1, 300, u},
        {"linear down mirrors", 2, 1023 - 300, u},
        {"sqr up", 3, 300, u * u},
        {"4th down", 6, 1023 - 300, std::pow(u, 4.0)},
        {"sqrroot up", 7, 300, std::sqrt(u)},
        {"1/4th up", 9, 300, std::pow(u, 0.25)},
        {"sine up", 11, 300, 0.5 + 0.5 * std::sin(pi * u - pi / 2)},
        {"step left smooth", 13, 300, std::pow(0.5 + 0.5 * std::sin(pi * u), 8.0)},
        {"step left below", 15, 511, 0.0},
        {"step left above", 15, 512, 1.0},
        {"step right", 16, 511, 1.0},
        {"step right after", 16, 512, 0.0},
        {"saw", 17, 300, 1.0 - std::fabs(2 * u - 1)},
        {"saw down", 18, 300, std::fabs(2 * u - 1)},
        {"sine saw", 19, 300, 0.5 + 0.5 * std::sin(2 * pi * u - pi / 2)},
        {"sine saw down", 20, 300, 0.5 - 0.5 * std::sin(2 * pi * u - pi / 2)},
        {"wobble 1", 21, 300, std::pow(u, 1.6)},
        {"wobble 3", 23, 900, std::pow(std::fmod(3 * 900.0 / 1023, 1.0), 1.6) * (0.8 + 0.2 * 900.0 / 1023)},
        {"wobble 2 soft", 26, 300, std::pow(std::fmod(2 * u, 1.0), 0.625) * (0.8 + 0.2 * u)},
        {"wobble 1 mirror", 29, 1023 - 300, std::pow(u, 1.6)},
        {"wobble 4 soft mirror", 36, 1023 - 300, std::pow(std::fmod(4 * u, 1.0), 0.625) * (0.8 + 0.2 * u)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Tables().Step[c.table][c.index], c.expected, 1e-6) << c.name;
    }
    EXPECT_TRUE(std::equal(Tables().Step[13], Tables().Step[13] + 1024, Tables().Step[14]))
        << "the symmetric smooth steps are equal";
    EXPECT_STREQ(YStepShapeNames[25], "Wobble 1");
    // The name does not tell the curves apart by exponent: table 36 is checked above with 0.625,
    // the reciprocal of the 1.6 used by tables 21 and 29.
    EXPECT_STREQ(YStepShapeNames[36], "Wobble 4 mirror");
}

// Other tests rest on this state: since the defaults give a plain sine, a difference from Sine()
// comes from the setting that a test changes.
TEST(YSignalGenerator, NewGeneratorGivesASine)
{
    YSignalGenerator generator;
    ExpectNear(Compute(generator), Sine(), 1e-6, "new generator");
    EXPECT_EQ(generator.Shape, 5.0);
    EXPECT_EQ(generator.StepItemCount, 8);
    EXPECT_EQ(generator.LockPointer, &generator.Lock);
    EXPECT_EQ(generator.PresetManager.typeWord.ToStdUtf8(), "YSignalGenerator");
    EXPECT_EQ(generator.PresetManager.GetTarget(), &generator);
    EXPECT_EQ(generator.Envelope.MinY, -1.0);
    ASSERT_EQ(generator.Envelope.points.GetCount(), 4);
    EXPECT_EQ(generator.Envelope.points[0]->Flags, 15);
    EXPECT_EQ(generator.Envelope.points[1]->Flags, 12);
    EXPECT_EQ(generator.Envelope.points[2]->Y, -1.0);
    EXPECT_EQ(generator.Envelope.points[3]->Flags, 15);
}

TEST(YSignalGenerator, ResetDrawsTheSeedFromTheSharedState)
{
    // The random state is shared by the process, so it is set right before the constructor, which
    // draws one value for its seed.
    YRandomState64.Set(12345);
    YSignalGenerator generator;
    EXPECT_EQ(uint64_t(generator.Harmonics.Seed), YRandom64::Advance(12345));
    generator.Shape = 3.0;
    generator.EnvelopeDepth = 0.7;
    generator.Operations.Skew = 0.5;
    generator.Harmonics.Count = 5;
    generator.ResetToDefaults();
    // The constructor advanced the shared state once and the reset advances it again, so the
    // second seed lies two steps after 12345.
    EXPECT_EQ(uint64_t(generator.Harmonics.Seed), YRandom64::Advance(YRandom64::Advance(12345)));
    EXPECT_EQ(generator.Shape, 3.0) << "the shape stays";
    EXPECT_EQ(generator.EnvelopeDepth, 0.0);
    EXPECT_EQ(generator.Operations.Skew, 0.0);
    EXPECT_EQ(generator.Harmonics.Count, 32);
}

TEST(YSignalGenerator, ShapePositionsBlendNeighbouringTables)
{
    YSignalGenerator generator;
    // Position 15 is split into table 14 with a fraction of 1, so the result comes wholly from
    // table 15.
    generator.Shape = 15.0;
    const std::vector<float> mess = Compute(generator);
    EXPECT_EQ(generator.BlendFraction, 1.0);
    double peak = 0.0;
    for (int32_t i = 0; i < N; ++i)
        peak = std::max(peak, std::fabs(double(Tables().Base[15][i])));
    // The comparison is exact and therefore fixes how the scale is applied: the reciprocal of the
    // peak is rounded to float and then multiplied. Dividing by the peak could change the last
    // bit.
    for (int32_t i = 0; i < N; ++i)
        ASSERT_EQ(mess[size_t(i)], Tables().Base[15][i] * float(1.0 / peak))
            << "exactly the Mess table at " << i;

    generator.Shape = 2.5;
    const std::vector<float> blend = Compute(generator);
    for (int32_t i = 0; i < N; ++i) {
        // No normalisation is needed in the reference: both tables are powers of the sine and
        // reach 1 at sample 2,048, so their blend peaks at 1 as well.
        const double expected = 0.5 * Tables().Base[2][i] + 0.5 * Tables().Base[3][i];
        ASSERT_NEAR(blend[size_t(i)], expected, 1e-7) << "half-way blend at " << i;
    }
    // A position above the last shape is limited to 15, and the field itself changes, so callers
    // see the value that was used.
    generator.Shape = 22.0;
    Compute(generator);
    EXPECT_EQ(generator.Shape, 15.0) << "clamped and written back";
}

TEST(YSignalGenerator, EnvelopeAloneIsNormalisedToPeakOne)
{
    YSignalGenerator generator;
    generator.EnvelopeDepth = 1.0;
    ExpectNear(Compute(generator), Normalised(DefaultEnvelope()), 1e-6, "envelope alone");
    // The envelope's extremes fall a quarter and three quarters into the period, at 8,192 / 4 =
    // 2,048 and at 6,144.
    EXPECT_NEAR(generator.Waveform[2048], 1.0, 1e-6);
    EXPECT_NEAR(generator.Waveform[6144], -1.0, 1e-6);
}

TEST(YSignalGenerator, FullStepsWithDefaultsGiveASquareWaveOfFourPeriods)
{
    YSignalGenerator generator;
    generator.StepDepth = 1.0;
    // A tolerance of 0 works because levels of +1 and -1 pass through scaling by a peak of 1
    // unchanged.
    ExpectNear(Compute(generator), DefaultSteps(1.0), 0.0, "default steps");
}

TEST(YSignalGenerator, CustomDepthWithoutSampleIsReset)
{
    YSignalGenerator generator;
    // Without a sample, a full depth would replace the sine with nothing. The computation sets the
    // depth back to 0 instead, and the setting keeps that value.
    generator.CustomSampleDepth = 1.0;
    ExpectNear(Compute(generator), Sine(), 1e-6, "no custom sample");
    EXPECT_EQ(generator.CustomSampleDepth, 0.0);
}

// A custom sample of one triangle period, set through a one-channel buffer of 8,192 samples.
std::vector<double> SetTriangleSample(YSignalGenerator& generator)
{
    YAudioSampleBuffer buffer;
    // One channel as long as the period maps sample to sample, and the triangle's peak of 1 leaves
    // the scale alone. The returned values are therefore what the generator stores.
    buffer.Allocate(1, N);
    std::vector<double> triangle(N);
    for (int32_t i = 0; i < N; ++i) {
        buffer.Data[0][i] = Tables().Base[1][i];
        triangle[size_t(i)] = Tables().Base[1][i];
    }
    generator.SetCustomSample(buffer);
    return triangle;
}

TEST(YSignalGenerator, DepthCombinationsFollowTheirSteps)
{
    const std::vector<double> sine = Sine();
    const std::vector<double> envelope = DefaultEnvelope();
    // The lambdas capture nothing, which lets them convert to the plain function pointer in each
    // case.
    struct Case
    {
        const char* name;
        double e, s, u;
        // The unnormalised combination from the base sine, the envelope, the steps at level s
        // and the triangle sample.
        double (*combine)(double sine, double envelope, double steps, double custom, double e, double s,
                          double u);
    } cases[] = {
        {"envelope half", 0.5, 0, 0,
         [](double b, double env, double, double, double e, double, double) {
             // At depth 0.5 base and envelope count half each; at depth 1 the base drops out.
             return b * (1 - e) + env * e;
         }},
        {"steps enter with s times s", 0, 0.5, 0,
         [](double b, double, double st, double, double, double s, double) { return b * (1 - s) + st * s; }},
        {"envelope and steps", 0.3, 0.6, 0,
         [](double b, double env, double st, double, double e, double s, double) {
             // The steps arrive already scaled by s and are weighted by s again: at 0.6 a step of
             // 1 adds 0.36, while the mix of base and envelope keeps 0.4. With a full envelope, in
             // the next case, the steps are added without the second factor.
             return (b * (1 - e) + env * e) * (1 - s) + st * s;
         }},
        {"full envelope and steps", 1, 0.4, 0,
         [](double, double env, double st, double, double, double s, double) { return st + (1 - s) * env; }},
        {"full steps ignore the envelope", 0.5, 1, 0.5,
         [](double, double, double st, double c, double, double s, double u) {
             // At full step depth, base and envelope do not contribute, so the envelope depth of
             // 0.5 leaves no trace.
             return (st * s) * (1 - u) + c * u;
         }},
        {"full envelope with a sample", 1, 0, 0.25,
         [](double, double env, double, double c, double, double, double u) {
             // The sample is blended last, over whatever the earlier stages produced.
             return env * (1 - u) + c * u;
         }},
        {"sample alone", 0, 0, 0.5,
         [](double b, double, double, double c, double, double, double u) { return b * (1 - u) + c * u; }},
        {"full sample", 0.5, 0.5, 1,
         [](double, double, double, double c, double, double, double) { return c; }},
    };
    for (const Case& c : cases) {
        YSignalGenerator generator;
        const std::vector<double> custom = SetTriangleSample(generator);
        generator.EnvelopeDepth = c.e;
        generator.StepDepth = c.s;
        generator.CustomSampleDepth = c.u;
        // Scaled by the step depth here, so the lambdas receive the steps at their level and not
        // at 1.
        const std::vector<double> steps = DefaultSteps(c.s);
        std::vector<double> expected(N);
        for (size_t i = 0; i < size_t(N); ++i)
            expected[i] = c.combine(sine[i], envelope[i], steps[i], custom[i], c.e, c.s, c.u);
        // The combinations need not peak at 1, so the reference goes through the same division by
        // the peak as the generator's result.
        ExpectNear(Compute(generator), Normalised(expected), 2e-6, c.name);
    }
}

TEST(YSignalGenerator, ShapedStepsReadTheirTableFromTheLowestLevel)
{
    YSignalGenerator generator;
    generator.StepDepth = 1.0;
    // Two steps split the period into halves of 4,096 samples, so index 4,096 is the first sample
    // of the second step.
    generator.StepItemCount = 2;
    generator.StepValues[0] = 0.5f;
    generator.StepTypes[0] = 1; // linear up
    generator.StepValues[1] = 1.0f;
    generator.StepTypes[1] = 200; // not a table: a flat step
    std::vector<float> steps(N);
    generator.RenderSteps(steps.data(), 1.0);
    for (int32_t j : {0, 1000, 4095}) {
        // Spreads 1,024 table entries over 4,096 samples: sample 1,000 reads entry 250 and sample
        // 4,095 the last one, 1,023.
        const float shape = Tables().Step[1][(j * 1024) / 4096];
        // The step rises from the lowest level, -1, to its value 0.5, a height of 1.5. The product
        // is rounded to float before 1 is taken away, an order that the exact comparison depends
        // on.
        EXPECT_EQ(steps[size_t(j)], float(1.5 * shape) - 1.0f) << "from -1 at " << j;
    }
    EXPECT_EQ(steps[4096], 1.0f);
    EXPECT_EQ(steps[8191], 1.0f);
    generator.StepBaseLowest = false;
    generator.RenderSteps(steps.data(), 0.5);
    // Counted from 0, the height is the value 0.5 times the level 0.5, which is 0.25. Sample 2,000
    // reads entry 2,000 * 1,024 / 4,096 = 500.
    EXPECT_EQ(steps[2000], float(0.25 * Tables().Step[1][500])) << "from 0";
    generator.StepItemCount = 0;
    // A value that the renderer would not produce here shows whether the buffer was written at
    // all.
    std::fill(steps.begin(), steps.end(), 7.0f);
    generator.RenderSteps(steps.data(), 1.0);
    EXPECT_EQ(steps[0], 7.0f) << "no steps write nothing";
}

// The default sine with the operations that set() switches on.
template <class Set> std::vector<float> SineWith(Set set)
{
    // A new generator for each call keeps the settings of one case out of the next.
    YSignalGenerator generator;
    set(generator);
    return Compute(generator);
}

double ReadInterpolated(const std::vector<double>& table, double position)
{
    // fmod keeps the sign of its argument, so a negative position needs N added: -1 becomes 8,191.
    // The modulo on the neighbour closes the period, so 8,191.5 lies half-way between the last
    // sample and sample 0.
    double p = std::fmod(position, double(N));
    if (p < 0)
        p += N;
    const int32_t i = int32_t(p);
    const double f = p - i;
    return table[size_t(i)] * (1 - f) + table[size_t((i + 1) % N)] * f;
}

TEST(YSignalGenerator, PhaseRotatesByWholeSamples)
{
    const std::vector<float> plain = SineWith([](YSignalGenerator&) {});
    const std::vector<float> half = SineWith([](YSignalGenerator& g) { g.Operations.Phase = 0.5; });
    // A phase of 0.5 moves the wave 4,096 samples to the right, so output sample 0 reads input
    // sample 4,096. Adding N first keeps the index from going negative.
    for (int32_t i = 0; i < N; ++i)
        ASSERT_EQ(half[size_t(i)], plain[size_t((i + N - 4096) % N)]) << i;
    const std::vector<float> quarter = SineWith([](YSignalGenerator& g) { g.Operations.Phase = -0.25; });
    // A quarter of 8,192 is 2,048 samples, and turning left brings input sample 2,048 to the
    // front.
    EXPECT_EQ(quarter[0], plain[2048]) << "a negative phase turns left";
    // Whole periods must give the same samples bit for bit, with no interpolation and no drift.
    for (double phase : {1.0, -1.0, 3.0})
        EXPECT_EQ(SineWith([phase](YSignalGenerator& g) { g.Operations.Phase = phase; }), plain) << phase;
}

TEST(YSignalGenerator, SkewsMoveSamplesAlongTheirCurves)
{
    const std::vector<double> sine = Sine();
    // The curves map 0 to 0 and 1 to 1, so both ends of the period stay. Skew 1 starts with slope
    // 3 and skew -1 with 1/3, and both cross 0.5 at 0.5. Full skew 1 maps 0.5 to about 0.001, so
    // half the output dwells on the first few samples.
    struct Case
    {
        const char* name;
        double skew, fullSkew;
        double (*position)(double x);
    } cases[] = {
        {"skew 1", 1, 0, [](double x) { return 3 * x + (3.0 - 9) * x * x + 4 * x * x * x; }},
        {"skew -1", -1, 0, [](double x) { return x / 3 + (3.0 - 1) * x * x + (2.0 / 3 - 2) * x * x * x; }},
        {"full skew 1", 0, 1, [](double x) { return std::pow(x, 10.0); }},
        {"full skew -1", 0, -1, [](double x) { return 1 - std::pow(1 - x, 10.0); }},
    };
    for (const Case& c : cases) {
        const std::vector<float> actual = SineWith([&](YSignalGenerator& g) {
            g.Operations.Skew = c.skew;
            g.Operations.FullSkew = c.fullSkew;
        });
        std::vector<double> expected(N);
        for (int32_t i = 0; i < N; ++i)
            expected[size_t(i)] = ReadInterpolated(sine, 8191 * c.position(i / 8191.0));
        // Resampling can miss the exact top of the sine, hence the normalised reference.
        ExpectNear(actual, Normalised(expected), 1e-5, c.name);
    }
}

TEST(YSignalGenerator, HalveMovesTheHalfWayPoint)
{
    const std::vector<float> plain = SineWith([](YSignalGenerator&) {});
    // An amount this small counts as zero and skips the resampling, so the result is identical and
    // not merely close.
    EXPECT_EQ(SineWith([](YSignalGenerator& g) { g.Operations.Halve = 1e-21; }), plain);
    // At 1 the input's first 4,096 samples are stretched over outputs 0 to 8,189, and the second
    // 4,096 are squeezed into the last two. Both halves keep their end samples, which is what the
    // checks on 8,189 to 8,191 read.
    const std::vector<float> halved = SineWith([](YSignalGenerator& g) { g.Operations.Halve = 1.0; });
    // The resampled peak lies between samples, so the normalisation may move the last bit.
    EXPECT_NEAR(halved[0], plain[0], 1e-7);
    EXPECT_NEAR(halved[8189], plain[4095], 1e-7) << "the first half ends just before 8,190";
    EXPECT_NEAR(halved[8190], plain[4096], 1e-7) << "the second half starts there";
    EXPECT_NEAR(halved[8191], plain[8191], 1e-7);
    EXPECT_NEAR(halved[4094], 1.0, 1e-6) << "the first peak moves to the middle of 8,190 samples";
    const std::vector<float> other = SineWith([](YSignalGenerator& g) { g.Operations.Halve = -1.0; });
    // The mirror image of the case above: outputs 0 and 1 hold the ends of the first half, and the
    // second half starts at output 2.
    EXPECT_NEAR(other[1], plain[4095], 1e-7) << "-1 leaves two samples to the first half";
    EXPECT_NEAR(other[2], plain[4096], 1e-7);
    EXPECT_EQ(SineWith([](YSignalGenerator& g) { g.Operations.Halve = 5.0; }), halved) << "bounded to 1";
}

TEST(YSignalGenerator, HarmonicCopiesAddFasterReadings)
{
    const std::vector<double> sine = Sine();
    struct Case
    {
        const char* name;
        double phase;
        // A phase becomes an offset of phase * 8,192 samples: 0.1 gives 819.2, which needs
        // interpolation, and -0.75 gives -6,144, which wraps to 2,048.
        double offset; // in samples
    } cases[] = {
        {"no phase", 0.0, 0.0},
        {"quarter period", 0.25, 2048.0},
        {"between samples", 0.1, 819.2},
        {"negative phase wraps", -0.75, 2048.0},
    };
    for (const Case& c : cases) {
        const std::vector<float> actual = SineWith([&](YSignalGenerator& g) {
            // Slot 0 stands for harmonic 2, read at twice the speed. The original stays at full
            // strength and the copy is added at 0.5, so the sum has to be normalised.
            g.Operations.Harmonic[0] = 0.5; // harmonic 2
            g.Operations.HarmonicPhase[0] = c.phase;
        });
        std::vector<double> expected(N);
        for (int32_t i = 0; i < N; ++i)
            expected[size_t(i)] = sine[size_t(i)] + 0.5 * ReadInterpolated(sine, c.offset + 2.0 * i);
        ExpectNear(actual, Normalised(expected), 2e-6, c.name);
    }
}

TEST(YSignalGenerator, TransformsAtTheIdentityLeaveTheTable)
{
    const std::vector<float> plain = SineWith([](YSignalGenerator&) {});
    const std::vector<float> amplitude =
        SineWith([](YSignalGenerator& g) { g.Operations.AmplitudeTransformEnable = true; });
    for (int32_t i = 0; i < N; ++i)
        ASSERT_NEAR(amplitude[size_t(i)], plain[size_t(i)], 1e-6) << "amplitude transform at " << i;
    // x = i / 8191 read at 8,192 x: at most one sample later.
    const std::vector<float> transform =
        SineWith([](YSignalGenerator& g) { g.Operations.TransformEnable = true; });
    // The last sample reads position 8,192, one further than its own index. A sine changes by at
    // most 2 pi / N from one sample to the next, which is the tolerance.
    for (int32_t i = 0; i < N; ++i)
        ASSERT_NEAR(transform[size_t(i)], plain[size_t(i)], 2 * pi / N) << "transform at " << i;
}

TEST(YSignalGenerator, AmplitudeTransformMapsEachSample)
{
    // Squares the magnitude through a transform envelope of three points.
    YSignalGenerator generator;
    YEnvelope& transform = generator.Operations.AmplitudeTransform;
    auto middle = std::make_unique<YEnvelopePoint>();
    middle->X = 0.0;
    middle->Y = 0.5;
    // The list takes over the raw pointer, so the unique_ptr has to give up ownership here or the
    // point would be deleted twice.
    transform.points.Add(middle.release());
    // The added point belongs between the two ends, so the points are put in order before the
    // envelope is read.
    transform.Sort();
    generator.Operations.AmplitudeTransformEnable = true;
    const std::vector<float> actual = Compute(generator);
    for (int32_t i : {0, 1000, 2048, 5000, 6144, 8000}) {
        const double v = std::sin(2 * pi * i / N);
        // The three points join into two straight lines: inputs from -1 to 0 map to -1 to 0.5, and
        // inputs from 0 to 1 map to 0.5 to 1. Sample 0 therefore becomes 0.5, while the extremes
        // at 2,048 and 6,144 stay at 1 and -1 and no rescaling follows.
        const double expected = v < 0 ? -1 + (v + 1) * 1.5 : 0.5 + v * 0.5;
        EXPECT_NEAR(actual[size_t(i)], expected, 1e-5) << i;
    }
}

TEST(YSignalGenerator, SmoothingAgreesWithTheDirectConvolution)
{
    // The widths are 0.05 * 256 = 12.8, then 128 and 256, which covers both the direct path and
    // the one through the FFT.
    for (double smoothness : {0.05, 0.5, 1.0}) {
        YSignalGenerator generator;
        generator.Shape = 14.0; // noise shows every tap
        // This reference is already normalised. That does no harm, as the convolution is linear: a
        // constant factor in its input cancels when the smoothed result is normalised.
        const std::vector<float> noise = Compute(generator);
        generator.Smoothness = smoothness;
        const std::vector<float> smoothed = Compute(generator);

        YGaussianKernel kernel;
        kernel.Build(smoothness * 256);
        std::vector<float> direct(N);
        kernel.Apply(direct.data(), noise.data(), N, false);
        // The tolerance is wider than elsewhere, since the FFT rounds differently from a direct
        // sum.
        ExpectNear(smoothed, Normalised(std::vector<double>(direct.begin(), direct.end())), 1e-4,
                   smoothness < 0.1 ? "direct" : "through the FFT");
    }
}

TEST(YSignalGenerator, QuietResultsAreScaledByAtMostTen)
{
    YSignalGenerator generator;
    generator.StepDepth = 1.0;
    // All eight steps sit at 0.05, below the floor of 0.1 for the peak. The scale is therefore 1 /
    // 0.1 = 10 and the result 0.5; without the floor it would be 1.
    std::fill_n(generator.StepValues, 8, 0.05f);
    const std::vector<float> quiet = Compute(generator);
    EXPECT_NEAR(quiet[0], 0.5, 1e-6);
    EXPECT_NEAR(quiet[8191], 0.5, 1e-6);
}

TEST(YSignalGenerator, OneHarmonicGivesOneRisingSinePeriod)
{
    YSignalGenerator generator;
    generator.Mode = int32_t(YSignalGeneratorMode::Harmonics);
    generator.Harmonics.Count = 1;
    generator.Harmonics.Magnitudes[0] = 1.0f;
    ExpectNear(Compute(generator), Sine(), 1e-5, "one harmonic");
    EXPECT_NEAR(generator.Waveform[0], 0.0, 1e-6);
    EXPECT_GT(generator.Waveform[1], 0.0f);

    generator.Harmonics.Count = 3;
    generator.Harmonics.Magnitudes[1] = 0.0f;
    // The amplitude is the square of the magnitude, so the root of 0.5 gives harmonic 3 an
    // amplitude of 0.5. Index 2 is harmonic 3, as index 0 is the fundamental.
    generator.Harmonics.Magnitudes[2] = std::sqrt(0.5f);
    generator.Harmonics.Phases[2] = 0.25f;
    std::vector<double> expected(N);
    // The stored phase of 0.25 is a quarter of the harmonic's own period and is added after the
    // multiplication by 3.
    for (int32_t i = 0; i < N; ++i)
        expected[size_t(i)] = std::sin(2 * pi * i / N) + 0.5 * std::sin(2 * pi * (3.0 * i / N + 0.25));
    ExpectNear(Compute(generator), Normalised(expected), 1e-5, "amplitudes are squared magnitudes");

    std::fill_n(generator.Harmonics.Magnitudes, 3, 0.0f);
    // With all magnitudes at 0 the peak is 0, and the floor on the divisor leaves exact zeros.
    ExpectNear(Compute(generator), std::vector<double>(N, 0.0), 0.0, "silence stays unscaled");
}

TEST(YSignalGenerator, ValueAtInterpolatesWithinThePeriod)
{
    YSignalGenerator generator;
    // The constructor has already filled the waveform, so the values can be read without a call to
    // ComputeWaveform.
    const float* w = generator.Waveform;
    struct Case
    {
        const char* name;
        // Positions count in periods and only their fraction matters: -0.75 is the same place as
        // 0.25, sample 2,048. Half a sample past 8,191 reads the repeated element at 8,192, so
        // interpolation there needs no special index.
        double x;
        float expected;
    } cases[] = {
        {"on a sample", 100.0 / N, w[100]},
        {"between samples", 100.25 / N, w[100] * 0.75f + w[101] * 0.25f},
        {"last interval uses the copy", 8191.5 / N, w[8191] * 0.5f + w[8192] * 0.5f},
        {"beyond one period", 1.0 + 100.0 / N, w[100]},
        {"negative phase", -0.75, w[2048]},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(generator.ValueAt(c.x), c.expected, 1e-7) << c.name;
}

TEST(YSignalGenerator, CustomSampleTakesEveryNthSampleAndItsPeak)
{
    YSignalGenerator generator;
    YAudioSampleBuffer empty;
    // Caught by hand and not with EXPECT_THROW, because the message is checked too.
    try {
        generator.SetCustomSample(empty);
        FAIL() << "an empty sample is refused";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage().ToStdUtf8(), AudioTexts::SampleIsEmpty);
    }
    EXPECT_FALSE(generator.HasCustomSample);

    YAudioSampleBuffer three;
    three.Allocate(2, 3);
    three.Data[0][0] = 1.0f;
    three.Data[0][1] = 2.0f;
    three.Data[0][2] = -4.0f;
    // A large value in the second channel would change the peak if it were read. The results below
    // rest on a peak of 4 from the first channel alone.
    three.Data[1][0] = 100.0f;
    generator.SetCustomSample(three);
    EXPECT_TRUE(generator.HasCustomSample);
    struct Case
    {
        int32_t index;
        float expected;
    } cases[] = {{0, 0.25f}, {2730, 0.25f}, {2731, 0.5f}, {5461, 0.5f}, {5462, -1.0f}, {8191, -1.0f}};
    // Output i takes source sample i * 3 / 8192, rounded down: 2,730 gives 8,190 / 8,192 and so 0,
    // while 2,731 gives 8,193 / 8,192 and so 1. Divided by the peak of 4, the samples become 0.25,
    // 0.5 and -1.
    for (const Case& c : cases)
        EXPECT_EQ(generator.CustomSample[c.index], c.expected) << c.index;

    YAudioSampleBuffer faint;
    faint.Allocate(1, 1);
    faint.Data[0][0] = 1e-9f;
    generator.SetCustomSample(faint);
    EXPECT_EQ(generator.CustomSample[4000], 1e-9f) << "no scaling below a peak of 1e-8";

    // The refusal has to come before anything is written, so the sample set earlier remains in
    // use.
    EXPECT_THROW(generator.SetCustomSample(empty), YException);
    EXPECT_EQ(generator.CustomSample[4000], 1e-9f) << "a refused sample changes nothing";
}

TEST(YSignalGenerator, AssignmentCopiesSettingsButNotLockOrPresets)
{
    YSignalGenerator source;
    source.Shape = 7.5;
    source.Operations.Skew = 0.25;
    source.StepValues[3] = 0.125f;
    source.Harmonics.Magnitudes[9] = 0.5f;
    source.ComputeWaveform();
    // Built first and assigned afterwards, so that the assignment operator runs here and not the
    // copy constructor, which is tested at the end.
    YSignalGenerator copy;
    copy = source;
    EXPECT_EQ(copy.Shape, 7.5);
    EXPECT_EQ(copy.Operations.Skew, 0.25);
    EXPECT_EQ(copy.StepValues[3], 0.125f);
    EXPECT_EQ(copy.Harmonics.Magnitudes[9], 0.5f);
    EXPECT_EQ(Waveform(copy), Waveform(source));
    // A copied pointer would make the copy lock the source and dangle once the source is gone. The
    // preset target below needs the same care.
    EXPECT_EQ(copy.LockPointer, &copy.Lock);
    EXPECT_EQ(copy.PresetManager.GetTarget(), &copy);
    // The equal waveforms above might have been copied as data only. Computing again shows that
    // the settings behind them came across as well.
    copy.ComputeWaveform();
    EXPECT_EQ(Waveform(copy), Waveform(source)) << "the copy computes the same period";
    YSignalGenerator constructed(source);
    EXPECT_EQ(constructed.PresetManager.GetTarget(), &constructed);
    EXPECT_EQ(constructed.Shape, 7.5);
}

// Records how the computation takes the lock it is given.
class ProbeLock : public YLock
{
public:
    // Notes the timeout before waiting, then passes it on, so the probe still locks for real.
    int32_t Lock(int32_t timeout) override
    {
        timeouts.push_back(timeout);
        return YLock::Lock(timeout);
    }
    void Unlock() override
    {
        ++unlocks;
        YLock::Unlock();
    }
    std::vector<int32_t> timeouts;
    int unlocks = 0;
};

TEST(YSignalGenerator, ComputationHoldsTheLockThroughItsPointer)
{
    YSignalGenerator generator;
    ProbeLock probe;
    generator.LockPointer = &probe;
    generator.ComputeWaveform();
    generator.Mode = int32_t(YSignalGeneratorMode::Harmonics);
    generator.ComputeWaveform();
    // One entry for each mode: both take the lock once per computation, and the equal number of
    // unlocks shows that it is released again.
    EXPECT_EQ(probe.timeouts, (std::vector<int32_t>{-1, -1})) << "waits without limit";
    EXPECT_EQ(probe.unlocks, 2);
    // A null pointer is a valid setting that turns locking off, so the computation must check it
    // before use.
    generator.LockPointer = nullptr;
    generator.ComputeWaveform();
    EXPECT_EQ(probe.unlocks, 2) << "no lock, no locking";
}

TEST(YSignalGeneratorHelpers, ResampleLinear)
{
    const float src[4] = {0.0f, 3.0f, 6.0f, 3.0f};
    struct Case
    {
        const char* name;
        // Output i reads position i * (n - 1) / (count - 1), so both ends are kept. Seven outputs
        // from four samples move by 0.5, and three by 1.5, which puts the middle one half-way
        // between 3 and 6, at 4.5. A count of 1 would divide by zero and has its own case.
        int32_t count, n;
        std::vector<float> expected;
    } cases[] = {
        {"one source sample fills", 3, 1, {0.0f, 0.0f, 0.0f}},
        {"one output", 1, 4, {0.0f}},
        {"equal lengths copy", 4, 4, {0.0f, 3.0f, 6.0f, 3.0f}},
        {"upsampled", 7, 4, {0.0f, 1.5f, 3.0f, 4.5f, 6.0f, 4.5f, 3.0f}},
        {"downsampled", 3, 4, {0.0f, 4.5f, 3.0f}},
    };
    for (const Case& c : cases) {
        // Filled with -1, which no case expects, so an output that was skipped is noticed.
        std::vector<float> dst(size_t(c.count), -1.0f);
        YResampleLinear(dst.data(), c.count, src, c.n);
        EXPECT_EQ(dst, c.expected) << c.name;
    }
}

TEST(YSignalGeneratorHelpers, NormalizeRange)
{
    const std::vector<float> src = {2.0f, -2.0f, 0.0f, 6.0f};
    std::vector<float> dst(4, 9.0f);
    YNormalizeRange(dst.data(), src.data(), 4);
    // The range runs from -2 to 6, so a value v becomes (v + 2) / 8: 2 gives 0.5 and 0 gives 0.25.
    EXPECT_EQ(dst, (std::vector<float>{0.5f, 0.0f, 0.25f, 1.0f}));
    const std::vector<float> flat(3, 0.5f);
    std::vector<float> untouched(3, 9.0f);
    // A flat source has a range of 0, so there is nothing to divide by and the destination keeps
    // its content.
    YNormalizeRange(untouched.data(), flat.data(), 3);
    EXPECT_EQ(untouched, std::vector<float>(3, 9.0f)) << "a flat range writes nothing";
    YNormalizeRange(untouched.data(), flat.data(), 0);
    EXPECT_EQ(untouched, std::vector<float>(3, 9.0f)) << "an empty range writes nothing";
}

TEST(YSignalGeneratorHelpers, ModeNames)
{
    EXPECT_EQ(YSignalGeneratorModeName(0).ToStdUtf8(), "Normal");
    EXPECT_EQ(YSignalGeneratorModeName(1).ToStdUtf8(), "Harmonics");
    // Numbers outside the two modes, negative ones included, give an empty name and not an error.
    EXPECT_EQ(YSignalGeneratorModeName(2).ToStdUtf8(), "");
    EXPECT_EQ(YSignalGeneratorModeName(-1).ToStdUtf8(), "");
}

TEST(YGaussianKernelBuild, WidthOneGivesThreeTapsSummingToOne)
{
    YGaussianKernel kernel;
    kernel.Build(1.0);
    ASSERT_EQ(kernel.Taps.size(), 3u);
    // A tap at distance d weighs exp(-(2d / width)^2), which for d = 1 and width 1 is exp(-4),
    // about 0.018. It is rounded to float before it enters the sum, as the exact checks below
    // require.
    const double side = float(std::exp(-4.0));
    const double total = 1 + 2 * side;
    // TapSum keeps the sum from before the scaling, about 1.037, although the stored taps add up
    // to 1.
    EXPECT_EQ(kernel.TapSum, total);
    EXPECT_EQ(kernel.Taps[1], float(1.0 / total));
    EXPECT_EQ(kernel.Taps[0], float(side) * float(1.0 / total));
    EXPECT_EQ(kernel.Taps[2], kernel.Taps[0]);
    EXPECT_NEAR(kernel.Taps[0] + kernel.Taps[1] + kernel.Taps[2], 1.0, 1e-7);

    kernel.Build(2.5);
    // The half-length is the width rounded up, so 2.5 gives 3 taps on each side and the centre
    // lies at index 3.
    ASSERT_EQ(kernel.HalfLength, 3);
    EXPECT_NEAR(kernel.Taps[0] / kernel.Taps[3], float(std::exp(-std::pow(3 * 2 / 2.5, 2))), 1e-6);
    // Serves as a marker: 2.1 also rounds up to 3, so Build returns early and leaves the marker,
    // and with it the taps for 2.5, in place.
    kernel.FFTSize = 4096;
    kernel.Build(2.1);
    EXPECT_EQ(kernel.FFTSize, 4096) << "the same half-length changes nothing";
    kernel.Build(0.0);
    // A width of 0 leaves a single tap of 1, which passes its input through unchanged.
    EXPECT_EQ(kernel.Taps, std::vector<float>{1.0f});
}

// Two first generators on two threads share one table build.
TEST(SignalGeneratorThreads, FirstGeneratorsOnTwoThreadsBuildTheTablesOnce)
{
    // Each thread writes only its own vector, and both are read after the joins, so the test needs
    // no lock.
    std::vector<float> first, second;
    std::thread a([&] {
        YSignalGenerator generator;
        first = Waveform(generator);
    });
    std::thread b([&] {
        YSignalGenerator generator;
        second = Waveform(generator);
    });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    ExpectNear(first, Sine(), 1e-6, "first generator");
}

} // namespace
