/*
 * Checks what the controller works out about a mission: the next map, tileset names and choice,
 * squad indexes, alien base keys and living attackers, and what it writes to missions, labels and
 * soldiers. Most mission tests call Start with the skip flag, which makes the controller hold a
 * pointer to the mission without opening a battle. They can then change the mission, craft or game
 * in place and ask again. Map choice depends instead on the list of recent maps kept for a
 * tileset, which the tests fill and read through GetRecentMaps.
 */
#include "engine/foundation/TMersenneTwister.h"
#include "game/airtraffic/AlienMission.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/combatwindow/tSetupAlien.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/City.h"
#include "game/widgets/ScalingText.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/model/BaseStepFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace GroundCombatMissionTestFile
{
namespace
{

using KW50::str;

std::vector<str> Names(std::initializer_list<const char*> names)
{
    return std::vector<str>(names.begin(), names.end());
}

TEST(PickMapIndex, OneCandidateIsTakenWithoutTouchingTheList)
{
    CGroundCombat combat;
    KW50::TMersenneTwister random;
    *combat.GetRecentMaps(2) = Names({"dunes"});
    // With a single candidate there is nothing to vary, so "oasis" is not noted as used and the
    // list keeps "dunes".
    EXPECT_EQ(combat.PickMapIndex(2, Names({"oasis"}), random), 0);
    EXPECT_EQ(*combat.GetRecentMaps(2), Names({"dunes"}));
}

TEST(PickMapIndex, TwoCandidatesAlternateOverSuccessiveBattles)
{
    CGroundCombat combat;
    KW50::TMersenneTwister random;
    const std::vector<str> maps = Names({"north", "south"});
    // The list is still empty, so the first choice is drawn and either index is right. The later
    // ones follow from it.
    const int32_t first = combat.PickMapIndex(1, maps, random);
    ASSERT_TRUE(first == 0 || first == 1);
    for (int32_t battle = 1; battle < 6; ++battle)
    {
        // For two candidates the list keeps one name, the map just used, which leaves the other as
        // the sole choice. If the first was 0, the list holds "north", battle 1 must give (0 + 1)
        // % 2 = 1, the list becomes "south", and battle 2 gives 0 again.
        const int32_t expected = (first + battle) % 2;
        EXPECT_EQ(combat.PickMapIndex(1, maps, random), expected) << battle;
        EXPECT_EQ(*combat.GetRecentMaps(1), std::vector<str>{maps[static_cast<size_t>(expected)]});
    }
}

TEST(PickMapIndex, WhenEveryCandidateWasUsedLatelyTheOldestIsTakenWithoutADraw)
{
    CGroundCombat combat;
    KW50::TMersenneTwister random;
    // Two generators made without a seed give the same sequence, so this one shows what the other
    // must return next if nothing was drawn from it.
    KW50::TMersenneTwister untouched;
    // Other candidate sets of the tileset filled the shared list.
    *combat.GetRecentMaps(8) = Names({"plaza", "harbour", "market", "station"});
    // The list runs from oldest to newest, so "plaza" is taken, which is index 3 among the
    // candidates. It becomes the newest entry, and for four candidates the list is cut to the last
    // two: "station", then "plaza".
    EXPECT_EQ(combat.PickMapIndex(8, Names({"station", "harbour", "market", "plaza"}), random), 3);
    EXPECT_EQ(*combat.GetRecentMaps(8), Names({"station", "plaza"}));
    EXPECT_EQ(random.NextUInt32(), untouched.NextUInt32()) << "no number was drawn";
}

TEST(PickMapIndex, NoCandidatesOrAListOutsideTheTilesetsGiveNoChoice)
{
    CGroundCombat combat;
    KW50::TMersenneTwister random;
    EXPECT_EQ(combat.PickMapIndex(0, {}, random), -1);
    // kTilesetCount is one past the last valid index. Two candidates are passed because a single
    // one would need no list.
    EXPECT_EQ(combat.PickMapIndex(CGroundCombat::kTilesetCount, Names({"a", "b"}), random), -1);
}

TEST(TilesetNames, EachIndexNamesItsScriptAndAtlasNamesAndOthersNone)
{
    // 0 and 10 are the ends of the valid range, and 11 and -1 lie just outside it; there both
    // functions give an empty string.
    const struct
    {
        int32_t index;
        const char* name;
        const char* atlasName;
    } cases[] = {
        {0, "arctic", "Arctic"},           {3, "middleeast", "MiddleEast"},
        {7, "skarvelanbase", "SkarvelanBase"}, {9, "soviettown", "SovietTown"},
        {10, "finalmission", "FinalMission"},  {11, "", ""},
        {-1, "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetTilesetName(c.index), str(c.name)) << c.index;
        EXPECT_EQ(GetTilesetAtlasName(c.index), str(c.atlasName)) << c.index;
    }
}

// A campaign with the base "Home" and the controller holding a mission over it.
class GroundCombatMissionTest : public BaseStepTest
{
protected:
    void SetUp() override
    {
        BaseStepTest::SetUp();
        m_home = &AddBase("Home");
    }
    void TearDown() override
    {
        // Tests put cities into the game that refer to a terror mission local to the test, so they
        // are dropped before the base fixture takes the rest down.
        game.cities.clear();
        BaseStepTest::TearDown();
    }
    // The controller takes the mission (a skipped start records it).
    void Hold(GroundMissionInfo& mission) { m_combat.Start(&mission, true); }
    Vehicle* AddVehicle(Base& base)
    {
        // Nothing here deletes the vehicle; the pointer is left with the base's list.
        auto* vehicle = new Vehicle();
        base.vehicles.push_back(vehicle);
        return vehicle;
    }
    Soldier* AddFitSoldier(Base& base) { return AddSoldier(base, 50, 50); }

    Base* m_home = nullptr;
    CGroundCombat m_combat;
    GroundMissionInfo m_mission;
};

TEST_F(GroundCombatMissionTest, TheSquadOfACraftIsItsBoardingEntriesInOrder)
{
    Airplane* craft = AddAirplane(*m_home);
    Soldier* first = AddFitSoldier(*m_home);
    Soldier* second = AddFitSoldier(*m_home);
    Soldier* stayed = AddFitSoldier(*m_home);
    Vehicle* vehicle = AddVehicle(*m_home);
    // The index is the entry's place in the bay, counting soldiers and vehicles together, and not
    // a number stored in the entry: the third one holds a 3 but has index 2.
    craft->bay.push_back(BoardingEntry{first, nullptr, 0, 0});
    craft->bay.push_back(BoardingEntry{nullptr, vehicle, 1, 0});
    craft->bay.push_back(BoardingEntry{second, nullptr, 3, 0});
    m_mission.craft = craft;
    Hold(m_mission);

    EXPECT_EQ(m_combat.GetSoldierIndex(first), 0);
    EXPECT_EQ(m_combat.GetSoldierIndex(second), 2);
    // He belongs to the base, but with an ordinary craft the bay alone decides who is in the
    // squad.
    EXPECT_EQ(m_combat.GetSoldierIndex(stayed), -1);
    EXPECT_EQ(m_combat.GetSoldierByIndex(2), second);
    EXPECT_EQ(m_combat.GetSoldierByIndex(1), nullptr) << "the entry holds a vehicle";
    EXPECT_EQ(m_combat.GetSoldierByIndex(3), nullptr);
    EXPECT_EQ(m_combat.GetVehicleIndex(vehicle), 1);
    EXPECT_EQ(m_combat.GetVehicleByIndex(1), vehicle);
    EXPECT_EQ(m_combat.GetVehicleByIndex(0), nullptr);
}

TEST_F(GroundCombatMissionTest, TheSquadOfABaseDefenceLeavesOutFlyingCrewsAndSoldiersInTransfer)
{
    // A craft of this type marks a base defence: the squad is then looked up in the base's own
    // soldiers and vehicles instead of in a bay.
    Airplane* marker = AddAirplane(*m_home, "airplane.human.base");
    Airplane* flying = AddAirplane(*m_home);
    Airplane* parked = AddAirplane(*m_home);
    flying->callsign = "Falcon";
    parked->callsign = "Heron";
    // Being on a flight is what sets this craft apart from the parked one; both have crew assigned
    // to them.
    game.flightControl.AddMissionFlight(KW50::TVec2(300.0f, 300.0f), flying, &game.corporation);
    Soldier* ready = AddFitSoldier(*m_home);
    Soldier* away = AddFitSoldier(*m_home);
    // Crew are tied to their craft by name, so the two craft need different callsigns.
    away->aircraftName = flying->GetName();
    Soldier* aboardParked = AddFitSoldier(*m_home);
    aboardParked->aircraftName = parked->GetName();
    auto* hired = new Soldier();
    hired->resilience = 50;
    m_home->AddSoldier(hired, false, true);
    m_home->Update(1.0f);
    // Guards the premise of the test: had the hired soldier already arrived, he would belong to
    // the squad and the -1 expected below would be wrong.
    ASSERT_GT(m_home->GetHoursToArrive(hired), 0);
    Vehicle* flyingVehicle = AddVehicle(*m_home);
    flyingVehicle->aircraftName = flying->GetName();
    Vehicle* garaged = AddVehicle(*m_home);
    m_mission.craft = marker;
    Hold(m_mission);

    EXPECT_EQ(m_combat.GetSoldierIndex(ready), 0);
    EXPECT_EQ(m_combat.GetSoldierIndex(away), -1);
    // Those left out keep their places in the base's list, so the indexes have gaps: the absent
    // soldier holds 1 and this one stays at 2. In the same way the garaged vehicle is 1 behind the
    // flying one.
    EXPECT_EQ(m_combat.GetSoldierIndex(aboardParked), 2);
    EXPECT_EQ(m_combat.GetSoldierIndex(hired), -1);
    EXPECT_EQ(m_combat.GetSoldierByIndex(1), nullptr);
    EXPECT_EQ(m_combat.GetSoldierByIndex(2), aboardParked);
    EXPECT_EQ(m_combat.GetVehicleIndex(flyingVehicle), -1);
    EXPECT_EQ(m_combat.GetVehicleIndex(garaged), 1);
    EXPECT_EQ(m_combat.GetVehicleByIndex(1), garaged);
    EXPECT_EQ(m_combat.GetVehicleByIndex(0), nullptr);
}

TEST_F(GroundCombatMissionTest, SquadIndexesWithoutAnArgumentMissionOrCraftNameNobody)
{
    Soldier* soldier = AddFitSoldier(*m_home);
    Vehicle* vehicle = AddVehicle(*m_home);
    EXPECT_EQ(m_combat.GetSoldierIndex(soldier), -1) << "no mission";
    EXPECT_EQ(m_combat.GetSoldierByIndex(0), nullptr);
    Hold(m_mission);
    EXPECT_EQ(m_combat.GetSoldierIndex(soldier), -1) << "no craft";
    EXPECT_EQ(m_combat.GetVehicleIndex(vehicle), -1);
    EXPECT_EQ(m_combat.GetVehicleByIndex(0), nullptr);
    // The controller holds a pointer to the mission, so the craft set now counts without another
    // Start.
    m_mission.craft = AddAirplane(*m_home, "airplane.human.base");
    EXPECT_EQ(m_combat.GetSoldierIndex(nullptr), -1);
    EXPECT_EQ(m_combat.GetVehicleIndex(nullptr), -1);
    EXPECT_EQ(m_combat.GetSoldierByIndex(-1), nullptr);
    // The lookup works by now, which shows that the null and -1 results just above come from their
    // arguments.
    EXPECT_EQ(m_combat.GetSoldierByIndex(0), soldier);
}

TEST_F(GroundCombatMissionTest, TheAlienBaseVariantKeyComesFromTheKeyOrTheFirstCrewRace)
{
    // A key that already names the race is used as it is, without a crew. "alienbase.small" gets
    // the race of the first crew member in lower case, so "Kestari" gives
    // "alienbase.small.kestari" and the Vorn behind it does not count. With no crew both keys are
    // empty, because the target is still an alien base. Other targets are reported through
    // GetTargetTypeKey.
    const struct
    {
        const char* key;
        std::vector<GroundMissionInfo::CrewMember> crew;
        const char* variant;
        const char* targetKey;
    } cases[] = {
        {"alienbase.large.kestari", {}, "alienbase.large.kestari", ""},
        {"alienbase.small", {{"Kestari", "Soldier"}, {"Vorn", "Guard"}}, "alienbase.small.kestari", ""},
        {"alienbase.small", {}, "", ""},
        {"airplane.ufo.scout", {{"Kestari", "Soldier"}}, "", "airplane.ufo.scout"},
    };
    Airplane* target = AddAirplane(*m_home, "alienbase.small");
    m_mission.target = target;
    Hold(m_mission);
    for (const auto& c : cases)
    {
        target->typeName = c.key;
        m_mission.targetCrew = c.crew;
        EXPECT_EQ(m_combat.GetAlienBaseVariantKey(), str(c.variant)) << c.key;
        EXPECT_EQ(m_combat.GetTargetTypeKey(), str(c.targetKey)) << c.key;
    }
    m_mission.target = nullptr;
    EXPECT_EQ(m_combat.GetAlienBaseVariantKey(), str());
    EXPECT_EQ(m_combat.GetTargetTypeKey(), str());
}

TEST_F(GroundCombatMissionTest, TheTownTilesetIsTakenWhereTheCraftStandsOnACityUnderTerror)
{
    AlienMission::Mission terror;
    City quiet;
    quiet.x = 400;
    quiet.y = 399;
    // A copy, so both cities stand on the same spot and differ only in the terror mission.
    City struck = quiet;
    struck.terrorMission = &terror;
    Airplane* craft = AddAirplane(*m_home);
    // The fractions are dropped, giving (400, 399), the cities' place. Rounding would give (401,
    // 400) and miss them.
    craft->position = KW50::TVec2(400.9f, 399.6f);
    m_mission.craft = craft;
    m_mission.tilesetIndex = 1;
    m_mission.altTilesetIndex = 8;
    Hold(m_mission);

    game.cities = {quiet};
    EXPECT_FALSE(m_combat.UsesAlternativeTileset());
    EXPECT_EQ(m_combat.GetEffectiveTilesetIndex(), 1);
    // The search must not stop at the quiet city, which comes first and matches the position too.
    game.cities = {quiet, struck};
    EXPECT_TRUE(m_combat.UsesAlternativeTileset());
    EXPECT_EQ(m_combat.GetEffectiveTilesetIndex(), 8);
    craft->position = KW50::TVec2(401.0f, 399.6f);
    EXPECT_FALSE(m_combat.UsesAlternativeTileset());
}

TEST_F(GroundCombatMissionTest, LivingAttackersComeFromTheSetUpWhenItListsAliensElseFromTheCrew)
{
    // The mark is "_DEAD" in the crew member's type. "Guard_dead" does not carry it, so he counts
    // as living beside the plain soldier.
    m_mission.targetCrew = {{"Kestari", "Soldier"}, {"Kestari", "Soldier_DEAD"}, {"Vorn", "Guard_dead"}};
    Hold(m_mission);
    EXPECT_EQ(m_combat.CountLivingAttackers({}), 2) << "the search for the mark is case-sensitive";
    std::vector<tSetupAlien> setup(3);
    setup[1].isKilled = true;
    // The crew would give 2 as well; the 1 after the second kill is what shows that the set-up is
    // being counted.
    EXPECT_EQ(m_combat.CountLivingAttackers(setup), 2);
    setup[0].isKilled = true;
    EXPECT_EQ(m_combat.CountLivingAttackers(setup), 1);
}

TEST(GroundCombatDebriefing, DamagedBuildingsAreRecordedInTheBattleOrder)
{
    RecordingGroundCombatWindow window;
    // The first two numbers are the column and row, the last the percentage destroyed. The middle
    // building has 0 and is left out, and the others keep the window's order, which is not sorted
    // by place.
    window.baseBuildingAreas = {
        {2, 1, 0, 0, 4, 4, 10, 30}, {0, 0, 4, 0, 4, 4, 8, 0}, {1, 3, 8, 0, 4, 4, 6, 100}};
    CGroundCombat combat;
    GroundMissionInfo mission;
    // A skipped start is enough to give the controller the mission it writes the damage into.
    combat.Start(&mission, true);
    combat.RecordDamagedBuildings();
    ASSERT_EQ(mission.damagedBuildings.size(), 2u);
    EXPECT_EQ(mission.damagedBuildings[0].column, 2);
    EXPECT_EQ(mission.damagedBuildings[0].row, 1);
    EXPECT_EQ(mission.damagedBuildings[0].destroyedPercent, 30);
    EXPECT_EQ(mission.damagedBuildings[1].column, 1);
    EXPECT_EQ(mission.damagedBuildings[1].row, 3);
    EXPECT_EQ(mission.damagedBuildings[1].destroyedPercent, 100);
}

TEST(GroundCombatHud, TheAmmoLabelShowsTheTimerOfAChargeOnly)
{
    tWeaponProps chargeProps;
    chargeProps.bulletType = kBulletTypeExplosiveCharge;
    tWeaponProps rifleProps;
    CWeapon charge(&chargeProps);
    CWeapon rifle(&rifleProps);
    TestCharacter soldier(0, 0, 0);
    ScalingText label;
    const uint32_t visible = KW50::TWindow::kFlagVisible;
    const KW50::TColor white(1.0f, 1.0f, 1.0f, 1.0f);
    const KW50::TColor red(1.0f, 0.0f, 0.0f, 1.0f);

    // The label is filled for the hand whose index is passed, so the charge goes into hand 1 and
    // the call asks for 1.
    soldier.hands[1] = &charge;
    CGroundCombat::SetAmmoLabel(&soldier, 1, &label);
    EXPECT_NE(label.GetFlags() & visible, 0u);
    EXPECT_EQ(label.GetRawText(), str("--"));
    EXPECT_EQ(label.GetNormalColour(), white);

    charge.SetTimer(3);
    CGroundCombat::SetAmmoLabel(&soldier, 1, &label);
    EXPECT_EQ(label.GetRawText(), str("3"));
    EXPECT_EQ(label.GetNormalColour(), red);

    charge.SetAmmoCount(0);
    CGroundCombat::SetAmmoLabel(&soldier, 1, &label);
    EXPECT_EQ(label.GetFlags() & visible, 0u) << "a spent charge";

    for (IItem* item : {static_cast<IItem*>(&rifle), static_cast<IItem*>(nullptr)})
    {
        // Shown again before each call, since the label is already hidden from the step before and
        // a call that did nothing would pass unnoticed.
        label.SetFlags(label.GetFlags() | visible);
        soldier.hands[0] = item;
        CGroundCombat::SetAmmoLabel(&soldier, 0, &label);
        EXPECT_EQ(label.GetFlags() & visible, 0u);
    }
}

TEST(GroundCombatEquipView, OpeningTheViewCopiesTheSquadsBattleStateToTheSoldiers)
{
    RecordingPlayerControl player;
    Soldier first;
    Soldier second;
    TestCharacter firstUnit(0, 0, 0);
    TestCharacter secondUnit(0, 1, 0);
    TestCharacter alien(1, 2, 0);
    firstUnit.soldier = &first;
    secondUnit.soldier = &second;
    secondUnit.hitPoints = 21;
    secondUnit.ap = 33;
    secondUnit.morale = 60;
    secondUnit.moraleBonus = 15;
    secondUnit.isStunned = 1;
    // The alien stands between the two soldiers and has no Soldier of its own, so the copying has
    // to pass over it and still reach the second one.
    player.units = {&firstUnit, &alien, &secondUnit};
    player.selectedUnit = &secondUnit;
    CGroundCombat combat;
    combat.PrepareEquipView();
    EXPECT_EQ(SoldierToEquip, &second);
    EXPECT_EQ(second.recoveringHitPoints, 21);
    EXPECT_EQ(second.battleActionPoints, 33);
    // 60 morale plus the bonus of 15. When a battle ends, the soldier gets the morale without the
    // bonus.
    EXPECT_EQ(second.battleBravery, 75) << "with this battle's modifier";
    EXPECT_TRUE(second.battleFlag);
    // The flag follows the unit's isStunned, which was set for the second unit and left alone for
    // the first.
    EXPECT_FALSE(first.battleFlag);
    // The global would otherwise go on pointing at a soldier that ends with this test.
    SoldierToEquip = nullptr;
}

} // namespace
} // namespace GroundCombatMissionTestFile
} // namespace Skarvelans
