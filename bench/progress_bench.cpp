// 10^6 SetProgress calls through a shown progress window whose display follows the real clock, so
// that the 100 ms repaint throttle lets a repaint through now and then, beside the same loop that
// only clamps and stores the value (the floor). Goal: at most 1 µs per call on average.
// Y_BENCH_SMALL=1 makes 10^4 calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "BenchSmall.h"
#include "controls/YTextLayout.h"
#include "core/YDateTime.h"
#include "lists/YProgressWindow.h"
#include "support/BaseTestStyle.h"
#include "windowing/YOffscreenDisplay.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace {

constexpr double Maximum = 1000;

int64_t Calls()
{
    return BenchSmall() ? 10000 : 1000000;
}

void SetProgressShownWindow(benchmark::State& state)
{
    YOffscreenDisplay display;
    YWindowsModule module;
    module.CreateWindows(std::make_unique<guitest::BaseTestStyle>(),
                         std::make_unique<YWindowSystemOffscreen>(display));
    YProgressWindow window(YContent::FromText(YString("Working"), YTextLayout::SingleLine), nullptr, 0,
                           Maximum, 0, true, 1, YString("Benchmark"));
    window.ShowAndUpdate();
    const uint32_t base = display.Now();
    const uint32_t started = YTickCount();
    const int64_t calls = Calls();
    for (auto _ : state) {
        for (int64_t i = 0; i < calls; ++i) {
            // The display's clock follows the real one, a look every 256 calls.
            if ((i & 255) == 0) {
                display.SetClock(base + (YTickCount() - started));
            }
            window.SetProgress(static_cast<double>(i % 997) + 1, 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * calls);
    window.CloseWindowNow();
}

// What a report costs at least: the clamp and the store.
struct Floor
{
    double values[4] = {0, 0, 0, 0};
};

void Store(Floor& floor, double value)
{
    floor.values[0] = std::max(std::min(value, Maximum), 0.0);
    benchmark::DoNotOptimize(floor.values[0]);
}

void SetProgressFloor(benchmark::State& state)
{
    Floor floor;
    const int64_t calls = Calls();
    for (auto _ : state) {
        for (int64_t i = 0; i < calls; ++i) {
            Store(floor, static_cast<double>(i % 997) + 1);
        }
    }
    state.SetItemsProcessed(state.iterations() * calls);
}

} // namespace

BENCHMARK(SetProgressShownWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SetProgressFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
