#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/SubTileBlock.h"

#include <array>

namespace Skarvelans
{

namespace
{

// The sub-tiles that an object of each orientation closes to lines, one bit per sub-tile index
// (sx * 3 + sy): 0 stands in the whole tile and closes none, 1 to 4 are the sides high y, low x, low y and
// high x, 5 to 8 the corners (high x, low y), (high x, high y), (low x, high y) and (low x, low y).
constexpr uint16_t BlockingBit(int32_t sx, int32_t sy)
{
    return static_cast<uint16_t>(1u << tSubTileBlock::Index(sx, sy));
}
constexpr std::array<uint16_t, 9> kBlockingOrientationCover{
    0,
    BlockingBit(0, 2) | BlockingBit(1, 2) | BlockingBit(2, 2),
    BlockingBit(0, 0) | BlockingBit(0, 1) | BlockingBit(0, 2),
    BlockingBit(0, 0) | BlockingBit(1, 0) | BlockingBit(2, 0),
    BlockingBit(2, 0) | BlockingBit(2, 1) | BlockingBit(2, 2),
    BlockingBit(2, 0),
    BlockingBit(2, 2),
    BlockingBit(0, 2),
    BlockingBit(0, 0),
};
// Below this bullet score an object above the base layers stops shots.
constexpr float kShotStoppingScore = 1.0f;

// The state that decides how a map object stands in the way of lines: its current one, or the default
// state when the definition lacks that name; null for sprites that others placed (cursor marks, effects)
// and for sprites without a definition or state.
const tSpectreState* BlockingState(const CTileSprite& sprite)
{
    if (sprite.kind != CTileSprite::kKindMapTile || !sprite.definition)
        return nullptr;
    const tSpectreState* state = sprite.ActualStateKept();
    return state ? state : sprite.definition->GetDefaultState();
}

// The covered sub-tiles of the state's orientation; an orientation outside the table covers none.
uint16_t BlockingCover(const tSpectreState& state)
{
    const auto orientation = static_cast<size_t>(state.orientation);
    return orientation < kBlockingOrientationCover.size() ? kBlockingOrientationCover[orientation] : 0;
}

bool StopsShots(const CTileSprite& sprite, const tSpectreState& state, int32_t maxBaseLayer)
{
    return sprite.GetDepth() > maxBaseLayer && state.bulletScore < kShotStoppingScore;
}

} // namespace

bool CCombatWindow::TestTileBlocking(int32_t x, int32_t y, int32_t level, tSubTileBlock* block,
                                     bool skipUfoHull)
{
    if (!battleMap || !battleMap->IsInside(level, x, y))
        return false;
    const std::vector<TTileSpriteHandle>& sprites = battleMap->GetCellSprites(level, y, x);
    if (sprites.empty())
        return false;
    for (int32_t i = 0; i < tSubTileBlock::kPerTile; ++i)
        block[i].wallFree = block[i].shotPassable = 1;
    bool tookAny = false;
    for (const TTileSpriteHandle& sprite : sprites)
    {
        const tSpectreState* state = sprite ? BlockingState(*sprite) : nullptr;
        if (!state || (skipUfoHull && state->isUFOHull))
            continue;
        tookAny = true;
        const bool stopsShots = StopsShots(*sprite, *state, battleMap->maxBaseLayer);
        const uint16_t cover = BlockingCover(*state);
        for (int32_t i = 0; i < tSubTileBlock::kPerTile; ++i)
        {
            tSubTileBlock& sub = block[i];
            if (state->orientation == 0)
            {
                if (sub.wallFree && stopsShots)
                    sub.shotPassable = 0;
            }
            else if (cover & (1u << i))
            {
                sub.wallFree = 0;
                if (stopsShots)
                    sub.shotPassable = 0;
            }
        }
    }
    return tookAny;
}

bool CCombatWindow::TestTileBlockingPath(int32_t x, int32_t y, int32_t level, tSubTileBlock* block,
                                         std::vector<tBlockingObject>& objects)
{
    if (!battleMap || !battleMap->IsInside(level, x, y))
        return false;
    const std::vector<TTileSpriteHandle>& sprites = battleMap->GetCellSprites(level, y, x);
    if (sprites.empty())
        return false;
    ResetSubTileBlock(block);
    objects.clear();
    for (const TTileSpriteHandle& sprite : sprites)
    {
        const tSpectreState* state = sprite ? BlockingState(*sprite) : nullptr;
        if (!state)
            continue;
        const auto index = static_cast<int32_t>(objects.size());
        objects.push_back(tBlockingObject{sprite.get(), 1, 0});
        const bool stopsShots = StopsShots(*sprite, *state, battleMap->maxBaseLayer);
        const uint16_t cover = BlockingCover(*state);
        for (int32_t i = 0; i < tSubTileBlock::kPerTile; ++i)
        {
            tSubTileBlock& sub = block[i];
            if (state->orientation == 0)
            {
                if (!sub.wallFree)
                    continue;
            }
            else if (cover & (1u << i))
            {
                // A wall replaces whatever lay across the sub-tile before it.
                if (sub.wallFree)
                {
                    sub.wallFree = 0;
                    sub.blockers.clear();
                }
            }
            else
            {
                continue;
            }
            if (stopsShots)
                sub.shotPassable = 0;
            sub.blockers.push_back(index);
        }
    }
    return !objects.empty();
}

int32_t CCombatWindow::CountSurroundingTiles(int32_t x, int32_t y, int32_t level, tSubTileBlock* block)
{
    if (!battleMap || !battleMap->IsInside(level, x, y))
        return 0;
    // A wall standing on the edge that a neighbour shares with this tile closes this tile's sub-tiles along
    // that edge too; the neighbour's sub-tiles mirrored across the edge tell which.
    int32_t contributed = 0;
    std::array<tSubTileBlock, tSubTileBlock::kPerTile> neighbour;
    for (int32_t dy = -1; dy <= 1; ++dy)
    {
        for (int32_t dx = -1; dx <= 1; ++dx)
        {
            if ((dx == 0 && dy == 0) || !battleMap->IsInside(level, x + dx, y + dy))
                continue;
            if (!CCombatWindow::TestTileBlocking(x + dx, y + dy, level, neighbour.data(), false))
                continue;
            ++contributed;
            for (int32_t sx = 0; sx < tSubTileBlock::kSide; ++sx)
            {
                for (int32_t sy = 0; sy < tSubTileBlock::kSide; ++sy)
                {
                    const bool touchesX = dx == 0 || sx == (dx > 0 ? 2 : 0);
                    const bool touchesY = dy == 0 || sy == (dy > 0 ? 2 : 0);
                    if (!touchesX || !touchesY)
                        continue;
                    const int32_t mirroredX = dx == 0 ? sx : 2 - sx;
                    const int32_t mirroredY = dy == 0 ? sy : 2 - sy;
                    const tSubTileBlock& across =
                        neighbour[static_cast<size_t>(tSubTileBlock::Index(mirroredX, mirroredY))];
                    tSubTileBlock& own = block[tSubTileBlock::Index(sx, sy)];
                    own.wallFree = own.wallFree && across.wallFree;
                    own.shotPassable = own.shotPassable && across.shotPassable;
                }
            }
        }
    }
    return contributed;
}

} // namespace Skarvelans
