/*
 * Settles an air fight once, when it ends, and passes its results to the campaign. Fighters kept
 * in past their fuel are written off first, so that everything after counts them as lost. Escorted
 * aircraft are dealt with when no fighter is left alive. Then each combatant is settled: living
 * fighters fly home from the place of the fight, lost ones leave their base, and UFOs are reported
 * by how they ended. Closing the screen comes last.
 */
#include "engine/foundation/Log.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/aircombat/AirCombatView.h"
#include "game/aircombat/PendingCombat.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/Game.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/shell/GameShell.h"

#include <algorithm>

namespace Skarvelans
{

void AirCombatSimulation::FinishCombat()
{
    if (finished)
        return;
    // Set before any result is applied, so a second call returns at once and no loss or report is
    // made twice.
    finished = true;
    // The fight happened where the UFO's lead is now.
    const FlightControl::Flight* ufoFlight = pendingCombat().ufoFlight;
    // The zero vector stands in when there is no UFO flight or it has no leader.
    const KW50::TVec2 point = ufoFlight && ufoFlight->leader ? ufoFlight->leader->position : KW50::TVec2();

    for (const auto& combatant : combatants)
        if (combatant->fightOnConfirmed)
        {
            // Kept in the fight without fuel for the way home: lost now.
            combatant->alive = false;
            combatant->airplane->TakeDamage(combatant->airplane->hull);
        }
    // Tested after the loop above: if the last living fighter had fightOnConfirmed set, this is
    // false and the escorted aircraft are handed over.
    const bool playerAlive =
        std::any_of(combatants.begin(), combatants.end(),
                    [](const auto& combatant) { return combatant->isPlayer && combatant->alive; });
    if (!playerAlive)
        for (Airplane* escorted : escortedAircraft)
            GetGameShell().survivedCrashes.push_back({escorted->id});

    FlightControl& flights = game.flightControl;
    for (const auto& combatant : combatants)
    {
        Airplane* airplane = combatant->airplane;
        if (combatant->isPlayer && combatant->alive)
        {
            // A surviving fighter with no flight has nothing to send home, so it is skipped.
            if (!flights.HasFlight(airplane))
                continue;
            flights.SetFlightPosition(airplane, point);
            flights.ReturnHome(airplane);
            if (combatant->returnConfirmed)
                flights.MarkLowFuel(airplane);
        }
        else if (combatant->isPlayer)
        {
            Base* base = game.corporation.FindBase(airplane->GetOwnName());
            if (base)
                base->RemoveAirplane(airplane);
            else
                KW50::LogWrite(
                    KW50::str::Format("The aircraft %s lost in air combat has no home base \"%s\".",
                                      airplane->GetName().CStr(), airplane->GetOwnName().CStr()));
        }
        else if (combatant->alive && combatant->hasLeft)
            UFODrivenOff(airplane);
        else if (!combatant->alive)
            UFOEscaped(airplane, true, false, false);
        // A UFO still alive inside the area is not reported.
    }
    view.CloseScreen();
}

} // namespace Skarvelans
