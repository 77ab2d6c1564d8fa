// Fuzz target: the rich-text parser over arbitrary markup, then copying, measuring, width for
// height and drawing the document with fonts of fixed advances, a standard icon and a bitmap.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/YSTML.h"
#include "core/YException.h"
#include "raster/YDrawerToYBitmap.h"
#include "windowing/YBitmap.h"
#include "windowing/YFont.h"

namespace {

// Advances from the character code, a mask for every character above the blank.
class FuzzFont : public YFont
{
public:
    explicit FuzzFont(int32_t lineHeight)
    {
        m_lineHeight = lineHeight;
        m_ascent = lineHeight - 3;
        m_descent = 3;
    }
    void RenderGlyph(YChar code, Glyph& glyph) override
    {
        glyph.advanceX = 3 + code % 9;
        glyph.top = 1;
        if (code > 32) {
            glyph.mask = std::make_unique<YAlphaMask>();
            glyph.mask->SetSize(glyph.advanceX, m_ascent);
            glyph.mask->SetCoverage(0, 0, 200);
            glyph.mask->BuildRuns();
        }
        glyph.valid = 1;
    }
};

class FuzzDrawer : public YDrawerToYBitmap
{
public:
    explicit FuzzDrawer(YBitmap* target) : YDrawerToYBitmap(target)
    {
        for (int32_t i = 0; i < 8; ++i)
            m_fonts[i] = std::make_unique<FuzzFont>(10 + 2 * i);
        m_icon.Create(7, 5, false);
        m_icon.Fill(YColor::FromRGBA(10, 200, 30));
    }
    YBitmap* GetStdIcon(YStdIcon index) override
    {
        return static_cast<int32_t>(index) % 2 == 0 ? &m_icon : nullptr;
    }
    YBitmap* GetStdBitmap(YStdBitmap) override { return &m_icon; }
    YFont* GetFont(YStdFont index) override { return m_fonts[static_cast<int32_t>(index) & 7].get(); }
    YColor GetStdColor(YStdColor index) override
    {
        return YColor::FromRGBA(static_cast<uint8_t>(30 * static_cast<int32_t>(index)), 90, 160);
    }
    int32_t GetMetric(int32_t index) override { return index * 3; }
    int32_t GetStateMetric() override { return 200; }
    int32_t ScaleX(int32_t length) override { return length; }
    int32_t ScaleY(int32_t length) override { return length; }

private:
    std::unique_ptr<FuzzFont> m_fonts[8];
    YBitmap m_icon;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Page texts and captions are short; longer inputs only slow the search down.
    if (size > 1 << 14)
        return 0;
    YSTML document;
    YBitmap picture;
    picture.Create(4, 6, false);
    document.SetImage(0, &picture);
    document.SetStdImage(1, YSTML::ImageStdIcon, 44);
    try {
        document.Parse(YString::FromUtf8(std::string(reinterpret_cast<const char*>(data), size)));
    } catch (const YException&) {
        // Malformed markup is refused; what was built stays and is laid out below.
    }
    YBitmap target;
    target.Create(96, 64, false);
    FuzzDrawer drawer(&target);
    int32_t natural = 0;
    document.GetHeightForWidth(drawer, 96, &natural, -1);
    document.GetWidthForHeight(drawer, 40, 2);
    document.GetMinimalWidth(drawer, 0);
    document.GetMinimalHeight(drawer, 0);
    const YSTML copy(document);
    document.DrawInRectangle(drawer, 2, 3, 93, 60, 0, YColor{}, false);
    const_cast<YSTML&>(copy).DrawInRectangle(drawer, -5, -5, 40, 30, 1, YColor::FromRGBA(1, 2, 3), true);
    return 0;
}
