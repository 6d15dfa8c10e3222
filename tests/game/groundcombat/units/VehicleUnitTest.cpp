/*
 * Checks how a vehicle finds its type data and body art, takes hits, turns into a wreck and then
 * vanishes, moves morale, and comes back from a save. The fixture builds a one-level map and a
 * movement grid inside a recording window, and its vehicles share one campaign record that
 * receives their hit points. A test writes the asset tables it needs before it constructs the
 * object that reads them. Save tests turn a vehicle into bytes, read them into a fresh one with
 * Load, and call AfterLoad before they look at the map. Footprints are checked by scanning the
 * grid for cells whose occupant is the unit.
 */
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CMoraleManager.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/CVehicleArmour.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Vehicle.h"
#include "game/shell/GameShell.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace VehicleUnitTestFile
{
namespace
{

// Tiles on the map run from 0 to 9. A footprint grows toward larger x and y from its tile, so a
// vehicle two wide must stand at 8 or less on both axes.
constexpr int32_t kMapSize = 10;
// The front then points to growing y: a shooter at (5, 6) strikes the front of a vehicle at (5,
// 5).
constexpr int32_t kFacingPlusY = 1;

// The battle's campaign vehicles by index, until the battle set-up gives the controller its list.
class VehicleListCombat : public CGroundCombat
{
public:
    // Matches by address, so the index is simply the position in the list. It and
    // GetVehicleByIndex undo each other for listed vehicles: the first entry gives 0, and 0 gives
    // that entry back.
    int32_t GetVehicleIndex(const Vehicle* vehicle) const override
    {
        for (size_t i = 0; i < vehicles.size(); ++i)
        {
            if (vehicles[i] == vehicle)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    Vehicle* GetVehicleByIndex(int32_t index) const override
    {
        // An index outside the list answers null, including the -1 that stands for an unlisted
        // vehicle. The range test comes first, so the list is never read past its ends.
        return index >= 0 && static_cast<size_t>(index) < vehicles.size()
                   ? vehicles[static_cast<size_t>(index)]
                   : nullptr;
    }
    // Borrowed pointers; the list owns none of the vehicles. Reordering it changes the indices.
    std::vector<Vehicle*> vehicles;
};

// Vehicles on an open, explored map of floored tiles beside a recording combat window and both sides, with
// tables written into a scratch assets folder.
class VehicleUnitTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        // None of these files is written by the fixture, so the values the tests depend on are
        // assigned by hand below.
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        // With the factor at 1 a hit of 10 strips plates of 6 down to 0, which the armour test
        // expects.
        config->armourDegradation = 1.0f;
        config->moveAP = 4;
        config->moveAPDiagonal = 6;
        config->turnAP = 1;
        // The map has to exist before the movement grid, which is constructed with a plain pointer
        // to it.
        window.battleMap = std::make_unique<CBattleMap>(kMapSize, kMapSize, &window);
        window.movementGrid = std::make_unique<CMovementGrid>(&window, window.battleMap.get());
        // The map and the movement grid keep separate levels, so level 0 is added to each before
        // the loop fills both.
        window.battleMap->AddLevel();
        tMoveLevel* cells = window.movementGrid->AddLevel(kMapSize, kMapSize);
        for (int32_t y = 0; y < kMapSize; ++y)
        {
            for (int32_t x = 0; x < kMapSize; ++x)
            {
                cells->Cell(x, y).hasFloor = 1;
                // The map cell is addressed by level, row and column, while the grid's Cell above
                // takes x before y. Swapping them would go unnoticed on this square, uniform map
                // but not on another.
                window.battleMap->GetCell(0, y, x).flags[0] = 1;
            }
        }
        // Puts the shared record at index 0, so that a reloaded vehicle can be tied to it again.
        combat.vehicles = {&record};
    }
    void TearDown() override
    {
        // The shell is shared by the whole test program. Flags left set by a kill in ironman mode
        // would carry over into the next test.
        GetGameShell().game.ironman = false;
        GetGameShell().autosaveRequested = false;
        ModWorldTest::TearDown();
    }

    // A vehicle of the player's side with the hit points and the footprint width on the tile, facing +y.
    std::unique_ptr<CVehicle> MakeVehicle(int32_t hitPoints, int32_t width, const KW50::TPoint& at)
    {
        tVehicleStats stats;
        stats.baseHitPoints = hitPoints;
        stats.size = width;
        auto made = std::make_unique<CVehicle>(&window, KW50::str(), KW50::str("Warden"),
                                               ICombatObject::kSidePlayer, stats);
        // Only the tile is set; the movement grid knows nothing of the vehicle yet. A test that
        // needs the footprint must call SetOccupiedTiles itself.
        made->tile = at;
        made->SetFacing(kFacingPlusY);
        made->typeName = "VEHICLE.WARDEN";
        // Every vehicle made here points to the same record, so its hit points are those of
        // whichever vehicle was damaged last.
        made->campaignVehicle = &record;
        return made;
    }
    // The vehicle's record, without the unit kind that leads it when withKind is false.
    static std::vector<uint8_t> RecordOf(const CVehicle& vehicle, bool withKind = false)
    {
        SaveFile out;
        out.OpenMemoryForWriting();
        vehicle.Save(out);
        const std::vector<uint8_t>& bytes = out.GetMemoryBytes();
        // The kind is one 32-bit value at the front, so skipping four bytes leaves what Load
        // expects. Either branch returns a copy, which outlives the local save file that owns the
        // bytes.
        return withKind ? bytes : std::vector<uint8_t>(bytes.begin() + sizeof(uint32_t), bytes.end());
    }
    // Reads a record without its kind into the vehicle; what Load answers.
    static bool LoadRecord(CVehicle& vehicle, const std::vector<uint8_t>& bytes)
    {
        SaveFile in;
        in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
        // Bytes left over count as a failure too, since they mean that Save wrote more than Load
        // read. The caller still has to call AfterLoad.
        return vehicle.Load(in) && in.BytesLeft() == 0;
    }
    const ICombatObject* Occupant(int32_t x, int32_t y) const
    {
        return window.movementGrid->GetLevel(0)->Cell(x, y).occupant;
    }
    // The cells of the map whose occupant is the unit, as "x,y" in row order.
    std::vector<std::string> OccupiedBy(const ICombatObject* unit) const
    {
        std::vector<std::string> cells;
        // Rows are the outer loop, so a two-wide unit at (6, 6) gives "6,6", "7,6", "6,7", "7,7".
        // The expected lists compare in exactly this order.
        for (int32_t y = 0; y < kMapSize; ++y)
        {
            for (int32_t x = 0; x < kMapSize; ++x)
            {
                if (Occupant(x, y) == unit)
                    cells.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
        return cells;
    }

    std::unique_ptr<CConfig> config;
    RecordingGroundCombatWindow window;
    RecordingPlayerControl player;
    RecordingAIControl ai;
    VehicleListCombat combat;
    Vehicle record;
};

// A weapon record of one ammunition with the damage type and mitigation.
tWeaponProps WeaponOf(int32_t damageType, int32_t mitigation)
{
    tWeaponProps weapon;
    weapon.name = "vweapon.test.gun";
    tAmmoProps ammo;
    ammo.damageType = damageType;
    ammo.mitigation = mitigation;
    // The single entry makes 0 the only valid ammunition index.
    weapon.ammos.push_back(ammo);
    return weapon;
}

TEST_F(VehicleUnitTest, TheLaterOfTwoEqualTypesWinsAndATypeWithoutEngineDrivesSilently)
{
    WriteAsset("vehicles_gc.xml", R"(<Vehicles>
        <Vehicle type="VEHICLE.WARDEN" armour="first"><EngineSound name="Old Engine"/></Vehicle>
        <Vehicle type="VEHICLE.RAMPART" armour="plates"><EngineSound name="Heavy Engine"/></Vehicle>
        <Vehicle type="VEHICLE.WARDEN" armour="second"/>
        <Vehicle armour="nameless"/>
    </Vehicles>)");
    const CVehicleProps table;
    ASSERT_EQ(CVehicleProps::GetInstance(), &table);
    const tVehicleProps* warden = table.Find("VEHICLE.WARDEN");
    ASSERT_NE(warden, nullptr);
    // The later entry replaces the earlier one whole instead of merging with it: the armour is
    // "second" and "Old Engine" does not survive.
    EXPECT_STREQ(warden->armour.CStr(), "second");
    EXPECT_TRUE(warden->engineSound.IsEmpty());
    const tVehicleProps* rampart = table.Find("VEHICLE.RAMPART");
    ASSERT_NE(rampart, nullptr);
    EXPECT_STREQ(rampart->engineSound.CStr(), "Heavy Engine");
    ASSERT_NE(table.Find(""), nullptr);
    EXPECT_STREQ(table.Find("")->armour.CStr(), "nameless");
    EXPECT_EQ(table.Find("VEHICLE.BASTION"), nullptr);

    // A file that does not exist and a file with the wrong root element both end in an empty
    // table. The Vehicle element under Tanks is not picked up.
    const CVehicleProps missing("assets/missing.xml");
    EXPECT_TRUE(missing.types.empty());
    WriteAsset("wrong.xml", R"(<Tanks><Vehicle type="VEHICLE.WARDEN"/></Tanks>)");
    const CVehicleProps wrongRoot("assets/wrong.xml");
    EXPECT_TRUE(wrongRoot.types.empty());
}

TEST_F(VehicleUnitTest, TheBodyIsTheMostSpecificSetThatExistsAndUnsafeNamesFallDownTheChain)
{
    // A set counts as existing when its vehicle_spectre.xml does. Only T with W, and T2 without a
    // weapon, exist at first, which leaves the other cases to fall through to "none".
    WriteAsset("units/vaskvehicles/T/W/vehicle_spectre.xml", "<spectre/>");
    WriteAsset("units/vaskvehicles/T2/vehicle_spectre.xml", "<spectre/>");
    struct Case
    {
        const char* type;
        const char* weapon;
        const char* expected;
    };
    // The refused type names are chosen so that a plain path join could still reach a real set:
    // "/T" with W collapses to the existing T/W folder, and "T\W" names it wherever a backslash
    // separates folders.
    const std::vector<Case> cases = {
        {"T", "W", "units/vaskvehicles/T/W/vehicle"},
        {"T2", "W", "units/vaskvehicles/T2/vehicle"},
        {"T3", "W", "units/vaskvehicles/none/vehicle"},
        // A weapon name that climbs out is refused; the type's own folder still counts.
        {"T2", "../../T/W", "units/vaskvehicles/T2/vehicle"},
        {"..", "T/W", "units/vaskvehicles/none/vehicle"},
        {"/T", "W", "units/vaskvehicles/none/vehicle"},
        {"T\\W", "W", "units/vaskvehicles/none/vehicle"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.weapon);
        EXPECT_STREQ(VehicleSpriteSetName(c.type, c.weapon).CStr(), c.expected);
    }
    EXPECT_NE(LogText().find("\"../../T/W\" is no asset key"), std::string::npos);

    // The shared set ranks below the type's own folder and above "none". T3 with W answered "none"
    // a moment ago, so the lookup must see files added since the last call.
    WriteAsset("units/vaskvehicles/vehicle_spectre.xml", "<spectre/>");
    EXPECT_STREQ(VehicleSpriteSetName("T3", "W").CStr(), "units/vaskvehicles/vehicle");
}

// The side comes from the coordinates alone, so the tiles may lie far off the map, even at -73.
// The long offsets are needed because whole tiles only give angles this close to 45 degrees at a
// distance: 573 against 574 is 44.95 degrees, 571 against 574 is 44.85.
TEST_F(VehicleUnitTest, TheArmourSideHitFollowsTheAttackersAngleToTheFacing)
{
    // Facing +y: the attacker straight ahead stands at a larger row.
    std::unique_ptr<CVehicle> vehicle = MakeVehicle(40, 1, {500, 500});
    struct Case
    {
        KW50::TPoint attacker;
        int32_t side;
    };
    const std::vector<Case> cases = {
        {{500, 501}, CVehicleArmour::kFront},
        {{500, 499}, CVehicleArmour::kRear},
        {{499, 500}, CVehicleArmour::kSide},
        {{501, 500}, CVehicleArmour::kSide},
        // 44.95 degrees off the rear is still the side; 44.85 degrees is the rear.
        {{500 - 573, 500 - 574}, CVehicleArmour::kSide},
        {{500 - 571, 500 - 574}, CVehicleArmour::kRear},
        // A blast on the vehicle's own tile has no direction.
        {{500, 500}, CVehicleArmour::kSide},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.attacker.x) + "," + std::to_string(c.attacker.y));
        EXPECT_EQ(vehicle->GetHitSide(c.attacker), c.side);
    }
}

TEST_F(VehicleUnitTest, AHitPassesWhatTheMitigatedArmourLeavesAndWearsThatSide)
{
    struct Case
    {
        int32_t mitigation;
        int32_t expectedDamage;
    };
    // The front plates are 6. Mitigation 2 leaves 4 of them, so 10 damage passes 6; mitigation 8
    // would leave -2, which counts as 0, so the full 10 passes and not 12.
    for (const Case& c : {Case{2, 6}, Case{8, 10}})
    {
        SCOPED_TRACE(c.mitigation);
        std::unique_ptr<CVehicle> vehicle = MakeVehicle(40, 1, {5, 5});
        vehicle->armour = std::make_unique<CVehicleArmour>("plates");
        vehicle->armour->front = {6, 6, 3, 3};
        vehicle->armour->side = {4, 4, 4, 4};
        // One row further along +y than the vehicle, so the front is the side that is struck and
        // worn.
        TestCharacter shooter{ICombatObject::kSideAI, 5, 6};
        const tWeaponProps weapon = WeaponOf(kDamageKinetic, c.mitigation);

        vehicle->OnProjectileHit(&shooter, &weapon, 0, 10, 0);

        EXPECT_EQ(vehicle->hitPoints, 40 - c.expectedDamage);
        EXPECT_EQ(record.hitPoints, 40 - c.expectedDamage);
        // The front loses what it stood against, the kinetic and energy values alike.
        EXPECT_EQ(vehicle->armour->front, (tResistance{0, 0, 3, 3}));
        EXPECT_EQ(vehicle->armour->side, (tResistance{4, 4, 4, 4}));
        ASSERT_EQ(vehicle->floatingTexts.size(), 1u);
    }
}

TEST_F(VehicleUnitTest, AVehicleLosesMaximumOnlyWhileItSurvivesAndItsWreckTakesFullDamageSilently)
{
    std::unique_ptr<CVehicle> vehicle = MakeVehicle(40, 2, {3, 3});
    vehicle->hitPoints = 20;
    vehicle->SetOccupiedTiles(0, vehicle->tile, true);
    vehicle->armour = std::make_unique<CVehicleArmour>("plates");
    // TakeDamage works beneath the armour: these plates of 9 do not reduce the 5 points below.
    // Only OnProjectileHit weighs damage against a side.
    vehicle->armour->side = {9, 9, 9, 9};
    // Set before the kill, because the death is expected to request an autosave in this mode.
    GetGameShell().game.ironman = true;

    EXPECT_FALSE(vehicle->TakeDamage(5, nullptr));
    EXPECT_EQ(vehicle->hitPoints, 15);
    // The surviving hit also lowers the maximum, from 40 to 37, so the loss cannot be fully
    // repaired up to the old value.
    EXPECT_EQ(vehicle->maxHitPoints, 37);
    EXPECT_EQ(record.hitPoints, 15);

    std::unique_ptr<CVehicle> other = MakeVehicle(40, 2, {6, 6});
    other->hitPoints = 20;
    other->SetOccupiedTiles(0, other->tile, true);
    // Watching starts after the footprint is registered, so the tiles recorded are those that the
    // kill itself updates.
    window.WatchTileUpdates();
    EXPECT_TRUE(other->TakeDamage(20, nullptr));
    EXPECT_EQ(other->state, CVehicle::kStateWreck);
    // The killing blow leaves the maximum at 40, and the wreck starts with all of it as hit points
    // of its own. The campaign record shows 0 all the same, since the vehicle is lost.
    EXPECT_EQ(other->hitPoints, 40);
    EXPECT_EQ(record.hitPoints, 0);
    EXPECT_TRUE(GetGameShell().autosaveRequested);
    EXPECT_EQ(OccupiedBy(other.get()), (std::vector<std::string>{"6,6", "7,6", "6,7", "7,7"}));
    for (const KW50::TPoint& tile : {KW50::TPoint(6, 6), KW50::TPoint(7, 6), KW50::TPoint(6, 7), KW50::TPoint(7, 7)})
        EXPECT_TRUE(window.TileUpdated(0, tile)) << tile.x << "," << tile.y;
    EXPECT_FALSE(window.TileUpdated(0, {8, 7}));
    window.visionGrid.reset();

    // The wreck's plating no longer counts and it shows no numbers.
    other->armour = std::make_unique<CVehicleArmour>("plates");
    // The shooter at (2, 6) is level with the vehicle and strikes its side. Intact plating would
    // let 1 of the 10 points through; the wreck takes all 10 and drops from 40 to 30.
    other->armour->side = {9, 9, 9, 9};
    const tWeaponProps weapon = WeaponOf(kDamageKinetic, 0);
    TestCharacter shooter{ICombatObject::kSideAI, 2, 6};
    other->floatingTexts.clear();
    other->OnProjectileHit(&shooter, &weapon, 0, 10, 0);
    EXPECT_EQ(other->hitPoints, 30);
    EXPECT_EQ(other->armour->side, (tResistance{9, 9, 9, 9}));
    EXPECT_TRUE(other->floatingTexts.empty());

    // The second destruction uses up the wreck's remaining 30, frees its tiles and hides the
    // sprite. A further hit must leave that final state alone.
    EXPECT_TRUE(other->TakeDamage(30, nullptr));
    EXPECT_EQ(other->state, CVehicle::kStateGone);
    EXPECT_TRUE(OccupiedBy(other.get()).empty());
    EXPECT_FALSE(other->sprite->IsVisible());
    other->OnProjectileHit(&shooter, &weapon, 0, 10, 0);
    EXPECT_EQ(other->state, CVehicle::kStateGone);
}

TEST_F(VehicleUnitTest, TheLossOfAVehicleMovesTheMoraleOfBothSides)
{
    CMoraleManager morale("missing_morale.xml");
    // The second value of this pair goes to the shooter and the first to the others on its side,
    // hence 9 and -2 below. The soldier on the losing side takes the first value of
    // humanVehicleLoss.
    morale.skarvelanVehicleDestroyed = {-2, 9};
    morale.vaskVehicleDestroyedByTeamMate = {-6, -8};
    morale.humanVehicleLoss = {-5, -1};
    TestCharacter soldier{ICombatObject::kSidePlayer, 1, 1};
    TestCharacter shooter{ICombatObject::kSideAI, 5, 8};
    TestCharacter otherAlien{ICombatObject::kSideAI, 8, 8};
    shooter.human = otherAlien.human = false;
    // Morale changes reach the units through these lists, so they are filled before the shot.
    player.characters = {&soldier};
    ai.characters = {&shooter, &otherAlien};

    std::unique_ptr<CVehicle> vehicle = MakeVehicle(10, 1, {5, 5});
    const tWeaponProps weapon = WeaponOf(kDamageKinetic, 0);
    vehicle->OnProjectileHit(&shooter, &weapon, 0, 10, 0);
    ASSERT_EQ(vehicle->state, CVehicle::kStateWreck);
    EXPECT_EQ(shooter.calls, (std::vector<std::string>{"ChangeMorale(9)"}));
    EXPECT_EQ(otherAlien.calls, (std::vector<std::string>{"ChangeMorale(-2)"}));
    EXPECT_EQ(soldier.calls, (std::vector<std::string>{"ChangeMorale(-5)"}));

    // A vehicle killed by one of its own: the killer's side takes the team-mate value, then the loss.
    soldier.calls.clear();
    std::unique_ptr<CVehicle> killer = MakeVehicle(10, 1, {1, 5});
    std::unique_ptr<CVehicle> victim = MakeVehicle(10, 1, {2, 5});
    // The killer is a vehicle, so the soldier is just another member of its side and takes -6, the
    // first value of the team-mate pair. The order of the two calls is part of the check.
    victim->TakeDamage(10, killer.get());
    EXPECT_EQ(soldier.calls, (std::vector<std::string>{"ChangeMorale(-6)", "ChangeMorale(-5)"}));
}

TEST_F(VehicleUnitTest, FloatingTextsStackUpwardFromTheVehiclesOffset)
{
    config->damageTextOffsetVehicle = -60;
    std::unique_ptr<CVehicle> vehicle = MakeVehicle(40, 2, {3, 3});
    vehicle->sprite->screenPos = KW50::TVec2(100.0f, 200.0f);
    for (int32_t value : {3, 4, 5})
        vehicle->ShowFloatingNumber(ICombatObject::kTextDamage, value);
    vehicle->LayoutFloatingTexts();
    ASSERT_EQ(vehicle->floatingTexts.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(vehicle->floatingTexts[i].position.x, 100.0f);
        // Lines are 16 apart with the newest at the bottom: the anchor is 200 - 60 = 140, so the
        // numbers 3, 4 and 5 sit at 108, 124 and 140.
        EXPECT_EQ(vehicle->floatingTexts[i].position.y, 200.0f - 60.0f - 16.0f * static_cast<float>(2 - i));
    }
}

// What a reloaded vehicle must give back.
struct tSavedFields
{
    int32_t state;
    int32_t stepPhase;
    uint8_t stepping;
    float stepX;
    float stepY;
    int32_t enteringLevel;
    KW50::TPoint enteringTile;
    int32_t leavingLevel;
    KW50::TPoint leavingTile;
    int32_t size;
    int32_t hitPoints;
    // Steps summed over all segments of the path; the comparison sees their number, not where they
    // lead.
    size_t pathSteps;

    static tSavedFields Of(const CVehicle& v)
    {
        size_t steps = 0;
        for (const tPathSegment& segment : v.path)
            steps += segment.steps.size();
        // The values are matched to the fields by position, so this order must follow the
        // declarations above. Two swapped integers would still compile.
        return {v.state,          v.stepPhase,     v.stepping,     v.stepPosition.x,
                v.stepPosition.y, v.enteringLevel, v.enteringTile, v.leavingLevel,
                v.leavingTile,    v.size,          v.hitPoints,    steps};
    }
    bool operator==(const tSavedFields&) const = default;
};

TEST_F(VehicleUnitTest, AVehicleSavedBetweenTwoTilesComesBackHoldingBothFootprints)
{
    std::unique_ptr<CVehicle> driving = MakeVehicle(60, 2, {3, 3});
    // Differs from the base of 60, so a load that merely restored the base value would show up.
    driving->hitPoints = 45;
    driving->armour = std::make_unique<CVehicleArmour>("plates");
    driving->armour->front = {7, 6, 5, 4};
    // Driving toward (6, 3), in the middle of the step from (3, 3) to (4, 3).
    ASSERT_TRUE(window.movementGrid->FindPathForUnit(driving.get(), 0, 4, 3, 0, 6, 3, false, false));
    window.movementGrid->GetPath(driving->path, false);
    ASSERT_FALSE(driving->path.empty());
    // The moving state is set by hand instead of being driven there, which fixes the vehicle at a
    // known point of the step. The position below is compared exactly and is representable as a
    // float without rounding.
    driving->state = CVehicle::kStateMoving;
    driving->stepping = 1;
    driving->stepPhase = 1;
    driving->stepPosition = KW50::TVec2(12.5f, 30.0f);
    driving->enteringLevel = 0;
    driving->enteringTile = {4, 3};
    driving->leavingLevel = 0;
    driving->leavingTile = {3, 3};
    SaveFile kind;
    kind.OpenMemoryForReading(RecordOf(*driving, true), SAVE_FILE_VERSION);
    uint32_t savedKind = 0;
    ASSERT_TRUE(kind.ReadUInt32(savedKind));
    EXPECT_EQ(savedKind, static_cast<uint32_t>(CVehicle::kSaveKind));
    WriteAsset("vehicles_gc.xml", R"(<Vehicles><Vehicle type="VEHICLE.WARDEN">
        <EngineSound name="Warden Engine"/></Vehicle></Vehicles>)");
    // The table must exist before the load, because the engine sound is expected from the entry
    // for the vehicle's type; the saved vehicle was never given one.
    const CVehicleProps types;
    CVehicle loaded(&window, ICombatObject::kSidePlayer);
    ASSERT_TRUE(LoadRecord(loaded, RecordOf(*driving)));
    loaded.AfterLoad();
    EXPECT_STREQ(loaded.engineSound.CStr(), "Warden Engine");

    EXPECT_EQ(tSavedFields::Of(loaded), tSavedFields::Of(*driving));
    EXPECT_EQ(loaded.campaignVehicle, &record);
    EXPECT_EQ(loaded.pathCursor, driving->stepPosition);
    ASSERT_NE(loaded.armour, nullptr);
    EXPECT_EQ(loaded.armour->front, (tResistance{7, 6, 5, 4}));
    EXPECT_EQ(loaded.placedOnMap, 0);
    // Two footprints of four tiles, at (3, 3) and (4, 3), overlap in column 4 and so cover six
    // cells. The driving vehicle never registered itself, so these come from the reload alone.
    EXPECT_EQ(OccupiedBy(&loaded), (std::vector<std::string>{"3,3", "4,3", "5,3", "3,4", "4,4", "5,4"}));

    // A wreck comes back on the tiles it held.
    loaded.SetOccupiedTiles(0, {3, 3}, false);
    loaded.SetOccupiedTiles(0, {4, 3}, false);
    driving->path.clear();
    driving->state = CVehicle::kStateWreck;
    CVehicle wreck(&window, ICombatObject::kSidePlayer);
    ASSERT_TRUE(LoadRecord(wreck, RecordOf(*driving)));
    wreck.AfterLoad();
    // The record still carries the step and its entering tile (4, 3), yet a wreck takes only the
    // footprint at its own tile.
    EXPECT_EQ(OccupiedBy(&wreck), (std::vector<std::string>{"3,3", "4,3", "3,4", "4,4"}));
}

TEST_F(VehicleUnitTest, ACutOrDamagedRecordEndsTheLoadWithAnError)
{
    std::unique_ptr<CVehicle> saved = MakeVehicle(60, 2, {3, 3});
    saved->armour = std::make_unique<CVehicleArmour>("plates");
    const std::vector<uint8_t> bytes = RecordOf(*saved);
    // Cuts the record at every length from nothing to one byte short, so the end of data falls
    // inside each field in turn. The full length is left out because it would load.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        SaveFile in;
        in.OpenMemoryForReading(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length),
                                SAVE_FILE_VERSION);
        // A fresh vehicle for each length keeps a partly read one from influencing the next.
        CVehicle loaded(&window, ICombatObject::kSidePlayer);
        EXPECT_FALSE(loaded.Load(in)) << length;
    }

    // A footprint no vehicle has would be registered cell by cell for ever.
    saved->size = 1 << 20;
    CVehicle loaded(&window, ICombatObject::kSidePlayer);
    EXPECT_FALSE(LoadRecord(loaded, RecordOf(*saved)));
    // LoadRecord would also answer false for leftover bytes, so the message proves that the size
    // was the reason.
    EXPECT_NE(LogText().find("has the impossible size 1048576"), std::string::npos);
}

} // namespace
} // namespace VehicleUnitTestFile
} // namespace Skarvelans
