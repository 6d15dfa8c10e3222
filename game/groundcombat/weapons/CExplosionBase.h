#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/weapons/CImpactTerrain.h"
#include "game/groundcombat/weapons/CWeapon.h"

#include <cstdint>

namespace Skarvelans
{

class CCombatWindow;
class ICombatObject;
class IHitExplodedInfo;

// A unit that a planned explosion would hit, with what it would deal (for the attack preview and the AI).
struct tUnitInDamageArea
{
    ICombatObject* unit = nullptr;
    int32_t damage = 0;
    int32_t stun = 0;
    int32_t apDamage = 0;
    int32_t moraleDamage = 0;
};

// An explosion: damages the units and terrain around a point, may set tiles on fire or fill them with smoke
// or gas, destroys or sets off the items lying there, shows one effect sprite and queues its sound. Every
// explosion of the battle goes through Explode with an object of one of the two kinds, a circle blast
// (CExplosion) or a blast that spreads through openings (CGasSpreader), made on the stack for the one
// explosion. Main thread.
class CExplosionBase : public CImpactTerrain
{
public:
    // The one entry of every explosion: sets the window's explosion flag, takes the chances and the flags of
    // the hit description, runs the kind's blast, shows the effect when a tile of the area is seen, queues
    // the sound (when named) and has the interiors whose walls fell checked for collapse. The attacker may
    // be null.
    static void Explode(CExplosionBase& explosion, int32_t level, const KW50::TPoint& centre, float radius,
                        ICombatObject* attacker, const IHitExplodedInfo& info, const KW50::str& soundName,
                        int32_t fireChancePercent, int32_t smokeChancePercent, const KW50::str& gasType);

    // The blast of the kind.
    virtual void DoExplode(int32_t level, const KW50::TPoint& centre, float radius, ICombatObject* attacker,
                           const IHitExplodedInfo& info) = 0;

    // Show the effect sprite (set by the user before Explode).
    bool showEffect = false;
    // Percent chances per tile of starting a fire (scaled by the falloff) and smoke or gas.
    int32_t fireChance = 0;
    int32_t smokeChance = 0;
    // The gas of the smoke started; empty for plain smoke.
    KW50::str gasTypeName;
    // Set off the explosives, and destroy the items, lying on damaged tiles.
    bool detonateExplosives = true;
    bool overdamage = false;

protected:
    CExplosionBase() = default;
};

// Where between the centre (1) and the rim (0) of a blast of the radius a distance lies: (r - d) / r. A
// blast of radius 0 reaches its centre tile only, there with the whole share.
float ExplosionShare(float distance, float radius);
// The share of the damage dealt at the distance: the configuration's "MinExplosiveDamageLevel" at the rim,
// 1 at the centre.
float ExplosionFalloff(float distance, float radius);
// A damage spread of the configuration's chance R, one draw of the window's generator: 1 + (k - trunc(R)) /
// 100 with k = trunc(u (trunc(2R) + 1)).
float SpreadFactor(CCombatWindow& window);
// The same spread for a draw u in [0, 1) the caller made.
float SpreadFactorOfDraw(double draw);
// The distance between two tiles, in tiles.
float TileDistance(const KW50::TPoint& a, const KW50::TPoint& b);
// The terrain damage of an explosion: the description's damage scaled down when the attacker stands beyond
// the range (unless scaling is off), spread by one draw of "DamageRandomChance", raised for incendiary
// damage by "IncendiaryDamageBonusMul".
float ComputeExplosionDamage(const ICombatObject* attacker, const KW50::TPoint& centre,
                             const IHitExplodedInfo& info);
// The five kinds of damage an explosion deals to the unit before the falloff: each spread by its own draw,
// in the order damage, stun, EMP, AP, morale, and scaled by range, the difficulty and the unit's race.
tUnitDamageF ComputeExplosionUnitValues(const ICombatObject* attacker, const KW50::TPoint& centre,
                                        const IHitExplodedInfo& info, const ICombatObject* unit);
// The damage a robotic character takes: the larger of the damage and the EMP damage.
float RoboticDamage(const ICombatObject& unit, const tUnitDamageF& values);
// The preview record of a unit a blast would reach with the share of the values.
tUnitInDamageArea PreviewUnitHit(ICombatObject& unit, float share, const tUnitDamageF& values);
// One tile of an explosion: its terrain objects take the damage (every object, or with a side those not
// standing on it), its items are destroyed or set off as the explosion says, then fire or smoke may start
// with the falloff. False when the level does not exist.
bool DamageTerrainAt(CExplosionBase& explosion, int32_t damage, int32_t level, int32_t x, int32_t y,
                     float falloff, int32_t side);

} // namespace Skarvelans
