// The non-template part of events: executing a posted record and the list of running dispatches.
#include "windowing/YEvent.h"

void YEventBase::ExecutePosted()
{
    std::unique_ptr<YEventExecution> work;
    {
        YFrameworkLockGuard guard;
        work = TakePosted();
    }
    // Runs after the guard has ended, so this call holds no lock while a handler executes.
    work->Run();
}

void YEventBase::LinkDispatch(Dispatch& dispatch) noexcept
{
    dispatch.next = m_dispatches;
    m_dispatches = &dispatch;
}

void YEventBase::UnlinkDispatch(Dispatch& dispatch) noexcept
{
    // Following the links themselves removes the head and inner entries alike; overlapping threads
    // may finish in any order.
    for (Dispatch** link = &m_dispatches; *link != nullptr; link = &(*link)->next) {
        if (*link == &dispatch) {
            *link = dispatch.next;
            return;
        }
    }
}

void YEventBase::MarkDispatchesGone() noexcept
{
    for (Dispatch* dispatch = m_dispatches; dispatch != nullptr; dispatch = dispatch->next) {
        // The running Fire or execution owns this record and, seeing the flag, skips
        // UnlinkDispatch on the destroyed event.
        dispatch->eventGone = true;
    }
    m_dispatches = nullptr;
}
