// Menu bars: a row of entries inside a window, each opening a drop-down menu below itself or acting
// as a command button. The entry under the pointer is highlighted; while a menu is open, the mouse
// and the Left and Right keys switch between the entries' menus; chosen commands are reported
// through OnMenu.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/YContent.h"
#include "controls/YControl.h"
#include "core/YObject.h"
#include "styles/YEntryRowMetrics.h"
#include "windowing/YEvent.h"
#include "windowing/YOwnedRef.h"

class YMenu;
class YXmlItem;

template <class M> class YMenuBarT;

template <> class YMenuBarT<YMenu> : public YControl
{
public:
    // The tag under which an entry's corrector sits in its menu's tag table.
    static constexpr uint32_t CorrectorTag = 0x4349624D;

    class ItemCorrector;

    // One entry: what it shows and its drop-down menu, or none for a command entry.
    class Item : public YObject
    {
    public:
        // Bits of the flags.
        static constexpr uint8_t OwnsMenu = 0x01;
        static constexpr uint8_t MenuEnabled = 0x02;

        // A menu given gets a corrector in its tag table, so the entry forgets the menu when it is
        // deleted elsewhere.
        Item(const YContent& content, YMenu* menu, bool ownsMenu, bool menuEnabled);
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;
        // Deletes an owned menu and an owned attached object.
        ~Item() override;

        bool HasEnabledMenu() const noexcept { return menu != nullptr && (flags & MenuEnabled) != 0; }

        YContent content;
        YMenu* menu = nullptr;
        uint8_t flags = 0;
        // The measured content size.
        int32_t width = 0;
        int32_t height = 0;
        // Kind 1 (referred to) and empty; an object of kind 2 is deleted with the entry.
        YOwnedRef attachment{1, nullptr};
        // Posted with the entry as sender when a command entry is clicked.
        YEvent<YOnNotifyParams> OnClicked;

    private:
        friend class ItemCorrector;
        ItemCorrector* m_corrector = nullptr;
    };

    // Sits in a menu's tag table and clears its entry's menu pointer when the menu goes.
    class ItemCorrector : public YObject
    {
    public:
        explicit ItemCorrector(Item* item) : m_item(item) {}
        ~ItemCorrector() override;

    private:
        friend class Item;
        Item* m_item;
    };

    YMenuBarT(YControl* parent, const YString& id);
    // Closes an open menu, then deletes the entries.
    ~YMenuBarT() override;

    // Appends the entry, which the bar owns.
    void AddItem(Item* item);
    int32_t GetItemCount();
    Item* GetItem(int32_t index);
    int32_t GetCurrentIndex();
    // Whether the current entry's menu is shown.
    bool IsOpenMode();

    // Each entry's natural size, stretched to the height when its content wraps.
    void MeasureItems(int32_t availableHeight);
    // Control coordinates; the client rectangle when there are no entries.
    YRect GetItemRectangle(int32_t index);
    YRect GetItemContentRectangle(const YRect& itemRectangle);
    // The first entry whose rectangle holds the point (control coordinates, edges included), or -1.
    int32_t GetItemAt(const YPoint& point);
    // Highlights the entry (-1: none), closing the menu of the entry left and opening the new one's
    // in open mode.
    void SetCurrent(int32_t index);
    // In open mode, opens the entry's enabled menu directly below the bar.
    void OpenItemMenu(int32_t index);

    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void UpdateGeometry() override;
    void Paint(YDrawer& drawer) override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;
    virtual void DrawItem(YDrawer& drawer, int32_t index, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          uint8_t drawState);

private:
    // Declared before OnMenu: the event goes first, then the entries.
    std::vector<std::unique_ptr<Item>> m_items;
    int32_t m_current = -1;
    bool m_openMode = false;

public:
    // The command event: a menu's chosen item or a clicked command entry.
    YEvent<YOnMenuParams> OnMenu;

private:
    using Metrics = YEntryRowMetrics;
    Metrics GetMetrics();
    bool IsValidIndex(int32_t index) const noexcept
    {
        return index >= 0 && static_cast<size_t>(index) < m_items.size();
    }
    void OnPointer(YSystemEvent& event);
    void OnMenuEnded(YSystemEvent& event);
    // Left and Right move to the neighbouring entry, kept within the row.
    void StepCurrent(int32_t step);
};

class YMenuBar : public YMenuBarT<YMenu>
{
public:
    YMenuBar(YControl* parent, const YString& id) : YMenuBarT<YMenu>(parent, id) {}

    // The control's attributes, then one entry per "item" element: its content from the element,
    // and a drop-down menu read from it when it has "item" elements of its own.
    void LoadFromXml(YXmlItem& item) override;
};
