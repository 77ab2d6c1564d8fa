// Waiting on an X server from a client connection of the test's own.
#pragma once

#include <poll.h>

#include <chrono>
#include <functional>

// Xlib after our headers: its macros would reach them.
#include <X11/Xlib.h>

namespace x11test {

// Looks at the condition again whenever the server reports a change, and at least every 50 ms (a
// focus change is reported only to the windows that ask); false when the bound passed.
inline bool WaitOnServer(Display* client, std::chrono::seconds bound, const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        while (XPending(client) > 0) {
            XEvent event;
            XNextEvent(client, &event);
        }
        pollfd connection{ConnectionNumber(client), POLLIN, 0};
        poll(&connection, 1, 50);
    }
    return true;
}

} // namespace x11test
