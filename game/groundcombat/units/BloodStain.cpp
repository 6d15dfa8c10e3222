/*
 * Lays a randomly picked stain as an overlay on the floor sprite beneath a unit.
 */
#include "game/groundcombat/units/BloodStain.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>

namespace Skarvelans
{

void PlaceBloodStainUnder(const ICombatObject& unit, const std::vector<KW50::str>& stains)
{
    CCombatWindow* window = unit.combatWindow;
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (!map || !map->IsInside(unit.level, unit.tile.x, unit.tile.y))
        return;
    CTileSprite* floor = nullptr;
    for (const auto& candidate : map->GetCell(unit.level, unit.tile.y, unit.tile.x).sprites)
    {
        if (candidate && candidate->kind == CTileSprite::kKindMapTile && candidate->IsFloor())
        {
            floor = candidate.get();
            break;
        }
    }
    // Checked before the draw, so the generator does not advance when no stain can be laid, and
    // size() - 1 below cannot wrap around.
    if (!floor || stains.empty())
        return;
    const auto count = static_cast<double>(stains.size());
    // With four stains a draw of 0.6 gives 2.4, so index 2.
    const auto index = static_cast<size_t>(window->GetRandom().NextDouble() * count);
    // The min keeps a draw of exactly 1.0 inside the list.
    floor->SetOverlay(stains[std::min(index, stains.size() - 1)]);
}

} // namespace Skarvelans
