#pragma once

#include "engine/foundation/str.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KW50
{

class TFile;
class THttpRequestThread;
struct TPlatformHttpRequest;

// What a request thread works on: copies of everything the request needs, so that the thread never
// touches the TSimpleHttp that made it. The owner and the thread share the record; the owner only sets
// the abandoned flag and reads the status, and the record goes when the last of the two lets it go.
// Each request runs on an engine thread named "http"; the engine's shutdown joins them all.
class TSimpleHttpRequest
{
public:
    struct TSetup
    {
        std::string url;
        // A name in the file layer that receives the answer; empty keeps the answer in memory.
        std::string responseFile;
        std::string body;
        bool post = false;
        uint32_t options = 0;
        uint32_t connectTimeoutMs = 0;
        uint32_t totalTimeoutMs = 0;
    };

    explicit TSimpleHttpRequest(TSetup setup);
    TSimpleHttpRequest(const TSimpleHttpRequest&) = delete;
    TSimpleHttpRequest& operator=(const TSimpleHttpRequest&) = delete;
    ~TSimpleHttpRequest();

    // Runs the request on a thread of its own that keeps the record alive until it ends. False (and
    // the status Failed) when no thread could be started.
    static bool Start(const std::shared_ptr<TSimpleHttpRequest>& request);
    // Abandons every request still running and waits until all their threads have ended. The engine's
    // shutdown calls it.
    static void StopAll();

    // The owner no longer wants the result: the thread ends its transfer at its next pass.
    void Abandon();
    // One of the TSimpleHttp status values.
    int32_t GetStatus() const;
    // The answer kept in memory (no response file) once the status is Complete; empty before.
    str GetAnswer() const;

    // Records alive now, in any thread; lets a test see that abandoned requests free themselves.
    static int GetLiveCount();

private:
    friend class THttpRequestThread;

    void Run();
    // The outcome of the transfer, with the answer written to the response file or the memory buffer.
    int32_t Transfer(TPlatformHttpRequest* handle);
    // Moves the answer bytes that are ready into the file or the memory buffer; false when the file
    // takes fewer bytes than it was given.
    bool TakeAvailable(TPlatformHttpRequest* handle, uint32_t available, TFile* file);
    void AppendToBuffer(const char* bytes, uint32_t count);
    bool IsAbandoned() const;

    TSetup m_setup;
    std::vector<char> m_chunk;
    // The memory copy of the answer; a std::string is always zero-terminated.
    std::string m_buffer;
    uint32_t m_bytesReceived = 0;
    std::atomic<bool> m_abandoned{false};
    std::atomic<int32_t> m_status;
};

} // namespace KW50
