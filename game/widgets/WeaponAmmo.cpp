/*
 * Reads and sets the ammunition fields of a weapon and plays its reload sound. The type a weapon
 * takes (ammo) is kept apart from what is loaded now (clipAmmo and clipRounds).
 */
#include "game/widgets/WeaponAmmo.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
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
    // Without a current game the loaded name is returned unchanged, even for the replaceable
    // rocket.
    if (game && weapon.clipAmmo == str(kReplaceableRocket))
        return game->rocketSubstitute;
    return weapon.clipAmmo;
}

void SetLoadedAmmo(Weapon& weapon, int32_t rounds, const str& ammoName)
{
    weapon.clipRounds = rounds;
    weapon.clipAmmo = ammoName;
}

void PlayReloadSound(const Weapon& weapon)
{
    CConfig* config = CConfig::GetInstance();
    const CWeaponManager* weapons = CWeaponManager::GetInstance();
    // If either singleton is null, props is null too, so config can be used below without another
    // check.
    const tWeaponProps* props = config && weapons ? weapons->GetProps(weapon.name) : nullptr;
    if (props && props->reloadSound.IsNotEmpty())
        config->PlaySound(0, kSoundGeneral, props->reloadSound);
}

} // namespace Skarvelans
