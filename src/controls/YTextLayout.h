// The line breaker of plain texts: breaks a text into lines by a font's glyph advances, measures
// the block and places each line in a rectangle by the format bits (alignment, justification,
// single line). Content measuring uses it for sizes, the bitmap drawer's text output to draw.
#pragma once

#include <cstdint>

#include "core/YString.h"

class YFont;

// A text, the font that measures it and a read position.
struct YTextLayoutReader
{
    YString text;
    YFont* font = nullptr;
    int32_t position = 0;

    YTextLayoutReader() = default;
    YTextLayoutReader(const YString& source, YFont* measuringFont) : text(source), font(measuringFont) {}
};

struct YTextLayout
{
    // Format bits.
    static constexpr uint8_t CenterH = 0x01;
    static constexpr uint8_t Right = 0x02;
    static constexpr uint8_t Justify = 0x03;
    static constexpr uint8_t Bottom = 0x04;
    static constexpr uint8_t CenterV = 0x08;
    static constexpr uint8_t SingleLine = 0x10;
    // With SingleLine: a line wider than the rectangle ends in an ellipsis that fits.
    static constexpr uint8_t EndEllipsis = 0x20;
    // The right and bottom edge of a rectangle without limits.
    static constexpr int32_t Unbounded = 0x7FFFFFFD;

    // The current line.
    int32_t x = 0;
    int32_t y = 0;
    int32_t ascent = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t lineHeight = 0;
    // Characters from the line's start that the drawing loop reads (control codes among them are
    // skipped), and characters the line consumes (with a breaking blank or line feed).
    int32_t drawCount = 0;
    int32_t takeCount = 0;
    uint8_t lineEnded = 0;
    uint8_t textEnded = 0;
    YTextLayoutReader reader;
    int32_t spaceCount = 0;
    // Justification: pixels left for the spaces, and pixels after every drawn character.
    int32_t justifyRemainder = 0;
    int32_t justifyExtra = 0;
    // The rectangle, inclusive.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;
    int32_t nextY = 0;
    int32_t rectWidth = 0;
    int32_t rectHeight = 0;
    int32_t consumed = 0;
    // Results of the measuring pass.
    int32_t totalHeight = 0;
    int32_t widestLine = 0;
    int32_t lineCount = 0;
    int32_t lineIndex = 0;
    uint8_t format = 0;

    // Measures the whole text, then reads and places the first line; the reader stands at its start.
    void Begin(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const YTextLayoutReader& source,
               uint8_t flags);
    // Reads and places the line after the current one; false when it would consume nothing.
    bool NextLine();

    // Widest line and total height, lines ending only at line feeds.
    static void GetExtent(const YTextLayoutReader& source, int32_t& extentWidth, int32_t& extentHeight);
    static int32_t GetHeightForWidth(const YTextLayoutReader& source, int32_t width, int32_t* widest,
                                     uint8_t flags);
    static int32_t GetNaturalWidth(const YTextLayoutReader& source, uint8_t flags);
    // The narrowest width in which the text fits the height (found by bisection).
    static int32_t GetWidthForHeight(const YTextLayoutReader& source, int32_t height, uint8_t flags);
    static int32_t GetLongestWordWidth(const YTextLayoutReader& source);

private:
    struct Line
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t ascent = 0;
        int32_t drawCount = 0;
        int32_t takeCount = 0;
        int32_t spaceCount = 0;
        bool ended = false; // at a line feed or the end of the text
        bool textEnded = false;
    };

    Line ReadLine(int32_t start) const;
    void Place(const Line& line, int32_t lineTop);
};
