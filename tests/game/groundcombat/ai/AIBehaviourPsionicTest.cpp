#include "game/groundcombat/ai/AIBehaviourPsionic.h"

#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/weapons/Math.h"
#include "tests/game/groundcombat/ai/AIAttackFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AIBehaviourPsionicTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

constexpr char kTestPowers[] = R"(<PsionicPowers>
  <Fear ap="20" range="5"/>
  <Hallucination ap="25" range="12"/>
  <Paralyse ap="30" range="8"/>
  <MindControl ap="40" range="8"/>
  <Bezerk ap="35" range="8"/>
</PsionicPowers>)";

// Psionic aliens on a long open battle of one level, far enough for every range of the power table. Their
// psionic strength is 0, so every power is paid and noted but never takes effect: what a test sees is
// which powers were used on whom.
class AIBehaviourPsionicTest : public AIAttackTest
{
protected:
    static constexpr int32_t kLongSide = 130;
    static constexpr int32_t kShortSide = 4;

    void SetUp() override
    {
        AIAttackTest::SetUp();
        battle->MakeGrids(kLongSide, kShortSide, 1);
        tMoveLevel* cells = battle->movementGrid->GetLevel(0);
        for (int32_t y = 0; y < kShortSide; ++y)
            for (int32_t x = 0; x < kLongSide; ++x)
                cells->Cell(x, y).hasFloor = 1;
        Knowledge().StartFactionTurn(kAlienFaction);
        Write("psi.xml", kTestPowers);
        ai->tables.LoadPsionicPowers(str("assets/psi.xml"));
        Props("gorger", "warrior").psionicPower = 0;
    }
    // An alien psion with the powers (a text naming them) at the tile.
    CAICharacter& Psion(const char* powers, TPoint at = TPoint(0, 0))
    {
        Props("gorger", "warrior").psionicAttacks = str(powers);
        CAICharacter& psion = Unit(kRoleAlien, at);
        psion.ap = psion.maxAP = 200;
        return psion;
    }
    bool Used(const CAICharacter& unit, int32_t ability) { return Knowledge().HasUsedAbility(unit, ability); }
    // The leaf asked about the psion, then started when its preconditions hold; whether it started.
    bool AskAndStart(AIBehaviourPsionic& leaf, CAICharacter& psion)
    {
        leaf.Attach(&psion);
        if (!leaf.CheckPreconditions())
            return false;
        leaf.Start();
        return true;
    }
};

TEST_F(AIBehaviourPsionicTest, APsionWhoSeesASoldierItselfDoesNotTryMindControlButUsesItsOtherPowers)
{
    const struct
    {
        const char* name;
        bool seenByThePsion;
        bool mindControl;
    } cases[] = {{"the psion sees the soldier", true, false},
                 {"another alien sees the soldier", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Knowledge().facts = {};
        player->units.clear();
        CAICharacter& psion = Psion("MindControl Bezerk");
        CAICharacter& lookout = Unit(kRoleAlien, TPoint(9, 0));
        TestCharacter& soldier = Soldier(TPoint(10, 0));
        See(c.seenByThePsion ? psion : lookout, soldier);
        AIBehaviourPsionic onlyControl;
        Props("gorger", "warrior").psionicAttacks = str("MindControl");
        onlyControl.Attach(&psion);
        EXPECT_EQ(onlyControl.FindPsionicTarget(), c.mindControl);

        Props("gorger", "warrior").psionicAttacks = str("MindControl Bezerk");
        AIBehaviourPsionic leaf;
        ASSERT_TRUE(AskAndStart(leaf, psion));
        EXPECT_EQ(Used(psion, CAICharacter::kAbilityMindControl), c.mindControl);
        EXPECT_TRUE(Used(psion, CAICharacter::kAbilityBezerk));
        EXPECT_EQ(leaf.lastTarget, &soldier);
    }
}

TEST_F(AIBehaviourPsionicTest,
       AnyEnemyPowersReachUnseenSoldiersParalyseAndFearWithin50TilesLocateEnemiesAnywhere)
{
    const struct
    {
        const char* power;
        int32_t ability;
        int32_t distance;
        bool vehicle;
        bool used;
        int32_t cost;
    } cases[] = {
        {"Paralyse", CAICharacter::kAbilityParalyse, 50, false, true, 30},
        {"Paralyse", CAICharacter::kAbilityParalyse, 51, false, false, 0},
        {"Fear", CAICharacter::kAbilityFear, 50, false, true, 20},
        {"Fear", CAICharacter::kAbilityFear, 51, false, false, 0},
        {"LocateEnemies", CAICharacter::kAbilityLocateEnemies, 125, false, true, 0},
        // The attacks take characters: a vehicle picked among the enemies is passed over.
        {"Paralyse", CAICharacter::kAbilityParalyse, 3, true, false, 0},
        {"LocateEnemies", CAICharacter::kAbilityLocateEnemies, 3, true, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.power) + " at " + std::to_string(c.distance) +
                     (c.vehicle ? ", a vehicle" : ""));
        Knowledge().facts = {};
        player->units.clear();
        CAICharacter& psion = Psion(c.power);
        TestCharacter& soldier = Soldier(TPoint(c.distance, 0));
        soldier.isVehicle = c.vehicle ? 1 : 0;
        soldier.ap = 60;
        // Nobody of the aliens knows where the soldier is.
        AIBehaviourPsionic leaf;
        EXPECT_EQ(AskAndStart(leaf, psion), c.used || c.vehicle);
        EXPECT_EQ(Used(psion, c.ability), c.used);
        EXPECT_EQ(psion.ap, 200 - c.cost);
        EXPECT_EQ(soldier.ap, 60) << "a failed or skipped power leaves the target alone";
    }
}

TEST_F(AIBehaviourPsionicTest, OneStartUsesEveryPowerNotYetUsedThatFindsATargetThenWaits)
{
    CAICharacter& psion = Psion("MindControl Bezerk Paralyse Fear Hallucination");
    TestCharacter& soldier = Soldier(TPoint(6, 0));
    CAICharacter& lookout = Unit(kRoleAlien, TPoint(5, 0));
    See(lookout, soldier);
    Knowledge().RecordAbilityUse(psion, CAICharacter::kAbilityFear);

    AIBehaviourPsionic leaf;
    ASSERT_TRUE(AskAndStart(leaf, psion));
    for (const int32_t ability : {CAICharacter::kAbilityMindControl, CAICharacter::kAbilityBezerk,
                                  CAICharacter::kAbilityParalyse, CAICharacter::kAbilityHallucination})
        EXPECT_TRUE(Used(psion, ability)) << ability;
    // MindControl 40, Bezerk 35 and Paralyse 30 points; Hallucination, which takes no strength of 0, is only
    // noted, and Fear was used before.
    EXPECT_EQ(psion.ap, 200 - 40 - 35 - 30);
    EXPECT_TRUE(leaf.usedPower[3]);

    leaf.Update(3.0f);
    EXPECT_TRUE(leaf.IsActive());
    leaf.Update(0.3f);
    EXPECT_FALSE(leaf.IsActive());
    // Every power is used now: the psion has nothing left to try.
    EXPECT_FALSE(leaf.FindPsionicTarget());
}

TEST_F(AIBehaviourPsionicTest, ThePickTruncatesASinglePrecisionDrawAndADrawOfOneTakesTheLastCandidate)
{
    for (const int32_t count : {1, 3, 7})
    {
        EXPECT_EQ(PickCandidateIndex(Math::UniformFloatFromBits(0.0f, static_cast<float>(count), 0xFFFFFFFFu),
                                     count),
                  count - 1);
        EXPECT_EQ(PickCandidateIndex(Math::UniformFloatFromBits(0.0f, static_cast<float>(count), 0u), count),
                  0);
    }
    EXPECT_EQ(PickCandidateIndex(2.999f, 3), 2);

    // In a Start, the battle's AI generator picks among the seen soldiers, nearest first.
    std::set<int32_t> picked;
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        Knowledge().facts = {};
        player->units.clear();
        CAICharacter& psion = Psion("Bezerk", TPoint(0, 1));
        std::vector<TestCharacter*> nearestFirst;
        for (const int32_t x : {2, 4, 6})
            nearestFirst.push_back(&Soldier(TPoint(x, 1)));
        for (TestCharacter* soldier : {nearestFirst[2], nearestFirst[0], nearestFirst[1]})
            See(psion, *soldier);
        Math& math = battle->aiBlackboard->GetMath();
        math.GetGenerator().Seed(seed);
        KW50::TMersenneTwister twin = math.GetGenerator();
        const int32_t expected =
            PickCandidateIndex(Math::UniformFloatFromBits(0.0f, 3.0f, twin.NextUInt32()), 3);
        AIBehaviourPsionic leaf;
        ASSERT_TRUE(AskAndStart(leaf, psion));
        EXPECT_EQ(leaf.lastTarget, nearestFirst[static_cast<size_t>(expected)]);
        picked.insert(expected);
    }
    EXPECT_GT(picked.size(), 1u);
}

} // namespace
} // namespace AIBehaviourPsionicTestFile
} // namespace Skarvelans
