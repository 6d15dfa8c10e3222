#pragma once

#include "game/telemetry/Socket.h"

#include <string>

namespace Skarvelans
{

// A socket connected to a host's port at construction, within the web connection time-out. A failed
// resolution or connection prints "Encountered an error" and leaves the socket unconnected.
class SocketClient : public Socket
{
public:
    SocketClient(const std::string& host, int port);

    bool IsConnected() const { return m_connected; }

private:
    bool m_connected = false;
};

} // namespace Skarvelans
