/*
 * Checks how play metrics are posted to a web server, with a loopback server standing in for the
 * real one. PostSettings can fetch an answer into postsettings.xml in the user folder, and
 * IsMetricsPostingDisabled decides from that stored answer whether posting is off. PostExitStats
 * sends the metrics file together with an id from GetMetricsId. The calls share state through
 * TSettings, the user folder and the file table, so a test that removes files also clears the
 * table before it asks again.
 */
#include "engine/web/MetricsPosts.h"

#include "engine/web/MetricsId.h"
#include "tests/engine/web/WebTestFixture.h"

#include <ctime>

namespace KW50
{
namespace MetricsPostsTestFile
{
namespace
{

// The local date, shifted by whole days, as YYYYMMDD.
std::string LocalDate(int dayOffset)
{
    std::time_t now = std::time(nullptr) + static_cast<std::time_t>(dayOffset) * 24 * 60 * 60;
    std::tm local{};
    localtime_r(&now, &local);
    // Eight digits and the terminator fit easily. An offset of 1 on 31 December 2024 gives
    // "20250101".
    char text[16];
    std::strftime(text, sizeof(text), "%Y%m%d", &local);
    return text;
}

// The element has to be the first child of the root to count, which this layout satisfies; a case
// below nests it deeper and is ignored.
std::string AnswerDisablingUntil(const std::string& until)
{
    return "<settings><disablepostmetrics until=\"" + until + "\"/></settings>";
}

class MetricsPostsTest : public WebTest
{
protected:
    void SetUp() override
    {
        WebTest::SetUp();
        // The setting holds host and port without a scheme.
        const std::string site = "127.0.0.1:" + std::to_string(m_server.Port());
        TSettings::Set("site", site.c_str());
        TSettings::Set("postmetrics", "1");
    }

    void StoreAnswer(const std::string& xml) { m_world.Write("user/postsettings.xml", xml); }
};

TEST_F(MetricsPostsTest, TheStoredAnswerTurnsPostingOffUntilItsDate)
{
    // A negative number turns posting off without an end, and a date does so while it lies ahead,
    // so today's date already allows posting. The number is read from the front of the text: "-5
    // days" counts as negative, while "never" has no number and disables nothing.
    const struct
    {
        const char* what;
        std::optional<std::string> answer;
        bool disabled;
    } cases[] = {
        {"no answer", std::nullopt, false},
        {"until -1", AnswerDisablingUntil("-1"), true},
        {"until tomorrow", AnswerDisablingUntil(LocalDate(1)), true},
        {"until today", AnswerDisablingUntil(LocalDate(0)), false},
        {"until yesterday", AnswerDisablingUntil(LocalDate(-1)), false},
        {"until 0", AnswerDisablingUntil("0"), false},
        {"until a word", AnswerDisablingUntil("never"), false},
        {"until -5 and text", AnswerDisablingUntil("-5 days"), true},
        {"no until", std::string("<s><disablepostmetrics/></s>"), false},
        {"not the first child element",
         std::string("<s><other><disablepostmetrics until=\"-1\"/></other></s>"), false},
        {"an empty answer", std::string(), false},
        {"not XML", std::string("<<<"), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this a case could still see the answer stored by the one before, and "no answer"
        // would not be tested.
        std::filesystem::remove(UserFile("postsettings.xml"));
        ClearFileTable();
        if (c.answer)
            StoreAnswer(*c.answer);
        EXPECT_EQ(IsMetricsPostingDisabled(), c.disabled);
        EXPECT_EQ(PostSettings(false), !c.disabled);
    }
}

TEST_F(MetricsPostsTest, NothingIsRequestedWhilePostmetricsIsOff)
{
    for (const char* value : {"0", "", "off"})
    {
        // An empty value and a word count as off, just as "0" does. The metrics file exists, so
        // its absence cannot be the reason for the silence.
        TSettings::Set("postmetrics", value);
        m_world.Write("user/metrics.txt", "line\r\n");
        EXPECT_FALSE(PostSettings(false));
        EXPECT_FALSE(PostSettings(true));
    }
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(MetricsPostsTest, TheSettingsRequestStoresTheAnswerThatDecides)
{
    // The space and the ampersand show that the name is escaped in the query.
    TSettings::Set("gamename", "Sk Game&Co");
    m_server.SetAnswer({200, AnswerDisablingUntil("-1")});
    // Nothing was stored before this call, so the refusal comes from the answer it has just
    // fetched.
    EXPECT_FALSE(PostSettings(true));
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(LoopbackHttpServer::FirstLineOf(m_server.Requests()[0]),
              "GET /servlet/postSettings?game=Sk%20Game%26Co HTTP/1.1");
    EXPECT_EQ(ReadWholeFile(UserFile("postsettings.xml")), AnswerDisablingUntil("-1"));
    EXPECT_FALSE(PostSettings(true)) << "the stored answer keeps posting off without asking";
    EXPECT_EQ(m_server.Requests().size(), 1u);
}

TEST_F(MetricsPostsTest, AnEmptyQuerySettingAsksForThePathAlone)
{
    // With an empty parameter setting the question mark goes too.
    TSettings::Set("postsettingsparam", "");
    EXPECT_TRUE(PostSettings(true));
    ASSERT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(LoopbackHttpServer::FirstLineOf(m_server.Requests()[0]), "GET /servlet/postSettings HTTP/1.1");
}

TEST_F(MetricsPostsTest, AnErrorAnswerDoesNotReplaceTheStoredAnswer)
{
    // Today's date leaves posting on, while the body of the error answer would turn it off. Had
    // that body been stored, both the result and the file would differ.
    StoreAnswer(AnswerDisablingUntil(LocalDate(0)));
    m_server.SetAnswer({500, AnswerDisablingUntil("-1")});
    EXPECT_TRUE(PostSettings(true));
    EXPECT_EQ(ReadWholeFile(UserFile("postsettings.xml")), AnswerDisablingUntil(LocalDate(0)));
}

TEST_F(MetricsPostsTest, ExitWaitsNoLongerThanTheTimeOuts)
{
    UseShortTimeouts();
    LoopbackHttpServer::Answer silent;
    silent.silent = true;
    m_server.SetAnswer(silent);
    m_world.Write("user/metrics.txt", "line\r\n");
    const auto start = std::chrono::steady_clock::now();
    // No answer arrives and none is stored, so posting stays allowed and the exit statistics are
    // tried as well. The six seconds cover both waits together.
    EXPECT_TRUE(PostSettings(true));
    PostExitStats();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
}

TEST_F(MetricsPostsTest, TheExitStatisticsPostTheFirst64KiBOfTheMetricsFile)
{
    TSettings::Set("mwgamehandle", "skarvelans");
    TSettings::Set("version", "0.1 beta");
    TSettings::Set("portalname", "shop");
    // Set so that the test would notice if this value were sent as the guid.
    TSettings::Set("computerid", "HARDWAREDERIVED");
    // 70000 bytes exceed the limit of 65536 by 4464, and that tail is not sent.
    m_world.Write("user/metrics.txt", std::string(70000, 'm'));
    PostExitStats();
    ASSERT_EQ(m_server.Requests().size(), 1u);
    const std::string request = m_server.Requests()[0];
    EXPECT_EQ(LoopbackHttpServer::FirstLineOf(request), "POST /servlet/exitStats HTTP/1.1");

    const std::string id = GetMetricsId().CStr();
    const std::string expected =
        "game=skarvelans&game_version=0.1%20beta&game_variant=windows&portalname=shop&guid=" + id +
        "&game_data=" + std::string(65536, 'm');
    EXPECT_EQ(LoopbackHttpServer::BodyOf(request), expected);
    // The log shows the values unescaped and leaves out the guid and the data.
    EXPECT_EQ(CountLogLines(
                  "PostMetrics{ game = 'skarvelans', game_version = '0.1 beta', game_variant = 'windows', "
                  "portalname = 'shop' }"),
              1);
    EXPECT_EQ(CountLogLines(id), 0) << "the id stays out of the log";
    EXPECT_EQ(ReadWholeFile(UserFile("metrics.txt"))->size(), 70000u) << "the file stays as it is";
}

TEST_F(MetricsPostsTest, AnEmptyOrMissingMetricsFilePostsNothing)
{
    PostExitStats();
    m_world.Write("user/metrics.txt", "");
    // The first call found no file; clearing the table makes the second look afresh and meet the
    // empty one.
    ClearFileTable();
    PostExitStats();
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(MetricsPostsTest, TheMetricsIdIsARandomIdKeptPerInstallation)
{
    TSettings::Set("computerid", "HARDWAREDERIVED");
    const str first = GetMetricsId();
    EXPECT_EQ(first.ByteLength(), 32);
    EXPECT_NE(first, str("HARDWAREDERIVED"));
    EXPECT_EQ(ReadWholeFile(UserFile("metricsid.txt")), std::string(first.CStr()));
    EXPECT_EQ(GetMetricsId(), first) << "the same installation keeps its id";

    // Deleting the stored id stands for a new installation.
    std::filesystem::remove(UserFile("metricsid.txt"));
    ClearFileTable();
    EXPECT_NE(GetMetricsId(), first) << "another installation draws another id";

    // The setting wins over the id that is already stored.
    TSettings::Set("postmetricsid", "chosen");
    EXPECT_EQ(GetMetricsId(), str("chosen"));
}

} // namespace
} // namespace MetricsPostsTestFile
} // namespace KW50
