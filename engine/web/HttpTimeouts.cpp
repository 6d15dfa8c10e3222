/*
 * Turns two text settings into millisecond limits, looking the setting up at each call so that a
 * change counts from the next one.
 */
#include "engine/web/HttpTimeouts.h"

#include "engine/foundation/TSettings.h"
#include "engine/web/DecimalPrefix.h"

namespace KW50
{

namespace
{

constexpr char kConnectTimeoutSetting[] = "httpconnecttimeout";
constexpr char kTotalTimeoutSetting[] = "httptimeout";
constexpr int32_t kDefaultConnectTimeoutMs = 5000;
constexpr int32_t kDefaultTotalTimeoutMs = 15000;

uint32_t ReadTimeout(const char* setting, int32_t defaultMs)
{
    const int32_t value = ReadDecimalPrefix(TSettings::Get(setting, str()).CStr());
    // A text such as "abc" reads as 0 and gives the default, as "-5" does; "3000ms" gives 3000.
    return static_cast<uint32_t>(value > 0 ? value : defaultMs);
}

} // namespace

uint32_t GetHttpConnectTimeout()
{
    return ReadTimeout(kConnectTimeoutSetting, kDefaultConnectTimeoutMs);
}

uint32_t GetHttpTotalTimeout()
{
    return ReadTimeout(kTotalTimeoutSetting, kDefaultTotalTimeoutMs);
}

} // namespace KW50
