/*
 * Checks the mission log's entries, its trace output and the rules for sending. Most tests switch
 * recording on through a constructor argument, because a log built from the header alone is
 * disabled and keeps nothing. Entries are added through the static helpers or the log itself, then
 * sent, invalidated or cleared, with the sent flags and the captured standard error showing the
 * effect.
 */
#include "game/groundcombat/weapons/MissionLog.h"

#include "engine/foundation/Log.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace Skarvelans
{
namespace MissionLogTestFile
{
namespace
{

using KW50::str;

const std::array<str, MissionLog::kHeaderCount> kHeader = {"Terror", "Carrack", "Night", "Farm", "3", "Easy"};

// Runs the action with traces switched on and gives what they wrote.
template <class Action>
std::string TracesOf(Action action)
{
    // The switch has to be set before the action runs and lasts until this function returns.
    ScopedEnvironment traces(KW50::kTraceSwitch, "1");
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

void RecordOneOfEach(MissionLog& log)
{
    log.AddEntry("Mission Statistics", "Aliens", "Spawned", 4, true);
    MissionLog::AddTypedEntry(&log, "Rifle", "Shots Fired", 1, true);
    MissionLog::AddTypedEntry2(&log, "Soldiers", "KIA", 1, false);
    log.AddEvent("Timeline", "Start");
}

TEST(MissionLogTest, TheGamesLogIsDisabledRecordsNothingAndSendsNothing)
{
    std::string traces = TracesOf(
        []
        {
            // Built inside the action so that the trace of its destructor is captured as well.
            MissionLog log(kHeader);
            EXPECT_TRUE(log.IsDisabled());
            RecordOneOfEach(log);
            EXPECT_TRUE(log.GetEntries().empty());
            log.sendReport();
        });
    EXPECT_EQ(traces, "[MISSIONLOG::sendReport()] Mission logging disabled by user. Skipping.\n"
                      "[MISSIONLOG:~MissionLog] Deleting mission log \n");

    MissionLog::AddTypedEntry(nullptr, "Rifle", "Shots Fired", 1, true); // no log, no harm
}

TEST(MissionLogTest, AnInvalidatedLogIsClearedAndNeverSent)
{
    MissionLog log(kHeader, MissionLog::Recording::kEnabledForTests);
    RecordOneOfEach(log);
    ASSERT_EQ(log.GetEntries().size(), 4u);
    EXPECT_EQ(TracesOf([&log] { log.Invalidate(); }), "[MISSIONLOG::invalidate()] Invalidating Report... \n");
    EXPECT_TRUE(log.IsInvalidated());
    EXPECT_TRUE(log.GetEntries().empty());

    // An invalidated log still accepts entries; it is sendReport that refuses, which leaves the
    // new entry unsent.
    MissionLog::AddTypedEntry(&log, "Rifle", "Shots Fired", 1, true);
    EXPECT_EQ(TracesOf([&log] { log.sendReport(); }),
              "[MISSIONLOG::sendReport()] This Log was invalidated, and therefore not sent. \n");
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_FALSE(log.GetEntries()[0]->sent);
}

TEST(MissionLogTest, AccumulatingEntriesAddUpAndBecomeUnsentAgain)
{
    MissionLog log(kHeader, MissionLog::Recording::kEnabledForTests);
    MissionLog::AddTypedEntry(&log, "Rifle", "Shots Fired", 1, true);
    MissionLog::AddTypedEntry(&log, "Rifle", "Shots Fired", 1, true);
    // Without the last argument entries do not add up: the two rifle shots share one entry, while
    // the two soldiers make two, which with the event gives four.
    MissionLog::AddTypedEntry2(&log, "Soldiers", "KIA", 1);
    MissionLog::AddTypedEntry2(&log, "Soldiers", "KIA", 1);
    log.AddEvent("Timeline", "Start");
    ASSERT_EQ(log.GetEntries().size(), 4u);

    // This reference is used across later additions, which works because the list holds pointers
    // to its entries; it is not read after Clear.
    const tLogEntry& shots = *log.GetEntries()[0];
    EXPECT_EQ(shots.category, str("Items Statistics"));
    EXPECT_EQ(shots.key, str("Items Statistics-Rifle-Shots Fired"));
    EXPECT_EQ(shots.value, 2);
    EXPECT_TRUE(shots.hasValue);
    EXPECT_GT(shots.time, 0);
    EXPECT_EQ(log.GetEntries()[1]->category, str("Mission Statistics"));
    EXPECT_EQ(log.GetEntries()[2]->value, 1);
    EXPECT_FALSE(log.GetEntries()[3]->hasValue);

    EXPECT_EQ(TracesOf([&log] { log.sendReport(); }), "[MISSIONLOG::sendReport()] Sending report \n");
    for (const auto& entry : log.GetEntries())
        EXPECT_TRUE(entry->sent) << entry->key.CStr();

    // Adding to an entry that was already sent changes its total to 3 and marks only that entry
    // for sending again.
    MissionLog::AddTypedEntry(&log, "Rifle", "Shots Fired", 1, true);
    EXPECT_EQ(log.GetEntries().size(), 4u);
    EXPECT_FALSE(shots.sent);
    EXPECT_EQ(shots.value, 3);
    EXPECT_TRUE(log.GetEntries()[1]->sent);

    log.Clear();
    EXPECT_TRUE(log.GetEntries().empty());
    MissionLog::AddTypedEntry(&log, "Rifle", "Shots Fired", 1, true);
    EXPECT_EQ(log.GetEntries()[0]->value, 1); // the key index went with the entries
}

} // namespace
} // namespace MissionLogTestFile
} // namespace Skarvelans
