// The window system on the offscreen display: native windows are the display's records, and the
// loops run on the display's message core. Tests, tools and runs without a screen use it.
#pragma once

#include <atomic>
#include <memory>

#include "windowing/YOffscreenDisplay.h"
#include "windowing/YWindowSystemBase.h"

class YWindowSystemOffscreen : public YWindowSystemBase
{
public:
    // On a display of its own.
    YWindowSystemOffscreen();
    // On a display that must outlive the window system.
    explicit YWindowSystemOffscreen(YOffscreenDisplay& display);
    ~YWindowSystemOffscreen() override;

    YOffscreenDisplay& GetDisplay() noexcept { return m_display; }
    // Tests: without live resizing, resizes by mouse draw the drag frame.
    void SetLiveResizing(bool live) noexcept { m_liveResizing.store(live); }
    // Tests: the next count native window creations fail as a system without resources fails them.
    void FailNativeCreations(int32_t count) noexcept { m_failedCreations.store(count); }

    int32_t GetKind() override;
    YWindowSystemIdentity GetIdentity() override;
    YRect GetWorkArea(const YPoint* point) override;
    // The display keeps a top-level window's owner as the window it stays above.
    void SetOwner(YControl* window, YControl* owner, bool child) override;
    void TrackMouseLeave(YControl* window, bool on) override;
    uint8_t GetInputState() override;
    YString GetWindowTitleAt(const YPoint& point) override;

protected:
    YWindowHandle CreateNativeHandle(const YString& caption, bool applicationWindow,
                                     const YRect& rectangle) override;
    void DestroyNativeHandle(YWindowHandle window) override;
    void SetNativeParent(YWindowHandle window, YWindowHandle parent) override;
    void SetNativeCaption(YWindowHandle window, const YString& caption) override;
    YRect GetNativeRectangle(YWindowHandle window) override;
    void MoveNativeWindow(YWindowHandle window, const YRect& rectangle, bool repaint) override;
    void SetNativeRegion(YWindowHandle window, const YRegion& region) override;
    bool IsNativeVisible(YWindowHandle window) override;
    bool IsNativeMinimized(YWindowHandle window) override;
    void MinimizeNativeWindow(YWindowHandle window) override;
    void RestoreNativeWindow(YWindowHandle window) override;
    void ActivateNativeWindow(YWindowHandle foreground, YWindowHandle focus) override;
    void SetNativeCapture(YWindowHandle window) override;
    void SetNativeCursor(YWindowHandle window, const YNativeCursor& cursor) override;
    YPoint GetNativePointer() override;
    bool SetNativePointer(const YPoint& point) override;
    void InvertScreenFrame(const YRect& rectangle) override;
    void PresentBackingBitmap(YWindowHandle window, const YBitmap& bitmap, const YRect& paint) override;
    void SetNativeAcceptsFiles(YWindowHandle window, bool accepts) override;
    YWindowHandle GetForegroundWindow() override;
    void ShowNativeWindow(YWindowHandle window) override;
    void HideNativeWindow(YWindowHandle window) override;
    void InvalidateNativeWindow(YWindowHandle window) override;
    void SetNativeTimer(YWindowHandle window, uintptr_t id, uint32_t period) override;
    void KillNativeTimer(YWindowHandle window, uintptr_t id) override;
    uint32_t GetDroppedFileCount(uintptr_t drop) override;
    bool GetDroppedFile(uintptr_t drop, uint32_t index, YString& name) override;
    void FinishDroppedFiles(uintptr_t drop) override;

private:
    std::unique_ptr<YOffscreenDisplay> m_ownDisplay;
    YOffscreenDisplay& m_display;
    std::atomic<bool> m_liveResizing{true};
    std::atomic<int32_t> m_failedCreations{0};
};
