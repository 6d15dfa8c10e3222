#include "game/groundcombat/map/CVisionGrid.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <type_traits>

namespace Skarvelans
{
namespace
{

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int32_t kAngleDecimals = 14;
// The work tables reach this far beyond the range, so that the children of every cell in range fit.
constexpr int32_t kTableMargin = 3;
constexpr int32_t kQuarterTurn = 90;
// How many facings keep their cone differences, and how many cuts their turned corner tables.
constexpr size_t kConeDifferenceTables = 16;
// The open ground views are kept for ranges up to this many sub-tiles (a unit's sight and a lamp's light lie
// well within it); a pass of a longer one runs whole.
constexpr double kOpenGroundMaxRange = 150.0;
// How many open ground views are kept: a battle's units face eight ways with one or two cones and a few
// ranges.
constexpr size_t kOpenGroundViews = 128;
// Saves up to this version hold no seen flags.
constexpr int32_t kLastVersionWithoutSeenFlags = 50;
constexpr size_t kSeenWordBytes = 2;

int32_t WorkingCone(int32_t cone)
{
    for (int32_t working = kQuarterTurn; working < CVisionGrid::kFullCircleDegrees; working += kQuarterTurn)
    {
        if (cone <= working)
            return working;
    }
    return CVisionGrid::kFullCircleDegrees;
}

double RawCornerAngle(int32_t r, int32_t c)
{
    return CVisionGrid::RoundAngle(CVisionGrid::NormalizeAngle(std::atan2(c - 0.5, r - 0.5)));
}

int32_t Sign(int32_t value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int64_t CVisionGrid::ReachSquared(double range)
{
    if (!(range >= 0.0))
        return -1;
    auto squared = static_cast<int64_t>(std::floor(range * range));
    while (squared >= 0 && std::sqrt(static_cast<double>(squared)) > range)
        --squared;
    while (std::sqrt(static_cast<double>(squared + 1)) <= range)
        ++squared;
    return squared;
}

CVisionGrid::CVisionGrid(int32_t width, int32_t height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0))
{
}

void CVisionGrid::AddLevel()
{
    m_levels.emplace_back(static_cast<size_t>(m_width) * m_height);
    m_marks.emplace_back(static_cast<size_t>(m_width) * m_height);
    m_stamps.emplace_back(static_cast<size_t>(m_width) * m_height, 0);
    m_stampBounds.emplace_back();
    m_sight.emplace_back();
    m_sight.back().flags.resize(static_cast<size_t>(m_width) * m_height, kSightOpen);
    m_sight.back().objectIds.resize(static_cast<size_t>(m_width) * m_height, 0);
    m_sight.back().interiorIds.resize(static_cast<size_t>(m_width) * m_height, -1);
    m_sight.back().allChanged = true;
}

CVisionGrid::tTileBounds CVisionGrid::StampedTiles(uint32_t level) const
{
    constexpr int32_t kSub = kSubTilesPerTile;
    const int32_t tilesWide = m_width / kSub;
    const int32_t tilesHigh = m_height / kSub;
    if (m_stamp == 0)
        return {0, 0, tilesWide - 1, tilesHigh - 1};
    const tStampBounds& bounds = m_stampBounds[level];
    if (bounds.stamp != m_stamp || bounds.left > bounds.right)
        return {};
    return {std::max(bounds.left / kSub, 0), std::max(bounds.top / kSub, 0),
            std::min(bounds.right / kSub, tilesWide - 1), std::min(bounds.bottom / kSub, tilesHigh - 1)};
}

void CVisionGrid::RefreshSightCells()
{
    // Each cell's copy takes its old state out of the level's counts and puts its new one in.
    auto copy = [](const tVisionCell& cell, tSightLevel& sight, size_t i)
    {
        sight.shutCells -= (sight.flags[i] & kSightOpen) == 0 ? 1 : 0;
        sight.interiorCells -= sight.interiorIds[i] != -1 ? 1 : 0;
        sight.objectIds[i] = cell.objectId;
        sight.flags[i] = static_cast<uint8_t>((cell.openness >= 1.0f && cell.denseCloud == 0 ? kSightOpen : 0) |
                                              (cell.hasFloor != 0 ? kSightFloor : 0));
        sight.interiorIds[i] = cell.interiorId;
        sight.shutCells += (sight.flags[i] & kSightOpen) == 0 ? 1 : 0;
        sight.interiorCells += sight.interiorIds[i] != -1 ? 1 : 0;
    };
    for (size_t level = 0; level < m_sight.size(); ++level)
    {
        tSightLevel& sight = m_sight[level];
        const std::vector<tVisionCell>& cells = m_levels[level];
        if (sight.allChanged)
        {
            // The counts start again from the level as a whole, whatever the copies held.
            std::fill(sight.flags.begin(), sight.flags.end(), kSightOpen);
            std::fill(sight.interiorIds.begin(), sight.interiorIds.end(), -1);
            sight.shutCells = 0;
            sight.interiorCells = 0;
            for (size_t i = 0; i < cells.size(); ++i)
                copy(cells[i], sight, i);
        }
        else
        {
            for (const uint32_t i : sight.changed)
                copy(cells[i], sight, i);
        }
        sight.allChanged = false;
        sight.changed.clear();
    }
}

// --- angles ---

double CVisionGrid::IntPower(double base, int32_t exponent)
{
    const bool invert = exponent < 0;
    int64_t remaining = exponent;
    if (invert)
        remaining = -remaining;
    double result = 1.0;
    while (remaining > 0)
    {
        if (remaining & 1)
            result *= base;
        base *= base;
        remaining >>= 1;
    }
    return invert ? 1.0 / result : result;
}

double CVisionGrid::RoundAngle(double angle)
{
    // Worked out once: the field of view rounds several angles per sub-tile it reaches.
    static const double scale = IntPower(10.0, kAngleDecimals);
    return std::floor(angle * scale) / scale;
}

double CVisionGrid::NormalizeAngle(double angle)
{
    if (angle < 0.0)
        angle += kTwoPi;
    else if (angle > kTwoPi)
        angle -= kTwoPi;
    return angle;
}

void CVisionGrid::PrepareTables(double range)
{
    m_tableRadius = static_cast<int32_t>(std::floor(range)) + kTableMargin;
    m_tableSize = 2 * m_tableRadius;
    m_tableStride = m_tableSize + 1;
    m_angleTable.assign(static_cast<size_t>(m_tableStride) * m_tableStride, 0.0);
    for (int32_t i = 0; i < m_tableStride; ++i)
    {
        for (int32_t j = 0; j < m_tableStride; ++j)
            m_angleTable[static_cast<size_t>(i) * m_tableStride + j] = RawCornerAngle(i, j);
    }
    m_lightTable.assign(static_cast<size_t>(m_tableSize) * m_tableSize, tLightRange{0.0, 0.0});
    m_waiting.assign(m_lightTable.size(), 0);
    m_rowFirst.assign(static_cast<size_t>(m_tableSize), 0);
    m_rowLast.assign(static_cast<size_t>(m_tableSize), 0);
    m_rowReach.clear();
    // Every corner within the radius looked up once, so that the flood reads each with one index.
    m_cornerTable.assign(static_cast<size_t>(m_tableStride) * m_tableStride, 0.0);
    for (int32_t r = -m_tableRadius; r <= m_tableRadius; ++r)
    {
        for (int32_t c = -m_tableRadius; c <= m_tableRadius; ++c)
            m_cornerTable[CornerIndex(r, c)] = MirroredCornerAngle(r, c);
    }
    // The direction of every offset, worked out once instead of at each sub-tile of each pass.
    m_directionTable.assign(m_cornerTable.size(), 0.0);
    for (int32_t r = -m_tableRadius; r <= m_tableRadius; ++r)
    {
        for (int32_t c = -m_tableRadius; c <= m_tableRadius; ++c)
            m_directionTable[CornerIndex(r, c)] = OffsetDirection(c, r);
    }
    m_coneDifferences.clear();
    m_cutCornerTables.clear();
}

namespace
{

// The table kept for a key, made and kept on its first use. A unit faces one of a few ways, so few tables are
// in use; any other key is kept too, up to a bound.
template <class tKey, class tTable, class tMake>
const tTable& KeptTable(std::vector<std::pair<tKey, tTable>>& kept, tKey key, tMake make)
{
    for (const auto& [keptKey, table] : kept)
    {
        if (keptKey == key)
            return table;
    }
    if (kept.size() >= kConeDifferenceTables)
        kept.clear();
    kept.emplace_back(key, make());
    return kept.back().second;
}

} // namespace

const std::vector<uint8_t>& CVisionGrid::ConeDifferences(int32_t facing)
{
    return KeptTable(m_coneDifferences, facing,
                     [&]
                     {
                         std::vector<uint8_t> differences(m_directionTable.size());
                         for (size_t i = 0; i < differences.size(); ++i)
                         {
                             auto difference = static_cast<int32_t>(std::fabs(facing - m_directionTable[i]));
                             if (difference > kFullCircleDegrees / 2)
                                 difference = kFullCircleDegrees - difference;
                             // The limits compared with lie between 1 and half a turn and a degree, so a
                             // difference held within a byte's range compares with them as it would whole.
                             differences[i] = static_cast<uint8_t>(
                                 std::clamp(difference, 0, int32_t{std::numeric_limits<uint8_t>::max()}));
                         }
                         return differences;
                     });
}

const std::vector<double>& CVisionGrid::CutCornerTable(double cut)
{
    return KeptTable(m_cutCornerTables, cut,
                     [&]
                     {
                         std::vector<double> table(m_cornerTable);
                         for (double& angle : table)
                         {
                             if (angle < cut)
                                 angle += kTwoPi;
                         }
                         return table;
                     });
}

double CVisionGrid::CornerAngle(int32_t r, int32_t c) const
{
    if (std::abs(r) > m_tableRadius || std::abs(c) > m_tableRadius)
        return RawCornerAngle(r, c);
    return m_cornerTable[CornerIndex(r, c)];
}

double CVisionGrid::MirroredCornerAngle(int32_t r, int32_t c) const
{
    auto table = [this](int32_t i, int32_t j)
    { return m_angleTable[static_cast<size_t>(i) * m_tableStride + j]; };
    // The table holds the quadrant r, c >= 0; the others are its mirror images.
    if (r >= 0 && c >= 0)
        return table(r, c);
    if (r >= 0)
        return RoundAngle(kTwoPi - table(r, 1 - c));
    if (c <= 0)
        return RoundAngle(table(1 - r, 1 - c) + std::numbers::pi);
    return RoundAngle(std::numbers::pi - table(1 - r, c));
}

double CVisionGrid::OffsetDirection(int32_t dx, int32_t dy)
{
    double direction =
        std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) * 180.0 / std::numbers::pi;
    if (direction < 0.0)
        direction += kFullCircleDegrees;
    return direction;
}

bool CVisionGrid::InCone(int32_t cone, int32_t dx, int32_t dy) const
{
    if (m_cone >= kFullCircleDegrees)
        return true;
    return IsDirectionInCone(cone, OffsetDirection(dx, dy));
}

bool CVisionGrid::IsDirectionInCone(int32_t cone, double direction) const
{
    if (m_cone >= kFullCircleDegrees)
        return true;
    // The difference is cut to whole degrees before it is folded round, so one edge of the cone reaches a
    // degree further than the other; a test by cosine would lose that.
    auto difference = static_cast<int32_t>(std::fabs(m_facing - direction));
    if (difference > kFullCircleDegrees / 2)
        difference = kFullCircleDegrees - difference;
    return difference <= cone / 2 + 1;
}

// --- field of view ---

namespace
{

// The light of one field-of-view pass, with the pass's work tables held in locals: the stores of the flood
// would otherwise make the compiler load every table's address again after each one.
class tLightFlood
{
public:
    using tLightRange = std::pair<double, double>;

    int32_t tableRadius = 0;
    size_t lightStride = 0;
    tLightRange* light = nullptr;
    size_t cornerStride = 0;
    const double* corners = nullptr;
    // By the light table's index: 1 where light waits to be taken. A lit offset's light is never all zero
    // but when the pass's own interval is, so the mark and not the light says which offsets wait.
    uint8_t* waiting = nullptr;
    // By row (r + tableRadius): the least and the greatest column of the row's waiting offsets.
    int32_t* rowFirst = nullptr;
    int32_t* rowLast = nullptr;
    // What the pass would pass over unlooked at, and so never lights: off the grid, beyond the largest
    // squared offset within range (by row, the greatest column within it), or outside the working cone.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    const int32_t* rowReach = nullptr;
    bool fullCircle = true;
    // The corners are turned to run from a cut other than angle 0 (CutCornerTable).
    bool cutMoved = false;
    int32_t workingLimit = 0;
    const uint8_t* differences = nullptr;

    size_t LightIndex(int32_t r, int32_t c) const
    {
        return static_cast<size_t>(r + tableRadius) * lightStride + static_cast<size_t>(c + tableRadius);
    }
    size_t CornerIndex(int32_t r, int32_t c) const
    {
        return static_cast<size_t>(r + tableRadius) * cornerStride + static_cast<size_t>(c + tableRadius);
    }
    // The corners of the cells a pass looks at and of their edges lie within the table: the pass only
    // looks at offsets within its range, and the tables reach a margin beyond it.
    double Corner(int32_t r, int32_t c) const { return corners[CornerIndex(r, c)]; }

    // One row of the tables as the light added to it reads them, each pointer at the row's middle column.
    struct tLightRow
    {
        tLightRange* light = nullptr;
        uint8_t* waiting = nullptr;
        const uint8_t* differences = nullptr;
        int32_t* first = nullptr;
        int32_t* last = nullptr;
        // The columns on the grid and in range; none when the row is off the grid.
        int32_t low = 1;
        int32_t high = 0;
    };
    tLightRow Row(int32_t r) const
    {
        const size_t row = static_cast<size_t>(r + tableRadius);
        tLightRow walk{light + LightIndex(r, 0), waiting + LightIndex(r, 0), differences + CornerIndex(r, 0),
                       rowFirst + row, rowLast + row};
        if (y + r >= 0 && y + r < height)
        {
            walk.low = std::max(-rowReach[row], -x);
            walk.high = std::min(rowReach[row], width - 1 - x);
        }
        return walk;
    }

    bool IsPassedOver(const tLightRow& row, int32_t c) const
    {
        if (c < row.low || c > row.high)
            return true;
        return !fullCircle && row.differences[c] > workingLimit;
    }

    // The angular range of the edge between offset (r, c) and its neighbour one step (dr, dc) further out.
    tLightRange EdgeRange(int32_t r, int32_t c, int32_t dr, int32_t dc) const
    {
        double first = 0.0;
        double second = 0.0;
        if (dr != 0)
        {
            const int32_t edge = r + (dr > 0 ? 1 : 0);
            first = Corner(edge, c);
            second = Corner(edge, c + 1);
            // The edge across the +r axis straddles angle 0: its range wraps from near 2 pi to just above 0.
            if (!cutMoved && dr > 0 && c == 0)
                return {first, second};
        }
        else
        {
            const int32_t edge = c + (dc > 0 ? 1 : 0);
            first = Corner(r, edge);
            second = Corner(r + 1, edge);
        }
        return Ordered(first, second);
    }

    // The range between an edge's two corners. No edge spans half a turn: corners further apart than that lie
    // on both sides of a moved cut, and the range wraps there.
    tLightRange Ordered(double first, double second) const
    {
        const double low = std::min(first, second);
        const double high = std::max(first, second);
        if (cutMoved && high - low > std::numbers::pi)
            return {high, low};
        return {low, high};
    }

    void AddLight(const tLightRow& row, int32_t c, double low, double high)
    {
        tLightRange& stored = row.light[c];
        if (row.waiting[c] != 0)
        {
            stored = {std::min(low, stored.first), std::max(high, stored.second)};
            return;
        }
        if (IsPassedOver(row, c))
            return;
        stored = {low, high};
        row.waiting[c] = 1;
        // Compared by value: std::min's reference answer kept the bounds in memory.
        if (c < *row.first)
            *row.first = c;
        if (c > *row.last)
            *row.last = c;
    }

    void AddLightClipped(const tLightRow& row, int32_t c, const tLightRange& edge, const tLightRange& parent)
    {
        const auto [low, high] = parent;
        if (low > high)
        {
            AddLight(row, c, edge.first, edge.second);
            return;
        }
        if (edge.first > edge.second)
        {
            // A wrapped edge is [first, 2 pi] joined to [0, second].
            const bool upper = edge.first < high;
            const bool lower = edge.second > low;
            if (upper && lower)
                AddLight(row, c, std::max(low, edge.first), std::min(high, edge.second));
            else if (upper)
                AddLight(row, c, std::max(low, edge.first), high);
            else if (lower)
                AddLight(row, c, low, std::min(high, edge.second));
            return;
        }
        // Ranges that only touch at a corner pass no light, so that light does not slip between two solids
        // that meet at a corner.
        const double clippedLow = std::max(low, edge.first);
        const double clippedHigh = std::min(high, edge.second);
        if (clippedLow < clippedHigh)
            AddLight(row, c, clippedLow, clippedHigh);
    }
    // AddLightClipped for the edge between two corners of cells off both middle lines with the corners not
    // turned: neither such an edge nor such a cell's light wraps, so only their overlap is left to find.
    void AddLightClippedUnwrapped(const tLightRow& row, int32_t c, double first, double second,
                                  const tLightRange& parent)
    {
        const double clippedLow = std::max(parent.first, std::min(first, second));
        const double clippedHigh = std::min(parent.second, std::max(first, second));
        if (clippedLow < clippedHigh)
            AddLight(row, c, clippedLow, clippedHigh);
    }
    void AddLightClipped(int32_t r, int32_t c, const tLightRange& edge, const tLightRange& parent)
    {
        AddLightClipped(Row(r), c, edge, parent);
    }
};

} // namespace

// Flattened: the edge and light helpers it calls per cell cost more in calls than in work.
[[gnu::flatten]] bool CVisionGrid::ComputeFieldOfView(int32_t x, int32_t y, int32_t facing, int32_t cone,
                                                      uint32_t viewerLevel, int32_t viewerInteriorId,
                                                      double range, double angleFrom, double angleTo,
                                                      uint32_t scannedLevel)
{
    if (viewerLevel >= m_levels.size() || scannedLevel >= m_levels.size() || !Contains(x, y))
        return false;
    // Children of the cells in range lie one step further out; they need the full margin inside the tables.
    const double tableRange = std::max(range, 0.0);
    if (m_tableRadius < static_cast<int32_t>(std::floor(tableRange)) + kTableMargin)
        PrepareTables(tableRange);
    m_scannedLevel = scannedLevel;
    m_facing = facing;
    m_cone = cone;
    const int32_t workingCone = WorkingCone(cone);
    const std::vector<uint8_t>& differences = ConeDifferences(facing);
    const bool fullCircle = cone >= kFullCircleDegrees;
    const int32_t coneLimit = cone / 2 + 1;
    RefreshSightCells();

    tLightFlood flood;
    flood.tableRadius = m_tableRadius;
    flood.lightStride = static_cast<size_t>(m_tableSize);
    flood.light = m_lightTable.data();
    flood.cornerStride = static_cast<size_t>(m_tableStride);
    flood.corners = m_cornerTable.data();
    flood.waiting = m_waiting.data();
    std::fill(m_rowFirst.begin(), m_rowFirst.end(), std::numeric_limits<int32_t>::max());
    std::fill(m_rowLast.begin(), m_rowLast.end(), std::numeric_limits<int32_t>::min());
    flood.rowFirst = m_rowFirst.data();
    flood.rowLast = m_rowLast.data();
    flood.x = x;
    flood.y = y;
    flood.width = m_width;
    flood.height = m_height;
    const int64_t reachSquared = ReachSquared(range);
    if (m_rowReach.size() != m_rowFirst.size() || m_rowReachSquared != reachSquared)
    {
        m_rowReachSquared = reachSquared;
        m_rowReach.resize(m_rowFirst.size());
        for (size_t row = 0; row < m_rowReach.size(); ++row)
        {
            const int64_t r = static_cast<int64_t>(row) - m_tableRadius;
            const int64_t left = reachSquared - r * r;
            auto reach =
                static_cast<int64_t>(left < 0 ? -1.0 : std::floor(std::sqrt(static_cast<double>(left))));
            while (reach >= 0 && reach * reach > left)
                --reach;
            while (left >= 0 && (reach + 1) * (reach + 1) <= left)
                ++reach;
            m_rowReach[row] = static_cast<int32_t>(reach);
        }
    }
    flood.rowReach = m_rowReach.data();
    flood.fullCircle = fullCircle;
    flood.workingLimit = workingCone / 2 + 1;
    flood.differences = differences.data();

    uint8_t* const stamps = m_stamps[scannedLevel].data();
    const uint8_t stampByte = m_stampByte;
    // The bounds of what this pass stamps, joined to those of the stamp's earlier passes at the end.
    int32_t stampedLeft = x;
    int32_t stampedTop = y;
    int32_t stampedRight = x;
    int32_t stampedBottom = y;
    bool stampedAny = false;
    if (scannedLevel == viewerLevel || SightInterior(scannedLevel, x, y) == -1)
    {
        stamps[Index(x, y)] = stampByte;
        stampedAny = true;
    }

    const int32_t viewerObject = m_sight[scannedLevel].objectIds[Index(x, y)];
    bool outdoors = false;
    int32_t columnInterior = -1;
    if (viewerInteriorId == -1)
    {
        for (int32_t level = static_cast<int32_t>(viewerLevel); level >= 0 && columnInterior == -1; --level)
            columnInterior = SightInterior(static_cast<uint32_t>(level), x, y);
        outdoors = viewerLevel == 0 || columnInterior == -1;
    }
    // Where every sub-tile the pass would take passes the light on, it marks the same sub-tiles as on open
    // ground. Off the viewer's level inside a building, it marks those in the building by what the levels
    // around see instead.
    const tOpenGroundView* openView = nullptr;
    if (m_openGroundShortcut && range >= 0.0 && range <= kOpenGroundMaxRange)
    {
        const bool sameMarks = scannedLevel == viewerLevel || outdoors;
        const int32_t sharedInterior =
            sameMarks ? -1 : (viewerInteriorId != -1 ? viewerInteriorId : columnInterior);
        openView = &OpenGroundView(range, facing, cone, angleFrom, angleTo);
        if (StampOpenGround(x, y, *openView, scannedLevel, sharedInterior, stampedAny))
            return true;
    }

    const bool below = scannedLevel < viewerLevel;
    const uint32_t adjacentLevel = below ? scannedLevel + 1 : (scannedLevel > 0 ? scannedLevel - 1 : 0);
    const uint32_t floorLevel = below ? scannedLevel + 1 : scannedLevel;

    auto visibleAndOpen = [&](uint32_t level, int32_t cx, int32_t cy)
    { return IsVisible(level, cx, cy) && (SightFlags(level, cx, cy) & kSightOpen) != 0; };
    // From above, light falls through a column that the viewer's own level sees and no floor closes.
    auto seenFromAbove = [&](int32_t cx, int32_t cy)
    {
        if (!below || !visibleAndOpen(viewerLevel, cx, cy))
            return false;
        for (uint32_t level = viewerLevel; level > scannedLevel; --level)
        {
            if ((SightFlags(level, cx, cy) & kSightFloor) != 0)
                return false;
        }
        return true;
    };

    tLightRange interval{angleFrom, angleTo};
    // A light's cone that crosses angle 0 (an interval below 0 or beyond 2 pi) is measured against corners
    // cut opposite its middle instead, where it does not wrap; clipped against the plain corners, the part
    // beyond the wrap would be lost.
    const double width = angleTo - angleFrom;
    if ((angleFrom < 0.0 || angleTo > kTwoPi) && width > 0.0 && width < kTwoPi)
    {
        double cut = std::fmod(angleFrom + width / 2.0 + std::numbers::pi, kTwoPi);
        if (cut < 0.0)
            cut += kTwoPi;
        double from = std::fmod(angleFrom - cut, kTwoPi);
        if (from < 0.0)
            from += kTwoPi;
        from += cut;
        interval = {from, from + width};
        flood.corners = CutCornerTable(cut).data();
        flood.cutMoved = true;
    }
    // Where the pass takes its sub-tiles as on open ground, it stamps the view's marks and hands the view's
    // light on to the sub-tiles beyond, which alone it floods: each sub-tile's light is the least and
    // greatest of what came, in whatever order, and those taken as on open ground are never lit again.
    const int32_t openHalf = openView ? openView->half : 0;
    auto clean = [&](int32_t r, int32_t c)
    {
        if (!openView || r < -openHalf || r > openHalf)
            return false;
        const auto row = static_cast<size_t>(r + openHalf);
        return c >= 0 ? c < m_cleanAfter[row] : -c < m_cleanBefore[row];
    };
    auto handOn = [&](int32_t r, int32_t c, int32_t dr, int32_t dc, const tLightRange& light)
    {
        if (!clean(r + dr, c + dc))
            flood.AddLightClipped(r + dr, c + dc, flood.EdgeRange(r, c, dr, dc), light);
    };
    handOn(0, 0, 1, 0, interval);
    handOn(0, 0, 0, 1, interval);
    handOn(0, 0, -1, 0, interval);
    handOn(0, 0, 0, -1, interval);
    // The farthest rows below and above the viewer's that the view's light was handed on to.
    int32_t handedBelow = 0;
    int32_t handedAbove = 0;
    if (openView)
    {
        const tOpenGroundView& view = *openView;
        for (const tOpenRun& run : view.marked)
        {
            const int32_t row = y + run.r;
            const auto at = static_cast<size_t>(run.r + openHalf);
            const int32_t from = std::max({run.first, -x, 1 - m_cleanBefore[at]});
            const int32_t to = std::min({run.last, m_width - 1 - x, m_cleanAfter[at] - 1});
            if (row < 0 || row >= m_height || from > to)
                continue;
            std::fill_n(stamps + Index(x + from, row), static_cast<size_t>(to - from + 1), stampByte);
            stampedAny = true;
            stampedLeft = std::min(stampedLeft, x + from);
            stampedRight = std::max(stampedRight, x + to);
            stampedTop = std::min(stampedTop, row);
            stampedBottom = std::max(stampedBottom, row);
        }
        // A sub-tile taken as on open ground hands its light on as the pass would have: an axis one three
        // ways, any other one out along its row and its column.
        auto handOnFrom = [&](int32_t r, int32_t c, const tLightRange& light)
        {
            const int32_t sr = Sign(r);
            const int32_t sc = Sign(c);
            if (r == 0 || c == 0)
            {
                handOn(r, c, sr, sc, light);
                handOn(r, c, sc, sr, light);
                handOn(r, c, -sc, -sr, light);
            }
            else
            {
                handOn(r, c, sr, 0, light);
                handOn(r, c, 0, sc, light);
            }
        };
        // Only the sub-tiles next to those beyond the clean ground hand any light on to them: on each side,
        // those from one short of the row's limit, or from the next row's limit when nearer, to the row's.
        for (int32_t r = -openHalf; r <= openHalf; ++r)
        {
            const int32_t row = y + r;
            const auto at = static_cast<size_t>(r + openHalf);
            const uint32_t firstRun = view.rowTaken[at];
            const uint32_t endRun = view.rowTaken[at + 1];
            if (row < 0 || row >= m_height || firstRun == endRun)
                continue;
            auto nextLimit = [&](const std::vector<int32_t>& limits)
            {
                if (r == 0)
                    return std::min(limits[at - 1], limits[at + 1]);
                if (r == -openHalf || r == openHalf)
                    return limits[at];
                return limits[r > 0 ? at + 1 : at - 1];
            };
            const int32_t afterLimit = m_cleanAfter[at];
            const int32_t beforeLimit = m_cleanBefore[at];
            if (afterLimit <= 0)
                continue;
            const int32_t afterFrom = std::max(1, std::min(afterLimit - 1, nextLimit(m_cleanAfter)));
            const int32_t beforeFrom = std::max(1, std::min(beforeLimit - 1, nextLimit(m_cleanBefore)));
            for (uint32_t k = firstRun; k < endRun; ++k)
            {
                const tOpenRun& run = view.taken[k];
                auto handOnRun = [&](int32_t from, int32_t to)
                {
                    from = std::max({from, run.first, -x});
                    to = std::min({to, run.last, m_width - 1 - x});
                    for (int32_t c = from; c <= to; ++c)
                        handOnFrom(r, c, view.takenLight[run.lightAt + static_cast<uint32_t>(c - run.first)]);
                };
                // The viewer's column hands light to both sides.
                handOnRun(0, 0);
                handOnRun(afterFrom, afterLimit - 1);
                handOnRun(1 - beforeLimit, -beforeFrom);
            }
        }
        for (int32_t r = openHalf; r > 0 && handedBelow == 0; --r)
        {
            if (flood.rowFirst[static_cast<size_t>(r + flood.tableRadius)] <=
                flood.rowLast[static_cast<size_t>(r + flood.tableRadius)])
                handedBelow = r;
        }
        for (int32_t r = openHalf; r > 0 && handedAbove == 0; --r)
        {
            if (flood.rowFirst[static_cast<size_t>(flood.tableRadius - r)] <=
                flood.rowLast[static_cast<size_t>(flood.tableRadius - r)])
                handedAbove = r;
        }
    }

    const uint8_t* const scanned = m_sight[scannedLevel].flags.data();
    const int32_t* const scannedObjects = m_sight[scannedLevel].objectIds.data();
    // A shut cell still passes the light when it is the viewer's own object.
    auto openOrOwn = [&](uint8_t flags, size_t index)
    { return (flags & kSightOpen) != 0 || scannedObjects[index] == viewerObject; };
    // Takes the light waiting at an offset: marks the cell and, when it passes the light, hands it on to the
    // cells one step further out.
    // The cells of a row off the middle row light the next cell out in the row (here) and in their column
    // (beyond); the edges between lie on the corners of the row, the next row and the row across.
    struct tRowWalk
    {
        tLightFlood::tLightRow here;
        tLightFlood::tLightRow beyond;
        const double* rowCorners = nullptr;
        const double* nextRowCorners = nullptr;
        const double* acrossCorners = nullptr;
        // The grid index of the row's cell in the viewer's column: a cell's index is this plus its offset,
        // without a product per cell.
        ptrdiff_t gridRow = 0;
        int32_t sr = 0;
        // The least and greatest column of the row's marked cells.
        int32_t markedFirst = std::numeric_limits<int32_t>::max();
        int32_t markedLast = std::numeric_limits<int32_t>::min();
    };
    // Light only waits within the working cone; when the cone reaches as far, every lit cell is in it.
    const bool markAllLit = fullCircle || coneLimit >= flood.workingLimit;
    // Whether the viewer stands on the scanned level, and whether every lit cell is marked, hold for the
    // whole pass: the walk is laid out for each case (kSameLevel, kMarkAllLit), so that no cell tests them.
    auto floodRows = [&](auto kSameLevel, auto kMarkAllLit)
    {
        // The sign of c comes from the column walk, that of r with the row. The walks over the cells off both
        // the middle row and the middle column, which are most cells, name their side of the middle column as
        // a constant (kOffAxisSide), so that the work of an axis cell and the sign drop out of them; 0 is any
        // cell. Those walks also say whether the corners are the plain ones (kPlainCorners), which no light
        // off the middle lines wraps across.
        auto take = [&](tRowWalk& walk, int32_t r, int32_t c, int32_t sideOfMiddle, auto kOffAxisSide,
                        auto kPlainCorners)
        {
            constexpr int32_t kSide = decltype(kOffAxisSide)::value;
            const int32_t sc = kSide != 0 ? kSide : sideOfMiddle;
            walk.here.waiting[c] = 0;
            const tLightRange lit = walk.here.light[c];
            // Waiting offsets lie within the tables, on the grid, in range and in the working cone: light is
            // only ever added there.
            const int32_t cx = x + c;
            const int32_t cy = y + r;
            const auto index = static_cast<size_t>(walk.gridRow + c);
            const uint8_t cell = scanned[index];
            bool mark = decltype(kMarkAllLit)::value || walk.here.differences[c] <= coneLimit;
            bool passes = false;
            if constexpr (decltype(kSameLevel)::value)
                passes = openOrOwn(cell, index);
            else if (outdoors)
                passes = openOrOwn(cell, index) || seenFromAbove(cx, cy);
            else if ((viewerInteriorId != -1 && SightInterior(scannedLevel, cx, cy) == viewerInteriorId) ||
                     (columnInterior != -1 && SightInterior(scannedLevel, cx, cy) == columnInterior))
            {
                mark = IsVisible(viewerLevel, cx, cy) && IsVisible(adjacentLevel, cx, cy) &&
                       (SightFlags(floorLevel, cx, cy) & kSightFloor) == 0;
                passes = visibleAndOpen(viewerLevel, cx, cy) || visibleAndOpen(scannedLevel, cx, cy) ||
                         visibleAndOpen(adjacentLevel, cx, cy);
            }
            else
                passes = (cell & kSightOpen) != 0 || seenFromAbove(cx, cy);
            // A solid cell is seen even though it stops the light.
            if (mark)
            {
                stamps[index] = stampByte;
                if (c < walk.markedFirst)
                    walk.markedFirst = c;
                if (c > walk.markedLast)
                    walk.markedLast = c;
            }
            if (!passes)
                return;

            const int32_t sr = walk.sr;
            if (kSide == 0 && (r == 0 || c == 0))
            {
                // An axis cell lights the next cell out along the axis and the two beside it.
                const int32_t ar = sr != 0 ? sr : 0;
                const int32_t ac = sc != 0 ? sc : 0;
                flood.AddLightClipped(r + ar, c + ac, flood.EdgeRange(r, c, ar, ac), lit);
                flood.AddLightClipped(r + ac, c + ar, flood.EdgeRange(r, c, ac, ar), lit);
                flood.AddLightClipped(r - ac, c - ar, flood.EdgeRange(r, c, -ac, -ar), lit);
            }
            else
            {
                // EdgeRange(r, c, sr, 0) and EdgeRange(r, c, 0, sc) read from the row's corners.
                const double acrossFirst = walk.acrossCorners[c];
                const double acrossSecond = walk.acrossCorners[c + 1];
                const int32_t edge = c + (sc > 0 ? 1 : 0);
                const double alongFirst = walk.rowCorners[edge];
                const double alongSecond = walk.nextRowCorners[edge];
                if constexpr (decltype(kPlainCorners)::value && kSide != 0)
                {
                    flood.AddLightClippedUnwrapped(walk.beyond, c, acrossFirst, acrossSecond, lit);
                    flood.AddLightClippedUnwrapped(walk.here, c + sc, alongFirst, alongSecond, lit);
                }
                else
                {
                    flood.AddLightClipped(walk.beyond, c, flood.Ordered(acrossFirst, acrossSecond), lit);
                    flood.AddLightClipped(walk.here, c + sc, flood.Ordered(alongFirst, alongSecond), lit);
                }
            }
        };
        // Light only ever moves one step further out, to the next row from the middle row or along its own
        // row away from the middle column. The offsets are taken row by row from the middle outward, each row
        // from the middle column outward both ways, so that all of an offset's light has come before it is
        // taken, and a row's cells, its stamps and its light lie side by side in memory. The light an offset
        // gathers is the least and greatest of what came, in whatever order, so what the pass marks is the
        // same as in any order that takes an offset after those that light it. One loop walks them all, so
        // that the work of an offset is laid out once.
        int32_t r = 0;
        int32_t rowStep = 1;
        for (;;)
        {
            const size_t row = static_cast<size_t>(r + flood.tableRadius);
            if (flood.rowFirst[row] <= flood.rowLast[row])
            {
                const int32_t sr = Sign(r);
                tRowWalk walk;
                walk.here = flood.Row(r);
                walk.beyond = flood.Row(r + sr);
                walk.rowCorners = flood.corners + flood.CornerIndex(r, 0);
                walk.nextRowCorners = flood.corners + flood.CornerIndex(r + 1, 0);
                walk.acrossCorners = flood.corners + flood.CornerIndex(r + (sr > 0 ? 1 : 0), 0);
                walk.gridRow = static_cast<ptrdiff_t>(Index(x, y + r));
                walk.sr = sr;
                // Columns 0, 1, 2 ... to the last, then -1, -2 ... to the first; taking one may push its
                // row's last or first column further out. Off the middle row, a cell beside the middle column
                // adds light to its own row and the next only, so once the middle column's cell is taken the
                // bounds of those two rows are kept in locals and written back after the row.
                int32_t c = 0;
                const size_t beyondRow = static_cast<size_t>(r + sr + flood.tableRadius);
                int32_t hereFirst = 0;
                int32_t hereLast = 0;
                int32_t beyondFirst = 0;
                int32_t beyondLast = 0;
                if (r != 0)
                {
                    if (walk.here.waiting[0] != 0)
                        take(walk, r, 0, 0, std::integral_constant<int32_t, 0>{}, std::false_type{});
                    hereFirst = flood.rowFirst[row];
                    hereLast = flood.rowLast[row];
                    beyondFirst = flood.rowFirst[beyondRow];
                    beyondLast = flood.rowLast[beyondRow];
                    walk.here.first = &hereFirst;
                    walk.here.last = &hereLast;
                    walk.beyond.first = &beyondFirst;
                    walk.beyond.last = &beyondLast;
                    c = 1;
                }
                using tAnyCell = std::integral_constant<int32_t, 0>;
                if (r == 0)
                {
                    for (; c <= *walk.here.last; ++c)
                    {
                        if (walk.here.waiting[c] != 0)
                            take(walk, r, c, c == 0 ? 0 : 1, tAnyCell{}, std::false_type{});
                    }
                    for (c = -1; c >= *walk.here.first; --c)
                    {
                        if (walk.here.waiting[c] != 0)
                            take(walk, r, c, -1, tAnyCell{}, std::false_type{});
                    }
                }
                else
                {
                    auto walkSides = [&](auto kPlainCorners)
                    {
                        for (; c <= hereLast; ++c)
                        {
                            if (walk.here.waiting[c] != 0)
                                take(walk, r, c, 1, std::integral_constant<int32_t, 1>{}, kPlainCorners);
                        }
                        for (c = -1; c >= hereFirst; --c)
                        {
                            if (walk.here.waiting[c] != 0)
                                take(walk, r, c, -1, std::integral_constant<int32_t, -1>{}, kPlainCorners);
                        }
                    };
                    if (flood.cutMoved)
                        walkSides(std::false_type{});
                    else
                        walkSides(std::true_type{});
                }
                if (r != 0)
                {
                    flood.rowFirst[row] = hereFirst;
                    flood.rowLast[row] = hereLast;
                    flood.rowFirst[beyondRow] = beyondFirst;
                    flood.rowLast[beyondRow] = beyondLast;
                }
                if (walk.markedFirst <= walk.markedLast)
                {
                    stampedAny = true;
                    stampedLeft = std::min(stampedLeft, x + walk.markedFirst);
                    stampedRight = std::max(stampedRight, x + walk.markedLast);
                    stampedTop = std::min(stampedTop, y + r);
                    stampedBottom = std::max(stampedBottom, y + r);
                }
            }
            else if (r != 0 && (rowStep > 0 ? r >= handedBelow : -r >= handedAbove))
            {
                // Nothing reaches the rows further out than an unlit row but the light handed on from the
                // clean ground.
                if (rowStep < 0)
                    break;
                rowStep = -1;
                r = 0;
            }
            r += rowStep;
        }
    };
    if (scannedLevel == viewerLevel)
    {
        if (markAllLit)
            floodRows(std::true_type{}, std::true_type{});
        else
            floodRows(std::true_type{}, std::false_type{});
    }
    else if (markAllLit)
        floodRows(std::false_type{}, std::true_type{});
    else
        floodRows(std::false_type{}, std::false_type{});
    JoinStampBounds(scannedLevel, stampedAny, stampedLeft, stampedTop, stampedRight, stampedBottom);
    return true;
}

void CVisionGrid::JoinStampBounds(uint32_t level, bool stampedAny, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom)
{
    tStampBounds& bounds = m_stampBounds[level];
    if (bounds.stamp != m_stamp)
        bounds = tStampBounds{m_stamp, 0, 0, -1, -1};
    if (!stampedAny)
        return;
    if (bounds.left > bounds.right)
        bounds = tStampBounds{m_stamp, left, top, right, bottom};
    else
        bounds = tStampBounds{m_stamp, std::min(bounds.left, left), std::min(bounds.top, top),
                              std::max(bounds.right, right), std::max(bounds.bottom, bottom)};
}

// --- open ground ---

const CVisionGrid::tOpenGroundView& CVisionGrid::OpenGroundView(double range, int32_t facing, int32_t cone,
                                                                double angleFrom, double angleTo)
{
    thread_local std::vector<tOpenGroundView> views;
    thread_local std::unique_ptr<CVisionGrid> openGrid;
    for (const tOpenGroundView& view : views)
    {
        if (view.range == range && view.facing == facing && view.cone == cone && view.angleFrom == angleFrom &&
            view.angleTo == angleTo)
            return view;
    }
    if (views.size() >= kOpenGroundViews)
        views.clear();
    // The open grid reaches a sub-tile beyond the range all round: no pass on it is clipped.
    const int32_t half = static_cast<int32_t>(std::floor(range)) + 1;
    const int32_t side = 2 * half + 1;
    if (!openGrid || openGrid->GetWidth() < side)
    {
        openGrid = std::make_unique<CVisionGrid>(side, side);
        openGrid->m_openGroundShortcut = false;
        openGrid->AddLevel();
    }
    CVisionGrid& open = *openGrid;
    const int32_t middle = open.GetWidth() / 2;
    tOpenGroundView view{range, facing, cone, angleFrom, angleTo, {}, {}, 0, {}, {}};
    // The light of a pass goes through every sub-tile of its working cone that it reaches, whatever its cone,
    // and it marks those of them within its cone: one pass with the working cone as its cone takes and marks
    // every sub-tile the view takes, and those within the cone's limit of the facing are the ones it marks.
    const int32_t workingCone = WorkingCone(cone);
    open.AdvanceStamp();
    open.ComputeFieldOfView(middle, middle, facing, workingCone, 0, -1, range, angleFrom, angleTo, 0);
    const std::vector<uint8_t>& differences = open.ConeDifferences(facing);
    const int32_t coneLimit = cone / 2 + 1;
    const bool markAllLit = cone >= kFullCircleDegrees || coneLimit >= workingCone / 2 + 1;
    auto stampedRuns = [&](bool marked, std::vector<tOpenRun>& runs)
    {
        for (int32_t r = -half; r <= half; ++r)
        {
            bool inRun = false;
            for (int32_t c = -half; c <= half + 1; ++c)
            {
                const bool stamped = c <= half && !(r == 0 && c == 0) &&
                                     open.IsVisible(0, middle + c, middle + r) &&
                                     (!marked || markAllLit || differences[open.CornerIndex(r, c)] <= coneLimit);
                if (stamped && !inRun)
                    runs.push_back(tOpenRun{r, c, c});
                else if (stamped)
                    runs.back().last = c;
                inRun = stamped;
            }
        }
    };
    stampedRuns(true, view.marked);
    stampedRuns(false, view.taken);
    // Each taken sub-tile's light stays in the table after the pass: it is only ever added to before the
    // sub-tile is taken.
    view.half = half;
    view.rowTaken.assign(static_cast<size_t>(2 * half + 2), 0);
    uint32_t run = 0;
    for (int32_t row = 0; row <= 2 * half + 1; ++row)
    {
        while (run < view.taken.size() && view.taken[run].r + half < row)
            ++run;
        view.rowTaken[static_cast<size_t>(row)] = run;
    }
    for (tOpenRun& taken : view.taken)
    {
        taken.lightAt = static_cast<uint32_t>(view.takenLight.size());
        const size_t rowAt = static_cast<size_t>(taken.r + open.m_tableRadius) * static_cast<size_t>(open.m_tableSize);
        for (int32_t c = taken.first; c <= taken.last; ++c)
            view.takenLight.push_back(open.m_lightTable[rowAt + static_cast<size_t>(c + open.m_tableRadius)]);
    }
    views.push_back(std::move(view));
    return views.back();
}

bool CVisionGrid::StampOpenGround(int32_t x, int32_t y, const tOpenGroundView& view, uint32_t scannedLevel,
                                  int32_t sharedInterior, bool viewerStamped)
{
    const tSightLevel& sight = m_sight[scannedLevel];
    // The columns of a run that lie on the grid, as (first, count); count 0 when none does.
    auto onGrid = [&](const tOpenRun& run) -> std::pair<size_t, size_t>
    {
        const int32_t row = y + run.r;
        const int32_t from = std::max(x + run.first, 0);
        const int32_t to = std::min(x + run.last, m_width - 1);
        if (row < 0 || row >= m_height || from > to)
            return {0, 0};
        return {Index(from, row), static_cast<size_t>(to - from + 1)};
    };
    // A level with no shut sub-tile and none in the interior passes the light on everywhere.
    const bool checkOpen = sight.shutCells != 0;
    const bool checkInterior = sharedInterior != -1 && sight.interiorCells != 0;
    if ((checkOpen || checkInterior) && !FindCleanGround(x, y, view, scannedLevel, sharedInterior))
        return false;
    uint8_t* const stamps = m_stamps[scannedLevel].data();
    int32_t left = x;
    int32_t top = y;
    int32_t right = x;
    int32_t bottom = y;
    bool stampedAny = viewerStamped;
    for (const tOpenRun& run : view.marked)
    {
        const auto [at, count] = onGrid(run);
        if (count == 0)
            continue;
        std::fill_n(stamps + at, count, m_stampByte);
        const auto column = static_cast<int32_t>(at % static_cast<size_t>(m_width));
        stampedAny = true;
        left = std::min(left, column);
        right = std::max(right, column + static_cast<int32_t>(count) - 1);
        top = std::min(top, y + run.r);
        bottom = std::max(bottom, y + run.r);
    }
    JoinStampBounds(scannedLevel, stampedAny, left, top, right, bottom);
    return true;
}

bool CVisionGrid::FindCleanGround(int32_t x, int32_t y, const tOpenGroundView& view, uint32_t scannedLevel,
                                  int32_t sharedInterior)
{
    constexpr int32_t kNone = std::numeric_limits<int32_t>::max();
    const tSightLevel& sight = m_sight[scannedLevel];
    const uint8_t* const flags = sight.flags.data();
    const int32_t* const interiors = sight.interiorIds.data();
    const int32_t half = view.half;
    const auto rows = static_cast<size_t>(2 * half + 1);
    m_cleanAfter.resize(rows);
    m_cleanBefore.resize(rows);
    const bool checkInterior = sharedInterior != -1 && sight.interiorCells != 0;
    // The first (or, going down, last) index from first to last whose sub-tile does not pass the light on;
    // -1 when none. Without interiors to check, eight open flags are tested at once: most of a view's
    // sub-tiles pass the light on, and a shut one found within a word is looked for byte by byte.
    constexpr size_t kWord = sizeof(uint64_t);
    constexpr uint64_t kOpenBytes = 0x0101010101010101ull * kSightOpen;
    auto passesOn = [&](ptrdiff_t index)
    { return (flags[index] & kSightOpen) != 0 && !(checkInterior && interiors[index] == sharedInterior); };
    auto shutWord = [&](ptrdiff_t index)
    {
        uint64_t word = 0;
        std::memcpy(&word, flags + index, kWord);
        return (~word & kOpenBytes) != 0;
    };
    auto firstShut = [&](ptrdiff_t first, ptrdiff_t last) -> ptrdiff_t
    {
        ptrdiff_t at = first;
        if (!checkInterior)
        {
            constexpr auto kAhead = static_cast<ptrdiff_t>(kWord) - 1;
            while (at + kAhead <= last && !shutWord(at))
                at += static_cast<ptrdiff_t>(kWord);
        }
        for (; at <= last; ++at)
        {
            if (!passesOn(at))
                return at;
        }
        return -1;
    };
    auto lastShut = [&](ptrdiff_t first, ptrdiff_t last) -> ptrdiff_t
    {
        ptrdiff_t at = last;
        if (!checkInterior)
        {
            constexpr auto kBack = static_cast<ptrdiff_t>(kWord) - 1;
            while (at - kBack >= first && !shutWord(at - kBack))
                at -= static_cast<ptrdiff_t>(kWord);
        }
        for (; at >= first; --at)
        {
            if (!passesOn(at))
                return at;
        }
        return -1;
    };
    // A sub-tile gets its light through the rows between it and the viewer's on its side of the viewer's
    // column: each row's limit is the nearer of its own nearest sub-tile that does not pass the light on and
    // the limit of the row one nearer the viewer's. The rows go from the viewer's outward, so that a row is
    // only looked at within that nearer row's limit; only sub-tiles on the grid are ever taken.
    bool clean = true;
    auto findRow = [&](int32_t r, int32_t after, int32_t before)
    {
        const auto at = static_cast<size_t>(r + half);
        const int32_t row = y + r;
        if (row >= 0 && row < m_height)
        {
            const auto middle = static_cast<ptrdiff_t>(Index(x, row));
            for (uint32_t k = view.rowTaken[at]; k < view.rowTaken[at + 1]; ++k)
            {
                const tOpenRun& run = view.taken[k];
                const int32_t from = std::max(run.first, -x);
                const int32_t to = std::min(run.last, m_width - 1 - x);
                const int32_t afterFrom = std::max(from, 0);
                const int32_t afterTo = std::min(to, after - 1);
                if (afterFrom <= afterTo)
                {
                    const ptrdiff_t shut = firstShut(middle + afterFrom, middle + afterTo);
                    if (shut >= 0)
                        after = static_cast<int32_t>(shut - middle);
                }
                const int32_t beforeFrom = std::max(from, 1 - before);
                const int32_t beforeTo = std::min(to, 0);
                if (beforeFrom <= beforeTo)
                {
                    const ptrdiff_t shut = lastShut(middle + beforeFrom, middle + beforeTo);
                    if (shut >= 0)
                        before = static_cast<int32_t>(middle - shut);
                }
            }
        }
        m_cleanAfter[at] = after;
        m_cleanBefore[at] = before;
        clean = clean && after == kNone && before == kNone;
    };
    findRow(0, kNone, kNone);
    const auto middleRow = static_cast<size_t>(half);
    for (int32_t r = 1; r <= half; ++r)
        findRow(r, m_cleanAfter[middleRow + r - 1], m_cleanBefore[middleRow + r - 1]);
    for (int32_t r = 1; r <= half; ++r)
        findRow(-r, m_cleanAfter[middleRow - r + 1], m_cleanBefore[middleRow - r + 1]);
    return clean;
}

// --- save record ---

void CVisionGrid::Save(SaveFile& file) const
{
    for (const std::vector<tVisionMarks>& level : m_marks)
    {
        std::vector<uint8_t> words;
        words.reserve(level.size() * kSeenWordBytes);
        for (const tVisionMarks& marks : level)
        {
            uint16_t word = 0;
            for (int32_t flag = 0; flag < tVisionMarks::kSeenFlags; ++flag)
                word |= static_cast<uint16_t>((marks.seenFlags[flag] ? 1u : 0u) << flag);
            words.push_back(static_cast<uint8_t>(word & 0xFF));
            words.push_back(static_cast<uint8_t>(word >> 8));
        }
        file.WriteBytes(words.data(), words.size());
    }
}

bool CVisionGrid::Load(SaveFile& file)
{
    if (file.version <= kLastVersionWithoutSeenFlags)
        return true;
    const uint64_t needed = static_cast<uint64_t>(m_marks.size()) * m_width * m_height * kSeenWordBytes;
    std::vector<uint8_t> words(needed);
    if (file.BytesLeft() < needed || !file.ReadBytes(words.data(), words.size()))
    {
        KW50::LogWrite("Saved vision grid: the seen flags are cut short; the battle cannot be loaded.");
        return false;
    }
    size_t at = 0;
    for (std::vector<tVisionMarks>& level : m_marks)
    {
        for (tVisionMarks& marks : level)
        {
            const auto word = static_cast<uint16_t>(words[at] | (words[at + 1] << 8));
            at += kSeenWordBytes;
            for (int32_t flag = 0; flag < tVisionMarks::kSeenFlags; ++flag)
                marks.seenFlags[flag] = static_cast<uint8_t>((word >> flag) & 1u);
        }
    }
    return true;
}

} // namespace Skarvelans
