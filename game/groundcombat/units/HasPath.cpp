/*
 * Counts a path as walkable only while some segment holds steps; emptied segments left in it don't
 * count.
 */
#include "game/groundcombat/units/HasPath.h"

#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>

namespace Skarvelans
{

bool HasPath(const ICombatObject& unit)
{
    return std::any_of(unit.path.begin(), unit.path.end(),
                       [](const tPathSegment& segment) { return !segment.steps.empty(); });
}

} // namespace Skarvelans
