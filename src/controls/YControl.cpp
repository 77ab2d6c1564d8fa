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

YRect Union(const YRect& a, const YRect& b)
{
    return YRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

} // namespace

YControl* YControl::KeepOwner() noexcept
{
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
    const bool isWindow = m_treeLock != nullptr;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (isWindow) {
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
    m_treeLock.reset();
}

void YControl::ForgetInTree() noexcept
{
    // Pointers to a deleted control would otherwise stay in its parent, its window and the ring.
    if (m_parent != nullptr) {
        if (m_parent->m_clientControl == this) {
            m_parent->m_clientControl = nullptr;
        }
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
    if (m_nextInRing != nullptr && m_nextInRing != this) {
        m_previousInRing->m_nextInRing = m_nextInRing;
        m_nextInRing->m_previousInRing = m_previousInRing;
    }
}

void YControl::ResetAutomaticIds(int64_t next) noexcept
{
    nextAutomaticId.store(next);
}

YWindowSystem* YControl::WindowSystem() noexcept
{
    YWindows* windows = YGetWindows();
    return windows != nullptr ? windows->GetWindowSystem() : nullptr;
}

YStyle* YControl::GetStyle() const
{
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
    int32_t none = 0;
    return m_modalResult.compare_exchange_strong(none, result);
}

// Windows.

void YControl::CreateTopLevelWindow(YControl* owner, const YString& text, int32_t windowKind,
                                    const YPoint& position, const YWindowSize& size, int32_t options)
{
    YWindows* windows = YGetWindows();
    if (windows == nullptr) {
        throw YException(YString::Empty, YTranslate(YString(WindowingTexts::NoWindowSystem), YString::Empty),
                         0);
    }
    m_treeLock = std::make_unique<YERWLock>();
    m_window = this;
    resizableX = true;
    resizableY = true;
    const auto type = static_cast<YControlType>(controlType);
    if (type == YControlType::Empty || type == YControlType::NoBackground || type == YControlType::Control) {
        controlType = static_cast<int32_t>(YControlType::Window);
    }
    x = position.x;
    y = position.y;
    width = std::max(1, size.width);
    height = std::max(1, size.height);
    visibleRect = YRect{0, 0, width - 1, height - 1};
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    shownAsWindow = false;
    caption = text;
    windows->GetWindowSystem()->CreateNativeWindow(this, text, windowKind != 0, position,
                                                   YWindowSize{width, height}, options);
    SetOwner(owner);
    nativeWindowCreated = true;
    windows->AddWindow(this);
}

void YControl::SetOwner(YControl* owner)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    owner = owner != nullptr ? owner->m_window : nullptr;
    if (owner == m_owner) {
        return;
    }
    if (m_owner != nullptr) {
        std::erase(m_owner->m_ownedWindows, this);
    }
    m_owner = owner;
    if (owner != nullptr) {
        owner->m_ownedWindows.push_back(this);
    }
    if (YWindowSystem* system = WindowSystem()) {
        system->SetOwner(this, owner, nativeChildOfOwner);
    }
}

void YControl::ResolveOwner(YControl* owner)
{
    if (owner != KeepOwner()) {
        SetOwner(owner);
    }
}

void YControl::OpenWindow()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    nativeWindowOpen = true;
    visible = true;
    PrepareWindow();
    WindowSystem()->Show(this);
    // The request reaches the window system only when it marks something new: ask first.
    Invalidate();
    InvalidateAll();
}

void YControl::HideNativeWindow()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    shownAsWindow = false;
    for (YControl* window : std::vector<YControl*>(m_ownedWindows)) {
        window->HideNativeWindow();
    }
    WindowSystem()->Hide(this);
    visible = false;
}

int32_t YControl::ShowModal(YControl* owner)
{
    YWindowSystem* system = WindowSystem();
    const bool deactivation = closeOnDeactivation;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        ResolveOwner(owner);
        shownAsWindow = true;
        modeless = false;
        closeOnDeactivation = false;
        m_modalResult.store(0);
    }
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        OpenWindow();
        Activate();
        closeOnDeactivation = deactivation;
    }
    {
        // The loop holds no part of the tree lock, so workers and posted events can use the tree.
        YERWLockReleaseAllGuard released(GetTreeLock());
        system->RunModalLoop(this);
    }
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        shownAsWindow = false;
        nativeWindowOpen = false;
    }
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        HideNativeWindow();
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

void YControl::Close(int32_t result)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!shownAsWindow) {
        CloseWindowNow();
    } else if (modeless) {
        m_modalResult.store(result);
        CloseWindowNow();
    } else {
        WindowSystem()->EndModalLoop(this, result);
    }
}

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
    HideNativeWindow();
    nativeWindowOpen = false;
    if (m_owner != nullptr) {
        m_owner->Activate();
    }
    YWindows* windows = YGetWindows();
    if (windows != nullptr && !windows->IsAnyWindowVisible()) {
        windows->GetWindowSystem()->PostQuit();
    }
    OnClosed();
}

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

void YControl::Activate()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (YWindowSystem* system = WindowSystem(); system != nullptr && m_window->nativeWindowCreated) {
        system->Activate(m_window);
    }
}

void YControl::ProcessMessages()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    WindowSystem()->ProcessPendingMessages();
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

void YControl::SetSize(int32_t newWidth, int32_t newHeight)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!collapsed) {
        newWidth = std::max(newWidth, minimalWidth);
        newHeight = std::max(newHeight, minimalHeight);
    }
    if (newWidth == width && newHeight == height) {
        return;
    }
    width = newWidth;
    height = newHeight;
    visibleRect = YRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
    if (m_window->prepared) {
        Invalidate();
    }
}

YRect YControl::GetWorkArea(YControl* control)
{
    YWindowSystem* system = WindowSystem();
    if (control == nullptr) {
        return system->GetWorkArea(nullptr);
    }
    const YControl* window = control->m_window;
    const YPoint centre{window->x + window->GetEffectiveWidth() / 2,
                        window->y + window->GetEffectiveHeight() / 2};
    return system->GetWorkArea(&centre);
}

int32_t YControl::GetEffectiveWidth() const noexcept
{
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
    return GetEffectiveWidth() > 0 && GetEffectiveHeight() > 0;
}

YString YControl::GetCaption() const
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return caption;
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
    if (!MarkDirty(clipped)) {
        return;
    }
    if (YWindowSystem* system = WindowSystem()) {
        system->InvalidateRect(this,
                               YRect{originX + clipped.left, originY + clipped.top,
                                     originX + clipped.right + 1, originY + clipped.bottom + 1},
                               true);
    }
}

void YControl::InvalidateAll()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    MarkDirty(YRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1});
}

bool YControl::MarkDirty(const YRect& rectangle)
{
    if (rectangle.IsEmpty() || m_window->fullRepaintPending) {
        return false;
    }
    YLockGuard marking(YRendererLock(), -1);
    YRenderer* renderer = GetRenderer();
    return renderer != nullptr ? renderer->Invalidate(this, rectangle) : AddPendingRectangle(rectangle);
}

bool YControl::AddPendingRectangle(const YRect& rectangle)
{
    YLockGuard marking(YRendererLock(), -1);
    const YRect& pending = pendingRect;
    if (pendingFlag && rectangle.left >= pending.left && rectangle.top >= pending.top &&
        rectangle.right <= pending.right && rectangle.bottom <= pending.bottom) {
        return false;
    }
    pendingRect = pendingFlag && !pending.IsEmpty() ? Union(pending, rectangle) : rectangle;
    pendingFlag = true;
    return true;
}

void YControl::CollectDirtyAreas(const YRect* handed)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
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
            child->CollectDirtyAreas(nullptr);
            continue;
        }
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
    for (YControl* child : std::vector<YControl*>(m_children)) {
        child->RenderTree();
    }
    OnPainted.Call(YOnNotifyParams{nullptr, this});
}

void YControl::RepaintNow()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!m_window->prepared) {
        return;
    }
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
