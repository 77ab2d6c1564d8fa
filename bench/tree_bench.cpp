// Tree controls: 50,000 open items under a hidden root (500 folders of 99 items each). End and Home,
// Page Down 100 times, scroll-bar drags across the range and the display index of the last item,
// beside a pre-order walk of the same items in a plain loop, which is the floor of every walk the
// tree makes. Y_BENCH_SMALL=1 uses 2,000 items and a few iterations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSmall.h"
#include "TreeBenchWindow.h"
#include "lists/YTreeControl.h"
#include "widgets/YScrollBar.h"
#include "windowing/YWindows.h"

namespace {

constexpr int32_t KeyPageDown = 34;
constexpr int32_t KeyEnd = 35;
constexpr int32_t KeyHome = 36;
constexpr int32_t ItemsPerFolder = 99;

int32_t FolderCount()
{
    return BenchSmall() ? 20 : 500;
}

// A hidden root holding the folders, each open and holding its items.
YTreeControlItem* BuildItems()
{
    auto* root = new YTreeControlItem();
    for (int32_t f = 0; f < FolderCount(); ++f) {
        auto* folder = root->AddChild(new YTreeControlItem(YString::FromUtf8("Bank " + std::to_string(f))));
        for (int32_t i = 0; i < ItemsPerFolder; ++i) {
            folder->AddChild(new YTreeControlItem(YString::FromUtf8("Preset " + std::to_string(i))));
        }
    }
    return root;
}

// An offscreen window with one tree showing the items under its hidden root.
class TreeWindow : public TreeBenchWindow<YTreeControl>
{
public:
    TreeWindow()
        : TreeBenchWindow([](YControl* parent) {
              auto* tree = new YTreeControl(parent, "tree");
              tree->SetTreeFlag(YTreeControl::ShowRoot, false);
              tree->SetRootItem(BuildItems());
              return tree;
          })
    {
    }
    void Key(int32_t key)
    {
        YSystemEvent event;
        event.type = YSystemEvent::KeyDown;
        event.key = key;
        tree->OnEvent(event);
    }
};

void BM_TreeEndAndHome(benchmark::State& state)
{
    TreeWindow window;
    for (auto _ : state) {
        window.Key(KeyEnd);
        window.Key(KeyHome);
    }
    state.counters["items"] = window.tree->GetDisplayedCount();
}

void BM_TreePageDown100(benchmark::State& state)
{
    TreeWindow window;
    for (auto _ : state) {
        window.Key(KeyHome);
        for (int i = 0; i < 100; ++i) {
            window.Key(KeyPageDown);
        }
        YGlobalEventProcessor().ExecutePendingEvents();
    }
    state.counters["rows"] = window.tree->GetVisibleRows();
}

// Each step moves the bar to another place and lets the tree follow it.
void BM_TreeScrollBarDrag(benchmark::State& state)
{
    TreeWindow window;
    YScrollBar* bar = window.tree->GetScrollBar();
    const int32_t range = window.tree->GetDisplayedCount() - window.tree->GetVisibleRows();
    int32_t position = 0;
    for (auto _ : state) {
        position = (position + range / 7 + 1) % range;
        bar->SetPosition(position, true);
        YGlobalEventProcessor().ExecutePendingEvents();
    }
    benchmark::DoNotOptimize(window.tree->GetTopIndex());
}

void BM_TreeGetItemIndexOfTheLast(benchmark::State& state)
{
    TreeWindow window;
    YTreeControlItem* root = window.tree->GetRootItem();
    YTreeControlItem* folder = root->children[root->children.GetCount() - 1];
    YTreeControlItem* last = folder->children[folder->children.GetCount() - 1];
    for (auto _ : state) {
        benchmark::DoNotOptimize(window.tree->GetItemIndex(last));
    }
    state.counters["index"] = window.tree->GetItemIndex(last);
}

// The floor: the same items walked in pre-order by their links, without the control or its lock.
void BM_PreOrderWalkFloor(benchmark::State& state)
{
    std::unique_ptr<YTreeControlItem> root(BuildItems());
    int32_t count = 0;
    for (auto _ : state) {
        count = 0;
        const YTreeControlItem* walk = root->children[0];
        while (walk != nullptr) {
            ++count;
            if (walk->children.GetCount() > 0) {
                walk = walk->children[0];
                continue;
            }
            while (walk != nullptr && walk->nextSibling == nullptr) {
                walk = walk->parent == root.get() ? nullptr : walk->parent;
            }
            if (walk != nullptr) {
                walk = walk->nextSibling;
            }
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters["items"] = count;
}

void Configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMicrosecond);
    if (BenchSmall()) {
        benchmark->Iterations(3);
    }
}

BENCHMARK(BM_TreeEndAndHome)->Apply(Configure);
BENCHMARK(BM_TreePageDown100)->Apply(Configure);
BENCHMARK(BM_TreeScrollBarDrag)->Apply(Configure);
BENCHMARK(BM_TreeGetItemIndexOfTheLast)->Apply(Configure);
BENCHMARK(BM_PreOrderWalkFloor)->Apply(Configure);

} // namespace
