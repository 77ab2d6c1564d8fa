// The one process-wide windows object: the window system, the default style, the list of open
// top-level windows and two pieces of global input state. A global pointer holds it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/YObject.h"
#include "core/YThread.h"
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

    // Wakes the GUI thread soon after the force flag went up, so that posted events run even when
    // no other message comes.
    class YForceExecuteEventsThread : public YThread
    {
    public:
        // Milliseconds between two looks at the flag.
        static constexpr int32_t Period = 10;

        YForceExecuteEventsThread() = default;
        ~YForceExecuteEventsThread() override;
        void SetOwner(YWindows* owner) noexcept { m_owner.store(owner, std::memory_order_release); }
        void RaiseForceFlag() noexcept { m_force.store(true, std::memory_order_release); }
        int32_t Run() override;

    private:
        std::atomic<YWindows*> m_owner{nullptr};
        std::atomic<bool> m_force{false};
    };

    // In order: the window system (none: an offscreen one) is set and initialised on the calling
    // thread, which becomes the GUI thread; the style (none: a textured style on the default style
    // file) is kept and parsed.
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
    // The tick at which mouse input is taken again; none when it is taken now (which clears it).
    std::optional<uint32_t> GetInputDeadline();
    // Starts the input deadline: now plus InputTimeout on the window system's clock.
    void StartInputTimeout();
    // The global windows object's forced cursor kind back to none; the foreground window of ours
    // shows its own cursor again.
    static void ResetForcedCursor();
    // Raises the force flag: the GUI thread is woken within one period of the forced-execution
    // thread. From any thread.
    void ForceExecuteEvents() noexcept { m_forceThread.RaiseForceFlag(); }

    // The list of windows; the control tree adds and removes its top-level windows, each on the
    // thread that makes it and that alone destroys it.
    void AddWindow(YControl* window);
    void RemoveWindow(YControl* window);
    std::vector<YControl*> GetWindowList() const;
    // The calling thread's own windows: another thread's window may be destroyed while it is read.
    std::vector<YControl*> GetThreadWindowList() const;
    // The native window of the first window in the list, or 0.
    YWindowHandle GetFirstNativeWindow() const;
    bool IsAnyWindowVisible() const;
    // Every window whose style is this one (none: the global style) computes its sizes again and
    // is laid out and drawn anew.
    void RefreshStyleWindows(YStyle* style = nullptr);

    // Context help (lists/YContextHelp.cpp), mode 0 from F1 and 1 from the help button: the help
    // of the control, or of its first ancestor that does not take its parent's help, in the help
    // viewer, which can open it as a documentation page in the browser.
    void ShowContextHelp(int32_t mode, YControl* control);
    // The rich help of the control's shown caption buttons and visible children, in order.
    YString CollectChildHelp(int32_t mode, YControl* control);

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
    // Declared first, so that it goes last; its system thread is stopped before anything goes.
    YForceExecuteEventsThread m_forceThread;
    std::unique_ptr<YStyle> m_style;
    std::unique_ptr<YWindowSystem> m_windowSystem;
    mutable std::mutex m_windowsMutex;
    std::vector<YControl*> m_windows;
    std::vector<std::thread::id> m_windowThreads; // the maker of each window in m_windows
    std::atomic<int32_t> m_forcedCursor{-1};
    // The deadline's tick plus DeadlineSet; 0 for none.
    std::atomic<uint64_t> m_inputDeadline{0};
    static constexpr uint64_t DeadlineSet = uint64_t(1) << 32;
};

// The global windows object; null outside a window-system run. Read without a lock.
YWindows* YGetWindows() noexcept;
void YSetWindows(YWindows* windows) noexcept;
