// Bilinear stretching of a whole bitmap at x2, x0.5 and an odd ratio: our resampler (Copy and
// Alphablend) beside pixman's bilinear scaling of the same pixels (SRC and OVER, premultiplied as
// pixman expects). Items are destination pixels. Y_BENCH_SMALL=1 uses small bitmaps (CI smoke run).
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSmall.h"
#include "core/YEnumNames.h"
#include "raster/YColorBlender.h"
#include "windowing/YBitmap.h"

namespace {

// For each ratio, four benchmarks are registered during static initialisation: a copy and a blend,
// each by our resampler and by pixman. Both sides build their bitmaps from the same sizes and
// seeds, so they start from the same scrambled pixels. Allocation, filling and premultiplying
// happen before the timed loops, which hold only the stretch itself. The target is not refilled
// between iterations, so the blending runs work on their own earlier output.
struct Ratio
{
    const char* name;
    double factor;
};

const Ratio kRatios[] = {{"x2", 2.0}, {"x0.5", 0.5}, {"x1.37", 1.37}};

void SourceSize(int32_t& width, int32_t& height)
{
    width = BenchSmall() ? 32 : 640;
    height = BenchSmall() ? 24 : 480;
}

void FillScrambled(YBitmap& bitmap, uint32_t seed)
{
    const int64_t count = static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight();
    uint32_t state = seed;
    // The generator steps twice a pixel, wrapping at 32 bits: the first step gives the three
    // colour bytes, the second the top byte, alpha. Seed 1 goes to 0x0029E2C0, whose upper bits
    // give 0x0029E2; the next state starts with 0xC8, so the first pixel is 0xC80029E2.
    for (int64_t i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        const uint32_t low = state >> 8;
        state = state * 214013u + 2531011u;
        bitmap.GetPixels()[i] = (low & 0x00FFFFFFu) | (state & 0xFF000000u);
    }
}

template <YColorOp Op> void Ours(benchmark::State& state, double factor)
{
    int32_t sw = 0, sh = 0;
    SourceSize(sw, sh);
    // The cast drops the fraction: 640 * 1.37 = 876.8 gives 876 and 480 * 1.37 = 657.6 gives 657.
    const int32_t dw = static_cast<int32_t>(sw * factor), dh = static_cast<int32_t>(sh * factor);
    YBitmap source(sw, sh, false), target(dw, dh, false);
    FillScrambled(source, 1);
    FillScrambled(target, 2);
    for (auto _ : state) {
        target.StretchBltBilinear<Op>(0, 0, dw - 1, dh - 1, source, 0.0f, 0.0f, static_cast<float>(sw - 1),
                                      static_cast<float>(sh - 1), YColorBlender<Op>(255));
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dw) * dh);
}

void Pixman(benchmark::State& state, double factor, pixman_op_t op)
{
    int32_t sw = 0, sh = 0;
    SourceSize(sw, sh);
    const int32_t dw = static_cast<int32_t>(sw * factor), dh = static_cast<int32_t>(sh * factor);
    YBitmap source(sw, sh, false), target(dw, dh, false);
    FillScrambled(source, 1);
    FillScrambled(target, 2);
    const uint32_t* copy = source.CreatePremultiplied();
    std::vector<uint32_t> premultiplied(copy, copy + static_cast<size_t>(sw) * sh);
    // pixman works directly on the memory it is given, with the stride in bytes. The vector and
    // the target bitmap must therefore outlive both images, which are released at the end of the
    // function.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, premultiplied.data(), sw * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, dw, dh, target.GetPixels(), dw * 4);
    // Destination pixel centres map onto the source by the size ratio.
    pixman_transform_t transform;
    // The transform leads from destination to source, so it is the inverse of the stretch: x2
    // gives 0.5. Dividing by the truncated size, 640 / 876 rather than 1 / 1.37, makes the
    // destination span the whole source.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(sw) / dw),
                                pixman_double_to_fixed(static_cast<double>(sh) / dh));
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // At x2 the first destination centre, 0.5, maps to 0.25, which lies before the first source
    // centre. Padding repeats the edge pixel there; without a repeat mode, transparent pixels
    // would mix into the border.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, dw, dh);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(dst);
    pixman_image_unref(src);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dw) * dh);
}

const bool registered = [] {
    for (const Ratio& ratio : kRatios) {
        const std::string suffix = std::string("/") + ratio.name;
        // The lambdas run long after this loop has ended, so they capture the factor by value.
        const double factor = ratio.factor;
        benchmark::RegisterBenchmark(("StretchCopy/OursBilinear" + suffix).c_str(),
                                     [factor](benchmark::State& s) { Ours<YColorOp::Copy>(s, factor); });
        benchmark::RegisterBenchmark(("StretchCopy/PixmanBilinearSrc" + suffix).c_str(),
                                     [factor](benchmark::State& s) { Pixman(s, factor, PIXMAN_OP_SRC); });
        benchmark::RegisterBenchmark(
            ("StretchBlend/OursBilinearAlphablend" + suffix).c_str(),
            [factor](benchmark::State& s) { Ours<YColorOp::Alphablend>(s, factor); });
        benchmark::RegisterBenchmark(("StretchBlend/PixmanBilinearOver" + suffix).c_str(),
                                     [factor](benchmark::State& s) { Pixman(s, factor, PIXMAN_OP_OVER); });
    }
    return true;
}();

} // namespace
