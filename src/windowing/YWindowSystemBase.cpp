#include "windowing/YWindowSystemBase.h"

#include <cstdio>

#include "controls/YControl.h"
#include "core/YException.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YMSWindowsWindowDescriptor.h"
#include "windowing/YWindows.h"

YMessageLoopCounterGuard::YMessageLoopCounterGuard(YWindowSystemBase& system, bool check)
    : m_system(system), m_check(check)
{
    YLockGuard hold(system.m_counterLock, -1);
    if (check) {
        if (system.m_callCount > 0 && system.m_counterOwner != std::this_thread::get_id()) {
            throw YException(YString(), WindowingTexts::MessageLoopCounterNotAvailable, 0);
        }
        return;
    }
    ++system.m_callCount;
    system.m_counterOwner = std::this_thread::get_id();
}

YMessageLoopCounterGuard::~YMessageLoopCounterGuard()
{
    if (m_check) {
        return;
    }
    try {
        YLockGuard hold(m_system.m_counterLock, -1);
        --m_system.m_callCount;
    } catch (...) {
        // Waiting without a time-out, the lock is always taken.
    }
}

YWindowSystemBase::YWindowSystemBase(YMessageCore& core) : m_core(core) {}

YWindowSystemBase::~YWindowSystemBase()
{
    UnregisterWindowClass();
}

void YWindowSystemBase::UnregisterWindowClass()
{
    if (m_classRegistered) {
        m_core.UnregisterClass(m_className);
        m_classRegistered = false;
    }
}

int32_t YWindowSystemBase::GetKind()
{
    return YWindowSystemKind::MouseLeaveReports | YWindowSystemKind::LiveResizing;
}

uint32_t YWindowSystemBase::Initialize(YWindows* windows)
{
    m_eventFlags.store(MouseEvents | KeyboardEvents, std::memory_order_relaxed);
    m_windows = windows;
    m_guiThread = std::this_thread::get_id();
    // "YWindow" and the low 32 bits of this object's address, so that two systems in one process
    // register two classes.
    char name[24];
    std::snprintf(name, sizeof name, "YWindow%08X",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(this) & 0xFFFFFFFFu));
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

void YWindowSystemBase::SetEventFlags(bool mouse, bool keyboard)
{
    uint8_t flags = m_eventFlags.load(std::memory_order_relaxed);
    flags = static_cast<uint8_t>((flags & ~(MouseEvents | KeyboardEvents)) | (mouse ? MouseEvents : 0) |
                                 (keyboard ? KeyboardEvents : 0));
    m_eventFlags.store(flags, std::memory_order_relaxed);
}

YWindowHandle YWindowSystemBase::GetNativeHandle(YControl* window)
{
    if (window == nullptr) {
        return 0;
    }
    auto* descriptor =
        static_cast<YMSWindowsWindowDescriptor*>(window->tags.Get(YMSWindowsWindowDescriptor::Tag));
    return descriptor != nullptr ? descriptor->handle : 0;
}

void YWindowSystemBase::OnWindowPrepared(YControl*) {}

YControl* YWindowSystemBase::GetForegroundControl()
{
    const YWindowHandle foreground = GetForegroundWindow();
    // Only a window of our own class carries a control in its user data.
    if (foreground == 0 || m_core.GetClassName(foreground) != m_className) {
        return nullptr;
    }
    return reinterpret_cast<YControl*>(m_core.GetUserData(foreground));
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

int32_t YWindowSystemBase::ProcessPendingMessages()
{
    int32_t dispatched = 0;
    {
        YMessageLoopCounterGuard counted(*this, false);
        int32_t run = 0;
        YMessage message;
        // The limit is tested before a message is removed, so what lies beyond it stays queued.
        while (dispatched < PumpMessageLimit && m_core.PeekMessage(message, PM_REMOVE)) {
            if (message.id == WM_QUIT) {
                // The quit request belongs to the loop that waits for it, not to the pump.
                m_core.PostQuitMessage(static_cast<int32_t>(static_cast<intptr_t>(message.wParam)));
                break;
            }
            m_core.DispatchMessage(message);
            ++dispatched;
            if (message.id == WM_PAINT || message.id == WM_TIMER || message.id == WM_Y_WAKEUP) {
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

int32_t YWindowSystemBase::RunModalLoop(YControl* window)
{
    YMessage message;
    if (!m_core.GetMessage(message)) {
        return 0;
    }
    for (;;) {
        // A result set meanwhile ends the loop before the message just fetched is dispatched.
        if (window->GetModalResult() != 0) {
            return 1;
        }
        if (message.id == WM_Y_ENDMODAL && message.lParam == reinterpret_cast<intptr_t>(window)) {
            return 1;
        }
        m_core.DispatchMessage(message);
        YGlobalEventProcessor().ExecutePendingEvents();
        if (window->GetModalResult() != 0) {
            return 1;
        }
        if (!m_core.GetMessage(message)) {
            return 0;
        }
    }
}

void YWindowSystemBase::EndModalLoop(YControl* window, int32_t result)
{
    if (window == nullptr) {
        return;
    }
    // The first result wins, also against another thread ending the same window.
    if (result != 0 ? !window->ExchangeModalResult(result) : window->GetModalResult() != 0) {
        return;
    }
    const YWindowHandle handle = GetNativeHandle(window);
    if (handle != 0) {
        m_core.PostMessage(handle, WM_Y_ENDMODAL, 0, reinterpret_cast<intptr_t>(window));
    }
}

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

void YWindowSystemBase::WakeUp()
{
    const YWindowHandle first = m_windows != nullptr ? m_windows->GetFirstNativeWindow() : 0;
    if (first == 0) {
        m_core.PostThreadMessage(m_guiThread, WM_Y_WAKEUP, 0, 0);
    } else {
        m_core.PostMessage(first, WM_Y_WAKEUP, 0, 0);
    }
}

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

intptr_t YWindowSystemBase::WindowProc(YWindowHandle handle, uint32_t id, uintptr_t wParam, intptr_t lParam)
{
    auto* window = reinterpret_cast<YControl*>(m_core.GetUserData(handle));
    if (window == nullptr) {
        return DefaultProc(handle, id, wParam, lParam);
    }
    try {
        YMessageLoopCounterGuard check(*this, true);
        bool atOnce = false;
        intptr_t answer = 0;
        try {
            answer = HandleMessage(handle, window, id, wParam, lParam, atOnce);
        } catch (const YException&) {
            answer = 0;
        } catch (...) {
            YReportUnexpectedException("YWindowProc (messages)");
            answer = 0;
        }
        if (!atOnce && GetCallCount() <= 0) {
            YGlobalEventProcessor().ExecutePendingEvents();
        }
        return answer;
    } catch (const YException&) {
        // Refused while another thread is inside a counted call: a paint comes back later.
        if (id == WM_PAINT) {
            InvalidateNativeWindow(handle);
        }
        return 1;
    }
}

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
            m_core.PostMessage(handle, WM_Y_ENDMODAL, 0, reinterpret_cast<intptr_t>(window));
        } else {
            window->CloseWithOwnedWindows();
        }
        return 0;
    case WM_TIMER:
        if (wParam != 0) {
            reinterpret_cast<YControl*>(wParam)->OnTimer();
        }
        return 0;
    case WM_Y_INVALIDATE:
        if (lParam != 0) {
            reinterpret_cast<YControl*>(lParam)->Invalidate();
        }
        return 0;
    case WM_Y_SHOW:
        ShowNativeWindow(handle);
        return 0;
    case WM_Y_HIDE:
        HideNativeWindow(handle);
        return 0;
    default:
        return DefaultProc(handle, id, wParam, lParam);
    }
}

intptr_t YWindowSystemBase::PaintMessage(YWindowHandle handle, YControl* window)
{
    YLockGuard painting(m_paintLock, -1);
    YRect update;
    if (!m_core.GetUpdateRect(handle, update)) {
        return 0;
    }
    m_core.ValidateWindow(handle);
    window->CollectDirtyAreas(nullptr);
    window->RenderTree();
    return 0;
}
