// A row of tabs, one of them selected, each showing a content and optionally linked to a page control
// that is shown while its tab is selected. A row too long for the control scrolls by two repeater
// buttons at its ends; the Left and Right keys and a menu of all tabs change the selection. The row
// may instead be fitted into the control's width.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/YContent.h"
#include "controls/YControl.h"
#include "styles/YEntryRowMetrics.h"
#include "windowing/YEvent.h"
#include "xml/YValueRef.h"

class YMenu;
class YRepeaterButton;

class YTabSet : public YControl
{
public:
    // Bits of derivedFlags.
    static constexpr uint8_t FitAllTabs = 0x01;
    static constexpr uint8_t EqualWidths = 0x02;

    struct Tab
    {
        YControl* page = nullptr; // not owned
        YContent content{nullptr};
        int32_t width = 0;
        // An outside on/off byte the tab could offer as a switch; nothing sets it yet.
        uint8_t* switchByte = nullptr;
        YRect switchRect{0, 0, -1, -1};
    };

    YTabSet(YControl* parent, const YString& id, bool fitAll);
    ~YTabSet() override;

    // "fitallbuttons", and one tab per "item" of the "items" sub-element, which is only looked up.
    void LoadFromXml(YXmlItem& item) override;
    void GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight) override;
    void GetAdaptDirections(uint8_t& directions) override { directions = 1; }
    void UpdateGeometry() override;
    void Paint(YDrawer& drawer) override;
    // Shows the selected tab's page, hides the others and keeps the selected tab in view.
    void Actualise() override;
    // Its kind, description and usage lines for help pages.
    void Describe(YXmlItem& item) override;
    bool ProvidesOwnHelp() override { return true; }
    // The selected page's shortcuts work while the focus is on the tab set.
    bool PreviewEvent(YControl* child, YSystemEvent& event) override;
    bool OnEvent(YSystemEvent& event) override;
    // No tab stays highlighted once the pointer has left.
    void OnMouseLeave() override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;

    // The content into the content rectangle, in the tab's draw state.
    virtual void DrawTab(YDrawer& drawer, int32_t index, const YRect& contentRect, uint8_t state);
    // A new menu of every tab at the pointer, replacing the previous one; the chosen tab is selected.
    virtual void ShowContextMenu();
    YMenu* GetContextMenu() const noexcept { return m_contextMenu.get(); }

    // Width 0 measures the content. The tab set owns the record.
    Tab* AddTab(const YContent& content, YControl* page, int32_t width);
    // A bound reference makes its variable the index in use; a carried value is copied into the index
    // in use; a reference without value goes back to the own index. The index is then clamped to the
    // tabs, the pages updated and, when asked, a notification posted. Nothing happens when the
    // reference changes nothing.
    void SetSelected(const YValueRef<int32_t>& selection, bool notify);
    void SetSelected(int32_t index, bool notify) { SetSelected(YValueRef<int32_t>(index), notify); }
    int32_t GetSelected();
    int32_t GetTabCount();
    void SetFitAll(bool fitAll);
    bool IsFitAll() const noexcept { return (derivedFlags & FitAllTabs) != 0; }
    // The first tab containing the point (own coordinates, edges included); -1 when none.
    int32_t GetTabAt(int32_t x, int32_t y);
    // The client rectangle for an index that names no tab.
    YRect GetTabRectangle(int32_t index);
    // Where a tab's content is drawn: inside the left and right tab edges.
    YRect GetTabContentRectangle(const YRect& rectangle);
    void ScrollToTab(int32_t index);
    void UpdateScrollButtons();
    // The buttons scroll the view by one tab; the selection stays.
    void OnScrollDown(YOnClickParams& params);
    void OnScrollUp(YOnClickParams& params);
    // The chosen row of the tab menu, or a dismissal (below 0).
    void OnMenuSelected(int32_t chosen);
    void DeleteTabs();

    int32_t GetScrollOffset() const noexcept { return m_scrollOffset; }
    int32_t GetHoveredTab() const noexcept { return m_hoveredTab; }
    YRepeaterButton* GetDownButton() const noexcept { return m_down; }
    YRepeaterButton* GetUpButton() const noexcept { return m_up; }

    // Posted with the tab's index when its switch is flipped.
    YEvent<YOnItemParams<int32_t>> OnItem;

private:
    using Metrics = YEntryRowMetrics;

    Metrics GetMetrics();
    YRect TabRectangleUnlocked(int32_t index, const Metrics& metrics) const;
    int32_t TabAtUnlocked(int32_t x, int32_t y, const Metrics& metrics) const;
    // Moves the row on so that it starts at a whole tab, while the tab at the index stays whole.
    void StartRowAtWholeTab(int32_t index, const Metrics& metrics);
    int32_t TabCountUnlocked() const noexcept { return static_cast<int32_t>(m_tabs.size()); }
    void ActualiseUnlocked();
    void UpdateHover(int32_t x, int32_t y);
    void OnLeftDown(int32_t x, int32_t y);
    void SelectNeighbour(int32_t direction);
    void OnContextMenuClosed(YOnNotifyParams& params);

    std::vector<std::unique_ptr<Tab>> m_tabs;
    int32_t m_ownSelected = 0;
    int32_t* m_selected = &m_ownSelected;
    bool m_selectionSet = true;
    int32_t m_hoveredTab = -1;
    int32_t m_scrollOffset = 0;
    int32_t m_actualiseDepth = 0;
    YRepeaterButton* m_down = nullptr;
    YRepeaterButton* m_up = nullptr;
    std::unique_ptr<YMenu> m_contextMenu;
};
