// The test style of the window-system tests and benchmarks: its renderer records the controls it
// is asked to render and fills each one's rectangle with a colour of its own through the window's
// drawer. Needs no test framework.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "controls/YControl.h"
#include "styles/YStyle.h"
#include "support/FlatTestStyle.h"
#include "windowing/YDrawer.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"

namespace guitest {

struct Rendered
{
    YControl* control;
    YRect rectangle;
};

// Marks dirty rectangles on the control, records every render and fills the rendered part of the
// control with its colour: one set for it, else one by its depth in the tree.
class TestRenderer : public YRenderer
{
public:
    static constexpr uint32_t DepthColors[] = {0xFFC0C0C0, 0xFF2060E0, 0xFFE04020, 0xFF20A040};

    void Configure(const void*) override {}
    void OnGeometryChanged(YControl*) override {}
    bool Invalidate(YControl* control, const YRect& rectangle) override
    {
        return control->AddPendingRectangle(rectangle);
    }
    void Render(YControl* control, const YRect& rectangle) override
    {
        YColor color = ColorOf(control);
        if (YWindows* windows = YGetWindows()) {
            if (YDrawer* drawer = windows->GetWindowSystem()->GetWindowDrawer(control->GetWindow())) {
                drawer->FillRectangle(
                    YRect{control->originX + rectangle.left, control->originY + rectangle.top,
                          control->originX + rectangle.right, control->originY + rectangle.bottom},
                    color, YColorOp::Copy);
            }
        }
        std::function<void(YControl*)> hook;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_rendered.push_back(Rendered{control, rectangle});
            hook = m_onRender;
        }
        m_renderedChanged.notify_all();
        if (hook) {
            hook(control);
        }
    }
    YDrawer* CreateDrawer(YControl*) override { return nullptr; }
    void ReleaseDrawer(YDrawer*) override {}
    void UpdateBitmap(YBitmap*) override {}
    void CreateBitmap(YBitmap*, int32_t, int32_t) override {}
    void ReleaseControlBitmap(YControl*) override {}
    void DropControlBitmap(YControl*) override {}

    void SetColor(YControl* control, YColor color)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_colors[control] = color;
    }
    // Runs after each render, on the painting thread.
    void SetRenderHook(std::function<void(YControl*)> hook)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_onRender = std::move(hook);
    }
    // Waits in real time until the control was rendered; false when the bound passed first.
    bool WaitForRender(YControl* control, std::chrono::milliseconds bound)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_renderedChanged.wait_for(hold, bound, [&] {
            for (const Rendered& rendered : m_rendered) {
                if (rendered.control == control) {
                    return true;
                }
            }
            return false;
        });
    }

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
    YColor ColorOf(YControl* control)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        const auto found = m_colors.find(control);
        if (found != m_colors.end()) {
            return found->second;
        }
        size_t depth = 0;
        for (YControl* parent = control->GetParent(); parent != nullptr; parent = parent->GetParent()) {
            ++depth;
        }
        return YColor::FromWord(DepthColors[depth % std::size(DepthColors)]);
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_renderedChanged;
    std::vector<Rendered> m_rendered;
    std::map<YControl*, YColor> m_colors;
    std::function<void(YControl*)> m_onRender;
};

class TestStyle : public FlatStyle
{
public:
    TestStyle() { m_renderer = std::make_unique<TestRenderer>(); }

    TestRenderer& Renderer() { return static_cast<TestRenderer&>(*m_renderer); }
};

} // namespace guitest
