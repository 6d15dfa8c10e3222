/*
 * Checks the vehicle model against small tables: picture names, screen texts, type tags, the save
 * record and the registry entry kept under each id. The fixture writes two worksheets, loads them
 * into its own Game and makes that game the current one. The constructor is not handed the game,
 * yet a new vehicle takes its id from that game's corporation.nextId and enters itself in
 * VehicleRegistry(), where the tests look it up. The worksheets therefore have to be written
 * before the tables load, and the current game has to be in place before a vehicle is made.
 */
#include "game/model/Vehicle.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Base.h"
#include "game/model/Equipable.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace VehicleTestFile
{
namespace
{

using KW50::str;

// A campaign with one vehicle type, "vehicle.tank", whose first primary weapon is a known vehicle weapon
// (postfix "_gun"), made the one the model reaches.
class VehicleTest : public ModWorldTest
{
protected:
    // The worksheets must exist before the two Load calls read them. "vweapon.other" is listed as
    // a primary weapon of the tank but has no row in vehicleweapons.xml, which gives the tests a
    // weapon that a vehicle can carry and the tables do not know.
    void SetUp() override
    {
        ModWorldTest::SetUp();
        WriteAsset("vehicles.xml",
                   WorksheetText(
                       {{"Name", "Length", "Width", "CombatWeight", "TopSpeed", "Aps", "HitPoints",
                         "FrontArmour", "SideArmour", "RearArmour", "Accuracy", "Reflexes", "Image",
                         "BoardingWidth", "BoardingHeight", "PrimaryWeapons", "SecondaryWeapons"},
                        {"vehicle.tank", "5.2", "2.625", "11.9", "60.9", "40", "90", "30", "20", "15", "60",
                         "45", "vehicles/tank", "2", "3", "vweapon.gun;vweapon.other", "vweapon.mg"}}));
        WriteAsset("vehicleweapons.xml", WorksheetText({{"Name", "PostFix"}, {"vweapon.gun", "_gun"}}));
        game.LoadVehicleTypes();
        game.LoadVehicleWeapons();
    }
    void TearDown() override
    {
        // The tables are emptied while the base fixture's world is still up; the base class is
        // torn down last.
        game.ClearTables();
        ModWorldTest::TearDown();
    }

    VehicleType& Tank() { return game.vehicleTypes.at(0); }
    // left is the build time still to go and total the whole build time, so (0, n) is a finished
    // vehicle and (90, 100) one that has just been begun.
    std::unique_ptr<Vehicle> MakeVehicle(int32_t left, int32_t total)
    {
        return std::make_unique<Vehicle>(Tank(), &base, left, total);
    }

    // Members are built in this order: game is constructed from config, and current needs a
    // finished game. They are destroyed in reverse.
    GameConfig config;
    Game game{config, CampaignShellLinks()};
    ScopedCurrentGame current{game};
    Base base{"Base.North"};
};

TEST_F(VehicleTest, PictureNamesCarryTheWeaponAndTheConstructionStage)
{
    // One picture name to check. left is out of a build time of 100, so 0 expects no construction
    // suffix and 90, 50 and 20 fall into three different stages.
    struct Case
    {
        const char* primaryWeapon;
        bool small;
        int32_t left;
        const char* expected;
    };
    // Without a known weapon neither postfix nor "small" is added and the stages run the other way.
    const Case cases[] = {
        {"vweapon.gun", false, 0, "vehicles/tank_gun"},
        {"vweapon.gun", true, 0, "vehicles/tank_gunsmall"},
        {"vweapon.gun", false, 90, "vehicles/tank_gun_construct1"},
        {"vweapon.gun", true, 50, "vehicles/tank_gunsmall_construct2"},
        {"vweapon.gun", false, 20, "vehicles/tank_gun_construct3"},
        {"vweapon.other", true, 0, "vehicles/tank"},
        {"vweapon.other", false, 90, "vehicles/tank_construct3"},
        {"vweapon.other", true, 50, "vehicles/tank_construct2"},
        {"", false, 20, "vehicles/tank_construct1"},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<Vehicle> vehicle = MakeVehicle(c.left, 100);
        // The constructor has already chosen a primary weapon from the type, so the case's weapon
        // replaces it before the name is asked for.
        vehicle->primaryWeapon = c.primaryWeapon;
        EXPECT_EQ(vehicle->GetImageName(c.small), str(c.expected))
            << c.primaryWeapon << " small " << c.small << " left " << c.left;
    }

    const std::unique_ptr<Vehicle> vehicle = MakeVehicle(0, 1);
    EXPECT_EQ(vehicle->GetBoardingImageName(), str("vehicles/tankBoarding_gun"));
    vehicle->SetSquadNumber(2);
    EXPECT_EQ(vehicle->squadNumber, 2);
    // The slot picture is named after the boarding size, 2 by 3, and the squad number plus one:
    // number 2 gives "_3", and -1, a vehicle in no squad, gives "_0".
    EXPECT_EQ(vehicle->GetSlotImageName(vehicle->squadNumber), str("vehicles/slot2x3_3"));
    EXPECT_EQ(vehicle->GetSlotImageName(-1), str("vehicles/slot2x3_0"));
    vehicle->primaryWeapon = "vweapon.other";
    // Here an unknown weapon leaves no name at all, unlike GetImageName, which falls back to the
    // picture without a postfix.
    EXPECT_TRUE(vehicle->GetBoardingImageName().IsEmpty());
}

TEST_F(VehicleTest, ScreenTextsShowTheTypesValuesAndTheRecord)
{
    // The expected texts follow from the worksheet row. Lengths get two decimals, and 2.625, exact
    // in binary and so a tie, shows as 2.62; weight and speed drop their fraction, 11.9 becoming
    // 11 and 60.9 becoming 60.
    const std::unique_ptr<Vehicle> vehicle = MakeVehicle(0, 1);
    vehicle->missions = 3;
    vehicle->kills = 12;
    // The points shown are the type's, not the current ones.
    vehicle->actionPoints = 1;
    vehicle->hitPoints = -20;
    const std::pair<str, const char*> cases[] = {
        {vehicle->GetLengthText(), "5.20M"},    {vehicle->GetWidthText(), "2.62M"},
        {vehicle->GetWeightText(), "11TONS"},   {vehicle->GetSpeedText(), "60MPH"},
        {vehicle->GetMissionsText(), "3"},      {vehicle->GetKillsText(), "12"},
        {vehicle->GetActionPointsText(), "40"}, {vehicle->GetHitPointsText(), "90"},
        {vehicle->GetFrontArmourText(), "30"},  {vehicle->GetSideArmourText(), "20"},
        {vehicle->GetRearArmourText(), "15"},   {vehicle->GetAccuracyText(), "60"},
        {vehicle->GetReflexesText(), "45"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(text, str(expected));
}

TEST_F(VehicleTest, AVehicleIsADraggableThatCannotBeCopied)
{
    const std::unique_ptr<Vehicle> vehicle = MakeVehicle(0, 1);
    EXPECT_EQ(vehicle->Clone(), nullptr);
    EXPECT_STREQ(vehicle->GetClassName(), "Vehicle");
    // The address of a class's Create function serves as its type tag, so these checks compare
    // function pointers and need no instance of the other class.
    EXPECT_TRUE(vehicle->IsKindOf(&Vehicle::Create));
    EXPECT_TRUE(vehicle->IsA(&Draggable::Create));
    EXPECT_FALSE(vehicle->IsKindOf(&Equipable::Create));
    EXPECT_TRUE(vehicle->IsVehicle());
    EXPECT_FALSE(vehicle->IsArmour() || vehicle->IsSoldier());
    // Made empty by its type tag: nothing taken from the organisation, nothing registered.
    const int32_t nextId = game.corporation.nextId;
    // Create hands back a raw pointer that the caller owns. The cast on the next line is valid
    // because the object really is a Vehicle, and its id of -1 shows that it took none from the
    // counter.
    const std::unique_ptr<Draggable> empty(Vehicle::Create());
    EXPECT_EQ(static_cast<Vehicle&>(*empty).id, -1);
    EXPECT_EQ(game.corporation.nextId, nextId);
}

TEST_F(VehicleTest, RecordsRoundTripAndAnUnknownTypeIsSkippedWithTheFileStillAligned)
{
    // Fixes the ids: the three vehicles get 7, 8 and 9 and leave the counter at 10. Their serials
    // count within the type and come out as 1, 2 and 3.
    game.corporation.nextId = 7;
    std::unique_ptr<Vehicle> first = MakeVehicle(0, 1);
    std::unique_ptr<Vehicle> gone = MakeVehicle(0, 1);
    std::unique_ptr<Vehicle> last = MakeVehicle(30, 100);
    EXPECT_EQ(first->id, 7);
    EXPECT_EQ(last->id, 9);
    EXPECT_EQ(game.corporation.nextId, 10);
    EXPECT_EQ(VehicleRegistry().Find(7), first.get());
    first->missions = 2;
    first->kills = 5;
    first->reserved1 = 11;
    first->reservedFloat = 0.5f;
    first->callsign = "Bulldog";
    first->aircraftName = "Petrel-1";
    first->secondaryWeapon = "vweapon.mg";
    first->squadNumber = 1;
    first->hitPoints = 17;
    first->actionPoints = 3;
    first->hoursToArrive = 4;
    // Renames the type in this vehicle's own copy. The table keeps "vehicle.tank", so the other
    // two records still find their type while this one names a type that no table has.
    gone->type.name = "vehicle.scrapped";
    last->callsign = "Anvil";

    SaveFile out;
    out.OpenMemoryForWriting();
    for (const Vehicle* vehicle : {first.get(), gone.get(), last.get()})
        vehicle->Save(out);
    const std::vector<uint8_t> bytes = out.GetMemoryBytes();
    // Their entries go with them; the loaded vehicles take their places.
    first.reset();
    gone.reset();
    last.reset();
    // Destroying the vehicles must free their ids first, or the later lookups could find the saved
    // objects instead of the loaded ones.
    EXPECT_EQ(VehicleRegistry().Find(7), nullptr);

    SaveFile in;
    in.OpenMemoryForReading(bytes, SAVE_FILE_VERSION);
    Vehicle loadedFirst;
    Vehicle loadedGone;
    Vehicle loadedLast;
    // The records carry on from one another in the stream, so they are loaded in the order they
    // were saved. The second Load returns false but still has to read its record to the end;
    // otherwise the third would start in the middle of it and bytes would be left over.
    ASSERT_TRUE(loadedFirst.Load(in));
    EXPECT_FALSE(loadedGone.Load(in));
    ASSERT_TRUE(loadedLast.Load(in));
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_TRUE(in.IsGood());

    EXPECT_EQ(loadedFirst.id, 7);
    EXPECT_EQ(loadedFirst.type.name, str("vehicle.tank"));
    EXPECT_EQ(loadedFirst.type.aps, 40);
    EXPECT_EQ(loadedFirst.serial, 1);
    EXPECT_EQ(loadedFirst.missions, 2);
    EXPECT_EQ(loadedFirst.kills, 5);
    EXPECT_EQ(loadedFirst.reserved1, 11);
    EXPECT_FLOAT_EQ(loadedFirst.reservedFloat, 0.5f);
    EXPECT_EQ(loadedFirst.baseName, str("Base.North"));
    EXPECT_EQ(loadedFirst.callsign, str("Bulldog"));
    // The test did not set this one. It is the first entry of the type's list
    // "vweapon.gun;vweapon.other", chosen when the vehicle was made.
    EXPECT_EQ(loadedFirst.primaryWeapon, str("vweapon.gun"));
    EXPECT_EQ(loadedFirst.secondaryWeapon, str("vweapon.mg"));
    EXPECT_EQ(loadedFirst.aircraftName, str("Petrel-1"));
    EXPECT_EQ(loadedFirst.squadNumber, 1);
    EXPECT_EQ(loadedFirst.hitPoints, 17);
    EXPECT_EQ(loadedFirst.actionPoints, 3);
    EXPECT_EQ(loadedFirst.hoursToArrive, 4);
    EXPECT_EQ(VehicleRegistry().Find(7), &loadedFirst);

    // Saved under construction, loaded finished; its build time is kept.
    EXPECT_EQ(loadedLast.id, 9);
    EXPECT_EQ(loadedLast.callsign, str("Anvil"));
    // As the third vehicle of its type it has serial 3, while its copy of the type holds 2: the
    // copy was taken before the count was raised for it.
    EXPECT_EQ(loadedLast.serial, 3);
    // The copy of the type keeps the count it was made with.
    EXPECT_EQ(loadedLast.type.count, 2);
    EXPECT_FLOAT_EQ(loadedLast.buildTimeLeft, 0.0f);
    EXPECT_FLOAT_EQ(loadedLast.buildTime, 100.0f);
    EXPECT_EQ(VehicleRegistry().Find(9), &loadedLast);

    // The skipped one is neither registered nor counted.
    EXPECT_EQ(VehicleRegistry().Find(8), nullptr);
    // Loading restores the saved ids and draws no new ones, so the counter stays where the three
    // constructors left it.
    EXPECT_EQ(game.corporation.nextId, 10);
    // The skipped vehicle is named in the log by its serial, 2, padded to three digits.
    const std::string log = LogText();
    EXPECT_NE(
        log.find("The saved vehicle #####-002 is of the vehicle type vehicle.scrapped, which the campaign "
                 "does not have; the vehicle is left out."),
        std::string::npos)
        << log;
}

TEST_F(VehicleTest, DestructorsClearTheirEntryExceptWhileASaveIsRestored)
{
    Vehicle* kept = new Vehicle(Tank(), &base, 0, 1);
    const int32_t keptId = kept->id;
    // With justLoaded set, the destructor leaves the registry alone. The entry then still holds
    // the address of the deleted vehicle, so it is compared with null and not followed.
    game.justLoaded = true;
    delete kept;
    EXPECT_NE(VehicleRegistry().GetEntries().at(keptId), nullptr);
    game.justLoaded = false;
    // The restore rebuilds the registry from the save.
    VehicleRegistry().Register(keptId, nullptr);

    // The temporary vehicle dies at the end of this statement, so its id is all that remains. The
    // entry itself stays in the registry with a null pointer; it is not erased.
    const int32_t id = MakeVehicle(0, 1)->id;
    ASSERT_EQ(VehicleRegistry().GetEntries().count(id), 1u);
    EXPECT_EQ(VehicleRegistry().GetEntries().at(id), nullptr);

    // Looking up an id that was never given out must return null without adding an entry, which
    // the unchanged size shows.
    const size_t entries = VehicleRegistry().GetEntries().size();
    EXPECT_EQ(VehicleRegistry().Find(123456), nullptr);
    EXPECT_EQ(VehicleRegistry().GetEntries().size(), entries);
}

} // namespace
} // namespace VehicleTestFile
} // namespace Skarvelans
