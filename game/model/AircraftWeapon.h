#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

class SpreadsheetTable;

// A weapon an aircraft can mount: one row of the aircraft weapons table.
class AircraftWeapon
{
public:
    // The hardpoint class the weapon fits.
    enum WeaponClass : int32_t
    {
        kCannon = 0,
        kNormal = 1,
        kHeavy = 2,
        kSuperheavy = 3,
    };
    enum FiringMode : int32_t
    {
        kManual = 0,
        kAuto = 1,
        kMixed = 2,
    };

    AircraftWeapon() = default;
    // Reads one row of the worksheet; missing cells take their defaults.
    AircraftWeapon(const SpreadsheetTable& sheet, int32_t row);

    const KW50::str& GetName() const { return name; }
    // The string-table text of the weapon's class; an unknown class reads as Superheavy.
    KW50::str GetClassText() const;

    KW50::str name;
    int32_t damage = 0;
    int32_t range = 0;
    float rateOfFire = 0.0f;
    int32_t ammoCapacity = 0;
    KW50::str image;
    int32_t firingArc = 0;
    KW50::str acImage;
    int32_t firingMode = kManual;
    // The projectile; also the stores item that refills the weapon.
    KW50::str projName;
    int32_t projSpeed = 0;
    int32_t projTurnRate = 0;
    KW50::str projImage;
    int32_t weaponClass = kNormal;
    bool available = true;
    KW50::str launchSfx;
    KW50::str impactSfx;
    // Seconds to lock on.
    float lockTime = 0.0f;
    bool mixedDisabled = false;
    bool arcVisible = true;
    bool targetMissiles = false;
    int32_t targetCount = 0;
    int32_t autoresolveStrengthRoll = 0;
    int32_t autoresolveStrengthNoRoll = 0;
};

} // namespace Skarvelans
