/*
 * Arranges controls in rows and columns, filled from left to right by a cursor or set cell by
 * cell, with spans packed into each control's layoutWord. Place and ComputeSize rebuild row
 * heights, m_widths and m_ratios from scratch, so these hold only the results of the latest pass
 * and the helpers rely on the caller having filled them. Rows are measured before columns because
 * a plastic control's width is derived from its row height; rows holding only plastic controls are
 * measured again at the end, from the finished widths.
 */
#include "controls/YLayoutGrid.h"

#include <algorithm>

#include "controls/YControl.h"
#include "controls/YLayoutLimits.h"
#include "core/CoreTexts.h"
#include "core/YException.h"
#include "xml/YXmlItem.h"

namespace {

// There is always at least one column, so 0 or a negative count becomes 1; the upper limit is
// applied before the cast to 32 bits.
int32_t ClampColumns(int64_t count) noexcept
{
    return static_cast<int32_t>(std::clamp<int64_t>(count, 1, YLayoutGrid::MaxColumns));
}

// Row counts and spans.
int32_t ReadInt(YXmlItem& element)
{
    return YLayoutLimits::Count(element.GetCachedAttribute().ToInt64());
}

[[noreturn]] void ThrowOutOfRange()
{
    throw YException(YString::Empty, YString(CoreTexts::IndexOutOfRange), 0);
}

} // namespace

YLayoutGrid::YLayoutGrid(YControl* host, int32_t columns, int32_t rows)
    : YLayout(host), m_columnCount(ClampColumns(columns)), m_rows(static_cast<size_t>(std::max(0, rows)))
{
}

YLayoutGrid::~YLayoutGrid()
{
    // Only the cells go here. The base destructor then unlists the controls with its own Remove,
    // which knows nothing of rows.
    m_rows.clear();
}

// The low half of layoutWord holds the horizontal span and the high half the vertical one, each as
// a signed 16-bit number: 0x00020003 means three columns by two rows.
int32_t YLayoutGrid::GetHorizontalSpan(const YControl& control) noexcept
{
    return static_cast<int16_t>(static_cast<uint32_t>(control.layoutWord) & 0xFFFFu);
}

int32_t YLayoutGrid::GetVerticalSpan(const YControl& control) noexcept
{
    return static_cast<int16_t>(static_cast<uint32_t>(control.layoutWord) >> 16);
}

void YLayoutGrid::SetHorizontalSpan(YControl* control, int32_t span, bool skip)
{
    const uint32_t word = static_cast<uint32_t>(control->layoutWord);
    // Replaces the low half and keeps the vertical span: 0x00010001 with a span of 3 becomes
    // 0x00010003.
    control->layoutWord =
        static_cast<int32_t>((word & 0xFFFF0000u) | (static_cast<uint32_t>(span) & 0xFFFFu));
    if (skip) {
        // The cursor has already passed the control's own cell, so a span of 3 skips two more.
        SkipCells(span - 1);
    }
}

void YLayoutGrid::SetVerticalSpan(YControl* control, int32_t span)
{
    const uint32_t word = static_cast<uint32_t>(control->layoutWord);
    control->layoutWord = static_cast<int32_t>((word & 0xFFFFu) | (static_cast<uint32_t>(span) << 16));
}

int32_t YLayoutGrid::EffectiveHorizontalSpan(const YControl& control, int32_t column) const noexcept
{
    // Cuts the span at the last column and never goes below 1. In a grid of five columns, a span
    // of 4 from column 3 counts as 2, and a span of 0 as 1.
    return std::max(1, std::min(GetHorizontalSpan(control), m_columnCount - column));
}

int32_t YLayoutGrid::EffectiveVerticalSpan(const YControl& control, int32_t row) const noexcept
{
    // The same cut against the rows that exist now, so a span may grow again once rows are added
    // below.
    return std::max(1, std::min(GetVerticalSpan(control), GetRowCount() - row));
}

YControl* YLayoutGrid::GetCell(int32_t column, int32_t row) const
{
    // A row that does not exist yet throws; only the cursor methods append rows, so SetCell needs
    // the row to be there already.
    if (column < 0 || column >= MaxColumns || row < 0 || row >= GetRowCount()) {
        ThrowOutOfRange();
    }
    return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

void YLayoutGrid::AdvanceCursor()
{
    // At or past the last column: a column count lowered under the cursor must not walk it off
    // the row.
    if (++m_cursorColumn >= m_columnCount) {
        ++m_cursorRow;
        m_cursorColumn = 0;
    }
}

// Leaves a cell empty but creates its row if needed. After the last column the cursor stands on
// the next row, which is not created until something uses it.
void YLayoutGrid::SkipCell()
{
    if (m_cursorRow >= GetRowCount()) {
        m_rows.emplace_back();
        m_cursorRow = GetRowCount() - 1;
        m_cursorColumn = 0;
    }
    AdvanceCursor();
}

void YLayoutGrid::SkipCells(int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        SkipCell();
    }
}

void YLayoutGrid::AddControl(YControl* control)
{
    // Rows are appended on demand. If the row count was lowered under the cursor, it is brought
    // back to the first new row: at row 5 with two rows left, it continues in row 2.
    if (m_cursorRow >= GetRowCount()) {
        m_rows.emplace_back();
        m_cursorRow = GetRowCount() - 1;
        m_cursorColumn = 0;
    }
    SetCell(m_cursorColumn, m_cursorRow, control);
    AdvanceCursor();
}

void YLayoutGrid::SetCell(int32_t column, int32_t row, YControl* control)
{
    if (YControl* previous = GetCell(column, row)) {
        // Only the list: the grid's Remove would delete the row it leaves empty, and the new
        // control would land in the next row's cell.
        YLayout::Remove(previous);
    }
    m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)] = control;
    Add(control);
    // Starts the control at one column by one row, discarding what the word held. Span attributes
    // must therefore be applied after the control is put in its cell.
    control->layoutWord = (1 << 16) | 1;
}

bool YLayoutGrid::RowIsEmpty(const Row& row) const noexcept
{
    // Looks at the columns in use only, the same range Remove searches.
    return std::all_of(row.cells.begin(), row.cells.begin() + m_columnCount,
                       [](const YControl* cell) { return cell == nullptr; });
}

void YLayoutGrid::Remove(YControl* control)
{
    // Throws for an unlisted control before a cell is changed.
    YLayout::Remove(control);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        auto& cells = m_rows[r].cells;
        const auto found = std::find(cells.begin(), cells.begin() + m_columnCount, control);
        if (found == cells.begin() + m_columnCount) {
            continue;
        }
        *found = nullptr;
        if (RowIsEmpty(m_rows[r])) {
            // An emptied row disappears and the rows below move up, so row numbers kept by a
            // caller are no longer valid after Remove.
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(r));
            // Only a row before the cursor moves it: its cell must still point at the same place.
            if (static_cast<int32_t>(r) < m_cursorRow) {
                --m_cursorRow;
            }
        }
        // Stops at the first match, which also ends the loop before the erased row could upset the
        // index.
        return;
    }
}

void YLayoutGrid::SetColumnCount(int32_t count)
{
    count = ClampColumns(count);
    if (count < m_columnCount) {
        for (Row& row : m_rows) {
            for (int32_t k = count; k < m_columnCount; ++k) {
                YControl*& cell = row.cells[static_cast<size_t>(k)];
                if (cell != nullptr) {
                    // Uses the base Remove because the grid's own could erase a row from the
                    // vector this loop is walking.
                    YLayout::Remove(cell);
                    cell = nullptr;
                }
            }
        }
    }
    m_columnCount = count;
}

void YLayoutGrid::SetRowCount(int32_t count)
{
    m_rows.resize(static_cast<size_t>(std::max(0, count)));
}

void YLayoutGrid::LoadFromXml(YXmlItem& element)
{
    YLayout::LoadFromXml(element);
    if (element.HasAttribute("columns")) {
        // Controls in columns cut off here leave the layout, as in SetColumnCount.
        SetColumnCount(ClampColumns(element.GetCachedAttribute().ToInt64()));
    }
    if (element.HasAttribute("rows")) {
        SetRowCount(ReadInt(element));
    }
    if (element.HasAttribute("verticalfill")) {
        m_verticalFill = ReadInt(element);
    }
    if (element.HasAttribute("columnspancount")) {
        m_groupSize = ReadInt(element);
    }
}

void YLayoutGrid::LoadChildAttributes(YControl* control, YXmlItem& element)
{
    if (element.HasAttribute("hspan")) {
        const int32_t span = ReadInt(element);
        // A span above 1 moves the cursor, so this must be read right after the control is added
        // and before the next one takes a cell.
        SetHorizontalSpan(control, span, span > 1);
    }
    if (element.HasAttribute("vspan")) {
        // Moves no cursor: cells covered in the rows below are still given out in turn.
        SetVerticalSpan(control, ReadInt(element));
    }
}

uint8_t YLayoutGrid::GetAdaptFlags()
{
    uint8_t flags = 0;
    for (const Row& row : m_rows) {
        for (int32_t k = 0; k < m_columnCount; ++k) {
            YControl* control = row.cells[static_cast<size_t>(k)];
            if (control == nullptr || !control->visible) {
                continue;
            }
            const uint8_t adapts = AdaptsOf(control);
            // A direction is reported when a visible control both has a ratio in it and adapts
            // that way itself. Vertically the grid must also fill its height, as Place stretches
            // no row otherwise.
            if (control->layoutRatioX > 0 && (adapts & 1) != 0) {
                flags |= 1;
            }
            if (m_verticalFill != 0 && control->layoutRatioY > 0 && (adapts & 2) != 0) {
                flags |= 2;
            }
        }
    }
    return flags;
}

// Tries to meet a spanning control's need by widening the ratio columns it covers. Answers true
// when there is such a column, even if nothing had to grow, and false when all are fixed, which
// leaves the spreading to the caller.
bool YLayoutGrid::ShareSpanAmongRatioColumns(int32_t column, int32_t span, int32_t need)
{
    int32_t sum = 0;
    for (int32_t j = column; j < column + span; ++j) {
        if (m_ratios[static_cast<size_t>(j)] <= 0) {
            sum += m_widths[static_cast<size_t>(j)];
            continue;
        }
        // At the first ratio column, sum holds just the fixed columns before it; if these already
        // cover the need, no width changes.
        if (sum < need) {
            int32_t fixedWidths = 0;
            int32_t ratioSum = 0;
            for (int32_t i = column; i < column + span; ++i) {
                const int32_t ratio = m_ratios[static_cast<size_t>(i)];
                if (ratio > 0) {
                    ratioSum += ratio;
                } else {
                    fixedWidths += m_widths[static_cast<size_t>(i)];
                }
            }
            // A need of 240 over a fixed column of 40 and ratios 100 and 300 leaves 200, shared as
            // 50 and 150. Should the fixed columns exceed the need, the shares turn negative and
            // the maximum below keeps the old widths.
            const int32_t avail = need - fixedWidths;
            for (int32_t i = column; i < column + span; ++i) {
                const int32_t ratio = m_ratios[static_cast<size_t>(i)];
                if (ratio > 0) {
                    int32_t& width = m_widths[static_cast<size_t>(i)];
                    width = std::max(width, Share(avail, ratio, ratioSum));
                }
            }
        }
        return true;
    }
    return false;
}

// Treats columns a group size apart as counterparts. If some of them are fixed and others have a
// ratio, the ratio ones become fixed at the largest width: with a group of 2 over six columns, 0,
// 2 and 4 are compared, and fixed widths of 30 and 50 make a narrower ratio column 50.
void YLayoutGrid::MakeColumnGroupsAlike()
{
    if (m_groupSize <= 0 || m_groupSize >= m_columnCount) {
        return;
    }
    for (int32_t phase = 0; phase < m_groupSize; ++phase) {
        bool someRatio = false;
        bool someFixed = false;
        int32_t largest = 0;
        for (int32_t k = phase; k < m_columnCount; k += m_groupSize) {
            (m_ratios[static_cast<size_t>(k)] > 0 ? someRatio : someFixed) = true;
            largest = std::max(largest, m_widths[static_cast<size_t>(k)]);
        }
        // Counterparts that are all fixed or all ratio columns are left as they are, even with
        // different widths.
        if (!someRatio || !someFixed) {
            continue;
        }
        for (int32_t k = phase; k < m_columnCount; k += m_groupSize) {
            if (m_ratios[static_cast<size_t>(k)] > 0) {
                m_ratios[static_cast<size_t>(k)] = 0;
                m_widths[static_cast<size_t>(k)] = largest;
            }
        }
    }
}

// Gives rows without any non-plastic control their height from the column widths, so the widths
// must be settled first. Such a row with no control to measure ends at height 0.
void YLayoutGrid::MeasurePlasticRows()
{
    for (Row& row : m_rows) {
        if (!row.allPlastic) {
            continue;
        }
        row.height = 0;
        for (int32_t k = 0; k < m_columnCount; ++k) {
            YControl* control = row.cells[static_cast<size_t>(k)];
            if (control != nullptr && control->visible && control->plastic &&
                GetVerticalSpan(*control) <= 1) {
                row.height =
                    std::max(row.height, control->ComputePlasticExtent(0, m_widths[static_cast<size_t>(k)]));
            }
        }
    }
}

int32_t YLayoutGrid::SpanWidth(int32_t column, int32_t span, int32_t space) const noexcept
{
    // Includes the gaps inside the span: three columns of 50 with a space of 4 give 158. Called
    // with space 0 it is the bare sum, 150.
    int32_t width = (span - 1) * space;
    for (int32_t j = column; j < column + span; ++j) {
        width += m_widths[static_cast<size_t>(j)];
    }
    return width;
}

int32_t YLayoutGrid::SpanHeight(int32_t row, int32_t span, int32_t space) const noexcept
{
    int32_t height = (span - 1) * space;
    for (int32_t r = row; r < row + span; ++r) {
        height += m_rows[static_cast<size_t>(r)].height;
    }
    return height;
}

// Settles row heights, then column widths, then places the cells, and answers the area below the
// grid. An empty layout takes nothing.
YRect YLayoutGrid::Place(YControl*, const YRect& rectangle)
{
    if (m_controls.empty()) {
        return rectangle;
    }
    const int32_t space = GetSpace();
    const auto columns = static_cast<size_t>(m_columnCount);

    // Rows from their fixed controls.
    for (Row& row : m_rows) {
        // Starts true and is cleared by the first visible non-plastic control of one row's height,
        // so an empty row counts as plastic too.
        row.allPlastic = true;
        row.height = 0;
        row.ratio = 0;
        for (size_t k = 0; k < columns; ++k) {
            YControl* control = row.cells[k];
            // A control over several rows does not set the height of any one of them.
            if (control == nullptr || !control->visible || GetVerticalSpan(*control) > 1) {
                continue;
            }
            row.allPlastic = row.allPlastic && control->plastic;
            row.height = std::max(row.height, control->GetEffectiveHeight() + 2 * control->layoutBorderY);
            row.ratio = std::max(row.ratio, control->layoutRatioY);
        }
    }

    if (m_verticalFill != 0) {
        int32_t avail = rectangle.bottom - rectangle.top + 1;
        int32_t ratioSum = 0;
        int32_t sharing = 0;
        for (const Row& row : m_rows) {
            ratioSum += row.ratio;
            sharing += row.ratio > 0 || row.height > 0 ? 1 : 0;
            avail -= row.ratio > 0 ? 0 : row.height;
        }
        // Only rows that will show take part in the gaps. With a height of 300, a fixed row of 60,
        // ratios 100 and 200 and a space of 5, 230 is left to share.
        avail -= (sharing - 1) * space;
        for (Row& row : m_rows) {
            if (row.ratio > 0 && ratioSum > 0) {
                // Taking each share off the remainder lets the last ratio row absorb the rounding:
                // 230 with ratios 100 and 200 gives 76, then 154.
                row.height = Share(avail, row.ratio, ratioSum);
                avail -= row.height;
                ratioSum -= row.ratio;
            }
        }
    }

    // Columns from their fixed controls; an empty column after a filled one takes a share.
    m_widths.fill(0);
    m_ratios.fill(0);
    for (size_t k = 0; k < columns; ++k) {
        int32_t width = 0;
        int32_t ratio = 0;
        bool spanned = false;
        for (const Row& row : m_rows) {
            YControl* control = row.cells[k];
            // Rows of plastic controls have no say in the widths, since their heights will be
            // derived from them.
            if (row.allPlastic || control == nullptr) {
                continue;
            }
            if (EffectiveHorizontalSpan(*control, static_cast<int32_t>(k)) > 1) {
                spanned = true;
            } else if (control->plastic) {
                // Asks for the width that goes with the row's height, which is why the rows had to
                // be settled first.
                width = std::max(width, control->ComputePlasticExtent(1, row.height));
            } else if (control->layoutRatioX == 0) {
                width = std::max(width, control->GetEffectiveWidth() + 2 * control->layoutBorderX);
            } else {
                ratio = std::max(ratio, control->layoutRatioX);
            }
        }
        // An empty column gets a ratio if a spanning control starts in it or its left neighbour
        // has a fixed width. After a column of 80 the next empty one gets ratio 100, but a second
        // empty one sees a neighbour of width 0 and stays at 0.
        if (width == 0 && ratio == 0 && (spanned || (k > 0 && m_widths[k - 1] > 0))) {
            ratio = 100;
        }
        m_widths[k] = width;
        m_ratios[k] = ratio;
    }

    // Spanning controls without a ratio widen the columns they cover.
    for (int32_t k = 0; k < m_columnCount; ++k) {
        for (const Row& row : m_rows) {
            YControl* control = row.cells[static_cast<size_t>(k)];
            // A spanning control with a ratio makes do with the width its columns get.
            if (control == nullptr || control->layoutRatioX != 0) {
                continue;
            }
            const int32_t span = EffectiveHorizontalSpan(*control, k);
            if (span < 2) {
                continue;
            }
            const int32_t need = control->plastic ? control->ComputePlasticExtent(1, row.height)
                                                  : control->GetEffectiveWidth() + 2 * control->layoutBorderX;
            if (ShareSpanAmongRatioColumns(k, span, need)) {
                continue;
            }
            const int32_t sum = SpanWidth(k, span, 0);
            if (sum < need) {
                const int32_t extra = need - sum;
                const int32_t share = extra / span;
                for (int32_t j = k + 1; j < k + span; ++j) {
                    m_widths[static_cast<size_t>(j)] += share;
                }
                // The first column also takes the division's remainder. A need of 100 over widths
                // 30, 20 and 10 lacks 40: the last two gain 13 each and the first 14.
                m_widths[static_cast<size_t>(k)] += extra - (span - 1) * share;
            }
        }
    }

    // Before the free width is shared, because it can turn ratio columns into fixed ones.
    MakeColumnGroupsAlike();

    // The free width goes to the ratio columns.
    int32_t avail = rectangle.right - rectangle.left + 1 - (m_columnCount - 1) * space;
    int32_t ratioSum = 0;
    for (size_t k = 0; k < columns; ++k) {
        avail -= m_ratios[k] > 0 ? 0 : m_widths[k];
        ratioSum += m_ratios[k];
    }
    for (size_t k = 0; k < columns; ++k) {
        if (m_ratios[k] > 0) {
            // A column keeps at least the width that spanning controls gave it, at the cost of the
            // later ones. With 200 free and two ratios of 100, a first column already at 150
            // leaves 50 for the second.
            m_widths[k] = std::max(Share(avail, m_ratios[k], ratioSum), m_widths[k]);
            avail -= m_widths[k];
            ratioSum -= m_ratios[k];
        }
    }

    // The widths are final only now, so this is the earliest point at which plastic rows can get
    // their height.
    MeasurePlasticRows();

    int32_t y = rectangle.top;
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        const Row& row = m_rows[static_cast<size_t>(r)];
        // A row without height takes no gap either, and its cells are not placed.
        if (row.height <= 0) {
            continue;
        }
        int32_t x = rectangle.left;
        for (int32_t k = 0; k < m_columnCount; ++k) {
            if (YControl* control = row.cells[static_cast<size_t>(k)]) {
                const int32_t width = SpanWidth(k, EffectiveHorizontalSpan(*control, k), space);
                const int32_t height = SpanHeight(r, EffectiveVerticalSpan(*control, r), space);
                control->PlaceInCell(YRect{x, y, x + width - 1, y + height - 1});
            }
            // Every column advances by the space, even one of width 0, matching the gaps deducted
            // from the free width above.
            x += m_widths[static_cast<size_t>(k)] + space;
        }
        y += row.height + space;
    }
    // The remaining area starts one space below the last row: rows of 20 and 30 from the top at 0
    // with a space of 4 leave it starting at 58.
    return YRect{rectangle.left, y, rectangle.right, rectangle.bottom};
}

// Follows the course of Place without a rectangle, taking sizes from the computer, and adds the
// result to the host's accumulators.
void YLayoutGrid::ComputeSize(YControl*, YSizeAccumulators& sizes, const SizeComputer& computer)
{
    if (m_controls.empty()) {
        return;
    }
    const int32_t space = GetSpace();
    const auto columns = static_cast<size_t>(m_columnCount);

    for (Row& row : m_rows) {
        row.allPlastic = true;
        row.height = 0;
        for (size_t k = 0; k < columns; ++k) {
            YControl* control = row.cells[k];
            if (control == nullptr || !control->visible || GetVerticalSpan(*control) > 1) {
                continue;
            }
            row.allPlastic = row.allPlastic && control->plastic;
            row.height = std::max(row.height, computer.GetHeight(*control));
        }
    }

    m_widths.fill(0);
    m_ratios.fill(0);
    bool counted = false;
    for (size_t k = 0; k < columns; ++k) {
        for (const Row& row : m_rows) {
            YControl* control = row.cells[k];
            if (row.allPlastic || control == nullptr || !control->visible) {
                continue;
            }
            counted = true;
            if (EffectiveHorizontalSpan(*control, static_cast<int32_t>(k)) > 1) {
                continue;
            }
            if (control->plastic) {
                m_widths[k] = std::max(m_widths[k], control->ComputePlasticExtent(1, row.height));
            } else {
                // Unlike in Place, a ratio column records a width as well, since the question here
                // is how much it needs.
                m_widths[k] = std::max(m_widths[k], computer.GetWidth(*control));
                m_ratios[k] = std::max(m_ratios[k], control->layoutRatioX);
            }
        }
    }
    // Without a visible control in a row that is not all plastic, the accumulators stay untouched.
    if (!counted) {
        return;
    }

    // Spanning controls: ratio columns take the need first, else it is spread by the widths.
    for (int32_t k = 0; k < m_columnCount; ++k) {
        for (const Row& row : m_rows) {
            YControl* control = row.cells[static_cast<size_t>(k)];
            if (row.allPlastic || control == nullptr || !control->visible) {
                continue;
            }
            const int32_t span = EffectiveHorizontalSpan(*control, k);
            if (span < 2) {
                continue;
            }
            const int32_t need = computer.GetWidth(*control);
            if (ShareSpanAmongRatioColumns(k, span, need)) {
                continue;
            }
            int32_t sum = SpanWidth(k, span, 0);
            if (sum >= need) {
                continue;
            }
            int32_t extra = need - sum;
            // With all covered columns at 0 there are no widths to share by, so the first column
            // takes the whole need, and the control's ratio with it.
            if (sum == 0) {
                m_widths[static_cast<size_t>(k)] = extra;
                m_ratios[static_cast<size_t>(k)] =
                    std::max(m_ratios[static_cast<size_t>(k)], control->layoutRatioX);
                continue;
            }
            for (int32_t j = k; j < k + span && sum > 0; ++j) {
                int32_t& width = m_widths[static_cast<size_t>(j)];
                const int32_t old = width;
                // Each column grows in proportion to its width, with the remainder carried along.
                // A need of 100 over 20 and 30 lacks 50: the first gains 20, the second the
                // remaining 30. The loop ends at sum 0, before a division by it.
                const int32_t add = Share(extra, old, sum);
                width += add;
                extra -= add;
                sum -= old;
            }
        }
    }

    // Ratio columns widened so that each is as wide as it needs while the ratios hold.
    int32_t total = 0;
    for (size_t k = 0; k < columns; ++k) {
        total += m_ratios[k];
    }
    int64_t largest = 0;
    for (size_t k = 0; k < columns; ++k) {
        if (m_ratios[k] > 0) {
            // The total width at which this column's share meets its need; the largest one
            // satisfies all of them. Widths 60 and 50 with ratios 100 and 300 ask for 240 and 66,
            // so 240 is shared as 60 and 180. Computed in 64 bits, as width times ratio sum can
            // exceed 32.
            largest = std::max(largest, static_cast<int64_t>(m_widths[k]) * total / m_ratios[k]);
        }
    }
    for (size_t k = 0; k < columns; ++k) {
        if (m_ratios[k] > 0) {
            m_widths[k] = static_cast<int32_t>(m_ratios[k] * largest / total);
        }
    }

    MeasurePlasticRows();
    MakeColumnGroupsAlike();

    const int32_t gridWidth = SpanWidth(0, m_columnCount, space);
    int32_t gridHeight = 0;
    for (const Row& row : m_rows) {
        gridHeight += row.height > 0 ? row.height + space : 0;
    }
    // Takes back the gap after the last row; with no row showing, the result would be negative
    // without the limit.
    gridHeight = std::max(0, gridHeight - space);

    // The grid counts as a top strip of its height.
    sizes.usedHeight += space + gridHeight;
    // Must be computed before the inner need is reduced. It tells how far the grid exceeds that
    // need, and the spare top is this excess kept between 0 and one space: a space of 4 and a
    // height of 54 against a need of 56 give 2.
    const int32_t absorbed = space + gridHeight - sizes.innerHeightNeed;
    sizes.innerHeightNeed -= space + gridHeight;
    sizes.spareLeft = 0;
    sizes.spareRight = 0;
    sizes.spareTop = std::max(0, std::min(absorbed, space));
    sizes.innerHeightNeed = std::max(sizes.innerHeightNeed, 0);
    // The grid lies above the remaining area and shares its width, so the two needs are compared,
    // not added.
    sizes.innerWidthNeed = std::max(sizes.innerWidthNeed, gridWidth);
}
