/*
 * Walks a unit along its path, one tile after another, spending frame time and action points. For
 * each tile the walk picks the next step, checks for walls and units in the way, pays, and queues
 * movement segments that later rounds run before the next step is chosen. Paths are stored
 * backwards: the next step is at the back and the destination at the front. The action queue is
 * also worked from the back, so what must happen first is queued last. A failed payment or a
 * blocked tile clears the path, which ends the walk.
 */
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICharacter.h"

#include <cstdlib>

namespace Skarvelans
{

namespace
{

// The AI's ability code of a teleporter use.
constexpr int32_t kAbilityTeleport = 128;
// A frame's walk never takes more steps than this (each step spends frame time or ends the walk).
constexpr int32_t kMaxStepsPerFrame = 64;
// Sub-tiles per tile side.
constexpr int32_t kSubTiles = 3;

// The sub-tile (column, row) of the side of a tile where a crushed object stands: sides 1 +x, 2 -y, 3 -x,
// 4 +y; the middle for any other.
KW50::TPoint CrushSubTile(int32_t side, int32_t column, int32_t row)
{
    // Side 1 of tile (4, 2) starts from sub-tile (12, 6) and gives (14, 7), the middle of the
    // tile's +x edge.
    const int32_t sx = kSubTiles * column;
    const int32_t sy = kSubTiles * row;
    switch (side)
    {
    case 1:
        return KW50::TPoint(sx + 2, sy + 1);
    case 2:
        return KW50::TPoint(sx + 1, sy);
    case 3:
        return KW50::TPoint(sx, sy + 1);
    case 4:
        return KW50::TPoint(sx + 1, sy + 2);
    default:
        return KW50::TPoint(sx + 1, sy + 1);
    }
}

// The approach and vault sub-tiles of a vault over the mark of a side (0 +x, 1 -y, 2 -x, 3 +y) of tile
// (h, i), for a unit stepping from the tile `from`.
void VaultSubTiles(int32_t side, int32_t h, int32_t i, const KW50::TPoint& from, KW50::TPoint& approach,
                   KW50::TPoint& vault)
{
    // Take side 0 of tile (4, 2), whose first sub-tile is (12, 6). The vault is at (14, 7); a unit
    // coming from column 5 approaches at (15, 7), one leaving the tile itself at (13, 7).
    const int32_t sx = kSubTiles * h;
    const int32_t sy = kSubTiles * i;
    switch (side)
    {
    case 0:
        approach = KW50::TPoint(from.x > h ? sx + 3 : sx + 1, sy + 1);
        vault = KW50::TPoint(sx + 2, sy + 1);
        return;
    case 1:
        approach = KW50::TPoint(sx + 1, from.y < i ? sy - 1 : sy + 1);
        vault = KW50::TPoint(sx + 1, sy);
        return;
    case 2:
        approach = KW50::TPoint(from.x < h ? sx - 1 : sx, sy + 1);
        // On sides 2 and 3 the vault sub-tile lies beyond the edge as seen from the unit, so it
        // changes with the direction. On sides 0 and 1 it is the same from both directions.
        vault = KW50::TPoint(from.x < h ? sx : sx - 1, sy + 1);
        return;
    default:
        approach = KW50::TPoint(sx + 1, from.y > i ? sy + 3 : sy + 2);
        vault = KW50::TPoint(sx + 1, from.y > i ? sy + 2 : sy + 3);
        return;
    }
}

} // namespace

// PayStep and CanAffordRemainingPath test against this amount. Payments pass the same
// moveKeepsReserve flag to SpendAP, so test and payment have to follow the same rule about the
// reserve.
int32_t ICharacter::WalkableAP() const
{
    return moveKeepsReserve ? GetFreeAP() : ap;
}

// Covers both a step already begun and the next one planned. The walk uses it to spot two units
// that want each other's tiles.
bool ICharacter::IsHeadingInto(const ICombatObject& other, int32_t onLevel, const KW50::TPoint& onTile)
{
    if (other.enteringLevel == onLevel && other.enteringTile == onTile)
        return true;
    if (other.path.empty() || other.path.back().steps.empty())
        return false;
    const tPathSegment& next = other.path.back();
    const tPathStep& step = next.steps.back();
    return next.level == onLevel && step.x == onTile.x && step.y == onTile.y;
}

// The frame time is passed by reference. Callers that only want the pose pass a local zero, which
// leaves their own frame time alone.
void ICharacter::PlayStandingAnimation(float& dt)
{
    if (IsHovering())
    {
        PlayCharacterAnimation(GetAnimationName(kAnimationHover, facing), facing, dt);
        PlayHoverGlow(facing, dt);
        return;
    }
    PlayCharacterAnimation(GetAnimationName(kAnimationIdle, facing), facing, dt);
    RemoveHoverGlow();
}

// Returns true when the walk merely pauses for this frame, and false when it has ended or
// something else, such as a turn or another unit, has to finish first. One frame can cover several
// tiles, since each round goes on with the time that is left.
bool ICharacter::UpdatePathWalk(float dt)
{
    for (int32_t round = 0; round < kMaxStepsPerFrame; ++round)
    {
        if (path.empty() || IsTurning())
            return false;
        if (dt <= 0.0f)
            return true;
        if (isKneeling)
        {
            const CConfig* config = CConfig::GetInstance();
            // Standing up is paid before the first step, and a unit that cannot pay stays kneeling
            // and loses its path. isKneeling is cleared at once, so the cost is not charged again
            // in the next frame.
            if (!SpendAP(config ? static_cast<int32_t>(config->kneelingAP) : 0, moveKeepsReserve != 0))
            {
                ClearPath();
                return false;
            }
            float frameTime = 0.0f;
            const bool started =
                PlayCharacterAnimation(GetAnimationName(kAnimationStandUp, facing), facing, frameTime);
            waitForAnimation = started || !pendingAnimation.IsEmpty() ? 1 : 0;
            SetState(kStateStandingUp);
            isKneeling = 0;
        }
        const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
        if (state == kStateMovingAlt)
        {
            const tMoveLevel* cells = grid ? grid->GetLevel(enteringLevel) : nullptr;
            const ICombatObject* occupant = cells && cells->IsInside(enteringTile.x, enteringTile.y)
                                                ? cells->Cell(enteringTile.x, enteringTile.y).occupant
                                                : nullptr;
            if (occupant && occupant != this)
            {
                // The unit waits for the other one only while that one is on its way somewhere
                // else. If it has stopped, or wants this unit's tile, neither would ever give way,
                // so the walk ends.
                if (!occupant->path.empty() && !IsHeadingInto(*occupant, level, tile))
                    return false;
                SetState(kStateMoving);
                ClearPath();
                return false;
            }
            SetState(kStateMoving);
        }
        if (state == kStateStandingUp || state == kStateBusy)
            return false;
        // Queued segments are finished before a new step is picked. A false result leaves the rest
        // for a later frame.
        if (!actionQueue.empty() && !RunMoveSegment(dt))
            return false;
        int32_t nextLevel = -1;
        KW50::TPoint next;
        if (!path.empty() && actionQueue.empty() && GetNextPathStep(nextLevel, next))
        {
            // True here although the check failed: the path is kept, and the check is repeated in
            // the next frame.
            if (!CheckBeforeStep(nextLevel, next))
                return true;
            if (path.empty())
            {
                ClearPath();
                return false;
            }
            const tMoveLevel* nextCells = grid ? grid->GetLevel(nextLevel) : nullptr;
            const ICombatObject* occupant =
                nextCells && nextCells->IsInside(next.x, next.y) ? nextCells->Cell(next.x, next.y).occupant : nullptr;
            if (occupant && occupant != this)
            {
                // The same test as for a unit already waiting: a standing unit, or one coming the
                // opposite way, ends the walk instead of starting a wait.
                if (occupant->path.empty() || IsHeadingInto(*occupant, level, tile))
                {
                    ClearPath();
                    return false;
                }
                SetState(kStateMovingAlt);
                StopLoopSound();
                float frameTime = 0.0f;
                PlayStandingAnimation(frameTime);
                // Remembers which tile is being waited for; the waiting branch above looks there
                // for the occupant.
                enteringLevel = nextLevel;
                enteringTile = next;
                return false;
            }
            const tMoveLevel* cells = grid ? grid->GetLevel(level) : nullptr;
            int32_t exitLevel = -1;
            int32_t exitX = -1;
            int32_t exitY = -1;
            // The lookup takes the row before the column. Only a step that leads exactly to the
            // exit of this tile's link is taken as a teleporter step; any other step from the pad
            // is an ordinary one.
            if (cells && grid->GetCellPathInfo(tile.y, tile.x, *cells, exitLevel, exitX, exitY) &&
                exitLevel == nextLevel && exitX == next.x && exitY == next.y)
            {
                StartTeleporterStep(nextLevel, next);
            }
            else
            {
                bool started = false;
                if (nextLevel == level || pathIsTeleport)
                {
                    // Both cells have to be open for a walk. Otherwise the unit must hover, and
                    // then the whole remaining path has to be affordable, not just this step, so
                    // that it does not set out without the points to arrive.
                    if (grid && grid->IsCellOpen(level, tile.x, tile.y) && grid->IsCellOpen(nextLevel, next.x, next.y))
                        started = StartWalkStep(nextLevel, next);
                    else
                        started = CanAffordRemainingPath() && StartHoverStep(next);
                }
                else
                {
                    const tMoveLink* link = grid ? grid->FindLinkAt(level, tile.x, tile.y) : nullptr;
                    // A level change goes by the stairs only if the link on this tile ends at the
                    // very tile wanted. Otherwise it is a climb through the air.
                    if (link && link->targetLevel == nextLevel && link->targetX == next.x && link->targetY == next.y)
                    {
                        PlanStairMarks(nextLevel, next);
                        // The marks must be planned first, since the obstruction test and the
                        // stair step both read them.
                        started = !IsStairwayObstructed() && StartStairsStep(*link);
                    }
                    else
                    {
                        started = CanAffordRemainingPath() && StartHoverClimb(nextLevel, next);
                    }
                }
                if (!started)
                {
                    ClearPath();
                    return false;
                }
                // The new tile is claimed before the old one is left, so other units find it taken
                // during the step. The old position is kept in the leaving fields.
                SetOccupiedTiles(enteringLevel, enteringTile, true);
                placedOnMap = 0;
                leavingLevel = level;
                leavingTile = tile;
                lastLink.fill(tMovementSegment::kUnset);
            }
        }
        // No step is under way, so further rounds have nothing to move this frame.
        if (enteringTile.x < 0)
            return true;
    }
    return true;
}

// Gives the next step without removing it; a step is removed only once the unit stands on it.
// Fails when no step is left, and then the caller starts none.
bool ICharacter::GetNextPathStep(int32_t& stepLevel, KW50::TPoint& stepTile)
{
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    if (path.empty())
    {
        const tMoveLevel* cells = grid ? grid->GetLevel(level) : nullptr;
        int32_t exitLevel = -1;
        int32_t exitX = -1;
        int32_t exitY = -1;
        if (!cells || !grid->GetCellPathInfo(tile.y, tile.x, *cells, exitLevel, exitX, exitY))
            return false;
        tPathSegment exit;
        exit.level = exitLevel;
        // Steps hold their coordinates in one byte, so they must lie between 0 and 255; the -1
        // used for an unset exit must not get this far.
        exit.steps.push_back({static_cast<uint8_t>(exitX), static_cast<uint8_t>(exitY), 0});
        path.assign(1, exit);
        stepLevel = exitLevel;
        stepTile = KW50::TPoint(exitX, exitY);
        return true;
    }
    if (pathIsTeleport)
    {
        // A teleport skips all tiles between and takes the destination, which is the first step of
        // the first segment.
        const tPathSegment& destination = path.front();
        if (destination.steps.empty())
            return false;
        stepLevel = destination.level;
        stepTile = KW50::TPoint(destination.steps.front().x, destination.steps.front().y);
        return true;
    }
    tPathSegment* walked = &path.back();
    if (walked->steps.empty())
        return false;
    // The step just reached is still at the back. For a unit on (5, 5) with (6, 5) next, (5, 5) is
    // dropped here and (6, 5) is returned.
    if (walked->level == level && walked->steps.back().x == tile.x && walked->steps.back().y == tile.y)
    {
        walked->steps.pop_back();
        if (walked->steps.empty())
            path.pop_back();
        // A shot in progress ends the walk too, but only here, where the unit has reached a tile
        // of its path.
        if (path.empty() || (combatWindow && combatWindow->shotInProgress))
        {
            ClearPath();
            return false;
        }
        walked = &path.back();
    }
    stepLevel = walked->level;
    stepTile = KW50::TPoint(walked->steps.back().x, walked->steps.back().y);
    return true;
}

// False means the unit holds its tile for now, to turn or to get a door opened. True lets the walk
// go on, but the path may have been cleared meanwhile, so the caller must test it again. Both
// arguments may be replaced by the first step of a new path.
bool ICharacter::CheckBeforeStep(int32_t& stepLevel, KW50::TPoint& stepTile)
{
    // Once the unit has stopped on a tile, later frames skip the tests and go straight to dealing
    // with the obstacle.
    const bool atStopPoint = pathStopLevel == level && pathStopTile == tile;
    if (!atStopPoint)
    {
        if (IsPathBlocked())
            StopAtNextStep();
        if (!combatWindow || combatWindow->wallsOnTheWayMode <= 0 || pathStopSteps < 0)
            return true;
        // A negative count means no stop is planned. A count of 2 lets two calls pass, and at 0
        // the walk stops only if the path is blocked at that moment.
        if (pathStopSteps > 0)
        {
            --pathStopSteps;
            return true;
        }
        if (!IsPathBlocked())
            return true;
        pathStopLevel = level;
        pathStopTile = tile;
    }
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    int32_t wallKind = 0;
    uint8_t playerOnly = 0;
    if (grid && grid->FindSpanningWall(level, tile.x, tile.y, stepTile.x, stepTile.y, wallKind, playerOnly) &&
        wallKind == tMoveCell::kDoorClosed)
    {
        // The door may belong to the tile ahead or to the unit's own tile. The one ahead is tried
        // first, and the order below names whichever holds it.
        const bool doorAhead = combatWindow->FindOpenableDoor(level, stepTile, this, false) != nullptr;
        TurnToward(stepTile);
        // Facing it, the unit finds the door on neither side (its side has not seen it): no toggle would
        // ever open it, so the walk ends here rather than waiting before it for ever.
        if (!doorAhead && !IsTurning() && !combatWindow->FindOpenableDoor(level, tile, this, false))
        {
            ClearPath();
            return true;
        }
        pendingDoorOpen = 1;
        moveTargetLevel = level;
        moveTargetTile = doorAhead ? stepTile : tile;
        // Update toggles the door once the turn is over. Until then the path stays, so the walk
        // can go on through the open door.
        if (!IsTurning())
            StopLoopSound();
        return false;
    }
    if (!path.empty() && !path.front().steps.empty())
    {
        // No closed door explains the stop, so a new path to the same destination is asked for.
        // The destination has to be copied first, since ClearPath discards it.
        const int32_t destinationLevel = path.front().level;
        const KW50::TPoint destination(path.front().steps.front().x, path.front().steps.front().y);
        ClearPath();
        enteringTile = KW50::TPoint(-1, -1);
        SetMoveTarget(destinationLevel, destination, false, true);
    }
    // Without a new path the walk finds its path empty and ends.
    GetNextPathStep(stepLevel, stepTile);
    return !IsTurning();
}

// Checks one amount and spends another. A step of 8 that includes 4 for a door is checked at 8
// plus the cost of the turn, but only 4 is spent here. The turn's cost is tested, not spent, and
// nothing turns if the payment fails.
bool ICharacter::PayStep(int32_t checked, int32_t paid, const KW50::TPoint& toward, bool turn)
{
    const int32_t turnCost = turn ? GetTurnCost(facing, DirectionTo(tile, toward)) : 0;
    if (WalkableAP() < checked + turnCost)
        return false;
    if (!SpendAP(paid, moveKeepsReserve != 0))
        return false;
    if (turn)
        TurnToward(toward);
    return true;
}

// Returns a reference into the action queue, so fill in the segment before queueing another.
// Flying segments note here whether the unit was already hovering when they were queued.
tMovementSegment& ICharacter::QueueSegment(int32_t kind, const KW50::TVec2& target)
{
    actionQueue.emplace_back(kind, target);
    tMovementSegment& segment = actionQueue.back();
    if ((kind == kSegmentHoverClimb || kind == kSegmentHoverFlight) && IsHovering())
        segment.value3 = 1;
    return segment;
}

// Payment comes before anything is queued or any field is set, so a step that cannot be paid
// leaves no trace. A teleport is paid without a turn and without looking for doors.
bool ICharacter::StartWalkStep(int32_t stepLevel, const KW50::TPoint& next)
{
    const CConfig* config = CConfig::GetInstance();
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!grid || !map)
        return false;
    const int32_t cost = GetLastPathStepValue();
    int32_t wallKind = 0;
    uint8_t playerOnly = 0;
    const bool door = !pathIsTeleport &&
                      grid->FindSpanningWall(level, tile.x, tile.y, next.x, next.y, wallKind, playerOnly) &&
                      wallKind == tMoveCell::kDoorClosed;
    // The door's opening is paid by the door order that follows.
    const int32_t paid = door && config ? cost - static_cast<int32_t>(config->doorOpenAP) : cost;
    if (!PayStep(cost, paid, next, !pathIsTeleport))
        return false;
    if (door)
    {
        pendingDoorOpen = 1;
        moveTargetLevel = level;
        // The same choice as in CheckBeforeStep: the door is looked for on the tile ahead, else
        // the unit's own tile is named.
        moveTargetTile = combatWindow->FindOpenableDoor(level, next, this, false) ? next : tile;
    }
    enteringTile = next;
    // A walk keeps to the unit's level; only a teleport takes the level of the step.
    enteringLevel = pathIsTeleport ? stepLevel : level;
    const KW50::TVec2 centre = map->TileToScreen(enteringLevel, next.x, next.y);
    if (pathIsTeleport)
    {
        QueueSegment(kSegmentTeleport, centre);
        if (combatWindow && IsPlayerSide())
            combatWindow->SetViewLevel(enteringLevel);
        return true;
    }
    tMovementSegment& walk = QueueSegment(kSegmentWalk, centre);
    const tUnitMoveFlags flags = CMovementGrid::GetUnitMoveFlags(this);
    if (flags.heavy)
    {
        std::vector<tCrushedSide> inTheWay;
        grid->TestStep(flags.hovering, false, level, tile.x, tile.y, next.x, next.y, true, false, {}, inTheWay);
        if (!inTheWay.empty())
        {
            // Only the first object in the way is recorded. The segment gets its screen position
            // and, in b, the level, the tile left and the tile entered.
            const tCrushedSide& first = inTheWay.front();
            const KW50::TPoint sub = CrushSubTile(first.side, first.x, first.y);
            walk.flag = 1;
            walk.target2 = map->SubTileToScreen(first.level, sub.x, sub.y);
            walk.b = {static_cast<uint8_t>(level), static_cast<uint8_t>(tile.x), static_cast<uint8_t>(tile.y),
                      static_cast<uint8_t>(next.x), static_cast<uint8_t>(next.y)};
        }
        return true;
    }
    int32_t side = 0;
    int32_t h = 0;
    int32_t i = 0;
    // Go by the result, not the name: a true IsAreaClear leads to the vault below, with side, h
    // and i saying where. A false one, or a hovering unit, leaves the plain walk.
    if (flags.hovering || !grid->IsAreaClear(level, tile.x, tile.y, next.x, next.y, side, h, i))
        return true;
    // Queued last, run first: walk to the obstacle, vault it, then walk on to the tile's centre.
    KW50::TPoint approach;
    KW50::TPoint vault;
    VaultSubTiles(side, h, i, tile, approach, vault);
    QueueSegment(kSegmentVault, map->SubTileToScreen(level, vault.x, vault.y));
    QueueSegment(kSegmentWalk, map->SubTileToScreen(level, approach.x, approach.y));
    return true;
}

// Lays one mark per tile of the stairs, each with the level it is drawn on and a height offset for
// the sprite. It also sets the entering fields, which the obstruction test needs. Diagonal stairs
// and a link to the same tile leave no marks, and StartStairsStep then refuses.
void ICharacter::PlanStairMarks(int32_t targetLevel, const KW50::TPoint& target)
{
    enteringLevel = targetLevel;
    enteringTile = target;
    pathMarks.clear();
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    const int32_t dx = target.x > tile.x ? 1 : (target.x < tile.x ? -1 : 0);
    const int32_t dy = target.y > tile.y ? 1 : (target.y < tile.y ? -1 : 0);
    const int32_t tiles = std::max(std::abs(target.x - tile.x), std::abs(target.y - tile.y));
    if (!map || tiles == 0 || (dx != 0 && dy != 0))
        return;
    const int32_t levelHeight = static_cast<int32_t>(map->levelOffsetY);
    const int32_t rise = levelHeight / tiles;
    const bool climbs = targetLevel > level;
    const int32_t sign = climbs ? 1 : -1;
    for (int32_t k = 1; k <= tiles; ++k)
    {
        tPathMark mark;
        mark.tile = KW50::TPoint(tile.x + dx * k, tile.y + dy * k);
        // Going up, marks stay on the lower level until the last tile; going down, they change to
        // the lower level from the second tile on.
        mark.level = climbs ? (k < tiles ? level : targetLevel) : (k > 1 ? targetLevel : level);
        // The height above the mark's own level; negative raises the sprite.
        const int32_t above = sign * rise * k - (mark.level == level ? 0 : sign * levelHeight);
        mark.heightOffset = -above;
        pathMarks.push_back(mark);
    }
}

// Looks at the start tile and each mark, on the lower of the two levels compared. Tiles outside
// the map do not count as wrecked.
bool ICharacter::IsStairwayObstructed() const
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map)
        return false;
    const auto wrecked = [&](int32_t onLevel, const KW50::TPoint& at)
    { return map->IsInside(onLevel, at.x, at.y) && HasWreckedObject(map->GetCell(onLevel, at.y, at.x).sprites); };
    if (wrecked(std::min(level, enteringLevel), tile))
        return true;
    for (const tPathMark& mark : pathMarks)
    {
        if (wrecked(std::min(mark.level, enteringLevel), mark.tile))
            return true;
    }
    return false;
}

bool ICharacter::StartStairsStep(const tMoveLink& link)
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map || pathMarks.empty())
        return false;
    // The link's own cost comes on top of that of the path step. The turn is toward the far end of
    // the stairs, not the first tile.
    const int32_t cost = GetLastPathStepValue() + link.cost;
    if (!PayStep(cost, cost, pathMarks.back().tile, true))
        return false;
    const tPathMark& last = pathMarks.back();
    QueueSegment(kSegmentStairs, map->TileToScreen(last.level, last.tile.x, last.tile.y));
    return true;
}

// Adds up all steps and turns from the present facing. Steps of 4, 4 and 6 with one turn of 2 on
// the way make 16, and exactly 16 points are enough.
bool ICharacter::CanAffordRemainingPath() const
{
    int32_t total = 0;
    int32_t turnedTo = facing;
    KW50::TPoint from = tile;
    for (auto segment = path.rbegin(); segment != path.rend(); ++segment)
    {
        for (auto step = segment->steps.rbegin(); step != segment->steps.rend(); ++step)
        {
            const KW50::TPoint at(step->x, step->y);
            // A step on the tile the unit already stands on has no direction, so it adds no turn.
            if (at != from)
            {
                const int32_t toward = DirectionTo(from, at);
                total += GetTurnCost(turnedTo, toward);
                turnedTo = toward;
            }
            total += step->cost;
            from = at;
        }
    }
    return total <= WalkableAP();
}

bool ICharacter::StartHoverClimb(int32_t targetLevel, const KW50::TPoint& target)
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    // Unlike a flight on one level, a climb neither turns the unit nor checks for a turn; it pays
    // the step alone.
    if (!map || !SpendAP(GetLastPathStepValue(), moveKeepsReserve != 0))
        return false;
    enteringLevel = targetLevel;
    enteringTile = target;
    // Negative when climbing: from level 1 to level 2 it is -1, and with a level height of 24 the
    // segment gets -24.
    moveSteps = level - targetLevel;
    const bool hovering = IsHovering();
    tMovementSegment& climb = QueueSegment(kSegmentHoverClimb, map->TileToScreen(targetLevel, target.x, target.y));
    climb.value = static_cast<int32_t>(map->levelOffsetY) * moveSteps;
    climb.value3 = hovering ? 1 : 0;
    moveTimer = 0.0f;
    moveDuration = 0.0f;
    FollowViewLevel();
    return true;
}

bool ICharacter::StartHoverStep(const KW50::TPoint& next)
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    const int32_t cost = GetLastPathStepValue();
    if (!map || !PayStep(cost, cost, next, true))
        return false;
    // The level does not change here, so only the tile of the step is needed.
    enteringLevel = level;
    enteringTile = next;
    QueueSegment(kSegmentHoverFlight, map->TileToScreen(level, next.x, next.y));
    moveTimer = 0.0f;
    moveDuration = 0.0f;
    return true;
}

// Spends no action points and leaves the entering fields alone. The exit tile and the delay travel
// in the segment instead, and without a configuration the delay is 0.
bool ICharacter::StartTeleporterStep(int32_t exitLevel, const KW50::TPoint& exit)
{
    if (AIBlackboard* blackboard = AIBlackboard::GetInstance(); blackboard && blackboard->knowledge)
        blackboard->knowledge->RecordAbilityUse(*this, kAbilityTeleport);
    tMovementSegment& pad = QueueSegment(kSegmentTeleporterPad, pathCursor);
    pad.c = {static_cast<uint8_t>(exitLevel), static_cast<uint8_t>(exit.x), static_cast<uint8_t>(exit.y)};
    const CConfig* config = CConfig::GetInstance();
    pad.value2 = config ? config->teleportersDelay : 0.0f;
    // Keeps the pad the unit leaves from. Ordinary steps reset this field, so it stays valid only
    // until the next one.
    lastLink = {static_cast<uint8_t>(level), static_cast<uint8_t>(tile.x), static_cast<uint8_t>(tile.y)};
    return true;
}

} // namespace Skarvelans
