/*
 * Checks the mission text, date and fate of a fallen soldier's record, and that records survive a
 * save. One test calls the formatter over a table of kinds and outcomes. The other adds soldiers
 * to the campaign's corporation, writes their records to memory, reads them back in the same order
 * and compares the lists.
 */
#include "game/geoscape/DeadSoldierInfo.h"

#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "tests/game/campaign/GameTestSupport.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace DeadSoldierInfoTestFile
{
namespace
{

using KW50::str;

// A campaign with the memorial's texts: each shows its key's last part and the place.
class DeadSoldierInfoTest : public testing::Test
{
protected:
    StringWorld world{{{"DeadSoldier.TerrorMissionSuccess", "terror won at %1%"},
                       {"DeadSoldier.TerrorMissionFailure", "terror lost at %1%"},
                       {"DeadSoldier.BaseAttackSuccess", "defended %1%"},
                       {"DeadSoldier.UFOAssaultFailure", "craft lost at %1%"},
                       {"DeadSoldier.UnknownMission", "unknown at %1%"}}};
    GameConfig config;
    // Members are constructed in declaration order: game takes config and current takes game, so
    // neither may move above what it uses.
    Game game{config, CampaignShellLinks()};
    ScopedCurrentGame current{game};
};

// In these cases BaseAttack alone names the base instead of the place. Kinds compare
// case-sensitively, so "terrormission" gets the unknown text even with success, and so does a kind
// spelled like a text key.
TEST_F(DeadSoldierInfoTest, TheMissionTextFollowsTheExactKindAndOutcome)
{
    struct Case
    {
        const char* kind;
        bool success;
        const char* text;
    };
    const Case cases[] = {
        {"TerrorMission", true, "terror won at Lisbon"},
        {"TerrorMission", false, "terror lost at Lisbon"},
        {"BaseAttack", true, "defended Base.North"},
        {"Research", false, "craft lost at Lisbon"},
        {"terrormission", true, "unknown at Lisbon"},
        {"DeadSoldier.UnknownMission", false, "unknown at Lisbon"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDeadSoldierMission(c.kind, "Lisbon", c.success, "Base.North"), str(c.text)) << c.kind;
}

TEST_F(DeadSoldierInfoTest, FallenSoldiersAreDatedAndTheirRecordsRoundTripInOrder)
{
    game.clock.day = 3;
    AddFallenSoldier("Sgt. Ann", 4, 7, "TerrorMission", "Lisbon", true, false, false, "Base.North");
    AddFallenSoldier("Pvt. Bo", 0, 1, "BaseAttack", "Nowhere", false, true, false, "Base.South");
    AddFallenSoldier("Cpl. Cy", 2, 2, "Research", "Oslo", false, false, true, "Base.North");
    // A copy, since the corporation's own list is cleared before the reload and the result is
    // compared with this one.
    const std::vector<DeadSoldierInfo> list = game.corporation.fallenSoldiers;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].missionText, str("terror won at Lisbon"));
    EXPECT_EQ(list[0].date, game.clock.FormatDate(true));
    EXPECT_EQ(list[0].fate, DeadSoldierInfo::kKilledInAction);
    EXPECT_EQ(list[1].fate, DeadSoldierInfo::kMissingInAction);

    SaveFile writer;
    writer.OpenMemoryForWriting();
    // No record count is written, so the reading loop takes it from the list.
    for (const DeadSoldierInfo& record : list)
        record.Save(writer);
    const std::vector<uint8_t> bytes = writer.GetMemoryBytes();
    writer.Close();
    SaveFile reader;
    reader.OpenMemoryForReading(bytes, kOldestReadableSaveVersion);
    game.corporation.fallenSoldiers.clear();
    for (size_t i = 0; i < list.size(); ++i)
    {
        DeadSoldierInfo record;
        ASSERT_TRUE(record.Load(reader));
        AddDeadSoldierInfo(game.corporation, record);
    }
    EXPECT_EQ(game.corporation.fallenSoldiers, list);
    // The three loads have used up the records, so a fourth must report failure.
    DeadSoldierInfo past;
    EXPECT_FALSE(past.Load(reader)) << "the file has run out";
}

} // namespace
} // namespace DeadSoldierInfoTestFile
} // namespace Skarvelans
