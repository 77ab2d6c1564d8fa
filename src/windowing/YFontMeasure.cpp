// Measuring text with a font's glyph advances: widths, how much fits, and where a line breaks.
#include "windowing/YFont.h"

// Every character counts, line feeds and other control characters included, unlike in the two
// methods below.
int32_t YFont::GetTextWidth(const YString& text)
{
    int32_t width = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        width += GetGlyph(CharAt(text, i))->advanceX + m_charSpacing;
    }
    return width;
}

int32_t YFont::GetCharCountForWidth(const YString& text, int32_t width, int32_t* usedWidth)
{
    int32_t used = 0;
    int32_t i = 0;
    for (; i < text.GetLength(); ++i) {
        const YChar ch = CharAt(text, i);
        if (ch == 10) {
            break;
        }
        // Control characters other than tab are counted but take no width. A line feed ends the
        // count and is not part of it.
        if (ch < 32 && ch != 9) {
            continue;
        }
        const int32_t advance = GetGlyph(ch)->advanceX + m_charSpacing;
        if (used + advance > width) {
            break;
        }
        used += advance;
    }
    if (usedWidth != nullptr) {
        *usedWidth = used;
    }
    return i;
}

int32_t YFont::GetLineBreak(const YString& text, int32_t width, int32_t* lineWidth)
{
    int32_t used = 0;
    int32_t breakCount = 0;
    int32_t breakWidth = 0;
    bool opportunity = false;
    int32_t i = 0;
    bool stopped = false;
    for (; i < text.GetLength(); ++i) {
        const YChar ch = CharAt(text, i);
        if (ch <= 32) {
            // The break lies after the blank, but the width ends before it. With advances of 10
            // and a width of 35, "ab cd" gives 3 characters and a width of 20.
            breakCount = i + 1;
            breakWidth = used;
            opportunity = true;
            if (ch == 10) {
                stopped = true;
                break;
            }
            if (ch < 32 && ch != 9) {
                continue;
            }
        }
        const int32_t advance = GetGlyph(ch)->advanceX + m_charSpacing;
        if (used + advance > width) {
            stopped = true;
            break;
        }
        used += advance;
    }
    // Text that fits is taken whole. A word too long for the line is cut where it overflows:
    // "abcdef" gives 3 and 30 in the same case, and 0 if not even the first character fits.
    if (!stopped || !opportunity) {
        breakCount = i;
        breakWidth = used;
    }
    if (lineWidth != nullptr) {
        *lineWidth = breakWidth;
    }
    return breakCount;
}
