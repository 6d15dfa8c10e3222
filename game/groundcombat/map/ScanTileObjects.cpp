/*
 * Sorts the map-tile sprites of one battle cell into a three by three grid of sub-cells. Each
 * accepted sprite is appended to one list, and the grid stores only positions in that list, so the
 * two outputs must be used together. The state's orientation picks the sub-cells, and the sprite's
 * depth decides through AddByHeight whether it displaces lower objects. Both outputs are cleared
 * first, so nothing carries over from an earlier call, even when the cell lies outside the map.
 */
#include "game/groundcombat/map/ScanTileObjects.h"

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"

namespace Skarvelans
{

namespace
{

constexpr char kScanDestroyedState[] = "destroyed";

// The sub-cells a side (1 to 4) or corner (5 to 8) piece covers; empty for any other orientation.
std::vector<KW50::TPoint> CoveredSubCells(int32_t orientation)
{
    switch (orientation)
    {
    case 1:
        return {{0, 2}, {1, 2}, {2, 2}};
    case 2:
        return {{0, 0}, {0, 1}, {0, 2}};
    case 3:
        return {{0, 0}, {1, 0}, {2, 0}};
    case 4:
        return {{2, 0}, {2, 1}, {2, 2}};
    case 5:
        return {{2, 0}};
    case 6:
        return {{2, 2}};
    case 7:
        return {{0, 2}};
    case 8:
        return {{0, 0}};
    default:
        return {};
    }
}

// An object above the floor layers displaces those on the floor; a floor object joins only floor ones.
void AddByHeight(tSubCellObjects& subCell, int32_t position, bool high)
{
    if (high)
    {
        if (subCell.lowObjectsOnly)
        {
            subCell.lowObjectsOnly = false;
            subCell.objects.clear();
        }
        subCell.objects.push_back(position);
    }
    else if (subCell.lowObjectsOnly)
        subCell.objects.push_back(position);
}

} // namespace

bool ScanTileObjects(const CBattleMap& map, int32_t level, int32_t x, int32_t y, tSubCellGrid& grid,
                     std::vector<tScannedObject>& objects)
{
    for (auto& column : grid)
        for (tSubCellObjects& subCell : column)
            subCell = tSubCellObjects();
    objects.clear();
    if (!map.IsInside(level, x, y))
        return false;
    for (const TTileSpriteHandle& sprite : map.GetCell(level, y, x).sprites)
    {
        if (sprite->kind != CTileSprite::kKindMapTile || !sprite->definition)
            continue;
        const KW50::str stateName = sprite->GetStateName(0);
        // A sprite in the destroyed state that still has hit points is kept.
        if (stateName == kScanDestroyedState && sprite->hitPoints <= 0)
            continue;
        const tSpectreState* state = sprite->definition->GetState(stateName);
        if (!state)
            state = sprite->definition->GetDefaultState();
        if (!state)
            continue;
        // Taken before the push, so it is the index the new entry gets.
        const auto position = static_cast<int32_t>(objects.size());
        objects.push_back({sprite, true});
        // A depth equal to maxBaseLayer still counts as floor.
        const bool high = sprite->GetDepth() > map.maxBaseLayer;
        if (state->orientation == 0)
        {
            // Whole-tile objects go only where no side or corner piece has claimed the sub-cell
            // yet.
            for (auto& column : grid)
                for (tSubCellObjects& subCell : column)
                    if (subCell.untouched)
                        AddByHeight(subCell, position, high);
            continue;
        }
        for (const KW50::TPoint& at : CoveredSubCells(state->orientation))
        {
            tSubCellObjects& subCell = grid[static_cast<size_t>(at.x)][static_cast<size_t>(at.y)];
            // The first piece to cover a sub-cell throws out the whole-tile objects added before
            // it. An orientation 1 piece does this in grid[0][2], grid[1][2] and grid[2][2].
            if (subCell.untouched)
            {
                subCell.untouched = false;
                subCell.objects.clear();
            }
            AddByHeight(subCell, position, high);
        }
    }
    return !objects.empty();
}

} // namespace Skarvelans
