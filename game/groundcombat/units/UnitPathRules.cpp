/*
 * Reads paths stored destination first, judges their steps against the movement grid, and applies
 * a unit's presence to the map it stands on. WalkingOrder feeds IsUnitPathBlocked, while
 * WalkedSteps and LinkClimbCost supply costs, and tPathPreviewMarkers turns costs into a texture
 * and a label colour. CrushStandingObjects combines IsStandingObject, CurrentState and
 * FacesOutward to choose which sprites to damage. Nothing is remembered here about a unit between
 * calls: the caller passes in the path, the stop point and the interior area from the previous
 * call.
 */
#include "game/groundcombat/units/UnitPathRules.h"

#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICombatObject.h"

#include <algorithm>
#include <initializer_list>

namespace Skarvelans
{

// Segments and the steps inside them are both stored backwards, so both loops must run in reverse.
// Segments {level 1: (5,5), (4,5)} and {level 0: (3,5), (2,5)} come out as (2,5) and (3,5) on
// level 0, then (4,5) and (5,5) on level 1. An empty path gives an empty list.
std::vector<tPathTile> WalkingOrder(const tPath& walked)
{
    std::vector<tPathTile> tiles;
    for (auto segment = walked.rbegin(); segment != walked.rend(); ++segment)
    {
        for (auto step = segment->steps.rbegin(); step != segment->steps.rend(); ++step)
            tiles.push_back({segment->level, KW50::TPoint(step->x, step->y)});
    }
    return tiles;
}

// Level and tile must be the cell the unit stands on, since the path itself does not supply the
// start of the first step. Costs are copied as stored, neither summed nor adjusted here.
std::vector<tWalkedStep> WalkedSteps(const tPath& walked, int32_t level, const KW50::TPoint& tile)
{
    std::vector<tWalkedStep> steps;
    int32_t fromLevel = level;
    KW50::TPoint from = tile;
    for (auto segment = walked.rbegin(); segment != walked.rend(); ++segment)
    {
        for (auto step = segment->steps.rbegin(); step != segment->steps.rend(); ++step)
        {
            const KW50::TPoint at(step->x, step->y);
            steps.push_back({fromLevel, from, segment->level, at, step->cost});
            // Moved on only after the push, so the next step leaves the cell just entered. At the
            // first step of a new segment fromLevel still holds the old level, which is how a
            // change of level shows in the result.
            fromLevel = segment->level;
            from = at;
        }
    }
    return steps;
}

std::optional<int32_t> LinkClimbCost(const CMovementGrid& grid, int32_t fromLevel, const KW50::TPoint& from,
                                     bool unexplored)
{
    const tMoveLink* link = grid.FindLinkAt(fromLevel, from.x, from.y);
    if (!link)
        return std::nullopt;
    const CConfig* config = CConfig::GetInstance();
    // The link must exist even on unexplored ground; only its price is replaced. Without a config
    // instance the link's own cost stands in.
    return unexplored && config ? static_cast<int32_t>(config->stairAP) : link->cost;
}

const tSpectreState* CurrentState(const CTileSprite& sprite, int32_t stateIndex)
{
    if (!sprite.definition)
        return nullptr;
    const tSpectreState* state = sprite.definition->GetState(sprite.GetStateName(stateIndex));
    // The default state may be missing too, so callers have to check for null even when the sprite
    // has a definition.
    return state ? state : sprite.definition->GetDefaultState();
}

bool IsStandingObject(const CTileSprite& sprite, const CBattleMap& map)
{
    // The strict comparison complements the one in FindGroundSprite: with maxBaseLayer 2, a sprite
    // of depth 2 is ground and one of depth 3 can be a standing object.
    return sprite.kind == CTileSprite::kKindMapTile && sprite.GetDepth() > map.maxBaseLayer;
}

namespace
{
constexpr const char* kPlainMarker = "tiles/selectTile.png?alpha";
constexpr const char* kRedMarker = "tiles/selectTileRed.png?alpha";
constexpr const char* kYellowMarker = "tiles/selectTileYellow.png?alpha";
} // namespace

tPathPreviewMarkers::tPathPreviewMarkers()
    : m_plain(GetModTexture(kPlainMarker)), m_red(GetModTexture(kRedMarker)),
      m_yellow(GetModTexture(kYellowMarker))
{
}

// The reference points at a member, so it is valid only as long as this object lives.
const std::shared_ptr<KW50::TTexture>& tPathPreviewMarkers::For(int32_t cost, int32_t ap,
                                                                int32_t reservedAP) const
{
    // Red is tested first, because a cost beyond all points is also beyond the reserve. With ap 10
    // and reservedAP 4, costs up to 6 are plain, 7 to 10 yellow and 11 upward red; with no reserve
    // yellow cannot occur.
    return cost > ap ? m_red : (cost > ap - reservedAP ? m_yellow : m_plain);
}

KW50::TColor tPathPreviewMarkers::LabelColour(int32_t left)
{
    return left >= 0 ? KW50::TColor(1.0f, 1.0f, 1.0f, 1.0f) : KW50::TColor(1.0f, 0.0f, 0.0f, 1.0f);
}

void CrushStandingObjects(CBattleMap& map, int32_t level, const KW50::TRect& tiles, int32_t stateIndex,
                          const std::function<bool(const tSpectreState&)>& crushes)
{
    // What a crushed object takes: enough to destroy any of them.
    constexpr int32_t kCrushDamage = 10000;
    for (int32_t y = tiles.top; y <= tiles.bottom; ++y)
    {
        for (int32_t x = tiles.left; x <= tiles.right; ++x)
        {
            if (!map.IsInside(level, x, y))
                continue;
            // A copy: destroyed objects leave the cell.
            const std::vector<TTileSpriteHandle> sprites = map.GetCellSprites(level, y, x);
            for (const TTileSpriteHandle& sprite : sprites)
            {
                if (!sprite || !sprite->definition || !IsStandingObject(*sprite, map))
                    continue;
                const tSpectreState* state = CurrentState(*sprite, stateIndex);
                // The edges are those of the rectangle as passed, even where part of it lies off
                // the map. In a rectangle one tile wide, each tile is in both the first and the
                // last column, so objects facing out on either side are spared.
                if (!state || !crushes(*state) ||
                    FacesOutward(state->orientation, x == tiles.left, x == tiles.right, y == tiles.top,
                                 y == tiles.bottom))
                    continue;
                sprite->ApplyDamage(kCrushDamage);
            }
        }
    }
    map.UpdatePendingSprites();
}

// Some orientations belong to two edges: 5 faces outward in the last column and in the first row,
// while 4 does so in the last column alone. A tile inside the rectangle has all four flags false
// and never matches.
bool FacesOutward(int32_t orientation, bool firstColumn, bool lastColumn, bool firstRow, bool lastRow)
{
    const auto among = [orientation](std::initializer_list<int32_t> values)
    { return std::find(values.begin(), values.end(), orientation) != values.end(); };
    return (lastColumn && among({4, 5, 6})) || (firstColumn && among({2, 7, 8})) ||
           (firstRow && among({3, 5, 8})) || (lastRow && among({1, 6, 7}));
}

const CTileSprite* FindGroundSprite(const CBattleMap& map, int32_t level, const KW50::TPoint& tile)
{
    if (!map.IsInside(level, tile.x, tile.y))
        return nullptr;
    const CTileSprite* ground = nullptr;
    for (const TTileSpriteHandle& sprite : map.GetCell(level, tile.y, tile.x).sprites)
    {
        if (sprite && sprite->GetDepth() <= map.maxBaseLayer &&
            (!ground || sprite->GetDepth() >= ground->GetDepth()))
            ground = sprite.get();
    }
    // The raw pointer does not keep the sprite alive, so it should not be held while the cell's
    // sprites may change.
    return ground;
}

bool IsUnitPathBlocked(const ICombatObject& unit, const tPath& walked, int32_t stopLevel,
                       const KW50::TPoint& stopTile)
{
    const CCombatWindow* window = unit.combatWindow;
    const CMovementGrid* grid = window ? window->movementGrid.get() : nullptr;
    if (!grid)
        return false;
    const tUnitMoveFlags flags = CMovementGrid::GetUnitMoveFlags(&unit);
    const bool inOwnBase = !unit.IsPlayerSide() && (window->tilesetIndex == kTilesetAlienBase ||
                                                    window->tilesetIndex == kTilesetFinalMission);
    const std::vector<tPathTile> tiles = WalkingOrder(walked);
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const tPathTile& at = tiles[i];
        // Tested before the step into the tile, so a wall on the border of unexplored ground does
        // not count for the player's units. Other units skip this check.
        if (unit.IsPlayerSide() && grid->IsUnexploredFor(at.tile.x, at.level, at.tile.y, &unit))
            return false;
        // The first tile has no predecessor in the list, so it gets just the exploration and stop
        // tests.
        if (i > 0)
        {
            const tPathTile& from = tiles[i - 1];
            const tMoveLevel* fromCells = grid->GetLevel(from.level);
            int32_t linkLevel = -1;
            int32_t linkX = -1;
            int32_t linkY = -1;
            // The link must lead to exactly the next tile of the path. Such a step skips both the
            // wall tests and the level tests below.
            const bool linked =
                fromCells &&
                grid->GetCellPathInfo(from.tile.y, from.tile.x, *fromCells, linkLevel, linkX, linkY) &&
                linkLevel == at.level && linkX == at.tile.x && linkY == at.tile.y;
            if (!linked && from.level == at.level)
            {
                int32_t wallKind = 0;
                uint8_t playerOnly = 0;
                if (grid->FindSpanningWall(at.level, from.tile.x, from.tile.y, at.tile.x, at.tile.y, wallKind,
                                           playerOnly))
                {
                    if (wallKind == tMoveCell::kDoorClosed)
                        return false;
                }
                else if (!flags.heavy &&
                         grid->IsAreaClear(at.level, from.tile.x, from.tile.y, at.tile.x, at.tile.y))
                {
                    // This ends the whole test, not just this step: later tiles are not looked at.
                    return false;
                }
                else
                {
                    std::vector<tCrushedSide> crossed;
                    if (grid->TestStep(flags.hovering, false, at.level, from.tile.x, from.tile.y, at.tile.x,
                                       at.tile.y, flags.heavy, inOwnBase, {}, crossed))
                        return true;
                }
            }
            else if (!linked && !grid->FindLinkAt(from.level, from.tile.x, from.tile.y))
            {
                // Reached only when the levels differ and the cell being left has no link, so a
                // jump pack is the remaining way across.
                if (!flags.jumpPack)
                    return true;
                // The cell examined is the one on the higher level: going from 0 to 1 it is the
                // cell entered, going from 1 to 0 the cell left.
                const bool climbs = at.level > from.level;
                if (climbs ? grid->IsCellOpen(at.level, at.tile.x, at.tile.y)
                           : grid->IsCellOpen(from.level, from.tile.x, from.tile.y))
                    return true;
            }
        }
        // Compared after the step into the tile was tested, so an obstacle right before the stop
        // point still counts. If the stop point is not on the path, the test runs to the
        // destination.
        if (at.level == stopLevel && at.tile == stopTile)
            return false;
    }
    return false;
}

// The caller must keep the result and pass it back as current next time, because the view added
// here is released through that pointer.
CInteriorArea* FollowInteriorArea(const ICombatObject& unit, CInteriorArea* current)
{
    CBattleMap* map = unit.combatWindow ? unit.combatWindow->battleMap.get() : nullptr;
    const KW50::TPoint& tile = unit.tile;
    // The bounds are checked before GetCell is asked for the tile. A unit that drops out here
    // keeps its area, and its view is not released.
    if (!map || !unit.IsPlayerSide() || unit.IsOutOfAction() || tile.x < 0 || tile.y < 0 ||
        tile.x >= map->width || tile.y >= map->height)
        return current;
    CInteriorArea* area = nullptr;
    // The search stops at the lowest level with an interior over the tile, whatever level the unit
    // is on.
    for (int32_t onLevel = 0; onLevel < map->GetLevelCount() && !area; ++onLevel)
        area = map->GetCell(onLevel, tile.y, tile.x).interior;
    // Leaving early keeps a unit that moves within one area from releasing and adding its view at
    // each call.
    if (area == current)
        return current;
    if (current)
        current->ReleaseView();
    if (area)
    {
        area->AddView(unit.level);
        // A craft entered by a way other than its hatch (an alien opened it, a wall was blown) opens too;
        // the open hull keeps a view of its own that its closing gives back.
        if (area->isUfo && area->ufoClosed)
            area->OpenUfo(unit.level);
    }
    return area;
}

} // namespace Skarvelans
