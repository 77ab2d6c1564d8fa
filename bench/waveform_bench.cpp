// Rendering stereo audio into a 1,000 x 200 waveform image, beside one minimum-maximum pass over the
// same samples (the floor: the renderer reads every sample once). Ten minutes at 44.1 kHz;
// Y_BENCH_SMALL=1 renders a few seconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "BenchSmall.h"
#include "audio/YAudioSampleBuffer.h"
#include "audio/YVectorKernels.h"
#include "windowing/YBitmap.h"
#include "windowing/YColor.h"

namespace {

// Built on the first call and then shared, so both benchmarks read identical samples. They call it
// before their timed loops, which keeps the generation out of the results.
const YAudioSampleBuffer& Audio()
{
    static const YAudioSampleBuffer buffer = [] {
        YAudioSampleBuffer audio;
        // The full size is 26,460,000 samples per channel, the small one 132,300.
        const int32_t length = static_cast<int32_t>(44100 * (BenchSmall() ? 3 : 600));
        audio.Allocate(2, length);
        for (int32_t channel = 0; channel < 2; ++channel) {
            for (int32_t i = 0; i < length; ++i) {
                // The amplitude keeps samples within -0.8 to 0.8, and the second channel advances
                // 0.013 radians per sample instead of 0.01, so the two differ.
                audio.Data[channel][i] = static_cast<float>(0.8 * std::sin(i * (0.01 + 0.003 * channel)));
            }
        }
        return audio;
    }();
    return buffer;
}

void BM_RenderWaveform(benchmark::State& state)
{
    const YAudioSampleBuffer& audio = Audio();
    YBitmap bitmap;
    bitmap.Create(1000, 200, false);
    for (auto _ : state) {
        // Clearing the 200,000 pixels is part of the measured time, and gives each rendering the
        // same background.
        bitmap.Fill(YColor::FromWord(0x00FFFFFF));
        audio.RenderWaveform(bitmap, false, 0, audio.Length - 1, -1.0, 1.0, YColor::FromRGBA(255, 0, 0),
                             YColor::FromRGBA(0, 0, 255), 0);
        benchmark::DoNotOptimize(bitmap.GetPixels());
    }
    // Counts the samples of both channels, 52,920,000 per full-size iteration. BM_MinMaxFloor
    // counts the same way, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * int64_t{audio.Length} * 2);
}

void BM_MinMaxFloor(benchmark::State& state)
{
    const YAudioSampleBuffer& audio = Audio();
    for (auto _ : state) {
        for (int32_t channel = 0; channel < 2; ++channel) {
            float low = 0.0f;
            float high = 0.0f;
            YVectorMinMax(audio.Data[channel], audio.Length, &low, &high);
            // Nothing else uses the results, so these calls keep them from being discarded.
            benchmark::DoNotOptimize(low);
            benchmark::DoNotOptimize(high);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t{audio.Length} * 2);
}

BENCHMARK(BM_RenderWaveform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinMaxFloor)->Unit(benchmark::kMillisecond);

} // namespace
