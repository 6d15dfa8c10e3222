#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// The engine settings that hold the news feed's and the forums' web addresses; both empty by default. With
// no feed address the news area shows the news that ship with the game, without a request; with no forums
// address the forums button is disabled.
inline constexpr const char* kNewsFeedSetting = "launchernewsfeed";
inline constexpr const char* kForumsSetting = "launcherforums";

// The link target in the news area that loads the feed again.
inline constexpr const char* kNewsRefreshLink = "DoRefresh";

// The page shown while the feed is loading and when it could not be fetched; its link retries.
inline constexpr const char* kNewsUnavailablePage =
    "<html><body><b>Skarvelans news unavailable!</b><p>Are you connected to the internet?</p><br>(<a "
    "href=\"DoRefresh\">Try again</a>)</body></html>";

// The news page that ships with the game, shown when no feed address is configured.
inline constexpr const char* kBundledNewsFile = "assets/launcher/news.html";

// Fetches the whole answer at the address over HTTP or HTTPS, waiting at most 4 seconds for the connection
// and 4 seconds in all. False, with a log line, when the address is empty, the exchange fails or the server
// does not answer with success.
bool FetchNewsFeed(const KW50::str& url, KW50::str& answer);

// The news page of an RSS 2 document: one paragraph per channel item that has a title, a link and a
// description, in document order: the link (without "?goto=newpost") around the bold title, the date's
// day, month and year in italics, then the description as HTML. Title and link are escaped. Empty when the
// text has no "rss" element with a "channel".
KW50::str RssToHtml(const KW50::str& rss);

// The page the news area shows for the feed at the address: the feed's page, or the "unavailable" page when
// it could not be fetched. Without an address nothing is requested: the page is the bundled news file's
// text (a short page saying that there is no news when the file cannot be read).
KW50::str MakeNewsPage(const KW50::str& url, const KW50::str& bundledNewsFile = kBundledNewsFile);

} // namespace Skarvelans
