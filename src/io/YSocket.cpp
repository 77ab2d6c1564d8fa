// The parts of the socket layer that need no system call: address texts, checks and time-outs.
#include "io/YSocket.h"

#include <atomic>
#include <cstring>
#include <utility>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"

namespace {

// Holds the program-wide limits in atomics, next to the socket functions that need no system call.
// A stream copies the connect and I/O defaults when it is constructed, so a later change reaches
// streams made afterwards. The other limits are handed out by their getters whenever a caller
// asks.
std::atomic<int32_t> g_defaultConnectTimeout{YSettings::SocketConnectTimeoutMilliseconds};
std::atomic<int32_t> g_defaultIoTimeout{YSettings::SocketIoTimeoutMilliseconds};
std::atomic<int32_t> g_defaultHeaderDeadline{YSettings::ReplyHeaderDeadlineMilliseconds};
std::atomic<int32_t> g_defaultMinimumRate{YSettings::MinimumTransferBytesPerSecond};
std::atomic<int32_t> g_defaultRateWindow{YSettings::TransferRateWindowMilliseconds};
std::atomic<int32_t> g_lookupTimeout{YSettings::NameLookupTimeoutMilliseconds};

} // namespace

YString YNetEntity::AddressToText(uint32_t address)
{
    uint8_t octets[4];
    // Copying the bytes keeps their order in memory, so the text comes out right whatever the
    // machine's byte order.
    std::memcpy(octets, &address, sizeof octets);
    YFormatter formatter("{0}.{1}.{2}.{3}");
    formatter << octets[0] << octets[1] << octets[2] << octets[3];
    return formatter.ToString();
}

YString YNetEntity::PortToText(uint16_t port)
{
    // The port is expected in host order; ThrowTimeout converts with ntohs before it calls this.
    return YString::FromInt64(port, 10);
}

YSocketStream::YSocketStream() noexcept
    : m_socket(-1), m_closed(1), m_connectTimeout(g_defaultConnectTimeout.load()),
      m_ioTimeout(g_defaultIoTimeout.load())
{
}

void YSocketStream::CheckSocket() const
{
    if (m_socket == -1)
        throw YException(YString::Empty, YTranslate(YString(IoTexts::SocketNotInitialized), YString::Empty),
                         512);
}

void YSocketStream::SetTimeouts(int32_t connectMilliseconds, int32_t ioMilliseconds) noexcept
{
    m_connectTimeout = connectMilliseconds;
    // WaitForPeer reads this value when it begins, so a change made from the wait hook applies to
    // the next wait.
    m_ioTimeout = ioMilliseconds;
}

void YSocketStream::SetWaitHook(int32_t sliceMilliseconds, std::function<void()> hook)
{
    // A negative slice would reach poll as an endless wait and the hook would not run, hence the
    // minimum of one millisecond.
    m_waitSlice = sliceMilliseconds > 0 ? sliceMilliseconds : 1;
    m_waitHook = std::move(hook);
}

void YSocketStream::SetDefaultTimeouts(int32_t connectMilliseconds, int32_t ioMilliseconds) noexcept
{
    g_defaultConnectTimeout.store(connectMilliseconds);
    g_defaultIoTimeout.store(ioMilliseconds);
}

int32_t YSocketStream::GetDefaultConnectTimeout() noexcept
{
    return g_defaultConnectTimeout.load();
}

int32_t YSocketStream::GetDefaultIoTimeout() noexcept
{
    return g_defaultIoTimeout.load();
}

void YSocketStream::SetDefaultHeaderDeadline(int32_t milliseconds) noexcept
{
    g_defaultHeaderDeadline.store(milliseconds);
}

int32_t YSocketStream::GetDefaultHeaderDeadline() noexcept
{
    return g_defaultHeaderDeadline.load();
}

void YSocketStream::SetDefaultMinimumRate(int32_t bytesPerSecond, int32_t windowMilliseconds) noexcept
{
    g_defaultMinimumRate.store(bytesPerSecond);
    g_defaultRateWindow.store(windowMilliseconds);
}

int32_t YSocketStream::GetDefaultMinimumRate() noexcept
{
    return g_defaultMinimumRate.load();
}

int32_t YSocketStream::GetDefaultRateWindow() noexcept
{
    return g_defaultRateWindow.load();
}

void YNetEntity::SetLookupTimeout(int32_t milliseconds) noexcept
{
    // Zero or less makes LookupWithin run the lookup on the calling thread, without a bound and
    // without the hook.
    g_lookupTimeout.store(milliseconds);
}

int32_t YNetEntity::GetLookupTimeout() noexcept
{
    return g_lookupTimeout.load();
}
