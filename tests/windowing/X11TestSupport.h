// The X11 tests' fixture: a windows object on the X11 window system of the program's own Xvfb
// server, a log of the messages the GUI thread takes out of its queue, a pump that runs until a
// condition holds within a bound, and a client connection of the test's own for reading the
// screen and sending what another program would send.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "controls/YControl.h"
#include "support/TestStyle.h"
#include "support/XvfbServer.h"
#include "windowing/YBitmap.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YWindowSystemX11.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"

// Xlib after our headers: its macros would reach them.
#include "support/X11Capture.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11test {

// Every message a thread of the core takes out of its queue.
class MessageLog : public YIdleHook
{
public:
    bool OnIdle(std::thread::id) override { return false; }
    void OnRetrieved(std::thread::id thread, const YMessage& message) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_messages.push_back(message);
        m_threads.push_back(thread);
    }
    // The thread that took each message of the kind for the window.
    std::vector<std::thread::id> Threads(uint32_t id, YWindowHandle window) const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::vector<std::thread::id> found;
        for (size_t i = 0; i < m_messages.size(); ++i) {
            if (m_messages[i].id == id && m_messages[i].window == window) {
                found.push_back(m_threads[i]);
            }
        }
        return found;
    }
    std::vector<YMessage> Get(const std::set<uint32_t>& ids) const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::vector<YMessage> found;
        for (const YMessage& message : m_messages) {
            if (ids.count(message.id) != 0) {
                found.push_back(message);
            }
        }
        return found;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_messages.clear();
        m_threads.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<YMessage> m_messages;
    std::vector<std::thread::id> m_threads;
};

// A window of the window-system tests' kind with three nested controls, so that the test style
// fills it in grey, blue, red and green by their depth.
class ColouredWindow : public YControl
{
public:
    explicit ColouredWindow(const char* caption, YPoint position = {100, 100}, YWindowSize size = {200, 150})
        : YControl(nullptr, YString())
    {
        CreateTopLevelWindow(nullptr, caption, 1, position, size, 0);
        // Opens where it was made, at the size it was made.
        moveToScreenCenter = false;
        autoDetectMinimalSize = false;
        Place(blue, 10, 10, 180, 130);
        Place(red, 90, 0, 80, 120);
        Place(green, 10, 20, 50, 40);
    }

    YControl blue{this, "blue"};
    YControl red{&blue, "red"};
    YControl green{&red, "green"};

private:
    static void Place(YControl& child, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        child.x = x;
        child.y = y;
        child.width = width;
        child.height = height;
        child.originX = child.GetParent()->originX + x;
        child.originY = child.GetParent()->originY + y;
        child.visibleRect = YRect{0, 0, width - 1, height - 1};
    }
};

class X11Test : public ::testing::Test
{
protected:
    // Generous: sanitizer builds on a loaded machine are slow.
    static constexpr auto Bound = std::chrono::seconds(30);

    void SetUp() override
    {
        Y_REQUIRE_X11();
        display = XvfbServer::Get().GetDisplay();
        client = XOpenDisplay(display.c_str());
        ASSERT_NE(client, nullptr);
    }

    void TearDown() override
    {
        if (system != nullptr) {
            system->GetCore().SetIdleHook(nullptr);
        }
        module.reset();
        if (client != nullptr) {
            XCloseDisplay(client);
        }
    }

    // The windows object on the X11 system, with the tests' style or the one given.
    void Start(bool sharedMemory = true, std::unique_ptr<YStyle> otherStyle = nullptr)
    {
        ForgetPresents();
        auto testStyle = otherStyle ? nullptr : std::make_unique<guitest::TestStyle>();
        style = testStyle.get();
        std::unique_ptr<YStyle> ownStyle = otherStyle ? std::move(otherStyle) : std::move(testStyle);
        auto ownSystem = std::make_unique<YWindowSystemX11>(display);
        system = ownSystem.get();
        system->SetSharedMemory(sharedMemory);
        system->GetCore().SetIdleHook(&log);
        system->SetPresentHook([this](YControl* window, bool mapped) {
            std::lock_guard<std::mutex> hold(m_mutex);
            if (mapped) {
                m_presented.insert(window);
            }
        });
        module = std::make_unique<YWindowsModule>();
        module->CreateWindows(std::move(ownStyle), std::move(ownSystem));
    }

    bool WasPresentedMapped(YControl* window)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_presented.count(window) != 0;
    }
    void ForgetPresents()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_presented.clear();
    }

    // Runs the GUI thread's loop until the condition holds; false when the bound passed first. A
    // timer of the window wakes the wait now and then, so the condition is looked at again.
    bool PumpUntil(YControl* window, const std::function<bool()>& condition)
    {
        YMessageCore& core = system->GetCore();
        const YWindowHandle handle = system->GetNativeHandle(window);
        constexpr uintptr_t Tick = 1;
        core.SetTimer(handle, Tick, 10);
        const auto deadline = std::chrono::steady_clock::now() + Bound;
        bool held = condition();
        // As the modal loop runs: no counted call, so other threads' windows keep their messages.
        while (!held && std::chrono::steady_clock::now() < deadline) {
            YMessage message;
            if (core.GetMessage(message)) {
                core.DispatchMessage(message);
                YGlobalEventProcessor().ExecutePendingEvents();
            }
            held = condition();
        }
        core.KillTimer(handle, Tick);
        return held;
    }

    // Shows and activates the window, and waits until it is mapped and painted on the screen.
    void ShowAndWait(YControl& window)
    {
        window.Show(nullptr);
        system->Activate(&window);
        ASSERT_TRUE(PumpUntil(&window, [&] { return WasPresentedMapped(&window); })) << "never painted";
    }

    // Where the pointer is parked during captures.
    void ParkPointer() { system->SetCursorPosition(nullptr, 1270, 1010); }

    // The window's pixels on the screen, as the framework's bitmaps hold them.
    YBitmap ReadScreen(YControl& window)
    {
        bool read = false;
        YBitmap bitmap =
            x11test::ReadWindowPixels(client, static_cast<Window>(system->GetWindowId(&window)), read);
        if (!read) {
            ADD_FAILURE() << "no image";
        }
        return bitmap;
    }

    // Runs xdotool on the test's display; each step waits for the tool to finish.
    void Tool(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ASSERT_EQ(XvfbServer::Get().Run(command), 0) << "xdotool " << arguments.front();
        XSync(client, False);
    }

    // Runs xdotool while the GUI thread takes its events: what the tool changes for a moment (a
    // key bound to a character while it is typed) is seen while it lasts.
    void ToolWhilePumping(YControl& window, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::atomic<int> result{-2};
        std::thread tool([&] { result = XvfbServer::Get().Run(command); });
        PumpUntil(&window, [&] { return result != -2; });
        tool.join();
        ASSERT_EQ(result.load(), 0) << "xdotool " << arguments.front();
    }

    std::string display;
    Display* client = nullptr;
    MessageLog log;
    std::unique_ptr<YWindowsModule> module;
    guitest::TestStyle* style = nullptr;
    YWindowSystemX11* system = nullptr;

private:
    std::mutex m_mutex;
    std::set<YControl*> m_presented;
};

} // namespace x11test
