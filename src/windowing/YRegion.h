// A set of pixels as rectangles one row high, sorted by row and column, none overlapping; what a
// window's shape is made of.
#pragma once

#include <cstdint>
#include <vector>

#include "windowing/YGeometry.h"

class YRegion
{
public:
    YRegion() = default;
    // The inclusive rectangle's pixels; nothing for an empty one.
    explicit YRegion(const YRect& rectangle);

    bool IsEmpty() const noexcept { return m_spans.empty(); }
    bool Contains(int32_t x, int32_t y) const noexcept;
    // Row spans in order; each has top equal to bottom.
    const std::vector<YRect>& GetSpans() const noexcept { return m_spans; }
    // Adds a span at the end; it must lie after every span already there.
    void AppendSpan(int32_t y, int32_t left, int32_t right);

private:
    std::vector<YRect> m_spans;
};
