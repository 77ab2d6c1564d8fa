/*
 * Draws through another drawer with every position shifted by a fixed origin. The simple calls add
 * the origin and go straight to m_inner, which is used without a null check. The composite ones,
 * such as tiling, banded stretching, fitting, bordered layouts and mirrored gradients, split their
 * area in local coordinates and call this class's own simple methods, so they must not add the
 * origin themselves. Rectangles are inclusive: a side from 0 to 9 is ten pixels, and right - left
 * is one less than the width.
 */
#include "windowing/YDrawer.h"

#include <algorithm>

#include "core/YException.h"
#include "core/YList.h"
#include "core/YTranslate.h"
#include "windowing/DrawingTexts.h"
#include "windowing/YBitmap.h"

// A width or height of 0 means that the size is not fixed and is worked out from the inner drawer
// on each request.
YDrawer::YDrawer(YDrawer* inner, int32_t originX, int32_t originY, int32_t width, int32_t height,
                 uint8_t textShadowAlpha) noexcept
    : m_inner(inner), m_originX(originX), m_originY(originY), m_fixedWidth(width), m_fixedHeight(height),
      m_textShadowAlpha(textShadowAlpha)
{
}

YDrawer::~YDrawer() = default;

// Both corners move by the same amount, so the size is kept: with origin (10, 20), {0, 0, 4, 4}
// becomes {10, 20, 14, 24}.
YRect YDrawer::Translate(const YRect& r) const noexcept
{
    return YRect{r.left + m_originX, r.top + m_originY, r.right + m_originX, r.bottom + m_originY};
}

int32_t YDrawer::GetWidth()
{
    // Without a fixed width, this is what remains of the inner drawer to the right of the origin:
    // 200 wide with origin 30 gives 170. It is not clamped, so an origin beyond the inner width
    // gives a negative result.
    return m_fixedWidth != 0 ? m_fixedWidth : m_inner->GetWidth() - m_originX;
}

int32_t YDrawer::GetHeight()
{
    return m_fixedHeight != 0 ? m_fixedHeight : m_inner->GetHeight() - m_originY;
}

YBitmap* YDrawer::GetStdIcon(YStdIcon index)
{
    return m_inner->GetStdIcon(index);
}

YBitmap* YDrawer::GetStdBitmap(YStdBitmap index)
{
    return m_inner->GetStdBitmap(index);
}

YFont* YDrawer::GetFont(YStdFont index)
{
    return m_inner->GetFont(index);
}

YColor YDrawer::GetStdColor(YStdColor index)
{
    return m_inner->GetStdColor(index);
}

int32_t YDrawer::GetMetric(int32_t index)
{
    return m_inner->GetMetric(index);
}

int32_t YDrawer::GetStateMetric()
{
    return m_inner->GetStateMetric();
}

int32_t YDrawer::ScaleX(int32_t length)
{
    // Lengths are scaled, not positions, so the origin plays no part.
    return m_inner->ScaleX(length);
}

int32_t YDrawer::ScaleY(int32_t length)
{
    return m_inner->ScaleY(length);
}

uint8_t YDrawer::GetDrawState()
{
    return m_inner->GetDrawState();
}

void YDrawer::SetDrawState(uint8_t state)
{
    // The state is held by the inner drawer, not here, so a change outlives this object.
    m_inner->SetDrawState(state);
}

YRect YDrawer::GetClipRect()
{
    // Subtracts the origin that SetClipRect adds, so a rectangle read here can be passed back as
    // it is. YClipRectSaver depends on this.
    const YRect clip = m_inner->GetClipRect();
    return YRect{clip.left - m_originX, clip.top - m_originY, clip.right - m_originX,
                 clip.bottom - m_originY};
}

void YDrawer::SetClipRect(const YRect& rectangle)
{
    m_inner->SetClipRect(Translate(rectangle));
}

// Repeats the source rectangle over the destination at its original size, row by row from the top
// left, cutting the last column and row at the edge. The source must not be null. A reversed
// destination draws nothing, since the loops do not start.
void YDrawer::PatBlt(const YRect& destination, YBitmap* source, const YRect& sourceRect, int32_t opacity,
                     YColorOp op)
{
    if (source->GetWidth() < 1 || source->GetHeight() < 1) {
        return;
    }
    // These are last minus first, one less than the size in pixels, hence the + 1 in the steps. A
    // source 0 to 9 wide over a destination 0 to 24 gives w = 9 and tiles 0-9, 10-19 and 20-24.
    const int32_t w = sourceRect.right - sourceRect.left;
    const int32_t h = sourceRect.bottom - sourceRect.top;
    // A reversed source rectangle would step backwards forever.
    if (w < 0 || h < 0) {
        return;
    }
    // 64-bit steps: a tile ending at INT32_MAX must not wrap back to the start.
    for (int64_t y = destination.top; y <= destination.bottom; y += int64_t{h} + 1) {
        for (int64_t x = destination.left; x <= destination.right; x += int64_t{w} + 1) {
            const YRect tile{static_cast<int32_t>(x), static_cast<int32_t>(y),
                             static_cast<int32_t>(std::min<int64_t>(x + w, destination.right)),
                             static_cast<int32_t>(std::min<int64_t>(y + h, destination.bottom))};
            BitBlt(tile, source, sourceRect.left, sourceRect.top, opacity, op);
        }
    }
}

void YDrawer::BitBlt(const YRect& destination, YBitmap* source, int32_t sourceX, int32_t sourceY,
                     int32_t opacity, YColorOp op)
{
    // Only the destination is shifted; sourceX and sourceY are positions inside the bitmap.
    m_inner->BitBlt(Translate(destination), source, sourceX, sourceY, opacity, op);
}

void YDrawer::AlphaMaskBlt(const YRect& destination, YAlphaMask* mask, int32_t maskX, int32_t maskY,
                           YColor color, YColorOp op)
{
    m_inner->AlphaMaskBlt(Translate(destination), mask, maskX, maskY, color, op);
}

void YDrawer::StretchBlt(const YRect& destination, YBitmap* source, const YRect& sourceRect, int32_t opacity,
                         YColorOp op)
{
    m_inner->StretchBlt(Translate(destination), source, sourceRect, opacity, op);
}

// Stretches across the width and repeats down the height, one band per source height, so rows keep
// their original scale.
void YDrawer::StretchBltH(const YRect& destination, YBitmap* source, const YRect& sourceRect, int32_t opacity,
                          YColorOp op)
{
    if (source->GetWidth() < 1 || source->GetHeight() < 1) {
        return;
    }
    const int32_t h = sourceRect.bottom - sourceRect.top;
    // A source whose bottom lies above its top would never reach the destination's end.
    if (h < 0) {
        return;
    }
    for (int64_t b = destination.top; b <= destination.bottom; b += int64_t{h} + 1) {
        const int32_t bandBottom = static_cast<int32_t>(std::min<int64_t>(b + h, destination.bottom));
        const YRect band{destination.left, static_cast<int32_t>(b), destination.right, bandBottom};
        // The source is cut to the height of the band, or a short last band would be squeezed.
        // Source rows 0-3 over destination rows 0-9 give bands 0-3, 4-7 and 8-9, and the last one
        // reads source rows 0-1 only.
        const YRect from{sourceRect.left, sourceRect.top, sourceRect.right,
                         static_cast<int32_t>(sourceRect.top + (bandBottom - b))};
        StretchBlt(band, source, from, opacity, op);
    }
}

// The counterpart of StretchBltH with the axes swapped: it stretches down the height and repeats
// across the width, cutting the source of the last band to the columns that still fit.
void YDrawer::StretchBltV(const YRect& destination, YBitmap* source, const YRect& sourceRect, int32_t opacity,
                          YColorOp op)
{
    if (source->GetWidth() < 1 || source->GetHeight() < 1) {
        return;
    }
    const int32_t w = sourceRect.right - sourceRect.left;
    if (w < 0) {
        return;
    }
    for (int64_t a = destination.left; a <= destination.right; a += int64_t{w} + 1) {
        const int32_t bandRight = static_cast<int32_t>(std::min<int64_t>(a + w, destination.right));
        const YRect band{static_cast<int32_t>(a), destination.top, bandRight, destination.bottom};
        const YRect from{sourceRect.left, sourceRect.top,
                         static_cast<int32_t>(sourceRect.left + (bandRight - a)), sourceRect.bottom};
        StretchBlt(band, source, from, opacity, op);
    }
}

// Places the source in the destination with its proportions kept, shrinking it when it is too
// large but not enlarging it, unless a stretch flag asks for that. Size is settled first, then
// each axis is positioned by its own flags, with centring as the default.
void YDrawer::DrawBitmapFitted(const YRect& d, YBitmap* source, const YRect& s, int32_t fitFlags,
                               int32_t opacity, YColorOp op)
{
    // All sizes here are edge differences, so a source or destination one pixel wide or high
    // counts as 0 and draws nothing. They are 64-bit because they are multiplied below.
    const int64_t sw = int64_t{s.right} - s.left;
    const int64_t sh = int64_t{s.bottom} - s.top;
    const int64_t dw = int64_t{d.right} - d.left;
    const int64_t dh = int64_t{d.bottom} - d.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
        return;
    }
    int64_t w, h;
    if (dw >= sw && dh >= sh) {
        w = sw;
        h = sh;
    } else if (dh * sw < dw * sh) {
        w = (dh * sw) / sh;
        h = dh;
    } else {
        w = dw;
        h = (dw * sh) / sw;
    }

    int64_t x;
    // The flags are tested in order: stretching wins over Left, and Left over Right. Stretching
    // replaces only this axis; the height worked out above stays, so the proportions may change.
    if ((fitFlags & YFitFlags::StretchWidth) != 0) {
        x = d.left;
        w = dw;
    } else if ((fitFlags & YFitFlags::Left) != 0) {
        x = d.left;
    } else if ((fitFlags & YFitFlags::Right) != 0) {
        x = d.right - w;
    } else {
        x = d.left + (dw - w) / 2;
    }
    int64_t y;
    if ((fitFlags & YFitFlags::StretchHeight) != 0) {
        y = d.top;
        h = dh;
    } else if ((fitFlags & YFitFlags::Top) != 0) {
        y = d.top;
    } else if ((fitFlags & YFitFlags::Bottom) != 0) {
        y = d.bottom - h;
    } else {
        // Centres the image: with dh = 60 and h = 30 it starts 15 below the top. An odd spare
        // pixel goes below it.
        y = d.top + (dh - h) / 2;
    }

    const YRect target{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + w),
                       static_cast<int32_t>(y + h)};
    // An unchanged size is copied pixel for pixel, and StretchBlt is used only when at least one
    // side really changes.
    if (w == sw && h == sh) {
        BitBlt(target, source, s.left, s.top, opacity, op);
    } else {
        StretchBlt(target, source, s, opacity, op);
    }
}

void YDrawer::AlignedTextOut(YFont* font, const YRect& rectangle, const YString& text, int32_t alignment,
                             YColor color, YColorOp)
{
    // The inner drawer always draws text with Alphablend.
    m_inner->AlignedTextOut(font, Translate(rectangle), text, alignment, color, YColorOp::Alphablend);
}

void YDrawer::MoveTo(const YPoint& point)
{
    // This drawer keeps no current point of its own. The position is handed to the inner drawer in
    // that drawer's coordinates, and LineTo relies on it there.
    m_inner->MoveTo(YPoint{point.x + m_originX, point.y + m_originY});
}

void YDrawer::LineTo(const YPoint& point, YColor color, YColorOp op)
{
    m_inner->LineTo(YPoint{point.x + m_originX, point.y + m_originY}, color, op);
}

void YDrawer::MoveToDouble(const YDoublePoint& point)
{
    m_inner->MoveToDouble(YDoublePoint{point.x + m_originX, point.y + m_originY});
}

void YDrawer::LineToDouble(const YDoublePoint& point, YColor color, YColorOp op)
{
    m_inner->LineToDouble(YDoublePoint{point.x + m_originX, point.y + m_originY}, color, op);
}

void YDrawer::Rectangle(const YRect& rectangle, YColor color, YColorOp op)
{
    m_inner->Rectangle(Translate(rectangle), color, op);
}

void YDrawer::FillRectangle(const YRect& rectangle, YColor color, YColorOp op)
{
    m_inner->FillRectangle(Translate(rectangle), color, op);
}

void YDrawer::FillRectangleGradient(const YRect& rectangle, YColor first, YColor second, int32_t direction,
                                    YColorOp op)
{
    m_inner->FillRectangleGradient(Translate(rectangle), first, second, direction, op);
}

void YDrawer::RoundRectangle(const YRect& rectangle, int32_t radius, YColor color, YColorOp op)
{
    m_inner->RoundRectangle(Translate(rectangle), radius, color, op);
}

void YDrawer::FillRoundRectangle(const YRect& rectangle, int32_t radius, YColor color, YColorOp op)
{
    m_inner->FillRoundRectangle(Translate(rectangle), radius, color, op);
}

void YDrawer::Circle(int32_t centerX, int32_t centerY, int32_t radius, YColor color, YColorOp op)
{
    // The centre is a position and moves with the origin; the radius is a length and stays as it
    // is.
    m_inner->Circle(centerX + m_originX, centerY + m_originY, radius, color, op);
}

void YDrawer::FillCircle(int32_t centerX, int32_t centerY, int32_t radius, YColor color, YColorOp op)
{
    m_inner->FillCircle(centerX + m_originX, centerY + m_originY, radius, color, op);
}

namespace {

// Shifts a copy, since the caller's list is const and stays in local coordinates.
YList<YPoint> Translated(const YList<YPoint>& points, int32_t dx, int32_t dy)
{
    YList<YPoint> copy(points);
    for (int32_t i = 0; i < copy.GetCount(); ++i) {
        copy[i].x += dx;
        copy[i].y += dy;
    }
    return copy;
}

} // namespace

void YDrawer::PolyLine(const YList<YPoint>& points, YColor color, YColorOp op)
{
    // With a zero origin the list is passed on directly, which saves copying it.
    if (m_originX == 0 && m_originY == 0) {
        m_inner->PolyLine(points, color, op);
    } else {
        m_inner->PolyLine(Translated(points, m_originX, m_originY), color, op);
    }
}

void YDrawer::FillPolygon(const YList<YPoint>& points, YColor color, YColorOp op)
{
    if (m_originX == 0 && m_originY == 0) {
        m_inner->FillPolygon(points, color, op);
    } else {
        m_inner->FillPolygon(Translated(points, m_originX, m_originY), color, op);
    }
}

YColor YDrawer::GetPixel(const YPoint& point)
{
    return m_inner->GetPixel(YPoint{point.x + m_originX, point.y + m_originY});
}

void YDrawer::SetPixel(const YPoint& point, YColor color)
{
    m_inner->SetPixel(YPoint{point.x + m_originX, point.y + m_originY}, color);
}

// Draws one piece of a bitmap in the manner chosen by the mode. StretchVertical scales the height
// and repeats across; StretchHorizontal scales the width and repeats downwards. An unknown mode
// throws, but an empty bitmap returns before the mode is looked at.
void YDrawer::DrawBitmapPart(const YRect& destination, YBitmap* source, const YRect& sourceRect, int32_t mode,
                             int32_t opacity, YColorOp op)
{
    if (source->GetWidth() < 1 || source->GetHeight() < 1) {
        return;
    }
    switch (mode) {
    case YBitmapPartMode::Stretch:
        StretchBlt(destination, source, sourceRect, opacity, op);
        break;
    case YBitmapPartMode::StretchVertical:
        StretchBltV(destination, source, sourceRect, opacity, op);
        break;
    case YBitmapPartMode::StretchHorizontal:
        StretchBltH(destination, source, sourceRect, opacity, op);
        break;
    case YBitmapPartMode::Tile:
        PatBlt(destination, source, sourceRect, opacity, op);
        break;
    default:
        throw YException(YString::Empty,
                         YTranslate(YString(DrawingTexts::InvalidBitmapLayoutFlags), YString::Empty), 0);
    }
}

// Draws a bitmap as a frame of nine parts: corners copied at their original size, edges and centre
// filled by their modes. borders.x is the width of the side columns and borders.y the height of
// the top and bottom rows, the same in source and destination. With borders (10, 10), source {0,
// 0, 29, 29} and destination {0, 0, 99, 39}, the top edge goes from {10, 0, 19, 9} to {10, 0, 89,
// 9} and the centre from {10, 10, 19, 19} to {10, 10, 89, 29}.
void YDrawer::DrawBitmapLayout(const YRect& d, YBitmap* source, const YRect& s, const YPoint& borders,
                               int32_t centerMode, int32_t topBottomMode, int32_t leftRightMode,
                               int32_t opacity, YColorOp op)
{
    if (source->GetWidth() < 1 || source->GetHeight() < 1) {
        return;
    }
    // At equal size all nine parts would land unscaled, so one copy does the work. The modes are
    // not checked on this path.
    if (s.right - s.left == d.right - d.left && s.bottom - s.top == d.bottom - d.top) {
        BitBlt(d, source, s.left, s.top, opacity, op);
        return;
    }
    const int32_t bx = borders.x;
    const int32_t by = borders.y;
    if (by > 0) {
        DrawBitmapPart({d.left + bx, d.top, d.right - bx, d.top + by - 1}, source,
                       {s.left + bx, s.top, s.right - bx, s.top + by - 1}, topBottomMode, opacity, op);
        DrawBitmapPart({d.left + bx, d.bottom - by + 1, d.right - bx, d.bottom}, source,
                       {s.left + bx, s.bottom - by + 1, s.right - bx, s.bottom}, topBottomMode, opacity, op);
        // Corners exist only where both borders do. Without side columns, the top and bottom edges
        // already span the full width.
        if (bx >= 1) {
            BitBlt({d.left, d.top, d.left + bx - 1, d.top + by - 1}, source, s.left, s.top, opacity, op);
            BitBlt({d.left, d.bottom - by + 1, d.left + bx - 1, d.bottom}, source, s.left, s.bottom - by + 1,
                   opacity, op);
            BitBlt({d.right - bx + 1, d.top, d.right, d.top + by - 1}, source, s.right - bx + 1, s.top,
                   opacity, op);
            BitBlt({d.right - bx + 1, d.bottom - by + 1, d.right, d.bottom}, source, s.right - bx + 1,
                   s.bottom - by + 1, opacity, op);
        }
    }
    // When by is 0 these columns run the full height, because no rows were drawn above or below
    // them.
    if (bx > 0) {
        DrawBitmapPart({d.left, d.top + by, d.left + bx - 1, d.bottom - by}, source,
                       {s.left, s.top + by, s.left + bx - 1, s.bottom - by}, leftRightMode, opacity, op);
        DrawBitmapPart({d.right - bx + 1, d.top + by, d.right, d.bottom - by}, source,
                       {s.right - bx + 1, s.top + by, s.right, s.bottom - by}, leftRightMode, opacity, op);
    }
    // With both borders 0 this part is the whole rectangle, so the picture is drawn by centerMode
    // alone.
    DrawBitmapPart({d.left + bx, d.top + by, d.right - bx, d.bottom - by}, source,
                   {s.left + bx, s.top + by, s.right - bx, s.bottom - by}, centerMode, opacity, op);
}

// Runs from the first colour at one edge to the second in the middle and back to the first at the
// opposite edge, as two plain gradients with their colours swapped. A direction other than
// Vertical splits the rectangle into left and right halves.
void YDrawer::FillRectangleMirroredGradient(const YRect& r, YColor first, YColor second, int32_t direction,
                                            YColorOp op)
{
    if (direction == YGradientDirection::Vertical) {
        // The sum is 64-bit so that large coordinates do not overflow. Rows 0 to 9 give m = 4 and
        // halves 0-4 and 5-9; rows 0 to 10 give m = 5, and the first half is one row taller.
        const int32_t m = static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2);
        FillRectangleGradient({r.left, r.top, r.right, m}, first, second, YGradientDirection::Vertical, op);
        FillRectangleGradient({r.left, m + 1, r.right, r.bottom}, second, first, YGradientDirection::Vertical,
                              op);
    } else {
        const int32_t m = static_cast<int32_t>((int64_t{r.left} + r.right) / 2);
        FillRectangleGradient({r.left, r.top, m, r.bottom}, first, second, direction, op);
        FillRectangleGradient({m + 1, r.top, r.right, r.bottom}, second, first, direction, op);
    }
}

void YDrawer::DrawPolyline(std::span<const YDoublePoint> points, YColor color, YColorOp op)
{
    // One point makes no segment, so nothing is drawn and the current point is not moved.
    if (points.size() < 2) {
        return;
    }
    MoveToDouble(points[0]);
    // Each line starts where the previous one ended. The last point is not joined to the first, so
    // the shape stays open.
    for (size_t i = 1; i < points.size(); ++i) {
        LineToDouble(points[i], color, op);
    }
}

void YDrawer::DrawSelectionRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, YStdColor colorIndex)
{
    // The two corners may come in any order, as when a selection is dragged up or to the left.
    const YRect area{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    YColor color = GetStdColor(colorIndex);
    const uint8_t alpha = color.a;
    // Scales the colour's own alpha to about a fifth: 255 gives 256 * 50 >> 8 = 50, and 128 gives
    // 6450 >> 8 = 25. The outline is drawn after the fill with alpha 255, so it stays fully opaque
    // whatever alpha the style colour has.
    color.a = static_cast<uint8_t>(((alpha + 1) * 50) >> 8);
    FillRectangle(area, color, YColorOp::Alphablend);
    color.a = 255;
    Rectangle(area, color, YColorOp::Alphablend);
}

// Reads the old clip rectangle in the initializer, before the body replaces it. With intersect the
// new area can only shrink, which suits nested drawing; without it the given rectangle replaces
// the old one and may reach beyond it.
YClipRectSaver::YClipRectSaver(YDrawer& drawer, const YRect& rectangle, bool intersect)
    : m_drawer(drawer), m_saved(drawer.GetClipRect())
{
    if (intersect) {
        YRect narrowed;
        narrowed.Intersect(rectangle, m_saved);
        m_drawer.SetClipRect(narrowed);
    } else {
        m_drawer.SetClipRect(rectangle);
    }
}

YClipRectSaver::~YClipRectSaver()
{
    // Restores what was in force at construction, so nested savers on one drawer must end in
    // reverse order, as scoped objects do. The drawer is held by reference and has to outlive the
    // saver.
    m_drawer.SetClipRect(m_saved);
}
