/*
 * Connects the base class's socket during construction; if creating or connecting it fails,
 * IsConnected stays false.
 */
#include "game/telemetry/SocketClient.h"

#include "engine/web/HttpTimeouts.h"

#include <cstdio>

namespace Skarvelans
{

SocketClient::SocketClient(const std::string& host, int port)
{
    if (GetError())
        return;
    m_connected = KW50::PlatformSocketConnect(GetHandle(), host.c_str(), port, KW50::GetHttpConnectTimeout());
    if (!m_connected)
        std::fputs("Encountered an error\n", stdout);
}

} // namespace Skarvelans
