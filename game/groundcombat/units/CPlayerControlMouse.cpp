/*
 * Turns mouse movement, clicks and the wheel into selection, movement, aiming and facing for the
 * selected unit. Window points are first resolved to a tile and level by TileAtPoint; then the
 * deployment phase and the mode (aim or not) decide which handler acts. Moving the mouse prepares
 * what a click uses: it updates the hover target, the automatic aiming and the attack preview, and
 * AimClick prefers that hover target to the tile clicked. Move orders take two clicks on the same
 * tile, remembered in lastClickTile and lastClickLevel. The three mouse entry points report the
 * event as handled in every case.
 */
#include "game/groundcombat/units/CPlayerControl.h"

#include "game/campaign/GameConfig.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

namespace Skarvelans
{

namespace
{

// The action state of a unit busy with its shot besides firing.
constexpr int32_t kStateShotFollowUp = 5;
// The in-battle equipment view, a child of the combat window while it is open.
constexpr const char* kEquipViewName = "gcsequipview";
// The movement grid's straight sides of a cell (+x, -y, -x, +y) and, for each, the neighbour's offset and
// the neighbour's side that faces back.
struct tCoverSide
{
    // Index into a cell's sideValue; the table below uses 1 to 4.
    int32_t side;
    KW50::TPoint offset;
    int32_t facingSide;
};
// The first entry reads: side 3 borders the neighbour at x - 1, whose side 1 faces back. A change
// to the numbering must keep each such pair matched.
constexpr tCoverSide kCoverSides[] = {{3, {-1, 0}, 1}, {2, {0, -1}, 4}, {1, {1, 0}, 3}, {4, {0, 1}, 2}};

bool IsWalking(const ICombatObject& unit)
{
    return unit.state == ICombatObject::kStateMoving || unit.state == ICombatObject::kStateMovingAlt;
}

// A closed UFO keeps its inside hidden: nothing there is shown or aimed at through its hull.
bool IsInHiddenInterior(CBattleMap& map, int32_t level, const KW50::TPoint& tile)
{
    const CInteriorArea* area = map.GetCellInterior(level, tile.y, tile.x);
    return area && area->isUfo && area->ufoClosed;
}

} // namespace

// Finds another able human unit of the player on the tile. The selected unit is left out, so a
// click on its own tile counts as a click on the ground.
ICombatObject* CPlayerControl::SquadmateAt(int32_t level, const KW50::TPoint& tile) const
{
    ICombatObject* unit = combatWindow ? combatWindow->GetUnitAt(level, tile) : nullptr;
    if (!unit || unit == selectedUnit || unit->side != ICombatObject::kSidePlayer || !unit->IsHuman() ||
        unit->IsOutOfAction())
        return nullptr;
    return unit;
}

// Work tied to the tile is done when the tile or level changes; the hover target is looked up on
// each move, as it also depends on the exact window point.
bool CPlayerControl::OnMouseMove(const KW50::TPoint& windowPoint)
{
    KW50::TPoint tile;
    int32_t level = 0;
    if (!TileAtPoint(windowPoint, tile, level))
    {
        ClearHoverTarget();
        if (cursor)
        {
            cursor->ShowMarkers(false);
            cursor->ResetAimDisplay();
            cursor->HideAreaTiles();
        }
        return true;
    }
    const bool deploying = combatWindow && combatWindow->deploymentPhase;
    if (level != hoverLevel || tile != hoverTile)
    {
        hoverLevel = level;
        hoverTile = tile;
        // Must run before the mode is tested below, because it can arm a weapon or leave aim mode
        // for the new tile.
        if (!deploying)
            UpdateAutoAim(level, tile);
        if (mode == kModeAim)
        {
            HideCoverIndicators();
        }
        else
        {
            if (cursor)
            {
                cursor->MoveMarkers(level, tile);
                if (!cursor->marksHidden)
                    cursor->ShowMarkers(true);
            }
            if (!selectedUnit || IsWalking(*selectedUnit) || !HasCoverAround(level, tile))
                HideCoverIndicators();
            else
                ShowCoverIndicators(level, tile);
        }
    }
    if (deploying)
        return true;
    UpdateHoverTarget(tile, level, windowPoint);
    // The preview is redone when the target changes and, while there is no target, on each move.
    // Moving about over one and the same target does not repeat it.
    if (!hoverTarget || hoverTarget != hoverTargetSeen)
    {
        hoverTargetSeen = hoverTarget;
        RefreshAttackPreview(tile, level);
    }
    return true;
}

// Starts aiming when the pointer comes onto a visible enemy and stops when it leaves.
// kCursorAimingAtHover marks aiming that began this way.
void CPlayerControl::UpdateAutoAim(int32_t level, const KW50::TPoint& tile)
{
    // Compares the flags as a number, so values below kCursorAutoAim leave the aiming untouched.
    if (cursorFlags < kCursorAutoAim)
        return;
    const auto dropHover = [this]
    {
        // Aiming that did not come from hovering is left alone. Even after hover aiming, aim mode
        // is left just when no flag but kCursorAutoAim remains.
        if (!(cursorFlags & kCursorAimingAtHover))
            return;
        cursorFlags &= ~kCursorAimingAtHover;
        if (cursorFlags == kCursorAutoAim)
            LeaveAimMode(false);
    };
    if (!selectedUnit)
    {
        dropHover();
        return;
    }
    ICombatObject* unit =
        combatWindow && combatWindow->movementGrid ? combatWindow->movementGrid->GetOccupant(level, tile) : nullptr;
    const bool enemy = unit && !unit->IsHuman() && unit->sprite && unit->sprite->IsVisible();
    if (!enemy)
    {
        dropHover();
        return;
    }
    // A unit was found above, so the combat window is known to exist.
    CBattleMap* map = combatWindow->battleMap.get();
    // Once hover aiming is on, passing straight from one enemy to another keeps the armed weapon
    // instead of arming it again.
    if ((map && map->IsInside(level, tile.x, tile.y) && IsInHiddenInterior(*map, level, tile)) ||
        (cursorFlags & kCursorAimingAtHover))
        return;
    if (auto* vehicle = dynamic_cast<CVehicle*>(selectedUnit))
    {
        cursorFlags |= kCursorAimingAtHover;
        ArmVehicleWeapon(vehicle->selectedWeapon, false);
        return;
    }
    auto* soldier = dynamic_cast<ICharacter*>(selectedUnit);
    if (!soldier)
        return;
    const auto* human = dynamic_cast<const CHumanCharacter*>(soldier);
    // The slot must be 0 or 1, as the other hand is found as 1 - active. Characters without an
    // active hand start with slot 1.
    const int32_t active = human ? human->activeHandSlot : 1;
    // An empty active hand aims with whatever the other hand holds.
    for (const int32_t hand : {active, 1 - active})
    {
        // With both hands empty the flag stays unset, so the next enemy tile tries again.
        if (soldier->handItems[static_cast<size_t>(hand)])
        {
            cursorFlags |= kCursorAimingAtHover;
            ArmHand(hand, false);
            return;
        }
    }
}

// Cheap test of whether indicators are worth showing. The tile needs a nonzero side of its own,
// and then some neighbour inside the grid must have a nonzero side facing back or lack a floor.
// With side 3 set on (5,5), a nonzero side 1 on (4,5) is enough.
bool CPlayerControl::HasCoverAround(int32_t level, const KW50::TPoint& tile) const
{
    const CMovementGrid* grid = combatWindow ? combatWindow->movementGrid.get() : nullptr;
    const tMoveLevel* cells = grid ? grid->GetLevel(level) : nullptr;
    if (!cells || !cells->IsInside(tile.x, tile.y))
        return false;
    const tMoveCell& cell = cells->Cell(tile.x, tile.y);
    bool allOpen = true;
    for (const tCoverSide& side : kCoverSides)
        allOpen = allOpen && cell.sideValue[static_cast<size_t>(side.side)] == 0;
    if (allOpen)
        return false;
    for (const tCoverSide& side : kCoverSides)
    {
        const KW50::TPoint next(tile.x + side.offset.x, tile.y + side.offset.y);
        if (!cells->IsInside(next.x, next.y))
            continue;
        const tMoveCell& neighbour = cells->Cell(next.x, next.y);
        if (neighbour.sideValue[static_cast<size_t>(side.facingSide)] != 0 || !neighbour.hasFloor)
            return true;
    }
    return false;
}

void CPlayerControl::HideCoverIndicators()
{
    for (auto& heights : coverIndicators)
    {
        for (const std::shared_ptr<CTileSprite>& indicator : heights)
        {
            // The qualified call runs the TSprite version directly, past any override in the
            // sprite's class.
            if (indicator)
                indicator->KW50::TSprite::SetVisible(false);
        }
    }
}

// Each direction has one sprite per cover height. All are moved to the tile and the one that fits
// the height there is made visible.
void CPlayerControl::ShowCoverIndicators(int32_t level, const KW50::TPoint& tile)
{
    CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    // Tiles outside the map, with flags[0] unset or inside a closed UFO show no indicators, and
    // those of the previous tile must go.
    if (!map || !map->IsInside(level, tile.x, tile.y) || !map->GetCell(level, tile.y, tile.x).flags[0] ||
        IsInHiddenInterior(*map, level, tile))
    {
        HideCoverIndicators();
        return;
    }
    std::array<int32_t, kCoverDirections> heights{};
    map->GetCoverValues(tile, heights, level);
    for (size_t direction = 0; direction < coverIndicators.size(); ++direction)
    {
        for (size_t k = 0; k < coverIndicators[direction].size(); ++k)
        {
            const std::shared_ptr<CTileSprite>& indicator = coverIndicators[direction][k];
            if (!indicator)
                continue;
            indicator->MoveToTile(level, tile);
            // Height 1 shows sprite 0 and height 2 shows sprite 1; height 0 matches none, so that
            // direction stays empty.
            indicator->KW50::TSprite::SetVisible(heights[direction] == static_cast<int32_t>(k) + 1);
        }
    }
}

// Reads the flag from the cell the unit stands on. A missing unit or map, or a position outside
// the map, gives 0, which callers cannot tell from an unset flag.
uint8_t CPlayerControl::GetUnitCellFlag2(const ICombatObject* unit) const
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    if (!unit || !map || !map->IsInside(unit->level, unit->tile.x, unit->tile.y))
        return 0;
    return map->GetCell(unit->level, unit->tile.y, unit->tile.x).flags[2];
}

bool CPlayerControl::OnMouseDown(const KW50::TPoint& windowPoint)
{
    if (combatWindow && combatWindow->deploymentPhase)
    {
        DeployClick(windowPoint);
        return true;
    }
    KW50::TPoint tile;
    int32_t level = 0;
    if (!TileAtPoint(windowPoint, tile, level))
        return true;
    if (mode == kModeAim)
        AimClick(tile, level);
    else
        MoveClick(tile, level);
    return true;
}

// Selects a squadmate or places the selected unit. The caller has already made sure of the combat
// window, which is used here without a test.
void CPlayerControl::DeployClick(const KW50::TPoint& windowPoint)
{
    KW50::TPoint tile;
    int32_t level = 0;
    if (!TileAtPoint(windowPoint, tile, level))
        return;
    // Comes before the zone test, so a squadmate can be picked wherever it stands.
    if (ICombatObject* mate = SquadmateAt(level, tile))
    {
        SelectUnit(mate);
        return;
    }
    CMovementGrid* grid = combatWindow->movementGrid.get();
    // The tile must lie in the zone, the unit must fit, and GetFootprintCells must return nothing
    // for it there; otherwise the click has no effect.
    if (!selectedUnit || !grid || !combatWindow->IsInDeployZone(tile) ||
        !grid->CanUnitFit(selectedUnit, level, tile.x, tile.y) ||
        grid->GetFootprintCells(selectedUnit, level, tile.x, tile.y))
        return;
    selectedUnit->SetPosition(level, tile);
}

// The first click on a tile previews the path, and a second on the same tile and level gives the
// order.
void CPlayerControl::MoveClick(const KW50::TPoint& tile, int32_t level)
{
    // forceReplan makes the next click count as a first one. Testing selectedUnit here is what
    // allows the repeat branch to use it without a check.
    const bool repeat = tile == lastClickTile && level == lastClickLevel && !forceReplan && selectedUnit;
    if (!repeat)
    {
        if (ICombatObject* mate = SquadmateAt(level, tile))
            SelectUnit(mate);
        else if (selectedUnit && selectedUnit->isVehicle && selectedUnit->tile == tile)
            selectedUnit->ClearPathPreview();
        else if (selectedUnit)
            selectedUnit->PreviewPathTo(level, tile);
        lastClickLevel = level;
    }
    else if (tile != selectedUnit->tile)
    {
        if (!selectedUnit->IsOutOfAction())
        {
            HideCoverIndicators();
            selectedUnit->SetMoveTarget(level, tile, false, !shiftHeld);
        }
        // No level is -1, so a further click cannot count as a repeat: after the preview and the
        // order, a third click on the tile previews again.
        lastClickLevel = -1;
    }
    forceReplan = 0;
    lastClickTile = tile;
}

// Attacks with the active item. Nothing happens while the unit fires, follows up its shot or
// walks, or while the preview is blocked.
void CPlayerControl::AimClick(const KW50::TPoint& clickedTile, int32_t clickedLevel)
{
    if (!selectedUnit)
        return;
    if (selectedUnit->IsOutOfAction())
    {
        // A unit that can no longer act drops out of aim mode instead of attacking.
        mode = kModeMove;
        return;
    }
    if (selectedUnit->state == ICombatObject::kStateFiring || selectedUnit->state == kStateShotFollowUp ||
        IsWalking(*selectedUnit) || previewBlocked)
        return;
    // The target's own tile wins over the clicked one, as the pointer may be over a part of its
    // sprite drawn above another tile. The point within the tile is still worked out from the
    // click.
    const KW50::TPoint tile = hoverTarget ? hoverTarget->tile : clickedTile;
    const int32_t level = hoverTarget ? hoverTarget->level : clickedLevel;
    const KW50::TPoint aimPoint = GetTargetSubTile(clickedTile, hoverTarget.get());
    const bool keepReserve = !shiftHeld;
    auto* weapon = dynamic_cast<CWeapon*>(GetActiveItem(selectedUnit));
    if (weapon && weapon->props)
    {
        // Entry 0 holds the choice for the primary item and 1 for the other. A weapon without
        // burst fires single shots whatever is chosen.
        const bool single = selectedUnit->singleShotMode[IsActiveItemPrimary() ? 0 : 1] != 0 ||
                            !weapon->props->hasBurst;
        bool started = false;
        if (auto* vehicle = dynamic_cast<CVehicle*>(selectedUnit))
        {
            started = single ? vehicle->AttackSingle(level, tile, aimPoint, aimLevel, keepReserve)
                             : vehicle->AttackBurst(level, tile, aimPoint, keepReserve);
        }
        else if (auto* soldier = dynamic_cast<ICharacter*>(selectedUnit))
        {
            // Refuses a throw beyond range, and a weapon with negative damage, which heals, when
            // no healing is planned.
            if ((IsThrownBulletType(weapon->props->bulletType) && soldier->IsBeyondThrowRange(tile, weapon)) ||
                (weapon->GetDamage() < 0 && weapon->plannedHealAmount == 0))
                return;
            const auto* human = dynamic_cast<const CHumanCharacter*>(soldier);
            const int32_t hand = human ? human->activeHandSlot : 1;
            // Throw mode comes before the choice of single shot or burst.
            if (human && human->throwMode)
                started = soldier->ThrowAt(level, tile, aimPoint, aimLevel, keepReserve);
            else if (single)
                started = soldier->Attack(hand, level, tile, aimPoint, aimLevel, keepReserve);
            else
                started = soldier->BurstAttack(hand, level, tile, aimPoint, keepReserve);
        }
        if (!started)
            return;
    }
    // Reached after a started attack, and also when the active item is no usable weapon; a refused
    // attack returns earlier and leaves the buttons as they were.
    if (CGameGUI* hud = CGameGUI::GetInstance())
    {
        if (combatWindow)
            combatWindow->hudNeedsRefresh = 1;
        hud->SetWeaponButtonToggles(false, false);
    }
}

bool CPlayerControl::OnMouseEvent(const KW50::TPoint& windowPoint, int32_t kind)
{
    if (kind == kMouseRightButton)
    {
        // The right button handlers below use selectedUnit without testing it, so they depend on
        // this check.
        if (!selectedUnit)
            return true;
        if (mode == kModeAim)
            OnRightButtonInAimMode(windowPoint);
        else if (!ToggleGrenadeSelectorPanel(windowPoint))
            RightClick(windowPoint);
    }
    else if (kind == kMouseWheelForward || kind == kMouseWheelBack)
    {
        if (mode == kModeAim)
            StepAimLevel(windowPoint, kind == kMouseWheelForward);
        else
            WheelOutsideAim(kind == kMouseWheelForward);
    }
    return true;
}

// Turns the unit towards the tile, or opens or closes a door under the pointer.
void CPlayerControl::RightClick(const KW50::TPoint& windowPoint)
{
    KW50::TPoint tile;
    int32_t level = 0;
    if (combatWindow && combatWindow->deploymentPhase)
    {
        // During deployment the facing is set at once rather than by a turn.
        if (TileAtPoint(windowPoint, tile, level))
            selectedUnit->SetFacing(selectedUnit->DirectionTo(selectedUnit->tile, tile));
        return;
    }
    if (!combatWindow || combatWindow->FindChild(kEquipViewName, KW50::TWindow::kUnlimitedDepth) ||
        selectedUnit->IsOutOfAction() || IsWalking(*selectedUnit) || !TileAtPoint(windowPoint, tile, level))
        return;
    if (auto* soldier = dynamic_cast<ICharacter*>(selectedUnit); soldier && !soldier->isVehicle)
    {
        // A door takes the click even if no approach to it is found; the soldier then does not
        // turn either.
        if (const std::shared_ptr<CTileSprite> door = combatWindow->FindDoorUnderCursor(windowPoint, soldier))
        {
            KW50::TPoint doorTile;
            int32_t facing = 0;
            if (combatWindow->FindDoorApproach(soldier, *door, doorTile, facing))
            {
                // The soldier is turned to the door before it is toggled.
                soldier->TurnTo(facing);
                soldier->ToggleDoor(level, doorTile);
            }
            return;
        }
    }
    // A unit's own tile gives no direction, so its present facing is passed instead.
    selectedUnit->TurnTo(tile == selectedUnit->tile ? selectedUnit->facing
                                                    : selectedUnit->DirectionTo(selectedUnit->tile, tile));
}

// Changes the viewed level or the selected unit, as the game settings say. Going down stops at
// level 0.
void CPlayerControl::WheelOutsideAim(bool forward)
{
    const GameConfig& config = GetGameConfig();
    if (config.mouseWheelChangesCameraLevel)
    {
        if (!combatWindow)
            return;
        if (forward)
            combatWindow->ViewLevelUp();
        else if (combatWindow->viewedLevel > 0)
            combatWindow->SetViewLevel(combatWindow->viewedLevel - 1);
        return;
    }
    // The reverse setting flips the direction: forward selects the next unit when it is off and
    // the previous one when it is on, and backward does the opposite.
    if (forward != config.reverseMouseWheelNextSoldier)
        SelectNextUnit(false, true);
    else
        SelectPreviousUnit();
}

} // namespace Skarvelans
