#include "game/model/Airplane.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/model/AircraftType.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Base.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kNumberSeparator[] = " - ";
} // namespace

Airplane::Airplane(AircraftType& type, Base* base, float left, float total)
    : typeName(type.name), serial(type.count), topSpeed(static_cast<float>(type.topSpeed)),
      maxFuel(static_cast<float>(type.range)), fuel(static_cast<float>(type.range)),
      hull(static_cast<float>(type.hitPoints)), maxHull(type.hitPoints), airstrikeValue(type.airstrikeValue),
      image(type.image), superheavyWeapons(type.superheavyWeapons),
      radarRange(static_cast<float>(type.radarRange)), radarChance(type.radarChance),
      homeBase(base ? base->name : str()), weaponNames(type.loadout), constructionLeft(left),
      constructionTotal(total)
{
    typeTitle = FormatLocalizedText(type.name);
    if (constructionLeft <= 0.0f)
    {
        int32_t number = type.count + 1;
        if (base)
            number = ++type.count;
        typeTitle += str(kNumberSeparator) + str::Format("%d", number);
    }
    const Game* game = GetCurrentGame();
    const int32_t slots = std::min(static_cast<int32_t>(weaponNames.size()), kMaxWeaponSlots);
    for (int32_t index = 0; game && index < slots; ++index)
    {
        if (const AircraftWeapon* weapon = game->FindAircraftWeapon(weaponNames[index]))
        {
            slotEnabled[index] = !weapon->mixedDisabled;
            slotAmmo[index] = weapon->ammoCapacity;
        }
    }
}

Airplane::~Airplane() = default;

str Airplane::GetName() const
{
    if (callsign.IsNotEmpty())
        return callsign;
    return typeTitle + str::Format("%d", serial);
}

void Airplane::SetName(const str& baseName)
{
    homeBase = baseName;
}

AircraftWeapon* Airplane::GetWeaponSlot(int32_t index) const
{
    const Game* game = GetCurrentGame();
    if (!game || index < 0 || index >= static_cast<int32_t>(weaponNames.size()))
        return nullptr;
    return game->FindAircraftWeapon(weaponNames[index]);
}

void Airplane::SetWeaponSlot(const AircraftWeapon& weapon, int32_t index)
{
    // The craft's slots are those of its type's loadout; there is no slot past them.
    if (index < 0 || index >= std::min(static_cast<int32_t>(weaponNames.size()), kMaxWeaponSlots))
        return;
    weaponNames[index] = weapon.name;
    slotAmmo[index] = weapon.ammoCapacity;
    slotEnabled[index] = !weapon.mixedDisabled;
}

bool Airplane::HasEmptySuperheavy() const
{
    const int32_t slots = std::min(static_cast<int32_t>(weaponNames.size()), kMaxWeaponSlots);
    for (int32_t index = 0; index < slots; ++index)
    {
        const AircraftWeapon* weapon = GetWeaponSlot(index);
        if (weapon && weapon->weaponClass == AircraftWeapon::kSuperheavy && slotAmmo[index] == 0)
            return true;
    }
    return false;
}

str Airplane::GetDisplayName() const
{
    return displayName.IsNotEmpty() ? displayName : typeTitle;
}

} // namespace Skarvelans
