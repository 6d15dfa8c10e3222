#pragma once

#include "engine/foundation/TPoint.h"

#include <cstdint>

namespace Skarvelans
{

class CArmourBase;

// A unit on the battlefield: a soldier, a vehicle or an alien. So far what the equipment screens and the
// movement grid read of it; the unit classes give the rest.
class ICombatObject
{
public:
    // Controllers of a unit.
    static constexpr int32_t kSidePlayer = 0;
    static constexpr int32_t kSideAI = 1;
    // Side values: the player's, the AI's aliens (any value but 0, 5 and 6 counts with them).
    static constexpr int32_t kSideValuePlayer = 0;
    static constexpr int32_t kSideValueAlien = 1;
    static constexpr int32_t kInitialFacing = 5;

    ICombatObject() = default;
    ICombatObject(const ICombatObject&) = delete;
    ICombatObject& operator=(const ICombatObject&) = delete;
    virtual ~ICombatObject() = default;

    // The action points the unit has left this turn.
    virtual int32_t GetFreeAP() const = 0;
    // The side value that selects the unit's visibility flags: 0 for the player's units; the AI's units
    // answer by their kind (5 civilians, 6 friendly units, another value for aliens).
    virtual int32_t GetSideValue() const { return side == kSidePlayer ? kSideValuePlayer : kSideValueAlien; }
    virtual int32_t GetFacing() const { return facing; }
    // Footprint in tiles per side.
    virtual int32_t GetSize() const { return 1; }
    // A character's armour or a vehicle's; null when it wears none.
    virtual const CArmourBase* GetArmour() const { return nullptr; }
    // Whether the unit kneels, which makes its turns cost "KneeledTurnAP".
    virtual bool IsKneeling() const { return false; }
    // The action points of turning from one facing to the other, the shorter way round.
    virtual int32_t GetTurnCost(int32_t from, int32_t to) const;
    // Moves the unit with its sprite and footprint to the tile of the level.
    virtual void SetPosition(int32_t onLevel, const KW50::TPoint& toTile) = 0;
    // Takes the hit points off the unit, killing it at 0; the attacker may be null.
    virtual void TakeDamage(int32_t hitPoints, ICombatObject* attacker) = 0;

    bool IsPlayerSide() const { return side == kSidePlayer; }

    // The controller: kSidePlayer or kSideAI.
    int32_t side = kSidePlayer;
    uint8_t isVehicle = 0;
    // Heavy armour, or a heavy vehicle.
    uint8_t isHeavy = 0;
    uint8_t hovering = 0;
    KW50::TPoint tile;
    int32_t level = 0;
    // Compass facing 0..7.
    int32_t facing = kInitialFacing;
};

} // namespace Skarvelans
