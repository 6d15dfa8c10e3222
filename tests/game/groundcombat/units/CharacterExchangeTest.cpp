#include "game/groundcombat/combatwindow/CReactionFireWnd.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "tests/game/groundcombat/units/ActionFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Skarvelans
{
namespace CharacterExchangeTestFile
{
namespace
{

using KW50::TPoint;

// Two soldiers and an alien on the open map: the first soldier shoots at the alien in the player's turn,
// the alien steps closer in its own turn and the second soldier, who sees it, fires back through the
// reaction-fire window.
class CharacterExchangeTest : public CharacterActionsTest
{
protected:
    void SetUp() override
    {
        CharacterActionsTest::SetUp();
        Ready(second);
        Ready(alien);
        alien.human = false;
        Hold(soldier, 1, rifle, 10);
        Hold(second, 1, rifle, 10);
        Hold(alien, 1, rifle, 10);
        player.units = {&soldier, &second};
        player.characters = {&soldier, &second};
        ai.units = {&alien};
        ai.characters = {&alien};
    }
    void TearDown() override
    {
        player.units.clear();
        player.characters.clear();
        ai.units.clear();
        ai.characters.clear();
        CharacterActionsTest::TearDown();
    }
    // Lets the shots of the frame fly until they are over.
    void SettleShots()
    {
        for (int32_t i = 0; i < 400 && !window->objectTree->children.empty(); ++i)
            window->objectTree->Update(kFrame);
    }

    ActingCharacter second{ICombatObject::kSidePlayer, 2, 6};
    ActingCharacter alien{ICombatObject::kSideAI, 9, 2};
};

TEST_F(CharacterExchangeTest, AnAimedShotThenAnAlienStepAnsweredByReactionFireFromTheOtherSoldier)
{
    // The player's turn: an aimed shot through the rifle; the alien is not seen by anyone yet.
    ASSERT_TRUE(soldier.Attack(1, 0, alien.tile, Middle(alien.tile), 0, true));
    const std::vector<int32_t> shot = RunUntilIdle(soldier);
    EXPECT_EQ(shot, (std::vector<int32_t>{ICombatObject::kStateFiring, ICharacter::kStateFiringAlt,
                                          ICombatObject::kStateIdle}));
    SettleShots();
    EXPECT_EQ(soldier.ap, 75);
    EXPECT_EQ(soldier.facing, kFacingPlusX);
    EXPECT_EQ(owned[0]->ammoCount, 9);
    EXPECT_EQ(window->shotInProgress, 0);
    EXPECT_EQ(window->reactionFireWnd, nullptr) << "an unseen shooter's move provokes nothing";

    // The AI's turn: the alien steps to (7, 2), where the second soldier sees it.
    window->aiTurnRunning = 1;
    second.visibleTiles[0] = {TPoint(7, 2)};
    GridCell(9, 2).occupant = nullptr;
    alien.tile = TPoint(7, 2);
    GridCell(7, 2).occupant = &alien;
    alien.ap -= 8;
    alien.ProvokeReactionFire();
    ASSERT_NE(window->reactionFireWnd, nullptr);
    ASSERT_EQ(window->reactionFireWnd->pendingShooters, std::vector<ICombatObject*>{&second});
    EXPECT_EQ(second.reactionTarget, &alien);
    EXPECT_TRUE(soldier.reactionTargets.empty()) << "the first soldier does not see the alien";

    // The window fires the queued shooter: it turns toward the alien, paying each step, and shoots.
    CReactionFireWnd& reactionWindow = *window->reactionFireWnd;
    ICombatObject* next = reactionWindow.pendingShooters.front();
    reactionWindow.pendingShooters.erase(reactionWindow.pendingShooters.begin());
    static_cast<ICharacter*>(next)->ExecuteReactionFire();
    EXPECT_EQ(second.state, ICombatObject::kStateFiring);
    EXPECT_EQ(second.pendingTargetTile, alien.tile);
    EXPECT_EQ(second.pendingAimPoint, Middle(alien.tile));
    EXPECT_EQ(second.pendingBurst, 0);
    EXPECT_EQ(reactionWindow.pendingShooters, std::vector<ICombatObject*>{&second}) << "queued again";
    RunUntilIdle(second);
    SettleShots();

    const int32_t toward = second.DirectionTo(second.tile, alien.tile);
    EXPECT_EQ(second.facing, toward);
    EXPECT_EQ(second.ap, 100 - 25 - second.GetTurnCost(kFacingPlusX, toward));
    EXPECT_EQ(second.state, ICombatObject::kStateIdle);
    EXPECT_EQ(second.experienceCounters[ICharacter::kExperienceReflexes], 1);
    EXPECT_EQ(owned[1]->ammoCount, 9);
    EXPECT_EQ(alien.ap, 92);
    EXPECT_EQ(alien.state, ICombatObject::kStateIdle);
    EXPECT_EQ(alien.facing, kFacingPlusX);
    EXPECT_EQ(soldier.ap, 75);
    EXPECT_EQ(soldier.state, ICombatObject::kStateIdle);
    // The soldier's finished shot provokes nothing during the AI's turn.
    EXPECT_TRUE(alien.reactionTargets.empty());
}

} // namespace
} // namespace CharacterExchangeTestFile
} // namespace Skarvelans
