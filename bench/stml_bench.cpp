// A 20 KB help page through the rich-text document (Y_BENCH_SMALL=1: 2 KB): measuring at a width,
// finding the width for a height and drawing into a bitmap, beside cairo breaking and drawing the
// same words with the same DejaVu Sans face into an image of the same size.
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmall.h"
#include "controls/YSTML.h"
#include "raster/YDrawerToYBitmap.h"
#include "windowing/YBitmap.h"
#include "windowing/YFont.h"

namespace {

// One page of markup is built, parsed and measured on the first call of ThePage, and the
// benchmarks share it together with its drawer and height. PageDrawer answers the document's
// requests for fonts, colours, metrics and icons with fixed values, so no real style is involved.
// The height found at PageWidth then serves as the input of the width search and as the height of
// the images drawn into. The cairo benchmark takes only that height from the page and does its own
// splitting, measuring and breaking.
constexpr int32_t PageWidth = 600;
const char* const FontPath = Y_ASSETS_DIR "/fonts/DejaVuSans.ttf";

// Each sentence ends in a blank, so pieces can be appended directly and splitting at blanks still
// yields whole words.
const char* const Sentences[] = {
    "The installer copies the program files into the folder you choose and creates the start-menu entries. ",
    "Press Next to go on, Back to change an earlier choice, or Cancel to leave without changing anything. ",
    "Components that are already installed are shown with their size and can be removed here. ",
    "The download continues in the background while you read the licence agreement. ",
};

// Headings, paragraphs with bold and coloured words, list items and lines, to the size.
std::string HelpMarkup(size_t bytes)
{
    std::string page;
    // The size is tested between sections only, so the page ends with a complete section and may
    // run past the requested bytes. Tags count towards the size.
    for (int32_t section = 0; page.size() < bytes; ++section) {
        page += "<center invert=1 singleline=1><l2>Section " + std::to_string(section) + "</l2></center>";
        page += "<justify>";
        for (int32_t i = 0; i < 6; ++i) {
            // Adding the section number rotates the order: section 0 takes sentences 0, 1, 2, 3,
            // 0, 1 and section 1 takes 1, 2, 3, 0, 1, 2.
            page += Sentences[(section + i) % 4];
            if (i == 2) {
                page += "<b>Note:</b> <cred>read this first.</cred> ";
            }
        }
        page += "<li>First step of the section</li><li>Second step with a longer text that wraps</li><hline>";
    }
    return page;
}

// The same words without markup, as cairo gets them.
std::string PlainWords(size_t bytes)
{
    std::string text;
    for (int32_t section = 0; text.size() < bytes; ++section) {
        text += "Section " + std::to_string(section) + " ";
        for (int32_t i = 0; i < 6; ++i) {
            text += Sentences[(section + i) % 4];
        }
        text += "First step of the section Second step with a longer text that wraps ";
    }
    return text;
}

class PageDrawer : public YDrawerToYBitmap
{
public:
    PageDrawer()
    {
        for (int32_t i = 0; i < 8; ++i) {
            m_fonts[i] = std::make_unique<YFont>();
            YFontDescriptor descriptor;
            descriptor.SetPath(YString::FromUtf8(FontPath));
            m_fonts[i]->LoadFromFile(descriptor);
            m_fonts[i]->SetStyle(i == 1, i == 2);
            // Slots 0 to 3 get size 12, the size the cairo text uses; slots 4 to 7 get 14, 16, 18
            // and 20. For slot 5 that is 12 + 2 * (5 - 3) = 16.
            m_fonts[i]->SetSize(i >= 4 ? 12 + 2 * (i - 3) : 12, 0);
        }
        m_bullet.Create(12, 12, false);
        m_bullet.Fill(YColor::FromRGBA(40, 120, 220));
    }
    // Every icon and bitmap request gets the same bullet, which the drawer keeps owning, so the
    // pointer is valid only while the drawer lives.
    YBitmap* GetStdIcon(YStdIcon) override { return &m_bullet; }
    YBitmap* GetStdBitmap(YStdBitmap) override { return &m_bullet; }
    // The mask keeps any index within the eight slots; index 9, for example, gives slot 1.
    YFont* GetFont(YStdFont index) override { return m_fonts[static_cast<int32_t>(index) & 7].get(); }
    YColor GetStdColor(YStdColor index) override
    {
        return index == YStdColor::Red ? YColor::FromRGBA(200, 30, 30) : YColor::FromRGBA(32, 32, 48);
    }
    int32_t GetMetric(int32_t) override { return 16; }
    int32_t GetStateMetric() override { return 255; }
    int32_t ScaleX(int32_t length) override { return length; }
    int32_t ScaleY(int32_t length) override { return length; }

private:
    std::unique_ptr<YFont> m_fonts[8];
    YBitmap m_bullet;
};

struct Page
{
    Page()
    {
        // Parsing has to come before the measurement, which lays out the parsed text.
        document.Parse(YString::FromUtf8(HelpMarkup(BenchSmall() ? 2048 : 20480)));
        height = document.GetHeightForWidth(drawer, PageWidth, nullptr, 0);
    }
    PageDrawer drawer;
    YSTML document;
    int32_t height = 0;
};

Page& ThePage()
{
    static Page page;
    return page;
}

void BM_STMLMeasure(benchmark::State& state)
{
    Page& page = ThePage();
    for (auto _ : state) {
        benchmark::DoNotOptimize(page.document.GetHeightForWidth(page.drawer, PageWidth, nullptr, 0));
    }
}
BENCHMARK(BM_STMLMeasure)->Unit(benchmark::kMillisecond);

void BM_STMLWidthForHeight(benchmark::State& state)
{
    Page& page = ThePage();
    for (auto _ : state) {
        // The height asked for was measured at PageWidth, so a width that yields it is known to
        // exist.
        benchmark::DoNotOptimize(page.document.GetWidthForHeight(page.drawer, page.height, 0));
    }
}
BENCHMARK(BM_STMLWidthForHeight)->Unit(benchmark::kMillisecond);

void BM_STMLDraw(benchmark::State& state)
{
    Page& page = ThePage();
    YBitmap target;
    target.Create(PageWidth, page.height, false);
    page.drawer.SetTarget(&target);
    for (auto _ : state) {
        // Clearing is part of the timed work, as cairo_paint is in the cairo benchmark.
        target.Fill(YColor::FromRGBA(250, 250, 245));
        page.document.DrawInRectangle(page.drawer, 0, 0, PageWidth - 1, page.height - 1, 0, YColor{}, false);
    }
    // The shared drawer outlives this function but the bitmap does not, so the target is detached
    // before the bitmap is destroyed.
    page.drawer.SetTarget(nullptr);
}
BENCHMARK(BM_STMLDraw)->Unit(benchmark::kMillisecond);

// cairo: words measured with the same face, broken greedily at the width and shown line by line.
void BM_CairoText(benchmark::State& state)
{
    const Page& page = ThePage();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, FontPath, 0, &face) != 0) {
        state.SkipWithError("DejaVu Sans did not open");
        return;
    }
    std::vector<std::string> words;
    const std::string text = PlainWords(BenchSmall() ? 2048 : 20480);
    // Splitting is done once, outside the timing. When no blank is left, find returns npos: substr
    // takes the rest and start jumps to the end, which stops the loop.
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find(' ', start);
        words.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, PageWidth, page.height);
    cairo_t* cr = cairo_create(surface);
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_set_font_face(cr, cairoFace);
    cairo_set_font_size(cr, 12);
    for (auto _ : state) {
        // The colours nearly match the document's: 0.98 * 255 is about 250 for the background, and
        // 0.125 * 255 is about 32 for the text.
        cairo_set_source_rgb(cr, 0.98, 0.98, 0.96);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.125, 0.125, 0.19);
        cairo_font_extents_t font;
        cairo_font_extents(cr, &font);
        cairo_text_extents_t blank;
        cairo_text_extents(cr, " ", &blank);
        // cairo places text by its baseline, so the first line starts one ascent down to keep its
        // glyphs inside the image.
        double y = font.ascent;
        std::string line;
        double lineWidth = 0;
        for (const std::string& word : words) {
            cairo_text_extents_t extents;
            cairo_text_extents(cr, word.c_str(), &extents);
            // With a line of 580, a blank of 4 and a word of 30, 614 exceeds 600: the line is
            // shown and the word starts the next one at width 30. The test for an empty line lets
            // a word wider than the page stand alone instead of showing an empty line first.
            if (!line.empty() && lineWidth + blank.x_advance + extents.x_advance > PageWidth) {
                cairo_move_to(cr, 0, y);
                cairo_show_text(cr, line.c_str());
                y += font.height;
                line.clear();
                lineWidth = 0;
            }
            if (!line.empty()) {
                line += ' ';
                lineWidth += blank.x_advance;
            }
            line += word;
            lineWidth += extents.x_advance;
        }
        // The loop shows a line only when the next word overflows it, so the last line is still
        // pending here.
        cairo_move_to(cr, 0, y);
        cairo_show_text(cr, line.c_str());
        cairo_surface_flush(surface);
    }
    // The cairo font face uses the FreeType face without copying it, so the cairo objects are
    // released first, then the face, then the library that made it.
    cairo_font_face_destroy(cairoFace);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_CairoText)->Unit(benchmark::kMillisecond);

} // namespace
