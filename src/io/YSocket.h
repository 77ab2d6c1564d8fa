// The socket layer: network entities (a host's name and IPv4 address) and the blocking TCP socket
// stream, whose waits for the peer are bounded by time-outs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/YString.h"
#include "io/YStream.h"

// Starts and stops the system's socket layer for the whole program (nothing to do here).
class YSocketLayer
{
public:
    YSocketLayer();
    ~YSocketLayer();
    YSocketLayer(const YSocketLayer&) = delete;
    YSocketLayer& operator=(const YSocketLayer&) = delete;
};

// One end of a connection: a host's name, its IPv4 address and a port.
class YNetEntity
{
public:
    // What ParseAddress gives for a text that is no dotted IPv4 address.
    static constexpr uint32_t NoAddress = 0xFFFFFFFFu;

    // Looks the name up; failure throws "Could not resolve network name "{0}"." (code 512), a
    // lookup that takes longer than the lookup time-out IoTexts::NameLookupTimedOut (code 512).
    // With a hook, the wait is cut into slices of that many milliseconds with a call of the hook
    // after each (see YSocketStream::SetWaitHook).
    void Resolve(const YString& hostName, int32_t sliceMilliseconds = 0,
                 const std::function<void()>& hook = {});
    // This machine's name, then Resolve of it; failure throws "Could not resolve host network
    // name." (code 512).
    void ResolveLocalHost();
    // Takes the address; the name is what the reverse lookup finds, or "".
    void ReverseLookup(uint32_t address, int32_t sliceMilliseconds = 0,
                       const std::function<void()>& hook = {});
    void ReleaseName() noexcept { m_name.Clear(); }

    // Addresses are held as the socket API holds them: the four octets in network order in memory.
    static uint32_t ParseAddress(const YString& text);
    static YString AddressToText(uint32_t address);
    static YString PortToText(uint16_t port);

    // The bound on one name lookup, in milliseconds: the settings' value unless a test changed it.
    static void SetLookupTimeout(int32_t milliseconds) noexcept;
    static int32_t GetLookupTimeout() noexcept;
    // The system's lookup of a host name: 0 and the IPv4 address (network order) and canonical
    // name, or non-zero. Tests put a slow or failing one in place; empty restores the system's.
    using NameLookup = std::function<int(const std::string& name, uint32_t& address, std::string& canonical)>;
    static void SetNameLookup(NameLookup lookup);

    bool IsValid() const noexcept { return m_valid != 0; }
    const YString& GetName() const noexcept { return m_name; }
    uint32_t GetAddress() const noexcept { return m_address; }
    uint16_t GetPort() const noexcept { return m_port; }
    void SetPort(uint16_t port) noexcept { m_port = port; }

private:
    int32_t m_valid = 0;
    YString m_name;
    uint32_t m_address = 0;
    uint16_t m_port = 0;
};

// A connected TCP socket as a stream. Sends and receives block, each wait for the peer at most
// the stream's time-out; a time-out throws. The entity part describes the local end.
class YSocketStream : public YStream, public YNetEntity
{
public:
    YSocketStream() noexcept;
    ~YSocketStream() override;

    // Sends every byte or throws (code 512).
    void Write(const void* data, int32_t count) override;
    // Fills the buffer unless the connection ends first: then the bytes received, or -1 when there
    // were none. A peer silent for longer than the time-out throws IoTexts::SocketTimedOut.
    int32_t Read(void* buffer, int32_t count) override;
    bool IsOpen() override { return true; }

    // "The network socket stream has not been initialized." (code 512) without a socket.
    void CheckSocket() const;
    void Close() noexcept;
    bool HasSocket() const noexcept { return m_socket != -1; }
    // True before a connection, and once a send or receive met its end or an error.
    bool IsClosed() const noexcept { return m_closed != 0; }

    // Time-outs in milliseconds; 0 or less waits without limit. New streams take the defaults.
    void SetTimeouts(int32_t connectMilliseconds, int32_t ioMilliseconds) noexcept;
    // Every wait from now on ends by this many milliseconds from now (0 or less: no deadline);
    // past it a wait throws IoTexts::ReplyTimedOut.
    void SetDeadline(int32_t millisecondsFromNow) noexcept;
    // From now on, fewer than this many bytes a second received in a window of the given length
    // throws IoTexts::TransferTooSlow; 0 bytes switches the check off.
    void SetMinimumRate(int32_t bytesPerSecond, int32_t windowMilliseconds) noexcept;
    int32_t GetConnectTimeout() const noexcept { return m_connectTimeout; }
    int32_t GetIoTimeout() const noexcept { return m_ioTimeout; }
    // The defaults for streams made from now on: the settings' values unless a test changed them.
    static void SetDefaultTimeouts(int32_t connectMilliseconds, int32_t ioMilliseconds) noexcept;
    static int32_t GetDefaultConnectTimeout() noexcept;
    static int32_t GetDefaultIoTimeout() noexcept;
    // The defaults that the web client applies to each reply: the deadline of its header, and the
    // minimum rate of its body over its window. The settings' values unless a test changed them.
    static void SetDefaultHeaderDeadline(int32_t milliseconds) noexcept;
    static int32_t GetDefaultHeaderDeadline() noexcept;
    static void SetDefaultMinimumRate(int32_t bytesPerSecond, int32_t windowMilliseconds) noexcept;
    static int32_t GetDefaultMinimumRate() noexcept;
    static int32_t GetDefaultRateWindow() noexcept;
    // While a wait for the peer (the connect's included) lasts, the hook is called on the waiting
    // thread after every slice of this many milliseconds, so that a window on that thread keeps
    // answering; what the hook throws ends the wait. An empty hook waits in one piece. The time
    // the hook takes counts towards the time-outs but not towards the minimum rate's window, and
    // a peer that answered meanwhile is seen.
    void SetWaitHook(int32_t sliceMilliseconds, std::function<void()> hook);

protected:
    // Waits until the socket can be read or written; a time-out, a passed deadline or a rate
    // below the minimum marks the stream closed and throws.
    void WaitForPeer(bool writing);
    [[noreturn]] void ThrowTimeout(const char* text = nullptr);
    // Counts received bytes for the rate check, and checks a window that has ended.
    void CountReceived(int64_t bytes);
    // The window has ended: throws when it brought too few bytes, else starts the next one.
    void CheckRateWindow(int64_t now);

    intptr_t m_socket;
    int32_t m_closed;
    int32_t m_connectTimeout;
    int32_t m_ioTimeout;
    // Steady-clock milliseconds; 0: none.
    int64_t m_deadline = 0;
    int32_t m_minimumRate = 0;
    int32_t m_rateWindow = 0;
    int64_t m_windowStart = 0;
    int64_t m_windowBytes = 0;
    int32_t m_waitSlice = 0;
    std::function<void()> m_waitHook;
};
