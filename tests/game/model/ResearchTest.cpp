/*
 * Checks how research topics progress, who works on them, and how their state survives saving.
 * Topics made with AddResearch belong to the game's tables, so finishing one can open others and
 * queue an entry in the shell, while those from WithScientists stand alone for pure calculations.
 * Update turns minutes into finished days through the number of scientists and the base's
 * efficiency. The round trip at the end writes topics, rebuilds the tables and loads the records
 * into the new topics by name.
 */
#include "game/model/Research.h"

#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Base.h"
#include "game/shell/GameShell.h"
#include "tests/game/campaign/GameTestSupport.h"
#include "tests/game/model/ModelTestSupport.h"

#include <string>
#include <vector>

namespace Skarvelans
{
namespace ResearchTestFile
{
namespace
{

using KW50::str;

class ResearchTest : public testing::Test
{
protected:
    // The bases are locals of the tests and already gone here, so the list is only emptied and
    // nothing is deleted, unlike the topics, which the game's tables hold.
    void TearDown() override
    {
        GetGameShell().vaskpediaUnlocks.clear();
        game.corporation.bases.clear();
        game.ClearTables();
    }

    Research* AddResearch(const char* name, int32_t days, const char* needs = "")
    {
        game.researches.push_back(new Research(name, days, "Rese.UFOs", needs, "", "", "Vaskpedia.Entry"));
        return game.researches.back();
    }
    // With 0 scientists the assignment list stays empty, rather than holding an entry with a count
    // of 0.
    static Research WithScientists(int32_t scientists, float daysLeft)
    {
        Research research("Researches.Any", 100, "Rese.UFOs", "", "", "", "");
        research.daysLeft = daysLeft;
        if (scientists > 0)
            research.assignments.emplace_back("Base", scientists);
        return research;
    }

    StringWorld world{{}};
    GameConfig config;
    Game game{config, CampaignShellLinks()};
    ScopedCurrentGame current{game};
};

TEST_F(ResearchTest, AnInstantTopicFinishesWithinAGameMinuteAndQueuesItsNotice)
{
    // A duration of 0 days makes the topic instant. It then finishes through its completion delay,
    // not through the work of scientists.
    Research* quick = AddResearch("Researches.Quick", 0);
    Research* next = AddResearch("Researches.Next", 5, "Researches.Quick");
    game.UnlockResearch("Researches.Quick");
    ASSERT_TRUE(quick->instant);

    quick->Update(1.0f);

    EXPECT_EQ(quick->daysLeft, 0.0f);
    EXPECT_EQ(quick->completionDelay, 0.0f);
    EXPECT_TRUE(quick->assignments.empty());
    const std::vector<Research*> available = {quick, next};
    EXPECT_EQ(game.corporation.availableResearches, available) << "finishing opens what it required";
    ASSERT_EQ(GetGameShell().vaskpediaUnlocks.size(), 1u);
    EXPECT_EQ(GetGameShell().vaskpediaUnlocks.front().entryName, str("Vaskpedia.Entry"));
    EXPECT_EQ(GetGameShell().vaskpediaUnlocks.front().instant, true);
}

TEST_F(ResearchTest, WorkReleasesTheBaseScientistsWhenDone)
{
    Base base("Base");
    // Set by hand because adding scientists to the topic does not change the base's own count.
    // Finishing the topic does lower it, back to 0.
    base.scientistsBusy = 3;
    base.researchEfficiency = 2.0f;
    game.corporation.bases.push_back(&base);
    Research* topic = AddResearch("Researches.Work", 1);
    for (int i = 0; i < 3; ++i)
        topic->AddScientist("Base");

    // 2.97 × 2 days of work per day: a day's work takes under 243 minutes.
    topic->Update(240.0f);
    // After 240 minutes 240 / 1440 x 5.94 = 0.99 days are done, just short of the one day needed.
    // The next 5 minutes complete it.
    EXPECT_GT(topic->daysLeft, 0.0f);
    EXPECT_EQ(base.scientistsBusy, 3);
    topic->Update(5.0f);
    EXPECT_EQ(topic->daysLeft, 0.0f);
    EXPECT_EQ(base.scientistsBusy, 0);
    EXPECT_EQ(topic->GetScientistTotal(), 0);
    EXPECT_EQ(GetGameShell().vaskpediaUnlocks.size(), 1u) << "finished in the same step";
    EXPECT_EQ(GetGameShell().vaskpediaUnlocks.front().instant, false);
}

TEST_F(ResearchTest, EfficiencyCountsAtMostAHundredScientists)
{
    // Each further scientist adds less: 3 count as 2.97 and 100 as 50.5. Past 100 the value stays
    // the same, and a base multiplies it by its own efficiency.
    EXPECT_FLOAT_EQ(WithScientists(3, 10.0f).GetEfficiency(nullptr), 2.97f);
    EXPECT_EQ(WithScientists(101, 10.0f).GetEfficiency(nullptr), WithScientists(100, 10.0f).GetEfficiency(nullptr));
    EXPECT_NEAR(WithScientists(100, 10.0f).GetEfficiency(nullptr), 50.5f, 1e-4f);
    Base base("Base");
    base.researchEfficiency = 1.5f;
    EXPECT_FLOAT_EQ(WithScientists(1, 10.0f).GetEfficiency(&base), 1.5f);
}

TEST_F(ResearchTest, ProgressLabels)
{
    // The label follows the scientists per 100 days left: 7 is poor, 10 average, 20 good and 30
    // excellent. One scientist with 100 / 7 days left also comes to 7, so it must get the same
    // label as 7 scientists with 100 days.
    const struct
    {
        int32_t scientists;
        float daysLeft;
        const char* label;
    } cases[] = {
        {10, 100.0f, "progress.average"}, {7, 100.0f, "progress.poor"},     {0, 100.0f, "progress.none"},
        {30, 100.0f, "progress.excellent"}, {20, 100.0f, "progress.good"},
        // 100 / 14.285714f lies just above 7 but is 7 in single precision.
        {1, 100.0f / 7.0f, "progress.poor"},
        // No days left: no division, the limits.
        {5, 0.0f, "progress.excellent"},   {0, 0.0f, "progress.none"},       {5, -1.0f, "progress.excellent"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(WithScientists(entry.scientists, entry.daysLeft).GetProgressLabel(), str(entry.label))
            << entry.scientists << " scientists, " << entry.daysLeft << " days";
}

TEST_F(ResearchTest, ScientistsPerBase)
{
    Research topic("Researches.Any", 5, "Rese.UFOs", "", "", "", "");
    topic.AddScientist("North");
    topic.AddScientist("South");
    topic.AddScientist("North");
    EXPECT_EQ(topic.GetScientists("North"), 2);
    EXPECT_EQ(topic.GetScientistTotal(), 3);
    topic.RemoveScientist("South");
    // Removing from a base without an assignment does nothing. It neither fails nor creates an
    // entry.
    topic.RemoveScientist("Nowhere");
    EXPECT_EQ(topic.GetScientists("South"), 0);
    ASSERT_EQ(topic.assignments.size(), 1u) << "an entry at 0 is erased";
}

TEST_F(ResearchTest, StateRoundTripIgnoresAMismatchedRequirement)
{
    // OR separates the groups and AND joins the topics inside one, so this gives the groups {A, B}
    // and {C}. A and C are marked as met below.
    Research* topic = AddResearch("Researches.Saved", 10, "Researches.A(AND)Researches.B(OR)Researches.C");
    topic->daysLeft = 4.5f;
    topic->active = true;
    topic->completionDelay = 2.0f;
    topic->requirements[0][0].second = true;
    topic->requirements[1][0].second = true;
    topic->AddScientist("Base");
    topic->AddScientist("Base");

    SaveFile writer;
    writer.OpenMemoryForWriting();
    SaveResearch(writer, *topic);
    // A topic the tables no longer have, read whole and skipped.
    Research gone("Researches.Gone", 3, "Rese.UFOs", "Researches.X", "", "", "");
    // Placed between two good records, so the last one loads only if this one is skipped by its
    // exact length.
    SaveResearch(writer, gone);
    SaveResearch(writer, *topic);

    // The tables changed: the second group now names another topic.
    game.ClearTables();
    game.corporation.availableResearches.clear();
    Research* fresh = AddResearch("Researches.Saved", 10, "Researches.A(AND)Researches.B(OR)Researches.D");
    SaveFile reader;
    reader.OpenMemoryForReading(writer.GetMemoryBytes(), SAVE_FILE_VERSION);
    EXPECT_EQ(LoadResearch(reader, true), fresh);
    EXPECT_EQ(LoadResearch(reader, true), nullptr);
    EXPECT_TRUE(reader.IsGood());
    // Without restore the topic is still found and the record read to its end, but the scientists
    // are not added again: the count stays at 2, not 4.
    EXPECT_EQ(LoadResearch(reader, false), fresh);
    EXPECT_TRUE(reader.IsGood());
    EXPECT_EQ(reader.BytesLeft(), 0u);

    EXPECT_EQ(fresh->daysLeft, 4.5f);
    EXPECT_TRUE(fresh->active);
    EXPECT_FALSE(fresh->isNew);
    EXPECT_EQ(fresh->completionDelay, 2.0f);
    EXPECT_TRUE(fresh->requirements[0][0].second);
    EXPECT_FALSE(fresh->requirements[0][1].second);
    // C was saved as met, but the group now names D. The mark is taken over only where the names
    // agree.
    EXPECT_FALSE(fresh->requirements[1][0].second) << "saved for another name";
    EXPECT_EQ(fresh->GetScientists("Base"), 2) << "assignments only with restore";
    // The topic was loaded twice but is listed once.
    EXPECT_EQ(game.corporation.availableResearches, std::vector<Research*>{fresh});
    EXPECT_NE(world.LogText().find("Researches.Gone"), std::string::npos);

    SaveFile truncated;
    std::vector<uint8_t> bytes = writer.GetMemoryBytes();
    // Cut off inside the first record. Unlike an unknown topic, which also gives null, this leaves
    // the file in a failed state, so a caller can tell the two apart.
    bytes.resize(20);
    truncated.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    EXPECT_EQ(LoadResearch(truncated, true), nullptr);
    EXPECT_FALSE(truncated.IsGood());
}

} // namespace
} // namespace ResearchTestFile
} // namespace Skarvelans
