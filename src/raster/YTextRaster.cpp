// Text lines of the bitmap drawer, glyph by glyph through the alpha-mask blit.
#include "raster/YTextRaster.h"

#include "controls/YTextLayout.h"
#include "raster/YBlitRaster.h"
#include "windowing/YBitmap.h"
#include "windowing/YFont.h"

namespace YRaster {
namespace {

void DrawLine(YColorOp op, YBitmap& target, const YTextLayout& layout, YFont& font, YColor color)
{
    const YString& text = layout.reader.text;
    // The pen runs in 64 bits: advances, spacing and justification may carry it past the int32 range.
    int64_t penX = layout.x;
    int64_t penY = layout.y;
    int32_t spacesLeft = layout.spaceCount;
    int32_t remainderLeft = layout.justifyRemainder;
    for (int32_t i = 0; i < layout.drawCount; ++i) {
        const YChar ch = YFont::CharAt(text, layout.reader.position + i);
        if (ch < 32 && ch != 9) {
            continue;
        }
        const YFont::Glyph* glyph = font.GetGlyph(ch);
        if (glyph->mask != nullptr) {
            const YAlphaMask& mask = *glyph->mask;
            const int64_t gx = penX + glyph->left;
            const int64_t gy = penY + (int64_t{layout.ascent} - font.GetAscent()) + glyph->top;
            const YRect box{YSaturated(gx), YSaturated(gy), YSaturated(gx + mask.GetWidth() - 1),
                            YSaturated(gy + mask.GetHeight() - 1)};
            // A glyph whose box does not fit the int32 range lies outside every bitmap.
            if (box.left == gx && box.top == gy && box.GetWidth() == mask.GetWidth() &&
                box.GetHeight() == mask.GetHeight()) {
                AlphaMaskBlt(op, target, box, mask, 0, 0, color);
            }
        }
        penX += int64_t{glyph->advanceX} + font.GetCharSpacing() + layout.justifyExtra;
        // The justification remainder goes to the spaces, later ones taking the larger shares.
        if ((ch == 32 || ch == 9) && spacesLeft > 0) {
            const int32_t share = remainderLeft / spacesLeft;
            penX += share;
            remainderLeft -= share;
            --spacesLeft;
        }
        penY += glyph->advanceY;
    }
}

} // namespace

void DrawText(YColorOp op, YBitmap& target, const YRect& rectangle, const YString& text, YFont& font,
              uint8_t flags, YColor color)
{
    if (op < YColorOp::Alphablend || op > YColorOp::AddAndOverflow) {
        return;
    }
    YTextLayout layout;
    layout.Begin(rectangle.left, rectangle.top, rectangle.right, rectangle.bottom,
                 YTextLayoutReader(text, &font), flags);
    for (int32_t line = 0; line < layout.lineCount; ++line) {
        if (line > 0 && !layout.NextLine()) {
            break;
        }
        DrawLine(op, target, layout, font, color);
        if (rectangle.bottom < layout.nextY) {
            break;
        }
    }
}

} // namespace YRaster
