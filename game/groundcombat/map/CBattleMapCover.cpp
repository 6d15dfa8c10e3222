#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"

#include <algorithm>

namespace Skarvelans
{
namespace
{

constexpr int32_t kCoverDirections = 8;
constexpr int32_t kCoverOrientations = 5;
// The neighbour index of the unit's own cell in the cover table.
constexpr int32_t kOwnCell = 8;
constexpr int32_t kFullCover = 3;

// Cover by the orientation of the covering object, its place (the neighbour in that direction, or the
// unit's own cell) and the direction of the threat.
constexpr int32_t kCoverTable[kCoverOrientations][kCoverDirections + 1][kCoverDirections] = {
    {{3, 1, 0, 0, 0, 0, 0, 1},
     {0, 3, 0, 0, 0, 0, 0, 0},
     {0, 1, 3, 1, 0, 0, 0, 0},
     {0, 0, 0, 3, 0, 0, 0, 0},
     {0, 0, 0, 1, 3, 1, 0, 0},
     {0, 0, 0, 0, 0, 3, 0, 0},
     {0, 0, 0, 0, 0, 1, 3, 1},
     {0, 0, 0, 0, 0, 0, 0, 3},
     {0, 0, 0, 0, 0, 0, 0, 0}},
    {{3, 1, 0, 0, 0, 0, 0, 1},
     {0, 2, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 1, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 1, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 2},
     {0, 0, 0, 2, 3, 2, 0, 0}},
    {{0, 0, 0, 0, 0, 0, 0, 1},
     {0, 2, 0, 0, 0, 0, 0, 0},
     {0, 1, 3, 1, 0, 0, 0, 0},
     {0, 0, 0, 2, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 1, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 2, 3, 2}},
    {{0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {0, 1, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 2, 0, 0, 0, 0},
     {0, 0, 0, 1, 3, 1, 0, 0},
     {0, 0, 0, 0, 0, 2, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 1},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {3, 2, 0, 0, 0, 0, 0, 2}},
    {{0, 1, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 1, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 2, 0, 0},
     {0, 0, 0, 0, 0, 1, 3, 1},
     {0, 0, 0, 0, 0, 0, 0, 2},
     {0, 2, 3, 2, 0, 0, 0, 0}},
};

// The seen state of a sprite when it is cover; null otherwise (also for a sprite whose definition lacks
// the state).
const tSpectreState* CoverState(const CTileSprite& sprite)
{
    const tSpectreState* state = sprite.SeenStateKept();
    return state && state->isCover ? state : nullptr;
}

// Corner-standing objects (orientations past the table) give no cover.
int32_t CoverEntry(int32_t orientation, int32_t place, int32_t direction)
{
    if (orientation < 0 || orientation >= kCoverOrientations)
        return 0;
    return kCoverTable[orientation][place][direction];
}

int32_t SumCover(const tMapCell& cell, int32_t place, int32_t direction)
{
    int32_t sum = 0;
    for (const TTileSpriteHandle& sprite : cell.sprites)
    {
        if (const tSpectreState* state = sprite ? CoverState(*sprite) : nullptr)
            sum += CoverEntry(state->orientation, place, direction);
    }
    return sum;
}

} // namespace

int32_t CBattleMap::GetCoverValue(int32_t level, const KW50::TPoint& tile, int32_t direction) const
{
    int32_t sum = SumCover(GetCell(level, tile.y, tile.x), kOwnCell, direction);
    for (int32_t n = direction - 1; n <= direction + 1; ++n)
    {
        const int32_t place = (n + kCoverDirections) % kCoverDirections;
        KW50::TPoint neighbour;
        if (owner && owner->NeighbourTile(tile, place, neighbour))
            sum += SumCover(GetCell(level, neighbour.y, neighbour.x), place, direction);
    }
    return std::min(sum, kFullCover);
}

int32_t CBattleMap::GetCoverValues(const KW50::TPoint& tile, std::array<int32_t, 8>& values,
                                   int32_t level) const
{
    // Each cell's cover states are looked up once for all eight directions (a lookup by state name per
    // sprite), then summed per direction as GetCoverValue sums them.
    std::array<std::array<int32_t, kCoverDirections>, kCoverDirections + 1> sums{};
    // A place with no cell (off the map) keeps its sums at zero.
    auto add = [&sums](const tMapCell& cell, int32_t place)
    {
        for (const TTileSpriteHandle& sprite : cell.sprites)
        {
            const tSpectreState* state = sprite ? CoverState(*sprite) : nullptr;
            if (!state)
                continue;
            for (int32_t direction = 0; direction < kCoverDirections; ++direction)
                sums[static_cast<size_t>(place)][static_cast<size_t>(direction)] +=
                    CoverEntry(state->orientation, place, direction);
        }
    };
    add(GetCell(level, tile.y, tile.x), kOwnCell);
    for (int32_t place = 0; place < kCoverDirections; ++place)
    {
        KW50::TPoint neighbour;
        if (owner && owner->NeighbourTile(tile, place, neighbour))
            add(GetCell(level, neighbour.y, neighbour.x), place);
    }
    int32_t covered = 0;
    for (int32_t direction = 0; direction < kCoverDirections; ++direction)
    {
        int32_t sum = sums[kOwnCell][static_cast<size_t>(direction)];
        for (int32_t n = direction - 1; n <= direction + 1; ++n)
        {
            const auto place = static_cast<size_t>((n + kCoverDirections) % kCoverDirections);
            sum += sums[place][static_cast<size_t>(direction)];
        }
        values[static_cast<size_t>(direction)] = std::min(sum, kFullCover);
        if (values[static_cast<size_t>(direction)] > 0)
            ++covered;
    }
    return covered;
}

bool CBattleMap::HasCoverNearby(int32_t level, const KW50::TPoint& tile) const
{
    for (const TTileSpriteHandle& sprite : GetCell(level, tile.y, tile.x).sprites)
    {
        if (sprite && CoverState(*sprite))
            return true;
    }
    for (int32_t n = 0; n < kCoverDirections; ++n)
    {
        KW50::TPoint neighbour;
        if (!owner || !owner->NeighbourTile(tile, n, neighbour))
            continue;
        for (const TTileSpriteHandle& sprite : GetCell(level, neighbour.y, neighbour.x).sprites)
        {
            const tSpectreState* state = sprite ? CoverState(*sprite) : nullptr;
            if (!state)
                continue;
            if (state->orientation == 0)
                return true;
            for (int32_t direction = 0; direction < kCoverDirections; ++direction)
            {
                if (CoverEntry(state->orientation, n, direction) > 0)
                    return true;
            }
        }
    }
    return false;
}

} // namespace Skarvelans
