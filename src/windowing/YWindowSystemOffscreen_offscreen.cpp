/*
 * Turns the windowing operations of the base class into calls on one YOffscreenDisplay, so that
 * window state lives in the display's records and not here. The base class is built on the
 * display's message core, so the display has to exist before the base and is either allocated by
 * the default constructor or supplied by the caller. Handles made by CreateNativeHandle pass
 * unchanged through the other overrides, and the queries read the display at the time of the call.
 * The only state of its own is the ownership of the display and two atomic test switches, which
 * GetKind and CreateNativeHandle consult on each call.
 */
#include "windowing/YWindowSystemOffscreen.h"

#include "controls/YControl.h"
#include "windowing/YBitmap.h"

// The display is allocated in the delegation because the base constructor needs its core before
// any member of this class exists.
YWindowSystemOffscreen::YWindowSystemOffscreen() : YWindowSystemOffscreen(*new YOffscreenDisplay)
{
    // Only this constructor fills the owner; with a caller's display it stays empty and the
    // destructor deletes nothing.
    m_ownDisplay.reset(&m_display);
}

YWindowSystemOffscreen::YWindowSystemOffscreen(YOffscreenDisplay& display)
    : YWindowSystemBase(display.GetCore()), m_display(display)
{
}

YWindowSystemOffscreen::~YWindowSystemOffscreen()
{
    // An own display goes before the base; the class leaves its core first.
    UnregisterWindowClass();
}

int32_t YWindowSystemOffscreen::GetKind()
{
    const int32_t kind = YWindowSystemBase::GetKind();
    // Clears the one flag and leaves the base's other bits alone. The switch is read on every
    // call, so a change shows at the next query.
    return m_liveResizing.load() ? kind : kind & ~YWindowSystemKind::LiveResizing;
}

YWindowSystemIdentity YWindowSystemOffscreen::GetIdentity()
{
    return YWindowSystemIdentity{0, YString("Offscreen window system"),
                                 YString("Windows kept as bitmaps, input injected")};
}

YRect YWindowSystemOffscreen::GetWorkArea(const YPoint* point)
{
    // Without a point the first monitor in the list answers, so the list must not be empty.
    if (point == nullptr) {
        return m_display.GetMonitors().front().workArea;
    }
    return m_display.MonitorFromPoint(*point).workArea;
}

void YWindowSystemOffscreen::SetOwner(YControl* window, YControl* owner, bool child)
{
    YWindowSystemBase::SetOwner(window, owner, child);
    // The handle is 0 for a child, for no owner and for an owner whose native window is not
    // created yet. The display is told even then, so an earlier owner is replaced.
    const YWindowHandle ownerHandle =
        !child && owner != nullptr && owner->nativeWindowCreated ? GetNativeHandle(owner) : 0;
    m_display.SetOwner(GetNativeHandle(window), ownerHandle);
}

void YWindowSystemOffscreen::TrackMouseLeave(YControl* window, bool on)
{
    // Switching off sends nothing to the display, so a request made earlier is not withdrawn here.
    if (on) {
        m_display.TrackMouseLeave(GetNativeHandle(window));
    }
}

uint8_t YWindowSystemOffscreen::GetInputState()
{
    // Collects one bit per held button or modifier: left button and Shift down give LeftButton |
    // Shift. VK_MENU is the Alt key.
    uint8_t state = 0;
    state |= m_display.IsKeyDown(VK_LBUTTON) ? YInputState::LeftButton : 0;
    state |= m_display.IsKeyDown(VK_MBUTTON) ? YInputState::MiddleButton : 0;
    state |= m_display.IsKeyDown(VK_RBUTTON) ? YInputState::RightButton : 0;
    state |= m_display.IsKeyDown(VK_CONTROL) ? YInputState::Control : 0;
    state |= m_display.IsKeyDown(VK_MENU) ? YInputState::Alt : 0;
    state |= m_display.IsKeyDown(VK_SHIFT) ? YInputState::Shift : 0;
    return state;
}

YString YWindowSystemOffscreen::GetWindowTitleAt(const YPoint& point)
{
    return m_display.GetWindowTitle(m_display.WindowFromPoint(point));
}

// The native side: the display's records.

YWindowHandle YWindowSystemOffscreen::CreateNativeHandle(const YString& caption, bool, const YRect& rectangle)
{
    int32_t failing = m_failedCreations.load();
    // Each forced failure uses up one count. A failed exchange reloads the counter and tests it
    // again, so threads creating at once never take it below zero: with a count of 2 and three
    // creations, two return 0 and the third reaches the display.
    while (failing > 0) {
        if (m_failedCreations.compare_exchange_weak(failing, failing - 1)) {
            return 0;
        }
    }
    return m_display.CreateWindow(GetClassName(), rectangle, caption);
}

void YWindowSystemOffscreen::DestroyNativeHandle(YWindowHandle window)
{
    m_display.DestroyWindow(window);
}

void YWindowSystemOffscreen::SetNativeParent(YWindowHandle window, YWindowHandle parent)
{
    m_display.SetNativeParent(window, parent);
}

void YWindowSystemOffscreen::SetNativeCaption(YWindowHandle window, const YString& caption)
{
    m_display.SetCaption(window, caption);
}

YRect YWindowSystemOffscreen::GetNativeRectangle(YWindowHandle window)
{
    // A handle without a record gives a default rectangle; the visible and minimized queries
    // answer false in that case.
    const std::optional<YOffscreenDisplay::WindowState> state = m_display.GetWindow(window);
    return state ? state->rect : YRect{};
}

void YWindowSystemOffscreen::MoveNativeWindow(YWindowHandle window, const YRect& rectangle, bool repaint)
{
    // The rectangle is set first, so the invalidation applies to the window as moved.
    m_display.SetRectangle(window, rectangle);
    if (repaint) {
        m_display.InvalidateWhole(window);
    }
}

void YWindowSystemOffscreen::SetNativeRegion(YWindowHandle window, const YRegion& region)
{
    m_display.SetRegion(window, region);
}

bool YWindowSystemOffscreen::IsNativeVisible(YWindowHandle window)
{
    const std::optional<YOffscreenDisplay::WindowState> state = m_display.GetWindow(window);
    return state && state->visible;
}

bool YWindowSystemOffscreen::IsNativeMinimized(YWindowHandle window)
{
    const std::optional<YOffscreenDisplay::WindowState> state = m_display.GetWindow(window);
    return state && state->minimized;
}

void YWindowSystemOffscreen::MinimizeNativeWindow(YWindowHandle window)
{
    m_display.SetMinimized(window, true);
}

void YWindowSystemOffscreen::RestoreNativeWindow(YWindowHandle window)
{
    m_display.SetMinimized(window, false);
}

void YWindowSystemOffscreen::ActivateNativeWindow(YWindowHandle foreground, YWindowHandle)
{
    // The display keeps one window for the foreground and the focus.
    m_display.Activate(foreground);
}

void YWindowSystemOffscreen::SetNativeCapture(YWindowHandle window)
{
    // Handle 0 means that the capture ends.
    if (window != 0) {
        m_display.SetCapture(window);
    } else {
        m_display.ReleaseCapture();
    }
}

void YWindowSystemOffscreen::SetNativeCursor(YWindowHandle window, const YNativeCursor& cursor)
{
    m_display.SetCursor(window, &cursor);
}

YPoint YWindowSystemOffscreen::GetNativePointer()
{
    return m_display.GetPointerPosition();
}

bool YWindowSystemOffscreen::SetNativePointer(const YPoint& point)
{
    return m_display.WarpPointer(point);
}

void YWindowSystemOffscreen::InvertScreenFrame(const YRect& rectangle)
{
    m_display.InvertFrame(rectangle);
}

// Passes the bitmap's address and copies no pixels, so the paint rectangle is not needed, and the
// bitmap must stay alive while the display may still compose from it.
void YWindowSystemOffscreen::PresentBackingBitmap(YWindowHandle window, const YBitmap& bitmap, const YRect&)
{
    // The virtual screen reads the backing bitmap itself when it is composed.
    m_display.SetBackingBitmap(window, &bitmap);
}

void YWindowSystemOffscreen::SetNativeAcceptsFiles(YWindowHandle window, bool accepts)
{
    m_display.SetAcceptsFiles(window, accepts);
}

YWindowHandle YWindowSystemOffscreen::GetForegroundWindow()
{
    return m_display.GetForeground();
}

void YWindowSystemOffscreen::ShowNativeWindow(YWindowHandle window)
{
    m_display.Show(window);
}

void YWindowSystemOffscreen::HideNativeWindow(YWindowHandle window)
{
    m_display.Hide(window);
}

void YWindowSystemOffscreen::InvalidateNativeWindow(YWindowHandle window)
{
    m_display.InvalidateWhole(window);
}

void YWindowSystemOffscreen::SetNativeTimer(YWindowHandle window, uintptr_t id, uint32_t period)
{
    m_display.SetTimer(window, id, period);
}

// A timer is named by window and id together, so both must match those given to SetNativeTimer.
void YWindowSystemOffscreen::KillNativeTimer(YWindowHandle window, uintptr_t id)
{
    m_display.KillTimer(window, id);
}

uint32_t YWindowSystemOffscreen::GetDroppedFileCount(uintptr_t drop)
{
    return m_display.GetDropFileCount(drop);
}

bool YWindowSystemOffscreen::GetDroppedFile(uintptr_t drop, uint32_t index, YString& name)
{
    std::optional<YString> file = m_display.GetDropFile(drop, index);
    // On failure the caller's name keeps its old value; it is written only when the display has a
    // file at that index.
    if (!file) {
        return false;
    }
    name = *file;
    return true;
}

void YWindowSystemOffscreen::FinishDroppedFiles(uintptr_t drop)
{
    m_display.FinishDrop(drop);
}
