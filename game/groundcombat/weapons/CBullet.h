#pragma once

#include "game/groundcombat/weapons/CBaseBullet.h"

namespace Skarvelans
{

// The projectile of a firearm: shows its ammunition's impact effect where it strikes terrain, and reports its
// impact for suppression when it arrives.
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
    bool OnImpactTile(int32_t level, const KW50::TPoint& subPoint, int32_t damage, tSubCellGrid& grid,
                      std::vector<tScannedObject>& objects, bool passing) override;
    // The ammunition's impact effect at the sub-tile point, playing once; only for a flight the player saw.
    void ShowImpactEffect(int32_t level, const KW50::TPoint& subPoint);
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

    // The tag of the explosion point that follows the flight state.
    static constexpr const char* kExplosionPointTag = "CRocketBullet.ExplosionPointImplemented";

    int32_t m_explodeLevel = 0;
    KW50::TPoint m_explodeTile{0, 0};

protected:
    // A rocket restored in flight still explodes where it last tested, not at the map's corner.
    void SaveClassState(SaveFile& file) const override;
    bool LoadClassState(SaveFile& file) override;
};

} // namespace Skarvelans
