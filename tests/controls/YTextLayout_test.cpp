// The line breaker of plain texts: breaking, placement, justification, single-line mode and the
// size queries of content, over a font with fixed advances (letters 5, blank 3, line height 12).
#include "controls/YTextLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "support/FontTestSupport.h"

using FontTestSupport::FixedFont;

namespace {

struct LayoutFont : FixedFont
{
    LayoutFont() : FixedFont(5, 12, 9) { SetAdvance(u' ', 3); }
};

// Every line as "x,y,width:drawn text" (control codes left out) joined by '|'.
std::string Lines(YTextLayout layout)
{
    std::string out;
    for (int32_t index = 0; index < layout.lineCount; ++index) {
        if (index > 0) {
            if (!layout.NextLine()) {
                return out + "|<missing>";
            }
            out += "|";
        }
        out += std::to_string(layout.x) + "," + std::to_string(layout.y) + "," +
               std::to_string(layout.width) + ":";
        for (int32_t i = 0; i < layout.drawCount; ++i) {
            const YChar ch = YFont::CharAt(layout.reader.text, layout.reader.position + i);
            if (ch >= 32 || ch == 9) {
                out += static_cast<char>(ch);
            }
        }
    }
    if (layout.NextLine()) {
        out += "|<extra>";
    }
    return out;
}

} // namespace

TEST(YTextLayout, BreaksAlignsAndPlacesLines)
{
    struct Case
    {
        const char* text;
        int32_t width, height;
        uint8_t flags;
        const char* lines;
        int32_t total;
    };
    const Case cases[] = {
        // "a b" is wider than 10, "a " is not: the blank breaks and stays out of the width.
        {"a b", 10, 100, 0, "0,0,5:a|0,12,5:b", 24},
        {"a b", 13, 100, 0, "0,0,13:a b", 12},
        {"abcdef", 12, 100, 0, "0,0,10:ab|0,12,10:cd|0,24,10:ef", 36},
        {"abc", 4, 100, 0, "", 0},
        {"ab", 7, 100, 0, "0,0,5:a|0,12,5:b", 24},
        // A blank that itself overflows is the break; the next line starts after it.
        {"abc d", 16, 100, 0, "0,0,15:abc|0,12,5:d", 24},
        {"ab\n", 100, 100, 0, "0,0,10:ab", 12},
        {"ab\n\ncd", 100, 100, 0, "0,0,10:ab|0,12,0:|0,24,10:cd", 36},
        {"\n\n", 100, 100, 0, "0,0,0:|0,12,0:", 24},
        {"", 100, 100, 0, "", 0},
        {"a\x01\x02"
         "b",
         100, 100, 0, "0,0,10:ab", 12},
        {"abc def\nxyz", 10, 100, YTextLayout::SingleLine, "0,0,33:abc def", 12},
        // Horizontal placement: free space 3.
        {"ab", 13, 100, YTextLayout::CenterH, "2,0,10:ab", 12},
        {"ab", 13, 100, YTextLayout::Right, "3,0,10:ab", 12},
        // Wider than the rectangle: centred lines overhang both sides, the right one more.
        {"abcd", 11, 100, YTextLayout::SingleLine | YTextLayout::CenterH, "-4,0,20:abcd", 12},
        // Vertical placement.
        {"ab", 100, 30, YTextLayout::CenterV, "0,9,10:ab", 12},
        {"ab", 100, 30, YTextLayout::Bottom, "0,18,10:ab", 12},
        {"ab", 100, 30, YTextLayout::Bottom | YTextLayout::CenterV, "0,9,10:ab", 12},
        {"a\nb\nc", 100, 30, YTextLayout::CenterV, "0,0,5:a|0,12,5:b|0,24,5:c", 36},
        {"a\nb\nc", 100, 30, YTextLayout::Bottom, "0,0,5:a|0,12,5:b|0,24,5:c", 36},
    };
    for (const Case& c : cases) {
        LayoutFont font;
        YTextLayout layout;
        layout.Begin(0, 0, c.width - 1, c.height - 1, YTextLayoutReader(YString(c.text), &font), c.flags);
        EXPECT_EQ(Lines(layout), c.lines)
            << '"' << c.text << "\" in " << c.width << " flags " << int(c.flags);
        EXPECT_EQ(layout.totalHeight, c.total) << '"' << c.text << '"';
    }
}

TEST(YTextLayout, ASingleLineTooWideEndsInAnEllipsisThatFits)
{
    struct Case
    {
        const char* text;
        int32_t width;
        uint8_t flags;
        const char* shown; // UTF-8
        int32_t shownWidth;
    };
    constexpr uint8_t Cut = YTextLayout::SingleLine | YTextLayout::EndEllipsis;
    const Case cases[] = {
        {"abcdef", 30, Cut, "abcdef", 30},
        {"abcdef", 29, Cut, "abcd\u2026", 25},
        // The blank before the cut goes with it.
        {"ab cdef", 20, Cut, "ab\u2026", 15},
        {"abc", 4, Cut, "\u2026", 5},
        // Without the flag the line overhangs as before.
        {"abcdef", 29, YTextLayout::SingleLine, "abcdef", 30},
    };
    for (const Case& c : cases) {
        LayoutFont font;
        YTextLayout layout;
        layout.Begin(0, 0, c.width - 1, 99, YTextLayoutReader(YString(c.text), &font), c.flags);
        EXPECT_EQ(layout.reader.text.ToStdUtf8(), c.shown) << '"' << c.text << "\" in " << c.width;
        EXPECT_EQ(layout.width, c.shownWidth) << '"' << c.text << "\" in " << c.width;
        EXPECT_EQ(layout.lineCount, 1) << '"' << c.text << '"';
    }
}

TEST(YTextLayout, BeginLeavesTheReaderAtTheFirstLine)
{
    LayoutFont font;
    YTextLayout layout;
    layout.Begin(10, 20, 21, 99, YTextLayoutReader(YString("ab cd ef"), &font), 0);
    EXPECT_EQ(layout.lineCount, 3);
    EXPECT_EQ(layout.reader.position, 0);
    EXPECT_EQ(layout.consumed, 3);
    EXPECT_EQ(layout.takeCount, 3);
    EXPECT_EQ(layout.drawCount, 2);
    EXPECT_EQ(layout.x, 10);
    EXPECT_EQ(layout.y, 20);
    EXPECT_EQ(layout.nextY, 32);
    EXPECT_EQ(layout.widestLine, 10);
    EXPECT_EQ(layout.rectWidth, 12);
    EXPECT_EQ(layout.rectHeight, 80);
}

TEST(YTextLayout, JustifiedLinesSpreadTheirFreeSpace)
{
    struct Case
    {
        const char* text;
        int32_t width;
        int32_t extra, remainder, spaces;
        uint8_t ended;
    };
    const Case cases[] = {
        // Two three-letter words, the blank between them and the breaking blank: 8 characters
        // taken, 9 pixels free: 1 after each and 2 left over for the one counted blank.
        {"abc def ghi", 42, 1, 2, 1, 0},
        // A one-character line cut from a word is not stretched; its free space stays over.
        {"ab", 7, 0, 2, 0, 0},
        // A paragraph's last line is left aligned.
        {"abc def", 42, 0, 0, 1, 1},
        {"abc\ndef ghi", 42, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        LayoutFont font;
        YTextLayout layout;
        layout.Begin(0, 0, c.width - 1, 99, YTextLayoutReader(YString(c.text), &font), YTextLayout::Justify);
        EXPECT_EQ(layout.x, 0) << c.text;
        EXPECT_EQ(layout.justifyExtra, c.extra) << c.text;
        EXPECT_EQ(layout.justifyRemainder, c.remainder) << c.text;
        EXPECT_EQ(layout.spaceCount, c.spaces) << c.text;
        EXPECT_EQ(layout.lineEnded, c.ended) << c.text;
    }
    LayoutFont font;
    YTextLayout layout;
    layout.Begin(0, 0, 41, 99, YTextLayoutReader(YString("abc def ghi"), &font), YTextLayout::Justify);
    ASSERT_TRUE(layout.NextLine());
    EXPECT_EQ(layout.justifyExtra, 0);
    EXPECT_EQ(layout.justifyRemainder, 0);
    EXPECT_EQ(layout.x, 0);
}

TEST(YTextLayout, SizeQueriesOfContent)
{
    LayoutFont font;
    const YTextLayoutReader reader(YString("ab cde\nf"), &font);
    int32_t width = 0;
    int32_t height = 0;
    YTextLayout::GetExtent(reader, width, height);
    EXPECT_EQ(width, 28);
    EXPECT_EQ(height, 24);
    EXPECT_EQ(YTextLayout::GetLongestWordWidth(reader), 15);
    EXPECT_EQ(YTextLayout::GetLongestWordWidth(YTextLayoutReader(YString(""), &font)), 0);
    EXPECT_EQ(YTextLayout::GetNaturalWidth(reader, 0), 15);
    EXPECT_EQ(YTextLayout::GetNaturalWidth(reader, YTextLayout::SingleLine), 28);

    int32_t widest = 0;
    EXPECT_EQ(YTextLayout::GetHeightForWidth(reader, 16, &widest, 0), 36);
    EXPECT_EQ(widest, 15);
    EXPECT_EQ(YTextLayout::GetHeightForWidth(reader, 16, nullptr, YTextLayout::SingleLine), 12);
}

TEST(YTextLayout, WidthForHeightIsTheNarrowestFittingWidth)
{
    struct Case
    {
        const char* text;
        int32_t height;
        uint8_t flags;
        int32_t width;
    };
    const Case cases[] = {
        {"ab cde fg", 24, 0, 28},
        {"ab cde fg", 36, 0, 15},
        {"ab cde fg", 12, 0, 41},
        // No width makes it lower than one line: the bisection climbs to the unbroken width.
        {"ab cde fg", 5, 0, 41},
        {"ab cde fg", 24, YTextLayout::SingleLine, 41},
        {"abcdef", 12, 0, 30},
        {"", 12, 0, 0},
    };
    for (const Case& c : cases) {
        LayoutFont font;
        EXPECT_EQ(
            YTextLayout::GetWidthForHeight(YTextLayoutReader(YString(c.text), &font), c.height, c.flags),
            c.width)
            << c.text << " in height " << c.height;
    }
}

// Rectangles, widths and spacing at the ends of the int32 range: placement and the size queries
// compute without overflow, and clamp where the true value lies beyond the range.
TEST(YTextLayout, ExtremeRectanglesAndSpacingStayInRange)
{
    constexpr int32_t Min = INT32_MIN;
    constexpr int32_t Max = INT32_MAX;
    struct Case
    {
        const char* name;
        int32_t x1, y1, x2, y2;
        uint8_t flags;
        int32_t spacing;
        const char* lines;
    };
    const Case cases[] = {
        {"whole range", Min, Min, Max, Max, 0, 0,
         "-2147483648,-2147483648,23:ab cd|-2147483648,-2147483636,10:ef"},
        // The range's width does not fit 32 bits: it is taken as the largest width.
        {"whole range right and bottom", Min, Min, Max, Max, YTextLayout::Right | YTextLayout::Bottom, 0,
         "-24,-25,23:ab cd|-11,-13,10:ef"},
        {"whole range centred", Min, Min, Max, Max, YTextLayout::CenterH | YTextLayout::CenterV, 0,
         "-1073741836,-1073741837,23:ab cd|-1073741829,-1073741825,10:ef"},
        {"whole range justified", Min, 0, Max, 100, YTextLayout::Justify, 0,
         "-2147483648,0,23:ab cd|-2147483648,12,10:ef"},
        {"at the far corner", Max - 99, Max - 99, Max, Max, 0, 0,
         "2147483548,2147483548,23:ab cd|2147483548,2147483560,10:ef"},
        // The line after the last would start beyond the range.
        {"at the far corner, bottom", Max - 99, Max - 99, Max, Max, YTextLayout::Bottom, 0,
         "2147483548,2147483624,23:ab cd|2147483548,2147483636,10:ef"},
        {"largest spacing", 0, 0, Max, Max, YTextLayout::SingleLine, Max, "0,0,2147483647:ab cd"},
        {"smallest spacing", 0, 0, Max, Max, YTextLayout::SingleLine, Min, "0,0,-2147483648:ab cd"},
    };
    for (const Case& c : cases) {
        LayoutFont font;
        font.SetCharSpacing(c.spacing);
        YTextLayout layout;
        layout.Begin(c.x1, c.y1, c.x2, c.y2, YTextLayoutReader("ab cd\nef", &font), c.flags);
        EXPECT_EQ(Lines(layout), c.lines) << c.name;
    }

    LayoutFont font;
    font.SetCharSpacing(Max);
    EXPECT_EQ(YTextLayout::GetLongestWordWidth(YTextLayoutReader("ab cd", &font)), Max);
    EXPECT_EQ(YTextLayout::GetNaturalWidth(YTextLayoutReader("ab cd", &font), YTextLayout::SingleLine), Max);
    font.SetCharSpacing(0);
    int32_t widest = -1;
    EXPECT_EQ(YTextLayout::GetHeightForWidth(YTextLayoutReader("ab cd", &font), Min, &widest, 0), 0);
    EXPECT_EQ(widest, 0);
    EXPECT_EQ(YTextLayout::GetWidthForHeight(YTextLayoutReader("ab cd", &font), Min, 0), 23);
}
