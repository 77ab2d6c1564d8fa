// The signal generator: one period of 8,192 samples computed from a blend of built-in base shapes,
// a drawn envelope, a step sequence, a custom sample and a chain of shape operations, or from up to
// 256 harmonics; its settings travel as XML.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/YAudioSampleBuffer.h"
#include "audio/YEnvelope.h"
#include "audio/YGaussianKernel.h"
#include "audio/YRealFFT.h"
#include "core/YLock.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "presets/YPresetManager.h"

class YXmlItem;

// The shared shape tables: sixteen base shapes of one period and thirty-seven step shapes.
struct YSignalGeneratorTables
{
    static constexpr int32_t BaseCount = 16;
    static constexpr int32_t BaseLength = 8192;
    static constexpr int32_t StepCount = 37;
    static constexpr int32_t StepLength = 1024;

    // Computes every table in double and stores it as floats.
    void Build();

    float Base[BaseCount][BaseLength];
    float Step[StepCount][StepLength];
};

extern const char* const YStepShapeNames[YSignalGeneratorTables::StepCount];

// Linear resampling of n source samples to count samples.
void YResampleLinear(float* dst, int32_t count, const float* src, int32_t n);
// dst[i] = (src[i] - min) / (max - min); nothing is written when the range is below 1e-20.
void YNormalizeRange(float* dst, const float* src, int32_t n);
// "Normal", "Harmonics"; any other mode gives the empty text.
YString YSignalGeneratorModeName(int32_t mode);

class YSignalGenerator : public YObject
{
public:
    static constexpr int32_t Length = 8192;
    static constexpr int32_t MaxSteps = 32;
    static constexpr int32_t MaxHarmonics = 256;

    struct OperationsRecord
    {
        OperationsRecord();

        double Phase = 0.0; // all four -1..1
        double Skew = 0.0;
        double FullSkew = 0.0;
        double Halve = 0.0;
        double Harmonic[7] = {};      // harmonic copies 2 to 8, -1..1
        double HarmonicPhase[7] = {}; // in periods
        bool TransformEnable = false;
        bool AmplitudeTransformEnable = false;
        YEnvelope Transform;          // x and y 0..1, the identity by default
        YEnvelope AmplitudeTransform; // x and y -1..1, the identity by default
    };

    struct PostProcessRecord
    {
        double Sharpen = 0.0;
        double Noise = 0.0;
        double Clean = 0.0;
        double Compress = 0.0;
        double Harmonize = 0.0;
    };

    struct HarmonicsRecord
    {
        HarmonicsRecord() = default;
        HarmonicsRecord(const HarmonicsRecord&) = delete;
        // Everything but the FFT object, which each generator keeps for itself.
        HarmonicsRecord& operator=(const HarmonicsRecord& other);

        int32_t Count = 32; // 1..256
        float Magnitudes[MaxHarmonics] = {1.0f};
        float Phases[MaxHarmonics] = {}; // in periods
        YRealFFT FFT;
        double Harmonicity = 0.5;
        double Slope = -0.5;
        double Fullness = 0.5;
        double FundamentalMinimum = 0.75;
        int64_t Seed = 0;
        double SampleRatio = 1.0;
        double SamplePosition = 0.2;
        YString SampleFilePath;
        YAudioSampleBuffer Sample;
        YAudioSampleBuffer Period;
        YString Status;
        PostProcessRecord PostProcess;
    };

    YSignalGenerator();
    // A copy of the other's settings, tables and records with a lock and a preset manager of its
    // own; nothing is computed.
    YSignalGenerator(const YSignalGenerator& other);
    // Copies all but the lock and the preset manager; does not recompute.
    YSignalGenerator& operator=(const YSignalGenerator& other);
    ~YSignalGenerator() override;

    // Builds the shared tables once per process; later calls, on any thread, wait for that build.
    static void BuildBaseTables();
    static const YSignalGeneratorTables& Tables();

    // The default depths, mode, custom sample, harmonics and operations (a new Seed from the
    // shared 64-bit random state); envelope, steps and shape stay. Recomputes.
    void ResetToDefaults();
    void ComputeWaveform();
    // The waveform at phase x in periods, interpolated; x is taken modulo 1.
    float ValueAt(double x) const;
    // One period from channel 0 of the sample, peak-normalised. An empty sample throws
    // "Specified sample is empty" and changes nothing. Does not recompute.
    void SetCustomSample(const YAudioSampleBuffer& sample);
    // The 256 harmonics of one period of Length samples; switches to Harmonics mode and recomputes.
    void SetHarmonicsFromWaveform(const float* wave);
    // Analyses the loaded sample (when long enough), mixes its spectrum with the one generated from
    // Seed and the tone-colour parameters, normalises and shapes the magnitudes, and sets Status.
    // Does not recompute the waveform; a successful analysis switches to Harmonics mode.
    void AnalyseSample();
    // amount 1 or more draws every tone-colour parameter and a new Seed; below 1 each parameter
    // moves by up to amount within its range and the Seed stays.
    void RandomizeHarmonics(double amount);
    // The step sequence at the given depth into dst (8,192 samples).
    void RenderSteps(float* dst, double depth) const;

    // The settings of the current mode into the item; true.
    bool StoreSettings(YXmlItem& item);
    // Reads the mode and its settings, then recomputes. An error of the item's content throws
    // and leaves every setting as it was.
    void LoadSettings(YXmlItem& item);

    double SpeedRatio = 1.0;
    double PeriodLength = 8192.0;
    double BlendFraction = 0.0;
    float Waveform[Length + 1] = {}; // the copy of sample 0 at Length serves interpolation
    float TableA[Length] = {};
    float TableB[Length] = {};
    float TableD[Length] = {};

    int32_t Mode = 0;   // YSignalGeneratorMode
    double Shape = 5.0; // base shape position 0..15
    double FirstScale = 1.0;
    double SecondScale = 1.0;
    YEnvelope Envelope;
    double EnvelopeDepth = 0.0;
    bool HasCustomSample = false;
    float CustomSample[Length] = {};
    double CustomSampleDepth = 0.0;
    double Smoothness = 0.0;
    YGaussianKernel Kernel;
    YLock* LockPointer = nullptr;
    YLock Lock;
    YPresetManagerT<YSignalGenerator> PresetManager;
    float StepValues[MaxSteps] = {};
    int32_t StepItemCount = 8;        // 0..32
    uint8_t StepTypes[MaxSteps] = {}; // step shape table of each step, 0..36
    bool StepBaseLowest = true;
    double StepDepth = 0.0;
    OperationsRecord Operations;
    HarmonicsRecord Harmonics;

private:
    struct NoDefaults
    {
    };
    // Members only: no tables, no defaults, no computation.
    explicit YSignalGenerator(NoDefaults);
    void BindLockAndPresets();
    // What a load may change: the settings of both modes.
    void CopySettingsFrom(const YSignalGenerator& other);
    void ReadSettings(YXmlItem& item);
    void ReadNormalSettings(YXmlItem& item);
    void ReadHarmonicsSettings(YXmlItem& item);
    void StoreNormalSettings(YXmlItem& item);
    void StoreHarmonicsSettings(YXmlItem& item);
    void CombineNormal();
    void PostProcess();
    void SynthesizeHarmonics();
    // The period cut from the loaded sample into Harmonics.Period; false when no pitch is found.
    bool AnalyseLoadedSample();
    void ShapeHarmonics(uint64_t& state);
    void RenderEnvelope(float* dst) const;
    void Blend(float* dst);
};

// The generator's presets store its settings under a name asked for first, and load them back
// (recomputing the waveform).
template <> struct YPresetTarget<YSignalGenerator>
{
    static bool Store(YSignalGenerator& target, YXmlItem& preset, int32_t index, YControl* owner,
                      bool silent);
    static bool Load(YSignalGenerator& target, YXmlItem& preset, void* context);
};
