// A handler list that is only ever called at once: no posted queue, and the targets do not list it.
// Controls call theirs after a change of value or state, and after each paint pass.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstring>
#include <vector>

#include "core/YLock.h"
#include "core/YObject.h"
#include "windowing/YEvent.h"

template <class P, class H = YHandlerNoAdditionals> class YCallback : public YObject
{
public:
    using Member = void (YEventTarget::*)(P&);
    using Invoker = void (*)(YEventTarget* target, Member member, P* params);

    struct Handler : H
    {
        YEventTarget* target = nullptr;
        Member member = nullptr;
        Invoker invoker = nullptr;
    };

    YCallback() = default;
    YCallback(const YCallback&) = delete;
    YCallback& operator=(const YCallback&) = delete;
    ~YCallback() override = default;

    // Appends a handler: a member function of the target taking the record by reference.
    template <class T, class C, class R>
    requires std::derived_from<T, YEventTarget> && std::derived_from<T, C>
    void Connect(T* target, R (C::*member)(P&))
    {
        static_assert(sizeof(member) == sizeof(Member));
        Handler handler;
        handler.target = target;
        std::memcpy(&handler.member, &member, sizeof(Member));
        handler.invoker = &Invoke<T, C, R>;
        YFrameworkLockGuard guard;
        m_handlers.push_back(handler);
    }

    // Calls every handler in order of connection. The count is read again before each call, so a
    // handler that disconnects targets ends the walk early instead of reading past the end. A
    // handler's exception ends the call.
    void Call(P params)
    {
        for (size_t index = 0; index < m_handlers.size(); ++index) {
            const Handler handler = m_handlers[index];
            handler.invoker(handler.target, handler.member, &params);
        }
    }

    // Removes every handler of the target, keeping the order of the others.
    void DisconnectTarget(YEventTarget* target)
    {
        YFrameworkLockGuard guard;
        std::erase_if(m_handlers, [target](const Handler& handler) { return handler.target == target; });
    }

    int32_t GetHandlerCount() const noexcept { return static_cast<int32_t>(m_handlers.size()); }

private:
    template <class T, class C, class R> static void Invoke(YEventTarget* target, Member member, P* params)
    {
        R (C::*original)(P&);
        std::memcpy(&original, &member, sizeof(Member));
        (static_cast<T*>(target)->*original)(*params);
    }

    std::vector<Handler> m_handlers;
};
