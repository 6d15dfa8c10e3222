#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/units/ICombatObject.h"

namespace Skarvelans
{

namespace
{
// The unit base's part of a saved battle, read whole before any of it reaches the unit.
struct tUnitRecord
{
    KW50::str name;
    int32_t facing = 0;
    int32_t maxHitPoints = 0;
    int32_t hitPoints = 0;
    int32_t maxAP = 0;
    int32_t ap = 0;
    int32_t reservedAP = 0;
    int32_t reserveMode = 0;
    int32_t handIndex = 0;
    int32_t pendingTargetLevel = 0;
    KW50::TPoint pendingTargetTile;
    KW50::TPoint pendingAimPoint;
    int32_t pendingFireMode = 0;
    uint8_t pendingBurst = 0;
    int32_t pendingSpare = 0;
    uint8_t movedThisTurn = 0;
    uint8_t isVehicle = 0;
    uint8_t isHeavy = 0;
    int32_t targetFacing = 0;
    float turnTimer = 0.0f;
    uint8_t leftBattlefield = 0;
    std::array<uint8_t, 2> singleShotMode{1, 1};
};

bool ReadPoint(SaveFile& file, KW50::TPoint& point)
{
    return file.ReadInt32(point.x) && file.ReadInt32(point.y);
}

bool ReadUnitRecord(SaveFile& file, tUnitRecord& r)
{
    bool read = file.ReadString(r.name) && file.ReadInt32(r.facing) && file.ReadInt32(r.maxHitPoints) &&
                file.ReadInt32(r.hitPoints) && file.ReadInt32(r.maxAP) && file.ReadInt32(r.ap) &&
                file.ReadInt32(r.reservedAP) && file.ReadInt32(r.reserveMode) && file.ReadInt32(r.handIndex) &&
                file.ReadInt32(r.pendingTargetLevel) && ReadPoint(file, r.pendingTargetTile) &&
                ReadPoint(file, r.pendingAimPoint) && file.ReadInt32(r.pendingFireMode) &&
                file.ReadByte(r.pendingBurst) && file.ReadInt32(r.pendingSpare) &&
                file.ReadByte(r.movedThisTurn) && file.ReadByte(r.isVehicle) && file.ReadByte(r.isHeavy) &&
                file.ReadInt32(r.targetFacing) && file.ReadFloat(r.turnTimer) && file.ReadByte(r.leftBattlefield);
    // Older saves have no fire-mode toggles: both stay on single shot.
    if (read && file.version >= ICombatObject::kFireModeSaveVersion)
        read = file.ReadByte(r.singleShotMode[0]) && file.ReadByte(r.singleShotMode[1]);
    return read;
}
} // namespace

void ICombatObject::Save(SaveFile& file) const
{
    WriteFileString(name, file);
    file.WriteInt32(facing);
    file.WriteInt32(maxHitPoints);
    file.WriteInt32(hitPoints);
    file.WriteInt32(maxAP);
    file.WriteInt32(ap);
    file.WriteInt32(reservedAP);
    file.WriteInt32(reserveMode);
    file.WriteInt32(GetHandIndex(pendingItem));
    file.WriteInt32(pendingTargetLevel);
    file.WriteInt32(pendingTargetTile.x);
    file.WriteInt32(pendingTargetTile.y);
    file.WriteInt32(pendingAimPoint.x);
    file.WriteInt32(pendingAimPoint.y);
    file.WriteInt32(pendingFireMode);
    file.WriteByte(pendingBurst);
    file.WriteInt32(pendingSpare);
    file.WriteByte(movedThisTurn);
    file.WriteByte(isVehicle);
    file.WriteByte(isHeavy);
    file.WriteInt32(targetFacing);
    file.WriteFloat(turnTimer);
    file.WriteByte(leftBattlefield);
    file.WriteByte(singleShotMode[0]);
    file.WriteByte(singleShotMode[1]);
}

bool ICombatObject::Load(SaveFile& file)
{
    tUnitRecord r;
    if (!ReadUnitRecord(file, r))
    {
        KW50::LogWrite("A saved unit's record is cut short; the battle cannot be loaded.");
        return false;
    }
    name = r.name;
    facing = r.facing;
    maxHitPoints = r.maxHitPoints;
    hitPoints = r.hitPoints;
    maxAP = r.maxAP;
    ap = r.ap;
    reservedAP = r.reservedAP;
    reserveMode = r.reserveMode;
    pendingItem = nullptr;
    pendingHandIndex = r.handIndex;
    pendingTargetLevel = r.pendingTargetLevel;
    pendingTargetTile = r.pendingTargetTile;
    pendingAimPoint = r.pendingAimPoint;
    pendingFireMode = r.pendingFireMode;
    pendingBurst = r.pendingBurst;
    pendingSpare = r.pendingSpare;
    movedThisTurn = r.movedThisTurn;
    isVehicle = r.isVehicle;
    isHeavy = r.isHeavy;
    targetFacing = r.targetFacing;
    turnTimer = r.turnTimer;
    leftBattlefield = r.leftBattlefield;
    singleShotMode = r.singleShotMode;
    return true;
}

} // namespace Skarvelans
