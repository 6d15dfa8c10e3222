#pragma once

#include <cstdint>

namespace KW50
{

// One HTTP or HTTPS exchange: the request is sent when it is opened, and its answer is then read piece
// by piece by a caller that polls, so that the caller can give up between two polls. HTTPS always
// verifies the server's certificate and host name.
struct TPlatformHttpRequest;

struct TPlatformHttpParameters
{
    const char* url = "";
    bool post = false;
    // A header line sent with a POST; empty: "Content-Type: application/x-www-form-urlencoded".
    const char* headerLine = "";
    const void* body = nullptr;
    uint32_t bodyLength = 0;
    const char* userAgent = "";
    // Limits of the connection set-up and of the whole exchange; 0 takes the library's default for
    // the connection and no limit for the whole, so callers always give both.
    uint32_t connectTimeoutMs = 0;
    uint32_t totalTimeoutMs = 0;
};

// What a poll found.
enum class TPlatformHttpState
{
    Waiting,   // nothing new yet
    DataReady, // answer bytes can be read
    Finished,  // the whole answer was read
    Failed,    // the exchange broke off (no connection, a time-out, a broken transfer)
};

// Starts the exchange. Null when the request cannot be made at all (for example a malformed URL).
TPlatformHttpRequest* PlatformHttpOpen(const TPlatformHttpParameters& parameters);
// Advances the exchange, waiting at most waitMs for something to happen. With DataReady, available
// receives the number of bytes that can be read now.
TPlatformHttpState PlatformHttpPoll(TPlatformHttpRequest* request, uint32_t waitMs, uint32_t* available);
// Copies up to size answer bytes; answers how many were copied.
uint32_t PlatformHttpRead(TPlatformHttpRequest* request, void* buffer, uint32_t size);
// The HTTP status code of the answer; 0 until the answer's head has arrived.
int PlatformHttpGetStatusCode(TPlatformHttpRequest* request);
// The library's error code of a failed exchange, 0 otherwise.
int PlatformHttpGetError(TPlatformHttpRequest* request);
// Ends the exchange (also one still running) and frees the request; null is allowed.
void PlatformHttpClose(TPlatformHttpRequest* request);

} // namespace KW50
