// Drawing rich-text documents: pillow backgrounds, borders and inverse video of items, paragraphs
// line by line on a common baseline, table rows and cells, and the block and inline objects.
#include <algorithm>
#include <cmath>

#include "controls/YSTML.h"
#include "controls/YSTMLLineBreaker.h"
#include "windowing/YBitmap.h"
#include "windowing/YDrawer.h"
#include "windowing/YFont.h"
#include "windowing/YGeometry.h"

namespace {

// Paints an item tree that has already been laid out. DrawInRectangle takes the layout lock, lays
// the tree out and then starts Draw at the root. Containers stack their children by the heights
// that layout stored, while rows work out cell widths and paragraphs break their lines again for
// the rectangle they get. Containers, rows, cells and paragraphs call DrawBackground, and its
// result tells their content whether to draw inverted, so the flag travels down the tree.
// Rectangles are inclusive on every side, and positions are summed in 64 bits and saturated when
// handed on.
constexpr YColorOp Blend = YColorOp::Alphablend;

// Replaces each colour channel by 255 minus itself and keeps alpha, so black text turns white and
// red turns cyan. Compare ValueInverted, which keeps the hue.
YColor Inverted(YColor color)
{
    // The braces take blue, green, red, alpha in that order, here and wherever a YColor is built
    // from channels.
    return YColor{static_cast<uint8_t>(255 - color.b), static_cast<uint8_t>(255 - color.g),
                  static_cast<uint8_t>(255 - color.r), color.a};
}

// Relative luminance as used for contrast ratios: 0 for black, 1 for white, with green weighing
// most.
double Luminance(YColor color)
{
    // Undoes the sRGB gamma before weighting. Channel values up to 10 take the linear branch (10 /
    // 255 = 0.0392); 128 takes the power branch and gives about 0.216, not 0.5.
    const auto channel = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.r) + 0.7152 * channel(color.g) + 0.0722 * channel(color.b);
}

// The light and dark colours are shades of surfaces and may lie close to the ground under the
// text: such a run moves toward the text colour until it reads on that ground.
YColor ReadableShade(YColor color, YColor text, YColor ground)
{
    // A ground pixel with alpha 0 gives no colour to compare with, so the shade stays as it is.
    if (ground.a == 0) {
        return color;
    }
    const double lg = Luminance(ground);
    const YColor from = color;
    // The contrast is tested before each mix, so a colour that already reads is returned
    // untouched. Step 16 mixes in the whole text colour, which bounds the loop and is the furthest
    // the shade can move.
    for (int32_t step = 1; step <= 16; ++step) {
        const double lc = Luminance(color);
        // Contrast ratio of the lighter to the darker luminance. The 0.05 terms keep black from
        // dividing by zero; black on white gives 1.05 / 0.05 = 21.
        if ((std::max(lc, lg) + 0.05) / (std::min(lc, lg) + 0.05) >= 4.5) {
            break;
        }
        // Mixes from the starting colour, not from the last result, so the steps are even: 200
        // toward 0 is 150 at step 4 and 100 at step 8.
        const auto mix = [step](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(a + (static_cast<int32_t>(b) - a) * step / 16);
        };
        color = YColor{mix(from.b, text.b), mix(from.g, text.g), mix(from.r, text.r), from.a};
    }
    return color;
}

// Flips only the brightness and keeps hue and saturation: a value of 55 becomes 200, so a dark
// blue becomes a bright blue and not a yellow.
YColor ValueInverted(YColor color)
{
    uint8_t hue = 0;
    uint8_t saturation = 0;
    uint8_t value = 0;
    color.GetHSV(hue, saturation, value);
    color.SetHSV(hue, saturation, static_cast<uint8_t>(255 - value));
    return color;
}

// Multiplies two alphas of 0 to 255. The + 1 makes an opaque colour neutral: 255 with 255 gives
// 255 * 256 >> 8 = 255, and 128 with 127 gives 64. If either is 0 the result is 0.
uint8_t ScaledAlpha(uint8_t alpha, uint8_t colorAlpha)
{
    return static_cast<uint8_t>((alpha * (colorAlpha + 1)) >> 8);
}

// A position along a span of pixels; a fraction that is not a number counts as 0.
int32_t PixelAt(int32_t left, int32_t span, double fraction)
{
    const double offset = double(span) * fraction;
    if (!std::isfinite(offset)) {
        return left;
    }
    // Converting a double outside the range of int64_t is undefined, so the offset is clamped
    // first. The conversion drops the fraction: span 99 at 0.5 gives 49.
    return YSaturated(int64_t{left} + static_cast<int64_t>(std::clamp(offset, -4e9, 4e9)));
}

// The height of the cell's first line of text as the cell lays it out; 0 when it starts with no
// paragraph.
int32_t FirstLineHeight(const YSTMLContext& context, const YSTMLTableCell& cell)
{
    if (cell.items.empty()) {
        return 0;
    }
    // Only the first item counts. If it is a row or a block object there is no first line to align
    // to.
    const auto* paragraph = dynamic_cast<const YSTMLParagraph*>(cell.items.front().get());
    if (paragraph == nullptr) {
        return 0;
    }
    // Breaks the paragraph again at the width between the cell's insets, so computedWidth must be
    // set for the current row width before this is called.
    YSTMLLineBreaker breaker(context, *paragraph);
    breaker.Run(YSaturated(int64_t{cell.computedWidth} - 2 * int64_t{cell.GetInset()}), paragraph->flags);
    return breaker.lines.empty() ? 0 : breaker.lines.front().height;
}

} // namespace

// Second colour of the pillow gradient: the largest channel moves by 16, darker from 128 up and
// lighter below, and the others scale with it so the hue stays. For r 200, g 100, b 50 the partner
// is 184, 92, 46. The step cannot leave 0 to 255.
YColor YSTMLPillowPartner(YColor color)
{
    const int32_t m = std::max({color.r, color.g, color.b});
    const int32_t partner = m >= 128 ? m - 16 : m + 16;
    // Black has no largest channel to divide by, so its partner is the grey 16, 16, 16.
    if (m == 0) {
        const auto v = static_cast<uint8_t>(partner);
        return YColor{v, v, v, color.a};
    }
    return YColor{static_cast<uint8_t>(color.b * partner / m), static_cast<uint8_t>(color.g * partner / m),
                  static_cast<uint8_t>(color.r * partner / m), color.a};
}

// Paints the item's ground and returns whether its content is to be drawn inverted. Invert comes
// first, then fillAlpha, then fillColor; with none of them only the borders are drawn.
bool YSTMLItem::DrawBackground(const YSTMLContext& context, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, bool inverted, int32_t borders, uint8_t borderAlpha) const
{
    YDrawer& drawer = *context.drawer;
    YColor text = drawer.GetStdColor(YStdColor::Text);
    if (inverted) {
        text = Inverted(text);
    }
    YColor fill;
    bool content = inverted;
    // Inverse video fills with the text colour and toggles the flag, so an inverted item inside an
    // inverted one reads normally again. Borders are not drawn in this case.
    if (invert != 0) {
        fill = text;
        fill.a = static_cast<uint8_t>((text.a * 255 + 255) >> 8);
        content = !inverted;
    } else {
        if (borders >= 1) {
            YColor frame = text;
            frame.a = ScaledAlpha(borderAlpha, text.a);
            int64_t l = left;
            int64_t t = top;
            int64_t r = right;
            int64_t b = bottom;
            // Each ring lies one pixel further in, and the loop ends once the rectangle has closed
            // up. Two borders on 0..9 draw 0..9 and 1..8.
            for (int32_t n = 0; n < borders && l <= r && t <= b; ++n, ++l, ++t, --r, --b) {
                drawer.Rectangle(YRect{YSaturated(l), YSaturated(t), YSaturated(r), YSaturated(b)}, frame,
                                 Blend);
            }
            // The fill starts inside the last ring, 2..7 in that example, so a translucent fill
            // does not blend over the borders.
            left = YSaturated(l);
            top = YSaturated(t);
            right = YSaturated(r);
            bottom = YSaturated(b);
        }
        // A fill by alpha is a tint of the current text colour, so it follows the inversion by
        // itself and leaves the content flag alone.
        if (fillAlpha != 0) {
            fill = text;
            fill.a = ScaledAlpha(fillAlpha, text.a);
        } else if (fillColor.a != 0) {
            // An explicit fill colour is given its opposite brightness on inverted ground, and the
            // content above it starts again as not inverted.
            fill = inverted ? ValueInverted(fillColor) : fillColor;
            content = false;
        } else {
            return inverted;
        }
    }
    drawer.FillRectangleMirroredGradient(YRect{left, top, right, bottom}, fill, YSTMLPillowPartner(fill),
                                         YGradientDirection::Vertical, Blend);
    return content;
}

// Stacks the children by the height each stored at its last Layout, so Layout must have run for
// this width. With y at 100, a child of height 20 gets 100..119 and the next starts at 120.
// Nothing is clipped at the bottom here.
void YSTMLContainer::DrawChildren(const YSTMLContext& context, int32_t left, int32_t top, int32_t right,
                                  bool inverted)
{
    int64_t y = top;
    for (const auto& item : items) {
        const int32_t y0 = YSaturated(y);
        item->Draw(context, left, y0, right, YSaturated(y + item->height - 1), inverted);
        y += item->height;
    }
}

void YSTMLContainer::Draw(const YSTMLContext& context, int32_t left, int32_t top, int32_t right,
                          int32_t bottom, bool inverted)
{
    const bool content = DrawBackground(context, left, top, right, bottom, inverted, 0, 255);
    DrawChildren(context, left, top, right, content);
}

void YSTMLTableRow::Draw(const YSTMLContext& context, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, bool inverted)
{
    const bool content = DrawBackground(context, left, top, right, bottom, inverted, border, borderAlpha);
    const int32_t inset = GetInset();
    // The widths are worked out again because measuring writes computedWidth too, perhaps for
    // another width. The row's pixel width is right - left + 1, and insets and gaps come off
    // before the cells share it.
    ComputeCellWidths(context, YSaturated(int64_t{right} - left + 1 - GetSpacing()));
    int64_t x = int64_t{left} + inset;
    for (size_t i = 0; i < cells.size(); ++i) {
        const YSTMLTableCell& cell = *cells[i];
        int64_t cellBottom = int64_t{bottom} - inset;
        // Such a cell is only as tall as the first text line of the cell to its right, so its
        // content lines up with that line and not with the whole row. With top 0, row inset 1,
        // cell inset 2 and a line of 16, its bottom is 0 + 1 + 4 + 16 - 1 = 20. The last cell has
        // no neighbour and keeps the full height.
        if (cell.onNextFirstLine && i + 1 < cells.size()) {
            const int32_t line = FirstLineHeight(context, *cells[i + 1]);
            if (line > 0) {
                cellBottom =
                    std::min(cellBottom, int64_t{top} + inset + 2 * int64_t{cell.GetInset()} + line - 1);
            }
        }
        cells[i]->Draw(context, YSaturated(x), YSaturated(int64_t{top} + inset),
                       YSaturated(x + cell.computedWidth - 1), YSaturated(cellBottom), content);
        x += int64_t{cell.computedWidth} + cellSpaces;
    }
}

// Draws the cell's background over the whole row height and places the content in it by the
// vertical alignment.
void YSTMLTableCell::Draw(const YSTMLContext& context, int32_t left, int32_t top, int32_t right,
                          int32_t bottom, bool inverted)
{
    const bool content = DrawBackground(context, left, top, right, bottom, inverted, border, borderAlpha);
    const int64_t inset = GetInset();
    int64_t boxTop = top + inset;
    // Content height less one, the distance from its first to its last pixel row: a laid-out
    // height of 24 with inset 2 gives 19.
    const int64_t t = int64_t{height} - 2 * inset - 1;
    if (verticalAlignment == 1) {
        // With top 0, bottom 99 and t = 19 the content starts at 49 - 9 = 40. The maximum keeps
        // content taller than the cell from starting above the inset.
        const int64_t centred = (int64_t{top} + bottom) / 2 - t / 2;
        boxTop = std::max(boxTop, centred);
    } else if (verticalAlignment == 2) {
        // The last content row lands on the inset: 99 - 2 - 19 = 78, so 20 rows fill 78..97.
        boxTop = std::max(boxTop, int64_t{bottom} - inset - t);
    }
    DrawChildren(context, YSaturated(left + inset), YSaturated(boxTop), YSaturated(right - inset), content);
}

void YSTMLParagraph::Draw(const YSTMLContext& context, int32_t left, int32_t top, int32_t right,
                          int32_t bottom, bool inverted)
{
    YDrawer& drawer = *context.drawer;
    YSTMLLineBreaker breaker(context, *this);
    // Line breaks are not kept from layout; they are found again for the exact width drawn into.
    breaker.Run(YSaturated(int64_t{right} - left + 1), flags);
    const bool content = DrawBackground(context, left, top, right, bottom, inverted, 0, 255);

    int64_t lineTop = int64_t{top} + breaker.GetVerticalOffset(YSaturated(int64_t{bottom} - top + 1));
    const size_t lineCount = breaker.lines.size();
    // A line that starts below the bottom is skipped, but one that starts inside is drawn whole
    // even if it reaches past it.
    for (size_t l = 0; l < lineCount && lineTop <= bottom; ++l) {
        const YSTMLLineBreaker::Line& line = breaker.lines[l];
        // A copy per line, because its spaces and remainder are used up while the line is drawn.
        YSTMLLineBreaker::Placement place = breaker.Place(line, left, l + 1 == lineCount);
        const int32_t y = YSaturated(lineTop);
        const int32_t lineBottom = YSaturated(lineTop + line.height - 1);
        int64_t x = place.x;
        // Runs in different fonts share this baseline; each glyph is hung from it by its own
        // font's ascent.
        int64_t baseline = lineTop + line.ascent;
        for (int32_t i = line.start; i < line.start + line.drawCount; ++i) {
            const YSTMLLineBreaker::Item& item = breaker.items[static_cast<size_t>(i)];
            if (item.object != nullptr) {
                // An inline object gets its own width and the full height of the line as its box,
                // and aligns itself inside.
                item.object->Draw(context, YSaturated(x), y, YSaturated(x + item.width - 1), lineBottom,
                                  content);
                x += int64_t{item.width} + place.perItem;
                continue;
            }
            // Control characters other than tab take no room, not even the spacing per item.
            if (item.ch < 32 && item.ch != 9) {
                continue;
            }
            int64_t width = item.width;
            // Spreads the spare pixels over the spaces left, so rounding never loses any: 10
            // pixels over 4 spaces become 2, 2, 3 and 3.
            if ((item.ch == 32 || item.ch == 9) && place.spaces > 0) {
                const int32_t share = place.remainder / place.spaces;
                width += share;
                place.remainder -= share;
                --place.spaces;
            }
            const YSTMLRun& run = runs[static_cast<size_t>(item.run)];
            YColor color = context.GetColor(run.color);
            if (run.inverse == 0 && !content &&
                (run.color == static_cast<int32_t>(YStdColor::Light) ||
                 run.color == static_cast<int32_t>(YStdColor::Dark))) {
                // The ground is read back from the drawer at the item's top left corner, which is
                // why the background has to be painted before the text.
                color = ReadableShade(color, context.GetColor(static_cast<int32_t>(YStdColor::Text)),
                                      drawer.GetPixel(YPoint{YSaturated(x), y}));
            }
            color.a = ScaledAlpha(run.alpha, color.a);
            // An inverse run paints its own box in the run's colour first, including the widening
            // of spaces, so the box has no gaps there.
            if (run.inverse != 0) {
                drawer.FillRectangle(YRect{YSaturated(x), y, YSaturated(x + width - 1), lineBottom}, color,
                                     Blend);
            }
            YFont::Glyph* glyph = item.font != nullptr ? item.font->GetGlyph(item.ch) : nullptr;
            if (glyph != nullptr && glyph->mask != nullptr && color.a != 0) {
                // An inverse run and inverted content each flip the ink; together they cancel out.
                const YColor ink = (run.inverse != 0) != content ? ValueInverted(color) : color;
                const int64_t gx = x + glyph->left;
                // The glyph's top counts down from the ascent line: baseline 112, ascent 12 and
                // top 3 put the mask at 103.
                const int64_t gy = baseline - item.font->GetAscent() + glyph->top;
                drawer.AlphaMaskBlt(YRect{YSaturated(gx), YSaturated(gy),
                                          YSaturated(gx + glyph->mask->GetWidth() - 1),
                                          YSaturated(gy + glyph->mask->GetHeight() - 1)},
                                    glyph->mask.get(), 0, 0, ink, Blend);
            }
            if (glyph != nullptr) {
                // Moves the baseline for the items after this one on the same line.
                baseline += glyph->advanceY;
            }
            x += width + place.perItem;
        }
        lineTop += line.height;
    }
}

// Sizes the object within its box, aligns it and hands the resulting rectangle, cut to the box, to
// DrawObject.
void YSTMLObject::Draw(const YSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       bool inverted)
{
    int32_t w0 = 0;
    int32_t h0 = 0;
    GetSize(context, w0, h0);
    const int64_t cellWidth = int64_t{right} - left + 1;
    const int64_t cellHeight = int64_t{bottom} - top + 1;
    auto extent = [&](const YSTMLSize& size, int64_t natural, int64_t cell, bool vertical) -> int64_t {
        // A percentage takes its share of the box but never less than the natural size: 50 percent
        // of 200 with a natural 30 gives 100. Zero percent falls through to the natural size.
        if (size.IsPercent() && size.value != 0) {
            return std::max(natural, cell * size.value / 100);
        }
        if (size.IsFixed()) {
            // A fixed size is capped by the box, yet the natural size still wins over a small box.
            return std::max(natural, std::min<int64_t>(cell, size.Resolve(context, vertical)));
        }
        return natural;
    };
    const int64_t w = extent(widthSize, w0, cellWidth, false);
    const int64_t h = extent(heightSize, h0, cellHeight, true);
    auto place = [](int32_t alignment, int64_t from, int64_t to, int64_t length, int64_t cell) -> int64_t {
        // An object that fills or exceeds its box starts at the near edge whatever its alignment.
        // Otherwise a length of 20 in 0..99 starts at 39 when centred and at 80 at the far end.
        if (length >= cell || alignment == 0) {
            return from;
        }
        return alignment == 1 ? (from + to - length) / 2 : to - length + 1;
    };
    const int64_t x = place(horizontalAlignment, left, right, w, cellWidth);
    const int64_t y = place(verticalAlignment, top, bottom, h, cellHeight);
    DrawObject(context, YSaturated(std::max<int64_t>(left, x)), YSaturated(std::max<int64_t>(top, y)),
               YSaturated(std::min<int64_t>(x + w - 1, right)),
               YSaturated(std::min<int64_t>(y + h - 1, bottom)), inverted);
}

void YSTMLLine::DrawObject(const YSTMLContext& context, int32_t left, int32_t top, int32_t right,
                           int32_t bottom, bool inverted)
{
    YColor color = context.GetColor(colorIndex);
    color.a = ScaledAlpha(alpha, color.a);
    if (color.a == 0) {
        return;
    }
    if (inverted) {
        color = Inverted(color);
    }
    // Centres the line in its box: 0..20 with thickness 2 gives rows 9 and 10. Space above and
    // below comes from the box height, while hspace is cut off both ends here.
    const int64_t y = (int64_t{top} + bottom - thickness) / 2;
    context.drawer->FillRectangle(YRect{YSaturated(int64_t{left} + hspace), YSaturated(y),
                                        YSaturated(int64_t{right} - hspace), YSaturated(y + thickness - 1)},
                                  color, Blend);
}

void YSTMLRectangle::DrawObject(const YSTMLContext& context, int32_t left, int32_t top, int32_t right,
                                int32_t bottom, bool)
{
    YDrawer& drawer = *context.drawer;
    if (borderColor.a != 0) {
        drawer.Rectangle(YRect{left, top, right, bottom}, borderColor, Blend);
        // The fill moves inside the one-pixel border, so a translucent colour does not blend over
        // it.
        left = YSaturated(int64_t{left} + 1);
        top = YSaturated(int64_t{top} + 1);
        right = YSaturated(int64_t{right} - 1);
        bottom = YSaturated(int64_t{bottom} - 1);
    }
    if (color.a != 0) {
        drawer.FillRectangle(YRect{left, top, right, bottom}, color, Blend);
    }
}

void YSTMLIndicator::DrawObject(const YSTMLContext& context, int32_t left, int32_t top, int32_t right,
                                int32_t bottom, bool)
{
    YDrawer& drawer = *context.drawer;
    // May be negative when minimum is above maximum; the fractions then still run from minimum at
    // the left to maximum at the right.
    const double range = maximum - minimum;
    // The distance between the edge pixels, not their count, so a fraction of 1 lands on right
    // itself.
    const int32_t span = YSaturated(int64_t{right} - left);
    // An empty range has no positions: bar and mark stay at the left edge.
    const bool empty = !(range != 0) || !std::isfinite(range);
    // With range 0 to 200, middle 50, left 10 and span 100 the mark stands at 35.
    const int32_t mark = empty ? left : PixelAt(left, span, (middle - minimum) / range);
    if (color.a != 0) {
        // A value that is not a number counts as the minimum. The limits are put in order first,
        // since std::clamp needs the lower one first.
        const double v = std::isnan(value)
                             ? minimum
                             : std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
        const int32_t u = empty ? left : PixelAt(left, span, (v - minimum) / range);
        // The bar runs from the mark to the value on either side of it: in the example above,
        // value 150 gives 85 and a bar of 35..85.
        drawer.FillRectangleMirroredGradient(YRect{std::min(mark, u), YSaturated(int64_t{top} + 1),
                                                   std::max(mark, u), YSaturated(int64_t{bottom} - 1)},
                                             color, YSTMLPillowPartner(color), YGradientDirection::Vertical,
                                             Blend);
    }
    if (borderColor.a != 0) {
        drawer.Rectangle(YRect{YSaturated(int64_t{left} + 1), YSaturated(int64_t{top} + 1),
                               YSaturated(int64_t{right} - 1), YSaturated(int64_t{bottom} - 1)},
                         borderColor, Blend);
        // The mark is three pixels wide and is drawn after the bar, so it stays visible on top of
        // it.
        drawer.FillRectangle(YRect{YSaturated(int64_t{mark} - 1), YSaturated(int64_t{top} + 2),
                                   YSaturated(int64_t{mark} + 1), YSaturated(int64_t{bottom} - 2)},
                             borderColor, Blend);
    }
}

void YSTMLImage::DrawObject(const YSTMLContext& context, int32_t left, int32_t top, int32_t right,
                            int32_t bottom, bool)
{
    YBitmap* image = GetImage(context);
    // An unknown image or one without pixels draws nothing; the source rectangle below would
    // otherwise be empty.
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
        return;
    }
    YDrawer& drawer = *context.drawer;
    drawer.StretchBlt(YRect{left, top, right, bottom}, image,
                      YRect{0, 0, image->GetWidth() - 1, image->GetHeight() - 1}, drawer.GetStateMetric(),
                      Blend);
}

void YSTML::DrawInRectangle(YDrawer& drawer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t fontId, YColor color, bool inverted)
{
    // A std::mutex cannot be locked twice by one thread, so nothing reached from Layout or Draw
    // may take this lock again.
    const std::lock_guard<std::mutex> lock(m_layoutLock);
    YSTMLContext context = MakeContext(drawer, fontId);
    if (color.a != 0) {
        context.color = color;
    }
    // Must come before Draw, which reads the heights stored here; an earlier measurement may have
    // been for another width.
    Layout(context, YSaturated(int64_t{right} - left + 1), YSaturated(int64_t{bottom} - top + 1));
    Draw(context, left, top, right, bottom, inverted);
}
