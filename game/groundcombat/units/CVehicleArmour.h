#pragma once

#include "game/groundcombat/units/CArmourBase.h"

namespace Skarvelans
{

// A vehicle's armour plating.
class CVehicleArmour : public CArmourBase
{
public:
    using CArmourBase::CArmourBase;
};

} // namespace Skarvelans
