// A desktop of a test's own: an Xvfb server at a screen size with the openbox window manager, which
// frames, stacks and focuses the windows as a person's desktop does. Windows are found by name at
// any depth (the manager puts each in a frame of its own), and the stacking order is that of the
// frames. Both processes are ended by their ids when the desktop goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/X11Wait.h"
#include "support/XvfbServer.h"

// Xlib after our headers: its macros would reach them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11test {

class OpenboxDesktop
{
public:
    // Real time for the manager and the program: a loaded machine is slow.
    static constexpr std::chrono::seconds Bound{30};

    OpenboxDesktop(int width, int height)
        : m_server(false, {"-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24"})
    {
        if (!m_server.IsRunning()) {
            m_failure = m_server.GetFailure();
            return;
        }
        m_client = XOpenDisplay(m_server.GetDisplay().c_str());
        m_previousHandler = XSetErrorHandler(&IgnoreVanishedWindows);
        if (m_client == nullptr) {
            m_failure = "no connection to the desktop's server";
            return;
        }
        XSelectInput(m_client, DefaultRootWindow(m_client), SubstructureNotifyMask | PropertyChangeMask);
        const pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            setenv("DISPLAY", m_server.GetDisplay().c_str(), 1);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, STDOUT_FILENO);
                dup2(devnull, STDERR_FILENO);
            }
            const char* arguments[] = {"openbox", "--sm-disable", nullptr};
            execvp("openbox", const_cast<char* const*>(arguments));
            _exit(127);
        }
        m_manager = child;
        const Atom check = XInternAtom(m_client, "_NET_SUPPORTING_WM_CHECK", False);
        // A manager that could not start ends at once.
        bool ended = false;
        WaitFor([&] {
            int status = 0;
            ended = ended || waitpid(m_manager, &status, WNOHANG) == m_manager;
            return ended || HasProperty(DefaultRootWindow(m_client), check);
        });
        if (ended) {
            m_manager = -1;
        }
        if (ended || !HasProperty(DefaultRootWindow(m_client), check)) {
            m_failure = "openbox did not start (is the openbox package installed?)";
        }
    }
    ~OpenboxDesktop()
    {
        if (m_manager > 0) {
            kill(m_manager, SIGTERM);
            int status = 0;
            waitpid(m_manager, &status, 0);
        }
        if (m_client != nullptr) {
            XCloseDisplay(m_client);
        }
        XSetErrorHandler(m_previousHandler);
    }
    OpenboxDesktop(const OpenboxDesktop&) = delete;
    OpenboxDesktop& operator=(const OpenboxDesktop&) = delete;

    bool IsRunning() const { return m_failure.empty(); }
    const std::string& GetFailure() const { return m_failure; }
    const std::string& GetDisplay() const { return m_server.GetDisplay(); }
    Display* GetClient() const { return m_client; }

    // Runs an X tool (xdotool) on the desktop; its exit code.
    int Run(const std::vector<std::string>& command)
    {
        const int result = m_server.Run(command);
        XSync(m_client, False);
        return result;
    }

    bool WaitFor(const std::function<bool()>& condition) { return WaitOnServer(m_client, Bound, condition); }

    // The viewable window of the name below the root, at any depth; 0 for none.
    Window FindWindow(const std::string& name) { return Find(DefaultRootWindow(m_client), name); }

    // The window that the window's WM_TRANSIENT_FOR names; 0 for none.
    Window TransientFor(Window window)
    {
        Window owner = 0;
        return XGetTransientForHint(m_client, window, &owner) != 0 ? owner : 0;
    }

    // The place of the window's frame among the root's children, bottom first; -1 when not there.
    int StackingPlace(Window window)
    {
        const Window frame = TopLevelOf(window);
        const std::vector<Window> children = Children(DefaultRootWindow(m_client));
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i] == frame) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // A plain window of another program (this client's) at the place, shown; 0 when it does not show.
    Window OpenOtherProgramsWindow(const std::string& name, int x, int y, int width, int height)
    {
        const int screen = DefaultScreen(m_client);
        const Window window =
            XCreateSimpleWindow(m_client, DefaultRootWindow(m_client), x, y, width, height, 0,
                                BlackPixel(m_client, screen), WhitePixel(m_client, screen));
        XStoreName(m_client, window, name.c_str());
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = x;
        hints.y = y;
        hints.width = width;
        hints.height = height;
        XSetWMNormalHints(m_client, window, &hints);
        XMapWindow(m_client, window);
        XSync(m_client, False);
        return WaitFor([&] { return FindWindow(name) == window; }) ? window : 0;
    }

    // Whether the keyboard focus is on the window.
    bool HasFocus(Window window)
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_client, &focus, &revert);
        return focus == window;
    }

private:
    // The program's windows come and go while the test looks at them: one gone between the listing
    // and the question about it is no failure.
    static int IgnoreVanishedWindows(Display*, XErrorEvent*) { return 0; }

    bool HasProperty(Window window, Atom property)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(m_client, window, property, 0, 1, False, AnyPropertyType, &type,
                                              &format, &items, &after, &data) == Success &&
                           type != None;
        if (data != nullptr) {
            XFree(data);
        }
        return found;
    }

    std::vector<Window> Children(Window window)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> list;
        if (XQueryTree(m_client, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
            list.assign(children, children + count);
            XFree(children);
        }
        return list;
    }

    Window TopLevelOf(Window window)
    {
        while (window != 0) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(m_client, window, &root, &parent, &children, &count) == 0) {
                return 0;
            }
            if (children != nullptr) {
                XFree(children);
            }
            if (parent == root) {
                return window;
            }
            window = parent;
        }
        return 0;
    }

    Window Find(Window under, const std::string& name)
    {
        for (Window child : Children(under)) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_client, child, &attributes) == 0 || attributes.map_state != IsViewable) {
                continue;
            }
            char* plain = nullptr;
            const bool named = XFetchName(m_client, child, &plain) != 0 && plain != nullptr && name == plain;
            if (plain != nullptr) {
                XFree(plain);
            }
            if (named) {
                return child;
            }
            if (const Window found = Find(child, name)) {
                return found;
            }
        }
        return 0;
    }

    XvfbServer m_server;
    Display* m_client = nullptr;
    pid_t m_manager = -1;
    XErrorHandler m_previousHandler = nullptr;
    std::string m_failure;
};

} // namespace x11test
