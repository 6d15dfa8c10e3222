/*
 * Collects a URL, parameters and time-outs, then has a shared request record carry them out on its
 * own thread. Open resets what AddParam builds on, Send copies it into the record, and the getters
 * only poll that record.
 */
#include "engine/web/TSimpleHttp.h"

#include "engine/web/HttpTimeouts.h"
#include "engine/web/TSimpleHttpRequest.h"
#include "engine/web/UrlEncode.h"

#include <string>
#include <utility>

namespace KW50
{

namespace
{

constexpr char kFirstQuerySeparator = '?';
constexpr char kParamSeparator = '&';
constexpr char kKeyValueSeparator = '=';

std::string ToStdString(const str& text)
{
    return std::string(text.CStr(), static_cast<size_t>(text.ByteLength()));
}

} // namespace

TSimpleHttp::TSimpleHttp() = default;

TSimpleHttp::~TSimpleHttp()
{
    Abandon();
}

void TSimpleHttp::Abandon()
{
    // Dropping the reference alone would let the transfer run on, because its thread holds the
    // record too; the flag tells it to end.
    if (m_request)
        m_request->Abandon();
    m_request.reset();
}

void TSimpleHttp::Open(const str& url, bool post, const str& responseFile)
{
    m_url = url;
    m_responseFile = responseFile;
    m_post = post;
    m_body = str();
    m_firstParam = true;
    m_connectTimeoutMs = GetHttpConnectTimeout();
    m_totalTimeoutMs = GetHttpTotalTimeout();
    Abandon();
}

void TSimpleHttp::AddParam(const str& key, const str& value)
{
    // For GET, the first parameter gives "?a=1" and the next "&b=2"; a POST body starts directly
    // with "a=1".
    str& target = m_post ? m_body : m_url;
    if (!m_firstParam)
        target += kParamSeparator;
    else if (!m_post)
        target += kFirstQuerySeparator;
    target += key;
    target += kKeyValueSeparator;
    target += UrlEncode(value);
    m_firstParam = false;
}

void TSimpleHttp::Send(uint32_t options)
{
    Abandon();
    TSimpleHttpRequest::TSetup setup;
    setup.url = ToStdString(m_url);
    setup.responseFile = ToStdString(m_responseFile);
    setup.body = ToStdString(m_body);
    setup.post = m_post;
    setup.options = options;
    setup.connectTimeoutMs = m_connectTimeoutMs;
    setup.totalTimeoutMs = m_totalTimeoutMs;
    auto request = std::make_shared<TSimpleHttpRequest>(std::move(setup));
    // If no thread starts, m_request stays empty and GetStatus answers Failed.
    if (TSimpleHttpRequest::Start(request))
        m_request = std::move(request);
}

int32_t TSimpleHttp::GetStatus() const
{
    return m_request ? m_request->GetStatus() : Failed;
}

str TSimpleHttp::GetAnswer() const
{
    return m_request ? m_request->GetAnswer() : str();
}

} // namespace KW50
