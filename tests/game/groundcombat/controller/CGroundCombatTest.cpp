/*
 * Checks the life of the battle controller and the lists of recent maps it keeps for each tileset.
 * The first tests follow its state from inactive through a skipped battle and back. The others
 * build the saved form of the lists by hand with small byte helpers, a count followed by
 * length-prefixed names for each list in tileset order, and compare it with what SaveLists writes
 * or feed it to LoadLists. Damaged input must be refused without leaving half-read lists behind.
 */
#include "game/groundcombat/controller/CGroundCombat.h"

#include "engine/foundation/TPlatformEvent.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CGroundCombatTestFile
{
namespace
{

using KW50::str;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string Int32(int32_t value)
{
    std::string bytes(4, '\0');
    // Lowest byte first, so 2 becomes 02 00 00 00. The cast to unsigned keeps the shift well
    // defined for negative values: -5 becomes fb ff ff ff.
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
    return bytes;
}

std::string Name(const std::string& text)
{
    // The length counts bytes and not letters; in UTF-8 "Sæterbase" has nine letters but a length
    // of 10.
    return Int32(static_cast<int32_t>(text.size())) + text;
}

// Lists with no names.
std::string EmptyLists(int count)
{
    // An empty list is still stored, as a count of 0, so that the lists after it keep their
    // places.
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += Int32(0);
    return bytes;
}

TEST(CGroundCombat, IsTheOneInstanceWhileItLives)
{
    {
        // The inner block ends the controller's life before the check that the instance is gone.
        CGroundCombat combat;
        EXPECT_EQ(CGroundCombat::GetInstance(), &combat);
        EXPECT_EQ(combat.GetState(), GroundCombatInterface::kStateInactive);
        EXPECT_TRUE(combat.Init("game.exe -quickbattle"));
        KW50::TPlatformEvent move;
        move.type = KW50::kEventMouseMove;
        EXPECT_TRUE(combat.HandleEvent(move));
    }
    EXPECT_EQ(CGroundCombat::GetInstance(), nullptr);
}

TEST(CGroundCombat, ASkippedBattleIsDecidedAndFinishedAtOnce)
{
    CGroundCombat combat;
    GroundMissionInfo mission;
    combat.Start(&mission, true);
    EXPECT_EQ(combat.GetState(), GroundCombatInterface::kStateFinished);
    // Either outcome is accepted; what matters is that the skipped battle leaves one of them in
    // the caller's own mission.
    EXPECT_TRUE(mission.result == GroundMissionInfo::kResultVictory ||
                mission.result == GroundMissionInfo::kResultDefeat);
    EXPECT_EQ(combat.GetMission(), &mission);
    combat.End();
    EXPECT_EQ(combat.GetState(), GroundCombatInterface::kStateInactive);
}

TEST(CGroundCombat, RecentMapListsSurviveASaveAndLoad)
{
    CGroundCombat combat;
    *combat.GetRecentMaps(0) = {"arctic_a", "arctic_b"};
    *combat.GetRecentMaps(7) = {"Sæterbase"};
    *combat.GetRecentMaps(10) = {"final"};
    EXPECT_EQ(combat.GetRecentMaps(-1), nullptr);
    EXPECT_EQ(combat.GetRecentMaps(CGroundCombat::kTilesetCount), nullptr);

    SaveFile out;
    out.OpenMemoryForWriting();
    ASSERT_TRUE(combat.SaveLists(&out));
    // The lists filled are 0, 7 and 10, so six empty ones lie between the first two and two
    // between the last two: eleven in all. The comparison covers the whole output, which rules out
    // a header or trailer.
    const std::string expected = Int32(2) + Name("arctic_a") + Name("arctic_b") + EmptyLists(6) + Int32(1) +
                                 Name("Sæterbase") + EmptyLists(2) + Int32(1) + Name("final");
    EXPECT_EQ(std::string(out.GetMemoryBytes().begin(), out.GetMemoryBytes().end()), expected);

    // List 3 is empty in the save, so the stale name shows whether loading replaces a list or adds
    // to it.
    CGroundCombat restored;
    *restored.GetRecentMaps(3) = {"stale"};
    SaveFile in;
    in.OpenMemoryForReading(out.GetMemoryBytes(), SAVE_FILE_VERSION);
    ASSERT_TRUE(restored.LoadLists(&in));
    for (int32_t i = 0; i < CGroundCombat::kTilesetCount; ++i)
        EXPECT_EQ(*restored.GetRecentMaps(i), *combat.GetRecentMaps(i)) << "tileset " << i;
    // Loading must use up exactly what was saved, or whatever follows in a save file would be read
    // from the wrong place.
    EXPECT_EQ(in.BytesLeft(), 0u);

    restored.ClearLists();
    for (int32_t i = 0; i < CGroundCombat::kTilesetCount; ++i)
        EXPECT_TRUE(restored.GetRecentMaps(i)->empty());
}

TEST(CGroundCombat, LoadingListsRejectsDamagedInput)
{
    // Every list but the second is expected empty afterwards.
    struct Case
    {
        const char* what;
        std::string bytes;
        bool good;
        std::vector<str> second;
    };
    // A count of zero or less is an empty list, and reading goes on with the next. The case cut
    // short holds only 0, "farm1" and four empty lists, six of eleven, so even the list that was
    // read whole must be dropped again.
    const Case cases[] = {
        {"a negative count reads nothing",
         Int32(-5) + Int32(1) + Name("farm1") + EmptyLists(9),
         true,
         {"farm1"}},
        {"a zero count reads nothing", Int32(0) + Int32(1) + Name("farm1") + EmptyLists(9), true, {"farm1"}},
        {"a count beyond the file", Int32(0x7fffffff) + Name("a") + Name("b"), false, {}},
        {"a name longer than the file", Int32(1) + Int32(1000) + "abc", false, {}},
        {"lists cut short", Int32(0) + Int32(1) + Name("farm1") + EmptyLists(4), false, {}},
        {"no lists at all", "", false, {}},
    };
    for (const Case& c : cases)
    {
        // A fresh controller for each case, with an old entry that must vanish even when the load
        // fails.
        CGroundCombat combat;
        *combat.GetRecentMaps(0) = {"old"};
        SaveFile in;
        in.OpenMemoryForReading(Bytes(c.bytes), SAVE_FILE_VERSION);
        EXPECT_EQ(combat.LoadLists(&in), c.good) << c.what;
        EXPECT_EQ(*combat.GetRecentMaps(1), c.second) << c.what;
        for (int32_t i = 0; i < CGroundCombat::kTilesetCount; ++i)
        {
            if (i == 1)
                continue;
            EXPECT_TRUE(combat.GetRecentMaps(i)->empty()) << c.what << ", tileset " << i;
        }
    }
    CGroundCombat combat;
    // A missing file is reported as a failure by both directions.
    EXPECT_FALSE(combat.LoadLists(nullptr));
    EXPECT_FALSE(combat.SaveLists(nullptr));
}

} // namespace
} // namespace CGroundCombatTestFile
} // namespace Skarvelans
