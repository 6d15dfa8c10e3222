#include "game/shell/NotifyFlightEvents.h"

#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/SoldierFixture.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace NotifyFlightEventsTestFile
{
namespace
{

// Two craft, a player's aircraft and a UFO, and the shell's flight notices emptied before and after.
class NotifyFlightEventsTest : public SoldierTest
{
protected:
    void SetUp() override
    {
        SoldierTest::SetUp();
        Clear();
        aircraft.id = 11;
        ufo.id = 22;
    }
    void TearDown() override
    {
        Clear();
        SoldierTest::TearDown();
    }
    static void Clear()
    {
        GetGameShell().engagements.clear();
        GetGameShell().airCombats.clear();
        GetGameShell().groundCombatRequests.clear();
    }

    AircraftType type;
    Airplane aircraft{type, nullptr, 0.0f, 1.0f};
    Airplane ufo{type, nullptr, 0.0f, 1.0f};
};

TEST_F(NotifyFlightEventsTest, APairWaitsForItsEngagementOnceInEitherOrder)
{
    GameShell& shell = GetGameShell();
    QueueInterception(aircraft, ufo, false);
    QueueInterception(aircraft, ufo, true);
    QueueInterception(ufo, aircraft, false);
    ASSERT_EQ(shell.engagements.size(), 1u);
    EXPECT_EQ(shell.engagements[0].aircraftId, 11);
    EXPECT_EQ(shell.engagements[0].ufoId, 22);
    EXPECT_FALSE(shell.engagements[0].airSuperiority);
}

TEST_F(NotifyFlightEventsTest, AnAttackWhoseAirCombatIsWaitingIsNotQueuedAgain)
{
    GameShell& shell = GetGameShell();
    shell.airCombats.push_back(GameShell::AirCombat{11, 22, 0});
    QueueInterception(aircraft, ufo, true);
    EXPECT_TRUE(shell.engagements.empty());
    // The player's own pursuit is asked about all the same.
    QueueInterception(aircraft, ufo, false);
    ASSERT_EQ(shell.engagements.size(), 1u);
}

TEST_F(NotifyFlightEventsTest, AGroundCombatNeedsADropship)
{
    RequestGroundCombat(ufo, GroundCombatSquad{});
    EXPECT_TRUE(GetGameShell().groundCombatRequests.empty());
    RequestGroundCombat(ufo, GroundCombatSquad{&aircraft, "Research", "Oslo"});
    ASSERT_EQ(GetGameShell().groundCombatRequests.size(), 1u);
    const GameShell::GroundCombatRequest& request = GetGameShell().groundCombatRequests[0];
    EXPECT_EQ(request.dropshipId, 11);
    EXPECT_EQ(request.targetId, 22);
    EXPECT_EQ(request.missionName, KW50::str("Research"));
    EXPECT_EQ(request.siteName, KW50::str("Oslo"));
}

} // namespace
} // namespace NotifyFlightEventsTestFile
} // namespace Skarvelans
