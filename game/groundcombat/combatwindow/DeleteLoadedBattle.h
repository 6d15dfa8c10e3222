#pragma once

namespace Skarvelans
{

class CCombatWindow;

// Deletes what a battle load made the window's own and what refers to it, in the order in which the parts
// refer to each other: the loaded sides (their units stand on the map), the grids and the map, then the
// tile caches (the map's sprites use their definitions).
void DeleteLoadedBattle(CCombatWindow& window);

} // namespace Skarvelans
