// How a list box follows the mouse, the wheel and the keys: every request ends in OnItemClicked with
// the index it aims at, and dragging with the button held reorders the items.
#include "lists/YListBoxBase.h"

#include <algorithm>

#include "widgets/YScrollBar.h"

namespace {

constexpr int32_t KeyEnter = 13;
constexpr int32_t KeyPageUp = 33;
constexpr int32_t KeyPageDown = 34;
constexpr int32_t KeyEnd = 35;
constexpr int32_t KeyHome = 36;
constexpr int32_t KeyLeft = 37;
constexpr int32_t KeyUp = 38;
constexpr int32_t KeyRight = 39;
constexpr int32_t KeyDown = 40;
constexpr int32_t KeyA = 65;

constexpr uint8_t SelectedMark = 0x08;

bool Held(const YSystemEvent& event, uint8_t modifier)
{
    return (event.modifiers & modifier) != 0;
}

} // namespace

bool YListBoxBase::IsInside(int32_t x, int32_t y) const noexcept
{
    return clientRect.Contains(x, y);
}

bool YListBoxBase::OnEvent(YSystemEvent& event)
{
    if (!m_hasItemList || GetItemCount() == 0) {
        return YControl::OnEvent(event);
    }
    const int32_t x = event.x - originX;
    const int32_t y = event.y - originY;
    switch (event.type) {
    case YSystemEvent::LeftDown:
        return OnPress(event, x, y);
    case YSystemEvent::LeftUp:
        return OnRelease(event, x, y);
    case YSystemEvent::MouseMove:
        if (HasListFlag(SelectOnMove)) {
            return OnPress(event, x, y);
        }
        if (m_pressed && HasListFlag(ItemMovable)) {
            DragStep(x, y);
        }
        return true;
    case YSystemEvent::MouseWheel: {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (HasListFlag(SelectOnMove)) {
            return true;
        }
        if (m_scrollBar->IsShown()) {
            // The view scrolls; the current item stays.
            m_scrollBar->OnEvent(event);
            return true;
        }
        OnItemClicked(event, m_current - event.GetWheelSteps() * RowStep());
        return true;
    }
    case YSystemEvent::KeyDown:
        return OnKeyDown(event);
    case YSystemEvent::KeyUp:
        return OnKeyUp(event);
    default:
        return YControl::OnEvent(event);
    }
}

bool YListBoxBase::OnPress(YSystemEvent& event, int32_t x, int32_t y)
{
    m_moved = false;
    if (!IsInside(x, y)) {
        return true;
    }
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_pressed = true;
    const int32_t index = HitTest(x, y);
    if (event.type == YSystemEvent::LeftDown && ShowsCheckBox(index) &&
        GetCheckBoxRectangle(index).Contains(x, y)) {
        ToggleItemCheck(index, true);
        return true;
    }
    if (HasListFlag(OnlyEnabledCurrent) && !IsItemEnabled(index)) {
        return true;
    }
    OnItemClicked(event, index);
    return true;
}

bool YListBoxBase::OnRelease(YSystemEvent& event, int32_t x, int32_t y)
{
    m_pressed = false;
    if (m_moved) {
        m_moved = false;
        PostNotifyEvent(OnItemsMoveEnded);
    }
    if (!IsInside(x, y)) {
        return YControl::OnEvent(event);
    }
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t index = HitTest(x, y);
    if (index == m_current) {
        OnItemClicked(event, index);
    }
    return true;
}

bool YListBoxBase::OnKeyDown(YSystemEvent& event)
{
    switch (event.key) {
    case KeyEnter: {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (HasListFlag(MultipleSelection)) {
            SetItemSelected(m_current, !IsItemMarked(m_current), true);
            return true;
        }
        if (ShowsCheckBox(m_current)) {
            ToggleItemCheck(m_current, true);
            return true;
        }
        if (PostNotifyEvent(OnEnter)) {
            return true;
        }
        return OnKeyUp(event);
    }
    case KeyPageUp:
    case KeyPageDown:
    case KeyEnd:
    case KeyHome: {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const int32_t target = event.key == KeyPageUp     ? m_current - m_visibleCount
                               : event.key == KeyPageDown ? m_current + m_visibleCount
                               : event.key == KeyEnd      ? GetItemCount() - 1
                                                          : 0;
        OnItemClicked(event, target);
        return true;
    }
    case KeyUp:
    case KeyDown: {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        OnItemClicked(event, event.key == KeyUp ? m_current - RowStep() : m_current + RowStep());
        return true;
    }
    case KeyLeft:
    case KeyRight: {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (m_columnCount < 2) {
            return true;
        }
        const bool left = event.key == KeyLeft;
        if (m_itemHeight != 0) {
            OnItemClicked(event, left ? m_current - 1 : m_current + 1);
            return true;
        }
        const YRect item = GetItemRectangle(m_current);
        const int32_t middle = (item.left + item.right) / 2;
        if (left) {
            OnItemClicked(event, item.left >= clientRect.left + m_columnWidth
                                     ? HitTest(middle - m_columnWidth, item.top)
                                     : m_firstVisible);
        } else {
            OnItemClicked(event, item.right > clientRect.right - m_columnWidth
                                     ? m_firstVisible + m_visibleCount - 1
                                     : HitTest(middle + m_columnWidth, item.top));
        }
        return true;
    }
    case KeyA: {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (Held(event, YSystemEvent::Control) && HasListFlag(MultipleSelection)) {
            SetAllSelected(true, true);
            return true;
        }
        return YControl::OnEvent(event);
    }
    default:
        return YControl::OnEvent(event);
    }
}

bool YListBoxBase::OnKeyUp(YSystemEvent& event)
{
    if (event.key == KeyEnter) {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (HasListFlag(MultipleSelection) || ShowsCheckBox(m_current) || OnEnter.GetHandlerCount() > 0) {
            return true;
        }
        return YControl::OnEvent(event);
    }
    if (event.key >= KeyPageUp && event.key <= KeyDown) {
        return true;
    }
    return YControl::OnEvent(event);
}

void YListBoxBase::OnItemClicked(YSystemEvent& event, int32_t index)
{
    if (event.type == YSystemEvent::LeftUp || !IsValidIndex(index)) {
        return;
    }
    if (!HasListFlag(MultipleSelection)) {
        SetSelected(index, true);
        return;
    }
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const bool control = Held(event, YSystemEvent::Control);
        if (index != m_current && !control) {
            SetAllSelected(false, false);
        }
        if (Held(event, YSystemEvent::Shift)) {
            for (int32_t i = std::min(m_anchor, index); i <= std::max(m_anchor, index); ++i) {
                if (!IsItemMarked(i)) {
                    ItemFlags(i) |= SelectedMark;
                    InvalidateItem(i);
                }
            }
            InvalidateItem(index);
            InvalidateItem(m_current);
            m_current = index;
        } else {
            if (control) {
                SetItemSelected(index, !IsItemMarked(index), false);
            } else if (index != m_current) {
                ItemFlags(index) |= SelectedMark;
            }
            InvalidateItem(index);
            SetSelected(index, false);
        }
    }
    PostNotifyEvent(OnSelectionChanged);
}

void YListBoxBase::DragStep(int32_t x, int32_t y)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t target = HitTest(x, y);
    if (!IsValidIndex(target) || target == m_current) {
        return;
    }
    const int32_t count = GetItemCount();
    if (HasListFlag(MultipleSelection)) {
        // Marked items keep their order and travel together; the others close the gaps.
        const int32_t delta = target - m_current;
        if (delta < 0) {
            int32_t next = 0;
            for (int32_t j = 0; j < count; ++j) {
                if (IsItemMarked(j)) {
                    const int32_t to = std::clamp(std::max(j + delta, next), 0, count - 1);
                    MoveItem(j, to);
                    next = to + 1;
                }
            }
        } else {
            int32_t last = count - 1;
            for (int32_t i = count - 1; i >= 0; --i) {
                if (IsItemMarked(i)) {
                    const int32_t to = std::clamp(std::min(last, i + delta), 0, count - 1);
                    MoveItem(i, to);
                    last = to - 1;
                }
            }
        }
    } else {
        MoveItem(m_current, target);
    }
    m_current = target;
    m_anchor = target;
    EnsureVisible(target);
    Invalidate();
    PostNotifyEvent(OnItemsMoved);
    m_moved = true;
}
