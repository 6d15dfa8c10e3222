/*
 * Carries out the text commands of the battle screen's buttons. GUIEventHandler compares the
 * command with known words, reads a number behind some of them and passes the work to
 * CPlayerControl, the camera or one of the command methods below it. Those methods look up the
 * selected unit afresh on each call and do nothing when it is missing or of the wrong kind.
 * Commands count soldiers, vehicles, alerts and grenades from 1, while the code behind them counts
 * from 0.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/ui/TButton.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/shell/DialogScripts.h"

#include <cstdlib>
#include <cstring>

namespace Skarvelans
{

namespace
{

constexpr char kCommandInvalidCue[] = "Invalid Action";

// The number written after a command word, in base 10; 0 when none is written.
int32_t CommandNumber(const char* command, size_t wordLength)
{
    // Reading stops at the first character that is no digit: "soldier12" gives 12, and "soldierx"
    // gives 0, which the callers that count from 1 turn away.
    return static_cast<int32_t>(std::strtol(command + wordLength, nullptr, 10));
}

// True for the bare word as well as for longer commands, so a command that shares its beginning
// with another must be compared in full before the prefix is tried.
bool CommandStartsWith(const char* command, const char* word)
{
    return std::strncmp(command, word, std::strlen(word)) == 0;
}

void PlayInvalidActionCue()
{
    if (CConfig* config = CConfig::GetInstance())
        config->PlaySound(0, kSoundGeneral, KW50::str(kCommandInvalidCue));
}

// Null stands for both no player control and no selection, so callers need a single test.
ICombatObject* CommandSelectedUnit()
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    return player ? player->selectedUnit : nullptr;
}

// The selected unit when it is a character (no vehicle); null otherwise.
ICharacter* CommandSelectedCharacter()
{
    ICombatObject* unit = CommandSelectedUnit();
    // The flag is tested before the cast, so a vehicle is turned away whatever its class derives
    // from.
    return unit && !unit->isVehicle ? dynamic_cast<ICharacter*>(unit) : nullptr;
}

CHumanCharacter* CommandSelectedSoldier()
{
    // A null character passes through the cast as null, which covers a missing selection, a
    // vehicle and a character of another class.
    return dynamic_cast<CHumanCharacter*>(CommandSelectedCharacter());
}

} // namespace

// The order of the tests matters. "soldier_inv" and "soldier_next" must come before the prefix
// "soldier", and "grenade_selector" before "grenade"; otherwise the prefix branch would take them,
// read the number 0 and do nothing. An unknown command falls through all tests and still returns
// 1.
int32_t CCombatWindow::GUIEventHandler(const KW50::str& commandText)
{
    const char* command = commandText.CStr();
    CPlayerControl* player = CPlayerControl::GetInstance();
    auto is = [command](const char* word) { return std::strcmp(command, word) == 0; };

    if (is("end_turn"))
        EndPlayerTurn();
    else if (is("soldier_inv"))
    {
        // A unit the screen cannot show would leave it saying that no soldier is selected.
        if (!HasEquipmentScreen(CommandSelectedUnit()))
            PlayInvalidActionCue();
        else
            OpenEquipView();
    }
    else if (is("soldier_next") || is("soldier_finish_next"))
    {
        // Both commands pick the next waiting unit; the flag is true only for
        // "soldier_finish_next".
        if (player)
            player->SelectNearestWaitingUnit(is("soldier_finish_next"));
    }
    else if (CommandStartsWith(command, "soldier"))
    {
        // Soldiers are numbered from 1: no number (or 0) names none.
        const int32_t number = CommandNumber(command, std::strlen("soldier"));
        if (player && number >= 1)
        {
            // "soldier3" asks for index 2. The selection is read again after the call, because the
            // camera and the equipment view follow what is selected now.
            player->SelectSoldierByIndex(number - 1);
            if (player->selectedUnit)
            {
                CenterOnSelectedUnit();
                ShowSelectedSoldierInEquipView(number - 1);
            }
        }
    }
    else if (CommandStartsWith(command, "vehicle"))
    {
        const int32_t number = CommandNumber(command, std::strlen("vehicle"));
        if (player && number >= 1)
        {
            // No test of the selection is needed after this, since CenterOnSelectedUnit returns
            // when there is none.
            player->SelectVehicleByIndex(number - 1);
            CenterOnSelectedUnit();
        }
    }
    else if (CommandStartsWith(command, "alien_alert_"))
    {
        const int32_t number = CommandNumber(command, std::strlen("alien_alert_"));
        if (player && number >= 1)
            player->OnAlienAlertClicked(number - 1);
    }
    else if (is("centeronsoldier"))
        CenterOnSelectedUnit();
    else if (is("primary_wep"))
        WeaponButtonCommand("primary_wep", 1, true);
    else if (is("primary_wep_single_shot") || is("primary_wep_burst_fire"))
        SetFireModeCommand(true, is("primary_wep_single_shot"));
    else if (is("secondary_wep"))
        WeaponButtonCommand("secondary_wep", 0, false);
    else if (is("secondary_wep_single_shot") || is("secondary_wep_burst_fire"))
        SetFireModeCommand(false, is("secondary_wep_single_shot"));
    else if (is("crouch"))
    {
        if (player)
            player->ToggleKneel(true);
    }
    else if (is("camerazoomin"))
    {
        // The step up stops at the map's top level, and the step down in the next branch stops at
        // level 0.
        if (battleMap && viewedLevel + 1 < battleMap->GetLevelCount())
            ChangeViewLevel(viewedLevel + 1);
    }
    else if (is("camerazoomout"))
    {
        if (viewedLevel - 1 >= 0)
            ChangeViewLevel(viewedLevel - 1);
    }
    else if (CommandStartsWith(command, "zoomlevel_"))
        ChangeViewLevel(CommandNumber(command, std::strlen("zoomlevel_")));
    else if (is("toggle_roof"))
    {
        roofsShown = !roofsShown;
        ApplyRoofToggle();
    }
    else if (CommandStartsWith(command, "no_reserve") || CommandStartsWith(command, "snap_reserve") ||
             CommandStartsWith(command, "normal_shot_reserve") ||
             CommandStartsWith(command, "aimed_reserve") || CommandStartsWith(command, "auto_reserve"))
    {
        // The reserve waits for the first turn: the squad is still being placed.
        if (deploymentPhase)
            return 1;
        // The outer condition let in just five prefixes, so the last branch can be reached by
        // "auto_reserve" alone.
        if (CommandStartsWith(command, "no_reserve"))
            ClearReserve();
        else if (CommandStartsWith(command, "snap_reserve"))
            ReserveSnapShot();
        else if (CommandStartsWith(command, "normal_shot_reserve"))
            ReserveNormalShot();
        else if (CommandStartsWith(command, "aimed_reserve"))
            ReserveAimedShot();
        else
            ReserveBurst();
    }
    else if (is("weapon_reload"))
        ReloadSelectedSoldier();
    else if (is("grenade_selector"))
        GrenadeCommand(0, true);
    else if (CommandStartsWith(command, "grenade"))
        GrenadeCommand(CommandNumber(command, std::strlen("grenade")), false);
    return 1;
}

// The level changes even while cameraFollowsShots is off; CenterOnTile then leaves the camera
// where it is.
void CCombatWindow::CenterOnSelectedUnit()
{
    const ICombatObject* unit = CommandSelectedUnit();
    if (!unit)
        return;
    ChangeViewLevel(unit->level);
    CenterOnTile(unit->tile, unit->level);
}

// The commands here change the level through this method, which keeps the unit areas on the same
// level as the view.
void CCombatWindow::ChangeViewLevel(int32_t level)
{
    SetViewLevel(level);
    SetUnitAreasLevel(level);
}

// Sets a wanted mode by means of a toggle. The player control is called only when the stored mode
// differs, so pressing "burst" twice does not switch back to single shots.
void CCombatWindow::SetFireModeCommand(bool primary, bool single)
{
    CPlayerControl* player = CPlayerControl::GetInstance();
    ICombatObject* unit = player ? player->selectedUnit : nullptr;
    if (!unit)
        return;
    const size_t flag = primary ? 0 : 1;
    if ((unit->singleShotMode[flag] != 0) != single)
        player->ToggleFireMode(primary, single);
    // Runs even when the mode was already right.
    player->RefreshAimAtMouse();
}

// Starts or leaves aiming with one hand's weapon. The toggled state of the button stands for not
// aiming: a button found toggled leaves aim mode, and a press that cannot be carried out sets the
// button back to toggled.
void CCombatWindow::WeaponButtonCommand(const char* buttonName, int32_t slot, bool primary)
{
    CGameGUI* hud = CGameGUI::GetInstance();
    KW50::TWindow* window = hud ? hud->GetCachedWindow(KW50::str(buttonName)) : nullptr;
    // The static cast relies on the IsKindOf test; a window of another kind gives null and ends
    // the command.
    auto* button = window && window->IsKindOf(KW50::TButton::GetCreateFn())
                       ? static_cast<KW50::TButton*>(window)
                       : nullptr;
    if (!button)
        return;
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (deploymentPhase)
    {
        // No aiming while the squad is being placed, so the button returns to its resting state.
        button->SetToggleState(true);
        return;
    }
    if (button->IsToggled())
    {
        if (player)
            player->LeaveAimMode(true);
        return;
    }
    if (!player || !player->selectedUnit)
    {
        button->SetToggleState(true);
        return;
    }
    if (primary)
        player->OnPrimaryWeaponButton(true);
    else
        player->OnSecondaryWeaponButton(true);
    // The rest concerns human soldiers; for other units the command ends with the button's action.
    CHumanCharacter* soldier = CommandSelectedSoldier();
    if (!soldier)
        return;
    // Choosing a weapon ends a throw that was being prepared.
    soldier->throwMode = 0;
    const auto* weapon = dynamic_cast<const CWeapon*>(soldier->handItems[static_cast<size_t>(slot)]);
    // An empty hand, an item that is no weapon and an ordinary weapon all stop here; just an
    // explosive charge goes on to the timer dialog.
    if (!weapon || !weapon->props || weapon->props->bulletType != kBulletTypeExplosiveCharge)
        return;
    // A charge is set before it is placed; an empty one cannot be.
    if (weapon->ammoCount >= 1)
        DisplayDialogScript(KW50::str(kTimerDialogScript));
    else
        player->LeaveAimMode(true);
}

// Refills one weapon: the one in slot 1 if there is one, otherwise the one in slot 0. A full
// weapon in slot 1 gives the cue and slot 0 is not tried.
void CCombatWindow::ReloadSelectedSoldier()
{
    ICharacter* soldier = CommandSelectedCharacter();
    if (!soldier)
        return;
    int32_t hand = 1;
    CWeapon* weapon = soldier->GetWeaponInSlot(hand);
    if (!weapon)
    {
        hand = 0;
        weapon = soldier->GetWeaponInSlot(hand);
    }
    if (!weapon)
        return;
    // Without properties the size is 0, so such a weapon with no rounds counts as full and gives
    // the cue.
    const int32_t clipSize = weapon->props ? weapon->props->clipSize : 0;
    if (weapon->ammoCount == clipSize)
    {
        PlayInvalidActionCue();
        return;
    }
    // The clip is refilled only when the soldier could pay for it and had a clip to take.
    if (!soldier->Reload(hand))
        return;
    if (CConfig* config = CConfig::GetInstance(); config && weapon->props)
        config->PlaySound(0, kSoundGeneral, weapon->props->reloadSound);
    // The count is set to the clip size, not added to: 3 rounds of 20 become 20.
    weapon->SetAmmoCount(clipSize);
    hudNeedsRefresh = 1;
}

// With selector set, number is ignored and the command switches throwing on or off. Otherwise it
// picks the grenade to throw.
void CCombatWindow::GrenadeCommand(int32_t number, bool selector)
{
    CHumanCharacter* soldier = CommandSelectedSoldier();
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (!soldier || !player)
        return;
    if (selector)
    {
        // Placement blocks the throw button, but a grenade can still be chosen by number.
        if (deploymentPhase)
            return;
        if (soldier->throwMode)
            player->LeaveAimMode(true);
        else
            player->OnThrowButton();
        return;
    }
    // Grenades are numbered from 1.
    if (number < 1)
        return;
    // Aiming ends before the chosen grenade changes under it.
    if (player->mode == CPlayerControl::kModeAim)
        player->LeaveAimMode(false);
    // "grenade1" stores index 0; a bare "grenade" reads as 0 and was turned away above.
    soldier->selectedThrowable = number - 1;
    if (CGameGUI* hud = CGameGUI::GetInstance())
        hud->CloseGrenadeSelector();
}

} // namespace Skarvelans
