// Popup menus: a list box of menu items that is its own top-level tool window. A menu opens at the
// pointer or at a point, fits its rows to the work area in columns, opens submenus beside items,
// follows the mouse and the keys, and ends with a chosen item or cancelled; the chosen item and its
// value are left in the first menu of the chain.
#pragma once

#include <cstdint>

#include "lists/YListBox.h"
#include "lists/YMenuItem.h"
#include "windowing/YSystemEvent.h"

class YXmlItem;

// What a menu does whatever its item type; menus of different item types chain through it.
class YMenuBase
{
public:
    // The results a menu ends with.
    static constexpr int32_t ResultChosen = 1;
    static constexpr int32_t ResultCancelled = 2;
    // The chosen value while nothing was chosen.
    static constexpr int32_t NothingChosen = -1;

    YMenuBase() = default;
    YMenuBase(const YMenuBase&) = delete;
    YMenuBase& operator=(const YMenuBase&) = delete;
    virtual ~YMenuBase() = default;

    // The list box that is this menu's window.
    virtual YListBoxBase& GetMenuList() = 0;
    // The item at the index; null for an invalid index.
    virtual YMenuItem* GetMenuItem(int32_t index) = 0;

    // The chain: the first menu, the submenu open beside an item, the menu whose item opened this one.
    YMenuBase* GetRootMenu();
    YMenuBase* GetOpenSubmenu() const noexcept { return m_openSubmenu; }
    YMenuBase* GetParentMenu() const noexcept { return m_parentMenu; }
    YControl* GetEventReceiver() const noexcept { return m_eventReceiver; }
    // Set on the root menu when the chain ended.
    YMenuItem* GetChosenItem() const noexcept { return m_chosenItem; }
    int32_t GetChosenValue() const noexcept { return m_chosenValue; }
    bool HasSubmenus() const noexcept { return m_hasSubmenus; }

    // Opens the submenu of the item when it is enabled and has one, else closes the open one.
    void OpenSubmenuOf(int32_t index);
    // Closes the chain below this menu and opens the submenu (none: nothing more) beside the item.
    void SetOpenSubmenu(YMenuBase* submenu, int32_t index);
    // An item with a submenu opens it; an enabled item is chosen and ends the chain with 1.
    void ChooseCurrent();
    // Ends the chain with 2.
    void Cancel();
    // Closes every submenu, then tells the event receiver, or closes the menu with the result.
    void End(int32_t result);
    // Cancels unless the focus went to a menu of this chain or a menu bar decides.
    void OnFocusLost(YControl* gaining);
    // Closes the menu and every submenu below it, without an event or a result.
    void CloseSubmenuChain();
    // The work area of the monitor under the centre of the menu's window.
    YRect GetMenuWorkArea();
    // Places the menu at the pointer and resets the outcome; owner YControl::KeepOwner() keeps the
    // current owner and style.
    void PlaceAtCursor(YControl* owner);
    // Opens the menu modelessly at a screen point for a menu bar, which receives the keys the menu
    // does not use and YSystemEvent::MenuEnded.
    void OpenAt(int32_t x, int32_t y, YControl* owner, YControl* eventReceiver);

    // For a handler of a menu's close notice: the menu's chosen value when the notice comes from it,
    // else -1 (the notice of a menu that closes because it is replaced or deleted).
    static int32_t ChosenValueOnClose(const YOnNotifyParams& params, YMenuBase* menu);

    // Pixels added to the mark icon's width to form the submenu mark column.
    int32_t submenuMarkGap = 12;

protected:
    // The window settings of every menu; the caller made the list's window.
    void SetUpMenuWindow();
    void UpdateHasSubmenus();
    // Raises the template's minimal size to the columns the work area needs.
    void RaiseMinimalSize(int32_t& width, int32_t& height);
    // The menu's keys and focus changes; false for what the list handles.
    bool HandleMenuEvent(YSystemEvent& event);
    // Draws the submenu mark of the item and narrows the row by the mark column.
    void DrawSubmenuMark(YDrawer& drawer, int32_t top, int32_t& right, int32_t bottom, int32_t index);
    YStdCursor GetMenuCursor(int32_t x, int32_t y);
    void ResetOutcome();

private:
    // The mark column's width for the drawer's style: the "right" icon and the gap.
    int32_t MarkColumnWidth(YDrawer& drawer) const;
    bool IsMenuOfChain(const YControl* control);
    void OnLeftKey(YSystemEvent& event);
    void OnRightKey(YSystemEvent& event);

    YMenuItem* m_chosenItem = nullptr;
    int32_t m_chosenValue = NothingChosen;
    bool m_hasSubmenus = false;
    YMenuBase* m_openSubmenu = nullptr;
    YMenuBase* m_parentMenu = nullptr;
    YControl* m_eventReceiver = nullptr;
};

template <class T> class YMenuT : public YListBoxT<T>, public YMenuBase
{
public:
    // A hidden tool window of the owner's style; owner may be null.
    YMenuT(YControl* owner, const YString& id) : YListBoxT<T>(nullptr, id)
    {
        this->SetListFlag(YListBoxBase::OnlyEnabledCurrent, true);
        this->CreateTopLevelWindow(owner, YString(), 0, YPoint{0, 0}, YWindowSize{1, 1}, 0);
        this->OnSelectionChanged.Connect(this, &YMenuT::OnCurrentChanged);
        this->EnsureItemList();
        this->SetListFlag(YListBoxBase::SelectOnMove, true);
        SetUpMenuWindow();
    }

    YListBoxBase& GetMenuList() override { return *this; }
    YMenuItem* GetMenuItem(int32_t index) override
    {
        return this->IsValidIndex(index) ? this->GetItem(index) : nullptr;
    }

    // Runs the menu modally at the pointer: 1 when a value other than -1 was chosen, else 2.
    int32_t ShowModal(YControl* owner) override
    {
        PlaceAtCursor(owner);
        YListBoxT<T>::ShowModal(owner);
        return GetChosenValue() != NothingChosen ? ResultChosen : ResultCancelled;
    }
    // Opens the menu at the pointer and returns; the closed notification tells the end.
    void Show(YControl* owner) override
    {
        PlaceAtCursor(owner);
        YListBoxT<T>::Show(owner);
    }
    void GetMinimalContentSize(int32_t& width, int32_t& height) override
    {
        YListBoxT<T>::GetMinimalContentSize(width, height);
        RaiseMinimalSize(width, height);
    }
    void ComputeLayoutSize() override { this->ComputeMinimalSizes(); }
    bool OnEvent(YSystemEvent& event) override
    {
        return HandleMenuEvent(event) || YListBoxT<T>::OnEvent(event);
    }
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*&) override { return GetMenuCursor(x, y); }
    void DrawItemContent(YDrawer& drawer, const YContent& content, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, uint8_t drawState, int32_t index) override
    {
        DrawSubmenuMark(drawer, top, right, bottom, index);
        YListBoxT<T>::DrawItemContent(drawer, content, left, top, right, bottom, drawState, index);
    }
    // A left button released over the current item chooses it.
    void OnItemClicked(YSystemEvent& event, int32_t index) override
    {
        {
            YERWLockGuard reading(this->GetTreeLock(), YERWLock::ModeRead);
            YListBoxT<T>::OnItemClicked(event, index);
        }
        if (event.type == YSystemEvent::LeftUp) {
            ChooseCurrent();
        }
    }

private:
    void OnCurrentChanged(YOnNotifyParams&) { OpenSubmenuOf(this->GetCurrentIndex()); }
};

class YMenu : public YMenuT<YMenuItem>
{
public:
    YMenu(YControl* owner, const YString& id) : YMenuT<YMenuItem>(owner, id) {}

    // The list's settings, then one item per "item" element; an element with items of its own
    // becomes a submenu that its item owns.
    void LoadFromXml(YXmlItem& item) override;
    // A disabled row of value 0 that shows a horizontal line.
    void AddSeparator();

};
