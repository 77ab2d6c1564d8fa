// The window system on an X display: native windows are X windows, each thread that owns windows
// talks to the display over a connection of its own, and the thread's message queue waits on that
// connection, on a wake-up descriptor and on the next timer. X events become the same messages the
// offscreen display injects; backing bitmaps go to the screen as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "windowing/YWindowSystemBase.h"

class YBitmap;
class YWindowSystemX11Native;

class YWindowSystemX11 : private std::unique_ptr<YWindowSystemX11Native>, public YWindowSystemBase
{
public:
    // Connects to the named display (empty: the one DISPLAY names); throws a YException when none
    // opens.
    explicit YWindowSystemX11(const std::string& display = std::string());
    ~YWindowSystemX11() override;

    // Whether the named display (empty: DISPLAY) opens.
    static bool CanOpenDisplay(const std::string& display = std::string());

    // Whether backing bitmaps go to the screen through shared memory, where the server offers it.
    // Windows made afterwards follow the choice.
    void SetSharedMemory(bool use);
    // True when the GUI thread's connection presents through shared memory.
    bool UsesSharedMemory();
    // The X window of a framework window, 0 when it has none.
    uint64_t GetWindowId(YControl* window);
    // The icon desktops show for the program's windows, also for those made before; an empty bitmap
    // takes it away.
    void SetWindowIcon(const YBitmap& icon);
    // The same icon in several sizes, from which the desktop picks; the program's own in 16, 32
    // and 48 pixels until then.
    void SetWindowIcons(std::initializer_list<const YBitmap*> sizes);
    // Called on the window's thread after each copy of its backing bitmap to the screen, with
    // whether the window was mapped then.
    void SetPresentHook(std::function<void(YControl* window, bool mapped)> hook);
    // The calling thread's X errors since it last asked, as the server's texts; waits for the
    // server to answer what the thread asked before.
    std::string TakeErrors();

    int32_t GetKind() override;
    YWindowSystemIdentity GetIdentity() override;
    uint32_t Initialize(YWindows* windows) override;
    YRect GetWorkArea(const YPoint* point) override;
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
    friend class YWindowSystemX11Native;

    YWindowSystemX11Native& Native() { return **static_cast<std::unique_ptr<YWindowSystemX11Native>*>(this); }
};
