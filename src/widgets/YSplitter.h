// A panel divided into a grid of panes, one child per cell, with dividers the user drags between
// them. Rows and columns keep their shares as sizes in pixels; each layout shares the remaining
// area out in proportion to them, never below a pane's minimal size where the others can give.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/YPanel.h"

class YSplitter : public YPanel
{
public:
    struct Size
    {
        double size = 100.0;
        int32_t minimal = 1;
    };
    struct Cell
    {
        int32_t minimalWidth = 0;
        int32_t minimalHeight = 0;
        YControl* control = nullptr;
    };
    // The dividers under a point: -1 for none.
    struct Hit
    {
        int32_t column = -1;
        int32_t row = -1;
    };

    YSplitter(YControl* parent, const YString& id, bool framed);

    // Cells, rows and columns that remain keep what they hold; new ones start empty at 100 pixels.
    void SetGridSize(int32_t columns, int32_t rows);
    // The pane takes the control's minimal size, and its column and row take its layout ratios as
    // their first shares; without a control the pane needs 1 x 1. Outside the grid nothing happens.
    void SetCellControl(int32_t column, int32_t row, YControl* control);
    int32_t GetColumnCount();
    int32_t GetRowCount();
    YControl* GetCellControl(int32_t column, int32_t row);
    std::vector<Size> GetColumnSizes();
    std::vector<Size> GetRowSizes();

    // x and y relative to the control; a point outside the remaining area hits nothing. With
    // remember, the point's offset into each divider hit is kept for the drag.
    Hit HitTestDividers(int32_t x, int32_t y, bool remember);
    // The dividers being dragged.
    Hit GetDraggedDividers();

    // Scales the sizes to the total, then raises the entries below their minimal at the cost of
    // the others, when the others can give enough.
    static void DistributeSizes(int32_t total, std::vector<Size>& list);
    // Moves divider k to the position (from the grid origin): the two entries beside it share
    // their total, the left or upper one never below its minimal, the other not below its own
    // unless the first needs it.
    static void DragDivider(int32_t position, int32_t divider, int32_t dividerSize, std::vector<Size>& list);

    void LoadFromXml(YXmlItem& item) override;
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void GetAdaptDirections(uint8_t& directions) override;
    void UpdateGeometry() override;
    void Paint(YDrawer& drawer) override;
    bool OnEvent(YSystemEvent& event) override;
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;
    // Its kind, description and usage lines for help pages.
    void Describe(YXmlItem& item) override;
    bool ProvidesOwnHelp() override { return true; }
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;

private:
    // The first pixel of each divider along one axis, counted from the remaining area's corner.
    static std::vector<int32_t> DividerStarts(int32_t origin, int32_t dividerSize,
                                              const std::vector<Size>& list);
    // The cell's control while it is still one of the splitter's children.
    YControl* LiveControl(const Cell& cell) const noexcept;
    // Each row and column needs one pixel more than its largest pane.
    void ComputeLineMinimals();
    int32_t VerticalDividerSize();
    int32_t HorizontalDividerSize();

    std::vector<std::vector<Cell>> m_cells; // rows of cells
    std::vector<Size> m_rows;
    std::vector<Size> m_columns;
    int32_t m_draggedColumn = -1;
    int32_t m_draggedRow = -1;
    int32_t m_dragOffsetX = 0;
    int32_t m_dragOffsetY = 0;
};
