// The segment rules of line clipping, in integers (every division truncating toward zero) and in
// doubles: one pass against the left and right edges, one against the top and bottom.
#include "raster/YClip.h"

#include <cmath>
#include <utility>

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

namespace {

int32_t Outcode(double left, double top, double right, double bottom, const YDoublePoint& p) noexcept
{
    return (p.x < left ? 1 : 0) | (p.x > right ? 2 : 0) | (p.y < top ? 4 : 0) | (p.y > bottom ? 8 : 0);
}

bool IsFinite(const YDoublePoint& p) noexcept
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

bool YClipLine(double left, double top, double right, double bottom, YDoublePoint& a,
               YDoublePoint& b) noexcept
{
    if (left + 1e-20 >= right || top + 1e-20 >= bottom) {
        return false;
    }
    // A point at infinity or NaN has no place on the border; it would reach the pixel loops as an
    // undefined integer conversion.
    if (!IsFinite(a) || !IsFinite(b)) {
        return false;
    }
    if (b.x < a.x) {
        std::swap(a, b);
    }
    int32_t ca = Outcode(left, top, right, bottom, a);
    int32_t cb = Outcode(left, top, right, bottom, b);
    if ((ca & cb) != 0) {
        return false;
    }
    int32_t codes = ca | cb;
    if ((codes & 1) != 0) {
        a.y = a.y + (left - a.x) * (b.y - a.y) / (b.x - a.x);
        a.x = left;
    }
    if ((codes & 2) != 0) {
        b.y = b.y - (b.y - a.y) * (b.x - right) / (b.x - a.x);
        b.x = right;
    }

    ca = Outcode(left, top, right, bottom, a);
    cb = Outcode(left, top, right, bottom, b);
    if ((ca & cb) != 0) {
        return false;
    }
    codes = ca | cb;
    if ((codes & 4) != 0) {
        if (a.y < top) {
            a.x = a.x + (b.x - a.x) * (top - a.y) / (b.y - a.y);
            a.y = top;
        } else {
            b.x = b.x + (top - b.y) * (b.x - a.x) / (b.y - a.y);
            b.y = top;
        }
    }
    if ((codes & 8) != 0) {
        if (a.y > bottom) {
            a.x = a.x - (b.x - a.x) * (a.y - bottom) / (b.y - a.y);
            a.y = bottom;
        } else {
            b.x = b.x - (b.y - bottom) * (b.x - a.x) / (b.y - a.y);
            b.y = bottom;
        }
    }
    // Huge finite coordinates can overflow the products above.
    return IsFinite(a) && IsFinite(b);
}
