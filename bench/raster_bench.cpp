// The bitmap drawer's blits and fills beside their peers on the same pixels: the Copy BitBlt beside
// memcpy, the Alphablend BitBlt (software loop and the software system blend) beside pixman's OVER
// (premultiplied, as pixman expects) and the opaque FillRectangle beside memset.
// Y_BENCH_SMALL=1 uses small bitmaps (CI smoke run).
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSmall.h"
#include "raster/YDrawerToYBitmap.h"
#include "windowing/YBitmap.h"

namespace {

// Runs each drawer operation and its peer over the same list of sizes, so that results can be read
// side by side. Every benchmark prepares its bitmaps or buffers before the timed loop, and the
// blend benchmarks use equal seeds to work on equal pixels. Registration goes through one helper
// that binds a function to each size and runs during static initialisation. Copies and fills
// report bytes, blends report pixels.
std::vector<std::pair<int32_t, int32_t>> Sizes()
{
    if (BenchSmall()) {
        return {{64, 64}};
    }
    return {{64, 64}, {256, 256}, {1920, 1080}};
}

// Fills the bitmap with repeatable noise, alpha included, so that blends meet transparent, partly
// covered and opaque pixels in no order. The same seed and size give the same pixels.
void FillScrambled(YBitmap& bitmap, uint32_t seed)
{
    const int64_t count = static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight();
    uint32_t state = seed;
    for (int64_t i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        // Colour comes from the upper 24 bits of one step and alpha from the top byte of the next,
        // as the low bits of such a generator have short periods.
        const uint32_t low = state >> 8;
        state = state * 214013u + 2531011u;
        bitmap.GetPixels()[i] = (low & 0x00FFFFFFu) | (state & 0xFF000000u);
    }
}

// Four bytes per pixel, counted without the target's spare column: 1920 x 1080 gives 8,294,400.
// Widening before multiplying keeps the product in 64 bits.
int64_t Bytes(int32_t width, int32_t height)
{
    return static_cast<int64_t>(width) * height * 4;
}

// Right and bottom are inclusive, so 64 x 64 covers 0 to 63 on both axes.
YRect Whole(int32_t width, int32_t height)
{
    return YRect{0, 0, width - 1, height - 1};
}

void DrawerCopy(benchmark::State& state, int32_t width, int32_t height)
{
    YBitmap source(width, height, false);
    FillScrambled(source, 1);
    // One column narrower than the source, so the rows are copied one by one as in most blits.
    YBitmap target(width + 1, height, false);
    YDrawerToYBitmap drawer(&target);
    for (auto _ : state) {
        drawer.BitBlt(Whole(width, height), &source, 0, 0, 255, YColorOp::Copy);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Bytes(width, height));
}

void MemcpyRows(benchmark::State& state, int32_t width, int32_t height)
{
    std::vector<uint32_t> source(static_cast<size_t>(width) * height, 1);
    // Both buffers are written when they are created, so the timed loop doesn't pay for the first
    // touch of their memory. The extra column gives the target the same row stride as in
    // DrawerCopy().
    std::vector<uint32_t> target(static_cast<size_t>(width + 1) * height, 0);
    for (auto _ : state) {
        for (int32_t y = 0; y < height; ++y) {
            std::memcpy(target.data() + static_cast<size_t>(y) * (width + 1),
                        source.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Bytes(width, height));
}

// The flag changes the kind of the target bitmap alone; source, pixels and call stay the same, so
// a difference in time comes from the target.
void DrawerAlphablend(benchmark::State& state, int32_t width, int32_t height, bool systemBitmap)
{
    YBitmap source(width, height, false);
    FillScrambled(source, 2);
    YBitmap target(width, height, systemBitmap);
    FillScrambled(target, 3);
    YDrawerToYBitmap drawer(&target);
    for (auto _ : state) {
        // The target isn't refilled, so later passes blend over earlier results, as they do in
        // PixmanOver().
        drawer.BitBlt(Whole(width, height), &source, 0, 0, 255, YColorOp::Alphablend);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}

void DrawerAlphablendSoftware(benchmark::State& state, int32_t width, int32_t height)
{
    DrawerAlphablend(state, width, height, false);
}

void DrawerAlphablendSystem(benchmark::State& state, int32_t width, int32_t height)
{
    DrawerAlphablend(state, width, height, true);
}

// Uses the seeds of DrawerAlphablend(), 2 for the source and 3 for the target, so both sides begin
// with the same pixels. Premultiplying is done once, before the loop, and isn't timed.
void PixmanOver(benchmark::State& state, int32_t width, int32_t height)
{
    YBitmap source(width, height, false);
    FillScrambled(source, 2);
    const uint32_t* copy = source.CreatePremultiplied();
    // pixman reads straight from this vector without taking ownership, so it has to stay alive and
    // unchanged in size until src is released.
    std::vector<uint32_t> premultiplied(copy, copy + static_cast<int64_t>(width) * height);
    YBitmap target(width, height, false);
    FillScrambled(target, 3);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, premultiplied.data(), width * 4);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, target.GetPixels(), width * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, width, height);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    // Releases pixman's image objects; the pixels belong to the bitmap and the vector, which are
    // still alive here.
    pixman_image_unref(dst);
    pixman_image_unref(src);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}

void DrawerFill(benchmark::State& state, int32_t width, int32_t height)
{
    YBitmap target(width, height, false);
    YDrawerToYBitmap drawer(&target);
    for (auto _ : state) {
        // The alpha byte is FF, so blending this colour leaves nothing of the target and amounts
        // to a plain fill.
        drawer.FillRectangle(Whole(width, height), YColor::FromWord(0xFF7F7F7Fu), YColorOp::Alphablend);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Bytes(width, height));
}

void MemsetFill(benchmark::State& state, int32_t width, int32_t height)
{
    std::vector<uint32_t> target(static_cast<size_t>(width) * height);
    for (auto _ : state) {
        // memset repeats a single byte, so alpha becomes 7F here instead of FF; the amount of
        // memory written is the same.
        std::memset(target.data(), 0x7F, target.size() * 4);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Bytes(width, height));
}

// Registers one benchmark per size, labelled like "CopyBlit/MemcpyRows/64x64". The library keeps
// width and height by value and passes them on at each call, so the temporary list of sizes may go
// away.
void Register(const char* name, void (*function)(benchmark::State&, int32_t, int32_t))
{
    for (const auto& [width, height] : Sizes()) {
        const std::string label =
            std::string(name) + "/" + std::to_string(width) + "x" + std::to_string(height);
        benchmark::RegisterBenchmark(label.c_str(), function, width, height);
    }
}

// Peers are registered next to each other under a common prefix, which keeps them adjacent in the
// report and lets a filter such as "AlphaBlit" select a group.
const bool registered = [] {
    Register("CopyBlit/DrawerBitBlt", DrawerCopy);
    Register("CopyBlit/MemcpyRows", MemcpyRows);
    Register("AlphaBlit/DrawerBitBlt", DrawerAlphablendSoftware);
    Register("AlphaBlit/DrawerBitBltSystem", DrawerAlphablendSystem);
    Register("AlphaBlit/PixmanOver", PixmanOver);
    Register("FillRectangle/DrawerOpaque", DrawerFill);
    Register("FillRectangle/Memset", MemsetFill);
    return true;
}();

} // namespace
