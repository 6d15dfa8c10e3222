/*
 * Checks how a base's buildings fire on an attacking UFO and how the result is queued for the
 * screen. AddBuilding fills the base, ResolveBaseDefences lets the buildings fire and pushes an
 * attack onto the shell's baseAttacks, and the tests read the shots back through Shots() or
 * BaseAttackEntries(). That queue lives in the shared shell, so the fixture clears it on both
 * sides of a test. Exact damage depends on the random generator, so tests that expect numbers seed
 * it just before the call.
 */
#include "game/shell/BaseDefences.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Building.h"
#include "game/shell/GameShell.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Skarvelans
{
namespace BaseDefencesTestFile
{
namespace
{

// A UFO of 200 hull points with armour 10 attacking the base "North"; buildings are added in the base's
// order. The shell's base-attack queue is emptied before and after.
class BaseDefencesTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        GetGameShell().baseAttacks.clear();
        base = std::make_unique<Base>(KW50::str("North"));
        m_type.name = "ufo.medium";
        m_type.hitPoints = 200;
        m_type.armour = 10;
        // The type is filled in before the craft is made from it, which is where the craft gets
        // its 200 hull points.
        ufo = std::make_unique<Airplane>(m_type, nullptr, 0.0f, 1.0f);
        ufo->isAlien = true;
    }
    void TearDown() override
    {
        GetGameShell().baseAttacks.clear();
        ufo.reset();
        base.reset();
        ModWorldTest::TearDown();
    }
    // strength and hitChance go into the building's damage and accuracy. The default of no minutes
    // left makes a finished building.
    void AddBuilding(const char* name, int32_t strength, int32_t hitChance, float minutesLeft = 0.0f)
    {
        auto* building = new Building;
        building->techName = name;
        building->damage = strength;
        building->accuracy = hitChance;
        building->minutesLeft = minutesLeft;
        base->buildings.push_back(building);
    }
    // Gives a copy of the first queued attack's shots. An empty result may also mean that no
    // attack was queued, so a test that cares checks the queue's size as well.
    static std::vector<GameShell::BaseDefenceShot> Shots()
    {
        const auto& attacks = GetGameShell().baseAttacks;
        return attacks.empty() ? std::vector<GameShell::BaseDefenceShot>() : attacks.front().defences;
    }

    std::unique_ptr<Base> base;
    std::unique_ptr<Airplane> ufo;

private:
    AircraftType m_type;
};

// One expected shot: damage is compared with the shot's first value and health with its second,
// the hull left in percent.
struct ExpectedShot
{
    const char* name;
    int32_t damage;
    int32_t health;
};

void ExpectShots(const std::vector<GameShell::BaseDefenceShot>& shots,
                 const std::vector<ExpectedShot>& expected)
{
    // A fatal check leaves just this helper, and it keeps the loop from indexing past the shorter
    // list.
    ASSERT_EQ(shots.size(), expected.size());
    for (size_t index = 0; index < shots.size(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(shots[index].name, expected[index].name);
        EXPECT_EQ(shots[index].first, expected[index].damage);
        EXPECT_EQ(shots[index].second, expected[index].health);
    }
}

TEST_F(BaseDefencesTest, FinishedDefencesFireInOrderAndTheAttackIsQueuedWithEveryShot)
{
    AddBuilding("Building.Radar", 0, 100);
    AddBuilding("Building.Laser", 60, 100, 1.0f);
    AddBuilding("Building.Gun", 40, 0);
    AddBuilding("Building.Sling", 8, 100);
    AddBuilding("Building.Laser", 60, 100);
    ufo->overkilled = true;
    KW50::PlatformSrand(1);

    ResolveBaseDefences(*ufo, *base, nullptr);

    // A building without strength and one with a minute of work left do not fire; a miss does nothing; a
    // hit that the armour takes whole still costs a hull point and reports what it did below none.
    ExpectShots(Shots(), {{"Building.Gun", 0, 100}, {"Building.Sling", -4, 99}, {"Building.Laser", 52, 73}});
    EXPECT_NEAR(ufo->hull, 146.45f, 0.01f);
    EXPECT_TRUE(ufo->overkilled) << "the base's guns leave the overkill mark as it was";
    // One miss and two hits make five draws, so this must be the sixth value after seed 1. A draw
    // for a building that does not fire would shift it.
    EXPECT_EQ(KW50::PlatformRand(), 15724) << "one draw per miss, two per hit";
    const GameShell::BaseAttack& attack = GetGameShell().baseAttacks.front();
    EXPECT_EQ(attack.ufoId, ufo->id);
    EXPECT_EQ(attack.baseName, "North");
}

TEST_F(BaseDefencesTest, ADefenceThatTakesTheLastHullIsTheOnlyOneToFire)
{
    // Overrides what the type gave: 10 of 100 hull points left and no armour, so the first hit is
    // enough.
    ufo->hull = 10.0f;
    ufo->maxHull = 100;
    ufo->armour = 0;
    AddBuilding("Building.Laser", 60, 100);
    AddBuilding("Building.Gun", 40, 100);
    KW50::PlatformSrand(1);

    ResolveBaseDefences(*ufo, *base, nullptr);

    // The shot reports its full 61 points although 10 were left, while the hull stops at 0. The
    // gun, finished and certain to hit, gets no turn.
    ExpectShots(Shots(), {{"Building.Laser", 61, 0}});
    EXPECT_EQ(ufo->hull, 0.0f);
    EXPECT_FALSE(ufo->overkilled) << "a craft the base brought down can still become a crash site";

    // The lists start with leftovers of different lengths to show that the call replaces their
    // contents instead of adding to them.
    std::vector<KW50::str> names{"stale"};
    std::vector<int32_t> damages{7, 8};
    std::vector<int32_t> healths;
    EXPECT_EQ(BaseAttackEntries(names, damages, healths), 1);
    EXPECT_EQ(names, (std::vector<KW50::str>{"Building.Laser"}));
    EXPECT_EQ(damages, (std::vector<int32_t>{61}));
    EXPECT_EQ(healths, (std::vector<int32_t>{0}));
}

TEST_F(BaseDefencesTest, WithoutDefencesTheAttackIsQueuedBareAndAnEmptyQueueHasNoEntries)
{
    std::vector<KW50::str> names{"stale"};
    std::vector<int32_t> damages{7};
    std::vector<int32_t> healths{8};
    EXPECT_EQ(BaseAttackEntries(names, damages, healths), 0);
    EXPECT_TRUE(names.empty() && damages.empty() && healths.empty());

    AddBuilding("Building.Barracks", 0, 0);
    ResolveBaseDefences(*ufo, *base, nullptr);
    ASSERT_EQ(GetGameShell().baseAttacks.size(), 1u);
    EXPECT_TRUE(Shots().empty());
    // No entries are reported here either, although an attack is now queued: the count is of
    // shots, not of attacks.
    EXPECT_EQ(BaseAttackEntries(names, damages, healths), 0);
    EXPECT_EQ(ufo->hull, 200.0f);
}

} // namespace
} // namespace BaseDefencesTestFile
} // namespace Skarvelans
