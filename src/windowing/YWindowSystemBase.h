// What every backend of the window system shares, written once on the message core: the window
// class, the message-loop counter and its guard, the pump, the modal and plain loops, the private
// messages, control timers and the framework's window procedure. A backend adds the native side.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "core/YLock.h"
#include "core/YString.h"
#include "windowing/YMessageCore.h"
#include "windowing/YWindowSystem.h"

class YWindowSystemBase;

// Private window messages.
inline constexpr uint32_t WM_Y_ENDMODAL = WM_USER;       // lParam: the window whose modal loop ends
inline constexpr uint32_t WM_Y_WAKEUP = WM_USER + 1;     // wakes the GUI thread
inline constexpr uint32_t WM_Y_INVALIDATE = WM_USER + 2; // lParam: the control to invalidate
inline constexpr uint32_t WM_Y_SHOW = WM_USER + 3;       // shows the window
inline constexpr uint32_t WM_Y_HIDE = WM_USER + 4;       // hides the window

// The scoped guard of the message-loop counter. The counting form counts a window-system call for
// its scope and makes the calling thread the counter's owner; the check form throws "MessageLoopCounter
// not available." when another thread is inside a counted call.
class YMessageLoopCounterGuard
{
public:
    YMessageLoopCounterGuard(YWindowSystemBase& system, bool check);
    YMessageLoopCounterGuard(const YMessageLoopCounterGuard&) = delete;
    YMessageLoopCounterGuard& operator=(const YMessageLoopCounterGuard&) = delete;
    ~YMessageLoopCounterGuard();

private:
    YWindowSystemBase& m_system;
    bool m_check;
};

class YWindowSystemBase : public YWindowSystem
{
public:
    // The pump's limits: messages per call, and paints, timers and wake-ups in a row.
    static constexpr int32_t PumpMessageLimit = 1024;
    static constexpr int32_t PumpRunLimit = 10;
    // Bits of the event flags.
    static constexpr uint8_t MouseEvents = 1;
    static constexpr uint8_t KeyboardEvents = 2;

    // The core must outlive the window system.
    explicit YWindowSystemBase(YMessageCore& core);
    // Unregisters the window class.
    ~YWindowSystemBase() override;

    int32_t GetKind() override;
    uint32_t Initialize(YWindows* windows) override;
    void SetEventFlags(bool mouse, bool keyboard) override;
    YWindowHandle GetNativeHandle(YControl* window) override;
    void OnWindowPrepared(YControl* window) override;
    YControl* GetForegroundControl() override;

    int32_t ProcessPendingMessages() override;
    int32_t RunModalLoop(YControl* window) override;
    void EndModalLoop(YControl* window, int32_t result) override;
    void RunMessageLoop() override;
    void PostQuit() override;
    void WakeUp() override;
    void SetTimer(YControl* control, int32_t period) override;
    uint32_t GetTime() override;

    // The procedure of the framework's window class.
    intptr_t WindowProc(YWindowHandle handle, uint32_t id, uintptr_t wParam, intptr_t lParam);

    YMessageCore& GetCore() noexcept { return m_core; }
    YWindows* GetWindows() const noexcept { return m_windows; }
    const YString& GetClassName() const noexcept { return m_className; }
    std::thread::id GetGuiThread() const noexcept { return m_guiThread; }
    uint8_t GetEventFlags() const noexcept { return m_eventFlags.load(std::memory_order_relaxed); }
    // Counted calls now in progress on any thread.
    int32_t GetCallCount();
    // Held while a window paints.
    YLock& GetPaintLock() noexcept { return m_paintLock; }

protected:
    // Backends whose core goes before the base call it in their destructor.
    void UnregisterWindowClass();

    // The native side.
    virtual YWindowHandle GetForegroundWindow() = 0;
    virtual void ShowNativeWindow(YWindowHandle window) = 0;
    virtual void HideNativeWindow(YWindowHandle window) = 0;
    // Marks the whole client area for repainting.
    virtual void InvalidateNativeWindow(YWindowHandle window) = 0;
    virtual void SetNativeTimer(YWindowHandle window, uintptr_t id, uint32_t period) = 0;
    virtual void KillNativeTimer(YWindowHandle window, uintptr_t id) = 0;
    // What the system does with a message the procedure leaves to it.
    virtual intptr_t DefaultProc(YWindowHandle window, uint32_t id, uintptr_t wParam, intptr_t lParam);
    // The WM_PAINT row: the update region is validated and the window's tree painted.
    virtual intptr_t PaintMessage(YWindowHandle handle, YControl* window);

private:
    friend class YMessageLoopCounterGuard;

    // One row of the window procedure; atOnce: answered without running posted events.
    intptr_t HandleMessage(YWindowHandle handle, YControl* window, uint32_t id, uintptr_t wParam,
                           intptr_t lParam, bool& atOnce);

    YMessageCore& m_core;
    YWindows* m_windows = nullptr;
    std::thread::id m_guiThread;
    std::atomic<uint8_t> m_eventFlags{0};
    YString m_className;
    bool m_classRegistered = false;

    // The message-loop counter, under the counter lock. The owner is the thread that entered a
    // counted call last; it is not restored when the call ends.
    YLock m_counterLock;
    int32_t m_callCount = 0;
    std::thread::id m_counterOwner;
    YLock m_paintLock;
};
