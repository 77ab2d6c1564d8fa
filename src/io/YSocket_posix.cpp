// The socket layer on POSIX sockets: name lookups through getaddrinfo and getnameinfo, sends
// without SIGPIPE, and every wait for the peer bounded by poll.
#include "io/YSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"

namespace {

[[noreturn]] void Throw(const char* text)
{
    throw YException(YString::Empty, YTranslate(YString(text), YString::Empty), 512);
}

[[noreturn]] void Throw(const char* text, const YString& first, const YString& second)
{
    YFormatter formatter(YTranslate(YString(text), YString::Empty));
    formatter << first << second;
    throw YException(YString::Empty, formatter.ToString(), 512);
}

// Waits for the event; false on a time-out. Interruptions go on waiting for the rest of the time.
bool PollFor(int descriptor, short events, int32_t timeoutMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        int wait = -1;
        if (timeoutMilliseconds > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        pollfd entry{descriptor, events, 0};
        const int result = poll(&entry, 1, wait);
        if (result > 0)
            return true; // ready, or an error that the following call reports
        if (result == 0)
            return false;
        if (errno != EINTR)
            return true;
    }
}

} // namespace

YSocketLayer::YSocketLayer() = default;

YSocketLayer::~YSocketLayer() = default;

void YNetEntity::Resolve(const YString& hostName)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    const std::string name = hostName.ToStdUtf8();
    if (name.empty() || getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        YFormatter formatter(YTranslate(YString(IoTexts::CouldNotResolveName), YString::Empty));
        formatter << hostName;
        throw YException(YString::Empty, formatter.ToString(), 512);
    }
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof address);
    m_address = address.sin_addr.s_addr;
    m_name = found->ai_canonname != nullptr ? YString::FromUtf8(found->ai_canonname) : hostName;
    m_valid = 1;
    freeaddrinfo(found);
}

void YNetEntity::ResolveLocalHost()
{
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        Throw(IoTexts::CouldNotResolveHostName);
    m_name = YString::FromUtf8(buffer);
    Resolve(m_name);
}

void YNetEntity::ReverseLookup(uint32_t address)
{
    m_address = address;
    m_valid = 1;
    sockaddr_in record{};
    record.sin_family = AF_INET;
    record.sin_addr.s_addr = address;
    char host[NI_MAXHOST] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&record), sizeof record, host, sizeof host, nullptr, 0,
                    NI_NAMEREQD) == 0)
        m_name = YString::FromUtf8(host);
    else
        m_name = YString();
}

uint32_t YNetEntity::ParseAddress(const YString& text)
{
    in_addr address{};
    if (inet_pton(AF_INET, text.ToStdUtf8().c_str(), &address) != 1)
        return NoAddress;
    return address.s_addr;
}

YSocketStream::~YSocketStream()
{
    Close();
    ReleaseName();
}

void YSocketStream::Close() noexcept
{
    if (m_socket != -1)
        close(static_cast<int>(m_socket));
    m_socket = -1;
}

void YSocketStream::WaitForPeer(bool writing)
{
    if (!PollFor(static_cast<int>(m_socket), writing ? POLLOUT : POLLIN, m_ioTimeout))
        ThrowTimeout();
}

void YSocketStream::ThrowTimeout()
{
    m_closed = 1;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(static_cast<int>(m_socket), reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        peer = sockaddr_in{};
    Throw(IoTexts::SocketTimedOut, AddressToText(peer.sin_addr.s_addr), PortToText(ntohs(peer.sin_port)));
}

void YSocketStream::Write(const void* data, int32_t count)
{
    if (m_socket == -1)
        Throw(IoTexts::CouldNotWriteSocket);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int32_t sent = 0;
    while (sent < count) {
        WaitForPeer(true);
        const ssize_t result =
            send(static_cast<int>(m_socket), bytes + sent, static_cast<size_t>(count - sent), MSG_NOSIGNAL);
        if (result > 0) {
            sent += static_cast<int32_t>(result);
            continue;
        }
        if (result < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        m_closed = 1;
        Throw(sent == 0 ? IoTexts::NothingSentBeforeDisconnect : IoTexts::NotAllDataSent);
    }
}

int32_t YSocketStream::Read(void* buffer, int32_t count)
{
    CheckSocket();
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    int32_t received = 0;
    while (received < count) {
        WaitForPeer(false);
        const ssize_t result =
            recv(static_cast<int>(m_socket), bytes + received, static_cast<size_t>(count - received), 0);
        if (result > 0) {
            received += static_cast<int32_t>(result);
            continue;
        }
        if (result < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        // The peer closed the connection, or it broke: the end of the data.
        m_closed = 1;
        return received > 0 ? received : -1;
    }
    return count < 0 ? 0 : count;
}
