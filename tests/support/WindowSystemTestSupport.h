// Window-system tests: the test style, a window control with hooks, and a fixture that runs a
// windows object on the offscreen display.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "controls/YControl.h"
#include "support/OffscreenTestSupport.h"
#include "support/TestStyle.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace guitest {

// A top-level window whose timer and close can be watched. It keeps its place and size when it
// opens: no centring, and no first layout that sizes it to its content.
class TestWindow : public YControl
{
public:
    explicit TestWindow(const char* caption, YControl* owner = nullptr) : YControl(nullptr, YString())
    {
        CreateTopLevelWindow(owner, caption, 1, YPoint{100, 100}, YWindowSize{200, 150}, 0);
        moveToScreenCenter = false;
        autoDetectMinimalSize = false;
    }

    void OnTimer() override
    {
        ++ticks;
        if (onTimer) {
            onTimer();
        }
    }
    void OnClosed() override { ++closed; }

    std::function<void()> onTimer;
    int ticks = 0;
    int closed = 0;
};

// A windows object on the offscreen display, made by a module, with the test style.
class WindowSystemTest : public OffscreenTest
{
protected:
    WindowSystemTest()
    {
        auto ownStyle = std::make_unique<TestStyle>();
        style = ownStyle.get();
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        system = ownSystem.get();
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
        windows = YGetWindows();
    }

    YWindowHandle Handle(YControl* window) { return system->GetNativeHandle(window); }

    YWindowsModule module;
    TestStyle* style = nullptr;
    YWindowSystemOffscreen* system = nullptr;
    YWindows* windows = nullptr;
};

} // namespace guitest
