#include "game/campaign/CurrentGame.h"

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

} // namespace Skarvelans
