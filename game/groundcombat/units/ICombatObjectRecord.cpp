#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/units/ICombatObject.h"

namespace Skarvelans
{

namespace
{
// The record after the name: seventeen 32-bit values and five flag bytes, then the two fire-mode toggles
// from version 51 on.
constexpr uint64_t kFixedRecordBytes = 17 * 4 + 5;
constexpr uint64_t kFireModeBytes = 2;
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
    // The whole record is there before any field changes: a cut record leaves the unit as it was.
    const uint64_t fixedBytes =
        kFixedRecordBytes + (file.version >= kFireModeSaveVersion ? kFireModeBytes : 0);
    KW50::str savedName;
    if (!file.ReadString(savedName) || file.BytesLeft() < fixedBytes)
    {
        // Skipping past the end marks the file bad.
        file.Skip(static_cast<size_t>(fixedBytes));
        KW50::LogWrite("A saved unit's record is cut short; the battle cannot be loaded.");
        return false;
    }
    name = savedName;
    pendingItem = nullptr;
    file.ReadInt32(facing);
    file.ReadInt32(maxHitPoints);
    file.ReadInt32(hitPoints);
    file.ReadInt32(maxAP);
    file.ReadInt32(ap);
    file.ReadInt32(reservedAP);
    file.ReadInt32(reserveMode);
    file.ReadInt32(pendingHandIndex);
    file.ReadInt32(pendingTargetLevel);
    file.ReadInt32(pendingTargetTile.x);
    file.ReadInt32(pendingTargetTile.y);
    file.ReadInt32(pendingAimPoint.x);
    file.ReadInt32(pendingAimPoint.y);
    file.ReadInt32(pendingFireMode);
    file.ReadByte(pendingBurst);
    file.ReadInt32(pendingSpare);
    file.ReadByte(movedThisTurn);
    file.ReadByte(isVehicle);
    file.ReadByte(isHeavy);
    file.ReadInt32(targetFacing);
    file.ReadFloat(turnTimer);
    file.ReadByte(leftBattlefield);
    // Older saves have no fire-mode toggles: both stay on single shot.
    singleShotMode = {1, 1};
    if (file.version >= kFireModeSaveVersion)
        return file.ReadByte(singleShotMode[0]) && file.ReadByte(singleShotMode[1]);
    return file.IsGood();
}

} // namespace Skarvelans
