#pragma once

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class ICombatObject;
struct tWeaponProps;

// A tile where a projectile of an attack ended.
struct tImpactPoint
{
    int32_t level = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The attack of several projectiles (a burst, or a shot of several pellets): its impacts are collected as the
// projectiles arrive, and the last arrival runs one suppression pass over all of them. The battle's combat
// window keeps the live volleys; one whose projectiles never all arrive stays there until the battle goes.
struct tVolley
{
    // Projectiles not yet arrived.
    int32_t pending = 0;
    bool isBurst = false;
    std::vector<tImpactPoint> impacts;
};

// A volley awaiting the projectiles, kept by the battle's combat window; null, with a log line, without one.
tVolley* CreateVolley(int32_t projectiles, bool isBurst);
// Takes the volley out of the battle's list and frees it; nothing for one the list does not hold.
void DeleteVolley(tVolley* volley);

// One projectile of the volley arrived at the tile; the last one runs the pass with the burst's or the
// single shot's values and deletes the volley. Nothing for a volley whose projectiles have all arrived.
void ReportVolleyImpact(int32_t x, int32_t y, int32_t level, tVolley* volley, const tWeaponProps& weapon,
                        int32_t ammoIndex, ICombatObject* shooter);
// A lone impact (a single bullet or rocket, a grenade or charge going off): a pass with the single shot's
// values.
void ReportSingleImpact(int32_t x, int32_t y, const tWeaponProps& weapon, int32_t ammoIndex,
                        ICombatObject* shooter, int32_t level);
// Fire landing near units drains their courage: from the impact tiles the pass spreads through the open
// parts of the map within the weapon's suppression radius, and each unit reached takes the full value when
// an impact lay within half the radius of it, half the value when the nearest lay farther, once in all.
// The side not moving suppresses nobody (reaction fire); the shooter's own side is spared near the
// shooter; units beyond the weapon's range from the shooter are spared; an AI unit's race may scale what it
// takes. Nothing without a shooter.
void ApplySuppression(const tWeaponProps& weapon, int32_t ammoIndex, ICombatObject* shooter,
                      const std::vector<tImpactPoint>& impacts, bool isBurst);

} // namespace Skarvelans
