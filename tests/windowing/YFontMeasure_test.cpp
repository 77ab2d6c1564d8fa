// Measuring text: widths, how many characters fit a width, and where a line breaks.
#include <gtest/gtest.h>

#include "support/FontTestSupport.h"
#include "windowing/YFont.h"

using FontTestSupport::FixedFont;

namespace {

// Letters advance 5, the blank 3, the tab 4; control characters would advance 9 if measured.
struct MeasureFont : FixedFont
{
    MeasureFont();
};

// The base sets 5 for every character; the calls below replace that for the blank, the tab and the
// control characters.
MeasureFont::MeasureFont() : FixedFont(5, 12, 9)
{
    FixedFont& font = *this;
    font.SetAdvance(u' ', 3);
    font.SetAdvance(u'\t', 4);
    // The tab is skipped because it has its own advance of 4. The line feed does get 9, so a width
    // that wrongly includes one is visibly too large.
    for (YChar ch = 0; ch < 32; ++ch) {
        if (ch != u'\t') {
            font.SetAdvance(ch, 9);
        }
    }
}

} // namespace

// Spacing is added after every character, the last one too: "abc" with spacing 2 gives 3 * (5 + 2)
// = 21. This sum does not stop at a line feed but counts its advance, so "a\nb" is 5 + 9 + 5 = 19.
TEST(YFontMeasure, TextWidthSumsAdvancesAndSpacing)
{
    struct Case
    {
        const char16_t* text;
        int32_t spacing;
        int32_t width;
    };
    const Case cases[] = {
        {u"", 0, 0}, {u"", 2, 0}, {u"abc", 0, 15}, {u"abc", 2, 21}, {u"a b", 0, 13}, {u"a\nb", 0, 19},
    };
    for (const Case& c : cases) {
        MeasureFont font;
        font.SetCharSpacing(c.spacing);
        EXPECT_EQ(font.GetTextWidth(YString::FromUtf16(c.text)), c.width)
            << YString::FromUtf16(c.text) << " spacing " << c.spacing;
    }
}

// A character counts when it ends at or before the width: at 14 the third letter of "abc" would
// end at 15, so two fit and use 10. Control characters are counted but take no room here, which is
// why "a", two of them and "b" give 4 characters in 10. The line feed itself is not counted.
TEST(YFontMeasure, CharCountForWidthStopsAtTheWidthOrALineFeed)
{
    struct Case
    {
        const char16_t* text;
        int32_t width;
        int32_t count;
        int32_t used;
    };
    const Case cases[] = {
        {u"abc", 10, 2, 10},
        {u"abc", 14, 2, 10},
        {u"abc", 0, 0, 0},
        {u"abc", 100, 3, 15},
        {u"a\tb", 100, 3, 14},
        {u"a\x01\x02"
         u"b",
         100, 4, 10},
        {u"ab\ncd", 100, 2, 10},
        {u"\ncd", 100, 0, 0},
        {u"", 10, 0, 0},
    };
    for (const Case& c : cases) {
        MeasureFont font;
        // Starting from -1 shows whether the call writes the used width even when nothing fits.
        int32_t used = -1;
        EXPECT_EQ(font.GetCharCountForWidth(YString::FromUtf16(c.text), c.width, &used), c.count)
            << YString::FromUtf16(c.text) << " in " << c.width;
        EXPECT_EQ(used, c.used) << YString::FromUtf16(c.text) << " in " << c.width;
        EXPECT_EQ(font.GetCharCountForWidth(YString::FromUtf16(c.text), c.width), c.count);
    }
}

// The count includes the blank, tab or line feed that ends the line, so the next line can start
// right after it, but the width leaves it out. Without such a place the text is cut where the room
// ends: "abcdef" in 12 gives 2 letters and 10.
TEST(YFontMeasure, LineBreakEndsAfterTheLastBreakOpportunity)
{
    struct Case
    {
        const char16_t* text;
        int32_t width;
        int32_t count;
        int32_t lineWidth;
    };
    const Case cases[] = {
        // Room for "ab c" (18) but not "ab cd" (23): the line is "ab " with the width of "ab".
        {u"ab cd", 18, 3, 10},
        {u"\nabc", 100, 1, 0},
        {u"abcdef", 12, 2, 10},
        {u"ab cd", 100, 5, 23},
        {u"ab cd", 23, 5, 23},
        // A blank that itself does not fit still belongs to the line.
        {u"abc d", 16, 4, 15},
        {u"ab\tcd", 16, 3, 10},
        {u"ab\x01"
         u"cd",
         12, 3, 10},
        {u"ab\nc", 100, 3, 10},
        {u"", 10, 0, 0},
    };
    for (const Case& c : cases) {
        MeasureFont font;
        int32_t width = -1;
        EXPECT_EQ(font.GetLineBreak(YString::FromUtf16(c.text), c.width, &width), c.count)
            << YString::FromUtf16(c.text) << " in " << c.width;
        EXPECT_EQ(width, c.lineWidth) << YString::FromUtf16(c.text) << " in " << c.width;
    }
}

TEST(YFontMeasure, EightBitTextIsReadByteByByteWithoutSignWidening)
{
    MeasureFont font;
    font.SetAdvance(0xE9, 11);
    // 0xFFE9 is what 0xE9 becomes when a signed char is widened. That mistake would give 15 + 1 =
    // 16 instead of 15 + 11 = 26.
    font.SetAdvance(0xFFE9, 1);
    EXPECT_EQ(font.GetTextWidth(YString("caf\xE9")), 26);
    EXPECT_EQ(font.GetTextWidth(YString::FromUtf16(u"caf\u00E9")), 26);
}

TEST(YFontMeasure, MeasuringRendersEachCharacterOnce)
{
    MeasureFont font;
    const YString text = YString::FromUtf16(u"abba cab");
    font.GetTextWidth(text);
    font.GetLineBreak(text, 20);
    font.GetCharCountForWidth(text, 20);
    // The text has four different characters: a, b, the blank and c. The two later calls must find
    // theirs already cached by the first.
    EXPECT_EQ(font.renders, 4);
}
