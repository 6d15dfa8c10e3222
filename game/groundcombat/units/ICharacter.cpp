#include "game/groundcombat/units/ICharacter.h"

namespace Skarvelans
{

bool ICharacter::HasAbility(const KW50::str& name) const
{
    return abilities.Find(name, KW50::TStrFlags(KW50::kStrIgnoreCase)) >= 0;
}

} // namespace Skarvelans
