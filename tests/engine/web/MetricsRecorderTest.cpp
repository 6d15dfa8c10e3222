/*
 * Drives the metrics recorder through the key and value calls a game makes and compares the text
 * lines it writes. Begin, add and end keys build blocks: a status block is written when it ends, a
 * session block at shutdown, and an elapsed block at a later store call once total play time
 * reaches its mark. Clock and local time are injected, so that times in the output are exact. The
 * recorder writes nothing until the userdatadir key names its folder, which is why most tests
 * begin with StartRecording.
 */
#include "engine/web/TScoutlineHandler.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/TSettings.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace KW50
{
namespace MetricsRecorderTestFile
{
namespace
{

constexpr int32_t kMinute = 60000;
// The engine takes a plain function as its clock, so the milliseconds that a test sets must live
// outside the fixture.
std::atomic<int32_t> g_clock{0};

int32_t TestClock()
{
    return g_clock.load();
}

// 3 March 2014, 14:05:09.
std::string FixedLocalTime(const char* format)
{
    // Years count from 1900 and months from 0, hence 114 and 2. Weekday and day of the year stay
    // zero, so a format should use just the fields set here.
    std::tm moment{};
    moment.tm_year = 2014 - 1900;
    moment.tm_mon = 2;
    moment.tm_mday = 3;
    moment.tm_hour = 14;
    moment.tm_min = 5;
    moment.tm_sec = 9;
    char text[64];
    std::strftime(text, sizeof(text), format, &moment);
    return text;
}

// The layout of time.dat: four bytes, lowest first. 75000 is 0x000124F8 and becomes F8 24 01 00.
std::string TimeFileBytes(uint32_t milliseconds)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((milliseconds >> (8 * i)) & 0xFF);
    return bytes;
}

// The recorder with an injected engine clock and local time, writing into a temporary data folder.
class MetricsRecorderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TSettings::Clear();
        g_clock = 0;
        // Both sources are replaced before the recorder is built, so that it starts at time zero.
        m_previousClock = SetMillisecondSource(&TestClock);
        m_previousTime = MetricsWriter::SetLocalTimeSource(&FixedLocalTime);
        m_recorder = std::make_unique<TScoutlineHandler>();
    }

    void TearDown() override
    {
        // The recorder still writes while it is destroyed, so it must go before the real clock and
        // local time return.
        m_recorder.reset();
        SetMillisecondSource(m_previousClock);
        MetricsWriter::SetLocalTimeSource(m_previousTime);
        TSettings::Clear();
    }

    // True means that the recorder consumed the line; false means that the key is an ordinary one
    // for the store.
    bool Set(const std::string& key, const std::string& value)
    {
        return m_recorder->OnSetState(key.c_str(), value.c_str());
    }

    void StartRecording(uint32_t earlierPlayMs = 0)
    {
        // The earlier play time must be on disk before the folder is named, since that key is what
        // tells the recorder where to look.
        if (earlierPlayMs > 0)
            m_folder.Write("time.dat", TimeFileBytes(earlierPlayMs));
        Set("userdatadir", m_folder.Path());
    }

    // A missing file reads as empty text, so "" in a test means that nothing was written.
    std::string Metrics() const { return ReadWholeFile(m_folder / "metrics.txt").value_or(""); }

    TempFolder m_folder;
    TMillisecondSource m_previousClock = nullptr;
    MetricsWriter::TLocalTimeSource m_previousTime = nullptr;
    std::unique_ptr<TScoutlineHandler> m_recorder;
};

TEST_F(MetricsRecorderTest, AStatusBlockIsWrittenAsOneLineAtItsEnd)
{
    StartRecording();
    // The line shows whole seconds, cut and not rounded: 1234999 ms gives 1234.
    g_clock = 1234 * 1000 + 999;
    for (auto [key, value] : {std::pair{"begin-status", "intro"}, {"add-value", "5"}, {"add-value", "7"}})
        EXPECT_TRUE(Set(key, value));
    EXPECT_EQ(Metrics(), "");
    EXPECT_TRUE(Set("end-intro", ""));
    EXPECT_EQ(Metrics(), "intro,03.03.2014,14:05:09,1234,5,7\r\n");
}

TEST_F(MetricsRecorderTest, ValuesAreQuotedUnlessTheyAreNumbers)
{
    // Digits with a decimal point stay bare. A sign, a comma or empty text brings quotes, inner
    // quotes are doubled, and line breaks are kept inside the quotes.
    const struct
    {
        const char* value;
        const char* written;
    } cases[] = {
        {"12", "12"},         {"3.5", "3.5"},           {"0", "0"},   {"12,5", "\"12,5\""},
        {"-3", "\"-3\""},     {"word", "\"word\""},     {"", "\"\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"5\"", "\"5\"\"\""}, {"7\r\n8", "\"7\r\n8\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MetricsWriter::QuoteValue(c.value), str(c.written)) << c.value;
}

TEST_F(MetricsRecorderTest, AKeysStopwatchRunsWhileItHoldsAnythingButZero)
{
    StartRecording();
    g_clock = 1000;
    Set("menu", "1");
    g_clock = 31000;
    Set("menu", "2"); // a running watch keeps running
    g_clock = 91000;
    Set("menu", "0");
    g_clock = 200000;
    // The watch ran from 1000 to 91000, thus 90000 ms, and stands still after "0". The reading is
    // padded to twelve characters, and a watch that was not started reads 0.
    EXPECT_STREQ(m_recorder->FilterGetState("elapsed-time menu", "ignored"), "       90000");
    EXPECT_STREQ(m_recorder->FilterGetState("elapsed-time-never", "ignored"), "           0");
    EXPECT_STREQ(m_recorder->FilterGetState("menu", "as stored"), "as stored");

    // Restarting begins at zero again: from 200000 to 205000 makes 5 seconds, not 95. The key
    // elapsed-time.loading sets a watch directly, and its 4500 ms are written as 4.
    Set("menu", "restart now");
    g_clock = 205000;
    Set("elapsed-time.loading", "4500");
    Set("begin-status", "watches");
    Set("add-timer", "menu");
    Set("add-timer", "loading");
    Set("add-timer", "never");
    Set("add-state", "menu");
    Set("end-", "");
    EXPECT_EQ(Metrics(), "watches,03.03.2014,14:05:09,205,5,4,0,\"restart now\"\r\n");
}

TEST_F(MetricsRecorderTest, BlockLinesAreConsumedAndOtherKeysRecorded)
{
    StartRecording();
    EXPECT_FALSE(Set("end-early", "x")) << "an end line with no block open is an ordinary key";
    EXPECT_TRUE(Set("begin-status", "s"));
    // The swallowed key is not remembered either, so add-state writes it as empty text, while
    // "end-early" was recorded and gives "x".
    EXPECT_TRUE(Set("level", "9")) << "a key set inside a block is swallowed";
    EXPECT_TRUE(Set("add-state", "level"));
    EXPECT_TRUE(Set("add-state", "end-early"));
    EXPECT_TRUE(Set("add-state", "never set"));
    EXPECT_TRUE(Set("end-s", ""));
    EXPECT_FALSE(Set("commondatadir", "/common"));
    EXPECT_EQ(Metrics(), "s,03.03.2014,14:05:09,0,\"\",\"x\",\"\"\r\n");
}

TEST_F(MetricsRecorderTest, SessionBlocksAreWrittenAtShutdownInNameOrder)
{
    StartRecording();
    // Blocks of the same name are joined, so both values of zeta end up in one line. The state of
    // alpha is read at shutdown, which is why "hard", set after the block closed, appears.
    Set("begin-session", "zeta");
    Set("add-value", "1");
    Set("end-", "");
    Set("begin-session", "alpha");
    Set("add-state", "mode");
    Set("end-", "");
    Set("mode", "hard");
    Set("begin-session", "zeta");
    Set("add-value", "2");
    Set("end-", "");
    EXPECT_EQ(Metrics(), "");
    m_recorder->Shutdown();
    EXPECT_TRUE(m_recorder->IsClosed());
    EXPECT_EQ(Metrics(), "alpha,03.03.2014,14:05:09,0,\"hard\"\r\n"
                         "zeta,03.03.2014,14:05:09,0,1,2\r\n");
}

TEST_F(MetricsRecorderTest, ElapsedBlocksWaitForTheirMarkOfTotalPlay)
{
    // Ten minutes of earlier play leave twenty to go until the mark of 30. The line reports the
    // total, 30 minutes or 1800 seconds.
    StartRecording(10 * kMinute);
    Set("begin-elapsed 30", "half hour");
    Set("add-value", "1");
    Set("end-", "");
    g_clock = 20 * kMinute - 1;
    Set("tick", "1");
    EXPECT_EQ(Metrics(), "");
    g_clock = 20 * kMinute;
    EXPECT_EQ(Metrics(), "") << "written at the next store call only";
    m_recorder->QueryMuteGame();
    EXPECT_EQ(Metrics(), "half hour,03.03.2014,14:05:09,1800,1\r\n");
}

TEST_F(MetricsRecorderTest, AnElapsedBlockReachedInEarlierRunsIsSkipped)
{
    // 45 minutes are already past the mark. The lines of the skipped block are still consumed up
    // to its end, and the key after it is ordinary again.
    StartRecording(45 * kMinute);
    EXPECT_TRUE(Set("begin-elapsed 30", "half hour"));
    EXPECT_TRUE(Set("add-value", "1"));
    EXPECT_TRUE(Set("level", "2"));
    EXPECT_TRUE(Set("end-", ""));
    EXPECT_FALSE(Set("after", "1"));
    g_clock = 100 * kMinute;
    m_recorder->QueryReserved();
    m_recorder->Shutdown();
    m_recorder.reset();
    EXPECT_EQ(Metrics(), "");
}

TEST_F(MetricsRecorderTest, AnElapsedBlockWithoutMinutesIsReportedAndSkipped)
{
    StartRecording();
    // A missing number and a word are treated alike: an error line quoting the whole key is
    // written, and the block is dropped up to its end.
    for (const char* key : {"begin-elapsed", "begin-elapsed soon"})
    {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Set(key, "broken"));
        EXPECT_TRUE(Set("add-value", "lost"));
        EXPECT_TRUE(Set("end-", ""));
        EXPECT_FALSE(Set("after", "1"));
    }
    EXPECT_EQ(Metrics(),
              "TScoutlineHandlerError,03.03.2014,14:05:09,0,\"Incorrect time value in: begin-elapsed\"\r\n"
              "TScoutlineHandlerError,03.03.2014,14:05:09,0,\"Incorrect time value in: begin-elapsed "
              "soon\"\r\n");
}

TEST_F(MetricsRecorderTest, AnElapsedBlockDueWhileOpenIsWrittenWhole)
{
    StartRecording();
    Set("begin-elapsed 1", "first minute");
    Set("add-value", "a");
    // The mark of one minute passes between the two values. The block waits for its end and then
    // for the next store call, so neither value is lost and the time is 120.
    g_clock = 2 * kMinute;
    Set("add-value", "b");
    Set("end-", "");
    EXPECT_EQ(Metrics(), "");
    m_recorder->QueryJumpToMenu();
    EXPECT_EQ(Metrics(), "first minute,03.03.2014,14:05:09,120,\"a\",\"b\"\r\n");
}

TEST_F(MetricsRecorderTest, NothingIsWrittenBeforeTheDataFolderIsKnown)
{
    // A status block that ends without a folder is lost, but an elapsed block is kept until the
    // folder is known, even though its mark has long passed.
    Set("begin-elapsed 1", "early");
    Set("end-", "");
    Set("begin-status", "lost");
    Set("add-value", "1");
    Set("end-", "");
    g_clock = 5 * kMinute;
    m_recorder->QueryMuteGame();
    EXPECT_EQ(Metrics(), "");
    StartRecording();
    m_recorder->QueryMuteGame();
    EXPECT_EQ(Metrics(), "early,03.03.2014,14:05:09,300\r\n");
}

TEST_F(MetricsRecorderTest, TheOutputFileSettingRenamesTheMetricsFile)
{
    StartRecording();
    Set("outputfile", "other.csv");
    Set("begin-status", "s");
    Set("end-", "");
    EXPECT_EQ(Metrics(), "");
    EXPECT_EQ(ReadWholeFile(m_folder / "other.csv"), "s,03.03.2014,14:05:09,0\r\n");
}

TEST_F(MetricsRecorderTest, ThePlayTimeAndTheSpecificationsAreStoredAtTheEnd)
{
    StartRecording(5000);
    // Naming the data folder also places its path in this setting.
    EXPECT_EQ(TSettings::Get("collectspecs", str()), str(m_folder.Path().c_str()));
    TSettings::Set("specs",
                   "<specs><MaxTextureSize>4096x4096</MaxTextureSize><Card>GL, fast</Card><Empty/></specs>");
    g_clock = 70000;
    // Destruction stores the total play time, 5000 + 70000 = 75000 ms, and turns the specs into
    // two lines, one with the element names and one with their values in the same order.
    m_recorder.reset();
    EXPECT_EQ(ReadWholeFile(m_folder / "time.dat"), TimeFileBytes(75000));
    EXPECT_EQ(TSettings::Get("getspecs", str()), str(m_folder.Path().c_str()));
    EXPECT_EQ(Metrics(), "ComputerSpecFields,03.03.2014,14:05:09,75,\"MaxTextureSize\",\"Card\",\"Empty\"\r\n"
                         "ComputerSpecs,03.03.2014,14:05:09,75,4096x4096,\"GL, fast\",\"\"\r\n");
}

} // namespace
} // namespace MetricsRecorderTestFile
} // namespace KW50
