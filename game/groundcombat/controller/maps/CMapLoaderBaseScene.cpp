/*
 * Assembles the battle map of a base from tile maps, using either the placements of a fixed map or
 * the base's own buildings and the wall breaches chosen for them. In the second case each building
 * is cut into interior, walls and corners, its walls open or closed by their marks, and the
 * breaches are laid on afterwards. Both ways also record where aliens enter and where the squad
 * starts. Origin, map size and wall marks are read from the loader, so they must be settled first.
 */
#include "engine/foundation/Log.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/maps/CMapLoader.h"
#include "game/groundcombat/controller/maps/MapFolders.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CTileMap.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/model/Base.h"
#include "game/model/Building.h"

#include <algorithm>
#include <chrono>
#include <limits>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr char kBaseSceneSpawnRecord[] = "spawnTileMap";
constexpr char kBaseSceneTargetRecord[] = "targetTileMap";
constexpr char kSmallConstructionSite[] = "underconstruction_small";
constexpr char kLargeConstructionSite[] = "underconstruction_large";
constexpr char kTallerSuffix[] = "/NE";
constexpr char kWiderSuffix[] = "/NW";

// Shares of the loading bar: the buildings fill 0.05 to 0.9.
constexpr float kBaseSceneProgressBase = 0.05f;
// Together with the base value this must come to kBaseSceneFinishProgress, 0.05 + 0.85 = 0.9, or
// the bar would jump after the last building.
constexpr float kBaseSceneBuildingsShare = 0.85f;
constexpr float kBaseSceneFinishProgress = 0.9f;

// A building's tile map: interior and walls start at these rows and columns; the open form of the low-x
// and low-y walls lies one closer to the interior than the closed form.
constexpr int32_t kInteriorSource = 2;
constexpr int32_t kOpenLowWall = 1;
constexpr int32_t kClosedLowWall = 0;

using tBaseSceneClock = std::chrono::steady_clock;

// The tiles per base grid cell that the breaches were cut with, else the configuration's; at least 1, so
// that a bad table value divides nothing by zero.
int32_t BaseSceneCellTiles(int32_t chosen)
{
    if (chosen > 0)
        return chosen;
    const CConfig* config = CConfig::GetInstance();
    return std::max(1, config ? config->buildingSizeMul : CConfig::kDefaultBuildingSizeMul);
}

// The building kind names that mark where the squad starts and where aliens enter; a case-sensitive part
// of a kind name, as the configuration gives it.
struct tSpawnBuildingNames
{
    str alien;
    str human;
};

tSpawnBuildingNames SpawnBuildingNames()
{
    const CConfig* config = CConfig::GetInstance();
    if (!config)
        return {str(CConfig::kDefaultAlienSpawnBuilding), str(CConfig::kDefaultHumanSpawnBuilding)};
    return {config->alienSpawnBuilding, config->humanSpawnBuilding};
}

// An empty name marks no building.
bool KindNameHolds(const str& kind, const str& part)
{
    return part.IsNotEmpty() && kind.Find(part) >= 0;
}

void SetBaseSceneProgress(CCombatWindow& window, float value)
{
    window.loadingProgress.store(value);
}

// "/NE" for a taller than wide shape, "/NW" for a wider one, nothing for a square.
const char* ShapeSuffix(int32_t shapeWidth, int32_t shapeHeight)
{
    if (shapeWidth < shapeHeight)
        return kTallerSuffix;
    if (shapeWidth > shapeHeight)
        return kWiderSuffix;
    return "";
}

// The source column or row of a wall: the open or the closed form.
int32_t WallSource(bool open, int32_t openSource, int32_t closedSource)
{
    return open ? openSource : closedSource;
}

} // namespace

str CMapLoader::BaseBuildingFolder(const Building& building)
{
    // An unfinished building shows a construction site whatever its kind, the small one for any
    // square: 2 x 2 cells give "underconstruction_small", 1 x 2 cells give
    // "underconstruction_large/NE".
    str name = building.techName;
    if (building.minutesLeft > 0.0f)
        name = building.width == building.height ? kSmallConstructionSite : kLargeConstructionSite;
    return name + str(ShapeSuffix(building.width, building.height));
}

void CMapLoader::AddToSkarvelanBaseScene(int32_t destX, int32_t destY, int32_t srcX, int32_t srcY,
                                         int32_t areaWidth, int32_t areaHeight, CTileMap* map)
{
    if (!map || areaWidth < 1 || areaHeight < 1)
        return;
    // A tile map may be smaller than the building's size calls for; a piece that reaches past the
    // source is dropped whole.
    if (srcX < 0 || srcY < 0 || srcX + areaWidth > map->width || srcY + areaHeight > map->height)
        return;
    // A piece that would leave the battle map is left out whole.
    if (destX < 0 || destY < 0 || destX + areaWidth > width || destY + areaHeight > height)
        return;
    // The offset is that of the whole tile map, so that the piece lands on its destination: source
    // column 2 meant for column 11 gives an offset of 9. The source ranges exclude their ends.
    PlaceTileMap(destX - srcX, destY - srcY, map, {srcX, srcX + areaWidth}, {srcY, srcY + areaHeight}, false,
                 false, false);
}

void CMapLoader::AddBuilding(int32_t x, int32_t y, Building* building, int32_t tileWidth, int32_t tileHeight,
                             CTileMap* map)
{
    // Supplies the marks for a building without an entry; a named object, because open refers into
    // it until the method ends.
    BuildingWalls closed;
    const auto found = buildingWalls.find(building);
    const std::array<int32_t, 8>& open = (found != buildingWalls.end() ? found->second : closed).open;
    const int32_t w = tileWidth;
    const int32_t h = tileHeight;

    // The interior is one tile smaller each way, which leaves room for a shared wall line. With w
    // = 10 it fills columns x to x + 8 and the right wall stands at x + 9, also the left wall
    // column of a neighbour starting at x + 10.
    AddToSkarvelanBaseScene(x, y + 1, kInteriorSource, kInteriorSource, w - 1, h - 1, map);

    // A wall along x (a row) from the source row of each half's form, split at (w - 1) / 2 when they differ.
    const auto rowWall = [&](int32_t destY, int32_t firstMark, int32_t openRow, int32_t closedRow)
    {
        const bool firstOpen = open[static_cast<size_t>(firstMark)] != 0;
        const bool secondOpen = open[static_cast<size_t>(firstMark) + 1] != 0;
        if (firstOpen == secondOpen)
        {
            AddToSkarvelanBaseScene(x, destY, kInteriorSource, WallSource(firstOpen, openRow, closedRow),
                                    w - 1, 1, map);
            return;
        }
        // With w = 10 the first part takes 4 columns and the second 5, together the 9 of an
        // undivided wall. The source start moves on by the split too, so each column keeps its own
        // place in the pattern.
        const int32_t split = (w - 1) / 2;
        AddToSkarvelanBaseScene(x, destY, kInteriorSource, WallSource(firstOpen, openRow, closedRow), split,
                                1, map);
        AddToSkarvelanBaseScene(x + split, destY, split + kInteriorSource,
                                WallSource(secondOpen, openRow, closedRow), w - split - 1, 1, map);
    };
    // The same along y (a column), split at (h - 1) / 2.
    const auto columnWall = [&](int32_t destX, int32_t firstMark, int32_t openColumn, int32_t closedColumn)
    {
        const bool firstOpen = open[static_cast<size_t>(firstMark)] != 0;
        const bool secondOpen = open[static_cast<size_t>(firstMark) + 1] != 0;
        if (firstOpen == secondOpen)
        {
            AddToSkarvelanBaseScene(destX, y + 1, WallSource(firstOpen, openColumn, closedColumn),
                                    kInteriorSource, 1, h - 1, map);
            return;
        }
        const int32_t split = (h - 1) / 2;
        AddToSkarvelanBaseScene(destX, y + 1, WallSource(firstOpen, openColumn, closedColumn),
                                kInteriorSource, 1, split, map);
        AddToSkarvelanBaseScene(destX, y + 1 + split, WallSource(secondOpen, openColumn, closedColumn),
                                split + kInteriorSource, 1, h - split - 1, map);
    };
    // Marks: top 0-1, bottom 2-3, left 4-5, right 6-7.
    rowWall(y, 0, kOpenLowWall, kClosedLowWall);
    // Source lines run closed, open, interior, open, closed: with h = 10 these are rows 0, 1, 2 to
    // 10, 11 and 12, so a tile map needs 13 rows to supply both forms.
    rowWall(y + h, 2, h + 1, h + 2);
    columnWall(x - 1, 4, kOpenLowWall, kClosedLowWall);
    columnWall(x + w - 1, 6, w + 1, w + 2);

    // The corners lie outside the wall runs above, so they are placed on their own, taken from the
    // lines of the open form whatever the marks say.
    AddToSkarvelanBaseScene(x - 1, y, 1, 1, 1, 1, map);
    AddToSkarvelanBaseScene(x + w - 1, y, w + 1, 1, 1, 1, map);
    AddToSkarvelanBaseScene(x - 1, y + h, 1, h + 1, 1, 1, map);
    AddToSkarvelanBaseScene(x + w - 1, y + h, w + 1, h + 1, 1, 1, map);
}

std::array<int8_t, 4> CMapLoader::BaseStartAreaBytes(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight)
{
    // Each value has to fit a signed byte, at most 127. The sums below are made in 64 bits so that
    // a large position plus a size cannot overflow before it is clamped.
    constexpr int64_t kLast = std::numeric_limits<int8_t>::max();
    const int64_t left = std::clamp<int64_t>(x, 0, kLast);
    const int64_t top = std::clamp<int64_t>(y, 0, kLast);
    // Using left as the lower bound keeps the size from going negative. With x = 120 and a width
    // of 20 the right edge becomes 127, so 7 tiles remain.
    const int64_t right = std::clamp<int64_t>(int64_t{x} + areaWidth, left, kLast);
    const int64_t bottom = std::clamp<int64_t>(int64_t{y} + areaHeight, top, kLast);
    if (left != x || top != y || right - left != areaWidth || bottom - top != areaHeight)
        KW50::LogWrite(str::Format("The squad's start area %d, %d of %d x %d tiles lies beyond the %d tiles a "
                                   "battle area can say; it is cut to %d, %d of %d x %d.",
                                   x, y, areaWidth, areaHeight, static_cast<int32_t>(kLast),
                                   static_cast<int32_t>(left), static_cast<int32_t>(top),
                                   static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)));
    return {static_cast<int8_t>(left), static_cast<int8_t>(top), static_cast<int8_t>(right - left),
            static_cast<int8_t>(bottom - top)};
}

bool CMapLoader::BuildBaseScene(const str& tilesetName, const std::vector<Building*>* buildings)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    // The only failure: past this check the method returns true even when tile maps could not be
    // found.
    if (!window || !window->battleMap || !window->movementGrid || !window->visionGrid)
    {
        KW50::LogWrite(str::Format("The base of the \"%s\" tileset cannot be built: the battle has no grids.",
                                   tilesetName.CStr()));
        return false;
    }
    tFolderCache folderCache;
    ResetAssembly();
    const tSpawnBuildingNames spawnNames = SpawnBuildingNames();
    std::vector<KW50::TRect> alienEntries;
    // Placements in the first layer slot take precedence over the building list. Without a list
    // the fixed way is taken even when there are no placements, and its loops then do nothing.
    const bool fixedMap = !buildings || (!layerSlots.empty() && !layerSlots[0].placements.empty());

    if (fixedMap)
    {
        static const std::vector<tSubmapBase> kNoSubmaps;
        const std::vector<tSubmapBase>& submaps = layerSlots.empty() ? kNoSubmaps : layerSlots[0].placements;
        for (const tSubmapBase& submap : submaps)
        {
            if (submap.name == kBaseSceneSpawnRecord || submap.name == kBaseSceneTargetRecord ||
                SubmapOverlaps(0, &submap))
                continue;
            const str folder =
                JoinMapPath({tilesetName, submap.name + str(ShapeSuffix(submap.width, submap.height))});
            if (CTileMap* map = PickFolderTileMap(folderCache, folder))
                AddToScene(submap.left + 1, submap.top, map, false, false);
        }
        bool startSet = false;
        for (const tSubmapBase& submap : submaps)
        {
            if (KindNameHolds(submap.name, spawnNames.alien))
                alienEntries.emplace_back(submap.left + 1, submap.top, submap.left + submap.width + 1,
                                          submap.top + submap.height);
            if (!startSet && KindNameHolds(submap.name, spawnNames.human))
            {
                startSet = true;
                dropshipX = submap.left + 1;
                dropshipY = submap.top;
                window->dropshipArea = BaseStartAreaBytes(dropshipX, dropshipY, submap.width, submap.height);
            }
        }
    }
    else
    {
        const int32_t cellTiles = BaseSceneCellTiles(baseCellTiles);
        progressBase = kBaseSceneProgressBase;
        // An empty list would divide by zero. With 10 buildings the step is 0.085, so after the
        // fourth the bar stands at 0.05 + 0.34 = 0.39.
        progressStep =
            buildings->empty() ? 0.0f : kBaseSceneBuildingsShare / static_cast<float>(buildings->size());
        SetBaseSceneProgress(*window, progressBase);
        for (size_t i = 0; i < buildings->size(); ++i)
        {
            Building* building = (*buildings)[i];
            // The bar is computed from the index, so an entry skipped here does not throw the
            // later values off.
            if (!building)
                continue;
            const str kindFolder = BaseBuildingFolder(*building);
            // The name becomes part of a path, so one with "..", a backslash or a leading "/" is
            // refused and logged. Such a building stays undrawn but still moves the bar on.
            if (IsSafeMapFolderName(kindFolder, "building kind"))
            {
                const tBaseSceneClock::time_point start = tBaseSceneClock::now();
                if (CTileMap* map = PickFolderTileMap(folderCache, JoinMapPath({tilesetName, kindFolder})))
                {
                    AddBuilding(cellTiles * building->x - baseOriginX + 1,
                                cellTiles * building->y - baseOriginY, building, cellTiles * building->width,
                                cellTiles * building->height, map);
                    KW50::LogTrace(
                        str::Format("{GCLoading}: AddToSkarvelanBaseScene (building %d - %s) took %fsec\n",
                                    static_cast<int32_t>(i + 1), building->techName.CStr(),
                                    std::chrono::duration<double>(tBaseSceneClock::now() - start).count()));
                }
            }
            SetBaseSceneProgress(*window, static_cast<float>(i + 1) * progressStep + progressBase);
        }

        SetBaseSceneProgress(*window, kBaseSceneFinishProgress);
        for (const Building* building : *buildings)
        {
            // The first match ends the search; without one this loop leaves the squad's position
            // and area as they were.
            if (!building || !KindNameHolds(building->techName, spawnNames.human))
                continue;
            dropshipX = cellTiles * building->x - baseOriginX + 1;
            dropshipY = cellTiles * building->y - baseOriginY;
            window->dropshipArea = BaseStartAreaBytes(dropshipX, dropshipY, cellTiles * building->width,
                                                      cellTiles * building->height);
            break;
        }

        // Breaches keep the bar where the buildings left it; they are placed in the base's building order
        // so that a seed repeats the same draws.
        progressBase = kBaseSceneFinishProgress;
        progressStep = 0.0f;
        progressCurrentArea = 0;
        for (Building* building : *buildings)
        {
            const auto walls = buildingWalls.find(building);
            if (walls == buildingWalls.end())
                continue;
            for (const tSubmapBase& breach : walls->second.breaches)
            {
                CTileMap* map = PickFolderTileMap(folderCache, JoinMapPath({tilesetName, breach.name}));
                if (!map)
                    continue;
                // The same shift as for the buildings, so the breach meets the wall it opens.
                // ChooseBaseBreaches has already moved the origin out to the farthest breach, so
                // neither value falls below 0.
                const int32_t left = breach.left - baseOriginX + 1;
                const int32_t top = breach.top - baseOriginY;
                AddToScene(left, top, map, false, false);
                alienEntries.emplace_back(left, top, left + breach.width, top + breach.height);
            }
        }
    }
    window->alienSpawnRects = std::move(alienEntries);

    CBattleMap& battleMap = *window->battleMap;
    // If the assembly left the battle map without a level, one is added here and to the other
    // grids together, so that their level counts stay matched; the blackboard is optional.
    if (battleMap.GetLevelCount() == 0)
    {
        battleMap.AddLevel();
        window->movementGrid->AddLevel(width, height);
        window->visionGrid->AddLevel();
        if (window->aiBlackboard)
            window->aiBlackboard->AddLevel();
    }
    FillEmptyGround();
    LinkTeleporters();
    window->UpdateAllTiles();
    return true;
}

void CMapLoader::HandOverBaseBuildingAreas(const Base* base, CCombatWindow& window) const
{
    window.baseBuildingAreas.clear();
    const int32_t cellTiles = BaseSceneCellTiles(baseCellTiles);
    if (!layerSlots.empty() && !layerSlots[0].placements.empty())
    {
        // The placements carry tile positions only, so the grid cell is derived by division: a
        // left of 25 at 10 tiles per cell gives cell 2.
        for (const tSubmapBase& place : layerSlots[0].placements)
            window.baseBuildingAreas.push_back({place.left / cellTiles, place.top / cellTiles, place.left,
                                                place.top, place.width, place.height, 0, 0});
        return;
    }
    if (!base)
        return;
    for (const Building* building : base->buildings)
    {
        if (!building)
            continue;
        // Tile positions are relative to the origin but lack the + 1 in x that BuildBaseScene
        // adds, so an area begins on the building's left wall column. The origin must already be
        // the one set with the breaches.
        window.baseBuildingAreas.push_back({building->x, building->y, building->x * cellTiles - baseOriginX,
                                            building->y * cellTiles - baseOriginY,
                                            building->width * cellTiles, building->height * cellTiles, 0, 0});
    }
}

} // namespace Skarvelans
