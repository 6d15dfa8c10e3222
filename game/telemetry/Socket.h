#pragma once

#include "platform/PlatformSocket.h"

#include <chrono>
#include <memory>
#include <string>

namespace Skarvelans
{

// A stream socket shared by its copies; the last copy closes it. Every exchange over it ends by its
// deadline, so a silent peer never holds the caller for longer than the web request time-out.
class Socket
{
public:
    // Creates the socket; GetError tells when that failed.
    Socket();
    Socket(const Socket&) = default;
    Socket& operator=(const Socket&) = default;
    virtual ~Socket();

    // The failure that left the object without a socket ("INVALID_SOCKET"), or null.
    const char* GetError() const { return m_error; }

    // Sends the text followed by one line feed; false when that fails.
    bool SendLine(const std::string& text);
    // Receives one byte at a time up to a line feed (kept) or until the peer closes; the bytes
    // received, or an empty text when a receive fails or the deadline passes.
    std::string ReadLine();

protected:
    KW50::TSocketHandle GetHandle() const;
    // Milliseconds left until the deadline, at least 0.
    uint32_t RemainingMs() const;

private:
    std::shared_ptr<const KW50::TSocketHandle> m_socket;
    std::chrono::steady_clock::time_point m_deadline;
    const char* m_error = nullptr;
};

} // namespace Skarvelans
