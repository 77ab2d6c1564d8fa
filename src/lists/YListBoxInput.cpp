// How a list box follows the mouse, the wheel and the keys: every request ends in OnItemClicked with
// the index it aims at, and dragging with the button held reorders the items.
#include "lists/YListBoxBase.h"

#include <algorithm>

#include "widgets/YScrollBar.h"
#include "windowing/YKeyCodes.h"

namespace {

// Compared with event.key in OnKeyDown, where it only acts with Control held in a
// multiple-selection list. In other cases the key goes on to YControl.
constexpr int32_t KeyA = 65;

// Must stay the same bit as YListBoxItemBaseWithFeatures::SelectedMark, because OnItemClicked
// writes it straight into the item's flag byte.
constexpr uint8_t SelectedMark = 0x08;

bool Held(const YSystemEvent& event, uint8_t modifier)
{
    return (event.modifiers & modifier) != 0;
}

} // namespace

// Expects coordinates already reduced by originX and originY, as OnEvent passes them.
bool YListBoxBase::IsInside(int32_t x, int32_t y) const noexcept
{
    return clientRect.Contains(x, y);
}

bool YListBoxBase::OnEvent(YSystemEvent& event)
{
    // With no items there is no index to aim at, so an empty list behaves as a plain control.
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
        // In this mode a mere move takes the press path, so the current item follows the pointer
        // and the drag branch below is not reached.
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
        // Without a shown scroll bar the wheel moves the current item. From item 7, one step with
        // a RowStep of 3 aims at 4; an index outside the list is dropped by OnItemClicked.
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
    // OnItemClicked takes the same tree lock again for writing, so this relies on a lock that its
    // holder may enter twice.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_pressed = true;
    const int32_t index = HitTest(x, y);
    // OnPress also serves mouse moves under SelectOnMove. The type test keeps a passing pointer
    // from ticking every box it crosses.
    if (event.type == YSystemEvent::LeftDown && ShowsCheckBox(index) &&
        GetCheckBoxRectangle(index).Contains(x, y)) {
        ToggleItemCheck(index, true);
        return true;
    }
    // This covers the pointer only; the key paths reach OnItemClicked without this test.
    if (HasListFlag(OnlyEnabledCurrent) && !IsItemEnabled(index)) {
        return true;
    }
    OnItemClicked(event, index);
    return true;
}

bool YListBoxBase::OnRelease(YSystemEvent& event, int32_t x, int32_t y)
{
    m_pressed = false;
    // Done before the bounds test, so a drag released outside the list still reports its end,
    // once.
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
    case YKeyCodes::Return: {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (HasListFlag(MultipleSelection)) {
            SetItemSelected(m_current, !IsItemMarked(m_current), true);
            return true;
        }
        if (ShowsCheckBox(m_current)) {
            ToggleItemCheck(m_current, true);
            return true;
        }
        // A true result ends the key here. Otherwise OnKeyUp repeats the flag and check box tests,
        // adds a count of the OnEnter handlers, and passes the key to YControl if none applies.
        if (PostNotifyEvent(OnEnter)) {
            return true;
        }
        return OnKeyUp(event);
    }
    case YKeyCodes::Space: {
        // As the list's help says: Space checks or unchecks the selected item(s).
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (ShowsCheckBox(m_current)) {
            ToggleItemCheck(m_current, true);
            return true;
        }
        return YControl::OnEvent(event);
    }
    case YKeyCodes::PageUp:
    case YKeyCodes::PageDown:
    case YKeyCodes::End:
    case YKeyCodes::Home: {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // With item 15 current and 10 visible, PageUp aims at 5 and PageDown at 25. The target is
        // not clamped; OnItemClicked ignores one outside the list.
        const int32_t target = event.key == YKeyCodes::PageUp     ? m_current - m_visibleCount
                               : event.key == YKeyCodes::PageDown ? m_current + m_visibleCount
                               : event.key == YKeyCodes::End      ? GetItemCount() - 1
                                                                  : 0;
        OnItemClicked(event, target);
        return true;
    }
    case YKeyCodes::Up:
    case YKeyCodes::Down: {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        OnItemClicked(event, event.key == YKeyCodes::Up ? m_current - RowStep() : m_current + RowStep());
        return true;
    }
    case YKeyCodes::Left:
    case YKeyCodes::Right: {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (m_columnCount < 2) {
            return true;
        }
        const bool left = event.key == YKeyCodes::Left;
        // With an item height set, the neighbour in the next column is simply the next index. With
        // height 0 the neighbour is searched by position below.
        if (m_itemHeight != 0) {
            OnItemClicked(event, left ? m_current - 1 : m_current + 1);
            return true;
        }
        // Probes one column width away from the item's middle, at its top. An item from 100 to 199
        // has its middle at 149, so a column width of 100 probes x 49 or 249. With no full column
        // on that side, the first or last visible item is taken instead.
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

// Swallows the release of keys that OnKeyDown used, so its conditions must follow the ones there;
// otherwise YControl would see a release without its press.
bool YListBoxBase::OnKeyUp(YSystemEvent& event)
{
    if (event.key == YKeyCodes::Return) {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (HasListFlag(MultipleSelection) || ShowsCheckBox(m_current) || OnEnter.GetHandlerCount() > 0) {
            return true;
        }
        return YControl::OnEvent(event);
    }
    if (event.key == YKeyCodes::Space) {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        return ShowsCheckBox(m_current) || YControl::OnEvent(event);
    }
    // Relies on the codes from PageUp to Down being consecutive and taking in End, Home and the
    // arrows.
    if (event.key >= YKeyCodes::PageUp && event.key <= YKeyCodes::Down) {
        return true;
    }
    return YControl::OnEvent(event);
}

void YListBoxBase::OnItemClicked(YSystemEvent& event, int32_t index)
{
    // OnRelease calls this too, but the press has already done the selecting. Acting again on
    // LeftUp would toggle a Control-clicked mark straight back.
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
        // A plain press on another item drops the old marks, while one on the current item keeps
        // them, so a marked group survives the press that starts its drag.
        if (index != m_current && !control) {
            SetAllSelected(false, false);
        }
        if (Held(event, YSystemEvent::Shift)) {
            // Runs in either direction: anchor 7 and index 4 mark 4 to 7. The anchor must be a
            // valid index, and this branch leaves it alone, so the next Shift-click stretches from
            // the same item.
            for (int32_t i = std::min(m_anchor, index); i <= std::max(m_anchor, index); ++i) {
                if (!IsItemMarked(i)) {
                    ItemFlags(i) |= SelectedMark;
                    InvalidateItem(i);
                }
            }
            InvalidateItem(index);
            // Has to come before m_current is overwritten, or the old current item would not be
            // redrawn.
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
    // Posted after the block, so the write lock taken there is released first.
    PostNotifyEvent(OnSelectionChanged);
}

void YListBoxBase::DragStep(int32_t x, int32_t y)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t target = HitTest(x, y);
    // Nothing moves until the pointer reaches another item.
    if (!IsValidIndex(target) || target == m_current) {
        return;
    }
    const int32_t count = GetItemCount();
    if (HasListFlag(MultipleSelection)) {
        // Marked items keep their order and travel together; the others close the gaps.
        const int32_t delta = target - m_current;
        // Going up, the walk is ascending, so a move does not shift marked items still to come.
        // The variable next keeps them from sharing a place: marks 1, 2 and 4 with delta -2 land
        // on 0, 1 and 2.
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
            // The mirror case walks from the end. With 6 items, marks 1, 3 and 4 and delta 2, item
            // 4 stops at 5, item 3 at 4 and item 1 at 3.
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
    // The next move event measures its delta from here, so the index has to follow the dragged
    // item.
    m_current = target;
    m_anchor = target;
    EnsureVisible(target);
    Invalidate();
    PostNotifyEvent(OnItemsMoved);
    m_moved = true;
}
