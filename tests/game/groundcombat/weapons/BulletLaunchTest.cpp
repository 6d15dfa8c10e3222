/*
 * Tests what is settled at the moment a bullet is launched: damage, hit or miss, the tile it ends
 * on and a shield's deflection. Fire() builds a bullet from the shared weapon, and the results are
 * read from its fields without flying it. ScriptDraws fixes the random values in the order the
 * launch takes them: damage first, then the hit roll, then obstacle or shield. A script therefore
 * has to match that order, or a value would feed the wrong decision.
 */
#include "game/groundcombat/weapons/CBaseBullet.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Skarvelans
{
namespace BulletLaunchTestFile
{
namespace
{

using KW50::TPoint;

// Shots of the test rifle (damage 30) from (2, 2); the configuration gives no short-range bonus, no spread
// and no cap unless a test sets them.
class BulletLaunchTest : public WeaponAttackTest
{
protected:
    void SetUp() override
    {
        WeaponAttackTest::SetUp();
        config->shortRangeHitBonusPerTile = 0;
        config->damageRandomChance = 0.0f;
        shooter.chance = 50.0f;
        weapon = std::make_unique<CWeapon>(&rifle);
    }
    void TearDown() override
    {
        window->missionLog.reset();
        WeaponAttackTest::TearDown();
    }
    // Aims at the middle sub-cell of the tile: each tile has 3 x 3 of them, so tile (6, 2) gives
    // sub-cell (19, 7). The window's object tree owns the bullet, and the reference holds until an
    // update drops it as finished.
    CBaseBullet& Fire(const TPoint& tile)
    {
        auto* bullet =
            new CBaseBullet(*weapon, &shooter, 0, tile, TPoint(tile.x * 3 + 1, tile.y * 3 + 1), 0, false, 0.0f);
        return *bullet;
    }
    // Draws of the damage roll against a unit: five values.
    static std::vector<TDrawTest> UnitDamageDraws()
    {
        return {Any(), Any(), Any(), Any(), Any()};
    }
    // Takes the first list by value, so the caller's draws stay as they are.
    static std::vector<TDrawTest> With(std::vector<TDrawTest> draws, const std::vector<TDrawTest>& more)
    {
        draws.insert(draws.end(), more.begin(), more.end());
        return draws;
    }

    AimingCharacter shooter{ICombatObject::kSidePlayer, 2, 2};
    std::unique_ptr<CWeapon> weapon;
};

TEST_F(BulletLaunchTest, AShotWithoutAChanceIsDroppedWithoutALogEntryOrADraw)
{
    window->missionLog = std::make_unique<MissionLog>(std::array<KW50::str, MissionLog::kHeaderCount>{},
                                                      MissionLog::Recording::kEnabledForTests);
    shooter.chance = 0.0f;
    // A copy of the generator taken before the shot, against which DrawsSince counts the values
    // used.
    const KW50::TMersenneTwister before = window->GetRandom();
    CBaseBullet& bullet = Fire(TPoint(6, 2));
    EXPECT_EQ(bullet.finished, 1);
    EXPECT_EQ(bullet.m_state, CBaseBullet::kStateBuilt);
    EXPECT_EQ(DrawsSince(before), 0);
    EXPECT_TRUE(window->missionLog->GetEntries().empty());
    // The dropped shot is only marked as finished, and it is this update that removes it from the
    // tree.
    window->objectTree->Update(0.05f);
    EXPECT_TRUE(window->objectTree->children.empty());

    shooter.chance = 50.0f;
    Fire(TPoint(6, 2));
    EXPECT_FALSE(window->missionLog->GetEntries().empty()) << "a shot that flies is counted";
}

// The chance of 120 is capped at 95, so a roll of 95 hits and 96 misses. Draws count from 0 to 99
// and rolls from 1 to 100, hence roll - 1 in the scripts.
TEST_F(BulletLaunchTest, TheRollDecidesAgainstTheCappedTotalAndAMissRemembersItsTarget)
{
    config->maxChance = 95.0f;
    shooter.chance = 120.0f;
    AimingCharacter target(ICombatObject::kSideAI, 6, 2);
    Stand(target);
    for (const auto& [roll, hits] : {std::pair{95, true}, {96, false}})
    {
        ASSERT_TRUE(ScriptDraws(With(UnitDamageDraws(), {Whole(roll - 1, 100)})));
        CBaseBullet& bullet = Fire(target.tile);
        EXPECT_EQ(bullet.m_missedUnit, hits ? nullptr : &target) << roll;
        EXPECT_EQ(bullet.m_targetTile, target.tile) << "chance 120 reaches the roll: nothing scatters";
        EXPECT_EQ(bullet.m_state, CBaseBullet::kStateAimed);
    }
}

// The object halves the chance of 60 to 30, so the roll of 45 (draw 44) misses. It is still within
// the shooter's own 60, so the shot keeps its line and a further roll decides at the object: 70 is
// above the half let through and stops it, 20 lets it pass.
TEST_F(BulletLaunchTest, AMissThatTheShooterWouldHaveHitIsStoppedOnlyByTheObstacles)
{
    shooter.chance = 60.0f;
    // An object halfway along the line that lets half of it through.
    tVisionCell& cell = window->visionGrid->Cell(0, 13, 7);
    cell.objectId = 3;
    cell.sightFactor = 0.5f;
    cell.penetrable = 0;
    const TPoint aimed(7, 2);
    for (const auto& [obstacleRoll, stops] : {std::pair{70, true}, {20, false}})
    {
        ASSERT_TRUE(ScriptDraws({Any(), Whole(44, 100), Whole(obstacleRoll - 1, 100)}));
        CBaseBullet& bullet = Fire(aimed);
        if (stops)
            EXPECT_EQ(bullet.m_targetTile, TPoint(4, 2)) << "the shot ends at the obstacle";
        else
            EXPECT_EQ(bullet.m_targetTile, aimed);
        EXPECT_FALSE(bullet.m_waypoints.empty());
    }
}

// From (2, 2) with a chance of 50: the neighbour at (3, 3) keeps the full 50, (4, 4) with one tile
// between loses 0.7 of it and leaves 15, and (5, 2) further off loses 0.4 and leaves 30. Each
// total is tested as the last roll that hits and the first that misses.
TEST_F(BulletLaunchTest, AKneelingTargetIsHarderToHitByItsDistance)
{
    config->targetCrouchingBonus = 0.4f;
    config->targetCrouchingBonusOneTileDist = 0.7f;
    struct Case
    {
        TPoint tile;
        int32_t total;
    };
    for (const Case& c : {Case{TPoint(3, 3), 50}, Case{TPoint(4, 4), 15}, Case{TPoint(5, 2), 30}})
    {
        AimingCharacter target(ICombatObject::kSideAI, c.tile.x, c.tile.y);
        target.isKneeling = 1;
        Stand(target);
        for (const auto& [roll, hits] : {std::pair{c.total, true}, {c.total + 1, false}})
        {
            ASSERT_TRUE(ScriptDraws(With(UnitDamageDraws(), {Whole(roll - 1, 100)})));
            EXPECT_EQ(Fire(c.tile).m_missedUnit, hits ? nullptr : &target) << c.tile.x << " roll " << roll;
        }
        // The target ends with this loop pass, so the cell must not keep pointing at it.
        GridCell(c.tile.x, c.tile.y).occupant = nullptr;
    }
}

TEST_F(BulletLaunchTest, TheDamageIsSpreadByTheConfiguredPercentage)
{
    config->damageRandomChance = 20.0f;
    // The weapon was built in SetUp, so this takes effect because the damage is read from the
    // rifle when the shot is fired.
    rifle.ammos[0].damage = 50;
    // 41 values of the spread: -20 to 20 percent.
    for (const auto& [draw, damage] : {std::pair{0, 40}, {40, 60}, {20, 50}})
    {
        ASSERT_TRUE(ScriptDraws({Whole(draw, 41)}));
        EXPECT_EQ(Fire(TPoint(6, 2)).m_damage, damage) << draw;
    }
}

// The aim is 10 tiles to the right, and a miss may land 7 to 13 tiles away and up to 50 degrees
// off the line. Every seed is a separate trial, so the number in a failure message is enough to
// repeat it.
TEST_F(BulletLaunchTest, ACleanMissLandsWithinTheScatterConeAndOnTheMap)
{
    shooter.tile = TPoint(1, 5);
    // Owned by the object tree.
    auto& bullet = *new CBaseBullet(window.get());
    bullet.m_shooter = &shooter;
    for (uint32_t seed = 1; seed <= 300; ++seed)
    {
        window->GetRandom().Seed(seed);
        TPoint end(11, 5);
        bullet.ScatterMiss(end);
        ASSERT_TRUE(end.x >= 0 && end.x < kMapWidth && end.y >= 0 && end.y < kMapHeight) << seed;
        // A point on these edges may have been pulled back onto the map, which changes its length
        // and angle. The left edge needs no such exception: 7 tiles at 50 degrees still reach
        // about 4.5 columns to the right of column 1.
        if (end.x == kMapWidth - 1 || end.y == 0 || end.y == kMapHeight - 1)
            continue;
        const float dx = static_cast<float>(end.x - shooter.tile.x);
        const float dy = static_cast<float>(end.y - shooter.tile.y);
        const float length = std::sqrt(dx * dx + dy * dy);
        EXPECT_GE(length, 7.0f) << seed;
        EXPECT_LE(length, 13.0f) << seed;
        EXPECT_LE(std::abs(std::atan2(dy, dx)) * 57.29578f, 50.0f) << seed;
    }
}

TEST_F(BulletLaunchTest, EqualFiringPositionsLeaveFromTheMiddleOfTheShootersTile)
{
    AimingCharacter target(ICombatObject::kSideAI, 8, 2);
    Stand(target);
    // A floor under the shooter: the tile's objects are tested, and none of them stands in the way.
    Place(Definition(1, 1), 0, 0, 2, 2);
    ASSERT_TRUE(ScriptDraws(With(UnitDamageDraws(), {Whole(0, 100)})));
    CBaseBullet& bullet = Fire(target.tile);
    ASSERT_FALSE(bullet.m_waypoints.empty());
    // Row 2 has the sub-rows 6, 7 and 8, so 7 is its middle.
    EXPECT_EQ(bullet.m_waypoints.front().subY, 7) << "the line runs along the middle row";
    EXPECT_NE(std::find(window->calls.begin(), window->calls.end(), "TestTileBlocking(2, 2, 0, object, false)"),
              window->calls.end());
}

// The draw of 0 is a roll of 1, a certain hit, so that the shield comes into play. With a shield
// of 30 a roll of 30 deflects and 31 goes through.
TEST_F(BulletLaunchTest, AShieldDeflectsWithItsOwnDrawAfterTheRoll)
{
    AimingCharacter target(ICombatObject::kSideAI, 6, 2);
    target.shield = 30;
    Stand(target);
    for (const auto& [shieldRoll, deflected] : {std::pair{30, 1}, {31, 0}})
    {
        ASSERT_TRUE(ScriptDraws(With(UnitDamageDraws(), {Whole(0, 100), Whole(shieldRoll - 1, 100)})));
        EXPECT_EQ(Fire(target.tile).m_deflected, deflected) << shieldRoll;
    }
}

} // namespace
} // namespace BulletLaunchTestFile
} // namespace Skarvelans
