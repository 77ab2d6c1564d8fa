// Target bookkeeping: which events hold a handler of a target.
#include "windowing/YEventTarget.h"

#include <algorithm>

#include "core/YLock.h"
#include "windowing/YEvent.h"

YEventTarget::~YEventTarget()
{
    YFrameworkLockGuard guard;
    while (!m_events.empty()) {
        YEventBase* event = m_events.front();
        // Removes every handler of this target and then this event from the list.
        event->DisconnectTarget(this);
        if (!m_events.empty() && m_events.front() == event) {
            m_events.erase(m_events.begin()); // the event held no handler of ours after all
        }
    }
}

void YEventTarget::AddEvent(YEventBase* event)
{
    YFrameworkLockGuard guard;
    if (std::find(m_events.begin(), m_events.end(), event) == m_events.end()) {
        m_events.push_back(event);
    }
}

void YEventTarget::RemoveEvent(YEventBase* event)
{
    YFrameworkLockGuard guard;
    const auto found = std::find(m_events.begin(), m_events.end(), event);
    if (found != m_events.end()) {
        m_events.erase(found);
    }
}

int32_t YEventTarget::GetEventCount() const
{
    YFrameworkLockGuard guard;
    return static_cast<int32_t>(m_events.size());
}

bool YEventTarget::ListsEvent(const YEventBase* event) const
{
    YFrameworkLockGuard guard;
    return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
}
