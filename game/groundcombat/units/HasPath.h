#pragma once

namespace Skarvelans
{

class ICombatObject;

// Whether steps of the unit's walk are still to be taken.
bool HasPath(const ICombatObject& unit);

} // namespace Skarvelans
