// Anti-aliased lines (integer and sub-pixel) beside cairo stroking the same segments as one-pixel
// hairlines, and the fill of a 1,000-vertex polygon beside cairo filling the same path without
// anti-aliasing, all into bitmaps of the same size. Y_BENCH_SMALL=1 uses a small bitmap, few
// lines and a 100-vertex polygon (CI smoke run).
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSmall.h"
#include "core/YList.h"
#include "raster/YLineRaster.h"
#include "raster/YPolygonFill.h"
#include "windowing/YBitmap.h"

namespace {

int32_t Side()
{
    return BenchSmall() ? 128 : 1024;
}

struct Segment
{
    double x0, y0, x1, y1;
};

// Segments of every direction and length up to half the bitmap, ends on whole pixels so that both
// rasterisers get the same work; a fixed generator keeps every run alike.
std::vector<Segment> Segments()
{
    const int32_t count = BenchSmall() ? 50 : 2000;
    const int32_t side = Side();
    std::vector<Segment> segments;
    uint32_t state = 12345;
    auto next = [&](int32_t range) {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(range));
    };
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x0 = next(side);
        const int32_t y0 = next(side);
        const int32_t x1 = x0 + next(side / 2) - side / 4;
        const int32_t y1 = y0 + next(side / 2) - side / 4;
        segments.push_back({double(x0), double(y0), double(x1), double(y1)});
    }
    return segments;
}

// A star of n vertices around the centre with radii that jump about: concave almost everywhere.
std::vector<YPoint> PolygonPoints()
{
    const int32_t n = BenchSmall() ? 100 : 1000;
    const double centre = Side() / 2.0;
    std::vector<YPoint> points;
    for (int32_t k = 0; k < n; ++k) {
        const double angle = 2.0 * M_PI * k / n;
        const double radius = centre * (k % 2 == 0 ? 0.95 : 0.35 + 0.3 * std::sin(k * 0.37));
        points.push_back({static_cast<int32_t>(centre + radius * std::cos(angle)),
                          static_cast<int32_t>(centre + radius * std::sin(angle))});
    }
    return points;
}

const YColor Ink = YColor::FromRGBA(240, 120, 30, 200);

int64_t TotalLength(const std::vector<Segment>& segments)
{
    double total = 0;
    for (const Segment& s : segments) {
        total += std::hypot(s.x1 - s.x0, s.y1 - s.y0);
    }
    return static_cast<int64_t>(total);
}

void IntegerLinesOurs(benchmark::State& state)
{
    const std::vector<Segment> segments = Segments();
    YBitmap bitmap(Side(), Side(), false);
    bitmap.Fill(YColor::FromWord(0xFF202020u));
    for (auto _ : state) {
        for (const Segment& s : segments) {
            YLineRaster::DrawLine<YColorOp::Alphablend>(bitmap, int32_t(s.x0), int32_t(s.y0), int32_t(s.x1),
                                                        int32_t(s.y1), Ink);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * TotalLength(segments));
}

void SubpixelLinesOurs(benchmark::State& state)
{
    const std::vector<Segment> segments = Segments();
    YBitmap bitmap(Side(), Side(), false);
    bitmap.Fill(YColor::FromWord(0xFF202020u));
    for (auto _ : state) {
        for (const Segment& s : segments) {
            YLineRaster::DrawLineSubpixel<YColorOp::Alphablend>(bitmap, {s.x0, s.y0}, {s.x1, s.y1}, Ink);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * TotalLength(segments));
}

// cairo's pixel centres lie at half coordinates; the segments are moved there so that both draw
// the same pixels' lines.
void LinesCairo(benchmark::State& state)
{
    const std::vector<Segment> segments = Segments();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Side(), Side());
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.125, 0.125, 0.125, 1.0);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 240 / 255.0, 120 / 255.0, 30 / 255.0, 200 / 255.0);
    cairo_set_line_width(cr, 1.0);
    for (auto _ : state) {
        for (const Segment& s : segments) {
            cairo_move_to(cr, s.x0 + 0.5, s.y0 + 0.5);
            cairo_line_to(cr, s.x1 + 0.5, s.y1 + 0.5);
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * TotalLength(segments));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void PolygonOurs(benchmark::State& state)
{
    const std::vector<YPoint> points = PolygonPoints();
    YList<YPoint> list;
    for (const YPoint& p : points) {
        list.Append(p);
    }
    YBitmap bitmap(Side(), Side(), false);
    bitmap.Fill(YColor::FromWord(0xFF202020u));
    for (auto _ : state) {
        YPolygonFill::FillPolygon<YColorOp::Alphablend>(bitmap, list, Ink);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}

void PolygonCairo(benchmark::State& state)
{
    const std::vector<YPoint> points = PolygonPoints();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Side(), Side());
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.125, 0.125, 0.125, 1.0);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 240 / 255.0, 120 / 255.0, 30 / 255.0, 200 / 255.0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (auto _ : state) {
        cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
        for (size_t k = 1; k < points.size(); ++k) {
            cairo_line_to(cr, points[k].x + 0.5, points[k].y + 0.5);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

BENCHMARK(IntegerLinesOurs)->Name("Lines/IntegerAA/Ours");
BENCHMARK(SubpixelLinesOurs)->Name("Lines/SubpixelAA/Ours");
BENCHMARK(LinesCairo)->Name("Lines/Hairline/Cairo");
BENCHMARK(PolygonOurs)->Name("Polygon/Fill/Ours");
BENCHMARK(PolygonCairo)->Name("Polygon/Fill/Cairo");
