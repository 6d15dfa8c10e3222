/*
 * Moves a character between tiles and plans its walks, keeping occupied tiles, sprites, shadow and
 * views in step with its level and tile. SetPosition does the tile change, and
 * MoveToScreenPosition goes through it before applying the exact point. SetMoveTarget runs
 * FindPath, updates the stop point and lets PrepareFirstStep turn the character or update its
 * vision before walking starts. A pathStopLevel of -1 means that no stop point is set.
 */
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/UnitPathRules.h"

#include <cmath>

namespace Skarvelans
{

// Returns true only when level or tile changes. Old tiles and wall transparency are released while
// level and tile still hold the old place, and the new ones are claimed after both are updated;
// moving the release after the update would leave the old tiles occupied.
bool ICharacter::SetPosition(int32_t onLevel, const KW50::TPoint& onTile)
{
    if (onLevel == level && onTile == tile)
    {
        if (IsPlayerSide())
            UpdateInteriorArea();
        return false;
    }
    if (placedOnMap)
        SetOccupiedTiles(level, tile, false);
    UpdateWallTransparency(tile, false);
    // The new place decides whether the character hovers.
    level = onLevel;
    tile = onTile;
    if (sprite)
        sprite->MoveToTile(onLevel, onTile);
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (shadowSprite)
    {
        if (IsHovering())
        {
            // The shadow falls on the highest floor at or below the hovering character.
            const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
            int32_t floorLevel = onLevel;
            // Stops at the first level whose cell IsCellOpen accepts; level 0 is taken untested,
            // also when there is no grid.
            while (floorLevel > 0 && !(grid && grid->IsCellOpen(floorLevel, onTile.x, onTile.y)))
                --floorLevel;
            shadowSprite->MoveToTile(floorLevel, onTile);
            if (map && map->IsInside(floorLevel, onTile.x, onTile.y))
                shadowSprite->SetVisible(map->GetCell(floorLevel, onTile.y, onTile.x).shown != 0);
        }
        else
        {
            shadowSprite->MoveToTile(onLevel, onTile);
        }
    }
    if (suppressionIcon)
        suppressionIcon->MoveToTile(onLevel, onTile);
    if (dropPodSprite)
        dropPodSprite->MoveToTile(onLevel, onTile);
    if (sprite)
        pathCursor = sprite->screenPos;
    else if (map)
        pathCursor = map->TileToScreen(onLevel, onTile.x, onTile.y);
    if (placedOnMap)
        SetOccupiedTiles(level, tile, true);
    if (IsPlayerSide())
    {
        UpdateInteriorArea();
        if (!IsOutOfAction())
            UpdateInteriorViews();
    }
    UpdateWallTransparency(tile, true);
    CrushObjectsUnderfoot();
    return true;
}

void ICharacter::MoveToScreenPosition(const KW50::TVec2& point, int32_t onLevel)
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map)
        return;
    const KW50::TPoint under = map->ScreenToTile(onLevel, point);
    if (under != tile || onLevel != level)
    {
        // Must run before SetPosition, which overwrites the old level and tile reported here.
        if (AIBlackboard* blackboard = AIBlackboard::GetInstance())
            blackboard->onMove(combatWindow, this, level, tile.x, tile.y, onLevel, under.x, under.y);
    }
    SetPosition(onLevel, under);
    // SetPosition may have just snapped the cursor and sprites to the tile, so the exact point is
    // written afterwards to allow positions between tiles.
    pathCursor = point;
    if (sprite)
        sprite->SetScreenPosition(point);
    if (suppressionIcon)
        suppressionIcon->SetScreenPosition(point);
    if (shadowSprite)
    {
        KW50::TVec2 shadowPoint = point;
        // Shifts the shadow by one level offset for each level between: a character at level 3
        // with its shadow at 1 adds levelOffsetY twice.
        if (IsHovering())
            shadowPoint.y += map->levelOffsetY * static_cast<float>(onLevel - shadowSprite->level);
        shadowSprite->SetScreenPosition(shadowPoint);
    }
}

void ICharacter::SetMoveTarget(int32_t targetLevel, const KW50::TPoint& targetTile, bool allowBlockedTarget,
                               bool keepReserve)
{
    // Outside the player's phase the order is dropped, and the previous target and path stay.
    if (combatWindow && combatWindow->turnPhase != CCombatWindow::kTurnPhasePlayer)
        return;
    moveTargetLevel = targetLevel;
    moveTargetTile = targetTile;
    pendingDoorOpen = 0;
    moveKeepsReserve = keepReserve ? 1 : 0;
    FindPath(targetLevel, targetTile, path, allowBlockedTarget, false);
    UpdatePathStopPoint(path);
    PrepareFirstStep(path);
    // PrepareFirstStep may have started a turn, and that state must not be overwritten.
    if (!IsTurning())
        SetState(kStateMoving);
}

bool ICharacter::FindPath(int32_t targetLevel, const KW50::TPoint& targetTile, tPath& out)
{
    return FindPath(targetLevel, targetTile, out, false, false);
}

bool ICharacter::FindPath(int32_t targetLevel, const KW50::TPoint& targetTile, tPath& out, bool allowBlockedTarget,
                          bool limitByAP)
{
    if (IsOutOfAction())
        return false;
    pathIsTeleport = 0;
    CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    int32_t startLevel = level;
    KW50::TPoint start = tile;
    // The search begins at the last step of the current path if there is one, not at the
    // character's tile.
    if (!path.empty() && !path.back().steps.empty())
    {
        startLevel = path.back().level;
        start = KW50::TPoint(path.back().steps.back().x, path.back().steps.back().y);
    }
    // A failed search empties out, whereas the early return for an out-of-action character leaves
    // it unchanged.
    if (!grid || !grid->FindPathForUnit(this, startLevel, start.x, start.y, targetLevel, targetTile.x, targetTile.y,
                                        allowBlockedTarget, limitByAP))
    {
        out.clear();
        return false;
    }
    const bool teleports = HasAbility("Teleportation");
    tPath found;
    grid->GetPath(found, teleports);
    out = found;
    pathIsTeleport = teleports && grid->IsTeleportPath() ? 1 : 0;
    return true;
}

void ICharacter::StopAtNextStep()
{
    ICombatObject::StopAtNextStep();
    meleeApproachDone = 0;
}

void ICharacter::StopMoving()
{
    ICombatObject::StopMoving();
    actionQueue.clear();
    actionQueueValue = kSegmentSetUp;
    placedOnMap = 1;
    if (IsBesideDoor())
        besideDoor = 1;
}

void ICharacter::PrepareFirstStep(const tPath& planned)
{
    if (pathIsTeleport)
        return;
    // A stop point matters only when it differs from the target; if they coincide it is cleared
    // and no first step is prepared.
    if (pathStopLevel == moveTargetLevel && pathStopTile == moveTargetTile)
    {
        pathStopLevel = -1;
        return;
    }
    // With no stop point the current tile takes its place; one somewhere else needs no preparation
    // yet.
    if (pathStopLevel < 0)
    {
        pathStopLevel = level;
        pathStopTile = tile;
    }
    else if (pathStopLevel != level || pathStopTile != tile)
    {
        return;
    }
    for (const tPathTile& next : WalkingOrder(planned))
    {
        if (next.level == pathStopLevel && next.tile == pathStopTile)
            continue;
        // The first step already leads into unexplored ground: look where it goes first.
        if (DirectionTo(tile, next.tile) == facing)
            UpdateVision(level, tile);
        else
            TurnTo(DirectionTo(tile, next.tile));
        return;
    }
    // Reached only when the path holds no step other than the current tile, so there is nowhere to
    // walk.
    pathStopLevel = -1;
    StopAtNextStep();
}

bool ICharacter::IsPathBlocked() const
{
    return IsUnitPathBlocked(*this, path, pathStopLevel, pathStopTile);
}

// While a battle is loading, tile effects and reaction fire are skipped so that they do not happen
// again; vision is still refreshed.
void ICharacter::OnTileEntered()
{
    movedThisTurn = 1;
    const bool loading = combatWindow && combatWindow->IsLoading();
    if (!loading)
        ApplyTileEffects(true);
    UpdateVision(level, tile);
    if (!loading)
        ProvokeReactionFire();
}

bool ICharacter::IsBesideDoor() const
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    return map && map->IsInside(level, tile.x, tile.y) && map->GetCell(level, tile.y, tile.x).doorZone != 0;
}

void ICharacter::FollowViewLevel()
{
    if (combatWindow && IsPlayerSide())
        combatWindow->SetViewLevel(level);
}

// Returns true only if a turn was started; when the character already faces the target or TurnTo
// refuses, the view level stays as it is.
bool ICharacter::TurnToward(const KW50::TPoint& target)
{
    const int32_t toward = DirectionTo(tile, target);
    if (toward == facing || !TurnTo(toward))
        return false;
    FollowViewLevel();
    return true;
}

void ICharacter::LightSprite()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (sprite && map && map->IsInside(level, tile.x, tile.y))
        sprite->SetBrightness(map->GetCellBrightness(level, tile.y, tile.x));
}

} // namespace Skarvelans
