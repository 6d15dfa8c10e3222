#pragma once

#include "game/groundcombat/weapons/CThrowableAmmo.h"

namespace Skarvelans
{

// A thrown grenade: a circle explosion where it comes down.
class CGrenade : public CThrowableAmmo
{
public:
    using CThrowableAmmo::CThrowableAmmo;
    using CThrowableAmmo::IsKindOf;

    bool IsKindOf(int32_t kind, IGameObject** out) override { return IsKindOfType(kTypeGrenade, kind, out); }
    int32_t GetTypeId() const override { return kTypeGrenade; }

protected:
    void Explode(int32_t level, const KW50::TPoint& tile) override;
};

// A thrown gas grenade: a spreading blast (its smoke or gas) where it comes down.
class CGasGrenade : public CThrowableAmmo
{
public:
    using CThrowableAmmo::CThrowableAmmo;
    using CThrowableAmmo::IsKindOf;

    bool IsKindOf(int32_t kind, IGameObject** out) override { return IsKindOfType(kTypeGasGrenade, kind, out); }
    int32_t GetTypeId() const override { return kTypeGasGrenade; }

protected:
    void Explode(int32_t level, const KW50::TPoint& tile) override;
};

} // namespace Skarvelans
