/*
 * Finds which outer walls of a base are closed, cuts breaches into them and sizes the battle map
 * around the result. Each building's sides are compared with its neighbours; the stretches left
 * uncovered become wall segments, and breaches are drawn from those at random. Wall marks,
 * breaches, tile origin and map size stay in the loader, where the scene assembly reads them, so
 * the breaches must be chosen before the base is built.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/model/Base.h"
#include "game/model/Building.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

using KW50::str;

namespace Skarvelans
{

namespace
{

// A breach reaches this far out from the wall line and is this wide along it, in tiles.
constexpr int32_t kBreachDepth = 6;
constexpr int32_t kBreachWidth = 5;
// Segments this long or shorter take no breach.
constexpr int32_t kShortestBreachedSegment = 4;
// Indexed by the segment's side value, so the order must follow the kSide constants of
// tWallSegment.
constexpr const char* kBreachFolderNames[] = {"BaseWallBreaches/SW", "BaseWallBreaches/NW",
                                              "BaseWallBreaches/NE", "BaseWallBreaches/SE"};

// The building's tile rectangle in the base's frame.
struct tBaseBuildingTiles
{
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// The far edges are exclusive: cell 2, 3 cells wide, at 10 tiles per cell gives 20 to 50.
// Adjoining buildings thus have an equal edge value, which NeighbourSharesSide tests for.
tBaseBuildingTiles BaseBuildingTiles(const Building& building, int32_t cellTiles)
{
    const int32_t x0 = building.x * cellTiles;
    const int32_t y0 = building.y * cellTiles;
    return {x0, y0, x0 + building.width * cellTiles, y0 + building.height * cellTiles};
}

// One side of a building as the wall records see it: where its marks go, its line and its range.
struct tBuildingWallSide
{
    int32_t side;
    // A y for the top and bottom sides, an x for the others; start and end run along the other
    // axis.
    int32_t pos;
    int32_t start;
    int32_t end;
    // One grid cell long: a single segment over the whole side.
    bool oneCell;
};

// Whether the other building touches the side from outside with a range overlapping it.
bool NeighbourSharesSide(const tBuildingWallSide& side, const tBaseBuildingTiles& other)
{
    // The comparisons along the side are strict, so meeting at a corner does not count: against a
    // top side from 10 to 30, a neighbour from 30 to 40 fails.
    switch (side.side)
    {
    case tWallSegment::kSideTop:
        return other.y1 == side.pos && other.x0 < side.end && other.x1 > side.start;
    case tWallSegment::kSideBottom:
        return other.y0 == side.pos && other.x0 < side.end && other.x1 > side.start;
    case tWallSegment::kSideLeft:
        return other.x1 == side.pos && other.y0 < side.end && other.y1 > side.start;
    default:
        return other.x0 == side.pos && other.y0 < side.end && other.y1 > side.start;
    }
}

// The other building's range along the side.
std::pair<int32_t, int32_t> NeighbourRangeAlong(const tBuildingWallSide& side,
                                                const tBaseBuildingTiles& other)
{
    const bool alongX = side.side == tWallSegment::kSideTop || side.side == tWallSegment::kSideBottom;
    return alongX ? std::make_pair(other.x0, other.x1) : std::make_pair(other.y0, other.y1);
}

// The mark index of the first half of each side in BuildingWalls::open.
constexpr int32_t kTopWallMarks = 0;
// The second half's mark is one higher. AddBuilding passes the same four starts as plain numbers,
// so both places must change together.
constexpr int32_t kBottomWallMarks = 2;
constexpr int32_t kLeftWallMarks = 4;
constexpr int32_t kRightWallMarks = 6;

int32_t FirstWallMarkOfSide(int32_t side)
{
    switch (side)
    {
    case tWallSegment::kSideTop:
        return kTopWallMarks;
    case tWallSegment::kSideBottom:
        return kBottomWallMarks;
    case tWallSegment::kSideLeft:
        return kLeftWallMarks;
    default:
        return kRightWallMarks;
    }
}

} // namespace

int32_t CMapLoader::BreachCount(int32_t livingAttackers, int32_t ratio)
{
    // A ratio of 0 would divide by zero and a negative one give no breach at all.
    if (ratio < 1)
        return 1;
    // The + 1 gives one breach even with no living attackers; 12 attackers at a ratio of 5 give 3.
    return livingAttackers / ratio + 1;
}

bool CMapLoader::ChooseBaseBreaches(const Base* base)
{
    const CConfig* config = CConfig::GetInstance();
    const int32_t cellTiles = config ? config->buildingSizeMul : CConfig::kDefaultBuildingSizeMul;
    const int32_t ratio = config ? config->wallBreachesRatio : CConfig::kUnlimited;
    int32_t living = 0;
    if (const CGroundCombat* combat = CGroundCombat::GetInstance())
    {
        const CCombatWindow* window = CCombatWindow::GetInstance();
        // Without a present level set-up an empty list is passed; without a combat controller
        // living stays 0, which still yields one breach.
        living = combat->CountLivingAttackers(
            window && window->levelSetupPresent ? window->levelSetup.aliens : std::vector<tSetupAlien>());
    }
    return ChooseBaseBreaches(base, cellTiles, BreachCount(living, ratio));
}

bool CMapLoader::ChooseBaseBreaches(const Base* base, int32_t cellTiles, int32_t breachCount)
{
    // Cleared before the first possible return, so a failed call leaves no segments, marks or
    // positions from an earlier choice.
    dropshipX = -1;
    dropshipY = -1;
    ufoX = -1;
    ufoY = -1;
    wallSegments.clear();
    buildingWalls.clear();
    baseCellTiles = cellTiles;
    if (!base || base->buildings.empty())
        return false;

    int32_t left = std::numeric_limits<int32_t>::max();
    int32_t top = std::numeric_limits<int32_t>::max();
    int32_t right = std::numeric_limits<int32_t>::min();
    int32_t bottom = std::numeric_limits<int32_t>::min();
    for (Building* building : base->buildings)
    {
        left = std::min(left, building->x);
        top = std::min(top, building->y);
        right = std::max(right, building->x + building->width);
        bottom = std::max(bottom, building->y + building->height);
        CollectWallSegments(base->buildings, building, cellTiles);
    }
    baseOriginX = left * cellTiles;
    baseOriginY = top * cellTiles;
    right *= cellTiles;
    bottom *= cellTiles;

    PlaceWallBreaches(breachCount);
    // Breaches reach outside the base, so the box grows to hold them; otherwise their positions
    // relative to the origin could be negative. Only minima and maxima are taken, so iteration
    // order has no effect.
    for (const auto& [building, walls] : buildingWalls)
    {
        for (const tSubmapBase& breach : walls.breaches)
        {
            baseOriginX = std::min(baseOriginX, breach.left);
            baseOriginY = std::min(baseOriginY, breach.top);
            right = std::max(right, breach.left + breach.width);
            bottom = std::max(bottom, breach.top + breach.height);
        }
    }
    width = right - baseOriginX;
    height = bottom - baseOriginY;
    if (width <= 0 || height <= 0)
        return false;
    ++width;
    ++height;
    return true;
}

void CMapLoader::CollectWallSegments(const std::vector<Building*>& buildings, Building* building,
                                     int32_t cellTiles)
{
    if (!building)
        return;
    const tBaseBuildingTiles tiles = BaseBuildingTiles(*building, cellTiles);
    const tBuildingWallSide sides[] = {
        {tWallSegment::kSideTop, tiles.y0, tiles.x0, tiles.x1, building->width == 1},
        {tWallSegment::kSideBottom, tiles.y1, tiles.x0, tiles.x1, building->width == 1},
        {tWallSegment::kSideLeft, tiles.x0, tiles.y0, tiles.y1, building->height == 1},
        {tWallSegment::kSideRight, tiles.x1, tiles.y0, tiles.y1, building->height == 1},
    };
    BuildingWalls& walls = buildingWalls[building];
    for (const tBuildingWallSide& side : sides)
    {
        const size_t firstMark = static_cast<size_t>(FirstWallMarkOfSide(side.side));
        int32_t& firstOpen = walls.open[firstMark];
        int32_t& secondOpen = walls.open[firstMark + 1];
        for (const Building* other : buildings)
        {
            if (!other || other == building || (firstOpen && secondOpen))
                continue;
            const tBaseBuildingTiles otherTiles = BaseBuildingTiles(*other, cellTiles);
            if (!NeighbourSharesSide(side, otherTiles))
                continue;
            const auto [otherStart, otherEnd] = NeighbourRangeAlong(side, otherTiles);
            // A half opens only when a neighbour reaches that end of the side. On a side from 0 to
            // 30, a neighbour from 0 to 10 opens the first half, while one from 10 to 20 opens
            // neither.
            if (otherStart <= side.start)
                firstOpen = 1;
            if (otherEnd >= side.end)
                secondOpen = 1;
        }
        if (side.oneCell)
        {
            if (!firstOpen && !secondOpen)
                wallSegments.push_back(
                    {side.pos, side.start, side.end, side.side, tWallSegment::kHalfWhole, building});
            continue;
        }
        const int32_t middle = side.start + (side.end - side.start) / 2;
        if (!firstOpen)
            wallSegments.push_back(
                {side.pos, side.start, middle, side.side, tWallSegment::kHalfFirst, building});
        if (!secondOpen)
            wallSegments.push_back(
                {side.pos, middle, side.end, side.side, tWallSegment::kHalfSecond, building});
    }
}

// Each pass removes the drawn segment whether or not it gets a breach, so the loop ends; when the
// segments run out, fewer than count are placed.
void CMapLoader::PlaceWallBreaches(int32_t count)
{
    std::vector<tSubmapBase> placed;
    while (static_cast<int32_t>(placed.size()) < count && !wallSegments.empty())
    {
        // The clamp keeps the index in range should the scaled draw reach the size.
        const size_t drawn =
            std::min(static_cast<size_t>(random.NextDouble() * static_cast<double>(wallSegments.size())),
                     wallSegments.size() - 1);
        const tWallSegment segment = wallSegments[drawn];
        wallSegments.erase(wallSegments.begin() + static_cast<std::ptrdiff_t>(drawn));
        if (segment.end - segment.start <= kShortestBreachedSegment)
            continue;

        // Centres the breach. The check above leaves at least 5 tiles, so the offset is not
        // negative; a segment from 20 to 30 gives 20 + (10 - 5) / 2 = 22.
        const int32_t middle = segment.start + (segment.end - segment.start - kBreachWidth) / 2;
        tSubmapBase breach;
        breach.name = str(kBreachFolderNames[static_cast<size_t>(segment.side)]);
        // Each form covers the wall line as well as the ground outside it. The cases differ
        // because the scene later shifts x by 1 but not y: a left side at 40 gives columns 34 to
        // 39, which become 35 to 40 with the origin at 0, and 40 is the wall column.
        switch (segment.side)
        {
        case tWallSegment::kSideLeft:
            breach = {breach.name, segment.pos - kBreachDepth, middle + 1, kBreachDepth, kBreachWidth};
            break;
        case tWallSegment::kSideTop:
            breach = {breach.name, middle, segment.pos - (kBreachDepth - 1), kBreachWidth, kBreachDepth};
            break;
        case tWallSegment::kSideRight:
            breach = {breach.name, segment.pos - 1, middle + 1, kBreachDepth, kBreachWidth};
            break;
        default:
            breach = {breach.name, middle, segment.pos, kBreachWidth, kBreachDepth};
            break;
        }
        if (BreachOverlapsAny(placed, breach))
            continue;
        BuildingWalls& walls = buildingWalls[segment.building];
        walls.breaches.push_back(breach);
        const size_t firstMark = static_cast<size_t>(FirstWallMarkOfSide(segment.side));
        // Marking the half open makes AddBuilding draw its open wall form; a whole segment passes
        // both tests and opens both halves.
        if (segment.half != tWallSegment::kHalfSecond)
            walls.open[firstMark] = 1;
        if (segment.half != tWallSegment::kHalfFirst)
            walls.open[firstMark + 1] = 1;
        placed.push_back(breach);
    }
}

bool CMapLoader::BreachOverlapsAny(const std::vector<tSubmapBase>& placed, const tSubmapBase& breach)
{
    return std::any_of(placed.begin(), placed.end(),
                       [&breach](const tSubmapBase& other)
                       {
                           // Edges that only touch are no overlap: spans from 22 to 27 and from 27
                           // to 32 can both stay.
                           return other.left + other.width > breach.left &&
                                  other.left < breach.left + breach.width &&
                                  other.top + other.height > breach.top &&
                                  other.top < breach.top + breach.height;
                       });
}

} // namespace Skarvelans
