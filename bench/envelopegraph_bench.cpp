// Painting an envelope graph of 256 points with its fill, curve, smoothing bars, points and handles
// over an 800 x 400 plot, beside cairo filling the same area under the curve and stroking the same
// anti-aliased polyline of one vertex per column. Y_BENCH_SMALL=1 paints 200 x 100 with 32 points.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSmall.h"
#include "audio/YEnvelopeGraph.h"
#include "audio/YGraphEditor.h"
#include "core/YERWLock.h"
#include "raster/YDrawerToYBitmap.h"
#include "support/BaseTestStyle.h"
#include "windowing/YBitmap.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace {

int32_t Width()
{
    return BenchSmall() ? 200 : 800;
}

int32_t Height()
{
    return BenchSmall() ? 100 : 400;
}

// Must stay at 2 or more, because the scene divides by the count less one.
int32_t PointCount()
{
    return BenchSmall() ? 32 : 256;
}

// An editor whose plot is the whole picture, showing a graph of many points of every type.
class EnvelopeScene
{
public:
    // Order matters here: the windows module comes first, then the window, then the editor inside
    // it. The graph hears of the view last, once its points and the editor's rectangles are set.
    EnvelopeScene()
    {
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>();
        module.CreateWindows(std::make_unique<guitest::BaseTestStyle>(), std::move(ownSystem));
        window = std::make_unique<YControl>(nullptr, "window");
        window->CreateTopLevelWindow(nullptr, "window", 1, YPoint{10, 10}, YWindowSize{Width(), Height()}, 0);
        editor = new YGraphEditor(window.get(), "editor");
        const int32_t count = PointCount();
        for (int32_t i = 0; i < count; ++i) {
            auto* point = new YEnvelopePoint();
            point->X = static_cast<double>(i) / (count - 1);
            // The product of sine and cosine stays within -1 and 1, so Y stays between 0.1 and
            // 0.9, inside the plot.
            point->Y = 0.5 + 0.4 * std::sin(i * 0.37) * std::cos(i * 0.11);
            // Cycles through types 0 to 11. With 256 points each type occurs at least 21 times,
            // with 32 points at least twice.
            point->Type = i % 12;
            point->Curvature = 0.3 * std::sin(i * 0.7);
            point->SmoothX1 = point->SmoothX2 = (i % 3) * 0.2;
            if (i == 0 || i == count - 1) {
                point->Flags |= YEnvelopePoint::FixedX;
            }
            // Selects points 0, 17, 34 and so on: 16 of 256, or 2 of 32. Point 255 is both last
            // and selected, and the |= keeps its FixedX flag.
            if (i % 17 == 0) {
                point->Flags |= YEnvelopePoint::Selected;
            }
            graph.envelope->points.Add(point);
        }
        graph.ownColor = YColor::FromRGBA(0, 120, 255);
        // Right and bottom name the last pixel, hence the -1: an 800 x 400 picture gives 0, 0,
        // 799, 399.
        editor->plot = YRect{0, 0, Width() - 1, Height() - 1};
        editor->frame = editor->plot;
        editor->overlayArea = editor->plot;
        // The guard holds the write lock until the constructor returns, so it covers the call
        // below.
        YERWLockGuard writing(window->GetTreeLock(), YERWLock::ModeWrite);
        graph.OnViewChanged(*editor);
    }
    ~EnvelopeScene()
    {
        // The window must be gone before the module deletes its windows, so it can't wait for the
        // member destructors, which run after this body.
        window.reset();
        module.DeleteWindows();
    }

    YWindowsModule module;
    std::unique_ptr<YControl> window;
    YGraphEditor* editor = nullptr;
    YEnvelopeGraph graph;
};

void BM_EnvelopeGraphPaint(benchmark::State& state)
{
    EnvelopeScene scene;
    YBitmap bitmap;
    bitmap.Create(Width(), Height(), true);
    YDrawerToYBitmap drawer(&bitmap);
    const YRect whole{0, 0, Width() - 1, Height() - 1};
    for (auto _ : state) {
        // Wipes the last pass's picture, so translucent parts don't build up. The cairo loop does
        // the same with its SOURCE paint, so both times include a full background fill.
        drawer.FillRectangle(whole, YColor::FromRGBA(30, 30, 30), YColorOp::Copy);
        // Taken and released on every pass, so the cost of the lock is measured too.
        YERWLockGuard reading(scene.window->GetTreeLock(), YERWLock::ModeRead);
        scene.graph.Paint(*scene.editor, drawer);
        benchmark::DoNotOptimize(bitmap.GetPixels());
    }
    state.counters["points"] = PointCount();
}

// The same area and polyline through cairo: the curve's values per column from the same envelope.
void BM_CairoFillAndPolyline(benchmark::State& state)
{
    // Only the envelope is used here; building the same scene makes sure that both benchmarks draw
    // the same curve.
    EnvelopeScene scene;
    const int32_t width = Width();
    const int32_t height = Height();
    std::vector<double> rows(static_cast<size_t>(width));
    {
        YEnvelopeComputer computer(*scene.graph.envelope);
        computer.RenderDoubles(rows.data(), 0.0, 1.0 / width, width);
        for (double& row : rows) {
            // Turns a value into a row counted from the top: 1 becomes row 0 and 0 the last row.
            // At a height of 400, 0.9 gives 39.9 and 0.1 gives 359.1.
            row = (1.0 - row) * (height - 1);
        }
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, 1.0);
    for (auto _ : state) {
        // The operator stays set on the context, so each pass must go back to SOURCE for the
        // background and then to OVER for blending.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, 30 / 255.0, 30 / 255.0, 30 / 255.0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, height);
        cairo_pattern_add_color_stop_rgba(gradient, 0, 0.0, 0.47, 1.0, 0.4);
        cairo_pattern_add_color_stop_rgba(gradient, 1, 0.0, 0.2, 0.5, 0.4);
        // The outline starts at the bottom left, follows the curve and comes down at the right, so
        // closing it runs along the bottom edge.
        cairo_move_to(cr, 0, height - 1);
        for (int32_t x = 0; x < width; ++x) {
            cairo_line_to(cr, x, rows[static_cast<size_t>(x)]);
        }
        cairo_line_to(cr, width - 1, height - 1);
        cairo_close_path(cr);
        cairo_set_source(cr, gradient);
        cairo_fill(cr);
        // The context holds its own reference to the gradient, so this drops only ours; without it
        // every pass would leak one.
        cairo_pattern_destroy(gradient);
        // cairo_fill cleared the path, so the curve is laid out again, this time open and without
        // the bottom edge.
        cairo_move_to(cr, 0, rows[0]);
        for (int32_t x = 1; x < width; ++x) {
            cairo_line_to(cr, x, rows[static_cast<size_t>(x)]);
        }
        cairo_set_source_rgba(cr, 0.0, 0.47, 1.0, 0.78);
        cairo_stroke(cr);
        // Pending drawing must be finished before the pixels are read directly.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

BENCHMARK(BM_EnvelopeGraphPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoFillAndPolyline)->Unit(benchmark::kMicrosecond);

} // namespace
