// The socket layer on POSIX sockets: name lookups through getaddrinfo and getnameinfo, sends
// without SIGPIPE, and every wait for the peer bounded by poll.
#include "io/YSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"

namespace {

// Performs name lookups and blocking transfers, with limits on how long either may wait.
// LookupWithin normally runs a lookup on a detached thread and drops a result that comes too late.
// Write and Read loop over partial transfers and call WaitForPeer before each one; it takes the
// nearest of time-out, deadline and rate window, waits in PollFor, and leaves through ThrowTimeout
// when a limit is broken. Read also reports its bytes to CountReceived, which feeds the rate
// window that SetMinimumRate starts.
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
    // Fixed once before the loop, so that repeated interruptions cannot stretch the wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        int wait = -1;
        if (timeoutMilliseconds > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // A deadline that passed during an interruption gives 0, one last look; a negative
            // number would make poll wait without limit.
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        pollfd entry{descriptor, events, 0};
        const int result = poll(&entry, 1, wait);
        if (result > 0)
            return true; // ready, or an error that the following call reports
        if (result == 0)
            return false;
        // Other failures count as ready, so that the send or recv after the wait meets the error.
        if (errno != EINTR)
            return true;
    }
}

// Whether the event is there already, without waiting.
bool ReadyNow(int descriptor, short events)
{
    pollfd entry{descriptor, events, 0};
    int result;
    do {
        result = poll(&entry, 1, 0);
    } while (result < 0 && errno == EINTR);
    return result != 0; // ready, or an error that the following call reports
}

int64_t NowMilliseconds()
{
    // The steady clock ignores changes of the system time, so these values serve for comparing
    // with each other, not as a time of day.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct LookupResult
{
    // Starts as a failure, so a result that was not filled in cannot pass for a found address.
    int status = -1;
    uint32_t address = 0;
    std::string name;
};

std::mutex g_lookupMutex;
YNetEntity::NameLookup g_nameLookup;

int SystemNameLookup(const std::string& name, uint32_t& address, std::string& canonical)
{
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what allows the result's address to be copied into a
    // sockaddr_in below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr)
        return status != 0 ? status : EAI_NONAME;
    sockaddr_in record{};
    std::memcpy(&record, found->ai_addr, sizeof record);
    address = record.sin_addr.s_addr;
    // Address and name are copied out before freeaddrinfo releases the records they lie in.
    canonical = found->ai_canonname != nullptr ? found->ai_canonname : name;
    freeaddrinfo(found);
    return 0;
}

// Runs a lookup on a thread of its own and waits for it at most the lookup time-out; false when
// it took longer. The system's lookup cannot be interrupted, so a late one finishes on its own
// and its result is dropped. With a hook, the wait is cut into slices with a call after each.
bool LookupWithin(std::function<LookupResult()> work, LookupResult& result, int32_t slice,
                  const std::function<void()>& hook)
{
    const int32_t timeout = YNetEntity::GetLookupTimeout();
    if (timeout <= 0) {
        result = work();
        return true;
    }
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        LookupResult result;
    };
    // Shared by the waiting caller and the thread: after a time-out the caller leaves first, and
    // the thread still needs the mutex and the result's place.
    auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, work = std::move(work)] {
            // The lookup runs without the lock; holding it would keep the waiting side from waking
            // at its time-out.
            LookupResult found = work();
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->result = std::move(found);
            shared->finished = true;
            shared->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be started; the caller gets the same answer as for a late result.
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        // With a time-out of 5000, a slice of 2000 and a quick hook, the waits end at about 2000,
        // 4000 and 5000; the last returns false without another hook call.
        const auto sliceEnd =
            hook ? std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(slice)) : end;
        // The condition is tested before waiting too, so a result stored while the hook ran is
        // found at once.
        if (shared->done.wait_until(lock, sliceEnd, [&] { return shared->finished; })) {
            result = shared->result;
            return true;
        }
        if (sliceEnd >= end)
            return false;
        // Released during the hook so that the lookup thread can store its result meanwhile.
        lock.unlock();
        hook();
        lock.lock();
    }
}

} // namespace

YSocketLayer::YSocketLayer() = default;

YSocketLayer::~YSocketLayer() = default;

void YNetEntity::Resolve(const YString& hostName, int32_t sliceMilliseconds,
                         const std::function<void()>& hook)
{
    const std::string name = hostName.ToStdUtf8();
    NameLookup lookup;
    {
        std::lock_guard<std::mutex> guard(g_lookupMutex);
        // Copied under the lock and called outside it, so a slow lookup does not block
        // SetNameLookup.
        lookup = g_nameLookup;
    }
    if (!lookup)
        lookup = SystemNameLookup;
    LookupResult found;
    // An empty name skips the lookup but counts as in time, which selects the "could not resolve"
    // text below.
    const bool inTime = name.empty() || LookupWithin(
                                            [lookup, name] {
                                                LookupResult result;
                                                result.status = lookup(name, result.address, result.name);
                                                return result;
                                            },
                                            found, sliceMilliseconds, hook);
    if (!inTime || name.empty() || found.status != 0) {
        YFormatter formatter(YTranslate(
            YString(inTime ? IoTexts::CouldNotResolveName : IoTexts::NameLookupTimedOut), YString::Empty));
        formatter << hostName;
        throw YException(YString::Empty, formatter.ToString(), 512);
    }
    // The fields change after success alone; a failed lookup leaves the entity's address and
    // validity as they were.
    m_address = found.address;
    m_name = YString::FromUtf8(found.name);
    m_valid = 1;
}

void YNetEntity::SetNameLookup(NameLookup lookup)
{
    std::lock_guard<std::mutex> guard(g_lookupMutex);
    g_nameLookup = std::move(lookup);
}

void YNetEntity::ResolveLocalHost()
{
    char buffer[256] = {};
    // The last byte is kept out of the call, so the zeroed buffer stays terminated even if the
    // name is cut.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        Throw(IoTexts::CouldNotResolveHostName);
    m_name = YString::FromUtf8(buffer);
    Resolve(m_name);
}

void YNetEntity::ReverseLookup(uint32_t address, int32_t sliceMilliseconds, const std::function<void()>& hook)
{
    m_address = address;
    // The entity is valid by its address, before and regardless of the name lookup.
    m_valid = 1;
    sockaddr_in record{};
    record.sin_family = AF_INET;
    record.sin_addr.s_addr = address;
    LookupResult found;
    const bool inTime = LookupWithin(
        [record] {
            LookupResult result;
            char host[NI_MAXHOST] = {};
            // NI_NAMEREQD makes an address without a name fail; otherwise its digits would come
            // back as the name.
            result.status = getnameinfo(reinterpret_cast<const sockaddr*>(&record), sizeof record, host,
                                        sizeof host, nullptr, 0, NI_NAMEREQD);
            result.name = host;
            return result;
        },
        found, sliceMilliseconds, hook);
    // The name only describes the address: without one in time, the address serves alone.
    m_name = inTime && found.status == 0 ? YString::FromUtf8(found.name) : YString();
}

uint32_t YNetEntity::ParseAddress(const YString& text)
{
    in_addr address{};
    // inet_pton wants all four decimal parts, so a short form such as "10.1" gives NoAddress.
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
    // Lets the destructor call Close again after an explicit one without closing a descriptor
    // number that may be in use elsewhere by then.
    m_socket = -1;
}

void YSocketStream::SetDeadline(int32_t millisecondsFromNow) noexcept
{
    m_deadline = millisecondsFromNow > 0 ? NowMilliseconds() + millisecondsFromNow : 0;
}

void YSocketStream::SetMinimumRate(int32_t bytesPerSecond, int32_t windowMilliseconds) noexcept
{
    // A rate or window of zero or less is stored as rate 0, the value that the checks read as
    // switched off.
    m_minimumRate = bytesPerSecond > 0 && windowMilliseconds > 0 ? bytesPerSecond : 0;
    m_rateWindow = windowMilliseconds;
    m_windowStart = NowMilliseconds();
    m_windowBytes = 0;
}

void YSocketStream::WaitForPeer(bool writing)
{
    // The time-out bounds the whole wait, however many slices it is cut into.
    const int64_t ioEnd = m_ioTimeout > 0 ? NowMilliseconds() + m_ioTimeout : 0;
    for (;;) {
        const int64_t now = NowMilliseconds();
        // The nearest of the waits that apply, and what its end means; one that has passed still
        // looks once at the socket, as a hook may have taken its time.
        int64_t wait = ioEnd != 0 ? std::max<int64_t>(ioEnd - now, 0) : -1;
        const char* reason = IoTexts::SocketTimedOut;
        // The test for a negative wait comes first because -1 means endless and would otherwise
        // look shorter than the deadline.
        if (m_deadline != 0 && (wait < 0 || m_deadline - now < wait)) {
            wait = std::max<int64_t>(m_deadline - now, 0);
            reason = IoTexts::ReplyTimedOut;
        }
        if (m_minimumRate > 0) {
            const int64_t windowEnd = m_windowStart + m_rateWindow;
            if (now >= windowEnd) {
                // What the peer sent by now counts before the window is judged.
                if (ReadyNow(static_cast<int>(m_socket), writing ? POLLOUT : POLLIN))
                    return;
                // Either throws or starts a new window at now, so the next round works out all the
                // limits again.
                CheckRateWindow(now);
                continue;
            }
            // With 30000 ms left of the time-out, 10000 of the deadline and 4000 of the window,
            // the wait is 4000. On a tie the window is judged first.
            if (wait < 0 || windowEnd - now <= wait) {
                wait = windowEnd - now;
                // Null stands for the window's end, which is an error only if too few bytes came.
                reason = nullptr;
            }
        }
        // A wait of 250 with slices of 100 runs as 100, 100 and 50; the last piece is not sliced
        // and so reaches the limit's own handling below.
        const bool sliced = m_waitHook && (wait < 0 || wait > m_waitSlice);
        if (sliced)
            wait = m_waitSlice;
        // At least 1 is passed, since PollFor takes 0 as no limit and a limit already passed would
        // then wait forever.
        if (PollFor(static_cast<int>(m_socket), writing ? POLLOUT : POLLIN,
                    wait < 0 ? -1 : static_cast<int32_t>(std::max<int64_t>(wait, 1))))
            return;
        if (sliced) {
            // The hook's time is this side's, not the peer's: the rate's window stands still.
            const int64_t hookStart = NowMilliseconds();
            m_waitHook();
            // A hook that took 300 ms moves the window's start, and with it its end, 300 ms later.
            m_windowStart += NowMilliseconds() - hookStart;
            continue;
        }
        if (reason != nullptr)
            ThrowTimeout(reason);
        // If enough bytes came, a new window begins and the wait goes on.
        CheckRateWindow(NowMilliseconds());
    }
}

void YSocketStream::CountReceived(int64_t bytes)
{
    if (m_minimumRate <= 0)
        return;
    m_windowBytes += bytes;
    const int64_t now = NowMilliseconds();
    // A peer with data always ready lets WaitForPeer return without judging the window, so an
    // ended one is judged here as well.
    if (now >= m_windowStart + m_rateWindow)
        CheckRateWindow(now);
}

void YSocketStream::CheckRateWindow(int64_t now)
{
    // Bytes per second compared without division: 100 a second over 5000 ms needs 500 bytes, so
    // 499 gives 499000 < 500000 and throws. The cast keeps the product in 64 bits.
    if (m_windowBytes * 1000 < static_cast<int64_t>(m_minimumRate) * m_rateWindow)
        ThrowTimeout(IoTexts::TransferTooSlow);
    m_windowStart = now;
    m_windowBytes = 0;
}

void YSocketStream::ThrowTimeout(const char* text)
{
    // Marks the stream closed but keeps the socket, which getpeername below still needs; Close
    // releases it.
    m_closed = 1;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(static_cast<int>(m_socket), reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        peer = sockaddr_in{};
    Throw(text != nullptr ? text : IoTexts::SocketTimedOut, AddressToText(peer.sin_addr.s_addr),
          PortToText(ntohs(peer.sin_port)));
}

void YSocketStream::Write(const void* data, int32_t count)
{
    if (m_socket == -1)
        Throw(IoTexts::CouldNotWriteSocket);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int32_t sent = 0;
    while (sent < count) {
        WaitForPeer(true);
        // MSG_NOSIGNAL turns a broken connection into an error result; the default SIGPIPE would
        // end the process.
        const ssize_t result =
            send(static_cast<int>(m_socket), bytes + sent, static_cast<size_t>(count - sent), MSG_NOSIGNAL);
        if (result > 0) {
            sent += static_cast<int32_t>(result);
            continue;
        }
        // Nothing was sent, but the connection stands: the loop waits again with a fresh time-out.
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
            // This can throw for a slow peer; the bytes already in the buffer are then not
            // reported to the caller.
            CountReceived(result);
            continue;
        }
        if (result < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        // The peer closed the connection, or it broke: the end of the data.
        m_closed = 1;
        // If 40 of 100 bytes arrive before the end, this call gives 40 and the next one normally
        // -1.
        return received > 0 ? received : -1;
    }
    // Reached with the buffer full, or at once for a count of zero or less, which gives 0.
    return count < 0 ? 0 : count;
}
