// Breaking rich-text paragraphs into lines, and the paragraph's layout and measuring built on it.
#include "controls/YSTMLLineBreaker.h"

#include <algorithm>

#include "windowing/YFont.h"
#include "windowing/YGeometry.h"

namespace {

// The box height of a measuring pass: no limit.
constexpr int32_t UnboundedHeight = 2147483646;

// Narrower than the ch <= 32 test in ReadLine: every such code allows a line break, but only blank
// and tab also take up width and count as stretchable spaces.
bool IsSpace(YChar ch) noexcept
{
    return ch == 32 || ch == 9;
}

} // namespace

// Flattens the runs into one list with an entry per character or inline object, so that ReadLine
// can break across run borders without knowing about runs. Each entry keeps its run index. Runs
// with neither object nor text add nothing, so a paragraph may end up with no items at all.
YSTMLLineBreaker::YSTMLLineBreaker(const YSTMLContext& context, const YSTMLParagraph& paragraph)
{
    const int32_t runCount = static_cast<int32_t>(paragraph.runs.size());
    for (int32_t r = 0; r < runCount; ++r) {
        const YSTMLRun& run = paragraph.runs[static_cast<size_t>(r)];
        if (run.object != nullptr) {
            Item item;
            item.object = run.object.get();
            item.run = r;
            // Objects carry the code of a blank, so code that walks the items has to test object
            // before ch, or an object would be taken for a break.
            item.ch = 32;
            run.object->GetSize(context, item.width, item.height);
            items.push_back(item);
            continue;
        }
        const int32_t length = run.text.GetLength();
        if (length == 0) {
            continue;
        }
        YFont* font = context.GetFont(run.font);
        for (int32_t i = 0; i < length; ++i) {
            Item item;
            item.font = font;
            item.run = r;
            item.ch = YFont::CharAt(run.text, i);
            if (font != nullptr) {
                item.height = font->GetLineHeight();
                item.ascent = font->GetAscent();
                // Control codes other than tab get no glyph width but keep the font's height, so a
                // line holding just a line feed is still as high as its font.
                if (item.ch >= 32 || item.ch == 9) {
                    item.width =
                        YSaturated(int64_t{font->GetCharSpacing()} + font->GetGlyph(item.ch)->advanceX);
                }
            }
            items.push_back(item);
        }
    }
}

// Collects items from start until one no longer fits, a line feed ends the line, or the items run
// out. With a box of 50 and characters 10 wide, "abc defgh" overflows at "e" (60 > 50) and falls
// back to the blank: takeCount 4, drawCount 3, width 30, and the next line starts at "d". Without
// a blank to fall back to, the cut comes right before the item that did not fit.
YSTMLLineBreaker::Line YSTMLLineBreaker::ReadLine(int32_t start, bool single) const
{
    const int32_t count = static_cast<int32_t>(items.size());
    Line line;
    line.start = start;
    int64_t width = 0;
    int32_t height = 0;
    int32_t textHeight = 0;
    int32_t ascent = 0;
    int32_t spaces = 0;
    bool haveBreak = false;
    Line atBreak;
    int32_t breakTextHeight = 0;
    int32_t i = start;
    for (; i < count; ++i) {
        const Item& item = items[static_cast<size_t>(i)];
        if (item.object != nullptr) {
            // An object may overflow the line but records no break of its own, so an earlier blank
            // still decides where the cut falls.
            if (!single && width + item.width > m_width) {
                line.overflow = true;
                break;
            }
            height = std::max(height, item.height);
            width += item.width;
            continue;
        }
        const YChar ch = item.ch;
        if (ch <= 32) {
            // The blank or control code belongs to the line it ends, with its font.
            height = std::max(height, item.height);
            textHeight = std::max(textHeight, item.height);
            ascent = std::max(ascent, item.ascent);
            // The break is recorded before the blank's own width is tested and added. A blank that
            // no longer fits can therefore still end the line, and the recorded width and spaces
            // exclude it.
            haveBreak = true;
            atBreak.takeCount = i - start + 1;
            atBreak.width = YSaturated(width);
            atBreak.height = height;
            atBreak.ascent = ascent;
            atBreak.spaces = spaces;
            breakTextHeight = textHeight;
            if (ch == 10) {
                line.drawCount = i - start;
                line.takeCount = i - start + 1;
                line.width = YSaturated(width);
                line.height = height;
                // A line without text height, such as one of objects only, has no font ascent to
                // use; its baseline goes on its last pixel row.
                line.ascent = textHeight == 0 ? height - 1 : ascent;
                line.spaces = spaces;
                return line;
            }
            if (!IsSpace(ch)) {
                continue;
            }
        }
        if (!single && width + item.width > m_width) {
            line.overflow = true;
            break;
        }
        height = std::max(height, item.height);
        textHeight = std::max(textHeight, item.height);
        ascent = std::max(ascent, item.ascent);
        width += item.width;
        if (IsSpace(ch)) {
            ++spaces;
        }
    }
    if (line.overflow && haveBreak) {
        // Cut after the last blank: it is consumed with the line but neither drawn nor stretched.
        line.takeCount = atBreak.takeCount;
        line.drawCount = atBreak.takeCount - 1;
        line.width = atBreak.width;
        line.height = atBreak.height;
        line.ascent = breakTextHeight == 0 ? atBreak.height - 1 : atBreak.ascent;
        line.spaces = atBreak.spaces;
        return line;
    }
    line.takeCount = i - start;
    line.drawCount = line.takeCount;
    line.width = YSaturated(width);
    line.height = height;
    line.ascent = textHeight == 0 ? height - 1 : ascent;
    line.spaces = spaces;
    return line;
}

// Has to run before GetVerticalOffset and Place, which use the width and flags stored here. In
// single-line mode the width is not tested and one line is read, so whatever follows a line feed
// is left out.
void YSTMLLineBreaker::Run(int32_t boxWidth, uint8_t flags)
{
    m_width = boxWidth;
    m_flags = flags;
    lines.clear();
    totalHeight = 0;
    widestLine = 0;
    const bool single = (flags & YSTMLParagraph::SingleLine) != 0;
    const int32_t count = static_cast<int32_t>(items.size());
    int32_t position = 0;
    while (position < count) {
        const Line line = ReadLine(position, single);
        // A glyph or object wider than the box ends the paragraph here.
        if (line.takeCount == 0) {
            break;
        }
        lines.push_back(line);
        totalHeight += line.height;
        widestLine = std::max(widestLine, line.width);
        position += line.takeCount;
        if (single) {
            break;
        }
    }
}

// CenterV wins when both flags are set. With a box of 100 and lines totalling 40, the offset is 30
// centred and 60 at the bottom; text taller than the box starts at the top.
int32_t YSTMLLineBreaker::GetVerticalOffset(int32_t boxHeight) const
{
    int64_t offset = 0;
    if ((m_flags & YSTMLParagraph::CenterV) != 0) {
        offset = (int64_t{boxHeight} - totalHeight) / 2;
    } else if ((m_flags & YSTMLParagraph::Bottom) != 0) {
        offset = int64_t{boxHeight} - totalHeight;
    }
    return offset > 0 ? YSaturated(offset) : 0;
}

YSTMLLineBreaker::Placement YSTMLLineBreaker::Place(const Line& line, int32_t left, bool lastLine) const
{
    Placement placement;
    const int64_t free = int64_t{m_width} - line.width;
    switch (m_flags & YSTMLParagraph::AlignmentMask) {
    case 1:
        // An odd free pixel goes to the left side.
        placement.x = YSaturated(left + ((free + 1) >> 1));
        break;
    case 2:
        placement.x = YSaturated(left + free);
        break;
    case 3:
        // The lastLine test is needed besides overflow: when Run stops at an item wider than the
        // box, the last line kept also has overflow set.
        placement.x = left;
        // Only lines that a following item pushed on are stretched; the last one and lines ended
        // by a line feed stay left-aligned.
        if (line.overflow && !lastLine && free > 0 && line.spaces > 0) {
            // Words keep their letters together: the blanks alone take the free width.
            placement.remainder = YSaturated(free);
            placement.spaces = line.spaces;
        } else if (line.overflow && !lastLine && free > 0) {
            const int64_t n = line.drawCount;
            // Without blanks the gaps between the items share the free width: 10 free pixels over
            // 4 items give 3 for each of the 3 gaps and a remainder of 1. A single item has no
            // gap, so everything stays in the remainder.
            const int64_t perItem = n > 1 ? free / (n - 1) : 0;
            placement.perItem = YSaturated(perItem);
            placement.remainder = YSaturated(free - perItem * (n > 1 ? n - 1 : 0));
            placement.spaces = line.spaces;
        }
        break;
    default:
        placement.x = left;
        break;
    }
    return placement;
}

int32_t YSTMLParagraph::GetFirstFontHeight(const YSTMLContext& context) const
{
    if (runs.empty()) {
        return 0;
    }
    YFont* font = context.GetFont(runs.front().font);
    return font != nullptr ? font->GetLineHeight() : 0;
}

int32_t YSTMLParagraph::Layout(const YSTMLContext& context, int32_t width, int32_t boxHeight)
{
    YSTMLLineBreaker breaker(context, *this);
    breaker.Run(width, flags);
    // A paragraph that yields no line still takes up the height of its first font.
    const int64_t total = breaker.lines.empty() ? GetFirstFontHeight(context) : breaker.totalHeight;
    // Never taller than the box: the lines below it are not drawn.
    height = static_cast<int32_t>(std::clamp<int64_t>(total, 0, std::max(boxHeight, 0)));
    return height;
}

// Breaks the lines as Layout does but leaves the stored height untouched. The natural width is
// that of the widest line after wrapping at the given width, not that of the unwrapped text.
int32_t YSTMLParagraph::Measure(const YSTMLContext& context, int32_t width, int32_t& naturalWidth)
{
    YSTMLLineBreaker breaker(context, *this);
    breaker.Run(width, flags);
    naturalWidth = breaker.widestLine;
    if (breaker.lines.empty()) {
        return GetFirstFontHeight(context);
    }
    return YSaturated(std::min<int64_t>(breaker.totalHeight, UnboundedHeight));
}

// A single line cannot wrap, so it needs its full width up to the first line feed; wrapping text
// can shrink to its longest word.
int32_t YSTMLParagraph::GetMinimalWidth(const YSTMLContext& context)
{
    if ((flags & SingleLine) != 0) {
        YSTMLLineBreaker breaker(context, *this);
        breaker.Run(INT32_MAX, flags);
        return breaker.widestLine;
    }
    return GetLongestWordWidth(context);
}

// Needs just the item list, so Run is not called. An object touching letters counts as part of
// their word: 30 pixels of letters next to an object of 20 give 50.
int32_t YSTMLParagraph::GetLongestWordWidth(const YSTMLContext& context)
{
    const YSTMLLineBreaker breaker(context, *this);
    int64_t longest = 0;
    int64_t word = 0;
    for (const YSTMLLineBreaker::Item& item : breaker.items) {
        if (item.object == nullptr && item.ch <= 32) {
            word = 0;
            continue;
        }
        word += item.width;
        longest = std::max(longest, word);
    }
    return YSaturated(longest);
}

// Takes the tallest font among the runs with text, whatever the number of lines; object heights do
// not count. Without such a font it falls back to the first run's.
int32_t YSTMLParagraph::GetMinimalHeight(const YSTMLContext& context)
{
    int32_t tallest = 0;
    for (const YSTMLRun& run : runs) {
        if (run.text.IsEmpty()) {
            continue;
        }
        YFont* font = context.GetFont(run.font);
        if (font != nullptr) {
            tallest = std::max(tallest, font->GetLineHeight());
        }
    }
    return tallest != 0 ? tallest : GetFirstFontHeight(context);
}
