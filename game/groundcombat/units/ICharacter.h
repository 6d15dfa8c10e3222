#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/units/CArmour.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <memory>

namespace Skarvelans
{

class IItem;

// The base of every unit that is a person or an alien rather than a vehicle: its stance, abilities, armour
// and carried items. So far what the movement grid reads; the unit classes give the rest.
class ICharacter : public ICombatObject
{
public:
    using ICombatObject::ICombatObject;

    // The item in a slot (0 and 1 are the hands), or null.
    virtual IItem* GetItemInSlot(int32_t slot) const = 0;

    const CArmourBase* GetArmour() const override { return armour.get(); }
    bool IsKneeling() const override { return crouching != 0; }
    // Whether the ability text holds the name anywhere, ignoring case.
    bool HasAbility(const KW50::str& name) const;

    uint8_t crouching = 0;
    KW50::str abilities;
    std::unique_ptr<CArmour> armour;
};

} // namespace Skarvelans
