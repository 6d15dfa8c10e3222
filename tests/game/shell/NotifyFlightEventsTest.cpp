/*
 * Checks which flight events put an entry in the shell's queues and what the entry holds. Two
 * craft with fixed ids, 11 for the player's aircraft and 22 for the UFO, are passed to the notify
 * functions, and the tests then read the queues of the shared GameShell. The fixture empties three
 * of those queues before and after each test; the low-fuel queue is cleared by the one test that
 * uses it.
 */
#include "game/shell/NotifyFlightEvents.h"

#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/SoldierFixture.h"

#include <gtest/gtest.h>

#include <limits>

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
    // The type is declared above the craft because members are initialised in that order and both
    // constructors take it.
    Airplane aircraft{type, nullptr, 0.0f, 1.0f};
    Airplane ufo{type, nullptr, 0.0f, 1.0f};
};

TEST_F(NotifyFlightEventsTest, APairWaitsForItsEngagementOnceInEitherOrder)
{
    GameShell& shell = GetGameShell();
    QueueInterception(aircraft, ufo, false);
    QueueInterception(aircraft, ufo, true);
    // Roles are swapped here, yet it counts as the same pair. The entry keeps the first call's
    // data: the second call's true does not change airSuperiority.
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

// A damaged save can put a craft at a point no pixel has: the notice's point saturates instead.
TEST_F(NotifyFlightEventsTest, ANoticeAtACraftOffTheMapHasAPointInRange)
{
    GameShell& shell = GetGameShell();
    shell.lowFuelAircraft.clear();
    aircraft.position.x = std::numeric_limits<float>::quiet_NaN();
    aircraft.position.y = 1.0e20f;
    NotifyLowFuel(aircraft);
    aircraft.position.x = -1.0e20f;
    aircraft.position.y = -2.5f;
    NotifyLowFuel(aircraft);
    ASSERT_EQ(shell.lowFuelAircraft.size(), 2u);
    // Not a number becomes 0, and values beyond int32_t stop at its limits. For -2.5 the result is
    // -3, where a plain cast would cut it to -2.
    EXPECT_EQ(shell.lowFuelAircraft[0].x, 0);
    EXPECT_EQ(shell.lowFuelAircraft[0].y, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(shell.lowFuelAircraft[1].x, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(shell.lowFuelAircraft[1].y, -3);
    shell.lowFuelAircraft.clear();
}

TEST_F(NotifyFlightEventsTest, AGroundCombatNeedsADropship)
{
    // An empty squad carries no dropship, so the request is dropped without an entry.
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
