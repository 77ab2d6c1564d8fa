// The popup menu's chain of open submenus, its columns fitted to the work area, its keys and focus
// rule, the submenu mark, and menus read from XML.
#include "lists/YMenu.h"

#include <algorithm>

#include "controls/YControlContent.h"
#include "controls/YSTML.h"
#include "core/YEnumNames.h"
#include "styles/YStyle.h"
#include "widgets/YScrollBar.h"
#include "windowing/YBitmap.h"
#include "windowing/YDrawer.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlItem.h"

namespace {

// The icon that marks items with a submenu.
constexpr YStdIcon SubmenuMark = YStdIcon::Right;

// May give null, which both callers test; MarkColumnWidth then counts only the gap.
YBitmap* MarkIcon(YDrawer& drawer)
{
    return drawer.GetStdIcon(SubmenuMark);
}

// These are the keys HandleMenuEvent acts on at key down. A key added there belongs here too, so
// that its release is swallowed as well.
bool IsMenuKey(int32_t key)
{
    using namespace YKeyCodes;
    return key == Return || key == Escape || key == Space || key == Left || key == Right;
}

} // namespace

// The top menu is the one without a parent, possibly this one. The chosen item and value and the
// event receiver are looked up there, whichever submenu the user is in.
YMenuBase* YMenuBase::GetRootMenu()
{
    YMenuBase* menu = this;
    while (menu->m_parentMenu != nullptr) {
        menu = menu->m_parentMenu;
    }
    return menu;
}

void YMenuBase::SetUpMenuWindow()
{
    YListBoxBase& list = GetMenuList();
    YERWLockGuard writing(list.GetTreeLock(), YERWLock::ModeWrite);
    // A menu grows columns instead of scrolling.
    list.GetScrollBar()->SetVisible(false);
    list.autoDetectMinimalSize = false;
    list.resizableX = false;
    list.resizableY = false;
    list.borderGrabWidth = 0;
    list.moveToScreenCenter = false;
    list.autoSaveState = false;
    list.enableSaveState = false;
    // Moving the pointer into a menu of the chain activates it, so a submenu takes the keys.
    list.takesActivatingClicks = true;
    list.closeOnDeactivation = true;
    list.SetCaptionFlags(1);
    list.ApplyDefaultSize();
    list.SetControlType(static_cast<int32_t>(YControlType::Menu));
    list.SetCaptionType(0);
}

// Run before each opening, so the result of an earlier one cannot be read as the new one.
void YMenuBase::ResetOutcome()
{
    m_chosenItem = nullptr;
    m_chosenValue = NothingChosen;
}

// The answer is cached when the menu is sized, so that DrawSubmenuMark reserves the column under
// the same condition that RaiseMinimalSize measured it.
void YMenuBase::UpdateHasSubmenus()
{
    m_hasSubmenus = false;
    const int32_t count = GetMenuList().GetItemCount();
    for (int32_t i = 0; i < count && !m_hasSubmenus; ++i) {
        const YMenuItem* item = GetMenuItem(i);
        m_hasSubmenus = item != nullptr && item->GetSubmenu() != nullptr;
    }
}

int32_t YMenuBase::MarkColumnWidth(YDrawer& drawer) const
{
    YBitmap* icon = MarkIcon(drawer);
    return (icon != nullptr ? icon->GetWidth() : 0) + submenuMarkGap;
}

YRect YMenuBase::GetMenuWorkArea()
{
    return YControl::GetWorkArea(&GetMenuList());
}

// Finds the widest and tallest item, then the number of columns that lets the rows fit the work
// area. The two sizes are only raised, and they stay as passed when there is no drawer.
void YMenuBase::RaiseMinimalSize(int32_t& width, int32_t& height)
{
    YListBoxBase& list = GetMenuList();
    const YRect area = GetMenuWorkArea();
    // The rectangle's edges are inclusive: 0 to 1919 is 1920 wide.
    const int32_t areaWidth = area.right - area.left + 1;
    YControl::ReleaseDrawer release(&list);
    YDrawer* drawer = release.Get();
    if (drawer == nullptr) {
        return;
    }
    UpdateHasSubmenus();
    int32_t extra = m_hasSubmenus ? MarkColumnWidth(*drawer) : 0;
    if (list.HasListFlag(YListBoxBase::ItemChecks)) {
        YStyle* style = list.GetStyle();
        const int32_t box =
            style != nullptr ? style->GetMetric(static_cast<int32_t>(YStyleMetric::ListBoxItemCheckBoxSize))
                             : 0;
        extra += box + 2 * list.GetCheckBoxMargin();
    }
    int32_t rowHeight = list.GetItemHeight();
    // Starting above zero keeps the later division by widest valid for an empty menu.
    int32_t widest = extra + 1;
    int32_t tallest = 1;
    const int32_t count = list.GetItemCount();
    for (int32_t i = 0; i < count; ++i) {
        const YContent content = GetMenuItem(i)->GetContent(&list, 0);
        if (content.IsNull()) {
            continue;
        }
        int32_t used = 0;
        // Measured in the width left beside the mark and check box columns; used brings back the
        // width the content took.
        const int32_t itemHeight = content->GetHeightForWidth(content, *drawer, areaWidth - extra, &used);
        widest = std::max(widest, used + extra);
        tallest = std::max(tallest, itemHeight);
    }
    widest += 4;
    rowHeight = std::max(rowHeight, tallest + 2);
    // A row taller than the work area still counts as one row that fits.
    const int32_t fitting = std::max(1, (area.bottom - area.top + 1) / rowHeight);
    list.SetListFlag(YListBoxBase::PixelItemHeight, true);
    list.SetItemHeight(rowHeight);
    // Rounds up: 25 items with 10 fitting give (24 + 10) / 10 = 3 columns, and then (24 + 3) / 3 =
    // 9 rows.
    int32_t columns = (count - 1 + fitting) / fitting;
    // A column count already set on the list is a lower limit, but the work area's width overrides
    // it: 1000 pixels hold 3 columns of 300.
    columns = std::max(columns, list.GetColumnCount());
    columns = std::min(columns, areaWidth / widest);
    // An empty menu, or an item wider than the work area, gives 0 columns, which would divide by
    // zero in the next step.
    columns = std::max(columns, 1);
    const int32_t rows = (count - 1 + columns) / columns;
    list.SetColumnCount(columns);
    width = std::max(width, columns * widest);
    height = std::max(height, rows * rowHeight);
}

void YMenuBase::DrawSubmenuMark(YDrawer& drawer, int32_t top, int32_t& right, int32_t bottom, int32_t index)
{
    if (!m_hasSubmenus) {
        return;
    }
    const int32_t column = MarkColumnWidth(drawer);
    const YMenuItem* item = GetMenuItem(index);
    // A separator keeps its full width, so its line also runs under the mark column.
    if (item != nullptr && item->IsSeparator()) {
        return;
    }
    YBitmap* icon = MarkIcon(drawer);
    if (item != nullptr && item->GetSubmenu() != nullptr && icon != nullptr) {
        drawer.DrawBitmapFitted(YRect{right - column + 1, top, right, bottom}, icon,
                                YRect{0, 0, icon->GetWidth() - 1, icon->GetHeight() - 1}, 0, 255,
                                YColorOp::Alphablend);
    }
    // Hands the narrowed edge back to the caller. With a column of 20 and right at 199, the mark
    // takes 180 to 199 and the rest of the row ends at 179. Items without a submenu give up the
    // column too, which keeps the rows aligned.
    right -= column;
}

YStdCursor YMenuBase::GetMenuCursor(int32_t x, int32_t y)
{
    YListBoxBase& list = GetMenuList();
    YERWLockGuard reading(list.GetTreeLock(), YERWLock::ModeRead);
    return list.HitTest(x, y) >= 0 ? YStdCursor::Link : YStdCursor::No;
}

void YMenuBase::OpenSubmenuOf(int32_t index)
{
    YListBoxBase& list = GetMenuList();
    YERWLockGuard reading(list.GetTreeLock(), YERWLock::ModeRead);
    if (!list.IsValidIndex(index)) {
        return;
    }
    const YMenuItem* item = GetMenuItem(index);
    // A disabled item, or one without a submenu, passes null, which closes whatever submenu is
    // open.
    SetOpenSubmenu(item->IsEnabled() ? item->GetSubmenu() : nullptr, index);
}

void YMenuBase::SetOpenSubmenu(YMenuBase* submenu, int32_t index)
{
    YListBoxBase& list = GetMenuList();
    YERWLockGuard reading(list.GetTreeLock(), YERWLock::ModeRead);
    // Asking again for the open submenu leaves it as it is, without closing and reopening its
    // window.
    if (submenu == m_openSubmenu) {
        return;
    }
    // The old chain is closed and unlinked before the new one takes its place, so its GetRootMenu
    // no longer climbs to this menu.
    if (m_openSubmenu != nullptr) {
        m_openSubmenu->CloseSubmenuChain();
        m_openSubmenu->m_parentMenu = nullptr;
    }
    m_openSubmenu = submenu;
    if (submenu == nullptr) {
        return;
    }
    YListBoxBase& opened = submenu->GetMenuList();
    // The style comes before the layout because sizing reads style metrics, such as the check box
    // size.
    opened.AdoptStyleOf(&list);
    opened.ComputeLayoutSize();
    const int32_t shownWidth = list.collapsed && list.collapsedWidth != 0 ? list.collapsedWidth : list.width;
    // Places the submenu at this menu's right edge, level with its item: a list at 100, 50 that is
    // 150 wide, with an item top of 40, opens it at 250, 90.
    opened.SetWindowPosition(YPoint{list.x + shownWidth, list.y + list.GetItemRectangle(index).top});
    submenu->m_chosenItem = nullptr;
    submenu->m_openSubmenu = nullptr;
    // Both links are set before the window opens, so a focus change caused by opening it finds the
    // other menu in IsMenuOfChain and does not cancel the chain.
    submenu->m_parentMenu = this;
    opened.OpenWindow();
    // Opening a submenu leaves the keys with this menu; OnRightKey activates the submenu itself
    // afterwards.
    list.Activate();
}

void YMenuBase::ChooseCurrent()
{
    YListBoxBase& list = GetMenuList();
    YMenuItem* item = nullptr;
    {
        // The guard covers only the lookup, so this read lock is released before the menu ends.
        YERWLockGuard reading(list.GetTreeLock(), YERWLock::ModeRead);
        const int32_t index = list.GetCurrentIndex();
        item = GetMenuItem(index);
        if (item == nullptr) {
            return;
        }
        if (item->GetSubmenu() != nullptr) {
            OpenSubmenuOf(index);
            return;
        }
        if (!item->IsEnabled()) {
            return;
        }
    }
    YMenuBase* root = GetRootMenu();
    // The item and value go to the root before End, because End closes the list or notifies the
    // receiver, and either may lead to the outcome being read.
    root->m_chosenItem = item;
    YEventProcessor& processor = YGlobalEventProcessor();
    item->OnChosen.Post(&processor, YOnNotifyParams{&processor, item});
    root->m_chosenValue = item->value;
    root->End(ResultChosen);
}

void YMenuBase::Cancel()
{
    m_chosenValue = NothingChosen;
    GetRootMenu()->End(ResultCancelled);
}

void YMenuBase::End(int32_t result)
{
    SetOpenSubmenu(nullptr, 0);
    // A menu with a receiver does not close itself: the receiver gets MenuEnded, with the list in
    // other and the result in value.
    if (m_eventReceiver != nullptr) {
        YSystemEvent ended;
        ended.type = YSystemEvent::MenuEnded;
        ended.other = &GetMenuList();
        ended.value = result;
        m_eventReceiver->DispatchEvent(ended);
        return;
    }
    GetMenuList().Close(result);
}

// Looks down through the open submenus and then up through the parents. This menu's own list does
// not count, and neither does null.
bool YMenuBase::IsMenuOfChain(const YControl* control)
{
    if (control == nullptr) {
        return false;
    }
    for (YMenuBase* menu = m_openSubmenu; menu != nullptr; menu = menu->m_openSubmenu) {
        if (&menu->GetMenuList() == control) {
            return true;
        }
    }
    for (YMenuBase* menu = m_parentMenu; menu != nullptr; menu = menu->m_parentMenu) {
        if (&menu->GetMenuList() == control) {
            return true;
        }
    }
    return false;
}

void YMenuBase::OnFocusLost(YControl* gaining)
{
    // Focus may wander within the chain without ending it. When the root has an event receiver, a
    // loss of focus never cancels from here.
    if (GetRootMenu()->m_eventReceiver != nullptr || IsMenuOfChain(gaining)) {
        return;
    }
    Cancel();
}

void YMenuBase::CloseSubmenuChain()
{
    for (YMenuBase* menu = this; menu != nullptr;) {
        // Read before the link is cleared below; otherwise the loop would stop after the first
        // menu. Parent links are left for the callers to clear.
        YMenuBase* below = menu->m_openSubmenu;
        // Hiding restarts the input pause; a menu that is not shown has nothing to hide.
        YListBoxBase& list = menu->GetMenuList();
        if (list.IsWindowVisible()) {
            list.DestroyNativeWindow();
        }
        menu->m_openSubmenu = nullptr;
        menu = below;
    }
}

// Prepares the menu but does not open its window. KeepOwner is only a marker compared by address,
// so no style is taken from it.
void YMenuBase::PlaceAtCursor(YControl* owner)
{
    YListBoxBase& list = GetMenuList();
    if (owner != YControl::KeepOwner() && owner != nullptr) {
        list.AdoptStyleOf(owner);
    }
    list.ComputeLayoutSize();
    list.SetWindowPosition(YControl::GetCursorScreenPosition());
    ResetOutcome();
    m_openSubmenu = nullptr;
    m_parentMenu = nullptr;
    // A receiver left from an earlier OpenAt would make End send an event instead of closing the
    // list.
    m_eventReceiver = nullptr;
}

void YMenuBase::OpenAt(int32_t x, int32_t y, YControl* owner, YControl* eventReceiver)
{
    YListBoxBase& list = GetMenuList();
    if (owner != nullptr) {
        list.AdoptStyleOf(owner);
    }
    list.ComputeLayoutSize();
    list.SetWindowPosition(YPoint{x, y});
    // Set before the window opens, since OnFocusLost and End both decide by the receiver.
    m_eventReceiver = eventReceiver;
    ResetOutcome();
    m_parentMenu = nullptr;
    list.OpenWindow();
    list.Activate();
    list.UpdateNow();
}

void YMenuBase::OnLeftKey(YSystemEvent& event)
{
    if (m_parentMenu != nullptr) {
        YMenuBase* parent = m_parentMenu;
        // The parent is activated while the two are still linked, so the focus loss this causes
        // counts as a move within the chain. Unlinking first would make it look like leaving the
        // menu.
        parent->GetMenuList().Activate();
        parent->m_openSubmenu = nullptr;
        m_parentMenu = nullptr;
        CloseSubmenuChain();
    } else if (m_eventReceiver != nullptr) {
        GetMenuList().ForwardEvent(m_eventReceiver, event);
    }
}

void YMenuBase::OnRightKey(YSystemEvent& event)
{
    YListBoxBase& list = GetMenuList();
    const YMenuItem* item = GetMenuItem(list.GetCurrentIndex());
    if (item != nullptr && item->GetSubmenu() != nullptr) {
        OpenSubmenuOf(list.GetCurrentIndex());
        // Still null when the item is disabled, as OpenSubmenuOf then opens nothing.
        if (m_openSubmenu != nullptr) {
            m_openSubmenu->GetMenuList().Activate();
        }
    } else if (m_eventReceiver != nullptr) {
        list.ForwardEvent(m_eventReceiver, event);
    }
}

// A false result means the event was not used here, and the caller may go on with it.
bool YMenuBase::HandleMenuEvent(YSystemEvent& event)
{
    YListBoxBase& list = GetMenuList();
    switch (event.type) {
    case YSystemEvent::KeyDown:
        switch (event.key) {
        case YKeyCodes::Return:
        case YKeyCodes::Space:
            ChooseCurrent();
            return true;
        case YKeyCodes::Escape:
            Cancel();
            return true;
        case YKeyCodes::Left:
            OnLeftKey(event);
            return true;
        case YKeyCodes::Right:
            OnRightKey(event);
            return true;
        default:
            return false;
        }
    case YSystemEvent::KeyUp:
        return IsMenuKey(event.key);
    case YSystemEvent::WindowFocus:
        // A modal result other than 0 means the list is already closing, so the focus it loses
        // then must not turn a choice into a cancel.
        if (!event.gained && list.GetModalResult() == 0 && list.closeOnDeactivation) {
            OnFocusLost(event.other);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void YMenu::LoadFromXml(YXmlItem& item)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YMenuT<YMenuItem>::LoadFromXml(item);
    YXmlItemIterator elements(&item, YString("item"));
    while (YXmlItem* element = elements.Next()) {
        const YString text = element->GetAttribute("text", YString());
        const int32_t icon =
            element->HasAttribute("icon") ? YParseStdIcon(element->GetCachedAttribute()) : YMenuItem::NoIcon;
        const int32_t value = static_cast<int32_t>(element->GetAttribute("id", YString("0")).ToInt64());
        auto* added = new YMenuItem(text, icon, value);
        AddItem(added);
        // Nested item elements make this entry a submenu, read by the same method to any depth.
        // The unique_ptr frees the submenu if reading it throws.
        if (element->FindSubItem(YString("item")) != nullptr) {
            auto submenu = std::make_unique<YMenu>(nullptr, YString());
            submenu->LoadFromXml(*element);
            added->SetSubmenu(submenu.release(), true);
        }
    }
}

void YMenu::AddSeparator()
{
    auto document = std::make_unique<YSTML>();
    document->Parse(YString("<hline>"));
    YContent line = YContent::FromSTML(document.release());
    line.Edit().alignment = 1;
    auto* separator = new YMenuItem(line, 0);
    // A disabled item makes ChooseCurrent return without choosing, so a separator cannot end the
    // menu.
    separator->SetEnabled(false);
    // Nothing to tick: the line runs across the whole row, check box column included.
    separator->flags &= static_cast<uint8_t>(~YMenuItem::HasCheckBox);
    separator->MakeSeparator();
    AddItem(separator);
}

// Answers only for the given menu's own list as sender. A null menu or a notification from another
// control gives NothingChosen.
int32_t YMenuBase::ChosenValueOnClose(const YOnNotifyParams& params, YMenuBase* menu)
{
    if (menu == nullptr || params.sender != static_cast<YControl*>(&menu->GetMenuList())) {
        return NothingChosen;
    }
    return menu->GetChosenValue();
}
