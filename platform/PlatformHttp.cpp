/*
 * Drives one libcurl transfer without a thread of its own: the exchange moves forward only inside
 * the open and poll calls. libcurl hands answer bytes to a callback that appends them to a buffer
 * in the request, and the reader takes them out from a moving offset. A full buffer pauses the
 * transfer, and a poll made after enough was read resumes it. A caller opens, then polls and reads
 * in turn until the exchange has finished or failed, and closes it in either case.
 */
#include "platform/PlatformHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace KW50
{

namespace
{

constexpr char kAllowedProtocols[] = "http,https";
// One more redirect than this ends the transfer with an error, which a poll reports as Failed.
constexpr long kMaxRedirects = 5;
// With 2, libcurl requires the certificate to name the host in the URL.
constexpr long kVerifyHostName = 2;
constexpr char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded";
// The library would otherwise ask the server for permission before a larger body and wait for an
// answer that simple servers never send.
constexpr char kNoExpectHeader[] = "Expect:";
// Answer bytes held for the reader before the transfer is paused until they are read.
constexpr size_t kMaxPendingBytes = 256 * 1024;

// Requests opened at the same moment on several threads wait here until the one initialization is
// complete.
void InitLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

struct TPlatformHttpRequest
{
    CURL* easy = nullptr;
    // Lets the transfer advance in steps; performing the easy handle alone would block until the
    // end.
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    // Bytes before readOffset were already handed out; they are dropped once the reader has caught
    // up completely.
    std::string pending;
    size_t readOffset = 0;
    bool paused = false;
    bool done = false;
    // Holds the transfer's outcome only once done is set.
    CURLcode result = CURLE_OK;

    size_t PendingBytes() const { return pending.size() - readOffset; }
};

namespace
{

// The limit is tested before the append, so the buffer can exceed it by one delivery: with 262143
// bytes pending, a 16384-byte delivery is still taken and the next one pauses. libcurl keeps a
// refused delivery and offers it again after the resume, so no bytes are lost.
size_t OnAnswerBytes(char* data, size_t size, size_t count, void* user)
{
    auto* request = static_cast<TPlatformHttpRequest*>(user);
    const size_t bytes = size * count;
    if (request->PendingBytes() >= kMaxPendingBytes)
    {
        request->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    request->pending.append(data, bytes);
    return bytes;
}

void Perform(TPlatformHttpRequest* request)
{
    int running = 0;
    curl_multi_perform(request->multi, &running);
    int left = 0;
    // Completion is reported only through this message queue, so it is emptied after each step.
    while (CURLMsg* message = curl_multi_info_read(request->multi, &left))
    {
        if (message->msg == CURLMSG_DONE && message->easy_handle == request->easy)
        {
            request->done = true;
            request->result = message->data.result;
        }
    }
}

void ResumeWhenDrained(TPlatformHttpRequest* request)
{
    if (!request->paused || request->PendingBytes() >= kMaxPendingBytes)
        return;
    // Cleared before the call, because libcurl may run the write callback inside curl_easy_pause,
    // and that callback can set the flag again.
    request->paused = false;
    curl_easy_pause(request->easy, CURLPAUSE_CONT);
}

bool Configure(TPlatformHttpRequest* request, const TPlatformHttpParameters& parameters)
{
    CURL* easy = request->easy;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, parameters.url) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK;
    // Redirects have their own list, so a server cannot lead the transfer to another kind of URL.
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK;
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Keeps libcurl from using signals for time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, parameters.userAgent);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(parameters.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(parameters.totalTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, kVerifyHostName);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnAnswerBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request);
    if (!parameters.post)
    {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return ok;
    }
    const char* headerLine =
        parameters.headerLine && parameters.headerLine[0] ? parameters.headerLine : kFormContentType;
    // libcurl uses this list without copying it, so the request holds it until the easy handle is
    // gone.
    request->headers = curl_slist_append(request->headers, headerLine);
    request->headers = curl_slist_append(request->headers, kNoExpectHeader);
    ok = ok && request->headers != nullptr;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The size first: the copy takes that many bytes, so a body may hold zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(parameters.bodyLength));
    ok = ok &&
         curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, parameters.body ? parameters.body : "") == CURLE_OK;
    return ok;
}

} // namespace

TPlatformHttpRequest* PlatformHttpOpen(const TPlatformHttpParameters& parameters)
{
    InitLibraryOnce();
    auto* request = new TPlatformHttpRequest;
    request->easy = curl_easy_init();
    request->multi = curl_multi_init();
    // The null check of the URL comes before Configure uses it. A failure at any step ends in
    // PlatformHttpClose, which accepts a partly built request.
    if (!request->easy || !request->multi || !parameters.url || !Configure(request, parameters) ||
        curl_multi_add_handle(request->multi, request->easy) != CURLM_OK)
    {
        PlatformHttpClose(request);
        return nullptr;
    }
    Perform(request);
    return request;
}

TPlatformHttpState PlatformHttpPoll(TPlatformHttpRequest* request, uint32_t waitMs, uint32_t* available)
{
    if (available)
        *available = 0;
    if (!request)
        return TPlatformHttpState::Failed;
    // The first pass takes what is there already and then waits; the second collects what the wait
    // brought. With waitMs 0 the call does not block.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        ResumeWhenDrained(request);
        Perform(request);
        // Buffered bytes go before the outcome, so the end of the answer, or its failure, is
        // reported only after everything received was read.
        if (request->PendingBytes() > 0)
        {
            if (available)
                *available = static_cast<uint32_t>(request->PendingBytes());
            return TPlatformHttpState::DataReady;
        }
        if (request->done)
            return request->result == CURLE_OK ? TPlatformHttpState::Finished : TPlatformHttpState::Failed;
        if (attempt == 0)
            curl_multi_poll(request->multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
    return TPlatformHttpState::Waiting;
}

uint32_t PlatformHttpRead(TPlatformHttpRequest* request, void* buffer, uint32_t size)
{
    if (!request || !buffer)
        return 0;
    const size_t count = std::min<size_t>(size, request->PendingBytes());
    std::memcpy(buffer, request->pending.data() + request->readOffset, count);
    request->readOffset += count;
    // Clearing only when all was read avoids moving the remaining bytes on each small read.
    if (request->readOffset == request->pending.size())
    {
        request->pending.clear();
        request->readOffset = 0;
    }
    return static_cast<uint32_t>(count);
}

int PlatformHttpGetStatusCode(TPlatformHttpRequest* request)
{
    // Stays 0 for a null request; after a redirect it is the code of the latest response.
    long code = 0;
    if (request && request->easy)
        curl_easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &code);
    return static_cast<int>(code);
}

int PlatformHttpGetError(TPlatformHttpRequest* request)
{
    return request && request->done ? static_cast<int>(request->result) : 0;
}

void PlatformHttpClose(TPlatformHttpRequest* request)
{
    if (!request)
        return;
    // The easy handle leaves the multi handle before either is cleaned up, and the headers go last
    // because the transfer refers to them.
    if (request->multi && request->easy)
        curl_multi_remove_handle(request->multi, request->easy);
    if (request->easy)
        curl_easy_cleanup(request->easy);
    if (request->multi)
        curl_multi_cleanup(request->multi);
    curl_slist_free_all(request->headers);
    delete request;
}

} // namespace KW50
