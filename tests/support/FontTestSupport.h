// Font helpers of the tests: a writer of tiny TrueType files with chosen names and style bits (the
// fixture font folders are built from them), the path of the repository's DejaVu Sans, and a font
// with fixed advances for layout tests that must not depend on any rasteriser.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "windowing/YFont.h"

namespace FontTestSupport {

// The repository's copy of DejaVu Sans, the font of the text goldens.
inline std::string DejaVuSansPath()
{
    return std::string(Y_FIXTURES_DIR) + "/../../assets/fonts/DejaVuSans.ttf";
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A TrueType face of 1000 units per em: 'A' is a box from (100, 0) to (500, 700), the blank is
// empty, both advance 600 units; ascender 800, descender -200. No OS/2 table, so FreeType takes
// the style bits from the header's macStyle (bit 0 bold, bit 1 italic).
struct TinyFace
{
    std::string family;
    std::string style;
    bool bold = false;
    bool italic = false;
};

class ByteWriter
{
public:
    void U8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v)
    {
        U8(v >> 8);
        U8(v);
    }
    void U32(uint32_t v)
    {
        U16(v >> 16);
        U16(v);
    }
    void Zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
    std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> NameTable(const TinyFace& face)
{
    std::vector<std::pair<uint16_t, std::u16string>> names;
    auto widen = [](const std::string& text) { return std::u16string(text.begin(), text.end()); };
    names.emplace_back(1, widen(face.family));
    names.emplace_back(2, widen(face.style));
    ByteWriter w;
    w.U16(0);
    w.U16(static_cast<uint32_t>(names.size()));
    w.U16(static_cast<uint32_t>(6 + 12 * names.size()));
    uint32_t offset = 0;
    for (const auto& [id, text] : names) {
        w.U16(3);
        w.U16(1);
        w.U16(0x409);
        w.U16(id);
        w.U16(static_cast<uint32_t>(text.size() * 2));
        w.U16(offset);
        offset += static_cast<uint32_t>(text.size() * 2);
    }
    for (const auto& name : names) {
        for (char16_t ch : name.second) {
            w.U16(ch);
        }
    }
    return w.bytes;
}

inline std::vector<uint8_t> TinyTrueType(const TinyFace& face)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> tables;
    {
        ByteWriter w; // cmap: format 4, ' ' -> 2, 'A' -> 1
        w.U16(0);
        w.U16(1);
        w.U16(3);
        w.U16(1);
        w.U32(12);
        const uint16_t starts[] = {0x20, 0x41, 0xFFFF};
        const uint16_t deltas[] = {static_cast<uint16_t>(2 - 0x20), static_cast<uint16_t>(1 - 0x41), 1};
        w.U16(4);
        w.U16(16 + 4 * 2 * 3);
        w.U16(0);
        w.U16(6);
        w.U16(4);
        w.U16(1);
        w.U16(2);
        for (uint16_t s : starts) {
            w.U16(s);
        }
        w.U16(0);
        for (uint16_t s : starts) {
            w.U16(s);
        }
        for (uint16_t d : deltas) {
            w.U16(d);
        }
        for (int i = 0; i < 3; ++i) {
            w.U16(0);
        }
        tables.emplace_back("cmap", w.bytes);
    }
    ByteWriter glyf; // glyph 0 and 2 empty, glyph 1 the box
    glyf.U16(1);
    glyf.U16(100);
    glyf.U16(0);
    glyf.U16(500);
    glyf.U16(700);
    glyf.U16(3);
    glyf.U16(0);
    for (int i = 0; i < 4; ++i) {
        glyf.U8(1);
    }
    for (int16_t x : {100, 0, 400, 0}) {
        glyf.U16(static_cast<uint16_t>(x));
    }
    for (int16_t y : {0, 700, 0, -700}) {
        glyf.U16(static_cast<uint16_t>(y));
    }
    const uint32_t boxSize = static_cast<uint32_t>(glyf.bytes.size());
    tables.emplace_back("glyf", glyf.bytes);
    {
        ByteWriter w;
        w.U32(0x00010000);
        w.U32(0x00010000);
        w.U32(0);
        w.U32(0x5F0F3CF5);
        w.U16(0x000B);
        w.U16(1000);
        w.Zeros(16);
        w.U16(0);
        w.U16(0);
        w.U16(600);
        w.U16(800);
        w.U16((face.bold ? 1 : 0) | (face.italic ? 2 : 0));
        w.U16(8);
        w.U16(2);
        w.U16(0);
        w.U16(0);
        tables.emplace_back("head", w.bytes);
    }
    {
        ByteWriter w;
        w.U32(0x00010000);
        w.U16(800);
        w.U16(static_cast<uint16_t>(-200));
        w.U16(0);
        w.U16(600);
        w.U16(0);
        w.U16(0);
        w.U16(500);
        w.U16(1);
        w.U16(0);
        w.U16(0);
        w.Zeros(8);
        w.U16(0);
        w.U16(3);
        tables.emplace_back("hhea", w.bytes);
    }
    {
        ByteWriter w;
        for (int16_t lsb : {0, 100, 0}) {
            w.U16(600);
            w.U16(static_cast<uint16_t>(lsb));
        }
        tables.emplace_back("hmtx", w.bytes);
    }
    {
        ByteWriter w; // short offsets, halved
        for (uint32_t offset : {0u, 0u, boxSize, boxSize}) {
            w.U16(offset / 2);
        }
        tables.emplace_back("loca", w.bytes);
    }
    {
        ByteWriter w;
        w.U32(0x00010000);
        w.U16(3);
        w.U16(4);
        w.U16(1);
        w.U16(0);
        w.U16(0);
        w.U16(2);
        w.Zeros(16);
        tables.emplace_back("maxp", w.bytes);
    }
    tables.emplace_back("name", NameTable(face));
    {
        ByteWriter w;
        w.U32(0x00030000);
        w.Zeros(28);
        tables.emplace_back("post", w.bytes);
    }
    std::sort(tables.begin(), tables.end());

    ByteWriter out;
    const uint32_t count = static_cast<uint32_t>(tables.size());
    out.U32(0x00010000);
    out.U16(count);
    out.U16(128); // 8 tables: search range 8 * 16
    out.U16(3);
    out.U16(count * 16 - 128);
    uint32_t offset = 12 + 16 * count;
    for (const auto& [tag, data] : tables) {
        for (char c : tag) {
            out.U8(static_cast<uint8_t>(c));
        }
        std::vector<uint8_t> padded = data;
        padded.resize((padded.size() + 3) & ~size_t{3}, 0);
        uint32_t sum = 0;
        for (size_t i = 0; i < padded.size(); i += 4) {
            sum += static_cast<uint32_t>(padded[i]) << 24 | padded[i + 1] << 16 | padded[i + 2] << 8 |
                   padded[i + 3];
        }
        out.U32(sum);
        out.U32(offset);
        out.U32(static_cast<uint32_t>(data.size()));
        offset += static_cast<uint32_t>(padded.size());
    }
    for (const auto& table : tables) {
        std::vector<uint8_t> padded = table.second;
        padded.resize((padded.size() + 3) & ~size_t{3}, 0);
        out.bytes.insert(out.bytes.end(), padded.begin(), padded.end());
    }
    return out.bytes;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A font whose glyphs have fixed advances and no masks, with chosen metrics: the layout and
// measuring rules checked without any rasteriser. Every character advances `advance`, except
// those given their own. With box masks every character above the blank is a fully covered box
// one pixel narrower than its advance and as tall as the ascent, on the line's top.
class FixedFont : public YFont
{
public:
    FixedFont(int32_t advance, int32_t lineHeight, int32_t ascent, bool boxMasks = false)
        : m_advance(advance), m_boxMasks(boxMasks)
    {
        m_lineHeight = lineHeight;
        m_ascent = ascent;
        m_descent = lineHeight - ascent;
    }
    void SetAdvance(YChar code, int32_t advance)
    {
        m_own.emplace_back(code, advance);
        ClearGlyphCache();
    }
    int32_t renders = 0;

    void RenderGlyph(YChar code, Glyph& glyph) override
    {
        ++renders;
        glyph.advanceX = m_advance;
        for (const auto& [ch, advance] : m_own) {
            if (ch == code) {
                glyph.advanceX = advance;
            }
        }
        if (m_boxMasks && code > 32 && glyph.advanceX > 1) {
            glyph.mask = std::make_unique<YAlphaMask>();
            glyph.mask->SetSize(glyph.advanceX - 1, m_ascent);
            for (int32_t y = 0; y < m_ascent; ++y) {
                for (int32_t x = 0; x < glyph.advanceX - 1; ++x) {
                    glyph.mask->SetCoverage(x, y, 255);
                }
            }
            glyph.mask->BuildRuns();
        }
        glyph.valid = 1;
    }

private:
    int32_t m_advance;
    bool m_boxMasks;
    std::vector<std::pair<YChar, int32_t>> m_own;
};

} // namespace FontTestSupport
