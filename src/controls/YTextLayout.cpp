// Breaking, measuring and placing the lines of a plain text.
#include "controls/YTextLayout.h"

#include "windowing/YFont.h"
#include "windowing/YGeometry.h"

namespace {

constexpr YChar Ellipsis = u'\u2026';

// Control codes other than tab take no room, so their glyph is not looked up. ReadLine follows the
// same rule; the two must agree, or a text shortened here would not fit there.
int64_t Advance(YFont& font, YChar ch)
{
    return ch < 32 && ch != 9 ? 0 : int64_t{font.GetGlyph(ch)->advanceX} + font.GetCharSpacing();
}

// The text cut to the longest start that fits the width with an ellipsis after it; the whole text
// when it fits as it is.
YString ShortenedToWidth(const YTextLayoutReader& source, int32_t width)
{
    YFont& font = *source.font;
    const int32_t length = source.text.GetLength();
    int64_t whole = 0;
    for (int32_t i = 0; i < length; ++i) {
        whole += Advance(font, YFont::CharAt(source.text, i));
    }
    if (whole <= width) {
        return source.text;
    }
    // The ellipsis is paid for first. With 10 pixels for each character and for the ellipsis, 8
    // characters in a width of 50 need 80; the loop goes from 10 to 50 and keeps 4. If the
    // ellipsis alone is too wide, nothing is kept and it is returned by itself.
    int64_t used = Advance(font, Ellipsis);
    int32_t kept = 0;
    while (kept < length) {
        const int64_t next = Advance(font, YFont::CharAt(source.text, kept));
        if (used + next > width) {
            break;
        }
        used += next;
        ++kept;
    }
    // Blanks and control codes before the ellipsis are dropped, so that it follows the last
    // visible character directly.
    while (kept > 0 && YFont::CharAt(source.text, kept - 1) <= 32) {
        --kept;
    }
    return YString::Concat(source.text.Mid(0, kept), YString::FromChar(Ellipsis));
}

} // namespace

// Reads one line from start without changing the layout, so that the measuring pass and NextLine
// get the same lines from the same positions. It walks forward, remembers the state at the last
// blank or control code, and goes back to it when a character does not fit.
YTextLayout::Line YTextLayout::ReadLine(int32_t start) const
{
    YFont& font = *reader.font;
    const YString& text = reader.text;
    const int32_t length = text.GetLength();
    const bool single = (format & SingleLine) != 0;
    const int64_t limit = rectWidth;

    Line line;
    int32_t drawn = 0; // characters read and kept on the line so far
    int32_t spaces = 0;
    bool haveBreak = false;
    int32_t breakPosition = 0;
    int32_t breakWidth = 0;
    int32_t breakSpaces = 0;
    int32_t position = start;
    for (; position < length; ++position) {
        const YChar ch = YFont::CharAt(text, position);
        // One font: every character gives the line the font's height and ascent.
        line.height = font.GetLineHeight();
        line.ascent = font.GetAscent();
        if (ch <= 32) {
            // The break is noted before the blank's own width is added, so a blank that overflows
            // the limit can itself end the line, and the width of a broken line leaves its last
            // blank out.
            haveBreak = true;
            breakPosition = position + 1;
            breakWidth = line.width;
            breakSpaces = spaces + (ch == 32 || ch == 9 ? 1 : 0);
            if (ch == 10) {
                line.drawCount = position - start;
                line.takeCount = position + 1 - start;
                line.spaceCount = spaces;
                line.ended = true;
                line.textEnded = position + 1 >= length;
                return line;
            }
            if (ch != 32 && ch != 9) {
                ++drawn;
                continue;
            }
            ++spaces;
        }
        const int64_t advance = int64_t{font.GetGlyph(ch)->advanceX} + font.GetCharSpacing();
        // With 10 pixels per character and a limit of 40, "ab cd" overflows at d (50). The line
        // goes back to the blank: width 20, 3 characters taken, 2 drawn, no spaces counted, and
        // the next line starts at c.
        if (!single && line.width + advance > limit) {
            if (haveBreak) {
                line.width = breakWidth;
                line.takeCount = breakPosition - start;
                line.drawCount = line.takeCount - 1;
                line.spaceCount = breakSpaces > 0 ? breakSpaces - 1 : 0;
            } else {
                // A word wider than the rectangle is cut inside the word.
                line.takeCount = position - start;
                line.drawCount = line.takeCount;
                line.spaceCount = spaces;
            }
            return line;
        }
        line.width = YSaturated(line.width + advance);
        ++drawn;
    }
    line.drawCount = drawn;
    line.takeCount = position - start;
    line.spaceCount = spaces;
    line.ended = true;
    line.textEnded = true;
    return line;
}

void YTextLayout::Place(const Line& line, int32_t lineTop)
{
    y = lineTop;
    ascent = line.ascent;
    width = line.width;
    height = line.height;
    lineHeight = line.height;
    drawCount = line.drawCount;
    takeCount = line.takeCount;
    lineEnded = line.ended ? 1 : 0;
    textEnded = line.textEnded ? 1 : 0;
    spaceCount = line.spaceCount;
    justifyExtra = 0;
    justifyRemainder = 0;

    // In 64 bits and clamped back: the rectangle and the line may span the whole int32 range.
    const int64_t free = int64_t{rectWidth} - line.width;
    // The two alignment bits form one field: Justify is CenterH and Right together, so they must
    // be compared as a whole and not tested bit by bit.
    switch (format & Justify) {
    case CenterH:
        // Shift of a signed value: a line wider than the rectangle overhangs both sides.
        x = YSaturated(left + ((free + 1) >> 1));
        break;
    case Right:
        x = YSaturated(left + free);
        break;
    case Justify:
        x = left;
        // A line that ends at a line feed or at the end of the text stays left-aligned; only lines
        // broken for width are stretched.
        if (!line.ended) {
            const int64_t n = line.takeCount;
            if (n >= 2) {
                // With 23 free pixels and 6 characters taken, each of the 5 gaps gets 4 and the
                // remainder is 3.
                justifyExtra = YSaturated(free / (n - 1));
                justifyRemainder = YSaturated(free - (n - 1) * justifyExtra);
            } else {
                justifyRemainder = YSaturated(free);
            }
        }
        break;
    default:
        x = left;
        break;
    }
}

// Resets the whole layout first, so a layout can be used again, but source must not be its own
// reader, which the reset empties. All lines are measured before the first is placed, because
// vertical alignment needs the total height.
void YTextLayout::Begin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YTextLayoutReader& source,
                        uint8_t flags)
{
    *this = YTextLayout();
    reader = source;
    format = flags;
    left = x1;
    top = y1;
    right = x2;
    bottom = y2;
    // Both edges are inclusive: 0 to 99 is a width of 100.
    rectWidth = YSaturated(int64_t{x2} - x1 + 1);
    rectHeight = YSaturated(int64_t{y2} - y1 + 1);
    if ((flags & SingleLine) != 0 && (flags & EndEllipsis) != 0) {
        // The reader holds the shortened text from here on; drawing must read from it, as the
        // counts refer to that text and not to the source.
        reader.text = ShortenedToWidth(source, rectWidth);
    }

    // Measuring pass.
    Line first;
    int32_t position = 0;
    for (;;) {
        const Line line = ReadLine(position);
        // Nothing is taken at the end of the text, or where not even one character fits the width.
        // Going on would repeat the same position forever.
        if (line.takeCount == 0) {
            break;
        }
        if (lineCount == 0) {
            first = line;
        }
        ++lineCount;
        totalHeight = YSaturated(int64_t{totalHeight} + line.height);
        widestLine = line.width > widestLine ? line.width : widestLine;
        position += line.takeCount;
        if ((format & SingleLine) != 0) {
            break;
        }
    }

    int64_t offset = 0;
    if ((format & CenterV) != 0) {
        offset = (int64_t{rectHeight} - totalHeight) / 2;
    } else if ((format & Bottom) != 0) {
        offset = int64_t{rectHeight} - totalHeight;
    }
    // A block taller than the rectangle starts at the top edge instead of above it. With a height
    // of 100 and a block of 60, centring starts 20 down and bottom alignment 40 down. For an empty
    // text, first still has its zero counts.
    Place(first, YSaturated(top + (offset > 0 ? offset : 0)));
    reader.position = 0;
    consumed = first.takeCount;
    nextY = YSaturated(int64_t{y} + first.height);
}

bool YTextLayout::NextLine()
{
    if ((format & SingleLine) != 0) {
        return false;
    }
    // Lines are not kept from the measuring pass but read again from the consumed position, so
    // text, font, format and width must not change between Begin and the last NextLine.
    const Line line = ReadLine(consumed);
    if (line.takeCount == 0) {
        return false;
    }
    reader.position = consumed;
    Place(line, nextY);
    consumed += line.takeCount;
    nextY = YSaturated(int64_t{nextY} + line.height);
    ++lineIndex;
    return true;
}

void YTextLayout::GetExtent(const YTextLayoutReader& source, int32_t& extentWidth, int32_t& extentHeight)
{
    YTextLayout layout;
    layout.Begin(0, 0, Unbounded, Unbounded, source, 0);
    extentWidth = layout.widestLine;
    extentHeight = layout.totalHeight;
}

int32_t YTextLayout::GetHeightForWidth(const YTextLayoutReader& source, int32_t width, int32_t* widest,
                                       uint8_t flags)
{
    YTextLayout layout;
    // The right edge is inclusive, hence width - 1; Begin adds the 1 back.
    layout.Begin(0, 0, YSaturated(int64_t{width} - 1), Unbounded + 1, source, flags);
    if (widest != nullptr) {
        *widest = layout.widestLine;
    }
    return layout.totalHeight;
}

int32_t YTextLayout::GetNaturalWidth(const YTextLayoutReader& source, uint8_t flags)
{
    // A wrapping text can be narrowed down to its longest word, so that is its width here; a
    // single line needs its full width.
    if ((flags & SingleLine) == 0) {
        return GetLongestWordWidth(source);
    }
    YTextLayout layout;
    layout.Begin(0, 0, Unbounded, Unbounded, source, flags);
    return layout.widestLine;
}

int32_t YTextLayout::GetWidthForHeight(const YTextLayoutReader& source, int32_t height, uint8_t flags)
{
    int32_t hi = 0;
    int32_t extentHeight = 0;
    GetExtent(source, hi, extentHeight);
    if ((flags & SingleLine) != 0) {
        return hi;
    }
    int32_t lo = GetLongestWordWidth(source);
    // Bisects between the longest word and the unwrapped width. A width that gives too much height
    // raises lo; one that fits lowers hi to the widest line it produced, not just to middle. From
    // 40 and 200, middle is 120; if the widest line is then 95, hi becomes 95 and the next try is
    // 67. If no tried width fits, the unwrapped width is returned.
    while (int64_t{hi} - lo > 1) {
        const auto middle = static_cast<int32_t>(lo + (int64_t{hi} - lo) / 2);
        int32_t widest = 0;
        if (GetHeightForWidth(source, middle, &widest, 0) > height) {
            lo = middle;
        } else {
            hi = widest;
        }
    }
    return hi;
}

int32_t YTextLayout::GetLongestWordWidth(const YTextLayoutReader& source)
{
    YFont& font = *source.font;
    int32_t longest = 0;
    int32_t word = 0;
    for (int32_t i = 0; i < source.text.GetLength(); ++i) {
        const YChar ch = YFont::CharAt(source.text, i);
        // The same codes end a word here as allow a break in ReadLine.
        if (ch <= 32) {
            word = 0;
            continue;
        }
        word = YSaturated(int64_t{word} + font.GetGlyph(ch)->advanceX + font.GetCharSpacing());
        longest = word > longest ? word : longest;
    }
    return longest;
}
