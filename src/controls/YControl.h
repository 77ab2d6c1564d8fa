// The base of every visible element: a tree of controls under a top-level window, which owns the
// tree's lock and its native window. This is the part the window system uses: the fields it reads
// and writes, top-level windows, modal and modeless runs, closing, timers, the work area, and
// invalidation with the paint pass.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/YERWLock.h"
#include "core/YEnumNames.h"
#include "core/YString.h"
#include "windowing/YEventTarget.h"
#include "windowing/YGeometry.h"
#include "windowing/YTagTable.h"
#include "windowing/YWindowSystem.h"

class YDrawer;
class YRenderer;
class YStyle;

class YControl : public YEventTarget
{
public:
    // The owner argument of ShowModal and Show that keeps the current owner.
    static YControl* KeepOwner() noexcept;
    // The modal result of a window closed without a choice.
    static constexpr int32_t ClosedResult = 2;

    // Appended to the parent's children; an empty id takes the next number of a process-wide count.
    YControl(YControl* parent, const YString& id);
    ~YControl() override;

    // The tree.
    YControl* GetParent() const noexcept { return m_parent; }
    YControl* GetWindow() const noexcept { return m_window; }
    const std::vector<YControl*>& GetChildren() const noexcept { return m_children; }
    // The lock of the control's tree; null until its window is a top-level window.
    YERWLock* GetTreeLock() const noexcept { return m_window->m_treeLock.get(); }
    const YString& GetId() const noexcept { return m_id; }
    // The window's own style, else the global default style.
    YStyle* GetStyle() const;
    YRenderer* GetRenderer();

    // Top-level windows. A parentless control becomes its own window with its own tree lock and
    // native window, and enters the list of windows.
    void CreateTopLevelWindow(YControl* owner, const YString& caption, int32_t windowKind,
                              const YPoint& position, const YWindowSize& size, int32_t options);
    void SetOwner(YControl* owner);
    YControl* GetOwner() const noexcept { return m_owner; }
    // Runs the window modally; the modal result.
    virtual int32_t ShowModal(YControl* owner);
    // Opens the window and returns at once.
    virtual void Show(YControl* owner);
    // A modal window's loop ends with the result; any other window closes at once.
    void Close(int32_t result);
    // Closes the owned windows, then the window itself when it is visible; when no window is
    // visible any more, the program's loops are asked to quit.
    void CloseWindowNow();
    // Owned windows first (recursively), then the window with result 2.
    void CloseWithOwnedWindows();
    virtual void OnClosed() {}
    void Activate();
    // Shown as window and not modeless.
    bool RunsModally() const noexcept { return shownAsWindow && !modeless; }
    void ProcessMessages();
    virtual void RefreshCursor() {}

    int32_t GetModalResult() const noexcept { return m_modalResult.load(); }
    void SetModalResult(int32_t result) noexcept { m_modalResult.store(result); }
    // Stores the result when none is stored yet; false when one was.
    bool ExchangeModalResult(int32_t result) noexcept;

    // Timers: the window's native timer with the control as its identifier.
    void StartTimer(int32_t period);
    void StopTimer();
    // Repaints the control at once.
    virtual void OnTimer();

    // Geometry.
    // Never below the minimal size.
    virtual void SetSize(int32_t width, int32_t height);
    // The work area at the centre of the control's window, or the primary one.
    static YRect GetWorkArea(YControl* control);
    // The collapsed size when collapsed and set, else the size.
    int32_t GetEffectiveWidth() const noexcept;
    int32_t GetEffectiveHeight() const noexcept;
    // The control and every ancestor visible, and a size above zero.
    bool IsShown() const noexcept;
    YString GetCaption() const;

    // Painting and invalidation, from any thread.
    void Invalidate();
    // The rectangle (control coordinates) clipped to the visible rectangle.
    void InvalidateRectangle(const YRect& rectangle);
    // The whole window is marked dirty.
    void InvalidateAll();
    // Grows the pending dirty rectangle; false when the rectangle lay inside it already.
    bool MarkDirty(const YRect& rectangle);
    // Each shown control's pending rectangle becomes its paint rectangle.
    void CollectDirtyAreas(const YRect* extra);
    // Renders every shown control with something to paint, parents before children.
    void RenderTree();
    void RepaintNow();
    void UpdateNow();
    virtual void PaintBackground(YDrawer&) {}
    virtual void Paint(YDrawer&) {}

    // Fields the window system, the renderer and the style read and write.
    YTagTable<16> tags;
    YStyle* style = nullptr; // the window's own style; null: the global one
    int32_t controlType = static_cast<int32_t>(YControlType::Control); // a YControlType
    int32_t font = 0;
    YString caption;
    // Position (a window: on the screen) and size.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t minimalWidth = 0;
    int32_t minimalHeight = 0;
    int32_t maximalWidth = 2147483647;
    int32_t maximalHeight = 2147483647;
    int32_t collapsedWidth = 0;
    int32_t collapsedHeight = 0;
    // The top-left corner in window coordinates.
    int32_t originX = 0;
    int32_t originY = 0;
    // Own coordinates.
    YRect visibleRect;
    YRect pendingRect;
    YRect paintRect;
    bool pendingFlag = false;
    bool paintFlag = false;

    bool collapsed = false;
    bool prepared = false;
    bool visible = true;
    bool enabled = true;
    bool resizableX = true;
    bool resizableY = true;
    bool shownAsWindow = false;
    bool nativeWindowOpen = false;
    bool modeless = false;
    bool windowActive = false;
    bool closeOnDeactivation = false;
    bool takesActivatingClicks = false;
    bool takesActivatingClick = false;
    bool acceptsDroppedFiles = false;
    bool nativeWindowCreated = false;
    bool nativeChildOfOwner = false;
    bool timerRunning = false;

private:
    static YWindowSystem* WindowSystem() noexcept;
    // Opens the native window: shown, prepared, painted in full.
    void OpenWindow();
    // Hides the native window and its owned windows'.
    void HideNativeWindow();
    void ResolveOwner(YControl* owner);
    template <class Visit> void VisitShown(Visit visit);

    YString m_id;
    YControl* m_parent;
    YControl* m_window;
    std::vector<YControl*> m_children;
    YControl* m_owner = nullptr;
    std::vector<YControl*> m_ownedWindows;
    std::atomic<int32_t> m_modalResult{0};
    std::unique_ptr<YERWLock> m_treeLock;
};
