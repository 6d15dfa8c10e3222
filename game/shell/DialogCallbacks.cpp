#include "game/shell/DialogCallbacks.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/FindSpeedButton.h"
#include "game/campaign/IsNavigationBarVisible.h"
#include "game/geoscape/EarthView.h"
#include "game/geoscape/NavigationBar.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/model/EarthViewLink.h"
#include "game/shell/ConfirmDialogListener.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"
#include "game/shell/GroundCombatHandOver.h"
#include "game/shell/NotificationFunctions.h"
#include "game/shell/ShowExplanatoryTooltip.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The interceptor dialog's choices that act on the craft.
constexpr int32_t kIceptorChoiceGoOn = 1;
constexpr int32_t kIceptorChoiceNewCourse = 2;
constexpr int32_t kIceptorChoiceHome = 3;
constexpr int32_t kIceptorChoiceClearAlert = 4;
// Bit of Game::shownHints: the geoscape's explanatory tooltip has been shown in this campaign.
constexpr int32_t kGeoscapeHintShown = 1 << 0;
constexpr char kGeoscapeHintTitle[] = "ExplanatoryTooltips.Geoscape.Title";
constexpr char kGeoscapeHintText[] = "ExplanatoryTooltips.Geoscape";
constexpr char kExplanatoryTooltipScript[] = "explanatorytooltip.lua";
constexpr char kInitialBaseScript[] = "scripts/initialbase.lua";
// Tells the equipment screens that the defenders of an attacked base are being equipped.
constexpr char kEquipDefendersGlobal[] = "EquipDefenders";
constexpr char kEquipTab[] = "equip";

// The defenders of the base are equipped for its defence at the management screen's equipment tab.
void OpenDefendersEquipment(const str& baseName)
{
    TWindowManager* manager = GetWindowManager();
    if (TWindowScript* script = manager ? manager->GetScript() : nullptr)
        script->SetGlobalString(str(kEquipDefendersGlobal), str("true"));
    if (NavigationBar* bar = FindNavigationBar())
        bar->OpenManagementTab(baseName, str(kEquipTab));
}

} // namespace

void MessageBoxClosed(GameShell& shell)
{
    shell.dialogOpen = false;
    if (!IsNavigationBarVisible())
        return;
    Game& game = shell.game;
    // Until the clock has moved, the campaign waits for its first base: time stays locked. Restarting at
    // speed 1 then would let the clock run while it counts as locked, and a later lock would not stop it.
    if (!game.clock.IsAtStart())
    {
        game.UnlockTime();
        if (shell.dialogAux && !game.timeLocked)
            SetSpeed1(shell);
    }
    // The final mission chosen in its dialog begins once the dialog that followed the choice is closed.
    if (shell.finalMissionDropship)
        BeginGroundCombat(nullptr, shell.finalMissionDropship, str(kFinalMissionName));
}

void OnConfirmButton(GameShell& shell, bool ok)
{
    ConfirmDialogListener* listener = shell.confirmListener;
    if (!listener)
        return;
    // Forgotten before it hears the answer, so that a listener that asks again keeps its new question.
    shell.confirmListener = nullptr;
    listener->OnConfirm(shell.confirmId, ok, shell.confirmCookie);
}

void OnBeginGCConfirm(GameShell& shell, bool ok)
{
    // A script may answer twice; the second answer finds nothing to answer.
    if (shell.groundCombatRequests.empty())
        return;
    shell.dialogOpen = false;
    const GameShell::GroundCombatRequest& request = shell.groundCombatRequests.front();
    Airplane* dropship = AirplaneRegistry().Find(request.dropshipId);
    // Yes: the mission begins, and the return from the battle removes the entry. No: the dropship flies
    // home and the entry goes.
    if (ok)
    {
        Airplane* target = AirplaneRegistry().Find(request.targetId);
        if (target && dropship)
        {
            BeginGroundCombat(target, dropship, request.missionName);
            return;
        }
        // The dialog stood while a craft of the mission went: there is nothing to fight, and the
        // notification chain drops the entry as it drops any whose craft are gone.
        LogWrite(str::Format("OnBeginGCConfirm: the target %d or the dropship %d of the ground mission is gone; "
                             "no battle begins.",
                             request.targetId, request.dropshipId));
        MessageBoxClosed(shell);
        return;
    }
    if (dropship)
        shell.game.flightControl.ReturnHome(dropship);
    shell.groundCombatRequests.pop_front();
    MessageBoxClosed(shell);
}

void OnBeginBaseAttack(GameShell& shell)
{
    if (shell.baseAttacks.empty())
        return;
    const GameShell::BaseAttack attack = shell.baseAttacks.front();
    shell.baseAttacks.pop_front();
    // A base its defences saved stays; one with soldiers is defended by them in a battle; one without
    // defenders is lost.
    Game& game = shell.game;
    Corporation& corporation = game.corporation;
    Base* base = corporation.FindBase(attack.baseName);
    if (shell.baseDefended || !base)
    {
        MessageBoxClosed(shell);
        return;
    }
    if (!base->HasDefenders())
    {
        corporation.DestroyBase(base);
        MessageBoxClosed(shell);
        return;
    }
    Airplane* flight = game.CreateAirplane(str(kBaseDefenceCraftType), base, 0.0f, 1.0f);
    if (!flight)
    {
        // The attack record is gone already: a defence that cannot be fought must still end the attack, and
        // a base nobody can defend is lost, as one without defenders is.
        LogWrite(str::Format("OnBeginBaseAttack: the rules have no craft \"%s\" to carry the defenders of %s; "
                             "the base is not defended and is lost.",
                             kBaseDefenceCraftType, attack.baseName.CStr()));
        corporation.DestroyBase(base);
        MessageBoxClosed(shell);
        return;
    }
    shell.baseDefenceFlight = flight;
    shell.dialogOpen = false;
    const int32_t flightId = flight->id;
    // The equipment tab waits for the player to close it; whatever was done there meanwhile (a loaded game
    // replaces every craft) may have taken the carrier, which is then never touched again.
    OpenDefendersEquipment(attack.baseName);
    if (shell.baseDefenceFlight != flight || AirplaneRegistry().Find(flightId) != flight)
    {
        LogWrite(str::Format("OnBeginBaseAttack: the defence of %s was called off while its defenders were "
                             "equipped; no battle begins.",
                             attack.baseName.CStr()));
        MessageBoxClosed(shell);
        return;
    }
    BeginGroundCombat(AirplaneRegistry().Find(attack.ufoId), flight,
                      GetBaseAttackMissionName(shell, attack.missionId));
}

str GetBaseAttackMissionName(const GameShell& shell, int32_t missionId)
{
    for (const AlienMission::Mission* mission : shell.game.alienDirector.activeMissions)
    {
        if (mission && mission->missionId == missionId)
            return mission->GetUFOMissionName();
    }
    return str();
}

void IceptorDialogClosed(GameShell& shell, int32_t choice)
{
    MessageBoxClosed(shell);
    if (Airplane* aircraft = AirplaneRegistry().Find(shell.iceptorAircraft))
    {
        FlightControl& flights = shell.game.flightControl;
        if (choice == kIceptorChoiceGoOn && flights.HasFlight(aircraft))
        {
            RemoveRouteMarkers(*aircraft);
            flights.Intercept(aircraft, flights.GetFlight(aircraft).target);
        }
        else if (choice == kIceptorChoiceNewCourse)
        {
            // The player clicks the new course on the map.
            if (EarthView* view = FindEarthView())
                view->EnterWaypointMode(aircraft, {});
        }
        else if (choice == kIceptorChoiceHome)
        {
            RemoveRouteMarkers(*aircraft);
            flights.ReturnHome(aircraft);
        }
        else if (choice == kIceptorChoiceClearAlert && flights.HasFlight(aircraft))
        {
            // The flight's alert is the first of its two spare bytes, which the save keeps as they are.
            flights.GetFlight(aircraft).reservedA = 0;
        }
    }
    shell.iceptorAircraft = 0;
}

void ShowFirstBaseDialog(GameShell& shell)
{
    shell.dialogOpen = true;
    shell.dialogAux = false;
    Game& game = shell.game;
    if (!(game.shownHints & kGeoscapeHintShown))
    {
        game.shownHints |= kGeoscapeHintShown;
        ShowExplanatoryTooltip(str(kGeoscapeHintTitle), str(kGeoscapeHintText), str(kExplanatoryTooltipScript),
                               true);
    }
    DisplayDialogScript(str(kInitialBaseScript));
    game.LockTime();
}

} // namespace Skarvelans
