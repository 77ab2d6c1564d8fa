// Presenting a 1280 x 800 window's backing bitmap on an X display: through a shared-memory segment
// (XShmPutImage) beside a copy over the connection (XPutImage), each measured until the server has
// drawn it. Runs on an Xvfb server of the program's own, started as the X11 tests start theirs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "controls/YControl.h"
#include "support/TestStyle.h"
#include "support/XvfbServer.h"
#include "windowing/YBitmap.h"
#include "windowing/YWindowSystemX11.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace {

constexpr int32_t Width = 1280;
constexpr int32_t Height = 800;

// The window system with its copy to the screen callable from here.
class PresentingSystem : public YWindowSystemX11
{
public:
    using YWindowSystemX11::PresentBackingBitmap;
    using YWindowSystemX11::YWindowSystemX11;
};

class PresentedWindow : public YControl
{
public:
    PresentedWindow() : YControl(nullptr, YString())
    {
        CreateTopLevelWindow(nullptr, "present", 1, {0, 0}, {Width, Height}, 0);
        moveToScreenCenter = false;
        autoDetectMinimalSize = false;
    }
};

// A windows object on the server with one mapped window of the measured size.
class Desktop
{
public:
    explicit Desktop(bool sharedMemory)
    {
        auto owned = std::make_unique<PresentingSystem>(x11test::XvfbServer::Get().GetDisplay());
        system = owned.get();
        system->SetSharedMemory(sharedMemory);
        system->SetPresentHook([this](YControl*, bool isMapped) {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_mapped = m_mapped || isMapped;
        });
        module.CreateWindows(std::make_unique<guitest::TestStyle>(), std::move(owned));
        window = std::make_unique<PresentedWindow>();
        window->Show(nullptr);
        mapped = PumpUntilMapped();
        bitmap.Create(Width, Height, false);
        // Something other than one colour, so nothing on the way can take a short cut.
        uint32_t* pixels = bitmap.GetPixels();
        for (int32_t i = 0; i < Width * Height; ++i) {
            pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        }
    }

    ~Desktop()
    {
        window.reset();
        module.DeleteWindows();
    }

    void Present()
    {
        system->PresentBackingBitmap(system->GetNativeHandle(window.get()), bitmap,
                                     YRect{0, 0, Width, Height});
        // Waits until the server has handled the copy: a copy over the connection returns earlier.
        system->TakeErrors();
    }

    YWindowsModule module;
    PresentingSystem* system = nullptr;
    std::unique_ptr<PresentedWindow> window;
    YBitmap bitmap;
    bool mapped = false;

private:
    // Runs the loop until the window is on the screen and painted, within a bound.
    bool PumpUntilMapped()
    {
        YMessageCore& core = system->GetCore();
        const YWindowHandle handle = system->GetNativeHandle(window.get());
        constexpr uintptr_t Tick = 1;
        core.SetTimer(handle, Tick, 10);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool done = false;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            YMessage message;
            if (core.GetMessage(message)) {
                core.DispatchMessage(message);
            }
            std::lock_guard<std::mutex> hold(m_mutex);
            done = m_mapped;
        }
        core.KillTimer(handle, Tick);
        return done;
    }

    std::mutex m_mutex;
    bool m_mapped = false;
};

// Under CI a measurement that cannot run fails the run; elsewhere it is skipped, saying why.
void Refuse(benchmark::State& state, const std::string& reason)
{
    if (x11test::XvfbServer::Required()) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        std::exit(1);
    }
    state.SkipWithError(reason.c_str());
}

void Present(benchmark::State& state, bool sharedMemory)
{
    if (!x11test::XvfbServer::Get().IsRunning()) {
        Refuse(state, x11test::XvfbServer::Get().GetFailure());
        return;
    }
    Desktop desktop(sharedMemory);
    if (!desktop.mapped) {
        Refuse(state, "the window never reached the screen");
        return;
    }
    if (desktop.system->UsesSharedMemory() != sharedMemory) {
        Refuse(state, "the server does not offer shared memory");
        return;
    }
    for (auto _ : state) {
        desktop.Present();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{Width} * Height * 4);
}

void BM_PresentSharedMemory(benchmark::State& state)
{
    Present(state, true);
}
BENCHMARK(BM_PresentSharedMemory)->Unit(benchmark::kMillisecond);

void BM_PresentOverTheConnection(benchmark::State& state)
{
    Present(state, false);
}
BENCHMARK(BM_PresentOverTheConnection)->Unit(benchmark::kMillisecond);

} // namespace
