/*
 * Draws blits, rectangles, gradients and single pixels into a 32-bit bitmap, choosing per call
 * between the software system-graphics layer and the raster loops. The drawing calls refuse a
 * palette target first; the choice then rests on the operation, the colour alpha and whether the
 * target has a system bitmap. Blended blits need the source's premultiplied copy: PrepareBitmap
 * makes it when missing but never compares an existing one with the pixels, so UpdateBitmap has to
 * run after they change. Exceptions in guarded bodies stop at YGuardedDrawing and go to one
 * process-wide sink.
 */
#include "raster/YDrawerToYBitmap.h"

#include <algorithm>
#include <atomic>

#include "raster/YBlitRaster.h"
#include "raster/YRectangleRaster.h"
#include "windowing/YBitmap.h"
#include "windowing/YSoftwareDC.h"

namespace {

// From this colour alpha on, Alphablend shapes are handed to the system like Copy ones.
constexpr uint8_t SystemShapeAlpha = 240;

// Shared by all drawers; atomic, so installing a sink while another thread reports is no data
// race.
std::atomic<YDrawingFailureSink> g_failureSink{nullptr};

} // namespace

YDrawingFailureSink YSetDrawingFailureSink(YDrawingFailureSink sink) noexcept
{
    return g_failureSink.exchange(sink);
}

// A sink must not throw: this function is noexcept, so an exception leaving the sink ends the
// program, and no try block in a caller can catch it.
void YReportDrawingFailure(const YString& place, const YString& text) noexcept
{
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // installs null in between.
    const YDrawingFailureSink sink = g_failureSink.load();
    if (sink != nullptr) {
        sink(place, text);
    }
}

void YReportUnexpectedDrawingFailure(const char* place) noexcept
{
    // Building the strings can itself throw, and this runs inside the catch (...) of a noexcept
    // function, so it needs its own try.
    try {
        // The text is built as the system would show it, then only reported.
        YReportDrawingFailure(YString(place), YSystemExceptionText(YString(place)));
    } catch (...) {
        // No memory for the text: the report is dropped.
    }
}

YDrawerToYBitmap::~YDrawerToYBitmap() = default;

bool YDrawerToYBitmap::IsDrawableTarget(const YBitmap& target) noexcept
{
    return !target.IsPalette();
}

bool YDrawerToYBitmap::PrepareBitmap(YBitmap* bitmap) noexcept
{
    // Stays false when making the copy throws: the guard swallows the exception, and the caller
    // sees only the result.
    bool ready = false;
    YGuardedDrawing("YDrawerToYBitmap::PrepareBitmap", [&] {
        if (bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) {
            return;
        }
        ready = bitmap->HasPremultiplied() || bitmap->CreatePremultiplied() != nullptr;
    });
    return ready;
}

void YDrawerToYBitmap::UpdateBitmap(YBitmap* bitmap) noexcept
{
    YGuardedDrawing("YDrawerToYBitmap::UpdateBitmap", [&] {
        if (bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0) {
            bitmap->DropPremultiplied();
        }
    });
}

void YDrawerToYBitmap::CreateBitmap(YBitmap* bitmap, int32_t width, int32_t height) noexcept
{
    YGuardedDrawing("YDrawerToYBitmap::CreateBitmap", [&] { bitmap->Create(width, height, true); });
}

int32_t YDrawerToYBitmap::GetWidth()
{
    return m_target->GetWidth();
}

int32_t YDrawerToYBitmap::GetHeight()
{
    return m_target->GetHeight();
}

// The clip rectangle is kept by the bitmap, not the drawer, so two drawers over one bitmap share
// it.
YRect YDrawerToYBitmap::GetClipRect()
{
    return m_target->GetClipRectangle();
}

void YDrawerToYBitmap::SetClipRect(const YRect& rectangle)
{
    m_target->SetClipRectangle(rectangle);
}

void YDrawerToYBitmap::PatBlt(const YRect& destination, YBitmap* source, const YRect& sourceRect,
                              int32_t opacity, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::PatBlt", [&] {
        if (!IsDrawableTarget(*m_target)) {
            return;
        }
        if (!PrepareBitmap(source)) {
            return;
        }
        // The pattern rectangle is narrowed to the pattern, so nothing is read outside it.
        YRect pattern;
        // Edges are inclusive, hence the minus 1: for a 16 by 16 source, a request of 8, 8, 31, 31
        // becomes 8, 8, 15, 15.
        pattern.Intersect(sourceRect, YRect{0, 0, source->GetWidth() - 1, source->GetHeight() - 1});
        if (pattern.IsEmpty()) {
            return;
        }
        // Only the low byte of the opacity counts: 256 becomes 0 and -1 becomes 255.
        const uint8_t alpha = static_cast<uint8_t>(opacity);
        if (op == YColorOp::Alphablend && m_target->HasSysBitmap()) {
            YSoftwareDC target(*m_target);
            target.AlphaBlendTiled(destination, YSoftwareDC::OnPremultiplied(*source), pattern, alpha, true);
            return;
        }
        YRaster::PatBlt(op, *m_target, destination, *source, pattern, alpha, destination.left,
                        destination.top);
    });
}

void YDrawerToYBitmap::BitBlt(const YRect& destination, YBitmap* source, int32_t sourceX, int32_t sourceY,
                              int32_t opacity, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::BitBlt", [&] {
        if (!IsDrawableTarget(*m_target)) {
            return;
        }
        // Handled before PrepareBitmap, because Copy needs no premultiplied source; the opacity
        // plays no part in it.
        if (op == YColorOp::Copy) {
            m_target->CopyRectangleFrom(destination, *source, sourceX, sourceY);
            return;
        }
        if (!PrepareBitmap(source)) {
            return;
        }
        const uint8_t alpha = static_cast<uint8_t>(opacity);
        if (op == YColorOp::Alphablend && m_target->HasSysBitmap()) {
            // The source rectangle below takes its size from the destination, so an empty one must
            // leave first.
            if (destination.IsEmpty()) {
                return;
            }
            // Same size as the destination, edges inclusive: destination columns 10 to 19 with
            // sourceX 5 give source columns 5 to 14. The sum is formed in 64 bits because sourceX
            // + destination.right can pass the int32_t range before destination.left is taken off.
            const YRect from{sourceX, sourceY,
                             static_cast<int32_t>(int64_t{sourceX} + destination.right - destination.left),
                             static_cast<int32_t>(int64_t{sourceY} + destination.bottom - destination.top)};
            YSoftwareDC target(*m_target);
            target.AlphaBlend(destination, YSoftwareDC::OnPremultiplied(*source), from, alpha, true);
            return;
        }
        YRaster::BitBlt(op, *m_target, destination, *source, sourceX, sourceY, alpha);
    });
}

void YDrawerToYBitmap::AlphaMaskBlt(const YRect& destination, YAlphaMask* mask, int32_t maskX, int32_t maskY,
                                    YColor color, YColorOp op)
{
    if (!IsDrawableTarget(*m_target)) {
        return;
    }
    YRaster::AlphaMaskBlt(op, *m_target, destination, *mask, maskX, maskY, color);
}

bool YDrawerToYBitmap::SystemMayDraw(YColor color, YColorOp op) noexcept
{
    // At alpha 240 a blend leaves the destination a weight of only 15 in 255, about 6 percent; at
    // 239 the raster loops still do the work.
    return op == YColorOp::Copy || (op == YColorOp::Alphablend && color.a >= SystemShapeAlpha);
}

bool YDrawerToYBitmap::TakesSystemShapePath(YColor color, YColorOp op) const noexcept
{
    return m_systemShapes && m_target->HasSysBitmap() && SystemMayDraw(color, op);
}

void YDrawerToYBitmap::Rectangle(const YRect& rectangle, YColor color, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::Rectangle", [&] {
        if (!IsDrawableTarget(*m_target)) {
            return;
        }
        // Unlike TakesSystemShapePath, this test leaves out m_systemShapes, so a rectangle outline
        // can go to the system layer even when system shapes are switched off.
        if (m_target->HasSysBitmap() && SystemMayDraw(color, op)) {
            YSoftwareDC target(*m_target);
            target.SelectPen(YSoftwarePen{1, color});
            target.SelectBrush(YSoftwareBrush::Hollow());
            target.Rectangle(rectangle);
            return;
        }
        YRaster::Rectangle(op, *m_target, rectangle, color);
    });
}

void YDrawerToYBitmap::FillRectangle(const YRect& rectangle, YColor color, YColorOp op)
{
    if (!IsDrawableTarget(*m_target)) {
        return;
    }
    // The two branches are not interchangeable for an opaque colour: YBlend's Alphablend at alpha
    // 255 turns a channel of 255 into (255 * 255) >> 8 = 254 and keeps the target's own alpha.
    if (op == YColorOp::Copy || (op == YColorOp::Alphablend && color.a == 255)) {
        YRaster::FillRectangleDirect(*m_target, rectangle, color);
    } else {
        YRaster::FillRectangle(op, *m_target, rectangle, color);
    }
}

void YDrawerToYBitmap::FillRectangleGradient(const YRect& rectangle, YColor first, YColor second,
                                             int32_t direction, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::FillRectangleGradient", [&] {
        if (!IsDrawableTarget(*m_target)) {
            return;
        }
        if (rectangle.IsEmpty()) {
            return;
        }
        // Any direction other than Horizontal runs from top to bottom.
        const bool across = direction == YGradientDirection::Horizontal;
        const int64_t start = across ? rectangle.left : rectangle.top;
        const int64_t end = across ? rectangle.right : rectangle.bottom;
        // At least 1, so a rectangle one line thick does not divide by zero; its single line gets
        // t = 0.
        const int64_t n = std::max<int64_t>(1, end - start);
        // Lines outside the clip rectangle would draw nothing: only the visible ones are visited.
        const YRect clip = GetClipRect();
        const int64_t first_ = std::max<int64_t>(start, across ? clip.left : clip.top);
        const int64_t last = std::min<int64_t>(end, across ? clip.right : clip.bottom);
        for (int64_t line = first_; line <= last; ++line) {
            const uint32_t t = static_cast<uint32_t>((255 * (line - start)) / n);
            const auto mix = [t](uint8_t a, uint8_t b) {
                // The weights sum to 255 but the shift divides by 256, so two alphas of 255 mix to
                // 254. An Alphablend gradient between opaque colours therefore takes the blending
                // branch of FillRectangle, not the direct one.
                return static_cast<uint8_t>(((255 - t) * a + t * b) >> 8);
            };
            const YColor color{mix(first.b, second.b), mix(first.g, second.g), mix(first.r, second.r),
                               mix(first.a, second.a)};
            const int32_t at = static_cast<int32_t>(line);
            FillRectangle(across ? YRect{at, rectangle.top, at, rectangle.bottom}
                                 : YRect{rectangle.left, at, rectangle.right, at},
                          color, op);
        }
    });
}

YColor YDrawerToYBitmap::GetPixel(const YPoint& point)
{
    // This is the only bounds check, so the clip rectangle must lie within the bitmap.
    if (!m_target->GetClipRectangle().Contains(point.x, point.y)) {
        return YColor::FromRGBA(0, 0, 0, 255);
    }
    // Rows are exactly GetWidth() entries long without padding, in pixels and palette indices
    // alike, so one offset serves both.
    const int64_t at = static_cast<int64_t>(point.y) * m_target->GetWidth() + point.x;
    if (!IsDrawableTarget(*m_target)) {
        return YColor::FromWord(m_target->GetColorTable()[m_target->GetIndexRows()[at]]);
    }
    return YColor::FromWord(m_target->GetPixels()[at]);
}

void YDrawerToYBitmap::SetPixel(const YPoint& point, YColor color)
{
    // The palette test comes first, so GetPixels is not used on a bitmap that holds indices.
    if (IsDrawableTarget(*m_target) && m_target->GetClipRectangle().Contains(point.x, point.y)) {
        m_target->GetPixels()[static_cast<int64_t>(point.y) * m_target->GetWidth() + point.x] =
            color.ToWord();
    }
}
