// Socket streams and the TCP client against a loopback server: addresses, connecting, the end of
// the data and the time-outs.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "core/YSettings.h"
#include "io/IoTexts.h"
#include "io/YSocket.h"
#include "io/YTCPClient.h"
#include "support/LoopbackHttpServer.h"

namespace {

// A loopback listener with one connection in its accept queue of none: a further connect waits
// unanswered.
struct FullListener
{
    int listener = -1;
    int filler = -1;
    uint16_t port = 0;

    void Open()
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener, 0), 0);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        filler = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }

    ~FullListener()
    {
        for (const int descriptor : {filler, listener}) {
            if (descriptor >= 0)
                close(descriptor);
        }
    }
};

using streamtest::ExpectYException;

std::string ConnectError(uint16_t port)
{
    return "Could not connect to a TCP server (host 127.0.0.1, port " + std::to_string(port) + ", code -1).";
}

// A loopback port that nothing listens on: bound once, then closed again.
uint16_t UnusedPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

// A client connected to the server that has sent it a request line.
void ConnectAndAsk(YTCPClient& client, const loopback::HttpServer& server)
{
    client.Connect(server.Port(), "127.0.0.1");
    const std::string request = "GET / HTTP/1.0\n\n";
    client.Write(request.data(), static_cast<int32_t>(request.size()));
}

TEST(YSocket, AddressTextsRoundTrip)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"127.0.0.1", true},  {"10.0.0.5", true}, {"192.168.200.254", true}, {"0.0.0.0", true},
        {"localhost", false}, {"1.2.3", false},   {"1.2.3.256", false},      {"", false},
    };
    for (const Case& c : cases) {
        const uint32_t address = YNetEntity::ParseAddress(c.text);
        if (!c.valid) {
            EXPECT_EQ(address, YNetEntity::NoAddress) << c.text;
            continue;
        }
        EXPECT_EQ(YNetEntity::AddressToText(address).ToStdUtf8(), c.text) << c.text;
    }
    // The first octet is the first byte in memory: network order.
    const uint32_t address = YNetEntity::ParseAddress("10.0.0.5");
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&address)[0], 10);
    EXPECT_EQ(YNetEntity::PortToText(8080).ToStdUtf8(), "8080");
    EXPECT_EQ(YNetEntity::PortToText(0).ToStdUtf8(), "0");
    EXPECT_EQ(YNetEntity::PortToText(65535).ToStdUtf8(), "65535");
}

TEST(YSocket, ConnectsByDottedAddressAndByName)
{
    loopback::HttpServer server(loopback::Always({"x"}));
    for (const char* host : {"127.0.0.1", "localhost"}) {
        YTCPClient client;
        EXPECT_TRUE(client.IsClosed()) << host;
        client.Connect(server.Port(), host);
        EXPECT_FALSE(client.IsClosed()) << host;
        EXPECT_TRUE(client.GetRemote().IsValid()) << host;
        EXPECT_EQ(YNetEntity::AddressToText(client.GetRemote().GetAddress()).ToStdUtf8(), "127.0.0.1")
            << host;
        EXPECT_EQ(client.GetRemote().GetPort(), server.Port()) << host;
    }
}

TEST(YSocket, PortZeroKeepsTheEarlierPort)
{
    loopback::HttpServer server(loopback::Always({"x"}));
    YTCPClient client;
    client.Connect(server.Port(), "127.0.0.1");
    client.Connect(0, "127.0.0.1");
    EXPECT_EQ(client.GetRemote().GetPort(), server.Port());
    EXPECT_FALSE(client.IsClosed());

    YTCPClient fresh;
    ExpectYException([&] { fresh.Connect(0, "127.0.0.1"); }, ConnectError(0), 512, "no earlier port");
}

TEST(YSocket, ConnectFailuresThrow)
{
    const uint16_t port = UnusedPort();
    YTCPClient refused;
    ExpectYException([&] { refused.Connect(port, "127.0.0.1"); }, ConnectError(port), 512, "refused");
    EXPECT_FALSE(refused.HasSocket());
    EXPECT_TRUE(refused.IsClosed());

    YTCPClient unnamed;
    ExpectYException([&] { unnamed.Connect(80, ""); }, "Could not resolve network name \"\".", 512,
                     "empty name");
}

TEST(YSocket, StreamWithoutSocketRefusesReadAndWrite)
{
    YSocketStream stream;
    char buffer[4];
    ExpectYException([&] { stream.Read(buffer, 4); }, IoTexts::SocketNotInitialized, 512, "read");
    // The socket is checked before the count.
    ExpectYException([&] { stream.Write(buffer, 0); }, IoTexts::CouldNotWriteSocket, 512, "write of nothing");
}

TEST(YSocket, ReadFillsUntilTheConnectionEnds)
{
    loopback::HttpServer server(loopback::Always({std::string(100, 'r')}));
    YTCPClient client;
    ConnectAndAsk(client, server);
    char buffer[4096];
    EXPECT_EQ(client.Read(buffer, 4096), 100);
    EXPECT_EQ(std::string(buffer, 100), std::string(100, 'r'));
    EXPECT_TRUE(client.IsClosed());
    EXPECT_EQ(client.Read(buffer, 4096), -1);
    EXPECT_EQ(client.Read(buffer, 0), 0);
}

TEST(YSocket, SilentPeerTimesOut)
{
    loopback::HttpServer server(loopback::Always({"partial", 0, true}));
    YTCPClient client;
    client.SetTimeouts(5000, 100);
    ConnectAndAsk(client, server);
    char buffer[64];
    const std::string message = "The network peer did not respond in time (host 127.0.0.1, port " +
                                std::to_string(server.Port()) + ").";
    ExpectYException([&] { client.Read(buffer, sizeof buffer); }, message, 512, "stalled reply");
    EXPECT_TRUE(client.IsClosed());
}

TEST(YSocket, ConnectTimesOutWhenNobodyAnswers)
{
    // A listener whose accept queue is full drops further connection requests unanswered.
    FullListener full;
    ASSERT_NO_FATAL_FAILURE(full.Open());
    const uint16_t port = full.port;

    YTCPClient client;
    client.SetTimeouts(200, 200);
    ExpectYException([&] { client.Connect(port, "127.0.0.1"); }, ConnectError(port), 512, "queue full");
    EXPECT_FALSE(client.HasSocket());
}

TEST(YSocket, AWaitInSlicesCallsItsHookWithinTheSameTimeOut)
{
    struct Stop
    {
    };
    struct Case
    {
        const char* label;
        int32_t ioTimeout; // 0: none
        int stopAfter;     // the hook throws on this call; 0: never
        bool timesOut;
    };
    const Case cases[] = {
        // Slices do not restart the time-out: the wait still ends after it.
        {"time-out", 300, 0, true},
        // What the hook throws ends a wait that has no time-out at all.
        {"hook ends it", 0, 3, false},
    };
    for (const Case& c : cases) {
        loopback::HttpServer server(loopback::Always({"", 0, true}));
        YTCPClient client;
        client.SetTimeouts(5000, c.ioTimeout);
        ConnectAndAsk(client, server);
        // Set only now: it counts the wait for the reply, not the connect's or the request's.
        int calls = 0;
        client.SetWaitHook(10, [&] {
            if (++calls == c.stopAfter)
                throw Stop();
        });
        char buffer[64];
        if (c.timesOut) {
            const std::string message = "The network peer did not respond in time (host 127.0.0.1, port " +
                                        std::to_string(server.Port()) + ").";
            ExpectYException([&] { client.Read(buffer, sizeof buffer); }, message, 512, c.label);
            // However slow the machine, the hook ran at least once before the time-out ended the wait.
            EXPECT_GE(calls, 1) << c.label;
        } else {
            EXPECT_THROW(client.Read(buffer, sizeof buffer), Stop) << c.label;
            EXPECT_EQ(calls, c.stopAfter) << c.label;
        }
    }
}

// A client that can wait for bytes to arrive without reading them.
class PeekingClient : public YTCPClient
{
public:
    bool AwaitBytes(int milliseconds) const
    {
        pollfd entry{static_cast<int>(m_socket), POLLIN, 0};
        return poll(&entry, 1, milliseconds) == 1;
    }
};

TEST(YSocket, TimeInTheWaitHookDoesNotCountAgainstTheMinimumRate)
{
    struct Case
    {
        const char* label;
        bool answers; // the server answers once the hook has begun; else it stays silent
        bool tooSlow;
    };
    const Case cases[] = {
        // The hook outlasts the rate's window while the answer arrives: it is read, not judged.
        {"answered during a long hook", true, false},
        // Short hooks leave the rate in force against a peer that sends nothing.
        {"silent peer", false, true},
    };
    constexpr int32_t window = 250;
    for (const Case& c : cases) {
        std::mutex mutex;
        std::condition_variable changed;
        bool asked = false;
        loopback::HttpServer server([&](size_t, const std::string&) {
            if (!c.answers)
                return loopback::Reply{"", 0, true};
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return asked; });
            return loopback::Reply{"0123456789"};
        });
        PeekingClient client;
        client.SetTimeouts(5000, 5000);
        ConnectAndAsk(client, server);
        // Four bytes a second over a quarter second: one byte in the window is enough.
        client.SetMinimumRate(4, window);
        bool arrived = false;
        client.SetWaitHook(10, [&] {
            if (!c.answers || asked)
                return;
            const auto begun = std::chrono::steady_clock::now();
            {
                std::lock_guard<std::mutex> lock(mutex);
                asked = true;
            }
            changed.notify_all();
            arrived = client.AwaitBytes(20000);
            std::this_thread::sleep_until(begun + std::chrono::milliseconds(2 * window));
        });
        char buffer[10];
        if (c.tooSlow) {
            std::string message = streamtest::Fill(IoTexts::TransferTooSlow, "127.0.0.1");
            message.replace(message.find("{1}"), 3, std::to_string(server.Port()));
            ExpectYException([&] { client.Read(buffer, sizeof buffer); }, message, 512, c.label);
        } else {
            ASSERT_EQ(client.Read(buffer, sizeof buffer), 10) << c.label;
            EXPECT_TRUE(arrived) << c.label;
            EXPECT_EQ(std::string(buffer, sizeof buffer), "0123456789") << c.label;
        }
    }
}

TEST(YSocket, AConnectInSlicesEndsWhenItsHookThrows)
{
    struct Stop
    {
    };
    // A listener whose accept queue is full leaves the next connect waiting.
    FullListener full;
    ASSERT_NO_FATAL_FAILURE(full.Open());

    YTCPClient client;
    client.SetTimeouts(0, 0);
    int calls = 0;
    client.SetWaitHook(10, [&] {
        if (++calls == 2)
            throw Stop();
    });
    EXPECT_THROW(client.Connect(full.port, "127.0.0.1"), Stop);
    EXPECT_FALSE(client.HasSocket());
}

TEST(YSocket, DefaultTimeoutsComeFromTheSettingsUnlessChanged)
{
    YSocketStream before;
    EXPECT_EQ(before.GetConnectTimeout(), YSettings::SocketConnectTimeoutMilliseconds);
    EXPECT_EQ(before.GetIoTimeout(), YSettings::SocketIoTimeoutMilliseconds);
    YSocketStream::SetDefaultTimeouts(123, 456);
    YSocketStream after;
    YSocketStream::SetDefaultTimeouts(YSettings::SocketConnectTimeoutMilliseconds,
                                      YSettings::SocketIoTimeoutMilliseconds);
    EXPECT_EQ(after.GetConnectTimeout(), 123);
    EXPECT_EQ(after.GetIoTimeout(), 456);
}

TEST(YSocket, NameLookupIsBounded)
{
    // A lookup that hangs until the test lets it go; it may end after the test, so it shares
    // its state.
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    YNetEntity::SetNameLookup([gate](const std::string& name, uint32_t& address, std::string& canonical) {
        if (name == "slow.example") {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->opened.wait_for(lock, std::chrono::seconds(30), [&] { return gate->open; });
            return 1;
        }
        address = YNetEntity::ParseAddress("127.0.0.1");
        canonical = name;
        return 0;
    });
    YNetEntity::SetLookupTimeout(100);

    YNetEntity slow;
    ExpectYException([&] { slow.Resolve("slow.example"); },
                     streamtest::Fill(IoTexts::NameLookupTimedOut, "slow.example"), 512, "slow lookup");
    EXPECT_FALSE(slow.IsValid());
    // Waited for in slices, the lookup lets the hook end it, however long its time-out.
    struct Stop
    {
    };
    YNetEntity::SetLookupTimeout(30000);
    int calls = 0;
    EXPECT_THROW(slow.Resolve("slow.example", 10,
                              [&] {
                                  if (++calls == 3)
                                      throw Stop();
                              }),
                 Stop);
    EXPECT_EQ(calls, 3);
    // A lookup that answers is taken, however busy the machine is.
    YNetEntity::SetLookupTimeout(30000);
    YNetEntity fast;
    fast.Resolve("fast.example");
    EXPECT_EQ(YNetEntity::AddressToText(fast.GetAddress()).ToStdUtf8(), "127.0.0.1");

    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
    YNetEntity::SetNameLookup(nullptr);
    YNetEntity::SetLookupTimeout(YSettings::NameLookupTimeoutMilliseconds);
}

} // namespace
