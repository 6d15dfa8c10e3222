/*
 * Checks what low morale does to a soldier at the start of a turn, and the flight or berserk fire
 * that can follow. RunMoraleTurnStart normally draws twice, once for whether an event happens and
 * once for which one. It leaves the result in the soldier's panic and flee fields, and Flee and
 * Berserk then act on those. The tests either script the draws or run a second generator from the
 * same seed and compare. The soldier is shared by the cases of a loop, so each case resets what
 * the one before has changed.
 */
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "tests/game/groundcombat/units/TurnStartFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace CharacterPanicTestFile
{
namespace
{

class CharacterPanicTest : public TurnStartTest
{
protected:
    static constexpr int32_t kFacingMinusY = 5;

    // A soldier whose events are panic, flight and berserk at 40, 30 and 30 percent.
    void UseEventBands()
    {
        // The bands lie end to end from 0: panic takes 0 to 39, flight 40 to 69 and berserk 70 to
        // 99. The stabilisation values differ, so the recorded ChangeMorale call also tells which
        // band was hit.
        rules->panicChance = 40;
        rules->fleeChance = 30;
        rules->berserkChance = 30;
        rules->panicStabilisation = 11;
        rules->fleeStabilisation = 12;
        rules->berserkStabilisation = 13;
    }
    // The event of the turn start: "panic", "flight", "berserk" or "none".
    std::string Event() const
    {
        // Panic has to take the action points too. If any are left, the answer is a string no test
        // expects, and the comparison fails.
        if (soldier.panickingThisTurn)
            return soldier.ap == 0 ? "panic" : "panic with points";
        if (soldier.fleeState == ICharacter::kFleeing)
            return "flight";
        if (soldier.panicState == ICharacter::kPanicChoosingTarget)
            return "berserk";
        return "none";
    }
    // The weapon in hand 1; the test keeps it.
    CWeapon& Arm()
    {
        rifle.name = "rifle";
        rifle.hasSingleShot = true;
        rifle.singleShotSets = {{25, 60}};
        rifle.ammos.resize(1);
        weapon = std::make_unique<CWeapon>(&rifle);
        weapon->ammoCount = 10;
        soldier.hands[1] = weapon.get();
        return *weapon;
    }
    void TearDown() override
    {
        // Empties the hands before the base class tears down, so that nothing there meets an item
        // the test itself owns.
        soldier.hands = {};
        TurnStartTest::TearDown();
    }

    tWeaponProps rifle;
    std::unique_ptr<CWeapon> weapon;
};

TEST_F(CharacterPanicTest, TheEventChanceGrowsBelowTheThresholdUpToCertainty)
{
    struct tCase
    {
        int32_t morale;
        int32_t percentPoints;
        int32_t roll;
        bool event;
    };
    // m = 30 below 50: 3 points a morale point give 60; 10 points are capped at 100; 0 points let only a
    // roll of 0 through.
    const tCase cases[] = {
        {30, 3, 0, true},    {30, 3, 60, true}, {30, 3, 61, false}, {30, 3, 100, false},
        {30, 10, 100, true}, {30, 0, 0, true},  {30, 0, 1, false},
    };
    rules->eventMoraleBelow = 50;
    rules->panicChance = 100;
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "points " << c.percentPoints << " roll " << c.roll);
        rules->eventPercentPoints = c.percentPoints;
        soldier.morale = c.morale;
        soldier.ap = 50;
        soldier.ResetPanicState();
        // The first draw is fixed to the case's roll; the second may be anything below 100, which
        // the panic band covers. The event needs roll <= chance: at a chance of 60 a roll of 60
        // sets it off and 61 does not.
        ASSERT_TRUE(ScriptDraws({Equals(0, 100, c.roll), {0, 100, [](int32_t k) { return k < 100; }}}));
        soldier.RunMoraleTurnStart();
        EXPECT_EQ(Event(), c.event ? "panic" : "none");
    }
}

TEST_F(CharacterPanicTest, TheSecondRollPicksPanicFlightOrBerserkByTheirBands)
{
    struct tCase
    {
        int32_t k;
        const char* event;
        const char* logged;
        int32_t stabilisation;
    };
    // Each band is tried at its first and last value. The limits add up: 40, then 40 + 30 = 70,
    // then 70 + 30 = 100. The draw can also be 100, which lies past the last band, so nothing
    // happens.
    const tCase cases[] = {
        {0, "panic", "Panicked", 11}, {39, "panic", "Panicked", 11},    {40, "flight", "Fled", 12},
        {69, "flight", "Fled", 12},   {70, "berserk", "Berserked", 13}, {99, "berserk", "Berserked", 13},
        {100, "none", nullptr, 0},
    };
    UseEventBands();
    rules->eventMoraleBelow = 50;
    // (50 - 30) * 10 = 200 is capped at 100, so any first draw passes and k alone decides.
    rules->eventPercentPoints = 10;
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "k " << c.k);
        // The log and the recorded calls build up over the cases. Uncleared, the count of 1 and
        // calls.front() would speak of an earlier case.
        window.missionLog->Clear();
        soldier.calls.clear();
        soldier.morale = 30;
        soldier.ap = 50;
        soldier.ResetPanicState();
        ASSERT_TRUE(ScriptDraws({{0, 100, [](int32_t) { return true; }}, Equals(0, 100, c.k)}));
        soldier.RunMoraleTurnStart();
        EXPECT_EQ(Event(), c.event);
        if (c.logged)
        {
            EXPECT_EQ(LogValue("Soldiers", c.logged), 1);
            EXPECT_EQ(soldier.calls.front(), "ChangeMorale(" + std::to_string(c.stabilisation) + ")");
        }
        else
        {
            EXPECT_TRUE(window.missionLog->GetEntries().empty());
        }
    }
}

TEST_F(CharacterPanicTest, ComradesGiveTheBestPlusADifferentSecondValue)
{
    rules->safetyInNumbersRange = 2;
    // The table is indexed by rank. Ranks 1 and 2 give 5 and 3. The units that must not count have
    // rank 7, worth 9, so counting one by mistake would change the sum.
    rules->safetyInNumbers = {5, 5, 3, 9, 9, 9, 9, 9};
    MoraleCharacter first{ICombatObject::kSidePlayer, 4, 4};
    MoraleCharacter second{ICombatObject::kSidePlayer, 7, 7};
    // One column and two rows from the soldier at (5, 5). It counts, so range 2 is not a
    // straight-line distance, which would be about 2.24.
    MoraleCharacter third{ICombatObject::kSidePlayer, 6, 3};
    MoraleCharacter farAway{ICombatObject::kSidePlayer, 8, 5};
    MoraleCharacter alien{ICombatObject::kSideAI, 5, 4};
    MoraleCharacter unconscious{ICombatObject::kSidePlayer, 3, 5};
    second.rank = 1;
    third.rank = 2;
    farAway.rank = alien.rank = unconscious.rank = 7;
    for (MoraleCharacter* unit : {&first, &second, &third, &farAway, &alien, &unconscious})
        Ready(*unit);
    unconscious.outOfAction = true;
    // 5 from the best comrade plus 3 from the next different value. The second 5 is passed over,
    // so the answer is not 10.
    EXPECT_EQ(soldier.ComputeSafetyInNumbers(), 8);

    soldier.morale = 90;
    soldier.stats.bravery = 99;
    soldier.RunMoraleTurnStart();
    EXPECT_EQ(soldier.moraleBonus, 8);
}

TEST_F(CharacterPanicTest, APsionicBerserkerGoesBerserkWithoutARollAndEarnsBravery)
{
    UseEventBands();
    rules->eventMoraleBelow = 50;
    rules->eventPercentPoints = 10;
    soldier.morale = 30;
    soldier.panicState = ICharacter::kPanicPsionic;
    soldier.ResetPanicState();
    EXPECT_EQ(soldier.panicState, ICharacter::kPanicPsionic);
    window.GetRandom().Seed(7);
    // Starts from the same seed and is not drawn from until the end. If its next number equals the
    // window's, the turn start has used none.
    KW50::TMersenneTwister twin;
    twin.Seed(7);
    soldier.RunMoraleTurnStart();
    EXPECT_EQ(soldier.panicState, ICharacter::kPanicChoosingTarget);
    EXPECT_EQ(soldier.calls.front(), "ChangeMorale(13)");
    EXPECT_EQ(soldier.experienceCounters[ICharacter::kExperienceBravery], 1);
    EXPECT_EQ(LogValue("Soldiers", "Berserked"), 1);
    // No draw was made.
    EXPECT_EQ(window.GetRandom().NextUInt32(), twin.NextUInt32());
}

TEST_F(CharacterPanicTest, BraveryProgressStopsAtTheBattlesCap)
{
    GameConfig& game = GetGameConfig();
    // The configuration is global, so the old cap is kept here and put back at the end, or later
    // tests in this process would see 2.
    const int32_t kept = game.soldierDevelopment.braveryProgress.maxPointsInSingleBattle;
    game.soldierDevelopment.braveryProgress.maxPointsInSingleBattle = 2;
    rules->eventMoraleBelow = 50;
    rules->eventPercentPoints = 10;
    rules->panicChance = 100;
    for (int32_t turn = 0; turn < 4; ++turn)
    {
        soldier.morale = 0;
        soldier.ResetPanicState();
        soldier.RunMoraleTurnStart();
        EXPECT_EQ(soldier.panickingThisTurn, 1);
    }
    EXPECT_EQ(soldier.experienceCounters[ICharacter::kExperienceBravery], 2);
    game.soldierDevelopment.braveryProgress.maxPointsInSingleBattle = kept;
}

TEST_F(CharacterPanicTest, MoraleStaysWithinZeroAndAHundredAndRecoversOnlyBelowBravery)
{
    struct tCase
    {
        int32_t morale;
        int32_t delta;
        int32_t expected;
    };
    for (const tCase& c : {tCase{90, 30, 100}, tCase{90, -200, 0}, tCase{40, 5, 45}})
    {
        soldier.morale = c.morale;
        soldier.ChangeSoldierMorale(c.delta);
        EXPECT_EQ(soldier.morale, c.expected);
    }
    rules->humanRegeneration = 10;
    soldier.stats.bravery = 60;
    soldier.morale = 55;
    // Bravery decides whether morale recovers, not how far. 55 is below 60, so the full 10 is
    // added and 65 ends above bravery; from 65 the next turn start adds nothing.
    soldier.RunMoraleTurnStart();
    EXPECT_EQ(soldier.morale, 65);
    soldier.RunMoraleTurnStart();
    EXPECT_EQ(soldier.morale, 65);
    soldier.stats.bravery = 200;
    soldier.morale = 95;
    soldier.RunMoraleTurnStart();
    EXPECT_EQ(soldier.morale, 100);
}

TEST_F(CharacterPanicTest, AFleeingSoldierRunsToTheFirstReachableSpotColumnDrawnFirstAndLetsGoOfItsWeapon)
{
    Arm();
    soldier.ap = soldier.maxAP = 200;
    soldier.Flee();
    EXPECT_EQ(soldier.hands[1], weapon.get());

    soldier.fleeState = ICharacter::kFleeing;
    window.GetRandom().Seed(11);
    KW50::TMersenneTwister twin;
    twin.Seed(11);
    // Repeats the draws Flee makes: column first, then row, each up to 8 tiles from 5 and clamped
    // to the map. A draw of -8 gives -3 and so column 0. Swapping the two would predict another
    // tile.
    const int32_t x = std::clamp(5 + RandomIntInRange(twin, -8, 8), 0, kSize - 1);
    const int32_t y = std::clamp(5 + RandomIntInRange(twin, -8, 8), 0, kSize - 1);
    ASSERT_NE(KW50::TPoint(x, y), soldier.tile);
    soldier.Flee();
    EXPECT_EQ(soldier.moveTargetTile, KW50::TPoint(x, y));
    EXPECT_EQ(soldier.fleeState, ICharacter::kFleeIssued);
    EXPECT_EQ(soldier.hands[1], nullptr);
    EXPECT_EQ(window.battleMap->GetCell(0, 5, 5).items, (std::vector<IItem*>{weapon.get()}));
    // The map holds a plain pointer to the dropped weapon, which the test owns, so it is taken out
    // before the weapon is destroyed.
    window.battleMap->RemoveItemFromCell(KW50::TPoint(5, 5), 0, weapon.get());
}

TEST_F(CharacterPanicTest, AFleeingSoldierDiscardsASpentSingleUseWeaponFromBothHands)
{
    rifle.name = "launcher";
    rifle.isMonoUse = true;
    rifle.ammos.resize(1);
    // The window keeps what is discarded.
    auto* launcher = new CWeapon(&rifle);
    launcher->ammoCount = 0;
    // Both hands hold the same object. It must be discarded once, or it would end up with two
    // owners.
    soldier.hands = {launcher, launcher};
    soldier.fleeState = ICharacter::kFleeing;

    soldier.Flee();

    EXPECT_EQ(soldier.hands, (std::array<IItem*, 2>{}));
    ASSERT_EQ(window.discardedItems.size(), 1u);
    EXPECT_EQ(window.discardedItems[0].get(), launcher);
    EXPECT_TRUE(window.battleMap->GetCell(0, 5, 5).items.empty());
    EXPECT_EQ(soldier.fleeState, ICharacter::kFleeIssued);
}

TEST_F(CharacterPanicTest, ARandomBerserkShotLandsOutsideTheInnerSquareInFrontOfTheSoldier)
{
    config->psionicBerserkingFireAtUnitChance = 0;
    Arm();
    soldier.facing = soldier.targetFacing = kFacingMinusY;
    for (const bool kneeling : {true, false})
    {
        // How far the square kept free of fire reaches from the soldier. A spot is outside when
        // either offset is larger, so for a kneeling soldier (1, -3) is allowed and (2, -2) is
        // not.
        const int32_t inner = kneeling ? 2 : 4;
        bool nearest = false;
        for (uint32_t seed = 1; seed <= 60; ++seed)
        {
            SCOPED_TRACE(testing::Message() << "kneeling " << kneeling << " seed " << seed);
            window.GetRandom().Seed(seed);
            soldier.isKneeling = kneeling ? 1 : 0;
            soldier.ap = 50;
            soldier.state = ICombatObject::kStateIdle;
            soldier.panicState = ICharacter::kPanicChoosingTarget;
            soldier.Berserk(false);
            const int32_t dx = soldier.pendingTargetTile.x - soldier.tile.x;
            const int32_t dy = soldier.pendingTargetTile.y - soldier.tile.y;
            EXPECT_TRUE(std::abs(dx) > inner || std::abs(dy) > inner);
            // In front: the spot lies up the rows.
            EXPECT_LT(dy, 0);
            // The checks above would also hold if the shots only landed far out. One of the 60
            // seeds has to land just past the square, at distance 3 or 5.
            nearest = nearest || std::max(std::abs(dx), std::abs(dy)) == inner + 1;
            // Sub-tiles run three to a tile, so 3 * x + 1 is the middle one: tile 5 covers 15 to
            // 17 and its middle is 16.
            EXPECT_EQ(soldier.pendingAimPoint,
                      KW50::TPoint(3 * soldier.pendingTargetTile.x + 1, 3 * soldier.pendingTargetTile.y + 1));
            EXPECT_NE(soldier.panicState, ICharacter::kPanicChoosingTarget);
        }
        // The draws do reach the edge of the square.
        EXPECT_TRUE(nearest);
    }
}

TEST_F(CharacterPanicTest, ABerserkerWithoutPointsOrAWeaponThatReactsStopsForTheTurn)
{
    soldier.panicState = ICharacter::kPanicChoosingTarget;
    soldier.Berserk(true);
    EXPECT_EQ(soldier.panicState, ICharacter::kPanicOver);

    Arm();
    rifle.disableReactionFire = true;
    soldier.panicState = ICharacter::kPanicChoosingTarget;
    soldier.Berserk(true);
    EXPECT_EQ(soldier.panicState, ICharacter::kPanicOver);

    rifle.disableReactionFire = false;
    soldier.ap = 0;
    soldier.panicState = ICharacter::kPanicChoosingTarget;
    soldier.Berserk(true);
    EXPECT_EQ(soldier.panicState, ICharacter::kPanicOver);
}

TEST_F(CharacterPanicTest, ABerserkerPicksRandomCandidatesHostileFirstUntilOneIsInSightAndHittable)
{
    // A fixed chance of 50 takes distance and skill out of the test, so that the wall decides who
    // is passed over.
    class SteadyShooter : public MoraleCharacter
    {
    public:
        using MoraleCharacter::MoraleCharacter;
        float GetChanceToHit(const tWeaponProps*, int32_t, int32_t, const KW50::TPoint&, bool,
                             int32_t) override
        {
            return 50.0f;
        }
    } berserker{ICombatObject::kSidePlayer, 5, 8};
    Ready(berserker);
    rifle.name = "rifle";
    rifle.singleShotSets = {{25, 60}};
    rifle.ammos.resize(1);
    CWeapon held(&rifle);
    held.ammoCount = 10;
    berserker.handItems[1] = &held;
    MoraleCharacter hidden{ICombatObject::kSideAI, 5, 1};
    MoraleCharacter seen{ICombatObject::kSideAI, 8, 5};
    for (MoraleCharacter* alien : {&hidden, &seen})
    {
        Ready(*alien);
        ai.units.push_back(alien);
    }
    player.units = {&soldier, &berserker};
    // A wall across the column of sub-tiles that leads from the berserker to the soldier and the hidden
    // alien; the way to the seen alien is clear.
    window.visionGrid = std::make_unique<CVisionGrid>(kSize * 3, kSize * 3);
    window.visionGrid->AddLevel();
    // Sub-tiles 15 to 17 are the whole width of column 5, and sub-row 20 belongs to tile row 20 /
    // 3 = 6. That cuts the berserker in row 8 off from rows 5 and 1.
    for (int32_t x = 15; x <= 17; ++x)
    {
        tVisionCell& wall = window.visionGrid->Cell(0, x, 20);
        wall.sightFactor = 0.0f;
        wall.objectId = 77;
    }

    window.GetRandom().Seed(21);
    KW50::TMersenneTwister twin;
    twin.Seed(21);
    // The candidates: the two aliens, then the player's units; only the seen alien passes.
    std::vector<ICombatObject*> candidates{&hidden, &seen, &soldier, &berserker};
    ICombatObject* picked = nullptr;
    // Follows the choice with the same seed. A rejected candidate leaves the list, so the first
    // draw is from 0 to 3 and the next from 0 to 2. The order of the list has to match the one
    // Berserk uses.
    while (picked != &seen)
    {
        const auto index =
            static_cast<size_t>(RandomIntInRange(twin, 0, static_cast<int32_t>(candidates.size()) - 1));
        picked = candidates[index];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    }
    berserker.ap = 50;
    berserker.panicState = ICharacter::kPanicChoosingTarget;
    berserker.Berserk(true);
    EXPECT_EQ(berserker.pendingTargetTile, seen.tile);
    EXPECT_EQ(berserker.pendingAimPoint, KW50::TPoint(25, 16));
    EXPECT_EQ(berserker.pendingItem, &held);
    // A weapon with no single shot fires a burst.
    EXPECT_EQ(berserker.pendingBurst, 1);
    EXPECT_EQ(window.GetRandom().NextUInt32(), twin.NextUInt32());
    // The units and the weapon are local, while ai and player come from the fixture, so the
    // pointers are removed before the objects go.
    berserker.handItems = {};
    ai.units.clear();
    player.units.clear();
}

} // namespace
} // namespace CharacterPanicTestFile
} // namespace Skarvelans
