#include "game/groundcombat/ai/CAICharacter.h"

#include "game/groundcombat/weapons/IItem.h"

namespace Skarvelans
{

CAICharacter::~CAICharacter()
{
    for (IItem* item : beltItems)
        delete item;
    for (IItem* item : backpackItems)
        delete item;
}

} // namespace Skarvelans
