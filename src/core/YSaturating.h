// 64-bit integer arithmetic that stops at the limits instead of overflowing, for sums and
// products of values that come from files and users.
#pragma once

#include <cstdint>
#include <limits>

inline int64_t YSaturatingAdd(int64_t a, int64_t b) noexcept
{
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    constexpr int64_t Min = std::numeric_limits<int64_t>::min();
    if (b > 0 && a > Max - b) {
        return Max;
    }
    if (b < 0 && a < Min - b) {
        return Min;
    }
    return a + b;
}

// a - b; the negation of the smallest b saturates too.
inline int64_t YSaturatingSubtract(int64_t a, int64_t b) noexcept
{
    if (b == std::numeric_limits<int64_t>::min()) {
        return a >= 0 ? std::numeric_limits<int64_t>::max() : a - b;
    }
    return YSaturatingAdd(a, -b);
}

inline int64_t YSaturatingMultiply(int64_t a, int64_t b) noexcept
{
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    constexpr int64_t Min = std::numeric_limits<int64_t>::min();
    if (a == 0 || b == 0) {
        return 0;
    }
    const bool negative = (a < 0) != (b < 0);
    // Magnitudes as unsigned so that the minimum does not overflow.
    const uint64_t ua = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
    const uint64_t ub = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
    const uint64_t limit = negative ? static_cast<uint64_t>(Max) + 1 : static_cast<uint64_t>(Max);
    if (ua > limit / ub) {
        return negative ? Min : Max;
    }
    const uint64_t product = ua * ub;
    return negative ? static_cast<int64_t>(0 - product) : static_cast<int64_t>(product);
}
