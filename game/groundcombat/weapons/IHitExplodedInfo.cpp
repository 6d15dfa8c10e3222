/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include "game/groundcombat/weapons/IHitExplodedInfo.h"

namespace Skarvelans
{

IHitExplodedInfo::~IHitExplodedInfo() = default;

} // namespace Skarvelans
