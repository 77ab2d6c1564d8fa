// Window-system tests: a small style whose renderer records the controls it is asked to render, a
// window control with hooks, and a fixture that runs a windows object on the offscreen display.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "controls/YControl.h"
#include "styles/YStyle.h"
#include "support/FlatTestStyle.h"
#include "support/OffscreenTestSupport.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

namespace guitest {

struct Rendered
{
    YControl* control;
    YRect rectangle;
};

// Marks dirty rectangles on the control and records every render.
class TestRenderer : public YRenderer
{
public:
    void Configure(const void*) override {}
    void OnGeometryChanged(YControl*) override {}
    bool Invalidate(YControl* control, const YRect& rectangle) override
    {
        return control->MarkDirty(rectangle);
    }
    void Render(YControl* control, const YRect& rectangle) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_rendered.push_back(Rendered{control, rectangle});
    }
    YDrawer* CreateDrawer(YControl*) override { return nullptr; }
    void ReleaseDrawer(YDrawer*) override {}
    void UpdateBitmap(YBitmap*) override {}
    void CreateBitmap(YBitmap*, int32_t, int32_t) override {}
    void ReleaseControlBitmap(YControl*) override {}
    void DropControlBitmap(YControl*) override {}

    std::vector<Rendered> Get() const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_rendered;
    }
    size_t Count() const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_rendered.size();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_rendered.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Rendered> m_rendered;
};

class TestStyle : public FlatStyle
{
public:
    TestStyle() { m_renderer = std::make_unique<TestRenderer>(); }

    TestRenderer& Renderer() { return static_cast<TestRenderer&>(*m_renderer); }
};

// A top-level window whose timer and close can be watched.
class TestWindow : public YControl
{
public:
    explicit TestWindow(const char* caption, YControl* owner = nullptr) : YControl(nullptr, YString())
    {
        CreateTopLevelWindow(owner, caption, 1, YPoint{100, 100}, YWindowSize{200, 150}, 0);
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
