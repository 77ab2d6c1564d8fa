// Lengths computed from the numbers of a style file: a style file is data, so a product or a
// doubled corner beyond 32 bits saturates instead of overflowing.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The value truncated toward zero and held within 32 bits; not a number gives 0.
inline int32_t YStyleTruncate(double value) noexcept
{
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(truncated);
}

// A sum or difference of 32-bit values held within 32 bits.
inline int32_t YStyleSaturate(int64_t value) noexcept
{
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}
