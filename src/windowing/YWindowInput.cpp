// The input rows of the framework's window procedure: mouse, wheel, keys and characters, window
// focus, the system's sizing and maximising, mouse leaving, capture loss and dropped files. Each
// becomes an input event for the window's control tree or a change of the window itself.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "controls/YControl.h"
#include "core/YException.h"
#include "io/YFile.h"
#include "windowing/YWindowSystemBase.h"
#include "windowing/YWindows.h"

namespace {

// The longest title read from the window under the pointer.
constexpr int32_t TitleLimit = 256;

// Whether a title names a mixer, whose window takes the focus from a popup without closing it.
bool NamesMixer(const YString& title)
{
    return !title.IsEmpty() && title.FindNoCase(YString("mixer")) >= 0;
}

uint8_t ModifiersOf(uintptr_t wParam, uint8_t inputState)
{
    uint8_t modifiers = 0;
    modifiers |= (wParam & MK_LBUTTON) != 0 ? YSystemEvent::LeftButton : 0;
    modifiers |= (wParam & MK_MBUTTON) != 0 ? YSystemEvent::MiddleButton : 0;
    modifiers |= (wParam & MK_RBUTTON) != 0 ? YSystemEvent::RightButton : 0;
    modifiers |= (wParam & MK_CONTROL) != 0 ? YSystemEvent::Control : 0;
    modifiers |= (wParam & MK_SHIFT) != 0 ? YSystemEvent::Shift : 0;
    // The mouse message has no Alt bit: the key state tells.
    modifiers |= inputState & YSystemEvent::Alt;
    return modifiers;
}

const char* KeyboardPlace(int32_t type)
{
    switch (type) {
    case YSystemEvent::KeyDown:
        return "Processing keyboard event YSystemEvent::KeyDown";
    case YSystemEvent::KeyUp:
        return "Processing keyboard event YSystemEvent::KeyUp";
    default:
        return "Processing keyboard event YSystemEvent::Character";
    }
}

bool IsRelease(int32_t type)
{
    return type == YSystemEvent::LeftUp || type == YSystemEvent::RightUp || type == YSystemEvent::MiddleUp;
}

// The window that this thread's last press activated. The activation reaches the window as a
// message queued behind input already waiting, such as the press's own release: that release still
// belongs to the press. Only compared, never followed.
thread_local const YControl* pressActivated = nullptr;

} // namespace

intptr_t YWindowSystemBase::InputMessage(YWindowHandle handle, YControl* window, uint32_t id,
                                         uintptr_t wParam, intptr_t lParam, bool& atOnce)
{
    switch (id) {
    case WM_MOUSEMOVE:
        return WndProcMouse(wParam, lParam, window, YSystemEvent::MouseMove, 0, false, false);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return WndProcMouse(wParam, lParam, window, MouseType(id), 0, false, true);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        return WndProcMouse(wParam, lParam, window, MouseType(id), 0, false, false);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        const int32_t type = MouseType(id);
        const intptr_t handled = WndProcMouse(wParam, lParam, window, type, 0, false, true);
        if (handled != 0) {
            return handled;
        }
        // Unhandled, the double click comes again as a plain press where the pointer is now.
        const int32_t press = type - YSystemEvent::LeftDoubleClick + YSystemEvent::LeftDown;
        return WndProcMouse(wParam, lParam, window, press, 0, true, true);
    }
    case WM_MOUSEWHEEL:
        return WndProcMouse(wParam, lParam, window, YSystemEvent::MouseWheel, YSignedHighWord(wParam), true,
                            false);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return KeyMessage(handle, window, id, wParam, lParam, YSystemEvent::KeyDown);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return KeyMessage(handle, window, id, wParam, lParam, YSystemEvent::KeyUp);
    case WM_CHAR:
        return KeyMessage(handle, window, id, wParam, lParam, YSystemEvent::Character);
    case WM_SETFOCUS:
        // The message is posted, so the focus may have moved on since: a window that took it back
        // here would pass it to and fro with the window that holds it now.
        if (GetForegroundWindow() == handle) {
            window->Activate();
        }
        if (window->IsAccessible()) {
            DispatchWindowFocus(window, true, nullptr);
        }
        return 0;
    case WM_KILLFOCUS:
        KillFocusMessage(window, static_cast<YWindowHandle>(wParam));
        return 0;
    case WM_SIZE:
        SizeMessage(handle, window, wParam, lParam);
        return 0;
    case WM_SIZING:
        if (lParam != 0) {
            ClampSizing(window, *reinterpret_cast<YRect*>(lParam));
        }
        return 0;
    case WM_MOUSELEAVE:
        if ((GetEventFlags() & MouseEvents) != 0) {
            window->OnMouseLeave();
        }
        return 0;
    case WM_CAPTURECHANGED:
        window->ReleaseHover();
        return 0;
    case WM_DROPFILES:
        return DropFilesMessage(handle, window, id, wParam, lParam, atOnce);
    default:
        return DefaultProc(handle, id, wParam, lParam);
    }
}

int32_t YWindowSystemBase::MouseType(uint32_t id) noexcept
{
    switch (id) {
    case WM_LBUTTONDOWN:
        return YSystemEvent::LeftDown;
    case WM_RBUTTONDOWN:
        return YSystemEvent::RightDown;
    case WM_MBUTTONDOWN:
        return YSystemEvent::MiddleDown;
    case WM_LBUTTONUP:
        return YSystemEvent::LeftUp;
    case WM_RBUTTONUP:
        return YSystemEvent::RightUp;
    case WM_MBUTTONUP:
        return YSystemEvent::MiddleUp;
    case WM_LBUTTONDBLCLK:
        return YSystemEvent::LeftDoubleClick;
    case WM_RBUTTONDBLCLK:
        return YSystemEvent::RightDoubleClick;
    case WM_MBUTTONDBLCLK:
        return YSystemEvent::MiddleDoubleClick;
    case WM_MOUSEWHEEL:
        return YSystemEvent::MouseWheel;
    default:
        return YSystemEvent::MouseMove;
    }
}

intptr_t YWindowSystemBase::WndProcMouse(uintptr_t wParam, intptr_t lParam, YControl* window, int32_t type,
                                         int32_t delta, bool useCurrentState, bool press)
{
    try {
        if ((GetEventFlags() & MouseEvents) == 0) {
            window->RefreshCursor();
            return 0;
        }
        if (!window->IsAccessible()) {
            // A press on a window that an open popup holds is a press outside the popup: the
            // window takes the focus, and the popup, losing it, ends.
            YControl* blocking = window->GetBlockingWindow();
            if (press && blocking != nullptr && blocking->closeOnDeactivation) {
                Activate(window);
            }
            window->RefreshCursor();
            return 0;
        }
        YSystemEvent event;
        event.type = type;
        event.x = YSignedLowWord(static_cast<uintptr_t>(lParam));
        event.y = YSignedHighWord(static_cast<uintptr_t>(lParam));
        {
            YERWLockGuard reading(window->GetTreeLock(), YERWLock::ModeRead);
            if (!window->windowActive) {
                YControl* under = window->FindDeepestChildAt(event.x, event.y);
                if (!under->takesActivatingClick) {
                    // Over an inactive window only a press counts, and it activates the window first.
                    const bool pressReleased = IsRelease(type) && pressActivated == window;
                    if (!press && !window->takesActivatingClicks && !pressReleased) {
                        window->RefreshCursor();
                        return 0;
                    }
                    if (!pressReleased) {
                        window->Activate();
                    }
                    pressActivated = press ? window : nullptr;
                }
            }
            if (useCurrentState) {
                // The wheel's position is on the screen; the pointer's now is the one that counts.
                const YPoint position = window->GetCursorWindowPosition();
                event.x = position.x;
                event.y = position.y;
                event.modifiers = GetInputState();
            } else {
                event.modifiers = ModifiersOf(wParam, GetInputState());
            }
        }
        // For a while after a window was hidden, clicks meant for it are swallowed.
        YWindows* windows = GetWindows();
        if (type != YSystemEvent::MouseMove && windows != nullptr && !windows->IsInputTimeoutOver()) {
            return 1;
        }
        event.wheelDelta = delta;
        return window->DispatchEvent(event) ? 1 : 0;
    } catch (const YException&) {
        return 0;
    } catch (...) {
        YReportUnexpectedException("WndProcMouse");
        return 0;
    }
}

intptr_t YWindowSystemBase::KeyMessage(YWindowHandle handle, YControl* window, uint32_t id, uintptr_t wParam,
                                       intptr_t lParam, int32_t type)
{
    if ((GetEventFlags() & KeyboardEvents) == 0) {
        // Not even the system's own handling: the keyboard is off.
        return 0;
    }
    try {
        YSystemEvent event;
        event.type = type;
        const YPoint position = window->GetCursorWindowPosition();
        event.x = position.x;
        event.y = position.y;
        if ((lParam & KeyStateCarried) != 0) {
            event.modifiers = static_cast<uint8_t>((lParam >> 16) & 0xFF);
        } else {
            event.modifiers = type == YSystemEvent::KeyUp ? YControl::GetMouseKeyState() : GetInputState();
        }
        if (type == YSystemEvent::Character) {
            event.character = static_cast<char16_t>(wParam & 0xFFFFu);
        } else {
            event.key = static_cast<int32_t>(wParam);
        }
        if (window->DispatchEvent(event)) {
            return 1;
        }
        return DefaultProc(handle, id, wParam, lParam);
    } catch (const YException&) {
        return 0;
    } catch (...) {
        YReportUnexpectedException(KeyboardPlace(type));
        return 0;
    }
}

void YWindowSystemBase::DispatchWindowFocus(YControl* window, bool gained, YControl* other)
{
    YSystemEvent event;
    event.type = YSystemEvent::WindowFocus;
    event.gained = gained;
    event.other = other;
    window->DispatchEvent(event);
}

YControl* YWindowSystemBase::FrameworkWindowOf(YWindowHandle handle)
{
    if (handle == 0 || m_core.GetClassName(handle) != m_className) {
        return nullptr;
    }
    auto* control = reinterpret_cast<YControl*>(m_core.GetUserData(handle));
    return control != nullptr && m_windows != nullptr && m_windows->HasWindow(control) ? control : nullptr;
}

void YWindowSystemBase::KillFocusMessage(YControl* window, YWindowHandle otherHandle)
{
    YControl* other = FrameworkWindowOf(otherHandle);
    if (window->RunsModally() && window->closeOnDeactivation) {
        // A modal popup stays open while the user turns to a mixer (a volume control, say).
        const YString title = GetWindowTitleAt(GetCursorPosition());
        if (NamesMixer(title.Mid(0, std::min(title.GetLength(), TitleLimit)))) {
            window->Activate();
            return;
        }
    }
    DispatchWindowFocus(window, false, other);
}

void YWindowSystemBase::SizeMessage(YWindowHandle handle, YControl* window, uintptr_t kind, intptr_t lParam)
{
    if (kind == SIZE_RESTORED) {
        const auto size = static_cast<uintptr_t>(lParam);
        window->SetSize(static_cast<int32_t>(size & 0xFFFFu), static_cast<int32_t>((size >> 16) & 0xFFFFu));
        return;
    }
    if (kind != SIZE_MAXIMIZED) {
        return;
    }
    // The system's own maximise is replaced by a normal window over the work area, as the
    // framework maximises.
    const YRect area = YControl::GetWorkArea(window);
    ShowNativeWindow(handle);
    window->x = area.left;
    window->y = area.top;
    window->SetSize(area.right - area.left + 1, area.bottom - area.top + 1);
    MoveNativeWindow(handle, area, true);
}

void YWindowSystemBase::ClampSizing(YControl* window, YRect& proposed)
{
    // Right and bottom come exclusive; both bounds are one more than the sizes they come from, and
    // an unbounded maximum must not wrap when one is added.
    const YWindowSize limit = window->GetMaximumSize();
    const auto clamp = [](int32_t minimum, int32_t maximum, int32_t proposedExtent) {
        const int64_t extent =
            std::max<int64_t>(int64_t{minimum} + 1, std::min<int64_t>(int64_t{maximum} + 1, proposedExtent));
        return static_cast<int32_t>(std::min<int64_t>(extent, INT32_MAX));
    };
    proposed.right = proposed.left + clamp(window->minimalWidth, limit.width, proposed.right - proposed.left);
    proposed.bottom =
        proposed.top + clamp(window->minimalHeight, limit.height, proposed.bottom - proposed.top);
}

intptr_t YWindowSystemBase::DropFilesMessage(YWindowHandle handle, YControl* window, uint32_t id,
                                             uintptr_t drop, intptr_t lParam, bool& atOnce)
{
    std::vector<YString> files;
    const uint32_t count = GetDroppedFileCount(drop);
    for (uint32_t index = 0; index < count; ++index) {
        YString name;
        // Names are taken whole, never cut to a buffer and handed on as another path.
        if (!GetDroppedFile(drop, index, name) || name.IsEmpty()) {
            break;
        }
        files.push_back(YFile::NormalizePath(name));
    }
    FinishDroppedFiles(drop);
    if (window->DispatchDroppedFiles(files)) {
        atOnce = true;
        return 0;
    }
    return DefaultProc(handle, id, drop, lParam);
}

uint32_t YWindowSystemBase::GetDroppedFileCount(uintptr_t)
{
    return 0;
}

bool YWindowSystemBase::GetDroppedFile(uintptr_t, uint32_t, YString&)
{
    return false;
}

void YWindowSystemBase::FinishDroppedFiles(uintptr_t) {}
