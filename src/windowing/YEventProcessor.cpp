// The event processor's queue and its execution.
#include "windowing/YEventProcessor.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/YLock.h"
#include "windowing/YEvent.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"

void YEventProcessor::AddEvent(YEventBase* event)
{
    YFrameworkLockGuard guard;
    m_queue.push_back(event);
}

void YEventProcessor::RemoveEvent(YEventBase* event)
{
    YFrameworkLockGuard guard;
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), event), m_queue.end());
}

void YEventProcessor::ExecutePendingEvents()
{
    for (;;) {
        std::unique_ptr<YEventExecution> work;
        {
            YFrameworkLockGuard guard;
            if (m_queue.empty()) {
                return;
            }
            YEventBase* event = m_queue.front();
            m_queue.pop_front();
            // Taken while the lock still keeps the event alive; the work never touches a destroyed event.
            work = event->TakePosted();
        }
        work->Run();
    }
}

void YEventProcessor::Clear()
{
    YFrameworkLockGuard guard;
    std::deque<YEventBase*>().swap(m_queue);
}

int32_t YEventProcessor::GetQueueLength() const
{
    YFrameworkLockGuard guard;
    return static_cast<int32_t>(m_queue.size());
}

namespace {

// The GUI thread sleeps until a message comes: a thread that posts its finish here wakes it, as
// the invalidator does after posting, so that the finish runs without waiting for input.
class YGuiEventProcessor : public YEventProcessor
{
public:
    void OnEventPosted() override
    {
        if (YWindows* windows = YGetWindows()) {
            windows->ForceExecuteEvents();
            // Woken before the poster goes on: an offscreen clock, which moves once every thread
            // waits, must not run past an event that is already there when the poster's queue ends.
            if (YWindowSystem* system = windows->GetWindowSystem()) {
                system->WakeUp();
            }
        }
    }
};

} // namespace

YEventProcessor& YGlobalEventProcessor() noexcept
{
    alignas(YGuiEventProcessor) static unsigned char storage[sizeof(YGuiEventProcessor)];
    static YEventProcessor* const processor = new (storage) YGuiEventProcessor();
    return *processor;
}
