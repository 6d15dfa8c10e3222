/*
 * Builds one craft from each row of the bundled aircraft table and collects the picture names it
 * can show into one set, which is checked against the asset files after the loop. The same loop
 * draws a crew for each cargo key and remembers the roomiest type that carries vehicles. That type
 * is then built at a base and filled, a vehicle first and soldiers after it.
 */
#include "engine/foundation/TAssetManager.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/AlienBase.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/SoldierNameGenerator.h"
#include "game/model/Vehicle.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/campaign/BundledDataFixture.h"
#include "tests/game/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace Skarvelans
{
namespace BundledAircraftTestFile
{
namespace
{

using KW50::str;

// Every type of the bundled table makes a craft whose pictures exist; every alien craft draws a crew for
// each mission it has one for; the biggest dropship boards generated soldiers and a vehicle.
TEST_F(BundledDataTest, EveryCraftTypeMakesACraftWithItsCrewsPicturesAndTroops)
{
    ScopedCurrentGame current(game);
    game.LoadTables();
    game.corporation.InitFromTables(config.startingMoney, game.buildingTechs, game.loadouts);
    ASSERT_FALSE(game.aircraftTypes.empty());
    // A fixed seed, so the random draws repeat from run to run.
    KW50::PlatformSrand(36);

    std::set<std::string> pictures;
    const AircraftType* dropship = nullptr;
    int32_t alienBases = 0;
    for (AircraftType& type : game.aircraftTypes)
    {
        SCOPED_TRACE(type.name.CStr());
        std::unique_ptr<Airplane> craft(game.CreateAirplane(type.name, nullptr, 0.0f, 1.0f));
        ASSERT_NE(craft, nullptr);
        pictures.insert(craft->image.CStr());
        pictures.insert(craft->hangarImage.CStr());
        if (craft->acImage.IsNotEmpty())
        {
            pictures.insert(craft->acImage.CStr());
            pictures.insert((craft->acImage + str("sel")).CStr());
        }
        if (IsAlienBaseKey(*craft))
        {
            ++alienBases;
            EXPECT_EQ(type.cargo.count("AlienBase"), 1u);
            // With a total of 100, the values 10, 50 and 90 are the percentage still to build.
            craft->constructionTotal = 100.0f;
            for (const float left : {10.0f, 50.0f, 90.0f})
            {
                craft->constructionLeft = left;
                pictures.insert(AlienBase::GetPictureName(*craft).CStr());
            }
        }
        for (const auto& [key, variants] : type.cargo)
        {
            craft->GenerateCrew(key);
            EXPECT_FALSE(craft->crew.empty()) << key.CStr();
        }
        if (type.IsAlien())
        {
            EXPECT_FALSE(type.cargo.empty());
        }
        // The first row is taken untested, so the pointer is set after the loop. A later row must
        // carry vehicles and seat strictly more soldiers, so the earlier of two equals stays.
        if (!dropship || (type.vehicles > 0 && type.soldiers > dropship->soldiers))
            dropship = &type;
    }
    EXPECT_EQ(alienBases, 3);

    // Missing names are joined into one string, so a single failure lists them all.
    std::string missing;
    for (const std::string& name : pictures)
        if (KW50::TAssetManager::ResolveAssetFile(name.c_str()).IsEmpty())
            missing += " \"" + name + "\"";
    EXPECT_EQ(missing, "") << "of " << pictures.size() << " names";

    ASSERT_GT(dropship->vehicles, 0);
    Base base("Base.Hangar");
    std::unique_ptr<Airplane> craft(game.CreateAirplane(dropship->name, &base, 0.0f, 1.0f));
    std::unique_ptr<Vehicle> vehicle(game.CreateVehicle(game.vehicleTypes.front().name, &base, 0, 1));
    ASSERT_NE(vehicle, nullptr);
    ASSERT_TRUE(craft->AddVehicle(vehicle.get()));
    std::vector<std::unique_ptr<Soldier>> soldiers;
    // Either limit ends the loop; the check after it demands that the seats were the one reached.
    while (craft->seatsUsed < craft->soldierSeats && craft->HasFreeCell())
    {
        soldiers.emplace_back(CreateGeneratedSoldier(false, nullptr));
        ASSERT_TRUE(craft->AddSoldier(soldiers.back().get()));
    }
    EXPECT_EQ(craft->seatsUsed, craft->soldierSeats);
    EXPECT_EQ(craft->VehicleSeatTotal(), vehicle->type.boardingSpace);
    std::set<int32_t> seats;
    for (const auto& soldier : soldiers)
        seats.insert(soldier->squadNumber);
    EXPECT_EQ(seats.size(), soldiers.size());
    EXPECT_EQ(*seats.begin(), 0);
    // The craft is emptied while its load still exists: locals die in reverse order, soldiers and
    // vehicle before the craft.
    craft->UnloadAll();
}

} // namespace
} // namespace BundledAircraftTestFile
} // namespace Skarvelans
