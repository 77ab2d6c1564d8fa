// The drawer that renders into a YBitmap in software. Every drawing call picks the colour operation
// once and runs that operation's copy of the pixel loop; a few blits into bitmaps with a system
// bitmap go through the software system-graphics layer instead.
#pragma once

#include <cstdint>
#include <utility>

#include "core/YException.h"
#include "core/YString.h"
#include "windowing/YDrawer.h"

class YBitmap;

// Guarded primitives swallow their failures; each swallowed failure is handed to this sink first
// (the place is the operation's qualified name, the text the exception's message or the
// "SYSTEM EXCEPTION! {0}" text), so tests can fail on any of them. No sink: reports are dropped.
using YDrawingFailureSink = void (*)(const YString& place, const YString& text);
// Installs a sink (null drops reports again); gives the previous one.
YDrawingFailureSink YSetDrawingFailureSink(YDrawingFailureSink sink) noexcept;
void YReportDrawingFailure(const YString& place, const YString& text) noexcept;
// For a caught exception that is not a YException.
void YReportUnexpectedDrawingFailure(const char* place) noexcept;

// Runs a primitive's body; a YException or any other exception ends it silently after a report.
template <class F> void YGuardedDrawing(const char* place, F&& body) noexcept
{
    try {
        std::forward<F>(body)();
    } catch (const YException& e) {
        YReportDrawingFailure(YString(place), e.GetMessage());
    } catch (...) {
        YReportUnexpectedDrawingFailure(place);
    }
}

class YDrawerToYBitmap : public YDrawer
{
public:
    YDrawerToYBitmap() noexcept = default;
    explicit YDrawerToYBitmap(YBitmap* target) noexcept : m_target(target) {}
    ~YDrawerToYBitmap() override;

    YBitmap* GetTarget() const noexcept { return m_target; }
    void SetTarget(YBitmap* target) noexcept { m_target = target; }
    bool GetSystemShapes() const noexcept { return m_systemShapes; }
    void SetSystemShapes(bool on) noexcept { m_systemShapes = on; }

    // The one rule for the kind of target, checked first by every primitive: the primitives draw
    // into 32-bit pixels; a palette bitmap (only the image loaders make one) is refused by all of
    // them alike, drawing nothing and leaving the pens where they were. GetPixel still reads a
    // palette pixel, through the colour table.
    static bool IsDrawableTarget(const YBitmap& target) noexcept;

    // Static services of the renderer and the blits.
    // False for an empty bitmap or when its premultiplied copy cannot be made; makes it if missing.
    static bool PrepareBitmap(YBitmap* bitmap) noexcept;
    // Drops the premultiplied copy after the bitmap's pixels changed.
    static void UpdateBitmap(YBitmap* bitmap) noexcept;
    static void CreateBitmap(YBitmap* bitmap, int32_t width, int32_t height) noexcept;

    int32_t GetWidth() override;
    int32_t GetHeight() override;

    YRect GetClipRect() override;
    void SetClipRect(const YRect& rectangle) override;

    void PatBlt(const YRect& destination, YBitmap* source, const YRect& sourceRect, int32_t opacity,
                YColorOp op) override;
    void BitBlt(const YRect& destination, YBitmap* source, int32_t sourceX, int32_t sourceY, int32_t opacity,
                YColorOp op) override;
    void AlphaMaskBlt(const YRect& destination, YAlphaMask* mask, int32_t maskX, int32_t maskY, YColor color,
                      YColorOp op) override;
    // Defined in YDrawerToYBitmapStretch.cpp.
    void StretchBlt(const YRect& destination, YBitmap* source, const YRect& sourceRect, int32_t opacity,
                    YColorOp op) override;
    void StretchBltH(const YRect& destination, YBitmap* source, const YRect& sourceRect, int32_t opacity,
                     YColorOp op) override;
    void StretchBltV(const YRect& destination, YBitmap* source, const YRect& sourceRect, int32_t opacity,
                     YColorOp op) override;

    // Defined in YDrawerToYBitmapText.cpp.
    void AlignedTextOut(YFont* font, const YRect& rectangle, const YString& text, int32_t alignment,
                        YColor color, YColorOp op) override;

    // Defined in YDrawerToYBitmapLines.cpp.
    void MoveTo(const YPoint& point) override;
    void LineTo(const YPoint& point, YColor color, YColorOp op) override;
    void MoveToDouble(const YDoublePoint& point) override;
    void LineToDouble(const YDoublePoint& point, YColor color, YColorOp op) override;

    void Rectangle(const YRect& rectangle, YColor color, YColorOp op) override;
    void FillRectangle(const YRect& rectangle, YColor color, YColorOp op) override;
    void FillRectangleGradient(const YRect& rectangle, YColor first, YColor second, int32_t direction,
                               YColorOp op) override;

    // Defined in YDrawerToYBitmapRound.cpp.
    void RoundRectangle(const YRect& rectangle, int32_t radius, YColor color, YColorOp op) override;
    void FillRoundRectangle(const YRect& rectangle, int32_t radius, YColor color, YColorOp op) override;
    void Circle(int32_t centerX, int32_t centerY, int32_t radius, YColor color, YColorOp op) override;
    void FillCircle(int32_t centerX, int32_t centerY, int32_t radius, YColor color, YColorOp op) override;

    // Defined in YDrawerToYBitmapLines.cpp.
    void PolyLine(const YList<YPoint>& points, YColor color, YColorOp op) override;
    void FillPolygon(const YList<YPoint>& points, YColor color, YColorOp op) override;

    // Inside the clip rectangle the pixel itself; outside it opaque black.
    YColor GetPixel(const YPoint& point) override;
    // Stores the colour word unchanged inside the clip rectangle.
    void SetPixel(const YPoint& point, YColor color) override;

    // Graph lines and spans with an explicit alpha, drawn straight into a bitmap without a drawer
    // (defined in YDrawerToYBitmapLines.cpp).
    static void DrawLineAlpha(YBitmap& bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1, YColor color,
                              uint8_t alpha) noexcept;
    static void LineToAlpha(YBitmap& bitmap, const YPoint& point, YColor color, uint8_t alpha) noexcept;
    static void HorizontalLineModulateAlpha(YBitmap& bitmap, int32_t xa, int32_t y, int32_t xb, YColor color,
                                            uint8_t alpha) noexcept;
    static void VerticalLineModulateAlpha(YBitmap& bitmap, int32_t x, int32_t ya, int32_t yb, YColor color,
                                          uint8_t alpha) noexcept;

protected:
    // Copy, and Alphablend from a colour alpha of 240 on: what the system's aliased drawing may
    // stand in for.
    static bool SystemMayDraw(YColor color, YColorOp op) noexcept;
    // Shapes go to the system's drawing when the drawer allows it and the target has a system bitmap.
    bool TakesSystemShapePath(YColor color, YColorOp op) const noexcept;

    YBitmap* m_target = nullptr;
    bool m_systemShapes = false;
};
