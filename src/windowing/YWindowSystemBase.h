// What every backend of the window system shares, written once on the message core: the window
// class, the message-loop counter and its guard, the pump, the modal and plain loops, the private
// messages, control timers, the framework's window procedure, the window descriptors with their
// placement and painting from the backing bitmap. A backend adds the native side.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/YLock.h"
#include "core/YString.h"
#include "windowing/YMessageCore.h"
#include "windowing/YWindowSystem.h"

class YMSWindowsWindowDescriptor;
class YNativeCursor;
class YRegion;
class YWindowSystemBase;

// Private window messages.
inline constexpr uint32_t WM_Y_ENDMODAL = WM_USER; // lParam: the window whose modal loop ends
// wParam of WM_Y_ENDMODAL when the loop ends without a result (a close by the system); 0: a
// result was set first.
inline constexpr uintptr_t EndWithoutResult = 1;
inline constexpr uint32_t WM_Y_WAKEUP = WM_USER + 1;     // wakes the GUI thread
inline constexpr uint32_t WM_Y_INVALIDATE = WM_USER + 2; // lParam: the control to invalidate
inline constexpr uint32_t WM_Y_SHOW = WM_USER + 3;       // shows the window
inline constexpr uint32_t WM_Y_HIDE = WM_USER + 4;       // hides the window

// The scoped guard of the message-loop counter. The counting form counts a window-system call for
// its scope, for the calling thread; the check form throws "MessageLoopCounter not available." when
// another thread is inside a counted call. A thread's own calls never make it refuse: a pump that
// opens a box must still serve it.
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
    // A window's shape keeps the pixels of its mask with at least this coverage.
    static constexpr uint8_t RegionThreshold = 100;

    // The core must outlive the window system.
    explicit YWindowSystemBase(YMessageCore& core);
    // Unregisters the window class.
    ~YWindowSystemBase() override;

    int32_t GetKind() override;
    uint32_t Initialize(YWindows* windows) override;
    void SetEventFlags(bool mouse, bool keyboard) override;
    YWindowHandle GetNativeHandle(YControl* window) override;
    bool IsOtherThreadsWindow(YControl* window) override;
    void OnWindowPrepared(YControl* window) override;
    YControl* GetForegroundControl() override;

    // Native windows. Creation throws a YException when the system makes no window.
    void CreateNativeWindow(YControl* window, const YString& caption, bool applicationWindow,
                            const YPoint& position, const YWindowSize& size, int32_t options) override;
    void DestroyNativeWindow(YControl* window) override;
    void SetOwner(YControl* window, YControl* owner, bool child) override;
    void AttachToNativeParent(YControl* window, YWindowHandle parent) override;
    bool IsVisible(YControl* window) override;
    void SetCaption(YControl* window) override;
    void SetPosition(YControl* window, const YPoint& position) override;
    void SetSize(YControl* window, const YWindowSize& size) override;
    void SetRectangle(YControl* window, const YRect& rectangle) override;
    void SetRegion(YControl* window, const YAlphaMask& mask) override;
    YRect GetRectangle(YControl* window) override;
    // The emulated maximise: the native window stays a normal window placed over the work area.
    void Maximize(YControl* window) override;
    void Restore(YControl* window) override;
    void Minimize(YControl* window) override;
    bool IsMaximized(YControl* window) override;
    bool IsMinimized(YControl* window) override;
    void Show(YControl* window) override;
    // Also starts the input deadline of the windows object.
    void Hide(YControl* window) override;
    void Activate(YControl* window) override;

    void DrawDragFrame(YControl* window, int32_t x, int32_t y, int32_t width, int32_t height,
                       bool erase) override;
    void InvalidateRect(YControl* control, const YRect& rectangle, bool direct) override;
    void UpdateWindow(YControl* control) override;
    YDrawer* GetWindowDrawer(YControl* window) override;
    bool CaptureWindowImage(YControl* window, YBitmap& bitmap) override;
    void SetCapture(YControl* window, bool on) override;
    // The native cursor is made once per cursor and kept in the cursor's tag table.
    void SetCursor(YControl* control, YCursor* cursor, int32_t options) override;
    YPoint GetCursorPosition() override;
    YPoint GetClientCursorPosition(YControl* window) override;
    bool SetCursorPosition(YControl* window, int32_t x, int32_t y) override;

    // Brings the window's backing bitmap up to date and shows the paint rectangle of it (client
    // coordinates, right and bottom exclusive). On the window's thread, under the paint lock.
    void PaintWindow(YControl* window, const YRect& paint);
    // The window's descriptor, or null before its native window is made.
    static YMSWindowsWindowDescriptor* GetDescriptor(YControl* window);

    int32_t ProcessPendingMessages() override;
    void AnswerWhileWorking() override;
    int32_t RunModalLoop(YControl* window) override;
    void EndModalLoop(YControl* window, int32_t result) override;
    void RunMessageLoop() override;
    void PostQuit() override;
    void WakeUp() override;
    void SetTimer(YControl* control, int32_t period) override;
    uint32_t GetTime() override;

    // The procedure of the framework's window class.
    intptr_t WindowProc(YWindowHandle handle, uint32_t id, uintptr_t wParam, intptr_t lParam);
    // The mouse rows of the procedure: the event of one mouse message for the window's tree; use
    // current state: the pointer's position and the input state now instead of the message's.
    intptr_t WndProcMouse(uintptr_t wParam, intptr_t lParam, YControl* window, int32_t type, int32_t delta,
                          bool useCurrentState, bool press);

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

    // The native side. Rectangles are inclusive screen coordinates.
    // A hidden top-level window of the framework's class; 0 when the system makes none. A window
    // that is no application window gets no taskbar entry.
    virtual YWindowHandle CreateNativeHandle(const YString& caption, bool applicationWindow,
                                             const YRect& rectangle) = 0;
    virtual void DestroyNativeHandle(YWindowHandle window) = 0;
    // The native parent (0: a top-level window again).
    virtual void SetNativeParent(YWindowHandle window, YWindowHandle parent) = 0;
    virtual void SetNativeCaption(YWindowHandle window, const YString& caption) = 0;
    virtual YRect GetNativeRectangle(YWindowHandle window) = 0;
    virtual void MoveNativeWindow(YWindowHandle window, const YRect& rectangle, bool repaint) = 0;
    // The window's shape in window coordinates.
    virtual void SetNativeRegion(YWindowHandle window, const YRegion& region) = 0;
    virtual bool IsNativeVisible(YWindowHandle window) = 0;
    virtual bool IsNativeMinimized(YWindowHandle window) = 0;
    virtual void MinimizeNativeWindow(YWindowHandle window) = 0;
    virtual void RestoreNativeWindow(YWindowHandle window) = 0;
    // The foreground window (an embedded window's foreign parent) and the window with the focus.
    virtual void ActivateNativeWindow(YWindowHandle foreground, YWindowHandle focus) = 0;
    // 0 releases the capture.
    virtual void SetNativeCapture(YWindowHandle window) = 0;
    virtual void SetNativeCursor(YWindowHandle window, const YNativeCursor& cursor) = 0;
    virtual YPoint GetNativePointer() = 0;
    // False when the system refused to move the pointer.
    virtual bool SetNativePointer(const YPoint& point) = 0;
    // Inverts the outline of the rectangle on the screen.
    virtual void InvertScreenFrame(const YRect& rectangle) = 0;
    // Copies the paint rectangle (client coordinates, right and bottom exclusive) of the backing
    // bitmap to the screen.
    virtual void PresentBackingBitmap(YWindowHandle window, const YBitmap& bitmap, const YRect& paint) = 0;
    virtual void SetNativeAcceptsFiles(YWindowHandle window, bool accepts) = 0;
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
    // The drop handle of WM_DROPFILES: its number of files, one name whole (false when it cannot be
    // given), and the end of the drop. A backend without drops has none.
    virtual uint32_t GetDroppedFileCount(uintptr_t drop);
    virtual bool GetDroppedFile(uintptr_t drop, uint32_t index, YString& name);
    virtual void FinishDroppedFiles(uintptr_t drop);
    // The proposed rectangle (right and bottom exclusive) within the window's sizes, as the system's
    // sizing message is answered.
    static void ClampSizing(YControl* window, YRect& proposed);

private:
    friend class YMessageLoopCounterGuard;

    // Whether a refused message is given back later rather than lost: input, focus, size and the
    // private commands. Paints come back by themselves, timers fire again, and a sizing message
    // points into its sender's memory.
    static bool ReturnsAfterRefusal(uint32_t id) noexcept;
    // The modal loop proper: until the window has a result, its loop is ended, or a quit comes.
    int32_t RunModalLoopUntilItEnds(YControl* window);
    // Keeps the refused message until a counted call ends, or gives it back at once when none is
    // in progress any more.
    void KeepRefused(const YMessage& message);

    // The control that a queued message names, when it is still in the window's tree: one destroyed
    // since the message was queued has left it.
    static YControl* FindLiveControl(YControl* window, uintptr_t control);
    // One row of the window procedure; atOnce: answered without running posted events.
    intptr_t HandleMessage(YWindowHandle handle, YControl* window, uint32_t id, uintptr_t wParam,
                           intptr_t lParam, bool& atOnce);
    // The input rows; what is no input goes to the default processing.
    intptr_t InputMessage(YWindowHandle handle, YControl* window, uint32_t id, uintptr_t wParam,
                          intptr_t lParam, bool& atOnce);
    static int32_t MouseType(uint32_t id) noexcept;
    intptr_t KeyMessage(YWindowHandle handle, YControl* window, uint32_t id, uintptr_t wParam,
                        intptr_t lParam, int32_t type);
    void DispatchWindowFocus(YControl* window, bool gained, YControl* other);
    // The framework window of a native window of our class that the windows object still lists.
    YControl* FrameworkWindowOf(YWindowHandle handle);
    void KillFocusMessage(YControl* window, YWindowHandle other);
    void SizeMessage(YWindowHandle handle, YControl* window, uintptr_t kind, intptr_t lParam);
    intptr_t DropFilesMessage(YWindowHandle handle, YControl* window, uint32_t id, uintptr_t drop,
                              intptr_t lParam, bool& atOnce);

    YMessageCore& m_core;
    YWindows* m_windows = nullptr;
    std::thread::id m_guiThread;
    std::atomic<uint8_t> m_eventFlags{0};
    YString m_className;
    bool m_classRegistered = false;

    // Whether a thread other than the calling one is inside a counted call; under the counter lock.
    bool AnotherThreadCallsLocked() const;

    // The message-loop counter, under the counter lock: all counted calls in progress, and the
    // threads inside them with their depths.
    YLock m_counterLock;
    int32_t m_callCount = 0;
    std::vector<std::pair<std::thread::id, int32_t>> m_callsByThread;
    // Messages the window procedure refused while another thread was inside a counted call, given
    // back to their queues when a counted call ends; under the counter lock.
    std::vector<YMessage> m_refused;
    // The threads whose queues are held until those messages are back.
    std::vector<std::thread::id> m_heldThreads;
    YLock m_paintLock;
    // Top-level windows each kept above an owner that another thread runs, as (window, owner): the
    // owner's activation goes to such a window while it shows. Under its own lock.
    std::mutex m_ownedElsewhereMutex;
    std::vector<std::pair<YWindowHandle, YWindowHandle>> m_ownedElsewhere;
};
