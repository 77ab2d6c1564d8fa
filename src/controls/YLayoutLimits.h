// The range of the lengths and counts a window definition gives its controls and layouts. A
// definition is data, and a damaged or hostile one may hold any number: each is brought into range
// as it is read, so the layouts' sums of pixel lengths stay within 32 bits and no grid grows without
// bound.
#pragma once

#include <algorithm>
#include <cstdint>

namespace YLayoutLimits {

// Pixels: more than any screen, and tens of thousands of them still add up within 32 bits.
constexpr int64_t MaxLength = 32767;
// Rows, columns and spans of grids and splitters.
constexpr int64_t MaxCount = 256;

inline int32_t Length(int64_t value) noexcept
{
    return static_cast<int32_t>(std::clamp(value, -MaxLength, MaxLength));
}

inline int32_t Count(int64_t value) noexcept
{
    return static_cast<int32_t>(std::clamp(value, -MaxCount, MaxCount));
}

} // namespace YLayoutLimits
