/*
 * Checks the behaviour that sends an AI unit running to the best tile within reach.
 * CollectCandidates lists the tiles around the unit, and CheckPreconditions picks one and already
 * orders the move. An unwatched run with animations disabled is finished inside that call, which
 * then returns false as nothing is left to follow. Otherwise Start and Update follow the walk
 * until the unit arrives, is stunned or could attack.
 */
#include "game/groundcombat/ai/AIBehaviourRunRandom.h"

#include "game/groundcombat/ai/AIPrecondition.h"
#include "tests/game/groundcombat/ai/AIAttackFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace Skarvelans
{
namespace AIBehaviourRunRandomTestFile
{
namespace
{

using KW50::TPoint;

// A precondition that never holds.
class NeverHolds : public AIPrecondition
{
public:
    bool Check() override { return false; }
    KW50::str GetName() const override { return "Never"; }
};

// Running aliens on an open battle of 12 x 8 tiles and two levels, a straight step costing 4 points and a
// diagonal one 6, turning free. The aliens weigh only the goal map, where every tile is worth 10 but the
// one a test names; no enemy counts as near, and they run from where they stand.
class AIBehaviourRunRandomTest : public AIAttackTest
{
protected:
    static constexpr int32_t kSideX = 12;
    static constexpr int32_t kSideY = 8;
    static constexpr int32_t kLevels = 2;
    static constexpr int32_t kMoveAP = 4;
    static constexpr double kPlainGoal = 10.0;

    void SetUp() override
    {
        AIAttackTest::SetUp();
        config->moveAP = kMoveAP;
        config->moveAPDiagonal = 6;
        config->turnAP = 0;
        // Replaces the grid the base SetUp floored, so the floors are laid again on both levels
        // and the faction's turn is started once more for the new size.
        battle->MakeGrids(kSideX, kSideY, kLevels);
        for (int32_t level = 0; level < kLevels; ++level)
        {
            tMoveLevel* cells = battle->movementGrid->GetLevel(level);
            for (int32_t y = 0; y < kSideY; ++y)
                for (int32_t x = 0; x < kSideX; ++x)
                    cells->Cell(x, y).hasFloor = 1;
        }
        Knowledge().StartFactionTurn(kAlienFaction);
        AIWeights& weights = Weights();
        weights.pathing.fill(0.0);
        weights.pathing[static_cast<size_t>(Pathing::Goal)] = 1.0;
        // The base fixture leaves each weight it does not name at 1, so these mechanics would be
        // active unless switched off. With the last one at 0 a unit walks its way; the test of
        // instant runs sets it back to 1.
        SetMechanic(PathingMechanics::FloorPreference, 0.0);
        SetMechanic(PathingMechanics::CautiousDistance, 0.0);
        SetMechanic(PathingMechanics::LookAroundSpawn, 0.0);
        SetMechanic(PathingMechanics::DisableMoveAnimations, 0.0);
    }
    void SetMechanic(PathingMechanics index, double value)
    {
        Weights().pathingMechanics[static_cast<size_t>(index)] = value;
    }
    // The aliens' best tile: the goal map is plain but there.
    void BestTile(int32_t level, TPoint at)
    {
        AIFaction& aliens = *battle->aiBlackboard->GetFaction(kAlienFaction);
        aliens.Fill(AIFaction::Goal, kPlainGoal);
        // Lower is better on the goal map: 0 here beats the 10 everywhere else. The ranges are
        // refreshed only after this write, so that they take in the new minimum.
        aliens.Value(level, at.x, at.y, AIFaction::Goal) = 0.0;
        battle->aiBlackboard->RefreshRanges();
    }
};

TEST_F(AIBehaviourRunRandomTest, ABudgetOf7WithMoveAP4WeighsTheOffsetsMinus2To1OnEveryLevel)
{
    // The reach is the whole number of straight steps plus one: 7 / 4 gives 1 + 1 = 2, and 8 / 4
    // gives 2 + 1 = 3. Offsets run from minus the reach up to, but not including, the reach, hence
    // -2 to 1.
    EXPECT_EQ(GetRunReach(7, kMoveAP), 2);
    EXPECT_EQ(GetRunReach(8, kMoveAP), 3);
    CAICharacter& alien = Unit(kRoleAlien, TPoint(5, 4));
    AIBehaviourRunRandom run;
    run.Attach(&alien);
    std::set<std::tuple<int32_t, int32_t, int32_t>> weighed;
    for (const tAIRunCandidate& candidate : run.CollectCandidates(Weights(), alien.tile, 7))
        weighed.insert({candidate.level, candidate.tile.x - 5, candidate.tile.y - 4});
    std::set<std::tuple<int32_t, int32_t, int32_t>> expected;
    // The window of 4 × 4 tiles on two levels lies wholly inside the map, which makes 32 tiles.
    // Only the alien's own is left out, so 31 remain, among them the tile straight above it.
    for (int32_t level = 0; level < kLevels; ++level)
        for (int32_t dy = -2; dy <= 1; ++dy)
            for (int32_t dx = -2; dx <= 1; ++dx)
                if (level != 0 || dx != 0 || dy != 0)
                    expected.insert({level, dx, dy});
    EXPECT_EQ(weighed, expected) << "the alien's own tile is taken";
}

TEST_F(AIBehaviourRunRandomTest, WithoutAPositiveMoveAPThereIsNoRunRadiusAndTheUnitStays)
{
    for (const int32_t moveAP : {0, -4})
    {
        SCOPED_TRACE(moveAP);
        EXPECT_EQ(GetRunReach(7, moveAP), 0);
        // The setting is unsigned, so -4 is stored as 4294967292. The behaviour must still treat
        // it as no positive cost and not as a huge one.
        config->moveAP = static_cast<uint32_t>(moveAP);
        CAICharacter& alien = Unit(kRoleAlien, TPoint(2, 2));
        // A better tile lies right beside the unit, so staying put cannot be put down to a lack of
        // goals.
        BestTile(0, TPoint(3, 2));
        AIBehaviourRunRandom run;
        run.Attach(&alien);
        EXPECT_TRUE(run.CollectCandidates(Weights(), alien.tile, alien.ap).empty());
        EXPECT_FALSE(run.CheckPreconditions());
        EXPECT_EQ(alien.tile, TPoint(2, 2));
        EXPECT_EQ(alien.state, ICombatObject::kStateIdle);
    }
}

TEST_F(AIBehaviourRunRandomTest, AnUnwatchedInstantRunArrivesAtOnceWithItsCostPaidAWatchedOneWalks)
{
    const struct
    {
        const char* name;
        bool watched;
        bool preconditionsHold;
        bool arrivesAtOnce;
        bool walks;
    } cases[] = {
        {"no soldier sees the way", false, true, true, false},
        {"a soldier sees a cell of the way", true, true, false, true},
        // A leaf that will not start orders no move, at once or walking.
        {"the leaf's preconditions fail", false, false, false, false},
    };
    SetMechanic(PathingMechanics::DisableMoveAnimations, 1.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        player->units.clear();
        CAICharacter& alien = Unit(kRoleAlien, TPoint(2, 2));
        TestCharacter& soldier = Soldier(TPoint(11, 7));
        // The way from (2, 2) to (4, 2) crosses (3, 2). Seeing that one cell is enough to make the
        // run watched; otherwise the soldier sees only tiles in its own corner.
        soldier.visibleTiles[0] = {TPoint(11, 6), c.watched ? TPoint(3, 2) : TPoint(10, 7)};
        BestTile(0, TPoint(4, 2));
        AIBehaviourRunRandom run;
        if (!c.preconditionsHold)
            run.AddPrecondition(std::make_unique<NeverHolds>());
        run.Attach(&alien);
        // True only when a walk was ordered. The instant run also answers false, so the tile and
        // the points below tell it apart from a refusal.
        EXPECT_EQ(run.CheckPreconditions(), c.walks);
        EXPECT_FALSE(run.IsActive());
        // Two straight steps east.
        EXPECT_EQ(alien.tile, c.arrivesAtOnce ? TPoint(4, 2) : TPoint(2, 2));
        // Arriving at once is not free: two steps of 4 leave 52 of the 60 points.
        EXPECT_EQ(alien.ap, c.arrivesAtOnce ? 60 - 2 * kMoveAP : 60);
        // A walk may begin by turning toward its first step.
        EXPECT_EQ(alien.state != ICombatObject::kStateIdle, c.walks);
        if (c.walks)
        {
            EXPECT_EQ(alien.moveTargetTile, TPoint(4, 2));
        }
        EXPECT_EQ(alien.reservedAP, 0);
        alien.StopMoving();
        alien.state = ICombatObject::kStateIdle;
        // Frees the cell the alien ended on, as the next case puts a new unit on (2, 2) and may
        // send it to (4, 2).
        alien.SetOccupiedTiles(alien.level, alien.tile, false);
    }
}

TEST_F(AIBehaviourRunRandomTest, TheRunEndsOnArrivalOnFallingAndAtTheNextStepWhenTheUnitCouldAttack)
{
    const struct
    {
        const char* name;
        bool walking;
        bool stunned;
        bool canAttack;
        bool goesOn;
    } cases[] = {
        {"arrived", false, false, false, false},
        {"walking with nothing to attack", true, false, false, true},
        {"walking but stunned", true, true, false, false},
        {"walking and could attack", true, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knowledge().facts = {};
        player->units.clear();
        CAICharacter& alien = Unit(kRoleAlien, TPoint(1, 0));
        Arm(alien, 1, MakeWeapon(kBulletTypeBullet, 30, {{10, 60}}));
        TestCharacter& soldier = Soldier(TPoint(4, 0));
        // The soldier stands at (4, 0) in every case; only a sighting lets the armed alien know of
        // it and so be able to attack.
        if (c.canAttack)
            See(alien, soldier);
        AIBehaviourRunRandom run;
        run.Attach(&alien);
        run.Start();
        tPathSegment way;
        // Listed from the far end at (3, 0) back to the unit's own tile (1, 0), so the next step
        // is taken from the back. The path is set by hand because Start is called here without
        // CheckPreconditions, which would have ordered the move.
        way.steps = {{3, 0, 4}, {2, 0, 4}, {1, 0, 0}};
        alien.path = {way};
        alien.state = c.walking ? ICombatObject::kStateMoving : ICombatObject::kStateIdle;
        alien.isStunned = c.stunned ? 1 : 0;
        run.Update(0.02f);
        EXPECT_EQ(run.IsActive(), c.goesOn);
        // Cutting the way leaves one step of the three, so the unit can finish the step it is on.
        // In the other cases, even when stunned, the path keeps all three.
        EXPECT_EQ(alien.path.size() == 1 && alien.path[0].steps.size() == 1, c.canAttack)
            << "an attack cuts the way after the next step";
        alien.path.clear();
        alien.state = ICombatObject::kStateIdle;
        alien.isStunned = 0;
    }
}

} // namespace
} // namespace AIBehaviourRunRandomTestFile
} // namespace Skarvelans
