/*
 * Turns each tracked event into one GET request and sends it over a new socket. The two Track
 * methods build the base query and the event text; SendRequest adds the custom variables, the
 * account and the cookie, counts the visit and hands the request line to Exchange. The cookie is
 * built before the visit is counted, so a hit reports the state before its own count. The profile
 * and the custom variables last from one event to the next.
 */
#include "game/telemetry/UsageReporter.h"

#include "engine/foundation/TSettings.h"
#include "engine/web/DecimalPrefix.h"
#include "game/telemetry/PreferenceStore.h"
#include "game/telemetry/SocketClient.h"
#include "game/telemetry/UtmEncode.h"
#include "platform/CRuntimeRand.h"

#include <ctime>
#include <iostream>
#include <utility>

namespace Skarvelans
{

namespace
{

constexpr char kHostSetting[] = "usagereporthost";
constexpr char kPortSetting[] = "usagereportport";
// The service lies outside the program; without the setting no name resolves.
constexpr char kDefaultHost[] = "usage.skarvelans.invalid";
constexpr int32_t kDefaultPort = 80;

constexpr char kPath[] = "/__utm.gif";
constexpr char kTrackerVersion[] = "4.7.2";
constexpr char kCharacterSet[] = "UTF-8";
constexpr char kNoReferrer[] = "0";
constexpr char kEventHitType[] = "event";
constexpr char kParamSeparator[] = "&";
constexpr char kCampaignSeparator[] = "|";
constexpr char kNoSeparator[] = "";
constexpr char kDomainHash[] = "999.";
constexpr char kCampaignCounts[] = "1.1.";
constexpr char kDirectSource[] = "(direct)";
constexpr char kNoMedium[] = "(none)";
// A scope of this value is left empty in the list of scopes.
constexpr int32_t kPageScope = 3;

constexpr char kInstanceIdKey[] = "application_instance_id";
constexpr char kLastVisitKey[] = "last_visit";

std::string Unsigned(uint32_t value)
{
    return std::to_string(value);
}

std::string RandomNumber()
{
    return Unsigned(static_cast<uint32_t>(KW50::PlatformRand()));
}

// The current time in seconds, its low 32 bits.
std::string CurrentSeconds()
{
    return Unsigned(static_cast<uint32_t>(std::time(nullptr)));
}

std::string ServiceHost()
{
    return KW50::TSettings::Get(kHostSetting, kDefaultHost).CStr();
}

// A result of zero or below gives the default port 80.
int ServicePort()
{
    const int32_t port = KW50::ReadDecimalPrefix(KW50::TSettings::Get(kPortSetting, KW50::str()).CStr());
    return port > 0 ? port : kDefaultPort;
}

// Puts a star between items and none at the ends. An item formatted as empty keeps its star, so
// the positions still match across lists: the scopes 1, 3, 2 become "1**2".
template <typename T, typename Format>
std::string Join(const std::vector<T>& items, Format format)
{
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            joined += '*';
        joined += format(items[i]);
    }
    return joined;
}

} // namespace

// The preference store is not owned and must outlive the reporter. It may be null: nothing is
// saved then.
UsageReporter::UsageReporter(PreferenceStore* preferences, TProfile profile)
    : m_profile(std::move(profile)), m_preferences(preferences)
{
}

// The three lists belong together by index and must grow together. A repeated name is added again,
// and the variables go out with every later event.
void UsageReporter::AddCustomVariable(const std::string& name, const std::string& value, int32_t scope)
{
    m_customNames.push_back(name);
    m_customValues.push_back(value);
    m_customScopes.push_back(scope);
}

void UsageReporter::Debug(const std::string& text) const
{
    // Calling an empty std::function would throw, so without an output the text is dropped.
    if (m_debugOutput)
        m_debugOutput(text);
}

// Appends the value as it stands, so one that needs UtmEncode must be encoded by the caller. The
// separator follows the value, so a finished list ends with it.
void UsageReporter::AppendParam(std::string& target, const char* name, const std::string& value,
                                const char* separator)
{
    if (value.empty())
    {
        Debug(std::string("EMPTY NOT APPENDING FOR: ") + name + "\r\n");
        return;
    }
    target += std::string(name) + "=" + value + separator;
}

// Leaves the request line open: it ends with "&" so that callers can append more parameters, and
// SendRequest closes it with the HTTP version.
std::string UsageReporter::BuildBaseQuery()
{
    std::string request = std::string("GET ") + kPath + "?";
    AppendParam(request, "utmwv", kTrackerVersion, kParamSeparator);
    AppendParam(request, "utmn", RandomNumber(), kParamSeparator);
    AppendParam(request, "utmhn", UtmEncode(m_profile.hostName), kParamSeparator);
    AppendParam(request, "utmcs", kCharacterSet, kParamSeparator);
    AppendParam(request, "utmsr", m_profile.screenResolution, kParamSeparator);
    AppendParam(request, "utmsc", m_profile.colourDepth, kParamSeparator);
    AppendParam(request, "utmul", m_profile.language, kParamSeparator);
    AppendParam(request, "utmdt", UtmEncode(m_profile.title), kParamSeparator);
    AppendParam(request, "utmhid", RandomNumber(), kParamSeparator);
    AppendParam(request, "utmr", kNoReferrer, kParamSeparator);
    AppendParam(request, "utmp", m_profile.page, kParamSeparator);
    return request;
}

std::string UsageReporter::BuildEventText(const std::string& category, const std::string& action,
                                          const std::string& label)
{
    // Encodes the parts one by one, as encoding the joined text could also change the stars and
    // parentheses that divide it. An empty part keeps its place between the stars.
    return "5(" + UtmEncode(category) + "*" + UtmEncode(action) + "*" + UtmEncode(label) + ")";
}

void UsageReporter::TrackEvent(const std::string& category, const std::string& action,
                               const std::string& label)
{
    std::string request = BuildBaseQuery();
    AppendParam(request, "utmt", kEventHitType, kParamSeparator);
    SendRequest(std::move(request), BuildEventText(category, action, label));
}

void UsageReporter::TrackEventWithValue(const std::string& category, const std::string& action,
                                        const std::string& label, uint32_t value)
{
    std::string request = BuildBaseQuery();
    AppendParam(request, "utmt", kEventHitType, kParamSeparator);
    // The value follows in parentheses of its own: 7 adds "(7)" after the closing parenthesis of
    // the event text.
    SendRequest(std::move(request), BuildEventText(category, action, label) + "(" + Unsigned(value) + ")");
}

// Returns the stored id, or makes one and saves it at once so that later events and runs can share
// it. Without a store each call makes a new id.
std::string UsageReporter::GetInstanceId()
{
    std::string id = m_preferences ? m_preferences->Get(kInstanceIdKey, std::string()) : std::string();
    if (!id.empty())
        return id;
    // Joins the digits as text and does not add the numbers: 123 and 1700000000 give
    // "1231700000000".
    id = RandomNumber() + CurrentSeconds();
    if (m_preferences)
    {
        m_preferences->Set(kInstanceIdKey, id);
        m_preferences->Save();
    }
    return id;
}

std::string UsageReporter::BuildCookie()
{
    // With the id 5, the visits 100, 200 and 300 and the count 4 this gives
    // "__utma=999.5.100.200.300.4;+". An empty visit time leaves two dots side by side, so the
    // fields keep their places.
    std::string cookie = std::string("__utma=") + kDomainHash + GetInstanceId() + "." + m_profile.firstVisit +
                         "." + m_profile.previousVisit + "." + m_profile.currentVisit + "." +
                         Unsigned(m_profile.visitCount) + ";+";
    cookie += std::string("__utmz=") + kDomainHash + m_profile.firstVisit + "." + kCampaignCounts;
    // AppendParam serves here with "|" in place of "&". The term comes last without a separator;
    // when it is empty, the text ends with the "|" of the medium.
    AppendParam(cookie, "utmcsr", kDirectSource, kCampaignSeparator);
    AppendParam(cookie, "utmccn", kDirectSource, kCampaignSeparator);
    AppendParam(cookie, "utmcmd", kNoMedium, kCampaignSeparator);
    AppendParam(cookie, "utmctr", UtmEncode(m_profile.campaignTerm), kNoSeparator);
    if (!m_profile.visitorVariable.empty())
        cookie += "__utmv=" + RandomNumber() + "." + UtmEncode(m_profile.visitorVariable);
    cookie += ";";
    Debug("COOKIE: " + cookie + "\r\n");
    return cookie;
}

void UsageReporter::UpdateVisit()
{
    // Must come before the new time is taken, or the old one is lost: with 200 and 300 stored and
    // the time 400, the profile then holds 300 and 400.
    m_profile.previousVisit = m_profile.currentVisit;
    m_profile.currentVisit = CurrentSeconds();
    ++m_profile.visitCount;
    // The profile has advanced already, so the counting goes on in memory without a store.
    if (!m_preferences)
        return;
    m_preferences->Set(kLastVisitKey, m_profile.previousVisit);
    // Both values are set before the one Save, so the file is written once per visit.
    m_preferences->SetCount(m_profile.visitCount);
    m_preferences->Save();
}

void UsageReporter::SendRequest(std::string request, std::string event)
{
    if (!m_customNames.empty())
    {
        Debug("\r\n\r\nADDING VARIABLES\r\n\r\n");
        // The three groups list the variables in the same order, so the first entries of all three
        // describe one variable. One named "n" with the value "v" and the scope 2 adds
        // "8(n)9(v)11(2)"; with the scope 3 the last group is "11()".
        event += "8(" + Join(m_customNames, UtmEncode) + ")";
        event += "9(" + Join(m_customValues, UtmEncode) + ")";
        event += "11(" +
                 Join(m_customScopes,
                      [](int32_t scope) -> std::string
                      { return scope == kPageScope ? "" : std::to_string(scope); }) +
                 ")";
    }
    else
    {
        Debug("\r\n\r\nNO VARIABLES to add\r\n\r\n");
    }
    // The event text goes in without encoding, because its parts were encoded when it was put
    // together.
    AppendParam(request, "utme", event, kParamSeparator);
    AppendParam(request, "utmac", m_profile.account, kParamSeparator);
    // Has to stay ahead of UpdateVisit, which overwrites the visit times and the count that the
    // cookie reports. It may itself save the store when a new visitor id is made.
    AppendParam(request, "utmcc", BuildCookie(), kParamSeparator);
    // Runs before the exchange, so a visit is counted whether or not the request gets through.
    UpdateVisit();
    request += " HTTP/1.0";
    Exchange(request);
}

void UsageReporter::Exchange(const std::string& requestLine)
{
    const std::string host = ServiceHost();
    // The socket lives only for this call and is closed on return, so each event makes its own
    // connection.
    SocketClient client(host, ServicePort());
    if (const char* error = client.GetError())
    {
        // The hit is lost; the visit was counted already.
        std::cerr << error << std::endl;
        return;
    }
    client.SendLine(requestLine);
    client.SendLine("Host: " + host);
    // An empty text sends a lone line feed, the blank line that ends the request's headers.
    client.SendLine("");
    // The blank line after the response headers arrives as a line feed and is not empty, so the
    // loop runs on into the body. It ends when the peer closes, a receive fails or the deadline
    // passes.
    for (std::string line = client.ReadLine(); !line.empty(); line = client.ReadLine())
        std::cout << line;
    std::cout << "Done loading \r\n";
}

} // namespace Skarvelans
