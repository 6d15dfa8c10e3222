#pragma once

#include "engine/foundation/str.h"
#include "game/model/VehicleType.h"

#include <cstdint>

namespace Skarvelans
{

class Base;

// An armoured vehicle owned by a base, made from a copy of its type.
class Vehicle
{
public:
    // A finished vehicle (buildTimeLeft 0) made for a base takes the next number of its type's count, and
    // its name that number; otherwise its serial is the number the next one would take and the count stays.
    Vehicle(VehicleType& type, Base* base, int32_t buildTimeLeft, int32_t buildTime);
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;
    virtual ~Vehicle();

    // The organisation's running number, shared with soldiers and aircraft; -1 until it gives one.
    int32_t id = -1;
    VehicleType type;
    float reservedFloat = 1.0f;
    int32_t missions = 0;
    int32_t kills = 0;
    int32_t reserved1 = 0;
    int32_t serial = 0;
    KW50::str baseName;
    KW50::str name;
    // The name the player gives the vehicle; shown in place of name when set.
    KW50::str callsign;
    KW50::str primaryWeapon;
    KW50::str secondaryWeapon;
    // Own name of the aircraft the vehicle is assigned to.
    KW50::str aircraftName;
    int32_t actionPoints = 0;
    int32_t hitPoints = 0;
    // Position in an aircraft's crew, -1 when none.
    int32_t squadNumber = -1;
    float buildTimeLeft = 0.0f;
    float buildTime = 0.0f;
    int32_t hoursToArrive = 0;
};

} // namespace Skarvelans
