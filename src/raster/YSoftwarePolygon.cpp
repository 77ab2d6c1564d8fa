// Aliased polygon: the inside row by row from exact crossings of the row's centre line, then the
// outline as straight pixel runs clipped before they are walked.
#include "raster/YSoftwarePolygon.h"

#include <algorithm>
#include <vector>

#include "core/YException.h"
#include "core/YList.h"
#include "core/YTranslate.h"
#include "raster/YClip.h"
#include "windowing/DrawingTexts.h"
#include "windowing/YBitmap.h"

namespace {

using Wide = __int128;

// Division rounded toward negative infinity. The built-in quotient truncates toward zero, so an
// inexact result with differing signs is one too high: -7 / 2 gives -3 and is lowered to -4.
Wide FloorDiv(Wide num, Wide den) noexcept
{
    Wide q = num / den;
    if (num % den != 0 && (num < 0) != (den < 0)) {
        q -= 1;
    }
    return q;
}

// Alternate rule: on each row the crossings of the line through the pixel centres are paired, and
// the pixels whose centres lie from one crossing up to (not including) the next are filled.
void FillInside(uint32_t* pixels, int64_t width, const YRect& visible, const YList<YPoint>& points,
                uint32_t word)
{
    const int32_t n = points.GetCount();
    int64_t minY = points[0].y;
    int64_t maxY = points[0].y;
    for (const YPoint& p : points) {
        minY = std::min<int64_t>(minY, p.y);
        maxY = std::max<int64_t>(maxY, p.y);
    }
    const int64_t first = std::max<int64_t>(visible.top, minY);
    // Rows run up to maxY - 1 because an edge doesn't count on its lower end's row, so row maxY
    // has no crossings.
    const int64_t last = std::min<int64_t>(visible.bottom, maxY - 1);
    std::vector<int64_t> columns;
    for (int64_t y = first; y <= last; ++y) {
        columns.clear();
        for (int32_t k = 0; k < n; ++k) {
            YPoint a = points[k];
            YPoint b = points[(k + 1) % n];
            // A horizontal edge never crosses a row's centre line, and its zero height would be
            // the divisor below.
            if (a.y == b.y) {
                continue;
            }
            if (a.y > b.y) {
                std::swap(a, b);
            }
            // The upper end's row counts and the lower end's doesn't. A vertex where the outline
            // passes on downward thus gives one crossing, not two, and the crossings on a row stay
            // even in number.
            if (y < a.y || y >= b.y) {
                continue;
            }
            // First pixel whose centre lies at or right of the crossing: ceil(crossing - 0.5).
            const Wide dy = static_cast<Wide>(b.y) - a.y;
            // Crossing minus 0.5, as a fraction over 2 * dy. For an edge from (0, 0) to (3, 4) on
            // row 1 this is 3 * 3 - 4 = 5 over 8, so the first pixel is column 1. The products can
            // exceed 64 bits, hence the wide type.
            const Wide num =
                2 * static_cast<Wide>(a.x) * dy + (static_cast<Wide>(b.x) - a.x) * (2 * (y - a.y) + 1) - dy;
            // The ceiling, taken as the negated floor of the negated value.
            const Wide column = -FloorDiv(-num, 2 * dy);
            columns.push_back(
                static_cast<int64_t>(std::clamp<Wide>(column, INT64_C(-1) << 40, INT64_C(1) << 40)));
        }
        // Edges arrive in point order, so the crossings must be sorted before neighbours can be
        // paired.
        std::sort(columns.begin(), columns.end());
        uint32_t* row = pixels + y * width;
        for (size_t i = 0; i + 1 < columns.size(); i += 2) {
            const int64_t from = std::max<int64_t>(columns[i], visible.left);
            // The second crossing's column is left out: columns 2 and 5 fill pixels 2 to 4, and
            // two equal columns fill nothing.
            const int64_t to = std::min<int64_t>(columns[i + 1] - 1, visible.right);
            for (int64_t x = from; x <= to; ++x) {
                row[x] = word;
            }
        }
    }
}

// Walks a run with an integer error term. dx is kept positive and dy negative, so one error value
// decides both the column step and the row step.
void DrawRun(uint32_t* pixels, int64_t width, const YRect& visible, YPoint a, YPoint b,
             uint32_t word) noexcept
{
    if (!YClipIntegerLine(visible, a, b)) {
        return;
    }
    const int64_t dx = b.x > a.x ? static_cast<int64_t>(b.x) - a.x : static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = -(b.y > a.y ? static_cast<int64_t>(b.y) - a.y : static_cast<int64_t>(a.y) - b.y);
    const int32_t sx = a.x < b.x ? 1 : -1;
    const int32_t sy = a.y < b.y ? 1 : -1;
    int64_t error = dx + dy;
    int32_t x = a.x;
    int32_t y = a.y;
    for (;;) {
        if (visible.Contains(x, y)) {
            pixels[y * width + x] = word;
        }
        // Tested after the store, so both ends are drawn and a run of a single point still gives
        // its pixel.
        if (x == b.x && y == b.y) {
            return;
        }
        // Taken once before either update, so both tests see the same error and a step may go
        // diagonally. From (0, 0) to (4, 2), dx is 4, dy is -2 and the error 2; twice is 4, both
        // tests pass and the walk moves to (1, 1).
        const int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

} // namespace

void YSoftwarePolygon(YBitmap& bitmap, const YList<YPoint>& points, const YSoftwarePen& pen,
                      const YSoftwareBrush& brush)
{
    uint32_t* pixels = bitmap.GetPixels();
    const int32_t n = points.GetCount();
    if (pixels == nullptr || n < 2) {
        throw YException(YString::Empty, YTranslate(YString(DrawingTexts::GDIOperationError), YString::Empty),
                         DrawingTexts::GDIOperationErrorCode);
    }
    // The clip is also cut to the bitmap's own bounds, since the fill and the runs use this
    // rectangle as their limit when indexing pixels.
    YRect visible;
    visible.Intersect(bitmap.HasSysBitmap() ? bitmap.GetSysClipRectangle() : bitmap.GetClipRectangle(),
                      YRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1});
    if (visible.IsEmpty()) {
        return;
    }
    const int64_t width = bitmap.GetWidth();
    // The inside goes first, so that the outline is drawn over it.
    if (!brush.hollow) {
        FillInside(pixels, width, visible, points, brush.color.ToWord() & 0x00FFFFFFu);
    }
    const uint32_t penWord = pen.color.ToWord() & 0x00FFFFFFu;
    // The remainder joins the last point back to the first. Corners shared by two runs are stored
    // twice with the same word, which changes nothing.
    for (int32_t k = 0; k < n; ++k) {
        DrawRun(pixels, width, visible, points[k], points[(k + 1) % n], penWord);
    }
}
