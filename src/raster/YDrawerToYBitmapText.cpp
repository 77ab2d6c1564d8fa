// Text output of the bitmap drawer: the optional one-pixel shadow, then the text.
#include "raster/YDrawerToYBitmap.h"
#include "raster/YTextRaster.h"
#include "windowing/YFont.h"

void YDrawerToYBitmap::AlignedTextOut(YFont* font, const YRect& rectangle, const YString& text,
                                      int32_t alignment, YColor color, YColorOp op)
{
    YGuardedDrawing("YDrawerToYBitmap::AlignedTextOut", [&] {
        if (font == nullptr || !IsDrawableTarget(*m_target)) {
            return;
        }
        const uint8_t flags = static_cast<uint8_t>(alignment);
        // Small fonts never get a shadow.
        if (font->GetLineHeight() > 10) {
            // Scales the shadow by the text's own alpha: at 255 the factor is 256 / 256 and the
            // shadow alpha is unchanged, at 127 it is halved.
            const uint32_t shadowAlpha = ((color.a + 1u) * GetTextShadowAlpha()) >> 8;
            if (shadowAlpha != 0) {
                // The shadow takes the inverse of the text colour, so white text gets a black
                // shadow.
                const YColor shadow{static_cast<uint8_t>(255 - color.b), static_cast<uint8_t>(255 - color.g),
                                    static_cast<uint8_t>(255 - color.r), static_cast<uint8_t>(shadowAlpha)};
                // Widening before adding 1 lets an edge at the int32 maximum stay there instead of
                // overflowing.
                const YRect moved{
                    YSaturated(int64_t{rectangle.left} + 1), YSaturated(int64_t{rectangle.top} + 1),
                    YSaturated(int64_t{rectangle.right} + 1), YSaturated(int64_t{rectangle.bottom} + 1)};
                YRaster::DrawText(op, *m_target, moved, text, *font, flags, shadow);
            }
        }
        // Drawn after the shadow so that the text lies on top where they overlap.
        if (color.a != 0) {
            YRaster::DrawText(op, *m_target, rectangle, text, *font, flags, color);
        }
    });
}
