/*
 * Decides which of the player's units is selected and turns key presses into selections and
 * orders. Picks by number, stepping through the list and the search for the nearest waiting unit
 * all end in ChangeSelection, which cleans up after the old unit and returns to move mode. The
 * skipped and finished marks on the units, together with selectNesting, let the nearest-unit
 * search go round the squad without repeating itself. Update keeps the selection arrow on the
 * chosen unit.
 */
#include "game/groundcombat/units/CPlayerControl.h"

#include "engine/foundation/TPlatformEvent.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/shell/HotkeyMatches.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/SwitchScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Skarvelans
{

namespace
{

// The hot-key actions the side handles itself, by their number in the key-binding table.
constexpr int32_t kActionFireModePrimary = 24;
constexpr int32_t kActionFireModeSecondary = 25;
constexpr int32_t kActionFireModeBurst = 26;
constexpr int32_t kActionReserveNone = 27;
constexpr int32_t kActionReserveSnap = 28;
constexpr int32_t kActionReserveNormal = 29;
constexpr int32_t kActionReserveAimed = 30;
constexpr int32_t kActionReserveBurst = 31;
constexpr int32_t kActionAbort = 34;
constexpr int32_t kActionSelectSoldier1 = 39;
// The soldier actions run from 39 to 54 and the vehicle actions from 55 to 58, directly followed
// by 59. Raising either count would make the ranges overlap.
constexpr int32_t kSoldierKeyCount = 16;
constexpr int32_t kActionSelectVehicle1 = 55;
constexpr int32_t kVehicleKeyCount = 4;
constexpr int32_t kActionSmartNext = 59;
constexpr int32_t kActionSmartNextFinish = 60;
constexpr int32_t kActionNextSoldier = 61;
constexpr int32_t kActionPreviousSoldier = 62;
constexpr int32_t kActionMeleeAllWeapons = 63;

// The smart selection's starting bound and the distance a level apart adds.
constexpr float kFarthestDistance = 1000000.0f;
// One level counts as much as ten tiles, so a unit 9 tiles away on the same level comes before one
// straight overhead.
constexpr float kLevelDistance = 10.0f;

// Gives the unit's position in a list of any unit class, or -1 if it is missing; the callers treat
// -1 as no position.
template <class Unit>
int32_t RosterIndexOf(const std::vector<Unit*>& roster, const ICombatObject* unit)
{
    for (size_t i = 0; i < roster.size(); ++i)
    {
        if (roster[i] == unit)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Without a combat window the answer is no, so the limits of the deployment phase do not apply.
bool InDeploymentPhase(const CCombatWindow* window)
{
    return window && window->deploymentPhase;
}

// The first of count consecutive actions from first whose binding the message matches; -1 for none.
int32_t MatchingKeyIndex(const KeyboardMessage& message, int32_t first, int32_t count)
{
    const KeyBindingTable& table = GetGameConfig().keyBindings;
    for (int32_t i = 0; i < count; ++i)
    {
        if (HotkeyMatches(GetHotkeyBinding(table, first + i), message, false))
            return i;
    }
    return -1;
}

} // namespace

void CPlayerControl::SelectUnit(ICombatObject* unit)
{
    ChangeSelection(unit, true);
}

// Does the same as SelectUnit but leaves the HUD alone; Load uses it to restore the saved
// selection.
void CPlayerControl::SelectUnitBeforeHud(ICombatObject* unit)
{
    ChangeSelection(unit, false);
}

// The one place in which these methods replace selectedUnit. Null clears the selection and hides
// the arrow. Choosing the unit already selected does nothing at all, so it neither leaves aim mode
// nor resets the skipped marks.
void CPlayerControl::ChangeSelection(ICombatObject* unit, bool showOnHud)
{
    if (unit == selectedUnit)
        return;
    // The path preview and overlay sprites belong to the old unit, so they are removed while the
    // pointer to it is still at hand.
    if (ICombatObject* previous = selectedUnit)
    {
        previous->ClearPathPreview();
        previous->RemoveOverlaySprites();
    }
    const int32_t previousMode = mode;
    selectedUnit = unit;
    lastClickLevel = -1;
    // Aim mode is left with the new unit already in selectedUnit, so code run from here sees that
    // one and not the unit that was aiming.
    if (previousMode == kModeAim)
        LeaveAimMode(false);

    if (unit)
    {
        if (selectionArrow)
            selectionArrow->SetVisible(true);
        if (cursor)
            cursor->defaultShape = unit->isVehicle ? CCursorState::kShapeSquare : CCursorState::kShapeCircle;
    }
    else if (selectionArrow)
    {
        selectionArrow->SetVisible(false);
    }
    if (showOnHud)
        ShowSelectionOnHud();
    mode = kModeMove;
    // An ordinary pick starts a new round by clearing the skipped marks. SelectNearestWaitingUnit
    // raises selectNesting around its own pick, because clearing them there would send it back to
    // units it has just passed over. The finished marks are left alone in both cases.
    if (selectNesting == 0)
    {
        for (ICombatObject* each : units)
            each->skipped = 0;
    }
}

// Brings the HUD in line with the selection. With no unit selected, only the grenade selector is
// closed and the alien alerts are shown again.
void CPlayerControl::ShowSelectionOnHud()
{
    CGameGUI* hud = CGameGUI::GetInstance();
    if (ICombatObject* unit = selectedUnit; hud && unit)
    {
        if (combatWindow)
            combatWindow->hudNeedsRefresh = 1;
        if (CGroundCombat* groundCombat = CGroundCombat::GetInstance())
            groundCombat->UpdateReservePanel();
        // Soldiers and vehicles are numbered apart on the HUD, so the position is looked up in the
        // unit's own list and not in units.
        const int32_t found = unit->isVehicle ? RosterIndexOf(vehicles, unit) : RosterIndexOf(characters, unit);
        if (found >= 0)
        {
            if (unit->isVehicle)
                hud->HighlightVehicleNumber(found);
            else
                hud->HighlightSoldierNumber(found);
            hud->SetCrouchToggle(unit->IsKneeling());
            // Done before the fire-mode buttons are refreshed, so that they show the modes as they
            // stand after the correction.
            CorrectFireModes(*unit);
        }
        hud->RefreshFireModeButtons(0, unit->singleShotMode[0]);
        hud->RefreshFireModeButtons(1, unit->singleShotMode[1]);
        hud->SelectReserveButton(unit->reserveMode);
    }
    if (hud)
        hud->CloseGrenadeSelector();
    ShowAlienAlerts();
}

void CPlayerControl::SelectSoldierByIndex(int32_t index)
{
    // A number with no soldier behind it is ignored and the selection stays; the two methods below
    // do the same for their lists.
    if (index >= 0 && static_cast<size_t>(index) < characters.size())
        SelectUnit(characters[static_cast<size_t>(index)]);
}

void CPlayerControl::SelectVehicleByIndex(int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < vehicles.size())
        SelectUnit(vehicles[static_cast<size_t>(index)]);
}

void CPlayerControl::SelectUnitByIndex(int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < units.size())
        SelectUnit(units[static_cast<size_t>(index)]);
}

// Lists the units that can be stepped through, in the order of units.
std::vector<ICombatObject*> CPlayerControl::UnitsAbleToAct() const
{
    std::vector<ICombatObject*> able;
    for (ICombatObject* unit : units)
    {
        // The selected unit is kept even if it can no longer act. Stepping needs its position in
        // the list; without it, the next step would clear the selection instead of moving on.
        if (unit == selectedUnit || (!unit->IsOutOfAction() && !unit->leftBattlefield))
            able.push_back(unit);
    }
    return able;
}

void CPlayerControl::ShowUnit(const ICombatObject& unit)
{
    if (!combatWindow)
        return;
    combatWindow->SetViewLevel(unit.level);
    combatWindow->CenterOnTile(unit.tile, unit.level);
}

void CPlayerControl::SelectNextUnit(bool sortByAP, bool moveCamera)
{
    std::vector<ICombatObject*> able = UnitsAbleToAct();
    if (sortByAP)
    {
        // Sorts by free action points, fewest first, and the stable sort keeps units with equal
        // points in their usual order. With A at 30, B at 10 and C at 20 the order is B, C, A.
        std::stable_sort(able.begin(), able.end(),
                         [](const ICombatObject* a, const ICombatObject* b)
                         { return a->GetFreeAP() < b->GetFreeAP(); });
    }
    const int32_t position = RosterIndexOf(able, selectedUnit);
    // The remainder wraps the last unit round to the first. In a list of one, (0 + 1) % 1 is 0, so
    // the same unit comes back and only the camera may move. The negative test also keeps an empty
    // list away from the division.
    ICombatObject* next = position < 0 ? nullptr : able[(static_cast<size_t>(position) + 1) % able.size()];
    SelectUnit(next);
    if (moveCamera && next)
        ShowUnit(*next);
}

// Steps backwards through the unsorted list, from the first unit round to the last, and always
// moves the camera to the unit found.
void CPlayerControl::SelectPreviousUnit()
{
    const std::vector<ICombatObject*> able = UnitsAbleToAct();
    const int32_t position = RosterIndexOf(able, selectedUnit);
    ICombatObject* previous = position < 0    ? nullptr
                              : position == 0 ? able.back()
                                              : able[static_cast<size_t>(position) - 1];
    SelectUnit(previous);
    if (previous)
        ShowUnit(*previous);
}

// Passes over the selected unit and goes to the nearest one still waiting. With finish set, the
// present unit also drops out of later rounds, because only the skipped marks are taken back.
void CPlayerControl::SelectNearestWaitingUnit(bool finish)
{
    if (selectedUnit)
    {
        // Marked before the search, so the selected unit, at distance 0 from itself, is not found
        // as the nearest.
        selectedUnit->skipped = 1;
        if (finish)
            selectedUnit->finished = 1;
    }
    auto nearest = [this]()
    {
        ICombatObject* found = nullptr;
        float bound = kFarthestDistance;
        for (ICombatObject* unit : units)
        {
            if (unit->IsOutOfAction() || unit->leftBattlefield || unit->skipped || unit->finished)
                continue;
            const float distance = UnitDistance(selectedUnit, unit);
            // The strict comparison leaves a tie to the unit that comes first in units.
            if (distance < bound)
            {
                bound = distance;
                found = unit;
            }
        }
        return found;
    };
    ICombatObject* found = nearest();
    if (!found)
    {
        // Every waiting unit was passed over: start the round again from the nearest.
        for (ICombatObject* unit : units)
        {
            // The selected unit keeps its mark so that the second search finds another one. With
            // A, B and C, once C is reached and all are marked, A and B become free again and the
            // nearer of them is chosen.
            if (unit != selectedUnit)
                unit->skipped = 0;
        }
        found = nearest();
    }
    // No other unit is waiting, so the selection and the camera stay where they are.
    if (!found)
        return;
    // Tells ChangeSelection to keep the skipped marks during this pick.
    ++selectNesting;
    SelectUnit(found);
    --selectNesting;
    ShowUnit(*found);
}

// Straight-line distance in tiles plus 10 for each level between: 3 tiles across, 4 down and one
// level apart gives 5 + 10 = 15. With no starting unit it is measured from the tile at the centre
// of the screen.
float CPlayerControl::UnitDistance(const ICombatObject* from, const ICombatObject* to) const
{
    KW50::TPoint fromTile;
    int32_t fromLevel = 0;
    if (from)
    {
        fromTile = from->tile;
        fromLevel = from->level;
    }
    else if (combatWindow && combatWindow->battleMap)
    {
        // The map's own inverse projection, which works in half tiles.
        fromLevel = combatWindow->viewedLevel;
        fromTile = combatWindow->battleMap->ScreenToTile(fromLevel, combatWindow->ScreenCentre());
    }
    const float dx = static_cast<float>(to->tile.x - fromTile.x);
    const float dy = static_cast<float>(to->tile.y - fromTile.y);
    return std::sqrt(dx * dx + dy * dy) +
           kLevelDistance * static_cast<float>(std::abs(to->level - fromLevel));
}

void CPlayerControl::Update(float seconds)
{
    UpdateMessages(seconds);
    // The units move before the arrow is placed below, so the arrow follows this update's position
    // and does not trail one step behind.
    for (ICombatObject* unit : units)
        unit->Update(seconds);
    if (!selectedUnit)
    {
        if (selectionArrow)
            selectionArrow->SetVisible(false);
        return;
    }
    if (CGroundCombat* groundCombat = CGroundCombat::GetInstance())
        groundCombat->UpdateSoldierPanel(selectedUnit);
    if (!selectionArrow)
        return;
    // The sprite's level is preferred to the unit's own, so the arrow is on the level where the
    // unit is drawn.
    const int32_t unitLevel = selectedUnit->sprite ? selectedUnit->sprite->level : selectedUnit->level;
    if (selectionArrow->level != unitLevel)
        selectionArrow->MoveToTile(unitLevel, selectionArrow->tile);
    // The arrow floats above the unit by its own draw offset.
    selectionArrow->screenPos =
        selectedUnit->pathCursor + KW50::TVec2(static_cast<float>(selectionArrow->drawOffset.x),
                                               static_cast<float>(selectionArrow->drawOffset.y));
    selectionArrow->SetVisible(true);
}

// Makes the selected soldier kneel or stand up. Vehicles, units out of action and soldiers who are
// firing, standing for an attack or barred from crouching are refused at no cost.
void CPlayerControl::ToggleKneel(bool fromHud)
{
    auto* soldier = dynamic_cast<ICharacter*>(selectedUnit);
    if (!soldier || soldier->isVehicle || soldier->IsOutOfAction() ||
        soldier->state == ICombatObject::kStateFiring || soldier->state == ICharacter::kStateFiringAlt ||
        soldier->standingForAttack || soldier->stats.crouchDisabled)
        return;
    CGameGUI* hud = CGameGUI::GetInstance();
    const CConfig* config = CConfig::GetInstance();
    // The order matters, because SpendAP takes the points as it tests: it must not be reached
    // during deployment, when kneeling is free.
    if (!InDeploymentPhase(combatWindow) && config &&
        !soldier->SpendAP(static_cast<int32_t>(config->kneelingAP), true))
    {
        // The HUD's button has flipped its own picture already.
        if (fromHud && hud)
            hud->SetCrouchToggle(!soldier->IsKneeling());
        return;
    }
    soldier->ToggleKneel();
    if (hud)
        hud->SetCrouchToggle(soldier->IsKneeling());
    // The preview was worked out for the old stance, so it is built again; the mouse has not moved
    // and the target stays.
    if (mode == kModeAim)
        RefreshAttackPreviewAtMouse();
}

// Tries the meanings of a key in a fixed order and stops at the first match: Escape, abort,
// vehicle numbers, soldier numbers, then the other actions. The Ctrl handling comes before all of
// them and does not use up the key.
void CPlayerControl::OnKeyDown(int32_t key, uint32_t flags)
{
    const bool shift = (flags & kKeyShift) != 0;
    const bool ctrl = (flags & kKeyCtrl) != 0;
    const bool alt = (flags & kKeyAlt) != 0;
    shiftHeld = shift ? 1 : 0;
    const bool deploying = InDeploymentPhase(combatWindow);
    // The flag is added by arithmetic, so it must not be set already: a second addition while the
    // key is held would carry into another bit.
    if (ctrl && selectedUnit && !deploying && !(cursorFlags & kCursorCtrlHeld))
    {
        cursorFlags += kCursorCtrlHeld;
        // In aim mode Ctrl changes how the target is picked, so the aim is refreshed. Otherwise
        // the vehicle's selected weapon or the soldier's active hand is armed.
        if (mode == kModeAim)
            RefreshAimAtMouse();
        else if (const auto* vehicle = dynamic_cast<const CVehicle*>(selectedUnit))
            ArmVehicleWeapon(vehicle->selectedWeapon, false);
        else if (const auto* soldier = dynamic_cast<const CHumanCharacter*>(selectedUnit))
            ArmHand(soldier->activeHandSlot, false);
    }

    const KeyboardMessage message(key, true, ctrl, shift, alt);
    const int32_t soldierIndex = MatchingKeyIndex(message, kActionSelectSoldier1, kSoldierKeyCount);
    const int32_t vehicleIndex = MatchingKeyIndex(message, kActionSelectVehicle1, kVehicleKeyCount);
    if (key == KW50::kKeyEscape)
    {
        if (mode == kModeAim)
            LeaveAimMode(false);
        else
            SwitchScreen();
        return;
    }
    // With a count of 1 the result is 0 for a match and -1 for none. The key is used up even when
    // the unit has no path to stop.
    if (MatchingKeyIndex(message, kActionAbort, 1) == 0)
    {
        if (selectedUnit && !selectedUnit->path.empty())
            selectedUnit->StopAtNextStep();
        return;
    }
    // A unit's number: the camera goes to the selected one, another still on the battlefield is selected.
    auto pickUnit = [this](ICombatObject* unit)
    {
        if (unit == selectedUnit)
            ShowUnit(*unit);
        else if (!unit->leftBattlefield)
            SelectUnit(unit);
    };
    // A key for a vehicle the side does not have falls through, so another action bound to the
    // same key can still run.
    if (vehicleIndex >= 0 && static_cast<size_t>(vehicleIndex) < vehicles.size())
    {
        pickUnit(vehicles[static_cast<size_t>(vehicleIndex)]);
        return;
    }
    if (soldierIndex >= 0 && static_cast<size_t>(soldierIndex) < characters.size())
    {
        pickUnit(characters[static_cast<size_t>(soldierIndex)]);
        return;
    }
    static constexpr int32_t kActionKeys[] = {
        kActionFireModePrimary, kActionFireModeSecondary, kActionFireModeBurst,   kActionReserveNone,
        kActionReserveSnap,     kActionReserveNormal,     kActionReserveAimed,    kActionReserveBurst,
        kActionMeleeAllWeapons, kActionSmartNext,         kActionSmartNextFinish, kActionNextSoldier,
        kActionPreviousSoldier};
    // If two of these actions share a key, the one earlier in the list runs.
    for (int32_t action : kActionKeys)
    {
        if (MatchingKeyIndex(message, action, 1) == 0)
        {
            RunActionKey(action);
            return;
        }
    }
}

// Carries out one action from the key list. During deployment the fire modes, the reserves and the
// melee strike do nothing, while the keys that change the selection still work.
void CPlayerControl::RunActionKey(int32_t action)
{
    const bool deploying = InDeploymentPhase(combatWindow);
    switch (action)
    {
    case kActionFireModePrimary:
    case kActionFireModeSecondary:
        if (!deploying && selectedUnit)
            OnWeaponButton(action == kActionFireModePrimary, false);
        return;
    case kActionFireModeBurst:
        if (!deploying)
            ToggleActiveFireMode();
        return;
    case kActionReserveNone:
    case kActionReserveSnap:
    case kActionReserveNormal:
    case kActionReserveAimed:
    case kActionReserveBurst:
        if (deploying || !combatWindow)
            return;
        if (action == kActionReserveNone)
            combatWindow->ClearReserve();
        else if (action == kActionReserveSnap)
            combatWindow->ReserveSnapShot();
        else if (action == kActionReserveNormal)
            combatWindow->ReserveNormalShot();
        else if (action == kActionReserveAimed)
            combatWindow->ReserveAimedShot();
        else
            combatWindow->ReserveBurst();
        return;
    case kActionMeleeAllWeapons:
        if (auto* soldier = dynamic_cast<ICharacter*>(selectedUnit);
            !deploying && soldier && !soldier->isVehicle && !soldier->IsOutOfAction())
            soldier->StrikeUnitInFront();
        return;
    case kActionSmartNext:
    case kActionSmartNextFinish:
        // Both keys make the same search; the second also marks the present unit as finished.
        SelectNearestWaitingUnit(action == kActionSmartNextFinish);
        return;
    case kActionNextSoldier:
        // The key steps in the order of units, without sorting by action points.
        SelectNextUnit(false, true);
        return;
    case kActionPreviousSoldier:
        SelectPreviousUnit();
        return;
    default:
        return;
    }
}

void CPlayerControl::DrawCursorMarks(const KW50::TDrawSpec& spec)
{
    if (cursor)
        cursor->DrawTexts(spec);
    // The units' texts do not depend on the cursor and are drawn even when there is none.
    for (const ICombatObject* unit : units)
        unit->DrawFloatingTexts();
}

} // namespace Skarvelans
