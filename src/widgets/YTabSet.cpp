// The tab set: tab geometry in a scrolling or fitted row, the pages of the selection, the scroll
// buttons, mouse, keys and the menu of all tabs, painting and the tabs read from XML.
#include "widgets/YTabSet.h"

#include <algorithm>
#include <limits>

#include "controls/YControlContent.h"
#include "controls/YLayoutSide.h"
#include "controls/YTextLayout.h"
#include "core/YException.h"
#include "lists/YMenu.h"
#include "styles/YStyle.h"
#include "widgets/WidgetsTexts.h"
#include "widgets/YButton.h"
#include "windowing/YDrawer.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YKeyCodes.h"
#include "windowing/YSystemEvent.h"
#include "xml/YXmlItem.h"

namespace {

// Tabs read from XML show their text on one line, centred.
constexpr uint8_t TabTextFormat = YTextLayout::SingleLine | YTextLayout::CenterV | YTextLayout::CenterH;
// Paint strips this bit from the control's own draw state and gives it back to the hovered tab
// alone, so hovering does not light up the whole row.
constexpr uint8_t HoverState = 4;

// A missing attribute gives the default. HasAttribute has to come first, because
// GetCachedAttribute takes no name and returns what that lookup found.
int32_t ReadInt(YXmlItem& item, const char* name, int32_t defaultValue)
{
    if (!item.HasAttribute(name)) {
        return defaultValue;
    }
    const int64_t value = item.GetCachedAttribute().ToInt64();
    // A number too large for 32 bits is limited instead of wrapped: 5000000000 becomes 2147483647,
    // so a huge value cannot turn negative.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

YTabSet::YTabSet(YControl* parent, const YString& id, bool fitAll) : YControl(parent, id)
{
    // The scroll buttons do not exist yet. If the window is already prepared, the Actualise called
    // from here finds no tabs and returns before it would touch the null m_down and m_up.
    SetFitAll(fitAll);
    derivedFlags |= EqualWidths;
    controlType = static_cast<int32_t>(YControlType::TabSet);
    layoutRatioY = 0;
    hoverHighlight = true;
    ApplyDefaultSize();
    const auto makeButton = [this](const char* buttonId, YStdIcon icon,
                                   void (YTabSet::*handler)(YOnClickParams&), YLayout* layout) {
        auto* button = new YRepeaterButton(this, YString(buttonId),
                                           YContent::FromStdIcon(static_cast<int32_t>(icon), 0));
        // Sized by their arrows, as the switcher's are, rather than as push buttons.
        button->SetControlType(static_cast<int32_t>(YControlType::NoBackground));
        button->OnClick.Connect(this, handler);
        button->useParentHelp = true;
        // The arrows are no keyboard stops of their own; the keyboard changes the selection
        // through OnEvent.
        button->tabStop = false;
        layout->AddControl(button);
        return button;
    };
    // Down moves the view towards the first tab and Up towards the last, hence the left arrow on
    // Down and the right arrow on Up.
    m_down =
        makeButton(WidgetsTexts::DownButtonId, YStdIcon::Left, &YTabSet::OnScrollDown, new YLayoutLeft(this));
    m_up =
        makeButton(WidgetsTexts::UpButtonId, YStdIcon::Right, &YTabSet::OnScrollUp, new YLayoutRight(this));
}

YTabSet::~YTabSet()
{
    DeleteTabs();
}

// Frees the Tab records only, since the pages are not owned. Pointers that AddTab returned must
// not be used after this.
void YTabSet::DeleteTabs()
{
    m_tabs.clear();
}

// Tabs and selection.

YTabSet::Tab* YTabSet::AddTab(const YContent& content, YControl* page, int32_t width)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    auto tab = std::make_unique<Tab>();
    tab->page = page;
    tab->content = content;
    tab->width = width;
    // If the content is null or there is no drawer to measure with, the width stays 0 and the tab
    // consists of its two edges only.
    if (width == 0 && !content.IsNull()) {
        const ReleaseDrawer drawer(this);
        if (drawer.Get() != nullptr) {
            int32_t measuredHeight = 0;
            content->Measure(content, *drawer.Get(), tab->width, measuredHeight);
        }
    }
    // Taken before the move empties the unique_ptr. The record keeps its address when the vector
    // grows, so the returned pointer stays good until DeleteTabs.
    Tab* added = tab.get();
    m_tabs.push_back(std::move(tab));
    // The first tab is actualised at once. Later ones, added before the window is prepared, are
    // left to the Actualise in UpdateGeometry, so a long list is not laid out again for each tab.
    if (m_tabs.size() == 1 || GetWindow()->prepared) {
        Actualise();
    }
    return added;
}

// The early returns leave the whole method, so an unchanged selection is not notified either. The
// index is clamped in the variable itself, which may be the caller's: with 3 tabs a 7 is written
// back as 2, and with no tabs the result is 0.
void YTabSet::SetSelected(const YValueRef<int32_t>& selection, bool notify)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (selection.IsBound()) {
            m_selectionSet = true;
            // Addresses are compared here, not values: binding another variable that holds the
            // same index still switches over to it.
            if (m_selected == selection.GetBound()) {
                return;
            }
            // From now on the index lives in the caller's variable, which must stay alive until
            // another one is bound or a reference without value brings back m_ownSelected.
            m_selected = selection.GetBound();
        } else if (selection.IsSet()) {
            m_selectionSet = true;
            if (*m_selected == selection.Get()) {
                return;
            }
            *m_selected = selection.Get();
        } else {
            if (m_selected == &m_ownSelected) {
                return;
            }
            m_selected = &m_ownSelected;
        }
        *m_selected = std::clamp(*m_selected, 0, std::max(TabCountUnlocked() - 1, 0));
        m_selectionSet = true;
        // Pages change visibility without a layout each; the window is laid out once afterwards.
        YControl* window = GetWindow();
        // The old value is saved and put back, instead of setting true, so that a window not yet
        // prepared stays that way.
        const bool prepared = window->prepared;
        window->prepared = false;
        Actualise();
        window->prepared = prepared;
        window->UpdateLayout();
    }
    // Posted after the block has released the write lock, so the lock taken here is not held while
    // the notification goes out.
    if (notify) {
        PostNotify();
    }
}

// The index may come from a bound variable that was changed outside, so it can lie beyond the
// tabs. ActualiseUnlocked, Paint and PreviewEvent therefore check its range before using it.
int32_t YTabSet::GetSelected()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return *m_selected;
}

int32_t YTabSet::GetTabCount()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return TabCountUnlocked();
}

// Before the window is prepared only the flag changes; UpdateGeometry does the rest later. The
// scroll offset is not reset here, and a row with several tabs uses it again once fitting is
// switched off.
void YTabSet::SetFitAll(bool fitAll)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (IsFitAll() == fitAll) {
        return;
    }
    derivedFlags = static_cast<uint8_t>(fitAll ? derivedFlags | FitAllTabs : derivedFlags & ~FitAllTabs);
    if (GetWindow()->prepared) {
        Actualise();
        Invalidate();
    }
}

void YTabSet::Actualise()
{
    // Showing pages or buttons can cause a layout, and UpdateGeometry calls Actualise again. The
    // counter turns such a nested call into a no-op instead of a recursion.
    if (m_actualiseDepth > 0) {
        return;
    }
    ++m_actualiseDepth;
    // Nothing may escape from here: an exception that skipped the decrement below would leave the
    // counter above 0, and every later Actualise would return at once. A YException is dropped
    // quietly, others are reported.
    try {
        ActualiseUnlocked();
    } catch (const YException&) {
    } catch (...) {
        YReportUnexpectedException(YString("YTabSet::Actualise"));
    }
    --m_actualiseDepth;
}

// Takes the write lock itself, despite its name; what it leaves to Actualise is the guard against
// nested calls.
void YTabSet::ActualiseUnlocked()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_tabs.empty()) {
        return;
    }
    const int32_t selected = *m_selected;
    // The other pages are hidden before the selected one is shown, so two pages are not visible
    // together in between.
    for (int32_t i = 0; i < TabCountUnlocked(); ++i) {
        if (i != selected && m_tabs[static_cast<size_t>(i)]->page != nullptr) {
            m_tabs[static_cast<size_t>(i)]->page->SetVisible(false);
        }
    }
    if (selected >= 0 && selected < TabCountUnlocked() &&
        m_tabs[static_cast<size_t>(selected)]->page != nullptr) {
        m_tabs[static_cast<size_t>(selected)]->page->SetVisible(true);
    }
    // A copy, not a reference: the scroll button update can change clientRect, and the comparison
    // below needs the old one.
    const YRect row = clientRect;
    ScrollToTab(selected);
    UpdateScrollButtons();
    // Buttons that appeared or went away moved the row's ends: the tab is brought into view again.
    if (clientRect != row) {
        ScrollToTab(selected);
        UpdateScrollButtons();
    }
}

void YTabSet::UpdateGeometry()
{
    // The base class goes first, because the scrolling that follows measures the tabs against
    // clientRect.
    YControl::UpdateGeometry();
    Actualise();
    // Called again because Actualise returns early when it is nested or when there are no tabs,
    // and an empty row must still hide its buttons.
    UpdateScrollButtons();
}

// Geometry.

YTabSet::Metrics YTabSet::GetMetrics()
{
    return YEntryRowMetrics::Read(GetStyle(), YStyleMetric::TabSetLeftSize, YStyleMetric::TabSetRightSize,
                                  YStyleMetric::TabSetOverlapSize);
}

YRect YTabSet::TabRectangleUnlocked(int32_t index, const Metrics& metrics) const
{
    const int32_t count = TabCountUnlocked();
    // An index without a tab gets the whole client rectangle. ScrollToTab then sees a tab that
    // already fits and does not scroll to reach it.
    if (index < 0 || index >= count) {
        return clientRect;
    }
    // A tab starts this far, plus the previous tab's content width, after the previous tab. The
    // sums are 64-bit so that large widths cannot overflow before YSaturated limits the result.
    const int64_t step = int64_t{metrics.left} + metrics.right - metrics.overlap;
    const int64_t edges = int64_t{metrics.left} + metrics.right;
    int64_t left = 0;
    int64_t right = 0;
    // Example with clientRect 0 to 299, three tabs, edges of 10 and 10 and an overlap of 5: step
    // is 15 and rest is 249, which gives the tabs 0 to 103, 98 to 201 and 196 to 299.
    if (IsFitAll()) {
        // Equal shares of what the edges leave; the last tab ends at the right edge.
        const int64_t rest = (int64_t{clientRect.right} - clientRect.left) - (count - 1) * step - edges;
        // Multiplying before dividing spreads the rounding over the row. Dividing first would lose
        // up to count - 1 pixels at the right end.
        left = clientRect.left + index * step + rest * index / count;
        right = clientRect.left + index * step + edges + rest * (index + 1) / count;
    } else {
        // Example with offset 0, a left end of 0, widths 50 and 60, edges of 10 and 10 and an
        // overlap of 5: the first tab spans 0 to 69, the second 65 to 144. An offset of 30 moves
        // both 30 to the left.
        left = int64_t{clientRect.left} - m_scrollOffset;
        for (int32_t k = 0; k < index; ++k) {
            left += m_tabs[static_cast<size_t>(k)]->width + step;
        }
        // The right coordinate still belongs to the tab, hence the - 1.
        right = left + m_tabs[static_cast<size_t>(index)]->width + edges - 1;
    }
    return YRect{YSaturated(left), clientRect.top, YSaturated(right), clientRect.bottom};
}

int32_t YTabSet::TabAtUnlocked(int32_t pointX, int32_t pointY, const Metrics& metrics) const
{
    // Where two tabs overlap, the one with the lower index wins. Points outside clientRect can
    // also hit a tab that is scrolled out of view, so a caller that minds must check clientRect
    // first, as OnLeftDown does.
    for (int32_t i = 0; i < TabCountUnlocked(); ++i) {
        if (TabRectangleUnlocked(i, metrics).Contains(pointX, pointY)) {
            return i;
        }
    }
    return -1;
}

int32_t YTabSet::GetTabAt(int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return TabAtUnlocked(pointX, pointY, GetMetrics());
}

YRect YTabSet::GetTabRectangle(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return TabRectangleUnlocked(index, GetMetrics());
}

YRect YTabSet::GetTabContentRectangle(const YRect& rectangle)
{
    const Metrics metrics = GetMetrics();
    // Takes off the edges that TabRectangleUnlocked added: a tab from 65 to 144 with edges of 10
    // gives 75 to 134, the 60 pixels of its content width.
    return YRect{YSaturated(int64_t{rectangle.left} + metrics.left), rectangle.top,
                 YSaturated(int64_t{rectangle.right} - metrics.right), rectangle.bottom};
}

void YTabSet::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const int32_t count = TabCountUnlocked();
    // The height is both input and output: it comes in as the height on offer, and with tabs
    // present the result is never below it.
    const int32_t given = contentHeight;
    if (count == 0) {
        contentWidth = 0;
        contentHeight = 0;
        return;
    }
    const ReleaseDrawer drawer(this);
    int32_t widest = 0;
    int32_t running = given;
    for (const auto& tab : m_tabs) {
        if (drawer.Get() == nullptr || tab->content.IsNull()) {
            continue;
        }
        int32_t tabWidth = 0;
        int32_t tabHeight = 0;
        tab->content->Measure(tab->content, *drawer.Get(), tabWidth, tabHeight);
        // Wrapping content that is too tall is asked how wide it must be to fit the given height.
        // The answer counts only if it is narrower than the measured width; otherwise the content
        // raises the height for the whole row.
        if (tab->content->WrapsLines(tab->content) && tabHeight > running) {
            const int32_t narrower = tab->content->GetWidthForHeight(tab->content, *drawer.Get(), given);
            if (narrower < tabWidth) {
                tabWidth = narrower;
                tabHeight = given;
            }
        }
        running = std::max(running, tabHeight);
        widest = std::max(widest, tabWidth);
    }
    const Metrics metrics = GetMetrics();
    // The size of one tab around the widest content. A fitted row needs it for every tab, less the
    // overlaps: a widest content of 60 with edges of 10 and 10 and an overlap of 5 makes 80, and
    // three tabs need 230. A scrolling row asks for one tab only.
    const int64_t one = int64_t{widest} + metrics.left + metrics.right;
    contentWidth = YSaturated(IsFitAll() ? count * one - int64_t{count - 1} * metrics.overlap : one);
    contentHeight = running;
}

// Scrolling.

void YTabSet::ScrollToTab(int32_t index)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t count = TabCountUnlocked();
    if (count <= 1) {
        m_scrollOffset = 0;
        return;
    }
    if (IsFitAll()) {
        return;
    }
    const Metrics metrics = GetMetrics();
    const YRect& client = clientRect;
    const int32_t before = m_scrollOffset;
    // No empty space after the last tab.
    const YRect last = TabRectangleUnlocked(count - 1, metrics);
    // Example: with the last tab ending at 250 in a row ending at 299, an offset of 100 drops to
    // 51. A row shorter than the control gets a negative offset here, which is raised to 0 further
    // down.
    if (last.right < client.right) {
        m_scrollOffset = YSaturated(int64_t{m_scrollOffset} - (int64_t{client.right} - last.right));
    }
    // Computed after the correction above, since a changed offset moves every tab.
    const YRect tab = TabRectangleUnlocked(index, metrics);
    if (tab.left < client.left || tab.right > client.right) {
        const bool narrower = tab.GetWidth() < client.GetWidth();
        // A tab that sticks out on the right is moved until the right ends meet: 280 to 360 in a
        // row ending at 299 shifts by 61. A tab cut on the left, or one as wide as the row or
        // wider, is aligned at its left edge so that its beginning shows.
        const int64_t shift = narrower && tab.left >= client.left ? int64_t{tab.right} - client.right
                                                                  : int64_t{tab.left} - client.left;
        m_scrollOffset = YSaturated(m_scrollOffset + shift);
    }
    m_scrollOffset = std::max(m_scrollOffset, 0);
    StartRowAtWholeTab(index, metrics);
    if (m_scrollOffset != before) {
        Invalidate();
        UpdateScrollButtons();
    }
}

void YTabSet::StartRowAtWholeTab(int32_t index, const Metrics& metrics)
{
    // A tab cut by the row's left end shows a sliver under the Down arrow: the row starts at the
    // next tab instead, as long as the tab kept in view stays whole.
    const int32_t cut = TabAtUnlocked(clientRect.left, clientRect.top, metrics);
    // Either nothing lies at the left end, or the cut tab is the wanted one or a later one, and
    // moving on would push the wanted tab out.
    if (cut < 0 || cut >= index) {
        return;
    }
    const YRect cutTab = TabRectangleUnlocked(cut, metrics);
    if (cutTab.left >= clientRect.left) {
        return;
    }
    const int64_t shift = int64_t{TabRectangleUnlocked(cut + 1, metrics).left} - clientRect.left;
    // A shift of 0 means that the row already starts at tab cut + 1 and only the overlap of the
    // tab before it reaches the left end. The second condition gives up the move if the wanted tab
    // would then start left of the row.
    if (shift > 0 && int64_t{TabRectangleUnlocked(index, metrics).left} - shift >= clientRect.left) {
        m_scrollOffset = YSaturated(m_scrollOffset + shift);
    }
}

void YTabSet::UpdateScrollButtons()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t count = TabCountUnlocked();
    // A fitted row has nothing to scroll, and an empty one has no tab to scroll to.
    const bool shown = !IsFitAll() && count > 0;
    m_down->SetVisible(shown);
    m_up->SetVisible(shown);
    if (!shown) {
        return;
    }
    const Metrics metrics = GetMetrics();
    const YRect& client = clientRect;
    // Probes one edge width inside the row, so a tab that reaches in with its right edge only does
    // not count as the first. With tab 0 at -65 to 4, tab 1 at 0 to 79 and a right edge of 10, the
    // point 10 finds tab 1 and Down is enabled.
    const int32_t first = TabAtUnlocked(client.left + metrics.right, client.top, metrics);
    const int32_t last = TabAtUnlocked(client.right - metrics.left, client.bottom, metrics);
    m_down->SetEnabled(first > 0);
    // A row that starts at a whole tab may end in a cut last tab: Up brings it in.
    m_up->SetEnabled((last >= 0 && last <= count - 2) ||
                     TabRectangleUnlocked(count - 1, metrics).right > client.right);
}

void YTabSet::OnScrollDown(YOnClickParams&)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_scrollOffset > 0) {
        const int32_t first = TabAtUnlocked(clientRect.left, clientRect.top, GetMetrics());
        // When the first tab, or no tab, lies at the left end, the target is tab 0. Only the view
        // moves; the selected index is not touched.
        ScrollToTab(std::max(first - 1, 0));
    }
}

void YTabSet::OnScrollUp(YOnClickParams&)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t last = TabAtUnlocked(clientRect.right, clientRect.bottom, GetMetrics());
    if (last < 0) {
        // The last tab ends inside the row: nothing lies beyond it.
        return;
    }
    // If the last tab itself is cut by the right end, last + 1 is clamped back to it and the
    // scroll shows it whole.
    ScrollToTab(std::clamp(last + 1, 0, std::max(TabCountUnlocked() - 1, 0)));
}

// Input.

bool YTabSet::PreviewEvent(YControl*, YSystemEvent& event)
{
    if (event.type != YSystemEvent::KeyDown && event.type != YSystemEvent::KeyUp) {
        return false;
    }
    // The page is looked up under the lock and its shortcuts are run after the lock is released,
    // so a handler can change the tabs or the selection.
    YControl* page = nullptr;
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        const int32_t selected = *m_selected;
        if (selected >= 0 && selected < TabCountUnlocked()) {
            page = m_tabs[static_cast<size_t>(selected)]->page;
        }
    }
    if (page == nullptr) {
        return false;
    }
    if (event.type == YSystemEvent::KeyDown) {
        return page->OnKeyboardShortcut.PostKey(&YGlobalEventProcessor(), this, event, 0);
    }
    // A key release runs nothing; it only answers whether the page has that shortcut.
    return page->OnKeyboardShortcut.HasShortcut(event.key, event.modifiers);
}

bool YTabSet::OnEvent(YSystemEvent& event)
{
    const int32_t pointX = event.x - originX;
    const int32_t pointY = event.y - originY;
    switch (event.type) {
    case YSystemEvent::LeftDown:
        OnLeftDown(pointX, pointY);
        // The click may have scrolled the row, so a different tab can now lie under the unmoved
        // pointer.
        UpdateHover(pointX, pointY);
        return true;
    case YSystemEvent::MouseMove:
        UpdateHover(pointX, pointY);
        return true;
    case YSystemEvent::RightDown:
        return true;
    case YSystemEvent::RightUp:
        // A fitted row has all its tabs in view and offers no menu. The right press above is still
        // consumed.
        if (!IsFitAll()) {
            ShowContextMenu();
        }
        return true;
    case YSystemEvent::KeyDown:
        if (event.key == YKeyCodes::Left || event.key == YKeyCodes::Right) {
            SelectNeighbour(event.key == YKeyCodes::Left ? -1 : 1);
            return true;
        }
        break;
    case YSystemEvent::KeyUp:
        // The release is consumed like the press, so the base class does not see half of a key
        // stroke.
        if (event.key == YKeyCodes::Left || event.key == YKeyCodes::Right) {
            return true;
        }
        break;
    default:
        break;
    }
    return YControl::OnEvent(event);
}

void YTabSet::OnLeftDown(int32_t pointX, int32_t pointY)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // Tabs can extend beyond the row, under the scroll buttons; a press out there must not select
    // them.
    if (!clientRect.Contains(pointX, pointY)) {
        return;
    }
    const int32_t index = TabAtUnlocked(pointX, pointY, GetMetrics());
    if (index < 0) {
        return;
    }
    Tab& tab = *m_tabs[static_cast<size_t>(index)];
    // A press on the switch flips the byte and posts OnItem with the tab's index; the selection
    // stays as it is.
    if (tab.switchByte != nullptr && tab.switchRect.Contains(pointX, pointY)) {
        *tab.switchByte = *tab.switchByte == 0 ? 1 : 0;
        OnItem.Post(&YGlobalEventProcessor(), YOnItemParams<int32_t>{nullptr, index, 0});
        return;
    }
    SetSelected(index, true);
}

// The selection stops at both ends and does not wrap round. The read lock is released before
// SetSelected takes the write lock.
void YTabSet::SelectNeighbour(int32_t direction)
{
    int32_t selected = 0;
    int32_t count = 0;
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        selected = *m_selected;
        count = TabCountUnlocked();
    }
    if ((direction < 0 && selected > 0) || (direction > 0 && selected < count - 1)) {
        SetSelected(selected + direction, true);
    }
}

void YTabSet::UpdateHover(int32_t pointX, int32_t pointY)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    const int32_t index = TabAtUnlocked(pointX, pointY, GetMetrics());
    // Repaints only when the pointer crosses into another tab or off the tabs (-1), not on every
    // mouse move.
    if (index != m_hoveredTab) {
        m_hoveredTab = index;
        Invalidate();
    }
}

void YTabSet::OnMouseLeave()
{
    YControl::OnMouseLeave();
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    if (m_hoveredTab != -1) {
        m_hoveredTab = -1;
        Invalidate();
    }
}

YStdCursor YTabSet::GetCursorType(int32_t pointX, int32_t pointY, YCursor*& cursor)
{
    if (GetTabAt(pointX, pointY) >= 0) {
        return YStdCursor::Link;
    }
    return YControl::GetCursorType(pointX, pointY, cursor);
}

// The menu of all tabs.

void YTabSet::ShowContextMenu()
{
    auto menu = std::make_unique<YMenu>(nullptr, YString(WidgetsTexts::TabSetMenuId));
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        for (int32_t i = 0; i < TabCountUnlocked(); ++i) {
            // Each row carries the tab's index as its value, so the chosen value can go straight
            // to SetSelected.
            menu->AddItem(new YMenuItem(m_tabs[static_cast<size_t>(i)]->content, i));
        }
    }
    menu->OnClose.Connect(this, &YTabSet::OnContextMenuClosed);
    // Destroys the previous menu. The new one is kept in the member because OnContextMenuClosed
    // still needs it to read the chosen value.
    m_contextMenu = std::move(menu);
    m_contextMenu->Show(this);
}

void YTabSet::OnContextMenuClosed(YOnNotifyParams& params)
{
    OnMenuSelected(YMenu::ChosenValueOnClose(params, m_contextMenu.get()));
}

void YTabSet::OnMenuSelected(int32_t chosen)
{
    if (chosen < 0) {
        return;
    }
    // SetSelected returns without notifying when the tab is already selected. Posting separately
    // makes sure that each choice from the menu is notified, even of the current tab.
    SetSelected(chosen, false);
    PostNotify();
}

// Painting.

void YTabSet::Paint(YDrawer& drawer)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    const int32_t count = TabCountUnlocked();
    if (count == 0) {
        return;
    }
    const YRect clip = drawer.GetClipRect();
    YStyle* style = GetStyle();
    uint8_t state = 0;
    GetDrawState(state);
    state = static_cast<uint8_t>(state & ~HoverState);
    const bool styled = controlType == static_cast<int32_t>(YControlType::TabSet);
    YColor shape;
    GetColor(shape, YStdColor::Shape);
    if (!styled) {
        YColor ground = shape;
        // Leaves roughly an eighth of the opacity for the ground: an alpha of 255 becomes 256 * 30
        // / 256 = 30, and 127 becomes 15.
        ground.a = static_cast<uint8_t>(((ground.a + 1u) * 30u) >> 8);
        drawer.FillRectangle(clip, ground, YColorOp::Alphablend);
    }
    const Metrics metrics = GetMetrics();
    const int32_t selected = *m_selected;
    const int32_t bottom = GetEffectiveHeight() - 1;
    const auto paintTab = [&](int32_t index) {
        const YRect tab = TabRectangleUnlocked(index, metrics);
        // The part of the tab that lies in the row and in the area being painted. Without the
        // row's limits a partly scrolled tab would paint over the scroll buttons.
        const YRect area{std::max({tab.left, clientRect.left, clip.left}), std::max(clip.top, 0),
                         std::min({tab.right, clientRect.right, clip.right}), std::min(clip.bottom, bottom)};
        if (area.IsEmpty()) {
            return;
        }
        const YClipRectSaver clipping(drawer, area, false);
        const uint8_t tabState = static_cast<uint8_t>(index == m_hoveredTab ? state | HoverState : state);
        if (styled) {
            if (style != nullptr) {
                // Gets the full tab, not the clipped area, so that a cut tab keeps its edges in
                // their true places.
                style->DrawTabSetItem(drawer, YRect{tab.left, 0, tab.right, bottom}, index == selected);
            }
        } else if (index == selected) {
            drawer.FillRectangle(tab, shape, YColorOp::Alphablend);
            // Set only around this one DrawTab, so the tabs painted before and after are not
            // affected.
            inverted = true;
            DrawTab(drawer, index, GetTabContentRectangle(tab), tabState);
            inverted = false;
            return;
        }
        DrawTab(drawer, index, GetTabContentRectangle(tab), tabState);
    };
    // The selected tab is painted last so that its edges lie over those of its neighbours where
    // the tabs overlap.
    for (int32_t i = 0; i < count; ++i) {
        if (i != selected) {
            paintTab(i);
        }
    }
    if (selected >= 0 && selected < count) {
        paintTab(selected);
    }
}

void YTabSet::DrawTab(YDrawer& drawer, int32_t index, const YRect& contentRect, uint8_t state)
{
    const YContent content = m_tabs[static_cast<size_t>(index)]->content;
    if (content.IsNull()) {
        return;
    }
    // The drawer is shared with the rest of the painting, so its state is put back after the
    // content is drawn.
    const uint8_t previous = drawer.GetDrawState();
    drawer.SetDrawState(state);
    content->Draw(content, drawer, contentRect);
    drawer.SetDrawState(previous);
}

// XML and state.

void YTabSet::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    if (item.HasAttribute("fitallbuttons")) {
        SetFitAll(item.GetCachedAttribute().ToInt64() != 0);
    }
    // Only looked up: the caller's document stays as it was.
    YXmlItem* items = item.FindSubItem(YString("items"));
    if (items == nullptr) {
        return;
    }
    YXmlItemIterator iterator(items, YString("item"));
    while (YXmlItem* element = iterator.Next()) {
        YContent content = YContent::FromText(YString(), TabTextFormat);
        content.ReadFromXml(*element);
        // A missing or negative size becomes 0, which makes AddTab measure the content. Tabs from
        // XML have no page.
        AddTab(content, nullptr, std::max(ReadInt(*element, "size", 0), 0));
    }
}

void YTabSet::SaveState(YXmlItem& item)
{
    YControl::SaveState(item);
    item.SetIntAttribute(YString("selected"), GetSelected());
}

// The tabs must exist before the state is loaded, because SetSelected clamps to them: a saved 4
// loaded into an empty set becomes 0. Without the attribute the selection stays as it is.
void YTabSet::LoadState(YXmlItem& item)
{
    YControl::LoadState(item);
    if (item.HasAttribute(YString("selected"))) {
        SetSelected(ReadInt(item, "selected", 0), true);
    }
}
