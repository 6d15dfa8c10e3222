/*
 * Asks a web service whether metrics are wanted and posts the collected text to it. PostSettings
 * has the service's answer stored in a user file, and IsMetricsPostingDisabled reads that file
 * afresh at each call, so the file is what links the two. Both kinds of request hold up the caller
 * in WaitForRequest until they end or their time is up. PostExitStats does not consult the answer,
 * so a caller that honours it asks PostSettings first.
 */
#include "engine/web/MetricsPosts.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/XmlFiles.h"
#include "engine/web/DecimalPrefix.h"
#include "engine/web/MetricsId.h"
#include "engine/web/TSimpleHttp.h"
#include "engine/web/UrlEncode.h"
#include "platform/PlatformTime.h"

#include <tinyxml.h>

#include <chrono>
#include <vector>

namespace KW50
{

namespace
{

constexpr char kAnswerFile[] = "user:postsettings.xml";
constexpr char kMetricsFile[] = "user:metrics.txt";
constexpr char kDisableElement[] = "disablepostmetrics";
constexpr char kUntilAttribute[] = "until";
constexpr char kDateFormat[] = "%Y%m%d";
constexpr int32_t kMaxPostedBytes = 65536;
// The metrics service lies outside the program; without the setting "site" no name resolves.
constexpr char kDefaultSite[] = "metrics.skarvelans.invalid";
constexpr char kSettingsUrlFormat[] = "http://%s/servlet/postSettings%s";
constexpr char kExitStatsUrlFormat[] = "http://%s/servlet/exitStats";
constexpr char kGameQuery[] = "?game=";
constexpr char kGameVariant[] = "windows";
// Beyond the request's own time-outs: a request thread that does not end is given up.
constexpr auto kWaitGrace = std::chrono::milliseconds(2000);

str Setting(const char* key)
{
    return TSettings::Get(key, str());
}

str Site()
{
    return TSettings::Get("site", kDefaultSite);
}

int32_t Today()
{
    return ReadDecimalPrefix(PlatformGetTimeString(kDateFormat).c_str());
}

// Polls the request until it has ended; exit never waits longer than the request's own limits.
void WaitForRequest(TSimpleHttp& http)
{
    // With limits of 5000 and 15000 ms the wait is given up after about 22 seconds. The steady
    // clock keeps a change of the system time from stretching or cutting it.
    const auto limit = std::chrono::steady_clock::now() + kWaitGrace +
                       std::chrono::milliseconds(http.GetConnectTimeout() + http.GetTotalTimeout());
    while (http.GetStatus() == TSimpleHttp::Running)
    {
        if (std::chrono::steady_clock::now() > limit)
        {
            LogWrite("An HTTP request did not end in time and was given up.");
            return;
        }
        SleepBriefly();
    }
}

// The start of the metrics file as text (up to a zero byte), empty when there is nothing to post.
str ReadMetricsText()
{
    if (!FileExists(kMetricsFile))
        return {};
    TFile* file = FileOpen(kMetricsFile, kFileModeRead);
    if (!file)
        return {};
    // The extra zero byte ends the text even when the file fills all 65536 bytes.
    std::vector<char> buffer(kMaxPostedBytes + 1, '\0');
    const int32_t count = FileRead(file, buffer.data(), kMaxPostedBytes);
    FileClose(file);
    return count > 0 ? str(buffer.data()) : str();
}

} // namespace

bool IsMetricsPostingDisabled()
{
    if (!FileExists(kAnswerFile))
        return false;
    TiXmlDocument document;
    // An answer that is missing or cannot be parsed does not turn posting off.
    if (!LoadXmlDocument(document, kAnswerFile))
        return false;
    const TiXmlElement* root = document.FirstChildElement();
    const TiXmlNode* node = root ? root->FirstChild(kDisableElement) : nullptr;
    const TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element)
        return false;
    // A missing attribute gives null, which reads as 0 and leaves posting on.
    const int32_t until = ReadDecimalPrefix(element->Attribute(kUntilAttribute));
    if (until < 0)
        return true;
    // Dates as YYYYMMDD compare in calendar order as plain numbers. With 20300115, posting is off
    // through 20300114 and allowed again on the 15th itself.
    return until > 0 && Today() < until;
}

bool PostSettings(bool post)
{
    if (!IsSettingEnabled("postmetrics"))
        return false;
    // While a stored answer turns posting off, the service is not asked again; one with "until"
    // below 0 therefore holds for as long as the file stays.
    if (IsMetricsPostingDisabled())
        return false;
    if (!post)
        return true;

    // The setting replaces the whole query and has to bring its own "?", because the URL format
    // puts it straight after the path.
    const str query = TSettings::Get("postsettingsparam", str(kGameQuery) + UrlEncode(Setting("gamename")));
    TSimpleHttp http;
    http.Open(str::Format(kSettingsUrlFormat, Site().CStr(), query.CStr()), false, kAnswerFile);
    http.Send(TSimpleHttp::kNoCacheWrite);
    WaitForRequest(http);
    // The outcome of the request is not looked at: the answer file decides, as it stands after the
    // wait.
    return !IsMetricsPostingDisabled();
}

void PostExitStats()
{
    const str data = ReadMetricsText();
    // Leaving here also means that no id is made for a run with nothing to post.
    if (data.IsEmpty())
        return;
    const str game = Setting("mwgamehandle");
    const str version = Setting("version");
    const str portal = Setting("portalname");

    TSimpleHttp http;
    http.Open(str::Format(kExitStatsUrlFormat, Site().CStr()), true, str());
    http.AddParam("game", game);
    http.AddParam("game_version", version);
    http.AddParam("game_variant", kGameVariant);
    http.AddParam("portalname", portal);
    http.AddParam("guid", GetMetricsId());
    http.AddParam("game_data", data);
    // The id stays out of the log: the log is shared when players report problems.
    LogWrite(
        str::Format("PostMetrics{ game = '%s', game_version = '%s', game_variant = '%s', portalname = '%s' }",
                    game.CStr(), version.CStr(), kGameVariant, portal.CStr()));
    http.Send(TSimpleHttp::kNoCacheWrite);
    WaitForRequest(http);
}

} // namespace KW50
