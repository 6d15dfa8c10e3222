/*
 * Exchanges text lines over a socket handle that copies of the object share. The constructor fixes
 * one deadline and creates the handle; SendLine and ReadLine then pass what is left of that time
 * to the platform calls, so a whole exchange has one time budget rather than one per call. Without
 * a handle m_socket stays null, and both methods fail at once.
 */
#include "game/telemetry/Socket.h"

#include "engine/web/HttpTimeouts.h"

namespace Skarvelans
{

namespace
{

constexpr char kInvalidSocketError[] = "INVALID_SOCKET";
constexpr char kSocketLineFeed = '\n';

} // namespace

// The deadline counts from construction, so time spent on connecting afterwards is taken from it
// as well.
Socket::Socket()
    : m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(KW50::GetHttpTotalTimeout()))
{
    const KW50::TSocketHandle handle = KW50::PlatformSocketCreate();
    if (handle == KW50::kInvalidSocket)
    {
        m_error = kInvalidSocketError;
        return;
    }
    // The deleter runs when the last copy goes, and must close the handle before it frees the
    // memory that holds it.
    m_socket = std::shared_ptr<const KW50::TSocketHandle>(new KW50::TSocketHandle(handle),
                                                          [](const KW50::TSocketHandle* socket)
                                                          {
                                                              KW50::PlatformSocketClose(*socket);
                                                              delete socket;
                                                          });
}

Socket::~Socket() = default;

KW50::TSocketHandle Socket::GetHandle() const
{
    return m_socket ? *m_socket : KW50::kInvalidSocket;
}

uint32_t Socket::RemainingMs() const
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now())
            .count();
    // Past the deadline the difference is negative; cast without this test, -5 would become a wait
    // of 4294967291 ms.
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

bool Socket::SendLine(const std::string& text)
{
    const std::string line = text + kSocketLineFeed;
    return m_socket && KW50::PlatformSocketSend(GetHandle(), line.data(), static_cast<uint32_t>(line.size()),
                                                RemainingMs());
}

std::string Socket::ReadLine()
{
    std::string line;
    if (!m_socket)
        return line;
    char byte = 0;
    for (;;)
    {
        // Reading single bytes leaves everything after the line feed in the stream for the next
        // call.
        const int received = KW50::PlatformSocketReceive(GetHandle(), &byte, 1, RemainingMs());
        if (received < 0)
            return std::string();
        if (received == 0)
            return line;
        line += byte;
        if (byte == kSocketLineFeed)
            return line;
    }
}

} // namespace Skarvelans
