// Envelope rendering: 8,192 floats and one double per column for envelopes of 4, 32 and 256
// smoothed points of each type, with the SSE2 items and the plain ones, beside a per-sample
// GetValue loop over the same envelope (bulk rendering should be at least ten times faster); and
// the time to build a computer. Y_BENCH_SMALL=1 runs a few short cases.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmall.h"
#include "audio/YEnvelope.h"
#include "audio/YEnvelopeComputer.h"
#include "io/YProcessorFeatures.h"

namespace {

constexpr int32_t Samples = 8192;
constexpr int32_t Columns = 1000;

// Points evenly over 0..1, alternating low and high, every one of the given type with curvature
// and smoothing.
YEnvelope MakeEnvelope(int32_t type, int32_t points)
{
    YEnvelope envelope;
    for (int32_t i = 0; i < points; ++i) {
        auto point = std::make_unique<YEnvelopePoint>();
        // The first point lies at 0 and the last at exactly 1; four points give 0, 1/3, 2/3 and 1.
        // At least two points are needed, since one would divide by zero.
        point->X = double(i) / (points - 1);
        // Even points stay at 0.2. Odd points take 0.8, 0.65 or 0.5 by their remainder modulo 3:
        // point 1 gives 0.65, point 3 gives 0.8 and point 5 gives 0.5.
        point->Y = i % 2 == 0 ? 0.2 : 0.8 - 0.3 * (i % 3) / 2;
        point->Type = type;
        point->Curvature = i % 2 == 0 ? 0.5 : -0.4;
        point->CurvatureX = 0.3;
        point->SmoothX1 = point->SmoothX2 = 0.3;
        // Points 3, 7, 11 and so on get smoothing type 1, so even the smallest envelope of four
        // points holds both types.
        point->SmoothingType = i % 4 == 3 ? 1 : 0;
        envelope.points.Add(point.release());
    }
    return envelope;
}

YProcessorFeatures Flags(bool sse2)
{
    YProcessorFeatures features;
    features.sse = features.sse2 = sse2;
    return features;
}

std::unique_ptr<YEnvelopeComputer> MakeComputer(const YEnvelope& envelope, bool sse2)
{
    // The override object lives only until the return, so it spans the construction of the
    // computer and nothing later. The choice between SSE2 and plain reaches the timed loops only
    // through what the constructor set up, so a computer has to be made here to get the wanted
    // variant.
    YProcessorFeaturesOverride flags(Flags(sse2));
    return std::make_unique<YEnvelopeComputer>(envelope);
}

void RenderFloats(benchmark::State& state, int32_t type, int32_t points, bool sse2)
{
    // The envelope is a temporary that is destroyed at the end of this statement, while the
    // computer is used through the whole run.
    auto computer = MakeComputer(MakeEnvelope(type, points), sse2);
    std::vector<float> out(Samples);
    for (auto _ : state) {
        computer->Seek(0.0);
        // Sample i lies at i / 8192, so the last one is at 8191 / 8192 and the end point 1 is not
        // rendered.
        computer->RenderFloats(out.data(), 0.0, 1.0 / Samples, Samples);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Samples);
}

void RenderColumns(benchmark::State& state, int32_t type, int32_t points, bool sse2)
{
    auto computer = MakeComputer(MakeEnvelope(type, points), sse2);
    std::vector<double> out(Columns);
    for (auto _ : state) {
        // Each pass renders the range from 0 again, so the computer is first sent back to the
        // start.
        computer->Seek(0.0);
        computer->RenderDoubles(out.data(), 0.0, 1.0 / Columns, Columns);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Columns);
}

// The peer: the same 8,192 samples one GetValue at a time.
void GetValueLoop(benchmark::State& state, int32_t type, int32_t points)
{
    // Built with the SSE2 flags, so it compares directly with the "/sse2" case of RenderFloats.
    auto computer = MakeComputer(MakeEnvelope(type, points), true);
    std::vector<float> out(Samples);
    for (auto _ : state) {
        computer->Seek(0.0);
        double x = 0.0;
        // The step is 1 / 8192, a power of two, so adding it up is exact and x matches i / 8192 on
        // every turn.
        for (int32_t i = 0; i < Samples; ++i, x += 1.0 / Samples)
            out[size_t(i)] = float(computer->GetValue(x));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Samples);
}

void Build(benchmark::State& state, int32_t type, int32_t points)
{
    const YEnvelope envelope = MakeEnvelope(type, points);
    // One computer is rebuilt on each pass, so making and destroying the object is not timed. No
    // override is in place here, unlike in MakeComputer.
    YEnvelopeComputer computer;
    for (auto _ : state) {
        computer.Build(envelope);
        benchmark::DoNotOptimize(computer.GetItemCount());
    }
}

// The initialiser runs before main and registers the cases; the value 0 has no use of its own. A
// full run has 12 types, 3 sizes and 6 cases each, 216 in all; a small one has 4 types and 1 size,
// so 24.
const int registered = [] {
    std::vector<int32_t> sizes = {4, 32, 256};
    std::vector<int32_t> types = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    if (BenchSmall()) {
        sizes = {32};
        types = {1, 3, 7, 11};
    }
    for (const int32_t type : types)
        for (const int32_t points : sizes) {
            // Gives names such as "RenderFloats/type3/32points/sse2", which a benchmark filter can
            // select by type, size or variant.
            const std::string suffix =
                "/type" + std::to_string(type) + "/" + std::to_string(points) + "points";
            // The library owns the returned objects; the pointers are kept just long enough to set
            // the iterations below. The lambdas capture by value because they run after these
            // loops have ended.
            std::vector<benchmark::internal::Benchmark*> added = {
                benchmark::RegisterBenchmark(
                    ("RenderFloats" + suffix + "/sse2").c_str(),
                    [=](benchmark::State& s) { RenderFloats(s, type, points, true); }),
                benchmark::RegisterBenchmark(
                    ("RenderFloats" + suffix + "/plain").c_str(),
                    [=](benchmark::State& s) { RenderFloats(s, type, points, false); }),
                benchmark::RegisterBenchmark(("GetValueLoop" + suffix).c_str(),
                                             [=](benchmark::State& s) { GetValueLoop(s, type, points); }),
                benchmark::RegisterBenchmark(
                    ("RenderColumns" + suffix + "/sse2").c_str(),
                    [=](benchmark::State& s) { RenderColumns(s, type, points, true); }),
                benchmark::RegisterBenchmark(
                    ("RenderColumns" + suffix + "/plain").c_str(),
                    [=](benchmark::State& s) { RenderColumns(s, type, points, false); }),
                benchmark::RegisterBenchmark(("Build" + suffix).c_str(),
                                             [=](benchmark::State& s) { Build(s, type, points); }),
            };
            if (BenchSmall())
                for (auto* benchmark : added)
                    benchmark->Iterations(20);
        }
    return 0;
}();

} // namespace
