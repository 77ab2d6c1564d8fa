// The base of every worker thread: the subclass supplies Run; the base starts the system thread
// behind a gate, lets the work ask whether to stop, wakes it from its waits, runs an end hook and
// posts a finish event to an event processor. Failures inside the work never leave the thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/YEnumNames.h"
#include "core/YLock.h"
#include "core/YMutex.h"
#include "core/YObject.h"
#include "core/YSemaphore.h"
#include "windowing/YEvent.h"

class YThread : public YObject
{
public:
    using Priority = YThreadPriority;

    YThread();
    // Stops the system thread (stop flag, wake-up) and waits for it. A subclass whose Run uses its
    // own members stops the thread in its own destructor first (RequestStop, then Wait (-1)). Must
    // not run on the thread itself.
    ~YThread() override;
    YThread(const YThread&) = delete;
    YThread& operator=(const YThread&) = delete;

    // The work; its result becomes the exit code. The base gives 0.
    virtual int32_t Run();
    // Called on the thread after Run; the base does nothing.
    virtual void OnFinished();

    // Creates the system thread, held at its gate until Start, unless one exists.
    // Throws "Could not create system thread." (code 0).
    void CreateSystemThread();
    // Clears the stop flag, creates the system thread when needed and lets it run. Starting a thread
    // that runs already only clears its stop flag.
    void Start();
    // Creates the system thread when needed and lowers its priority, best effort: a priority above
    // Normal is never attempted and a refusal is ignored. Throws "Could not set thread priority."
    // (code 0) only for a value outside the enumeration.
    void SetPriority(Priority priority);
    // Sets the stop flag and wakes a Run that waits on the wake-up semaphore.
    void RequestStop();
    bool IsStopRequested();
    // Waits on the wake-up semaphore: 0 when woken (RequestStop), 1 after the time-out.
    int32_t WaitForWakeUp(int32_t timeout) { return m_wakeUp.WaitForWakeUp(timeout); }

    // True at once without a system thread. Otherwise waits up to the time-out (-1: no limit) for the
    // thread to end; when it has, forgets it (ResetHandle) and gives true. After a time-out the thread
    // is kept, so the destructor still waits for it.
    bool Wait(int32_t timeout);
    // Forgets the system thread, sets the exit code back to -2 and clears the stop flag.
    void ResetHandle();

    bool HasSystemThread();
    // -2 while the thread has not run (and after the handle is forgotten), otherwise Run's result.
    int32_t GetExitCode() const noexcept { return m_exitCode.load(std::memory_order_acquire); }
    // The exit code of the last system thread that ended (-1 after a failure, 0 when it was stopped
    // before its work began); 0 while the current one runs.
    int32_t GetSystemExitCode();

    // A thread that deletes itself after its finish event; nobody may Wait for it or delete it then.
    void SetDeleteWhenDone(bool deleteWhenDone) noexcept { m_deleteWhenDone = deleteWhenDone; }
    // The processor that receives the finish event (null: no event). Set before Start.
    void SetEventProcessor(YEventProcessor* processor) noexcept { m_eventProcessor = processor; }
    YEventProcessor* GetEventProcessor() const noexcept { return m_eventProcessor; }
    // Posted with this thread as the sender after OnFinished; connect before Start.
    YEvent<YOnThreadNotifyParams>& GetFinishEvent() noexcept { return m_finishEvent; }
    YSemaphore& GetWakeUpSemaphore() noexcept { return m_wakeUp; }

private:
    static void ThreadProc(YThread* thread);
    int32_t RunSteps(bool& deleted);
    void EndSystemThread(int32_t exitCode);
    void OpenGate();

    // Platform parts: the calling thread's system id, and lowering one thread's priority.
    static int32_t CurrentNativeId();
    static void LowerNativePriority(int32_t nativeId, Priority priority);

    std::atomic<int32_t> m_exitCode{-2};
    bool m_deleteWhenDone = false;
    bool m_stopRequested = false; // under m_threadLock
    YLock m_threadLock;
    YSemaphore m_wakeUp;
    YMutex m_handleMutex; // guards creation, waiting for and release of the system thread
    YEvent<YOnThreadNotifyParams> m_finishEvent;
    YEventProcessor* m_eventProcessor = nullptr;

    // The system thread and its gate, under m_stateMutex.
    std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    std::thread m_system;
    bool m_hasSystemThread = false;
    bool m_gateOpen = false;
    bool m_ended = false;
    int32_t m_nativeId = 0;
    int32_t m_systemExitCode = 0;
};

// Sleeps the calling thread.
void YSleep(int32_t milliseconds);
