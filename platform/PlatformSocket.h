#pragma once

#include <cstdint>

namespace KW50
{

// A stream socket of the system; kInvalidSocket when there is none.
using TSocketHandle = int;
inline constexpr TSocketHandle kInvalidSocket = -1;

// A new IPv4 stream socket, or kInvalidSocket.
TSocketHandle PlatformSocketCreate();
// Resolves the host name to its IPv4 addresses and connects to the first one on the port, giving up
// after timeoutMs. False when the name does not resolve or the connection fails or times out.
bool PlatformSocketConnect(TSocketHandle socket, const char* host, int port, uint32_t timeoutMs);
// Sends all the bytes, waiting at most timeoutMs for room; false when that fails or the peer is gone.
bool PlatformSocketSend(TSocketHandle socket, const void* data, uint32_t size, uint32_t timeoutMs);
// Receives up to size bytes, waiting at most timeoutMs for them: the number received, 0 when the peer
// closed the connection, -1 on a failure or a time-out.
int PlatformSocketReceive(TSocketHandle socket, void* buffer, uint32_t size, uint32_t timeoutMs);
// Closes the socket; kInvalidSocket is ignored.
void PlatformSocketClose(TSocketHandle socket);

} // namespace KW50
