#include "windowing/YAlphaMask.h"
#include "windowing/YRegion.h"

YRegion YAlphaMask::ToRegion(uint8_t threshold) const
{
    // The region starts one pixel wider and higher than the mask ({0, 0, width, height}
    // inclusive); the pixels of the mask below the threshold are taken out of it.
    YRegion region;
    for (int32_t y = 0; y <= m_height; ++y) {
        int32_t start = -1;
        for (int32_t x = 0; x <= m_width; ++x) {
            const bool kept = y == m_height || x == m_width || GetCoverage(x, y) >= threshold;
            if (kept && start < 0) {
                start = x;
            } else if (!kept && start >= 0) {
                region.AppendSpan(y, start, x - 1);
                start = -1;
            }
        }
        if (start >= 0) {
            region.AppendSpan(y, start, m_width);
        }
    }
    return region;
}
