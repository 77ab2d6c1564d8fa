// An X server of the test program's own: Xvfb with a 1280 x 1024 x 24 screen and no window
// manager that never resets, started on first use with a display number the server picks itself (-displayfd),
// so test programs running side by side never share one; ended by its process id when the program exits. Also
// runs the X tools of the tests (xdotool) on that display. A test that ends a server under a program starts
// one more of its own the same way.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace x11test {

class XvfbServer
{
public:
    static XvfbServer& Get()
    {
        static XvfbServer server;
        return server;
    }

    // Another server, for a test alone. One that resets starts afresh whenever its last client has
    // left, as a fresh X server (xvfb-run, a kiosk) does; the shared one never resets. Further
    // arguments of the server ("-auth" and its file, "-maxclients" and a number) follow.
    explicit XvfbServer(bool resets = false, const std::vector<std::string>& further = {})
    {
        Start(resets, further);
    }
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Ends the server (its clients lose their connections) and waits for it.
    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    bool IsRunning() const { return !m_display.empty(); }
    // ":N".
    const std::string& GetDisplay() const { return m_display; }
    const std::string& GetFailure() const { return m_failure; }

    // Runs the program with the arguments on this display and waits for it; its exit code, or -1.
    int Run(const std::vector<std::string>& command) const
    {
        std::vector<char*> arguments;
        for (const std::string& argument : command) {
            arguments.push_back(const_cast<char*>(argument.c_str()));
        }
        arguments.push_back(nullptr);
        const pid_t child = fork();
        if (child < 0) {
            return -1;
        }
        if (child == 0) {
            setenv("DISPLAY", m_display.c_str(), 1);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, STDOUT_FILENO);
            }
            execvp(arguments[0], arguments.data());
            _exit(127);
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Under CI a test without a display fails; elsewhere it may be skipped.
    static bool Required()
    {
        const char* ci = std::getenv("CI");
        return ci != nullptr && std::strcmp(ci, "true") == 0;
    }

private:
    void Start(bool resets, const std::vector<std::string>& further)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            m_failure = "no pipe for Xvfb";
            return;
        }
        const pid_t child = fork();
        if (child < 0) {
            m_failure = "Xvfb could not be started";
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (child == 0) {
            // Ends with the test program, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, STDOUT_FILENO);
                dup2(devnull, STDERR_FILENO);
            }
            const std::string fd = std::to_string(fds[1]);
            std::vector<const char*> arguments = {"Xvfb", "-displayfd",   fd.c_str(),  "-screen",
                                                  "0",    "1280x1024x24", "-nolisten", "tcp"};
            if (!resets) {
                arguments.push_back("-noreset");
            }
            for (const std::string& argument : further) {
                arguments.push_back(argument.c_str());
            }
            arguments.push_back(nullptr);
            execvp("Xvfb", const_cast<char* const*>(arguments.data()));
            _exit(127);
        }
        close(fds[1]);
        m_pid = child;
        // The server writes its display number once it accepts connections, or ends, which closes
        // the pipe; however long a loaded machine makes that take.
        std::string number;
        pollfd reading{fds[0], POLLIN, 0};
        while (poll(&reading, 1, -1) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number.push_back(c);
        }
        close(fds[0]);
        if (number.empty()) {
            m_failure = "Xvfb did not start (is the xvfb package installed?)";
            Stop();
            return;
        }
        m_display = ":" + number;
    }

    pid_t m_pid = -1;
    std::string m_display;
    std::string m_failure;
};

} // namespace x11test

// Skips the test outside CI when no X server runs; fails it under CI.
#define Y_REQUIRE_X11()                                                                                      \
    do {                                                                                                     \
        if (!::x11test::XvfbServer::Get().IsRunning()) {                                                     \
            if (::x11test::XvfbServer::Required()) {                                                         \
                FAIL() << ::x11test::XvfbServer::Get().GetFailure();                                         \
            }                                                                                                \
            GTEST_SKIP() << ::x11test::XvfbServer::Get().GetFailure();                                       \
        }                                                                                                    \
    } while (false)
