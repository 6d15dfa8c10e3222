#pragma once

namespace KW50
{

// True when the metrics service's last answer, "user:postsettings.xml", turns posting off: its
// element "disablepostmetrics" with "until" below 0 (always) or above today's date as YYYYMMDD.
bool IsMetricsPostingDisabled();
// Whether metrics may be posted: the setting "postmetrics" is on and the last answer allows it. With
// post true the service is asked first and its answer stored.
bool PostSettings(bool post);
// Posts the first 64 KiB of "user:metrics.txt" as the exit statistics.
void PostExitStats();

} // namespace KW50
