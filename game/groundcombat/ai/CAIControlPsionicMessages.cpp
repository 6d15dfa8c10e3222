/*
 * Shows timed psionic messages in a modal window and runs the sweep in which an alien locates the
 * player's units one after another. Both share one small state machine: ShowPsionicMessage or
 * StartLocateEnemies sets the state, and UpdatePsionicMessage then carries it forward. In a sweep
 * the cursor walks the player's unit list, and each unit able to act faces one contest of random
 * rolls; a located unit is selected, centred and named until the timer runs out.
 * FinishPsionicMessage is the common end, which closes the layer and gives back the selection and
 * view saved at the start.
 */
#include "game/groundcombat/ai/CAIControl.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TColor32.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/geoscape/MakeOutlineMarkup.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIFaction.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/AIWeights.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/CPanickingFleeingMsg.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/units/CArmour.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/widgets/ScalingText.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{

constexpr const char* kLocatedLabel = "GC.PsionicAttackMsg.LocateEnemies";
// The message text is outlined in black, one pixel wide, to stay readable over the battle.
constexpr uint32_t kMessageOutlineColour = 0;
constexpr int32_t kMessageOutlineSize = 1;
// A sighting written by the sweep carries no visible flag: the aliens know the place, not the sight.
constexpr uint8_t kSweepSightingFlag = 0;

// Without a platform or string table the bare label comes back, so the window still gets a text,
// though one without the unit's name.
KW50::str LabelText(const KW50::str& label, const KW50::str& unitName)
{
    const KW50::TPlatform* platform = KW50::TPlatform::Get();
    const KW50::TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    return strings ? strings->GetString(label, unitName) : label;
}

// The message window under the screen, when it still stands there.
KW50::TWindow* FindMessageWindow()
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    KW50::TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    return root ? root->FindChild(KW50::str(CPanickingFleeingMsg::kWindowName), KW50::TWindow::kUnlimitedDepth)
                : nullptr;
}

// A unit that is no character has a will of 0, so in the locating contest only its distance can
// protect it.
int32_t WillOf(const ICombatObject& unit)
{
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    return character ? character->morale + character->moraleBonus : 0;
}

// Null stands both for a unit that is no character and for a character without armour, so the
// caller needs one test. The unit keeps ownership of the armour.
CArmour* PsionicArmourOf(ICombatObject& unit)
{
    auto* character = dynamic_cast<ICharacter*>(&unit);
    return character ? character->armour.get() : nullptr;
}

} // namespace

// On true, psiMessageWindow points to a window that was just found on the screen. The held pointer
// is only compared with the search result before that, not followed, because the window behind it
// may already be gone.
bool CAIControl::OpenPsionicMessageWindow()
{
    // The layer may have been closed by someone else since: a window no longer on screen is not held.
    if (psiMessageWindow && FindMessageWindow() == psiMessageWindow)
        return true;
    psiMessageWindow = nullptr;
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    // Nothing is taken back from the script call, so the new window has to be looked up by its
    // name afterwards.
    if (KW50::TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->DoLuaString(KW50::str::Format("DoModal( '%s' )", CPanickingFleeingMsg::kScript));
    psiMessageWindow = FindMessageWindow();
    if (psiMessageWindow)
        return true;
    // A layer the script made without its window must not hold the player's input.
    KW50::LogWrite(KW50::str::Format("The psionic attack message is not shown: %s made no %s window",
                                     CPanickingFleeingMsg::kScript, CPanickingFleeingMsg::kWindowName));
    if (manager)
        manager->DoPopModal(KW50::str(CPanickingFleeingMsg::kLayerName));
    return false;
}

// Needs the window that OpenPsionicMessageWindow holds. The visible flag is set here and not on
// opening, so during a sweep this code raises the window at the first located unit.
void CAIControl::ShowPsionicText(const KW50::str& label, const KW50::str& unitName)
{
    if (!psiMessageWindow)
        return;
    KW50::TWindow* text =
        psiMessageWindow->FindChild(KW50::str(CPanickingFleeingMsg::kTextName), KW50::TWindow::kUnlimitedDepth);
    // The kind is tested before the static cast. If the child is missing or of another kind the
    // text stays as it was, but the window is still brought to the front.
    if (text && text->IsKindOf(ScalingText::GetCreateFn()))
    {
        static_cast<ScalingText*>(text)->SetText(MakeOutlineMarkup(
            LabelText(label, unitName), KW50::TColor32(kMessageOutlineColour), kMessageOutlineSize));
    }
    psiMessageWindow->SetFlags(psiMessageWindow->GetFlags() | KW50::TWindow::kFlagVisible);
    psiMessageWindow->Reorder(KW50::TWindow::kReorderToFront);
}

// The duration counts in the same unit as the dt given to UpdatePsionicMessage. If no window can
// be opened, the state, the timer and the refresh flag all keep their values.
void CAIControl::ShowPsionicMessage(const KW50::str& label, const KW50::str& unitName, float duration,
                                    bool refreshButtons)
{
    if (!OpenPsionicMessageWindow())
        return;
    ShowPsionicText(label, unitName);
    psiMessageTimer = duration;
    psiMessageState = kPsiMessageShown;
    psiRefreshButtons = refreshButtons;
}

// Does two separate things: it writes the aliens' knowledge of the player's characters at once,
// then sets up the visible sweep. The rolls made later do not decide what is written here; they
// decide which units are shown and have their cells flagged.
void CAIControl::StartLocateEnemies(ICombatObject* attacker)
{
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (!attacker || !player || player->units.empty())
        return;
    if (!OpenPsionicMessageWindow())
        return;
    psiMessageState = kPsiMessageLocating;
    AIBlackboard* blackboard = combatWindow ? combatWindow->aiBlackboard.get() : nullptr;
    if (blackboard && blackboard->knowledge)
    {
        AIKnowledgeSystem& knowledge = *blackboard->knowledge;
        const int32_t faction = GetAIFactionIndex(*attacker);
        const std::vector<ICombatObject*> allies = AIFaction::GetAllies(faction);
        const std::vector<ICombatObject*> enemies = AIFaction::GetEnemies(faction);
        // Every allied character gets a sighting of every enemy character, so 4 allies and 6
        // enemies make 24 sightings. Units that are no characters are skipped on both sides.
        for (ICombatObject* ally : allies)
        {
            if (!dynamic_cast<ICharacter*>(ally))
                continue;
            for (ICombatObject* enemy : enemies)
            {
                if (dynamic_cast<ICharacter*>(enemy))
                    knowledge.AddSighting(*ally, enemy, enemy->level, kSweepSightingFlag, enemy->tile.x,
                                          enemy->tile.y);
            }
        }
        // The attacker's requests follow in a loop of their own, once per enemy character, when
        // all the sightings are already in.
        for (ICombatObject* enemy : enemies)
        {
            if (dynamic_cast<ICharacter*>(enemy))
                knowledge.factRequest(*attacker, enemy);
        }
    }
    psiMessageAttacker = attacker;
    // Each located unit becomes the player's selection, so the present one is kept now for
    // FinishPsionicMessage to restore.
    psiSavedSelection = player->selectedUnit;
    // Units out of action are not swept: the sweep starts at the first one able to act.
    psiMessageCursor = 0;
    // AdvanceLocateCursor steps forward before it looks, so it would pass over slot 0; that unit
    // is tested here instead. If no unit can act, the call runs off the end of the list and
    // finishes the sweep at once.
    const ICombatObject* first = player->units.front();
    if (!first || first->IsOutOfAction())
        AdvanceLocateCursor();
}

// Finds the next unit able to act but makes no roll; the next update does that, so at most one
// unit is tried per update. With the cursor at 1 and unit 2 out of action, it stops at 3. Past the
// last unit the whole message ends.
void CAIControl::AdvanceLocateCursor()
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    const size_t count = player ? player->units.size() : 0;
    for (++psiMessageCursor; psiMessageCursor < count; ++psiMessageCursor)
    {
        const ICombatObject* unit = player->units[psiMessageCursor];
        if (unit && !unit->IsOutOfAction())
        {
            psiMessageState = kPsiMessageLocating;
            return;
        }
    }
    FinishPsionicMessage();
}

// Tries the unit at the cursor. The attack roll must beat the defence roll and then the psionic
// armour; a failure at either step moves the cursor on.
void CAIControl::LocateUnitAtCursor()
{
    CPlayerControl* player = CPlayerControl::GetInstance();
    const AIUnitProps* props = psiMessageAttacker ? GetAIUnitProps(*psiMessageAttacker) : nullptr;
    // The unit list is read again on each update and may have changed since the cursor was set, so
    // the index and the pointer are checked anew.
    if (!props || !player || psiMessageCursor >= player->units.size() || !player->units[psiMessageCursor])
    {
        FinishPsionicMessage();
        return;
    }
    ICombatObject& target = *player->units[psiMessageCursor];
    const AILocateEnemiesPower& locate = tables.GetPsionicPowers().locateEnemies;
    const float dx = static_cast<float>(psiMessageAttacker->tile.x - target.tile.x);
    const float dy = static_cast<float>(psiMessageAttacker->tile.y - target.tile.y);
    // Only the tiles beyond the power's range help the target. Offsets of 6 and 8 give a distance
    // of 10: with range 7 the excess is 3, with range 12 it is 0. A difference in level does not
    // count.
    const int32_t excess = std::max(static_cast<int32_t>(std::sqrt(dx * dx + dy * dy)) - locate.range, 0);
    CCombatWindow* window = target.combatWindow ? target.combatWindow : combatWindow;
    if (!window)
    {
        FinishPsionicMessage();
        return;
    }
    KW50::TMersenneTwister& random = window->GetRandom();
    // With an excess of 3 and a will of 40 the defence is drawn up to 43; a power of 50 with a
    // modifier of 1.5 lets the attack go up to 75. The defence is drawn first, and swapping the
    // two would change the outcome for the same random sequence.
    const int32_t defence = RandomIntInRange(random, 0, excess + WillOf(target));
    const int32_t attack = RandomIntInRange(
        random, 0, static_cast<int32_t>(static_cast<float>(props->psionicPower) * locate.strengthModifier));
    // A tie goes to the target: 30 against 30 does not locate it.
    if (attack <= defence)
    {
        AdvanceLocateCursor();
        return;
    }
    CArmour* armour = PsionicArmourOf(target);
    // Armour can still stop an attack that won the roll. A psionic defence of 25 stops a roll of
    // 25 but not 26, each stop costs points, and armour without points no longer helps.
    if (armour && armour->psionicDefence >= attack && armour->psionicPoints > 0)
    {
        armour->psionicPoints -= armour->psionicDegradation;
        AdvanceLocateCursor();
        return;
    }
    if (CBattleMap* map = window->battleMap.get())
    {
        // The cell calls take y before x, the other way round from AddSighting above.
        map->SetCellFlag3(target.level, target.tile.y, target.tile.x);
        map->SetCellFlag5(target.level, target.tile.y, target.tile.x, true);
        map->SetCellFlag4(target.level, target.tile.y, target.tile.x, true);
    }
    player->SelectUnit(&target);
    window->SetViewLevel(target.level);
    window->CenterOnTile(target.tile, target.level);
    ShowPsionicText(KW50::str(kLocatedLabel), target.name);
    psiMessageTimer = locate.messageDuration;
    psiMessageState = kPsiMessageLocated;
}

// Locating ignores dt and settles one unit per call, while the two showing states count the timer
// down. In the idle state nothing happens.
void CAIControl::UpdatePsionicMessage(float dt)
{
    switch (psiMessageState)
    {
    case kPsiMessageLocating:
        LocateUnitAtCursor();
        break;
    case kPsiMessageLocated:
        psiMessageTimer -= dt;
        if (psiMessageTimer <= 0.0f)
            AdvanceLocateCursor();
        break;
    case kPsiMessageShown:
        psiMessageTimer -= dt;
        if (psiMessageTimer <= 0.0f)
        {
            // The refresh comes after the finish, so the portraits are set up once the layer is
            // closed and any saved selection is back.
            const bool refresh = psiRefreshButtons;
            FinishPsionicMessage();
            if (refresh)
                RefreshPlayerUnitButtons();
        }
        break;
    default:
        break;
    }
}

// Ends a sweep and a single message alike. With no window held and no selection saved it only
// resets the state, so it may be called again.
void CAIControl::FinishPsionicMessage()
{
    psiMessageTimer = 0.0f;
    psiMessageState = kPsiMessageIdle;
    psiMessageAttacker = nullptr;
    if (psiMessageWindow)
    {
        if (KW50::TWindowManager* manager = KW50::GetWindowManager())
            manager->DoPopModal(KW50::str(CPanickingFleeingMsg::kLayerName));
        psiMessageWindow = nullptr;
    }
    // If no unit was selected when the sweep began, there is nothing to restore and the view stays
    // where the sweep left it.
    if (psiSavedSelection)
    {
        ICombatObject* saved = psiSavedSelection;
        // Cleared before the selection call, so that a finish reached again from there could not
        // restore it twice.
        psiSavedSelection = nullptr;
        if (CPlayerControl* player = CPlayerControl::GetInstance())
            player->SelectUnit(saved);
        if (combatWindow)
        {
            combatWindow->SetViewLevel(saved->level);
            combatWindow->CenterOnTile(saved->tile, saved->level);
        }
    }
}

// The combat window only gets a flag to act on later, while the HUD's portraits are set up at
// once.
void CAIControl::RefreshPlayerUnitButtons()
{
    if (combatWindow)
        combatWindow->hudNeedsRefresh = 1;
    if (CGameGUI* hud = CGameGUI::GetInstance())
        hud->SetupMiniPortraits(hud);
}

} // namespace Skarvelans
