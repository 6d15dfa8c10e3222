/*
 * Writes a tile sprite to a save stream and rebuilds it from one. The definition name comes first,
 * and loading resolves it to a definition before the remaining fields are read into a plain
 * struct. Only a complete record lying inside the map becomes a sprite, which then gets its
 * fields, its state, its place in the map's cells, its light, its decal and its overlay, in that
 * order. Fields carry no tags, so writer and reader must keep the same order, with a version test
 * around whatever older saves lack.
 */
#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr char kDamagedStateName[] = "damaged";
constexpr char kDestroyedStateName[] = "destroyed";
// The draw-order point of a placed overlay: behind what stands in the middle of its tile.
constexpr float kOverlaySortPoint = 0.3f;
// The player's visible flag of a cell, which older saves take for the live flags.
constexpr size_t kPlayerVisibleFlag = 2;

// Every field of a record after the definition name, as stored.
struct tTileSpriteRecord
{
    int32_t kind = 0;
    int32_t layer = 0;
    int32_t level = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t seen = 0;
    uint8_t notCutAway = 0;
    uint8_t shown = 0;
    float lightLevel = 0.0f;
    float targetLightLevel = 0.0f;
    str actualState;
    str seenState;
    uint8_t liveFlags[2] = {0, 0};
    // Tells stored flags of 0 from flags the save never held; Load derives the latter from the
    // map.
    bool hasLiveFlags = false;
    int32_t hitPoints = 0;
    uint8_t destroyed = 0;
    uint8_t hasDecal = 0;
    str overlayName;
    int32_t pendingOverlayOp = 0;
    uint8_t insideOnly = 0;
};

// Must mirror Save field by field after the name: one extra or missing read shifts every later
// value.
bool ReadRecord(SaveFile& file, tTileSpriteRecord& record)
{
    file.ReadInt32(record.kind);
    file.ReadInt32(record.layer);
    file.ReadInt32(record.level);
    file.ReadInt32(record.x);
    file.ReadInt32(record.y);
    file.ReadByte(record.seen);
    file.ReadByte(record.notCutAway);
    file.ReadByte(record.shown);
    file.ReadFloat(record.lightLevel);
    file.ReadFloat(record.targetLightLevel);
    ReadFileString(file, record.actualState);
    // Older records hold one state name, which then serves as both the actual and the seen state.
    if (file.version >= CTileSprite::kSeenStateSaveVersion)
    {
        ReadFileString(file, record.seenState);
        file.ReadByte(record.liveFlags[0]);
        file.ReadByte(record.liveFlags[1]);
        record.hasLiveFlags = true;
    }
    else
        record.seenState = record.actualState;
    file.ReadInt32(record.hitPoints);
    file.ReadByte(record.destroyed);
    file.ReadByte(record.hasDecal);
    ReadFileString(file, record.overlayName);
    // In an older record the next byte is already insideOnly, so nothing is read here and the
    // operation stays 0.
    if (file.version >= CTileSprite::kSeenStateSaveVersion)
        file.ReadInt32(record.pendingOverlayOp);
    file.ReadByte(record.insideOnly);
    // The single reads go unchecked; this one test decides whether the whole record counts.
    return file.IsGood();
}

} // namespace

void CTileSprite::Save(SaveFile& file) const
{
    // A sprite without a definition writes an empty name, which LoadRecord takes as "none" without
    // logging.
    WriteFileString(definition ? definition->GetFileName() : str(), file);
    file.WriteInt32(kind);
    file.WriteInt32(GetDepth());
    file.WriteInt32(level);
    file.WriteInt32(tile.x);
    file.WriteInt32(tile.y);
    file.WriteByte(seen);
    file.WriteByte(notCutAway);
    file.WriteByte(IsVisible() ? 1 : 0);
    file.WriteFloat(lightLevel);
    file.WriteFloat(targetLightLevel);
    WriteFileString(stateNames[0], file);
    WriteFileString(stateNames[1], file);
    file.WriteByte(stateLive[0]);
    file.WriteByte(stateLive[1]);
    file.WriteInt32(hitPoints);
    file.WriteByte(destroyed);
    file.WriteByte(decal ? 1 : 0);
    WriteFileString(overlayName, file);
    file.WriteInt32(pendingOverlayOp);
    file.WriteByte(insideOnly);
}

// An unknown definition does not end the load: Load still consumes the record's fields, leaving
// the stream at whatever follows.
std::shared_ptr<CTileSprite> CTileSprite::LoadRecord(CBattleMap* onMap, SaveFile& file)
{
    str name;
    ReadFileString(file, name);
    if (!file.IsGood())
    {
        KW50::LogWrite("Saved tile sprite: the record ends before its definition name.");
        return nullptr;
    }
    CSpectre* spectre = nullptr;
    if (!name.IsEmpty())
    {
        // The cache checks the name before it becomes a path.
        CSpectreContainer* cache = CSpectreContainer::GetInstance();
        spectre = cache ? cache->Get(name) : nullptr;
        if (!spectre)
            KW50::LogWrite(
                str::Format("Saved tile sprite: no tile-object definition \"%s\"; the sprite is loaded "
                            "without one.",
                            name.CStr()));
    }
    return Load(onMap, spectre, file);
}

// Expects the stream just past the definition name. Without a map, the bounds check and the cell
// registration are skipped; without a definition, so are the seen-state step and the overlay sort
// point.
std::shared_ptr<CTileSprite> CTileSprite::Load(CBattleMap* onMap, CSpectre* spectre, SaveFile& file)
{
    // The whole record is read before the sprite touches the map, so that a record cut short changes
    // nothing.
    tTileSpriteRecord record;
    if (!ReadRecord(file, record))
    {
        KW50::LogWrite("Saved tile sprite: the record is cut short; the sprite is left out.");
        return nullptr;
    }
    // A sprite stands on a cell of the map; one beyond it would be drawn and listed out of every grid.
    if (onMap && !onMap->IsInside(record.level, record.x, record.y))
    {
        KW50::LogWrite(str::Format("Saved tile sprite: it lies at (%d, %d) on level %d, outside the map; the "
                                   "battle map cannot be loaded.",
                                   record.x, record.y, record.level));
        return nullptr;
    }
    auto sprite = std::make_shared<CTileSprite>(record.layer, record.kind);
    sprite->map = onMap;
    sprite->level = record.level;
    sprite->tile = KW50::TPoint(record.x, record.y);
    sprite->seen = record.seen;
    sprite->notCutAway = record.notCutAway;
    // The qualified call runs the base class's version, bypassing any override.
    sprite->TSprite::SetVisible(record.shown != 0);
    sprite->lightLevel = record.lightLevel;
    sprite->targetLightLevel = record.targetLightLevel;
    sprite->cull = 1;
    sprite->userData = nullptr;
    sprite->definition = spectre;
    sprite->stateNames = {record.actualState, record.seenState};
    if (record.hasLiveFlags)
        sprite->stateLive = {record.liveFlags[0], record.liveFlags[1]};
    else
    {
        // Older saves knew one state: it is live where the player saw the cell.
        uint8_t live = 1;
        // Both states share the one flag: a cell holding 0 gives {0, 0}. Without a map, both stay
        // 1.
        if (onMap && onMap->IsInside(record.level, record.x, record.y))
            live = onMap->GetCell(record.level, record.y, record.x).flags[kPlayerVisibleFlag];
        sprite->stateLive = {live, live};
    }
    sprite->hitPoints = record.hitPoints;
    sprite->destroyed = record.destroyed;
    // Not stored in the record, so it is worked out again once the definition is set.
    sprite->maxHitPoints = sprite->ComputeMaxHitPoints();

    sprite->SetState(sprite->stateNames[0]);
    if (spectre && !sprite->IsStateInView())
        sprite->ApplySeenState();
    if (onMap)
    {
        onMap->RemoveSpriteFromCells(true, sprite);
        sprite->SetTilePosition(record.level, record.x, record.y);
        sprite->SetDepth(record.layer, true);
        // Added only after position and depth are final.
        onMap->AddSpriteToCells(sprite);
    }
    sprite->RegisterLight(sprite->SeenState());
    // Lives until the function returns, so the decal and overlay steps run within its scope.
    BattleMutexGuard guard;
    if (record.hasDecal)
    {
        // The record says only that a decal existed; the actual state picks which. Any other state
        // gets none, even with the flag set.
        if (sprite->stateNames[0] == kDamagedStateName)
            sprite->AddDamagedDecal();
        else if (sprite->stateNames[0] == kDestroyedStateName)
            sprite->AddDestroyedDecal();
    }
    sprite->overlayName = record.overlayName;
    sprite->pendingOverlayOp = record.pendingOverlayOp;
    // A pending kOverlayMake is left pending, with the name kept, instead of being carried out
    // here.
    if (sprite->pendingOverlayOp != kOverlayMake && !sprite->overlayName.IsEmpty())
        sprite->MakeOverlay(sprite->overlayName);
    const tSpectreState* whole = spectre ? spectre->GetDefaultState() : nullptr;
    if (whole && whole->isOverlay)
        sprite->SetSortPoint(kOverlaySortPoint);
    sprite->insideOnly = record.insideOnly;
    return sprite;
}

} // namespace Skarvelans
