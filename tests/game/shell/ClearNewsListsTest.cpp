/*
 * Checks that ending a campaign empties the shell's notification queues. One entry goes into each
 * listed queue, the lengths are confirmed to be one, EndGame is called, and the lengths must then
 * be zero. FillEveryQueue and QueueLengths work as a pair on the same list of queues, and the
 * fixture restores the clock state of the shared campaign.
 */
#include "game/shell/ClearNewsLists.h"
#include "game/shell/GameShell.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace ClearNewsListsTestFile
{
namespace
{

// Every notification queue of the shell by name, with its length.
std::vector<std::pair<std::string, size_t>> QueueLengths(const GameShell& shell)
{
    // A queue added to the shell has to be entered here and in FillEveryQueue. If it is only here,
    // the check for length one fails; if it is only filled, or is in neither, the test does not
    // notice it. The names serve the failure messages.
    return {{"fundingQueue", shell.fundingQueue.size()},
            {"messageBoxQueue", shell.messageBoxQueue.size()},
            {"messageBoxLists", shell.messageBoxLists.size()},
            {"goToBaseMessages", shell.goToBaseMessages.size()},
            {"explanatoryTooltips", shell.explanatoryTooltips.size()},
            {"completedBuildings", shell.completedBuildings.size()},
            {"detectedUfos", shell.detectedUfos.size()},
            {"crashSites", shell.crashSites.size()},
            {"lostTargets", shell.lostTargets.size()},
            {"terrorSites", shell.terrorSites.size()},
            {"terrorEndsFwot", shell.terrorEndsFwot.size()},
            {"terrorEndsFwt", shell.terrorEndsFwt.size()},
            {"terrorAborts", shell.terrorAborts.size()},
            {"aerialTerrorFailures", shell.aerialTerrorFailures.size()},
            {"baseAttacks", shell.baseAttacks.size()},
            {"lowFuelAircraft", shell.lowFuelAircraft.size()},
            {"reachedGoals", shell.reachedGoals.size()},
            {"vaskpediaUnlocks", shell.vaskpediaUnlocks.size()},
            {"arrivedTransports", shell.arrivedTransports.size()},
            {"airCombats", shell.airCombats.size()},
            {"engagements", shell.engagements.size()},
            {"groundCombatRequests", shell.groundCombatRequests.size()},
            {"discoveredCrashSites", shell.discoveredCrashSites.size()},
            {"aerialTerrorSightings", shell.aerialTerrorSightings.size()},
            {"discoveredAlienBases", shell.discoveredAlienBases.size()},
            {"survivedCrashes", shell.survivedCrashes.size()}};
}

// Only the lengths are checked, so many entries are left at their defaults. The function expects
// empty queues: a second call would make each length two and fail the check before the end.
void FillEveryQueue(GameShell& shell)
{
    shell.fundingQueue.push_back("Total 10");
    shell.messageBoxQueue.push_back({"text", false});
    shell.messageBoxLists.push_back({});
    shell.goToBaseMessages.push_back({});
    shell.explanatoryTooltips.push_back({});
    shell.completedBuildings.push_back({"North", "Lab"});
    shell.detectedUfos.push_back({});
    shell.crashSites.push_back({});
    shell.lostTargets.push_back({});
    shell.terrorSites.push_back({"City.Aldmoor"});
    shell.terrorEndsFwot.push_back({"City.Aldmoor", 1, 2});
    shell.terrorEndsFwt.push_back({"City.Aldmoor", 1, 2});
    shell.terrorAborts.push_back({"City.Aldmoor"});
    shell.aerialTerrorFailures.push_back({"City.Aldmoor", 1, 2});
    shell.baseAttacks.push_back({7, "North", {{"Building.Laser", 3, 90}}, 1});
    shell.lowFuelAircraft.push_back({});
    shell.reachedGoals.push_back({});
    shell.vaskpediaUnlocks.push_back({});
    shell.arrivedTransports.push_back({});
    shell.airCombats.push_back({});
    shell.engagements.push_back({});
    shell.groundCombatRequests.push_back({});
    shell.discoveredCrashSites.push_back({});
    shell.aerialTerrorSightings.push_back({});
    shell.discoveredAlienBases.push_back({});
    shell.survivedCrashes.push_back({});
}

// The campaign's end and clock state are put back afterwards, and nothing is left in the queues.
class ClearNewsListsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Game& game = GetGameShell().game;
        // EndGame acts only on a campaign that still goes on, so an end left over from another
        // test would make this one fail.
        game.endReason = Game::kCampaignGoesOn;
        // Ending a campaign stops the clock and locks time, so these values are noted here and
        // written back in TearDown.
        m_savedSpeedFactor = game.speedFactor;
        m_savedRememberedSpeed = game.rememberedSpeed;
        m_savedTimeLocked = game.timeLocked;
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        // The queues are emptied here as well, because a failed check in the test body would
        // otherwise leave filled queues to later tests.
        ClearNewsLists(shell);
        shell.game.endReason = Game::kCampaignGoesOn;
        shell.game.speedFactor = m_savedSpeedFactor;
        shell.game.rememberedSpeed = m_savedRememberedSpeed;
        shell.game.timeLocked = m_savedTimeLocked;
    }

private:
    // As a member it is constructed before SetUp and destroyed after TearDown, so it covers the
    // whole test.
    ScopedDataHome m_dataHome;
    float m_savedSpeedFactor = 0.0f;
    int32_t m_savedRememberedSpeed = 0;
    bool m_savedTimeLocked = false;
};

TEST_F(ClearNewsListsTest, TheEndOfACampaignLeavesNoNoticeInAnyQueue)
{
    GameShell& shell = GetGameShell();
    FillEveryQueue(shell);
    // Without this check a queue that was never filled would pass the final one for nothing. It is
    // fatal, so the campaign is not ended on a bad start.
    for (const auto& [name, length] : QueueLengths(shell))
        ASSERT_EQ(length, 1u) << name << " was not filled";

    shell.game.EndGame(Game::kEndEradicated, "scripts/eradicated.lua");

    EXPECT_EQ(shell.game.endReason, Game::kEndEradicated);
    // These checks are not fatal, so one run names every queue that still holds something.
    for (const auto& [name, length] : QueueLengths(shell))
        EXPECT_EQ(length, 0u) << name;
}

} // namespace
} // namespace ClearNewsListsTestFile
} // namespace Skarvelans
