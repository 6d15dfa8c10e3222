#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/COverlaySprite.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

constexpr float kFullBrightness = 1.0f;

// Columns left..right - 1 and rows top..bottom - 1 of the map.
struct tExploreRect
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// An area recorded by map assembly, its corner moved back onto the map when negative, then clipped. The
// extra columns and rows widen it to the right and downward; the column shift moves its left edge.
tExploreRect AreaOnMap(const std::array<int8_t, 4>& area, const CBattleMap& map, int32_t columnShift = 0,
                       int32_t extra = 0)
{
    tExploreRect rect;
    rect.left = std::max(area[0] + columnShift, 0);
    rect.top = std::max<int32_t>(area[1], 0);
    rect.right = std::min(rect.left + std::max<int32_t>(area[2], 0) + extra, map.width);
    rect.bottom = std::min(rect.top + std::max<int32_t>(area[3], 0) + extra, map.height);
    return rect;
}

// Calls visit(level, x, y) for every cell of the rectangle on every level that both the map and, for the
// sub-tiles, the vision grid have.
template <class tVisit>
void ForEachExploredCell(CBattleMap& map, const tExploreRect& rect, tVisit&& visit)
{
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
    {
        for (int32_t y = std::max(rect.top, 0); y < std::min(rect.bottom, map.height); ++y)
        {
            for (int32_t x = std::max(rect.left, 0); x < std::min(rect.right, map.width); ++x)
                visit(level, x, y);
        }
    }
}

// Sets a seen flag of the nine vision sub-tiles of a tile; nothing where the vision grid lacks them.
void SetSubTileFlags(CVisionGrid* grid, int32_t level, int32_t x, int32_t y, int32_t flag, uint8_t value)
{
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    if (!grid || static_cast<uint32_t>(level) >= grid->GetLevelCount() || !grid->Contains(kSub * x, kSub * y))
        return;
    for (int32_t sy = 0; sy < kSub; ++sy)
    {
        for (int32_t sx = 0; sx < kSub; ++sx)
        {
            tVisionMarks& marks = grid->CellMarks(static_cast<uint32_t>(level), kSub * x + sx, kSub * y + sy);
            marks.seenFlags[static_cast<size_t>(flag)] = value;
        }
    }
}

// What the player knows of a revealed sprite: base-layer sprites show the light they keep, sprites above
// them appear where the cell is not cut away.
void RevealSprite(CTileSprite& sprite, const tMapCell& cell, int32_t maxBaseLayer, float brightness)
{
    sprite.seen = 1;
    if (sprite.GetDepth() <= maxBaseLayer)
    {
        sprite.lightLevel = sprite.targetLightLevel;
        if (sprite.decal)
            sprite.decal->lightLevel = sprite.targetLightLevel;
        if (sprite.overlay)
            sprite.overlay->lightLevel = sprite.targetLightLevel;
    }
    else if (!sprite.IsVisible() && cell.shown)
    {
        sprite.SetVisible(true);
    }
    sprite.SetBrightness(brightness);
}

} // namespace

void CCombatWindow::RevealRect(int32_t x0, int32_t x1, int32_t y0, int32_t y1, float brightness, bool visible)
{
    if (!battleMap)
        return;
    CVisionGrid* grid = visionGrid.get();
    const auto inView = static_cast<uint8_t>(visible ? 1 : 0);
    const int32_t maxBaseLayer = battleMap->maxBaseLayer;
    ForEachExploredCell(*battleMap, tExploreRect{x0, x1, y0, y1},
                        [&](int32_t level, int32_t x, int32_t y)
                        {
                            tMapCell& cell = battleMap->GetCell(level, y, x);
                            cell.flags[0] = 1;
                            cell.flags[1] = cell.flags[2] = inView;
                            SetSubTileFlags(grid, level, x, y, tVisionMarks::kExploredFlag, 1);
                            SetSubTileFlags(grid, level, x, y, tVisionMarks::kExploredFlag + 1, inView);
                            SetSubTileFlags(grid, level, x, y, tVisionMarks::kExploredFlag + 2, inView);
                            for (const TTileSpriteHandle& sprite : cell.sprites)
                            {
                                if (sprite)
                                    RevealSprite(*sprite, cell, maxBaseLayer, brightness);
                            }
                        });
}

void CCombatWindow::ExploreStartArea(bool dropshipOnly)
{
    if (!battleMap)
        return;
    const tExploreRect rect = dropshipOnly ? AreaOnMap(dropshipArea, *battleMap)
                                           : tExploreRect{0, battleMap->width, 0, battleMap->height};
    // Known ground, but not in view until a unit sees it.
    RevealRect(rect.left, rect.right, rect.top, rect.bottom, battleMap->GetFogMin(), false);
}

void CCombatWindow::RevealAroundDropship()
{
    if (!battleMap)
        return;
    const tExploreRect rect = AreaOnMap(dropshipArea, *battleMap, -1, 1);
    RevealRect(rect.left, rect.right, rect.top, rect.bottom, kFullBrightness, true);
}

void CCombatWindow::ExploreForAliens(bool ufoOnly)
{
    if (!battleMap)
        return;
    const tExploreRect rect =
        ufoOnly ? AreaOnMap(ufoArea, *battleMap) : tExploreRect{0, battleMap->width, 0, battleMap->height};
    constexpr size_t kAlienExplored = 3;
    CVisionGrid* grid = visionGrid.get();
    ForEachExploredCell(*battleMap, rect,
                        [&](int32_t level, int32_t x, int32_t y)
                        {
                            tMapCell& cell = battleMap->GetCell(level, y, x);
                            cell.flags[kAlienExplored] = 1;
                            cell.flags[kAlienExplored + 1] = cell.flags[kAlienExplored + 2] = 0;
                            SetSubTileFlags(grid, level, x, y, tVisionMarks::kOtherSideExploredFlag, 1);
                        });
}

} // namespace Skarvelans
