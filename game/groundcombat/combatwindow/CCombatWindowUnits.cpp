/*
 * Answers which unit is at a level and tile, and counts the units each side still has fighting. A
 * lookup for the tile's unit asks the movement grid first and falls back to a search of both
 * rosters for units out of action. A separate lookup matches the place of a unit's sprite instead.
 * The rosters belong to the player and AI controls, and a control that doesn't exist simply adds
 * no units.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{
// A character whose body another unit has picked up lies nowhere on the map.
bool IsCarried(const ICombatObject& unit)
{
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    // A unit that isn't a character fails the cast, so it is never taken for a carried body.
    return character && character->bodyFlags[1];
}

bool LiesOutOfActionAt(const ICombatObject& unit, int32_t level, const KW50::TPoint& tile)
{
    return !IsCarried(unit) && unit.level == level && unit.tile == tile && unit.IsOutOfAction();
}

ICombatObject* FindAnchoredIn(const std::vector<ICombatObject*>& units, int32_t level,
                              const KW50::TPoint& tile)
{
    auto found = std::find_if(units.begin(), units.end(),
                              [&](const ICombatObject* unit) {
                                  // The place compared is the sprite's own, not the unit's level
                                  // and tile, so a unit without a sprite can't match.
                                  return unit && unit->sprite && unit->sprite->level == level &&
                                         unit->sprite->tile == tile;
                              });
    return found == units.end() ? nullptr : *found;
}

bool IsStillFighting(const ICombatObject* unit)
{
    return unit && !unit->leftBattlefield && !unit->IsOutOfAction();
}
} // namespace

ICombatObject* CCombatWindow::GetDownedUnitAt(int32_t level, const KW50::TPoint& tile)
{
    if (const CPlayerControl* player = CPlayerControl::GetInstance())
    {
        for (ICharacter* soldier : player->characters)
        {
            // Soldiers are tried before the AI's units, so where bodies of both share a tile the
            // soldier is returned.
            if (soldier && !soldier->leftBattlefield && LiesOutOfActionAt(*soldier, level, tile))
                return soldier;
        }
    }
    if (const CAIControl* ai = CAIControl::GetInstance())
    {
        for (ICombatObject* unit : ai->units)
        {
            if (unit && unit->IsHuman() && LiesOutOfActionAt(*unit, level, tile))
                return unit;
        }
    }
    return nullptr;
}

ICombatObject* CCombatWindow::FindUnitAnchoredAt(int32_t level, const KW50::TPoint& tile)
{
    if (const CAIControl* ai = CAIControl::GetInstance())
    {
        if (ICombatObject* unit = ai->FindUnitAtTile(level, tile))
            return unit;
    }
    const CPlayerControl* player = CPlayerControl::GetInstance();
    return player ? FindAnchoredIn(player->units, level, tile) : nullptr;
}

ICombatObject* CCombatWindow::GetUnitAt(int32_t level, const KW50::TPoint& tile)
{
    // A unit in the grid hides any body on the same tile; without a grid only the bodies are
    // searched.
    if (ICombatObject* standing = movementGrid ? movementGrid->GetOccupant(level, tile) : nullptr)
        return standing;
    return GetDownedUnitAt(level, tile);
}

void CCombatWindow::CountUnits()
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    const CAIControl* ai = CAIControl::GetInstance();
    // Null roster entries fail the predicate and aren't counted.
    playerUnitCount =
        player
            ? static_cast<int32_t>(std::count_if(player->units.begin(), player->units.end(), IsStillFighting))
            : 0;
    aiUnitCount =
        ai ? static_cast<int32_t>(std::count_if(ai->units.begin(), ai->units.end(), IsStillFighting)) : 0;
}

} // namespace Skarvelans
