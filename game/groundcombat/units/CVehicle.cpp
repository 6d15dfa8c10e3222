#include "game/groundcombat/units/CVehicle.h"

#include "game/groundcombat/weapons/CWeapon.h"

namespace Skarvelans
{

CVehicle::~CVehicle()
{
    for (CWeapon*& weapon : weapons)
    {
        delete weapon;
        weapon = nullptr;
    }
}

int32_t CVehicle::GetHandIndex(const IItem* item) const
{
    for (int32_t index = 0; index < kWeaponCount; ++index)
    {
        if (item && weapons[static_cast<size_t>(index)] == item)
            return index;
    }
    return kNoHand;
}

CWeapon* CVehicle::GetSelectedWeapon() const
{
    if (selectedWeapon < 0 || selectedWeapon >= kWeaponCount)
        return nullptr;
    return weapons[static_cast<size_t>(selectedWeapon)];
}

} // namespace Skarvelans
