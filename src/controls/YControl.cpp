/*
 * Builds and dismantles the tree of controls and carries repaint requests through it. An
 * invalidation grows a control's pending rectangle and may tell the window system;
 * CollectDirtyAreas turns pending rectangles into paint rectangles, and RenderTree draws from
 * those, so collecting comes first unless a full repaint is pending. The tree lock covers the
 * structure; the renderer lock, taken second where both are held, covers changes to the dirty
 * rectangles and flags. Style, renderer and window system are looked up at each use and may be
 * absent.
 */
#include "controls/YControl.h"

#include <algorithm>

#include "controls/YLayout.h"
#include "core/YException.h"
#include "core/YTranslate.h"
#include "styles/YStyle.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YRenderer.h"
#include "windowing/YWindows.h"

namespace {

std::atomic<int64_t> nextAutomaticId{0};

// The smallest rectangle around both, gaps included. Both must be non-empty, since the edges of an
// empty one would count as well.
YRect Union(const YRect& a, const YRect& b)
{
    return YRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

} // namespace

YControl* YControl::KeepOwner() noexcept
{
    // Only the address matters: it equals no real control, so it may be compared but not used as a
    // control.
    static char keep;
    return reinterpret_cast<YControl*>(&keep);
}

YControl::YControl(YControl* parent, const YString& id)
    : m_id(id.IsEmpty() ? YString::FromInt64(nextAutomaticId.fetch_add(1)) : id), m_parent(parent),
      m_window(parent != nullptr ? parent->m_window : this)
{
    if (parent != nullptr) {
        parent->m_children.push_back(this);
    }
}

YControl::~YControl()
{
    YWindowSystem* system = WindowSystem();
    // Remembered now because the lock that marks a top-level window is gone by the end.
    const bool isWindow = m_treeLock != nullptr;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (isWindow) {
            // Walks a copy, since closing windows may change the list. Each owner pointer is
            // cleared first, so an owned window no longer points to this one while it closes.
            const std::vector<YControl*> owned = m_ownedWindows;
            for (YControl* window : owned) {
                window->m_owner = nullptr;
                window->CloseWithOwnedWindows();
            }
            m_ownedWindows.clear();
        }
        StopTimer();
        if (isWindow && nativeWindowCreated && system != nullptr && system->IsVisible(this)) {
            CloseWindowNow();
        }
        if (holdingLayout != nullptr) {
            holdingLayout->RemoveControl(this);
        }
        for (YLayout* layout : std::vector<YLayout*>(m_layouts)) {
            delete layout;
        }
        m_layouts.clear();
        realised = false;
        if (YRenderer* renderer = GetRenderer()) {
            renderer->DropControlBitmap(this);
        }
        if (YStyle* current = GetStyle()) {
            current->DetachControl(this);
        }
        m_captionButtons.clear();
        // Ends only because each child's destructor erases the child from this list. Children go
        // while this object's members still exist, as each clears pointers to itself in its parent
        // and window, and each takes the same tree lock again.
        while (!m_children.empty()) {
            delete m_children.front();
        }
        ForgetInTree();
        if (m_parent != nullptr) {
            std::erase(m_parent->m_children, this);
        }
        if (isWindow) {
            if (YWindows* windows = YGetWindows(); windows != nullptr && nativeWindowCreated) {
                windows->RemoveWindow(this);
            }
            if (m_owner != nullptr) {
                std::erase(m_owner->m_ownedWindows, this);
            }
            if (system != nullptr && nativeWindowCreated) {
                system->DestroyNativeWindow(this);
            }
        }
        m_attached.reset();
    }
    // Freed outside the block above, because the guard there must release the lock before it is
    // destroyed.
    m_treeLock.reset();
}

void YControl::ForgetInTree() noexcept
{
    // Pointers to a deleted control would otherwise stay in its parent, its window and the ring.
    if (m_parent != nullptr) {
        if (m_parent->m_clientControl == this) {
            m_parent->m_clientControl = nullptr;
        }
        // Each path stores one link per level, so only the direct parent can hold this control in
        // one.
        for (YControl** path :
             {&m_parent->focusPathChild, &m_parent->hoveredChild, &m_parent->capturePathChild}) {
            if (*path == this) {
                *path = nullptr;
            }
        }
    }
    if (m_window != this) {
        if (m_window->m_focusedControl == this) {
            m_window->m_focusedControl = nullptr;
        }
        std::erase(m_window->m_registered, this);
    }
    // Closes the ring around this control: with A, B, C linked, removing B joins A and C. A ring
    // of one points to itself and needs no repair.
    if (m_nextInRing != nullptr && m_nextInRing != this) {
        m_previousInRing->m_nextInRing = m_nextInRing;
        m_nextInRing->m_previousInRing = m_previousInRing;
    }
}

void YControl::ResetAutomaticIds(int64_t next) noexcept
{
    // Living controls keep their ids, so an id given out after this can repeat one still in use.
    nextAutomaticId.store(next);
}

YWindowSystem* YControl::WindowSystem() noexcept
{
    YWindows* windows = YGetWindows();
    return windows != nullptr ? windows->GetWindowSystem() : nullptr;
}

YStyle* YControl::GetStyle() const
{
    // The window's style field decides; one set on a child control is not read here.
    if (m_window->style != nullptr) {
        return m_window->style;
    }
    YWindows* windows = YGetWindows();
    return windows != nullptr ? windows->GetStyle() : nullptr;
}

YRenderer* YControl::GetRenderer()
{
    YStyle* current = GetStyle();
    return current != nullptr ? current->GetRenderer(this) : nullptr;
}

bool YControl::ExchangeModalResult(int32_t result) noexcept
{
    // Zero stands for no result yet, and the first result wins: after 2 is stored, a later 1 gives
    // false and 2 stays.
    int32_t none = 0;
    return m_modalResult.compare_exchange_strong(none, result);
}

// Timers.

void YControl::StartTimer(int32_t period)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    timerRunning = true;
    if (YWindowSystem* system = WindowSystem()) {
        system->SetTimer(this, period);
    }
}

void YControl::StopTimer()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // Without a running timer the window system is not called, so stopping twice, or from the
    // destructor, does no harm.
    if (!timerRunning) {
        return;
    }
    timerRunning = false;
    if (YWindowSystem* system = WindowSystem()) {
        system->SetTimer(this, 0);
    }
}

void YControl::OnTimer()
{
    RepaintNow();
}

// Geometry.

int32_t YControl::GetEffectiveWidth() const noexcept
{
    // With width 200 and collapsed set, a collapsedWidth of 24 gives 24, while 0 gives 200.
    return collapsed && collapsedWidth != 0 ? collapsedWidth : width;
}

int32_t YControl::GetEffectiveHeight() const noexcept
{
    return collapsed && collapsedHeight != 0 ? collapsedHeight : height;
}

bool YControl::IsShown() const noexcept
{
    for (const YControl* control = this; control != nullptr; control = control->m_parent) {
        if (!control->visible) {
            return false;
        }
    }
    // Only this control's own size is tested, collapsed size included; an ancestor of zero size
    // does not hide it.
    return GetEffectiveWidth() > 0 && GetEffectiveHeight() > 0;
}

YString YControl::GetCaption() const
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // The returned copy is made before the guard lets go of the lock.
    return caption;
}

YContent YControl::GetCaptionContent() const
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!m_captionContent.IsNull()) {
        return m_captionContent;
    }
    return YContent::FromText(caption, 0x18);
}

bool YControl::HoldsCaptionContent() const
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return !m_captionContent.IsNull();
}

void YControl::SetCaptionContent(const YContent& content)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_captionContent = content;
}

// Painting and invalidation.

void YControl::Invalidate()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    InvalidateRectangle(visibleRect);
}

void YControl::InvalidateRectangle(const YRect& rectangle)
{
    // Nothing is asked of the window system before the window is open, nor for what is not shown.
    const YControl* window = m_window;
    if (!window->nativeWindowCreated || !window->prepared || window->fullRepaintPending || !IsShown()) {
        return;
    }
    YRect clipped;
    clipped.Intersect(rectangle, visibleRect);
    // False means nothing new was recorded, so the window system need not be asked again.
    if (!MarkDirty(clipped)) {
        return;
    }
    if (YWindowSystem* system = WindowSystem()) {
        // Moves to window coordinates and makes the inclusive right and bottom edges exclusive:
        // with originX 100, columns 0 to 49 become 100 to 150.
        system->InvalidateRect(this,
                               YRect{originX + clipped.left, originY + clipped.top,
                                     originX + clipped.right + 1, originY + clipped.bottom + 1},
                               true);
    }
}

void YControl::InvalidateAll()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // Covers this control's full extent, not just its visible part, and sends no request to the
    // window system. A width of 80 gives a right edge of 79.
    MarkDirty(YRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1});
}

bool YControl::MarkDirty(const YRect& rectangle)
{
    if (rectangle.IsEmpty() || m_window->fullRepaintPending) {
        return false;
    }
    YLockGuard marking(YRendererLock(), -1);
    YRenderer* renderer = GetRenderer();
    // Without a renderer the control records the rectangle itself. AddPendingRectangle takes the
    // renderer lock again while it is held here.
    return renderer != nullptr ? renderer->Invalidate(this, rectangle) : AddPendingRectangle(rectangle);
}

bool YControl::AddPendingRectangle(const YRect& rectangle)
{
    YLockGuard marking(YRendererLock(), -1);
    const YRect& pending = pendingRect;
    // A rectangle inside the pending one adds nothing: {10,10,20,20} within {0,0,99,99} gives
    // false. One that reaches outside, such as {20,5,29,14} against {0,0,9,9}, grows it to
    // {0,0,29,14}.
    if (pendingFlag && rectangle.left >= pending.left && rectangle.top >= pending.top &&
        rectangle.right <= pending.right && rectangle.bottom <= pending.bottom) {
        return false;
    }
    if (!pendingFlag || pending.IsEmpty()) {
        pendingRect = rectangle;
    } else if (!rectangle.IsEmpty()) {
        // The union's corners would span the empty rectangle's inverted edges too.
        pendingRect = Union(pending, rectangle);
    }
    pendingFlag = true;
    return true;
}

void YControl::CollectDirtyAreas(const YRect* handed)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // Pending rectangles stay untouched here, as RenderTree uses the whole visible rectangle
    // during a full repaint.
    if (m_window->fullRepaintPending) {
        return;
    }
    {
        // Taken and cleared in one hold, so a request that arrives meanwhile waits for the next pass.
        YLockGuard marking(YRendererLock(), -1);
        paintRect = pendingFlag ? pendingRect : YRect{};
        paintFlag = pendingFlag;
        pendingRect = YRect{};
        pendingFlag = false;
        if (handed != nullptr) {
            paintRect = paintRect.IsEmpty() ? *handed : Union(paintRect, *handed);
            paintFlag = true;
        }
    }
    for (YControl* child : m_children) {
        // Only the hidden child itself is cleared; the walk does not go on to its descendants.
        if (!child->IsShown()) {
            YLockGuard marking(YRendererLock(), -1);
            child->pendingRect = YRect{};
            child->paintRect = YRect{};
            child->pendingFlag = false;
            child->paintFlag = false;
            continue;
        }
        const YPoint position = child->GetPositionInParent();
        YRect clip;
        clip.Intersect(paintRect, child->GetRectangleInParent());
        if (!paintFlag || clip.IsEmpty()) {
            // Still descends, since the child or something below it may have a pending rectangle
            // of its own.
            child->CollectDirtyAreas(nullptr);
            continue;
        }
        // Into the child's coordinates: for a child at (30, 40), the clip {35,45,60,70} becomes
        // {5,5,30,30}.
        const YRect own{clip.left - position.x, clip.top - position.y, clip.right - position.x,
                        clip.bottom - position.y};
        child->CollectDirtyAreas(&own);
    }
}

void YControl::RenderTree()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!IsShown()) {
        return;
    }
    if (YRenderer* renderer = GetRenderer()) {
        YRect area = visibleRect;
        if (!m_window->fullRepaintPending) {
            area.Intersect(paintRect, visibleRect);
        }
        if ((m_window->fullRepaintPending || paintFlag) && !area.IsEmpty()) {
            renderer->Render(this, area);
        }
    }
    // Iterates over a copy, so a change to the child list during painting does not disturb the
    // loop.
    for (YControl* child : std::vector<YControl*>(m_children)) {
        child->RenderTree();
    }
    // Runs for each shown control after its children, even when nothing of the control itself was
    // rendered.
    OnPainted.Call(YOnNotifyParams{nullptr, this});
}

void YControl::RepaintNow()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!m_window->prepared) {
        return;
    }
    // Marks first, then updates, so the update includes this control's area. Both calls take the
    // read lock again under the one held here.
    Invalidate();
    UpdateNow();
}

void YControl::UpdateNow()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!m_window->prepared) {
        return;
    }
    if (YWindowSystem* system = WindowSystem(); system != nullptr && m_window->nativeWindowCreated) {
        system->UpdateWindow(this);
    }
}
