#pragma once

#include "game/groundcombat/units/ICombatObject.h"

#include <array>

namespace Skarvelans
{

class CWeapon;
class Vehicle;

// The player's armoured vehicle on the battle map. So far its two weapons and the selected one, which
// reaction fire and the saved prepared attack ask for; the vehicle issue gives the rest.
class CVehicle : public ICombatObject
{
public:
    static constexpr int32_t kWeaponCount = 2;

    using ICombatObject::ICombatObject;
    // Deletes the weapons.
    ~CVehicle() override;

    // 0 or 1 for the first or second weapon, -1 for any other item.
    int32_t GetHandIndex(const IItem* item) const override;
    // The weapon of the selected index; null when there is none.
    CWeapon* GetSelectedWeapon() const;

    // Owned.
    std::array<CWeapon*, kWeaponCount> weapons{};
    int32_t selectedWeapon = 0;
    // The campaign record's reflexes, which the contest of reaction fire reads.
    int32_t reflexes = 0;
    // The campaign record of the vehicle, which counts its kills; null in a battle without one.
    Vehicle* campaignVehicle = nullptr;
};

} // namespace Skarvelans
