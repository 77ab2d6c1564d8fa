// The signal generator's computation of one period, which runs on every drag move: Normal mode
// with every stage on (Smoothness 1 smooths through the FFT at 16,384 points) and Harmonics mode
// with 256 harmonics, beside the floor of one FFTW 8,192-point inverse transform plus the vector
// passes over the same table; and the first constructor's build of the shape tables.
#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <memory>

#include "audio/YSignalGenerator.h"
#include "audio/YVectorKernels.h"
#include "core/YEnumNames.h"

namespace {

constexpr int32_t N = YSignalGenerator::Length;

void EveryStage(YSignalGenerator& g)
{
    g.Shape = 7.5;
    g.EnvelopeDepth = 0.5;
    g.StepDepth = 0.5;
    g.StepTypes[1] = 13;
    g.Smoothness = 1.0;
    g.Operations.Phase = 0.25;
    g.Operations.Skew = 0.5;
    g.Operations.FullSkew = -0.5;
    g.Operations.Halve = 0.3;
    for (int32_t j = 0; j < 7; ++j) {
        g.Operations.Harmonic[j] = 0.1 * (j + 1);
        g.Operations.HarmonicPhase[j] = 0.05 * j;
    }
    g.Operations.TransformEnable = true;
    g.Operations.AmplitudeTransformEnable = true;
}

void BM_ComputeNormalEveryStage(benchmark::State& state)
{
    auto generator = std::make_unique<YSignalGenerator>();
    EveryStage(*generator);
    for (auto _ : state) {
        generator->ComputeWaveform();
        benchmark::DoNotOptimize(generator->Waveform[100]);
    }
}
BENCHMARK(BM_ComputeNormalEveryStage)->Unit(benchmark::kMicrosecond);

void BM_ComputeHarmonics256(benchmark::State& state)
{
    auto generator = std::make_unique<YSignalGenerator>();
    generator->Mode = int32_t(YSignalGeneratorMode::Harmonics);
    generator->Harmonics.Count = 256;
    for (int32_t k = 0; k < 256; ++k) {
        generator->Harmonics.Magnitudes[k] = 1.0f / float(k + 1);
        generator->Harmonics.Phases[k] = float(k % 7) / 7.0f;
    }
    for (auto _ : state) {
        generator->ComputeWaveform();
        benchmark::DoNotOptimize(generator->Waveform[100]);
    }
}
BENCHMARK(BM_ComputeHarmonics256)->Unit(benchmark::kMicrosecond);

// The floor: one inverse transform of the period and the passes that combine, measure and scale
// a table of the same length.
void BM_FloorFftwInversePlusPasses(benchmark::State& state)
{
    float* spectrum = fftwf_alloc_real(N);
    float* table = fftwf_alloc_real(N);
    std::unique_ptr<float[]> other(new float[N]);
    for (int32_t i = 0; i < N; ++i) {
        spectrum[i] = i < 514 ? 1.0f / float(i + 1) : 0.0f;
        other[i] = float(i % 17) / 17.0f;
    }
    fftwf_plan plan = fftwf_plan_r2r_1d(N, spectrum, table, FFTW_HC2R, FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    if (plan == nullptr) {
        state.SkipWithError("no FFTW plan that keeps its input");
        return;
    }
    for (auto _ : state) {
        fftwf_execute(plan);
        YVectorMix(table, table, 0.5f, other.get(), 0.5f, N);
        float peak = 0.0f;
        YVectorPeak(table, N, &peak);
        YVectorScale(table, N, 1.0f / (peak > 0.1f ? peak : 0.1f));
        benchmark::DoNotOptimize(table[100]);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(spectrum);
    fftwf_free(table);
}
BENCHMARK(BM_FloorFftwInversePlusPasses)->Unit(benchmark::kMicrosecond);

void BM_BuildShapeTables(benchmark::State& state)
{
    auto tables = std::make_unique<YSignalGeneratorTables>();
    for (auto _ : state) {
        tables->Build();
        benchmark::DoNotOptimize(tables->Base[15][100]);
    }
}
BENCHMARK(BM_BuildShapeTables)->Unit(benchmark::kMillisecond);

} // namespace
