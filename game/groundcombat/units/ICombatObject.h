#pragma once

#include <cstdint>

namespace Skarvelans
{

// A unit on the battlefield: a soldier, a vehicle or an alien. So far only what the equipment screens
// read of it.
class ICombatObject
{
public:
    ICombatObject() = default;
    ICombatObject(const ICombatObject&) = delete;
    ICombatObject& operator=(const ICombatObject&) = delete;
    virtual ~ICombatObject() = default;

    // The action points the unit has left this turn.
    virtual int32_t GetFreeAP() const = 0;
};

} // namespace Skarvelans
