// Plain geometry records of the window system and the rasteriser: inclusive rectangles and points.
#pragma once

#include <cmath>
#include <cstdint>
#include <ostream>

// A coordinate computed in 64 bits, brought back into the 32-bit range by clamping: positions from
// layouts and style files may lie anywhere, and sums of them must not overflow.
constexpr int32_t YSaturated(int64_t value) noexcept
{
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// A pixel position from a double, rounded as floor plus one at a fraction of 0.5 or more, clamped
// into the 32-bit range; NaN gives 0. Converting an unchecked double to an integer is undefined.
inline int32_t YRoundPixel(double value) noexcept
{
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::floor(value + 0.5);
    return rounded <= INT32_MIN   ? INT32_MIN
           : rounded >= INT32_MAX ? INT32_MAX
                                  : static_cast<int32_t>(rounded);
}

// The same truncated toward zero, as hit tests take pixels.
inline int32_t YTruncatePixel(double value) noexcept
{
    if (std::isnan(value)) {
        return 0;
    }
    return value <= INT32_MIN ? INT32_MIN : value >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// A point in pixels, laid out like the system's point: {x, y} as two 32-bit integers.
struct YPoint
{
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const YPoint& other) const noexcept = default;
};

// A point in doubles; pixel (i, j) is centred on (i, j).
struct YDoublePoint
{
    double x = 0.0;
    double y = 0.0;

    bool operator==(const YDoublePoint& other) const noexcept = default;
};

// A rectangle whose four edges are all included; empty when right < left or bottom < top.
struct YRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;

    bool operator==(const YRect& other) const noexcept = default;

    bool IsEmpty() const noexcept { return right < left || bottom < top; }
    // Sizes as 64-bit values, since the edges may span the whole int32 range.
    int64_t GetWidth() const noexcept { return static_cast<int64_t>(right) - left + 1; }
    int64_t GetHeight() const noexcept { return static_cast<int64_t>(bottom) - top + 1; }
    bool Contains(int32_t x, int32_t y) const noexcept
    {
        return x >= left && x <= right && y >= top && y <= bottom;
    }

    // Becomes the larger left and top and the smaller right and bottom of the two; the result
    // may be empty and is not tested.
    void Intersect(const YRect& a, const YRect& b) noexcept
    {
        left = a.left > b.left ? a.left : b.left;
        top = a.top > b.top ? a.top : b.top;
        right = a.right < b.right ? a.right : b.right;
        bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    }
};

// The squared distance from the point to the rectangle's nearest pixel, 0 inside: which monitor a
// point is nearest. Each offset is below 2^32, so its square fits 64 unsigned bits; the sum
// saturates, which ties only points that lie billions of pixels away on both axes.
constexpr uint64_t YDistanceSquared(const YRect& rectangle, const YPoint& point) noexcept
{
    const auto offset = [](int32_t value, int32_t low, int32_t high) -> uint64_t {
        return value < low    ? static_cast<uint64_t>(int64_t{low} - value)
               : value > high ? static_cast<uint64_t>(int64_t{value} - high)
                              : 0;
    };
    const uint64_t dx = offset(point.x, rectangle.left, rectangle.right);
    const uint64_t dy = offset(point.y, rectangle.top, rectangle.bottom);
    const uint64_t x = dx * dx;
    const uint64_t y = dy * dy;
    return x > UINT64_MAX - y ? UINT64_MAX : x + y;
}

inline std::ostream& operator<<(std::ostream& out, const YRect& r)
{
    return out << '{' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << '}';
}

inline std::ostream& operator<<(std::ostream& out, const YPoint& p)
{
    return out << '(' << p.x << ", " << p.y << ')';
}

inline std::ostream& operator<<(std::ostream& out, const YDoublePoint& p)
{
    return out << '(' << p.x << ", " << p.y << ')';
}
