/*
 * Puts a ready ground mission into the caller's Game, all from the constructor. The base, craft,
 * rifle, squad and vehicles go into the game, while the landed scout stays in this object. The
 * mission only points to both craft, so this object and the game's base must outlive its use.
 */
#pragma once

#include "game/campaign/Game.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/Weapon.h"

#include <memory>
#include <string>

namespace Skarvelans
{

// A campaign whose carrack reached a landed light scout on the bundled farm: a base "Home" with the
// carrack, its squad of riflemen and strider vehicles aboard, and the scout's Velari crew (every fourth a
// scout, the others warriors) on the mission. The campaign's bases are the caller's to delete.
class FarmSiteCampaign
{
public:
    static constexpr int32_t kFarmTileset = 1;

    // Soldiers fill columns 0 to 3 of the bay and vehicles columns 4 to 7. The bay has six rows,
    // so pass at most 24 soldiers and 6 vehicles.
    FarmSiteCampaign(Game& game, int32_t soldiers, int32_t vehicles, int32_t aliens, bool night)
    {
        auto* home = new Base("Home");
        game.corporation.bases.push_back(home);
        AircraftType carrack;
        carrack.name = "airplane.human.carrack";
        carrack.hitPoints = 100;
        carrack.soldiers = soldiers;
        carrack.grid[Airplane::kBayLayoutCount] = 8;
        carrack.grid[Airplane::kBayLayoutCount + 1] = 6;
        // Must come before CreateAirplane, which is given just the type's name.
        game.aircraftTypes.push_back(carrack);
        craft = game.CreateAirplane("airplane.human.carrack", home, 0.0f, 1.0f);
        home->airplanes.push_back(craft);
        // One rifle object is shared by the game's list and every soldier, so a change to it shows
        // everywhere.
        auto rifle = std::make_shared<Weapon>();
        rifle->name = "weapon.rifle";
        rifle->kind = Equipable::kWeapon;
        game.weapons.push_back(rifle);
        for (int32_t index = 0; index < soldiers; ++index)
        {
            auto* soldier = new Soldier();
            soldier->name = ("Soldier" + std::to_string(index)).c_str();
            soldier->resilience = 40;
            soldier->recoveringHitPoints = 30;
            soldier->accuracy = soldier->strength = soldier->reflexes = soldier->bravery = 50;
            soldier->actionPoints = 55;
            soldier->carried.hand1 = rifle;
            home->soldiers.push_back(soldier);
            // Four to a row: soldier 5 stands in column 1, row 1.
            craft->bay.push_back(BoardingEntry{soldier, nullptr, index % 4, index / 4});
        }
        for (int32_t index = 0; index < vehicles; ++index)
        {
            auto* vehicle = new Vehicle();
            vehicle->type.name = "vehicle.human.strider";
            vehicle->type.gcWidth = 2;
            vehicle->type.accuracy = 60;
            vehicle->name = ("Strider-" + std::to_string(index)).c_str();
            vehicle->hitPoints = 90;
            vehicle->actionPoints = 50;
            vehicle->primaryWeapon = "vweapon.tracker.cannon";
            home->vehicles.push_back(vehicle);
            // Each vehicle takes two by two places, two vehicles side by side: vehicle 3 starts at
            // column 6, row 2.
            craft->bay.push_back(BoardingEntry{nullptr, vehicle, 4 + (index % 2) * 2, (index / 2) * 2, 2, 2});
        }
        scoutType.name = "airplane.alien.lightscout";
        scout = std::make_unique<Airplane>(scoutType, nullptr, 0.0f, 1.0f);
        // A full tank: the scout landed.
        scout->fuel = 1.0f;
        mission.tilesetIndex = kFarmTileset;
        mission.isNight = night;
        mission.craft = craft;
        mission.target = scout.get();
        // Indexes 3, 7 and so on are scouts, so six aliens make five warriors and one scout.
        for (int32_t index = 0; index < aliens; ++index)
            mission.targetCrew.push_back(
                {"velari", index % 4 == 3 ? "velari_scout_Passive" : "velari_warrior_Guard"});
    }
    // A copy's mission would still point to the first object's scout.
    FarmSiteCampaign(const FarmSiteCampaign&) = delete;
    FarmSiteCampaign& operator=(const FarmSiteCampaign&) = delete;

    GroundMissionInfo mission;
    Airplane* craft = nullptr;
    // Declared before the scout, so it is destroyed after it.
    AircraftType scoutType;
    std::unique_ptr<Airplane> scout;
};

} // namespace Skarvelans
