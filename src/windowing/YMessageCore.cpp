/*
 * Keeps the window classes, the windows and one message queue per thread, and carries messages
 * from posting threads to the thread that owns the window. A post goes into the queue's posted
 * list under that queue's lock; the owner swaps the whole list into a private batch and then reads
 * it without locking. Quits, paints and timers are not stored as messages but made up when the
 * batch and the posted list are empty, in that order. Locks are taken registry first, then window
 * table, then queue. Window procedures and the idle hook are called with none of the core's locks
 * held.
 */
#include "windowing/YMessageCore.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "core/YDateTime.h"

namespace {

// Every live core by its serial, so that a thread that ends can drop its queues from the cores that
// still exist. Never destroyed: threads may end after static destruction began.
struct CoreRegistry
{
    std::mutex mutex;
    std::unordered_map<uint64_t, YMessageCore*> cores;
};

// The registry is made on first use, so a core constructed during static initialisation already
// finds it.
CoreRegistry& Cores()
{
    static CoreRegistry* registry = new CoreRegistry;
    return *registry;
}

// Starts at 1, so that 0 in a thread's cache matches no core. Caches compare serials and not
// addresses, because a new core may be placed where a destroyed one was.
std::atomic<uint64_t> nextSerial{1};

// The calling thread's queue of the core it used last.
struct QueueCache
{
    uint64_t serial = 0;
    // Not owning: the core's queue map keeps the queue alive, and whoever drops the queue must
    // clear this entry.
    YMessageQueue* queue = nullptr;
};
thread_local QueueCache queueCache;

// The window the calling thread posted to last, with its queue and class as they were found in
// the table. Valid while the core's departure count is what it was then: any destroyed window or
// dropped queue invalidates it. It holds the queue, so the queue outlives a stale entry.
struct PostTarget
{
    uint64_t serial = 0;
    YWindowHandle window = 0;
    // The core's departure count, read under the queue's lock when the entry was made.
    uint64_t departures = 0;
    std::shared_ptr<YMessageQueue> queue;
    std::shared_ptr<const YWindowClass> windowClass;
};

// Takes only the single presses; their double-click forms are the same number plus 2, which
// PostInputMessage relies on.
bool IsPress(uint32_t id)
{
    return id == WM_LBUTTONDOWN || id == WM_RBUTTONDOWN || id == WM_MBUTTONDOWN;
}

// Whether a comes due before b, seen from now, across the wrap.
bool DueEarlier(uint32_t now, uint32_t a, uint32_t b)
{
    // The signed distance from now decides, so overdue ticks are negative and come first. With now
    // 0xFFFFFFF0, tick 0xFFFFFFFA lies 10 ahead and tick 5 lies 21 ahead, so the first is earlier
    // though its number is larger. This holds for ticks less than 2^31 ms from now.
    return static_cast<int32_t>(a - now) < static_cast<int32_t>(b - now);
}

// The 17th rectangle of a window makes AddRectangle replace the list by one bounding rectangle.
constexpr size_t MaxInvalidRectangles = 16;

// Keeps the list without any rectangle that lies inside another; partial overlaps stay. With {0,
// 0, 9, 9} in the list, adding {2, 2, 5, 5} changes nothing, while adding {0, 0, 19, 9} replaces
// it. The added rectangle must not be empty, which InvalidateRect checks.
void AddRectangle(std::vector<YRect>& rectangles, const YRect& added)
{
    for (const YRect& r : rectangles) {
        if (r.left <= added.left && r.top <= added.top && r.right >= added.right &&
            r.bottom >= added.bottom) {
            return;
        }
    }
    std::erase_if(rectangles, [&](const YRect& r) {
        return added.left <= r.left && added.top <= r.top && added.right >= r.right &&
               added.bottom >= r.bottom;
    });
    rectangles.push_back(added);
    if (rectangles.size() > MaxInvalidRectangles) {
        // The bounds may take in pixels nobody invalidated, which costs some extra painting but
        // loses no invalid pixel.
        YRect bounds = rectangles.front();
        for (const YRect& r : rectangles) {
            bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                      std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        }
        rectangles.assign(1, bounds);
    }
}

} // namespace

// Drops the ending thread's queues from the cores that still exist.
struct YThreadQueueRegistry
{
    // The cores this thread has made a queue in. An entry may outlive its core and is then simply
    // not found in the registry.
    std::vector<uint64_t> serials;

    ~YThreadQueueRegistry()
    {
        CoreRegistry& registry = Cores();
        // Held across DropQueue, so a core found here cannot be destroyed meanwhile: its
        // destructor has to take this mutex first. DropQueue locks the table under it, so nothing
        // may lock the registry while holding a table.
        std::lock_guard<std::mutex> hold(registry.mutex);
        for (uint64_t serial : serials) {
            auto found = registry.cores.find(serial);
            if (found != registry.cores.end()) {
                found->second->DropQueue(std::this_thread::get_id());
            }
        }
    }
};

namespace {
thread_local YThreadQueueRegistry threadQueues;
}

namespace {

// Messages a thread's batch and its posted list keep room for once everything is read; a burst's
// larger room is freed.
constexpr size_t MaxKeptBatch = 4096;
// Posts not yet taken by the queue's thread beyond which a poster waits for it to take them (some
// 3 MB): far enough that a thread put off the processor for a time slice of a busy machine does
// not stop its posters, who would then wait for the scheduler as well.
constexpr size_t FarBehind = 65536;
// How long a poster waits so; a thread that takes nothing meanwhile is not waited for again until
// it takes, so a thread busy elsewhere, or waiting for the poster itself, costs a poster this once.
constexpr std::chrono::milliseconds GiveWayBound{20};

// The last target of the calling thread's posts.
struct PosterCache
{
    PostTarget target;
    ~PosterCache();
};
thread_local PosterCache posterCache;
// Trivial, so it can still be read once the thread's cache is destroyed: a post made later, by a
// destructor of the ending thread or of the program, goes without the cache.
thread_local bool posterCacheGone = false;

PosterCache::~PosterCache()
{
    // Set in the body, hence before the target member is destroyed and lets go of its queue.
    posterCacheGone = true;
}

// Null once the thread's cache is destroyed; WithWindowQueue then looks the window up in the table
// each time and stores nothing.
PosterCache* ThreadPosterCache() noexcept
{
    return posterCacheGone ? nullptr : &posterCache;
}

} // namespace

// Waits on the queue's own condition in real time, up to the due tick of the core's clock.
class YMessageCore::RealTimeWaiter : public YMessageWaiter
{
public:
    explicit RealTimeWaiter(YMessageCore& core) : m_core(core) {}

    // Called with the queue's lock held, which the condition releases while it sleeps. A wake that
    // came before the wait has left wakePending set, so the wait is skipped and the wake is not
    // lost. It may also return early for no reason; the caller has to look at the queue again.
    void Wait(YMessageQueue& queue, std::unique_lock<std::mutex>& lock, std::optional<uint32_t> due) override
    {
        if (!queue.wakePending) {
            if (due) {
                const uint32_t now = m_core.Now();
                if (!YTickReached(now, *due)) {
                    // The unsigned difference is right across the wrap: due 5 at now 0xFFFFFFF0
                    // waits 21 ms. A tick already reached must not get here, as its difference
                    // would be a huge wait.
                    queue.wakeUp.wait_for(lock, std::chrono::milliseconds(*due - now));
                }
            } else {
                queue.wakeUp.wait(lock);
            }
        }
        // Cleared under the lock, so the next wake signals again.
        queue.wakePending = false;
    }

    void Wake(YMessageQueue& queue) override
    {
        if (WakeForPost(queue)) {
            SignalPost(queue);
        }
    }
    // The half of a wake that needs the queue's lock. True means the caller still owes a
    // SignalPost, which may follow after unlocking.
    bool WakeForPost(YMessageQueue& queue) override
    {
        // A wake still pending was signalled already and the thread has not looked since: another
        // signal would only cost the poster a call into the kernel.
        if (queue.wakePending) {
            return false;
        }
        queue.wakePending = true;
        return true;
    }
    // One waiter at most: only the queue's own thread sleeps on this condition. After a post it is
    // signalled with the lock released, so the woken thread does not run straight into it.
    void SignalPost(YMessageQueue& queue) override { queue.wakeUp.notify_one(); }

private:
    YMessageCore& m_core;
};

// Without a clock the core runs on YTickCount. m_clock moves the argument away, so m_systemClock
// has to be initialised before it, which the declaration order of the two members decides.
YMessageCore::YMessageCore(Clock clock, YMessageWaiter* waiter)
    : m_serial(nextSerial.fetch_add(1)), m_systemClock(!clock),
      m_clock(clock ? std::move(clock) : Clock(&YTickCount))
{
    // A waiter passed in is not owned and has to outlive the core, whose destructor still reports
    // the queues to it.
    if (waiter == nullptr) {
        m_ownWaiter = std::make_unique<RealTimeWaiter>(*this);
        waiter = m_ownWaiter.get();
    }
    m_waiter = waiter;
    CoreRegistry& registry = Cores();
    std::lock_guard<std::mutex> hold(registry.mutex);
    registry.cores[m_serial] = this;
}

YMessageCore::~YMessageCore()
{
    {
        // Leaving the registry comes first: a thread ending now no longer finds the core, and one
        // already dropping its queue is waited for here. The block releases the registry before
        // the table is locked, which keeps the lock order.
        CoreRegistry& registry = Cores();
        std::lock_guard<std::mutex> hold(registry.mutex);
        registry.cores.erase(m_serial);
    }
    std::unique_lock<std::shared_mutex> hold(m_tableMutex);
    for (auto& [thread, queue] : m_queues) {
        m_waiter->OnQueueDestroyed(*queue);
    }
    // Only the destroying thread's cache can be reached from here. Entries of other threads keep a
    // serial that is not given out again, so they match no later core.
    if (queueCache.serial == m_serial) {
        queueCache = {};
    }
}

// False if the name is taken; the class registered first then stays as it is. The copy is shared
// and constant, so a running procedure keeps its class even if the window goes and the class is
// unregistered meanwhile.
bool YMessageCore::RegisterClass(const YWindowClass& windowClass)
{
    std::unique_lock<std::shared_mutex> hold(m_tableMutex);
    return m_classes.emplace(windowClass.name.ToStdUtf8(), std::make_shared<const YWindowClass>(windowClass))
        .second;
}

bool YMessageCore::UnregisterClass(const YString& name)
{
    std::unique_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_classes.find(name.ToStdUtf8());
    if (found == m_classes.end()) {
        return false;
    }
    for (const auto& [handle, record] : m_windows) {
        // The shared pointers are compared, so only windows of this very registration hold the
        // class back.
        if (record.windowClass == found->second) {
            return false;
        }
    }
    m_classes.erase(found);
    return true;
}

bool YMessageCore::IsClassRegistered(const YString& name) const
{
    std::shared_lock<std::shared_mutex> hold(m_tableMutex);
    return m_classes.count(name.ToStdUtf8()) != 0;
}

// The calling thread's queue, made on first use. The cache answers repeated calls without a lock;
// otherwise a lookup under the shared lock comes first, and the exclusive lock is taken only to
// create. Must not be called with the table locked, since the table's mutex is not recursive.
YMessageQueue& YMessageCore::CurrentQueue()
{
    if (queueCache.serial == m_serial) {
        return *queueCache.queue;
    }
    const std::thread::id thread = std::this_thread::get_id();
    std::shared_ptr<YMessageQueue> queue = FindQueue(thread);
    if (!queue) {
        std::unique_lock<std::shared_mutex> hold(m_tableMutex);
        std::shared_ptr<YMessageQueue>& slot = m_queues[thread];
        if (!slot) {
            slot = std::make_shared<YMessageQueue>(thread);
            m_waiter->OnQueueCreated(*slot);
            // A thread that released its queue and now gets a new one still has the serial listed,
            // so it is added only once.
            if (std::find(threadQueues.serials.begin(), threadQueues.serials.end(), m_serial) ==
                threadQueues.serials.end()) {
                threadQueues.serials.push_back(m_serial);
            }
        }
        queue = slot;
    }
    // The map keeps the queue until this thread drops it, so the cached pointer stays valid.
    queueCache = {m_serial, queue.get()};
    return *queue;
}

// Returns a share of the queue, so the caller can lock it after the table is released even if its
// thread drops it meanwhile.
std::shared_ptr<YMessageQueue> YMessageCore::FindQueue(std::thread::id thread) const
{
    std::shared_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_queues.find(thread);
    return found != m_queues.end() ? found->second : nullptr;
}

std::shared_ptr<YMessageQueue> YMessageCore::QueueOfWindow(YWindowHandle window) const
{
    std::shared_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_windows.find(window);
    return found != m_windows.end() ? found->second.queue : nullptr;
}

// Writes the owner only when the window exists; on null it is left untouched. The shared class
// lets the callers run the procedure without holding the table.
std::shared_ptr<const YWindowClass> YMessageCore::ClassOfWindow(YWindowHandle window,
                                                                std::thread::id* owner) const
{
    std::shared_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_windows.find(window);
    if (found == m_windows.end()) {
        return nullptr;
    }
    *owner = found->second.queue->GetThread();
    return found->second.windowClass;
}

// Binds the window to the calling thread, whose queue gets all its messages. Returns 0 for an
// unregistered class. No message is sent or posted here.
YWindowHandle YMessageCore::CreateWindow(const YString& className, intptr_t userData)
{
    std::shared_ptr<YMessageQueue> queue;
    {
        // Comes before the table is locked, as it may lock the table itself. The map is then asked
        // again because a window record needs a share of the queue, not a plain reference.
        YMessageQueue& current = CurrentQueue();
        std::shared_lock<std::shared_mutex> hold(m_tableMutex);
        queue = m_queues.at(current.GetThread());
    }
    // The queue cannot vanish between the two locks, since only this thread drops it.
    std::unique_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_classes.find(className.ToStdUtf8());
    if (found == m_classes.end()) {
        return 0;
    }
    const YWindowHandle window = m_nextHandle.fetch_add(1);
    m_windows[window] = WindowRecord{found->second, queue, userData};
    return window;
}

// Works only on the owner's thread; elsewhere, or for an unknown window, it returns false and
// changes nothing. Messages still queued for the window stay there, and DispatchMessage answers
// them with 0 because the window is no longer found.
bool YMessageCore::DestroyWindow(YWindowHandle window)
{
    std::unique_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_windows.find(window);
    if (found == m_windows.end() || found->second.queue->GetThread() != std::this_thread::get_id()) {
        return false;
    }
    // The reference outlives the window's record, as the queue map holds the queue too.
    YMessageQueue& queue = *found->second.queue;
    m_windows.erase(found);
    std::lock_guard<std::mutex> queueHold(queue.m_mutex);
    // Counted while both the table and this queue are locked. A poster with a cached target holds
    // only the queue's lock, so it either finishes before the window goes or sees the new count.
    // The mutex does the ordering, hence the relaxed increment.
    m_departures.fetch_add(1, std::memory_order_relaxed);
    std::erase_if(queue.m_timers, [&](const YMessageQueue::Timer& t) { return t.window == window; });
    std::erase(queue.m_paintOrder, window);
    queue.m_invalid.erase(window);
    // Without this the queue would go on remembering a press in a window that is gone.
    if (queue.m_lastPress && queue.m_lastPress->window == window) {
        queue.m_lastPress.reset();
    }
    return true;
}

bool YMessageCore::IsWindow(YWindowHandle window) const
{
    std::shared_lock<std::shared_mutex> hold(m_tableMutex);
    return m_windows.count(window) != 0;
}

std::optional<std::thread::id> YMessageCore::GetWindowThread(YWindowHandle window) const
{
    std::shared_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_windows.find(window);
    if (found == m_windows.end()) {
        return std::nullopt;
    }
    return found->second.queue->GetThread();
}

// 0 for an unknown window, which cannot be told from a stored 0.
intptr_t YMessageCore::GetUserData(YWindowHandle window) const
{
    std::shared_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_windows.find(window);
    return found != m_windows.end() ? found->second.userData : 0;
}

bool YMessageCore::SetUserData(YWindowHandle window, intptr_t userData)
{
    std::unique_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_windows.find(window);
    if (found == m_windows.end()) {
        return false;
    }
    found->second.userData = userData;
    return true;
}

YString YMessageCore::GetClassName(YWindowHandle window) const
{
    std::shared_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_windows.find(window);
    return found != m_windows.end() ? found->second.windowClass->name : YString();
}

// Draws from the counter CreateWindow uses, so the number never belongs to a window as well. No
// record is made: IsWindow is false for it and posts to it fail.
YWindowHandle YMessageCore::ReserveHandle() noexcept
{
    return m_nextHandle.fetch_add(1);
}

// Runs act once with the window's class and its locked queue, or returns false without running it
// if there is no such window. Repeated posts to one window go through the thread's cached target
// and skip the table. Act must not lock the table or the queue again, so it must not call
// CurrentQueue.
template <class Act> bool YMessageCore::WithWindowQueue(YWindowHandle window, Act act) const
{
    PosterCache* const poster = ThreadPosterCache();
    if (poster != nullptr && poster->target.serial == m_serial && poster->target.window == window) {
        const PostTarget& cached = poster->target;
        YMessageQueue& queue = *cached.queue;
        // On a stale entry this lock is released at the end of the block, before the table is
        // locked. Taking the table while holding a queue would reverse the order DestroyWindow
        // uses and could deadlock.
        std::lock_guard<std::mutex> queueHold(queue.m_mutex);
        // A departure of this window changes the count under this very lock.
        if (m_departures.load(std::memory_order_acquire) == cached.departures) {
            act(*cached.windowClass, queue);
            return true;
        }
    }
    // The table stays held meanwhile, so a window destroyed at the same time gets nothing.
    std::shared_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_windows.find(window);
    if (found == m_windows.end()) {
        return false;
    }
    const WindowRecord& record = found->second;
    std::lock_guard<std::mutex> queueHold(record.queue->m_mutex);
    act(*record.windowClass, *record.queue);
    if (poster != nullptr) {
        // The count fits the record just found: it changes only under the exclusive table lock,
        // which the shared lock held here keeps out.
        poster->target = PostTarget{m_serial, window, m_departures.load(std::memory_order_relaxed),
                                    record.queue, record.windowClass};
    }
    return true;
}

// The counterpart for a thread. It never creates a queue, so a thread that has not used this core
// yet gets nothing and the result is false.
template <class Act> bool YMessageCore::WithThreadQueue(std::thread::id thread, Act act) const
{
    std::shared_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_queues.find(thread);
    if (found == m_queues.end()) {
        return false;
    }
    std::lock_guard<std::mutex> queueHold(found->second->m_mutex);
    act(*found->second);
    return true;
}

// Runs under the queue's lock and leaves in followUp what has to wait until the locks are
// released.
void YMessageCore::Post(YMessageQueue& queue, const YMessage& message, PostFollowUp& followUp)
{
    queue.m_posted.push_back(message);
    if (queue.m_waiting) {
        // Cleared by the first post after the thread went to sleep, so the rest of a burst does
        // not ask the waiter at all. A thread that is not waiting needs no wake: it looks at the
        // posted list under this lock before it sleeps.
        queue.m_waiting = false;
        if (m_waiter->WakeForPost(queue)) {
            // A share, because the queue may be dropped between the unlocking and the signal.
            followUp.signal = queue.shared_from_this();
        }
    }
    // A thread that posts to itself never waits for itself.
    if (queue.m_posted.size() >= FarBehind && !queue.m_readerAway &&
        queue.m_thread != std::this_thread::get_id()) {
        followUp.behind = queue.shared_from_this();
    }
}

// Must be called without locks. The signal goes first: a poster that gave way before it would wait
// for a thread still asleep.
void YMessageCore::FinishPost(const PostFollowUp& followUp)
{
    if (followUp.signal) {
        m_waiter->SignalPost(*followUp.signal);
    }
    GiveWay(followUp.behind.get());
}

// Called by the queue's thread under the lock, once its batch is read to the end. Makes the posted
// messages the new batch, or returns false if there are none.
bool YMessageCore::TakePosted(YMessageQueue& queue)
{
    // The swap below hands this vector to the posters, so messages left in it would be delivered a
    // second time.
    queue.m_batch.clear();
    queue.m_batchNext = 0;
    if (queue.m_posted.empty()) {
        // Everything is read: the room a burst made goes back.
        for (std::vector<YMessage>* kept : {&queue.m_batch, &queue.m_posted}) {
            if (kept->capacity() > MaxKeptBatch) {
                std::vector<YMessage>().swap(*kept);
            }
        }
        return false;
    }
    // The posts go on in the served batch's room.
    queue.m_batch.swap(queue.m_posted);
    // The thread has taken its posts, so posters that fall far ahead again may wait for it again.
    queue.m_readerAway = false;
    if (queue.m_givingWay != 0) {
        queue.m_caughtUp.notify_all();
    }
    return true;
}

// Slows a poster down for at most one bound; its message is already in the queue, so nothing is
// lost when the time runs out. Null means there is nothing to wait for.
void YMessageCore::GiveWay(YMessageQueue* queue)
{
    if (queue == nullptr) {
        return;
    }
    std::unique_lock<std::mutex> lock(queue->m_mutex);
    if (queue->m_readerAway) {
        return;
    }
    // Lets TakePosted leave out the notification when nobody waits. The wait releases the lock, so
    // the reader can get in to take the list.
    ++queue->m_givingWay;
    const bool caughtUp = queue->m_caughtUp.wait_for(
        lock, GiveWayBound, [queue] { return queue->m_posted.size() < FarBehind; });
    --queue->m_givingWay;
    if (!caughtUp) {
        // Turns off the waiting for all posters of this queue until TakePosted resets it.
        queue->m_readerAway = true;
    }
}

// A clock passed to the core is used for posts too, so that message times and timer ticks come
// from the same source.
uint32_t YMessageCore::PostTime() const
{
    return m_systemClock ? YCoarseTickCount() : m_clock();
}

// The message carries the point of the queue's last input message. False if the window does not
// exist.
bool YMessageCore::PostMessage(YWindowHandle window, uint32_t id, uintptr_t wParam, intptr_t lParam)
{
    const uint32_t time = PostTime();
    PostFollowUp followUp;
    const bool posted = WithWindowQueue(window, [&](const YWindowClass&, YMessageQueue& queue) {
        Post(queue, YMessage{window, id, wParam, lParam, time, queue.m_lastPoint}, followUp);
    });
    FinishPost(followUp);
    return posted;
}

// The window is 0, and DispatchMessage does nothing for it: the thread's own loop has to handle
// such a message.
bool YMessageCore::PostThreadMessage(std::thread::id thread, uint32_t id, uintptr_t wParam, intptr_t lParam)
{
    const uint32_t time = PostTime();
    PostFollowUp followUp;
    const bool posted = WithThreadQueue(thread, [&](YMessageQueue& queue) {
        Post(queue, YMessage{0, id, wParam, lParam, time, queue.m_lastPoint}, followUp);
    });
    FinishPost(followUp);
    return posted;
}

// Posts a mouse or key message with the time and point the caller gives, and turns a second press
// into a double click. It needs the same window and button, a class that asks for double clicks,
// and a time and distance within the limits, the limits included. The unsigned time difference is
// right across the wrap.
bool YMessageCore::PostInputMessage(YMessage message)
{
    PostFollowUp followUp;
    const bool posted =
        WithWindowQueue(message.window, [&](const YWindowClass& windowClass, YMessageQueue& queue) {
            if (IsPress(message.id)) {
                const std::optional<YMessageQueue::LastPress>& last = queue.m_lastPress;
                if (windowClass.doubleClicks && last && last->window == message.window &&
                    last->id == message.id && message.time - last->time <= DoubleClickTime &&
                    std::abs(message.point.x - last->point.x) <= DoubleClickDistance &&
                    std::abs(message.point.y - last->point.y) <= DoubleClickDistance) {
                    // Down, up, double click, up: the pair is used up, so a third press starts afresh.
                    message.id += 2;
                    // WM_LBUTTONDOWN, 0x0201, has just become 0x0203, WM_LBUTTONDBLCLK.
                    queue.m_lastPress.reset();
                } else {
                    // A press that is too late, too far off or of another button starts a new
                    // pair.
                    queue.m_lastPress =
                        YMessageQueue::LastPress{message.window, message.id, message.time, message.point};
                }
            }
            // Later posts, quits, paints and timer messages of this queue are stamped with this
            // point.
            queue.m_lastPoint = message.point;
            Post(queue, message, followUp);
        });
    FinishPost(followUp);
    return posted;
}

// Puts messages back ahead of everything unread, in their own order: for {A, B}, B goes in first
// and then A before it. Each goes to its window's queue; one whose window is gone is dropped.
void YMessageCore::ReturnMessages(const std::vector<YMessage>& messages)
{
    // The last goes in first, so the first ends up at the head.
    for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
        WithWindowQueue(message->window, [&](const YWindowClass&, YMessageQueue& queue) {
            queue.m_returned.push_front(*message);
            queue.m_hasReturned.store(true, std::memory_order_relaxed);
            m_waiter->Wake(queue);
        });
    }
}

// Stops the calling thread's reads, except for a quit, until ReleaseQueue. Posts are still
// accepted and wait.
void YMessageCore::HoldQueue()
{
    YMessageQueue& queue = CurrentQueue();
    std::lock_guard<std::mutex> hold(queue.m_mutex);
    queue.m_held = true;
    // Sends the queue's own reads to the lock, where the hold is seen.
    queue.m_hasReturned.store(true, std::memory_order_relaxed);
}

// Leaves m_hasReturned set; the next locked read puts back the returned messages and clears it.
void YMessageCore::ReleaseQueue(std::thread::id thread)
{
    WithThreadQueue(thread, [&](YMessageQueue& queue) {
        queue.m_held = false;
        m_waiter->Wake(queue);
    });
}

void YMessageCore::PostQuitMessage(int32_t exitCode)
{
    PostQuit(CurrentQueue().GetThread(), exitCode);
}

// Only sets a flag, so the messages already posted are read before the quit unless the queue is
// held. A second quit before the first is taken replaces its exit code.
bool YMessageCore::PostQuit(std::thread::id thread, int32_t exitCode)
{
    return WithThreadQueue(thread, [&](YMessageQueue& queue) {
        queue.m_quit = true;
        queue.m_quitCode = exitCode;
        m_waiter->Wake(queue);
    });
}

bool YMessageCore::IsQuitPending(std::thread::id thread) const
{
    bool pending = false;
    WithThreadQueue(thread, [&](YMessageQueue& queue) { pending = queue.m_quit; });
    return pending;
}

// Takes a pending quit past all waiting messages, which stay in the queue.
std::optional<int32_t> YMessageCore::TakeQuitMessage()
{
    YMessageQueue& queue = CurrentQueue();
    std::lock_guard<std::mutex> hold(queue.m_mutex);
    if (!queue.m_quit) {
        return std::nullopt;
    }
    queue.m_quit = false;
    return queue.m_quitCode;
}

// Adds no message; a sleeping GetMessage goes round its loop again, which runs the idle hook and
// looks for paints and timers.
bool YMessageCore::WakeThread(std::thread::id thread)
{
    return WithThreadQueue(thread, [&](YMessageQueue& queue) { m_waiter->Wake(queue); });
}

// Starts the timer or, if the window already has one with this id, gives it the new period counted
// from now. With period 0 the result tells whether there was a timer to remove.
bool YMessageCore::SetTimer(YWindowHandle window, uintptr_t id, uint32_t period)
{
    if (period == 0) {
        return KillTimer(window, id);
    }
    return WithWindowQueue(window, [&](const YWindowClass&, YMessageQueue& queue) {
        const uint32_t due = Now() + period;
        auto timer =
            std::find_if(queue.m_timers.begin(), queue.m_timers.end(),
                         [&](const YMessageQueue::Timer& t) { return t.window == window && t.id == id; });
        if (timer != queue.m_timers.end()) {
            timer->period = period;
            timer->due = due;
        } else {
            queue.m_timers.push_back(YMessageQueue::Timer{window, id, period, due});
        }
        // The thread may sleep until a due tick worked out without this timer, so it has to work
        // it out again.
        m_waiter->Wake(queue);
    });
}

// No wake is needed: a thread sleeping toward this timer wakes at the old tick, finds nothing due
// and sleeps on.
bool YMessageCore::KillTimer(YWindowHandle window, uintptr_t id)
{
    std::shared_ptr<YMessageQueue> queue = QueueOfWindow(window);
    if (!queue) {
        return false;
    }
    std::lock_guard<std::mutex> queueHold(queue->m_mutex);
    return std::erase_if(queue->m_timers, [&](const YMessageQueue::Timer& t) {
               return t.window == window && t.id == id;
           }) != 0;
}

bool YMessageCore::InvalidateRect(YWindowHandle window, const YRect& rectangle)
{
    return WithWindowQueue(window, [&](const YWindowClass&, YMessageQueue& queue) {
        // An empty rectangle changes nothing, yet the result is still true for an existing window.
        if (rectangle.IsEmpty()) {
            return;
        }
        std::vector<YRect>& rectangles = queue.m_invalid[window];
        // A window stands in m_paintOrder exactly once while it has invalid rectangles, so only
        // its first one adds it.
        if (rectangles.empty()) {
            queue.m_paintOrder.push_back(window);
        }
        AddRectangle(rectangles, rectangle);
        m_waiter->Wake(queue);
    });
}

// The bounding rectangle of the region. With nothing invalid it gives an empty rectangle and
// false.
bool YMessageCore::GetUpdateRect(YWindowHandle window, YRect& rectangle) const
{
    const std::vector<YRect> region = GetUpdateRegion(window);
    if (region.empty()) {
        rectangle = YRect{};
        return false;
    }
    rectangle = region.front();
    for (const YRect& r : region) {
        rectangle = {std::min(rectangle.left, r.left), std::min(rectangle.top, r.top),
                     std::max(rectangle.right, r.right), std::max(rectangle.bottom, r.bottom)};
    }
    return true;
}

std::vector<YRect> YMessageCore::GetUpdateRegion(YWindowHandle window) const
{
    std::shared_ptr<YMessageQueue> queue = QueueOfWindow(window);
    if (!queue) {
        return {};
    }
    std::lock_guard<std::mutex> queueHold(queue->m_mutex);
    auto found = queue->m_invalid.find(window);
    return found != queue->m_invalid.end() ? found->second : std::vector<YRect>{};
}

// Clears the rectangles and the place in the paint order together. Until this is called, reading
// the queue goes on producing WM_PAINT for the window.
void YMessageCore::ValidateWindow(YWindowHandle window)
{
    std::shared_ptr<YMessageQueue> queue = QueueOfWindow(window);
    if (!queue) {
        return;
    }
    std::lock_guard<std::mutex> queueHold(queue->m_mutex);
    queue->m_invalid.erase(window);
    std::erase(queue->m_paintOrder, window);
}

// Paints at once on the owner's thread, past the queue. From another thread it only wakes the
// owner, whose next read finds the paint, and returns before anything is painted. The result tells
// only that the window exists.
bool YMessageCore::UpdateWindow(YWindowHandle window)
{
    std::thread::id owner;
    if (!ClassOfWindow(window, &owner)) {
        return false;
    }
    if (owner != std::this_thread::get_id()) {
        WakeThread(owner);
        return true;
    }
    YRect invalid;
    if (GetUpdateRect(window, invalid)) {
        SendMessage(window, WM_PAINT, 0, 0);
    }
    return true;
}

// Needs no lock, since only the queue's thread touches the batch and its index. False does not
// mean the queue is empty, only that the caller has to go on to TakeLocked.
bool YMessageCore::TakeFromBatch(YMessageQueue& queue, YMessage& message, bool remove)
{
    // The flag only sends the thread to the lock, under which the messages given back are read.
    if (queue.m_hasReturned.load(std::memory_order_relaxed) || queue.m_batchNext == queue.m_batch.size()) {
        return false;
    }
    message = queue.m_batch[queue.m_batchNext];
    if (remove) {
        ++queue.m_batchNext;
    }
    return true;
}

// Gives the next message under the queue's lock: returned ones, the batch, new posts, then quit,
// paint and timer. Without remove nothing is used up. With stopAtQuit a pending quit yields false
// and stays for the outer loop.
bool YMessageCore::TakeLocked(YMessageQueue& queue, YMessage& message, bool remove, bool stopAtQuit)
{
    if (queue.m_hasReturned.load(std::memory_order_relaxed)) {
        // Goes in before the unread rest: batch {a, b, c} with index 1 and {x} returned becomes
        // {a, x, b, c}, and x is read next.
        queue.m_batch.insert(queue.m_batch.begin() + static_cast<ptrdiff_t>(queue.m_batchNext),
                             queue.m_returned.begin(), queue.m_returned.end());
        queue.m_returned.clear();
        // Stays set while the queue is held, so that unlocked reads keep failing.
        queue.m_hasReturned.store(queue.m_held, std::memory_order_relaxed);
    }
    // A held queue yields nothing but a quit.
    if (!queue.m_held && (TakeFromBatch(queue, message, remove) ||
                          (TakePosted(queue) && TakeFromBatch(queue, message, remove)))) {
        return true;
    }
    // The clock is read only for what needs it: a thread that finds its queue empty looks often.
    if (!queue.m_quit && (queue.m_held || (queue.m_paintOrder.empty() && queue.m_timers.empty()))) {
        return false;
    }
    const uint32_t now = Now();
    if (queue.m_quit) {
        if (stopAtQuit) {
            return false;
        }
        // The code is widened with its sign, so casting wParam back to 32 bits gives a negative
        // code again.
        message = YMessage{0, WM_QUIT, static_cast<uintptr_t>(static_cast<intptr_t>(queue.m_quitCode)),
                           0, now,     queue.m_lastPoint};
        if (remove) {
            queue.m_quit = false;
        }
        return true;
    }
    // Timers are looked at only when no window waits to be painted.
    if (!queue.m_paintOrder.empty()) {
        const YWindowHandle window = queue.m_paintOrder.front();
        message = YMessage{window, WM_PAINT, 0, 0, now, queue.m_lastPoint};
        if (remove) {
            // The paint stays due until validated; the next one goes to another window first.
            std::rotate(queue.m_paintOrder.begin(), queue.m_paintOrder.begin() + 1, queue.m_paintOrder.end());
        }
        return true;
    }
    YMessageQueue::Timer* next = nullptr;
    for (YMessageQueue::Timer& timer : queue.m_timers) {
        // Among the timers already due, the one longest overdue wins; on a tie, the one set first.
        if (YTickReached(now, timer.due) && (next == nullptr || DueEarlier(now, timer.due, next->due))) {
            next = &timer;
        }
    }
    if (next == nullptr) {
        return false;
    }
    message = YMessage{next->window, WM_TIMER, next->id, 0, now, queue.m_lastPoint};
    if (remove) {
        // Counted from now and not from the old tick, so missed periods are not made up. With
        // period 100 and due 1000, a read at 1350 gives one message and the next at 1450.
        next->due = now + next->period;
    }
    return true;
}

// The tick the thread may sleep to, or nothing if it has no timers. It can already have passed.
std::optional<uint32_t> YMessageCore::NextDueLocked(const YMessageQueue& queue) const
{
    std::optional<uint32_t> due;
    if (queue.m_timers.empty()) {
        return due;
    }
    const uint32_t now = Now();
    for (const YMessageQueue::Timer& timer : queue.m_timers) {
        if (!due || DueEarlier(now, timer.due, *due)) {
            due = timer.due;
        }
    }
    return due;
}

// Called with the queue unlocked, so the hook may post to this thread or read its state.
void YMessageCore::Retrieved(const YMessageQueue& queue, const YMessage& message)
{
    if (YIdleHook* hook = m_hook.load(std::memory_order_acquire)) {
        hook->OnRetrieved(queue.GetThread(), message);
    }
}

// Blocks until there is a message and returns false only for WM_QUIT, posted or made up. When
// nothing is left it runs the idle hook and then sleeps until a wake, the hook's deadline or the
// next timer.
bool YMessageCore::GetMessage(YMessage& message)
{
    YMessageQueue& queue = CurrentQueue();
    m_waiter->Gather(queue);
    if (TakeFromBatch(queue, message, true)) {
        Retrieved(queue, message);
        return message.id != WM_QUIT;
    }
    std::unique_lock<std::mutex> lock(queue.m_mutex);
    for (;;) {
        if (TakeLocked(queue, message, true, false)) {
            lock.unlock();
            Retrieved(queue, message);
            return message.id != WM_QUIT;
        }
        // m_waiting is not set for this wait, so ordinary posts do not wake the thread.
        if (queue.m_held) {
            // Not idle: what was refused is on its way back, and its release wakes the thread.
            m_waiter->Wait(queue, lock, std::nullopt);
            continue;
        }
        // The hook runs unlocked, because it may post to this very queue.
        lock.unlock();
        YIdleHook* hook = m_hook.load(std::memory_order_acquire);
        // True means the hook wants the queue looked at again before any sleep.
        if (hook != nullptr && hook->OnIdle(queue.GetThread())) {
            lock.lock();
            continue;
        }
        std::optional<uint32_t> due = hook != nullptr ? hook->GetDeadline(queue.GetThread()) : std::nullopt;
        lock.lock();
        YMessage next;
        // Messages may have come while the hook ran. From this look until the wait the lock is
        // kept, so no post can slip in unseen.
        if (TakeLocked(queue, next, false, false)) {
            continue;
        }
        const std::optional<uint32_t> timerDue = NextDueLocked(queue);
        if (timerDue && (!due || DueEarlier(Now(), *timerDue, *due))) {
            due = timerDue;
        }
        // Set under the lock, so the next post sees it and wakes the thread.
        queue.m_waiting = true;
        m_waiter->Wait(queue, lock, due);
        // A wake that was not a post, or a timeout, has left the flag set.
        queue.m_waiting = false;
    }
}

// Does not wait and does not run the idle hook's idle step. A quit counts as a message here, so
// the result is true for WM_QUIT, unlike in GetMessage.
bool YMessageCore::PeekMessage(YMessage& message, uint32_t flags)
{
    YMessageQueue& queue = CurrentQueue();
    const bool remove = (flags & PM_REMOVE) != 0;
    m_waiter->Gather(queue);
    if (!TakeFromBatch(queue, message, remove)) {
        std::lock_guard<std::mutex> hold(queue.m_mutex);
        if (!TakeLocked(queue, message, remove, false)) {
            return false;
        }
    }
    // A message only looked at is reported to the hook when it is really taken.
    if (remove) {
        Retrieved(queue, message);
    }
    return true;
}

// Calls the window's procedure, but only on the owner's thread; a thread message, a destroyed
// window or a foreign one gives 0. The local share of the class keeps the procedure alive even if
// it destroys its own window.
intptr_t YMessageCore::DispatchMessage(const YMessage& message)
{
    if (message.window == 0) {
        return 0;
    }
    std::thread::id owner;
    std::shared_ptr<const YWindowClass> windowClass = ClassOfWindow(message.window, &owner);
    if (!windowClass || owner != std::this_thread::get_id() || !windowClass->procedure) {
        return 0;
    }
    return windowClass->procedure(message.window, message.id, message.wParam, message.lParam);
}

// A direct call past the queue on the owner's thread. For a window of another thread the message
// is posted and 0 returned without waiting, so whatever lParam points to must outlive this call.
intptr_t YMessageCore::SendMessage(YWindowHandle window, uint32_t id, uintptr_t wParam, intptr_t lParam)
{
    std::thread::id owner;
    std::shared_ptr<const YWindowClass> windowClass = ClassOfWindow(window, &owner);
    if (!windowClass) {
        return 0;
    }
    if (owner != std::this_thread::get_id()) {
        PostMessage(window, id, wParam, lParam);
        return 0;
    }
    return windowClass->procedure ? windowClass->procedure(window, id, wParam, lParam) : 0;
}

// Reads and dispatches at most maxMessages messages. True means nothing but perhaps a quit is
// left, false that the count ran out first. The limit also ends the run when a window that is
// never validated keeps producing paints.
bool YMessageCore::RunUntilIdle(int32_t maxMessages)
{
    YMessageQueue& queue = CurrentQueue();
    for (int32_t dispatched = 0; dispatched < maxMessages; ++dispatched) {
        YMessage message;
        if (!TakeFromBatch(queue, message, true)) {
            std::lock_guard<std::mutex> hold(queue.m_mutex);
            if (!TakeLocked(queue, message, true, true)) {
                return true;
            }
        }
        Retrieved(queue, message);
        DispatchMessage(message);
    }
    std::lock_guard<std::mutex> hold(queue.m_mutex);
    YMessage next;
    // After the last allowed message, a look without removing decides whether the queue is idle.
    return !TakeLocked(queue, next, false, true);
}

// Gives the hook a turn during long work, but only if no message waits. A pending quit does not
// stop it, as the look passes over it; a held queue does.
bool YMessageCore::RunIdleHookWhileWorking()
{
    YIdleHook* hook = m_hook.load(std::memory_order_acquire);
    if (hook == nullptr) {
        return false;
    }
    YMessageQueue& queue = CurrentQueue();
    m_waiter->Gather(queue);
    {
        std::lock_guard<std::mutex> hold(queue.m_mutex);
        YMessage next;
        if (queue.m_held || TakeLocked(queue, next, false, true)) {
            return false;
        }
    }
    return hook->OnWorking(queue.GetThread());
}

bool YMessageCore::HasQueue(std::thread::id thread) const
{
    return FindQueue(thread) != nullptr;
}

// Also removes the thread's windows. A later call that needs a queue makes a new, empty one.
void YMessageCore::ReleaseThreadQueue()
{
    DropQueue(std::this_thread::get_id());
}

// Both callers pass the running thread's own id, which is why clearing this thread's cache at the
// end is enough.
void YMessageCore::DropQueue(std::thread::id thread)
{
    std::unique_lock<std::shared_mutex> hold(m_tableMutex);
    auto found = m_queues.find(thread);
    if (found == m_queues.end()) {
        return;
    }
    // The windows go with the queue, and no message tells their procedures.
    std::erase_if(m_windows, [&](const auto& entry) { return entry.second.queue == found->second; });
    {
        std::lock_guard<std::mutex> queueHold(found->second->m_mutex);
        // Counted under the queue's lock, as in DestroyWindow, so posters with a cached target
        // stop using this queue.
        m_departures.fetch_add(1, std::memory_order_relaxed);
    }
    m_waiter->OnQueueDestroyed(*found->second);
    m_queues.erase(found);
    // The cached pointer would dangle once the map has let go of the queue.
    if (queueCache.serial == m_serial) {
        queueCache = {};
    }
}
