/*
 * Drives a vehicle over the battle map, from the search for a path to the sound of the ground
 * under it. A path is stored backwards: the next step is at the back of the last segment, the
 * destination at the front of the first. SetMoveTarget fills it and marks where explored ground
 * ends; DriveAlongPath then checks and pays for one step at a time, and AdvanceStep moves the
 * vehicle across it. During a step both the old and the new footprint are held, until the
 * vehicle's tile has changed.
 */
#include "game/groundcombat/units/CVehicle.h"

#include "engine/foundation/TColor.h"
#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/UnitFootprint.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/UnitPathRules.h"

#include <cmath>

namespace Skarvelans
{

namespace
{

// The search cost above which the nearest reachable neighbour of an unreachable target is not driven to.
constexpr int32_t kMostNeighbourCost = 9999;
// Seconds over which the surface sound fades when the ground changes.
constexpr float kSurfaceSoundFade = 0.2f;
// The state names of the player's side are the ones the player has seen.
constexpr int32_t kSeenStateIndex = 1;
constexpr int32_t kActualStateIndex = 0;
// Flag 0 of a map cell: the player has explored it.
constexpr size_t kExploredByPlayer = 0;
constexpr const char* kDriveUnexploredLabel = "?";

// Whether a vehicle crushes an object of the wall type: hovering vehicles pass over low objects, heavy
// ones break what light ones cannot.
bool CrushesWallType(int32_t wallType, bool hovering, bool heavy)
{
    // The two traits together have a rule of their own, so the pair has to be tested before either
    // trait alone. The comparisons below rely on the numeric order of the wall types: a new type
    // is crushed or spared according to where it is inserted.
    if (hovering && heavy)
        return wallType != tSpectreState::kWallNone && wallType != tSpectreState::kWallCrushing;
    if (hovering)
        return wallType <= tSpectreState::kWallPassableSoldiers;
    if (heavy)
        return true;
    return wallType <= tSpectreState::kWallCrushing;
}

// Takes the first stored step of the path off; an emptied segment goes too.
void RemoveNextStep(tPath& walked)
{
    if (walked.empty())
        return;
    // A segment that was already empty is removed without taking a step from the one before it.
    if (!walked.back().steps.empty())
        walked.back().steps.pop_back();
    if (walked.back().steps.empty())
        walked.pop_back();
}

} // namespace

// Moves the vehicle's tile, sprites and footprint together. The footprint follows only while
// placedOnMap is set; during a step of a drive the flag is off and AdvanceStep looks after the
// occupied tiles.
bool CVehicle::SetPosition(int32_t onLevel, const KW50::TPoint& onTile)
{
    if (onTile != tile || onLevel != level)
    {
        // The old footprint is freed before the new one is taken. A wide vehicle's footprints
        // overlap after a short move, and freeing last would clear the shared cells.
        if (placedOnMap)
            SetOccupiedTiles(level, tile, false);
        movedThisTurn = 1;
        const KW50::TPoint anchor = AnchorTile(onTile);
        for (CTileSprite* shown : {sprite.get(), shadowSprite.get(), dropPodSprite.get()})
        {
            if (shown)
                shown->MoveToTile(onLevel, anchor);
        }
        level = onLevel;
        tile = onTile;
        if (const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr)
            pathCursor = map->TileToScreen(onLevel, onTile.x, onTile.y);
        if (placedOnMap)
            SetOccupiedTiles(level, tile, true);
        UpdateInteriorArea();
        CrushObstacles();
    }
    // Also reached when the tile is unchanged, so a call with the current position still refreshes
    // the interior.
    UpdateInteriorArea();
    return true;
}

void CVehicle::MoveToScreenPosition(const KW50::TVec2& point, int32_t onLevel)
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map)
        return;
    SetPosition(onLevel, map->ScreenToTile(onLevel, point));
    // SetPosition puts the cursor and the sprites on the tile's own point whenever the tile
    // changes, so the exact point has to be set again after it.
    pathCursor = point;
    // Only the sprites are lifted. The cursor stays on the ground point, because AdvanceStep
    // measures the next step from it.
    const KW50::TVec2 lifted(point.x, point.y - static_cast<float>(SpriteLift()));
    for (CTileSprite* shown : {sprite.get(), shadowSprite.get()})
    {
        if (shown)
            shown->SetScreenPosition(lifted);
    }
}

void CVehicle::UpdateInteriorArea()
{
    currentInterior = FollowInteriorArea(*this, currentInterior);
}

void CVehicle::CrushObstacles()
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!map)
        return;
    const bool hovers = CMovementGrid::GetUnitMoveFlags(this).hovering;
    const bool heavy = isHeavy != 0;
    const int32_t stateIndex = IsPlayerSide() ? kSeenStateIndex : kActualStateIndex;
    CrushStandingObjects(*map, level, FootprintRect(tile, size), stateIndex,
                         [hovers, heavy](const tSpectreState& state)
                         { return CrushesWallType(state.wallType, hovers, heavy); });
}

// Runs once a step is finished and already taken off the path. One escape cell anywhere under the
// footprint is enough to leave the battlefield.
void CVehicle::OnEnteredTile()
{
    UpdateVision(level, tile);
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const tMoveLevel* cells = grid ? grid->GetLevel(level) : nullptr;
    for (const KW50::TPoint& cell : FootprintCells(tile))
    {
        if (cells && cells->IsInside(cell.x, cell.y) && cells->Cell(cell.x, cell.y).escapeCell)
        {
            StopMoving();
            LeaveBattlefield();
            // A vehicle that has left must not go on to provoke reaction fire.
            return;
        }
    }
    if (!(combatWindow && combatWindow->IsLoading()))
        ProvokeReactionFire();
}

void CVehicle::SetMoveTarget(int32_t targetLevel, const KW50::TPoint& targetTile, bool, bool keepReserve)
{
    if ((combatWindow && combatWindow->stopMovement) || IsOutOfAction())
        return;
    moveTargetLevel = targetLevel;
    moveTargetTile = targetTile;
    moveKeepsReserve = keepReserve ? 1 : 0;
    // The moving state has to be set before the stop point is worked out, because that can start a
    // turn. Set afterwards, it would replace the turning state and the turn would not be made.
    SetState(kStateMoving);
    // A failed search leaves the path empty. The two calls below accept that: no stop point is
    // set, and the old markers are removed without new ones.
    FindPath(targetLevel, targetTile, path);
    UpdatePathStopPoint();
    ShowPathPreview(path);
}

// Searches for the target itself and, if that fails, once more for a tile next to it. The output
// is empty whenever false is returned.
bool CVehicle::FindPath(int32_t targetLevel, const KW50::TPoint& targetTile, tPath& out)
{
    pathStopLevel = -1;
    out.clear();
    CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    if (!grid)
        return false;
    const auto searchTo = [&](const KW50::TPoint& to)
    {
        if (!grid->FindPathForUnit(this, level, tile.x, tile.y, targetLevel, to.x, to.y, false, false))
            return false;
        grid->GetPath(out, false);
        return true;
    };
    if (searchTo(targetTile))
        return true;
    // The target cannot be reached: the neighbour the failed search reached most cheaply is driven to
    // instead, the first of equal ones in this order.
    const tMoveLevel* cells = grid->GetLevel(targetLevel);
    int32_t bestCost = -1;
    KW50::TPoint best;
    for (int32_t dx = -1; dx <= 1; ++dx)
    {
        for (int32_t dy = -1; dy <= 1; ++dy)
        {
            const KW50::TPoint neighbour(targetTile.x + dx, targetTile.y + dy);
            if ((dx == 0 && dy == 0) || !cells || !cells->IsInside(neighbour.x, neighbour.y))
                continue;
            // These costs are left over from the failed search, so they have to be read before
            // searchTo runs again.
            const int32_t cost = grid->GetSearchCost(targetLevel, neighbour.x, neighbour.y);
            // A negative cost marks a tile the search did not reach. Of the costs -1, 24, 16 and
            // 16 the first 16 is taken, since an equal cost does not replace it.
            if (cost >= 0 && (bestCost < 0 || cost < bestCost))
            {
                bestCost = cost;
                best = neighbour;
            }
        }
    }
    if (bestCost < 0 || bestCost > kMostNeighbourCost)
        return false;
    return searchTo(best);
}

// Finds the last tile of the explored stretch at the start of the path. If the fourth of five
// tiles is unexplored, the stop is the third, even when the fifth is explored. A level of -1 means
// that there is no stop.
void CVehicle::UpdatePathStopPoint()
{
    pathStopLevel = -1;
    if (path.empty())
        return;
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    bool found = false;
    tPathTile stop;
    for (const tPathTile& at : WalkingOrder(path))
    {
        // A tile outside the map ends the stretch like an unexplored one, and has to be ruled out
        // before the cell is read. Mind the order of arguments: IsInside takes x before y, GetCell
        // y before x.
        if (!map || !map->IsInside(at.level, at.tile.x, at.tile.y) ||
            map->GetCell(at.level, at.tile.y, at.tile.x).flags[kExploredByPlayer] == 0)
            break;
        stop = at;
        found = true;
    }
    if (found && stop.level == moveTargetLevel && stop.tile == moveTargetTile)
        return;
    // Not even the first tile is explored, so the stop is where the vehicle stands.
    if (!found)
        stop = {level, tile};
    pathStopLevel = stop.level;
    pathStopTile = stop.tile;
    if (pathStopLevel != level || pathStopTile != tile)
        return;
    // The first step already leads into unexplored ground: look where it goes first.
    for (const tPathTile& next : WalkingOrder(path))
    {
        if (next.level == pathStopLevel && next.tile == pathStopTile)
            continue;
        // Turning, or looking again when the facing is already right, can uncover the ground
        // ahead. The stop stays on the vehicle's own tile, so CheckBeforeStep plans again from
        // here with what has been seen by then.
        const int32_t toward = DirectionTo(tile, next.tile);
        if (toward == facing)
            UpdateVision(level, tile);
        else
            TurnTo(toward);
        return;
    }
    // The path holds nothing but the vehicle's own tile, so there is no direction to look in.
    pathStopLevel = -1;
    StopAtNextStep();
}

bool CVehicle::IsPathBlocked() const
{
    return IsUnitPathBlocked(*this, path, pathStopLevel, pathStopTile);
}

// Plans the drive again when the vehicle stands on the stop point, or when the path is blocked and
// the step counter has run out. True means that the new plan began with a turn, which has to be
// finished before the next step.
bool CVehicle::CheckBeforeStep()
{
    bool planAgain = pathStopLevel == level && pathStopTile == tile;
    if (!planAgain)
    {
        if (IsPathBlocked())
            StopAtNextStep();
        if (combatWindow && combatWindow->wallsOnTheWayMode > 0 && pathStopSteps >= 0)
        {
            // With a counter of 2 the next two calls only count down; from the third on, a blocked
            // path is planned again. A negative counter turns this off.
            if (pathStopSteps > 0)
            {
                --pathStopSteps;
            }
            else if (IsPathBlocked())
            {
                pathStopLevel = level;
                pathStopTile = tile;
                planAgain = true;
            }
        }
        if (!planAgain)
            return false;
    }
    // At the edge of explored ground: plan the rest of the way again from here.
    const bool hasDestination = !path.empty() && !path.front().steps.empty();
    // The destination is read out before ClearPath, which would take it away with the path.
    const int32_t destinationLevel = hasDestination ? path.front().level : -1;
    const KW50::TPoint destination =
        hasDestination ? KW50::TPoint(path.front().steps.front().x, path.front().steps.front().y)
                       : KW50::TPoint();
    ClearPath();
    // No tile is being entered until DriveAlongPath starts the next step.
    enteringTile = KW50::TPoint(-1, -1);
    if (hasDestination)
        SetMoveTarget(destinationLevel, destination, false, moveKeepsReserve != 0);
    return IsTurning();
}

// Spends the frame's time in a loop: one pass starts a step, the next moves along it, and time
// left over goes to the step after. A long frame can therefore cover several tiles, each with its
// own checks and payment.
bool CVehicle::DriveAlongPath(float dt)
{
    CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    const auto blockerAt = [&](int32_t onLevel, const KW50::TPoint& at) -> ICombatObject*
    {
        for (const KW50::TPoint& cell : FootprintCells(at))
        {
            ICombatObject* occupant = grid ? grid->GetOccupant(onLevel, cell) : nullptr;
            // The vehicle's own cells are not in its way: a footprint two tiles wide still covers
            // part of itself after a step of one tile.
            if (occupant && occupant != this)
                return occupant;
        }
        return nullptr;
    };
    const auto endDrive = [this]()
    {
        ClearPath();
        return false;
    };
    for (;;)
    {
        // While the vehicle turns, UpdateTurning is in charge. It returns to the moving state when
        // the turn is over, and the step that was already started then goes on.
        if (path.empty() || state == kStateTurning)
            return false;
        if (dt <= 0.0f)
            return true;
        if (state == kStateWaiting)
        {
            if (ICombatObject* blocker = blockerAt(enteringLevel, enteringTile))
            {
                // A unit that is still on its way may clear the cells; one that stays gives the drive up.
                if (blocker->path.empty())
                {
                    SetState(kStateMoving);
                    ClearPath();
                }
                return false;
            }
            SetState(kStateMoving);
        }
        if (stepping)
        {
            if (!AdvanceStep(dt))
                return false;
        }
        else
        {
            // A path can begin with the tile the vehicle stands on, and such a step would cost
            // points without leading anywhere. Afterwards the path is either empty or has a step
            // at its back, which the code below reads without checking.
            const auto dropStepsHere = [this]()
            {
                while (!path.empty() && (path.back().steps.empty() || (path.back().level == level &&
                                                                       path.back().steps.back().x == tile.x &&
                                                                       path.back().steps.back().y == tile.y)))
                    RemoveNextStep(path);
            };
            dropStepsHere();
            if (path.empty() || (combatWindow && combatWindow->stopMovement))
                return endDrive();
            if (CheckBeforeStep())
                return true;
            // Planning again may have changed the path.
            dropStepsHere();
            if (path.empty())
                return endDrive();
            const int32_t nextLevel = path.back().level;
            const KW50::TPoint next(path.back().steps.back().x, path.back().steps.back().y);
            if (ICombatObject* blocker = blockerAt(nextLevel, next))
            {
                // Only a turning blocker is waited for; for any other the drive ends here.
                if (!blocker->IsTurning())
                    return endDrive();
                SetState(kStateWaiting);
                StopLoopSound();
                PlayIdleAnimation();
                // The waiting branch above tests these cells again on later calls.
                enteringLevel = nextLevel;
                enteringTile = next;
                return false;
            }
            // Vehicles do not change level.
            if (nextLevel != level)
                return endDrive();
            if (!grid || !grid->IsCellOpen(level, tile.x, tile.y) ||
                !grid->IsCellOpen(nextLevel, next.x, next.y))
                return endDrive();
            const int32_t toward = DirectionTo(tile, next);
            const int32_t stepCost = path.back().steps.back().cost;
            // The turn is checked together with the step although UpdateTurning pays for it later,
            // facing by facing. With a step of 4 and a turn of 2, a vehicle with 5 free points
            // stops here and has spent nothing.
            if (GetFreeAP() < stepCost + GetTurnCost(facing, toward))
                return endDrive();
            if (!SpendAP(GetLastPathStepValue(), moveKeepsReserve != 0))
                return endDrive();
            enteringLevel = level;
            enteringTile = next;
            if (map)
                stepTarget = map->TileToScreen(level, next.x, next.y);
            // Set before the turn, so that the drive goes straight to AdvanceStep afterwards and
            // does not pay for the step a second time.
            stepping = 1;
            if (TurnTo(toward) && IsTurning() && combatWindow)
                combatWindow->SetViewLevel(level);
            // The new footprint is taken at once while the old one is still held, which keeps
            // other units out of both. Clearing placedOnMap stops SetPosition from shifting the
            // occupied tiles by itself during the step.
            SetOccupiedTiles(enteringLevel, enteringTile, true);
            placedOnMap = 0;
            leavingLevel = level;
            leavingTile = tile;
        }
        if (enteringTile.x < 0)
            return true;
    }
}

// Goes through a step in three phases: 0 fixes the direction, 1 moves, 2 finishes. One call can
// pass through all of them. On return dt holds the time not used; false means that the drive is
// over.
bool CVehicle::AdvanceStep(float& dt)
{
    if (stepPhase == 0)
    {
        stepPosition = pathCursor;
        const KW50::TVec2 toward(stepTarget.x - stepPosition.x, stepTarget.y - stepPosition.y);
        const float length = std::hypot(toward.x, toward.y);
        // A step of no length gets no direction, which avoids a division by zero.
        stepDirection = length > 0.0f ? KW50::TVec2(toward.x / length, toward.y / length) : KW50::TVec2();
        stepPhase = 1;
    }
    if (stepPhase == 1)
    {
        const CConfig* config = CConfig::GetInstance();
        const float speed = config ? config->moveSpeed : 0.0f;
        const float left = std::hypot(stepTarget.x - stepPosition.x, stepTarget.y - stepPosition.y);
        if (left > speed * dt)
        {
            stepPosition.x += stepDirection.x * speed * dt;
            stepPosition.y += stepDirection.y * speed * dt;
            MoveToScreenPosition(stepPosition, level);
            dt = 0.0f;
        }
        else
        {
            MoveToScreenPosition(stepTarget, level);
            // The time not needed to reach the target is handed back: at speed 100, 0.1 seconds
            // reach 10 units, so a target 4 units away leaves 0.06 seconds.
            dt = speed > 0.0f ? (speed * dt - left) / speed : 0.0f;
            stepPhase = 2;
        }
        // The footprint left behind is freed once the vehicle's tile has changed.
        if (leavingLevel >= 0 && (tile != leavingTile || level != leavingLevel))
        {
            // Freed first and then taken again, because freeing also clears the cells that both
            // footprints share. The leaving level of -1 keeps this to once per step, and AfterLoad
            // reads it as a sign that no old footprint is held.
            SetOccupiedTiles(leavingLevel, leavingTile, false);
            SetOccupiedTiles(enteringLevel, enteringTile, true);
            placedOnMap = 1;
            leavingLevel = -1;
        }
    }
    if (stepPhase == 2)
    {
        // The step is closed and taken off the path before OnEnteredTile, which can stop the drive
        // or take the vehicle off the battlefield. The path is tested again afterwards for that
        // reason.
        stepPhase = 0;
        stepping = 0;
        RemoveNextStep(path);
        OnEnteredTile();
        if (path.empty() || (combatWindow && combatWindow->stopMovement))
        {
            ClearPath();
            return false;
        }
    }
    return true;
}

// False means that the vehicle already faces that way. True does not prove that a turn has begun,
// since a vehicle out of action gives it too; DriveAlongPath therefore asks IsTurning as well.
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

void CVehicle::UpdateTurning()
{
    const CConfig* config = CConfig::GetInstance();
    const int32_t turnCost = config ? static_cast<int32_t>(config->turnAP) : 0;
    if (facing != targetFacing)
    {
        // Without the points the turn ends at the present facing, and a vehicle with a path left
        // goes back to driving.
        if (!SpendAP(turnCost, true))
        {
            targetFacing = facing;
            SetState(path.empty() ? kStateIdle : kStateMoving);
            return;
        }
        facing = ICharacter::StepTowardFacing(facing, targetFacing);
    }
    turnTimer = 0.0f;
    UpdateVision(level, tile);
    // Reaction fire is provoked once, when the turn is complete, and not at each facing step.
    if (facing == targetFacing)
    {
        SetState(path.empty() ? kStateIdle : kStateMoving);
        ProvokeReactionFire();
    }
    PlayIdleAnimation();
}

void CVehicle::UpdateSurfaceSound()
{
    if (level == loopCueLevel && tile == loopCueTile)
        return;
    // Noted even if the sound stays the same, so that the ground is looked up once per tile.
    loopCueLevel = level;
    loopCueTile = tile;
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    const CTileSprite* ground = map ? FindGroundSprite(*map, level, tile) : nullptr;
    const tSpectreState* surface = ground ? CurrentState(*ground) : nullptr;
    const KW50::str cue = surface ? surface->footstepsSound : KW50::str();
    // The same cue plays on without a restart. Missing ground gives an empty cue, which fades the
    // old sound and starts none.
    if (cue == loopCueName)
        return;
    if (loopSound.IsPlaying())
        loopSound.Stop(kSurfaceSoundFade);
    loopCueName = cue;
    if (!cue.IsEmpty())
        loopSound.Start(kSoundFootsteps, cue, 0, 0.0f);
}

// Marks the footprint along the path and labels its end with the points that would be left. The
// cost is summed from the start, so each marker is chosen by what it takes to get that far.
void CVehicle::ShowPathPreview(const tPath& shown)
{
    RemoveOverlaySprites();
    size_t stepCount = 0;
    for (const tPathSegment& segment : shown)
        stepCount += segment.steps.size();
    const CConfig* config = CConfig::GetInstance();
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    // The old markers are gone by now, so a path of fewer than two steps simply clears the
    // preview.
    if (stepCount < 2 || !config || !grid || !map)
        return;
    const tPathPreviewMarkers markers;
    const auto markerAt = [this](int32_t onLevel, const KW50::TPoint& cell) -> std::shared_ptr<CTileSprite>
    {
        for (const std::shared_ptr<CTileSprite>& marker : overlaySprites)
        {
            if (marker && marker->level == onLevel && marker->tile == cell)
                return marker;
        }
        return nullptr;
    };
    int32_t cost = 0;
    bool unexplored = false;
    int32_t lastLevel = level;
    KW50::TPoint last = tile;
    int32_t previousDirection = facing;
    for (const tWalkedStep& step : WalkedSteps(shown, level, tile))
    {
        if (step.level != step.fromLevel)
        {
            // A vehicle has no climb of its own: a change of level without a link costs nothing known, and
            // stairs over unexplored ground what any stairs would.
            const std::optional<int32_t> climb = LinkClimbCost(*grid, step.fromLevel, step.from, unexplored);
            cost += unexplored ? static_cast<int32_t>(config->stairAP) : climb.value_or(0);
        }
        const int32_t direction = step.at == step.from ? facing : DirectionTo(step.from, step.at);
        cost += GetTurnCost(previousDirection, direction);
        previousDirection = direction;
        if (!unexplored)
            unexplored = !map->IsInside(step.level, step.at.x, step.at.y) ||
                         map->GetCell(step.level, step.at.y, step.at.x).flags[kExploredByPlayer] == 0;
        // Once one tile is unexplored the flag stays set for the rest of the path, and steps are
        // priced by StepCost rather than by the cost the search found on ground the player has not
        // seen.
        cost += unexplored ? StepCost(step.from, direction, step.at) : step.cost;
        const std::shared_ptr<KW50::TTexture>& image = markers.For(cost, ap, reservedAP);
        for (const KW50::TPoint& cell : FootprintCells(step.at))
        {
            // The footprints of a wide vehicle overlap from step to step; a cell keeps its first
            // marker, which stands for the lower cost.
            if (!map->IsInside(step.level, cell.x, cell.y) || markerAt(step.level, cell))
                continue;
            std::shared_ptr<CTileSprite> marker = CreateBareTileSprite(
                map, CTileSprite::kKindCursor, tPathPreviewMarkers::kLayer, step.level, cell, false, image);
            overlaySprites.push_back(marker);
        }
        lastLevel = step.level;
        last = step.at;
    }
    if (overlaySprites.empty())
        return;
    // The label goes on the marker of the last step's first footprint cell.
    const std::vector<KW50::TPoint> lastCells = FootprintCells(last);
    std::shared_ptr<CTileSprite> labelled = lastCells.empty() ? nullptr : markerAt(lastLevel, lastCells.front());
    // Goes below zero when the path costs more than the vehicle has: 30 points and a cost of 34
    // give -4. The colour follows this number even where the label is a question mark.
    const int32_t left = ap - cost;
    const KW50::str label = unexplored ? KW50::str(kDriveUnexploredLabel) : KW50::str::Format("%d", left);
    if (CPlayerControl* player = CPlayerControl::GetInstance())
        player->ShowPathCost(label, tPathPreviewMarkers::LabelColour(left), labelled, KW50::TPoint(0, 0));
}

} // namespace Skarvelans
