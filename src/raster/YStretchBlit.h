// Bilinear resampling of a source bitmap into a destination rectangle: the clipping of the float
// mapping (shared by every loop), and the plain per-pixel loops that sample through
// YBitmap::GetPixelBilinear. The YBitmap::StretchBltBilinear* members run word-wise loops that
// must give the same pixels as these.
#pragma once

#include <cstdint>

#include "core/YEnumNames.h"
#include "raster/YColorBlender.h"
#include "windowing/YBitmap.h"

// What is left of a call after clipping. The scaled axes sample srcX + i * dx at column left + i
// and srcY + j * dy at row top + j; a repeated axis takes source line
// repeatFirst + ((line - anchor) mod repeatCount).
struct YStretchMapping
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;
    float srcX = 0.0f;
    float srcY = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    int32_t repeatFirst = 0;
    int32_t repeatCount = 0;
    int64_t anchor = 0;
};

namespace YStretch {

// Both directions scaled. False when nothing is drawn: a reversed or empty rectangle, a source
// that is empty or not 32-bit, or a mapping whose part left after clipping starts beyond the
// source's last column or row.
bool MapBoth(const YBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
             const YBitmap& source, float srcLeft, float srcTop, float srcRight, float srcBottom,
             YStretchMapping& mapping) noexcept;
// Scaled across, source rows repeated down (also false when the source rows, kept inside the
// source, are none).
bool MapH(const YBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
          const YBitmap& source, float srcLeft, int32_t srcTop, float srcRight, int32_t srcBottom,
          YStretchMapping& mapping) noexcept;
// Scaled down, source columns repeated across.
bool MapV(const YBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
          const YBitmap& source, int32_t srcLeft, float srcTop, int32_t srcRight, float srcBottom,
          YStretchMapping& mapping) noexcept;

// The sample position of step i from start: the product in double, rounded to float once, so
// positions never drift.
inline float Position(float start, int64_t i, float step) noexcept
{
    return static_cast<float>(static_cast<double>(start) +
                              static_cast<double>(i) * static_cast<double>(step));
}

// The source line that destination line `line` repeats.
inline int32_t RepeatedLine(const YStretchMapping& m, int64_t line) noexcept
{
    return m.repeatFirst + static_cast<int32_t>((line - m.anchor) % m.repeatCount);
}

} // namespace YStretch

// The plain loops: one GetPixelBilinear and one blend per pixel, rows top to bottom.
namespace YStretchReference {

template <YColorOp Op>
void StretchBltBilinear(YBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        const YBitmap& source, float srcLeft, float srcTop, float srcRight, float srcBottom,
                        YColorBlender<Op> blender) noexcept
{
    YStretchMapping m;
    if (!YStretch::MapBoth(target, left, top, right, bottom, source, srcLeft, srcTop, srcRight, srcBottom,
                           m)) {
        return;
    }
    for (int32_t row = m.top; row <= m.bottom; ++row) {
        const float y = YStretch::Position(m.srcY, row - int64_t{m.top}, m.dy);
        for (int32_t col = m.left; col <= m.right; ++col) {
            const float x = YStretch::Position(m.srcX, col - int64_t{m.left}, m.dx);
            blender.Blend(target, col, row, source.GetPixelBilinear(x, y));
        }
    }
}

template <YColorOp Op>
void StretchBltBilinearH(YBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const YBitmap& source, float srcLeft, int32_t srcTop, float srcRight,
                         int32_t srcBottom, YColorBlender<Op> blender) noexcept
{
    YStretchMapping m;
    if (!YStretch::MapH(target, left, top, right, bottom, source, srcLeft, srcTop, srcRight, srcBottom, m)) {
        return;
    }
    for (int32_t row = m.top; row <= m.bottom; ++row) {
        const float y = static_cast<float>(YStretch::RepeatedLine(m, row));
        for (int32_t col = m.left; col <= m.right; ++col) {
            const float x = YStretch::Position(m.srcX, col - int64_t{m.left}, m.dx);
            blender.Blend(target, col, row, source.GetPixelBilinear(x, y));
        }
    }
}

template <YColorOp Op>
void StretchBltBilinearV(YBitmap& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const YBitmap& source, int32_t srcLeft, float srcTop, int32_t srcRight,
                         float srcBottom, YColorBlender<Op> blender) noexcept
{
    YStretchMapping m;
    if (!YStretch::MapV(target, left, top, right, bottom, source, srcLeft, srcTop, srcRight, srcBottom, m)) {
        return;
    }
    for (int32_t row = m.top; row <= m.bottom; ++row) {
        const float y = YStretch::Position(m.srcY, row - int64_t{m.top}, m.dy);
        for (int32_t col = m.left; col <= m.right; ++col) {
            const float x = static_cast<float>(YStretch::RepeatedLine(m, col));
            blender.Blend(target, col, row, source.GetPixelBilinear(x, y));
        }
    }
}

} // namespace YStretchReference
