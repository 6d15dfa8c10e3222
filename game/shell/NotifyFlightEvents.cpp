#include "game/shell/NotifyFlightEvents.h"

#include "game/model/Airplane.h"
#include "game/shell/GameShell.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{

// A notice at the craft's map point, each coordinate floored, naming the craft as dialogs do.
GameShell::Notification AtCraft(const Airplane& aircraft)
{
    GameShell::Notification notification;
    notification.x = static_cast<int32_t>(std::floor(aircraft.position.x));
    notification.y = static_cast<int32_t>(std::floor(aircraft.position.y));
    notification.text = aircraft.GetDisplayName();
    return notification;
}

bool HoldsPair(const GameShell::NotificationQueue& queue, int32_t first, int32_t second)
{
    return std::any_of(queue.begin(), queue.end(),
                       [&](const GameShell::Notification& entry)
                       { return entry.aircraftId == first && entry.targetId == second; });
}

} // namespace

void NotifyLowFuel(const Airplane& aircraft)
{
    GetGameShell().lowFuelAircraft.push_back(AtCraft(aircraft));
}

void NotifyGoalReached(const Airplane& aircraft)
{
    GameShell::Notification notification = AtCraft(aircraft);
    notification.aircraftId = aircraft.id;
    GetGameShell().reachedGoals.push_back(notification);
}

void RequestGroundCombat(const Airplane& target, const GroundCombatSquad& squad)
{
    if (!squad.dropship)
        return;
    GameShell::Notification request;
    request.aircraftId = squad.dropship->id;
    request.targetId = target.id;
    request.missionName = squad.missionName;
    request.siteName = squad.siteName;
    GetGameShell().groundCombatRequests.push_back(request);
}

void QueueInterception(const Airplane& aircraft, const Airplane& ufo, bool airSuperiority)
{
    GameShell& shell = GetGameShell();
    if (airSuperiority && HoldsPair(shell.airCombats, aircraft.id, ufo.id))
        return;
    if (HoldsPair(shell.engagements, aircraft.id, ufo.id) ||
        HoldsPair(shell.engagements, ufo.id, aircraft.id))
        return;
    GameShell::Notification engagement;
    engagement.aircraftId = aircraft.id;
    engagement.targetId = ufo.id;
    engagement.airSuperiority = airSuperiority;
    shell.engagements.push_back(engagement);
}

void NotifySurvivedCrash(const Airplane& dropship)
{
    GameShell::Notification notification;
    notification.aircraftId = dropship.id;
    GetGameShell().survivedCrashes.push_back(notification);
}

} // namespace Skarvelans
