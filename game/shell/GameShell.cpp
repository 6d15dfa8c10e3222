#include "game/shell/GameShell.h"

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
    return links;
}
} // namespace

// The campaign only keeps the addresses of the members declared after it; it uses them once the program
// runs.
GameShell::GameShell() : config(GetGameConfig()), game(config, LinksOf(*this)) {}

GameShell& GetGameShell()
{
    return g_gameShell;
}

} // namespace Skarvelans
