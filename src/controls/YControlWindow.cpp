// Top-level windows: creation, the owner hierarchy, opening modelessly and modally, closing,
// placement, and moving and resizing by mouse.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "controls/ControlsTexts.h"
#include "controls/YControl.h"
#include "controls/YStatic.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/YMessageService.h"
#include "styles/YStyle.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YWindows.h"

namespace {

// Every hold the calling thread has on the tree lock of any window, given up for a scope and taken
// back at its end, so that a modal loop opened from a locked handler blocks no other thread.
class YTreeLocksReleased
{
public:
    // Walks the window list and sets up a release guard for each tree lock on which this thread
    // has a read or write hold. Locks held by other threads alone are left as they are.
    YTreeLocksReleased()
    {
        YWindows* windows = YGetWindows();
        if (windows == nullptr) {
            return;
        }
        for (YControl* window : windows->GetWindowList()) {
            YERWLock* lock = window->GetTreeLock();
            // A control gets its lock in CreateTopLevelWindow, so a listed window may be without
            // one if it was set up in another way.
            if (lock == nullptr) {
                continue;
            }
            const YERWLock::Holds holds = lock->GetThreadHolds();
            if (holds.read != 0 || holds.write != 0) {
                m_released.push_back(std::make_unique<YERWLockReleaseAllGuard>(lock));
            }
        }
    }
    ~YTreeLocksReleased()
    {
        // The holds come back in the reverse order of their release. Popping from the back fixes
        // that order, which the vector's own destructor does not promise.
        while (!m_released.empty()) {
            m_released.pop_back();
        }
    }
    YTreeLocksReleased(const YTreeLocksReleased&) = delete;
    YTreeLocksReleased& operator=(const YTreeLocksReleased&) = delete;

private:
    std::vector<std::unique_ptr<YERWLockReleaseAllGuard>> m_released;
};

// Decides how a resize by mouse is shown: BeginResize, DragWindow and FinishWindowDrag either
// apply each new rectangle at once or draw a frame and apply the rectangle on release.
bool ResizesLive(YWindowSystem* system)
{
    return (system->GetKind() & YWindowSystemKind::LiveResizing) != 0;
}

// One axis of the drag rectangle: the near edge moves the origin, the far edge only the extent.
void DragAxis(bool nearEdge, bool farEdge, bool resizable, int32_t position, int32_t extent, int32_t minimal,
              int32_t maximal, int32_t pointer, int32_t& newPosition, int32_t& newExtent)
{
    newPosition = position;
    newExtent = extent;
    // The pointer is counted from the window's near edge. With position 100, extent 200, minimum
    // 150 and pointer 80, the first result is position 180 and extent 120; being too small, it
    // becomes position 150 and extent 150, so the far edge stays at 300.
    if (nearEdge) {
        newPosition = position + pointer;
        newExtent = extent - pointer;
        if (newExtent < minimal) {
            // The far edge stays where it is.
            newPosition = position + extent - minimal;
            newExtent = minimal;
        }
    } else if (farEdge) {
        newExtent = pointer;
    }
    // The minimum is applied last and therefore wins over a smaller maximum. An axis that is not
    // resizable gets its minimum as the extent.
    newExtent = std::max(std::min(resizable ? maximal : minimal, newExtent), minimal);
}

} // namespace

// Creation.

void YControl::CreateTopLevelWindow(YControl* owner, const YString& text, int32_t windowKind,
                                    const YPoint& position, const YWindowSize& size, int32_t options)
{
    YWindows* windows = YGetWindows();
    if (windows == nullptr) {
        throw YException(YString::Empty, YTranslate(YString(WindowingTexts::NoWindowSystem), YString::Empty),
                         0);
    }
    // The lock and m_window must be set before anything below runs: the write guard needs the
    // lock, and SetOwner and Activate reach the window through m_window.
    m_treeLock = std::make_unique<YERWLock>();
    m_window = this;
    // The owner's style is taken over before the size is scaled, because GetStyle below supplies
    // the factor for width and height.
    if (owner != nullptr && owner->m_window->style != nullptr) {
        SetStyle(owner->m_window->style);
    }
    movable = true;
    resizableX = true;
    resizableY = true;
    const auto type = static_cast<YControlType>(controlType);
    // Just the general control types are turned into a window; a more specific type chosen
    // beforehand is kept.
    if (type == YControlType::Empty || type == YControlType::NoBackground || type == YControlType::Control) {
        controlType = static_cast<int32_t>(YControlType::Window);
    }
    if (captionType == 0) {
        captionType = 3;
    }
    x = position.x;
    y = position.y;
    YStyle* current = GetStyle();
    // The requested size is in unscaled units. With a style that doubles, 300 becomes 600; a size
    // of zero or less ends as 1, so the rectangle below is never empty.
    width = std::max(1, current != nullptr ? current->ScaleX(size.width) : size.width);
    height = std::max(1, current != nullptr ? current->ScaleY(size.height) : size.height);
    visibleRect = YRect{0, 0, width - 1, height - 1};
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    tabStop = false;
    shownAsWindow = false;
    CreateNativeWindow(text, windowKind, position, YWindowSize{width, height}, owner, options);
    // The window is listed after its native window exists, so an exception from the creation
    // leaves no entry in the list.
    windows->AddWindow(this);
    RegisterInWindow();
}

// Also serves a control that had an owner before: the old link is cut, the new one made through
// SetOwner, and only then is the native window marked as created.
void YControl::CreateNativeWindow(const YString& text, int32_t windowKind, const YPoint& position,
                                  const YWindowSize& size, YControl* owner, int32_t options)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    caption = text;
    WindowSystem()->CreateNativeWindow(this, text, windowKind != 0, position, size, options);
    // Without this, SetOwner would find the same owner already recorded and return early, and the
    // new native window would never be told its owner.
    if (m_owner != nullptr) {
        std::erase(m_owner->m_ownedWindows, this);
        m_owner = nullptr;
    }
    SetOwner(owner);
    nativeWindowCreated = true;
}

// Records the owner on both sides, in m_owner here and in the owner's m_ownedWindows, and passes
// it to the window system. The two sides must change together, since closing and the search for
// blocking windows walk the list downwards and the pointer upwards.
void YControl::SetOwner(YControl* owner)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Any control may be named as the owner; the link is made to the top-level window that holds
    // it.
    owner = owner != nullptr ? owner->m_window : nullptr;
    YWindowSystem* system = WindowSystem();
    // The owner's thread would walk this window while this thread destroys it.
    const bool elsewhere = owner != nullptr && !nativeChildOfOwner && owner->nativeWindowCreated &&
                           system != nullptr && system->IsOtherThreadsWindow(owner);
    // An owner on another thread is not recorded here, so m_owner stays null and closing,
    // activation and the blocking search do not cross between the threads. The window system below
    // still gets the real owner.
    YControl* const listed = elsewhere ? nullptr : owner;
    // With an owner on another thread, now or before, listed and m_owner can both be null although
    // the native owner differs, so those cases must not return early.
    if (listed == m_owner && !elsewhere && !m_ownerElsewhere) {
        return;
    }
    if (m_owner != listed) {
        if (m_owner != nullptr) {
            std::erase(m_owner->m_ownedWindows, this);
        }
        m_owner = listed;
        if (listed != nullptr) {
            listed->m_ownedWindows.push_back(this);
        }
    }
    m_ownerElsewhere = elsewhere;
    if (owner != nullptr && owner->style != style) {
        AdoptStyleOf(owner);
    }
    if (system != nullptr) {
        system->SetOwner(this, owner, nativeChildOfOwner);
    }
}

// KeepOwner() is a marker meaning that the present owner stays. It differs from null, which
// removes the owner.
void YControl::ResolveOwner(YControl* owner)
{
    if (owner != KeepOwner()) {
        SetOwner(owner);
    }
}

// Opening.

void YControl::OpenWindow()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    nativeWindowOpen = true;
    visible = true;
    // The prepared flag is cleared while the native size is read and then put back, so the layout
    // or the full preparation follows once the size is known.
    const bool wasPrepared = prepared;
    prepared = false;
    ReadWindowRectangle(true);
    prepared = wasPrepared;
    if (prepared) {
        UpdateLayout();
    } else {
        PrepareWindow();
    }
    // A control that already has the focus, for instance from an earlier opening, keeps it.
    if (m_focusedControl == nullptr) {
        FocusNext();
    }
    YWindowSystem* system = WindowSystem();
    system->Show(this);
    // The layout's own request came while the window was hidden: the shown window is painted whole.
    InvalidateAll();
    system->InvalidateRect(this, YRect{0, 0, GetEffectiveWidth(), GetEffectiveHeight()}, true);
    // A copy of the list is walked, because SetOwner edits the original and may be called while
    // the windows open. DestroyNativeWindow does not clear nativeWindowOpen, so owned windows
    // hidden along with this one through it are shown again here.
    for (YControl* window : std::vector<YControl*>(m_ownedWindows)) {
        if (window->nativeWindowOpen) {
            window->OpenWindow();
        }
    }
}

namespace {

// The statics of the tree whose single-line text may be shortened, with the width each takes.
void CollectLabels(YControl* control, std::vector<std::pair<int32_t, YStatic*>>& labels)
{
    for (YControl* child : control->GetChildren()) {
        if (auto* label = dynamic_cast<YStatic*>(child)) {
            if (const int32_t textWidth = label->GetSingleLineTextWidth(); textWidth > 0) {
                labels.emplace_back(textWidth, label);
            }
        }
        CollectLabels(child, labels);
    }
}

// The window's minimum when its client is at least this wide (before the style's scaling).
void ComputeMinimalAtClientWidth(YControl& window, int32_t clientWidth)
{
    // The two calls must follow in this order after each change of the client width, since the
    // minimum is computed from the default sizes. The results are read from minimalWidth and
    // minimalHeight.
    window.minimalClientWidth = clientWidth;
    window.ApplyDefaultSizes();
    window.ComputeMinimalSizes();
}

// A window too high for the work area grows wider, up to the area, while that wraps its texts into
// fewer lines; as narrow as gives the least height that the area's width allows.
void WidenToFitHeight(YControl& window, int32_t areaWidth, int32_t areaHeight)
{
    // Widening cannot help when the height already fits, or when the width has no room left to
    // grow.
    if (window.minimalHeight <= areaHeight || window.minimalWidth >= areaWidth) {
        return;
    }
    const int32_t kept = window.minimalClientWidth;
    const int32_t keptHeight = window.minimalHeight;
    const int32_t keptWindowWidth = window.width;
    const int32_t keptWindowHeight = window.height;
    // The widest client that the area holds.
    int32_t narrow = kept;
    int32_t wide = std::max(kept, areaWidth);
    // Bisection in which narrow holds the widest client known to fit and wide the narrowest taken
    // not to fit. It cannot stop at areaWidth directly, since clientWidth is unscaled: with a
    // doubling style and an area of 1000, a client above 500 is already too wide.
    while (wide - narrow > 1) {
        const int32_t middle = narrow + (wide - narrow) / 2;
        ComputeMinimalAtClientWidth(window, middle);
        (window.minimalWidth <= areaWidth ? narrow : wide) = middle;
    }
    ComputeMinimalAtClientWidth(window, narrow);
    const int32_t leastHeight = window.minimalHeight;
    // Even the widest client made the window no lower, so the former client width and the minimum
    // that goes with it are restored.
    if (leastHeight >= keptHeight) {
        ComputeMinimalAtClientWidth(window, kept);
        return;
    }
    // The narrowest client that is as low as the area needs or as low as it gets.
    const int32_t goal = std::max(leastHeight, areaHeight);
    int32_t tooNarrow = kept;
    wide = narrow;
    // The second bisection keeps wide at a width that reaches the goal and tooNarrow at one that
    // does not. The start satisfies this, as keptHeight exceeds both the area's height and
    // leastHeight. With an area height of 700 and a least height of 650, any client giving 700 or
    // less will do.
    while (wide - tooNarrow > 1) {
        const int32_t middle = tooNarrow + (wide - tooNarrow) / 2;
        ComputeMinimalAtClientWidth(window, middle);
        (window.minimalHeight <= goal ? wide : tooNarrow) = middle;
    }
    // The last trial may have been a width that was rejected, so the sizes are computed once more
    // for the chosen one. The height then falls by as much as the minimum did: 900 with a minimum
    // of 880 becomes 720 when the minimum drops to 700.
    ComputeMinimalAtClientWidth(window, wide);
    // The trials left the window as high as the narrowest: it loses what it gained in height.
    window.ApplySize(std::max(keptWindowWidth, window.minimalWidth),
                     std::max(window.minimalHeight, keptWindowHeight - (keptHeight - window.minimalHeight)));
}

// A top-level window keeps its minimum and its size within the work area, so that a window manager
// can place it and its buttons stay on screen: the widest single-line labels are shortened while
// that narrows the window, a window too high grows wider while that makes it lower, then a minimum
// still too wide or too high is cut to the area (a fixed minimal client size, scaled by the style,
// may be larger than a small screen).
void FitMinimalSizeToWorkArea(YControl& window)
{
    const YRect area = YControl::GetWorkArea(&window);
    const auto areaWidth = static_cast<int32_t>(std::min<int64_t>(area.GetWidth(), INT32_MAX));
    const auto areaHeight = static_cast<int32_t>(std::min<int64_t>(area.GetHeight(), INT32_MAX));
    // Shorter than this a label says too little.
    const int32_t shortestLabel = areaWidth / 4;
    constexpr int32_t MaxRounds = 16;
    // Each round shortens the widest label found at that moment, so several long labels come down
    // in turn. The cap on rounds bounds the number of full size computations.
    for (int32_t round = 0; round < MaxRounds && window.minimalWidth > areaWidth; ++round) {
        std::vector<std::pair<int32_t, YStatic*>> labels;
        CollectLabels(&window, labels);
        const auto widest = std::max_element(labels.begin(), labels.end(),
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
        if (widest == labels.end() || widest->first <= shortestLabel) {
            break;
        }
        const int32_t before = window.minimalWidth;
        // The label loses as much as the window is too wide, but not below the shortest width.
        // With an area of 800, a window minimum of 1000 and a label of 600, the limit is max(200,
        // 600 - 200) = 400.
        widest->second->LimitTextWidth(std::max(shortestLabel, widest->first - (before - areaWidth)));
        window.ApplyDefaultSizes();
        window.ComputeMinimalSizes();
        if (window.minimalWidth >= before) {
            // Something else holds the window this wide: the label keeps its width.
            widest->second->LimitTextWidth(widest->first);
            window.ApplyDefaultSizes();
            window.ComputeMinimalSizes();
            break;
        }
    }
    WidenToFitHeight(window, areaWidth, areaHeight);
    // Whatever the steps above could not gain is cut off here, so the minimum may end up smaller
    // than the contents need. The window's size is cut afterwards, because a minimum above the
    // area would force it back up.
    window.minimalWidth = std::min(window.minimalWidth, areaWidth);
    window.minimalHeight = std::min(window.minimalHeight, areaHeight);
    const int32_t fittedWidth = std::min(window.width, areaWidth);
    const int32_t fittedHeight = std::min(window.height, areaHeight);
    window.ApplySize(fittedWidth, fittedHeight);
}

} // namespace

// Brings the window from created to ready for display: saved state, tab order, sizes, shape,
// geometry and centring, in that order. The flags stateLoaded, layoutSizesDone and
// minimalSizesDone keep the costly steps from running again on later calls.
void YControl::PrepareWindow()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    prepared = false;
    bool loadedNow = false;
    // The state is loaded before the sizes are computed and the window is centred, and loadedNow
    // remembers that it happened in this very call, since it can suppress the centring below.
    if (autoSaveState && !stateLoaded) {
        LoadWindowStateFile();
        stateLoaded = true;
        loadedNow = true;
    }
    YStyle* current = GetStyle();
    // The style determines the height of a collapsed window, so it is asked again on each
    // preparation.
    if (collapsed && current != nullptr) {
        YObject* record = nullptr;
        current->GetCaptionExtent(this, record, collapsedHeight);
    }
    LinkTabOrder();
    if (!layoutSizesDone) {
        ComputeAdaptSizes();
        layoutSizesDone = true;
    }
    if (autoDetectMinimalSize && !minimalSizesDone) {
        ApplyDefaultSizes();
        ComputeMinimalSizes();
        if (IsTopLevelWindow()) {
            FitMinimalSizeToWorkArea(*this);
        }
        minimalSizesDone = true;
        // Bit 1 allows resizing in width and bit 2 in height. This replaces the values set at
        // creation, so a window whose contents adapt in neither direction can no longer be resized
        // or maximized.
        uint8_t directions = 0;
        GetAdaptDirections(directions);
        resizableX = (directions & 1) != 0;
        resizableY = (directions & 2) != 0;
    }
    prepared = true;
    YWindowSystem* system = WindowSystem();
    if (backgroundBitmap == nullptr && current != nullptr && system != nullptr && nativeWindowCreated) {
        YAlphaMask shape;
        current->GetWindowShape(this, shape);
        if (shape.GetWidth() > 0 && shape.GetHeight() > 0) {
            system->SetRegion(this, shape);
        }
    }
    UpdateGeometryTree();
    // The request is good for one preparation. It is cleared even if loaded state or a missing
    // native window prevented the move, so a later call does not pull the window back to the
    // centre.
    if (moveToScreenCenter) {
        if (!(loadedNow && skipCentringAfterLoading) && nativeWindowCreated) {
            CentreInWorkArea();
        }
        moveToScreenCenter = false;
    }
    if (system != nullptr && nativeWindowCreated) {
        system->OnWindowPrepared(this);
    }
    Invalidate();
    RefreshCursor();
}

// Copies the native rectangle into the control's own fields. The mouse drags ask for the position
// alone; opening, maximizing and restoring need the size too.
void YControl::ReadWindowRectangle(bool withSize)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const YRect native = WindowSystem()->GetRectangle(this);
    x = native.left;
    y = native.top;
    if (!withSize) {
        return;
    }
    // The native rectangle includes its right and bottom edges: left 100 and right 499 make a
    // width of 400.
    const int32_t nativeWidth = native.right - native.left + 1;
    const int32_t nativeHeight = native.bottom - native.top + 1;
    // A collapsed window keeps its size in separate fields, so width and height still hold the
    // size to expand to.
    if (collapsed) {
        if (nativeWidth == collapsedWidth && nativeHeight == collapsedHeight) {
            return;
        }
        collapsedWidth = nativeWidth;
        collapsedHeight = nativeHeight;
    } else {
        ApplySize(std::max(nativeWidth, minimalWidth), std::max(nativeHeight, minimalHeight));
    }
    UpdateLayout();
}

// Runs in stages with separate lock scopes: set up, open, run the loop, then hide and return the
// result. The loop must run with no tree lock held by this thread, or other threads would wait
// until the window closes.
int32_t YControl::ShowModal(YControl* owner)
{
    YWindowSystem* system = WindowSystem();
    const bool deactivation = closeOnDeactivation;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        ResolveOwner(owner);
        shownAsWindow = true;
        modeless = false;
        // Closing on deactivation is suspended during the opening, when the activation may still
        // change, and is switched on again once the window is active.
        closeOnDeactivation = false;
        m_modalResult.store(0);
    }
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        OpenWindow();
        Activate();
        if (deactivation) {
            closeOnDeactivation = true;
        }
    }
    {
        YTreeLocksReleased released;
        m_modalRunQuit = system->RunModalLoop(this) == 0;
    }
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // The window stops counting as shown before its owner is activated below.
        // FindOpenOwnedWindow would otherwise still be able to report it as blocking, and the
        // activation would go to it.
        shownAsWindow = false;
        nativeWindowOpen = false;
    }
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        DestroyNativeWindow();
        // An owner on another thread is not held in m_owner, so it is neither reset nor activated
        // here.
        if (m_owner != nullptr) {
            m_owner->m_modalResult.store(0);
            m_owner->Activate();
        }
    }
    return m_modalResult.load();
}

void YControl::Show(YControl* owner)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        ResolveOwner(owner);
        shownAsWindow = true;
        modeless = true;
        m_modalResult.store(0);
    }
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    OpenWindow();
    Activate();
}

// The owner is kept as it is. UpdateNow then brings the window's content up to date before the
// caller goes on, which suits a window shown ahead of long work.
void YControl::ShowAndUpdate()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    Show(KeepOwner());
    Activate();
    UpdateNow();
}

void YControl::ProcessMessages()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    WindowSystem()->AnswerWhileWorking();
}

// Closing.

void YControl::Close(int32_t result)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!shownAsWindow) {
        CloseWindowNow();
    } else if (modeless) {
        // The result is stored first, because DestroyNativeWindow reads it when deciding whether
        // to save the window's state.
        m_modalResult.store(result);
        CloseWindowNow();
    } else {
        // A modal window is not hidden here: ending the loop lets ShowModal continue, and that
        // does the hiding.
        WindowSystem()->EndModalLoop(this, result);
    }
}

// Closes the owned windows first and then this one, if it is visible. A window already hidden
// stops after its owned windows: no activation, no quit and no OnClosed.
void YControl::CloseWindowNow()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    for (YControl* window : std::vector<YControl*>(m_ownedWindows)) {
        window->CloseWindowNow();
    }
    YWindowSystem* system = WindowSystem();
    if (system == nullptr || !nativeWindowCreated || !system->IsVisible(this)) {
        return;
    }
    DestroyNativeWindow();
    nativeWindowOpen = false;
    if (m_owner != nullptr) {
        m_owner->Activate();
    }
    YWindows* windows = YGetWindows();
    // This check must come after the hiding, or the window being closed would still count as
    // visible and the last one would never post the quit.
    if (windows != nullptr && !windows->IsAnyWindowVisible()) {
        system->PostQuit();
    }
    OnClosed();
}

// Hides the window and those it owns, but leaves nativeWindowCreated set, so OpenWindow can show
// the same native window again.
void YControl::DestroyNativeWindow()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    shownAsWindow = false;
    // With saveOnAcceptOnly, the state is saved for the results 0 and 1 and for no other. The
    // saving comes before the hiding, while the window still has its state on screen.
    if (autoSaveState && (!saveOnAcceptOnly || GetModalResult() == 0 || GetModalResult() == 1)) {
        SaveWindowStateFile();
    }
    for (YControl* window : std::vector<YControl*>(m_ownedWindows)) {
        window->DestroyNativeWindow();
    }
    ReleaseWindowCapture();
    WindowSystem()->Hide(this);
    visible = false;
    NotifyHidden();
}

// Goes down the hierarchy depth first, so a window closes after those it owns. Windows shown
// through Show or ShowModal get ClosedResult; others, such as one opened directly by OpenWindow,
// have no result to receive.
void YControl::CloseWithOwnedWindows()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    for (YControl* window : std::vector<YControl*>(m_ownedWindows)) {
        window->CloseWithOwnedWindows();
    }
    if (shownAsWindow) {
        Close(ClosedResult);
    } else {
        CloseWindowNow();
    }
}

bool YControl::QueryClose()
{
    if (!confirmClose) {
        return true;
    }
    return YMessageService::AskQuestion(
        YTranslate(YString(ControlsTexts::ConfirmCloseQuestion), YString::Empty), YString());
}

void YControl::OnClosed()
{
    OnClose.Fire(YOnNotifyParams{nullptr, this});
}

// Just this window is asked for confirmation. After a yes, the owned windows close without a
// question of their own.
void YControl::OnCloseButton(YOnClickParams&)
{
    if (QueryClose()) {
        CloseWithOwnedWindows();
    }
}

void YControl::OnCollapseButton(YOnClickParams&)
{
    SetCollapsed(!collapsed);
}

void YControl::OnMinimizeButton(YOnClickParams&)
{
    Minimize();
}

void YControl::OnMaximizeButton(YOnClickParams&)
{
    if (IsMaximized()) {
        Restore();
    } else {
        Maximize();
    }
}

// The owner hierarchy.

YControl* YControl::FindOpenOwnedWindow()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YWindowSystem* system = WindowSystem();
    // All direct children are checked before any deeper level. The second pass also goes through
    // windows that are hidden or not shown as windows, so an open one below them is still found.
    for (YControl* window : m_ownedWindows) {
        if (window->shownAsWindow && window->nativeWindowCreated && system->IsVisible(window)) {
            return window;
        }
    }
    for (YControl* window : m_ownedWindows) {
        if (YControl* found = window->FindOpenOwnedWindow()) {
            return found;
        }
    }
    return nullptr;
}

// Follows one chain of open owned windows to its end: if a window owns an open dialog that owns an
// open message, the message is returned. With none open the result is null.
YControl* YControl::FindTopOwnedWindow()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YControl* top = nullptr;
    for (YControl* found = FindOpenOwnedWindow(); found != nullptr; found = found->FindOpenOwnedWindow()) {
        top = found;
    }
    return top;
}

YControl* YControl::GetBlockingWindow()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // A window not shown through Show or ShowModal cannot be blocked by itself, so the search
    // starts at its nearest owner that was. Modeless owned windows count as blocking just like
    // modal ones, since the search does not look at that flag.
    YControl* window = m_window;
    while (!window->shownAsWindow && window->m_owner != nullptr) {
        window = window->m_owner;
    }
    return window->FindTopOwnedWindow();
}

bool YControl::IsAccessible()
{
    return GetBlockingWindow() == nullptr;
}

// Activating a window that has an open owned window activates the topmost of these instead, so a
// dialog stays in front of its owner. Without a native window the call does nothing.
void YControl::Activate()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YWindowSystem* system = WindowSystem();
    if (system == nullptr || !m_window->nativeWindowCreated) {
        return;
    }
    // A hidden window cannot take the activation: it would hold the focus where nothing is shown.
    YControl* blocking = GetBlockingWindow();
    YControl* target = blocking != nullptr ? blocking : m_window;
    if (system->IsVisible(target)) {
        system->Activate(target);
    }
}

bool YControl::IsWindowVisible()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_window->nativeWindowCreated && WindowSystem()->IsVisible(m_window);
}

bool YControl::IsMaximized()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_window->nativeWindowCreated && WindowSystem()->IsMaximized(m_window);
}

// Placement.

YRect YControl::GetWorkArea(YControl* control)
{
    YWindowSystem* system = WindowSystem();
    if (control == nullptr) {
        return system->GetWorkArea(nullptr);
    }
    const YControl* window = control->m_window;
    // The centre of the window selects the work area, so a window lying across two screens belongs
    // to the one that holds its middle.
    const YPoint centre{window->x + window->GetEffectiveWidth() / 2,
                        window->y + window->GetEffectiveHeight() / 2};
    return system->GetWorkArea(&centre);
}

void YControl::SetWindowPosition(const YPoint& point)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const YRect area = WindowSystem()->GetWorkArea(&point);
    // The area's edges are inclusive: with a right edge of 1919 and a width of 800, the largest
    // position is 1120. Applying the left and top limits last keeps the top left corner visible
    // when the window is larger than the area.
    const YPoint inside{std::max(std::min(point.x, area.right - GetEffectiveWidth() + 1), area.left),
                        std::max(std::min(point.y, area.bottom - GetEffectiveHeight() + 1), area.top)};
    MoveWindow(inside);
}

void YControl::CentreInWorkArea()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // The owner's screen is used, or the window system's default area when there is no owner. An
    // area from 0 to 1919 and a width of 800 give 0 + 960 - 400 = 560.
    const YRect area = GetWorkArea(m_owner);
    // A window larger than the area keeps its top left corner (and its caption) inside it.
    MoveWindow(
        YPoint{std::max(area.left, area.left + (area.right - area.left + 1) / 2 - GetEffectiveWidth() / 2),
               std::max(area.top, area.top + (area.bottom - area.top + 1) / 2 - GetEffectiveHeight() / 2)});
}

// Moves the native window without writing x and y here; ReadWindowRectangle is what copies the
// resulting position back.
void YControl::MoveWindow(const YPoint& point)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    WindowSystem()->SetPosition(this, point);
}

void YControl::SetWindowRectangle(const YRect& rectangle)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    WindowSystem()->SetRectangle(this, rectangle);
}

void YControl::SetSize(int32_t newWidth, int32_t newHeight)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (newWidth == width && newHeight == height) {
        return;
    }
    // While collapsed, the request leaves width and height untouched, so the size to expand to is
    // not lost.
    if (!collapsed) {
        // Set directly: the layout comes once, below.
        const bool wasPrepared = m_window->prepared;
        m_window->prepared = false;
        width = std::max(newWidth, minimalWidth);
        height = std::max(newHeight, minimalHeight);
        visibleRect = YRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
        m_window->prepared = wasPrepared;
    }
    if (m_window->prepared) {
        UpdateLayout();
    }
    // Opening takes the size of the native window: one not shown yet follows here, or the size set
    // before the window opens would be lost.
    if (IsTopLevelWindow() && nativeWindowCreated && !nativeWindowOpen && !collapsed) {
        if (YWindowSystem* system = WindowSystem()) {
            system->SetSize(this, YWindowSize{width, height});
        }
    }
}

void YControl::Maximize()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // One resizable direction is enough for maximizing; a window fixed in both stays as it is.
    if (!resizableX && !resizableY) {
        return;
    }
    ReleaseWindowCapture();
    WindowSystem()->Maximize(this);
    // A drag in progress ends here, since its start values no longer match the window's new
    // rectangle.
    dragEdges = 0;
    moving = false;
    // The window takes its new size at once: laid out again and painted whole, no stale pixels.
    if (nativeWindowOpen) {
        ReadWindowRectangle(true);
        Invalidate();
    }
}

void YControl::Restore()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!resizableX && !resizableY) {
        return;
    }
    ReleaseWindowCapture();
    WindowSystem()->Restore(this);
    dragEdges = 0;
    moving = false;
    if (nativeWindowOpen) {
        ReadWindowRectangle(true);
        Invalidate();
    }
}

void YControl::Minimize()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The whole chain is checked before anything is minimized, so a locked window further up
    // cannot leave the chain half minimized.
    if (!CanMinimize()) {
        return;
    }
    YWindowSystem* system = WindowSystem();
    // A shown window takes its owners along, up to and including the first that is not shown as a
    // window.
    for (YControl* window = this; window != nullptr;
         window = window->shownAsWindow ? window->m_owner : nullptr) {
        window->ReleaseWindowCapture();
        system->Minimize(window);
    }
    dragEdges = 0;
    moving = false;
}

// Walks the same chain as Minimize; one window with a locked origin anywhere in it forbids the
// operation.
bool YControl::CanMinimize()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    for (const YControl* window = this; window != nullptr;
         window = window->shownAsWindow ? window->m_owner : nullptr) {
        if (window->originLocked) {
            return false;
        }
    }
    return true;
}

// Moving and resizing by mouse.

bool YControl::OnWindowEvent(YSystemEvent& event)
{
    // Acts for the top-level window itself, not for a control inside it, and starts a drag just
    // for a press of the left button.
    if (m_window != this || event.type != YSystemEvent::LeftDown) {
        return false;
    }
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // The border is tested before the caption, so a press on the upper edge of the caption resizes
    // instead of moving.
    if (!collapsed && backgroundBitmap == nullptr && (resizableX || resizableY)) {
        uint8_t edges = 0;
        HitTestBorder(edges, event.x, event.y);
        if (edges != 0) {
            ReleaseWindowCapture();
            BeginResize(event.x, event.y, edges);
            return true;
        }
    }
    if (movable && !originLocked) {
        YStyle* current = GetStyle();
        // Without dragByCaption, a press anywhere that reaches this point moves the window. The
        // press counts as handled even if BeginMove declines because the window is maximized.
        if (!dragByCaption ||
            (current != nullptr && current->IsInCaption(this, event.x - originX, event.y - originY))) {
            ReleaseWindowCapture();
            BeginMove(event.x, event.y);
            return true;
        }
    }
    return false;
}

// Reports the grabbed edges as bits: 1 left, 2 right, 4 top, 8 bottom, with corners as sums. The
// left and top edges are not offered while the origin is locked, because dragging them would move
// it.
void YControl::HitTestBorder(uint8_t& edges, int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    edges = 0;
    if (collapsed || backgroundBitmap != nullptr || (!resizableX && !resizableY) || IsMaximized()) {
        return;
    }
    const int32_t w = GetEffectiveWidth();
    const int32_t h = GetEffectiveHeight();
    // With a grab width of 4 the corner reach is 16. In a window of 400 by 300, the point (390,
    // 290) is near a corner, so the band is 16 wide and the result is 2 + 8 = 10; at (390, 150)
    // the band is 4 and nothing is hit.
    const int32_t corner = 4 * borderGrabWidth;
    // Away from the corners the band is narrow; near them it is four times as wide.
    const bool awayFromSides = pointX > corner && w - pointX > corner;
    const bool awayFromEnds = pointY > corner && h - pointY > corner;
    const int32_t grab = awayFromSides || awayFromEnds ? borderGrabWidth : corner;
    if (resizableX) {
        if (w - grab < pointX) {
            edges |= 2;
        } else if (pointX < grab && !originLocked) {
            edges |= 1;
        }
    }
    if (resizableY) {
        if (h - grab < pointY) {
            edges |= 8;
        } else if (pointY < grab && !originLocked) {
            edges |= 4;
        }
    }
    // Controls near the border keep their clicks, but for the edge's outermost pixels and the grip
    // in the lower right corner: a window whose controls reach its edges still resizes there.
    if (edges != 0 && FindChildAt(pointX, pointY) != nullptr) {
        // The grip needs both directions resizable and gives both far edges at once. The outcome
        // replaces the earlier edges, so a point over a control but outside these zones ends with
        // none.
        const bool onGrip = resizableX && resizableY && w - pointX <= GripSize && h - pointY <= GripSize;
        uint8_t outermost = 0;
        if (resizableX && (onGrip || w - EdgeBand < pointX)) {
            outermost |= 2;
        } else if (resizableX && pointX < EdgeBand && !originLocked) {
            outermost |= 1;
        }
        if (resizableY && (onGrip || h - EdgeBand < pointY)) {
            outermost |= 8;
        } else if (resizableY && pointY < EdgeBand && !originLocked) {
            outermost |= 4;
        }
        edges = outermost;
    }
}

// Remembers where in the window the pointer took hold and captures the mouse, so that DragWindow
// keeps receiving moves outside the window. FinishWindowDrag ends what starts here.
void YControl::BeginMove(int32_t pointX, int32_t pointY)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (IsMaximized()) {
        return;
    }
    // The position is read afresh, since DragWindow computes from x and y and an outdated value
    // would make the window jump.
    ReadWindowRectangle(false);
    grabX = pointX;
    grabY = pointY;
    moving = true;
    windowDrag = true;
    WindowSystem()->SetCapture(this, true);
}

void YControl::BeginResize(int32_t pointX, int32_t pointY, uint8_t edges)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (IsMaximized()) {
        return;
    }
    ReadWindowRectangle(false);
    dragEdges = edges;
    ComputeDragRectangle(pointX, pointY);
    // The first frame is drawn now, because the next DragWindow begins by erasing one.
    if (!ResizesLive(WindowSystem())) {
        DrawDragRectangle(false);
    }
    windowDrag = true;
    WindowSystem()->SetCapture(this, true);
}

// Fills dragRect with left, top, width and height, from the current rectangle and the pointer. An
// axis whose edge bits are unset keeps its position.
void YControl::ComputeDragRectangle(int32_t pointX, int32_t pointY)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    DragAxis((dragEdges & 1) != 0, (dragEdges & 2) != 0, resizableX, x, width, minimalWidth, maximalWidth,
             pointX, dragRect[0], dragRect[2]);
    DragAxis((dragEdges & 4) != 0, (dragEdges & 8) != 0, resizableY, y, height, minimalHeight, maximalHeight,
             pointY, dragRect[1], dragRect[3]);
}

void YControl::DrawDragRectangle(bool erase)
{
    WindowSystem()->DrawDragFrame(this, dragRect[0], dragRect[1], dragRect[2], dragRect[3], erase);
}

void YControl::ApplyDragRectangle()
{
    // With a locked origin just the size is applied. Otherwise width and height are turned into
    // inclusive corners: left 100 and width 400 give a right edge of 499.
    if (originLocked) {
        ApplySize(dragRect[2], dragRect[3]);
    } else {
        SetWindowRectangle(
            YRect{dragRect[0], dragRect[1], dragRect[0] + dragRect[2] - 1, dragRect[1] + dragRect[3] - 1});
    }
}

bool YControl::DragWindow(int32_t pointX, int32_t pointY)
{
    {
        // The first look takes a read lock, so ordinary mouse moves without a drag never wait for
        // the write lock. The state is tested again below, because it may change between the two
        // locks.
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (!moving && dragEdges == 0) {
            return false;
        }
    }
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (moving) {
        // The pointer is relative to the window, so the shift is its distance from the grab point:
        // x 100, grabbed at 30 and now at 45, gives 115.
        MoveWindow(YPoint{pointX + x - grabX, pointY + y - grabY});
        return true;
    }
    if (dragEdges == 0) {
        return false;
    }
    const bool live = ResizesLive(WindowSystem());
    if (!live) {
        // The old frame must be erased before ComputeDragRectangle overwrites dragRect, which
        // holds the place where it was drawn.
        DrawDragRectangle(true);
    }
    ComputeDragRectangle(pointX, pointY);
    if (live) {
        ApplyDragRectangle();
    } else {
        DrawDragRectangle(false);
    }
    return true;
}

bool YControl::FinishWindowDrag(int32_t pointX, int32_t pointY)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (moving) {
        // The capture is released before windowDrag is cleared, since ReleaseWindowCapture uses
        // that flag to recognise the capture as this window's.
        ReleaseWindowCapture();
        moving = false;
        windowDrag = false;
        return true;
    }
    if (dragEdges == 0) {
        return false;
    }
    if (!ResizesLive(WindowSystem())) {
        DrawDragRectangle(true);
    }
    // The rectangle is computed once more from the point of release, so the final size does not
    // depend on the last move event. It is applied here in both modes; without live resizing this
    // is the first time the window changes.
    ComputeDragRectangle(pointX, pointY);
    ApplyDragRectangle();
    Invalidate();
    UpdateNow();
    ReleaseWindowCapture();
    dragEdges = 0;
    windowDrag = false;
    return true;
}

void YControl::ReleaseWindowCapture()
{
    // Only a capture of this window's own: another window's stays.
    YWindowSystem* system = WindowSystem();
    if (system != nullptr && nativeWindowCreated && (windowDrag || capturePathChild != nullptr)) {
        system->SetCapture(this, false);
    }
}
