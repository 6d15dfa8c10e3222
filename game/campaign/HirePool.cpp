/*
 * Resolves a place in the hire pool to a soldier in two steps: the id stored there, then the
 * registry.
 */
#include "game/campaign/HirePool.h"

#include "game/campaign/Game.h"
#include "game/model/Soldier.h"

namespace Skarvelans
{

Soldier* GetRecruit(const Game& game, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= game.soldierIds.size())
        return nullptr;
    return SoldierRegistry().Find(game.soldierIds[static_cast<size_t>(index)]);
}

} // namespace Skarvelans
