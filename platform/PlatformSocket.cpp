/*
 * Gives IPv4 stream sockets time limits by waiting with poll. Sending and receiving call WaitFor
 * before the system call, and connecting calls it after starting the attempt. Sending waits anew
 * for each piece, so a long transfer may take longer in all than one time-out. The handles are
 * plain descriptors that the caller creates, passes in and closes.
 */
#include "platform/PlatformSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace KW50
{

namespace
{

// Waits until the socket is ready for the events; false on a time-out or a failure.
bool WaitFor(TSocketHandle socket, short events, uint32_t timeoutMs)
{
    pollfd entry{socket, events, 0};
    for (;;)
    {
        const int result = poll(&entry, 1, static_cast<int>(timeoutMs));
        // An error or a hang-up also counts as ready, whichever events were asked for; the call
        // that follows the wait then reports it.
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

bool SetBlocking(TSocketHandle socket, bool blocking)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0)
        return false;
    // The other status flags are carried over; only the non-blocking bit changes.
    return fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

bool ResolveFirstAddress(const char* host, int port, sockaddr_in& address)
{
    addrinfo hints{};
    // With IPv4 alone asked for, the address found is a sockaddr_in, which the copy below relies
    // on.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (!host || getaddrinfo(host, service.c_str(), &hints, &found) != 0 || !found)
        return false;
    std::memcpy(&address, found->ai_addr, sizeof(address));
    freeaddrinfo(found);
    return true;
}

} // namespace

TSocketHandle PlatformSocketCreate()
{
    // Close-on-exec keeps the socket out of other programs that this process starts.
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return handle < 0 ? kInvalidSocket : handle;
}

bool PlatformSocketConnect(TSocketHandle socket, const char* host, int port, uint32_t timeoutMs)
{
    sockaddr_in address{};
    if (socket == kInvalidSocket || !ResolveFirstAddress(host, port, address))
        return false;
    // Connected without blocking, so that an unreachable host costs at most the time-out.
    if (!SetBlocking(socket, false))
        return false;
    bool connected = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (!connected && errno == EINPROGRESS && WaitFor(socket, POLLOUT, timeoutMs))
    {
        // Being writable only shows that the attempt has ended; SO_ERROR tells how, with 0 for a
        // connection made.
        int error = 0;
        socklen_t length = sizeof(error);
        connected = getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    // SetBlocking stands first so that blocking mode is restored after a failed attempt too.
    return SetBlocking(socket, true) && connected;
}

bool PlatformSocketSend(TSocketHandle socket, const void* data, uint32_t size, uint32_t timeoutMs)
{
    const auto* bytes = static_cast<const char*>(data);
    uint32_t sent = 0;
    while (sent < size)
    {
        if (!WaitFor(socket, POLLOUT, timeoutMs))
            return false;
        // No SIGPIPE when the peer has gone: the failure is reported as a result instead.
        const ssize_t result = send(socket, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        // A send may take only a part: if 600 of 1000 bytes went out, the next round starts at
        // byte 600 and asks for 400.
        sent += static_cast<uint32_t>(result);
    }
    return true;
}

int PlatformSocketReceive(TSocketHandle socket, void* buffer, uint32_t size, uint32_t timeoutMs)
{
    for (;;)
    {
        if (!WaitFor(socket, POLLIN, timeoutMs))
            return -1;
        const ssize_t result = recv(socket, buffer, size, 0);
        if (result < 0 && errno == EINTR)
            continue;
        return result < 0 ? -1 : static_cast<int>(result);
    }
}

void PlatformSocketClose(TSocketHandle socket)
{
    if (socket != kInvalidSocket)
        close(socket);
}

} // namespace KW50
