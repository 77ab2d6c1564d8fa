// Repainting a 1280x800 window of 500 typed controls through the bitmap renderer, all of it and one
// control, beside pixman copying the same rectangles between two images: the floor of a repaint,
// whose last step is such a copy into the window's backing bitmap. Y_BENCH_SMALL=1 measures briefly.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "controls/YControl.h"
#include "support/BaseTestStyle.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace {

// Lays out a grid of controls and times its repaint, then times plain pixman copies of the same
// areas. ControlRectangles is the shared geometry: Setup places the controls by it and the pixman
// cases copy by it, so a change there moves both sides together. Setup and PixmanImages are built
// before the timed loops, which leaves just the repaint or the copy inside them.
constexpr int32_t WindowWidth = 1280;
constexpr int32_t WindowHeight = 800;
constexpr int32_t Columns = 25;
constexpr int32_t Rows = 20; // 500 controls
// Integer division: 1280 / 25 gives 51, so the columns cover 1275 pixels and the last 5 stay free.
// The rows divide evenly into 40.
constexpr int32_t CellWidth = WindowWidth / Columns;
constexpr int32_t CellHeight = WindowHeight / Rows;

// The shortest time a case is measured for, in seconds. It is read while the cases are registered,
// before main runs.
double MinimalSeconds()
{
    const char* small = std::getenv("Y_BENCH_SMALL");
    return small != nullptr && std::strcmp(small, "1") == 0 ? 0.01 : 0.5;
}

std::vector<YRect> ControlRectangles()
{
    std::vector<YRect> rectangles;
    for (int32_t row = 0; row < Rows; ++row) {
        for (int32_t column = 0; column < Columns; ++column) {
            const int32_t left = column * CellWidth + 1;
            const int32_t top = row * CellHeight + 1;
            // Edges are inclusive and leave one pixel free on each side of the cell. The first
            // cell spans 0 to 50, its control 1 to 49; vertically 1 to 38 of 0 to 39.
            rectangles.push_back(YRect{left, top, left + CellWidth - 3, top + CellHeight - 3});
        }
    }
    return rectangles;
}

struct Setup
{
    Setup()
    {
        module.CreateWindows(std::make_unique<guitest::BaseTestStyle>(),
                             std::make_unique<YWindowSystemOffscreen>());
        system = YGetWindows()->GetWindowSystem();
        window = std::make_unique<YControl>(nullptr, "window");
        window->controlType = static_cast<int32_t>(YControlType::Window);
        int32_t type = 3;
        for (const YRect& r : ControlRectangles()) {
            controls.push_back(std::make_unique<YControl>(window.get(), YString::Empty));
            YControl& control = *controls.back();
            control.controlType = type;
            // Types cycle through 1 to 20, starting at 3: after 20 comes 20 % 20 + 1 = 1. With 25
            // columns, each row starts 5 types further on than the one above.
            type = type % 20 + 1;
            control.x = r.left;
            control.y = r.top;
            // Adding 1 turns the inclusive edges back into a size: 49 - 1 + 1 = 49.
            control.width = r.right - r.left + 1;
            control.height = r.bottom - r.top + 1;
            control.followsMinimalSize = false;
        }
        window->CreateTopLevelWindow(nullptr, "repainted", 1, YPoint{0, 0},
                                     YWindowSize{WindowWidth, WindowHeight}, 0);
        // Measured at the size it was made, not sized to its content.
        window->moveToScreenCenter = false;
        window->autoDetectMinimalSize = false;
        window->Show(nullptr);
        system->ProcessPendingMessages();
    }
    ~Setup()
    {
        // The controls were created with the window as parent, so they go before it, and the
        // module's windows are deleted last.
        controls.clear();
        window.reset();
        module.DeleteWindows();
    }

    YWindowsModule module;
    YWindowSystem* system = nullptr;
    std::unique_ptr<YControl> window;
    std::vector<std::unique_ptr<YControl>> controls;
};

void RepaintWholeWindow(benchmark::State& state)
{
    Setup setup;
    for (auto _ : state) {
        setup.window->Invalidate();
        setup.window->UpdateNow();
    }
}
BENCHMARK(RepaintWholeWindow)->Unit(benchmark::kMicrosecond)->MinTime(MinimalSeconds());

void RepaintOneControl(benchmark::State& state)
{
    Setup setup;
    // Index 250 is row 10, column 0, as 250 / 25 = 10. PixmanCopyOneControl uses the same index
    // and so copies the same area.
    YControl& one = *setup.controls[250];
    for (auto _ : state) {
        one.Invalidate();
        setup.window->UpdateNow();
    }
}
BENCHMARK(RepaintOneControl)->Unit(benchmark::kMicrosecond)->MinTime(MinimalSeconds());

struct PixmanImages
{
    PixmanImages()
        : source(WindowWidth * WindowHeight, 0xFF336699u), target(WindowWidth * WindowHeight, 0),
          from(pixman_image_create_bits(PIXMAN_a8r8g8b8, WindowWidth, WindowHeight, source.data(),
                                        WindowWidth * 4)),
          to(pixman_image_create_bits(PIXMAN_a8r8g8b8, WindowWidth, WindowHeight, target.data(),
                                      WindowWidth * 4))
    {
    }
    ~PixmanImages()
    {
        // The destructor body runs before the vectors are destroyed, so the images are released
        // while their pixels still exist.
        pixman_image_unref(from);
        pixman_image_unref(to);
    }
    void Copy(const YRect& r)
    {
        // Source and target offsets are equal, so the area lands where it came from. PIXMAN_OP_SRC
        // overwrites the target without blending.
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, r.left, r.top, 0, 0, r.left, r.top,
                                 r.right - r.left + 1, r.bottom - r.top + 1);
    }

    // The vectors must stay declared ahead of the images: members are initialised in this order,
    // and from and to are built on the vectors' data.
    std::vector<uint32_t> source;
    std::vector<uint32_t> target;
    pixman_image_t* from;
    pixman_image_t* to;
};

// The window and each control copied once, as the renderer's presentation does.
void PixmanCopyWholeWindow(benchmark::State& state)
{
    PixmanImages images;
    const std::vector<YRect> rectangles = ControlRectangles();
    for (auto _ : state) {
        images.Copy(YRect{0, 0, WindowWidth - 1, WindowHeight - 1});
        // Control areas are copied a second time on top of the whole window, making 501 copies per
        // pass.
        for (const YRect& r : rectangles) {
            images.Copy(r);
        }
        benchmark::DoNotOptimize(images.target.data());
    }
}
BENCHMARK(PixmanCopyWholeWindow)->Unit(benchmark::kMicrosecond)->MinTime(MinimalSeconds());

void PixmanCopyOneControl(benchmark::State& state)
{
    PixmanImages images;
    const YRect r = ControlRectangles()[250];
    for (auto _ : state) {
        images.Copy(r);
        benchmark::DoNotOptimize(images.target.data());
    }
}
BENCHMARK(PixmanCopyOneControl)->Unit(benchmark::kMicrosecond)->MinTime(MinimalSeconds());

} // namespace
