// Rounded rectangles and circles of the bitmap drawer: nearly opaque shapes on drawers with system
// shapes go to the system's aliased shapes, all others to the anti-aliased software members.
#include "raster/YDrawerToYBitmap.h"

#include <cstdint>

#include "raster/YCircleRaster.h"
#include "raster/YColorBlender.h"
#include "raster/YRoundRectRaster.h"
#include "windowing/YBitmap.h"
#include "windowing/YSoftwareShapes.h"

namespace {

// The box of a circle for the system's ellipse, kept within the int32 range.
YRect CircleBox(int32_t x, int32_t y, int32_t radius) noexcept
{
    return YRect{YSaturated(int64_t{x} - radius), YSaturated(int64_t{y} - radius),
                 YSaturated(int64_t{x} + radius), YSaturated(int64_t{y} + radius)};
}

} // namespace

void YDrawerToYBitmap::RoundRectangle(const YRect& rectangle, int32_t radius, YColor color, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::RoundRectangle", [&] {
        if (!IsDrawableTarget(*m_target)) {
            return;
        }
        if (TakesSystemShapePath(color, op)) {
            // The radius goes over unreduced as the corner ellipse's size, so the corners get half of it.
            YSoftwareRoundRect(*m_target, rectangle, radius, radius, YSoftwarePen{1, color},
                               YSoftwareBrush::Hollow());
            return;
        }
        YWithColorOp(op, [&](auto o) {
            YBitmapRoundRectangle<decltype(o)::value>(*m_target, rectangle, radius, color);
        });
    });
}

void YDrawerToYBitmap::FillRoundRectangle(const YRect& rectangle, int32_t radius, YColor color, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::FillRoundRectangle", [&] {
        if (!IsDrawableTarget(*m_target)) {
            return;
        }
        if (TakesSystemShapePath(color, op)) {
            YSoftwareRoundRect(*m_target, rectangle, radius, radius, YSoftwarePen{1, color},
                               YSoftwareBrush::Solid(color));
            return;
        }
        YWithColorOp(op, [&](auto o) {
            YBitmapFillRoundRectangle<decltype(o)::value>(*m_target, rectangle, radius, color);
        });
    });
}

void YDrawerToYBitmap::Circle(int32_t centerX, int32_t centerY, int32_t radius, YColor color, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::Circle", [&] {
        if (!IsDrawableTarget(*m_target)) {
            return;
        }
        if (TakesSystemShapePath(color, op)) {
            YSoftwareEllipse(*m_target, CircleBox(centerX, centerY, radius), YSoftwarePen{1, color},
                             YSoftwareBrush::Hollow());
            return;
        }
        const YPoint centre{centerX, centerY};
        YWithColorOp(op,
                     [&](auto o) { YBitmapCircle<decltype(o)::value>(*m_target, centre, radius, color); });
    });
}

void YDrawerToYBitmap::FillCircle(int32_t centerX, int32_t centerY, int32_t radius, YColor color, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::FillCircle", [&] {
        if (!IsDrawableTarget(*m_target)) {
            return;
        }
        if (TakesSystemShapePath(color, op)) {
            YSoftwareEllipse(*m_target, CircleBox(centerX, centerY, radius), YSoftwarePen{1, color},
                             YSoftwareBrush::Solid(color));
            return;
        }
        const YPoint centre{centerX, centerY};
        YWithColorOp(
            op, [&](auto o) { YBitmapFillCircle<decltype(o)::value>(*m_target, centre, radius, color); });
    });
}
