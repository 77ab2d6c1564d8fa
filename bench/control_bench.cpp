// The control tree's minimal-size pass and layout pass over about 1,000 controls, beside a bare
// depth-first walk of the same tree that only reads each control. No style is bound, so the passes
// measure the tree's own arithmetic and calls. Y_BENCH_SMALL=1 builds a tree of about 100 controls.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "controls/YControl.h"

namespace {

// A root with `fanOut` children per level, three levels deep (1 + f + f^2 + f^3 controls).
std::unique_ptr<YControl> BuildTree(int32_t fanOut)
{
    auto root = std::make_unique<YControl>(nullptr, "root");
    root->width = 1000;
    root->height = 800;
    root->prepared = true;
    auto grow = [fanOut](YControl* parent, int32_t level, auto& self) -> void {
        if (level == 0) {
            return;
        }
        for (int32_t index = 0; index < fanOut; ++index) {
            auto* child = new YControl(parent, "c");
            child->x = index * 12;
            child->y = level * 7;
            child->width = 10;
            child->height = 6;
            self(child, level - 1, self);
        }
    };
    grow(root.get(), 3, grow);
    return root;
}

int32_t FanOut()
{
    const char* small = std::getenv("Y_BENCH_SMALL");
    return small != nullptr && small[0] == '1' ? 4 : 10; // 85 or 1,111 controls
}

int64_t Walk(const YControl& control)
{
    int64_t sum = control.width + control.height;
    for (const YControl* child : control.GetChildren()) {
        sum += Walk(*child);
    }
    return sum;
}

void BareWalk(benchmark::State& state)
{
    const auto root = BuildTree(FanOut());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Walk(*root));
    }
}

void MinimalSizes(benchmark::State& state)
{
    const auto root = BuildTree(FanOut());
    for (auto _ : state) {
        root->ComputeMinimalSizes();
        benchmark::DoNotOptimize(root->minimalWidth);
    }
}

void GeometryTree(benchmark::State& state)
{
    const auto root = BuildTree(FanOut());
    for (auto _ : state) {
        root->UpdateGeometryTree();
        benchmark::DoNotOptimize(root->GetChildren().back()->visibleRect);
    }
}

BENCHMARK(BareWalk);
BENCHMARK(MinimalSizes);
BENCHMARK(GeometryTree);

} // namespace
