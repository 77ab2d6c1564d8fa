// The delay from a worker thread's invalidation to the repaint of the control on an otherwise idle
// GUI thread (the invalidator thread's poll, the forced-execution thread's wake-up, the posted
// event and the paint), beside the delay of a plain posted message waking the same thread. Each
// reports its median in milliseconds. Y_BENCH_SMALL=1 measures a few repaints only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "controls/YControl.h"
#include "support/TestStyle.h"
#include "windowing/YControlInvalidator.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t Repaints()
{
    const char* small = std::getenv("Y_BENCH_SMALL");
    return small != nullptr && std::strcmp(small, "1") == 0 ? 3 : 60;
}

// A worker thread that runs one job each time it is asked, and records when it began it.
class Worker
{
public:
    explicit Worker(std::function<void()> job) : m_job(std::move(job)), m_thread([this] { Loop(); }) {}
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    void Trigger()
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            ++m_asked;
        }
        m_changed.notify_all();
    }
    // Waits until every asked run is done; the moment the last one began.
    Clock::time_point WaitDone()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait(hold, [this] { return m_done == m_asked; });
        return m_startedAt;
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        for (;;) {
            m_changed.wait(hold, [this] { return m_stop || m_asked > m_done; });
            if (m_stop) {
                return;
            }
            hold.unlock();
            const Clock::time_point startedAt = Clock::now();
            m_job();
            hold.lock();
            m_startedAt = startedAt;
            ++m_done;
            m_changed.notify_all();
        }
    }

    std::function<void()> m_job;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_asked = 0;
    int64_t m_done = 0;
    bool m_stop = false;
    Clock::time_point m_startedAt;
    std::thread m_thread;
};

// Sets the worker off once the GUI thread is about to wait, so that what the worker does has to
// wake it.
class TriggerWhenIdle : public YIdleHook
{
public:
    explicit TriggerWhenIdle(Worker& worker) : m_worker(worker) {}
    void Arm() { m_armed = true; }
    bool OnIdle(std::thread::id) override
    {
        if (m_armed) {
            m_armed = false;
            m_worker.Trigger();
        }
        return false;
    }

private:
    Worker& m_worker;
    bool m_armed = false;
};

void ReportMedian(benchmark::State& state, std::vector<double>& delays)
{
    if (delays.empty()) {
        return;
    }
    std::sort(delays.begin(), delays.end());
    state.counters["median_ms"] = delays[delays.size() / 2];
    state.counters["max_ms"] = delays.back();
}

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The windows object on an offscreen display with one shown window.
struct Setup
{
    Setup()
    {
        auto ownStyle = std::make_unique<guitest::TestStyle>();
        style = ownStyle.get();
        module.CreateWindows(std::move(ownStyle), std::make_unique<YWindowSystemOffscreen>());
        system = YGetWindows()->GetWindowSystem();
        window = std::make_unique<YControl>(nullptr, "window");
        window->CreateTopLevelWindow(nullptr, "repainted", 1, YPoint{0, 0}, YWindowSize{64, 64}, 0);
        // Measured at the size it was made, not sized to its content.
        window->moveToScreenCenter = false;
        window->autoDetectMinimalSize = false;
        window->Show(nullptr);
        system->ProcessPendingMessages();
    }
    ~Setup()
    {
        window.reset();
        module.DeleteWindows();
    }

    YMessageCore& Core() { return static_cast<YWindowSystemOffscreen*>(system)->GetCore(); }

    YWindowsModule module;
    guitest::TestStyle* style = nullptr;
    YWindowSystem* system = nullptr;
    std::unique_ptr<YControl> window;
};

void WorkerInvalidationToRepaint(benchmark::State& state)
{
    Setup setup;
    YControlInvalidator invalidator(setup.window.get());
    Clock::time_point renderedAt;
    setup.style->Renderer().SetRenderHook([&](YControl*) {
        renderedAt = Clock::now();
        setup.system->PostQuit();
    });
    Worker worker([&] { invalidator.AddRectangle(YRect{0, 0, 7, 7}); });
    TriggerWhenIdle trigger(worker);
    setup.Core().SetIdleHook(&trigger);
    std::vector<double> delays;
    for (auto _ : state) {
        trigger.Arm();
        setup.system->RunMessageLoop();
        const Clock::time_point invalidatedAt = worker.WaitDone();
        const double delay = Milliseconds(renderedAt - invalidatedAt);
        delays.push_back(delay);
        state.SetIterationTime(delay / 1000.0);
    }
    setup.Core().SetIdleHook(nullptr);
    setup.style->Renderer().SetRenderHook({});
    ReportMedian(state, delays);
}
BENCHMARK(WorkerInvalidationToRepaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(Repaints());

// The peer: a worker posts a message and the idle GUI thread takes it out of its queue.
void WorkerPostMessageWakeUp(benchmark::State& state)
{
    Setup setup;
    YMessageCore& core = setup.Core();
    const YWindowHandle handle = setup.system->GetNativeHandle(setup.window.get());
    Worker worker([&] { core.PostMessage(handle, WM_USER + 10, 0, 0); });
    TriggerWhenIdle trigger(worker);
    core.SetIdleHook(&trigger);
    std::vector<double> delays;
    for (auto _ : state) {
        trigger.Arm();
        YMessage message;
        while (core.GetMessage(message) && message.id != WM_USER + 10) {
            core.DispatchMessage(message);
        }
        const Clock::time_point takenAt = Clock::now();
        const double delay = Milliseconds(takenAt - worker.WaitDone());
        delays.push_back(delay);
        state.SetIterationTime(delay / 1000.0);
    }
    core.SetIdleHook(nullptr);
    ReportMedian(state, delays);
}
BENCHMARK(WorkerPostMessageWakeUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Repaints());

} // namespace
