/*
 * Covers a mission's place in the flight listener registry, its numbering and saved form, and the
 * lookup of alien bases by map point. A mission is registered on construction and drops out on
 * destruction. The tests work on the fixture's shared game object, whose justLoaded flag decides
 * whether a new mission takes a number.
 */
#include "game/airtraffic/AlienMission.h"

#include "game/campaign/SaveFile.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "tests/game/model/SoldierFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Skarvelans
{
namespace AlienMissionTestFile
{
namespace
{

using AlienMission::Mission;

class AlienMissionTest : public SoldierTest
{
};

// Flight events find a mission by its listener id while it lives, and no longer once it is gone.
TEST_F(AlienMissionTest, AMissionIsHeardByTheFlightsWhileItLivesAndItsSiteIsItsLeadCraft)
{
    AircraftType type;
    Airplane lead(type, nullptr, 0.0f, 1.0f);
    Airplane escort(type, nullptr, 0.0f, 1.0f);
    int32_t listenerId = 0;
    {
        Mission mission;
        listenerId = mission.listenerId;
        EXPECT_EQ(FlightListenerRegistry().Find(listenerId), &mission);
        EXPECT_EQ(mission.GetSite(), nullptr);
        mission.ufos = {&lead, &escort};
        EXPECT_EQ(mission.GetSite(), &lead);
    }
    EXPECT_EQ(FlightListenerRegistry().Find(listenerId), nullptr);
}

TEST_F(AlienMissionTest, MissionsAreNumberedInOrderExceptWhileASaveIsRestored)
{
    Mission first;
    Mission second;
    EXPECT_EQ(second.missionId, first.missionId + 1);
    // A mission made under this flag gets id -1 and uses up no number, so third still follows
    // directly on second.
    game.justLoaded = true;
    Mission loaded;
    game.justLoaded = false;
    EXPECT_EQ(loaded.missionId, -1);
    Mission third;
    EXPECT_EQ(third.missionId, second.missionId + 1);

    SaveFile file;
    file.OpenMemoryForWriting();
    third.Save(file);
    const std::vector<uint8_t>& bytes = file.GetMemoryBytes();
    // Four bytes come first, then the seven letters at offset 4 without a terminating zero, then
    // the id at offset 11: 15 bytes in all.
    ASSERT_EQ(bytes.size(), 4u + 7u + 4u);
    EXPECT_EQ(std::memcmp(bytes.data() + 4, "Mission", 7), 0);
    int32_t savedId = 0;
    std::memcpy(&savedId, bytes.data() + 11, sizeof(savedId));
    EXPECT_EQ(savedId, third.missionId);
}

TEST_F(AlienMissionTest, AnAlienBaseIsFoundByItsMapPointOnly)
{
    AlienCorporations& aliens = game.alienCorporations;
    // Both entries share one point and differ only in the last value, so a growth of 1 shows that
    // the first match wins.
    aliens.alienBases = {{10, 20, -1, 0.0f, false, 1.0f}, {10, 20, -1, 0.0f, false, 2.0f}};
    ASSERT_NE(aliens.FindAlienBaseEntry(10, 20), nullptr);
    EXPECT_EQ(aliens.FindAlienBaseEntry(10, 20)->growth, 1.0f);
    EXPECT_EQ(aliens.FindAlienBaseEntry(20, 10), nullptr);
    aliens.Clear();
    EXPECT_EQ(aliens.FindAlienBaseEntry(10, 20), nullptr);
}

} // namespace
} // namespace AlienMissionTestFile
} // namespace Skarvelans
