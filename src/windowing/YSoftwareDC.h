// The small software graphics layer that stands in for the system's memory device contexts over
// bitmaps: alpha blending of premultiplied sources (also in bands and tiles), nearest-neighbour
// stretched copies and pen-and-brush rectangles. Both window-system backends render through it,
// so they give the same pixels.
#pragma once

#include <cstdint>

#include "windowing/YColor.h"
#include "windowing/YGeometry.h"

class YBitmap;

// A solid pen of a width in pixels; only its red, green and blue reach the pixels.
struct YSoftwarePen
{
    int32_t width = 1;
    YColor color;
};

// A hollow brush fills nothing; a solid one fills a shape's inside with its red, green and blue.
struct YSoftwareBrush
{
    bool hollow = true;
    YColor color;

    static YSoftwareBrush Hollow() noexcept { return YSoftwareBrush{}; }
    static YSoftwareBrush Solid(YColor color) noexcept { return YSoftwareBrush{false, color}; }
};

class YSoftwareDC
{
public:
    // Over a bitmap's own pixels, clipped to its system clip rectangle (within the bitmap). The
    // bitmap must be a non-empty 32-bit one.
    explicit YSoftwareDC(YBitmap& bitmap) noexcept;
    // Over the bitmap's premultiplied copy, the source of alpha blends. The copy must exist.
    static YSoftwareDC OnPremultiplied(const YBitmap& bitmap) noexcept;
    // Over any block of pixels, row after row.
    YSoftwareDC(uint32_t* pixels, int32_t width, int32_t height, const YRect& clip) noexcept;

    int32_t GetWidth() const noexcept { return m_width; }
    int32_t GetHeight() const noexcept { return m_height; }
    const YRect& GetClip() const noexcept { return m_clip; }

    void SelectPen(const YSoftwarePen& pen) noexcept { m_pen = pen; }
    void SelectBrush(const YSoftwareBrush& brush) noexcept { m_brush = brush; }

    // Rectangles below are inclusive. Pixels outside this context's clip are left alone. A source
    // rectangle that does not lie inside the source throws "GDI operation error." (code 768).

    // Blends the premultiplied source over this context, stretched by nearest neighbour when the
    // sizes differ: with source alpha As and constant alpha K, sa = (As * K + 127) / 255 and each
    // of B, G, R, A becomes min(255, (s * K + 127) / 255 + (d * (255 - sa) + 127) / 255). Without
    // per-pixel alpha, As counts as 255. Nothing for an empty destination.
    void AlphaBlend(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect,
                    uint8_t constantAlpha, bool perPixelAlpha);
    // The same blend pixel by pixel as the rule reads, without the fast spans: what they must match.
    void AlphaBlendReference(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect,
                             uint8_t constantAlpha, bool perPixelAlpha);
    // Stretched across and repeated down in bands of the source's height.
    void AlphaBlendH(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect,
                     uint8_t constantAlpha, bool perPixelAlpha);
    // Stretched down and repeated across in bands of the source's width.
    void AlphaBlendV(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect,
                     uint8_t constantAlpha, bool perPixelAlpha);
    // The source rectangle tiled from the destination's top left corner.
    void AlphaBlendTiled(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect,
                         uint8_t constantAlpha, bool perPixelAlpha);
    // Copies all four bytes of the source's pixels, stretched by nearest neighbour: the source
    // column of destination column x is left + ((2x + 1) * sw) / (2 * dw), rows likewise.
    void StretchBlt(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect);
    // Outline with the pen (inside the rectangle's edges) and inside with the brush. The pixels
    // take the colour's red, green and blue with alpha 0, as the system does on 32-bit bitmaps.
    void Rectangle(const YRect& rectangle);

private:
    void CheckSource(const YRect& sourceRect) const;
    void Blend(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect,
               uint8_t constantAlpha, bool perPixelAlpha, bool plain);
    // For the banded and tiled blends: false when nothing is to be drawn; throws as the first
    // tile's blend would.
    bool CheckFirstTile(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect,
                        bool repeatsAcross, bool repeatsDown) const;
    void FillSpan(int32_t y, int32_t x1, int32_t x2, YColor color) noexcept;

    uint32_t* m_pixels;
    int32_t m_width;
    int32_t m_height;
    YRect m_clip;
    YSoftwarePen m_pen;
    YSoftwareBrush m_brush;
};
