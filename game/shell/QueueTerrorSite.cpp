#include "game/shell/QueueTerrorSite.h"

#include "game/shell/GameShell.h"

namespace Skarvelans
{

void QueueTerrorSite(const KW50::str& cityName)
{
    GameShell::Notification notice;
    notice.cityName = cityName;
    GetGameShell().terrorSites.push_back(notice);
}

} // namespace Skarvelans
