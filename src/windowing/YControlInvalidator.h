// Repaints asked for from any thread: an invalidator collects the dirty rectangle of one control;
// the global invalidator thread looks at every registered invalidator each 50 ms and posts the
// event of each one that has collected something, and the GUI thread's handler invalidates what
// was collected.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/YLock.h"
#include "core/YThread.h"
#include "windowing/YEvent.h"
#include "windowing/YEventTarget.h"
#include "windowing/YGeometry.h"

class YControl;

class YControlInvalidator : public YEventTarget
{
public:
    // Registered with the global invalidator thread from construction to destruction. The control
    // may be none and set later; it must outlive the invalidator.
    explicit YControlInvalidator(YControl* control);
    // Unregisters first, so that no pass of the thread uses it afterwards; a posted, not yet
    // executed record of its event is dropped.
    ~YControlInvalidator() override;
    YControlInvalidator(const YControlInvalidator&) = delete;
    YControlInvalidator& operator=(const YControlInvalidator&) = delete;

    YControl* GetControl() const noexcept { return m_control.load(std::memory_order_acquire); }
    void SetControl(YControl* control) noexcept { m_control.store(control, std::memory_order_release); }
    // Unites the rectangle (control coordinates, inclusive) into the collected one; from any thread.
    // An empty rectangle adds nothing.
    void AddRectangle(const YRect& rectangle);
    // The collected rectangle; {0, 0, -1, -1} when empty.
    YRect GetRectangle();

    // One look of the invalidator thread: posts the event when something was collected.
    void Process();
    // The event's handler on the GUI thread: takes what was collected and invalidates it.
    void OnInvalidateHandler(YOnNotifyParams& params);

private:
    std::atomic<YControl*> m_control;
    YEvent<YOnNotifyParams> m_event;
    YRect m_rectangle; // under m_lock
    YLock m_lock;
};

class YControlInvalidatorThread : public YThread
{
public:
    // Milliseconds between two passes.
    static constexpr int32_t Period = 50;

    YControlInvalidatorThread() = default;
    // Stops the system thread first, with a bound.
    ~YControlInvalidatorThread() override;

    // Appends the invalidator to the list.
    void Register(YControlInvalidator* invalidator);
    // Removes it; throws "Index out of range." when it is not listed.
    void Unregister(YControlInvalidator* invalidator);
    bool IsRegistered(YControlInvalidator* invalidator);
    // Passes over the list completed since the program started.
    uint64_t GetPassCount() const noexcept { return m_passes.load(std::memory_order_acquire); }

    // Each pass processes every registered invalidator in order of registration.
    int32_t Run() override;

private:
    YLock m_listLock;
    std::vector<YControlInvalidator*> m_invalidators; // under m_listLock; not owned
    std::atomic<uint64_t> m_passes{0};
};

// The bodies of the GUI threads end within one period; this bound on waiting for one to end leaves
// room for a loaded machine (milliseconds).
inline constexpr int32_t YGuiThreadStopBound = 5000;
// Asks the thread to stop (flag and wake-up) and waits for it with the bound; a thread that does
// not end in time is reported with the place and left running, never killed. Never throws.
void YStopGuiThread(YThread& thread, const char* place, int32_t bound = YGuiThreadStopBound) noexcept;

// The global invalidator thread object, made by the start-up globals before the program runs and
// deleted by their exit steps; null outside that time.
YControlInvalidatorThread* YGetControlInvalidatorThread() noexcept;
void YCreateControlInvalidatorThread();
void YDeleteControlInvalidatorThread() noexcept;
