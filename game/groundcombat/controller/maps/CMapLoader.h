#pragma once

#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/controller/maps/CMapLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Skarvelans
{

class Base;
class Building;
class CCombatWindow;
class CSpectre;
class CTileMap;
class CTileSprite;
struct tLevelSetup;

// Base defence: one outer wall half of a building that a breach may be cut into.
struct tWallSegment
{
    static constexpr int32_t kSideLeft = 0;
    static constexpr int32_t kSideTop = 1;
    static constexpr int32_t kSideRight = 2;
    static constexpr int32_t kSideBottom = 3;
    static constexpr int32_t kHalfFirst = 0;
    static constexpr int32_t kHalfSecond = 1;
    static constexpr int32_t kHalfWhole = 2;

    // The wall's row (top and bottom sides) or column (left and right sides), in tiles.
    int32_t pos = 0;
    // The tiles along the wall, end excluded.
    int32_t start = 0;
    int32_t end = 0;
    int32_t side = kSideLeft;
    int32_t half = kHalfFirst;
    Building* building = nullptr;
};

// Base defence: which halves of a building's walls are open (a neighbour shares them or a breach was cut)
// and the breaches cut into them.
struct BuildingWalls
{
    // Top first and second half, bottom, left, right: 1 when open.
    std::array<int32_t, 8> open{};
    std::vector<tSubmapBase> breaches;
};

// A cell of the battle map: level, column and row.
struct tMapCellRef
{
    int32_t level = 0;
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const tMapCellRef& other) const
    {
        return level == other.level && x == other.x && y == other.y;
    }
};

// Which placement owns a cell, for the objects of the base layers and of the upper layers; 0 is free.
struct tPlacementStamps
{
    int32_t base = 0;
    int32_t upper = 0;
};

// Rows of cells.
template <class T>
using tTileGrid = std::vector<std::vector<T>>;

// A grid of the rows and columns, every cell the value; a negative count is 0.
template <class T>
tTileGrid<T> MakeTileGrid(int32_t columns, int32_t rows, const T& value)
{
    return tTileGrid<T>(static_cast<size_t>(rows > 0 ? rows : 0),
                        std::vector<T>(static_cast<size_t>(columns > 0 ? columns : 0), value));
}

// The map loader of one new battle: what the map choice reads from a level map and decides (slots,
// candidates, positions, spawn points), and the bookkeeping of the assembly that places the tile maps
// (placement stamps, interiors, teleporters, loading progress). Made by the map choice on the battle
// loader thread and gone when it returns; every random draw of choice and assembly comes from its own
// generator, seeded with the battle seed, so a seed repeats the same map.
class CMapLoader : public CMapLayout<tSubmapBase>
{
public:
    // The stamp grid of level 0 and the one of every level above it.
    static constexpr int32_t kGroundGrid = 0;
    static constexpr int32_t kUpperGrid = 1;

    // The folder variants of one build: folder to its tile maps, all read once.
    using tFolderCache = std::map<KW50::str, std::vector<tSubmapBase>>;

    explicit CMapLoader(uint32_t seed);

    // Reads the "SpawnPoints" child of the level map's element into the spawn lists, emptied first. A
    // tile needs "x" and "y"; it joins every list whose flag is non-zero and the group of its "alienID"
    // when that is 0 or above.
    void ReadSpawnPoints(const TiXmlElement& mapElement) override;
    // Covers every level-0 cell of the battle map that holds no tile sprite with the default ground
    // definition; nothing when there is none or no battle map.
    void FillEmptyGround();
    // Links the first two cells of every teleport id both ways in the movement grid; cells after the
    // second stay unlinked.
    void LinkTeleporters();
    // Both stamp grids at the map's size with every cell free; no placement made yet.
    void ResetPlacementStamps();
    // Forgets what an earlier build recorded (stamps, floor and UFO door sprites, interior numbers,
    // teleporters), so that a build can start over on new grids after one that failed half-way.
    void ResetAssembly();
    // Whether a cell of the definition's footprint anchored at (x, y) is owned by another placement than
    // the current one, for the layer's class (base or upper) in the grid of the index.
    bool IsAreaTaken(const CSpectre* definition, int32_t gridIndex, int32_t layer, int32_t x,
                     int32_t y) const;
    // Whether the sub-map overlaps another placement of the slot; true for a slot that does not exist.
    bool SubmapOverlaps(int32_t slotIndex, const tSubmapBase* submap) const;

    // --- Assembly ---
    // Builds the battle map of a UFO site, mission or final mission from the level map and the chosen
    // candidates: UFO, dropship, the four main layers, default ground, interiors, teleporters, then every
    // tile's state. False, with a log line, when the combat window has no grids yet or the UFO or dropship
    // map cannot be loaded.
    bool BuildScene(const KW50::str& tilesetName);
    // The same for an alien base: doors first, then command room, spawn map and the other layers; no
    // interiors.
    bool BuildAlienBaseScene(const KW50::str& tilesetName);
    // Places a UFO candidate at (ufoX, ufoY) and records it as "targetTileMap" in slot 0 and as ufoArea;
    // without a UFO only clears ufoArea. False when no candidate can be loaded.
    bool AddUfoSubmap(bool recordFloors, bool stampBothLevels);
    // Places a dropship candidate of the chosen orientation at (dropshipX, dropshipY) and records it as
    // "spawnTileMap" in slot 0 and as dropshipArea. False when no candidate can be loaded.
    bool AddDropshipSubmap(bool stampBothLevels);
    // Places one variant, drawn at random, of every sub-map of the slot.
    void AddLayer(int32_t slotIndex, tFolderCache& folderCache, const KW50::str& tilesetName);
    // Places a tile map with its top-left cell at (x, y) of the battle map: its objects where no earlier
    // placement owns the cells, its cell marks, teleporters, escape cells and interior numbers.
    void AddToScene(int32_t x, int32_t y, CTileMap* map, bool recordFloors, bool stampBothLevels);
    // Turns the interior numbers into interior areas of the battle map, joined over roofed neighbours,
    // outside the UFO, with their floors and UFO doors.
    void AssignInteriors(int32_t areaWidth, int32_t areaHeight);
    // One variant of the folder drawn at random (one draw) and loaded from the tile-map cache; null, with
    // no draw, when the folder has no maps or maps of different sizes, and null when the drawn one fails
    // to load.
    CTileMap* PickFolderTileMap(tFolderCache& folderCache, const KW50::str& folder);

    // Lists the tile maps of "assets/maps/" + folder with their sizes (files whose size cannot be read are
    // left out). A folder without maps gives an empty list; false, with a log line, for a folder name that
    // leads outside the map folders.
    static bool ScanFolderMaps(std::vector<tSubmapBase>& variants, const KW50::str& folder);
    // The squad's start area of a base defence as the battle keeps it, in signed bytes: the rectangle cut to
    // the first 127 tiles of either side (logged when cut), since a base map is not held to that size.
    static std::array<int8_t, 4> BaseStartAreaBytes(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight);
    // True when every entry has the size of the first (an empty list too).
    static bool VariantsSameSize(const std::vector<tSubmapBase>& variants);
    // The cached variants of the folder, scanned while its entry is empty; null when the scan fails.
    static const std::vector<tSubmapBase>* GetFolderVariants(tFolderCache& cache, const KW50::str& folder);

    // --- Map choice ---
    static constexpr int32_t kSideHuman = 0;
    static constexpr int32_t kSideAlien = 1;

    // The battle's tileset index: without a set-up tileset the own one (the town's for a terror site's
    // alternative, else the mission's); otherwise the first of the eleven tileset names that equals it
    // ignoring letter case, the farm for none, and the own index again when it names the player's base but
    // the mission is no base defence.
    static int32_t ResolveTilesetIndex(const KW50::str& setupTileset, int32_t missionTilesetIndex,
                                       int32_t ownIndex);
    // Splits an aircraft key word "." side "." name: side kSideHuman for "human", kSideAlien for "alien",
    // the name everything after the second dot. False for fewer than two dots or another side word.
    static bool ParseAircraftKey(const KW50::str& key, int32_t& side, KW50::str& name);
    // Whether a name taken from data (a craft or building kind, an alien-base type, a set-up name) may
    // become part of a map folder: no "..", no leading "/" and no backslash. A refused one is logged with
    // what it names.
    static bool IsSafeMapFolderName(const KW50::str& name, const char* what);
    // The level maps of "assets/maps/" + folder, without ".xml". False for an empty or unsafe folder.
    static bool ListLevelMaps(std::vector<KW50::str>& names, const KW50::str& folder);
    // The town level maps with the UFO of kind ufoFolder built in: tileset + "/UFOMaps/" + ufoFolder. False
    // for an empty UFO folder or an unsafe name.
    static bool ListUfoLevelMaps(std::vector<KW50::str>& names, const KW50::str& ufoFolder,
                                 const KW50::str& tileset);
    // Loads level maps of the folder until one fits: the set-up's map first when it names one of them, then
    // maps drawn through the recently-used lists of the tileset. With a set-up its positions are applied
    // right after the load, and when they place the dropship (or the UFO) the map is taken without asking
    // fits. A map that does not load or does not fit leaves the names; when none is left the four
    // positions are cleared and the result is false.
    bool ChooseLevelMap(const KW50::str& folder, std::vector<KW50::str>& names, const tLevelSetup* setup,
                        int32_t tilesetIndex, const std::function<bool()>& fits);
    // A UFO crash or landing site on the tileset: the UFO's maps of its kind and status (ufos/Crashed or
    // ufos/Landed; status becomes landed unless crashed), the dropship's of its kind and orientations, and
    // a level map of the tileset whose dropship slot and UFO slot of that status offer places of their
    // sizes apart from each other. False for a UFO key of the human side, a dropship key of the alien side,
    // missing maps or no fitting level map.
    bool ChooseUfoSiteMap(const KW50::str& tileset, const KW50::str& ufoKey, int32_t status,
                          const KW50::str& dropshipKey, const tLevelSetup* setup, int32_t tilesetIndex);
    // A town with the UFO built into its level maps (tileset/UFOMaps/<kind>, or the key itself for an alien
    // base target) and a place for the dropship.
    bool ChooseMissionMap(const KW50::str& ufoKey, const KW50::str& tileset, const KW50::str& dropshipKey,
                          const tLevelSetup* setup, int32_t tilesetIndex);
    // An alien base of the type: its command room and the squad's landing zone placed apart.
    bool ChooseAlienBaseMaps(const KW50::str& tileset, const KW50::str& baseType, const tLevelSetup* setup,
                             int32_t tilesetIndex);
    // The final mission's single level map with its spawn map and, when it exists, its target map.
    bool ChooseFinalMissionMaps(const tLevelSetup* setup);
    // The set-up's dropship position (and with a UFO its target position), each below -1 raised to 0 and
    // kept so far from the right and bottom edges that the first candidate fits; all four cleared when
    // the two rectangles overlap.
    void ApplySetupPositions(const tLevelSetup& setup);
    // truncate(living attackers / ratio) + 1; a ratio below 1 counts as no ratio: one breach.
    static int32_t BreachCount(int32_t livingAttackers, int32_t ratio);
    // Base defence with the configuration's tiles per grid cell and breach ratio and the attackers still
    // alive (the level set-up's aliens when it lists any, else the target's crew).
    bool ChooseBaseBreaches(const Base* base);
    // Sets the map size and the base origin from the base's buildings and the breaches cut into their
    // outer walls; positions cleared. False without a base, without buildings or for an empty area.
    bool ChooseBaseBreaches(const Base* base, int32_t cellTiles, int32_t breachCount);
    // Marks the halves of the building's walls that a neighbour shares as open and adds the closed ones
    // (a side one cell long as one whole segment) to wallSegments.
    void CollectWallSegments(const std::vector<Building*>& buildings, Building* building, int32_t cellTiles);
    // Cuts up to count breaches into wall segments drawn at random: segments of 4 tiles or less are
    // dropped, a breach overlapping one already cut is not made; every drawn segment is used up.
    void PlaceWallBreaches(int32_t count);
    // Whether the rectangle overlaps any of the list.
    static bool BreachOverlapsAny(const std::vector<tSubmapBase>& placed, const tSubmapBase& breach);

    // --- Base defence scene ---
    // Builds the battle map of a base defence: with buildings (and no sub-maps in the level map's slot 0)
    // every building from a tile map of its kind, its walls open where a neighbour or a breach shares them,
    // then the breaches cut into the outer walls, the squad's start in the first command centre and the
    // aliens' entries at the breaches; otherwise the level map's slot 0 as a fixed base, its hangars the
    // entries. False, with a log line, when the combat window has no grids.
    bool BuildBaseScene(const KW50::str& tilesetName, const std::vector<Building*>* buildings);
    // Places one building whose interior starts at (x, y + 1), tileWidth x tileHeight tiles with its walls:
    // the interior, each side from its open or closed row or column (a side whose halves differ in two
    // pieces) and the four corners.
    void AddBuilding(int32_t x, int32_t y, Building* building, int32_t tileWidth, int32_t tileHeight,
                     CTileMap* map);
    // Copies the rectangle of the tile map at (srcX, srcY) to (destX, destY) like AddToScene, but with no
    // placement stamps, floors, doors, interiors or escape cells, so that neighbouring buildings both place
    // their objects on a shared wall. Nothing for no map, an empty rectangle, one leaving the tile map or one
    // leaving the battle map.
    void AddToSkarvelanBaseScene(int32_t destX, int32_t destY, int32_t srcX, int32_t srcY, int32_t areaWidth,
                                 int32_t areaHeight, CTileMap* map);
    // The folder of a building's tile maps under the tileset: its kind, or the small or large construction
    // site while it is being built, with "/NE" when it is taller than wide and "/NW" when wider than tall.
    static KW50::str BaseBuildingFolder(const Building& building);
    // The buildings' areas for the combat window, one per building in list order: grid cell and the tile
    // rectangle in the battle map's frame; with a fixed base map (slot 0 has sub-maps) one per sub-map.
    void HandOverBaseBuildingAreas(const Base* base, CCombatWindow& window) const;

    // Folder under "assets/maps/" of the UFO candidates (alien base: the command rooms).
    KW50::str ufoPath;
    // Folder of the dropship candidates (alien base: the spawn maps).
    KW50::str dropshipPath;
    // Orientation of the chosen dropship slot (tSlot::kOrientation...).
    int32_t dropshipOrientation = tSlot::kOrientationNone;
    // The tile maps of ufoPath and of the dropship folder, each list of one size.
    std::vector<tSubmapBase> ufoCandidates;
    std::vector<tSubmapBase> dropshipCandidates;
    // Top-left tile of the dropship (spawn) and UFO (target, command-room) sub-maps; -1 none.
    int32_t dropshipX = -1;
    int32_t dropshipY = -1;
    int32_t ufoX = -1;
    int32_t ufoY = -1;
    bool hasUfo = false;
    // Base defence: the smallest building column and row of the base, in tiles.
    int32_t baseOriginX = 0;
    int32_t baseOriginY = 0;
    // Base defence: tiles per base grid cell along each side, set with the breaches; 0 until then (the
    // configuration's value is used).
    int32_t baseCellTiles = 0;
    bool alienBaseAssembly = false;
    int32_t nextInteriorNumber = 1;
    // Cells by teleport id, each cell once, in the order met.
    std::map<int32_t, std::vector<tMapCellRef>> teleporters;
    std::vector<tWallSegment> wallSegments;
    std::map<Building*, BuildingWalls> buildingWalls;
    std::array<tTileGrid<tPlacementStamps>, 2> stampGrids;
    // The stamp of the current placement; counts the placements of one build.
    int32_t placementStamp = 0;
    std::vector<KW50::TPoint> alienSpawnTiles;
    std::vector<KW50::TPoint> civilianSpawnTiles;
    std::vector<KW50::TPoint> friendlyAISpawnTiles;
    std::map<int32_t, std::vector<KW50::TPoint>> alienIdSpawnTiles;
    std::vector<KW50::TPoint> droneSpawnTiles;
    std::vector<KW50::TPoint> ravagerSpawnTiles;
    // The ground-level floor sprites kept for the interiors, by cell.
    tTileGrid<std::vector<std::shared_ptr<CTileSprite>>> groundFloorSprites;
    // Per level: the UFO door sprites by cell, and the interior number of each cell (-1 none).
    std::vector<tTileGrid<std::vector<std::shared_ptr<CTileSprite>>>> ufoDoorSprites;
    std::vector<tTileGrid<int32_t>> interiorNumbers;
    // Loading progress, in cells, and the share of the loading bar it fills.
    int32_t progressTotalArea = 0;
    int32_t progressCurrentArea = 0;
    int32_t progressDoneArea = 0;
    float progressBase = 0.0f;
    float progressStep = 0.0f;
    KW50::TMersenneTwister random;

private:
    // Columns or rows of a tile map, end excluded.
    struct tTileRange
    {
        int32_t begin;
        int32_t end;
    };
    // Places the part of the tile map within the ranges, source cell (c, r) at (originX + c, originY + r),
    // clipped to the battle map. With stamps it keeps to the cells earlier placements own and records
    // floors, doors, interiors, escape cells and progress as AddToScene does; without, it only places the
    // objects, cell marks and teleporters.
    void PlaceTileMap(int32_t originX, int32_t originY, CTileMap* map, tTileRange columns, tTileRange rows,
                      bool stamps, bool recordFloors, bool stampBothLevels);
};

// Readies a tile sprite that the assembly has just placed: not yet seen by the player, an upper-layer
// object hidden and a base-layer one dark (with its decal and overlay), brightness 0 and its "main"
// animation running when it has animations.
void ResetPlacedSprite(CTileSprite& sprite, int32_t maxBaseLayer);

} // namespace Skarvelans
