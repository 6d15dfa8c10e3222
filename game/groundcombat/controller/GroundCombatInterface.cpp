/*
 * Gives the battle interface's virtual destructor its out-of-line definition.
 */
#include "game/groundcombat/controller/GroundCombatInterface.h"

namespace Skarvelans
{

GroundCombatInterface::~GroundCombatInterface() = default;

} // namespace Skarvelans
