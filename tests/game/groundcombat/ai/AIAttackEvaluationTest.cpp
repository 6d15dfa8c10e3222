/*
 * Checks how an AI unit rates a shot, picks its fire mode and target, uses a psionic power and
 * opens doors on its way. Each test places units on the fixture's battle, feeds the aliens'
 * knowledge with sightings, sets the weights a rule depends on and compares the score, list or
 * refusal code that comes back. The weights sit in the table entry for a race and rank, so a
 * change made through Weights or SetWeight reaches every unit sharing that entry. Cases in one
 * loop share a battle, so each must set again whatever an earlier case changed.
 */
#include "game/groundcombat/ai/AIAttackEvaluation.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "tests/game/groundcombat/ai/AIAttackFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AIAttackEvaluationTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

TEST_F(AIAttackTest, AShotIsRefusedFromAClosedCellThenBeyondTheEngagementRangeThenBeyondTheThrow)
{
    CAICharacter& alien = Unit(kRoleAlien, {0, 0});
    // Weak enough that the grenade cannot reach (7, 5). That target is about 8.6 tiles away, well
    // inside the engagement range of 20 used there, so only the throw can be the reason for the
    // refusal.
    alien.stats.strength = 0.1f;
    CWeapon& rifle = Rifle();
    CWeapon& grenade = Weapon(kBulletTypeGrenade, 30, {{10, 60}});
    // The first case breaks two rules at once: its cell is closed, and (3, 4) is 5 tiles away with
    // a range of 4. The closed cell must be the reason returned, which pins the order of the
    // checks.
    const struct
    {
        const char* name;
        bool closed;
        double range;
        CWeapon* weapon;
        TPoint target;
        double reason;
    } cases[] = {
        {"closed cell, target beyond the range", true, 4.0, &rifle, {3, 4}, kShotFromClosedCell},
        {"a hair beyond the range", false, 4.999, &rifle, {3, 4}, kShotBeyondEngagementRange},
        {"a thrown weapon beyond the throw", false, 20.0, &grenade, {7, 5}, kShotBeyondThrowRange},
    };
    AILineOfFire line;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Written in every case, so the floor taken away for the closed cell is back for the next
        // two.
        battle->movementGrid->GetLevel(0)->Cell(0, 0).hasFloor = c.closed ? 0 : 1;
        SetWeight(Decision::EngagementRange, c.range);
        EXPECT_EQ(EvaluateShotAt(alien, 0, c.target, *c.weapon, false, line), c.reason);
        // This variant gets the range and the smoke penalty from its caller, while EvaluateShotAt
        // takes the range from the weight set above. Both must refuse for the same reason.
        EXPECT_EQ(EvaluateShotChanceAt(alien, 0, c.target, *c.weapon, false, c.range,
                                       alien.HasSmokeAccuracyPenalty()),
                  c.reason);
    }

    // At exactly the range the shot is estimated: the window's percent as a fraction in single precision.
    battle->movementGrid->GetLevel(0)->Cell(0, 0).hasFloor = 1;
    // The offset (3, 4) is exactly 5 tiles long, so the limit is inclusive: 5.0 allows the shot
    // where 4.999 refused it.
    SetWeight(Decision::EngagementRange, 5.0);
    const double hit = EvaluateShotAt(alien, 0, {3, 4}, rifle, false, line);
    AILineOfFire estimated;
    const float percent = battle->EstimateShot(rifle, &alien, 0, {3, 4}, false, 0, estimated);
    EXPECT_GT(hit, 0.0);
    // Compared without tolerance, so the division has to be done in float and widened afterwards.
    // 60 percent becomes about 0.60000002 that way, which is not equal to the double 0.6.
    EXPECT_EQ(hit, static_cast<double>(percent / 100.0f));
    // The chance alone, as the shot-potential map asks for it, is the same.
    EXPECT_EQ(EvaluateShotChanceAt(alien, 0, {3, 4}, rifle, false, 5.0, alien.HasSmokeAccuracyPenalty()),
              hit);
}

TEST_F(AIAttackTest, TheFireModeWithMostShotsTimesAccuracyWinsAndTheFirstModeOtherwise)
{
    CAICharacter& alien = Unit(kRoleAlien, {0, 0});
    alien.ap = 30;
    // The reserve does not count: the choice reads the current points.
    alien.reservedAP = 25;
    // With 30 points, the tie is 3 shots × 20 against 2 × 30, both 60. The cheap mode wins with 3
    // × 30 = 90 against 1 × 80, and in the last case the products are 20, 15 and 75. A mode
    // costing 31 or 40 buys no shot, and when no product is above 0 the answer is still a usable
    // index, 0.
    const struct
    {
        const char* name;
        std::vector<tMode> modes;
        int32_t chosen;
    } cases[] = {
        {"every accuracy 0", {{5, 0}, {10, 0}}, 0},
        {"every mode beyond the points", {{40, 90}, {31, 50}}, 0},
        {"a tie keeps the earlier mode", {{10, 20}, {15, 30}}, 0},
        {"three cheap shots beat one aimed", {{30, 80}, {10, 30}}, 1},
        {"the last mode that is best", {{15, 10}, {30, 15}, {10, 25}}, 2},
    };
    for (const auto& c : cases)
    {
        CWeapon& weapon = Weapon(kBulletTypeBullet, 30, c.modes);
        EXPECT_EQ(ChooseFireMode(alien, weapon), c.chosen) << c.name;
    }
}

TEST_F(AIAttackTest, ATargetIsWorthItsDamageShareWithTheKillAndRankFactors)
{
    CAICharacter& alien = Unit(kRoleAlien, {0, 0});
    TestCharacter& soldier = Soldier({3, 0});
    AIWeights& weights = Weights();
    // The factors differ from 1, so leaving one out changes the result. The common part is 2 × 0.5
    // × 3 × 1.5 = 4.5.
    weights.effect[static_cast<size_t>(Effect::PrimaryEffect)] = 2.0;
    weights.effect[static_cast<size_t>(Effect::CharacterPreference)] = 3.0;
    weights.faction[static_cast<size_t>(Faction::Skarvelans)] = 1.5;
    weights.target[static_cast<size_t>(Target::KillPreference)] = 10.0;
    weights.target[static_cast<size_t>(Target::RankPreference)] = 0.6;
    weights.weaponDamage[static_cast<size_t>(WeaponDamage::StunDamage)] = 0.5;
    // Primary × chance × character and faction preference, times the damage share (health 40).
    const double base = 2.0 * 0.5 * 3.0 * 1.5;
    // Rank 7 gets 0.05 + 0.57 = 0.62. For rank 0 the second part is divided by 8^1.7, about 34.3,
    // which leaves about 0.067; the 0.05 keeps the lowest rank from being worth nothing.
    const double top = 0.05 + 0.95 * 0.6;
    const double bottom = 0.05 + 0.95 * 0.6 / std::pow(8.0, 1.7);
    // Stun counts half in the share: (30 + 5) / 40 = 0.875, so the first case is worth 4.5 × 0.62
    // × 0.875, about 2.44. One more point of damage raises the share to 0.9 and brings in the kill
    // factor 10, about 25.1. An exact match therefore does not count as a kill.
    const struct
    {
        const char* name;
        int32_t rank;
        int32_t damage;
        int32_t stun;
        double expected;
    } cases[] = {
        {"damage and stun equal to the hit points", 7, 30, 10, base * top * (30.0 + 5.0) / 40.0},
        {"one point more kills", 7, 31, 10, base * top * (31.0 + 5.0) / 40.0 * 10.0},
        {"the lowest rank", 0, 20, 0, base * bottom * 20.0 / 40.0},
    };
    for (const auto& c : cases)
    {
        soldier.rank = c.rank;
        EXPECT_NEAR(ScoreTarget(alien, &soldier, c.damage, c.stun, true, 40.0, 30.0, 0.5), c.expected, 1e-12)
            << c.name;
    }
    // With no health left the damage share would divide by zero; the score has to be a plain 0,
    // not infinity.
    EXPECT_EQ(ScoreTarget(alien, &soldier, 10, 0, true, 0.0, 0.0, 0.5), 0.0) << "nothing left to lose";
}

TEST_F(AIAttackTest, WithARavagerAmongTheAliensOnlyARavagerShootsAtCivilians)
{
    CAICharacter& shooter = Unit(kRoleAlien, {0, 0});
    CAICharacter& civilian = Unit(kRoleCivilian, {4, 0}, "Human", "Civilian");
    CWeapon& rifle = Rifle();
    See(shooter, civilian);
    EXPECT_EQ(ScoreWeaponShots(shooter, rifle).size(), 1u) << "no Ravager about";

    CAICharacter& ravager = Unit(kRoleAlien, {0, 5}, "Ravager", kRank);
    // The Ravager needs a table entry of its own, because a unit without one finds no shot at all.
    // It gets the same weights as the shooter, so race alone makes the difference below.
    Props("ravager", "warrior").weights = Weights();
    EXPECT_TRUE(IsRavagerAmongAliens());
    EXPECT_TRUE(ScoreWeaponShots(shooter, rifle).empty());
    See(ravager, civilian);
    // Both aliens have now reported the same civilian, yet it gives one shot, not two.
    EXPECT_EQ(ScoreWeaponShots(ravager, rifle).size(), 1u);
}

TEST_F(AIAttackTest, AGrenadeIsOnlyThrownAtALoneEnemyThatCarriesAShield)
{
    CAICharacter& alien = Unit(kRoleAlien, {0, 0});
    TestCharacter& soldier = Soldier({3, 0});
    See(alien, soldier);
    CWeapon& grenade = Weapon(kBulletTypeGrenade, 30, {{10, 60}}, 0, 2.0f);
    CWeapon& rifle = Rifle();
    EXPECT_TRUE(ScoreWeaponShots(alien, grenade).empty());
    // The rifle finds a shot at the very soldier the grenade was refused for, so the empty list
    // above is not due to a missing sighting.
    const std::vector<AIScoredShot> aimed = ScoreWeaponShots(alien, rifle);
    ASSERT_EQ(aimed.size(), 1u);
    EXPECT_EQ(aimed[0].fact->second, &soldier);
    EXPECT_GT(aimed[0].score, 0.0);

    std::unique_ptr<CWeapon> shield = MakeWeapon(kBulletTypeShield, 0, {});
    soldier.handItems[0] = shield.get();
    EXPECT_EQ(ScoreWeaponShots(alien, grenade).size(), 1u);
    // The shield belongs to this test and is destroyed when the body ends, before the soldier held
    // by the fixture. The slot is emptied first so that the soldier is not left with a dangling
    // pointer.
    soldier.handItems[0] = nullptr;
}

TEST_F(AIAttackTest, AKeyPropIsOnlyShotByAnAggressorOnceTheTurnHasCome)
{
    CAICharacter& alien = Unit(kRoleAlien, {0, 0});
    CSpectre* definition = Definition(1, 1, 0, 0.5f, {{"default", 100}});
    const std::shared_ptr<CTileSprite> prop =
        CreateTileSprite(nullptr, nullptr, definition, CTileSprite::kKindMapTile, 1, 0, {4, 0}, false);
    prop->hitPoints = prop->maxHitPoints = 100;
    Knowledge().RecordKeyPropSighting(alien, prop, 0, 4, 0);
    SetWeight(Decision::TurnsBeforeKeyPropAttack, 3.0);
    CWeapon& rifle = Rifle();
    // Both conditions are needed: turn 5 is late enough but the unit is no aggressor, and an
    // aggressor still waits on turn 2. The limit is inclusive, so a weight of 3 allows the shot on
    // turn 3 itself.
    const struct
    {
        bool aggressor;
        int32_t turn;
        size_t listed;
    } cases[] = {{false, 5, 0}, {true, 2, 0}, {true, 3, 1}};
    for (const auto& c : cases)
    {
        alien.keyPropAggressor = c.aggressor;
        battle->turnNumber = c.turn;
        EXPECT_EQ(ScoreWeaponShots(alien, rifle).size(), c.listed)
            << "aggressor " << c.aggressor << ", turn " << c.turn;
    }
    // The last case left an aggressor on turn 3, which had a shot, so the hit points are the one
    // thing that changes here.
    prop->hitPoints = 0;
    EXPECT_TRUE(ScoreWeaponShots(alien, rifle).empty()) << "a destroyed prop";
}

TEST_F(AIAttackTest, AUnitWithoutTableEntryAttacksWithItsFactionsPresetAndFindsNoShot)
{
    CAICharacter& stranger = Unit(kRoleAlien, {0, 0}, "Unlisted", "Nobody");
    TestCharacter& soldier = Soldier({3, 0});
    See(stranger, soldier);
    CWeapon& rifle = Rifle();
    AIWeights preset;
    SetDefaultWeights(preset, kAlienFaction);
    EXPECT_EQ(GetAttackWeights(stranger), static_cast<const AIWeightTables&>(preset));
    // The preset weights alone do not make a target worth anything: 30 damage against 50 health
    // still scores 0 without a table entry.
    EXPECT_EQ(ScoreTarget(stranger, &soldier, 30, 0, true, 50.0, 50.0, 1.0), 0.0);
    EXPECT_TRUE(ScoreWeaponShots(stranger, rifle).empty());
}

TEST_F(AIAttackTest, AStunnedCharacterStaysATargetWhileAFallenOneDoesNot)
{
    CAICharacter& alien = Unit(kRoleAlien, {0, 0});
    TestCharacter& soldier = Soldier({3, 0});
    See(alien, soldier);
    AIFactEntry& fact = Knowledge().facts[kAlienFaction].back();
    EXPECT_TRUE(IsTargetFactValid(fact));
    // Stays set for both checks that follow, so being out of action does not by itself drop a
    // target; the stunned flag decides.
    soldier.outOfAction = true;
    soldier.isStunned = 1;
    EXPECT_TRUE(IsTargetFactValid(fact)) << "stunned";
    soldier.isStunned = 0;
    EXPECT_FALSE(IsTargetFactValid(fact)) << "fallen";
}

TEST_F(AIAttackTest, APsionicPowerIsUsedByItsBitAndAnyOtherIdDoesNothing)
{
    for (const int32_t id : {1, 2, 4, 8, 16, 64})
    {
        CAICharacter& alien = Unit(kRoleAlien, {0, 0});
        UsePsionicPower(alien, nullptr, id);
        AIFactList uses = Knowledge().CopyFactList(kAlienFaction);
        uses.KeepKind(AIKnowledgeSystem::kFactAbilityUse);
        ASSERT_EQ(uses.entries.size(), 1u) << id;
        EXPECT_EQ(uses.entries[0]->value, id);
        EXPECT_EQ(uses.entries[0]->first, &alien);
        // Cleared so that the next round's single entry can only come from its own power.
        Knowledge().facts[kAlienFaction].clear();
    }
    CAICharacter& alien = Unit(kRoleAlien, {0, 0});
    // 32 is a single bit like the others but names no power here, so no use is noted and the full
    // 60 points remain.
    UsePsionicPower(alien, nullptr, 32);
    EXPECT_TRUE(Knowledge().facts[kAlienFaction].empty());
    EXPECT_EQ(alien.ap, 60);
}

// Doors on the AI tests' battle: a definition of the width with a closed and an open state facing the
// orientation, placed on the battle's map.
class AIDoorTest : public AIAttackTest
{
protected:
    std::shared_ptr<CTileSprite> Door(TPoint at, int32_t width, int32_t orientation, bool playerOnly = false)
    {
        CSpectre* definition = Definition(width, 1, orientation, 0.5f, {{"default", 100}, {"open", 100}});
        // The default state is copied, given the flag and added again under its own name, before
        // the sprite is made from the definition.
        tSpectreState closed = *definition->GetState("default");
        closed.isPlayerOnlyDoor = playerOnly;
        definition->AddState("default", closed);
        return CreateTileSprite(battle->battleMap.get(), nullptr, definition, CTileSprite::kKindMapTile, 1, 0,
                                at, false);
    }
    int32_t DoorValue(TPoint at, int32_t slot)
    {
        return battle->movementGrid->GetLevel(0)->Cell(at.x, at.y).doorValue[static_cast<size_t>(slot)];
    }
};

TEST_F(AIDoorTest, AClosedDoorOpensAndMarksItsSlotInTheCellsInsideTheMap)
{
    CAICharacter& alien = Unit(kRoleAlien, {2, 2});
    // Two tiles wide on the map's first column: its second tile would lie off the map.
    const std::shared_ptr<CTileSprite> door = Door({0, 1}, 2, 1);
    // Makes sure the door can be found and opened by this unit, so a failure further down points
    // at the opening itself.
    ASSERT_EQ(battle->FindOpenableDoor(0, {0, 1}, &alien, true), door);
    OpenDoorOnPath(*battle, &alien, 0, {0, 1});
    EXPECT_STREQ(door->GetStateName(0).CStr(), "open");
    // Orientation 1 is marked in slot 4. The second tile would be (-1, 1), which has no cell to
    // mark.
    EXPECT_EQ(DoorValue({0, 1}, 4), tMoveCell::kDoorOpen);
    EXPECT_EQ(DoorValue({1, 1}, 4), 0) << "the footprint runs toward smaller columns";
    // The door's anchor is queued for the sight refresh with the edge it stands on.
    ASSERT_FALSE(battle->changedTiles.empty());
    const CCombatWindow::tChangedTile& queued = battle->changedTiles.front();
    EXPECT_EQ(std::vector<int32_t>({queued.level, queued.x, queued.y, queued.side}),
              std::vector<int32_t>({0, 0, 1, 1}));
}

TEST_F(AIDoorTest, AnOpenDoorAndAPlayersDoorAreLeftAlone)
{
    CAICharacter& alien = Unit(kRoleAlien, {2, 2});
    const std::shared_ptr<CTileSprite> open = Door({3, 2}, 1, 2);
    open->SetState("open");
    const std::shared_ptr<CTileSprite> players = Door({5, 2}, 1, 2, true);
    // Emptied after both doors are placed and set, so an entry found later could only come from
    // OpenDoorOnPath.
    battle->changedTiles.clear();
    const int32_t openBefore = DoorValue({3, 2}, 3);
    const int32_t playersBefore = DoorValue({5, 2}, 3);
    OpenDoorOnPath(*battle, &alien, 0, {3, 2});
    OpenDoorOnPath(*battle, &alien, 0, {5, 2});
    EXPECT_STREQ(open->GetStateName(0).CStr(), "open");
    EXPECT_STREQ(players->GetStateName(0).CStr(), "");
    EXPECT_EQ(DoorValue({3, 2}, 3), openBefore);
    EXPECT_EQ(DoorValue({5, 2}, 3), playersBefore);
    EXPECT_TRUE(battle->changedTiles.empty());
}

TEST_F(AIDoorTest, AUnitAskedAfreshOpensTheDoorsOfItsTileAndItsFourNeighbours)
{
    CAICharacter& alien = Unit(kRoleAlien, {2, 2});
    const std::shared_ptr<CTileSprite> beside = Door({3, 2}, 1, 2);
    const std::shared_ptr<CTileSprite> diagonal = Door({3, 3}, 1, 2);
    // The doors open as a side effect of this first query, although its answer is that no enemy is
    // visible. From (2, 2), the door at (3, 2) is a direct neighbour and the one at (3, 3) only a
    // diagonal one.
    alien.CachedEnemyVisible([] { return false; });
    EXPECT_STREQ(beside->GetStateName(0).CStr(), "open");
    EXPECT_STREQ(diagonal->GetStateName(0).CStr(), "");
}

} // namespace
} // namespace AIAttackEvaluationTestFile
} // namespace Skarvelans
