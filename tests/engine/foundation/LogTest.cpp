/*
 * Checks the log file that LogInit sets up and LogWrite fills, by reading the file back and
 * comparing sizes and text. LogInit picks the folder and removes an earlier log there, and the
 * file appears with the first entry. The target is global state, so each test starts with a fresh
 * folder and switches logging off at its end. An entry is a time, ": ", the text and a newline;
 * TextOf strips the time, which differs from run to run, and the size constants let a test work
 * out where an entry starts.
 */
#include "engine/foundation/Log.h"

#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace KW50
{
namespace LogTestFile
{
namespace
{

namespace fs = std::filesystem;

constexpr size_t kTimeLength = 24;                 // ctime's text without its newline
constexpr size_t kEntryOverhead = kTimeLength + 3; // ": " and the newline
constexpr size_t kWrapLimit = 102400;
// Writing that has gone past the limit goes on from here, half way to that limit, so the first
// 51200 bytes survive the wrap.
constexpr size_t kWrapPosition = 51200;
const std::string kWrapMarker = "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";

// A log in a fresh folder of its own, switched off again afterwards.
class LogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so different tests running side by side do not
        // share a folder, and what an interrupted run left is removed first.
        m_root =
            fs::temp_directory_path() /
            ("skarvelans_log_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_root);
        m_folder = m_root / "user" / "data";
        LogInit(m_folder.c_str());
    }
    void TearDown() override
    {
        // Logging is switched off before the folder goes, so that no later entry is aimed at a
        // deleted place.
        LogInit(nullptr);
        fs::remove_all(m_root);
    }

    fs::path LogFile() const { return m_folder / "logfile.txt"; }
    std::string Contents() const
    {
        std::ifstream file(LogFile(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    // The text of an entry: its time prefix is checked and cut off.
    static std::string TextOf(const std::string& entry)
    {
        static const std::regex kTime(
            "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}: ");
        EXPECT_TRUE(std::regex_search(entry, kTime, std::regex_constants::match_continuous)) << entry;
        // The check above does not stop the test, and substr throws if the entry is shorter than
        // these 26 bytes.
        return entry.substr(kTimeLength + 2);
    }

    fs::path m_root;
    fs::path m_folder;
};

TEST_F(LogTest, InitCreatesTheFolderAndTheFirstEntryCreatesTheFile)
{
    EXPECT_TRUE(fs::is_directory(m_folder));
    EXPECT_FALSE(fs::exists(LogFile()));
    EXPECT_EQ(GetLogPath(), str((m_folder.string() + "/logfile.txt").c_str()));
    LogWrite("first");
    EXPECT_EQ(TextOf(Contents()), "first\n");
}

TEST_F(LogTest, EntriesAreWrittenByteForByte)
{
    const char* texts[] = {"100%d done %s %x %n", "", "two\nlines", "\xC3\xA9t\xC3\xA9"};
    for (const char* text : texts)
    {
        // Starting again empties the log, so Contents holds just the entry written next.
        LogInit(m_folder.c_str());
        LogWrite(text);
        EXPECT_EQ(TextOf(Contents()), std::string(text) + "\n");
    }
}

TEST_F(LogTest, EntriesFollowEachOther)
{
    LogWrite("one");
    LogWrite("two");
    std::string log = Contents();
    // Each entry takes 27 bytes besides its text, so two of three letters make 60, and the second
    // starts at 30.
    ASSERT_EQ(log.size(), 2 * kEntryOverhead + 6);
    EXPECT_EQ(TextOf(log.substr(0, kEntryOverhead + 3)), "one\n");
    EXPECT_EQ(TextOf(log.substr(kEntryOverhead + 3)), "two\n");
}

TEST_F(LogTest, InitEmptiesThePreviousRunsLog)
{
    LogWrite("a long entry from the previous run");
    LogInit(m_folder.c_str());
    EXPECT_FALSE(fs::exists(LogFile()));
    LogWrite("new");
    EXPECT_EQ(TextOf(Contents()), "new\n");
}

TEST_F(LogTest, MemoryMaxTextsChangeNothing)
{
    LogWrite("one");
    // Text of this form is not taken as a folder: the log neither moves nor is emptied, and the
    // second entry follows the first.
    LogInit("__MEMORYMAX__=512");
    LogWrite("two");
    EXPECT_EQ(GetLogPath(), str((m_folder.string() + "/logfile.txt").c_str()));
    EXPECT_EQ(Contents().size(), 2 * kEntryOverhead + 6);
}

TEST_F(LogTest, LoggingOffWritesNothing)
{
    const char* off[] = {nullptr, ""};
    for (const char* folder : off)
    {
        LogInit(folder);
        EXPECT_TRUE(GetLogPath().IsEmpty());
        LogWrite("lost");
        EXPECT_FALSE(fs::exists(LogFile()));
    }
}

TEST_F(LogTest, TracesGoToStandardErrorOnlyWhileTheSwitchIsSetAndNeverToTheFile)
{
    // A variable that is set but empty counts as switched off.
    const struct
    {
        std::optional<std::string> switchValue;
        std::string expected;
    } cases[] = {{std::nullopt, ""}, {"", ""}, {"1", "[trace] one\n"}};
    for (const auto& probe : cases)
    {
        ScopedEnvironment traces(kTraceSwitch, probe.switchValue);
        testing::internal::CaptureStderr();
        LogTrace("[trace] one\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), probe.expected);
    }
    EXPECT_FALSE(fs::exists(LogFile()));
}

TEST_F(LogTest, PastTheLimitWritingWrapsBehindTheMarkerWithoutTruncating)
{
    // 100 entries of 1024 bytes end exactly at the limit; the entry starting there is still appended.
    constexpr size_t kEntrySize = 1024;
    // 1024 - 27 = 997 letters fill each entry to 1024 bytes.
    const std::string filler(kEntrySize - kEntryOverhead, 'x');
    for (size_t written = 0; written < kWrapLimit; written += kEntrySize)
        LogWrite(filler.c_str());
    ASSERT_EQ(Contents().size(), kWrapLimit);
    LogWrite("at the limit");
    std::string beforeWrap = Contents();
    ASSERT_EQ(beforeWrap.size(), kWrapLimit + kEntryOverhead + 12);
    EXPECT_EQ(TextOf(beforeWrap.substr(kWrapLimit)), "at the limit\n");

    LogWrite("wrapped");
    std::string log = Contents();
    // The size stays at 102439 bytes because the old text behind the wrapped entry is left in
    // place until later entries overwrite it.
    EXPECT_EQ(log.size(), beforeWrap.size());
    EXPECT_EQ(log.substr(0, kWrapPosition), beforeWrap.substr(0, kWrapPosition));
    EXPECT_EQ(log.substr(kWrapPosition, kWrapMarker.size()), kWrapMarker);
    size_t entry = kWrapPosition + kWrapMarker.size();
    EXPECT_EQ(TextOf(log.substr(entry, kEntryOverhead + 7)), "wrapped\n");

    // The next entry goes behind the wrapped one and not to the end of the file, so the write
    // position must be remembered between calls.
    LogWrite("next");
    log = Contents();
    EXPECT_EQ(TextOf(log.substr(entry + kEntryOverhead + 7, kEntryOverhead + 4)), "next\n");
    EXPECT_EQ(log.size(), beforeWrap.size());
}

// A second start of the game leaves its line at the end of the running game's log; the running game's
// next entry comes after it instead of over it.
TEST_F(LogTest, AnEntryAppendedFromOutsideStaysAndTheNextEntryFollowsIt)
{
    LogWrite("one");
    LogAppend(m_folder.c_str(), "from outside");
    LogWrite("two");
    const std::string log = Contents();
    // The entries take 30, 39 and 30 bytes, so the last one starts at 69.
    ASSERT_EQ(log.size(), 3 * kEntryOverhead + 3 + 12 + 3);
    EXPECT_EQ(TextOf(log.substr(0, kEntryOverhead + 3)), "one\n");
    EXPECT_EQ(TextOf(log.substr(kEntryOverhead + 3, kEntryOverhead + 12)), "from outside\n");
    EXPECT_EQ(TextOf(log.substr(2 * kEntryOverhead + 15)), "two\n");
    EXPECT_EQ(GetLogPath(), str((m_folder.string() + "/logfile.txt").c_str())) << "the log stays where it was";
}

TEST_F(LogTest, AnEntryAppendedWhereNoLogIsStartsOneAndNowhereIsNothing)
{
    const fs::path other = m_root / "other";
    fs::create_directories(other);
    LogAppend(other.c_str(), "alone");
    std::ifstream file(other / "logfile.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(TextOf(log), "alone\n");
    // A missing folder is not created and a null one is ignored, so these two texts are dropped.
    LogAppend((m_root / "missing").c_str(), "lost");
    LogAppend(nullptr, "lost");
    EXPECT_FALSE(fs::exists(m_root / "missing"));
    EXPECT_FALSE(fs::exists(LogFile())) << "the run's own log is not touched";
}

TEST_F(LogTest, EntriesFromSeveralThreadsStayWhole)
{
    constexpr int kThreads = 4;
    constexpr int kEntries = 50;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back(
            [t]
            {
                for (int i = 0; i < kEntries; ++i)
                    LogWrite(str::Format("writer %d entry %02d", t, i));
            });
    for (std::thread& writer : writers)
        writer.join();

    std::istringstream lines(Contents());
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
    {
        std::string text = TextOf(line + "\n");
        // Two entries mixed into one line would fail this match, and a lost one would show in the
        // count. At 44 bytes each, the 200 entries stay far below the wrap limit.
        EXPECT_TRUE(std::regex_match(text, std::regex("writer [0-3] entry [0-9]{2}\n"))) << text;
        ++count;
    }
    EXPECT_EQ(count, kThreads * kEntries);
}

} // namespace
} // namespace LogTestFile
} // namespace KW50
