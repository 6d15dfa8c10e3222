#include "game/widgets/WeaponAmmo.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/model/Weapon.h"

using KW50::str;

namespace Skarvelans
{

namespace
{
// The ammunition that a campaign may replace by another of its choice.
constexpr char kReplaceableRocket[] = "ammo.rocket";
} // namespace

str GetEquipTypeName(const Weapon& weapon)
{
    return weapon.ammo;
}

str GetAmmoNameOrDefault(const Weapon& weapon)
{
    const Game* game = GetCurrentGame();
    if (game && weapon.clipAmmo == str(kReplaceableRocket))
        return game->rocketSubstitute;
    return weapon.clipAmmo;
}

void SetLoadedAmmo(Weapon& weapon, int32_t rounds, const str& ammoName)
{
    weapon.clipRounds = rounds;
    weapon.clipAmmo = ammoName;
}

} // namespace Skarvelans
