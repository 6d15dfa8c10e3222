/*
 * Checks what CWeapon charges in action points, how likely it rates a shot or throw to hit, whom
 * it accepts as a target and when a carried charge goes off. The tests build weapons on the
 * fixture's table entries, place prepared characters around them and compare the results with
 * numbers worked out by hand. A weapon keeps a pointer to its entry, so a test can change the
 * entry or the shared config between two calls and the next call follows. The fixture starts with
 * no short-range bonus and a cap of 1000, so those rules matter only where a test sets them.
 */
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Skarvelans
{
namespace WeaponAttackTestFile
{
namespace
{

using KW50::TPoint;

TEST_F(WeaponAttackTest, AFireModeCostsItsSetScaledByTheMaximumAndTheArmour)
{
    struct Case
    {
        int32_t setIndex;
        bool percentage;
        float costMul;
        int32_t expected;
    };
    // A set costs its points as they stand or, with percentage on, that share of maxAP: 25% of 60
    // is 15. The armour's multiplier comes on top, and a half ends at the next whole point: 15 x
    // 1.5 = 22.5 costs 23, 25 x 1.1 = 27.5 costs 28. The rifle has one set, so index 1 is past its
    // end and costs nothing, like -1.
    const Case cases[] = {
        {0, false, 1.0f, 25}, {-1, false, 1.5f, 0},  {1, false, 1.0f, 0},
        {0, true, 1.0f, 15},  {0, true, 1.5f, 23},   {0, false, 1.1f, 28},
    };
    AimingCharacter soldier(ICombatObject::kSidePlayer, 2, 2);
    soldier.maxAP = 60;
    soldier.Wear(false, false, false);
    for (const Case& c : cases)
    {
        config->percentageWeaponCosts = c.percentage;
        soldier.armour->weaponCostMul = c.costMul;
        EXPECT_EQ(CWeapon::GetFireModeAPCost(&rifle, &soldier, c.setIndex), c.expected)
            << c.setIndex << " " << c.percentage << " " << c.costMul;
    }
    // Set here rather than left over from the table, so that reordering the cases cannot change
    // the burst's 40 x 1.5 = 60.
    config->percentageWeaponCosts = false;
    soldier.armour->weaponCostMul = 1.5f;
    EXPECT_EQ(CWeapon(&rifle).GetBurstAPCost(&soldier), 60);
    // The multiplier belongs to the armour a character wears, so a vehicle pays the burst's plain
    // 40.
    TestVehicle tank(ICombatObject::kSidePlayer, 2, 2);
    EXPECT_EQ(CWeapon(&rifle).GetBurstAPCost(&tank), 40);
}

TEST_F(WeaponAttackTest, AnAttackCostsTheTurnAndTheFireModeAndNothingForAUnitOutOfAction)
{
    AimingCharacter soldier(ICombatObject::kSidePlayer, 2, 2);
    soldier.facing = 0;
    CWeapon weapon(&rifle);
    const TPoint behind(2, 6);
    // The soldier itself is asked for the turn's cost, so the sums below hold whatever turning
    // costs. It must be above zero, or they could not show that it is added.
    const int32_t turn = soldier.GetTurnCost(0, soldier.DirectionTo(soldier.tile, behind));
    ASSERT_GT(turn, 0);
    EXPECT_EQ(weapon.ComputeShotAPCost(&soldier, 0, behind, 0), turn + 25);
    EXPECT_EQ(weapon.plannedTurnAP, turn);
    EXPECT_EQ(weapon.plannedMoveAP, 0);
    EXPECT_EQ(weapon.ComputeShotAPCost(&soldier, 0, behind, -1), turn);
    // INT_MAX stands for an attack that cannot be made. It has to be tested for before anything is
    // added to it, as the sum would overflow.
    soldier.outOfAction = true;
    EXPECT_EQ(weapon.ComputeShotAPCost(&soldier, 0, behind, 0), INT_MAX);
    EXPECT_EQ(weapon.ComputeShotAPCost(nullptr, 0, behind, 0), INT_MAX);
}

TEST_F(WeaponAttackTest, AMeleeAttackOnAFarTileAddsTheWalkThatTheCharacterPlans)
{
    AimingCharacter soldier(ICombatObject::kSidePlayer, 2, 2);
    CWeapon weapon(&knife);
    // 7 for the walk, 2 for the turn that GetPathCost reports with it, and 4 for the knife's first
    // set.
    EXPECT_EQ(weapon.ComputeShotAPCost(&soldier, 0, TPoint(6, 2), 0), 7 + 2 + 4);
    EXPECT_EQ(soldier.walkedTo, TPoint(6, 2));
    EXPECT_EQ(weapon.plannedMoveAP, 7);
    EXPECT_EQ(weapon.plannedTurnAP, 2);
    // A walk that cannot be made has to come back as INT_MAX itself; adding the turn and the
    // knife's 4 to it would overflow.
    soldier.walkCost = INT_MAX;
    EXPECT_EQ(weapon.ComputeShotAPCost(&soldier, 0, TPoint(6, 2), 0), INT_MAX);
    // GetPathCost overwrites this marker, so its survival proves that no path was asked for. Tile
    // (3,3) touches (2,2) only at a corner, which still counts as adjacent.
    soldier.walkedTo = TPoint(-1, -1);
    weapon.ComputeShotAPCost(&soldier, 0, TPoint(3, 3), 0);
    EXPECT_EQ(soldier.walkedTo, TPoint(-1, -1)) << "an adjacent target needs no walk";
    EXPECT_EQ(weapon.plannedMoveAP, 0);
}

TEST_F(WeaponAttackTest, AMedicalKitCostsOnePointPerHitPointItWillHeal)
{
    config->medkitCost = 10;
    AimingCharacter medic(ICombatObject::kSidePlayer, 2, 2);
    medic.facing = 3;
    medic.freeAP = 100;
    AimingCharacter patient(ICombatObject::kSidePlayer, 3, 3);
    patient.maxHitPoints = 50;
    patient.hitPoints = 42;
    patient.bleedingWounds = 1;
    Stand(patient);
    CWeapon kit(&medkit);
    kit.ammoCount = 25;
    const int32_t turn = medic.GetTurnCost(3, medic.DirectionTo(medic.tile, patient.tile));
    // 50 - 42 = 8 missing hit points and 10 for the one bleeding wound make 18, within the 25 the
    // kit holds. The amount healed replaces the set's own cost of 4.
    EXPECT_EQ(kit.ComputeShotAPCost(&medic, 0, patient.tile, 1), turn + 18);
    EXPECT_EQ(kit.plannedHealAmount, 18);

    medic.freeAP = turn + 5;
    EXPECT_EQ(kit.ComputeShotAPCost(&medic, 0, patient.tile, 1), turn + 5) << "lowered to the free points";
    // The turn alone is now more than the medic can pay, which would leave -3 for healing; the
    // planned amount stops at 1.
    medic.freeAP = turn - 3;
    kit.ComputeShotAPCost(&medic, 0, patient.tile, 1);
    EXPECT_EQ(kit.plannedHealAmount, 1);

    kit.ammoCount = 4;
    // Plenty of points again, so that the 4 left in the kit is the limit that decides.
    medic.freeAP = 100;
    kit.ComputeShotAPCost(&medic, 0, patient.tile, 1);
    EXPECT_EQ(kit.plannedHealAmount, 4) << "no more than the kit holds";
    kit.ComputeShotAPCost(&medic, 0, TPoint(1, 1), 1);
    EXPECT_EQ(kit.plannedHealAmount, 0) << "nobody stands there";
}

TEST_F(WeaponAttackTest, TheShortRangeBonusShrinksWithTheDistance)
{
    config->shortRangeHitBonusMinDistance = 4.0f;
    config->shortRangeHitBonusPerTile = 5;
    AimingCharacter shooter(ICombatObject::kSidePlayer, 2, 2);
    shooter.chance = 40.0f;
    CWeapon weapon(&rifle);
    // The bonus is 5 x (4 - distance + 1): 20 at one tile, 5 at four. A distance below one counts
    // as one, so the shooter's own tile gets 20 and not 25. Tile (6,4) is only four columns off
    // but about 4.47 tiles in a straight line, past the limit, and gets nothing.
    const std::pair<TPoint, float> cases[] = {
        {TPoint(3, 2), 60.0f}, {TPoint(2, 2), 60.0f}, {TPoint(6, 2), 45.0f}, {TPoint(6, 4), 40.0f}};
    for (const auto& [tile, expected] : cases)
        EXPECT_FLOAT_EQ(Chance(weapon, shooter, tile), expected) << tile.x << "," << tile.y;
    rifle.disableShortRangeHitBonus = true;
    EXPECT_FLOAT_EQ(Chance(weapon, shooter, TPoint(3, 2)), 40.0f);
}

TEST_F(WeaponAttackTest, AKneelingTargetIsHarderToHitUnlessItIsAdjacent)
{
    config->targetCrouchingBonus = 0.4f;
    config->targetCrouchingBonusOneTileDist = 0.7f;
    AimingCharacter shooter(ICombatObject::kSidePlayer, 2, 2);
    shooter.chance = 50.0f;
    CWeapon weapon(&rifle);
    // The corner neighbour keeps the full 50. With one tile between them the larger reduction
    // applies, 50 x (1 - 0.7) = 15, and farther off the ordinary one, 50 x (1 - 0.4) = 30.
    const std::pair<TPoint, float> cases[] = {{TPoint(3, 3), 50.0f}, {TPoint(4, 4), 15.0f}, {TPoint(5, 2), 30.0f}};
    for (const auto& [tile, expected] : cases)
    {
        AimingCharacter target(ICombatObject::kSideAI, tile.x, tile.y);
        target.isKneeling = 1;
        Stand(target);
        EXPECT_FLOAT_EQ(Chance(weapon, shooter, tile), expected) << tile.x << "," << tile.y;
        // The target dies with this pass of the loop, so neither the grid nor the unit list may
        // keep its address.
        GridCell(tile.x, tile.y).occupant = nullptr;
        window->units.clear();
    }
}

TEST_F(WeaponAttackTest, TheChanceIsTheLineTimesTheShootersChanceCappedButNeverRaised)
{
    AimingCharacter shooter(ICombatObject::kSidePlayer, 2, 2);
    shooter.chance = 80.0f;
    CWeapon weapon(&rifle);
    // With three sub-tiles to a tile, the line runs from the shooter's middle (7,7) to (25,7) and
    // crosses (15,7), where the factor halves 80 to 40.
    window->visionGrid->Cell(0, 15, 7).objectId = 3;
    window->visionGrid->Cell(0, 15, 7).sightFactor = 0.5f;
    window->visionGrid->Cell(0, 15, 7).penetrable = 0;
    std::vector<tSightTraceStep> records;
    EXPECT_FLOAT_EQ(weapon.ComputeHitChance(&shooter, 0, TPoint(8, 2), TPoint(25, 7), false, 0, false,
                                            &records, nullptr),
                    40.0f);
    ASSERT_FALSE(records.empty());
    EXPECT_FLOAT_EQ(records.front().sight, 80.0f) << "the records are rescaled to percent";
    // The object still halves the line to this nearer tile, whose middle is (19,7). The uncapped
    // chance would be 40, so the 30 comes from the cap.
    config->maxChance = 30.0f;
    EXPECT_FLOAT_EQ(Chance(weapon, shooter, TPoint(6, 2)), 30.0f);
    shooter.chance = -1.0f;
    EXPECT_LT(Chance(weapon, shooter, TPoint(6, 2)), 0.0f) << "an impossible shot stays negative";
}

TEST_F(WeaponAttackTest, TheCeilingOfAChanceIsTheShootersOwnChanceWithoutTheLine)
{
    config->targetCrouchingBonus = 0.5f;
    const TPoint target(8, 2);
    // The chance is the shooter's own, times the kneeling factor, times the line; the ceiling
    // leaves out the line. For the kneeling target that is 80 x 0.5 = 40 as the ceiling and 40 x
    // 0.5 = 20 as the chance. An impossible shot has a ceiling of 0, so in each row the ceiling is
    // no lower than the chance.
    const struct
    {
        const char* name;
        float shooterChance;
        float lineFactor;
        bool kneeling;
        float chance;
        float ceiling;
    } cases[] = {
        {"an open line", 80.0f, 1.0f, false, 80.0f, 80.0f},
        {"half the line stopped", 80.0f, 0.5f, false, 40.0f, 80.0f},
        {"the line stopped", 80.0f, 0.0f, false, 0.0f, 80.0f},
        {"a kneeling target", 80.0f, 0.5f, true, 20.0f, 40.0f},
        {"an impossible shot", -1.0f, 1.0f, false, -1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        AimingCharacter shooter(ICombatObject::kSidePlayer, 2, 2);
        shooter.chance = c.shooterChance;
        AimingCharacter aimedAt(ICombatObject::kSideAI, target.x, target.y);
        aimedAt.isKneeling = c.kneeling ? 1 : 0;
        Stand(aimedAt);
        // Across every line from the shooter's sub-tiles to the target's middle.
        for (int32_t y = 6; y <= 8; ++y)
        {
            tVisionCell& object = window->visionGrid->Cell(0, 15, y);
            object.objectId = 3;
            object.sightFactor = c.lineFactor;
            object.penetrable = 0;
        }
        CWeapon weapon(&rifle);
        EXPECT_FLOAT_EQ(Chance(weapon, shooter, target), c.chance) << c.name;
        for (const bool smoke : {false, true})
        {
            EXPECT_FLOAT_EQ(weapon.HitChanceCeiling(&shooter, 0, target, false, 0, smoke), c.ceiling)
                << c.name << (smoke ? " through smoke" : "");
        }
        // The sight cells need no such reset, since the next case overwrites the same three.
        GridCell(target.x, target.y).occupant = nullptr;
        window->units.clear();
    }
    AimingCharacter thrower(ICombatObject::kSidePlayer, 2, 2);
    CWeapon thrown(&grenade);
    // Infinity sets no limit, so a comparison with the ceiling alone cannot rule the throw out.
    EXPECT_TRUE(std::isinf(thrown.HitChanceCeiling(&thrower, 0, target, false, 0, false)))
        << "a throw is not worked out from a line";
    window->visionGrid.reset();
    CWeapon unseen(&rifle);
    EXPECT_TRUE(std::isinf(unseen.HitChanceCeiling(&thrower, 0, target, false, 0, false)))
        << "without the sight grid every line is refused";
}

TEST_F(WeaponAttackTest, AThrowScalesTheTrajectoryByStrengthAndTheExcessOverRange)
{
    AimingCharacter thrower(ICombatObject::kSidePlayer, 0, 0);
    thrower.stats.strength = 0.6f;
    CWeapon weapon(&grenade);
    std::vector<tSightTraceStep> records;
    // Sub-tile (1,28) is the middle of tile (0,9). A throw fills the last argument with its
    // trajectory, while a direct shot's records go into the one before it.
    const float chance = weapon.ComputeHitChance(&thrower, 0, TPoint(0, 12 - 3), TPoint(1, 28), false, 0,
                                                 false, nullptr, &records);
    // 9 tiles: within range, k = 0.6 x 100.
    EXPECT_NEAR(chance, 60.0f, 0.01f);
    weapon.props = &grenade;
    grenade.range = 7;
    // 9 tiles at range 7: k = 0.6 x (1 - 2/7) x 100.
    EXPECT_NEAR(weapon.ComputeHitChance(&thrower, 0, TPoint(0, 9), TPoint(1, 28), false, 0, false, nullptr,
                                        &records),
                0.6f * (1.0f - 2.0f / 7.0f) * 100.0f, 0.01f);
    ASSERT_FALSE(records.empty());
    TestVehicle tank(ICombatObject::kSidePlayer, 0, 0);
    EXPECT_FLOAT_EQ(weapon.ComputeHitChance(&tank, 0, TPoint(0, 9), TPoint(1, 28), false, 0, false, nullptr,
                                            nullptr),
                    0.0f);
}

TEST_F(WeaponAttackTest, TargetsFollowWhetherTheWeaponDamagesOrHeals)
{
    AimingCharacter soldier(ICombatObject::kSidePlayer, 0, 0);
    AimingCharacter other(ICombatObject::kSidePlayer, 1, 0);
    AimingCharacter alien(ICombatObject::kSideAI, 2, 0);
    alien.human = false;
    CWeapon gun(&rifle);
    CWeapon kit(&medkit);
    // A valid target is one the weapon may be used on, a proper one is whom it is meant for. The
    // rifle may fire at a comrade or at empty ground, but only the alien is proper.
    EXPECT_FALSE(gun.IsValidTarget(&soldier, &soldier));
    EXPECT_TRUE(gun.IsValidTarget(&soldier, &other));
    EXPECT_TRUE(gun.IsValidTarget(&soldier, nullptr));
    EXPECT_FALSE(gun.IsProperTarget(&soldier, &other));
    EXPECT_TRUE(gun.IsProperTarget(&soldier, &alien));
    EXPECT_FALSE(gun.IsProperTarget(&soldier, nullptr));
    // The kit's damage of -20 heals, which turns the choice round: it needs somebody to treat,
    // takes its user as valid but not as proper, and refuses the alien.
    EXPECT_TRUE(kit.IsValidTarget(&soldier, &soldier));
    EXPECT_TRUE(kit.IsValidTarget(&soldier, &other));
    EXPECT_FALSE(kit.IsValidTarget(&soldier, &alien));
    EXPECT_FALSE(kit.IsValidTarget(&soldier, nullptr));
    EXPECT_TRUE(kit.IsProperTarget(&soldier, &other));
    EXPECT_FALSE(kit.IsProperTarget(&soldier, &alien));
    EXPECT_FALSE(kit.IsProperTarget(&soldier, &soldier));
}

TEST_F(WeaponAttackTest, ACarriedChargeGoesOffInItsCarriersHandsOnlyWhenItsTimerReadsOne)
{
    tWeaponProps charge = rifle;
    charge.bulletType = kBulletTypeExplosiveCharge;
    charge.ammos[0].impactRadius = 1.0f;
    CWeapon item(&charge);
    ASSERT_EQ(item.kind, IItem::kKindExplosive);
    BlastTarget carrier(ICombatObject::kSidePlayer, 5, 4);
    Stand(carrier);
    window->turnNumber = 3;
    struct Case
    {
        int32_t detonationTurn;
        int32_t rounds;
        bool goesOff;
    };
    // Far off the map: a camera brought to the blast tells.
    constexpr int32_t kParkedCamera = 100000;
    window->cameraX = kParkedCamera;
    // The timer reads detonationTurn minus the current turn 3, so 5 leaves two turns, 4 leaves one
    // and 3 leaves none. Only a reading of exactly one sets the charge off, and only with a round
    // in it.
    for (const Case& c : {Case{5, 1, false}, Case{4, 0, false}, Case{3, 1, false}, Case{4, 1, true}})
    {
        item.detonationTurn = c.detonationTurn;
        item.ammoCount = c.rounds;
        window->explosionThisFrame = 0;
        carrier.hits.clear();
        EXPECT_EQ(item.Detonate(&carrier), c.goesOff) << c.detonationTurn << " " << c.rounds;
        EXPECT_EQ(window->explosionThisFrame != 0, c.goesOff);
        EXPECT_EQ(carrier.hits.size(), c.goesOff ? 1u : 0u);
    }
    EXPECT_EQ(window->cameraX, kParkedCamera) << "the player does not see the cell";
    SeeCell(5, 4);
    // detonationTurn is still 4 from the last case, so the timer reads one again; what differs
    // this time is that the player sees the cell and the camera goes there.
    item.ammoCount = 1;
    EXPECT_TRUE(item.Detonate(&carrier));
    EXPECT_EQ(window->battleMap->ScreenToTile(0, window->ScreenCentre()), KW50::TPoint(5, 4));
    EXPECT_EQ(window->viewedLevel, 0);
    EXPECT_FALSE(item.Detonate(nullptr)) << "neither carried nor lying anywhere";
}

} // namespace
} // namespace WeaponAttackTestFile
} // namespace Skarvelans
