// Whole-bitmap fill and copy beside memset and memcpy of the same bytes, and the Alphablend operator
// blending one bitmap over another beside pixman's OVER on the same pixels (premultiplied for pixman,
// as it expects). Y_BENCH_SMALL=1 uses small bitmaps (CI smoke run).
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSmall.h"
#include "core/YEnumNames.h"
#include "raster/YColorBlender.h"
#include "windowing/YBitmap.h"

namespace {

// Registers three pairs of cases, fill, copy and blend, for each size given here, with each pair
// working on equal inputs. FillScrambled supplies repeatable pixels, and the same seeds are used
// on both sides of a pair. Setup such as creating bitmaps and premultiplying happens before the
// timed loop. Fill and copy report bytes, while the blends report pixels as items. DoNotOptimize
// and ClobberMemory in the loops keep the compiler from dropping writes that nothing reads
// afterwards.
std::vector<std::pair<int32_t, int32_t>> Sizes()
{
    if (BenchSmall()) {
        return {{64, 64}};
    }
    return {{64, 64}, {256, 256}, {1920, 1080}};
}

// Pixels with every alpha from transparent to opaque, in a fixed scrambled order.
void FillScrambled(YBitmap& bitmap, uint32_t seed)
{
    const int64_t count = static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight();
    uint32_t state = seed;
    for (int64_t i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        const uint32_t low = state >> 8;
        state = state * 214013u + 2531011u;
        // Two generator steps make one pixel: bits 8 to 31 of the first become the colour, and the
        // top byte of the second becomes the alpha. The top byte takes every value from 0 to 255
        // over enough pixels.
        bitmap.GetPixels()[i] = (low & 0x00FFFFFFu) | (state & 0xFF000000u);
    }
}

int64_t Bytes(const YBitmap& bitmap)
{
    // Four bytes per pixel, widened before multiplying so the product is formed in 64 bits: 1920 x
    // 1080 gives 8,294,400.
    return static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight() * 4;
}

void OursFill(benchmark::State& state, int32_t width, int32_t height)
{
    YBitmap bitmap(width, height, true);
    for (auto _ : state) {
        // All four bytes of the word are 0x7F, so memset with that byte in MemsetFill produces the
        // same pixels.
        bitmap.Fill(YColor::FromWord(0x7F7F7F7Fu));
        benchmark::DoNotOptimize(bitmap.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Bytes(bitmap));
}

void MemsetFill(benchmark::State& state, int32_t width, int32_t height)
{
    YBitmap bitmap(width, height, true);
    for (auto _ : state) {
        std::memset(bitmap.GetPixels(), 0x7F, static_cast<size_t>(Bytes(bitmap)));
        benchmark::DoNotOptimize(bitmap.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Bytes(bitmap));
}

void OursCopy(benchmark::State& state, int32_t width, int32_t height)
{
    YBitmap source(width, height, true);
    FillScrambled(source, 1);
    YBitmap target(width, height, true);
    // The right and bottom edges are inclusive: a width of 64 ends at 63.
    const YRect whole{0, 0, width - 1, height - 1};
    for (auto _ : state) {
        target.CopyRectangleFrom(whole, source, 0, 0);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Bytes(target));
}

void MemcpyCopy(benchmark::State& state, int32_t width, int32_t height)
{
    YBitmap source(width, height, true);
    FillScrambled(source, 1);
    YBitmap target(width, height, true);
    for (auto _ : state) {
        std::memcpy(target.GetPixels(), source.GetPixels(), static_cast<size_t>(Bytes(target)));
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Bytes(target));
}

// Every source pixel through the Alphablend colour operator at full opacity: the inner loop a blit
// of one bitmap onto another runs after clipping.
void OursAlphablend(benchmark::State& state, int32_t width, int32_t height)
{
    YBitmap source(width, height, true);
    FillScrambled(source, 2);
    YBitmap target(width, height, true);
    FillScrambled(target, 3);
    const YColorBlender<YColorOp::Alphablend> blender(255);
    const int64_t count = static_cast<int64_t>(width) * height;
    for (auto _ : state) {
        const uint32_t* from = source.GetPixels();
        // The target is not refilled between passes, so from the second pass on the source is
        // blended over the previous result, here and in PixmanOver alike.
        uint32_t* to = target.GetPixels();
        for (int64_t i = 0; i < count; ++i) {
            blender.Apply(to + i, YColor::FromWord(from[i]));
        }
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void PixmanOver(benchmark::State& state, int32_t width, int32_t height)
{
    YBitmap source(width, height, true);
    FillScrambled(source, 2);
    // pixman blends premultiplied pixels: hand it the bitmap's premultiplied copy.
    const uint32_t* copy = source.CreatePremultiplied();
    // pixman does not copy the bits it is given, so this vector has to outlive src.
    std::vector<uint32_t> premultiplied(copy, copy + static_cast<int64_t>(width) * height);
    YBitmap target(width, height, true);
    FillScrambled(target, 3);
    // The last argument is the row length in bytes, not pixels: 256 pixels make 1024.
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, premultiplied.data(), width * 4);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, target.GetPixels(), width * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, width, height);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    // Releases pixman's image objects; the pixels still belong to the bitmap and the vector.
    pixman_image_unref(dst);
    pixman_image_unref(src);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}

void Register(const char* name, void (*function)(benchmark::State&, int32_t, int32_t))
{
    for (const auto& [width, height] : Sizes()) {
        // Gives names such as Fill/Ours/64x64, so a filter can pick out one operation or one size.
        const std::string label =
            std::string(name) + "/" + std::to_string(width) + "x" + std::to_string(height);
        benchmark::RegisterBenchmark(label.c_str(), function, width, height);
    }
}

// Initialising this constant runs the lambda before main, which puts the cases on the list in time
// for the benchmark runner. The value itself carries no information.
const bool registered = [] {
    Register("Fill/Ours", OursFill);
    Register("Fill/Memset", MemsetFill);
    Register("Copy/OursCopyRectangleFrom", OursCopy);
    Register("Copy/Memcpy", MemcpyCopy);
    Register("Blend/OursAlphablend", OursAlphablend);
    Register("Blend/PixmanOver", PixmanOver);
    return true;
}();

} // namespace
