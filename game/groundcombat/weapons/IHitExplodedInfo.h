#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// What a hit or an explosion carries, as its receivers (units, terrain, explosions, gas) read it: the
// amounts of each kind of damage, their type, the origin, the impact effect and a few flags. Receivers
// never look at the weapon or object behind it. The order of the operations is fixed: other sources of
// hits (terrain objects, power cores, dying aliens) implement the same list.
class IHitExplodedInfo
{
public:
    virtual ~IHitExplodedInfo();

    // The source's range in tiles (for weapons; other sources answer their own kind of value).
    virtual int32_t GetRange() const = 0;
    virtual void GetOrigin(KW50::TPoint& origin) const = 0;
    virtual int32_t GetMitigation() const = 0;
    virtual int32_t GetDamageType() const = 0;
    // Negative heals; the receiver decides what that means.
    virtual int32_t GetDamage() const = 0;
    virtual int32_t GetStunDamage() const = 0;
    virtual int32_t GetEmpDamage() const = 0;
    virtual int32_t GetApDamage() const = 0;
    virtual int32_t GetMoraleDamage() const = 0;
    virtual KW50::str GetImpactSpectre() const = 0;
    virtual bool IsOverdamage() const = 0;
    virtual bool DontDetonateExplosives() const = 0;
    virtual bool IsDamageScalingDisabled() const = 0;

protected:
    IHitExplodedInfo() = default;
    IHitExplodedInfo(const IHitExplodedInfo&) = default;
    IHitExplodedInfo& operator=(const IHitExplodedInfo&) = default;
};

} // namespace Skarvelans
