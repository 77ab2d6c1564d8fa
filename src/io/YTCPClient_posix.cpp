// The TCP client on POSIX sockets: a connect that gives up after the connect time-out.
#include "io/YTCPClient.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"

namespace {

// Connects a non-blocking socket and waits for the outcome; 0 or the error number. With a hook,
// the wait is cut into slices with a call of the hook after each.
int ConnectWithin(int descriptor, const sockaddr_in& record, int32_t timeoutMilliseconds, int32_t slice,
                  const std::function<void()>& hook)
{
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&record), sizeof record) == 0)
        return 0;
    if (errno != EINPROGRESS && errno != EINTR)
        return errno;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        int wait = -1;
        if (timeoutMilliseconds > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        const bool sliced = hook && (wait < 0 || wait > slice);
        pollfd entry{descriptor, POLLOUT, 0};
        const int result = poll(&entry, 1, sliced ? slice : wait);
        if (result == 0 && sliced) {
            hook();
            continue;
        }
        if (result == 0)
            return ETIMEDOUT;
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return errno;
        return error;
    }
}

} // namespace

YTCPClient::~YTCPClient()
{
    m_remote.ReleaseName();
}

void YTCPClient::CreateSocket()
{
    Close();
    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (descriptor < 0)
        throw YException(YString::Empty,
                         YTranslate(YString(IoTexts::CouldNotCreateTcpSocket), YString::Empty), 512);
    m_socket = descriptor;
    m_closed = 1;
    // The local name is never used, and looking it up fails on machines whose own name does not
    // resolve; so it is not looked up.
}

void YTCPClient::Connect(uint16_t port, const YString& host)
{
    CreateSocket();
    const uint32_t address = ParseAddress(host);
    if (address == NoAddress)
        m_remote.Resolve(host, m_waitSlice, m_waitHook);
    else
        m_remote.ReverseLookup(address, m_waitSlice, m_waitHook);
    ConnectToRemote(port);
}

void YTCPClient::ConnectToRemote(uint16_t port)
{
    CheckSocket();
    if (port != 0)
        m_remote.SetPort(port);
    sockaddr_in record{};
    record.sin_family = AF_INET;
    record.sin_port = htons(m_remote.GetPort());
    record.sin_addr.s_addr = m_remote.GetAddress();

    const int descriptor = static_cast<int>(m_socket);
    const int flags = fcntl(descriptor, F_GETFL);
    int error = flags < 0 ? errno : 0;
    if (error == 0 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0)
        error = errno;
    if (error == 0) {
        try {
            error = ConnectWithin(descriptor, record, m_connectTimeout, m_waitSlice, m_waitHook);
        } catch (...) {
            Close();
            throw;
        }
    }
    if (error == 0 && fcntl(descriptor, F_SETFL, flags) != 0)
        error = errno;
    if (error != 0) {
        Close();
        YFormatter formatter(YTranslate(YString(IoTexts::CouldNotConnect), YString::Empty));
        formatter << AddressToText(m_remote.GetAddress()) << PortToText(m_remote.GetPort()) << int64_t(-1);
        throw YException(YString::Empty, formatter.ToString(), 512);
    }
    m_closed = 0;
}
