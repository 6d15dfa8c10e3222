/*
 * Checks how a battle character takes damage, healing, suppression and explosions, and how it
 * works out aim, morale and experience. The fixture provides a player-side target at (5, 5), an AI
 * attacker at (9, 5) and one weapon; a test changes a few fields, calls the character and reads
 * the outcome. Outcomes show up in the target's fields, in its floating texts, in the mission log
 * and in the list of calls that the test character records. The table-driven tests put back
 * whatever the previous row changed, because the rows share one fixture.
 */
#include "engine/render/TTextGraphic.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/IHitExplodedInfo.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/units/UnitBaseFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Skarvelans
{
namespace CharacterTestFile
{
namespace
{

// A character in a battle with morale rules, bleeding that never opens a wound unless a test asks, and a
// mission log that records; the weapon fires one ammunition whose values each test sets.
class CharacterTest : public UnitBaseTest
{
protected:
    // Runs before each test, and once more for each row of the first damage test, so everything a
    // hit changes there has to be put back here.
    void SetUp() override
    {
        UnitBaseTest::SetUp();
        config->bleedingWoundChance = 0;
        config->medkitCost = 10;
        morale = std::make_unique<CMoraleManager>("missing_morale.xml");
        // A new log on each run matters because LogValue returns the first matching entry, which
        // would otherwise belong to an earlier row.
        window.missionLog = std::make_unique<MissionLog>(std::array<KW50::str, MissionLog::kHeaderCount>{},
                                                         MissionLog::Recording::kEnabledForTests);
        weapon.name = "rifle";
        weapon.range = 10;
        // The 80 is the chance the aim tests start from: full accuracy within range gives 80, half
        // accuracy gives 40.
        weapon.singleShotSets = {{10, 80}};
        weapon.ammos.resize(1);
        target.combatWindow = &window;
        // With all three at 100, a loss can be read straight off the result: 87 hit points left
        // means 13 damage got through.
        target.hitPoints = target.maxHitPoints = target.stunPoints = 100;
        target.floatingTexts.clear();
        target.state = ICombatObject::kStateIdle;
        attacker.combatWindow = &window;
    }
    // The armour is a local that is gone when this returns, while tests read target.armour
    // afterwards, so they rely on SetArmour not keeping this pointer.
    void Wear(int32_t kinetic)
    {
        CArmour armour("plate");
        armour.resistance = {kinetic, 0, 0, 0};
        target.SetArmour(&armour, false);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const tFloatingText& text : target.floatingTexts)
            texts.push_back(text.graphic->GetText().CStr());
        return texts;
    }
    // Returns the value of the first entry with this action and label, or -1 if there is none. A
    // logged 0, as for a fully resisted hit, therefore stays distinct from an entry that was never
    // written.
    int32_t LogValue(const char* action, const char* label) const
    {
        for (const auto& entry : window.missionLog->GetEntries())
        {
            if (entry->action == action && entry->label == label)
                return entry->value;
        }
        return -1;
    }

    std::unique_ptr<CMoraleManager> morale;
    tWeaponProps weapon;
    TestCharacter target{ICombatObject::kSidePlayer, 5, 5};
    TestCharacter attacker{ICombatObject::kSideAI, 9, 5};
};

// The armour takes off its resistance less the ammunition's mitigation. For 12 and 5 that is 7, so
// 20 damage becomes 13. For 30 and 5 it is 25, more than the hit, so nothing gets through and a
// text replaces the number. For 3 and 5 the difference is negative and counts as 0, so mitigation
// never adds damage: the hit stays 20, not 22.
TEST_F(CharacterTest, ResistanceLessMitigationComesOffDamageAndAFullyStoppedHitIsResisted)
{
    const struct
    {
        int32_t resistance, mitigation, damage;
        int32_t hitPointsAfter;
        std::vector<std::string> texts;
    } cases[] = {
        {12, 5, 20, 87, {"13"}},
        {30, 5, 20, 100, {FormatLocalizedText("RESISTED").CStr()}},
        {3, 5, 20, 80, {"20"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.resistance) + "/" + std::to_string(c.mitigation));
        SetUp();
        Wear(c.resistance);
        weapon.ammos[0].mitigation = c.mitigation;
        target.OnProjectileHit(&attacker, &weapon, 0, c.damage, 0);
        EXPECT_EQ(target.hitPoints, c.hitPointsAfter);
        EXPECT_EQ(Texts(), c.texts);
        // The log keeps both figures: the damage as it arrived and the damage left after the
        // armour.
        EXPECT_EQ(LogValue("rifle", "Base Damage"), c.damage);
        EXPECT_EQ(LogValue("rifle", "Calculated Damage"), 100 - c.hitPointsAfter);
        EXPECT_EQ(target.armour->resistance[kDamageKinetic], c.resistance) << "no wear configured";
        // The hit reaction runs, so the turn toward the attacker waits for it.
        EXPECT_EQ(target.state, ICharacter::kStateHitReaction);
        // The attacker stands four tiles along the x axis from the target, and 3 is the facing
        // that points that way.
        EXPECT_EQ(target.facingAfterAnimation, 3);
    }
}

// Without a weapon record the hit is dropped before it changes hit points or makes a recorded
// call. Without an attacker the damage still lands, but there is no side to turn to and no team to
// blame.
TEST_F(CharacterTest, AProjectileHitNeedsItsWeaponRecordButNotAnAttacker)
{
    target.OnProjectileHit(&attacker, nullptr, 0, 20, 0);
    EXPECT_EQ(target.hitPoints, 100);
    EXPECT_TRUE(target.calls.empty());

    // A chance of 100 makes the wound certain, and 20 damage at an amount of 10 opens two wounds.
    config->bleedingWoundChance = 100;
    config->bleedingWoundDamageAmount = 10;
    // A cause is set beforehand so that kTeamNone afterwards can only come from the hit itself.
    target.bleedingCause = ICharacter::kTeamAliens;
    const int32_t facing = target.facing;
    target.OnProjectileHit(nullptr, &weapon, 0, 20, 0);
    EXPECT_EQ(target.hitPoints, 80);
    EXPECT_EQ(target.facing, facing);
    EXPECT_EQ(target.bleedingWounds, 2);
    EXPECT_EQ(target.bleedingCause, ICharacter::kTeamNone);
}

// A killing hit may take the hit points below zero: 5 less 10 leaves -5. A body already down is
// destroyed once it falls past -19, and its hit points stop at -20, although -15 less 10 would be
// -25. A destroyed body still answers true to further damage but loses nothing more.
TEST_F(CharacterTest, HitsKillAtZeroAndDestroyADownedBodyBelowMinusNineteen)
{
    target.hitPoints = 5;
    EXPECT_TRUE(target.TakeDamage(10, &attacker));
    ASSERT_EQ(target.kills.size(), 1u);
    EXPECT_EQ(target.hitPoints, -5);

    target.state = ICombatObject::kStateDown;
    target.hitPoints = -15;
    EXPECT_TRUE(target.TakeDamage(10, &attacker));
    EXPECT_EQ(target.kills.size(), 1u) << "a downed character is not killed again";
    EXPECT_EQ(target.hitPoints, -20);
    EXPECT_EQ(target.state, ICombatObject::kStateBodyDestroyed);
    EXPECT_TRUE(target.TakeDamage(50, &attacker));
    EXPECT_EQ(target.hitPoints, -20);
}

// Ten points of damage take six off the maximum, from 100 to 94. The same damage with the ability
// set leaves the maximum at 94, so the ability is looked up at the time of the hit. The false
// result means the character survived.
TEST_F(CharacterTest, AWoundLowersTheMaximumUnlessTheCharacterRegenerates)
{
    EXPECT_FALSE(target.TakeDamage(10, nullptr));
    EXPECT_EQ(target.maxHitPoints, 94);
    target.stats.abilities = "Regeneration";
    target.TakeDamage(10, nullptr);
    EXPECT_EQ(target.maxHitPoints, 94);
}

// A shield keeps its hit points in ammoCount. Against 20 damage, 15 left lets 5 through and breaks
// the shield, while 30 left stops it all and keeps 10. In the last row the 10 that remain are cut
// to the clip size of 5.
TEST_F(CharacterTest, AShieldAbsorbsWhatItsHitPointsHoldAndBreaksOnTheRest)
{
    tWeaponProps shield;
    shield.bulletType = kBulletTypeShield;
    shield.clipSize = 50;
    const struct
    {
        int32_t left, clipSize, passed, keeps;
        bool broken;
    } cases[] = {{15, 50, 5, 0, true}, {30, 50, 0, 10, false}, {30, 5, 0, 5, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.left);
        TestCharacter bearer(ICombatObject::kSidePlayer, 0, 0);
        shield.clipSize = c.clipSize;
        // Allocated on the heap because ownership depends on the outcome: the test frees the
        // shield only if it survived, and must not touch held once the hand has been emptied.
        auto* held = new CWeapon(&shield);
        held->ammoCount = c.left;
        bearer.hands[0] = held;
        EXPECT_EQ(bearer.ShieldAbsorb(20, true), c.passed);
        EXPECT_EQ(bearer.hands[0] == nullptr, c.broken);
        if (!c.broken)
        {
            EXPECT_EQ(held->ammoCount, c.keeps);
            delete held;
        }
    }
}

// The chance depends on the angle between the facing and the direction of the hit. Facing 3 looks
// along growing x, so (8, 5) is straight ahead and gets the higher setting, (6, 8) lies to the
// side, and (2, 5) is directly behind and gets 0.
TEST_F(CharacterTest, TheShieldStopsHitsFromAheadMoreThanFromTheSideAndNoneFromBehind)
{
    tWeaponProps shield;
    shield.bulletType = kBulletTypeShield;
    CWeapon held(&shield);
    // The shield goes into the second hand here and into the first in other tests, so both hands
    // have to be searched.
    target.hands[1] = &held;
    target.facing = 3;
    EXPECT_EQ(target.GetShieldStoppingChance({8, 5}), config->shieldStoppingChance2);
    EXPECT_EQ(target.GetShieldStoppingChance({6, 8}), config->shieldStoppingChance) << "about 70 degrees";
    EXPECT_EQ(target.GetShieldStoppingChance({2, 5}), 0);
    // An empty hand must give 0 even from straight ahead. It also drops the pointer to a local
    // that the target outlives.
    target.hands[1] = nullptr;
    EXPECT_EQ(target.GetShieldStoppingChance({8, 5}), 0);
}

// Negative damage heals. Each wound costs the medkitCost of 10, so two wounds use 20 of the 25 and
// the remaining 5 raise 50 to 55. The floating text still shows the whole 25.
TEST_F(CharacterTest, AMedkitClosesWoundsBeforeItHeals)
{
    target.bleedingWounds = 2;
    target.bleedingCause = ICharacter::kTeamAliens;
    target.hitPoints = 50;
    target.OnDirectDamage(nullptr, kDamageKinetic, -25, 0, 0);
    EXPECT_EQ(target.bleedingWounds, 0);
    EXPECT_EQ(target.bleedingCause, ICharacter::kTeamNone);
    EXPECT_EQ(target.hitPoints, 55);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"+25"}));
}

// Resistance comes off suppression as it does off damage: 10 against 10 leaves nothing, and not
// even a morale call follows. Then 25 less 10 is 15, exactly the points the target has, so it is
// pinned and loses all its action points.
TEST_F(CharacterTest, SuppressionBelowOrAtTheResistanceChangesNothing)
{
    Wear(10);
    target.suppressionPoints = 15;
    target.ap = 40;
    target.TakeSuppression(kDamageKinetic, 0, 10);
    EXPECT_EQ(target.suppressionPoints, 15);
    EXPECT_TRUE(target.calls.empty());

    target.TakeSuppression(kDamageKinetic, 0, 25);
    EXPECT_EQ(target.suppressionPoints, 0);
    EXPECT_EQ(target.ap, 0);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"ChangeMorale(0)"}));
    // Pinned down, the soldier kneels.
    EXPECT_EQ(target.isKneeling, 1);
    EXPECT_EQ(target.state, ICharacter::kStateKneelingDown);
    EXPECT_EQ(LogValue("Soldiers", "Suppressed"), 1);
}

TEST_F(CharacterTest, TheChanceToHitFollowsAccuracyRangeAndTheWeaponsMode)
{
    // The aim calls with a melee weapon look for an occupant in the grid; 12 by 12 cells also hold
    // the farthest tile aimed at, (11, 5).
    window.movementGrid = std::make_unique<CMovementGrid>(&window, nullptr);
    tMoveLevel* ground = window.movementGrid->AddLevel(12, 12);
    const struct
    {
        const char* name;
        int32_t weaponRange;
        KW50::TPoint at;
        float accuracy;
        bool alienWeapon;
        float expected;
    } cases[] = {
        {"within range", 10, {8, 5}, 1.0f, false, 80.0f},
        {"twice the range", 3, {11, 5}, 1.0f, false, 0.0f},
        {"half accuracy", 10, {8, 5}, 0.5f, false, 40.0f},
        {"a range of 0 counts as 1", 0, {6, 5}, 1.0f, false, 80.0f},
        {"alien weapon", 10, {8, 5}, 1.0f, true, 40.0f},
    };
    config->alienWeaponAccuracyPenalty = 0.5f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        weapon.range = c.weaponRange;
        weapon.isAlien = c.alienWeapon;
        // The target is the shooter in this test, so its own accuracy counts, and distances run
        // from (5, 5): the tile (11, 5) is 6 away, twice a range of 3.
        target.stats.accuracy = c.accuracy;
        EXPECT_NEAR(target.GetChanceToHit(&weapon, 0, 0, c.at, false, 0), c.expected, 1e-3f);
    }
    // The weapon has a single ammunition record. A request it cannot serve answers -1, which is
    // kept apart from the real chance of 0 for a tile too far off.
    EXPECT_EQ(target.GetChanceToHit(&weapon, 1, 0, {8, 5}, false, 0), -1.0f);
    EXPECT_EQ(target.GetChanceToHit(&weapon, 0, 0, {8, 5}, false, 3), -1.0f);

    // For melee, (6, 5) is adjacent and occupied, while (7, 5) is two tiles away and empty, so the
    // 0 covers both conditions together.
    weapon.isMelee = true;
    ground->Cell(6, 5).occupant = &attacker;
    EXPECT_FLOAT_EQ(target.GetChanceToHit(&weapon, 0, 0, {6, 5}, false, 0), 50.0f);
    EXPECT_FLOAT_EQ(target.GetChanceToHit(&weapon, 0, 0, {7, 5}, false, 0), 0.0f);
}

TEST_F(CharacterTest, HeldAimLookupsGiveTheSameChanceAndAreForgottenWhenLetGo)
{
    // A recoil of 0.8 against a strength of 0.5 takes 0.3 off the accuracy unless the unit is heavy; the
    // alien weapon halves a human's chance.
    weapon.recoil = 80;
    weapon.isAlien = true;
    config->alienWeaponAccuracyPenalty = 0.5f;
    target.stats.accuracy = 1.0f;
    target.stats.strength = 0.5f;
    const KW50::TPoint near(8, 5);
    const KW50::TPoint nearer(6, 5);
    for (const bool heavy : {false, true})
    {
        SCOPED_TRACE(heavy ? "heavy" : "not heavy");
        target.stats.abilities = heavy ? "Heavy" : "";
        // Worked through: 80 x (1.0 - 0.3) x 0.5 = 28, and without the recoil loss 80 x 1.0 x 0.5
        // = 40.
        const float expected = heavy ? 40.0f : 28.0f;
        EXPECT_NEAR(target.GetChanceToHit(&weapon, 0, 0, near, false, 0), expected, 1e-3f);
        target.HoldAimLookups(true);
        EXPECT_NEAR(target.GetChanceToHit(&weapon, 0, 0, near, false, 0), expected, 1e-3f);
        // A second tile shows that what is held belongs to the shooter and weapon, not to the
        // first tile asked about.
        EXPECT_NEAR(target.GetChanceToHit(&weapon, 0, 0, nearer, false, 0), expected, 1e-3f);
        // Letting go has to forget the held values: the next pass changes the abilities, and a
        // value kept from this one would give 28 where 40 is expected.
        target.HoldAimLookups(false);
    }
}

// A reset brings morale to the bravery but not below 50: 40 gives 50, and 70 gives 70. A new
// character starts at 50 whatever its bravery, and a robotic one has 100 both times. Suppression
// points start at the bravery in all three rows.
TEST_F(CharacterTest, MoraleStartsAndResetsByBraveryUnlessRobotic)
{
    const struct
    {
        const char* abilities;
        int32_t bravery, start, reset;
    } cases[] = {{"Robotic", 30, 100, 100}, {"none", 40, 50, 50}, {"none", 70, 50, 70}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bravery);
        tCharacterStats stats;
        stats.abilities = c.abilities;
        stats.bravery = c.bravery;
        TestCharacter character(stats, ICombatObject::kSidePlayer);
        EXPECT_EQ(character.suppressionPoints, c.bravery);
        EXPECT_EQ(character.morale, c.start);
        character.ResetMorale();
        EXPECT_EQ(character.morale, c.reset);
    }
}

// The attacker stays the same object while only the role of its AI changes, so the team is read
// from that role each time. A player-side character needs no role, and no attacker means no team.
TEST_F(CharacterTest, BleedingIsCausedByTheAttackersTeam)
{
    ai.role = 2;
    EXPECT_EQ(ICharacter::BleedingCauseCode(&attacker), ICharacter::kTeamAliens);
    ai.role = 5;
    EXPECT_EQ(ICharacter::BleedingCauseCode(&attacker), ICharacter::kTeamOthers);
    EXPECT_EQ(ICharacter::BleedingCauseCode(&target), ICharacter::kTeamPlayer);
    EXPECT_EQ(ICharacter::BleedingCauseCode(nullptr), ICharacter::kTeamNone);
}

// The counter follows the points spent but stops at the cap: cap - 5 and then 10 more would make
// cap + 5. After both payments 15 points are left, so asking for 100 is refused. The cap is read
// from the configuration, so the test does not depend on its value.
TEST_F(CharacterTest, SpentActionPointsEarnExperienceUpToTheBattleCap)
{
    const int32_t cap = GetGameConfig().soldierDevelopment.APProgress.maxPointsInSingleBattle;
    target.ap = cap + 20;
    EXPECT_TRUE(target.SpendAP(cap - 5, false));
    EXPECT_EQ(target.experienceCounters[ICharacter::kExperienceActionPoints], cap - 5);
    EXPECT_TRUE(target.SpendAP(10, false));
    EXPECT_EQ(target.experienceCounters[ICharacter::kExperienceActionPoints], cap);
    EXPECT_FALSE(target.SpendAP(100, false));
}

// A clip in a hand is treated as if the hand held nothing, both when asking by slot and when
// asking by item.
TEST_F(CharacterTest, HandsAnswerOnlyWeaponsAndArmourGivesTheResistances)
{
    TestItem rifle(2);
    TestItem clip(3);
    target.hands = {&clip, &rifle};
    EXPECT_EQ(target.GetItemInSlot(0), nullptr);
    EXPECT_EQ(target.GetItemInSlot(1), &rifle);
    EXPECT_EQ(target.GetHandIndex(&rifle), 1);
    EXPECT_EQ(target.GetHandIndex(&clip), ICombatObject::kNoHand);

    CArmour plate("plate");
    // Four different values show which entry each damage type reads: energy gets the second, 6,
    // and incendiary the last, 8. Type 4 is one past the end and must give 0 instead of reading
    // beyond the array.
    plate.resistance = {5, 6, 7, 8};
    plate.heavy = 1;
    target.SetArmour(&plate, false);
    EXPECT_EQ(target.isHeavy, 1);
    EXPECT_EQ(target.GetResistance(kDamageIncendiary), 8);
    EXPECT_EQ(target.GetResistance(4), 0);
    weapon.ammos[0].damageType = kDamageEnergy;
    EXPECT_EQ(target.GetArmourValueAgainst(&weapon, 0), 6);
    target.SetArmour(nullptr, false);
    EXPECT_EQ(target.isHeavy, 0);
    EXPECT_EQ(target.GetResistance(kDamageKinetic), 0);
}

// An explosion's info with an origin, damage type and mitigation.
class TestExplosion : public IHitExplodedInfo
{
public:
    int32_t GetRange() const override { return 1; }
    void GetOrigin(KW50::TPoint& out) const override { out = origin; }
    int32_t GetMitigation() const override { return 0; }
    int32_t GetDamageType() const override { return kDamageKinetic; }
    // The amounts reach OnExplosionHit as arguments, so with zeros here the losses in the test
    // must come from those arguments.
    int32_t GetDamage() const override { return 0; }
    int32_t GetStunDamage() const override { return 0; }
    int32_t GetEmpDamage() const override { return 0; }
    int32_t GetApDamage() const override { return 0; }
    int32_t GetMoraleDamage() const override { return 0; }
    KW50::str GetImpactSpectre() const override { return KW50::str(); }
    bool IsOverdamage() const override { return overdamage; }
    bool DontDetonateExplosives() const override { return false; }
    bool IsDamageScalingDisabled() const override { return false; }

    KW50::TPoint origin;
    bool overdamage = false;
};

// Of 50 damage the shield takes 30, dropping from 100 to 70, and the other 20 reach the target.
// The 10 stun damage arrives in full. The hit writes nothing to the mission log, even though an
// attacker is given.
TEST_F(CharacterTest, AnExplosionFromAheadIsPartlyTakenByTheShieldAndDrainsNoActionPoints)
{
    tWeaponProps shield;
    shield.bulletType = kBulletTypeShield;
    shield.clipSize = 100;
    CWeapon held(&shield);
    target.hands[0] = &held;
    target.facing = 3;
    target.ap = 30;
    TestExplosion blast;
    blast.origin = {8, 5};
    target.OnExplosionHit(&attacker, blast, 50, 10);
    // The shield takes 60 % of the blast from straight ahead.
    EXPECT_EQ(held.ammoCount, 70);
    target.hands[0] = nullptr;
    EXPECT_EQ(target.hitPoints, 80);
    EXPECT_EQ(target.stunPoints, 90);
    EXPECT_EQ(target.ap, 30);
    EXPECT_EQ(target.facing, 3);
    EXPECT_TRUE(window.missionLog->GetEntries().empty());
}

// The suit's 12 against fire leaves a loss of 18. The surroundings then deal 10 - 4 = 6 chemical
// damage to the hit points, from 82 to 76, and 20 - 12 = 8 incendiary damage as stun.
TEST_F(CharacterTest, FireAndSurroundingsHurtLessTheResistanceAndNeverADownedCharacter)
{
    CArmour armour("suit");
    armour.resistance = {0, 0, 4, 12};
    target.SetArmour(&armour, false);
    target.TakeFireDamage();
    EXPECT_EQ(target.hitPoints, 82);
    target.TakeEnvironmentDamage(kDamageChemical, kDamageIncendiary, 10, 20);
    EXPECT_EQ(target.hitPoints, 76);
    EXPECT_EQ(target.calls.back(), "TakeStunDamage(8)");
    target.state = ICombatObject::kStateDown;
    target.TakeFireDamage();
    EXPECT_EQ(target.hitPoints, 76);
}

// Damage plays the sound first and changes morale after it, and the reaction remembers the idle
// state to return to. The walker is called directly, so its list has the sound without the morale
// call that belongs to taking damage.
TEST_F(CharacterTest, AHitReactionPlaysWhenThereIsOneAndTheInjurySoundAlways)
{
    target.OnDirectDamage(nullptr, kDamageKinetic, 5, 0, 0);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"PlayInjurySound()", "ChangeMorale(0)"}));
    EXPECT_EQ(target.state, ICharacter::kStateHitReaction);
    EXPECT_EQ(target.returnState, ICombatObject::kStateIdle);

    TestCharacter walker(ICombatObject::kSidePlayer, 0, 0);
    walker.path.resize(1);
    walker.PlayHitReaction();
    EXPECT_EQ(walker.calls, (std::vector<std::string>{"PlayInjurySound()"}));
}

// The first popup sets pendingHeal back to 0, so the second call finds nothing to show. The newest
// text sits at the base height and the older one 16 above it: 120 and 104 when standing, 140 and
// 124 when kneeling.
TEST_F(CharacterTest, FloatingTextsStackOverTheStanceHeightAndTheHealingShowsOnce)
{
    config->damageTextOffset = -80;
    config->damageTextOffsetCrouched = -60;
    target.pathCursor = KW50::TVec2(100.0f, 200.0f);
    target.pendingHeal = 7;
    target.ShowHealPopup();
    target.ShowHealPopup();
    target.ShowFloatingNumber(ICombatObject::kTextDamage, 3);
    ASSERT_EQ(Texts(), (std::vector<std::string>{"+7", "3"}));
    EXPECT_EQ(target.pendingHeal, 0);
    for (const bool kneeling : {false, true})
    {
        target.isKneeling = kneeling ? 1 : 0;
        // Naming the base class calls ICharacter's own layout even if the test character overrides
        // it.
        target.ICharacter::LayoutFloatingTexts();
        const float base = 200.0f + (kneeling ? -60.0f : -80.0f);
        EXPECT_EQ(target.floatingTexts[0].position, KW50::TVec2(100.0f, base - 16.0f));
        EXPECT_EQ(target.floatingTexts[1].position, KW50::TVec2(100.0f, base));
    }
}

// With two names, 0 and 1 are valid; an index equal to the size or below zero gives an empty name
// instead of reading outside the list.
TEST_F(CharacterTest, BloodStainNamesComeFromTheConfigurationsList)
{
    config->bloodStains = {"stain_a", "stain_b"};
    EXPECT_STREQ(ICharacter::GetBloodStainName(1).CStr(), "stain_b");
    EXPECT_STREQ(ICharacter::GetBloodStainName(2).CStr(), "");
    EXPECT_STREQ(ICharacter::GetBloodStainName(-1).CStr(), "");
}

} // namespace
} // namespace CharacterTestFile
} // namespace Skarvelans
