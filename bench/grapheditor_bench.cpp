// A full paint of an 800 x 400 graph editor (axis lines, a percent renderer's labels with their grid
// and subdivisions, the default labels and grid of the vertical axis, and a marker graph) beside
// cairo drawing the same lines, one-pixel rectangles and texts into an image of the same size.
// Y_BENCH_SMALL=1 paints a 200 x 100 editor.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSmall.h"
#include "audio/YGraphEditor.h"
#include "audio/YLineGraph.h"
#include "controls/YAxisRenderer.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YDrawerUsingStyle.h"
#include "support/BaseTestStyle.h"
#include "windowing/YBitmap.h"
#include "windowing/YFont.h"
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

// Each call opens the font file again and returns a separate YFont at size 11, the size the cairo
// side sets too, so both draw text of the same height.
std::unique_ptr<YFont> LoadFont()
{
    YFontDescriptor descriptor;
    descriptor.SetPath(YString::FromUtf8(std::string(Y_ASSETS_DIR) + "/fonts/DejaVuSans.ttf"));
    auto font = std::make_unique<YFont>();
    font->LoadFromFile(descriptor);
    font->SetSize(11, 0);
    return font;
}

// An offscreen window holding one editor of the benchmark's size, with a bottom renderer and a marker.
class EditorWindow
{
public:
    // The style has to be filled in before CreateWindows takes it over, and the window can only be
    // made after that. Once the constructor returns, the editor must be laid out, because
    // BM_CairoPaint reads its rectangles without painting it.
    EditorWindow()
    {
        auto ownStyle = std::make_unique<guitest::BaseTestStyle>();
        for (auto index : {YStdFont::Normal, static_cast<YStdFont>(3)}) {
            ownStyle->fonts[static_cast<size_t>(index)] = LoadFont();
        }
        ownStyle->metrics[static_cast<size_t>(YStyleMetric::AlphaEnabled)] = 255;
        // Plain pointers are kept because both objects are moved into the module below. They are
        // not to be used after DeleteWindows.
        style = ownStyle.get();
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>();
        system = ownSystem.get();
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
        window = std::make_unique<YControl>(nullptr, "window");
        window->CreateTopLevelWindow(nullptr, "window", 1, YPoint{10, 10}, YWindowSize{Width(), Height()}, 0);
        window->moveToScreenCenter = false;
        window->autoDetectMinimalSize = false;
        editor = new YGraphEditor(window.get(), "editor");
        window->SetClientControl(editor);
        // The editor gets the addresses of members here and at AddGraph, and the marker points to
        // value, so an EditorWindow must stay where it was built.
        editor->bottomRenderer = &percents;
        marker.value = &value;
        editor->AddGraph(&marker, false);
        window->Show(nullptr);
        system->ProcessPendingMessages();
    }
    ~EditorWindow()
    {
        // Members are destroyed in reverse order of declaration, which would end the marker, value
        // and renderer before the window that uses them. Resetting it here avoids that, and also
        // has it gone before the module deletes its windows.
        window.reset();
        module.DeleteWindows();
    }

    YWindowsModule module;
    guitest::BaseTestStyle* style = nullptr;
    YWindowSystemOffscreen* system = nullptr;
    std::unique_ptr<YControl> window;
    YGraphEditor* editor = nullptr;
    YAxisRendererPercents percents{0.0, 100.0, 10.0};
    double value = 0.37;
    YLineGraphVertical<> marker;
};

void BM_EditorPaint(benchmark::State& state)
{
    EditorWindow window;
    YGraphEditor& editor = *window.editor;
    YBitmap bitmap;
    bitmap.Create(editor.width, editor.height, true);
    // Painting goes straight into this bitmap, so showing the result on the offscreen display is
    // not part of the measured time.
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(&editor, window.style);
    drawer.SetTarget(&bitmap);
    // The right and bottom edges belong to the rectangle, hence the minus one.
    const YRect whole{0, 0, editor.width - 1, editor.height - 1};
    for (auto _ : state) {
        // The background is replaced each round, so translucent lines don't build up over the
        // previous picture.
        drawer.FillRectangle(whole, YColor::FromRGBA(30, 30, 30), YColorOp::Copy);
        editor.Paint(drawer);
        benchmark::DoNotOptimize(bitmap.GetPixels());
    }
    state.counters["snap values"] = editor.snapGridX.GetCount();
}

// The same picture through cairo: the plot and its grid placed as the editor places them.
void BM_CairoPaint(benchmark::State& state)
{
    // Only the editor's geometry is used here; the loop never paints the editor itself.
    EditorWindow window;
    const YGraphEditor& editor = *window.editor;
    const YRect plot = editor.plot;
    const YRect client = editor.clientRect;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, editor.width, editor.height);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const int32_t width = plot.right - plot.left + 1;
    const int32_t height = plot.bottom - plot.top + 1;
    // The division comes first and drops the remainder: a height of 370 gives 12 labelled steps
    // and 48 rows. The plot must be at least 30 pixels high, as height / 30 is also a divisor for
    // the labels below.
    const int32_t rows = height / 30 * 4;
    for (auto _ : state) {
        // SOURCE overwrites the old pixels; OVER, set after the fill, blends the translucent lines
        // and texts that follow.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, 30 / 255.0, 30 / 255.0, 30 / 255.0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // Axis lines.
        cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 0.6);
        cairo_rectangle(cr, plot.left, plot.bottom, width, 1);
        cairo_rectangle(cr, plot.left, plot.top, 1, height);
        cairo_fill(cr);
        // Ten labelled columns with four subdivisions each, and the rows of the vertical axis.
        for (int32_t i = 0; i <= 40; ++i) {
            // Multiplying before dividing spreads the rounding: with a width of 761, column 20 is
            // 380 pixels from the left and column 40 falls exactly on the right edge.
            const int32_t x = plot.left + i * (width - 1) / 40;
            cairo_set_source_rgba(cr, 0.2, 0.2, 0.2, i % 4 == 0 ? 0.47 : 0.2);
            cairo_rectangle(cr, x, plot.top, 1, height);
            // Each line is filled on its own because its opacity can differ from the last; the
            // fill also empties the path.
            cairo_fill(cr);
        }
        // Row 0 would lie on the axis line already drawn, so counting starts at 1.
        for (int32_t j = 1; j < rows; ++j) {
            cairo_set_source_rgba(cr, 0.2, 0.2, 0.2, j % 4 == 0 ? 0.47 : 0.2);
            cairo_rectangle(cr, plot.left, plot.bottom - j * height / rows, width, 1);
            cairo_fill(cr);
        }
        cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 0.6);
        for (int32_t i = 0; i <= 10; ++i) {
            const std::string text = std::to_string(i * 10) + "%";
            cairo_move_to(cr, plot.left + i * (width - 1) / 10 - 10, plot.bottom + 13);
            cairo_show_text(cr, text.c_str());
        }
        for (int32_t i = 0; i <= height / 30; ++i) {
            // Whole-number division, so with 12 steps the second label reads "8.0%".
            const std::string text = std::to_string(i * 100 / (height / 30)) + ".0%";
            cairo_move_to(cr, client.left + 2, plot.bottom - i * height / (height / 30) + 4);
            cairo_show_text(cr, text.c_str());
        }
        // The marker.
        cairo_set_source_rgba(cr, 0.0, 0.47, 1.0, 0.47);
        // The same 0.37 as EditorWindow::value; at a width of 761 it is cut to 281 pixels from the
        // left.
        cairo_rectangle(cr, plot.left + static_cast<int32_t>(0.37 * (width - 1)), plot.top, 1, height);
        cairo_fill(cr);
        // Cairo requires a flush before the surface's pixels are accessed directly.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

BENCHMARK(BM_EditorPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CairoPaint)->Unit(benchmark::kMicrosecond);

} // namespace
