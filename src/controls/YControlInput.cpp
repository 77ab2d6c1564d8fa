// Input on the control tree: dispatch of input events with their bookkeeping, focus changes, hover,
// capture, cursors, the pointer and key state, and what the window procedure asks of a window for
// mouse input, dropped files and sizing.
#include <vector>

#include "controls/YControl.h"
#include "styles/YStyle.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YWindows.h"

YPoint YControl::GetCursorWindowPosition()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YWindowSystem* system = WindowSystem();
    if (system == nullptr || !m_window->nativeWindowCreated) {
        return YPoint{};
    }
    return system->GetClientCursorPosition(m_window);
}

uint8_t YControl::GetMouseKeyState()
{
    YWindowSystem* system = WindowSystem();
    return system != nullptr ? system->GetInputState() : 0;
}

YWindowSize YControl::GetMaximumSize() const noexcept
{
    return YWindowSize{resizableX ? maximalWidth : minimalWidth, resizableY ? maximalHeight : minimalHeight};
}

// Starts at the deepest control under the pointer and climbs to the first one that accepts dropped
// files. That one decides alone; if it refuses, its ancestors are not asked.
bool YControl::DispatchDroppedFiles(const std::vector<YString>& files)
{
    if (!m_window->IsAccessible()) {
        return false;
    }
    const YPoint position = GetCursorWindowPosition();
    YControl* control = m_window->FindDeepestChildAt(position.x, position.y);
    while (control != nullptr && !control->acceptsDroppedFiles) {
        control = control->m_parent;
    }
    return control != nullptr && control->OnDropFiles(files);
}

// Dispatch.

namespace {

bool IsMouseEvent(int32_t type)
{
    // DispatchEvent sorts events by comparing numbers, so the order of the YSystemEvent constants
    // matters: mouse types up to MouseLeave, key types from there up to Character, the rest after
    // that.
    return type <= YSystemEvent::MouseLeave;
}

bool IsPress(int32_t type)
{
    return type == YSystemEvent::LeftDown || type == YSystemEvent::RightDown ||
           type == YSystemEvent::MiddleDown;
}

bool IsDoubleClick(int32_t type)
{
    return type == YSystemEvent::LeftDoubleClick || type == YSystemEvent::RightDoubleClick ||
           type == YSystemEvent::MiddleDoubleClick;
}

constexpr int32_t KeyF1 = 112;

} // namespace

// At each level the style looks first, then the child on the event's path gets it, and the control
// handles it itself when that child returns false. So an event sinks to the deepest child and
// climbs back until some level returns true. Mouse events follow the pointer or the capture, keys
// follow the focus path, and other events stay with this control.
bool YControl::DispatchEvent(YSystemEvent& event)
{
    YStyle* current = GetStyle();
    bool result = false;
    if (IsMouseEvent(event.type)) {
        YControl* child = FindChildAt(event.x, event.y);
        const bool usable = child != nullptr && child->IsEnabled() && child->takesMouseInput;
        // Hover is brought up to date before the style can consume the event, so a swallowed event
        // does not leave an old hover child behind.
        if (event.type <= YSystemEvent::MouseWheel) {
            UpdateHover(event.x, event.y, child);
        }
        if (current != nullptr && current->PreviewEvent(this, event)) {
            return true;
        }
        if (!PreviewEvent(child, event)) {
            if (capturePathChild != nullptr) {
                // A captured mouse goes down the capture path alone, wherever the pointer is.
                result = capturePathChild->DispatchEvent(event);
            } else {
                bool offered = false;
                // A control that holds the capture keeps the event even when a child lies under
                // the pointer.
                if (usable && child->IsShown() && !HasCapture()) {
                    offered = true;
                    if (child->DispatchEvent(event)) {
                        return true;
                    }
                }
                result = HandleOwnEvent(event);
                // Only a level that offered the event to no child sets the cursor; otherwise each
                // ancestor would replace the cursor of the control under the pointer.
                if (!offered) {
                    SetCursorAt(event.x - originX, event.y - originY);
                }
            }
        }
    } else if (event.type <= YSystemEvent::Character) {
        if (current != nullptr && current->PreviewEvent(this, event)) {
            return true;
        }
        // A worker can move the focus (greying or hiding the focused control) while a key is on its way.
        YControl* focusTarget = nullptr;
        {
            YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
            if (m_window->m_focusedControl != nullptr) {
                focusTarget = focusPathChild;
            }
        }
        if (PreviewEvent(focusTarget, event)) {
            return true;
        }
        if (focusTarget != nullptr) {
            result = focusTarget->DispatchEvent(event);
        } else {
            result = HandleOwnEvent(event);
        }
    } else {
        if (current != nullptr && current->PreviewEvent(this, event)) {
            return true;
        }
        result = HandleOwnEvent(event);
    }
    return result || HandleUnhandledEvent(event);
}

// The button flags are set in BeforeOnEvent and cleared in AfterOnEvent, so OnEvent finds the
// button pressed for both the press and its release. A release without its press returns false and
// climbs to the parent.
bool YControl::HandleOwnEvent(YSystemEvent& event)
{
    // A release belongs to the control that saw the press.
    if ((event.type == YSystemEvent::LeftUp && !leftPressed) ||
        (event.type == YSystemEvent::RightUp && !rightPressed) ||
        (event.type == YSystemEvent::MiddleUp && !middlePressed)) {
        return false;
    }
    BeforeOnEvent(event);
    bool result = OnEvent(event);
    result |= AfterOnEvent(event, result);
    return result;
}

// Runs on each level that an event climbs through unhandled. A key press posts the shortcut event;
// the release only asks whether the key is a shortcut, so that it is swallowed along with the
// press.
bool YControl::HandleUnhandledEvent(YSystemEvent& event)
{
    bool result = false;
    if (event.type == YSystemEvent::KeyDown) {
        result = OnKeyboardShortcut.PostKey(&YGlobalEventProcessor(), this, event, 0);
    } else if (event.type == YSystemEvent::KeyUp) {
        result = OnKeyboardShortcut.HasShortcut(event.key, event.modifiers);
    }
    if (!result && m_window == this) {
        // Only the window itself asks the registered controls, and the first to accept ends the
        // search. The copy keeps the loop valid if a callback changes the list.
        for (YControl* registered : std::vector<YControl*>(m_registered)) {
            if (registered->OnWindowEvent(event)) {
                result = true;
                break;
            }
        }
    }
    // F1 opens the help only if no control, shortcut or registered control has used the key.
    // Showing the help leaves result false.
    if (!result && m_window == this && contextHelp && event.type == YSystemEvent::KeyDown &&
        event.key == KeyF1) {
        YControl* target = FindDeepestChildAt(event.x, event.y);
        target->ShowContextHelp(0, target);
    }
    // With drag by caption only the caption panel lets a press through to the window's dragging.
    if (!result && !captionPanel && m_window->dragByCaption && IsPress(event.type)) {
        // Returning true stops the climb at the first control that left the press unhandled.
        result = true;
    }
    return result;
}

bool YControl::ForwardEvent(YControl* target, YSystemEvent& event)
{
    if (IsMouseEvent(event.type)) {
        event.x += originX + m_window->x - target->originX - target->m_window->x;
        event.y += originY + m_window->y - target->originY - target->m_window->y;
    }
    return target->DispatchEvent(event);
}

// Events carry window coordinates, so the origin comes off first: event.x 130 with originX 100 is
// 30. Outside clientRect nothing is posted, which is why releasing the button away from the
// control makes no click.
void YControl::PostClick(YEvent<YOnClickParams>& clicked, const YSystemEvent& event)
{
    const int32_t pointX = event.x - originX;
    const int32_t pointY = event.y - originY;
    if (clientRect.Contains(pointX, pointY)) {
        clicked.Post(&YGlobalEventProcessor(), YOnClickParams{nullptr, this, pointX, pointY});
    }
}

void YControl::InvalidateHoverHighlight()
{
    if (hoverHighlight && !defersToParent) {
        Invalidate();
    }
}

// Prepares the state before OnEvent sees the event. A press takes the focus and then the capture,
// so that the matching release comes here even after the pointer has moved off; noCaptureOnPress
// waives this for the left button.
void YControl::BeforeOnEvent(YSystemEvent& event)
{
    switch (event.type) {
    case YSystemEvent::LeftDown: {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        SetFocus();
        if (clickable) {
            PostClick(OnLeftPress, event);
        }
        if (!noCaptureOnPress) {
            CaptureMouse();
        }
        leftPressed = true;
        break;
    }
    case YSystemEvent::RightDown:
    case YSystemEvent::MiddleDown: {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        SetFocus();
        CaptureMouse();
        (event.type == YSystemEvent::RightDown ? rightPressed : middlePressed) = true;
        break;
    }
    // The second press of a double click arrives as this type in place of a plain press, so the
    // flag must be set here too, or HandleOwnEvent would drop the release.
    case YSystemEvent::LeftDoubleClick:
    case YSystemEvent::RightDoubleClick:
    case YSystemEvent::MiddleDoubleClick: {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        CaptureMouse();
        (event.type == YSystemEvent::LeftDoubleClick    ? leftPressed
         : event.type == YSystemEvent::RightDoubleClick ? rightPressed
                                                        : middlePressed) = true;
        break;
    }
    case YSystemEvent::FocusGained:
    case YSystemEvent::FocusLost:
        if (!defersToParent) {
            Invalidate();
        }
        break;
    case YSystemEvent::WindowFocus:
        // windowActive must be set before RefreshCursor, because SetCursorAt falls back to the
        // arrow for an inactive window.
        m_window->windowActive = event.gained;
        if (event.gained) {
            RefreshCursor();
        }
        break;
    default:
        break;
    }
    if (IsPress(event.type) || IsDoubleClick(event.type) || event.type == YSystemEvent::MouseEnter) {
        InvalidateHoverHighlight();
    }
}

bool YControl::AfterOnEvent(YSystemEvent& event, bool result)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    switch (event.type) {
    case YSystemEvent::LeftUp:
    case YSystemEvent::RightUp:
    case YSystemEvent::MiddleUp: {
        bool& pressed = event.type == YSystemEvent::LeftUp    ? leftPressed
                        : event.type == YSystemEvent::RightUp ? rightPressed
                                                              : middlePressed;
        // The flag is cleared before the repaint is requested, so the control is no longer drawn
        // as pressed. The second release of a double click passes here as well, so the user's two
        // presses post click, double click, click.
        pressed = false;
        ReleaseMouse();
        InvalidateHoverHighlight();
        PostClick(event.type == YSystemEvent::LeftUp    ? OnLeftClick
                  : event.type == YSystemEvent::RightUp ? OnRightClick
                                                        : OnMiddleClick,
                  event);
        break;
    }
    case YSystemEvent::LeftDoubleClick:
        PostClick(OnLeftDoubleClick, event);
        break;
    case YSystemEvent::RightDoubleClick:
        PostClick(OnRightDoubleClick, event);
        break;
    case YSystemEvent::MiddleDoubleClick:
        PostClick(OnMiddleDoubleClick, event);
        break;
    case YSystemEvent::MouseLeave:
        leftPressed = false;
        rightPressed = false;
        middlePressed = false;
        InvalidateHoverHighlight();
        break;
    default:
        break;
    }
    return result;
}

// Focus.

void YControl::SetFocus()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_window == this) {
        Activate();
    }
    YControl* previous = m_window->m_focusedControl;
    if (previous == this || !CanTakeFocus()) {
        return;
    }
    // The new focus is in place before either event goes out, so the handlers of both controls
    // already see it. The control that loses the focus is told first.
    SetFocusedControl(this);
    YSystemEvent lost;
    lost.type = YSystemEvent::FocusLost;
    if (previous != nullptr) {
        previous->DispatchEvent(lost);
    }
    YSystemEvent gained;
    gained.type = YSystemEvent::FocusGained;
    DispatchEvent(gained);
}

// Hover.

void YControl::UpdateHover(int32_t pointX, int32_t pointY, YControl* child)
{
    {
        // The read lock ends with this block, and the write lock is then taken afresh instead of
        // being upgraded. During a capture or a window drag the hover stays as it is.
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (capturePathChild != nullptr || windowDrag || HasCapture()) {
            return;
        }
    }
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    SetHoverChild(child != nullptr ? child : FindChildAt(pointX, pointY));
    YWindowSystem* system = WindowSystem();
    const bool leaveReports =
        system != nullptr && (system->GetKind() & YWindowSystemKind::MouseLeaveReports) != 0;
    // Where the system reports the mouse leaving, no hit test is needed: the control stays hovered
    // until it is told to leave. Other systems need the test to notice that the pointer has gone.
    if (leaveReports || HitTest(pointX, pointY)) {
        if (!hovered) {
            OnMouseEnter();
        }
    } else if (hovered) {
        OnMouseLeave();
    }
}

// The old child is told to leave before the new one is stored. The new one is not entered here;
// its own UpdateHover does that when the event reaches it.
void YControl::SetHoverChild(YControl* child)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (child == hoveredChild) {
        return;
    }
    if (YControl* old = hoveredChild) {
        old->OnMouseLeave();
    }
    hoveredChild = child;
}

void YControl::DispatchPointerEvent(int32_t type)
{
    YSystemEvent event;
    event.type = type;
    const YPoint position = GetCursorWindowPosition();
    event.x = position.x;
    event.y = position.y;
    event.modifiers = GetMouseKeyState();
    // Entering and leaving concern this control alone, not the child under the pointer.
    YStyle* current = GetStyle();
    if (current == nullptr || !current->PreviewEvent(this, event)) {
        HandleOwnEvent(event);
    }
}

void YControl::OnMouseEnter()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    hovered = true;
    if (m_parent != nullptr) {
        m_parent->hoveredChild = this;
    }
    DispatchPointerEvent(YSystemEvent::MouseEnter);
    if (m_window == this && nativeWindowCreated) {
        if (YWindowSystem* system = WindowSystem()) {
            system->TrackMouseLeave(this, true);
        }
    }
}

// Clearing the hover child first makes the whole chain below leave, the deepest control first,
// before this one reports its own MouseLeave.
void YControl::OnMouseLeave()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_window == this && nativeWindowCreated) {
        if (YWindowSystem* system = WindowSystem()) {
            system->TrackMouseLeave(this, false);
        }
    }
    SetHoverChild(nullptr);
    hovered = false;
    capturePathChild = nullptr;
    if (m_parent != nullptr && m_parent->hoveredChild == this) {
        m_parent->hoveredChild = nullptr;
    }
    DispatchPointerEvent(YSystemEvent::MouseLeave);
}

// Drops hover and capture down the path, then looks at the pointer again. The capture path goes
// first, by recursion; the loop then clears the hover chain without sending events to the controls
// on it. As hovered is false by the end, UpdateHover can enter this control again if the pointer
// is still inside.
void YControl::ReleaseHover()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (capturePathChild != nullptr) {
        capturePathChild->ReleaseHover();
    }
    hovered = false;
    capturePathChild = nullptr;
    for (YControl* control = this; control != nullptr;) {
        YControl* next = control->hoveredChild;
        control->hoveredChild = nullptr;
        control->hovered = false;
        control = next;
    }
    DispatchPointerEvent(YSystemEvent::MouseLeave);
    const YPoint position = GetCursorWindowPosition();
    UpdateHover(position.x, position.y, nullptr);
}

// Capture.

void YControl::CaptureMouse()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The capture is a chain of links from the window down. For a button in a panel, the window
    // points to the panel, the panel to the button, and the button's own link is null, which marks
    // the end. Only the top of the tree asks for the system capture.
    capturePathChild = nullptr;
    if (m_parent != nullptr) {
        m_parent->SetCaptureChain(this);
    } else if (YWindowSystem* system = WindowSystem(); system != nullptr && nativeWindowCreated) {
        system->SetCapture(this, true);
    }
}

void YControl::SetCaptureChain(YControl* child)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    capturePathChild = child;
    // Hover is made to follow the capture here, as UpdateHover changes nothing while the chain
    // stands.
    if (child != hoveredChild) {
        SetHoverChild(child);
    }
    if (m_parent != nullptr) {
        m_parent->SetCaptureChain(this);
    } else if (YWindowSystem* system = WindowSystem(); system != nullptr && nativeWindowCreated) {
        system->SetCapture(this, true);
    }
}

// Clears the links above this control up to the root, where the system capture is given back.
void YControl::ReleaseMouse()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_parent != nullptr) {
        m_parent->ReleaseCaptureChain();
    } else if (YWindowSystem* system = WindowSystem(); system != nullptr && nativeWindowCreated) {
        system->SetCapture(this, false);
    }
}

void YControl::ReleaseCaptureChain()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    capturePathChild = nullptr;
    if (m_parent != nullptr) {
        m_parent->ReleaseCaptureChain();
    } else if (YWindowSystem* system = WindowSystem(); system != nullptr && nativeWindowCreated) {
        system->SetCapture(this, false);
    }
}

bool YControl::HasCapture()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // True only for the last control of the chain. A window without a parent gets false even while
    // it holds the system capture.
    return m_parent != nullptr && m_parent->capturePathChild == this && capturePathChild == nullptr;
}

// Cursor.

void YControl::SetCursorAt(int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YWindows* windows = YGetWindows();
    YStyle* current = GetStyle();
    if (windows == nullptr || current == nullptr || !m_window->nativeWindowCreated) {
        return;
    }
    uint8_t state = 0;
    GetDrawState(state);
    YCursor* cursor = nullptr;
    YStdCursor kind = YStdCursor::Arrow;
    // A forced cursor beats everything, even in an inactive window. Next comes GetCursorType,
    // which may supply a cursor of its own; if it leaves cursor null, the style provides one for
    // the kind.
    if (const int32_t forced = windows->GetForcedCursor(); forced != -1) {
        kind = static_cast<YStdCursor>(forced);
        cursor = current->GetCursor(kind, this, state);
    } else if (m_window->windowActive) {
        kind = GetCursorType(pointX, pointY, cursor);
        if (cursor == nullptr) {
            cursor = current->GetCursor(kind, this, state);
        }
    } else {
        cursor = current->GetCursor(kind, this, state);
    }
    windows->GetWindowSystem()->SetCursor(this, cursor, static_cast<int32_t>(kind));
}

void YControl::RefreshCursor()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YPoint position = GetCursorWindowPosition();
    if (!HitTest(position.x, position.y)) {
        return;
    }
    YControl* control = FindDeepestChildAt(position.x, position.y);
    control->SetCursorAt(position.x - control->originX, position.y - control->originY);
}

// Pointer and key state.

YPoint YControl::GetCursorScreenPosition()
{
    YWindowSystem* system = WindowSystem();
    return system != nullptr ? system->GetCursorPosition() : YPoint{};
}

YPoint YControl::GetCursorPosition()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YPoint position = GetCursorWindowPosition();
    return YPoint{position.x - originX, position.y - originY};
}

YPoint YControl::GetScreenPosition()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YPoint screen = GetCursorScreenPosition();
    const YPoint window = GetCursorWindowPosition();
    // The pointer's screen position minus its window position gives the window's client corner on
    // the screen: 530 - 30 = 500, and originX 100 makes 600.
    return YPoint{screen.x - window.x + originX, screen.y - window.y + originY};
}

bool YControl::SetCursorPosition(int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YWindowSystem* system = WindowSystem();
    // The reverse of GetCursorPosition: the origin is added back to give window coordinates.
    // Without a native window the result is false.
    return system != nullptr && m_window->nativeWindowCreated &&
           system->SetCursorPosition(m_window, pointX + originX, pointY + originY);
}
