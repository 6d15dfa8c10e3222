#include "game/shell/QueueTerrorSite.h"

#include "game/shell/GameShell.h"

namespace Skarvelans
{

void QueueTerrorSite(const KW50::str& cityName)
{
    GetGameShell().terrorSites.push_back(GameShell::CityNotice{cityName});
}

} // namespace Skarvelans
