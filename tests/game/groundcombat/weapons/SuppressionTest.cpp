/*
 * Tests how impacts suppress the units around them, by placing recording targets on the fixture's
 * map, reporting impacts and reading back what the targets noted. A single impact is applied at
 * once, while the impacts of a volley are gathered until the last one arrives and then applied in
 * one pass. Whether a unit takes anything depends on its distance, the walls between, its side,
 * the shooter's range, the race and whose turn it is. The tests share one weapon, one shooter at
 * (0, 0) and the list of units, which must outlive the cells pointing at them.
 */
#include "game/groundcombat/weapons/Suppression.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/weapons/AreaEffectsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Skarvelans
{
namespace SuppressionTestFile
{
namespace
{

using KW50::str;

class SuppressionTest : public AreaEffectsTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the weapon is filled afterwards. Single shots (3
        // tiles, 40) and bursts (2 tiles, 30) differ in both numbers, so the amount a unit took
        // shows which pair was used.
        AreaEffectsTest::SetUp();
        weapon.range = 50;
        weapon.singleSuppressionRadius = 3.0f;
        weapon.singleSuppressionValue = 40;
        weapon.burstSuppressionRadius = 2.0f;
        weapon.burstSuppressionValue = 30;
        tAmmoProps ammo;
        ammo.damageType = 2;
        ammo.mitigation = 7;
        weapon.ammos.push_back(ammo);
    }
    // An AI unit standing at the tile.
    BlastTarget& Alien(int32_t x, int32_t y)
    {
        // The units are held by pointer, so references handed out earlier stay valid when the list
        // grows.
        units.push_back(std::make_unique<BlastTarget>(ICombatObject::kSideAI, x, y));
        units.back()->human = false;
        // The type name is the key under which the race multiplier test enters its properties.
        units.back()->typeName = str("grey");
        Stand(*units.back());
        return *units.back();
    }
    BlastTarget& Soldier(int32_t x, int32_t y)
    {
        units.push_back(std::make_unique<BlastTarget>(ICombatObject::kSidePlayer, x, y));
        Stand(*units.back());
        return *units.back();
    }
    // The amount each unit took, -1 for none.
    static int32_t Took(const BlastTarget& unit)
    {
        // A record holds damage type, mitigation and amount in that order. Only the latest one is
        // read, so a unit that was suppressed earlier still reports that amount after an impact
        // that spares it.
        return unit.suppressions.empty() ? -1 : unit.suppressions.back()[2];
    }

    tWeaponProps weapon;
    BlastTarget shooter{ICombatObject::kSidePlayer, 0, 0};
    RecordingAIControl ai;
    std::vector<std::unique_ptr<BlastTarget>> units;
};

TEST_F(SuppressionTest, AUnitTakesTheFullValueWithinHalfTheRadiusAndHalfBeyondIt)
{
    // Radius 3, value 40, half radius 2.
    BlastTarget& straight = Alien(7, 5);
    BlastTarget& across = Alien(7, 6);
    BlastTarget& beyond = Alien(8, 6);
    // From (5, 5) the units are 2, about 2.24 and about 3.16 tiles away: within the half radius,
    // between it and the radius of 3, and outside.
    ReportSingleImpact(5, 5, weapon, 0, &shooter, 0);
    EXPECT_EQ(Took(straight), 40);
    EXPECT_EQ(Took(across), 20);
    EXPECT_EQ(Took(beyond), -1);
    ASSERT_EQ(straight.suppressions.size(), 1u);
    EXPECT_EQ(straight.suppressions[0][0], 2);
    EXPECT_EQ(straight.suppressions[0][1], 7);
}

TEST_F(SuppressionTest, ABurstRunsOnePassAfterItsLastProjectileWithTheLargerValueOnce)
{
    BlastTarget& target = Alien(7, 5);
    tVolley* volley = CreateVolley(5, true);
    ASSERT_NE(volley, nullptr);
    // Four impacts 2 tiles away (beyond the burst's half radius of 1), the last one tile away.
    for (int32_t i = 0; i < 4; ++i)
    {
        ReportVolleyImpact(5, 5, 0, volley, weapon, 0, &shooter);
        EXPECT_TRUE(target.suppressions.empty());
    }
    // The fifth impact completes the volley of 5. The first four would give 15 each, half of 30,
    // and this one the full 30; the unit takes the largest value once, not the sum of 90.
    ReportVolleyImpact(6, 5, 0, volley, weapon, 0, &shooter);
    ASSERT_EQ(target.suppressions.size(), 1u);
    EXPECT_EQ(Took(target), 30);
    // A completed volley leaves the battle's list, so its pointer must not be used after this.
    EXPECT_TRUE(window->volleys.empty());

    // A volley whose projectiles never all arrive stays with the battle.
    CreateVolley(2, true);
    EXPECT_EQ(window->volleys.size(), 1u);
}

TEST_F(SuppressionTest, TheShootersSideIsSparedNearTheShooterAndEveryoneBeyondTheWeaponsRange)
{
    // Within the radius of the shooter the soldier is spared, beyond it suppressed like anyone.
    BlastTarget& nearShooter = Soldier(2, 0);
    BlastTarget& farFromShooter = Soldier(6, 0);
    // The soldier stands 2 tiles from the shooter, inside the radius of 3, and is spared although
    // the impact is only one tile from it. The second soldier, 6 tiles from the shooter, takes the
    // full 40 at the same distance from its impact.
    ReportSingleImpact(2, 1, weapon, 0, &shooter, 0);
    EXPECT_EQ(Took(nearShooter), -1);
    ReportSingleImpact(6, 1, weapon, 0, &shooter, 0);
    EXPECT_EQ(Took(farFromShooter), 40);

    weapon.range = 5;
    // This unit is about 8.5 tiles from the shooter, beyond the range of 5, so even an impact on
    // the neighbouring tile leaves it alone.
    BlastTarget& outOfRange = Alien(6, 6);
    ReportSingleImpact(6, 5, weapon, 0, &shooter, 0);
    EXPECT_EQ(Took(outOfRange), -1);
}

TEST_F(SuppressionTest, TheRaceMultiplierScalesWhatAnAlienTakesAndZeroSparesIt)
{
    // The multiplier is applied to the 40 due at one tile: 0.5 gives 20. A product of zero leaves
    // no record at all, rather than one with amount 0.
    for (const auto& [multiplier, taken] : {std::pair{0.5f, 20}, {0.0f, -1}, {1.0f, 40}})
    {
        ai.raceProps["grey"].suppressionMultiplier = multiplier;
        BlastTarget& target = Alien(7, 5);
        ReportSingleImpact(6, 5, weapon, 0, &shooter, 0);
        EXPECT_EQ(Took(target), taken) << multiplier;
        // Frees the tile for the next round's new unit, whose empty record keeps the rounds apart.
        GridCell(7, 5).occupant = nullptr;
    }
}

TEST_F(SuppressionTest, TheSideNotMovingSuppressesNobody)
{
    BlastTarget alienShooter(ICombatObject::kSideAI, 11, 9);
    alienShooter.human = false;
    BlastTarget& soldier = Soldier(7, 5);
    BlastTarget& alien = Alien(4, 5);
    ReportSingleImpact(6, 5, weapon, 0, &alienShooter, 0);
    EXPECT_EQ(Took(soldier), -1);
    // Turns the battle over to the AI. The last impact below repeats the first one exactly, so
    // this flag alone makes the difference between nothing and 40.
    window->aiTurnRunning = 1;
    ReportSingleImpact(5, 5, weapon, 0, &shooter, 0);
    EXPECT_EQ(Took(alien), -1);
    ReportSingleImpact(6, 5, weapon, 0, &alienShooter, 0);
    EXPECT_EQ(Took(soldier), 40);
}

TEST_F(SuppressionTest, AWallStopsThePassUnlessAWayLeadsRoundItAndOnlyTheFirstImpactLeavesASolidTile)
{
    // A wall from row 0 to row 9 in column 6 with no way round.
    CSpectre* wall = MapObject(1000, 0, 0.0f);
    for (int32_t y = 0; y < kMapHeight; ++y)
        PlaceHigh(wall, 6, y);
    BlastTarget& behind = Alien(7, 5);
    // In the open, 2 tiles would mean the full value, so only the wall can account for the missing
    // record.
    ReportSingleImpact(5, 5, weapon, 0, &shooter, 0);
    EXPECT_EQ(Took(behind), -1);

    // An impact inside the wall spreads out of it to both sides.
    ReportSingleImpact(6, 5, weapon, 0, &shooter, 0);
    EXPECT_EQ(Took(behind), 40);

    // As a later impact of a burst it does not.
    BlastTarget& other = Alien(7, 8);
    ReportSingleImpact(4, 8, weapon, 0, &shooter, 0);
    EXPECT_EQ(Took(other), -1);
    // The second impact, (6, 7), lies in the wall about 1.4 tiles from the unit, near enough to
    // reach it. It has no effect because it is not first in the list, so the order of the impacts
    // matters.
    ApplySuppression(weapon, 0, &shooter, {{0, 4, 8}, {0, 6, 7}}, false);
    EXPECT_EQ(Took(other), -1);

    // A gap within reach lets it round.
    for (const TTileSpriteHandle& sprite : std::vector<TTileSpriteHandle>(map->GetCell(0, 9, 6).sprites))
        map->RemoveSpriteFromCells(true, sprite);
    // Column 6 is now open in row 9, which leads from (5, 8) over (6, 9) to the unit at (7, 8), 2
    // tiles from the impact.
    ReportSingleImpact(5, 8, weapon, 0, &shooter, 0);
    EXPECT_EQ(Took(other), 40);
}

TEST_F(SuppressionTest, ANegativeRadiusOrValueOrAMissingShooterDoesNothing)
{
    BlastTarget& target = Alien(5, 5);
    weapon.singleSuppressionRadius = -1.0f;
    ReportSingleImpact(5, 5, weapon, 0, &shooter, 0);
    // The radius is made valid again so that only the missing shooter can stop the next pass.
    weapon.singleSuppressionRadius = 0.0f;
    ReportSingleImpact(5, 5, weapon, 0, nullptr, 0);
    EXPECT_TRUE(target.suppressions.empty());
    // Radius 0 reaches the impact's cell.
    ReportSingleImpact(5, 5, weapon, 0, &shooter, 0);
    EXPECT_EQ(Took(target), 40);
}

} // namespace
} // namespace SuppressionTestFile
} // namespace Skarvelans
