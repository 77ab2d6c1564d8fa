// Each drawing family beside an independent renderer on the same pixels, within a stated tolerance:
// pixman for blends, the alpha-mask blit, filled rectangles and bilinear stretching, cairo for
// polygons, lines and circles. The goldens are snapshots of this code; these comparisons catch a
// golden that was rewritten after a fault.
#include <cairo.h>
#include <pixman.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/YList.h"
#include "raster/YDrawerToYBitmap.h"
#include "windowing/YAlphaMask.h"
#include "windowing/YBitmap.h"
#include "windowing/YSoftwareDC.h"

namespace {

// Our pixels are words 0xAARRGGBB, which is pixman's a8r8g8b8 and cairo's ARGB32.
pixman_image_t* PixmanOver(YBitmap& bitmap)
{
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, bitmap.GetWidth(), bitmap.GetHeight(),
                                    bitmap.GetPixels(), bitmap.GetWidth() * 4);
}

uint32_t Premultiplied(uint32_t word)
{
    const uint32_t a = word >> 24;
    uint32_t result = a << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        result |= ((((word >> shift) & 0xFF) * a + 127) / 255) << shift;
    }
    return result;
}

void PremultiplyAll(YBitmap& bitmap)
{
    for (int64_t i = 0; i < int64_t{bitmap.GetWidth()} * bitmap.GetHeight(); ++i) {
        bitmap.GetPixels()[i] = Premultiplied(bitmap.GetPixels()[i]);
    }
}

// pixman's OVER of the whole premultiplied source onto the target, corner on corner.
void CompositeOver(YBitmap& premultipliedSource, YBitmap& target)
{
    pixman_image_t* src = PixmanOver(premultipliedSource);
    pixman_image_t* dst = PixmanOver(target);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, target.GetWidth(),
                             target.GetHeight());
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

void Scramble(YBitmap& bitmap, uint32_t seed, uint32_t orBits = 0)
{
    std::mt19937 random(seed);
    for (int64_t i = 0; i < int64_t{bitmap.GetWidth()} * bitmap.GetHeight(); ++i) {
        bitmap.GetPixels()[i] = static_cast<uint32_t>(random()) | orBits;
    }
}

// The largest difference of one channel (those selected by the mask of shifts) over all pixels.
int32_t LargestDifference(const YBitmap& a, const YBitmap& b, bool withAlpha)
{
    int32_t largest = 0;
    for (int64_t i = 0; i < int64_t{a.GetWidth()} * a.GetHeight(); ++i) {
        for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8) {
            const int32_t pa = static_cast<int32_t>((a.GetPixels()[i] >> shift) & 0xFF);
            const int32_t pb = static_cast<int32_t>((b.GetPixels()[i] >> shift) & 0xFF);
            largest = std::max(largest, std::abs(pa - pb));
        }
    }
    return largest;
}

// Coverage of a drawing in one colour over black: the green channel of each pixel.
std::vector<int32_t> Coverage(const YBitmap& bitmap)
{
    std::vector<int32_t> coverage;
    for (int64_t i = 0; i < int64_t{bitmap.GetWidth()} * bitmap.GetHeight(); ++i) {
        coverage.push_back(static_cast<int32_t>((bitmap.GetPixels()[i] >> 8) & 0xFF));
    }
    return coverage;
}

// A cairo surface over a fresh opaque black bitmap; the caller draws in opaque green.
struct CairoCanvas
{
    explicit CairoCanvas(YBitmap& bitmap)
    {
        std::fill(bitmap.GetPixels(), bitmap.GetPixels() + int64_t{bitmap.GetWidth()} * bitmap.GetHeight(),
                  0xFF000000u);
        surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.GetPixels()),
                                                      CAIRO_FORMAT_ARGB32, bitmap.GetWidth(),
                                                      bitmap.GetHeight(), bitmap.GetWidth() * 4);
        cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 1, 0);
    }
    ~CairoCanvas()
    {
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

const YColor Green = YColor::FromWord(0xFF00FF00u);

} // namespace

// Tolerance 2 per colour channel: the software blend mixes the unpremultiplied source by
// (k * a + d * (255 - a)) >> 8, pixman adds the premultiplied source rounded to nearest.
TEST(IndependentRenderers, AlphaBlendBlitBesidePixmanOver)
{
    YBitmap source(40, 30, false), ours(40, 30, false), theirs(40, 30, false);
    Scramble(source, 1);
    Scramble(ours, 2, 0xFF000000u);
    theirs.CopyFrom(ours);
    YDrawerToYBitmap drawer(&ours);
    drawer.BitBlt({0, 0, 39, 29}, &source, 0, 0, 255, YColorOp::Alphablend);

    YBitmap premultiplied(source);
    PremultiplyAll(premultiplied);
    CompositeOver(premultiplied, theirs);
    EXPECT_LE(LargestDifference(ours, theirs, false), 2);
}

// Tolerance 1 per channel, alpha included: the system blend of a premultiplied source rounds each
// product to nearest as pixman does; only the order of the roundings differs.
TEST(IndependentRenderers, SystemBlendBesidePixmanOver)
{
    YBitmap source(37, 23, false), ours(37, 23, false), theirs(37, 23, false);
    Scramble(source, 3);
    PremultiplyAll(source);
    Scramble(ours, 4);
    PremultiplyAll(ours);
    theirs.CopyFrom(ours);
    YSoftwareDC to(ours.GetPixels(), 37, 23, {0, 0, 36, 22});
    const YSoftwareDC from(source.GetPixels(), 37, 23, {0, 0, 36, 22});
    to.AlphaBlend({0, 0, 36, 22}, from, {0, 0, 36, 22}, 255, true);
    CompositeOver(source, theirs);
    EXPECT_LE(LargestDifference(ours, theirs, true), 1);
}

// Tolerance 3 per colour channel: a translucent filled rectangle and an alpha-mask blit in one
// colour beside pixman's OVER of the solid colour through the same mask; the effective alpha of a
// coverage is truncated before the mix truncates again.
TEST(IndependentRenderers, FilledRectanglesAndMaskBlitsBesidePixman)
{
    const YColor colour = YColor::FromWord(0xA05090D0u);
    YAlphaMask mask;
    mask.SetSize(29, 21);
    std::mt19937 random(5);
    for (int32_t y = 0; y < 21; ++y) {
        for (int32_t x = 0; x < 29; ++x) {
            mask.SetCoverage(x, y, static_cast<uint8_t>(random()));
        }
    }
    mask.BuildRuns();
    for (bool masked : {false, true}) {
        YBitmap ours(32, 24, false), theirs(32, 24, false);
        Scramble(ours, 6, 0xFF000000u);
        theirs.CopyFrom(ours);
        YDrawerToYBitmap drawer(&ours);
        if (masked) {
            drawer.AlphaMaskBlt({2, 1, 30, 21}, &mask, 0, 0, colour, YColorOp::Alphablend);
        } else {
            drawer.FillRectangle({2, 1, 30, 21}, colour, YColorOp::Alphablend);
        }
        const uint32_t solid = Premultiplied(colour.ToWord());
        const pixman_color_t c{static_cast<uint16_t>(((solid >> 16) & 0xFF) * 257),
                               static_cast<uint16_t>(((solid >> 8) & 0xFF) * 257),
                               static_cast<uint16_t>((solid & 0xFF) * 257),
                               static_cast<uint16_t>((solid >> 24) * 257)};
        pixman_image_t* src = pixman_image_create_solid_fill(&c);
        std::vector<uint8_t> coverage(32 * 21, 255);
        if (masked) {
            for (int32_t y = 0; y < 21; ++y) {
                for (int32_t x = 0; x < 29; ++x) {
                    coverage[static_cast<size_t>(y * 32 + x)] = mask.GetCoverage(x, y);
                }
            }
        }
        pixman_image_t* m =
            pixman_image_create_bits(PIXMAN_a8, 29, 21, reinterpret_cast<uint32_t*>(coverage.data()), 32);
        pixman_image_t* dst = PixmanOver(theirs);
        pixman_image_composite32(PIXMAN_OP_OVER, src, m, dst, 0, 0, 0, 0, 2, 1, 29, 21);
        pixman_image_unref(dst);
        pixman_image_unref(m);
        pixman_image_unref(src);
        EXPECT_LE(LargestDifference(ours, theirs, false), 3) << (masked ? "mask blit" : "rectangle");
    }
}

// Tolerance 6 per channel: both sample bilinearly between the same four pixels, we with 8-bit
// weights truncated at each stage, pixman with 7-bit weights. The destination's pixel i samples
// source position i * step in both (pixman's pixel centres moved onto ours by its transform).
TEST(IndependentRenderers, BilinearStretchBesidePixman)
{
    struct Case
    {
        int32_t sw, sh, dw, dh;
    } cases[] = {{40, 30, 80, 60}, {64, 48, 32, 24}, {33, 17, 50, 40}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " +
                                  std::to_string(c.dw) + "x" + std::to_string(c.dh);
        YBitmap source(c.sw, c.sh, false), ours(c.dw, c.dh, false), theirs(c.dw, c.dh, false);
        Scramble(source, 7, 0xFF000000u);
        YDrawerToYBitmap drawer(&ours);
        drawer.StretchBlt({0, 0, c.dw - 1, c.dh - 1}, &source, {0, 0, c.sw - 1, c.sh - 1}, 255,
                          YColorOp::Copy);

        const double dx = static_cast<double>(static_cast<float>(c.sw - 1) / static_cast<float>(c.dw - 1));
        const double dy = static_cast<double>(static_cast<float>(c.sh - 1) / static_cast<float>(c.dh - 1));
        pixman_transform_t transform;
        pixman_transform_init_identity(&transform);
        transform.matrix[0][0] = pixman_double_to_fixed(dx);
        transform.matrix[0][2] = pixman_double_to_fixed(0.5 - 0.5 * dx);
        transform.matrix[1][1] = pixman_double_to_fixed(dy);
        transform.matrix[1][2] = pixman_double_to_fixed(0.5 - 0.5 * dy);
        pixman_image_t* src = PixmanOver(source);
        pixman_image_set_transform(src, &transform);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
        pixman_image_t* dst = PixmanOver(theirs);
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, c.dw, c.dh);
        pixman_image_unref(dst);
        pixman_image_unref(src);
        EXPECT_LE(LargestDifference(ours, theirs, false), 6) << label;
    }
}

// Stated tolerance: every pixel whose centre cairo finds inside (non-anti-aliased fill) is ours, and
// each pixel we add beyond cairo's touches one of cairo's: the rule includes each edge's column,
// which may lie up to a pixel outside, and the boundary's own pixels, which cairo leaves out on the
// right and bottom.
TEST(IndependentRenderers, ConvexPolygonsBesideCairo)
{
    const std::vector<std::vector<YPoint>> shapes = {
        {{3, 2}, {45, 9}, {30, 37}},
        {{10, 1}, {40, 1}, {50, 20}, {40, 38}, {10, 38}, {1, 20}},
        {{2, 30}, {20, 2}, {47, 5}, {44, 33}},
        {{25, -10}, {60, 20}, {25, 50}, {-10, 20}},
    };
    for (size_t s = 0; s < shapes.size(); ++s) {
        YBitmap ours(48, 40, false), theirs(48, 40, false);
        {
            CairoCanvas canvas(theirs);
            cairo_set_antialias(canvas.cr, CAIRO_ANTIALIAS_NONE);
            cairo_move_to(canvas.cr, shapes[s][0].x + 0.5, shapes[s][0].y + 0.5);
            for (const YPoint& p : shapes[s]) {
                cairo_line_to(canvas.cr, p.x + 0.5, p.y + 0.5);
            }
            cairo_close_path(canvas.cr);
            cairo_fill(canvas.cr);
        }
        std::fill(ours.GetPixels(), ours.GetPixels() + 48 * 40, 0xFF000000u);
        YList<YPoint> points;
        for (const YPoint& p : shapes[s]) {
            points.Add(p);
        }
        YDrawerToYBitmap drawer(&ours);
        drawer.FillPolygon(points, Green, YColorOp::Copy);
        const std::vector<int32_t> a = Coverage(ours), b = Coverage(theirs);
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 48; ++x) {
                const auto at = [&](const std::vector<int32_t>& v, int32_t column, int32_t row) {
                    return column >= 0 && column < 48 && row >= 0 && row < 40 &&
                           v[static_cast<size_t>(row * 48 + column)] != 0;
                };
                const auto touchesCairo = [&] {
                    for (int32_t dy = -1; dy <= 1; ++dy) {
                        for (int32_t dx = -1; dx <= 1; ++dx) {
                            if (at(b, x + dx, y + dy)) {
                                return true;
                            }
                        }
                    }
                    return false;
                };
                if (at(b, x, y)) {
                    EXPECT_TRUE(at(a, x, y)) << "shape " << s << " misses " << x << "," << y;
                } else if (at(a, x, y)) {
                    EXPECT_TRUE(touchesCairo()) << "shape " << s << " adds " << x << "," << y;
                }
            }
        }
    }
}

// Stated tolerance: along every column (or row, for steep lines) the coverage-weighted centre of
// our anti-aliased line lies within 0.35 pixels of the centre of cairo's one-pixel stroke.
TEST(IndependentRenderers, LinesBesideCairo)
{
    struct Case
    {
        int32_t x0, y0, x1, y1;
    } cases[] = {{2, 3, 45, 20}, {3, 37, 44, 30}, {5, 2, 20, 38}, {40, 3, 30, 36}, {2, 20, 45, 21}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.x0) + "," + std::to_string(c.y0) + " to " +
                                  std::to_string(c.x1) + "," + std::to_string(c.y1);
        YBitmap ours(48, 40, false), theirs(48, 40, false);
        {
            CairoCanvas canvas(theirs);
            cairo_set_line_width(canvas.cr, 1.0);
            cairo_move_to(canvas.cr, c.x0 + 0.5, c.y0 + 0.5);
            cairo_line_to(canvas.cr, c.x1 + 0.5, c.y1 + 0.5);
            cairo_stroke(canvas.cr);
        }
        std::fill(ours.GetPixels(), ours.GetPixels() + 48 * 40, 0xFF000000u);
        YDrawerToYBitmap drawer(&ours);
        drawer.MoveTo({c.x0, c.y0});
        drawer.LineTo({c.x1, c.y1}, Green, YColorOp::Alphablend);
        const std::vector<int32_t> a = Coverage(ours), b = Coverage(theirs);
        const bool steep = std::abs(c.y1 - c.y0) > std::abs(c.x1 - c.x0);
        const int32_t from = steep ? std::min(c.y0, c.y1) : std::min(c.x0, c.x1);
        const int32_t to = steep ? std::max(c.y0, c.y1) : std::max(c.x0, c.x1);
        // The end columns are left out: cairo's butt caps cut them in half.
        for (int32_t line = from + 1; line < to; ++line) {
            double weightA = 0, sumA = 0, weightB = 0, sumB = 0;
            for (int32_t across = 0; across < (steep ? 48 : 40); ++across) {
                const size_t i = static_cast<size_t>(steep ? line * 48 + across : across * 48 + line);
                weightA += a[i];
                sumA += a[i] * across;
                weightB += b[i];
                sumB += b[i] * across;
            }
            ASSERT_GT(weightA, 0) << label << " line " << line;
            ASSERT_GT(weightB, 0) << label << " line " << line;
            EXPECT_NEAR(sumA / weightA, sumB / weightB, 0.35) << label << " line " << line;
        }
    }
}

// Stated tolerance: an anti-aliased filled circle covers the same area as cairo's within 2 %, and
// no pixel's coverage differs by more than 96 of 255 (the two smooth the rim differently).
TEST(IndependentRenderers, FilledCirclesBesideCairo)
{
    for (int32_t radius : {3, 9, 17}) {
        YBitmap ours(48, 48, false), theirs(48, 48, false);
        {
            CairoCanvas canvas(theirs);
            cairo_arc(canvas.cr, 24.5, 23.5, radius + 0.5, 0, 2 * M_PI);
            cairo_fill(canvas.cr);
        }
        std::fill(ours.GetPixels(), ours.GetPixels() + 48 * 48, 0xFF000000u);
        YDrawerToYBitmap drawer(&ours);
        drawer.FillCircle(24, 23, radius, Green, YColorOp::Alphablend);
        const std::vector<int32_t> a = Coverage(ours), b = Coverage(theirs);
        double areaA = 0, areaB = 0;
        int32_t largest = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            areaA += a[i];
            areaB += b[i];
            largest = std::max(largest, std::abs(a[i] - b[i]));
        }
        EXPECT_NEAR(areaA / areaB, 1.0, 0.02) << "radius " << radius;
        EXPECT_LE(largest, 96) << "radius " << radius;
    }
}
