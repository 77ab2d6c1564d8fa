// The polygon fill's row walk. The active list is a plain array: edges that end are dropped in
// place, new ones appended in table order, and an insertion sort keeps equal columns in their
// previous order, which is exactly the order the alternating bubble passes would leave.
#include "raster/YPolygonFill.h"

#include <vector>

#include "core/YList.h"
#include "raster/YColorBlender.h"

namespace YPolygonFill {

namespace {

// Rows above the clip only carry the order of edges that meet on a column; beyond this many the
// walk starts closer to the clip, so that coordinates near the ends of the int32 range cannot make
// it take billions of empty rows.
constexpr int64_t MaxRowsAboveClip = 1 << 16;

int32_t CompareRows(const YPolygonEdge& a, const YPolygonEdge& b) noexcept
{
    if (a.y != b.y) {
        return a.y < b.y ? -1 : 1;
    }
    if (a.x != b.x) {
        return a.x < b.x ? -1 : 1;
    }
    return 0;
}

// Stable: an edge moves left only past edges of a greater column.
void SortByColumn(std::vector<YPolygonEdge>& active) noexcept
{
    for (size_t i = 1; i < active.size(); ++i) {
        if (active[i - 1].x <= active[i].x) {
            continue;
        }
        const YPolygonEdge edge = active[i];
        size_t j = i;
        while (j > 0 && active[j - 1].x > edge.x) {
            active[j] = active[j - 1];
            --j;
        }
        active[j] = edge;
    }
}

// Paints the spans of one row: from an opening edge to the edge of the other direction that closes
// it, passing over turning vertices (two edges of opposite directions on one column) and extending a
// closing edge over further closing edges, but never onto the row's last edge.
template <class Paint>
void PaintRowSpans(const YPolygonEdge* e, int32_t n, const YRect& clip, Paint& paint) noexcept
{
    int32_t s = clip.left;
    int32_t i = 0;
    while (i < n) {
        const int32_t d = e[i].direction;
        const int32_t start = s > e[i].x ? s : e[i].x;
        s = start;
        int32_t j = i + 1;
        while (j < n - 1) {
            if (j < n - 2 && e[j].x == e[j + 1].x && e[j].direction != e[j + 1].direction) {
                j += 2;
            } else if (e[j].direction != d) {
                break;
            } else {
                ++j;
            }
        }
        if (j < n && e[j].x != e[j - 1].x && j < n - 2) {
            while (j < n - 2 && e[j + 1].direction != d) {
                ++j;
            }
        }
        int32_t end = e[j < n - 1 ? j : n - 1].x;
        i = j + 1;
        if (start > clip.right || end < clip.left) {
            continue;
        }
        end = end < clip.right ? end : clip.right;
        if (start <= end) {
            paint(start, end);
        }
        s = end + 1;
    }
}

} // namespace

void BuildEdgeTable(const YList<YPoint>& points, YList<YPolygonEdge>& table)
{
    const int32_t n = points.GetCount();
    for (int32_t k = 0; k < n; ++k) {
        const YPoint& p = points[k == 0 ? n - 1 : k - 1];
        const YPoint& q = points[k];
        if (p.y == q.y) {
            continue;
        }
        YPolygonEdge edge;
        const bool upward = p.y > q.y;
        const YPoint& upper = upward ? q : p;
        const YPoint& lower = upward ? p : q;
        edge.x = upper.x;
        edge.y = upper.y;
        edge.upperX = upper.x;
        edge.upperY = upper.y;
        edge.lowerX = lower.x;
        edge.lowerY = lower.y;
        edge.direction = upward ? -1 : 1;
        table.Append(edge);
    }
}

void SortEdgeTable(YList<YPolygonEdge>& table)
{
    table.Sort(0, table.GetCount() - 1, CompareRows);
}

int32_t EdgeColumn(const YPolygonEdge& edge, int32_t row) noexcept
{
    if (edge.lowerY == edge.upperY) {
        return edge.upperX;
    }
    // (lower x - upper x) * (row - upper y) / (lower y - upper y), truncated toward zero. Each
    // factor is a difference of two int32 values, so the magnitudes' product fits 64 unsigned bits.
    const int64_t a = static_cast<int64_t>(edge.lowerX) - edge.upperX;
    const int64_t b = static_cast<int64_t>(row) - edge.upperY;
    const int64_t c = static_cast<int64_t>(edge.lowerY) - edge.upperY;
    const bool negative = ((a < 0) != (b < 0)) != (c < 0);
    const uint64_t quotient = static_cast<uint64_t>(a < 0 ? -a : a) * static_cast<uint64_t>(b < 0 ? -b : b) /
                              static_cast<uint64_t>(c < 0 ? -c : c);
    const int64_t offset = negative ? -static_cast<int64_t>(quotient) : static_cast<int64_t>(quotient);
    return static_cast<int32_t>(edge.upperX + offset);
}

template <YColorOp Op> void FillPolygon(YBitmap& target, const YList<YPoint>& points, YColor color)
{
    YList<YPolygonEdge> table;
    BuildEdgeTable(points, table);
    FillPolygonSpans<Op>(target, table, color);
}

template <YColorOp Op> void FillPolygonSpans(YBitmap& target, YList<YPolygonEdge>& table, YColor color)
{
    const int32_t count = table.GetCount();
    if (count == 0) {
        return;
    }
    SortEdgeTable(table);
    const YRect clip = target.GetClipRectangle();
    if (clip.IsEmpty()) {
        return;
    }

    int32_t r = table[0].upperY;
    int32_t next = 0;
    std::vector<YPolygonEdge> active;
    if (static_cast<int64_t>(clip.top) - r > MaxRowsAboveClip) {
        // Every edge that spans the starting row, in table order, at its column there.
        r = static_cast<int32_t>(clip.top - MaxRowsAboveClip);
        while (next < count && table[next].upperY <= r) {
            YPolygonEdge edge = table[next++];
            if (edge.lowerY >= r) {
                edge.y = r;
                edge.x = EdgeColumn(edge, r);
                active.push_back(edge);
            }
        }
        SortByColumn(active);
    } else {
        while (next < count && table[next].upperY == r) {
            active.push_back(table[next++]);
        }
    }

    uint32_t* pixels = target.GetPixels();
    const int64_t width = target.GetWidth();
    const uint32_t k = color.ToWord();
    const uint32_t a = (255u * (color.a + 1u)) >> 8;
    auto paint = [&](int32_t r0, int32_t x1, int32_t x2) {
        uint32_t* row = pixels + r0 * width;
        for (int32_t x = x1; x <= x2; ++x) {
            row[x] = YBlend::Apply<Op>(row[x], k, a);
        }
    };

    while (!active.empty()) {
        if (r > clip.bottom) {
            break;
        }
        if (r >= clip.top) {
            auto paintRow = [&](int32_t x1, int32_t x2) { paint(r, x1, x2); };
            PaintRowSpans(active.data(), static_cast<int32_t>(active.size()), clip, paintRow);
        }
        size_t kept = 0;
        for (size_t i = 0; i < active.size(); ++i) {
            YPolygonEdge edge = active[i];
            edge.y += 1;
            if (edge.y > edge.lowerY) {
                continue;
            }
            edge.x = EdgeColumn(edge, edge.y);
            active[kept++] = edge;
        }
        active.resize(kept);
        r += 1;
        while (next < count && table[next].upperY == r) {
            active.push_back(table[next++]);
        }
        SortByColumn(active);
    }
}

#define Y_POLYGON_FILL_MEMBERS(OP)                                                                           \
    template void FillPolygon<YColorOp::OP>(YBitmap&, const YList<YPoint>&, YColor);                         \
    template void FillPolygonSpans<YColorOp::OP>(YBitmap&, YList<YPolygonEdge>&, YColor);

Y_POLYGON_FILL_MEMBERS(Alphablend)
Y_POLYGON_FILL_MEMBERS(Modulate)
Y_POLYGON_FILL_MEMBERS(Copy)
Y_POLYGON_FILL_MEMBERS(Overlay)
Y_POLYGON_FILL_MEMBERS(Color)
Y_POLYGON_FILL_MEMBERS(Invert)
Y_POLYGON_FILL_MEMBERS(Add)
Y_POLYGON_FILL_MEMBERS(Subtract)
Y_POLYGON_FILL_MEMBERS(Lighten)
Y_POLYGON_FILL_MEMBERS(Darken)
Y_POLYGON_FILL_MEMBERS(Difference)
Y_POLYGON_FILL_MEMBERS(IncContrast)
Y_POLYGON_FILL_MEMBERS(DecContrast)
Y_POLYGON_FILL_MEMBERS(LightenByContrast)
Y_POLYGON_FILL_MEMBERS(DarkenByContrast)
Y_POLYGON_FILL_MEMBERS(AddAndOverflow)

#undef Y_POLYGON_FILL_MEMBERS

} // namespace YPolygonFill
