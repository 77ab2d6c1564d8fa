// The windows object on an offscreen display under the built-in default style, for programs that
// build windows outside a test fixture: the X11 comparisons' offscreen side, fuzz targets and
// benchmarks. The system folders are the caller's business (SystemSandbox).
#pragma once

#include <memory>

#include "io/YResourceLibrary.h"
#include "styles/DefaultStyleTestSupport.h"
#include "styles/YTexturedStyle.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YOffscreenDisplay.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindowsModule.h"

namespace defaultwindowtest {

class OffscreenWindows
{
public:
    explicit OffscreenWindows(const char* moduleName)
    {
        auto style = std::make_unique<YTexturedStyle>();
        defaultstyletest::LoadBuiltinStyle(library, *style);
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        system = ownSystem.get();
        module.name = moduleName;
        module.CreateWindows(std::move(style), std::move(ownSystem));
    }
    // The caller's windows are gone by then.
    ~OffscreenWindows()
    {
        Settle();
        module.DeleteWindows();
        YGlobalEventProcessor().Clear();
    }
    OffscreenWindows(const OffscreenWindows&) = delete;
    OffscreenWindows& operator=(const OffscreenWindows&) = delete;

    // Runs what waits: injected input, timers, posted events and paints.
    void Settle()
    {
        display.RunUntilIdle();
        YGlobalEventProcessor().ExecutePendingEvents();
        system->ProcessPendingMessages();
    }

    YOffscreenDisplay display;
    // Outlives the windows object, which deletes the style.
    YResourceLibrary library;
    YWindowsModule module;
    YWindowSystemOffscreen* system = nullptr;
};

} // namespace defaultwindowtest
