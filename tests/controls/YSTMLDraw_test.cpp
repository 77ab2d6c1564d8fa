// Drawing rich text: block objects to the pixel, inverse runs and inverted items over fonts whose
// glyphs are boxes, lines below the rectangle left out, content drawing its document, and goldens
// of typical documents in DejaVu Sans.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "STMLTestSupport.h"
#include "controls/YContent.h"
#include "raster/YDrawerToYBitmap.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YAlphaMask.h"

using drawingtest::PixelAt;
using stmltest::ParseSTML;
using stmltest::STMLCanvas;
using stmltest::STMLStyle;

namespace {

const YColor Paper = YColor::FromRGBA(250, 250, 245);

// A pixel of the colour below after the drawer filled it with the colour (alpha blended).
uint32_t Filled(YColor color, YColor below = Paper)
{
    YBitmap pixel;
    drawingtest::MakeBitmap(pixel, 1, 1, below.ToWord());
    YDrawerToYBitmap drawer(&pixel);
    drawer.FillRectangle(YRect{0, 0, 0, 0}, color, YColorOp::Alphablend);
    return PixelAt(pixel, 0, 0);
}

// A pixel of the colour below after a fully covering glyph mask was drawn on it in the colour.
uint32_t Inked(YColor color, YColor below = Paper)
{
    YBitmap pixel;
    drawingtest::MakeBitmap(pixel, 1, 1, below.ToWord());
    YAlphaMask mask;
    mask.SetSize(1, 1);
    mask.SetCoverage(0, 0, 255);
    mask.BuildRuns();
    YDrawerToYBitmap drawer(&pixel);
    drawer.AlphaMaskBlt(YRect{0, 0, 0, 0}, &mask, 0, 0, color, YColorOp::Alphablend);
    return PixelAt(pixel, 0, 0);
}

YColor WithAlpha(YColor color, uint8_t alpha)
{
    color.a = alpha;
    return color;
}

YColor ValueInverted(YColor color)
{
    uint8_t h = 0;
    uint8_t s = 0;
    uint8_t v = 0;
    color.GetHSV(h, s, v);
    color.SetHSV(h, s, static_cast<uint8_t>(255 - v));
    return color;
}

void Draw(STMLCanvas& canvas, const char* markup)
{
    auto document = ParseSTML(markup);
    document->DrawInRectangle(canvas.drawer, 0, 0, canvas.bitmap.GetWidth() - 1,
                              canvas.bitmap.GetHeight() - 1, 0, YColor{}, false);
}

// The rectangle that holds every pixel other than the paper.
YRect InkBox(const YBitmap& bitmap)
{
    YRect box{bitmap.GetWidth(), bitmap.GetHeight(), -1, -1};
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            if (PixelAt(bitmap, x, y) != Paper.ToWord()) {
                box = YRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                            std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

TEST(STMLDraw, AnObjectInAnAutosizedCellKeepsTheSizeItIsGiven)
{
    struct Case
    {
        const char* name;
        const char* markup;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        // The indicator keeps a pixel of its box free above and below; its middle mark reaches one
        // pixel left of the box and its border stops one short of the right end.
        {"an indicator", "<tr><td autosize=1><indicator value=0.5 width=60 height=8></td><td></td></tr>", 60,
         6},
        {"a rectangle", "<tr><td autosize=1><rectangle width=24 height=10></td><td></td></tr>", 24, 10},
    };
    STMLStyle style;
    for (const Case& c : cases) {
        STMLCanvas canvas(style, 200, 40);
        Draw(canvas, c.markup);
        const YRect box = InkBox(canvas.bitmap);
        EXPECT_EQ(box.right - box.left + 1, c.width) << c.name;
        EXPECT_EQ(box.bottom - box.top + 1, c.height) << c.name;
    }
}

TEST(STMLDraw, HorizontalLineOnItsSixthRow)
{
    STMLStyle style;
    STMLCanvas canvas(style, 200, 20);
    auto document = ParseSTML("<hline>");
    document->DrawInRectangle(canvas.drawer, 0, 0, 199, 19, 0, YColor{}, false);
    EXPECT_EQ(document->items[0]->height, 13);
    const uint32_t band = Filled(WithAlpha(style.colors[1], 200));
    const uint32_t paper = Paper.ToWord();
    struct Probe
    {
        int32_t x;
        int32_t y;
        uint32_t expected;
    };
    const Probe probes[] = {{6, 5, band},    {100, 5, band},  {193, 5, band}, {5, 5, paper},
                            {194, 5, paper}, {100, 4, paper}, {100, 6, paper}};
    for (const Probe& p : probes) {
        EXPECT_EQ(PixelAt(canvas.bitmap, p.x, p.y), p.expected) << "(" << p.x << ", " << p.y << ")";
    }
}

TEST(STMLDraw, IndicatorBarAndMiddleMark)
{
    STMLStyle style;
    STMLCanvas canvas(style, 101, 12);
    Draw(canvas, "<indicator value=0.25 middle=0.5 width=101 height=12>");
    const uint32_t black = 0xFF000000u;
    auto isRed = [&](int32_t x, int32_t y) {
        const YColor c = YColor::FromWord(PixelAt(canvas.bitmap, x, y));
        return c.r > 200 && c.g < 40 && c.b < 40;
    };
    EXPECT_FALSE(isRed(24, 5));
    EXPECT_TRUE(isRed(25, 5));
    EXPECT_TRUE(isRed(47, 5));
    EXPECT_FALSE(isRed(52, 5));
    // The frame inside the cell and the 3-pixel mark around x = 50.
    EXPECT_EQ(PixelAt(canvas.bitmap, 30, 1), black);
    EXPECT_EQ(PixelAt(canvas.bitmap, 1, 5), black);
    for (int32_t x = 49; x <= 51; ++x) {
        EXPECT_EQ(PixelAt(canvas.bitmap, x, 5), black) << x;
    }
    EXPECT_FALSE(PixelAt(canvas.bitmap, 48, 5) == black);
    EXPECT_EQ(PixelAt(canvas.bitmap, 50, 1), black);
    EXPECT_EQ(PixelAt(canvas.bitmap, 50, 0), Paper.ToWord());

    // An empty range puts bar and mark on the left edge.
    STMLCanvas flat(style, 101, 12);
    Draw(flat, "<indicator min=1 max=1 value=1 middle=1 width=101 height=12 bordercolor=00000000>");
    const YColor edge = YColor::FromWord(PixelAt(flat.bitmap, 0, 5));
    EXPECT_GT(edge.r, 200);
    EXPECT_EQ(PixelAt(flat.bitmap, 1, 5), Paper.ToWord());
}

TEST(STMLDraw, InverseRunsAndInvertedItems)
{
    STMLStyle style;
    const YColor text = style.colors[0];
    struct Case
    {
        const char* name;
        const char* markup;
        int32_t x;
        int32_t y;
        uint32_t expected;
    };
    // Letters are 10-pixel boxes: a mask 9 wide and 9 high on the line's top, then a free column.
    const uint32_t cell = Filled(text);
    const YColor black = YColor::FromRGBA(0, 0, 0);
    const uint32_t invertedFill = Filled(black);
    const Case cases[] = {
        {"plain glyph", "<left>ab", 3, 3, Inked(text)},
        {"plain glyph's free column", "<left>ab", 9, 3, Paper.ToWord()},
        {"ci: the glyph is value-inverted", "<left><ci>ab", 3, 3,
         Inked(ValueInverted(text), YColor::FromWord(cell))},
        {"ci: the cell is filled with the run colour", "<left><ci>ab", 9, 3, cell},
        {"ci: a blank's cell is filled too", "<left><ci>a b", 15, 10, cell},
        {"ci in an inverted paragraph: the glyph keeps the run colour", "<left invert=1><ci>ab", 3, 3,
         Inked(text, YColor::FromWord(cell))},
        {"a cell's fill in an inverted row is value-inverted",
         "<tr invert=1><td fill=ff0000 padding=4>ab</td></tr>", 1, 0, invertedFill},
        {"fillalpha fills with the text colour (top row of the pillow)", "<p fillalpha=80>x", 15, 0,
         Filled(WithAlpha(text, 0x80))},
        {"a line below the rectangle is not drawn", "<left>aaa bbb ccc", 3, 27, Paper.ToWord()},
        {"a line whose top is inside is drawn", "<left>aaa bbb ccc", 3, 15, Inked(text)},
    };
    for (const Case& c : cases) {
        STMLCanvas canvas(style, 30, 30);
        auto document = ParseSTML(c.markup);
        // 30 wide and 20 high: the third line of "aaa bbb ccc" starts at 24.
        document->DrawInRectangle(canvas.drawer, 0, 0, 29, 19, 0, YColor{}, false);
        EXPECT_EQ(YColor::FromWord(PixelAt(canvas.bitmap, c.x, c.y)), YColor::FromWord(c.expected)) << c.name;
    }
    // The text of that cell is drawn in the plain (dark) text colour, not value-inverted (light).
    STMLCanvas canvas(style, 30, 30);
    Draw(canvas, "<tr invert=1><td fill=ff0000 padding=4>ab</td></tr>");
    const YColor glyph = YColor::FromWord(PixelAt(canvas.bitmap, 6, 6));
    EXPECT_LT(std::max({glyph.r, glyph.g, glyph.b}), 64) << glyph;
}

TEST(STMLDraw, ContentMeasuresAndDrawsItsDocument)
{
    STMLStyle style;
    STMLCanvas canvas(style, 200, 40);
    YContent content = YContent::FromText(YString(), 0);
    content.Edit().SetSTML(YString("<b>ab</b> cd<p>ef"));
    ASSERT_NE(content->GetDocument(), nullptr);
    int32_t natural = 0;
    const int32_t height = content->GetHeightForWidth(content, canvas.drawer, 200, &natural);
    int32_t documentNatural = 0;
    const int32_t documentHeight =
        content->GetDocument()->GetHeightForWidth(canvas.drawer, 200, &documentNatural, content->fontId);
    EXPECT_EQ(documentHeight, 24);
    EXPECT_EQ(documentNatural, 50);
    EXPECT_GE(height, documentHeight);
    EXPECT_GE(natural, documentNatural);

    content->Draw(content, canvas.drawer, YRect{0, 0, 199, 39});
    int32_t inked = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            inked += PixelAt(canvas.bitmap, x, y) != Paper.ToWord() ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 0);

    // A copy made for a change has its own document; malformed markup keeps what came before it.
    YContent copy = content;
    copy.Edit().textOpacity = 100;
    EXPECT_NE(copy->GetDocument(), content->GetDocument());
    content.Edit().SetSTML(YString("kept<b x>lost"));
    ASSERT_NE(content->GetDocument(), nullptr);
    EXPECT_EQ(content->GetDocument()->items.size(), 1u);
}

TEST(STMLDraw, Goldens)
{
    STMLStyle style(true);
    struct Case
    {
        const char* file;
        const char* markup;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"help-heading",
         "<center invert=1 singleline=1><l2>Installing the program</l2></center>"
         "<p>Choose a folder, then press Next.",
         220, 48},
        {"inverse-runs", "<left>Plain <ci>marked</ci> text<left invert=1>Plain <ci>marked</ci> text", 160,
         30},
        {"filled-cell-in-inverted-row",
         "<tr invert=1 padding=2><td fill=302050 border=1>Filled cell</td><td>Row text</td></tr>", 200, 30},
        {"component-entry",
         "<b>Main program</b><justify>The program files and the start-menu entries that open "
         "them, copied into the folder you choose.",
         200, 76},
        {"bulleted-list",
         "<li>First point</li><li size=1>Second point, long enough to wrap onto a line of its "
         "own</li><li size=3>Third</li>",
         200, 92},
        {"hline", "Above<hline>Below", 200, 40},
        {"indicator", "<indicator value=0.25 middle=0.5 width=101 height=12>", 101, 12},
        {"paragraph-taller-than-rectangle", "<left>One line, a second line and a third line that is cut off",
         90, 30},
        {"inline-icon", "<left>Press <img icon=ok align=center valign=center> to go on <cblue>now</cblue>.",
         160, 24},
    };
    for (const Case& c : cases) {
        STMLCanvas canvas(style, c.width, c.height);
        Draw(canvas, c.markup);
        drawingtest::ExpectGolden(canvas.bitmap, std::string("stml/") + c.file + ".png");
    }
}

} // namespace
