// Walks of a program on the test program's own Xvfb server, played from outside as a user would:
// the program starts without YWINDOW_SYSTEM, so it opens its windows on X11, and the script's
// `wait` (by window name), `type`, `key`, `click-at` and `park` steps go to the server through
// xdotool; `shot` captures a window (or the screen) through a client connection of the test's own.
// Steps that look inside the program (controls by id path, expectations, answers, the virtual
// clock) belong to offscreen walks and are refused. The result is checked afterwards: the exit
// code, the files, the captures.
#pragma once

#include <poll.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/SystemSandbox.h"
#include "support/XvfbServer.h"
#include "widgets/YUIScript.h"
#include "windowing/YBitmap.h"

// Xlib after our headers: its macros would reach them.
#include "support/X11Capture.h"
#include "support/X11Wait.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace programtest {

// Real time for a step that waits on the server: the script's limits are virtual milliseconds,
// which mean nothing here, and sanitizer builds on a loaded machine are slow.
inline constexpr std::chrono::seconds X11StepBound{30};

// The xdotool name of a key step's key; empty for none.
inline std::string X11KeyName(int32_t virtualKey)
{
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
        return std::string(1, static_cast<char>(virtualKey >= 'A' ? virtualKey - 'A' + 'a' : virtualKey));
    }
    if (virtualKey >= 0x70 && virtualKey <= 0x7B) {
        return "F" + std::to_string(virtualKey - 0x70 + 1);
    }
    static const std::map<int32_t, std::string> names = {
        {0x08, "BackSpace"}, {0x09, "Tab"},   {0x0D, "Return"}, {0x1B, "Escape"}, {0x20, "space"},
        {0x21, "Prior"},     {0x22, "Next"},  {0x23, "End"},    {0x24, "Home"},   {0x25, "Left"},
        {0x26, "Up"},        {0x27, "Right"}, {0x28, "Down"},   {0x2D, "Insert"}, {0x2E, "Delete"},
    };
    const auto found = names.find(virtualKey);
    return found != names.end() ? found->second : std::string();
}

// The window picture of a capture, as the framework's bitmaps hold pixels.
inline YBitmap X11Capture(Display* client, Window window)
{
    bool read = false;
    return x11test::ReadWindowPixels(client, window, read);
}

inline bool SamePixels(const YBitmap& a, const YBitmap& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) {
        return false;
    }
    const size_t count = static_cast<size_t>(a.GetWidth()) * static_cast<size_t>(a.GetHeight());
    for (size_t i = 0; i < count; ++i) {
        if ((a.GetPixels()[i] | 0xFF000000u) != (b.GetPixels()[i] | 0xFF000000u)) {
            return false;
        }
    }
    return true;
}

class X11WalkPlayer
{
public:
    // The pictures a `shot` must come to: a capture is taken again until it equals the picture or
    // the bound passes, so the program has time to handle what came before. Only for static end
    // states (the pointer parked, no caret, nothing moving).
    std::map<std::string, YBitmap> expectedShots;
    // Runs once every step is played, before the program's end is waited for, with the walk's own
    // connection closed: a test may end the server there.
    std::function<void()> afterSteps;

    // On the test program's server, or on a server of a test's own.
    explicit X11WalkPlayer(const x11test::XvfbServer& server = x11test::XvfbServer::Get()) : m_server(server)
    {
        const std::string& display = m_server.GetDisplay();
        m_client = XOpenDisplay(display.c_str());
        PreviousHandler() = XSetErrorHandler(&IgnoreVanishedWindows);
        if (m_client != nullptr) {
            // Windows made and mapped wake the waits.
            XSelectInput(m_client, DefaultRootWindow(m_client), SubstructureNotifyMask);
        }
    }
    ~X11WalkPlayer()
    {
        if (m_client != nullptr) {
            XCloseDisplay(m_client);
        }
        XSetErrorHandler(PreviousHandler());
    }
    X11WalkPlayer(const X11WalkPlayer&) = delete;
    X11WalkPlayer& operator=(const X11WalkPlayer&) = delete;

    // Starts the program on the server, plays the script and waits for the program's end under
    // its wall-clock limit. A refused or failed step is reported and the program ended by its id.
    WalkResult Run(const SystemSandbox& sandbox, ProgramRun run, const std::vector<std::string>& script)
    {
        WalkResult walk;
        if (m_client == nullptr) {
            ADD_FAILURE() << "no connection to the X server";
            return walk;
        }
        const std::string scriptPath = WriteWalkScript(sandbox, script);
        const std::filesystem::path folder = std::filesystem::path(scriptPath).parent_path();
        std::vector<YUIScript::Step> steps;
        YUIScript::Error error;
        if (!YUIScript::Read(scriptPath, steps, error)) {
            ADD_FAILURE() << YUIScript::Describe(error);
            return walk;
        }
        run.environment.push_back("DISPLAY=" + m_server.GetDisplay());
        // The variable may be set for the test itself; an X11 walk goes without it.
        run.environment.push_back("YWINDOW_SYSTEM=");
        StartedProgram started = StartProgram(sandbox, run);
        bool played = started.result.pid != 0;
        for (const YUIScript::Step& step : steps) {
            std::string failure;
            if (played && !Play(step, folder, failure)) {
                ADD_FAILURE() << "line " << step.line << ": " << step.source << ": " << failure;
                // What comes after the step would wait for it.
                kill(started.result.pid, SIGKILL);
                played = false;
                break;
            }
        }
        if (played && afterSteps) {
            XCloseDisplay(m_client);
            m_client = nullptr;
            afterSteps();
        }
        walk.run = FinishProgram(started);
        CollectWalk(folder, walk);
        return walk;
    }

private:
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    static ErrorHandler& PreviousHandler()
    {
        static ErrorHandler previous = nullptr;
        return previous;
    }
    // The program's windows come and go while the walk looks at them: one gone between the
    // listing and the question about it is no failure. Other errors go on as before.
    static int IgnoreVanishedWindows(Display* display, XErrorEvent* error)
    {
        if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch) {
            return 0;
        }
        return PreviousHandler() != nullptr ? PreviousHandler()(display, error) : 0;
    }

    bool Play(const YUIScript::Step& step, const std::filesystem::path& folder, std::string& failure)
    {
        namespace S = YUIScript;
        switch (step.kind) {
        case S::StepKind::Wait:
            if (!WaitFor([&] { return Focused(FindWindow(step.target)); })) {
                failure = "no window \"" + step.target + "\" shown and focused";
                return false;
            }
            return true;
        case S::StepKind::WaitGone:
            if (!WaitFor([&] { return FindWindow(step.target) == 0; })) {
                failure = "the window \"" + step.target + "\" is still shown";
                return false;
            }
            return true;
        case S::StepKind::Type:
            return Tool({"type", "--", step.text}, failure);
        case S::StepKind::Key: {
            std::string keys;
            keys += (step.modifiers & S::Control) != 0 ? "ctrl+" : "";
            keys += (step.modifiers & S::Shift) != 0 ? "shift+" : "";
            keys += (step.modifiers & S::Alt) != 0 ? "alt+" : "";
            const std::string name = X11KeyName(step.virtualKey);
            if (name.empty()) {
                failure = "a key xdotool has no name for";
                return false;
            }
            return Tool({"key", keys + name}, failure);
        }
        case S::StepKind::ClickAt: {
            const Window window = FindWindow(step.target);
            if (window == 0) {
                failure = "no window \"" + step.target + "\" is shown";
                return false;
            }
            const char* button = step.button == S::Button::Right    ? "3"
                                 : step.button == S::Button::Middle ? "2"
                                                                    : "1";
            std::vector<std::string> arguments{"mousemove",
                                               "--window",
                                               std::to_string(window),
                                               std::to_string(step.x),
                                               std::to_string(step.y),
                                               "click"};
            if (step.button == S::Button::Double) {
                arguments.insert(arguments.end(), {"--repeat", "2"});
            }
            arguments.push_back(button);
            return Tool(arguments, failure);
        }
        case S::StepKind::Park: {
            // The bottom-right corner of the screen, which the tests' windows leave free.
            const Screen* screen = DefaultScreenOfDisplay(m_client);
            return Tool({"mousemove", std::to_string(screen->width - 1), std::to_string(screen->height - 1)},
                        failure);
        }
        case S::StepKind::Shot:
            return Shot(step, folder, failure);
        default:
            failure = "looks inside the program: only an offscreen walk takes it";
            return false;
        }
    }

    bool Shot(const YUIScript::Step& step, const std::filesystem::path& folder, std::string& failure)
    {
        const Window window = step.target.empty() ? DefaultRootWindow(m_client) : FindWindow(step.target);
        if (window == 0) {
            failure = "no window \"" + step.target + "\" is shown";
            return false;
        }
        YBitmap picture = X11Capture(m_client, window);
        const auto expected = expectedShots.find(step.text);
        if (expected != expectedShots.end()) {
            WaitFor([&] {
                picture.CopyFrom(X11Capture(m_client, window));
                return SamePixels(picture, expected->second);
            });
        }
        const std::filesystem::path file = folder / step.text;
        std::filesystem::create_directories(file.parent_path());
        picture.SavePNGFile(YString::FromUtf8(file.string()));
        return true;
    }

    bool Tool(const std::vector<std::string>& arguments, std::string& failure)
    {
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const int result = m_server.Run(command);
        XSync(m_client, False);
        if (result != 0) {
            failure = "xdotool " + arguments.front() + " ended with " + std::to_string(result);
            return false;
        }
        return true;
    }

    bool WaitFor(const std::function<bool()>& condition)
    {
        return x11test::WaitOnServer(m_client, X11StepBound, condition);
    }

    // The viewable top-level window whose name is the text; 0 for none.
    Window FindWindow(const std::string& name)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(m_client, DefaultRootWindow(m_client), &root, &parent, &children, &count) == 0) {
            return 0;
        }
        for (unsigned i = count; i-- > 0 && found == 0;) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_client, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable && NameOf(children[i]) == name) {
                found = children[i];
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    std::string NameOf(Window window)
    {
        const Atom property = XInternAtom(m_client, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(m_client, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string name;
        if (XGetWindowProperty(m_client, window, property, 0, 1024, False, utf8, &type, &format, &items,
                               &after, &data) == Success &&
            data != nullptr) {
            name.assign(reinterpret_cast<const char*>(data), items);
        }
        if (data != nullptr) {
            XFree(data);
        }
        if (name.empty()) {
            char* plain = nullptr;
            if (XFetchName(m_client, window, &plain) != 0 && plain != nullptr) {
                name = plain;
                XFree(plain);
            }
        }
        return name;
    }

    // Whether the keyboard focus lies in the window: keys typed now reach it.
    bool Focused(Window window)
    {
        if (window == 0) {
            return false;
        }
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_client, &focus, &revert);
        while (focus != 0 && focus != PointerRoot && focus != window) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(m_client, focus, &root, &parent, &children, &count) == 0) {
                return false;
            }
            if (children != nullptr) {
                XFree(children);
            }
            focus = parent == root ? 0 : parent;
        }
        return focus == window;
    }

    const x11test::XvfbServer& m_server;
    Display* m_client = nullptr;
};

} // namespace programtest
