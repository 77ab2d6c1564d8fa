// Rich-text layout over fonts with fixed advances (every character 10 pixels, line height 12, the
// large fonts taller): line breaking, cutting, justification and placement, table rows sharing
// their width, row heights, and the document's measuring operations.
#include <gtest/gtest.h>

#include <string>

#include "STMLTestSupport.h"
#include "controls/YSTMLLineBreaker.h"

using stmltest::ParseSTML;
using stmltest::STMLCanvas;
using stmltest::STMLStyle;

namespace {

// The canvas is built from the style, so style has to stay declared before canvas: members are
// initialised in declaration order and destroyed in reverse.
struct Fixture
{
    STMLStyle style;
    STMLCanvas canvas{style, 400, 200};

    // The context keeps plain pointers to the given document and to this fixture's drawer, so both
    // must outlive it.
    YSTMLContext Context(YSTML& document)
    {
        YSTMLContext context;
        context.document = &document;
        context.drawer = &canvas.drawer;
        context.color = YColor::FromRGBA(0, 0, 0);
        return context;
    }
};

// Lines of the first paragraph in the width as "x+perItem/remainder:drawn text" joined by '|'.
std::string Lines(const char* markup, int32_t width)
{
    Fixture fixture;
    auto document = ParseSTML(markup);
    const YSTMLContext context = fixture.Context(*document);
    // The cast is unchecked: the markup has to begin with a paragraph. Only an empty document is
    // caught, by at().
    const auto& paragraph = static_cast<const YSTMLParagraph&>(*document->items.at(0));
    YSTMLLineBreaker breaker(context, paragraph);
    breaker.Run(width, paragraph.flags);
    std::string out;
    for (size_t l = 0; l < breaker.lines.size(); ++l) {
        const YSTMLLineBreaker::Line& line = breaker.lines[l];
        // The last argument says whether the line is the final one, because a justified paragraph
        // leaves that line unstretched. "ab cd" is 50 wide, so in 70 the 20 free pixels appear as
        // "0+0/20", while the closing "efgh" gets "0+0/0".
        const YSTMLLineBreaker::Placement place = breaker.Place(line, 0, l + 1 == breaker.lines.size());
        out += (l > 0 ? "|" : "") + std::to_string(place.x) + "+" + std::to_string(place.perItem) + "/" +
               std::to_string(place.remainder) + ":";
        // Only the drawn items are printed. The blank or line feed that ended a line is taken by
        // it but not drawn, which is why "abc def" in 30 gives "abc" and "def" with no trailing
        // blank.
        for (int32_t i = line.start; i < line.start + line.drawCount; ++i) {
            const YChar ch = breaker.items[static_cast<size_t>(i)].ch;
            // Objects have no letter to show and print as '#'. Other characters are narrowed to
            // char, so cases should stay within ASCII.
            out += breaker.items[static_cast<size_t>(i)].object != nullptr ? '#' : static_cast<char>(ch);
        }
    }
    return out;
}

// Free width is split by alignment. Centred "abc" in 45 leaves 15, and the odd pixel makes x 8
// rather than 7. A justified line with blanks reports its whole free width as the remainder, 22
// for "a b c" in 72, whereas the cut word "abc" in 35 spreads 5 pixels over its two gaps as 2 each
// with 1 left over.
TEST(STMLLayout, LinesBreakCutAndPlace)
{
    struct Case
    {
        const char* name;
        const char* markup;
        int32_t width;
        const char* lines;
    };
    const Case cases[] = {
        {"two words in the width of the first break after the blank", "<left>abc def", 30,
         "0+0/0:abc|0+0/0:def"},
        {"a word wider than the box is cut at the last glyph that fits", "<left>abcdef", 35,
         "0+0/0:abc|0+0/0:def"},
        {"one short line", "<left>ab", 100, "0+0/0:ab"},
        {"justify: the first of two lines is stretched at its blank, the last is not", "<justify>ab cd efgh",
         70, "0+0/20:ab cd|0+0/0:efgh"},
        {"justify: the blanks take the whole free width, the letters stay together", "<justify>a b c dddd",
         72, "0+0/22:a b c|0+0/0:dddd"},
        {"justify: a cut word without blanks is spread over its letters", "<justify>abcdef", 35,
         "0+2/1:abc|0+0/0:def"},
        {"a centred line's odd free pixel goes to the left", "<center>abc", 45, "8+0/0:abc"},
        {"a right-aligned line", "<right>abc", 45, "15+0/0:abc"},
        {"single line: no width limit", "<left singleline=1>abc def ghi", 30, "0+0/0:abc def ghi"},
        {"an inline object is one item of its width", "<left>a<img icon=ok>b", 100, "0+0/0:a#b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.markup, c.width), c.lines) << c.name;
    }
    // The scanner turns a line feed into a blank; a line feed in a run still ends the line.
    Fixture fixture;
    YSTML document;
    // Calling OnText directly bypasses the scanner, so the line feed reaches the run unchanged.
    // The call also creates the paragraph that is cast below.
    document.OnText(YString("ab\ncd"));
    const YSTMLContext context = fixture.Context(document);
    YSTMLLineBreaker breaker(context, static_cast<const YSTMLParagraph&>(*document.items[0]));
    // A width of 1000 is far more than the text needs, so the line feed is the only possible cause
    // of a break.
    breaker.Run(1000, 0);
    ASSERT_EQ(breaker.lines.size(), 2u);
    EXPECT_EQ(breaker.lines[0].drawCount, 2);
    // The line takes 'a', 'b' and the line feed but draws only two of them, so the next line
    // starts at 'c'.
    EXPECT_EQ(breaker.lines[0].takeCount, 3);
    EXPECT_FALSE(breaker.lines[0].overflow);
}

TEST(STMLLayout, GlyphWiderThanTheBoxEndsTheParagraph)
{
    Fixture fixture;
    // The cast relies on the default STMLStyle, whose fonts have fixed advances. It changes this
    // fixture's font alone, so other tests keep 10-pixel letters.
    static_cast<FontTestSupport::FixedFont&>(*fixture.style.fonts[0]).SetAdvance(u'W', 50);
    auto document = ParseSTML("<left>aWb cd");
    int32_t natural = 0;
    // 'a' fits in 30, but the 50-pixel 'W' fits on no line. Layout ends there: the height is one
    // line of 12 and the natural width is the 10 of 'a', with "cd" not counted.
    EXPECT_EQ(document->GetHeightForWidth(fixture.canvas.drawer, 30, &natural, 0), 12);
    EXPECT_EQ(natural, 10);
}

// Cells without a padding attribute add 2 pixels on each side, so "abc" in the 100 % cell measures
// 30 + 4 = 34 wide and 12 + 4 = 16 high. Two equal cells need twice the wider content: 30 and 20
// give a natural width of 60, not 50.
TEST(STMLLayout, MeasuringDocuments)
{
    struct Case
    {
        const char* name;
        const char* markup;
        int32_t width;
        int32_t height;
        int32_t natural;
    };
    const Case cases[] = {
        {"an empty document is 0 high", "", 100, 0, 0},
        {"an empty paragraph is as high as its first run's font", "<p></p>", 100, 12, 0},
        {"an empty paragraph in a large font", "<p><l2>", 100, 20, 0},
        {"two paragraphs stack", "abc<p>de", 100, 24, 30},
        {"mixed fonts take the tallest", "ab<l4>cd", 100, 28, 40},
        {"wrapping", "abc def ghi", 70, 24, 70},
        {"the hline: 13 high with the defaults", "<hline>", 200, 13, 13},
        {"two cells without width share the row", "<tr><td padding=0>abc</td><td padding=0>de</td></tr>", 300,
         12, 60},
        {"the 100 % first cell leaves the second nothing", "<tr><td width=100%>abc</td><td>xyzzy</td></tr>",
         300, 16, 34},
        {"a fixed row height wins in measuring", "<tr height=40><td>a</td></tr>", 300, 40, 14},
        {"list rows: bullet cell, text cell", "<li>abc</li>", 300, 20, 58},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        auto document = ParseSTML(c.markup);
        // No case expects -1, so a call that fails to write the natural width is noticed even
        // where the right answer is 0.
        int32_t natural = -1;
        EXPECT_EQ(document->GetHeightForWidth(fixture.canvas.drawer, c.width, &natural, 0), c.height)
            << c.name;
        EXPECT_EQ(natural, c.natural) << c.name;
    }
}

// Fixed insets and spaces come off first, then the shares are taken. With 4 between two cells,
// (300 - 4) / 2 = 148. Thirds are 33 % of 300 = 99 twice, and the last cell takes the remaining
// 102. Row padding 3 and border 2 leave 110 - 10 = 100 to share.
TEST(STMLLayout, RowsShareTheirWidth)
{
    struct Case
    {
        const char* name;
        const char* markup;
        int32_t width;
        std::vector<int32_t> widths;
        std::vector<int32_t> percents;
    };
    const Case cases[] = {
        {"two cells without width in 300 with spaces 4",
         "<tr cellspaces=4><td padding=0>a</td><td padding=0>b</td>",
         300,
         {148, 148},
         {50, 50}},
        {"three cells share 100 by thirds, the rest to the last",
         "<tr><td>a</td><td>b</td><td>c</td>",
         300,
         {99, 99, 102},
         {33, 33, 34}},
        {"autosize: content 20, padding 2 and border 1 give 32",
         "<tr><td autosize=1 border=1>ab</td><td>c</td>",
         100,
         {32, 68},
         {0, 100}},
        {"pixel and metric widths add their inset",
         "<tr><td width=20>a</td><td width=MaxStdIconSizeX>b</td><td>c</td>",
         100,
         {24, 20, 56},
         {0, 0, 100}},
        {"a percent cell keeps its share, another takes the rest",
         "<tr><td width=30%>a</td><td>b</td>",
         200,
         {60, 140},
         {30, 70}},
        {"the 100 % cell leaves the second 0 wide",
         "<tr><td width=100%>a</td><td>b</td>",
         200,
         {200, 0},
         {100, 0}},
        {"row padding and border come off both sides",
         "<tr padding=3 border=2><td>a</td><td>b</td>",
         110,
         {50, 50},
         {50, 50}},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        auto document = ParseSTML(c.markup);
        // Drawing is what lays the row out, so computedWidth is read only afterwards. The right
        // edge is inclusive, hence width - 1.
        document->DrawInRectangle(fixture.canvas.drawer, 0, 0, c.width - 1, 199, 0, YColor{}, false);
        const auto& row = static_cast<const YSTMLTableRow&>(*document->items.at(0));
        // This has to stop the test on a mismatch, since the loop indexes the expected lists by
        // the row's own cell count.
        ASSERT_EQ(row.cells.size(), c.widths.size()) << c.name;
        for (size_t i = 0; i < row.cells.size(); ++i) {
            EXPECT_EQ(row.cells[i]->computedWidth, c.widths[i]) << c.name << ", cell " << i;
            // Pixel, metric and autosized cells are listed as 0 percent, so that a pixel value
            // such as 20 is not mistaken for a share.
            const int32_t percent = row.cells[i]->widthSize.IsPercent() ? row.cells[i]->widthSize.value : 0;
            EXPECT_EQ(percent, c.percents[i]) << c.name << ", cell " << i;
        }
    }
}

// When drawn, a pixel height is a minimum limited by the box: 10 grows to the content's 30, and
// 120 is cut to 80. The natural case is the 28-pixel font plus 4 of cell padding plus 2 * (1 + 2)
// of row padding and border, 38.
TEST(STMLLayout, RowHeights)
{
    struct Case
    {
        const char* name;
        const char* markup;
        int32_t boxHeight;
        int32_t height;
    };
    const Case cases[] = {
        {"height 100 % in 80 pixels", "<tr height=100%><td>a</td></tr>", 80, 80},
        {"height 50 % in 80 pixels", "<tr height=50%><td>a</td></tr>", 80, 40},
        {"height 10 pixels with content 30 high",
         "<tr height=10><td padding=0><rectangle height=30></td></tr>", 80, 30},
        {"height 60 pixels with content 30 high",
         "<tr height=60><td padding=0><rectangle height=30></td></tr>", 80, 60},
        {"a pixel height never beyond the box", "<tr height=120><td padding=0>a</td></tr>", 80, 80},
        {"natural: tallest cell plus padding and border",
         "<tr padding=1 border=2><td>a</td><td><l4>b</td></tr>", 80, 38},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        auto document = ParseSTML(c.markup);
        document->DrawInRectangle(fixture.canvas.drawer, 0, 0, 99, c.boxHeight - 1, 0, YColor{}, false);
        EXPECT_EQ(document->items.at(0)->height, c.height) << c.name;
    }
}

// For "abc defgh ij" in 24 pixels, two lines are allowed; breaking after "abc" leaves "defgh ij",
// so 80 is the narrowest width. In the row, "abcd" needs 44 as 50 %, which asks for 88; the fixed
// cell's 14 and the space of 2 make 104.
TEST(STMLLayout, MinimalSizesAndWidthForHeight)
{
    struct Case
    {
        const char* name;
        const char* markup;
        int32_t minimalWidth;
        int32_t minimalHeight;
        int32_t heightAsked;
        int32_t widthForHeight;
    };
    const Case cases[] = {
        {"the longest word", "abc defgh ij", 50, 12, 24, 80},
        {"single line: the whole line", "<p singleline=1>abc defgh ij", 120, 12, 12, 120},
        {"a word runs on across fonts; the tallest font", "ab<l3>cd", 40, 24, 24, 40},
        {"fixed cells and percent needs", "<tr cellspaces=2><td width=10>a</td><td width=50%>abcd</td></tr>",
         104, 16, 16, 104},
        {"a fixed row height", "<tr height=30><td>a</td></tr>", 14, 30, 30, 14},
        {"an image that is missing is 0 x 0", "<img number=3>", 0, 12, 12, 0},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        auto document = ParseSTML(c.markup);
        EXPECT_EQ(document->GetMinimalWidth(fixture.canvas.drawer, 0), c.minimalWidth) << c.name;
        EXPECT_EQ(document->GetMinimalHeight(fixture.canvas.drawer, 0), c.minimalHeight) << c.name;
        EXPECT_EQ(document->GetWidthForHeight(fixture.canvas.drawer, c.heightAsked, 0), c.widthForHeight)
            << c.name;
    }
}

TEST(STMLLayout, WrapsLines)
{
    EXPECT_TRUE(ParseSTML("abc")->WrapsLines());
    EXPECT_FALSE(ParseSTML("<p singleline=1>abc")->WrapsLines());
    EXPECT_TRUE(ParseSTML("<tr><td>a</td></tr>")->WrapsLines());
    EXPECT_FALSE(ParseSTML("<hline>")->WrapsLines());
    // Neither paragraph tag asks for a single line here; the document's own switch is enough to
    // stop both from wrapping.
    YSTML single;
    single.singleLine = true;
    single.Parse(YString("abc<p>def"));
    EXPECT_FALSE(single.WrapsLines());
}

} // namespace
