// A grid of rows and columns filled row by row through a cursor. Column widths come from the widest
// fixed control of each column, ratio columns share the free width, controls may span columns and
// rows, rows may share the height and column groups may be made alike. The grid takes a block at
// the top of its rectangle and hands on what lies below it. The control's layout word holds its
// horizontal span (low 16 bits) and vertical span (high 16 bits).
#pragma once

#include <array>
#include <vector>

#include "controls/YLayout.h"

class YLayoutGrid : public YLayout
{
public:
    // Rows hold this many cells; column counts are kept within 1 and this.
    static constexpr int32_t MaxColumns = 32;

    YLayoutGrid(YControl* host, int32_t columns = 1, int32_t rows = 0);
    ~YLayoutGrid() override;

    void LoadFromXml(YXmlItem& element) override;
    // "hspan" skips the cells the control covers; "vspan" leaves the cursor where it is.
    void LoadChildAttributes(YControl* control, YXmlItem& element) override;
    // Empties the control's cell and deletes its row when nothing else is left in it.
    void Remove(YControl* control) override;
    // Puts the control into the cell under the cursor and moves the cursor on.
    void AddControl(YControl* control) override;
    // Returns the part of the rectangle below the grid.
    YRect Place(YControl* host, const YRect& rectangle) override;
    void ComputeSize(YControl* host, YSizeAccumulators& sizes, const SizeComputer& computer) override;
    uint8_t GetAdaptFlags() override;

    void SkipCell();
    void SkipCells(int32_t count);
    // Replaces what the cell held. Throws "Index out of range." for a cell outside the grid.
    void SetCell(int32_t column, int32_t row, YControl* control);
    void SetHorizontalSpan(YControl* control, int32_t span, bool skip);
    void SetVerticalSpan(YControl* control, int32_t span);
    // Controls in the columns given up leave the layout.
    void SetColumnCount(int32_t count);
    // Controls of deleted rows stay listed without a cell; the cursor stays.
    void SetRowCount(int32_t count);
    void SetVerticalFill(bool fill) noexcept { m_verticalFill = fill ? 1 : 0; }
    void SetColumnGroupSize(int32_t size) noexcept { m_groupSize = size; }

    int32_t GetColumnCount() const noexcept { return m_columnCount; }
    int32_t GetRowCount() const noexcept { return static_cast<int32_t>(m_rows.size()); }
    int32_t GetCursorRow() const noexcept { return m_cursorRow; }
    int32_t GetCursorColumn() const noexcept { return m_cursorColumn; }
    YControl* GetCell(int32_t column, int32_t row) const;
    // The last Place or ComputeSize's column widths and row heights.
    int32_t GetColumnWidth(int32_t column) const { return m_widths.at(static_cast<size_t>(column)); }
    int32_t GetRowHeight(int32_t row) const { return m_rows.at(static_cast<size_t>(row)).height; }

    static int32_t GetHorizontalSpan(const YControl& control) noexcept;
    static int32_t GetVerticalSpan(const YControl& control) noexcept;

private:
    struct Row
    {
        std::array<YControl*, MaxColumns> cells{};
        int32_t height = 0;
        int32_t ratio = 0;
        bool allPlastic = false;
    };

    void AdvanceCursor();
    bool RowIsEmpty(const Row& row) const noexcept;
    // Spans cut at the grid's edge, never below one cell.
    int32_t EffectiveHorizontalSpan(const YControl& control, int32_t column) const noexcept;
    int32_t EffectiveVerticalSpan(const YControl& control, int32_t row) const noexcept;
    // The span's ratio columns share what the control needs beyond the fixed columns; false when
    // the span has no ratio column.
    bool ShareSpanAmongRatioColumns(int32_t column, int32_t span, int32_t need);
    void MakeColumnGroupsAlike();
    void MeasurePlasticRows();
    int32_t SpanWidth(int32_t column, int32_t span, int32_t space) const noexcept;
    int32_t SpanHeight(int32_t row, int32_t span, int32_t space) const noexcept;

    int32_t m_columnCount;
    int32_t m_cursorRow = 0;
    int32_t m_cursorColumn = 0;
    int32_t m_groupSize = 0;
    int32_t m_verticalFill = 0;
    std::vector<Row> m_rows;
    std::array<int32_t, MaxColumns> m_widths{};
    std::array<int32_t, MaxColumns> m_ratios{};
};
