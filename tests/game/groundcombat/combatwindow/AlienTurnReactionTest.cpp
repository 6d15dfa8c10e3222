#include "game/groundcombat/combatwindow/CAIMoveWindow.h"
#include "game/groundcombat/weapons/Suppression.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/combatwindow/TurnBattleFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Skarvelans
{
namespace AlienTurnReactionTestFile
{
namespace
{

// A unit that notes the movers it is asked to react to and the suppression it takes.
class NotingUnit : public TestCharacter
{
public:
    NotingUnit(int32_t side, int32_t x, int32_t y) : TestCharacter(side, x, y) {}
    void CheckReactionFire(ICombatObject* mover) override { reactedTo.push_back(mover); }
    void TakeSuppression(int32_t, int32_t, int32_t amount) override { suppressed.push_back(amount); }
    std::vector<ICombatObject*> reactedTo;
    std::vector<int32_t> suppressed;
};

// The squad's watcher stands two tiles from the alien; the alien's shots land beside it.
class AlienTurnReactionTest : public TurnBattleTest
{
protected:
    void SetUp() override
    {
        TurnBattleTest::SetUp();
        weapon.range = 50;
        weapon.singleSuppressionRadius = 2.0f;
        weapon.singleSuppressionValue = 40;
        weapon.ammos.emplace_back();
        watcher.combatWindow = Window();
        m_player.units.push_back(&watcher);
        m_player.characters.push_back(&watcher);
        Window()->units.push_back(&watcher);
        Window()->OccupyUnitTiles();
    }
    void TearDown() override
    {
        m_player.units.clear();
        m_player.characters.clear();
        TurnBattleTest::TearDown();
    }
    // The alien moves and shoots beside the watcher.
    void AlienMovesAndShoots()
    {
        m_alien.ProvokeReactionFire();
        ReportSingleImpact(watcher.tile.x + 1, watcher.tile.y, weapon, 0, &m_alien, 0);
    }

    tWeaponProps weapon;
    NotingUnit watcher{ICombatObject::kSidePlayer, 4, 6};
};

TEST_F(AlienTurnReactionTest, TheAliensTurnOpenedByEndTurnLetsTheirMovesDrawReactionsAndTheirFireSuppress)
{
    // The squad's turn: an alien's move draws nothing and its fire suppresses nobody.
    AlienMovesAndShoots();
    EXPECT_TRUE(watcher.reactedTo.empty());
    EXPECT_TRUE(watcher.suppressed.empty());

    Window()->GUIEventHandler("end_turn");
    Pump();
    CAIMoveWindow* move = MoveWindow();
    ASSERT_NE(move, nullptr);
    MoveFrame(move);
    ASSERT_EQ(move->phase, CAIMoveWindow::kPhaseAITurn);

    AlienMovesAndShoots();
    ASSERT_EQ(watcher.reactedTo.size(), 1u) << "the alien moving in its turn draws the squad's reaction";
    EXPECT_EQ(watcher.reactedTo[0], &m_alien);
    ASSERT_EQ(watcher.suppressed.size(), 1u) << "the alien's fire in its turn suppresses the soldier";
    EXPECT_EQ(watcher.suppressed[0], 40);

    ASSERT_TRUE(RunAITurn());
    ASSERT_EQ(Window()->turnNumber, 2);
    AlienMovesAndShoots();
    EXPECT_EQ(watcher.reactedTo.size(), 1u) << "back in the squad's turn the alien provokes nothing";
    EXPECT_EQ(watcher.suppressed.size(), 1u);
}

} // namespace
} // namespace AlienTurnReactionTestFile
} // namespace Skarvelans
