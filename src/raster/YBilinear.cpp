// YBitmap::GetPixelBilinear, written byte by byte as the plain form of the sampler; the resampling
// loops mix whole words instead and must give the same bytes.
#include "raster/YBilinear.h"

#include "windowing/YBitmap.h"

namespace {

YColor MixBytes(YColor a, YColor b, uint32_t w) noexcept
{
    auto mix = [w](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>((to * w + from * (255 - w)) >> 8);
    };
    return YColor{mix(a.b, b.b), mix(a.g, b.g), mix(a.r, b.r), mix(a.a, b.a)};
}

} // namespace

YColor YBitmap::GetPixelBilinear(float x, float y) const noexcept
{
    const uint32_t* pixels = GetPixels();
    if (pixels == nullptr) {
        return YColor{};
    }
    const YBilinearTap tx = YBilinearAxis(x, m_width);
    const YBilinearTap ty = YBilinearAxis(y, m_height);
    auto at = [&](int32_t column, int32_t row) {
        return YColor::FromWord(pixels[static_cast<int64_t>(row) * m_width + column]);
    };
    auto rowMix = [&](int32_t row) {
        return m_width > 1 ? MixBytes(at(tx.index, row), at(tx.index + 1, row), tx.weight)
                           : at(tx.index, row);
    };
    const YColor upper = rowMix(ty.index);
    // A one-row bitmap mixes its upper row with the unmixed pixel, not with itself.
    const YColor lower = m_height > 1 ? rowMix(ty.index + 1) : at(tx.index, ty.index);
    return MixBytes(upper, lower, ty.weight);
}
