/*
 * Gives base tests a campaign to which bases, soldiers, craft and vehicle types can be added in
 * one call each. SetUp reserves the type lists and empties the shell's notices; each Add helper
 * then puts its object in a list of the campaign or of a base and returns it for further changes.
 * TearDown works in a fixed order: flights, bases, notices, and SoldierTest's own cleanup last.
 */
#pragma once

#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/VehicleType.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/SoldierFixture.h"

namespace Skarvelans
{

// Bases of the test's campaign, with soldiers, craft and vehicles made for them; the shell's base
// notifications are emptied before and after.
class BaseStepTest : public SoldierTest
{
protected:
    void SetUp() override
    {
        SoldierTest::SetUp();
        // Room is reserved so that a reference to a list element, such as the one AddVehicleType
        // returns, stays valid while more types are added, up to eight aircraft and four vehicle
        // types.
        game.aircraftTypes.reserve(8);
        game.vehicleTypes.reserve(4);
        ClearNotices();
    }
    void TearDown() override
    {
        game.flightControl.flights.clear();
        while (!game.corporation.bases.empty())
        {
            // Each base leaves the campaign's list before it is deleted, so the list holds no dead
            // pointer while the destructor runs.
            Base* base = game.corporation.bases.back();
            game.corporation.bases.pop_back();
            delete base;
        }
        ClearNotices();
        SoldierTest::TearDown();
    }
    static void ClearNotices()
    {
        GameShell& shell = GetGameShell();
        shell.messageBoxQueue.clear();
        shell.goToBaseMessages.clear();
        shell.messageBoxLists.clear();
        shell.completedBuildings.clear();
        shell.arrivedTransports.clear();
        shell.deferredDeletes.clear();
    }

    Base& AddBase(const char* name, int32_t x = 100, int32_t y = 100)
    {
        auto* base = new Base(name);
        base->position = KW50::TPoint(x, y);
        game.corporation.bases.push_back(base);
        return *base;
    }
    // A soldier of the base with the health maximum and the hit points given.
    Soldier* AddSoldier(Base& base, int32_t maximum, int32_t hitPoints, int32_t rankPoints = 0)
    {
        auto* soldier = new Soldier();
        soldier->resilience = maximum;
        soldier->recoveringHitPoints = hitPoints;
        soldier->rankPoints = rankPoints;
        base.soldiers.push_back(soldier);
        return soldier;
    }
    Airplane* AddAirplane(Base& base, const char* typeName = "airplane.human.carrack")
    {
        // The type is made on the first call for a name and reused later, so several craft can
        // share it.
        if (!game.FindAircraftType(typeName))
        {
            AircraftType type;
            type.name = typeName;
            type.hitPoints = 100;
            type.soldiers = 8;
            // A bay of 4 x 2 cells.
            type.grid[Airplane::kBayLayoutCount] = 4;
            type.grid[Airplane::kBayLayoutCount + 1] = 2;
            game.aircraftTypes.push_back(type);
        }
        Airplane* airplane = game.CreateAirplane(typeName, &base, 0.0f, 1.0f);
        base.airplanes.push_back(airplane);
        return airplane;
    }
    VehicleType& AddVehicleType(const char* name)
    {
        VehicleType type;
        type.name = name;
        type.hitPoints = 90;
        type.aps = 40;
        game.vehicleTypes.push_back(type);
        return game.vehicleTypes.back();
    }
};

} // namespace Skarvelans
