#include "windowing/YWindowSystemOffscreen.h"

#include "controls/YControl.h"
#include "windowing/YMSWindowsWindowDescriptor.h"

YWindowSystemOffscreen::YWindowSystemOffscreen() : YWindowSystemOffscreen(*new YOffscreenDisplay)
{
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
    return m_liveResizing.load() ? kind : kind & ~YWindowSystemKind::LiveResizing;
}

YWindowSystemIdentity YWindowSystemOffscreen::GetIdentity()
{
    return YWindowSystemIdentity{0, YString("Offscreen window system"),
                                 YString("Windows kept as bitmaps, input injected")};
}

YRect YWindowSystemOffscreen::GetWorkArea(const YPoint* point)
{
    if (point == nullptr) {
        return m_display.GetMonitors().front().workArea;
    }
    return m_display.MonitorFromPoint(*point).workArea;
}

void YWindowSystemOffscreen::CreateNativeWindow(YControl* window, const YString& caption, bool,
                                                const YPoint& position, const YWindowSize& size, int32_t)
{
    auto* descriptor = new YMSWindowsWindowDescriptor;
    window->tags.Set(YMSWindowsWindowDescriptor::Tag, YOwnedRef::KindOwned, descriptor);
    const YRect rectangle{position.x, position.y, position.x + size.width - 1, position.y + size.height - 1};
    descriptor->handle = m_display.CreateWindow(GetClassName(), rectangle, caption);
    // From here on the framework's procedure serves the window.
    GetCore().SetUserData(descriptor->handle, reinterpret_cast<intptr_t>(window));
}

void YWindowSystemOffscreen::DestroyNativeWindow(YControl* window)
{
    auto* descriptor =
        static_cast<YMSWindowsWindowDescriptor*>(window->tags.Get(YMSWindowsWindowDescriptor::Tag));
    if (descriptor == nullptr) {
        return;
    }
    if (descriptor->handle != 0) {
        YMessageLoopCounterGuard counted(*this, false);
        m_display.DestroyWindow(descriptor->handle);
    }
    window->tags.Remove(YMSWindowsWindowDescriptor::Tag);
}

void YWindowSystemOffscreen::SetOwner(YControl*, YControl*, bool) {}

void YWindowSystemOffscreen::AttachToNativeParent(YControl*, YWindowHandle) {}

bool YWindowSystemOffscreen::IsVisible(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    const std::optional<YOffscreenDisplay::WindowState> state = m_display.GetWindow(GetNativeHandle(window));
    return state && state->visible;
}

void YWindowSystemOffscreen::SetCaption(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    m_display.SetCaption(GetNativeHandle(window), window->GetCaption());
}

void YWindowSystemOffscreen::SetPosition(YControl*, const YPoint&) {}

void YWindowSystemOffscreen::SetSize(YControl*, const YWindowSize&) {}

void YWindowSystemOffscreen::SetRectangle(YControl*, const YRect&) {}

void YWindowSystemOffscreen::SetRegion(YControl*, const YAlphaMask&) {}

YRect YWindowSystemOffscreen::GetRectangle(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    const std::optional<YOffscreenDisplay::WindowState> state = m_display.GetWindow(GetNativeHandle(window));
    return state ? state->rect : YRect{};
}

void YWindowSystemOffscreen::Maximize(YControl*) {}

void YWindowSystemOffscreen::Restore(YControl*) {}

void YWindowSystemOffscreen::Minimize(YControl*) {}

bool YWindowSystemOffscreen::IsMaximized(YControl*)
{
    return false;
}

bool YWindowSystemOffscreen::IsMinimized(YControl* window)
{
    const std::optional<YOffscreenDisplay::WindowState> state = m_display.GetWindow(GetNativeHandle(window));
    return state && state->minimized;
}

void YWindowSystemOffscreen::Show(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    const YWindowHandle handle = GetNativeHandle(window);
    if (std::this_thread::get_id() == GetGuiThread()) {
        m_display.Show(handle);
    } else {
        GetCore().PostMessage(handle, WM_Y_SHOW, 0, 0);
    }
}

void YWindowSystemOffscreen::Hide(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    m_display.Hide(GetNativeHandle(window));
}

void YWindowSystemOffscreen::Activate(YControl* window)
{
    YMessageLoopCounterGuard counted(*this, false);
    m_display.Activate(GetNativeHandle(window));
}

void YWindowSystemOffscreen::DrawDragFrame(YControl*, int32_t, int32_t, int32_t, int32_t, bool) {}

void YWindowSystemOffscreen::InvalidateRect(YControl* control, const YRect& rectangle, bool direct)
{
    const YWindowHandle handle = GetNativeHandle(control->GetWindow());
    if (direct) {
        // Right and bottom come exclusive.
        GetCore().InvalidateRect(
            handle, YRect{rectangle.left, rectangle.top, rectangle.right - 1, rectangle.bottom - 1});
    } else {
        GetCore().PostMessage(handle, WM_Y_INVALIDATE, 0, reinterpret_cast<intptr_t>(control));
    }
}

void YWindowSystemOffscreen::UpdateWindow(YControl* control)
{
    YMessageLoopCounterGuard counted(*this, false);
    GetCore().UpdateWindow(GetNativeHandle(control->GetWindow()));
}

YDrawer* YWindowSystemOffscreen::GetWindowDrawer(YControl*)
{
    return nullptr;
}

bool YWindowSystemOffscreen::CaptureWindowImage(YControl*, YBitmap&)
{
    return false;
}

void YWindowSystemOffscreen::SetCapture(YControl*, bool) {}

void YWindowSystemOffscreen::SetCursor(YControl*, YCursor*, int32_t) {}

YPoint YWindowSystemOffscreen::GetCursorPosition()
{
    return m_display.GetPointerPosition();
}

YPoint YWindowSystemOffscreen::GetClientCursorPosition(YControl* window)
{
    const YPoint pointer = m_display.GetPointerPosition();
    const std::optional<YOffscreenDisplay::WindowState> state = m_display.GetWindow(GetNativeHandle(window));
    return state ? YPoint{pointer.x - state->rect.left, pointer.y - state->rect.top} : pointer;
}

bool YWindowSystemOffscreen::SetCursorPosition(YControl*, int32_t, int32_t)
{
    return false;
}

void YWindowSystemOffscreen::TrackMouseLeave(YControl* window, bool on)
{
    if (on) {
        m_display.TrackMouseLeave(GetNativeHandle(window));
    }
}

uint8_t YWindowSystemOffscreen::GetInputState()
{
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

void YWindowSystemOffscreen::KillNativeTimer(YWindowHandle window, uintptr_t id)
{
    m_display.KillTimer(window, id);
}
