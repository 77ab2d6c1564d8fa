// The one process-wide windows object: the window system, the default style, the list of open
// top-level windows and two pieces of global input state. A global pointer holds it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/YObject.h"
#include "windowing/YMessage.h"

class YControl;
class YStyle;
class YWindowSystem;
class YWindowsModule;

class YWindows : public YObject
{
public:
    // Hides swallow mouse input for this long (milliseconds).
    static constexpr uint32_t InputTimeout = 100;

    // In order: the window system (none: an offscreen one) is set and initialised on the calling
    // thread, which becomes the GUI thread; the style is kept and bound. Without a style it throws,
    // as no built-in style exists yet.
    YWindows(YWindowsModule* module, std::unique_ptr<YStyle> style,
             std::unique_ptr<YWindowSystem> windowSystem);
    // Stops the GUI threads, then deletes the style, then the window system.
    ~YWindows() override;
    YWindows(const YWindows&) = delete;
    YWindows& operator=(const YWindows&) = delete;

    // Deletes the current window system first; none makes an offscreen one.
    void SetWindowSystem(std::unique_ptr<YWindowSystem> windowSystem);
    bool HasWindow(const YControl* control) const;
    // True when no input deadline is set or it has passed (which clears it).
    bool IsInputTimeoutOver();
    // Starts the input deadline: now plus InputTimeout on the window system's clock.
    void StartInputTimeout();
    // The global windows object's forced cursor kind back to none; the foreground window of ours
    // shows its own cursor again.
    static void ResetForcedCursor();

    // The list of windows; the control tree adds and removes its top-level windows.
    void AddWindow(YControl* window);
    void RemoveWindow(YControl* window);
    std::vector<YControl*> GetWindowList() const;
    // The native window of the first window in the list, or 0.
    YWindowHandle GetFirstNativeWindow() const;
    bool IsAnyWindowVisible() const;

    YWindowsModule* GetModule() const noexcept { return m_module; }
    YStyle* GetStyle() const noexcept { return m_style.get(); }
    YWindowSystem* GetWindowSystem() const noexcept { return m_windowSystem.get(); }
    int32_t GetForcedCursor() const noexcept { return m_forcedCursor.load(); }
    void SetForcedCursor(int32_t kind) noexcept { m_forcedCursor.store(kind); }

private:
    // The GUI threads of the framework start and stop here.
    void StartGuiThreads();
    void StopGuiThreads() noexcept;

    YWindowsModule* m_module;
    std::unique_ptr<YStyle> m_style;
    std::unique_ptr<YWindowSystem> m_windowSystem;
    mutable std::mutex m_windowsMutex;
    std::vector<YControl*> m_windows;
    std::atomic<int32_t> m_forcedCursor{-1};
    // The deadline's tick plus DeadlineSet; 0 for none.
    std::atomic<uint64_t> m_inputDeadline{0};
    static constexpr uint64_t DeadlineSet = uint64_t(1) << 32;
};

// The global windows object; null outside a window-system run. Read without a lock.
YWindows* YGetWindows() noexcept;
void YSetWindows(YWindows* windows) noexcept;
