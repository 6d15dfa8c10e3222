#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"

#include <cmath>

namespace Skarvelans
{

namespace
{

// The tile and level of the last tile of a path in walking order (its destination lies at the front).
struct tPathTile
{
    int32_t level = -1;
    KW50::TPoint tile;
};

// The tiles of a path in walking order.
std::vector<tPathTile> WalkingOrder(const tPath& walked)
{
    std::vector<tPathTile> tiles;
    for (auto segment = walked.rbegin(); segment != walked.rend(); ++segment)
    {
        for (auto step = segment->steps.rbegin(); step != segment->steps.rend(); ++step)
            tiles.push_back({segment->level, KW50::TPoint(step->x, step->y)});
    }
    return tiles;
}

} // namespace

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
        if (AIBlackboard* blackboard = AIBlackboard::GetInstance())
            blackboard->onMove(combatWindow, this, level, tile.x, tile.y, onLevel, under.x, under.y);
    }
    SetPosition(onLevel, under);
    pathCursor = point;
    if (sprite)
        sprite->SetScreenPosition(point);
    if (suppressionIcon)
        suppressionIcon->SetScreenPosition(point);
    if (shadowSprite)
    {
        KW50::TVec2 shadowPoint = point;
        if (IsHovering())
            shadowPoint.y += map->levelOffsetY * static_cast<float>(onLevel - shadowSprite->level);
        shadowSprite->SetScreenPosition(shadowPoint);
    }
}

void ICharacter::SetMoveTarget(int32_t targetLevel, const KW50::TPoint& targetTile, bool allowBlockedTarget,
                               bool keepReserve)
{
    if (combatWindow && combatWindow->turnPhase != CCombatWindow::kTurnPhasePlayer)
        return;
    moveTargetLevel = targetLevel;
    moveTargetTile = targetTile;
    pendingDoorOpen = 0;
    moveKeepsReserve = keepReserve ? 1 : 0;
    FindPath(targetLevel, targetTile, path, allowBlockedTarget, false);
    UpdatePathStopPoint(path);
    PrepareFirstStep(path);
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
    if (!path.empty() && !path.back().steps.empty())
    {
        startLevel = path.back().level;
        start = KW50::TPoint(path.back().steps.back().x, path.back().steps.back().y);
    }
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
    if (pathStopLevel == moveTargetLevel && pathStopTile == moveTargetTile)
    {
        pathStopLevel = -1;
        return;
    }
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
    pathStopLevel = -1;
    StopAtNextStep();
}

bool ICharacter::IsPathBlocked() const
{
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    if (!grid)
        return false;
    const tUnitMoveFlags flags = CMovementGrid::GetUnitMoveFlags(this);
    const bool inOwnBase = !IsPlayerSide() && (combatWindow->tilesetIndex == CCombatWindow::kTilesetAlienBase ||
                                               combatWindow->tilesetIndex == CCombatWindow::kTilesetFinalMission);
    const std::vector<tPathTile> tiles = WalkingOrder(path);
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const tPathTile& at = tiles[i];
        if (IsPlayerSide() && grid->IsUnexploredFor(at.tile.x, at.level, at.tile.y, this))
            return false;
        if (i > 0)
        {
            const tPathTile& from = tiles[i - 1];
            const tMoveLevel* fromCells = grid->GetLevel(from.level);
            int32_t linkLevel = -1;
            int32_t linkX = -1;
            int32_t linkY = -1;
            const bool linked = fromCells &&
                                grid->GetCellPathInfo(from.tile.y, from.tile.x, *fromCells, linkLevel, linkX, linkY) &&
                                linkLevel == at.level && linkX == at.tile.x && linkY == at.tile.y;
            if (!linked && from.level == at.level)
            {
                int32_t wallKind = 0;
                uint8_t playerOnly = 0;
                if (grid->FindSpanningWall(at.level, from.tile.x, from.tile.y, at.tile.x, at.tile.y, wallKind,
                                           playerOnly))
                {
                    if (wallKind == tMoveCell::kDoorClosed)
                        return false;
                }
                else if (!flags.heavy &&
                         grid->IsAreaClear(at.level, from.tile.x, from.tile.y, at.tile.x, at.tile.y))
                {
                    return false;
                }
                else
                {
                    std::vector<tCrushedSide> crossed;
                    if (grid->TestStep(flags.hovering, false, at.level, from.tile.x, from.tile.y, at.tile.x,
                                       at.tile.y, flags.heavy, inOwnBase, {}, crossed))
                        return true;
                }
            }
            else if (!linked && !grid->FindLinkAt(from.level, from.tile.x, from.tile.y))
            {
                if (!flags.jumpPack)
                    return true;
                const bool climbs = at.level > from.level;
                if (climbs ? grid->IsCellOpen(at.level, at.tile.x, at.tile.y)
                           : grid->IsCellOpen(from.level, from.tile.x, from.tile.y))
                    return true;
            }
        }
        if (at.level == pathStopLevel && at.tile == pathStopTile)
            return false;
    }
    return false;
}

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
