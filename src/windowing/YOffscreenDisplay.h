// A display without a screen: native windows are records with the framework's backing bitmaps,
// input is injected from any thread and routed as the system routes it, a virtual millisecond clock
// drives timers and double clicks, and the screen can be composed into one bitmap. It owns the
// message core that its windows' threads run on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/YString.h"
#include "windowing/YGeometry.h"
#include "windowing/YMessage.h"
#include "windowing/YMessageCore.h"
#include "windowing/YRegion.h"

class YBitmap;
class YNativeCursor;

class YOffscreenDisplay : private YMessageWaiter
{
public:
    struct Monitor
    {
        YRect rect;
        YRect workArea; // inclusive, never empty
    };

    enum class Button
    {
        Left,
        Right,
        Middle
    };

    // A native window as the display keeps it. Rectangles are inclusive screen coordinates; the
    // region is in window coordinates.
    struct WindowState
    {
        YRect rect;
        bool visible = false;
        bool minimized = false;
        YWindowHandle owner = 0;
        YWindowHandle nativeParent = 0;
        std::optional<YRegion> region;
        YString caption;
        const YNativeCursor* cursor = nullptr;
        const YBitmap* backingBitmap = nullptr;
        bool acceptsFiles = false;
        bool foreign = false; // a window of another program
    };

    // The virtual clock starts here, so that no test meets tick 0 by accident.
    static constexpr uint32_t StartTick = 1000;

    // One 1280 x 1024 monitor whose work area leaves out a 40-pixel strip at the bottom.
    YOffscreenDisplay();
    ~YOffscreenDisplay() override;
    YOffscreenDisplay(const YOffscreenDisplay&) = delete;
    YOffscreenDisplay& operator=(const YOffscreenDisplay&) = delete;

    YMessageCore& GetCore() noexcept { return m_core; }

    // The virtual clock. A waiting loop advances it by itself only when every thread with a queue
    // on the display waits, to the earliest due timer or idle-hook deadline.
    uint32_t Now() const noexcept { return m_now.load(std::memory_order_acquire); }
    void SetClock(uint32_t tick);
    void AdvanceClock(uint32_t milliseconds);
    // Dispatches the calling thread's messages until none, no due timer and no paint remains, at
    // most the given number; false when the bound ended it.
    bool RunUntilIdle(int32_t maxMessages = 10000) { return m_core.RunUntilIdle(maxMessages); }

    // Monitors; the first is the primary one. Empty lists and empty work areas are refused.
    bool SetMonitors(const std::vector<Monitor>& monitors);
    std::vector<Monitor> GetMonitors() const;
    // The monitor containing the point, else the nearest one.
    Monitor MonitorFromPoint(const YPoint& point) const;
    // The bounding rectangle of all monitors.
    YRect GetVirtualScreen() const;

    // Native calls of the window system, each written to the call log. Windows are made hidden and
    // on top, belong to the calling thread, and answer 0 for an unknown class.
    YWindowHandle CreateWindow(const YString& className, const YRect& rectangle, const YString& caption,
                               intptr_t userData = 0);
    bool DestroyWindow(YWindowHandle window);
    void SetRectangle(YWindowHandle window, const YRect& rectangle);
    void Show(YWindowHandle window);
    void Hide(YWindowHandle window);
    void SetMinimized(YWindowHandle window, bool minimized);
    void SetRegion(YWindowHandle window, std::optional<YRegion> region);
    void SetCaption(YWindowHandle window, const YString& caption);
    void SetOwner(YWindowHandle window, YWindowHandle owner);
    void SetNativeParent(YWindowHandle window, YWindowHandle parent);
    void SetBackingBitmap(YWindowHandle window, const YBitmap* bitmap);
    void SetAcceptsFiles(YWindowHandle window, bool accepts);
    void BringToTop(YWindowHandle window);
    void SetCapture(YWindowHandle window);
    void ReleaseCapture();
    void SetCursor(YWindowHandle window, const YNativeCursor* cursor);
    // Moves the pointer as the program asks, with the moves and leaves that follow; false (and
    // nothing moves) while warps are refused.
    bool WarpPointer(const YPoint& point);
    bool SetTimer(YWindowHandle window, uintptr_t id, uint32_t period);
    bool KillTimer(YWindowHandle window, uintptr_t id);
    // Brings the window to the top, makes it the foreground window and gives it the focus.
    void Activate(YWindowHandle window);
    // One WM_MOUSELEAVE when the pointer leaves the window (at once when it is not over it).
    void TrackMouseLeave(YWindowHandle window);
    // Inverts the outline of the rectangle (screen coordinates) on the screen; the same call again
    // puts the pixels back.
    void InvertFrame(const YRect& rectangle);
    void InvalidateWhole(YWindowHandle window);

    // Queries.
    std::optional<WindowState> GetWindow(YWindowHandle window) const;
    // Bottom to top.
    std::vector<YWindowHandle> GetZOrder() const;
    // The top-most visible window (ours or foreign) whose rectangle and region contain the point.
    YWindowHandle WindowFromPoint(const YPoint& point) const;
    YString GetWindowTitle(YWindowHandle window) const;
    // A visible window of ours with this caption, or 0.
    YWindowHandle FindShownWindow(const YString& caption) const;
    YWindowHandle GetCapture() const;
    YWindowHandle GetFocus() const;
    YWindowHandle GetForeground() const;
    YPoint GetPointerPosition() const;
    // Buttons (VK_LBUTTON, VK_RBUTTON, VK_MBUTTON) and keys held now.
    bool IsKeyDown(int32_t virtualKey) const;
    std::vector<std::string> GetCallLog() const;
    void ClearCallLog();

    // Injection for tests and tools, from any thread. Each call updates the display and posts the
    // resulting messages to the owner of the target window under the display's lock, so messages
    // arrive in the order of the calls.
    void MovePointer(const YPoint& point);
    void PressButton(Button button, const YPoint& point);
    void ReleaseButton(Button button, const YPoint& point);
    void TurnWheel(int32_t delta, const YPoint& point);
    // To the focus window; a character also gives WM_CHAR.
    void PressKey(int32_t virtualKey, char16_t character = 0);
    void ReleaseKey(int32_t virtualKey);
    // The focus moves to the window (ours, foreign, or 0 for none), which becomes the foreground.
    void MoveFocus(YWindowHandle window);
    void RequestClose(YWindowHandle window);
    // WM_SIZE with SIZE_MAXIMIZED and the work area's size of the window's monitor.
    void RequestMaximize(YWindowHandle window);
    // WM_SIZING with the edge and the proposed rectangle (right and bottom exclusive, as the system
    // passes it); the procedure may change it, and GetSizingRectangle shows the result.
    bool RequestSizing(YWindowHandle window, uintptr_t edge, const YRect& proposed);
    YRect GetSizingRectangle(YWindowHandle window) const;
    // WM_DROPFILES with a drop handle when the window accepts files; the drop lives until finished.
    bool DropFiles(YWindowHandle window, const YPoint& point, const std::vector<YString>& paths);
    uint32_t GetDropFileCount(uintptr_t drop) const;
    std::optional<YString> GetDropFile(uintptr_t drop, uint32_t index) const;
    void FinishDrop(uintptr_t drop);
    // Makes the program's pointer moves fail, as a system that forbids them does.
    void RefuseWarps(bool refuse);
    // A window of another program, on top.
    YWindowHandle AddForeignWindow(const YString& title, const YRect& rectangle);

    // Composes the visible windows in z-order, clipped by their regions, with the inverted frames,
    // into one bitmap of the virtual screen. The windows' threads must not paint meanwhile.
    void CaptureScreen(YBitmap& screen) const;

private:
    struct Record : WindowState
    {
        std::deque<std::unique_ptr<YRect>> sizingRectangles;
        bool trackingLeave = false;
    };
    struct Drop
    {
        std::vector<YString> paths;
        YPoint point;
    };
    struct WaitState
    {
        bool wakePending = false;
        bool waiting = false;
        std::optional<uint32_t> due;
    };

    // The waiter of the message core.
    void OnQueueCreated(YMessageQueue& queue) override;
    void OnQueueDestroyed(YMessageQueue& queue) override;
    void Wait(YMessageQueue& queue, std::unique_lock<std::mutex>& lock, std::optional<uint32_t> due) override;
    void Wake(YMessageQueue& queue) override;
    bool CanClockMove(std::thread::id thread, const std::vector<std::thread::id>& awaited) override;
    void HoldClock(std::thread::id thread, bool hold) override;
    void AdvanceIfAllWaitLocked();
    // The wait state of the thread's queue, or null.
    const WaitState* FindWaitLocked(std::thread::id thread) const;

    // Under m_mutex.
    Record* Find(YWindowHandle window);
    const Record* Find(YWindowHandle window) const;
    void Log(std::string entry);
    YWindowHandle HitLocked(const YPoint& point) const;
    Monitor MonitorLocked(const YPoint& point) const;
    YWindowHandle MouseTargetLocked(const YPoint& point) const;
    void PointerMovedLocked(const YPoint& point);
    void PostMouseLocked(uint32_t id, const YPoint& point, int32_t wheelDelta);
    void ChangeButton(Button button, const YPoint& point, bool down);
    uintptr_t MouseKeyBitsLocked() const;
    void ChangeFocusLocked(YWindowHandle window);
    void RaiseLocked(YWindowHandle window);

    // Waiting: state of every queue on the display, under m_waitMutex (taken after a queue's lock).
    std::atomic<uint32_t> m_now{StartTick};
    std::mutex m_waitMutex;
    std::condition_variable m_waitChanged;
    std::unordered_map<YMessageQueue*, WaitState> m_waitStates;
    // Threads that wait in real time for work the clock knows nothing of.
    std::set<std::thread::id> m_clockHolders;

    // The display's state, under m_mutex (taken before any queue's lock).
    mutable std::mutex m_mutex;
    bool m_refuseWarps = false;
    std::vector<Monitor> m_monitors;
    std::unordered_map<YWindowHandle, Record> m_records;
    std::vector<YWindowHandle> m_zOrder; // bottom to top
    std::vector<YRect> m_frames;
    YWindowHandle m_capture = 0;
    YWindowHandle m_focus = 0;
    YWindowHandle m_foreground = 0;
    YPoint m_pointer;
    std::set<int32_t> m_keysDown;
    std::unordered_map<uintptr_t, Drop> m_drops;
    uintptr_t m_nextDrop = 1;
    std::vector<std::string> m_log;

    // Last, so that it goes first: its queues are released while the waiting state still exists.
    YMessageCore m_core;
};
