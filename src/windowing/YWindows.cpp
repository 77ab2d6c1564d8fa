/*
 * Keeps the process-wide window manager pointer and the manager itself, which owns a style and a
 * window system and tracks the live top-level controls. Construction installs the window system,
 * then the style, then starts the helper threads; destruction runs the other way. Windows are
 * registered with the id of the thread that adds them, and the queries read that list under one
 * mutex. A separate atomic holds the input deadline, and a low-priority thread turns a raised flag
 * into a wake-up of the window system.
 */
#include "windowing/YWindows.h"

#include <algorithm>

#include "controls/YControl.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "styles/YTexturedStyle.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YControlInvalidator.h"
#include "windowing/YMessageCore.h"
#include "windowing/YWindowSystemOffscreen.h"

namespace {
std::atomic<YWindows*> globalWindows{nullptr};
} // namespace

YWindows* YGetWindows() noexcept
{
    // Pairs with the release store in YSetWindows: a thread that sees the pointer also sees the
    // writes made before it was published.
    return globalWindows.load(std::memory_order_acquire);
}

void YSetWindows(YWindows* windows) noexcept
{
    globalWindows.store(windows, std::memory_order_release);
}

YWindows::YWindows(YWindowsModule* module, std::unique_ptr<YStyle> style,
                   std::unique_ptr<YWindowSystem> windowSystem)
    : m_module(module)
{
    // Comes first because ParseDefinition receives this object and the force thread reaches the
    // window system through it.
    SetWindowSystem(std::move(windowSystem));
    m_style = style ? std::move(style) : std::make_unique<YTexturedStyle>();
    m_style->ParseDefinition(this);
    try {
        StartGuiThreads();
    } catch (...) {
        // The destructor will not run: what started is stopped here.
        StopGuiThreads();
        throw;
    }
    m_inputDeadline.store(0);
}

YWindows::~YWindows()
{
    // The force thread calls into the window system through its owner, so it has to end before
    // either member is reset.
    StopGuiThreads();
    m_style.reset();
    m_windowSystem.reset();
}

void YWindows::StartGuiThreads()
{
    if (YControlInvalidatorThread* invalidator = YGetControlInvalidatorThread()) {
        invalidator->Start();
        invalidator->SetPriority(YThread::Priority::Idle);
    }
    m_forceThread.SetOwner(this);
    m_forceThread.SetPriority(YThread::Priority::Low);
    m_forceThread.Start();
}

// Also runs after a start that threw halfway, so a thread may reach this point without having been
// started.
void YWindows::StopGuiThreads() noexcept
{
    if (YControlInvalidatorThread* invalidator = YGetControlInvalidatorThread()) {
        YStopGuiThread(*invalidator, "Destroying invalidator thread");
    }
    YStopGuiThread(m_forceThread, "Destroying force execute thread");
}

YWindows::YForceExecuteEventsThread::~YForceExecuteEventsThread()
{
    // Run belongs to this class, so the thread must end before this part of the object is torn
    // down.
    YStopGuiThread(*this, "Destroying force execute thread");
}

int32_t YWindows::YForceExecuteEventsThread::Run()
{
    // Several raises between two passes collapse into one WakeUp. With no owner or window system
    // the flag is consumed without effect.
    while (!IsStopRequested()) {
        // Cleared before the wake-up: a flag raised meanwhile brings another one, never none.
        if (m_force.exchange(false, std::memory_order_acq_rel)) {
            if (YWindows* owner = m_owner.load(std::memory_order_acquire)) {
                if (YWindowSystem* system = owner->GetWindowSystem()) {
                    system->WakeUp();
                }
            }
        }
        WaitForWakeUp(Period);
    }
    return 0;
}

void YWindows::SetWindowSystem(std::unique_ptr<YWindowSystem> windowSystem)
{
    // The old system is destroyed before the new one is initialized, so the two are never active
    // together. A null argument selects the offscreen system, which keeps m_windowSystem non-null
    // afterwards.
    m_windowSystem.reset();
    m_windowSystem = windowSystem ? std::move(windowSystem) : std::make_unique<YWindowSystemOffscreen>();
    m_windowSystem->Initialize(this);
}

bool YWindows::HasWindow(const YControl* control) const
{
    std::lock_guard<std::mutex> hold(m_windowsMutex);
    return std::find(m_windows.begin(), m_windows.end(), control) != m_windows.end();
}

bool YWindows::IsInputTimeoutOver()
{
    uint64_t deadline = m_inputDeadline.load();
    if (deadline == 0) {
        return true;
    }
    // Compared across the wrap of the 32-bit clock.
    if (!YTickReached(m_windowSystem->GetTime(), static_cast<uint32_t>(deadline))) {
        return false;
    }
    // Clears the deadline only if it is still the one tested; a timeout started meanwhile by
    // another thread survives.
    m_inputDeadline.compare_exchange_strong(deadline, 0);
    return true;
}

std::optional<uint32_t> YWindows::GetInputDeadline()
{
    const uint64_t deadline = m_inputDeadline.load();
    // This check also clears an expired deadline, so the getter can change state.
    if (IsInputTimeoutOver()) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(deadline);
}

void YWindows::StartInputTimeout()
{
    // The sum is cut to 32 bits and may wrap: time 4294967290 plus a timeout of 20 gives 14.
    // DeadlineSet keeps a tick of 0 distinct from a stored 0, which means no deadline.
    m_inputDeadline.store(DeadlineSet | static_cast<uint32_t>(m_windowSystem->GetTime() + InputTimeout));
}

void YWindows::ResetForcedCursor()
{
    YWindows* windows = YGetWindows();
    if (windows == nullptr) {
        return;
    }
    windows->SetForcedCursor(-1);
    if (YControl* foreground = windows->GetWindowSystem()->GetForegroundControl()) {
        foreground->RefreshCursor();
    }
}

void YWindows::AddWindow(YControl* window)
{
    std::lock_guard<std::mutex> hold(m_windowsMutex);
    m_windows.push_back(window);
    // Both vectors share indexes, so they must change together under the lock. The calling thread
    // is recorded as the window's thread.
    m_windowThreads.push_back(std::this_thread::get_id());
}

void YWindows::RemoveWindow(YControl* window)
{
    std::lock_guard<std::mutex> hold(m_windowsMutex);
    auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (found != m_windows.end()) {
        // Erased first, while found is still valid for computing the index: removing B from A, B,
        // C drops thread entry 1. An unknown window is ignored.
        m_windowThreads.erase(m_windowThreads.begin() + (found - m_windows.begin()));
        m_windows.erase(found);
    }
}

std::vector<YControl*> YWindows::GetWindowList() const
{
    std::lock_guard<std::mutex> hold(m_windowsMutex);
    // Returns a copy, so callers can iterate without the lock, but the pointers do not keep the
    // controls alive.
    return m_windows;
}

std::vector<YControl*> YWindows::GetThreadWindowList() const
{
    const std::thread::id caller = std::this_thread::get_id();
    std::lock_guard<std::mutex> hold(m_windowsMutex);
    std::vector<YControl*> own;
    for (size_t i = 0; i < m_windows.size(); ++i) {
        if (m_windowThreads[i] == caller) {
            own.push_back(m_windows[i]);
        }
    }
    return own;
}

void YWindows::RefreshStyleWindows(YStyle* style)
{
    if (style == nullptr) {
        style = m_style.get();
    }
    // Walks a copy so that RecomputeSizes runs unlocked; the mutex is not recursive, and a
    // callback into the list methods would otherwise deadlock.
    for (YControl* window : GetWindowList()) {
        if (window->GetStyle() == style) {
            window->RecomputeSizes();
        }
    }
}

YWindowHandle YWindows::GetFirstNativeWindow() const
{
    // Held while the handle is read: a window leaves the list before its native window goes.
    std::lock_guard<std::mutex> hold(m_windowsMutex);
    return m_windows.empty() ? 0 : m_windowSystem->GetNativeHandle(m_windows.front());
}

bool YWindows::IsAnyWindowVisible() const
{
    std::lock_guard<std::mutex> hold(m_windowsMutex);
    // IsVisible runs with the mutex held, so an implementation must not call back into methods
    // that lock the window list.
    return std::any_of(m_windows.begin(), m_windows.end(),
                       [&](YControl* window) { return m_windowSystem->IsVisible(window); });
}
