/*
 * Runs queued steps from the core's idle and working hooks and watches over them from a thread of
 * its own. AddSteps fills a script per thread; IdleStep looks at the front step's condition, then
 * waits, runs its action or aborts every script. The watchdog wakes threads whose steps wait in
 * real time and aborts when the guard runs out. All shared state is under m_mutex, which methods
 * ending in Locked expect to be held, while conditions, actions and the failure handler run
 * without it so that they may call back into the engine.
 */
#include "windowing/YStepEngine.h"

#include <algorithm>
#include <exception>

#include "core/YException.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YWindowSystemBase.h"

// The watchdog starts while the members are being initialised, so m_watchdog must stay the last
// one declared: Watch uses the mutex, the maps and the flags at once.
YStepEngine::YStepEngine(YMessageCore& core, std::chrono::milliseconds guard)
    : m_core(core), m_guard(guard), m_watchdog([this] { Watch(); })
{
}

// Clocks still held are given back first, so the core must still exist here. The join then waits
// for the watchdog, which uses this object's members until it returns.
YStepEngine::~YStepEngine()
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stopping = true;
        for (auto& [thread, script] : m_scripts) {
            StopRealTimeLocked(thread, script);
        }
    }
    m_changed.notify_all();
    m_watchdog.join();
}

void YStepEngine::AddSteps(std::thread::id thread, const std::string& threadName, std::vector<Step> steps)
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        // The guard's start moves only when nothing was pending, so steps added to a running
        // script share the time already counting.
        if (!HasPendingLocked()) {
            m_pendingSince = std::chrono::steady_clock::now();
        }
        Script& script = m_scripts[thread];
        script.threadName = threadName;
        for (Step& step : steps) {
            script.steps.push_back(std::move(step));
        }
    }
    // With nothing pending the watchdog sleeps without a time-out, and only this makes it take up
    // the guard.
    m_changed.notify_all();
    m_core.WakeThread(thread);
}

// With the defaults this is 30000 ms, the larger of 30000 and 5000; a step with a limit of 120000
// may wait 120000 ms.
std::chrono::milliseconds YStepEngine::RealLimitOf(const Step& step)
{
    return std::max(step.realLimit, std::chrono::milliseconds(step.limit));
}

// A step leaves its script before its action runs, so this can be true while the last action is
// still under way.
bool YStepEngine::IsDone() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return !HasPendingLocked();
}

std::vector<std::string> YStepEngine::GetFailures() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_failures;
}

void YStepEngine::SetFailureHandler(std::function<void(const std::string&)> handler)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_onFailure = std::move(handler);
}

int64_t YStepEngine::GetRetrievedCount(YWindowHandle window, uint32_t id) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_retrieved.find({window, id});
    return found != m_retrieved.end() ? found->second : 0;
}

uint64_t YStepEngine::GetIdleCount(std::thread::id thread) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_idles.find(thread);
    return found != m_idles.end() ? found->second : 0;
}

bool YStepEngine::HasPendingLocked() const
{
    for (const auto& [thread, script] : m_scripts) {
        if (!script.steps.empty()) {
            return true;
        }
    }
    return false;
}

// Each text goes into both the lasting list and the one ReportFailures empties. Threads without a
// script are reached through m_active, whose entries stay once made; a thread in both maps gets no
// second quit while its first is pending.
void YStepEngine::AbortLocked(std::vector<std::string> failures)
{
    for (std::string& failure : failures) {
        m_failures.push_back(failure);
        m_unreported.push_back(std::move(failure));
    }
    m_aborted = true;
    for (auto& [thread, script] : m_scripts) {
        script.steps.clear();
        script.started.reset();
        StopRealTimeLocked(thread, script);
        QuitLocked(thread);
    }
    for (const auto& [thread, active] : m_active) {
        QuitLocked(thread);
    }
    m_changed.notify_all();
}

void YStepEngine::QuitLocked(std::thread::id thread)
{
    // A quit goes ahead of paints and timers, so it also ends a loop that never becomes idle.
    if (!m_core.IsQuitPending(thread)) {
        m_core.PostQuit(thread, -1);
    }
    m_core.WakeThread(thread);
}

// The set realSince stands for one hold on the clock, so each hold is released once however often
// this is called.
void YStepEngine::StopRealTimeLocked(std::thread::id thread, Script& script)
{
    if (script.realSince) {
        script.realSince.reset();
        m_core.HoldClock(thread, false);
    }
}

bool YStepEngine::AnyRealTimeLocked() const
{
    for (const auto& [thread, script] : m_scripts) {
        if (script.realSince) {
            return true;
        }
    }
    return false;
}

void YStepEngine::WakeOthersLocked(std::thread::id thread)
{
    // A condition may wait for what another thread did: let the other scripts look again.
    for (const auto& [other, script] : m_scripts) {
        if (other != thread && !script.steps.empty()) {
            m_core.WakeThread(other);
        }
    }
}

// The swap hands each failure over once, even when two threads report at the same time. The
// handler is copied so that it can be called, and replaced, without the lock.
void YStepEngine::ReportFailures()
{
    std::vector<std::string> failures;
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        failures.swap(m_unreported);
        handler = m_onFailure;
    }
    if (handler) {
        for (const std::string& failure : failures) {
            handler(failure);
        }
    }
}

bool YStepEngine::OnIdle(std::thread::id thread)
{
    const bool result = IdleStep(thread, false);
    ReportFailures();
    return result;
}

bool YStepEngine::OnWorking(std::thread::id thread)
{
    const bool result = IdleStep(thread, true);
    ReportFailures();
    return result;
}

// Works in three stages: copy the front step under the lock, evaluate its condition without it,
// then lock again and act on the result. False means the thread has nothing to do yet; true means
// a step ran, a quit was posted or the script changed meanwhile.
bool YStepEngine::IdleStep(std::thread::id thread, bool working)
{
    Step step;
    uint32_t started = 0;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Clearing the flag makes a stretch of activity count once, however many looks follow it.
        bool& active = m_active[thread];
        if (active) {
            active = false;
            ++m_idles[thread];
            WakeOthersLocked(thread);
        }
        if (m_aborted) {
            // Every loop on the thread ends, the nested ones one after the other.
            if (m_core.IsQuitPending(thread)) {
                return false;
            }
            m_core.PostQuit(thread, -1);
            return true;
        }
        auto found = m_scripts.find(thread);
        if (found == m_scripts.end()) {
            return false;
        }
        Script& script = found->second;
        if (script.steps.empty() || (working && script.steps.front().idleOnly)) {
            return false;
        }
        // The limit counts from the first look at the step as the front one, not from AddSteps, so
        // time spent on earlier steps is not charged to it.
        if (!script.started) {
            script.started = m_core.Now();
        }
        started = *script.started;
        // A copy, because an abort on another thread may clear the deque while the condition or
        // action is running.
        step = script.steps.front();
    }

    const bool holds = !step.condition || step.condition();
    // Work the clock knows nothing of takes real time: the step waits in real time meanwhile.
    const bool realTime = !holds && (working || !m_core.CanClockMove(thread, step.waitsOn));

    std::unique_lock<std::mutex> hold(m_mutex);
    Script& script = m_scripts.at(thread);
    // The watchdog or another thread may have aborted during the condition; the step must then not
    // run. The at() above finds its entry because scripts are emptied but not erased.
    if (m_aborted || script.steps.empty()) {
        return true;
    }
    if (realTime) {
        const auto now = std::chrono::steady_clock::now();
        // The first look in real time only notes the start and holds the clock; the notification
        // moves the watchdog from its long wait to looking every RealTimeLook.
        if (!script.realSince) {
            script.realSince = now;
            m_core.HoldClock(thread, true);
            m_changed.notify_all();
        }
        // A long wait (a large installation's copy) holds as long as its own limit says.
        if (now - *script.realSince < RealLimitOf(step)) {
            return false;
        }
        AbortLocked({"step \"" + step.name + "\" on thread \"" + script.threadName +
                     "\": its condition did not hold within " + std::to_string(RealLimitOf(step).count()) +
                     " ms of real time"});
        return true;
    }
    StopRealTimeLocked(thread, script);
    // Time is checked only when the condition fails, so one that holds on a late look still lets
    // its step run. The sum may wrap: a start of 4294967040 with a limit of 5000 ends at tick
    // 4744.
    if (!holds) {
        if (!YTickReached(m_core.Now(), started + step.limit)) {
            return false;
        }
        const std::string why = step.why ? step.why() : std::string();
        AbortLocked({"step \"" + step.name + "\" on thread \"" + script.threadName +
                     "\": its condition did not hold within " + std::to_string(step.limit) + " ms" +
                     (why.empty() ? std::string() : ": " + why)});
        return true;
    }
    // Removed before the action, since an action may run a loop of its own: idle looks from inside
    // it then go on to the next step instead of starting this one again.
    script.steps.pop_front();
    script.started.reset();
    // Running a step counts as activity, so the next look raises the idle count even if no message
    // was taken.
    m_active[thread] = true;
    if (!HasPendingLocked()) {
        m_changed.notify_all();
    }
    hold.unlock();
    if (!step.action) {
        return true;
    }
    // Nothing thrown by an action reaches the thread's loop; its text is kept and the abort
    // happens after the handlers, once the lock is held again.
    std::string failure;
    try {
        step.action();
        // The loops run posted events after a message; an action runs outside any, so what it
        // posted would wait for whatever comes next, on a virtual clock for ever.
        if (YGlobalEventProcessor().GetQueueLength() > 0) {
            m_core.PostThreadMessage(thread, WM_Y_WAKEUP, 0, 0);
        }
        return true;
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (const YException& error) {
        failure = error.GetMessage().ToStdUtf8();
    } catch (...) {
        failure = "an exception";
    }
    hold.lock();
    AbortLocked({"step \"" + step.name + "\" on thread \"" + m_scripts.at(thread).threadName +
                 "\" threw: " + failure});
    return true;
}

// None until IdleStep has first looked at the front step, as its limit has no start before that.
std::optional<uint32_t> YStepEngine::GetDeadline(std::thread::id thread)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_scripts.find(thread);
    if (found == m_scripts.end() || found->second.steps.empty() || !found->second.started) {
        return std::nullopt;
    }
    const Step& step = found->second.steps.front();
    const uint32_t limit = *found->second.started + step.limit;
    const std::optional<uint32_t> due = step.due ? step.due() : std::nullopt;
    // The earlier of the two, across the wrap of the clock.
    return due && !YTickReached(*due, limit) ? *due : limit;
}

void YStepEngine::OnRetrieved(std::thread::id thread, const YMessage& message)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_active[thread] = true;
    ++m_retrieved[{message.window, message.id}];
}

// The deadline is worked out anew on each pass, so it falls back to the plain guard once a
// real-time wait ends. With a guard of 60 s, a step that began waiting in real time at 50 s with a
// limit of 120 s moves it to 170 s.
void YStepEngine::Watch()
{
    std::unique_lock<std::mutex> hold(m_mutex);
    while (!m_stopping) {
        if (!HasPendingLocked()) {
            m_changed.wait(hold);
            continue;
        }
        auto deadline = m_pendingSince + m_guard;
        for (const auto& [thread, script] : m_scripts) {
            // A step's own limit holds the guard off; the real-time floor every step has does not,
            // or a clock that cannot move would keep each script that long.
            if (script.realSince && !script.steps.empty())
                deadline = std::max(deadline,
                                    *script.realSince + std::chrono::milliseconds(script.steps.front().limit));
        }
        const bool looking = AnyRealTimeLocked();
        m_changed.wait_until(hold, looking ? std::min(deadline, std::chrono::steady_clock::now() + RealTimeLook)
                                           : deadline);
        // Back to the top, which ends the loop or returns to the wait without a time-out.
        if (m_stopping || !HasPendingLocked()) {
            continue;
        }
        if (std::chrono::steady_clock::now() < deadline) {
            // Steps that wait in real time look again.
            for (const auto& [thread, script] : m_scripts) {
                if (script.realSince) {
                    m_core.WakeThread(thread);
                }
            }
            continue;
        }
        std::vector<std::string> failures;
        for (const auto& [thread, script] : m_scripts) {
            if (!script.steps.empty()) {
                failures.push_back("real-time guard of " + std::to_string(m_guard.count()) +
                                   " ms ran out with step \"" + script.steps.front().name +
                                   "\" on thread \"" + script.threadName + "\" left");
            }
        }
        // This empties every script, so the next pass finds nothing pending and the same guard is
        // not reported twice.
        AbortLocked(std::move(failures));
        hold.unlock();
        ReportFailures();
        hold.lock();
    }
}
