// The native window-system interface: every operation through which controls, windows and styles
// reach native windows, placement, the message and modal loops, repaint requests, capture, cursor,
// input state and timers. The framework sees only this interface; a backend implements it.
#pragma once

#include <cstdint>

#include "core/YObject.h"
#include "core/YString.h"
#include "windowing/YGeometry.h"
#include "windowing/YMessage.h"

class YAlphaMask;
class YBitmap;
class YControl;
class YCursor;
class YDrawer;
class YWindows;

struct YWindowSystemIdentity
{
    int32_t version = 0;
    YString name;
    YString note;
};

struct YWindowSize
{
    int32_t width = 0;
    int32_t height = 0;
};

// Bits of the kind code.
namespace YWindowSystemKind {
inline constexpr int32_t MouseLeaveReports = 1;
inline constexpr int32_t LiveResizing = 2;
} // namespace YWindowSystemKind

// Bits of the input state, as the window procedure puts them into input events.
namespace YInputState {
inline constexpr uint8_t LeftButton = 0x01;
inline constexpr uint8_t MiddleButton = 0x02;
inline constexpr uint8_t RightButton = 0x04;
inline constexpr uint8_t Control = 0x10;
inline constexpr uint8_t Alt = 0x20;
inline constexpr uint8_t Shift = 0x40;
} // namespace YInputState

// "Window" is always a top-level window control that has its native window; rectangles are
// inclusive screen coordinates unless said otherwise.
class YWindowSystem : public YObject
{
public:
    ~YWindowSystem() override = default;

    // The name of the application that window managers group and find its windows by (the
    // class of the X11 class hint): the product a person sees, for every window made or
    // captioned from now on. Empty gives the framework's maker.
    static void SetApplicationClass(const YString& name);
    static YString GetApplicationClass();

    virtual int32_t GetKind() = 0;
    virtual YWindowSystemIdentity GetIdentity() = 0;
    // Binds the system to its windows object; the calling thread becomes the GUI thread. The
    // answer is non-zero when the window class was registered.
    virtual uint32_t Initialize(YWindows* windows) = 0;
    // The work area of the monitor nearest to the point, or of the primary monitor.
    virtual YRect GetWorkArea(const YPoint* point) = 0;
    virtual void SetEventFlags(bool mouse, bool keyboard) = 0;

    virtual void CreateNativeWindow(YControl* window, const YString& caption, bool applicationWindow,
                                    const YPoint& position, const YWindowSize& size, int32_t options) = 0;
    virtual void DestroyNativeWindow(YControl* window) = 0;
    virtual void OnWindowPrepared(YControl* window) = 0;
    virtual void SetOwner(YControl* window, YControl* owner, bool child) = 0;
    virtual void AttachToNativeParent(YControl* window, YWindowHandle parent) = 0;
    virtual YWindowHandle GetNativeHandle(YControl* window) = 0;
    // Whether the window's native window belongs to a thread other than the calling one.
    virtual bool IsOtherThreadsWindow(YControl* window) = 0;
    virtual bool IsVisible(YControl* window) = 0;
    virtual void SetCaption(YControl* window) = 0;
    virtual void SetPosition(YControl* window, const YPoint& position) = 0;
    virtual void SetSize(YControl* window, const YWindowSize& size) = 0;
    virtual void SetRectangle(YControl* window, const YRect& rectangle) = 0;
    virtual void SetRegion(YControl* window, const YAlphaMask& mask) = 0;
    virtual YRect GetRectangle(YControl* window) = 0;
    virtual void Maximize(YControl* window) = 0;
    virtual void Restore(YControl* window) = 0;
    virtual void Minimize(YControl* window) = 0;
    virtual bool IsMaximized(YControl* window) = 0;
    virtual bool IsMinimized(YControl* window) = 0;
    // At once on the GUI thread; from another thread the window's thread shows it later.
    virtual void Show(YControl* window) = 0;
    virtual void Hide(YControl* window) = 0;
    virtual void Activate(YControl* window) = 0;
    // The framework window in the foreground, or null when the foreground is not one of ours.
    virtual YControl* GetForegroundControl() = 0;

    // Loops (on the thread that created the windows concerned).
    virtual int32_t ProcessPendingMessages() = 0;
    // For work on the calling thread that answers its windows now and then: what is pending, and
    // what the thread does when its queue is idle (a walk's steps), until nothing is left.
    virtual void AnswerWhileWorking() = 0;
    // 0 after a quit request, else non-zero.
    virtual int32_t RunModalLoop(YControl* window) = 0;
    // From any thread.
    virtual void EndModalLoop(YControl* window, int32_t result) = 0;
    virtual void RunMessageLoop() = 0;
    virtual void PostQuit() = 0;
    // From any thread.
    virtual void WakeUp() = 0;

    virtual void DrawDragFrame(YControl* window, int32_t x, int32_t y, int32_t width, int32_t height,
                               bool erase) = 0;
    // The rectangle is in client coordinates of the control's window, right and bottom exclusive.
    // From any thread; without the direct flag the window's thread invalidates the control later.
    virtual void InvalidateRect(YControl* control, const YRect& rectangle, bool direct) = 0;
    virtual void UpdateWindow(YControl* control) = 0;
    virtual YDrawer* GetWindowDrawer(YControl* window) = 0;
    virtual bool CaptureWindowImage(YControl* window, YBitmap& bitmap) = 0;
    virtual void SetCapture(YControl* window, bool on) = 0;
    virtual void SetCursor(YControl* control, YCursor* cursor, int32_t options) = 0;
    virtual YPoint GetCursorPosition() = 0;
    virtual YPoint GetClientCursorPosition(YControl* window) = 0;
    virtual bool SetCursorPosition(YControl* window, int32_t x, int32_t y) = 0;
    virtual void TrackMouseLeave(YControl* window, bool on) = 0;
    // YInputState bits of the buttons and modifier keys held now.
    virtual uint8_t GetInputState() = 0;
    // A positive period starts or restarts the control's timer; 0 or below stops it.
    virtual void SetTimer(YControl* control, int32_t period) = 0;

    // The title of the top-most window under a screen point, ours or another program's.
    virtual YString GetWindowTitleAt(const YPoint& point) = 0;
    // The millisecond time of the system's clock, wrapping at 32 bits.
    virtual uint32_t GetTime() = 0;
};
