// A display in front of the test's X server that behaves as a fresh X server does: once its last
// client has left it resets, and here the reset never ends, so every later connection is refused.
// It listens on 127.0.0.1 (port 6000 plus its display number) and passes each connection it accepts
// on to the server's own socket; a thread of the test serves it until the object goes.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace x11test {

class ResettingXDisplay
{
public:
    // In front of the server of the display ":N".
    // The first `droppedFirst` connections are closed at once, as a server in its reset does.
    explicit ResettingXDisplay(const std::string& serverDisplay, int droppedFirst = 0)
        : m_dropsLeft(droppedFirst), m_serverSocket("/tmp/.X11-unix/X" + serverDisplay.substr(serverDisplay.find(':') + 1))
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 16) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ntohs(address.sin_port) <= 6000 || pipe2(m_wake, O_CLOEXEC) != 0) {
            m_failure = std::string("no display port: ") + std::strerror(errno);
            return;
        }
        m_display = "127.0.0.1:" + std::to_string(ntohs(address.sin_port) - 6000);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ResettingXDisplay()
    {
        if (m_thread.joinable()) {
            [[maybe_unused]] const ssize_t written = write(m_wake[1], "x", 1);
            m_thread.join();
        }
        for (int fd : {m_listener, m_wake[0], m_wake[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    ResettingXDisplay(const ResettingXDisplay&) = delete;
    ResettingXDisplay& operator=(const ResettingXDisplay&) = delete;

    // "127.0.0.1:N", or empty when it could not listen (GetFailure says why).
    const std::string& GetDisplay() const { return m_display; }
    const std::string& GetFailure() const { return m_failure; }
    // The connections refused: those dropped first and those since the reset.
    int GetRefused() const { return m_refused.load(); }

private:
    void Serve()
    {
        // Each connection as its client's end and the server's.
        std::vector<std::pair<int, int>> passing;
        bool reset = false;
        std::vector<char> buffer(65536);
        for (;;) {
            std::vector<pollfd> watched = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const auto& [client, server] : passing) {
                watched.push_back({client, POLLIN, 0});
                watched.push_back({server, POLLIN, 0});
            }
            if (poll(watched.data(), watched.size(), -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            if (watched[0].revents != 0) {
                break;
            }
            std::vector<std::pair<int, int>> open;
            for (size_t i = 0; i < passing.size(); ++i) {
                const auto [client, server] = passing[i];
                if (Pass(watched[2 + 2 * i], server, buffer) && Pass(watched[3 + 2 * i], client, buffer)) {
                    open.push_back(passing[i]);
                } else {
                    close(client);
                    close(server);
                }
            }
            if (!passing.empty() && open.empty()) {
                reset = true;
            }
            passing = std::move(open);
            if ((watched[1].revents & POLLIN) != 0) {
                const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                const bool dropped = client >= 0 && m_dropsLeft > 0;
                if (dropped) {
                    --m_dropsLeft;
                }
                const int server = client >= 0 && !reset && !dropped ? ConnectToServer() : -1;
                if (server >= 0) {
                    passing.emplace_back(client, server);
                } else if (client >= 0) {
                    close(client);
                    ++m_refused;
                }
            }
        }
        for (const auto& [client, server] : passing) {
            close(client);
            close(server);
        }
    }

    // Passes what arrived to the other end; false once the connection has ended.
    static bool Pass(const pollfd& from, int to, std::vector<char>& buffer)
    {
        if (from.revents == 0) {
            return true;
        }
        const ssize_t got = read(from.fd, buffer.data(), buffer.size());
        if (got <= 0) {
            return false;
        }
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t count = write(to, buffer.data() + sent, static_cast<size_t>(got - sent));
            if (count <= 0) {
                return false;
            }
            sent += count;
        }
        return true;
    }

    int ConnectToServer() const
    {
        const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_serverSocket.c_str(), sizeof address.sun_path - 1);
        if (server >= 0 && connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            return server;
        }
        if (server >= 0) {
            close(server);
        }
        return -1;
    }

    int m_dropsLeft = 0;
    std::string m_serverSocket;
    std::string m_display;
    std::string m_failure;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<int> m_refused{0};
    std::thread m_thread;
};

} // namespace x11test
