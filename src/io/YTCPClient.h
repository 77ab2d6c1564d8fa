// The TCP client: resolves a host and connects a socket stream to it.
#pragma once

#include <cstdint>

#include "core/YString.h"
#include "io/YSocket.h"

class YTCPClient : public YSocketStream
{
public:
    YTCPClient() noexcept = default;
    ~YTCPClient() override;

    // A new socket; one the client still holds is closed first, so a reconnect leaks nothing.
    void CreateSocket();
    // A new socket connected to the host (a dotted address skips name resolution). Port 0 keeps
    // the port of an earlier connect.
    void Connect(uint16_t port, const YString& host);
    // Connects the socket to the remote entity, within the connect time-out. Failure throws "Could
    // not connect to a TCP server (host {0}, port {1}, code {2})." (code 512).
    void ConnectToRemote(uint16_t port);

    const YNetEntity& GetRemote() const noexcept { return m_remote; }

protected:
    YNetEntity m_remote;
};
