#pragma once

#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/weapons/CWeapon.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace Skarvelans
{

// Everything a saved AI unit carries into a loaded battle, one line per roster unit: the battlefield unit,
// the character and the AI's own fields, its two links as roster positions (-1 for none), and last the
// roster position of the active unit.
inline std::string AIRosterText(const CAIControl& side)
{
    auto position = [&side](const ICombatObject* unit)
    {
        const auto found = std::find(side.units.begin(), side.units.end(), unit);
        return unit && found != side.units.end() ? static_cast<int32_t>(found - side.units.begin()) : -1;
    };
    std::ostringstream out;
    for (const ICombatObject* unit : side.units)
    {
        const auto* ai = dynamic_cast<const CAICharacter*>(unit);
        if (!ai)
        {
            out << "not an AI character\n";
            continue;
        }
        out << ai->name.CStr() << " role " << ai->role << " " << ai->raceName.CStr() << "/" << ai->rankName.CStr()
            << " spectre '" << ai->spectrePath.CStr() << "' at " << ai->level << ":" << ai->tile.x << ","
            << ai->tile.y << " facing " << ai->facing << " state " << ai->state << " hp " << ai->hitPoints << "/"
            << ai->maxHitPoints << " ap " << ai->ap << "/" << ai->maxAP << " size " << ai->GetSize()
            << " armour";
        for (int32_t value : ai->armourValues)
            out << " " << value;
        out << " hallucination " << ai->isHallucination << " partner " << position(ai->hallucinationPartner)
            << " " << ai->removePartnerPending << " " << ai->illusionThisTurn << " proxy "
            << position(ai->mindControlProxy) << " carries " << ai->beltItems.size() << "+"
            << ai->backpackItems.size() << " hands";
        for (const IItem* item : ai->handItems)
        {
            const auto* weapon = dynamic_cast<const CWeapon*>(item);
            out << " [" << (weapon ? weapon->GetName().CStr() : item ? "item" : "") << "]";
        }
        out << "\n";
    }
    out << "active " << position(side.activeUnit) << "\n";
    return out.str();
}

} // namespace Skarvelans
