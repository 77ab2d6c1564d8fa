// The splitter: its grid of panes, the sharing out of the remaining area, the dividers' places,
// their drags and cursors, the loader's element and the stored shares.
//
// Cells, dividers, the hit test and the drag all count from the top-left corner of the remaining
// area (what the frame, caption and layouts leave), so a framed splitter is hit where it is drawn.
#include "widgets/YSplitter.h"

#include <algorithm>
#include <cmath>

#include "controls/YLayoutLimits.h"
#include "styles/YStyle.h"
#include "xml/YXmlItem.h"

namespace {

// Stored shares beyond this are not pixels of any screen.
constexpr double LargestStoredShare = 1e9;
// Rows and columns a definition may ask for: every cell is visited at each layout and paint.
constexpr int32_t LargestLineCount = 64;

// Pixel sums are formed in 64 bits and pass through here before they become 32-bit coordinates, so
// a huge minimal size or share stops at the limit of int32_t instead of wrapping round to a
// negative one.
int32_t Saturate(int64_t value) noexcept
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Whole pixels of a share; a share beyond any screen is cut before it becomes an integer.
int64_t WholePixels(double size) noexcept
{
    // Converting a double that int64_t cannot hold is undefined in C++, so the clamp has to come
    // before the cast. The fraction is dropped toward zero: 100.7 gives 100 and -0.5 gives 0.
    return static_cast<int64_t>(std::trunc(std::clamp(size, -4294967296.0, 4294967296.0)));
}

// SaveState and LoadState both build their attribute names here, from a zero-based index: "row"
// and 2 give "row2". A changed format or prefix would leave previously saved shares unread.
YString Numbered(const char* name, size_t index)
{
    YString text(name);
    text.Append(YString::FromInt64(static_cast<int64_t>(index)));
    return text;
}

} // namespace

YSplitter::YSplitter(YControl* parent, const YString& id, bool framed) : YPanel(parent, id, framed)
{
    // A framed splitter keeps the control type it got from YPanel. A background attribute met
    // later in LoadFromXml overrides this choice either way.
    if (!framed) {
        controlType = static_cast<int32_t>(YControlType::NoBackground);
    }
    hoverHighlight = true;
    hasHelp = true;
    // The panes are placed by the splitter, so where they lie says nothing of its minimal size.
    childrenExtendMinimalSize = false;
    ApplyDefaultSize();
}

// The grid.

void YSplitter::SetGridSize(int32_t columns, int32_t rows)
{
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Negative counts become an empty grid. m_cells always has to measure m_rows by m_columns,
        // because the layout code indexes it by the lengths of those two lists without a further
        // check.
        const auto columnCount = static_cast<size_t>(std::max(columns, 0));
        const auto rowCount = static_cast<size_t>(std::max(rows, 0));
        m_cells.resize(rowCount);
        for (std::vector<Cell>& row : m_cells) {
            row.resize(columnCount);
        }
        m_rows.resize(rowCount);
        m_columns.resize(columnCount);
    }
    // The layout is asked for after the block above has released the write lock. In a window not
    // yet prepared the new grid is only recorded.
    if (GetWindow()->prepared) {
        UpdateLayout();
    }
}

void YSplitter::SetCellControl(int32_t column, int32_t row, YControl* control)
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    // The bounds are tested under the lock, so the grid cannot be resized between the test and the
    // access below.
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= m_rows.size() ||
        static_cast<size_t>(column) >= m_columns.size()) {
        return;
    }
    Cell& cell = m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
    cell.control = control;
    // Emptying a cell leaves the shares of its column and row as they were; only the space the
    // cell asks for changes.
    if (control == nullptr) {
        cell.minimalWidth = 1;
        cell.minimalHeight = 1;
        return;
    }
    // The minimal sizes are copied just below, so they have to be computed first. The control
    // should be a child of the splitter: LiveControl treats any other as gone, and the next
    // ComputeLineMinimals then empties the cell.
    control->ComputeMinimalSizes();
    cell.minimalWidth = control->minimalWidth;
    cell.minimalHeight = control->minimalHeight;
    // The share belongs to the whole column, so the control set last decides it. When the loader
    // fills a column from top to bottom, the lowest pane's ratio remains; the same holds for the
    // rightmost pane of a row.
    m_columns[static_cast<size_t>(column)].size = control->layoutRatioX;
    m_rows[static_cast<size_t>(row)].size = control->layoutRatioY;
}

int32_t YSplitter::GetColumnCount()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return static_cast<int32_t>(m_columns.size());
}

int32_t YSplitter::GetRowCount()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return static_cast<int32_t>(m_rows.size());
}

YControl* YSplitter::GetCellControl(int32_t column, int32_t row)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= m_rows.size() ||
        static_cast<size_t>(column) >= m_columns.size()) {
        return nullptr;
    }
    return LiveControl(m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)]);
}

// Returns a copy made under the lock, so the caller can go through it while a layout or a drag
// changes the real list.
std::vector<YSplitter::Size> YSplitter::GetColumnSizes()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_columns;
}

std::vector<YSplitter::Size> YSplitter::GetRowSizes()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return m_rows;
}

YControl* YSplitter::LiveControl(const Cell& cell) const noexcept
{
    // A pane deleted by its owner leaves the children; its cell then counts as empty.
    if (cell.control == nullptr) {
        return nullptr;
    }
    // The stored pointer is only compared with the children, not followed, since the control
    // behind it may already be destroyed. Callers hold the tree lock, which keeps the list steady
    // during the search.
    const std::vector<YControl*>& children = GetChildren();
    return std::find(children.begin(), children.end(), cell.control) != children.end() ? cell.control
                                                                                       : nullptr;
}

int32_t YSplitter::VerticalDividerSize()
{
    YStyle* current = GetStyle();
    // Without a style, or with a negative metric, the thickness is 0. Such a divider takes no room
    // and HitTestDividers cannot find it.
    return current != nullptr
               ? std::max(current->GetMetric(static_cast<int32_t>(YStyleMetric::VSplitterSize)), 0)
               : 0;
}

int32_t YSplitter::HorizontalDividerSize()
{
    YStyle* current = GetStyle();
    return current != nullptr
               ? std::max(current->GetMetric(static_cast<int32_t>(YStyleMetric::HSplitterSize)), 0)
               : 0;
}

// Sizes.

void YSplitter::ComputeLineMinimals()
{
    // The rows go first because this pass also refreshes each cell from its live control; the
    // column pass below reads the widths stored here. Since cells are rewritten, the caller must
    // hold the write lock.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        int32_t tallest = 0;
        for (size_t j = 0; j < m_columns.size(); ++j) {
            Cell& cell = m_cells[i][j];
            if (const YControl* control = LiveControl(cell)) {
                cell.minimalWidth = control->minimalWidth;
                cell.minimalHeight = control->minimalHeight;
            } else if (cell.control != nullptr) {
                // Its pane is gone: the cell is an empty one from now on.
                cell = Cell{1, 1, nullptr};
            }
            tallest = std::max(tallest, cell.minimalHeight);
        }
        // The sum is made in 64 bits so that a pane asking for INT32_MAX does not overflow. A
        // tallest pane of 30 gives a row minimal of 31.
        m_rows[i].minimal = Saturate(int64_t{tallest} + 1);
    }
    for (size_t j = 0; j < m_columns.size(); ++j) {
        int32_t widest = 0;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            widest = std::max(widest, m_cells[i][j].minimalWidth);
        }
        m_columns[j].minimal = Saturate(int64_t{widest} + 1);
    }
}

void YSplitter::GetMinimalContentSize(int32_t& contentWidth, int32_t& contentHeight)
{
    // A write lock although this is a query: ComputeLineMinimals updates the cells and both lists.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    ComputeLineMinimals();
    // Adds the minimals and the dividers between them. Columns of 31, 51 and 41 with dividers of 4
    // need 123 + 8 = 131 pixels. An empty list has no dividers, hence the lower limit of 0.
    const auto sum = [](const std::vector<Size>& list, int32_t dividerSize) {
        int64_t total =
            static_cast<int64_t>(dividerSize) * std::max<int64_t>(static_cast<int64_t>(list.size()) - 1, 0);
        for (const Size& entry : list) {
            total += entry.minimal;
        }
        return Saturate(total);
    };
    contentWidth = sum(m_columns, VerticalDividerSize());
    contentHeight = sum(m_rows, HorizontalDividerSize());
}

void YSplitter::DistributeSizes(int32_t total, std::vector<Size>& list)
{
    // A share below 1 counts as 1, so the sum is at least 1 for any list with entries and the
    // division below never meets zero.
    double sum = 0.0;
    for (const Size& entry : list) {
        sum += std::max(entry.size, 1.0);
    }
    total = std::max(total, 0);
    // When the shares already add up to the total they are left untouched, so repeated layouts of
    // the same area do not shift the dividers.
    if (total != sum) {
        for (Size& entry : list) {
            // Shares of 100 and 300 in a total of 200 become 50 and 150. A share of 0 comes out as
            // 1 and is then raised to its minimal below if the others can spare the pixels.
            entry.size = std::max(std::min(entry.size * total / sum, static_cast<double>(total)), 1.0);
        }
    }
    // Entries below their minimal by whole pixels take them from the others, first come first.
    int64_t need = 0;
    int64_t spare = 0;
    std::vector<int64_t> excess(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        // Positive means pixels to give, negative means pixels missing. Shortfalls of less than
        // one pixel are cut to 0 and ignored.
        excess[i] = WholePixels(list[i].size - list[i].minimal);
        if (excess[i] < 0) {
            need -= excess[i];
        } else {
            spare += excess[i];
        }
    }
    // All or nothing: if the others cannot cover the whole shortage, the proportional sizes stay,
    // even below the minimals. Sizes 50 and 150 with minimals 80 and 51 have a need of 30 and a
    // spare of 99, so the work goes on and ends at 80 and 120.
    if (need <= 0 || spare < need) {
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (excess[i] < 0) {
            list[i].size = list[i].minimal;
        }
    }
    for (size_t i = 0; i < list.size() && need > 0; ++i) {
        if (excess[i] > 0) {
            // No entry gives more than its excess, so none falls below its own minimal. With a
            // need of 30 and excesses of 20 and 50, the first gives 20 and the second 10.
            const int64_t given = std::min(excess[i], need);
            list[i].size -= static_cast<double>(given);
            need -= given;
        }
    }
}

void YSplitter::DragDivider(int32_t position, int32_t divider, int32_t dividerSize, std::vector<Size>& list)
{
    // The last entry has no divider after it, so divider k needs both entry k and entry k + 1.
    if (divider < 0 || static_cast<size_t>(divider) + 1 >= list.size()) {
        return;
    }
    const auto k = static_cast<size_t>(divider);
    // Turns the position along the grid into a size for entry k by taking off the entries and
    // dividers before it. With a first entry of 100 and dividers of 4, position 180 asks entry 1
    // for 76 pixels.
    double wanted = position;
    for (size_t j = 0; j < k; ++j) {
        wanted = std::trunc(wanted - (dividerSize + list[j].size));
    }
    // Only the two neighbours trade pixels; all other dividers keep their distances. Cutting the
    // pair to whole pixels makes both results whole.
    const double pair = std::trunc(list[k].size + list[k + 1].size);
    // The upper limit is applied first and the lower one after it, so entry k wins when both
    // minimals do not fit. For a pair of 200 with minimals 31 and 51, a wish of 180 gives 149 and
    // 51, and a wish of 10 gives 31 and 169.
    double size = std::min(pair - list[k + 1].minimal, wanted);
    if (size < list[k].minimal) {
        size = list[k].minimal;
    }
    list[k].size = size;
    list[k + 1].size = pair - size;
}

std::vector<int32_t> YSplitter::DividerStarts(int32_t origin, int32_t dividerSize,
                                              const std::vector<Size>& list)
{
    // One start fewer than there are entries. From origin 10, with dividers of 4 and sizes 100.7,
    // 50 and 30, the starts are 110 and 164. Layout, painting and hit test all use this list,
    // which keeps them in agreement to the pixel.
    std::vector<int32_t> starts;
    int64_t at = origin;
    for (size_t k = 0; k + 1 < list.size(); ++k) {
        at += WholePixels(list[k].size);
        starts.push_back(Saturate(at));
        at += dividerSize;
    }
    return starts;
}

void YSplitter::UpdateGeometry()
{
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    YPanel::UpdateGeometry();
    // The minimals must be current before DistributeSizes reads them, and this call also empties
    // cells whose pane has gone.
    ComputeLineMinimals();
    const int32_t vertical = VerticalDividerSize();
    const int32_t horizontal = HorizontalDividerSize();
    const auto dividers = [](const std::vector<Size>& list, int32_t dividerSize) {
        return static_cast<int64_t>(dividerSize) *
               std::max<int64_t>(static_cast<int64_t>(list.size()) - 1, 0);
    };
    // Only the room left between the dividers is shared out: a width of 208 with three columns and
    // dividers of 4 leaves 200. In an area narrower than its dividers the result is negative,
    // which DistributeSizes takes as 0.
    DistributeSizes(Saturate(remainingArea.GetWidth() - dividers(m_columns, vertical)), m_columns);
    DistributeSizes(Saturate(remainingArea.GetHeight() - dividers(m_rows, horizontal)), m_rows);

    // A cell ends one pixel before its divider; the next begins one pixel after it.
    const std::vector<int32_t> columnDividers = DividerStarts(remainingArea.left, vertical, m_columns);
    const std::vector<int32_t> rowDividers = DividerStarts(remainingArea.top, horizontal, m_rows);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int32_t top = i == 0 ? remainingArea.top : Saturate(int64_t{rowDividers[i - 1]} + horizontal);
        // Edges are inclusive, hence the -1: a row of 100 pixels starting at 10 ends at 109, and
        // its divider starts at 110.
        const int32_t bottom = Saturate(int64_t{top} + WholePixels(m_rows[i].size) - 1);
        for (size_t j = 0; j < m_columns.size(); ++j) {
            const int32_t left =
                j == 0 ? remainingArea.left : Saturate(int64_t{columnDividers[j - 1]} + vertical);
            const int32_t right = Saturate(int64_t{left} + WholePixels(m_columns[j].size) - 1);
            if (YControl* control = LiveControl(m_cells[i][j])) {
                // The panes are free children, whose positions count from the remaining area.
                control->PlaceInCell(YRect{left - remainingArea.left, top - remainingArea.top,
                                           right - remainingArea.left, bottom - remainingArea.top});
            }
        }
    }
}

void YSplitter::GetAdaptDirections(uint8_t& directions)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    // Bit 1 stands for width and bit 2 for height. A single visible pane with a positive ratio is
    // enough to set a direction; hidden panes and empty cells have no say.
    directions = 0;
    for (const std::vector<Cell>& row : m_cells) {
        for (const Cell& cell : row) {
            const YControl* control = LiveControl(cell);
            if (control == nullptr || !control->visible) {
                continue;
            }
            if (control->layoutRatioX > 0) {
                directions |= 1;
            }
            if (control->layoutRatioY > 0) {
                directions |= 2;
            }
        }
    }
}

// Dividers.

YSplitter::Hit YSplitter::HitTestDividers(int32_t pointX, int32_t pointY, bool remember)
{
    // Remembering writes the drag offsets, so it needs the write lock; a plain query is content
    // with reading.
    YERWLockGuard locking(GetTreeLock(), remember ? YERWLock::ModeWrite : YERWLock::ModeRead);
    Hit hit;
    if (!remainingArea.Contains(pointX, pointY)) {
        return hit;
    }
    const int32_t vertical = VerticalDividerSize();
    const int32_t horizontal = HorizontalDividerSize();
    const std::vector<int32_t> columns = DividerStarts(remainingArea.left, vertical, m_columns);
    for (size_t k = 0; k < columns.size(); ++k) {
        // The range is half open, so a divider of 4 starting at 110 is hit from 110 to 113.
        // Columns and rows are tested independently, and a point on a crossing hits one of each.
        if (pointX >= columns[k] && int64_t{pointX} < int64_t{columns[k]} + vertical) {
            hit.column = static_cast<int32_t>(k);
            if (remember) {
                // The offset keeps the divider from jumping to the pointer when the drag begins.
                // Pressed at 112 on a divider starting at 110, it stays 2 pixels behind the
                // pointer for the whole drag.
                m_dragOffsetX = pointX - columns[k];
            }
            break;
        }
    }
    const std::vector<int32_t> rows = DividerStarts(remainingArea.top, horizontal, m_rows);
    for (size_t k = 0; k < rows.size(); ++k) {
        if (pointY >= rows[k] && int64_t{pointY} < int64_t{rows[k]} + horizontal) {
            hit.row = static_cast<int32_t>(k);
            if (remember) {
                m_dragOffsetY = pointY - rows[k];
            }
            break;
        }
    }
    return hit;
}

YSplitter::Hit YSplitter::GetDraggedDividers()
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    return Hit{m_draggedColumn, m_draggedRow};
}

void YSplitter::Paint(YDrawer& drawer)
{
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    YStyle* current = GetStyle();
    if (current == nullptr) {
        return;
    }
    const int32_t vertical = VerticalDividerSize();
    const int32_t horizontal = HorizontalDividerSize();
    const std::vector<int32_t> columns = DividerStarts(remainingArea.left, vertical, m_columns);
    for (size_t k = 0; k < columns.size(); ++k) {
        // The far edge is inclusive, so the thickness counts from the start less one: start 110
        // and thickness 4 give 110 to 113.
        const YRect bar{columns[k], remainingArea.top, Saturate(int64_t{columns[k]} + vertical - 1),
                        remainingArea.bottom};
        current->DrawSplitter(drawer, bar, 2, m_draggedColumn == static_cast<int32_t>(k));
    }
    const std::vector<int32_t> rows = DividerStarts(remainingArea.top, horizontal, m_rows);
    for (size_t k = 0; k < rows.size(); ++k) {
        const YRect bar{remainingArea.left, rows[k], remainingArea.right,
                        Saturate(int64_t{rows[k]} + horizontal - 1)};
        current->DrawSplitter(drawer, bar, 1, m_draggedRow == static_cast<int32_t>(k));
    }
}

// Input.

bool YSplitter::OnEvent(YSystemEvent& event)
{
    const int32_t pointX = event.x - originX;
    const int32_t pointY = event.y - originY;
    switch (event.type) {
    case YSystemEvent::LeftDown: {
        // The offsets must be remembered at the press, as each later move subtracts them. A hit on
        // a crossing starts a drag in both directions at once.
        const Hit hit = HitTestDividers(pointX, pointY, true);
        if (hit.column >= 0 || hit.row >= 0) {
            {
                YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
                m_draggedColumn = hit.column;
                m_draggedRow = hit.row;
            }
            Invalidate();
        }
        // The press is consumed even when no divider was hit, so YPanel::OnEvent does not see it.
        return true;
    }
    case YSystemEvent::LeftUp: {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        // Both are cleared whether or not a drag was going on; -1 is what Paint, the cursor and
        // the move handler take as no drag.
        m_draggedColumn = -1;
        m_draggedRow = -1;
    }
        Invalidate();
        return true;
    case YSystemEvent::MouseMove: {
        // Moves without the left button go to the panel's own handling; with it they end here,
        // drag or no drag.
        if (!leftPressed) {
            break;
        }
        bool dragged = false;
        {
            YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
            if (m_draggedColumn >= 0) {
                // DragDivider expects the divider's start counted from the grid origin. With the
                // area starting at 10 and an offset of 2, a pointer at 150 gives 138.
                DragDivider(pointX - m_dragOffsetX - remainingArea.left, m_draggedColumn,
                            VerticalDividerSize(), m_columns);
                dragged = true;
            }
            if (m_draggedRow >= 0) {
                DragDivider(pointY - m_dragOffsetY - remainingArea.top, m_draggedRow, HorizontalDividerSize(),
                            m_rows);
                dragged = true;
            }
        }
        // DragDivider changes only the shares. The panes move with the layout, which is asked for
        // once the lock is released and once for both directions.
        if (dragged) {
            UpdateLayout();
        }
        return true;
    }
    default:
        break;
    }
    return YPanel::OnEvent(event);
}

YStdCursor YSplitter::GetCursorType(int32_t pointX, int32_t pointY, YCursor*& cursor)
{
    // A running drag decides before the position does, so the cursor keeps its shape when the
    // pointer runs ahead of a divider stopped by a minimal size.
    Hit hit = GetDraggedDividers();
    if (hit.column < 0 && hit.row < 0) {
        hit = HitTestDividers(pointX, pointY, false);
        if (hit.column < 0 && hit.row < 0) {
            return YPanel::GetCursorType(pointX, pointY, cursor);
        }
    }
    if (hit.column >= 0 && hit.row >= 0) {
        return YStdCursor::Size;
    }
    return hit.column >= 0 ? YStdCursor::ArrowLR : YStdCursor::ArrowUD;
}

// The loader's element and the stored shares.

void YSplitter::LoadFromXml(YXmlItem& item)
{
    YPanel::LoadFromXml(item);
    if (item.HasAttribute("background")) {
        controlType = static_cast<int32_t>(
            item.GetCachedAttribute().ToInt64() != 0 ? YControlType::Control : YControlType::NoBackground);
    }
    // A missing attribute counts as 1, so an element that names neither gets a single cell.
    const auto count = [&item](const char* name) {
        return std::min(YLayoutLimits::Count(item.GetAttribute(YString(name), YString("1")).ToInt64()),
                        LargestLineCount);
    };
    const int32_t columns = count("columns");
    const int32_t rows = count("rows");
    SetGridSize(columns, rows);
    // The children fill the cells row by row, in the order they were made.
    const std::vector<YControl*> children = GetChildren();
    // The loops stop at whichever runs out first. Three children in a 2 by 2 grid take both cells
    // of the first row and the left one of the second; children beyond the last cell get none.
    size_t next = 0;
    for (int32_t row = 0; row < rows && next < children.size(); ++row) {
        for (int32_t column = 0; column < columns && next < children.size(); ++column) {
            SetCellControl(column, row, children[next++]);
        }
    }
}

void YSplitter::SaveState(YXmlItem& item)
{
    YPanel::SaveState(item);
    YERWLockGuard reading(GetTreeLock(), YERWLock::ModeRead);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // The shares are written as the last layout or drag left them. Being proportions, they
        // still fit when the state is read into an area of another size.
        item.SetAttributeNumber(Numbered("row", i), m_rows[i].size);
    }
    for (size_t j = 0; j < m_columns.size(); ++j) {
        item.SetAttributeNumber(Numbered("columns", j), m_columns[j].size);
    }
}

void YSplitter::LoadState(YXmlItem& item)
{
    YPanel::LoadState(item);
    {
        YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
        const auto read = [&item](const YString& name, Size& entry) {
            // A missing attribute keeps the present share. GetCachedAttribute takes no name, so it
            // has to follow this test directly.
            if (!item.HasAttribute(name)) {
                return;
            }
            // A damaged file may hold anything; only a usable share replaces the current one.
            const double stored = item.GetCachedAttribute().ToDouble();
            // Infinities and NaN are refused here because clamping would not remove a NaN. A
            // stored -5 becomes 0, which the next layout raises to at least 1.
            if (std::isfinite(stored)) {
                entry.size = std::clamp(stored, 0.0, LargestStoredShare);
            }
        };
        // Only lines of the present grid are read, so the grid must have its size before the state
        // is loaded; stored entries beyond it are ignored.
        for (size_t i = 0; i < m_rows.size(); ++i) {
            read(Numbered("row", i), m_rows[i]);
        }
        for (size_t j = 0; j < m_columns.size(); ++j) {
            read(Numbered("columns", j), m_columns[j]);
        }
    }
    // The shares take effect at the next layout (the state is read just before a window's first).
    Invalidate();
}
