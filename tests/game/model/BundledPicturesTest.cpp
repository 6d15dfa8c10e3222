/*
 * Gathers the picture names that the bundled items, equipment and vehicles can ask for into one
 * set, then looks up a file for each. Table rows give their names directly. Vehicle names depend
 * on state, so the test builds vehicles for each mix of weapon and build progress and asks them,
 * seat by seat for the slot pictures.
 */
#include "engine/foundation/TAssetManager.h"
#include "game/model/AircraftType.h"
#include "game/model/Ammo.h"
#include "game/model/Armour.h"
#include "game/model/Base.h"
#include "game/model/Item.h"
#include "game/model/Vehicle.h"
#include "game/model/Weapon.h"
#include "tests/game/campaign/BundledDataFixture.h"
#include "tests/game/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace Skarvelans
{
namespace BundledPicturesTestFile
{
namespace
{

using KW50::str;

// Every picture name a stock item or a vehicle of the bundled tables can ask for has its file.
TEST_F(BundledDataTest, EveryItemAndVehiclePictureNameHasAFile)
{
    ScopedCurrentGame current(game);
    game.LoadTables();
    ASSERT_FALSE(game.items.empty());
    ASSERT_FALSE(game.vehicleTypes.empty());

    std::set<std::string> names;
    for (const Item* item : game.items)
        names.insert(item->imageName.CStr());
    // The ASSERT inside leaves only this lambda, so the other lists are still gathered after an
    // empty one.
    auto addEquipment = [&names](const auto& list)
    {
        ASSERT_FALSE(list.empty());
        for (const auto& definition : list)
        {
            names.insert(definition->imageName.CStr());
            names.insert(definition->dragImageName.CStr());
        }
    };
    addEquipment(game.weapons);
    addEquipment(game.equipment);
    addEquipment(game.ammos);
    addEquipment(game.armours);

    // A vehicle's crew seat is -1 (none) up to the most seats of a craft that carries vehicles.
    int32_t seats = 0;
    // A craft without room for vehicles leaves the maximum alone, however many soldiers it seats.
    for (const AircraftType& type : game.aircraftTypes)
        seats = type.vehicles > 0 ? std::max(seats, type.soldiers) : seats;
    Base base("Base.Pictures");
    constexpr int32_t kBuildTime = 100;
    for (VehicleType& type : game.vehicleTypes)
    {
        // A copy, so the empty name added for a vehicle without a primary weapon does not reach
        // the type's own list.
        std::vector<str> weapons = type.primaryWeapons;
        weapons.push_back(str());
        for (const str& weapon : weapons)
        {
            // Out of 100, these are a finished vehicle and ones with 20, 50 and 90 percent left to
            // build.
            for (const int32_t left : {0, 20, 50, 90})
            {
                Vehicle vehicle(type, &base, left, kBuildTime);
                vehicle.primaryWeapon = weapon;
                names.insert(vehicle.GetImageName(false).CStr());
                names.insert(vehicle.GetImageName(true).CStr());
                // A vehicle may have no boarding picture, and an empty name would be reported as
                // missing.
                if (vehicle.GetBoardingImageName().IsNotEmpty())
                    names.insert(vehicle.GetBoardingImageName().CStr());
                // With 8 seats this asks for nine names, -1 to 7.
                for (int32_t squad = -1; squad < seats; ++squad)
                    names.insert(vehicle.GetSlotImageName(squad).CStr());
            }
        }
    }

    std::string missing;
    for (const std::string& name : names)
    {
        if (KW50::TAssetManager::ResolveAssetFile(name.c_str()).IsEmpty())
            missing += " \"" + name + "\"";
    }
    EXPECT_EQ(missing, "") << "of " << names.size() << " names";
}

} // namespace
} // namespace BundledPicturesTestFile
} // namespace Skarvelans
