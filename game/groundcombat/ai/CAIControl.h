#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/ai/AIProps.h"
#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class CAICharacter;
class ICharacter;
class ICombatObject;
struct tCharacterStats;
class SaveFile;

// How an AI unit moves, from its unit properties.
struct tAIMovementProperties
{
    uint8_t hovering = 0;
};

// The AI side of a battle: its roster and its turn. So far what the movement grid, the units and the
// battle set-up ask of it.
class CAIControl : public Singleton<CAIControl>
{
public:
    CAIControl() = default;
    virtual ~CAIControl() = default;

    // AI roles: the aliens' own, those of units that are neither side's enemy, and the role of a name the
    // AI does not know.
    static constexpr int32_t kRoleDefensive = 0;
    static constexpr int32_t kRoleCommand = 1;
    static constexpr int32_t kRolePassive = 2;
    static constexpr int32_t kRoleAggressive = 3;
    static constexpr int32_t kRoleGuard = 4;
    static constexpr int32_t kRoleCivilian = 5;
    static constexpr int32_t kRoleFriendly = 6;
    static constexpr int32_t kRoleOther = 7;

    // The first unit of the roster whose sprite is anchored on the tile of the level; null when none is.
    ICombatObject* FindUnitAtTile(int32_t level, const KW50::TPoint& tile) const;

    virtual tAIMovementProperties GetMovementProperties(const ICombatObject& unit) const = 0;
    // The role of an AI unit (a vehicle's is its vehicle role).
    virtual int32_t GetAIRole(const ICombatObject& unit) const = 0;
    // The properties of a race (or vehicle type) by name; null when there are none.
    virtual const AIRaceProps* GetAIRaceProps(const KW50::str& race) const = 0;
    // A unit of the battle fell (died or was knocked out).
    virtual void RecordUnitFall(ICombatObject* unit) = 0;
    // The properties of the unit's race and rank; null when it has none.
    virtual const AIUnitProps* GetAIUnitProps(const ICombatObject& unit) const = 0;
    // The values of the psionic power "Dread".
    virtual const AIDreadPower& GetDreadPower() const = 0;
    // The alien the player asked to see flashes in the colour for the seconds.
    virtual void HighlightSpotted(ICombatObject& unit, const KW50::TColor& colour, float seconds) = 0;

    // --- The roster's new units (the battle set-up makes them on the loader thread) ---
    // An alien of the race and rank carrying the weapon (its picture follows from the three); it joins the
    // roster at the next ProcessPendingAdditions. Null when it cannot be made.
    virtual CAICharacter* CreateAIUnit(const KW50::str& name, int32_t role, const KW50::str& rank,
                                       const KW50::str& race, const KW50::str& weaponName,
                                       const tCharacterStats& stats) = 0;
    // A civilian, and a friendly soldier of the type; as CreateAIUnit.
    virtual CAICharacter* CreateCivilian(const KW50::str& name, int32_t role, const KW50::str& rank,
                                         const KW50::str& race, const KW50::str& typeName,
                                         const tCharacterStats& stats) = 0;
    virtual CAICharacter* CreateFriendlyAIUnit(const KW50::str& name, int32_t role, const KW50::str& rank,
                                               const KW50::str& race, const KW50::str& typeName,
                                               const tCharacterStats& stats) = 0;
    // The properties of a race and rank by name (either case); null when the table has none.
    virtual const AIUnitProps* GetAIUnitProps(const KW50::str& race, const KW50::str& rank) const = 0;
    // The units made since the last call join the roster, in the order they were made.
    virtual void ProcessPendingAdditions() = 0;
    // Takes a unit made since the last ProcessPendingAdditions back out and deletes it (the battle set-up
    // found no tile for it); nothing for a unit that is not waiting to join.
    virtual void RemovePendingUnit(CAICharacter* unit) = 0;
    // Every unit of the roster starts with its full morale.
    virtual void ResetUnitsMorale() = 0;
    // Reads the psionic powers' table; later calls keep the first reading.
    virtual void LoadPsionicPowers() = 0;
    // --- Saved battles ---
    // The side's record in a saved battle.
    virtual void Save(SaveFile& file) const = 0;
    // Reads the record into a freshly made side; false when it is cut short or damaged.
    virtual bool Load(SaveFile& file) = 0;
    // Once both sides and the battlefield objects are back: units, items and targets are re-linked by
    // their saved indices.
    virtual void AfterLoad() = 0;

    // Every AI unit, and the AI's characters among them, in roster order.
    std::vector<ICombatObject*> units;
    std::vector<ICharacter*> characters;
};

} // namespace Skarvelans
