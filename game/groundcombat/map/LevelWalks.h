#pragma once

#include "engine/foundation/TPoint.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/map/LevelField.h"
#include "game/groundcombat/map/SubTileBlock.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

// The walks that light up and see a square of tiles around a source, level by level, at sub-tile resolution:
// the compute walks fill a per-level field (how strongly each sub-tile and tile is lit, or whether it is
// seen), the apply walk hands a filled field to a functor per sub-tile. Both are templates so that the
// per-sub-tile call is inlined; they keep no state besides the vision grid's stamp.

namespace Skarvelans
{

// What the field of view is limited to: a facing with a cone (units), and an angle interval in radians
// (lights that shine one way); an all-round light is a cone of 360 over 0 to 2 pi.
struct tViewLimits
{
    int32_t facing = 0;
    int32_t cone = CVisionGrid::kFullCircleDegrees;
    double angleFrom = 0.0;
    double angleTo = 2.0 * std::numbers::pi;
    // When beyond the walk's radius (tiles), the radius out to which the compute walks stamp the grid: a
    // sweep of the same view over a wider square that follows the walk may take the stamps as its own. The
    // fields hold only what lies within the walk's radius all the same.
    int32_t stampRadius = 0;
};

// The source's square of tiles, clipped to the map (not shifted), with the index formulas of the fields.
struct tWalkBox
{
    static constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;

    tWalkBox(const CBattleMap& map, const KW50::TPoint& tile, int32_t radius);

    size_t TileIndex(int32_t c, int32_t w) const
    {
        return static_cast<size_t>(w - top) * stride + static_cast<size_t>(c - left);
    }
    size_t SubIndex(int32_t c, int32_t w, int32_t i, int32_t j) const
    {
        return static_cast<size_t>((w - top) * kSub + j) * (static_cast<size_t>(stride) * kSub) +
               static_cast<size_t>((c - left) * kSub + i);
    }

    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    // 2r + 1, the row length of the unclipped box.
    int32_t stride;
};

// Sizes every level's arrays for the box of the radius, all values 0.
void SizeLevelFields(tLevelFields& fields, int32_t levelCount, int32_t radius);

// The angle in degrees handed to the walks for a unit's facing 0..7 (0 for any other value).
int32_t FacingAngle(int32_t facing);

// Sets the lit flag of every map cell of the box around the tile, on every level, with a sub-tile within
// 3r sub-tiles of the tile's middle and inside the cone around the facing (degrees).
void MarkViewCone(const KW50::TPoint& centre, int32_t radius, CBattleMap& map, int32_t facing, int32_t cone);

// The value of every seen sub-tile and tile in a sight walk.
struct tSightProfile
{
    float SubTileValue(int32_t, int32_t) const { return 1.0f; }
    float TileValue(int32_t, int32_t) const { return 1.0f; }
};

namespace LevelWalk
{

// How far the field of view of a walk of the radius reaches, in sub-tiles: the radius in tiles from the
// middle of the source tile, so that a tile the radius away along a row is just in reach and one a step
// off the row already is not.
constexpr double SightRange(int32_t radius)
{
    return static_cast<double>(CVisionGrid::kSubTilesPerTile * radius);
}

// The grid of the map's combat window, or null with a log line.
CVisionGrid* GridOf(const CBattleMap& map);
// Whether the walk's arguments fit the map and the fields; a log line when not.
bool CheckWalk(const CBattleMap& map, int32_t level, const KW50::TPoint& tile, int32_t radius,
               const tLevelFields& fields);
// The interior id of the source cell, -1 for none.
int32_t SourceInteriorId(CBattleMap& map, int32_t level, const KW50::TPoint& tile);
// Fills the nine records of a tile with the plain blocking test (records reset first, so a tile the test
// finds empty stays open).
void FillPlain(CBattleMap& map, int32_t level, int32_t x, int32_t y, tSubTileBlock* records);
// Fills the records with the test that also lists the objects met; when it finds nothing the neighbouring
// tiles fill them and the list is empty.
void FillWithObjects(CBattleMap& map, int32_t level, int32_t x, int32_t y, tSubTileBlock* records,
                     std::vector<tBlockingObject>& objects);

// Which of the nine sub-tiles of the tile (dx, dy) tiles from a source tile lie within the reach (a squared
// offset from the source's middle sub-tile, CVisionGrid::ReachSquared), one bit each at the index of a
// tile's sub-tile records.
inline uint32_t SubTilesInReach(int32_t dx, int32_t dy, int64_t reachSquared)
{
    constexpr int32_t kSub = CVisionGrid::kSubTilesPerTile;
    constexpr uint32_t kAllSubTiles = (1u << tSubTileBlock::kPerTile) - 1u;
    // The sub-tiles of a tile lie from 3d - 1 to 3d + 1 sub-tiles from the source's middle each way.
    const auto farthest = [](int32_t d) { return static_cast<int64_t>(kSub * std::abs(d) + 1); };
    const auto nearest = [](int32_t d) { return static_cast<int64_t>(std::max(kSub * std::abs(d) - 1, 0)); };
    if (farthest(dx) * farthest(dx) + farthest(dy) * farthest(dy) <= reachSquared)
        return kAllSubTiles;
    if (nearest(dx) * nearest(dx) + nearest(dy) * nearest(dy) > reachSquared)
        return 0u;
    uint32_t mask = 0;
    for (int32_t i = 0; i < kSub; ++i)
    {
        for (int32_t j = 0; j < kSub; ++j)
        {
            const auto c = static_cast<int64_t>(kSub * dx + i - 1);
            const auto r = static_cast<int64_t>(kSub * dy + j - 1);
            if (c * c + r * r <= reachSquared)
                mask |= 1u << tSubTileBlock::Index(i, j);
        }
    }
    return mask;
}

// Whether a counting sub-tile marks its tile.
inline bool MarksTile(const tSubTileBlock& record, int32_t i, int32_t j)
{
    return record.wallFree != 0 || record.shotPassable != 0 || (i == 1 && j == 1);
}

// The tiles of the box (inclusive bounds) that hold every sub-tile whose value in the field is above 0;
// empty (left > right) when none is. The field must be sized for the box's radius. A view or a light
// reaches a small part of its square, often nothing on other levels: a walk over the field need not look
// at the rest.
CVisionGrid::tTileBounds ReachedTiles(const tWalkBox& box, const tLevelField& field);

// The bounds of the tiles of the box that hold a sub-tile or a tile with a value above 0 in the field, as a
// walk has just filled it: the reach the walk found as it wrote, or else only the tiles the walks last wrote
// are looked at.
tFieldReach FieldReach(const tWalkBox& box, const tLevelField& field);

// Appends the runs of the sub-tiles of the field with a value above 0 within the reach's tiles, row by row.
void AppendSubTileRuns(const tWalkBox& box, const tLevelField& field, int32_t level, const tFieldReach& reach,
                       tFieldRuns& runs);
// The same for the field's tiles.
void AppendTileRuns(const tWalkBox& box, const tLevelField& field, int32_t level, const tFieldReach& reach,
                    tFieldRuns& runs);

// The reached tiles of the level's field: from its known reach when the reaches hold the level (the
// reach holds every tile that ReachedTiles would), else looked for in the field.
CVisionGrid::tTileBounds ReachedTiles(const tWalkBox& box, const tLevelField& field, int32_t level,
                                      const tFieldReaches* reaches);

// Visits the tiles of the bounds, which lie within the box, row by row and, in each, its nine sub-tiles by
// sub-row, then sub-column: counts (c, w, i, j) says whether a sub-tile counts; the first counting sub-tile
// of a tile has fill (c, w) fill the records; each counting one is handed to count (c, w, i, j, record);
// then tileDone (c, w, marked) learns whether a counting sub-tile marked the tile.
template <class tCounts, class tFill, class tCount, class tTileDone>
void WalkBox(const CVisionGrid::tTileBounds& tiles, const tSubTileBlock* records, tCounts&& counts,
             tFill&& fill, tCount&& count, tTileDone&& tileDone)
{
    constexpr int32_t kSub = tWalkBox::kSub;
    for (int32_t w = tiles.top; w <= tiles.bottom; ++w)
    {
        for (int32_t c = tiles.left; c <= tiles.right; ++c)
        {
            bool filled = false;
            bool marked = false;
            for (int32_t j = 0; j < kSub; ++j)
            {
                for (int32_t i = 0; i < kSub; ++i)
                {
                    if (!counts(c, w, i, j))
                        continue;
                    if (!filled)
                    {
                        fill(c, w);
                        filled = true;
                    }
                    const tSubTileBlock& record = records[tSubTileBlock::Index(i, j)];
                    count(c, w, i, j, record);
                    marked = marked || MarksTile(record, i, j);
                }
            }
            tileDone(c, w, marked);
        }
    }
}

// Runs the body for the source level, then each level above it upward, then each level below it downward.
template <class tBody>
void ForLevelsFromSource(int32_t sourceLevel, int32_t levelCount, tBody&& body)
{
    body(sourceLevel);
    for (int32_t level = sourceLevel + 1; level < levelCount; ++level)
        body(level);
    for (int32_t level = sourceLevel - 1; level >= 0; --level)
        body(level);
}

} // namespace LevelWalk

// One level of a compute walk: the field of view from the tile's middle sub-tile on this level with the
// grid's current stamp, then the profile's value of every reached sub-tile and of every tile marked by one.
// A tile that no sight reached is only cleared; the blocking test runs for the others reached at their edges
// only, in the same order as the area walks run it.
template <class tProfile>
void ComputeLightOnLevel(CBattleMap& map, CVisionGrid& grid, int32_t sourceLevel, const KW50::TPoint& tile,
                         int32_t radius, const tViewLimits& limits, int32_t interiorId, int32_t level,
                         const tProfile& profile, tLevelField& field)
{
    constexpr int32_t kSub = tWalkBox::kSub;
    // Stamped further than the radius, the field of view holds the same stamps within it; those beyond are
    // left out of the field.
    const int32_t stampRadius = std::max(radius, limits.stampRadius);
    const int64_t reachSquared =
        stampRadius > radius ? CVisionGrid::ReachSquared(LevelWalk::SightRange(radius)) : -1;
    grid.ComputeFieldOfView(kSub * tile.x + 1, kSub * tile.y + 1, limits.facing, limits.cone,
                            static_cast<uint32_t>(sourceLevel), interiorId, LevelWalk::SightRange(stampRadius),
                            limits.angleFrom, limits.angleTo, static_cast<uint32_t>(level));
    const tWalkBox box(map, tile, radius);
    const auto subStride = static_cast<size_t>(box.stride) * kSub;
    const auto onLevel = static_cast<uint32_t>(level);
    std::array<tSubTileBlock, tSubTileBlock::kPerTile> records;
    // Only the tiles within the bounds of the stamps can hold one: they are all written (counted, as the
    // field's layout, from the box's first row and column). Of the others only those the last walk may have
    // left above 0 are cleared.
    const CVisionGrid::tTileBounds stampedTiles = grid.StampedTiles(onLevel);
    const int32_t writeTop = std::max(box.top, stampedTiles.top) - box.top;
    const int32_t writeBottom = std::min(box.bottom, stampedTiles.bottom) - box.top;
    const int32_t writeLeft = std::max(box.left, stampedTiles.left) - box.left;
    const int32_t writeRight = std::min(box.right, stampedTiles.right) - box.left;
    const bool writes = writeTop <= writeBottom && writeLeft <= writeRight;
    auto clearTiles = [&](int32_t row, int32_t from, int32_t to)
    {
        if (from > to)
            return;
        const auto count = static_cast<size_t>(to - from + 1);
        for (int32_t j = 0; j < kSub; ++j)
            std::fill_n(field.subCells.data() + static_cast<size_t>(row * kSub + j) * subStride +
                            static_cast<size_t>(from * kSub),
                        count * kSub, 0.0f);
        std::fill_n(field.tiles.data() + static_cast<size_t>(row) * static_cast<size_t>(box.stride) +
                        static_cast<size_t>(from),
                    count, 0.0f);
    };
    tLevelField::tWritten& written = field.written;
    if (written.stride != box.stride)
    {
        // Laid out for another box, or never sized: nothing is known of where its values lie.
        std::fill(field.subCells.begin(), field.subCells.end(), 0.0f);
        std::fill(field.tiles.begin(), field.tiles.end(), 0.0f);
    }
    else
    {
        for (int32_t row = written.top; row <= written.bottom; ++row)
        {
            if (writes && row >= writeTop && row <= writeBottom)
            {
                clearTiles(row, written.left, std::min(written.right, writeLeft - 1));
                clearTiles(row, std::max(written.left, writeRight + 1), written.right);
            }
            else
                clearTiles(row, written.left, written.right);
        }
    }
    written = tLevelField::tWritten{};
    written.stride = box.stride;
    written.reachKnown = true;
    if (writes)
    {
        written.top = writeTop;
        written.bottom = writeBottom;
        written.left = writeLeft;
        written.right = writeRight;
    }
    if (!writes)
        return;
    // The tiles left above 0, by the field's rows and columns.
    tFieldReach& reach = written.reach;
    auto reached = [&](int32_t c, int32_t w)
    {
        const bool empty = reach.left > reach.right;
        reach.left = empty ? c - box.left : std::min(reach.left, c - box.left);
        reach.right = std::max(reach.right, c - box.left);
        reach.top = empty ? w - box.top : std::min(reach.top, w - box.top);
        reach.bottom = std::max(reach.bottom, w - box.top);
    };
    for (int32_t w = box.top + writeTop; w <= box.top + writeBottom; ++w)
    {
        for (int32_t c = box.left + writeLeft; c <= box.left + writeRight; ++c)
        {
            uint32_t stamped = grid.TileStampMask(onLevel, c, w);
            if (stampRadius > radius)
                stamped &= LevelWalk::SubTilesInReach(c - tile.x, w - tile.y, reachSquared);
            float* subCells = field.subCells.data() + box.SubIndex(c, w, 0, 0);
            float& tileValue = field.tiles[box.TileIndex(c, w)];
            if (stamped == 0)
            {
                for (int32_t j = 0; j < kSub; ++j)
                    for (int32_t i = 0; i < kSub; ++i)
                        subCells[static_cast<size_t>(j) * subStride + static_cast<size_t>(i)] = 0.0f;
                tileValue = 0.0f;
                continue;
            }
            // A reached middle sub-tile marks its tile whatever the tile's objects leave open; only a tile
            // reached at its edges needs their blocking test, which only reads the map.
            const bool middleReached = ((stamped >> tSubTileBlock::Index(1, 1)) & 1u) != 0;
            if (!middleReached)
                LevelWalk::FillPlain(map, level, c, w, records.data());
            bool marked = middleReached;
            bool holds = false;
            for (int32_t j = 0; j < kSub; ++j)
            {
                for (int32_t i = 0; i < kSub; ++i)
                {
                    float& value = subCells[static_cast<size_t>(j) * subStride + static_cast<size_t>(i)];
                    if (((stamped >> tSubTileBlock::Index(i, j)) & 1u) == 0)
                    {
                        value = 0.0f;
                        continue;
                    }
                    value = profile.SubTileValue(kSub * c + i, kSub * w + j);
                    holds = holds || value > 0.0f;
                    marked = marked || LevelWalk::MarksTile(records[tSubTileBlock::Index(i, j)], i, j);
                }
            }
            tileValue = marked ? profile.TileValue(c, w) : 0.0f;
            if (holds || tileValue > 0.0f)
                reached(c, w);
        }
    }
}

inline void ComputeSightOnLevel(CBattleMap& map, CVisionGrid& grid, int32_t sourceLevel,
                                const KW50::TPoint& tile, int32_t radius, const tViewLimits& limits,
                                int32_t interiorId, int32_t level, tLevelField& field)
{
    ComputeLightOnLevel(map, grid, sourceLevel, tile, radius, limits, interiorId, level, tSightProfile{},
                        field);
}

// Fills the fields of every level from a source on the level and tile with the profile's values. False,
// with a log line and nothing written, when the map has no vision grid or the arguments do not fit.
template <class tProfile>
bool ComputeLightLevels(CBattleMap& map, int32_t level, const KW50::TPoint& tile, int32_t radius,
                        const tViewLimits& limits, const tProfile& profile, tLevelFields& fields)
{
    CVisionGrid* grid = LevelWalk::GridOf(map);
    if (!grid || !LevelWalk::CheckWalk(map, level, tile, radius, fields))
        return false;
    grid->AdvanceStamp();
    const int32_t interiorId = LevelWalk::SourceInteriorId(map, level, tile);
    LevelWalk::ForLevelsFromSource(level, map.GetLevelCount(),
                                   [&](int32_t scanned)
                                   {
                                       ComputeLightOnLevel(map, *grid, level, tile, radius, limits,
                                                           interiorId, scanned, profile,
                                                           fields[static_cast<size_t>(scanned)]);
                                   });
    return true;
}

// The same with 1.0 for every seen sub-tile and tile.
inline bool ComputeSightLevels(CBattleMap& map, int32_t level, const KW50::TPoint& tile, int32_t radius,
                               const tViewLimits& limits, tLevelFields& fields)
{
    return ComputeLightLevels(map, level, tile, radius, limits, tSightProfile{}, fields);
}

namespace LevelWalk
{

// The walk of a functor that only marks each counting sub-tile from its own marks (tFunctor::kMarksOnly,
// with MarkSubTile): it needs no records, no objects and no tiles, and the order of the sub-tiles does not
// matter to it, so the tiles go sub-row by sub-row along the rows of the field and of the grid's marks,
// where the values and the marks lie side by side.
template <class tFunctor>
void MarkReachedSubTiles(CVisionGrid& grid, const tWalkBox& box, const CVisionGrid::tTileBounds& tiles,
                         int32_t level, const tLevelField& field)
{
    constexpr int32_t kSub = tWalkBox::kSub;
    if (tiles.left > tiles.right)
        return;
    const auto width = static_cast<size_t>(tiles.right - tiles.left + 1) * kSub;
    for (int32_t w = tiles.top; w <= tiles.bottom; ++w)
    {
        for (int32_t j = 0; j < kSub; ++j)
        {
            const float* values = field.subCells.data() + box.SubIndex(tiles.left, w, 0, j);
            tVisionMarks* marks = &grid.CellMarks(static_cast<uint32_t>(level), kSub * tiles.left, kSub * w + j);
            for (size_t k = 0; k < width; ++k)
            {
                if (values[k] > 0.0f)
                    tFunctor::MarkSubTile(marks[k]);
            }
        }
    }
}

// The walk of a functor that only marks each counting sub-tile from its own marks over the runs of a
// field's counting sub-tiles, found when the field was filled (AppendSubTileRuns).
template <class tFunctor>
void MarkSubTileRuns(CVisionGrid& grid, const tFieldRuns& runs)
{
    for (const tFieldRun& run : runs)
    {
        tVisionMarks* const first = &grid.CellMarks(run.level, run.first, run.row);
        tVisionMarks* const end = first + run.count;
        for (tVisionMarks* marks = first; marks != end; ++marks)
            tFunctor::MarkSubTile(*marks);
    }
}

} // namespace LevelWalk

// Calls the functor for every sub-tile of the box with a value above 0 in its level's field, level by
// level from 0 up: (level, sub-row, sub-column, the sub-tile's blocking record, the objects met in the
// tile, the value). A functor type says whether it needs the objects (tFunctor::kCollectsObjects), whether
// each marked tile lights its map cell with the tile's value (tFunctor::kLightsMapCells) and whether it reads
// the records (tFunctor::kReadsRecords). The fields' reaches per level (FieldReach), when given, spare the
// walk looking for them. False, with a log line, when the arguments do not fit.
template <class tFunctor>
bool ApplyAreaWalk(CBattleMap& map, const KW50::TPoint& tile, int32_t radius, const tLevelFields& fields,
                   tFunctor& functor, const tFieldReaches* reaches = nullptr)
{
    constexpr int32_t kSub = tWalkBox::kSub;
    if (!LevelWalk::CheckWalk(map, 0, tile, radius, fields))
        return false;
    const tWalkBox box(map, tile, radius);
    std::array<tSubTileBlock, tSubTileBlock::kPerTile> records;
    std::vector<tBlockingObject> objects;
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
    {
        const tLevelField& field = fields[static_cast<size_t>(level)];
        // A tile outside the reached ones has no sub-tile that counts: it would neither fill nor mark.
        const CVisionGrid::tTileBounds reached = LevelWalk::ReachedTiles(box, field, level, reaches);
        if constexpr (requires { requires tFunctor::kMarksOnly; })
        {
            LevelWalk::MarkReachedSubTiles<tFunctor>(functor.grid, box, reached, level, field);
            continue;
        }
        LevelWalk::WalkBox(
            reached, records.data(),
            [&](int32_t c, int32_t w, int32_t i, int32_t j)
            { return field.subCells[box.SubIndex(c, w, i, j)] > 0.0f; },
            [&](int32_t c, int32_t w)
            {
                // The blocking test only reads the map; a walk that neither hands the records on nor lights
                // the marked cells would throw its answer away.
                if constexpr (tFunctor::kCollectsObjects)
                    LevelWalk::FillWithObjects(map, level, c, w, records.data(), objects);
                else if constexpr (tFunctor::kLightsMapCells || tFunctor::kReadsRecords)
                    LevelWalk::FillPlain(map, level, c, w, records.data());
            },
            [&](int32_t c, int32_t w, int32_t i, int32_t j, const tSubTileBlock& record) {
                functor(level, kSub * w + j, kSub * c + i, record, objects,
                        field.subCells[box.SubIndex(c, w, i, j)]);
            },
            [&](int32_t c, int32_t w, bool marked)
            {
                if constexpr (tFunctor::kLightsMapCells)
                {
                    const float tileValue = field.tiles[box.TileIndex(c, w)];
                    if (marked && tileValue > 0.0f)
                        map.LightMapCell(level, c, w, tileValue);
                }
            });
    }
    return true;
}

} // namespace Skarvelans
