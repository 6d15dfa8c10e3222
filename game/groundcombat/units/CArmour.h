#pragma once

#include "game/groundcombat/units/CArmourBase.h"

namespace Skarvelans
{

// A character's armour suit.
class CArmour : public CArmourBase
{
public:
    using CArmourBase::CArmourBase;

    uint8_t heavy = 0;
    uint8_t jumpPack = 0;
};

} // namespace Skarvelans
