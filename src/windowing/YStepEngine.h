// Scripted steps that run on a thread whenever its message queue is idle, inside whatever loop the
// thread runs (modal loops and workers' own loops included), and where work on the thread lets its
// windows answer. Each step waits for its condition up to a limit in the core's clock, in real time
// while the thread works; a step whose condition never holds is reported by its name, and a
// real-time guard ends scripts whose threads never become idle.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "windowing/YMessageCore.h"

class YStepEngine : public YIdleHook
{
public:
    struct Step
    {
        std::string name;
        // Empty: holds at once. Runs on the step's thread without any lock of the engine.
        std::function<bool()> condition;
        // Events it posts run when the thread's loop goes round: a wake-up message follows it.
        std::function<void()> action;
        // How long the condition may take, in the core's milliseconds, from when the step is next.
        uint32_t limit = DefaultLimit;
        // Threads besides those with a queue whose work the condition waits for. The core's clock
        // moves only while each of them waits on its queue; until then the step looks again every
        // few real milliseconds, up to its real-time limit: its own limit, and at least this.
        std::vector<std::thread::id> waitsOn = {};
        std::chrono::milliseconds realLimit = DefaultRealLimit;
        // What kept the condition from holding, for the report of a step that ran out of time;
        // called under the engine's lock, so it only reads what the condition noted.
        std::function<std::string()> why = {};
        // The tick at which the clock alone may make the condition hold (a time-out that runs
        // out), none when nothing but what arrives can; the thread looks again then, not only at
        // its limit. Called under the engine's lock.
        std::function<std::optional<uint32_t>()> due = {};
        // Looked at only while the thread is idle, not from work on it: a step that waits for the
        // thread to stay idle.
        bool idleOnly = false;
    };

    static constexpr uint32_t DefaultLimit = 5000;
    static constexpr std::chrono::milliseconds DefaultRealLimit{30000};
    static constexpr std::chrono::milliseconds DefaultGuard{60000};
    // How often a step that waits in real time looks again.
    static constexpr std::chrono::milliseconds RealTimeLook{2};

    // Install it as the core's idle hook; it must outlive that. The guard counts from when steps
    // became pending; a step that waits in real time holds it off for as long as its own limit.
    explicit YStepEngine(YMessageCore& core, std::chrono::milliseconds guard = DefaultGuard);
    ~YStepEngine() override;
    YStepEngine(const YStepEngine&) = delete;
    YStepEngine& operator=(const YStepEngine&) = delete;

    // Appends steps for the thread (named in reports) and wakes it.
    void AddSteps(std::thread::id thread, const std::string& threadName, std::vector<Step> steps);
    // True when no step is left to run.
    bool IsDone() const;
    // One text per failed step or guard, in order.
    std::vector<std::string> GetFailures() const;
    // Called with each failure once it is recorded and every loop has been asked to end, outside
    // the engine's lock, on the thread that found it; a program driven by a script ends there,
    // while its other threads still take their messages.
    void SetFailureHandler(std::function<void(const std::string&)> handler);
    // Messages with this number for this window taken from any queue so far.
    int64_t GetRetrievedCount(YWindowHandle window, uint32_t id) const;
    // How often the thread became idle after it took a message or ran a step: once it is higher than
    // read in a step's action, the thread has handled what the action gave it.
    uint64_t GetIdleCount(std::thread::id thread) const;

    bool OnIdle(std::thread::id thread) override;
    // A step waits in real time meanwhile.
    bool OnWorking(std::thread::id thread) override;
    std::optional<uint32_t> GetDeadline(std::thread::id thread) override;
    void OnRetrieved(std::thread::id thread, const YMessage& message) override;

private:
    struct Script
    {
        std::string threadName;
        std::deque<Step> steps;
        std::optional<uint32_t> started; // when the first step became next
        // Since when the step waits in real time, holding the clock.
        std::optional<std::chrono::steady_clock::time_point> realSince;
    };

    // How long the step may wait in real time: its own limit, at least its real-time limit.
    static std::chrono::milliseconds RealLimitOf(const Step& step);
    bool HasPendingLocked() const;
    // Records the failures and ends every loop of every thread on the core: the steps left can no
    // longer run, and a thread that waits for another's steps would wait for ever.
    void AbortLocked(std::vector<std::string> failures);
    // Hands the failures recorded since to the failure handler; called without the lock.
    void ReportFailures();
    bool IdleStep(std::thread::id thread, bool working);
    void QuitLocked(std::thread::id thread);
    // Gives the clock back when the script's step waited in real time.
    void StopRealTimeLocked(std::thread::id thread, Script& script);
    bool AnyRealTimeLocked() const;
    void WakeOthersLocked(std::thread::id thread);
    void Watch();

    YMessageCore& m_core;
    const std::chrono::milliseconds m_guard;

    mutable std::mutex m_mutex;
    std::unordered_map<std::thread::id, Script> m_scripts;
    // Threads that took a message or ran a step since they were last idle.
    std::unordered_map<std::thread::id, bool> m_active;
    std::unordered_map<std::thread::id, uint64_t> m_idles;
    std::vector<std::string> m_failures;
    // A step failed: the loops of every thread end as they become idle, nested ones included.
    bool m_aborted = false;
    std::function<void(const std::string&)> m_onFailure;
    // Recorded, not yet handed to the failure handler.
    std::vector<std::string> m_unreported;
    std::map<std::pair<YWindowHandle, uint32_t>, int64_t> m_retrieved;

    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_pendingSince;
    bool m_stopping = false;
    std::thread m_watchdog;
};
