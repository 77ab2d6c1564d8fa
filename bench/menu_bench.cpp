// Popup menus: the minimal size of a 2,000-item menu (its columns fitted to the work area), in rows
// of single-line texts and in rows of an icon cell and a text, beside measuring the same texts
// straight with the font. Y_BENCH_SMALL=1 uses 300 items and a few iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchFont.h"
#include "BenchSmall.h"
#include "controls/YTextLayout.h"
#include "lists/YMenu.h"
#include "support/BaseTestStyle.h"
#include "windowing/YFont.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace {

int32_t ItemCount()
{
    return BenchSmall() ? 300 : 2000;
}

YString ItemText(int32_t i)
{
    return YString::FromUtf8("Preset " + std::to_string(i) + " (bank " + std::to_string(i % 16) + ")");
}

// The offscreen window system with a style whose normal font is DejaVu Sans at 12.
class MenuSystem
{
public:
    MenuSystem()
    {
        auto ownStyle = std::make_unique<guitest::BaseTestStyle>();
        ownStyle->fonts[static_cast<size_t>(YStdFont::Normal)] = LoadBenchFont(12);
        ownStyle->metrics[static_cast<size_t>(YStyleMetric::DefaultListBoxItemHeight)] = 18;
        ownStyle->metrics[static_cast<size_t>(YStyleMetric::AlphaEnabled)] = 255;
        module.CreateWindows(std::move(ownStyle), std::make_unique<YWindowSystemOffscreen>());
    }
    ~MenuSystem()
    {
        menu.reset();
        module.DeleteWindows();
    }

    YWindowsModule module;
    std::unique_ptr<YMenu> menu;
};

void MeasureMenu(benchmark::State& state, bool iconRows)
{
    MenuSystem system;
    system.menu = std::make_unique<YMenu>(nullptr, YString("menu"));
    for (int32_t i = 0; i < ItemCount(); ++i) {
        if (iconRows) {
            system.menu->AddItem(new YMenuItem(ItemText(i), YMenuItem::NoIcon, i));
        } else {
            system.menu->AddItem(new YMenuItem(
                YContent::FromText(ItemText(i), YTextLayout::SingleLine | YTextLayout::CenterV), i));
        }
    }
    int32_t width = 0;
    int32_t height = 0;
    for (auto _ : state) {
        width = 0;
        height = 0;
        system.menu->GetMinimalContentSize(width, height);
        benchmark::DoNotOptimize(width);
    }
    state.counters["items"] = ItemCount();
    state.counters["columns"] = system.menu->GetColumnCount();
    state.counters["width"] = width;
}

void BM_MenuMinimalSizeTextRows(benchmark::State& state)
{
    MeasureMenu(state, false);
}

void BM_MenuMinimalSizeIconRows(benchmark::State& state)
{
    MeasureMenu(state, true);
}

// The floor: the widest of the same texts measured straight with the font.
void BM_FontTextWidths(benchmark::State& state)
{
    std::unique_ptr<YFont> font = LoadBenchFont(12);
    std::vector<YString> texts;
    for (int32_t i = 0; i < ItemCount(); ++i) {
        texts.push_back(ItemText(i));
    }
    int32_t widest = 0;
    for (auto _ : state) {
        widest = 0;
        for (const YString& text : texts) {
            widest = std::max(widest, font->GetTextWidth(text));
        }
        benchmark::DoNotOptimize(widest);
    }
    state.counters["items"] = ItemCount();
    state.counters["width"] = widest;
}

void Configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMicrosecond);
    if (BenchSmall()) {
        benchmark->Iterations(3);
    }
}

BENCHMARK(BM_MenuMinimalSizeTextRows)->Apply(Configure);
BENCHMARK(BM_MenuMinimalSizeIconRows)->Apply(Configure);
BENCHMARK(BM_FontTextWidths)->Apply(Configure);

} // namespace
