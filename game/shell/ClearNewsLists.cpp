/*
 * Empties the shell's notification lists one by one and leaves its other state, such as the
 * open-dialog flag, alone. The overload without a parameter passes on the application's record, so
 * the lists are named in one place.
 */
#include "game/shell/ClearNewsLists.h"

#include "game/shell/GameShell.h"

namespace Skarvelans
{

void ClearNewsLists(GameShell& shell)
{
    shell.fundingQueue.clear();
    shell.messageBoxQueue.clear();
    shell.messageBoxLists.clear();
    shell.goToBaseMessages.clear();
    shell.explanatoryTooltips.clear();
    shell.completedBuildings.clear();
    shell.detectedUfos.clear();
    shell.crashSites.clear();
    shell.lostTargets.clear();
    shell.terrorSites.clear();
    shell.terrorEndsFwot.clear();
    shell.terrorEndsFwt.clear();
    shell.terrorAborts.clear();
    shell.aerialTerrorFailures.clear();
    shell.baseAttacks.clear();
    shell.lowFuelAircraft.clear();
    shell.reachedGoals.clear();
    shell.vaskpediaUnlocks.clear();
    shell.arrivedTransports.clear();
    shell.airCombats.clear();
    shell.engagements.clear();
    // Requests hold craft ids: one left over would be looked up among the next campaign's craft.
    shell.groundCombatRequests.clear();
    shell.discoveredCrashSites.clear();
    shell.aerialTerrorSightings.clear();
    shell.discoveredAlienBases.clear();
    shell.survivedCrashes.clear();
}

void ClearNewsLists()
{
    ClearNewsLists(GetGameShell());
}

} // namespace Skarvelans
