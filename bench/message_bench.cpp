// Messages per second through a thread's message queue: four threads post, one drains with
// GetMessage, against a std::deque under a std::mutex and a std::condition_variable doing the same
// work, on a heap with fixed limits. Then a burst of a million posts that the owner reads only
// once all are made: the heap the queue holds at the burst's peak and once it is read. Y_BENCH_SMALL=1
// posts a few messages only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <malloc.h>
#include <mutex>
#include <thread>
#include <vector>

#include "SteadyHeap.h"
#include "windowing/YMessageCore.h"

namespace {

// Measures a message queue in two ways: four threads posting while the benchmark's own thread
// reads, and a burst that is read only after all posts are made. The first is run on the message
// core and on a plain locked deque with the same counts and payloads, so their rates compare
// directly. Every iteration makes a new queue and new threads, and joins the threads before the
// queue is destroyed. The reader takes exactly as many messages as are posted.
constexpr int Posters = 4;

// Only the exact value "1" selects the small run; an unset variable or any other value gives the
// full 100,000 posts per thread.
int64_t PostsEach()
{
    const char* small = std::getenv("Y_BENCH_SMALL");
    return small != nullptr && std::strcmp(small, "1") == 0 ? 1000 : 100000;
}

// The peer: the plainest blocking queue of message records.
class PlainQueue
{
public:
    // The inner block releases the mutex before the notification, so the woken reader does not run
    // straight into a held lock. One notification per message is enough because a single thread
    // reads.
    void Post(const YMessage& message)
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_messages.push_back(message);
        }
        m_posted.notify_one();
    }
    // Blocks until a message is there. The predicate covers both messages posted before the wait
    // began and spurious wake-ups. The message is copied out before pop_front destroys it.
    YMessage Get()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_posted.wait(hold, [this] { return !m_messages.empty(); });
        YMessage message = m_messages.front();
        m_messages.pop_front();
        return message;
    }

private:
    // Guards m_messages; both Post and Get touch the deque only while holding it.
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<YMessage> m_messages;
};

void CoreQueue(benchmark::State& state)
{
    const int64_t postsEach = PostsEach();
    int64_t checksum = 0;
    for (auto _ : state) {
        YMessageCore core;
        core.RegisterClass(YWindowClass{"Sink", {}, false});
        const YWindowHandle window = core.CreateWindow("Sink");
        std::vector<std::thread> posters;
        for (int p = 0; p < Posters; ++p) {
            // The core is captured by reference, so the threads must be joined before it goes out
            // of scope at the end of the iteration. The loop index p is captured by value because
            // it changes while the threads run.
            posters.emplace_back([&core, window, postsEach, p] {
                for (int64_t i = 0; i < postsEach; ++i) {
                    core.PostMessage(window, WM_USER, p, static_cast<intptr_t>(i));
                }
            });
        }
        YMessage message;
        for (int64_t n = 0; n < Posters * postsEach; ++n) {
            core.GetMessage(message);
            // Summing lParam makes the reader use every message. In the full run one iteration
            // adds 4 * 4,999,950,000, which needs 64 bits.
            checksum += message.lParam;
        }
        for (std::thread& poster : posters) {
            poster.join();
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations() * Posters * postsEach);
}

void DequeQueue(benchmark::State& state)
{
    const int64_t postsEach = PostsEach();
    int64_t checksum = 0;
    for (auto _ : state) {
        PlainQueue queue;
        // Just a value to fill the record; the plain queue never looks at it.
        const YWindowHandle window = 1;
        std::vector<std::thread> posters;
        for (int p = 0; p < Posters; ++p) {
            posters.emplace_back([&queue, postsEach, p] {
                for (int64_t i = 0; i < postsEach; ++i) {
                    queue.Post(YMessage{
                        window, WM_USER, static_cast<uintptr_t>(p), static_cast<intptr_t>(i), 0, {}});
                }
            });
        }
        for (int64_t n = 0; n < Posters * postsEach; ++n) {
            checksum += queue.Get().lParam;
        }
        for (std::thread& poster : posters) {
            poster.join();
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations() * Posters * postsEach);
}

// Adds the bytes in use in the allocator's arenas to those in separately mapped blocks, because
// large allocations are counted only in the second field.
int64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

void CoreBurst(benchmark::State& state)
{
    // Scales the count so that four threads together make ten times PostsEach: 250,000 each and
    // 1,000,000 in all, or 2,500 and 10,000 in the small run.
    const int64_t postsEach = PostsEach() * 10 / 4;
    int64_t checksum = 0;
    int64_t peak = 0;
    int64_t read = 0;
    for (auto _ : state) {
        YMessageCore core;
        core.RegisterClass(YWindowClass{"Sink", {}, false});
        const YWindowHandle window = core.CreateWindow("Sink");
        // Taken after the class and window exist, so their memory is not charged to the burst.
        const int64_t before = HeapInUse();
        std::vector<std::thread> posters;
        for (int p = 0; p < Posters; ++p) {
            posters.emplace_back([&core, window, postsEach, p] {
                for (int64_t i = 0; i < postsEach; ++i) {
                    core.PostMessage(window, WM_USER, p, static_cast<intptr_t>(i));
                }
            });
        }
        // Joining before the first read is what makes this a burst: the whole backlog is in place
        // when the heap is measured.
        for (std::thread& poster : posters) {
            poster.join();
        }
        peak = std::max(peak, HeapInUse() - before);
        YMessage message;
        for (int64_t n = 0; n < Posters * postsEach; ++n) {
            core.GetMessage(message);
            checksum += message.lParam;
            // Measures once more after the first read, so that memory taken by that read while the
            // backlog is nearly whole also counts towards the peak.
            if (n == 0) {
                peak = std::max(peak, HeapInUse() - before);
            }
        }
        // The look that finds the queue empty, as a loop's next one would.
        core.PeekMessage(message, PM_REMOVE);
        // Keeps the largest value over all iterations. As read starts at 0, a heap smaller than
        // before the burst is reported as 0.
        read = std::max(read, HeapInUse() - before);
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["read_MB"] = static_cast<double>(read) / (1 << 20);
    state.SetItemsProcessed(state.iterations() * Posters * postsEach);
}

// Wall-clock time is used because the posting happens on other threads, whose work the default CPU
// time of the benchmark's thread would leave out of the rates.
BENCHMARK(CoreQueue)->Name("YMessageCore/4posters")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DequeQueue)->Name("std::deque+mutex+cv/4posters")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CoreBurst)->Name("YMessageCore/burst")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
