// Circles and rounded rectangles (Alphablend, anti-aliased) beside the filled rectangle of their
// bounding box, at radius 4 (point markers) and 64 (large backgrounds), each drawn many times over
// one bitmap.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "raster/YCircleRaster.h"
#include "raster/YRectangleRaster.h"
#include "raster/YRoundRectRaster.h"
#include "windowing/YBitmap.h"

namespace {

// Each benchmark hands a small drawing lambda to Shapes, which reads the radius from the benchmark
// argument and tiles one shared bitmap with that shape. The bitmap is filled once for the whole
// process, so later passes and later benchmarks blend over what earlier ones left. Throughput
// counts shapes, not pixels, so compare figures at the same radius only.
constexpr int32_t kSide = 512;
const YColor kColor = YColor::FromRGBA(200, 80, 40, 180);

YBitmap& Target()
{
    static YBitmap bitmap(kSide, kSide, false);
    // The comma expression makes Fill part of a static initialiser, so it runs on the first call
    // only, which Shapes makes before its timed loop.
    static const bool filled = (bitmap.Fill(YColor::FromWord(0xFF336699)), true);
    (void)filled;
    return bitmap;
}

// Centres on a grid that keeps every shape inside the bitmap.
template <class Draw> void Shapes(benchmark::State& state, Draw draw)
{
    const int32_t r = static_cast<int32_t>(state.range(0));
    YBitmap& bitmap = Target();
    int64_t shapes = 0;
    for (auto _ : state) {
        // A step of 2r + 1 sets the shapes side by side without overlap. Radius 4 gives centres 4,
        // 13, ... 499, so 56 by 56 = 3136 shapes a pass; radius 64 gives 64, 193 and 322, so 9.
        for (int32_t y = r; y + r < kSide; y += 2 * r + 1) {
            for (int32_t x = r; x + r < kSide; x += 2 * r + 1) {
                draw(bitmap, x, y, r);
                ++shapes;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(shapes);
}

void BM_BoundingBoxFill(benchmark::State& state)
{
    Shapes(state, [](YBitmap& b, int32_t x, int32_t y, int32_t r) {
        YRaster::FillRectangle(YColorOp::Alphablend, b, YRect{x - r, y - r, x + r, y + r}, kColor);
    });
}

void BM_FillCircle(benchmark::State& state)
{
    Shapes(state, [](YBitmap& b, int32_t x, int32_t y, int32_t r) {
        YBitmapFillCircle<YColorOp::Alphablend>(b, YPoint{x, y}, r, kColor);
    });
}

void BM_Circle(benchmark::State& state)
{
    Shapes(state, [](YBitmap& b, int32_t x, int32_t y, int32_t r) {
        YBitmapCircle<YColorOp::Alphablend>(b, YPoint{x, y}, r, kColor);
    });
}

void BM_FillRoundRectangle(benchmark::State& state)
{
    Shapes(state, [](YBitmap& b, int32_t x, int32_t y, int32_t r) {
        // The corner argument r / 2 is 2 at radius 4 and 32 at radius 64, so the corners grow with
        // the box.
        YBitmapFillRoundRectangle<YColorOp::Alphablend>(b, YRect{x - r, y - r, x + r, y + r}, r / 2, kColor);
    });
}

void BM_RoundRectangle(benchmark::State& state)
{
    Shapes(state, [](YBitmap& b, int32_t x, int32_t y, int32_t r) {
        YBitmapRoundRectangle<YColorOp::Alphablend>(b, YRect{x - r, y - r, x + r, y + r}, r / 2, kColor);
    });
}

} // namespace

BENCHMARK(BM_BoundingBoxFill)->Arg(4)->Arg(64);
BENCHMARK(BM_FillCircle)->Arg(4)->Arg(64);
BENCHMARK(BM_Circle)->Arg(4)->Arg(64);
BENCHMARK(BM_FillRoundRectangle)->Arg(4)->Arg(64);
BENCHMARK(BM_RoundRectangle)->Arg(4)->Arg(64);
