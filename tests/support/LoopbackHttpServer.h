// A small HTTP/1.0 server for tests and benchmarks: one thread on 127.0.0.1 and an ephemeral
// port, one connection at a time, a scripted reply per request, the request bytes recorded.
// Everything it waits for is bounded by its lifetime and ends when it is stopped.
#pragma once

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loopback {

struct Reply
{
    std::string bytes;     // sent as they stand
    int64_t fillBytes = 0; // then this many body bytes of a repeating pattern
    bool stall = false;    // then nothing more: the connection stays open until the server stops
    // From this offset of the bytes on, one byte at a time with this pause between (0: at once).
    size_t dripFrom = 0;
    int dripMilliseconds = 0;
    // After the bytes, these, shared by every reply that names them (a large body is not copied).
    std::shared_ptr<const std::string> body;
};

// Called on the server's thread for each request: its index (from 0) and its bytes.
using Script = std::function<Reply(size_t index, const std::string& request)>;

// A script that answers every request with the same reply.
inline Script Always(Reply reply)
{
    return [reply](size_t, const std::string&) { return reply; };
}

// A script that answers request i with replies[i], and later ones with the last reply.
inline Script InOrder(std::vector<Reply> replies)
{
    return
        [replies](size_t index, const std::string&) { return replies[std::min(index, replies.size() - 1)]; };
}

// The byte at an offset of the fill pattern.
inline char FillByte(int64_t offset)
{
    return static_cast<char>('a' + offset % 26);
}

class HttpServer
{
public:
    explicit HttpServer(Script script, std::chrono::milliseconds lifetime = std::chrono::seconds(30))
        : m_script(std::move(script)), m_deadline(std::chrono::steady_clock::now() + lifetime)
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listen < 0 || pipe2(m_wake, O_CLOEXEC) != 0)
            throw std::runtime_error("loopback server: no socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listen, 16) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("loopback server: cannot listen");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    ~HttpServer()
    {
        Stop();
        close(m_listen);
        close(m_wake[0]);
        close(m_wake[1]);
    }

    void Stop()
    {
        if (!m_thread.joinable())
            return;
        const char byte = 1;
        (void)!write(m_wake[1], &byte, 1);
        m_thread.join();
    }

    uint16_t Port() const { return m_port; }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string Url(const std::string& path) const { return "http://" + HostPort() + path; }

    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    // Per request, whether the client closed its connection after the reply; known for a request
    // once the next one has arrived.
    std::vector<bool> ClientClosed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_clientClosed;
    }

    // Waits until the server has recorded this many requests; false when its lifetime ends first.
    bool WaitForRequests(size_t count) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_until(lock, m_deadline, [&] { return m_requests.size() >= count; });
    }

private:
    static constexpr size_t MaxRequestBytes = 1 << 20;

    // Waits for the descriptor (or the stop signal); false when stopped or out of time.
    bool WaitFor(int descriptor, short events) const
    {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                m_deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd entries[2] = {{descriptor, events, 0}, {m_wake[0], POLLIN, 0}};
            const int result = poll(entries, 2, static_cast<int>(left.count()));
            if (result < 0 && errno == EINTR)
                continue;
            return result > 0 && (entries[1].revents & POLLIN) == 0;
        }
    }

    void StallUntilStopped() const
    {
        pollfd entry{m_wake[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_deadline - std::chrono::steady_clock::now());
        if (left.count() > 0)
            (void)poll(&entry, 1, static_cast<int>(left.count()));
    }

    static size_t HeaderEnd(const std::string& text)
    {
        const size_t lf = text.find("\n\n");
        const size_t crlf = text.find("\r\n\r\n");
        if (lf != std::string::npos && (crlf == std::string::npos || lf < crlf))
            return lf + 2;
        return crlf == std::string::npos ? std::string::npos : crlf + 4;
    }

    static size_t ContentLength(const std::string& header)
    {
        std::string lower = header;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
        const size_t at = lower.find("\ncontent-length:");
        return at == std::string::npos ? 0 : std::strtoul(header.c_str() + at + 16, nullptr, 10);
    }

    // The request header and as many body bytes as it announces.
    bool ReadRequest(int connection, std::string& request) const
    {
        char buffer[4096];
        size_t wanted = std::string::npos;
        while (request.size() < std::min(wanted, MaxRequestBytes)) {
            if (!WaitFor(connection, POLLIN))
                return false;
            const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0)
                return !request.empty();
            request.append(buffer, static_cast<size_t>(count));
            const size_t end = HeaderEnd(request);
            if (end != std::string::npos)
                wanted = end + ContentLength(request.substr(0, end));
        }
        return true;
    }

    bool SendAll(int connection, const char* data, size_t size) const
    {
        while (size > 0) {
            if (!WaitFor(connection, POLLOUT))
                return false;
            const ssize_t sent = send(connection, data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            size -= static_cast<size_t>(sent);
        }
        return true;
    }

    // The reply's bytes, the dripping part one byte at a time; a stop ends the pauses.
    bool SendReplyBytes(int connection, const Reply& reply) const
    {
        if (reply.dripMilliseconds <= 0 || reply.dripFrom >= reply.bytes.size())
            return SendAll(connection, reply.bytes.data(), reply.bytes.size());
        if (!SendAll(connection, reply.bytes.data(), reply.dripFrom))
            return false;
        for (size_t at = reply.dripFrom; at < reply.bytes.size(); ++at) {
            if (!SendAll(connection, reply.bytes.data() + at, 1))
                return false;
            pollfd entry{m_wake[0], POLLIN, 0};
            if (poll(&entry, 1, reply.dripMilliseconds) != 0)
                return false;
        }
        return true;
    }

    bool SendFill(int connection, int64_t count) const
    {
        std::string block(256 * 1024, 0);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = FillByte(static_cast<int64_t>(i));
        int64_t offset = 0;
        while (offset < count) {
            // Starting the piece at offset % 26 inside the block continues the pattern.
            const int64_t room = static_cast<int64_t>(block.size()) - 26;
            const size_t piece = static_cast<size_t>(std::min<int64_t>(count - offset, room));
            if (!SendAll(connection, block.data() + (offset % 26), piece))
                return false;
            offset += static_cast<int64_t>(piece);
        }
        return true;
    }

    // After the reply: the server's end is shut, and it waits (a bounded time) for the client to
    // close its end too, recording whether it did.
    bool AwaitClientClose(int connection) const
    {
        const auto linger = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        char buffer[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::min(linger, m_deadline) - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd entries[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            const int result = poll(entries, 2, static_cast<int>(left.count()));
            if (result < 0 && errno == EINTR)
                continue;
            if (result <= 0)
                return false;
            // An end that has arrived counts even when the server is being stopped.
            if (entries[0].revents != 0) {
                if (recv(connection, buffer, sizeof buffer, 0) <= 0)
                    return true;
                continue;
            }
            return false;
        }
    }

    void Serve(int connection)
    {
        std::string request;
        if (!ReadRequest(connection, request))
            return;
        size_t index = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            index = m_requests.size();
            m_requests.push_back(request);
        }
        m_changed.notify_all();
        const Reply reply = m_script(index, request);
        const bool sent = SendReplyBytes(connection, reply) &&
                          (reply.body == nullptr || SendAll(connection, reply.body->data(), reply.body->size())) &&
                          (reply.fillBytes <= 0 || SendFill(connection, reply.fillBytes));
        if (sent && reply.stall) {
            StallUntilStopped();
            return;
        }
        bool closed = false;
        if (sent) {
            shutdown(connection, SHUT_WR);
            closed = AwaitClientClose(connection);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_clientClosed.size() <= index)
            m_clientClosed.resize(index + 1, false);
        m_clientClosed[index] = closed;
    }

    void Run()
    {
        while (WaitFor(m_listen, POLLIN)) {
            const int connection = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            Serve(connection);
            close(connection);
        }
    }

    Script m_script;
    std::chrono::steady_clock::time_point m_deadline;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    uint16_t m_port = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    std::vector<bool> m_clientClosed;
    std::thread m_thread;
};

} // namespace loopback
