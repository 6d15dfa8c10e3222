/*
 * Finds doors on the battle map and the way a unit must face to work one. FindOpenableDoor looks
 * in a single cell, and FindDoorUnderCursor calls it for the tiles around the mouse and tests the
 * door's picture against the point. FindDoorApproach takes a known door and searches the tiles
 * near the unit for the cheapest turn toward it.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/TileTables.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>
#include <climits>

namespace Skarvelans
{

namespace
{
constexpr const char* kDoorOpenState = "open";

// A door is told by its data: its definition has a state named "open".
bool IsDoor(const CTileSprite& sprite)
{
    return sprite.definition && sprite.definition->GetState(kDoorOpenState);
}

bool IsCivilianOrFriendly(const ICombatObject& unit)
{
    // Units of the player's side are answered without asking the AI for a role.
    const CAIControl* ai = unit.IsPlayerSide() ? nullptr : CAIControl::GetInstance();
    if (!ai)
        return false;
    const int32_t role = ai->GetAIRole(unit);
    return role == CAIControl::kRoleCivilian || role == CAIControl::kRoleFriendly;
}
} // namespace

// Returns the first door in the cell that the unit may know about. Knowledge is not checked
// without a unit, with ignoreExploration, or for civilians and friendly units.
std::shared_ptr<CTileSprite> CCombatWindow::FindOpenableDoor(int32_t level, const KW50::TPoint& tile,
                                                             ICombatObject* unit, bool ignoreExploration)
{
    if (!battleMap || !battleMap->IsInside(level, tile.x, tile.y))
        return nullptr;
    // GetCell takes the row before the column, the reverse of IsInside.
    const tMapCell& cell = battleMap->GetCell(level, tile.y, tile.x);
    if (!cell.doorZone)
        return nullptr;
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    for (const TTileSpriteHandle& sprite : cell.sprites)
    {
        if (!sprite || !IsDoor(*sprite))
            continue;
        if (!unit || ignoreExploration || IsCivilianOrFriendly(*unit))
            return sprite;
        const tSpectreState* state = sprite->definition->GetState(sprite->GetStateName(0));
        const tOrientationCover* cover = state ? OrientationCover(state->orientation) : nullptr;
        // With no cover entry or door slot there are no sub-tiles to check, so the door counts as
        // found.
        if (!cover || cover->doorSlot == tOrientationCover::kNone)
            return sprite;
        // A door is only found where the unit's side has seen a part of it.
        for (int32_t sx = 0; sx < kSub; ++sx)
        {
            for (int32_t sy = 0; sy < kSub; ++sy)
            {
                // The index runs by column, while the sub-cell is given row first. If kSub were 4,
                // sx 1 and sy 2 on tile (5, 3) would mean index 6, row 14 and column 21.
                if (cover->CoversSubTile(sx * kSub + sy) &&
                    IsSubCellKnown(unit, level, kSub * tile.y + sy, kSub * tile.x + sx))
                    return sprite;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<CTileSprite> CCombatWindow::FindDoorUnderCursor(const KW50::TPoint& windowPoint,
                                                                ICombatObject* unit)
{
    // The alpha a door's picture must reach under the point to count as hit.
    constexpr int32_t kDoorPickAlpha = 10;
    // Radii 0, 1 and 2: the tile itself, then the 8 around it, then the next 16.
    constexpr int32_t kSearchRings = 3;
    KW50::TPoint centre;
    int32_t level = 0;
    // Without clamping, a point off the map finds no door. The search stays on the level this call
    // returns.
    if (!battleMap || !ScreenToTile(false, windowPoint, centre, level))
        return nullptr;
    const KW50::TDrawSpec camera = GetCameraTransform();
    for (int32_t r = 0; r < kSearchRings; ++r)
    {
        const int32_t top = std::max(centre.y - r, 0);
        const int32_t bottom = std::min(centre.y + r, battleMap->height - 1);
        const int32_t left = std::max(centre.x - r, 0);
        const int32_t right = std::min(centre.x + r, battleMap->width - 1);
        for (int32_t y = top; y <= bottom; ++y)
        {
            for (int32_t x = left; x <= right; ++x)
            {
                // Visits the ring's border only, as the inner tiles were tried at a smaller
                // radius.
                if (std::max(std::abs(x - centre.x), std::abs(y - centre.y)) != r)
                    continue;
                std::shared_ptr<CTileSprite> door = FindOpenableDoor(level, KW50::TPoint(x, y), unit, false);
                if (door && door->HitTest(windowPoint, camera, kDoorPickAlpha, 0))
                    return door;
            }
        }
    }
    return nullptr;
}

// The unit stays where it is; tile and facing are written only when an approach is found.
bool CCombatWindow::FindDoorApproach(ICombatObject* unit, const CTileSprite& door, KW50::TPoint& tile,
                                     int32_t& facing)
{
    if (!unit || !battleMap || !IsDoor(door))
        return false;
    int32_t bestCost = INT32_MAX;
    for (const KW50::TPoint& offset : kDoorApproachOffsets)
    {
        const KW50::TPoint candidate(unit->tile.x + offset.x, unit->tile.y + offset.y);
        if (!battleMap->IsInside(unit->level, candidate.x, candidate.y))
            continue;
        const std::vector<TTileSpriteHandle>& sprites =
            battleMap->GetCell(unit->level, candidate.y, candidate.x).sprites;
        // Matches this very sprite, not just any door on the tile.
        const bool there =
            std::any_of(sprites.begin(), sprites.end(),
                        [&door](const TTileSpriteHandle& sprite) { return sprite.get() == &door; });
        // The orientation the player sees decides where the door is operated from.
        const tSpectreState* state = there ? door.definition->GetState(door.GetStateName(1)) : nullptr;
        const int32_t towardDoor =
            state ? DoorApproachFacing(state->orientation, offset) : tOrientationCover::kNone;
        if (towardDoor == tOrientationCover::kNone)
            continue;
        const int32_t cost = unit->GetTurnCost(unit->facing, towardDoor);
        // On equal cost the earlier offset is kept.
        if (cost < bestCost)
        {
            bestCost = cost;
            tile = candidate;
            facing = towardDoor;
        }
        if (cost == 0)
            break;
    }
    // INT32_MAX still standing means that no offset led to the door.
    return bestCost != INT32_MAX;
}

} // namespace Skarvelans
