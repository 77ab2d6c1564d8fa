// The called vector kernels, SSE against the forced scalar path, aligned and misaligned, beside
// memcpy and a plain loop of the same operation. Y_BENCH_SMALL=1 runs only the small size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchSmall.h"
#include "audio/YVectorKernels.h"
#include "io/YProcessorFeatures.h"

namespace {

// Three float arrays and two integer arrays of n elements starting `offset` floats past 64 bytes.
struct Arrays
{
    // Each array gets 32 spare elements to cover alignment plus offset. The tightest case is
    // int16_t: rounding up to 64 bytes can skip up to 31 elements, and an offset of 1 takes the
    // last spare one. A larger offset needs more padding.
    Arrays(int32_t n, int offset)
        : storage(3, std::vector<float>(size_t(n) + 32, 0.5f)), words16(size_t(n) + 32, 100),
          words32(size_t(n) + 32, 100000)
    {
        for (auto& v : storage)
            p.push_back(Align(v.data()) + offset);
        // The offset counts elements, not bytes, so 1 shifts this pointer by 2 bytes but the float
        // and int32_t pointers by 4.
        i16 = reinterpret_cast<int16_t*>(Align(words16.data())) + offset;
        i32 = reinterpret_cast<int32_t*>(Align(words32.data())) + offset;
    }

    template <class T> static T* Align(T* start)
    {
        // Rounds up to the next multiple of 64: 0x1010 + 63 is 0x104F, and clearing the low six
        // bits gives 0x1040. An address already on a multiple stays put.
        auto address = reinterpret_cast<uintptr_t>(start);
        return reinterpret_cast<T*>((address + 63) & ~uintptr_t(63));
    }

    std::vector<std::vector<float>> storage;
    std::vector<int16_t> words16;
    std::vector<int32_t> words32;
    // Points into storage, as i16 and i32 point into their vectors, so a copied Arrays would still
    // refer to the original's buffers. Run passes it by reference.
    std::vector<float*> p;
    int16_t* i16;
    int32_t* i32;
};

using Kernel = std::function<void(Arrays&, int32_t)>;

struct Entry
{
    const char* name;
    Kernel kernel;
    Kernel plain; // the same operation as an ordinary loop
};

const Entry entries[] = {
    {"Sum", [](Arrays& a, int32_t n) { benchmark::DoNotOptimize(YVectorSum(a.p[0], n)); },
     [](Arrays& a, int32_t n) {
         // With every element 0.5 the running sum stays exact in a float, even at 16,777,216
         // elements, where it reaches 8,388,608.
         float s = 0;
         for (int32_t i = 0; i < n; ++i)
             s += a.p[0][i];
         benchmark::DoNotOptimize(s);
     }},
    {"Copy", [](Arrays& a, int32_t n) { YVectorCopy(a.p[0], a.p[1], n); },
     [](Arrays& a, int32_t n) { std::memcpy(a.p[0], a.p[1], size_t(n) * sizeof(float)); }},
    {"FromInt16", [](Arrays& a, int32_t n) { YVectorFromInt16(a.p[0], a.i16, n, 0.5f); },
     [](Arrays& a, int32_t n) {
         for (int32_t i = 0; i < n; ++i)
             a.p[0][i] = float(a.i16[i]) * 0.5f;
     }},
    {"FromInt32", [](Arrays& a, int32_t n) { YVectorFromInt32(a.p[0], a.i32, n, 0.5f); },
     [](Arrays& a, int32_t n) {
         for (int32_t i = 0; i < n; ++i)
             a.p[0][i] = float(a.i32[i]) * 0.5f;
     }},
    {"Scale", [](Arrays& a, int32_t n) { YVectorScale(a.p[0], n, 1.0f); },
     [](Arrays& a, int32_t n) {
         // The array is scaled in place on every iteration, so the factor 1.0 keeps it at 0.5. A
         // factor of 0.5 would reach denormal numbers after 126 passes and change the speed being
         // measured.
         for (int32_t i = 0; i < n; ++i)
             a.p[0][i] *= 1.0f;
     }},
    {"ScaleTo", [](Arrays& a, int32_t n) { YVectorScaleTo(a.p[0], a.p[1], n, 0.5f); },
     [](Arrays& a, int32_t n) {
         for (int32_t i = 0; i < n; ++i)
             a.p[0][i] = a.p[1][i] * 0.5f;
     }},
    {"AddScaled", [](Arrays& a, int32_t n) { YVectorAddScaled(a.p[0], a.p[1], n, 0.0f); },
     [](Arrays& a, int32_t n) {
         // Adding zero times the source likewise leaves the destination unchanged however many
         // iterations run.
         for (int32_t i = 0; i < n; ++i)
             a.p[0][i] += a.p[1][i] * 0.0f;
     }},
    {"Multiply", [](Arrays& a, int32_t n) { YVectorMultiply(a.p[0], a.p[1], a.p[2], n); },
     [](Arrays& a, int32_t n) {
         for (int32_t i = 0; i < n; ++i)
             a.p[0][i] = a.p[1][i] * a.p[2][i];
     }},
    {"Mix", [](Arrays& a, int32_t n) { YVectorMix(a.p[0], a.p[1], 0.5f, a.p[2], 0.5f, n); },
     [](Arrays& a, int32_t n) {
         for (int32_t i = 0; i < n; ++i)
             a.p[0][i] = a.p[1][i] * 0.5f + a.p[2][i] * 0.5f;
     }},
    {"Clamp", [](Arrays& a, int32_t n) { YVectorClamp(a.p[0], n, -1.0f, 1.0f); },
     [](Arrays& a, int32_t n) {
         for (int32_t i = 0; i < n; ++i)
             a.p[0][i] = std::max(-1.0f, std::min(1.0f, a.p[0][i]));
     }},
    {"Peak",
     [](Arrays& a, int32_t n) {
         float peak = 0;
         YVectorPeak(a.p[0], n, &peak);
         benchmark::DoNotOptimize(peak);
     },
     [](Arrays& a, int32_t n) {
         float peak = 0;
         for (int32_t i = 0; i < n; ++i)
             peak = std::max(peak, std::fabs(a.p[0][i]));
         benchmark::DoNotOptimize(peak);
     }},
};

// Builds fresh arrays before the timed loop, so allocation and filling are not measured. The flag
// chooses the path of the YVector kernels; the plain loops never consult it.
void Run(benchmark::State& state, const Kernel& kernel, int32_t n, int offset, bool sse)
{
    YProcessorFeatures flags;
    flags.sse = flags.sse2 = sse;
    YProcessorFeaturesOverride scoped(flags);
    Arrays arrays(n, offset);
    for (auto _ : state) {
        kernel(arrays, n);
        // Makes the compiler treat the written arrays as read, so the stores of kernels that
        // return nothing are kept.
        benchmark::ClobberMemory();
    }
    // Counts n floats per iteration whatever the kernel touches: 8192 elements are 32,768 bytes
    // for Sum and for Multiply alike, though Multiply reads two arrays.
    state.SetBytesProcessed(int64_t(state.iterations()) * n * int64_t(sizeof(float)));
}

// Registration happens while this constant is initialised, before main. It must stay below
// entries, which is initialised first because it comes earlier in the same source file.
const int registered = [] {
    std::vector<int32_t> sizes = {8192};
    // At 16,777,216 elements one Arrays takes about 288 MiB, 64 of them for each float array.
    if (!BenchSmall())
        sizes.push_back(16 << 20);
    for (const Entry& e : entries)
        for (int32_t n : sizes)
            for (int offset : {0, 1}) {
                const std::string suffix =
                    "/" + std::to_string(n) + (offset == 0 ? "/aligned" : "/misaligned");
                // Gives names such as Sum/sse/8192/aligned. The lambda runs later, so it copies n
                // and offset but may refer to the entry, which has static lifetime.
                benchmark::RegisterBenchmark(
                    (std::string(e.name) + "/sse" + suffix).c_str(),
                    [&e, n, offset](benchmark::State& s) { Run(s, e.kernel, n, offset, true); });
                benchmark::RegisterBenchmark(
                    (std::string(e.name) + "/scalar" + suffix).c_str(),
                    [&e, n, offset](benchmark::State& s) { Run(s, e.kernel, n, offset, false); });
                benchmark::RegisterBenchmark(
                    (std::string(e.name) + "/plain" + suffix).c_str(),
                    [&e, n, offset](benchmark::State& s) { Run(s, e.plain, n, offset, true); });
            }
    return 0;
}();

} // namespace
