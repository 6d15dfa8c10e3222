/*
 * Runs the AI's shoot and turn behaviours on the attack fixture's battle and checks what they
 * chose and what it cost. A behaviour is attached to a unit, started and then updated until it
 * stops being active. Shoot picks its shot within Start and afterwards only waits, whereas Turn
 * works in its updates, a half turn of four facing steps at a time. Shoot also draws from the
 * battle's random generator, so a test that depends on the draw seeds that generator first.
 */
#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/ai/AIAttackEvaluation.h"
#include "game/groundcombat/ai/AIBehaviourShoot.h"
#include "game/groundcombat/ai/AIBehaviourTurn.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/game/groundcombat/ai/AIAttackFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AIShootTurnTestFile
{
namespace
{

using KW50::TPoint;

// The behaviours on the attack tests' battle, turning costing one point a facing step.
class AIShootTurnTest : public AIAttackTest
{
protected:
    static constexpr float kFrame = 0.02f;
    // With frames of 0.02 this is ten seconds of game time; a behaviour still active by then fails
    // its test instead of looping forever.
    static constexpr int32_t kFrameLimit = 500;

    void SetUp() override
    {
        AIAttackTest::SetUp();
        // Set after the base SetUp, so this value holds whatever the base has chosen.
        config->turnAP = 1;
    }
    // Seeds the battle's generator so that Shoot's next draw (0..10) passes the test.
    void SeedDrawWhere(const std::function<bool(int32_t)>& wanted)
    {
        // Tries seeds in turn on a separate generator, with the same scaling as Shoot's draw, then
        // gives the first fitting seed to the battle. The test must accept at least one draw from
        // 0 to 10, or the search does not end. Anything else that draws before Shoot does would
        // spoil the result.
        for (uint32_t seed = 1;; ++seed)
        {
            KW50::TMersenneTwister probe;
            probe.Seed(seed);
            if (wanted(static_cast<int32_t>(probe.NextDouble() * AIBehaviourShoot::kBurstDrawCount)))
            {
                battle->GetRandom().Seed(seed);
                return;
            }
        }
    }
    // Updates the behaviour and the unit a frame at a time until the behaviour stops; the frames taken.
    int32_t RunUntilStopped(AIBehaviour& behaviour, CAICharacter& unit)
    {
        int32_t frames = 0;
        while (behaviour.IsActive() && frames < kFrameLimit)
        {
            // The behaviour goes first, so that the unit can act in the same frame on what it was
            // just told.
            behaviour.Update(kFrame);
            unit.Update(kFrame);
            ++frames;
        }
        return frames;
    }
};

TEST_F(AIShootTurnTest, ShootStopsWithoutActingWithoutATargetOrAShotWorthMoreThanNothing)
{
    const struct
    {
        const char* name;
        bool seen;
        double damagePreference;
    } cases[] = {{"no known target", false, 1.0}, {"the best score is exactly 0", true, 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAICharacter& alien = Unit(kRoleAlien, {0, 0});
        Arm(alien, 1, MakeWeapon(kBulletTypeBullet, 30, {{10, 60}}));
        TestCharacter& soldier = Soldier({3, 0});
        if (c.seen)
            See(alien, soldier);
        // Each case has one reason only: in the first the weight is normal but the soldier was not
        // seen, in the second he was seen but a weight of 0 brings the score down to 0.
        Weights().target[static_cast<size_t>(Target::DamagePreference)] = c.damagePreference;
        EXPECT_EQ(CanAttackNow(alien), false);
        AIBehaviourShoot shoot;
        shoot.Attach(&alien);
        shoot.Start();
        EXPECT_FALSE(shoot.IsActive());
        EXPECT_FALSE(shoot.shotMade);
        EXPECT_EQ(alien.ap, 60);
    }
}

TEST_F(AIShootTurnTest, OfTwoEqualWeaponsTheFirstShootsAndTheSideIsAskedToAttackTheTarget)
{
    CAICharacter& alien = Unit(kRoleAlien, {0, 0});
    CWeapon& first = Arm(alien, 0, MakeWeapon(kBulletTypeBullet, 30, {{10, 60}}));
    Arm(alien, 1, MakeWeapon(kBulletTypeBullet, 30, {{10, 60}}));
    TestCharacter& soldier = Soldier({3, 0});
    See(alien, soldier);
    EXPECT_TRUE(CanAttackNow(alien));

    AIBehaviourShoot shoot;
    shoot.Attach(&alien);
    shoot.Start();
    ASSERT_TRUE(shoot.shotMade);
    EXPECT_TRUE(shoot.IsActive());
    EXPECT_EQ(shoot.lastShot.weapon, &first);
    // Hands 0 and 1 hold equal weapons, so their scores tie and the earlier hand keeps the shot.
    EXPECT_EQ(shoot.lastShot.hand, 0);
    EXPECT_EQ(shoot.lastShot.targetTile, TPoint(3, 0));
    EXPECT_EQ(shoot.lastShot.targetSubTile, TPoint(10, 1));
    AIFactList requests = Knowledge().CopyFactList(kAlienFaction);
    // The list can hold facts of other kinds as well, so it is narrowed to attack requests before
    // counting.
    requests.KeepKind(AIKnowledgeSystem::kFactAttackRequest);
    ASSERT_EQ(requests.entries.size(), 1u);
    EXPECT_EQ(requests.entries[0]->second, &soldier);

    // It waits while a shot resolves, then for its short pause.
    battle->shotInProgress = 1;
    // A whole second passes without effect and does not count towards the pause either: once the
    // shot is over, 0.04 is still too short and 0.06 in all is enough.
    shoot.Update(1.0f);
    EXPECT_TRUE(shoot.IsActive());
    battle->shotInProgress = 0;
    // The unit itself is not updated in this test, so its state is set by hand.
    alien.state = ICombatObject::kStateIdle;
    shoot.Update(0.04f);
    EXPECT_TRUE(shoot.IsActive());
    shoot.Update(0.02f);
    EXPECT_FALSE(shoot.IsActive());
}

TEST_F(AIShootTurnTest, AWeaponThatFiresBothWaysBurstsOnDrawsFourToTen)
{
    const struct
    {
        const char* name;
        // An empty list means no single fire modes, and a burstAP of 0 means no burst. The last
        // two rows pair each one-way weapon with the draw that would choose the other way, which
        // shows that the draw then has no say.
        std::vector<tMode> modes;
        int32_t burstAP;
        bool highDraw;
        bool burst;
    } cases[] = {
        {"both ways, draw 0..3", {{10, 60}}, 20, false, false},
        {"both ways, draw 4..10", {{10, 60}}, 20, true, true},
        {"burst only, draw 0..3", {}, 20, false, true},
        {"fire modes only, draw 4..10", {{10, 60}}, 0, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAICharacter& alien = Unit(kRoleAlien, {0, 0});
        Arm(alien, 1, MakeWeapon(kBulletTypeBullet, 30, c.modes, c.burstAP));
        TestCharacter& soldier = Soldier({3, 0});
        See(alien, soldier);
        // Seeded just before the shot, after the units and weapon are made, so that the next draw
        // is the one looked for.
        SeedDrawWhere(
            [&](int32_t draw)
            {
                return c.highDraw ? draw > AIBehaviourShoot::kHighestSingleShotDraw
                                  : draw <= AIBehaviourShoot::kHighestSingleShotDraw;
            });
        AIBehaviourShoot shoot;
        shoot.Attach(&alien);
        shoot.Start();
        ASSERT_TRUE(shoot.shotMade);
        EXPECT_EQ(shoot.lastShot.burst, c.burst);
    }
}

TEST_F(AIShootTurnTest, AUnitAimingAtItsOwnTilePaysNoTurn)
{
    CSpectre* definition = Definition(1, 1, 0, 0.5f, {{"default", 100}});
    const struct
    {
        const char* name;
        TPoint prop;
        // Facing 1 looks away from tile (2, 1), so aiming there takes a half turn: four steps at
        // one point each.
        int32_t turnCost;
    } cases[] = {{"its own tile", {2, 2}, 0}, {"the tile behind it", {2, 1}, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAICharacter& alien = Unit(kRoleAlien, {2, 2});
        alien.facing = 1;
        alien.keyPropAggressor = true;
        Arm(alien, 1, MakeWeapon(kBulletTypeBullet, 30, {{10, 60}}));
        const std::shared_ptr<CTileSprite> prop =
            CreateTileSprite(nullptr, nullptr, definition, CTileSprite::kKindMapTile, 1, 0, c.prop, false);
        prop->hitPoints = prop->maxHitPoints = 100;
        Knowledge().RecordKeyPropSighting(alien, prop, 0, c.prop.x, c.prop.y);
        AIBehaviourShoot shoot;
        shoot.Attach(&alien);
        shoot.Start();
        ASSERT_TRUE(shoot.shotMade);
        EXPECT_EQ(shoot.lastShot.turnCost, c.turnCost);
        // The target is a prop, so the shot names no unit.
        EXPECT_EQ(shoot.lastShot.targetUnit, nullptr);
        // Without this the prop of the first case would still be known in the second and could be
        // chosen again.
        Knowledge().facts[kAlienFaction].clear();
    }
}

TEST_F(AIShootTurnTest, TurnMakesHalfTurnsUpToItsBudgetPayingEachOnce)
{
    const struct
    {
        // The budget, in facing steps, is compared before each half turn, so the last one may
        // overshoot. With 5, turning goes on at 0 and at 4 and stops at 8, back at facing 1. With
        // 4 it stops after one half turn, at 1 + 4 = 5.
        int32_t budget;
        int32_t turned;
        int32_t facing;
    } cases[] = {{8, 8, 1}, {5, 8, 1}, {4, 4, 5}, {0, 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("budget " + std::to_string(c.budget));
        CAICharacter& alien = Unit(kRoleAlien, {2, 2});
        // Both are set alike, so that the unit starts with no turn under way.
        alien.facing = alien.targetFacing = 1;
        TiXmlElement element(AIBehaviour::kBehaviourElement);
        element.SetAttribute(AIBehaviourTurn::kMaxTurnCountAttribute, c.budget);
        AIBehaviourTurn turn;
        turn.ReadParams(element);
        turn.Attach(&alien);
        turn.Start();
        RunUntilStopped(turn, alien);
        EXPECT_FALSE(turn.IsActive());
        EXPECT_EQ(turn.turned, c.turned);
        EXPECT_EQ(alien.GetFacing(), c.facing);
        EXPECT_EQ(alien.ap, 60 - c.turned) << "a facing step costs one point, paid once";
    }
    // Made afresh from the library's kind, a Turn has no budget until the file gives one.
    EXPECT_EQ(static_cast<AIBehaviourTurn&>(*AIBehaviourTurn().Create()).maxTurnCount, 0);
}

TEST_F(AIShootTurnTest, TurnStopsWithoutThePointsForAHalfTurnAndPausesWhereThePlayerSees)
{
    CAICharacter& alien = Unit(kRoleAlien, {2, 2});
    // The constructor takes degrees, unlike the attribute, which gives steps; this is a full turn
    // of eight steps.
    AIBehaviourTurn turn(8 * AIBehaviourTurn::kDegreesPerStep);
    // One point short of the four a half turn costs; the unit does not spend them on a smaller
    // turn.
    alien.ap = 3;
    turn.Attach(&alien);
    turn.Start();
    turn.Update(kFrame);
    EXPECT_FALSE(turn.IsActive());
    EXPECT_EQ(turn.turned, 0);

    // The same behaviour is started again, so Start must make a stopped one active.
    alien.ap = 60;
    battle->battleMap->GetCell(0, 2, 2).flags[2] = 1;
    turn.Start();
    turn.Update(kFrame);
    // After one update only half of the budget is used; the other half turn has to wait for the
    // delay.
    EXPECT_EQ(turn.turned, 4);
    EXPECT_FLOAT_EQ(turn.delay, AIBehaviourTurn::kSeenTurnDelay);
}

} // namespace
} // namespace AIShootTurnTestFile
} // namespace Skarvelans
