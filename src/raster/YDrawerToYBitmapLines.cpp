// Lines, polylines, polygons and the explicit-alpha graph lines of the bitmap drawer. The pens live
// in the target bitmap, so every drawer over one bitmap continues from the same point.
#include "core/YList.h"
#include "raster/YColorBlender.h"
#include "raster/YDrawerToYBitmap.h"
#include "raster/YLineRaster.h"
#include "raster/YPolygonFill.h"
#include "raster/YSoftwarePolygon.h"
#include "windowing/YBitmap.h"

void YDrawerToYBitmap::MoveTo(const YPoint& point)
{
    // Nothing is drawn, so there is no palette test: the position is stored even on a bitmap that
    // LineTo refuses.
    m_target->SetPenPosition(point);
}

void YDrawerToYBitmap::LineTo(const YPoint& point, YColor color, YColorOp op)
{
    if (!IsDrawableTarget(*m_target)) {
        return;
    }
    // The argument c is an empty object whose type carries the operation, so decltype(c)::value is
    // a compile-time constant and picks the matching copy of the loop. For None or an unknown
    // value the lambda is not called, so neither the line nor any pen change in LineTo happens.
    YWithColorOp(op, [&](auto c) { YLineRaster::LineTo<decltype(c)::value>(*m_target, point, color); });
}

void YDrawerToYBitmap::MoveToDouble(const YDoublePoint& point)
{
    m_target->SetDoublePenPosition(point);
}

void YDrawerToYBitmap::LineToDouble(const YDoublePoint& point, YColor color, YColorOp op)
{
    if (!IsDrawableTarget(*m_target)) {
        return;
    }
    // The point's type selects the YDoublePoint overload of LineTo.
    YWithColorOp(op, [&](auto c) { YLineRaster::LineTo<decltype(c)::value>(*m_target, point, color); });
}

void YDrawerToYBitmap::PolyLine(const YList<YPoint>& points, YColor color, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::PolyLine", [&] {
        if (!IsDrawableTarget(*m_target)) {
            return;
        }
        // Needs system shapes switched on, a system bitmap, and either Copy or Alphablend with a
        // colour alpha of at least 240; otherwise the raster loop draws.
        if (TakesSystemShapePath(color, op)) {
            // A closed outline; the pen stays where it was.
            YSoftwarePolygon(*m_target, points, YSoftwarePen{1, color}, YSoftwareBrush::Hollow());
            return;
        }
        YWithColorOp(op,
                     [&](auto c) { YLineRaster::PolyLine<decltype(c)::value>(*m_target, points, color); });
    });
}

void YDrawerToYBitmap::FillPolygon(const YList<YPoint>& points, YColor color, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::FillPolygon", [&] {
        if (!IsDrawableTarget(*m_target)) {
            return;
        }
        if (TakesSystemShapePath(color, op)) {
            // Pen and brush share one colour, so the outline merges with the filled area.
            YSoftwarePolygon(*m_target, points, YSoftwarePen{1, color}, YSoftwareBrush::Solid(color));
            return;
        }
        YWithColorOp(
            op, [&](auto c) { YPolygonFill::FillPolygon<decltype(c)::value>(*m_target, points, color); });
    });
}

void YDrawerToYBitmap::DrawLineAlpha(YBitmap& bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                     YColor color, uint8_t alpha) noexcept
{
    // The static functions test the bitmap they are given; no drawer or m_target is involved.
    if (!IsDrawableTarget(bitmap)) {
        return;
    }
    YLineRaster::DrawLineAlpha(bitmap, x0, y0, x1, y1, color, alpha);
}

void YDrawerToYBitmap::LineToAlpha(YBitmap& bitmap, const YPoint& point, YColor color, uint8_t alpha) noexcept
{
    if (!IsDrawableTarget(bitmap)) {
        return;
    }
    // No start point is passed: the line continues from the pen kept in the bitmap, so that has to
    // be set beforehand.
    YLineRaster::LineToAlpha(bitmap, point, color, alpha);
}

// The row stands between the two x ends. All three are int32_t, so the compiler does not notice
// swapped arguments.
void YDrawerToYBitmap::HorizontalLineModulateAlpha(YBitmap& bitmap, int32_t xa, int32_t y, int32_t xb,
                                                   YColor color, uint8_t alpha) noexcept
{
    if (!IsDrawableTarget(bitmap)) {
        return;
    }
    YLineRaster::HorizontalLineModulateAlpha(bitmap, xa, y, xb, color, alpha);
}

// Here the fixed column comes first, followed by the two y ends, unlike the horizontal version.
void YDrawerToYBitmap::VerticalLineModulateAlpha(YBitmap& bitmap, int32_t x, int32_t ya, int32_t yb,
                                                 YColor color, uint8_t alpha) noexcept
{
    if (!IsDrawableTarget(bitmap)) {
        return;
    }
    YLineRaster::VerticalLineModulateAlpha(bitmap, x, ya, yb, color, alpha);
}
