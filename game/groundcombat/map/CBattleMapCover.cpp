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

// A cell's cover objects counted by orientation: what the cover sums need of them, looked up once.
using tCoverCounts = std::array<int32_t, kCoverOrientations>;

// Counts the cell's cover objects; answers whether any gives cover (corner-standing ones give none).
bool CountCover(const tMapCell& cell, tCoverCounts& counts)
{
    counts.fill(0);
    bool any = false;
    for (const TTileSpriteHandle& sprite : cell.sprites)
    {
        const tSpectreState* state = sprite ? CoverState(*sprite) : nullptr;
        if (!state || state->orientation < 0 || state->orientation >= kCoverOrientations)
            continue;
        ++counts[static_cast<size_t>(state->orientation)];
        any = true;
    }
    return any;
}

// The cover sums of a tile by place (each neighbour, then the own cell) and threat direction.
using tCoverSums = std::array<std::array<int32_t, kCoverDirections>, kCoverDirections + 1>;

void AddCover(const tCoverCounts& counts, int32_t place, tCoverSums& sums)
{
    for (int32_t orientation = 0; orientation < kCoverOrientations; ++orientation)
    {
        const int32_t count = counts[static_cast<size_t>(orientation)];
        if (count == 0)
            continue;
        for (int32_t direction = 0; direction < kCoverDirections; ++direction)
            sums[static_cast<size_t>(place)][static_cast<size_t>(direction)] +=
                count * kCoverTable[orientation][place][direction];
    }
}

// The cover against each direction from the tile's sums: its own cell and the three neighbours facing the
// direction. Answers how many directions are covered.
int32_t FoldCover(const tCoverSums& sums, std::array<int32_t, kCoverDirections>& values)
{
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
    // Each cell's cover objects are looked up once for all eight directions (a lookup by state name per
    // sprite), then summed per direction as GetCoverValue sums them. A place with no cell (off the map)
    // keeps its sums at zero.
    tCoverSums sums{};
    tCoverCounts counts;
    if (CountCover(GetCell(level, tile.y, tile.x), counts))
        AddCover(counts, kOwnCell, sums);
    for (int32_t place = 0; place < kCoverDirections; ++place)
    {
        KW50::TPoint neighbour;
        if (owner && owner->NeighbourTile(tile, place, neighbour) &&
            CountCover(GetCell(level, neighbour.y, neighbour.x), counts))
            AddCover(counts, place, sums);
    }
    return FoldCover(sums, values);
}

bool CBattleMap::GetLevelCoverValues(int32_t level, std::vector<std::array<int32_t, 8>>& values) const
{
    if (level < 0 || level >= GetLevelCount())
        return false;
    const auto columns = static_cast<size_t>(width);
    const size_t tiles = columns * static_cast<size_t>(height);
    // Each cell's objects are counted once for the nine tiles whose cover they make, and a tile with no
    // covering cell in the square around it, as most are, is done without its sums.
    std::vector<tCoverCounts> counts(tiles);
    std::vector<uint8_t> covering(tiles, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t at = static_cast<size_t>(y) * columns + static_cast<size_t>(x);
            covering[at] = CountCover(GetCell(level, y, x), counts[at]) ? 1 : 0;
        }
    values.assign(tiles, {});
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            bool near = false;
            for (int32_t row = std::max(y - 1, 0); row <= std::min(y + 1, height - 1) && !near; ++row)
                for (int32_t column = std::max(x - 1, 0); column <= std::min(x + 1, width - 1) && !near; ++column)
                    near = covering[static_cast<size_t>(row) * columns + static_cast<size_t>(column)] != 0;
            if (!near)
                continue;
            const KW50::TPoint tile(x, y);
            tCoverSums sums{};
            const size_t at = static_cast<size_t>(y) * columns + static_cast<size_t>(x);
            if (covering[at])
                AddCover(counts[at], kOwnCell, sums);
            for (int32_t place = 0; place < kCoverDirections; ++place)
            {
                KW50::TPoint neighbour;
                if (!owner || !owner->NeighbourTile(tile, place, neighbour))
                    continue;
                const size_t from = static_cast<size_t>(neighbour.y) * columns + static_cast<size_t>(neighbour.x);
                if (covering[from])
                    AddCover(counts[from], place, sums);
            }
            FoldCover(sums, values[at]);
        }
    return true;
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
