// Base of every object that owns event handlers. A target lists the events that hold a handler of it
// and disconnects itself from all of them when it is destroyed, so no event calls a dead handler.
#pragma once

#include <cstdint>
#include <vector>

#include "core/YObject.h"

class YEventBase;

class YEventTarget : public YObject
{
public:
    YEventTarget() = default;
    // Connections belong to one object; a copy starts without any.
    YEventTarget(const YEventTarget&) = delete;
    YEventTarget& operator=(const YEventTarget&) = delete;
    ~YEventTarget() override;

    // Lists the event unless it is listed already.
    void AddEvent(YEventBase* event);
    // Removes the first occurrence of the event; nothing happens when it is not listed.
    void RemoveEvent(YEventBase* event);

    int32_t GetEventCount() const;
    bool ListsEvent(const YEventBase* event) const;

private:
    std::vector<YEventBase*> m_events; // guarded by the framework lock
};
