#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Skarvelans
{

class ICombatObject;
class SaveFile;

// One sub-tile of one level of the vision grid: what fills it as far as sight is concerned.
struct tVisionCell
{
    // The field of view passes only at 1.0 or more.
    float openness = 1.0f;
    // Below 1.0 a traced line takes this factor from the object here; 0 stops it.
    float sightFactor = 1.0f;
    uint8_t tileByte1 = 0;
    // A line meets a new object wherever this id changes.
    int32_t objectId = 0;
    ICombatObject* occupant = nullptr;
    int32_t cloudId = 0;
    float cloudFactor = 1.0f;
    uint8_t denseCloud = 0;
    int32_t interiorId = -1;
    // Blocks sight between this level and the one below.
    uint8_t hasFloor = 0;
    uint8_t penetrable = 0;
    // Copied from the tile object: an object no shot can destroy, which stops hypervelocity projectiles.
    uint8_t stopsHypervelocity = 0;
    int32_t penetrationCost = 0;
    uint8_t tileByte3 = 0;
};

// What the sight of the sides marks on one sub-tile: the ten seen flags of the battle map and whether the
// side's sight reaches it. Kept apart from the cells: a unit's view marks hundreds of sub-tiles far apart,
// and a tile's row of marks fills part of one cache line where its row of cells fills three.
struct tVisionMarks
{
    static constexpr int32_t kSeenFlags = 10;
    static constexpr int32_t kExploredFlag = 0;
    static constexpr int32_t kOtherSideExploredFlag = 3;

    std::array<uint8_t, kSeenFlags> seenFlags{};
    uint8_t inSideSight = 0;
};

// One sub-tile that a traced line passed or was stopped at, with what was left of the line there and the
// factor that the object or unit there applied.
struct tSightTraceStep
{
    int32_t level = 0;
    int32_t x = 0;
    int32_t y = 0;
    float sight = 1.0f;
    float factor = 1.0f;
};

struct tSubCellPosition
{
    int32_t level = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// What a line trace reports besides its answer; every member is optional (null for none).
struct tSightTraceOutput
{
    // The first unit met on the line; level -1 when none.
    int32_t* outLevel = nullptr;
    int32_t* outX = nullptr;
    int32_t* outY = nullptr;
    // A budget that penetrable objects use up; passed on by reference.
    int32_t* penetration = nullptr;
    std::vector<tSightTraceStep>* trace = nullptr;
    std::vector<tSightTraceStep>* blocks = nullptr;
    std::vector<tSubCellPosition>* penetrated = nullptr;
};

// The battle map in sub-tiles (three by three per tile, same levels) for the questions of sight: which
// sub-tiles a viewer sees from where it stands, and the seen flags of both sides kept with the save.
class CVisionGrid
{
public:
    static constexpr int32_t kSubTilesPerTile = 3;
    static constexpr int32_t kFullCircleDegrees = 360;

    CVisionGrid(int32_t width, int32_t height);

    // Appends one level of cells with their initial values.
    void AddLevel();

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    uint32_t GetLevelCount() const { return static_cast<uint32_t>(m_levels.size()); }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // The level must exist and (x, y) lie inside the grid. A cell taken for writing is copied again into the
    // field of view's own compact cells before the next field of view, so what is written through the
    // reference must be written before then.
    tVisionCell& Cell(uint32_t level, int32_t x, int32_t y)
    {
        MarkSightChanged(level, Index(x, y));
        return m_levels[level][Index(x, y)];
    }
    const tVisionCell& Cell(uint32_t level, int32_t x, int32_t y) const
    {
        return m_levels[level][Index(x, y)];
    }
    // The marks of a sub-tile, which the field of view does not read. The level must exist and (x, y) lie
    // inside the grid.
    tVisionMarks& CellMarks(uint32_t level, int32_t x, int32_t y) { return m_marks[level][Index(x, y)]; }
    const tVisionMarks& CellMarks(uint32_t level, int32_t x, int32_t y) const
    {
        return m_marks[level][Index(x, y)];
    }
    // Sets the unit standing on a sub-tile; the field of view does not read it, so its copy is left as it is.
    void SetOccupant(uint32_t level, int32_t x, int32_t y, ICombatObject* unit)
    {
        m_levels[level][Index(x, y)].occupant = unit;
    }

    int32_t GetObjectId(uint32_t level, int32_t x, int32_t y) const { return Cell(level, x, y).objectId; }
    int32_t GetCloudId(uint32_t level, int32_t x, int32_t y) const { return Cell(level, x, y).cloudId; }
    float GetCloudFactor(uint32_t level, int32_t x, int32_t y) const { return Cell(level, x, y).cloudFactor; }
    int32_t GetInteriorId(uint32_t level, int32_t x, int32_t y) const { return Cell(level, x, y).interiorId; }
    bool HasFloor(uint32_t level, int32_t x, int32_t y) const { return Cell(level, x, y).hasFloor != 0; }
    bool GetExploredFlag(uint32_t level, int32_t y, int32_t x) const
    {
        return CellMarks(level, x, y).seenFlags[tVisionMarks::kExploredFlag] != 0;
    }
    bool GetOtherSideFlag(uint32_t level, int32_t y, int32_t x) const
    {
        return CellMarks(level, x, y).seenFlags[tVisionMarks::kOtherSideExploredFlag] != 0;
    }

    // The stamp that a pass writes into the cells it reaches; the units' vision code advances it once per
    // viewer before its passes over the levels.
    int32_t GetStamp() const { return m_stamp; }
    int32_t AdvanceStamp()
    {
        // The sub-tiles keep the stamp's low byte; when it comes round again every level is cleared, so
        // that no sub-tile still holds the byte of a stamp 256 advances old.
        if (++m_stampByte == 0)
        {
            for (std::vector<uint8_t>& stamps : m_stamps)
                std::fill(stamps.begin(), stamps.end(), uint8_t{0});
            m_stampByte = 1;
        }
        return ++m_stamp;
    }
    // Whether the current stamp's passes reached the cell.
    bool IsVisible(uint32_t level, int32_t x, int32_t y) const
    {
        return m_stamps[level][Index(x, y)] == m_stampByte;
    }
    // Which of the nine sub-tiles of tile (tx, ty) the current stamp's passes reached, one bit each at the
    // index of a tile's sub-tile records (sx * 3 + sy). The tile must lie inside the grid. The walks over a
    // viewer's square ask this once per tile: nine answers without a branch each, as the tiles along the
    // edges of a view mix seen and unseen sub-tiles at no pattern a branch could learn.
    uint32_t TileStampMask(uint32_t level, int32_t tx, int32_t ty) const
    {
        const uint8_t* corner = m_stamps[level].data() + Index(kSubTilesPerTile * tx, kSubTilesPerTile * ty);
        uint32_t mask = 0;
        for (int32_t sy = 0; sy < kSubTilesPerTile; ++sy)
        {
            const uint8_t* row = corner + static_cast<size_t>(sy) * static_cast<size_t>(m_width);
            for (int32_t sx = 0; sx < kSubTilesPerTile; ++sx)
                mask |= static_cast<uint32_t>(row[sx] == m_stampByte) << (sx * kSubTilesPerTile + sy);
        }
        return mask;
    }

    // The tiles (inclusive bounds) that hold every sub-tile of the level the current stamp's passes reached,
    // clipped to the tiles of the grid: the walks over a viewer's square need not look outside them for
    // stamped sub-tiles. Before any stamp was advanced every sub-tile counts as reached: the whole grid.
    struct tTileBounds
    {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = -1;
        int32_t bottom = -1;
    };
    tTileBounds StampedTiles(uint32_t level) const;

    // Marks with the current stamp every sub-tile of the scanned level that a viewer at (x, y) of the viewer
    // level sees, facing in degrees (counter-clockwise from +x, y growing downward) with a cone in degrees,
    // within range sub-tiles and the angle interval [angleFrom, angleTo] in radians (0 to 2 pi for all
    // round). False, and nothing marked, for a missing level or a point outside the grid. Light only moves
    // outward, from offsets to those one step further, so the stamps within a range are the same whatever
    // larger range the pass has.
    bool ComputeFieldOfView(int32_t x, int32_t y, int32_t facing, int32_t cone, uint32_t viewerLevel,
                            int32_t viewerInteriorId, double range, double angleFrom, double angleTo,
                            uint32_t scannedLevel);
    // The largest squared sub-tile offset (r * r + c * c) whose distance, the square root in double
    // precision, is within the range; -1 when none is. The root is monotonic, so comparing squares in whole
    // numbers against this answers as comparing the roots against the range: a field of view reaches an
    // offset within its range exactly when its square is at most this.
    static int64_t ReachSquared(double range);

    // Whether the offset (dx, dy) lies within cone / 2 + 1 degrees of the current facing; always true when
    // the current pass's cone is all round.
    bool InCone(int32_t cone, int32_t dx, int32_t dy) const;

    // The angle of the near corner (r - 0.5, c - 0.5) of offset (r, c) = (dy, dx), from +r toward +c, in
    // 0 to 2 pi and rounded so that equal corners compare equal.
    double CornerAngle(int32_t r, int32_t c) const;
    static double NormalizeAngle(double angle);
    static double RoundAngle(double angle);
    static double IntPower(double base, int32_t exponent);

    // How much of the line of sight from the first sub-tile to the second passes: 1.0 clear down to 0.0
    // stopped; looking down several levels lifts it by up to 30 %. Use fog limits obstacles to what the
    // viewer (the unit at the start) knows; the target is the unit the line aims at (null: the one standing
    // at the end); use clouds applies smoke and other sight-reducing volumes. The lists are cleared first.
    float TraceSight(int32_t level1, int32_t x1, int32_t y1, int32_t level2, int32_t x2, int32_t y2,
                     const tSightTraceOutput& output, bool useFog, const ICombatObject* target,
                     bool useClouds) const;
    // The lift of looking down from the first level to the second, by which TraceSight multiplies a line's
    // passage: the most TraceSight gives when no cloud on the line has a factor above 1.
    static float LookDownBonus(int32_t level1, int32_t level2);
    // The same within one level. In throw mode a penetrable object always stops the line and a stop is
    // reported at the sub-tile before the obstacle, where a thrown object comes to rest; the final-object
    // check weighs the last object met once more at the end.
    float TraceSightInLevel(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            const tSightTraceOutput& output, bool useFog, const ICombatObject* target,
                            bool useClouds, bool notFirstSegment = false, bool throwMode = false,
                            bool finalObjectCheck = false) const;

    // The line of an object thrown in an arc that rises up to 1.8 levels above the straight line: what gets
    // through, or -1.0 when a floor or ceiling stops it.
    float TraceArc(int32_t level1, int32_t x1, int32_t y1, int32_t level2, int32_t x2, int32_t y2,
                   const tSightTraceOutput& output, bool useFog, bool useClouds) const;

    // The seen flags, one 16-bit word per sub-tile, level by level, row by row.
    void Save(SaveFile& file) const;
    // Reads the words back for save versions above 50 (older saves hold none). False, with a log line and
    // no flag changed, when the record is shorter than the grid needs.
    bool Load(SaveFile& file);

private:
    using tLightRange = std::pair<double, double>;

    // What the field of view reads of a cell, copied from it: a pass touches thousands of cells far apart,
    // and reading a byte of flags instead of the whole cell keeps a level's square in a few kilobytes. The
    // object id, needed only where a cell is shut, is kept apart.
    static constexpr uint8_t kSightOpen = 1;  // openness 1.0 or more and no dense cloud
    static constexpr uint8_t kSightFloor = 2; // blocks sight between this level and the one below
    // A level of compact cells, their interiors (read only across levels, so kept apart) and the cells
    // written since they were last copied.
    struct tSightLevel
    {
        std::vector<uint8_t> flags;
        std::vector<int32_t> objectIds;
        std::vector<int32_t> interiorIds;
        std::vector<uint32_t> changed;
        // More cells changed than are worth listing: the whole level is copied again.
        bool allChanged = false;
        // How many cells are not open, and how many lie in an interior: most levels have none of either,
        // and a field of view there needs no look at its cells (StampOpenGround).
        size_t shutCells = 0;
        size_t interiorCells = 0;
    };

    void MarkSightChanged(uint32_t level, size_t index)
    {
        tSightLevel& sight = m_sight[level];
        if (sight.allChanged)
            return;
        if (sight.changed.size() >= sight.flags.size() / kChangedListShare)
        {
            sight.allChanged = true;
            sight.changed.clear();
            return;
        }
        sight.changed.push_back(static_cast<uint32_t>(index));
    }
    // Brings the compact cells of every level in step with the cells.
    void RefreshSightCells();
    uint8_t SightFlags(uint32_t level, int32_t x, int32_t y) const
    {
        return m_sight[level].flags[Index(x, y)];
    }
    int32_t SightInterior(uint32_t level, int32_t x, int32_t y) const
    {
        return m_sight[level].interiorIds[Index(x, y)];
    }
    static constexpr size_t kChangedListShare = 8;

    // The field of view on open ground: the sub-tiles that a pass of these arguments takes light through and
    // those it marks, when every sub-tile it takes passes the light on, as runs of columns on rows of offsets
    // from the viewer (the viewer's own sub-tile left out). A pass elsewhere on the grid takes and marks
    // those of them that lie on the grid: light only moves outward, so no sub-tile on the grid ever gets
    // light through one off it.
    struct tOpenRun
    {
        int32_t r = 0;
        int32_t first = 0;
        int32_t last = 0;
        // Of a run taken: where the light of its first sub-tile lies in the view's taken light.
        uint32_t lightAt = 0;
    };
    struct tOpenGroundView
    {
        double range = 0.0;
        int32_t facing = 0;
        int32_t cone = 0;
        double angleFrom = 0.0;
        double angleTo = 0.0;
        std::vector<tOpenRun> taken;
        std::vector<tOpenRun> marked;
        // The rows of the runs lie from -half to half; by r + half, the first taken run of the row (one more
        // row ends the last).
        int32_t half = 0;
        std::vector<uint32_t> rowTaken;
        // The light each taken sub-tile gathers, run by run.
        std::vector<tLightRange> takenLight;
    };
    // The open ground view of the arguments, worked out by a pass over an open grid on first use. The views
    // depend on nothing but their arguments, so a thread's grids share them: a new battle's units need no
    // new ones.
    static const tOpenGroundView& OpenGroundView(double range, int32_t facing, int32_t cone, double angleFrom,
                                                 double angleTo);
    // Stamps the view's marked sub-tiles around (x, y) as the pass would when every sub-tile the view takes
    // is open and, unless sharedInterior is -1, lies outside that interior (where the pass would mark by what
    // the levels around see instead); widens the stamp bounds as the pass does. False, and nothing stamped,
    // when a taken sub-tile is not so: FindCleanGround's answer is then left for the pass.
    bool StampOpenGround(int32_t x, int32_t y, const tOpenGroundView& view, uint32_t scannedLevel,
                         int32_t sharedInterior, bool viewerStamped);
    // Where the view takes a sub-tile that does not pass the light on as on open ground (shut or, unless
    // sharedInterior is -1, in that interior), the pass differs from the view only in the sub-tiles at or
    // beyond it: light only moves outward, so a sub-tile gets its light from those between it and the viewer
    // alone. Works out, by row of the view (r + half), how many sub-tiles out from the viewer's column every
    // sub-tile still gets its light as on open ground, on the side of +c (m_cleanAfter) and of -c
    // (m_cleanBefore), the viewer's column counted on both. True when every taken sub-tile passes the light
    // on as on open ground (every limit is then the largest int32_t).
    bool FindCleanGround(int32_t x, int32_t y, const tOpenGroundView& view, uint32_t scannedLevel,
                         int32_t sharedInterior);
    // Joins the bounds of what a pass stamped on the level to those of the stamp's earlier passes.
    void JoinStampBounds(uint32_t level, bool stampedAny, int32_t left, int32_t top, int32_t right,
                         int32_t bottom);

    // Appends to the lists instead of clearing them, so that the segments of a line across levels add up.
    float WalkLine(int32_t level, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   const tSightTraceOutput& output, bool useFog, const ICombatObject* target, bool useClouds,
                   bool notFirstSegment, bool throwMode, bool finalObjectCheck) const;
    static void ClearOutput(const tSightTraceOutput& output);
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * m_width + x; }
    void PrepareTables(double range);
    // The direction of offset (dx, dy) in degrees, 0 to 360, counter-clockwise from +x with y growing
    // downward.
    static double OffsetDirection(int32_t dx, int32_t dy);
    // InCone for an offset whose direction is known.
    bool IsDirectionInCone(int32_t cone, double direction) const;
    // How far, in whole degrees, each offset's direction lies from the facing, folded to the shorter way, as
    // IsDirectionInCone measures it, held in a byte (the pass's tables stay in the nearest cache); by
    // CornerIndex. Kept for the few facings in use.
    const std::vector<uint8_t>& ConeDifferences(int32_t facing);
    // The corner table turned so that its angles run from `cut` up to cut + 2 pi instead of from 0: a light
    // whose interval crosses angle 0 is then one unbroken range. Kept for the few cuts in use.
    const std::vector<double>& CutCornerTable(double cut);

    // The corner angle from the quadrant table and its mirror images.
    double MirroredCornerAngle(int32_t r, int32_t c) const;
    size_t CornerIndex(int32_t r, int32_t c) const
    {
        return static_cast<size_t>(r + m_tableRadius) * m_tableStride +
               static_cast<size_t>(c + m_tableRadius);
    }

    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<std::vector<tVisionCell>> m_levels;
    std::vector<std::vector<tVisionMarks>> m_marks;
    std::vector<tSightLevel> m_sight;
    // Per level and sub-tile, the low byte of the stamp of the last field-of-view pass that reached it. Kept
    // apart from the cells, and a byte each, so that the passes and the walks over a viewer's square, which
    // read little else of most sub-tiles, stay in the cache.
    std::vector<std::vector<uint8_t>> m_stamps;
    int32_t m_facing = 0;
    int32_t m_cone = kFullCircleDegrees;
    uint32_t m_scannedLevel = 0;
    int32_t m_stamp = 0;
    // The low byte of the current stamp as the sub-tiles hold it, never 0 once a stamp was advanced.
    uint8_t m_stampByte = 0;
    // Per level, the sub-tiles (inclusive bounds) reached by the passes of one stamp.
    struct tStampBounds
    {
        int32_t stamp = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = -1;
        int32_t bottom = -1;
    };
    std::vector<tStampBounds> m_stampBounds;
    int32_t m_tableRadius = 0;
    int32_t m_tableSize = 0;
    int32_t m_tableStride = 0;
    std::vector<double> m_angleTable;
    std::vector<double> m_cornerTable;
    // By CornerIndex: the direction (OffsetDirection) of each offset.
    std::vector<double> m_directionTable;
    std::vector<tLightRange> m_lightTable;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> m_coneDifferences;
    std::vector<std::pair<double, std::vector<double>>> m_cutCornerTables;

    // By the light table's index, whether light waits at the offset; by row of the light table, the first
    // and last column where it waits.
    std::vector<uint8_t> m_waiting;
    std::vector<int32_t> m_rowFirst;
    std::vector<int32_t> m_rowLast;
    // By row of the light table, the greatest |c| of an offset (r, c) within the squared reach it was worked
    // out for, -1 when none is; worked out again when the reach or the tables change.
    std::vector<int32_t> m_rowReach;
    int64_t m_rowReachSquared = 0;
    // FindCleanGround's answer for the current pass.
    std::vector<int32_t> m_cleanAfter;
    std::vector<int32_t> m_cleanBefore;

    // False for the open grid the open ground views are worked out on, which itself always runs the whole
    // pass.
    bool m_openGroundShortcut = true;
};

} // namespace Skarvelans
