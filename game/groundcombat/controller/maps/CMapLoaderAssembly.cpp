/*
 * Assembles a ground-combat map out of tile maps: the UFO, the dropship and the sub-maps of the
 * layer slots. BuildScene and BuildAlienBaseScene set the order; each piece is drawn with the
 * loader's random generator and goes through AddToScene to PlaceTileMap, which creates the sprites
 * and copies cell marks to the battle, movement and vision grids of the combat window. Placements
 * share stamp grids, so earlier pieces keep their cells against later ones. PlaceTileMap also
 * collects interior numbers, floor sprites, door sprites and teleporter cells, which
 * AssignInteriors and LinkTeleporters need once the pieces are down.
 */
#include "game/groundcombat/controller/maps/CMapLoader.h"

#include "engine/foundation/Log.h"
#include "game/campaign/DataText.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/maps/MapFolders.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CInteriorArea.h"
#include "game/groundcombat/map/CMovementGrid.h"
#include "game/groundcombat/map/CSpectre.h"
#include "game/groundcombat/map/CTileMap.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/map/CVisionGrid.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>

using KW50::str;

namespace Skarvelans
{

namespace
{

// The records of slot 0 under which unit placement finds the dropship and the UFO; never placed as layers.
constexpr char kDropshipRecordName[] = "spawnTileMap";
constexpr char kUfoRecordName[] = "targetTileMap";
constexpr int32_t kRecordSlot = 0;
// The four main layer slots that every level map has.
constexpr int32_t kMainSlotCount = 4;
constexpr int32_t kAlienBaseDoorsSlot = 2;

// Sub-map folders by a slot's kind, and on the alien-base tileset by the slot's index.
constexpr std::array<const char*, 4> kKindFolders = {"building", "props", "walls", "ground"};
constexpr std::array<const char*, 4> kAlienBaseSlotFolders = {"", "", "doors", "rooms"};
// Dropship sub-folders by orientation 1..4; orientation 0 uses the folder itself.
constexpr std::array<const char*, 5> kOrientationFolders = {"", "NE", "NW", "SE", "SW"};

// Layers above maxBaseLayer are moved up by this much on the battle map.
constexpr int32_t kUpperLayerShift = 2;
// Overlay objects are drawn see-through.
constexpr float kOverlayAlpha = 0.3f;
// Fill value of the interior number grids, and the value by which a tile map cell says it has no
// spawn point, vehicle point or teleporter.
constexpr int32_t kNoMark = -1;

// Shares of the loading bar.
constexpr float kUfoProgressBase = 0.05f;
// Each base plus its step gives the next base: 0.05 + 0.1 = 0.15 for the dropship, 0.15 + 0.1 =
// 0.25 for the layers, and 0.25 + 0.65 = 0.9 for the finish. Change one share and its neighbours
// must follow.
constexpr float kCraftProgressStep = 0.1f;
constexpr float kDropshipProgressBase = 0.15f;
constexpr float kLayersProgressBase = 0.25f;
constexpr float kLayersProgressStep = 0.65f;
constexpr float kFinishProgressBase = 0.9f;
constexpr float kAlienBaseDoorsProgressBase = 0.5f;

using tClock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during loading cannot distort the logged
// durations.
double SecondsSince(tClock::time_point start)
{
    return std::chrono::duration<double>(tClock::now() - start).count();
}

CCombatWindow* AssemblyWindow()
{
    return CCombatWindow::GetInstance();
}

// Recognises records by name alone, so an ordinary sub-map with one of these two names would be
// neither placed nor counted in the progress area.
bool IsPlacementRecord(const tSubmapBase& submap)
{
    return submap.name == kDropshipRecordName || submap.name == kUfoRecordName;
}

// The sub-map folder of a layer slot; false when the slot names no folder.
bool SlotFolder(const tLayerSlot& slot, int32_t slotIndex, bool alienBaseFolders, str& folder)
{
    // The alien base chooses by slot index and ignores the slot's kind; other tilesets choose by
    // kind and ignore the index. Both are range-checked before they index a table, and on failure
    // the folder argument is left untouched.
    if (alienBaseFolders)
    {
        if (slotIndex < 0 || slotIndex >= static_cast<int32_t>(kAlienBaseSlotFolders.size()))
            return false;
        folder = kAlienBaseSlotFolders[static_cast<size_t>(slotIndex)];
        return true;
    }
    if (slot.kind < 0 || slot.kind >= static_cast<int32_t>(kKindFolders.size()))
        return false;
    folder = kKindFolders[static_cast<size_t>(slot.kind)];
    return true;
}

// Gives null when there is no tile map cache; callers treat null as a map that could not be
// loaded.
CTileMap* LoadTileMap(const str& path)
{
    CTileMapContainer* cache = CTileMapContainer::GetInstance();
    return cache ? cache->Get(path) : nullptr;
}

// The entry of a cell, or null off the grid (the loader's grids are made at its size).
template <class T>
T* GridCell(tTileGrid<T>& grid, int32_t x, int32_t y)
{
    // Grids are stored row first, so y picks the vector and x the entry in it, although the
    // parameters come as x, y.
    if (y < 0 || y >= static_cast<int32_t>(grid.size()))
        return nullptr;
    std::vector<T>& row = grid[static_cast<size_t>(y)];
    return x >= 0 && x < static_cast<int32_t>(row.size()) ? &row[static_cast<size_t>(x)] : nullptr;
}

// A definition's footprint on the battle map: from its anchor toward smaller columns and larger rows.
struct tFootprint
{
    int32_t rowBegin;
    int32_t rowEnd;
    int32_t columnBegin;
    int32_t columnEnd;
};

tFootprint FootprintOf(const CSpectre& definition, int32_t x, int32_t y, int32_t mapHeight)
{
    // The anchor is the lower-right end in columns and the first row, with exclusive ends. An
    // object 2 wide and 3 high at x 10, y 5 covers columns 9 and 10 and rows 5 to 7. At x 0 the
    // max gives -1 + 1 = 0, so the range starts at column 0 instead of a negative one.
    return {y, std::min(y + definition.GetHeight(), mapHeight), std::max(x - definition.GetWidth(), -1) + 1,
            x + 1};
}

// The stamp words of one placed object: the upper-layer word, the base-layer word, or both.
void StampFootprint(tTileGrid<tPlacementStamps>& grid, const tFootprint& footprint, int32_t stamp, bool upper,
                    bool base)
{
    // A later stamp overwrites an earlier one in the chosen word, while the other word of the cell
    // keeps its owner. Cells off the grid are skipped.
    for (int32_t row = footprint.rowBegin; row < footprint.rowEnd; ++row)
    {
        for (int32_t column = footprint.columnBegin; column < footprint.columnEnd; ++column)
        {
            tPlacementStamps* stamps = GridCell(grid, column, row);
            if (!stamps)
                continue;
            if (upper)
                stamps->upper = stamp;
            if (base)
                stamps->base = stamp;
        }
    }
}

// Stairs offsets are signed bytes held in the definition's unsigned fields.
int32_t SignedByte(uint8_t value)
{
    // For example 255 becomes -1 and 2 stays 2.
    return static_cast<int8_t>(value);
}

void SetProgress(float value)
{
    if (CCombatWindow* window = AssemblyWindow())
        window->loadingProgress.store(value);
}

// A candidate drawn from the list; null for an empty list.
const tSubmapBase* PickCandidate(KW50::TMersenneTwister& random, const std::vector<tSubmapBase>& candidates)
{
    if (candidates.empty())
        return nullptr;
    // Scales the draw to an index: with 4 candidates 0.6 gives 2.4, hence index 2. The min keeps a
    // draw of exactly 1.0 on the last entry. Every call with a non-empty list takes one number
    // from the generator, so adding, dropping or reordering calls changes the map that a given
    // generator state yields.
    const auto index = static_cast<size_t>(random.NextDouble() * static_cast<double>(candidates.size()));
    return &candidates[std::min(index, candidates.size() - 1)];
}

// Packs position and size as the window stores them. Each value has to fit a signed byte, so 127
// is the largest that survives the cast.
std::array<int8_t, 4> AreaBytes(int32_t x, int32_t y, int32_t areaWidth, int32_t areaHeight)
{
    return {static_cast<int8_t>(x), static_cast<int8_t>(y), static_cast<int8_t>(areaWidth),
            static_cast<int8_t>(areaHeight)};
}

// Places every sub-map of one slot: a variant of its folder drawn and placed at its rectangle.
void PlaceSlotSubmaps(CMapLoader& loader, int32_t slotIndex, CMapLoader::tFolderCache& folderCache,
                      const str& tilesetName, bool alienBaseFolders, bool flags)
{
    if (slotIndex < 0 || slotIndex >= static_cast<int32_t>(loader.layerSlots.size()))
        return;
    const tClock::time_point start = tClock::now();
    // Placing may append to slot 0's records: walk a copy.
    const tLayerSlot slot = loader.layerSlots[static_cast<size_t>(slotIndex)];
    str kindFolder;
    if (SlotFolder(slot, slotIndex, alienBaseFolders, kindFolder))
    {
        for (const tSubmapBase& submap : slot.placements)
        {
            if (IsPlacementRecord(submap))
                continue;
            // A folder without usable variants yields null, and the sub-map is left out while the
            // rest of the slot is still placed.
            CTileMap* map =
                loader.PickFolderTileMap(folderCache, JoinMapPath({tilesetName, kindFolder, submap.name}));
            if (!map)
                continue;
            // PlaceTileMap reads this area to weigh its progress, so it is set before the
            // placement and joins the finished area only afterwards.
            loader.progressCurrentArea = submap.width * submap.height;
            loader.AddToScene(submap.left, submap.top, map, flags, flags);
            loader.progressDoneArea += loader.progressCurrentArea;
        }
    }
    KW50::LogTrace(
        str::Format("{GCLoading}: AddToScene (layer %d) took %fsec\n", slotIndex, SecondsSince(start)));
}

// The area of the slots' sub-maps in cells, placement records left out.
int32_t SlotsArea(const CMapLoader& loader, std::initializer_list<int32_t> slots)
{
    // Applies the same record filter as PlaceSlotSubmaps. Slot 0 may already hold the UFO and
    // dropship records when this runs, and counting them would keep the bar from reaching its end.
    int32_t area = 0;
    for (const int32_t index : slots)
    {
        if (index < 0 || index >= static_cast<int32_t>(loader.layerSlots.size()))
            continue;
        for (const tSubmapBase& submap : loader.layerSlots[static_cast<size_t>(index)].placements)
            if (!IsPlacementRecord(submap))
                area += submap.width * submap.height;
    }
    return area;
}

// The AI blackboard is not required here; PlaceTileMap tests for it separately.
bool HasGrids(const CCombatWindow* window)
{
    return window && window->battleMap && window->movementGrid && window->visionGrid;
}

// Whether the cell holds tile sprites on some level above the ground.
bool IsRoofed(const CBattleMap& map, int32_t x, int32_t y)
{
    // Does no bounds check of its own: callers pass only cells within the map's width and height.
    for (int32_t level = 1; level < map.GetLevelCount(); ++level)
        if (!map.GetCell(level, y, x).sprites.empty())
            return true;
    return false;
}

// The far edges are exclusive, so the all-zero area written when there is no UFO contains no cell.
// The sums are computed as int and cannot wrap at 127.
bool InsideArea(const std::array<int8_t, 4>& area, int32_t x, int32_t y)
{
    return x >= area[0] && x < area[0] + area[2] && y >= area[1] && y < area[1] + area[3];
}

// The interior areas of the cells being assigned, with the area each interior number became.
struct tAreaAssignment
{
    // Area per cell, row first; 0 means that the cell belongs to no interior.
    tTileGrid<int32_t> areas;
    // Translates the numbers PlaceTileMap handed out into areas; several numbers may lead to the
    // same area after a merge.
    std::map<int32_t, int32_t> areaOfNumber;
    // Areas from firstArea up to but excluding nextArea were created in this run. Merged numbers
    // are not reused, so the range can have gaps.
    int32_t firstArea = 1;
    int32_t nextArea = 1;

    int32_t NewArea() { return nextArea++; }
    int32_t AreaOfNumber(int32_t number)
    {
        const auto found = areaOfNumber.find(number);
        return found != areaOfNumber.end() ? found->second : (areaOfNumber[number] = NewArea());
    }
    // Joins two areas under the smaller number.
    int32_t Merge(int32_t a, int32_t b)
    {
        // Merging 5 and 3 keeps 3 and rewrites every 5 in the grid, including cells scanned
        // earlier.
        const int32_t kept = std::min(a, b);
        const int32_t gone = std::max(a, b);
        for (std::vector<int32_t>& row : areas)
            std::replace(row.begin(), row.end(), gone, kept);
        // The number table must change too, or a later cell with an old interior number would
        // bring the vanished area back.
        for (auto& [number, area] : areaOfNumber)
            if (area == gone)
                area = kept;
        return kept;
    }
};

} // namespace

// Draws one variant of a folder at random and loads it. The variants must all have the same size;
// if they differ, or there are none, the result is null and no random number is used.
CTileMap* CMapLoader::PickFolderTileMap(tFolderCache& folderCache, const str& folder)
{
    const std::vector<tSubmapBase>* variants = GetFolderVariants(folderCache, folder);
    if (!variants || variants->empty() || !VariantsSameSize(*variants))
        return nullptr;
    const tSubmapBase* variant = PickCandidate(random, *variants);
    return LoadTileMap(JoinMapPath({folder, variant->name}));
}

// Places a random UFO map and publishes where it lies. False means that a UFO was wanted but could
// not be loaded, which makes both build methods stop; a battle without a UFO counts as success.
bool CMapLoader::AddUfoSubmap(bool recordFloors, bool stampBothLevels)
{
    CCombatWindow* window = AssemblyWindow();
    // The window's area is emptied explicitly, so that AssignInteriors does not exclude cells by
    // the rectangle of an earlier battle.
    if (!hasUfo)
    {
        if (window)
            window->ufoArea = AreaBytes(0, 0, 0, 0);
        return true;
    }
    const tSubmapBase* candidate = PickCandidate(random, ufoCandidates);
    CTileMap* map = candidate ? LoadTileMap(JoinMapPath({ufoPath, candidate->name})) : nullptr;
    if (!map)
    {
        KW50::LogWrite(str::Format("No UFO map of \"%s\" could be loaded.", ufoPath.CStr()));
        return false;
    }
    const tClock::time_point start = tClock::now();
    AddToScene(ufoX, ufoY, map, recordFloors, stampBothLevels);
    KW50::LogTrace(str::Format("{GCLoading}: AddToScene (ufo submap) took %fsec\n", SecondsSince(start)));
    // The record keeps the size of the drawn candidate. A loaded map implies a candidate, so the
    // pointer is valid here.
    if (!layerSlots.empty())
        layerSlots[kRecordSlot].placements.push_back(
            {str(kUfoRecordName), ufoX, ufoY, candidate->width, candidate->height});
    // Has to be set before AssignInteriors runs, which reads this rectangle to keep the UFO apart
    // from buildings.
    if (window)
        window->ufoArea = AreaBytes(ufoX, ufoY, candidate->width, candidate->height);
    return true;
}

// Works like AddUfoSubmap, except that a dropship is mandatory and its ground floors are never
// recorded: they are stamped like its other objects.
bool CMapLoader::AddDropshipSubmap(bool stampBothLevels)
{
    const tSubmapBase* candidate = PickCandidate(random, dropshipCandidates);
    // Guards the table lookup below: an orientation outside 0 to 4 leads to the same failure as a
    // map that does not load.
    const bool knownOrientation =
        dropshipOrientation >= 0 && dropshipOrientation < static_cast<int32_t>(kOrientationFolders.size());
    CTileMap* map = candidate && knownOrientation
                        ? LoadTileMap(JoinMapPath(
                              {dropshipPath, kOrientationFolders[static_cast<size_t>(dropshipOrientation)],
                               candidate->name}))
                        : nullptr;
    if (!map)
    {
        KW50::LogWrite(str::Format("No dropship map of \"%s\" could be loaded.", dropshipPath.CStr()));
        return false;
    }
    const tClock::time_point start = tClock::now();
    AddToScene(dropshipX, dropshipY, map, false, stampBothLevels);
    KW50::LogTrace(
        str::Format("{GCLoading}: AddToScene (dropship submap) took %fsec\n", SecondsSince(start)));
    if (!layerSlots.empty())
        layerSlots[kRecordSlot].placements.push_back(
            {str(kDropshipRecordName), dropshipX, dropshipY, candidate->width, candidate->height});
    if (CCombatWindow* window = AssemblyWindow())
        window->dropshipArea = AreaBytes(dropshipX, dropshipY, candidate->width, candidate->height);
    return true;
}

// Both flags of AddToScene are set only for the doors slot of an alien base; every other slot
// stamps just the grid of its own level.
void CMapLoader::AddLayer(int32_t slotIndex, tFolderCache& folderCache, const str& tilesetName)
{
    PlaceSlotSubmaps(*this, slotIndex, folderCache, tilesetName, alienBaseAssembly,
                     alienBaseAssembly && slotIndex == kAlienBaseDoorsSlot);
}

// Builds a regular map. The craft go first because their stamps reserve cells that the layers must
// then leave alone. On false the build stops midway, and objects already placed are not removed.
bool CMapLoader::BuildScene(const str& tilesetName)
{
    CCombatWindow* window = AssemblyWindow();
    if (!HasGrids(window))
    {
        KW50::LogWrite(str::Format("The map of the \"%s\" tileset cannot be built: the battle has no grids.",
                                   tilesetName.CStr()));
        return false;
    }
    ResetAssembly();
    // With no current area, PlaceTileMap reports the plain share of cells done, which is what the
    // single-map craft steps need.
    progressCurrentArea = 0;

    progressBase = kUfoProgressBase;
    progressStep = kCraftProgressStep;
    if (!AddUfoSubmap(true, true))
        return false;
    progressBase = kDropshipProgressBase;
    SetProgress(progressBase);
    progressStep = kCraftProgressStep;
    if (!AddDropshipSubmap(true))
        return false;

    progressBase = kLayersProgressBase;
    SetProgress(progressBase);
    // Decided by the tileset's name here, whereas BuildAlienBaseScene decides by the window's
    // tileset index.
    const bool alienBaseFolders =
        EqualsIgnoringCase(tilesetName.CStr(), GetTilesetName(kTilesetAlienBase).CStr());
    progressTotalArea = SlotsArea(*this, {0, 1, 2, 3});
    progressStep = kLayersProgressStep;
    progressDoneArea = 0;
    // One cache serves all four slots and lasts only for this build.
    tFolderCache folderCache;
    for (int32_t slot = 0; slot < kMainSlotCount; ++slot)
        PlaceSlotSubmaps(*this, slot, folderCache, tilesetName, alienBaseFolders, false);

    progressBase = kFinishProgressBase;
    SetProgress(progressBase);
    // These steps depend on finished layers: the ground fill has to see which cells stayed empty,
    // interiors are found by looking for sprites on upper levels, and teleporters can be linked
    // only when all their cells are collected.
    FillEmptyGround();
    AssignInteriors(width, height);
    LinkTeleporters();
    window->UpdateAllTiles();
    return true;
}

// Builds an alien base with the doors slot ahead of the craft, so that the doors claim their cells
// first. Unlike BuildScene, it does not call AssignInteriors.
bool CMapLoader::BuildAlienBaseScene(const str& tilesetName)
{
    CCombatWindow* window = AssemblyWindow();
    if (!HasGrids(window))
    {
        KW50::LogWrite(str::Format("The map of the \"%s\" tileset cannot be built: the battle has no grids.",
                                   tilesetName.CStr()));
        return false;
    }
    // Must be set before the first AddLayer, which takes both the folder scheme and the doors
    // flags from it.
    alienBaseAssembly = window->tilesetIndex == kTilesetAlienBase;
    ResetAssembly();

    tFolderCache folderCache;
    progressBase = kAlienBaseDoorsProgressBase;
    // A step of zero keeps the bar at the base value for the whole doors slot.
    progressStep = 0.0f;
    AddLayer(kAlienBaseDoorsSlot, folderCache, tilesetName);

    progressBase = kUfoProgressBase;
    progressStep = kCraftProgressStep;
    // With both flags off, a UFO object stamps only the grid of its own level and only the word of
    // its own layer, and no floors are recorded.
    if (!AddUfoSubmap(false, false))
        return false;
    progressBase = kDropshipProgressBase;
    if (!AddDropshipSubmap(false))
        return false;

    progressBase = kLayersProgressBase;
    // Slot 2 is left out because the doors were placed at the start.
    progressTotalArea = SlotsArea(*this, {0, 1, 3});
    progressDoneArea = 0;
    progressStep = kLayersProgressStep;
    for (const int32_t slot : {0, 1, 3})
        AddLayer(slot, folderCache, tilesetName);
    FillEmptyGround();
    LinkTeleporters();
    window->UpdateAllTiles();
    return true;
}

// Places the whole map with stamping on; the ranges exclude their ends. A null map is ignored.
void CMapLoader::AddToScene(int32_t x, int32_t y, CTileMap* map, bool recordFloors, bool stampBothLevels)
{
    if (map)
        PlaceTileMap(x, y, map, {0, map->width}, {0, map->height}, true, recordFloors, stampBothLevels);
}

// Copies a rectangle of a tile map to the battle map at the given origin. With stamps on, objects
// respect and extend cell ownership, and floors, doors and interiors are recorded. With stamps
// off, only sprites, stairs links, cell marks and teleporter cells are added.
void CMapLoader::PlaceTileMap(int32_t originX, int32_t originY, CTileMap* map, tTileRange columns,
                              tTileRange rows, bool stamps, bool recordFloors, bool stampBothLevels)
{
    CCombatWindow* window = AssemblyWindow();
    if (!map || !HasGrids(window))
        return;
    CBattleMap& battleMap = *window->battleMap;
    CMovementGrid& movementGrid = *window->movementGrid;
    // The battle map is made at the loader's size; the smaller of the two bounds every write.
    const int32_t mapWidth = std::min(width, battleMap.width);
    const int32_t mapHeight = std::min(height, battleMap.height);
    // Clips in tile map coordinates. An origin of -3 starts at column 3; an origin of 45 on a map
    // 50 wide ends before column 5. Everything after this can add the origin without leaving the
    // map.
    const int32_t columnBegin = std::max({0, columns.begin, -originX});
    const int32_t columnEnd = std::min({map->width, columns.end, mapWidth - originX});
    const int32_t rowBegin = std::max({0, rows.begin, -originY});
    const int32_t rowEnd = std::min({map->height, rows.end, mapHeight - originY});
    if (columnBegin >= columnEnd || rowBegin >= rowEnd)
        return;
    // One number for the whole placement, shared by all its objects. A placement clipped away
    // entirely returns earlier and uses none.
    const int32_t stamp = stamps ? ++placementStamp : placementStamp;

    // Every grid gains the levels the tile map has, in the same order, before anything is placed.
    const auto mapLevels = static_cast<int32_t>(map->levels.size());
    // The movement grid decides: the others grow only after it accepted a level, which keeps the
    // level counts in step. If it refuses, the surplus levels of the tile map are dropped through
    // placedLevels.
    while (movementGrid.GetLevelCount() < mapLevels)
    {
        if (!movementGrid.AddLevel(width, height))
            break;
        window->visionGrid->AddLevel();
        battleMap.AddLevel();
        if (window->aiBlackboard)
            window->aiBlackboard->AddLevel();
    }
    // These two lists grow to the tile map's full level count even if the loop above stopped
    // early, so indexing them by level below stays in range.
    while (static_cast<int32_t>(ufoDoorSprites.size()) < mapLevels)
        ufoDoorSprites.push_back(MakeTileGrid(width, height, std::vector<std::shared_ptr<CTileSprite>>()));
    while (static_cast<int32_t>(interiorNumbers.size()) < mapLevels)
        interiorNumbers.push_back(MakeTileGrid(width, height, kNoMark));

    const int32_t maxBaseLayer = battleMap.maxBaseLayer;
    const int32_t placedLevels = std::min(mapLevels, battleMap.GetLevelCount());
    const int32_t cellCount = mapLevels * (rowEnd - rowBegin) * (columnEnd - columnBegin);
    int32_t cellsDone = 0;
    // Inside ids have meaning only within one tile map. This table lives for one placement, so two
    // buildings that both use id 0 get different numbers from the loader-wide counter.
    std::map<int32_t, int32_t> interiorOfInsideId;
    for (int32_t level = 0; level < placedLevels; ++level)
    {
        const tTileMapLevel& cells = map->levels[static_cast<size_t>(level)];
        tTileGrid<tPlacementStamps>& ownGrid = stampGrids[level == 0 ? kGroundGrid : kUpperGrid];
        tMoveLevel* moveLevel = movementGrid.GetLevel(level);
        for (int32_t row = rowBegin; row < rowEnd; ++row)
        {
            for (int32_t column = columnBegin; column < columnEnd; ++column, ++cellsDone)
            {
                const tTileMapCell& cell = cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
                const int32_t cellX = originX + column;
                const int32_t cellY = originY + row;
                for (const auto& [mapLayer, definitions] : cell.layers)
                {
                    // If maxBaseLayer were 3, layer 3 would stay 3 and layer 4 would become 6. The
                    // comparison with maxBaseLayer gives the same answer before and after the
                    // shift.
                    const int32_t layer = mapLayer > maxBaseLayer ? mapLayer + kUpperLayerShift : mapLayer;
                    const bool upperLayer = layer > maxBaseLayer;
                    for (const CSpectre* definition : definitions)
                    {
                        const tSpectreState* state = definition->GetDefaultState();
                        const bool overlay = state && state->isOverlay;
                        // An object whose area is taken is dropped entirely, with its stairs and
                        // door record. Overlays skip the test and may lie over objects of other
                        // placements.
                        if (stamps && !overlay &&
                            IsAreaTaken(definition, level == 0 ? kGroundGrid : kUpperGrid, layer, cellX,
                                        cellY))
                            continue;
                        // The definition cache owns its definitions; tile maps only point at them.
                        std::shared_ptr<CTileSprite> sprite =
                            CreateTileSprite(nullptr, map, const_cast<CSpectre*>(definition),
                                             CTileSprite::kKindMapTile, layer, level, {cellX, cellY}, true);
                        if (!sprite)
                            continue;
                        battleMap.PlaceSprite(true, true, sprite);
                        ResetPlacedSprite(*sprite, maxBaseLayer);
                        if (stamps && overlay)
                            sprite->spec.alpha = kOverlayAlpha;

                        if (state && state->hasStairs)
                        {
                            // The offsets count from the object's cell: at x 20 a stored 255 leads
                            // to column 19. If either end falls outside the map, no link is made
                            // at all.
                            const tStairs& stairs = definition->stairs;
                            const int32_t fromX = cellX + SignedByte(stairs.fromX);
                            const int32_t fromY = cellY + SignedByte(stairs.fromY);
                            const int32_t toX = cellX + SignedByte(stairs.toX);
                            const int32_t toY = cellY + SignedByte(stairs.toY);
                            if (fromX >= 0 && fromX < mapWidth && fromY >= 0 && fromY < mapHeight &&
                                toX >= 0 && toX < mapWidth && toY >= 0 && toY < mapHeight)
                                movementGrid.AddLink(level + SignedByte(stairs.fromLevel), fromX, fromY,
                                                     level + SignedByte(stairs.toLevel), toX, toY,
                                                     stairs.pathScore);
                        }

                        if (!stamps)
                            continue;
                        const tFootprint footprint = FootprintOf(*definition, cellX, cellY, mapHeight);
                        // Base-layer sprites on the ground are recorded instead of stamped, so
                        // their cells stay open in the base word. AssignInteriors later hands
                        // these sprites to the interior above them.
                        if (recordFloors && level == 0 && !upperLayer)
                        {
                            if (auto* floors = GridCell(groundFloorSprites, cellX, cellY))
                                floors->push_back(sprite);
                        }
                        else if (stampBothLevels)
                        {
                            // Claims the upper word in both grids whatever level the object is on.
                            // The base word is claimed as well, except for overlays and, when
                            // floors are recorded, in the ground grid.
                            for (const int32_t grid : {kGroundGrid, kUpperGrid})
                                StampFootprint(stampGrids[static_cast<size_t>(grid)], footprint, stamp, true,
                                               !overlay && !(recordFloors && grid == kGroundGrid));
                        }
                        else if (!overlay)
                        {
                            StampFootprint(ownGrid, footprint, stamp, upperLayer, !upperLayer);
                        }
                        // Doors are kept per level, because AssignInteriors attaches them to the
                        // interior of the same level.
                        if (state && state->isUFODoor)
                        {
                            if (auto* doors =
                                    GridCell(ufoDoorSprites[static_cast<size_t>(level)], cellX, cellY))
                                doors->push_back(sprite);
                        }
                    }
                }

                tMapCell& target = battleMap.GetCell(level, cellY, cellX);
                // Marks are copied even where the cell's objects were dropped. A cell without a
                // mark changes nothing, so marks of an earlier placement survive unless a later
                // one sets its own.
                if (cell.spawnPoint != kNoMark)
                    target.spawnPoint = cell.spawnPoint;
                if (cell.vehiclePoint != kNoMark)
                    target.vehicleSpawnPoint = cell.vehiclePoint;
                if (cell.isTargetPoint)
                    target.targetPoint = 1;
                if (cell.isCmdRoomPoint)
                    target.cmdRoomPoint = 1;
                if (cell.ufoWallOutside)
                    target.ufoWallOutside = 1;
                if (cell.ufoWallInside)
                    target.ufoWallInside = 1;
                if (cell.ufoWallInternal)
                    target.ufoWallInternal = 1;
                if (cell.ufoRoof)
                    target.ufoRoof = 1;
                if (cell.teleportId != kNoMark)
                {
                    // Cells of the same id form one group, also across different placements.
                    // Placing the same cell again adds no second entry.
                    std::vector<tMapCellRef>& linked = teleporters[cell.teleportId];
                    const tMapCellRef here{level, cellX, cellY};
                    if (std::find(linked.begin(), linked.end(), here) == linked.end())
                        linked.push_back(here);
                }
                if (!stamps)
                    continue;
                // Where units enter the battle no later placement may put walls or props.
                if (cell.spawnPoint != kNoMark || cell.vehiclePoint != kNoMark)
                {
                    // Only the upper word is claimed, on both grids, so a later placement can
                    // still lay a floor under the entry point.
                    for (tTileGrid<tPlacementStamps>& grid : stampGrids)
                        if (tPlacementStamps* owners = GridCell(grid, cellX, cellY))
                            owners->upper = stamp;
                }
                // The movement level can be missing or smaller than the battle map, hence both
                // tests before the cell is touched.
                if (cell.isEscapeTeleporter && moveLevel && moveLevel->IsInside(cellX, cellY))
                {
                    moveLevel->Cell(cellX, cellY).escapeCell = 1;
                    movementGrid.MarkTerrainChanged();
                }
                if (cell.insideId >= 0)
                {
                    // The first cell with an id fetches a new number, later ones reuse it. Where
                    // placements overlap, the last number written to a cell stands.
                    const auto known = interiorOfInsideId.find(cell.insideId);
                    const int32_t number = known != interiorOfInsideId.end()
                                               ? known->second
                                               : (interiorOfInsideId[cell.insideId] = nextInteriorNumber++);
                    if (int32_t* entry = GridCell(interiorNumbers[static_cast<size_t>(level)], cellX, cellY))
                        *entry = number;
                }

                const float done = static_cast<float>(cellsDone) / static_cast<float>(cellCount);
                // Weighs this map by its area among all sub-maps. With a total of 400, 100 done
                // and a current area of 50 at half way, the share is (25 + 100) / 400 = 0.3125; in
                // the layers phase the bar shows 0.25 + 0.65 * 0.3125, about 0.453.
                if (progressCurrentArea >= 1 && progressTotalArea > 0)
                    SetProgress(progressBase + progressStep *
                                                   (done * static_cast<float>(progressCurrentArea) +
                                                    static_cast<float>(progressDoneArea)) /
                                                   static_cast<float>(progressTotalArea));
                else
                    SetProgress(progressBase + progressStep * done);
            }
        }
    }
}

// Groups cells into interiors in two passes. The first gives each cell an area, from its recorded
// number or by spreading under connected roofs; the second writes the areas to the battle map and
// attaches floor and door sprites.
void CMapLoader::AssignInteriors(int32_t areaWidth, int32_t areaHeight)
{
    CCombatWindow* window = AssemblyWindow();
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (!map || map->GetLevelCount() == 0)
        return;
    const int32_t columns = std::clamp(areaWidth, 0, map->width);
    const int32_t rows = std::clamp(areaHeight, 0, map->height);
    const std::array<int8_t, 4> ufo = window->ufoArea;

    tAreaAssignment assignment;
    assignment.areas = MakeTileGrid(columns, rows, 0);
    // Starts behind the interiors the map already has: with 3 present, the first new area is 4.
    assignment.firstArea = static_cast<int32_t>(map->interiors.size()) + 1;
    assignment.nextArea = assignment.firstArea;
    for (int32_t y = 0; y < rows; ++y)
    {
        for (int32_t x = 0; x < columns; ++x)
        {
            int32_t& area = assignment.areas[static_cast<size_t>(y)][static_cast<size_t>(x)];
            // Searches from the top level down, so the highest recorded number decides for the
            // whole column. It also replaces an area that had spread here from a neighbour.
            for (int32_t level = static_cast<int32_t>(interiorNumbers.size()) - 1; level >= 0; --level)
            {
                const int32_t* number = GridCell(interiorNumbers[static_cast<size_t>(level)], x, y);
                if (!number || *number == kNoMark)
                    continue;
                area = assignment.AreaOfNumber(*number);
                break;
            }
            const bool roofed = IsRoofed(*map, x, y);
            // Cells in the UFO rectangle keep the area of their number but do not spread it, so
            // the UFO does not start joining buildings next to it. Open cells without a number
            // stay at 0.
            if (InsideArea(ufo, x, y) || (area == 0 && !roofed))
                continue;
            if (area == 0)
                area = assignment.NewArea();
            // Right and lower neighbours are enough, because the scan runs the same way and meets
            // each adjacent pair once. Two roofed arms, at columns 0 and 2 of row 0, start as
            // areas 1 and 2; where row 1 connects them, the second meets the first and both become
            // 1.
            const std::array<std::pair<int32_t, int32_t>, 2> neighbours = {{{x + 1, y}, {x, y + 1}}};
            for (const auto& [nx, ny] : neighbours)
            {
                if (nx >= columns || ny >= rows || !IsRoofed(*map, nx, ny))
                    continue;
                int32_t& other = assignment.areas[static_cast<size_t>(ny)][static_cast<size_t>(nx)];
                if (other == 0)
                    other = area;
                else if (other != area)
                    area = assignment.Merge(area, other);
            }
        }
    }

    // Needs its own pass, since a merge late in the scan can still renumber cells at the very
    // beginning.
    for (int32_t y = 0; y < rows; ++y)
    {
        for (int32_t x = 0; x < columns; ++x)
        {
            const int32_t area = assignment.areas[static_cast<size_t>(y)][static_cast<size_t>(x)];
            if (area == 0)
                continue;
            // Finds the highest level with sprites, or the ground if there are none. All levels
            // from there down get the area, including empty ones in between, so a tall room
            // belongs to one interior.
            int32_t top = map->GetLevelCount() - 1;
            while (top > 0 && map->GetCell(top, y, x).sprites.empty())
                --top;
            for (int32_t level = top; level >= 0; --level)
            {
                map->SetInterior(level, y, x, area);
                CInteriorArea* interior = map->GetCellInterior(level, y, x);
                if (!interior)
                    continue;
                // Recorded floors exist for the ground level only, so the upper levels have
                // nothing to hand over.
                if (level == 0)
                {
                    if (auto* floors = GridCell(groundFloorSprites, x, y); floors && !floors->empty())
                    {
                        for (const std::shared_ptr<CTileSprite>& sprite : *floors)
                            sprite->insideOnly = 1;
                        interior->AddInsideSprites(*floors);
                    }
                }
                // The battle map can have more levels than any placed tile map brought, and the
                // door list is then shorter.
                if (level < static_cast<int32_t>(ufoDoorSprites.size()))
                {
                    if (auto* doors = GridCell(ufoDoorSprites[static_cast<size_t>(level)], x, y);
                        doors && !doors->empty())
                        interior->AddRevealSprites(*doors);
                }
            }
        }
    }
    // Runs after all cells are assigned, so that each count sees the complete interior. Numbers
    // lost in a merge were given to no cell, hence the null test.
    for (int32_t area = assignment.firstArea; area < assignment.nextArea; ++area)
        if (CInteriorArea* interior = map->FindInterior(area))
            interior->RecountStructuralWalls();
}

} // namespace Skarvelans
