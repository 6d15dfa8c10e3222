/*
 * Checks how CGroundCombat::InitUnits turns soldiers and vehicles of the campaign into units of a
 * ground battle: who is picked, what they hold, which values they get and where they stand. A test
 * boards units into the craft's bay or changes the base, the mission or the level set-up, then
 * calls RunBattle, which makes the player's side and runs InitUnits. Results are read back from
 * the player's rosters, from the battleUnit link of each soldier and from the movement grid. Marks
 * and settings on the window must follow NewBattle, because it replaces the window and its map.
 */
#include "engine/foundation/TMersenneTwister.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/combatwindow/hud/CCursorState.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/model/Armour.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/model/BaseStepFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{
namespace SquadCreationTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;

// The battle weapons of the squad tests: two one-handed weapons, a two-handed one and the combat shield.
constexpr const char* kSquadWeapons = R"(<Weapons>
  <Weapon name="weapon.rifle"><props range="20" hands="1" clipSize="20"/>
    <SingleShot><Set1 ap="10" accuracy="40"/></SingleShot><Ammos><Ammo name="clip.rifle" damage="30"/></Ammos>
  </Weapon>
  <Weapon name="weapon.pistol"><props range="12" hands="1" clipSize="12"/>
    <SingleShot><Set1 ap="8" accuracy="40"/></SingleShot><Ammos><Ammo name="clip.pistol" damage="20"/></Ammos>
  </Weapon>
  <Weapon name="weapon.minigun"><props range="15" hands="2" clipSize="100"/>
    <BurstFire ap="40" accuracy="30" shotCount="10"/><Ammos><Ammo name="belt.minigun" damage="20"/></Ammos>
  </Weapon>
  <Weapon name="weapon.combatshield" bulletType="melee"><props range="1" hands="1" clipSize="50" isMelee="1"/>
    <SingleShot><Set1 ap="10" accuracy="60"/></SingleShot><Ammos><Ammo name="weapon.combatshield" damage="5"/></Ammos>
  </Weapon>
</Weapons>)";

// A campaign with the base "Home" and its craft, and a battle of kWidth x kHeight open tiles whose combat
// window and player's side each RunBattle makes afresh before it creates the squad.
class SquadCreationTest : public BaseStepTest
{
protected:
    // The battle map has 16 columns and 12 rows. CBattleMap::GetCell takes level, row, column,
    // while the movement grid's Cell takes x, y, so the two calls list a tile in opposite order.
    static constexpr int32_t kWidth = 16;
    static constexpr int32_t kHeight = 12;

    void SetUp() override
    {
        BaseStepTest::SetUp();
        // The combat shield is handed out once per program run: every test starts and ends with it unused.
        CGroundCombat::ResetShieldHandOut();
        home = &AddBase("Home");
        craft = AddAirplane(*home);
        // The weapon file has to be written before the manager on the next line is built from it.
        WriteAsset("weapons_squad.xml", kSquadWeapons);
        weapons = std::make_unique<CWeaponManager>("assets/weapons_squad.xml");
        // SetUp writes none of these three files, so no expectation here rests on settings read
        // from them; a test that needs a setting assigns the field itself, as the shield test does
        // with shieldEquip.
        battleConfig =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        // The keys match the weapon names in kSquadWeapons, so the weapon a soldier carries in the
        // campaign and the one in his battle hand can be compared by name.
        for (const char* name : {"weapon.rifle", "weapon.pistol"})
            campaignWeapons[name] = AddWeapon(name, 1.0f);
        campaignWeapons["weapon.minigun"] = AddWeapon("weapon.minigun", 8.0f, true);
        tankType = AddVehicleType("vehicle.tank");
        mission.craft = craft;
        // The battle gets the mission's address here, and several tests change the mission
        // afterwards, for example its craft or its target crew. They count on InitUnits seeing
        // those later values.
        combat.Start(&mission, true);
        NewBattle(1);
    }
    void TearDown() override
    {
        // The player's side was built with a raw pointer to the window, so it goes before the
        // window does.
        player.reset();
        window.reset();
        battleConfig.reset();
        weapons.reset();
        CGroundCombat::ResetShieldHandOut();
        BaseStepTest::TearDown();
    }

    // A fresh battle on the tileset: an open map with the landing zone at (2, 2), 6 x 5 tiles.
    void NewBattle(int32_t tileset)
    {
        // The old side points to the old window, which the next assignment destroys, so it has to
        // be dropped first. Until RunBattle makes a new one, player is null and the helpers that
        // read it must not be called.
        player.reset();
        window = std::make_unique<RecordingGroundCombatWindow>();
        window->tilesetIndex = tileset;
        window->battleMap = std::make_unique<CBattleMap>(kWidth, kHeight, window.get());
        window->battleMap->AddLevel();
        window->OccupyUnitTiles();
        // The four values are left, top, width and height, so the zone covers columns 2 to 7 and
        // rows 2 to 6.
        window->dropshipArea = {2, 2, 6, 5};
    }
    // The battle's player's side is made and the squad created.
    void RunBattle()
    {
        // InitUnits takes no arguments, so the side it fills must exist before the call.
        player = std::make_unique<CPlayerControl>(window.get(), std::make_shared<CCursorState>());
        combat.InitUnits();
    }

    // A soldier of the base aboard the craft at the seat, holding the campaign weapons named (empty: none).
    Soldier* Board(const char* name, const TPoint& seat, const char* primary = "", const char* secondary = "")
    {
        // Each call adds a new soldier to the base as well as a bay entry. Clearing the bay
        // therefore takes him off the craft but leaves him in the base.
        Soldier* soldier = AddSoldier(*home, 50, 50);
        soldier->name = name;
        soldier->carried.hand1 = Carried(primary);
        // A two-handed weapon fills both hands with the same shared object, and the secondary name
        // is then ignored. The test of hand1 comes first because an empty primary gives null, and
        // looking up twoHanded would then go through a null pointer.
        soldier->carried.hand2 = soldier->carried.hand1 && campaignWeapons[primary]->twoHanded
                                     ? soldier->carried.hand1
                                     : Carried(secondary);
        // The order of the calls is the order in the bay, which decides who is in the squad and
        // who gets the shield.
        craft->bay.push_back(BoardingEntry{soldier, nullptr, seat.x, seat.y});
        return soldier;
    }
    std::shared_ptr<Equipable> Carried(const std::string& name)
    {
        // An unknown name is not an error: operator[] adds a null entry for it and the hand stays
        // empty, so a misspelt weapon shows up as a missing one.
        return name.empty() ? nullptr : campaignWeapons[name];
    }
    Vehicle* BoardVehicle(const char* name, const TPoint& seat, int32_t hitPoints = 60)
    {
        auto* vehicle = new Vehicle();
        // The type is copied into the vehicle, so a test can alter vehicle->type without changing
        // tankType for later vehicles.
        vehicle->type = tankType;
        vehicle->name = name;
        vehicle->hitPoints = hitPoints;
        vehicle->actionPoints = 45;
        home->vehicles.push_back(vehicle);
        // The last two numbers are the vehicle's size in seats. Half of that size is added to the
        // seat when the vehicle is placed.
        craft->bay.push_back(BoardingEntry{nullptr, vehicle, seat.x, seat.y, 2, 2});
        return vehicle;
    }
    // Both groups are written on each call, with -1 for no group. Marking a tile a second time
    // replaces the first marks, so a tile that serves both kinds needs both numbers in one call.
    void MarkStartCell(const TPoint& tile, int32_t soldierGroup, int32_t vehicleGroup = -1)
    {
        tMapCell& cell = window->battleMap->GetCell(0, tile.y, tile.x);
        cell.spawnPoint = soldierGroup;
        cell.vehicleSpawnPoint = vehicleGroup;
    }

    // Names come in roster order, so comparing the result with a list also checks the order in
    // which the soldiers were created.
    std::vector<std::string> SoldierNames() const
    {
        std::vector<std::string> names;
        for (const ICharacter* unit : player->characters)
            names.push_back(unit->name.CStr());
        return names;
    }
    // Gives null for a soldier who has no battle unit, which is how the tests recognise those left
    // behind.
    ICharacter* Unit(const Soldier* soldier) const { return dynamic_cast<ICharacter*>(soldier->battleUnit); }
    // Slot 1 is the hand of the primary weapon and slot 0 that of the secondary one. An empty hand
    // and an item that is not a weapon both give an empty string.
    static std::string HandName(const ICharacter& unit, int32_t slot)
    {
        const auto* weapon = dynamic_cast<const CWeapon*>(unit.handItems[static_cast<size_t>(slot)]);
        return weapon ? weapon->GetName().CStr() : "";
    }
    // Every unit stands on a tile of its own, held by it in the movement grid.
    void ExpectOneUnitPerTile() const
    {
        std::set<std::pair<int32_t, int32_t>> taken;
        for (const ICombatObject* unit : player->units)
        {
            // emplace reports false in second when the pair is already in the set, so a shared
            // tile fails for the later unit and the message names it.
            EXPECT_TRUE(taken.emplace(unit->tile.x, unit->tile.y).second) << unit->name.CStr();
            EXPECT_EQ(window->movementGrid->GetLevel(0)->Cell(unit->tile.x, unit->tile.y).occupant, unit);
        }
    }

    Base* home = nullptr;
    Airplane* craft = nullptr;
    std::map<std::string, std::shared_ptr<Weapon>> campaignWeapons;
    std::unique_ptr<CWeaponManager> weapons;
    VehicleType tankType;
    std::unique_ptr<CConfig> battleConfig;
    // Declared before combat, which is given its address, so that it is destroyed after combat.
    GroundMissionInfo mission;
    CGroundCombat combat;
    std::unique_ptr<RecordingGroundCombatWindow> window;
    std::unique_ptr<CPlayerControl> player;
};

// Of the soldiers S0 to S19, S3 has no hit points left, so the sixteen places go to S0 to S2 and
// S4 to S16. Of the vehicles V0 to V4, V1 is wrecked, which leaves V0, V2, V3 and V4.
TEST_F(SquadCreationTest, TwentyBoardedSoldiersGiveTheFirstSixteenLivingOnesAndAFifthVehicleIsIgnored)
{
    std::vector<Soldier*> soldiers;
    std::vector<std::string> expected;
    for (int32_t i = 0; i < 20; ++i)
    {
        const std::string name = "S" + std::to_string(i);
        // Ten seats make a row, so S13 sits at (3, 1). The vehicles sit in row 4, two columns
        // apart because each is two seats wide.
        soldiers.push_back(Board(name.c_str(), TPoint(i % 10, i / 10)));
        // The fallen soldier takes no place in the expected list, which is why S16 still gets in
        // as the sixteenth living one.
        if (i == 3)
            soldiers.back()->recoveringHitPoints = 0;
        else if (expected.size() < 16)
            expected.push_back(name);
    }
    std::vector<Vehicle*> vehicles;
    for (int32_t i = 0; i < 5; ++i)
        vehicles.push_back(BoardVehicle(("V" + std::to_string(i)).c_str(), TPoint(2 * i, 4)));
    vehicles[1]->hitPoints = 0;

    RunBattle();

    EXPECT_EQ(SoldierNames(), expected);
    EXPECT_EQ(Unit(soldiers[3]), nullptr) << "a fallen soldier stays behind and does not count";
    EXPECT_NE(Unit(soldiers[16]), nullptr);
    EXPECT_EQ(Unit(soldiers[17]), nullptr) << "the seventeenth living soldier";
    // A fatal check, because front and back below need a roster that is not empty.
    ASSERT_EQ(player->vehicles.size(), 4u);
    EXPECT_EQ(player->vehicles.back()->name, str("V4")) << "the wrecked one does not count";
    EXPECT_EQ(static_cast<CVehicle*>(player->vehicles.front())->campaignVehicle, vehicles[0]);
    // The link must hold in both directions: the unit knows its campaign soldier and that soldier
    // points back to the same unit.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(player->characters[i]->soldier->battleUnit, player->characters[i]);
    ExpectOneUnitPerTile();
}

TEST_F(SquadCreationTest, LevelSetUpSoldiersReplaceTheCraftsSoldiersButNotItsVehiclesWithSixDrawsInOrder)
{
    Soldier* boarded = Board("Boarded", TPoint(0, 0));
    BoardVehicle("Tank", TPoint(3, 3));
    // The shield is put into the game's equipment and not into campaignWeapons, so Ash can get it
    // only if the set-up's weapon names are looked up there.
    auto shield = std::make_shared<Weapon>();
    shield->name = "weapon.combatshield";
    shield->kind = Equipable::kShield;
    game.equipment.push_back(shield);
    window->levelSetupPresent = 1;
    window->levelSetup.soldiers.push_back(
        tSetupSoldier{"Ash", "weapon.rifle", "weapon.combatshield", "none", {}, {}});
    window->levelSetup.soldiers.push_back(tSetupSoldier{"Bo", "", "", "none", {}, {}});
    // This copy of the window's generator is taken before the battle draws from it, so the test
    // can replay the same sequence afterwards. Anything that draws before Ash's values are rolled
    // would shift the sequence and fail the checks below.
    KW50::TMersenneTwister draws = window->GetRandom();

    RunBattle();

    EXPECT_EQ(SoldierNames(), (std::vector<std::string>{"Ash", "Bo"}));
    EXPECT_EQ(Unit(boarded), nullptr);
    ASSERT_EQ(player->vehicles.size(), 1u);
    EXPECT_EQ(player->vehicles[0]->name, str("Tank"));
    int32_t values[6];
    // Each value is 50 plus a draw with the bounds 0 and 20. The six are used in the order
    // accuracy, strength, bravery, reflexes, action points, hit points, and as Ash is the first
    // soldier, his are the first six draws.
    for (int32_t& value : values)
        value = 50 + RandomIntInRange(draws, 0, 20);
    const ICharacter& ash = *player->characters[0];
    // Accuracy and strength are kept as fractions, so a rolled 63 becomes 0.63, while the other
    // four stay whole numbers.
    EXPECT_FLOAT_EQ(ash.stats.accuracy, static_cast<float>(values[0]) / 100.0f);
    EXPECT_FLOAT_EQ(ash.stats.strength, static_cast<float>(values[1]) / 100.0f);
    EXPECT_EQ(ash.stats.bravery, values[2]);
    EXPECT_EQ(ash.stats.reflexes, values[3]);
    EXPECT_EQ(ash.stats.actionPoints, values[4]);
    EXPECT_EQ(ash.stats.hitPoints, values[5]);
    EXPECT_EQ(HandName(ash, 1), "weapon.rifle");
    EXPECT_EQ(HandName(ash, 0), "weapon.combatshield") << "found among the equipment";
    EXPECT_EQ(ash.handItems[1]->GetTimer(), -1);
    // Placed in the landing zone less its last column and first row.
    for (const ICharacter* unit : player->characters)
    {
        EXPECT_GE(unit->tile.x, 2);
        EXPECT_LE(unit->tile.x, 6);
        EXPECT_GE(unit->tile.y, 3);
        EXPECT_LE(unit->tile.y, 6);
    }
    ExpectOneUnitPerTile();
}

// Nobody is boarded here. With the base's marker as the mission's craft and tileset 7, the squad
// comes from the soldiers of the base itself, and three of them cover the cases: one present, one
// assigned to a flying craft and one still on his way.
TEST_F(SquadCreationTest, ABaseDefenceLeavesOutSoldiersAboardAFlyingCraftOrInTransferAndArmsTheUnarmed)
{
    Airplane* marker = AddAirplane(*home, "airplane.human.base");
    Airplane* flying = AddAirplane(*home);
    flying->callsign = "Falcon";
    game.flightControl.AddMissionFlight(KW50::TVec2(300.0f, 300.0f), flying, &game.corporation);
    Soldier* ready = AddSoldier(*home, 50, 50);
    ready->callsign = "Ready";
    Soldier* away = AddSoldier(*home, 50, 50);
    // A soldier is tied to a craft by its name, so the callsign is set before GetName is read.
    away->aircraftName = flying->GetName();
    auto* hired = new Soldier();
    hired->resilience = 50;
    hired->recoveringHitPoints = 50;
    home->AddSoldier(hired, false, true);
    home->Update(1.0f);
    // Makes sure that the hired man is still in transfer after the update; otherwise his absence
    // from the squad would prove nothing.
    ASSERT_GE(home->GetHoursToArrive(hired), 1);
    mission.craft = marker;
    NewBattle(7);

    RunBattle();

    EXPECT_EQ(SoldierNames(), std::vector<std::string>{"Ready"}) << "the callsign names the unit";
    // Ready was given no weapon, so the rifle in his hand was supplied when the squad was created.
    EXPECT_EQ(HandName(*Unit(ready), 1), "weapon.rifle");
    EXPECT_EQ(Unit(away), nullptr);
    EXPECT_EQ(Unit(hired), nullptr);
}

// The gunner boards first but is passed over because the minigun needs both hands, so the shield
// goes to First, and Second keeps his pistol.
TEST_F(SquadCreationTest, OneShieldPerRunGoesToTheFirstSoldierWithoutATwoHandedWeapon)
{
    battleConfig->shieldEquip = true;
    Soldier* gunner = Board("Gunner", TPoint(0, 0), "weapon.minigun");
    Soldier* first = Board("First", TPoint(1, 0), "weapon.rifle", "weapon.pistol");
    Soldier* second = Board("Second", TPoint(2, 0), "weapon.rifle", "weapon.pistol");

    RunBattle();

    EXPECT_EQ(HandName(*Unit(gunner), 1), "weapon.minigun");
    EXPECT_EQ(HandName(*Unit(gunner), 0), "") << "a two-handed weapon leaves the other hand empty";
    EXPECT_EQ(HandName(*Unit(first), 0), "weapon.combatshield") << "in place of his own pistol";
    EXPECT_EQ(HandName(*Unit(second), 0), "weapon.pistol");

    // A second battle of the same run hands out no shield.
    NewBattle(1);
    // The hand-out is remembered outside the battle, so it outlasts NewBattle. First has his
    // pistol again, which shows that the shield replaced it in the battle unit and not in his
    // campaign equipment.
    RunBattle();
    EXPECT_EQ(HandName(*Unit(first), 0), "weapon.pistol");
    EXPECT_EQ(HandName(*Unit(gunner), 0), "");
}

// Seat (1, 0) lies one step from a corner of the start rectangle, and the orientation picks the
// corner and the direction. Orientation 1 goes right from (3, 4) to (4, 4), 2 goes up from (3, 6)
// to (3, 5), 4 goes left from (7, 6) to (6, 6), and 0 and 3 go down from (7, 4) to (7, 5).
TEST_F(SquadCreationTest, TheDropshipOrientationTurnsTheSeatsOntoTheStartCellsAndSetsTheFacing)
{
    // Start cells span columns 3 .. 7 and rows 4 .. 6: origin (3, 4), extent (4, 2).
    const struct
    {
        int32_t orientation;
        TPoint seat;
        TPoint tile;
        int32_t facing;
    } cases[] = {
        {2, {0, 0}, {3, 6}, 1}, {2, {1, 0}, {3, 5}, 1}, {1, {1, 0}, {4, 4}, 7},
        {4, {1, 0}, {6, 6}, 3}, {0, {1, 0}, {7, 5}, 5}, {3, {1, 0}, {7, 5}, 5},
    };
    for (const auto& c : cases)
    {
        // Without this the soldiers of earlier cases would still be aboard and would compete for
        // the tiles.
        craft->bay.clear();
        Soldier* soldier = Board("Seated", c.seat);
        NewBattle(1);
        // Two opposite corner cells are enough to span the rectangle; the cells between them carry
        // no mark.
        MarkStartCell(TPoint(3, 4), 0);
        MarkStartCell(TPoint(7, 6), 1);
        window->dropshipOrientation = c.orientation;
        RunBattle();
        ASSERT_NE(Unit(soldier), nullptr) << c.orientation;
        EXPECT_EQ(Unit(soldier)->tile, c.tile) << c.orientation << " seat " << c.seat.x << "," << c.seat.y;
        EXPECT_EQ(Unit(soldier)->facing, c.facing) << c.orientation;
    }
}

// A stored 10 with two added is 12, which a resilience of 11 cuts to 11 and one of 20 leaves
// alone. Two rank points are still the first rank and add nothing, and 110 points add no more than
// 3 do.
TEST_F(SquadCreationTest, HitPointsGainTwoFromTheSecondRankCappedByResilience)
{
    const struct
    {
        int32_t stored;
        int32_t resilience;
        int32_t rankPoints;
        int32_t expected;
    } cases[] = {{10, 11, 3, 11}, {10, 11, 2, 10}, {10, 20, 3, 12}, {10, 20, 110, 12}};
    for (const auto& c : cases)
    {
        craft->bay.clear();
        Soldier* soldier = Board("Veteran", TPoint(0, 0));
        soldier->recoveringHitPoints = c.stored;
        soldier->rankPoints = c.rankPoints;
        // GetResilience adds two of its own from the second rank on, so the field is set two lower
        // there. For a wanted 11 with 3 rank points the field holds 9, and the check below
        // confirms the sum.
        soldier->resilience = c.resilience - (c.rankPoints >= config.soldierRanks[1].rankPoints ? 2 : 0);
        ASSERT_EQ(soldier->GetResilience(), c.resilience);
        NewBattle(1);
        RunBattle();
        ASSERT_NE(Unit(soldier), nullptr);
        EXPECT_EQ(Unit(soldier)->hitPoints, c.expected)
            << c.stored << " " << c.resilience << " " << c.rankPoints;
        EXPECT_EQ(Unit(soldier)->rank, CGroundCombat::GetRankIndex(c.rankPoints));
    }
}

// The second rank starts at 3 points: 2 gives index 0 and 3 gives index 1. Negative points stay at
// index 0, and 900 points give the same index 7 as 110.
TEST_F(SquadCreationTest, TheRankIndexIsTheHighestThresholdReached)
{
    const std::pair<int32_t, int32_t> cases[] = {{-5, 0}, {0, 0},   {2, 0},  {3, 1},
                                                 {59, 4}, {110, 7}, {900, 7}};
    for (const auto& [points, index] : cases)
        EXPECT_EQ(CGroundCombat::GetRankIndex(points), index) << points;
}

// A gets the lone tile of group 0, B and C share the two tiles of group 1, and D finds the groups
// used up and falls back to the landing zone.
TEST_F(SquadCreationTest, StartGroupsGiveAOneTileGroupsTileThenDrawFromTheNextAndVehiclesRetryUntilTheyFit)
{
    NewBattle(6);
    MarkStartCell(TPoint(2, 3), 0);
    MarkStartCell(TPoint(4, 3), 1);
    MarkStartCell(TPoint(5, 3), 1);
    // The first vehicle start tile is the one-tile group's soldier tile: taken by then, so it is passed over.
    MarkStartCell(TPoint(5, 5), -1, 1);
    // Marks (2, 3) again to add vehicle group 0, repeating soldier group 0 because the call
    // overwrites both. A stands there by the time the vehicle is placed, so the vehicle moves on
    // to (5, 5) in group 1.
    MarkStartCell(TPoint(2, 3), 0, 0);
    std::vector<Soldier*> soldiers;
    for (const char* name : {"A", "B", "C", "D"})
        soldiers.push_back(Board(name, TPoint(0, 0)));
    Vehicle* vehicle = BoardVehicle("Tank", TPoint(0, 1));

    RunBattle();

    ASSERT_EQ(player->characters.size(), 4u);
    EXPECT_EQ(Unit(soldiers[0])->tile, TPoint(2, 3));
    // Which of the two soldiers gets which tile is left to the draw, so the pair is compared as a
    // set.
    const std::set<std::pair<int32_t, int32_t>> drawn = {
        {Unit(soldiers[1])->tile.x, Unit(soldiers[1])->tile.y},
        {Unit(soldiers[2])->tile.x, Unit(soldiers[2])->tile.y}};
    EXPECT_EQ(drawn, (std::set<std::pair<int32_t, int32_t>>{{4, 3}, {5, 3}}));
    const TPoint fallback = Unit(soldiers[3])->tile;
    EXPECT_TRUE(fallback.x >= 2 && fallback.x <= 6 && fallback.y >= 3 && fallback.y <= 6)
        << "groups used up: the landing zone";
    ASSERT_EQ(player->vehicles.size(), 1u);
    EXPECT_EQ(player->vehicles[0]->tile, TPoint(5, 5));
    EXPECT_EQ(static_cast<CVehicle*>(player->vehicles[0])->campaignVehicle, vehicle);
    ExpectOneUnitPerTile();
}

TEST_F(SquadCreationTest, AVehicleStandsAtItsSeatPlusHalfItsSizeWithItsTypesValues)
{
    Vehicle* vehicle = BoardVehicle("Tank", TPoint(2, 1), 70);
    vehicle->type.gcWidth = 2;
    vehicle->type.accuracy = 65;
    vehicle->type.reflexes = 35;
    vehicle->type.rearArmour = 5;
    vehicle->type.heavy = true;

    RunBattle();

    ASSERT_EQ(player->vehicles.size(), 1u);
    const auto& unit = *static_cast<CVehicle*>(player->vehicles[0]);
    // Seat (2, 1) plus half of the size of 2 in each direction gives (3, 2).
    EXPECT_EQ(unit.tile, TPoint(3, 2));
    EXPECT_EQ(unit.facing, 5);
    EXPECT_EQ(unit.GetSize(), 2);
    // The type holds accuracy as a percentage and the unit as a fraction, so 65 becomes 0.65. Hit
    // points and action points come from the vehicle itself and not from its type.
    EXPECT_FLOAT_EQ(unit.accuracy, 0.65f);
    EXPECT_EQ(unit.reflexes, 35);
    EXPECT_EQ(unit.heavyStat, 1);
    EXPECT_EQ(unit.hitPoints, 70);
    EXPECT_EQ(unit.baseAP, 45);
    EXPECT_EQ(unit.typeName, str("vehicle.tank"));
    ExpectOneUnitPerTile();
}

TEST_F(SquadCreationTest, AnEmptyFallbackRangeSearchesTheWholeMapAndAUnitWithoutAFreeTileIsLeftOut)
{
    NewBattle(6);
    // The fallback leaves out the last column and the first row, so a zone of one tile leaves an
    // empty range and the search turns to the whole map.
    window->dropshipArea = {2, 2, 1, 1};
    tMoveLevel* cells = window->movementGrid->GetLevel(0);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            cells->Cell(x, y).hasFloor = (x == 12 && y == 9) ? 1 : 0;
    // Boarding order decides who gets the single tile with a floor: Placed takes it, and Crowded
    // then finds nothing.
    Soldier* placed = Board("Placed", TPoint(0, 0));
    Soldier* crowded = Board("Crowded", TPoint(1, 0));

    RunBattle();

    ASSERT_NE(Unit(placed), nullptr);
    EXPECT_EQ(Unit(placed)->tile, TPoint(12, 9)) << "the only open tile, far from the landing zone";
    EXPECT_EQ(Unit(crowded), nullptr);
    EXPECT_EQ(SoldierNames(), std::vector<std::string>{"Placed"});
    EXPECT_NE(LogText().find("Unit creation: no free tile for Crowded; it stays out of the battle."),
              std::string::npos);
}

TEST_F(SquadCreationTest, TheAISideFollowsTheSquadThenItsUnitsJoinAndBothSidesResetTheirMorale)
{
    Soldier* soldier = Board("Ash", TPoint(0, 0));
    mission.targetCrew.push_back({"velari", "velari_warrior_Guard"});
    // A local is destroyed before TearDown runs, so the AI side is gone before the window it
    // points to is freed.
    RecordingAIControl ai;
    ai.window = window.get();
    AIUnitProps warrior;
    warrior.actionPoints = 40;
    warrior.resilience = 30;
    // The crew entry velari_warrior_Guard has to lead to these values under the key
    // velari/warrior.
    ai.propsByName["velari/warrior"] = warrior;

    RunBattle();

    ASSERT_NE(Unit(soldier), nullptr);
    EXPECT_EQ(player->selectedUnit, Unit(soldier)) << "the player's side took its morale and selection";
    // The recorded order matters: the alien joins the roster before morale is reset, so the reset
    // covers it too.
    EXPECT_EQ(ai.calls, (std::vector<std::string>{"ProcessPendingAdditions", "ResetUnitsMorale"}));
    ASSERT_EQ(ai.units.size(), 1u) << "the crew's alien joined the AI's roster";
    EXPECT_NE(ai.units[0]->tile, Unit(soldier)->tile);
}

} // namespace
} // namespace SquadCreationTestFile
} // namespace Skarvelans
