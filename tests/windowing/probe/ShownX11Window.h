// A window of the test style shown on an X display through the X11 window system.
#pragma once

#include <memory>
#include <string>

#include "controls/YControl.h"
#include "support/TestStyle.h"
#include "windowing/YWindowSystemX11.h"
#include "windowing/YWindowsModule.h"

class ShownX11Window
{
public:
    // On the named display (empty: the one DISPLAY names).
    explicit ShownX11Window(const std::string& display)
    {
        auto ownSystem = std::make_unique<YWindowSystemX11>(display);
        m_system = ownSystem.get();
        m_module.CreateWindows(std::make_unique<guitest::TestStyle>(), std::move(ownSystem));
        m_window = std::make_unique<YControl>(nullptr, YString());
        m_window->CreateTopLevelWindow(nullptr, "display loss", 1, YPoint{100, 100}, YWindowSize{200, 150}, 0);
        m_window->Show(nullptr);
    }

    YWindowSystemX11& System() { return *m_system; }

private:
    YWindowsModule m_module;
    YWindowSystemX11* m_system = nullptr;
    // Made once the windows are; gone before them.
    std::unique_ptr<YControl> m_window;
};
