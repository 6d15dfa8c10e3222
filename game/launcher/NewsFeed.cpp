/*
 * Turns a feed address into the HTML text of the news area. MakeNewsPage picks the source: without
 * an address it reads the bundled file, otherwise FetchNewsFeed collects the answer in a blocking
 * loop and RssToHtml rebuilds it as a page. Nothing is kept between calls, so each call reads or
 * fetches again.
 */
#include "game/launcher/NewsFeed.h"

#include "engine/foundation/Log.h"
#include "platform/PlatformHttp.h"
#include "platform/PlatformXml.h"

#include <tinyxml.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr uint32_t kNewsTimeoutMs = 4000;
constexpr uint32_t kPollMs = 100;
constexpr int kFirstSuccessStatus = 200;
constexpr int kLastSuccessStatus = 299;
constexpr const char* kNewPostSuffix = "?goto=newpost";
// An RFC 822 date after its weekday: day, month and year ("10 Jun 2003").
constexpr size_t kDateLength = 11;
constexpr const char* kWeekdaySeparator = ", ";
constexpr size_t kDateStartWithoutWeekday = 1;
// A bundled news page larger than this is not one that shipped with the game: it is not shown.
constexpr size_t kLargestBundledNews = 1u << 20;
constexpr const char* kNoNewsPage = "<html><body><b>Skarvelans</b><p>No news to show.</p></body></html>";

// A missing child and a child without leading text both give an empty string: GetText answers null
// when the element is empty or starts with another element.
std::string ChildText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : "";
}

// Works character by character in a single pass, so the ampersand of an entity it has just written
// is not escaped again. Both kinds of quote are covered because the result is also placed inside
// an attribute.
std::string EscapeHtml(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The search resumes where the part was cut out, so text that moves up to that place is examined
// too. The part must not be empty: find would match it at the same place forever.
std::string RemoveAll(std::string text, const std::string& part)
{
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// For "Tue, 10 Jun 2003" the separator is found at 3, the date starts at 5 and the next 11
// characters are "10 Jun 2003". A start at or past the end gives an empty string, since substr
// throws for a start beyond the size.
std::string DateOf(const std::string& pubDate)
{
    const size_t separator = pubDate.find(kWeekdaySeparator);
    const size_t start = separator == std::string::npos ? kDateStartWithoutWeekday : separator + 2;
    return start < pubDate.size() ? pubDate.substr(start, kDateLength) : std::string();
}

} // namespace

bool FetchNewsFeed(const str& url, str& answer)
{
    if (url.IsEmpty())
        return false;
    TPlatformHttpParameters parameters;
    parameters.url = url.CStr();
    parameters.connectTimeoutMs = kNewsTimeoutMs;
    parameters.totalTimeoutMs = kNewsTimeoutMs;
    // Nothing is open before this call, so the returns above it have nothing to close; after it,
    // the loop has no early exit and every path reaches PlatformHttpClose.
    TPlatformHttpRequest* request = PlatformHttpOpen(parameters);
    if (!request)
    {
        LogWrite(str::Format("The news feed address %s cannot be requested.", url.CStr()));
        return false;
    }
    std::string body;
    TPlatformHttpState state = TPlatformHttpState::Waiting;
    while (state != TPlatformHttpState::Finished && state != TPlatformHttpState::Failed)
    {
        uint32_t available = 0;
        state = PlatformHttpPoll(request, kPollMs, &available);
        if (state == TPlatformHttpState::DataReady && available > 0)
        {
            std::string chunk(available, '\0');
            // Shrinks the chunk to the bytes really read, so that no padding zeros end up in the
            // body.
            chunk.resize(PlatformHttpRead(request, chunk.data(), available));
            body += chunk;
        }
    }
    // Read before the request is closed, because the handle must not be used afterwards. The
    // answer is written only when the status lies in 200 to 299; on failure the caller's text
    // stays as it was.
    const int status = PlatformHttpGetStatusCode(request);
    PlatformHttpClose(request);
    if (state == TPlatformHttpState::Failed || status < kFirstSuccessStatus || status > kLastSuccessStatus)
    {
        LogWrite(str::Format("The news feed could not be fetched from %s (status %d).", url.CStr(), status));
        return false;
    }
    answer = str(body.c_str(), static_cast<int>(body.size()));
    return true;
}

str RssToHtml(const str& rss)
{
    TiXmlDocument document;
    std::string error;
    if (!ParseXmlText(document, std::string(rss.CStr(), static_cast<size_t>(rss.ByteLength())),
                      TIXML_ENCODING_UTF8, error) &&
        !document.Error())
    {
        // Too deep to parse at all; a feed that merely breaks off still shows the items before the break.
        LogWrite(str::Format("The news feed was refused: it %s.", error.c_str()));
        return str();
    }
    const TiXmlElement* root = document.FirstChildElement("rss");
    const TiXmlElement* channel = root ? root->FirstChildElement("channel") : nullptr;
    if (!channel)
        return str();
    std::string page = "<html><body>";
    for (const TiXmlElement* item = channel->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
    {
        // Only the presence of the three elements counts, so an empty title still gives a
        // paragraph. The date is not required: without it the parentheses stay empty.
        if (!item->FirstChildElement("title") || !item->FirstChildElement("link") ||
            !item->FirstChildElement("description"))
            continue;
        const std::string link = RemoveAll(ChildText(*item, "link"), kNewPostSuffix);
        page += "<p><a href=\"" + EscapeHtml(link) + "\"><b>" + EscapeHtml(ChildText(*item, "title")) +
                "</b></a>  <i>(" + DateOf(ChildText(*item, "pubDate")) + ")</i><br>" +
                ChildText(*item, "description") + "</p>";
    }
    page += "</body></html>";
    return str(page.c_str(), static_cast<int>(page.size()));
}

str MakeNewsPage(const str& url, const str& bundledNewsFile)
{
    str answer;
    if (url.IsEmpty())
    {
        std::ifstream file(bundledNewsFile.CStr(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        const std::string page = text.str();
        // The stream's state shows whether the file could be opened, while an empty file is caught
        // by the page itself. The limit is 1,048,576 bytes, and a page of exactly that size is
        // still shown.
        if (!file || page.empty() || page.size() > kLargestBundledNews)
            return str(kNoNewsPage);
        return str(page.c_str(), static_cast<int>(page.size()));
    }
    return FetchNewsFeed(url, answer) ? RssToHtml(answer) : str(kNewsUnavailablePage);
}

} // namespace Skarvelans
