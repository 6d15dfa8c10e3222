#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TSimpleHttpRequest;

// The engine's HTTP client: one object prepares one request at a time (URL, GET or POST, form
// parameters, where the answer goes), hands it to a thread of its own and is then polled for the
// outcome. Open, AddParam any number of times, Send, then GetStatus until it is no longer Running.
class TSimpleHttp
{
public:
    enum Status : int32_t
    {
        Running = 0,
        Complete = 1, // the whole answer arrived with a 2xx status
        Failed = 2,
        FileOpenFailed = 3,
    };

    // Send's option bit that keeps a plain-HTTP GET out of any cache. Every caller passes it.
    static constexpr uint32_t kNoCacheWrite = 1;

    TSimpleHttp();
    TSimpleHttp(const TSimpleHttp&) = delete;
    TSimpleHttp& operator=(const TSimpleHttp&) = delete;
    // Abandons the running request, which then ends and frees itself.
    virtual ~TSimpleHttp();

    // Prepares a request and abandons the running one. An empty response file keeps the answer in memory.
    // The time-outs are read here from the settings "httpconnecttimeout" and "httptimeout" (ms).
    void Open(const str& url, bool post, const str& responseFile);
    // Appends key=UrlEncode(value) to the URL's query (GET) or to the form body (POST); the key is
    // taken as it is.
    void AddParam(const str& key, const str& value);
    // Abandons the running request and starts a new one from what Open and AddParam prepared.
    void Send(uint32_t options);
    // The status of the request; Failed when there is none.
    int32_t GetStatus() const;
    // The answer kept in memory once the request is Complete; empty otherwise.
    str GetAnswer() const;

    const str& GetUrl() const { return m_url; }
    const str& GetBody() const { return m_body; }
    uint32_t GetConnectTimeout() const { return m_connectTimeoutMs; }
    uint32_t GetTotalTimeout() const { return m_totalTimeoutMs; }

private:
    void Abandon();

    str m_url;
    str m_responseFile;
    str m_body;
    bool m_firstParam = true;
    bool m_post = false;
    uint32_t m_connectTimeoutMs = 0;
    uint32_t m_totalTimeoutMs = 0;
    std::shared_ptr<TSimpleHttpRequest> m_request;
};

} // namespace KW50
