// The list box's geometry, selection, checks, painting and input, shared by every item type.
#include "lists/YListBoxBase.h"

#include <algorithm>

#include "controls/YControlContent.h"
#include "controls/YLayoutLimits.h"
#include "controls/YLayoutSide.h"
#include "styles/YStyle.h"
#include "widgets/YScrollBar.h"
#include "windowing/YDrawer.h"
#include "windowing/YEventProcessor.h"

namespace {

// The low two bits of an item's flag byte hold its check state, so a state ranges from 0 to 3.
// EnabledBit and SelectedMark have the same values that IsItemEnabled and IsItemMarked test as
// literals in the header, so a change to either bit has to be made in both places.
constexpr uint8_t CheckStateMask = 0x03;
constexpr uint8_t EnabledBit = 0x04;
constexpr uint8_t SelectedMark = 0x08;
constexpr uint8_t HasCheckBox = 0x20;
// The room between an item's content and the row's sides.
constexpr int32_t ContentInset = 2;

YRect Intersection(const YRect& a, const YRect& b)
{
    YRect result;
    result.Intersect(a, b);
    return result;
}

// Without a style every metric reads as 0, so callers have to cope with a zero size.
int32_t StyleMetric(YStyle* style, YStyleMetric metric)
{
    return style != nullptr ? style->GetMetric(static_cast<int32_t>(metric)) : 0;
}

} // namespace

// With no style the item height starts at 0, which selects content heights rather than fixed rows.
// The range given to the scroll bar here is only a start: UpdateScrollRange replaces it as soon as
// the list is laid out.
YListBoxBase::YListBoxBase(YControl* parent, const YString& id) : YControl(parent, id)
{
    m_itemHeight = StyleMetric(GetStyle(), YStyleMetric::DefaultListBoxItemHeight);
    controlType = static_cast<int32_t>(YControlType::ListBox);
    m_scrollBar = new YScrollBar(this, "VScrollBar", YScrollBar::Vertical, 0, 100, 0, 10, 1);
    m_scrollBar->OnNotify.Connect(this, &YListBoxBase::OnScrollBarChanged);
    (new YLayoutRight(this))->AddControl(m_scrollBar);
    ApplyDefaultSize();
}

YListBoxBase::~YListBoxBase() = default;

// The item list flag is tested first, so a list whose items were never created has no valid index.
// Callers often hold the tree lock already, so the code relies on the same thread being able to
// take it again.
bool YListBoxBase::IsValidIndex(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_hasItemList && index >= 0 && index < GetItemCount();
}

// An invalid index reads as 0, which looks like a disabled, unmarked and unchecked item.
uint8_t YListBoxBase::GetItemFlags(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return IsValidIndex(index) ? ItemFlags(index) : 0;
}

// Looks only at the selected marks, not at the current index, so a single-selection list can
// return -1 while it has a current item.
int32_t YListBoxBase::GetFirstSelectedIndex()
{
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i) {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        // The lock is taken anew for each item, so the list may have shrunk since the count was
        // read; the index is checked again before its flags are touched.
        if (i < GetItemCount() && IsItemMarked(i)) {
            return i;
        }
    }
    return -1;
}

// Other flag bits, such as enabled and has-check-box, are kept. No event is posted for the marks
// and checks that go.
void YListBoxBase::ClearItemMarks()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i) {
        ItemFlags(i) &= static_cast<uint8_t>(~(CheckStateMask | SelectedMark));
    }
    Invalidate();
}

int32_t YListBoxBase::FindItemByText(const YString& text)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // An empty text finds nothing; otherwise it would match the first item that has no text.
    if (text.IsEmpty() || !m_hasItemList) {
        return -1;
    }
    return FindItemWithText(text);
}

// Changes the bit alone and lays nothing out. A flag that affects the layout shows its effect at
// the next Actualise, which is why SetComputeColumnCount follows this call with Relayout.
void YListBoxBase::SetListFlag(uint16_t flag, bool on)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_listFlags = static_cast<uint16_t>(on ? m_listFlags | flag : m_listFlags & ~flag);
}

bool YListBoxBase::IsWindowOpen() const noexcept
{
    return GetWindow()->nativeWindowOpen;
}

// While the window is not open a changed setting is only stored, and a later Actualise applies it.
// This saves a layout per setting while a window is being built.
void YListBoxBase::Relayout()
{
    if (IsWindowOpen()) {
        Actualise();
    }
}

// The height is the raw value before style scaling; 0 switches the list to content heights.
void YListBoxBase::SetItemHeight(int32_t itemHeight)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_itemHeight != itemHeight) {
        m_itemHeight = itemHeight;
        Relayout();
    }
}

// Stores the width without a new layout. It lasts only with ComputeColumnCount set: otherwise
// Actualise replaces it with the client width divided by the column count.
void YListBoxBase::SetColumnWidth(int32_t width)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_columnWidth = width;
}

void YListBoxBase::SetColumnCount(int32_t count)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // A column takes a pixel at least: no row shows more columns than a control has pixels.
    count = static_cast<int32_t>(std::min<int64_t>(count, YLayoutLimits::MaxLength));
    if (m_columnCount != count) {
        m_columnCount = count;
        Relayout();
    }
}

void YListBoxBase::SetComputeColumnCount(bool compute)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (HasListFlag(ComputeColumnCount) != compute) {
        SetListFlag(ComputeColumnCount, compute);
        Relayout();
    }
}

// The scaling is worked out at each call and m_itemHeight stays raw. Test the raw value, not this
// result, to tell fixed rows from content heights.
int32_t YListBoxBase::GetItemHeight()
{
    if (HasListFlag(PixelItemHeight)) {
        return m_itemHeight;
    }
    YStyle* style = GetStyle();
    return style != nullptr ? style->ScaleY(m_itemHeight) : m_itemHeight;
}

// Client edges are inclusive, hence the 1: left 0 and right 199 give a width of 200, and right -1
// gives 0.
int32_t YListBoxBase::ClientWidth() const noexcept
{
    return clientRect.right - clientRect.left + 1;
}

int32_t YListBoxBase::ClientHeight() const noexcept
{
    return clientRect.bottom - clientRect.top + 1;
}

int32_t YListBoxBase::CheckBoxSize()
{
    return StyleMetric(GetStyle(), YStyleMetric::ListBoxItemCheckBoxSize);
}

// Fixed rows run left to right, so the item below is one column count further on. With content
// heights the columns fill downwards, so the item below is simply the next index.
int32_t YListBoxBase::RowStep()
{
    return m_itemHeight != 0 ? m_columnCount : 1;
}

// Both are needed: the list flag that turns checks on, and the item's own bit. The index has to be
// valid.
bool YListBoxBase::ShowsCheckBox(int32_t index)
{
    return HasListFlag(ItemChecks) && (ItemFlags(index) & HasCheckBox) != 0;
}

// Returns 0 for an invalid index, for null content or when no drawer can be had, so callers must
// not divide by the result unchecked.
int32_t YListBoxBase::MeasureItem(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!IsValidIndex(index)) {
        return 0;
    }
    // Measured at the width it is drawn in: a wrapping row that is measured wider loses a line.
    int32_t width = ClientWidth() - 2 * ContentInset;
    // For example, a client width of 200, a box of 13 and a margin of 4 leave 200 - 4 - 21 = 175
    // pixels for the content.
    if (ShowsCheckBox(index)) {
        width -= CheckBoxSize() + 2 * m_checkBoxMargin;
    }
    // The selected mark is taken out so that the height does not depend on the selection;
    // otherwise selecting an item could move all those after it.
    const YContent content = GetItemContent(index, static_cast<uint8_t>(ItemFlags(index) & ~SelectedMark));
    if (content.IsNull()) {
        return 0;
    }
    ReleaseDrawer drawer(this);
    if (drawer.Get() == nullptr) {
        return 0;
    }
    return width > 0 ? content->GetHeightForWidth(content, *drawer.Get(), width, nullptr)
                     : content->GetNaturalHeight(content, *drawer.Get());
}

// The single source of item positions for content heights; painting, item rectangles and the
// scroll range all use it. With a client height of 100, two columns and three items of 40, items 0
// and 1 go to column 0 at tops 0 and 40; item 2 would end at 120, so it starts column 1 at top 0.
template <class Visit> void YListBoxBase::WalkVariableLayout(int32_t first, Visit visit)
{
    const int32_t count = GetItemCount();
    const int32_t height = ClientHeight();
    int32_t index = std::max(first, 0);
    for (int32_t column = 0; column < m_columnCount && index < count; ++column) {
        const bool lastColumn = column == m_columnCount - 1;
        int32_t top = 0;
        while (index < count) {
            const int32_t itemHeight = MeasureItem(index);
            const bool fits = top + itemHeight <= height;
            // The index is not advanced here, so the same item is tried again at the top of the
            // next column. An item higher than the client passes through the columns this way
            // until the last one takes it as partial.
            if (!fits && !lastColumn) {
                break;
            }
            if (!visit(Placement{index, column, top, itemHeight, !fits}) || !fits) {
                return;
            }
            top += itemHeight;
            ++index;
        }
    }
}

// Points outside the client area count too: they are carried on to items beyond the view and then
// limited to the list. A caller that needs the point to lie on the item has to check the item's
// rectangle itself.
int32_t YListBoxBase::HitTest(int32_t x, int32_t y)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const int32_t count = GetItemCount();
    if (!m_hasItemList || count == 0) {
        return -1;
    }
    int32_t column = m_columnWidth > 0 ? (x - clientRect.left) / m_columnWidth : 0;
    // The upper limit is kept at 0 or more because std::clamp needs its bounds in order, even when
    // there are no columns.
    column = std::clamp(column, 0, std::max(m_columnCount - 1, 0));
    const int32_t dy = y - clientRect.top;
    int32_t index = m_firstVisible;
    if (m_itemHeight != 0) {
        const int32_t itemHeight = GetItemHeight();
        if (itemHeight > 0) {
            // The division comes first, giving whole rows. With 3 columns, first visible item 6,
            // column 1, rows of 20 and dy 45, the index is 6 + 1 + 2 * 3 = 13.
            index = m_firstVisible + column + dy / itemHeight * m_columnCount;
        }
    } else {
        index = HitTestVariable(column, dy);
    }
    return std::clamp(index, 0, count - 1);
}

int32_t YListBoxBase::HitTestVariable(int32_t column, int32_t dy)
{
    const int32_t count = GetItemCount();
    const int32_t bottom = ClientHeight() - 1;
    // Outside the client the distance is turned into items using the first visible item's height
    // as an estimate: dy -50 with a height of 20 goes back two items. The result may lie outside
    // the list, and HitTest limits it.
    if (dy < 0 || dy > bottom) {
        const int32_t firstHeight = MeasureItem(m_firstVisible);
        if (firstHeight <= 0) {
            return m_firstVisible;
        }
        return dy < 0 ? m_firstVisible + dy / firstHeight
                      : m_firstVisible + m_visibleCount + (dy - bottom) / firstHeight;
    }
    int32_t index = m_firstVisible;
    // Columns before the wanted one are walked only to learn which item starts the next column,
    // since with content heights that follows from the heights above it.
    for (int32_t c = 0; c <= column; ++c) {
        int32_t sum = 0;
        while (index < count && sum < bottom) {
            const int32_t itemHeight = MeasureItem(index);
            if (sum + itemHeight - 1 > bottom) {
                break;
            }
            if (c == column && sum + itemHeight > dy) {
                return index;
            }
            sum += itemHeight;
            ++index;
        }
    }
    return index + (column == m_columnCount - 1 ? 1 : 0);
}

// Gives a rectangle only to items in the visible range, so it depends on the first visible index
// and counts that UpdateScrollRange left behind.
YRect YListBoxBase::GetItemRectangle(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YRect none;
    if (!m_hasItemList || GetItemCount() == 0 || index < m_firstVisible ||
        index >= m_firstVisible + m_visibleCount || m_columnCount <= 0) {
        return none;
    }
    if (m_itemHeight != 0) {
        if (m_fullRowCount < 1) {
            return none;
        }
        // Items fill a row before the next begins. With 3 columns of 50 and rows of 20, k = 7 is
        // column 1 of row 2: left 50, top 40, right 99 and bottom 59 from the client's corner.
        const int32_t k = index - m_firstVisible;
        const int32_t itemHeight = GetItemHeight();
        const int32_t left = clientRect.left + k % m_columnCount * m_columnWidth;
        const int32_t top = clientRect.top + k / m_columnCount * itemHeight;
        return YRect{left, top, left + m_columnWidth - 1, top + itemHeight - 1};
    }
    YRect found;
    WalkVariableLayout(m_firstVisible, [&](const Placement& placed) {
        if (placed.index != index) {
            return true;
        }
        found = PlacedRectangle(placed);
        return false;
    });
    return found;
}

YRect YListBoxBase::PlacedRectangle(const Placement& placed) const noexcept
{
    const int32_t left = clientRect.left + placed.column * m_columnWidth;
    const int32_t top = clientRect.top + placed.top;
    return YRect{left, top, left + m_columnWidth - 1, top + placed.height - 1};
}

// The box is centred in the row: a height of 24 and a size of 13 put its top at 12 - 6 = 6 below
// the item's top. An item that is not shown hands back its empty rectangle.
YRect YListBoxBase::GetCheckBoxRectangle(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const YRect item = GetItemRectangle(index);
    if (item.IsEmpty()) {
        return item;
    }
    const int32_t size = CheckBoxSize();
    const int32_t itemHeight = m_itemHeight != 0 ? GetItemHeight() : MeasureItem(index);
    const int32_t left = item.left + m_checkBoxMargin;
    const int32_t top = item.top + itemHeight / 2 - size / 2;
    return YRect{left, top, left + size - 1, top + size - 1};
}

void YListBoxBase::SetScrollRange(int32_t maximum, int32_t position, int32_t page)
{
    m_scrollBar->SetRange(0, maximum, position, page, false);
}

void YListBoxBase::ResetScrollRange()
{
    m_scrollBar->SetRange(0, 0, 0, 1, false);
    m_scrollBar->SetEnabled(false);
}

// SetFirstVisible may round the bar's position to the start of a row; UpdateScrollRange then
// writes the adjusted position back to the bar.
void YListBoxBase::OnScrollBarChanged(YOnNotifyParams&)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    SetFirstVisible(m_scrollBar->GetPosition());
}

// Recomputes the visible counts and the bar from the item count, column count and client size.
// Those have to be up to date first, which is why Actualise calls this after it has settled the
// columns.
void YListBoxBase::UpdateScrollRange()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t count = GetItemCount();
    if (count == 0) {
        m_visibleCount = 0;
        m_fullyVisibleCount = 0;
        ResetScrollRange();
        return;
    }
    int32_t maximum = count - 1;
    if (m_itemHeight != 0) {
        const int32_t itemHeight = GetItemHeight();
        const int32_t height = ClientHeight();
        const int32_t columns = std::max(m_columnCount, 0);
        m_fullRowCount = itemHeight > 0 ? std::max(0, height / itemHeight) : 0;
        m_fullyVisibleCount = m_fullRowCount * columns;
        // A row cut off at the bottom counts as visible but not as fully visible. A height of 105,
        // rows of 20 and 3 columns give 5 full rows, 15 fully visible items and 18 visible ones.
        m_visibleCount = m_fullyVisibleCount + (itemHeight > 0 && height % itemHeight != 0 ? columns : 0);
        if (columns > 1) {
            // Rounded up to whole rows so that a short last row can be reached: 20 items in 3
            // columns give 3 * (22 / 3) = 21.
            maximum = columns * ((count + columns - 1) / columns);
        }
    } else {
        UpdateVariableScrollRange(count);
    }
    SetScrollRange(maximum, m_firstVisible, m_fullyVisibleCount);
    // The bar's position is read back, so the view starts where the bar settled even if that
    // differs from the index passed in.
    m_firstVisible = m_scrollBar->GetPosition();
}

// Counts the items shown from the first visible one. When the list's end is already in full view,
// it also moves the first visible index back for as long as earlier items fit, so that no
// avoidable room stays empty below the last item.
void YListBoxBase::UpdateVariableScrollRange(int32_t count)
{
    const auto countFrom = [this](int32_t first, int32_t& visible, int32_t& fully, int32_t& used,
                                  bool& partial) {
        visible = 0;
        fully = 0;
        used = 0;
        partial = false;
        // Stays at first - 1 when nothing is placed, so an empty walk is not taken for one that
        // reached the end.
        int32_t last = first - 1;
        WalkVariableLayout(first, [&](const Placement& placed) {
            ++visible;
            partial = placed.partial;
            fully += placed.partial ? 0 : 1;
            used = placed.top + placed.height;
            last = placed.index;
            return true;
        });
        return last;
    };
    int32_t visible = 0;
    int32_t fully = 0;
    int32_t used = 0;
    bool partial = false;
    const int32_t last = countFrom(m_firstVisible, visible, fully, used, partial);
    if (last == count - 1 && !partial && m_columnCount > 0) {
        if (m_columnCount == 1) {
            // In one column the used height can simply grow. With a client of 100 and ten items of
            // 30, starting at item 8 uses 60; item 7 brings it to 90, and item 6 would make 120,
            // so the view starts at item 7 with three items visible.
            for (int32_t n = m_firstVisible - 1; n >= 0; --n) {
                const int32_t itemHeight = MeasureItem(n);
                if (used + itemHeight > ClientHeight()) {
                    break;
                }
                used += itemHeight;
                ++visible;
                ++fully;
                m_firstVisible = n;
            }
        } else {
            // With several columns an earlier item can shift every column break, so each candidate
            // start is laid out afresh and kept only if the last item still fits fully.
            for (int32_t n = m_firstVisible - 1; n >= 0; --n) {
                int32_t tryVisible = 0;
                int32_t tryFully = 0;
                int32_t tryUsed = 0;
                bool tryPartial = false;
                const int32_t tryLast = countFrom(n, tryVisible, tryFully, tryUsed, tryPartial);
                if (tryPartial || tryLast != count - 1) {
                    break;
                }
                m_firstVisible = n;
                visible = tryVisible;
                fully = tryFully;
            }
        }
    }
    // At least 1, so the scroll page is not zero and EnsureVisible can still advance when even the
    // first item is too high for the client.
    m_fullyVisibleCount = std::max(1, fully);
    m_visibleCount = std::max(visible, m_fullyVisibleCount);
}

void YListBoxBase::SetFirstVisible(int32_t index)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t count = GetItemCount();
    if (count == 0) {
        return;
    }
    const int32_t columns = m_columnCount;
    if (m_itemHeight != 0 && columns > 1) {
        // With several fixed columns the view starts at the beginning of a row: with 3 columns,
        // index 11 becomes 9.
        index = columns * (index / columns);
        if (index + m_fullyVisibleCount > count + columns) {
            // Keeps the last row at the end of the view. With 20 items, 3 columns and 15 fully
            // visible, index 9 gives 24 > 23 and becomes 3 * (8 / 3) = 6, which shows items 6 to
            // 20 and so includes the last one.
            index = columns * ((columns + count - m_fullyVisibleCount) / columns);
        }
    } else if (index + m_fullyVisibleCount > count) {
        index = count - m_fullyVisibleCount;
    }
    // When all items fit, the step above can go below zero: 3 items with 10 fully visible give -7,
    // which becomes 0 here.
    index = std::clamp(index, 0, count - 1);
    if (index != m_firstVisible) {
        // Set before UpdateScrollRange, which passes this index on to the bar. An unchanged index
        // skips all of this, so no scroll event is posted.
        m_firstVisible = index;
        Invalidate();
        UpdateScrollRange();
        PostNotifyEvent(OnScrolled);
    }
}

void YListBoxBase::EnsureVisible(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const int32_t count = GetItemCount();
    if (count == 0) {
        return;
    }
    index = std::clamp(index, 0, count - 1);
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_fullyVisibleCount == 0) {
        SetFirstVisible(index);
    } else if (index < m_firstVisible) {
        SetFirstVisible(index);
        Invalidate();
    } else if (index >= m_firstVisible + m_fullyVisibleCount) {
        // Aims to make the item the last fully visible one, judged by the present count. Rounding
        // to rows or other item heights may leave it short, which the loop makes up for.
        SetFirstVisible(index - m_fullyVisibleCount + 1);
        const int32_t step = m_itemHeight != 0 ? m_columnCount : 1;
        // With 3 columns, 15 fully visible items and the view at 0, item 16 first asks for index
        // 2, which rounds to 0. One step of 3 then shows items 3 to 17.
        while (index >= m_firstVisible + m_fullyVisibleCount && m_fullyVisibleCount > 0) {
            const int32_t before = m_firstVisible;
            SetFirstVisible(m_firstVisible + step);
            // SetFirstVisible limits the index at the end of the list; without this test a view
            // that can go no further would loop forever.
            if (m_firstVisible == before) {
                break;
            }
        }
        Invalidate();
    }
}

void YListBoxBase::InvalidateItem(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (IsValidIndex(index)) {
        InvalidateRectangle(GetItemRectangle(index));
    }
}

bool YListBoxBase::PostNotifyEvent(YEvent<YOnNotifyParams>& event)
{
    YEventProcessor& processor = YGlobalEventProcessor();
    return event.Post(&processor, YOnNotifyParams{&processor, this});
}

// Moves the current item and the anchor but touches no selected marks; in a single-selection list
// DrawItem gives the current item the selected look. Choosing the item that is already current
// does nothing, not even notify.
void YListBoxBase::SetSelected(int32_t index, bool notify)
{
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (!IsValidIndex(index) || index == m_current) {
            return;
        }
    }
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (m_itemHeight != 0) {
            // The old item is invalidated before m_current changes, as its index is lost
            // afterwards.
            InvalidateItem(m_current);
            m_current = index;
            m_anchor = index;
            InvalidateItem(m_current);
        } else {
            Invalidate();
            m_current = index;
            m_anchor = index;
        }
        EnsureVisible(m_current);
    }
    // Posted after the method's own lock has been released, once the view already shows the new
    // current item.
    if (notify) {
        PostNotifyEvent(OnSelectionChanged);
    }
}

// Works on the selected mark alone; the current item and the anchor stay where they are. Without
// MultipleSelection it does nothing, and a mark that is already as asked posts no event.
void YListBoxBase::SetItemSelected(int32_t index, bool selected, bool notify)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!HasListFlag(MultipleSelection) || !IsValidIndex(index) || IsItemMarked(index) == selected) {
        return;
    }
    uint8_t& flags = ItemFlags(index);
    flags = static_cast<uint8_t>(selected ? flags | SelectedMark : flags & ~SelectedMark);
    InvalidateItem(index);
    if (notify) {
        PostNotifyEvent(OnSelectionChanged);
    }
}

// Marks disabled items as well. The event is posted once for the whole list, even if no mark
// changed.
void YListBoxBase::SetAllSelected(bool selected, bool notify)
{
    if (!HasListFlag(MultipleSelection)) {
        return;
    }
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i) {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (i < GetItemCount()) {
            uint8_t& flags = ItemFlags(i);
            flags = static_cast<uint8_t>(selected ? flags | SelectedMark : flags & ~SelectedMark);
        }
    }
    if (notify) {
        PostNotifyEvent(OnSelectionChanged);
    }
    Invalidate();
}

void YListBoxBase::SetItemCheckState(int32_t index, int32_t state, bool notify)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!IsValidIndex(index)) {
        return;
    }
    uint8_t& flags = ItemFlags(index);
    // Only the low two bits of the state count, so 5 is stored as 1. A state equal to the present
    // one posts nothing.
    const uint8_t wanted = static_cast<uint8_t>(state) & CheckStateMask;
    if ((flags & CheckStateMask) == wanted) {
        return;
    }
    flags = static_cast<uint8_t>((flags & ~CheckStateMask) | wanted);
    InvalidateItem(index);
    if (notify) {
        PostItemCheckChanged(index);
    }
}

// Disabled items keep their state even when marked. Each item that changes posts its own check
// event.
void YListBoxBase::SetCheckStateOfSelected(int32_t state, bool notify)
{
    if (!HasListFlag(MultipleSelection)) {
        return;
    }
    const int32_t count = GetItemCount();
    for (int32_t i = 0; i < count; ++i) {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        if (i < GetItemCount() && IsItemMarked(i) && IsItemEnabled(i)) {
            SetItemCheckState(i, state, notify);
        }
    }
    Invalidate();
}

void YListBoxBase::ToggleItemCheck(int32_t index, bool notify)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (!IsValidIndex(index)) {
        return;
    }
    // Any state other than 0 toggles to 0, so 2 becomes 0, not 1.
    const int32_t toggled = (ItemFlags(index) & CheckStateMask) == 0 ? 1 : 0;
    // In a multiple selection the marked items all take the state worked out from this one rather
    // than each flipping its own. If this item is disabled it stays as it is, but the enabled
    // marked ones still change.
    if (HasListFlag(MultipleSelection) && IsItemMarked(index)) {
        SetCheckStateOfSelected(toggled, notify);
    } else if (IsItemEnabled(index)) {
        SetItemCheckState(index, toggled, notify);
    }
}

// The width leaves room for a check box and its margins in each column: a box of 13, a margin of 4
// and 2 columns need 42.
void YListBoxBase::GetMinimalContentSize(int32_t& width, int32_t& height)
{
    width = (CheckBoxSize() + 2 * m_checkBoxMargin) * m_columnCount;
    height = GetItemHeight() * m_minimumVisibleRows;
}

// Actualise reads the client rectangle, so the base class has to update the geometry first.
void YListBoxBase::UpdateGeometry()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YControl::UpdateGeometry();
    Actualise();
}

// Brings the current index, the columns and the scroll range back in line with the items, in that
// order. It has to run after items are added or removed, or after a size or layout setting
// changes.
void YListBoxBase::Actualise()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t count = GetItemCount();
    if (m_hasItemList) {
        m_current = std::max(m_current, 0);
        if (m_current < count && HasListFlag(OnlyEnabledCurrent)) {
            // Searches forwards only and stops at the last item, so the current item can still be
            // disabled when no enabled one follows.
            while (m_current < count - 1 && !IsItemEnabled(m_current)) {
                ++m_current;
            }
        }
        // An empty list ends with current index 0, not -1, so the index has to be checked with
        // IsValidIndex before use.
        m_current = std::max(std::min(m_current, count - 1), 0);
    }
    // A width or count of zero is never a divisor: it leaves no column, and no item shows.
    const int32_t width = std::max(ClientWidth(), 0);
    if (HasListFlag(ComputeColumnCount)) {
        // A width of 200 with columns of 60 gives 3 columns and leaves 20 pixels unused. Without
        // the flag, 3 columns are each 200 / 3 = 66 wide.
        m_columnCount = m_columnWidth > 0 ? width / m_columnWidth : 0;
    } else {
        m_columnWidth = m_columnCount > 0 ? width / m_columnCount : 0;
    }
    UpdateScrollRange();
    // A multiple selection with no marked item gets the current one marked, without an event. This
    // also applies after the last marked item has been removed.
    if (HasListFlag(MultipleSelection) && count > 0 && GetFirstSelectedIndex() < 0 &&
        IsValidIndex(m_current)) {
        ItemFlags(m_current) |= SelectedMark;
        InvalidateItem(m_current);
    }
    if (!m_hasItemList) {
        ResetScrollRange();
    }
    Invalidate();
}

void YListBoxBase::Paint(YDrawer& drawer)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (!m_hasItemList) {
        return;
    }
    const YRect saved = drawer.GetClipRect();
    const YRect clip = Intersection(saved, clientRect);
    // The visible count can reach past the last item, as in a short last row, so the end is
    // limited to the item count.
    const int32_t end = std::min(GetItemCount(), m_firstVisible + m_visibleCount);
    // Each item where GetItemRectangle puts it; false below the client area.
    const auto draw = [&](int32_t index, const YRect& item) {
        // In content-height mode the item after a column that is exactly full is placed just below
        // the bottom edge; the walk stops there without drawing it.
        if (item.top > clientRect.bottom) {
            return false;
        }
        const YRect drawn = Intersection(item, clip);
        if (!drawn.IsEmpty()) {
            // Each item is clipped to its own rectangle, so content that is too large cannot run
            // over its neighbours. The clip found on entry is put back after the last item.
            drawer.SetClipRect(drawn);
            DrawItem(drawer, item, index);
        }
        return true;
    };
    if (m_firstVisible < 0) {
        // Nothing is placed before the first item.
    } else if (m_itemHeight != 0) {
        for (int32_t index = m_firstVisible; index < end && draw(index, GetItemRectangle(index)); ++index) {
        }
    } else if (m_columnCount > 0) {
        // One walk of the layout places every item, instead of one walk from the first visible item
        // per item.
        WalkVariableLayout(m_firstVisible, [&](const Placement& placed) {
            return placed.index < end && draw(placed.index, PlacedRectangle(placed));
        });
    }
    drawer.SetClipRect(saved);
}

void YListBoxBase::DrawItem(YDrawer& drawer, const YRect& rectangle, int32_t index)
{
    const bool isCurrent = index == m_current;
    // A copy, so the selected look given to the current item in a single-selection list is not
    // written into the item.
    uint8_t flags = ItemFlags(index);
    if (isCurrent && !HasListFlag(MultipleSelection)) {
        flags |= SelectedMark;
    }
    uint8_t state = 0;
    GetDrawState(state);
    if ((flags & EnabledBit) == 0) {
        // A disabled item is drawn with the lowest bit of the list's own draw state cleared.
        state &= static_cast<uint8_t>(~1);
    }
    const uint8_t savedState = drawer.GetDrawState();
    drawer.SetDrawState(state);
    YStyle* style = GetStyle();
    int32_t contentLeft = rectangle.left;
    if (style != nullptr) {
        style->DrawItemBackground(this, drawer, rectangle, flags, isCurrent);
    }
    if (ShowsCheckBox(index)) {
        const YRect box = GetCheckBoxRectangle(index);
        if (style != nullptr) {
            style->DrawItemCheckBox(this, drawer, flags & CheckStateMask, box);
        }
        // The content starts after the box and a second margin; DrawItemContent adds its inset to
        // this.
        contentLeft = box.right + m_checkBoxMargin;
    }
    const YContent content = GetItemContent(index, flags);
    if (!content.IsNull()) {
        DrawItemContent(drawer, content, contentLeft, rectangle.top, rectangle.right, rectangle.bottom, state,
                        index);
    }
    drawer.SetDrawState(savedState);
}

// The draw state is set and restored here too, so an override or direct call does not depend on
// DrawItem having set it. The index goes unused here and is there for overrides.
void YListBoxBase::DrawItemContent(YDrawer& drawer, const YContent& content, int32_t left, int32_t top,
                                   int32_t right, int32_t bottom, uint8_t drawState, int32_t)
{
    const uint8_t saved = drawer.GetDrawState();
    drawer.SetDrawState(drawState);
    content->Draw(content, drawer, YRect{left + ContentInset, top, right - ContentInset, bottom});
    drawer.SetDrawState(saved);
}

YStdCursor YListBoxBase::GetCursorType(int32_t x, int32_t y, YCursor*& cursor)
{
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        const int32_t index = HitTest(x, y);
        // HitTest returns a nearby item even for a point beside it, so the box rectangle decides
        // whether the pointer is really over a check box.
        if (IsValidIndex(index) && ShowsCheckBox(index) && GetCheckBoxRectangle(index).Contains(x, y)) {
            return IsItemEnabled(index) ? YStdCursor::Link : YStdCursor::No;
        }
    }
    // Reached with the read lock above already released.
    return YControl::GetCursorType(x, y, cursor);
}
