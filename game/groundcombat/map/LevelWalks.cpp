/*
 * Does the groundwork of the level walks: sizes the per-level fields, checks a walk's arguments,
 * fills a tile's blocking records and finds where a field holds values. A field is sized first,
 * then filled by a compute walk, whose note of the tiles it wrote is the state that FieldReach and
 * the next walk rely on. The reach found becomes the bounds of an apply walk or is cut into runs.
 * Field indices count from the box's first tile, while the bounds and runs returned here are in
 * map coordinates. MarkViewCone stands apart: it tests geometry alone and writes straight to the
 * map's cells.
 */
#include "game/groundcombat/map/LevelWalks.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/map/CInteriorArea.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{
namespace
{

constexpr int32_t kFacingCount = 8;
// Degrees from the +x direction, turning towards smaller y, as InViewCone measures them: facing 3
// looks along +x, facing 1 (270) towards larger y.
constexpr int32_t kFacingAngles[kFacingCount] = {225, 270, 315, 0, 45, 90, 135, 180};
constexpr float kDegreesPerHalfTurn = 180.0f;
// The cone test works in the precision of a 32-bit float.
constexpr float kPiFloat = static_cast<float>(std::numbers::pi);

size_t SubCellsPerLevel(int32_t radius)
{
    // Radius 5 gives 11 tiles and so 33 sub-tiles a side, 1089 values. This must agree with the
    // row length in tWalkBox::SubIndex.
    const size_t side = static_cast<size_t>(2 * radius + 1) * tWalkBox::kSub;
    return side * side;
}

size_t TilesPerLevel(int32_t radius)
{
    const size_t side = static_cast<size_t>(2 * radius + 1);
    return side * side;
}

// Whether the sub-tile point lies within the limit of the source and, for a cone below all round, within
// half the cone and one degree of the facing.
bool InViewCone(const KW50::TPoint& source, const KW50::TPoint& point, float limit, int32_t facing,
                int32_t cone)
{
    const auto dx = static_cast<float>(point.x - source.x);
    const auto dy = static_cast<float>(point.y - source.y);
    if (std::sqrt(dx * dx + dy * dy) > limit)
        return false;
    if (cone >= CVisionGrid::kFullCircleDegrees)
        return true;
    // Map rows grow opposite to the angle's sense, hence the negated dy. The source point itself
    // comes out as angle 0, whatever the facing.
    float angle = std::atan2(-dy, dx) * kDegreesPerHalfTurn / kPiFloat;
    if (angle < 0.0f)
        angle += static_cast<float>(CVisionGrid::kFullCircleDegrees);
    // The difference is cut to whole degrees before it is compared: for facing 0 and cone 90 the
    // bound is 46, so an angle of 46.9 still passes. An angle of 350 differs by 350, which folds
    // to 10 below.
    auto difference = static_cast<int32_t>(std::fabs(static_cast<float>(facing) - angle));
    if (difference > CVisionGrid::kFullCircleDegrees / 2)
        difference = CVisionGrid::kFullCircleDegrees - difference;
    return difference <= cone / 2 + 1;
}

} // namespace

// Only the bounds are clipped, not the stride. Tile x 2 with radius 5 gives left 0 and right 7,
// yet rows stay 11 long, so fields sized by radius fit wherever the source stands.
tWalkBox::tWalkBox(const CBattleMap& map, const KW50::TPoint& tile, int32_t radius)
    : left(std::max(0, tile.x - radius)), top(std::max(0, tile.y - radius)),
      right(std::min(map.width - 1, tile.x + radius)), bottom(std::min(map.height - 1, tile.y + radius)),
      stride(2 * radius + 1)
{
}

void SizeLevelFields(tLevelFields& fields, int32_t levelCount, int32_t radius)
{
    fields.resize(static_cast<size_t>(std::max(levelCount, 0)));
    for (tLevelField& field : fields)
    {
        field.subCells.assign(SubCellsPerLevel(std::max(radius, 0)), 0.0f);
        field.tiles.assign(TilesPerLevel(std::max(radius, 0)), 0.0f);
        // The arrays are all 0 now, so the written range is empty; with the stride already
        // matching, the next walk of this radius has nothing to clear.
        field.written = tLevelField::tWritten{};
        field.written.stride = 2 * std::max(radius, 0) + 1;
    }
}

int32_t FacingAngle(int32_t facing)
{
    return facing >= 0 && facing < kFacingCount ? kFacingAngles[facing] : 0;
}

void MarkViewCone(const KW50::TPoint& centre, int32_t radius, CBattleMap& map, int32_t facing, int32_t cone)
{
    constexpr int32_t kSub = tWalkBox::kSub;
    if (radius < 0)
        return;
    // The middle sub-tile of the centre tile: tile 4 covers sub-tiles 12 to 14, and its middle is
    // 13.
    const KW50::TPoint source(kSub * centre.x + 1, kSub * centre.y + 1);
    const auto limit = static_cast<float>(kSub * radius);
    const tWalkBox box(map, centre, radius);
    for (int32_t level = 0; level < map.GetLevelCount(); ++level)
    {
        for (int32_t w = box.top; w <= box.bottom; ++w)
        {
            for (int32_t c = box.left; c <= box.right; ++c)
            {
                bool counts = false;
                // One sub-tile inside the cone is enough, so both loops stop at the first hit.
                for (int32_t j = 0; j < kSub && !counts; ++j)
                {
                    for (int32_t i = 0; i < kSub && !counts; ++i)
                        counts = InViewCone(source, {kSub * c + i, kSub * w + j}, limit, facing, cone);
                }
                // The flag is only ever set here, so cells lit before the call stay lit, and calls
                // for several sources add up.
                if (counts)
                    map.GetCell(level, w, c).lit = 1;
            }
        }
    }
}

namespace LevelWalk
{

CVisionGrid* GridOf(const CBattleMap& map)
{
    CVisionGrid* grid = map.owner ? map.owner->GetVisionGrid() : nullptr;
    if (!grid)
        KW50::LogWrite("Level walk: the battle has no vision grid; nothing is lit or seen.");
    return grid;
}

bool CheckWalk(const CBattleMap& map, int32_t level, const KW50::TPoint& tile, int32_t radius,
               const tLevelFields& fields)
{
    if (radius < 0 || !map.IsInside(level, tile.x, tile.y))
    {
        KW50::LogWrite(
            KW50::str::Format("Level walk: source %d, %d on level %d with radius %d is not on the map.",
                              tile.x, tile.y, level, radius));
        return false;
    }
    // The size test comes first because all_of would otherwise run past the end of a shorter list.
    // Fields larger than needed pass, as the walks index by the box's stride and not by the array
    // size.
    const bool fits = fields.size() >= static_cast<size_t>(map.GetLevelCount()) &&
                      std::all_of(fields.begin(), fields.begin() + map.GetLevelCount(),
                                  [radius](const tLevelField& field) {
                                      return field.subCells.size() >= SubCellsPerLevel(radius) &&
                                             field.tiles.size() >= TilesPerLevel(radius);
                                  });
    if (!fits)
        KW50::LogWrite(KW50::str::Format("Level walk: the fields are too small for radius %d.", radius));
    return fits;
}

int32_t SourceInteriorId(CBattleMap& map, int32_t level, const KW50::TPoint& tile)
{
    // The row goes before the column here, unlike in IsInside. An area with a negative id counts
    // as no interior.
    const CInteriorArea* area = map.GetCellInterior(level, tile.y, tile.x);
    return area && area->id >= 0 ? area->id : -1;
}

void FillPlain(CBattleMap& map, int32_t level, int32_t x, int32_t y, tSubTileBlock* records)
{
    ResetSubTileBlock(records);
    if (map.owner)
        map.owner->TestTileBlocking(x, y, level, records, false);
}

void FillWithObjects(CBattleMap& map, int32_t level, int32_t x, int32_t y, tSubTileBlock* records,
                     std::vector<tBlockingObject>& objects)
{
    ResetSubTileBlock(records);
    objects.clear();
    // When the test finds something, its records and objects stand as they are. Without an owner
    // the records stay reset and the list empty.
    if (!map.owner || map.owner->TestTileBlockingPath(x, y, level, records, objects))
        return;
    objects.clear();
    map.owner->CountSurroundingTiles(x, y, level, records);
}

namespace
{

// The tiles of the box whose values in the field may be above 0 (inclusive): where the walks last wrote (they
// clear what they do not write), or the whole box for a field laid out for another box.
tFieldReach MayHoldValues(const tWalkBox& box, const tLevelField& field)
{
    const tLevelField::tWritten& written = field.written;
    // The written rows and columns are indices of one layout; under another stride they would
    // point at other tiles, so the whole box has to be searched.
    if (written.stride != box.stride)
        return {box.left, box.top, box.right, box.bottom};
    // A walk from a box clipped otherwise may have written beyond this box's tiles, which are not looked at.
    return {std::max(box.left, box.left + written.left), std::max(box.top, box.top + written.top),
            std::min(box.right, box.left + written.right), std::min(box.bottom, box.top + written.bottom)};
}

CVisionGrid::tTileBounds ReachedTilesWithin(const tWalkBox& box, const tLevelField& field,
                                            const tFieldReach& within)
{
    constexpr int32_t kSub = tWalkBox::kSub;
    // Starts inside out, one past the box on each side, so that the first row with a value sets
    // all four bounds through min and max.
    CVisionGrid::tTileBounds reached{box.right + 1, box.bottom + 1, box.left - 1, box.top - 1};
    if (within.left > within.right || within.top > within.bottom)
        return {};
    const auto subWidth = static_cast<size_t>(within.right - within.left + 1) * kSub;
    for (int32_t w = within.top; w <= within.bottom; ++w)
    {
        for (int32_t j = 0; j < kSub; ++j)
        {
            const float* row = field.subCells.data() + box.SubIndex(within.left, w, 0, j);
            // Every value looked at, without a branch, so that the many rows of nothing go quickly.
            uint32_t any = 0;
            for (size_t k = 0; k < subWidth; ++k)
                any |= static_cast<uint32_t>(row[k] > 0.0f);
            if (any == 0)
                continue;
            // Neither search checks for the row's end: the test above has shown that at least one
            // value is greater than 0, which stops both.
            size_t first = 0;
            while (!(row[first] > 0.0f))
                ++first;
            size_t last = subWidth - 1;
            while (!(row[last] > 0.0f))
                --last;
            // Sub-tile offsets become tiles by whole division: from tile 10, offset 7 lies in tile
            // 12.
            reached.left = std::min(reached.left, within.left + static_cast<int32_t>(first) / kSub);
            reached.right = std::max(reached.right, within.left + static_cast<int32_t>(last) / kSub);
            reached.top = std::min(reached.top, w);
            reached.bottom = std::max(reached.bottom, w);
        }
    }
    if (reached.left > reached.right)
        return {};
    return reached;
}

} // namespace

CVisionGrid::tTileBounds ReachedTiles(const tWalkBox& box, const tLevelField& field)
{
    return ReachedTilesWithin(box, field, {box.left, box.top, box.right, box.bottom});
}

tFieldReach FieldReach(const tWalkBox& box, const tLevelField& field)
{
    // The walk that filled the field for a box of this layout found its reach as it wrote; it holds for this
    // box when it lies within the box's tiles.
    const tLevelField::tWritten& written = field.written;
    // Both conditions matter: the stride shows that the rows are laid out alike, and reachKnown
    // that a walk, not other code, wrote the values.
    if (written.stride == box.stride && written.reachKnown)
    {
        const tFieldReach& known = written.reach;
        if (known.left > known.right)
            return {};
        // The known reach counts from the layout's start: with box.left 4, columns 3 to 6 are map
        // tiles 7 to 10. A box clipped shorter at the right or bottom may not hold them, and then
        // the search below runs.
        if (box.left + known.right <= box.right && box.top + known.bottom <= box.bottom)
            return {box.left + known.left, box.top + known.top, box.left + known.right,
                    box.top + known.bottom};
    }
    // A view's reach is found each time it is computed: look only where its walk wrote.
    const tFieldReach within = MayHoldValues(box, field);
    // Sub-tiles and tiles are searched separately and their bounds joined, since a profile may
    // give a tile a value where its sub-tiles have none, or the reverse.
    const CVisionGrid::tTileBounds sub = ReachedTilesWithin(box, field, within);
    tFieldReach reach{sub.left, sub.top, sub.right, sub.bottom};
    for (int32_t w = within.top; w <= within.bottom; ++w)
        for (int32_t c = within.left; c <= within.right; ++c)
        {
            if (!(field.tiles[box.TileIndex(c, w)] > 0.0f))
                continue;
            // An empty reach has no usable bounds, so the first tile replaces them; taking the
            // minimum with a default left of 0 would stretch the reach to column 0.
            const bool empty = reach.left > reach.right;
            reach.left = empty ? c : std::min(reach.left, c);
            reach.right = empty ? c : std::max(reach.right, c);
            reach.top = empty ? w : std::min(reach.top, w);
            reach.bottom = empty ? w : std::max(reach.bottom, w);
        }
    return reach;
}

namespace
{

// Appends the runs of the values above 0 of a row of a field that starts at the column first of the row.
void AppendRowRuns(const float* values, int32_t width, uint32_t level, int32_t row, int32_t first,
                   tFieldRuns& runs)
{
    // The step is left to the body, as a run moves k past its own end. Values 0, 0.5, 0.2, 0, 1
    // with first 6 give a run of 2 at 7 and a run of 1 at 10.
    for (int32_t k = 0; k < width;)
    {
        if (!(values[k] > 0.0f))
        {
            ++k;
            continue;
        }
        const int32_t start = k;
        while (k < width && values[k] > 0.0f)
            ++k;
        runs.push_back({level, row, first + start, k - start});
    }
}

} // namespace

void AppendSubTileRuns(const tWalkBox& box, const tLevelField& field, int32_t level, const tFieldReach& reach,
                       tFieldRuns& runs)
{
    constexpr int32_t kSub = tWalkBox::kSub;
    if (reach.left > reach.right || reach.top > reach.bottom)
        return;
    // The reach must lie within the box, as FieldReach returns it. Runs are stored in map
    // sub-tiles: a reach starting at tile 4 begins at sub-column 12, so they can be used later
    // without the box.
    const int32_t width = (reach.right - reach.left + 1) * kSub;
    for (int32_t w = reach.top; w <= reach.bottom; ++w)
        for (int32_t j = 0; j < kSub; ++j)
            AppendRowRuns(field.subCells.data() + box.SubIndex(reach.left, w, 0, j), width,
                          static_cast<uint32_t>(level), kSub * w + j, kSub * reach.left, runs);
}

void AppendTileRuns(const tWalkBox& box, const tLevelField& field, int32_t level, const tFieldReach& reach,
                    tFieldRuns& runs)
{
    if (reach.left > reach.right || reach.top > reach.bottom)
        return;
    // Here rows and columns are map tiles, not sub-tiles, so these runs must not be mixed with
    // those of AppendSubTileRuns.
    for (int32_t w = reach.top; w <= reach.bottom; ++w)
        AppendRowRuns(field.tiles.data() + box.TileIndex(reach.left, w), reach.right - reach.left + 1,
                      static_cast<uint32_t>(level), w, reach.left, runs);
}

CVisionGrid::tTileBounds ReachedTiles(const tWalkBox& box, const tLevelField& field, int32_t level,
                                      const tFieldReaches* reaches)
{
    // A level that the list does not cover is searched in full, whereas an empty reach in the list
    // is taken as final and ends without a search.
    if (!reaches || level < 0 || static_cast<size_t>(level) >= reaches->size())
        return ReachedTiles(box, field);
    const tFieldReach& reach = (*reaches)[static_cast<size_t>(level)];
    if (reach.left > reach.right || reach.top > reach.bottom)
        return {};
    return {reach.left, reach.top, reach.right, reach.bottom};
}

} // namespace LevelWalk

} // namespace Skarvelans
