/*
 * Turns mouse, wheel and key events into battle commands. The handlers either change the window's
 * own state (edge scrolling, held scroll keys, viewed level, equipment view) or hand the event to
 * the CPlayerControl instance, which knows the selected unit. While `frozen` is set the mouse
 * handlers refuse moves and clicks, and the wheel steps through the soldiers instead. A key press
 * is tested against the configured bindings in a fixed order and the first match consumes it; what
 * no binding takes goes to the player control. OnKeyDown sets entries of scrollKeys and OnKeyUp
 * clears them, so both walk the same action table.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/groundcombat/combatwindow/hud/TCustomCursor.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/shell/Autosave.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/DragState.h"
#include "game/shell/GameShell.h"
#include "game/shell/HotkeyMatches.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/ShowExplanatoryTooltip.h"

namespace Skarvelans
{

namespace
{
constexpr char kTooltipDialogName[] = "explanatoryTooltipDlg";
constexpr char kObjectivesTooltipScript[] = "missiontypetooltip.lua";
constexpr char kInvalidActionCue[] = "Invalid Action";
constexpr int32_t kWheelForward = 6;
constexpr int32_t kWheelBack = 7;

// The scroll actions in the order keys are tested, with the scroll key each holds.
struct tScrollAction
{
    const char* action;
    // Index into the window's scrollKeys: set to 1 on a press, back to 0 on the release.
    size_t scrollKey;
};
constexpr tScrollAction kScrollActions[] = {
    {"GEMapScrollRight", CCombatWindow::kScrollRight},
    {"GEMapScrollLeft", CCombatWindow::kScrollLeft},
    {"GEMapScrollUp", CCombatWindow::kScrollUp},
    {"GEMapScrollDown", CCombatWindow::kScrollDown},
};

// Looks the binding up anew for each test, so nothing has to be refreshed here when the configured
// keys change.
HotkeyBinding BindingOf(const char* action)
{
    return GetHotkeyBinding(GetGameConfig().keyBindings, FindHotkeyFunction(KW50::str(action)));
}

bool KeyPressMatches(const char* action, const KeyboardMessage& message)
{
    return HotkeyMatches(BindingOf(action), message, false);
}

// A release carries no modifiers, so it stops a scroll action by its key alone; the binding as it
// stands still lets an arrow key stop the action of its direction.
bool KeyReleaseMatches(const char* action, const KeyboardMessage& message)
{
    const HotkeyBinding binding = BindingOf(action);
    const HotkeyBinding keyOnly{binding.key, false, false, false};
    return HotkeyMatches(binding, message, true) || HotkeyMatches(keyOnly, message, true);
}
} // namespace

bool CCombatWindow::OnMouseMove(const KW50::TPoint& point)
{
    // Leaves before anything is touched: a frozen window changes neither the edge scrolling nor
    // the door icon on a move.
    if (frozen)
        return false;
    edgeScrollEnabled = 1;
    CPlayerControl* player = CPlayerControl::GetInstance();
    // The door icon says that a click opens the door under the mouse.
    if (cursor && player && player->selectedUnit)
        cursor->doorIcon->SetVisible(FindDoorUnderCursor(point, player->selectedUnit) != nullptr);
    return player && player->OnMouseMove(point);
}

bool CCombatWindow::OnMouseLeave()
{
    edgeScrollEnabled = 0;
    return true;
}

bool CCombatWindow::OnRawEvent(const KW50::TPlatformEvent&)
{
    // Whatever the event is, it turns edge scrolling back on after OnMouseLeave turned it off; its
    // content is not looked at.
    edgeScrollEnabled = 1;
    return true;
}

bool CCombatWindow::OnMouseDown(const KW50::TPoint& point)
{
    if (frozen)
        return false;
    CPlayerControl* player = CPlayerControl::GetInstance();
    return player && player->OnMouseDown(point);
}

bool CCombatWindow::OnMouseEvent(const KW50::TPoint& point, int32_t kind)
{
    if (frozen)
    {
        // Only the two wheel kinds count while frozen, and they are reported as handled even if
        // the selection does not change.
        if (kind != kWheelForward && kind != kWheelBack)
            return false;
        WheelEquipViewSoldier(kind);
        return true;
    }
    CPlayerControl* player = CPlayerControl::GetInstance();
    return player && player->OnMouseEvent(point, kind);
}

bool CCombatWindow::OnChar(const KW50::str&)
{
    return false;
}

// Returns false on every path, also when the key was used, so the result does not tell the caller
// whether anything happened. The early returns are what keep one press from setting off two
// actions.
bool CCombatWindow::OnKeyDown(int8_t key, int32_t modifiers)
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    const KW50::TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    // Tested before the bindings, so that an Escape which closes the tooltip does nothing else. It
    // applies only while the tooltip is the topmost modal window. A non-null `top` also proves
    // that `manager` is there for the pop.
    if (key == KW50::kKeyEscape && top && top->GetName() == KW50::str(kTooltipDialogName))
    {
        manager->DoPopModal(KW50::str(kTooltipDialogName));
        MessageBoxClosed(GetGameShell());
        return false;
    }
    const auto flags = static_cast<uint32_t>(modifiers);
    const KeyboardMessage message(key, true, (flags & CPlayerControl::kKeyCtrl) != 0,
                                  (flags & CPlayerControl::kKeyShift) != 0, (flags & CPlayerControl::kKeyAlt) != 0);
    CPlayerControl* player = CPlayerControl::GetInstance();
    ICombatObject* selected = player ? player->selectedUnit : nullptr;

    // Down is tested first and wins if both actions share a key.
    const bool levelDown = KeyPressMatches("GCCameraDown", message);
    if (levelDown || KeyPressMatches("GCCameraUp", message))
    {
        const int32_t levels = battleMap ? battleMap->GetLevelCount() : 0;
        int32_t level = viewedLevel + (levelDown ? -1 : 1);
        // Wraps at both ends: with 4 levels, up from level 3 gives 4 and becomes 0, down from
        // level 0 gives -1 and becomes 3.
        if (level >= levels)
            level = 0;
        else if (level < 0)
            level = levels - 1;
        ViewLevelForKeys(level);
        return false;
    }
    for (const tScrollAction& scroll : kScrollActions)
    {
        if (KeyPressMatches(scroll.action, message))
        {
            // The flag stays set until OnKeyUp sees the release, so a repeated press of a held key
            // merely writes 1 again.
            scrollKeys[scroll.scrollKey] = 1;
            return false;
        }
    }
    if (KeyPressMatches("GCCenterOnSoldier", message))
    {
        if (selected)
        {
            // The sprite's level goes before the unit's own where there is a sprite. The same
            // value then serves the level switch and the centring, so both show the same floor.
            const int32_t level = selected->sprite ? selected->sprite->level : selected->level;
            ViewLevelForKeys(level);
            CenterOnTile(selected->tile, level);
        }
        return false;
    }
    if (KeyPressMatches("GCInventory", message))
    {
        // `selected` may be null here; the check gets it as it is, and a refusal is answered by a
        // sound if there is a configuration to play it.
        if (!HasEquipmentScreen(selected))
        {
            if (CConfig* config = CConfig::GetInstance())
                config->PlaySound(0, kSoundGeneral, KW50::str(kInvalidActionCue));
        }
        else
        {
            OpenEquipView();
        }
        return false;
    }
    if (KeyPressMatches("GCEndTurn", message))
    {
        EndPlayerTurn();
        return false;
    }
    if (KeyPressMatches("GCCrouch", message))
    {
        if (player)
            player->ToggleKneel(false);
        return false;
    }
    if (KeyPressMatches("GCQuicksave", message))
    {
        Quicksave(GetGameShell().game);
        return false;
    }
    // A quick load is not taken in battle: the key is swallowed.
    if (KeyPressMatches("GCQuickload", message))
        return false;
    // Reached only by keys that none of the bindings above took.
    if (player)
        player->OnKeyDown(key, flags);
    return false;
}

// Does not look at `frozen`, so a scroll key let go while the window is frozen still clears its
// flag and the map does not go on scrolling.
bool CCombatWindow::OnKeyUp(int8_t key)
{
    const KeyboardMessage message(key, false, false, false, false);
    for (const tScrollAction& scroll : kScrollActions)
    {
        if (KeyReleaseMatches(scroll.action, message))
        {
            scrollKeys[scroll.scrollKey] = 0;
            return false;
        }
    }
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (!player)
        return false;
    player->shiftHeld = 0;
    // Releasing Ctrl ends the aim mode it held, unless the cursor went on aiming by itself.
    if (key == KW50::kKeyControl && (player->cursorFlags & CPlayerControl::kCursorCtrlHeld))
    {
        player->cursorFlags &= ~CPlayerControl::kCursorCtrlHeld;
        if (player->cursorFlags == CPlayerControl::kCursorAutoAim)
            player->LeaveAimMode(false);
        else
            player->RefreshAttackPreviewAtMouse();
    }
    return false;
}

// Moves the selection to the nearest soldier in the wheel's direction who is neither out of action
// nor gone from the battlefield, then brings the panel and the equipment view in line with it.
void CCombatWindow::WheelEquipViewSoldier(int32_t kind)
{
    // Done before the checks, so a drag ends even when the selection then stays.
    CancelDrag();
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (!player || !player->selectedUnit)
        return;
    const std::vector<ICharacter*>& soldiers = player->characters;
    const auto count = static_cast<int32_t>(soldiers.size());
    int32_t index = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        if (static_cast<ICombatObject*>(soldiers[static_cast<size_t>(i)]) == player->selectedUnit)
            index = i;
    }
    // The selected unit is not among the player's characters, so there is no place in the list to
    // step from.
    if (index < 0)
        return;
    // With the setting off, kind 6 steps forward; with it on, kind 7 does.
    const int32_t forwardKind = GetGameConfig().reverseMouseWheelNextSoldier ? kWheelBack : kWheelForward;
    const int32_t direction = kind == forwardKind ? 1 : -1;
    // One pass at most: with every other soldier out the selection stays.
    ICharacter* next = nullptr;
    int32_t nextIndex = index;
    for (int32_t step = 1; step < count && !next; ++step)
    {
        // The remainder keeps the sign of a negative number in C++, hence the second addition:
        // with 4 soldiers, index 0 and one step back, -1 % 4 is -1, plus 4 is 3, and 3 % 4 is 3,
        // the last soldier.
        nextIndex = ((index + direction * step) % count + count) % count;
        ICharacter* candidate = soldiers[static_cast<size_t>(nextIndex)];
        if (!candidate->IsOutOfAction() && !candidate->leftBattlefield)
            next = candidate;
    }
    if (!next)
        return;
    player->SelectUnit(next);
    if (CGroundCombat* groundCombat = CGroundCombat::GetInstance())
        groundCombat->UpdateSoldierPanel(next);
    // Takes the place in player->characters, not a count of the soldiers still fit.
    ShowSelectedSoldierInEquipView(nextIndex);
}

void CCombatWindow::ShowObjectives()
{
    ShowExplanatoryTooltip(missionTooltipTitle, missionTooltipText, KW50::str(kObjectivesTooltipScript), true);
}

} // namespace Skarvelans
