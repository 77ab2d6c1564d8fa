// Text output: a paragraph drawn from the glyph cache beside the same paragraph with every glyph
// rendered first, and one cached glyph lookup beside FreeType's own load and render of that glyph.
// Y_BENCH_SMALL=1 draws a short paragraph (CI smoke run).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchSmall.h"
#include "raster/YDrawerToYBitmap.h"
#include "windowing/YBitmap.h"
#include "windowing/YFont.h"

namespace {

std::string FontPath()
{
    return std::string(Y_ASSETS_DIR) + "/fonts/DejaVuSans.ttf";
}

YString Paragraph()
{
    std::string text =
        "The quick brown fox jumps over the lazy dog; Pack my box with five dozen liquor jugs.\n";
    if (!BenchSmall()) {
        for (int i = 0; i < 3; ++i) {
            text += text;
        }
    }
    return YString::FromUtf8(text);
}

void OpenFont(YFont& font)
{
    YFontDescriptor descriptor;
    descriptor.SetPath(YString::FromUtf8(FontPath()));
    font.LoadFromFile(descriptor);
    font.SetSize(13, 0);
}

void DrawParagraph(benchmark::State& state, bool clearCache)
{
    YFont font;
    OpenFont(font);
    YBitmap bitmap;
    bitmap.Create(640, 480, false);
    bitmap.Fill(YColor::FromWord(0xFF202020));
    YDrawerToYBitmap drawer(&bitmap);
    const YString text = Paragraph();
    const YRect box{4, 4, 635, 475};
    for (auto _ : state) {
        if (clearCache) {
            font.ClearGlyphCache();
        }
        drawer.AlignedTextOut(&font, box, text, 0x03, YColor::FromWord(0xFFF0F0F0), YColorOp::Alphablend);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * text.GetLength());
}

void BM_ParagraphFromGlyphCache(benchmark::State& state)
{
    DrawParagraph(state, false);
}
BENCHMARK(BM_ParagraphFromGlyphCache);

void BM_ParagraphFirstRender(benchmark::State& state)
{
    DrawParagraph(state, true);
}
BENCHMARK(BM_ParagraphFirstRender);

void BM_GlyphFromCache(benchmark::State& state)
{
    YFont font;
    OpenFont(font);
    font.GetGlyph(u'g');
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.GetGlyph(u'g'));
    }
}
BENCHMARK(BM_GlyphFromCache);

// The peer: FreeType loading and rendering the same glyph with the same flags every time.
void BM_GlyphFreeTypeLoadAndRender(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, FontPath().c_str(), 0, &face) != 0) {
        state.SkipWithError("FreeType could not open the font");
        return;
    }
    FT_Set_Char_Size(face, 0, 13 * 64, 0, 0);
    for (auto _ : state) {
        FT_Load_Char(face, 'g', YFont::LoadFlags);
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_GlyphFreeTypeLoadAndRender);

} // namespace
