// The signal generator's shape tables, its defaults and the computation of one period.
#include "audio/YSignalGenerator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "audio/AudioTexts.h"
#include "audio/YEnvelopeComputer.h"
#include "audio/YPitchDetectorFFT.h"
#include "audio/YSignalGeneratorShapes.h"
#include "audio/YVectorKernels.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YRandom.h"
#include "core/YTranslate.h"
#include "presets/PresetTexts.h"

namespace {

// Computes one 8192-sample period of a waveform. In normal mode the base shape, envelope, steps
// and custom sample are mixed into TableA, PostProcess bends that table and scales it into
// Waveform; in harmonics mode Waveform comes straight from an inverse FFT of magnitudes and
// phases. Those harmonics can be taken from one period of a loaded sample, drawn from a seeded
// random sequence, or blended from both. TableB and TableD are scratch space shared by the steps
// of a computation, so their order matters. The shape tables are shared by the generators and must
// be built before a waveform is computed.
constexpr int32_t N = YSignalGenerator::Length;
constexpr double pi = std::numbers::pi;
// A depth counts from this on, and as full from 1 - on.
constexpr double depthOn = 1e-5;
// Mixing skips whole layers at this depth, so a control that stops a rounding error short of 1
// still counts as full.
constexpr double depthFull = 0.99999;
// Amounts of the shape operations below this magnitude are skipped.
constexpr double tinyAmount = 1e-20;

// T[i] = T[4096 - i] = f(i) and T[4096 + i] = T[8192 - i] = -f(i) for i = 1..2048.
template <class Quarter> void MirrorQuarter(float* table, Quarter f)
{
    table[0] = table[4096] = float(f(0));
    for (int32_t i = 1; i <= 2048; ++i) {
        const float value = float(f(i));
        table[i] = table[4096 - i] = value;
        table[4096 + i] = table[8192 - i] = -value;
    }
}

double QuarterSine(int32_t i)
{
    return std::sin(pi * i / 4096.0);
}

// Fills the sixteen base shapes in the order in which Blend crosses from one to the next, so a
// row's index is its Shape value: row 5 is the plain sine that the constructor selects with 5.0.
// Moving a row changes the sound of stored Shape values.
void BuildBase(float (&base)[16][8192])
{
    MirrorQuarter(base[0], [](int32_t i) { return std::pow(i / 2048.0, 4.0); });
    MirrorQuarter(base[1], [](int32_t i) { return i / 2048.0; });
    MirrorQuarter(base[2], [](int32_t i) { return std::pow(QuarterSine(i), 8.0); });
    MirrorQuarter(base[3], [](int32_t i) { return std::pow(QuarterSine(i), 4.0); });
    MirrorQuarter(base[4], [](int32_t i) { return std::pow(QuarterSine(i), 2.0); });
    MirrorQuarter(base[5], [](int32_t i) { return QuarterSine(i); });
    for (int32_t j = 0; j < N; ++j) {
        const double w = 2.0 * pi * j / N;
        base[6][j] = float(0.5 * std::sin(w) + 0.3 * std::sin(2.0 * w) + 0.1 * std::sin(4.0 * w));
        base[7][j] = float(base[6][j] + 0.05 * std::sin(2.0 * pi * 8.0 * j / N) +
                           0.02 * std::sin(2.0 * pi * 16.0 * j / N));
        // The partials at 1.1 to 1.4 cycles do not close after one period, so the loop below fades
        // 1024 samples at either end to zero to avoid a jump at the wrap.
        base[8][j] = float(0.3 * std::sin(2.0 * pi * j / N) + 0.2 * std::sin(2.0 * pi * 1.1 * j / N) +
                           0.2 * std::sin(2.0 * pi * 1.2 * j / N) + 0.2 * std::sin(2.0 * pi * 1.3 * j / N) +
                           0.1 * std::sin(2.0 * pi * 1.4 * j / N));
    }
    for (int32_t k = 0; k <= 1023; ++k) {
        const float fade = float(k / 1023.0);
        base[8][k] *= fade;
        base[8][8191 - k] *= fade;
    }
    MirrorQuarter(base[9], [](int32_t i) { return std::sqrt(QuarterSine(i)); });
    MirrorQuarter(base[10], [](int32_t i) { return std::pow(QuarterSine(i), 0.2); });
    std::fill_n(base[11], 4096, 1.0f);
    std::fill_n(base[11] + 4096, 4096, -1.0f);
    // Ramps of 16 samples replace the vertical edges of the square: both halves start and end at 0
    // and reach full level at their sixteenth sample.
    for (int32_t k = 0; k <= 15; ++k) {
        base[11][k] = base[11][4095 - k] = float(k / 15.0);
        base[11][4096 + k] = base[11][8191 - k] = float(-k / 15.0);
    }
    for (int32_t i = 0; i < N; ++i) {
        base[12][i] = float(1.0 - i / 8192.0);
        base[13][i] = float(1.0 - i / 4096.0);
    }
    // Both sequences start from fixed values, so the two noise rows are the same in every run and
    // a preset that uses them sounds the same.
    uint32_t noise = 0;
    uint32_t mess = 0;
    for (int32_t i = 0; i < N; ++i) {
        noise = YRandom32::Advance(noise);
        // Fifteen bits map onto -1..1 with both ends included: 0 gives -1 and 32767 gives 1.
        base[14][i] = float(double((noise >> 16) & 0x7FFF) * 2.0 / 32767.0 - 1.0);
        base[15][i] = float(double((mess ^ 0xCCDD1122u) % 1000000u) * 2e-6 - 1.0);
        mess += 0x4246859Au;
    }
}

template <class Shape> void FillStep(float* table, Shape shape)
{
    for (int32_t k = 0; k < 1024; ++k) {
        // Dividing by 1023 makes the last entry exactly u = 1, so a rising shape reaches its full
        // value inside the table.
        table[k] = float(shape(k / 1023.0, k));
    }
}

void MirrorStep(float* table, const float* source)
{
    for (int32_t k = 0; k < 1024; ++k) {
        table[1023 - k] = source[k];
    }
}

// Repeats a power curve m times over the step while the level grows from 0.8 to 1. For m = 2 and u
// = 0.75 the fractional part is 0.5, and an exponent of 1.6 gives 0.33 * 0.95 = 0.31. At u = 1 the
// fractional part is 0, so the curve ends at 0.
double Wobble(double u, double m, double exponent)
{
    double whole = 0.0;
    return std::pow(std::modf(m * u, &whole), exponent) * (0.8 + 0.2 * u);
}

void BuildSteps(float (&step)[37][1024])
{
    FillStep(step[0], [](double, int32_t) { return 1.0; });
    FillStep(step[1], [](double u, int32_t) { return u; });
    FillStep(step[3], [](double u, int32_t) { return u * u; });
    FillStep(step[5], [](double u, int32_t) { return std::pow(u, 4.0); });
    FillStep(step[7], [](double u, int32_t) { return std::sqrt(u); });
    FillStep(step[9], [](double u, int32_t) { return std::pow(u, 0.25); });
    FillStep(step[11], [](double u, int32_t) { return 0.5 + 0.5 * std::sin(pi * u - pi / 2.0); });
    FillStep(step[13],
             [](double u, int32_t) { return std::pow(0.5 + 0.5 * std::cos(pi * u - pi / 2.0), 8.0); });
    // The odd rows 1 to 13 must be filled by now; their reversed copies go into the even rows
    // after them.
    for (int32_t t = 1; t <= 13; t += 2) {
        MirrorStep(step[t + 1], step[t]);
    }
    FillStep(step[15], [](double, int32_t k) { return k >= 512 ? 1.0 : 0.0; });
    FillStep(step[16], [](double, int32_t k) { return k <= 511 ? 1.0 : 0.0; });
    FillStep(step[17], [](double u, int32_t) { return 1.0 - std::fabs(2.0 * u - 1.0); });
    FillStep(step[18], [](double u, int32_t) { return 1.0 - (1.0 - std::fabs(2.0 * u - 1.0)); });
    FillStep(step[19], [](double u, int32_t) { return 0.5 + 0.5 * std::sin(2.0 * pi * u - pi / 2.0); });
    FillStep(step[20],
             [](double u, int32_t) { return 1.0 - (0.5 + 0.5 * std::sin(2.0 * pi * u - pi / 2.0)); });
    FillStep(step[21], [](double u, int32_t) { return std::pow(u, 1.6); });
    FillStep(step[25], [](double u, int32_t) { return std::pow(u, 0.625); });
    // Rows 22 to 24 and 26 to 28 continue the single curves of rows 21 and 25 with 2 to 4 repeats.
    // The mirror loop below copies all eight into rows 29 to 36 and so has to come last.
    for (int32_t m = 2; m <= 4; ++m) {
        FillStep(step[20 + m], [m](double u, int32_t) { return Wobble(u, m, 1.6); });
        FillStep(step[24 + m], [m](double u, int32_t) { return Wobble(u, m, 0.625); });
    }
    for (int32_t t = 0; t < 8; ++t) {
        MirrorStep(step[29 + t], step[21 + t]);
    }
}

YSignalGeneratorTables& GlobalTables()
{
    // Built once and never freed: generators in other globals may outlive any owner.
    static YSignalGeneratorTables* tables = new YSignalGeneratorTables;
    return *tables;
}

std::once_flag tablesBuilt;

bool IsOn(double depth)
{
    return depth >= depthOn;
}

bool IsFull(double depth)
{
    return depth >= depthFull;
}

// A position in samples brought into 0 <= p < 8192 in double before any integer is taken from it;
// a position that is not finite counts as 0.
double WrapPosition(double position)
{
    if (position >= 0.0 && position < N) {
        return position;
    }
    if (!std::isfinite(position)) {
        return 0.0;
    }
    // fmod keeps the sign of its argument, so -2048 stays -2048 and needs the addition to become
    // 6144.
    double wrapped = std::fmod(position, double(N));
    if (wrapped < 0.0) {
        wrapped += N;
    }
    // A tiny negative remainder such as -1e-20 plus 8192 rounds to 8192 itself, which would index
    // one past the table, so it becomes 0.
    return wrapped < N ? wrapped : 0.0;
}

// The table at a position, interpolated between trunc(p) and the next sample, both wrapped.
float ReadAt(const float* table, double position)
{
    const double p = WrapPosition(position);
    const int32_t i = static_cast<int32_t>(p);
    const double f = p - i;
    // The modulo joins the last sample to the first, as the table is one period of a loop.
    return float(table[i] * (1.0 - f) + table[(i + 1) % N] * f);
}

// A phase in periods brought into 0 <= r < 1 (non-finite as 0).
double WrapPeriods(double phase)
{
    // Scaling by 8192 is exact in binary, so the result stays below 1. A phase of -0.25 becomes
    // 0.75.
    return WrapPosition(phase * N) / N;
}

} // namespace

// The index is the step type and must match the rows of BuildSteps. The names alone do not
// identify a type: the four wobble names occur once for exponent 1.6 and again for 0.625, and so
// do their mirrors.
const char* const YStepShapeNames[YSignalGeneratorTables::StepCount] = {
    "Default",         "Linear up",        "Linear down",
    "Sqr up",          "Sqr down",         "4th up",
    "4th down",        "SqrRoot up",       "SqrRoot down",
    "1/4th up",        "1/4th down",       "Sine up",
    "Sine down",       "Step left smooth", "Step right smooth",
    "Step left",       "Step right",       "Saw",
    "Saw down",        "Sine saw",         "Sine saw down",
    "Wobble 1",        "Wobble 2",         "Wobble 3",
    "Wobble 4",        "Wobble 1",         "Wobble 2",
    "Wobble 3",        "Wobble 4",         "Wobble 1 mirror",
    "Wobble 2 mirror", "Wobble 3 mirror",  "Wobble 4 mirror",
    "Wobble 1 mirror", "Wobble 2 mirror",  "Wobble 3 mirror",
    "Wobble 4 mirror"};

void YSignalGeneratorTables::Build()
{
    BuildBase(Base);
    BuildSteps(Step);
}

// Keeps the first and last values and spaces the others evenly: 3 values stretched to 5 are read
// at 0, 0.5, 1, 1.5 and 2. Unlike YResampleLinearInPlace it writes from the front whatever the
// sizes, so dst and src must not overlap.
void YResampleLinear(float* dst, int32_t count, const float* src, int32_t n)
{
    if (count <= 0 || n <= 0) {
        return;
    }
    if (count == 1 || n == 1) {
        std::fill_n(dst, count, src[0]);
        return;
    }
    if (count == n) {
        std::copy_n(src, count, dst);
        return;
    }
    dst[0] = src[0];
    dst[count - 1] = src[n - 1];
    const double step = double(n - 1) / double(count - 1);
    double p = 0.0;
    for (int32_t i = 1; i <= count - 2; ++i) {
        p += step;
        // The sum stays below n - 1; the bound only guards its last bits.
        const int32_t j = std::min(static_cast<int32_t>(p), n - 2);
        const double f = p - j;
        dst[i] = float(src[j] * (1.0 - f) + src[j + 1] * f);
    }
}

// Maps the lowest value to 0 and the highest to 1, so 2, 3, 4 become 0, 0.5, 1. It may work in
// place. If the values are all equal, dst is not written at all, which in place means that they
// stay as they were.
void YNormalizeRange(float* dst, const float* src, int32_t n)
{
    float low = 0.0f;
    float high = 0.0f;
    YVectorMinMax(src, n, &low, &high);
    const double range = double(high) - double(low);
    if (!(range >= 1e-20)) {
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        dst[i] = float((src[i] - double(low)) / range);
    }
}

YString YSignalGeneratorModeName(int32_t mode)
{
    if (mode < 0 || mode >= int32_t(std::size(YSignalGeneratorModeNames))) {
        return YString();
    }
    return YString(YSignalGeneratorModeNames[mode]);
}

YSignalGenerator::OperationsRecord::OperationsRecord()
{
    Transform.AddEndPoints(0.0, 1.0);
    // Waveform values run from -1 to 1, so both axes of this curve start at -1, unlike those of
    // the position curve above.
    AmplitudeTransform.MinX = -1.0;
    AmplitudeTransform.MinY = -1.0;
    AmplitudeTransform.AddEndPoints(-1.0, 1.0);
}

// Written out by hand so that the FFT member is left alone. The methods that transform call
// SetSize first, so a copied record needs no tables from its source.
YSignalGenerator::HarmonicsRecord& YSignalGenerator::HarmonicsRecord::operator=(const HarmonicsRecord& other)
{
    if (this == &other) {
        return *this;
    }
    Count = other.Count;
    std::copy_n(other.Magnitudes, MaxHarmonics, Magnitudes);
    std::copy_n(other.Phases, MaxHarmonics, Phases);
    Harmonicity = other.Harmonicity;
    Slope = other.Slope;
    Fullness = other.Fullness;
    FundamentalMinimum = other.FundamentalMinimum;
    Seed = other.Seed;
    SampleRatio = other.SampleRatio;
    SamplePosition = other.SamplePosition;
    SampleFilePath = other.SampleFilePath;
    Sample = other.Sample;
    Period = other.Period;
    Status = other.Status;
    PostProcess = other.PostProcess;
    return *this;
}

// The common start of the other two constructors. It computes no waveform, so copying a generator
// does not first build a default one.
YSignalGenerator::YSignalGenerator(NoDefaults)
{
    Envelope.MinY = -1.0;
}

YSignalGenerator::YSignalGenerator() : YSignalGenerator(NoDefaults{})
{
    Kernel.Build(1.0);
    // Has to come before ResetToDefaults, whose ComputeWaveform reads the shared tables without
    // building them.
    BuildBaseTables();
    Envelope.AddEndPoints(0.0, 0.0);
    for (int32_t end = 0; end < 2; ++end) {
        Envelope.points[end]->Flags |= YEnvelopePoint::FixedY;
    }
    for (const auto& [x, y] : {std::pair{0.25, 1.0}, std::pair{0.75, -1.0}}) {
        auto point = std::make_unique<YEnvelopePoint>();
        point->X = x;
        point->Y = y;
        point->Type = 1;
        point->Flags = YEnvelopePoint::LockSides | YEnvelopePoint::Proportional;
        // The list takes over the point. Ownership is released after Add returns, so the point is
        // still freed if Add throws.
        Envelope.points.Add(point.get());
        point.release();
    }
    // The two inner points were appended behind the end points, so the list needs sorting by
    // position before use.
    Envelope.Sort();
    for (int32_t i = 0; i < MaxSteps; ++i) {
        StepValues[i] = i % 2 == 0 ? 1.0f : -1.0f;
    }
    StepItemCount = 8;
    Shape = 5.0;
    // ComputeWaveform divides by both scales, so they need values before ResetToDefaults calls it.
    FirstScale = SecondScale = 1.0;
    ResetToDefaults();
    BindLockAndPresets();
}

YSignalGenerator::YSignalGenerator(const YSignalGenerator& other) : YSignalGenerator(NoDefaults{})
{
    *this = other;
    // The assignment leaves LockPointer and the preset target alone, so the copy is bound to its
    // own lock and to itself, not to the source.
    BindLockAndPresets();
}

// Copies the computed tables along with the settings, so the result is ready without
// ComputeWaveform. The sample buffers and status that CopySettingsFrom leaves out are added at the
// end.
YSignalGenerator& YSignalGenerator::operator=(const YSignalGenerator& other)
{
    if (this == &other) {
        return *this;
    }
    CopySettingsFrom(other);
    SpeedRatio = other.SpeedRatio;
    PeriodLength = other.PeriodLength;
    BlendFraction = other.BlendFraction;
    std::copy_n(other.Waveform, Length + 1, Waveform);
    std::copy_n(other.TableA, Length, TableA);
    std::copy_n(other.TableB, Length, TableB);
    std::copy_n(other.TableD, Length, TableD);
    FirstScale = other.FirstScale;
    SecondScale = other.SecondScale;
    // The kernel's transform is rebuilt on its next use.
    Kernel.HalfLength = other.Kernel.HalfLength;
    Kernel.Taps = other.Kernel.Taps;
    Kernel.TapSum = other.Kernel.TapSum;
    Kernel.FFTSize = 0;
    Harmonics.Sample = other.Harmonics.Sample;
    Harmonics.Period = other.Harmonics.Period;
    Harmonics.Status = other.Harmonics.Status;
    return *this;
}

YSignalGenerator::~YSignalGenerator() = default;

void YSignalGenerator::BindLockAndPresets()
{
    PresetManager.typeWord = YString(PresetTexts::SignalGeneratorTypeWord);
    PresetManager.target = this;
    LockPointer = &Lock;
}

// Leaves Waveform and the values derived from it untouched, so after a call on its own the old
// sound stays until ComputeWaveform runs.
void YSignalGenerator::CopySettingsFrom(const YSignalGenerator& other)
{
    Mode = other.Mode;
    Shape = other.Shape;
    Envelope = other.Envelope;
    EnvelopeDepth = other.EnvelopeDepth;
    HasCustomSample = other.HasCustomSample;
    std::copy_n(other.CustomSample, Length, CustomSample);
    CustomSampleDepth = other.CustomSampleDepth;
    Smoothness = other.Smoothness;
    std::copy_n(other.StepValues, MaxSteps, StepValues);
    StepItemCount = other.StepItemCount;
    std::copy_n(other.StepTypes, MaxSteps, StepTypes);
    StepBaseLowest = other.StepBaseLowest;
    StepDepth = other.StepDepth;
    Operations = other.Operations;
    // The record's sample buffers are no settings: kept as they are.
    HarmonicsRecord& mine = Harmonics;
    const HarmonicsRecord& theirs = other.Harmonics;
    mine.Count = theirs.Count;
    std::copy_n(theirs.Magnitudes, MaxHarmonics, mine.Magnitudes);
    std::copy_n(theirs.Phases, MaxHarmonics, mine.Phases);
    mine.Harmonicity = theirs.Harmonicity;
    mine.Slope = theirs.Slope;
    mine.Fullness = theirs.Fullness;
    mine.FundamentalMinimum = theirs.FundamentalMinimum;
    mine.Seed = theirs.Seed;
    mine.SampleRatio = theirs.SampleRatio;
    mine.SamplePosition = theirs.SamplePosition;
    mine.SampleFilePath = theirs.SampleFilePath;
    mine.PostProcess = theirs.PostProcess;
}

void YSignalGenerator::BuildBaseTables()
{
    // Generators may be constructed on several threads: one thread builds and the others wait here
    // until the tables are complete.
    std::call_once(tablesBuilt, [] { GlobalTables().Build(); });
}

const YSignalGeneratorTables& YSignalGenerator::Tables()
{
    BuildBaseTables();
    return GlobalTables();
}

// Resets the depths, operations and harmonics but keeps Shape, the envelope's points, the step
// values and the custom sample's data. HasCustomSample is cleared, so that data stays out of the
// mix until SetCustomSample runs again.
void YSignalGenerator::ResetToDefaults()
{
    EnvelopeDepth = 0.0;
    StepDepth = 0.0;
    CustomSampleDepth = 0.0;
    Smoothness = 0.0;
    Mode = int32_t(YSignalGeneratorMode::Normal);
    StepBaseLowest = true;
    HasCustomSample = false;
    Harmonics.Count = 32;
    std::fill_n(Harmonics.Magnitudes, MaxHarmonics, 0.0f);
    Harmonics.Magnitudes[0] = 1.0f;
    std::fill_n(Harmonics.Phases, MaxHarmonics, 0.0f);
    Harmonics.Harmonicity = 0.5;
    Harmonics.Slope = -0.5;
    Harmonics.Fullness = 0.5;
    Harmonics.FundamentalMinimum = 0.75;
    // A fresh seed per reset, so the random spectra that AnalyseSample draws differ from one reset
    // to the next.
    Harmonics.Seed = static_cast<int64_t>(YRandomState64.Next());
    Harmonics.SampleRatio = 1.0;
    Harmonics.SamplePosition = 0.2;
    Harmonics.PostProcess = PostProcessRecord();
    Operations.Phase = Operations.Skew = Operations.FullSkew = Operations.Halve = 0.0;
    std::fill_n(Operations.Harmonic, 7, 0.0);
    std::fill_n(Operations.HarmonicPhase, 7, 0.0);
    Operations.TransformEnable = false;
    Operations.AmplitudeTransformEnable = false;
    ComputeWaveform();
}

// Has to be called after a change of settings, since the setters and record fields do not refresh
// Waveform themselves. SpeedRatio and PeriodLength are reciprocal: a FirstScale of 2 and a
// SecondScale of 1 give 0.5 and 16384 samples.
void YSignalGenerator::ComputeWaveform()
{
    YOptionalLockGuard guard(LockPointer, -1);
    if (Mode == int32_t(YSignalGeneratorMode::Harmonics)) {
        SynthesizeHarmonics();
    } else {
        CombineNormal();
        PostProcess();
    }
    // The extra sample closes the loop, which lets ValueAt interpolate after the last sample
    // without wrapping its index.
    Waveform[Length] = Waveform[0];
    SpeedRatio = SecondScale / FirstScale;
    PeriodLength = FirstScale / SecondScale * 8192.0;
}

void YSignalGenerator::RenderEnvelope(float* dst) const
{
    YEnvelopeComputer computer(Envelope);
    // A step of 1 / N stops one sample short of x = 1, which is the point where the next period
    // begins.
    computer.RenderFloats(dst, 0.0, 1.0 / N, N);
}

void YSignalGenerator::Blend(float* dst)
{
    Shape = std::clamp(Shape, 0.0, 15.0);
    int32_t lower = 0;
    // The row after lower is read too, so lower must not exceed 14 even for a Shape of 15.
    const double fraction = YSplitShapePosition(Shape, lower);
    BlendFraction = fraction;
    const YSignalGeneratorTables& tables = GlobalTables();
    YVectorMix(dst, tables.Base[lower], float(1.0 - fraction), tables.Base[lower + 1], float(fraction), N);
}

// Leaves the mix in TableA. Layers go on in the order base shape, envelope, steps, custom sample,
// and each covers the earlier ones by its depth. A full layer hides what lies below it, so the
// early returns and zeroed tables avoid rendering sources that could not be heard.
void YSignalGenerator::CombineNormal()
{
    if (!HasCustomSample) {
        CustomSampleDepth = 0.0;
    }
    // A clamp would let NaN through to the table index, so Blend must not see a Shape that is not
    // finite.
    if (!std::isfinite(Shape)) {
        Shape = 0.0;
    }
    const double e = EnvelopeDepth;
    const double s = StepDepth;
    const double u = CustomSampleDepth;
    if (IsFull(u)) {
        YVectorCopy(TableA, CustomSample, N);
        return;
    }
    if (IsOn(s)) {
        // Steps at full depth with no custom sample above them are the whole result and go
        // straight to TableA. Otherwise they wait in TableD for the mixing below.
        RenderSteps(IsFull(s) && !IsOn(u) ? TableA : TableD, s);
        if (IsFull(s) && !IsOn(u)) {
            return;
        }
    }
    if (IsFull(e) && !IsOn(s) && !IsOn(u)) {
        RenderEnvelope(TableA);
        return;
    }
    if (!IsOn(e) && !IsOn(s) && !IsOn(u)) {
        Blend(TableA);
        return;
    }
    if (IsFull(e)) {
        if (!IsOn(u)) {
            // Here the steps are on but not full.
            YVectorCopy(TableA, TableD, N);
            RenderEnvelope(TableD);
            // TableD was copied out first because the envelope overwrites it. RenderSteps has
            // already applied the weight s, so the envelope takes the remaining 1 - s.
            YVectorAddScaled(TableA, TableD, N, float(1.0 - s));
            return;
        }
        YVectorZero(TableA, N);
    } else if (IsFull(s)) {
        YVectorZero(TableA, N);
    } else {
        Blend(TableA);
    }
    // Full steps would hide the envelope, and in that case TableA was zeroed above, so it is not
    // rendered.
    if (IsOn(e) && !IsFull(s)) {
        RenderEnvelope(TableB);
        YVectorMix(TableA, TableA, float(1.0 - e), TableB, float(e), N);
    }
    if (IsOn(s)) {
        // TableD already holds the steps scaled by s, so they enter with s * s here; stored
        // presets sound the way this weighting makes them.
        YVectorMix(TableA, TableA, float(1.0 - s), TableD, float(s), N);
    }
    if (IsOn(u)) {
        YVectorMix(TableA, TableA, float(1.0 - u), CustomSample, float(u), N);
    }
}

void YSignalGenerator::RenderSteps(float* dst, double depth) const
{
    const int32_t count = std::min(StepItemCount, MaxSteps);
    const YSignalGeneratorTables& tables = GlobalTables();
    for (int32_t i = 0; i < count; ++i) {
        // Computing both borders by the same integer division leaves no gap or overlap, and the
        // last step ends at 8192. Three steps start at 0, 2730 and 5461.
        const int32_t start = (N * i) / count;
        const int32_t n = (N * (i + 1)) / count - start;
        const double level = StepValues[i] * depth;
        // A type beyond the known shapes plays as the flat step instead of reading past the table.
        const int32_t type = StepTypes[i] < YSignalGeneratorTables::StepCount ? StepTypes[i] : 0;
        float* out = dst + start;
        if (type == 0) {
            YVectorSet(out, n, float(level));
            continue;
        }
        const float* shape = tables.Step[type];
        for (int32_t j = 0; j < n; ++j) {
            const float value = shape[(j * 1024) / n];
            // With the base at the lowest level, a shape value of 0 gives -1 and 1 gives the
            // level; otherwise the shape swings from 0 to the level. For level 0.5 and value 0.5
            // the results are -0.25 and 0.25.
            out[j] = StepBaseLowest ? float((level + 1.0) * value) - 1.0f : float(level * value);
        }
    }
}

// Applies the operations to TableA in a fixed order, each working on the result of the one before,
// so reordering them changes the sound. An operation that reads positions other than the one it
// writes copies TableA to TableB first.
void YSignalGenerator::PostProcess()
{
    const OperationsRecord& op = Operations;
    float* a = TableA;
    float* b = TableB;
    if (std::fabs(op.Phase) >= tinyAmount) {
        double g = std::floor(op.Phase * N + 0.5);
        if (g < 0.0) {
            g += N;
        }
        if (g >= 1.0 && g <= N - 1) {
            // Rotates to the right by g samples: a Phase of 0.25 gives 2048, and the old first
            // sample lands at index 2048. A Phase of -0.25 wraps to 6144.
            std::rotate(a, a + (N - static_cast<int32_t>(g)), a + N);
        }
    }
    if (std::fabs(op.Skew) >= tinyAmount) {
        YVectorCopy(b, a, N);
        const double k = std::pow(3.0, op.Skew);
        for (int32_t i = 0; i < N; ++i) {
            const double x = i / 8191.0;
            // The cubic maps 0, 0.5 and 1 to themselves for any k and has slope k at both ends, so
            // the skew bends the halves without moving their borders. For Skew 1, k is 3 and x =
            // 0.25 reads at 0.4375.
            const double y = k * x + (3.0 - 3.0 * k) * x * x + (2.0 * k - 2.0) * x * x * x;
            a[i] = ReadAt(b, 8191.0 * y);
        }
    }
    if (std::fabs(op.FullSkew) >= tinyAmount) {
        YVectorCopy(b, a, N);
        // The exponent runs from 1 to 10 for amounts up to 1. At 1, the middle of the table reads
        // at 0.5^10, about sample 8, so the start of the wave is stretched over most of the
        // period; negative amounts stretch the end instead.
        const double e = std::pow(10.0, std::fabs(op.FullSkew));
        for (int32_t i = 0; i < N; ++i) {
            const double x = i / 8191.0;
            a[i] = ReadAt(b, op.FullSkew > 0.0 ? 8191.0 * std::pow(x, e)
                                               : 8191.0 * (1.0 - std::pow(1.0 - x, e)));
        }
    }
    if (std::fabs(op.Halve) >= tinyAmount) {
        // Bounded to the editors' range so that both halves keep at least two samples.
        const int32_t g = static_cast<int32_t>(std::clamp(op.Halve, -1.0, 1.0) * -4094.0);
        // The length given to the first half of the wave; the second half gets the rest. A Halve
        // of 0.5 gives g = -2047 and lengths of 6143 and 2049, and the limit of 1 gives 8190 and
        // 2.
        const int32_t m = 4096 - g;
        if (m != 4096) {
            YVectorCopy(b, a, N);
            YResampleLinear(a, m, b, 4096);
            YResampleLinear(a + m, N - m, b + 4096, 4096);
        }
    }
    bool anyCopy = false;
    for (double amount : op.Harmonic) {
        anyCopy = anyCopy || std::fabs(amount) >= tinyAmount;
    }
    if (anyCopy) {
        // The copies are read from this snapshot, so one added harmonic does not feed into the
        // next.
        YVectorCopy(b, a, N);
        for (int32_t j = 0; j < 7; ++j) {
            const double amount = op.Harmonic[j];
            if (!(std::fabs(amount) >= tinyAmount)) {
                continue;
            }
            const int64_t h = j + 2;
            const double r = WrapPeriods(op.HarmonicPhase[j]);
            if (r < tinyAmount) {
                // Indices are never negative here, so the mask is the modulo.
                for (int64_t i = 0; i < N; ++i) {
                    // Stepping by h plays the wave h times per period: for h = 2, sample 5000
                    // reads index 10000, which wraps to 1808.
                    a[i] = float(a[i] + amount * b[(i * h) & (N - 1)]);
                }
                continue;
            }
            const double p0 = r * N;
            const int64_t q = static_cast<int64_t>(p0);
            const double f = p0 - double(q);
            for (int64_t i = 0; i < N; ++i) {
                const int64_t at = q + i * h;
                a[i] += float(amount * (b[at & (N - 1)] * (1.0 - f) + b[(at + 1) & (N - 1)] * f));
            }
        }
    }
    if (op.TransformEnable) {
        YVectorCopy(b, a, N);
        YEnvelopeComputer computer(op.Transform);
        // TableD is free again once the mix is done and here holds read positions from 0 to 1. The
        // step of 1 / 8191 makes the last sample reach the curve's end.
        computer.RenderFloats(TableD, 0.0, 1.0 / 8191.0, N);
        for (int32_t i = 0; i < N; ++i) {
            a[i] = ReadAt(b, double(N) * TableD[i]);
        }
    }
    if (Smoothness != 0.0) {
        Kernel.Build(Smoothness * 256.0);
        Kernel.Apply(a, a, N, true);
    }
    float peak = 0.0f;
    YVectorPeak(a, N, &peak);
    // The floor limits the gain to 10, so a nearly silent mix is not blown up to full level: a
    // peak of 0.02 ends at 0.2.
    if (peak < 0.1f) {
        peak = 0.1f;
    }
    YVectorScaleTo(Waveform, a, N, float(1.0 / peak));
    if (op.AmplitudeTransformEnable) {
        YEnvelopeComputer computer(op.AmplitudeTransform);
        for (int32_t i = 0; i < N; ++i) {
            const double v = Waveform[i];
            // Waveform values jump up and down, so the computer is positioned anew for every
            // sample. The curve expects the normalized range and therefore comes after the
            // scaling; its output is not normalized again.
            computer.Seek(v);
            Waveform[i] = float(computer.GetValue(v));
        }
    }
}

// Fills the packed spectrum, where harmonic k + 1 occupies the pair at 2 + 2k and the constant and
// N/2 slots stay zero. The pair (m sin phi, -m cos phi) makes the inverse transform yield m sin(wt
// + phi), so phase 0 is a sine. Magnitudes are squared here, and SetHarmonicsFromWaveform takes
// the matching root.
void YSignalGenerator::SynthesizeHarmonics()
{
    YVectorZero(Waveform, Length + 1);
    const int32_t count = std::clamp(Harmonics.Count, 1, MaxHarmonics);
    for (int32_t k = 0; k < count; ++k) {
        const float phi = Harmonics.Phases[k] * 6.2831855f;
        const float m = Harmonics.Magnitudes[k] * Harmonics.Magnitudes[k];
        Waveform[2 + 2 * k] = m * std::sin(phi);
        Waveform[3 + 2 * k] = -m * std::cos(phi);
    }
    Harmonics.FFT.SetSize(N);
    Harmonics.FFT.Inverse(Waveform);
    float peak = 0.0f;
    YVectorPeak(Waveform, N, &peak);
    // The final level does not depend on the transform's scaling, and an empty spectrum stays
    // silent instead of being divided by zero.
    if (peak > 1e-10) {
        YVectorScale(Waveform, N, float(1.0 / peak));
    }
}

void YSignalGenerator::SetHarmonicsFromWaveform(const float* wave)
{
    std::vector<float> work(wave, wave + N);
    Harmonics.FFT.SetSize(N);
    Harmonics.FFT.Forward(work.data());
    YVectorAddConstant(work.data(), N, 1e-15f);
    float m[MaxHarmonics];
    float a[MaxHarmonics];
    for (int32_t k = 0; k < MaxHarmonics; ++k) {
        const float re = work[size_t(2 + 2 * k)], im = work[size_t(3 + 2 * k)];
        // The inner root is the magnitude and the outer one undoes the squaring in
        // SynthesizeHarmonics.
        m[k] = std::sqrt(std::sqrt(re * re + im * im));
        a[k] = std::atan2(im, re);
    }
    YNormalizeRange(m, m, MaxHarmonics);
    constexpr double pi = std::numbers::pi;
    for (int32_t k = 0; k < MaxHarmonics; ++k) {
        Harmonics.Magnitudes[k] = m[k];
        double p = 0.0;
        if (m[k] > 0.001f) {
            // The quarter turn reverses the sine convention of the synthesis, and the added full
            // turn keeps the argument of fmod positive. For a pure sine atan2 gives -pi/2, so p is
            // 0 or, through rounding, just below 1, which the next test turns into 0.
            p = std::fmod(a[k] + pi / 2.0 + 2.0 * pi, 2.0 * pi) / (2.0 * pi);
            if (p >= 0.99999) {
                p = 0.0;
            }
        }
        Harmonics.Phases[k] = float(p);
    }
    Mode = int32_t(YSignalGeneratorMode::Harmonics);
    ComputeWaveform();
}

namespace {

// Weights of the intervals to the fundamental in semitones modulo 12.
constexpr double YIntervalConsonance[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// The next uniform value of the spectrum's private sequence, in 0..1.
double NextUniform(uint64_t& state)
{
    state = YRandom64::Advance(state);
    return double(state) / 18446744073709551616.0;
}

// Maps a consonance K in 0..1 to a weight. L = 0 ignores K, L = 0.5 gives K and L = -0.5 gives 1 -
// K; beyond those the result is raised to a power of up to 5 at either end. The pieces meet at
// their borders. For K = 0.5, L = 1 gives 0.03.
double HarmonicityFactor(double L, double K)
{
    if (L >= 0.5) {
        return std::pow(K, (L - 0.5) * 8.0 + 1.0);
    }
    if (L >= 0.0) {
        return (1.0 - 2.0 * L) + 2.0 * L * K;
    }
    if (L > -0.5) {
        return 1.0 + 2.0 * L * K;
    }
    return std::pow(1.0 - K, (-L - 0.5) * 8.0 + 1.0);
}

} // namespace

// Finds the pitch near SamplePosition, cuts one period between two rising zero crossings and turns
// it into harmonics. The caller guarantees a data pointer and at least 8192 samples. On failure it
// sets Status and returns false with the harmonics unchanged.
bool YSignalGenerator::AnalyseLoadedSample()
{
    const YAudioSampleBuffer& sample = Harmonics.Sample;
    const int32_t n = sample.Length;
    const double rate = sample.SampleRate;
    const float* x = sample.Data[0];
    // Samples shorter than two analysis blocks start at 0; every read below stops at the last sample.
    const int32_t D = std::clamp(
        int32_t(std::min<double>(n - 16384.0, std::trunc(Harmonics.SamplePosition * n))), 0, n - 1);
    auto detector = std::make_unique<YPitchDetectorFFT>();
    detector->MinFrequency = 20.0;
    detector->SetSampleRate(rate);
    // About one second of audio, but no less than 8192 samples; the call below cuts that to what
    // the sample still holds.
    const int64_t wanted = std::max<int64_t>(8192, std::min<int64_t>(std::llround(rate), n - D));
    detector->Process(x + D, int32_t(std::min<int64_t>(wanted, n - D)));
    const double F = detector->Pitch;
    if (!(F > 10.0)) {
        Harmonics.Status = YTranslate(YString(AudioTexts::PitchNotDetected), YString::Empty);
        return false;
    }
    // The expected period in samples, 441 for 100 Hz at 44100 Hz, limited to the size of the
    // period buffer.
    const int32_t Q = int32_t(std::min(8192.0, std::trunc(rate / F)));
    int32_t s = D + 8192;
    for (int32_t i = D; i < std::min(D + 8192, n - 1); ++i) {
        if (x[i] < 0.0f && 0.0f <= x[i + 1]) {
            s = i + 1;
            break;
        }
    }
    int32_t e = 8192;
    // The search starts two samples before the expected period, so crossings caused by overtones
    // earlier in the period are passed over. The crossing sample itself is counted: one at j = 441
    // gives e = 442.
    for (int32_t j = std::max(Q - 2, 0); j <= 8191 && s + j < n; ++j) {
        if (x[s + j - 1] < 0.0f && 0.0f <= x[s + j]) {
            e = j + 1;
            break;
        }
    }
    // Where no first crossing was found, s may lie at or past the end; count is then below 2 and
    // the test catches it.
    const int32_t count = std::min(e, n - s);
    if (count < 2) {
        Harmonics.Status = YTranslate(YString(AudioTexts::PitchNotDetected), YString::Empty);
        return false;
    }
    YAudioSampleBuffer& period = Harmonics.Period;
    if (period.ChannelCount != 1 || period.Length != N || period.SampleRate != rate ||
        period.Data[0] == nullptr) {
        period.Prepare(1, rate, N, true);
    }
    YVectorCopy(period.Data[0], x + s, count);
    // At most 8192 samples were copied, so they fit before stretching. With one period filling the
    // table, bin k + 1 of the transform is harmonic k + 1.
    YResampleLinearInPlace(period.Data[0], count, N);
    SetHarmonicsFromWaveform(period.Data[0]);
    Harmonics.Status =
        (YFormatter(YTranslate(YString(AudioTexts::SampleAnalyzed), YString::Empty)) << F << count)
            .ToString();
    return true;
}

void YSignalGenerator::AnalyseSample()
{
    HarmonicsRecord& h = Harmonics;
    bool analysed = false;
    if (h.Sample.Length >= N && h.Sample.Data[0] != nullptr) {
        analysed = AnalyseLoadedSample();
    } else {
        h.Status = YTranslate(YString(AudioTexts::SampleTooShort), YString::Empty);
    }
    // The share of the random spectrum: a SampleRatio of 0.75 leaves 0.25, and a sample that could
    // not be analysed leaves it all to the random part.
    const double g = analysed ? 1.0 - h.SampleRatio : 1.0;
    uint64_t state = YRandomSeed64(h.Seed);
    if (std::fabs(g) >= 1e-20) {
        float T[MaxHarmonics];
        T[0] = float(h.FundamentalMinimum + NextUniform(state) * (1.0 - h.FundamentalMinimum));
        h.Phases[0] = float((1.0 - g) * h.Phases[0]);
        // Fullness decides how many harmonics survive. At 1 the range is 0..1 and the levels are
        // plain uniform; at 0 it is -1000..201 and the clamp below turns about 83 percent of them
        // into 0.
        const double P = std::pow(1.0 - h.Fullness, 10.0);
        const double lo = -1000.0 * P, hi = 200.0 * P + 1.0, E = 10.0 * h.Slope * h.Slope;
        for (int32_t k = 1; k < MaxHarmonics; ++k) {
            // The phase is drawn before the level of the same harmonic. This order is part of what
            // a stored seed means; changing it gives other spectra for the same seed.
            h.Phases[k] = float(NextUniform(state) * g + (1.0 - g) * h.Phases[k]);
            // The distance from the fundamental in semitones. The third harmonic lies at 19.02,
            // which rounds to 19 and, modulo 12, takes weight 7, or 0.8. The squared distance from
            // the exact semitone lowers that slightly.
            const double t = 12.0 * std::log2(double(k + 1));
            const double r = std::floor(t + 0.5);
            const double d = 2.0 * (t - r);
            const double K = std::max(0.0, YIntervalConsonance[int32_t(r) % 12] - d * d);
            const double H = HarmonicityFactor(h.Harmonicity, K);
            const double u = NextUniform(state);
            const double Fk = std::clamp((1.0 - u) * lo + u * hi, 0.0, 1.0);
            // A positive slope favours the high harmonics, a negative one the low ones, and 0
            // leaves all alike. At -0.5, E is 2.5 and k = 128 is weighted by 0.18.
            const double S = h.Slope >= 0.0 ? std::pow(k / 256.0, E) : std::pow(1.0 - k / 256.0, E);
            T[k] = float(S * Fk * H);
        }
        if (std::fabs(g - 1.0) < 1e-20) {
            std::copy(T, T + MaxHarmonics, h.Magnitudes);
        } else {
            for (int32_t k = 0; k < MaxHarmonics; ++k) {
                h.Magnitudes[k] = h.Magnitudes[k] * float(1.0 - g) + T[k] * float(g);
            }
        }
    }
    float largest = 0.0f;
    YVectorMax(h.Magnitudes, MaxHarmonics, &largest);
    if (largest > 1e-10f) {
        for (float& m : h.Magnitudes) {
            m /= largest;
        }
    }
    // Continues the same random sequence, so the noise added there is repeatable from the seed
    // too.
    ShapeHarmonics(state);
}

void YSignalGenerator::ShapeHarmonics(uint64_t& state)
{
    float* M = Harmonics.Magnitudes;
    const PostProcessRecord& post = Harmonics.PostProcess;
    bool shaped = false;
    if (post.Sharpen != 0.0) {
        // The power runs from 1/4 at -1 to 4 at 1. With 4, a level of 0.5 drops to 0.06 while 1
        // stays 1, which makes strong harmonics stand out.
        const double power = std::pow(4.0, post.Sharpen);
        for (int32_t k = 0; k < MaxHarmonics; ++k) {
            if (M[k] >= 1e-20f) {
                M[k] = float(std::pow(M[k], power));
            }
        }
        shaped = true;
    }
    if (post.Noise > 1e-5) {
        // Starts at 1 so that the fundamental gets no noise.
        for (int32_t k = 1; k < MaxHarmonics; ++k) {
            const float v = float(post.Noise) * float(2.0 * NextUniform(state) - 1.0) + M[k];
            M[k] = std::clamp(v, 0.0f, 1.0f);
        }
        shaped = true;
    }
    if (post.Clean > 1e-5) {
        // Levels under t vanish and those from t to q are stretched over 0..q, so there is no jump
        // at either border. For Clean 0.5, t is 0.45 and 0.475 becomes 0.25.
        const float q = float(post.Clean), t = float(0.9 * q), f = float(q / (q - t));
        for (int32_t k = 0; k < MaxHarmonics; ++k) {
            if (M[k] < t) {
                M[k] = 0.0f;
            } else if (M[k] < q) {
                M[k] = f * (M[k] - t);
            }
        }
        shaped = true;
    }
    if (post.Compress > 1e-5) {
        // Two straight pieces meet at (R, Kc) and end at (1, 1). For Compress 0.5, R is 0.2505 and
        // a level of 0.1 rises to 0.3. R stays at or above 0.001 for amounts up to 1, so the
        // division holds.
        const float R = float(0.5 - 0.499 * post.Compress), Kc = 1.0f - R;
        for (int32_t k = 0; k < MaxHarmonics; ++k) {
            M[k] = M[k] < R ? float(Kc / R) * M[k] : Kc + float(R / Kc) * (M[k] - R);
        }
        shaped = true;
    }
    if (post.Harmonize > 1e-5) {
        // Going down, a harmonic is read before lower ones add to it, so the additions do not
        // compound. With Harmonize 0.5, a fundamental of 1 adds 0.5, 0.25 and 0.125 to harmonics
        // 2, 4 and 8.
        for (int32_t h = MaxHarmonics / 2; h >= 1; --h) {
            float v = M[h - 1];
            for (int32_t octave = 2 * h; octave <= MaxHarmonics && v >= 1e-5f; octave *= 2) {
                v *= float(post.Harmonize);
                M[octave - 1] += v;
            }
        }
        shaped = true;
    }
    if (shaped) {
        YVectorClamp(M, MaxHarmonics, 0.0f, 1.0f);
    }
}

// Changes settings without touching the magnitudes, which follow when AnalyseSample runs. An
// amount of 1 or more draws everything anew, including the seed; a smaller one shifts the present
// values and keeps the seed, so the spectrum varies around the current one.
void YSignalGenerator::RandomizeHarmonics(double amount)
{
    auto draw = [] { return double(YRandomState.Next() & 0x7FFF); };
    HarmonicsRecord& h = Harmonics;
    PostProcessRecord& post = h.PostProcess;
    if (amount >= 1.0) {
        // The root favours values near 1, whereas the square used for Slope favours those near -1.
        h.Harmonicity = std::sqrt(draw() / 32767.0) * 2.0 - 1.0;
        h.Slope = std::pow(draw() / 32767.0, 2) * 2.0 - 1.0;
        h.Fullness = draw() / 32767.0;
        h.FundamentalMinimum = std::sqrt(draw() / 32767.0);
        h.Seed = static_cast<int64_t>(YRandomState64.Next());
        // About half the time the first draw leaves the value at 0; otherwise a second draw sets
        // it.
        auto chosen = [&] {
            const bool set = draw() / 32767.0 <= 0.5;
            return set ? draw() / 32767.0 : 0.0;
        };
        post.Sharpen = chosen() * 2.0 - 1.0;
        post.Noise = chosen();
        post.Clean = chosen();
        post.Compress = chosen();
        post.Harmonize = chosen();
        h.SampleRatio = chosen();
        return;
    }
    auto move = [&](double& value, double lo) {
        // The shift lies within plus or minus amount, so 0.1 moves a value by at most 0.1 before
        // the clamp.
        value = std::clamp(value + (draw() - 16383.0) / 16384.0 * amount, lo, 1.0);
    };
    move(h.Harmonicity, -1.0);
    move(h.Slope, -1.0);
    move(h.Fullness, 0.0);
    move(h.FundamentalMinimum, 0.0);
    move(post.Sharpen, -1.0);
    move(post.Noise, 0.0);
    move(post.Clean, 0.0);
    move(post.Compress, 0.0);
    move(post.Harmonize, 0.0);
    move(h.SampleRatio, 0.0);
}

// Takes x in periods and wraps it, so 1.25 reads sample 2048. The index j is at most 8191, and j +
// 1 then reaches the closing sample that ComputeWaveform writes.
float YSignalGenerator::ValueAt(double x) const
{
    const double position = WrapPeriods(x) * N;
    const double whole = std::trunc(position);
    const int32_t j = static_cast<int32_t>(whole);
    const float f = float(position - whole);
    return Waveform[j] * (1.0f - f) + Waveform[j + 1] * f;
}

// Squeezes or stretches the whole first channel into the table by picking samples, without
// interpolation: with 100 samples, index 4096 takes sample 50. An empty buffer throws before
// anything changes. The sample is heard once CustomSampleDepth is raised and ComputeWaveform has
// run.
void YSignalGenerator::SetCustomSample(const YAudioSampleBuffer& sample)
{
    const int64_t n = sample.Length;
    if (n < 1 || sample.Data[0] == nullptr) {
        throw YException(YString::Empty, YTranslate(YString(AudioTexts::SampleIsEmpty), YString::Empty), 0);
    }
    const float* channel = sample.Data[0];
    for (int64_t i = 0; i < N; ++i) {
        // The product is formed in 64 bits, since 8191 times a long sample's length would overflow
        // 32.
        CustomSample[i] = channel[(i * n) / N];
    }
    float peak = 0.0f;
    YVectorPeak(CustomSample, N, &peak);
    if (peak > 1e-8) {
        YVectorScale(CustomSample, N, float(1.0 / peak));
    }
    HasCustomSample = true;
}

bool YPresetTarget<YSignalGenerator>::Store(YSignalGenerator& target, YXmlItem& preset, int32_t index,
                                            YControl* owner, bool silent)
{
    // The name comes first: when this step returns false, no settings are written to the preset.
    if (!YAskPresetName(preset, index, owner, silent)) {
        return false;
    }
    return target.StoreSettings(preset);
}

bool YPresetTarget<YSignalGenerator>::Load(YSignalGenerator& target, YXmlItem& preset, void* /*context*/)
{
    target.LoadSettings(preset);
    // There is no failure result here; an error in LoadSettings can reach the caller only as an
    // exception.
    return true;
}
