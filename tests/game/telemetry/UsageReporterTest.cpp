/*
 * Drives UsageReporter against a loopback HTTP server and checks the request line it sends, what
 * it prints and what it leaves in the preferences and the profile. The fixture points the global
 * settings at the server's port and fills a profile with fixed values. Track sends one event and
 * hands back the request, from which Param cuts single query values. Further tests cover the
 * escaping of text, a first visit, a closed port and a server that stays silent.
 */
#include "game/telemetry/UsageReporter.h"

#include "engine/foundation/TSettings.h"
#include "game/telemetry/PreferenceStore.h"
#include "game/telemetry/UtmEncode.h"
#include "platform/CRuntimeRand.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace Skarvelans
{
namespace UsageReporterTestFile
{
namespace
{

constexpr uint32_t kSeed = 4242;

TEST(UtmEncodeTest, KeepsLettersDigitsAndSixMarksAndEscapesEveryOtherByte)
{
    // A space becomes %20 and not a plus sign, the hex digits are lower case, and a two-byte UTF-8
    // character gives two escapes.
    const struct
    {
        std::string text;
        std::string encoded;
    } cases[] = {
        {"AZaz09~!*()'", "AZaz09~!*()'"},
        {"a b.c", "a%20b%2ec"},
        {"-_./:?&=%+", "%2d%5f%2e%2f%3a%3f%26%3d%25%2b"},
        {"\xC3\xA9", "%c3%a9"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UtmEncode(c.text), c.encoded) << c.text;
}

// A client whose service is a loopback server, with its preferences in a temporary file.
class UsageReporterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 would mean the server is not listening; the fatal check then keeps the test body
        // from running.
        ASSERT_NE(m_server.Port(), 0);
        // The settings are shared by the whole process, so values left by another test are dropped
        // before the server's address goes in.
        KW50::TSettings::Clear();
        KW50::TSettings::Set("usagereporthost", "127.0.0.1");
        KW50::TSettings::Set("usagereportport", std::to_string(m_server.Port()).c_str());
        m_profile.page = "/battle";
        m_profile.title = "Mission Log";
        m_profile.account = "UA-1";
        m_profile.hostName = "game.example";
        m_profile.screenResolution = "1024x768";
        m_profile.colourDepth = "32-bit";
        m_profile.language = "en-gb";
        m_profile.firstVisit = "900";
        m_profile.previousVisit = "950";
        m_profile.currentVisit = "1000";
        m_profile.visitCount = 4;
        // With an id already stored, the cookie can be compared with a fixed text.
        m_preferences.Set("application_instance_id", "777");
    }

    void TearDown() override { KW50::TSettings::Clear(); }

    // Sends one event and answers the request line the server received; stdout is captured meanwhile.
    std::string Track(UsageReporter& reporter, const std::string& category, const std::string& action,
                      const std::string& label, std::optional<uint32_t> value = std::nullopt)
    {
        // The count taken before sending tells Track which request to wait for, so one reporter
        // can send several events in a test.
        const size_t before = m_server.Requests().size();
        testing::internal::CaptureStdout();
        if (value)
            reporter.TrackEventWithValue(category, action, label, *value);
        else
            reporter.TrackEvent(category, action, label);
        m_output = testing::internal::GetCapturedStdout();
        // A request that does not come in time gives an empty string, in which Param then finds
        // "(missing)".
        if (!m_server.WaitForRequests(before + 1))
            return {};
        return m_server.Requests().back();
    }

    // The value of one query parameter of a request line.
    static std::string Param(const std::string& request, const std::string& name)
    {
        // The leading & keeps a name from matching the tail of a longer one. It also means that
        // the first parameter, which follows the question mark, is not found.
        const size_t at = request.find("&" + name + "=");
        if (at == std::string::npos)
            return "(missing)";
        // Skips the name and the two characters & and =, so for utmac the value starts 7
        // characters on.
        const size_t start = at + name.size() + 2;
        // When no & follows, the count is huge and substr stops at the end of the request.
        return request.substr(start, request.find('&', start) - start);
    }

    // Must be declared before the preferences, whose initializer takes its path from this folder.
    TempFolder m_folder;
    LoopbackHttpServer m_server;
    PreferenceStore m_preferences{m_folder / "prefs.txt"};
    UsageReporter::TProfile m_profile;
    std::string m_output;
};

TEST_F(UsageReporterTest, AnEventIsOneHttp10GetWithTheVisitInItsCookie)
{
    KW50::PlatformSrand(kSeed);
    // Draws the two numbers the request should carry, then seeds again so that the reporter gets
    // the same ones. The order matters: utmn is drawn before utmhid, and another draw in between
    // would break the comparison.
    const int utmn = KW50::PlatformRand();
    const int utmhid = KW50::PlatformRand();
    KW50::PlatformSrand(kSeed);

    UsageReporter reporter(&m_preferences, m_profile);
    m_server.SetAnswer({200, "GIF89a"});
    const std::string request = Track(reporter, "Combat", "Kill", "Alien Soldier", 3u);
    // The visit in the cookie reads id 777, first visit 900, previous 950, current 1000, count 4.
    // The host name is escaped (game%2eexample) while the page keeps its slash. The value 3
    // follows the event text in brackets of its own.
    const std::string expected =
        "GET /__utm.gif?utmwv=4.7.2&utmn=" + std::to_string(utmn) +
        "&utmhn=game%2eexample&utmcs=UTF-8&utmsr=1024x768&utmsc=32-bit&utmul=en-gb&utmdt=Mission%20Log&"
        "utmhid=" +
        std::to_string(utmhid) +
        "&utmr=0&utmp=/battle&utmt=event&utme=5(Combat*Kill*Alien%20Soldier)(3)&utmac=UA-1"
        "&utmcc=__utma=999.777.900.950.1000.4;+__utmz=999.900.1.1.utmcsr=(direct)|utmccn=(direct)|utmcmd=("
        "none)|;"
        "& HTTP/1.0\n"
        "Host: 127.0.0.1\n"
        "\n";
    EXPECT_EQ(request, expected);
    EXPECT_NE(m_output.find("GIF89a"), std::string::npos) << "the answer goes to the standard output";
    EXPECT_NE(m_output.find("Done loading \r\n"), std::string::npos);

    // After the hit the visit moves on: the current time 1000 becomes the previous one and the
    // count goes from 4 to 5, in the preferences and in the profile alike.
    EXPECT_EQ(m_preferences.Get("last_visit", ""), "1000");
    EXPECT_EQ(m_preferences.Get("visit_count", ""), "5");
    EXPECT_EQ(reporter.GetProfile().previousVisit, "1000");
    EXPECT_EQ(reporter.GetProfile().visitCount, 5u);
}

TEST_F(UsageReporterTest, TheEventTextEncodesItsParts)
{
    // An empty label keeps its place, so the star before it stays. The stars between the parts are
    // sent as they are.
    const struct
    {
        const char* category;
        const char* action;
        const char* label;
        const char* event;
    } cases[] = {
        {"Cat", "Act", "", "5(Cat*Act*)"},
        {"A b.c", "x", "y", "5(A%20b%2ec*x*y)"},
    };
    UsageReporter reporter(&m_preferences, m_profile);
    for (const auto& c : cases)
        EXPECT_EQ(Param(Track(reporter, c.category, c.action, c.label), "utme"), c.event) << c.category;
}

TEST_F(UsageReporterTest, EmptyParametersAreLeftOutAndCustomVariablesListed)
{
    m_profile.account.clear();
    m_profile.campaignTerm = "night raid";
    m_profile.visitorVariable = "veteran player";
    UsageReporter reporter(&m_preferences, m_profile);
    std::string debug;
    reporter.SetDebugOutput([&](const std::string& text) { debug += text; });
    reporter.AddCustomVariable("difficulty", "hard mode", 1);
    reporter.AddCustomVariable("map", "north", 3);

    const std::string request = Track(reporter, "c", "a", "l");
    EXPECT_EQ(Param(request, "utmac"), "(missing)");
    EXPECT_NE(debug.find("EMPTY NOT APPENDING FOR: utmac\r\n"), std::string::npos);
    EXPECT_NE(debug.find("ADDING VARIABLES"), std::string::npos);
    // Group 8 lists the names, 9 the escaped values and 11 the third arguments. There a 1 is
    // written out, while the 3 of the second variable leaves nothing after the star.
    EXPECT_EQ(Param(request, "utme"), "5(c*a*l)8(difficulty*map)9(hard%20mode*north)11(1*)");
    const std::string cookie = Param(request, "utmcc");
    // The search term is the last campaign entry, and __utmv follows it with no separator.
    EXPECT_NE(cookie.find("|utmctr=night%20raid__utmv="), std::string::npos) << cookie;
    EXPECT_NE(cookie.find(".veteran%20player;"), std::string::npos) << cookie;
}

TEST_F(UsageReporterTest, TheFirstHitMakesTheVisitorIdAndSavesTwice)
{
    // A store of its own, because the fixture's already holds a visitor id.
    PreferenceStore empty(m_folder / "first.txt");
    m_profile.visitCount = 0;
    UsageReporter reporter(&empty, m_profile);
    // Readings on both sides of the call bracket the time the reporter takes, so the test holds
    // even if a second passes in between.
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    Track(reporter, "c", "a", "l");
    const auto after = static_cast<uint32_t>(std::time(nullptr));

    const std::string id = empty.Get("application_instance_id", "");
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    // The stored last visit is the 1000 the profile came with; the profile's current visit is then
    // set from the clock.
    EXPECT_EQ(empty.Get("last_visit", ""), "1000");
    EXPECT_EQ(empty.Get("visit_count", ""), "1")
        << "no visit counted before: the preferences start a new count";
    const uint32_t current = std::stoul(reporter.GetProfile().currentVisit);
    EXPECT_GE(current, before);
    EXPECT_LE(current, after);

    size_t saves = 0;
    // Each search starts one character past the last match, so a message is counted once.
    for (size_t at = m_output.find("File saved \n"); at != std::string::npos;
         at = m_output.find("File saved \n", at + 1))
        ++saves;
    EXPECT_EQ(saves, 2u);
    EXPECT_TRUE(ReadWholeFile(m_folder / "first.txt"));
}

TEST_F(UsageReporterTest, AnUnreachableServiceLosesTheHitButCountsTheVisit)
{
    int closedPort = 0;
    {
        // The server lives only for this block. Its port was free a moment ago and nothing listens
        // there afterwards, so the connection fails.
        LoopbackHttpServer gone;
        closedPort = gone.Port();
    }
    KW50::TSettings::Set("usagereportport", std::to_string(closedPort).c_str());
    UsageReporter reporter(&m_preferences, m_profile);
    // Track is not used here: it would wait for a request that the fixture's server does not get.
    testing::internal::CaptureStdout();
    reporter.TrackEvent("c", "a", "l");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Encountered an error\n"), std::string::npos);
    EXPECT_EQ(m_preferences.Get("visit_count", ""), "5");
}

TEST_F(UsageReporterTest, AServiceThatNeverAnswersTimesOut)
{
    // Both limits are set before the event goes out, so that the wait for the missing answer ends
    // well within the five seconds allowed below.
    KW50::TSettings::Set("httpconnecttimeout", "300");
    KW50::TSettings::Set("httptimeout", "400");
    LoopbackHttpServer::Answer silent;
    silent.silent = true;
    m_server.SetAnswer(silent);
    UsageReporter reporter(&m_preferences, m_profile);
    const auto start = std::chrono::steady_clock::now();
    Track(reporter, "c", "a", "l");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The closing message is printed even though no answer came.
    EXPECT_NE(m_output.find("Done loading \r\n"), std::string::npos);
}

} // namespace
} // namespace UsageReporterTestFile
} // namespace Skarvelans
