// A worker thread of the installer windows that takes part in the windows' loops from its start:
// it has its message queue on the window system before Start returns. An offscreen display's
// clock, which moves only while every thread with a queue waits, then stands still while the
// thread works rather than running on with the window's ticks, and the boxes the thread shows
// run on its own loop, owned by the window it works for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

#include "controls/YFormOwner.h"
#include "io/YMessageService.h"
#include "windowing/YMessageCore.h"
#include "windowing/YWindowSystemBase.h"
#include "windowing/YWindows.h"

template <class Base> class YWindowLoopThread : public Base
{
public:
    // Starts the thread and returns once it has its message queue. The boxes and questions that the
    // thread asks without naming an owner belong to the window.
    void StartWithQueue(YControl* window)
    {
        {
            std::lock_guard<std::mutex> hold(m_queueMutex);
            m_hasQueue = false;
            m_queueThread = std::thread::id();
            m_formOwner = YFormOwner(window);
        }
        Base::Start();
        std::unique_lock<std::mutex> hold(m_queueMutex);
        m_queueMade.wait(hold, [this] { return m_hasQueue; });
    }

    int32_t Run() override
    {
        YMessageOwner formOwner;
        YWindows* windows = YGetWindows();
        if (auto* system =
                windows != nullptr ? dynamic_cast<YWindowSystemBase*>(windows->GetWindowSystem()) : nullptr) {
            YMessage message;
            system->GetCore().PeekMessage(message, 0);
        }
        {
            std::lock_guard<std::mutex> hold(m_queueMutex);
            m_hasQueue = true;
            m_queueThread = std::this_thread::get_id();
            formOwner = m_formOwner;
        }
        m_queueMade.notify_all();
        const YThreadFormOwnerScope owned(std::move(formOwner));
        return RunWithQueue();
    }

    // The thread whose queue the last start made; no thread before it has one.
    std::thread::id GetQueueThread()
    {
        std::lock_guard<std::mutex> hold(m_queueMutex);
        return m_queueThread;
    }

protected:
    // The thread's work, once it has its queue.
    virtual int32_t RunWithQueue() { return Base::Run(); }

private:
    std::mutex m_queueMutex;
    std::condition_variable m_queueMade;
    bool m_hasQueue = false;
    std::thread::id m_queueThread;
    YMessageOwner m_formOwner;
};
