#include "game/shell/NotifyBaseEvents.h"

#include "game/model/Base.h"
#include "game/model/Building.h"

namespace Skarvelans
{

void NotifyBuildingComplete(const Base& base, const Building& building)
{
    GameShell::Notification notification;
    notification.baseName = base.name;
    notification.text = building.techName;
    GetGameShell().completedBuildings.push_back(notification);
}

void NotifyTransportArrived(const GameShell::TransportRecord& record)
{
    GetGameShell().arrivedTransports.push_back(record);
}

} // namespace Skarvelans
