#pragma once

#include "game/groundcombat/weapons/CThrowableAmmo.h"

namespace Skarvelans
{

// A thrown explosive charge: where it lands it lies down as a charge item on the ground, armed for the
// turns its weapon was set to, and goes off in that turn; landing in fire it explodes at once.
class CExplosive : public CThrowableAmmo
{
public:
    // The throw of the weapon, keeping the turns it is armed for.
    CExplosive(const KW50::TPoint& targetTile, ICombatObject* thrower, CWeapon& weapon, int32_t level);
    explicit CExplosive(CCombatWindow* window);

    using CThrowableAmmo::IsKindOf;
    bool IsKindOf(int32_t kind, IGameObject** out) override { return IsKindOfType(kTypeExplosive, kind, out); }
    int32_t GetTypeId() const override { return kTypeExplosive; }

    // Once: the charge item on the ground at the landing tile, armed by the thrower, and listed with the
    // armed charges when its timer runs.
    void DropArmed();
    // A spreading blast at the landing tile, reported for suppression.
    void ExplodeNow();

    // Turns left before the charge goes off; negative when it was thrown unarmed.
    int32_t m_timer = -1;
    uint8_t m_dropped = 0;

protected:
    // A charge never waits for the end of the turn: after its short fuse it lies down, or explodes in fire.
    void TickFuse(float dt) override;
    void Explode(int32_t level, const KW50::TPoint& tile) override;
    void SaveClassState(SaveFile& file) const override;
    bool LoadClassState(SaveFile& file) override;

private:
    bool LandsInFire() const;
    void Finish();
};

} // namespace Skarvelans
