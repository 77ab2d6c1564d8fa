// The thin test layer over the offscreen display and its step engine: a fixture whose engine is the
// core's idle hook and whose step failures fail the test, a window class that records what its
// procedure receives, and a plain message loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "windowing/YMessage.h"
#include "windowing/YMessageCore.h"
#include "windowing/YOffscreenDisplay.h"
#include "windowing/YStepEngine.h"

namespace guitest {

// One message as a window procedure received it.
struct Received
{
    YWindowHandle window;
    uint32_t id;
    uintptr_t wParam;
    intptr_t lParam;
    std::thread::id thread;
};

// Records every message its class's procedure receives, from any thread; an optional reaction runs
// after the record is taken (on the window's thread).
class Recorder
{
public:
    using Reaction = std::function<void(const Received&)>;

    // Registers a class of this name whose procedure records, reacts and validates paints.
    void Register(YMessageCore& core, const char* className, bool doubleClicks = false)
    {
        ASSERT_TRUE(core.RegisterClass(YWindowClass{
            className,
            [this, &core](YWindowHandle window, uint32_t id, uintptr_t wParam, intptr_t lParam) -> intptr_t {
                const Received received{window, id, wParam, lParam, std::this_thread::get_id()};
                Reaction reaction;
                {
                    std::lock_guard<std::mutex> hold(m_mutex);
                    m_received.push_back(received);
                    reaction = m_reaction;
                }
                if (reaction) {
                    reaction(received);
                }
                if (id == WM_PAINT && m_validatePaints) {
                    core.ValidateWindow(window);
                }
                return 0;
            },
            doubleClicks}));
    }
    void SetReaction(Reaction reaction)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_reaction = std::move(reaction);
    }
    // Whether the procedure validates a window when it paints it (the default does).
    void SetValidatePaints(bool validate) { m_validatePaints = validate; }

    std::vector<Received> Get() const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_received;
    }
    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> ids;
        for (const Received& r : Get()) {
            ids.push_back(r.id);
        }
        return ids;
    }
    size_t Count() const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_received.size();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_received.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Received> m_received;
    Reaction m_reaction;
    bool m_validatePaints = true;
};

// GetMessage and DispatchMessage on the calling thread until WM_QUIT; the quit's exit code.
inline int32_t RunLoop(YMessageCore& core)
{
    YMessage message;
    while (core.GetMessage(message)) {
        core.DispatchMessage(message);
    }
    return static_cast<int32_t>(static_cast<intptr_t>(message.wParam));
}

// A display whose step engine drives the test; every step failure fails the test.
class OffscreenTest : public ::testing::Test
{
protected:
    OffscreenTest() { display.GetCore().SetIdleHook(&steps); }
    ~OffscreenTest() override { display.GetCore().SetIdleHook(nullptr); }

    void TearDown() override
    {
        for (const std::string& failure : steps.GetFailures()) {
            ADD_FAILURE() << failure;
        }
    }

    YMessageCore& Core() { return display.GetCore(); }
    // The calling thread's steps, named "test".
    void Steps(std::vector<YStepEngine::Step> list)
    {
        steps.AddSteps(std::this_thread::get_id(), "test", std::move(list));
    }

    YOffscreenDisplay display;
    YStepEngine steps{display.GetCore()};
};

} // namespace guitest
