// The menu bar: its entries' geometry from the style's metrics, painting with the current entry on
// top, the mouse and keys that open and switch the entries' menus, the menus' end, and bars read
// from XML.
#include "lists/YMenuBar.h"

#include <algorithm>

#include "controls/YControlContent.h"
#include "lists/YMenu.h"
#include "styles/YStyle.h"
#include "windowing/YDrawer.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlItem.h"

using YMenuBarBase = YMenuBarT<YMenu>;

// Entries.

YMenuBarBase::Item::Item(const YContent& shown, YMenu* dropDown, bool ownsMenu, bool menuEnabled)
    : content(shown), menu(dropDown),
      flags(static_cast<uint8_t>((ownsMenu ? OwnsMenu : 0) | (menuEnabled ? MenuEnabled : 0)))
{
    // The entry keeps a plain pointer to its menu, and the menu's tags own a corrector that points
    // back at the entry. Whoever deletes the menu thereby also clears the entry's pointer.
    if (dropDown != nullptr) {
        auto corrector = std::make_unique<ItemCorrector>(this);
        dropDown->tags.Set(CorrectorTag, YOwnedRef::KindOwned, corrector.get());
        m_corrector = corrector.release();
    }
}

// Detaches the corrector before the menu is deleted, so that the corrector's destructor, run with
// the menu's tags, finds no entry and leaves this half-destroyed one alone.
YMenuBarBase::Item::~Item()
{
    YMenu* dropDown = menu;
    // A menu that outlives the entry keeps its corrector, which must not reach the entry any more.
    if (dropDown != nullptr && m_corrector != nullptr) {
        m_corrector->m_item = nullptr;
    }
    if (dropDown != nullptr && (flags & OwnsMenu) != 0) {
        delete dropDown;
    }
}

// Runs with a live entry when the menu is destroyed first. The entry then has a null menu, and
// OnPointer treats it as a command.
YMenuBarBase::ItemCorrector::~ItemCorrector()
{
    if (m_item != nullptr) {
        m_item->menu = nullptr;
        m_item->m_corrector = nullptr;
    }
}

// The bar.

YMenuBarBase::YMenuBarT(YControl* parent, const YString& id) : YControl(parent, id)
{
    controlType = static_cast<int32_t>(YControlType::MenuBar);
    layoutRatioY = 0;
    hoverHighlight = true;
    ApplyDefaultSize();
}

// Checking the current entry is enough because SetCurrent closes the old entry's menu before it
// moves on.
YMenuBarBase::~YMenuBarT()
{
    // An open menu that the bar does not own would keep sending its end to a bar that is gone.
    if (IsValidIndex(m_current) && m_items[static_cast<size_t>(m_current)]->menu != nullptr) {
        m_items[static_cast<size_t>(m_current)]->menu->CloseSubmenuChain();
    }
}

// Takes ownership of the entry, which must not be null because measuring, painting and hit testing
// dereference it. Its size is not computed here but by the next MeasureItems, through
// GetMinimalContentSize or UpdateGeometry.
void YMenuBarBase::AddItem(Item* item)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    m_items.emplace_back(item);
}

int32_t YMenuBarBase::GetItemCount()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return static_cast<int32_t>(m_items.size());
}

YMenuBarBase::Item* YMenuBarBase::GetItem(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // The entry stays owned by the bar, and the lock covers the lookup only, not the caller's
    // later use of the pointer.
    return IsValidIndex(index) ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

int32_t YMenuBarBase::GetCurrentIndex()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_current;
}

bool YMenuBarBase::IsOpenMode()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_openMode;
}

// Geometry.

YMenuBarBase::Metrics YMenuBarBase::GetMetrics()
{
    return YEntryRowMetrics::Read(GetStyle(), YStyleMetric::MenuBarLeftSize, YStyleMetric::MenuBarRightSize,
                                  YStyleMetric::MenuBarOverlapSize);
}

// Stores each entry's content size, without the style's left and right margins; GetItemRectangle
// and GetMinimalContentSize add those. Without a drawer the earlier sizes stay.
void YMenuBarBase::MeasureItems(int32_t availableHeight)
{
    const ReleaseDrawer release(this);
    YDrawer* drawer = release.Get();
    if (drawer == nullptr) {
        return;
    }
    for (const std::unique_ptr<Item>& item : m_items) {
        // An entry without content still takes up its margins in the row.
        if (item->content.IsNull()) {
            item->width = 0;
            item->height = 0;
            continue;
        }
        // Centred both ways in the entry.
        item->content.Edit().alignment = 0;
        const YContent& content = item->content;
        content->Measure(content, *drawer, item->width, item->height);
        // Wrapping content lower than the bar is given the full height, but never less than its
        // measured width: content of 80 by 20 in a height of 40, for which GetWidthForHeight gives
        // 50, becomes 80 by 40.
        if (item->height < availableHeight && content->WrapsLines(content)) {
            item->width = std::max(item->width, content->GetWidthForHeight(content, *drawer, availableHeight));
            item->height = availableHeight;
        }
    }
}

// Adds up the widths of the entries before the index. With margins 5 and 5, overlap 2 and widths
// 40 and 30, entry 0 covers 0 to 49 and entry 1 covers 48 to 87, counted from the client's left
// edge. Right edges are inclusive, hence the -1.
YRect YMenuBarBase::GetItemRectangle(int32_t index)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (m_items.empty()) {
        return GetClientRectangle();
    }
    const Metrics metrics = GetMetrics();
    int32_t left = clientRect.left;
    // An index out of range gives the rectangle of the first or last entry, so callers that need a
    // real entry check the index themselves.
    const int32_t last = std::clamp(index, 0, static_cast<int32_t>(m_items.size()) - 1);
    for (int32_t i = 0; i < last; ++i) {
        left += metrics.left + metrics.right + m_items[static_cast<size_t>(i)]->width - metrics.overlap;
    }
    const int32_t itemWidth = m_items[static_cast<size_t>(last)]->width;
    return YRect{left, clientRect.top, left + itemWidth + metrics.left + metrics.right - 1, clientRect.bottom};
}

YRect YMenuBarBase::GetItemContentRectangle(const YRect& itemRectangle)
{
    const Metrics metrics = GetMetrics();
    return YRect{itemRectangle.left + metrics.left, itemRectangle.top, itemRectangle.right - metrics.right,
                 itemRectangle.bottom};
}

// Where two entries overlap, the one with the lower index wins, even if the other is current and
// painted on top. The tree lock is taken again inside GetItemRectangle, so it has to allow nested
// locking by one thread.
int32_t YMenuBarBase::GetItemAt(const YPoint& point)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    for (int32_t i = 0; i < static_cast<int32_t>(m_items.size()); ++i) {
        const YRect rect = GetItemRectangle(i);
        if (point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom) {
            return i;
        }
    }
    return -1;
}

// On entry, height is the height available to wrapping content; on return it is that of the
// tallest entry.
void YMenuBarBase::GetMinimalContentSize(int32_t& width, int32_t& height)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (m_items.empty()) {
        width = 0;
        height = 0;
        return;
    }
    MeasureItems(height);
    const Metrics metrics = GetMetrics();
    int32_t total = 0;
    int32_t tallest = 0;
    for (const std::unique_ptr<Item>& item : m_items) {
        total += metrics.left + item->width + metrics.right;
        tallest = std::max(tallest, item->height);
    }
    // Neighbours share the overlap, so it counts once less than there are entries: widths 40 and
    // 30 with margins 5 and 5 and overlap 2 give 50 + 40 - 2 = 88.
    width = total - metrics.overlap * (static_cast<int32_t>(m_items.size()) - 1);
    height = tallest;
}

void YMenuBarBase::UpdateGeometry()
{
    YControl::UpdateGeometry();
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // Measures again, now with the height the bar really got, since wrapping entries may change
    // their width with it. Client edges are inclusive: 0 to 23 is a height of 24.
    MeasureItems(clientRect.bottom - clientRect.top + 1);
}

YStdCursor YMenuBarBase::GetCursorType(int32_t pointX, int32_t pointY, YCursor*& cursor)
{
    const int32_t index = GetItemAt(YPoint{pointX, pointY});
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        // The index is checked again because the lock was free between GetItemAt and this block.
        if (IsValidIndex(index) && m_items[static_cast<size_t>(index)]->HasEnabledMenu()) {
            return YStdCursor::Link;
        }
    }
    return YControl::GetCursorType(pointX, pointY, cursor);
}

// Painting.

void YMenuBarBase::DrawItem(YDrawer& drawer, int32_t index, int32_t left, int32_t top, int32_t right,
                            int32_t bottom, uint8_t drawState)
{
    const YContent content = m_items[static_cast<size_t>(index)]->content;
    if (content.IsNull()) {
        return;
    }
    // The drawer is shared by the whole paint pass, so its draw state is put back after the entry.
    const uint8_t previous = drawer.GetDrawState();
    drawer.SetDrawState(drawState);
    content->Draw(content, drawer, YRect{left, top, right, bottom});
    drawer.SetDrawState(previous);
}

void YMenuBarBase::Paint(YDrawer& drawer)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (m_items.empty()) {
        return;
    }
    const YRect clip = drawer.GetClipRect();
    uint8_t state = 0;
    GetDrawState(state);
    const int32_t bottom = GetEffectiveHeight() - 1;
    YStyle* style = GetStyle();
    const auto paintItem = [&](int32_t index) {
        const YRect item = GetItemRectangle(index);
        // Limits drawing to the part of the entry inside both the client area and the clip. The
        // style still gets the whole entry rectangle below, so borders keep their place when only
        // a strip is repainted.
        const YRect area{std::max({clientRect.left, item.left, clip.left}), std::max(clip.top, 0),
                         std::min({clientRect.right, item.right, clip.right}), std::min(clip.bottom, bottom)};
        if (area.IsEmpty()) {
            return;
        }
        const YClipRectSaver clipping(drawer, area, false);
        if (style != nullptr) {
            style->DrawMenuBarItem(drawer, YRect{item.left, 0, item.right, bottom}, index == m_current,
                                   m_items[static_cast<size_t>(index)]->HasEnabledMenu());
        }
        const YRect content = GetItemContentRectangle(item);
        DrawItem(drawer, index, content.left, content.top, content.right, content.bottom, state);
    };
    // Entries may overlap: the current one goes last, on top.
    for (int32_t i = 0; i < static_cast<int32_t>(m_items.size()); ++i) {
        if (i != m_current) {
            paintItem(i);
        }
    }
    // With no current entry the index is -1: the loop has then painted everything and nothing is
    // left for this step.
    if (IsValidIndex(m_current)) {
        paintItem(m_current);
    }
}

// The current entry and its menu.

void YMenuBarBase::SetCurrent(int32_t index)
{
    // Moves the highlight and brings the menus in line with the open mode. It also matters when
    // the index stays the same: a press on the current entry flips the mode in OnPointer, and this
    // call then opens or closes that entry's menu.
    bool changed = false;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // The old menu closes when another entry, or none, becomes current, or when open mode is
        // off. In open mode the same entry keeps its menu.
        if (IsValidIndex(m_current) && (index != m_current || !m_openMode)) {
            Item* old = m_items[static_cast<size_t>(m_current)].get();
            if (old->HasEnabledMenu()) {
                old->menu->CloseSubmenuChain();
                takesActivatingClick = false;
            }
        }
        if (index != m_current) {
            m_current = index;
            changed = true;
            Invalidate();
        }
    }
    // Notifies after the write lock is released.
    if (changed) {
        PostNotify();
    }
    OpenItemMenu(index);
}

void YMenuBarBase::OpenItemMenu(int32_t index)
{
    // Does nothing unless open mode is on and the entry has an enabled menu, so callers need not
    // check first.
    YMenu* menu = nullptr;
    YPoint at;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        if (!m_openMode || !IsValidIndex(index) || !m_items[static_cast<size_t>(index)]->HasEnabledMenu()) {
            return;
        }
        menu = m_items[static_cast<size_t>(index)]->menu;
        const YControl* window = GetWindow();
        // Adds window position, bar origin and entry offset to get a screen point under the entry:
        // window x 100, origin 10 and entry left 48 give 158.
        at = YPoint{window->x + originX + GetItemRectangle(index).left,
                    window->y + originY + GetEffectiveHeight()};
    }
    // Called without the lock. The bar is both owner and event receiver, so unused keys and
    // MenuEnded come back to OnEvent.
    menu->OpenAt(at.x, at.y, this, this);
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The mouse keeps switching menus along the bar while a menu window is the active one.
    takesActivatingClick = true;
}

// Input.

void YMenuBarBase::OnPointer(YSystemEvent& event)
{
    // Handles presses and moves alike. Only a press changes the open mode; a move carries the
    // current entry along, and in open mode SetCurrent then switches the menus.
    const bool press = event.type == YSystemEvent::LeftDown;
    Item* command = nullptr;
    int32_t index = -1;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Only the horizontal position counts.
        const YPoint point{event.x - originX, (clientRect.top + clientRect.bottom) / 2};
        if (press) {
            m_openMode = !m_openMode;
        }
        index = GetItemAt(point);
        // An entry without a menu is a command: the press fires it and leaves open mode, whatever
        // the toggle above set.
        if (press && IsValidIndex(index) && m_items[static_cast<size_t>(index)]->menu == nullptr) {
            command = m_items[static_cast<size_t>(index)].get();
            m_openMode = false;
        }
    }
    if (command == nullptr) {
        SetCurrent(index);
        return;
    }
    YEventProcessor& processor = YGlobalEventProcessor();
    // The entry's own event is posted before the bar's OnMenu, where a null menu marks a command
    // entry.
    command->OnClicked.Post(&processor, YOnNotifyParams{&processor, command});
    OnMenu.Post(&processor, YOnMenuParams{&processor, this, nullptr, command});
    SetCurrent(-1);
}

void YMenuBarBase::OnMenuEnded(YSystemEvent& event)
{
    auto* menu = dynamic_cast<YMenu*>(event.other);
    int32_t current = -1;
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Must come before SetCurrent: with open mode still on, the cancelled branch would open
        // the same menu again.
        m_openMode = false;
        current = m_current;
    }
    if (event.value == YMenuBase::ResultCancelled) {
        // Closes the menu and keeps the entry highlighted.
        SetCurrent(current);
    } else {
        YEventProcessor& processor = YGlobalEventProcessor();
        // The bar opens the first menu of the chain, which is where the chosen item is left, even
        // when it was picked in a submenu.
        YMenuItem* chosen = menu != nullptr ? menu->GetChosenItem() : nullptr;
        OnMenu.Post(&processor, YOnMenuParams{&processor, this, menu, chosen});
        SetCurrent(-1);
    }
    Activate();
}

void YMenuBarBase::StepCurrent(int32_t step)
{
    int32_t target = 0;
    {
        YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
        const int32_t count = static_cast<int32_t>(m_items.size());
        // Stops at both ends instead of wrapping: with three entries, a step right from 2 stays at
        // 2. The order of min and max matters for an empty bar, where the upper bound is -1 and
        // the result is 0; std::clamp would be undefined there.
        target = std::max(std::min(count - 1, m_current + step), 0);
    }
    SetCurrent(target);
}

bool YMenuBarBase::OnEvent(YSystemEvent& event)
{
    const bool down = event.type == YSystemEvent::KeyDown;
    const bool key = down || event.type == YSystemEvent::KeyUp;
    switch (event.type) {
    case YSystemEvent::LeftDown:
    case YSystemEvent::MouseMove:
        OnPointer(event);
        return true;
    case YSystemEvent::MouseLeave:
        // The highlight follows the mouse only while the bar has neither focus nor open mode;
        // otherwise it stays for the keys or the open menu.
        if (!HasFocus() && !IsOpenMode()) {
            SetCurrent(-1);
        }
        return YControl::OnEvent(event);
    case YSystemEvent::FocusGained:
        if (GetCurrentIndex() < 0) {
            SetCurrent(0);
        }
        return YControl::OnEvent(event);
    case YSystemEvent::FocusLost:
        SetCurrent(-1);
        return YControl::OnEvent(event);
    case YSystemEvent::MenuEnded:
        OnMenuEnded(event);
        return true;
    default:
        break;
    }
    if (!key) {
        return YControl::OnEvent(event);
    }
    if (event.key == YKeyCodes::Return || event.key == YKeyCodes::Left || event.key == YKeyCodes::Right) {
        // The release of these keys is swallowed, so one keystroke acts once and does not reach
        // the base class.
        if (!down) {
            return true;
        }
        // Return turns open mode on and never off. Left and Right leave the mode alone, so they
        // move just the highlight, or switch the open menu as well.
        if (event.key == YKeyCodes::Return) {
            int32_t current = -1;
            {
                YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
                m_openMode = true;
                current = m_current;
            }
            OpenItemMenu(current);
        } else {
            StepCurrent(event.key == YKeyCodes::Left ? -1 : 1);
        }
        return true;
    }
    // Any other key first makes sure an entry is current, then goes to the base class.
    if (GetCurrentIndex() < 0) {
        SetCurrent(0);
    }
    return YControl::OnEvent(event);
}

// XML.

void YMenuBar::LoadFromXml(YXmlItem& item)
{
    YControl::LoadFromXml(item);
    YXmlItemIterator entries(&item, YString("item"));
    while (YXmlItem* element = entries.Next()) {
        std::unique_ptr<YMenu> menu;
        // An element with "item" children becomes a drop-down menu that loads them itself; one
        // without becomes a command entry.
        if (element->FindSubItem(YString("item")) != nullptr) {
            menu = std::make_unique<YMenu>(nullptr, YString());
            menu->LoadFromXml(*element);
        }
        YContent content;
        content.ReadFromXml(*element);
        // The ownership flag is harmless for a command entry, as the entry's destructor checks for
        // a null menu first.
        auto entry = std::make_unique<Item>(content, menu.get(), true, true);
        // Released only once the entry exists: if building it throws, the entry's destructor does
        // not run and the unique_ptr still frees the menu.
        menu.release();
        AddItem(entry.release());
    }
}
