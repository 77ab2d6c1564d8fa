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

    int32_t GetKind() override;
    YWindowSystemIdentity GetIdentity() override;
    YRect GetWorkArea(const YPoint* point) override;

    void CreateNativeWindow(YControl* window, const YString& caption, bool applicationWindow,
                            const YPoint& position, const YWindowSize& size, int32_t options) override;
    void DestroyNativeWindow(YControl* window) override;
    void SetOwner(YControl* window, YControl* owner, bool child) override;
    void AttachToNativeParent(YControl* window, YWindowHandle parent) override;
    bool IsVisible(YControl* window) override;
    void SetCaption(YControl* window) override;
    void SetPosition(YControl* window, const YPoint& position) override;
    void SetSize(YControl* window, const YWindowSize& size) override;
    void SetRectangle(YControl* window, const YRect& rectangle) override;
    void SetRegion(YControl* window, const YAlphaMask& mask) override;
    YRect GetRectangle(YControl* window) override;
    void Maximize(YControl* window) override;
    void Restore(YControl* window) override;
    void Minimize(YControl* window) override;
    bool IsMaximized(YControl* window) override;
    bool IsMinimized(YControl* window) override;
    void Show(YControl* window) override;
    void Hide(YControl* window) override;
    void Activate(YControl* window) override;

    void DrawDragFrame(YControl* window, int32_t x, int32_t y, int32_t width, int32_t height,
                       bool erase) override;
    void InvalidateRect(YControl* control, const YRect& rectangle, bool direct) override;
    void UpdateWindow(YControl* control) override;
    YDrawer* GetWindowDrawer(YControl* window) override;
    bool CaptureWindowImage(YControl* window, YBitmap& bitmap) override;
    void SetCapture(YControl* window, bool on) override;
    void SetCursor(YControl* control, YCursor* cursor, int32_t options) override;
    YPoint GetCursorPosition() override;
    YPoint GetClientCursorPosition(YControl* window) override;
    bool SetCursorPosition(YControl* window, int32_t x, int32_t y) override;
    void TrackMouseLeave(YControl* window, bool on) override;
    uint8_t GetInputState() override;
    YString GetWindowTitleAt(const YPoint& point) override;

protected:
    YWindowHandle GetForegroundWindow() override;
    void ShowNativeWindow(YWindowHandle window) override;
    void HideNativeWindow(YWindowHandle window) override;
    void InvalidateNativeWindow(YWindowHandle window) override;
    void SetNativeTimer(YWindowHandle window, uintptr_t id, uint32_t period) override;
    void KillNativeTimer(YWindowHandle window, uintptr_t id) override;

private:
    std::unique_ptr<YOffscreenDisplay> m_ownDisplay;
    YOffscreenDisplay& m_display;
    std::atomic<bool> m_liveResizing{true};
};
