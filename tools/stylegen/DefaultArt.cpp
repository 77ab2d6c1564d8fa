/*
 * Draws smooth-edged shapes and composes them into bitmaps. A Coverage collects shapes on a bitmap
 * enlarged by Factor in both directions; drawing marks it stale, and the next read averages the
 * large pixels' alpha down to values from 0 to 1. A Picture keeps floating-point pixels, lays
 * colours over them through a coverage, and rounds to bytes in ToBitmap. Order matters in both: a
 * cut erases what was drawn before it, and later paint covers earlier paint. Box follows this
 * whole path for a bordered panel with a vertical gradient.
 */
#include "DefaultArt.h"

#include <algorithm>
#include <cmath>

#include "core/YList.h"
#include "raster/YDrawerToYBitmap.h"

namespace stylegen {

namespace {

constexpr int32_t Factor = 4;
// Only the alpha of these two is read back from the large bitmap; the paint's own colour comes
// later, from Picture.
constexpr YColor Solid{255, 255, 255, 255};
constexpr YColor Clear{0, 0, 0, 0};

// Rounds to the nearest quarter of a pixel: 1.3 becomes 5 large pixels, which is 1.25.
int32_t Large(double value)
{
    return static_cast<int32_t>(std::lround(value * Factor));
}

} // namespace

Coverage::Coverage(int32_t width, int32_t height) : m_width(width), m_height(height)
{
    m_large.Create(width * Factor, height * Factor, true);
    m_large.Fill(Clear);
}

// Averaging waits until a value is asked for, so a run of drawing calls costs one pass. The index
// is not checked: x and y must lie within the width and height.
float Coverage::At(int32_t x, int32_t y) const
{
    Refresh();
    return m_values[static_cast<size_t>(y) * m_width + x];
}

void Coverage::Refresh() const
{
    if (!m_stale) {
        return;
    }
    m_values.assign(static_cast<size_t>(m_width) * m_height, 0.0f);
    const uint32_t* pixels = m_large.GetPixels();
    const int32_t stride = m_width * Factor;
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            // Sixteen alphas of 255 add up to 4080, which is also the divisor, so a full block
            // gives 1 and a half-filled one 2040 / 4080 = 0.5.
            int32_t sum = 0;
            for (int32_t dy = 0; dy < Factor; ++dy) {
                for (int32_t dx = 0; dx < Factor; ++dx) {
                    sum += static_cast<int32_t>(pixels[(y * Factor + dy) * stride + x * Factor + dx] >> 24);
                }
            }
            m_values[static_cast<size_t>(y) * m_width + x] =
                static_cast<float>(sum) / (255.0f * Factor * Factor);
        }
    }
    m_stale = false;
}

// Right and bottom are exclusive here but inclusive in the box, hence the minus one: left 1 and
// right 3 give 4 to 11, eight large pixels or two final ones. Copy lets a cut write Clear over
// earlier shapes, where blending a transparent colour would change nothing.
Coverage& Coverage::RoundRect(double left, double top, double right, double bottom, double radius, bool cut)
{
    YDrawerToYBitmap drawer(&m_large);
    const YRect box{Large(left), Large(top), Large(right) - 1, Large(bottom) - 1};
    if (radius <= 0) {
        drawer.FillRectangle(box, cut ? Clear : Solid, YColorOp::Copy);
    } else {
        drawer.FillRoundRectangle(box, Large(radius), cut ? Clear : Solid, YColorOp::Copy);
    }
    m_stale = true;
    return *this;
}

Coverage& Coverage::Rect(double left, double top, double right, double bottom, bool cut)
{
    return RoundRect(left, top, right, bottom, 0, cut);
}

Coverage& Coverage::Circle(double centerX, double centerY, double radius, bool cut)
{
    YDrawerToYBitmap drawer(&m_large);
    drawer.FillCircle(Large(centerX) - 1, Large(centerY) - 1, Large(radius), cut ? Clear : Solid,
                      YColorOp::Copy);
    m_stale = true;
    return *this;
}

Coverage& Coverage::Polygon(const std::vector<Point>& points, bool cut)
{
    YList<YPoint> list;
    for (const Point& point : points) {
        list.Add(YPoint{Large(point.x), Large(point.y)});
    }
    YDrawerToYBitmap drawer(&m_large);
    drawer.FillPolygon(list, cut ? Clear : Solid, YColorOp::Copy);
    m_stale = true;
    return *this;
}

// Builds one rectangle per segment, then puts a disc on each point, which rounds the ends and
// fills the gaps at corners. The ends therefore reach half the width past the first and last
// points.
Coverage& Coverage::Line(const std::vector<Point>& points, double width, bool cut)
{
    const double half = width / 2;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point a = points[i];
        const Point b = points[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // Two equal points have no direction, and the division below would be by zero; their discs
        // are still drawn.
        if (length <= 0) {
            continue;
        }
        // The normal, scaled to half the width: from (0,0) to (10,0) with width 2 it is (0,1),
        // giving corners at y 1 and -1.
        const double nx = -(b.y - a.y) / length * half;
        const double ny = (b.x - a.x) / length * half;
        Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
                cut);
    }
    for (const Point& point : points) {
        Circle(point.x, point.y, half, cut);
    }
    return *this;
}

// The radius is the outer edge. The cut clears the whole inner disc, including anything drawn
// there earlier, so a centre mark has to come after the ring.
Coverage& Coverage::Ring(double centerX, double centerY, double radius, double width)
{
    Circle(centerX, centerY, radius);
    return Circle(centerX, centerY, radius - width, true);
}

Rgba Grey(int32_t value, double alpha)
{
    const double v = value / 255.0;
    return Rgba{v, v, v, alpha};
}

// Takes red from the highest of the three bytes: 0x336699 gives 0.2, 0.4 and 0.6.
Rgba Colour(uint32_t rgb, double alpha)
{
    return Rgba{((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}

Rgba Mix(const Rgba& first, const Rgba& second, double amount)
{
    const auto mix = [&](double a, double b) { return a + (b - a) * amount; };
    return Rgba{mix(first.r, second.r), mix(first.g, second.g), mix(first.b, second.b),
                mix(first.a, second.a)};
}

Picture::Picture(int32_t width, int32_t height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height)
{
}

void Picture::Paint(const Coverage& coverage, const Rgba& colour)
{
    Paint(coverage, [&](int32_t, int32_t) { return colour; });
}

// The coverage must be at least as large as the picture, because it is read at each of the
// picture's pixels.
void Picture::Paint(const Coverage& coverage, const std::function<Rgba(int32_t x, int32_t y)>& colour)
{
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            const float cover = coverage.At(x, y);
            if (cover <= 0) {
                continue;
            }
            const Rgba source = colour(x, y);
            const double a = source.a * cover;
            Rgba& target = m_pixels[static_cast<size_t>(y) * m_width + x];
            const double out = a + target.a * (1 - a);
            if (out <= 0) {
                continue;
            }
            // Colours are stored unmultiplied, so both are weighted by alpha and divided by the
            // resulting alpha. White at half cover over opaque black gives a = 0.5, out = 1 and a
            // channel of 0.5.
            const auto blend = [&](double s, double d) { return (s * a + d * target.a * (1 - a)) / out; };
            target =
                Rgba{blend(source.r, target.r), blend(source.g, target.g), blend(source.b, target.b), out};
        }
    }
}

void Picture::ToBitmap(YBitmap& bitmap) const
{
    bitmap.Create(m_width, m_height, true);
    uint32_t* pixels = bitmap.GetPixels();
    const auto byte = [](double value) {
        return static_cast<uint8_t>(std::clamp(std::lround(value * 255.0), 0L, 255L));
    };
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        const Rgba& p = m_pixels[i];
        const uint8_t alpha = byte(p.a);
        // Fully transparent pixels carry no colour, so equal pictures give equal bytes.
        pixels[i] = alpha == 0 ? 0 : YColor::FromRGBA(byte(p.r), byte(p.g), byte(p.b), alpha).ToWord();
    }
}

// The border is the full outer shape with the fill painted over it, so a translucent fill lets the
// border colour show through.
void Box(Picture& picture, double left, double top, double right, double bottom, double radius,
         const Rgba& fillTop, const Rgba& fillBottom, const Rgba& border, double borderWidth)
{
    Coverage outer(picture.Width(), picture.Height());
    outer.RoundRect(left, top, right, bottom, radius);
    if (borderWidth > 0) {
        picture.Paint(outer, border);
    }
    Coverage inner(picture.Width(), picture.Height());
    inner.RoundRect(left + borderWidth, top + borderWidth, right - borderWidth, bottom - borderWidth,
                    std::max(0.0, radius - borderWidth));
    // Measures from the first inner row to the last, so both end colours are reached: top 0,
    // bottom 22 and border 1 give 19, and rows 1 to 20 run from 0 to 1. The minimum of 1 avoids
    // dividing by zero in a box with a single inner row.
    const double height = std::max(1.0, bottom - top - 2 * borderWidth - 1);
    picture.Paint(inner, [&](int32_t, int32_t y) {
        return Mix(fillTop, fillBottom, std::clamp((y - top - borderWidth) / height, 0.0, 1.0));
    });
}

} // namespace stylegen
