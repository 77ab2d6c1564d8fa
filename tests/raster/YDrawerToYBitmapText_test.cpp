// Text output of the bitmap drawer: glyph placement by alignment and justification, the shadow,
// where drawing stops, and goldens of DejaVu Sans for every alignment flag.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "controls/YTextLayout.h"
#include "raster/YDrawerToYBitmap.h"
#include "support/DrawingTestSupport.h"
#include "support/FontTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YFont.h"
#include "windowing/YFontEngine.h"

using namespace drawingtest;
using FontTestSupport::FixedFont;

namespace {

constexpr uint32_t Background = 0xFF000000;
constexpr uint32_t Ink = 0xFFFFFFFF;

// Letters advance 5 and draw as 4 x ascent boxes; the blank advances 3 and draws nothing.
struct BoxFont : FixedFont
{
    explicit BoxFont(int32_t lineHeight = 12) : FixedFont(5, lineHeight, 9, true) { SetAdvance(u' ', 3); }
};

// The columns where runs of the colour begin in one row.
std::vector<int32_t> RunStarts(const YBitmap& bitmap, int32_t y, uint32_t word)
{
    std::vector<int32_t> starts;
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
        if (PixelAt(bitmap, x, y) == word && (x == 0 || PixelAt(bitmap, x - 1, y) != word)) {
            starts.push_back(x);
        }
    }
    return starts;
}

std::string Joined(const std::vector<int32_t>& values)
{
    std::string out;
    for (int32_t v : values) {
        out += (out.empty() ? "" : ",") + std::to_string(v);
    }
    return out;
}

bool RowIsBlank(const YBitmap& bitmap, int32_t y, uint32_t background = Background)
{
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
        if (PixelAt(bitmap, x, y) != background) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(AlignedTextOut, GlyphsArePlacedByAlignmentAndJustification)
{
    struct Case
    {
        const char* text;
        YRect rectangle;
        int32_t flags;
        int32_t row;        // a row through the glyph boxes of one line
        const char* starts; // where the boxes begin in that row
    };
    const Case cases[] = {
        {"ab", {10, 0, 22, 49}, 0, 4, "10,15"},
        // Three pixels free: centred lines start two pixels in, right-aligned ones three.
        {"ab", {10, 0, 22, 49}, 0x01, 4, "12,17"},
        {"ab", {10, 0, 22, 49}, 0x02, 4, "13,18"},
        // Wider than the rectangle in single-line mode: centred, it overhangs both sides.
        {"abcd", {10, 0, 20, 49}, 0x11, 4, "6,11,16,21"},
        // Justified: 1 pixel after each character, the remainder 2 on the one counted blank.
        {"abc def ghi", {0, 0, 41, 49}, 0x03, 4, "0,6,12,24,30,36"},
        {"abc def ghi", {0, 0, 41, 49}, 0x03, 16, "0,5,10"},
        // Vertical placement of one 12-pixel line in 30 rows: centre 9, bottom 18.
        {"a", {0, 0, 40, 29}, 0x08, 9, "0"},
        {"a", {0, 0, 40, 29}, 0x04, 18, "0"},
        {"a", {0, 0, 40, 29}, 0x0C, 9, "0"},
        // Single line: nothing after the line feed.
        {"abc\ndef", {0, 0, 40, 49}, 0x10, 4, "0,5,10"},
        {"abc\ndef", {0, 0, 40, 49}, 0x10, 16, ""},
        {"a\nb", {0, 0, 40, 49}, 0, 16, "0"},
        // Control characters take no room; a tab is a blank of the letter advance here.
        {"a\x01"
         "b",
         {0, 0, 40, 49},
         0,
         4,
         "0,5"},
    };
    for (const Case& c : cases) {
        FailureRecorder failures;
        BoxFont font;
        YBitmap bitmap;
        MakeBitmap(bitmap, 60, 50, Background);
        YDrawerToYBitmap drawer(&bitmap);
        drawer.AlignedTextOut(&font, c.rectangle, YString(c.text), c.flags, YColor::FromWord(Ink),
                              YColorOp::Alphablend);
        EXPECT_EQ(Joined(RunStarts(bitmap, c.row, 0xFFFEFEFE)), c.starts)
            << '"' << c.text << "\" flags " << c.flags << " row " << c.row;
        EXPECT_TRUE(failures.Get().empty()) << c.text;
    }
}

TEST(AlignedTextOut, ShadowOnlyForFontsTallerThanTenPixels)
{
    struct Case
    {
        int32_t lineHeight;
        uint8_t shadowAlpha;
        uint32_t color;
        bool text, shadow;
    };
    const Case cases[] = {
        {11, 255, 0xFFFFFFFF, true, true},
        {10, 255, 0xFFFFFFFF, true, false},
        {11, 0, 0xFFFFFFFF, true, false},
        // Alpha 0 draws nothing, not even the shadow.
        {11, 255, 0x00FFFFFF, false, false},
    };
    for (const Case& c : cases) {
        BoxFont font(c.lineHeight);
        YBitmap bitmap;
        MakeBitmap(bitmap, 20, 20, 0xFF808080);
        YDrawerToYBitmap drawer(&bitmap);
        drawer.SetTextShadowAlpha(c.shadowAlpha);
        drawer.AlignedTextOut(&font, YRect{2, 2, 19, 19}, YString("a"), 0, YColor::FromWord(c.color),
                              YColorOp::Copy);
        // The box covers (2..5, 2..10); the shadow (3..6, 3..11) shows below and right of it.
        EXPECT_EQ(PixelAt(bitmap, 2, 2) == c.color, c.text) << "line height " << c.lineHeight;
        EXPECT_EQ(PixelAt(bitmap, 6, 11) == 0xFF000000, c.shadow) << "line height " << c.lineHeight;
        if (!c.shadow) {
            EXPECT_EQ(PixelAt(bitmap, 6, 11), 0xFF808080u) << "line height " << c.lineHeight;
        }
    }
}

TEST(AlignedTextOut, DrawingStopsAfterTheLastLineThatStartsInsideTheRectangle)
{
    struct Case
    {
        int32_t bottom;
        bool thirdLine;
    };
    // Lines start at rows 0, 12 and 24: the third is drawn when 24 is at most the bottom.
    const Case cases[] = {{24, true}, {23, false}, {11, false}};
    for (const Case& c : cases) {
        BoxFont font;
        YBitmap bitmap;
        MakeBitmap(bitmap, 30, 40, Background);
        YDrawerToYBitmap drawer(&bitmap);
        drawer.AlignedTextOut(&font, YRect{0, 0, 29, c.bottom}, YString("a\nb\nc"), 0, YColor::FromWord(Ink),
                              YColorOp::Alphablend);
        EXPECT_FALSE(RowIsBlank(bitmap, 4)) << c.bottom;
        EXPECT_EQ(!RowIsBlank(bitmap, 16), c.bottom >= 12) << c.bottom;
        EXPECT_EQ(!RowIsBlank(bitmap, 28), c.thirdLine) << c.bottom;
    }
    // Only line feeds, or no font at all, draw nothing.
    BoxFont font;
    YBitmap bitmap;
    MakeBitmap(bitmap, 30, 40, Background);
    YDrawerToYBitmap drawer(&bitmap);
    drawer.AlignedTextOut(&font, YRect{0, 0, 29, 39}, YString("\n\n"), 0, YColor::FromWord(Ink),
                          YColorOp::Copy);
    drawer.AlignedTextOut(nullptr, YRect{0, 0, 29, 39}, YString("a"), 0, YColor::FromWord(Ink),
                          YColorOp::Copy);
    drawer.AlignedTextOut(&font, YRect{0, 0, 29, 39}, YString("a"), 0, YColor::FromWord(Ink), YColorOp::None);
    for (int32_t y = 0; y < 40; ++y) {
        EXPECT_TRUE(RowIsBlank(bitmap, y)) << y;
    }
}

// The goldens were drawn with the FreeType version recorded beside them; the auto-hinter's output
// changes between versions, so another version compares everything but the pixels.
TEST(AlignedTextOut, DejaVuSansGoldens)
{
    struct Case
    {
        const char* name;
        int32_t flags;
        const char* text;
        uint8_t shadowAlpha;
        uint32_t background = 0xFF30343C;
    };
    const char* paragraph = "Pack my box with five dozen liquor jugs.\nSphinx of black quartz, judge my vow!";
    const Case cases[] = {
        {"left", 0x00, paragraph, 0},
        {"center", 0x01, paragraph, 0},
        {"right", 0x02, paragraph, 0},
        {"justify", 0x03, paragraph, 0},
        {"bottom", 0x04, paragraph, 0},
        {"vcenter", 0x08, paragraph, 0},
        {"singleline", 0x11, "One line that is wider than its box\nand this is never drawn", 0},
        // A light ground, so that the dark shadow of the light text shows.
        {"shadow", 0x09, "Shadowed text", 255, 0xFF8C9AAA},
    };
    const bool versionMatches = GoldenFreeTypeVersion() == YFontEngine::GetVersionText();
    if (UpdatingGoldens()) {
        std::ofstream(std::string(Y_FIXTURES_DIR) + "/raster/text/FREETYPE_VERSION")
            << YFontEngine::GetVersionText() << "\n";
    }
    YFont font;
    YFontDescriptor descriptor;
    descriptor.SetPath(YString::FromUtf8(FontTestSupport::DejaVuSansPath()));
    font.LoadFromFile(descriptor);
    font.SetSize(12, 0);
    const YRect box{8, 6, 151, 101};
    for (const Case& c : cases) {
        FailureRecorder failures;
        YBitmap bitmap;
        MakeBitmap(bitmap, 160, 108, c.background);
        YDrawerToYBitmap drawer(&bitmap);
        drawer.SetTextShadowAlpha(c.shadowAlpha);
        drawer.AlignedTextOut(&font, box, YString(c.text), c.flags, YColor::FromWord(0xFFF2F0E6),
                              YColorOp::Alphablend);
        EXPECT_TRUE(failures.Get().empty()) << c.name;

        // Whatever the FreeType version: ink only on the rows of the laid-out block.
        YTextLayout layout;
        layout.Begin(box.left, box.top, box.right, box.bottom, YTextLayoutReader(YString(c.text), &font),
                     static_cast<uint8_t>(c.flags));
        const int32_t shadowRows = c.shadowAlpha != 0 ? 1 : 0;
        for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
            const bool inBlock = y >= layout.y && y < layout.y + layout.totalHeight + shadowRows;
            if (!inBlock) {
                EXPECT_TRUE(RowIsBlank(bitmap, y, c.background)) << c.name << " row " << y;
            }
        }
        if (!versionMatches && !UpdatingGoldens()) {
            continue;
        }
        ExpectGolden(bitmap, std::string("text/") + c.name + ".png");
    }
    if (!versionMatches && !UpdatingGoldens()) {
        GTEST_SKIP() << "goldens were made with FreeType " << GoldenFreeTypeVersion() << ", this is "
                     << YFontEngine::GetVersionText() << ": pixels not compared";
    }
}
