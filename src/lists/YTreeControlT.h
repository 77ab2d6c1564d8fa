// The tree control over linked items of one type: display order, navigation, selection, opening,
// checks and scrolling. An item type has the members parent, nextSibling, previousSibling, depth,
// children (owned, in display order) and flags, and answers GetText(tree) and GetContent(tree, flags).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/ControlsTexts.h"
#include "controls/YContent.h"
#include "controls/YControl.h"
#include "controls/YControlDescriber.h"
#include "controls/YLayoutSide.h"
#include "core/YERWLock.h"
#include "core/YEnumNames.h"
#include "core/YList.h"
#include "core/YString.h"
#include "core/YTranslate.h"
#include "lists/ListsTexts.h"
#include "styles/YStyle.h"
#include "widgets/YScrollBar.h"
#include "windowing/YDrawer.h"
#include "windowing/YEvent.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YGeometry.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YSystemEvent.h"
#include "xml/YXmlItem.h"

// The item flags every tree item type keeps.
namespace YTreeItemFlags {
constexpr uint32_t CheckStateMask = 0x03;
constexpr uint32_t Enabled = 0x04;
// Only in the flags handed to the style: the row is selected.
constexpr uint32_t Selected = 0x08;
constexpr uint32_t Open = 0x10;
constexpr uint32_t HasCheckBox = 0x20;
} // namespace YTreeItemFlags

// Links a child as the last of its parent's children and gives it its depth; the parent owns it.
template <class T> void YTreeAppendChild(T* parent, T* child)
{
    child->parent = parent;
    child->depth = parent->depth + 1;
    child->nextSibling = nullptr;
    child->previousSibling =
        parent->children.IsEmpty() ? nullptr : parent->children[parent->children.GetCount() - 1];
    if (child->previousSibling != nullptr) {
        child->previousSibling->nextSibling = child;
    }
    parent->children.Add(child);
}

template <class T> class YTreeControlT : public YControl
{
public:
    // The tree flags.
    static constexpr uint8_t ItemChecks = 0x01;
    static constexpr uint8_t ShowRoot = 0x02;
    static constexpr uint8_t OwnsRoot = 0x04;

    YTreeControlT(YControl* parent, const YString& id) : YControl(parent, id)
    {
        YStyle* style = GetStyle();
        if (style != nullptr) {
            m_itemHeight = style->GetMetric(static_cast<int32_t>(YStyleMetric::DefaultTreeItemHeight));
            m_checkBoxSize = style->GetMetric(static_cast<int32_t>(YStyleMetric::TreeItemCheckBoxSize));
        }
        controlType = static_cast<int32_t>(YControlType::TreeControl);
        // Rows show their own selection; the control as a whole never looks pressed.
        pressedLook = false;
        m_scrollBar = new YScrollBar(this, "VScrollBar", YScrollBar::Vertical, 0, 100, 0, 10, 1);
        m_scrollBar->OnNotify.Connect(this, &YTreeControlT::OnScrollBarChanged);
        (new YLayoutRight(this))->AddControl(m_scrollBar);
        ApplyDefaultSize();
    }
    ~YTreeControlT() override
    {
        if (HasTreeFlag(OwnsRoot)) {
            delete m_root;
        }
    }

    // Settings.
    void SetTreeFlag(uint8_t flag, bool on)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_treeFlags = static_cast<uint8_t>(on ? m_treeFlags | flag : m_treeFlags & ~flag);
        ForgetCounts();
    }
    bool HasTreeFlag(uint8_t flag) const noexcept { return (m_treeFlags & flag) != 0; }
    int32_t GetRawItemHeight() const noexcept { return m_itemHeight; }
    // The unscaled row height; a new height in an open window starts again from the first item.
    void SetItemHeight(int32_t height)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (height == m_itemHeight) {
            return;
        }
        m_itemHeight = height;
        if (IsWindowOpen()) {
            ForgetCounts();
            m_selected = nullptr;
            m_top = nullptr;
            Actualise();
        }
    }
    int32_t GetMinimumVisibleRows() const noexcept { return m_minimumVisibleRows; }
    void SetMinimumVisibleRows(int32_t rows)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        m_minimumVisibleRows = rows;
    }
    // The row height, scaled by the style.
    int32_t GetRowHeight() const
    {
        YStyle* style = GetStyle();
        const int32_t h = style != nullptr ? style->ScaleY(m_itemHeight) : m_itemHeight;
        return std::max(h, 1);
    }
    int32_t GetCheckBoxSize() const noexcept { return m_checkBoxSize; }
    YScrollBar* GetScrollBar() const noexcept { return m_scrollBar; }

    // The items.
    T* GetRootItem() const noexcept { return m_root; }
    void SetRootItem(T* item)
    {
        if (item == m_root) {
            return;
        }
        if (HasTreeFlag(OwnsRoot)) {
            delete m_root;
        }
        m_root = item;
        m_selected = nullptr;
        m_top = nullptr;
        ForgetCounts();
        if (IsWindowOpen()) {
            Actualise();
        }
    }
    T* GetSelectedItem()
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        return m_selected;
    }

    // Navigation through the display order.
    T* GetFirstItem()
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        return FirstItem();
    }
    // The first item when none is stored; the default is stored with the lock taken for writing.
    T* GetTopItem()
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (m_top == nullptr) {
            T* first = GetFirstItem();
            YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
            if (m_top == nullptr) {
                m_top = first;
            }
        }
        return m_top;
    }
    T* GetNextVisibleItem(T* item)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        return NextVisible(item);
    }
    T* GetPreviousVisibleItem(T* item)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        return PreviousVisible(item);
    }
    T* GetLastItem()
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (m_countsKnown) {
            // The top item is displayed, so the walk from it ends where the last children lead.
            return LastItem();
        }
        T* walk = GetTopItem();
        for (T* next = NextVisible(walk); next != nullptr; next = NextVisible(next)) {
            walk = next;
        }
        return walk;
    }
    T* GetItemAtIndex(int32_t index)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (index < 0) {
            return nullptr;
        }
        T* walk = FirstItem();
        for (int32_t i = 0; i < index && walk != nullptr; ++i) {
            walk = NextVisible(walk);
        }
        return walk;
    }
    // -1 when the item is not displayed.
    int32_t GetItemIndex(T* item)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (item == nullptr) {
            return -1;
        }
        int32_t index = 0;
        for (T* walk = FirstItem(); walk != nullptr; walk = NextVisible(walk), ++index) {
            if (walk == item) {
                return index;
            }
        }
        return -1;
    }
    // Whole rows only.
    int32_t GetVisibleRowCount()
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        return std::max(0, (clientRect.bottom - clientRect.top + 1) / GetRowHeight());
    }
    T* GetItemAtY(int32_t y)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        const int32_t row = (y - clientRect.top) / GetRowHeight();
        T* walk = GetTopItem();
        for (int32_t i = 0; i < row && walk != nullptr; ++i) {
            walk = NextVisible(walk);
        }
        return walk;
    }
    // Rows 0 to the visible rows (a partly visible last row included); -1 otherwise.
    int32_t GetItemRow(T* item)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (item == nullptr) {
            return -1;
        }
        T* walk = GetTopItem();
        for (int32_t row = 0; row <= m_visibleRows && walk != nullptr; ++row, walk = NextVisible(walk)) {
            if (walk == item) {
                return row;
            }
        }
        return -1;
    }
    // The row, -1 when the item has none in the view.
    int32_t GetItemRectangle(T* item, YRect& rectangle)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        const int32_t row = GetItemRow(item);
        if (row >= 0) {
            const int32_t h = GetRowHeight();
            rectangle = YRect{clientRect.left, clientRect.top + row * h, clientRect.right,
                              clientRect.top + row * h + h - 1};
        }
        return row;
    }
    // The first child whose text equals the text, case ignored; -1 for an empty text or none.
    int32_t FindChildByText(T* item, const YString& text)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (item == nullptr || text.IsEmpty()) {
            return -1;
        }
        PrepareChildren(item);
        const int32_t count = item->children.GetCount();
        for (int32_t i = 0; i < count; ++i) {
            if (YString::CompareNoCase(item->children[i]->GetText(this), text) == 0) {
                return i;
            }
        }
        return -1;
    }

    // Counts kept by the scroll state.
    int32_t GetVisibleRows() const noexcept { return m_visibleRows; }
    int32_t GetDisplayedCount() const noexcept { return m_displayedCount; }
    int32_t GetTopIndex() const noexcept { return m_topIndex; }
    int32_t GetShownCount() const noexcept { return m_shownCount; }

    // Changes.
    void SetSelectedItem(T* item, bool notify)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (item == m_selected) {
            return;
        }
        InvalidateItem(m_selected);
        InvalidateItem(item);
        m_selected = item;
        if (notify) {
            PostNotify(OnSelectionChanged);
        }
    }
    void SetTopItem(T* item)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (clientRect.bottom < clientRect.top || item == nullptr || item == GetTopItem() ||
            (item == m_root && !HasTreeFlag(ShowRoot))) {
            return;
        }
        m_top = item;
        ExpandParents(item, true);
        Actualise();
        PostNotify(OnScrolled);
    }
    void EnsureItemVisible(T* item)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (item == nullptr) {
            return;
        }
        T* top = GetTopItem();
        int32_t n = 0;
        // Near the view the row is found by steps from the top item; only an item further away
        // costs a walk from the first item.
        const bool near = m_countsKnown && FindRowNearTop(item, n);
        if (!near) {
            const int32_t index = GetItemIndex(item);
            n = index - m_topIndex;
            if (index < 0) {
                n = -1;
            }
        }
        if (n < 0) {
            if (near) {
                MoveTopTo(item, m_topIndex + n);
            } else {
                SetTopItem(item);
            }
        } else if (n >= m_visibleRows) {
            int32_t steps = 0;
            for (; steps < n - m_visibleRows + 1; ++steps) {
                T* next = NextVisible(top);
                if (next == nullptr) {
                    break;
                }
                top = next;
            }
            MoveTopTo(top, m_topIndex + steps);
        }
    }
    // Opens or closes every ancestor; a top item inside a closed subtree moves up to its closed ancestor.
    void ExpandParents(T* item, bool open)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (item == nullptr) {
            return;
        }
        for (T* walk = item->parent; walk != nullptr; walk = walk->parent) {
            if (open && !IsOpen(walk)) {
                walk->flags |= YTreeItemFlags::Open;
                ForgetCounts();
            } else if (!open && IsOpen(walk)) {
                CloseItem(walk);
            }
        }
        Invalidate();
    }
    void ToggleItemOpen(T* item)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (item == nullptr || !HasExpander(item)) {
            return;
        }
        ForgetCounts();
        if (IsOpen(item)) {
            if (IsProperAncestor(item, m_selected)) {
                m_selected = item;
            }
            CloseItem(item);
        } else {
            item->flags |= YTreeItemFlags::Open;
            OnItemOpened(item);
            if (HasChildren(item)) {
                EnsureItemVisible(item->children[item->children.GetCount() - 1]);
            }
            EnsureItemVisible(item);
        }
        Actualise();
        YEventProcessor& processor = YGlobalEventProcessor();
        OnItemOpenChanged.Post(&processor, YOnItemParams<T*>{&processor, item, 0});
    }
    // An enabled item's check state turns 1 from 0 and 0 otherwise.
    void ToggleItemCheck(T* item)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (item == nullptr || (item->flags & YTreeItemFlags::Enabled) == 0) {
            return;
        }
        const bool unchecked = (item->flags & YTreeItemFlags::CheckStateMask) == 0;
        item->flags = static_cast<decltype(item->flags)>((item->flags & ~YTreeItemFlags::CheckStateMask) |
                                                         (unchecked ? 1u : 0u));
        InvalidateItem(item);
        YEventProcessor& processor = YGlobalEventProcessor();
        OnItemCheckChanged.Post(&processor, YOnItemParams<T*>{&processor, item, 0});
    }
    // Clears the check state and the open flag of the item and all its descendants.
    virtual void ClearItemStates(T* item)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (item == nullptr) {
            return;
        }
        item->flags = static_cast<decltype(item->flags)>(
            item->flags & ~(YTreeItemFlags::CheckStateMask | YTreeItemFlags::Open));
        ForgetCounts();
        PrepareChildren(item);
        for (int32_t i = 0; i < item->children.GetCount(); ++i) {
            ClearItemStates(item->children[i]);
        }
    }
    // Takes out an item that is gone elsewhere (its folder deleted, say) and deletes it with its
    // subtree. A selection in it moves to the item displayed before it; a top item in it is
    // forgotten. The root goes with the whole tree.
    void RemoveItem(T* item, bool notify)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (item == nullptr) {
            return;
        }
        ForgetCounts();
        if (item == m_root) {
            m_top = nullptr;
            SetSelectedItem(nullptr, notify);
            if (HasTreeFlag(OwnsRoot)) {
                delete m_root;
            }
            m_root = nullptr;
            Actualise();
            return;
        }
        if (item == m_selected || IsProperAncestor(item, m_selected)) {
            SetSelectedItem(GetPreviousVisibleItem(item), notify);
        }
        if (item == m_top || IsProperAncestor(item, m_top)) {
            m_top = nullptr;
        }
        if (item->previousSibling != nullptr) {
            item->previousSibling->nextSibling = item->nextSibling;
        }
        if (item->nextSibling != nullptr) {
            item->nextSibling->previousSibling = item->previousSibling;
        }
        T* parent = item->parent;
        if (parent != nullptr) {
            for (int32_t i = 0; i < parent->children.GetCount(); ++i) {
                if (parent->children[i] == item) {
                    parent->children.Remove(i);
                    break;
                }
            }
        }
        delete item;
        Actualise();
    }
    void InvalidateItem(T* item)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        YRect rectangle;
        if (item != nullptr && GetItemRectangle(item, rectangle) >= 0) {
            InvalidateRectangle(rectangle);
        }
    }
    void UpdateScrollState()
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        ForgetCounts();
        if (clientRect.bottom < clientRect.top) {
            return;
        }
        bool chose = false;
        if (m_selected == nullptr) {
            m_selected = GetFirstItem();
            chose = m_selected != nullptr;
        }
        do {
            m_visibleRows = GetVisibleRowCount();
            if (m_visibleRows == 0) {
                return;
            }
            m_displayedCount = CountDisplayedItems();
        } while (FillView());
        if (chose || !geometryUpdated) {
            EnsureItemVisible(m_selected);
        }
        m_scrollBar->SetRange(0, m_displayedCount - 1, m_topIndex, m_visibleRows, false);
    }
    int32_t CountDisplayedItems()
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (m_root == nullptr) {
            return 0;
        }
        T* top = GetTopItem();
        int32_t count = 0;
        bool counting = false;
        m_shownCount = 0;
        for (T* walk = FirstItem(); walk != nullptr; walk = NextVisible(walk), ++count) {
            if (walk == top) {
                m_topIndex = count;
                counting = true;
            }
            if (counting && m_shownCount < m_visibleRows) {
                ++m_shownCount;
            }
        }
        // A top item that is not displayed has no index to move the view from.
        m_countsKnown = counting;
        m_displayedCount = count;
        return count;
    }
    // Scrolls the view up while empty rows would remain below the last item; whether it moved.
    bool FillView()
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (clientRect.bottom < clientRect.top || m_root == nullptr || m_top == nullptr) {
            return false;
        }
        bool moved = false;
        for (int32_t i = m_shownCount; i < m_visibleRows; ++i) {
            T* previous = PreviousVisible(m_top);
            if (previous == nullptr) {
                break;
            }
            m_top = previous;
            moved = true;
        }
        return moved;
    }
    void OnScrollBarChanged(YOnNotifyParams&)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const int32_t position = m_scrollBar->GetPosition();
        if (m_countsKnown && position >= 0) {
            // Steps from the top item, whose index is known, instead of from the first item.
            T* item = GetTopItem();
            for (int32_t index = m_topIndex; index != position && item != nullptr;) {
                item = index < position ? NextVisible(item) : PreviousVisible(item);
                index += index < position ? 1 : -1;
            }
            if (item != nullptr) {
                MoveTopTo(item, position);
            }
            return;
        }
        T* item = GetItemAtIndex(position);
        if (item != nullptr) {
            SetTopItem(item);
        }
    }

    // Page moves of the selection; the selection event is posted even when it did not move.
    void PageUp() { PageMove(false); }
    void PageDown() { PageMove(true); }

    // Row geometry and hit tests, in control coordinates.
    int32_t GetColumn(const T* item) const noexcept { return item->depth + (HasTreeFlag(ShowRoot) ? 1 : 0); }
    YRect GetCheckBoxRectangle(const T* item, int32_t rowOffset) const
    {
        const int32_t h = GetRowHeight();
        const int32_t left = clientRect.left + m_leftMargin + GetColumn(item) * m_indent;
        const int32_t top = clientRect.top + rowOffset + h / 2 - m_checkBoxSize / 2;
        return YRect{left, top, left + m_checkBoxSize - 1, top + m_checkBoxSize - 1};
    }
    T* HitTestCheckBox(int32_t x, int32_t y)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (m_root == nullptr || !HasTreeFlag(ItemChecks)) {
            return nullptr;
        }
        T* item = GetItemAtY(y);
        if (item == nullptr || (item->flags & YTreeItemFlags::HasCheckBox) == 0) {
            return nullptr;
        }
        const int32_t x0 = clientRect.left + m_leftMargin + GetColumn(item) * m_indent;
        return x >= x0 && x <= x0 + m_checkBoxSize ? item : nullptr;
    }
    T* HitTestExpander(int32_t x, int32_t y)
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (m_root == nullptr) {
            return nullptr;
        }
        T* item = GetItemAtY(y);
        if (item == nullptr || !HasExpander(item)) {
            return nullptr;
        }
        const int32_t x1 = clientRect.left + m_leftMargin + (GetColumn(item) - 1) * m_indent;
        return x >= x1 && x <= x1 + m_indent ? item : nullptr;
    }
    bool ClickCheckBox(int32_t x, int32_t y)
    {
        T* item = HitTestCheckBox(x, y);
        if (item != nullptr) {
            ToggleItemCheck(item);
        }
        return item != nullptr;
    }
    bool ClickExpander(int32_t x, int32_t y)
    {
        T* item = HitTestExpander(x, y);
        if (item != nullptr) {
            ToggleItemOpen(item);
        }
        return item != nullptr;
    }

    // YControl.
    void GetMinimalContentSize(int32_t& width, int32_t& height) override
    {
        width = 0;
        height = YSaturated(static_cast<int64_t>(GetRowHeight()) * m_minimumVisibleRows);
    }
    // The control's attributes, then "showroot", "itemchecks", "itemheight" and "minvisiblerows".
    void LoadFromXml(YXmlItem& item) override;
    // The selected and top item as paths of texts, then the check and open marks from the root down.
    void SaveState(YXmlItem& item) override;
    // Items the state does not mention come out closed and unchecked.
    void LoadState(YXmlItem& item) override;
    void UpdateGeometry() override
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        YControl::UpdateGeometry();
        UpdateScrollState();
    }
    // Counts every displayed item again: callers run it after changing items.
    void Actualise() override
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        UpdateScrollState();
        Invalidate();
    }

    void Paint(YDrawer& drawer) override
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (m_root == nullptr) {
            return;
        }
        const YRect saved = drawer.GetClipRect();
        YRect area;
        area.Intersect(saved, clientRect);
        if (area.IsEmpty()) {
            return;
        }
        const int32_t h = GetRowHeight();
        const int32_t firstRow = (area.top - clientRect.top) / h;
        const int32_t lastRow = (area.bottom - clientRect.top) / h;
        T* item = GetTopItem();
        for (int32_t row = 0; row <= lastRow && item != nullptr; ++row, item = NextVisible(item)) {
            if (row < firstRow) {
                continue;
            }
            const YRect rectangle{clientRect.left, clientRect.top + row * h, clientRect.right,
                                  clientRect.top + row * h + h - 1};
            YRect drawn;
            drawn.Intersect(rectangle, area);
            if (!drawn.IsEmpty()) {
                drawer.SetClipRect(drawn);
                DrawItem(drawer, rectangle.left + 2, rectangle.top, rectangle.right - 2, rectangle.bottom,
                         clientRect, item);
            }
        }
        drawer.SetClipRect(saved);
    }
    // One row: background, lines and expander, content and check box.
    virtual void DrawItem(YDrawer& drawer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          const YRect& area, T* item)
    {
        const bool enabled = (item->flags & YTreeItemFlags::Enabled) != 0;
        uint8_t state = 0;
        GetDrawState(state);
        if (!enabled) {
            state &= static_cast<uint8_t>(~1);
        }
        const uint8_t savedState = drawer.GetDrawState();
        drawer.SetDrawState(state);
        YStyle* style = GetStyle();
        if (style == nullptr) {
            drawer.SetDrawState(savedState);
            return;
        }
        const bool selected = item == m_selected;
        const uint32_t flags =
            static_cast<uint32_t>(item->flags) | (enabled && selected ? YTreeItemFlags::Selected : 0u);
        const YRect row{left, top, right, bottom};
        style->DrawItemBackground(this, drawer, row, static_cast<int32_t>(flags), selected);
        const int32_t n = GetColumn(item);
        const int32_t x0 = area.left + m_leftMargin + n * m_indent;
        const bool checkBox = HasTreeFlag(ItemChecks) && (item->flags & YTreeItemFlags::HasCheckBox) != 0;
        const YRect box = GetCheckBoxRectangle(item, top - area.top);
        const int32_t contentLeft = checkBox ? box.right + m_checkBoxGap : x0;
        int32_t x = area.left + m_leftMargin + (n - 1) * m_indent + m_lineOffset;
        const int32_t mid = (top + bottom) / 2;
        style->DrawTreeLine(this, drawer, x, top, x, item->nextSibling != nullptr ? bottom : mid);
        style->DrawTreeLine(this, drawer, x, mid, x0 - m_lineGap, mid);
        if (HasExpander(item)) {
            const int32_t e = m_expanderSize / 2;
            style->DrawTreeNodeButton(this, drawer,
                                      YRect{x - e, mid - e, x - e + m_expanderSize, mid - e + m_expanderSize},
                                      IsOpen(item));
        }
        for (T* ancestor = item->parent; ancestor != nullptr && ancestor != HiddenRoot();
             ancestor = ancestor->parent) {
            x -= m_indent;
            if (ancestor->nextSibling != nullptr) {
                style->DrawTreeLine(this, drawer, x, top, x, bottom);
            }
        }
        const YContent content = item->GetContent(this, flags);
        if (!content.IsNull()) {
            const uint8_t beforeContent = drawer.GetDrawState();
            drawer.SetDrawState(state);
            content->Draw(content, drawer, YRect{contentLeft, top, right, bottom});
            drawer.SetDrawState(beforeContent);
        }
        if (checkBox) {
            style->DrawItemCheckBox(this, drawer,
                                    static_cast<int32_t>(flags & YTreeItemFlags::CheckStateMask), box);
        }
        drawer.SetDrawState(savedState);
    }
    bool OnEvent(YSystemEvent& event) override
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (m_root == nullptr) {
            return YControl::OnEvent(event);
        }
        switch (event.type) {
        case YSystemEvent::LeftDown:
        case YSystemEvent::LeftDoubleClick: {
            const int32_t x = event.x - originX;
            const int32_t y = event.y - originY;
            if (!clientRect.Contains(x, y)) {
                return YControl::OnEvent(event);
            }
            if (!ClickCheckBox(x, y) && !ClickExpander(x, y)) {
                T* item = GetItemAtY(y);
                if (item != nullptr) {
                    SetSelectedItem(item, true);
                    if (event.type == YSystemEvent::LeftDoubleClick) {
                        ToggleItemOpen(item);
                    }
                }
            }
            return true;
        }
        case YSystemEvent::MouseWheel:
            if (m_scrollBar->IsShown()) {
                m_scrollBar->OnEvent(event);
            } else if (m_selected != nullptr && event.GetWheelSteps() != 0) {
                Select(event.GetWheelSteps() < 0 ? GetNextVisibleItem(m_selected)
                                                 : GetPreviousVisibleItem(m_selected));
            }
            return true;
        case YSystemEvent::KeyDown:
            return OnKeyDown(event);
        case YSystemEvent::KeyUp:
            return IsTreeKey(event.key) || YControl::OnEvent(event);
        default:
            return YControl::OnEvent(event);
        }
    }
    // Every tree writes the same name and usage lines.
    void Describe(YXmlItem& item) override
    {
        YControl::Describe(item);
        YControlDescriber describer(*this, item);
        item.SetAttribute(ControlsTexts::DescriptionName,
                          YTranslate(YString(ListsTexts::TreeControlName), YString::Empty));
        describer.AddUsages({ListsTexts::TreeClick, ListsTexts::TreeMove, ListsTexts::TreeEnter,
                             ListsTexts::TreeSpace, ListsTexts::TreeHomeEnd});
    }
    // The usage lines are help of its own, so a captioned tree keeps its help button.
    bool ProvidesOwnHelp() override { return true; }
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override
    {
        {
            YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
            if (HitTestCheckBox(x, y) != nullptr || HitTestExpander(x, y) != nullptr) {
                return YStdCursor::Link;
            }
        }
        return YControl::GetCursorType(x, y, cursor);
    }

    YEvent<YOnNotifyParams> OnSelectionChanged;
    YEvent<YOnItemParams<T*>> OnItemCheckChanged;
    YEvent<YOnItemParams<T*>> OnItemOpenChanged;
    YEvent<YOnNotifyParams> OnScrolled;

    // The item's marks into the element, then its children that have a text and something to save
    // as "item" elements; whether anything was written. A closed item's subtree is visited only for
    // its check marks.
    virtual bool SaveItemState(T* item, YXmlItem& element);
    // The item's marks from the element, then each "item" element into the child of its "id".
    virtual void LoadItemState(T* item, YXmlItem& element);
    // "check"="1" when the tree shows checks and the item's check state is not 0; whether written.
    bool SaveItemCheck(T* item, YXmlItem& element);
    // A sub-element of that name holding the texts from below the root down to the item (empty
    // texts left out); whether it names at least one level. Nothing for no item.
    bool SaveItemPath(T* item, YXmlItem& state, const YString& name);
    // The item a path sub-element names: the deepest level found, the root for an empty or missing
    // path, none without a root.
    T* FindItemByStatePath(YXmlItem& state, const YString& name);

protected:
    // Whether the item shows an expander and can be opened; an item type read on demand answers
    // without reading its children.
    virtual bool HasExpander(T* item) { return HasChildren(item); }
    // After an item was opened (a type read on demand reads its children here).
    virtual void OnItemOpened(T*) {}
    // After an item was closed (a type read on demand drops its children here).
    virtual void OnItemClosed(T*) {}
    // Before the item's children are looked at (a type read on demand reads them here).
    virtual void PrepareChildren(T*) {}
    // The selection and the top item leave the item's subtree for the item itself (the selection
    // without an event), before the subtree goes.
    void LeaveSubtree(T* item)
    {
        ForgetCounts();
        if (IsProperAncestor(item, m_selected)) {
            m_selected = item;
        }
        if (IsProperAncestor(item, m_top)) {
            m_top = item;
        }
    }

    static bool HasChildren(const T* item) { return item->children.GetCount() > 0; }
    static bool IsOpen(const T* item) { return (item->flags & YTreeItemFlags::Open) != 0; }
    // Saved state treats a hidden root as open without setting its flag (saving only reads).
    bool IsOpenForSaving(const T* item) const { return IsOpen(item) || item == HiddenRoot(); }
    bool IsWindowOpen() const noexcept { return GetWindow()->nativeWindowOpen; }
    // The root while it is not displayed, else none.
    T* HiddenRoot() const noexcept { return HasTreeFlag(ShowRoot) ? nullptr : m_root; }
    static bool IsProperAncestor(const T* ancestor, const T* item)
    {
        for (const T* walk = item != nullptr ? item->parent : nullptr; walk != nullptr; walk = walk->parent) {
            if (walk == ancestor) {
                return true;
            }
        }
        return false;
    }
    // The control's own change notice stays callable beside the tree's events.
    using YControl::PostNotify;
    bool PostNotify(YEvent<YOnNotifyParams>& event)
    {
        YEventProcessor& processor = YGlobalEventProcessor();
        return event.Post(&processor, YOnNotifyParams{&processor, this});
    }

private:
    void ForgetCounts() noexcept { m_countsKnown = false; }
    // The navigation of the display order, for walks under a lock taken once.
    T* FirstItem()
    {
        if (m_root == nullptr || HasTreeFlag(ShowRoot)) {
            return m_root;
        }
        PrepareChildren(m_root);
        return HasChildren(m_root) ? m_root->children[0] : nullptr;
    }
    T* NextVisible(T* item)
    {
        if (item == nullptr) {
            return nullptr;
        }
        if (IsOpen(item)) {
            PrepareChildren(item);
        }
        if (IsOpen(item) && HasChildren(item)) {
            return item->children[0];
        }
        for (T* walk = item; walk != nullptr && walk != HiddenRoot(); walk = walk->parent) {
            if (walk->nextSibling != nullptr) {
                return walk->nextSibling;
            }
        }
        return nullptr;
    }
    T* PreviousVisible(T* item)
    {
        if (item == nullptr || item == FirstItem()) {
            return nullptr;
        }
        if (item->previousSibling == nullptr) {
            return item->parent == HiddenRoot() ? nullptr : item->parent;
        }
        T* walk = item->previousSibling;
        while (IsOpen(walk) && HasExpander(walk) && (PrepareChildren(walk), HasChildren(walk))) {
            walk = walk->children[walk->children.GetCount() - 1];
        }
        return walk;
    }
    // The end of the display order: the last item of the top level, then the last child of each
    // open item.
    T* LastItem()
    {
        T* item = m_root;
        if (item != nullptr && !HasTreeFlag(ShowRoot)) {
            PrepareChildren(item);
            item = HasChildren(item) ? item->children[item->children.GetCount() - 1] : nullptr;
        }
        while (item != nullptr && IsOpen(item) && (PrepareChildren(item), HasChildren(item))) {
            item = item->children[item->children.GetCount() - 1];
        }
        return item;
    }
    // The item's row counted from the top item (negative above it) when it lies within two pages
    // of the view; false when it lies further or is not displayed.
    bool FindRowNearTop(T* item, int32_t& row)
    {
        T* forward = GetTopItem();
        T* backward = forward;
        const int32_t reach = 2 * m_visibleRows + 1;
        for (int32_t step = 0; step <= reach && (forward != nullptr || backward != nullptr); ++step) {
            if (forward == item) {
                row = step;
                return true;
            }
            if (backward == item) {
                row = -step;
                return true;
            }
            forward = NextVisible(forward);
            backward = PreviousVisible(backward);
        }
        return false;
    }
    // SetTopItem for a displayed item whose display index is known: the counts stay and the view
    // only fills its rows again. Without known counts, SetTopItem.
    void MoveTopTo(T* item, int32_t index)
    {
        if (!m_countsKnown || m_selected == nullptr || !geometryUpdated) {
            SetTopItem(item);
            return;
        }
        if (clientRect.bottom < clientRect.top || item == nullptr || item == GetTopItem() ||
            (item == m_root && !HasTreeFlag(ShowRoot))) {
            return;
        }
        m_top = item;
        m_topIndex = index;
        FillRows();
        Invalidate();
        PostNotify(OnScrolled);
    }
    // UpdateScrollState with the displayed count and the top index known.
    void FillRows()
    {
        m_visibleRows = GetVisibleRowCount();
        if (m_visibleRows == 0) {
            ForgetCounts();
            return;
        }
        m_shownCount = std::min(m_visibleRows, m_displayedCount - m_topIndex);
        while (m_shownCount < m_visibleRows) {
            T* previous = PreviousVisible(m_top);
            if (previous == nullptr) {
                break;
            }
            m_top = previous;
            --m_topIndex;
            ++m_shownCount;
        }
        m_scrollBar->SetRange(0, m_displayedCount - 1, m_topIndex, m_visibleRows, false);
    }
    static bool IsTreeKey(int32_t key)
    {
        namespace K = YKeyCodes;
        return key == K::Return || key == K::Space || key == K::PageUp || key == K::PageDown ||
               key == K::End || key == K::Home || key == K::Up || key == K::Down;
    }
    // A found item becomes selected with notification and is scrolled into view.
    void Select(T* item)
    {
        if (item != nullptr) {
            YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
            SetSelectedItem(item, true);
            EnsureItemVisible(item);
        }
    }
    bool OnKeyDown(YSystemEvent& event)
    {
        switch (event.key) {
        case YKeyCodes::Space:
            if (m_selected != nullptr && HasTreeFlag(ItemChecks) &&
                (m_selected->flags & YTreeItemFlags::HasCheckBox) != 0) {
                ToggleItemCheck(m_selected);
                return true;
            }
            [[fallthrough]];
        case YKeyCodes::Return:
            if (m_selected != nullptr) {
                ToggleItemOpen(m_selected);
            }
            return true;
        case YKeyCodes::PageUp:
            PageUp();
            return true;
        case YKeyCodes::PageDown:
            PageDown();
            return true;
        case YKeyCodes::End:
        case YKeyCodes::Home: {
            const bool end = event.key == YKeyCodes::End;
            T* item = end ? GetLastItem() : GetFirstItem();
            if (item != nullptr) {
                YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
                SetSelectedItem(item, true);
                MoveTopTo(item, end ? m_displayedCount - 1 : 0);
            }
            return true;
        }
        case YKeyCodes::Up:
        case YKeyCodes::Down:
            if (m_selected != nullptr) {
                Select(event.key == YKeyCodes::Up ? GetPreviousVisibleItem(m_selected)
                                                  : GetNextVisibleItem(m_selected));
            }
            return true;
        default:
            return YControl::OnEvent(event);
        }
    }
    void PageMove(bool down)
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (m_root == nullptr || m_selected == nullptr) {
            return;
        }
        InvalidateItem(m_selected);
        for (int32_t i = 0; i < m_visibleRows; ++i) {
            T* next = down ? NextVisible(m_selected) : PreviousVisible(m_selected);
            if (next == nullptr) {
                break;
            }
            m_selected = next;
        }
        InvalidateItem(m_selected);
        EnsureItemVisible(m_selected);
        PostNotify(OnSelectionChanged);
    }
    // Closes the item; a top item inside it becomes the item, so the view never keeps an item that
    // is no longer displayed (or no longer exists). A hidden root's flag hides nothing.
    void CloseItem(T* item)
    {
        ForgetCounts();
        if (item != HiddenRoot() && IsProperAncestor(item, m_top)) {
            m_top = item;
        }
        item->flags = static_cast<decltype(item->flags)>(item->flags & ~YTreeItemFlags::Open);
        OnItemClosed(item);
    }

    // The item, or its outermost closed ancestor when one hides it.
    T* DisplayedSelfOrAncestor(T* item) const
    {
        T* shown = item;
        for (T* walk = item->parent; walk != nullptr && walk != HiddenRoot(); walk = walk->parent) {
            if (!IsOpen(walk)) {
                shown = walk;
            }
        }
        return shown;
    }

    T* m_root = nullptr;
    T* m_selected = nullptr;
    T* m_top = nullptr;
    int32_t m_visibleRows = 1;
    int32_t m_displayedCount = 1;
    int32_t m_topIndex = 0;
    int32_t m_shownCount = 0;
    // The displayed count and the top index above come from a walk of every displayed item. They
    // stay valid while only the top item moves (the view then moves by steps from the old top, so
    // the page keys, the arrows, Home, End and the scroll bar cost steps in the view, not a walk of
    // the whole tree); every change of the items or of the display order forgets them: Actualise
    // (which callers run after changing items), opening, closing, a new root, a removed item,
    // loaded state, a dropped subtree.
    bool m_countsKnown = false;
    YScrollBar* m_scrollBar = nullptr;
    int32_t m_itemHeight = 0;
    int32_t m_leftMargin = 2;
    int32_t m_indent = 14;
    int32_t m_lineOffset = 5;
    int32_t m_lineGap = 4;
    int32_t m_expanderSize = 9;
    int32_t m_checkBoxSize = 0;
    int32_t m_checkBoxGap = 4;
    int32_t m_minimumVisibleRows = 2;
    uint8_t m_treeFlags = ShowRoot | OwnsRoot;
};

template <class T> void YTreeControlT<T>::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (item.HasAttribute("showroot")) {
        SetTreeFlag(ShowRoot, item.GetCachedAttribute().ToInt64() != 0);
    }
    if (item.HasAttribute("itemchecks")) {
        SetTreeFlag(ItemChecks, item.GetCachedAttribute().ToInt64() != 0);
    }
    if (item.HasAttribute("itemheight")) {
        m_itemHeight = YSaturated(item.GetCachedAttribute().ToInt64());
    }
    if (item.HasAttribute("minvisiblerows")) {
        m_minimumVisibleRows = YSaturated(item.GetCachedAttribute().ToInt64());
    }
}

template <class T> void YTreeControlT<T>::SaveState(YXmlItem& item)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    item = YXmlItem(item.name);
    YControl::SaveState(item);
    SaveItemPath(m_selected, item, YString("selected"));
    SaveItemPath(GetTopItem(), item, YString("firstvisible"));
    if (m_root != nullptr) {
        SaveItemState(m_root, item);
    }
}

template <class T> void YTreeControlT<T>::LoadState(YXmlItem& item)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YControl::LoadState(item);
    if (m_root == nullptr) {
        return;
    }
    m_selected = nullptr;
    m_top = nullptr;
    ForgetCounts();
    ClearItemStates(m_root);
    LoadItemState(m_root, item);
    T* selected = FindItemByStatePath(item, YString("selected"));
    if (selected != nullptr && (selected != m_root || HasTreeFlag(ShowRoot))) {
        SetSelectedItem(selected, true);
    }
    T* top = FindItemByStatePath(item, YString("firstvisible"));
    if (top != nullptr && (top != m_root || HasTreeFlag(ShowRoot))) {
        // A top item in a subtree the state left closed would not be displayed.
        m_top = DisplayedSelfOrAncestor(top);
    }
    if (IsWindowOpen()) {
        Actualise();
    }
}

template <class T> bool YTreeControlT<T>::SaveItemState(T* item, YXmlItem& element)
{
    const bool checked = SaveItemCheck(item, element);
    bool wrote = checked;
    if (IsOpenForSaving(item)) {
        element.SetIntAttribute(YString("open"), 1);
        wrote = true;
    } else if (!HasTreeFlag(ItemChecks)) {
        return checked;
    }
    PrepareChildren(item);
    const int32_t count = item->children.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        T* child = item->children[i];
        const YString text = child->GetText(this);
        if (text.IsEmpty()) {
            continue;
        }
        auto sub = std::make_unique<YXmlItem>(YString("item"));
        if (SaveItemState(child, *sub)) {
            sub->SetAttribute(YString("id"), text);
            element.AddSubItem(sub.release());
            wrote = true;
        }
    }
    return wrote;
}

template <class T> void YTreeControlT<T>::LoadItemState(T* item, YXmlItem& element)
{
    if (HasTreeFlag(ItemChecks)) {
        const auto check =
            static_cast<uint32_t>(element.GetAttribute(YString("check"), YString("0")).ToInt64());
        item->flags = static_cast<decltype(item->flags)>((item->flags & ~YTreeItemFlags::CheckStateMask) |
                                                         (check & YTreeItemFlags::CheckStateMask));
    }
    if (element.GetAttribute(YString("open"), YString("0")).ToInt64() != 0) {
        item->flags |= YTreeItemFlags::Open;
    } else {
        item->flags = static_cast<decltype(item->flags)>(item->flags & ~YTreeItemFlags::Open);
    }
    PrepareChildren(item);
    for (YXmlItem* sub : element.GetSubItems()) {
        if (YString::CompareNoCase(sub->name, YString("item")) != 0) {
            continue;
        }
        const int32_t index = FindChildByText(item, sub->GetAttribute(YString("id"), YString()));
        if (index >= 0) {
            LoadItemState(item->children[index], *sub);
        }
    }
}

template <class T> bool YTreeControlT<T>::SaveItemCheck(T* item, YXmlItem& element)
{
    if (!HasTreeFlag(ItemChecks) || (item->flags & YTreeItemFlags::CheckStateMask) == 0) {
        return false;
    }
    element.SetIntAttribute(YString("check"), 1);
    return true;
}

template <class T> bool YTreeControlT<T>::SaveItemPath(T* item, YXmlItem& state, const YString& name)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (item == nullptr) {
        return false;
    }
    std::vector<YString> texts;
    for (T* walk = item; walk != nullptr && walk != m_root; walk = walk->parent) {
        YString text = walk->GetText(this);
        if (!text.IsEmpty()) {
            texts.push_back(std::move(text));
        }
    }
    YXmlItem* path = state.AddSubItem(new YXmlItem(name));
    for (auto text = texts.rbegin(); text != texts.rend(); ++text) {
        path->AddSubItem(new YXmlItem(YString("item")))->SetAttribute(YString("id"), *text);
    }
    return !texts.empty();
}

template <class T> T* YTreeControlT<T>::FindItemByStatePath(YXmlItem& state, const YString& name)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_root == nullptr) {
        return nullptr;
    }
    T* current = m_root;
    for (YXmlItem* level : state.GetOrAddSubItem(name)->GetSubItems()) {
        if (YString::CompareNoCase(level->name, YString("item")) != 0) {
            continue;
        }
        const int32_t index = FindChildByText(current, level->GetAttribute(YString("id"), YString()));
        if (index < 0) {
            break;
        }
        current = current->children[index];
    }
    return current;
}
