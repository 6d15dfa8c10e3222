/*
 * Appends each event to its own GameShell queue in order of arrival, without a check for repeats.
 */
#include "game/shell/NotifyBaseEvents.h"

#include "game/model/Base.h"
#include "game/model/Building.h"

namespace Skarvelans
{

void NotifyBuildingComplete(const Base& base, const Building& building)
{
    GetGameShell().completedBuildings.push_back(GameShell::CompletedBuilding{base.name, building.techName});
}

void NotifyTransportArrived(const GameShell::TransportRecord& record)
{
    GetGameShell().arrivedTransports.push_back(record);
}

} // namespace Skarvelans
