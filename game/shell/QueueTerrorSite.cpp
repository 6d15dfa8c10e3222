#include "game/shell/QueueTerrorSite.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/shell/GameShell.h"

namespace Skarvelans
{

void QueueTerrorSite(const KW50::str& cityName)
{
    // A terror restored from a save was announced when it began.
    const Game* game = GetCurrentGame();
    if (game && game->justLoaded)
        return;
    GetGameShell().terrorSites.push_back(GameShell::CityNotice{cityName});
}

} // namespace Skarvelans
