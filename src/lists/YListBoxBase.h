// What every list box does whatever its item type: rows and columns of fixed or content heights,
// scrolling, the current item and the selection, check boxes, painting, input and the events that
// announce changes. YListBoxT<T> (lists/YListBox.h) adds the items themselves.
#pragma once

#include <cstdint>

#include "controls/YContent.h"
#include "controls/YControl.h"
#include "windowing/YEvent.h"

class YScrollBar;

class YListBoxBase : public YControl
{
public:
    // The list flags.
    static constexpr uint16_t OwnsItems = 0x01;
    static constexpr uint16_t MultipleSelection = 0x02;
    static constexpr uint16_t SelectOnMove = 0x04;
    static constexpr uint16_t ItemChecks = 0x08;
    static constexpr uint16_t ItemMovable = 0x10;
    static constexpr uint16_t ComputeColumnCount = 0x20;
    static constexpr uint16_t OnlyEnabledCurrent = 0x40;
    static constexpr uint16_t PixelItemHeight = 0x80;

    YListBoxBase(YControl* parent, const YString& id);
    ~YListBoxBase() override;

    // The items, as the item type answers.
    virtual int32_t GetItemCount() const = 0;
    bool HasItemList() const noexcept { return m_hasItemList; }
    bool IsValidIndex(int32_t index);
    uint8_t GetItemFlags(int32_t index);
    // The item's content for the flags: the selected mark asks for the selected look.
    virtual YContent GetItemContent(int32_t index, uint8_t itemFlags) = 0;
    int32_t GetFirstSelectedIndex();
    // Clears the check state and the selected mark of every item.
    void ClearItemMarks();
    // The item's text; empty for items that have none. The index is valid.
    virtual YString GetItemText(int32_t index) = 0;
    // The first item whose text equals the text, ASCII case ignored and accents folded; -1 when none.
    int32_t FindItemByText(const YString& text);

    // Settings.
    void SetListFlag(uint16_t flag, bool on);
    bool HasListFlag(uint16_t flag) const noexcept { return (m_listFlags & flag) != 0; }
    void SetItemHeight(int32_t itemHeight);
    void SetColumnWidth(int32_t width);
    void SetColumnCount(int32_t count);
    void SetComputeColumnCount(bool compute);
    void SetCheckBoxMargin(int32_t margin) { m_checkBoxMargin = margin; }
    void SetMinimumVisibleRows(int32_t rows) { m_minimumVisibleRows = rows; }
    // 0: every item as high as its content.
    int32_t GetRawItemHeight() const noexcept { return m_itemHeight; }
    // Scaled by the style unless the pixel-item-height flag is set.
    int32_t GetItemHeight();
    int32_t GetColumnCount() const noexcept { return m_columnCount; }
    int32_t GetColumnWidth() const noexcept { return m_columnWidth; }
    int32_t GetCheckBoxMargin() const noexcept { return m_checkBoxMargin; }

    // Geometry, in control coordinates.
    int32_t MeasureItem(int32_t index);
    // Always an existing item, except -1 when there is none.
    int32_t HitTest(int32_t x, int32_t y);
    // Inclusive; (0, 0, -1, -1) for an item that is not shown.
    YRect GetItemRectangle(int32_t index);
    YRect GetCheckBoxRectangle(int32_t index);
    void UpdateScrollRange();
    void SetFirstVisible(int32_t index);
    void EnsureVisible(int32_t index);
    void InvalidateItem(int32_t index);
    int32_t GetFirstVisibleIndex() const noexcept { return m_firstVisible; }
    int32_t GetVisibleCount() const noexcept { return m_visibleCount; }
    int32_t GetFullyVisibleCount() const noexcept { return m_fullyVisibleCount; }
    int32_t GetFullRowCount() const noexcept { return m_fullRowCount; }

    // The vertical scroll bar on the list's right side.
    YScrollBar* GetScrollBar() const noexcept { return m_scrollBar; }
    // The view follows the scroll bar.
    void OnScrollBarChanged(YOnNotifyParams& params);

    // Selection and checks.
    int32_t GetCurrentIndex() const noexcept { return m_current; }
    int32_t GetAnchorIndex() const noexcept { return m_anchor; }
    void SetSelected(int32_t index, bool notify);
    void SetItemSelected(int32_t index, bool selected, bool notify);
    void SetAllSelected(bool selected, bool notify);
    void SetItemCheckState(int32_t index, int32_t state, bool notify);
    void SetCheckStateOfSelected(int32_t state, bool notify);
    void ToggleItemCheck(int32_t index, bool notify);

    // YControl.
    // The common attributes and children, then the list's own settings; a "selected" index applies
    // only to an item that exists already.
    void LoadFromXml(YXmlItem& item) override;
    // State is kept by item text: the current item, and the checks and marks that are set.
    void SaveState(YXmlItem& item) override;
    // Every check and mark is cleared first, whatever the element holds.
    void LoadState(YXmlItem& item) override;
    void Describe(YXmlItem& item) override;
    // Lists and menus describe their use, so a captioned one keeps its help button.
    bool ProvidesOwnHelp() override { return true; }
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void UpdateGeometry() override;
    void Paint(YDrawer& drawer) override;
    void Actualise() override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;

    // The list's own slots.
    virtual void DrawItemContent(YDrawer& drawer, const YContent& content, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom, uint8_t drawState, int32_t index);
    virtual void DrawItem(YDrawer& drawer, const YRect& rectangle, int32_t index);
    virtual void OnItemClicked(YSystemEvent& event, int32_t index);

    YEvent<YOnNotifyParams> OnSelectionChanged;
    YEvent<YOnNotifyParams> OnScrolled;
    YEvent<YOnNotifyParams> OnItemsMoved;
    YEvent<YOnNotifyParams> OnItemsMoveEnded;
    YEvent<YOnNotifyParams> OnEnter;

protected:
    // The item's flag byte; the index is valid.
    virtual uint8_t& ItemFlags(int32_t index) = 0;
    // YList's move: the items between shift by one.
    virtual void MoveItem(int32_t from, int32_t to) = 0;
    // The first item whose text equals the (non-empty) text as FindItemByText compares; -1 when none.
    virtual int32_t FindItemWithText(const YString& text) = 0;
    // Posts the item's check event; whether it was queued.
    virtual bool PostItemCheckChanged(int32_t index) = 0;
    // Whether the items' texts name them in the window state (items without texts, or whose text is
    // only shown, are not remembered).
    virtual bool KeepsStateByText() const = 0;
    // Called by the item type when it created its item list.
    void MarkItemListCreated() noexcept { m_hasItemList = true; }
    bool PostNotifyEvent(YEvent<YOnNotifyParams>& event);

private:
    // One item where the layout of content heights puts it, relative to the client's top left.
    struct Placement
    {
        int32_t index = 0;
        int32_t column = 0;
        int32_t top = 0;
        int32_t height = 0;
        bool partial = false;
    };
    // Lays items out column by column from the first index; the visitor returns false to stop.
    // The last column ends with an item that does not fit, placed partly visible.
    template <class Visit> void WalkVariableLayout(int32_t first, Visit visit);
    // The rectangle of a placed item, in control coordinates.
    YRect PlacedRectangle(const Placement& placed) const noexcept;
    int32_t HitTestVariable(int32_t column, int32_t dy);
    void UpdateVariableScrollRange(int32_t count);
    void SetScrollRange(int32_t maximum, int32_t position, int32_t page);
    void ResetScrollRange();
    int32_t ClientWidth() const noexcept;
    int32_t ClientHeight() const noexcept;
    int32_t CheckBoxSize();
    // Rows per step of the keys and the wheel: whole rows with fixed heights.
    int32_t RowStep();
    bool IsItemEnabled(int32_t index) { return (ItemFlags(index) & 0x04) != 0; }
    bool IsItemMarked(int32_t index) { return (ItemFlags(index) & 0x08) != 0; }
    bool ShowsCheckBox(int32_t index);
    bool IsWindowOpen() const noexcept;
    void Relayout();
    // Input.
    bool OnPress(YSystemEvent& event, int32_t x, int32_t y);
    bool OnRelease(YSystemEvent& event, int32_t x, int32_t y);
    bool OnKeyDown(YSystemEvent& event);
    bool OnKeyUp(YSystemEvent& event);
    void DragStep(int32_t x, int32_t y);
    bool IsInside(int32_t x, int32_t y) const noexcept;

    bool m_hasItemList = false;
    int32_t m_checkBoxMargin = 4;
    int32_t m_itemHeight = 0;
    int32_t m_columnCount = 1;
    int32_t m_columnWidth = 10;
    int32_t m_minimumVisibleRows = 2;
    int32_t m_current = 0;
    int32_t m_anchor = 0;
    int32_t m_firstVisible = 0;
    int32_t m_visibleCount = 1;
    int32_t m_fullyVisibleCount = 1;
    int32_t m_fullRowCount = 1;
    bool m_pressed = false;
    bool m_moved = false;
    uint16_t m_listFlags = OwnsItems;
    YScrollBar* m_scrollBar = nullptr;
};
