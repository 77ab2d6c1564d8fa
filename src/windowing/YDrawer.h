// The one drawing interface of the framework. YDrawer itself is also the translating drawer: it
// forwards every call to an inner drawer with its coordinates moved by an origin. YDrawerToYBitmap
// renders into a bitmap; the style drawer answers the style questions.
#pragma once

#include <cstdint>
#include <span>

#include "core/YEnumNames.h"
#include "core/YListFwd.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

class YAlphaMask;
class YBitmap;
class YFont;

// Fit flags of DrawBitmapFitted; the first matching flag of each axis wins.
namespace YFitFlags {
inline constexpr int32_t Left = 1;
inline constexpr int32_t Right = 2;
inline constexpr int32_t StretchWidth = 4;
inline constexpr int32_t Top = 8;
inline constexpr int32_t Bottom = 0x10;
inline constexpr int32_t StretchHeight = 0x20;
} // namespace YFitFlags

// Directions of FillRectangleGradient: 1 varies across, any other value downwards.
namespace YGradientDirection {
inline constexpr int32_t Horizontal = 1;
inline constexpr int32_t Vertical = 2;
} // namespace YGradientDirection

// Modes of DrawBitmapPart and the three modes of DrawBitmapLayout.
namespace YBitmapPartMode {
inline constexpr int32_t Stretch = 0;
inline constexpr int32_t StretchVertical = 1;
inline constexpr int32_t StretchHorizontal = 2;
inline constexpr int32_t Tile = 3;
} // namespace YBitmapPartMode

class YDrawer : public YObject
{
public:
    // A drawer that draws itself: no inner drawer, origin (0, 0), no fixed size.
    YDrawer() noexcept = default;
    // A translating drawer over the inner one. The origin is added to every coordinate passed on;
    // a fixed width or height of 0 means the inner drawer's size less the origin.
    YDrawer(YDrawer* inner, int32_t originX, int32_t originY, int32_t width = 0, int32_t height = 0,
            uint8_t textShadowAlpha = 0) noexcept;
    YDrawer(const YDrawer&) = delete;
    YDrawer& operator=(const YDrawer&) = delete;
    ~YDrawer() override;

    // Size.
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();

    // Style questions: forwarded to the inner drawer.
    virtual YBitmap* GetStdIcon(YStdIcon index);
    virtual YBitmap* GetStdBitmap(YStdBitmap index);
    virtual YFont* GetFont(YStdFont index);
    virtual YColor GetStdColor(YStdColor index);
    virtual int32_t GetMetric(int32_t index);
    virtual int32_t GetStateMetric();
    virtual int32_t ScaleX(int32_t length);
    virtual int32_t ScaleY(int32_t length);
    virtual uint8_t GetDrawState();
    virtual void SetDrawState(uint8_t state);

    // Clipping, in this drawer's coordinates.
    virtual YRect GetClipRect();
    virtual void SetClipRect(const YRect& rectangle);

    // Blits. Source rectangles are inclusive rectangles in the source bitmap; the low byte of the
    // opacity is used.
    virtual void PatBlt(const YRect& destination, YBitmap* source, const YRect& sourceRect, int32_t opacity,
                        YColorOp op);
    virtual void BitBlt(const YRect& destination, YBitmap* source, int32_t sourceX, int32_t sourceY,
                        int32_t opacity, YColorOp op);
    virtual void AlphaMaskBlt(const YRect& destination, YAlphaMask* mask, int32_t maskX, int32_t maskY,
                              YColor color, YColorOp op);
    virtual void StretchBlt(const YRect& destination, YBitmap* source, const YRect& sourceRect,
                            int32_t opacity, YColorOp op);
    // Stretched across the width and repeated down the height.
    virtual void StretchBltH(const YRect& destination, YBitmap* source, const YRect& sourceRect,
                             int32_t opacity, YColorOp op);
    // Stretched down the height and repeated across the width.
    virtual void StretchBltV(const YRect& destination, YBitmap* source, const YRect& sourceRect,
                             int32_t opacity, YColorOp op);
    // Shrunk to fit if needed (never enlarged unless a stretch flag asks) and placed by YFitFlags.
    // The same in every drawer.
    virtual void DrawBitmapFitted(const YRect& destination, YBitmap* source, const YRect& sourceRect,
                                  int32_t fitFlags, int32_t opacity, YColorOp op);

    // Text.
    virtual void AlignedTextOut(YFont* font, const YRect& rectangle, const YString& text, int32_t alignment,
                                YColor color, YColorOp op);

    // Lines. The pen positions live in the target bitmap.
    virtual void MoveTo(const YPoint& point);
    virtual void LineTo(const YPoint& point, YColor color, YColorOp op);
    virtual void MoveToDouble(const YDoublePoint& point);
    virtual void LineToDouble(const YDoublePoint& point, YColor color, YColorOp op);

    // Shapes.
    virtual void Rectangle(const YRect& rectangle, YColor color, YColorOp op);
    virtual void FillRectangle(const YRect& rectangle, YColor color, YColorOp op);
    virtual void FillRectangleGradient(const YRect& rectangle, YColor first, YColor second, int32_t direction,
                                       YColorOp op);
    virtual void RoundRectangle(const YRect& rectangle, int32_t radius, YColor color, YColorOp op);
    virtual void FillRoundRectangle(const YRect& rectangle, int32_t radius, YColor color, YColorOp op);
    virtual void Circle(int32_t centerX, int32_t centerY, int32_t radius, YColor color, YColorOp op);
    virtual void FillCircle(int32_t centerX, int32_t centerY, int32_t radius, YColor color, YColorOp op);
    virtual void PolyLine(const YList<YPoint>& points, YColor color, YColorOp op);
    virtual void FillPolygon(const YList<YPoint>& points, YColor color, YColorOp op);

    // Pixels.
    virtual YColor GetPixel(const YPoint& point);
    virtual void SetPixel(const YPoint& point, YColor color);

    // Built on the slots above.
    // A frame image in nine parts: corners unscaled, edges and centre by their modes
    // (YBitmapPartMode). Throws for a mode outside 0-3 when the first part using it is drawn.
    void DrawBitmapLayout(const YRect& destination, YBitmap* source, const YRect& sourceRect,
                          const YPoint& borders, int32_t centerMode, int32_t topBottomMode,
                          int32_t leftRightMode, int32_t opacity, YColorOp op);
    // One part of a layout; throws YException for a mode outside 0-3.
    void DrawBitmapPart(const YRect& destination, YBitmap* source, const YRect& sourceRect, int32_t mode,
                        int32_t opacity, YColorOp op);
    // From the first colour to the second and back, split at the middle row (direction 2) or column.
    void FillRectangleMirroredGradient(const YRect& rectangle, YColor first, YColor second, int32_t direction,
                                       YColorOp op);
    // Anti-aliased segments through the points; fewer than two points draw nothing.
    void DrawPolyline(std::span<const YDoublePoint> points, YColor color, YColorOp op);
    // The rectangle between two corners in either order: a faint fill of the style colour, then its
    // opaque outline.
    void DrawSelectionRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, YStdColor colorIndex);

    YDrawer* GetInner() const noexcept { return m_inner; }
    int32_t GetOriginX() const noexcept { return m_originX; }
    int32_t GetOriginY() const noexcept { return m_originY; }
    uint8_t GetTextShadowAlpha() const noexcept { return m_textShadowAlpha; }
    void SetTextShadowAlpha(uint8_t alpha) noexcept { m_textShadowAlpha = alpha; }

protected:
    YRect Translate(const YRect& rectangle) const noexcept;

    YDrawer* m_inner = nullptr;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    int32_t m_fixedWidth = 0;
    int32_t m_fixedHeight = 0;
    uint8_t m_textShadowAlpha = 0;
};

// Sets a drawer's clip rectangle for a scope and puts the previous one back at its end.
class YClipRectSaver
{
public:
    // With intersect set, the new clip is the rectangle narrowed to the present clip (may be empty).
    YClipRectSaver(YDrawer& drawer, const YRect& rectangle, bool intersect);
    YClipRectSaver(const YClipRectSaver&) = delete;
    YClipRectSaver& operator=(const YClipRectSaver&) = delete;
    ~YClipRectSaver();

    const YRect& GetSavedRect() const noexcept { return m_saved; }

private:
    YDrawer& m_drawer;
    YRect m_saved;
};
