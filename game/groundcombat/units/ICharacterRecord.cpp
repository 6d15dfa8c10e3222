/*
 * Writes a battle character to a save file and rebuilds it in two stages. The record has no field
 * names, so Load must read the fields in exactly the order Save writes them, with version tests
 * for fields that older saves lack or store differently. Load restores values, items, sprite and
 * movement, but keeps reaction targets as unit indices. AfterLoad then turns those indices into
 * pointers and puts the unit on the map, so it must follow Load, at a point where the other units
 * can be looked up.
 */
#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/CreateItemFromSave.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/UnitRecordFields.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/model/Soldier.h"

#include <cstring>

namespace Skarvelans
{

namespace
{
// Saves older than this hold no bleeding cause and keep the killer's team in one byte.
constexpr int32_t kTeamCodesSaveVersion = 46;
// Older saves have no bodyWasDestroyed byte; reading one would shift every field after it.
constexpr int32_t kBodyWasDestroyedSaveVersion = 74;
// Older saves end a movement segment after its value field, without c, value2 and value3.
constexpr int32_t kFullSegmentSaveVersion = 75;
// Sprite kinds of the two sides' units.
constexpr int32_t kRecordPlayerSpriteKind = 1;
constexpr int32_t kRecordAISpriteKind = 2;
// No saved list comes near this many entries; a larger count means a damaged file.
constexpr int32_t kMaxSavedEntries = 1 << 16;
// The sizes from here on are those of one entry on file and go to ReadCount with the entry limit.
// They must change together with what Save writes: a reaction target is three 4-byte integers, so
// 12.
constexpr size_t kReactionTargetBytes = 12;
constexpr size_t kSegmentBytesBefore75 = 30;
// The 11 bytes beyond the older size are c, value2 and value3.
constexpr size_t kSegmentBytes = 41;
constexpr size_t kPathMarkBytes = 24;
constexpr size_t kUnitEventBytes = 12;
constexpr int32_t kSegmentVault = 1;
constexpr const char* kTeleportationAbility = "Teleportation";

// Whether the path is worth saving: it has a step, and its two ends are not the same place.
bool IsSavedPath(const tPath& walked)
{
    // front and back may not be called on an empty path or an empty step list, so this comes
    // first.
    if (walked.empty() || walked.front().steps.empty() || walked.back().steps.empty())
        return false;
    const tPathStep& first = walked.front().steps.front();
    const tPathStep& last = walked.back().steps.back();
    // A walk with a single step has the same first and last step, so it is not saved either.
    return !(walked.front().level == walked.back().level && first.x == last.x && first.y == last.y);
}

// Always returns false, so that a caller can log and fail in one return statement.
bool LoadFailed(const ICharacter& character)
{
    KW50::LogWrite(
        KW50::str::Format("The saved character %s is cut short or damaged; the battle cannot be loaded.",
                          character.name.CStr()));
    return false;
}

// Hidden as a body's sprite is: it no longer shows, whatever the player sees of its tile.
void HideUnitSprite(const std::shared_ptr<CTileSprite>& hidden)
{
    // The qualified call runs the base sprite's own SetVisible, even where CTileSprite has its
    // own.
    if (hidden)
        hidden->KW50::TSprite::SetVisible(false);
}
} // namespace

// Gives -1 when there is no soldier or no battle; Save and LoadUnitEvents both take a negative
// index to mean that no soldier entries follow.
int32_t ICharacter::GetSavedSoldierIndex() const
{
    const CGroundCombat* groundCombat = CGroundCombat::GetInstance();
    return soldier && groundCombat ? groundCombat->GetSoldierIndex(soldier) : -1;
}

// The order of these writes is the file format. A field added, dropped or moved here needs the
// same change in Load, with a version test or a section tag so that older saves still read.
void ICharacter::Save(SaveFile& file) const
{
    ICombatObject::Save(file);
    // Load hands this depth to CreateTileSprite as the layer; a unit without a sprite stores 0.
    file.WriteInt32(sprite ? sprite->GetDepth() : 0);
    file.WriteInt32(level);
    WritePoint(file, tile);
    // A presence byte goes before each optional part, so that the reader knows whether a record
    // follows.
    file.WriteByte(armour ? 1 : 0);
    if (armour)
        armour->Save(file);
    // Hand slot 1 comes first.
    for (int32_t slot : {1, 0})
    {
        const IItem* held = handItems[static_cast<size_t>(slot)];
        file.WriteByte(held ? 1 : 0);
        if (held)
            held->Save(file);
    }
    file.WriteFloat(stats.accuracy);
    file.WriteFloat(stats.strength);
    file.WriteInt32(stats.bravery);
    file.WriteInt32(stats.reflexes);
    file.WriteInt32(stats.size);
    file.WriteInt32(stats.hitPoints);
    file.WriteInt32(stats.actionPoints);
    WriteFileString(stats.abilities, file);
    // The drain is written only behind its tag; Load looks for the tag and takes 0 when it is
    // absent.
    if (file.WriteSectionTag(kNextTurnApDrainTag))
        file.WriteInt32(nextTurnApDrain);
    file.WriteInt32(state);
    file.WriteInt32(rank);
    file.WriteInt32(stunPoints);
    file.WriteByte(isStunned);
    file.WriteInt32(morale);
    file.WriteInt32(moraleBonus);
    file.WriteInt32(bleedingWounds);
    file.WriteInt32(bleedingCause);
    file.WriteByte(isKneeling);
    file.WriteByte(besideDoor);
    file.WriteInt32(suppressionPoints);
    file.WriteFloat(actionTimer);
    // Kept in a local because it also decides, at the end of the record, whether the soldier's
    // entries are written.
    const int32_t soldierIndex = GetSavedSoldierIndex();
    file.WriteInt32(soldierIndex);
    file.WriteByte(panickingThisTurn);
    file.WriteByte(panicMessageShown);
    file.WriteInt32(fleeState);
    file.WriteInt32(panicState);
    file.WriteInt32(static_cast<int32_t>(reactionTargets.size()));
    for (const tReactionTarget& target : reactionTargets)
    {
        // A pointer means nothing in a file, so the unit's index is stored; AfterLoad looks the
        // unit up again.
        file.WriteInt32(combatWindow ? combatWindow->GetPlayerUnitIndex(target.unit) : -1);
        file.WriteInt32(target.value1);
        file.WriteInt32(target.value2);
    }
    // No count is written, so the number of counters is part of the format: one more would shift
    // all that follows.
    for (int32_t counter : experienceCounters)
        file.WriteInt32(counter);
    file.WriteFloat(carriedLoad);
    file.WriteInt32(killCount);
    file.WriteInt32(killerTeam);
    file.WriteByte(bodyFlags[0]);
    file.WriteByte(bodyFlags[1]);
    file.WriteByte(loseAPNextTurn);
    file.WriteByte(replacedByTwin);
    file.WriteByte(bodyWasDestroyed);
    file.WriteByte(pendingDoorOpen);
    file.WriteInt32(moveTargetLevel);
    WritePoint(file, moveTargetTile);
    WriteVec(file, moveFrom);
    WriteVec(file, moveTo);
    file.WriteByte(moveFlag);
    file.WriteInt32(moveSteps);
    file.WriteInt32(static_cast<int32_t>(actionQueue.size()));
    // The fields up to value make up the older, shorter segment; the three after it belong to the
    // full one.
    for (const tMovementSegment& segment : actionQueue)
    {
        file.WriteInt32(segment.kind);
        WriteVec(file, segment.target);
        file.WriteByte(segment.flag);
        WriteVec(file, segment.target2);
        file.WriteBytes(segment.b.data(), segment.b.size());
        file.WriteInt32(segment.value);
        file.WriteBytes(segment.c.data(), segment.c.size());
        file.WriteFloat(segment.value2);
        file.WriteInt32(segment.value3);
    }
    file.WriteInt32(actionQueueValue);
    // The steps themselves are not restored from the file; LoadMovement searches the walk again
    // from the saved ends.
    WritePathStop(file, pathStopLevel, pathStopTile, pathStopSteps, path, IsSavedPath(path));
    WriteStepTiles(file, *this);
    file.WriteInt32(static_cast<int32_t>(pathMarks.size()));
    for (const tPathMark& mark : pathMarks)
    {
        file.WriteInt32(mark.level);
        WritePoint(file, mark.tile);
        file.WriteInt32(mark.heightOffset);
        file.WriteInt32(mark.secondLevel);
        file.WriteInt32(mark.secondHeightOffset);
    }
    // The reader only expects the soldier's entries after an index it can see.
    if (soldierIndex >= 0)
    {
        file.WriteInt32(static_cast<int32_t>(soldier->unitEvents.size()));
        for (const SoldierUnitEvent& entry : soldier->unitEvents)
        {
            file.WriteInt32(entry.value1);
            file.WriteInt32(entry.value2);
            file.WriteInt32(entry.unitIndex);
        }
    }
}

// An empty hand is a success and leaves the slot as it was. False means that the file gave no
// presence byte or no item could be made.
bool ICharacter::LoadHandItem(SaveFile& file, int32_t slot)
{
    uint8_t held = 0;
    if (!file.ReadByte(held))
        return false;
    if (!held)
        return true;
    IItem* item = CreateItemFromSave(file);
    if (!item)
        return false;
    // The item's record put it on the ground; in a hand it lies in no cell and belongs to the character.
    item->RemoveFromGround();
    // A reference to the slot, so that the former item is freed and the new one takes its place.
    // The character owns what its hands hold.
    IItem*& hand = handItems[static_cast<size_t>(slot)];
    delete hand;
    hand = item;
    return true;
}

// Restores the segment queue, the walk and the path marks, in the order Save wrote them. Queue and
// walk belong together: if no walk can be found again, the queue is emptied too, and the unit
// stands still.
bool ICharacter::LoadMovement(SaveFile& file)
{
    const bool fullSegments = file.version >= kFullSegmentSaveVersion;
    int32_t count = 0;
    if (!file.ReadCount(count, kMaxSavedEntries, fullSegments ? kSegmentBytes : kSegmentBytesBefore75))
        return false;
    actionQueue.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        // A new segment for each entry, so that in a shorter, older record the last three fields
        // keep their starting values instead of those of the entry before.
        tMovementSegment segment;
        file.ReadInt32(segment.kind);
        ReadVec(file, segment.target);
        file.ReadByte(segment.flag);
        ReadVec(file, segment.target2);
        file.ReadBytes(segment.b.data(), segment.b.size());
        file.ReadInt32(segment.value);
        if (fullSegments)
        {
            file.ReadBytes(segment.c.data(), segment.c.size());
            file.ReadFloat(segment.value2);
            file.ReadInt32(segment.value3);
        }
        // leadInDone is not in the file; a loaded vault segment counts as past its lead-in.
        if (segment.kind == kSegmentVault)
            segment.leadInDone = 1;
        actionQueue.push_back(segment);
    }
    file.ReadInt32(actionQueueValue);
    bool withPath = false;
    tSavedPathEnds ends{};
    if (!ReadPathStop(file, pathStopLevel, pathStopTile, pathStopSteps, withPath, ends))
        return false;
    path.clear();
    // Without a combat window there is no grid, the path stays empty and the queue is dropped
    // below.
    CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    // The walk is searched again from its next tile to its destination; outside the grid it finds nothing.
    if (withPath && grid &&
        grid->FindPathForUnit(this, ends[3], ends[4], ends[5], ends[0], ends[1], ends[2], false, false))
        grid->GetPath(path, HasAbility(kTeleportationAbility));
    // Segments without a path have nothing to follow. The value 0 also makes Load take the cursor
    // from the sprite rather than from moveFrom.
    if (path.empty())
    {
        actionQueueValue = 0;
        actionQueue.clear();
    }
    ReadStepTiles(file, *this);
    // A negative level means that no tile is being left. Without a path no step is under way, so
    // the tile is given up.
    if (leavingLevel >= 0 && path.empty())
    {
        leavingLevel = -1;
        leavingTile = KW50::TPoint(-1, -1);
    }
    if (!file.ReadCount(count, kMaxSavedEntries, kPathMarkBytes))
        return false;
    pathMarks.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        tPathMark mark;
        file.ReadInt32(mark.level);
        ReadPoint(file, mark.tile);
        file.ReadInt32(mark.heightOffset);
        file.ReadInt32(mark.secondLevel);
        file.ReadInt32(mark.secondHeightOffset);
        pathMarks.push_back(mark);
    }
    // The single reads above are not tested one by one; this answers for them.
    return file.IsGood();
}

// Must be called last, since Save puts these entries at the end of the record, and only for an
// index of 0 or more.
bool ICharacter::LoadUnitEvents(SaveFile& file, int32_t soldierIndex)
{
    if (soldierIndex < 0)
        return true;
    int32_t count = 0;
    if (!file.ReadCount(count, kMaxSavedEntries, kUnitEventBytes))
        return false;
    // Read into a local list first, so that a file cut short adds nothing to the soldier.
    std::vector<SoldierUnitEvent> entries(static_cast<size_t>(count));
    for (SoldierUnitEvent& entry : entries)
    {
        file.ReadInt32(entry.value1);
        file.ReadInt32(entry.value2);
        file.ReadInt32(entry.unitIndex);
    }
    if (!file.IsGood())
        return false;
    // The entries are added behind those the soldier already has; they do not replace them.
    if (soldier)
        soldier->unitEvents.insert(soldier->unitEvents.end(), entries.begin(), entries.end());
    else if (!entries.empty())
        KW50::LogWrite(
            KW50::str::Format("The saved character %s names soldier %d, who is gone; %d battle record "
                              "entries are dropped.",
                              name.CStr(), soldierIndex, count));
    return true;
}

// Reads the record in Save's order and returns false at the first part that cannot be used.
// Targets have no unit pointers and the unit takes no tiles until AfterLoad has run.
bool ICharacter::Load(SaveFile& file)
{
    placedOnMap = 0;
    canSeeOnLoad = 0;
    if (!ICombatObject::Load(file))
        return false;
    int32_t spriteLayer = 0;
    if (!file.ReadInt32(spriteLayer) || !file.ReadInt32(level) || !ReadPoint(file, tile))
        return LoadFailed(*this);
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    // A unit stands on the map; a tile beyond it would place its sprite and its cells out of every grid.
    if (map && !map->IsInside(level, tile.x, tile.y))
        return LoadFailed(*this);
    // Only units of the two sides get a sprite here, so the code below has to allow for its
    // absence.
    if (map && (side == kSidePlayer || side == kSideAI))
        sprite = CreateTileSprite(map, this, nullptr,
                                  side == kSidePlayer ? kRecordPlayerSpriteKind : kRecordAISpriteKind,
                                  spriteLayer, level, tile, true);

    uint8_t withArmour = 0;
    if (!file.ReadByte(withArmour))
        return LoadFailed(*this);
    if (withArmour)
    {
        CArmour worn;
        if (!worn.Load(file))
            return LoadFailed(*this);
        SetArmour(&worn, true);
    }
    if (!LoadHandItem(file, 1) || !LoadHandItem(file, 0))
        return LoadFailed(*this);

    file.ReadFloat(stats.accuracy);
    file.ReadFloat(stats.strength);
    file.ReadInt32(stats.bravery);
    file.ReadInt32(stats.reflexes);
    // The range is tested only when the read worked; a failed read is left to the IsGood test
    // before LoadMovement.
    if (file.ReadInt32(stats.size) && (stats.size < 1 || stats.size > kMaxUnitSize))
    {
        KW50::LogWrite(KW50::str::Format("The saved character %s is %d tiles wide, outside 1 to %d.",
                                         name.CStr(), stats.size, kMaxUnitSize));
        return LoadFailed(*this);
    }
    file.ReadInt32(stats.hitPoints);
    file.ReadInt32(stats.actionPoints);
    ReadFileString(file, stats.abilities);
    nextTurnApDrain = 0;
    if (file.HasSectionTag(kNextTurnApDrainTag))
    {
        // HasSectionTag leaves the tag in place, so its text and frame have to be skipped to reach
        // the value.
        file.Skip(std::strlen(kNextTurnApDrainTag) + kSectionTagFrameBytes);
        file.ReadInt32(nextTurnApDrain);
    }
    file.ReadInt32(state);
    file.ReadInt32(rank);
    file.ReadInt32(stunPoints);
    file.ReadByte(isStunned);
    file.ReadInt32(morale);
    file.ReadInt32(moraleBonus);
    file.ReadInt32(bleedingWounds);
    // The default for older saves, which hold no cause.
    bleedingCause = kTeamNone;
    if (file.version >= kTeamCodesSaveVersion)
        file.ReadInt32(bleedingCause);
    file.ReadByte(isKneeling);
    file.ReadByte(besideDoor);
    file.ReadInt32(suppressionPoints);
    file.ReadFloat(actionTimer);
    // Needs the hand items, so it must come after both LoadHandItem calls. An index other than 0
    // or 1 means no pending item.
    pendingItem = pendingHandIndex == 0 || pendingHandIndex == 1 ? GetItemInSlot(pendingHandIndex) : nullptr;
    int32_t soldierIndex = -1;
    file.ReadInt32(soldierIndex);
    const CGroundCombat* groundCombat = CGroundCombat::GetInstance();
    soldier = soldierIndex >= 0 && groundCombat ? groundCombat->GetSoldierByIndex(soldierIndex) : nullptr;
    file.ReadByte(panickingThisTurn);
    file.ReadByte(panicMessageShown);
    file.ReadInt32(fleeState);
    file.ReadInt32(panicState);

    int32_t count = 0;
    if (!file.ReadCount(count, kMaxSavedEntries, kReactionTargetBytes))
        return LoadFailed(*this);
    // Both lists have the same length and order: entry i waits without a unit while its saved
    // index sits at place i of the other list.
    reactionTargets.assign(static_cast<size_t>(count), tReactionTarget{});
    m_savedReactionTargets.assign(static_cast<size_t>(count), -1);
    for (size_t i = 0; i < reactionTargets.size(); ++i)
    {
        file.ReadInt32(m_savedReactionTargets[i]);
        file.ReadInt32(reactionTargets[i].value1);
        file.ReadInt32(reactionTargets[i].value2);
    }
    for (int32_t& counter : experienceCounters)
        file.ReadInt32(counter);
    file.ReadFloat(carriedLoad);
    file.ReadInt32(killCount);
    if (file.version >= kTeamCodesSaveVersion)
    {
        file.ReadInt32(killerTeam);
    }
    else
    {
        // Older saves only tell whether aliens made the kill: a nonzero byte becomes kTeamAliens,
        // 0 becomes kTeamNone.
        uint8_t byAliens = 0;
        file.ReadByte(byAliens);
        killerTeam = byAliens ? kTeamAliens : kTeamNone;
    }
    file.ReadByte(bodyFlags[0]);
    file.ReadByte(bodyFlags[1]);
    file.ReadByte(loseAPNextTurn);
    file.ReadByte(replacedByTwin);
    if (file.version >= kBodyWasDestroyedSaveVersion)
        file.ReadByte(bodyWasDestroyed);
    file.ReadByte(pendingDoorOpen);
    file.ReadInt32(moveTargetLevel);
    ReadPoint(file, moveTargetTile);
    ReadVec(file, moveFrom);
    ReadVec(file, moveTo);
    file.ReadByte(moveFlag);
    file.ReadInt32(moveSteps);
    // Testing the file first keeps LoadMovement from searching a path with values from a failed
    // read.
    if (!file.IsGood() || !LoadMovement(file))
        return LoadFailed(*this);

    // Must follow LoadMovement, which may have reset this value to 0. At 1 the sprite is put at
    // moveFrom; otherwise the cursor takes the sprite's own position.
    if (actionQueueValue == 1)
    {
        pathCursor = moveFrom;
        if (sprite)
            sprite->SetScreenPosition(moveFrom);
    }
    else if (sprite)
    {
        pathCursor = sprite->screenPos;
    }
    CreateShadowSprite();
    if (!LoadUnitEvents(file, soldierIndex))
        return LoadFailed(*this);
    return true;
}

// Call it once after each Load: the index list is cleared here, so a second call would shrink
// reactionTargets to nothing.
void ICharacter::AfterLoad()
{
    reactionTargets.resize(m_savedReactionTargets.size());
    for (size_t i = 0; i < m_savedReactionTargets.size(); ++i)
        reactionTargets[i].unit =
            combatWindow ? combatWindow->GetUnitByIndex(m_savedReactionTargets[i]) : nullptr;
    m_savedReactionTargets.clear();
    canSeeOnLoad = 1;
    // A unit that has left stays hidden and takes no tiles, and the vision update is skipped.
    if (leftBattlefield)
    {
        HideUnitSprite(sprite);
        HideUnitSprite(shadowSprite);
        HideUnitSprite(suppressionIcon);
        placedOnMap = 0;
        return;
    }
    UpdateSpriteSet();
    // The same holds for a unit whose twin stands in for it: it is hidden and must not take tiles
    // as well.
    if (replacedByTwin)
    {
        PlayIdleAnimations();
        HideUnitSprite(sprite);
        HideUnitSprite(shadowSprite);
        placedOnMap = 0;
        return;
    }
    // Returns before any tile is taken or vision updated, so a unit out of action neither blocks a
    // tile nor sees from here on.
    if (IsOutOfAction())
    {
        if (sprite)
        {
            sprite->StopAnimation();
            sprite->animationName = KW50::str();
        }
        HideUnitSprite(sprite);
        HideUnitSprite(shadowSprite);
        return;
    }
    PlayIdleAnimations();
    // The unit takes its own tile when it has no walk, is in kStateMovingAlt or has no tile to
    // enter.
    if (path.empty() || state == kStateMovingAlt || enteringLevel < 0)
    {
        SetOccupiedTiles(level, tile, true);
        placedOnMap = 1;
    }
    else
    {
        SetOccupiedTiles(enteringLevel, enteringTile, true);
        // A step was in progress: both of its tiles stay taken until it ends.
        placedOnMap = leavingLevel < 0 ? 1 : 0;
        if (leavingLevel >= 0)
            SetOccupiedTiles(leavingLevel, leavingTile, true);
    }
    UpdateVision(level, tile);
    if (suppressionPoints == 0)
    {
        ShowSuppressionIcon();
        if (bodyFlags[0] && suppressionIcon)
            suppressionIcon->KW50::TSprite::SetVisible(false);
    }
    if (side == kSidePlayer)
    {
        UpdateInteriorArea();
        UpdateInteriorViews();
    }
    UpdateWallTransparency(tile, true);
}

// Body and shadow are started together with the same facing, so that they match.
void ICharacter::PlayIdleAnimations()
{
    float dt = 0.0f;
    PlayCharacterAnimation(GetAnimationName(kAnimationIdle, facing), facing, dt);
    if (shadowSprite)
        shadowSprite->PlayAnimation(ShadowAnimationName(facing));
}

} // namespace Skarvelans
