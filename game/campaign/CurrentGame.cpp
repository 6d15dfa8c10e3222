#include "game/campaign/CurrentGame.h"

#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"

namespace Skarvelans
{

namespace
{
// Constant-initialised, so it is null before any static constructor runs.
Game* g_currentGame = nullptr;
} // namespace

Game* GetCurrentGame()
{
    return g_currentGame;
}

void SetCurrentGame(Game* game)
{
    g_currentGame = game;
}

const GameConfig& GetCurrentConfig()
{
    static const GameConfig defaults;
    return g_currentGame ? g_currentGame->GetConfig() : defaults;
}

} // namespace Skarvelans
