/*
 * Puts the player's selected unit into aim mode with a hand item, a vehicle weapon or a throwable,
 * and takes it out again. The button handlers lead to an arming method, which picks the weapon,
 * stores the choice on the unit and then brings cursor and HUD into line. The methods share mode,
 * aimLevel and the unit's singleShotMode flags. An arming method must store its choice on the unit
 * first, because the aim level limit is worked out from the unit's active item. In aim mode, the
 * stepping methods move aimLevel within that limit or switch between single shot and burst.
 */
#include "game/groundcombat/units/CPlayerControl.h"

#include "engine/foundation/TRect.h"
#include "engine/ui/TWindow.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <climits>

namespace Skarvelans
{

namespace
{

// The flag of singleShotMode that belongs to the primary or the secondary item.
size_t FireModeFlag(bool primary)
{
    // Index 0 is the primary here and among a vehicle's weapons, whereas a character's handItems
    // keep the primary at index 1. Hand 1 therefore uses flag 0, so a hand slot must not be used
    // as a flag index.
    return primary ? 0 : 1;
}

// The hand button of the HUD that shows the primary or the secondary item.
int32_t HandButton(bool primary)
{
    return primary ? 0 : 1;
}

// The weapon of an item when it has a single-shot or a burst mode; null otherwise.
CWeapon* AimableWeapon(IItem* item)
{
    // The cast gives null both for an empty slot and for an item that is not a weapon, so callers
    // need a single null test.
    auto* weapon = dynamic_cast<CWeapon*>(item);
    return weapon && weapon->props && (weapon->props->hasSingleShot || weapon->props->hasBurst) ? weapon
                                                                                                : nullptr;
}

const tWeaponProps* PropsOf(const IItem* item)
{
    const auto* weapon = dynamic_cast<const CWeapon*>(item);
    return weapon ? weapon->props : nullptr;
}

// A soldier's active hand slot: 1 (the primary) for a character that keeps none.
int32_t ActiveHandOf(const ICombatObject* unit)
{
    const auto* soldier = dynamic_cast<const CHumanCharacter*>(unit);
    return soldier ? soldier->activeHandSlot : 1;
}

bool InThrowMode(const ICombatObject* unit)
{
    const auto* soldier = dynamic_cast<const CHumanCharacter*>(unit);
    return soldier && soldier->throwMode;
}

// The weapon record of the unit's active item while the unit may change its fire mode or aim level (in
// action and not about to throw); null otherwise.
const tWeaponProps* AimingProps(const ICombatObject* unit)
{
    if (!unit || unit->IsOutOfAction() || InThrowMode(unit))
        return nullptr;
    return PropsOf(CPlayerControl::GetActiveItem(unit));
}

// The HUD's four fire-mode pictures of a hand.
struct tFireModeImage
{
    const char* suffix;
    bool single;
    bool active;
};
// Each suffix is joined to a hand's prefix to form a window name, such as
// primary_wep_single_shot_img_active.
constexpr tFireModeImage kFireModeImages[] = {
    {"_single_shot_img_active", true, true},
    {"_single_shot_img_inactive", true, false},
    {"_burst_fire_img_active", false, true},
    {"_burst_fire_img_inactive", false, false},
};

} // namespace

IItem* CPlayerControl::GetHandItem(const ICombatObject* unit, bool primary)
{
    if (const auto* vehicle = dynamic_cast<const CVehicle*>(unit))
        return vehicle->weapons[primary ? 0 : 1];
    if (const auto* soldier = dynamic_cast<const ICharacter*>(unit))
        return soldier->handItems[primary ? 1 : 0];
    return nullptr;
}

IItem* CPlayerControl::GetActiveItem(const ICombatObject* unit)
{
    // The fallback to hand 1 for other characters agrees with ActiveHandOf, which also names slot
    // 1 for them. Both must change together, or the fire mode flag would belong to a different
    // item than the active one.
    if (const auto* vehicle = dynamic_cast<const CVehicle*>(unit))
        return vehicle->GetSelectedWeapon();
    if (const auto* soldier = dynamic_cast<const CHumanCharacter*>(unit))
        return soldier->GetActiveItem();
    if (const auto* character = dynamic_cast<const ICharacter*>(unit))
        return character->handItems[1];
    return nullptr;
}

bool CPlayerControl::IsActiveItemPrimary() const
{
    if (const auto* vehicle = dynamic_cast<const CVehicle*>(selectedUnit))
        return vehicle->selectedWeapon == 0;
    return ActiveHandOf(selectedUnit) == 1;
}

bool CPlayerControl::TileAtPoint(const KW50::TPoint& windowPoint, KW50::TPoint& tile, int32_t& level) const
{
    return combatWindow && combatWindow->ScreenToTile(false, windowPoint, tile, level);
}

void CPlayerControl::BoundAimLevelAtMouse()
{
    const CGame* game = CGame::GetInstance();
    KW50::TPoint tile;
    int32_t level = 0;
    // The order of the tests matters: TileAtPoint fills tile and level before GetMaxAimLevel reads
    // them. A level that is too high drops to 0 instead of to the limit, so level 3 with a limit
    // of 2 becomes 0.
    if (!game || !TileAtPoint(KW50::TPoint(game->mouseX, game->mouseY), tile, level) ||
        aimLevel > GetMaxAimLevel(tile, level))
        aimLevel = 0;
}

// The flags are read from the given unit, but ToggleFireMode flips those of selectedUnit, so the
// unit passed in must be the selected one.
void CPlayerControl::CorrectFireModes(const ICombatObject& unit)
{
    for (bool primary : {true, false})
    {
        // An empty hand keeps its flag: correcting it would flip it at every selection.
        const tWeaponProps* props = PropsOf(GetHandItem(&unit, primary));
        if (!props)
            continue;
        const bool single = unit.singleShotMode[FireModeFlag(primary)] != 0;
        if (single && !props->hasSingleShot)
            ToggleFireMode(primary, false);
        else if (!single && !props->hasBurst)
            ToggleFireMode(primary, true);
    }
}

// Common last step of ArmHand and ArmVehicleWeapon. It needs a selected unit, a weapon with a
// record and at least one fire mode, and the unit's active slot already set.
void CPlayerControl::ArmItem(CWeapon& weapon, bool primary, bool fromHud, bool melee, bool healing)
{
    aimIsMelee = melee ? 1 : 0;
    aimIsHealing = healing ? 1 : 0;
    BoundAimLevelAtMouse();
    const bool single = selectedUnit->singleShotMode[FireModeFlag(primary)] != 0;
    // AimableWeapon has let through only weapons with at least one mode, so a flip always lands on
    // a mode that exists. With a burst-only weapon, flag 1 becomes 0.
    if (single && !weapon.props->hasSingleShot)
        ToggleFireMode(primary, false);
    else if (!single && !weapon.props->hasBurst)
        ToggleFireMode(primary, true);
    RefreshAimAtMouse();
    if (cursor)
        cursor->ShowMarkers(false);
    if (CGameGUI* hud = CGameGUI::GetInstance())
    {
        // The flag is read again here because the correction above may have flipped it since
        // single was taken.
        hud->RefreshFireModeButtons(HandButton(primary), selectedUnit->singleShotMode[FireModeFlag(primary)]);
        // A HUD button flips its own toggle after the call.
        if (fromHud)
            hud->SetWeaponButtonToggles(false, false);
        else
            hud->SetWeaponButtonToggles(primary, !primary);
    }
}

void CPlayerControl::ArmHand(int32_t hand, bool fromHud)
{
    auto* soldier = dynamic_cast<ICharacter*>(selectedUnit);
    if (!soldier || soldier->isVehicle || soldier->IsOutOfAction() || hand < 0 ||
        hand >= ICharacter::kSlotCount)
        return;
    auto* human = dynamic_cast<CHumanCharacter*>(soldier);
    // Worked out before mode, slot and throw mode are changed below. Throw mode counts as not
    // aiming with the hand, so choosing the same hand during a throw arms it again.
    const bool aimingWithHand = mode == kModeAim && !InThrowMode(soldier) && ActiveHandOf(soldier) == hand;
    CWeapon* weapon = AimableWeapon(soldier->handItems[static_cast<size_t>(hand)]);
    if (!weapon)
    {
        CGameGUI* hud = CGameGUI::GetInstance();
        if (!fromHud || !hud)
            return;
        const bool otherAiming =
            mode == kModeAim && !InThrowMode(soldier) && ActiveHandOf(soldier) == 1 - hand;
        // The pressed button is preset to true so that its own flip afterwards leaves it released.
        // For hand 1, the pair (true, otherAiming) ends as (false, otherAiming), and the other
        // hand's button still shows whether that hand is aiming.
        if (hand == 1)
            hud->SetWeaponButtonToggles(true, otherAiming);
        else
            hud->SetWeaponButtonToggles(otherAiming, true);
        return;
    }
    if (aimingWithHand)
        return;
    mode = kModeAim;
    if (human)
    {
        // Slot and throw mode are set before ArmItem, which looks up the active item through the
        // unit to limit the aim level.
        human->activeHandSlot = hand;
        human->throwMode = 0;
    }
    // Negative damage marks a healing item. GetMaxAimLevel uses the same sign to choose the
    // healing calculation.
    ArmItem(*weapon, hand == 1, fromHud, weapon->props->isMelee, weapon->GetDamage() < 0);
}

void CPlayerControl::ArmVehicleWeapon(int32_t index, bool fromHud)
{
    auto* vehicle = dynamic_cast<CVehicle*>(selectedUnit);
    if (!vehicle || vehicle->IsOutOfAction() || index < 0 || index >= CVehicle::kWeaponCount)
        return;
    CWeapon* weapon = AimableWeapon(vehicle->weapons[static_cast<size_t>(index)]);
    if (!weapon)
    {
        CGameGUI* hud = CGameGUI::GetInstance();
        if (!fromHud || !hud)
            return;
        if (index == 0)
            hud->SetWeaponButtonToggles(true, false);
        else
            hud->SetWeaponButtonToggles(mode == kModeAim, true);
        return;
    }
    if (mode == kModeAim && vehicle->selectedWeapon == index)
        return;
    mode = kModeAim;
    vehicle->selectedWeapon = index;
    // Vehicle weapons are armed as neither melee nor healing, whatever their record says.
    ArmItem(*weapon, index == 0, fromHud, false, false);
}

void CPlayerControl::ArmThrowable(int32_t index)
{
    auto* soldier = dynamic_cast<CHumanCharacter*>(selectedUnit);
    if (index < 0 || !soldier || soldier->IsOutOfAction() || soldier->state != ICombatObject::kStateIdle)
        return;
    // The choice is remembered even if the item turns out not to be aimable, and OnThrowButton
    // uses it the next time. In that case mode and throw mode stay as they were.
    soldier->selectedThrowable = index;
    CWeapon* weapon = AimableWeapon(soldier->PrepareQuickThrowItem(index));
    if (!weapon)
        return;
    mode = kModeAim;
    // Only throw mode is set; activeHandSlot keeps its value, so the same hand is active again
    // once LeaveAimMode clears throw mode.
    soldier->throwMode = 1;
    aimIsMelee = weapon->props->isMelee ? 1 : 0;
    aimIsHealing = weapon->GetDamage() < 0 ? 1 : 0;
    BoundAimLevelAtMouse();
    RefreshAimAtMouse();
    if (cursor)
        cursor->ShowMarkers(false);
    // Both hand buttons are released, since the throwable belongs to neither of them.
    if (CGameGUI* hud = CGameGUI::GetInstance())
        hud->SetWeaponButtonToggles(false, false);
}

// Returns to move mode and undoes what arming showed on the cursor. keepToggle leaves the HUD's
// weapon buttons as they are. aimLevel is not reset here; the next arming checks it against the
// new weapon's limit.
void CPlayerControl::LeaveAimMode(bool keepToggle)
{
    mode = kModeMove;
    if (cursor)
    {
        cursor->ShowCrosshair(false, false, 0, 0);
        cursor->SetTimeUnits(-1);
        cursor->SetAccuracy(-1, false, 0);
        cursor->SetHealth(-1, 0);
        cursor->HideAreaTiles();
        const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
        // The hovered tile may lie off the map, in which case the markers keep their place. They
        // are moved before being shown, so they do not appear at the old tile first.
        if (map && map->IsInside(hoverLevel, hoverTile.x, hoverTile.y))
            cursor->MoveMarkers(hoverLevel, hoverTile);
        cursor->ShowMarkers(true);
    }
    // Restores the flag that the weapon and throw buttons clear when they leave the unit aiming.
    cursorFlags = kCursorAutoAim;
    aimTargetUnit = nullptr;
    if (auto* soldier = dynamic_cast<CHumanCharacter*>(selectedUnit); soldier && !soldier->IsOutOfAction())
        soldier->throwMode = 0;
    if (CGameGUI* hud = CGameGUI::GetInstance(); hud && !keepToggle)
        hud->SetWeaponButtonToggles(false, false);
    ClearHoverTarget();
}

// Flips the flag unconditionally; showSingle only chooses the pictures. Callers must therefore
// pass the state that the flip produces: false when the flag was set, true when it was clear. The
// flag changes even without a HUD.
void CPlayerControl::ToggleFireMode(bool primary, bool showSingle)
{
    if (!selectedUnit)
        return;
    uint8_t& flag = selectedUnit->singleShotMode[FireModeFlag(primary)];
    flag = flag ? 0 : 1;
    const tWeaponProps* props = PropsOf(GetHandItem(selectedUnit, primary));
    const bool hasSingle = props && props->hasSingleShot;
    const bool hasBurst = props && props->hasBurst;
    const CGameGUI* hud = CGameGUI::GetInstance();
    if (!hud)
        return;
    const KW50::str prefix(primary ? "primary_wep" : "secondary_wep");
    for (const tFireModeImage& image : kFireModeImages)
    {
        KW50::TWindow* window = hud->GetCachedWindow(prefix + KW50::str(image.suffix));
        if (!window)
            continue;
        // With both modes present and showSingle true, the active single-shot and the inactive
        // burst pictures are shown and the other two hidden. A mode the weapon lacks shows neither
        // of its pictures.
        const bool hasMode = image.single ? hasSingle : hasBurst;
        // The image of the shown mode is the active one.
        window->SetVisible(hasMode && image.active == (image.single == showSingle));
    }
}

void CPlayerControl::ToggleActiveFireMode()
{
    const tWeaponProps* props = AimingProps(selectedUnit);
    if (!props)
        return;
    const bool primary = IsActiveItemPrimary();
    const bool single = selectedUnit->singleShotMode[FireModeFlag(primary)] != 0;
    // The switch happens only if the weapon has the mode it would change to.
    if (!(single ? props->hasBurst : props->hasSingleShot))
        return;
    ToggleFireMode(primary, !single);
    RefreshAttackPreviewAtMouse();
    if (CGameGUI* hud = CGameGUI::GetInstance())
        hud->RefreshFireModeButtons(HandButton(primary), selectedUnit->singleShotMode[FireModeFlag(primary)]);
}

// Gives the highest aim level index, not a count. Ranged weapons take it from their single-shot
// steps, so four steps give 3. Melee weapons that do damage have only level 0, and healing items
// get as many levels as action points, supply and the patient's need allow.
int32_t CPlayerControl::GetMaxAimLevel(const KW50::TPoint& target, int32_t targetLevel) const
{
    const auto* weapon = dynamic_cast<const CWeapon*>(GetActiveItem(selectedUnit));
    if (!selectedUnit || !weapon || !weapon->props)
        return 0;
    // No level below the first single-shot step, also for a weapon that lists none.
    if (!weapon->props->isMelee)
        return std::max(0, static_cast<int32_t>(weapon->props->singleShotSets.size()) - 1);
    if (weapon->GetDamage() >= 0)
        return 0;
    int32_t reachCost = 0;
    if (auto* soldier = dynamic_cast<ICharacter*>(selectedUnit))
    {
        int32_t turnCost = 0;
        const int32_t pathCost = soldier->GetPathCost(targetLevel, target, turnCost);
        // INT_MAX means that no path exists. It must be caught before the turn cost is added, or
        // the sum would overflow.
        if (pathCost == INT_MAX)
            return 0;
        reachCost = pathCost + turnCost;
    }
    else
    {
        // A unit that is not a character pays only for turning towards the target, with no path
        // cost.
        reachCost = selectedUnit->GetTurnCost(selectedUnit->facing,
                                              selectedUnit->DirectionTo(selectedUnit->tile, target));
    }
    int32_t uses = selectedUnit->GetFreeAP() - reachCost;
    const CConfig* config = CConfig::GetInstance();
    // A configuration without a medkit step heals nothing (and must not divide by zero).
    if (uses <= 0 || !config || config->medkitCost <= 0)
        return 0;
    uses = std::min(uses, weapon->ammoCount);
    if (const auto* patient = dynamic_cast<const ICharacter*>(
            combatWindow ? combatWindow->GetUnitAt(targetLevel, target) : nullptr))
    {
        // Healing is capped by need: missing hit points plus one medkit step for each bleeding
        // wound. With a step of 10, 5 missing points and 2 wounds allow 25. Without a patient on
        // the tile this cap does not apply.
        uses = std::min(uses, patient->maxHitPoints - patient->hitPoints +
                                  patient->bleedingWounds * config->medkitCost);
    }
    // Every started medkit step counts as a level, beginning at 0. With a step of 10, 25 uses give
    // 24 / 10 = 2, 30 still give 2, and 31 give 3. A patient who needs nothing gives 0.
    return std::max(0, (uses - 1) / config->medkitCost);
}

// Walks through the aim levels with burst fire as one extra stop. With a limit of 2 and a burst
// mode, stepping up runs 0, 1, 2, burst, 0, and stepping down runs the other way. Without a burst
// mode the levels simply wrap around.
void CPlayerControl::StepAimLevel(const KW50::TPoint& mousePoint, bool up)
{
    const tWeaponProps* props = AimingProps(selectedUnit);
    if (!props)
        return;
    const bool primary = IsActiveItemPrimary();
    // Held as a reference so that the HUD refresh at the end sees the value after any toggle.
    const uint8_t& flag = selectedUnit->singleShotMode[FireModeFlag(primary)];
    KW50::TPoint tile;
    int32_t level = 0;
    if (flag)
    {
        if (!TileAtPoint(mousePoint, tile, level))
            return;
        const int32_t highest = GetMaxAimLevel(tile, level);
        aimLevel += up ? 1 : -1;
        if (aimLevel > highest || aimLevel < 0)
        {
            // Past either end the wheel passes through burst fire, where the item has it.
            aimLevel = up ? 0 : highest;
            if (props->hasBurst)
                ToggleFireMode(primary, false);
        }
    }
    else
    {
        if (!props->hasSingleShot)
            return;
        // Stepping up out of burst starts at 0 and needs no tile. Stepping down enters at the
        // highest level, which depends on the target, so burst stays on if the mouse is over no
        // tile.
        if (up)
            aimLevel = 0;
        else if (TileAtPoint(mousePoint, tile, level))
            aimLevel = GetMaxAimLevel(tile, level);
        else
            return;
        ToggleFireMode(primary, true);
    }
    RefreshAttackPreviewAtMouse();
    if (CGameGUI* hud = CGameGUI::GetInstance())
        hud->RefreshFireModeButtons(HandButton(primary), flag);
}

void CPlayerControl::OnWeaponButton(bool primary, bool fromHud)
{
    if (!selectedUnit)
        return;
    // The primary is index 0 on a vehicle but slot 1 in a character's hands.
    if (selectedUnit->isVehicle)
        ArmVehicleWeapon(primary ? 0 : 1, fromHud);
    else
        ArmHand(primary ? 1 : 0, fromHud);
    // A chosen weapon stops the cursor's switching to a hovered enemy until aim mode is left.
    if (mode == kModeAim)
        cursorFlags = 0;
}

void CPlayerControl::OnPrimaryWeaponButton(bool fromHud)
{
    OnWeaponButton(true, fromHud);
}

void CPlayerControl::OnSecondaryWeaponButton(bool fromHud)
{
    OnWeaponButton(false, fromHud);
}

void CPlayerControl::OnThrowButton()
{
    auto* soldier = dynamic_cast<CHumanCharacter*>(selectedUnit);
    if (!soldier)
        return;
    // ArmThrowable rejects a negative index, so a soldier without a chosen throwable stays in the
    // current mode.
    ArmThrowable(soldier->selectedThrowable);
    if (mode == kModeAim)
        cursorFlags = 0;
}

// Returns whether the point lies on the selector, not whether the panel changed. A click there
// counts as handled even if the panel window is missing.
bool CPlayerControl::ToggleGrenadeSelectorPanel(const KW50::TPoint& windowPoint)
{
    const CGameGUI* hud = CGameGUI::GetInstance();
    KW50::TWindow* selector = hud ? hud->GetCachedWindow("grenade_selector") : nullptr;
    if (!selector || !selector->GetScreenRectCopy().Contains(windowPoint))
        return false;
    KW50::TWindow* panel = hud->GetCachedWindow("grenadeselector_tile");
    if (!panel)
        return true;
    // An open panel is closed, and a hidden selector also forces it closed, so it opens only while
    // the selector is shown.
    if (panel->IsShown() || !selector->IsShown())
    {
        panel->SetFlags(panel->GetFlags() & ~KW50::TWindow::kFlagShownBits);
        panel->Reorder(KW50::TWindow::kReorderToBack);
    }
    else
    {
        panel->SetFlags(panel->GetFlags() | KW50::TWindow::kFlagShownBits);
        panel->Reorder(KW50::TWindow::kReorderToFront);
    }
    return true;
}

void CPlayerControl::OnRightButtonInAimMode(const KW50::TPoint& windowPoint)
{
    // The panel test comes first so that the grenade selector also responds outside aim mode and
    // without a selected unit.
    if (ToggleGrenadeSelectorPanel(windowPoint) || mode != kModeAim || !selectedUnit)
        return;
    const tWeaponProps* props = PropsOf(GetActiveItem(selectedUnit));
    if (!props)
        return;
    // For a throwable the right button cancels the aim; for other weapons it raises the aim level.
    if (ICharacter::IsThrowable(props))
    {
        LeaveAimMode(false);
        return;
    }
    // Burst fire has no aim levels to step through, so the click does nothing there.
    if (!selectedUnit->singleShotMode[FireModeFlag(IsActiveItemPrimary())])
        return;
    KW50::TPoint tile;
    int32_t level = 0;
    if (!TileAtPoint(windowPoint, tile, level))
    {
        // Off the map, the last hovered tile serves as the target; a negative hover level means
        // there is none.
        if (hoverLevel < 0)
            return;
        tile = hoverTile;
        level = hoverLevel;
    }
    ++aimLevel;
    // With a limit of 2 the clicks run 0, 1, 2, 0. Unlike StepAimLevel, this wrap does not pass
    // through burst fire.
    if (aimLevel > GetMaxAimLevel(tile, level))
        aimLevel = 0;
    RefreshAttackPreviewAtMouse();
}

} // namespace Skarvelans
