// Between coverage masks and bitmaps: a bitmap's alpha as a mask, a mask as a one-colour bitmap,
// and the runs of nonzero coverage that the mask blits follow.
#include <cstdint>

#include "windowing/YAlphaMask.h"
#include "windowing/YBitmap.h"

void YBitmap::ExtractAlphaMask(YAlphaMask& mask) const
{
    mask.SetSize(m_width, m_height);
    if (m_storage == nullptr) {
        return;
    }
    // Written through the mask's own rule, so transparent regions stay uniform without storage.
    const uint32_t* table = GetColorTable();
    const uint8_t* indices = GetIndexRows();
    const uint32_t* pixels = GetPixels();
    for (int32_t y = 0; y < m_height; ++y) {
        const int64_t row = static_cast<int64_t>(y) * m_width;
        for (int32_t x = 0; x < m_width; ++x) {
            const uint32_t color = m_palette ? table[indices[row + x]] : pixels[row + x];
            mask.SetCoverage(x, y, static_cast<uint8_t>(color >> 24));
        }
    }
}

void YAlphaMask::ToBitmap(YBitmap& bitmap, YColor color) const
{
    bitmap.Create(m_width, m_height, true);
    uint32_t* pixels = bitmap.GetPixels();
    if (pixels == nullptr) {
        return;
    }
    // (alpha + 1) keeps full coverage at the colour's own alpha: 255 * 256 >> 8 = 255.
    const uint32_t scale = static_cast<uint32_t>(color.a) + 1;
    for (int32_t y = 0; y < m_height; ++y) {
        uint32_t* row = pixels + static_cast<int64_t>(y) * m_width;
        for (int32_t x = 0; x < m_width; ++x) {
            YColor pixel = color;
            pixel.a = static_cast<uint8_t>((GetCoverage(x, y) * scale) >> 8);
            row[x] = pixel.ToWord();
        }
    }
}

void YAlphaMask::BuildRuns()
{
    m_runs = std::make_unique<YList<YCoverageRun>>();
    // A mask without columns has no pixel, however many rows it claims.
    if (m_width <= 0) {
        return;
    }
    for (int32_t y = 0; y < m_height; ++y) {
        int32_t x = 0;
        for (;;) {
            while (x < m_width && GetCoverage(x, y) == 0) {
                ++x;
            }
            if (x >= m_width) {
                break;
            }
            const int32_t first = x;
            while (x < m_width && GetCoverage(x, y) != 0) {
                ++x;
            }
            m_runs->Add(YCoverageRun{y, first, x - 1});
        }
    }
}
