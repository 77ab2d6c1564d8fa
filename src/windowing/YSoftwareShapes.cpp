/*
 * Turns a box into a test on pixel centres and paints what passes it, so rounded rectangles and
 * ellipses share one path. Both public functions build a RoundedBox, differing only in the corner
 * diameters they give it, and hand it to Paint. Paint cuts the box down to the clip, asks the
 * shape about each remaining pixel and its side neighbours, and writes the pen's or brush's colour
 * straight into the bitmap's pixels.
 */
#include "windowing/YSoftwareShapes.h"

#include <algorithm>

#include "core/YException.h"
#include "core/YTranslate.h"
#include "windowing/DrawingTexts.h"
#include "windowing/YBitmap.h"

namespace {

// The shape in continuous coordinates: pixel (x, y) is the unit square from (x, y), its centre at
// (x + 0.5, y + 0.5). Corners are quarter ellipses of semi-axes rx and ry.
class RoundedBox
{
public:
    // Adding 1.0 to the larger side turns the inclusive box into outer edges: pixels 0 to 9 span
    // 0.0 to 10.0, whichever side is given first.
    RoundedBox(const YRect& box, int64_t ellipseWidth, int64_t ellipseHeight) noexcept
        : m_left(std::min(box.left, box.right)), m_top(std::min(box.top, box.bottom)),
          m_right(std::max(box.left, box.right) + 1.0), m_bottom(std::max(box.top, box.bottom) + 1.0)
    {
        const double width = m_right - m_left;
        const double height = m_bottom - m_top;
        // Capping the diameter at the box's width keeps the two corner centres from crossing,
        // which std::clamp in Contains relies on: its lower bound must not exceed its upper one.
        m_rx = std::min(static_cast<double>(ellipseWidth < 0 ? -ellipseWidth : ellipseWidth), width) / 2.0;
        m_ry =
            std::min(static_cast<double>(ellipseHeight < 0 ? -ellipseHeight : ellipseHeight), height) / 2.0;
    }

    // With a box of 0 to 9 both ways and diameters of 4, pixel (0, 0) gives dx = dy = (0.5 - 2) /
    // 2 = -0.75, a sum of 1.125, so it is outside; pixel (1, 0) gives 0.0625 + 0.5625 = 0.625 and
    // is inside.
    bool Contains(int64_t x, int64_t y) const noexcept
    {
        const double px = static_cast<double>(x) + 0.5;
        const double py = static_cast<double>(y) + 0.5;
        if (px < m_left || px > m_right || py < m_top || py > m_bottom) {
            return false;
        }
        // A zero diameter means square corners, and leaving here also avoids dividing by zero
        // below.
        if (m_rx <= 0.0 || m_ry <= 0.0) {
            return true;
        }
        // Distance from the nearest point of the rectangle the corner centres span.
        const double dx = (px - std::clamp(px, m_left + m_rx, m_right - m_rx)) / m_rx;
        const double dy = (py - std::clamp(py, m_top + m_ry, m_bottom - m_ry)) / m_ry;
        return dx * dx + dy * dy <= 1.0;
    }

    double Left() const noexcept { return m_left; }
    double Top() const noexcept { return m_top; }
    double Right() const noexcept { return m_right; }
    double Bottom() const noexcept { return m_bottom; }

private:
    double m_left, m_top, m_right, m_bottom;
    double m_rx = 0.0, m_ry = 0.0;
};

void Paint(YBitmap& bitmap, const RoundedBox& shape, const YSoftwarePen& pen, const YSoftwareBrush& brush)
{
    uint32_t* pixels = bitmap.GetPixels();
    if (pixels == nullptr) {
        throw YException(YString::Empty, YTranslate(YString(DrawingTexts::GDIOperationError), YString::Empty),
                         DrawingTexts::GDIOperationErrorCode);
    }
    YRect visible;
    visible.Intersect(bitmap.HasSysBitmap() ? bitmap.GetSysClipRectangle() : bitmap.GetClipRectangle(),
                      YRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1});
    // The shape's right and bottom edges are exclusive, hence the 1 taken off them below. Where
    // clip and box do not meet, the loops run zero times.
    const int64_t x1 = std::max<int64_t>(visible.left, static_cast<int64_t>(shape.Left()));
    const int64_t x2 = std::min<int64_t>(visible.right, static_cast<int64_t>(shape.Right()) - 1);
    const int64_t y1 = std::max<int64_t>(visible.top, static_cast<int64_t>(shape.Top()));
    const int64_t y2 = std::min<int64_t>(visible.bottom, static_cast<int64_t>(shape.Bottom()) - 1);
    const uint32_t penWord = pen.color.ToWord() & 0x00FFFFFFu;
    const uint32_t brushWord = brush.color.ToWord() & 0x00FFFFFFu;
    for (int64_t y = y1; y <= y2; ++y) {
        uint32_t* row = pixels + y * bitmap.GetWidth();
        for (int64_t x = x1; x <= x2; ++x) {
            if (!shape.Contains(x, y)) {
                continue;
            }
            // Neighbours are tested against the shape, not the clip, so a shape cut by the clip
            // gets no outline along the cut.
            const bool edge = !shape.Contains(x - 1, y) || !shape.Contains(x + 1, y) ||
                              !shape.Contains(x, y - 1) || !shape.Contains(x, y + 1);
            if (edge) {
                row[x] = penWord;
            } else if (!brush.hollow) {
                row[x] = brushWord;
            }
        }
    }
}

} // namespace

void YSoftwareRoundRect(YBitmap& bitmap, const YRect& box, int32_t ellipseWidth, int32_t ellipseHeight,
                        const YSoftwarePen& pen, const YSoftwareBrush& brush)
{
    Paint(bitmap, RoundedBox(box, ellipseWidth, ellipseHeight), pen, brush);
}

void YSoftwareEllipse(YBitmap& bitmap, const YRect& box, const YSoftwarePen& pen, const YSoftwareBrush& brush)
{
    // Widened to 64 bits before subtracting, so extreme coordinates cannot overflow. The 1 counts
    // the inclusive end: 0 to 9 gives a diameter of 10, radii of 5, and corner centres that fall
    // together at 5.0, which makes the shape a full ellipse.
    const int64_t width = static_cast<int64_t>(box.right) - box.left;
    const int64_t height = static_cast<int64_t>(box.bottom) - box.top;
    Paint(bitmap, RoundedBox(box, (width < 0 ? -width : width) + 1, (height < 0 ? -height : height) + 1), pen,
          brush);
}
