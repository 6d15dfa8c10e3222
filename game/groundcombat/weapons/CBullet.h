#pragma once

#include "game/groundcombat/weapons/CBaseBullet.h"

namespace Skarvelans
{

// The projectile of a firearm: reports its impact for suppression when it arrives.
class CBullet : public CBaseBullet
{
public:
    using CBaseBullet::CBaseBullet;
    using CBaseBullet::IsKindOf;

    bool IsKindOf(int32_t kind, IGameObject** out) override
    {
        return kind == kTypeBullet ? IsKindOfType(kTypeBullet, kind, out) : CBaseBullet::IsKindOf(kind, out);
    }
    int32_t GetTypeId() const override { return kTypeBullet; }
    void OnArrived() override;
};

// The projectile of a rocket launcher: it does not hit at its end point (unless hypervelocity) but
// explodes as a spreading blast at the last point it tested.
class CRocketBullet : public CBaseBullet
{
public:
    using CBaseBullet::CBaseBullet;
    using CBaseBullet::IsKindOf;

    bool IsKindOf(int32_t kind, IGameObject** out) override
    {
        return kind == kTypeRocketBullet ? IsKindOfType(kTypeRocketBullet, kind, out)
                                         : CBaseBullet::IsKindOf(kind, out);
    }
    int32_t GetTypeId() const override { return kTypeRocketBullet; }
    bool FlyAndHitTest(int32_t level, const KW50::TPoint& subPoint, int32_t deflected, bool passing) override;
    void OnArrived() override;

    int32_t m_explodeLevel = 0;
    KW50::TPoint m_explodeTile{0, 0};
};

} // namespace Skarvelans
