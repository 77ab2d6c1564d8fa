#include "windowing/YSoftwareDC.h"

#include <algorithm>

#include "core/YException.h"
#include "core/YTranslate.h"
#include "windowing/DrawingTexts.h"
#include "windowing/YBitmap.h"

namespace {

[[noreturn]] void ThrowOperationError()
{
    throw YException(YString::Empty, YTranslate(YString(DrawingTexts::GDIOperationError), YString::Empty),
                     DrawingTexts::GDIOperationErrorCode);
}

YRect WithinBitmap(const YRect& clip, int32_t width, int32_t height) noexcept
{
    YRect result;
    result.Intersect(clip, YRect{0, 0, width - 1, height - 1});
    return result;
}

// Nearest-neighbour position in the source of destination offset i out of n, over m source pixels.
inline int32_t Nearest(int64_t i, int64_t n, int64_t m) noexcept
{
    return static_cast<int32_t>(((2 * i + 1) * m) / (2 * n));
}

inline uint32_t Div255(uint32_t v) noexcept
{
    return (v + 127) / 255;
}

template <bool PerPixel> inline uint32_t BlendPixel(uint32_t s, uint32_t d, uint32_t k) noexcept
{
    const uint32_t as = PerPixel ? s >> 24 : 255;
    const uint32_t keep = 255 - Div255(as * k);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t v = Div255(((s >> shift) & 0xFF) * k) + Div255(((d >> shift) & 0xFF) * keep);
        result |= (v > 255 ? 255 : v) << shift;
    }
    return result;
}

template <bool PerPixel>
void BlendRows(uint32_t* target, int32_t targetWidth, const YRect& visible, const YRect& destination,
               const uint32_t* source, int32_t sourceWidth, const YRect& sourceRect, uint32_t k) noexcept
{
    const int64_t dw = destination.GetWidth(), dh = destination.GetHeight();
    const int64_t sw = sourceRect.GetWidth(), sh = sourceRect.GetHeight();
    const bool sameSize = dw == sw && dh == sh;
    for (int32_t y = visible.top; y <= visible.bottom; ++y) {
        const int32_t sy =
            sourceRect.top + (sameSize ? y - destination.top : Nearest(y - destination.top, dh, sh));
        const uint32_t* from = source + static_cast<int64_t>(sy) * sourceWidth + sourceRect.left;
        uint32_t* to = target + static_cast<int64_t>(y) * targetWidth;
        if (sameSize) {
            from += visible.left - destination.left;
            for (int32_t x = visible.left; x <= visible.right; ++x) {
                to[x] = BlendPixel<PerPixel>(*from++, to[x], k);
            }
        } else {
            for (int32_t x = visible.left; x <= visible.right; ++x) {
                to[x] = BlendPixel<PerPixel>(from[Nearest(x - destination.left, dw, sw)], to[x], k);
            }
        }
    }
}

} // namespace

YSoftwareDC::YSoftwareDC(YBitmap& bitmap) noexcept
    : m_pixels(bitmap.GetPixels()), m_width(bitmap.GetWidth()), m_height(bitmap.GetHeight()),
      m_clip(WithinBitmap(bitmap.HasSysBitmap() ? bitmap.GetSysClipRectangle() : bitmap.GetClipRectangle(),
                          bitmap.GetWidth(), bitmap.GetHeight()))
{
}

YSoftwareDC YSoftwareDC::OnPremultiplied(const YBitmap& bitmap) noexcept
{
    return YSoftwareDC(const_cast<uint32_t*>(bitmap.GetPremultiplied()), bitmap.GetWidth(),
                       bitmap.GetHeight(), YRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1});
}

YSoftwareDC::YSoftwareDC(uint32_t* pixels, int32_t width, int32_t height, const YRect& clip) noexcept
    : m_pixels(pixels), m_width(width), m_height(height), m_clip(WithinBitmap(clip, width, height))
{
}

void YSoftwareDC::CheckSource(const YRect& r) const
{
    if (m_pixels == nullptr || r.IsEmpty() || r.left < 0 || r.top < 0 || r.right >= m_width ||
        r.bottom >= m_height) {
        ThrowOperationError();
    }
}

void YSoftwareDC::AlphaBlend(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect,
                             uint8_t constantAlpha, bool perPixelAlpha)
{
    if (destination.IsEmpty()) {
        return;
    }
    source.CheckSource(sourceRect);
    if (m_pixels == nullptr) {
        ThrowOperationError();
    }
    YRect visible;
    visible.Intersect(destination, m_clip);
    if (visible.IsEmpty()) {
        return;
    }
    if (perPixelAlpha) {
        BlendRows<true>(m_pixels, m_width, visible, destination, source.m_pixels, source.m_width, sourceRect,
                        constantAlpha);
    } else {
        BlendRows<false>(m_pixels, m_width, visible, destination, source.m_pixels, source.m_width, sourceRect,
                         constantAlpha);
    }
}

void YSoftwareDC::AlphaBlendH(const YRect& destination, const YSoftwareDC& source, const YRect& s,
                              uint8_t constantAlpha, bool perPixelAlpha)
{
    const int64_t h = int64_t{s.bottom} - s.top;
    // A source whose bottom lies above its top would never reach the destination's end.
    if (h < 0) {
        return;
    }
    for (int64_t b = destination.top; b <= destination.bottom; b += h + 1) {
        const int64_t bandBottom = std::min<int64_t>(b + h, destination.bottom);
        AlphaBlend(
            {destination.left, static_cast<int32_t>(b), destination.right, static_cast<int32_t>(bandBottom)},
            source, {s.left, s.top, s.right, static_cast<int32_t>(s.top + (bandBottom - b))}, constantAlpha,
            perPixelAlpha);
    }
}

void YSoftwareDC::AlphaBlendV(const YRect& destination, const YSoftwareDC& source, const YRect& s,
                              uint8_t constantAlpha, bool perPixelAlpha)
{
    const int64_t w = int64_t{s.right} - s.left;
    if (w < 0) {
        return;
    }
    for (int64_t a = destination.left; a <= destination.right; a += w + 1) {
        const int64_t bandRight = std::min<int64_t>(a + w, destination.right);
        AlphaBlend(
            {static_cast<int32_t>(a), destination.top, static_cast<int32_t>(bandRight), destination.bottom},
            source, {s.left, s.top, static_cast<int32_t>(s.left + (bandRight - a)), s.bottom}, constantAlpha,
            perPixelAlpha);
    }
}

void YSoftwareDC::AlphaBlendTiled(const YRect& destination, const YSoftwareDC& source, const YRect& s,
                                  uint8_t constantAlpha, bool perPixelAlpha)
{
    const int64_t w = int64_t{s.right} - s.left;
    const int64_t h = int64_t{s.bottom} - s.top;
    if (w < 0 || h < 0) {
        return;
    }
    for (int64_t y = destination.top; y <= destination.bottom; y += h + 1) {
        const int64_t tileBottom = std::min<int64_t>(y + h, destination.bottom);
        for (int64_t x = destination.left; x <= destination.right; x += w + 1) {
            const int64_t tileRight = std::min<int64_t>(x + w, destination.right);
            AlphaBlend({static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(tileRight),
                        static_cast<int32_t>(tileBottom)},
                       source,
                       {s.left, s.top, static_cast<int32_t>(s.left + (tileRight - x)),
                        static_cast<int32_t>(s.top + (tileBottom - y))},
                       constantAlpha, perPixelAlpha);
        }
    }
}

void YSoftwareDC::StretchBlt(const YRect& destination, const YSoftwareDC& source, const YRect& sourceRect)
{
    if (destination.IsEmpty()) {
        return;
    }
    source.CheckSource(sourceRect);
    if (m_pixels == nullptr) {
        ThrowOperationError();
    }
    YRect visible;
    visible.Intersect(destination, m_clip);
    if (visible.IsEmpty()) {
        return;
    }
    const int64_t dw = destination.GetWidth(), dh = destination.GetHeight();
    const int64_t sw = sourceRect.GetWidth(), sh = sourceRect.GetHeight();
    for (int32_t y = visible.top; y <= visible.bottom; ++y) {
        const int32_t sy = sourceRect.top + Nearest(y - destination.top, dh, sh);
        const uint32_t* from = source.m_pixels + static_cast<int64_t>(sy) * source.m_width + sourceRect.left;
        uint32_t* to = m_pixels + static_cast<int64_t>(y) * m_width;
        for (int32_t x = visible.left; x <= visible.right; ++x) {
            to[x] = from[Nearest(x - destination.left, dw, sw)];
        }
    }
}

void YSoftwareDC::FillSpan(int32_t y, int32_t x1, int32_t x2, YColor color) noexcept
{
    if (y < m_clip.top || y > m_clip.bottom) {
        return;
    }
    x1 = std::max(x1, m_clip.left);
    x2 = std::min(x2, m_clip.right);
    const uint32_t word = color.ToWord() & 0x00FFFFFFu;
    uint32_t* row = m_pixels + static_cast<int64_t>(y) * m_width;
    for (int32_t x = x1; x <= x2; ++x) {
        row[x] = word;
    }
}

void YSoftwareDC::Rectangle(const YRect& rectangle)
{
    if (m_pixels == nullptr) {
        ThrowOperationError();
    }
    // The system puts the corners in order.
    const int32_t left = std::min(rectangle.left, rectangle.right);
    const int32_t right = std::max(rectangle.left, rectangle.right);
    const int32_t top = std::min(rectangle.top, rectangle.bottom);
    const int32_t bottom = std::max(rectangle.top, rectangle.bottom);
    const int64_t pen = std::max(0, m_pen.width);
    // Rows outside the clip are skipped before the loops, so a huge rectangle costs only its visible rows.
    const int32_t firstRow = std::max(top, m_clip.top);
    const int32_t lastRow = std::min(bottom, m_clip.bottom);
    for (int32_t y = firstRow; y <= lastRow; ++y) {
        const bool edgeRow = y - int64_t{top} < pen || int64_t{bottom} - y < pen;
        if (edgeRow) {
            FillSpan(y, left, right, m_pen.color);
            continue;
        }
        const int32_t innerLeft = static_cast<int32_t>(std::min<int64_t>(left + pen, right + int64_t{1}));
        const int32_t innerRight = static_cast<int32_t>(std::max<int64_t>(right - pen, left - int64_t{1}));
        if (pen > 0) {
            FillSpan(y, left, innerLeft - 1, m_pen.color);
            FillSpan(y, innerRight + 1, right, m_pen.color);
        }
        if (!m_brush.hollow && innerLeft <= innerRight) {
            FillSpan(y, innerLeft, innerRight, m_brush.color);
        }
    }
}
