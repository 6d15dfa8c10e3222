#include "game/shell/GameShell.h"

#include "game/campaign/CurrentGame.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/shell/ClearNewsLists.h"
#include "game/shell/GetSelectedGameSpeed.h"

namespace Skarvelans
{

namespace
{
// Built before main runs.
GameShell g_gameShell;

CampaignShellLinks LinksOf(GameShell& shell)
{
    CampaignShellLinks links;
    links.fundingQueue = &shell.fundingQueue;
    links.autosaveRequested = &shell.autosaveRequested;
    links.getSelectedGameSpeed = &GetSelectedGameSpeed;
    links.clearNewsLists = [] { ClearNewsLists(); };
    links.noticeOpen = &shell.dialogOpen;
    links.pauseMenusOpen = &shell.pauseMenusOpen;
    return links;
}
} // namespace

// The campaign only keeps the addresses of the members declared after it; it uses them once the program
// runs.
GameShell::GameShell()
    : config(GetGameConfig()), game(config, LinksOf(*this)), groundCombat(new CGroundCombat())
{
    SetCurrentGame(&game);
}

// Runs after the engine has gone, so it touches no engine service: the textures and the campaign's tables
// were let go by the shutdown callback. The battle controller goes first; the members follow in reverse
// order, the campaign and the configuration last.
GameShell::~GameShell()
{
    delete groundCombat;
    groundCombat = nullptr;
    SetCurrentGame(nullptr);
}

bool GameShell::IsBattleRunning() const
{
    return groundCombat && groundCombat->GetState() != GroundCombatInterface::kStateInactive;
}

GameShell& GetGameShell()
{
    return g_gameShell;
}

} // namespace Skarvelans
