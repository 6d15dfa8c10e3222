#include "game/groundcombat/ai/AIBehaviourMelee.h"
#include "game/groundcombat/ai/AIPreconditionCountPerTurn.h"
#include "game/groundcombat/ai/AIUtility.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/combatwindow/Directions.h"
#include "tests/game/groundcombat/ai/AIAttackFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AIMeleeTestFile
{
namespace
{

using KW50::TPoint;

// Hand-to-hand fights on the attack tests' open battle: walking costs 4 points a tile (6 diagonally), a
// facing step 1, the strike follows its camera at once, and the tile values are flat unless a test writes
// the aliens' Sound map (the only map the weights then count).
class AIMeleeTest : public AIAttackTest
{
protected:
    static constexpr float kFrame = 0.02f;
    static constexpr int32_t kFrameLimit = 400;
    static constexpr int32_t kClawCost = 10;
    static constexpr int32_t kClawDamage = 60;
    static constexpr int32_t kSoundChannel = AIFaction::Sound;

    void SetUp() override
    {
        AIAttackTest::SetUp();
        config->moveAP = 4;
        config->moveAPDiagonal = 6;
        config->turnAP = 1;
        config->aiCameraMeleePreTime = 0.0f;
        // The grid was made before the costs were set: its cells take them now.
        tMoveLevel& cells = *battle->movementGrid->GetLevel(0);
        cells.moveAP = static_cast<int32_t>(config->moveAP);
        cells.moveAPDiagonal = static_cast<int32_t>(config->moveAPDiagonal);
        for (tMoveCell& cell : cells.cells)
        {
            cells.InitCell(cell);
            cell.hasFloor = 1;
        }
        Weights().pathing.fill(0.0);
        Weights().pathing[static_cast<size_t>(Pathing::Sound)] = 1.0;
    }

    // An alien with claws of the cost and damage on the tile, facing the given tile.
    CAICharacter& Striker(TPoint at, TPoint facingTile, int32_t cost = kClawCost, int32_t damage = kClawDamage)
    {
        CAICharacter& alien = Unit(kRoleAlien, at);
        Arm(alien, 1, Claws(cost, damage));
        Face(alien, facingTile);
        return alien;
    }
    std::unique_ptr<CWeapon> Claws(int32_t cost, int32_t damage)
    {
        std::unique_ptr<CWeapon> claws = MakeWeapon(kBulletTypeMelee, damage, {{cost, 80}});
        propsMade.back()->isMelee = true;
        return claws;
    }
    void Face(ICombatObject& unit, TPoint tile)
    {
        unit.facing = unit.targetFacing = DirectionBetweenTiles(unit.tile, tile);
    }
    // The aliens' Sound map holds value (x, y) on every tile.
    void SoundMap(const std::function<double(int32_t, int32_t)>& value)
    {
        AIFaction& aliens = *battle->aiBlackboard->GetFaction(kAlienFaction);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                aliens.Value(0, x, y, kSoundChannel) = value(x, y);
        aliens.RefreshRange(kSoundChannel);
    }
    // The walk under way ends on its target at once.
    static void Arrive(CAICharacter& unit)
    {
        if (unit.moveTargetTile.x >= 0)
        {
            unit.SetOccupiedTiles(unit.level, unit.tile, false);
            unit.level = unit.moveTargetLevel;
            unit.tile = unit.moveTargetTile;
            unit.SetOccupiedTiles(unit.level, unit.tile, true);
        }
        unit.path.clear();
        unit.moveTargetTile = TPoint(-1, -1);
        unit.state = ICombatObject::kStateIdle;
    }
    // The blow under way resolves without harm or cost.
    static void Resolve(CAICharacter& unit)
    {
        if (unit.state == ICombatObject::kStateFiring)
            unit.state = ICombatObject::kStateIdle;
    }
    // Updates the node a frame at a time, finishing walks and blows as they start, until it stops; the
    // walks made.
    int32_t RunUntilStopped(AIBehaviour& node, CAICharacter& unit)
    {
        int32_t walks = 0;
        for (int32_t frame = 0; frame < kFrameLimit && node.IsActive(); ++frame)
        {
            node.Update(kFrame);
            if (unit.state == ICombatObject::kStateMoving || unit.state == ICombatObject::kStateTurning)
            {
                ++walks;
                Arrive(unit);
            }
            Resolve(unit);
        }
        return walks;
    }
};

TEST_F(AIMeleeTest, StayingNextToAKillableEnemyWinsByItsBonusAndTheStrikeFollowsWithoutAWalk)
{
    TestCharacter& soldier = Soldier({3, 2});
    CAICharacter& alien = Striker({2, 2}, soldier.tile);
    AIBehaviourMelee melee;
    const std::vector<MeleeSpot> spots = melee.ScoreAttackSpots(alien);
    ASSERT_FALSE(spots.empty());
    EXPECT_EQ(spots.front().tile, alien.tile);
    EXPECT_EQ(spots.front().target, &soldier);
    for (size_t index = 1; index < spots.size(); ++index)
        EXPECT_LE(spots[index - 1].score, spots[index].score) << "best first";

    // On its own tile: no walk, so 6 strikes, 1 of 60 points spent; the soldier is the crowd, 1 tile away.
    const double preference = GetCharacterPreference(alien, soldier);
    const double apFraction = 1.0 / 60.0;
    const double crowd = 4.0 * (1.0 + 1.0) / (5.0 * 2.0);
    const double expected = (2.0 - 4.0 + crowd * 4.0 * apFraction) * (1.1 - preference);
    EXPECT_NEAR(spots.front().score, expected, 1e-12);

    melee.Attach(&alien);
    melee.Start();
    EXPECT_EQ(melee.mode, AIBehaviourMelee::kModeWalking);
    EXPECT_EQ(alien.state, ICombatObject::kStateIdle) << "already there";
    battle->viewedLevel = -1;
    melee.Update(kFrame);
    EXPECT_EQ(melee.mode, AIBehaviourMelee::kModeStriking);
    EXPECT_EQ(battle->viewedLevel, alien.level) << "the camera shows the unit's level";
    melee.Update(kFrame);
    EXPECT_EQ(melee.strikes, 1);
    EXPECT_EQ(alien.state, ICombatObject::kStateFiring);
    EXPECT_EQ(alien.tile, TPoint(2, 2));
}

TEST_F(AIMeleeTest, ACivilianStaysATargetThatCannotBeKilledWhileASoldierDoesNot)
{
    CAICharacter& alien = Striker({2, 2}, {3, 2}, kClawCost, 1);
    Soldier({2, 3});
    CAICharacter& civilian = Unit(kRoleCivilian, {3, 2}, "Human", "Civilian");
    const std::vector<MeleeSpot> spots = AIBehaviourMelee().ScoreAttackSpots(alien);
    ASSERT_FALSE(spots.empty());
    for (const MeleeSpot& spot : spots)
        EXPECT_EQ(spot.target, &civilian);
}

TEST_F(AIMeleeTest, AnEnemyIsInReachOnlyWithMoreThanTheStrikeAndTheWalkByDistance)
{
    // 3 tiles away: 10 for the strike and 3 x 4 for the walk make 22.
    const struct
    {
        int32_t freeAP;
        bool reached;
    } cases[] = {{22, false}, {23, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.freeAP);
        TestCharacter& soldier = Soldier({3, 2});
        CAICharacter& alien = Striker({0, 2}, soldier.tile);
        alien.ap = c.freeAP;
        EXPECT_EQ(!AIBehaviourMelee().ScoreAttackSpots(alien).empty(), c.reached);
        player->units.clear();
    }
}

TEST_F(AIMeleeTest, NoWeaponOrAFreeFirstFireModeMakesNoSpotAndTheUnitApproaches)
{
    const struct
    {
        const char* name;
        bool armed;
        int32_t cost;
    } cases[] = {{"no hand weapon", false, kClawCost}, {"fire mode 0 costs nothing", true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCharacter& soldier = Soldier({3, 2});
        CAICharacter& alien = Unit(kRoleAlien, {2, 2});
        if (c.armed)
            Arm(alien, 1, Claws(c.cost, kClawDamage));
        AIBehaviourMelee melee;
        EXPECT_TRUE(melee.ScoreAttackSpots(alien).empty());
        melee.Attach(&alien);
        melee.Start();
        EXPECT_EQ(melee.mode, AIBehaviourMelee::kModeApproaching);
        EXPECT_EQ(melee.plan, nullptr);
        EXPECT_EQ(soldier.hitPoints, 50);
        player->units.clear();
    }
}

TEST_F(AIMeleeTest, TheApproachSquareRunsFromMinusRToRMinusOneAndNeedsAMoveCost)
{
    // 8 free points at 4 a tile: r = 2. The best tile lies 2 tiles east, or 2 tiles west; east of the
    // unit the square ends a tile short of it.
    const struct
    {
        const char* name;
        double eastward;
        uint32_t moveAP;
        TPoint target;
    } cases[] = {
        {"best 2 east", -10.0, 4, {5, 3}},
        {"best 2 west", 10.0, 4, {2, 3}},
        {"no move cost", -10.0, 0, {-1, -1}},
    };
    config->turnAP = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        config->moveAP = c.moveAP;
        SoundMap([&](int32_t x, int32_t y) { return c.eastward * x + std::abs(y - 3); });
        CAICharacter& alien = Striker({4, 3}, {5, 3});
        alien.ap = 8;
        AIBehaviourMelee melee;
        melee.Attach(&alien);
        melee.Start();
        EXPECT_EQ(melee.mode, AIBehaviourMelee::kModeApproaching);
        EXPECT_EQ(alien.moveTargetTile, c.target);
        ai->units.clear();
        alien.SetOccupiedTiles(alien.level, alien.tile, false);
    }
}

TEST_F(AIMeleeTest, AStrikeShortByFourIsToppedUpAndShortByFiveReplans)
{
    // The strike costs 10, and 4 facing steps more for a unit that faces away from its target.
    const struct
    {
        const char* name;
        bool facingAway;
        int32_t ap;
        int32_t strikes;
        int32_t apAfter;
        int32_t mode;
    } cases[] = {
        {"short by 4", false, 6, 1, 14, AIBehaviourMelee::kModeStriking},
        {"short by 5", false, 5, 0, 5, AIBehaviourMelee::kModeApproaching},
        {"short by 4 with the turn", true, 10, 1, 18, AIBehaviourMelee::kModeStriking},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCharacter& soldier = Soldier({3, 2});
        CAICharacter& alien = Striker({2, 2}, c.facingAway ? TPoint(1, 2) : soldier.tile);
        AIBehaviourMelee melee;
        melee.Attach(&alien);
        melee.Start();
        melee.Update(kFrame);
        ASSERT_EQ(melee.mode, AIBehaviourMelee::kModeStriking);
        alien.ap = c.ap;
        melee.Update(kFrame);
        EXPECT_EQ(melee.strikes, c.strikes);
        EXPECT_EQ(alien.ap, c.apAfter);
        EXPECT_EQ(melee.mode, c.mode);
        EXPECT_EQ(alien.state == ICombatObject::kStateFiring, c.strikes == 1);
        EXPECT_TRUE(melee.IsActive());
        player->units.clear();
        ai->units.clear();
    }
}

TEST_F(AIMeleeTest, AStrikeThatStaysUnaffordableAtTheSameSpotEndsTheBehaviour)
{
    // Facing away, the strike costs 4 facing steps of 3 points more than the spot's test counts: 15 free
    // points pass the test (one strike of 10) but not the strike (22), even topped up.
    config->turnAP = 3;
    TestCharacter& soldier = Soldier({3, 2});
    CAICharacter& alien = Striker({2, 2}, {1, 2});
    alien.ap = 15;
    AIBehaviourMelee melee;
    melee.Attach(&alien);
    melee.Start();
    ASSERT_NE(melee.plan, nullptr);
    EXPECT_EQ(melee.plan->tile, alien.tile);
    const int32_t walks = RunUntilStopped(melee, alien);
    EXPECT_FALSE(melee.IsActive());
    EXPECT_EQ(walks, 0);
    EXPECT_EQ(melee.strikes, 0);
    EXPECT_EQ(melee.strikeReplans, 1);
    EXPECT_EQ(alien.ap, 15);
    EXPECT_EQ(soldier.hitPoints, 50);
}

TEST_F(AIMeleeTest, BlowsThatNeverFellTheTargetEndAtTheTurnsCap)
{
    TestCharacter& soldier = Soldier({3, 2});
    CAICharacter& alien = Striker({2, 2}, soldier.tile);
    AIBehaviourMelee melee;
    melee.Attach(&alien);
    melee.Start();
    RunUntilStopped(melee, alien);
    EXPECT_FALSE(melee.IsActive());
    EXPECT_EQ(melee.strikes, AIBehaviourMelee::kMaxStrikesPerTurn);

    // The next unit turn starts with every budget full.
    melee.Attach(&alien);
    EXPECT_EQ(melee.strikes, 0);
    EXPECT_EQ(melee.strikeReplans, 0);
    EXPECT_EQ(melee.replanBudget, AIBehaviourMelee::kReplanBudget);
    EXPECT_EQ(melee.mode, AIBehaviourMelee::kModeIdle);
}

TEST_F(AIMeleeTest, EachUnitOfASharedTreeApproachesWithTheWholeReplanBudget)
{
    AIBehaviour tree(KW50::str("Offensive"));
    auto leaf = std::make_unique<AIBehaviourMelee>();
    AIBehaviourMelee& melee = *leaf;
    leaf->AddPrecondition(std::make_unique<AIPreconditionCountPerTurn>());
    tree.AddChild(std::move(leaf));
    CAICharacter& first = Striker({1, 1}, {2, 1});
    CAICharacter& second = Striker({6, 4}, {5, 4});
    first.ap = second.ap = 8;
    for (CAICharacter* unit : {&first, &second})
    {
        SCOPED_TRACE(unit == &first ? "first" : "second");
        tree.Attach(unit);
        tree.Start();
        // The walk of the start, then one after each of the four re-plans.
        EXPECT_EQ(RunUntilStopped(tree, *unit), 1 + AIBehaviourMelee::kReplanBudget);
        EXPECT_FALSE(tree.IsActive());
        EXPECT_LT(melee.replanBudget, 0);
    }
}

TEST_F(AIMeleeTest, ABlowIsBlockedByAClosedColumnOrAWallWithoutAVault)
{
    const CMovementGrid& grid = *battle->movementGrid;
    const AIUtility::UnitAttackBlockedPredicate blocked(grid);
    tMoveCell& target = battle->movementGrid->GetLevel(0)->Cell(3, 2);
    EXPECT_FALSE(blocked.IsBlocked(0, 2, 2, 3, 2, 1.0));
    target.sideValue[0] = tMoveCell::kWall;
    EXPECT_EQ(blocked.IsBlocked(0, 2, 2, 3, 2, 1.0), grid.CanMoveBetween(0, 2, 2, 3, 2));
    EXPECT_TRUE(blocked.IsBlocked(0, 2, 2, 3, 2, 1.0));
    target.sideValue[0] = 0;
    target.hasFloor = 0;
    EXPECT_TRUE(blocked.IsBlocked(0, 2, 2, 3, 2, 1.0));
}

} // namespace
} // namespace AIMeleeTestFile
} // namespace Skarvelans
