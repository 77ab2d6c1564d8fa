// Events: multicast notifications that an object raises and other objects handle. Firing calls the
// handlers at once on the raiser's thread; posting queues a copy of the parameters on the event and
// the event on a processor, whose executing thread calls the handlers later, in posting order.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "core/YLock.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YEventTarget.h"

class YMenu;
class YThread;

// Parameter records. Each starts with the processor through which it was posted (null when fired).
struct YOnNotifyParams
{
    YEventProcessor* processor = nullptr;
    YObject* sender = nullptr;
};

struct YOnThreadNotifyParams
{
    YEventProcessor* processor = nullptr;
    YThread* sender = nullptr;
};

struct YOnClickParams
{
    YEventProcessor* processor = nullptr;
    YObject* sender = nullptr;
    int32_t x = 0; // pointer position of the click
    int32_t y = 0;
};

// A menu bar's command.
struct YOnMenuParams
{
    YEventProcessor* processor = nullptr;
    YObject* sender = nullptr; // the menu bar
    YMenu* menu = nullptr;     // where the command was chosen; null for a command entry
    YObject* item = nullptr;   // the chosen menu item, or the bar's own entry
};

template <class T> struct YOnItemParams
{
    YEventProcessor* processor = nullptr;
    T item{};
    int32_t value = 0;
};

// A posted copy holds its own reference to the text.
struct YOnStringParams
{
    YEventProcessor* processor = nullptr;
    YObject* sender = nullptr;
    YString text;
};

// The work of calling an event's handlers with one posted record, taken from the event under the
// framework lock and run without it.
class YEventExecution
{
public:
    virtual ~YEventExecution() = default;
    virtual void Run() = 0;
};

// The interface through which the processor and the targets reach any event.
class YEventBase : public YEventTarget
{
public:
    ~YEventBase() override = default;

    // Executes the oldest posted record. Throws "Index out of range." when nothing is posted.
    virtual void ExecutePosted();
    // Drops every posted record and every processor entry of this event; handlers stay connected.
    virtual void CancelPosted() = 0;
    // Removes every handler of the target; the target forgets this event when one was removed.
    virtual void DisconnectTarget(YEventTarget* target) = 0;

protected:
    friend class YEventProcessor;

    // One running Fire or execution of this event. The event's destructor marks them, so that a
    // handler that destroys the event (or another thread that does) stops the loop before it touches
    // the event again. Linked and marked under the framework lock.
    struct Dispatch
    {
        Dispatch* next = nullptr;
        bool eventGone = false;
    };

    // Under the framework lock: removes the oldest posted record and gives the work of calling the
    // handlers with it. Throws "Index out of range." when nothing is posted.
    virtual std::unique_ptr<YEventExecution> TakePosted() = 0;

    void LinkDispatch(Dispatch& dispatch) noexcept;
    void UnlinkDispatch(Dispatch& dispatch) noexcept;
    void MarkDispatchesGone() noexcept;

private:
    Dispatch* m_dispatches = nullptr;
};

// The handler policy of every event but the keyboard-shortcut one: no fields before the target,
// every handler runs for every record.
struct YHandlerNoAdditionals
{
    template <class Handler, class P> static bool Prepare(const Handler& /*handler*/, P& /*params*/)
    {
        return true;
    }
};

// P: the parameter record. H: the handler policy; its fields come first in each handler record and its
// static Prepare (handler, record) decides, under the framework lock, whether the handler runs for
// the record (and may adjust the record for it).
template <class P, class H = YHandlerNoAdditionals> class YEvent : public YEventBase
{
public:
    using Params = P;
    // A member function of a target class, stored in one shape; its invoker knows the real one.
    using Member = void (YEventTarget::*)(P&);
    using Invoker = void (*)(YEventTarget* target, Member member, P* params);

    struct Handler : H
    {
        YEventTarget* target = nullptr;
        Member member = nullptr;
        Invoker invoker = nullptr;
        uint64_t serial = 0; // set by Connect; tells two equal records apart
    };

    YEvent() = default;
    ~YEvent() override;

    // Appends a handler: a member function of the target that takes the record by reference; its
    // result is ignored. Connecting the same pair twice runs the member twice.
    template <class T, class C, class R>
    requires std::derived_from<T, YEventTarget> && std::derived_from<T, C>
    void Connect(T* target, R (C::*member)(P&))
    {
        static_assert(sizeof(member) == sizeof(Member));
        Handler handler;
        handler.target = target;
        std::memcpy(&handler.member, &member, sizeof(Member));
        handler.invoker = &Invoke<T, C, R>;
        Connect(handler);
    }
    // Appends a complete handler record.
    void Connect(Handler handler);

    // Calls every handler at once, in order of connection; true when at least one was called.
    bool Fire(P params);
    // Queues a copy with its processor field set, and the event on the processor; false, and nothing
    // queued, when the event has no handler.
    bool Post(YEventProcessor* processor, P params);
    void CancelPosted() override;
    void DisconnectTarget(YEventTarget* target) override;

    // Connected as a handler of another event with the same record: keeps the way that one was
    // raised (fired: fire at once; executed from a processor: post again to it).
    void OnForward(P& params);

    int32_t GetHandlerCount() const;
    int32_t GetPostedCount() const;
    YEventProcessor* GetProcessor() const;

protected:
    std::unique_ptr<YEventExecution> TakePosted() override;

    // Under the framework lock: queues a record (its processor field set) for a processor.
    void QueueLocked(YEventProcessor* processor, P&& params);

    std::vector<Handler> m_handlers;
    std::deque<P> m_posted;
    YEventProcessor* m_processor = nullptr;

private:
    class Execution;

    template <class T, class C, class R> static void Invoke(YEventTarget* target, Member member, P* params)
    {
        R (C::*original)(P&);
        std::memcpy(&original, &member, sizeof(Member));
        (static_cast<T*>(target)->*original)(*params);
    }

    // Calls the handlers of a snapshot that are still connected when their turn comes.
    static bool CallHandlers(YEvent* event, Dispatch& dispatch, const std::vector<Handler>& snapshot,
                             uint64_t removals, P& params);
    bool IsConnected(uint64_t serial) const noexcept;

    uint64_t m_nextSerial = 0;
    uint64_t m_removals = 0; // handler removals so far; an unchanged count spares the search
};

template <class P, class H> class YEvent<P, H>::Execution : public YEventExecution
{
public:
    Execution(YEvent* event, P&& params) : m_event(event), m_params(std::move(params)) {}
    Execution(const Execution&) = delete;
    Execution& operator=(const Execution&) = delete;
    ~Execution() override
    {
        YFrameworkLockGuard guard;
        if (!m_dispatch.eventGone) {
            m_event->UnlinkDispatch(m_dispatch);
        }
    }

    void Run() override { CallHandlers(m_event, m_dispatch, m_snapshot, m_removals, m_params); }

private:
    friend class YEvent;

    YEvent* m_event;
    P m_params;
    Dispatch m_dispatch;
    std::vector<Handler> m_snapshot;
    uint64_t m_removals = 0;
};

template <class P, class H> YEvent<P, H>::~YEvent()
{
    YFrameworkLockGuard guard;
    MarkDispatchesGone();
    if (m_processor != nullptr) {
        m_processor->RemoveEvent(this);
    }
    for (const Handler& handler : m_handlers) {
        handler.target->RemoveEvent(this);
    }
    m_posted.clear(); // no handler runs for them
    m_handlers.clear();
}

template <class P, class H> void YEvent<P, H>::Connect(Handler handler)
{
    YFrameworkLockGuard guard;
    handler.serial = ++m_nextSerial;
    m_handlers.push_back(handler);
    handler.target->AddEvent(this);
}

template <class P, class H> bool YEvent<P, H>::Fire(P params)
{
    // Handlers run on a snapshot taken under the lock, so threads that connect meanwhile are safe.
    std::vector<Handler> snapshot;
    uint64_t removals;
    Dispatch dispatch;
    {
        YFrameworkLockGuard guard;
        if (m_handlers.empty()) {
            return false;
        }
        snapshot = m_handlers;
        removals = m_removals;
        LinkDispatch(dispatch);
    }
    struct Unlink
    {
        YEvent* event;
        Dispatch& dispatch;
        ~Unlink()
        {
            YFrameworkLockGuard guard;
            if (!dispatch.eventGone) {
                event->UnlinkDispatch(dispatch);
            }
        }
    } unlink{this, dispatch};
    return CallHandlers(this, dispatch, snapshot, removals, params);
}

template <class P, class H> bool YEvent<P, H>::Post(YEventProcessor* processor, P params)
{
    YFrameworkLockGuard guard;
    if (m_handlers.empty()) {
        return false;
    }
    QueueLocked(processor, std::move(params));
    return true;
}

template <class P, class H> void YEvent<P, H>::QueueLocked(YEventProcessor* processor, P&& params)
{
    m_processor = processor;
    params.processor = processor;
    m_posted.push_back(std::move(params));
    try {
        processor->AddEvent(this);
    } catch (...) {
        m_posted.pop_back();
        throw;
    }
}

template <class P, class H> void YEvent<P, H>::CancelPosted()
{
    YFrameworkLockGuard guard;
    if (!m_posted.empty()) {
        if (m_processor != nullptr) {
            m_processor->RemoveEvent(this);
        }
        m_posted.clear();
    }
}

template <class P, class H> void YEvent<P, H>::DisconnectTarget(YEventTarget* target)
{
    YFrameworkLockGuard guard;
    const auto kept = std::remove_if(m_handlers.begin(), m_handlers.end(),
                                     [target](const Handler& handler) { return handler.target == target; });
    if (kept == m_handlers.end()) {
        return;
    }
    m_handlers.erase(kept, m_handlers.end());
    ++m_removals;
    target->RemoveEvent(this);
}

template <class P, class H> void YEvent<P, H>::OnForward(P& params)
{
    if (params.processor == nullptr) {
        Fire(params);
    } else {
        Post(params.processor, params);
    }
}

template <class P, class H> int32_t YEvent<P, H>::GetHandlerCount() const
{
    YFrameworkLockGuard guard;
    return static_cast<int32_t>(m_handlers.size());
}

template <class P, class H> int32_t YEvent<P, H>::GetPostedCount() const
{
    YFrameworkLockGuard guard;
    return static_cast<int32_t>(m_posted.size());
}

template <class P, class H> YEventProcessor* YEvent<P, H>::GetProcessor() const
{
    YFrameworkLockGuard guard;
    return m_processor;
}

template <class P, class H> std::unique_ptr<YEventExecution> YEvent<P, H>::TakePosted()
{
    YFrameworkLockGuard guard;
    if (m_posted.empty()) {
        throw YException(YString(), YString(CoreTexts::IndexOutOfRange), 0);
    }
    auto work = std::make_unique<Execution>(this, std::move(m_posted.front()));
    m_posted.pop_front();
    work->m_snapshot = m_handlers;
    work->m_removals = m_removals;
    LinkDispatch(work->m_dispatch);
    return work;
}

template <class P, class H> bool YEvent<P, H>::IsConnected(uint64_t serial) const noexcept
{
    for (const Handler& handler : m_handlers) {
        if (handler.serial == serial) {
            return true;
        }
    }
    return false;
}

template <class P, class H>
bool YEvent<P, H>::CallHandlers(YEvent* event, Dispatch& dispatch, const std::vector<Handler>& snapshot,
                                uint64_t removals, P& params)
{
    bool called = false;
    for (const Handler& handler : snapshot) {
        {
            YFrameworkLockGuard guard;
            if (dispatch.eventGone) {
                break; // a handler destroyed the event
            }
            if (event->m_removals != removals && !event->IsConnected(handler.serial)) {
                continue; // its target left (or was destroyed) since the snapshot
            }
            if (!H::Prepare(handler, params)) {
                continue;
            }
        }
        handler.invoker(handler.target, handler.member, &params);
        called = true;
    }
    return called;
}
