// The portable heart of the window system: one message queue per thread that owns windows, with
// posted and thread messages, timers, lazy paint and quit retrieved in the system's order, for
// windows known only as handles of a registered class. Both display backends stand on it; the
// backend supplies the clock and the wait, and an idle hook runs whenever a thread is about to wait.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/YString.h"
#include "windowing/YGeometry.h"
#include "windowing/YMessage.h"

// The procedure of a window class: (window, message, wParam, lParam) -> result.
using YWindowProcedure = std::function<intptr_t(YWindowHandle, uint32_t, uintptr_t, intptr_t)>;

struct YWindowClass
{
    YString name;
    YWindowProcedure procedure;
    // A second press of the same button soon and near enough becomes a double click.
    bool doubleClicks = false;
};

// The queue of one thread. Its state belongs to the core; a waiter may use the two public members
// below, under the queue's lock.
class YMessageQueue : public std::enable_shared_from_this<YMessageQueue>
{
public:
    explicit YMessageQueue(std::thread::id thread) : m_thread(thread) {}
    YMessageQueue(const YMessageQueue&) = delete;
    YMessageQueue& operator=(const YMessageQueue&) = delete;

    std::thread::id GetThread() const noexcept { return m_thread; }

    // For the waiter's own use.
    bool wakePending = false;
    std::condition_variable wakeUp;

private:
    friend class YMessageCore;

    struct Timer
    {
        YWindowHandle window;
        uintptr_t id;
        uint32_t period;
        uint32_t due;
    };
    struct LastPress
    {
        YWindowHandle window = 0;
        uint32_t id = 0;
        uint32_t time = 0;
        YPoint point;
    };

    const std::thread::id m_thread;
    std::mutex m_mutex;
    // The posted messages in their order are those given back, then the batch, then the posted.
    // Posts append to m_posted under the lock; the queue's thread swaps it out whole for its
    // served batch, so it takes the lock once per batch, and serves the batch without the lock.
    // Messages given back from any thread wait under the lock, flagged, until it looks.
    std::deque<YMessage> m_returned;
    // A refused message is away: only a quit is taken until it is back (HoldQueue).
    bool m_held = false;
    bool m_quit = false;
    int32_t m_quitCode = 0;
    std::vector<Timer> m_timers;
    // Windows with an invalid region, in the order their paints are due, and their rectangles.
    std::vector<YWindowHandle> m_paintOrder;
    std::unordered_map<YWindowHandle, std::vector<YRect>> m_invalid;
    std::optional<LastPress> m_lastPress;
    // The pointer's last place that input brought, which every later message carries.
    YPoint m_lastPoint;
    std::vector<YMessage> m_posted;
    // The queue's thread waits for a wake: the next post wakes it, and posts while it runs do not.
    bool m_waiting = false;
    // Posters that wait for the queue's thread to take what it has fallen far behind with, and
    // whether one waited in vain since the thread last took: then no poster waits until it takes.
    uint32_t m_givingWay = 0;
    bool m_readerAway = false;
    std::condition_variable m_caughtUp;
    // The queue's thread's side, on a cache line of its own, away from what the posts write.
    // Taken out and not yet served from m_batchNext on; the vector keeps its memory for the next,
    // unless a burst made it larger than the core keeps once everything is read.
    alignas(64) std::vector<YMessage> m_batch;
    size_t m_batchNext = 0;
    std::atomic<bool> m_hasReturned{false};
};

// How a thread waits: the backend's part. The offscreen display waits on its virtual clock; a
// display connection waits on its descriptors.
class YMessageWaiter
{
public:
    virtual ~YMessageWaiter() = default;
    virtual void OnQueueCreated(YMessageQueue&) {}
    virtual void OnQueueDestroyed(YMessageQueue&) {}
    // Called on the queue's thread without the queue's lock before GetMessage or PeekMessage looks
    // at the queue: a backend moves what its connection has received into the queue.
    virtual void Gather(YMessageQueue&) {}
    // Called on the queue's thread with the queue's lock held; may release it while waiting and
    // holds it again on return. Returns once Wake was called for the queue since the last return,
    // or when the clock may have reached the due tick.
    virtual void Wait(YMessageQueue& queue, std::unique_lock<std::mutex>& lock,
                      std::optional<uint32_t> due) = 0;
    // Called with the queue's lock held after anything changed that the queue's thread must see.
    virtual void Wake(YMessageQueue& queue) = 0;
    // The same for a post, in two halves: the first under the queue's lock, and when it answers
    // true the second once the lock is released, so that the woken thread does not wake into a
    // lock the poster still holds. The queue outlives both.
    virtual bool WakeForPost(YMessageQueue& queue)
    {
        Wake(queue);
        return false;
    }
    virtual void SignalPost(YMessageQueue&) {}
    // Whether a clock of the waiter's own could move for the calling thread now: every other thread
    // with a queue waits (or holds the clock) and every awaited thread waits on its queue. A real
    // clock always moves.
    virtual bool CanClockMove(std::thread::id, const std::vector<std::thread::id>&) { return true; }
    // While any thread holds it, a clock of the waiter's own stands still.
    virtual void HoldClock(std::thread::id, bool) {}
};

// Runs on a thread whose queue has nothing to deliver, just before it waits.
class YIdleHook
{
public:
    virtual ~YIdleHook() = default;
    // True when the hook did something; the queue is then looked at again before any wait.
    virtual bool OnIdle(std::thread::id thread) = 0;
    // The same on a thread that works and only looks at its queue now and then (a download that
    // waits on the network): the thread is not waiting, so no clock of the waiter's moves for it.
    virtual bool OnWorking(std::thread::id) { return false; }
    // The tick at which the thread wants OnIdle again even when nothing arrives.
    virtual std::optional<uint32_t> GetDeadline(std::thread::id) { return std::nullopt; }
    // Every message a thread takes out of its queue.
    virtual void OnRetrieved(std::thread::id, const YMessage&) {}
};

// Whether the 32-bit tick has reached the due tick, across the wrap.
inline bool YTickReached(uint32_t now, uint32_t due) noexcept
{
    return static_cast<int32_t>(now - due) >= 0;
}

class YMessageCore
{
public:
    using Clock = std::function<uint32_t()>;

    // Double clicks: the second press within this time and distance (each axis) of the first.
    static constexpr uint32_t DoubleClickTime = 500;
    static constexpr int32_t DoubleClickDistance = 4;

    // No clock: the monotonic tick count, with posts stamped by its coarse reading (behind by at
    // most the system's timer tick); no waiter: a condition variable per queue in real time.
    // The waiter must outlive the core.
    explicit YMessageCore(Clock clock = {}, YMessageWaiter* waiter = nullptr);
    ~YMessageCore();
    YMessageCore(const YMessageCore&) = delete;
    YMessageCore& operator=(const YMessageCore&) = delete;

    uint32_t Now() const { return m_clock(); }
    // The hook must outlive its use; null removes it.
    void SetIdleHook(YIdleHook* hook) noexcept { m_hook.store(hook, std::memory_order_release); }

    // Window classes. Registration fails for a name that is taken; unregistration for an unknown
    // name or while windows of the class exist.
    bool RegisterClass(const YWindowClass& windowClass);
    bool UnregisterClass(const YString& name);
    bool IsClassRegistered(const YString& name) const;

    // Windows belong to the thread that creates them. Creation answers 0 for an unknown class.
    YWindowHandle CreateWindow(const YString& className, intptr_t userData = 0);
    // Only on the owning thread; its timers and invalid region go with it. Messages already posted
    // to it stay queued and dispatch to nothing.
    bool DestroyWindow(YWindowHandle window);
    bool IsWindow(YWindowHandle window) const;
    std::optional<std::thread::id> GetWindowThread(YWindowHandle window) const;
    intptr_t GetUserData(YWindowHandle window) const;
    bool SetUserData(YWindowHandle window, intptr_t userData);
    // The name of the window's class; empty for no window of this core.
    YString GetClassName(YWindowHandle window) const;
    // A handle no window of the core will ever have, for windows of other programs.
    YWindowHandle ReserveHandle() noexcept;

    // Posting, from any thread; a post wakes the owner when it waits. A post to a window that no longer
    // exists, or to a thread without a queue, is dropped and answers false.
    bool PostMessage(YWindowHandle window, uint32_t id, uintptr_t wParam, intptr_t lParam);
    bool PostThreadMessage(std::thread::id thread, uint32_t id, uintptr_t wParam, intptr_t lParam);
    // Input from a backend: time and point as given; a press of a window whose class asks for
    // double clicks becomes a double click when it repeats the previous press soon and near enough.
    bool PostInputMessage(YMessage message);
    // Puts messages back at the head of their windows' queues, in their order and ahead of what was
    // posted since; each owner wakes. Messages of windows that are gone are dropped.
    void ReturnMessages(const std::vector<YMessage>& messages);
    // Holds the calling thread's queue after one of its messages was refused for a while: it yields
    // nothing but a quit until released, so that nothing overtakes the message on its way back.
    void HoldQueue();
    // Lets the thread's queue yield again, after what it had refused was given back.
    void ReleaseQueue(std::thread::id thread);
    // The quit request of the calling thread, or of another thread that has a queue.
    void PostQuitMessage(int32_t exitCode);
    bool PostQuit(std::thread::id thread, int32_t exitCode);
    bool IsQuitPending(std::thread::id thread) const;
    // Takes the calling thread's quit request out of its queue: its exit code, none when no quit
    // was pending.
    std::optional<int32_t> TakeQuitMessage();
    // Makes a waiting thread look at its queue and run its idle hook again.
    bool WakeThread(std::thread::id thread);
    // The waiter's clock: see YMessageWaiter.
    bool CanClockMove(std::thread::id thread, const std::vector<std::thread::id>& awaited)
    {
        return m_waiter->CanClockMove(thread, awaited);
    }
    void HoldClock(std::thread::id thread, bool hold) { m_waiter->HoldClock(thread, hold); }

    // Timers per (window, identifier), from any thread: a positive period starts or restarts one,
    // due a period from now; 0 stops it. WM_TIMER comes when nothing else waits, then again a
    // period after it was taken.
    bool SetTimer(YWindowHandle window, uintptr_t id, uint32_t period);
    bool KillTimer(YWindowHandle window, uintptr_t id);

    // Lazy paint, invalidation from any thread: the union of the rectangles (client coordinates,
    // inclusive) is painted by WM_PAINT when no posted message, quit or earlier paint waits. The
    // paint stays due until the window is validated.
    bool InvalidateRect(YWindowHandle window, const YRect& rectangle);
    // The bounding rectangle of the invalid region; false when nothing is invalid.
    bool GetUpdateRect(YWindowHandle window, YRect& rectangle) const;
    std::vector<YRect> GetUpdateRegion(YWindowHandle window) const;
    void ValidateWindow(YWindowHandle window);
    // On the owning thread, sends WM_PAINT to the procedure at once when something is invalid.
    // From another thread the owner is woken and paints when it next looks at its queue.
    bool UpdateWindow(YWindowHandle window);

    // Retrieval on the calling thread's queue, made on first use. Order: posted messages, then the
    // quit request (never ahead of a posted message), then paints, then due timers. GetMessage
    // waits and answers false for WM_QUIT.
    bool GetMessage(YMessage& message);
    bool PeekMessage(YMessage& message, uint32_t flags);
    // Calls the window's procedure when the window exists and belongs to the calling thread;
    // otherwise (thread messages included) answers 0.
    intptr_t DispatchMessage(const YMessage& message);
    // Calls the procedure now on the owning thread; from another thread the message is posted to
    // the owner instead, and 0 answered.
    intptr_t SendMessage(YWindowHandle window, uint32_t id, uintptr_t wParam, intptr_t lParam);
    // Dispatches until no message, no due timer and no paint remains on the calling thread, at most
    // the given number of messages; a pending quit stays queued. Answers whether it became idle.
    bool RunUntilIdle(int32_t maxMessages = 10000);
    // On a thread that works between looks at its queue: when nothing is left to deliver, the
    // idle hook's working call. Answers whether the hook did something.
    bool RunIdleHookWhileWorking();

    bool HasQueue(std::thread::id thread) const;
    // Ends the calling thread's queue and destroys its windows (thread exit does the same).
    void ReleaseThreadQueue();

private:
    struct WindowRecord
    {
        std::shared_ptr<const YWindowClass> windowClass;
        std::shared_ptr<YMessageQueue> queue;
        intptr_t userData = 0;
    };

    YMessageQueue& CurrentQueue();
    // The stamp of a post.
    uint32_t PostTime() const;
    std::shared_ptr<YMessageQueue> FindQueue(std::thread::id thread) const;
    std::shared_ptr<YMessageQueue> QueueOfWindow(YWindowHandle window) const;
    std::shared_ptr<const YWindowClass> ClassOfWindow(YWindowHandle window, std::thread::id* owner) const;
    void DropQueue(std::thread::id thread);
    // Runs act(window class, queue) with the window's queue locked; false when there is no such
    // window. A thread that posts to the same window again finds its queue without the table.
    template <class Act> bool WithWindowQueue(YWindowHandle window, Act act) const;
    // Runs act with the table held for reading and the queue locked; false when there is no such
    // queue.
    template <class Act> bool WithThreadQueue(std::thread::id thread, Act act) const;
    // What a post leaves to do once the queue's lock is released: the wake's signal, and giving
    // way to a queue's thread, another than the caller's, that has fallen far behind its posts.
    struct PostFollowUp
    {
        std::shared_ptr<YMessageQueue> signal;
        std::shared_ptr<YMessageQueue> behind;
    };
    // Under the queue's lock: adds a posted message after those posted before it and wakes the
    // queue's thread when it waits.
    void Post(YMessageQueue& queue, const YMessage& message, PostFollowUp& followUp);
    // Without the lock, after Post.
    void FinishPost(const PostFollowUp& followUp);
    // After such a post, without any lock: waits a bounded time for the queue's thread to take
    // what was posted, unless it did not the last time. Nothing to do for null.
    static void GiveWay(YMessageQueue* queue);
    // On the queue's thread under its lock, with the batch served: what was posted becomes the
    // batch.
    static bool TakePosted(YMessageQueue& queue);
    // On the queue's thread without its lock: the next message of the batch, when nothing given
    // back goes ahead of it.
    static bool TakeFromBatch(YMessageQueue& queue, YMessage& message, bool remove);
    // Takes the next message under the queue's lock; false when nothing is due.
    bool TakeLocked(YMessageQueue& queue, YMessage& message, bool remove, bool stopAtQuit);
    std::optional<uint32_t> NextDueLocked(const YMessageQueue& queue) const;
    void Retrieved(const YMessageQueue& queue, const YMessage& message);

    class RealTimeWaiter;

    const uint64_t m_serial;
    // The system's clock: posts take the coarse reading, which costs them a fraction of the exact
    // one. Before the clock, which takes the one given over.
    const bool m_systemClock;
    Clock m_clock;
    std::unique_ptr<YMessageWaiter> m_ownWaiter;
    YMessageWaiter* m_waiter;
    std::atomic<YIdleHook*> m_hook{nullptr};

    mutable std::shared_mutex m_tableMutex;
    std::map<std::string, std::shared_ptr<const YWindowClass>> m_classes;
    std::unordered_map<YWindowHandle, WindowRecord> m_windows;
    std::unordered_map<std::thread::id, std::shared_ptr<YMessageQueue>> m_queues;
    std::atomic<YWindowHandle> m_nextHandle{1};
    // Counts the windows and queues that went away. It changes with the table held for writing and
    // the queue of what went away locked, so a post that reads it under that queue's lock knows
    // whether the window it found earlier still exists.
    std::atomic<uint64_t> m_departures{0};

    friend struct YThreadQueueRegistry;
};
