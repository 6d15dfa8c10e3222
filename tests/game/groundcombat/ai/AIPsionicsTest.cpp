/*
 * Checks the rules of the psionic powers themselves: the contest between attack and defence, the
 * cost, armour, refused targets, hallucinated twins and the copies of their items. Most tests seed
 * the battle's generator, let Predict draw the same numbers from a copy, cast the power and
 * compare the outcome with the prediction. This ties them to the order in which the powers draw:
 * defence, attack, then any further choices. State that a cast changes is put back before the next
 * seed.
 */
#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/CArmour.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/weapons/CClipItem.h"
#include "game/groundcombat/weapons/CRocketAmmo.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "tests/game/groundcombat/ai/AICharacterFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AIPsionicsTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The numbers are chosen for the sums in the tests: a fear cast leaves 80 of 100 action points and
// a berserk cast leaves 65, and the fear range of 5 is short enough for a soldier to stand beyond
// it.
constexpr char kTestPowers[] = R"(<PsionicPowers>
  <Fear ap="20" moraleDamage="30" messageDuration="2" range="5"/>
  <Hallucination ap="25" range="12"/>
  <Paralyse ap="30" messageDuration="2" range="8"/>
  <MindControl ap="40" messageDuration="3" range="8"/>
  <Bezerk ap="35" messageDuration="2" range="8"/>
</PsionicPowers>)";

// The draws of a contest as the generator will give them: the defence from 0..defenceTop, then the attack
// from 0..attackTop, then whatever follows.
struct ContestDraws
{
    int32_t defence = 0;
    int32_t attack = 0;
    std::vector<double> after;
};
// The generator is taken by value on purpose. The battle's own stays at its seed and then gives
// the power the same sequence.
ContestDraws Predict(KW50::TMersenneTwister generator, int32_t defenceTop, int32_t attackTop, int32_t extra = 0)
{
    ContestDraws draws;
    // NextDouble stays below 1, so multiplying by the top plus one and cutting off the fraction
    // gives 0..top with the top included. With a top of 52, a draw of 0.99 gives 52.
    draws.defence = static_cast<int32_t>(generator.NextDouble() * (defenceTop + 1));
    draws.attack = static_cast<int32_t>(generator.NextDouble() * (attackTop + 1));
    for (int32_t i = 0; i < extra; ++i)
        draws.after.push_back(generator.NextDouble());
    return draws;
}

// An alien psion of the tests' battle and the player's soldiers it aims at, with the tests' powers.
class AIPsionicsTest : public AICharacterTest
{
protected:
    // The base builds the battle and the AI control, so it runs first. The power of 60 is the
    // default for Grey psions; tests that need other odds change it.
    void SetUp() override
    {
        AICharacterTest::SetUp();
        ai->window = battle.get();
        Write("psi.xml", kTestPowers);
        ai->tables.LoadPsionicPowers(str("assets/psi.xml"));
        Props("grey", "psion").psionicPower = 60;
    }
    void TearDown() override
    {
        // The player's lists hold plain pointers into soldiers, so they are emptied before the
        // soldiers are destroyed.
        player->units.clear();
        player->characters.clear();
        soldiers.clear();
        AICharacterTest::TearDown();
    }
    CAICharacter& Psion(TPoint at = TPoint(0, 0))
    {
        CAICharacter& psion = Make(kRoleAlien, "Grey", "Psion", "", at);
        // 100 points cover any one power, the dearest costing 40. A test that casts repeatedly has
        // to refill them.
        psion.ap = psion.maxAP = 100;
        return psion;
    }
    CHumanCharacter& Soldier(TPoint at, int32_t morale, int32_t bonus = 0)
    {
        // Each soldier is allocated on its own, so references handed out earlier stay valid when
        // the vector grows.
        soldiers.push_back(std::make_unique<CHumanCharacter>(battle.get(), ICombatObject::kSidePlayer));
        CHumanCharacter& soldier = *soldiers.back();
        soldier.tile = at;
        soldier.morale = morale;
        soldier.moraleBonus = bonus;
        soldier.ap = soldier.maxAP = 60;
        // The number is the current size of the vector, so it starts at 1 again once a test has
        // cleared it.
        soldier.name = str::Format("Soldier %d", static_cast<int32_t>(soldiers.size()));
        player->units.push_back(&soldier);
        player->characters.push_back(&soldier);
        return soldier;
    }
    bool UsedAbility(const CAICharacter& unit, int32_t ability) const
    {
        // The use is remembered as a fact on the blackboard, not in the unit, so clearing the
        // facts also forgets it.
        return battle->aiBlackboard->knowledge->HasUsedAbility(unit, ability);
    }

    std::vector<std::unique_ptr<CHumanCharacter>> soldiers;
};

TEST_F(AIPsionicsTest, FearBeyondItsRangeFacesADefenceOfTheWholeTilesBeyondPlusMoraleAndBonus)
{
    // 7.8 tiles apart with range 5: two tiles beyond, so the defence is drawn from 0..52 (morale 40,
    // bonus 10) and the attack from 0..60.
    CAICharacter& psion = Psion(TPoint(0, 0));
    // The distance is the root of 36 + 25, about 7.81. Less the range of 5 that is 2.81, which
    // counts as 2 whole tiles, and 2 + 40 + 10 gives the top of 52.
    CHumanCharacter& soldier = Soldier(TPoint(6, 5), 40, 10);
    int32_t feared = 0;
    int32_t resisted = 0;
    for (uint32_t seed = 1; seed <= 80; ++seed)
    {
        battle->GetRandom().Seed(seed);
        const ContestDraws draws = Predict(battle->GetRandom(), 52, 60);
        // A success lowers the morale, which would also lower the defence for the next seed and
        // make the fixed 52 wrong.
        soldier.morale = 40;
        psion.ap = 100;
        psion.PsiFear(&soldier);
        const bool works = draws.attack > draws.defence;
        // A success takes 12 and not the full 30: the drop matches 30 percent of the morale of 40.
        EXPECT_EQ(soldier.morale, works ? 28 : 40) << "seed " << seed;
        EXPECT_EQ(psion.ap, 80) << "the cost is paid whatever the outcome";
        (works ? feared : resisted) += 1;
    }
    // Both outcomes have to occur, otherwise one half of the comparison would never have been
    // tested.
    EXPECT_GT(feared, 0);
    EXPECT_GT(resisted, 0);
    EXPECT_TRUE(UsedAbility(psion, CAICharacter::kAbilityFear));
}

TEST_F(AIPsionicsTest, ArmourAbsorbsAnAttackUpToItsDefenceWhileItHasPoints)
{
    // Morale 0 next to the psion: the defence is always 0; the attack runs from 0..31 against an armour
    // of defence 30 with 2 points that lose 1 per absorbed attack.
    Props("grey", "psion").psionicPower = 31;
    // The neighbouring tile is within range, so distance adds nothing to the defence.
    CAICharacter& psion = Psion(TPoint(0, 0));
    CHumanCharacter& soldier = Soldier(TPoint(1, 0), 0);
    soldier.armour = std::make_unique<CArmour>("psi-vest");
    soldier.armour->psionicDefence = 30;
    soldier.armour->psionicDegradation = 1;
    std::set<std::string> seen;
    // Stops as soon as the three outcomes have been seen. An attack of 0 and one of 31 each turn
    // up about once in 32 seeds, so the limit leaves ample room.
    for (uint32_t seed = 1; seed <= 3000 && seen.size() < 3; ++seed)
    {
        battle->GetRandom().Seed(seed);
        const ContestDraws draws = Predict(battle->GetRandom(), 0, 31);
        soldier.armour->psionicPoints = 2;
        soldier.ap = 60;
        soldier.loseAPNextTurn = 0;
        psion.ap = 100;
        psion.PsiParalyse(&soldier);
        // Paralysis shows in two places: the points of this turn are gone, and the loss is noted
        // for the next turn.
        const bool paralysed = soldier.ap == 0 && soldier.loseAPNextTurn == 1;
        if (draws.attack == 0)
        {
            // An attack of 0 only ties with the defence of 0 and loses. The armour is not asked,
            // so it keeps both points.
            seen.insert("failed");
            EXPECT_FALSE(paralysed);
            EXPECT_EQ(soldier.armour->psionicPoints, 2);
        }
        else if (draws.attack <= 30)
        {
            seen.insert("absorbed");
            EXPECT_FALSE(paralysed) << "attack " << draws.attack;
            EXPECT_EQ(soldier.armour->psionicPoints, 1);
        }
        else
        {
            seen.insert("through");
            EXPECT_TRUE(paralysed) << "attack " << draws.attack;
            // An attack of 31 exceeds the armour's 30 and passes whole. The armour pays nothing
            // for an attack it does not stop.
            EXPECT_EQ(soldier.armour->psionicPoints, 2);
        }
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(AIPsionicsTest, AttemptsAtTheWrongTargetOnlyNoteTheUse)
{
    CAICharacter& psion = Psion();
    CAICharacter& civilian = Make(kRoleCivilian, "Human", "NonCombatant", "", TPoint(1, 0));
    CHumanCharacter& stunned = Soldier(TPoint(2, 0), 50);
    stunned.isStunned = 1;
    CHumanCharacter& soldier = Soldier(TPoint(3, 0), 50);
    // Lives on the stack and is not put into the player's lists, so it is met only as an explicit
    // target.
    CHumanCharacter vehicle(battle.get(), ICombatObject::kSidePlayer);
    vehicle.isVehicle = 1;
    vehicle.tile = TPoint(1, 1);
    // The soldier in the control case would be a valid victim; the attempt is refused because the
    // psion already holds a proxy. Each other case has a target of the wrong kind or state.
    const struct
    {
        const char* what;
        void (CAICharacter::*power)(ICombatObject*);
        int32_t ability;
        ICombatObject* target;
        CAICharacter* holding;
    } cases[] = {
        {"fear at a vehicle", &CAICharacter::PsiFear, CAICharacter::kAbilityFear, &vehicle, nullptr},
        {"fear at an AI unit", &CAICharacter::PsiFear, CAICharacter::kAbilityFear, &civilian, nullptr},
        {"berserk at a vehicle", &CAICharacter::PsiBezerk, CAICharacter::kAbilityBezerk, &vehicle, nullptr},
        {"berserk at an AI unit", &CAICharacter::PsiBezerk, CAICharacter::kAbilityBezerk, &civilian, nullptr},
        {"control while holding", &CAICharacter::PsiMindControl, CAICharacter::kAbilityMindControl, &soldier,
         &civilian},
        {"control of a stunned", &CAICharacter::PsiMindControl, CAICharacter::kAbilityMindControl, &stunned,
         nullptr},
    };
    for (const auto& c : cases)
    {
        // The facts are cleared so that a use noted by an earlier case with the same ability
        // cannot satisfy this one.
        battle->aiBlackboard->knowledge->facts = {};
        psion.mindControlProxy = c.holding;
        psion.ap = 100;
        (psion.*c.power)(c.target);
        EXPECT_TRUE(UsedAbility(psion, c.ability)) << c.what;
        EXPECT_EQ(psion.ap, 100) << c.what;
        EXPECT_EQ(soldier.replacedByTwin, 0) << c.what;
    }
    psion.mindControlProxy = nullptr;
}

TEST_F(AIPsionicsTest, ACasterWithoutPropertiesPaysButNeverWinsAndTheCameraFollowsASeenTarget)
{
    // No properties were set up for this race and rank, so the caster has no psionic power to draw
    // an attack from. The cost comes from the power's own entry and is still paid.
    CAICharacter& stranger = Make(kRoleAlien, "Unknown", "Nobody", "", TPoint(0, 0));
    CHumanCharacter& soldier = Soldier(TPoint(1, 0), 0);
    // This flag is what makes the target count as seen. It stays set for the twenty casts and is
    // cleared for the last one, where the camera must stay put.
    battle->battleMap->SetCellFlag2(0, 0, 1, true);
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        battle->GetRandom().Seed(seed);
        stranger.ap = 100;
        soldier.panicState = 0;
        battle->cameraChanged = 0;
        stranger.PsiBezerk(&soldier);
        EXPECT_EQ(stranger.ap, 65);
        EXPECT_EQ(soldier.panicState, 0);
        EXPECT_EQ(battle->cameraChanged, 1);
    }
    battle->battleMap->SetCellFlag2(0, 0, 1, false);
    battle->cameraChanged = 0;
    stranger.ap = 100;
    stranger.PsiBezerk(&soldier);
    EXPECT_EQ(battle->cameraChanged, 0) << "an unseen target is not shown";
}

TEST_F(AIPsionicsTest, HallucinationAimsAtTheNearestOnTheFewestLevelsApart)
{
    CAICharacter& psion = Psion(TPoint(0, 0));
    // Neither distance nor level difference wins outright. In these cases the later soldier takes
    // over only if it is worse in neither and better in one: 2 tiles and 2 levels does not replace
    // 3 tiles and 1 level, and 3 tiles on the same level does not replace 2 tiles and 1 level. The
    // order of the player's list therefore matters.
    const struct
    {
        const char* what;
        int32_t firstDistance, firstLevel, secondDistance, secondLevel;
        int32_t chosen;
    } cases[] = {
        {"nearer on the same difference", 3, 1, 2, 1, 1},
        {"nearer but more levels apart", 3, 1, 2, 2, 0},
        {"as near on fewer levels", 2, 1, 2, 0, 1},
        {"farther on the same level", 2, 0, 3, 0, 0},
        {"farther on fewer levels", 2, 1, 3, 0, 0},
    };
    for (const auto& c : cases)
    {
        player->units.clear();
        soldiers.clear();
        // One soldier stands along x and the other along y, so they never share a tile even at
        // equal distances.
        CHumanCharacter& first = Soldier(TPoint(c.firstDistance, 0), 0);
        first.level = c.firstLevel;
        CHumanCharacter& second = Soldier(TPoint(0, c.secondDistance), 0);
        second.level = c.secondLevel;
        EXPECT_EQ(psion.ChooseHallucinationTarget(), c.chosen == 0 ? &first : &second) << c.what;
    }
}

TEST_F(AIPsionicsTest, TheTwinStandsOnTheFreeNeighbourThatItsDrawPicks)
{
    // Only the tiles north and north-east of the psion at (3, 3) are free.
    battle->OccupyUnitTiles();
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            battle->movementGrid->GetLevel(0)->Cell(x, y).hasFloor = (x == 3 || x == 4) && y == 2 ? 1 : 0;
    // The attack comes from 0..1000 against a defence of 0, so it fails only when it draws 0; that
    // case is skipped below.
    Props("grey", "psion").psionicPower = 1000;
    CAICharacter& psion = Psion(TPoint(3, 3));
    // The order counts, because the draw picks an index into this list: 0 is the northern tile, 1
    // the north-eastern one.
    ASSERT_EQ(psion.FindTwinTiles(), (std::vector<TPoint>{TPoint(3, 2), TPoint(4, 2)}));
    Soldier(TPoint(3, 5), 0);
    std::set<int32_t> picks;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        battle->GetRandom().Seed(seed);
        const ContestDraws draws = Predict(battle->GetRandom(), 0, 1000, 2);
        psion.ap = 100;
        // The power marks the turn in which it was used, so the mark has to be lifted before the
        // next seed.
        psion.illusionThisTurn = false;
        psion.PsiHallucination();
        if (draws.attack == 0)
            continue;
        ASSERT_FALSE(ai->pending.empty()) << "seed " << seed;
        TestAICharacter& twin = *ai->pending.back();
        // The second draw after the contest picks the tile: 0.3 gives index 0 and 0.7 gives index
        // 1.
        const int32_t k = static_cast<int32_t>(draws.after[1] * 2);
        picks.insert(k);
        EXPECT_EQ(twin.tile, k == 1 ? TPoint(4, 2) : TPoint(3, 2)) << "seed " << seed;
        // The first draw after the contest decides which of the two is false. From 0.5 upwards the
        // psion itself becomes the illusion and the newcomer is the real one, so code must not
        // assume that the new unit is the fake.
        const bool twinIsIllusion = static_cast<int32_t>(draws.after[0] * 2) == 0;
        EXPECT_EQ(twin.isHallucination, twinIsIllusion);
        EXPECT_EQ(psion.isHallucination, !twinIsIllusion);
        EXPECT_EQ(psion.hallucinationPartner, &twin);
        EXPECT_EQ(twin.hallucinationPartner, &psion);
        EXPECT_EQ(twin.madeBy, "CreateAIUnit");
        EXPECT_EQ(twin.raceName, "Grey");
        // The next twin finds both tiles free again.
        twin.SetOccupiedTiles(twin.level, twin.tile, false);
        ai->pending.clear();
    }
    EXPECT_EQ(picks, (std::set<int32_t>{0, 1}));
}

TEST_F(AIPsionicsTest, AnIllusionCarriesCopiesOfTheItemsThatCanBeCopied)
{
    auto clip = std::make_unique<CClipItem>(str(CClipItem::kGroundImage));
    clip->ammoName = "ammo.rifle";
    clip->ammoFactor = 0.5f;
    auto rockets = std::make_unique<CRocketAmmo>(str(CClipItem::kGroundImage));
    rockets->ammoName = "rocket";
    auto rifle = std::make_unique<CWeapon>(str("weapon.rifle"));
    rifle->SetAmmoIndex(1);
    rifle->SetAmmoCount(7);
    auto charge = std::make_unique<CWeapon>(str("weapon.charge"));
    charge->kind = IItem::kKindGrenade;

    // The function hands back a bare pointer that the caller owns. The unique_ptr takes it over,
    // and each later reset frees the previous copy.
    std::unique_ptr<IItem> copy(CloneItemForIllusion(clip.get()));
    ASSERT_NE(dynamic_cast<CClipItem*>(copy.get()), nullptr);
    EXPECT_EQ(copy->kind, IItem::kKindClip);
    EXPECT_EQ(static_cast<CClipItem&>(*copy).ammoName, str("ammo.rifle"));
    EXPECT_FLOAT_EQ(static_cast<CClipItem&>(*copy).ammoFactor, 0.5f);
    copy.reset(CloneItemForIllusion(rockets.get()));
    // Rocket ammunition is also a clip, so the exact type is checked: a copy made as a plain clip
    // would keep the name but fail here.
    ASSERT_NE(dynamic_cast<CRocketAmmo*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<CClipItem&>(*copy).ammoName, str("rocket"));
    copy.reset(CloneItemForIllusion(rifle.get()));
    ASSERT_NE(dynamic_cast<CWeapon*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<CWeapon&>(*copy).GetName(), str("weapon.rifle"));
    // The index 1 and the count 7 were set by hand, so a copy that merely starts as a new weapon
    // would be noticed.
    EXPECT_EQ(static_cast<CWeapon&>(*copy).ammoIndex, 1);
    EXPECT_EQ(static_cast<CWeapon&>(*copy).ammoCount, 7);
    copy.reset(CloneItemForIllusion(charge.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, IItem::kKindGrenade) << "grenades and charges keep their kind";
    // An item kind with no copying rule gives null, as a null item does, so callers have to expect
    // an illusion to carry fewer items than its model.
    TestItem other(IItem::kKindOther);
    EXPECT_EQ(CloneItemForIllusion(&other), nullptr);
    EXPECT_EQ(CloneItemForIllusion(nullptr), nullptr);
}

} // namespace
} // namespace AIPsionicsTestFile
} // namespace Skarvelans
