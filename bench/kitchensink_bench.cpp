// The kitchen-sink window (tests/fixtures/windows/kitchensink.xml, 1280 x 903, every control of the
// loader) under the built-in default style on the offscreen display: loading and laying it out, its
// full paint, one button's hover repaint and the relayout after a resize, beside pixman copying the
// window's pixels, the floor of any repaint. Y_BENCH_SMALL=1 runs each a few times.
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <memory>

#include "BenchSmall.h"
#include "io/YMemoryStream.h"
#include "support/DefaultStyleWindows.h"
#include "support/SystemSandbox.h"
#include "widgets/KitchenSinkWindow.h"
#include "windowing/YBitmap.h"
#include "windowing/YWindows.h"
#include "xml/YXmlItem.h"

namespace {

// The windows object with the default style, the parsed fixture and, once opened, its window.
class KitchenSink
{
public:
    KitchenSink()
    {
        const std::string bytes = kitchensink::ReadFixture();
        YMemoryStream stream;
        stream.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
        loaded = document.LoadFromStream(stream);
    }
    ~KitchenSink() { window.reset(); }

    void Open()
    {
        window = kitchensink::Build(document);
        window->Show(nullptr);
        windows.display.AdvanceClock(YWindows::InputTimeout);
        windows.display.MovePointer(YPoint{1500, 1000});
        kitchensink::Neutralize(*window);
        Settle();
    }
    void Settle() { windows.Settle(); }

    // Made before the windows object: window-state files stay in the sandbox.
    SystemSandbox sandbox;
    defaultwindowtest::OffscreenWindows windows{"KitchenSinkBench"};
    YXmlItem document;
    bool loaded = false;
    std::unique_ptr<YWindow> window;
};

void Configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMicrosecond);
    if (BenchSmall()) {
        benchmark->Iterations(2);
    }
}

// Building every control from the parsed document and the window's first layout.
void KitchenSinkLoadAndLayout(benchmark::State& state)
{
    KitchenSink sink;
    if (!sink.loaded) {
        state.SkipWithError("the fixture did not load");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<YWindow> window = kitchensink::Build(sink.document);
        window->Show(nullptr);
        state.PauseTiming();
        window.reset();
        sink.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(KitchenSinkLoadAndLayout)->Apply(Configure);

void KitchenSinkFullPaint(benchmark::State& state)
{
    KitchenSink sink;
    sink.Open();
    for (auto _ : state) {
        sink.window->RepaintNow();
    }
    state.SetBytesProcessed(state.iterations() * sink.window->width * sink.window->height * 4);
}
BENCHMARK(KitchenSinkFullPaint)->Apply(Configure);

// The pointer onto the first button and off it again: two repaints of its hover highlight.
void KitchenSinkButtonHoverRepaint(benchmark::State& state)
{
    KitchenSink sink;
    sink.Open();
    YControl& button = *kitchensink::Get<YControl>(*sink.window, "okbutton");
    const YPoint origin = button.GetScreenPosition();
    const YPoint over{origin.x + button.width / 2, origin.y + button.height / 2};
    for (auto _ : state) {
        sink.windows.display.MovePointer(over);
        sink.Settle();
        sink.windows.display.MovePointer(YPoint{1500, 1000});
        sink.Settle();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(KitchenSinkButtonHoverRepaint)->Apply(Configure);

// The window narrowed by 200 pixels and widened again: two relayouts of the whole tree.
void KitchenSinkRelayoutAfterResize(benchmark::State& state)
{
    KitchenSink sink;
    sink.Open();
    for (auto _ : state) {
        sink.window->SetWindowRectangle(YRect{0, 0, 1079, 799});
        sink.window->SetWindowRectangle(YRect{0, 0, 1279, 799});
        state.PauseTiming();
        sink.Settle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(KitchenSinkRelayoutAfterResize)->Apply(Configure);

// The floor: pixman copying the window's 1280 x 903 pixels into another bitmap.
void PixmanCopyWindowPixels(benchmark::State& state)
{
    KitchenSink sink;
    sink.Open();
    YBitmap source;
    sink.windows.system->CaptureWindowImage(sink.window.get(), source);
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    YBitmap target(width, height, false);
    pixman_image_t* from =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, source.GetPixels(), width * 4);
    pixman_image_t* to =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, target.GetPixels(), width * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, width, height);
        benchmark::DoNotOptimize(target.GetPixels());
    }
    pixman_image_unref(to);
    pixman_image_unref(from);
    state.SetBytesProcessed(state.iterations() * width * height * 4);
}
BENCHMARK(PixmanCopyWindowPixels)->Apply(Configure);

} // namespace
