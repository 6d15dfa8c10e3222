/*
 * Keeps the lists of spotted aliens behind the numbered alert buttons, and plays the soldiers'
 * panic, flight, berserk, bleeding and dread messages one at a time. UpdateMessages drives the
 * messages as a state machine: ChooseNextMessage picks a soldier and a message, ShowMessage puts
 * the text up and starts messageTimer, FinishTimedMessage moves on when the time is out, and
 * FollowReaction waits for a flight or berserk fire to end. These steps share messageState,
 * messageUnitIndex and messageWindow, and each returns to kMessageChoose until no soldier has
 * anything left to tell. The queue then goes idle and hands the selection to the next unit.
 */
#include "game/groundcombat/units/CPlayerControl.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/CPanickingFleeingMsg.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

constexpr char kPanicLabel[] = "GC.PanicMessages.Panic";
constexpr char kFlightLabel[] = "GC.PanicMessages.Flee";
// The label is spelt so in the string tables that mods ship.
constexpr char kBerserkLabel[] = "GC.PanicMessages.Bezerk";
constexpr char kOneWoundLabel[] = "GC.PanicMessages.BleedingOneWound";
constexpr char kWoundsLabel[] = "GC.PanicMessages.BleedingSeveralWounds";
constexpr char kDreadLabel[] = "GC.PsionicAttackMsg.Dread";

// Where sight stays once seen, the alerts follow every alien spotted since the map was last fogged.
bool AlertsPersist()
{
    const CConfig* config = CConfig::GetInstance();
    return config && (config->persistentLOS || config->originalMode);
}

void AddAlertOnce(std::vector<ICombatObject*>& list, ICombatObject* unit)
{
    if (std::find(list.begin(), list.end(), unit) == list.end())
        list.push_back(unit);
}

void RemoveAlertOf(std::vector<ICombatObject*>& list, const ICombatObject* unit)
{
    // A unit that is not listed leaves the list as it is. Erasing keeps the order of the others,
    // so aliens behind the removed one move up one button.
    auto found = std::find(list.begin(), list.end(), unit);
    if (found != list.end())
        list.erase(found);
}

// The visible flag goes before the shown flag, both ways.
void SetAlertButtonShown(KW50::TWindow& button, bool shown)
{
    for (uint32_t flag : {KW50::TWindow::kFlagVisible, KW50::TWindow::kFlagShown})
        button.SetFlag(flag, shown);
}

// The text of a label with the arguments put in; the label itself without a string table.
KW50::str MessageText(const char* label, const KW50::str& a1, const KW50::str& a2 = KW50::str(),
                      const KW50::str& a3 = KW50::str())
{
    const KW50::TPlatform* platform = KW50::TPlatform::Get();
    const KW50::TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    return strings ? strings->GetString(KW50::str(label), a1, a2, a3) : KW50::str(label);
}

KW50::str MessageNumber(int32_t value)
{
    return KW50::str::Format("%i", value);
}

int32_t BleedingLossPerWound()
{
    const CConfig* config = CConfig::GetInstance();
    return config ? config->bleedingWoundHpLossPerTurn : CConfig::kDefaultBleedingWoundHpLossPerTurn;
}

CPanickingFleeingMsg* AsMessageWindow(KW50::TWindow* window)
{
    // The kind is checked before the cast, so a null window or one of another class comes back as
    // null and callers need to test just that.
    return window && window->IsKindOf(CPanickingFleeingMsg::GetCreateFn())
               ? static_cast<CPanickingFleeingMsg*>(window)
               : nullptr;
}

} // namespace

// The list is chosen anew on each call. Both the drawing of the buttons and the clicks on them go
// through here, so that a button's position means the same alien in both.
const std::vector<ICombatObject*>& CPlayerControl::GetAlertList() const
{
    return AlertsPersist() ? trackedAliens : alertAliens;
}

void CPlayerControl::AddAlienAlert(ICombatObject* unit)
{
    // alertAliens is kept in both modes because IsAlienAlerting reads it; trackedAliens is filled
    // in addition where sight persists.
    if (AlertsPersist())
        AddAlertOnce(trackedAliens, unit);
    AddAlertOnce(alertAliens, unit);
}

void CPlayerControl::RemoveAlienAlert(ICombatObject* unit)
{
    if (AlertsPersist())
        RemoveAlertOf(trackedAliens, unit);
    RemoveAlertOf(alertAliens, unit);
}

bool CPlayerControl::IsAlienAlerting(const ICombatObject* unit) const
{
    // Looks at alertAliens alone, even while the buttons are drawn from trackedAliens.
    return std::find(alertAliens.begin(), alertAliens.end(), unit) != alertAliens.end();
}

// Redraws every button pair from the list. Each number has two windows, one for an alien the
// selected unit can see and one for an alien it cannot, and at most one of the two is shown.
void CPlayerControl::ShowAlienAlerts()
{
    if (!combatWindow)
        return;
    const std::vector<ICombatObject*>& listed = GetAlertList();
    // Buttons count from 1 and the list from 0, so button 3 stands for listed[2]. The loop has no
    // fixed end: the first number lacking either window stops it, and aliens beyond that get no
    // button.
    for (int32_t n = 1;; ++n)
    {
        KW50::TWindow* inSight =
            combatWindow->FindChild(KW50::str::Format(kAlertButton, n), KW50::TWindow::kUnlimitedDepth);
        KW50::TWindow* outOfSight = combatWindow->FindChild(KW50::str::Format(kAlertButtonNotInSight, n),
                                                            KW50::TWindow::kUnlimitedDepth);
        if (!inSight || !outOfSight)
            return;
        // Both are hidden first, so a number past the end of a shortened list, or any number while
        // no unit is selected, does not keep an old button.
        SetAlertButtonShown(*inSight, false);
        SetAlertButtonShown(*outOfSight, false);
        const auto position = static_cast<size_t>(n - 1);
        if (selectedUnit && position < listed.size())
            SetAlertButtonShown(selectedUnit->CanSeeUnit(listed[position]) ? *inSight : *outOfSight, true);
    }
}

// Takes a position counted from 0 in the list that GetAlertList returns, not the button's own
// number.
void CPlayerControl::OnAlienAlertClicked(int32_t index)
{
    const std::vector<ICombatObject*>& listed = GetAlertList();
    // The negative test must come before the cast, which would turn -1 into a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= listed.size())
        return;
    ICombatObject* alien = listed[static_cast<size_t>(index)];
    if (!alien || alien->side != ICombatObject::kSideAI || alien->isVehicle)
        return;
    ShowUnit(*alien);
    CAIControl* ai = CAIControl::GetInstance();
    const CConfig* config = CConfig::GetInstance();
    if (ai && config)
        ai->HighlightSpotted(*alien, config->spottedAlienHighlightColour, config->spottedAlienHighlightDelay);
}

// Advances the message queue by one step per call. Choosing and showing are separate states, so a
// text picked in one update goes up in the next; dread is the exception and is shown while
// choosing.
void CPlayerControl::UpdateMessages(float seconds)
{
    // States ordered below kMessageChoose have nothing to play, so the order of the state values
    // matters here.
    if (messageState < kMessageChoose)
        return;
    // A soldier bleeding to death keeps its message up to the end.
    if (selectedUnit && selectedUnit->IsOutOfAction() && messageState != kMessageBleedingShown)
        messageState = kMessageChoose;
    switch (messageState)
    {
    case kMessageChoose:
        ChooseNextMessage();
        break;
    case kMessageShowPanic:
    case kMessageShowFlight:
    case kMessageShowBerserk:
    case kMessageShowBleeding:
        ShowMessage();
        break;
    case kMessagePanicShown:
    case kMessagePanicPause:
    case kMessageFlightShown:
    case kMessageBerserkShown:
    case kMessageBleedingShown:
    case kMessageBleedingPause:
    case kMessageDreadShown:
    case kMessageDreadPause:
        // The time is taken off before the test, so a message with a duration of 0 ends on its
        // first timed update.
        messageTimer -= seconds;
        if (messageTimer <= 0.0f)
            FinishTimedMessage();
        break;
    case kMessageFleeing:
    case kMessageBerserking:
        FollowReaction();
        break;
    default:
        break;
    }
}

// Finds the next message, or closes the queue. The first matching test wins for a soldier, in the
// order dread, panic, flight, berserk, bleeding; soldiers out of action are passed over.
void CPlayerControl::ChooseNextMessage()
{
    KW50::TWindowManager* manager = KW50::GetWindowManager();
    // A null window with the flag unset marks the start of a new run: the window is made once and
    // the search starts again at the first soldier.
    if (!messageWindow && !messagesWithoutWindow)
    {
        KW50::TWindowScript* script = manager ? manager->GetScript() : nullptr;
        if (script)
            script->DoLuaString(KW50::str::Format("DoModal( '%s' )", CPanickingFleeingMsg::kScript));
        KW50::TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
        CPanickingFleeingMsg* made =
            AsMessageWindow(root ? root->FindChild(KW50::str(CPanickingFleeingMsg::kWindowName),
                                                   KW50::TWindow::kUnlimitedDepth)
                                 : nullptr);
        if (made)
        {
            messageWindow = made;
            messageWindow->SetVisible(true);
        }
        else
        {
            // The soldiers' flight, berserk fire and bleeding still play out, untold; a layer the script
            // made anyway must not hold the player's input.
            KW50::LogWrite(KW50::str::Format("The panic messages are not shown: %s made no %s window",
                                             CPanickingFleeingMsg::kScript,
                                             CPanickingFleeingMsg::kWindowName));
            // Remembers the failure so that later calls in this run do not execute the script
            // again.
            messagesWithoutWindow = true;
            if (manager)
                manager->DoPopModal(KW50::str(CPanickingFleeingMsg::kLayerName));
        }
        messageUnitIndex = 0;
    }
    // The search resumes at the same soldier, not the one after, so one soldier can have several
    // messages. With index 2 both panicking and bleeding, the panic is told first and the next
    // call finds index 2 again for the bleeding.
    for (auto index = static_cast<size_t>(std::max(messageUnitIndex, 0)); index < characters.size(); ++index)
    {
        ICharacter* soldier = characters[index];
        if (!soldier || soldier->IsOutOfAction())
            continue;
        const auto position = static_cast<int32_t>(index);
        if (soldier->dreaded && !soldier->dreadMessageShown)
        {
            // The flag is set as the message is chosen; without it the resumed search would pick
            // the same dread forever.
            soldier->dreadMessageShown = 1;
            messageState = kMessageDreadShown;
            SelectSoldierByIndex(position);
            ShowUnit(*soldier);
            if (CPanickingFleeingMsg* window = AsMessageWindow(messageWindow))
            {
                window->SetMessageText(MessageText(kDreadLabel, soldier->name));
                window->SetVisible(true);
                window->Reorder(KW50::TWindow::kReorderToFront);
            }
            const CAIControl* ai = CAIControl::GetInstance();
            // Dread does not pass through ShowMessage, so its time is set here. Without an AI
            // control it is 0 and the message ends on the next update.
            messageTimer = ai ? ai->GetDreadPower().messageDuration : 0.0f;
            SelectSoldierByIndex(position);
        }
        else if (soldier->panickingThisTurn && !soldier->panicMessageShown)
        {
            soldier->panicMessageShown = 1;
            messageState = kMessageShowPanic;
        }
        else if (soldier->fleeState == ICharacter::kFleeing && soldier->ap > 0)
        {
            // Flight has no shown flag. FollowReaction sets ap to 0 when the flight ends, and that
            // keeps this branch from matching again.
            messageState = kMessageShowFlight;
        }
        else if (soldier->IsBerserk() && soldier->ap > 0)
        {
            // Berserk has no shown flag either: FollowReaction comes back once ap is used up or
            // the soldier is no longer berserk, and both make this test fail.
            messageState = kMessageShowBerserk;
        }
        else if (soldier->bleedingWounds > 0 && !soldier->bleedingMessageShown)
        {
            soldier->bleedingMessageShown = 1;
            messageState = kMessageShowBleeding;
        }
        else
        {
            continue;
        }
        if (messageState != kMessageDreadShown)
            SelectSoldierByIndex(position);
        messageUnitIndex = position;
        return;
    }
    messageState = kMessageIdle;
    // Must be read before the flag is reset below. If the window could not be made, its layer was
    // already popped at that point and must not be popped a second time.
    const bool hadWindow = !messagesWithoutWindow;
    messageWindow = nullptr;
    messagesWithoutWindow = false;
    SelectNextUnit(true, true);
    if (manager && hadWindow)
        manager->DoPopModal(KW50::str(CPanickingFleeingMsg::kLayerName));
}

// Puts up the chosen text, starts its timer and steps to the matching shown state; for bleeding it
// also applies the loss.
void CPlayerControl::ShowMessage()
{
    ICharacter* soldier = MessageSoldier();
    CPanickingFleeingMsg* window = AsMessageWindow(messageWindow);
    if (!soldier)
    {
        messageState = kMessageChoose;
        return;
    }
    if (selectedUnit)
        ShowUnit(*selectedUnit);
    // Read before Bleed runs at the end, so the text tells the state the loss is worked out from.
    const int32_t wounds = soldier->bleedingWounds;
    const int32_t lossPerWound = BleedingLossPerWound();
    KW50::str text;
    switch (messageState)
    {
    case kMessageShowPanic:
        text = MessageText(kPanicLabel, soldier->name);
        break;
    case kMessageShowFlight:
        text = MessageText(kFlightLabel, soldier->name);
        break;
    case kMessageShowBerserk:
        text = MessageText(kBerserkLabel, soldier->name);
        break;
    default:
        // Bleeding is the remaining case. With 3 wounds and a loss of 2 each, the text gets 3 and
        // 6; a single wound has its own label and gets the loss alone.
        text = wounds == 1 ? MessageText(kOneWoundLabel, soldier->name, MessageNumber(lossPerWound))
                           : MessageText(kWoundsLabel, soldier->name, MessageNumber(wounds),
                                         MessageNumber(wounds * lossPerWound));
        break;
    }
    // Without its window the message is untold, but its time and what follows it run as usual.
    if (window)
    {
        window->SetMessageText(text);
        window->SetVisible(true);
        if (messageState == kMessageShowPanic || messageState == kMessageShowBleeding)
            window->Reorder(KW50::TWindow::kReorderToFront);
    }
    messageTimer = kMessageSeconds;
    // Must be noted before the state moves on, since the test below would no longer match.
    const bool bleeding = messageState == kMessageShowBleeding;
    // Relies on each show state being directly followed by its shown state in the enumeration; a
    // value put between them would break this step.
    ++messageState;
    // By now the state is kMessageBleedingShown, so a soldier who dies of this loss still keeps
    // the message up in UpdateMessages.
    if (bleeding)
        soldier->Bleed();
}

// Leaves a state whose time is out. Panic, bleeding and dread hide the window and pause before the
// next choice, while flight and berserk start the soldier's reaction and go on without a timer.
void CPlayerControl::FinishTimedMessage()
{
    ICharacter* soldier = MessageSoldier();
    switch (messageState)
    {
    case kMessagePanicShown:
        HideMessageWindow();
        messageTimer = kPanicPauseSeconds;
        messageState = kMessagePanicPause;
        break;
    case kMessageFlightShown:
        HideMessageWindow();
        messageState = kMessageFleeing;
        if (soldier)
            soldier->Flee();
        break;
    case kMessageBerserkShown:
        HideMessageWindow();
        messageState = kMessageBerserking;
        if (soldier)
            soldier->Berserk(false);
        break;
    case kMessageBleedingShown:
    case kMessageDreadShown:
        HideMessageWindow();
        messageTimer = kMessagePauseSeconds;
        messageState = messageState == kMessageBleedingShown ? kMessageBleedingPause : kMessageDreadPause;
        break;
    default:
        // The pauses end here.
        messageState = kMessageChoose;
        break;
    }
}

// Polled on each update while a soldier flees or goes berserk, and returns to choosing once the
// reaction is over.
void CPlayerControl::FollowReaction()
{
    ICharacter* soldier = MessageSoldier();
    if (!soldier)
    {
        messageState = kMessageChoose;
        return;
    }
    if (messageState == kMessageFleeing)
    {
        // An empty path means the run has ended or never began; either way the remaining ap is
        // taken, so the flight is not chosen again.
        if (!soldier->path.empty())
            return;
        soldier->ap = 0;
        messageState = kMessageChoose;
        return;
    }
    if (soldier->ap <= 0 || !soldier->IsBerserk())
    {
        messageState = kMessageChoose;
        return;
    }
    // Waits for the shot under way; the next berserk action starts on a later update.
    if (soldier->state == ICombatObject::kStateFiring || soldier->state == ICharacter::kStateFiringAlt)
        return;
    if (combatWindow)
        combatWindow->hudNeedsRefresh = 1;
    soldier->Berserk(false);
}

// The soldier the current message is about. Null comes back for an index outside the list, and a
// list entry may itself be null, so callers test the result.
ICharacter* CPlayerControl::MessageSoldier() const
{
    if (messageUnitIndex < 0 || static_cast<size_t>(messageUnitIndex) >= characters.size())
        return nullptr;
    return characters[static_cast<size_t>(messageUnitIndex)];
}

void CPlayerControl::HideMessageWindow()
{
    // The window is just hidden, to be used again by the next message. Its layer stays until
    // ChooseNextMessage ends the run.
    if (messageWindow)
        messageWindow->SetVisible(false);
}

} // namespace Skarvelans
