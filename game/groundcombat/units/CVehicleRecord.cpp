/*
 * Writes a vehicle into a saved battle, reads it back and returns it to the map. Save and Load
 * have to handle the fields in the same order, because the record carries no names for them. Load
 * rebuilds armour, sprite, weapons and path; AfterLoad then starts the animations, takes the
 * footprint and refreshes the vision. Of the path only the ends are kept, and the way between them
 * is searched again.
 */
#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/CVehicleArmour.h"
#include "game/groundcombat/units/CVehicleProps.h"
#include "game/groundcombat/units/UnitRecordFields.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <array>

namespace Skarvelans
{

namespace
{
constexpr int32_t kVehicleRecordPlayerSpriteKind = 1;
constexpr int32_t kVehicleRecordAISpriteKind = 2;
// No vehicle is wider than this; a larger saved size is a damaged record (its footprint would be
// registered cell by cell).
constexpr int32_t kVehicleRecordMaxSize = kMaxUnitSize;

// Returns false in every case, so that Load can log the reason and fail in one statement.
bool VehicleLoadFailed(const CVehicle& vehicle, const char* reason)
{
    KW50::LogWrite(KW50::str::Format("The saved vehicle %s %s; the battle cannot be loaded.",
                                     vehicle.name.CStr(), reason));
    return false;
}

// Whether the path names its destination and its next step: both end segments have a step.
bool HasSavedEnds(const tPath& driven)
{
    return !driven.empty() && !driven.front().steps.empty() && !driven.back().steps.empty();
}
} // namespace

void CVehicle::Save(SaveFile& file) const
{
    // Load does not read this number, so it has to be taken from the file before Load is called.
    file.WriteUInt32(static_cast<uint32_t>(kSaveKind));
    ICombatObject::Save(file);
    file.WriteInt32(sprite ? sprite->GetDepth() : 0);
    file.WriteInt32(sprite ? sprite->level : level);
    WritePoint(file, tile);
    WriteFileString(typeName, file);
    file.WriteByte(armour ? 1 : 0);
    if (armour)
        armour->Save(file);
    for (const CWeapon* weapon : weapons)
    {
        // An empty name stands for an empty slot and is not followed by an ammunition count. Load
        // relies on the same rule to stay in step with the file.
        WriteFileString(weapon ? weapon->GetName() : KW50::str(), file);
        if (weapon)
            file.WriteInt32(weapon->ammoCount);
    }
    file.WriteInt32(baseAP);
    file.WriteInt32(baseHitPoints);
    file.WriteFloat(accuracy);
    file.WriteInt32(reflexes);
    file.WriteFloat(auxFactor);
    file.WriteInt32(heavyStat);
    file.WriteInt32(size);
    file.WriteInt32(state);
    file.WriteInt32(selectedWeapon);
    file.WriteFloat(fireTimer);
    const CGroundCombat* groundCombat = CGroundCombat::GetInstance();
    // A pointer would mean nothing in a later session, so the vehicle's index is stored, or -1 for
    // none.
    file.WriteInt32(campaignVehicle && groundCombat ? groundCombat->GetVehicleIndex(campaignVehicle) : -1);
    WriteVec(file, stepPosition);
    WriteVec(file, stepDirection);
    file.WriteByte(stepping);
    WriteVec(file, stepTarget);
    file.WriteInt32(stepPhase);
    WritePathStop(file, pathStopLevel, pathStopTile, pathStopSteps, path, HasSavedEnds(path));
    WriteStepTiles(file, *this);
}

bool CVehicle::Load(SaveFile& file)
{
    placedOnMap = 1;
    canSeeOnLoad = 0;
    if (!ICombatObject::Load(file))
        return false;
    int32_t spriteLayer = 0;
    int32_t spriteLevel = 0;
    if (!file.ReadInt32(spriteLayer) || !file.ReadInt32(spriteLevel) || !ReadPoint(file, tile))
        return VehicleLoadFailed(*this, "is cut short");
    level = spriteLevel;
    ReadFileString(file, typeName);
    uint8_t withArmour = 0;
    if (!file.ReadByte(withArmour))
        return VehicleLoadFailed(*this, "is cut short");
    if (withArmour)
    {
        // The armour is read into a temporary object and copied to the vehicle only when its
        // record is whole.
        CVehicleArmour saved{KW50::str()};
        if (!saved.Load(file))
            return VehicleLoadFailed(*this, "has a damaged armour record");
        armour = CopyVehicleArmour(saved);
    }
    // Names and counts are held back here because the weapons are set only after the sprite
    // exists, and the name in slot 0 helps to choose the sprite set.
    std::array<KW50::str, kWeaponCount> weaponNames;
    std::array<int32_t, kWeaponCount> ammoCounts{};
    for (size_t slot = 0; slot < weaponNames.size(); ++slot)
    {
        ReadFileString(file, weaponNames[slot]);
        if (!weaponNames[slot].IsEmpty())
            file.ReadInt32(ammoCounts[slot]);
    }
    file.ReadInt32(baseAP);
    file.ReadInt32(baseHitPoints);
    file.ReadFloat(accuracy);
    file.ReadInt32(reflexes);
    file.ReadFloat(auxFactor);
    file.ReadInt32(heavyStat);
    file.ReadInt32(size);
    // The reads above are not checked one by one; this test catches a record that ended in any of
    // them.
    if (!file.IsGood())
        return VehicleLoadFailed(*this, "is cut short");
    if (size < 1 || size > kVehicleRecordMaxSize)
    {
        const int32_t savedSize = size;
        // The bad size is replaced before returning, so that the rejected vehicle does not keep a
        // footprint of that size.
        size = 1;
        return VehicleLoadFailed(*this, KW50::str::Format("has the impossible size %d", savedSize).CStr());
    }

    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (map && (side == kSidePlayer || side == kSideAI))
    {
        CSpectreContainer* definitions = CSpectreContainer::GetInstance();
        const KW50::str body = VehicleSpriteSetName(typeName, weaponNames[0]);
        sprite = CreateTileSprite(map, this, definitions ? definitions->Get(body) : nullptr,
                                  side == kSidePlayer ? kVehicleRecordPlayerSpriteKind
                                                      : kVehicleRecordAISpriteKind,
                                  spriteLayer, level, AnchorTile(tile), true);
    }
    for (int32_t slot = 0; slot < kWeaponCount; ++slot)
    {
        const auto index = static_cast<size_t>(slot);
        if (weaponNames[index].IsEmpty())
            continue;
        SetWeapon(slot, weaponNames[index]);
        // A saved count is kept within the clip: with a clip of 30, a count of 45 becomes 30 and
        // one of -3 becomes 0.
        if (CWeapon* weapon = weapons[index])
            weapon->SetAmmoCount(std::clamp(ammoCounts[index], 0, weapon->props->clipSize));
    }

    file.ReadInt32(state);
    file.ReadInt32(selectedWeapon);
    file.ReadFloat(fireTimer);
    // The pending item is found again through its slot, so the weapons must be in place by now.
    // Any index other than 0 or 1 leaves it null, and UpdateFiring then drops the shot.
    pendingItem = pendingHandIndex == 0 || pendingHandIndex == 1
                      ? weapons[static_cast<size_t>(pendingHandIndex)]
                      : nullptr;
    int32_t vehicleIndex = -1;
    file.ReadInt32(vehicleIndex);
    const CGroundCombat* groundCombat = CGroundCombat::GetInstance();
    campaignVehicle =
        vehicleIndex >= 0 && groundCombat ? groundCombat->GetVehicleByIndex(vehicleIndex) : nullptr;
    ReadVec(file, stepPosition);
    ReadVec(file, stepDirection);
    file.ReadByte(stepping);
    ReadVec(file, stepTarget);
    file.ReadInt32(stepPhase);
    bool withPath = false;
    tSavedPathEnds ends{};
    if (!ReadPathStop(file, pathStopLevel, pathStopTile, pathStopSteps, withPath, ends))
        return VehicleLoadFailed(*this, "is cut short");
    path.clear();
    CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    // The drive is searched again from its next step to its destination.
    if (withPath && grid &&
        grid->FindPathForUnit(this, ends[3], ends[4], ends[5], ends[0], ends[1], ends[2], false, false))
        grid->GetPath(path, false);
    ReadStepTiles(file, *this);
    if (!file.IsGood())
        return VehicleLoadFailed(*this, "is cut short");

    // In phase 1 the vehicle was between two tiles, so its exact point is restored. Otherwise the
    // cursor goes to the tile's own point, from which AdvanceStep will start the next step.
    if (stepPhase == 1)
    {
        pathCursor = stepPosition;
        if (sprite)
            sprite->SetScreenPosition(
                KW50::TVec2(stepPosition.x, stepPosition.y - static_cast<float>(SpriteLift())));
    }
    else if (map)
    {
        pathCursor = map->TileToScreen(level, tile.x, tile.y);
    }
    CreateShadow();
    return true;
}

// Completes what Load began and needs its results: state, path, sprite and the tiles of a step
// under way. Vehicles that are gone, wrecked or still fighting are treated differently.
void CVehicle::AfterLoad()
{
    canSeeOnLoad = 1;
    if (state == kStateGone || leftBattlefield)
    {
        HideSprites();
        // Such a vehicle holds no tiles, and the cleared flag keeps a later SetPosition from
        // freeing cells that may belong to another unit.
        if (leftBattlefield)
            placedOnMap = 0;
        return;
    }
    UpdateSpriteSet();
    if (state == kStateWreck)
    {
        if (sprite)
            sprite->PlayAnimation(DeathAnimationName(facing));
        if (shadowSprite)
            shadowSprite->PlayAnimation(ShadowAnimationName(facing));
        // The wreck held its footprint in play; a restored battle blocks the same tiles.
        SetOccupiedTiles(level, tile, true);
        placedOnMap = 1;
        // A wreck gets neither vision nor an engine sound.
        return;
    }
    {
        if (sprite)
            sprite->PlayAnimation(IdleAnimationName(facing));
        if (shadowSprite)
            shadowSprite->PlayAnimation(ShadowAnimationName(facing));
        // Standing or waiting, or with no tile being entered, the vehicle holds only the tiles it
        // is on.
        if (path.empty() || state == kStateWaiting || enteringLevel < 0)
        {
            SetOccupiedTiles(level, tile, true);
            placedOnMap = 1;
        }
        else
        {
            SetOccupiedTiles(enteringLevel, enteringTile, true);
            // A step was under way: the footprint being left is still held.
            const bool midStep = leavingLevel >= 0;
            if (midStep)
                SetOccupiedTiles(leavingLevel, leavingTile, true);
            // During a step the flag is off, just as DriveAlongPath leaves it. AdvanceStep sets it
            // again when it frees the old footprint.
            placedOnMap = midStep ? 0 : 1;
        }
        UpdateVision(level, tile);
    }
    if (const CVehicleProps* types = CVehicleProps::GetInstance())
    {
        // The engine sound is not part of the record. It is looked up by type, and a type without
        // an entry gets an empty cue.
        const tVehicleProps* props = types->Find(typeName);
        engineSound = props ? props->engineSound : KW50::str();
    }
}

} // namespace Skarvelans
