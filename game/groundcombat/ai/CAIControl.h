#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class ICharacter;
class ICombatObject;
class SaveFile;

// How an AI unit moves, from its unit properties.
struct tAIMovementProperties
{
    uint8_t hovering = 0;
};

// The AI's properties of a race. So far the flag that weapons ask of a unit.
struct AIRaceProps
{
    // Smoke on the line of fire costs the race's units no accuracy.
    bool noSmokeAccuracyPenalty = false;
    // Screen units per second of the race's walk, stairs and vault; 0 or less: the configuration's speed.
    float moveSpeed = 0.0f;
    float stairsMoveSpeed = 0.0f;
    float vaultMoveSpeed = 0.0f;
    // Scales the suppression the race's units take; 0 makes them immune.
    float suppressionMultiplier = 1.0f;
};

// The AI's properties of a unit's race and rank: so far its psionic strength and the psionic attacks it
// knows (a text naming them).
struct AIUnitProps
{
    int32_t psionicPower = 0;
    KW50::str psionicAttacks;
};

// The values of the psionic power "Dread" that the player's side reads at its turn start.
struct AIDreadPower
{
    // Percent of its action points a dreaded soldier loses.
    int32_t loseAP = 0;
    // Seconds the dread message is shown.
    float messageDuration = 0.0f;
    float strengthModifier = 0.0f;
    // Tiles within which a soldier gets no resistance from the distance.
    int32_t range = 0;
};

// The AI side of a battle: its roster and its turn. So far what the movement grid and the units ask of
// it.
class CAIControl : public Singleton<CAIControl>
{
public:
    CAIControl() = default;
    virtual ~CAIControl() = default;

    // AI roles of units that are neither side's enemy, and the role of a name the AI does not know.
    static constexpr int32_t kRoleCivilian = 5;
    static constexpr int32_t kRoleFriendly = 6;
    static constexpr int32_t kRoleOther = 7;

    // The role of a role name of the unit tables and level set-ups ("defensive" 0, "command" 1, "passive" 2,
    // "aggressive" 3, "guard" 4, "civilian" 5, "friendlyai" 6, exact); kRoleOther for any other name.
    static int32_t ParseAIRole(const KW50::str& name);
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
