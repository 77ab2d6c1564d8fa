// Polygon fill over a bitmap: an edge table of the non-horizontal edges, an active edge list kept in
// order of column, and spans formed by the edges' directions, both end columns included. Not
// anti-aliased: every pixel of a span gets the operation's coverage operator at 255.
#pragma once

#include <cstdint>

#include "core/YEnumNames.h"
#include "core/YListFwd.h"
#include "windowing/YBitmap.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

// One edge, seven 32-bit words in this order.
struct YPolygonEdge
{
    int32_t x = 0; // column on the current row
    int32_t y = 0; // the current row, at first the upper end's
    int32_t upperX = 0;
    int32_t upperY = 0; // the smaller row
    int32_t lowerX = 0;
    int32_t lowerY = 0;
    // +1 when the point order runs down the edge (upper to lower end), -1 when it runs up.
    int32_t direction = 0;
};
static_assert(sizeof(YPolygonEdge) == 28, "an edge record is seven words");

namespace YPolygonFill {

// The edge table of a closed chain (the last point joins the first); horizontal edges are left out.
void BuildEdgeTable(const YList<YPoint>& points, YList<YPolygonEdge>& table);
// Ascending by row, then by column, with the list's quicksort: records equal in both keep the order
// that sort leaves, and that order decides the spans on the row of a top vertex.
void SortEdgeTable(YList<YPolygonEdge>& table);
// The column of an edge on a row, exact at both ends (64-bit products, truncated quotient).
int32_t EdgeColumn(const YPolygonEdge& edge, int32_t row) noexcept;

template <YColorOp Op> void FillPolygon(YBitmap& target, const YList<YPoint>& points, YColor color);
// Sorts the table (it is changed) and fills row by row within the clip rectangle.
template <YColorOp Op> void FillPolygonSpans(YBitmap& target, YList<YPolygonEdge>& table, YColor color);

} // namespace YPolygonFill
