#pragma once

#include "game/campaign/CurrentGame.h"

namespace Skarvelans
{

// Makes a test's campaign the one the model reaches, and restores the previous one at the end.
class ScopedCurrentGame
{
public:
    explicit ScopedCurrentGame(Game& game) : m_previous(GetCurrentGame()) { SetCurrentGame(&game); }
    ~ScopedCurrentGame() { SetCurrentGame(m_previous); }
    ScopedCurrentGame(const ScopedCurrentGame&) = delete;
    ScopedCurrentGame& operator=(const ScopedCurrentGame&) = delete;

private:
    Game* m_previous;
};

} // namespace Skarvelans
