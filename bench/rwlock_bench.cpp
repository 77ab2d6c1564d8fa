// The emulated reader-writer lock against std::shared_mutex: read and write holds, taken by one thread
// alone and by four threads at once on one lock. Y_BENCH_SMALL=1 runs a few iterations only.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <shared_mutex>

#include "core/YERWLock.h"

namespace {

// The data the holds protect: read under a read hold, changed under a write hold.
int64_t guarded = 0;

struct EmulatedLock
{
    static YERWLock& Lock()
    {
        static YERWLock lock;
        return lock;
    }
    static void Read()
    {
        Lock().Acquire(YERWLock::ModeRead, -1);
        benchmark::DoNotOptimize(guarded);
        Lock().Release(YERWLock::ModeRead);
    }
    static void Write()
    {
        Lock().Acquire(YERWLock::ModeWrite, -1);
        ++guarded;
        Lock().Release(YERWLock::ModeWrite);
    }
};

struct StandardLock
{
    static std::shared_mutex& Lock()
    {
        static std::shared_mutex lock;
        return lock;
    }
    static void Read()
    {
        std::shared_lock<std::shared_mutex> hold(Lock());
        benchmark::DoNotOptimize(guarded);
    }
    static void Write()
    {
        std::unique_lock<std::shared_mutex> hold(Lock());
        ++guarded;
    }
};

template <class L> void Read(benchmark::State& state)
{
    for (auto _ : state) {
        L::Read();
    }
    state.SetItemsProcessed(state.iterations());
}

template <class L> void Write(benchmark::State& state)
{
    for (auto _ : state) {
        L::Write();
    }
    state.SetItemsProcessed(state.iterations());
}

bool RegisterAll()
{
    const char* small = std::getenv("Y_BENCH_SMALL");
    const bool isSmall = small != nullptr && std::strcmp(small, "1") == 0;
    const auto shape = [isSmall](benchmark::internal::Benchmark* benchmark) {
        // One thread: uncontended; four threads on the same lock: contended.
        benchmark->Threads(1)->Threads(4)->UseRealTime();
        if (isSmall) {
            benchmark->Iterations(1000);
        }
    };
    shape(benchmark::RegisterBenchmark("YERWLock/Read", &Read<EmulatedLock>));
    shape(benchmark::RegisterBenchmark("std::shared_mutex/Read", &Read<StandardLock>));
    shape(benchmark::RegisterBenchmark("YERWLock/Write", &Write<EmulatedLock>));
    shape(benchmark::RegisterBenchmark("std::shared_mutex/Write", &Write<StandardLock>));
    return true;
}

const bool registered = RegisterAll();

} // namespace
