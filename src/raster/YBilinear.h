// Bilinear sampling with 8-bit weights: where a fractional position falls between two pixels, the
// weight of the farther one, and the per-byte mix (b * w + a * (255 - w)) >> 8 that every stage of
// the sampler uses (so each stage scales down by 255/256).
#pragma once

#include <cmath>
#include <cstdint>

// Truncation toward zero that saturates at the int32 range (NaN gives 0), so that any float a
// caller passes converts without undefined behaviour.
inline int32_t YTruncToInt32(double value) noexcept
{
    if (!(value > -2147483648.0)) {
        return value != value ? 0 : INT32_MIN;
    }
    if (value >= 2147483647.0) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// The low eight bits of 255 * f truncated toward zero (two's complement for negative values).
inline uint32_t YBilinearWeight(float f) noexcept
{
    const double scaled = 255.0 * f;
    if (!(std::fabs(scaled) < 9.0e18)) {
        return 0;
    }
    return static_cast<uint32_t>(static_cast<int64_t>(scaled) & 0xFF);
}

// One axis of a sample: the first of the two pixels mixed and the weight of the second.
struct YBilinearTap
{
    int32_t index;
    uint32_t weight;
};

// The index is the position truncated toward zero, kept at 0 or above and, when the axis has two
// pixels or more, at size - 2 or below, so that index + 1 exists and the last pixel is reached with
// a fraction of 1. A one-pixel axis always uses its only pixel. The fraction is taken against the
// index so kept.
inline YBilinearTap YBilinearAxis(float position, int32_t size) noexcept
{
    int32_t index = YTruncToInt32(position);
    if (index < 0) {
        index = 0;
    } else if (size > 1 && index >= size - 1) {
        index = size - 2;
    } else if (size <= 1) {
        index = 0;
    }
    const float fraction = position - static_cast<float>(index);
    return YBilinearTap{index, YBilinearWeight(fraction)};
}

// (b * w + a * (255 - w)) >> 8 in each of the four bytes. Blue with red and green with alpha share
// one product each: a lane's sum stays below 65536, so nothing carries into the next lane.
inline uint32_t YBilinearMix(uint32_t a, uint32_t b, uint32_t w) noexcept
{
    const uint32_t iw = 255 - w;
    const uint32_t rb = (((b & 0x00FF00FFu) * w + (a & 0x00FF00FFu) * iw) >> 8) & 0x00FF00FFu;
    const uint32_t ga = (((b >> 8) & 0x00FF00FFu) * w + ((a >> 8) & 0x00FF00FFu) * iw) & 0xFF00FF00u;
    return rb | ga;
}
