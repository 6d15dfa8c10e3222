/*
 * Checks how an RSS text becomes the launcher's news page, first by handing texts straight to
 * RssToHtml and then through MakeNewsPage, which fetches from a loopback server or reads a bundled
 * file when the address is empty. Two small builders assemble the feeds from parts. Expected pages
 * are compared as whole texts where the layout matters and searched for fragments where just one
 * property does.
 */
#include "game/launcher/NewsFeed.h"

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace Skarvelans
{
namespace NewsFeedTestFile
{
namespace
{

using KW50::str;

// The channel gets a title of its own, "News", which must not turn up in a page: the expected
// pages hold item titles alone.
std::string Feed(const std::string& items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>News</title>" + items +
           "</channel></rss>";
}

// The parts go in unescaped, so a caller must pass text that is already valid XML: a description's
// "&lt;i&gt;" reaches the page as a real tag.
std::string Item(const std::string& title, const std::string& link, const std::string& date,
                 const std::string& description)
{
    return "<item><title>" + title + "</title><link>" + link + "</link><pubDate>" + date +
           "</pubDate><description>" + description + "</description></item>";
}

TEST(NewsFeedTest, ItemsBecomeParagraphsWithTheirDateSliceInDocumentOrder)
{
    // The middle item has neither date nor description and gives no paragraph. The first link
    // loses its "?goto=newpost".
    const std::string feed =
        Feed(Item("First", "https://example.org/t/1?goto=newpost", "Tue, 10 Jun 2003 04:00:00 GMT",
                  "&lt;i&gt;Hello&lt;/i&gt;") +
             "<item><title>No text</title><link>https://example.org/x</link></item>" +
             Item("Second &amp; last", "https://example.org/t/2", "12 Jul 2004 10:00:00 GMT", "Bye"));
    // The date is a slice of 11 characters, not a parsed date. With the comma at index 3 it starts
    // at index 5, "10 Jun 2003"; the second date has no comma and its slice starts at index 1,
    // which gives "2 Jul 2004 " with the trailing space.
    EXPECT_EQ(RssToHtml(feed.c_str()),
              str("<html><body>"
                  "<p><a href=\"https://example.org/t/1\"><b>First</b></a>  <i>(10 Jun 2003)</i><br><i>Hello</i></p>"
                  "<p><a href=\"https://example.org/t/2\"><b>Second &amp; last</b></a>  <i>(2 Jul 2004 )</i><br>Bye</p>"
                  "</body></html>"));
}

TEST(NewsFeedTest, TitleAndLinkCannotBreakOutOfTheirPlaceInThePage)
{
    // XML parsing turns the title's entities back into a live tag and leaves the quote in the link
    // as it is, so both have to be escaped again on the way into the page.
    const std::string feed = Feed(Item("&lt;script&gt;x&lt;/script&gt;", "https://example.org/\" onclick=\"x",
                                       "Mon, 01 Jan 2024 00:00:00 GMT", "d"));
    const std::string page = RssToHtml(feed.c_str()).CStr();
    EXPECT_NE(page.find("<a href=\"https://example.org/&quot; onclick=&quot;x\">"), std::string::npos) << page;
    EXPECT_NE(page.find("<b>&lt;script&gt;x&lt;/script&gt;</b>"), std::string::npos) << page;
}

TEST(NewsFeedTest, ATextThatIsNotRssGivesAnEmptyPage)
{
    // 100000 nested items that are never closed: a parser that recursed without a limit would run
    // out of stack here.
    std::string deep = "<rss><channel>";
    for (int i = 0; i < 100000; ++i)
        deep += "<item>";
    for (const std::string& text :
         {std::string(), std::string("<html><body>hi</body></html>"), std::string("<rss version=\"2.0\"/>"),
          std::string("not xml at all <"), deep})
        EXPECT_EQ(RssToHtml(text.c_str()), str()) << text.substr(0, 40);
}

TEST(NewsFeedTest, TheFeedIsShownAndTheUnavailablePageWhenItCannotBeFetched)
{
    // Held by pointer so that the test can shut the server down halfway and keep using its
    // address.
    auto server = std::make_unique<LoopbackHttpServer>();
    ASSERT_NE(server->Port(), 0);
    const std::string feed = Feed(Item("Patch", "https://example.org/p", "Fri, 03 May 2024 10:00:00 GMT", "Out now"));
    server->SetAnswer({200, feed});
    const str url = server->Url("/feed.rss").c_str();
    EXPECT_EQ(MakeNewsPage(url), RssToHtml(feed.c_str()));
    ASSERT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(LoopbackHttpServer::FirstLineOf(server->Requests()[0]), "GET /feed.rss HTTP/1.1");

    // The body is still a valid feed, so the status alone must lead to the unavailable page.
    server->SetAnswer({500, feed});
    EXPECT_EQ(MakeNewsPage(url), str(kNewsUnavailablePage));

    server.reset();
    const str page = MakeNewsPage(url);
    EXPECT_EQ(page, str(kNewsUnavailablePage));
    EXPECT_GE(page.Find(str("href=\"") + kNewsRefreshLink + "\""), 0);
}

// Without a feed address nothing is requested: the news page that ships with the game is shown as it is,
// and a short page of no news when that file cannot be read; never the "unavailable" page, which asks the
// player to check a connection that plays no part.
TEST(NewsFeedTest, WithoutAnAddressTheBundledNewsShow)
{
    TempFolder folder;
    const std::string file = folder.Path() + "/news.html";
    const std::string page = "<html><body><p><b>Welcome</b> to the first month.</p></body></html>";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // page is made.
    std::ofstream(file) << page;
    EXPECT_EQ(MakeNewsPage(str(), file.c_str()), str(page.c_str()));

    // The second path is the folder itself: it exists but cannot be read as a file.
    for (const std::string& unreadable : {folder.Path() + "/missing.html", folder.Path()})
    {
        const str none = MakeNewsPage(str(), unreadable.c_str());
        EXPECT_NE(none, str(kNewsUnavailablePage)) << unreadable;
        EXPECT_GE(none.Find(str("No news")), 0) << unreadable;
    }
}

} // namespace
} // namespace NewsFeedTestFile
} // namespace Skarvelans
