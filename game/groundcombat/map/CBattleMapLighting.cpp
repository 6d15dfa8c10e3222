/*
 * Works out how bright a light makes the tiles and vision sub-tiles around it, and keeps the lit,
 * visible and side-sight state of the battle map up to date. A light spreads into one field of
 * values per level, and such fields or runs then become lit flags on the cells. Each AI side and
 * the player have a reset that clears visible flags in the cells and, when the owner has a vision
 * grid, in its sub-tiles too. Lighting a cell or a blocking object only raises brightness, so a
 * sprite gets darker only through a reset or a forced value, which has to come before the new
 * light.
 */
#include "engine/foundation/Log.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/LevelWalks.h"
#include "game/groundcombat/map/LightFunctors.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CFlare.h"
#include "game/groundcombat/weapons/IItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Skarvelans
{
namespace
{

// Full light reaches this share of a light's radius, and at least kLightInnerTiles.
constexpr float kLightInnerShare = 0.15f;
constexpr float kLightInnerTiles = 1.5f;
// The light falls to the unlit level this far beyond the radius.
constexpr float kLightReachBeyond = 0.5f;
// The smallest fall-off distance and the smallest distance past the inner radius.
constexpr float kLightMinimumStep = 0.001f;
constexpr float kDegreesToRadians = static_cast<float>(std::numbers::pi) / 180.0f;
// Large objects at least this many layers above the floors uncover the floors they stand over.
constexpr int32_t kTallObjectLayers = 3;
// These index both the cells' flags and the sub-tiles' seenFlags, so the two arrays must keep the
// same layout. Sides 5 and 6 have a visible index but no explored one, which is why their resets
// work without a condition.
constexpr int32_t kPlayerExplored = 0;
constexpr int32_t kPlayerVisible = 2;
constexpr int32_t kAlienExplored = 3;
constexpr int32_t kAlienVisible = 5;
constexpr int32_t kSide5Visible = 7;
constexpr int32_t kSide6Visible = 9;
constexpr int32_t kPlayerInSight = 1;

// A multi-tile object whose seen state is missing, or is a free-standing object of no UFO hull, lets the
// floors under its footprint share its light.
bool SharesLightWithFootprint(const CTileSprite& sprite)
{
    // A one-tile object covers no floor but that of its own cell, so there is nothing to share.
    if (!sprite.definition || (sprite.definition->GetWidth() <= 1 && sprite.definition->GetHeight() <= 1))
        return false;
    const tSpectreState* seen = sprite.SeenStateKept();
    return !seen || (!seen->isUFOHull && seen->orientation == 0);
}

// Here a missing seen state counts as no hull, while SharesLightWithFootprint takes a missing one
// as a reason to share.
bool SeenStateIsUfoHull(const CTileSprite& sprite)
{
    if (!sprite.definition)
        return false;
    const tSpectreState* seen = sprite.SeenStateKept();
    return seen && seen->isUFOHull;
}

bool IsBaseMapTile(const CTileSprite& sprite, int32_t maxBaseLayer)
{
    // Depth decides what counts as floor: map tiles up to and including maxBaseLayer belong to it,
    // and anything above is treated as an object.
    return sprite.kind == CTileSprite::kKindMapTile && sprite.GetDepth() <= maxBaseLayer;
}

// The vision sub-tiles of a map cell.
template <class tVisit>
void ForEachSubTileOfCell(CVisionGrid& grid, int32_t level, int32_t x, int32_t y, tVisit&& visit)
{
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    // The cast turns a negative level into a huge number, so one comparison rejects levels below
    // and above the grid.
    if (static_cast<uint32_t>(level) >= grid.GetLevelCount())
        return;
    // Each sub-tile is tested by itself, so a cell that lies only partly on the grid still has its
    // remaining sub-tiles visited.
    for (int32_t sy = kSub * y; sy < kSub * y + kSub; ++sy)
        for (int32_t sx = kSub * x; sx < kSub * x + kSub; ++sx)
            if (grid.Contains(sx, sy))
                visit(grid.CellMarks(static_cast<uint32_t>(level), sx, sy));
}

// The rectangle (right and bottom excluded) clipped to the map.
KW50::TRect ClipToMap(const CBattleMap& map, const KW50::TRect& rect)
{
    // A rectangle wholly off the map comes out reversed rather than empty: on a map 50 wide,
    // columns 60 to 70 become left 60, right 50. Loops with a less-than test then do nothing, but
    // pointer loops need a check first.
    return KW50::TRect(std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, map.width),
                       std::min(rect.bottom, map.height));
}

// Whether a cell the line reaches on one level, after the start, is visible to the player; the cells are
// walked with the integer line walk whose error starts at 2 (|dx| - |dy|).
bool TraceLineOnLevel(const CBattleMap& map, int32_t level, const KW50::TPoint& from, const KW50::TPoint& to)
{
    // The start is never tested, so a line without length sees nothing, even when its one cell is
    // visible.
    if (from.x == to.x && from.y == to.y)
        return false;
    const int32_t dx = std::abs(to.x - from.x);
    const int32_t dy = std::abs(to.y - from.y);
    const int32_t stepX = to.x > from.x ? 1 : -1;
    const int32_t stepY = to.y > from.y ? 1 : -1;
    // The error is kept doubled, so it can be compared with dx and dy directly. From (0,0) to
    // (3,1) it starts at 4, and the walk reaches (1,0), (2,1) and (3,1).
    int32_t error = 2 * (dx - dy);
    KW50::TPoint at = from;
    while (at.x != to.x || at.y != to.y)
    {
        // Both tests below must read the old error, so the changes gather in a copy. When both
        // pass, the walk takes a diagonal step.
        int32_t next = error;
        if (error > -dy)
        {
            next -= 2 * dy;
            at.x += stepX;
        }
        if (error < dx)
        {
            next += 2 * dx;
            at.y += stepY;
        }
        error = next;
        // Cells off the map are passed over without ending the line. IsInside takes the column
        // before the row, GetCell the row before the column.
        if (map.IsInside(level, at.x, at.y) && map.GetCell(level, at.y, at.x).flags[kPlayerVisible] != 0)
            return true;
    }
    return false;
}

} // namespace

// --- the light profile ---

tLightFunctor::tLightFunctor(const CBattleMap& onMap, CVisionGrid* visionGrid, const KW50::TPoint& tile,
                             float lightRadius)
    : map(&onMap), grid(visionGrid), centre(static_cast<float>(tile.x), static_cast<float>(tile.y)),
      radius(lightRadius), subCentre(static_cast<float>(CVisionGrid::kSubTilesPerTile * tile.x + 1),
                                     static_cast<float>(CVisionGrid::kSubTilesPerTile * tile.y + 1)),
      subRadius(static_cast<float>(CVisionGrid::kSubTilesPerTile) * lightRadius)
{
    // The same shape is worked out twice, once in tiles and once in sub-tiles. The inner minimum
    // is scaled for the sub-tiles, but the reach beyond the radius is not, so there it is half a
    // sub-tile.
    const float range = onMap.GetFogMax() - onMap.GetFogMin();
    auto shape =
        [range](float lightRange, float innerMinimum, float& innerOut, float& falloffOut, float& slopeOut)
    {
        // For a radius of 20 tiles the inner radius is 3 and the fall-off 17.5. At distance 20 the
        // light is still 0.5 / 17.5 of the range above the unlit level, which it meets at 20.5.
        innerOut = std::max(kLightInnerShare * lightRange, innerMinimum);
        falloffOut = lightRange + kLightReachBeyond - innerOut;
        // Small radii leave no room to fall off: radius 1 gives 1 + 0.5 - 1.5 = 0. The fixed
        // values avoid a division by zero and make the light drop to about the unlit level right
        // outside the inner radius.
        if (falloffOut < kLightMinimumStep)
        {
            falloffOut = kLightMinimumStep;
            slopeOut = kLightMinimumStep;
            return;
        }
        slopeOut = range / falloffOut;
    };
    shape(radius, kLightInnerTiles, inner, falloff, slope);
    shape(subRadius, kLightInnerTiles * static_cast<float>(CVisionGrid::kSubTilesPerTile), subInner,
          subFalloff, subSlope);
}

float tLightFunctor::Value(const KW50::TVec2& from, float innerRadius, float reach, float fall, float x,
                           float y) const
{
    // The offsets of tiles and sub-tiles are whole numbers, so the sum of squares in double precision is
    // exact and its root rounded to float is the float hypot's result, without a library call per sub-tile.
    const double dx = static_cast<double>(x - from.x);
    const double dy = static_cast<double>(y - from.y);
    const auto d = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    // The inner radius itself still gets full light.
    if (d <= innerRadius)
        return map->GetFogMax();
    // The result has no lower clamp: once the distance past the inner radius exceeds the reach, it
    // sinks below GetFogMin().
    const float past = std::max(d - innerRadius, kLightMinimumStep);
    return (reach - past) * fall + map->GetFogMin();
}

float tLightFunctor::TileValue(int32_t x, int32_t y) const
{
    return Value(centre, inner, falloff, slope, static_cast<float>(x), static_cast<float>(y));
}

// Takes sub-tile coordinates counted over the whole grid, not within a tile, and measures from the
// sub-tile at offset 1 in each direction inside the light's tile.
float tLightFunctor::SubTileValue(int32_t sx, int32_t sy) const
{
    return Value(subCentre, subInner, subFalloff, subSlope, static_cast<float>(sx), static_cast<float>(sy));
}

// --- spreading and the lit flags ---

bool CBattleMap::SpreadLight(const KW50::TPoint& tile, int32_t level, int32_t radius, float startAngle,
                             float endAngle, std::vector<tLevelField>& fields)
{
    // Without a vision grid no light is spread: the result is false and the fields stay as the
    // caller passed them.
    CVisionGrid* grid = LevelWalk::GridOf(*this);
    if (!grid)
        return false;
    const tLightFunctor profile(*this, grid, tile, static_cast<float>(radius));
    tViewLimits limits;
    // The caller gives the angles in degrees, while the limits hold radians: 180 becomes about
    // 3.1416.
    limits.angleFrom = static_cast<double>(startAngle * kDegreesToRadians);
    limits.angleTo = static_cast<double>(endAngle * kDegreesToRadians);
    return ComputeLightLevels(*this, level, tile, radius, limits, profile, fields);
}

void CBattleMap::ClearLitInRect(const KW50::TRect& rect)
{
    // Row by row rather than cell by cell: every unit's sight at night clears its square, many times a turn.
    const KW50::TRect clipped = ClipToMap(*this, rect);
    // The pointer loop below ends only when cell equals end. With a reversed range, end would lie
    // before first and the loop would run past the row, so this test must come before it.
    if (clipped.left >= clipped.right)
        return;
    for (int32_t level = 0; level < GetLevelCount(); ++level)
    {
        tMapRows& rows = GetLevelRows(level);
        // By pointer: a byte store may alias the row's own pointer, which indexing would fetch again for
        // every cell.
        for (int32_t y = clipped.top; y < clipped.bottom; ++y)
        {
            tMapCell* const first = rows[static_cast<size_t>(y)].data() + clipped.left;
            tMapCell* const end = first + (clipped.right - clipped.left);
#pragma GCC unroll 4
            for (tMapCell* cell = first; cell != end; ++cell)
                cell->lit = 0;
        }
    }
}

// Only sets flags and never clears them, so several lights add up. Old light has to be removed
// beforehand, for instance with ClearLitInRect. The optional reaches narrow the walk to the part
// of each level's box given there.
void CBattleMap::MarkLitCells(int32_t radius, const KW50::TPoint& tile,
                              const std::vector<tLevelField>& fields, const std::vector<tFieldReach>* reaches)
{
    const tWalkBox box(*this, tile, radius);
    // The fields may hold more or fewer levels than the map; only levels present in both are
    // marked.
    const size_t levelCount = std::min(fields.size(), static_cast<size_t>(GetLevelCount()));
    for (size_t level = 0; level < levelCount; ++level)
    {
        const std::vector<float>& values = fields[level].tiles;
        // Both ends of these bounds are included, unlike those of the rectangles elsewhere. A
        // level without its own reach entry uses the whole box.
        tFieldReach bounds{box.left, box.top, box.right, box.bottom};
        if (reaches && level < reaches->size())
            bounds = (*reaches)[level];
        tMapRows& rows = GetLevelRows(static_cast<int32_t>(level));
        // A left bound beyond the right one means an empty level. The width is unsigned, so it
        // must not be computed from such bounds.
        if (bounds.left > bounds.right)
            continue;
        // Columns 4 to 6 make 3 cells, hence the added one.
        const auto width = static_cast<size_t>(bounds.right - bounds.left + 1);
        for (int32_t y = bounds.top; y <= bounds.bottom; ++y)
        {
            // The bounds lie within the box, where a row's tiles follow each other in the field: the row is
            // walked by pointer, up to the end of the field, without working out and testing each index.
            const size_t first = box.TileIndex(bounds.left, y);
            if (first >= values.size())
                continue;
            // A field may end in the middle of a row: with 10 values, a first index of 8 and a
            // width of 5, only 2 cells are looked at.
            const size_t count = std::min(width, values.size() - first);
            const float* rowValues = values.data() + first;
            tMapCell* cells = rows[static_cast<size_t>(y)].data() + bounds.left;
            for (size_t k = 0; k < count; ++k)
            {
                // Zero counts as not reached; the brightness itself is not kept, only the fact
                // that some light arrived.
                if (rowValues[k] > 0.0f)
                    cells[k].lit = 1;
            }
        }
    }
}

void CBattleMap::MarkLitRuns(const std::vector<tFieldRun>& runs, const KW50::TRect& rect)
{
    // Runs are clipped to the rectangle alone, so the rectangle must already lie within the map. A
    // run starting at 3 with 5 cells, against a rectangle from 5 to 7, lights cells 5 and 6.
    for (const tFieldRun& run : runs)
    {
        const auto level = static_cast<int32_t>(run.level);
        if (run.row < rect.top || run.row >= rect.bottom || level >= GetLevelCount())
            continue;
        tMapRow& row = GetLevelRows(level)[static_cast<size_t>(run.row)];
        const int32_t end = std::min(run.first + run.count, rect.right);
        for (int32_t x = std::max(run.first, rect.left); x < end; ++x)
            row[static_cast<size_t>(x)].lit = 1;
    }
}

// Covers the whole map and grid, not a rectangle. MarkSideSight only adds marks, so this has to
// run before it when the old sight should not remain.
void CBattleMap::ClearSideSight()
{
    for (const std::unique_ptr<tMapLevel>& level : levels)
        for (tMapRow& row : level->rows)
            for (tMapCell& cell : row)
                cell.inSideSight = 0;
    // A map without an owner or a grid still has its cells cleared.
    CVisionGrid* grid = owner ? owner->GetVisionGrid() : nullptr;
    if (!grid)
        return;
    for (uint32_t level = 0; level < grid->GetLevelCount(); ++level)
        for (int32_t y = 0; y < grid->GetHeight(); ++y)
            for (int32_t x = 0; x < grid->GetWidth(); ++x)
                grid->CellMarks(level, x, y).inSideSight = 0;
}

void CBattleMap::MarkSideSight(const std::vector<std::vector<KW50::TPoint>>& tilesByLevel,
                               const std::vector<std::vector<KW50::TPoint>>& subTilesByLevel)
{
    for (size_t level = 0; level < tilesByLevel.size(); ++level)
        for (const KW50::TPoint& tile : tilesByLevel[level])
            if (IsInside(static_cast<int32_t>(level), tile.x, tile.y))
                GetCell(static_cast<int32_t>(level), tile.y, tile.x).inSideSight = 1;
    // The cells are marked even if this finds no grid; the sub-tile list is then left unused.
    CVisionGrid* grid = owner ? owner->GetVisionGrid() : nullptr;
    if (!grid)
        return;
    for (size_t level = 0; level < subTilesByLevel.size() && level < grid->GetLevelCount(); ++level)
        for (const KW50::TPoint& sub : subTilesByLevel[level])
            if (grid->Contains(sub.x, sub.y))
                grid->CellMarks(static_cast<uint32_t>(level), sub.x, sub.y).inSideSight = 1;
}

// --- the visibility resets ---

template <class tVisit>
void CBattleMap::ForEachFootprintCell(const CTileSprite& sprite, int32_t level, tVisit&& visit)
{
    // Only the level and the sprite's own column are tested here. The footprint's cells go
    // straight to GetCell.
    if (level < 0 || level >= GetLevelCount() || sprite.tile.x < 0 || sprite.tile.x >= width)
        return;
    // This rectangle includes its right and bottom edges, as the loops' comparisons show. Columns
    // run from right to left within each row.
    const KW50::TRect cells = FootprintOf(sprite);
    for (int32_t y = cells.top; y <= cells.bottom; ++y)
        for (int32_t x = cells.right; x >= cells.left; --x)
            visit(GetCell(level, y, x));
}

void CBattleMap::DarkenCell(tMapCell& cell, float light)
{
    for (const TTileSpriteHandle& sprite : cell.sprites)
    {
        // Sprites of other kinds keep their brightness here; items and objects are handled by
        // ApplyLightToItems and ApplyLightToObjects.
        if (sprite->kind != CTileSprite::kKindMapTile)
            continue;
        // The light is set outright, even when the sprite was darker, unlike the raising done by
        // LightMapCell.
        sprite->SetBrightness(light);
        if (!SharesLightWithFootprint(*sprite))
            continue;
        // The floors under a large object must darken with it. They may belong to cells outside
        // the rectangle being reset.
        ForEachFootprintCell(*sprite, sprite->level,
                             [this, light](tMapCell& covered)
                             {
                                 for (const TTileSpriteHandle& floor : covered.sprites)
                                     if (IsBaseMapTile(*floor, maxBaseLayer))
                                         floor->SetBrightness(light);
                             });
    }
}

void CBattleMap::ResetPlayerVisibility(const KW50::TRect& rect)
{
    const KW50::TRect clipped = ClipToMap(*this, rect);
    CVisionGrid* grid = owner ? owner->GetVisionGrid() : nullptr;
    const CConfig* config = CConfig::GetInstance();
    // In original mode the map tiles keep their brightness, but items and objects are still put to
    // the unlit level. Without a configuration the tiles are darkened.
    const bool keepLight = config && config->originalMode;
    const float unlit = GetFogMin();
    for (int32_t level = 0; level < GetLevelCount(); ++level)
        for (int32_t y = clipped.top; y < clipped.bottom; ++y)
            for (int32_t x = clipped.left; x < clipped.right; ++x)
            {
                tMapCell& cell = GetCell(level, y, x);
                // A visible flag is dropped only where the explored flag is set, in the cell here
                // and for each sub-tile below.
                if (cell.flags[kPlayerExplored])
                    cell.flags[kPlayerVisible] = 0;
                // Becomes true as soon as one sub-tile of the cell is explored. Without a grid it
                // stays false, so flags are reset but no brightness changes.
                bool touched = false;
                if (grid)
                    ForEachSubTileOfCell(*grid, level, x, y,
                                         [&touched](tVisionMarks& sub)
                                         {
                                             if (sub.seenFlags[kPlayerExplored])
                                             {
                                                 sub.seenFlags[kPlayerVisible] = 0;
                                                 touched = true;
                                             }
                                             sub.inSideSight = 0;
                                         });
                // Lit and side sight are cleared even in unexplored cells, so this must stay ahead
                // of the early exit below.
                cell.lit = 0;
                cell.inSideSight = 0;
                if (!touched)
                    continue;
                if (!keepLight)
                    DarkenCell(cell, unlit);
                // Forced, because the unlit level is normally lower than the present light and an
                // unforced call would keep the brighter value. Items are hidden as well, while
                // objects only lose their light.
                ApplyLightToItems(cell, false, unlit, true);
                ApplyLightToObjects(cell, unlit, true);
            }
}

namespace
{

// The reset of one AI side: the visible flag cleared in the cells and their sub-tiles (only where the
// explored flag is set when the side has one, kExplored < 0 otherwise), and the lit flag.
template <int32_t kExplored, int32_t kVisible>
void ResetSideVisibility(CBattleMap& map, const KW50::TRect& rect)
{
    // Unlike the player's reset, this one leaves sprites, items and the side-sight marks alone. It
    // does clear the lit flag, which the player's reset clears too, so the flag is shared between
    // the sides.
    const KW50::TRect clipped = ClipToMap(map, rect);
    CVisionGrid* grid = map.owner ? map.owner->GetVisionGrid() : nullptr;
    // Without a branch: the explored flags of a square of sub-tiles follow no pattern a branch could learn.
    auto clear = [](auto& flags)
    {
        constexpr auto kVisibleAt = static_cast<size_t>(kVisible);
        // With an explored flag set the mask is 0 and the visible flag goes out; with it unset the
        // mask is 0xFF and the flag stays as it was. A side without an explored index loses its
        // visible flag everywhere.
        if constexpr (kExplored < 0)
            flags[kVisibleAt] = 0;
        else
            flags[kVisibleAt] = static_cast<uint8_t>(
                flags[kVisibleAt] & (flags[static_cast<size_t>(kExplored)] != 0 ? 0u : 0xFFu));
    };
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
    {
        tMapRows& rows = map.GetLevelRows(level);
        // By pointer, as the sub-tiles below: a byte store may alias the row's own pointer.
        for (int32_t y = clipped.top; y < clipped.bottom && clipped.left < clipped.right; ++y)
        {
            tMapCell* const first = rows[static_cast<size_t>(y)].data() + clipped.left;
            tMapCell* const end = first + (clipped.right - clipped.left);
#pragma GCC unroll 4
            for (tMapCell* cell = first; cell != end; ++cell)
            {
                clear(cell->flags);
                cell->lit = 0;
            }
        }
        // The grid may have fewer levels than the map; the cells of the upper levels are still
        // reset above.
        if (!grid || static_cast<uint32_t>(level) >= grid->GetLevelCount())
            continue;
        // Each sub-tile's flags are cleared from its own, so the sub-tiles of the cells go row by row of the
        // grid, where they lie side by side.
        const int32_t subLeft = std::max(kSub * clipped.left, 0);
        const int32_t subRight = std::min(kSub * clipped.right, grid->GetWidth());
        const int32_t subTop = std::max(kSub * clipped.top, 0);
        const int32_t subBottom = std::min(kSub * clipped.bottom, grid->GetHeight());
        for (int32_t sy = subTop; sy < subBottom; ++sy)
        {
            // Needed before the pointers are formed, because the walk stops only on equality with
            // end.
            if (subLeft >= subRight)
                break;
            tVisionMarks* const first = &grid->CellMarks(static_cast<uint32_t>(level), subLeft, sy);
            tVisionMarks* const end = first + (subRight - subLeft);
#pragma GCC unroll 4
            for (tVisionMarks* marks = first; marks != end; ++marks)
                clear(marks->seenFlags);
        }
    }
}

} // namespace

void CBattleMap::ResetAlienVisibility(const KW50::TRect& rect)
{
    ResetSideVisibility<kAlienExplored, kAlienVisible>(*this, rect);
}

void CBattleMap::ResetSide5Visibility(const KW50::TRect& rect)
{
    // Passing -1 makes the reset unconditional, as this side has no explored flag.
    ResetSideVisibility<-1, kSide5Visible>(*this, rect);
}

void CBattleMap::ResetSide6Visibility(const KW50::TRect& rect)
{
    ResetSideVisibility<-1, kSide6Visible>(*this, rect);
}

// --- lighting sprites, items and objects ---

void CBattleMap::RaiseObjectLight(int32_t level, const tSubTileBlock& record,
                                  std::vector<tBlockingObject>& objects, float value, bool fullLight)
{
    // With fullLight the value is ignored and each object is handled only while pending. Otherwise
    // the value may raise an object repeatedly, as larger ones arrive.
    const float full = GetFogMax();
    for (const int32_t index : record.blockers)
    {
        // Blockers are indices into the shared object list, where one object can appear under
        // several sub-tiles; indices outside the list are skipped.
        if (index < 0 || static_cast<size_t>(index) >= objects.size())
            continue;
        tBlockingObject& entry = objects[static_cast<size_t>(index)];
        CTileSprite* sprite = entry.sprite;
        if (!sprite || (fullLight && !entry.pending))
            continue;
        // Cleared in both modes, so an object first raised by a partial value is passed over by a
        // later full-light call until something sets pending again.
        entry.pending = 0;
        if (fullLight)
            sprite->SetBrightness(full);
        else if (value > sprite->lightLevel)
            sprite->SetBrightness(value);
        // With maxBaseLayer at 2, only objects of depth 5 or more go on to uncover their floors.
        if (sprite->GetDepth() < maxBaseLayer + kTallObjectLayers || !SharesLightWithFootprint(*sprite))
            continue;
        ForEachFootprintCell(*sprite, level,
                             [&](tMapCell& cell)
                             {
                                 // Gathered over all floors of the cell, so its interior is asked
                                 // to reveal itself at most once per cell.
                                 bool hullSeen = false;
                                 for (const TTileSpriteHandle& floor : cell.sprites)
                                 {
                                     if (!IsBaseMapTile(*floor, maxBaseLayer))
                                         continue;
                                     floor->SetVisible(true);
                                     floor->SetStateInView(true);
                                     if (fullLight)
                                         floor->SetBrightness(full);
                                     else if (value > floor->lightLevel)
                                         floor->SetBrightness(value);
                                     hullSeen = hullSeen || SeenStateIsUfoHull(*floor);
                                 }
                                 // A hull floor coming into view under a tall object opens the view into
                                 // its craft.
                                 if (hullSeen && cell.interior && cell.interior->HasRevealSprites())
                                     cell.interior->RevealSprites();
                             });
    }
}

void CBattleMap::LightMapCell(int32_t level, int32_t x, int32_t y, float value)
{
    tMapCell& cell = GetCell(level, y, x);
    // Light alone does not show a cell: it must be explored and in the player's sight, otherwise
    // even its brightness stays unchanged. The coordinates are not checked, so the cell must be on
    // the map.
    if (!cell.flags[kPlayerExplored] || !cell.flags[kPlayerInSight])
        return;
    // This flag is what TraceLine looks for and what ResetPlayerVisibility clears.
    cell.flags[kPlayerVisible] = 1;
    for (const TTileSpriteHandle& sprite : cell.sprites)
    {
        sprite->SetVisible(true);
        // Keeping the brighter value makes the result independent of the order in which
        // overlapping lights arrive.
        if (value > sprite->lightLevel)
            sprite->SetBrightness(value);
    }
    ApplyLightToObjects(cell, value, false);
}

void CBattleMap::ApplyLightToItems(tMapCell& cell, bool shown, float value, bool force)
{
    for (IItem* item : cell.items)
    {
        // Empty slots and items without a ground sprite are skipped.
        CTileSprite* sprite = item ? item->groundSprite.get() : nullptr;
        if (!sprite)
            continue;
        // Visibility follows the argument in every case; force affects only the brightness.
        sprite->SetVisible(shown);
        if (force || value > sprite->lightLevel)
            sprite->SetBrightness(value);
    }
}

void CBattleMap::ApplyLightToObjects(tMapCell& cell, float value, bool force)
{
    for (IGameObject* object : cell.objects)
    {
        // IsKindOf supplies the pointer that is cast below, so each cast is made only after the
        // test for that same type succeeds. Other object types have no sprite picked and are left
        // alone.
        IGameObject* kind = nullptr;
        CTileSprite* sprite = nullptr;
        if (object->IsKindOf(IGameObject::kTypeFireSmoke, &kind))
            sprite = static_cast<CFireSmoke*>(kind)->sprite.get();
        else if (object->IsKindOf(IGameObject::kTypeFlare, &kind))
            sprite = static_cast<CFlare*>(kind)->m_sprite.get();
        if (sprite && (force || value > sprite->lightLevel))
            sprite->SetBrightness(value);
    }
}

void CBattleMap::SetObjectsVisibility(int32_t x, bool shown, float value, int32_t y, int32_t level)
{
    // The row and level come last in the parameter list, after the light value, so calls are easy
    // to get wrong.
    if (!IsInside(level, x, y))
        return;
    for (IGameObject* object : GetCell(level, y, x).objects)
    {
        IGameObject* kind = nullptr;
        if (object->IsKindOf(IGameObject::kTypeFireSmoke, &kind))
        {
            auto* fire = static_cast<CFireSmoke*>(kind);
            fire->SetSeen(shown);
            // The value is applied as given and can lower the light, unlike an unforced
            // ApplyLightToObjects.
            fire->SetLight(value);
        }
        else if (object->IsKindOf(IGameObject::kTypeFlare, &kind))
        {
            auto* flare = static_cast<CFlare*>(kind);
            flare->OnCellVisibility(shown);
            flare->SetBrightness(value);
        }
    }
}

float CBattleMap::GetCellBrightness(int32_t level, int32_t y, int32_t x) const
{
    if (!IsInside(level, x, y))
        return 0.0f;
    const tMapCell& cell = GetCell(level, y, x);
    // The first sprite stands for the whole cell. An empty cell gives the same 0 as one off the
    // map.
    return cell.sprites.empty() ? 0.0f : cell.sprites.front()->lightLevel;
}

// --- line tracing ---

bool CBattleMap::TraceLine(int32_t fromLevel, int32_t toLevel, const KW50::TPoint& target,
                           const KW50::TPoint& start) const
{
    // The target comes before the start in this signature. On one level the line is walked in a
    // single piece.
    if (fromLevel == toLevel)
        return TraceLineOnLevel(*this, fromLevel, start, target);
    // One segment per level, both ends included. From (0,0) on level 0 to (9,3) on level 2 there
    // are three: to (3,1), then (6,2), then (9,3), each walked on its own level. The last segment
    // uses the target itself, so rounding cannot make it miss.
    const int32_t segments = std::abs(toLevel - fromLevel) + 1;
    const float stepX = static_cast<float>(target.x - start.x) / static_cast<float>(segments);
    const float stepY = static_cast<float>(target.y - start.y) / static_cast<float>(segments);
    const int32_t levelStep = toLevel >= fromLevel ? 1 : -1;
    KW50::TPoint from = start;
    int32_t level = fromLevel;
    for (int32_t i = 0; i < segments; ++i)
    {
        // The ends between levels stay whole numbers: a byte would wrap on maps wider than 255 tiles.
        const KW50::TPoint to = level == toLevel ? target
                                                 : KW50::TPoint(static_cast<int32_t>(from.x + stepX + 0.5f),
                                                                static_cast<int32_t>(from.y + stepY + 0.5f));
        // Each segment leaves out its first cell, so the cell where the line changes level is
        // tested only on the level it leaves. A target straight above the start gives segments
        // without length, and the result is false.
        if (TraceLineOnLevel(*this, level, from, to))
            return true;
        from = to;
        level += levelStep;
    }
    return false;
}

// --- the AI sides' sight walks ---

bool CBattleMap::ComputeAlienSightArea(int32_t level, const KW50::TPoint& tile, int32_t radius,
                                       const tViewLimits& limits, std::vector<tLevelField>& fields)
{
    // All three sides use the same walk with the same arguments, and no flags are set here. A rule
    // for one side alone belongs in its own method, as a change in ComputeSightLevels reaches them
    // all.
    return ComputeSightLevels(*this, level, tile, radius, limits, fields);
}

bool CBattleMap::ComputeSide5SightArea(int32_t level, const KW50::TPoint& tile, int32_t radius,
                                       const tViewLimits& limits, std::vector<tLevelField>& fields)
{
    return ComputeSightLevels(*this, level, tile, radius, limits, fields);
}

bool CBattleMap::ComputeSide6SightArea(int32_t level, const KW50::TPoint& tile, int32_t radius,
                                       const tViewLimits& limits, std::vector<tLevelField>& fields)
{
    return ComputeSightLevels(*this, level, tile, radius, limits, fields);
}

} // namespace Skarvelans
