/*
 * Builds a pixel set from one-row spans and finds a point by binary search, which depends on spans
 * being appended in row and column order.
 */
#include "windowing/YRegion.h"

#include <algorithm>

YRegion::YRegion(const YRect& rectangle)
{
    if (rectangle.IsEmpty()) {
        return;
    }
    // Counted in 64 bits, so a bottom of INT32_MAX cannot overflow the counter.
    for (int64_t y = rectangle.top; y <= rectangle.bottom; ++y) {
        AppendSpan(static_cast<int32_t>(y), rectangle.left, rectangle.right);
    }
}

bool YRegion::Contains(int32_t x, int32_t y) const noexcept
{
    const auto after =
        std::upper_bound(m_spans.begin(), m_spans.end(), YPoint{x, y}, [](const YPoint& p, const YRect& s) {
            return p.y < s.top || (p.y == s.top && p.x < s.left);
        });
    // No span starts at or before the point.
    if (after == m_spans.begin()) {
        return false;
    }
    const YRect& span = *(after - 1);
    return span.top == y && x >= span.left && x <= span.right;
}

void YRegion::AppendSpan(int32_t y, int32_t left, int32_t right)
{
    if (!m_spans.empty()) {
        YRect& last = m_spans.back();
        if (last.top == y && int64_t{last.right} + 1 == left) {
            last.right = right;
            return;
        }
    }
    m_spans.push_back(YRect{left, y, right, y});
}
