/*
 * Simulates a windowing system in memory: windows are records in a z-order, input is injected by
 * calls, and time is a virtual tick. Native calls change a record, often append to a text log, and
 * post messages through m_core. Injected input updates the pointer and key state first, then picks
 * a target window and posts to it. m_mutex guards the records, z-order, log and input state, while
 * m_waitMutex guards the queue wait states and changes to the clock. Methods ending in Locked, and
 * Find and Log, expect the caller to hold the matching mutex already.
 */
#include "windowing/YOffscreenDisplay.h"

#include <algorithm>
#include <cstdlib>

#include "windowing/YBitmap.h"
#include "windowing/YColor.h"
#include "windowing/YSoftwareDC.h"

namespace {

std::string Text(const YPoint& point)
{
    return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
}

// Handles appear in the log as plain decimal numbers, so a log line for window 7 reads "create 7".
std::string Text(YWindowHandle window)
{
    return std::to_string(window);
}

bool Inside(const YRect& outer, const YPoint& point)
{
    return outer.Contains(point.x, point.y);
}

// Fills the captured screen wherever no window is drawn.
constexpr uint32_t DesktopColor = 0xFF3A6EA5;
// Foreign windows have no bitmap here, so a capture paints them as plain boxes in this colour.
constexpr uint32_t ForeignFillColor = 0xFFC0C0C0;

} // namespace

// Starts with one 1280x1024 monitor whose work area stops 40 rows short of the bottom. Rectangles
// include their right and bottom edges, so 0 to 1279 is 1280 pixels. The core reads time through
// the callback, which ties its timers and messages to the virtual clock.
YOffscreenDisplay::YOffscreenDisplay()
    : m_monitors{Monitor{YRect{0, 0, 1279, 1023}, YRect{0, 0, 1279, 983}}},
      m_core([this] { return Now(); }, this)
{
}

YOffscreenDisplay::~YOffscreenDisplay() = default;

// Waiting on the virtual clock.

void YOffscreenDisplay::OnQueueCreated(YMessageQueue& queue)
{
    std::lock_guard<std::mutex> hold(m_waitMutex);
    // A queue without an entry here is ignored by Wait and Wake and does not hold back the clock.
    m_waitStates.try_emplace(&queue);
}

// The entry must go before the clock is checked, because a vanished queue that was not waiting
// would otherwise keep time still for the others.
void YOffscreenDisplay::OnQueueDestroyed(YMessageQueue& queue)
{
    std::lock_guard<std::mutex> hold(m_waitMutex);
    m_waitStates.erase(&queue);
    // The threads left may all be waiting now.
    AdvanceIfAllWaitLocked();
}

// Blocks the queue's thread until Wake is called for the queue or the virtual clock reaches the
// due tick. Without a due tick only a wake ends the wait. The caller passes its lock held and gets
// it back held.
void YOffscreenDisplay::Wait(YMessageQueue& queue, std::unique_lock<std::mutex>& lock,
                             std::optional<uint32_t> due)
{
    // The caller's lock is let go before m_waitMutex is taken, so this method never holds both and
    // other threads can use whatever that lock guards during the wait.
    lock.unlock();
    {
        std::unique_lock<std::mutex> hold(m_waitMutex);
        auto found = m_waitStates.find(&queue);
        if (found != m_waitStates.end()) {
            WaitState& state = found->second;
            // A wake that came after the unlock, or before this call, has left its mark here, so
            // the wait is skipped and the wake is not lost.
            if (!state.wakePending) {
                state.waiting = true;
                state.due = due;
                // This may be the last thread to go idle. The clock can then jump at once, perhaps
                // to this thread's own due tick, in which case the loop below never blocks.
                AdvanceIfAllWaitLocked();
                // The condition variable is shared by all queues, so a notification may be meant
                // for another one and each thread tests its own state again.
                while (!state.wakePending && !(state.due && YTickReached(Now(), *state.due))) {
                    m_waitChanged.wait(hold);
                }
                // Cleared while the mutex is still held, so the clock cannot move again on the
                // belief that this thread is idle.
                state.waiting = false;
                state.due.reset();
            }
            // One return uses up the wake, however many Wake calls came before it.
            state.wakePending = false;
        }
    }
    lock.lock();
}

// Marks the queue as woken even if its thread is not waiting yet. Until Wait consumes the mark,
// the clock stays put, so the woken thread handles its work at the current tick.
void YOffscreenDisplay::Wake(YMessageQueue& queue)
{
    std::lock_guard<std::mutex> hold(m_waitMutex);
    auto found = m_waitStates.find(&queue);
    if (found != m_waitStates.end()) {
        found->second.wakePending = true;
        m_waitChanged.notify_all();
    }
}

// Tells whether time could move if the given thread were to wait. The asking thread counts as
// idle, since it is busy only with this question. Each awaited thread must also have a queue,
// because one without a queue gives no sign of being idle.
bool YOffscreenDisplay::CanClockMove(std::thread::id thread, const std::vector<std::thread::id>& awaited)
{
    std::lock_guard<std::mutex> hold(m_waitMutex);
    // A holder only looks now and then: it waits as far as the clock goes.
    auto idle = [&](std::thread::id owner, const WaitState& state) {
        return owner == thread || m_clockHolders.count(owner) != 0 || (state.waiting && !state.wakePending);
    };
    for (const auto& [queue, state] : m_waitStates) {
        if (!idle(queue->GetThread(), state)) {
            return false;
        }
    }
    for (std::thread::id other : awaited) {
        const WaitState* state = FindWaitLocked(other);
        // An awaited thread with no wait state is taken to be working in real time, so the answer
        // is no.
        if (other != thread && (state == nullptr || !idle(other, *state))) {
            return false;
        }
    }
    return true;
}

// While at least one thread holds the clock, AdvanceIfAllWaitLocked leaves time alone. Explicit
// calls to SetClock and AdvanceClock still take effect.
void YOffscreenDisplay::HoldClock(std::thread::id thread, bool hold)
{
    std::lock_guard<std::mutex> holdWait(m_waitMutex);
    if (hold) {
        m_clockHolders.insert(thread);
    } else if (m_clockHolders.erase(thread) != 0) {
        // The hold may have been the last thing stopping time, and the waiting threads will not
        // check again by themselves.
        AdvanceIfAllWaitLocked();
    }
}

const YOffscreenDisplay::WaitState* YOffscreenDisplay::FindWaitLocked(std::thread::id thread) const
{
    for (const auto& [queue, state] : m_waitStates) {
        if (queue->GetThread() == thread) {
            return &state;
        }
    }
    return nullptr;
}

// Jumps straight to the earliest due tick instead of letting time run. With the clock at 100 and
// threads due at 150 and 130, it becomes 130: the second thread runs, and the first keeps waiting
// for a later jump.
void YOffscreenDisplay::AdvanceIfAllWaitLocked()
{
    // Only when every thread with a queue waits, none of them woken or due yet, and nobody waits
    // in real time for other work, does time move.
    if (m_waitStates.empty() || !m_clockHolders.empty()) {
        return;
    }
    const uint32_t now = Now();
    std::optional<uint32_t> earliest;
    for (const auto& [queue, state] : m_waitStates) {
        // A thread that is already woken or due still has work at the current tick, so moving on
        // now would make it run late.
        if (!state.waiting || state.wakePending || (state.due && YTickReached(now, *state.due))) {
            return;
        }
        // Ticks are compared by their signed distance from now, which keeps the order right when
        // the counter wraps. At 0xFFFFFFF0, a due tick of 0xFFFFFFF8 is 8 away and 0x10 is 32
        // away, so the first wins although its value is larger.
        if (state.due &&
            (!earliest || static_cast<int32_t>(*state.due - now) < static_cast<int32_t>(*earliest - now))) {
            earliest = state.due;
        }
    }
    // Every thread waits for a wake alone, so there is no tick to jump to.
    if (!earliest) {
        return;
    }
    m_now.store(*earliest, std::memory_order_release);
    m_waitChanged.notify_all();
}

// Sets the tick directly, whatever the threads are doing, and lets the waiters test their due
// ticks against it.
void YOffscreenDisplay::SetClock(uint32_t tick)
{
    std::lock_guard<std::mutex> hold(m_waitMutex);
    m_now.store(tick, std::memory_order_release);
    m_waitChanged.notify_all();
}

void YOffscreenDisplay::AdvanceClock(uint32_t milliseconds)
{
    std::lock_guard<std::mutex> hold(m_waitMutex);
    // Reading and storing both happen under m_waitMutex, so two advances at once add up instead of
    // one overwriting the other.
    m_now.store(Now() + milliseconds, std::memory_order_release);
    m_waitChanged.notify_all();
}

// Monitors.

bool YOffscreenDisplay::SetMonitors(const std::vector<Monitor>& monitors)
{
    // An empty list is refused because MonitorLocked and GetVirtualScreen call front() without a
    // check. The whole list is checked before any of it is stored, so a refusal leaves the old
    // monitors in place.
    if (monitors.empty()) {
        return false;
    }
    for (const Monitor& monitor : monitors) {
        if (monitor.rect.IsEmpty() || monitor.workArea.IsEmpty()) {
            return false;
        }
    }
    std::lock_guard<std::mutex> hold(m_mutex);
    m_monitors = monitors;
    return true;
}

std::vector<YOffscreenDisplay::Monitor> YOffscreenDisplay::GetMonitors() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_monitors;
}

YOffscreenDisplay::Monitor YOffscreenDisplay::MonitorFromPoint(const YPoint& point) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return MonitorLocked(point);
}

YOffscreenDisplay::Monitor YOffscreenDisplay::MonitorLocked(const YPoint& point) const
{
    const Monitor* nearest = &m_monitors.front();
    for (const Monitor& monitor : m_monitors) {
        // The strict comparison lets the earlier monitor win when two are equally near. A point
        // outside all monitors still gets the nearest one.
        if (YDistanceSquared(monitor.rect, point) < YDistanceSquared(nearest->rect, point)) {
            nearest = &monitor;
        }
    }
    return *nearest;
}

// Returns the smallest rectangle around all monitors. Two monitors at 0 to 1279 and 1280 to 2559
// give 0 to 2559, and a monitor left of the first makes the left edge negative.
YRect YOffscreenDisplay::GetVirtualScreen() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    YRect bounds = m_monitors.front().rect;
    for (const Monitor& monitor : m_monitors) {
        bounds = {std::min(bounds.left, monitor.rect.left), std::min(bounds.top, monitor.rect.top),
                  std::max(bounds.right, monitor.rect.right), std::max(bounds.bottom, monitor.rect.bottom)};
    }
    return bounds;
}

// Records.

YOffscreenDisplay::Record* YOffscreenDisplay::Find(YWindowHandle window)
{
    auto found = m_records.find(window);
    return found != m_records.end() ? &found->second : nullptr;
}

const YOffscreenDisplay::Record* YOffscreenDisplay::Find(YWindowHandle window) const
{
    auto found = m_records.find(window);
    return found != m_records.end() ? &found->second : nullptr;
}

void YOffscreenDisplay::Log(std::string entry)
{
    m_log.push_back(std::move(entry));
}

// The back of m_zOrder is the top of the stack. The handle is removed first so that it never
// appears twice.
void YOffscreenDisplay::RaiseLocked(YWindowHandle window)
{
    std::erase(m_zOrder, window);
    m_zOrder.push_back(window);
}

// Native calls.

YWindowHandle YOffscreenDisplay::CreateWindow(const YString& className, const YRect& rectangle,
                                              const YString& caption, intptr_t userData)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // The core hands out the handle and may refuse with 0. Nothing is recorded before that, so a
    // failure leaves no trace here.
    const YWindowHandle window = m_core.CreateWindow(className, userData);
    if (window == 0) {
        return 0;
    }
    Record& record = m_records[window];
    record.rect = rectangle;
    record.caption = caption;
    // Each handle in m_zOrder must have an entry in m_records, since hit testing and capturing
    // look it up with at(), which throws when it is missing.
    m_zOrder.push_back(window);
    Log("create " + Text(window));
    return window;
}

// Foreign windows cannot be destroyed here. If the core refuses, the record and all links to it
// stay as they were.
bool YOffscreenDisplay::DestroyWindow(YWindowHandle window)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    Record* record = Find(window);
    if (record == nullptr || record->foreign || !m_core.DestroyWindow(window)) {
        return false;
    }
    m_records.erase(window);
    std::erase(m_zOrder, window);
    // The windows it owned live on without an owner, so no record keeps the dead handle as its
    // owner.
    for (auto& [handle, other] : m_records) {
        if (other.owner == window) {
            other.owner = 0;
        }
    }
    // Capture, focus and foreground are just cleared: no other window takes over and no message is
    // posted about it.
    if (m_capture == window) {
        m_capture = 0;
    }
    if (m_focus == window) {
        m_focus = 0;
    }
    if (m_foreground == window) {
        m_foreground = 0;
    }
    Log("destroy " + Text(window));
    return true;
}

// Logs a move and a resize separately, and only for what changed. Shifting window 7 to x 10, y 0
// at the same size logs just "move 7 (10, 0)", and setting the same rectangle again logs nothing.
void YOffscreenDisplay::SetRectangle(YWindowHandle window, const YRect& rectangle)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    Record* record = Find(window);
    if (record == nullptr) {
        return;
    }
    const YRect old = record->rect;
    record->rect = rectangle;
    if (old.left != rectangle.left || old.top != rectangle.top) {
        Log("move " + Text(window) + " " + Text(YPoint{rectangle.left, rectangle.top}));
    }
    if (old.GetWidth() != rectangle.GetWidth() || old.GetHeight() != rectangle.GetHeight()) {
        Log("size " + Text(window) + " " + std::to_string(rectangle.GetWidth()) + "x" +
            std::to_string(rectangle.GetHeight()));
    }
}

void YOffscreenDisplay::Show(YWindowHandle window)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Record* record = Find(window)) {
        record->visible = true;
        // Showing a window also restores it, as HitLocked and CaptureScreen skip minimized windows
        // even when they are visible.
        record->minimized = false;
        Log("show " + Text(window));
    }
}

void YOffscreenDisplay::Hide(YWindowHandle window)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Record* record = Find(window)) {
        record->visible = false;
        Log("hide " + Text(window));
    }
}

void YOffscreenDisplay::SetMinimized(YWindowHandle window, bool minimized)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Record* record = Find(window)) {
        record->minimized = minimized;
        Log((minimized ? "minimize " : "restore ") + Text(window));
    }
}

void YOffscreenDisplay::SetRegion(YWindowHandle window, std::optional<YRegion> region)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Record* record = Find(window)) {
        record->region = std::move(region);
        Log("region " + Text(window));
    }
}

void YOffscreenDisplay::SetCaption(YWindowHandle window, const YString& caption)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Record* record = Find(window)) {
        record->caption = caption;
    }
}

void YOffscreenDisplay::SetOwner(YWindowHandle window, YWindowHandle owner)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Record* record = Find(window)) {
        record->owner = owner;
    }
}

void YOffscreenDisplay::SetNativeParent(YWindowHandle window, YWindowHandle parent)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Record* record = Find(window)) {
        record->nativeParent = parent;
    }
}

// Only the pointer is kept, and CaptureScreen reads through it later. The bitmap must stay alive
// until the window is destroyed or another pointer, or null, is set.
void YOffscreenDisplay::SetBackingBitmap(YWindowHandle window, const YBitmap* bitmap)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Record* record = Find(window)) {
        record->backingBitmap = bitmap;
    }
}

void YOffscreenDisplay::SetAcceptsFiles(YWindowHandle window, bool accepts)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Record* record = Find(window)) {
        record->acceptsFiles = accepts;
    }
}

void YOffscreenDisplay::BringToTop(YWindowHandle window)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Find(window) != nullptr) {
        RaiseLocked(window);
    }
}

void YOffscreenDisplay::SetCapture(YWindowHandle window)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Find(window) == nullptr) {
        return;
    }
    const YWindowHandle old = m_capture;
    m_capture = window;
    Log("capture " + Text(window));
    // The previous holder is told who took the capture. Setting it again for the same window is
    // logged but posts nothing.
    if (old != 0 && old != window) {
        m_core.PostMessage(old, WM_CAPTURECHANGED, 0, static_cast<intptr_t>(window));
    }
}

// Takes the capture from whichever window has it. The call is logged even if there was none, but a
// message goes out only to a real holder.
void YOffscreenDisplay::ReleaseCapture()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const YWindowHandle old = m_capture;
    m_capture = 0;
    Log("release capture");
    if (old != 0) {
        m_core.PostMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
}

void YOffscreenDisplay::SetCursor(YWindowHandle window, const YNativeCursor* cursor)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Record* record = Find(window)) {
        record->cursor = cursor;
        Log("cursor " + Text(window));
    }
}

// Acts like a real pointer move, so the window under the new position gets a WM_MOUSEMOVE. A
// refused warp is logged but leaves the pointer where it was.
bool YOffscreenDisplay::WarpPointer(const YPoint& point)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_refuseWarps) {
        Log("warp refused " + Text(point));
        return false;
    }
    Log("warp " + Text(point));
    PointerMovedLocked(point);
    PostMouseLocked(WM_MOUSEMOVE, point, 0);
    return true;
}

void YOffscreenDisplay::RefuseWarps(bool refuse)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_refuseWarps = refuse;
}

bool YOffscreenDisplay::SetTimer(YWindowHandle window, uintptr_t id, uint32_t period)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // Logged before the core is asked, so a refused timer shows up in the log too.
    Log("timer " + Text(window) + " " + std::to_string(id) + " " + std::to_string(period));
    return m_core.SetTimer(window, id, period);
}

bool YOffscreenDisplay::KillTimer(YWindowHandle window, uintptr_t id)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    Log("kill timer " + Text(window) + " " + std::to_string(id));
    return m_core.KillTimer(window, id);
}

// Raises the window and gives it focus and foreground, as MoveFocus does, but is logged because it
// is the program's own request rather than an injected change.
void YOffscreenDisplay::Activate(YWindowHandle window)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (Find(window) == nullptr) {
        return;
    }
    Log("activate " + Text(window));
    RaiseLocked(window);
    ChangeFocusLocked(window);
}

// Arms a single WM_MOUSELEAVE, which PointerMovedLocked posts once the pointer is no longer over
// the window.
void YOffscreenDisplay::TrackMouseLeave(YWindowHandle window)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    Record* record = Find(window);
    if (record == nullptr) {
        return;
    }
    // The pointer is already elsewhere, so no later move would count as leaving, and the message
    // is posted right away.
    if (HitLocked(m_pointer) != window) {
        m_core.PostMessage(window, WM_MOUSELEAVE, 0, 0);
        return;
    }
    record->trackingLeave = true;
}

void YOffscreenDisplay::InvertFrame(const YRect& rectangle)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // Inversion undoes itself, so a frame drawn twice is no frame at all.
    auto same = std::find(m_frames.begin(), m_frames.end(), rectangle);
    // Only the toggled list is kept, and the pixels are inverted when the screen is captured. A
    // frame must therefore be removed with exactly the rectangle it was drawn with.
    if (same != m_frames.end()) {
        m_frames.erase(same);
    } else {
        m_frames.push_back(rectangle);
    }
}

void YOffscreenDisplay::InvalidateWhole(YWindowHandle window)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (const Record* record = Find(window)) {
        // The area is relative to the window and includes its last row and column, so a 100x50
        // window gives 0, 0, 99, 49.
        m_core.InvalidateRect(window, YRect{0, 0, static_cast<int32_t>(record->rect.GetWidth()) - 1,
                                            static_cast<int32_t>(record->rect.GetHeight()) - 1});
    }
}

// Queries.

std::optional<YOffscreenDisplay::WindowState> YOffscreenDisplay::GetWindow(YWindowHandle window) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const Record* record = Find(window);
    if (record == nullptr) {
        return std::nullopt;
    }
    // Copies just the WindowState part of the record, so the caller gets a snapshot that later
    // calls do not change.
    return static_cast<const WindowState&>(*record);
}

std::vector<YWindowHandle> YOffscreenDisplay::GetZOrder() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_zOrder;
}

YWindowHandle YOffscreenDisplay::HitLocked(const YPoint& point) const
{
    // Walks from the top of the stack down, so the first window that passes every test is the one
    // the user would see at that point.
    for (auto it = m_zOrder.rbegin(); it != m_zOrder.rend(); ++it) {
        const Record& record = m_records.at(*it);
        if (!record.visible || record.minimized || !Inside(record.rect, point)) {
            continue;
        }
        // A window whose thread ended went with its queue.
        if (!record.foreign && !m_core.IsWindow(*it)) {
            // The record outlives the window in this case, so the core is asked. Foreign windows
            // skip the question, as they are known only by a reserved handle.
            continue;
        }
        // Regions are in window coordinates. For a window at x 100, a screen x of 130 is tested as
        // 30. A point outside the region falls through to the window below.
        if (record.region &&
            !record.region->Contains(point.x - record.rect.left, point.y - record.rect.top)) {
            continue;
        }
        return *it;
    }
    return 0;
}

// A captured pointer sends all mouse input to the holder, wherever the pointer is.
YWindowHandle YOffscreenDisplay::MouseTargetLocked(const YPoint& point) const
{
    return m_capture != 0 ? m_capture : HitLocked(point);
}

YWindowHandle YOffscreenDisplay::WindowFromPoint(const YPoint& point) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return HitLocked(point);
}

YString YOffscreenDisplay::GetWindowTitle(YWindowHandle window) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const Record* record = Find(window);
    return record != nullptr ? record->caption : YString();
}

// Searches from the bottom of the stack up, so of several windows with the same caption the lowest
// is returned. Minimized windows count as shown here.
YWindowHandle YOffscreenDisplay::FindShownWindow(const YString& caption) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    for (YWindowHandle window : m_zOrder) {
        const Record& record = m_records.at(window);
        if (!record.foreign && record.visible && record.caption == caption) {
            return window;
        }
    }
    return 0;
}

YWindowHandle YOffscreenDisplay::GetCapture() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_capture;
}

YWindowHandle YOffscreenDisplay::GetFocus() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_focus;
}

YWindowHandle YOffscreenDisplay::GetForeground() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_foreground;
}

YPoint YOffscreenDisplay::GetPointerPosition() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_pointer;
}

bool YOffscreenDisplay::IsKeyDown(int32_t virtualKey) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_keysDown.count(virtualKey) != 0;
}

std::vector<std::string> YOffscreenDisplay::GetCallLog() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_log;
}

void YOffscreenDisplay::ClearCallLog()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_log.clear();
}

// Injection.

uintptr_t YOffscreenDisplay::MouseKeyBitsLocked() const
{
    // Built from m_keysDown at the time of the call, so callers must record a button or key change
    // before they post the message that reports it.
    uintptr_t bits = 0;
    bits |= m_keysDown.count(VK_LBUTTON) ? MK_LBUTTON : 0;
    bits |= m_keysDown.count(VK_RBUTTON) ? MK_RBUTTON : 0;
    bits |= m_keysDown.count(VK_MBUTTON) ? MK_MBUTTON : 0;
    bits |= m_keysDown.count(VK_SHIFT) ? MK_SHIFT : 0;
    bits |= m_keysDown.count(VK_CONTROL) ? MK_CONTROL : 0;
    return bits;
}

// Must run before the mouse message is posted, so that windows the pointer has left are told
// first. Capture plays no part: leaving is judged by what lies under the pointer.
void YOffscreenDisplay::PointerMovedLocked(const YPoint& point)
{
    m_pointer = point;
    const YWindowHandle under = HitLocked(point);
    for (auto& [window, record] : m_records) {
        if (record.trackingLeave && window != under) {
            // The request is used up by one message, and the window has to call TrackMouseLeave
            // again for the next.
            record.trackingLeave = false;
            m_core.PostMessage(window, WM_MOUSELEAVE, 0, 0);
        }
    }
}

void YOffscreenDisplay::PostMouseLocked(uint32_t id, const YPoint& point, int32_t wheelDelta)
{
    const YWindowHandle target = MouseTargetLocked(point);
    const Record* record = Find(target);
    // Nothing is posted when no window was hit, or when a foreign window was. A foreign window on
    // top therefore swallows the input instead of passing it to the window below.
    if (record == nullptr || record->foreign) {
        return;
    }
    YMessage message;
    message.window = target;
    message.id = id;
    message.time = Now();
    message.point = point;
    if (id == WM_MOUSEWHEEL) {
        // The wheel carries screen coordinates, as the system sends it.
        message.wParam = YMakeWParam(static_cast<int32_t>(MouseKeyBitsLocked()), wheelDelta);
        message.lParam = YMakeLParam(point.x, point.y);
    } else {
        message.wParam = MouseKeyBitsLocked();
        // Other mouse messages use coordinates relative to the window. With capture they can be
        // negative: for a window at x 200, a pointer at 190 gives -10.
        message.lParam = YMakeLParam(point.x - record->rect.left, point.y - record->rect.top);
    }
    m_core.PostInputMessage(message);
}

namespace {

// Ties a button's virtual key, used in m_keysDown, to the messages for its press and release.
struct ButtonCodes
{
    int32_t key;
    uint32_t down;
    uint32_t up;
};

ButtonCodes CodesOf(YOffscreenDisplay::Button button)
{
    switch (button) {
    case YOffscreenDisplay::Button::Right:
        return {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP};
    case YOffscreenDisplay::Button::Middle:
        return {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP};
    case YOffscreenDisplay::Button::Left:
        // Left leaves the switch for the shared return below, which gives the function a result on
        // every path.
        break;
    }
    return {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP};
}

} // namespace

void YOffscreenDisplay::MovePointer(const YPoint& point)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    PointerMovedLocked(point);
    PostMouseLocked(WM_MOUSEMOVE, point, 0);
}

void YOffscreenDisplay::PressButton(Button button, const YPoint& point)
{
    ChangeButton(button, point, true);
}

void YOffscreenDisplay::ReleaseButton(Button button, const YPoint& point)
{
    ChangeButton(button, point, false);
}

void YOffscreenDisplay::ChangeButton(Button button, const YPoint& point, bool down)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const ButtonCodes codes = CodesOf(button);
    PointerMovedLocked(point);
    // The key state changes before the message is built. A press therefore carries its own button
    // bit and a release does not, as the system reports them.
    if (down) {
        m_keysDown.insert(codes.key);
    } else {
        m_keysDown.erase(codes.key);
    }
    PostMouseLocked(down ? codes.down : codes.up, point, 0);
}

void YOffscreenDisplay::TurnWheel(int32_t delta, const YPoint& point)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    PointerMovedLocked(point);
    PostMouseLocked(WM_MOUSEWHEEL, point, delta);
}

// Injects a key press, and a WM_CHAR after it when a character is given. Calling it again without
// ReleaseKey acts as auto-repeat. The key is recorded as down even if no window here can receive
// the message.
void YOffscreenDisplay::PressKey(int32_t virtualKey, char16_t character)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // Must be read before the insert, after which the key would look held on its first press too.
    const bool wasDown = m_keysDown.count(virtualKey) != 0;
    m_keysDown.insert(virtualKey);
    const Record* record = Find(m_focus);
    if (record == nullptr || record->foreign) {
        return;
    }
    // Read after the insert, so pressing Alt itself already counts as a system key.
    const bool alt = m_keysDown.count(VK_MENU) != 0;
    const bool system = alt || virtualKey == VK_F10;
    // Repeat count 1, the Alt context bit and the previous key state, as the system packs them.
    const uint32_t flags = 1u | (alt ? 1u << 29 : 0u) | (wasDown ? 1u << 30 : 0u);
    // The flags are 0x00000001 for a first press, 0x40000001 for a repeat and 0x20000001 for a
    // first press with Alt held. F10 without Alt is a system key but leaves the Alt bit clear.
    YMessage message{m_focus,
                     system ? WM_SYSKEYDOWN : WM_KEYDOWN,
                     static_cast<uintptr_t>(virtualKey),
                     static_cast<intptr_t>(flags),
                     Now(),
                     m_pointer};
    m_core.PostInputMessage(message);
    if (character != 0) {
        // The character message reuses the window, flags, time and position of the key message and
        // is posted after it.
        message.id = WM_CHAR;
        message.wParam = character;
        m_core.PostInputMessage(message);
    }
}

void YOffscreenDisplay::ReleaseKey(int32_t virtualKey)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_keysDown.erase(virtualKey);
    const Record* record = Find(m_focus);
    if (record == nullptr || record->foreign) {
        return;
    }
    // Alt has just been erased from the held keys, so its own release must be recognised by the
    // key code.
    const bool alt = m_keysDown.count(VK_MENU) != 0 || virtualKey == VK_MENU;
    const bool system = alt || virtualKey == VK_F10;
    // A release sets the previous-state and transition bits, which gives 0xC0000001, or 0xE0000001
    // with Alt.
    const uint32_t flags = 1u | (alt ? 1u << 29 : 0u) | 1u << 30 | 1u << 31;
    m_core.PostInputMessage(YMessage{m_focus, system ? WM_SYSKEYUP : WM_KEYUP,
                                     static_cast<uintptr_t>(virtualKey), static_cast<intptr_t>(flags), Now(),
                                     m_pointer});
}

void YOffscreenDisplay::ChangeFocusLocked(YWindowHandle window)
{
    // The foreground window is updated even when the focus already matches, since the two are
    // stored separately.
    m_foreground = window;
    const YWindowHandle old = m_focus;
    if (old == window) {
        return;
    }
    // Stored before the messages are posted. A window of 0 means that nothing has the focus, and
    // then only the old side is told.
    m_focus = window;
    // Each side learns the window on the other side; the system's order is kill, then set.
    const Record* oldRecord = Find(old);
    if (oldRecord != nullptr && !oldRecord->foreign) {
        m_core.PostMessage(old, WM_KILLFOCUS, window, 0);
    }
    const Record* newRecord = Find(window);
    if (newRecord != nullptr && !newRecord->foreign) {
        m_core.PostMessage(window, WM_SETFOCUS, old, 0);
    }
}

void YOffscreenDisplay::MoveFocus(YWindowHandle window)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // Zero is allowed and takes the focus away, while an unknown handle changes nothing.
    if (window != 0 && Find(window) == nullptr) {
        return;
    }
    if (window != 0) {
        RaiseLocked(window);
    }
    ChangeFocusLocked(window);
}

// Only posts the request. The window and its record stay until DestroyWindow is called.
void YOffscreenDisplay::RequestClose(YWindowHandle window)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_core.PostMessage(window, WM_CLOSE, 0, 0);
}

void YOffscreenDisplay::RequestMaximize(YWindowHandle window)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const Record* record = Find(window);
    if (record == nullptr) {
        return;
    }
    // The centre decides which monitor is used when a window spans two. Halves are rounded down:
    // left 100 and width 51 give 125.
    const YPoint centre{record->rect.left + static_cast<int32_t>(record->rect.GetWidth() / 2),
                        record->rect.top + static_cast<int32_t>(record->rect.GetHeight() / 2)};
    const YRect area = MonitorLocked(centre).workArea;
    // The message carries the size of the work area, 1280x984 on the default monitor. The record
    // keeps its old rectangle until SetRectangle is called.
    m_core.PostMessage(
        window, WM_SIZE, SIZE_MAXIMIZED,
        YMakeLParam(static_cast<int32_t>(area.GetWidth()), static_cast<int32_t>(area.GetHeight())));
}

bool YOffscreenDisplay::RequestSizing(YWindowHandle window, uintptr_t edge, const YRect& proposed)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    Record* record = Find(window);
    if (record == nullptr || record->foreign) {
        return false;
    }
    // The rectangle lives with the record, so a queued message never points at a freed one.
    record->sizingRectangles.push_back(std::make_unique<YRect>(proposed));
    // The message carries a plain pointer. Each rectangle has its own allocation, so its address
    // holds even when the vector grows with further requests.
    return m_core.PostMessage(window, WM_SIZING, edge,
                              reinterpret_cast<intptr_t>(record->sizingRectangles.back().get()));
}

YRect YOffscreenDisplay::GetSizingRectangle(YWindowHandle window) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const Record* record = Find(window);
    if (record == nullptr || record->sizingRectangles.empty()) {
        return YRect{};
    }
    // This is the same object the latest WM_SIZING message points to, so changes a handler made
    // through that pointer show up here.
    return *record->sizingRectangles.back();
}

bool YOffscreenDisplay::DropFiles(YWindowHandle window, const YPoint& point,
                                  const std::vector<YString>& paths)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const Record* record = Find(window);
    if (record == nullptr || record->foreign || !record->acceptsFiles) {
        return false;
    }
    // Each attempt takes a new number, so a failed post leaves a gap instead of reusing it.
    const uintptr_t drop = m_nextDrop++;
    // Stored before posting, because the receiver has only this number with which to ask for the
    // files.
    m_drops[drop] = Drop{paths, point};
    if (!m_core.PostMessage(window, WM_DROPFILES, drop, 0)) {
        m_drops.erase(drop);
        return false;
    }
    return true;
}

// An unknown or finished drop counts as having no files.
uint32_t YOffscreenDisplay::GetDropFileCount(uintptr_t drop) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_drops.find(drop);
    return found != m_drops.end() ? static_cast<uint32_t>(found->second.paths.size()) : 0;
}

std::optional<YString> YOffscreenDisplay::GetDropFile(uintptr_t drop, uint32_t index) const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto found = m_drops.find(drop);
    if (found == m_drops.end() || index >= found->second.paths.size()) {
        return std::nullopt;
    }
    return found->second.paths[index];
}

// The paths stay readable until this call, and finishing the same drop twice does no harm.
void YOffscreenDisplay::FinishDrop(uintptr_t drop)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_drops.erase(drop);
}

YWindowHandle YOffscreenDisplay::AddForeignWindow(const YString& title, const YRect& rectangle)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // Reserves a handle without creating a window in the core, so it will not clash with real
    // windows. The foreign flag keeps input and focus messages from being posted to it.
    const YWindowHandle window = m_core.ReserveHandle();
    Record& record = m_records[window];
    record.rect = rectangle;
    record.caption = title;
    record.visible = true;
    record.foreign = true;
    m_zOrder.push_back(window);
    return window;
}

// The screen.

void YOffscreenDisplay::CaptureScreen(YBitmap& screen) const
{
    // Called before the lock is taken, because GetVirtualScreen locks m_mutex itself and a
    // std::mutex must not be locked twice by one thread.
    const YRect bounds = GetVirtualScreen();
    std::lock_guard<std::mutex> hold(m_mutex);
    screen.Create(static_cast<int32_t>(bounds.GetWidth()), static_cast<int32_t>(bounds.GetHeight()), false);
    screen.Fill(YColor::FromWord(DesktopColor));
    YSoftwareDC dc(screen);
    dc.SelectPen(YSoftwarePen{1, YColor::FromWord(0xFF000000)});
    dc.SelectBrush(YSoftwareBrush::Solid(YColor::FromWord(ForeignFillColor)));
    // Goes from the bottom of the stack to the top, so higher windows paint over lower ones.
    for (YWindowHandle window : m_zOrder) {
        const Record& record = m_records.at(window);
        if (!record.visible || record.minimized) {
            continue;
        }
        // The bitmap starts at 0, 0 while the virtual screen may not. With its left edge at -1280,
        // a window at x 0 is drawn at 1280.
        const int32_t left = record.rect.left - bounds.left;
        const int32_t top = record.rect.top - bounds.top;
        if (record.foreign) {
            dc.Rectangle(YRect{left, top, record.rect.right - bounds.left, record.rect.bottom - bounds.top});
            continue;
        }
        const YBitmap* pixels = record.backingBitmap;
        if (pixels == nullptr || pixels->GetPixels() == nullptr) {
            continue;
        }
        // The window shows no more of its bitmap than its rectangle.
        const int32_t right =
            left + static_cast<int32_t>(std::min<int64_t>(record.rect.GetWidth(), pixels->GetWidth())) - 1;
        // The smaller of the two sizes counts, less one because the edges are inclusive. A window
        // 50 rows high at 10 with a 30-row bitmap ends at row 39.
        const int32_t bottom =
            top + static_cast<int32_t>(std::min<int64_t>(record.rect.GetHeight(), pixels->GetHeight())) - 1;
        if (!record.region) {
            screen.CopyRectangleFrom(YRect{left, top, right, bottom}, *pixels, 0, 0);
            continue;
        }
        for (const YRect& span : record.region->GetSpans()) {
            // Each span is one row of the region in window coordinates. For a window at 50, a span
            // from 10 to 29 covers 60 to 79 on the screen and is copied from column 10 of the
            // bitmap.
            YRect row{left + span.left, top + span.top, left + span.right, top + span.top};
            row.Intersect(row, YRect{left, top, right, bottom});
            if (!row.IsEmpty()) {
                screen.CopyRectangleFrom(row, *pixels, row.left - left, row.top - top);
            }
        }
    }
    // Comes after all copying, so whatever alpha the window bitmaps brought along is replaced and
    // the capture is opaque.
    screen.SetAlpha(255);
    uint32_t* data = screen.GetPixels();
    const int32_t width = screen.GetWidth();
    const YRect whole{0, 0, width - 1, screen.GetHeight() - 1};
    // Flips the colour bits and leaves the alpha byte alone. Frames may reach past the screen, so
    // each pixel is checked before it is written.
    auto invert = [&](int32_t x, int32_t y) {
        if (whole.Contains(x, y)) {
            data[static_cast<int64_t>(y) * width + x] ^= 0x00FFFFFFu;
        }
    };
    // Frames come last and so lie over every window. Where two frames cross, the pixel is inverted
    // twice and shows its old colour.
    for (const YRect& frame : m_frames) {
        const YRect f{frame.left - bounds.left, frame.top - bounds.top, frame.right - bounds.left,
                      frame.bottom - bounds.top};
        if (f.IsEmpty()) {
            continue;
        }
        for (int32_t x = f.left; x <= f.right; ++x) {
            invert(x, f.top);
            // A frame one row high has the same top and bottom, and inverting that row twice would
            // erase it. The check on left and right below does the same for one column.
            if (f.bottom != f.top) {
                invert(x, f.bottom);
            }
        }
        // The corners already belong to the top and bottom rows, so the sides start one row below
        // and end one row above.
        for (int32_t y = f.top + 1; y < f.bottom; ++y) {
            invert(f.left, y);
            if (f.right != f.left) {
                invert(f.right, y);
            }
        }
    }
}
