// Pitch detector frames per second at frame size 4,096 with the default overlap (one frame per
// 2,048 samples), beside the floor of FFTW doing the same transforms per frame: one 4,096-point
// forward transform and an 8,192-point autocorrelation pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <fftw3.h>

#include "audio/YPitchDetectorFFT.h"
#include "io/YProcessorFeatures.h"

namespace {

// Compares the detector with bare FFTW transforms on the same kind of input, a 440 Hz sine with a
// weaker one at three times that frequency, sampled at 44,100 Hz. The detector is fed a stream in
// steps of 2,048 samples, while the FFTW side reloads one fixed frame each time. An iteration
// stands for one frame on both sides, so the iteration rate is the frame rate.
std::vector<float> Tone(int32_t n)
{
    std::vector<float> samples(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        samples[size_t(i)] = float(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 44100.0) +
                                   0.2 * std::sin(2.0 * std::numbers::pi * 1320.0 * i / 44100.0));
    }
    return samples;
}

void Detector(benchmark::State& state)
{
    auto detector = std::make_unique<YPitchDetectorFFT>();
    detector->SetSampleRate(44100.0);
    const std::vector<float> samples = Tone(4096 + 2048 * 64);
    // Hands over a full frame before timing, so that the 2,048 new samples of each iteration
    // complete one more frame.
    detector->Process(samples.data(), 4096);
    size_t at = 4096;
    for (auto _ : state) {
        // The buffer holds 64 steps after the first frame. At 135,168, its end, the position
        // returns to 4,096 rather than reading beyond it.
        if (at + 2048 > samples.size()) {
            at = 4096;
        }
        detector->Process(samples.data() + at, 2048);
        at += 2048;
        benchmark::DoNotOptimize(detector->Pitch);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void FftwFloor(benchmark::State& state)
{
    float* frame = fftwf_alloc_real(4096);
    float* spectrum = fftwf_alloc_real(4096);
    float* block = fftwf_alloc_real(8192);
    float* correlation = fftwf_alloc_real(8192);
    // FFTW_MEASURE overwrites the arrays while it tries out plans, so planning has to come before
    // any samples are stored in them.
    fftwf_plan forward = fftwf_plan_r2r_1d(4096, frame, spectrum, FFTW_R2HC, FFTW_MEASURE);
    fftwf_plan blockForward = fftwf_plan_r2r_1d(8192, block, correlation, FFTW_R2HC, FFTW_MEASURE);
    fftwf_plan blockInverse = fftwf_plan_r2r_1d(8192, correlation, block, FFTW_HC2R, FFTW_MEASURE);
    const std::vector<float> samples = Tone(4096);
    for (auto _ : state) {
        std::copy(samples.begin(), samples.end(), frame);
        fftwf_execute(forward);
        // Needed in every iteration, since the inverse transform below writes its output over
        // block.
        std::copy(samples.begin(), samples.end(), block);
        // Zeros in the second half give the 8,192-point size, at which an autocorrelation of 4,096
        // samples doesn't wrap around.
        std::fill(block + 4096, block + 8192, 0.0f);
        fftwf_execute(blockForward);
        // Runs directly on the forward result with no squaring in between, so just the cost of the
        // transforms is counted.
        fftwf_execute(blockInverse);
        benchmark::DoNotOptimize(block[1]);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(blockForward);
    fftwf_destroy_plan(blockInverse);
    fftwf_free(frame);
    fftwf_free(spectrum);
    fftwf_free(block);
    fftwf_free(correlation);
}

const int registered = [] {
    YDetectProcessorFeatures();
    benchmark::RegisterBenchmark("PitchDetector/Frame/ours/4096", Detector);
    benchmark::RegisterBenchmark("PitchDetector/Frame/fftw-floor/4096", FftwFloor);
    return 0;
}();

} // namespace
