// The segment rule of integer line clipping: one pass against the left and right edges, one against
// the top and bottom, every division truncating toward zero.
#include "raster/YClip.h"

namespace {

int32_t Outcode(const YRect& r, int64_t x, int64_t y) noexcept
{
    return (x < r.left ? 1 : 0) | (x > r.right ? 2 : 0) | (y < r.top ? 4 : 0) | (y > r.bottom ? 8 : 0);
}

// a * b / c truncated toward zero, exact for |a|, |b|, |c| below 2^32 (the differences of two int32
// values): the product of the magnitudes fits in 64 unsigned bits where a signed product would not.
int64_t MulDiv(int64_t a, int64_t b, int64_t c) noexcept
{
    const bool negative = ((a < 0) != (b < 0)) != (c < 0);
    const uint64_t ua = static_cast<uint64_t>(a < 0 ? -a : a);
    const uint64_t ub = static_cast<uint64_t>(b < 0 ? -b : b);
    const uint64_t uc = static_cast<uint64_t>(c < 0 ? -c : c);
    const int64_t quotient = static_cast<int64_t>(ua * ub / uc);
    return negative ? -quotient : quotient;
}

} // namespace

bool YClipIntegerLine(const YRect& rectangle, YPoint& first, YPoint& second) noexcept
{
    if (rectangle.right < rectangle.left || rectangle.bottom < rectangle.top) {
        return false;
    }
    if (first.x > second.x) {
        const YPoint swap = first;
        first = second;
        second = swap;
    }
    int64_t x0 = first.x;
    int64_t y0 = first.y;
    int64_t x1 = second.x;
    int64_t y1 = second.y;
    const int64_t left = rectangle.left;
    const int64_t right = rectangle.right;
    const int64_t top = rectangle.top;
    const int64_t bottom = rectangle.bottom;

    int32_t c0 = Outcode(rectangle, x0, y0);
    int32_t c1 = Outcode(rectangle, x1, y1);
    if ((c0 & c1) != 0) {
        return false;
    }
    int32_t f = c0 | c1;
    if ((f & 1) != 0) {
        y0 = y0 + MulDiv(y1 - y0, left - x0, x1 - x0);
        x0 = left;
    }
    if ((f & 2) != 0) {
        y1 = y1 - MulDiv(y1 - y0, x1 - right, x1 - x0);
        x1 = right;
    }

    c0 = Outcode(rectangle, x0, y0);
    c1 = Outcode(rectangle, x1, y1);
    if ((c0 & c1) != 0) {
        first = YPoint{static_cast<int32_t>(x0), static_cast<int32_t>(y0)};
        second = YPoint{static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
        return false;
    }
    f = c0 | c1;
    if ((f & 4) != 0) {
        if (y0 < top) {
            x0 = x0 + MulDiv(top - y0, x1 - x0, y1 - y0);
            y0 = top;
        } else {
            x1 = x1 + MulDiv(top - y1, x1 - x0, y1 - y0);
            y1 = top;
        }
    }
    if ((f & 8) != 0) {
        if (y0 > bottom) {
            x0 = x0 - MulDiv(x1 - x0, y0 - bottom, y1 - y0);
            y0 = bottom;
        } else {
            x1 = x1 - MulDiv(x1 - x0, y1 - bottom, y1 - y0);
            y1 = bottom;
        }
    }
    first = YPoint{static_cast<int32_t>(x0), static_cast<int32_t>(y0)};
    second = YPoint{static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
    return true;
}
