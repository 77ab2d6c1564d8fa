/*
 * Carries window operations from controls to native windows, and messages from native windows back
 * to controls. A native window's user data points to its control, and the control's tag table
 * holds the descriptor with the handle, so either side leads to the other. A message goes from a
 * loop through the message core to WindowProc, then HandleMessage and a handler. Counted calls are
 * tallied per thread under one lock; a message that meets another thread's call is refused, and
 * input or commands are kept until a call ends. Initialize comes first: it sets the class name,
 * the GUI thread and the windows object used later.
 */
#include "windowing/YWindowSystemBase.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "controls/YControl.h"
#include "core/YException.h"
#include "core/YFileInProgress.h"
#include "core/YTranslate.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YCursor.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YMSWindowsWindowDescriptor.h"
#include "windowing/YRegion.h"
#include "windowing/YWindows.h"

// With check set, it tests whether another thread is inside a counted call and throws if so,
// leaving the counts alone. Otherwise it enters a counted call for this thread. A refused check
// has nothing to undo, since a constructor that throws runs no destructor.
YMessageLoopCounterGuard::YMessageLoopCounterGuard(YWindowSystemBase& system, bool check)
    : m_system(system), m_check(check)
{
    YLockGuard hold(system.m_counterLock, -1);
    if (check) {
        if (system.AnotherThreadCallsLocked()) {
            throw YException(YString(), WindowingTexts::MessageLoopCounterNotAvailable, 0);
        }
        return;
    }
    // The total includes nested calls: a thread three calls deep adds 3 here and has depth 3 in
    // its own entry. AnotherThreadCallsLocked depends on both numbers changing under the same
    // lock.
    ++system.m_callCount;
    const std::thread::id thread = std::this_thread::get_id();
    auto found = std::find_if(system.m_callsByThread.begin(), system.m_callsByThread.end(),
                              [thread](const auto& calls) { return calls.first == thread; });
    if (found == system.m_callsByThread.end()) {
        system.m_callsByThread.emplace_back(thread, 1);
    } else {
        ++found->second;
    }
}

// Takes back this thread's count and hands on the messages refused meanwhile, whether or not other
// threads are still inside calls.
YMessageLoopCounterGuard::~YMessageLoopCounterGuard()
{
    // A checking guard counted nothing.
    if (m_check) {
        return;
    }
    std::vector<YMessage> refused;
    std::vector<std::thread::id> held;
    try {
        YLockGuard hold(m_system.m_counterLock, -1);
        --m_system.m_callCount;
        const std::thread::id thread = std::this_thread::get_id();
        auto& calls = m_system.m_callsByThread;
        auto found = std::find_if(calls.begin(), calls.end(),
                                  [thread](const auto& entry) { return entry.first == thread; });
        // An entry goes when its depth reaches zero, so the list names just the threads that are
        // inside a call.
        if (found != calls.end() && --found->second == 0) {
            calls.erase(found);
        }
        // Swapped out under the lock, which leaves empty lists for refusals that arrive while
        // these messages are being returned.
        refused.swap(m_system.m_refused);
        held.swap(m_system.m_heldThreads);
    } catch (...) {
        // Waiting without a time-out, the lock is always taken.
    }
    // Outside the counter lock: giving back takes the queues' locks. A message refused again
    // waits for the next call's end. Each queue is released only once its messages are back at
    // its head.
    if (!refused.empty()) {
        m_system.m_core.ReturnMessages(refused);
    }
    for (std::thread::id thread : held) {
        m_system.m_core.ReleaseQueue(thread);
    }
}

namespace {

// The name belongs to the process rather than to one window system, so it has a lock of its own.
std::mutex g_applicationClassLock;
YString g_applicationClass;

} // namespace

void YWindowSystem::SetApplicationClass(const YString& name)
{
    std::lock_guard<std::mutex> hold(g_applicationClassLock);
    g_applicationClass = name;
}

YString YWindowSystem::GetApplicationClass()
{
    // The returned copy is made before the lock is released, so a concurrent SetApplicationClass
    // cannot change it halfway.
    std::lock_guard<std::mutex> hold(g_applicationClassLock);
    return g_applicationClass;
}

YWindowSystemBase::YWindowSystemBase(YMessageCore& core) : m_core(core) {}

YWindowSystemBase::~YWindowSystemBase()
{
    // The registered procedure captures this object, so the class has to go before the object
    // does.
    UnregisterWindowClass();
}

void YWindowSystemBase::UnregisterWindowClass()
{
    // The flag makes a repeated call do nothing; both Initialize and the destructor come through
    // here.
    if (m_classRegistered) {
        m_core.UnregisterClass(m_className);
        m_classRegistered = false;
    }
}

int32_t YWindowSystemBase::GetKind()
{
    return YWindowSystemKind::MouseLeaveReports | YWindowSystemKind::LiveResizing;
}

// May run again: the earlier class is then unregistered and a new one registered. The event flags
// go back to mouse and keyboard both on.
uint32_t YWindowSystemBase::Initialize(YWindows* windows)
{
    m_eventFlags.store(MouseEvents | KeyboardEvents, std::memory_order_relaxed);
    m_windows = windows;
    m_guiThread = std::this_thread::get_id();
    // "YWindow" and the low 32 bits of this object's address, so that two systems in one process
    // register two classes.
    char name[24];
    // An address ending in 12345678 gives "YWindow12345678": 15 characters and the terminator,
    // within the 24 reserved.
    std::snprintf(name, sizeof name, "YWindow%08X",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(this) & 0xFFFFFFFFu));
    // Has to come before m_className changes, because the old class is unregistered by that name.
    UnregisterWindowClass();
    m_className = YString::FromAnsi(name);
    m_classRegistered = m_core.RegisterClass(
        YWindowClass{m_className,
                     [this](YWindowHandle handle, uint32_t id, uintptr_t wParam, intptr_t lParam) {
                         return WindowProc(handle, id, wParam, lParam);
                     },
                     true});
    return m_classRegistered ? 1u : 0u;
}

// Replaces the two input bits and keeps the others. The input handlers read the flags message by
// message, so a change applies from the next message on.
void YWindowSystemBase::SetEventFlags(bool mouse, bool keyboard)
{
    uint8_t flags = m_eventFlags.load(std::memory_order_relaxed);
    flags = static_cast<uint8_t>((flags & ~(MouseEvents | KeyboardEvents)) | (mouse ? MouseEvents : 0) |
                                 (keyboard ? KeyboardEvents : 0));
    m_eventFlags.store(flags, std::memory_order_relaxed);
}

// Null for a null window and for one whose tag is not set. The cast relies on CreateNativeWindow
// storing exactly this type under the tag. The table owns the descriptor, so the pointer must not
// be used after DestroyNativeWindow has removed it.
YMSWindowsWindowDescriptor* YWindowSystemBase::GetDescriptor(YControl* window)
{
    if (window == nullptr) {
        return nullptr;
    }
    return static_cast<YMSWindowsWindowDescriptor*>(window->tags.Get(YMSWindowsWindowDescriptor::Tag));
}

// Zero means that there is no native window: either no descriptor exists, or its handle has not
// been filled in yet.
YWindowHandle YWindowSystemBase::GetNativeHandle(YControl* window)
{
    const YMSWindowsWindowDescriptor* descriptor = GetDescriptor(window);
    return descriptor != nullptr ? descriptor->handle : 0;
}

// When the core reports no thread for the handle, the answer is false, as for a window of the
// calling thread.
bool YWindowSystemBase::IsOtherThreadsWindow(YControl* window)
{
    const std::optional<std::thread::id> thread = m_core.GetWindowThread(GetNativeHandle(window));
    return thread.has_value() && *thread != std::this_thread::get_id();
}

void YWindowSystemBase::OnWindowPrepared(YControl*) {}

// The class name contains part of this object's address, so a window of a second window system in
// the process normally answers null here as well.
YControl* YWindowSystemBase::GetForegroundControl()
{
    const YWindowHandle foreground = GetForegroundWindow();
    // Only a window of our own class carries a control in its user data.
    if (foreground == 0 || m_core.GetClassName(foreground) != m_className) {
        return nullptr;
    }
    return reinterpret_cast<YControl*>(m_core.GetUserData(foreground));
}

// The caller holds m_counterLock. What the total has beyond this thread's depth belongs to other
// threads: total 3 and own depth 2 give true, total 2 and own depth 2 give false. A thread's own
// nested calls therefore do not cause its messages to be refused.
bool YWindowSystemBase::AnotherThreadCallsLocked() const
{
    const std::thread::id thread = std::this_thread::get_id();
    int32_t own = 0;
    for (const auto& [caller, depth] : m_callsByThread) {
        if (caller == thread) {
            own = depth;
        }
    }
    return m_callCount > own;
}

int32_t YWindowSystemBase::GetCallCount()
{
    YLockGuard hold(m_counterLock, -1);
    return m_callCount;
}

uint32_t YWindowSystemBase::GetTime()
{
    return m_core.Now();
}

// Dispatches what is queued without waiting for more and answers how many messages that was. It
// stops early at the message limit, at a quit request, or after too long a run of paints, timers
// and wake-ups, which could otherwise keep the pump busy without end.
int32_t YWindowSystemBase::ProcessPendingMessages()
{
    int32_t dispatched = 0;
    {
        // While this call counts, WindowProc leaves pending events alone. The scope ends the call
        // first, and the events then run once for the whole batch.
        YMessageLoopCounterGuard counted(*this, false);
        int32_t run = 0;
        YMessage message;
        // The limit is tested before a message is removed, so what lies beyond it stays queued.
        while (dispatched < PumpMessageLimit && m_core.PeekMessage(message, PM_REMOVE)) {
            if (message.id == WM_QUIT) {
                // The quit request belongs to the loop that waits for it, not to the pump.
                m_core.PostQuitMessage(static_cast<int32_t>(static_cast<intptr_t>(message.wParam)));
                // Without leaving here, the next peek could fetch the quit that was just posted
                // again.
                break;
            }
            m_core.DispatchMessage(message);
            ++dispatched;
            if (message.id == WM_PAINT || message.id == WM_TIMER || message.id == WM_Y_WAKEUP) {
                // The count is raised before the test, so the message that exceeds the limit has
                // already been dispatched: with a limit of 3, the fourth in a row ends the pump.
                // Any other kind of message starts the count again.
                if (++run > PumpRunLimit) {
                    break;
                }
            } else {
                run = 0;
            }
        }
    }
    YGlobalEventProcessor().ExecutePendingEvents();
    return dispatched;
}

void YWindowSystemBase::AnswerWhileWorking()
{
    // Messages are answered at least once, even without idle work. After a step that reports more
    // to do, the queue is looked at again, so windows keep answering between steps.
    do {
        ProcessPendingMessages();
    } while (m_core.RunIdleHookWhileWorking());
}

// Sets up what has to surround a modal run and leaves the loop itself to RunModalLoopUntilItEnds.
// Both helpers clean up in their destructors, so they also do so when an exception leaves the run.
int32_t YWindowSystemBase::RunModalLoop(YControl* window)
{
    // A quit asked for before the run began belongs to the loop around it: the last window closing
    // just before a box opens must not end the box unseen. The run keeps it aside and hands it on
    // when it has ended; a quit asked for while it runs still ends it.
    // An exception that a handler lets out of the run hands it on too.
    struct HandOn
    {
        YMessageCore& core;
        std::optional<int32_t> quit;
        ~HandOn()
        {
            if (quit) {
                core.PostQuitMessage(*quit);
            }
        }
    } earlier{m_core, m_core.TakeQuitMessage()};
    // Declared after the kept quit and so destroyed before it: the wake is gone by the time the
    // earlier quit is posted again.
    std::optional<YFileInProgress::Wake> ending;
    if (window->closeOnProcessEnd) {
        const YWindowHandle handle = GetNativeHandle(window);
        // The wake-up makes a waiting GetMessage return, so that the loop gets to test IsEnding;
        // an idle queue would otherwise leave it blocked. The callback keeps the handle rather
        // than the control, so it does not touch the control from wherever it is called.
        ending.emplace([this, handle] { m_core.PostMessage(handle, WM_Y_WAKEUP, 0, 0); });
    }
    return RunModalLoopUntilItEnds(window);
}

// Answers 0 when GetMessage reports a quit and 1 when the window's own run has ended. The modal
// result itself stays in the window, where the caller reads it.
int32_t YWindowSystemBase::RunModalLoopUntilItEnds(YControl* window)
{
    YMessage message;
    if (!m_core.GetMessage(message)) {
        return 0;
    }
    for (;;) {
        // A result set meanwhile ends the loop before the message just fetched is dispatched.
        if (window->GetModalResult() != 0 || (window->closeOnProcessEnd && YFileInProgress::IsEnding())) {
            return 1;
        }
        // A close by the system, or an end without a result, ends the loop. A result's wake-up found with no
        // result set was left by an earlier run that ended on its result first (a window made again at the
        // same address): it must not end this one.
        if (message.id == WM_Y_ENDMODAL && message.lParam == reinterpret_cast<intptr_t>(window)) {
            // EndWithoutResult is posted by WM_CLOSE on a modal window and by EndModalLoop with
            // result 0. No result is set in these cases, so the message alone has to end the loop.
            if (message.wParam == EndWithoutResult) {
                return 1;
            }
            if (!m_core.GetMessage(message)) {
                return 0;
            }
            // Back to the top, where the result is tested again before the newly fetched message
            // is handled.
            continue;
        }
        m_core.DispatchMessage(message);
        YGlobalEventProcessor().ExecutePendingEvents();
        // Tested before the next fetch, so a result set by the handler or by an event ends the
        // loop without waiting for another message.
        if (window->GetModalResult() != 0) {
            return 1;
        }
        if (!m_core.GetMessage(message)) {
            return 0;
        }
    }
}

// Records a non-zero result in the window and wakes its loop with a posted message, which is why
// another thread may call it. Result 0 stores nothing and travels in the message as
// EndWithoutResult.
void YWindowSystemBase::EndModalLoop(YControl* window, int32_t result)
{
    if (window == nullptr) {
        return;
    }
    // The first result wins, also against another thread ending the same window.
    if (result != 0 ? !window->ExchangeModalResult(result) : window->GetModalResult() != 0) {
        // An end that comes second posts nothing either, so it leaves no further wake-up in the
        // queue.
        return;
    }
    const YWindowHandle handle = GetNativeHandle(window);
    if (handle != 0) {
        // The window in lParam lets a modal loop tell its own end from that of another window,
        // since several loops can be nested.
        m_core.PostMessage(handle, WM_Y_ENDMODAL, result == 0 ? EndWithoutResult : 0,
                           reinterpret_cast<intptr_t>(window));
    }
}

// The loop counts as a call for as long as it runs. WindowProc thus finds the count above zero and
// leaves the pending events to this loop, which runs them after each message.
void YWindowSystemBase::RunMessageLoop()
{
    YMessageLoopCounterGuard counted(*this, false);
    YMessage message;
    while (m_core.GetMessage(message)) {
        m_core.DispatchMessage(message);
        YGlobalEventProcessor().ExecutePendingEvents();
    }
}

void YWindowSystemBase::PostQuit()
{
    m_core.PostQuitMessage(0);
}

// The message carries no work: HandleMessage just answers it with 0. Its purpose is to make a
// waiting loop return from its fetch and then execute the pending events.
void YWindowSystemBase::WakeUp()
{
    const YWindowHandle first = m_windows != nullptr ? m_windows->GetFirstNativeWindow() : 0;
    if (first == 0) {
        // Without a window the message goes to the GUI thread's queue, which is why Initialize has
        // to run on that thread.
        m_core.PostThreadMessage(m_guiThread, WM_Y_WAKEUP, 0, 0);
    } else {
        m_core.PostMessage(first, WM_Y_WAKEUP, 0, 0);
    }
}

// The timer runs on the native window that contains the control. WM_TIMER brings the identifier
// back, and FindLiveControl turns it into a control again. A control without a native window gets
// no timer.
void YWindowSystemBase::SetTimer(YControl* control, int32_t period)
{
    const YWindowHandle handle = GetNativeHandle(control != nullptr ? control->GetWindow() : nullptr);
    if (handle == 0) {
        return;
    }
    // The timer's identifier is the control.
    const uintptr_t id = reinterpret_cast<uintptr_t>(control);
    if (period > 0) {
        SetNativeTimer(handle, id, static_cast<uint32_t>(period));
    } else {
        KillNativeTimer(handle, id);
    }
}

intptr_t YWindowSystemBase::DefaultProc(YWindowHandle, uint32_t, uintptr_t, intptr_t)
{
    return 0;
}

// Checks for calls of other threads, lets HandleMessage do the work and then runs pending events
// if no call is being counted. A failing handler answers 0; a refused message answers 1.
intptr_t YWindowSystemBase::WindowProc(YWindowHandle handle, uint32_t id, uintptr_t wParam, intptr_t lParam)
{
    // User data is set only after CreateNativeHandle has returned, so messages sent during
    // creation have no control yet and get the default answer.
    auto* window = reinterpret_cast<YControl*>(m_core.GetUserData(handle));
    if (window == nullptr) {
        return DefaultProc(handle, id, wParam, lParam);
    }
    try {
        YMessageLoopCounterGuard check(*this, true);
        bool atOnce = false;
        intptr_t answer = 0;
        // The inner try keeps a handler's exceptions away from the outer catch, which would take
        // them for a refusal and deliver the message a second time.
        try {
            answer = HandleMessage(handle, window, id, wParam, lParam, atOnce);
        } catch (const YException&) {
            answer = 0;
        } catch (...) {
            YReportUnexpectedException("YWindowProc (messages)");
            answer = 0;
        }
        // Inside a pump or message loop the count is above zero, and the loop runs the events
        // itself. Handlers set atOnce when their answer must not be followed by events, as for
        // WM_DESTROY or accepted dropped files.
        if (!atOnce && GetCallCount() <= 0) {
            YGlobalEventProcessor().ExecutePendingEvents();
        }
        return answer;
    } catch (const YException&) {
        // Refused while another thread is inside a counted call: a paint comes back later, and
        // input and commands are given back when the call ends rather than lost.
        if (id == WM_PAINT) {
            InvalidateNativeWindow(handle);
        } else if (ReturnsAfterRefusal(id)) {
            KeepRefused(YMessage{handle, id, wParam, lParam, m_core.Now(), {}});
        }
        return 1;
    }
}

// Names the messages that must not be lost. WM_PAINT is missing because WindowProc invalidates the
// window instead, and WM_TIMER because a running timer fires again after its period.
bool YWindowSystemBase::ReturnsAfterRefusal(uint32_t id) noexcept
{
    switch (id) {
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CLOSE:
    case WM_MOUSELEAVE:
    case WM_CAPTURECHANGED:
    case WM_DROPFILES:
    case WM_Y_ENDMODAL:
    case WM_Y_INVALIDATE:
    case WM_Y_SHOW:
    case WM_Y_HIDE:
        return true;
    default:
        // The first range covers key presses, releases and characters, with their system variants.
        // The second covers mouse movement, the three buttons with their double clicks, and the
        // wheel.
        return (id >= WM_KEYDOWN && id <= WM_SYSKEYUP) || (id >= WM_MOUSEMOVE && id <= WM_MOUSEWHEEL);
    }
}

// Puts the message aside for the guard destructor that ends a counted call, or gives it back at
// once when no other thread is inside a call any longer.
void YWindowSystemBase::KeepRefused(const YMessage& message)
{
    // The thread takes nothing more until the message is back: a later one, a release after a
    // refused press, would overtake it.
    m_core.HoldQueue();
    bool kept = false;
    try {
        YLockGuard hold(m_counterLock, -1);
        // Asked again under the lock, because the call that caused the refusal may have ended
        // since. Its destructor would have missed this message, which would then wait for some
        // later call.
        kept = AnotherThreadCallsLocked();
        if (kept) {
            m_refused.push_back(message);
            const std::thread::id thread = std::this_thread::get_id();
            // A thread is listed once even with several refused messages, so its queue is released
            // once, after all of them are back.
            if (std::find(m_heldThreads.begin(), m_heldThreads.end(), thread) == m_heldThreads.end()) {
                m_heldThreads.push_back(thread);
            }
        }
    } catch (...) {
        // Waiting without a time-out, the lock is always taken.
    }
    if (!kept) {
        // The call ended meanwhile.
        m_core.ReturnMessages({message});
        m_core.ReleaseQueue(std::this_thread::get_id());
    }
}

// Handles lifetime, painting, closing, timers and the framework's own messages; the rest goes on
// to InputMessage. Setting atOnce tells WindowProc to answer without running pending events first.
intptr_t YWindowSystemBase::HandleMessage(YWindowHandle handle, YControl* window, uint32_t id,
                                          uintptr_t wParam, intptr_t lParam, bool& atOnce)
{
    switch (id) {
    case WM_CREATE:
    case WM_HELP:
    case WM_Y_WAKEUP:
        return 0;
    case WM_DESTROY:
    case WM_ERASEBKGND:
    case WM_NCHITTEST:
        atOnce = true;
        return 1;
    case WM_PAINT:
        return PaintMessage(handle, window);
    case WM_CLOSE:
        if (window->RunsModally()) {
            // A modal window is not closed here. Its loop receives the end without a result and
            // returns, and what becomes of the window is left to whoever started the loop.
            m_core.PostMessage(handle, WM_Y_ENDMODAL, EndWithoutResult, reinterpret_cast<intptr_t>(window));
        } else {
            window->CloseWithOwnedWindows();
        }
        return 0;
    case WM_TIMER:
        // The identifier is a control's address, and the control may have been destroyed while the
        // message was queued. It is therefore looked up in the tree before being used; the same
        // holds for WM_Y_INVALIDATE below.
        if (YControl* control = FindLiveControl(window, wParam)) {
            control->OnTimer();
        }
        return 0;
    case WM_Y_INVALIDATE:
        if (YControl* control = FindLiveControl(window, static_cast<uintptr_t>(lParam))) {
            control->Invalidate();
        }
        return 0;
    case WM_Y_SHOW:
        ShowNativeWindow(handle);
        // Posted by a thread other than the GUI thread: the activation it asked for next found the
        // window still hidden, so it comes now.
        window->Activate();
        return 0;
    case WM_Y_HIDE:
        HideNativeWindow(handle);
        return 0;
    default:
        return InputMessage(handle, window, id, wParam, lParam, atOnce);
    }
}

// Walks the tree from the window itself down and compares addresses only, so a stale address is
// not followed. Null means that no control in this window has that address now.
YControl* YWindowSystemBase::FindLiveControl(YControl* window, uintptr_t control)
{
    if (control == 0) {
        return nullptr;
    }
    // Held for the whole walk, so that the lists of children do not change underneath it.
    YERWLockGuard reading(window->GetTreeLock(), YERWLock::ModeRead);
    std::vector<YControl*> pending{window};
    while (!pending.empty()) {
        YControl* next = pending.back();
        pending.pop_back();
        if (reinterpret_cast<uintptr_t>(next) == control) {
            return next;
        }
        pending.insert(pending.end(), next->GetChildren().begin(), next->GetChildren().end());
    }
    return nullptr;
}

// Looks at the update area twice. The first look lets an empty update return without waiting for
// the paint lock; the second, under the lock, fetches the area as it stands after any wait.
intptr_t YWindowSystemBase::PaintMessage(YWindowHandle handle, YControl* window)
{
    YRect update;
    if (!m_core.GetUpdateRect(handle, update)) {
        return 0;
    }
    YLockGuard painting(m_paintLock, -1);
    // The update region is taken whole: what is invalidated while the window paints comes back as
    // a paint of its own.
    if (!m_core.GetUpdateRect(handle, update)) {
        return 0;
    }
    m_core.ValidateWindow(handle);
    // The update rectangle is inclusive and PaintWindow expects exclusive edges: 0 to 99 becomes 0
    // to 100.
    PaintWindow(window, YRect{update.left, update.top, update.right + 1, update.bottom + 1});
    // Applied again with each paint, so a change of acceptsDroppedFiles reaches the native window
    // with the next one.
    SetNativeAcceptsFiles(handle, window->acceptsDroppedFiles);
    return 0;
}

// Renders the control tree into the descriptor's backing bitmap and then copies the requested part
// to the native window. Rendering depends on what is dirty in the tree, while the copy depends on
// the paint rectangle.
void YWindowSystemBase::PaintWindow(YControl* window, const YRect& paint)
{
    if (paint.right <= paint.left || paint.bottom <= paint.top) {
        return;
    }
    YMSWindowsWindowDescriptor* descriptor = GetDescriptor(window);
    if (descriptor == nullptr) {
        return;
    }
    {
        // The read lock covers sizing and rendering and is released before the bitmap is
        // presented, so the tree is not held during the native copy.
        YERWLockGuard reading(window->GetTreeLock(), YERWLock::ModeRead);
        const int32_t width = window->GetEffectiveWidth();
        const int32_t height = window->GetEffectiveHeight();
        YBitmap& backing = descriptor->backingBitmap;
        if (backing.GetWidth() != width || backing.GetHeight() != height) {
            // A new size: the old pixels are gone, so everything is rendered again.
            backing.Create(width, height, true);
            // From here on GetWindowDrawer has a target and stops answering null.
            descriptor->SetTarget(&backing);
            window->InvalidateAll();
        }
        window->CollectDirtyAreas(nullptr);
        try {
            window->RenderTree();
        } catch (const YException&) {
            // What was rendered stays; the rest comes with the next paint.
        } catch (...) {
            YReportUnexpectedException("YWindowSystemMSWindows::PaintWindow");
        }
    }
    // Reached after a failed rendering too, so that the parts already drawn are shown.
    PresentBackingBitmap(descriptor->handle, descriptor->backingBitmap, paint);
}

// Native windows.

void YWindowSystemBase::CreateNativeWindow(YControl* window, const YString& caption, bool applicationWindow,
                                           const YPoint& position, const YWindowSize& size, int32_t)
{
    // The pointer keeps ownership until the tag table has taken the descriptor. Set throws when
    // the table is full, and the descriptor is then deleted here; releasing any earlier would leak
    // it.
    auto owned = std::make_unique<YMSWindowsWindowDescriptor>();
    YMSWindowsWindowDescriptor* descriptor = owned.get();
    window->tags.Set(YMSWindowsWindowDescriptor::Tag, YOwnedRef::KindOwned, descriptor);
    owned.release();
    // Rectangles are inclusive: position 10 with width 100 gives the right edge 109.
    descriptor->handle = CreateNativeHandle(
        caption, applicationWindow,
        YRect{position.x, position.y, position.x + size.width - 1, position.y + size.height - 1});
    if (descriptor->handle == 0) {
        // Removing the tag deletes the descriptor, so the window is again one without a native
        // window before the exception leaves.
        window->tags.Remove(YMSWindowsWindowDescriptor::Tag);
        throw YException(YString::Empty,
                         YTranslate(YString(WindowingTexts::CouldNotCreateNativeWindow), YString::Empty), 0);
    }
    // From here on the framework's procedure serves the window.
    m_core.SetUserData(descriptor->handle, reinterpret_cast<intptr_t>(window));
}

// Forgets the ownership records, destroys the native window and deletes the descriptor last.
// Without a descriptor it does nothing, so a second call has no effect.
void YWindowSystemBase::DestroyNativeWindow(YControl* window)
{
    YMSWindowsWindowDescriptor* descriptor = GetDescriptor(window);
    if (descriptor == nullptr) {
        return;
    }
    if (descriptor->handle != 0) {
        {
            const YWindowHandle handle = descriptor->handle;
            std::lock_guard<std::mutex> hold(m_ownedElsewhereMutex);
            // Pairs go whether the window is the owned one or the owner. A leftover pair could
            // otherwise be matched to a later window that got the same handle value.
            std::erase_if(m_ownedElsewhere, [handle](const auto& entry) {
                return entry.first == handle || entry.second == handle;
            });
        }
        YMessageLoopCounterGuard counted(*this, false);
        DestroyNativeHandle(descriptor->handle);
    }
    // Comes after the native destruction, because messages sent during it can still reach handlers
    // that ask for the descriptor.
    window->tags.Remove(YMSWindowsWindowDescriptor::Tag);
}

// As a child, the window gets a native parent, or none when the owner is missing or not created.
// Otherwise only an owner on another thread is recorded, for Activate to consult.
void YWindowSystemBase::SetOwner(YControl* window, YControl* owner, bool child)
{
    if (!child) {
        const YWindowHandle handle = GetNativeHandle(window);
        const bool elsewhere =
            handle != 0 && owner != nullptr && owner->nativeWindowCreated && IsOtherThreadsWindow(owner);
        std::lock_guard<std::mutex> hold(m_ownedElsewhereMutex);
        // The old pair is removed even when no new one follows, so a window has at most one
        // recorded owner.
        std::erase_if(m_ownedElsewhere, [handle](const auto& entry) { return entry.first == handle; });
        if (elsewhere) {
            m_ownedElsewhere.emplace_back(handle, GetNativeHandle(owner));
        }
        return;
    }
    const YWindowHandle parent = owner != nullptr && owner->nativeWindowCreated ? GetNativeHandle(owner) : 0;
    SetNativeParent(GetNativeHandle(window), parent);
}

void YWindowSystemBase::AttachToNativeParent(YControl* window, YWindowHandle parent)
{
    YMessageLoopCounterGuard counted(*this, false);
    YMSWindowsWindowDescriptor* descriptor = GetDescriptor(window);
    if (descriptor == nullptr) {
        return;
    }
    SetNativeParent(descriptor->handle, parent);
    // Kept for Activate, which then activates the native parent on behalf of the window.
    descriptor->nativeParent = parent;
}

bool YWindowSystemBase::IsVisible(YControl* window)
{
    // Counting the call means that messages reaching other threads' windows meanwhile are refused
    // and, where they matter, kept. The same guard opens most of the operations below.
    YMessageLoopCounterGuard counted(*this, false);
    return IsNativeVisible(GetNativeHandle(window));
}

void YWindowSystemBase::SetCaption(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    SetNativeCaption(GetNativeHandle(window), window->GetCaption());
}

void YWindowSystemBase::SetPosition(YControl* window, const YPoint& position)
{
    YMessageLoopCounterGuard counted(*this, false);
    const YWindowHandle handle = GetNativeHandle(window);
    const YRect old = GetNativeRectangle(handle);
    // Keeps the size by carrying over the distance between the inclusive edges: a window from 10
    // to 109 moved to 50 ends at 149.
    MoveNativeWindow(handle,
                     YRect{position.x, position.y, position.x + (old.right - old.left),
                           position.y + (old.bottom - old.top)},
                     false);
    window->x = position.x;
    window->y = position.y;
}

// Tells the control its new size first and then resizes the native window, whose top left corner
// stays put. At left edge 30, width 200 gives the right edge 229.
void YWindowSystemBase::SetSize(YControl* window, const YWindowSize& size)
{
    YMessageLoopCounterGuard counted(*this, false);
    window->SetSize(size.width, size.height);
    const YWindowHandle handle = GetNativeHandle(window);
    const YRect old = GetNativeRectangle(handle);
    MoveNativeWindow(handle, YRect{old.left, old.top, old.left + size.width - 1, old.top + size.height - 1},
                     false);
}

void YWindowSystemBase::SetRectangle(YControl* window, const YRect& rectangle)
{
    YMessageLoopCounterGuard counted(*this, false);
    window->x = rectangle.left;
    window->y = rectangle.top;
    // Inclusive edges 10 and 109 make a width of 100, hence the added one.
    window->SetSize(rectangle.right - rectangle.left + 1, rectangle.bottom - rectangle.top + 1);
    MoveNativeWindow(GetNativeHandle(window), rectangle, false);
}

void YWindowSystemBase::SetRegion(YControl* window, const YAlphaMask& mask)
{
    YMessageLoopCounterGuard counted(*this, false);
    SetNativeRegion(GetNativeHandle(window), mask.ToRegion(RegionThreshold));
}

YRect YWindowSystemBase::GetRectangle(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    return GetNativeRectangle(GetNativeHandle(window));
}

void YWindowSystemBase::Maximize(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    YMSWindowsWindowDescriptor* descriptor = GetDescriptor(window);
    // A second maximise must not get past here: it would overwrite savedRect with the work area,
    // and Restore would have no way back.
    if (descriptor == nullptr || descriptor->maximized) {
        return;
    }
    descriptor->maximized = true;
    descriptor->savedRect = GetNativeRectangle(descriptor->handle);
    // The middle of the window chooses the monitor: x 100 with width 800 gives 500. A window lying
    // across two monitors fills the one nearest to that point.
    const YPoint centre{window->x + window->GetEffectiveWidth() / 2,
                        window->y + window->GetEffectiveHeight() / 2};
    MoveNativeWindow(descriptor->handle, GetWorkArea(&centre), true);
}

void YWindowSystemBase::Restore(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    YMSWindowsWindowDescriptor* descriptor = GetDescriptor(window);
    if (descriptor == nullptr) {
        return;
    }
    // Back to the placement from before a maximise, also when the window was minimised before or
    // after it: it must not stay as large as the work area while it no longer counts as maximised.
    const bool wasMaximized = std::exchange(descriptor->maximized, false);
    if (IsNativeMinimized(descriptor->handle)) {
        RestoreNativeWindow(descriptor->handle);
    }
    // A window that was not maximised keeps the placement that the native restore gave it.
    if (wasMaximized && !descriptor->savedRect.IsEmpty()) {
        MoveNativeWindow(descriptor->handle, descriptor->savedRect, true);
    }
}

void YWindowSystemBase::Minimize(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    MinimizeNativeWindow(GetNativeHandle(window));
}

bool YWindowSystemBase::IsMaximized(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    const YMSWindowsWindowDescriptor* descriptor = GetDescriptor(window);
    // Reads the framework's own flag, because Maximize merely moves the native window over the
    // work area.
    return descriptor != nullptr && descriptor->maximized;
}

bool YWindowSystemBase::IsMinimized(YControl* window)
{
    return IsNativeMinimized(GetNativeHandle(window));
}

// On another thread the window may still be hidden when this returns; HandleMessage shows and
// activates it once WM_Y_SHOW is dispatched.
void YWindowSystemBase::Show(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    const YWindowHandle handle = GetNativeHandle(window);
    if (std::this_thread::get_id() == m_guiThread) {
        ShowNativeWindow(handle);
    } else {
        m_core.PostMessage(handle, WM_Y_SHOW, 0, 0);
    }
}

void YWindowSystemBase::Hide(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    HideNativeWindow(GetNativeHandle(window));
    // WndProcMouse consults this time-out and drops clicks while it runs, so they do not land on
    // whatever the hidden window uncovered.
    if (m_windows != nullptr) {
        m_windows->StartInputTimeout();
    }
}

// Gives the window the keyboard, unless a visible box owned by it on another thread should have
// it. A mouse capture still held is dropped first.
void YWindowSystemBase::Activate(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    const YMSWindowsWindowDescriptor* descriptor = GetDescriptor(window);
    if (descriptor == nullptr) {
        return;
    }
    SetNativeCapture(0);
    // A box that another thread shows above the window takes the keys, as a box of the window's own
    // thread does.
    std::vector<std::pair<YWindowHandle, YWindowHandle>> ownedElsewhere;
    {
        std::lock_guard<std::mutex> hold(m_ownedElsewhereMutex);
        // Works on a copy so that the mutex is free during the native calls: these can send
        // messages whose handlers come back to SetOwner or DestroyNativeWindow, which take it too.
        ownedElsewhere = m_ownedElsewhere;
    }
    // Goes from the newest record back, so of two visible boxes the one recorded last is
    // activated.
    for (auto entry = ownedElsewhere.rbegin(); entry != ownedElsewhere.rend(); ++entry) {
        if (entry->second == descriptor->handle && IsNativeVisible(entry->first)) {
            ActivateNativeWindow(entry->first, entry->first);
            return;
        }
    }
    ActivateNativeWindow(descriptor->nativeParent != 0 ? descriptor->nativeParent : descriptor->handle,
                         descriptor->handle);
}

// Painting and the screen.

void YWindowSystemBase::DrawDragFrame(YControl*, int32_t x, int32_t y, int32_t width, int32_t height, bool)
{
    // Four nested inverted outlines; drawing the same frame again erases it.
    for (int32_t i = 0; i < 4; ++i) {
        // Each outline lies one pixel further in: x 10 and width 100 give edges 10 and 110 first,
        // 13 and 107 last.
        InvertScreenFrame(YRect{x + i, y + i, x + width - i, y + height - i});
    }
}

void YWindowSystemBase::InvalidateRect(YControl* control, const YRect& rectangle, bool direct)
{
    const YWindowHandle handle = GetNativeHandle(control->GetWindow());
    if (handle == 0) {
        return;
    }
    if (direct) {
        // Right and bottom come exclusive.
        m_core.InvalidateRect(
            handle, YRect{rectangle.left, rectangle.top, rectangle.right - 1, rectangle.bottom - 1});
    } else {
        // The rectangle is not sent along: the handler invalidates the whole control, provided it
        // is still in the window's tree.
        m_core.PostMessage(handle, WM_Y_INVALIDATE, 0, reinterpret_cast<intptr_t>(control));
    }
}

void YWindowSystemBase::UpdateWindow(YControl* control)
{
    YMessageLoopCounterGuard counted(*this, false);
    m_core.UpdateWindow(GetNativeHandle(control->GetWindow()));
}

YDrawer* YWindowSystemBase::GetWindowDrawer(YControl* window)
{
    YMSWindowsWindowDescriptor* descriptor = GetDescriptor(window);
    // Before the first paint the drawer has no target to draw into.
    if (descriptor == nullptr || descriptor->GetTarget() == nullptr) {
        return nullptr;
    }
    // The descriptor is itself the drawer and is shared by later callers, so the clip is reset to
    // the whole target each time. The window keeps ownership of it.
    descriptor->SetClipRect(YRect{0, 0, descriptor->GetWidth() - 1, descriptor->GetHeight() - 1});
    return descriptor;
}

bool YWindowSystemBase::CaptureWindowImage(YControl* window, YBitmap& bitmap)
{
    // Invalidating and updating come first so that the backing bitmap is current before it is
    // copied.
    window->Invalidate();
    window->UpdateNow();
    // Emptied beforehand, so a window without a descriptor does not leave the caller's old picture
    // in place.
    bitmap.FreeStorage();
    if (const YMSWindowsWindowDescriptor* descriptor = GetDescriptor(window)) {
        bitmap.CopyFrom(descriptor->backingBitmap);
    }
    bitmap.SetAlpha(255);
    return true;
}

void YWindowSystemBase::SetCapture(YControl* window, bool on)
{
    YMessageLoopCounterGuard counted(*this, false);
    // Switching off passes handle 0 and does not depend on the window given.
    SetNativeCapture(on ? GetNativeHandle(window) : 0);
}

void YWindowSystemBase::SetCursor(YControl* control, YCursor* cursor, int32_t)
{
    YMessageLoopCounterGuard counted(*this, false);
    if (control == nullptr || cursor == nullptr) {
        return;
    }
    // Made on first use and kept with the cursor, which destroys it.
    const YNativeCursor& native = YNativeCursor::Of(*cursor);
    SetNativeCursor(GetNativeHandle(control->GetWindow()), native);
}

YPoint YWindowSystemBase::GetCursorPosition()
{
    YMessageLoopCounterGuard counted(*this, false);
    return GetNativePointer();
}

YPoint YWindowSystemBase::GetClientCursorPosition(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    const YPoint pointer = GetNativePointer();
    const YRect rectangle = GetNativeRectangle(GetNativeHandle(window));
    // Measured from the native window's top left corner: a pointer at 150 over a window starting
    // at 100 gives 50.
    return YPoint{pointer.x - rectangle.left, pointer.y - rectangle.top};
}

bool YWindowSystemBase::SetCursorPosition(YControl* window, int32_t x, int32_t y)
{
    YMessageLoopCounterGuard counted(*this, false);
    const YRect rectangle = GetNativeRectangle(GetNativeHandle(window));
    // The reverse of GetClientCursorPosition: 50 in a window starting at 100 puts the pointer at
    // 150 on the screen.
    return SetNativePointer(YPoint{rectangle.left + x, rectangle.top + y});
}
