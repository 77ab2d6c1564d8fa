// The line breaker of rich-text paragraphs: the runs flattened into items (glyphs and inline
// objects), broken into lines that fit a width, with the vertical offset of the block and the
// horizontal placement and justification of each line.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/YSTMLItems.h"

class YFont;

class YSTMLLineBreaker
{
public:
    struct Item
    {
        YSTMLObject* object = nullptr;
        YFont* font = nullptr;
        int32_t run = 0;
        YChar ch = 0;
        // Spacing plus advance (0 for control codes other than tab), or the object's width.
        int32_t width = 0;
        // The font's line height and ascent, or the object's height.
        int32_t height = 0;
        int32_t ascent = 0;
    };

    struct Line
    {
        int32_t start = 0;
        // Items drawn (a breaking blank or line feed is consumed but not drawn) and consumed.
        int32_t drawCount = 0;
        int32_t takeCount = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t ascent = 0;
        int32_t spaces = 0;
        bool overflow = false; // ended because the next item did not fit
    };

    // Where a line starts and how its free width is spread.
    struct Placement
    {
        int32_t x = 0;
        int32_t perItem = 0;
        int32_t remainder = 0;
        int32_t spaces = 0;
    };

    YSTMLLineBreaker(const YSTMLContext& context, const YSTMLParagraph& paragraph);

    // Breaks the items into lines for the box width; the flags are the paragraph's.
    void Run(int32_t boxWidth, uint8_t flags);
    // The vertical offset of the block in a box of that height.
    int32_t GetVerticalOffset(int32_t boxHeight) const;
    // The line's start and justification in the box {left, .., left + width - 1}.
    Placement Place(const Line& line, int32_t left, bool lastLine) const;

    std::vector<Item> items;
    std::vector<Line> lines;
    int64_t totalHeight = 0;
    int32_t widestLine = 0;

private:
    Line ReadLine(int32_t start, bool single) const;

    int32_t m_width = 0;
    uint8_t m_flags = 0;
};
