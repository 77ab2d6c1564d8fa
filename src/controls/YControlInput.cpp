// Input on the control tree: the pointer and key state, and what the window procedure asks of a
// window for mouse input, dropped files and sizing.
#include "controls/YControl.h"
#include "windowing/YWindows.h"

bool YControl::IsAccessible()
{
    return true;
}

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
