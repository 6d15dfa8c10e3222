// Minimal bodies for the vehicle's driving and attacks so that the rest of the vehicle builds and can be
// tested on its own; they compile to nothing once the driving and attack sources are in the tree.
#if !__has_include("game/groundcombat/units/CVehicleMove.cpp") &&                                            \
                   !__has_include("game/groundcombat/units/CVehicleAttack.cpp")

#include "game/groundcombat/units/CVehicle.h"

namespace Skarvelans
{

bool CVehicle::SetPosition(int32_t onLevel, const KW50::TPoint& onTile)
{
    level = onLevel;
    tile = onTile;
    return true;
}

bool CVehicle::TurnTo(int32_t toFacing)
{
    if (IsOutOfAction())
        return true;
    if (toFacing == facing)
        return false;
    SetState(kStateTurning);
    turnTimer = 0.0f;
    targetFacing = toFacing;
    return true;
}

float CVehicle::GetChanceToHit(const tWeaponProps*, int32_t, int32_t, const KW50::TPoint&, bool, int32_t)
{
    return -1.0f;
}

void CVehicle::SetMoveTarget(int32_t, const KW50::TPoint&, bool, bool) {}
bool CVehicle::FindPath(int32_t, const KW50::TPoint&, tPath&)
{
    return false;
}
void CVehicle::ShowPathPreview(const tPath&) {}
bool CVehicle::AttackSingle(int32_t, const KW50::TPoint&, const KW50::TPoint&, int32_t, bool)
{
    return false;
}
bool CVehicle::AttackBurst(int32_t, const KW50::TPoint&, const KW50::TPoint&, bool)
{
    return false;
}
void CVehicle::UpdateSurfaceSound() {}
void CVehicle::MoveToScreenPosition(const KW50::TVec2&, int32_t) {}
void CVehicle::OnEnteredTile() {}
void CVehicle::UpdateInteriorArea() {}
void CVehicle::CrushObstacles() {}
void CVehicle::UpdatePathStopPoint() {}
bool CVehicle::DriveAlongPath(float)
{
    return false;
}
bool CVehicle::AdvanceStep(float&)
{
    return false;
}
bool CVehicle::CheckBeforeStep()
{
    return false;
}
bool CVehicle::IsPathBlocked() const
{
    return false;
}

void CVehicle::UpdateTurning()
{
    facing = targetFacing;
    state = path.empty() ? kStateIdle : kStateMoving;
}

void CVehicle::UpdateFiring()
{
    state = kStateIdle;
}
void CVehicle::UpdateAfterShot(float)
{
    state = kStateIdle;
}

} // namespace Skarvelans

#endif
