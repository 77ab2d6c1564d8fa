// The queue of events with posted records waiting, executed by the thread that runs a message loop:
// first in, first out across all events, each entry consuming its event's oldest record.
#pragma once

#include <cstdint>
#include <deque>

#include "core/YObject.h"

class YEventBase;

class YEventProcessor : public YObject
{
public:
    YEventProcessor() = default;
    YEventProcessor(const YEventProcessor&) = delete;
    YEventProcessor& operator=(const YEventProcessor&) = delete;
    // Frees the queue; queued events are neither executed nor told.
    ~YEventProcessor() override = default;

    // Appends the event; an event posted three times is queued three times.
    void AddEvent(YEventBase* event);
    // Removes every occurrence of the event, keeping the order of the others.
    void RemoveEvent(YEventBase* event);
    // Executes queued events until the queue is empty, also those that handlers post meanwhile.
    // No lock is held while a handler runs; a handler's exception passes to the caller and leaves
    // the rest of the queue for the next call.
    void ExecutePendingEvents();
    // Called after a thread posted its finish event here; a processor bound to a thread of its own
    // could wake that thread.
    virtual void OnEventPosted() {}

    int32_t GetQueueLength() const;
    // Drops every queued entry without running it (the exit of the program).
    void Clear();

private:
    std::deque<YEventBase*> m_queue; // guarded by the framework lock
};

// The one processor of the system, drained by the loops of the GUI thread (and of a worker thread
// while it runs a modal window). It exists before the first global constructor and is never destroyed.
YEventProcessor& YGlobalEventProcessor() noexcept;
