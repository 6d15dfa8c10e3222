/*
 * Checks what an AI unit's death, knockout, hit or placement as a dead body does to the battle
 * around it: morale, dropped items, bodies, explosions, shared knowledge, blood and the end flags.
 * The test units override ChangeMorale to write into one shared log, so a single comparison shows
 * who was affected and in what order. The fixture puts two soldiers on the player's side, and each
 * test adds AI units through AIUnit. A test sets the race or unit properties first, calls the
 * method under test, then reads the log, the map cell, the movement grid or the battle's fields.
 * Tests that loop over cases share one fixture, so they reset what would carry over or give each
 * case its own tile.
 */
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/CDeathExplosionInfo.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "tests/game/groundcombat/ai/AICharacterFixture.h"
#include "tests/game/groundcombat/units/DeathFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace AICharacterDeathTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// Role numbers for the units' role field. The sighting test also gives them to the AI side itself.
constexpr int32_t kAlien = 3;
constexpr int32_t kCivilian = 5;

// The morale changes of every unit of a test, in the order they were made, as "name:delta".
using tMoraleLog = std::vector<std::string>;

// An AI unit of the race and role whose morale changes are noted.
class DyingAIUnit : public CAICharacter
{
public:
    // The tile is only stored here. A test that needs the unit to be the occupant of a movement
    // cell must also call SetOccupiedTiles.
    DyingAIUnit(CCombatWindow* window, const char* unitName, int32_t unitRole, const char* race, tMoraleLog& log,
                TPoint at = TPoint(2, 2))
        : CAICharacter(window), m_log(log)
    {
        name = unitName;
        role = unitRole;
        raceName = race;
        // Matches the rank in the tests' Props("grey", "soldier") calls, so what a test sets
        // there, such as killedItem, applies to this unit.
        rankName = "soldier";
        tile = at;
        hitPoints = maxHitPoints = 50;
        stunPoints = 50;
    }
    // The base method is not called, so the log holds the change exactly as it was requested,
    // before any limit the unit itself might apply.
    void ChangeMorale(int32_t delta) override { m_log.push_back(std::string(name.CStr()) + ":" + std::to_string(delta)); }

private:
    // Refers to the fixture's log, which must outlive the unit.
    tMoraleLog& m_log;
};

// A soldier of the player's side whose morale changes are noted.
class NotedSoldier : public CHumanCharacter
{
public:
    NotedSoldier(CCombatWindow* window, const char* unitName, tMoraleLog& log, TPoint at)
        : CHumanCharacter(window, kSidePlayer), m_log(log)
    {
        name = unitName;
        tile = at;
        hitPoints = maxHitPoints = 50;
    }
    // Uses the same "name:delta" form as the AI units, because both sides write into one log and
    // the tests compare it as a whole.
    void ChangeMorale(int32_t delta) override { m_log.push_back(std::string(name.CStr()) + ":" + std::to_string(delta)); }

private:
    tMoraleLog& m_log;
};

// Weapons of a death explosion: one with a blast, one without ammunition.
constexpr char kDeathWeapons[] = R"(<Weapons>
  <Weapon name="weapon.deathblast" bulletType="grenade">
    <props range="1" hands="1" clipSize="1"/>
    <Ammos>
      <Ammo name="blast" damage="40" stunDamage="5" mitigation="2" type="incendiary" isOverdamage="1">
        <Impact radius="2" fireChance="10" smokeChance="20" sound="Pop" gasType="smoke"/></Ammo>
    </Ammos>
  </Weapon>
  <Weapon name="weapon.dud" bulletType="grenade">
    <props range="1" hands="1" clipSize="1"/>
  </Weapon>
</Weapons>)";

// AI units dying on the fixture battle, with the morale table, two soldiers on the player's side and the
// knowledge store of the battle's blackboard.
class AICharacterDeathTest : public AICharacterTest
{
protected:
    void SetUp() override
    {
        // Must come first: the battle and the player's side used below are set up by the base
        // fixture.
        AICharacterTest::SetUp();
        // The values the tests count on are assigned below, so the expected numbers can be read
        // from this function alone.
        morale = std::make_unique<CMoraleManager>("missing_morale.xml");
        morale->alienDeath = -6;
        // In each pair the first value goes to the other members of the killer's side and the
        // second to the killer. With {3, 7}, an alien killed by s1 gives s1 +7 and s2 +3.
        morale->alienKilled = {3, 7};
        morale->alienKilledByTeamMate = {-1, -2};
        morale->civilianKilledBySkarvelan = {-4, -8};
        morale->alienKillsCivilian = {5, 9};
        morale->civilianKilledByAlienPoints = -5;
        // A limit on the sum over a turn, kept in the player's civilianMoraleThisTurn. Both
        // numbers are negative, so the sum counts down from 0 to -20.
        morale->civilianKilledByAlienMaxPointsPerTurn = -20;
        for (const char* soldierName : {"s1", "s2"})
        {
            // The list's size is read before the new soldier is added, so s1 stands at (0, 0) and
            // s2 at (1, 0).
            soldiers.push_back(std::make_unique<NotedSoldier>(battle.get(), soldierName, log,
                                                              TPoint(static_cast<int32_t>(soldiers.size()), 0)));
            player->units.push_back(soldiers.back().get());
            player->characters.push_back(soldiers.back().get());
        }
    }
    void TearDown() override
    {
        // The sides' lists hold plain pointers to units owned by this fixture, so they are emptied
        // before the units are destroyed. The units were built on the battle, so they go before
        // the base fixture is torn down.
        ai->characters.clear();
        player->characters.clear();
        aiUnits.clear();
        soldiers.clear();
        morale.reset();
        AICharacterTest::TearDown();
    }

    // An AI unit on the AI side's roster.
    DyingAIUnit& AIUnit(const char* unitName, int32_t unitRole, const char* race, TPoint at = TPoint(2, 2))
    {
        // The vector owns the unit through a pointer, so the returned reference stays good when
        // later calls make the vector grow. It ends when aiUnits is cleared.
        aiUnits.push_back(std::make_unique<DyingAIUnit>(battle.get(), unitName, unitRole, race, log, at));
        ai->units.push_back(aiUnits.back().get());
        ai->characters.push_back(aiUnits.back().get());
        return *aiUnits.back();
    }
    // The cell of the movement grid lets things lie and stand on it.
    void OpenCell(const TPoint& at) { battle->movementGrid->GetLevel(0)->Cell(at.x, at.y).hasFloor = 1; }
    IItem* NewWeapon(const char* weaponName) { return new CWeapon(weapons->GetProps(weaponName)); }
    // The battle map takes the row before the column, (level, y, x), while the movement grid's
    // Cell takes x before y. Swapping them would read another tile. The result refers to the
    // cell's own list, so it shows later changes too.
    const std::vector<IItem*>& ItemsAt(const TPoint& at) { return battle->battleMap->GetCell(0, at.y, at.x).items; }
    AIKnowledgeSystem& Knowledge() { return *battle->aiBlackboard->knowledge; }

    std::unique_ptr<CMoraleManager> morale;
    // Declared before the units because members are destroyed in reverse order, which keeps their
    // references to it valid.
    tMoraleLog log;
    std::vector<std::unique_ptr<NotedSoldier>> soldiers;
    std::vector<std::unique_ptr<DyingAIUnit>> aiUnits;
};

TEST_F(AICharacterDeathTest, ADeathCostsTheSquadItsCivilianLossFirstThenMovesTheKillersSide)
{
    // The order in each expected list matters. The loss for a dead civilian reaches both soldiers
    // first, then the killer gets the second value of its pair, then the rest of its side the
    // first. The victim is still on the AI side's roster, so when a2 kills it, it gets its own
    // entry (victim:5 or victim:-1), but it is left out of the -6 for an alien's death.
    const struct
    {
        const char* name;
        int32_t victimRole;
        const char* victimRace;
        const char* killer;
        tMoraleLog expected;
    } cases[] = {
        {"a civilian killed by a soldier", kCivilian, "Human", "s1", {"s1:-5", "s2:-5", "s1:-8", "s2:-4"}},
        {"a civilian killed by an alien", kCivilian, "Human", "a2", {"s1:-5", "s2:-5", "a2:9", "victim:5"}},
        {"an alien killed by a soldier", kAlien, "Grey", "s1", {"a2:-6", "s1:7", "s2:3"}},
        {"an alien killed by an alien", kAlien, "Grey", "a2", {"a2:-6", "a2:-2", "victim:-1"}},
        {"an alien killed by the player's vehicle: no actor value", kAlien, "Grey", "vehicle",
         {"a2:-6", "s1:3", "s2:3"}},
        {"an alien killed by nobody", kAlien, "Grey", "", {"a2:-6"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lists are emptied before aiUnits frees the units they point to. Leftover units would
        // also add their own entries to the next case's log.
        ai->units.clear();
        ai->characters.clear();
        aiUnits.clear();
        log.clear();
        // The turn's sum would otherwise carry over from one case to the next and count towards
        // the limit of -20.
        player->civilianMoraleThisTurn = 0;
        DyingAIUnit& victim = AIUnit("victim", c.victimRole, c.victimRace);
        DyingAIUnit& otherAlien = AIUnit("a2", kAlien, "Grey", TPoint(5, 4));
        KillingVehicle vehicle;
        const std::string killer = c.killer;
        // A vehicle kill has its own entry point and names no single soldier as the killer, so s1
        // and s2 both get the plain 3. An empty killer name becomes a null killer, which leaves
        // only the loss for the death itself.
        if (killer == "vehicle")
            victim.KilledByVehicle(&vehicle);
        else
            victim.KilledByCharacter(killer == "s1"   ? static_cast<ICombatObject*>(soldiers[0].get())
                                     : killer == "a2" ? &otherAlien
                                                      : nullptr);
        EXPECT_EQ(log, c.expected);
        EXPECT_TRUE(victim.IsDown());
    }
}

TEST_F(AICharacterDeathTest, TheCiviliansLossStopsAtTheTurnsMaximum)
{
    // Only 2 points are left before the limit of -20. The first death therefore costs each soldier
    // 2 instead of 5, and the second makes no ChangeMorale call at all, not even one with 0.
    player->civilianMoraleThisTurn = -18;
    AIUnit("c1", kCivilian, "Human").KilledByCharacter(nullptr);
    AIUnit("c2", kCivilian, "Human").KilledByCharacter(nullptr);

    EXPECT_EQ(log, (tMoraleLog{"s1:-2", "s2:-2"}));
    EXPECT_EQ(player->civilianMoraleThisTurn, -20);
}

TEST_F(AICharacterDeathTest, AKilledIllusionDropsNothingAndItsPartnerTakesItOffTheMapAtItsNextUpdate)
{
    // Gives the race a body to leave, so that the empty tile below is due to the illusion and not
    // to a missing setting.
    Props("grey", "soldier").killedItem = "body.grey";
    const TPoint at(3, 3);
    OpenCell(at);
    DyingAIUnit& real = AIUnit("real", kAlien, "Grey", TPoint(1, 1));
    DyingAIUnit& illusion = AIUnit("illusion", kAlien, "Grey", at);
    // The link is set both ways: the illusion's death has to reach the real unit, and the real
    // unit later has to find the illusion to remove it.
    illusion.isHallucination = true;
    illusion.hallucinationPartner = &real;
    real.hallucinationPartner = &illusion;
    illusion.handItems[1] = NewWeapon("weapon.rifle");
    illusion.beltItems.push_back(NewWeapon("weapon.charge"));
    // Makes the illusion the occupant of the cell, so the check for an empty cell after the update
    // proves something.
    illusion.SetOccupiedTiles(0, at, true);

    illusion.KilledByCharacter(soldiers[0].get());

    EXPECT_FALSE(illusion.IsDown());
    EXPECT_NE(illusion.handItems[1], nullptr);
    EXPECT_EQ(illusion.beltItems.size(), 1u);
    EXPECT_TRUE(ItemsAt(at).empty()) << "no item and no body";
    EXPECT_TRUE(log.empty()) << "nobody's morale moves";
    // The death itself only sets this mark on the partner. The illusion stays on the map and is
    // not queued for removal until the partner's Update runs.
    EXPECT_TRUE(real.removePartnerPending);
    EXPECT_TRUE(ai->pendingRemovals.empty());

    real.Update(0.0f);

    EXPECT_FALSE(real.removePartnerPending);
    EXPECT_EQ(real.hallucinationPartner, nullptr);
    // The illusion is queued for removal and still exists here, so its fields can be read below.
    EXPECT_EQ(ai->pendingRemovals, std::vector<ICombatObject*>{&illusion});
    EXPECT_EQ(battle->movementGrid->GetLevel(0)->Cell(at.x, at.y).occupant, nullptr);
    EXPECT_EQ(illusion.placedOnMap, 0);
}

TEST_F(AICharacterDeathTest, ARacesDeathExplosionNeedsAKnownWeaponWithAmmunition)
{
    Write("deathweapons.xml", kDeathWeapons);
    // Nothing below is handed this manager, yet the last case explodes only if its weapons are
    // found, so it has to stay alive for the whole loop.
    CWeaponManager deathWeapons("assets/deathweapons.xml");
    const struct
    {
        // The first three cases each stop at a different point: no weapon is named, the name is
        // not known, or the weapon has no ammunition entry.
        const char* weapon;
        bool explodes;
    } cases[] = {{"", false}, {"weapon.unknown", false}, {"weapon.dud", false}, {"weapon.deathblast", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.weapon);
        ai->raceProps["Grey"].deathExplosion = c.weapon;
        // Cleared for each case so that an explosion from an earlier one cannot count for this
        // one.
        battle->explosionThisFrame = 0;
        AIUnit("victim", kAlien, "Grey").KilledByCharacter(nullptr);
        EXPECT_EQ(battle->explosionThisFrame != 0, c.explodes);
    }
}

TEST_F(AICharacterDeathTest, TheDeathExplosionDescribesTheWeaponsFirstAmmunitionFromTheTile)
{
    Write("deathweapons.xml", kDeathWeapons);
    CWeaponManager deathWeapons("assets/deathweapons.xml");
    const CDeathExplosionInfo info(TPoint(4, 5), deathWeapons.GetProps("weapon.deathblast"));
    TPoint origin;
    info.GetOrigin(origin);
    EXPECT_EQ(origin, TPoint(4, 5));
    EXPECT_EQ(info.GetRange(), 1) << "the source kind of a death";
    // This value and the ones below come from the attributes of the "blast" ammunition in
    // kDeathWeapons: mitigation 2, damage 40, stun damage 5 and the overdamage mark.
    EXPECT_EQ(info.GetMitigation(), 2);
    EXPECT_EQ(info.GetDamage(), 40);
    EXPECT_EQ(info.GetStunDamage(), 5);
    EXPECT_TRUE(info.IsOverdamage());
    EXPECT_FALSE(info.IsDamageScalingDisabled());
}

TEST_F(AICharacterDeathTest, CarriedItemsLieOnTheTileUnlessNothingCanLieThereAndAHostLeavesRemains)
{
    // The jumping case has an open cell, so only the jump can be what keeps the items off the
    // tile. The host's counts are both 2: everything lying there is remains, and the two weapons
    // it carried are not among them.
    const struct
    {
        const char* name;
        bool openCell;
        bool jumping;
        const char* abilities;
        size_t lying;
        int32_t remains;
    } cases[] = {
        {"on open ground", true, false, "none", 2, 0},
        {"over a closed cell", false, false, "none", 0, 0},
        {"in the middle of a jump", true, true, "none", 0, 0},
        {"a Ravager host", true, false, "SpawnRavager", 2, 2},
    };
    int32_t x = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case takes the next tile of row 4, so items left by an earlier case are not
        // counted.
        const TPoint at(x++, 4);
        if (c.openCell)
            OpenCell(at);
        DyingAIUnit& unit = AIUnit("carrier", kAlien, "Grey", at);
        unit.stats.abilities = c.abilities;
        if (c.jumping)
            unit.actionQueue.emplace_back(ICharacter::kSegmentHoverFlight, KW50::TVec2());
        unit.beltItems.push_back(NewWeapon("weapon.charge"));
        unit.backpackItems.push_back(NewWeapon("weapon.rifle"));

        unit.DropCarriedEquipment();

        // Belt and backpack are emptied in every case, including those where nothing ends up on
        // the tile.
        EXPECT_TRUE(unit.beltItems.empty());
        EXPECT_TRUE(unit.backpackItems.empty());
        ASSERT_EQ(ItemsAt(at).size(), c.lying);
        const auto remains = std::count_if(ItemsAt(at).begin(), ItemsAt(at).end(),
                                           [](const IItem* item) { return item->kind == IItem::kKindOther; });
        EXPECT_EQ(remains, c.remains);
    }
}

TEST_F(AICharacterDeathTest, AHitLeavesOneSightingAndOneAttackRequestOfTheSideWithTheLatestPlace)
{
    // The faction is the index of a list in the knowledge store and need not equal the role:
    // aliens have role 3 and list 3, but civilians have role 5 and list 2.
    const struct
    {
        const char* name;
        int32_t role;
        size_t faction;
    } cases[] = {{"an alien", kAlien, 3}, {"a civilian", kCivilian, 2}};
    const tWeaponProps* rifle = weapons->GetProps("weapon.rifle");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The store belongs to the battle and outlives a case, so facts about the previous target
        // would spoil the count.
        for (auto& list : Knowledge().facts)
            list.clear();
        ai->role = c.role;
        NotedSoldier& shooter = *soldiers[0];
        DyingAIUnit& target = AIUnit("target", c.role, c.role == kCivilian ? "Human" : "Grey");
        shooter.tile = TPoint(1, 1);
        target.OnProjectileHit(&shooter, rifle, 0, 1, 0);
        // The shooter moves between two otherwise equal hits. The second must update the existing
        // facts: there are still two afterwards, and the sighting holds (4, 3) instead of (1, 1).
        shooter.tile = TPoint(4, 3);
        target.OnProjectileHit(&shooter, rifle, 0, 1, 0);

        for (size_t faction = 0; faction < Knowledge().facts.size(); ++faction)
        {
            if (faction != c.faction)
            {
                EXPECT_TRUE(Knowledge().facts[faction].empty()) << faction;
            }
        }
        const std::list<AIFactEntry>& facts = Knowledge().facts[c.faction];
        ASSERT_EQ(facts.size(), 2u);
        const auto sighting = std::find_if(facts.begin(), facts.end(), [](const AIFactEntry& fact)
                                           { return fact.kind == AIKnowledgeSystem::kFactSighting; });
        ASSERT_NE(sighting, facts.end());
        EXPECT_EQ(sighting->first, &target);
        EXPECT_EQ(sighting->second, &shooter);
        EXPECT_EQ(TPoint(sighting->x, sighting->y), TPoint(4, 3));
        EXPECT_EQ(sighting->flag, 1);
        const auto request = std::find_if(facts.begin(), facts.end(), [](const AIFactEntry& fact)
                                          { return fact.kind == AIKnowledgeSystem::kFactAttackRequest; });
        ASSERT_NE(request, facts.end());
        EXPECT_EQ(request->second, &shooter);
    }
}

TEST_F(AICharacterDeathTest, AKnockedOutUnitLeavesItsTileForItsStunnedBodyAndRemembersAHumanAttacker)
{
    // Both races get a stunned body, so a missing one can only come from the unit being an
    // illusion.
    Props("grey", "soldier").stunnedItem = "out.grey";
    Props("human", "soldier").stunnedItem = "out.human";
    KillingVehicle vehicle;
    const struct
    {
        const char* name;
        int32_t role;
        const char* race;
        bool illusion;
        bool byVehicle;
        bool remembered;
    } cases[] = {
        {"an alien hit by a soldier", kAlien, "Grey", false, false, true},
        {"an alien hit by a vehicle", kAlien, "Grey", false, true, false},
        {"a civilian", kCivilian, "Human", false, false, false},
        {"an illusion", kAlien, "Grey", true, false, false},
    };
    int32_t x = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TPoint at(x++, 5);
        OpenCell(at);
        DyingAIUnit& unit = AIUnit("out", c.role, c.race, at);
        unit.isHallucination = c.illusion;
        // Puts the unit on the grid first. A real unit must then give up the cell, while an
        // illusion must still hold it.
        unit.SetOccupiedTiles(0, at, true);
        ICombatObject* attacker = c.byVehicle ? static_cast<ICombatObject*>(&vehicle) : soldiers[0].get();

        unit.OnKnockedOut(attacker);

        // Only the alien hit by a soldier remembers its attacker. A vehicle is not remembered, and
        // neither a civilian nor an illusion remembers the soldier who hit it.
        EXPECT_EQ(unit.lastHumanAttacker, c.remembered ? attacker : nullptr);
        EXPECT_EQ(battle->movementGrid->GetLevel(0)->Cell(at.x, at.y).occupant, c.illusion ? &unit : nullptr);
        ASSERT_EQ(ItemsAt(at).size(), c.illusion ? 0u : 1u);
        if (!c.illusion)
        {
            const auto* body = dynamic_cast<const CCorpse*>(ItemsAt(at).front());
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->stunned, 1);
            // The unit keeps a pointer to the very object lying on the tile, not to a second body.
            EXPECT_EQ(unit.pendingCorpse, body);
        }
    }
}

TEST_F(AICharacterDeathTest, AnAlienBleedsOneOfTheAlienStainsOnTheFloorUnlessItsRaceLeavesNone)
{
    // One stain in each list makes the pick predictable, and different names show which list it
    // came from.
    config->bloodStains = {"red"};
    // The race decides the list, not the role: the human case is also created with the alien role
    // and still bleeds red. With no alien stains configured there is no fallback to red, and the
    // floor stays unmarked.
    const struct
    {
        const char* name;
        const char* race;
        bool noBloodStain;
        std::vector<str> alienStains;
        const char* overlay;
    } cases[] = {
        {"an alien", "Grey", false, {"teal"}, "teal"},
        {"a race without blood", "Grey", true, {"teal"}, ""},
        {"no alien stains configured", "Grey", false, {}, ""},
        {"a human", "Human", false, {"teal"}, "red"},
    };
    int32_t x = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TPoint at(x++, 1);
        // The stain is written to the floor sprite's overlay name, so each case needs a floor of
        // its own on its tile.
        TTileSpriteHandle floor = CreateTileSprite(nullptr, nullptr, Definition(1, 1), CTileSprite::kKindMapTile,
                                                   0, 0, at, false);
        battle->battleMap->PlaceSprite(true, true, floor);
        // Set in every case because race properties persist. Without the reset to false, the third
        // case would leave no stain because of the second case's setting, not because of the empty
        // list.
        ai->raceProps[c.race].noBloodStain = c.noBloodStain;
        config->alienBloodStains = c.alienStains;

        AIUnit("bleeder", kAlien, c.race, at).PlaceBloodStain();

        EXPECT_STREQ(floor->overlayName.CStr(), c.overlay);
    }
}

TEST_F(AICharacterDeathTest, AUnitPlacedDeadLiesDownWithItsFirstHandsItemBeltAndBodyOnItsTile)
{
    Props("grey", "soldier").killedItem = "body.grey";
    const TPoint at(3, 2);
    OpenCell(at);
    DyingAIUnit& unit = AIUnit("dead", kAlien, "Grey", at);
    unit.SetOccupiedTiles(0, at, true);
    unit.placedOnMap = 1;
    // Starts as a player kill so that the change to kTeamNone can be seen.
    unit.killerTeam = ICharacter::kTeamPlayer;
    unit.handItems[0] = NewWeapon("weapon.charge");
    unit.handItems[1] = NewWeapon("weapon.claws");
    IItem* keptInHand = unit.handItems[1];
    unit.beltItems.push_back(NewWeapon("weapon.charge"));

    unit.PlaceDead();

    EXPECT_TRUE(unit.IsDown());
    EXPECT_TRUE(unit.placedDead);
    EXPECT_EQ(unit.killerTeam, ICharacter::kTeamNone);
    EXPECT_EQ(battle->movementGrid->GetLevel(0)->Cell(at.x, at.y).occupant, nullptr);
    EXPECT_EQ(unit.handItems[0], nullptr);
    EXPECT_EQ(unit.handItems[1], keptInHand) << "the second hand drops only when the first held nothing";
    EXPECT_TRUE(unit.beltItems.empty());
    // One item from the first hand, one from the belt and the body. The body is added last, which
    // is why the next check looks at the back of the list.
    ASSERT_EQ(ItemsAt(at).size(), 3u);
    EXPECT_NE(dynamic_cast<const CCorpse*>(ItemsAt(at).back()), nullptr);
    EXPECT_TRUE(log.empty()) << "a unit dead from the start moves nobody's morale";
}

TEST_F(AICharacterDeathTest, TheFinalMissionsLeaderFallingWinsTheBattle)
{
    battle->tilesetIndex = CCombatWindow::kTilesetFinalMission;
    for (const bool leader : {false, true})
    {
        SCOPED_TRACE(leader ? "the leader" : "another alien");
        // Written for both cases, and the battle's flags and recorded calls are cleared with it,
        // so a result cannot come from the other case.
        Props("grey", "soldier").endGameOnKill = leader;
        battle->won = 0;
        battle->battleOver = 0;
        battle->calls.clear();

        AIUnit("alien", kAlien, "Grey").KilledByCharacter(soldiers[0].get());

        EXPECT_EQ(battle->won, leader ? 1 : 0);
        EXPECT_EQ(battle->battleOver, leader ? 1 : 0);
        // Looks for a recorded call that begins with this name, whatever text follows it: rfind
        // with position 0 can match only at the start.
        const bool ending = std::any_of(battle->calls.begin(), battle->calls.end(), [](const std::string& call)
                                        { return call.rfind("SetEndSequence", 0) == 0; });
        EXPECT_EQ(ending, leader) << "the battle must not stand still with its end flags set";
    }
}

} // namespace
} // namespace AICharacterDeathTestFile
} // namespace Skarvelans
