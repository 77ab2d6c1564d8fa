// Polygon fill: the quoted rows (concave, bow-tie, the vertex whose edge order decides its row),
// clipping and huge coordinates, and random polygons filled by the fast path compared pixel for
// pixel with a plain walk of the span rule written here from the rule itself.
#include "raster/YPolygonFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LinesTestSupport.h"
#include "core/YList.h"
#include "raster/YColorBlender.h"
#include "raster/YDrawerToYBitmap.h"

using linestest::ChangedPixels;
using linestest::MakeBitmap;
using linestest::PixelAt;
using linestest::Points;

namespace {

// The columns filled on one row, as sorted inclusive runs.
using Runs = std::vector<std::pair<int32_t, int32_t>>;

// A pixel counts as filled when its word is not zero, so the bitmap must start at zero and the
// colour's word must not be zero. Spans that touch come out as one run: columns 0, 1, 2 and 10
// give {0, 2} and {10, 10}.
Runs RowRuns(const YBitmap& bitmap, int32_t y)
{
    Runs runs;
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
        if (PixelAt(bitmap, x, y) == 0) {
            continue;
        }
        if (!runs.empty() && runs.back().second == x - 1) {
            runs.back().second = x;
        } else {
            runs.push_back({x, x});
        }
    }
    return runs;
}

// Goes into the failure message, so that a failing random polygon can be copied into a table case.
std::string DescribePoints(const std::vector<YPoint>& points)
{
    std::string text;
    for (const YPoint& p : points) {
        text += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    return text;
}

std::string Describe(const Runs& runs)
{
    std::string text;
    for (const auto& [from, to] : runs) {
        text += ' ' + std::to_string(from) + (from == to ? "" : ".." + std::to_string(to));
    }
    return text.empty() ? " (none)" : text;
}

// ---- The reference: the rule step by step, with the list operations it names ----------------------

int32_t ReferenceColumn(const YPolygonEdge& e)
{
    // An edge without height would divide by zero below. ReferenceFill leaves such edges out of
    // its table.
    if (e.lowerY == e.upperY) {
        return e.upperX;
    }
    // Both differences can reach 2^32 - 1, so their product may not fit in 64 bits. The division
    // cuts toward zero and so pulls the column toward the upper end: from (25, 10) to (8, 17), row
    // 11 gives -17 * 1 / 7 = -2 and column 23.
    const __int128 offset = static_cast<__int128>(e.lowerX - static_cast<int64_t>(e.upperX)) *
                            (static_cast<int64_t>(e.y) - e.upperY) /
                            (static_cast<int64_t>(e.lowerY) - e.upperY);
    return static_cast<int32_t>(e.upperX + offset);
}

// The table holds the edges sorted by upper row, the active list those that meet row r. One pass
// paints row r, steps or drops the active edges, adds those that start on the next row and sorts
// by column. The span search relies on that sorting.
template <YColorOp Op> void ReferenceFill(YBitmap& target, const YList<YPoint>& points, YColor color)
{
    YList<YPolygonEdge> table;
    const int32_t n = points.GetCount();
    for (int32_t k = 0; k < n; ++k) {
        // Edge k runs from the previous point to point k, and for k = 0 from the last one, which
        // closes the outline. A single point gives a level edge and fills nothing; two points give
        // the same edge down and up, which paints the line between them.
        const YPoint p = points[k == 0 ? n - 1 : k - 1];
        const YPoint q = points[k];
        if (p.y == q.y) {
            continue;
        }
        const YPoint upper = p.y > q.y ? q : p;
        const YPoint lower = p.y > q.y ? p : q;
        // The current position starts at the upper end. Direction is -1 where the outline runs up
        // the edge and 1 where it runs down.
        table.Append(YPolygonEdge{upper.x, upper.y, upper.x, upper.y, lower.x, lower.y, p.y > q.y ? -1 : 1});
    }
    if (table.GetCount() == 0) {
        return;
    }
    // Two edges leaving one vertex compare equal even when their directions differ, so Sort
    // decides their order. That order can change the filled row, and a tie-break added here could
    // change the result.
    table.Sort(0, table.GetCount() - 1, [](const YPolygonEdge& a, const YPolygonEdge& b) {
        return a.y != b.y ? (a.y < b.y ? -1 : 1) : (a.x < b.x ? -1 : (a.x > b.x ? 1 : 0));
    });

    YList<YPolygonEdge> active;
    // Starts at the topmost row, however far above the clip, and goes down one row at a time. That
    // is too slow for a polygon reaching up to the int32 minimum.
    int32_t r = table[0].upperY;
    int32_t next = 0;
    while (next < table.GetCount() && table[next].upperY == r) {
        active.Append(table[next++]);
    }
    const YRect clip = target.GetClipRectangle();
    const YCoverageBlender<Op> blender(color);
    while (active.GetCount() > 0) {
        if (r > clip.bottom) {
            break;
        }
        if (r >= clip.top) {
            const int32_t count = active.GetCount();
            const auto x = [&](int32_t i) { return active[i].x; };
            const auto dir = [&](int32_t i) { return active[i].direction; };
            // s is the first column of the row still open to painting, i the first edge not yet
            // used. Starting spans no earlier than s keeps a pixel from being blended twice on one
            // row.
            int32_t s = clip.left;
            int32_t i = 0;
            while (i < count) {
                const int32_t d = dir(i);
                const int32_t start = std::max(s, x(i));
                s = start;
                int32_t j = i + 1;
                // Looks for the edge that closes the span opened by edge i. Two neighbours at one
                // column with opposite directions are passed as a pair, and so is an edge that
                // runs the same way as the opening one. Row 8 of the concave case has columns 2,
                // 6, 6, 10, 14 and 20: the pair at 6 is passed and the span ends at 10.
                while (j < count - 1) {
                    if (j < count - 2 && x(j) == x(j + 1) && dir(j) != dir(j + 1)) {
                        j += 2;
                    } else if (dir(j) != d) {
                        break;
                    } else {
                        j += 1;
                    }
                }
                // Extends the span until the next edge has the opening direction or only the last
                // edge is left. Row 2 of the bow-tie has columns 0, 2, 8, 10 with directions -1,
                // 1, 1, -1: the search stops at 2, this step moves on to 8, and the last edge
                // makes a span of its own, 10..10.
                if (j < count && x(j) != x(j - 1) && j < count - 2) {
                    while (dir(j + 1) != d) {
                        j += 1;
                        if (j == count - 2) {
                            break;
                        }
                    }
                }
                // j equals count when the last edge opened the span; the span then ends at that
                // edge's own column.
                int32_t end = x(std::min(j, count - 1));
                i = j + 1;
                if (start > clip.right || end < clip.left) {
                    continue;
                }
                end = std::min(end, clip.right);
                for (int32_t px = start; px <= end; ++px) {
                    blender.Blend(target, px, r, 255);
                }
                s = end + 1;
            }
        }
        // An edge is dropped only after its lower row has been painted, so edges that meet at a
        // vertex are both active there. Remove moves the later edges down by one, hence no
        // increment in that branch.
        for (int32_t i = 0; i < active.GetCount();) {
            YPolygonEdge& e = active[i];
            e.y += 1;
            if (e.y > e.lowerY) {
                active.Remove(i);
                continue;
            }
            // Computed afresh from the edge's ends, so rounding errors do not build up from row to
            // row.
            e.x = ReferenceColumn(e);
            ++i;
        }
        r += 1;
        while (next < table.GetCount() && table[next].upperY == r) {
            active.Append(table[next++]);
        }
        // New edges must have joined before this sort, because the next pass reads columns from
        // left to right. Equal columns report 0, and their resulting order affects how the span
        // search pairs them.
        active.BubbleSort([](const YPolygonEdge& a, const YPolygonEdge& b) {
            return a.x < b.x ? -1 : (a.x > b.x ? 1 : 0);
        });
    }
}

void Fill(YColorOp op, YBitmap& target, const YList<YPoint>& points, YColor color, bool reference)
{
    // YWithColorOp hands the lambda the runtime operation as a compile-time constant, which both
    // fills take as their template argument.
    YWithColorOp(op, [&](auto c) {
        if (reference) {
            ReferenceFill<decltype(c)::value>(target, points, color);
        } else {
            YPolygonFill::FillPolygon<decltype(c)::value>(target, points, color);
        }
    });
}

const YColor Ink = YColor::FromRGBA(200, 100, 50, 255);

} // namespace

TEST(YPolygonFill, QuotedRowsFollowTheSpanRule)
{
    struct Case
    {
        const char* name;
        std::vector<YPoint> points;
        std::map<int32_t, Runs> rows; // the rows checked, with their runs
        int32_t totalPixels;          // -1: not checked
    };
    const Runs none;
    // On row 2 this outline has edges at columns 0, 4, 8 and 8, the last two leaving the vertex
    // (8, 2) in opposite directions. If the first of them has the opening edge's direction, the
    // span ends at 4 and the vertex gets a pixel of its own; otherwise the span reaches 8. Both
    // point orders are listed to fix both results.
    const std::vector<YPoint> outline{{0, 0}, {4, 0}, {4, 6}, {8, 2}, {12, 6}, {12, 10}, {0, 10}};
    const std::vector<YPoint> reversed(outline.rbegin(), outline.rend());
    const Runs wide{{0, 12}};
    // Borders are inclusive, so the rectangle from (2, 2) to (8, 6) has 7 * 5 = 35 pixels.
    const Case cases[] = {
        {"rectangle",
         {{2, 2}, {8, 2}, {8, 6}, {2, 6}},
         {{1, none}, {2, {{2, 8}}}, {6, {{2, 8}}}, {7, none}},
         35},
        {"triangle", {{5, 2}, {25, 10}, {8, 17}}, {{2, {{5, 5}}}, {17, {{8, 8}}}}, -1},
        {"concave",
         {{2, 17}, {2, 2}, {6, 8}, {10, 2}, {10, 12}, {14, 12}, {14, 2}, {20, 2}, {20, 17}},
         {{8, {{2, 10}, {14, 20}}},
          {13, {{2, 20}}},
          {14, {{2, 20}}},
          {15, {{2, 20}}},
          {16, {{2, 20}}},
          {17, {{2, 20}}}},
         -1},
        {"two points",
         {{3, 1}, {9, 7}},
         {{0, none},
          {1, {{3, 3}}},
          {2, {{4, 4}}},
          {3, {{5, 5}}},
          {4, {{6, 6}}},
          {5, {{7, 7}}},
          {6, {{8, 8}}},
          {7, {{9, 9}}}},
         7},
        {"bow-tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {{2, {{0, 8}, {10, 10}}}}, -1},
        {"top vertex, one order",
         outline,
         {{2, {{0, 8}}}, {3, {{0, 4}, {7, 9}}}, {6, wide}, {7, wide}, {8, wide}, {9, wide}, {10, wide}},
         -1},
        {"top vertex, the other order",
         reversed,
         {{2, {{0, 4}, {8, 8}}},
          {3, {{0, 4}, {7, 9}}},
          {6, wide},
          {7, wide},
          {8, wide},
          {9, wide},
          {10, wide}},
         -1},
        {"all points on one row", {{1, 4}, {9, 4}, {5, 4}}, {}, 0},
        {"no points", {}, {}, 0},
    };
    for (const Case& c : cases) {
        YBitmap bitmap;
        MakeBitmap(bitmap, 32, 24);
        YPolygonFill::FillPolygon<YColorOp::Copy>(bitmap, Points(c.points), Ink);
        for (const auto& [row, runs] : c.rows) {
            EXPECT_EQ(Describe(runs), Describe(RowRuns(bitmap, row))) << c.name << ", row " << row;
        }
        if (c.totalPixels >= 0) {
            EXPECT_EQ(static_cast<size_t>(c.totalPixels), ChangedPixels(bitmap).size()) << c.name;
        }
        // Copy stores the colour exactly, alpha included.
        for (const auto& [at, word] : ChangedPixels(bitmap)) {
            ASSERT_EQ(Ink.ToWord(), word) << c.name;
        }
    }

    // Row 10 of the triangle ends exactly at the vertex column.
    YBitmap triangle;
    MakeBitmap(triangle, 32, 24);
    YPolygonFill::FillPolygon<YColorOp::Copy>(triangle, Points({{5, 2}, {25, 10}, {8, 17}}), Ink);
    ASSERT_FALSE(RowRuns(triangle, 10).empty());
    EXPECT_EQ(25, RowRuns(triangle, 10).back().second);
}

TEST(YPolygonFill, ClipCutsRowsAndColumns)
{
    const int32_t big = std::numeric_limits<int32_t>::max();
    const int32_t small = std::numeric_limits<int32_t>::min();
    struct Case
    {
        const char* name;
        std::vector<YPoint> points;
        YRect clip;
    };
    // In the second case about 2^31 rows lie above the clip, so the fill cannot afford to walk
    // down to it row by row. The reference would do just that, which is why the result is checked
    // by count.
    const Case cases[] = {
        {"beyond every side of the clip", {{-5, -5}, {40, -5}, {40, 40}, {-5, 40}}, {3, 4, 10, 12}},
        {"rows at the ends of the int32 range",
         {{small, small}, {big, small}, {big, big}, {small, big}},
         {2, 1, 13, 14}},
    };
    for (const Case& c : cases) {
        YBitmap bitmap;
        MakeBitmap(bitmap, 16, 16);
        bitmap.SetClipRectangle(c.clip);
        YPolygonFill::FillPolygon<YColorOp::Copy>(bitmap, Points(c.points), Ink);
        bitmap.ResetClipRectangle();
        // With inclusive borders the cases expect 8 * 9 = 72 and 12 * 14 = 168 pixels. The count
        // and two opposite corners together pin down the block.
        const int64_t expected = (c.clip.right - c.clip.left + 1) * (c.clip.bottom - c.clip.top + 1);
        EXPECT_EQ(static_cast<size_t>(expected), ChangedPixels(bitmap).size()) << c.name;
        EXPECT_NE(0u, PixelAt(bitmap, c.clip.left, c.clip.top)) << c.name;
        EXPECT_NE(0u, PixelAt(bitmap, c.clip.right, c.clip.bottom)) << c.name;
    }
}

TEST(YPolygonFill, HugeColumnsInterpolateWithoutOverflow)
{
    const int32_t big = std::numeric_limits<int32_t>::max();
    const int32_t small = std::numeric_limits<int32_t>::min();
    // Only the columns are extreme; the rows stay within 0 to 15, so the reference can walk them.
    const std::vector<std::vector<YPoint>> shapes{
        {{small, 0}, {big, 15}, {0, 15}},
        {{big, 0}, {small, 7}, {big, 15}, {3, 9}},
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
        YBitmap fast, reference;
        MakeBitmap(fast, 16, 16);
        MakeBitmap(reference, 16, 16);
        YPolygonFill::FillPolygon<YColorOp::Copy>(fast, Points(shapes[i]), Ink);
        ReferenceFill<YColorOp::Copy>(reference, Points(shapes[i]), Ink);
        EXPECT_TRUE(linestest::SamePixels(reference, fast)) << "shape " << i;
    }

    // The diagonal's column is (2^32 - 1) * (y - min) / (2^32 - 1) = y: a product near 2^63.
    YBitmap corner;
    MakeBitmap(corner, 16, 16);
    YPolygonFill::FillPolygon<YColorOp::Copy>(corner, Points({{small, small}, {big, big}, {small, big}}),
                                              Ink);
    for (int32_t y = 0; y < 16; ++y) {
        // The left edge lies at the int32 minimum and is cut to column 0, so row y runs from 0 to
        // y.
        EXPECT_EQ(Describe({{0, y}}), Describe(RowRuns(corner, y))) << "row " << y;
    }
}

TEST(YPolygonFill, RandomPolygonsMatchThePlainRule)
{
    // The fixed seed repeats the same raw numbers in each run, but the standard leaves open how
    // the distribution maps them, so another standard library may build other polygons.
    std::mt19937 random(20261214);
    auto uniform = [&](int32_t from, int32_t to) {
        return std::uniform_int_distribution<int32_t>(from, to)(random);
    };
    for (int32_t round = 0; round < 600; ++round) {
        // Some polygons keep their points on a coarse grid, so that edges meet on shared rows and
        // columns and the order of equal records matters.
        const int32_t grid = round % 3 == 0 ? 4 : 1;
        const int32_t count = uniform(1, round % 5 == 0 ? 40 : 12);
        std::vector<YPoint> points;
        for (int32_t k = 0; k < count; ++k) {
            // Dividing and multiplying by the grid cuts toward zero: with a grid of 4, 7 becomes 4
            // and -3 becomes 0. The ranges reach past the 64 by 48 bitmap on its four sides, so
            // edges get clipped even under the full clip.
            points.push_back({uniform(-12, 76) / grid * grid, uniform(-12, 60) / grid * grid});
        }
        if (round % 50 == 7) {
            points.push_back({uniform(0, 63), -150000}); // far above the clip
        }
        // Takes operations 1 to 16 in turn, so 600 rounds reach each one at least 37 times.
        const YColorOp op = static_cast<YColorOp>(1 + round % 16);
        const YColor color = YColor::FromWord(random());
        const YRect clip = round % 4 == 0
                               ? YRect{uniform(0, 20), uniform(0, 20), uniform(30, 63), uniform(30, 47)}
                               : YRect{0, 0, 63, 47};

        YBitmap fast, reference;
        MakeBitmap(fast, 64, 48);
        for (int32_t y = 0; y < 48; ++y) {
            for (int32_t x = 0; x < 64; ++x) {
                // On a random background a pixel that is skipped or blended twice is likely to
                // show under operators that read the target, where a plain one could hide it.
                fast.GetPixels()[y * 64 + x] = random();
            }
        }
        reference.CopyFrom(fast);
        fast.SetClipRectangle(clip);
        reference.SetClipRectangle(clip);
        Fill(op, fast, Points(points), color, false);
        Fill(op, reference, Points(points), color, true);
        ASSERT_TRUE(linestest::SamePixels(reference, fast))
            << "round " << round << ", " << count << " points";
    }
}

// ---- A second reference, pixel by pixel from the rule's stated result -----------------------------
// Where every row crosses the boundary once downwards and once upwards (a convex polygon) the fill
// is the polygon itself: a pixel is filled when its centre lies inside or on the boundary, and the
// column of every edge on the row belongs to the fill as well (the column rounds the edge's
// crossing toward its upper end, so it may lie a fraction of a pixel outside). Nothing here walks
// spans or edge lists.

// Whether the point (x, r) lies on the closed polygon's boundary or inside it (crossings of the ray
// to its right, counted with the half-open rule on rows), in exact integer arithmetic.
bool InsideOrOn(const std::vector<YPoint>& points, int64_t x, int64_t r)
{
    // Boundary points return at once, because the crossing count would treat left and right edges
    // differently. For the rest, an odd number of edges to the right means inside.
    bool inside = false;
    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k) {
        const YPoint a = points[k == 0 ? n - 1 : k - 1];
        const YPoint b = points[k];
        const int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
        const bool withinRows = r >= std::min(ay, by) && r <= std::max(ay, by);
        const bool withinColumns = x >= std::min(ax, bx) && x <= std::max(ax, bx);
        // The cross product is zero when the point is in line with the edge, and the range checks
        // keep it between the ends. Level edges matter only here.
        if (withinRows && withinColumns && (bx - ax) * (r - ay) == (by - ay) * (x - ax)) {
            return true;
        }
        // An end exactly on row r is grouped with the smaller rows, so a vertex where the outline
        // passes through the row counts once. Level edges fail this test, which keeps dy from
        // being zero.
        if ((ay > r) != (by > r)) {
            // x < ax + (r - ay) * (bx - ax) / (by - ay), multiplied out by a positive denominator.
            const int64_t dy = by - ay;
            const int64_t lhs = (x - ax) * dy;
            const int64_t rhs = (r - ay) * (bx - ax);
            if (dy > 0 ? lhs < rhs : lhs > rhs) {
                inside = !inside;
            }
        }
    }
    return inside;
}

// The column of an edge on a row it spans: the upper end's column plus the offset rounded toward 0.
bool EdgeColumnOnRow(const std::vector<YPoint>& points, int64_t x, int64_t r)
{
    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k) {
        YPoint upper = points[k == 0 ? n - 1 : k - 1];
        YPoint lower = points[k];
        // A level edge has no single column and would divide by zero; InsideOrOn already accepts
        // its pixels.
        if (upper.y == lower.y) {
            continue;
        }
        if (upper.y > lower.y) {
            std::swap(upper, lower);
        }
        if (r < upper.y || r > lower.y) {
            continue;
        }
        // From (0, 0) to (10, 3), row 1 is crossed at 3.33 and the column is 3. If the polygon
        // lies to the right, pixel 3 is just outside it and is accepted only here.
        const int64_t column =
            upper.x + (int64_t{lower.x} - upper.x) * (r - upper.y) / (int64_t{lower.y} - upper.y);
        if (column == x) {
            return true;
        }
    }
    return false;
}

// Convex hull of the points, counter-clockwise (monotone chain); collinear points are dropped.
std::vector<YPoint> ConvexHull(std::vector<YPoint> points)
{
    std::sort(points.begin(), points.end(),
              [](const YPoint& a, const YPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    // unique removes only neighbouring duplicates, so it depends on the sort before it.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) {
        return points;
    }
    auto cross = [](const YPoint& o, const YPoint& a, const YPoint& b) {
        return (int64_t{a.x} - o.x) * (int64_t{b.y} - o.y) - (int64_t{a.y} - o.y) * (int64_t{b.x} - o.x);
    };
    std::vector<YPoint> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    // Builds the other chain on the way back. t keeps the popping from reaching into the finished
    // first chain. The last point pushed is the starting point again, which resize drops. Points
    // on one straight line end up as two, and the caller skips such a hull.
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// Convex polygons cross every row once downwards and once upwards, where the rule promises the
// polygon's inside with its edge columns; their points may lie outside the bitmap, on shared rows
// or columns, and make slivers thinner than a pixel.
TEST(YPolygonFill, ConvexPolygonsFillTheirInsideAndEdgeColumns)
{
    std::mt19937 random(1214);
    auto uniform = [&](int32_t from, int32_t to) {
        return std::uniform_int_distribution<int32_t>(from, to)(random);
    };
    int32_t compared = 0;
    for (int32_t round = 0; round < 600; ++round) {
        const int32_t spread = round % 3 == 0 ? 8 : 60;
        const int32_t cx = uniform(0, 63), cy = uniform(0, 47);
        const int32_t grid = round % 4 == 0 ? 5 : 1;
        std::vector<YPoint> points;
        const int32_t count = uniform(3, 12);
        for (int32_t k = 0; k < count; ++k) {
            points.push_back({(cx + uniform(-spread, spread)) / grid * grid,
                              (cy + uniform(-spread, spread)) / grid * grid});
        }
        points = ConvexHull(points);
        if (points.size() < 3) {
            continue;
        }
        // Turning the outline round flips the edge directions, and rotating it changes the order
        // in which the edges are met. Neither may change the fill of a convex polygon.
        if (uniform(0, 1) == 1) {
            std::reverse(points.begin(), points.end());
        }
        std::rotate(points.begin(), points.begin() + uniform(0, static_cast<int32_t>(points.size()) - 1),
                    points.end());
        ++compared;
        YBitmap fast;
        MakeBitmap(fast, 64, 48);
        YPolygonFill::FillPolygon<YColorOp::Copy>(fast, Points(points), Ink);
        for (int32_t y = 0; y < 48; ++y) {
            for (int32_t x = 0; x < 64; ++x) {
                const bool expected = InsideOrOn(points, x, y) || EdgeColumnOnRow(points, x, y);
                // Catches missing and surplus pixels alike. Testing for zero is enough because
                // Copy writes opaque ink onto an empty bitmap.
                ASSERT_EQ(PixelAt(fast, x, y) != 0, expected)
                    << "round " << round << " pixel " << x << "," << y << ":" << DescribePoints(points);
            }
        }
    }
    // Collapsed hulls are skipped silently, so this makes sure that most of the 600 rounds were
    // really compared.
    EXPECT_GT(compared, 500);
}

TEST(YPolygonFill, DrawerDispatchesAndSkipsUnknownOperations)
{
    std::vector<std::string> reports;
    // The sink lambda has no captures, so it reaches the local vector through this static pointer.
    static std::vector<std::string>* sinkTarget = nullptr;
    sinkTarget = &reports;
    const YDrawingFailureSink previous = YSetDrawingFailureSink(
        [](const YString& place, const YString&) { sinkTarget->push_back(place.ToStdUtf8()); });

    const std::vector<YPoint> shape{{1, 1}, {9, 2}, {5, 8}};
    for (int32_t op : {0, 17, -1}) {
        YBitmap bitmap;
        MakeBitmap(bitmap, 12, 12);
        YDrawerToYBitmap drawer(&bitmap);
        drawer.FillPolygon(Points(shape), Ink, static_cast<YColorOp>(op));
        EXPECT_TRUE(ChangedPixels(bitmap).empty()) << "op " << op;
    }
    YBitmap viaDrawer, direct;
    MakeBitmap(viaDrawer, 12, 12, 0x80808080u);
    MakeBitmap(direct, 12, 12, 0x80808080u);
    YDrawerToYBitmap drawer(&viaDrawer);
    drawer.FillPolygon(Points(shape), Ink, YColorOp::Darken);
    YPolygonFill::FillPolygon<YColorOp::Darken>(direct, Points(shape), Ink);
    EXPECT_TRUE(linestest::SamePixels(direct, viaDrawer));
    // Without this check, two untouched bitmaps would also pass as equal.
    EXPECT_FALSE(ChangedPixels(viaDrawer, 0x80808080u).empty());

    // The old sink must be back before reports goes out of scope, or a later failure would write
    // to a dead vector. A failed EXPECT above does not leave the function, so this line is still
    // reached.
    YSetDrawingFailureSink(previous);
    EXPECT_TRUE(reports.empty());
}
