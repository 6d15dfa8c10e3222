#include "game/groundcombat/ai/CAIControl.h"

#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICombatObject.h"

namespace Skarvelans
{

ICombatObject* CAIControl::FindUnitAtTile(int32_t level, const KW50::TPoint& tile) const
{
    for (ICombatObject* unit : units)
    {
        if (unit && unit->sprite && unit->sprite->level == level && unit->sprite->tile == tile)
            return unit;
    }
    return nullptr;
}

} // namespace Skarvelans
